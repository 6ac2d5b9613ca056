// Heads of the patterns.
#include <cmath>

#include "exports/generation/generation_heads.h"

namespace {

using generation_heads::GeneratorHead;
using kit::Count;
using kit::ReadDouble;
using kit::ReadInt;

// The time-pattern form: a non-empty x holds times and is replaced in place
// (core(times, null, n)); an empty x is sized to n and filled from
// k dt - delay (core(null, out, n)). A negative code empties x.
template <class Core>
int32_t TimePatternHead(HostArrayHandle x, int32_t n, Core core) {
    return CodeHead([&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        const int o = f.output1D<double>(x);
        // With times given, n is ignored and nothing is resized: 3 times and n = 100 leave 3
        // values in x. The null output tells the core to write its results over the times.
        if (!in.empty()) return core(in.data, nullptr, Count(in.count));
        // n matters only for an empty x, so a zero or negative n is no error when times were
        // passed.
        if (n <= 0) return kErrEmptyInput;
        if (f.resize(o, n) != kOk) return kErrNoMemory;
        return core(nullptr, f.data<double>(o), n);
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t SinePtrn(HostArrayHandle out, int32_t *n, double *amplitude, double *phase, double *cycles,
                                 int32_t *error) {
    // The lambda runs only once count is positive and y has that many values. A null amplitude,
    // phase or cycles reaches the core as NaN.
    return GeneratorHead(out, n, error, [&](int32_t count, double *y) {
        return zmSinePtrn(count, y, ReadDouble(amplitude), ReadDouble(phase), ReadDouble(cycles));
    });
}

ANALYSIS_EXPORT int32_t ChirpQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *f1, double *f2,
                                 int32_t *error) {
    return GeneratorHead(out, n, error, [&](int32_t count, double *y) {
        return zmChirp(count, y, ReadDouble(amplitude), ReadDouble(f1), ReadDouble(f2));
    });
}

ANALYSIS_EXPORT int32_t SincWave(HostArrayHandle out, int32_t *n, double *amplitude, double *delay, double *dt,
                                 int32_t *error) {
    return GeneratorHead(out, n, error, [&](int32_t count, double *y) {
        // delay comes before dt here; PeriodicSincH below passes the two to its core in the
        // opposite order.
        return zmSincWave(count, y, ReadDouble(amplitude), ReadDouble(delay), ReadDouble(dt));
    });
}

ANALYSIS_EXPORT int32_t ImpulsePtrn(HostArrayHandle out, int32_t *n, double *amplitude, int32_t *index,
                                    int32_t *error) {
    return GeneratorHead(out, n, error, [&](int32_t count, double *y) {
        return zmImpulsePtrn(count, ReadInt(index), y, ReadDouble(amplitude));
    });
}

ANALYSIS_EXPORT int32_t PulsePtrn(HostArrayHandle out, int32_t *n, double *amplitude, int32_t *delay, int32_t *width,
                                  int32_t *error) {
    return GeneratorHead(out, n, error, [&](int32_t count, double *y) {
        return zmPulsePtrn(count, ReadInt(delay), ReadInt(width), y, ReadDouble(amplitude));
    });
}

// Refuses a duty cycle that is not positive (-20011) and then a cycle count
// outside (0, n/2] (-20012, replacing it) before the output is sized; NaN
// is refused by both, since both become counts.
ANALYSIS_EXPORT int32_t Square(HostArrayHandle out, int32_t *n, double *amplitude, double *duty, double *cycles,
                               int32_t *error) {
    // Both values are read once, before the head form runs, so that the check and the core see the
    // same numbers.
    const double d = ReadDouble(duty), c = ReadDouble(cycles);
    return GeneratorHead(
        out, n, error,
        [&](int32_t count) {
            errnum rc = kOk;
            if (!(d > 0.0)) rc = kErrDutyCycle;
            // count / 2 is an integer division, so an odd count rounds down: for n = 5 the limit
            // is 2 and 2.5 cycles are refused; for n = 1 the limit is 0 and no cycle count passes.
            if (!(c > 0.0 && c <= std::floor(count / 2))) rc = kErrCycleCount;
            return rc;
        },
        [&](int32_t count, double *y) { return zmSquare(count, y, d, c, ReadDouble(amplitude)); });
}

ANALYSIS_EXPORT int32_t RampPtrn85(HostArrayHandle out, int32_t n, int32_t excludeEnd, int32_t spacing, double start,
                                   double end) {
    return CodeHead([&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        if (excludeEnd != 0 && n <= 0) return kErrRampNoSamples;
        // With the end included, a single sample must be both start and end: n = 1 passes for
        // start = end = 2 but not for start = 0, end = 1. With the end excluded, n = 1 is enough.
        // After these two tests n is at least 1, so the resize below never gets a zero or negative
        // length.
        if (excludeEnd == 0 && n <= 1 && !(n == 1 && start == end)) return kErrTooFewSamples;
        // The count tests come first, so a call with a bad count and a bad spacing reports the
        // count.
        if (spacing != 0 && spacing != 1) return kErrSelector;
        if (f.resize(o, n) != kOk) return kErrNoMemory;
        return zmRampPtrn(n, excludeEnd, f.data<double>(o), spacing, start, end);
    });
}

ANALYSIS_EXPORT int32_t RampPtrn80(HostArrayHandle out, int32_t n, int32_t excludeEnd, double start, double end) {
    return RampPtrn85(out, n, excludeEnd, 0, start, end);
}

ANALYSIS_EXPORT int32_t RampPtrn(HostArrayHandle out, int32_t *n, double *start, double *end, int32_t *error) {
    const int32_t rc = RampPtrn80(out, ReadInt(n), 0, ReadDouble(start), ReadDouble(end));
    // The code goes to error and not to the return value, which is 0 even when the ramp was
    // refused; error may be null.
    if (error != nullptr) *error = rc;
    return 0;
}

ANALYSIS_EXPORT int32_t PeriodicSincH(HostArrayHandle x, int32_t n, int32_t order, double amplitude, double dt,
                                      double delay) {
    return TimePatternHead(x, n, [&](double *times, double *out, sizenum count) {
        // Given times are used as they are, so the neutral step 1 and shift 0 replace the caller's
        // dt and delay. Without times, dt = 0.5 and delay = 1 give the times -1, -0.5, 0 and so
        // on.
        return times != nullptr ? zmPeriodicSinc(times, nullptr, count, order, amplitude, 1.0, 0.0)
                                : zmPeriodicSinc(nullptr, out, count, order, amplitude, dt, delay);
    });
}

ANALYSIS_EXPORT int32_t AperiodTriangleH(HostArrayHandle x, int32_t n, double amplitude, double delay, double dt,
                                         double width, double symmetry) {
    return TimePatternHead(x, n, [&](double *times, double *out, sizenum count) {
        // The neutral pair is 0 then 1 here, because this core takes delay before dt; swapping
        // them would give a step of 0.
        return times != nullptr ? zmAperiodTriangle(times, nullptr, count, amplitude, 0.0, 1.0, width, symmetry)
                                : zmAperiodTriangle(nullptr, out, count, amplitude, delay, dt, width, symmetry);
    });
}

ANALYSIS_EXPORT int32_t GaussMonopulseH(HostArrayHandle x, int32_t n, double dt, double delay, double frequency,
                                        double amplitude) {
    return TimePatternHead(x, n, [&](double *times, double *out, sizenum count) {
        return times != nullptr ? zmGaussMonopulse(times, nullptr, count, 1.0, 0.0, frequency, amplitude)
                                : zmGaussMonopulse(nullptr, out, count, dt, delay, frequency, amplitude);
    });
}

ANALYSIS_EXPORT int32_t GaussPulseH(HostArrayHandle x, int32_t n, double amplitude, double delay, double dt,
                                    double frequency, double bandwidth, double attenuation) {
    return TimePatternHead(x, n, [&](double *times, double *out, sizenum count) {
        // TimePatternHead passes null times only for an empty x, which makes the pointer the test
        // for the mode. frequency, bandwidth and attenuation apply in both modes.
        return times != nullptr
                   ? zmGaussPulse(times, nullptr, count, amplitude, 0.0, 1.0, frequency, bandwidth, attenuation)
                   : zmGaussPulse(nullptr, out, count, amplitude, delay, dt, frequency, bandwidth, attenuation);
    });
}
