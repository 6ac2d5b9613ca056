// Bounded Levenberg-Marquardt solver: nonlinear least squares (plain,
// least absolute residual by reweighting, or bisquare robust weights) for a
// model given as a callback, inside an optional box of parameter bounds.
// Row-major matrices; np parameters, n points.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Weighting method of the solver.
using FitMethod = uint16_t;
enum : FitMethod { kFitLeastSquares = 0, kFitLeastAbsolute = 1, kFitBisquare = 2 };

// Model value at x for the np parameters. Must not keep or change params.
using ModelFunction = double (*)(const double *params, intnum np, void *extra, double x);

// Normal equations of a model at params, added to what the caller zeroed:
// alpha (np x np, both triangles) = sum c_i g_i g_i^T, beta_j = sum c_i g_ij r_i,
// jac (n x np, unweighted) and the least-squares cost (1/n) sum c_i r_i^2,
// c_i = |w_i| or 1. cost, jac and beta may be null.
using NormalEqsFunction = void (*)(const double *x, const double *y, const double *w, sizenum n, const double *params,
                                   intnum np, double *cost, double *alpha, double *jac, double *beta, void *extra);

// Per-parameter bound state: free, held on the lower or on the upper bound.
enum : int32_t { kBoundFree = 0, kBoundLower = 1, kBoundUpper = 2 };

// The fit. params (np) is the start on entry and the last accepted point on
// return; *maxIter is the attempt limit (negative: none), held at a cap of
// 1000 attempts that the work budget of iteration_cap.h lowers to about
// 2^24 / (n (2 np + 3) + 2048 np) for large n (bisquare: n (4 np + 4); at
// least 10), and receives the number
// of the last attempt; reaching the cap ends the fit as the limit would; *lambda is the damping,
// updated in place (not above 0: 1.0). tol not above 0 becomes 1e-8.
// residual receives the final cost (the weighted least-squares cost for the
// bisquare method), bestFit the model at every x. The box holds only when
// both upper and lower are given. Codes: -20003 n < 1 or params null,
// -20037 n < np, -20061 method, -20001 memory, -20019 lower above upper,
// -20104 a NaN residual in a robust reweighting, the step solver's errors,
// -20068 both costs infinite or NaN (only *maxIter written), -20062 the
// attempt limit reached after an accepted step or the damping grown past
// 1e4 without an accepted step (outputs written as on a normal end).
errnum BoundedNonlinFit(const double *x, const double *y, const double *w, sizenum n, FitMethod method,
                        ModelFunction model, NormalEqsFunction normEqs, double *params, const double *upper,
                        const double *lower, intnum np, int32_t *maxIter, double *lambda, double *bestFit,
                        double *residual, void *extra, double tol);

// Moves params into the box (only when both bounds are given; a NaN bound
// imposes nothing) and records each parameter's state when state is given.
void ClampToBounds(double *params, const double *upper, const double *lower, intnum np, int32_t *state);

// Takes the parameters held on a bound out of the normal equations: their
// row and column of alpha become the unit vector and a beta pointing out of
// the box becomes 0, so they can only move inwards.
void FreezeBoundParams(const int32_t *state, intnum np, double *alpha, double *beta);

// Weighted least-squares normal equations at params (numeric gradient when
// normEqs is null). alpha, jac, beta, cost: null when not wanted.
errnum NonlinNormalEqs(const double *x, const double *y, sizenum n, const double *params, intnum np, const double *w,
                       ModelFunction model, NormalEqsFunction normEqs, double *alpha, double *jac, double *beta,
                       double *cost, void *extra);
// Least absolute residual: the least-squares equations with weights
// c_i / max(|r_i|, t), t = 1% of the median |r| (1e-7 when that is 0); the
// cost is (1/n) sum |w_i r_i|.
errnum NonlinNormalEqsLAR(const double *x, const double *y, sizenum n, const double *params, intnum np,
                          const double *w, ModelFunction model, NormalEqsFunction normEqs, double *alpha, double *beta,
                          double *cost, void *extra);
// Bisquare weights on leverage-adjusted residuals; alpha is required.
errnum NonlinNormalEqsBisquare(const double *x, const double *y, sizenum n, const double *params, intnum np,
                               const double *w, ModelFunction model, NormalEqsFunction normEqs, double *alpha,
                               double *beta, double *cost, void *extra);

// Central-difference gradient of the model at x; params are perturbed in
// place and restored exactly.
void NumericGradient(ModelFunction model, double *params, intnum np, void *extra, double x, double *grad);

// One damped step: solves ((lambda + 1) diag(alpha) + lambda I + offdiag) d =
// beta in the least-squares sense and adds d to params. -20068 when the
// damped diagonal is not finite, -20001 memory, the solver's errors.
errnum LMSolveStep(const double *alpha, const double *beta, intnum np, double *params, double lambda);

// The step of a host that keeps its own curvature and gradient: diagonal
// scaled by (1 + lambda), no added lambda.
errnum zmGetNewCoef(const double *alpha, const double *beta, intnum np, double *coef, double lambda);
