// Bounded exponential, power, logarithmic and Gaussian fits: against
// scipy's trust-region reflective least squares, the box, the codes, the
// padded and fixed cases, the histogram start and the model callbacks.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "fitting/bi_models.h"
#include "fitting/bounded_models.h"
#include "fitting/lar_fits.h"
#include "fitting/models.h"
#include "zm/errors.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct BoundedRef {
    const char *name;
    int model;  // 0 exponential, 1 power, 2 logarithm, 3 Gaussian
    std::vector<double> x, y, w, lower, upper, params;
    double cost;
    std::vector<int> active;  // -1 on the lower bound, +1 on the upper, 0 free
    double base;
};
#include "ref_bounded_models.inc"

// One fit through the core of a model; p receives the parameters.
errnum Fit(int model, const std::vector<double> &x, std::vector<double> &y, const std::vector<double> &w,
           const std::vector<double> &lower, const std::vector<double> &upper, FitMethod method, const double *guess,
           int32_t iterations, double *p, double *mse, double tol, double base = 10.0,
           std::vector<double> *bestFit = nullptr) {
    const double *wp = w.empty() ? nullptr : w.data();
    const auto n = static_cast<sizenum>(y.size());
    double *bf = bestFit != nullptr ? bestFit->data() : nullptr;
    switch (model) {
        case 0:
            return zmBoundExpFit(x.data(), y.data(), wp, n, upper.data(), lower.data(), method, guess, &iterations, bf,
                                 &p[0], &p[1], &p[2], mse, tol);
        case 1:
            return zmBoundPowerFit(x.data(), y.data(), wp, n, upper.data(), lower.data(), method, guess, &iterations,
                                   bf, &p[0], &p[1], &p[2], mse, tol);
        case 2:
            return zmBoundLogFit(x.data(), y.data(), wp, n, upper.data(), lower.data(), method, &iterations, bf, &p[0],
                                 &p[1], mse, base, tol);
        default:
            return zmBoundGaussianFit(x.data(), y.data(), wp, n, upper.data(), lower.data(), method, guess, &iterations,
                                      bf, &p[0], &p[1], &p[2], &p[3], mse, tol);
    }
}

double ModelAt(int model, const double *p, double x, double base) {
    LogBaseParams lb{base, base == kNaturalBase ? 1.0 : std::log(base)};
    switch (model) {
        case 0: return ExpModel(p, 3, nullptr, x);
        case 1: return PowerModel(p, 3, nullptr, x);
        case 2: return LogModel(p, 2, &lb, x);
        default: return GaussModel(p, 4, nullptr, x);
    }
}

// The least-squares fits reach scipy's minimum. With tol 1e-12: the mse
// within 1e-12 relative, the free parameters within 1e-6 relative, an
// active bound returned exactly, all inside the box, the best fit the
// model at the final parameters. With the default tol (1e-4) the mse stays
// within 1e-5 relative above the minimum.
TEST(BoundedModels, LeastSquaresAgainstTrustRegionReflective) {
    for (const BoundedRef &r : kBoundedRefs) {
        std::vector<double> y = r.y, bestFit(r.y.size());
        double p[4] = {0, 0, 0, 0}, mse = 0;
        const errnum rc = Fit(r.model, r.x, y, r.w, r.lower, r.upper, kFitLeastSquares, nullptr, 400, p, &mse, 1e-12,
                              r.base, &bestFit);
        ASSERT_EQ(rc, kOk) << r.name;
        EXPECT_NEAR(mse, r.cost, 1e-12 * r.cost) << r.name;
        for (size_t j = 0; j < r.params.size(); ++j) {
            EXPECT_TRUE(p[j] >= r.lower[j] && p[j] <= r.upper[j]) << r.name << " " << j;
            if (r.active[j] < 0) {
                EXPECT_EQ(p[j], r.lower[j]) << r.name << " " << j;
            } else if (r.active[j] > 0) {
                EXPECT_EQ(p[j], r.upper[j]) << r.name << " " << j;
            } else {
                EXPECT_NEAR(p[j], r.params[j], 1e-6 * std::fabs(r.params[j])) << r.name << " " << j;
            }
        }
        for (size_t i = 0; i < r.x.size(); ++i)
            EXPECT_DOUBLE_EQ(bestFit[i], ModelAt(r.model, p, r.x[i], r.base)) << r.name << " " << i;
        EXPECT_EQ(y, r.y) << r.name;  // with a best-fit array y is untouched

        ASSERT_EQ(Fit(r.model, r.x, y, r.w, r.lower, r.upper, kFitLeastSquares, nullptr, 400, p, &mse, 0.0, r.base),
                  kOk)
            << r.name;
        EXPECT_GE(mse, r.cost * (1 - 1e-12)) << r.name;
        EXPECT_LE(mse, r.cost * (1 + 1e-5)) << r.name;
    }
}

// The robust methods keep the box and shrug off outliers: on exact data
// with two gross outliers (10 %) the least-absolute-residual and bisquare
// fits recover the parameters to 1e-8 while least squares is off by more
// than 0.1.
TEST(BoundedModels, RobustMethodsResistOutliers) {
    std::vector<double> x, y;
    const double truth[3] = {2.0, 0.45, 1.0};
    for (int i = 0; i <= 20; ++i) {
        x.push_back(0.2 * i);
        y.push_back(ExpModel(truth, 3, nullptr, x.back()));
    }
    y[4] += 8.0;
    y[15] -= 6.0;
    const std::vector<double> lower = {0.0, 0.0, -5.0}, upper = {10.0, 1.0, 5.0}, none;
    double ls[3], mse;
    std::vector<double> yc = y;
    ASSERT_EQ(Fit(0, x, yc, none, lower, upper, kFitLeastSquares, nullptr, 200, ls, &mse, 1e-10), kOk);
    EXPECT_GT(std::fabs(ls[1] - truth[1]), 0.1);
    for (FitMethod m : {kFitLeastAbsolute, kFitBisquare}) {
        double p[3];
        yc = y;
        ASSERT_EQ(Fit(0, x, yc, none, lower, upper, m, nullptr, 300, p, &mse, 1e-10), kOk) << m;
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[j], truth[j], 1e-8) << m << " " << j;
    }
}

TEST(BoundedModels, CodesInOrder) {
    const std::vector<double> x6 = {0.5, 1, 1.5, 2, 2.5, 3}, y6 = {3.2, 4.1, 5.4, 7.3, 9.9, 13.5};
    const std::vector<double> open3l(3, -kInf), open3u(3, kInf), open2l(2, -kInf), open2u(2, kInf);
    const std::vector<double> open4l(4, -kInf), open4u(4, kInf), none;
    struct Case {
        const char *what;
        int model;
        std::vector<double> x, y, w, lower, upper;
        FitMethod method;
        errnum code;
    } cases[] = {
        {"two free, one point", 0, {1.0}, {2.0}, none, {1, -kInf, -kInf}, {1, kInf, kInf}, 0, kErrFreeParameters},
        {"method 3", 0, x6, y6, none, open3l, open3u, 3, kErrSelector},
        {"lower above upper", 0, x6, y6, none, {0, 2, 0}, {1, 1, 1}, 0, kErrBoundsOrder},
        {"NaN weight", 0, x6, y6, {1, 1, kNaN, 1, 1, 1}, open3l, open3u, 0, kErrInfOrNaN},
        {"infinite weight", 0, x6, y6, {1, 1, kInf, 1, 1, 1}, open3l, open3u, 0, kErrInfOrNaN},
        {"two non-zero of six", 0, x6, y6, {1, 0, 0, 0, 0, 1}, open3l, open3u, 0, kErrZeroParameter},
        {"method before x", 1, {0, 1, 2, 3}, {1, 2, 3, 4}, none, open3l, open3u, 5, kErrSelector},
        {"power x of 0", 1, {0, 1, 2, 3}, {1, 2, 3, 4}, none, open3l, open3u, 0, kErrNotPositive},
        {"log x of 0", 2, {0, 1, 2, 3}, {1, 2, 3, 4}, none, open2l, open2u, 0, kErrSignOfAll},
        {"log one point, x0 c <= 0", 2, {1.0}, {2.0}, none, {-kInf, -1}, {kInf, -1}, 0, kErrInfOrNaN},
        {"log one non-zero weight", 2, {1, 2, 3}, {1, 2, 3}, {0, 1, 0}, open2l, open2u, 0, kErrZeroParameter},
        {"gauss three non-zero", 3, x6, y6, {1, 1, 1, 0, 0, 0}, open4l, open4u, 0, kErrZeroParameter},
        // Three points are repeated and started from the bounds: an
        // unbounded width starts at 0.
        {"gauss padded width 0",
         3,
         {1, 2, 3},
         {1, 3, 1},
         none,
         {2, -kInf, -kInf, -kInf},
         {2, kInf, kInf, kInf},
         0,
         kErrZeroWidth},
        {"gauss all NaN", 3, x6, std::vector<double>(6, kNaN), none, open4l, open4u, 0, kErrPeakState},
    };
    for (Case &c : cases) {
        double p[4], mse;
        EXPECT_EQ(Fit(c.model, c.x, c.y, c.w, c.lower, c.upper, c.method, nullptr, 50, p, &mse, 0.0), c.code) << c.what;
    }
    // A guess with an infinite, NaN or extreme value is no start: the fit is
    // the one without a guess. A NaN in the data fits nothing: a code,
    // never success with NaN coefficients.
    const double badGuess[2][4] = {{kNaN, 1, 1, 1}, {1, kInf, 1, 1}}, overflowing[4] = {1e300, 1, 1, 1};
    for (int model : {0, 1, 3}) {
        const int np = model == 3 ? 4 : 3;
        const std::vector<double> lo(np, -kInf), up(np, kInf);
        std::vector<double> y = y6;
        double ref[4], p[4], mse;
        ASSERT_EQ(Fit(model, x6, y, none, lo, up, 0, nullptr, 50, ref, &mse, 0.0), kOk) << model;
        for (const double *g : badGuess) {
            y = y6;
            EXPECT_EQ(Fit(model, x6, y, none, lo, up, 0, g, 50, p, &mse, 0.0), kOk) << model << " " << g[0];
            EXPECT_EQ(std::vector<double>(p, p + np), std::vector<double>(ref, ref + np)) << model << " " << g[0];
        }
        // A usable guess whose cost overflows: the solver cannot start.
        y = y6;
        EXPECT_EQ(Fit(model, x6, y, none, lo, up, 0, overflowing, 50, p, &mse, 0.0), kErrInfOrNaN) << model;
    }
    for (int model = 0; model < 4; ++model) {
        const int np = model == 3 ? 4 : model == 2 ? 2 : 3;
        const std::vector<double> lo(np, -kInf), up(np, kInf);
        std::vector<double> y = y6;
        y[2] = kNaN;
        double p[4], mse;
        EXPECT_EQ(Fit(model, x6, y, none, lo, up, 0, nullptr, 50, p, &mse, 0.0),
                  model == 3 ? kErrPeakState : kErrInfOrNaN)
            << model;
    }
    // Three non-zero weights of six are enough for the exponential.
    std::vector<double> y = y6;
    double p[3], mse;
    EXPECT_GE(Fit(0, x6, y, {1, 0, 1, 0, 0, 1}, open3l, open3u, 0, nullptr, 50, p, &mse, 0.0), 0);
}

// Every parameter fixed and no data: the bounds; one point with two fixed
// parameters: the free one solves the model through the repeated point.
TEST(BoundedModels, FixedAndPaddedFits) {
    const std::vector<double> empty;
    std::vector<double> none;
    double p[4] = {9, 9, 9, 9}, mse = 7;
    int32_t cell = 30;
    const std::vector<double> b3 = {1.5, -0.5, 2.0}, b4 = {1.0, 2.0, 3.0, 4.0}, b2 = {2.0, 3.0};
    EXPECT_EQ(zmBoundExpFit(nullptr, nullptr, nullptr, 0, b3.data(), b3.data(), 0, nullptr, &cell, nullptr, &p[0],
                            &p[1], &p[2], &mse, 0),
              kOk);
    EXPECT_EQ(std::vector<double>(p, p + 3), b3);
    EXPECT_EQ(mse, 0.0);
    EXPECT_EQ(cell, 0);
    cell = 30;
    EXPECT_EQ(zmBoundGaussianFit(nullptr, nullptr, nullptr, 0, b4.data(), b4.data(), 1, nullptr, &cell, nullptr, &p[0],
                                 &p[1], &p[2], &p[3], &mse, 0),
              kOk);
    EXPECT_EQ(std::vector<double>(p, p + 4), b4);
    EXPECT_EQ(zmBoundLogFit(nullptr, nullptr, nullptr, 0, b2.data(), b2.data(), 2, &cell, nullptr, &p[0], &p[1], &mse,
                            10.0, 0),
              kOk);
    EXPECT_EQ(p[0], 2.0);
    EXPECT_EQ(p[1], 3.0);

    // a = 2 and c = 1 fixed, b free: b = ln((y0 - c)/a)/x0 through (1.5, 7).
    std::vector<double> x = {1.5}, y = {7.0};
    ASSERT_EQ(Fit(0, x, y, none, {2.0, -kInf, 1.0}, {2.0, kInf, 1.0}, 0, nullptr, 100, p, &mse, 1e-12), kOk);
    EXPECT_EQ(p[0], 2.0);
    EXPECT_EQ(p[2], 1.0);
    EXPECT_NEAR(p[1], std::log(3.0) / 1.5, 1e-7);
    EXPECT_NEAR(y[0], 7.0, 1e-6);  // the best fit goes over y
    // The power model with a and b fixed: c is the residual offset.
    x = {2.0, 4.0};
    y = {5.0, 7.0};
    ASSERT_EQ(Fit(1, x, y, none, {1.0, 2.0, -kInf}, {1.0, 2.0, 10.0}, 0, nullptr, 100, p, &mse, 1e-12), kOk);
    EXPECT_NEAR(p[2], -4.0, 1e-9);  // mean of (5 - 4, 7 - 16)
    // The logarithm through one point with c fixed: a = y0 / log10(c x0).
    x = {4.0};
    y = {2.0};
    ASSERT_EQ(Fit(2, x, y, none, {-kInf, 25.0}, {kInf, 25.0}, 0, nullptr, 100, p, &mse, 1e-12), kOk);
    EXPECT_NEAR(p[0], 1.0, 1e-9);
    EXPECT_EQ(p[1], 25.0);
}

TEST(BoundedModels, PadDataPoints) {
    const double x[3] = {1, 2, 3}, y[3] = {4, 5, 6}, w[3] = {7, 8, 9};
    struct Case {
        sizenum n;
        intnum np;
        sizenum padded;
        std::vector<double> xs;
    } cases[] = {{1, 4, 4, {1, 1, 1, 1}}, {2, 3, 4, {1, 2, 1, 2}}, {3, 4, 6, {1, 2, 3, 1, 2, 3}}, {4, 4, 4, {}}};
    for (const Case &c : cases) {
        double xo[6] = {0}, yo[6] = {0}, wo[6] = {0};
        sizenum n = c.n;
        PadDataPoints(x, y, w, &n, xo, yo, wo, c.np);
        EXPECT_EQ(n, c.padded);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_EQ(xo[i], c.xs[i]);
            EXPECT_EQ(yo[i], c.xs[i] + 3);
            EXPECT_EQ(wo[i], c.xs[i] + 6);
        }
        if (c.xs.empty()) {
            EXPECT_EQ(xo[0], 0.0);  // nothing written
        }
    }
}

// The analytic normal equations of every model agree with the solver's
// numeric central differences (alpha, beta, cost, Jacobian).
TEST(BoundedModels, NormalEquationsMatchNumericGradient) {
    const std::vector<double> x = {0.5, 1.0, 1.7, 2.4, 3.1}, y = {2.0, 2.9, 3.3, 4.8, 5.1}, w = {1, 2, 0.5, 1, 3};
    LogBaseParams lb10{10.0, std::log(10.0)}, lbe{kNaturalBase, 1.0}, lb3{3.0, std::log(3.0)};
    struct Case {
        const char *what;
        ModelFunction model;
        NormalEqsFunction eqs;
        std::vector<double> p;
        void *extra;
    } cases[] = {
        {"exp", ExpModel, ExpNormalEqs, {1.3, 0.4, 0.7}, nullptr},
        {"power", PowerModel, PowerNormalEqs, {1.3, 0.6, 0.7}, nullptr},
        {"log10", LogModel, LogNormalEqs, {2.0, 1.5}, &lb10},
        {"log e", LogModel, LogNormalEqs, {2.0, 1.5}, &lbe},
        {"log 3", LogModel, LogNormalEqs, {2.0, 1.5}, &lb3},
        {"gauss", GaussModel, GaussNormalEqs, {3.0, 1.6, 0.9, 0.4}, nullptr},
    };
    for (Case &c : cases) {
        const auto np = static_cast<intnum>(c.p.size());
        std::vector<double> a1(np * np), a2(np * np), b1(np), b2(np), j1(5 * np), j2(5 * np);
        double c1 = 0, c2 = 0;
        ASSERT_EQ(NonlinNormalEqs(x.data(), y.data(), 5, c.p.data(), np, w.data(), c.model, c.eqs, a1.data(), j1.data(),
                                  b1.data(), &c1, c.extra),
                  kOk);
        ASSERT_EQ(NonlinNormalEqs(x.data(), y.data(), 5, c.p.data(), np, w.data(), c.model, nullptr, a2.data(),
                                  j2.data(), b2.data(), &c2, c.extra),
                  kOk);
        EXPECT_NEAR(c1, c2, 1e-14 * c2) << c.what;
        for (int k = 0; k < np * np; ++k) EXPECT_NEAR(a1[k], a2[k], 1e-7 * (1 + std::fabs(a2[k]))) << c.what << k;
        for (int k = 0; k < np; ++k) EXPECT_NEAR(b1[k], b2[k], 1e-7 * (1 + std::fabs(b2[k]))) << c.what << k;
        for (int k = 0; k < 5 * np; ++k) EXPECT_NEAR(j1[k], j2[k], 1e-7 * (1 + std::fabs(j2[k]))) << c.what << k;
    }
    const double p4[4] = {2, 1, 1, 5}, p3[3] = {2, 0.5, 5};
    EXPECT_EQ(GaussModel(p4, 3, nullptr, 1.0), 2.0);
    EXPECT_TRUE(std::isnan(GaussModel(p4, 2, nullptr, 1.0)));
    EXPECT_EQ(PowerModel(p3, 2, nullptr, 4.0), 4.0);
    EXPECT_TRUE(std::isnan(PowerModel(p3, 4, nullptr, 4.0)));
}

// Gaussian peak data on a baseline, upward or downward, x = 0 .. 20.
void PeakData(double amplitude, std::vector<double> *x, std::vector<double> *y) {
    x->clear();
    y->clear();
    for (int i = 0; i <= 40; ++i) {
        x->push_back(0.5 * i);
        const double z = (x->back() - 9.0) / 1.7;
        y->push_back(amplitude * std::exp(-0.5 * z * z) + 2.0 + 0.01 * std::sin(3.1 * i));
    }
}

TEST(BoundedModels, HistogramStartPicksThePolarity) {
    std::vector<double> x, y;
    const std::vector<double> lo(4, -kInf), up(4, kInf), none;
    for (double amplitude : {5.0, -5.0}) {
        PeakData(amplitude, &x, &y);
        double s[4];
        ASSERT_EQ(GaussHistogramStart(x.data(), y.data(), nullptr, static_cast<sizenum>(x.size()), s), kOk);
        EXPECT_EQ(s[0] > 0, amplitude > 0) << amplitude;
        EXPECT_NEAR(s[1], 9.0, 0.6) << amplitude;
        double p[4], mse;
        ASSERT_EQ(Fit(3, x, y, none, lo, up, 0, nullptr, 200, p, &mse, 1e-10), kOk) << amplitude;
        EXPECT_NEAR(p[0], amplitude, 0.02) << amplitude;
        EXPECT_NEAR(p[1], 9.0, 0.01) << amplitude;
        EXPECT_NEAR(p[2], 1.7, 0.01) << amplitude;
        EXPECT_NEAR(p[3], 2.0, 0.01) << amplitude;
    }
    // A symmetric pair of peaks: both polarities fit alike; a tie goes up.
    std::vector<double> xs = {0, 1, 2, 3, 4, 5, 6}, ys = {0, 0, 1, 0, -1, 0, 0};
    double s[4];
    ASSERT_EQ(GaussHistogramStart(xs.data(), ys.data(), nullptr, 7, s), kOk);
    EXPECT_GT(s[0], 0.0);
}

// A polarity whose peak fit fails is not chosen: here the minimum sits at
// x = 0 and the last point also has x = 0, so the downward start has width
// 0 and its peak fit refuses it (its mse stays 0, which must not count as
// a perfect fit).
TEST(BoundedModels, FailedPolarityIsNotChosen) {
    std::vector<double> x, y;
    PeakData(5.0, &x, &y);
    y[0] = 1.5;  // the minimum, at x = 0
    x.push_back(0.0);
    y.push_back(2.0);
    double s[4];
    ASSERT_EQ(GaussHistogramStart(x.data(), y.data(), nullptr, static_cast<sizenum>(x.size()), s), kOk);
    EXPECT_GT(s[0], 0.0);
    EXPECT_NE(s[2], 0.0);
    const std::vector<double> lo(4, -kInf), up(4, kInf), none;
    double p[4], mse;
    ASSERT_EQ(Fit(3, x, y, none, lo, up, 0, nullptr, 200, p, &mse, 1e-10), kOk);
    EXPECT_NEAR(p[1], 9.0, 0.05);
}

// Attempt budgets: a negative budget (no limit for the power fit's bounded
// phase) still ends; budgets at the int32 extremes split without overflow.
TEST(BoundedModels, AttemptBudgetsEnd) {
    std::vector<double> x, y;
    for (int i = 1; i <= 12; ++i) {
        x.push_back(0.5 * i);
        y.push_back(3.0 * std::pow(x.back(), 0.7) + 2.0);
    }
    const std::vector<double> lo = {0, 0, -10}, up = {10, 0.6, 10}, none;
    for (int32_t budget : {-1, INT32_MIN, 0, 1, INT32_MAX}) {
        for (FitMethod m : {kFitLeastSquares, kFitLeastAbsolute, kFitBisquare}) {
            for (int model : {0, 1, 3}) {
                std::vector<double> yc = y;
                double p[4], mse;
                const std::vector<double> l = model == 3 ? std::vector<double>(4, -kInf) : lo;
                const std::vector<double> u = model == 3 ? std::vector<double>(4, kInf) : up;
                const errnum rc = Fit(model, x, yc, none, l, u, m, nullptr, budget, p, &mse, 0.0);
                EXPECT_TRUE(rc >= 0 || model == 3) << budget << " " << m << " " << model << " " << rc;
                if (model == 1 && rc >= 0) {
                    EXPECT_LE(p[1], 0.6);
                }
            }
        }
    }
}

// The logarithm inside the box is the unconstrained fit of its method
// itself (the solver is not called); outside, the robust fits are finished
// by the solver with the caller's whole budget and end at a minimum of
// their cost on the active bound.
TEST(BoundedModels, LogFitInsideAndOutsideTheBox) {
    const BoundedRef &inside = kBoundedRefs[7];
    ASSERT_STREQ(inside.name, "log10 inside");
    const std::vector<double> none;
    for (FitMethod m : {kFitLeastSquares, kFitLeastAbsolute, kFitBisquare}) {
        std::vector<double> y = inside.y, yc = inside.y;
        double p[2], mse, a, c, mseFree;
        int32_t passes = 50;
        ASSERT_EQ(Fit(2, inside.x, y, none, inside.lower, inside.upper, m, nullptr, 50, p, &mse, 0.0), kOk) << m;
        const errnum rc =
            m == kFitLeastSquares ? zmLogFit(10.0, inside.x.data(), yc.data(), nullptr, 19, nullptr, &a, &c, &mseFree)
            : m == kFitLeastAbsolute
                ? zmLARLogFit(10.0, 1e-4, 1e-12, inside.x.data(), yc.data(), nullptr, 19, nullptr, &a, &c, &mseFree,
                              &passes)
                : zmBiLogFit(inside.x.data(), yc.data(), nullptr, 19, nullptr, &a, &c, &mseFree, &passes, 10.0, 1e-4);
        ASSERT_EQ(rc, kOk) << m;
        EXPECT_EQ(p[0], a) << m;
        EXPECT_EQ(p[1], c) << m;
        EXPECT_EQ(mse, mseFree) << m;
        EXPECT_EQ(y, yc) << m;
    }

    // Outside: a held on its upper bound 2; the cost at c is the mean
    // absolute residual (LAR) or, at a bisquare solution, the mean squared
    // residual, which must not fall when c moves either way.
    const BoundedRef &outside = kBoundedRefs[8];
    ASSERT_STREQ(outside.name, "log10 a upper");
    auto cost = [&](double cc, bool absolute) {
        double s = 0;
        for (size_t i = 0; i < outside.x.size(); ++i) {
            const double r = outside.y[i] - 2.0 * std::log10(cc * outside.x[i]);
            s += absolute ? std::fabs(r) : r * r;
        }
        return s / outside.x.size();
    };
    std::vector<double> y = outside.y;
    double p[2], mse;
    ASSERT_EQ(Fit(2, outside.x, y, none, outside.lower, outside.upper, kFitLeastAbsolute, nullptr, 500, p, &mse, 1e-12),
              kOk);
    EXPECT_EQ(p[0], 2.0);
    EXPECT_NEAR(mse, cost(p[1], true), 1e-15);
    for (double step : {1e-2, 1e-3, 1e-4}) {
        EXPECT_LE(mse, cost(p[1] + step, true) * (1 + 1e-9)) << step;
        EXPECT_LE(mse, cost(p[1] - step, true) * (1 + 1e-9)) << step;
    }
    y = outside.y;
    ASSERT_EQ(Fit(2, outside.x, y, none, outside.lower, outside.upper, kFitBisquare, nullptr, 500, p, &mse, 1e-12),
              kOk);
    EXPECT_EQ(p[0], 2.0);
    EXPECT_GE(p[1], outside.lower[1]);
    EXPECT_LE(p[1], outside.upper[1]);
    EXPECT_NEAR(mse, cost(p[1], false), 1e-15);  // the least-squares cost at the final point
}

}  // namespace
