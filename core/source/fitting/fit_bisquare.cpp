#include "fitting/fit_bisquare.h"

#include <cmath>
#include <cstring>

#include "fitting/linear.h"
#include "linalg/svd.h"
#include "runtime/alloc.h"
#include "runtime/numeric.h"
#include "statistics/descriptive.h"

namespace {

// The mse of every bisquare fit must stay finite; the code is shared with
// the complex root finder's non-finite derivative.
constexpr errnum kErrBisquareBreakdown = kErrNaNDerivative;

inline double AbsWeight(const double *w, sizenum i) { return w != nullptr ? std::fabs(w[i]) : 1.0; }

}  // namespace

double LeverageFactor(double h, bool weighted, double w) {
    if (h > 0.9999) return weighted ? std::sqrt(std::fabs(w) / 9.999999999998899e-05) : 100.0000000000055;
    return weighted ? std::sqrt(std::fabs(w / (1.0 - h))) : 1.0 / std::sqrt(1.0 - h);
}

void LeverageFactors(const double *G, const double *J, sizenum n, sizenum p, const double *w, double *factors) {
    for (sizenum i = 0; i < n; ++i) {
        double h = 0.0;
        for (sizenum j = 0; j < p; ++j)
            h += G[static_cast<ptrdiff_t>(i) * p + j] * J[static_cast<ptrdiff_t>(i) * p + j];
        factors[i] = LeverageFactor(h, w != nullptr, w != nullptr ? w[i] : 1.0);
    }
}

errnum RowLeverageFactors(const double *J, sizenum n, sizenum p, const double *w, double *factors) {
    const int64_t pp = static_cast<int64_t>(p) * p;
    Scratch<double> ms;
    if (ms.alloc(pp) != kOk) return kErrNoMemory;
    double *M = ms.get();
    std::memset(M, 0, static_cast<size_t>(pp) * sizeof(double));
    for (sizenum i = 0; i < n; ++i) {
        const double c = AbsWeight(w, i);
        const double *row = J + static_cast<ptrdiff_t>(i) * p;
        for (sizenum j = 0; j < p; ++j)
            for (sizenum l = 0; l <= j; ++l) M[static_cast<ptrdiff_t>(j) * p + l] += c * row[j] * row[l];
    }
    for (sizenum j = 0; j < p; ++j)
        for (sizenum l = 0; l < j; ++l) M[static_cast<ptrdiff_t>(l) * p + j] = M[static_cast<ptrdiff_t>(j) * p + l];
    const errnum rc = zmPseudoInverse(M, p, p, nullptr, -1.0);
    if (rc < 0) return rc;
    for (sizenum i = 0; i < n; ++i) {
        const double h = QuadraticForm(M, J + static_cast<ptrdiff_t>(i) * p, p);
        const double c = AbsWeight(w, i);
        factors[i] = LeverageFactor(c * h, w != nullptr, c);
    }
    return kOk;
}

errnum BisquareWeights(const double *r, sizenum n, const double *w, double *scratch, double *rho, sizenum *zeros,
                       bool *scaleZero) {
    double *d = scratch;
    double m = 0.0;
    errnum rc = zmMedian(r, n, &m);
    if (rc < 0) return rc;
    double dmax = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        d[i] = std::fabs(r[i] - m);
        if (d[i] > dmax) dmax = d[i];
    }
    // The weights measure each residual from the same centre as the scale:
    // the median, or 0 when the deviations from the median are no larger
    // than the median itself. Measuring from 0 while the scale comes from
    // the median would give every inlier weight 0 whenever a least-squares
    // start pulled by outliers shifts the inliers' residuals by more than
    // their spread.
    double centre = m;
    if (!(dmax > std::fabs(m))) {
        centre = 0.0;
        for (sizenum i = 0; i < n; ++i) d[i] = std::fabs(r[i]);
    }
    double s = 0.0;
    rc = zmMedian(d, n, &s);
    if (rc < 0) return rc;
    if (s == 0.0) zmMean(d, n, &s);
    *scaleZero = s == 0.0;
    *zeros = 0;
    if (*scaleZero) return kOk;
    const double scale = 0.6745 / (4.685 * s);
    for (sizenum i = 0; i < n; ++i) {
        const double u = scale * (r[i] - centre);
        if (std::fabs(u) < 1.0) {
            const double v = 1.0 - u * u;
            rho[i] = v * v;
        } else {
            rho[i] = 0.0;
            ++*zeros;
        }
        if (w != nullptr) rho[i] *= std::fabs(w[i]);
    }
    return kOk;
}

errnum zmGenBisquareFit(const floatnum *H, sizenum n, sizenum k, const floatnum *y, floatnum *w, floatnum *coef,
                        floatnum *bestFit, floatnum *mse, floatnum *cov, intnum algorithm, intnum *maxIter,
                        intnum writeWeights, floatnum tol) {
    tol = BisquareTolerance(tol);
    const intnum limit = maxIter != nullptr ? *maxIter : 0;
    if (n < k) return kErrModelOrder;
    const int64_t nk = static_cast<int64_t>(n) * k;
    if (HasBadReal(y, n) || (nk <= INT32_MAX && HasBadReal(H, static_cast<int32_t>(nk))) ||
        (w != nullptr && HasBadReal(w, n)))
        return kErrInfOrNaN;
    if (nk > INT32_MAX) return kErrNoMemory;
    Scratch<double> prevs;
    if (prevs.alloc(k) != kOk) return kErrNoMemory;
    double *prev = prevs.get();
    double m = 0.0;
    errnum rc = zmGenLSFit(H, n, k, y, w, coef, bestFit, &m, cov, algorithm);
    if (rc < 0) return rc;
    if (HasBadReal(&m, 1)) return kErrBisquareBreakdown;

    // Scratch: the factors, the adjusted residuals, the weights and the
    // pass's deviations.
    Scratch<double> sc;
    if (sc.alloc(4 * static_cast<int64_t>(n)) != kOk) return kErrNoMemory;
    double *a = sc.get();
    double *r = a + n;
    double *rho = r + n;
    double *d = rho + n;
    rc = RowLeverageFactors(H, n, k, w, a);
    if (rc < 0) return rc;

    // The passes run while the fit leaves more than a tol-relative part of
    // the data's own weighted mean square unexplained, so that the test does
    // not depend on the units of y.
    double ms = 0.0;
    for (sizenum i = 0; i < n; ++i) ms += AbsWeight(w, i) * y[i] * y[i];
    ms /= n > 0 ? n : 1;
    const double skip = 1e-4 * tol * ms;

    // Each pass costs a median pass and one least-squares solve of n by k.
    const int32_t cap =
        FitIterationCap(static_cast<int64_t>(n) * k * k + kFitSolveUnits * k + 4 * n, kMaxBisquarePasses);
    intnum passes = 0;
    bool refitted = false;
    while (m > skip) {
        std::memcpy(prev, coef, static_cast<size_t>(k) * sizeof(double));
        for (sizenum i = 0; i < n; ++i) r[i] = (y[i] - bestFit[i]) * a[i];
        sizenum zeros = 0;
        bool scaleZero = false;
        rc = BisquareWeights(r, n, w, d, rho, &zeros, &scaleZero);
        if (rc < 0) return rc;
        if (scaleZero) break;
        // Too few weighted points for the k coefficients: every zero of the
        // refit's weights counts, the caller's zero weights included (with
        // those the refit could otherwise receive only zeros and return a
        // zero fit as success).
        zeros = 0;
        for (sizenum i = 0; i < n; ++i) zeros += rho[i] == 0.0 ? 1 : 0;
        if (zeros >= n - k) return kErrBisquareBreakdown;
        rc = zmGenLSFit(H, n, k, y, rho, coef, bestFit, &m, nullptr, algorithm);
        if (rc < 0) return rc;
        if (HasBadReal(&m, 1)) return kErrBisquareBreakdown;
        refitted = true;
        ++passes;
        if (passes >= limit || passes >= cap) break;
        bool converged = true;
        for (sizenum j = 0; j < k && converged; ++j)
            converged = std::fabs(coef[j] - prev[j]) <= tol * std::fabs(coef[j]);
        if (converged) break;
    }
    if (writeWeights != 0 && refitted && w != nullptr) std::memcpy(w, rho, static_cast<size_t>(n) * sizeof(double));
    if (maxIter != nullptr) *maxIter = passes;
    if (mse != nullptr) *mse = m;
    return kOk;
}
