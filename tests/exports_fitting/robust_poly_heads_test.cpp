// The robust polynomial heads: the measure of fit means the same with and
// without fixed terms, the coefficients-only flag, failures.
#include <cmath>
#include <functional>

#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

// Runs the LAR and Bi polynomial heads on 15 weighted points of a known quadratic with one gross
// outlier. The struct builds the data and recomputes both measures of fit from a returned curve,
// so the tests can compare each head's own measure with an independent one, with and without a
// fixed term. The second test covers the coefficients-only flag, a NaN datum and forced memory
// failures, where the fit, the coefficients and the measure must all be invalidated together.
struct Quadratic {
    std::vector<double> x, y, w;
    Quadratic() {
        for (int i = 0; i < 15; ++i) {
            const double t = -2 + 0.3 * i;
            x.push_back(t);
            // The ripple stays within 0.03 of the curve 0.5 - t + 0.25 t^2, so coefficients near
            // 0.5, -1 and 0.25 are expected.
            y.push_back(0.5 - t + 0.25 * t * t + 0.01 * ((i * 5) % 7 - 3));
            w.push_back(0.5 + 0.1 * (i % 4));
        }
        // Point 6 lies at t = -0.2, where the value is 0.70; it becomes 8.70 and would drag a
        // plain least-squares fit.
        y[6] += 8.0;
    }
    // The weight multiplies the residual once and the sum is divided by the number of points, not
    // by the sum of the weights.
    double mar(const std::vector<double> &f) const {
        double s = 0;
        for (size_t i = 0; i < x.size(); ++i) s += std::fabs((f[i] - y[i]) * w[i]);
        return s / x.size();
    }
    double wmse(const std::vector<double> &f) const {
        double s = 0;
        for (size_t i = 0; i < x.size(); ++i) s += w[i] * (y[i] - f[i]) * (y[i] - f[i]);
        return s / x.size();
    }
};

TEST(RobustPolyHeads, MeasureOfFitMeansTheSameWithFixedTerms) {
    Quadratic q;
    HostArray x = Vec(q.x), y = Vec(q.y), w = Vec(q.w), none = HostArray::NullBlock();
    // Holds the constant term at the value the data were built with, so the same tolerances serve
    // the free and the fixed fit.
    HostArray idx = HostArray::Of(std::vector<int32_t>{0}), val = Vec({0.5});
    for (bool fixed : {false, true}) {
        HostArray fit = HostArray::Output<double>(), coef = HostArray::Output<double>();
        double r = 0;
        int32_t limit = 30;
        ASSERT_EQ(LARPolyFit_head(x, y, 2, w, 0, fixed ? idx : none, fixed ? val : none, fit, coef, &r, &limit, 0,
                                  1e-10, 0.0),
                  0);
        EXPECT_NEAR(r, q.mar(fit.values<double>()), 1e-14) << fixed;
        const auto c = coef.values<double>();
        EXPECT_NEAR(c[1], -1.0, 0.02) << fixed;  // the outlier does not pull the fit
        HostArray fit2 = HostArray::Output<double>(), coef2 = HostArray::Output<double>();
        double m = 0;
        int32_t passes = 30;
        ASSERT_EQ(BiPolyFit_head(x, y, 2, w, 0, fixed ? idx : none, fixed ? val : none, fit2, coef2, &m, &passes, 0,
                                 1e-10),
                  0);
        EXPECT_NEAR(m, q.wmse(fit2.values<double>()), 1e-14) << fixed;
        EXPECT_GT(passes, 0);
        EXPECT_NEAR(coef2.values<double>()[2], 0.25, 0.01) << fixed;
    }
}

TEST(RobustPolyHeads, CoefficientsOnlyAndFailures) {
    Quadratic q;
    HostArray x = Vec(q.x), y = Vec(q.y), w = Vec(q.w), none = HostArray::NullBlock();
    HostArray fit = HostArray::Output<double>(), coef = HostArray::Output<double>();
    // 123.0 is a marker: with the coefficients-only flag set to 1 neither head may write the
    // measure, though both arrays are still sized.
    double r = 123.0;
    int32_t limit = 10;
    ASSERT_EQ(LARPolyFit_head(x, y, 2, w, 0, none, none, fit, coef, &r, &limit, 1, 0, 0), 0);
    EXPECT_EQ(r, 123.0);
    EXPECT_EQ(coef.dim(0), 3);
    EXPECT_EQ(fit.dim(0), 15);
    ASSERT_EQ(BiPolyFit_head(x, y, 2, w, 0, none, none, fit, coef, &r, &limit, 1, 0), 0);
    EXPECT_EQ(r, 123.0);
    // A NaN datum: refused, outputs emptied, measure NaN.
    std::vector<double> bad = q.y;
    bad[3] = NAN;
    HostArray yb = Vec(bad);
    EXPECT_EQ(BiPolyFit_head(x, yb, 2, w, 0, none, none, fit, coef, &r, &limit, 0, 0), kErrInfOrNaN);
    EXPECT_TRUE(IsEmptied(fit) && IsEmptied(coef) && IsLibNaN(r));
    EXPECT_EQ(LARPolyFit_head(x, yb, 2, w, 0, none, none, fit, coef, &r, &limit, 0, 0, 0), kErrNaNArgument);
    EXPECT_TRUE(IsEmptied(fit) && IsEmptied(coef) && IsLibNaN(r));
    auto check = [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(fit) && IsEmptied(coef) && IsLibNaN(r)) << k;
    };
    HostArray idx = HostArray::Of(std::vector<int32_t>{1}), val = Vec({-1.0});
    for (bool fixed : {false, true}) {
        auto lar = [&] {
            // The limit goes in by pointer, so each run sets it again to start from the same cap.
            limit = 5;
            return LARPolyFit_head(x, y, 2, w, 1, fixed ? idx : none, fixed ? val : none, fit, coef, &r, &limit, 0, 0,
                                   0);
        };
        auto bi = [&] {
            limit = 5;
            return BiPolyFit_head(x, y, 2, w, 6, fixed ? idx : none, fixed ? val : none, fit, coef, &r, &limit, 0, 0);
        };
        // The host is made to fail with status 3, yet the check expects kErrNoMemory: these heads
        // do not pass the host's status on.
        testhost::SweepResizeFailures(lar, 3, check);
        testhost::SweepAllocFailures(lar, check);
        testhost::SweepResizeFailures(bi, 3, check);
        testhost::SweepAllocFailures(bi, check);
    }
}

}  // namespace
