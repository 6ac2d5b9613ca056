// Gauss hypergeometric function 2F1(a, b; c; x) for real parameters and
// -1 <= x <= 1.
//
// Both drivers: closed forms for c = b and c = a; the terminating series
// when a or b is a non-positive integer; Euler's transformation when c - a
// or c - b is one; Pfaff's transformation to -x/(1-x) for x below the switch;
// for 0.2 <= x < 0.5, and up to 0.9 when c - a - b is within 0.05 of an
// integer, the plain series when its terms do not cancel; otherwise
// the connection formula to 1 - x (A&S 15.3.6), or, when
// c - a - b is an integer, the psi-function expansions (A&S 15.3.10-12);
// x = 1 with c - a - b > 0 by Gauss's sum.
// Accuracy, measured by tests/special/accuracy_test.cpp
// (SpecialAccuracy.AgainstMpmath) against mpmath at 30 digits, is quoted at
// each driver below.
#include <cmath>
#include <limits>

#include "runtime/numeric.h"
#include "special/gamma.h"
#include "special/hypergeometric.h"
#include "special/series.h"
#include "zm/types.h"

namespace {

constexpr double kT = 1.8334264312505186e-11;
constexpr double kT2 = 3.7252902984619132e-09;
constexpr double kStop = 8.881784197001252e-16;
// Stop of the psi-function series: 4 2^-52 rather than 1.83e-11, which left
// truncation errors of a few 1e-11; the series converges at least like 0.8^k,
// so this costs some 50 terms more.
constexpr double kPsiStop = 8.881784197001252e-16;
// Hard caps: the plain series and the psi series run at |argument| <= 0.8
// except where a parameter sits within T of a non-positive integer.
constexpr int kSeriesCap = 200000;
constexpr int kPsiCap = 200000;

double NaN() { return LibNaN(); }
double Inf() { return std::numeric_limits<double>::infinity(); }
double Trunc(double v) { return v < 0.0 ? std::ceil(v) : std::floor(v); }

// The plain series with the sum of the magnitudes of its terms, for
// 0.2 <= x < 0.5, where it converges at least like 0.5^k, and up to 0.9 next
// to an integer c - a - b: when its terms hardly
// cancel it beats the connection formula, whose two halves cancel there
// (2.6e-11 relative at 2F1(3.95, 4.73; 7.33; 0.36)).
bool DirectSeries(double a, double b, double c, double x, double *out) {
    double sum = 1.0, mag = 1.0, term = 1.0;
    for (int n = 1; n < 4000; ++n) {
        CountStep();
        term *= ((a + n - 1) * (b + n - 1) * x) / ((c + n - 1) * n);
        sum += term;
        mag += std::fabs(term);
        if (!std::isfinite(sum)) return false;
        if (std::fabs(term) <= kStop * std::fabs(sum) && n > 2) {
            if (mag > 16.0 * std::fabs(sum)) return false;
            *out = sum;
            return true;
        }
    }
    return false;
}

double Driver(double a, double b, double c, double x, bool revised) {
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(x)) return NaN();
    if (std::fabs(x) > 1.0 || (x == 1.0 && a + b >= c)) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    bool A0 = a <= 0.0 && std::fabs(a - Trunc(a)) < kT;
    bool B0 = b <= 0.0 && std::fabs(b - Trunc(b)) < kT;
    if (std::fabs(x) < 1.0) {
        if (std::fabs(b - c) < kT) return std::pow(1.0 - x, -a);
        if (std::fabs(a - c) < kT) return std::pow(1.0 - x, -b);
    }
    if (c <= 0.0 && std::fabs(c - Trunc(c)) < kT) {
        if (A0 && Trunc(a) > Trunc(c)) return Hyp2F1Series(a, b, c, x);
        if (B0 && Trunc(b) > Trunc(c)) return Hyp2F1Series(a, b, c, x);
        MathErrorHook(1, kMathOverflow);
        return Inf();
    }
    if (A0 || B0) return Hyp2F1Series(a, b, c, x);
    double ca = c - a, cb = c - b;
    if ((Trunc(ca) <= 0.0 && std::fabs(ca - Trunc(ca)) < kT) || (Trunc(cb) <= 0.0 && std::fabs(cb - Trunc(cb)) < kT))
        return std::pow(1.0 - x, ca - b) * Hyp2F1Series(ca, cb, c, x);
    if (x == 1.0) {
        // Gauss's sum, c - a - b > 0 here
        return GammaFn(c) * GammaFn(ca - b) / (GammaFn(ca) * GammaFn(cb));
    }
    // The older driver's own switch is -0.5; on -0.5 <= x < 0.2 its further
    // route does not converge, so both drivers take Pfaff's transformation
    // below 0.2.
    constexpr double kPfaff = 0.2;
    if (x < kPfaff) {
        double z = -x / (1.0 - x);
        if (c > cb) return std::pow(1.0 - x, -a) * Hyp2F1Series(a, cb, c, z);
        return std::pow(1.0 - x, -b) * Hyp2F1Series(ca, b, c, z);
    }
    double direct;
    if (x < 0.5 && DirectSeries(a, b, c, x, &direct)) return direct;
    double d = ca - b;
    // Next to an integer c - a - b the two halves of the connection formula
    // carry Gamma(d) and Gamma(-d) at poles |d - n| apart and cancel to about
    // eps/|d - n| (7.8e-6 relative at d = 5e-4, x = 0.67); within kT2 of the
    // integer the psi expansion, exact only at the integer, is off by about
    // |d - n|. Below x = 0.9 the plain series converges in at most a few
    // hundred terms and is taken whenever its terms do not cancel.
    if (x < 0.9 && std::fabs(d - std::nearbyint(d)) < 0.05 && DirectSeries(a, b, c, x, &direct)) return direct;
    bool integer;
    double id;  // the integer that decides signs, d1, d2 and the branch
    if (revised) {
        double fl = std::floor(d), ce = std::ceil(d);
        integer = std::fabs(d - fl) <= kT2 || std::fabs(d - ce) <= kT2;
        id = std::nearbyint(d);
    } else {
        integer = std::fabs(d - Trunc(d)) <= kT2;
        id = Trunc(d);
        if (!integer && std::fabs(d - std::nearbyint(d)) <= kT2) {
            // d just short of an integer (for example 1.7 - 0.3 - 0.4): the
            // connection formula would divide two near-poles of Gamma and
            // lose every digit, so this case takes the revised driver's route.
            return Driver(a, b, c, x, true);
        }
    }
    double s = 1.0 - x;
    if (!integer) {
        double q1 = Hyp2F1Series(a, b, (1.0 - c) + a + b, s) * GammaFn(d) / (GammaFn(ca) * GammaFn(cb));
        if (!std::isfinite(q1)) return NaN();
        double q2 = Hyp2F1Series(ca, cb, d + 1.0, s) * GammaFn(-d) / (GammaFn(a) * GammaFn(b));
        if (!std::isfinite(q2)) return NaN();
        return (std::pow(s, d) * q2 + q1) * GammaFn(c);
    }
    double L = std::log(s);
    double d1, d2;
    if (id >= 0.0) {
        d1 = d;
        d2 = 0.0;
    } else {
        d1 = 0.0;
        d2 = d;
    }
    double e = std::fabs(d);
    double m;
    if (revised)
        m = (e - std::floor(e) <= kT2) ? std::floor(e) : std::ceil(e);
    else
        m = std::floor(e);
    double t0 = (zmPsi(1.0) + zmPsi(1.0 + e) - zmPsi(a + d1) - zmPsi(b + d1) - L) / GammaFn(1.0 + e);
    if (!std::isfinite(t0)) return NaN();
    double p = (a + d1) * (b + d1) * s / GammaFn(e + 2.0);
    double sum = t0;
    for (int k = 1;; ++k) {
        CountStep();
        double kk = k;
        double term = (zmPsi(kk + 1.0) + zmPsi(e + kk + 1.0) - zmPsi((a + kk) + d1) - zmPsi((kk + b) + d1) - L) * p;
        p = p * s * (a + kk + d1) / (kk + 1.0) * (kk + b + d1) / (e + kk + 1.0);
        sum += term;
        double rel = revised ? std::fabs(term) / (std::fabs(sum) + 1.0) : std::fabs(term / sum);
        if (!(rel >= kPsiStop)) break;
        if (k >= kPsiCap) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
    }
    if (m == 0.0) return GammaFn(c) / (GammaFn(a) * GammaFn(b)) * sum;
    // The finite sum of m - 1 terms: m = |c - a - b| may be as large as the
    // parameters (2^31 took 26 s), so it is capped like the series.
    double y1 = 1.0, q = 1.0;
    for (double t = 0.0; t <= m - 2.0; t += 1.0) {
        CountStep();
        if (t >= kPsiCap) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
        q = q * (((a + t) + d2) * s * ((b + t) + d2) / ((t + 1.0) - e)) / (t + 1.0);
        y1 += q;
    }
    if (!std::isfinite(sum)) return NaN();
    double y = GammaFn(c) * sum / (GammaFn(a + d2) * GammaFn(b + d2));
    if (std::fmod(m, 2.0) != 0.0) y = -y;
    y1 = y1 * GammaFn(e) * GammaFn(c) / (GammaFn(a + d1) * GammaFn(b + d1));
    double w;
    if (revised)
        w = (id > 0.0) ? std::pow(s, d1) : std::pow(s, d2);
    else
        w = std::pow(s, Trunc(d));
    return (id > 0.0) ? w * y + y1 : w * y1 + y;
}

}  // namespace

double Hyp2F1Series(double a, double b, double c, double x) {
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(x)) return NaN();
    if (std::fabs(x) > 1.0 || (x == 1.0 && a + b >= c)) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (a == 0.0 || b == 0.0) return 1.0;
    double sum = 1.0, term = 1.0, n = 1.0;
    for (int it = 0;; ++it) {
        CountStep();
        term = term * (((a * b) * x) / (c * n));
        n += 1.0;
        sum += term;
        c += 1.0;
        if (std::isnan(sum) || std::isinf(sum)) return sum;
        if (std::fabs(term) / (std::fabs(sum) + 1.0) <= kStop) return sum;
        a += 1.0;
        if (a == 0.0) return sum;
        b += 1.0;
        if (b == 0.0) return sum;
        if (it >= kSeriesCap) {
            MathErrorHook(1, kMathPrecision);
            return sum;
        }
    }
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: 16
// parameter sets, x in [-1, 1] across 0.2 and 1, 215 points, peak 62, rms 5.7 ulps (2^-52).
double zmGauss(double a, double b, double c, double x) { return Driver(a, b, c, x, false); }
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: 16
// parameter sets, x in [-1, 1] across 0.2 and 1, 215 points, peak 62, rms 5.6 ulps (2^-52).
double zmGauss2011(double a, double b, double c, double x) { return Driver(a, b, c, x, true); }
