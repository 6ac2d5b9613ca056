/*
 * Checks linear least-squares routines against answers worked out independently: normal equations
 * summed by hand, lines and parabolas known in closed form, and exact status codes. The general
 * solver is run through its seven algorithm selectors on the same data, so the algorithms check
 * one another as well as the reference. Each test builds its own inputs and shares no state with
 * the others. Bad arguments are tried beside the valid calls, since status codes are part of the
 * tested contract.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fitting/linear.h"
#include "zm/errors.h"

namespace {

// A well-conditioned 8 x 3 weighted problem.
struct Problem {
    // H is row-major, so the entry at row r, column j is H[r * 3 + j]. The default values of n and
    // k are set before the constructor body runs, which lets its loop use n.
    std::vector<double> H, y, w;
    int n = 8, k = 3;
    Problem() {
        for (int i = 0; i < n; ++i) {
            const double t = -1.0 + 0.3 * i;
            H.insert(H.end(), {1.0, t, std::cos(t)});
            y.push_back(0.5 + 2.0 * t - std::cos(t) + 0.01 * ((i * 5) % 7 - 3));
            w.push_back(0.5 + 0.25 * ((i * 3) % 5));
        }
        // With i = 2 the weight is 0.5 + 0.25 * 1 = 0.75, stored here as -0.75. Sums formed by the
        // tests must therefore take fabs of the weight to match the solver.
        w[2] = -w[2];  // the sign of a weight is ignored
    }
};

TEST(GenLSFit, AlgorithmsAgreeAndCovarianceInvertsNormalMatrix) {
    Problem p;
    std::vector<double> ref(3);
    ASSERT_EQ(zmGenLSFit(p.H.data(), p.n, p.k, p.y.data(), p.w.data(), ref.data(), nullptr, nullptr, nullptr, 0), 0);
    // N collects H^T |W| H, the matrix whose inverse the returned covariance must be, with no
    // scaling by the residual variance.
    double N[9] = {};
    for (int r = 0; r < p.n; ++r)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) N[i * 3 + j] += std::fabs(p.w[r]) * p.H[r * 3 + i] * p.H[r * 3 + j];
    for (int alg = 0; alg <= 6; ++alg) {
        std::vector<double> c(3), fit(8), cov(9);
        // A mean of squares cannot be negative, so -1 exposes a call that leaves mse unwritten.
        double mse = -1;
        ASSERT_EQ(zmGenLSFit(p.H.data(), p.n, p.k, p.y.data(), p.w.data(), c.data(), fit.data(), &mse, cov.data(), alg),
                  0)
            << alg;
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(c[j], ref[j], 1e-12) << alg;
        // cov * N = I to 1e-12 (N's condition number is about 1e2).
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double v = 0;
                for (int l = 0; l < 3; ++l) v += cov[i * 3 + l] * N[l * 3 + j];
                EXPECT_NEAR(v, i == j ? 1.0 : 0.0, 1e-12) << alg;
            }
        // The weighted squares are divided by n = 8, not by the sum of the weights or by n - k.
        double m = 0;
        for (int i = 0; i < 8; ++i) m += std::fabs(p.w[i]) * (p.y[i] - fit[i]) * (p.y[i] - fit[i]);
        EXPECT_NEAR(mse, m / 8, 1e-14) << alg;
    }
}

TEST(GenLSFit, Codes) {
    Problem p;
    std::vector<double> c(8);
    EXPECT_EQ(zmGenLSFit(p.H.data(), 8, 0, p.y.data(), nullptr, c.data(), nullptr, nullptr, nullptr, 0),
              kErrMomentOrder);
    // Two rows cannot determine three coefficients; n = k is the smallest accepted size.
    EXPECT_EQ(zmGenLSFit(p.H.data(), 2, 3, p.y.data(), nullptr, c.data(), nullptr, nullptr, nullptr, 0),
              kErrModelOrder);
    for (int alg : {-1, 7})
        EXPECT_EQ(zmGenLSFit(p.H.data(), 8, 3, p.y.data(), nullptr, c.data(), nullptr, nullptr, nullptr, alg),
                  kErrSelector);
    // A zero column: QR meets a zero pivot, LU a singular normal matrix,
    // Cholesky a matrix that is not positive definite; the SVDs drop it.
    std::vector<double> Z = p.H;
    for (int i = 0; i < 8; ++i) Z[i * 3 + 1] = 0.0;
    // Indexed by alg: selectors 0 and 6 still succeed on the rank-deficient matrix, and 5 reports
    // the failed positive-definite test.
    const errnum want[] = {0, kErrSingularMatrix, kErrSingularMatrix, kErrSingularMatrix, kErrSingularMatrix,
                           kErrNotPositiveDefinite, 0};
    for (int alg = 0; alg <= 6; ++alg) {
        EXPECT_EQ(zmGenLSFit(Z.data(), 8, 3, p.y.data(), nullptr, c.data(), nullptr, nullptr, nullptr, alg), want[alg])
            << alg;
        // Dropping the zero column must leave its coefficient at exactly 0, not at a small
        // rounding residue.
        if (want[alg] == 0) EXPECT_EQ(c[1], 0.0);
    }
    // A NaN in the design: every algorithm refuses it, the LU path included.
    std::vector<double> B = p.H;
    // Index 4 is row 1, column 1, so a single bad entry is enough for refusal.
    B[4] = NAN;
    for (int alg = 0; alg <= 6; ++alg)
        EXPECT_EQ(zmGenLSFit(B.data(), 8, 3, p.y.data(), nullptr, c.data(), nullptr, nullptr, nullptr, alg),
                  kErrInfOrNaN)
            << alg;
}

TEST(GenLSFit, RankCutAndExactInterpolation) {
    // Columns 0 and 2 equal up to 1e-17 relative: the rank cut drops the
    // tiny singular value and gives the minimum-norm split.
    std::vector<double> H, y;
    for (int i = 0; i < 6; ++i) {
        const double t = i;
        // 1.0 + 1e-17 rounds to 1.0 in double, so columns 0 and 2 are stored identical and the
        // rank is 2. Since y = 2 (1 + t) + t^2, any c[0] + c[2] = 2 fits; the smallest norm is 1
        // and 1.
        H.insert(H.end(), {1.0 + t, t * t, (1.0 + t) * (1.0 + 1e-17)});
        y.push_back(2.0 + 2.0 * t + t * t);
    }
    std::vector<double> c(3);
    ASSERT_EQ(zmGenLSFit(H.data(), 6, 3, y.data(), nullptr, c.data(), nullptr, nullptr, nullptr, 6), 0);
    EXPECT_NEAR(c[0], 1.0, 1e-12);
    EXPECT_NEAR(c[2], 1.0, 1e-12);
    EXPECT_NEAR(c[1], 1.0, 1e-12);
    // n = k: exact interpolation, mse 0 up to rounding.
    std::vector<double> sq{1, 0, 0, 1, 1, 1, 1, 2, 4}, ys{1, 3, 7}, cs(3), fit(3);
    // The rows of sq are 1, t, t^2 at t = 0, 1, 2, and 1, 3, 7 are the values of 1 + t + t^2, so
    // all three coefficients are 1.
    double mse = 1;
    ASSERT_EQ(zmGenLSFit(sq.data(), 3, 3, ys.data(), nullptr, cs.data(), fit.data(), &mse, nullptr, 1), 0);
    EXPECT_NEAR(cs[0], 1, 1e-14);
    EXPECT_NEAR(cs[1], 1, 1e-14);
    EXPECT_NEAR(cs[2], 1, 1e-14);
    EXPECT_LT(std::fabs(mse), 1e-28);
}

TEST(LinFit, CentredSumsFitAnExactLineFarFromTheOrigin) {
    std::vector<double> x, y;
    for (int i = 0; i < 10; ++i) {
        // x * x is near 1e18, where doubles lie 128 apart, while the centred sum of squares is
        // only 82.5. Uncentred sums would lose the slope; centred ones are exact here, hence the
        // equality checks below.
        x.push_back(1e9 + i);
        y.push_back(3.0 * i + 7.0);  // y = 3 x - 3e9 + 7
    }
    double s, b, mse;
    std::vector<double> fit(10);
    ASSERT_EQ(zmLinFit(x.data(), y.data(), 10, nullptr, fit.data(), &s, &b, &mse), 0);
    EXPECT_EQ(s, 3.0);
    EXPECT_EQ(b, -3e9 + 7.0);
    EXPECT_EQ(mse, 0.0);
}

TEST(LinFit, WeightsAndCodes) {
    std::vector<double> x{0, 1, 2}, y{1, 2, 4};
    // w1 is 4 * w2. A common factor cancels in slope and intercept but stays in mse, which is not
    // normalised by the weights.
    std::vector<double> w1{2, 4, 4}, w2{0.5, 1, 1};
    double s1, b1, m1, s2, b2, m2;
    std::vector<double> f(3);
    ASSERT_EQ(zmLinFit(x.data(), y.data(), 3, w1.data(), f.data(), &s1, &b1, &m1), 0);
    ASSERT_EQ(zmLinFit(x.data(), y.data(), 3, w2.data(), f.data(), &s2, &b2, &m2), 0);
    EXPECT_NEAR(s1, s2, 1e-15);
    EXPECT_NEAR(b1, b2, 1e-15);
    EXPECT_NEAR(m1, 4 * m2, 1e-15);
    // All weights zero: the unweighted line (slope 1.5, intercept 5/6).
    std::vector<double> z{0, 0, 0};
    ASSERT_EQ(zmLinFit(x.data(), y.data(), 3, z.data(), nullptr, &s1, &b1, nullptr), 0);
    EXPECT_NEAR(s1, 1.5, 1e-15);
    EXPECT_NEAR(b1, 5.0 / 6.0, 1e-15);
    // A single nonzero weight leaves one effective point, which fixes no line, so it is an error,
    // unlike the all-zero case above.
    struct Case {
        std::vector<double> w;
        errnum want;
    } cases[] = {{{0, 0, 1}, kErrZeroParameter}, {{1, NAN, 1}, kErrInfOrNaN}, {{1, INFINITY, 1}, kErrInfOrNaN}};
    for (const Case &c : cases) EXPECT_EQ(zmLinFit(x.data(), y.data(), 3, c.w.data(), nullptr, &s1, &b1, nullptr), c.want);
    EXPECT_EQ(zmLinFit(x.data(), y.data(), 1, nullptr, nullptr, &s1, &b1, nullptr), kErrTooFewSamples);
    // Equal x: NaN coefficients, result 0.
    std::vector<double> xe{2, 2, 2};
    // A zero status does not guarantee usable coefficients: with no spread in x, callers must test
    // them for NaN.
    EXPECT_EQ(zmLinFit(xe.data(), y.data(), 3, nullptr, nullptr, &s1, &b1, nullptr), 0);
    EXPECT_TRUE(std::isnan(s1));
    // Best fit over y when no array is given.
    std::vector<double> yy = y;
    ASSERT_EQ(zmLinFit(x.data(), yy.data(), 3, nullptr, nullptr, &s1, &b1, &m1), 0);
    EXPECT_NEAR(yy[1], s1 + b1, 1e-15);
    // The fit 5/6, 7/3, 23/6 leaves residuals 1/6, -1/3, 1/6. The mse must use the old y values
    // even though the fit replaces them.
    EXPECT_NEAR(m1, (1.0 / 36 + 4.0 / 36 + 1.0 / 36) / 3, 1e-15);
}

TEST(GoodnessOfFit, ValuesAndCodes) {
    std::vector<double> y{1, 2, 4, 7}, f{1.1, 1.9, 4.2, 6.8};
    double sse, r2, rmse;
    ASSERT_EQ(zmGoodnessOfFit(y.data(), 4, f.data(), nullptr, 0, &sse, &r2, &rmse), 0);
    EXPECT_NEAR(sse, 0.01 + 0.01 + 0.04 + 0.04, 1e-15);
    EXPECT_NEAR(r2, 1 - 0.1 / 21.0, 1e-15);  // SST about the mean 3.5
    // A dof argument of 0 selects n - 2, here 2.
    EXPECT_NEAR(rmse, std::sqrt(0.1 / 2), 1e-15);
    // SST centred: an offset of 1e9 leaves R^2 unchanged.
    std::vector<double> yo, fo;
    for (int i = 0; i < 4; ++i) yo.push_back(y[i] + 1e9), fo.push_back(f[i] + 1e9);
    double r2o;
    ASSERT_EQ(zmGoodnessOfFit(yo.data(), 4, fo.data(), nullptr, 2, &sse, &r2o, &rmse), 0);
    // Near 1e9 doubles are about 1.2e-7 apart, so the shifted data carry rounding errors and need
    // this looser tolerance.
    EXPECT_NEAR(r2o, r2, 1e-7);
    // Constant y: equal to the fit gives 1; a different fit has no R^2.
    std::vector<double> c{5, 5, 5}, d{5, 5, 6};
    ASSERT_EQ(zmGoodnessOfFit(c.data(), 3, c.data(), nullptr, 0, &sse, &r2, &rmse), 0);
    EXPECT_EQ(r2, 1.0);
    // SST is 0 while SSE is 1, so the ratio is undefined.
    EXPECT_EQ(zmGoodnessOfFit(c.data(), 3, d.data(), nullptr, 0, &sse, &r2, &rmse), kErrZeroWidth);
    // Negative weights are refused here, whereas the fitting routine above takes their absolute
    // value.
    std::vector<double> neg{1, -1, 1, 1}, inf{1, INFINITY, 1, 1};
    struct Case {
        sizenum n;
        intnum dof;
        const double *w;
        errnum want;
    } cases[] = {
        {1, 0, nullptr, kErrTooFewSamples},     {4, 4, nullptr, kErrDegreesOfFreedom},
        {2, 0, nullptr, kErrDegreesOfFreedom},  // n - 2 = 0 degrees of freedom
        {4, 0, neg.data(), kErrNotPositive},    {4, 0, inf.data(), kErrInfOrNaN},
    };
    for (const Case &k : cases)
        EXPECT_EQ(zmGoodnessOfFit(y.data(), k.n, f.data(), k.w, k.dof, &sse, &r2, &rmse), k.want) << k.n << k.dof;
}

TEST(Helpers, WeightedMSEAndScaleStrided) {
    std::vector<double> y{1, 2}, f{2, 2}, w{-3, 1};
    double m;
    EXPECT_EQ(WeightedMSE(y.data(), f.data(), w.data(), 0, &m), kErrEmptyInput);
    ASSERT_EQ(WeightedMSE(y.data(), f.data(), w.data(), 2, &m), 0);
    // (3 * 1 + 1 * 0) / 2 = 1.5: the divisor is the count, not the weight sum 4.
    EXPECT_EQ(m, 1.5);
    double a[6] = {1, 2, 3, 4, 5, 6};
    ScaleStrided(3, a + 1, 2, 10.0);
    EXPECT_EQ(a[1], 20);
    EXPECT_EQ(a[3], 40);
    EXPECT_EQ(a[5], 60);
    EXPECT_EQ(a[4], 5);
    // The factor 0 would clear a[0] if a count of 0 still touched an element.
    ScaleStrided(0, a, 1, 0.0);
    EXPECT_EQ(a[0], 1);
}

}  // namespace
