// Cumulative distribution functions of the standard normal, Student t, F
// and chi-square distributions, their inverses, and Pearson's chi-square
// test of independence. Values go through the pointer; results are codes.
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
