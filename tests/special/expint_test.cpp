// Si, Ci, Shi, Chi and E_n against mpmath, special values and symmetries.
#include <gtest/gtest.h>

#include <cmath>

#include "accuracy.h"
#include "ref_expint.inc"
#include "special/expint.h"

namespace {

using accuracy::CheckTable;

constexpr double kTol = 1e-15;  // relative, times the condition number

TEST(ExponentialIntegrals, MatchMpmath) {
    accuracy::Tally tally;
    CheckTable(tally, "si", kRefSi, [](double x, double) { return zmSinI(x); }, kTol);
    CheckTable(tally, "ci", kRefCi, [](double x, double) { return zmCosI(x); }, kTol);
    CheckTable(tally, "shi", kRefShi, [](double x, double) { return zmSinhI(x); }, kTol);
    CheckTable(tally, "chi", kRefChi, [](double x, double) { return zmCoshI(x); }, kTol);
    // n > 5000 takes the large-order expansion with three correction terms,
    // whose truncation error is about 7 eps at n = 5001.
    CheckTable(tally, "expi", kRefExpI, [](double n, double x) { return zmExpI(static_cast<int32_t>(n), x); }, 2e-15);
    tally.Print("ExponentialIntegrals.MatchMpmath");
}

TEST(SineCosineIntegrals, SpecialValues) {
    EXPECT_EQ(zmSinI(0.0), 0.0);
    EXPECT_FALSE(std::signbit(zmSinI(0.0)));
    EXPECT_EQ(zmCosI(0.0), -HUGE_VAL);
    EXPECT_EQ(zmSinI(HUGE_VAL), M_PI / 2);
    EXPECT_EQ(zmSinI(-HUGE_VAL), -M_PI / 2);
    EXPECT_EQ(zmCosI(HUGE_VAL), 0.0);
    EXPECT_EQ(zmCosI(-HUGE_VAL), 0.0);
    EXPECT_TRUE(std::isnan(zmSinI(NAN)) && std::isnan(zmCosI(NAN)));
    for (double x : {0.5, 4.0, 6.0, 8.0, 50.0}) {
        EXPECT_EQ(zmCosI(-x), zmCosI(x));
        EXPECT_EQ(zmSinI(-x), -zmSinI(x));
    }
    double s = 3.0, c = 3.0;
    SiCi(&s, nullptr, 2.0);
    EXPECT_EQ(c, 3.0);
    SiCi(nullptr, &c, 2.0);
    EXPECT_EQ(c, zmCosI(2.0));
}

TEST(HyperbolicIntegrals, SpecialValuesAndLargeArguments) {
    EXPECT_EQ(zmSinhI(0.0), 0.0);
    EXPECT_EQ(zmSinhI(HUGE_VAL), HUGE_VAL);
    EXPECT_EQ(zmSinhI(-HUGE_VAL), -HUGE_VAL);
    EXPECT_EQ(zmSinhI(900.0), HUGE_VAL);
    EXPECT_EQ(zmSinhI(-900.0), -HUGE_VAL);
    EXPECT_EQ(zmCoshI(0.0), -HUGE_VAL);
    EXPECT_EQ(zmCoshI(HUGE_VAL), HUGE_VAL);
    EXPECT_EQ(zmCoshI(-HUGE_VAL), HUGE_VAL);
    EXPECT_EQ(zmCoshI(900.0), HUGE_VAL);
    for (double x : {0.5, 8.0, 12.0, 18.0, 60.0, 200.0}) {
        EXPECT_EQ(zmCoshI(-x), zmCoshI(x));
        EXPECT_EQ(zmSinhI(-x), -zmSinhI(x));
    }
    // Above 88 the asymptotic series, not the Chebyshev fit made for
    // [18, 88]: Shi(200) and Chi(700) to full accuracy (the table has more),
    // and finite values past e^709.78 while the result is representable.
    EXPECT_NEAR(zmSinhI(200.0) / 1.8156176165796784e+84, 1.0, 4e-15);  // mpmath
    EXPECT_NEAR(zmCoshI(700.0) / 7.254893680262804e+300, 1.0, 4e-15);
    EXPECT_TRUE(std::isfinite(zmSinhI(716.0)));
    EXPECT_EQ(zmSinhI(720.0), HUGE_VAL);
}

TEST(ExpIntegralEn, SpecialValues) {
    EXPECT_EQ(zmExpI(2, 0.0), 1.0);
    EXPECT_EQ(zmExpI(5, 0.0), 0.25);
    EXPECT_EQ(zmExpI(1, 0.0), HUGE_VAL);
    EXPECT_EQ(zmExpI(0, 0.0), HUGE_VAL);
    EXPECT_TRUE(std::isnan(zmExpI(1, -1.0)));
    EXPECT_TRUE(std::isnan(zmExpI(-1, 1.0)));
    EXPECT_TRUE(std::isnan(zmExpI(1, HUGE_VAL)));
    EXPECT_TRUE(std::isnan(zmExpI(1, NAN)));
    EXPECT_EQ(zmExpI(0, 3.0), std::exp(-3.0) / 3.0);
    EXPECT_EQ(zmExpI(3, 710.0), 0.0);
    // n = 200, x = 0.5: the series alone (the psi term is below the sum's
    // rounding).
    EXPECT_NEAR(zmExpI(200, 0.5) / 0.0030402155485427807794, 1.0, 4e-16);  // mpmath
}

}  // namespace
