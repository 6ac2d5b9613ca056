// Bisquare (Tukey biweight) robust fitting: leverage adjustment, the
// robust reweighting pass, the pass loop every model fit shares and the
// general linear solver on a design matrix.
#pragma once

#include <cmath>
#include <cstring>

#include "fitting/iteration_cap.h"
#include "fitting/linear.h"
#include "runtime/alloc.h"
#include "zm/errors.h"
#include "zm/types.h"

// Leverage adjustment of a residual: 1/sqrt(1 - h) unweighted,
// sqrt(|w| / (1 - h)) weighted (weighted false: w ignored), with 1 - h held
// at 1 - 0.9999 (as float64) once h exceeds 0.9999.
double LeverageFactor(double h, bool weighted, double w);

// The factors of all n points from the leverages h_i = sum_j G_ij J_ij
// (G = J P, both n x p row-major); weighted when w is given. A weighted
// leverage needs J scaled by sqrt|w| on its rows (G included).
void LeverageFactors(const double *G, const double *J, sizenum n, sizenum p, const double *w, double *factors);

// The leverage factors from the rows J_i of a Jacobian (n x p row-major):
// M = sum_i |w_i| J_i^T J_i, P = pinv(M) at the default tolerance, and the
// weighted hat-matrix diagonal h_i = |w_i| J_i P J_i^T (|w_i| = 1 without
// weights), turned into factors by LeverageFactor. -20001 memory, the
// pseudo-inverse's codes.
errnum RowLeverageFactors(const double *J, sizenum n, sizenum p, const double *w, double *factors);

// Bisquare weights from leverage-adjusted residuals r. The centre m is the
// median of r and the deviations are |r_i - m|; when no deviation exceeds
// |m| the centre is 0 and the deviations |r_i|. The scale s is the median of
// the deviations (their mean when that is 0); rho_i = (1 - u_i^2)^2 with
// u_i = 0.6745 (r_i - centre) / (4.685 s) for |u_i| < 1 and 0 (counted in
// *zeros) otherwise, times |w_i| when w is given. scratch holds n values.
// *scaleZero is set when s is 0 (rho then unwritten). Median codes are
// returned (-20104 for a NaN residual, -20001 memory).
errnum BisquareWeights(const double *r, sizenum n, const double *w, double *scratch, double *rho, sizenum *zeros,
                       bool *scaleZero);

// The relative tolerance of the bisquare passes: a value not above 0 (NaN
// included) means 1e-4.
inline double BisquareTolerance(double tol) { return tol > 0.0 ? tol : 1e-4; }

// Hard cap on the passes, whatever the caller's limit; the passes also end
// when their work reaches kFitWorkBudget (iteration_cap.h).
inline constexpr int32_t kMaxBisquarePasses = 1000;

// The bisquare passes of a model with NP coefficients p (already holding the
// least-squares start). Model provides
//   double value(const double *p, double x) const;          the model at x
//   void jacobian(const double *p, double x, double *row) const;
//   errnum refit(const double *weights, double *p, int64_t *units) const;
//                                   weighted refit, its work in *units
//   bool fixedJacobian;   the Jacobian does not depend on p (factors once)
// Each pass forms the leverage-adjusted residuals of the current p, their
// bisquare weights (times |w|) and refits with them. The passes stop, from
// the second on, at the limit (at least one pass, at most
// kMaxBisquarePasses, or once the refits' work reaches kFitWorkBudget with
// kFitMinIterations made) or when every coefficient moved by at most tol
// relative to its value before the latest refit; and before a refit when
// the scale is 0 or at least zeroStop of the weights it would receive are 0
// (the current p stands).
// *passes receives the refits made. When mse is given the model values go
// to bestFit, or over y when bestFit is null, and mse = (1/n) sum |w_i|
// (y_i - f_i)^2 with the caller's weights; with only bestFit the values go
// there. Returns the code of the last refit or median (0 or a warning), or
// the first error.
template <int NP, class Model>
errnum BisquarePasses(const Model &model, const double *x, double *y, const double *w, sizenum n, double *p,
                      int32_t limit, double tol, sizenum zeroStop, double *bestFit, double *mse, int32_t *passes);

// General linear bisquare fit y ~ H coef. The least-squares fit first (the
// only one that fills cov), then bisquare passes while the mse exceeds
// 1e-4 tol times the weighted mean square of y, (1/n) sum |w_i| y_i^2 (tol
// not above 0: 1e-4): each refits with the bisquare weights times |w|,
// until *maxIter passes are made (at least one) or every coefficient moves
// by at most tol relative. bestFit (required) = H coef; mse (may be null) is
// that of the last fit with the weights it used. *maxIter receives the
// passes made; with writeWeights the last weights go to w (which must then
// be given). -20037 n < k, -20068 a non-finite value in y, H or w, -20116 an
// mse that is not finite or a pass whose weights (the caller's zero weights
// included) hold at least n - k zeros, -20104 a NaN residual, -20001 memory,
// the solver's codes.
errnum zmGenBisquareFit(const floatnum *H, sizenum n, sizenum k, const floatnum *y, floatnum *w, floatnum *coef,
                        floatnum *bestFit, floatnum *mse, floatnum *cov, intnum algorithm, intnum *maxIter,
                        intnum writeWeights, floatnum tol);

// ---- template definition ----

template <int NP, class Model>
errnum BisquarePasses(const Model &model, const double *x, double *y, const double *w, sizenum n, double *p,
                      int32_t limit, double tol, sizenum zeroStop, double *bestFit, double *mse, int32_t *passes) {
    tol = BisquareTolerance(tol);
    *passes = 0;
    // Scratch: factors, residuals (then the model values), weights, the
    // deviations of the median and the Jacobian rows.
    Scratch<double> sc;
    if (sc.alloc((4 + NP) * static_cast<int64_t>(n)) != kOk) return kErrNoMemory;
    double *a = sc.get();
    double *r = a + n;
    double *rho = r + n;
    double *d = rho + n;
    double *J = d + n;
    double prev[NP];
    errnum last = kOk;
    int32_t k = 0;
    int64_t work = 0;
    for (;;) {
        if (k > 0) {
            if (k >= limit || k >= kMaxBisquarePasses) break;
            if (work >= kFitWorkBudget && k >= kFitMinIterations) break;
            bool all = true;
            for (int j = 0; j < NP && all; ++j) all = std::fabs(prev[j] - p[j]) <= tol * std::fabs(prev[j]);
            if (all) break;
        }
        if (k == 0 || !model.fixedJacobian) {
            for (sizenum i = 0; i < n; ++i) model.jacobian(p, x[i], J + static_cast<ptrdiff_t>(i) * NP);
            const errnum rc = RowLeverageFactors(J, n, NP, w, a);
            if (rc < 0) return rc;
        }
        for (sizenum i = 0; i < n; ++i) r[i] = (y[i] - model.value(p, x[i])) * a[i];
        sizenum zeros = 0;
        bool scaleZero = false;
        errnum rc = BisquareWeights(r, n, w, d, rho, &zeros, &scaleZero);
        if (rc < 0) return rc;
        last = rc;
        if (scaleZero) break;
        // Every zero the refit would receive counts, the caller's zero
        // weights included, so that the refit never meets its own refusal of
        // too few weighted points (nor fits unweighted when all are zero).
        zeros = 0;
        for (sizenum i = 0; i < n; ++i) zeros += rho[i] == 0.0 ? 1 : 0;
        if (zeros >= zeroStop) break;
        for (int j = 0; j < NP; ++j) prev[j] = p[j];
        int64_t units = 0;
        rc = model.refit(rho, p, &units);
        if (rc < 0) return rc;
        last = rc;
        work += units + (NP + 4) * static_cast<int64_t>(n);  // the pass's own residuals, medians and weights
        ++k;
    }
    *passes = k;
    if (bestFit == nullptr && mse == nullptr) return last;
    for (sizenum i = 0; i < n; ++i) r[i] = model.value(p, x[i]);
    if (mse != nullptr) {
        const errnum rc = WeightedMSE(y, r, w, n, mse);
        if (rc < 0) return rc;
    }
    std::memcpy(bestFit != nullptr ? bestFit : y, r, static_cast<size_t>(n) * sizeof(double));
    return last;
}
