/*
 * Minimises a residual cost over the parameters of a callback model by damped normal-equation
 * steps. Evaluate turns a parameter set into alpha, beta and a cost, FreezeBoundParams edits the
 * equations for parameters on a bound, LMSolveStep forms a trial point and ClampToBounds pulls it
 * back into the box. A trial that does not raise the cost becomes the current point and relaxes
 * the damping; a clearly worse one is dropped and raises it. The robust methods reuse
 * NonlinNormalEqs with weights recomputed at each evaluation. The clamp must precede the freeze,
 * because it writes the bound states the freeze reads.
 */
#include "fitting/lm.h"

#include "fitting/fit_bisquare.h"
#include "fitting/fit_lar.h"
#include "fitting/iteration_cap.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "linalg/lstsq.h"
#include "linalg/products.h"
#include "linalg/svd.h"
#include "runtime/alloc.h"

namespace {

// Attempts made at most, whatever the caller's limit (none, or one near
// 2^31): a loop whose costs never change (a cost of exactly 0, or a NaN
// tolerance) or that crawls towards an exact fit under a tolerance below
// the rounding level must still end (a converging fit takes tens). The work
// budget (iteration_cap.h) lowers it for large n.
constexpr int32_t kAttemptCap = 1000;
// Damping above this value ends the fit as stalled. Starting from 1, rejections in a row give 10,
// 100, 1000, 10000 and 100000; since 10000 is not above the limit, the fifth rejection is the one
// that stops the loop.
constexpr double kLambdaStall = 1e4;

inline double Weight(const double *w, ptrdiff_t i) { return w != nullptr ? std::fabs(w[i]) : 1.0; }

// Both costs ordered and trial no higher than current.
inline bool Accepts(double trial, double current) { return trial <= current; }

// The cost routine of a method into alpha, beta and cost.
errnum Evaluate(FitMethod method, const double *x, const double *y, sizenum n, const double *params, intnum np,
                const double *w, ModelFunction model, NormalEqsFunction normEqs, double *alpha, double *beta,
                double *cost, void *extra) {
    // BoundedNonlinFit has already refused selectors above kFitBisquare, so the default branch
    // stands for plain least squares alone.
    switch (method) {
        case kFitLeastAbsolute:
            return NonlinNormalEqsLAR(x, y, n, params, np, w, model, normEqs, alpha, beta, cost, extra);
        case kFitBisquare:
            return NonlinNormalEqsBisquare(x, y, n, params, np, w, model, normEqs, alpha, beta, cost, extra);
        default:
            return NonlinNormalEqs(x, y, n, params, np, w, model, normEqs, alpha, nullptr, beta, cost, extra);
    }
}

// Tolerance of the step's least-squares solve: half the scaled inverse
// condition number when it falls below machine epsilon, else 0 (the solver's
// own default). A decomposition that fails numerically leaves the default;
// running out of memory is passed on.
errnum StepTolerance(const double *W, intnum np, double *s, double *tol) {
    *tol = 0.0;
    const errnum rc = zmSVDS(W, np, np, s);
    if (rc == kErrNoMemory) return rc;
    // A zero leading singular value would be the divisor below; such a matrix keeps the default
    // tolerance, as does a failed decomposition.
    if (rc != kOk || s[0] == 0.0) return kOk;
    // With np = 2 and singular values 1 and 1e-16, q is 5e-17, below epsilon, and tol becomes
    // 2.5e-17. With 1 and 1e-3, q is 5e-4 and tol stays 0. A NaN q fails the comparison and also
    // leaves 0.
    const double q = s[np - 1] / s[0] / np;
    if (q < DBL_EPSILON) *tol = q / 2.0;
    return kOk;
}

// The damped step shared by the solver and zmGetNewCoef: W = alpha with its
// diagonal replaced by scale * W_ii + add, solve W d = beta, params += d.
errnum DampedStep(const double *alpha, const double *beta, intnum np, double *params, double scale, double add,
                  bool viaGenLinEqs) {
    const int64_t nn = static_cast<int64_t>(np) * np;
    Scratch<double> work;
    // One block holds the np by np matrix W, then the step d, then the singular values s. The
    // sizes are widened to 64 bits before multiplying so a large np cannot overflow the product.
    if (work.alloc(nn + 2 * static_cast<int64_t>(np)) != kOk) return kErrNoMemory;
    double *W = work.get();
    double *d = W + nn;
    double *s = d + np;
    std::memcpy(W, alpha, static_cast<size_t>(nn) * sizeof(double));
    for (intnum i = 0; i < np; ++i) {
        double &wii = W[static_cast<ptrdiff_t>(i) * np + i];
        wii = scale * wii + add;
        // The test comes before params is touched, so an overflowing diagonal leaves the caller's
        // parameters as they were. BoundedNonlinFit treats this code as a rejected attempt, while
        // other negative codes end the fit.
        if (!std::isfinite(wii)) return kErrInfOrNaN;
    }
    double tol = 0.0;
    if (StepTolerance(W, np, s, &tol) != kOk) return kErrNoMemory;
    const errnum rc = viaGenLinEqs ? zmGenLinEqs(W, np, np, beta, d, tol) : zmEqsSetBySVDDri(W, np, np, beta, 1, d, tol);
    // Only negative codes stop the step; a positive one counts as a usable solution and d is still
    // applied.
    if (rc < 0) return rc;
    for (intnum i = 0; i < np; ++i) params[i] += d[i];
    return kOk;
}

void FillBestFit(ModelFunction model, const double *params, intnum np, void *extra, const double *x, sizenum n,
                 double *bestFit) {
    for (sizenum i = 0; i < n; ++i) bestFit[i] = model(params, np, extra, x[i]);
}

}  // namespace

void ClampToBounds(double *params, const double *upper, const double *lower, intnum np, int32_t *state) {
    // With either bound missing, state is not written either. In the fit it then keeps the zeros
    // it was allocated with, which read as kBoundFree.
    if (upper == nullptr || lower == nullptr) return;
    for (intnum i = 0; i < np; ++i) {
        double &p = params[i];
        if (state != nullptr) {
            // A value lying exactly on a bound counts as held. In the box 0 to 10, -2 becomes 0
            // with the lower state, 10 keeps its value with the upper state, and 4 is free. When
            // both bounds are equal the lower state wins, as it is tested first.
            if (lower[i] >= p) {
                p = lower[i];
                state[i] = kBoundLower;
            } else if (p >= upper[i]) {
                p = upper[i];
                state[i] = kBoundUpper;
            } else {
                state[i] = kBoundFree;
            }
        } else {
            if (lower[i] >= p) p = lower[i];
            if (p >= upper[i]) p = upper[i];
        }
    }
}

void FreezeBoundParams(const int32_t *state, intnum np, double *alpha, double *beta) {
    for (intnum i = 0; i < np; ++i) {
        if (state[i] != kBoundLower && state[i] != kBoundUpper) continue;
        for (intnum j = 0; j < np; ++j) {
            alpha[static_cast<ptrdiff_t>(i) * np + j] = 0.0;
            alpha[static_cast<ptrdiff_t>(j) * np + i] = 0.0;
        }
        // The unit diagonal keeps the held parameter's equation solvable and independent of the
        // others. LMSolveStep later turns it into 2 lambda + 1, so with lambda = 1 an inward beta
        // of 6 moves the parameter by 2.
        alpha[static_cast<ptrdiff_t>(i) * np + i] = 1.0;
        if (state[i] == kBoundLower && beta[i] < 0.0) beta[i] = 0.0;
        if (state[i] == kBoundUpper && beta[i] > 0.0) beta[i] = 0.0;
    }
}

void NumericGradient(ModelFunction model, double *params, intnum np, void *extra, double x, double *grad) {
    for (intnum j = 0; j < np; ++j) {
        const double p = params[j];
        // The step is relative for ordinary values, so p = 2 gives h = 6e-6. Near zero a fixed
        // step takes over, which keeps h, and so the divisor below, from becoming 0 when p is 0.
        const double h = std::fabs(p) > 1.4901161193847656e-08 ? 3e-6 * std::fabs(p) : 4.470348358154297e-14;
        params[j] = p + h;
        const double f1 = model(params, np, extra, x);
        params[j] = params[j] + (-2.0) * h;
        const double f2 = model(params, np, extra, x);
        grad[j] = (f1 - f2) / (h + h);
        // The saved value is written back instead of adding h again, which could leave a rounding
        // error that builds up from point to point.
        params[j] = p;
    }
}

errnum NonlinNormalEqs(const double *x, const double *y, sizenum n, const double *params, intnum np, const double *w,
                       ModelFunction model, NormalEqsFunction normEqs, double *alpha, double *jac, double *beta,
                       double *cost, void *extra) {
    // A call that wants only the cost skips the gradient and so needs one model call per point
    // instead of 2 np + 1.
    const bool wantGradient = alpha != nullptr || beta != nullptr || jac != nullptr;
    Scratch<double> grad;
    Scratch<double> point;
    if (normEqs == nullptr && wantGradient) {
        if (grad.alloc(np) != kOk || point.alloc(np) != kOk) return kErrNoMemory;
        // NumericGradient perturbs its parameters in place, so it works on this copy and the const
        // params stay untouched, also for the residual computed at each point.
        std::memcpy(point.get(), params, static_cast<size_t>(np) * sizeof(double));
    }
    // Clearing first is required on both paths, since the callback and the loop below add to these
    // arrays. The jac array is left alone here because the loop assigns its entries.
    if (alpha != nullptr) std::memset(alpha, 0, static_cast<size_t>(np) * np * sizeof(double));
    if (beta != nullptr) std::memset(beta, 0, static_cast<size_t>(np) * sizeof(double));
    if (cost != nullptr) *cost = 0.0;
    if (normEqs != nullptr) {
        normEqs(x, y, w, n, params, np, cost, alpha, jac, beta, extra);
        return kOk;
    }
    double sum = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        const double c = Weight(w, i);
        const double r = y[i] - model(params, np, extra, x[i]);
        sum += c * r * r;
        if (!wantGradient) continue;
        double *g = grad.get();
        NumericGradient(model, point.get(), np, extra, x[i], g);
        for (intnum j = 0; j < np; ++j) {
            if (alpha != nullptr)
                for (intnum k = 0; k <= j; ++k) alpha[static_cast<ptrdiff_t>(j) * np + k] += c * g[j] * g[k];
            // With r = y - f, beta points towards lower cost, which is why DampedStep adds d to
            // the parameters. Only the lower triangle of alpha is summed in this loop; it is
            // mirrored once at the end.
            if (beta != nullptr) beta[j] += c * g[j] * r;
            if (jac != nullptr) jac[static_cast<ptrdiff_t>(i) * np + j] = g[j];
        }
    }
    // Only the cost is divided by n. Both alpha and beta remain plain sums, so their common scale
    // cancels in the undamped step.
    if (cost != nullptr) *cost = sum / n;
    if (alpha != nullptr)
        for (intnum j = 0; j < np; ++j)
            for (intnum k = 0; k < j; ++k)
                alpha[static_cast<ptrdiff_t>(k) * np + j] = alpha[static_cast<ptrdiff_t>(j) * np + k];
    return kOk;
}

errnum NonlinNormalEqsLAR(const double *x, const double *y, sizenum n, const double *params, intnum np,
                          const double *w, ModelFunction model, NormalEqsFunction normEqs, double *alpha, double *beta,
                          double *cost, void *extra) {
    Scratch<double> sc;
    if (sc.alloc(2 * static_cast<int64_t>(n)) != kOk) return kErrNoMemory;
    double *f = sc.get();
    double *u = f + n;
    FillBestFit(model, params, np, extra, x, n, f);
    const errnum wrc = LARWeights(y, f, w, n, u);
    if (wrc < 0) return wrc;
    // The reweighted equations supply the step only, so their own cost is not requested. The cost
    // that is compared between attempts comes from MeanAbsResidual with the caller's weights, not
    // with u.
    const errnum rc = NonlinNormalEqs(x, y, n, params, np, u, model, normEqs, alpha, nullptr, beta, nullptr, extra);
    if (rc < 0) return rc;
    if (cost != nullptr) MeanAbsResidual(y, f, w, n, cost);
    return rc;
}

errnum NonlinNormalEqsBisquare(const double *x, const double *y, sizenum n, const double *params, intnum np,
                               const double *w, ModelFunction model, NormalEqsFunction normEqs, double *alpha,
                               double *beta, double *cost, void *extra) {
    const int64_t nnp = static_cast<int64_t>(n) * np;
    Scratch<double> scratch;
    Scratch<double> jac;
    if (scratch.alloc(static_cast<int64_t>(np + 2) * n) != kOk || jac.alloc(nnp) != kOk) return kErrNoMemory;
    double *G = scratch.get();
    double *r = G + nnp;
    double *d = r + n;
    double *J = jac.get();
    // This first pass, under the caller's weights, exists to obtain the Jacobian and alpha for the
    // leverages. The last call of the function builds alpha again under the robust weights.
    errnum rc = NonlinNormalEqs(x, y, n, params, np, w, model, normEqs, alpha, J, nullptr, nullptr, extra);
    if (rc < 0) return rc;
    if (w != nullptr)
        for (sizenum i = 0; i < n; ++i) {
            // Rows are scaled by the square root of the weight so that J^T J equals the weighted
            // alpha; otherwise the leverages would not match the matrix inverted next.
            const double s = std::sqrt(std::fabs(w[i]));
            for (intnum k = 0; k < np; ++k) J[static_cast<ptrdiff_t>(i) * np + k] *= s;
        }
    // The pseudo-inverse overwrites alpha, which therefore holds no normal matrix until the
    // closing NonlinNormalEqs call refills it.
    rc = zmPseudoInverse(alpha, np, np, nullptr, -1.0);
    if (rc < 0) return rc;
    rc = zmMatrixMul(J, alpha, n, np, np, G);
    if (rc < 0) return rc;
    LeverageFactors(G, J, n, np, w, r);
    // The leverage factors in r become adjusted residuals by multiplying each with its raw
    // residual.
    for (sizenum i = 0; i < n; ++i) r[i] *= y[i] - model(params, np, extra, x[i]);
    // The bisquare weights of this evaluation; with a zero scale, or more
    // zero weights than the fit can spare, the caller's weights stand.
    double *v = G;  // G is no longer needed
    sizenum zeros = 0;
    bool scaleZero = false;
    rc = BisquareWeights(r, n, w, d, v, &zeros, &scaleZero);
    if (rc < 0) return rc;
    // At least np points must keep a nonzero weight for the robust set to be used. With n = 10 and
    // np = 3, seven zero weights are accepted and eight fall back to w.
    const double *weights = (!scaleZero && zeros <= n - np) ? v : w;
    return NonlinNormalEqs(x, y, n, params, np, weights, model, normEqs, alpha, nullptr, beta, cost, extra);
}

// For lambda = 1 a diagonal entry of 3 becomes 2 * 3 + 1 = 7. The added lambda lifts an entry of 0
// to lambda, so a parameter without influence still has a damped equation.
errnum LMSolveStep(const double *alpha, const double *beta, intnum np, double *params, double lambda) {
    return DampedStep(alpha, beta, np, params, lambda + 1.0, lambda, false);
}

// Here lambda = 1 turns a diagonal entry of 3 into 6, and an entry of 0 stays 0 whatever the
// damping.
errnum zmGetNewCoef(const double *alpha, const double *beta, intnum np, double *coef, double lambda) {
    return DampedStep(alpha, beta, np, coef, 1.0 + lambda, 0.0, true);
}

errnum BoundedNonlinFit(const double *x, const double *y, const double *w, sizenum n, FitMethod method,
                        ModelFunction model, NormalEqsFunction normEqs, double *params, const double *upper,
                        const double *lower, intnum np, int32_t *maxIter, double *lambda, double *bestFit,
                        double *residual, void *extra, double tol) {
    if (n < 1) return kErrEmptyInput;
    if (n < np) return kErrModelOrder;
    if (method > kFitBisquare) return kErrSelector;
    if (np < 1 || maxIter == nullptr || lambda == nullptr || model == nullptr) return kErrEmptyInput;
    const int64_t nn = static_cast<int64_t>(np) * np;
    Scratch<double> work;
    Scratch<int32_t> state;
    if (work.alloc(2 * nn + 3 * static_cast<int64_t>(np)) != kOk || state.allocZero(np) != kOk) return kErrNoMemory;
    if (params == nullptr) return kErrEmptyInput;
    const bool boxed = upper != nullptr && lower != nullptr;
    if (boxed)
        for (intnum i = 0; i < np; ++i)
            if (lower[i] > upper[i]) return kErrBoundsOrder;
    // The start is moved into the box before the first evaluation, so the initial cost and the
    // states used by the first freeze belong to the same point.
    ClampToBounds(params, upper, lower, np, state.get());
    // A NaN tolerance is deliberately let through: the relative tests then come out false and the
    // loop ends by its other exits.
    if (!(tol > 0.0) && !std::isnan(tol)) tol = 1e-8;
    if (!(*lambda > 0.0) && !std::isnan(*lambda)) *lambda = 1.0;

    double *alpha = work.get();
    double *trialAlpha = alpha + nn;
    double *beta = trialAlpha + nn;
    double *trialBeta = beta + np;
    double *trial = trialBeta + np;
    const size_t pBytes = static_cast<size_t>(np) * sizeof(double);
    const size_t aBytes = static_cast<size_t>(nn) * sizeof(double);

    double cost = 0.0;
    errnum status = Evaluate(method, x, y, n, params, np, w, model, normEqs, alpha, beta, &cost, extra);
    if (status < 0) return status;
    FreezeBoundParams(state.get(), np, alpha, beta);

    // An attempt evaluates the model and its derivatives at every point (the
    // bisquare method forms the normal matrix twice), passes over the points
    // for the robust weights and cost, and solves the damped np by np system.
    const int64_t perPoint = (2 * static_cast<int64_t>(np) + 1) * (method == kFitBisquare ? 2 : 1) + 2;
    const int32_t cap = FitIterationCap(static_cast<int64_t>(n) * perPoint + kFitSolveUnits * np, kAttemptCap);
    // Attempts are numbered from 0, so a limit of L allows L + 1 of them and a limit of 0 still
    // makes one. A negative limit is kept as -1 and is stopped by the cap alone.
    const int32_t limit = *maxIter >= 0 ? std::min(*maxIter, cap) : -1;
    int32_t k = 0;
    for (;; ++k) {
        if (limit >= 0 && k > limit) break;
        if (limit < 0 && k >= cap) {
            status = kErrNoConvergence;
            break;
        }
        // The step works on copies, so params, alpha and beta still describe the current point if
        // the trial is rejected.
        std::memcpy(trial, params, pBytes);
        std::memcpy(trialAlpha, alpha, aBytes);
        std::memcpy(trialBeta, beta, pBytes);
        const errnum step = LMSolveStep(trialAlpha, trialBeta, np, trial, *lambda);
        bool rejected = false;
        if (step == kErrInfOrNaN) {
            // The damped system overflowed: no step could be formed, which is
            // a rejected attempt, not a converged one.
            rejected = true;
        } else if (step < 0) {
            return step;
        }
        double trialCost = 0.0;
        if (!rejected) {
            // This overwrites state with that of the trial. Nothing has to be restored after a
            // rejection, because the current alpha and beta were frozen when their own point was
            // evaluated.
            ClampToBounds(trial, upper, lower, np, state.get());
            if (method == kFitBisquare) {
                // The bisquare fit also ends when no parameter moves by more than tol times its
                // size, for example 5e-7 at 50 with tol = 1e-8. A parameter at 0 must not move at
                // all. The trial is discarded and params stays.
                bool small = true;
                for (intnum j = 0; j < np && small; ++j)
                    small = std::fabs(params[j] - trial[j]) <= tol * std::fabs(params[j]);
                if (small) {
                    status = kOk;
                    break;
                }
            }
            const errnum rc =
                Evaluate(method, x, y, n, trial, np, w, model, normEqs, trialAlpha, trialBeta, &trialCost, extra);
            if (rc < 0) return rc;
            FreezeBoundParams(state.get(), np, trialAlpha, trialBeta);
            if (Accepts(trialCost, cost)) {
                status = rc;
                // A relative drop below tol ends the fit: from 1 to 1 - 1e-9 qualifies at tol =
                // 1e-8. The second test is needed for an exact fit, where 0 < 0 would be false for
                // ever.
                const bool converged = cost - trialCost < tol * cost || trialCost == 0.0;
                std::memcpy(params, trial, pBytes);
                cost = trialCost;
                if (converged) break;
                *lambda = *lambda * 0.4;
                std::memcpy(alpha, trialAlpha, aBytes);
                std::memcpy(beta, trialBeta, pBytes);
                // An accepted step on the last allowed attempt reports no convergence. A rejection
                // there leaves through the test at the top of the loop and keeps the earlier
                // status.
                if (limit >= 0 && k == limit) {
                    status = kErrNoConvergence;
                    break;
                }
                continue;
            }
            // Heavier damping cannot help when the current point has no finite cost either. A
            // finite current cost with an infinite trial is an ordinary rejection.
            if (!std::isfinite(cost) && !std::isfinite(trialCost)) {
                *maxIter = k;
                return kErrInfOrNaN;
            }
            // A trial that is worse only within the tolerance: the current
            // point is stationary to the precision asked for.
            if (trialCost - cost <= tol * cost) {
                status = rc;
                break;
            }
        }
        *lambda = *lambda * 10.0;
        if (*lambda > kLambdaStall) {
            // No step lowers the cost even with heavy damping: the search has
            // stalled away from a converged point.
            status = kErrNoConvergence;
            break;
        }
    }
    *maxIter = k;
    if (residual != nullptr) {
        if (method == kFitBisquare) {
            // The bisquare cost used in the loop depends on robust weights, so the reported
            // residual is recomputed under the caller's weights. A null normEqs selects the
            // cost-only loop, as the callback contract does not allow a null alpha.
            const errnum rc =
                NonlinNormalEqs(x, y, n, params, np, w, model, nullptr, nullptr, nullptr, nullptr, residual, extra);
            if (rc < 0) return rc;
        } else {
            *residual = cost;
        }
    }
    if (bestFit != nullptr) FillBestFit(model, params, np, extra, x, n, bestFit);
    return status;
}
