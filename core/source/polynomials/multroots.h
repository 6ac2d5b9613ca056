// Roots with their multiplicities: the multiplicity structure by repeated
// GCD steps, Gauss-Newton refinement on the structure, and the companion
// fallback. Coefficients in ascending powers at the interface.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Roots and multiplicities of the polynomial with n coefficients
// (ascending). Outputs have room for n values each: the distinct roots of
// the structure (*structureCount), the refined or fallback roots
// (*refinedCount), and one multiplicity per reported root (of the refined
// roots when refine is 1, else of the structure roots). The distinct roots
// come in decreasing modulus; an exact zero root of multiplicity k (k
// lowest coefficients zero) comes last. The coefficients are only read.
// tol <= 0: 1e-10. Returns 0, -20003, -20063 (non-finite coefficient),
// -20111 (all zero), -20021 (a constant), -20001, -20062, -20068.
errnum zmMultPolyRoots(const floatnum *coeffs, sizenum n, intnum refine, complexnum *structureRoots,
                       sizenum *structureCount, complexnum *refinedRoots, intnum *multiplicities,
                       sizenum *refinedCount, floatnum tol);
errnum zmCxMultPolyRoots(const complexnum *coeffs, sizenum n, intnum refine, complexnum *structureRoots,
                         sizenum *structureCount, complexnum *refinedRoots, intnum *multiplicities,
                         sizenum *refinedCount, floatnum tol);

// The multiplicity structure of the monic polynomial p (m >= 4 coefficients,
// descending): count distinct roots and their multiplicities (room m - 1).
errnum MultiplicityStructure(floatnum tol, const floatnum *p, sizenum m, complexnum *roots, intnum *multiplicities,
                             sizenum *count);
errnum CxMultiplicityStructure(floatnum tol, const complexnum *p, sizenum m, complexnum *roots,
                               intnum *multiplicities, sizenum *count);

// Back substitution with the upper triangular row-major n x n R: x (the
// right-hand side) becomes the solution. A zero diagonal entry is replaced
// by 2^-52 times the largest modulus of the other diagonal entries; when
// that is 0 too the unknown is set to 0, so nothing is divided by zero.
errnum TriBackSolveGuarded(const floatnum *R, sizenum n, floatnum *x);
errnum CxTriBackSolveGuarded(const complexnum *R, sizenum n, complexnum *x);

// Scales a (descending) so that a[0] is 1; a[0] = 1 leaves it alone, and
// a[0] = 0 cannot be normalised: -20063, nothing changed.
errnum MonicByLeading(floatnum *a, sizenum n);
errnum CxMonicByLeading(complexnum *a, sizenum n);

// max(|a|, |b|) sqrt((min/max)^2 + 1), 0 when both are 0.
floatnum SafeHypot(floatnum a, floatnum b);
