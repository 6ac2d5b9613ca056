// Derivative, integrals and unwrap against numpy/scipy and closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ref_timedomain.inc"
#include "timedomain/calculus.h"

namespace {

const std::vector<double> &X = kCalcSignal;
const int32_t N = static_cast<int32_t>(kCalcSignal.size());

// Central differences of the inner samples (neighbours as boundary values)
// equal numpy.gradient's interior; forward and backward differences equal
// numpy.diff. 1e-12 relative to the slope scale (values ~ 10).
TEST(Derivative, MatchesNumpy) {
    std::vector<double> y(N - 2);
    ASSERT_EQ(zmDerivative(X.data() + 1, N - 2, &X[0], &X[N - 1], 0, y.data(), kCalcDt), 0);
    for (int k = 0; k < N - 2; ++k) EXPECT_NEAR(y[k], kGradient[k + 1], 1e-12);
    y.resize(N - 1);
    ASSERT_EQ(zmDerivative(X.data(), N - 1, nullptr, &X[N - 1], 2, y.data(), kCalcDt), 0);
    for (int k = 0; k < N - 1; ++k) EXPECT_NEAR(y[k], kDiff[k], 1e-12);
    ASSERT_EQ(zmDerivative(X.data() + 1, N - 1, &X[0], nullptr, 3, y.data(), kCalcDt), 0);
    for (int k = 0; k < N - 1; ++k) EXPECT_NEAR(y[k], kDiff[k], 1e-12);
}

TEST(Derivative, MethodsInPlaceAndExactness) {
    // Method 2 with dt 0.5 on 1, 2, 4 and final value 8 gives 2, 4, 8.
    std::vector<double> x = {1, 2, 4};
    const double f8 = 8;
    ASSERT_EQ(zmDerivative(x.data(), 3, nullptr, &f8, 2, nullptr, 0.5), 0);
    EXPECT_EQ(x, (std::vector<double>{2, 4, 8}));
    // The fourth-order difference is exact for cubics; in place equals out
    // of place.
    std::vector<double> c(12), ref(12);
    auto cubic = [](double t) { return ((0.5 * t - 1) * t + 2) * t - 3; };
    auto dcubic = [](double t) { return (1.5 * t - 2) * t + 2; };
    for (int k = 0; k < 12; ++k) c[k] = cubic(k * 0.25);
    const double init[2] = {cubic(-0.5), cubic(-0.25)}, fin[2] = {cubic(3.0), cubic(3.25)};
    ASSERT_EQ(zmDerivative(c.data(), 12, init, fin, 1, ref.data(), 0.25), 0);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(ref[k], dcubic(k * 0.25), 1e-12);
    ASSERT_EQ(zmDerivative(c.data(), 12, init, fin, 1, nullptr, 0.25), 0);
    EXPECT_EQ(c, ref);
}

TEST(Derivative, Codes) {
    const double x[2] = {1, 2}, b = 0;
    double y[2];
    EXPECT_EQ(zmDerivative(x, 0, &b, &b, 0, y, 1), kErrEmptyInput);
    EXPECT_EQ(zmDerivative(x, 2, &b, &b, 0, y, 0), kErrSampleInterval);
    EXPECT_EQ(zmDerivative(x, 2, &b, &b, 4, y, 1), kErrSelector);
    EXPECT_EQ(zmDerivative(x, 2, &b, &b, 0, y, NAN), 0);  // NaN passes
    EXPECT_TRUE(std::isnan(y[0]));
}

// Running integral from sample 0: trapezoidal equals cumulative_trapezoid,
// Simpson at even k equals scipy.integrate.simpson over x[0..k] (1e-13
// absolute, integrals ~ 1).
TEST(Integral2017, MatchesScipy) {
    std::vector<double> y(N);
    ASSERT_EQ(zmIntegral2017(X.data(), N, y.data(), 0, kCalcDt), 0);
    for (int k = 0; k < N; ++k) EXPECT_NEAR(y[k], kCumTrapz[k], 1e-13);
    ASSERT_EQ(zmIntegral2017(X.data(), N, y.data(), 1, kCalcDt), 0);
    for (int k = 2; k < N; k += 2) EXPECT_NEAR(y[k], kSimpson[k], 1e-13);
}

TEST(Integral2017, ExactRulesAndEdgeCases) {
    // Each rule with its start terms integrates polynomials up to degree
    // 1 (trapezoid), 2 (Simpson: its first step is a quadratic fit), 3
    // (3/8) and 4 (Boole) exactly.
    const int degree[4] = {1, 2, 3, 4};
    for (int method = 0; method < 4; ++method) {
        const int d = degree[method];
        std::vector<double> x(17), y(17);
        auto p = [d](double t) { return std::pow(t, d) - 0.5 * t + 1; };
        auto P = [d](double t) { return std::pow(t, d + 1) / (d + 1) - 0.25 * t * t + t; };
        for (int k = 0; k < 17; ++k) x[k] = p(k * 0.125);
        ASSERT_EQ(zmIntegral2017(x.data(), 17, nullptr, method, 0.125), 0);
        for (int k = 0; k < 17; ++k) EXPECT_NEAR(x[k], P(k * 0.125), 1e-13) << method << " " << k;
    }
    std::vector<double> ones = {1, 1, 1};
    for (int method : {0, 5}) {
        std::vector<double> y(3);
        ASSERT_EQ(zmIntegral2017(ones.data(), 3, y.data(), method, 1.0), 0);
        EXPECT_EQ(y, (std::vector<double>{0, 1, 2}));
    }
    EXPECT_EQ(zmIntegral2017(ones.data(), 2, nullptr, 1, 1.0), kErrSizeMismatch);
    EXPECT_EQ(zmIntegral2017(ones.data(), 1, nullptr, 4, 1.0), kErrSizeMismatch);
    EXPECT_EQ(zmIntegral2017(ones.data(), 3, nullptr, 0, -1.0), kErrSampleInterval);
    EXPECT_EQ(zmIntegral2017(ones.data(), 3, nullptr, -1, 1.0), kErrSelector);
}

// The boundary-value integral: each method's weights, and a block cut out
// of a signal with its neighbours as boundary values continues the whole
// signal's integral.
TEST(Integral, MethodsAndBlocks) {
    const std::vector<double> x = {1, 2, 3, 4, 5};
    const double init[2] = {-1, 0}, fin[2] = {6, 7};
    struct Case {
        int method;
        std::vector<double> want;
    } cases[] = {
        {0, {0.5, 2.0, 4.5, 8.0, 12.5}},                // (x[k-1] + x[k]) / 2, x[-1] = 0
        {1, {1.0, 3.0, 6.0, 10.0, 15.0}},               // Simpson weights of a line: x[k]
        {2, {0.5, 2.0, 4.5, 8.0, 12.5}},                // (x[k-2] + 3 x[k-1] + 3 x[k] + x[k+1]) / 8
        {3, {1.0, 3.0, 6.0, 10.0, 15.0}},               // Boole weights of a line: x[k]
        {4, {0.0, 1.0, 3.0, 6.0, 10.0}},
        {5, {0.0, 2.0, 5.0, 9.0, 14.0}},
    };
    for (const auto &c : cases) {
        std::vector<double> y(5);
        const double *i0 = (c.method == 2 || c.method == 3) ? init : init + 1;
        ASSERT_EQ(zmIntegral(x.data(), 5, i0, fin, y.data(), c.method, 1.0), 0);
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(y[k], c.want[k], 1e-15) << c.method << " " << k;
    }
    for (int method = 0; method < 4; ++method) {
        std::vector<double> whole(N), a(N);
        const double *bi = X.data();  // x[-2], x[-1] of a block starting at 2
        ASSERT_EQ(zmIntegral(X.data() + 2, N - 4, bi + (method >= 2 ? 0 : 1), X.data() + N - 2, whole.data(), method,
                             kCalcDt),
                  0);
        const int cut = 13;
        ASSERT_EQ(zmIntegral(X.data() + 2, cut, bi + (method >= 2 ? 0 : 1), X.data() + 2 + cut, a.data(), method,
                             kCalcDt),
                  0);
        ASSERT_EQ(zmIntegral(X.data() + 2 + cut, N - 4 - cut, X.data() + cut + (method >= 2 ? 0 : 1),
                             X.data() + N - 2, a.data() + cut, method, kCalcDt),
                  0);
        for (int k = cut; k < N - 4; ++k) a[k] += a[cut - 1];
        for (int k = 0; k < N - 4; ++k) EXPECT_NEAR(a[k], whole[k], 1e-14) << method;
    }
    EXPECT_EQ(zmIntegral(x.data(), 5, init, fin, nullptr, 6, 1.0), kErrSelector);
    EXPECT_EQ(zmIntegral(x.data(), 0, init, fin, nullptr, 0, 1.0), kErrEmptyInput);
}

// numpy.unwrap to 1e-12 (radians and period 360); the exact +P/2 tie goes
// down (numpy keeps it); mode conversions.
TEST(UnWrap, MatchesNumpyAndModes) {
    std::vector<double> r = kWrapped, d = kWrappedDeg;
    ASSERT_EQ(zmUnWrap(r.data(), 0, static_cast<int32_t>(r.size())), 0);
    for (size_t k = 0; k < r.size(); ++k) EXPECT_NEAR(r[k], kUnwrapped[k], 1e-12);
    ASSERT_EQ(zmUnWrap(d.data(), 2, static_cast<int32_t>(d.size())), 0);
    for (size_t k = 0; k < d.size(); ++k) EXPECT_NEAR(d[k], kUnwrappedDeg[k], 1e-10);
    const double pi = 3.141592653589793;
    std::vector<double> x = {0, 6, 12};
    ASSERT_EQ(zmUnWrap(x.data(), 0, 3), 0);
    EXPECT_NEAR(x[1], 6 - 2 * pi, 1e-15);
    EXPECT_NEAR(x[2], 12 - 4 * pi, 1e-14);
    std::vector<double> tie = {0, 180};
    ASSERT_EQ(zmUnWrap(tie.data(), 2, 2), 0);
    EXPECT_EQ(tie[1], -180.0);
    std::vector<double> deg = {0, 90, 350};
    ASSERT_EQ(zmUnWrap(deg.data(), 3, 3), 0);
    EXPECT_NEAR(deg[2], -10 * pi / 180, 1e-15);
    std::vector<double> rad = {0, pi};
    ASSERT_EQ(zmUnWrap(rad.data(), 1, 2), 0);
    EXPECT_NEAR(rad[1], -180.0, 1e-12);
    EXPECT_EQ(zmUnWrap(rad.data(), 0, 0), kErrEmptyInput);
}

}  // namespace
