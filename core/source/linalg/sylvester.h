// Sylvester and Lyapunov equations.
//
//   Sylvester: op(A) X + isgn X op(B) = scale C, A m x m, B n x n, C m x n;
//   op is the matrix itself (option 0) or its transpose (real) / conjugate
//   transpose (complex) (option 1); isgn +1 or -1.
//   Continuous Lyapunov: A X + X A^T = scale C (complex A^H).
//   Discrete Lyapunov: A X A^T - X = scale C (complex A^H), mapped onto a
//   continuous one by the Cayley transform (A + I)^-1 (A - I).
//
// method 0 reduces A and B to Schur form first (dgees / zgees); method 1
// takes them as already reduced: only the upper quasi-triangular part (real:
// the first subdiagonal included) or the upper triangle (complex) is used,
// on every path. The reduced equation goes to LAPACK's triangular solver
// (dtrsyl / ztrsyl); when that reports common or close eigenvalues the
// reduced equation is solved again in the least-squares sense with minimum
// norm (the whole Kronecker system for small sizes, otherwise a column-block
// substitution) and scale becomes 1.
//
// All matrices row-major; X receives the solution (X null: over C).
// Codes: -20003 a dimension below 1, -20061 an option, sign or method out of
// range, -20068 non-finite input, -20062 no convergence (Schur form or a
// least-squares solve), -20073 / -20074 Schur reordering failures, -20041
// A + I singular (discrete), -20999 a LAPACK argument error, -20001 memory.
// The Lyapunov cores return the warning +20001 when their solution came
// from the least-squares fallback (the system is singular or nearly so).
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// flag: 0 when the triangular solver succeeded, 1 when the fallback ran
// (written once the triangular solver has run).
errnum _SylvesterEqu(intnum opA, intnum opB, intnum isgn, intnum method, floatnum *A, floatnum *B, floatnum *C,
                     sizenum m, sizenum n, floatnum *X, floatnum *scale, intnum *flag);
errnum zmCxSylvesterEqu(intnum opA, intnum opB, intnum isgn, intnum method, complexnum *A, complexnum *B,
                        complexnum *C, sizenum m, sizenum n, complexnum *X, floatnum *scale, intnum *flag);

errnum zmLyapunovEqu(floatnum *A, floatnum *C, sizenum n, intnum method, floatnum *X, floatnum *scale);
errnum zmCxLyapunovEqu(complexnum *A, complexnum *C, sizenum n, intnum method, complexnum *X, floatnum *scale);
errnum zmDiscreteLyapunovEqu(floatnum *A, floatnum *C, sizenum n, intnum method, floatnum *X, floatnum *scale);
errnum zmCxDiscreteLyapunovEqu(complexnum *A, complexnum *C, sizenum n, intnum method, complexnum *X,
                               floatnum *scale);

// Adds the Kronecker form of op(A) Y + isgn Y op(B) (A m x m, B n x n,
// column-major, option 0 the matrix, 1 its transpose) into the column-major
// (mn) x (mn) array K, which the caller has zeroed: K vec(Y) = vec(...).
void SylvesterKroneckerMatrix(intnum opA, intnum opB, intnum isgn, const floatnum *A, const floatnum *B, sizenum m,
                              sizenum n, floatnum *K);
// Minimum-norm least-squares solution of M x = b (M n x n row-major, left as
// the SVD leaves it) through the SVD; s holds n doubles, work 2n^2 + n
// complex values. Codes of zmCxSVD.
errnum CxSylvesterLeastSquares(complexnum *M, sizenum n, complexnum *b, floatnum *s, complexnum *work);

// The minimum-norm fallback on a reduced equation op(A) Y + isgn Y op(B) = R
// (A m x m, B n x n, R m x n, all column-major; B's quasi-triangular part is
// what the block substitution reads): the whole Kronecker system when
// m n <= wholeLimit, otherwise (or when its scratch cannot be had) the
// column-block substitution. Y replaces R.
errnum SylvesterFallback(intnum opA, intnum opB, intnum isgn, const floatnum *A, const floatnum *B, sizenum m,
                         sizenum n, floatnum *R, int64_t wholeLimit);
errnum CxSylvesterFallback(intnum opA, intnum opB, intnum isgn, const complexnum *A, const complexnum *B, sizenum m,
                           sizenum n, complexnum *R, int64_t wholeLimit);

// Whole-system size limits of the fallback (N = m n).
inline constexpr int64_t kSylvesterWholeReal = 1600;
inline constexpr int64_t kSylvesterWholeComplex = 800;
inline constexpr int64_t kLyapunovWholeComplex = 625;
