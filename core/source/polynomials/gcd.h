// Numerical greatest common divisor of two polynomials (ascending powers).
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// G, a/G and b/G, all monic. g has room for min(na, nb) values, qa for na,
// qb for nb. The degree of G is the largest g for which the stacked shift
// matrix of the two monic inputs has a singular value at most
// tol * sqrt(columns) (tol <= 0: 1e-8); common zero roots are split off
// first and returned as x^z in G. Returns 0, +20001 (rank-deficient final
// least squares), -20003, -20063 (non-finite coefficient), -20111 (an input
// all zero), -20001, -20062 (an SVD did not converge).
errnum zmPolyGCD(const floatnum *a, sizenum na, const floatnum *b, sizenum nb, floatnum *g, int32_t *ng,
                 floatnum *qa, int32_t *nqa, floatnum *qb, int32_t *nqb, floatnum tol);
errnum zmCxPolyGCD(const complexnum *a, sizenum na, const complexnum *b, sizenum nb, complexnum *g, int32_t *ng,
                   complexnum *qa, int32_t *nqa, complexnum *qb, int32_t *nqb, floatnum tol);

// Scales c so that its last coefficient is exactly 1 (unchanged when the
// last coefficient is exactly 0). Returns 0.
errnum MakeMonic(floatnum *c, sizenum n);
errnum CxMakeMonic(complexnum *c, sizenum n);
