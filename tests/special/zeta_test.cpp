// Riemann zeta and dilogarithm against mpmath, reflection and special values.
#include <gtest/gtest.h>

#include <cmath>

#include "accuracy.h"
#include "ref_zeta.inc"
#include "special/zeta.h"

namespace {

using accuracy::CheckTable;

TEST(Zeta, MatchMpmath) {
    accuracy::Tally tally;
    CheckTable(tally, "zeta", kRefZeta, [](double x, double) { return zmZeta(x); }, 1e-15);
    // The rational in w = x - 1 alternates for w < 0: up to 9 eps near x = 0.5.
    CheckTable(tally, "diln", kRefDiln, [](double x, double) { return zmDiln(x); }, 2.5e-15);
    tally.Print("Zeta.MatchMpmath");
}

TEST(Zeta, SpecialValues) {
    EXPECT_EQ(zmZeta(0.0), -0.5);
    EXPECT_EQ(zmZeta(2.0), 1.6449340668482264);
    EXPECT_EQ(zmZeta(1.0), HUGE_VAL);
    EXPECT_EQ(zmZeta(-2.0), 0.0);  // trivial zeros are exact
    EXPECT_EQ(zmZeta(-100.0), 0.0);
    EXPECT_EQ(zmZeta(127.0), 1.0);
    EXPECT_EQ(zmZeta(HUGE_VAL), 1.0);
    EXPECT_TRUE(std::isnan(zmZeta(-HUGE_VAL)));
    EXPECT_TRUE(std::isnan(zmZeta(NAN)));
    // Below -30.8148 the reflection formula still gives the finite value:
    // zeta(-31) = -B_32/32 (mpmath), and the overflow comes only past -259.5.
    EXPECT_NEAR(zmZeta(-31.0) / 472384867.721629901960784313725, 1.0, 1e-14);
    EXPECT_NEAR(zmZeta(-259.5) / 3.98276611811232202164403574562e+307, 1.0, 1e-13);
    EXPECT_EQ(zmZeta(-260.5), -HUGE_VAL);
    EXPECT_EQ(zmZeta(-261.5), -HUGE_VAL);
}

TEST(Diln, ReflectionAndSpecialValues) {
    EXPECT_EQ(zmDiln(1.0), 0.0);
    EXPECT_EQ(zmDiln(0.0), M_PI * M_PI / 6);
    EXPECT_TRUE(std::isnan(zmDiln(-1.0)));
    EXPECT_TRUE(std::isnan(zmDiln(HUGE_VAL)));
    EXPECT_TRUE(std::isnan(zmDiln(NAN)));
    // Euler's reflection Li2(z) + Li2(1 - z) = pi^2/6 - ln z ln(1 - z), with
    // Diln(x) = Li2(1 - x): Diln(x) + Diln(1 - x) = pi^2/6 - ln x ln(1 - x).
    for (double x = 0.01; x < 1.0; x += 0.0123) {
        EXPECT_NEAR(zmDiln(x) + zmDiln(1 - x), M_PI * M_PI / 6 - std::log(x) * std::log(1 - x), 1e-15) << x;
    }
    // Inversion: Li2(-t) + Li2(-1/t) = -pi^2/6 - ln^2(t)/2 for t > 0.
    for (double t : {0.5, 1.0, 3.0, 20.0}) {
        EXPECT_NEAR(zmDiln(1 + t) + zmDiln(1 + 1 / t), -M_PI * M_PI / 6 - 0.5 * std::log(t) * std::log(t), 2e-15);
    }
}

}  // namespace
