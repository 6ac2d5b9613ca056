// The bounded straight-line heads: bound handles (empty, one value, sizes,
// NaN), the warning of the robust heads, failure protocol and allocations.
#include <cmath>
#include <memory>

#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

// Close to y = 2x + 1. The least-squares slope is 34.5 / 17.5 = 1.971 and the intercept 1.071, so
// an upper slope bound of 1.5 is active.
const std::vector<double> kX = {0, 1, 2, 3, 4, 5}, kY = {1.0, 3.1, 4.9, 7.2, 9.0, 10.8};

// Bound handles hold the slope first and the intercept second. The least-squares head rejects a
// wrong size, while the LAR and bisquare heads only warn and still fit; a NaN bound fails in all
// three.
TEST(BoundLineHeads, BoundHandlesAndCodes) {
    HostArray x = Vec(kX), none = HostArray::NullBlock();
    HostArray lo = Vec({0.0, -1.0}), up = Vec({1.5, 1.0}), one = Vec({1.5}), nanUp = Vec({NAN, 1.0});
    double s = 0, b = 0, m = 0;
    int32_t it = 20;
    {
        HostArray y = Vec(kY);
        ASSERT_EQ(BoundLinearFit_head(y, x, none, lo, up, &s, &b, &m), 0);
        EXPECT_EQ(s, 1.5);  // the slope bound is active and reported exactly
        // With the slope held at 1.5 the best free intercept would be 6 - 1.5 * 2.5 = 2.25, above
        // its own bound of 1. The test asks only that b lies in the box.
        EXPECT_TRUE(b >= -1.0 && b <= 1.0);
        // y is overwritten with the fitted line, so the value at x = 2 replaces the measured 4.9.
        EXPECT_EQ(y.values<double>()[2], 2 * s + b);
    }
    {
        // Empty handles: unbounded, the ordinary least-squares line.
        HostArray y = Vec(kY);
        ASSERT_EQ(BoundLinearFit_head(y, x, none, none, none, &s, &b, &m), 0);
        // The free slope is 1.971, well clear of the 1.5 that the box allowed.
        EXPECT_GT(s, 1.9);
    }
    struct Case {
        int which;  // 0 least squares, 1 LAR, 2 bisquare
        HostArray *lower, *upper;
        int32_t code;
    } cases[] = {
        {0, &lo, &one, kErrSizeMismatch}, {0, &one, &up, kErrSizeMismatch}, {0, &lo, &nanUp, kErrNaNArgument},
        {1, &lo, &one, kWarnGuessSize},   {2, &one, &up, kWarnGuessSize},   {1, &lo, &nanUp, kErrNaNArgument},
        {2, &lo, &nanUp, kErrNaNArgument},
    };
    for (const Case &c : cases) {
        HostArray y = Vec(kY);
        // The robust heads take the count by address, so each row starts from the same value.
        it = 20;
        const int32_t rc = c.which == 0   ? BoundLinearFit_head(y, x, none, *c.lower, *c.upper, &s, &b, &m)
                           : c.which == 1 ? BoundLinearFitLAR_head(y, x, none, &it, *c.lower, *c.upper, &s, &b, &m, 0)
                                          : BoundLinearFitBi_head(y, x, none, &it, *c.lower, *c.upper, &s, &b, &m, 0);
        EXPECT_EQ(rc, c.code) << c.which;
        // The sign of the code decides: below 0 is an error that empties y and sets the scalars to
        // NaN, above 0 is a warning that comes with a usable fit.
        if (rc < 0) {
            EXPECT_TRUE(IsEmptied(y) && IsLibNaN(s) && IsLibNaN(b) && IsLibNaN(m)) << c.which;
        }
        // Both warning rows have 1.5 as the first upper value, so one check serves the short upper
        // and the short lower handle.
        if (rc > 0) {
            EXPECT_LE(s, 1.5) << c.which;  // the one value bounds the slope
        }
    }
    HostArray y = Vec(kY), shortX = Vec({1.0, 2.0});
    EXPECT_EQ(BoundLinearFitBi_head(y, shortX, none, &it, lo, up, &s, &b, &m, 0), kErrLengthMismatch);
}

TEST(BoundLineHeads, FailedAllocationsEmptyY) {
    HostArray x = Vec(kX), w = Vec({1, 2, 1, 2, 1, 2}), lo = Vec({0.0, -1.0}), up = Vec({1.5, 1.0});
    std::unique_ptr<HostArray> y;
    double s = 0, b = 0, m = 0;
    int32_t it = 5;
    auto check = [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(*y) && IsLibNaN(s) && IsLibNaN(m)) << k;
    };
    for (int which = 0; which < 3; ++which) {
        // A failure empties y and the fit overwrites it, so each attempt builds a new array from
        // kY; otherwise the second attempt would start from the remains of the first.
        auto run = [&] {
            y = std::make_unique<HostArray>(Vec(kY));
            it = 5;
            if (which == 0) return BoundLinearFit_head(*y, x, w, lo, up, &s, &b, &m);
            if (which == 1) return BoundLinearFitLAR_head(*y, x, w, &it, lo, up, &s, &b, &m, 0);
            return BoundLinearFitBi_head(*y, x, w, &it, lo, up, &s, &b, &m, 0);
        };
        testhost::SweepAllocFailures(run, check);
    }
}

}  // namespace

namespace {

using namespace fitting_heads;

TEST(BiLinearHead, CoefficientsOnlyCodesAndAllocations) {
    HostArray x = Vec(kX), none = HostArray::NullBlock();
    // m starts at 5.0 to show that a coefficients-only call does not write it.
    double s = 0, b = 0, m = 5.0;
    int32_t it = 20;
    HostArray y = Vec(kY);
    ASSERT_EQ(BiLinearFit_head(y, x, none, &s, &b, &m, &it, 1, 0), 0);
    EXPECT_EQ(m, 5.0);
    EXPECT_EQ(y.values<double>(), kY);
    // Works on the same y as the call above, which is possible because the coefficients-only call
    // left the data in place. This time y becomes the fit, and at x = 1 that is s + b.
    ASSERT_EQ(BiLinearFit_head(y, x, none, &s, &b, &m, &it, 0, 0), 0);
    EXPECT_EQ(y.values<double>()[1], s + b);
    // One point cannot fix a line: the code is kErrTooFewSamples, with y emptied and the scalars
    // NaN.
    HostArray y1 = Vec({1.0}), x1 = Vec({1.0});
    EXPECT_EQ(BiLinearFit_head(y1, x1, none, &s, &b, &m, &it, 0, 0), kErrTooFewSamples);
    EXPECT_TRUE(IsEmptied(y1) && IsLibNaN(s) && IsLibNaN(m));
    std::unique_ptr<HostArray> ya;
    auto run = [&] {
        ya = std::make_unique<HostArray>(Vec(kY));
        it = 5;
        return BiLinearFit_head(*ya, x, none, &s, &b, &m, &it, 0, 0);
    };
    testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(*ya) && IsLibNaN(s)) << k;
    });
}

}  // namespace
