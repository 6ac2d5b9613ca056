// Heads of constant-ratio resampling: a stream delivered block by block,
// its state in the caller's ResampleConstState.
#include <cmath>
#include <cstddef>

#include "exports/resample/resample_heads.h"

static_assert(sizeof(ResampleConstSpec) == 40 && offsetof(ResampleConstSpec, startPosition) == 16 &&
                  offsetof(ResampleConstSpec, table) == 24 && offsetof(ResampleConstSpec, oversampling) == 32,
              "ResampleConstSpec layout");
static_assert(sizeof(ResampleConstState) == 72 && offsetof(ResampleConstState, weights) == 16 &&
                  offsetof(ResampleConstState, step) == 24 && offsetof(ResampleConstState, first) == 32 &&
                  offsetof(ResampleConstState, interpolation) == 40 && offsetof(ResampleConstState, ratio) == 48 &&
                  offsetof(ResampleConstState, fraction) == 56 && offsetof(ResampleConstState, position) == 64,
              "ResampleConstState layout");

namespace {

using resample_heads::ReadTable;

// Ratios above this would carry positions beyond int32 between calls.
constexpr double kMaxRatio = 1073741824.0;
constexpr double kIntLimit = 2147483648.0;

// How a call ended: the failure path differs between a failed resize and a
// core or check error in the complex head.
struct Outcome {
    errnum code = kOk;
    bool resizeFailed = false;
    bool coreRan = false;
    sizenum produced = 0;
};

// The failure path: Y, history and weights emptied, every field 0.
template <class T>
void ClearState(ResampleConstState *st, HostArrayHandle Y, int32_t *produced) {
    EmptyHostArray(Y, HostElement<T>::code, 1);
    if (produced != nullptr) *produced = 0;
    if (st == nullptr) return;
    EmptyHostArray(st->history, HostElement<T>::code, 1);
    EmptyHostArray(st->weights, kTypeFloat64, 1);
    st->fill = 0;
    st->step = 0;
    st->first = 0;
    st->last = 0;
    st->interpolation = 0;
    st->ratio = 0;
    st->fraction = 0;
    st->position = 0;
}

// Rebuilds the state from the parameter record: arrays sized to the kernel
// of its ratio, an empty history, the start position split into its floor
// and fraction.
template <class T>
Outcome ResetState(ResampleConstState *st, const ResampleConstSpec &spec, const ResampleTable &table) {
    Outcome o;
    const double ratio = spec.ratio;
    const double start = spec.startPosition;
    if (!std::isfinite(ratio) || !std::isfinite(start)) {
        o.code = kErrInfOrNaN;
        return o;
    }
    if (ratio <= 0) {
        o.code = kErrNotPositive;
        return o;
    }
    const double position = std::floor(start);
    if (ratio > kMaxRatio || position < -kIntLimit || position >= kIntLimit) {
        o.code = kErrIndexOutOfRange;
        return o;
    }
    const ResampleSpan s = ResampleKernelSpan(table.length, table.oversampling, ratio, 0.0);
    const int64_t length = static_cast<int64_t>(s.first) + s.last + 1;
    if (ResizeHostArray(&st->history, HostElement<T>::code, 1, length, 1) != 0 ||
        ResizeHostArray(&st->weights, kTypeFloat64, 1, length, 1) != 0) {
        o.code = kErrNoMemory;
        o.resizeFailed = true;
        return o;
    }
    st->fill = 0;
    st->step = s.step;
    st->first = s.first;
    st->last = s.last;
    st->interpolation = static_cast<int32_t>(spec.interpolation);
    st->ratio = ratio;
    st->position = static_cast<int32_t>(position);
    st->fraction = start - position;
    return o;
}

// The kernel over the state's arrays; -20058 for a state that was never
// reset or does not hold together.
template <class T>
errnum AssembleKernel(const ResampleConstState &st, ResampleKernel<T> *k) {
    const auto history = ReadInput1D<T>(st.history);
    const auto weights = ReadInput1D<double>(st.weights);
    if (!(st.ratio > 0 && st.ratio <= kMaxRatio) || !(st.fraction >= 0 && st.fraction < 1) || st.fill < 0 ||
        st.fill > history.count || history.empty()) {
        return kErrStateLength;
    }
    k->history = history.data;
    k->historyLength = kit::Count(history.count);
    k->fill = st.fill;
    k->weights = weights.data;
    k->weightsLength = kit::Count(weights.count);
    k->step = st.step;
    k->first = st.first;
    k->last = st.last;
    k->interpolation = st.interpolation == 1 ? 1 : 0;
    k->ratio = st.ratio;
    k->fraction = st.fraction;
    k->position = st.position;
    return kOk;
}

template <class T>
Outcome ConstCall(HostArrayHandle X, ResampleConstState *st, const ResampleConstSpec *spec, int32_t reset,
                  HostArrayHandle Y, int32_t antiAlias) {
    Outcome o;
    if (st == nullptr) {
        o.code = kErrStateLength;
        return o;
    }
    ResampleTable table{};
    o.code = spec == nullptr ? kErrNotPositive : ReadTable(spec->table, spec->oversampling, &table);
    if (o.code != kOk) return o;
    if (reset != 0) {
        o = ResetState<T>(st, *spec, table);
        if (o.code != kOk) return o;
    }
    ResampleKernel<T> k;
    o.code = AssembleKernel(*st, &k);
    if (o.code != kOk) return o;
    const auto in = ReadInput1D<T>(X);
    const sizenum n = kit::Count(in.count);
    const int64_t due = ResampleConstDue(table, k, n, antiAlias, INT32_MAX);
    if (due < 0) {
        o.code = kErrOverflow;
        return o;
    }
    // Y is a handle by value: a null one would make the host create a
    // handle that no caller holds (lost), so it is refused as a failed resize.
    if (Y == nullptr || ResizeHostArray(&Y, HostElement<T>::code, 1, due, 1) != 0) {
        o.code = kErrNoMemory;
        o.resizeFailed = true;
        return o;
    }
    T *y = static_cast<T *>(HostData(Y, HostElement<T>::code, 1));
    // Re-read the state's blocks: only Y was resized, but the pointers are
    // taken after the last host call all the same.
    o.code = AssembleKernel(*st, &k);
    if (o.code != kOk) return o;
    sizenum produced = 0;
    if constexpr (sizeof(T) == sizeof(double)) {
        o.code = zmResampleConst(in.data, n, table, k, y, static_cast<sizenum>(due), &produced, antiAlias);
    } else {
        o.code = zmCxResampleConst(in.data, n, table, k, y, static_cast<sizenum>(due), &produced, antiAlias);
    }
    o.produced = produced;
    o.coreRan = true;
    if (o.code < 0) return o;
    st->fill = k.fill;
    st->step = k.step;
    st->first = k.first;
    st->last = k.last;
    st->fraction = k.fraction;
    st->position = static_cast<int32_t>(k.position);
    return o;
}

}  // namespace

ANALYSIS_EXPORT int32_t Resample_Const(HostArrayHandle X, ResampleConstState *state, const ResampleConstSpec *spec,
                                       int32_t reset, HostArrayHandle Y, int32_t *produced, int32_t antiAlias) {
    const Outcome o = ConstCall<double>(X, state, spec, reset, Y, antiAlias);
    if (o.code < 0) {
        ClearState<double>(state, Y, produced);
        return o.code;
    }
    if (produced != nullptr) *produced = o.produced;
    return o.code;
}

ANALYSIS_EXPORT int32_t CxResample_Const(HostArrayHandle X, ResampleConstState *state, const ResampleConstSpec *spec,
                                         int32_t reset, HostArrayHandle Y, int32_t *produced, int32_t antiAlias) {
    const Outcome o = ConstCall<complexnum>(X, state, spec, reset, Y, antiAlias);
    if (o.code < 0 && o.resizeFailed) {
        ClearState<complexnum>(state, Y, produced);
        return o.code;
    }
    // Any other error leaves Y and the state's fields as they were (Y keeps
    // its size and its first produced outputs), so the call can be repeated.
    if (produced != nullptr && o.coreRan) *produced = o.produced;
    return o.code;
}
