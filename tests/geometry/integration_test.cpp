// Newton-Cotes integration of sampled data on plain arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/integration.h"

namespace {

#include "ref_geometry.inc"

using Rule = errnum (*)(const floatnum *, sizenum, intnum, floatnum *, floatnum);
constexpr Rule kOld = zmNumerIntegration, kNew = zmNumerIntegration_2017;

double Integrate(Rule rule, const std::vector<double> &y, int method, double dt, errnum want = kOk) {
    double r = -99;
    EXPECT_EQ(rule(y.data(), static_cast<sizenum>(y.size()), method, &r, dt), want);
    return r;
}

double Rel(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

// Against scipy.integrate.trapezoid and simpson(even='first') (Simpson on
// the first intervals, the trapezoid on a last odd one: the older rule) for
// 3..12 samples: 2e-15 relative.
TEST(Integration, TrapezoidAndSimpsonMatchScipy) {
    for (int n = 3; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const std::vector<double> y(kIntY, kIntY + n);
        EXPECT_LE(Rel(Integrate(kOld, y, 0, kIntH), kIntScipy[n - 3][0]), 2e-15);
        EXPECT_LE(Rel(Integrate(kNew, y, 0, kIntH), kIntScipy[n - 3][0]), 2e-15);
        EXPECT_LE(Rel(Integrate(kOld, y, 1, kIntH), kIntScipy[n - 3][1]), 2e-15);
    }
}

// One panel of each rule is h * sum(w_i y_i) with scipy's newton_cotes
// weights, in both rule sets: 2e-15 relative.
TEST(Integration, OnePanelMatchesNewtonCotesWeights) {
    for (int m = 0; m < 4; ++m) {
        const std::vector<double> &w = kNewtonCotes[m];
        const std::vector<double> y(kIntY + 2, kIntY + 2 + w.size());
        double want = 0;
        for (size_t i = 0; i < w.size(); ++i) want += w[i] * y[i];
        want *= kIntH;
        EXPECT_LE(Rel(Integrate(kOld, y, m, kIntH), want), 2e-15) << m;
        EXPECT_LE(Rel(Integrate(kNew, y, m, kIntH), want), 2e-15) << m;
    }
}

// The newer rules' start corrections have the order of their rule: Simpson
// is exact for quadratics, 3/8 for cubics, Bode for quartics, whatever
// number of intervals is left over. Exact integrals of a polynomial on
// [0, (n-1) h]; 1e-14 relative.
TEST(Integration, NewerRulesExactForPolynomialsOfTheirDegree) {
    const double c[5] = {0.7, -1.3, 0.9, 0.45, -0.2};
    const int degree[4] = {1, 2, 3, 4};
    for (int m = 1; m <= 3; ++m) {
        for (int n = m + 2; n <= 14; ++n) {
            const double h = 0.3;
            std::vector<double> y(n);
            for (int i = 0; i < n; ++i) {
                double v = 0, t = i * h, pw = 1;
                for (int k = 0; k <= degree[m]; ++k, pw *= t) v += c[k] * pw;
                y[i] = v;
            }
            const double b = (n - 1) * h;
            double exact = 0, pw = b;
            for (int k = 0; k <= degree[m]; ++k, pw *= b) exact += c[k] * pw / (k + 1);
            EXPECT_LE(Rel(Integrate(kNew, y, m, -h), exact), 1e-14) << "method " << m << " n " << n;
        }
    }
}

TEST(Integration, SmallCases) {
    const std::vector<double> ramp = {0, 1, 2, 3};
    for (Rule rule : {kOld, kNew})
        for (int m = 0; m <= 2; ++m) EXPECT_DOUBLE_EQ(Integrate(rule, ramp, m, 1.0), 4.5) << m;
    EXPECT_EQ(Integrate(kOld, ramp, 1, -0.5), Integrate(kOld, ramp, 1, 0.5));
    const std::vector<double> ones = {1, 1};
    EXPECT_EQ(Integrate(kNew, ones, 4, 0.25), 0.25);
    EXPECT_EQ(Integrate(kNew, ones, 5, 0.25), 0.25);
    const std::vector<double> y = {1, 2, 4, 8, 16};
    EXPECT_EQ(Integrate(kNew, y, 4, 1.0), 15);
    EXPECT_EQ(Integrate(kNew, y, 5, 1.0), 30);
    // Bode on 6 samples: one panel, then the trapezoid on the last interval
    // (older) or the first-interval correction and one panel from y[1].
    const std::vector<double> six = {1, 2, 4, 8, 16, 32};
    EXPECT_DOUBLE_EQ(Integrate(kOld, six, 3, 1.0), (14 + 128 + 96 + 512 + 224) / 45.0 + 24);
    EXPECT_DOUBLE_EQ(Integrate(kNew, six, 3, 1.0),
                     (251 + 1292 - 1056 + 848 - 304) / 720.0 + (28 + 256 + 192 + 1024 + 448) / 45.0);
}

TEST(Integration, Codes) {
    const std::vector<double> two = {1, 1}, eleven(11, 1.0);
    Integrate(kOld, two, 1, 1, kErrSizeMismatch);
    Integrate(kNew, two, 1, 1, kErrSizeMismatch);
    Integrate(kOld, two, 9, 1, kErrSelector);  // the older rules test the method first
    Integrate(kOld, two, -1, 1, kErrSelector);
    Integrate(kNew, two, 9, 1, kErrSizeMismatch);
    Integrate(kNew, eleven, 9, 1, kErrSelector);
    Integrate(kNew, eleven, -3, 1, kErrSelector);
    // A method code near INT32_MAX must not wrap the sample count it needs.
    EXPECT_EQ(Integrate(kNew, eleven, INT32_MAX, 1, kErrSizeMismatch), 0.0);
    Integrate(kOld, {1.0}, 0, 1, kErrSizeMismatch);
    Integrate(kOld, {1, 2, 3, 4}, 3, 1, kErrSizeMismatch);
}

// Separable polynomials f(x) g(y) (k(z)) of degree 2 per axis are integrated
// exactly by the newer Simpson rule and by the older one on odd counts, so
// each axis with its own count and spacing shows up in the result.
double Quad(double a, double b, double c, double t) { return a + b * t + c * t * t; }
double QuadIntegral(double a, double b, double c, double len) {
    return a * len + b * len * len / 2 + c * len * len * len / 3;
}

TEST(Integration, TwoAndThreeDimensionsIntegrateEachAxis) {
    const int planes = 5, rows = 7, cols = 9;
    const double d[3] = {0.5, 0.25, 2.0};
    std::vector<double> v(static_cast<size_t>(planes) * rows * cols);
    for (int k = 0; k < planes; ++k)
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                v[(static_cast<size_t>(k) * rows + i) * cols + j] =
                    Quad(1, 2, -0.5, j * d[0]) * Quad(-1, 0.5, 3, i * d[1]) * Quad(2, -1, 0.25, k * d[2]);
    const double fx = QuadIntegral(1, 2, -0.5, (cols - 1) * d[0]);
    const double gy = QuadIntegral(-1, 0.5, 3, (rows - 1) * d[1]);
    const double kz = QuadIntegral(2, -1, 0.25, (planes - 1) * d[2]);
    for (int variant = 0; variant <= 1; ++variant) {
        double r = 0;
        ASSERT_EQ(zmNumerIntegration2D(v.data(), rows, cols, d, 2, 1, &r, variant), kOk);
        EXPECT_LE(Rel(r, fx * gy * Quad(2, -1, 0.25, 0)), 1e-14);
        ASSERT_EQ(zmNumerIntegration3D(v.data(), rows, cols, planes, d, 3, 1, &r, variant), kOk);
        EXPECT_LE(Rel(r, fx * gy * kz), 1e-14);
    }
}

TEST(Integration, TwoAndThreeDimensionCodes) {
    std::vector<double> v(200, 1.0);
    const double d[3] = {1, 1, 1};
    double r = 0;
    struct Case2 {
        sizenum rows, cols, nd;
        intnum method;
        errnum want;
    } c2[] = {{3, 2, 2, 0, kErrSizeMismatch}, {2, 5, 2, 0, kErrSizeMismatch}, {3, 3, 1, 0, kErrTooFewSamples},
              {3, 3, 2, 4, kErrSelector},     {3, 3, 2, -1, kErrSelector},    {3, 3, 2, 3, kErrSizeMismatch},
              {3, 3, 2, 1, kOk}};
    for (const auto &c : c2) {
        EXPECT_EQ(zmNumerIntegration2D(v.data(), c.rows, c.cols, d, c.nd, c.method, &r, 0), c.want);
        EXPECT_EQ(zmNumerIntegration2D(v.data(), c.rows, c.cols, d, c.nd, c.method, &r, 1), c.want);
    }
    EXPECT_EQ(r, 4.0);  // 3 x 3 ones with unit spacing
    struct Case3 {
        sizenum s0, s1, s2, nd;
        intnum method;
        errnum want;
    } c3[] = {{3, 2, 3, 3, 0, kErrSizeMismatch}, {2, 3, 3, 3, 0, kErrSizeMismatch},
              {3, 3, 2, 3, 0, kErrSizeMismatch}, {3, 3, 3, 2, 0, kErrTooFewPoints},
              {3, 3, 3, 3, 4, kErrSelector},     {3, 3, 4, 3, 3, kErrSizeMismatch},
              {3, 4, 5, 3, 0, kOk}};
    for (const auto &c : c3) EXPECT_EQ(zmNumerIntegration3D(v.data(), c.s0, c.s1, c.s2, d, c.nd, c.method, &r, 1), c.want);
    EXPECT_EQ(r, 2.0 * 3.0 * 4.0);
}

}  // namespace
