// Kelvin functions ber_n, bei_n, ker_n and kei_n of integer order.
#pragma once

#include <cstdint>

#include "zm/types.h"

// ber_n(x) for part 1, bei_n(x) for part 0.
floatnum zmKelvinI(int32_t n, int32_t part, floatnum x);
// ker_n(x) for part 1, kei_n(x) for part 0 (x > 0).
floatnum zmKelvinK(int32_t n, int32_t part, floatnum x);
floatnum KelvinBer(int32_t n, floatnum x);
floatnum KelvinBei(int32_t n, floatnum x);
floatnum KelvinKer(int32_t n, floatnum x);
floatnum KelvinKei(int32_t n, floatnum x);
