/*
 * Fits a polynomial by building a matrix of powers of x and handing it to a least-squares,
 * least-absolute-residual or bisquare solver. Without fixed terms the solver works on y itself and
 * its best fit goes straight to the caller. With fixed terms their contribution is first
 * subtracted from y, the solver sees only the free powers, and the full polynomial is then
 * evaluated and measured against the original y. Negative codes stop the fit, while the high-order
 * warning is carried along to the return.
 */
#include "fitting/poly.h"

#include <algorithm>

#include "fitting/fit_bisquare.h"
#include "fitting/fit_lar.h"
#include "fitting/linear.h"
#include "runtime/alloc.h"

namespace {

// Row i of the power basis 1, x, ..., x^e (successive products).
void FillPowers(double *row, double x, intnum e) {
    // Starting from 1 makes column 0 exact even for x = 0, where the row becomes 1, 0, 0 and so
    // on.
    double p = 1.0;
    for (intnum j = 0; j <= e; ++j) {
        row[j] = p;
        p *= x;
    }
}

// The method's solver on a design D (n x k) and data d. The robust
// solvers always produce a best fit (bestFit must be given for them).
errnum Solve(intnum method, const double *D, sizenum n, sizenum k, const double *d, const double *w, double *coef,
             double *bestFit, double *mse, intnum algorithm, intnum *iterations, double tol, double floor) {
    // The tolerance reaches both robust solvers, but floor only the least-absolute-residual one.
    // The default case is least squares, since zmPolyFit refuses selectors outside 0..2
    // beforehand.
    switch (method) {
        case 1:
            return zmGenLARFit(D, n, k, d, w, coef, bestFit, mse, nullptr, algorithm, iterations, tol, floor);
        case 2:
            return zmGenBisquareFit(D, n, k, d, const_cast<double *>(w), coef, bestFit, mse, nullptr, algorithm,
                                    iterations, 0, tol);
        default:
            return zmGenLSFit(D, n, k, d, w, coef, bestFit, mse, nullptr, algorithm);
    }
}

// The measure of fit every method reports in its mse slot, whether or not
// terms are fixed: the mean absolute residual for least absolute residuals,
// the squared error with the caller's weights otherwise.
errnum FitMeasure(intnum method, const double *y, const double *f, const double *w, sizenum n, double *mse) {
    return method == 1 ? MeanAbsResidual(y, f, w, n, mse) : WeightedMSE(y, f, w, n, mse);
}

}  // namespace

errnum zmPolyFit(const floatnum *x, const floatnum *y, const floatnum *w, sizenum n, intnum order, intnum algorithm,
                 const intnum *fixedIdx, const floatnum *fixedVal, intnum m, floatnum *bestFit, floatnum *coef,
                 floatnum *mse, intnum method, intnum *iterations, floatnum tol, floatnum floor) {
    if (m < 0 || order < 0) return kErrNegativeFitOrder;
    // Needs at least as many points as unknowns: order 3 with nothing fixed has four coefficients,
    // so n = 3 is refused and n = 4 passes.
    if (static_cast<int64_t>(order) - m >= n) return kErrModelOrder;
    if (method < 0 || method > 2) return kErrSelector;
    const errnum warning = order > kPolyMaxSolvedPower ? kWarnHighFitOrder : kOk;
    // The best fit never goes over the caller's data: without a destination
    // of its own it is formed in scratch.
    Scratch<double> fitScratch;
    // The scratch is declared outside this block because bestFit may point into it until the
    // function returns.
    if (bestFit == nullptr && (mse != nullptr || method != 0)) {
        if (fitScratch.alloc(n) != kOk) return kErrNoMemory;
        bestFit = fitScratch.get();
    }

    if (m == 0) {
        // For order 30, e is 25: 26 columns are solved and coefficients 26 to 30 are zeroed below.
        const intnum e = std::min(order, kPolyMaxSolvedPower);
        Scratch<double> V;
        if (V.alloc(static_cast<int64_t>(n) * (e + 1)) != kOk) return kErrNoMemory;
        for (sizenum i = 0; i < n; ++i) FillPowers(V.get() + static_cast<ptrdiff_t>(i) * (e + 1), x[i], e);
        errnum rc = Solve(method, V.get(), n, e + 1, y, w, coef, bestFit, mse, algorithm, iterations, tol, floor);
        if (rc < 0) return rc;
        for (intnum j = e + 1; j <= order; ++j) coef[j] = 0.0;
        // For bisquare the solver's own figure is replaced by the error under the caller's
        // weights; the other methods keep what the solver wrote.
        if (method == 2 && mse != nullptr) {
            const errnum mrc = FitMeasure(method, y, bestFit, w, n, mse);
            if (mrc < 0) return mrc;
        }
        // A positive code from the solver takes precedence over the high-order warning.
        return rc != kOk ? rc : warning;
    }

    // Fixed terms: map each power to its entry (-1 free).
    Scratch<int32_t> entry;
    if (entry.alloc(static_cast<int64_t>(order) + 1) != kOk) return kErrNoMemory;
    for (intnum p = 0; p <= order; ++p) entry[p] = -1;
    for (intnum t = 0; t < m; ++t)
        if (fixedIdx[t] >= 0 && fixedIdx[t] <= order) entry[fixedIdx[t]] = t;
    // Above the power limit, e is raised far enough to keep the first two free powers. With order
    // 40 and powers 0 to 29 fixed, the second free power is 31, so e = 31 and powers 30 and 31 are
    // solved. With fewer than two free powers e stays at order.
    intnum e = order;
    if (order > kPolyMaxSolvedPower) {
        intnum seen = 0;
        for (intnum p = 0; p <= order; ++p) {
            if (entry[p] >= 0) continue;
            if (++seen == 2) {
                e = std::max(p, kPolyMaxSolvedPower);
                break;
            }
        }
    }
    intnum k = 0;
    for (intnum p = 0; p <= e; ++p)
        if (entry[p] < 0) ++k;
    // Free powers above e keep this zero; those up to e are overwritten after the solve.
    for (intnum p = 0; p <= order; ++p) coef[p] = entry[p] >= 0 ? fixedVal[entry[p]] : 0.0;
    if (k > 0) {
        Scratch<double> V;
        Scratch<double> sol;
        // One block holds the n by k design followed by the n reduced data values, hence k + 1.
        if (V.alloc(static_cast<int64_t>(n) * (k + 1)) != kOk || sol.alloc(k) != kOk) return kErrNoMemory;
        double *D = V.get();
        double *yr = D + static_cast<ptrdiff_t>(n) * k;
        for (sizenum i = 0; i < n; ++i) {
            double pw = 1.0, fixedPart = 0.0;
            intnum col = 0;
            double *row = D + static_cast<ptrdiff_t>(i) * k;
            // Runs to order rather than e, because fixed powers above e must still be subtracted.
            // With order 2, c1 fixed at 3, x = 2 and y = 11, the row is (1, 4) and the reduced
            // value is 11 - 6 = 5.
            for (intnum p = 0; p <= order; ++p) {
                if (entry[p] >= 0)
                    fixedPart += fixedVal[entry[p]] * pw;
                else if (p <= e)
                    row[col++] = pw;
                pw *= x[i];
            }
            yr[i] = y[i] - fixedPart;
        }
        errnum rc;
        if (method == 0) {
            rc = zmGenLSFit(D, n, k, yr, w, sol.get(), nullptr, nullptr, nullptr, algorithm);
        } else {
            // The robust solvers need a best-fit destination, but theirs approximates the reduced
            // data without the fixed part, so it is discarded.
            Scratch<double> reduced;
            if (reduced.alloc(n) != kOk) return kErrNoMemory;
            double unused = 0.0;
            rc = Solve(method, D, n, k, yr, w, sol.get(), reduced.get(), &unused, algorithm, iterations, tol, floor);
        }
        if (rc < 0) return rc;
        intnum next = 0;
        // Solutions come in ascending order of free power, matching the column order used when the
        // design was filled.
        for (intnum p = 0; p <= e; ++p)
            if (entry[p] < 0) coef[p] = sol[next++];
    }
    // Still null only for least squares with no mse requested, so nothing remains to evaluate.
    if (bestFit == nullptr) return warning;
    for (sizenum i = 0; i < n; ++i) {
        // Horner's scheme over all coefficients, fixed ones included; for order 2 it forms (c2 x +
        // c1) x + c0.
        double v = coef[order];
        for (intnum p = order - 1; p >= 0; --p) v = v * x[i] + coef[p];
        bestFit[i] = v;
    }
    if (mse != nullptr) {
        const errnum rc = FitMeasure(method, y, bestFit, w, n, mse);
        if (rc != kOk) return rc;
    }
    return warning;
}
