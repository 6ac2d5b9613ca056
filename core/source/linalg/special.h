// Structured matrices (identity, diagonal, Toeplitz, Vandermonde, companion),
// conversions between full square matrices and packed triangles, and the
// diagonal tests. Row-major full matrices; packed triangles column by column
// (kind 0 lower and 2 symmetric/Hermitian hold the lower triangle, kind 1 the
// upper one).
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

enum : intnum { kSpecialIdentity = 0, kSpecialDiagonal = 1, kSpecialToeplitz = 2, kSpecialVandermonde = 3,
                kSpecialCompanion = 4 };
enum : intnum { kPackedLower = 0, kPackedUpper = 1, kPackedSymmetric = 2 };

// Dispatch by kind: 0 IdentityMatrix(n), 1 DiagonalMatrix(x, nx), 2
// ToeplitzMatrix(x, nx, y, ny), 3 VandermondeMatrix(x, nx), 4
// CompanionMatrix(x, nx); any other kind -20061.
errnum zmSpecialMatrix(intnum kind, sizenum n, const floatnum *x, sizenum nx, const floatnum *y, sizenum ny,
                       floatnum *M);
errnum zmCxSpecialMatrix(intnum kind, sizenum n, const complexnum *x, sizenum nx, const complexnum *y, sizenum ny,
                         complexnum *M);

// Every builder writes all elements of its output; a count below 1: -20003.
errnum IdentityMatrix(sizenum n, floatnum *M);
errnum CxIdentityMatrix(sizenum n, complexnum *M);
errnum DiagonalMatrix(const floatnum *x, sizenum n, floatnum *M);
errnum CxDiagonalMatrix(const complexnum *x, sizenum n, complexnum *M);
// r x c: M[i][j] = x[i-j] on and below the diagonal, y[j-i] above it (y[0]
// is not read).
errnum ToeplitzMatrix(const floatnum *x, sizenum r, const floatnum *y, sizenum c, floatnum *M);
errnum CxToeplitzMatrix(const complexnum *x, sizenum r, const complexnum *y, sizenum c, complexnum *M);
// M[i][j] = x[i]^(n-1-j) by repeated multiplication.
errnum VandermondeMatrix(const floatnum *x, sizenum n, floatnum *M);
errnum CxVandermondeMatrix(const complexnum *x, sizenum n, complexnum *M);
// (m-1) x (m-1) companion of the m coefficients x (highest power first):
// first row -x[j+1]/x[0], ones on the sub-diagonal. m below 2: -20006.
errnum CompanionMatrix(const floatnum *x, sizenum m, floatnum *M);
errnum CxCompanionMatrix(const complexnum *x, sizenum m, complexnum *M);

// Full n x n to packed (kind 0/2: lower triangle by columns; 1: upper).
// n below 1: -20003; kind outside 0..2: -20061.
errnum zmMatrix_to_Compact(const floatnum *A, sizenum n, intnum kind, floatnum *P);
errnum zmCxMatrix_to_Compact(const complexnum *A, sizenum n, intnum kind, complexnum *P);
// Packed to full n x n: kind 0 lower (upper zero), 1 upper (lower zero), 2
// symmetric (complex: Hermitian, the upper triangle conjugated).
errnum zmCompact_to_Matrix(const floatnum *P, sizenum n, intnum kind, floatnum *A);
errnum zmCxCompact_to_Matrix(const complexnum *P, sizenum n, intnum kind, complexnum *A);

// result 1 when every off-diagonal element satisfies |a| <= max(tol, 0)
// (complex: each part), else 0. A NaN element is not diagonal; a NaN
// tolerance counts as 0. n below 1: -20003 (result 1).
errnum IsDiagonal(const floatnum *A, sizenum n, intnum *result, floatnum tol);
errnum CxIsDiagonal(const complexnum *A, sizenum n, intnum *result, floatnum tol);
