// Linear systems whose matrix is already factorised or triangular: A x = b
// from LU factors and their interchanges, from a packed Cholesky factor, from
// a packed triangle, and A X = B for a packed triangle with several
// right-hand sides. x (X) null solves in place over b (B).
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// LU factors F (n x n row-major: unit lower L below the diagonal, U on and
// above) with n 0-based interchanges P (row i exchanged with row P[i], in
// order). An interchange outside 0..n-1: -20017 with nothing written; an
// exactly zero diagonal element of U: -20041.
errnum zmLULinEqs(const floatnum *F, const sizenum *P, floatnum *b, sizenum n, floatnum *x);
errnum zmCxLULinEqs(const complexnum *F, const sizenum *P, complexnum *b, sizenum n, complexnum *x);
// True when every one of the n interchanges lies in 0..n-1: caller-given
// pivots are checked with it before any solve or LAPACK call reads them.
bool ValidInterchanges(const sizenum *P, sizenum n);
// The two halves of the real LU solve: x = L^-1 (P b), with the diagonal of
// L taken as 1 and not read (interchange outside 0..n-1: -20017), and
// x = U^-1 b (an exactly zero diagonal element: -20041; NaN passes).
errnum ForwardSubst(const floatnum *L, const floatnum *b, sizenum n, floatnum *x, const sizenum *P);
errnum BackSubst(const floatnum *U, const floatnum *b, sizenum n, floatnum *x);

// (L L^T) x = b ((L L^H) x = b) from the packed lower factor L (kind-0
// layout): own substitution loops up to order 13 (complex 39), dpptrs
// (zpptrs) above. A diagonal element of L that is exactly zero (complex:
// real part zero): -20041 with nothing written.
errnum zmCholeskyLinEqs(const floatnum *P, floatnum *b, sizenum n, floatnum *x);
errnum zmCxCholeskyLinEqs(const complexnum *P, complexnum *b, sizenum n, complexnum *x);

// T X = B for the packed triangle T (uplo 0: lower, kind-0 layout; 1: upper,
// kind-1 layout) and the n x m row-major B. uplo outside 0..1: -20061; n or
// m below 1: -20003; a non-finite element in T or B: -20068; a diagonal
// element of T with |d| <= eps |g| (g the largest element in magnitude;
// complex: squared moduli against eps^2): -20041.
errnum zmTriEqsSetDri(const floatnum *P, sizenum n, floatnum *B, sizenum m, intnum uplo, floatnum *X);
errnum zmCxTriEqsSetDri(const complexnum *P, sizenum n, complexnum *B, sizenum m, intnum uplo, complexnum *X);
// One right-hand side of the above.
errnum zmTriLinEqs(const floatnum *P, floatnum *b, sizenum n, intnum uplo, floatnum *x);
errnum zmCxTriLinEqs(const complexnum *P, complexnum *b, sizenum n, intnum uplo, complexnum *x);
