// Eigenvalues and eigenvectors of dense matrices: general real, general
// complex, real symmetric and complex Hermitian (LAPACK dgeev, zgeev,
// dsyevd, zheevd). Matrices are row-major n x n; eigenvector j is column j
// of an n x n row-major matrix.
//
// General problems: eigenvalues in LAPACK's order (a real matrix's conjugate
// pairs adjacent, positive imaginary part first); right eigenvectors of unit
// Euclidean norm with their largest component real. Symmetric and Hermitian
// problems: eigenvalues ascending, orthonormal eigenvectors.
//
// want-vectors: 0 eigenvalues only, 1 with vectors, anything else -20061.
// Codes: -20003 n below 1, -20068 non-finite input, -20062 no convergence,
// -20999 a LAPACK argument error, -20001 memory. After a non-zero result the
// output arrays are undefined.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Real general matrix; vectors (n x n complex) written when wanted.
errnum zmEigenValueVector(const floatnum *A, sizenum n, intnum wantVectors, complexnum *values,
                          complexnum *vectors);
// Complex general matrix; vectors into `vectors`, or over A when null.
errnum CxEigenGeneral(complexnum *A, sizenum n, intnum wantVectors, complexnum *values, complexnum *vectors);
// Hermitian matrix given by the lower triangle of A (diagonal included; the
// strictly upper triangle is never read); values ascending; vectors into
// `vectors`, or over A when null.
errnum CxEigenHermitian(complexnum *A, sizenum n, intnum wantVectors, floatnum *values, complexnum *vectors);
// kind 0 general (CxEigenGeneral), kind 1 Hermitian (CxEigenHermitian, its
// real eigenvalues stored with imaginary part 0), other kinds -20061.
errnum zmCxEigenValueVector(complexnum *A, sizenum n, intnum kind, intnum wantVectors, complexnum *values,
                            complexnum *vectors);
// Real symmetric matrix given by the lower triangle of A; values ascending;
// vectors into `vectors`, or over A when null.
errnum zmSymEvectorEvalue(floatnum *A, sizenum n, intnum wantVectors, floatnum *values, floatnum *vectors);
