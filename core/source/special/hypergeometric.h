// Confluent and Gauss hypergeometric functions.
#pragma once

#include <cstdint>

// Kummer's M(a, b, x) = 1F1(a; b; x) and Tricomi's U(a, b, x).
double zmKummer(double a, double b, double x);
double zmTricomi(double a, double b, double x);
// The 1F1 power series in extended precision; *err receives the estimated
// relative error, *lastRel (may be null) the last term relative to 1 + |sum|.
double Hyp1F1SeriesExt(double a, double b, double x, double *err, double *lastRel);
// The asymptotic series 2F0(a, b;; x) with converging factor type 1 or 2;
// *err receives the estimated absolute error.
double Hyp2F0(double a, double b, double x, int32_t type, double *err);
double TricomiUSmallX(double a, double b, double x);

// Gauss 2F1(a, b; c; x) for -1 <= x <= 1: the older and the revised driver,
// and the plain power series.
double zmGauss(double a, double b, double c, double x);
double zmGauss2011(double a, double b, double c, double x);
double Hyp2F1Series(double a, double b, double c, double x);
