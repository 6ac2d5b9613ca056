// Linear-system drivers over LAPACK: general (LU with partial pivoting),
// symmetric or Hermitian positive definite (Cholesky), banded, and
// tridiagonal from the factors of zmTriDiagLU. A is n x n row-major and never
// modified; B is n x nrhs row-major, column j the j-th right-hand side. A
// null X (x) writes the solution over B (b). Nothing is written unless the
// solve succeeds.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Zero pivot: -20041. n or nrhs below 1: -20003 (one right-hand side: n).
errnum zmEqsSetByLUDri(const floatnum *A, sizenum n, floatnum *B, sizenum nrhs, floatnum *X);
errnum zmCxEqsSetByLUDri(const complexnum *A, sizenum n, complexnum *B, sizenum nrhs, complexnum *X);
errnum zmEqsByLUDri(const floatnum *A, sizenum n, floatnum *b, floatnum *x);
errnum zmCxEqsByLUDri(const complexnum *A, sizenum n, complexnum *b, complexnum *x);

// triangle 0: the lower triangle of A (i >= j) defines the matrix, 1: the
// upper one; the other half is not read (complex: the Hermitian mirror).
// Another selector: -20061. A non-finite element of A or B: -20068; not
// positive definite: -20071.
errnum zmEqsSetByCholeskyDri(const floatnum *A, sizenum n, intnum triangle, floatnum *B, sizenum nrhs, floatnum *X);
errnum zmEqsByCholeskyDri(const floatnum *A, sizenum n, intnum triangle, floatnum *b, floatnum *x);
errnum zmCxEqsSetByCholeskyDri(const complexnum *A, sizenum n, intnum triangle, complexnum *B, sizenum nrhs,
                               complexnum *X);
errnum zmCxEqsByCholeskyDri(const complexnum *A, sizenum n, intnum triangle, complexnum *b, complexnum *x);

// Band storage: (kl + ku + 1) x n row-major, A(i, j) in row ku + i - j,
// column j; entries outside the matrix are ignored. kl or ku negative, or
// kl + ku >= n: -20008; zero pivot: -20041. The solution replaces B.
errnum zmBandEqsSetDri(const floatnum *band, sizenum n, sizenum kl, sizenum ku, floatnum *B, sizenum nrhs);
errnum zmCxBandEqsSetDri(const complexnum *band, sizenum n, sizenum kl, sizenum ku, complexnum *B, sizenum nrhs);

// Solves A X = B (transpose 0) or A^T X = B (other values) from the
// tridiagonal LU factors dl (n-1), d (n), du (n-1), du2 (n-2) and the 1-based
// pivots ipiv (n). B is ldb x nrhs row-major (ldb >= n rows used). The pivots
// are checked before LAPACK reads them (entry i is i+1 or i+2, the last n):
// -20017 otherwise. n below 3 or nrhs below 1: -20003; ldb below n: -20008.
errnum zmTriDiagEqsSetByLU(intnum transpose, sizenum n, sizenum nrhs, const floatnum *dl, const floatnum *d,
                           const floatnum *du, const floatnum *du2, const sizenum *ipiv, floatnum *B, sizenum ldb);
errnum zmTriDiagEqsByLU(intnum transpose, sizenum n, const floatnum *dl, const floatnum *d, const floatnum *du,
                        const floatnum *du2, const sizenum *ipiv, floatnum *b, sizenum ldb);
