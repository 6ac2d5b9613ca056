// Fixed-length patterns: sine, chirp, ramps, sinc and periodic sinc,
// impulse, pulse, pulse train, aperiodic triangle and Gaussian pulses.
#include <cmath>

#include "generation/generation.h"

namespace {

// Fills a caller's buffer with n samples of a test signal, keeping no state between calls. The zm
// functions check their arguments before the first write, so a refused call leaves the buffers as
// they were. The sinc and Gaussian kinds hand a per-time formula to AtTimes, which supplies either
// the caller's times or a regular grid. The triangle follows the same two modes with its own loops
// and a shared evaluator, while the other patterns work directly from the sample index.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kSqrtE = 1.6487212707001282;
constexpr double kLn10 = 2.302585092994046;
// A sine no larger than this, 2 to the power -52, counts as zero in PeriodicSincValue, which then
// returns the limit instead of dividing.
constexpr double kSinZero = 2.220446049250313e-16;

// Fills out[k] = value(t_k): t_k = times[k] in the times mode (out null
// writes over times), k * dt - delay otherwise.
template <class Value>
void AtTimes(floatnum *times, floatnum *out, sizenum n, floatnum dt, floatnum delay, Value value) {
    if (times != nullptr) {
        // Writing over times works because each element is read before its own slot is
        // overwritten.
        floatnum *dst = out != nullptr ? out : times;
        for (sizenum k = 0; k < n; ++k) dst[k] = value(times[k]);
        return;
    }
    // Here out must be a real buffer, since there is no times array to fall back on. Multiplying k
    // by dt, rather than adding dt repeatedly, keeps rounding from building up: dt 0.5 and delay 1
    // give -1, -0.5, 0, 0.5.
    for (sizenum k = 0; k < n; ++k) out[k] = value(static_cast<double>(k) * dt - delay);
}

}  // namespace

errnum zmSinePtrn(sizenum n, floatnum *out, floatnum amplitude, floatnum phase, floatnum cycles) {
    if (n < 1) return kErrEmptyInput;
    // zmSineWave advances the phase it is given, so it gets a copy and the caller's value stays
    // put. The phase is in degrees, and the frequency is in cycles per sample: 2 cycles over 8
    // samples pass 0.25.
    double local = phase;
    return zmSineWave(n, &local, out, amplitude, cycles / static_cast<double>(n));
}

errnum zmChirp(sizenum n, floatnum *out, floatnum amplitude, floatnum f1, floatnum f2) {
    if (n < 1) return kErrEmptyInput;
    // The phase (a * k + b) * k has slope 2 * a * k + b, so the frequency, in cycles per sample,
    // moves linearly from f1 at k = 0 and would reach f2 at k = n, one past the last sample.
    const double a = ((f2 - f1) * kPi) / static_cast<double>(n);
    const double b = kTwoPi * f1;
    for (sizenum k = 0; k < n; ++k) {
        const double dk = static_cast<double>(k);
        out[k] = amplitude * std::sin((a * dk + b) * dk);
    }
    return kOk;
}

errnum zmRampPtrn(sizenum n, intnum excludeEnd, floatnum *out, intnum spacing, floatnum start, floatnum end) {
    if (excludeEnd != 0 && n < 1) return kErrRampNoSamples;
    // A single sample cannot hold two different ends, so n = 1 passes only when they are equal.
    // Then d is 0 and step is NaN, but the loops start at k = 1 and never use it.
    if (excludeEnd == 0 && n < 2 && !(n == 1 && start == end)) return kErrTooFewSamples;
    if (spacing != 0 && spacing != 1) return kErrSelector;
    // From 0 to 10 with n = 5, including the end divides by 4 and gives 0, 2.5, 5, 7.5, 10;
    // excluding it divides by 5 and gives 0, 2, 4, 6, 8.
    const double d = static_cast<double>(excludeEnd == 0 ? n - 1 : n);
    if (spacing == 0) {
        const double step = (end - start) / d;
        out[0] = start;
        for (sizenum k = 1; k < n; ++k) out[k] = static_cast<double>(k) * step + start;
    } else {
        if (start <= 0.0 || end <= 0.0) return kErrNotPositive;
        // Equal steps in the exponent give equal ratios: 1 to 100 in three samples has exponents
        // 0, 1, 2 and yields 1, 10, 100.
        const double ls = std::log10(start), le = std::log10(end);
        const double step = (le - ls) / d;
        out[0] = start;
        for (sizenum k = 1; k < n; ++k) out[k] = std::pow(10.0, static_cast<double>(k) * step + ls);
    }
    // Storing end itself removes the rounding left by the step or by pow.
    if (excludeEnd == 0) out[n - 1] = end;
    return kOk;
}

errnum zmSincWave(sizenum n, floatnum *out, floatnum amplitude, floatnum delay, floatnum dt) {
    if (n < 1) return kErrEmptyInput;
    if (dt <= 0.0) return kErrSampleInterval;
    AtTimes(nullptr, out, n, dt, delay, [amplitude](double t) {
        const double x = t * kPi;
        // Only an exact zero needs the limit, as 0 / 0 would be NaN; for tiny nonzero x the
        // quotient is already close to 1.
        return x == 0.0 ? amplitude : (std::sin(x) / x) * amplitude;
    });
    return kOk;
}

floatnum PeriodicSincValue(floatnum x, sizenum order) {
    // With x = k pi + d (|d| <= pi/2, the remainder taken exactly against the
    // double pi and the low bits of k from the same division),
    // sin(N x) / (N sin x) = (-1)^(k (N - 1)) sin(N d) / (N sin d). The
    // reduced quotient keeps its accuracy next to the multiples of pi,
    // where both factors of the direct one are dominated by rounding.
    int quotient = 0;
    const double d = std::remquo(x, kPi, &quotient);
    // remquo returns at least the low three bits of k, enough for its parity. An odd order makes k
    // * (N - 1) even, so only even orders flip: order 4 near x = pi gives k = 1 and a value near
    // -1.
    const bool flip = order % 2 == 0 && (quotient & 1) != 0;
    const double sign = flip ? -1.0 : 1.0;
    const double s = std::sin(d);
    // Where sin x vanishes the kernel takes its limit (-1)^(k (N - 1)).
    if (std::fabs(s) <= kSinZero) return sign;
    const double N = static_cast<double>(order);
    return sign * (std::sin(N * d) / (s * N));
}

errnum zmPeriodicSinc(floatnum *times, floatnum *out, sizenum n, sizenum order, floatnum amplitude, floatnum dt,
                      floatnum delay) {
    if (order < 1) return kErrNotPositive;
    if (n < 1) return kErrEmptyInput;
    if (dt <= 0.0) return kErrSampleInterval;
    // Halving t puts the main peaks at multiples of 2 pi. Odd orders repeat every 2 pi; even
    // orders alternate in sign and repeat every 4 pi.
    AtTimes(times, out, n, dt, delay,
            [amplitude, order](double t) { return amplitude * PeriodicSincValue(t * 0.5, order); });
    return kOk;
}

errnum zmImpulsePtrn(sizenum n, sizenum index, floatnum *out, floatnum amplitude) {
    if (n < 1) return kErrEmptyInput;
    if (index < 0 || index >= n) return kErrIndexOutOfRange;
    for (sizenum k = 0; k < n; ++k) out[k] = 0.0;
    out[index] = amplitude;
    return kOk;
}

errnum zmPulsePtrn(sizenum n, sizenum delay, sizenum width, floatnum *out, floatnum amplitude) {
    if (n < 1) return kErrEmptyInput;
    // The sum is taken in 64 bits. A pulse may end exactly at n, and delay = n is accepted with
    // width 0, giving all zeros.
    if (width < 0 || delay < 0 || delay > n || width > n || static_cast<int64_t>(delay) + width > n)
        return kErrPulseOutside;
    for (sizenum k = 0; k < n; ++k) out[k] = (k >= delay && k - delay < width) ? amplitude : 0.0;
    return kOk;
}

errnum zmSquare(sizenum n, floatnum *out, floatnum duty, floatnum cycles, floatnum amplitude) {
    if (n < 1) return kErrEmptyInput;
    // NaN is refused: the period and the high time become counts below.
    if (!(cycles > 0.0 && cycles <= static_cast<double>(n))) return kErrCycleCount;
    if (std::isnan(duty)) return kErrDutyCycle;
    if (duty == 100.0) {
        for (sizenum k = 0; k < n; ++k) out[k] = amplitude;
        return kOk;
    }
    // Samples per period (at least 1 since cycles <= n) and high samples per
    // period, kept as doubles; a period longer than the pattern acts as n.
    const double period = std::trunc(static_cast<double>(n) / cycles + 0.5);
    const double high = std::trunc(duty * 0.01 * period + 0.5);
    // Comparing before the cast keeps a huge period, from a very small cycles, out of the integer
    // conversion.
    const sizenum P = period >= static_cast<double>(n) ? n : static_cast<sizenum>(period);
    for (sizenum k = 0; k < n; ++k) out[k] = static_cast<double>(k % P) < high ? amplitude : 0.0;
    return kOk;
}

errnum AperiodTriangleValue(const floatnum *t, floatnum *out, sizenum n, floatnum amplitude, floatnum width,
                            floatnum symmetry) {
    if (n < 1) return kErrEmptyInput;
    const double w = width, s = symmetry;
    // The peak lies at p. With width 4, symmetry 0.25 and amplitude 2, p is 1: time 0.5 gives 1,
    // time 1 gives 2 and time 2.5 gives 1.5 * (2 / 3) = 1.
    const double p = s * w;
    for (sizenum k = 0; k < n; ++k) {
        const double tk = t[k];
        double v = 0.0;
        if (tk >= 0.0 && tk <= w) {
            // With symmetry 0 the peak sits at time 0, where the rising formula would compute 0 *
            // (amplitude / 0).
            if (s == 0.0) {
                v = (w - tk) * (amplitude / w);
            } else if (s == 1.0) {
                v = tk * (amplitude / w);
            } else if (tk <= p) {
                v = tk * (amplitude / p);
            } else {
                v = (w - tk) * (amplitude / (w - p));
            }
        }
        out[k] = v;
    }
    return kOk;
}

errnum zmAperiodTriangle(floatnum *times, floatnum *out, sizenum n, floatnum amplitude, floatnum delay, floatnum dt,
                         floatnum width, floatnum symmetry) {
    if (n < 1) return kErrEmptyInput;
    if (width <= 0.0) return kErrNotPositive;
    if (dt <= 0.0) return kErrSampleInterval;
    if (symmetry < 0.0 || symmetry > 1.0) return kErrProbability;
    if (times != nullptr) {
        // The caller's times are measured from the triangle's centre.
        const double half = width / 2.0;
        // The shift moves the centre to width / 2, as the evaluator counts from the left edge. It
        // is made in the caller's array, which stays shifted when out is separate.
        for (sizenum k = 0; k < n; ++k) times[k] += half;
        return AperiodTriangleValue(times, out != nullptr ? out : times, n, amplitude, width, symmetry);
    }
    // Here delay places the left edge, not the centre. out holds the times first, then the
    // evaluator replaces each with its value.
    for (sizenum k = 0; k < n; ++k) out[k] = static_cast<double>(k) * dt - delay;
    return AperiodTriangleValue(out, out, n, amplitude, width, symmetry);
}

errnum zmGaussMonopulse(floatnum *times, floatnum *out, sizenum n, floatnum dt, floatnum delay,
                        floatnum frequency, floatnum amplitude) {
    if (frequency <= 0.0) return kErrNotPositive;
    if (n < 1) return kErrEmptyInput;
    if (dt <= 0.0) return kErrSampleInterval;
    // The curve u * exp(-2 * u * u) peaks at u = 0.5 with 0.5 / sqrt(e), so this factor makes the
    // peak equal amplitude.
    const double c = (amplitude + amplitude) * kSqrtE;
    const double fp = frequency * kPi;
    auto value = [c](double u) { return (u * c) * std::exp((-2.0 * u) * u); };
    if (times != nullptr) {
        AtTimes(times, out, n, dt, delay, [&](double t) { return value(fp * t); });
    } else {
        // This product is grouped differently from fp * t, so the last bits may differ; merging
        // the branches can change results.
        AtTimes(nullptr, out, n, dt, delay, [&](double t) { return value(t * frequency * kPi); });
    }
    return kOk;
}

errnum zmGaussPulse(floatnum *times, floatnum *out, sizenum n, floatnum amplitude, floatnum delay, floatnum dt,
                    floatnum frequency, floatnum bandwidth, floatnum attenuation) {
    if (frequency <= 0.0 || bandwidth <= 0.0 || attenuation <= 0.0) return kErrNotPositive;
    if (n < 1) return kErrEmptyInput;
    if (dt <= 0.0) return kErrSampleInterval;
    // The bandwidth is a fraction of frequency. This negative factor shapes the envelope so that
    // its spectrum is down by attenuation decibels at half the bandwidth on either side of the
    // centre.
    const double c = ((-5.0 * bandwidth) * bandwidth) / kLn10 / attenuation;
    const double fp = frequency * kPi;
    auto value = [c, amplitude](double u) { return (std::exp(u * u * c) * amplitude) * std::cos(2.0 * u); };
    if (times != nullptr) {
        AtTimes(times, out, n, dt, delay, [&](double t) { return value(fp * t); });
    } else {
        AtTimes(nullptr, out, n, dt, delay, [&](double t) { return value(t * frequency * kPi); });
    }
    return kOk;
}
