// LU, Cholesky, tridiagonal LU and balancing cores: conventions against
// scipy (tests/reference/linalg_conventions.py, same OpenBLAS) and accuracy
// by scaled residuals on random, graded and ill-conditioned matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "linalg/factor.h"
#include "residual.h"

namespace {

#include "conventions.inc"

using lt::Kind;
using lt::Mat;

// Overloaded on the scalar type so that CheckCholesky can compare real and complex entries with
// one expression. The complex form takes the modulus of the difference through hypot.
double Diff(double a, double b) { return std::fabs(a - b); }
double Diff(const complexnum &a, const complexnum &b) { return std::hypot(a.re - b.re, a.im - b.im); }

// Gives the templated checks one name for both cores. The branch that does not fit T is discarded
// at compile time, so no pointer of the wrong element type reaches either call.
template <class T>
errnum LUCore(T *A, sizenum m, sizenum n, sizenum *piv, intnum *parity) {
    if constexpr (std::is_same_v<T, double>)
        return zmLUFactorEx(A, m, n, piv, parity);
    else
        return zmCxLUEx(A, m, n, piv, parity);
}

// P A = L U rebuilt from the packed factors and the interchanges.
template <class T>
double LUResidual(const Mat<T> &A, const Mat<T> &F, const std::vector<sizenum> &piv) {
    // k = min(m, n) is the number of elimination steps. With L as m x k and U as k x n the product
    // has the shape of A for tall and wide input alike.
    const int64_t m = A.r, n = A.c, k = m < n ? m : n;
    Mat<T> L(m, k), U(k, n);
    // The unit diagonal of L is not stored: the diagonal of F belongs to U, so the ones have to be
    // written here.
    for (int64_t i = 0; i < m; ++i)
        for (int64_t j = 0; j < k; ++j) L(i, j) = i == j ? lt::FromReal<T>(1.0) : (i > j ? F(i, j) : lt::FromReal<T>(0.0));
    // U takes the diagonal and what lies above it; for wide input that includes the columns past
    // k.
    for (int64_t i = 0; i < k; ++i)
        for (int64_t j = i; j < n; ++j) U(i, j) = F(i, j);
    Mat<T> PA = A;
    // piv lists interchanges, not a permutation: step i swaps row i with row piv[i], 0-based, and
    // later swaps act on rows already moved. Ascending order is therefore required. For {1, 1}
    // step 0 swaps rows 0 and 1 and step 1 does nothing.
    for (int64_t i = 0; i < k; ++i)
        for (int64_t j = 0; j < n; ++j) std::swap(PA(i, j), PA(piv[i], j));
    return lt::Residual(PA, lt::Multiply(L, U), k);
}

struct Shape {
    int64_t m, n;
    Kind kind;
};

// Factors a copy of each matrix and checks the residual, the parity and the tail of the pivots. A
// failed ASSERT leaves this helper but not the test that called it, so the other scalar type is
// still checked.
template <class T>
void CheckLUResiduals() {
    const Shape shapes[] = {{1, 1, Kind::kRandom},  {7, 3, Kind::kRandom},   {3, 7, Kind::kRandom},
                            {60, 60, Kind::kGraded}, {60, 60, Kind::kIllConditioned}, {500, 500, Kind::kRandom}};
    uint64_t seed = 11;
    for (const Shape &s : shapes) {
        // A new seed per shape gives each its own matrix while keeping runs repeatable.
        const Mat<T> A = lt::Make<T>(s.m, s.n, s.kind, seed++);
        Mat<T> F = A;
        // The pivot array has m entries, not min(m, n), because tall input fills the tail as well.
        std::vector<sizenum> piv(static_cast<size_t>(s.m));
        // Starts at 7, which is neither parity, so a core that forgets to write it fails the
        // comparison below.
        intnum parity = 7;
        ASSERT_EQ(LUCore(F.data(), s.m, s.n, piv.data(), &parity), 0);
        EXPECT_LE(LUResidual(A, F, piv), lt::kResidualBound) << s.m << "x" << s.n;
        // An entry with piv[i] != i is one true swap and toggles the bit, so parity is 1 for an
        // odd number of swaps. {1, 1} holds one swap and gives 1.
        int odd = 0;
        for (int64_t i = 0; i < (s.m < s.n ? s.m : s.n); ++i) odd ^= piv[i] != i;
        EXPECT_EQ(parity, odd);
        // Rows beyond the last column have no elimination step and must hold their own index: for
        // 7 x 3 entries 3 to 6 are 3 to 6. For wide input the loop does not run.
        for (int64_t i = s.n; i < s.m; ++i) EXPECT_EQ(piv[i], i);
    }
}

TEST(LU, ScaledResidualsRealAndComplex) {
    CheckLUResiduals<double>();
    CheckLUResiduals<complexnum>();
}

TEST(LU, FactorsAndPivotsMatchScipy) {
    std::vector<double> a(kA, kA + 16);
    std::vector<sizenum> piv(4);
    intnum parity = 0;
    ASSERT_EQ(zmLUFactor(a.data(), 4, piv.data(), &parity), 0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], kLU[i], 1e-14) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(piv[i], kLUPiv[i]);
    std::vector<complexnum> c(kAc, kAc + 16);
    ASSERT_EQ(zmCxLU(c.data(), 4, piv.data(), &parity), 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(c[i].re, kCxLU[i].re, 1e-14) << i;
        EXPECT_NEAR(c[i].im, kCxLU[i].im, 1e-14) << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(piv[i], kCxLUPiv[i]);
    std::vector<double> t(kTall, kTall + 15);
    std::vector<sizenum> tp(5);
    ASSERT_EQ(zmLUFactorEx(t.data(), 5, 3, tp.data(), &parity), 0);
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(t[i], kTallLU[i], 1e-14) << i;
    // The reference has three pivots for the 5 x 3 matrix; entries 3 and 4 are the identity tail.
    const std::vector<sizenum> want = {kTallLUPiv[0], kTallLUPiv[1], kTallLUPiv[2], 3, 4};
    EXPECT_EQ(tp, want);
}

TEST(LU, SingularAndPermutationCases) {
    // A zero matrix has no usable pivot at all, yet it yields a warning with the outputs filled
    // in: identity pivots, and parity going from 5 to 0.
    std::vector<double> z = {0, 0, 0, 0};
    std::vector<sizenum> piv(2);
    intnum parity = 5;
    EXPECT_EQ(zmLUFactor(z.data(), 2, piv.data(), &parity), kWarnSingularFactor);
    EXPECT_EQ(piv, (std::vector<sizenum>{0, 1}));
    EXPECT_EQ(parity, 0);
    EXPECT_EQ(z, (std::vector<double>{0, 0, 0, 0}));
    std::vector<double> p = {0, 1, 1, 0};
    EXPECT_EQ(zmLUFactor(p.data(), 2, piv.data(), &parity), 0);
    EXPECT_EQ(piv, (std::vector<sizenum>{1, 1}));
    EXPECT_EQ(parity, 1);
    EXPECT_EQ(p, (std::vector<double>{1, 0, 0, 1}));
    // A singular 500 x 500 (rank 499) still gives complete factors.
    Mat<double> A = lt::Make<double>(500, 500, Kind::kRandom, 3);
    // Elimination on a column of zeros produces exact zeros, so the last pivot is exactly 0 and
    // not merely tiny, which is what the warning needs.
    for (int64_t i = 0; i < 500; ++i) A(i, 499) = 0.0;
    Mat<double> F = A;
    std::vector<sizenum> pv(500);
    EXPECT_EQ(zmLUFactor(F.data(), 500, pv.data(), &parity), kWarnSingularFactor);
    EXPECT_LE(LUResidual(A, F, pv), lt::kResidualBound);
}

TEST(LU, ScreenOnlyOnTheComplexSide) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<complexnum> c = {{1, 0}, {nan, 0}, {2, 0}, {3, 0}};
    std::vector<sizenum> piv(2, -1);
    intnum parity = 9;
    EXPECT_EQ(zmCxLU(c.data(), 2, piv.data(), &parity), kErrInfOrNaN);
    // The old value 9 shows that the refusal comes before parity is written.
    EXPECT_EQ(parity, 9);
    std::vector<double> r = {1, nan, 2, 3};
    // The real core does not screen its input, so the test asks for any nonnegative code, success
    // or warning, and says nothing about the factors.
    EXPECT_GE(zmLUFactor(r.data(), 2, piv.data(), &parity), 0);
    EXPECT_EQ(zmLUFactorEx(r.data(), 0, 2, piv.data(), &parity), kErrEmptyInput);
}

// Compares all n * n entries, so the triangle that does not hold the factor must match the
// reference too.
template <class T>
void CheckCholesky(const T *spd, const T *want, int n) {
    std::vector<T> a(spd, spd + n * n);
    if constexpr (std::is_same_v<T, double>)
        ASSERT_EQ(zmFullCholesky(a.data(), n, 1), 0);
    else
        ASSERT_EQ(zmCxFullCholesky(a.data(), n, 1), 0);
    for (int i = 0; i < n * n; ++i) EXPECT_LE(Diff(a[i], want[i]), 1e-13) << i;
}

TEST(Cholesky, FullFactorMatchesScipyAndRebuilds) {
    CheckCholesky<double>(kSPD, kChol, 4);
    CheckCholesky<complexnum>(kHPD, kCxChol, 4);
    for (Kind kind : {Kind::kRandom, Kind::kIllConditioned}) {
        const int64_t n = 200;
        const Mat<double> B = lt::Make<double>(n, n, kind, 21);
        Mat<double> A = lt::Multiply(lt::Adjoint(B), B);
        // B^H B is positive definite only in exact arithmetic when B is nearly singular. The shift
        // keeps rounding from pushing a pivot to zero or below.
        for (int64_t i = 0; i < n; ++i) A(i, i) += 1e-3;
        Mat<double> R = A;
        ASSERT_EQ(zmFullCholesky(R.data(), n, 1), 0);
        // The strict lower triangle must be cleared exactly, because the product below reads R as
        // a full matrix.
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < i; ++j) ASSERT_EQ(R(i, j), 0.0);
        EXPECT_LE(lt::Residual(A, lt::Multiply(lt::Adjoint(R), R), n), lt::kResidualBound);
        // The last argument selects the factor: 1 gives upper R with A = R^H R, 0 gives lower L
        // with A = L L^H.
        Mat<double> L = A;
        ASSERT_EQ(zmFullCholesky(L.data(), n, 0), 0);
        EXPECT_LE(lt::Residual(A, lt::Multiply(L, lt::Adjoint(L)), n), lt::kResidualBound);
    }
    const Mat<complexnum> B = lt::Make<complexnum>(80, 80, Kind::kRandom, 5);
    const Mat<complexnum> H = lt::Multiply(lt::Adjoint(B), B);
    Mat<complexnum> R = H;
    ASSERT_EQ(zmCxFullCholesky(R.data(), 80, 1), 0);
    EXPECT_LE(lt::Residual(H, lt::Multiply(lt::Adjoint(R), R), 80), lt::kResidualBound);
}

TEST(Cholesky, ExamplesAndRefusals) {
    // By hand: r00 = sqrt(4) = 2, r01 = 2 / 2 = 1, r11 = sqrt(3 - 1 * 1) = sqrt(2), and the entry
    // below the diagonal becomes 0.
    std::vector<double> a = {4, 2, 2, 3};
    ASSERT_EQ(zmFullCholesky(a.data(), 2, 1), 0);
    EXPECT_EQ(a[0], 2.0);
    EXPECT_EQ(a[1], 1.0);
    EXPECT_EQ(a[2], 0.0);
    EXPECT_DOUBLE_EQ(a[3], std::sqrt(2.0));
    // The second pivot would be 1 - 2 * 2 = -3, so the matrix is refused, and the caller's data
    // must come back unchanged.
    std::vector<double> bad = {1, 2, 2, 1};
    EXPECT_EQ(zmFullCholesky(bad.data(), 2, 1), kErrNotPositiveDefinite);
    EXPECT_EQ(bad, (std::vector<double>{1, 2, 2, 1}));
    // The same matrix in packed form: one triangle only, n(n + 1) / 2 = 3 values.
    std::vector<double> p = {4, 2, 3};
    ASSERT_EQ(zmCholesky(p.data(), 2), 0);
    EXPECT_EQ(p[0], 2.0);
    EXPECT_EQ(p[1], 1.0);
    EXPECT_DOUBLE_EQ(p[2], std::sqrt(2.0));
    std::vector<double> packed(kSPDPacked, kSPDPacked + 10);
    ASSERT_EQ(zmCholesky(packed.data(), 4), 0);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(packed[i], kPackedChol[i], 1e-14);
    std::vector<double> np = {1, 2, 1};
    EXPECT_EQ(zmCholesky(np.data(), 2), kErrNotPositiveDefinite);
    EXPECT_EQ(zmCholesky(np.data(), 0), kErrEmptyInput);
}

TEST(TriDiagLU, MatchesDgttrfAndRebuilds) {
    // An interchange can fill a second superdiagonal, so du2 is an output with n - 2 entries
    // beside the two off-diagonals of n - 1.
    std::vector<double> dl(kTriDl, kTriDl + 4), d(kTriD, kTriD + 5), du(kTriDu, kTriDu + 4), du2(3);
    std::vector<sizenum> ipiv(5);
    ASSERT_EQ(zmTriDiagLU(5, dl.data(), d.data(), du.data(), du2.data(), ipiv.data()), 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(dl[i], kTriDlF[i], 1e-15);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(d[i], kTriDF[i], 1e-15);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(du[i], kTriDuF[i], 1e-15);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(du2[i], kTriDu2F[i], 1e-15);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ipiv[i], kTriPiv[i]);
    EXPECT_TRUE(ValidTriDiagPivots(ipiv.data(), 5));
}

// An exactly zero pivot: +20003 with the factors dgttrf completed, all
// written together (not the input diagonals beside new pivots).
TEST(TriDiagLU, ZeroPivotGivesCompleteFactors) {
    std::vector<double> dl = {0, 1}, d = {0, 2, 3}, du = {1, 1}, du2(1);
    std::vector<sizenum> ipiv(3);
    EXPECT_EQ(zmTriDiagLU(3, dl.data(), d.data(), du.data(), du2.data(), ipiv.data()), kWarnSingularFactor);
    EXPECT_TRUE(ValidTriDiagPivots(ipiv.data(), 3));
    // Rebuild: apply the factors to the identity and compare with A.
    const double A[3][3] = {{0, 1, 0}, {0, 2, 1}, {0, 1, 3}};
    for (int col = 0; col < 3; ++col) {
        // x = U e_col, then undo L and the interchanges from the last step.
        double x[3] = {0, 0, 0};
        // U has the diagonal and two superdiagonals.
        double U[3][3] = {{d[0], du[0], du2[0]}, {0, d[1], du[1]}, {0, 0, d[2]}};
        for (int i = 0; i < 3; ++i) x[i] = U[i][col];
        // Elimination ran downwards, so it is undone upwards, and within a step the multiplier
        // goes back in before the swap. For column 2, U gives (0, 1, 2.5); with dl[1] = 0.5 the
        // last entry becomes 2.5 + 0.5 = 3, as in A.
        for (int i = 1; i >= 0; --i) {
            x[i + 1] += dl[i] * x[i];
            // These pivots are 1-based, unlike those of the dense LU: i + 1 means no swap and i +
            // 2 means a swap with the row below.
            if (ipiv[i] == i + 2) std::swap(x[i], x[i + 1]);
        }
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(x[i], A[i][col]) << i << "," << col;
    }
}

TEST(TriDiagLU, PivotValidation) {
    // Counting from 1, entry i may be i or i + 1, and the last must be n as it has no row below. A
    // leading 3 reaches two rows down; a final 2 points upwards.
    const sizenum good[] = {2, 2, 3};
    const sizenum outOfRange[] = {3, 2, 3};
    const sizenum wrongLast[] = {1, 2, 2};
    EXPECT_TRUE(ValidTriDiagPivots(good, 3));
    EXPECT_FALSE(ValidTriDiagPivots(outOfRange, 3));
    EXPECT_FALSE(ValidTriDiagPivots(wrongLast, 3));
    EXPECT_FALSE(ValidTriDiagPivots(good, 0));
}

TEST(Balance, MatchesDgebalForEveryJob) {
    struct Case {
        intnum job;
        const double *want, *scale;
        const int32_t *lohi;
    } cases[] = {{kBalanceBoth, kBalBoth, kBalBothScale, kBalBothLoHi},
                 {kBalancePermute, kBalPermute, kBalPermuteScale, kBalPermuteLoHi},
                 {kBalanceScale, kBalScale, kBalScaleScale, kBalScaleLoHi}};
    for (const Case &c : cases) {
        std::vector<double> a(kBalIn, kBalIn + 16), scale(4);
        sizenum lo = -1, hi = -1;
        ASSERT_EQ(zmMatrixBalance(c.job, a.data(), 4, &lo, &hi, scale.data(), nullptr), 0);
        // Exact equality is fair here: dgebal permutes and scales by powers of the radix, which
        // does not round these values.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(a[i], c.want[i]) << c.job << ":" << i;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(scale[i], c.scale[i]);
        EXPECT_EQ(lo, c.lohi[0]);
        EXPECT_EQ(hi, c.lohi[1]);
    }
    // With a separate output buffer the result goes there. The job that does nothing must still
    // report the full range 0 to 3 and unit scales.
    std::vector<double> a(kBalIn, kBalIn + 16), b(16), scale(4);
    sizenum lo = 0, hi = 0;
    ASSERT_EQ(zmMatrixBalance(kBalanceNone, a.data(), 4, &lo, &hi, scale.data(), b.data()), 0);
    EXPECT_EQ(b, a);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 3);
    EXPECT_EQ(scale, (std::vector<double>(4, 1.0)));
    EXPECT_EQ(zmMatrixBalance(4, a.data(), 4, &lo, &hi, scale.data(), nullptr), kErrSelector);
    EXPECT_EQ(zmMatrixBalance(0, a.data(), 0, &lo, &hi, scale.data(), nullptr), kErrEmptyInput);
}

TEST(Balance, NonFiniteInputIsRefusedBeforeLapack) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        std::vector<double> a = {1, bad, 0, 2}, scale(2, -1);
        // The -5 is a marker: lo must keep it when the input is refused.
        sizenum lo = -5, hi = -5;
        EXPECT_EQ(zmMatrixBalance(kBalanceBoth, a.data(), 2, &lo, &hi, scale.data(), nullptr), kErrInfOrNaN);
        EXPECT_EQ(lo, -5);
        // The bad value sits in an imaginary part, so a screen of real parts alone would miss it.
        std::vector<complexnum> c = {{1, 0}, {0, bad}, {0, 0}, {2, 0}};
        EXPECT_EQ(zmCxMatrixBalance(kBalanceScale, c.data(), 2, &lo, &hi, scale.data(), nullptr), kErrInfOrNaN);
    }
}

}  // namespace
