// Polynomial and rational interpolation through all tabulated points, and the
// cubic interpolating spline (second derivatives and evaluation).
#include <cmath>
#include <cstddef>

#include "interp/interp.h"
#include "runtime/alloc.h"

namespace {

// Natural end: an end slope above this selects a zero second derivative.
constexpr double kNaturalSlope = 9.9e29;

// Both tableau schemes start from the tabulated point nearest to x (the first
// on a tie) and climb the tableau column by column, each time taking the
// correction that keeps the path nearest to the middle: c[ns+1] when the path
// can still go down, otherwise d[ns] (and the path moves up).
struct Path {
    ptrdiff_t ns;  // index of the entry above the path
    double dy = 0.0;
    double step(const double *c, const double *d, ptrdiff_t n, ptrdiff_t m) {
        dy = 2 * (ns + 1) < n - m ? c[ns + 1] : d[ns--];
        return dy;
    }
};

ptrdiff_t Nearest(const floatnum *xa, ptrdiff_t n, double x) {
    ptrdiff_t ns = 0;
    double best = std::fabs(x - xa[0]);
    for (ptrdiff_t i = 1; i < n; ++i) {
        const double dist = std::fabs(x - xa[i]);
        if (dist < best) {
            best = dist;
            ns = i;
        }
    }
    return ns;
}

}  // namespace

errnum zmPolyInterp(const floatnum *xa, const floatnum *ya, sizenum n, floatnum *value, floatnum *error, floatnum x) {
    if (n < 1) return kErrEmptyInput;
    Scratch<double> cw, dw;
    if (cw.alloc(n) != kOk || dw.alloc(n) != kOk) return kErrNoMemory;
    double *c = cw.get(), *d = dw.get();
    for (ptrdiff_t i = 0; i < n; ++i) c[i] = d[i] = ya[i];
    const ptrdiff_t near = Nearest(xa, n, x);
    double y = ya[near];
    Path path{near - 1};
    for (ptrdiff_t m = 1; m < n; ++m) {
        for (ptrdiff_t i = 0; i < n - m; ++i) {
            if (xa[i] == xa[i + m]) return kErrEqualAbscissae;
            const double den = (c[i + 1] - d[i]) / (xa[i] - xa[i + m]);
            d[i] = (xa[i + m] - x) * den;
            c[i] = (xa[i] - x) * den;
        }
        y += path.step(c, d, n, m);
    }
    *value = y;
    *error = path.dy;
    return kOk;
}

errnum zmRatInterp(const floatnum *xa, const floatnum *ya, sizenum n, floatnum *value, floatnum *error, floatnum x) {
    if (n < 1) return kErrEmptyInput;
    Scratch<double> cw, dw;
    if (cw.alloc(n) != kOk || dw.alloc(n) != kOk) return kErrNoMemory;
    double *c = cw.get(), *d = dw.get();
    // The offset that keeps the first column of d apart from c (a zero
    // ordinate would otherwise give 0/0) is tiny relative to the data, so
    // that it changes no result at any data scale.
    double scale = 0.0;
    for (ptrdiff_t i = 0; i < n; ++i) {
        if (std::fabs(x - xa[i]) == 0.0) {
            *value = ya[i];
            *error = 0.0;
            return kOk;
        }
        scale = std::fmax(scale, std::fabs(ya[i]));
    }
    if (scale == 0.0) {
        // Every ordinate is zero: so is the rational function.
        *value = 0.0;
        *error = 0.0;
        return kOk;
    }
    const double tiny = scale * 1e-25;
    for (ptrdiff_t i = 0; i < n; ++i) {
        c[i] = ya[i];
        d[i] = ya[i] + tiny;
    }
    const ptrdiff_t near = Nearest(xa, n, x);
    double y = ya[near];
    Path path{near - 1};
    for (ptrdiff_t m = 1; m < n; ++m) {
        for (ptrdiff_t i = 0; i < n - m; ++i) {
            const double w = c[i + 1] - d[i];
            const double t = (xa[i] - x) * d[i] / (xa[i + m] - x);
            double dd = t - c[i + 1];
            if (dd == 0.0) return kErrPole;
            dd = w / dd;
            d[i] = c[i + 1] * dd;
            c[i] = t * dd;
        }
        y += path.step(c, d, n, m);
    }
    *value = y;
    *error = path.dy;
    return kOk;
}

errnum zmSpline(const floatnum *x, const floatnum *y, sizenum n, floatnum *y2, floatnum yp1, floatnum ypn) {
    if (n < 1) return kErrEmptyInput;
    if (n < 2) return kErrTooFewSamples;
    // Strictly monotone in one direction; a NaN abscissa fails both tests.
    const bool up = x[1] > x[0];
    for (ptrdiff_t i = 1; i < n; ++i) {
        if (!(up ? x[i] > x[i - 1] : x[i] < x[i - 1])) return kErrEqualAbscissae;
    }
    Scratch<double> uw;
    if (uw.alloc(n) != kOk) return kErrNoMemory;
    double *u = uw.get();
    if (yp1 > kNaturalSlope) {
        y2[0] = u[0] = 0.0;
    } else {
        const double h = x[1] - x[0];
        y2[0] = -0.5;
        u[0] = (3.0 / h) * ((y[1] - y[0]) / h - yp1);
    }
    // Forward sweep of the tridiagonal system of the continuity of slopes.
    for (ptrdiff_t i = 1; i + 1 < n; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double q = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / q;
        const double dd = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * dd / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / q;
    }
    double qn = 0.0, un = 0.0;
    if (!(ypn > kNaturalSlope)) {
        const double h = x[n - 1] - x[n - 2];
        qn = 0.5;
        un = (3.0 / h) * (ypn - (y[n - 1] - y[n - 2]) / h);
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    for (ptrdiff_t k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
    return kOk;
}

errnum zmSpInterp(const floatnum *xa, const floatnum *ya, const floatnum *y2a, sizenum n, floatnum *value,
                  floatnum x) {
    if (n < 1) return kErrEmptyInput;
    ptrdiff_t lo = 0, hi = n - 1;
    const bool ascending = xa[n - 1] > xa[0];
    while (hi - lo > 1) {
        const ptrdiff_t k = (hi + lo) / 2;
        if (ascending ? xa[k] > x : x > xa[k]) {
            hi = k;
        } else {
            lo = k;
        }
    }
    const double h = xa[hi] - xa[lo];
    if (h == 0.0) return kErrEqualAbscissae;
    const double a = (xa[hi] - x) / h, b = (x - xa[lo]) / h;
    *value = a * ya[lo] + b * ya[hi] + ((a * a * a - a) * y2a[lo] + (b * b * b - b) * y2a[hi]) * (h * h) / 6.0;
    return kOk;
}
