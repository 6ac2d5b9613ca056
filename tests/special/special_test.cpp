// Special values, identities and the mended faults of the gamma, Bessel,
// Airy and hypergeometric cores. Accuracy against mpmath is in
// accuracy_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "special/bessel.h"
#include "special/gamma.h"
#include "special/hypergeometric.h"
#include "special/series.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;

double Rel(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

// Loop steps one call takes (series terms, fraction steps, recurrence steps);
// counted in test builds only.
template <class F>
uint64_t Steps(F f) {
    const uint64_t before = SpecialSteps();
    f();
    return SpecialSteps() - before;
}

#ifdef ANALYSIS_TEST_HOOKS
#define NEEDS_STEP_COUNTS() (void)0
#else
#define NEEDS_STEP_COUNTS() GTEST_SKIP() << "step counts need a build with ANALYSIS_TEST_HOOKS"
#endif

}  // namespace

TEST(SpecialGamma, SpecialValues) {
    EXPECT_TRUE(std::isnan(GammaFn(0.0)));
    EXPECT_TRUE(std::isnan(GammaFn(-1.0)));
    EXPECT_TRUE(std::isnan(GammaFn(-40.0)));
    EXPECT_EQ(GammaFn(kInf), kInf);
    EXPECT_EQ(GammaFn(172.0), kInf);
    EXPECT_EQ(GammaFn(5.0), 24.0);
    EXPECT_LT(Rel(GammaFn(1e-10), 9999999999.422784), 1e-15);
    EXPECT_EQ(zmLnGamma(0.0), kInf);
    EXPECT_TRUE(std::isnan(zmLnGamma(-0.5)));
    EXPECT_EQ(zmLnGamma(1.0), 0.0);
    EXPECT_EQ(zmLnGamma(2.0), 0.0);
    EXPECT_EQ(zmStirling(0.0), kInf);
    EXPECT_TRUE(std::isnan(zmStirling(-1.0)));
    EXPECT_EQ(zmStirling(709.782712893384), kInf);
    EXPECT_EQ(zmPsi(1.0), -0.5772156649015329);
    EXPECT_EQ(zmPsi(0.0), kInf);
    EXPECT_EQ(zmPsi(-3.0), kInf);
    EXPECT_EQ(zmPsi(kInf), kInf);
    EXPECT_TRUE(std::isnan(zmPsi(-kInf)));
    EXPECT_EQ(zmFact(0), 1.0);
    EXPECT_EQ(zmFact(33), 8.683317618811886e36);
    EXPECT_LT(Rel(zmFact(50), 3.0414093201713376e64), 1e-15);
    EXPECT_LT(Rel(zmFact(51), 1.5511187532873822e66), 1e-15);
    EXPECT_EQ(zmFact(171), kInf);
    EXPECT_TRUE(std::isnan(zmFact(-1)));
    EXPECT_EQ(zmLnFact(1), 0.0);
    EXPECT_EQ(zmLnFact(0), 0.0);
    EXPECT_TRUE(std::isnan(zmLnFact(-1)));
}

TEST(SpecialGamma, IncompleteSpecialValues) {
    EXPECT_EQ(IncGammaP(2.5, 0.0), 0.0);
    EXPECT_EQ(zmGammaC(2.5, 0.0), 1.0);
    EXPECT_EQ(IncGammaP(kNaN, kInf), 1.0);
    EXPECT_EQ(zmGammaC(kNaN, kInf), 0.0);
    EXPECT_TRUE(std::isnan(IncGammaP(0.0, 1.0)));
    EXPECT_TRUE(std::isnan(zmGammaC(-1.0, 1.0)));
    EXPECT_LT(std::fabs(IncGammaP(2.0, 3.0) - 0.8008517265285442), 2e-16);
    // a without bound: P -> 0, Q -> 1
    EXPECT_EQ(IncGammaP(kInf, 5.0), 0.0);
    EXPECT_EQ(zmGammaC(kInf, 5.0), 1.0);
    EXPECT_EQ(IncBeta(2.0, 3.0, 0.0), 0.0);
    EXPECT_EQ(IncBeta(2.0, 3.0, 1.0), 1.0);
    EXPECT_EQ(IncBeta(1.0, 1.0, 0.3), 0.3);
    EXPECT_LT(Rel(IncBeta(1.0, 1e-14, 0.3), -std::log1p(-0.3) * 1e-14), 1e-15);
    EXPECT_TRUE(std::isnan(IncBeta(2.0, 3.0, 1.5)));
    // a = 0 or b = 0 inside (0, 1): the limits 1 and 0
    EXPECT_EQ(IncBeta(0.0, 2.0, 0.4), 1.0);
    EXPECT_EQ(IncBeta(2.0, 0.0, 0.4), 0.0);
    EXPECT_LT(Rel(BetaFn(2.0, 3.0), 1.0 / 12.0), 4e-16);
    EXPECT_LT(Rel(BetaFn(-0.5, 1.0), -2.0), 4e-16);
    EXPECT_EQ(BetaFn(-0.5, -0.5), 0.0);  // 1/Gamma(-1) = 0, formerly NaN
}

TEST(SpecialGamma, Identities) {
    for (double x : {0.3, 1.7, 4.25, 12.5, 31.9, 60.5, 140.2, -0.4, -3.7, -20.3}) {
        EXPECT_LT(Rel(GammaFn(x + 1.0), x * GammaFn(x)), 3e-15) << x;
        if (x < 30 && x > -30) {
            EXPECT_LT(Rel(GammaFn(x) * GammaFn(1.0 - x), kPi / std::sin(kPi * x)), 3e-15) << x;
        }
    }
    for (double a : {0.5, 3.0, 25.0, 400.0, 1e4}) {
        for (double f : {0.2, 0.9, 1.0, 1.3, 4.0}) {
            double x = a * f;
            EXPECT_LT(std::fabs(IncGammaP(a, x) + zmGammaC(a, x) - 1.0), 2e-15) << a << " " << x;
        }
    }
    for (double a : {0.5, 2.0, 30.0, 1e3}) {
        for (double b : {0.7, 5.0, 80.0}) {
            for (double x : {0.05, 0.3, 0.5, 0.8, 0.97}) {
                EXPECT_LT(std::fabs(IncBeta(a, b, x) + IncBeta(b, a, 1.0 - x) - 1.0), 2e-15) << a << " " << b << " " << x;
            }
        }
    }
}

TEST(SpecialGamma, IterationCapsAndLargeParameters) {
    NEEDS_STEP_COUNTS();
    // Formerly hours in the uncapped series: Temme's expansion takes no loop steps.
    double p = 0.0;
    EXPECT_EQ(Steps([&] { p = IncGammaP(9007199254740992.0, 9007199254740992.0); }), 0u);
    // Temme's expansion: P(a, a) = 1/2 + 1/(3 sqrt(2 pi a)) + O(1/a)
    EXPECT_NEAR(p, 0.5 + 1.0 / (3.0 * std::sqrt(2.0 * kPi * 9007199254740992.0)), 1e-15);
    EXPECT_EQ(Steps([&] { p = zmGammaC(9007199254740992.0, 9007199254740994.0); }), 0u);
    // The incomplete beta takes the steps large a and b need.
    EXPECT_LT(std::fabs(IncBeta(1e5, 1e5, 0.5) - 0.5), 1e-12);
    EXPECT_LT(std::fabs(IncBeta(3e6, 3e6, 0.5) - 0.5), 1e-11);
}

TEST(SpecialBessel, IntegerOrderSpecialValues) {
    EXPECT_EQ(zmBesselKn(0, 0.0), kInf);
    EXPECT_EQ(zmBesselKn(-3, 1.5), zmBesselKn(3, 1.5));
    EXPECT_TRUE(std::isnan(zmBesselKn(2, -1.0)));
    EXPECT_EQ(zmBesselKn(5, kInf), 0.0);
    EXPECT_TRUE(std::isnan(BesselI0(-kInf)));
    EXPECT_TRUE(std::isnan(BesselI1(-kInf)));
    EXPECT_EQ(BesselI0(kInf), kInf);
    EXPECT_EQ(BesselI1(kInf), kInf);
    EXPECT_EQ(BesselJ0(9.99e-6), -0.25 * 9.99e-6 * 9.99e-6 + 1.0);
    EXPECT_EQ(BesselJ1(-7.0), -BesselJ1(7.0));
    EXPECT_EQ(BesselJn(3, -2.0), -BesselJn(3, 2.0));
    EXPECT_EQ(BesselJn(-3, 2.0), -BesselJn(3, 2.0));
    EXPECT_EQ(BesselJn(-2, 2.0), BesselJn(2, 2.0));
    EXPECT_EQ(BesselJn(4, 0.0), 0.0);
    EXPECT_EQ(BesselJn(0, 0.0), 1.0);
    EXPECT_EQ(BesselYn(-1, 2.0), -BesselY1(2.0));
    EXPECT_TRUE(std::isnan(BesselYn(3, 0.0)));
    EXPECT_EQ(zmBesselKn(2, 1.3), BesselK0(1.3) + 2.0 * BesselK1(1.3) / 1.3);
    // J_n for tiny x is the leading series term, not the overflowing recurrence.
    EXPECT_LT(Rel(BesselJn(2, 1e-30), 1.25e-61), 1e-15);
    EXPECT_LT(Rel(BesselJn(7, 1e-40), std::pow(0.5e-40, 7.0) / 5040.0), 1e-14);
    // I0, I1 stay finite up to where they overflow (e^x alone overflows at 709.8)
    EXPECT_TRUE(std::isfinite(BesselI0(712.0)));
    EXPECT_TRUE(std::isfinite(BesselI1(712.0)));
}

TEST(SpecialBessel, Wronskians) {
    // J_v Y_(v+1) - J_(v+1) Y_v = -2/(pi x), on both sides of every switch of method
    for (double v : {0.0, 1.0, 2.0, 7.0, 0.3, 2.5, 10.3, 17.5, 40.25, 199.5, 250.5, 600.25}) {
        for (double x : {0.7, 3.0, 9.0, 12.9, 13.5, 30.0, 180.0, 251.0, 600.0, 2000.0}) {
            double j0 = zmBesselJr(v, x), j1 = zmBesselJr(v + 1.0, x);
            double y0 = zmBesselYr(v, x), y1 = zmBesselYr(v + 1.0, x);
            if (!std::isfinite(y0) || !std::isfinite(y1) || std::fabs(y1) > 1e150) continue;
            double w = j0 * y1 - j1 * y0;
            double scale = std::fabs(j0 * y1) + std::fabs(j1 * y0);
            // orders of 200 and more far above the turning point: the uniform form's
            // Airy phase of several thousand radians is rounded once (2e-13)
            double tol = (v >= 200.0 && x > 2.0 * v) ? 3e-13 : 1e-13;
            EXPECT_LT(std::fabs(w + 2.0 / (kPi * x)), tol * scale) << v << " " << x << " " << w;
        }
    }
    // I_n K_(n+1) + I_(n+1) K_n = 1/x
    for (int n : {0, 1, 2, 5, 12}) {
        for (double x : {0.2, 1.0, 2.0, 2.5, 8.0, 8.5, 30.0, 300.0}) {
            double w = zmBesselIr(n, x) * zmBesselKn(n + 1, x) + zmBesselIr(n + 1, x) * zmBesselKn(n, x);
            EXPECT_LT(Rel(w, 1.0 / x), 1e-14) << n << " " << x;
        }
    }
    // Ai Bi' - Ai' Bi = 1/pi
    for (double x : {-60.0, -8.0, -2.1, -2.08, -0.5, 0.0, 1.0, 2.08, 2.1, 5.0, 8.3, 8.4, 20.0}) {
        double ai, bi, aip, bip;
        zmAiry(x, &ai, &bi, &aip, &bip);
        double scale = std::fabs(ai * bip) + std::fabs(aip * bi);
        EXPECT_LT(std::fabs(ai * bip - aip * bi - 1.0 / kPi), 1e-14 * scale) << x;
    }
}

TEST(SpecialBessel, RealOrderSpecialValues) {
    EXPECT_EQ(zmBesselJr(3.0, -2.0), -BesselJn(3, 2.0));
    EXPECT_EQ(zmBesselJr(-3.0, 2.0), -BesselJn(3, 2.0));
    EXPECT_EQ(zmBesselJr(-3.0, -2.0), BesselJn(3, 2.0));
    EXPECT_EQ(zmBesselJr(0.0, -2.0), BesselJn(0, 2.0));
    EXPECT_TRUE(std::isnan(zmBesselJr(0.5, -1.0)));
    EXPECT_EQ(zmBesselJr(-200.0, 3.0), BesselJn(200, 3.0));
    EXPECT_EQ(zmBesselYr(2.0, 3.0), BesselYn(2, 3.0));
    EXPECT_TRUE(std::isfinite(zmBesselYr(2.0 + 1e-10, 3.0)));
    EXPECT_TRUE(std::isnan(zmBesselYr(2.5, 0.0)));
    EXPECT_TRUE(std::isnan(zmBesselJr(2.5, kInf)));
    EXPECT_EQ(zmBesselJs(0, 0.0), 1.0);
    EXPECT_EQ(zmBesselJs(3, 0.0), 0.0);
    EXPECT_EQ(zmBesselYs(0, 0.0), -kInf);
    EXPECT_TRUE(std::isnan(zmBesselYs(1, -1.0)));
    EXPECT_EQ(zmBesselJs(2, kInf), 0.0);
    // Below 2^-52 the leading term (x/2)^v / Gamma(v+1), not 0: j_0 is 1 and y_0 is -1/x there.
    EXPECT_LT(Rel(zmBesselJr(0.5, 1e-17), std::sqrt(2e-17 / kPi)), 1e-15);
    EXPECT_LT(Rel(zmBesselJs(0, 1e-17), 1.0), 1e-15);
    EXPECT_LT(Rel(zmBesselYs(0, 1e-17), -1e17), 1e-15);
    EXPECT_LT(Rel(zmBesselJs(1, 1e-17), 1e-17 / 3.0), 1e-13);
    // Below that, j_n = x^n / (2n+1)!! while it is a normal double: the
    // intermediate J_(n+1/2) used to underflow (j_1(5.9e-223) gave 0).
    const double tiny = 5.9383457749167075e-223;
    EXPECT_LT(Rel(zmBesselJs(1, tiny), tiny / 3.0), 1e-15);
    EXPECT_LT(Rel(zmBesselJs(2, 1e-150), 1e-150 * (1e-150 / 15.0)), 1e-15);
    EXPECT_LT(Rel(zmBesselJs(13, 1e-20), std::exp(13 * std::log(1e-20) - std::log(213458046676875.0))), 1e-13);
    EXPECT_EQ(zmBesselJs(20, 1e-20), 0.0);  // 1e-400 / 41!!: below every double
}

TEST(SpecialBessel, RecurrenceEndsForTinyArguments) {
    NEEDS_STEP_COUNTS();
    // The continued fraction used to need |J_n/J_(n-1)| > 2^-52 to stop; with
    // 5 < v <= 17 and x just above 2^-52 it never did (it ran to its cap).
    for (double v : {5.5, 10.25, 16.75}) {
        for (double x : {3e-16, 1e-15, 2e-15, 1e-14}) {
            double got = 0.0;
            EXPECT_LT(Steps([&] { got = zmBesselJr(v, x); }), 100u) << v << " " << x;
            double want = std::exp(v * std::log(0.5 * x) - zmLnGamma(v + 1.0));
            EXPECT_LT(Rel(got, want), 1e-13) << v << " " << x;
        }
    }
    double n = 10.5, k = 2.5;
    double q = BesselJvRecur(1e-15, &n, &k);
    EXPECT_TRUE(std::isfinite(q));
}

TEST(SpecialBessel, YNextToIntegerOrders) {
    // (J_v cos(v pi) - J_-v)/sin(v pi) cancelled next to integer orders
    // (2.6e-5 at the first point, 1e-2 inside the band of 1e-8); Temme's
    // series, Steed's method and Hankel's expansion do not. mpmath, 40 digits.
    struct Case {
        double v, x, y;
    };
    const Case cases[] = {
        {7.0000000176, 3.772, -5.116050020818468},       {-4.9999999992, 1.634, 24.93057976773955},
        {3.0000000001, 0.2, -639.8190663930188},          {-2.0000000003, 30.0, 0.12292410310269344},
        {5.00000001, 2500.0, -0.0013165429172709209},
    };
    for (const Case &c : cases) EXPECT_LT(Rel(zmBesselYr(c.v, c.x), c.y), 1e-14) << c.v << " " << c.x;
}

TEST(SpecialBessel, LargeOrdersBeyondTheSmallOrderMethods) {
    // Y_v for v > 200 and J_v for v < -200 were NaN (J_-v out of reach).
    EXPECT_TRUE(std::isfinite(zmBesselYr(250.5, 300.0)));
    EXPECT_TRUE(std::isfinite(zmBesselJr(-250.5, 300.0)));
    EXPECT_TRUE(std::isfinite(zmBesselYr(-250.5, 300.0)));
    // J at a uniform-expansion point where Bi overflows: 0, not NaN.
    EXPECT_EQ(zmBesselJr(1e6 + 0.5, 4000.0), 0.0);
}

TEST(SpecialAiry, NullPointersAndSpecialValues) {
    double ai = 1, bi = 1, aip = 1, bip = 1;
    zmAiry(1.0, &ai, nullptr, nullptr, nullptr);
    EXPECT_LT(Rel(ai, 0.1352924163128814), 1e-15);
    zmAiry(1.0, nullptr, &bi, nullptr, nullptr);
    EXPECT_LT(Rel(bi, 1.2074235949528713), 1e-15);
    zmAiry(1.0, nullptr, nullptr, &aip, nullptr);  // Ai' alone: no write through the null bip
    EXPECT_LT(Rel(aip, -0.15914744129679328), 1e-15);
    zmAiry(1.0, nullptr, nullptr, nullptr, &bip);
    EXPECT_LT(Rel(bip, 0.9324359333927756), 1e-15);
    zmAiry(103.9, &ai, &bi, &aip, &bip);
    EXPECT_EQ(ai, 0.0);
    EXPECT_EQ(aip, 0.0);
    EXPECT_EQ(bi, kInf);
    EXPECT_EQ(bip, 1.7976931348623157e308);
    zmAiry(-kInf, &ai, &bi, &aip, &bip);
    EXPECT_EQ(ai, 0.0);
    EXPECT_EQ(bi, 0.0);
    EXPECT_EQ(aip, 1.7976931348623157e308);
    zmAiry(kNaN, &ai, &bi, &aip, &bip);
    EXPECT_TRUE(std::isnan(ai) && std::isnan(bi) && std::isnan(aip) && std::isnan(bip));
}

TEST(SpecialHypergeometric, KummerSpecialValuesAndTransformation) {
    EXPECT_EQ(zmKummer(0.0, 0.0, 3.0), 1.0);
    EXPECT_EQ(zmKummer(2.0, 3.0, 0.0), 1.0);
    EXPECT_EQ(zmKummer(2.5, 2.5, 1.5), std::exp(1.5));
    EXPECT_EQ(zmKummer(kInf, kInf, 1.5), std::exp(1.5));
    EXPECT_EQ(zmKummer(kInf, 2.0, -1.0), kInf);
    EXPECT_TRUE(std::isnan(zmKummer(kInf, 2.0, 0.0)));
    EXPECT_TRUE(std::isnan(zmKummer(1.0, 2.0, kInf)));
    EXPECT_EQ(zmKummer(1.0, kInf, 3.0), 1.0);
    EXPECT_LT(Rel(zmKummer(-3.0, 2.0, 5.0), 0.7916666666666666), 1e-14);  // terminating polynomial
    EXPECT_TRUE(std::isnan(zmKummer(1.5, -2.0, 1.0)));                   // b at a pole
    for (double a : {-2.5, 0.3, 1.7, 6.0}) {
        for (double b : {0.6, 2.2, 9.5}) {
            for (double x : {-30.0, -4.0, -0.5, 0.5, 4.0, 30.0}) {
                double lhs = zmKummer(a, b, x), rhs = std::exp(x) * zmKummer(b - a, b, -x);
                EXPECT_LT(std::fabs(lhs - rhs), 1e-13 * (std::fabs(lhs) + 1e-300) + 1e-13 * std::fabs(rhs))
                    << a << " " << b << " " << x;
            }
        }
    }
    // Formerly NaN and 2e-4 relative on the negative axis.
    EXPECT_LT(Rel(zmKummer(10.5, 1.5, -100.0), -1.1331647517133962e-32), 1e-12);
    EXPECT_LT(Rel(zmKummer(10.5, 4.0, -100.0), -8.5960204172623018e-18), 1e-12);
}

TEST(SpecialHypergeometric, KummerLargeParametersNoWrongValues) {
    // Where every method cancels, M reports NaN (domain hook) rather than a
    // value off by up to 1e20, as the loose acceptance on the last series term
    // and the zero terms of the Bessel expansion gave before.
    struct {
        double a, b, x, ref;
    } cases[] = {{-36.048436692697258, 19.50648780932093, 134.4935560689209, 755952656.48906016},
                 {-19.208953449753729, 60.419218421896616, 177.37219385044625, 22.563949219849064},
                 {53.246462582478529, 5.9064450455514184, -200.96042362938238, 2.7574195766145814e-53},
                 {-21.162297557116858, 60.33054756099672, 157.6660016754642, 0.051135196366357494},
                 {43.17250148647959, 2.5093627107890377, -156.218491462732, -8.353500290060533e-39}};
    for (auto &c : cases) {
        double m = zmKummer(c.a, c.b, c.x);
        EXPECT_TRUE(std::isnan(m) || Rel(m, c.ref) < 1e-8) << c.a << " " << c.b << " " << c.x << " " << m;
    }
}

TEST(SpecialHypergeometric, TricomiSpecialValues) {
    EXPECT_EQ(zmTricomi(1.0, 2.0, 0.0), kInf);
    EXPECT_TRUE(std::isnan(zmTricomi(1.0, 2.0, -1.0)));
    EXPECT_TRUE(std::isnan(zmTricomi(kNaN, 2.0, 1.0)));
    EXPECT_TRUE(std::isnan(zmTricomi(1.0, kInf, 1.0)));
    // b < 1: the finite limit Gamma(1-b)/Gamma(a-b+1) at 0, and no spurious +Inf just above.
    EXPECT_LT(Rel(zmTricomi(0.5, 0.3, 0.0), GammaFn(0.7) / GammaFn(1.2)), 1e-15);
    EXPECT_LT(Rel(zmTricomi(0.5, 0.3, 1e-17), 1.4137437626684215), 1e-13);
    // b > 1 just above 0: large but finite, x^(1-b) Gamma(b-1)/Gamma(a)
    EXPECT_LT(Rel(zmTricomi(1.5, 2.5, 1e-17), 3.162277660168379e+25), 1e-13);
    // U(0, b, x) = 1 and U(a, a+1, x) = x^-a, on both sides of x = 6
    for (double x : {0.5, 3.0, 6.0, 9.0}) {
        EXPECT_LT(Rel(zmTricomi(0.0, 2.3, x), 1.0), 1e-15) << x;
        EXPECT_LT(Rel(zmTricomi(0.7, 1.7, x), std::pow(x, -0.7)), 1e-14) << x;
    }
    // integer b: the integral, not the mean of b -/+ 0.0005 (1e-7 relative)
    EXPECT_LT(Rel(zmTricomi(1.0, 1.0, 2.0), 0.36132861688822258), 1e-14);
    EXPECT_LT(Rel(zmTricomi(-0.5, 1.0, 2.0), 1.2459478282260945), 1e-13);
    // cancelling two-series formula above x = 1 (formerly 4e-6 relative), and
    // a <= 0 with large b, where the recurrence in a would lose 1e-4
    EXPECT_LT(Rel(zmTricomi(5.0, -2.4, 5.9), 2.9599719527667291e-06), 1e-12);
    EXPECT_LT(Rel(zmTricomi(-9.2229264957554982, 29.639130389561437, 2.7949976652937547), 9.271678517717804e+22), 1e-12);
}

TEST(SpecialHypergeometric, BesselIrSpecialValues) {
    EXPECT_EQ(zmBesselIr(0.0, 2.0), BesselI0(2.0));
    EXPECT_EQ(zmBesselIr(1.0, 2.0), BesselI1(2.0));
    EXPECT_EQ(zmBesselIr(-1.0, 2.0), BesselI1(2.0));
    EXPECT_EQ(zmBesselIr(3.0, 0.0), 0.0);
    EXPECT_EQ(zmBesselIr(0.0, 0.0), 1.0);
    EXPECT_EQ(zmBesselIr(3.0, -2.0), -zmBesselIr(3.0, 2.0));
    EXPECT_EQ(zmBesselIr(2.0, -2.0), zmBesselIr(2.0, 2.0));
    EXPECT_EQ(zmBesselIr(-200.0, 3.0), zmBesselIr(200.0, 3.0));
    EXPECT_EQ(zmBesselIr(0.5, 0.0), 0.0);
    EXPECT_EQ(zmBesselIr(-0.5, 0.0), kInf);
    EXPECT_EQ(zmBesselIr(-1.5, 0.0), -kInf);
    EXPECT_TRUE(std::isnan(zmBesselIr(0.5, -1.0)));
    // I_-200.5(1) and J_-200.5(1), formerly refused with NaN: finite (here +Inf, beyond the double range)
    EXPECT_EQ(zmBesselIr(-200.5, 1.0), std::numeric_limits<double>::infinity());
    EXPECT_LT(Rel(zmBesselIr(-200.5, 300.0), 2.979328224026211e+100), 1e-12);
    EXPECT_TRUE(std::isfinite(zmBesselJr(-200.5, 300.0)));
    // Finite while I_v is (formerly +Inf from about x = 355 on).
    EXPECT_LT(Rel(zmBesselIr(0.5, 710.0), 3.3447452278080113e+306), 1e-13);
    EXPECT_LT(Rel(zmBesselIr(7.7, 500.0), 2.3604786924741541e+215), 1e-13);
    // Negative orders: the series of M(v + 1/2, 2v + 1, 2x) with b < 0 cancelled completely.
    EXPECT_LT(Rel(zmBesselIr(-41.209509007210343, 45.711546388953195), 86830873286.19548), 1e-12);
    // Negative half-integer orders: I_-1/2 = sqrt(2/(pi x)) cosh x.
    EXPECT_LT(Rel(zmBesselIr(-0.5, 2.0), std::sqrt(2.0 / (kPi * 2.0)) * std::cosh(2.0)), 1e-15);
    // Integer orders at large x need a start index above x.
    EXPECT_LT(Rel(zmBesselIr(3.0, 400.0), 1.0301887545564651e+172), 1e-13);
}

TEST(SpecialHypergeometric, GaussSpecialValues) {
    for (auto g : {zmGauss, zmGauss2011}) {
        EXPECT_EQ(g(1.5, 2.0, 3.5, 0.0), 1.0);
        EXPECT_LT(Rel(g(1.5, 2.0, 2.0, 0.3), std::pow(0.7, -1.5)), 1e-15);
        EXPECT_LT(Rel(g(2.0, 1.5, 2.0, 0.3), std::pow(0.7, -1.5)), 1e-15);
        EXPECT_EQ(g(-1.0, 1.0, -2.0, 0.5), 1.25);
        EXPECT_EQ(g(1.0, 1.0, -2.0, 0.5), kInf);
        EXPECT_TRUE(std::isnan(g(-1.0, 3.0, 1.0, 1.0)));
        EXPECT_TRUE(std::isnan(g(0.5, 0.5, 3.0, 1.5)));
        // x = 1 with c - a - b > 0 by Gauss's sum, also when it is an integer
        EXPECT_LT(Rel(g(0.3, 0.6, 2.9, 1.0), GammaFn(2.9) * GammaFn(2.0) / (GammaFn(2.6) * GammaFn(2.3))), 1e-14);
        EXPECT_LT(Rel(g(1.0, 1.0, 3.0, 1.0), 2.0), 1e-15);
        // c - a - b = 1 rounded just below 1 (1.7 - 0.3 - 0.4)
        EXPECT_LT(Rel(g(0.3, 0.4, 1.7, 0.5), 1.0433928789862477), 1e-14);
        EXPECT_LT(Rel(g(0.2, 0.3, 2.5, -1.0), 0.9799708542710577), 1e-14);
    }
    EXPECT_TRUE(std::isnan(zmGauss2011(0.5, 0.5, 2.0, -1.5)));
    EXPECT_EQ(Hyp2F1Series(0.0, 2.0, 3.0, 0.5), 1.0);
}

TEST(SpecialHypergeometric, GaussNextToAnIntegerCMinusAMinusB) {
    // c - a - b = 5e-4 at x = 0.67: the connection formula's halves cancelled
    // to 7.8e-6 relative (mpmath, 40 digits).
    const double want = 3.733593602477696;
    EXPECT_LT(Rel(zmGauss(4.990790693596356, 1.7764010363893243, 6.76719171998568, 0.6721784188089461), want), 1e-14);
    EXPECT_LT(Rel(zmGauss2011(4.990790693596356, 1.7764010363893243, 6.76719171998568, 0.6721784188089461), want),
              1e-14);
}

TEST(SpecialHypergeometric, NegativeIntegerAAtLargeX) {
    // M(-n, b, x) and U(-n, b, x) are Laguerre polynomials; their alternating
    // terminating series lost 3.4e-13 and 5.3e-13 here (mpmath, 40 digits).
    EXPECT_LT(Rel(zmKummer(-20.0, 18.17086847326178, 33.442072936925314), -1.5087917016622428e-05), 1e-14);
    EXPECT_LT(Rel(zmTricomi(-8.0, 8.96518559697401, 23.58814475934643), 64658656.99784978), 1e-15);
    EXPECT_EQ(zmTricomi(-1.0, 2.5, 7.0), 4.5);  // U(-1, b, x) = x - b
    EXPECT_EQ(zmKummer(-1.0, 2.0, 7.0), -2.5);  // M(-1, b, x) = 1 - x/b
}

TEST(SpecialFunctions, HardArgumentsReturnPromptly) {
    NEEDS_STEP_COUNTS();
    // Every series, fraction and recurrence is capped or takes a short path:
    // none of these may run long. Each row bounds the loop steps of one call
    // at about twice what it takes today, far below the caps it would reach
    // if its stopping rule or its path failed. The incomplete beta at 1e13 runs
    // to its cap of 1e5 steps: that cap is the bound.
    struct Row {
        const char *what;
        double (*f)();
        uint64_t maxSteps;
    };
    const Row rows[] = {
        {"IncGammaP(1e15, 1e15 + 3e7)", [] { return IncGammaP(1e15, 1e15 + 3e7); }, 10},
        {"GammaC(1e12, 1e12)", [] { return zmGammaC(1e12, 1e12); }, 10},
        {"IncBeta(1e13, 1e13, 0.5)", [] { return IncBeta(1e13, 1e13, 0.5); }, 100000},
        {"Jr(150.5, 1e-15)", [] { return zmBesselJr(150.5, 1e-15); }, 10},
        {"Jr(1e9 + 0.5, 1e9)", [] { return zmBesselJr(1e9 + 0.5, 1e9); }, 10},
        {"Yr(199.7, 50)", [] { return zmBesselYr(199.7, 50.0); }, 1000},
        {"Kummer(-1e4 - 0.5, 3.5, 1e4)", [] { return zmKummer(-1e4 - 0.5, 3.5, 1e4); }, 10000},
        {"Kummer(0.5, 1.5, 5000)", [] { return zmKummer(0.5, 1.5, 5000.0); }, 12000},
        {"Tricomi(0.5, 1.5, 1e6)", [] { return zmTricomi(0.5, 1.5, 1e6); }, 10},
        {"Tricomi(1e5, 0.5, 7)", [] { return zmTricomi(1e5, 0.5, 7.0); }, 500},
        {"Tricomi(2, 1e15, 1)", [] { return zmTricomi(2.0, 1e15, 1.0); }, 200},
        {"BesselIr(9e5, 10)", [] { return zmBesselIr(9e5, 10.0); }, 4000000},
        {"Gauss2011(-2 - 1e-12, 1.5, 3.5, 0.999999)", [] { return zmGauss2011(-2.0 - 1e-12, 1.5, 3.5, 0.999999); }, 20},
        {"Gauss(0.5, 1.5, 2.5 + 1e-12, 0.999999)", [] { return zmGauss(0.5, 1.5, 2.5 + 1e-12, 0.999999); }, 20},
    };
    for (const Row &r : rows) {
        const uint64_t steps = Steps(r.f);
        std::printf("[steps] %-44s %llu\n", r.what, static_cast<unsigned long long>(steps));
        EXPECT_LE(steps, r.maxSteps) << r.what;
    }
}
