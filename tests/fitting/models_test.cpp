#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fitting/models.h"
#include "zm/errors.h"

namespace {

TEST(ModelHelpers, SignsAndBases) {
    const double pos[] = {1, 2}, neg[] = {-1, -3}, mixed[] = {1, -1}, zero[] = {1, 0};
    EXPECT_EQ(SignOfAll(pos, 2), 1);
    EXPECT_EQ(SignOfAll(neg, 2), -1);
    EXPECT_EQ(SignOfAll(mixed, 2), 0);
    EXPECT_EQ(SignOfAll(zero, 2), 0);
    const double m1[] = {-1, -2, 3}, tie[] = {-1, 1};
    EXPECT_EQ(MajoritySign(m1, 3), -1);
    EXPECT_EQ(MajoritySign(tie, 2), 1);
    EXPECT_EQ(MajoritySign(nullptr, 0), 1);
    EXPECT_EQ(LogBase(8.0, 2.0, std::log(2.0)), std::log(8.0) / std::log(2.0));
    EXPECT_EQ(LogBase(1000.0, 10.0, 99.0), 3.0);  // base 10 ignores the divisor
    EXPECT_EQ(PowBase(kNaturalBase, 1.0), std::exp(1.0));
    EXPECT_EQ(PowBase(2.0, 3.0), 8.0);
}

struct ExpData {
    std::vector<double> x{0, 1, 2, 3, 4, 5}, y;
    explicit ExpData(double sign) {
        for (double t : x) y.push_back(sign * 3.0 * std::exp(-0.4 * t) * (1 + 0.01 * std::sin(7 * t)));
    }
};

TEST(ExpFit, NegativeDataAndMethods) {
    ExpData d(-1.0);
    double a = 0, b = 0;
    int32_t it = 0;
    ASSERT_EQ(zmExpFit(d.x.data(), d.y.data(), nullptr, 6, nullptr, &a, &b, nullptr, 0, nullptr, &it, 0, 0), 0);
    EXPECT_LT(a, 0.0);
    EXPECT_NEAR(b, -0.4, 0.01);
    // Method 0 ignores a valid guess; method 1 starts from it; a NaN guess
    // falls back to the linearised start.
    const double guess[2] = {-1.0, -1.0}, bad[2] = {NAN, 0.0};
    double a0, b0;
    ASSERT_EQ(zmExpFit(d.x.data(), d.y.data(), nullptr, 6, nullptr, &a0, &b0, nullptr, 0, guess, &it, 0, 0), 0);
    EXPECT_EQ(a0, a);
    it = -1;  // no refinement: method 1 returns its start
    ASSERT_EQ(zmExpFit(d.x.data(), d.y.data(), nullptr, 6, nullptr, &a0, &b0, nullptr, 1, guess, &it, 0, 0), 0);
    EXPECT_EQ(a0, -1.0);
    EXPECT_EQ(it, 0);
    it = -1;
    ASSERT_EQ(zmExpFit(d.x.data(), d.y.data(), nullptr, 6, nullptr, &a0, &b0, nullptr, 1, bad, &it, 0, 0), 0);
    EXPECT_EQ(a0, a);
    it = 50;
    const double near[2] = {-2.8, -0.45};
    ASSERT_EQ(zmExpFit(d.x.data(), d.y.data(), nullptr, 6, nullptr, &a0, &b0, nullptr, 1, near, &it, 1e-12, 0), 0);
    EXPECT_NEAR(a0, a, 0.05);
    EXPECT_GT(it, 0);
}

TEST(ExpFit, Codes) {
    ExpData d(1.0);
    double a = 7, b = 7;
    int32_t it = 0;
    std::vector<double> nanW{1, 1, NAN, 1, 1, 1}, oneW{0, 0, 0, 0, 0, 1};
    EXPECT_EQ(zmExpFit(d.x.data(), d.y.data(), nullptr, 1, nullptr, &a, &b, nullptr, 0, nullptr, &it, 0, 0),
              kErrTooFewSamples);
    EXPECT_EQ(zmExpFit(d.x.data(), d.y.data(), nanW.data(), 6, nullptr, &a, &b, nullptr, 0, nullptr, &it, 0, 0),
              kErrInfOrNaN);
    EXPECT_EQ(zmExpFit(d.x.data(), d.y.data(), oneW.data(), 6, nullptr, &a, &b, nullptr, 0, nullptr, &it, 0, 0),
              kErrZeroParameter);
    // Two points, one of each sign: a single point of the majority sign is
    // left for the start line.
    std::vector<double> lone{1, -2, -3, -1, -1, -1};
    EXPECT_EQ(zmExpFit(d.x.data(), lone.data(), nullptr, 2, nullptr, &a, &b, nullptr, 0, nullptr, &it, 0, 0),
              kErrModelOrder);
    // An unknown method is refused and leaves the coefficients alone.
    a = b = 7;
    EXPECT_EQ(zmExpFit(d.x.data(), d.y.data(), nullptr, 6, nullptr, &a, &b, nullptr, 2, nullptr, &it, 0, 0),
              kErrSelector);
    EXPECT_EQ(a, 7);
}

TEST(PowerFit, ZeroAbscissaRefused) {
    std::vector<double> x{0, 1, 2}, y{1, 2, 3};
    double a, b;
    int32_t it = 5;
    EXPECT_EQ(zmPowerFit(x.data(), y.data(), nullptr, 3, nullptr, &a, &b, nullptr, nullptr, &it, 0, 0),
              kErrNotPositive);
}

TEST(LogFit, SignsBasesAndCodes) {
    std::vector<double> x{-1, -2, -4, -8}, y;
    for (double t : x) y.push_back(2.0 * std::log(0.5 * -t));  // a = 2, c = -0.5 on negative x
    double a, c, mse;
    ASSERT_EQ(zmLogFit(kNaturalBase, x.data(), y.data(), nullptr, 4, nullptr, &a, &c, &mse), 0);
    EXPECT_NEAR(a, 2.0, 1e-14);
    EXPECT_NEAR(c, -0.5, 1e-14);
    // Euler's number to full precision goes through ln x / ln e: the same
    // coefficients up to rounding.
    double a2, c2;
    ASSERT_EQ(zmLogFit(std::exp(1.0), x.data(), y.data(), nullptr, 4, nullptr, &a2, &c2, nullptr), 0);
    EXPECT_NEAR(a2, a, 1e-14);
    EXPECT_NEAR(c2, c, 1e-14);
    // Zero slope: c is the sign of x.
    std::vector<double> flat{3, 3, 3, 3};
    ASSERT_EQ(zmLogFit(10.0, x.data(), flat.data(), nullptr, 4, nullptr, &a, &c, nullptr), 0);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(c, -1.0);
    std::vector<double> mixed{1, -1, 2, 3}, oneW{0, 0, 0, 1};
    a = c = 9;
    struct Case {
        double base;
        const double *x, *w;
        sizenum n;
        errnum want;
    } cases[] = {
        {0.0, x.data(), nullptr, 4, kErrNotPositive}, {1.0, x.data(), nullptr, 4, kErrNotPositive},
        {2.0, x.data(), nullptr, 1, kErrTooFewSamples}, {2.0, mixed.data(), nullptr, 4, kErrSignOfAll},
        {2.0, x.data(), oneW.data(), 4, kErrZeroParameter},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(zmLogFit(k.base, k.x, y.data(), k.w, k.n, nullptr, &a, &c, &mse), k.want) << k.base;
        EXPECT_EQ(a, 9);  // nothing read or written after a failure
    }
}

std::vector<double> Gauss(const std::vector<double> &x, double a, double c, double s) {
    std::vector<double> y;
    for (double t : x) y.push_back(a * std::exp(-0.5 * (t - c) * (t - c) / (s * s)));
    return y;
}

TEST(GaussianPeakFit, LonePeakThreePointEstimate) {
    // Only the peak exceeds 10 % of it: the exact three-point estimate.
    std::vector<double> x{-6, -3, 0, 3, 6};
    std::vector<double> y = Gauss(x, 2.0, 0.4, 0.9);
    double a, c, s, mse;
    int32_t it = 100;
    ASSERT_EQ(zmGaussianPeakFit(x.data(), y.data(), nullptr, 5, nullptr, &a, &c, &s, &mse, nullptr, &it, 0, 0), 0);
    EXPECT_NEAR(a, 2.0, 1e-9);
    EXPECT_NEAR(c, 0.4, 1e-9);
    EXPECT_NEAR(s, 0.9, 1e-9);
    EXPECT_EQ(it, 0);
    // The peak at an end of the range has no neighbour on one side.
    std::vector<double> xe{0, 3, 6, 9};
    std::vector<double> ye = Gauss(xe, 2.0, 0.0, 0.9);
    EXPECT_EQ(zmGaussianPeakFit(xe.data(), ye.data(), nullptr, 4, nullptr, &a, &c, &s, nullptr, nullptr, &it, 0, 0),
              kErrZeroWidth);
}

// The stopping test is relative: data of large scale (start mse far above
// 1/tol) are still refined, and the width comes out positive.
TEST(GaussianPeakFit, LargeScaleDataAreRefined) {
    std::vector<double> x;
    for (int i = 0; i < 21; ++i) x.push_back(-5 + 0.5 * i);
    std::vector<double> y = Gauss(x, 1e4, 0.3, 1.7);
    for (size_t i = 0; i < y.size(); ++i) y[i] += 50.0 * std::sin(3.0 * i);
    const double guess[3] = {9000, 0.0, -1.5};
    double a, c, s, mse0, mse;
    int32_t it = -1;
    std::vector<double> fit(21);
    ASSERT_EQ(zmGaussianPeakFit(x.data(), y.data(), nullptr, 21, fit.data(), &a, &c, &s, &mse0, guess, &it, 0, 0), 0);
    EXPECT_GT(mse0, 1e4);
    EXPECT_EQ(s, 1.5);  // width returned non-negative
    it = 500;
    ASSERT_EQ(zmGaussianPeakFit(x.data(), y.data(), nullptr, 21, nullptr, &a, &c, &s, &mse, guess, &it, 0, 0), 0);
    EXPECT_GT(it, 0);
    EXPECT_LT(mse, 0.5 * mse0);
    EXPECT_GT(s, 0.0);
}

TEST(GaussianPeakFit, Codes) {
    std::vector<double> x{0, 1, 2, 3}, y{1, 3, 3, 1}, inf{0, INFINITY, 2, 3}, w2{0, 0, 1, 1};
    const double zeroWidth[3] = {1, 1, 0};
    double a, c, s;
    int32_t it = 5;
    EXPECT_EQ(zmGaussianPeakFit(x.data(), y.data(), nullptr, 2, nullptr, &a, &c, &s, nullptr, nullptr, &it, 0, 0),
              kErrTooFewPoints);
    EXPECT_EQ(zmGaussianPeakFit(inf.data(), y.data(), nullptr, 4, nullptr, &a, &c, &s, nullptr, nullptr, &it, 0, 0),
              kErrInfOrNaN);
    EXPECT_EQ(zmGaussianPeakFit(x.data(), y.data(), w2.data(), 4, nullptr, &a, &c, &s, nullptr, nullptr, &it, 0, 0),
              kErrZeroParameter);
    EXPECT_EQ(zmGaussianPeakFit(x.data(), y.data(), nullptr, 4, nullptr, &a, &c, &s, nullptr, zeroWidth, &it, 0, 0),
              kErrZeroWidth);
}

}  // namespace
