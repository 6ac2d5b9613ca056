// The iterative fits end within their hard caps and work budget whatever
// limit and tolerance the caller gives: a limit near 2^31 with a tolerance
// below the rounding level used to run them for seconds on a few points.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "fitting/bi_models.h"
#include "fitting/bounded_line.h"
#include "fitting/bounded_models.h"
#include "fitting/fit_bisquare.h"
#include "fitting/iteration_cap.h"
#include "fitting/lm.h"
#include "fitting/models.h"
#include "zm/errors.h"

namespace {

constexpr double kSubnormalTol = 4.5e-315;

// Deterministic values in [-1, 1).
std::vector<double> Scrambled(int n, unsigned seed) {
    std::vector<double> v(n);
    unsigned s = seed;
    for (double &e : v) {
        s = s * 1664525u + 1013904223u;
        e = static_cast<double>(s >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return v;
}

TEST(FitIterationCap, BudgetShareWithinFloorAndCap) {
    EXPECT_EQ(FitIterationCap(1, 1000), 1000);
    EXPECT_EQ(FitIterationCap(kFitWorkBudget / 50, 1000), 50);
    EXPECT_EQ(FitIterationCap(kFitWorkBudget * 4, 1000), kFitMinIterations);
    EXPECT_EQ(FitIterationCap(0, 7), 7);
    EXPECT_EQ(CappedLimit(-1, 1, 300), 300);
    EXPECT_EQ(CappedLimit(25, 1, 300), 25);
    EXPECT_EQ(CappedLimit(INT_MAX, 1, 300), 300);
}

// As many coefficients as half the points, random data: the bisquare passes
// never settle (the weights flip chaotically), so only the cap ends them.
TEST(FitIterationCap, GeneralBisquareStopsAtThePassCap) {
    const int n = 22, k = 11;
    const std::vector<double> H = Scrambled(n * k, 7u), y0 = Scrambled(n, 11u);
    std::vector<double> y = y0, coef(k), fit(n);
    double mse = 0.0;
    int32_t passes = INT_MAX;
    ASSERT_EQ(
        zmGenBisquareFit(H.data(), n, k, y.data(), nullptr, coef.data(), fit.data(), &mse, nullptr, 0, &passes, 0, 0.0),
        kOk);
    EXPECT_GE(passes, 1);
    EXPECT_LE(passes, kMaxBisquarePasses);
    EXPECT_TRUE(std::isfinite(mse));
    // A large design: the budget, not the hard cap, bounds the passes.
    const int bigN = 4096, bigK = 8;
    const std::vector<double> bigH = Scrambled(bigN * bigK, 3u), bigY = Scrambled(bigN, 5u);
    std::vector<double> yb = bigY, cb(bigK), fb(bigN);
    passes = INT_MAX;
    ASSERT_EQ(zmGenBisquareFit(bigH.data(), bigN, bigK, yb.data(), nullptr, cb.data(), fb.data(), &mse, nullptr, 0,
                               &passes, 0, kSubnormalTol),
              kOk);
    EXPECT_LE(passes,
              FitIterationCap(int64_t{bigN} * bigK * bigK + kFitSolveUnits * bigK + 4 * bigN, kMaxBisquarePasses));
}

// The model fits share the pass loop; each refit's own iterations count
// against the budget.
TEST(FitIterationCap, ModelBisquarePassesStayCapped) {
    const int n = 27;
    std::vector<double> x(n), y(n);
    const std::vector<double> noise = Scrambled(n, 13u);
    for (int i = 0; i < n; ++i) {
        x[i] = 0.1 * i;
        y[i] = 2.0 * std::exp(-0.7 * x[i]) + 0.5 * noise[i];
    }
    double a = 0.0, b = 0.0, mse = 0.0;
    int32_t passes = INT_MAX;
    std::vector<double> yy = y;
    const errnum rc =
        zmBiExpFit(x.data(), yy.data(), nullptr, n, nullptr, &a, &b, &mse, 0, nullptr, &passes, kSubnormalTol, 0.0);
    ASSERT_GE(rc, 0);
    EXPECT_LE(passes, kMaxBisquarePasses);

    std::vector<double> lx(256), ly;
    const std::vector<double> ln = Scrambled(256, 17u);
    for (int i = 0; i < 256; ++i) {
        lx[i] = i;
        ly.push_back(ln[i] * 1e3);
    }
    double slope = 0.0, intercept = 0.0;
    passes = INT_MAX;
    ASSERT_GE(
        zmBiLinearFit(lx.data(), ly.data(), nullptr, 256, nullptr, &slope, &intercept, &mse, &passes, kSubnormalTol),
        0);
    EXPECT_LE(passes, kMaxBisquarePasses);
}

double OffsetExp(const double *p, intnum, void *, double x) { return p[0] * std::exp(p[1] * x) + p[2]; }

// Three points and three parameters: the solver approaches the exact fit,
// whose cost falls towards 0 without ever meeting a subnormal tolerance
// (173 055 attempts before the cap of 1000); with many points the work
// budget lowers the cap.
TEST(FitIterationCap, BoundedSolverAttemptsStayCapped) {
    struct Case {
        int n;
        int32_t cap;
    };
    for (const Case c : {Case{3, 1000}, Case{100000, FitIterationCap(100000 * 9 + 3 * kFitSolveUnits, 1000)}}) {
        std::vector<double> x(c.n), y(c.n);
        for (int i = 0; i < c.n; ++i) {
            x[i] = 2.0 * i / c.n;
            y[i] = 1.0 + 2.0 * std::exp(-0.8 * x[i]);
        }
        y[0] += 0.25;
        double p[3] = {1.0, 0.1, 0.0}, lambda = 1.0, cost = 0.0;
        int32_t attempts = INT_MAX - 116;
        const errnum rc =
            BoundedNonlinFit(x.data(), y.data(), nullptr, c.n, kFitLeastSquares, OffsetExp, nullptr, p, nullptr,
                             nullptr, 3, &attempts, &lambda, nullptr, &cost, nullptr, kSubnormalTol);
        EXPECT_TRUE(rc == kOk || rc == kErrNoConvergence) << c.n << " " << rc;
        EXPECT_LE(attempts, c.cap) << c.n;
        EXPECT_TRUE(std::isfinite(cost)) << c.n;
    }
}

// The peak refinement's gradient steps only shrink, so under a subnormal
// tolerance it crawls: the refinement cap ends it.
TEST(FitIterationCap, GaussianPeakRefinementStaysCapped) {
    const int n = 30;
    std::vector<double> x(n), y(n);
    const std::vector<double> noise = Scrambled(n, 19u);
    for (int i = 0; i < n; ++i) {
        x[i] = i - 15.0;
        y[i] = 3.0 * std::exp(-0.5 * (x[i] / 4.0) * (x[i] / 4.0)) + 0.3 * noise[i];
    }
    double amp = 0.0, centre = 0.0, width = 0.0, mse = 0.0;
    int32_t iterations = 1 << 20;
    ASSERT_GE(zmGaussianPeakFit(x.data(), y.data(), nullptr, n, nullptr, &amp, &centre, &width, &mse, nullptr,
                                &iterations, 1e-310, 1e-310),
              0);
    EXPECT_LE(iterations, 10000 + 1);
    EXPECT_TRUE(std::isfinite(mse));
}

}  // namespace
