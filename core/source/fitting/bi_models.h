// Bisquare (robust) model fits: exponential a e^(b x), logarithmic
// a log_base(c x), power a x^b and the Gaussian peak
// a exp(-((x - c)/s)^2 / 2). Each starts from the least-squares model fit
// with the caller's weights and then makes bisquare passes: the residuals
// of the current coefficients, adjusted for the leverage of the model's
// Jacobian at those coefficients, are reweighted by the bisquare function
// (tuning constant 4.685 on the median absolute deviation over 0.6745) and
// the model is fitted again with those weights times |w|.
//
// Shared rules: *maxIter is the pass limit on entry (the first pass runs
// whatever it is; at most 10000) and the passes made on return. The passes
// stop once every coefficient moved by at most tol relative (tol not above 0,
// NaN included: 1e-4), when the residual scale is 0, or before a refit that
// would keep fewer than two points (Gaussian: three) with a non-zero weight;
// the current coefficients stand and the result is success. floor (not above
// 0: 1e-12) is handed to the least-squares core. When mse is given the best
// fit goes to bestFit, or over y when bestFit is null, and mse = (1/n) sum
// |w_i| (y_i - f_i)^2 with the caller's weights; with only bestFit just the
// best fit is written. Nothing is written on failure. Codes: -20006 n < 2
// (Gaussian -20007 n < 3), -20104 a NaN residual in a pass, -20001 memory,
// and the least-squares cores' codes.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Exponential: the start and every refit by zmExpFit with the caller's
// method (start: the guess and 100 iterations; refits: no guess, 50).
errnum zmBiExpFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                  floatnum *b, floatnum *mse, intnum method, const floatnum *guess, int32_t *maxIter, floatnum tol,
                  floatnum floor);

// Logarithmic: the start and every refit by zmLogFit (closed form).
// -20140 base not above 0 or base 1, -20036 x values not all of one sign.
errnum zmBiLogFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                  floatnum *c, floatnum *mse, int32_t *maxIter, floatnum base, floatnum tol);

// Power: the start and every refit by zmPowerFit (start: the guess and 100
// iterations; refits: no guess, 50). -20140 an x not above 0.
errnum zmBiPowerFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                    floatnum *b, floatnum *mse, const floatnum *guess, int32_t *maxIter, floatnum tol, floatnum floor);

// Gaussian peak: the start by zmGaussianPeakFit with the guess and 500
// iterations, every refit from the current coefficients as its guess, with
// tolerance 1e-8 and 300 iterations.
// The width is returned as |s|. -20068 a non-finite x, -20026 a zero width.
errnum zmBiGaussFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit,
                    floatnum *amplitude, floatnum *centre, floatnum *width, floatnum *mse, const floatnum *guess,
                    int32_t *maxIter, floatnum tol, floatnum floor);
