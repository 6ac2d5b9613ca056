// The passes that turn a forward spectrum into the inverse transform: the
// exchange-and-scale pass on an interleaved array and the plain scaling of
// a contiguous one (cx_inverse_pairs.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// z holds n complex values as {re, im} pairs (2 n doubles, any alignment).
// In place: z_k <- f z_((n-k) mod n) for every k < n, each double multiplied
// by f once, with the same bits at every vector width (AVX-512, AVX2 or
// SSE2, as FFTVectorLanes allows). Nothing happens for n < 1.
void CxMirrorScalePairs(double *z, int32_t n, double f);

// v[j] <- f v[j] for j < count (any alignment), one correctly rounded product
// per double, so the same bits at every vector width.
void FFTScaleUnit(double *v, std::ptrdiff_t count, double f);
