// Periodic waves with a caller-carried phase, and frequency and phase
// modulation with a caller-carried phase and peak.
#include <cmath>

#include "generation/generation.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegToRad = 0.017453292519943295;  // pi / 180
constexpr double kInv180 = 0.005555555555555556;    // 1 / 180

// Phase of sample k: the entry phase plus (k * 360) * f, reduced; sample 0
// uses the entry phase itself.
inline double SamplePhase(double p0, sizenum k, double f) {
    return ReducePhase(k == 0 ? p0 : p0 + (static_cast<double>(k) * 360.0) * f);
}

// The per-sample waves: value(q) for each sample's reduced phase q, times
// the amplitude; the phase is left at the reduced phase of sample n.
template <class Value>
errnum PhaseWave(sizenum n, floatnum *phase, floatnum *out, floatnum amplitude, floatnum frequency, Value value) {
    if (n < 1) return kErrEmptyInput;
    const double p0 = *phase;
    for (sizenum k = 0; k < n; ++k) out[k] = value(SamplePhase(p0, k, frequency)) * amplitude;
    *phase = ReducePhase(p0 + (static_cast<double>(n) * 360.0) * frequency);
    return kOk;
}

// One modulator: step(xk, phase) returns the advanced phase, sample(xk,
// phase) the output. The peak keeps the sample of largest magnitude,
// compared as doubles.
template <class Advance, class Sample>
double Modulate(int32_t n, floatnum *x, floatnum *peak, floatnum *phase, floatnum dt, Advance advance,
                Sample sample) {
    double ph = phase != nullptr ? *phase : LibNaN();
    double pk = peak != nullptr ? *peak : LibNaN();
    const double W = kTwoPi / dt;
    for (int32_t k = 0; x != nullptr && k < n; ++k) {
        const double xk = x[k];
        if (std::fabs(xk) > std::fabs(pk)) pk = xk;
        ph = advance(xk, ph);
        if (ph >= W) {
            ph = ph - W;
        } else if (ph < 0.0) {
            ph = ph + W;
        }
        x[k] = sample(xk, ph);
    }
    if (phase != nullptr) *phase = ph;
    if (peak != nullptr) *peak = pk;
    return ((dt * ph) * 180.0) / kPi;
}

}  // namespace

floatnum ReducePhase(floatnum q) {
    double r = q + std::floor(q / 360.0) * -360.0;
    if (r < 0.0) r += 360.0;
    if (r == 360.0) r = 0.0;
    return r;
}

errnum zmSineWave(sizenum n, floatnum *phase, floatnum *out, floatnum amplitude, floatnum frequency) {
    if (n < 1) return kErrEmptyInput;
    const double p0 = *phase * kDegToRad;
    const double w = kTwoPi * frequency;
    const double A = std::fabs(amplitude);
    // sin(t + 2w) = sin t + 2 sin w cos(t + w), cos(t + 2w) = cos t - 2 sin w
    // sin(t + w): two sincos to start, then only multiply-adds; the clamp
    // keeps rounding from ever exceeding the amplitude.
    double cPrev = amplitude * std::cos(p0);
    out[0] = amplitude * std::sin(p0);
    if (n >= 2) {
        double cCur = amplitude * std::cos(w + p0);
        out[1] = amplitude * std::sin(w + p0);
        const double s2 = 2.0 * std::sin(w);
        for (sizenum k = 0; k + 2 < n; ++k) {
            double y = out[k] + s2 * cCur;
            if (y > A) {
                y = A;
            } else if (y < -A) {
                y = -A;
            }
            out[k + 2] = y;
            const double c = cPrev - s2 * out[k + 1];
            cPrev = cCur;
            cCur = c;
        }
    }
    *phase = ReducePhase((frequency * 360.0) * static_cast<double>(n) + *phase);
    return kOk;
}

errnum zmTriangleWave(sizenum n, floatnum *phase, floatnum *out, floatnum amplitude, floatnum frequency) {
    return PhaseWave(n, phase, out, amplitude, frequency, [](double q) {
        if (q == 360.0) return 0.0;
        const double t = q * kInv180;
        if (t < 0.5) return 2.0 * t;
        if (t >= 0.5 && t < 1.5) return 2.0 * (1.0 - t);
        return 2.0 * (t - 2.0);
    });
}

errnum zmSawtoothWave(sizenum n, floatnum *phase, floatnum *out, floatnum amplitude, floatnum frequency) {
    return PhaseWave(n, phase, out, amplitude, frequency, [](double q) {
        if (q == 360.0) return 0.0;
        return q < 180.0 ? q * kInv180 : q * kInv180 - 2.0;
    });
}

errnum zmSquareWave(sizenum n, floatnum *phase, floatnum *out, floatnum amplitude, floatnum frequency,
                    floatnum duty) {
    double d = duty;
    if (d < 0.0) {
        d = 0.0;
    } else if (d > 100.0) {
        d = 100.0;
    }
    const double high = 3.6 * d;
    return PhaseWave(n, phase, out, amplitude, frequency, [high](double q) {
        if (q == 360.0) q = 0.0;
        return q < high ? 1.0 : -1.0;
    });
}

errnum zmArbitraryWave(sizenum n, floatnum *phase, const floatnum *table, sizenum tableLength, intnum interpolate,
                       floatnum *out, floatnum amplitude, floatnum frequency) {
    if (n < 1) return kErrEmptyInput;
    if (!std::isfinite(*phase) || !std::isfinite(frequency)) return kErrInfOrNaN;
    const double L = static_cast<double>(tableLength);
    double pos = (L / 360.0) * *phase;
    const double step = frequency * L;
    for (sizenum k = 0; k < n; ++k, pos += step) {
        if (tableLength <= 0) {
            out[k] = 0.0;
            continue;
        }
        double q = pos - std::floor(pos / L) * L;
        if (q < 0.0) q += L;
        if (!(q >= 0.0 && q <= L)) {
            // Far from the origin floor(pos / L) * L rounds; fmod is exact.
            if (!std::isfinite(pos)) {
                out[k] = LibNaN();
                continue;
            }
            q = std::fmod(pos, L);
            if (q < 0.0) q += L;
        }
        sizenum i;
        if (q >= L) {
            q = 0.0;
            i = 0;
        } else {
            i = static_cast<sizenum>(q);
        }
        double v = table[i];
        if (interpolate == 1) v = table[i] + (q - std::floor(q)) * (table[(i + 1) % tableLength] - table[i]);
        out[k] = v * amplitude;
    }
    *phase = tableLength > 0 ? ReducePhase((360.0 / L) * pos) : 0.0;
    return kOk;
}

void zmFreqMod(int32_t n, floatnum *endPhase, floatnum *x, floatnum *peak, floatnum *phase, floatnum dt,
               floatnum carrierFrequency) {
    const double c = kTwoPi * carrierFrequency;
    const double end = Modulate(
        n, x, peak, phase, dt, [c](double xk, double ph) { return (xk * kTwoPi + c) + ph; },
        [dt](double, double ph) { return std::sin(ph * dt); });
    if (endPhase != nullptr) *endPhase = end;
}

void zmPhasMod(int32_t n, floatnum *endPhase, floatnum *x, floatnum *peak, floatnum *phase, floatnum dt,
               floatnum carrierFrequency) {
    const double c = kTwoPi * carrierFrequency;
    const bool haveLast = x != nullptr && n > 0;
    const double last = haveLast ? x[n - 1] : 0.0;
    const double end = Modulate(
        n, x, peak, phase, dt, [c](double, double ph) { return c + ph; },
        [dt](double xk, double ph) { return std::sin((kPi * xk) / 180.0 + ph * dt); });
    if (endPhase != nullptr) *endPhase = haveLast ? end + last : end;
}
