// The least-absolute-residual heads: sizes and codes, the coefficients-only
// flag, the guess warning and failed resizes and allocations.
#include <cmath>
#include <memory>

#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

// Twelve points on y = 2x - 1 for x from 0.5 to 6.0, with one outlier and weights cycling through
// 1, 1.25 and 1.5. An absolute-residual fit can ignore the outlier and return the line itself.
struct Line {
    std::vector<double> x, y, w;
    Line() {
        for (int i = 0; i < 12; ++i) {
            x.push_back(0.5 + 0.5 * i);
            // At i = 4, x is 2.5 and the line gives 4, so the point is stored as 13.
            y.push_back(2.0 * x.back() - 1.0 + (i == 4 ? 9.0 : 0.0));
            w.push_back(1.0 + 0.25 * (i % 3));
        }
    }
};

TEST(LARHeads, LineWritesBestFitOverYOrOnlyCoefficients) {
    Line d;
    HostArray x = Vec(d.x), y = Vec(d.y), w = Vec(d.w);
    double s = 0, b = 0, r = -1;
    int32_t it = 50;
    ASSERT_EQ(LARLinearFit_head(y, x, w, &s, &b, &r, &it, 0, 1e-12, 0), 0);
    // Eleven points on the line and one outlier: the L1 line is that line,
    // reached exactly after the median steps.
    EXPECT_NEAR(s, 2.0, 1e-14);
    EXPECT_NEAR(b, -1.0, 1e-14);
    const auto f = y.values<double>();
    double mar = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        // Compared exactly: the head has to write slope times x plus intercept with the same
        // rounding as this expression.
        EXPECT_EQ(f[i], s * d.x[i] + b);
        mar += std::fabs((f[i] - d.y[i]) * d.w[i]);
    }
    // The residual is the mean of the weighted absolute deviations, divided by the number of
    // points and not by the sum of weights. Only the outlier contributes: 9 * 1.25 / 12 = 0.9375,
    // which is also why it stays below 1.
    EXPECT_NEAR(r, mar / 12, 1e-15);
    EXPECT_LT(r, 1.0);
    HostArray y2 = Vec(d.y);
    // A marker value: with the coefficients-only flag set to 1 the head must write neither the
    // residual nor Y.
    r = 7.0;
    it = 50;
    ASSERT_EQ(LARLinearFit_head(y2, x, w, &s, &b, &r, &it, 1, 1e-12, 0), 0);
    EXPECT_EQ(r, 7.0);
    EXPECT_EQ(y2.values<double>(), d.y);
}

TEST(LARHeads, CodesAndFailureProtocol) {
    Line d;
    // One weight array is far too short and the other is one longer than the twelve points, so
    // both directions of a mismatch are covered.
    HostArray x = Vec(d.x), shortW = Vec({1.0, 2.0}), longW = Vec(std::vector<double>(13, 1.0));
    HostArray none = HostArray::NullBlock();
    double a = 0, b = 0, c = 0, r = 0;
    int32_t it = 10;
    // The head runs while the arguments are being evaluated, so the scalars, captured by
    // reference, already hold its results when the body reads them.
    auto expectFailed = [&](HostArray &y, int32_t rc, int32_t code, const char *what) {
        EXPECT_EQ(rc, code) << what;
        EXPECT_TRUE(IsEmptied(y) && IsLibNaN(a) && IsLibNaN(b) && IsLibNaN(r)) << what;
    };
    {
        HostArray y = Vec(d.y);
        expectFailed(y, LARLinearFit_head(y, x, shortW, &a, &b, &r, &it, 0, 0, 0), kErrLengthMismatch, "W size");
    }
    {
        HostArray y = Vec(d.y);
        expectFailed(y, LARExpFit_head(y, x, longW, none, 1, &a, &b, &r, &it, 0, 0, 0), kErrLengthMismatch, "W n+1");
    }
    {
        HostArray y = Vec(d.y);
        expectFailed(y, LARLogFit_head(y, x, none, &a, &b, &r, &it, 0, 0.0, 0, 0), kErrNotPositive, "base 0");
    }
    {
        HostArray y = Vec({1.0, 2.0});
        HostArray x2 = Vec({1.0, 2.0});
        // Two points cannot fix the three parameters of a peak.
        expectFailed(y, LARGaussFit_head(y, x2, none, none, &a, &b, &c, &r, &it, 0, 0, 0), kErrTooFewPoints, "n 2");
    }
    {
        HostArray y = Vec({1.0});
        HostArray x1 = Vec({1.0});
        // A single point gets kErrTooFewSamples, a different code from the one the Gaussian head
        // gives for its two points.
        expectFailed(y, LARPowerFit_head(y, x1, none, none, &a, &b, &r, &it, 0, 0, 0), kErrTooFewSamples, "n 1");
    }
    {
        // Coefficients only: Y survives a failure, the scalars become NaN.
        std::vector<double> bad = d.y;
        bad[2] = NAN;
        HostArray y = Vec(bad);
        EXPECT_EQ(LARLinearFit_head(y, x, none, &a, &b, &r, &it, 1, 0, 0), kErrInfOrNaN);
        // Only the length is compared, because the NaN placed in Y is unequal to itself and would
        // make a comparison of the values fail.
        EXPECT_EQ(y.dim(0), 12);
        EXPECT_TRUE(IsLibNaN(a) && IsLibNaN(b) && IsLibNaN(r));
    }
    {
        // A guess of the wrong size warns; three values: the first two used.
        std::vector<double> ye;
        // The data follow 2 * exp(0.25 t) exactly, and the first two guess values are already that
        // solution. The 9.0 has no parameter to go to.
        for (double t : d.x) ye.push_back(2.0 * std::exp(0.25 * t));
        HostArray y = Vec(ye), g3 = Vec({2.0, 0.25, 9.0});
        it = 20;
        EXPECT_EQ(LARExpFit_head(y, x, none, g3, 1, &a, &b, &r, &it, 0, 0, 0), kWarnGuessSize);
        EXPECT_NEAR(a, 2.0, 1e-9);
        EXPECT_NEAR(b, 0.25, 1e-9);
    }
}

TEST(LARHeads, GeneralFitSizesCovarianceAndFailures) {
    Line d;
    std::vector<double> h;
    // Rows of {1, t} make coefficient 0 the intercept and coefficient 1 the slope, the reverse of
    // the order in which the line head returns them.
    for (double t : d.x) h.insert(h.end(), {1.0, t});
    HostArray H = HostArray::Matrix(12, 2, h), y = Vec(d.y), w = Vec(d.w), none = HostArray::NullBlock();
    HostArray coef = HostArray::Output<double>(), fit = HostArray::Output<double>(), cov = HostArray::Output<double>(2);
    double r = 0;
    int32_t limit = 40;
    ASSERT_EQ(GenLARFit_head(H, y, w, 0, 1, &limit, coef, fit, cov, &r, 1e-12, 0), 0);
    EXPECT_EQ(limit, 40);  // read only
    ASSERT_EQ(coef.dim(0), 2);
    EXPECT_EQ(cov.dim(0), 2);
    EXPECT_EQ(cov.dim(1), 2);
    const auto cf = coef.values<double>(), f = fit.values<double>();
    for (size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(f[i], cf[0] + cf[1] * d.x[i], 1e-12);
    EXPECT_NEAR(cf[0], -1.0, 1e-14);
    EXPECT_NEAR(cf[1], 2.0, 1e-14);
    // With the covariance flag at 0 the matrix from the previous call must shrink to no rows.
    ASSERT_EQ(GenLARFit_head(H, y, none, 0, 0, &limit, coef, fit, cov, &r, 0, 0), 0);
    EXPECT_EQ(cov.dim(0), 0);
    HostArray longW = Vec(std::vector<double>(13, 1.0));
    EXPECT_EQ(GenLARFit_head(H, y, longW, 0, 1, &limit, coef, fit, cov, &r, 0, 0), kErrLengthMismatch);
    EXPECT_TRUE(IsEmptied(coef) && IsEmptied(fit) && IsEmptied(cov) && IsLibNaN(r));
    auto check = [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(coef) && IsEmptied(fit) && IsEmptied(cov) && IsLibNaN(r)) << k;
    };
    // The inputs are reused for every forced failure, so the sweep relies on the head leaving H,
    // y, w and limit unchanged.
    auto gen = [&] { return GenLARFit_head(H, y, w, 1, 1, &limit, coef, fit, cov, &r, 0, 0); };
    testhost::SweepResizeFailures(gen, 3, check);
    testhost::SweepAllocFailures(gen, check);
    // The model heads allocate only: each failure empties Y.
    HostArray x = Vec(d.x);
    double a = 0, b = 0, c = 0;
    int32_t it = 5;
    // Each run replaces the array, and modelCheck looks at the one that run used. The pointer lets
    // both lambdas share it.
    std::unique_ptr<HostArray> ym;
    auto modelCheck = [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        // Only a and r are checked because all five heads write them; the line, exponential and
        // power heads have no c, and the log head is given c in place of b.
        EXPECT_TRUE(IsEmptied(*ym) && IsLibNaN(a) && IsLibNaN(r)) << k;
    };
    std::vector<double> yg;
    // A peak of height 3 at t = 3 with 1.0 added at t = 2.5, a value binary stores exactly, so the
    // equality test hits. All values are positive and x starts at 0.5, so the exponential, power
    // and log models can use the same data.
    for (double t : d.x) yg.push_back(3.0 * std::exp(-0.5 * (t - 3.0) * (t - 3.0)) + (t == 2.5 ? 1.0 : 0.0));
    for (int which = 0; which < 5; ++which) {
        auto run = [&] {
            ym = std::make_unique<HostArray>(Vec(yg));
            // Set again for every run, as the heads receive the count by pointer.
            it = 5;
            if (which == 0) return LARLinearFit_head(*ym, x, nullptr, &a, &b, &r, &it, 0, 0, 0);
            if (which == 1) return LARGaussFit_head(*ym, x, nullptr, nullptr, &a, &b, &c, &r, &it, 0, 0, 0);
            if (which == 2) return LARExpFit_head(*ym, x, nullptr, nullptr, 1, &a, &b, &r, &it, 0, 0, 0);
            if (which == 3) return LARPowerFit_head(*ym, x, nullptr, nullptr, &a, &b, &r, &it, 0, 0, 0);
            return LARLogFit_head(*ym, x, nullptr, &a, &c, &r, &it, 0, 10.0, 0, 0);
        };
        testhost::SweepAllocFailures(run, modelCheck);
    }
}

}  // namespace
