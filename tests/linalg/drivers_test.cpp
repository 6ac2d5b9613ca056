// Linear-system drivers: LAPACK-style solve residuals |A X - B| / (|A| |X|
// n eps) below 30 (dget02's form), the triangle a Cholesky solve reads, band
// storage against the dense solve, and the tridiagonal solve from factors,
// with a pivot array it must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "linalg/drivers.h"
#include "linalg/factor.h"
#include "residual.h"

namespace {

using lt::Kind;
using lt::Mat;
using lt::operator+;

template <class T>
double SolveResidual(const Mat<T> &A, const Mat<T> &X, const Mat<T> &B) {
    const double d = lt::Norm1(lt::Minus(lt::Multiply(A, X), B));
    return d / (lt::Norm1(A) * lt::Norm1(X) * static_cast<double>(A.r) * lt::kEps);
}

template <class T>
errnum LU(const Mat<T> &A, Mat<T> &B, Mat<T> &X) {
    if constexpr (std::is_same_v<T, double>)
        return zmEqsSetByLUDri(A.v.data(), A.r, B.data(), B.c, X.data());
    else
        return zmCxEqsSetByLUDri(A.v.data(), A.r, B.data(), B.c, X.data());
}
template <class T>
errnum Chol(const Mat<T> &A, intnum tri, Mat<T> &B, Mat<T> &X) {
    if constexpr (std::is_same_v<T, double>)
        return zmEqsSetByCholeskyDri(A.v.data(), A.r, tri, B.data(), B.c, X.data());
    else
        return zmCxEqsSetByCholeskyDri(A.v.data(), A.r, tri, B.data(), B.c, X.data());
}

template <class T>
void GeneralAndPositiveDefinite() {
    for (const Kind kind : {Kind::kRandom, Kind::kGraded, Kind::kIllConditioned})
        for (const int64_t nrhs : {1, 3}) {
            const int64_t n = 9;
            const Mat<T> A = lt::Make<T>(n, n, kind, 40 + nrhs);
            Mat<T> B = lt::Make<T>(n, nrhs, Kind::kRandom, 7), X(n, nrhs);
            ASSERT_EQ(LU(A, B, X), kOk);
            EXPECT_LT(SolveResidual(A, X, B), lt::kResidualBound);
            // A^H A + I is positive definite; each triangle alone defines it.
            Mat<T> P = lt::Multiply(lt::Adjoint(A), A);
            for (int64_t i = 0; i < n; ++i) P(i, i) = P(i, i) + lt::FromReal<T>(1.0);
            for (const intnum tri : {0, 1}) {
                Mat<T> Q = P;  // spoil the half that must not be read
                for (int64_t i = 0; i < n; ++i)
                    for (int64_t j = 0; j < n; ++j)
                        if ((tri == 0 && j > i) || (tri == 1 && j < i)) Q(i, j) = lt::FromReal<T>(1e30);
                ASSERT_EQ(Chol(Q, tri, B, X), kOk);
                EXPECT_LT(SolveResidual(P, X, B), lt::kResidualBound);
            }
        }
}

TEST(Drivers, RealGeneralAndPositiveDefinite) { GeneralAndPositiveDefinite<double>(); }
TEST(Drivers, ComplexGeneralAndPositiveDefinite) { GeneralAndPositiveDefinite<complexnum>(); }

TEST(Drivers, HilbertByCholeskyAndLU) {
    const int n = 10;
    Mat<double> H(n, n), B(n, 1), X(n, 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) H(i, j) = 1.0 / (i + j + 1);
        B(i, 0) = 1.0;
    }
    ASSERT_EQ(Chol(H, 1, B, X), kOk);
    EXPECT_LT(SolveResidual(H, X, B), lt::kResidualBound);
    ASSERT_EQ(LU(H, B, X), kOk);
    EXPECT_LT(SolveResidual(H, X, B), lt::kResidualBound);
}

TEST(Drivers, CodesAndNothingWrittenOnFailure) {
    const double S[] = {1, 2, 2, 4}, N[] = {1, 2, 2, -3}, Bad[] = {1, std::nan(""), 0, 1};
    double b[] = {1, 1}, x[] = {7, 7};
    EXPECT_EQ(zmEqsByLUDri(S, 2, b, x), kErrSingularMatrix);
    EXPECT_EQ(x[0], 7);
    EXPECT_EQ(zmEqsByCholeskyDri(N, 2, 0, b, x), kErrNotPositiveDefinite);
    EXPECT_EQ(zmEqsByCholeskyDri(Bad, 2, 0, b, x), kErrInfOrNaN);
    EXPECT_EQ(zmEqsByCholeskyDri(S, 2, 2, b, x), kErrSelector);
    EXPECT_EQ(zmEqsByCholeskyDri(S, 2, -1, b, x), kErrSelector);
    EXPECT_EQ(zmEqsByLUDri(S, 0, b, x), kErrEmptyInput);
    EXPECT_EQ(zmEqsSetByLUDri(S, 2, b, 0, x), kErrEmptyInput);
    EXPECT_EQ(x[0], 7);
    // The solution over b when x is null.
    const double I2[] = {2, 0, 0, 4};
    EXPECT_EQ(zmEqsByLUDri(I2, 2, b, nullptr), kOk);
    EXPECT_EQ(b[0], 0.5);
    EXPECT_EQ(b[1], 0.25);
}

// Band storage of a random n x n matrix with kl, ku against the dense LU
// solve of the same matrix; outside entries hold NaN to show they are not
// read.
template <class T>
void BandAgainstDense(int64_t n, int64_t kl, int64_t ku, int64_t nrhs) {
    Mat<T> A = lt::Make<T>(n, n, Kind::kRandom, 100 + n + kl);
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j)
            if (j - i > ku || i - j > kl) A(i, j) = lt::FromReal<T>(0.0);
    Mat<T> band(kl + ku + 1, n);
    for (auto &v : band.v) v = lt::FromReal<T>(std::nan(""));
    for (int64_t j = 0; j < n; ++j)
        for (int64_t i = 0; i < n; ++i)
            if (j - i <= ku && i - j <= kl) band(ku + i - j, j) = A(i, j);
    const Mat<T> B = lt::Make<T>(n, nrhs, Kind::kRandom, 3);
    Mat<T> X = B;
    errnum rc;
    if constexpr (std::is_same_v<T, double>)
        rc = zmBandEqsSetDri(band.data(), n, kl, ku, X.data(), nrhs);
    else
        rc = zmCxBandEqsSetDri(band.data(), n, kl, ku, X.data(), nrhs);
    ASSERT_EQ(rc, kOk);
    EXPECT_LT(SolveResidual(A, X, B), lt::kResidualBound) << n << " " << kl << " " << ku;
}

TEST(Drivers, BandStorage) {
    BandAgainstDense<double>(8, 2, 1, 1);
    BandAgainstDense<double>(8, 0, 3, 2);
    BandAgainstDense<complexnum>(7, 1, 2, 3);
    BandAgainstDense<complexnum>(6, 3, 0, 1);
    double band[6] = {0, 1, 4, 4, 1, 0}, B[2] = {1, 1};
    EXPECT_EQ(zmBandEqsSetDri(band, 2, 1, 1, B, 1), kErrSizeMismatch);  // kl + ku not below n
    EXPECT_EQ(zmBandEqsSetDri(band, 3, -1, 1, B, 1), kErrSizeMismatch);
    double zero[6] = {0, 0, 0, 0, 0, 0}, B3[3] = {1, 2, 3};
    EXPECT_EQ(zmBandEqsSetDri(zero, 3, 0, 1, B3, 1), kErrSingularMatrix);
    EXPECT_EQ(B3[0], 1);
}

// Factor a tridiagonal matrix, solve A X = B and A^T X = B from the factors,
// and refuse a pivot array that would send dgttrs outside B.
TEST(Drivers, TridiagonalFromFactors) {
    const int n = 6, nrhs = 2;
    std::vector<double> dl = {1, -2, 0.5, 3, 1}, d = {0.1, 4, -1, 2, 5, 1}, du = {2, 1, -1, 0.25, 2};
    Mat<double> A(n, n);
    for (int i = 0; i < n; ++i) {
        A(i, i) = d[i];
        if (i + 1 < n) {
            A(i + 1, i) = dl[i];
            A(i, i + 1) = du[i];
        }
    }
    std::vector<double> du2(n - 2);
    std::vector<sizenum> ipiv(n);
    ASSERT_EQ(zmTriDiagLU(n, dl.data(), d.data(), du.data(), du2.data(), ipiv.data()), kOk);
    const Mat<double> B = lt::Make<double>(n, nrhs, Kind::kRandom, 9);
    for (const intnum trans : {0, 1}) {
        Mat<double> X = B;
        ASSERT_EQ(zmTriDiagEqsSetByLU(trans, n, nrhs, dl.data(), d.data(), du.data(), du2.data(), ipiv.data(),
                                      X.data(), n),
                  kOk);
        const Mat<double> M = trans == 0 ? A : lt::Adjoint(A);
        EXPECT_LT(SolveResidual(M, X, B), lt::kResidualBound) << trans;
    }
    for (const sizenum bad : {0, -5, 99, 4}) {
        std::vector<sizenum> p = ipiv;
        p[1] = bad;  // entry 1 must be 2 or 3
        std::vector<double> x(B.v);
        EXPECT_EQ(zmTriDiagEqsByLU(0, n, dl.data(), d.data(), du.data(), du2.data(), p.data(), x.data(), n),
                  kErrIndexOutOfRange)
            << bad;
        EXPECT_EQ(x, B.v);
    }
}

}  // namespace
