// Generalized singular value decomposition of A (m x n) and B (p x n), real
// or complex, repackaged from LAPACK's compact result (dggsvd3 / zggsvd3):
//
//   A = U C Q^T,  B = V S Q^T   (Q^H for complex data),
//
// where Q already carries LAPACK's triangular factor R: Q = Q0 [0 R]^T with
// [0 R] the (K+L) x n block padded to n x n. sigma (n) = ALPHA / BETA: +Inf
// for the first K values, finite for the next L, NaN (0/0) for the rest.
// With full = 1, U is m x m, V p x p, C m x n, S p x n; with full = 0, U is
// m x min(m, n), V p x min(p, n), C min(m, n) x n, S min(p, n) x n. C is
// zero except C[i][i] = ALPHA[i] (i < min(K+L, m)), S zero except
// S[j][K+j] = BETA[K+j] (j < L). A null output is not formed.
//
// Codes: -20003 m, p or n below 1; -20061 full outside 0..1; -20068 a
// non-finite element; -20001 memory; -20062 no convergence; -20999 an
// internal LAPACK error.
#pragma once

#include "zm/types.h"

errnum zmGSVD(const floatnum *A, const floatnum *B, sizenum m, sizenum p, sizenum n, intnum full, floatnum *sigma,
              floatnum *U, floatnum *V, floatnum *Q, floatnum *C, floatnum *S);
errnum zmCxGSVD(const complexnum *A, const complexnum *B, sizenum m, sizenum p, sizenum n, intnum full, floatnum *sigma,
                complexnum *U, complexnum *V, complexnum *Q, floatnum *C, floatnum *S);
