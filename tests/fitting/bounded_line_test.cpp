// Bounded straight lines against scipy's bounded least squares, the exact
// small cases and the robust variants through outliers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fitting/bounded_line.h"
#include "fitting/fit_lar.h"

namespace {

#include "ref_bounded_line.inc"

// As a bound, an infinite value leaves the parameter unlimited on that side.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Bound arrays hold the slope at index 0 and the intercept at index 1. Each reference box is
// fitted without and with weights, against separate expected lines.
TEST(BoundLinearFit, MatchesBoundedLeastSquaresAndStaysInTheBox) {
    std::vector<double> x(std::begin(kBLX), std::end(kBLX)), y(std::begin(kBLY), std::end(kBLY));
    std::vector<double> w(std::begin(kBLW), std::end(kBLW));
    const sizenum n = static_cast<sizenum>(x.size());
    for (const BLCase &c : kBLCases) {
        for (bool weighted : {false, true}) {
            double s = 0, b = 0, mse = 0;
            // All cases and both weightings read the same y, so the best fit gets an array of its
            // own.
            std::vector<double> fit(n);
            ASSERT_EQ(zmBoundLinearFit(x.data(), y.data(), weighted ? w.data() : nullptr, n, c.upper, c.lower,
                                       fit.data(), &s, &b, &mse),
                      0);
            const double es = weighted ? c.wslope : c.slope, eb = weighted ? c.wintercept : c.intercept;
            // Slope and intercept of data at x ~ 1000 are conditioned ~1e6.
            EXPECT_NEAR(s, es, 1e-9 * std::fabs(es) + 1e-12) << c.lower[0] << " " << weighted;
            EXPECT_NEAR(b, eb, 1e-9 * std::fabs(eb)) << c.lower[0] << " " << weighted;
            // The box is checked without tolerance: a parameter held on its bound may not
            // overshoot it even by rounding.
            EXPECT_TRUE(s >= c.lower[0] && s <= c.upper[0] && b >= c.lower[1] && b <= c.upper[1]);
            // Exact equality requires the best fit to be evaluated from the returned, already
            // bounded coefficients.
            EXPECT_EQ(fit[3], s * x[3] + b);
        }
    }
}

TEST(BoundLinearFit, SmallCountsAndCodes) {
    const double up[2] = {5.0, 2.0}, lo[2] = {-5.0, 2.0};  // intercept fixed at 2
    double s = 0, b = 0, mse = -1;
    double x1[] = {2.0}, y1[] = {6.0};
    // One sample suffices because equal bounds fix the intercept and leave a single unknown: slope
    // = (6 - 2) / 2 = 2.
    ASSERT_EQ(zmBoundLinearFit(x1, y1, nullptr, 1, up, lo, nullptr, &s, &b, &mse), 0);
    EXPECT_NEAR(s, 2.0, 1e-14);  // through (2, 6) with intercept 2
    EXPECT_EQ(b, 2.0);
    EXPECT_NEAR(y1[0], 6.0, 1e-14);
    const double fixedU[2] = {1.5, -1.0}, fixedL[2] = {1.5, -1.0};
    // With both parameters fixed nothing is left to estimate, so null data and a count of 0 are
    // accepted; the bounds come back exactly, with mse 0.
    ASSERT_EQ(zmBoundLinearFit(nullptr, nullptr, nullptr, 0, fixedU, fixedL, nullptr, &s, &b, &mse), 0);
    EXPECT_EQ(s, 1.5);
    EXPECT_EQ(b, -1.0);
    EXPECT_EQ(mse, 0.0);
    double x[] = {0, 1, 2, 3}, y[] = {1, 3, 5, 7}, w3[] = {0, 0, 0, 1}, w0[] = {0, 0, 0, 0};
    const double free[2] = {kInf, kInf}, nofree[2] = {-kInf, -kInf};
    const double badU[2] = {1.0, 10.0}, badL[2] = {2.0, -10.0};
    EXPECT_EQ(zmBoundLinearFit(x, y, nullptr, 4, badU, badL, nullptr, &s, &b, nullptr), kErrBoundsOrder);
    // A single non-zero weight cannot determine two free parameters.
    EXPECT_EQ(zmBoundLinearFit(x, y, w3, 4, free, nofree, nullptr, &s, &b, nullptr), kErrZeroParameter);
    // Weights that are all zero are accepted, unlike a single non-zero one, and still give the
    // slope 2 of y = 2x + 1.
    ASSERT_EQ(zmBoundLinearFit(x, y, w0, 4, free, nofree, nullptr, &s, &b, nullptr), 0);
    EXPECT_NEAR(s, 2.0, 1e-14);
    // The count that succeeded above with a fixed intercept is refused when both parameters are
    // free.
    EXPECT_EQ(zmBoundLinearFit(x, y, nullptr, 1, free, nofree, nullptr, &s, &b, nullptr), kErrFreeParameters);
}

// A clean line with 10 % gross outliers and a box that contains the true
// line: both robust fits recover it to 1e-6, least squares does not.
TEST(BoundLinearFitRobust, RecoverTheTrueLineThroughOutliers) {
    std::vector<double> x, y;
    for (int i = 0; i < 40; ++i) {
        x.push_back(0.5 * i - 3.0);
        // Outliers sit at i = 6, 16, 26 and 36 with offsets 21, 31, 41 and 51; growing with i,
        // they tilt a least-squares line as well as lift it.
        y.push_back(-0.8 * x.back() + 4.0 + (i % 10 == 6 ? 15.0 + i : 0.0));
    }
    const double up[2] = {0.0, 10.0}, lo[2] = {-2.0, -10.0};
    double s = 0, b = 0, m = 0;
    int32_t it = 100;
    // No best-fit array and no mse are requested here, and y has to keep its outliers: the
    // least-squares check at the end would fail on a y replaced by the clean line.
    ASSERT_EQ(zmBoundLinearFitLAR(x.data(), y.data(), nullptr, 40, up, lo, nullptr, &s, &b, nullptr, &it, 1e-12, 0), 0);
    EXPECT_EQ(it, 100);  // only read
    EXPECT_NEAR(s, -0.8, 1e-6);
    EXPECT_NEAR(b, 4.0, 1e-6);
    ASSERT_EQ(zmBoundLinearFitBi(x.data(), y.data(), nullptr, 40, up, lo, nullptr, &s, &b, nullptr, &it, 1e-12), 0);
    EXPECT_NEAR(s, -0.8, 1e-6);
    EXPECT_NEAR(b, 4.0, 1e-6);
    ASSERT_EQ(zmBoundLinearFit(x.data(), y.data(), nullptr, 40, up, lo, nullptr, &s, &b, &m), 0);
    // The offsets average 3.6 and tilt the line by about 0.27, which puts the least-squares
    // intercept near 5.8. Both values lie inside the box, so the outliers cause the error and not
    // the bounds.
    EXPECT_GT(std::fabs(b - 4.0), 1.0);
}

// With as many points as parameters an exact line exists, but it may be returned only if it
// respects the box.
TEST(BoundLinearFitRobust, BoundsHoldAtTwoPointsAndLimitZero) {
    // Two points whose line has slope 3: the box caps the slope at 1.
    double x[] = {0.0, 1.0}, y[] = {0.0, 3.0}, s = 0, b = 0, c = 0;
    const double up[2] = {1.0, 5.0}, lo[2] = {-1.0, -5.0};
    int32_t it = 10;
    ASSERT_EQ(zmBoundLinearFitLAR(x, y, nullptr, 2, up, lo, nullptr, &s, &b, &c, &it, 0, 0), 0);
    EXPECT_TRUE(s <= 1.0 && s >= -1.0) << s;
    ASSERT_EQ(zmBoundLinearFitBi(x, y, nullptr, 2, up, lo, nullptr, &s, &b, &c, &it, 0), 0);
    EXPECT_TRUE(s <= 1.0 && s >= -1.0) << s;
    // Limit 0: the bounded least-squares line with its mean absolute residual.
    std::vector<double> xs = {1, 2, 3, 4, 5}, ys = {1.0, 2.5, 2.9, 4.2, 9.0};
    double ls = 0, lb = 0;
    const double box[2] = {kInf, kInf}, nobox[2] = {-kInf, -kInf};
    zmBoundLinearFit(xs.data(), ys.data(), nullptr, 5, box, nobox, nullptr, &ls, &lb, nullptr);
    it = 0;
    ASSERT_EQ(zmBoundLinearFitLAR(xs.data(), ys.data(), nullptr, 5, box, nobox, nullptr, &s, &b, nullptr, &it, 0, 0),
              0);
    // The last sample, 9.0, lies well above the trend of the others, so a step towards the
    // least-absolute line would show up in this exact comparison.
    EXPECT_EQ(s, ls);
    EXPECT_EQ(b, lb);
    // Two samples at x = 0 do not refuse the fit.
    std::vector<double> xz = {0, 0, 1, 2, 3}, yz = {1, 1.2, 3, 5, 7};
    it = 20;
    EXPECT_EQ(zmBoundLinearFitLAR(xz.data(), yz.data(), nullptr, 5, box, nobox, nullptr, &s, &b, nullptr, &it, 0, 0),
              0);
}

}  // namespace

namespace {

// The pass cell works both ways: it carries the limit in and the number of passes made out.
TEST(BiLinearFit, RecoversTheLineAndCountsPasses) {
    std::vector<double> x, y;
    for (int i = 0; i < 30; ++i) {
        x.push_back(0.3 * i);
        y.push_back(2.0 * x.back() - 1.0 + (i % 10 == 2 ? 7.0 : 0.0));
    }
    double s = 0, b = 0, m = 0;
    int32_t it = 50;
    ASSERT_EQ(zmBiLinearFit(x.data(), y.data(), nullptr, 30, nullptr, &s, &b, &m, &it, 1e-12), 0);
    EXPECT_NEAR(s, 2.0, 1e-6);
    EXPECT_NEAR(b, -1.0, 1e-6);
    EXPECT_GT(it, 0);
    it = 0;  // limit 0: exactly one pass (on the data: y now holds the best fit)
    std::vector<double> y0;
    for (int i = 0; i < 30; ++i) y0.push_back(2.0 * x[i] - 1.0 + (i % 10 == 2 ? 7.0 : 0.0));
    ASSERT_EQ(zmBiLinearFit(x.data(), y0.data(), nullptr, 30, nullptr, &s, &b, nullptr, &it, 0), 0);
    // A limit of 0 is raised to one pass here, whereas the bounded least-absolute fit above
    // returns its start for the same limit.
    EXPECT_EQ(it, 1);
    double x2[] = {1, 2}, y2[] = {1, 5}, w2[] = {0, 1};
    it = 7;
    // Two points determine the line, so the slope is (5 - 1) / (2 - 1) = 4 despite the zero weight
    // on the first, and the cell drops from 7 to 0 because no reweighting takes place.
    ASSERT_EQ(zmBiLinearFit(x2, y2, w2, 2, nullptr, &s, &b, &m, &it, 0), 0);
    EXPECT_EQ(s, 4.0);
    EXPECT_EQ(it, 0);
    EXPECT_EQ(zmBiLinearFit(x2, y2, nullptr, 1, nullptr, &s, &b, &m, &it, 0), kErrTooFewSamples);
}

}  // namespace
