// The contract between the FFT drivers and the radix codelets: four
// read-only tables of 44 entries, indexed by the radix itself, filled for the
// 21 codelet radices and null elsewhere. Codelets and kernels return nothing,
// cannot fail, allocate nothing and take int32 strides.
#pragma once

#include <cstdint>

// Batch of howmany complex DFTs of the slot's radix r, out of place: transform
// i reads elements (i + j*howmany)*inStride, j < r, and writes X_k to element
// (i*r + k)*outStride.
typedef void (*CxLeafFn)(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
                         int32_t outStride, int32_t howmany);

// One in-place decimation-in-time combining pass of radix r over r
// sub-spectra of length m, with the stage's twiddle rows.
typedef void (*CxTwiddleFn)(double *re, double *im, const double *twCos, const double *twSin, int32_t stride,
                            int32_t m);

// Batch of howmany real DFTs of radix r into half-complex order.
typedef void (*RealLeafFn)(const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany);

// One in-place half-complex combining pass of radix r over r sub-spectra of
// length m.
typedef void (*RealTwiddleFn)(double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m);

constexpr int kCodeletTableSize = 44;

// The 21 radices that have codelets, ascending.
constexpr int32_t kCodeletRadices[21] = {2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19, 29, 31, 32, 37, 41, 43};

extern const CxLeafFn CxLeafCodelets[kCodeletTableSize];
extern const CxTwiddleFn CxTwiddleCodelets[kCodeletTableSize];
extern const RealLeafFn RealLeafCodelets[kCodeletTableSize];
extern const RealTwiddleFn RealTwiddleCodelets[kCodeletTableSize];
