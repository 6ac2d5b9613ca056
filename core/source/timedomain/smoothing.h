// Savitzky-Golay smoothing and the running median filter.
//
// Savitzky-Golay: frame F (odd), h = (F - 1)/2, order d (1 <= d < F), frame
// weights w (F values, |w_k| used) or none. With V the F x (d + 1) matrix of
// offset powers k^j (k = -h..h) and W = diag(|w_k|), the coefficient matrix
// is A = (V' W V)^-1 V' W and the smoothing matrix C = V A; row i of C gives
// the fitted value at offset i - h, row h is the interior kernel. The least
// squares problem is solved on offsets u = k / h, scaled into [-1, 1] (the
// powers of raw offsets are ill-conditioned for wide frames and high
// orders), by a QR factorisation of the weighted matrix; the rows of A are
// then rescaled to powers of k.
//
// Running median: output i is the median of samples i - L .. i + R
// (m = L + R + 1 values, samples outside the signal count as 0, NaN orders
// below every number); for even m the mean of the two middle values.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// C (F x F) and, when A is not null, A ((d + 1) x F). d < 1: -20063; d >= F:
// -20037; F even: -20033; a non-finite weight: -20068; a singular weighted
// system: -20041; -20001 memory.
errnum zmSavitzkyGolayCoef(sizenum order, sizenum frame, const double *w, double *C, double *A);

// out[i] for i = 0..n-1 (out must not overlap x): the first and last h
// samples from the edge rows of C over the first and last frame, the others
// from the kernel. d < 1: -20063; d >= F: -20037; F > n: -20008; then the
// codes of zmSavitzkyGolayCoef.
errnum zmSavitzkyGolayFilt(const double *x, sizenum n, sizenum order, sizenum frame, const double *w, double *out);

// out may be x. L < 0: -20032; R < 0 means R = L; n > 0 and R >= n: -20008;
// -20001 memory. Runs in O(n log m) time and O(min(m, n)) memory whatever
// L is: each stretch of outputs ranks the samples its windows can reach
// once and keeps the window as counts over those ranks (a Fenwick tree), so
// a median is a descent of the tree.
errnum zmMedianFilter(const double *x, sizenum n, sizenum left, sizenum right, double *out);
