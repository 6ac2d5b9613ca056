// QR (Householder with and without pivoting, Givens, fast Givens) and
// Hessenberg cores: residuals, orthogonality and the conventions of scipy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "linalg/qr.h"
#include "residual.h"

namespace {

#include "conventions.inc"

using lt::Kind;
using lt::Mat;

// Selects the real or complex core by element type, so that CheckHouseholder can be written once.
// Q and R may both be null, in which case R replaces the leading rows of A.
template <class T>
errnum Householder(T *A, sizenum m, sizenum n, intnum opt, T *Q, T *R) {
    if constexpr (std::is_same_v<T, double>)
        return zmQRWithoutPivot(A, m, n, opt, Q, R);
    else
        return zmCxQRWithoutPivot(A, m, n, opt, Q, R);
}
template <class T>
errnum Pivoted(T *A, sizenum m, sizenum n, intnum opt, sizenum *perm, T *Q, T *R) {
    if constexpr (std::is_same_v<T, double>)
        return zmQRWithPivot(A, m, n, opt, perm, Q, R);
    else
        return zmCxQRWithPivot(A, m, n, opt, perm, Q, R);
}

// Demands exact zeros below the diagonal, not small values. The column limit min(i, R.c) keeps
// tall matrices in range: in a 9 x 4 R, row 8 is checked over columns 0 to 3.
template <class T>
void ExpectUpperTrapezoidal(const Mat<T> &R) {
    for (int64_t i = 0; i < R.r; ++i)
        for (int64_t j = 0; j < (i < R.c ? i : R.c); ++j) ASSERT_EQ(lt::Abs(R(i, j)), 0.0) << i << "," << j;
}

struct Shape {
    int64_t m, n;
    Kind kind;
};
const Shape kShapes[] = {{1, 1, Kind::kRandom},  {9, 4, Kind::kRandom},          {4, 9, Kind::kRandom},
                         {50, 50, Kind::kGraded}, {50, 50, Kind::kIllConditioned}, {300, 200, Kind::kRandom}};

template <class T>
void CheckHouseholder() {
    uint64_t seed = 70;
    for (const Shape &s : kShapes)
        for (intnum opt : {0, 1}) {
            // opt 0 asks for the full form and 1 for the reduced one. For 9 x 4 that is Q 9 x 9
            // with R 9 x 4, against Q 9 x 4 with R 4 x 4. For 4 x 9 both forms have Q 4 x 4 and R
            // 4 x 9.
            const int64_t k = s.m < s.n ? s.m : s.n, qc = opt == 0 ? s.m : k, rr = opt == 0 ? s.m : k;
            const Mat<T> A = lt::Make<T>(s.m, s.n, s.kind, seed++);
            Mat<T> a = A, Q(s.m, qc), R(rr, s.n);
            ASSERT_EQ(Householder(a.data(), s.m, s.n, opt, Q.data(), R.data()), 0);
            // With separate outputs the input must stay untouched. The byte comparison also
            // notices a zero that changed sign, and the pivoted call below relies on a still being
            // equal to A.
            EXPECT_EQ(std::memcmp(a.v.data(), A.v.data(), A.v.size() * sizeof(T)), 0);
            ExpectUpperTrapezoidal(R);
            EXPECT_LE(lt::Residual(A, lt::Multiply(Q, R), s.m > s.n ? s.m : s.n), lt::kResidualBound);
            EXPECT_LE(lt::Orthogonality(Q), lt::kResidualBound);
            std::vector<sizenum> perm(s.n);
            Mat<T> Qp(s.m, qc), Rp(rr, s.n);
            ASSERT_EQ(Pivoted(a.data(), s.m, s.n, opt, perm.data(), Qp.data(), Rp.data()), 0);
            // perm[j] is the zero-based index of the column of A that was moved to position j, so
            // the factorisation to check is A(:, perm) = Q R.
            Mat<T> AP(s.m, s.n);
            for (int64_t i = 0; i < s.m; ++i)
                for (int64_t j = 0; j < s.n; ++j) AP(i, j) = A(i, perm[j]);
            ExpectUpperTrapezoidal(Rp);
            EXPECT_LE(lt::Residual(AP, lt::Multiply(Qp, Rp), s.m > s.n ? s.m : s.n), lt::kResidualBound);
            EXPECT_LE(lt::Orthogonality(Qp), lt::kResidualBound);
            // R alone, written over A's leading rows.
            Mat<T> over = A;
            ASSERT_EQ(Householder(over.data(), s.m, s.n, 1, static_cast<T *>(nullptr), static_cast<T *>(nullptr)), 0);
            // Only magnitudes are compared, since a row of R is determined only up to a factor of
            // modulus 1. The loop includes the part below the diagonal, where R is zero, so no
            // reflector data may remain in the overwritten rows.
            const double tol = 1e-12 * lt::Norm1(A);
            for (int64_t i = 0; i < k; ++i)
                for (int64_t j = 0; j < s.n; ++j) ASSERT_NEAR(lt::Abs(over(i, j)), lt::Abs(R(i, j)), tol);
        }
}

TEST(QR, HouseholderResidualsRealAndComplex) {
    CheckHouseholder<double>();
    CheckHouseholder<complexnum>();
}

TEST(QR, PivotOrderMatchesScipy) {
    std::vector<double> t(kTall, kTall + 15);
    std::vector<sizenum> perm(3);
    ASSERT_EQ(zmQRWithPivot(t.data(), 5, 3, 1, perm.data(), nullptr, nullptr), 0);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(perm[j], kQRPivPerm[j]);
    std::vector<complexnum> c(kAc, kAc + 16);
    std::vector<sizenum> cp(4);
    ASSERT_EQ(zmCxQRWithPivot(c.data(), 4, 4, 1, cp.data(), nullptr, nullptr), 0);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(cp[j], kCxQRPivPerm[j]);
    // The columns are (1, 2) and (10, 20). The second has the larger norm and is taken first,
    // which gives the order 1, 0.
    std::vector<double> p = {1, 10, 2, 20};
    std::vector<sizenum> pp(2);
    ASSERT_EQ(zmQRWithPivot(p.data(), 2, 2, 0, pp.data(), nullptr, nullptr), 0);
    EXPECT_EQ(pp, (std::vector<sizenum>{1, 0}));
}

TEST(QR, ScreensAndSizes) {
    std::vector<double> a = {1, std::numeric_limits<double>::infinity()};
    std::vector<double> q(4), r(2);
    std::vector<sizenum> perm(1);
    EXPECT_EQ(zmQRWithoutPivot(a.data(), 2, 1, 0, q.data(), r.data()), kErrInfOrNaN);
    EXPECT_EQ(zmQRWithPivot(a.data(), 2, 1, 0, perm.data(), q.data(), r.data()), kErrInfOrNaN);
    // The array still holds an infinity, yet a row count of zero must be reported as empty input.
    EXPECT_EQ(zmQRWithoutPivot(a.data(), 0, 1, 0, q.data(), r.data()), kErrEmptyInput);
    // For a single element Q can only be 1 or -1, so the product gives back -3.5 exactly,
    // whichever sign the core picks.
    std::vector<double> one = {-3.5}, q1(1), r1(1);
    ASSERT_EQ(zmQRWithoutPivot(one.data(), 1, 1, 0, q1.data(), r1.data()), 0);
    EXPECT_EQ(q1[0] * r1[0], -3.5);
    EXPECT_EQ(std::fabs(q1[0]), 1.0);
    intnum rank = 0;
    EXPECT_EQ(zmqrd(a.data(), 2, 1, 3, q.data(), r.data(), &rank), kErrSelector);
}

TEST(Givens, ExamplesOfBothMethods) {
    std::vector<double> a = {3, 4}, q(4), r(2);
    intnum rank = 0;
    // The column (3, 4) has norm 5, so the first column of Q is (0.6, 0.8). The same a goes to
    // FastGivensQR below, so this call must leave it unchanged.
    ASSERT_EQ(GivensQR(a.data(), 2, 1, q.data(), r.data(), &rank), 0);
    EXPECT_EQ(rank, 1);
    EXPECT_NEAR(r[0], 5, 1e-15);
    EXPECT_EQ(r[1], 0.0);
    const double gq[] = {0.6, -0.8, 0.8, 0.6};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], gq[i], 1e-15);
    ASSERT_EQ(FastGivensQR(a.data(), 2, 1, q.data(), r.data(), &rank), 0);
    EXPECT_EQ(rank, 1);
    EXPECT_NEAR(r[0], 5, 1e-15);
    EXPECT_EQ(r[1], 0.0);
    // The second column has the opposite sign to the one from GivensQR: that Q is a rotation with
    // determinant 1, this one a reflection with determinant -1. Both reproduce the input.
    const double fq[] = {0.6, 0.8, 0.8, -0.6};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], fq[i], 1e-15);
    // A zero column changes neither the rank count nor its rows.
    std::vector<double> z = {0, 1, 0, 2, 0, 3}, zq(9), zr(6);
    ASSERT_EQ(GivensQR(z.data(), 3, 2, zq.data(), zr.data(), &rank), 0);
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(zr[0], 0.0);
    EXPECT_EQ(zr[2], 0.0);
    double c = 0, s = 0;
    // A second entry that is already zero needs no rotation, so the parameters must be those of
    // the identity, c = 1 and s = 0.
    GivensParams(&c, &s, 1.0, 0.0);
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(ApplyFastGivens(1, 0, 2, a.data(), 2, 1, 0, 1, 1), kErrIndexOutOfRange);
}

TEST(Givens, ResidualsOnRandomAndGradedMatrices) {
    for (Kind kind : {Kind::kRandom, Kind::kGraded})
        for (int method : {kQRGivens, kQRFastGivens}) {
            const Mat<double> A = lt::Make<double>(60, 40, kind, 90 + method);
            Mat<double> a = A, Q(60, 60), R(60, 40);
            intnum rank = 0;
            ASSERT_EQ(zmqrd(a.data(), 60, 40, method, Q.data(), R.data(), &rank), 0);
            EXPECT_EQ(rank, 40);
            EXPECT_LE(lt::Residual(A, lt::Multiply(Q, R), 60), lt::kResidualBound) << method;
            EXPECT_LE(lt::Orthogonality(Q), lt::kResidualBound) << method;
        }
}

// The scale factors of fast Givens grow by up to a factor 2 per
// transformation; a column whose entries keep the growth at its worst (each
// new entry equal in size to the accumulated one) overflowed the unscaled
// form. With rescaling the factorisation stays exact.
TEST(Givens, FastGivensRescalesBeforeOverflow) {
    // Eliminating the first column takes 1099 transformations. Doubling each time would bring a
    // scale factor near 2^1099, beyond the double range, which ends just below 2^1024.
    const sizenum m = 1100, n = 2;
    Mat<double> A(m, n);
    for (int64_t i = 0; i < m; ++i) {
        A(i, 0) = 1.0;
        A(i, 1) = static_cast<double>(i % 7) - 3.0;
    }
    Mat<double> a = A, Q(m, m), R(m, n);
    intnum rank = 0;
    ASSERT_EQ(FastGivensQR(a.data(), m, n, Q.data(), R.data(), &rank), 0);
    for (double v : R.v) ASSERT_TRUE(std::isfinite(v));
    // The first column is all ones, so the size of R(0, 0) is its norm, sqrt(1100), about 33.17.
    // The sign is left open.
    EXPECT_NEAR(std::fabs(R(0, 0)), std::sqrt(static_cast<double>(m)), 1e-10);
    EXPECT_LE(lt::Residual(A, lt::Multiply(Q, R), m), lt::kResidualBound);
}

template <class T>
errnum HessCore(T *A, sizenum n, sizenum lo, sizenum hi, T *H, T *Q) {
    if constexpr (std::is_same_v<T, double>)
        return zmHessenberg(A, n, lo, hi, H, Q);
    else
        return zmCxHessenberg(A, n, lo, hi, H, Q);
}

// Reduces the block lo..hi, both ends inclusive, and checks A = Q H Q^H, the orthogonality of Q
// and exact zeros below the first subdiagonal.
template <class T>
void CheckHessenberg(int64_t n, sizenum lo, sizenum hi, Kind kind) {
    // The loops below clear everything under the diagonal outside the block. With n = 60, lo = 7
    // and hi = 50 that is columns 0 to 6 and rows 51 to 59. Without it the partial reduction could
    // not leave a Hessenberg matrix.
    Mat<T> A = lt::Make<T>(n, n, kind, 100 + n + lo);
    // Rows and columns outside lo..hi already triangular, as balancing leaves them.
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < i; ++j)
            if (j < lo || i > hi) A(i, j) = lt::FromReal<T>(0.0);
    Mat<T> a = A, H(n, n), Q(n, n);
    ASSERT_EQ(HessCore(a.data(), n, lo, hi, H.data(), Q.data()), 0);
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j + 1 < i; ++j) ASSERT_EQ(lt::Abs(H(i, j)), 0.0);
    EXPECT_LE(lt::Residual(A, lt::Multiply(lt::Multiply(Q, H), lt::Adjoint(Q)), n), lt::kResidualBound);
    EXPECT_LE(lt::Orthogonality(Q), lt::kResidualBound);
    // Entries outside the reduced block are kept as they were.
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < lo; ++j) ASSERT_EQ(lt::Abs(H(i, j)), lt::Abs(A(i, j)));
}

TEST(Hessenberg, ResidualsFullAndPartialRealAndComplex) {
    CheckHessenberg<double>(80, 0, 79, Kind::kRandom);
    CheckHessenberg<double>(80, 0, 79, Kind::kGraded);
    CheckHessenberg<double>(60, 7, 50, Kind::kRandom);
    CheckHessenberg<complexnum>(60, 0, 59, Kind::kRandom);
    CheckHessenberg<complexnum>(60, 5, 40, Kind::kRandom);
}

TEST(Hessenberg, MatchesScipyAndRefusesBadBounds) {
    std::vector<double> a(kA, kA + 16), q(16);
    // A null H makes the result replace A, which is why a itself is compared with the reference.
    ASSERT_EQ(zmHessenberg(a.data(), 4, 0, 3, nullptr, q.data()), 0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], kHess[i], 1e-14) << i;
    // A 2 x 2 matrix is already in Hessenberg form, so it must come back unchanged with Q exactly
    // the identity.
    std::vector<double> two = {1, 2, 3, 4}, q2(4);
    ASSERT_EQ(zmHessenberg(two.data(), 2, 0, 1, nullptr, q2.data()), 0);
    EXPECT_EQ(two, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(q2, (std::vector<double>{1, 0, 0, 1}));
    // The bounds must satisfy lo <= hi < n. This call breaks the first condition with 1 > 0, the
    // next one the second with hi = 2 for n = 2.
    EXPECT_EQ(zmHessenberg(two.data(), 2, 1, 0, nullptr, q2.data()), kErrIndexOutOfRange);
    EXPECT_EQ(zmHessenberg(two.data(), 2, 0, 2, nullptr, q2.data()), kErrIndexOutOfRange);
    two[1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(zmHessenberg(two.data(), 2, 0, 1, nullptr, q2.data()), kErrInfOrNaN);
}

}  // namespace
