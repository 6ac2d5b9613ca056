#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fitting/lm.h"
#include "zm/errors.h"

namespace {

#include "ref_lm.inc"

double ExpModel(const double *p, intnum, void *, double x) { return p[0] * std::exp(p[1] * x); }
double LineModel(const double *p, intnum, void *, double x) { return p[0] + p[1] * x; }

// Normal equations of the line with the gradient reversed: every step goes
// uphill, so no trial is ever accepted.
void UphillLine(const double *x, const double *y, const double *w, sizenum n, const double *p, intnum, double *cost,
                double *alpha, double *, double *beta, void *) {
    for (sizenum i = 0; i < n; ++i) {
        const double c = w ? std::fabs(w[i]) : 1.0;
        const double r = y[i] - (p[0] + p[1] * x[i]);
        const double g[2] = {1.0, x[i]};
        for (int j = 0; j < 2; ++j) {
            for (int k = 0; k < 2; ++k) alpha[j * 2 + k] += c * g[j] * g[k];
            if (beta) beta[j] -= c * g[j] * r;
        }
        if (cost) *cost += c * r * r / n;
    }
}

// Curvature so large that the damped diagonal overflows.
void HugeCurvature(const double *, const double *y, const double *, sizenum n, const double *p, intnum, double *cost,
                   double *alpha, double *, double *beta, void *) {
    alpha[0] = alpha[3] = 1e308;
    if (beta) beta[0] = beta[1] = 1.0;
    if (cost) *cost = (y[0] - p[0]) * (y[0] - p[0]) + n;
}

struct Line {
    std::vector<double> x{0, 1, 2, 3, 4, 5};
    std::vector<double> y{1.0, 2.9, 5.1, 7.0, 9.2, 10.9};
    sizenum n() const { return static_cast<sizenum>(x.size()); }
};

TEST(BoundedNonlinFit, WeightedExponentialMatchesCurveFit) {
    for (FitMethod method : {FitMethod{0}}) {
        double p[2] = {1.0, -0.1};
        int32_t iters = 200;
        double lambda = 0.0;
        double res = 0.0;
        std::vector<double> fit(10);
        const errnum rc = BoundedNonlinFit(ref_lm::kX, ref_lm::kY, ref_lm::kW, 10, method, ExpModel, nullptr, p,
                                           nullptr, nullptr, 2, &iters, &lambda, fit.data(), &res, nullptr, 1e-14);
        ASSERT_EQ(rc, 0);
        // The minimum is flat: 1e-6 relative in the parameters, 1e-10 in the cost.
        EXPECT_NEAR(p[0], ref_lm::kParams[0], 1e-6 * std::fabs(ref_lm::kParams[0]));
        EXPECT_NEAR(p[1], ref_lm::kParams[1], 1e-6 * std::fabs(ref_lm::kParams[1]));
        EXPECT_NEAR(res, ref_lm::kCost, 1e-10 * ref_lm::kCost);
        EXPECT_DOUBLE_EQ(fit[3], ExpModel(p, 2, nullptr, ref_lm::kX[3]));
        EXPECT_GT(iters, 0);
    }
}

TEST(BoundedNonlinFit, ArgumentChecks) {
    Line d;
    double p[2] = {0, 0};
    double up[2] = {1, 1}, lo[2] = {2, 0};
    struct Case {
        sizenum n;
        intnum np;
        FitMethod method;
        double *params;
        const double *lower;
        errnum want;
    } cases[] = {
        {0, 2, 0, p, nullptr, kErrEmptyInput},    {1, 2, 0, p, nullptr, kErrModelOrder},
        {6, 2, 3, p, nullptr, kErrSelector},      {6, 2, 0, nullptr, nullptr, kErrEmptyInput},
        {6, 2, 0, p, lo, kErrBoundsOrder},
    };
    for (const Case &c : cases) {
        int32_t it = 10;
        double lam = 1;
        EXPECT_EQ(BoundedNonlinFit(d.x.data(), d.y.data(), nullptr, c.n, c.method, LineModel, nullptr, c.params,
                                   c.lower ? up : nullptr, c.lower, c.np, &it, &lam, nullptr, nullptr, nullptr, 0),
                  c.want);
    }
    // n = np is accepted.
    int32_t it = 50;
    double lam = 1, q[2] = {0, 0};
    EXPECT_GE(BoundedNonlinFit(d.x.data(), d.y.data(), nullptr, 2, 0, LineModel, nullptr, q, nullptr, nullptr, 2, &it,
                               &lam, nullptr, nullptr, nullptr, 0),
              0);
}

TEST(BoundedNonlinFit, DefaultsAndClamping) {
    Line d;
    double p[2] = {-5.0, 10.0};
    const double lo[2] = {0.5, 0.0}, up[2] = {0.5, 3.0};  // intercept fixed at 0.5
    int32_t it = 100;
    double lambda = -3.0;
    double res = 0;
    const errnum rc = BoundedNonlinFit(d.x.data(), d.y.data(), nullptr, d.n(), 0, LineModel, nullptr, p, up, lo, 2,
                                       &it, &lambda, nullptr, &res, nullptr, 0.0);
    EXPECT_GE(rc, 0);
    EXPECT_EQ(p[0], 0.5);
    // Slope of the best line through (x, y - 0.5) through the origin.
    double sxy = 0, sxx = 0;
    for (int i = 0; i < 6; ++i) sxy += d.x[i] * (d.y[i] - 0.5), sxx += d.x[i] * d.x[i];
    EXPECT_NEAR(p[1], sxy / sxx, 1e-6);
    EXPECT_GT(lambda, 0.0);
}

TEST(BoundedNonlinFit, OutwardGradientOnBoundGivesNoStep) {
    Line d;  // the free optimum has slope ~2; the box caps it at 1
    double p[2] = {1.0, 1.0};
    const double lo[2] = {-10, -10}, up[2] = {10, 1.0};
    int32_t it = 50;
    double lambda = 1;
    BoundedNonlinFit(d.x.data(), d.y.data(), nullptr, d.n(), 0, LineModel, nullptr, p, up, lo, 2, &it, &lambda,
                     nullptr, nullptr, nullptr, 1e-12);
    EXPECT_EQ(p[1], 1.0);
}

TEST(BoundedNonlinFit, AttemptLimitZero) {
    Line d;
    double p[2] = {0, 0};
    int32_t it = 0;
    double lambda = 1;
    EXPECT_EQ(BoundedNonlinFit(d.x.data(), d.y.data(), nullptr, d.n(), 0, LineModel, nullptr, p, nullptr, nullptr, 2,
                               &it, &lambda, nullptr, nullptr, nullptr, 1e-12),
              kErrNoConvergence);
    EXPECT_EQ(it, 0);
    EXPECT_DOUBLE_EQ(lambda, 0.4);
}

// Every trial rejected: the damping grows past 1e4 and the stall is reported
// (the parameters stay at the start, all outputs written).
TEST(BoundedNonlinFit, StallIsReported) {
    Line d;
    double p[2] = {0, 0};
    int32_t it = 100;
    double lambda = 1, res = -1;
    std::vector<double> fit(6, -1);
    EXPECT_EQ(BoundedNonlinFit(d.x.data(), d.y.data(), nullptr, d.n(), 0, LineModel, UphillLine, p, nullptr, nullptr,
                               2, &it, &lambda, fit.data(), &res, nullptr, 1e-12),
              kErrNoConvergence);
    EXPECT_EQ(it, 4);
    EXPECT_DOUBLE_EQ(lambda, 1e5);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(fit[2], 0.0);
    EXPECT_GT(res, 0.0);
}

// A damped system that overflows is a rejected step, never a convergence.
TEST(BoundedNonlinFit, OverflowingStepIsNotConvergence) {
    Line d;
    double p[2] = {0, 0};
    int32_t it = 100;
    double lambda = 1;
    EXPECT_EQ(BoundedNonlinFit(d.x.data(), d.y.data(), nullptr, d.n(), 0, LineModel, HugeCurvature, p, nullptr,
                               nullptr, 2, &it, &lambda, nullptr, nullptr, nullptr, 1e-12),
              kErrNoConvergence);
}

// A start on the exact solution has cost 0; with no attempt limit the loop
// still ends (converged), for every method, and a zero parameter does not
// break the bisquare step test.
TEST(BoundedNonlinFit, ExactStartEndsWithoutLimit) {
    std::vector<double> x{0, 1, 2, 3, 4, 5}, y{0, 2, 4, 6, 8, 10};
    for (FitMethod method : {FitMethod{0}, FitMethod{1}, FitMethod{2}}) {
        double p[2] = {0.0, 2.0};
        int32_t it = -1;
        double lambda = 1, res = -1;
        EXPECT_EQ(BoundedNonlinFit(x.data(), y.data(), nullptr, 6, method, LineModel, nullptr, p, nullptr, nullptr, 2,
                                   &it, &lambda, nullptr, &res, nullptr, 1e-10),
                  0)
            << method;
        EXPECT_EQ(p[0], 0.0);
        EXPECT_EQ(p[1], 2.0);
        EXPECT_EQ(it, 0);
        EXPECT_EQ(res, 0.0);
    }
}

TEST(BoundedNonlinFit, RobustMethods) {
    // A line with one gross outlier: both robust methods stay near the line,
    // least squares is pulled away.
    std::vector<double> x, y;
    for (int i = 0; i < 12; ++i) {
        x.push_back(i);
        y.push_back(1.0 + 0.5 * i + ((i * 7) % 5 - 2) * 0.01);
    }
    y[8] += 20.0;
    double slope[3];
    for (FitMethod method : {FitMethod{0}, FitMethod{1}, FitMethod{2}}) {
        double p[2] = {0.0, 0.0};
        int32_t it = 200;
        double lambda = 1, res = 0;
        EXPECT_GE(BoundedNonlinFit(x.data(), y.data(), nullptr, 12, method, LineModel, nullptr, p, nullptr, nullptr, 2,
                                   &it, &lambda, nullptr, &res, nullptr, 1e-12),
                  kErrNoConvergence);
        slope[method] = p[1];
    }
    EXPECT_GT(std::fabs(slope[0] - 0.5), 0.1);
    EXPECT_NEAR(slope[1], 0.5, 0.02);
    EXPECT_NEAR(slope[2], 0.5, 0.02);
}

// The least-absolute-residual reweighting checks the median's status: a NaN
// residual is refused instead of producing NaN weights.
TEST(BoundedNonlinFit, NaNResidualInRobustWeights) {
    std::vector<double> x{0, 1, 2, 3}, y{0, 1, NAN, 3};
    for (FitMethod method : {FitMethod{1}, FitMethod{2}}) {
        double p[2] = {0.0, 1.0};
        int32_t it = 10;
        double lambda = 1;
        EXPECT_EQ(BoundedNonlinFit(x.data(), y.data(), nullptr, 4, method, LineModel, nullptr, p, nullptr, nullptr, 2,
                                   &it, &lambda, nullptr, nullptr, nullptr, 0),
                  kErrNaNArgument);
    }
}

TEST(NumericGradient, StepsAndRestore) {
    double p[2] = {0.0, 1.5};
    double g[2];
    NumericGradient(ExpModel, p, 2, nullptr, 2.0, g);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 1.5);
    EXPECT_NEAR(g[0], std::exp(3.0), 1e-8 * std::exp(3.0));
    EXPECT_EQ(g[1], 0.0);  // a = 0: the model does not depend on b
}

TEST(ClampAndFreeze, States) {
    double p[3] = {-1, 5, NAN};
    const double lo[3] = {0, 0, 0}, up[3] = {1, 4, 1};
    int32_t st[3];
    ClampToBounds(p, up, lo, 3, st);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 4);
    EXPECT_TRUE(std::isnan(p[2]));
    EXPECT_EQ(st[0], 1);
    EXPECT_EQ(st[1], 2);
    EXPECT_EQ(st[2], 0);
    double a[9] = {2, 1, 1, 1, 2, 1, 1, 1, 2}, b[3] = {-1, 1, 1};
    FreezeBoundParams(st, 3, a, b);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[4], 1);
    EXPECT_EQ(a[8], 2);
    EXPECT_EQ(b[0], 0);  // outward on the lower bound
    EXPECT_EQ(b[1], 0);  // outward on the upper bound
    EXPECT_EQ(b[2], 1);
}

TEST(DampedSteps, ClosedForms) {
    const double alpha[4] = {4, 0, 0, 2}, beta[2] = {3, -1};
    double p[2] = {1, 1};
    ASSERT_EQ(zmGetNewCoef(alpha, beta, 2, p, 0.5), 0);
    EXPECT_NEAR(p[0], 1 + 3 / 6.0, 1e-15);
    EXPECT_NEAR(p[1], 1 - 1 / 3.0, 1e-15);
    double q[2] = {0, 0};
    ASSERT_EQ(LMSolveStep(alpha, beta, 2, q, 0.5), 0);
    EXPECT_NEAR(q[0], 3 / 6.5, 1e-15);
    EXPECT_NEAR(q[1], -1 / 3.5, 1e-15);
    const double full[4] = {2, 1, 1, 3};
    double r[2] = {0, 0};
    ASSERT_EQ(zmGetNewCoef(full, beta, 2, r, 1.0), 0);  // [[4,1],[1,6]] d = (3,-1)
    EXPECT_NEAR(r[0], 19.0 / 23.0, 1e-14);
    EXPECT_NEAR(r[1], -7.0 / 23.0, 1e-14);
    const double bad[4] = {1e308, 0, 0, 1};
    EXPECT_EQ(zmGetNewCoef(bad, beta, 2, r, 1.0), kErrInfOrNaN);
}

}  // namespace
