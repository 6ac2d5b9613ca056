// erf, erfc, Dawson and Fresnel against mpmath, identities and special values.
#include <gtest/gtest.h>

#include <cmath>

#include "accuracy.h"
#include "ref_errorfn.inc"
#include "special/errorfn.h"

namespace {

using accuracy::CheckTable;

constexpr double kTol = 1e-15;  // relative, times the condition number

TEST(ErrorFunctions, MatchMpmath) {
    accuracy::Tally tally;
    CheckTable(tally, "erf", kRefErf, [](double x, double) { return zmErf(x); }, kTol);
    CheckTable(tally, "erfc", kRefErfc, [](double x, double) { return zmErfC(x); }, kTol);
    CheckTable(tally, "dawson", kRefDawson, [](double x, double) { return zmDawson(x); }, kTol);
    CheckTable(tally, "fresnel_s", kRefFresnelS,
               [](double x, double) {
                   double s = 0;
                   zmFresnelIntegrals(&s, nullptr, x);
                   return s;
               },
               kTol);
    CheckTable(tally, "fresnel_c", kRefFresnelC,
               [](double x, double) {
                   double c = 0;
                   zmFresnelIntegrals(nullptr, &c, x);
                   return c;
               },
               kTol);
    tally.Print("ErrorFunctions.MatchMpmath");
}

TEST(ErrorFunctions, ErfPlusErfcIsOne) {
    for (double x = -6.0; x <= 6.0; x += 0.03125) EXPECT_NEAR(zmErf(x) + zmErfC(x), 1.0, 4e-16) << x;
}

TEST(ErrorFunctions, SpecialValues) {
    EXPECT_EQ(zmErf(HUGE_VAL), 1.0);
    EXPECT_EQ(zmErf(-HUGE_VAL), -1.0);
    EXPECT_EQ(zmErfC(HUGE_VAL), 0.0);
    EXPECT_EQ(zmErfC(-HUGE_VAL), 2.0);
    EXPECT_EQ(zmErfC(27.0), 0.0);   // exp(-729) is below the double range
    EXPECT_EQ(zmErfC(-27.0), 2.0);
    EXPECT_TRUE(std::isnan(zmErf(NAN)));
    EXPECT_TRUE(std::isnan(zmErfC(NAN)));
    // erf(1) from the rational on |x| <= 1, erfc(1) from P/Q: both exact to 1 ulp.
    EXPECT_NEAR(zmErf(1.0), 0.8427007929497149, 2e-16);
    EXPECT_NEAR(zmErfC(1.0), 0.15729920705028513, 3e-17);
}

TEST(Dawson, SpecialValuesAndSymmetry) {
    EXPECT_EQ(zmDawson(0.0), 0.0);
    EXPECT_TRUE(std::isnan(zmDawson(HUGE_VAL)));
    EXPECT_TRUE(std::isnan(zmDawson(-HUGE_VAL)));
    EXPECT_TRUE(std::isnan(zmDawson(NAN)));
    EXPECT_EQ(zmDawson(2e9), 0.25e-9);
    for (double x : {0.3, 3.0, 3.25, 5.0, 6.25, 100.0}) EXPECT_EQ(zmDawson(-x), -zmDawson(x));
}

TEST(Fresnel, LimitsAndPointers) {
    double s = 0, c = 0;
    for (double x : {1e17, HUGE_VAL}) {
        zmFresnelIntegrals(&s, &c, x);
        EXPECT_EQ(s, 0.5);
        EXPECT_EQ(c, 0.5);
        zmFresnelIntegrals(&s, &c, -x);
        EXPECT_EQ(s, -0.5);
        EXPECT_EQ(c, -0.5);
    }
    // S, C -> 1/2 with the leading term of the auxiliary functions; the
    // values above 36974 are not cut off to 1/2 (an error of 1/(pi x)).
    const double x = 40000.5;
    zmFresnelIntegrals(&s, &c, x);
    const double ph = M_PI / 2 * x * x;
    EXPECT_NEAR(s, 0.5 - std::cos(ph) / (M_PI * x), 1e-12);
    EXPECT_NEAR(c, 0.5 + std::sin(ph) / (M_PI * x), 1e-12);
    // A null pointer leaves that output alone and the other is still written.
    s = 7.0;
    c = 7.0;
    zmFresnelIntegrals(nullptr, &c, 1.7);
    EXPECT_EQ(s, 7.0);
    EXPECT_NEAR(c, 0.32382687600390025, 1e-15);  // mpmath
    zmFresnelIntegrals(&s, nullptr, 1.6);
    EXPECT_NEAR(s, 0.6388876835093809, 1e-15);  // mpmath
    zmFresnelIntegrals(&s, &c, NAN);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

}  // namespace
