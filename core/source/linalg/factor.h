// LU with partial pivoting, Cholesky (full and packed), tridiagonal LU and
// balancing, over LAPACK. Matrices are row-major; complex elements complexnum.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// LU of the m x n A in place: unit lower L below the diagonal, U on and
// above it, P A = L U. pivots (m entries): entry i below min(m, n) is the
// 0-based row interchanged with row i at step i; entries n..m-1 hold their
// own index. parity: 0 for an even, 1 for an odd number of interchanges.
// An exactly zero pivot: +20003 with the complete factors. Sizes below 1:
// -20003. The complex form screens A first (-20068); the real one does not.
errnum zmLUFactorEx(floatnum *A, sizenum m, sizenum n, sizenum *pivots, intnum *parity);
errnum zmLUFactor(floatnum *A, sizenum n, sizenum *pivots, intnum *parity);
errnum zmCxLUEx(complexnum *A, sizenum m, sizenum n, sizenum *pivots, intnum *parity);
errnum zmCxLU(complexnum *A, sizenum n, sizenum *pivots, intnum *parity);

// Cholesky of the n x n symmetric (Hermitian) A in place. upper non-zero:
// A = R^T R (R^H R) with R upper and zeros below; zero: A = L L^T (L L^H).
// Not positive definite: -20071 with A unchanged.
errnum zmFullCholesky(floatnum *A, sizenum n, intnum upper);
errnum zmCxFullCholesky(complexnum *A, sizenum n, intnum upper);
// Packed Cholesky in place: the lower packed triangle of A (column by column)
// becomes the lower factor L of A = L L^T (L L^H) in the same layout.
errnum zmCholesky(floatnum *A, sizenum n);
errnum zmCxCholesky(complexnum *A, sizenum n);

// LU of the tridiagonal matrix (sub-diagonal dl, n-1; diagonal d, n;
// super-diagonal du, n-1) as LAPACK's dgttrf leaves it: dl, d, du are
// overwritten by the factors, du2 (n-2) receives the second super-diagonal
// of U and ipiv (n) LAPACK's 1-based row interchanges. An exactly zero
// diagonal element of U: +20003 with the complete factors written. n below
// 1: -20003.
errnum zmTriDiagLU(sizenum n, floatnum *dl, floatnum *d, floatnum *du, floatnum *du2, sizenum *ipiv);
// True when ipiv (n entries, 1-based) is a valid dgttrf pivot array: entry i
// (0-based) is i+1 or i+2, the last entry n. Read before dgttrs is given it.
bool ValidTriDiagPivots(const sizenum *ipiv, sizenum n);

// Balancing jobs.
enum : intnum { kBalanceNone = 0, kBalancePermute = 1, kBalanceScale = 2, kBalanceBoth = 3 };

// Balances the n x n A (job 0..3: none, permute, scale, both); B receives the
// balanced matrix (null: written over A), ilo/ihi the 0-based bounds,
// scale (n) the factors and permutation indices exactly as dgebal returns
// them. n below 1: -20003; job out of range: -20061; a non-finite element:
// -20068 (nothing written).
errnum zmMatrixBalance(intnum job, floatnum *A, sizenum n, sizenum *ilo, sizenum *ihi, floatnum *scale,
                       floatnum *B);
errnum zmCxMatrixBalance(intnum job, complexnum *A, sizenum n, sizenum *ilo, sizenum *ihi, floatnum *scale,
                         complexnum *B);
