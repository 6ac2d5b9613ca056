// Finite-value checks, the special-function error hook, the cube root,
// polynomial evaluators and plain array helpers.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// 1 when some element is infinite, NaN, exactly +DBL_MAX, or at or below
// -1.7976931348623e308; 0 otherwise and for n < 1.
int32_t HasBadReal(const double *x, int32_t n);
int32_t HasBadComplex(const double *z, int32_t n);
int32_t IsNaN(double x);
int32_t IsInfSign(double x);

// Error hook of the real special functions: source 1, kind 0 domain,
// 1 singularity, 2 overflow, 3 underflow, 4 loss of precision. Does nothing.
enum : int32_t { kMathDomain = 0, kMathSingularity = 1, kMathOverflow = 2, kMathUnderflow = 3, kMathPrecision = 4 };
void MathErrorHook(int32_t source, int32_t kind);

// Real cube root; NaN, infinities and signed zeros are returned unchanged.
double CubeRoot(double x);

double PolyEvalHorner(const double *c, int32_t d, double x);
double PolyEvalMonic(const double *c, int32_t d, double x);
double PolyEvalLowFirst(const double *c, int32_t d, double x);

errnum CopyDoubles(const double *src, int32_t n, double *dst);
errnum ScaleOffset1D(double *x, int32_t n, double *dst, double a, double b);
errnum ScaleOffset2D(double *x, int32_t rows, int32_t columns, double *dst, double a, double b);
errnum ZeroDoubles(double *x, int32_t n);
errnum SortArray(void *base, int32_t count, int32_t elementSize, int (*compare)(const void *, const void *));
