// Dense helpers of the polynomial area over LAPACK: SVD of any shape,
// least squares by the SVD, and roots as companion-matrix eigenvalues.
#pragma once

#include <cmath>
#include <cstdint>

#include "linalg/protocol.h"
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

// Bounds on the smallest singular value of every leading column block
// A(:, 0:k) of a column-major m x n matrix (m >= n), from one QR of A: the
// leading k x k block R_k of its R is the R factor of A(:, 0:k), and the
// inverse of R_k is the leading block of R^-1, so one triangular inverse
// serves every k:
//   1 / ||R_k^-1||_F <= sigma_min(A(:, 0:k)) <= 1 / ||R_k^-1||_2, and
//   ||R_k^-1||_2 >= max(||R_k^-1||_F / sqrt(k), largest row or column norm);
// and sigma_min(R_k) <= min |r_ii| over i < k, which holds however
// ill-conditioned R_k is. The bounds are widened for rounding (a factor 2
// for the inverse, which is trusted only while
// k eps ||A||_F ||R_k^-1||_F <= 1e-3 and else gives the lower bound 0, and
// an absolute 4 (m + n) eps ||A||_F for the backward errors of the QR and
// of an SVD), so they enclose the smallest singular value an SVD of the
// block computes. A threshold test answered from them needs the SVD only
// where the threshold lies between the bounds.
template <class T>
class LeadingSigmaBounds {
public:
    // Factors A (only read). -20001 when memory cannot be had; a zero or
    // non-finite A, or a QR that fails, leaves every block without bounds.
    errnum Factor(const T *A, int32_t m, int32_t n);
    // Bounds of the block of the first k columns; false when it has none.
    bool Get(int32_t k, double *lo, double *hi) const;
    // A sharper upper bound for the block of the first k columns, from
    // inverse iteration on R_k: ||R_k x|| for the unit x it reaches, widened
    // by the backward errors as above and by that of the product. False
    // when the block has no bounds or R_k a zero pivot. -20001 when memory
    // cannot be had.
    errnum Upper(int32_t k, double *hi, bool *have);
    // The right singular vector of the smallest singular value of the first
    // k columns (k values, any phase) and that value, by inverse iteration
    // on R_k until the vector no longer moves (directions within 1e-13).
    // False when there is no factor, R_k has a zero pivot, or the
    // iteration does not settle (a smallest singular value that is not
    // well separated); the caller then takes an SVD. -20001 when memory
    // cannot be had.
    errnum SmallestVector(int32_t k, T *x, double *sigma, bool *settled);

private:
    // Inverse iteration on R_k from a fixed start: x (k values) and
    // ||R_k x||; *settled when the direction settled.
    errnum Iterate(int32_t k, T *x, double *sigma, bool *settled);
    int32_t known_ = 0, n_ = 0, pivots_ = 0;
    double delta_ = 0.0;
    la::Aligned<double> lo_, hi_, upper_;
    la::Aligned<T> R_;
};

#ifdef ANALYSIS_TEST_HOOKS
// Test hook: false gives every block no bounds, so that each screened test
// takes its SVD (the answers the screen must reproduce). Default true.
void SetSigmaScreen(bool on);
#endif

// Least-squares solution x (n values) of the column-major m x n system
// A x = b (m >= n) by the SVD; singular values at or below
// max(m, n) eps s_max are cut, and then +20001 is returned.
errnum LeastSquares(double *A, int32_t m, int32_t n, const double *b, double *x);
errnum LeastSquares(complexnum *A, int32_t m, int32_t n, const complexnum *b, complexnum *x);

// The same solution (and code) as LeastSquares without singular vectors,
// for a complex A (m >= n, A only read; else LeastSquares itself): by
// Householder QR when bounds from R show that the SVD would cut no singular
// value (the smallest above max(m, n) eps ||A||_F), else by LAPACK's
// divide-and-conquer SVD least squares with the same cut. Equal to
// LeastSquares' solution up to rounding.
// *tryQr false skips the QR; a QR whose bounds do not settle it clears
// *tryQr (for a sequence of similar systems, as in an iteration).
errnum LeastSquaresQrFirst(complexnum *A, int32_t m, int32_t n, const complexnum *b, complexnum *x, bool *tryQr);

// The n - 1 roots of the polynomial a (n >= 2 coefficients, descending,
// a[0] != 0) as the eigenvalues of its companion matrix. -20062 when the
// eigenvalue iteration fails, -20001 for memory.
errnum CompanionRoots(const double *a, int32_t n, complexnum *roots);
errnum CompanionRoots(const complexnum *a, int32_t n, complexnum *roots);

}  // namespace polydense
