// Parabolic cylinder function D_v(x) of real order.
#pragma once

#include "zm/types.h"

floatnum zmParabolicCylinder(floatnum v, floatnum x);
