// Interpolation of tabulated data, cubic splines, least-squares B-spline
// curves, smoothing cubic splines and the removal of outlying points.
//
// Abscissae xa and ordinates ya hold n points. Every routine returns an
// errnum: 0, a negative code, or a positive warning passed on from a solver.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Value at x of the polynomial through all n points (Neville's scheme), with
// the last correction as error estimate (0 for n = 1). Points in any order.
// n < 1: -20003; two abscissae paired by the scheme equal: -20049.
errnum zmPolyInterp(const floatnum *xa, const floatnum *ya, sizenum n, floatnum *value, floatnum *error, floatnum x);

// Value at x of the diagonal rational function through all n points
// (Bulirsch-Stoer), with the last correction as error estimate. x equal to a
// tabulated abscissa returns that ordinate with error 0. n < 1: -20003; a
// pole at x: -20050.
errnum zmRatInterp(const floatnum *xa, const floatnum *ya, sizenum n, floatnum *value, floatnum *error, floatnum x);

// Second derivatives y2 (n values) of the cubic spline through the points,
// with end slopes yp1 and ypn; an end slope above 9.9e29 makes that end
// natural (second derivative 0). x strictly increasing or strictly
// decreasing. n < 1: -20003; n = 1: -20006; x not strictly monotone (or
// NaN): -20049.
errnum zmSpline(const floatnum *x, const floatnum *y, sizenum n, floatnum *y2, floatnum yp1, floatnum ypn);

// Value at x of the cubic spline of the table (xa, ya, y2a), ascending or
// descending; x outside the table extrapolates with the end interval's cubic.
// n < 1: -20003; a bracketing interval of zero width (n = 1 included): -20049.
errnum zmSpInterp(const floatnum *xa, const floatnum *ya, const floatnum *y2a, sizenum n, floatnum *value,
                  floatnum x);

// Least-squares B-spline curve of degree p with K = m + 1 control points
// through n points of dimension d (Y row-major n x d). Parameters from the
// abscissae x when given (non-decreasing), otherwise by mode (0 uniform,
// 1 chord length, 2 centripetal). Clamped knots placed by averaging the
// parameters. The normal equations are banded (half-bandwidth p) and solved
// by band Cholesky. The control points go to P (K x d), the fitted points to
// bestFit, or over Y when bestFit is null; mse (when given) is the weighted
// mean over the points of the squared distance to the fit.
// n < 2: -20006; p < 1: -20021; m < p: -20037; mode above 2: -20061; a zero
// weight: -20141; x decreasing: -20049; x non-finite, or non-finite normal
// equations: -20068; normal matrix not positive definite: -20071.
errnum zmBSplineFit(const floatnum *x, floatnum *Y, const floatnum *w, sizenum n, sizenum d, sizenum p, sizenum m,
                    intnum mode, floatnum *bestFit, floatnum *P, floatnum *mse);

// Smoothing cubic spline at the n abscissae x (strictly increasing): the
// values f minimising
//   balance * sum |w_i| (y_i - f_i)^2 + (1 - balance) * integral lambda f''^2
// (lambda piecewise constant, |lambda_i| on interval i; w and lambda default
// to 1). A balance outside [0, 1] is replaced by 8 / (((x[n-1]-x[0])/n)^3 + 8).
// The values go to bestFit, or over y when bestFit is null; objective (when
// given) receives the minimised value. n = 2 and balance 1 return the data.
// The system has n - 2 unknowns and five diagonals: solved as a band below
// 7 points dense.
// n < 2: -20006; x null: -20002; x not strictly increasing: -20049; a zero
// weight or interval weight: -20141; a NaN balance or non-finite data:
// -20068; solver codes (-20041) as they come.
errnum zmCubicSplineFit(floatnum balance, floatnum *y, sizenum n, const floatnum *x, const floatnum *w,
                        const floatnum *lambda, floatnum *bestFit, floatnum *objective);

// Points whose tested value (mode 0: y, 1: x, 2: both, x against range[0..1]
// and y against range[2..3]) is not strictly between the two bounds of its
// range (given in either order) are flagged; NaN values are kept. With keptY
// and keptX null the count pass flags the points (flags: n int32) and counts
// the kept ones; otherwise the fill pass copies the kept y, x (and w) in order
// and lists the removed indices ascending (when removed is given).
// Modes 0 and 1 with fewer than 2 range values: -20006; mode 2 with fewer
// than 4: -20069; a NaN bound: -20068; mode above 2: -20061.
errnum zmRmvOutlierRng(const floatnum *x, const floatnum *y, sizenum n, const floatnum *w, const floatnum *range,
                       sizenum rangeCount, uint16_t mode, int32_t *flags, floatnum *keptY, sizenum *kept,
                       floatnum *keptX, floatnum *keptW, int32_t *removed);

// With x or y null the count pass clears the n one-byte flags, sets the flag
// of every listed index (repeats allowed) and counts the kept points; an
// index outside 0 .. n-1: -20017. Otherwise the fill pass copies the
// unflagged y, x (and w) in order.
errnum zmRmvOutlierIndx(const floatnum *x, const floatnum *y, sizenum n, const floatnum *w, const int32_t *indices,
                        sizenum count, uint8_t *flags, floatnum *keptY, sizenum *kept, floatnum *keptX,
                        floatnum *keptW);
