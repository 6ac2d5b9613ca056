// Linear convolution, cross-correlation, autocorrelation and deconvolution of
// one-dimensional sequences, by a direct sum or through the FFT engine, and
// the two-dimensional convolution and correlation of row-major matrices.
//
// These cores are also the library's convolution service: other areas call
// them on plain arrays. Each FFT-based call takes and releases its own FFT
// table and scratch.
//
// Conventions:
//   convolution   out[k] = sum_i x[i] h[k-i], k = 0 .. n+m-2
//   correlation   out[k] = R(k-(n-1)), R(l) = sum_i x[i] y[i+l]
//                 (conj(x[i]) for complex data): lags -(n-1) .. m-1
//                 ascending, lag 0 at index n-1
//   normalisation 0 none; 1 each output divided by its overlap count
//                 min(k+1, min(n,m), n+m-1-k); 2 each output divided by max(n,m)
//   algorithm     0 direct sum, 1 FFT of length NextFastFFTLength(n+m-1)
//
// Results: 0; -20003 for an empty input; -20061 for a selector out of range
// (nothing written); -20010 when n+m-1 exceeds the int32 counts; -20001 when
// scratch or a table cannot be had; an engine failure is passed on.
#pragma once

#include "zm/types.h"

// Full linear convolution of x (n) and h (m) into out (n+m-1).
errnum zmConvolution(const floatnum *x, sizenum n, const floatnum *h, sizenum m, intnum algorithm, floatnum *out);
// The same for complex data (note the argument order: out before algorithm).
errnum zmCxConvolution(const complexnum *x, sizenum n, const complexnum *h, sizenum m, complexnum *out,
                       intnum algorithm);

// Cross-correlation of x (n) and y (m) into out (n+m-1). When x and y are the
// same array of the same length the FFT route uses one forward transform.
errnum zmCorrelation(const floatnum *x, sizenum n, const floatnum *y, sizenum m, intnum algorithm, floatnum *out,
                     intnum normalisation);
errnum zmCxCorrelation(const complexnum *x, sizenum n, const complexnum *y, sizenum m, complexnum *out,
                       intnum algorithm, intnum normalisation);

// The 2n-1 autocorrelation lags of x (FFT route, one forward transform).
// out must not overlap x.
errnum zmAutoCorrelation(const floatnum *x, sizenum n, floatnum *out, intnum normalisation);

// Deconvolution: for y (n) = x * h with h (m), writes the K = n-m+1 samples
// of x to out (out may be y itself). Spectral division on a power-of-two
// length; when some bin of H is negligible relative to the largest
// (|Re|, |Im| < t max|H|, t = min(N eps, 1e-9)) the quotient of the
// polynomial division of y by h, by its recursion, in O(K m).
// Also -20008 when m > n, -20010 when n > 8388608, -20141 when h is all zero.
errnum zmDeconvolution(const floatnum *y, sizenum n, const floatnum *h, sizenum m, floatnum *out);

// Largest n accepted by the deconvolution (keeps its power-of-two length
// within int32).
constexpr sizenum kDeconvolutionMaxLength = 8388608;

// c = a b for two half-complex spectra of length n (c may be a or b). When a
// and b are the same array each pair becomes (|a_k|^2, 0).
void HalfComplexMultiply(const floatnum *a, const floatnum *b, floatnum *c, sizenum n);
// floor(log2 n); 0 for n = 1; -1 for n < 1.
int32_t FloorLog2(int32_t n);

// Two-dimensional forms on row-major matrices. Full size R x C with
// R = xRows+yRows-1, C = xCols+yCols-1: full[r][c] = sum x[i][j] y[r-i][c-j].
// Mode 0 full (R x C); 1 same (xRows x xCols, offset yRows/2, yCols/2
// rounded down); 2 valid ((xRows-yRows+1) x (xCols-yCols+1), offset yRows-1,
// yCols-1). The FFT route transforms at exactly R x C.
// Results: 0; -20003 for an empty dimension; -20008 for mode 2 with y larger
// than x; -20061 for a mode or algorithm out of range; -20010 when R C
// exceeds the int32 counts; -20001 for memory or a table.
enum : intnum { kConvFull = 0, kConvSame = 1, kConvValid = 2 };

errnum zmConvolve_2D(const floatnum *x, sizenum xRows, sizenum xCols, const floatnum *y, sizenum yRows,
                     sizenum yCols, floatnum *out, intnum mode, intnum algorithm);
errnum zmCxConvolve_2D(const complexnum *x, sizenum xRows, sizenum xCols, const complexnum *y, sizenum yRows,
                       sizenum yCols, complexnum *out, intnum mode, intnum algorithm);
// Cross-correlation, R x C: out[r][c] = sum x[i][j] y[i+r-(xRows-1)][j+c-(xCols-1)]
// (conj(x) for complex data); element (xRows-1, xCols-1) is lag (0, 0).
errnum zmCorrelation_2D(const floatnum *x, sizenum xRows, sizenum xCols, const floatnum *y, sizenum yRows,
                        sizenum yCols, floatnum *out, intnum algorithm);
errnum zmCxCorrelation_2D(const complexnum *x, sizenum xRows, sizenum xCols, const complexnum *y, sizenum yRows,
                          sizenum yCols, complexnum *out, intnum algorithm);
