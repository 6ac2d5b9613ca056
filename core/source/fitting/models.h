// Linearised model fits: exponential a e^(b x), power a x^b, logarithmic
// a log_base(c x) and the Gaussian peak a exp(-((x - c)/s)^2 / 2), each
// started from a linearisation and (except the logarithm) refined
// iteratively. Weights are used as |w_i|; the mse has divisor n.
//
// Shared rules: a NaN weight is -20068; all weights but one zero -20141 (the
// Gaussian also refuses all but two); all zero means unweighted. Whenever a
// best-fit array or an mse destination is given, the best fit is written
// into bestFit, or over y when bestFit is null. The iteration cell holds the
// limit on entry (negative: no refinement) and the iterations made on return.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// The base that selects the natural logarithm: the five-decimal literal.
inline constexpr double kNaturalBase = 2.71828;

// Base and divisor of the logarithmic model, held together.
struct LogBaseParams {
    double base;
    double divisor;  // 1 for the natural base, ln(base) otherwise
};

// ln x for the natural base, log10 x for 10, ln x / divisor otherwise.
double LogBase(double x, double base, double divisor);
// exp(p) for the natural base, pow(base, p) otherwise.
double PowBase(double base, double p);
// 1 all > 0, -1 all < 0, 0 otherwise (n >= 1).
int32_t SignOfAll(const double *x, sizenum n);
// -1 when more elements are negative than positive, else 1.
int32_t MajoritySign(const double *y, sizenum n);

// Exponential fit. method 0: the weighted line through (x, ln(sg y)) with
// weights y^2 |w| over the points of the majority sign sg; method 1: then
// Gauss-Newton steps from the usable guess or that start, keeping the best
// pair. -20006 n < 2, -20061 another method, -20037 fewer than two points of
// the majority sign, the solver's codes.
errnum zmExpFit(const double *x, double *y, const double *w, sizenum n, double *bestFit, double *a, double *b,
                double *mse, intnum method, const double *guess, int32_t *iterations, double tol, double floor);
// Power fit: as the exponential with Gauss-Newton always; -20140 an x <= 0.
errnum zmPowerFit(const double *x, double *y, const double *w, sizenum n, double *bestFit, double *a, double *b,
                  double *mse, const double *guess, int32_t *iterations, double tol, double floor);
// Logarithmic fit in closed form. -20140 base <= 0 or base 1, -20006 n < 2,
// -20036 x values not all of one sign, zmLinFit's codes.
errnum zmLogFit(double base, const double *x, double *y, const double *w, sizenum n, double *bestFit, double *a,
                double *c, double *mse);
// Gaussian peak fit: a start from the peak and log ratios (or the usable
// guess), then gradient steps with step halving while the mse falls by more
// than tol relative. -20007 n < 3, -20068 a non-finite x, -20026 a zero start
// width or a lone peak without a same-sign neighbour on each side.
errnum zmGaussianPeakFit(const double *x, double *y, const double *w, sizenum n, double *bestFit, double *amplitude,
                         double *centre, double *width, double *mse, const double *guess, int32_t *iterations,
                         double tol, double floor);
