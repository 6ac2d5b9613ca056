// Matrix functions of square row-major matrices: the exponential (scaling
// and squaring around a diagonal Pade approximant), integer powers (repeated
// squaring; negative powers through the pseudo-inverse), the principal
// square root (through the complex Schur form) and the principal logarithm
// (through an eigendecomposition, with an inverse-scaling-and-squaring
// fallback and a refinement driven by the residual of exp(log A) against A).
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// exp(A) in place. The Pade degree is chosen for a relative truncation
// error of 1e-8 (the method's design accuracy). Codes: -20003 n below 1,
// -20068 an infinite or NaN norm (a diagonal matrix takes the elementwise
// path and is not screened), -20041 a singular denominator, -20001 memory.
errnum zmMatrixExp(floatnum *A, sizenum n);
errnum zmCxMatrixExp(complexnum *A, sizenum n);
// The same with a chosen Pade tolerance (the logarithm measures its
// residual with a tighter one).
errnum MatrixExpTol(floatnum *A, sizenum n, floatnum tol);
errnum CxMatrixExpTol(complexnum *A, sizenum n, floatnum tol);
// The Pade degree for tolerance tol and infinity norm nrm (1 for a NaN
// norm; at most 64).
int32_t PadeOrder(floatnum tol, floatnum nrm);

// A^p into out (n x n, not overlapping A). Every int32 p is accepted,
// INT32_MIN included. Codes: -20003, -20001, the pseudo-inverse's codes.
errnum zmMatrixPower(const floatnum *A, sizenum n, intnum p, floatnum *out);
errnum zmCxMatrixPower(const complexnum *A, sizenum n, intnum p, complexnum *out);
// floor(log2 p) for p >= 1, -1 below 1.
int32_t IntLog2(intnum p);

// Principal square root in place: 0, or +20006 when at least two
// eigenvalues are zero (relative to |A|: the root may not exist); -20041
// when no square root exists (a nilpotent part over a zero eigenvalue);
// -20003, -20068, -20001 and the Schur codes.
errnum zmCxMatrixSqrt(complexnum *A, sizenum n);
// Widens A into out and takes its square root there.
errnum zmMatrixSqrt(const floatnum *A, sizenum n, complexnum *out);
// Square root R of the upper triangular T (both n x n, row-major). 0, or
// -20041 when a needed division has a negligible divisor and a
// non-negligible dividend (relative to nrm, the size of T).
errnum CxTriSqrt(const complexnum *T, sizenum n, complexnum *R, floatnum nrm);

// Principal logarithm in place: 0, +20003 (obtained by the fallback after a
// zero eigenvalue), +20006 (residual stayed at or above 1e-12; the best
// candidate is written); -20060 a zero eigenvalue (no logarithm), -20003,
// -20068, -20062, -20001.
errnum zmCxMatrixLn(complexnum *A, sizenum n);
errnum zmMatrixLn(const floatnum *A, sizenum n, complexnum *out);
errnum CxMatrixLnEigen(const complexnum *A, sizenum n, complexnum *out);
errnum CxMatrixLnISS(floatnum tol, const complexnum *A, sizenum n, complexnum *out, intnum terms);
// max|a - b| / (max|a| + max|b|); n below 1: 0 and -20003; non-finite: NaN
// and -20068.
errnum CxMatrixRelDiff(const complexnum *a, const complexnum *b, sizenum n, floatnum *out);
