#include "runtime/numeric.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// -1.7976931348623e308: every value at or below it counts as bad.
constexpr double kNegativeBadLimit = -1.7976931348623e308;
constexpr double kPositiveBad = 1.7976931348623157e308;

inline bool BadValue(double v) {
    return !std::isfinite(v) || v == kPositiveBad || v <= kNegativeBadLimit;
}

}  // namespace

int32_t HasBadReal(const double *x, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (BadValue(x[i])) return 1;
    return 0;
}

int32_t HasBadComplex(const double *z, int32_t n) {
    for (int64_t i = 0; i < static_cast<int64_t>(n) * 2; ++i)
        if (BadValue(z[i])) return 1;
    return 0;
}

int32_t IsNaN(double x) { return std::isnan(x) ? 1 : 0; }

int32_t IsInfSign(double x) {
    if (std::isinf(x)) return x > 0 ? 1 : -1;
    return 0;
}

void MathErrorHook(int32_t, int32_t) {}

// Real cube root: frexp splits |x| into m * 2^e, a quadratic seeds the root of
// m, three Newton steps refine it, an exact-residual check picks the nearest
// double, and the exponent's residue mod 3 is put
// back with 2^(1/3) or 2^(2/3).
double CubeRoot(double x) {
    if (std::isnan(x) || std::isinf(x) || x == 0.0) return x;
    const double sign = x < 0 ? -1.0 : 1.0;
    int e = 0;
    const double m = std::frexp(std::fabs(x), &e);
    double y = (-0.19150215751434832 * m + 0.6975704519524648) * m + 0.4932956650640957;
    for (int i = 0; i < 3; ++i) y = (y - m / (y * y)) / -3.0 + y;
    constexpr double kCbrt2 = 1.2599210498948732;
    constexpr double kCbrt4 = 1.5874010519681996;
    int q = 0;
    double t = m;  // the exact value whose cube root y now approximates
    if (e >= 1) {
        q = e / 3;
        const int r = e - 3 * q;
        if (r == 1) y *= kCbrt2;
        if (r == 2) y *= kCbrt4;
        t = std::ldexp(m, r);
    } else if (e < 0) {
        const int ep = -e;
        const int r = ep % 3;
        if (r == 1) y /= kCbrt2;
        if (r == 2) y /= kCbrt4;
        q = -(ep / 3);
        t = std::ldexp(m, -r);
    }
    // Final rounding: of y and its two neighbours keep the one whose cube is
    // nearest t, with the cube's residual formed exactly (two-product by fma),
    // so that perfect cubes come out exact and the result is within half an
    // ulp or so.
    auto residual = [t](double c) {
        const double p = c * c;
        const double ep = std::fma(c, c, -p);
        const double cube = p * c;
        const double ec = std::fma(p, c, -cube) + ep * c;
        return std::fabs((cube - t) + ec);
    };
    const double lo = std::nextafter(y, 0.0), hi = std::nextafter(y, 4.0);
    double best = y, bestRes = residual(y);
    for (double c : {lo, hi}) {
        const double rc = residual(c);
        if (rc < bestRes) {
            best = c;
            bestRes = rc;
        }
    }
    return sign * std::ldexp(best, q);
}

double PolyEvalHorner(const double *c, int32_t d, double x) {
    if (d < 0) return LibNaN();
    double v = c[0];
    for (int32_t i = 1; i <= d; ++i) v = v * x + c[i];
    return v;
}

double PolyEvalMonic(const double *c, int32_t d, double x) {
    if (d < 0) return LibNaN();
    if (d == 0) return c[0];
    double v = x + c[1];
    for (int32_t i = 2; i <= d; ++i) v = v * x + c[i];
    return v;
}

double PolyEvalLowFirst(const double *c, int32_t d, double x) {
    if (d < 0) return LibNaN();
    double v = c[d];
    for (int32_t i = d - 1; i >= 0; --i) v = v * x + c[i];
    return v;
}

errnum CopyDoubles(const double *src, int32_t n, double *dst) {
    if (n < 1) return kErrEmptyInput;
    std::memmove(dst, src, static_cast<size_t>(n) * sizeof(double));
    return kOk;
}

errnum ScaleOffset1D(double *x, int32_t n, double *dst, double a, double b) {
    if (n < 1) return kErrEmptyInput;
    double *out = dst != nullptr ? dst : x;
    for (int32_t i = 0; i < n; ++i) {
        const double t = x[i] * a;
        out[i] = t + b;
    }
    return kOk;
}

errnum ScaleOffset2D(double *x, int32_t rows, int32_t columns, double *dst, double a, double b) {
    if (rows < 1 || columns < 1) return kErrEmptyInput;
    double *out = dst != nullptr ? dst : x;
    const int64_t n = static_cast<int64_t>(rows) * columns;
    for (int64_t i = 0; i < n; ++i) {
        const double t = x[i] * a;
        out[i] = t + b;
    }
    return kOk;
}

errnum ZeroDoubles(double *x, int32_t n) {
    if (n < 1) return kErrEmptyInput;
    for (int32_t i = 0; i < n; ++i) x[i] = 0.0;
    return kOk;
}

// Counts below 2 return at once: a negative count must never reach qsort,
// where it would be widened to a huge size.
errnum SortArray(void *base, int32_t count, int32_t elementSize, int (*compare)(const void *, const void *)) {
    if (count < 2 || elementSize < 1) return kOk;
    std::qsort(base, static_cast<size_t>(count), static_cast<size_t>(elementSize), compare);
    return kOk;
}
