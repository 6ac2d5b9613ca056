#include "fitting/bounded_models.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "fitting/bi_models.h"
#include "fitting/lar_fits.h"
#include "fitting/models.h"
#include "fitting/poly.h"
#include "runtime/alloc.h"
#include "runtime/complex.h"
#include "runtime/numeric.h"
#include "statistics/descriptive.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLn2 = 0.6931471805599453;
constexpr double kDefaultTol = 1e-4;
constexpr double kStartLambda = 0.1;
constexpr sizenum kHistogramBins = 10;

inline double Weight(const double *w, sizenum i) { return w != nullptr ? std::fabs(w[i]) : 1.0; }

// The normal equations of a model with P parameters whose gradient row is
// given by row(params, x, g) (returning the model value): alpha on the upper
// triangle then mirrored, beta, the unweighted Jacobian and the cost.
template <int P, class Row>
void AccumulateNormalEqs(const double *x, const double *y, const double *w, sizenum n, const double *params,
                         double *cost, double *alpha, double *jac, double *beta, Row row) {
    double sum = 0.0;
    double g[P];
    for (sizenum i = 0; i < n; ++i) {
        const double c = Weight(w, i);
        const double r = y[i] - row(params, x[i], g);
        for (int j = 0; j < P; ++j) {
            for (int k = j; k < P; ++k) alpha[j * P + k] += c * g[j] * g[k];
            if (beta != nullptr) beta[j] += c * r * g[j];
            if (jac != nullptr) jac[static_cast<ptrdiff_t>(i) * P + j] = g[j];
        }
        sum += c * r * r;
    }
    for (int j = 0; j < P; ++j)
        for (int k = 0; k < j; ++k) alpha[j * P + k] = alpha[k * P + j];
    if (cost != nullptr) *cost += sum / n;
}

double ExpRow(const double *p, double x, double *g) {
    const double e = std::exp(p[1] * x);
    g[0] = e;
    g[1] = p[0] * x * e;
    g[2] = 1.0;
    return p[0] * e + p[2];
}

double PowerRow(const double *p, double x, double *g) {
    const double e = std::pow(x, p[1]);
    g[0] = e;
    g[1] = p[0] * e * std::log(x);
    g[2] = 1.0;
    return p[0] * e + p[2];
}

double GaussRow(const double *p, double x, double *g) {
    const double z = (x - p[1]) / p[2];
    const double e = std::exp(-0.5 * z * z);
    g[0] = e;
    g[1] = p[0] * z * e / p[2];
    g[2] = p[0] * z * z * e / p[2];
    g[3] = 1.0;
    return p[0] * e + p[3];
}

// Parameters whose two bounds differ (a NaN bound counts as differing).
intnum FreeCount(const double *upper, const double *lower, intnum np) {
    intnum k = 0;
    for (intnum j = 0; j < np; ++j)
        if (!(upper[j] == lower[j])) ++k;
    return k;
}

// The start of a padded fit: each parameter from its bounds.
void StartFromBounds(const double *upper, const double *lower, intnum np, double *start) {
    for (intnum j = 0; j < np; ++j) start[j] = upper[j] != kInf ? upper[j] : (lower[j] != -kInf ? lower[j] : 0.0);
}

// The weight rule of the bounded fits: a bad weight is -20068; all zero
// makes the fit unweighted (*w set to null); fewer than np non-zero is
// -20141.
errnum CheckWeights(const double **w, sizenum n, intnum np) {
    if (*w == nullptr) return kOk;
    sizenum zeros = 0;
    for (sizenum i = 0; i < n; ++i) {
        if (HasBadReal(*w + i, 1) != 0) return kErrInfOrNaN;
        if ((*w)[i] == 0.0) ++zeros;
    }
    if (zeros == n) {
        *w = nullptr;
        return kOk;
    }
    if (zeros >= n - np + 1) return kErrZeroParameter;
    return kOk;
}

inline errnum Combine(errnum first, errnum second) { return first != kOk ? first : second; }

// The data a fit runs on: the caller's points, or the repeated points of a
// short data set in scratch.
struct FitData {
    const double *x = nullptr, *y = nullptr, *w = nullptr;
    sizenum n = 0;
    bool padded = false;
    Scratch<double> store;

    // Pads when n is below the model's count; -20001 when the scratch
    // cannot be had.
    errnum Take(const double *xi, const double *yi, const double *wi, sizenum ni, intnum np) {
        x = xi;
        y = yi;
        w = wi;
        n = ni;
        if (ni >= np) return kOk;
        const int64_t len = ni == 1 ? np : 2 * static_cast<int64_t>(ni);
        if (store.alloc(3 * len) != kOk) return kErrNoMemory;
        double *xo = store.get();
        double *yo = xo + len;
        double *wo = yo + len;
        PadDataPoints(xi, yi, wi, &n, xo, yo, wi != nullptr ? wo : nullptr, np);
        x = xo;
        y = yo;
        if (wi != nullptr) w = wo;
        padded = true;
        return kOk;
    }
};

// Writes the best fit of the final parameters at the caller's points into
// bestFit, or over y when bestFit is null and an mse destination is given.
void WriteBestFit(ModelFunction model, const double *params, intnum np, void *extra, const double *x, double *y,
                  sizenum n, double *bestFit, const double *mse) {
    double *out = bestFit != nullptr ? bestFit : (mse != nullptr ? y : nullptr);
    if (out == nullptr) return;
    for (sizenum i = 0; i < n; ++i) out[i] = model(params, np, extra, x[i]);
}

// The coefficients into the caller's outputs, in order.
void WriteOut(std::initializer_list<double *> outs, const double *values) {
    int j = 0;
    for (double *o : outs) *o = values[j++];
}

enum class Model { kExp, kPower, kGauss };

// The two-phase fit of the exponential, power and Gaussian models: an
// unbounded least-squares phase with the looser tolerance, then the bounded
// phase with the caller's method.
errnum TwoPhaseFit(Model kind, const double *x, double *y, const double *w, sizenum n, const double *upper,
                   const double *lower, FitMethod method, const double *guess, int32_t *maxIter, double *bestFit,
                   std::initializer_list<double *> outs, double *mse, double tol) {
    const intnum np = kind == Model::kGauss ? 4 : 3;
    const ModelFunction model = kind == Model::kExp ? ExpModel : (kind == Model::kPower ? PowerModel : GaussModel);
    const NormalEqsFunction normEqs =
        kind == Model::kExp ? ExpNormalEqs : (kind == Model::kPower ? PowerNormalEqs : GaussNormalEqs);
    if (n < 0) return kErrEmptyInput;
    if (FreeCount(upper, lower, np) > n) return kErrFreeParameters;
    if (n == 0) {
        if (maxIter != nullptr) *maxIter = 0;
        if (mse != nullptr) *mse = 0.0;
        WriteOut(outs, upper);
        return kOk;
    }
    FitData d;
    if (d.Take(x, y, w, n, np) != kOk) return kErrNoMemory;
    const double tol2 = (tol > 0.0 || std::isnan(tol)) ? tol : kDefaultTol;
    const double tol1 = std::sqrt(tol2);
    if (method > kFitBisquare) return kErrSelector;
    if (kind == Model::kPower)
        for (sizenum i = 0; i < n; ++i)
            if (x[i] <= 0.0) return kErrNotPositive;
    const errnum wrc = CheckWeights(&d.w, d.n, np);
    if (wrc != kOk) return wrc;

    // Attempts of the two phases: the unbounded phase takes half, at most
    // 20 (30 for the power model), the bounded phase the rest.
    const int32_t M = maxIter != nullptr ? *maxIter : 0;
    int32_t m1, m2;
    if (kind == Model::kPower) {
        m1 = M > 61 ? 30 : M / 2;
        m2 = M > 61 ? M - 30 : M - m1;
        if (m1 < 1) m1 = 1;
        // A negative remainder is no limit for the solver, which still ends
        // under its own cap.
    } else {
        m1 = M > 41 ? 20 : M / 2;
        m2 = M > 41 ? M - 20 : M - m1;
        if (m1 < 1) m1 = 1;
        if (m2 < 1) m2 = 1;
    }

    // The start: the bounds for repeated data, else the guess, else the
    // data's own estimate. A guess holding an infinite, NaN or extreme value
    // is no start (the fit-head rule); the data's estimate stands in.
    double p[4] = {0.0, 0.0, 0.0, 0.0};
    if (d.padded) {
        StartFromBounds(upper, lower, np, p);
    } else if (guess != nullptr && HasBadReal(guess, np) == 0) {
        std::memcpy(p, guess, static_cast<size_t>(np) * sizeof(double));
    } else if (kind == Model::kGauss) {
        const errnum rc = GaussHistogramStart(x, y, d.w, n, p);
        if (rc < 0) return rc;
    } else if (kind == Model::kExp) {
        const errnum rc = ExpOffsetGuess(x, y, d.w, n, p);
        if (rc < 0) return rc;
    } else {
        Scratch<double> lx;
        if (lx.alloc(n) != kOk) return kErrNoMemory;
        for (sizenum i = 0; i < n; ++i) lx[i] = std::log(x[i]);
        const errnum rc = ExpOffsetGuess(lx.get(), y, d.w, n, p);
        if (rc < 0) return rc;
    }
    if (kind == Model::kGauss && p[2] == 0.0) return kErrZeroWidth;

    // A phase that ends on a cost that is not finite (a NaN or infinite
    // start, NaN data) has fitted nothing: that is -20068, never success
    // with NaN coefficients.
    double cost = 0.0;
    double lambda = kStartLambda;
    errnum r1 = BoundedNonlinFit(d.x, d.y, d.w, d.n, kFitLeastSquares, model, normEqs, p, nullptr, nullptr, np, &m1,
                                 &lambda, nullptr, &cost, nullptr, tol1);
    if (r1 == kErrNoConvergence) r1 = kOk;
    if (r1 < 0) return r1;
    if (!std::isfinite(cost)) return kErrInfOrNaN;
    lambda = kStartLambda;
    errnum r2 = BoundedNonlinFit(d.x, d.y, d.w, d.n, method, model, normEqs, p, upper, lower, np, &m2, &lambda, nullptr,
                                 &cost, nullptr, tol2);
    if (r2 == kErrNoConvergence) r2 = kOk;
    if (r2 < 0) return r2;
    if (!std::isfinite(cost)) return kErrInfOrNaN;
    if (kind == Model::kGauss) {
        // The width enters the model squared; it is reported positive.
        p[2] = std::fabs(p[2]);
    }
    WriteOut(outs, p);
    if (mse != nullptr) *mse = cost;
    WriteBestFit(model, p, np, nullptr, x, y, n, bestFit, mse);
    return Combine(r2, r1);
}

// The peak fit of one polarity of the histogram start: start (a, c, s)
// refined in place with the baseline d taken off; the mse, or -1 when the
// refinement failed or its mse is not finite.
errnum RefinePolarity(const double *x, const double *y, const double *w, sizenum m, double *work, double *start,
                      double *mse) {
    for (sizenum i = 0; i < m; ++i) work[i] = y[i] - start[3];
    const double guess[3] = {start[0], start[1], start[2]};
    int32_t iterations = 20;
    *mse = 0.0;
    const errnum rc =
        zmGaussianPeakFit(x, work, w, m, nullptr, &start[0], &start[1], &start[2], mse, guess, &iterations, 1e-4, 1e-4);
    if (rc == kErrNoMemory) return rc;
    if (rc < 0 || !std::isfinite(*mse)) *mse = -1.0;
    return kOk;
}

}  // namespace

double ExpModel(const double *params, intnum, void *, double x) {
    return params[0] * std::exp(params[1] * x) + params[2];
}

double PowerModel(const double *params, intnum np, void *, double x) {
    if (np == 3) return params[0] * std::pow(x, params[1]) + params[2];
    if (np == 2) return params[0] * std::pow(x, params[1]);
    return std::numeric_limits<double>::quiet_NaN();
}

double LogModel(const double *params, intnum, void *extra, double x) {
    const auto *lb = static_cast<const LogBaseParams *>(extra);
    return params[0] * LogBase(params[1] * x, lb->base, lb->divisor);
}

double GaussModel(const double *params, intnum np, void *, double x) {
    const double z = (x - params[1]) / params[2];
    const double e = params[0] * std::exp(-0.5 * z * z);
    if (np == 4) return e + params[3];
    if (np == 3) return e;
    return std::numeric_limits<double>::quiet_NaN();
}

void ExpNormalEqs(const double *x, const double *y, const double *w, sizenum n, const double *params, intnum,
                  double *cost, double *alpha, double *jac, double *beta, void *) {
    AccumulateNormalEqs<3>(x, y, w, n, params, cost, alpha, jac, beta, ExpRow);
}

void PowerNormalEqs(const double *x, const double *y, const double *w, sizenum n, const double *params, intnum,
                    double *cost, double *alpha, double *jac, double *beta, void *) {
    AccumulateNormalEqs<3>(x, y, w, n, params, cost, alpha, jac, beta, PowerRow);
}

void LogNormalEqs(const double *x, const double *y, const double *w, sizenum n, const double *params, intnum,
                  double *cost, double *alpha, double *jac, double *beta, void *extra) {
    const auto *lb = static_cast<const LogBaseParams *>(extra);
    AccumulateNormalEqs<2>(x, y, w, n, params, cost, alpha, jac, beta, [lb](const double *p, double xi, double *g) {
        g[0] = LogBase(p[1] * xi, lb->base, lb->divisor);
        g[1] = p[0] / (p[1] * lb->divisor);
        return p[0] * g[0];
    });
}

void GaussNormalEqs(const double *x, const double *y, const double *w, sizenum n, const double *params, intnum,
                    double *cost, double *alpha, double *jac, double *beta, void *) {
    AccumulateNormalEqs<4>(x, y, w, n, params, cost, alpha, jac, beta, GaussRow);
}

void PadDataPoints(const double *x, const double *y, const double *w, sizenum *n, double *xOut, double *yOut,
                   double *wOut, intnum np) {
    const sizenum m = *n;
    if (m == 1) {
        for (intnum j = 0; j < np; ++j) {
            xOut[j] = x[0];
            yOut[j] = y[0];
            if (w != nullptr && wOut != nullptr) wOut[j] = w[0];
        }
        *n = np;
    } else if (m == 2 || m == 3) {
        for (sizenum r = 0; r < 2; ++r)
            for (sizenum i = 0; i < m; ++i) {
                xOut[r * m + i] = x[i];
                yOut[r * m + i] = y[i];
                if (w != nullptr && wOut != nullptr) wOut[r * m + i] = w[i];
            }
        *n = 2 * m;
    }
}

errnum ExpOffsetGuess(const double *x, const double *y, const double *w, sizenum n, double *params) {
    Scratch<double> yc;
    if (yc.alloc(n) != kOk) return kErrNoMemory;
    std::memcpy(yc.get(), y, static_cast<size_t>(n) * sizeof(double));
    const errnum prc =
        zmPolyFit(x, yc.get(), w, n, 2, 0, nullptr, nullptr, 0, nullptr, params, nullptr, 0, nullptr, -1.0, -1.0);
    if (prc < 0) return prc;
    const double c2 = params[2];
    double offset = 0.0;
    if (std::isfinite(c2) && std::fabs(c2) > 2.220446049250313e-16) {
        offset = params[0] - params[1] * params[1] / (4.0 * c2);
        for (sizenum i = 0; i < n; ++i) yc[i] = y[i] - offset;
    }
    params[2] = offset;
    int32_t iterations = 50;
    return zmExpFit(x, yc.get(), w, n, nullptr, &params[0], &params[1], nullptr, 0, nullptr, &iterations, 1e-4, 1e-12);
}

errnum GaussHistogramStart(const double *x, const double *y, const double *w, sizenum n, double *start) {
    Scratch<double> scratch;
    Scratch<int32_t> counts;
    if (scratch.alloc(static_cast<int64_t>(n) + 18) != kOk) return kErrNoMemory;
    if (counts.alloc(kHistogramBins) != kOk) return kErrNoMemory;
    double *work = scratch.get();
    double *pos = work + n;
    double *neg = pos + 4;
    double *centres = neg + 4;
    for (int j = 0; j < 4; ++j) pos[j] = neg[j] = 0.0;

    // Points with weight 0 take no part in the estimate.
    Scratch<double> compact;
    sizenum m = n;
    if (w != nullptr) {
        sizenum nonzero = 0;
        for (sizenum i = 0; i < n; ++i)
            if (w[i] != 0.0) ++nonzero;
        if (nonzero < n) {
            if (compact.alloc(3 * static_cast<int64_t>(nonzero)) != kOk) return kErrNoMemory;
            double *xc = compact.get(), *yc = xc + nonzero, *wc = yc + nonzero;
            sizenum k = 0;
            for (sizenum i = 0; i < n; ++i)
                if (w[i] != 0.0) {
                    xc[k] = x[i];
                    yc[k] = y[i];
                    wc[k] = w[i];
                    ++k;
                }
            x = xc;
            y = yc;
            w = wc;
            m = nonzero;
        }
    }
    if (m < 1) return kErrPeakState;

    double ymax = 0.0, ymin = 0.0;
    int32_t imax = -1, imin = -1;
    errnum rc = MaxMinSkipNaN(y, m, &ymax, &imax, &ymin, &imin);
    if (rc < 0) return rc;
    if (imax < 0 || imin < 0) return kErrPeakState;
    rc = zmHistgran(y, m, centres, counts.get(), kHistogramBins);
    if (rc < 0) return rc;

    // Baselines: the first crowded bin from below (upward peak) and from
    // above (downward peak); 0 when no bin holds more than a tenth.
    const int32_t q = m / kHistogramBins;
    for (sizenum b = 0; b < kHistogramBins; ++b)
        if (counts[b] > q) {
            pos[3] = centres[b];
            break;
        }
    for (sizenum b = kHistogramBins - 1; b >= 0; --b)
        if (counts[b] > q) {
            neg[3] = centres[b];
            break;
        }
    const double h = centres[1] - centres[0];

    double mse[2] = {0.0, 0.0};
    double *starts[2] = {pos, neg};
    const int32_t peaks[2] = {imax, imin};
    for (int k = 0; k < 2; ++k) {
        double *s = starts[k];
        const double d = s[3];
        const double c = x[peaks[k]];
        s[0] = y[peaks[k]] - d;
        s[1] = c;
        // Half the larger distance from the peak to the nearest baseline
        // point on either side (the ends of the data when there is none).
        double left = std::fabs(x[0] - c), right = std::fabs(x[m - 1] - c);
        for (sizenum i = 0; i < m; ++i) {
            if (!(y[i] > d - 0.5 * h && y[i] < d + 0.5 * h)) continue;
            const double dist = std::fabs(x[i] - c);
            if (x[i] < c && dist < left) left = dist;
            if (x[i] > c && dist < right) right = dist;
        }
        s[2] = 0.5 * (left > right ? left : right);
        rc = RefinePolarity(x, y, w, m, work, s, &mse[k]);
        if (rc < 0) return rc;
    }
    // A polarity whose peak fit failed is never chosen; between two usable
    // ones the smaller mse wins, a tie going to the upward peak.
    const bool usePos = mse[0] >= 0.0 && (mse[1] < 0.0 || mse[0] <= mse[1]);
    const bool useNeg = !usePos && mse[1] >= 0.0;
    if (!usePos && !useNeg) return kErrPeakState;
    std::memcpy(start, usePos ? pos : neg, 4 * sizeof(double));
    return kOk;
}

errnum zmBoundExpFit(const double *x, double *y, const double *w, sizenum n, const double *upper, const double *lower,
                     FitMethod method, const double *guess, int32_t *maxIter, double *bestFit, double *a, double *b,
                     double *c, double *mse, double tol) {
    return TwoPhaseFit(Model::kExp, x, y, w, n, upper, lower, method, guess, maxIter, bestFit, {a, b, c}, mse, tol);
}

errnum zmBoundPowerFit(const double *x, double *y, const double *w, sizenum n, const double *upper, const double *lower,
                       FitMethod method, const double *guess, int32_t *maxIter, double *bestFit, double *a, double *b,
                       double *c, double *mse, double tol) {
    return TwoPhaseFit(Model::kPower, x, y, w, n, upper, lower, method, guess, maxIter, bestFit, {a, b, c}, mse, tol);
}

errnum zmBoundGaussianFit(const double *x, double *y, const double *w, sizenum n, const double *upper,
                          const double *lower, FitMethod method, const double *guess, int32_t *maxIter, double *bestFit,
                          double *a, double *c, double *s, double *d, double *mse, double tol) {
    return TwoPhaseFit(Model::kGauss, x, y, w, n, upper, lower, method, guess, maxIter, bestFit, {a, c, s, d}, mse,
                       tol);
}

errnum zmBoundLogFit(const double *x, double *y, const double *w, sizenum n, const double *upper, const double *lower,
                     FitMethod method, int32_t *maxIter, double *bestFit, double *a, double *c, double *mse,
                     double base, double tol) {
    if (n < 0) return kErrEmptyInput;
    if (FreeCount(upper, lower, 2) > n) return kErrFreeParameters;
    if (n == 0) {
        *a = upper[0];
        *c = upper[1];
        if (maxIter != nullptr) *maxIter = 0;
        if (mse != nullptr) *mse = 0.0;
        return kOk;
    }
    // One point: a second one on the model through it, at 2 x0.
    Scratch<double> pad;
    const double *xs = x, *ys = y, *ws = w;
    sizenum ns = n;
    if (n == 1) {
        if (pad.alloc(6) != kOk) return kErrNoMemory;
        double *xp = pad.get(), *yp = xp + 2, *wp = yp + 2;
        xp[0] = x[0];
        xp[1] = 2.0 * x[0];
        yp[0] = y[0];
        const bool aFixed = upper[0] == lower[0];
        const bool cFixed = upper[1] == lower[1];
        if (aFixed && cFixed) {
            yp[1] = upper[0] * std::log(2.0 * x[0] * upper[1]) / std::log(base);
        } else if (aFixed) {
            yp[1] = y[0] + upper[0] * kLn2 / std::log(base);
        } else {
            const double t = x[0] * upper[1];
            if (!(t > 0.0)) return kErrInfOrNaN;
            yp[1] = t == 1.0 ? y[0] + 1.0 : y[0] * (1.0 + kLn2 / std::log(t));
        }
        if (w != nullptr) {
            wp[0] = wp[1] = w[0];
            ws = wp;
        }
        xs = xp;
        ys = yp;
        ns = 2;
    }
    if (!(tol > 0.0)) tol = kDefaultTol;
    if (method > kFitBisquare) return kErrSelector;
    for (sizenum i = 0; i < n; ++i)
        if (x[i] <= 0.0) return kErrSignOfAll;
    const errnum wrc = CheckWeights(&ws, ns, 2);
    if (wrc != kOk) return wrc;

    // The unconstrained fit writes its best fit into a copy of y.
    Scratch<double> fit;
    if (fit.alloc(ns) != kOk) return kErrNoMemory;
    std::memcpy(fit.get(), ys, static_cast<size_t>(ns) * sizeof(double));
    LogBaseParams lb{base, base == kNaturalBase ? 1.0 : std::log(base)};
    const int32_t limit = maxIter != nullptr ? *maxIter : 0;
    double va = 0.0, vc = 0.0, cost = 0.0;
    int32_t passes = limit;  // the robust fits' pass limit; they write back the passes made
    errnum rc;
    if (method == kFitLeastSquares) {
        rc = zmLogFit(base, xs, fit.get(), ws, ns, nullptr, &va, &vc, &cost);
    } else if (method == kFitLeastAbsolute) {
        rc = zmLARLogFit(base, tol, 1e-12, xs, fit.get(), ws, ns, nullptr, &va, &vc, &cost, &passes);
    } else {
        rc = zmBiLogFit(xs, fit.get(), ws, ns, nullptr, &va, &vc, &cost, &passes, base, tol);
    }
    if (rc < 0) return rc;
    const bool inside = lower[0] <= va && va <= upper[0] && lower[1] <= vc && vc <= upper[1];
    if (inside) {
        *a = va;
        *c = vc;
        if (mse != nullptr) *mse = cost;
        double *out = bestFit != nullptr ? bestFit : (mse != nullptr ? y : nullptr);
        if (out != nullptr) std::memcpy(out, fit.get(), static_cast<size_t>(n) * sizeof(double));
        return rc;
    }
    // Outside the box: the bounded solver from the unconstrained fit, with
    // the caller's whole attempt budget (the robust passes above do not
    // count against it).
    double p[2] = {va, vc};
    int32_t attempts = limit;
    double lambda = 1.0;
    errnum r2 = BoundedNonlinFit(xs, ys, ws, ns, method, LogModel, LogNormalEqs, p, upper, lower, 2, &attempts, &lambda,
                                 nullptr, &cost, &lb, tol);
    if (r2 == kErrNoConvergence) r2 = kOk;
    if (r2 < 0) return r2;
    if (!std::isfinite(cost)) return kErrInfOrNaN;
    *a = p[0];
    *c = p[1];
    if (mse != nullptr) *mse = cost;
    WriteBestFit(LogModel, p, 2, &lb, x, y, n, bestFit, mse);
    return Combine(r2, rc);
}
