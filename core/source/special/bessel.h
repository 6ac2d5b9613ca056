// Bessel and Airy functions of real argument.
//
// Pure functions of doubles: no state, no allocation. Bad arguments give NaN
// or an infinity and a MathErrorHook call (kind 0 domain, 1 singularity,
// 2 overflow, 3 underflow, 4 loss of precision). Methods and measured
// accuracy are stated at each definition.
#pragma once

#include <cstdint>

// Integer order (bessel_int.cpp).
double BesselI0(double x);
double BesselI1(double x);
double BesselK0(double x);
double BesselK1(double x);
double BesselJ0(double x);
double BesselJ1(double x);
double BesselY0(double x);
double BesselY1(double x);
double BesselJn(int32_t n, double x);
double BesselYn(int32_t n, double x);
double zmBesselKn(int32_t n, double x);
// From this order on J_n, Y_n and K_n take the large-order methods of real
// order (a bounded number of steps) instead of recurrences of n steps
// (J_n(1e9, 5e8) took seconds): K always, J and Y for x <= n. Past the
// turning point the forward recurrences of J and Y stay more accurate (the
// uniform and Hankel forms lose up to 1e-11 of the envelope there) and are
// kept up to kRecurrenceAlwaysBelow, where they take a few milliseconds.
constexpr int64_t kRecurrenceMaxOrder = 5000;
constexpr int64_t kRecurrenceAlwaysBelow = 1000000;
// The same with the order threshold as a parameter (tests compare the
// recurrences with the large-order methods through these).
double BesselJnUpTo(int32_t n, double x, int64_t maxRecurrence);
double BesselYnUpTo(int32_t n, double x, int64_t maxRecurrence);
double BesselKnUpTo(int32_t n, double x, int64_t maxRecurrence);
// I_v(x) (k false) or K_v(x) (k true), x > 0, v >= 0, from the complex
// engine (a bounded number of steps for any order and argument). Overflow:
// +Inf, underflow: 0, each with its hook. Orders or arguments beyond the
// engine's range (about 1e9) give outOfRange: an infinite one is reported as
// an overflow, anything else as a domain error; other failures NaN.
double RealBesselIKByEngine(bool k, double v, double x, double outOfRange);
// The arguments that need no evaluation of a function defined for x > 0
// (x >= 0 with zeroInDomain) that vanishes at +Inf: 0 at +Inf; NaN for NaN
// and -Inf; NaN with a domain error below the domain. True with *out set.
bool BesselOffDomain(double x, bool zeroInDomain, double *out);

// Real order (bessel_real.cpp).
double zmBesselJr(double v, double x);
double zmBesselYr(double v, double x);
double zmBesselJs(int32_t n, double x);
double zmBesselYs(int32_t n, double x);
// Ai, Bi and, when aip and bip are not null, Ai', Bi'. Each output is
// written only when its own pointer is not null.
void zmAiry(double x, double *ai, double *bi, double *aip, double *bip);
double BesselJvSeries(double v, double x);
// J_n(x) and Y_n(x) (either pointer may be null) for n >= 200 and x > 0 by
// the large-order methods: power series, Hankel's and the uniform
// expansions, the transition form, Steed's method in the transition band.
void BesselJYLargeOrder(double n, double x, double *jv, double *yv);
double BesselJvHankel(double v, double x);
double BesselJvRecur(double x, double *n, double *k);

// Modified Bessel function of the first kind, real order (hypergeometric.cpp).
double zmBesselIr(double v, double x);
