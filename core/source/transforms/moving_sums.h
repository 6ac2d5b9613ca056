// Block-streaming running sums whose state the caller owns, for real and
// complex data. The outputs are sums (nothing is divided by the window or
// block length); a signal processed in consecutive blocks with the state
// carried gives the bits of one call.
//
// Cascaded sums: K stages, each the sum of the last L values of its input
// (the previous stage's output). State: acc (K running sums), history (K rows
// of L values in ring order, row-major) and position (the ring index of the
// oldest entry, 0..L, the same for all stages). Nothing is done unless n, K
// and L are at least 1 and 0 <= position <= L.
//
// Decimated sums: every D samples become one sum written to the front of x
// (outCount sums); acc and count carry the partial block (count samples
// already in it, 0..D-1). reset clears acc and count first; a count outside
// 0..D-1 (D changed between calls, say) is treated as a reset, so it never
// moves the write position past the read position. D < 2 leaves x as it is
// with outCount = n.
//
// All cores return 0.
#pragma once

#include "zm/types.h"

errnum zmReCascadedMovingAverage(floatnum *x, sizenum n, sizenum K, sizenum L, floatnum *acc, floatnum *history,
                                 int32_t *position);
errnum zmCxCascadedMovingAverage(complexnum *x, sizenum n, sizenum K, sizenum L, complexnum *acc,
                                 complexnum *history, int32_t *position);

errnum zmReDecimatedMovingAverage(floatnum *x, sizenum n, sizenum D, floatnum *acc, int32_t *count, intnum reset,
                                  int32_t *outCount);
errnum zmCxDecimatedMovingAverage(complexnum *x, sizenum n, sizenum D, complexnum *acc, int32_t *count,
                                  intnum reset, int32_t *outCount);
