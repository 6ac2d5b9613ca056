// The direct-form IIR kernel: filters a block through B(z)/A(z), carrying
// the input and output histories between blocks in caller-owned arrays.
//
//   y[i] = (sum_{k<nb} b[k] x[i-k] - sum_{1<=k<na} a[k] y[i-k]) / a[0]
//
// Histories are oldest first: xState[nb-2] is x[-1], xState[0] is
// x[-(nb-1)]; yState[na-2] is y[-1]. Both are left holding the newest values
// so the next block continues the signal; zeroed histories are a filter at
// rest.
//
// Recursive form, taken when a is given, na >= 1 and either yState is given
// or na = 1 (no output history is needed): the feed-forward terms are added
// from the oldest to b[0] x[i], the feedback terms subtracted from the oldest
// to a[1] y[i-1], the whole divided by a[0] (not checked: a[0] = 0 gives IEEE
// infinities or NaN). An output of magnitude at most 2.2250738585072014e-308
// becomes +0.0, both as output and as history; NaN passes.
//
// Feed-forward form otherwise (a and yState not read): y[i] = sum b[k]
// x[i-k], no division and no flush, computed from the last sample backwards.
// Its only allocation is min(n, nb-1) saved inputs.
//
// y may be x (in place): every input is read before the output at that
// position is written. Results: 0; -20003 when nb < 1 or n < 1 (nothing
// written); -20001 when the feed-forward scratch cannot be had (nothing
// written).
#pragma once

#include "zm/types.h"

errnum zmIIRFilter(const floatnum *x, sizenum n, const floatnum *a, floatnum *yState, sizenum na, const floatnum *b,
                   floatnum *xState, sizenum nb, floatnum *y);

// Outputs at or below this magnitude are flushed to +0.0 by the recursion.
constexpr double kIIRFlushThreshold = 2.2250738585072014e-308;
