// Chirp-z transforms and the zoom DFT.
//
// Chirp-z transform of x_0 .. x_(n-1) with complex A and W, M outputs:
//   X_k = sum_{j<n} x_j A^(-j) W^(j k),  k = 0 .. M-1,
// the z-transform at z_k = A W^(-k); in u = 1/z the values of the polynomial
// sum x_j u^j at the nodes u_k = A^(-1) W^k. Method 0 sums directly (n M
// complex powers); method 1 is Bluestein's: one FFT convolution of length
// n+M+n-1 through zmCxConvolution. Complex powers are taken in polar form,
// |z|^p e^(i p arg z), with p arg z formed exactly and reduced modulo 2 pi,
// so large exponents (j k, k^2/2) keep their accuracy.
//
// The inverse recovers N coefficients from N values by interpolation at the
// nodes (barycentric weights, moments by a direct chirp-z, Leja-ordered node
// polynomial). For N < n it uses the N values around the node nearest the
// unit circle.
//
// Zoom DFT: with T = M L, out[k] = sum_i x_i e^(-2 pi i (start+k) i / T),
// k = 0 .. count-1, over the signal folded (n > T) or zero-padded to T
// samples, through L FFTs of length M. Bin indices are taken modulo T; start
// may be negative. The caller's signal is never modified.
//
// Results: 0; -20003 empty input; -20061 method out of range; -20068 A or W
// not finite; -20141 A or W zero, or W^k = 1 for some 0 < k < N in the
// inverse (coinciding nodes); -20008 an inverse asked for more outputs than
// inputs; -20115 M, L or count below 1 (zoom); -20999 a table of the wrong
// length; -20010 a length beyond the int32 counts; -20001 memory.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

struct FFTTable;

errnum zmChirpZT(complexnum A, complexnum W, const floatnum *x, sizenum n, intnum method, complexnum *out,
                 sizenum M);
errnum zmCxChirpZT(complexnum A, complexnum W, const complexnum *x, sizenum n, intnum method, complexnum *out,
                   sizenum M);
// out null: written over X.
errnum zmInvChirpZT(complexnum A, complexnum W, complexnum *X, sizenum n, complexnum *out, sizenum N);

errnum zmReDZT(const FFTTable *table, const floatnum *x, sizenum n, sizenum L, sizenum M, intnum start,
               complexnum *out, sizenum count);
errnum zmCxDZT(const FFTTable *table, const complexnum *x, sizenum n, sizenum L, sizenum M, intnum start,
               complexnum *out, sizenum count);

// z^p in polar form with the angle p arg z reduced modulo 2 pi in extended
// precision; 0^p = 0 for p != 0 and 1 for p = 0.
complexnum PolarPower(complexnum z, double p);
