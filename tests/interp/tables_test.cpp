// Polynomial and rational interpolation and the cubic interpolating spline
// against scipy and mpmath (tests/reference/interp_ref.py), with their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "interp/interp.h"

namespace {
#include "interp_ref.inc"

double Range(const std::vector<double> &v) {
    const auto mm = std::minmax_element(v.begin(), v.end());
    return *mm.second - *mm.first;
}

using Vec = std::vector<double>;

TEST(PolyInterp, MatchesBarycentricAndReproducesPolynomials) {
    // Against scipy's barycentric form, 1e-12 of the data's range.
    const double tol = 1e-12 * Range(kPolyYa);
    for (size_t k = 0; k < kPolyAt.size(); ++k) {
        double v = 0, e = 0;
        ASSERT_EQ(zmPolyInterp(kPolyXa.data(), kPolyYa.data(), 9, &v, &e, kPolyAt[k]), 0);
        EXPECT_NEAR(v, kPolyValue[k], tol) << k;
    }
    // A cubic through 4 unordered points is itself (to rounding), at a
    // tabulated abscissa the ordinate is returned, one point is its value.
    const Vec xa = {2.0, -1.0, 0.5, 3.0};
    Vec ya;
    for (double x : xa) ya.push_back(1 - 2 * x + 0.5 * x * x * x);
    double v = 0, e = 0;
    ASSERT_EQ(zmPolyInterp(xa.data(), ya.data(), 4, &v, &e, 1.25), 0);
    EXPECT_NEAR(v, 1 - 2.5 + 0.5 * 1.25 * 1.25 * 1.25, 1e-14);
    ASSERT_EQ(zmPolyInterp(xa.data(), ya.data(), 4, &v, &e, 0.5), 0);
    EXPECT_EQ(v, ya[2]);
    ASSERT_EQ(zmPolyInterp(xa.data(), ya.data(), 1, &v, &e, 7.0), 0);
    EXPECT_EQ(v, ya[0]);
    EXPECT_EQ(e, 0.0);

    const Vec same = {0.0, 1.0, 1.0};
    EXPECT_EQ(zmPolyInterp(same.data(), ya.data(), 3, &v, &e, 0.3), kErrEqualAbscissae);
    EXPECT_EQ(zmPolyInterp(xa.data(), ya.data(), 0, &v, &e, 0.3), kErrEmptyInput);
}

TEST(RatInterp, MatchesHighPrecisionAtEveryDataScale) {
    // The offset that avoids 0/0 is relative to the data: data at 1e-9 lose
    // nothing (a fixed 1e-10 offset was off by percents there).
    const struct {
        double scale;
        const Vec *ref;
    } scales[] = {{1e-9, &kRatValueSmall}, {1.0, &kRatValueUnit}, {1e9, &kRatValueLarge}};
    for (const auto &s : scales) {
        Vec ya = kRatYa;
        for (double &y : ya) y *= s.scale;
        const double tol = 1e-12 * Range(ya);
        for (size_t k = 0; k < kRatAt.size(); ++k) {
            double v = 0, e = 0;
            ASSERT_EQ(zmRatInterp(kRatXa.data(), ya.data(), 7, &v, &e, kRatAt[k]), 0);
            EXPECT_NEAR(v, (*s.ref)[k], tol) << s.scale << " " << k;
        }
    }
    // A rational function of low degree is reproduced, also at 1e-9.
    const Vec xa = {-2.0, -0.5, 0.3, 1.0, 2.5, 3.0};
    for (double scale : {1e-9, 1.0}) {
        Vec ya;
        for (double x : xa) ya.push_back(scale * (1 + 2 * x) / (1 + x * x));
        double v = 0, e = 0;
        ASSERT_EQ(zmRatInterp(xa.data(), ya.data(), 6, &v, &e, 0.7), 0);
        EXPECT_NEAR(v / scale, 2.4 / 1.49, 1e-13) << scale;
    }
}

TEST(RatInterp, TabulatedAbscissaZeroDataPoleAndCodes) {
    const Vec xa = {1.0, 2.0, 4.0};
    const Vec ya = {1.0, 0.5, 0.25};  // 1/x: a pole at 0
    double v = 0, e = 1;
    ASSERT_EQ(zmRatInterp(xa.data(), ya.data(), 3, &v, &e, 2.0), 0);
    EXPECT_EQ(v, 0.5);
    EXPECT_EQ(e, 0.0);
    ASSERT_EQ(zmRatInterp(xa.data(), ya.data(), 3, &v, &e, 3.0), 0);
    EXPECT_NEAR(v, 1.0 / 3.0, 1e-15);
    EXPECT_EQ(zmRatInterp(xa.data(), ya.data(), 3, &v, &e, 0.0), kErrPole);
    const Vec zero = {0.0, 0.0, 0.0};
    ASSERT_EQ(zmRatInterp(xa.data(), zero.data(), 3, &v, &e, 3.0), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(zmRatInterp(xa.data(), ya.data(), 0, &v, &e, 3.0), kErrEmptyInput);
}

TEST(Spline, MatchesCubicSplineForEveryEndCondition) {
    const size_t n = kSplX.size();
    const double tol = 1e-12 * Range(kSplY);
    const struct {
        double yp1, ypn;
        const Vec *y2, *value;
    } ends[] = {{kSplYp1Clamped, kSplYpnClamped, &kSplY2Clamped, &kSplValueClamped},
                {1e30, 1e30, &kSplY2Natural, &kSplValueNatural},
                {1e30, kSplYpnMixed, &kSplY2Mixed, &kSplValueMixed}};
    for (const auto &end : ends) {
        Vec y2(n);
        ASSERT_EQ(zmSpline(kSplX.data(), kSplY.data(), static_cast<sizenum>(n), y2.data(), end.yp1, end.ypn), 0);
        // Second derivatives: scaled by the square of the mean spacing.
        for (size_t i = 0; i < n; ++i) EXPECT_NEAR(y2[i], (*end.y2)[i], 1e-11 * Range(kSplY)) << i;
        // Values (extrapolation outside the table included), ascending and
        // on the reversed (descending) table.
        Vec rx(kSplX.rbegin(), kSplX.rend()), ry(kSplY.rbegin(), kSplY.rend()), r2(y2.rbegin(), y2.rend());
        for (size_t k = 0; k < kSplAt.size(); ++k) {
            double v = 0, vr = 0;
            ASSERT_EQ(zmSpInterp(kSplX.data(), kSplY.data(), y2.data(), static_cast<sizenum>(n), &v, kSplAt[k]), 0);
            ASSERT_EQ(zmSpInterp(rx.data(), ry.data(), r2.data(), static_cast<sizenum>(n), &vr, kSplAt[k]), 0);
            EXPECT_NEAR(v, (*end.value)[k], tol) << k;
            EXPECT_NEAR(vr, (*end.value)[k], tol) << k;
        }
    }
    // The descending table gives the same second derivatives.
    Vec rx(kSplX.rbegin(), kSplX.rend()), ry(kSplY.rbegin(), kSplY.rend()), y2(n), r2(n);
    ASSERT_EQ(zmSpline(kSplX.data(), kSplY.data(), static_cast<sizenum>(n), y2.data(), 1e30, 1e30), 0);
    ASSERT_EQ(zmSpline(rx.data(), ry.data(), static_cast<sizenum>(n), r2.data(), 1e30, 1e30), 0);
    for (size_t i = 0; i < n; ++i) EXPECT_NEAR(r2[n - 1 - i], y2[i], 1e-12) << i;
}

TEST(Spline, NaturalThresholdAndCodes) {
    const Vec x = {0.0, 1.0, 2.5, 3.0}, y = {1.0, 3.0, 2.0, 0.5};
    Vec y2(4);
    ASSERT_EQ(zmSpline(x.data(), y.data(), 4, y2.data(), 1e30, 1e30), 0);
    EXPECT_EQ(y2[0], 0.0);
    EXPECT_EQ(y2[3], 0.0);
    // 9.9e29 itself clamps the first end to that slope.
    ASSERT_EQ(zmSpline(x.data(), y.data(), 4, y2.data(), 9.9e29, 1e30), 0);
    EXPECT_LT(y2[0], -1e29);
    EXPECT_EQ(y2[3], 0.0);

    // One point was read past its end; x out of order was accepted.
    const struct {
        Vec x;
        errnum code;
    } bad[] = {{{0.0, 1.0, 0.5, 3.0}, kErrEqualAbscissae},
               {{0.0, 1.0, 1.0, 3.0}, kErrEqualAbscissae},
               {{3.0, 2.0, 2.5, 1.0}, kErrEqualAbscissae},
               {{0.0, NAN, 2.0, 3.0}, kErrEqualAbscissae}};
    for (const auto &b : bad) EXPECT_EQ(zmSpline(b.x.data(), y.data(), 4, y2.data(), 0.0, 0.0), b.code);
    EXPECT_EQ(zmSpline(x.data(), y.data(), 1, y2.data(), 0.0, 0.0), kErrTooFewSamples);
    EXPECT_EQ(zmSpline(x.data(), y.data(), 0, y2.data(), 0.0, 0.0), kErrEmptyInput);
    double v = 0;
    EXPECT_EQ(zmSpInterp(x.data(), y.data(), y2.data(), 1, &v, 0.5), kErrEqualAbscissae);
    EXPECT_EQ(zmSpInterp(x.data(), y.data(), y2.data(), 0, &v, 0.5), kErrEmptyInput);
    // Two points, natural ends: the straight line.
    ASSERT_EQ(zmSpline(x.data(), y.data(), 2, y2.data(), 1e30, 1e30), 0);
    ASSERT_EQ(zmSpInterp(x.data(), y.data(), y2.data(), 2, &v, 0.25), 0);
    EXPECT_DOUBLE_EQ(v, 1.5);
}

}  // namespace
