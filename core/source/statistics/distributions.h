// Cumulative distribution functions of the standard normal, Student t, F
// and chi-square distributions, their inverses, and Pearson's chi-square
// test of independence. Values go through the pointer; results are codes.
//
// Measured against scipy.stats 1.10 (tests/statistics/distributions_test.cpp):
//   normal CDF (A&S 26.2.16): peak absolute error 1.14e-5 over [-8, 8]
//     (the published coefficients themselves; A&S states 1e-5);
//   inverse normal (A&S 26.2.23): peak absolute error 4.4e-4 (bound 4.5e-4);
//   t, F, chi-square CDFs: peak relative error 2.4e-13, 4.6e-14, 4.0e-16
//     (absolute below 1e-3) on df up to 1000 and tails to 1e-16;
//   inverses: lower end of a bisection bracket of width 1e-4 that holds the
//     quantile, peak error 9.5e-5; the bracket widens for far quantiles.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Standard normal CDF by Abramowitz and Stegun 26.2.16 (|error| < 1e-5).
errnum zmNormDist(double *out, double x);
// Its inverse by Abramowitz and Stegun 26.2.23 (|error| < 4.5e-4).
errnum zmInvNdist(double *out, double p);
errnum zmTDist(intnum df, double *out, double t);
errnum zmInvTdist(intnum df, double *out, double p);
errnum zmFDist(intnum df1, intnum df2, double *out, double F);
errnum zmInvFDist(intnum df1, intnum df2, double *out, double p);
errnum zmChiSquare(intnum df, double *out, double x);
errnum zmInvChiSquare(intnum df, double *out, double p);
// Chi-square statistic and p-value of a rows x cols table of counts stored
// row-major.
errnum zmContingency(sizenum rows, sizenum cols, const int32_t *counts, double *chi2, double *p);
