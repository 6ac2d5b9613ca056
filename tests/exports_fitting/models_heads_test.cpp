// Model and polynomial fit heads against scipy curve_fit (weighted minimum)
// and numpy polyfit, through the shared library and the stand-in host.
#include <cmath>

#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

#include "ref_models.inc"

template <size_t N>
std::vector<double> V(const double (&a)[N]) {
    return std::vector<double>(a, a + N);
}

void ExpectRel(double got, double want, double tol, const char *what) {
    EXPECT_NEAR(got, want, tol * std::fabs(want)) << what;
}

TEST(ModelFitHeads, MatchCurveFit) {
    using namespace ref_models;
    {
        HostArray y = Vec(V(kExpY)), x = Vec(V(kExpX)), w = Vec(V(kExpW)), g = HostArray::NullBlock();
        double a, b, mse;
        int32_t it = 100;
        ASSERT_EQ(ExpFit80_head(y, x, w, g, 1, &a, &b, &mse, &it, 1e-15, 1e-300), 0);
        ExpectRel(a, kExpP[0], 1e-10, "exp a");
        ExpectRel(b, kExpP[1], 1e-10, "exp b");
        const auto fit = y.values<double>();  // the best fit over Y
        ASSERT_EQ(fit.size(), 12u);
        ExpectRel(fit[4], a * std::exp(b * kExpX[4]), 1e-15, "exp best fit");
        EXPECT_GT(it, 0);
    }
    {
        HostArray y = Vec(V(kPowY)), x = Vec(V(kPowX)), w = Vec(V(kPowW)), g = HostArray::NullBlock();
        double a, b, mse;
        int32_t it = 100;
        ASSERT_EQ(PowerFit_head(y, x, w, g, &a, &b, &mse, &it, 1e-15, 1e-300), 0);
        // The iteration keeps the pair of lowest mse; near the minimum the
        // mse is flat to rounding over about 1e-10 relative in a.
        ExpectRel(a, kPowP[0], 1e-9, "power a");
        ExpectRel(b, kPowP[1], 1e-9, "power b");
    }
    for (double base : {2.71828, 10.0}) {
        HostArray y = Vec(V(kLogY)), x = Vec(V(kLogX)), w = Vec(V(kLogW));
        double a, c, mse;
        ASSERT_EQ(LogFit_head(y, x, w, &a, &c, &mse, base), 0);
        const double *p = base == 10.0 ? kLog10P : kLogEP;
        ExpectRel(a, p[0], 1e-10, "log a");
        ExpectRel(c, p[1], 1e-10, "log c");
    }
    {
        HostArray y = Vec(V(kLineY)), x = Vec(V(kLineX)), w = Vec(V(kLineW));
        double m, b, mse;
        ASSERT_EQ(LinFit_head(y, x, w, &m, &b, &mse), 0);
        ExpectRel(m, kLineP[0], 1e-12, "slope");
        ExpectRel(b, kLineP[1], 1e-12, "intercept");
    }
}

// The Gaussian refinement is a gradient descent with step halving: it
// approaches the minimum slowly. From the data's own start it reaches the
// curve_fit minimum to about 1e-5 in 2000 steps.
TEST(ModelFitHeads, GaussianApproachesCurveFit) {
    using namespace ref_models;
    HostArray y = Vec(V(kGaussY)), x = Vec(V(kGaussX)), w = Vec(V(kGaussW)), g = HostArray::NullBlock();
    double a, c, s, mse;
    int32_t it = 2000;
    ASSERT_EQ(GaussianPeakFit_head(y, x, w, g, &a, &c, &s, &mse, &it, 1e-15, 1e-300), 0);
    ExpectRel(a, kGaussP[0], 1e-5, "amplitude");
    ExpectRel(c, kGaussP[1], 1e-5, "centre");
    ExpectRel(s, kGaussP[2], 1e-5, "width");
}

TEST(PolyFitHeads, MatchNumpy) {
    using namespace ref_models;
    HostArray x = Vec(V(kPolyX)), y = Vec(V(kPolyY)), w = Vec(V(kPolyW));
    HostArray none = HostArray::NullBlock();
    for (int32_t algorithm : {0, 1, 4, 5, 6}) {
        HostArray fit = HostArray::Output<double>(), coef = HostArray::Output<double>();
        double mse;
        ASSERT_EQ(PolyFit81_head(x, y, 3, w, algorithm, none, none, fit, coef, &mse), 0);
        const auto c = coef.values<double>();
        ASSERT_EQ(c.size(), 4u);
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(c[j], kPolyP[j], 1e-11) << algorithm << " c" << j;
    }
    // c1 fixed at 0.5 (given twice: the later entry wins; a power out of
    // range is ignored).
    HostArray idx = HostArray::Of(std::vector<int32_t>{1, 7, 1});
    HostArray val = Vec({9.0, 3.0, 0.5});
    HostArray fit = HostArray::Output<double>(), coef = HostArray::Output<double>();
    double mse;
    ASSERT_EQ(PolyFit81_head(x, y, 3, w, 0, idx, val, fit, coef, &mse), 0);
    const auto c = coef.values<double>();
    ASSERT_EQ(c.size(), 4u);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(c[j], kPolyFixedP[j], 1e-11) << j;
    const auto f = fit.values<double>();
    EXPECT_NEAR(f[2], c[0] + kPolyX[2] * (c[1] + kPolyX[2] * (c[2] + kPolyX[2] * c[3])), 1e-14);
}

}  // namespace
