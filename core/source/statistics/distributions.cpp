// Distribution functions and their inverses. The t, F and chi-square CDFs
// are thin layers over the regularised incomplete beta and gamma functions;
// the normal CDF and its inverse are the short rational approximations of
// Abramowitz and Stegun; the other inverses bisect their CDF.
#include <cmath>
#include <limits>

#include "special/gamma.h"
#include "statistics/distributions.h"

errnum zmNormDist(double *out, double x) {
    // A&S 26.2.16.
    const double z = std::fabs(x);
    const double t = 1.0 / (1.0 + 0.33267 * z);
    const double q = 0.3989422 * std::exp(-z * z * 0.5) * t * ((0.937298 * t - 0.1201676) * t + 0.4361836);
    *out = x < 0 ? q : 1.0 - q;
    return kOk;
}

errnum zmInvNdist(double *out, double p) {
    if (p > 1.0 || p < 0.0) return kErrProbability;
    if (p == 0.0) {
        *out = -std::numeric_limits<double>::infinity();
        return kOk;
    }
    if (p == 1.0) {
        *out = std::numeric_limits<double>::infinity();
        return kOk;
    }
    // A&S 26.2.23.
    auto num = [](double t) { return (0.010328 * t + 0.802853) * t + 2.515517; };
    auto den = [](double t) { return ((0.001308 * t + 0.189269) * t + 1.432788) * t + 1.0; };
    if (p < 0.5) {
        const double t = std::sqrt(-2.0 * std::log(p));
        *out = num(t) / den(t) - t;
    } else {  // also NaN
        const double t = std::sqrt(-2.0 * std::log(1.0 - p));
        *out = t - num(t) / den(t);
    }
    return kOk;
}

namespace {

double TCdf(int32_t df, double t) {
    if (t == 0.0) return 0.5;
    const double d = df;
    const double a = d * 0.5;
    double i;
    if (std::fabs(t) > 1e100) {
        // Far out, x = d/t^2 is below 2e-191 and may not even be
        // representable (t^2 overflows): use the leading term of the
        // incomplete beta series, I_x(a, 1/2) = x^a / (a B(a, 1/2)) (1 + O(x)),
        // with ln x formed directly, so that the far tail is not flushed to 0.
        const double lnx = std::log(d) - 2.0 * std::log(std::fabs(t));
        const double lnB = zmLnGamma(a) + zmLnGamma(0.5) - zmLnGamma(a + 0.5);
        i = std::exp(a * lnx - std::log(a) - lnB);
    } else {
        i = IncBeta(a, 0.5, d / (d + t * t));
    }
    return t < 0 ? 0.5 * i : 1.0 - 0.5 * i;
}

double FCdf(int32_t df1, int32_t df2, double F) {
    if (F <= 0.0) return 0.0;
    const double d1 = df1, d2 = df2;
    return 1.0 - IncBeta(d2 * 0.5, d1 * 0.5, d2 / (d2 + d1 * F));
}

double ChiCdf(int32_t df, double x) {
    if (x <= 0.0) return 0.0;
    return IncGammaP(df * 0.5, x * 0.5);
}

constexpr double kTolerance = 1e-4;     // final bracket width
constexpr double kFarLimit = 1e300;     // widening stops here
constexpr int kMaxHalvings = 2200;      // more than enough from 1e300 down to 1e-4

// Halves [lo, hi] until it is at most kTolerance wide (or no longer
// shrinks in floating point), keeping cdf(lo) < p <= cdf(hi); the result is
// the lower end.
template <class Cdf>
double Bisect(double lo, double hi, double p, Cdf cdf) {
    for (int k = 0; k < kMaxHalvings && hi - lo > kTolerance; ++k) {
        const double mid = (lo + hi) * 0.5;
        if (mid <= lo || mid >= hi) break;
        if (cdf(mid) < p)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Moves the upper end outwards (doubling) until the bracket holds the
// quantile; the old upper end becomes the lower end.
template <class Cdf>
void WidenUp(double &lo, double &hi, double p, Cdf cdf) {
    while (hi < kFarLimit && cdf(hi) < p) {
        lo = hi;
        hi *= 2.0;
    }
}

// The probabilities whose quantile needs no search: NaN (a NaN result and
// the NaN code), 0 (the lower end of the support, `atZero`) and 1 (+Inf).
// True when *out and *code are set; p is already known not to lie outside
// [0, 1].
bool QuantileEnd(double p, double atZero, double *out, errnum *code) {
    if (std::isnan(p)) {
        *out = LibNaN();
        *code = kErrNaNArgument;
        return true;
    }
    if (p == 0.0 || p == 1.0) {
        *out = p == 0.0 ? atZero : std::numeric_limits<double>::infinity();
        *code = kOk;
        return true;
    }
    return false;
}

}  // namespace

errnum zmTDist(intnum df, double *out, double t) {
    if (df < 1) return kErrDegreesOfFreedom;
    if (std::isnan(t)) {
        *out = LibNaN();
        return kErrNaNArgument;
    }
    *out = TCdf(df, t);
    return kOk;
}

errnum zmInvTdist(intnum df, double *out, double p) {
    if (df < 1) return kErrDegreesOfFreedom;
    if (p > 1.0 || p < 0.0) return kErrProbability;
    errnum code = kOk;
    if (QuantileEnd(p, -std::numeric_limits<double>::infinity(), out, &code)) return code;
    auto cdf = [df](double t) { return TCdf(df, t); };
    double lo = -10000.0, hi = 10000.0;
    // Heavy tails (few degrees of freedom) put extreme quantiles beyond the
    // starting bracket: widen it until it holds the quantile.
    WidenUp(lo, hi, p, cdf);
    while (lo > -kFarLimit && cdf(lo) >= p) {
        hi = lo;
        lo *= 2.0;
    }
    *out = Bisect(lo, hi, p, cdf);
    return kOk;
}

errnum zmFDist(intnum df1, intnum df2, double *out, double F) {
    if (df1 < 1 || df2 < 1) return kErrDegreesOfFreedom;
    if (std::isnan(F)) {
        *out = LibNaN();
        return kErrNaNArgument;
    }
    *out = FCdf(df1, df2, F);
    return kOk;
}

errnum zmInvFDist(intnum df1, intnum df2, double *out, double p) {
    if (df1 < 1 || df2 < 1) return kErrDegreesOfFreedom;
    if (p > 1.0 || p < 0.0) return kErrProbability;
    errnum code = kOk;
    if (QuantileEnd(p, 0.0, out, &code)) return code;
    auto cdf = [df1, df2](double F) { return FCdf(df1, df2, F); };
    double lo = 1e-6, hi = 10000.0;
    WidenUp(lo, hi, p, cdf);
    if (lo == 1e-6 && cdf(lo) >= p) lo = 0.0;  // the quantile lies below the starting bracket
    *out = Bisect(lo, hi, p, cdf);
    return kOk;
}

errnum zmChiSquare(intnum df, double *out, double x) {
    if (df < 0) return kErrDegreesOfFreedom;
    *out = ChiCdf(df, x);
    return kOk;
}

errnum zmInvChiSquare(intnum df, double *out, double p) {
    if (p > 1.0 || p < 0.0) return kErrProbability;
    if (df < 1) return kErrDegreesOfFreedom;
    errnum code = kOk;
    if (QuantileEnd(p, 0.0, out, &code)) return code;
    auto cdf = [df](double x) { return ChiCdf(df, x); };
    // The upper end grows in steps of 5000; past a thousand steps (far
    // beyond any quantile of a moderate df) it doubles, up to a hard limit.
    double lo = 0.0, hi = 5000.0;
    for (int step = 0; hi < kFarLimit && cdf(hi) < p; ++step) {
        if (step < 1000) {
            hi += 5000.0;
        } else {
            lo = hi;
            hi *= 2.0;
        }
    }
    *out = Bisect(lo, hi, p, cdf);
    return kOk;
}
