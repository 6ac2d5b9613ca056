// Sine and cosine integrals, hyperbolic sine and cosine integrals and the
// exponential integral E_n. Pure scalar functions; see expint.cpp.
#pragma once

#include <cstdint>

#include "zm/types.h"

// Si(x) and Ci(x) together; each written only when its pointer is not null.
void SiCi(floatnum *si, floatnum *ci, floatnum x);
floatnum zmSinI(floatnum x);
floatnum zmCosI(floatnum x);
floatnum zmSinhI(floatnum x);
floatnum zmCoshI(floatnum x);
// E_n(x) = int_1^inf exp(-x t) t^-n dt.
floatnum zmExpI(int32_t n, floatnum x);
