// Least-squares B-spline curves and smoothing cubic splines against scipy's
// make_lsq_spline and make_smoothing_spline and a dense reference
// (tests/reference/interp_ref.py), with their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "interp/interp.h"

namespace {
#include "interp_ref.inc"

using Vec = std::vector<double>;

double Range(const Vec &v) {
    const auto mm = std::minmax_element(v.begin(), v.end());
    return *mm.second - *mm.first;
}

void ExpectClose(const Vec &got, const Vec &want, double tol) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

// Mean over the points of the weighted squared distance between two n x d
// point sets.
double MeanSquared(const Vec &a, const Vec &b, const Vec &w, size_t d) {
    double s = 0;
    const size_t n = a.size() / d;
    for (size_t k = 0; k < n; ++k) {
        double dist = 0;
        for (size_t c = 0; c < d; ++c) dist += (a[k * d + c] - b[k * d + c]) * (a[k * d + c] - b[k * d + c]);
        s += (w.empty() ? 1.0 : w[k]) * dist;
    }
    return s / static_cast<double>(n);
}

TEST(BSplineFit, MatchesLeastSquaresSpline) {
    // 40 points in 2-D, degree 3, 8 control points: uniform parameters, and
    // given abscissae with weights. 1e-12 of the data's range.
    const double tol = 1e-12 * Range(kBsY);
    const struct {
        const Vec *x, *w;
        const Vec *control;
    } cases[] = {{nullptr, nullptr, &kBsControlUniform}, {&kBsX, &kBsW, &kBsControlWeighted}};
    for (const auto &c : cases) {
        Vec Y = kBsY, P(16), fit(80);
        double mse = -1;
        ASSERT_EQ(zmBSplineFit(c.x ? c.x->data() : nullptr, Y.data(), c.w ? c.w->data() : nullptr, 40, 2, 3, 7, 0,
                               fit.data(), P.data(), &mse),
                  0);
        ExpectClose(P, *c.control, tol);
        EXPECT_EQ(Y, kBsY);  // a best-fit array given: Y untouched
        EXPECT_NEAR(mse, MeanSquared(fit, kBsY, c.w ? *c.w : Vec{}, 2), 1e-15);
        // Without one the fit replaces Y.
        ASSERT_EQ(zmBSplineFit(c.x ? c.x->data() : nullptr, Y.data(), c.w ? c.w->data() : nullptr, 40, 2, 3, 7, 0,
                               nullptr, P.data(), nullptr),
                  0);
        ExpectClose(Y, fit, 1e-15);
    }
}

TEST(BSplineFit, BezierSegmentTwoPointsAndCoincidentPoints) {
    // K = p + 1: one Bezier segment; points on a cubic Bezier curve at
    // uniform parameters give back its control points.
    const Vec B = {0, 0, 1, 2, 3, 3, 4, 0};  // 4 control points in 2-D
    const int n = 9;
    Vec Y;
    for (int k = 0; k < n; ++k) {
        const double t = k / 8.0, s = 1 - t;
        const double b[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
        for (int c = 0; c < 2; ++c) Y.push_back(b[0] * B[c] + b[1] * B[2 + c] + b[2] * B[4 + c] + b[3] * B[6 + c]);
    }
    Vec P(8);
    double mse = -1;
    ASSERT_EQ(zmBSplineFit(nullptr, Y.data(), nullptr, n, 2, 3, 3, 0, nullptr, P.data(), &mse), 0);
    ExpectClose(P, B, 1e-13);
    EXPECT_LT(mse, 1e-28);

    // Two points, degree 1: the line through both.
    Vec two = {1.0, 5.0, 3.0, -1.0};
    ASSERT_EQ(zmBSplineFit(nullptr, two.data(), nullptr, 2, 2, 1, 1, 1, nullptr, P.data(), &mse), 0);
    ExpectClose(Vec(P.begin(), P.begin() + 4), {1.0, 5.0, 3.0, -1.0}, 1e-15);
    EXPECT_EQ(mse, 0.0);

    // Coincident points with chord-length parameters (t = 0, 1, 1, ...):
    // both control points are the point itself.
    Vec same = {2.0, 2.0, 2.0, 2.0};
    ASSERT_EQ(zmBSplineFit(nullptr, same.data(), nullptr, 4, 1, 1, 1, 1, nullptr, P.data(), &mse), 0);
    EXPECT_NEAR(P[0], 2.0, 1e-15);
    EXPECT_NEAR(P[1], 2.0, 1e-15);
}

TEST(BSplineFit, Codes) {
    Vec Y = {0, 1, 2, 3, 4, 5}, P(10);
    const Vec up = {0, 1, 2, 3, 4, 5}, down = {0, 1, 3, 2, 4, 5}, equal(6, 1.0), nanx = {0, 1, NAN, 3, 4, 5};
    const Vec zw = {1, 1, 0, 1, 1, 1}, nanw = {1, 1, NAN, 1, 1, 1};
    Vec nanY = {0, 1, NAN, 3, 4, 5};
    const struct {
        const Vec *x, *w;
        Vec *y;
        int n, p, m, mode;
        errnum code;
    } cases[] = {
        {nullptr, nullptr, &Y, 1, 1, 1, 0, kErrTooFewSamples},
        {nullptr, nullptr, &Y, 6, 0, 1, 0, kErrMomentOrder},
        {nullptr, nullptr, &Y, 6, 2, 1, 0, kErrModelOrder},
        {nullptr, nullptr, &Y, 6, 1, 2, 3, kErrSelector},
        {nullptr, &zw, &Y, 6, 1, 2, 0, kErrZeroParameter},
        {&down, nullptr, &Y, 6, 1, 2, 0, kErrEqualAbscissae},
        {&nanx, nullptr, &Y, 6, 1, 2, 0, kErrInfOrNaN},
        {nullptr, &nanw, &Y, 6, 1, 2, 0, kErrInfOrNaN},
        {nullptr, nullptr, &nanY, 6, 1, 2, 0, kErrInfOrNaN},
        // All abscissae equal: every parameter 0, a singular normal matrix.
        {&equal, nullptr, &Y, 6, 1, 2, 0, kErrNotPositiveDefinite},
        // More control points than the data determine.
        {&up, nullptr, &Y, 6, 1, 9, 0, kErrNotPositiveDefinite},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        Vec y = *c.y;
        EXPECT_EQ(zmBSplineFit(c.x ? c.x->data() : nullptr, y.data(), c.w ? c.w->data() : nullptr, c.n, 1, c.p, c.m,
                               c.mode, nullptr, P.data(), nullptr),
                  c.code)
            << i;
    }
}

TEST(BSplineFit, LargeFitNeedsNoDenseBasis) {
    // 10^5 points and 10^4 control points: a dense n x K basis would take
    // 8 GB; the banded normal equations take a few MB.
    const int n = 100000, K = 10000;
    Vec Y(n), P(K);
    for (int k = 0; k < n; ++k) Y[k] = std::sin(k * 1e-3);
    Vec y0 = Y;
    double mse = -1;
    ASSERT_EQ(zmBSplineFit(nullptr, Y.data(), nullptr, n, 1, 3, K - 1, 0, nullptr, P.data(), &mse), 0);
    EXPECT_LT(mse, 1e-20);
    EXPECT_NEAR(Y[n / 2], y0[n / 2], 1e-10);
}

struct SmoothCase {
    const char *name;
    const Vec *x, *y, *w, *lambda;
    double balance;
    const Vec *f;
    double objective;
};

TEST(CubicSplineFit, MatchesSmoothingSplineAndDenseReference) {
    // Scipy's make_smoothing_spline with lam = (1 - p) / p (n = 50 weighted,
    // n = 600); the dense reference for interval weights and for 3, 4, 6, 7
    // points (dense and band solves). Values to 1e-12 of the data's range;
    // the objective is the minimised value, to 1e-10 relative.
    const SmoothCase cases[] = {
        {"scipy50", &kSmSmallX, &kSmSmallY, &kSmSmallW, nullptr, kSmSmallBalance, &kSmSmallF, kSmSmallObjective},
        {"scipy600", &kSmLargeX, &kSmLargeY, nullptr, nullptr, kSmLargeBalance, &kSmLargeF, kSmLargeObjective},
        {"lambda", &kSmLamX, &kSmLamY, &kSmLamW, &kSmLamLambda, kSmLamBalance, &kSmLamF, kSmLamObjective},
        {"n3", &kSmN3X, &kSmN3Y, &kSmN3W, nullptr, kSmN3Balance, &kSmN3F, kSmN3Objective},
        {"n4", &kSmN4X, &kSmN4Y, &kSmN4W, nullptr, kSmN4Balance, &kSmN4F, kSmN4Objective},
        {"n6", &kSmN6X, &kSmN6Y, &kSmN6W, nullptr, kSmN6Balance, &kSmN6F, kSmN6Objective},
        {"n7", &kSmN7X, &kSmN7Y, &kSmN7W, nullptr, kSmN7Balance, &kSmN7F, kSmN7Objective},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const sizenum n = static_cast<sizenum>(c.x->size());
        Vec y = *c.y, f(n);
        double obj = -1;
        ASSERT_EQ(zmCubicSplineFit(c.balance, y.data(), n, c.x->data(), c.w ? c.w->data() : nullptr,
                                   c.lambda ? c.lambda->data() : nullptr, f.data(), &obj),
                  0);
        ExpectClose(f, *c.f, 1e-12 * Range(*c.y));
        EXPECT_NEAR(obj, c.objective, 1e-10 * c.objective);
        EXPECT_EQ(y, *c.y);
        // In place.
        ASSERT_EQ(zmCubicSplineFit(c.balance, y.data(), n, c.x->data(), c.w ? c.w->data() : nullptr,
                                   c.lambda ? c.lambda->data() : nullptr, nullptr, nullptr),
                  0);
        ExpectClose(y, f, 0.0);
    }
}

TEST(CubicSplineFit, BalanceLimitsAndAutomaticBalance) {
    const Vec x = {0.0, 0.7, 1.5, 2.0, 3.1, 3.5, 4.4, 5.0, 6.2};
    Vec y = {1.0, 2.5, 1.7, 3.0, 2.2, 4.1, 3.3, 4.0, 5.5};
    const Vec w = {1.0, 2.0, 0.5, -1.0, 3.0, 1.0, 1.5, 2.0, 0.7};  // |w| used
    const sizenum n = 9;
    Vec f(n);
    double obj = -1;
    // Balance 1: the data, objective 0.
    ASSERT_EQ(zmCubicSplineFit(1.0, y.data(), n, x.data(), w.data(), nullptr, f.data(), &obj),
              0);
    EXPECT_EQ(f, y);
    EXPECT_EQ(obj, 0.0);
    // Balance 0: the weighted least-squares line, objective 0 (no curvature,
    // closeness weighted by 0).
    ASSERT_EQ(zmCubicSplineFit(0.0, y.data(), n, x.data(), w.data(), nullptr, f.data(), &obj),
              0);
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const double a = std::fabs(w[i]);
        sw += a, sx += a * x[i], sy += a * y[i], sxx += a * x[i] * x[i], sxy += a * x[i] * y[i];
    }
    const double slope = (sw * sxy - sx * sy) / (sw * sxx - sx * sx), icept = (sy - slope * sx) / sw;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(f[i], icept + slope * x[i], 1e-12) << i;
    EXPECT_NEAR(obj, 0.0, 1e-24);
    // Outside [0, 1]: 8 / (((x[n-1] - x[0]) / n)^3 + 8).
    const double s = 6.2 / 9, p = 8 / (s * s * s + 8);
    Vec ref(n), g(n);
    double objRef = 0, objAuto = 0;
    ASSERT_EQ(zmCubicSplineFit(p, y.data(), n, x.data(), nullptr, nullptr, ref.data(), &objRef),
              0);
    for (double b : {-1.0, 2.0}) {
        ASSERT_EQ(zmCubicSplineFit(b, y.data(), n, x.data(), nullptr, nullptr, g.data(), &objAuto),
                  0);
        EXPECT_EQ(g, ref);
        EXPECT_EQ(objAuto, objRef);
    }
    // Two points: the data, objective 0.
    ASSERT_EQ(zmCubicSplineFit(0.5, y.data(), 2, x.data(), nullptr, nullptr, f.data(), &obj), 0);
    EXPECT_EQ(f[0], y[0]);
    EXPECT_EQ(f[1], y[1]);
    EXPECT_EQ(obj, 0.0);
}

TEST(CubicSplineFit, Codes) {
    const Vec x = {0, 1, 2, 3, 4, 5, 6, 7}, back = {0, 1, 2, 2, 4, 5, 6, 7};
    const Vec zw = {1, 1, 1, 0, 1, 1, 1, 1}, zl = {1, 1, 0, 1, 1, 1, 1};
    const Vec y = {1, 2, 0, 3, 1, 2, 5, 4};
    const Vec ny = {1, 2, 0, NAN, 1, 2, 5, 4};
    const struct {
        const Vec *x, *y, *w, *l;
        int n;
        double balance;
        errnum code;
    } cases[] = {
        {&x, &y, nullptr, nullptr, 1, 0.5, kErrTooFewSamples},
        {nullptr, &y, nullptr, nullptr, 8, 0.5, kErrLengthMismatch},
        {&back, &y, nullptr, nullptr, 8, 0.5, kErrEqualAbscissae},
        {&back, &y, nullptr, nullptr, 8, 1.0, kErrEqualAbscissae},
        {&x, &y, &zw, nullptr, 8, 0.5, kErrZeroParameter},
        {&x, &y, nullptr, &zl, 8, 0.5, kErrZeroParameter},
        {&x, &y, nullptr, nullptr, 8, NAN, kErrInfOrNaN},
        // Non-finite data, refused by both the dense and the band path.
        {&x, &ny, nullptr, nullptr, 5, 0.5, kErrInfOrNaN},
        {&x, &ny, nullptr, nullptr, 8, 0.5, kErrInfOrNaN},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        Vec yy = *c.y, f(8);
        EXPECT_EQ(zmCubicSplineFit(c.balance, yy.data(), c.n, c.x ? c.x->data() : nullptr, c.w ? c.w->data() : nullptr,
                                   c.l ? c.l->data() : nullptr, f.data(), nullptr),
                  c.code)
            << i;
    }
}

}  // namespace
