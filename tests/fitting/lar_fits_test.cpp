// Least-absolute-residual straight line and model fits, the companion sort
// and the general linear fit, against L1 optima from linear programming.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "fitting/bounded_line.h"
#include "fitting/fit_lar.h"
#include "fitting/lar_fits.h"
#include "fitting/linear.h"
#include "fitting/models.h"

namespace {

struct LineCase {
    const char *name;
    int n;
    const double *x, *y, *w;
    double l1, slope, intercept;
};
struct BoxCase {
    const char *name;
    int n;
    const double *x, *y, *w;
    double upper[2], lower[2];  // (slope, intercept)
    double l1, slope, intercept;
};
struct GenCase {
    const char *name;
    int n, k;
    const double *H, *y, *w;
    double l1;
};
struct LogCase {
    const char *name;
    double base;
    int n;
    const double *x, *y, *w;
    double l1;
};
struct ModelCase {
    const char *name;
    bool exponential;  // else the power model
    const double *y, *w;
    double l1, b;
};

#include "ref_lar.inc"

// The exact finish reaches the L1 optimum up to the rounding of the cost
// itself (measured below 6e-12 relative on every case; the tiny-noise
// cases, whose optimum is 7e-6 on data of size 1, are the largest).
constexpr double kOptTol = 1e-9;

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
        EXPECT_NEAR(cost, kLineL1[weighted ? 1 : 0], kOptTol * kLineL1[weighted ? 1 : 0]) << weighted;
        for (sizenum i = 0; i < n; ++i) EXPECT_EQ(fit[i], s * x[i] + b);
        EXPECT_NEAR(cost, MAR(y0, fit, wp), 1e-15);
        // Never worse than the least-squares start.
        double ls = 0, li = 0;
        zmLinFit(x.data(), y.data(), n, wp, nullptr, &ls, &li, nullptr);
        std::vector<double> lf(n);
        for (sizenum i = 0; i < n; ++i) lf[i] = ls * x[i] + li;
        EXPECT_LT(cost, MAR(y0, lf, wp));
    }
    // Noisy, weighted (signed and zero weights), ties on a half grid, x near
    // 1000, tiny noise, 20 % outliers; the default tolerance and a small
    // limit, so the finish does the work the medians leave.
    for (const LineCase &c : kLineCases) {
        std::vector<double> y(c.y, c.y + c.n);
        double s = 0, b = 0, cost = 0;
        int32_t it = 10;
        ASSERT_EQ(zmLARLinearFit(c.x, y.data(), c.w, c.n, nullptr, &s, &b, &cost, &it, 0, 0), 0) << c.name;
        EXPECT_NEAR(cost, c.l1, kOptTol * c.l1) << c.name;
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(y[i], s * c.x[i] + b) << c.name;  // best fit over y
    }
}

// The bounded line against the L1 optimum over the box: inactive box, an
// active slope bound, an active intercept bound, a corner, a fixed slope
// and a one-sided intercept bound.
TEST(BoundLinearFitLAR, ReachesTheBoxedL1Optimum) {
    for (const BoxCase &c : kBoxCases) {
        std::vector<double> y(c.y, c.y + c.n);
        double s = 0, b = 0, cost = 0;
        int32_t it = 20;
        ASSERT_EQ(zmBoundLinearFitLAR(c.x, y.data(), c.w, c.n, c.upper, c.lower, nullptr, &s, &b, &cost, &it, 0, 0),
                  0)
            << c.name;
        EXPECT_NEAR(cost, c.l1, kOptTol * c.l1) << c.name;
        EXPECT_TRUE(s >= c.lower[0] && s <= c.upper[0] && b >= c.lower[1] && b <= c.upper[1]) << c.name;
        // An active bound is met to rounding: the line through a point on the
        // bound may come back a few ulps inside the box.
        for (double v : {c.lower[0], c.upper[0]}) {
            if (c.slope == v) {
                EXPECT_NEAR(s, v, 1e-15 * std::fabs(v) + 1e-300) << c.name;
            }
        }
        for (double v : {c.lower[1], c.upper[1]}) {
            if (c.intercept == v) {
                EXPECT_NEAR(b, v, 1e-15 * std::fabs(v) + 1e-300) << c.name;
            }
        }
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

TEST(GenLARFit, ReachesTheL1OptimumAndCoefficientsMatchBestFit) {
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
    EXPECT_NEAR(cost, kGenL1, kOptTol * kGenL1);
    for (sizenum i = 0; i < n; ++i) EXPECT_NEAR(fit[i], coef[0] + coef[1] * t[i] + coef[2] * t[i] * t[i], 1e-14);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(coef[j], kGenCoef[j], 1e-12);
    // A weighted cubic, a quadratic with ties, a line at x near 1000, a
    // trigonometric basis with tiny noise.
    for (const GenCase &c : kGenCases) {
        std::vector<double> cf(c.k), f(c.n);
        const intnum lim = 10;
        ASSERT_EQ(zmGenLARFit(c.H, c.n, c.k, c.y, c.w, cf.data(), f.data(), &cost, nullptr, 0, &lim, 0, 0), 0)
            << c.name;
        EXPECT_NEAR(cost, c.l1, kOptTol * c.l1) << c.name;
        for (int i = 0; i < c.n; ++i) {
            double v = 0;
            for (int j = 0; j < c.k; ++j) v += c.H[i * c.k + j] * cf[j];
            EXPECT_NEAR(f[i], v, 1e-12 * (1 + std::fabs(v))) << c.name;
        }
    }
}

// The log model a log(c x) is the L1 line in log|x|.
TEST(LARLogFit, ReachesTheL1OptimumOfItsLine) {
    for (const LogCase &c : kLogCases) {
        std::vector<double> y(c.y, c.y + c.n);
        double a = 0, cc = 0, cost = 0;
        int32_t it = 20;
        ASSERT_EQ(zmLARLogFit(c.base, 0, 0, c.x, y.data(), c.w, c.n, nullptr, &a, &cc, &cost, &it), 0) << c.name;
        EXPECT_NEAR(cost, c.l1, kOptTol * c.l1) << c.name;
        EXPECT_TRUE(cc * c.x[0] > 0) << c.name;  // c carries the sign of x
    }
}

// The exponential and power models finish on the profile of their L1
// problem (a exact for each b, then a bracketing search over b and the
// profile's breakpoints): their cost matches the 40-digit profile minimum.
// The Gaussian's profile over (centre, width) is searched by Nelder-Mead
// from two starts and the Gaussians through three points: measured within
// 1e-15 of the reference.
TEST(LARModelFits, ReachTheL1OptimumOfTheNonlinearModels) {
    const sizenum n = 20;
    for (const ModelCase &mc : kModelCases) {
        for (int32_t limit : {1, 10, 1000}) {
            std::vector<double> y(mc.y, mc.y + n), fit(n);
            double a = 0, b = 0, cost = 0;
            int32_t it = limit;
            const errnum rc = mc.exponential ? zmLARExpFit(kModelX, y.data(), mc.w, n, fit.data(), &a, &b, &cost, 1,
                                                           nullptr, &it, 1e-12, 0)
                                             : zmLARPowerFit(kModelX, y.data(), mc.w, n, fit.data(), &a, &b, &cost,
                                                             nullptr, &it, 1e-12, 0);
            ASSERT_EQ(rc, 0) << mc.name;
            EXPECT_NEAR(cost, mc.l1, kOptTol * mc.l1) << mc.name << " limit " << limit;
            EXPECT_NEAR(b, mc.b, 1e-7 * std::fabs(mc.b)) << mc.name << " limit " << limit;
            EXPECT_NEAR(MAR(y, fit, mc.w), cost, 1e-15 * cost) << mc.name;  // the fit is that of (a, b)
        }
    }
    for (int weighted = 0; weighted < 2; ++weighted) {
        const double *w = weighted ? kModelW : nullptr;
        for (int32_t limit : {1, 10, 50, 1000}) {
            std::vector<double> yg = V(kGaussY);
            double a = 0, c = 0, s = 0, cost = 0;
            int32_t it = limit;
            ASSERT_EQ(zmLARGaussFit(kModelX, yg.data(), w, n, nullptr, &a, &c, &s, &cost, nullptr, &it, 1e-12, 0), 0);
            EXPECT_NEAR(cost, kGaussL1[weighted], 1e-9 * kGaussL1[weighted]) << weighted << " limit " << limit;
        }
    }
}

// One gross outlier beside the peak of exact Gaussian data: the
// least-squares start begins at that sample, and the reweighting alone ends
// on a wide false peak at short limits; the finish from the running-median
// peak recovers the true one.
TEST(LARModelFits, GaussianRecoversThePeakBesideAnOutlier) {
    const sizenum n = 20;
    std::vector<double> x(n), y(n);
    for (sizenum i = 0; i < n; ++i) {
        x[i] = 0.5 + 0.25 * i;
        const double z = (x[i] - 3.0) / 1.2;
        y[i] = 4.0 * std::exp(-0.5 * z * z);
    }
    y[9] += 30.0;  // x = 2.75
    for (int32_t limit : {10, 20, 50}) {
        std::vector<double> yy = y;
        double a = 0, c = 0, s = 0, cost = 0;
        int32_t it = limit;
        ASSERT_EQ(zmLARGaussFit(x.data(), yy.data(), nullptr, n, nullptr, &a, &c, &s, &cost, nullptr, &it, 0, 0), 0);
        EXPECT_NEAR(c, 3.0, 1e-9) << limit;
        EXPECT_NEAR(s, 1.2, 1e-9) << limit;
        EXPECT_NEAR(a, 4.0, 1e-9) << limit;
        EXPECT_NEAR(cost, 30.0 / n, 1e-12) << limit;  // only the outlier's residual is left
    }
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

namespace {

// Cost of coef on design H (n x k), the minimum over every vertex (k points
// solved exactly by elimination) as an independent reference.
double VertexCost(const std::vector<double> &H, const std::vector<double> &y, const std::vector<double> &w, int k,
                  const double *c) {
    double s = 0;
    const int n = static_cast<int>(y.size());
    for (int i = 0; i < n; ++i) {
        double f = 0;
        for (int j = 0; j < k; ++j) f += H[i * k + j] * c[j];
        s += std::fabs(w[i] * (y[i] - f));
    }
    return s / n;
}

double BruteForceL1(const std::vector<double> &H, const std::vector<double> &y, const std::vector<double> &w, int k) {
    const int n = static_cast<int>(y.size());
    double best = INFINITY;
    std::vector<int> pick(k);
    for (int i = 0; i < k; ++i) pick[i] = i;
    for (;;) {
        // Solve the k x k system of the picked rows (Gaussian elimination).
        std::vector<double> M(k * (k + 1));
        for (int r = 0; r < k; ++r) {
            for (int j = 0; j < k; ++j) M[r * (k + 1) + j] = H[pick[r] * k + j];
            M[r * (k + 1) + k] = y[pick[r]];
        }
        bool ok = true;
        for (int c = 0; c < k && ok; ++c) {
            int p = c;
            for (int r = c + 1; r < k; ++r)
                if (std::fabs(M[r * (k + 1) + c]) > std::fabs(M[p * (k + 1) + c])) p = r;
            if (std::fabs(M[p * (k + 1) + c]) < 1e-9) ok = false;
            if (!ok) break;
            for (int j = 0; j <= k; ++j) std::swap(M[p * (k + 1) + j], M[c * (k + 1) + j]);
            for (int r = 0; r < k; ++r) {
                if (r == c) continue;
                const double f = M[r * (k + 1) + c] / M[c * (k + 1) + c];
                for (int j = 0; j <= k; ++j) M[r * (k + 1) + j] -= f * M[c * (k + 1) + j];
            }
        }
        if (ok) {
            std::vector<double> c(k);
            for (int j = 0; j < k; ++j) c[j] = M[j * (k + 1) + k] / M[j * (k + 1) + j];
            best = std::fmin(best, VertexCost(H, y, w, k, c.data()));
        }
        int i = k - 1;
        while (i >= 0 && pick[i] == n - k + i) --i;
        if (i < 0) break;
        ++pick[i];
        for (int j = i + 1; j < k; ++j) pick[j] = pick[j - 1] + 1;
    }
    return best;
}

// Small integer data put many points on one candidate fit (degenerate
// vertices, where the basis edges alone can stall above the minimum: 25 of
// 60000 descents did before the other edges were tried) and tie weighted
// medians; from several starts, for 2, 3 and 4 columns, the descent must
// still end at the minimum over all vertices.
TEST(L1VertexDescent, ReachesTheBruteForceMinimumOnDegenerateData) {
    uint64_t s = 99;
    auto next = [&](int m) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((s >> 33) % m);
    };
    for (int trial = 0; trial < 3000; ++trial) {
        const int k = 2 + trial % 3, n = 7 + next(6);
        std::vector<double> H, y, w;
        for (int i = 0; i < n; ++i) {
            const double t = next(5) - 2.0;
            H.push_back(1.0);
            H.push_back(t);
            if (k >= 3) H.push_back(t * t);
            if (k == 4) H.push_back(next(3) - 1.0);
            y.push_back(next(7) - 3.0);
            w.push_back(trial % 4 == 1 ? 1.0 + next(3) : 1.0);
        }
        const double opt = BruteForceL1(H, y, w, k);
        if (!std::isfinite(opt)) continue;  // every basis singular
        const double starts[3][4] = {{0, 0, 0, 0}, {1.5, -0.25, 0.5, 1}, {-3, 2, -1, -0.5}};
        for (const auto &st : starts) {
            std::vector<double> c(st, st + k);
            double cost = -1;
            ASSERT_EQ(L1VertexDescent(H.data(), n, k, y.data(), w.data(), c.data(), &cost), 0);
            EXPECT_NEAR(cost, VertexCost(H, y, w, k, c.data()), 1e-13);
            EXPECT_NEAR(cost, opt, 1e-12 * (1 + opt)) << "trial " << trial << " k " << k;
        }
    }
}

}  // namespace

namespace {

// Inputs on which the reweighting never settles: a square system that the
// least-squares start already solves (the cost wanders in rounding noise,
// by far more than tol relative), and model data whose refits creep with a
// subnormal tol. With the caller's limits near INT32_MAX each ran for
// minutes; the passes (and the model refits' budgets) are now held at
// kLARMaxPasses, so such a limit gives exactly the result of that cap.
constexpr double kTiny = -2.4983342511914322e-127;
const double kSquareH[81] = {
    kTiny,  -4.625, -5.375, -6.125, -6.875, -2.625, -3.375, -4.125, -4.875,  // row 1
    -5.625, -1.375, -2.125, -2.875, -3.625, -4.375, -0.125, -0.875, -5.875,  // row 2
    -6.625, -7.375, -3.125, -3.875, -4.625, -5.375, -6.125, -1.875, -2.625,  // row 3
    -3.375, -4.125, -4.875, -0.625, -1.375, -2.125, -2.875, -7.875, -3.625,  // row 4
    -4.375, -5.125, -5.875, -6.625, -2.375, -3.125, -3.875, -4.625, -5.375,  // row 5
    -1.125, -1.875, -2.625, -3.375, -4.125, 0.125,  -4.875, -5.625, -6.375,  // row 6
    -7.125, -2.875, -3.625, -4.375, -5.125, -5.875, -1.625, -2.375, -3.125,  // row 7
    -3.875, -4.625, -0.375, -1.125, -1.875, -6.875, -7.625, -3.375, -4.125,  // row 8
    -4.875, -5.625, -6.375, -2.125, -2.875, -3.625, -4.375, -5.125, -0.875,  // row 9
};
const double kSquareY[9] = {kTiny, -4.625, -5.375, -6.125, -6.875, -2.625, -3.375, -4.125, -4.875};
const double kFlatX[9] = {kTiny, -4.625, -5.375, -6.125, -6.875, -2.625, -3.375, -4.125, -4.875};
const double kFlatY[9] = {kTiny, -1, -1, -1, -1, -1, -1, -1, -1};
const double kRampX[31] = {-2.4983342511914314e-127, -0.75, -1.5, -2.25, -3, 1.25, 0.5, -0.25, -1, -1.75, 2.5,
                           1.75, 1, 0.25, -0.5, 3.75, 3, -2, -2.75, -3.5, 0.75, 0, -0.75, -1.5, -2.25, 2, 1.25,
                           0.5, -0.25, -1, 3.25};
const double kRampY[31] = {-2.4983342511914314e-127, -5.5, -6.25, -7, -7.75, -3.5, -4.25, -5, -5.75, -6.5, -2.25,
                           -3, -3.75, -4.5, -5.25, -1, -1.75, -6.75, -7.5, -8.25, -4, -4.75, -5.5, -6.25, -7,
                           -2.75, -3.5, -4.25, -5, -5.75, -1.5};

// One fit: its outputs (coefficients, cost, passes) for the given limit.
struct CapCase {
    const char *name;
    int32_t limit;
    double tol;
    errnum (*run)(int32_t limit, double tol, std::vector<double> *out);
};

errnum RunSquare(int32_t limit, double tol, std::vector<double> *out) {
    std::vector<double> coef(9), fit(9);
    double cost = 0;
    const errnum rc =
        zmGenLARFit(kSquareH, 9, 9, kSquareY, kSquareY, coef.data(), fit.data(), &cost, nullptr, 0, &limit, tol, 0);
    *out = coef;
    out->push_back(cost);
    return rc;
}

errnum RunExp(int32_t limit, double tol, std::vector<double> *out) {
    std::vector<double> y(kFlatY, kFlatY + 9);
    double a = 0, b = 0, cost = 0;
    const errnum rc = zmLARExpFit(kFlatX, y.data(), nullptr, 9, nullptr, &a, &b, &cost, 1, nullptr, &limit, tol, 1e-12);
    *out = {a, b, cost, static_cast<double>(limit)};
    return rc;
}

errnum RunGauss(int32_t limit, double tol, std::vector<double> *out) {
    std::vector<double> y(kRampY, kRampY + 31);
    double a = 0, c = 0, s = 0, cost = 0;
    const errnum rc =
        zmLARGaussFit(kRampX, y.data(), nullptr, 31, nullptr, &a, &c, &s, &cost, nullptr, &limit, tol, 1e-12);
    *out = {a, c, s, cost, static_cast<double>(limit)};
    return rc;
}

TEST(LARFits, PassesAndRefitBudgetsAreHeldAtTheCap) {
    const double subnormal = 4.9406564584124654e-324;
    const CapCase cases[] = {
        {"general, square system", 2130809088, 0.0, RunSquare},
        {"exponential, flat data", 2147483274, subnormal, RunExp},
        {"Gaussian, ramp data", 1048576, subnormal, RunGauss},
    };
    for (const CapCase &c : cases) {
        std::vector<double> huge, capped;
        ASSERT_EQ(c.run(c.limit, c.tol, &huge), kOk) << c.name;
        ASSERT_EQ(c.run(kLARMaxPasses, c.tol, &capped), kOk) << c.name;
        ASSERT_EQ(huge.size(), capped.size());
        for (size_t j = 0; j < huge.size(); ++j) {
            EXPECT_TRUE(std::isfinite(huge[j])) << c.name << " output " << j;
            EXPECT_EQ(huge[j], capped[j]) << c.name << " output " << j;
        }
        if (c.run != RunSquare) EXPECT_LE(huge.back(), kLARMaxPasses) << c.name;  // passes made
    }
}

}  // namespace
