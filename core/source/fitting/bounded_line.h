// Straight lines y ~ slope x + intercept with a box on (slope, intercept):
// weighted least squares, least absolute residuals and bisquare weights.
// upper = (slope, intercept) upper bounds, lower likewise; equal bounds fix
// a coefficient, infinite ones leave it free on that side.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Least squares from centred weighted sums. Inside the box the
// unconstrained line is returned; otherwise the exact minimum of the
// squared error over the box, which lies on an edge or a corner (each edge
// is a one-dimensional quadratic minimised in closed form and clamped).
// n = 0: the upper bounds, mse 0. n = 1: a second point chosen so that the
// line passes through the point (x0 + 1, y1) the bounds imply. The best fit
// goes to bestFit, or over y when bestFit is null, when mse is given.
// -20127 more free coefficients than points, -20068 a bad weight, -20141
// all weights but one zero (all zero: unweighted), -20019 a lower bound
// above its upper bound, -20001 memory.
errnum zmBoundLinearFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                        const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept,
                        floatnum *mse);

// Least absolute residuals: the bounded least-squares start, then
// alternating weighted-median slope and intercept steps, each clamped into
// the box, while the mean absolute residual falls by more than tol (1e-4
// when not above 0) relative and stays above floor (1e-12), at most
// *maxIter passes (the cell is only read; it becomes 0 for n <= 1, which is
// the least-squares fit). Points at x = 0 stay out of the slope steps.
// When any pass ran, the exact minimum over the box follows (the unbounded
// L1 line, or the best point of the box's edges when that line is outside).
// cost: the mean absolute residual. Extra codes: -20055 no x different from
// 0, -20075 sort stack, -20068 every candidate cost NaN.
errnum zmBoundLinearFitLAR(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                           const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept,
                           floatnum *cost, int32_t *maxIter, floatnum tol, floatnum floor);

// Bisquare: the bounded least-squares start, then passes that refit the
// bounded line with bisquare weights of the leverage-adjusted residuals
// (times |w|), at least one and at most max(*maxIter, 1), until both
// coefficients moved by at most tol (1e-4 when not above 0) relative, the
// scale is 0 or n - 1 weights are 0. mse: (1/n) sum |w| (y - f)^2 with the
// caller's weights. Extra codes: the median's (-20104 NaN residual).
errnum zmBoundLinearFitBi(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                          const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept,
                          floatnum *mse, int32_t *maxIter, floatnum tol);

// The unbounded bisquare straight line: as zmBoundLinearFitBi without a box;
// *maxIter receives the passes made. n = 2: the line through both points, 0
// passes, whatever the weights. -20006 n < 2.
errnum zmBiLinearFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit,
                     floatnum *slope, floatnum *intercept, floatnum *mse, int32_t *maxIter, floatnum tol);
