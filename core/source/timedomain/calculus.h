// Numerical derivative, running integrals and phase unwrapping of sampled
// signals, all able to run in place (y null or equal to x).
//
// The samples just outside the block come from boundary values the caller
// passes: for the derivative and zmIntegral, initial[0] is x[-1] for the
// methods that need one value before the block and initial[0], initial[1]
// are x[-2], x[-1] for those that need two; final[0], final[1] are x[n],
// x[n+1]. A block cut out of a longer signal, given its neighbours as
// boundary values, gives the same derivative as the whole signal (and the
// same integral, offset by the integral up to the block).
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Derivative methods: 0 central difference, 1 fourth-order central
// difference, 2 forward, 3 backward. n < 1: -20003; dt not above 0: -20016
// (NaN passes); another method: -20061. The boundary values a method reads
// must be there.
errnum zmDerivative(const double *x, sizenum n, const double *initial, const double *final, intnum method, double *y,
                    double dt);

// Cumulative integral y[k] = y[k-1] + s[k], y[-1] = 0. Methods: 0
// trapezoidal, 1 Simpson weights, 2 Simpson 3/8 weights, 3 Boole weights, 4
// left rectangle, 5 right rectangle (s[0] = 0 for both). n < 1: -20003; dt
// not above 0: -20016 (NaN passes); a method outside 0..5: -20061.
errnum zmIntegral(const double *x, sizenum n, const double *initial, const double *final, double *y, intnum method,
                  double dt);

// Running integral from sample 0 (y[0] = 0) by the composite rule of the
// method (0 trapezoidal, 1 Simpson, 2 Simpson 3/8, 3 Boole, 4 left and 5
// right rectangle), its first outputs from the rule's start terms. Methods 4
// and 5 need n >= 2, the others n >= method + 2 (else -20008); dt not above
// 0: -20016 (NaN passes); a method outside 0..5: -20061.
errnum zmIntegral2017(const double *x, sizenum n, double *y, intnum method, double dt);

// Phase unwrap in place: x[k] -= P floor((x[k] - x[k-1]) / P + 0.5) with
// x[k-1] already unwrapped; P = 360 for modes 2 and 3, 2 pi otherwise; then
// mode 1 converts to degrees and mode 3 to radians. n < 1: -20003.
errnum zmUnWrap(double *x, intnum mode, sizenum n);
