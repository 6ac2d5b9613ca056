// Orthogonal factorisations: Householder QR with and without column
// pivoting, QR by Givens rotations and by fast (square-root-free) Givens
// transformations, and the Hessenberg reduction. Row-major data.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Householder QR, A = Q R. sizeOption 0: Q m x m, R m x n (rows k..m-1
// zero); otherwise Q m x k, R k x n (k = min(m, n)). Q null: not formed;
// R null: R is written over the leading rows of A. Sizes below 1: -20003; a
// non-finite element: -20068.
errnum zmQRWithoutPivot(floatnum *A, sizenum m, sizenum n, intnum sizeOption, floatnum *Q, floatnum *R);
errnum zmCxQRWithoutPivot(complexnum *A, sizenum m, sizenum n, intnum sizeOption, complexnum *Q, complexnum *R);

// Householder QR with column pivoting, A P = Q R; perm (n entries): entry j
// is the 0-based column of A that became column j of A P.
errnum zmQRWithPivot(floatnum *A, sizenum m, sizenum n, intnum sizeOption, sizenum *perm, floatnum *Q, floatnum *R);
errnum zmCxQRWithPivot(complexnum *A, sizenum m, sizenum n, intnum sizeOption, sizenum *perm, complexnum *Q,
                       complexnum *R);

// QR methods of zmqrd.
enum : intnum { kQRHouseholder = 0, kQRGivens = 1, kQRFastGivens = 2 };

// Full-size QR (Q m x m, R m x n) by the chosen method; rank receives the
// Givens methods' count of significant pivots (min(m, n) for Householder).
// Method out of range: -20061.
errnum zmqrd(floatnum *A, sizenum m, sizenum n, intnum method, floatnum *Q, floatnum *R, intnum *rank);
// Complex full-size Householder QR whatever the method (screened: -20068).
errnum zmCxqrd(complexnum *A, sizenum m, sizenum n, intnum method, complexnum *Q, complexnum *R);

// QR by Givens rotations. R null: A is transformed in place into R.
errnum GivensQR(floatnum *A, sizenum m, sizenum n, floatnum *Q, floatnum *R, intnum *rank);
// QR by fast Givens transformations (rows kept with scale factors,
// rescaled by powers of two before they can overflow).
errnum FastGivensQR(floatnum *A, sizenum m, sizenum n, floatnum *Q, floatnum *R, intnum *rank);

// The rotation (c, s) with c*a + s*b = +-sqrt(a^2 + b^2), -s*a + c*b = 0.
errnum GivensParams(floatnum *c, floatnum *s, floatnum a, floatnum b);
// The fast transformation that zeroes x2 for rows with scale factors d1, d2
// (updated); type 1 maps (x, y) to (beta*x + y, x + alpha*y), type 2 to
// (x + beta*y, alpha*x + y).
errnum FastGivensParams(intnum *type, floatnum *alpha, floatnum *beta, floatnum *d1, floatnum *d2, floatnum x1,
                        floatnum x2);
// Applies a fast transformation to rows i and k of A (bound rows, ncols
// columns) over columns start..ncols-1. A row outside 0..bound-1: -20017.
errnum ApplyFastGivens(intnum type, sizenum i, sizenum k, floatnum *A, sizenum bound, sizenum ncols, sizenum start,
                       floatnum alpha, floatnum beta);
// Euclidean norm by cblas_dnrm2; n below 1: -20003.
errnum Norm2Wrap(const floatnum *x, sizenum n, floatnum *out);

// Hessenberg reduction A = Q H Q^T (Q H Q^H) over rows and columns
// ilo..ihi (0-based). H null: H is written over A. Every entry outside the
// reflector storage is kept. n below 1: -20003; ilo, ihi out of order or
// range: -20017; a non-finite element: -20068.
errnum zmHessenberg(floatnum *A, sizenum n, sizenum ilo, sizenum ihi, floatnum *H, floatnum *Q);
errnum zmCxHessenberg(complexnum *A, sizenum n, sizenum ilo, sizenum ihi, complexnum *H, complexnum *Q);
