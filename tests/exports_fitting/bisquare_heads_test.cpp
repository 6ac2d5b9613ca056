// The bisquare heads: the general fit on data with 10 % outliers, the model
// heads' best fit, coefficients-only flag, guess warning, codes and failed
// resizes and allocations.
#include <cmath>
#include <functional>
#include <memory>

#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

// A line with 10 % outliers (+6) and noise 0.001: the least-squares start
// is pulled far enough that weights measured from 0 rather than from the
// residuals' median would all be 0 (-20116).
TEST(BisquareHeads, GeneralFitOnOutliersReturnsWeightsAndCovariance) {
    std::vector<double> h, y;
    for (int i = 0; i < 40; ++i) {
        const double t = 0.1 * i;
        h.insert(h.end(), {1.0, t});
        y.push_back(1.0 + 0.5 * t + 0.001 * std::sin(7.3 * i) + (i % 10 == 3 ? 6.0 : 0.0));
    }
    HostArray H = HostArray::Matrix(40, 2, h), Y = Vec(y), none = HostArray::NullBlock();
    HostArray coef = HostArray::Output<double>(), fit = HostArray::Output<double>(), cov = HostArray::Output<double>(2);
    double mse = 0;
    int32_t it = 50;
    ASSERT_EQ(GenBisquareFit_head(H, Y, none, 0, 1, &it, coef, fit, cov, &mse, 1e-8), 0);
    EXPECT_GT(it, 0);
    const auto c = coef.values<double>();
    EXPECT_NEAR(c[0], 1.0, 1e-3);  // the noise level
    EXPECT_NEAR(c[1], 0.5, 1e-3);
    // The covariance is that of the first, unweighted fit: (H^T H)^-1.
    double sx = 0, sxx = 0;
    for (int i = 0; i < 40; ++i) sx += h[2 * i + 1], sxx += h[2 * i + 1] * h[2 * i + 1];
    ASSERT_EQ(cov.dim(0), 2);
    const auto cv = cov.values<double>(2);
    ASSERT_EQ(cv.size(), 4u);
    EXPECT_NEAR(cv[0] * 40 + cv[1] * sx, 1.0, 1e-12);
    EXPECT_NEAR(cv[2] * 40 + cv[3] * sx, 0.0, 1e-12);
    EXPECT_NEAR(cv[2] * sx + cv[3] * sxx, 1.0, 1e-12);
    HostArray W = HostArray::Output<double>();  // starts with three values: wrong size
    EXPECT_EQ(GenBisquareFit_Weight_head(H, Y, W, 0, 0, &it, coef, fit, cov, &mse, 0), kErrLengthMismatch);
    EXPECT_TRUE(IsEmptied(W) && IsEmptied(coef) && IsEmptied(fit) && IsEmptied(cov) && IsLibNaN(mse));
    HostArray W0 = HostArray::NullBlock();
    it = 50;
    ASSERT_EQ(GenBisquareFit_Weight_head(H, Y, W0, 0, 0, &it, coef, fit, cov, &mse, 1e-8), 0);
    const auto wv = W0.values<double>();
    ASSERT_EQ(wv.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(wv[i] > 0.5, i % 10 != 3) << i;
    EXPECT_EQ(cov.dim(0), 0);
    EXPECT_EQ(cov.dim(1), 0);
    // Exact data: no pass, and W (filled with ones) is left as it was.
    std::vector<double> exact;
    for (int i = 0; i < 40; ++i) exact.push_back(1.0 + 0.5 * h[2 * i + 1]);
    HostArray Ye = Vec(exact), We = HostArray::NullBlock();
    it = 50;
    ASSERT_EQ(GenBisquareFit_Weight_head(H, Ye, We, 0, 0, &it, coef, fit, cov, &mse, 0), 0);
    EXPECT_EQ(it, 0);
    EXPECT_EQ(We.values<double>(), std::vector<double>(40, 1.0));
    // Three weighted points among 40: the other residuals are 0, the scale
    // falls to their mean and the pass leaves no weight to fit with (a refit
    // on all-zero weights would return a zero fit).
    std::vector<double> w3(40, 0.0), y3 = y;
    w3[5] = w3[17] = w3[30] = 1.0;
    y3[17] += 0.3;
    HostArray W3 = Vec(w3), Y3 = Vec(y3);
    it = 50;
    EXPECT_EQ(GenBisquareFit_Weight_head(H, Y3, W3, 0, 1, &it, coef, fit, cov, &mse, 0), kErrNaNDerivative);
    EXPECT_TRUE(IsEmptied(W3) && IsEmptied(coef) && IsEmptied(fit) && IsEmptied(cov) && IsLibNaN(mse));
    EXPECT_EQ(it, 50);
    auto check = [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(coef) && IsEmptied(fit) && IsEmptied(cov) && IsLibNaN(mse)) << k;
    };
    std::unique_ptr<HostArray> Wk;
    for (int weighted = 0; weighted < 2; ++weighted) {
        auto gen = [&] {
            it = 5;
            Wk = std::make_unique<HostArray>(HostArray::NullBlock());
            return weighted != 0 ? GenBisquareFit_Weight_head(H, Y, *Wk, 0, 1, &it, coef, fit, cov, &mse, 0)
                                 : GenBisquareFit_head(H, Y, none, 0, 1, &it, coef, fit, cov, &mse, 0);
        };
        EXPECT_EQ(testhost::SweepResizeFailures(gen, 3, check), weighted != 0 ? 4 : 3);
        testhost::SweepAllocFailures(gen, check);
    }
}

// Model data: exact values with every tenth point moved by jump.
struct ModelData {
    std::vector<double> x, y, w;
    template <class F>
    ModelData(double x0, double x1, F f, double jump) {
        for (int i = 0; i < 30; ++i) {
            x.push_back(x0 + (x1 - x0) * i / 29.0);
            y.push_back(f(x.back()) + (i % 10 == 6 ? jump : 0.0));
            w.push_back(0.5 + 0.05 * (i % 7));
        }
    }
};

// One model head called on its data: which 0 exp, 1 log, 2 power, 3 Gaussian.
struct ModelCall {
    int which;
    double p[3] = {0, 0, 0};
    double mse = 0;
    int32_t it = 30;
    int32_t call(HostArray &y, HostArray &x, HostArray &w, HostArray &g, int32_t coefficientsOnly) {
        switch (which) {
            case 0: return BiExpFit_head(y, x, w, g, 1, &p[0], &p[1], &mse, &it, coefficientsOnly, 1e-10, 1e-30);
            case 1: return BiLogFit_head(y, x, w, &p[0], &p[1], &mse, &it, coefficientsOnly, 10.0, 1e-10);
            case 2: return BiPowerFit_head(y, x, w, g, &p[0], &p[1], &mse, &it, coefficientsOnly, 1e-10, 1e-30);
            default: return BiGaussFit_head(y, x, w, g, &p[0], &p[1], &p[2], &mse, &it, coefficientsOnly, 1e-10, 1e-30);
        }
    }
    double value(double x) const {
        switch (which) {
            case 0: return p[0] * std::exp(p[1] * x);
            case 1: return p[0] * std::log10(p[1] * x);
            case 2: return p[0] * std::pow(x, p[1]);
            default: return p[0] * std::exp(-0.5 * (x - p[1]) * (x - p[1]) / (p[2] * p[2]));
        }
    }
};

ModelData DataFor(int which) {
    switch (which) {
        case 0:
            return ModelData(
                0, 3, [](double x) { return 2.0 * std::exp(0.5 * x); }, 6.0);
        case 1:
            return ModelData(
                1, 30, [](double x) { return 3.0 * std::log10(2.0 * x); }, 6.0);
        case 2:
            return ModelData(
                0.5, 5, [](double x) { return 1.5 * std::pow(x, 0.7); }, 6.0);
        default:
            return ModelData(
                -3, 7, [](double x) { return 5.0 * std::exp(-0.5 * (x - 2) * (x - 2) / 2.25); }, -2.0);
    }
}

TEST(BisquareHeads, ModelsWriteBestFitOverYOrOnlyCoefficients) {
    const double truth[4][3] = {{2.0, 0.5}, {3.0, 2.0}, {1.5, 0.7}, {5.0, 2.0, 1.5}};
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        const ModelData d = DataFor(which);
        HostArray x = Vec(d.x), y = Vec(d.y), w = Vec(d.w), none = HostArray::NullBlock();
        ModelCall m{which};
        ASSERT_EQ(m.call(y, x, w, none, 0), 0);
        EXPECT_GT(m.it, 0);
        for (int j = 0; j < (which == 3 ? 3 : 2); ++j) EXPECT_NEAR(m.p[j], truth[which][j], 1e-6 * truth[which][j]);
        // Y holds the best fit; the mse is that of the caller's weights.
        const auto f = y.values<double>();
        ASSERT_EQ(f.size(), d.x.size());
        double s = 0;
        for (size_t i = 0; i < f.size(); ++i) {
            EXPECT_NEAR(f[i], m.value(d.x[i]), 1e-13 * (1 + std::fabs(f[i])));
            s += d.w[i] * (d.y[i] - f[i]) * (d.y[i] - f[i]);
        }
        EXPECT_NEAR(m.mse, s / 30, 1e-12 * m.mse);
        // Coefficients only: Y and the mse are left as they were.
        HostArray y2 = Vec(d.y);
        ModelCall m2{which};
        m2.mse = 7.0;
        ASSERT_EQ(m2.call(y2, x, w, none, 1), 0);
        EXPECT_EQ(m2.mse, 7.0);
        EXPECT_EQ(y2.values<double>(), d.y);
        EXPECT_EQ(m2.p[0], m.p[0]);
    }
}

TEST(BisquareHeads, ModelCodesAndFailureProtocol) {
    const ModelData e = DataFor(0);
    HostArray x = Vec(e.x), xl = Vec(DataFor(1).x), none = HostArray::NullBlock(), shortX = Vec({1.0, 2.0});
    HostArray longW = Vec(std::vector<double>(31, 1.0));
    struct Case {
        const char *name;
        int which;
        int32_t want;
        std::function<int32_t(ModelCall &, HostArray &)> call;
    };
    HostArray g3 = Vec({2.0, 0.5, 9.0}), g1 = Vec({2.0});
    const Case cases[] = {
        {"X size", 0, kErrLengthMismatch, [&](ModelCall &m, HostArray &y) { return m.call(y, shortX, none, none, 0); }},
        {"W size", 3, kErrLengthMismatch, [&](ModelCall &m, HostArray &y) { return m.call(y, x, longW, none, 0); }},
        {"base 0", 1, kErrNotPositive,
         [&](ModelCall &m, HostArray &y) {
             return BiLogFit_head(y, xl, none, &m.p[0], &m.p[1], &m.mse, &m.it, 0, 0, 0);
         }},
        {"sizes before base", 1, kErrLengthMismatch,
         [&](ModelCall &m, HostArray &y) {
             return BiLogFit_head(y, shortX, none, &m.p[0], &m.p[1], &m.mse, &m.it, 0, -1, 0);
         }},
        {"NaN base passes the head", 1, kErrInfOrNaN,  // from the NaN leverage of the core
         [&](ModelCall &m, HostArray &y) {
             return BiLogFit_head(y, xl, none, &m.p[0], &m.p[1], &m.mse, &m.it, 0, NAN, 0);
         }},
        {"power x <= 0", 2, kErrNotPositive,
         [&](ModelCall &m, HostArray &y) {
             HostArray xz = Vec(e.x);  // starts at 0
             return m.call(y, xz, none, none, 0);
         }},
        {"exp n 1", 0, kErrTooFewSamples,
         [&](ModelCall &m, HostArray &) {
             HostArray y1 = Vec({1.0}), x1 = Vec({1.0});
             return m.call(y1, x1, none, none, 0);
         }},
        {"gauss n 2", 3, kErrTooFewPoints,
         [&](ModelCall &m, HostArray &) {
             HostArray y2 = Vec({1.0, 2.0}), x2 = Vec({1.0, 2.0});
             return m.call(y2, x2, none, none, 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HostArray y = Vec(DataFor(c.which).y);
        ModelCall m{c.which};
        EXPECT_EQ(c.call(m, y), c.want);
        EXPECT_EQ(m.it, 30);  // written only on success
        EXPECT_TRUE(IsLibNaN(m.p[0]) && IsLibNaN(m.p[1]) && IsLibNaN(m.mse));
        if (c.which == 3) {
            EXPECT_TRUE(IsLibNaN(m.p[2]));
        }
        if (std::string(c.name).find(" n ") == std::string::npos) {
            EXPECT_TRUE(IsEmptied(y));
        }
    }
    // A guess of the wrong size warns: three values, the first two used; one
    // value, no guess.
    for (HostArray *g : {&g3, &g1}) {
        HostArray y = Vec(e.y);
        ModelCall m{0};
        EXPECT_EQ(m.call(y, x, none, *g, 0), kWarnGuessSize);
        EXPECT_NEAR(m.p[0], 2.0, 1e-6);
        EXPECT_EQ(y.dim(0), 30);
    }
    // Coefficients only: Y survives a failure, the scalars become NaN.
    std::vector<double> bad = e.y;
    bad[4] = NAN;
    HostArray yb = Vec(bad);
    ModelCall mb{0};
    EXPECT_EQ(mb.call(yb, x, none, none, 1), kErrNaNArgument);
    EXPECT_EQ(yb.dim(0), 30);
    EXPECT_TRUE(IsLibNaN(mb.p[0]) && IsLibNaN(mb.mse));
}

// The model heads resize nothing but allocate: every failed allocation
// empties Y and sets the scalars to NaN, leaking nothing.
TEST(BisquareHeads, ModelAllocationFailures) {
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        const ModelData d = DataFor(which);
        HostArray x = Vec(d.x), w = Vec(d.w), none = HostArray::NullBlock();
        std::unique_ptr<HostArray> y;
        ModelCall m{which};
        auto run = [&] {
            y = std::make_unique<HostArray>(Vec(d.y));
            m = ModelCall{which};
            return m.call(*y, x, w, none, 0);
        };
        auto check = [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, kErrNoMemory) << k;
            EXPECT_TRUE(IsEmptied(*y) && IsLibNaN(m.p[0]) && IsLibNaN(m.p[1]) && IsLibNaN(m.mse)) << k;
            EXPECT_EQ(m.it, 30) << k;
        };
        EXPECT_EQ(testhost::SweepResizeFailures(run, 3, check), 0);
        const int64_t allocations = testhost::SweepAllocFailures(run, check);
        if (testhost::AllocHookEnabled()) {
            EXPECT_GT(allocations, 2);
        }
    }
}

}  // namespace
