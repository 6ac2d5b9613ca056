// Riemann zeta function and the dilogarithm in Spence's form.
#pragma once

#include "zm/types.h"

floatnum zmZeta(floatnum x);
// -int_1^x ln t / (t - 1) dt = Li_2(1 - x), x >= 0.
floatnum zmDiln(floatnum x);
