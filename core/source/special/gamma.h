// Gamma, beta and factorial family of real special functions.
//
// Pure functions of doubles: no state, no allocation. Bad arguments give NaN
// (domain, MathErrorHook kind 0) or +Inf (pole kind 1, overflow kind 2);
// non-finite arguments never call the hook. Methods and measured accuracy are
// stated at each definition in gamma.cpp.
#pragma once

#include <cstdint>

// Gamma function.
double GammaFn(double x);
// Gamma function by Stirling's formula with a correction series (x > 0).
double zmStirling(double x);
// ln Gamma(x) for x >= 0 (NaN with the domain hook for x < 0).
double zmLnGamma(double x);
// Digamma psi(x) = Gamma'(x)/Gamma(x).
double zmPsi(double x);
// n! and ln n! (NaN with the domain hook for n < 0).
double zmFact(int32_t n);
double zmLnFact(int32_t n);
// Regularised lower and upper incomplete gamma functions P(a, x), Q(a, x).
double IncGammaP(double a, double x);
double zmGammaC(double a, double x);
// Complete beta function B(a, b).
double BetaFn(double a, double b);
// Regularised incomplete beta function I_x(a, b).
double IncBeta(double a, double b, double x);

// Helpers shared by the special functions (not exported).
// Stirling error delta(x) = ln Gamma(x) - ((x - 1/2) ln x - x + ln sqrt(2 pi)), x > 0.
double LnGammaStirlingError(double x);
// ln(1 + t) - t without cancellation, t > -1.
double Log1pMinusX(double t);
