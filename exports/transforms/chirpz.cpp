// Chirp-z heads and zoom-DFT heads. The chirp-z heads keep no table (their
// cores convolve through their own); the zoom-DFT heads keep the table of
// length M for their call site and return the host's own status after a
// failed resize. A negative result empties the output.
#include <cstdint>

#include "boundary/fft_callsite.h"
#include "exports/head_kit.h"
#include "transforms/chirpz.h"

namespace {

// A complex parameter passed by pointer; null reads as NaN, which the core
// refuses as not finite.
complexnum ReadComplex(const AnalysisComplex *p) { return p != nullptr ? *p : complexnum{LibNaN(), LibNaN()}; }

template <class T>
errnum ChirpZHead(HostArrayHandle x, const AnalysisComplex *A, const AnalysisComplex *W, int32_t M, int32_t method,
                  HostArrayHandle out) {
    return CodeHead([&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        const InArray<T> in = ReadInput1D<T>(x);
        if (in.empty()) return kErrEmptyInput;
        if (static_cast<uint32_t>(method) > 1u) return kErrSelector;
        const int32_t m = M < 1 ? static_cast<int32_t>(in.count) : M;
        if (f.resize(o, m) != 0) return kErrNoMemory;
        complexnum *y = f.data<complexnum>(o);
        if constexpr (sizeof(T) == sizeof(complexnum))
            return zmCxChirpZT(ReadComplex(A), ReadComplex(W), in.data, kit::Count(in.count), method, y, m);
        else
            return zmChirpZT(ReadComplex(A), ReadComplex(W), in.data, kit::Count(in.count), method, y, m);
    });
}

template <class T>
errnum ZoomHead(HostArrayHandle x, int32_t L, int32_t M, int32_t start, int32_t count, HostArrayHandle out,
                InstanceCell *cell, bool idp) {
    return CodeHead(kHostStatus, [&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        if (L < 1) return kErrMomentOrder;  // a decimation factor below 1
        if (count < 1 || M < 1) return kErrTransformLength;
        const InArray<T> in = ReadInput1D<T>(x);
        if (in.empty()) return kErrEmptyInput;  // nothing to zoom on is an error, not a success
        if (static_cast<int64_t>(M) * L > INT32_MAX) return kErrLengthTooLarge;
        FFTTable *table = nullptr;
        errnum rc = EnsureHeadTable(cell, idp, M, &table);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, count)) != 0) return rc;
        complexnum *y = f.data<complexnum>(o);
        if constexpr (sizeof(T) == sizeof(complexnum))
            return zmCxDZT(table, in.data, kit::Count(in.count), L, M, start, y, count);
        else
            return zmReDZT(table, in.data, kit::Count(in.count), L, M, start, y, count);
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t ChirpZT_head(HostArrayHandle x, const AnalysisComplex *A, const AnalysisComplex *W,
                                     int32_t M, int32_t method, HostArrayHandle out) {
    return ChirpZHead<double>(x, A, W, M, method, out);
}

ANALYSIS_EXPORT int32_t CxChirpZT_head(HostArrayHandle x, const AnalysisComplex *A, const AnalysisComplex *W,
                                       int32_t M, int32_t method, HostArrayHandle out) {
    return ChirpZHead<complexnum>(x, A, W, M, method, out);
}

ANALYSIS_EXPORT int32_t InvChirpZT_head(HostArrayHandle X, const AnalysisComplex *A, const AnalysisComplex *W,
                                        int32_t N, HostArrayHandle out) {
    return CodeHead([&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        const InArray<complexnum> in = ReadInput1D<complexnum>(X);
        if (in.empty()) return kErrEmptyInput;
        const int32_t n = static_cast<int32_t>(in.count);
        const int32_t N2 = N < 1 ? n : N;
        if (N2 > n) return kErrSizeMismatch;
        if (f.resize(o, N2) != 0) return kErrNoMemory;
        // With an output given, the core only reads the values.
        return zmInvChirpZT(ReadComplex(A), ReadComplex(W), in.data, n, f.data<complexnum>(o), N2);
    });
}

ANALYSIS_EXPORT int32_t ReDZTH(HostArrayHandle x, int32_t L, int32_t M, int32_t start, int32_t count,
                               HostArrayHandle out, InstanceCell *cell) {
    return ZoomHead<double>(x, L, M, start, count, out, cell, false);
}
ANALYSIS_EXPORT int32_t CxDZTH(HostArrayHandle x, int32_t L, int32_t M, int32_t start, int32_t count,
                               HostArrayHandle out, InstanceCell *cell) {
    return ZoomHead<complexnum>(x, L, M, start, count, out, cell, false);
}
ANALYSIS_EXPORT int32_t ReDZTH_IDP(HostArrayHandle x, int32_t L, int32_t M, int32_t start, int32_t count,
                                   HostArrayHandle out, InstanceCell *cell) {
    return ZoomHead<double>(x, L, M, start, count, out, cell, true);
}
ANALYSIS_EXPORT int32_t CxDZTH_IDP(HostArrayHandle x, int32_t L, int32_t M, int32_t start, int32_t count,
                                   HostArrayHandle out, InstanceCell *cell) {
    return ZoomHead<complexnum>(x, L, M, start, count, out, cell, true);
}
