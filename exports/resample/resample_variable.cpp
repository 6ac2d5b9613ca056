// Heads of variable-position resampling: the signal evaluated at
// caller-listed positions of a window the caller slides by `consumed`.
#include <cstddef>

#include "exports/resample/resample_heads.h"

// Evaluates a signal at a list of positions and reports how many outputs were produced and how
// many input samples were consumed. Each call builds a VariableCall, which reads the positions and
// the carried value, loads the filter through start, lets a core update its working copies, and
// passes the final code through settle, the one place where the caller's values are written. The
// complex one-channel body writes straight into Y, while the matrix body goes through a scratch
// buffer and sizes Y afterwards. The filter record is read through a caller's pointer, so the
// asserted offsets must hold on both sides.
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

// Flags are normalised before the core sees them: an interpolation of 2 becomes 0, since only 1
// selects the other mode, whereas an antiAlias of -1 becomes 1. A null record gives the same code
// as an empty table.
errnum ReadFilter(const ResampleFilterSpec *spec, VariableFilter *f) {
    if (spec == nullptr) return kErrNotPositive;
    f->interpolation = spec->interpolation == 1 ? 1 : 0;
    f->antiAlias = spec->antiAlias != 0 ? 1 : 0;
    return ReadTable(spec->table, spec->oversampling, &f->table);
}

// One variable call: the filter, the positions and the carried values.
// *previous (0 when not given) is written back only after a successful
// call; the counts are written on every path, 0 on failure.
struct VariableCall {
    double *previousOut;
    int32_t *producedOut, *consumedOut;
    // Working copy handed to the core by address, so a failed call can change it without
    // disturbing the caller's value.
    double previous;
    sizenum produced = 0, consumed = 0;
    VariableFilter flt;
    InArray<double> pos;
    sizenum m;
    // Members are initialised in declaration order, not in the order of this list, so pos must
    // stay declared ahead of m, which reads its count.
    VariableCall(HostArrayHandle P, double *prev, int32_t *prod, int32_t *cons)
        : previousOut(prev), producedOut(prod), consumedOut(cons), previous(kit::ReadDouble(prev, 0.0)),
          pos(ReadInput1D<double>(P)), m(Count(pos.count)) {}
    errnum start(const ResampleFilterSpec *spec) { return ReadFilter(spec, &flt); }
    // Returns the code it is given, so each exit can be written as one return; an exit that
    // bypasses it would leave the caller's counts stale. Any code other than kOk counts as failure
    // here, positive ones included: a core that produced 5 outputs and then returned an error is
    // reported as 0 produced.
    errnum settle(errnum rc) const {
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
    VariableCall v(P, previous, produced, consumed);
    errnum rc = v.start(spec);
    if (rc != kOk) return v.settle(rc);
    const auto in = ReadInput1D<T>(X);
    // Y gets one element per position before the core runs and is not trimmed afterwards. With 10
    // positions and 7 outputs it still has 10 elements, and the produced count tells how many
    // belong to the result.
    if (f.resize(iy, v.m) != kOk) return v.settle(kErrNoMemory);
    rc = zmCxResampleVariable(in.data, Count(in.count), v.pos.data, v.m, v.flt.table, v.flt.interpolation,
                              v.flt.antiAlias, &v.previous, f.data<T>(iy), &v.produced, &v.consumed);
    return v.settle(rc);
}

template <class T>
errnum MultiChBody(Frame &f, HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P, const ResampleFilterSpec *spec,
                   double *previous, int32_t *produced, int32_t *consumed) {
    const int iy = f.output2D<T>(Y);
    VariableCall v(P, previous, produced, consumed);
    errnum rc = v.start(spec);
    if (rc != kOk) return v.settle(rc);
    const auto in = ReadInput2D<T>(X);
    const sizenum channels = in.rows > 0 ? in.rows : 0;
    const sizenum n = in.cols > 0 ? in.cols : 0;
    const sizenum m = v.m;
    // The product is taken in 64 bits and tested before allocation: 70000 channels by 70000
    // positions is 4.9 billion cells, too many for an int32 count.
    const int64_t cells = static_cast<int64_t>(channels) * m;
    Scratch<T> scratch;
    if (!kit::FitsCount(cells) || scratch.alloc(cells) != kOk) return v.settle(kErrNoMemory);
    if constexpr (sizeof(T) == sizeof(double)) {
        rc = zmResampleVariableMultiCh(in.data, n, channels, v.pos.data, m, v.flt.table, v.flt.interpolation,
                                       v.flt.antiAlias, &v.previous, scratch.get(), &v.produced, &v.consumed);
    } else {
        rc = zmCxResampleVariableMultiCh(in.data, n, channels, v.pos.data, m, v.flt.table, v.flt.interpolation,
                                         v.flt.antiAlias, &v.previous, scratch.get(), &v.produced, &v.consumed);
    }
    if (rc != kOk) return v.settle(rc);
    // The number of columns is known only after the core has run, so Y is sized last. If this
    // resize fails, settle still leaves the caller's previous value alone and reports both counts
    // as 0.
    if (f.resize(iy, channels, v.produced) != kOk) return v.settle(kErrNoMemory);
    T *y = f.data<T>(iy);
    for (sizenum c = 0; c < channels; ++c) {
        for (sizenum k = 0; k < v.produced; ++k) {
            // Rows are m apart in the scratch buffer but only produced apart in Y, so each row has
            // to be moved. With m = 4 and produced = 3, channel 1 starts at scratch index 4 and
            // lands at Y index 3. The casts widen the index before the multiplication.
            y[static_cast<ptrdiff_t>(c) * v.produced + k] = scratch[static_cast<ptrdiff_t>(c) * m + k];
        }
    }
    return v.settle(kOk);
}

}  // namespace

// Unlike the other three heads this one takes no Y and resizes nothing, so it needs nothing from
// its Frame.
ANALYSIS_EXPORT int32_t Resample_Variable(HostArrayHandle X, HostArrayHandle P, const ResampleFilterSpec *spec,
                                          double *previous, int32_t *produced, int32_t *consumed) {
    return CodeHead(kAnyCodeFails, [&](Frame &) -> errnum {
        VariableCall v(P, previous, produced, consumed);
        const errnum rc = v.start(spec);
        if (rc != kOk) return v.settle(rc);
        const auto in = ReadInput1D<double>(X);
        // The core call is an argument of settle, so it has finished updating previous, produced
        // and consumed before settle reads them.
        return v.settle(zmResampleVariable(in.data, Count(in.count), v.pos.data, v.m, v.flt.table,
                                           v.flt.interpolation, v.flt.antiAlias, &v.previous, &v.produced,
                                           &v.consumed));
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

// Y comes back with one row per channel and exactly as many columns as were produced, unlike the
// complex one-channel head, whose Y keeps the length of P.
ANALYSIS_EXPORT int32_t CxResample_Variable_MultiCh(HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P,
                                                    const ResampleFilterSpec *spec, double *previous,
                                                    int32_t *produced, int32_t *consumed) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        return MultiChBody<complexnum>(f, X, Y, P, spec, previous, produced, consumed);
    });
}
