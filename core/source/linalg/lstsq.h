// Least squares by SVD: the minimum-norm least-squares solution X (n x nrhs)
// of A X ~ B for any m x n A (row-major, never modified) and m x nrhs B.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Tolerance: relative threshold for small singular values. Zero, negative
// or NaN selects the default 2^-52 on every path (dgelsd replaces an RCOND
// of 0 by eps itself); a positive value is used as given: a singular value
// s_i counts only when s_i > max(m, n) * s_0 * tol. A rank below min(m, n): the
// warning +20001 with X written. -20003 a count below 1, -20068 a
// non-finite element of A or B, -20062 no convergence, -20001 memory.
// The real solver uses dgelsd except on the shapes where its own SVD is
// taken (LSQUsesSVD); the complex one always forms the pseudo-inverse.
errnum zmEqsSetBySVDDri(const floatnum *A, sizenum m, sizenum n, const floatnum *B, sizenum nrhs, floatnum *X,
                        floatnum tol);
errnum zmGenLinEqs(const floatnum *A, sizenum m, sizenum n, const floatnum *b, floatnum *x, floatnum tol);
errnum zmCxEqsSetBySVDDri(const complexnum *A, sizenum m, sizenum n, const complexnum *B, sizenum nrhs,
                          complexnum *X, floatnum tol);
errnum zmCxGenLinEqs(const complexnum *A, sizenum m, sizenum n, const complexnum *b, complexnum *x, floatnum tol);

// True for the shapes on which the real solver forms the pseudo-inverse
// from its SVD instead of calling dgelsd.
bool LSQUsesSVD(sizenum m, sizenum n);
