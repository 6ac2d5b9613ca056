// Heads of the derivative, the running integrals, the phase unwrap (all in
// place in the caller's array) and the pulse parameters.
#include "exports/head_kit.h"
#include "timedomain/calculus.h"
#include "timedomain/pulse.h"

namespace {

using kit::Count;
using kit::ReadDouble;

// The boundary values a method needs: `need` of them, or the code.
errnum NeedValues(const InArray<double> &a, int64_t need, errnum missing) {
    // The caller chooses the code because a wholly absent value and a too short list are reported
    // differently. With need = 2, one value is not enough.
    return a.count >= need ? kOk : missing;
}

}  // namespace

ANALYSIS_EXPORT int32_t Derivative85(HostArrayHandle x, HostArrayHandle initial, HostArrayHandle final, double *dt,
                                     int32_t method) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        // The same array is registered as an output because the derivative overwrites the samples:
        // in.data is passed to the core as both source and target.
        f.output1D<double>(x);
        const auto i0 = ReadInput1D<double>(initial);
        const auto f0 = ReadInput1D<double>(final);
        const double step = ReadDouble(dt);
        if (in.empty()) return kErrEmptyInput;
        // Zero and negative steps stop here. A NaN step compares false and goes on to the core.
        if (step <= 0.0) return kErrSampleInterval;
        // Method 1 needs two boundary values on each side, so even a single one counts as too few.
        if (method == 1 && (i0.count < 2 || f0.count < 2)) return kErrTooFewSamples;
        // Method 0 needs a value at both ends, method 2 only a final one and method 3 only an
        // initial one. Method 2 with an empty initial array is therefore accepted. Other method
        // numbers are not refused here but left to zmDerivative.
        if ((method == 0 && (f0.empty() || i0.empty())) || (method == 2 && f0.empty()) ||
            (method == 3 && i0.empty()))
            return kErrEmptyInput;
        return zmDerivative(in.data, Count(in.count), i0.data, f0.data, method, in.data, step);
    });
}

ANALYSIS_EXPORT int32_t Derivative(HostArrayHandle x, double *initial, double *final, double *dt, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.output1D<double>(x);
        const double step = ReadDouble(dt);
        if (step <= 0.0) return kErrSampleInterval;
        const double i0 = ReadDouble(initial), f0 = ReadDouble(final);
        // Method is fixed at 0, which needs one value at each end, so the address of a single
        // double can stand for the boundary array. An empty x is not refused here and reaches the
        // core with a count of 0.
        return zmDerivative(in.data, Count(in.count), &i0, &f0, 0, in.data, step);
    });
}

ANALYSIS_EXPORT int32_t Integral90(HostArrayHandle x, HostArrayHandle initial, HostArrayHandle final, int32_t method,
                                   double dt) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.output1D<double>(x);
        const auto i0 = ReadInput1D<double>(initial);
        const auto f0 = ReadInput1D<double>(final);
        // The interval is tested before the array, so an empty x with dt = 0 gives
        // kErrSampleInterval. Integral tests them the other way round and gives kErrEmptyInput.
        if (dt <= 0.0) return kErrSampleInterval;
        if (in.empty()) return kErrEmptyInput;
        if (method < 0 || method > 5) return kErrSelector;
        errnum rc = kOk;
        // The boundary values are checked per method, final before initial, and the first shortage
        // sets the code. Method 2 wants one final and two initial values: with both arrays empty
        // it returns kErrEmptyInput, with only the initial one short kErrTooFewSamples.
        switch (method) {
            case 0: rc = NeedValues(i0, 1, kErrEmptyInput); break;
            case 1:
                rc = NeedValues(f0, 1, kErrEmptyInput);
                if (rc == kOk) rc = NeedValues(i0, 1, kErrEmptyInput);
                break;
            case 2:
                rc = NeedValues(f0, 1, kErrEmptyInput);
                if (rc == kOk) rc = NeedValues(i0, 2, kErrTooFewSamples);
                break;
            case 3:
                rc = NeedValues(f0, 2, kErrTooFewSamples);
                if (rc == kOk) rc = NeedValues(i0, 2, kErrTooFewSamples);
                break;
            // Only methods 4 and 5 get here, as the range was checked above; they need no boundary
            // values.
            default: break;
        }
        if (rc != kOk) return rc;
        return zmIntegral(in.data, Count(in.count), i0.data, f0.data, in.data, method, dt);
    });
}

ANALYSIS_EXPORT int32_t Integral(HostArrayHandle x, double *initial, double *final, double *dt, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.output1D<double>(x);
        if (in.empty()) return kErrEmptyInput;
        const double step = ReadDouble(dt);
        if (step <= 0.0) return kErrSampleInterval;
        const double i0 = ReadDouble(initial), f0 = ReadDouble(final);
        // Method 1 takes one value at each end, which is what the two scalars provide. As in the
        // other heads, the result replaces the samples.
        return zmIntegral(in.data, Count(in.count), &i0, &f0, in.data, 1, step);
    });
}

// No boundary values are taken and the method is not range-checked here; zmIntegral2017 receives
// it as given.
ANALYSIS_EXPORT int32_t Integral_2017(HostArrayHandle x, int32_t method, double dt) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.output1D<double>(x);
        if (dt <= 0.0) return kErrSampleInterval;
        if (in.empty()) return kErrEmptyInput;
        return zmIntegral2017(in.data, Count(in.count), in.data, method, dt);
    });
}

ANALYSIS_EXPORT int32_t unWrap85(HostArrayHandle x, int32_t mode) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.output1D<double>(x);
        // An empty array is reported as a size mismatch here, not with the empty-input code of the
        // integrals.
        if (in.empty()) return kErrSizeMismatch;
        return zmUnWrap(in.data, mode, Count(in.count));
    });
}

// Fixes the mode at 0 and delivers the same code twice, through err when given and as the return
// value.
ANALYSIS_EXPORT int32_t unWrap(HostArrayHandle x, int32_t *err) {
    const int32_t code = unWrap85(x, 0);
    if (err != nullptr) *err = code;
    return code;
}

ANALYSIS_EXPORT int32_t PulseParameters(HostArrayHandle x, double *top, double *base, double *amplitude,
                                        double *delay, double *width, double *slewRate, double *fallTime,
                                        double *riseTime, double *overshoot, double *preshoot, int32_t *err) {
    // The order must match v below, where the fall time also comes before the rise time; the two
    // lists are paired by index alone.
    double *outs[10] = {top, base, amplitude, delay, width, slewRate, fallTime, riseTime, overshoot, preshoot};
    // The head reports into a local so that the code can be tested afterwards even when err is
    // null. The outputs are not registered with the frame, so this function alone writes them, on
    // failure too.
    int32_t code = 0;
    const int32_t result = ErrorOutHead(&code, kAnyCodeFails, [&](Frame &) -> errnum {
        const auto in = ReadInput1D<double>(x);
        PulseParams p{};
        const errnum rc = zmPulseParameters(in.data, Count(in.count), &p);
        if (rc != kOk) return rc;
        const double v[10] = {p.top,     p.base,     p.amplitude, p.delay,     p.width,
                              p.slewRate, p.fallTime, p.riseTime,  p.overshoot, p.preshoot};
        for (int k = 0; k < 10; ++k) kit::Put(outs[k], v[k]);
        return kOk;
    });
    // This family reports a failure with zeros, not NaN.
    if (code != kOk)
        for (double *o : outs) kit::Put(o, 0.0);
    if (err != nullptr) *err = code;
    return result;
}
