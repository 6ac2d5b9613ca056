// Struve function of real order.
//
// Accuracy figures are relative errors against mpmath at 30 digits, measured
// by tests/special/struve_test.cpp (Struve.MatchMpmath, table
// tests/special/ref_struve.inc: 251 cases, v in [-10.2, 30],
// x in [-100, 1000]); eps = 2^-52.
//
// x = 0: 0 for v > -1 (the series starts with (x/2)^(v+1)), NaN below.
// x < 0: integer orders only, by the parity H_v(-x) = (-1)^(v+1) H_v(x).
// Negative half-integer orders: +-J_(-v).
// 6 < x, -1/2 < v < x: H_v = Y_v + 2 (x/2)^v/(sqrt(pi) Gamma(v + 1/2))
//   int_0^inf e^(-x t) (1 + t^2)^(v - 1/2) dt (DLMF 11.5.2), the integral by
//   the exp-sinh rule; -60 <= v < -1/2: from two orders in (-1/2, 3/2] by
//   the downward recurrence in the order (DLMF 11.4.23). These replace the
//   two series where both lose accuracy (the ascending one up to e^x, the
//   asymptotic one down to e^-x).
// Otherwise: the ascending 1F2 series (x <= 30 or x <= 1.5 |v|) and the
//   asymptotic 3F0 series plus Y_v (x >= 18), the one with the smaller
//   error estimate, and the ascending one when neither was available.
// Measured: median 1 eps; max 9.7 eps where the condition number is at most
// 4, and at most 1.7e-15 times the condition number overall (largest
// relative error 1.7e-13 at v = -0.3, x = 60, condition number 3000).
#include "special/struve.h"

#include <algorithm>
#include <cmath>

#include "runtime/numeric.h"
#include "special/bessel.h"
#include "special/gamma.h"

namespace {

constexpr double kStop = 1.8046660579423136e-14;
constexpr double kUnit = 2.220446049250313e-16;  // 2^-52
constexpr double kFailed = 1e38;
constexpr double kSqrtPi = 1.772453850905516;
constexpr double kGammaThreeHalves = 0.886226925452758;

// I(v, x) = int_0^inf e^(-u) (1 + (u/x)^2)^(v - 1/2) du by the exp-sinh
// (double exponential) rule u = exp((pi/2) sinh s) on s in [-4.5, 3.25]
// (the ends contribute below 1e-18): step 1/32 for v <= x/2, where it is
// exact to rounding, and 1/64 for x/2 < v < x, where the integrand flattens
// out to u ~ x and step 1/32 leaves 2e-13 at v = 30, x = 30.1.
double StruveIntegral(double v, double x) {
    const int fine = v > 0.5 * x ? 2 : 1;
    const double h = 1.0 / (32.0 * fine);
    constexpr double kHalfPi = 1.5707963267948966;
    const double p = v - 0.5;
    double sum = 0.0;
    for (int j = -144 * fine; j <= 104 * fine; ++j) {
        const double s = j * h;
        const double u = std::exp(kHalfPi * std::sinh(s));
        const double w = kHalfPi * std::cosh(s) * u;
        const double r = u / x;
        const double f = std::exp(p * std::log1p(r * r) - u);
        sum += w * f;
    }
    return h * sum;
}

}  // namespace

floatnum Hyp1F2(floatnum *err, floatnum a, floatnum b, floatnum c, floatnum x) {
    if (a == 0.0) {
        *err = 0.0;
        return 1.0;
    }
    if (b == 0.0 || c == 0.0) {
        *err = kFailed;
        return 1.0;
    }
    double an = a, bn = b, cn = c, n = 1.0, term = 1.0, sum = 1.0, largest = 0.0;
    for (int count = 1;; ++count) {
        term *= (an * x) / (bn * cn * n);
        sum += term;
        largest = std::max(largest, std::fabs(term));
        const double t = sum != 0.0 ? std::fabs(term / sum) : std::fabs(term);
        if (t <= kStop) break;
        an += 1.0;
        if (an == 0.0) break;  // the series has terminated
        bn += 1.0;
        cn += 1.0;
        if (bn == 0.0 || cn == 0.0 || count == 200 || term > 1e35) {
            *err = kFailed;
            return sum;
        }
        n += 1.0;
    }
    *err = std::fabs(largest * kUnit / sum);
    return sum;
}

floatnum Hyp3F0(floatnum *err, floatnum a, floatnum b, floatnum c, floatnum x) {
    if (a == 0.0 || b == 0.0 || c == 0.0) {
        *err = 0.0;
        return 1.0;
    }
    double an = a, bn = b, cn = c, n = 1.0, term = 1.0, sum = 1.0, largest = 0.0;
    double previous = kFailed, beforePrevious = kFailed, z = 0.0;
    for (int count = 1;; ++count) {
        term *= (an * bn * cn * x) / n;
        z = std::fabs(term);
        largest = std::max(largest, z);
        if (z > previous && largest > z && z > beforePrevious) {
            // The terms have started to grow: stop before this one.
            *err = std::max(std::fabs(previous / sum), std::fabs(largest * kUnit / sum));
            return sum;
        }
        sum += term;
        const double t = sum != 0.0 ? std::fabs(term / sum) : z;
        if (t <= kStop) break;
        an += 1.0;
        bn += 1.0;
        cn += 1.0;
        if (an == 0.0 || bn == 0.0 || cn == 0.0) break;
        n += 1.0;
        if (count == 200) {
            *err = kFailed;
            return sum;
        }
        beforePrevious = previous;
        if (term > 1e35) {
            *err = kFailed;
            return sum;
        }
        previous = z;
    }
    *err = std::max(std::fabs(z / sum), std::fabs(largest * kUnit / sum));
    return sum;
}

floatnum zmStruve(floatnum v, floatnum x) {
    if (std::isnan(x) || std::isinf(x) || std::isnan(v)) return LibNaN();
    if (x == 0.0) {
        if (v < 0.0) {
            // H_v(x) ~ (x/2)^(v+1) / (Gamma(3/2) Gamma(v + 3/2)) -> 0 for
            // v > -1; below, the limit is not 0 and the point is refused.
            if (v > -1.0) return 0.0;
            MathErrorHook(1, kMathDomain);
            return LibNaN();
        }
        return 0.0;
    }
    if (x < 0.0) {
        const double iv = v < 0 ? std::ceil(v) : std::floor(v);
        if (iv != v) {
            MathErrorHook(1, kMathDomain);
            return LibNaN();
        }
        // Parity of an integer order: H_v(-x) = (-1)^(v+1) H_v(x).
        const double h = zmStruve(v, -x);
        return std::fmod(std::fabs(v), 2.0) == 0.0 ? -h : h;
    }
    if (v < 0.0 && v - std::floor(v) == 0.5) {
        const double j = zmBesselJr(-v, x);
        return std::fmod(1.0 - std::floor(v), 2.0) != 0.0 ? -j : j;
    }
    if (x > 6.0 && v < -0.5 && v >= -60.0) {
        // Down from the two orders mu, mu + 1 (mu in (-1/2, 1/2]) by
        // H_(mu-1) = (2 mu/x) H_mu - H_(mu+1) + (x/2)^mu / (sqrt(pi) Gamma(mu + 3/2)).
        const double n = std::ceil(-0.5 - v);
        double mu = v + n;
        double hi = zmStruve(mu + 1.0, x), h = zmStruve(mu, x);
        double term = std::pow(x / 2.0, mu) / (kSqrtPi * GammaFn(mu + 1.5));
        for (double k = 0; k < n; k += 1.0) {
            const double lo = (2.0 * mu / x) * h - hi + term;
            term *= (2.0 / x) * (mu + 0.5);
            hi = h;
            h = lo;
            mu -= 1.0;
        }
        return h;
    }
    if (x > 6.0 && v > -0.5 && v < x) {
        // H_v = Y_v + 2 (x/2)^v / (sqrt(pi) Gamma(v + 1/2)) (1/x) I(v, x),
        // where the ascending series would lose up to e^x to cancellation
        // and the asymptotic one is not yet accurate.
        const double g = GammaFn(v + 0.5);
        const double h = std::pow(x / 2.0, v);
        // (x/2)^v / Gamma(v + 1/2) by logarithms once either part overflows.
        const double ratio = std::isfinite(g) && std::isfinite(h)
                                 ? h / g
                                 : std::exp(v * std::log(x / 2.0) - zmLnGamma(v + 0.5));
        return zmBesselYr(v, x) + 2.0 * ratio / kSqrtPi * (StruveIntegral(v, x) / x);
    }
    const double t = (x * 0.25) * x;
    double e1 = kFailed, e2 = kFailed, y = 1.0, ya = 1.0;
    if (!(std::fabs(x) > 30.0 && std::fabs(x) > 1.5 * std::fabs(v))) y = Hyp1F2(&e1, 1.0, 1.5, v + 1.5, -t);
    if (!(std::fabs(x) < 18.0 || x < 0.0)) ya = Hyp3F0(&e2, 1.0, 0.5, 0.5 - v, -1.0 / t);
    // Neither part available (the ascending one skipped, the asymptotic one
    // failed): the ascending series after all, rather than a placeholder.
    if (e1 == kFailed && e2 == kFailed) y = Hyp1F2(&e1, 1.0, 1.5, v + 1.5, -t);
    if (std::isnan(y) || std::isinf(y) || std::isnan(ya) || std::isinf(ya)) return LibNaN();
    const double h = std::pow(x / 2.0, v - 1.0);
    if (std::isnan(h) || std::isinf(h)) return LibNaN();
    const double g = GammaFn(v + 1.5);
    if (std::isnan(g) || std::isinf(g)) return LibNaN();
    if (e2 < e1) return ya * h / (kSqrtPi * GammaFn(v + 0.5)) + zmBesselYr(v, x);
    return y * h * t / (g * kGammaThreeHalves);
}
