// Struve, Kelvin and parabolic cylinder functions against mpmath, and their
// special values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "accuracy.h"
#include "ref_struve.inc"
#include "special/bessel.h"
#include "special/kelvin.h"
#include "special/parabolic.h"
#include "special/struve.h"

namespace {

using accuracy::CheckTable;

constexpr double kTol = 1e-15;  // relative, times the condition number

TEST(Struve, MatchMpmath) {
    accuracy::Tally tally;
    // The integral form H_v = Y_v + ... inherits the accuracy of zmBesselYr.
    CheckTable(tally, "struve", kRefStruve, [](double v, double x) { return zmStruve(v, x); }, 1e-14);
    tally.Print("Struve.MatchMpmath");
}

TEST(Kelvin, MatchMpmath) {
    accuracy::Tally tally;
    const auto n = [](double a) { return static_cast<int32_t>(a); };
    // The ascending series up to x = 15 lose up to e^(0.29 x) ~ 80 eps to
    // cancellation in ber and bei.
    // The ascending series of ber and bei up to x = 15 lose up to
    // e^(0.29 x) ~ 80 eps to cancellation; the asymptotic sums of high order
    // (n = 20 near x = 20) lose up to 16 eps.
    CheckTable(tally, "ber", kRefBer, [&](double a, double x) { return KelvinBer(n(a), x); }, 2e-14);
    CheckTable(tally, "bei", kRefBei, [&](double a, double x) { return KelvinBei(n(a), x); }, 2e-14);
    CheckTable(tally, "ker", kRefKer, [&](double a, double x) { return KelvinKer(n(a), x); }, 4e-15);
    CheckTable(tally, "kei", kRefKei, [&](double a, double x) { return KelvinKei(n(a), x); }, 4e-15);
    tally.Print("Kelvin.MatchMpmath");
}

TEST(ParabolicCylinder, MatchMpmath) {
    accuracy::Tally tally;
    // High orders at negative x go through the recurrence from Kummer values
    // near v = x^2/4 + 3: up to 5e-15 times the condition number.
    CheckTable(tally, "parabolic", kRefParabolic, [](double v, double x) { return zmParabolicCylinder(v, x); }, 5e-15);
    tally.Print("ParabolicCylinder.MatchMpmath");
}

TEST(Struve, SpecialValues) {
    for (double v : {0.0, 1.0, 2.5}) EXPECT_EQ(zmStruve(v, 0.0), 0.0);
    // H_v(0) = 0 for -1 < v < 0 (the series starts with (x/2)^(v+1)).
    for (double v : {-0.3, -0.5, -0.9}) EXPECT_EQ(zmStruve(v, 0.0), 0.0);
    EXPECT_TRUE(std::isnan(zmStruve(-1.5, 0.0)));
    EXPECT_TRUE(std::isnan(zmStruve(0.5, -1.0)));
    EXPECT_TRUE(std::isnan(zmStruve(0.0, NAN)));
    EXPECT_TRUE(std::isnan(zmStruve(0.0, HUGE_VAL)));
    for (double x : {0.5, 3.0, 25.0}) {
        EXPECT_EQ(zmStruve(-0.5, x), zmBesselJr(0.5, x));
        EXPECT_EQ(zmStruve(-1.5, x), -zmBesselJr(1.5, x));
    }
    // Parity for integer orders, also beyond x = -30 where the ascending series
    // is not tried.
    for (double x : {2.0, 20.0, 45.0, 200.0}) {
        EXPECT_EQ(zmStruve(1.0, -x), zmStruve(1.0, x));
        EXPECT_EQ(zmStruve(0.0, -x), -zmStruve(0.0, x));
    }
    // x > 30 with v = 0.5: H = Y_0.5 + sqrt(2/(pi x)) (the 3F0 is 1).
    EXPECT_NEAR(zmStruve(0.5, 40.0), zmBesselYr(0.5, 40.0) + std::sqrt(2.0 / (M_PI * 40.0)), 1e-15);
    // Gamma(v + 1.5) beyond the double range on the series path.
    EXPECT_TRUE(std::isnan(zmStruve(200.0, 1.0)));
}

TEST(Struve, SeriesHelpers) {
    double err = 0;
    EXPECT_EQ(Hyp1F2(&err, 0.0, 1.0, 1.0, 3.0), 1.0);
    EXPECT_EQ(err, 0.0);
    EXPECT_EQ(Hyp1F2(&err, 1.0, 0.0, 1.0, 3.0), 1.0);
    EXPECT_EQ(err, 1e38);
    // A convergent case with a small error estimate.
    const double y = Hyp1F2(&err, 1.0, 1.5, 2.5, -1.0);
    EXPECT_LT(err, 1e-15);
    EXPECT_NEAR(y, 0.761950566518993970617532672018, 2e-16);  // mpmath hyp1f2(1, 1.5, 2.5, -1)
    EXPECT_EQ(Hyp3F0(&err, 1.0, 0.5, 0.0, -0.01), 1.0);
    EXPECT_EQ(err, 0.0);
    Hyp3F0(&err, 1.0, 0.5, 0.5, -1.0);  // divergent: stops at the smallest term
    EXPECT_GT(err, 1e-3);
}

TEST(Kelvin, SpecialValuesAndSymmetry) {
    EXPECT_EQ(KelvinBer(0, 0.0), 1.0);
    EXPECT_EQ(KelvinBei(0, 0.0), 0.0);
    for (int n : {1, 2, 5}) {
        EXPECT_EQ(KelvinBer(n, 0.0), 0.0);
        EXPECT_EQ(KelvinBei(n, 0.0), 0.0);
    }
    for (double x : {0.7, 12.0, 40.0}) {
        EXPECT_EQ(KelvinBer(-3, x), -KelvinBer(3, x));
        EXPECT_EQ(KelvinBer(3, -x), -KelvinBer(3, x));
        EXPECT_EQ(KelvinBei(2, -x), KelvinBei(2, x));
        EXPECT_EQ(KelvinKer(-3, x), -KelvinKer(3, x));
    }
    EXPECT_TRUE(std::isnan(KelvinKer(0, 0.0)));
    EXPECT_TRUE(std::isnan(KelvinKei(2, -1.0)));
    EXPECT_TRUE(std::isnan(KelvinBer(0, HUGE_VAL)));
    EXPECT_TRUE(std::isnan(KelvinKer(0, NAN)));
    // Above x = 15 the asymptotic expansions: finite and accurate at 100,
    // where the ascending series gives NaN (ber, bei) or nonsense (ker, kei).
    EXPECT_NEAR(KelvinBer(0, 100.0) / 7.3687068780949575e+28, 1.0, 1e-13);  // mpmath
    EXPECT_NEAR(KelvinKer(0, 20.0) / -7.715233109860961e-08, 1.0, 1e-13);
    // Large orders: no overflow of (x/2)^n and n! separately.
    EXPECT_NEAR(KelvinBer(200, 5.0) / 4.907995397927556e-296, 1.0, 1e-13);  // mpmath
    EXPECT_EQ(KelvinBer(400, 5.0), 0.0);  // below the double range
    // Orders up to the int32 limit end quickly: values below the double
    // range give 0, values above it a signed infinity.
    EXPECT_EQ(KelvinBer(INT32_MIN, 1e6), 0.0);
    EXPECT_EQ(KelvinKer(INT32_MIN, 0.5), HUGE_VAL);
    EXPECT_EQ(KelvinKei(100000, 0.5), -HUGE_VAL);
    EXPECT_EQ(KelvinKei(100000, 5.0), -HUGE_VAL);  // same sign on the recurrence path
    EXPECT_EQ(KelvinKer(100000, 1e6), 0.0);
}

TEST(ParabolicCylinder, SpecialValues) {
    for (double v : {-3.5, 0.0, 2.5, 40.0}) EXPECT_EQ(zmParabolicCylinder(v, HUGE_VAL), 0.0);
    EXPECT_EQ(zmParabolicCylinder(2.0, -HUGE_VAL), 0.0);
    EXPECT_EQ(zmParabolicCylinder(2.5, -HUGE_VAL), -HUGE_VAL);
    EXPECT_EQ(zmParabolicCylinder(3.5, -HUGE_VAL), HUGE_VAL);
    EXPECT_EQ(zmParabolicCylinder(-1.0, -HUGE_VAL), HUGE_VAL);
    EXPECT_EQ(zmParabolicCylinder(-HUGE_VAL, -HUGE_VAL), HUGE_VAL);
    EXPECT_TRUE(std::isnan(zmParabolicCylinder(HUGE_VAL, -HUGE_VAL)));
    EXPECT_TRUE(std::isnan(zmParabolicCylinder(HUGE_VAL, 1.0)));
    EXPECT_TRUE(std::isnan(zmParabolicCylinder(-HUGE_VAL, 1.0)));
    EXPECT_TRUE(std::isnan(zmParabolicCylinder(NAN, 1.0)));
    EXPECT_TRUE(std::isnan(zmParabolicCylinder(1.0, NAN)));
    // D_v(0) = sqrt(pi) 2^(v/2) / Gamma((1 - v)/2).
    for (double v : {-2.3, -0.5, 0.5, 1.7, 4.2})
        EXPECT_NEAR(zmParabolicCylinder(v, 0.0), std::sqrt(M_PI) * std::pow(2.0, v / 2) / std::tgamma((1 - v) / 2),
                    4e-15 * std::fabs(zmParabolicCylinder(v, 0.0)));
    // Integer orders: e^(-x^2/4) He_n(x), also for negative x.
    for (double x : {-12.0, -3.0, 5.0, 12.0}) {
        const double he3 = x * x * x - 3 * x;
        EXPECT_NEAR(zmParabolicCylinder(3.0, x) / (std::exp(-x * x / 4) * he3), 1.0, 1e-15);
    }
    // Orders whose values are far beyond the double range end quickly.
    EXPECT_TRUE(std::isnan(zmParabolicCylinder(1e300, 3.0)));
    EXPECT_TRUE(std::isnan(zmParabolicCylinder(500.5, 3.0)));
    // D_0.5(-20) is finite (the asymptotic series for x > 0 is not used there).
    EXPECT_NEAR(zmParabolicCylinder(0.5, -20.0) / -2.135204355216071e+41, 1.0, 1e-13);  // mpmath
}

}  // namespace
