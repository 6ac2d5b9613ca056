// Matrix products, transposes, dot, outer and Kronecker products and the
// trace on row-major plain pointers. Complex elements are complexnum.
// Element (i, j) of an r x c matrix stands at index i*c + j.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// C (m x n) = A (m x k) * B (k x n). Negative sizes -20004; m or n zero:
// nothing written; k zero: C is all zeros. A non-zero flag computes on
// 32-byte-aligned copies. C must not overlap A or B.
errnum zmMatrixMulAligned(const floatnum *A, const floatnum *B, sizenum m, sizenum k, sizenum n, floatnum *C,
                          intnum flag);
errnum zmMatrixMul(const floatnum *A, const floatnum *B, sizenum m, sizenum k, sizenum n, floatnum *C);
// The complex product (no conjugation); the flag has no effect.
errnum zmCxMatrixMulAligned(const complexnum *A, const complexnum *B, sizenum m, sizenum k, sizenum n, complexnum *C,
                            intnum flag);
errnum zmCxMatrixMul(const complexnum *A, const complexnum *B, sizenum m, sizenum k, sizenum n, complexnum *C);

// y (m) = A (m x n) x (n). Negative sizes -20004; m*n = 0: y untouched.
errnum zmAxVectAligned(const floatnum *A, sizenum m, sizenum n, const floatnum *x, floatnum *y, intnum flag);
errnum zmAxVect(const floatnum *A, sizenum m, sizenum n, const floatnum *x, floatnum *y);
errnum zmAxVectorCxAligned(const complexnum *A, sizenum m, sizenum n, const complexnum *x, complexnum *y,
                           intnum flag);
errnum zmAxVectorCx(const complexnum *A, sizenum m, sizenum n, const complexnum *x, complexnum *y);

// out (columns x rows) = A^T; out null: in place through a heap temporary.
// rows or columns below 1: -20003.
errnum zmTranspose(floatnum *A, sizenum rows, sizenum columns, floatnum *out);
// Conjugate transpose (the imaginary part's sign bit is flipped, so a zero
// imaginary part becomes -0).
errnum zmCxTranspose(complexnum *A, sizenum rows, sizenum columns, complexnum *out);
// Transpose without conjugation.
errnum CxTransposeNoConj(complexnum *A, sizenum rows, sizenum columns, complexnum *out);

// Sum of x_i*y_i (complex: unconjugated). n below 1: -20003, nothing written.
errnum zmDotProduct(const floatnum *x, const floatnum *y, sizenum n, floatnum *result);
errnum zmDotprodCx(const complexnum *x, const complexnum *y, sizenum n, complexnum *result);

// M (m x n), M[i][j] = x_i*y_j (no conjugation). m or n below 1: -20003.
errnum zmOuterProd(const floatnum *x, sizenum m, const floatnum *y, sizenum n, floatnum *M);
errnum zmOuterProdCx(const complexnum *x, sizenum m, const complexnum *y, sizenum n, complexnum *M);

// K ((p*r) x (q*s)) = A (p x q) kron B (r x s). Any size below 1: -20003;
// a result of more than INT32_MAX elements: -20001.
errnum zmKroneckerProd(const floatnum *A, sizenum p, sizenum q, const floatnum *B, sizenum r, sizenum s, floatnum *K);
errnum zmCxKroneckerProd(const complexnum *A, sizenum p, sizenum q, const complexnum *B, sizenum r, sizenum s,
                         complexnum *K);

// Sum of A[i][i] for i below min(rows, columns). Sizes below 1: -20003.
errnum zmTrace(const floatnum *A, sizenum rows, sizenum columns, floatnum *result);
errnum zmCxTrace(const complexnum *A, sizenum rows, sizenum columns, complexnum *result);

// Transposition codes of the general products (the CBLAS values).
enum : intnum { kNoTrans = 111, kTrans = 112, kConjTrans = 113 };

// C (M x N, row-major) = alpha*op(A)*op(B) + beta*C. op(A) is A as M x K for
// 111 and the transpose of a K x M A for 112 and 113 (113 conjugates in the
// complex form); op(B) likewise with K x N / N x K. Codes outside 111..113:
// -20061; M below 1: nothing done. The leading dimensions are accepted and
// not used (the strides follow from M, N, K).
errnum MatMulTrans(intnum transA, intnum transB, sizenum M, sizenum N, sizenum K, const floatnum *A, sizenum lda,
                   const floatnum *B, sizenum ldb, floatnum *C, floatnum alpha, floatnum beta);
errnum CxMatMulTrans(intnum transA, intnum transB, sizenum M, sizenum N, sizenum K, const complexnum *alpha,
                     const complexnum *A, sizenum lda, const complexnum *B, sizenum ldb, const complexnum *beta,
                     complexnum *C, sizenum ldc);

// out_i = A[i][j] for i below rows. Sizes below 1: -20003; j outside the
// columns: -20017.
errnum MatrixColumn(const floatnum *A, sizenum rows, sizenum columns, sizenum j, floatnum *out);
