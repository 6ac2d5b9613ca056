// Eigenvector back-transformation after balancing (LAPACK dgebak / zgebak),
// the characteristic polynomial from the eigenvalues, and a companion matrix
// with given eigenvalues. Polynomials are coefficient arrays in ascending
// powers, the constant term first, the leading coefficient exactly 1.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Undoes balancing on the n x m row-major V (into out, or over V when out is
// null). job 0 nothing, 1 the permutation, 2 the scaling, 3 both; side 0
// right eigenvectors, otherwise left ones. ilo, ihi (0-based) and scale (n
// values) as zmMatrixBalance returns them. Codes: -20003 n or m below 1,
// -20061 job outside 0..3, -20017 ilo / ihi outside 0 <= ilo <= ihi < n, a
// permutation entry that is not a row number 1..n, or a scaling factor that
// is not finite and positive; -20001 memory.
errnum zmEigenVBack(intnum job, intnum side, sizenum n, sizenum ilo, sizenum ihi, const floatnum *scale, sizenum m,
                    floatnum *V, floatnum *out);
errnum zmCxEigenVBack(intnum job, intnum side, sizenum n, sizenum ilo, sizenum ihi, const floatnum *scale, sizenum m,
                      complexnum *V, complexnum *out);

// Coefficients (n + 1) of the product of (x - root) in the given order and
// their count (0 and nothing written when n is below 1). -20001 memory.
errnum PolyFromRoots(const complexnum *roots, sizenum n, complexnum *coefficients, int32_t *count);
// Characteristic polynomial det(x I - A): real coefficients (the real parts
// of the product over the eigenvalues), or complex ones. Codes of the
// eigenvalue cores.
errnum zmMatrixCharacteristicPoly(const floatnum *A, sizenum n, floatnum *coefficients);
errnum zmCxMatrixCharacteristicPoly(complexnum *A, sizenum n, complexnum *coefficients);
// The companion matrix (ones on the superdiagonal, last row the negated real
// parts of the coefficients c_0 .. c_{n-1}) of the product of (x - lambda).
errnum zmCreateMatrixFromEVs(const complexnum *values, sizenum n, floatnum *M);
