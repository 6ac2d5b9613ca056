/*
 * Fits four curves to n points: an exponential, a power law, a logarithm and a Gaussian peak. The
 * first two share FitTwoParam, which takes a start from a straight-line fit of ln|y| or from a
 * guess and refines it by Gauss-Newton. The logarithm is solved directly by zmLinFit on
 * transformed x, and the peak starts from the largest |y| and follows the gradient with step
 * halving. Weights are screened first, and the curve is written last through WriteBestFit. That
 * write goes over y when no bestFit is given, so y must not be read afterwards.
 */
#include "fitting/models.h"

#include <cmath>

#include "fitting/iteration_cap.h"
#include "fitting/linear.h"
#include "runtime/alloc.h"
#include "runtime/numeric.h"

namespace {

// Iterations of the exponential, power and Gaussian-peak refinements at
// most, whatever the caller's limit.
constexpr int32_t kRefinementCap = 10000;

inline double AbsW(const double *w, ptrdiff_t i) { return w != nullptr ? std::fabs(w[i]) : 1.0; }

// Weight screening of the model fits; clears *w when every weight is zero.
errnum ScreenWeights(const double **w, sizenum n, bool gaussian) {
    sizenum zeros = 0;
    const errnum rc = CountZeroWeights(*w, n, &zeros);
    if (rc < 0) return rc;
    if (*w == nullptr) return kOk;
    // With n = 5, four zero weights are refused, and for the peak three are too, since one or two
    // weighted points cannot fix the curve. Five zeros mean unweighted: clearing the pointer
    // changes the caller's own w, so later steps see null.
    if (zeros == n - 1 || (gaussian && zeros == n - 2)) return kErrZeroParameter;
    if (zeros == n) *w = nullptr;
    return kOk;
}

// Writes the model values f (already formed) as the best fit, with the mse
// against y first when asked for; f may be scratch.
errnum WriteBestFit(const double *f, double *y, const double *w, sizenum n, double *bestFit, double *mse,
                    bool backwards) {
    if (bestFit == nullptr && mse == nullptr) return kOk;
    if (mse != nullptr) {
        if (w != nullptr || !backwards) {
            const errnum rc = WeightedMSE(y, f, w, n, mse);
            if (rc < 0) return rc;
        } else {
            double s = 0.0;
            // Each term equals (y - f)^2: y = 3 and f = 2 give 9 + (2 - 6) * 2 = 1. Summing from
            // the end changes only the rounding. The countdown needs a signed sizenum to
            // terminate.
            for (sizenum i = n - 1; i >= 0; --i) s += y[i] * y[i] + (f[i] - 2.0 * y[i]) * f[i];
            *mse = s / n;
        }
    }
    // The output may be y itself, which is why the mse had to be formed before this point.
    double *out = bestFit != nullptr ? bestFit : y;
    for (sizenum i = n - 1; i >= 0; --i) out[i] = f[i];
    return kOk;
}

// The two models refined by Gauss-Newton: f = a * e(x, b) with
// de/db = e * dlog(x).
struct TwoParamModel {
    double (*e)(double x, double b);
    // This serves two purposes: it is the x column of the linearised model ln|y| = ln|a| + b
    // dlog(x), and it supplies the factor for the derivative with respect to b.
    double (*dlog)(double x);
};
double ExpBasis(double x, double b) { return std::exp(b * x); }
double ExpDlog(double x) { return x; }
double PowBasis(double x, double b) { return std::pow(x, b); }
double PowDlog(double x) { return std::log(x); }
constexpr TwoParamModel kExpModel{ExpBasis, ExpDlog};
constexpr TwoParamModel kPowModel{PowBasis, PowDlog};

// Leaves the curve in f as a by-product. FitTwoParam still forms it again at the end, because the
// best parameters need not be the last ones tried.
double ModelMSE(const TwoParamModel &m, const double *x, const double *y, const double *w, sizenum n, double a,
                double b, double *f) {
    for (sizenum i = 0; i < n; ++i) f[i] = a * m.e(x[i], b);
    double v = 0.0;
    WeightedMSE(y, f, w, n, &v);
    return v;
}

// Linearised start, Gauss-Newton refinement and best fit of a two-parameter
// model. Scratch of 4n values: fit or weight column, transformed values,
// the n x 2 design matrix.
errnum FitTwoParam(const TwoParamModel &m, const double *x, double *y, const double *w, sizenum n, double *bestFit,
                   double *a, double *b, double *mse, bool refine, const double *guess, int32_t *iterations,
                   double tol, double floor) {
    const int32_t sg = MajoritySign(y, n);
    if (!(tol > 0.0) && !std::isnan(tol)) tol = 1e-4;
    Scratch<double> sc;
    if (sc.alloc(4 * static_cast<int64_t>(n)) != kOk) return kErrNoMemory;
    // During the linear start col holds the weights of the packed points; from the refinement on
    // it holds model values, when those weights are no longer needed.
    double *col = sc.get();
    double *z = col + n;
    double *D = z + n;
    const bool usable = guess != nullptr && !HasBadReal(guess, 2);
    double a0 = 0.0, b0 = 0.0;
    // The linear start is skipped only when refining from a usable guess; without refinement a
    // guess has no effect.
    if (!refine || !usable) {
        sizenum cnt = 0;
        for (sizenum i = 0; i < n; ++i) {
            // Points of the minority sign, zeros and NaN values have no usable logarithm and are
            // left out. The rest are packed by cnt, and fewer than two of them make zmGenLSFit
            // return its k > n error.
            if (!(sg * y[i] > 0.0)) continue;
            z[cnt] = std::log(sg * y[i]);
            // A small error dy in y becomes dy / y in ln y, so the weight y^2 brings the residuals
            // back to roughly the scale of y.
            col[cnt] = w != nullptr ? std::fabs(w[i] * y[i] * y[i]) : y[i] * y[i];
            D[2 * cnt] = 1.0;
            D[2 * cnt + 1] = m.dlog(x[i]);
            ++cnt;
        }
        double c[2] = {0.0, 0.0};
        const errnum rc = zmGenLSFit(D, cnt, 2, z, col, c, nullptr, nullptr, nullptr, kLSSvd);
        if (rc < 0) return rc;
        // The sign removed before the logarithm returns here: y = -2 exp(3x) gives sg = -1 and
        // c[0] = ln 2, hence a0 = -2.
        a0 = sg * std::exp(c[0]);
        b0 = c[1];
    }
    double ca = a0, cb = b0;
    if (refine) {
        if (usable) {
            ca = guess[0];
            cb = guess[1];
        }
        double cur = ModelMSE(m, x, y, w, n, ca, cb, col);
        double bestA = ca, bestB = cb, bestMse = cur;
        // There is no earlier mse yet; twice the current one makes the relative change one half,
        // so the first pass runs for any tol below 0.5.
        double prev = 2.0 * cur;
        int32_t k = 0;
        // A Gauss-Newton step of two unknowns over n points, under the fits'
        // iteration cap.
        const int32_t asked = iterations != nullptr ? *iterations : 0;
        const int32_t limit =
            asked < 0 ? asked : CappedLimit(asked, 4 * static_cast<int64_t>(n) + kFitSolveUnits, kRefinementCap);
        // A negative limit fails at once because k starts at 0, leaving the start unrefined. A NaN
        // floor has the same effect.
        while (k <= limit && std::fabs(prev - cur) > tol * prev && cur > floor) {
            for (sizenum i = 0; i < n; ++i) {
                const double e = m.e(x[i], cb);
                // The columns are df/da and df/db, and z is the residual, so the solution d is the
                // correction to both parameters. For the exponential at x = 1 with a = 2 and b = 0
                // the row is 1, 2.
                D[2 * i] = e;
                D[2 * i + 1] = ca * m.dlog(x[i]) * e;
                z[i] = y[i] - ca * e;
            }
            double d[2] = {0.0, 0.0};
            const errnum rc = zmGenLSFit(D, n, 2, z, w, d, nullptr, nullptr, nullptr, kLSSvd);
            if (rc < 0) return rc;
            ca += d[0];
            cb += d[1];
            const double nw = ModelMSE(m, x, y, w, n, ca, cb, col);
            ++k;
            if (!std::isfinite(nw)) break;
            // Steps that worsen the fit are tolerated during the first tenth of the limit. With a
            // limit of 100 they pass up to k = 10; after that, one worse than both the previous
            // and the best mse ends the loop.
            if (k > limit / 10 && nw > cur && nw > bestMse) break;
            if (nw < bestMse) {
                bestA = ca;
                bestB = cb;
                bestMse = nw;
            }
            prev = cur;
            cur = nw;
        }
        // The iteration may end on a worse or non-finite point, so the best pair seen is restored,
        // the start included.
        ca = bestA;
        cb = bestB;
        if (iterations != nullptr) *iterations = k;
    }
    *a = ca;
    *b = cb;
    if (bestFit == nullptr && mse == nullptr) return kOk;
    for (sizenum i = 0; i < n; ++i) col[i] = ca * m.e(x[i], cb);
    return WriteBestFit(col, y, w, n, bestFit, mse, true);
}

// The width enters only squared, so s and -s give the same curve, which lets the caller return
// |s|. It must not be 0.
double GaussMSE(const double *x, const double *y, const double *w, sizenum n, double a, double c, double s,
                double *f) {
    for (sizenum i = 0; i < n; ++i) {
        const double z = (x[i] - c) / s;
        f[i] = a * std::exp(-0.5 * z * z);
    }
    double v = 0.0;
    WeightedMSE(y, f, w, n, &v);
    return v;
}

}  // namespace

double LogBase(double x, double base, double divisor) {
    // For other bases the caller supplies ln(base) as divisor, so base 2 and x = 8 give ln 8 / ln
    // 2 = 3.
    if (base == kNaturalBase) return std::log(x);
    if (base == 10.0) return std::log10(x);
    return std::log(x) / divisor;
}

double PowBase(double base, double p) { return base == kNaturalBase ? std::exp(p) : std::pow(base, p); }

int32_t SignOfAll(const double *x, sizenum n) {
    // Reads x[0], so n must be at least 1. A zero or NaN anywhere gives 0.
    const int32_t s = x[0] > 0.0 ? 1 : (x[0] < 0.0 ? -1 : 0);
    if (s == 0) return 0;
    for (sizenum i = 1; i < n; ++i)
        if (!(s > 0 ? x[i] > 0.0 : x[i] < 0.0)) return 0;
    return s;
}

int32_t MajoritySign(const double *y, sizenum n) {
    sizenum pos = 0, neg = 0;
    for (sizenum i = 0; i < n; ++i) {
        if (y[i] > 0.0) ++pos;
        if (y[i] < 0.0) ++neg;
    }
    // A tie, or data without any signed value, counts as positive.
    return neg > pos ? -1 : 1;
}

errnum zmExpFit(const double *x, double *y, const double *w, sizenum n, double *bestFit, double *a, double *b,
                double *mse, intnum method, const double *guess, int32_t *iterations, double tol, double floor) {
    if (!(floor > 0.0) && !std::isnan(floor)) floor = 1e-12;
    if (n < 2) return kErrTooFewSamples;
    errnum rc = ScreenWeights(&w, n, false);
    if (rc < 0) return rc;
    if (method != 0 && method != 1) return kErrSelector;
    return FitTwoParam(kExpModel, x, y, w, n, bestFit, a, b, mse, method == 1, guess, iterations, tol, floor);
}

errnum zmPowerFit(const double *x, double *y, const double *w, sizenum n, double *bestFit, double *a, double *b,
                  double *mse, const double *guess, int32_t *iterations, double tol, double floor) {
    if (!(floor > 0.0) && !std::isnan(floor)) floor = 1e-12;
    if (n < 2) return kErrTooFewSamples;
    errnum rc = ScreenWeights(&w, n, false);
    if (rc < 0) return rc;
    // Both the power and its ln(x) derivative column need positive x.
    for (sizenum i = 0; i < n; ++i)
        if (x[i] <= 0.0) return kErrNotPositive;
    return FitTwoParam(kPowModel, x, y, w, n, bestFit, a, b, mse, true, guess, iterations, tol, floor);
}

errnum zmLogFit(double base, const double *x, double *y, const double *w, sizenum n, double *bestFit, double *a,
                double *c, double *mse) {
    // Base 1 has no logarithm (ln 1 = 0 divides every value).
    if (base <= 0.0 || base == 1.0) return kErrNotPositive;
    if (n < 2) return kErrTooFewSamples;
    errnum rc = ScreenWeights(&w, n, false);
    if (rc < 0) return rc;
    // One common sign lets sx * x be positive for every logarithm; the sign is later carried by c,
    // so that c * x is positive too.
    const int32_t sx = SignOfAll(x, n);
    if (sx == 0) return kErrSignOfAll;
    const double divisor = (base == kNaturalBase || base == 10.0) ? 1.0 : std::log(base);
    Scratch<double> ts;
    if (ts.alloc(n) != kOk) return kErrNoMemory;
    double *t = ts.get();
    for (sizenum i = 0; i < n; ++i) t[i] = LogBase(sx * x[i], base, divisor);
    double slope = 0.0, d = 0.0;
    // Both optional outputs are passed as null so that zmLinFit leaves y intact for the mse below.
    rc = zmLinFit(t, y, n, w, nullptr, &slope, &d, nullptr);
    if (rc < 0) return rc;
    // Since slope * log(c x) = slope * log|x| + slope * log|c|, the intercept d gives |c| =
    // base^(d / slope). Base 10 with slope 2 and d = 4 yields 100. A zero slope leaves c free, so
    // it becomes 1 or -1 without dividing.
    const double cc = slope == 0.0 ? static_cast<double>(sx) : sx * PowBase(base, d / slope);
    *a = slope;
    *c = cc;
    if (bestFit == nullptr && mse == nullptr) return kOk;
    for (sizenum i = 0; i < n; ++i) t[i] = slope * LogBase(cc * x[i], base, divisor);
    return WriteBestFit(t, y, w, n, bestFit, mse, false);
}

errnum zmGaussianPeakFit(const double *x, double *y, const double *w, sizenum n, double *bestFit, double *amplitude,
                         double *centre, double *width, double *mse, const double *guess, int32_t *iterations,
                         double tol, double floor) {
    if (!(floor > 0.0) && !std::isnan(floor)) floor = 1e-12;
    if (n < 3) return kErrTooFewPoints;
    errnum rc = ScreenWeights(&w, n, true);
    if (rc < 0) return rc;
    if (HasBadReal(x, n)) return kErrInfOrNaN;
    const bool usable = guess != nullptr && !HasBadReal(guess, 3);
    if (!(tol > 0.0) && !std::isnan(tol)) tol = 1e-4;
    Scratch<double> fs;
    if (fs.alloc(n) != kOk) return kErrNoMemory;
    double *f = fs.get();

    double a, c, s;
    if (usable) {
        a = guess[0];
        c = guess[1];
        s = guess[2];
    } else {
        sizenum p = 0;
        for (sizenum i = 1; i < n; ++i)
            if (std::fabs(y[i]) > std::fabs(y[p])) p = i;
        const double yp = y[p], xp = x[p];
        double L = 0.0, D = 0.0;
        sizenum count = 0;
        for (sizenum i = 0; i < n; ++i) {
            if (y[i] != 0.0 && std::fabs(y[i]) > 0.1 * std::fabs(yp)) {
                // On a Gaussian centred at xp, ln(r^2) equals ((x - xp) / s)^2, so D / L estimates
                // s^2. A peak of 1 at 0 with exp(-0.5) at -1 and 1 gives D = 2, L = 2 and s = 1.
                // Squaring also admits values of the opposite sign.
                const double r = yp / y[i];
                L += std::log(r * r);
                D += (x[i] - xp) * (x[i] - xp);
                ++count;
            }
        }
        if (count != 1 && L != 0.0) {
            a = yp;
            c = xp;
            s = std::sqrt(D / L);
        } else if (count != 1) {
            // With L = 0 the counted points share the peak's height, or y is zero throughout. The
            // centre is the middle of the plateau and the width the root of its length: from 2 to
            // 6 gives 4 and 2.
            double xmin = INFINITY, xmax = -INFINITY;
            for (sizenum i = 0; i < n; ++i)
                if (y[i] == yp) {
                    xmin = std::fmin(xmin, x[i]);
                    xmax = std::fmax(xmax, x[i]);
                }
            a = 1.2 * yp;
            c = 0.5 * (xmin + xmax);
            s = std::sqrt(xmax - xmin);
        } else {
            // A lone peak: three-point estimate from the nearest same-sign
            // neighbours, which is the result.
            double xl = NAN, yl = NAN, xr = NAN, yr = NAN;
            for (sizenum i = 0; i < n; ++i) {
                if (!(yp * y[i] > 0.0)) continue;
                if (x[i] < xp && (std::isnan(xl) || x[i] > xl)) xl = x[i], yl = y[i];
                if (x[i] > xp && (std::isnan(xr) || x[i] < xr)) xr = x[i], yr = y[i];
            }
            const double pts[6] = {xl, yl, xp, yp, xr, yr};
            // A side without a same-sign neighbour leaves its NaN in place and is refused here,
            // before the formulas use it.
            if (HasBadReal(pts, 6)) return kErrZeroWidth;
            // The ratio of the two log equations eliminates s and leaves q = (xp + xl - 2c) / (xp
            // + xr - 2c), solved for c next. Points at 1, 3 and 5 with equal outer heights give q
            // = -1 and c = 3.
            const double q = (std::log(yl / yp) / std::log(yr / yp)) * ((xp - xr) / (xp - xl));
            c = 0.5 * ((xr + xp) * q - xl - xp) / (q - 1.0);
            const double s2 = 0.5 * (xp + xl - 2.0 * c) * (xp - xl) / std::log(yl / yp);
            s = std::sqrt(s2);
            a = yl / std::exp(-0.5 * (xl - c) * (xl - c) / s2);
            *amplitude = a;
            *centre = c;
            *width = s;
            if (iterations != nullptr) *iterations = 0;
            if (bestFit == nullptr && mse == nullptr) return kOk;
            GaussMSE(x, y, w, n, a, c, s, f);
            return WriteBestFit(f, y, w, n, bestFit, mse, false);
        }
    }
    // Catches a zero width from a guess as well as from an estimate, before GaussMSE divides by
    // it.
    if (s == 0.0) return kErrZeroWidth;

    const double mse0 = GaussMSE(x, y, w, n, a, c, s, f);
    // A gradient and a trial mse over n points per iteration, under the fits'
    // iteration cap; a negative limit still means no refinement.
    const int32_t asked = iterations != nullptr ? *iterations : 0;
    const int32_t limit = asked < 0 ? asked : CappedLimit(asked, 4 * static_cast<int64_t>(n), kRefinementCap);
    double ia = a, ic = c, is = s, cur = mse0;
    int32_t k = 0;
    // The refinement runs unless no iterations are allowed or the start is
    // already within the floor; its stopping test is relative to the mse.
    if (limit >= 0 && !(mse0 <= floor)) {
        double step = 1.0, prev = cur, nw = cur;
        double ga = 0.0, gc = 0.0, gs = 0.0;
        bool accepted = true;
        do {
            // After a rejected step the same gradient is retried with half the step; it is
            // recomputed only at a new point. The step never grows again.
            if (accepted) {
                prev = cur;
                ga = gc = gs = 0.0;
                for (sizenum i = 0; i < n; ++i) {
                    const double dx = x[i] - ic;
                    const double e = std::exp(-0.5 * (dx / is) * (dx / is));
                    const double r = (y[i] - ia * e) * AbsW(w, i);
                    ga += r * e;
                    gc += r * ia * dx * e / (is * is);
                    gs += r * ia * dx * dx * e / (is * is * is);
                }
            }
            const double ta = ia + step * ga, tc = ic + step * gc, ts = is + step * gs;
            nw = GaussMSE(x, y, w, n, ta, tc, ts, f);
            // A NaN mse fails this test, so the trial is dropped, and it also ends the loop
            // through the comparison at the bottom.
            if (nw <= prev) {
                ia = ta;
                ic = tc;
                is = ts;
                cur = nw;
                accepted = true;
            } else {
                step *= 0.5;
                accepted = false;
            }
            ++k;
        } while (k <= limit && std::fabs(prev - nw) > tol * prev && nw > floor);
    }
    if (iterations != nullptr) *iterations = k;
    // Without a strict gain over the start, the starting values are returned.
    if (!(cur < mse0)) {
        ia = a;
        ic = c;
        is = s;
    }
    *amplitude = ia;
    *centre = ic;
    *width = std::fabs(is);
    if (bestFit == nullptr && mse == nullptr) return kOk;
    // The last trial may have been rejected, so f is rebuilt from the parameters actually
    // returned.
    GaussMSE(x, y, w, n, ia, ic, std::fabs(is), f);
    return WriteBestFit(f, y, w, n, bestFit, mse, false);
}
