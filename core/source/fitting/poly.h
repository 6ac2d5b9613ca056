// Polynomial fits y ~ c0 + c1 x + ... + c_order x^order on the power basis,
// optionally with some coefficients fixed in advance.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Highest power solved for without fixed terms.
inline constexpr intnum kPolyMaxSolvedPower = 25;

// Fits order + 1 coefficients (lowest power first) by the least-squares
// solver with the given algorithm. fixedIdx/fixedVal (m entries): powers
// forced to values; powers outside 0..order are ignored, a later entry wins.
// The best fit goes to bestFit (or to scratch when it is null, never over
// x) whenever an mse destination is given. method: 0 least squares, 1 least
// absolute residual (mse slot: the mean absolute residual; *iterations the
// reweighting limit, read only), 2 bisquare (mse slot: the squared error with
// the caller's weights; *iterations the pass limit in, passes made out);
// the slot means the same with and without fixed terms. Another method:
// -20061. -20103 order or m negative, -20037 order - m >= n, +20031 order
// above 25 (powers above the effective degree get 0), the solver's codes.
errnum zmPolyFit(const floatnum *x, const floatnum *y, const floatnum *w, sizenum n, intnum order, intnum algorithm,
                 const intnum *fixedIdx, const floatnum *fixedVal, intnum m, floatnum *bestFit, floatnum *coef,
                 floatnum *mse, intnum method, intnum *iterations, floatnum tol, floatnum floor);
