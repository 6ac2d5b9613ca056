// Least-absolute-residual straight line and model fits: the companion sort,
// the straight line by alternating weighted medians, and the exponential,
// power, logarithmic and Gaussian models by reweighting their least-squares
// cores. Every cost is the mean absolute residual (MeanAbsResidual).
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Sorts keys ascending in place, applying every exchange to companion too
// (quicksort with an explicit stack, insertion below 8 elements). stack
// holds stackSize + 1 entries. -20075 when the stack would overflow (the
// arrays are then partly sorted).
errnum SortWithCompanion(floatnum *keys, floatnum *companion, sizenum n, intnum *stack, intnum stackSize);

// Weighted median of keys sorted ascending with their weights: the first
// key at which the running weight reaches half the total. When the total is
// not positive or not finite no key qualifies; the middle key is returned.
double SortedWeightedMedian(const double *keys, const double *weights, sizenum n);

// Straight line y ~ slope x + intercept minimising the mean absolute
// residual: the least-squares start, then alternating weighted-median slope
// and intercept steps while the cost falls by more than tol (1e-4 when not
// above 0) relative and stays above floor (1e-12 when not above 0), at most
// *iterations passes (received back: the passes made). Points at x = 0 do
// not enter the slope steps. When any pass ran, the exact L1 line follows
// (L1VertexDescent on the design (x, 1)), kept when its cost is lower.
// n = 2: the line through both points, cost 0.
// The best fit goes to bestFit, or over y when bestFit is null, whenever
// bestFit or cost is given. -20006 n < 2, -20055 no x different from 0,
// -20068 every candidate cost NaN, -20001 memory, zmLinFit's codes.
errnum zmLARLinearFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit,
                      floatnum *slope, floatnum *intercept, floatnum *cost, intnum *iterations, floatnum tol,
                      floatnum floor);

// The model fits: the least-squares model core as the start (with the
// caller's method and guess), then refits with the weights
// |w_i| / max(|r_i|, t) (t = 1% of the median |r|, 1e-7 when 0) while the
// cost falls, as for the straight line. Best fit and cost as above. When
// the loop ran, a finish follows, taken only when it lowers the cost: the
// log model takes the exact L1 line in log|x| (its problem is linear in
// (a, a log|c|)); the others profile the amplitude out (for fixed shape
// parameters the best amplitude is a weighted median) and search the
// profile: over b by bracketing, golden section and the profile's
// breakpoints (exponential, power); over (centre, width) by Nelder-Mead
// from the reweighted fit and from the running-median peak, then the
// Gaussians through three points (Gaussian). Every search is capped.
// -20068 every candidate cost NaN, -20001 memory, the model cores' codes.
errnum zmLARExpFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                   floatnum *b, floatnum *cost, intnum method, const floatnum *guess, intnum *iterations,
                   floatnum tol, floatnum floor);
errnum zmLARPowerFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                     floatnum *b, floatnum *cost, const floatnum *guess, intnum *iterations, floatnum tol,
                     floatnum floor);
// -20140 base <= 0 (a NaN base passes to the core).
errnum zmLARLogFit(floatnum base, floatnum tol, floatnum floor, const floatnum *x, floatnum *y, const floatnum *w,
                   sizenum n, floatnum *bestFit, floatnum *a, floatnum *c, floatnum *cost, intnum *iterations);
// The start runs the peak core with 10x the limit, each refit with 5x
// (the limit held at kLARMaxPasses; the refits together take at most 40000
// gradient steps, then one each). The width is returned as |width|.
errnum zmLARGaussFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit,
                     floatnum *amplitude, floatnum *centre, floatnum *width, floatnum *cost, const floatnum *guess,
                     intnum *iterations, floatnum tol, floatnum floor);

// The least-absolute-residual line inside a box (n >= 2): the bounded
// least-squares start, then the weighted-median steps of zmLARLinearFit,
// each clamped into the box, then the exact finish: the unbounded L1 line
// when it lies in the box, else the best point of the box's edges.
// *iterations as for zmLARLinearFit.
errnum BoundedLARLine(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                      const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept,
                      floatnum *cost, intnum *iterations, floatnum tol, floatnum floor);
