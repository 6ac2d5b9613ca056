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
