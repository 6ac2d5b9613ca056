#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fitting/bi_models.h"
#include "fitting/bounded_line.h"
#include "fitting/fit_bisquare.h"
#include "fitting/linear.h"
#include "fitting/models.h"
#include "zm/errors.h"

namespace {

#include "ref_bisquare.inc"

using Vec = std::vector<double>;

template <size_t N>
Vec V(const double (&a)[N]) {
    return Vec(a, a + N);
}

double RelErr(double got, double want) { return std::fabs(got - want) / std::fmax(std::fabs(want), 1e-300); }

// The reference cases: the core's coefficients, passes and mse against the
// numpy reweighting. Closed-form refits (general, line, logarithm,
// linearised exponential) agree to rounding: 1e-9 relative and the same
// number of passes (so the passes end when every coefficient has
// converged, as in the reference). The power and Gaussian refits are the
// library's iterative least-squares cores, which stop at their own
// tolerance: their coefficients are held to the tolerances below.
TEST(BisquareFit, AgainstAnIndependentNumpyReweighting) {
    const double tol = 1e-6;
    struct Case {
        const char *name;
        Vec x, y, w, p;
        int passes;
        double mse, ptol;
    };
    const Case cases[] = {
        {"general", V(kGenUX), V(kGenUY), {}, V(kGenUP), kGenUPasses, kGenUMse, 1e-9},
        {"general weighted", V(kGenWX), V(kGenWY), V(kGenWW), V(kGenWP), kGenWPasses, kGenWMse, 1e-9},
        {"line", V(kLineX), V(kLineY), V(kLineW), V(kLineP), kLinePasses, kLineMse, 1e-9},
        {"log", V(kLogX), V(kLogY), {}, V(kLogP), kLogPasses, kLogMse, 1e-9},
        {"exp", V(kExpX), V(kExpY), V(kExpW), V(kExpP), kExpPasses, kExpMse, 1e-9},
        {"power", V(kPowX), V(kPowY), {}, V(kPowP), kPowPasses, kPowMse, 1e-7},
        {"gauss", V(kGaussX), V(kGaussY), {}, V(kGaussP), kGaussPasses, kGaussMse, 2e-6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const sizenum n = static_cast<sizenum>(c.x.size());
        const double *w = c.w.empty() ? nullptr : c.w.data();
        Vec y = c.y, p(3, 0.0);
        double mse = 0;
        int32_t passes = 100;
        errnum rc = -1;
        const std::string name = c.name;
        if (name.rfind("general", 0) == 0) {
            Vec H;
            for (double xi : c.x) H.insert(H.end(), {1.0, xi, xi * xi});
            Vec fit(n), ww = c.w;
            rc = zmGenBisquareFit(H.data(), n, 3, y.data(), w != nullptr ? ww.data() : nullptr, p.data(), fit.data(),
                                  &mse, nullptr, 0, &passes, 0, tol);
        } else if (name == "line") {
            rc = zmBiLinearFit(c.x.data(), y.data(), w, n, nullptr, &p[0], &p[1], &mse, &passes, tol);
        } else if (name == "log") {
            rc = zmBiLogFit(c.x.data(), y.data(), w, n, nullptr, &p[0], &p[1], &mse, &passes, 10.0, tol);
        } else if (name == "exp") {
            rc = zmBiExpFit(c.x.data(), y.data(), w, n, nullptr, &p[0], &p[1], &mse, 0, nullptr, &passes, tol, 0);
        } else if (name == "power") {
            rc = zmBiPowerFit(c.x.data(), y.data(), w, n, nullptr, &p[0], &p[1], &mse, nullptr, &passes, tol, 0);
        } else {
            rc = zmBiGaussFit(c.x.data(), y.data(), w, n, nullptr, &p[0], &p[1], &p[2], &mse, nullptr, &passes, tol, 0);
        }
        ASSERT_EQ(rc, 0);
        for (size_t j = 0; j < c.p.size(); ++j) EXPECT_LT(RelErr(p[j], c.p[j]), c.ptol) << j;
        if (c.ptol <= 1e-9) {
            EXPECT_EQ(passes, c.passes);
            EXPECT_LT(RelErr(mse, c.mse), 1e-9);
        }
    }
}

}  // namespace

namespace {

// Exact model values with every tenth point moved up by `jump`.
struct Outliers {
    Vec x, y;
    template <class F>
    Outliers(int n, double x0, double x1, F f, double jump, int first = 3) {
        for (int i = 0; i < n; ++i) {
            x.push_back(x0 + (x1 - x0) * i / (n - 1));
            y.push_back(f(x.back()) + (i % 10 == first ? jump : 0.0));
        }
    }
    sizenum n() const { return static_cast<sizenum>(x.size()); }
};

double MaxRelErr(const double *got, const double *want, int np) {
    double e = 0;
    for (int j = 0; j < np; ++j) e = std::fmax(e, RelErr(got[j], want[j]));
    return e;
}

// With 10 % outliers (+6) and exact inliers, least squares is pulled far
// off while every bisquare fit recovers the true coefficients to 1e-6.
TEST(BisquareFit, TenPercentOutliersRecoverTheTruth) {
    const double tol = 1e-10;
    struct Row {
        const char *name;
        int np;
        double truth[3];
        double robust[3];
        double ls[3];
    };
    std::vector<Row> rows;
    {
        Outliers d(
            40, -2, 5, [](double x) { return 1.5 * x - 2.0; }, 6.0);
        Row r{"general line", 2, {-2.0, 1.5}, {}, {}};
        Vec H, fit(d.n());
        for (double xi : d.x) H.insert(H.end(), {1.0, xi});
        double mse = 0;
        int32_t passes = 50;
        EXPECT_EQ(zmGenBisquareFit(H.data(), d.n(), 2, d.y.data(), nullptr, r.robust, fit.data(), &mse, nullptr, 1,
                                   &passes, 0, tol),
                  0);
        EXPECT_EQ(zmGenLSFit(H.data(), d.n(), 2, d.y.data(), nullptr, r.ls, nullptr, nullptr, nullptr, 1), 0);
        rows.push_back(r);
    }
    {
        Outliers d(
            40, -2, 5, [](double x) { return 1.5 * x - 2.0; }, 6.0);
        Row r{"line", 2, {1.5, -2.0}, {}, {}};
        int32_t passes = 50;
        EXPECT_EQ(zmBiLinearFit(d.x.data(), d.y.data(), nullptr, d.n(), nullptr, &r.robust[0], &r.robust[1], nullptr,
                                &passes, tol),
                  0);
        EXPECT_EQ(zmLinFit(d.x.data(), d.y.data(), d.n(), nullptr, nullptr, &r.ls[0], &r.ls[1], nullptr), 0);
        rows.push_back(r);
    }
    for (intnum method : {0, 1}) {
        Outliers d(
            40, 0, 3, [](double x) { return 2.0 * std::exp(0.5 * x); }, 6.0);
        Row r{method == 0 ? "exp (linearised)" : "exp (Gauss-Newton)", 2, {2.0, 0.5}, {}, {}};
        int32_t passes = 50, it = 100;
        EXPECT_EQ(zmBiExpFit(d.x.data(), d.y.data(), nullptr, d.n(), nullptr, &r.robust[0], &r.robust[1], nullptr,
                             method, nullptr, &passes, tol, 1e-30),
                  0);
        EXPECT_EQ(zmExpFit(d.x.data(), d.y.data(), nullptr, d.n(), nullptr, &r.ls[0], &r.ls[1], nullptr, method,
                           nullptr, &it, -1, 1e-30),
                  0);
        rows.push_back(r);
    }
    {
        Outliers d(
            40, 1, 30, [](double x) { return 3.0 * std::log(2.0 * x); }, 6.0);
        Row r{"log", 2, {3.0, 2.0}, {}, {}};
        int32_t passes = 50;
        EXPECT_EQ(zmBiLogFit(d.x.data(), d.y.data(), nullptr, d.n(), nullptr, &r.robust[0], &r.robust[1], nullptr,
                             &passes, kNaturalBase, tol),
                  0);
        EXPECT_EQ(zmLogFit(kNaturalBase, d.x.data(), d.y.data(), nullptr, d.n(), nullptr, &r.ls[0], &r.ls[1], nullptr),
                  0);
        rows.push_back(r);
    }
    {
        Outliers d(
            40, 0.5, 5, [](double x) { return 1.5 * std::pow(x, 0.7); }, 6.0);
        Row r{"power", 2, {1.5, 0.7}, {}, {}};
        int32_t passes = 50, it = 100;
        EXPECT_EQ(zmBiPowerFit(d.x.data(), d.y.data(), nullptr, d.n(), nullptr, &r.robust[0], &r.robust[1], nullptr,
                               nullptr, &passes, tol, 1e-30),
                  0);
        EXPECT_EQ(zmPowerFit(d.x.data(), d.y.data(), nullptr, d.n(), nullptr, &r.ls[0], &r.ls[1], nullptr, nullptr, &it,
                             -1, 1e-30),
                  0);
        rows.push_back(r);
    }
    {
        Outliers d(
            41, -3, 7, [](double x) { return 5.0 * std::exp(-0.5 * (x - 2) * (x - 2) / 2.25); }, -2.0, 9);
        Row r{"gauss", 3, {5.0, 2.0, 1.5}, {}, {}};
        int32_t passes = 50, it = 500;
        EXPECT_EQ(zmBiGaussFit(d.x.data(), d.y.data(), nullptr, d.n(), nullptr, &r.robust[0], &r.robust[1],
                               &r.robust[2], nullptr, nullptr, &passes, tol, 1e-30),
                  0);
        EXPECT_EQ(zmGaussianPeakFit(d.x.data(), d.y.data(), nullptr, d.n(), nullptr, &r.ls[0], &r.ls[1], &r.ls[2],
                                    nullptr, nullptr, &it, -1, 1e-30),
                  0);
        rows.push_back(r);
    }
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_LT(MaxRelErr(r.robust, r.truth, r.np), 1e-6);
        EXPECT_GT(MaxRelErr(r.ls, r.truth, r.np), 1e-2);
    }
}

}  // namespace

namespace {

// The weighted hat matrix has trace p: with the factors
// a_i = sqrt(|w_i| / (1 - h_i)), sum_i (1 - |w_i| / a_i^2) = p. A leverage
// without |w_i| breaks the identity.
TEST(BisquareFit, WeightedLeverageIsTheHatDiagonal) {
    const int n = 9;
    Vec J, w, a(n);
    for (int i = 0; i < n; ++i) {
        const double x = 0.4 * i - 1.0;
        J.insert(J.end(), {1.0, x, x * x});
        w.push_back(i % 3 == 0 ? -2.5 : 0.25 + 0.1 * i);  // the sign is ignored
    }
    ASSERT_EQ(RowLeverageFactors(J.data(), n, 3, w.data(), a.data()), 0);
    double trace = 0;
    for (int i = 0; i < n; ++i) trace += 1.0 - std::fabs(w[i]) / (a[i] * a[i]);
    EXPECT_NEAR(trace, 3.0, 1e-13);
    ASSERT_EQ(RowLeverageFactors(J.data(), n, 3, nullptr, a.data()), 0);
    trace = 0;
    for (int i = 0; i < n; ++i) trace += 1.0 - 1.0 / (a[i] * a[i]);
    EXPECT_NEAR(trace, 3.0, 1e-13);
    // A point of leverage 1 (a column only it carries) gets the capped factor.
    const double J1[] = {1, 0, 1, 0, 0, 1};
    double a1[3];
    ASSERT_EQ(RowLeverageFactors(J1, 3, 2, nullptr, a1), 0);
    EXPECT_EQ(a1[2], 100.0000000000055);
    EXPECT_NEAR(a1[0], std::sqrt(2.0), 1e-15);
}

// A line with 10 % outliers (+6) and noise 0.001: the least-squares start
// is pulled up, and residuals measured from 0 instead of from their median
// gave every inlier weight 0 (-20116). Centred, the fit succeeds at the
// noise level.
TEST(BisquareFit, PulledStartKeepsItsInliers) {
    Outliers d(
        40, 0, 4, [](double x) { return 0.5 * x + 1.0; }, 6.0);
    for (int i = 0; i < d.n(); ++i) d.y[i] += 0.001 * std::sin(7.3 * i);
    Vec H, fit(d.n()), c(2), w(d.n(), 1.0);
    for (double xi : d.x) H.insert(H.end(), {1.0, xi});
    double mse = 0;
    int32_t passes = 30;
    ASSERT_EQ(zmGenBisquareFit(H.data(), d.n(), 2, d.y.data(), w.data(), c.data(), fit.data(), &mse, nullptr, 0,
                               &passes, 1, 1e-8),
              0);
    EXPECT_NEAR(c[0], 1.0, 1e-3);
    EXPECT_NEAR(c[1], 0.5, 1e-3);
    for (int i = 0; i < d.n(); ++i) EXPECT_EQ(w[i] == 0.0, i % 10 == 3) << i;
}

// The reweighting does not depend on the units of y: data scaled by 1e-6
// (whose mse lies far below any absolute threshold) gets the same passes
// and the scaled coefficients.
TEST(BisquareFit, SkipTestIsRelativeToTheData) {
    Outliers d(
        30, 0, 3, [](double x) { return 2.0 - x; }, 6.0);
    for (int i = 0; i < d.n(); ++i) d.y[i] += 0.01 * std::cos(3.1 * i);
    Vec H, fit(d.n()), c(2), cs(2), ys = d.y;
    for (double &v : ys) v *= 1e-6;
    for (double xi : d.x) H.insert(H.end(), {1.0, xi});
    double mse = 0, mses = 0;
    int32_t p = 40, ps = 40;
    ASSERT_EQ(
        zmGenBisquareFit(H.data(), d.n(), 2, d.y.data(), nullptr, c.data(), fit.data(), &mse, nullptr, 0, &p, 0, 1e-9),
        0);
    ASSERT_EQ(zmGenBisquareFit(H.data(), d.n(), 2, ys.data(), nullptr, cs.data(), fit.data(), &mses, nullptr, 0, &ps, 0,
                               1e-9),
              0);
    EXPECT_GT(p, 1);
    EXPECT_EQ(ps, p);
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(cs[j], 1e-6 * c[j], 1e-12 * std::fabs(1e-6 * c[j])) << j;
    EXPECT_NEAR(mses, 1e-12 * mse, 1e-10 * 1e-12 * mse);
    // A NaN tolerance is the default 1e-4, as a zero one is.
    int32_t pn = 40, pz = 40;
    Vec cn(2), cz(2);
    ASSERT_EQ(
        zmGenBisquareFit(H.data(), d.n(), 2, ys.data(), nullptr, cn.data(), fit.data(), &mses, nullptr, 0, &pn, 0, NAN),
        0);
    ASSERT_EQ(
        zmGenBisquareFit(H.data(), d.n(), 2, ys.data(), nullptr, cz.data(), fit.data(), &mses, nullptr, 0, &pz, 0, 0.0),
        0);
    EXPECT_EQ(pn, pz);
    EXPECT_GT(pn, 0);
    EXPECT_EQ(cn, cz);
}

// Pass limits, exact data and the zero-weight stop of the model passes.
TEST(BisquareModels, PassLimitsAndStops) {
    Outliers d(
        20, 1, 8, [](double x) { return 3.0 * std::log(2.0 * x); }, 6.0);
    for (int i = 0; i < d.n(); ++i) d.y[i] += 0.01 * std::sin(2.0 * i);
    double a = 0, c = 0, mse = 0;
    for (int32_t limit : {0, -5, 1}) {
        int32_t it = limit;
        Vec y = d.y;  // receives the best fit
        ASSERT_EQ(zmBiLogFit(d.x.data(), y.data(), nullptr, d.n(), nullptr, &a, &c, &mse, &it, kNaturalBase, 0), 0);
        EXPECT_EQ(it, 1) << limit;
        EXPECT_NEAR(y[7], a * std::log(c * d.x[7]), 1e-14);
    }
    // A best-fit array without an mse: only the best fit is written, y kept.
    {
        Vec y = d.y, fit(d.n(), 0.0);
        int32_t it = 20;
        ASSERT_EQ(zmBiPowerFit(d.x.data(), y.data(), nullptr, d.n(), fit.data(), &a, &c, nullptr, nullptr, &it, 0, 0),
                  0);
        EXPECT_EQ(y, d.y);
        EXPECT_NEAR(fit[5], a * std::pow(d.x[5], c), 1e-14 * std::fabs(fit[5]));
    }
    // Exactly representable points on a line: the start has no residual, the
    // first pass finds the scale 0 and the start stands with 0 passes.
    Vec x = {0, 1, 2, 3, 4, 5}, y = {1, 3, 5, 7, 9, 11};
    double s = 0, b = 0;
    int32_t it = 9;
    ASSERT_EQ(zmBiLinearFit(x.data(), y.data(), nullptr, 6, nullptr, &s, &b, &mse, &it, 0), 0);
    EXPECT_EQ(it, 0);
    EXPECT_EQ(s, 2.0);
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(mse, 0.0);
    // Three weighted points among 40: every residual of the zero-weight points
    // is 0, so the scale falls to the mean and the three get bisquare weight
    // 0. The refit would receive only zero weights (and fit unweighted); the
    // passes stop and the weighted start stands.
    Outliers e(
        40, 0, 4, [](double x) { return 1.0 + x; }, 6.0);
    Vec w(40, 0.0);
    w[5] = w[17] = w[30] = 1.0;
    e.y[17] += 0.3;
    double ls = 0, lb = 0;
    ASSERT_EQ(zmLinFit(e.x.data(), e.y.data(), 40, w.data(), nullptr, &ls, &lb, nullptr), 0);
    it = 10;
    ASSERT_EQ(zmBiLinearFit(e.x.data(), e.y.data(), w.data(), 40, nullptr, &s, &b, nullptr, &it, 0), 0);
    EXPECT_EQ(it, 0);
    EXPECT_NEAR(s, ls, 1e-12);
    EXPECT_NEAR(b, lb, 1e-12);
}

// Every code of the model cores, with nothing written on failure.
TEST(BisquareModels, CodesWriteNothing) {
    Vec x = {1, 2, 3, 4, 5}, y = {2.1, 2.9, 4.2, 4.8, 6.1}, xm = {-1, 2, 3, 4, 5}, yn = y;
    yn[2] = NAN;
    const double nanW[] = {1, NAN, 1, 1, 1};
    const double oneW[] = {0, 0, 0, 0, 1};
    struct Case {
        const char *name;
        errnum want;
        std::function<errnum(double *, int32_t *)> call;
    };
    const Case cases[] = {
        {"exp n 1", kErrTooFewSamples,
         [&](double *p, int32_t *it) {
             return zmBiExpFit(x.data(), y.data(), nullptr, 1, nullptr, &p[0], &p[1], nullptr, 0, nullptr, it, 0, 0);
         }},
        {"exp method 2", kErrSelector,
         [&](double *p, int32_t *it) {
             return zmBiExpFit(x.data(), y.data(), nullptr, 5, nullptr, &p[0], &p[1], nullptr, 2, nullptr, it, 0, 0);
         }},
        {"exp NaN weight", kErrInfOrNaN,
         [&](double *p, int32_t *it) {
             return zmBiExpFit(x.data(), y.data(), nanW, 5, nullptr, &p[0], &p[1], nullptr, 1, nullptr, it, 0, 0);
         }},
        {"log n 1", kErrTooFewSamples,
         [&](double *p, int32_t *it) {
             return zmBiLogFit(x.data(), y.data(), nullptr, 1, nullptr, &p[0], &p[1], nullptr, it, 10, 0);
         }},
        {"log base 0", kErrNotPositive,
         [&](double *p, int32_t *it) {
             return zmBiLogFit(x.data(), y.data(), nullptr, 5, nullptr, &p[0], &p[1], nullptr, it, 0, 0);
         }},
        {"log mixed signs", kErrSignOfAll,
         [&](double *p, int32_t *it) {
             return zmBiLogFit(xm.data(), y.data(), nullptr, 5, nullptr, &p[0], &p[1], nullptr, it, 10, 0);
         }},
        {"NaN residual", kErrNaNArgument,
         [&](double *p, int32_t *it) {
             Vec yy = yn;  // the linearised start passes the NaN point over
             return zmBiExpFit(x.data(), yy.data(), nullptr, 5, nullptr, &p[0], &p[1], &p[2], 0, nullptr, it, 0, 0);
         }},
        {"log one weight", kErrZeroParameter,
         [&](double *p, int32_t *it) {
             return zmBiLogFit(x.data(), y.data(), oneW, 5, nullptr, &p[0], &p[1], nullptr, it, 10, 0);
         }},
        {"exp one point of the majority sign", kErrModelOrder,
         [&](double *p, int32_t *it) {
             const double ys[] = {1, -1, 0, 0, 0};
             Vec yy(ys, ys + 5);
             return zmBiExpFit(x.data(), yy.data(), nullptr, 5, nullptr, &p[0], &p[1], nullptr, 0, nullptr, it, 0, 0);
         }},
        {"power x <= 0", kErrNotPositive,
         [&](double *p, int32_t *it) {
             return zmBiPowerFit(xm.data(), y.data(), nullptr, 5, nullptr, &p[0], &p[1], nullptr, nullptr, it, 0, 0);
         }},
        {"power n 1", kErrTooFewSamples,
         [&](double *p, int32_t *it) {
             return zmBiPowerFit(x.data(), y.data(), nullptr, 1, nullptr, &p[0], &p[1], nullptr, nullptr, it, 0, 0);
         }},
        {"gauss n 2", kErrTooFewPoints,
         [&](double *p, int32_t *it) {
             return zmBiGaussFit(x.data(), y.data(), nullptr, 2, nullptr, &p[0], &p[1], &p[2], nullptr, nullptr, it, 0,
                                 0);
         }},
        {"gauss zero width", kErrZeroWidth,
         [&](double *p, int32_t *it) {
             const double g[3] = {1, 2, 0};
             return zmBiGaussFit(x.data(), y.data(), nullptr, 5, nullptr, &p[0], &p[1], &p[2], nullptr, g, it, 0, 0);
         }},
        {"gauss infinite x", kErrInfOrNaN,
         [&](double *p, int32_t *it) {
             Vec xi = x;
             xi[1] = INFINITY;
             return zmBiGaussFit(xi.data(), y.data(), nullptr, 5, nullptr, &p[0], &p[1], &p[2], nullptr, nullptr, it, 0,
                                 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double p[3] = {-7, -7, -7};
        int32_t it = 12;
        EXPECT_EQ(c.call(p, &it), c.want);
        EXPECT_EQ(it, 12);
        EXPECT_EQ(p[0], -7.0);
        EXPECT_EQ(p[1], -7.0);
    }
}

}  // namespace
