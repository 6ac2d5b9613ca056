// Heads of variable-position resampling: the signal evaluated at
// caller-listed positions of a window the caller slides by `consumed`.
#include <cstddef>

#include "exports/resample/resample_heads.h"

static_assert(sizeof(ResampleFilterSpec) == 24 && offsetof(ResampleFilterSpec, antiAlias) == 4 &&
                  offsetof(ResampleFilterSpec, table) == 8 && offsetof(ResampleFilterSpec, oversampling) == 16,
              "ResampleFilterSpec layout");

namespace {

using kit::Count;
using resample_heads::ReadTable;

// The filter of a variable call: table, nearest/linear and anti-aliasing.
struct VariableFilter {
    ResampleTable table{};
    intnum interpolation = 0;
    intnum antiAlias = 0;
};

errnum ReadFilter(const ResampleFilterSpec *spec, VariableFilter *f) {
    if (spec == nullptr) return kErrNotPositive;
    f->interpolation = spec->interpolation == 1 ? 1 : 0;
    f->antiAlias = spec->antiAlias != 0 ? 1 : 0;
    return ReadTable(spec->table, spec->oversampling, &f->table);
}

// The carried values: *previous (0 when not given), written back only
// after a successful call, as are the counts (0 on failure).
struct Carry {
    double previous;
    sizenum produced = 0;
    sizenum consumed = 0;
    explicit Carry(const double *p) : previous(kit::ReadDouble(p, 0.0)) {}
    errnum settle(errnum rc, double *previousOut, int32_t *producedOut, int32_t *consumedOut) const {
        if (rc == kOk && previousOut != nullptr) *previousOut = previous;
        if (producedOut != nullptr) *producedOut = rc == kOk ? produced : 0;
        if (consumedOut != nullptr) *consumedOut = rc == kOk ? consumed : 0;
        return rc;
    }
};

template <class T>
errnum VariableBody(Frame &f, HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P, const ResampleFilterSpec *spec,
                    double *previous, int32_t *produced, int32_t *consumed) {
    const int iy = f.output1D<T>(Y);
    Carry carry(previous);
    VariableFilter flt;
    errnum rc = ReadFilter(spec, &flt);
    if (rc != kOk) return carry.settle(rc, previous, produced, consumed);
    const auto in = ReadInput1D<T>(X);
    const auto pos = ReadInput1D<double>(P);
    const sizenum m = Count(pos.count);
    if (f.resize(iy, m) != kOk) return carry.settle(kErrNoMemory, previous, produced, consumed);
    rc = zmCxResampleVariable(in.data, Count(in.count), pos.data, m, flt.table, flt.interpolation, flt.antiAlias,
                              &carry.previous, f.data<T>(iy), &carry.produced, &carry.consumed);
    return carry.settle(rc, previous, produced, consumed);
}

template <class T>
errnum MultiChBody(Frame &f, HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P, const ResampleFilterSpec *spec,
                   double *previous, int32_t *produced, int32_t *consumed) {
    const int iy = f.output2D<T>(Y);
    Carry carry(previous);
    VariableFilter flt;
    errnum rc = ReadFilter(spec, &flt);
    if (rc != kOk) return carry.settle(rc, previous, produced, consumed);
    const auto in = ReadInput2D<T>(X);
    const sizenum channels = in.rows > 0 ? in.rows : 0;
    const sizenum n = in.cols > 0 ? in.cols : 0;
    const auto pos = ReadInput1D<double>(P);
    const sizenum m = Count(pos.count);
    const int64_t cells = static_cast<int64_t>(channels) * m;
    Scratch<T> scratch;
    if (!kit::FitsCount(cells) || scratch.alloc(cells) != kOk) {
        return carry.settle(kErrNoMemory, previous, produced, consumed);
    }
    if constexpr (sizeof(T) == sizeof(double)) {
        rc = zmResampleVariableMultiCh(in.data, n, channels, pos.data, m, flt.table, flt.interpolation, flt.antiAlias,
                                       &carry.previous, scratch.get(), &carry.produced, &carry.consumed);
    } else {
        rc = zmCxResampleVariableMultiCh(in.data, n, channels, pos.data, m, flt.table, flt.interpolation,
                                         flt.antiAlias, &carry.previous, scratch.get(), &carry.produced,
                                         &carry.consumed);
    }
    if (rc != kOk) return carry.settle(rc, previous, produced, consumed);
    if (f.resize(iy, channels, carry.produced) != kOk) return carry.settle(kErrNoMemory, previous, produced, consumed);
    T *y = f.data<T>(iy);
    for (sizenum c = 0; c < channels; ++c) {
        for (sizenum k = 0; k < carry.produced; ++k) {
            y[static_cast<ptrdiff_t>(c) * carry.produced + k] = scratch[static_cast<ptrdiff_t>(c) * m + k];
        }
    }
    return carry.settle(kOk, previous, produced, consumed);
}

}  // namespace

ANALYSIS_EXPORT int32_t Resample_Variable(HostArrayHandle X, HostArrayHandle P, const ResampleFilterSpec *spec,
                                          double *previous, int32_t *produced, int32_t *consumed) {
    return CodeHead(kAnyCodeFails, [&](Frame &) -> errnum {
        Carry carry(previous);
        VariableFilter flt;
        errnum rc = ReadFilter(spec, &flt);
        if (rc != kOk) return carry.settle(rc, previous, produced, consumed);
        const auto in = ReadInput1D<double>(X);
        const auto pos = ReadInput1D<double>(P);
        rc = zmResampleVariable(in.data, Count(in.count), pos.data, Count(pos.count), flt.table, flt.interpolation,
                                flt.antiAlias, &carry.previous, &carry.produced, &carry.consumed);
        return carry.settle(rc, previous, produced, consumed);
    });
}

ANALYSIS_EXPORT int32_t CxResample_Variable(HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P,
                                            const ResampleFilterSpec *spec, double *previous, int32_t *produced,
                                            int32_t *consumed) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        return VariableBody<complexnum>(f, X, Y, P, spec, previous, produced, consumed);
    });
}

ANALYSIS_EXPORT int32_t Resample_Variable_MultiCh(HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P,
                                                  const ResampleFilterSpec *spec, double *previous, int32_t *produced,
                                                  int32_t *consumed) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        return MultiChBody<double>(f, X, Y, P, spec, previous, produced, consumed);
    });
}

ANALYSIS_EXPORT int32_t CxResample_Variable_MultiCh(HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P,
                                                    const ResampleFilterSpec *spec, double *previous,
                                                    int32_t *produced, int32_t *consumed) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        return MultiChBody<complexnum>(f, X, Y, P, spec, previous, produced, consumed);
    });
}
