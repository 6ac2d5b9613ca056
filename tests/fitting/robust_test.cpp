#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fitting/fit_bisquare.h"
#include "fitting/fit_lar.h"
#include "zm/errors.h"

namespace {

// A line y = 1 + 0.5 x on 12 points with small deterministic noise and one
// gross outlier; the design (1, x).
struct OutlierLine {
    std::vector<double> H, y, x;
    int n = 12;
    explicit OutlierLine(double noise = 0.01) {
        for (int i = 0; i < n; ++i) {
            x.push_back(i);
            H.insert(H.end(), {1.0, double(i)});
            y.push_back(1.0 + 0.5 * i + noise * ((i * 7) % 5 - 2));
        }
        y[8] += 20.0;
    }
};

double L1Cost(const OutlierLine &d, double a, double b) {
    double s = 0;
    for (int i = 0; i < d.n; ++i) s += std::fabs(d.y[i] - a - b * d.x[i]);
    return s / d.n;
}

TEST(GenLARFit, ReachesTheExactL1Line) {
    OutlierLine d;
    // The exact least-absolute-residual line passes through two data points.
    double best = INFINITY;
    for (int i = 0; i < d.n; ++i)
        for (int j = i + 1; j < d.n; ++j) {
            const double b = (d.y[j] - d.y[i]) / (d.x[j] - d.x[i]);
            best = std::fmin(best, L1Cost(d, d.y[i] - b * d.x[i], b));
        }
    std::vector<double> c(2), fit(12);
    double cost = 0;
    const intnum limit = 50;
    ASSERT_EQ(zmGenLARFit(d.H.data(), 12, 2, d.y.data(), nullptr, c.data(), fit.data(), &cost, nullptr, 1, &limit,
                          1e-10, 0.0),
              0);
    EXPECT_NEAR(cost, L1Cost(d, c[0], c[1]), 1e-14);
    EXPECT_NEAR(cost, best, 1e-13 * best);  // the exact finish, not only the reweighting
    EXPECT_NEAR(c[1], 0.5, 0.01);
    EXPECT_NEAR(fit[3], c[0] + 3 * c[1], 1e-14);
}

TEST(GenLARFit, LimitsExactDataAndCodes) {
    OutlierLine d(0.0);
    d.y[8] -= 20.0;  // exactly on the line
    std::vector<double> c(2), fit(12);
    double cost = 1;
    const intnum zero = 0;
    ASSERT_EQ(zmGenLARFit(d.H.data(), 12, 2, d.y.data(), nullptr, c.data(), fit.data(), &cost, nullptr, 0, &zero, 0,
                          0),
              0);
    EXPECT_NEAR(c[0], 1.0, 1e-14);
    EXPECT_NEAR(c[1], 0.5, 1e-14);
    EXPECT_LT(cost, 1e-14);
    EXPECT_EQ(zmGenLARFit(d.H.data(), 1, 2, d.y.data(), nullptr, c.data(), fit.data(), &cost, nullptr, 0, &zero, 0, 0),
              kErrModelOrder);
    d.y[2] = NAN;
    EXPECT_EQ(zmGenLARFit(d.H.data(), 12, 2, d.y.data(), nullptr, c.data(), fit.data(), &cost, nullptr, 0, &zero, 0, 0),
              kErrNaNArgument);
    double m = 0;
    EXPECT_EQ(MeanAbsResidual(d.x.data(), d.x.data(), nullptr, 0, &m), kErrEmptyInput);
    const double yy[2] = {1, 2}, ff[2] = {2, 0}, ww[2] = {-1, 0.5};
    ASSERT_EQ(MeanAbsResidual(yy, ff, ww, 2, &m), 0);
    EXPECT_EQ(m, 1.0);
}

// With inliers exactly on a line, the bisquare passes give the outlier
// weight 0 and end on the line itself.
TEST(GenBisquareFit, RejectsAGrossOutlier) {
    OutlierLine d(0.0);
    std::vector<double> c(2), fit(12), w(12, 1.0);
    double mse = -1;
    intnum passes = 100;
    ASSERT_EQ(zmGenBisquareFit(d.H.data(), 12, 2, d.y.data(), w.data(), c.data(), fit.data(), &mse, nullptr, 1,
                               &passes, 1, 1e-12),
              0);
    EXPECT_NEAR(c[0], 1.0, 1e-9);
    EXPECT_NEAR(c[1], 0.5, 1e-10);
    EXPECT_GT(passes, 0);
    EXPECT_EQ(w[8], 0.0);
    // The inliers keep their weight (those of the pass before the exact fit).
    for (int i = 0; i < 12; ++i) {
        if (i != 8) {
            EXPECT_GT(w[i], 0.5) << i;
        }
    }
}

TEST(GenBisquareFit, PassesAndCodes) {
    OutlierLine d(0.01);
    std::vector<double> c(2), fit(12), cov(4);
    double mse;
    intnum passes = 0;  // one pass all the same
    ASSERT_EQ(zmGenBisquareFit(d.H.data(), 12, 2, d.y.data(), nullptr, c.data(), fit.data(), &mse, cov.data(), 0,
                               &passes, 0, 0),
              0);
    EXPECT_EQ(passes, 1);
    EXPECT_NEAR(cov[0] * 12 + cov[1] * 66, 1.0, 1e-12);  // cov of the first fit: (H^T H)^-1
    // A perfect fit: no pass at all.
    OutlierLine e(0.0);
    e.y[8] -= 20.0;
    passes = 10;
    ASSERT_EQ(zmGenBisquareFit(e.H.data(), 12, 2, e.y.data(), nullptr, c.data(), fit.data(), &mse, nullptr, 0,
                               &passes, 0, 0),
              0);
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(zmGenBisquareFit(e.H.data(), 1, 2, e.y.data(), nullptr, c.data(), fit.data(), &mse, nullptr, 0, &passes,
                               0, 0),
              kErrModelOrder);
    e.H[5] = INFINITY;
    EXPECT_EQ(zmGenBisquareFit(e.H.data(), 12, 2, e.y.data(), nullptr, c.data(), fit.data(), &mse, nullptr, 0,
                               &passes, 0, 0),
              kErrInfOrNaN);
    EXPECT_EQ(LeverageFactor(1.0, false, 1.0), 100.0000000000055);
    EXPECT_EQ(LeverageFactor(0.75, false, 1.0), 2.0);
    EXPECT_EQ(LeverageFactor(0.75, true, 4.0), 4.0);
}

}  // namespace
