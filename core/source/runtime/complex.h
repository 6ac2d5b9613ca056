// Complex scalar and array helpers, NaN-skipping extremes and the thin CBLAS
// shims. Scalar helpers take operands as separate real and imaginary parts.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Operands are passed by value, so re and im may point at the variables they came from.
errnum CxMul(double *re, double *im, double a, double b, double c, double d);
errnum CxSub(double *re, double *im, double a, double b, double c, double d);
errnum CxDiv(double *re, double *im, double a, double b, double c, double d);
// Returns kErrComplexZero for a zero operand and leaves re and im unwritten; CxLn does the same.
errnum CxRecip(double *re, double *im, double a, double b);
errnum CxLn(double *re, double *im, double a, double b);
errnum CxExp(double *re, double *im, double a, double b);
errnum CxSqrt(double *re, double *im, double a, double b);
errnum CxPow(complexnum *out, double a, double b, double p);

// In the array helpers a count below 1 returns kErrEmptyInput before anything is written.
errnum CxArrayAdd(const complexnum *x, const complexnum *y, int32_t n, complexnum *out);
errnum CxArraySub(const complexnum *x, const complexnum *y, int32_t n, complexnum *out);
errnum CxArrayMul(const complexnum *x, const complexnum *y, int32_t n, complexnum *out);
errnum CxArrayLn(const complexnum *z, int32_t n, complexnum *out);
errnum CxConjArray(complexnum *z, int32_t n);
// n counts elements and strides are in elements; y may equal x when the strides match.
errnum CxConjCopyStrided(int32_t n, const complexnum *x, int32_t incx, complexnum *y, int32_t incy);

// A null dst means the result replaces x, here and in ReverseArray.
errnum NegateArray(double *x, int32_t n, double *dst);
errnum ReverseArray(double *x, int32_t n, double *dst);
// Indices count from 0; if all values are NaN, both extremes are NaN, both indices -1, and the
// code is still kOk.
errnum MaxMinSkipNaN(const double *x, int32_t n, double *max, int32_t *maxIndex, double *min, int32_t *minIndex);
void PowersTable(int32_t degree, int32_t first, int32_t last, double *out);

// CBLAS shims (strides in elements).
errnum CxDotcWrap(int32_t n, const complexnum *x, int32_t incx, const complexnum *y, int32_t incy, complexnum *result);
errnum CxCopyWrap(int32_t n, const complexnum *x, int32_t incx, complexnum *y, int32_t incy);
errnum CopyWrap(int32_t n, const double *x, int32_t incx, double *y, int32_t incy);
errnum CxAxpyWrap(int32_t n, double alphaRe, double alphaIm, const complexnum *x, int32_t incx, complexnum *y,
                  int32_t incy);
errnum AxpyWrap(int32_t n, double alpha, const double *x, int32_t incx, double *y, int32_t incy);
// Euclidean norm of n adjacent elements.
errnum CxNorm2Wrap(const complexnum *z, int32_t n, double *out);
