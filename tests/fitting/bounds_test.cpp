/*
 * Checks the confidence and prediction bounds around fitted curves against values that can be
 * derived by hand, and the error codes returned for bad input. The fit itself is not run here: the
 * tests pass in the coefficients, and the bound functions take residuals and spread from those and
 * the data. Most tests start from a fresh Line, so no state passes between them. Outputs are read
 * only after an assertion that the call returned 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fitting/bounds.h"
#include "zm/errors.h"

namespace {

// Five points scattered about y = 2x + 1, with residuals 0.1, -0.1, 0.2, -0.2 and 0.1. The arrays
// cu and cl start uninitialised, so read them only after a successful call.
struct Line {
    std::vector<double> x{0, 1, 2, 3, 4}, y{1.1, 2.9, 5.2, 6.8, 9.1};
    std::vector<double> up = std::vector<double>(5), lo = std::vector<double>(5);
    double cu[3], cl[3], h1 = 0, h2 = 0;
};

TEST(Bounds, PerfectFitHasZeroWidth) {
    Line d;
    // These values lie exactly on 2x + 1 and are small integers, so the residuals are 0 without
    // rounding and the exact comparisons below hold.
    d.y = {1, 3, 5, 7, 9};
    ASSERT_EQ(zmConfBndLinear(d.x.data(), d.y.data(), nullptr, 5, d.up.data(), d.lo.data(), d.cu, d.cl, &d.h1, &d.h2,
                              2.0, 1.0, 0.95),
              0);
    EXPECT_EQ(d.h1, 0.0);
    EXPECT_EQ(d.cu[0], 2.0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.up[i], d.lo[i]);
}

TEST(Bounds, ZeroAndNegativeWeights) {
    Line d;
    std::vector<double> w{1, 0, 1, 1, 1}, wn{1, 2, -3, 1, 1}, wp{1, 2, 3, 1, 1};
    ASSERT_EQ(zmPredBndLinear(d.x.data(), d.y.data(), w.data(), 5, d.up.data(), d.lo.data(), 2.0, 1.0, 0.9), 0);
    // A new observation of weight 0 has unlimited variance, so its prediction bound is infinite.
    // The confidence bound covers only the fitted line and stays finite at the same point.
    EXPECT_TRUE(std::isinf(d.up[1]));
    EXPECT_TRUE(std::isfinite(d.up[0]));
    ASSERT_EQ(zmConfBndLinear(d.x.data(), d.y.data(), w.data(), 5, d.up.data(), d.lo.data(), d.cu, d.cl, &d.h1, &d.h2,
                              2.0, 1.0, 0.9),
              0);
    EXPECT_TRUE(std::isfinite(d.up[1]));
    std::vector<double> a(5), b(5);
    ASSERT_EQ(zmPredBndLinear(d.x.data(), d.y.data(), wn.data(), 5, a.data(), d.lo.data(), 2.0, 1.0, 0.9), 0);
    ASSERT_EQ(zmPredBndLinear(d.x.data(), d.y.data(), wp.data(), 5, b.data(), d.lo.data(), 2.0, 1.0, 0.9), 0);
    // The weights differ only in the sign of the 3, so exact equality shows that the magnitude
    // alone counts.
    EXPECT_EQ(a, b);
}

// All x equal: the pseudo-inverse drops the null direction and the bounds
// stay finite. The polynomial confidence and prediction cores apply the same
// rank rule: their squared half-widths differ by exactly t^2 s^2 per point.
TEST(Bounds, RankDeficientDataAndOneRankRule) {
    Line d;
    d.x = {2, 2, 2, 2, 2};
    ASSERT_EQ(zmConfBndLinear(d.x.data(), d.y.data(), nullptr, 5, d.up.data(), d.lo.data(), d.cu, d.cl, &d.h1, &d.h2,
                              2.0, 1.0, 0.95),
              0);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(d.up[i]));
    // With x only 0 or 1, the columns x and x^2 coincide, so three coefficients have a design of
    // rank 2.
    std::vector<double> x{0, 0, 1, 1, 1, 0}, y{1, 1.2, 2, 2.1, 1.9, 0.9}, c{1, 1, 0.5};
    std::vector<double> cu(3), cl(3), ch(3), u(6), l(6), pu(6), pl(6);
    ASSERT_EQ(zmConfBndPoly(x.data(), y.data(), nullptr, 6, c.data(), 3, u.data(), l.data(), cu.data(), cl.data(),
                            ch.data(), 0.9),
              0);
    ASSERT_EQ(zmPredBndPoly(x.data(), y.data(), nullptr, 6, c.data(), 3, pu.data(), pl.data(), 0.9), 0);
    std::vector<double> diff;
    for (int i = 0; i < 6; ++i) {
        const double hc = (u[i] - l[i]) / 2, hp = (pu[i] - pl[i]) / 2;
        diff.push_back(hp * hp - hc * hc);
    }
    for (int i = 1; i < 6; ++i) EXPECT_NEAR(diff[i], diff[0], 1e-12 * diff[0]);
}

TEST(Bounds, CodesInOrder) {
    Line d;
    std::vector<double> xneg{-1, 1, 2, 3, 4};
    double u[5], l[5], cu[3], cl[3], h[3];
    // The intercept stays at 1.0, so a case varies only the count, slope and level.
    auto lin = [&](sizenum n, double slope, double level) {
        return zmConfBndLinear(d.x.data(), d.y.data(), nullptr, n, u, l, cu, cl, h, h + 1, slope, 1.0, level);
    };
    // Two points leave a line no degrees of freedom to estimate the spread from.
    EXPECT_EQ(lin(2, 1.0, 0.9), kErrTooFewPoints);
    EXPECT_EQ(lin(5, NAN, 2.0), kErrInfOrNaN);  // the coefficient before the level
    // The level must lie strictly between 0 and 1; a NaN level gets the probability code, unlike a
    // NaN coefficient.
    for (double level : {0.0, 1.0, -0.5, double(NAN)}) EXPECT_EQ(lin(5, 1.0, level), kErrProbability) << level;
    // The 0.0 is reported even though only two points are given.
    EXPECT_EQ(zmPredBndLog(d.x.data(), d.y.data(), nullptr, 2, u, l, 0.0, 1.0, 1.0, 0.9), kErrNotPositive);
    EXPECT_EQ(zmPredBndPower(xneg.data(), d.y.data(), nullptr, 5, u, l, 1.0, 1.0, 0.9), kErrNotPositive);
    // Same negative x as above, but the bad level is reported first.
    EXPECT_EQ(zmPredBndPower(xneg.data(), d.y.data(), nullptr, 5, u, l, 1.0, 1.0, 7.0), kErrProbability);
    EXPECT_EQ(zmPredBndGauss(d.x.data(), d.y.data(), nullptr, 3, u, l, 1.0, 1.0, 1.0, 0.9), kErrGaussianPoints);
    // Here the order is reversed: the zero width wins over the bad level.
    EXPECT_EQ(zmPredBndGauss(d.x.data(), d.y.data(), nullptr, 5, u, l, 1.0, 1.0, 0.0, 7.0), kErrZeroWidth);
    // Logarithm of a non-positive c x: the design is not finite.
    EXPECT_EQ(zmPredBndLog(d.x.data(), d.y.data(), nullptr, 5, u, l, 10.0, 1.0, 1.0, 0.9), kErrInfOrNaN);
    const double c[3] = {1, 2, 3}, cbad[3] = {1, INFINITY, 3};
    std::vector<double> wbad{1, NAN, 1, 1, 1};
    auto poly = [&](sizenum n, const double *cc, sizenum k, const double *w, double level) {
        return zmPredBndPoly(d.x.data(), d.y.data(), w, n, cc, k, u, l, level);
    };
    // Three points for three coefficients is refused before the level 7.0 is looked at.
    EXPECT_EQ(poly(3, c, 3, nullptr, 7.0), kErrModelOrder);
    EXPECT_EQ(poly(5, c, 3, nullptr, NAN), kErrProbability);
    EXPECT_EQ(poly(5, c, 0, nullptr, 0.9), kErrEmptyInput);
    EXPECT_EQ(poly(5, c, 3, wbad.data(), 0.9), kErrInfOrNaN);
    EXPECT_EQ(poly(5, cbad, 3, nullptr, 0.9), kErrInfOrNaN);
}

// n = p + 1: one degree of freedom, t is the Cauchy quantile tan(pi (p - 1/2)).
TEST(Bounds, OneDegreeOfFreedom) {
    std::vector<double> x{0, 1, 2}, y{0, 1, 3}, u(3), l(3);
    double cu[2], cl[2], h1, h2;
    ASSERT_EQ(zmConfBndLinear(x.data(), y.data(), nullptr, 3, u.data(), l.data(), cu, cl, &h1, &h2, 1.5, -1.0 / 6, 0.9),
              0);
    // Residuals 1/6, -1/3, 1/6: s^2 = 1/6; C_00 = 1/2; t = tan(0.45 pi).
    const double t = std::tan(0.45 * M_PI);
    // About 6.314 * 0.2887 = 1.823. Scaling the tolerance by the standard error allows t itself an
    // absolute error of 1e-4.
    EXPECT_NEAR(h1, t * std::sqrt(0.5 / 6.0), 1e-4 * std::sqrt(0.5 / 6.0));
}

}  // namespace
