// Singular value decomposition and what is derived from it: singular values,
// pseudo-inverse, numerical rank, matrix norms and condition numbers, over
// LAPACK's divide-and-conquer driver. Matrices are row-major, m x n,
// k = min(m, n); complex elements are complexnum.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// A = U diag(s) V^T (V^H for complex A). s: k values, non-negative and
// non-increasing. full zero: U m x k, V n x k; otherwise U m x m, V n x n.
// V itself is returned, not its transpose. U may be A's own block (A is
// copied before anything is written). Sizes below 1: -20003; a non-finite
// element: -20068; no convergence: -20062 with nothing written.
errnum zmSVD(const floatnum *A, sizenum m, sizenum n, floatnum *U, floatnum *s, floatnum *V, intnum full);
errnum zmCxSVD(const complexnum *A, sizenum m, sizenum n, complexnum *U, floatnum *s, complexnum *V, intnum full);

// The k singular values only.
errnum zmSVDS(const floatnum *A, sizenum m, sizenum n, floatnum *s);
errnum zmCxSVDS(const complexnum *A, sizenum m, sizenum n, floatnum *s);

// The tolerance applied by the pseudo-inverse and the rank: a negative tol
// becomes max(m, n) * smax * 2^-52; any other value (NaN included) is kept.
// A singular value counts only when strictly greater than it.
floatnum SVDTolerance(floatnum tol, sizenum m, sizenum n, floatnum smax);

// Moore-Penrose pseudo-inverse (n x m) into out, or over A's block when out
// is null (A must then hold at least n*m elements, which it does).
errnum zmPseudoInverse(floatnum *A, sizenum m, sizenum n, floatnum *out, floatnum tol);
errnum zmCxPseudoInverse(complexnum *A, sizenum m, sizenum n, complexnum *out, floatnum tol);

// Numerical rank; -1 on any failure.
errnum zmRank(const floatnum *A, sizenum m, sizenum n, sizenum *rank, floatnum tol);
errnum zmCxRank(const complexnum *A, sizenum m, sizenum n, sizenum *rank, floatnum tol);

// Norm types.
enum : intnum { kNorm2 = 0, kNormColumns = 1, kNormFrobenius = 2, kNormRows = 3 };

// Matrix norm by type (0 the 2-norm, 1 the largest column sum of moduli,
// 2 Frobenius, 3 the largest row sum); another type -20061. The output is NaN
// on every failure except -20003, which leaves it untouched.
errnum zmNorm(const floatnum *A, sizenum m, sizenum n, intnum type, floatnum *out);
errnum zmCxNorm(const complexnum *A, sizenum m, sizenum n, intnum type, floatnum *out);

// Condition number: type 0 s[0]/s[k-1] for any shape; types 1..3 the product
// of the norms (same type) of A and its inverse, square A only (-20040).
// Another type -20061. A singular matrix gives +Inf with result 0: an exactly
// zero singular value or LU pivot, or an inverse that overflows.
errnum zmCondNumber(const floatnum *A, sizenum m, sizenum n, intnum type, floatnum *out);
errnum zmCxCondNumber(const complexnum *A, sizenum m, sizenum n, intnum type, floatnum *out);

// zgesdd's real workspace length for an m x n problem (either orientation):
// jobz 'N' 7k; otherwise max(5k^2 + 5k, 2 max(m,n) k + 2k^2 + k), the bound of
// current LAPACK (the older (5k + 7)k is short for some shapes).
int64_t ZgesddRworkLength(int64_t m, int64_t n, bool vectors);
