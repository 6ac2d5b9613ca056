// Matrix inverses over LAPACK: by LU, by Cholesky, of triangular matrices in
// full and packed storage, and from factors the caller already holds (a
// packed Cholesky factor, LU factors with their interchanges). Matrices are
// row-major n x n; `out` null writes the result over the input.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// A^-1 by dgetrf/dgetri (zgetrf/zgetri). Singular: -20041. The complex form
// screens A (-20068); the real one computes with any values.
errnum zmInvMatrixLUDri(floatnum *A, sizenum n, floatnum *out);
errnum zmCxInvMatrixLUDri(complexnum *A, sizenum n, complexnum *out);

// Inverse of a symmetric (Hermitian) positive-definite A read from its upper
// triangle only; out receives the full symmetric (Hermitian) inverse. Not
// positive definite: -20071; singular factor: -20041.
errnum zmInvMatrixChoDri(floatnum *A, sizenum n, floatnum *out);
errnum zmCxInvMatrixChoDri(complexnum *A, sizenum n, complexnum *out);

// Inverse of the lower (uplo 0) or upper (uplo 1) triangle of A in place of
// that triangle; the other triangle keeps the input's values. uplo outside
// 0..1: -20061 (tested first); a zero diagonal element: -20041.
errnum zmInvMatrixTriDri(floatnum *A, sizenum n, intnum uplo, floatnum *out);
errnum zmCxInvMatrixTriDri(complexnum *A, sizenum n, intnum uplo, complexnum *out);

// Inverse of a packed triangle (kind 0 lower, 1 upper, column by column).
// kind outside 0..1: -20061; a zero diagonal element: -20041.
errnum zmTri_InvMatrix(floatnum *P, sizenum n, intnum kind, floatnum *out);
errnum zmCxTri_InvMatrix(complexnum *P, sizenum n, intnum kind, complexnum *out);

// (L L^T)^-1 (L L^H) from the packed lower factor L; out receives the lower
// triangle of the inverse in the same layout. A zero diagonal of L: -20071
// (real), -20041 (complex).
errnum zmCholesky_InvMatrix(floatnum *P, sizenum n, floatnum *out);
errnum zmCxCholesky_InvMatrix(complexnum *P, sizenum n, complexnum *out);

// A^-1 from its LU factors F (unit lower L below the diagonal, U on and
// above) and n 0-based interchanges P (row i exchanged with row P[i], in
// order). An interchange outside 0..n-1: -20017 before LAPACK is called;
// a zero diagonal of U: -20041.
errnum zmLUInvMatrix(floatnum *F, const sizenum *P, sizenum n, floatnum *out);
errnum zmCxLUInvMatrix(complexnum *F, const sizenum *P, sizenum n, complexnum *out);

// Inverse of the symmetric positive-definite n x n A (lower triangle read)
// inside caller-given scratch: P holds at least n(n+1)/2 and w at least n
// doubles; nothing is allocated. The packed Cholesky factor and the columns
// of the inverse are formed in P; A receives the full inverse. n below 1: 0,
// nothing written. A non-positive pivot: -20071 after the whole pass, with A
// overwritten (by infinite or NaN values).
errnum zmPreallocInvMatrixChoDri(floatnum *A, sizenum n, floatnum *P, floatnum *w);
