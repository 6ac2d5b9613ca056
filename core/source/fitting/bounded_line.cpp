/*
 * Finds the line with the least weighted squared error inside a box of slope and intercept bounds,
 * and builds robust fits on it. zmBoundLinearFit reduces the data to centred sums, from which
 * BoxMinimum picks the coefficients without reading the points again. The bisquare fits take that
 * line as their start and call the same function for each refit with new weights, while the
 * least-absolute fit hands larger data sets to BoundedLARLine. Refits ask for no error output,
 * which keeps y intact until the final best fit is written.
 */
#include "fitting/bounded_line.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "fitting/fit_bisquare.h"
#include "fitting/fit_lar.h"
#include "fitting/lar_fits.h"
#include "fitting/linear.h"
#include "runtime/alloc.h"
#include "runtime/numeric.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A NaN v fails both comparisons and is returned unchanged.
inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }
// False for a NaN v, even when both bounds are infinite.
inline bool Inside(double v, double lo, double hi) { return v >= lo && v <= hi; }

// A coefficient counts as fixed only when its bounds are exactly equal: upper (2, inf) with lower
// (2, -inf) gives 1.
int FreeCount(const double *upper, const double *lower) {
    return (upper[0] == lower[0] ? 0 : 1) + (upper[1] == lower[1] ? 0 : 1);
}

// Centred weighted sums of a data set: S0, the means and the centred second
// moments. Centring keeps the slope accurate when x sits far from 0.
struct Sums {
    double s0 = 0, xm = 0, ym = 0, sxx = 0, sxy = 0, syy = 0;
    // Sum of squared residuals of the line (m, b), from the sums.
    double sse(double m, double b) const {
        // beta is the line's offset from the mean point. The cross terms with it vanish because
        // centred sums are 0. For (0,0), (1,1), (2,3) the moments are sxx = 2, sxy = 3, syy =
        // 14/3, and the line (1.5, -1/6) gives 14/3 - 9 + 4.5 = 1/6.
        const double beta = b + m * xm - ym;
        return syy - 2.0 * m * sxy + m * m * sxx + s0 * beta * beta;
    }
    // Best intercept for a fixed slope; best slope for a fixed intercept.
    double interceptFor(double m) const { return ym - m * xm; }
    // This is sum x(y - b) / sum x^2 written with the centred sums. For the points (0,0), (1,1),
    // (2,3) and b = 0 it gives (3 + 4) / (2 + 3) = 1.4.
    double slopeFor(double b) const { return (sxy - s0 * xm * (b - ym)) / (sxx + s0 * xm * xm); }
};

// Takes two passes, since the moments need the finished means. The weights must be non-negative
// with a sum above 0, because the means divide by it.
Sums MakeSums(const double *x, const double *y, const double *v, sizenum n) {
    Sums s;
    for (sizenum i = 0; i < n; ++i) {
        const double c = v != nullptr ? v[i] : 1.0;
        s.s0 += c;
        s.xm += c * x[i];
        s.ym += c * y[i];
    }
    s.xm /= s.s0;
    s.ym /= s.s0;
    for (sizenum i = 0; i < n; ++i) {
        const double c = v != nullptr ? v[i] : 1.0;
        const double dx = x[i] - s.xm, dy = y[i] - s.ym;
        s.sxx += c * dx * dx;
        s.sxy += c * dx * dy;
        s.syy += c * dy * dy;
    }
    return s;
}

// The minimum of the squared error over the box: the unconstrained line when
// it is inside, else the best of the edge minima (each clamped to its edge).
void BoxMinimum(const Sums &s, const double *upper, const double *lower, double *m, double *b) {
    // If sxy and sxx are both 0 the slope is NaN, fails Inside and leaves the choice to the edges.
    const double m0 = s.sxy / s.sxx, b0 = s.interceptFor(m0);
    if (Inside(m0, lower[0], upper[0]) && Inside(b0, lower[1], upper[1])) {
        *m = m0;
        *b = b0;
        return;
    }
    double best = kInf, bm = NAN, bb = NAN;
    auto consider = [&](double cm, double cb) {
        const double e = s.sse(cm, cb);
        // The first candidate is accepted whatever its error. On a tie the earlier one stays, so
        // slope edges win over intercept edges.
        if (std::isnan(bm) || e < best) {
            best = e;
            bm = cm;
            bb = cb;
        }
    };
    // The squared error is convex, so with its minimum outside, the best point of the box lies on
    // the border. For (0,0), (1,1), (2,3), slope bounds 0 and 1 and a free intercept, slope 0 has
    // error 14/3 and slope 1 has 2/3, so the result is (1, 1/3).
    for (double edge : {lower[0], upper[0]}) {
        if (std::isfinite(edge)) consider(edge, Clamp(s.interceptFor(edge), lower[1], upper[1]));
    }
    for (double edge : {lower[1], upper[1]}) {
        if (std::isfinite(edge)) consider(Clamp(s.slopeFor(edge), lower[0], upper[0]), edge);
    }
    if (std::isnan(bm)) {  // no finite edge: the box is open, clamp what there is
        bm = Clamp(m0, lower[0], upper[0]);
        bb = Clamp(b0, lower[1], upper[1]);
    }
    *m = bm;
    *b = bb;
}

// Best fit over y (or into bestFit) and the caller-weighted mse.
void LineOutputs(const double *x, double *y, const double *w, sizenum n, double m, double b, double *bestFit,
                 double *mse) {
    // Without an error destination nothing is written, not even bestFit; the refits rely on this
    // to keep y.
    if (mse == nullptr) return;
    double *dst = bestFit != nullptr ? bestFit : y;
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        const double f = m * x[i] + b;
        const double c = w != nullptr ? std::fabs(w[i]) : 1.0;
        // Equals c (y - f)^2: y = 3 and f = 2 give 9 + (2 - 6) * 2 = 1. It must come before the
        // store below, as dst may be y itself.
        s += c * (y[i] * y[i] + (f - 2.0 * y[i]) * f);
        dst[i] = f;
    }
    *mse = n > 0 ? s / n : 0.0;
}

}  // namespace

errnum zmBoundLinearFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                        const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept,
                        floatnum *mse) {
    // Also turns away a negative n, since the count is at least 0. With no points, only a line
    // with both coefficients fixed gets past this test, so the upper bounds are that line.
    if (FreeCount(upper, lower) > n) return kErrFreeParameters;
    if (n <= 0) {
        *slope = upper[0];
        *intercept = upper[1];
        if (mse != nullptr) *mse = 0.0;
        return kOk;
    }
    double px[2], py[2], pw[2];
    const double *X = x, *Y = y, *W = w;
    sizenum m = n;
    if (n == 1) {
        const double x0 = x[0], y0 = y[0];
        double y1;
        // With both coefficients fixed the new point lies on the fixed line. With only the slope
        // free it extends the line through (0, intercept) and the point: x0 = 2, y0 = 5, intercept
        // 1 give y1 = 14 / 2 = 7. At x0 = 0 that slope is undetermined, and a rise of 1 is used.
        // With only the intercept free the fixed slope is added.
        if (upper[0] == lower[0] && upper[1] == lower[1]) y1 = (x0 + 1) * upper[0] + upper[1];
        else if (upper[0] != lower[0]) y1 = x0 != 0.0 ? ((x0 + 1) * y0 - upper[1]) / x0 : y0 + 1;
        else y1 = y0 + upper[0];
        px[0] = x0, px[1] = x0 + 1, py[0] = y0, py[1] = y1;
        // Both points share the weight, so a single zero weight counts as all zero, not as all but
        // one.
        if (w != nullptr) pw[0] = pw[1] = w[0];
        X = px, Y = py, W = w != nullptr ? pw : nullptr, m = 2;
    }
    if (W != nullptr) {
        if (HasBadReal(W, m)) return kErrInfOrNaN;
        sizenum zeros = 0;
        for (sizenum i = 0; i < m; ++i) zeros += W[i] == 0.0 ? 1 : 0;
        if (zeros == m - 1) return kErrZeroParameter;
        if (zeros == m) W = nullptr;
    }
    if (lower[0] > upper[0] || lower[1] > upper[1]) return kErrBoundsOrder;
    Scratch<double> vs;
    const double *v = nullptr;
    if (W != nullptr) {
        if (vs.alloc(m) != kOk) return kErrNoMemory;
        double wmax = 0.0;
        for (sizenum i = 0; i < m; ++i) wmax = std::fmax(wmax, std::fabs(W[i]));
        // Scaling by the largest magnitude leaves the minimum where it is and bounds the weights
        // by 1: -2, 1, 4 become 0.5, 0.25, 1. wmax is above 0 because the all-zero case has
        // already dropped W.
        for (sizenum i = 0; i < m; ++i) vs[i] = std::fabs(W[i]) / wmax;
        v = vs.get();
    }
    const Sums s = MakeSums(X, Y, v, m);
    double ms = 0, bs = 0;
    BoxMinimum(s, upper, lower, &ms, &bs);
    *slope = ms;
    *intercept = bs;
    // Uses the caller's own x, w and n, so an added second point does not enter the error.
    LineOutputs(x, y, w, n, ms, bs, bestFit, mse);
    return kOk;
}

errnum zmBoundLinearFitLAR(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                           const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept,
                           floatnum *cost, int32_t *maxIter, floatnum tol, floatnum floor) {
    if (FreeCount(upper, lower) > n) return kErrFreeParameters;
    if (n <= 1) {
        *maxIter = 0;
        return zmBoundLinearFit(x, y, w, n, upper, lower, bestFit, slope, intercept, cost);
    }
    // The solver gets a copy, so the caller's *maxIter keeps its value.
    int32_t cell = *maxIter;
    return BoundedLARLine(x, y, w, n, upper, lower, bestFit, slope, intercept, cost, &cell, tol, floor);
}

namespace {

// The straight line (slope, intercept) for the shared bisquare passes: its
// Jacobian rows (1, x) do not depend on the coefficients, and each refit is
// the (bounded) weighted least-squares line.
struct BisquareLineModel {
    const floatnum *x;
    floatnum *y;
    sizenum n;
    const floatnum *upper, *lower;
    bool fixedJacobian = true;
    double value(const double *p, double xi) const { return p[0] * xi + p[1]; }
    void jacobian(const double *, double xi, double *row) const {
        row[0] = 1.0;
        row[1] = xi;
    }
    errnum refit(const double *rho, double *p, int64_t *units) const {
        *units = RefinementUnits(n, 0);
        // Returns the new line straight into p and leaves y alone, as no error is asked for.
        return zmBoundLinearFit(x, y, rho, n, upper, lower, nullptr, &p[0], &p[1], nullptr);
    }
};

// The bisquare passes over the (bounded) line from its least-squares start;
// *passes receives the passes made.
errnum BisquareLine(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                    const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept, floatnum *mse,
                    int32_t limit, floatnum tol, int32_t *passes) {
    *passes = 0;
    double p[2] = {0.0, 0.0};
    errnum rc = zmBoundLinearFit(x, y, w, n, upper, lower, nullptr, &p[0], &p[1], nullptr);
    if (rc < 0) return rc;
    const BisquareLineModel model{x, y, n, upper, lower};
    // The limit n - 1 matches the zero count that zmBoundLinearFit refuses, so the passes end with
    // the current line before a refit could fail on it.
    rc = BisquarePasses<2>(model, x, y, w, n, p, limit, tol, n - 1, bestFit, mse, passes);
    if (rc < 0) return rc;
    *slope = p[0];
    *intercept = p[1];
    return rc;
}

}  // namespace

errnum zmBoundLinearFitBi(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                          const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept,
                          floatnum *mse, int32_t *maxIter, floatnum tol) {
    if (FreeCount(upper, lower) > n) return kErrFreeParameters;
    if (n <= 1) {
        *maxIter = 0;
        return zmBoundLinearFit(x, y, w, n, upper, lower, bestFit, slope, intercept, mse);
    }
    // The count stays local, so for n above 1 *maxIter still holds the limit on return.
    int32_t passes = 0;
    return BisquareLine(x, y, w, n, upper, lower, bestFit, slope, intercept, mse, *maxIter, tol, &passes);
}

errnum zmBiLinearFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit,
                     floatnum *slope, floatnum *intercept, floatnum *mse, int32_t *maxIter, floatnum tol) {
    if (n < 2) return kErrTooFewSamples;
    if (n == 2) {
        // For (1,3) and (3,7), d is -2, the slope -4 / -2 = 2 and the intercept (7 - 9) / -2 = 1.
        const double d = x[0] - x[1];
        *slope = (y[0] - y[1]) / d;
        *intercept = (y[1] * x[0] - y[0] * x[1]) / d;
        *maxIter = 0;
        if (bestFit != nullptr || mse != nullptr) {
            double *dst = bestFit != nullptr ? bestFit : y;
            for (sizenum i = 0; i < 2; ++i) dst[i] = *slope * x[i] + *intercept;
        }
        if (mse != nullptr) *mse = 0.0;
        return kOk;
    }
    // With no finite edge BoxMinimum returns the unconstrained line.
    const double open[2] = {kInf, kInf}, openLow[2] = {-kInf, -kInf};
    // The limit is passed by value before BisquareLine sets *passes to 0, so using maxIter for
    // both is sound. After a failed start it reads 0.
    return BisquareLine(x, y, w, n, open, openLow, bestFit, slope, intercept, mse, *maxIter, tol, maxIter);
}
