// Polynomial evaluation, products and root finders on plain arrays.
// Coefficients are in ascending powers: element k multiplies x^k.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Values of the polynomial at n points. out may be null (values over x) or x
// itself. Terms whose coefficient is exactly 0 are skipped, so a zero
// coefficient never meets an infinite power (0 * inf). -20003 when
// ncoeffs < 1 or n < 1.
errnum zmPolyEv(const floatnum *x, sizenum n, const floatnum *coeffs, sizenum ncoeffs, floatnum *out);
// The same over a row-major rows x cols array; -20003 when cols, rows or
// ncoeffs is below 1.
errnum zmEvPoly2D(const floatnum *x, sizenum rows, sizenum cols, const floatnum *coeffs, sizenum ncoeffs,
                  floatnum *out);

// Full linear convolution of two coefficient arrays (na + nb - 1 values),
// every coefficient a compensated (Kahan) sum. -20003 for an empty input,
// -20001 when scratch cannot be had or the length leaves the int32 range.
errnum zmMultiplyPoly(const floatnum *a, sizenum na, const floatnum *b, sizenum nb, floatnum *out);
errnum zmCxMultiplyPoly(const complexnum *a, sizenum na, const complexnum *b, sizenum nb, complexnum *out);
// Unconjugated sum of a[k] * b[k], real and imaginary parts each a Kahan sum.
errnum CxCompensatedDot(const complexnum *a, const complexnum *b, sizenum n, complexnum *result);

// All roots of a complex polynomial (n coefficients) by Newton's method with
// step control and deflation, the last one or two by closed forms. limit is
// the largest number of failed trials in a row (negative counts as 0).
// roots has room for n - 1 values and may be coeffs itself. Returns 0,
// -20003 (n < 1), -20001, -20063 (NaN part, all zero, or constant),
// -20062 (too many failed trials, or the per-root or per-call work cap
// reached), -20116
// (NaN derivative).
errnum zmCxPolyRoots(const complexnum *coeffs, sizenum n, intnum limit, complexnum *roots);
// The same, also reporting how many roots were written (fewer than n - 1
// when the highest coefficients are 0).
errnum zmCxPolyRootsCounted(const complexnum *coeffs, sizenum n, intnum limit, complexnum *roots,
                            sizenum *count);

// Refines real roots from real guesses by Newton's method and quadratic
// factors from pairs of guesses by Bairstow's method. roots has room for
// nr + nq values; *rootCount counts the roots written. Exactly-zero highest
// coefficients are stripped first. Returns 0, +20002 (n < 1, or nothing left
// after stripping), -20001.
errnum zmPolyRootsNtBst(const floatnum *coeffs, sizenum n, const floatnum *realGuesses, sizenum nr,
                        intnum newtonLimit, const complexnum *quadGuesses, sizenum nq, intnum bairstowLimit,
                        complexnum *roots, int32_t *rootCount, floatnum newtonTol, floatnum bairstowTol);

// Hard caps of the iterations, whatever the caller's limits say.
inline constexpr int32_t kPolyIterationCap = 10000;

// Work counters of the root finders for the calling thread, kept only in
// builds with test hooks: coefficient steps of the complex search (one
// evaluation of P or P' at degree m counts m), Bairstow iterations, and
// least-squares solves of the multiple-root refinement. Tests reset them.
struct PolyWorkCount {
    int64_t searchSteps = 0;
    int64_t bairstowSteps = 0;
    int64_t refineSolves = 0;
};
#ifdef ANALYSIS_TEST_HOOKS
inline thread_local PolyWorkCount tPolyWork;
inline void CountPolyWork(int64_t PolyWorkCount::*field, int64_t k) { tPolyWork.*field += k; }
#else
inline void CountPolyWork(int64_t PolyWorkCount::*, int64_t) {}
#endif
