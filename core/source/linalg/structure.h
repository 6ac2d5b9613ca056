// Structure tests of square matrices (symmetric or Hermitian, positive
// definite, positive semi-definite with the numerical rank) and the
// determinant by the route that suits the matrix type. Matrices are
// row-major n x n; boolean results are 1 true, 0 false.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Symmetry within a threshold t: relative non-zero, t = (n eps if tol < 0,
// else n tol) times the largest |element| (complex: the larger of |re|, |im|
// over all elements); relative 0, t = tol when tol > 0, else 0. The complex
// test compares with conjugates when hermitian is non-zero, and with
// hermitian 1 also requires |Im A[i][i]| <= t. Non-finite input: -20068.
errnum zmCheckSym(const floatnum *A, sizenum n, intnum relative, intnum *result, floatnum tolerance);
errnum zmCxCheckSym(const complexnum *A, sizenum n, intnum relative, intnum hermitian, intnum *result,
                    floatnum tolerance);

// Positive definiteness: exact symmetry (Hermitian symmetry, diagonal
// imaginary parts zero) first, then every eigenvalue above eps max|lambda|.
// An unsymmetric (or NaN) input is result 0 without eigenvalue work.
errnum zmCheckPosdef(const floatnum *A, sizenum n, intnum *result);
errnum zmCxCheckPosdef(const complexnum *A, sizenum n, intnum *result);

// Positive semi-definiteness with the numerical rank. With s = n eps when
// tolerance < 0 and n tolerance otherwise: the matrix must be symmetric
// (Hermitian) within the absolute threshold s dmax (dmax the largest
// diagonal element), no diagonal element may lie below -s dmax, and every
// eigenvalue must satisfy lambda >= -tau with tau = s max|lambda|; rank is
// the number of eigenvalues above tau. Not semi-definite: result 0, rank -1.
errnum zmCheckPosSemiDef(const floatnum *A, sizenum n, intnum *result, intnum *rank, floatnum tolerance);
errnum zmCxCheckPosSemiDef(const complexnum *A, sizenum n, intnum *result, intnum *rank, floatnum tolerance);

// Largest and smallest diagonal element from position k on (complex: real
// parts); ties keep the first index.
void DiagonalExtremes(const floatnum *A, sizenum n, sizenum k, sizenum *maxIndex, floatnum *maxValue,
                      sizenum *minIndex, floatnum *minValue);
void CxDiagonalExtremes(const complexnum *A, sizenum n, sizenum k, sizenum *maxIndex, floatnum *maxValue,
                        sizenum *minIndex, floatnum *minValue);

// Determinant by matrix type: 0 general (LU; singular gives 0), 1 symmetric
// positive definite (Cholesky of the upper triangle; not positive definite:
// -20071 with det 0), 2 and 3 triangular (product of the diagonal); order 2
// of type 0 by the closed form. det is NaN first; n below 1: -20003; type
// outside 0..3: -20061; non-finite input: -20068.
errnum zmDeterminant(const floatnum *A, sizenum n, intnum type, floatnum *det);
errnum zmCxDeterminant(const complexnum *A, sizenum n, intnum type, complexnum *det);
