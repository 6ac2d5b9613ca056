// The exchange-and-scale pass that turns a forward spectrum on an
// interleaved array into the inverse transform (cx_inverse_pairs.cpp).
#pragma once

#include <cstdint>

// z holds n complex values as {re, im} pairs (2 n doubles, any alignment).
// In place: z_k <- f z_((n-k) mod n) for every k < n, each double multiplied
// by f once, with the same bits at every vector width (AVX-512, AVX2 or
// SSE2, as FFTVectorLanes allows). Nothing happens for n < 1.
void CxMirrorScalePairs(double *z, int32_t n, double f);
