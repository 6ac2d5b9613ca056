// Struve function H_v(x) of real order and the two hypergeometric series it
// is built from.
#pragma once

#include "zm/types.h"

floatnum zmStruve(floatnum v, floatnum x);
// 1F2(a; b, c; x); *err receives the estimated relative error (1e38 when the
// series failed).
floatnum Hyp1F2(floatnum *err, floatnum a, floatnum b, floatnum c, floatnum x);
// 3F0(a, b, c; ; x) summed up to its smallest term; *err as for Hyp1F2.
floatnum Hyp3F0(floatnum *err, floatnum a, floatnum b, floatnum c, floatnum x);
