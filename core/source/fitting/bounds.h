// Confidence and prediction bounds of fitted models: the linearised
// covariance of weighted least squares, scaled by the residual variance
// s^2 = SSE/(n - p) and the two-sided Student t value at (1 + level)/2.
//
// For each point the half-width is t sqrt(q s^2) (confidence) or
// t sqrt((q + 1/|w|) s^2) (prediction; 1 in place of 1/|w| unweighted), with
// q = g^T C g, g the model's gradient in its coefficients and C the
// pseudo-inverse of sum |w| g g^T (directions with a singular value of the
// weighted design at or below s_max sqrt(p eps) dropped, the rule of the
// default pseudo-inverse of the normal matrix). Confidence cores also give
// each coefficient's half-width d_j = t sqrt(C_jj s^2) and its bounds.
//
// Codes, in order: -20140 base <= 0 (logarithm), -20007 n < 3 (-20069 n < 4
// for the Gaussian), -20068 a non-finite coefficient, -20026 width 0
// (Gaussian), -20053 level outside (0, 1) or NaN, -20140 an x <= 0 (power),
// -20001 memory, -20068 a non-finite design, -20062 no SVD convergence.
// The polynomial cores: -20037 n <= k, -20053 level, -20003 k < 1, -20068 a
// non-finite weight or coefficient.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

errnum zmConfBndLinear(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                       double *coefUpper, double *coefLower, double *half1, double *half2, double slope,
                       double intercept, double level);
errnum zmPredBndLinear(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                       double slope, double intercept, double level);
errnum zmConfBndExp(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                    double *coefUpper, double *coefLower, double *half1, double *half2, double a, double b,
                    double level);
errnum zmPredBndExp(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                    double a, double b, double level);
errnum zmConfBndPower(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                      double *coefUpper, double *coefLower, double *half1, double *half2, double a, double b,
                      double level);
errnum zmPredBndPower(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                      double a, double b, double level);
errnum zmConfBndLog(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                    double *coefUpper, double *coefLower, double *halfA, double *halfC, double base, double a,
                    double c, double level);
errnum zmPredBndLog(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                    double base, double a, double c, double level);
errnum zmConfBndGauss(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                      double *coefUpper, double *coefLower, double *halfAmp, double *halfCentre, double *halfWidth,
                      double amplitude, double centre, double width, double level);
errnum zmPredBndGauss(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                      double amplitude, double centre, double width, double level);
errnum zmConfBndPoly(const double *x, const double *y, const double *w, sizenum n, const double *coef, sizenum k,
                     double *upper, double *lower, double *coefUpper, double *coefLower, double *coefHalf,
                     double level);
errnum zmPredBndPoly(const double *x, const double *y, const double *w, sizenum n, const double *coef, sizenum k,
                     double *upper, double *lower, double level);
