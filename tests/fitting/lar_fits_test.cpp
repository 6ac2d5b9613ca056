// Least-absolute-residual straight line and model fits, the companion sort
// and the general linear fit, against L1 optima from linear programming.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "fitting/fit_lar.h"
#include "fitting/lar_fits.h"
#include "fitting/linear.h"
#include "fitting/models.h"

namespace {

#include "ref_lar.inc"

template <class T, size_t N>
std::vector<T> V(const T (&a)[N]) {
    return std::vector<T>(a, a + N);
}

double MAR(const std::vector<double> &y, const std::vector<double> &f, const double *w) {
    double c = 0;
    MeanAbsResidual(y.data(), f.data(), w, static_cast<sizenum>(y.size()), &c);
    return c;
}

TEST(SortWithCompanion, SortsKeysAndCarriesCompanions) {
    uint64_t s = 12345;
    for (sizenum n : {0, 1, 7, 8, 9, 50, 1000}) {
        std::vector<double> k(n), c(n);
        for (sizenum i = 0; i < n; ++i) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            k[i] = static_cast<double>(s >> 40) / 1e3;
            if (i % 5 == 0 && i > 0) k[i] = k[i - 1];  // duplicates
            c[i] = 3.0 * k[i] + 1.0;
        }
        const int32_t size = 2 * n / 7 + 2;
        std::vector<intnum> stack(size + 1);
        ASSERT_EQ(SortWithCompanion(k.data(), c.data(), n, stack.data(), size), 0) << n;
        EXPECT_TRUE(std::is_sorted(k.begin(), k.end())) << n;
        for (sizenum i = 0; i < n; ++i) EXPECT_EQ(c[i], 3.0 * k[i] + 1.0) << n << " " << i;
    }
    std::vector<double> k(100), c(100);
    for (int i = 0; i < 100; ++i) k[i] = (i * 37) % 100;
    std::vector<intnum> stack(1);
    EXPECT_EQ(SortWithCompanion(k.data(), c.data(), 100, stack.data(), 0), kErrKernelWeights);
}

TEST(LARLinearFit, ReachesTheL1OptimumOfLinearProgramming) {
    const auto x = V(kLineX), y0 = V(kLineY), w = V(kLineW);
    const sizenum n = static_cast<sizenum>(x.size());
    for (bool weighted : {false, true}) {
        std::vector<double> y = y0, fit(n);
        double s = 0, b = 0, cost = 0;
        int32_t it = 200;
        const double *wp = weighted ? w.data() : nullptr;
        ASSERT_EQ(zmLARLinearFit(x.data(), y.data(), wp, n, fit.data(), &s, &b, &cost, &it, 1e-15, 0), 0);
        EXPECT_EQ(y, y0);  // a best-fit array leaves y alone
        const double opt = kLineL1[weighted ? 1 : 0];
        // Alternating exact medians descend one coordinate at a time and can
        // stop at a corner just short of the joint optimum: measured 6e-6.
        EXPECT_GE(cost, opt * (1 - 1e-12)) << weighted;
        EXPECT_LT(cost, opt * (1 + 1e-5)) << weighted;
        for (sizenum i = 0; i < n; ++i) EXPECT_EQ(fit[i], s * x[i] + b);
        EXPECT_NEAR(cost, MAR(y0, fit, wp), 1e-15);
        // Never worse than the least-squares start.
        double ls = 0, li = 0;
        zmLinFit(x.data(), y.data(), n, wp, nullptr, &ls, &li, nullptr);
        std::vector<double> lf(n);
        for (sizenum i = 0; i < n; ++i) lf[i] = ls * x[i] + li;
        EXPECT_LT(cost, MAR(y0, lf, wp));
    }
}

// A clean line with 10 % gross outliers: the L1 line is the true line.
TEST(LARLinearFit, RecoversTheTrueLineThroughOutliers) {
    std::vector<double> x, y;
    for (int i = 0; i < 30; ++i) {
        x.push_back(-2.0 + 0.25 * i);
        y.push_back(0.75 * x.back() + 1.25 + (i % 10 == 3 ? 20.0 + i : 0.0));
    }
    double s = 0, b = 0, ls = 0, li = 0;
    int32_t it = 100;
    ASSERT_EQ(zmLARLinearFit(x.data(), y.data(), nullptr, 30, nullptr, &s, &b, nullptr, &it, 1e-12, 0), 0);
    EXPECT_NEAR(s, 0.75, 1e-6);
    EXPECT_NEAR(b, 1.25, 1e-6);
    zmLinFit(x.data(), y.data(), 30, nullptr, nullptr, &ls, &li, nullptr);
    EXPECT_GT(std::fabs(li - 1.25), 1.0);  // least squares is pulled away
}

TEST(LARLinearFit, EdgeCasesAndCodes) {
    // Two points: the line through them, cost 0, no iteration.
    {
        double x[] = {1.0, 3.0}, y[] = {2.0, 8.0}, s = 0, b = 0, c = 1;
        int32_t it = 9;
        ASSERT_EQ(zmLARLinearFit(x, y, nullptr, 2, nullptr, &s, &b, &c, &it, 0, 0), 0);
        EXPECT_EQ(s, 3.0);
        EXPECT_EQ(b, -1.0);
        EXPECT_EQ(c, 0.0);
        EXPECT_EQ(it, 0);
        EXPECT_EQ(y[1], 8.0);
    }
    std::vector<double> x = {0.0, 0.0, 1.0, 2.0, 3.0, 4.0}, y = {1.0, 1.0, 3.0, 5.0, 7.5, 9.0};
    double s = 0, b = 0, c = 0;
    int32_t it = 50;
    // Two samples at x = 0 carry no slope information but the problem is
    // valid: they only enter the intercept step.
    ASSERT_EQ(zmLARLinearFit(x.data(), y.data(), nullptr, 6, nullptr, &s, &b, &c, &it, 0, 0), 0);
    EXPECT_NEAR(s, 2.0, 1e-12);
    EXPECT_NEAR(b, 1.0, 1e-12);
    // Limit 0: the least-squares start and its cost.
    double ls = 0, li = 0;
    zmLinFit(x.data(), y.data(), 6, nullptr, nullptr, &ls, &li, nullptr);
    it = 0;
    ASSERT_EQ(zmLARLinearFit(x.data(), y.data(), nullptr, 6, nullptr, &s, &b, &c, &it, 0, 0), 0);
    EXPECT_EQ(it, 0);
    EXPECT_EQ(s, ls);
    EXPECT_EQ(b, li);
    // Codes.
    std::vector<double> zeros(4, 0.0), yy = {1, 2, 3, 4};
    it = 5;
    EXPECT_EQ(zmLARLinearFit(zeros.data(), yy.data(), nullptr, 4, nullptr, &s, &b, &c, &it, 0, 0),
              kErrContingencySize);
    EXPECT_EQ(zmLARLinearFit(x.data(), y.data(), nullptr, 1, nullptr, &s, &b, &c, &it, 0, 0), kErrTooFewSamples);
    // Every cost NaN: a code, not silent success with nothing written.
    y[3] = std::numeric_limits<double>::quiet_NaN();
    it = 5;
    EXPECT_EQ(zmLARLinearFit(x.data(), y.data(), nullptr, 6, nullptr, &s, &b, &c, &it, 0, 0), kErrInfOrNaN);
}

TEST(GenLARFit, ApproachesTheL1OptimumAndCoefficientsMatchBestFit) {
    const auto t = V(kGenT), y = V(kGenY);
    const sizenum n = static_cast<sizenum>(t.size());
    std::vector<double> H;
    for (double v : t) H.insert(H.end(), {1.0, v, v * v});
    std::vector<double> coef(3), fit(n);
    double cost = 0;
    const intnum limit = 200;
    ASSERT_EQ(zmGenLARFit(H.data(), n, 3, y.data(), nullptr, coef.data(), fit.data(), &cost, nullptr, 0, &limit,
                          1e-14, 0.0),
              0);
    // The reweighting holds residuals below 1% of the median apart, so the
    // optimum is approached, not reached exactly.
    EXPECT_GE(cost, kGenL1 * (1 - 1e-12));
    EXPECT_LT(cost, kGenL1 * (1 + 1e-3));
    for (sizenum i = 0; i < n; ++i) EXPECT_NEAR(fit[i], coef[0] + coef[1] * t[i] + coef[2] * t[i] * t[i], 1e-12);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(coef[j], kGenCoef[j], 2e-3);
}

// The models on data that follow them exactly apart from gross outliers.
TEST(LARModelFits, ResistOutliersAndNeverLoseToTheStart) {
    const sizenum n = 20;
    std::vector<double> x(n), ye(n), yp(n), yl(n), yg(n);
    for (sizenum i = 0; i < n; ++i) {
        x[i] = 0.5 + 0.25 * i;
        ye[i] = 2.0 * std::exp(0.3 * x[i]);
        yp[i] = 1.5 * std::pow(x[i], 1.7);
        yl[i] = 3.0 * std::log(2.0 * x[i]);
        const double z = (x[i] - 3.0) / 1.2;
        yg[i] = 4.0 * std::exp(-0.5 * z * z);
    }
    for (auto *v : {&ye, &yp, &yl, &yg}) (*v)[7] *= 3.0, (*v)[15] += 5.0;
    double a = 0, b = 0, c = 0, cost = 0;
    int32_t it = 50;
    ASSERT_EQ(zmLARExpFit(x.data(), ye.data(), nullptr, n, nullptr, &a, &b, &cost, 1, nullptr, &it, 1e-12, 0), 0);
    EXPECT_NEAR(a, 2.0, 2e-2);
    EXPECT_NEAR(b, 0.3, 2e-3);
    it = 50;
    ASSERT_EQ(zmLARPowerFit(x.data(), yp.data(), nullptr, n, nullptr, &a, &b, &cost, nullptr, &it, 1e-12, 0), 0);
    EXPECT_NEAR(a, 1.5, 2e-2);
    EXPECT_NEAR(b, 1.7, 2e-2);
    it = 50;
    ASSERT_EQ(zmLARLogFit(kNaturalBase, 1e-12, 0, x.data(), yl.data(), nullptr, n, nullptr, &a, &c, &cost, &it), 0);
    EXPECT_NEAR(a, 3.0, 2e-2);
    EXPECT_NEAR(c, 2.0, 2e-2);
    // The Gaussian with a limit whose 10x overflows int32 (held, not wrapped).
    it = std::numeric_limits<int32_t>::max();
    double s = 0;
    ASSERT_EQ(zmLARGaussFit(x.data(), yg.data(), nullptr, n, nullptr, &a, &c, &s, &cost, nullptr, &it, 1e-10, 0), 0);
    EXPECT_NEAR(a, 4.0, 5e-2);
    EXPECT_NEAR(c, 3.0, 2e-2);
    EXPECT_NEAR(s, 1.2, 2e-2);
    // Codes of the model fits.
    it = 5;
    EXPECT_EQ(zmLARLogFit(0.0, 0, 0, x.data(), yl.data(), nullptr, n, nullptr, &a, &c, &cost, &it), kErrNotPositive);
    EXPECT_EQ(zmLARGaussFit(x.data(), yg.data(), nullptr, 2, nullptr, &a, &c, &s, &cost, nullptr, &it, 0, 0),
              kErrTooFewPoints);
    EXPECT_EQ(zmLARExpFit(x.data(), ye.data(), nullptr, 1, nullptr, &a, &b, &cost, 0, nullptr, &it, 0, 0),
              kErrTooFewSamples);
}

}  // namespace
