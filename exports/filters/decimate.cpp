// Heads of block and continuous decimation: the output overwrites the input
// array, which is then shrunk to the output length.
#include <cstring>

#include "exports/head_kit.h"
#include "filters/decimate.h"

namespace {

using kit::Count;
using kit::ReadInt;

// The caller-held state of continuous decimation, read once and written
// back only after the whole call succeeded (a failed resize leaves it as it
// was).
template <class T>
struct StreamState {
    int32_t skip = 0;
    int32_t partial = 0;
    T sum{};
};

template <class T>
errnum ContinuousBody(Frame &f, HostArrayHandle x, int32_t M, int32_t averaging, int32_t *skip, int32_t reset,
                      int32_t *partialCount, T *partialSum) {
    const auto in = ReadInput1D<T>(x);
    const int io = f.output1D<T>(x);
    if (M < 1) return kErrNotPositive;
    StreamState<T> s;
    s.skip = ReadInt(skip, 0);
    s.partial = ReadInt(partialCount, 0);
    if (partialSum != nullptr) s.sum = *partialSum;
    if (s.skip < 0) return kErrNegativeOrder;
    if (reset != 0) {
        s.partial = 0;
        s.sum = T{};
    }
    const sizenum n = Count(in.count);
    const int64_t N = DecimateContinuousCount(n, M, averaging, s.skip, s.partial);
    if (N < 0) return kErrNegativeOrder;
    // The output overwrites x, except when it is longer than x (a block
    // left open by the last call completes first, even with x empty): then
    // it is made aside and copied in once x has its new size.
    Scratch<T> wide;
    T *dst = in.data;
    if (N > n) {
        if (wide.alloc(N) != kOk) return kErrNoMemory;
        dst = wide.get();
    }
    errnum rc;
    if constexpr (sizeof(T) == sizeof(double)) {
        rc = zmDecimateContinuous(in.data, n, M, averaging, &s.skip, &s.partial, &s.sum, dst, Count(N));
    } else {
        rc = zmCxDecimateContinuous(in.data, n, M, averaging, &s.skip, &s.partial, &s.sum, dst, Count(N));
    }
    if (rc < 0) return rc;
    if (N < 1) {
        f.empty(io);
    } else if (f.resize(io, N) != kOk) {
        return kErrNoMemory;
    }
    if (N >= 1 && dst != in.data)
        std::memcpy(static_cast<void *>(f.data<T>(io)), dst, static_cast<size_t>(N) * sizeof(T));
    if (skip != nullptr) *skip = s.skip;
    if (partialCount != nullptr) *partialCount = s.partial;
    if (partialSum != nullptr) *partialSum = s.sum;
    return rc;
}

}  // namespace

ANALYSIS_EXPORT int32_t DecimateQRB(HostArrayHandle x, int32_t *M, uint8_t *averaging, int32_t *error) {
    return ErrorOutHead(error, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        const int io = f.output1D<double>(x);
        if (in.empty()) return kErrEmptyInput;
        const int32_t m = ReadInt(M, 0);
        const int32_t avg = averaging != nullptr ? *averaging : 0;
        const errnum rc = zmDecimate(in.data, Count(in.count), m, avg, in.data);
        if (rc != kOk) return rc;
        return f.resize(io, in.count / m);
    });
}

ANALYSIS_EXPORT int32_t CxDecimate_H(HostArrayHandle x, int32_t M, int32_t averaging) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<complexnum>(x);
        const int io = f.output1D<complexnum>(x);
        if (in.empty()) return kErrEmptyInput;
        const sizenum n = Count(in.count);
        if (M > n || M < 1) return kErrDecimationFactor;
        const errnum rc = zmCxDecimate(in.data, n, M, averaging, in.data, n / M);
        if (rc != kOk) return rc;
        return f.resize(io, n / M);
    });
}

ANALYSIS_EXPORT int32_t DecimateContinuous_H(HostArrayHandle x, int32_t M, int32_t averaging, int32_t *skip,
                                             int32_t reset, int32_t *partial_count, double *partial_sum) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        return ContinuousBody<double>(f, x, M, averaging, skip, reset, partial_count, partial_sum);
    });
}

ANALYSIS_EXPORT int32_t CxDecimateContinuous_H(HostArrayHandle x, int32_t M, int32_t averaging, int32_t *skip,
                                               int32_t reset, int32_t *partial_count, AnalysisComplex *partial_sum) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        return ContinuousBody<complexnum>(f, x, M, averaging, skip, reset, partial_count, partial_sum);
    });
}
