// Generalized Schur (QZ) decomposition of a square pencil (A, B), the
// Hessenberg-triangular reduction, sorted generalized eigenvalues as
// (alpha, beta) pairs and generalized eigenvectors, real and complex.
//
//   real:    A = Q S Z^T, B = Q T Z^T, S quasi-triangular, T triangular;
//   complex: A = Q S Z^H, B = Q T Z^H, S and T triangular.
//
// Matrices are row-major n x n; A and B are only read (they may be the same
// arrays as aOut and bOut). A null output is not formed; alpha and beta are
// required. qLayout 1 writes Q, 0 writes Q^T (Q^H), the matrix Q' with
// Q' A Z = S. schurForm 0 returns the Hessenberg-triangular pair (H, T) and
// its Q, Z; any other value the Schur pair. ordering (0 none, 1/2 real part
// ascending/descending, 3/4 modulus ascending/descending) sorts the Schur
// form when schurForm is exactly 1. The real core's eigenvectors use
// LAPACK's real layout (a complex pair in two columns: real part, imaginary
// part of the first eigenvalue's vector).
//
// Codes: -20061 ordering outside 0..4, -20003 n < 1, -20068 a non-finite
// element, -20001 memory, -20062 the QZ iteration did not converge, -20073 a
// swap of the sort was refused, -20999 an internal LAPACK error; +20005
// sorting asked for but the pencil is singular (some alpha = beta = 0): the
// unsorted form and every other output delivered.
#pragma once

#include "zm/types.h"

errnum zmTmiQZ(const floatnum *A, const floatnum *B, sizenum n, intnum qLayout, intnum schurForm, intnum ordering,
               intnum retry, floatnum *aOut, floatnum *bOut, floatnum *qOut, floatnum *zOut, complexnum *alpha,
               floatnum *beta, floatnum *vr, floatnum *vl);
errnum zmCxTmiQZ(const complexnum *A, const complexnum *B, sizenum n, intnum qLayout, intnum schurForm, intnum ordering,
                 complexnum *aOut, complexnum *bOut, complexnum *qOut, complexnum *zOut, complexnum *alpha,
                 complexnum *beta, complexnum *vr, complexnum *vl);

// Q itself (layout 1) and complex eigenvectors from a real pencil; a refused
// swap is retried once through the dgges reduction.
errnum zmQZ80(const floatnum *A, const floatnum *B, sizenum n, intnum schurForm, intnum ordering, floatnum *aOut,
              floatnum *bOut, floatnum *qOut, floatnum *zOut, complexnum *alpha, floatnum *beta, complexnum *vrc,
              complexnum *vlc);
errnum zmCxQZ80(const complexnum *A, const complexnum *B, sizenum n, intnum schurForm, intnum ordering,
                complexnum *aOut, complexnum *bOut, complexnum *qOut, complexnum *zOut, complexnum *alpha,
                complexnum *beta, complexnum *vr, complexnum *vl);

// Generalized eigenvalue pairs and eigenvectors (complex columns).
errnum zmGenEigenEx(const floatnum *A, const floatnum *B, sizenum n, complexnum *alpha, floatnum *beta, complexnum *vlc,
                    complexnum *vrc);
errnum zmCxGenEigenEx(const complexnum *A, const complexnum *B, sizenum n, complexnum *alpha, complexnum *beta,
                      complexnum *vl, complexnum *vr);

// True when the eigenvalue x1/b1, standing before x2/b2, must move behind it
// for the ordering (infinite eigenvalues, b = 0 with a non-zero key, count as
// larger than every finite one; equal eigenvalues are not swapped).
bool GenEigenvalueOutOfOrder(intnum ordering, floatnum x1, floatnum x2, floatnum b1, floatnum b2);

// LAPACK's real eigenvector layout (row-major n x n V) to complex columns:
// a pair in columns j, j+1 (Im alpha_j != 0) becomes V_j + i V_j+1 and its
// conjugate.
void EigvecPairsToComplex(const complexnum *alpha, const floatnum *V, complexnum *out, sizenum n);
