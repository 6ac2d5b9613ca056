// Vector norms, scaling by the largest magnitude, mid-range scaling and
// standardisation, on plain arrays. Every core writes its result to `out`,
// or over x when out is null. 2-D arrays are rows x cols values, row-major.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// The p-norm of n values for any p other than 0 and NaN, +-infinity
// included: p = -inf the smallest |x_i| (a NaN after the first element never
// wins), p = +inf the largest (NaN elements passed over), p = 1 the sum of
// magnitudes in index order, other p (Sum |x_i|^p)^(1/p). The 2-norm and the
// general p-norms are scaled by the largest magnitude (p > 0) or the
// smallest (p < 0), so entries near the overflow or underflow threshold give
// the finite norm. Complex magnitudes are hypot(re, im).
// normalise != 0 divides the values by a non-zero (or NaN) norm.
// -20003 for n < 1, -20068 for NaN p, -20141 for p = 0; nothing is written then.
errnum zmVectorNorm(floatnum *x, sizenum n, floatnum *norm, intnum normalise, floatnum p);
errnum zmCxVectorNorm(complexnum *x, sizenum n, floatnum *norm, intnum normalise, floatnum p);

// Divides by the largest magnitude M (NaN elements passed over) and reports
// it in *scale; all-zero data is copied and scale is 0. -20003 when empty
// (the 2-D core tests cols, then rows).
errnum zmQScale(floatnum *x, sizenum rows, sizenum cols, floatnum *out, floatnum *scale);
errnum zmQS1D(floatnum *x, sizenum n, floatnum *out, floatnum *scale);

// Maps the range [min, max] (NaN elements left out) onto [-1, 1]:
// scale = max/2 - min/2, offset = scale + min, out = (x - offset)/scale. When
// 1/scale is not finite (max equal to min, or a range too small to invert)
// scale becomes 1 and out = x - offset, with offset = old scale + min in the
// 2-D core and offset = max in the 1-D core. All-NaN data: both scalars NaN,
// nothing written, result 0.
errnum zmScale(floatnum *x, sizenum rows, sizenum cols, floatnum *out, floatnum *offset, floatnum *scale);
errnum zmScale1D(floatnum *x, sizenum n, floatnum *out, floatnum *offset, floatnum *scale);

// Standardises to zero mean and unit population standard deviation:
// out = (x - mean)/deviation. A zero deviation is refused with -20141 and
// nothing is written (the quotient would be NaN or infinite everywhere).
errnum zmNorm1(floatnum *x, sizenum n, floatnum *out, floatnum *mean, floatnum *deviation);
errnum zmNorm2(floatnum *x, sizenum rows, sizenum cols, floatnum *out, floatnum *mean, floatnum *deviation);

// out[i] = x[i]/d for n values: multiplies by 1/d where that reciprocal is a
// normal number, divides where it would overflow or fall into the subnormal
// range (d tiny, huge or NaN).
void DivideAll(const double *x, int64_t n, double *out, double d);
