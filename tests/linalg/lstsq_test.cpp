// Least squares by SVD: both paths (dgelsd and the pseudo-inverse from the
// SVD) against the pseudo-inverse applied to B, the rank warning, and the
// one meaning of a zero tolerance on both paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "linalg/lstsq.h"
#include "linalg/svd.h"
#include "residual.h"

namespace {

using lt::Kind;
using lt::Mat;

// max |X - pinv(A) B| / max |X|.
double AgainstPinv(const Mat<double> &A, const Mat<double> &B, const Mat<double> &X) {
    Mat<double> P(A.c, A.r), W = A;
    EXPECT_EQ(zmPseudoInverse(W.data(), A.r, A.c, P.data(), -1), kOk);
    const Mat<double> R = lt::Multiply(P, B);
    double d = 0, s = 0;
    for (size_t i = 0; i < R.v.size(); ++i) {
        d = std::max(d, std::fabs(R.v[i] - X.v[i]));
        s = std::max(s, std::fabs(R.v[i]));
    }
    return d / s;
}

TEST(LeastSquares, BothPathsAgreeWithThePseudoInverse) {
    struct Shape { int64_t m, n; bool svd; };
    for (const Shape sh : {Shape{1, 740, true}, Shape{2, 803, true}, Shape{1, 739, false}, Shape{2, 802, false},
                           Shape{12, 5, false}, Shape{5, 12, false}, Shape{208, 210, true}, Shape{209, 30, false}}) {
        EXPECT_EQ(LSQUsesSVD(sh.m, sh.n), sh.svd) << sh.m << "x" << sh.n;
        const Mat<double> A = lt::Make<double>(sh.m, sh.n, Kind::kRandom, sh.m + sh.n);
        const Mat<double> B = lt::Make<double>(sh.m, 2, Kind::kRandom, 5);
        Mat<double> X(sh.n, 2);
        ASSERT_EQ(zmEqsSetBySVDDri(A.v.data(), sh.m, sh.n, B.v.data(), 2, X.data(), -1), kOk);
        EXPECT_LT(AgainstPinv(A, B, X), 1e-10) << sh.m << "x" << sh.n;
    }
    EXPECT_TRUE(LSQUsesSVD(208, 208));
    EXPECT_TRUE(LSQUsesSVD(300, 208));
    EXPECT_FALSE(LSQUsesSVD(207, 207));
    EXPECT_FALSE(LSQUsesSVD(209, 209));
    EXPECT_FALSE(LSQUsesSVD(10, 1386));
    EXPECT_TRUE(LSQUsesSVD(10, 1387));
}

TEST(LeastSquares, RankDeficientAndComplex) {
    // Two equal columns: minimum-norm solution splits the weight, +20001.
    const double A[] = {1, 1, 0, 2, 2, 1, 0, 0, 1};
    const double b[] = {2, 5, 1};
    double x[3];
    EXPECT_EQ(zmGenLinEqs(A, 3, 3, b, x, -1), kWarnRankDeficient);
    EXPECT_NEAR(x[0], 1, 1e-14);
    EXPECT_NEAR(x[1], 1, 1e-14);
    EXPECT_NEAR(x[2], 1, 1e-14);
    // Complex with more right-hand sides than min(m, n): column by column.
    const complexnum C[] = {{1, 1}, {2, 0}, {0, -1}, {3, 0.5}};
    const complexnum B[] = {{1, 0}, {0, 1}, {2, 2}, {-1, 0}, {1, 1}, {0, 3}};
    complexnum X[6], x1[2];
    ASSERT_EQ(zmCxEqsSetBySVDDri(C, 2, 2, B, 3, X, -1), kOk);
    for (int j = 0; j < 3; ++j) {
        const complexnum bj[] = {B[j], B[3 + j]};
        ASSERT_EQ(zmCxGenLinEqs(C, 2, 2, bj, x1, -1), kOk);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(X[i * 3 + j].re, x1[i].re, 1e-14);
            EXPECT_NEAR(X[i * 3 + j].im, x1[i].im, 1e-14);
        }
    }
    double nanb[] = {1, std::nan(""), 0};
    EXPECT_EQ(zmGenLinEqs(A, 3, 3, nanb, x, -1), kErrInfOrNaN);
    EXPECT_EQ(zmGenLinEqs(A, 0, 3, b, x, -1), kErrEmptyInput);
}

// diag(1, ..., 1, 1e-17): a tolerance of 0 selects eps on both paths (as
// dgelsd does with an RCOND of 0), so the tiny value is dropped like with
// the default; a tolerance of 0.5 / n drops the 0.25 entry too.
TEST(LeastSquares, ZeroToleranceMeansTheSameOnBothPaths) {
    for (const int64_t n : {207, 208}) {
        Mat<double> A(n, n), b(n, 1), x(n, 1);
        for (int64_t i = 0; i < n; ++i) {
            A(i, i) = 1.0;
            b(i, 0) = 1.0;
        }
        A(n - 1, n - 1) = 1e-17;
        EXPECT_EQ(LSQUsesSVD(n, n), n == 208);
        for (const double tol : {0.0, -1.0, std::nan("")}) {
            EXPECT_EQ(zmGenLinEqs(A.v.data(), n, n, b.v.data(), x.data(), tol), kWarnRankDeficient) << n;
            EXPECT_EQ(x(n - 1, 0), 0.0) << n;
            EXPECT_NEAR(x(0, 0), 1.0, 1e-14) << n;
        }
        A(0, 0) = 0.25;
        EXPECT_EQ(zmGenLinEqs(A.v.data(), n, n, b.v.data(), x.data(), 0.5 / n), kWarnRankDeficient) << n;
        EXPECT_EQ(x(0, 0), 0.0) << n;
        EXPECT_NEAR(x(1, 0), 1.0, 1e-14) << n;
    }
}

}  // namespace
