// Heads of the FIR design family: ideal taps and the equiripple exchange.
#include <cmath>

#include "exports/head_kit.h"
#include "filters/fir_design.h"

namespace {

using kit::Count;
using kit::ReadDouble;
using kit::ReadInt;

// Only infinities are caught: a NaN in any of the four fields passes this test and goes on to
// zmParks.
bool BandHasInfinity(const ParksBand &b) {
    return std::isinf(b.gain) || std::isinf(b.f_start) || std::isinf(b.f_end) || std::isinf(b.weight);
}

}  // namespace

ANALYSIS_EXPORT int32_t FIRCoefs(double *fs, double *f_low, double *f_high, int32_t *ntaps, HostArrayHandle taps,
                                 int32_t *type, int32_t *error) {
    return ErrorOutHead(error, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        const int out = f.output1D<double>(taps);
        const int32_t n = ReadInt(ntaps, 0);
        if (n < 1) return kErrMomentOrder;
        if (f.resize(out, n) != kOk) return kErrNoMemory;
        // The type is clamped to 0..3 and the value used is written back, so 7 becomes 3 and -2
        // becomes 0. This happens after the resize, so a refused length or a failed resize leaves
        // the caller's type as it was.
        int32_t t = ReadInt(type, 0);
        if (t < 0) t = 0;
        if (t > 3) t = 3;
        if (type != nullptr) *type = t;
        return zmFIRCoefs(t, n, f.data<double>(out), ReadDouble(fs), ReadDouble(f_low), ReadDouble(f_high));
    });
}

// The result is 0, the host's status after a failed resize, or 2 when the
// core could not allocate its scratch.
ANALYSIS_EXPORT int32_t Parks(int32_t *ntaps, double *fs, HostArrayHandle bands, int32_t *kind, HostArrayHandle taps,
                              double *ripple, int32_t *limit, int32_t *error) {
    // A failed resize and a core without scratch both give kErrNoMemory inside the body; this
    // flag, set outside the lambda, tells them apart.
    bool coreNoMemory = false;
    const int32_t result = ErrorOutHead(error, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        const double rate = ReadDouble(fs);
        if (std::isinf(rate)) return kErrFilterEdge;
        // From here on, each early return leaves the ripple NaN; an infinite rate returns before
        // it is written.
        kit::Put(ripple, LibNaN());
        const auto in = ReadRecordInput1D<ParksBand>(bands);
        for (int64_t b = 0; b < in.count; ++b)
            if (BandHasInfinity(in.data[b])) return kErrFilterEdge;
        const int out = f.output1D<double>(taps);
        const int32_t n = ReadInt(ntaps, 0);
        if (n < 1) return kErrMomentOrder;
        if (in.count < 1) return kErrCutoffs;
        if (f.resize(out, n) != kOk) return kErrNoMemory;
        // Starts as NaN, so the ripple still reads NaN if the core returns without setting it.
        double dev = LibNaN();
        const errnum rc = zmParks(Count(in.count), in.data, ReadInt(kind, 0), n, f.data<double>(out), &dev,
                                  ReadInt(limit, 0), rate);
        kit::Put(ripple, dev);
        // Reached only once the resize has succeeded, so kErrNoMemory here comes from the core.
        coreNoMemory = rc == kErrNoMemory;
        return rc;
    });
    return coreNoMemory ? 2 : result;
}
