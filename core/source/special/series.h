// Pieces shared by the series and continued fractions of the real special
// functions.
#pragma once

#include <cmath>
#include <cstdint>

// Steps taken by this thread's data-dependent loops (series, continued
// fractions, recurrences, quadratures) of the real special functions. Test
// builds count them so that tests bound the work of a call by a number of
// steps instead of a clock; other builds compile the count away.
#ifdef ANALYSIS_TEST_HOOKS
inline thread_local uint64_t tSpecialSteps = 0;
inline void CountStep() { ++tSpecialSteps; }
inline uint64_t SpecialSteps() { return tSpecialSteps; }
#else
inline void CountStep() {}
inline uint64_t SpecialSteps() { return 0; }
#endif

// Taylor coefficients of 1/Gamma(1 + z) at z = 0 (d_0 = 1, d_1 = Euler's
// gamma, ...), to double from 40 digits; 22 terms give full precision for
// |z| <= 1/2.
inline constexpr double kRecipGamma1p[22] = {
    1.0, 0.5772156649015329, -0.6558780715202539, -0.04200263503409524, 0.16653861138229148,
    -0.04219773455554433, -0.009621971527876973, 0.0072189432466631, -0.0011651675918590652,
    -0.00021524167411495098, 0.0001280502823881162, -2.013485478078824e-05, -1.2504934821426706e-06,
    1.133027231981696e-06, -2.056338416977607e-07, 6.116095104481416e-09, 5.002007644469223e-09,
    -1.18127457048702e-09, 1.0434267116911005e-10, 7.782263439905071e-12, -3.696805618642206e-12,
    5.100370287454476e-13};

// 1/Gamma(1 + z) - 1 for |z| <= 1/2, without cancellation near z = 0.
inline double RecipGamma1pMinus1(double z) {
    double s = 0.0;
    for (int k = 21; k >= 1; --k) s = s * z + kRecipGamma1p[k];
    return s * z;
}

// Sum' c_k T_k(a/2) (first coefficient halved) by Clenshaw's recurrence; the
// table holds degree 0 first.
inline double ChebyshevSum(const double *c, int32_t count, double a) {
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    for (int32_t k = count - 1; k >= 0; --k) {
        b2 = b1;
        b1 = b0;
        b0 = a * b1 - b2 + c[k];
    }
    return 0.5 * (b0 - b2);
}

// The last two numerators and denominators of a continued fraction summed by
// its three-term recurrence (p1, q1 the newer pair), rescaled by 2^-57
// whenever the newest numerator passes 2^57 so that they cannot overflow.
struct Convergents {
    double p2, q2, p1, q1;

    // Takes the next pair (p, q).
    void shift(double p, double q) {
        constexpr double kBig = 1.4411518807585587e17;     // 2^57
        constexpr double kBigInv = 6.938893903907228e-18;  // 2^-57
        p2 = p1;
        p1 = p;
        q2 = q1;
        q1 = q;
        if (std::fabs(p) > kBig) {
            p2 *= kBigInv;
            p1 *= kBigInv;
            q2 *= kBigInv;
            q1 *= kBigInv;
        }
    }

    // Takes the next pair (p, q) and, where q != 0, the convergent p/q into
    // *ans; returns its relative change against the old *ans (1 where q = 0).
    double next(double p, double q, double *ans) {
        double change = 1.0;
        if (q != 0.0) {
            const double r = p / q;
            change = std::fabs((*ans - r) / r);
            *ans = r;
        }
        shift(p, q);
        return change;
    }
};
