// Parabolic cylinder function D_v(x) = U(-v - 1/2, x).
//
// Accuracy figures are relative errors against mpmath at 30 digits, measured
// by tests/special/struve_test.cpp (ParabolicCylinder.MatchMpmath, table
// tests/special/ref_struve.inc: 252 cases, v in [-10.5, 30.7],
// x in [-30, 50]); eps = 2^-52.
//
// x > 0: the asymptotic series where it reaches eps/2 within 99 terms
//   without cancellation; otherwise, for x > 2 or v <= -1, the integral
//   D_mu(x) = e^(-x^2/4)/Gamma(-mu) int_0^inf t^(-mu-1) e^(-t^2/2 - x t) dt
//   (DLMF 12.5.1) by the exp-sinh rule at two orders in [-3, -1), carried up
//   to v by the recurrence, which is stable upwards for x > 0.
// Integer v >= 0: the terminating series e^(-x^2/4) He_v(x), any x.
// x < 0 and small positive x: the two Kummer series with reciprocal gamma
//   factors from GammaFn, summed to convergence; for x < 0 and
//   v > x^2/4 + 4 the Kummer values near v = x^2/4 + 3 carried up by the
//   recurrence (the Kummer series cancel at high orders).
// Measured: max 2.4 eps where the condition number is at most 4, median
// 0.8 eps; at most 5e-15 times the condition number overall.
#include "special/parabolic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/numeric.h"
#include "special/gamma.h"

namespace {

constexpr double kSqrtPi = 1.772453850905516;
constexpr double kHalfLn2 = 0.34657359027997264;
constexpr double kSqrt2 = 1.4142135623730951;

// sqrt(pi)/Gamma(z), 0 at the poles of Gamma (z = 0, -1, -2, ...).
double RecipGamma(double z) {
    if (z <= 0.0 && std::floor(z) == z) return 0.0;
    return kSqrtPi / GammaFn(z);
}

// The asymptotic series e^(-x^2/4) x^v sum_k (-1)^k (-v)_(2k) / (k! (2x^2)^k)
// for large positive x (and, terminating, for integer v >= 0 at any x).
// Accepted only when within 99 terms it falls below eps/2 of the sum without
// its terms ever exceeding the sum fourfold (no digits lost to cancellation);
// otherwise false, and the caller takes an exact method instead.
bool Asymptotic(double v, double x, double *out) {
    double sum = 1.0, term = 1.0, largest = 1.0;
    bool done = false;
    for (int k = 1; k <= 99; ++k) {
        const double a = 2.0 * k - 0.5 - v;
        term *= -((a - 1.5) * (a - 0.5)) / (k * 2.0 * x * x);
        if (!std::isfinite(term)) return false;
        sum += term;
        largest = std::max(largest, std::fabs(term));
        if (std::fabs(term) <= 1.1102230246251565e-16 * std::fabs(sum)) {
            done = true;
            break;
        }
    }
    if (!done || largest > 4.0 * std::fabs(sum)) return false;
    *out = std::exp(-x * x / 4.0) * std::pow(x, v) * sum;
    return true;
}

// sqrt(pi) 2^(v/2) e^(-x^2/4) [M(-v/2, 1/2, x^2/2)/Gamma((1-v)/2)
//   - sqrt 2 x M((1-v)/2, 3/2, x^2/2)/Gamma(-v/2)], the two Kummer series
// summed term by term until their terms no longer change the sum. Their
// terms reach e^(x^2/4) in size, so this serves x < 0 (where the two parts
// add) and small positive x (where they cancel by at most e^(x^2/2)).
double Kummer(double v, double x) {
    const double r1 = RecipGamma((1.0 - v) / 2.0), r0 = RecipGamma(-v / 2.0);
    const double q = x * x / 2.0;
    const double e1 = std::exp(v * kHalfLn2 - q / 2.0);
    double a = r1 * e1, b = -r0 * x * kSqrt2 * e1;
    if (!std::isfinite(a) || !std::isfinite(b)) return LibNaN();
    const double c = (v + 1.0) / 2.0;
    double s = a + b;
    // The terms grow until n ~ q + |v| and then fall faster than geometrically.
    const double settle = q + std::fabs(v);
    for (double n = 1.0; n < 20000.0; n += 1.0) {
        a = a * (n - 0.5 - c) * q / ((n - 0.5) * n);
        b = b * (n - c) * q / ((n + 0.5) * n);
        s += a + b;
        if (!std::isfinite(s)) return LibNaN();
        if (n > settle && std::fabs(a) + std::fabs(b) <= 1e-17 * std::fabs(s)) return s;
    }
    MathErrorHook(1, kMathPrecision);
    return s;
}

// D_mu(x) for mu <= -1 and x > 0 from
// D_mu(x) = e^(-x^2/4)/Gamma(-mu) int_0^inf t^(-mu-1) e^(-t^2/2 - x t) dt,
// whose integrand is positive, by the exp-sinh rule t = exp((pi/2) sinh s),
// step 1/32 on s in [-4.5, 3.5] (discretisation error far below eps: the
// integrand is entire apart from the endpoint t = 0, which the substitution
// absorbs).
double IntegralNegativeOrder(double mu, double x) {
    constexpr double kH = 1.0 / 32.0;
    constexpr double kHalfPi = 1.5707963267948966;
    const double p = -mu;
    const double shift = -x * x / 4.0;
    double sum = 0.0;
    for (int j = -144; j <= 112; ++j) {
        const double sj = j * kH;
        const double lt = kHalfPi * std::sinh(sj);  // ln t
        const double t = std::exp(lt);
        sum += std::cosh(sj) * std::exp(p * lt + shift - t * t / 2.0 - x * t);
    }
    return kH * kHalfPi * sum / GammaFn(p);
}

// D_v(x) from lo = D_(mu-1)(x) and hi = D_mu(x), v - mu a whole number, by
// the recurrence D_(mu+1) = x D_mu - mu D_(mu-1).
double RecurUp(double mu, double v, double x, double lo, double hi) {
    for (; mu < v - 0.5; mu += 1.0) {
        const double next = x * hi - mu * lo;
        lo = hi;
        hi = next;
        if (!std::isfinite(hi)) {
            // D_v grows like (v/e)^(v/2): beyond the double range, with a
            // sign the recurrence can no longer tell.
            MathErrorHook(1, kMathOverflow);
            return LibNaN();
        }
    }
    return hi;
}

// D_v(x) for x > 0 where the asymptotic series does not converge: for
// v <= -1 the integral itself; otherwise the integral at the two orders
// mu0 - 1 and mu0 in [-3, -1) with v - mu0 a whole number, and the
// recurrence D_(mu+1) = x D_mu - mu D_(mu-1), which is stable upwards in the
// order for x > 0.
double PositiveByRecurrence(double v, double x) {
    if (v <= -1.0) return IntegralNegativeOrder(v, x);
    const double mu0 = v - std::floor(v) - 2.0;
    const double lo = IntegralNegativeOrder(mu0 - 1.0, x), hi = IntegralNegativeOrder(mu0, x);
    return RecurUp(mu0, v, x, lo, hi);
}

// D_v(x) for x < 0 and orders above the range where the Kummer series keep
// their accuracy: beyond the turning point (v > x^2/4) D_v oscillates in
// the order and the recurrence D_(mu+1) = x D_mu - mu D_(mu-1) carries
// errors along without growth, so the Kummer values at two orders near
// max(x^2/4 + 3, 8) are carried up to v.
double NegativeHighOrder(double v, double x) {
    const double start = std::max(x * x / 4.0 + 3.0, 8.0);
    const double mu = v - std::ceil(v - start);
    const double lo = Kummer(mu - 1.0, x), hi = Kummer(mu, x);
    return RecurUp(mu, v, x, lo, hi);
}

}  // namespace

floatnum zmParabolicCylinder(floatnum v, floatnum x) {
    if (std::isnan(x) || std::isnan(v)) return LibNaN();
    if (x == HUGE_VAL) return 0.0;
    if (x == -HUGE_VAL) {
        if (v == HUGE_VAL) {
            MathErrorHook(1, kMathDomain);
            return LibNaN();
        }
        if (v == -HUGE_VAL) return HUGE_VAL;
        if (v < 0.0) {
            MathErrorHook(1, kMathOverflow);
            return HUGE_VAL;
        }
        const double t = std::trunc(v);
        if (t == v && v <= 2147483647.0) {
            MathErrorHook(1, kMathUnderflow);
            return 0.0;
        }
        MathErrorHook(1, kMathOverflow);
        return std::fmod(t, 2.0) != 0.0 ? HUGE_VAL : -HUGE_VAL;
    }
    if (std::isinf(v)) return LibNaN();
    // The asymptotic series holds for x > 0; for x < 0 only where it
    // terminates (integer v >= 0), since D_v(-x) has a second, growing part.
    const bool terminating = v >= 0.0 && std::floor(v) == v;
    double r;
    if ((x > 0.0 || terminating) && x != 0.0 && Asymptotic(v, x, &r)) return r;
    if (x > 0.0 && (x > 2.0 || v <= -1.0)) {
        // Orders this high are far beyond the double range (and beyond 2^53
        // the recurrence could not step at all).
        if (v > 1e6) {
            MathErrorHook(1, kMathOverflow);
            return LibNaN();
        }
        return PositiveByRecurrence(v, x);
    }
    if (x < 0.0 && v > std::max(x * x / 4.0 + 3.0, 8.0) + 1.0 && v < 1e4) return NegativeHighOrder(v, x);
    return Kummer(v, x);
}
