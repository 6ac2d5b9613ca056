// Power and cross spectra, Hartley and Hilbert heads. Every head keeps the FFT
// table of its signal length for its call site, so the core's own table
// request within the call is a cache hit. A negative result empties the
// head's output (the in-place array itself for the in-place heads); a failed
// resize is reported as -20001.
#include "exports/head_kit.h"
#include "exports/transforms/transforms_head.h"
#include "boundary/fft_callsite.h"
#include "transforms/spectrum.h"

namespace {

// In-place heads: x is both the input and the output.
errnum InPlace(HostArrayHandle x, InstanceCell *cell, bool idp, errnum (*core)(floatnum *, sizenum)) {
    // One body serves all in-place transforms: the core is a function pointer that gets the
    // samples and their count and works on the host's own memory.
    return CodeHead([&](Frame &f) -> errnum {
        // Registering x as the output is what lets a failure empty it. The returned index is not
        // kept, because the array is never resized.
        f.output1D<double>(x);
        Signal<double> s;
        const errnum rc = ReadSignalKeepTable(x, cell, idp, &s);
        if (rc != 0) return rc;
        // The core takes no table argument. It asks for one of length s.n itself, so
        // ReadSignalKeepTable must have succeeded before this call.
        return core(s.in.data, s.n);
    });
}

// Complex input gives real output, so the result goes to a separate array of n doubles instead of
// back into x.
errnum CxSpectrum(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, bool idp) {
    return CodeHead([&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        Signal<complexnum> s;
        errnum rc = ReadSignalKeepTable(x, cell, idp, &s);
        if (rc != 0) return rc;
        // Input and table are settled first; a refused input or a failed table request never
        // reaches the resize.
        if ((rc = f.resize(o, s.n)) != 0) return rc;
        return zmCxSpectrum(s.in.data, f.data<double>(o), s.n);
    });
}

// Shared body of the real and complex cross spectra; both inputs have element type T and the
// output is complex in either case.
template <class T>
errnum Cross(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell, bool idp) {
    return CodeHead([&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        const InArray<T> a = ReadInput1D<T>(x);
        const InArray<T> b = ReadInput1D<T>(y);
        if (b.empty() || a.empty()) return kErrEmptyInput;
        // The two signals are paired element by element, so 8 against 7 samples is an error, not a
        // cut to the shorter one.
        if (a.count != b.count) return kErrLengthMismatch;
        const int32_t n = static_cast<int32_t>(a.count);
        errnum rc = f.resize(o, n);
        if (rc != 0) return rc;
        FFTTable *table = nullptr;
        // The table is only secured here, not handed on: neither core below takes it as an
        // argument.
        if ((rc = EnsureHeadTable(cell, idp, n, &table)) != 0) return rc;
        complexnum *s = f.data<complexnum>(o);
        // The complex core writes complexnum elements directly. The real one takes separate real
        // and imaginary pointers, and its final step of 2 makes them fall into the interleaved
        // output.
        if constexpr (sizeof(T) == sizeof(complexnum))
            return zmCxCrossSpectrum(a.data, b.data, n, s);
        else
            return zmCrossSpectrum(a.data, b.data, 1, n, &s->re, &s->im, 2);
    });
}

}  // namespace

// The result replaces the samples in x, so a caller that still needs them must keep a copy.
ANALYSIS_EXPORT int32_t SpectrumH(HostArrayHandle x, InstanceCell *cell) { return InPlace(x, cell, false, zmSpectrum); }
ANALYSIS_EXPORT int32_t SpectrumH_IDP(HostArrayHandle x, InstanceCell *cell) {
    return InPlace(x, cell, true, zmSpectrum);
}

// Unlike SpectrumH this leaves x in place and sizes `out` to the length of x.
ANALYSIS_EXPORT int32_t CxSpectrumH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return CxSpectrum(x, out, cell, false);
}
ANALYSIS_EXPORT int32_t CxSpectrumH_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return CxSpectrum(x, out, cell, true);
}

// Real inputs, complex result of the same length; x and y must be equally long.
ANALYSIS_EXPORT int32_t CrossSpectrumH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out,
                                       InstanceCell *cell) {
    return Cross<double>(x, y, out, cell, false);
}
ANALYSIS_EXPORT int32_t CrossSpectrumH_IDP(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out,
                                           InstanceCell *cell) {
    return Cross<double>(x, y, out, cell, true);
}

// Same checks and order as CrossSpectrumH, with both inputs read as complex.
ANALYSIS_EXPORT int32_t CxCrossSpectrumH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out,
                                         InstanceCell *cell) {
    return Cross<complexnum>(x, y, out, cell, false);
}
ANALYSIS_EXPORT int32_t CxCrossSpectrumH_IDP(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out,
                                             InstanceCell *cell) {
    return Cross<complexnum>(x, y, out, cell, true);
}

// The Hartley heads differ from SpectrumH only in the core they pass, so the in-place and error
// rules are the same.
ANALYSIS_EXPORT int32_t FHTH(HostArrayHandle x, InstanceCell *cell) { return InPlace(x, cell, false, zmFHT); }
ANALYSIS_EXPORT int32_t FHTH_IDP(HostArrayHandle x, InstanceCell *cell) { return InPlace(x, cell, true, zmFHT); }

ANALYSIS_EXPORT int32_t InvFHTH(HostArrayHandle x, InstanceCell *cell) { return InPlace(x, cell, false, zmInvFHT); }
ANALYSIS_EXPORT int32_t InvFHTH_IDP(HostArrayHandle x, InstanceCell *cell) {
    return InPlace(x, cell, true, zmInvFHT);
}

ANALYSIS_EXPORT int32_t FastHilbertTransformH(HostArrayHandle x, InstanceCell *cell) {
    return InPlace(x, cell, false, zmFastHilbertTransform);
}
ANALYSIS_EXPORT int32_t FastHilbertTransformH_IDP(HostArrayHandle x, InstanceCell *cell) {
    return InPlace(x, cell, true, zmFastHilbertTransform);
}

// The inverse has its own core function; no direction flag is passed.
ANALYSIS_EXPORT int32_t InvFastHilbertTransformH(HostArrayHandle x, InstanceCell *cell) {
    return InPlace(x, cell, false, zmInvFastHilbertTransform);
}
ANALYSIS_EXPORT int32_t InvFastHilbertTransformH_IDP(HostArrayHandle x, InstanceCell *cell) {
    return InPlace(x, cell, true, zmInvFastHilbertTransform);
}
