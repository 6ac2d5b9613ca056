// Dense helpers of the polynomial area over LAPACK: SVD of any shape,
// least squares by the SVD, and roots as companion-matrix eigenvalues.
#pragma once

#include <cmath>
#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

namespace polydense {

// b / a; complex quotients scaled by the larger part of the divisor.
inline double Div(double b, double a) { return b / a; }
inline complexnum Div(const complexnum &b, const complexnum &a) {
    if (std::fabs(a.re) >= std::fabs(a.im)) {
        const double r = a.im / a.re, d = (r * r + 1.0) * a.re;
        return {(b.re + r * b.im) / d, (b.im - r * b.re) / d};
    }
    const double r = a.re / a.im, d = (r * r + 1.0) * a.im;
    return {(r * b.re + b.im) / d, (r * b.im - b.re) / d};
}

// SVD of the column-major m x n matrix A (destroyed): s gets min(m, n)
// singular values (non-increasing); with vt given, vt gets the first
// min(m, n) rows of V^T (V^H), column-major with leading dimension min(m, n).
// A matrix with an infinite, NaN or extreme element is refused with -20068
// before LAPACK sees it (its bidiagonal QR iteration need not end on NaN);
// -20062 when the iteration fails, -20001 for memory.
// With vt and u given, u gets the first min(m, n) columns of U (column-major,
// leading dimension m).
errnum Svd(double *A, int32_t m, int32_t n, double *s, double *vt, double *u = nullptr);
errnum Svd(complexnum *A, int32_t m, int32_t n, double *s, complexnum *vt, complexnum *u = nullptr);

// Least-squares solution x (n values) of the column-major m x n system
// A x = b (m >= n) by the SVD; singular values at or below
// max(m, n) eps s_max are cut, and then +20001 is returned.
errnum LeastSquares(double *A, int32_t m, int32_t n, const double *b, double *x);
errnum LeastSquares(complexnum *A, int32_t m, int32_t n, const complexnum *b, complexnum *x);

// The n - 1 roots of the polynomial a (n >= 2 coefficients, descending,
// a[0] != 0) as the eigenvalues of its companion matrix. -20062 when the
// eigenvalue iteration fails, -20001 for memory.
errnum CompanionRoots(const double *a, int32_t n, complexnum *roots);
errnum CompanionRoots(const complexnum *a, int32_t n, complexnum *roots);

}  // namespace polydense
