// Bounded nonlinear model fits: the exponential a e^(b x) + c, the power
// a x^b + c, the logarithm a log_base(c x) and the Gaussian peak
// a exp(-((x - c)/s)^2 / 2) + d, each with a lower and an upper bound on
// every parameter, on the bounded Levenberg-Marquardt solver.
//
// Bounds: upper and lower hold np values each (3, 3, 2, 4 in the order of
// the formulas). Equal bounds fix a parameter; +infinity above and
// -infinity below mean no bound. A parameter counts as free when its two
// bounds differ (a NaN bound counts as differing).
//
// Shared rules of the four cores: more free parameters than points is
// -20127; n = 0 with every parameter fixed gives the upper bounds, mse 0 and
// *maxIter 0. With fewer points than the model needs the data are repeated
// (PadDataPoints) and the start comes from the bounds (upper when finite,
// else lower when finite, else 0). method is the solver's FitMethod
// (-20061 above 2). Weights are |w_i|; an infinite, NaN or extreme weight
// is -20068; all zero means unweighted; too few non-zero weights (fewer
// than the parameter count) is -20141. *maxIter is the caller's attempt
// budget (only read). tol not above 0 means 1e-4. The mse slot receives
// the solver's final cost: the mean weighted squared residual (least
// squares), the mean absolute weighted residual (least absolute residual),
// or the mean squared residual with the caller's weights (bisquare).
// Whenever bestFit or mse is given, the best fit at the caller's points is
// written into bestFit, or over y when bestFit is null. The solver's
// attempt limit (-20062) is never an error of these fits.
#pragma once

#include "fitting/lm.h"
#include "zm/errors.h"
#include "zm/types.h"

// Model callbacks (ModelFunction) and their normal equations
// (NormalEqsFunction). The power and Gaussian models drop their offset
// when handed one parameter fewer (np 2, np 3) and give NaN for another
// np; the normal equations always use the model's full parameter count.
double ExpModel(const double *params, intnum np, void *extra, double x);
double PowerModel(const double *params, intnum np, void *extra, double x);
double LogModel(const double *params, intnum np, void *extra, double x);  // extra: LogBaseParams
double GaussModel(const double *params, intnum np, void *extra, double x);
void ExpNormalEqs(const double *x, const double *y, const double *w, sizenum n, const double *params, intnum np,
                  double *cost, double *alpha, double *jac, double *beta, void *extra);
void PowerNormalEqs(const double *x, const double *y, const double *w, sizenum n, const double *params, intnum np,
                    double *cost, double *alpha, double *jac, double *beta, void *extra);
void LogNormalEqs(const double *x, const double *y, const double *w, sizenum n, const double *params, intnum np,
                  double *cost, double *alpha, double *jac, double *beta, void *extra);
void GaussNormalEqs(const double *x, const double *y, const double *w, sizenum n, const double *params, intnum np,
                    double *cost, double *alpha, double *jac, double *beta, void *extra);

// Repeats data shorter than the parameter vector: n = 1 writes the point
// (and its weight) np times, n = 2 or 3 writes the points twice in a row;
// *n becomes the new count. Any other n writes nothing. The outputs hold
// max(np, 2 n) values.
void PadDataPoints(const double *x, const double *y, const double *w, sizenum *n, double *xOut, double *yOut,
                   double *wOut, intnum np);

// Start values (a, b, c) for a e^(b x) + c: the offset c from the vertex
// of a least-squares parabola (0 when the parabola is flat), then the
// linearised exponential fit of y - c. Codes of zmPolyFit and zmExpFit,
// -20001 memory.
errnum ExpOffsetGuess(const double *x, const double *y, const double *w, sizenum n, double *params);

// guess (3 values) or null; a guess with an infinite, NaN or extreme value
// is not used. Codes in order: -20127, -20001, -20061, (power: -20140 an
// x <= 0), -20068, -20141, the start's codes, the solver's codes other than
// -20062, -20068 a final cost that is not finite.
errnum zmBoundExpFit(const double *x, double *y, const double *w, sizenum n, const double *upper, const double *lower,
                     FitMethod method, const double *guess, int32_t *maxIter, double *bestFit, double *a, double *b,
                     double *c, double *mse, double tol);
errnum zmBoundPowerFit(const double *x, double *y, const double *w, sizenum n, const double *upper, const double *lower,
                       FitMethod method, const double *guess, int32_t *maxIter, double *bestFit, double *a, double *b,
                       double *c, double *mse, double tol);

// The unconstrained fit of the method first (zmLogFit, zmLARLogFit,
// zmBiLogFit); the solver runs only when that fit leaves the box, from it,
// with the caller's attempt budget. Codes in order: -20127, -20001, -20068
// (one point, a free and x0 upper1 <= 0), -20061, -20036 an x <= 0, -20068
// weights, -20141, the unconstrained fit's codes, the solver's codes other
// than -20062.
errnum zmBoundLogFit(const double *x, double *y, const double *w, sizenum n, const double *upper, const double *lower,
                     FitMethod method, int32_t *maxIter, double *bestFit, double *a, double *c, double *mse,
                     double base, double tol);

// Gaussian peak with offset: start from guess (4 values, unless one is
// infinite, NaN or extreme), or from the histogram estimate (baseline from
// the crowded bin, both polarities refined by zmGaussianPeakFit, the better
// one kept; -20064 when neither refines), or from the bounds on padded
// data. A start width of 0 is -20026. The width is returned as |s|.
errnum zmBoundGaussianFit(const double *x, double *y, const double *w, sizenum n, const double *upper,
                          const double *lower, FitMethod method, const double *guess, int32_t *maxIter, double *bestFit,
                          double *a, double *c, double *s, double *d, double *mse, double tol);

// The histogram start of the Gaussian fit on the n points (a, c, s, d into
// start). Exposed for tests.
errnum GaussHistogramStart(const double *x, const double *y, const double *w, sizenum n, double *start);
