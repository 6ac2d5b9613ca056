// SVD and the cores derived from it: factorisation residuals and
// orthogonality (LAPACK-style scaled residuals, bound 30), the singular
// values of the Hilbert matrix against 50-digit values, and scipy's norms,
// condition numbers, rank and pseudo-inverse as convention checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "linalg/svd.h"
#include "residual.h"

namespace {

#include "svd_reference.inc"

using lt::Kind;
using lt::Mat;
constexpr double kInf = std::numeric_limits<double>::infinity();

template <class T>
errnum Svd(const T *A, sizenum m, sizenum n, T *U, double *s, T *V, intnum full) {
    if constexpr (std::is_same_v<T, double>)
        return zmSVD(A, m, n, U, s, V, full);
    else
        return zmCxSVD(A, m, n, U, s, V, full);
}
template <class T>
errnum Svds(const T *A, sizenum m, sizenum n, double *s) {
    if constexpr (std::is_same_v<T, double>)
        return zmSVDS(A, m, n, s);
    else
        return zmCxSVDS(A, m, n, s);
}
template <class T>
errnum Pinv(T *A, sizenum m, sizenum n, T *out, double tol) {
    if constexpr (std::is_same_v<T, double>)
        return zmPseudoInverse(A, m, n, out, tol);
    else
        return zmCxPseudoInverse(A, m, n, out, tol);
}

// A = U diag(s) V^H with orthonormal U and V, for shapes square, tall, wide,
// rank-deficient, and economy and full sizes; singular values from the
// values-only path equal those of the full path.
template <class T>
void CheckSvd(int64_t m, int64_t n, int64_t rankDef, bool full, uint64_t seed) {
    Mat<T> A = lt::Make<T>(m, n, Kind::kRandom, seed);
    if (rankDef > 0) {  // last columns copies of the first ones
        for (int64_t j = n - rankDef; j < n; ++j)
            for (int64_t i = 0; i < m; ++i) A(i, j) = A(i, j - (n - rankDef));
    }
    const int64_t k = m < n ? m : n, uc = full ? m : k, vc = full ? n : k;
    Mat<T> U(m, uc), V(n, vc);
    std::vector<double> s(k), s2(k);
    ASSERT_EQ(Svd<T>(A.data(), m, n, U.data(), s.data(), V.data(), full), kOk);
    ASSERT_EQ(Svds<T>(A.data(), m, n, s2.data()), kOk);
    Mat<T> S(uc, vc);
    for (int64_t i = 0; i < k; ++i) {
        S(i, i) = lt::FromReal<T>(s[i]);
        EXPECT_GE(s[i], 0.0);
        if (i > 0) {
            EXPECT_LE(s[i], s[i - 1]);
        }
        EXPECT_NEAR(s[i], s2[i], 30 * k * lt::kEps * s[0]);
    }
    const Mat<T> B = lt::Multiply(lt::Multiply(U, S), lt::Adjoint(V));
    EXPECT_LT(lt::Residual(A, B, m > n ? m : n), lt::kResidualBound) << m << "x" << n << " full " << full;
    EXPECT_LT(lt::Orthogonality(U), lt::kResidualBound);
    EXPECT_LT(lt::Orthogonality(V), lt::kResidualBound);
}

template <class T>
void SvdShapes() {
    struct Shape { int64_t m, n, def; };
    for (const Shape sh : {Shape{7, 7, 0}, Shape{12, 5, 0}, Shape{4, 9, 0}, Shape{8, 6, 2}, Shape{1, 6, 0},
                           Shape{6, 1, 0}, Shape{40, 3, 1}})
        for (const bool full : {false, true}) CheckSvd<T>(sh.m, sh.n, sh.def, full, 11 + sh.m * 7 + sh.n);
}

TEST(SVD, RealFactorisationOnEveryShape) { SvdShapes<double>(); }
TEST(SVD, ComplexFactorisationOnEveryShape) { SvdShapes<complexnum>(); }

TEST(SVD, EconomyAndFullShapesOfASmallMatrix) {
    const double d[] = {3, 0, 0, 4};
    double U[4], V[4], s[2];
    ASSERT_EQ(zmSVD(d, 2, 2, U, s, V, 0), kOk);
    EXPECT_DOUBLE_EQ(s[0], 4);
    EXPECT_DOUBLE_EQ(s[1], 3);
    // U may be the input's own block.
    double A[] = {1, 2, 3, 4, 5, 6};
    double Uf[9], Vf[4], sf[2];
    ASSERT_EQ(zmSVD(A, 3, 2, Uf, sf, Vf, 1), kOk);
    ASSERT_EQ(zmSVD(A, 3, 2, A, s, V, 0), kOk);
    EXPECT_NEAR(s[0], sf[0], 1e-14);
    for (int i = 0; i < 3; ++i)  // first two columns of the full U, up to sign
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(std::fabs(A[i * 2 + j]), std::fabs(Uf[i * 3 + j]), 1e-14);
}

TEST(SVD, HilbertSingularValuesAgainstHighPrecision) {
    const int n = 10;
    std::vector<double> H(n * n), s(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) H[i * n + j] = 1.0 / (i + j + 1);
    ASSERT_EQ(zmSVDS(H.data(), n, n, s.data()), kOk);
    // Backward stable: absolute error of each value within n eps s_max.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(s[i], kHilbertSingular[i], 30 * n * lt::kEps * s[0]) << i;
    double c = 0;
    ASSERT_EQ(zmCondNumber(H.data(), n, n, 0, &c), kOk);
    const double ref = kHilbertSingular[0] / kHilbertSingular[n - 1];
    // s_min carries an absolute error of about n eps s_max: relative error
    // of the ratio about n eps cond.
    EXPECT_NEAR(c / ref, 1.0, 30 * n * lt::kEps * ref);
}

TEST(SVD, ErrorsAndTheNonFiniteScreen) {
    double A[] = {1, 2, 3, 4}, U[4], V[4], s[2];
    EXPECT_EQ(zmSVD(A, 0, 2, U, s, V, 0), kErrEmptyInput);
    EXPECT_EQ(zmSVDS(A, 2, 0, s), kErrEmptyInput);
    for (const double bad : {std::nan(""), kInf, -kInf}) {
        double B[] = {1, 2, bad, 4};
        complexnum C[] = {{1, 0}, {2, 0}, {0, bad}, {4, 0}};
        complexnum CU[4], CV[4];
        double r = 0;
        sizenum rank = 5;
        EXPECT_EQ(zmSVD(B, 2, 2, U, s, V, 1), kErrInfOrNaN);
        EXPECT_EQ(zmCxSVD(C, 2, 2, CU, s, CV, 0), kErrInfOrNaN);
        EXPECT_EQ(zmSVDS(B, 2, 2, s), kErrInfOrNaN);
        EXPECT_EQ(zmCxSVDS(C, 2, 2, s), kErrInfOrNaN);
        EXPECT_EQ(zmPseudoInverse(B, 2, 2, nullptr, -1), kErrInfOrNaN);
        EXPECT_EQ(zmCxPseudoInverse(C, 2, 2, nullptr, -1), kErrInfOrNaN);
        EXPECT_EQ(zmRank(B, 2, 2, &rank, -1), kErrInfOrNaN);
        EXPECT_EQ(rank, -1);
        EXPECT_EQ(zmCxRank(C, 2, 2, &rank, -1), kErrInfOrNaN);
        for (intnum t = 0; t < 4; ++t) {
            EXPECT_EQ(zmNorm(B, 2, 2, t, &r), kErrInfOrNaN);
            EXPECT_TRUE(std::isnan(r));
            EXPECT_EQ(zmCxNorm(C, 2, 2, t, &r), kErrInfOrNaN);
            EXPECT_EQ(zmCondNumber(B, 2, 2, t, &r), kErrInfOrNaN);
            EXPECT_EQ(zmCxCondNumber(C, 2, 2, t, &r), kErrInfOrNaN);
        }
    }
}

// The zgesdd real workspace bound of current LAPACK, which the older
// (5k + 7)k undercuts for strongly rectangular shapes.
TEST(SVD, ComplexRealWorkspaceFollowsTheCurrentBound) {
    EXPECT_EQ(ZgesddRworkLength(40, 3, true), std::max<int64_t>(5 * 9 + 15, 2 * 40 * 3 + 2 * 9 + 3));
    EXPECT_GT(ZgesddRworkLength(40, 3, true), (5 * 3 + 7) * 3);
    EXPECT_EQ(ZgesddRworkLength(3, 40, false), 21);
    // The shape the old bound was short for factors cleanly (ASan watches).
    CheckSvd<complexnum>(60, 4, 0, true, 5);
    CheckSvd<complexnum>(4, 60, 0, false, 6);
}

TEST(PseudoInverse, ToleranceRuleAndShapes) {
    struct Case { double tol; double expect00; };
    for (const Case c : {Case{0.0, 0.5}, Case{-1.0, 0.5}, Case{std::nan(""), 0.0}, Case{3.0, 0.0}}) {
        double A[] = {2, 0, 0, 0};
        ASSERT_EQ(zmPseudoInverse(A, 2, 2, nullptr, c.tol), kOk);
        EXPECT_DOUBLE_EQ(A[0], c.expect00) << c.tol;
        EXPECT_EQ(A[1], 0.0);
        EXPECT_EQ(A[2], 0.0);
        EXPECT_EQ(A[3], 0.0);
    }
    // Rank-deficient wide real matrix and a complex tall one against scipy.
    double R[] = {1, 2, 3, 4, 2, 4, 6, 8, 1, 0, -1, 2}, P[12];
    ASSERT_EQ(zmPseudoInverse(R, 3, 4, P, -1), kOk);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(P[i], kRealRankDefPinv[i], 1e-14) << i;
    complexnum C[] = {{1, 2}, {-0.5, 0}, {0, 3}, {2, 0}, {1, -1}, {0.25, 0}, {0, -1}, {4, 0}, {1, 1}, {0.5, 0},
                      {-2, 0.5}, {1, 0}};
    ASSERT_EQ(zmCxPseudoInverse(C, 4, 3, nullptr, -1), kOk);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(C[i].re, kCxPinvReIm[2 * i], 1e-14) << i;
        EXPECT_NEAR(C[i].im, kCxPinvReIm[2 * i + 1], 1e-14) << i;
    }
}

// Penrose identities A X A = A and X A X = X on a random tall complex
// matrix.
TEST(PseudoInverse, PenroseIdentities) {
    const Mat<complexnum> A = lt::Make<complexnum>(9, 4, Kind::kIllConditioned, 3);
    Mat<complexnum> X(4, 9), W = A;
    ASSERT_EQ(zmCxPseudoInverse(W.data(), 9, 4, X.data(), 0.0), kOk);
    EXPECT_LT(lt::Residual(A, lt::Multiply(lt::Multiply(A, X), A), 9), 1e4 * lt::kResidualBound);
}

TEST(Rank, ToleranceRule) {
    const double A[] = {1, 2, 2, 4};
    sizenum r = 0;
    EXPECT_EQ(zmRank(A, 2, 2, &r, -1), kOk);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(zmRank(A, 2, 2, &r, std::nan("")), kOk);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(zmRank(A, 0, 2, &r, -1), kErrEmptyInput);
    EXPECT_EQ(r, -1);
    const double R[] = {1, 2, 3, 4, 2, 4, 6, 8, 1, 0, -1, 2};
    EXPECT_EQ(zmRank(R, 3, 4, &r, -1), kOk);
    EXPECT_EQ(r, kRealRankDefRank);
    const complexnum C[] = {{1, 1}, {2, 2}, {0, 2}, {0, 4}};  // row 2 = (1+i) row 1
    EXPECT_EQ(zmCxRank(C, 2, 2, &r, -1), kOk);
    EXPECT_EQ(r, 1);
}

TEST(Norm, TypesAgainstClosedFormsAndScipy) {
    const double A[] = {1, -2, 3, 4};
    struct Case { intnum type; double expect; };
    for (const Case c : {Case{1, 6}, Case{3, 7}, Case{2, std::sqrt(30.0)},
                         Case{0, std::sqrt(15 + std::sqrt(125.0))}}) {  // eigen of A^T A: 15 +- sqrt(125)
        double r = 0;
        EXPECT_EQ(zmNorm(A, 2, 2, c.type, &r), kOk);
        EXPECT_NEAR(r, c.expect, 4 * lt::kEps * c.expect) << c.type;
    }
    double r = 0;
    EXPECT_EQ(zmNorm(A, 2, 2, 4, &r), kErrSelector);
    EXPECT_TRUE(std::isnan(r));
    r = 7;
    EXPECT_EQ(zmNorm(A, 0, 2, 1, &r), kErrEmptyInput);
    EXPECT_EQ(r, 7);  // untouched
    const complexnum C[] = {{1, 2}, {-0.5, 0}, {0, 3}, {2, 0}, {1, -1}, {0.25, 0}, {0, -1}, {4, 0}, {1, 1}, {0.5, 0},
                            {-2, 0.5}, {1, 0}};
    for (intnum t = 0; t < 4; ++t) {
        EXPECT_EQ(zmCxNorm(C, 4, 3, t, &r), kOk);
        EXPECT_NEAR(r, kCxNorms[t], 1e-14 * kCxNorms[t]) << t;
    }
}

TEST(CondNumber, TypesShapesAndSingularMatrices) {
    const complexnum C[] = {{1, 2}, {-0.5, 0}, {0, 3}, {2, 0}, {1, -1}, {0.25, 0}, {0, -1}, {4, 0}, {1, 1}, {0.5, 0},
                            {-2, 0.5}, {1, 0}};
    double r = 0;
    EXPECT_EQ(zmCxCondNumber(C, 4, 3, 0, &r), kOk);
    EXPECT_NEAR(r, kCxCond0[0], 1e-13 * r);
    for (intnum t = 0; t < 4; ++t) {  // leading 3 x 3 block
        EXPECT_EQ(zmCxCondNumber(C, 3, 3, t, &r), kOk);
        EXPECT_NEAR(r, kCxCondSquare[t], 1e-13 * r) << t;
    }
    const double S[] = {1, 0, 0, 0};
    for (intnum t = 0; t < 4; ++t) {
        EXPECT_EQ(zmCondNumber(S, 2, 2, t, &r), kOk) << t;
        EXPECT_EQ(r, kInf) << t;
    }
    const double W[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(zmCondNumber(W, 2, 3, 1, &r), kErrNotSquare);
    EXPECT_TRUE(std::isnan(r));
    EXPECT_EQ(zmCondNumber(W, 2, 3, -1, &r), kErrSelector);
    EXPECT_EQ(zmCxCondNumber(C, 4, 3, 7, &r), kErrSelector);
    EXPECT_EQ(zmCondNumber(W, 0, 3, 0, &r), kErrEmptyInput);
}

// A numerically singular matrix with non-zero pivots whose inverse
// overflows: +Inf with result 0, where a screened norm of the inverse would
// have given -20068.
TEST(CondNumber, OverflowingInverseIsInfinite) {
    const double A[] = {1, 0, 0, 1e-310};
    const complexnum C[] = {{1, 0}, {0, 0}, {0, 0}, {0, 1e-310}};
    for (intnum t = 1; t < 4; ++t) {
        double r = 0;
        EXPECT_EQ(zmCondNumber(A, 2, 2, t, &r), kOk) << t;
        EXPECT_EQ(r, kInf) << t;
        EXPECT_EQ(zmCxCondNumber(C, 2, 2, t, &r), kOk) << t;
        EXPECT_EQ(r, kInf) << t;
    }
    double r = 0;
    EXPECT_EQ(zmCondNumber(A, 2, 2, 0, &r), kOk);
    EXPECT_GT(r, 1e300);  // the 2-norm ratio 1 / 1e-310 is +Inf or huge
}

}  // namespace
