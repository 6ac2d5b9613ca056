/*
 * Computes complex arithmetic on separate real and imaginary doubles, loops over arrays of complex
 * and real values, and forwards a few vector operations to CBLAS. Logarithm, square root and power
 * work in polar form: they share one scaled modulus, take the angle from atan2, and undo the scale
 * each in its own way. The array loops refuse n below 1 with kErrEmptyInput, while the strided
 * copy and most of the CBLAS shims treat it as nothing to do.
 */
#include "runtime/complex.h"

#include <cblas.h>

#include <cmath>
#include <cstring>

namespace {

// |a + ib| = h * 2^k with h a normal double: the operands are scaled by a
// power of two (exact) when the plain hypot would overflow or fall into the
// subnormal range and lose precision.
double ScaledModulus(double a, double b, int *k) {
    const double s = std::fmax(std::fabs(a), std::fabs(b));
    int e = 0;
    // For a = 1.5e308, b = 1.5e308 the plain hypot would overflow; here e is 1024 and both parts
    // become about 0.83, giving h near 1.18. Zero skips the scaling, and ordinary operands keep k
    // = 0.
    if (s > 0x1p1000 || (s < 0x1p-900 && s > 0)) {
        std::frexp(s, &e);
        // Clearing the low bit lowers an odd exponent by one, so the larger scaled part lies in
        // [0.5, 2).
        e &= ~1;  // even, so that square roots of the scale stay exact
    }
    *k = e;
    return std::hypot(std::ldexp(a, -e), std::ldexp(b, -e));
}

}  // namespace

errnum CxMul(double *re, double *im, double a, double b, double c, double d) {
    const double r = a * c - b * d;
    const double i = a * d + b * c;
    *re = r;
    *im = i;
    return kOk;
}

errnum CxSub(double *re, double *im, double a, double b, double c, double d) {
    const double r = a - c;
    const double i = b - d;
    *re = r;
    *im = i;
    return kOk;
}

// Smith's division, scaled by the larger part of the divisor. A zero divisor
// takes the first branch with t = 0/0 and gives NaN in both parts.
errnum CxDiv(double *re, double *im, double a, double b, double c, double d) {
    double r, i;
    // Dividing by the larger part keeps |t| at most 1 and avoids forming c^2 + d^2. For (1 + 2i) /
    // (3 + 4i) the second branch runs: t = 0.75, den = 6.25, and the quotient is 0.44 + 0.08i.
    if (std::fabs(c) >= std::fabs(d)) {
        const double t = d / c;
        const double den = d * t + c;
        r = (t * b + a) / den;
        i = (b - a * t) / den;
    } else {
        const double t = c / d;
        const double den = c * t + d;
        r = (a * t + b) / den;
        i = (b * t - a) / den;
    }
    *re = r;
    *im = i;
    return kOk;
}

// 1/(a + ib) by the scaled quotient, so that moduli near the ends of the
// double range neither overflow nor underflow in a^2 + b^2.
errnum CxRecip(double *re, double *im, double a, double b) {
    if (a == 0.0 && b == 0.0) return kErrComplexZero;
    // Scale by the larger part first: 1/(1e308 + 1e308i) is 5e-309(1 - i),
    // which Smith's formula would lose to an overflowing denominator.
    const double s = std::fmax(std::fabs(a), std::fabs(b));
    int e = 0;
    std::frexp(s, &e);
    const double as = std::ldexp(a, -e), bs = std::ldexp(b, -e);
    // The larger scaled part is in [0.5, 1), so q stays between 0.25 and 2. For 3 + 4i, e = 3
    // gives 0.375 and 0.5, q = 0.390625, and scaling by 2^-3 once more yields 0.12 - 0.16i.
    const double q = as * as + bs * bs;
    *re = std::ldexp(as / q, -e);
    *im = std::ldexp(-bs / q, -e);
    return kOk;
}

// The polar helpers take the modulus with hypot, which neither overflows nor
// underflows for finite operands; only an exact zero counts as zero.
errnum CxLn(double *re, double *im, double a, double b) {
    if (a == 0.0 && b == 0.0) return kErrComplexZero;
    int k = 0;
    const double h = ScaledModulus(a, b, &k);
    // The factor 2^k taken out of the modulus returns as k times ln 2, so the full modulus is
    // never formed.
    const double r = std::log(h) + k * 0.69314718055994530942;
    const double i = std::atan2(b, a);
    *re = r;
    *im = i;
    return kOk;
}

errnum CxExp(double *re, double *im, double a, double b) {
    const double e = std::exp(a);
    // A real argument skips the sine, because an infinite e times sin(0) would give NaN instead of
    // a zero imaginary part.
    if (b == 0.0) {
        *re = e;
        *im = 0.0;
        return kOk;
    }
    const double r = e * std::cos(b);
    const double i = e * std::sin(b);
    *re = r;
    *im = i;
    return kOk;
}

errnum CxSqrt(double *re, double *im, double a, double b) {
    // Zero is answered directly, and its result is +0.0 in both parts whatever the signs of the
    // input zeros.
    if (a == 0.0 && b == 0.0) {
        *re = 0.0;
        *im = 0.0;
        return kOk;
    }
    int k = 0;
    const double h = ScaledModulus(a, b, &k);
    // k is even, so k / 2 is exact and sqrt(h * 2^k) equals sqrt(h) * 2^(k/2).
    const double s = std::ldexp(std::sqrt(h), k / 2);
    // The angle lies in [-pi, pi], so halving it gives the root with non-negative real part, up to
    // rounding. The sign of a zero imaginary part matters for negative reals: -4 + 0i leads to 2i,
    // -4 - 0i to -2i.
    const double th = std::atan2(b, a);
    const double r = s * std::cos(th / 2);
    const double i = s * std::sin(th / 2);
    *re = r;
    *im = i;
    return kOk;
}

errnum CxPow(complexnum *out, double a, double b, double p) {
    const bool zero = a == 0.0 && b == 0.0;
    if (zero) {
        // Zero to the power zero is refused, and out is left untouched.
        if (p == 0.0) return kErrComplexZero;
        out->re = 0.0;
        out->im = 0.0;
        return kOk;
    }
    int k = 0;
    const double h = ScaledModulus(a, b, &k);
    // Uses (h * 2^k)^p = h^p * 2^(k * p); the second factor is skipped when no scaling took place.
    const double R = k == 0 ? std::pow(h, p) : std::pow(h, p) * std::exp2(k * p);
    const double th = std::atan2(b, a);
    out->re = R * std::cos(th * p);
    out->im = R * std::sin(th * p);
    return kOk;
}

errnum CxArrayAdd(const complexnum *x, const complexnum *y, int32_t n, complexnum *out) {
    if (n < 1) return kErrEmptyInput;
    // The braced value is complete before it is stored, so out may be x or y itself.
    for (int32_t i = 0; i < n; ++i) out[i] = {x[i].re + y[i].re, x[i].im + y[i].im};
    return kOk;
}

errnum CxArraySub(const complexnum *x, const complexnum *y, int32_t n, complexnum *out) {
    if (n < 1) return kErrEmptyInput;
    for (int32_t i = 0; i < n; ++i) out[i] = {x[i].re - y[i].re, x[i].im - y[i].im};
    return kOk;
}

errnum CxArrayMul(const complexnum *x, const complexnum *y, int32_t n, complexnum *out) {
    if (n < 1) return kErrEmptyInput;
    for (int32_t i = 0; i < n; ++i) {
        // All four parts are read before the store; otherwise writing the real part would spoil
        // the imaginary one when out is x or y.
        const double xr = x[i].re, xi = x[i].im, yr = y[i].re, yi = y[i].im;
        out[i] = {xr * yr - xi * yi, xr * yi + yr * xi};
    }
    return kOk;
}

errnum CxArrayLn(const complexnum *z, int32_t n, complexnum *out) {
    if (n < 1) return kErrEmptyInput;
    for (int32_t i = 0; i < n; ++i) {
        double r, im;
        const errnum rc = CxLn(&r, &im, z[i].re, z[i].im);
        // Stops at the first zero element; the logarithms before it are already in out.
        if (rc != kOk) return rc;
        out[i] = {r, im};
    }
    return kOk;
}

errnum CxConjArray(complexnum *z, int32_t n) {
    if (n < 1) return kErrEmptyInput;
    for (int32_t i = 0; i < n; ++i) z[i].im = -z[i].im;
    return kOk;
}

errnum CxConjCopyStrided(int32_t n, const complexnum *x, int32_t incx, complexnum *y, int32_t incy) {
    for (int32_t i = 0; i < n; ++i) {
        // Indexing starts at x and y themselves, so a negative stride walks backwards from the
        // pointer, unlike BLAS, which starts at the far end. Widening i first keeps the product
        // out of 32-bit overflow.
        const complexnum v = x[static_cast<ptrdiff_t>(i) * incx];
        y[static_cast<ptrdiff_t>(i) * incy] = {v.re, -v.im};
    }
    return kOk;
}

errnum NegateArray(double *x, int32_t n, double *dst) {
    if (n < 1) return kErrEmptyInput;
    double *out = dst != nullptr ? dst : x;
    // Flips the sign bit alone, so 0.0 becomes -0.0.
    for (int32_t i = 0; i < n; ++i) out[i] = std::copysign(x[i], std::signbit(x[i]) ? 1.0 : -1.0);
    return kOk;
}

errnum ReverseArray(double *x, int32_t n, double *dst) {
    if (n < 1) return kErrEmptyInput;
    // A separate dst must not partly overlap x, since elements are written before all have been
    // read.
    if (dst != nullptr && dst != x) {
        for (int32_t i = 0; i < n; ++i) dst[n - 1 - i] = x[i];
        return kOk;
    }
    // Swaps from both ends inward; with odd n the middle element stays, so n = 5 needs two swaps.
    for (int32_t i = 0; i < n / 2; ++i) {
        const double t = x[i];
        x[i] = x[n - 1 - i];
        x[n - 1 - i] = t;
    }
    return kOk;
}

errnum MaxMinSkipNaN(const double *x, int32_t n, double *max, int32_t *maxIndex, double *min, int32_t *minIndex) {
    if (n < 1) return kErrEmptyInput;
    // The running extremes must start from a number, because comparisons with a NaN are false and
    // would never replace it.
    int32_t first = 0;
    while (first < n && std::isnan(x[first])) ++first;
    if (first == n) {
        *max = LibNaN();
        *min = LibNaN();
        *maxIndex = -1;
        *minIndex = -1;
        return kOk;
    }
    double hi = x[first], lo = x[first];
    int32_t hiI = first, loI = first;
    for (int32_t i = first + 1; i < n; ++i) {
        const double v = x[i];
        if (std::isnan(v)) continue;
        // Strict comparisons keep the earliest index among equals: {NaN, 3, 1, 3} gives maximum 3
        // at index 1 and minimum 1 at index 2.
        if (v > hi) {
            hi = v;
            hiI = i;
        } else if (v < lo) {
            lo = v;
            loI = i;
        }
    }
    *max = hi;
    *maxIndex = hiI;
    *min = lo;
    *minIndex = loI;
    return kOk;
}

void PowersTable(int32_t degree, int32_t first, int32_t last, double *out) {
    ptrdiff_t w = 0;
    // A 64-bit counter lets the loop end even when last is the largest int32.
    for (int64_t k = first; k <= last; ++k) {
        // Starting from 1 makes the zeroth power 1 for k = 0 as well.
        double v = 1.0;
        out[w++] = v;
        for (int32_t j = 1; j <= degree; ++j) {
            v *= static_cast<double>(k);
            out[w++] = v;
        }
    }
}

errnum CxDotcWrap(int32_t n, const complexnum *x, int32_t incx, const complexnum *y, int32_t incy, complexnum *result) {
    // Cleared before the call, so result must not lie inside x or y.
    result->re = 0.0;
    result->im = 0.0;
    cblas_zdotc_sub(n, x, incx, y, incy, result);
    return kOk;
}

errnum CxCopyWrap(int32_t n, const complexnum *x, int32_t incx, complexnum *y, int32_t incy) {
    cblas_zcopy(n, x, incx, y, incy);
    return kOk;
}

errnum CopyWrap(int32_t n, const double *x, int32_t incx, double *y, int32_t incy) {
    cblas_dcopy(n, x, incx, y, incy);
    return kOk;
}

errnum CxAxpyWrap(int32_t n, double alphaRe, double alphaIm, const complexnum *x, int32_t incx, complexnum *y,
                  int32_t incy) {
    // cblas_zaxpy takes its complex scalar by address, so the two parts are gathered first.
    const complexnum alpha = {alphaRe, alphaIm};
    cblas_zaxpy(n, &alpha, x, incx, y, incy);
    return kOk;
}

errnum AxpyWrap(int32_t n, double alpha, const double *x, int32_t incx, double *y, int32_t incy) {
    cblas_daxpy(n, alpha, x, incx, y, incy);
    return kOk;
}

errnum CxNorm2Wrap(const complexnum *z, int32_t n, double *out) {
    if (n < 1) return kErrEmptyInput;
    *out = cblas_dznrm2(n, z, 1);
    return kOk;
}
