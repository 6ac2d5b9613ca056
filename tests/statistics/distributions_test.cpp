// Distribution functions, inverses and the contingency table test against
// scipy.stats (tables in ref_distributions.inc).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "statistics/distributions.h"

namespace {

#include "ref_distributions.inc"

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A&S 26.2.16 states an absolute error below 1e-5 for the normal CDF; its
// three coefficients as published actually reach 1.15e-5 near |x| = 0.53
// (the same with the exact density constant), so the check is 1.2e-5.
// 26.2.23 bounds the inverse by 4.5e-4.
TEST(Distributions, NormalWithinAbramowitzStegunBounds) {
    double worst = 0, worstInv = 0;
    for (const auto &r : kNormRef) {
        double v = 0;
        ASSERT_EQ(zmNormDist(&v, r.x), 0);
        worst = std::fmax(worst, std::fabs(v - r.cdf));
        EXPECT_LT(std::fabs(v - r.cdf), 1.2e-5) << r.x;
    }
    for (const auto &r : kNormInvRef) {
        double v = 0;
        ASSERT_EQ(zmInvNdist(&v, r.p), 0);
        worstInv = std::fmax(worstInv, std::fabs(v - r.q));
        EXPECT_LT(std::fabs(v - r.q), 4.5e-4) << r.p;
    }
    std::printf("normal CDF max abs error %.3g (stated bound 1e-5); inverse max abs error %.3g (bound 4.5e-4)\n", worst,
                worstInv);
    double v = 0, w = 0;
    zmNormDist(&v, 0.0);
    EXPECT_NEAR(v, 0.5, 1e-5);
    for (double x : {0.3, 1.0, 2.7, 6.0}) {
        zmNormDist(&v, x);
        zmNormDist(&w, -x);
        EXPECT_NEAR(v + w, 1.0, 2.3e-16);
    }
    zmNormDist(&v, kNaN);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(zmInvNdist(&v, 0.0), 0);
    EXPECT_EQ(v, -kInf);
    EXPECT_EQ(zmInvNdist(&v, 1.0), 0);
    EXPECT_EQ(v, kInf);
    EXPECT_EQ(zmInvNdist(&v, 0.5), 0);
    EXPECT_NEAR(v, 0.0, 4.5e-4);
    EXPECT_EQ(zmInvNdist(&v, 1.2), kErrProbability);
    EXPECT_EQ(zmInvNdist(&v, -0.1), kErrProbability);
}

// The t, F and chi-square CDFs rest on the incomplete beta and gamma
// functions: 1e-12 relative, or 1e-15 absolute near 0 and 1.
TEST(Distributions, CdfsMatchScipy) {
    double worstT = 0, worstF = 0, worstChi = 0;
    auto err = [](double got, double want) { return std::fabs(got - want) / std::fmax(std::fabs(want), 1e-3); };
    for (const auto &r : kTRef) {
        double v = 0;
        ASSERT_EQ(zmTDist(r.df, &v, r.t), 0);
        worstT = std::fmax(worstT, err(v, r.cdf));
        EXPECT_NEAR(v, r.cdf, 1e-12 * std::fabs(r.cdf) + 1e-15) << r.df << " " << r.t;
    }
    for (const auto &r : kFRef) {
        double v = 0;
        ASSERT_EQ(zmFDist(r.df1, r.df2, &v, r.F), 0);
        worstF = std::fmax(worstF, err(v, r.cdf));
        EXPECT_NEAR(v, r.cdf, 1e-12 * std::fabs(r.cdf) + 1e-15) << r.df1 << " " << r.df2 << " " << r.F;
    }
    for (const auto &r : kChiRef) {
        double v = 0;
        ASSERT_EQ(zmChiSquare(r.df, &v, r.x), 0);
        worstChi = std::fmax(worstChi, err(v, r.cdf));
        EXPECT_NEAR(v, r.cdf, 1e-12 * std::fabs(r.cdf) + 1e-15) << r.df << " " << r.x;
    }
    std::printf("CDF max error (relative, absolute below 1e-3): t %.3g, F %.3g, chi-square %.3g\n", worstT, worstF,
                worstChi);
}

TEST(Distributions, CdfSpecialValuesAndRefusals) {
    double v = 7;
    for (int df : {1, 2, 17, 1000000}) {
        ASSERT_EQ(zmTDist(df, &v, 0.0), 0);
        EXPECT_EQ(v, 0.5);
        ASSERT_EQ(zmTDist(df, &v, -0.0), 0);
        EXPECT_EQ(v, 0.5);
    }
    EXPECT_EQ(zmTDist(3, &v, kInf), 0);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(zmTDist(3, &v, -kInf), 0);
    EXPECT_EQ(v, 0.0);
    // Far lower tail, where t^2 overflows: Cauchy tail 1/(pi |t|), not 0.
    EXPECT_EQ(zmTDist(1, &v, -1e200), 0);
    EXPECT_NEAR(v, 1 / (M_PI * 1e200), 1e-12 / (M_PI * 1e200));
    EXPECT_EQ(zmInvTdist(1, &v, 1e-300), 0);
    EXPECT_NEAR(v, -1 / (M_PI * 1e-300), 1e-9 / (M_PI * 1e-300));
    EXPECT_EQ(zmTDist(0, &v, 1.0), kErrDegreesOfFreedom);
    EXPECT_EQ(zmTDist(4, &v, kNaN), kErrNaNArgument);
    EXPECT_TRUE(std::isnan(v));
    for (double F : {0.0, -2.0, -kInf}) {
        ASSERT_EQ(zmFDist(3, 4, &v, F), 0);
        EXPECT_EQ(v, 0.0);
    }
    EXPECT_EQ(zmFDist(3, 4, &v, kInf), 0);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(zmFDist(0, 4, &v, 1.0), kErrDegreesOfFreedom);
    EXPECT_EQ(zmFDist(4, 0, &v, 1.0), kErrDegreesOfFreedom);
    EXPECT_EQ(zmFDist(4, 4, &v, kNaN), kErrNaNArgument);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(zmChiSquare(0, &v, 1.0), 0);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(zmChiSquare(0, &v, -1.0), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(zmChiSquare(3, &v, kNaN), 0);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(zmChiSquare(-1, &v, 1.0), kErrDegreesOfFreedom);
}

// Bisection to a bracket of 1e-4 whose lower end is returned: the result
// lies within [q - 1e-4, q] up to the CDF's own rounding. The references
// include quantiles far outside the starting brackets (t with 1 df at
// 0.99999 is 31831, F(1, 1) at 0.999 is 4.05e5, chi-square with 1e5 df).
TEST(Distributions, InversesBracketTheQuantile) {
    struct Set {
        const char *name;
        const InvRef *refs;
        size_t n;
        errnum (*inv)(int, int, double *, double);
    } sets[] = {
        {"t", kInvTRef, sizeof kInvTRef / sizeof kInvTRef[0],
         [](int d1, int, double *o, double p) { return zmInvTdist(d1, o, p); }},
        {"F", kInvFRef, sizeof kInvFRef / sizeof kInvFRef[0],
         [](int d1, int d2, double *o, double p) { return zmInvFDist(d1, d2, o, p); }},
        {"chi-square", kInvChiRef, sizeof kInvChiRef / sizeof kInvChiRef[0],
         [](int d1, int, double *o, double p) { return zmInvChiSquare(d1, o, p); }},
    };
    for (const auto &s : sets) {
        double worst = 0;
        for (size_t i = 0; i < s.n; ++i) {
            const InvRef &r = s.refs[i];
            double v = 0;
            ASSERT_EQ(s.inv(r.df1, r.df2, &v, r.p), 0);
            const double slack = 1e-9 * std::fabs(r.q);
            EXPECT_LE(v, r.q + slack) << s.name << " " << r.df1 << " " << r.df2 << " " << r.p;
            EXPECT_GE(v, r.q - 1e-4 - slack) << s.name << " " << r.df1 << " " << r.df2 << " " << r.p;
            worst = std::fmax(worst, std::fabs(v - r.q));
        }
        std::printf("inverse %s: max |error| %.3g (tolerance 1e-4)\n", s.name, worst);
    }
}

TEST(Distributions, InverseSpecialValuesAndRefusals) {
    double v = 0;
    ASSERT_EQ(zmInvTdist(5, &v, 0.5), 0);
    EXPECT_LE(v, 0.0);
    EXPECT_GT(v, -1e-4);
    EXPECT_NE(v, 0.0);
    EXPECT_EQ(zmInvTdist(5, &v, 0.0), 0);
    EXPECT_EQ(v, -kInf);
    EXPECT_EQ(zmInvTdist(5, &v, 1.0), 0);
    EXPECT_EQ(v, kInf);
    EXPECT_EQ(zmInvFDist(2, 3, &v, 0.0), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(zmInvFDist(2, 3, &v, 1.0), 0);
    EXPECT_EQ(v, kInf);
    EXPECT_EQ(zmInvChiSquare(2, &v, 0.0), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(zmInvChiSquare(2, &v, 1.0), 0);
    EXPECT_EQ(v, kInf);
    // Check order: t and F test df first, chi-square p first.
    EXPECT_EQ(zmInvTdist(0, &v, 2.0), kErrDegreesOfFreedom);
    EXPECT_EQ(zmInvTdist(1, &v, 2.0), kErrProbability);
    EXPECT_EQ(zmInvFDist(1, 0, &v, -1.0), kErrDegreesOfFreedom);
    EXPECT_EQ(zmInvFDist(1, 1, &v, -1.0), kErrProbability);
    EXPECT_EQ(zmInvChiSquare(0, &v, 2.0), kErrProbability);
    EXPECT_EQ(zmInvChiSquare(0, &v, 0.5), kErrDegreesOfFreedom);
    // A NaN probability is refused with NaN, not turned into a bracket end.
    EXPECT_EQ(zmInvTdist(3, &v, kNaN), kErrNaNArgument);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(zmInvFDist(3, 3, &v, kNaN), kErrNaNArgument);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(zmInvChiSquare(3, &v, kNaN), kErrNaNArgument);
    EXPECT_TRUE(std::isnan(v));
    // Quantiles below the F bracket's starting end 1e-6.
    ASSERT_EQ(zmInvFDist(1, 5, &v, 1e-6), 0);
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1e-4);
}

TEST(Contingency, MatchesScipy) {
    double worst = 0;
    for (const auto &r : kContingencyRef) {
        double chi2 = 0, p = 0;
        ASSERT_EQ(zmContingency(r.rows, r.cols, r.counts.data(), &chi2, &p), 0);
        EXPECT_NEAR(chi2, r.chi2, 1e-12 * r.chi2);
        EXPECT_NEAR(p, r.p, 1e-12 * r.p + 1e-15);
        worst = std::fmax(worst, std::fabs(chi2 - r.chi2) / r.chi2);
    }
    std::printf("contingency chi2 max relative error %.3g\n", worst);
    // The worked 2 x 2 table: expected counts 12, 18, 28, 42.
    const int32_t t[] = {10, 20, 30, 40};
    double chi2 = 0, p = 0;
    ASSERT_EQ(zmContingency(2, 2, t, &chi2, &p), 0);
    EXPECT_NEAR(chi2, 4.0 / 12 + 4.0 / 18 + 4.0 / 28 + 4.0 / 42, 1e-15);
    double cdf = 0;
    zmChiSquare(1, &cdf, chi2);
    EXPECT_EQ(p, 1.0 - cdf);
}

TEST(Contingency, RefusalsAndEmptyMargins) {
    const int32_t t[] = {1, 2, 3, 4, 5, 6};
    double chi2 = 7, p = 7;
    EXPECT_EQ(zmContingency(1, 3, t, &chi2, &p), kErrContingencySize);
    EXPECT_EQ(zmContingency(3, 1, t, &chi2, &p), kErrContingencySize);
    EXPECT_EQ(zmContingency(-1, 3, t, &chi2, &p), kErrNegativeTableSize);
    const int32_t neg[] = {1, 2, -3, 4};
    EXPECT_EQ(zmContingency(2, 2, neg, &chi2, &p), kErrNegativeTableSize);
    EXPECT_EQ(chi2, 7);
    EXPECT_EQ(p, 7);
    const int32_t zeroRow[] = {0, 0, 3, 4};
    EXPECT_EQ(zmContingency(2, 2, zeroRow, &chi2, &p), 0);
    EXPECT_TRUE(std::isnan(chi2));
    EXPECT_TRUE(std::isnan(p));
    const int32_t zeros[] = {0, 0, 0, 0};
    EXPECT_EQ(zmContingency(2, 2, zeros, &chi2, &p), 0);
    EXPECT_TRUE(std::isnan(chi2));
}

}  // namespace
