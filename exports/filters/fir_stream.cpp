// Heads of the streaming FIR and CIC decimators and interpolators. These
// heads have no failure protocol: outputs already written stay as they are,
// and a failed resize returns the host's status. Parameters that would size
// arrays negatively or divide by zero are refused before anything is sized.
#include <cstring>

#include "exports/head_kit.h"
#include "filters/fir_stream.h"

namespace {

using kit::Count;
using kit::FitsCount;

// Resizes a float64 1-D array and writes its size word; the host's status.
// A null handle cannot carry a block back to the caller (the host would size
// a handle of its own, and the head then wrote through a null block): it
// holds nothing, and anything to store in it is refused with -20001.
int32_t Resize(HostArrayHandle h, int64_t n) {
    if (h == nullptr) return n == 0 ? 0 : kErrNoMemory;
    HostArrayHandle local = h;
    return ResizeHostArray(&local, kTypeFloat64, 1, n, 1);
}

double *Data(HostArrayHandle h) { return static_cast<double *>(HostData(h, kTypeFloat64, 1)); }

// The common state step: at a reset the state is sized to S and zeroed (the
// host's status on failure); otherwise a state of another length is refused.
int32_t PrepareState(HostArrayHandle state, int64_t S, bool reset) {
    if (!FitsCount(S)) return kErrNoMemory;
    if (reset) {
        const int32_t st = Resize(state, S);
        if (st != 0) return st;
        if (S > 0) std::memset(Data(state), 0, static_cast<size_t>(S) * sizeof(double));
        return kOk;
    }
    return ReadInput1D<double>(state).count == S ? kOk : kErrCicStateLength;
}

// The first steps of the three FIR heads: the block and the taps are read;
// the filter length, the factor and the skip are checked; the state of
// length stateLength(nf, factor) is prepared.
struct FIRCall {
    InArray<double> in, h;
};

template <class Length>
int32_t BeginFIR(HostArrayHandle x, HostArrayHandle coefficients, int32_t factor, const int32_t *skip,
                 HostArrayHandle state, uint8_t reset, Length stateLength, FIRCall *c) {
    c->in = ReadInput1D<double>(x);
    c->h = ReadInput1D<double>(coefficients);
    if (c->h.count < 1) return kErrMomentOrder;
    if (factor < 1) return kErrNotPositive;
    if (skip == nullptr || *skip < 0) return kErrNegativeOrder;
    return PrepareState(state, stateLength(c->h.count, factor), reset != 0);
}

}  // namespace

ANALYSIS_EXPORT int32_t DecimatorFIRH(HostArrayHandle x, HostArrayHandle y, int32_t M, HostArrayHandle coefficients,
                                      HostArrayHandle state, uint8_t reset, int32_t start_index, int32_t *skip,
                                      double gain) {
    FIRCall c;
    const int32_t st = BeginFIR(x, coefficients, M, skip, state, reset, DecimatorFIRStateLength, &c);
    if (st != 0) return st;
    const auto &in = c.in, &h = c.h;
    const int32_t q = static_cast<int32_t>(DecimatorFIRStateLength(h.count, M) - 1);
    double *s = Data(state);
    if (reset != 0) s[q] = DecimatorFIRStartPhase(start_index, M);
    int32_t phase = 0;
    const errnum rc = DecimatorFIRPhase(s, q, M, &phase);
    if (rc != kOk) return rc;
    const int32_t ys = Resize(y, DecimatorFIRCount(in.count, M, phase, *skip));
    if (ys != 0) return ys;
    return zmDecimatorFIR(in.data, Data(y), Count(in.count), M, h.data, Count(h.count - 1), Data(state), skip, gain);
}

ANALYSIS_EXPORT int32_t InterpolatorFIRH(HostArrayHandle x, HostArrayHandle y, int32_t L,
                                         HostArrayHandle coefficients, HostArrayHandle state, uint8_t reset,
                                         int32_t *skip, double gain) {
    FIRCall c;
    const int32_t st = BeginFIR(x, coefficients, L, skip, state, reset, InterpolatorFIRStateLength, &c);
    if (st != 0) return st;
    const auto &in = c.in, &h = c.h;
    const int64_t total = in.count * L;
    if (!FitsCount(total)) return kErrNoMemory;
    const int64_t N = total > *skip ? total - *skip : 0;
    const int32_t ys = Resize(y, N);
    if (ys != 0) return ys;
    return zmInterpolatorFIR(gain, in.data, Data(y), Count(in.count), L, h.data, Count(h.count - 1), Data(state),
                             skip);
}

ANALYSIS_EXPORT int32_t InterpolatedFIRH(HostArrayHandle x, HostArrayHandle y, int32_t L,
                                         HostArrayHandle coefficients, HostArrayHandle state, uint8_t reset,
                                         int32_t *skip, double gain) {
    FIRCall c;
    const int32_t st = BeginFIR(x, coefficients, L, skip, state, reset, InterpolatedFIRStateLength, &c);
    if (st != 0) return st;
    const auto &in = c.in, &h = c.h;
    const int64_t N = in.count > *skip ? in.count - *skip : 0;
    const int32_t ys = Resize(y, N);
    if (ys != 0) return ys;
    return zmInterpolatedFIR(in.data, Data(y), Count(in.count), L, h.data, Count(h.count - 1), Data(state), skip,
                             gain);
}

ANALYSIS_EXPORT int32_t CICDecimatorByMovH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state,
                                           int32_t stages, int32_t R, int32_t M, uint16_t mode, uint8_t reset,
                                           int32_t *skip) {
    if (stages < 1 || R < 1 || M < 1) return kErrNotPositive;
    if (skip == nullptr || *skip < 0) return kErrNegativeOrder;
    const int64_t D = static_cast<int64_t>(R) * M;
    if (!FitsCount(D)) return kErrNoMemory;
    const int64_t S = CICStateLength(D, stages, true);
    const int32_t st = PrepareState(state, S, reset != 0);
    if (st != 0) return st;
    double *s = Data(state);
    // The phase is the index in the next block of the next sample to take.
    const double ph = s[S - 1];
    if (!(ph >= 0 && ph < R) || ph != std::floor(ph)) return kErrNegativeOrder;
    const auto in = ReadInput1D<double>(x);
    const int64_t n = in.count;
    const int64_t sk = *skip;
    const bool dropAll = sk > 0 && n <= sk;
    const int64_t j0 = sk > 0 ? sk : static_cast<int64_t>(ph);
    const int64_t N = dropAll || n <= j0 ? 0 : (n - j0 + R - 1) / R;
    // Y is sized before the stages run, so that a refused resize leaves the
    // stream where it was.
    const int32_t ys = Resize(y, N);
    if (ys != 0) return ys;
    Scratch<double> a, b;
    if (n > 0 && a.alloc(n) != kOk) return kErrCicInPlace;
    if (n > 0 && stages > 1 && b.alloc(n) != kOk) return kErrCicInPlace;
    const errnum rc = CICCascade(in.data, Count(n), a.get(), b.get(), s, stages, Count(D), mode);
    if (dropAll) {
        *skip = static_cast<int32_t>(sk - n);
        return rc;
    }
    double *out = Data(y);
    int64_t j = j0;
    for (int64_t k = 0; j < n; ++k, j += R) out[k] = a[j];
    s[S - 1] = static_cast<double>(j - n);
    *skip = 0;
    return rc;
}

ANALYSIS_EXPORT int32_t CICInterpolatorByMovH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state,
                                              int32_t stages, int32_t L, int32_t M, uint16_t mode, uint8_t reset,
                                              int32_t *skip) {
    if (stages < 1 || L < 1 || M < 1) return kErrNotPositive;
    if (skip == nullptr || *skip < 0) return kErrNegativeOrder;
    const int64_t D = static_cast<int64_t>(L) * M;
    if (!FitsCount(D)) return kErrNoMemory;
    const int32_t st = PrepareState(state, CICStateLength(D, stages, false), reset != 0);
    if (st != 0) return st;
    const auto in = ReadInput1D<double>(x);
    const int64_t total = in.count * L;
    if (!FitsCount(total)) return kErrNoMemory;
    const int32_t ys = Resize(y, total);
    if (ys != 0) return ys;
    Scratch<double> c;
    if (total > 0 && c.alloc(total) != kOk) return kErrCicInPlace;
    double *out = Data(y);
    // Zero insertion into the buffer the first stage reads.
    double *first = stages % 2 != 0 ? c.get() : out;
    if (total > 0) std::memset(first, 0, static_cast<size_t>(total) * sizeof(double));
    for (int64_t i = 0; i < in.count; ++i) first[i * L] = L * in.data[i];
    const errnum rc = CICCascade(first, Count(total), out, c.get(), Data(state), stages, Count(D), mode);
    const int64_t sk = *skip;
    if (sk > 0) {
        const int64_t keep = total > sk ? total - sk : 0;
        if (keep > 0) std::memmove(out, out + sk, static_cast<size_t>(keep) * sizeof(double));
        const int32_t shrink = Resize(y, keep);
        *skip = static_cast<int32_t>(keep > 0 ? 0 : sk - total);
        if (shrink != 0) return shrink;
    }
    return rc;
}
