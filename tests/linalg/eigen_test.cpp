// Eigenvalue and eigenvector cores: scaled residuals on random, graded,
// defective and nearly defective matrices, LAPACK's order (checked against
// scipy), normalisation, the triangle the symmetric drivers read, and the
// codes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eigen_check.h"
#include "eigen_reference.inc"
#include "linalg/eigen.h"

namespace {

using et::C;
using namespace et;
using lt::Mat;

// Jordan block of order n for eigenvalue 2, optionally perturbed in the
// corner (nearly defective: eigenvalues 2 + delta^(1/n) w^k).
Mat<double> Jordan(int64_t n, double delta) {
    // Only the diagonal, the superdiagonal and the corner are written below; the other entries
    // must already be zero from the constructor.
    Mat<double> J(n, n);
    for (int64_t i = 0; i < n; ++i) {
        J(i, i) = 2.0;
        if (i + 1 < n) J(i, i + 1) = 1.0;
    }
    // With delta = 0 the block stays defective. For n = 6 and delta = 1e-12 the eigenvalues lie on
    // a circle of radius (1e-12)^(1/6) = 0.01 around 2, so a tiny perturbation moves them far. For
    // n = 1 the corner is the diagonal itself and the 2 would be lost.
    J(n - 1, 0) = delta;
    return J;
}

std::vector<Mat<double>> RealCases() {
    std::vector<Mat<double>> v;
    v.push_back(et::FromTable<double>(eigen_ref::kA4, 4, 4));
    v.push_back(lt::Make<double>(1, 1, lt::Kind::kRandom, 1));
    v.push_back(lt::Make<double>(12, 12, lt::Kind::kRandom, 2));
    v.push_back(lt::Make<double>(12, 12, lt::Kind::kGraded, 3));
    v.push_back(lt::Make<double>(40, 40, lt::Kind::kRandom, 4));
    v.push_back(Jordan(6, 0.0));
    v.push_back(Jordan(6, 1e-12));
    return v;
}

// Checks LAPACK's scaling of complex eigenvectors: each column has Euclidean norm 1 and its
// component of largest modulus is real.
void ExpectNormalised(const Mat<C> &V) {
    for (int64_t j = 0; j < V.c; ++j) {
        double s = 0.0, big = -1.0, bigIm = 0.0;
        for (int64_t i = 0; i < V.r; ++i) {
            const double a = lt::Abs(V(i, j));
            s += a * a;
            // Starting big at -1 makes the first row count even if it is zero. The margin lets the
            // earliest of nearly equal components win, so rounding in a later one cannot switch
            // the choice to an entry that was not made real.
            if (a > big + 1e-12) big = a, bigIm = V(i, j).im;
        }
        EXPECT_NEAR(std::sqrt(s), 1.0, 1e-13) << "column " << j;
        EXPECT_NEAR(bigIm, 0.0, 1e-13) << "column " << j;
    }
}

TEST(EigenGeneral, RealResidualsAndNormalisation) {
    for (const auto &A : RealCases()) {
        const int64_t n = A.r;
        std::vector<C> w(n), w0(n);
        Mat<C> V(n, n);
        ASSERT_EQ(zmEigenValueVector(A.v.data(), n, 1, w.data(), V.data()), 0);
        EXPECT_LT(et::EigenResidual(et::Widen(A), V, w), lt::kResidualBound) << "n=" << n;
        ExpectNormalised(V);
        // Eigenvalues only: the same values in the same order.
        ASSERT_EQ(zmEigenValueVector(A.v.data(), n, 0, w0.data(), nullptr), 0);
        // Exact equality, not a tolerance: a change that gives the two modes different rounding
        // fails here.
        for (int64_t k = 0; k < n; ++k) EXPECT_EQ(lt::Abs(w[k] - w0[k]), 0.0);
        // Conjugate pairs adjacent, positive imaginary part first.
        for (int64_t k = 0; k < n; ++k)
            if (w[k].im > 0) {
                // Must stop the test before w[k + 1] is read, since a positive imaginary part in
                // the last place would have no partner.
                ASSERT_LT(k + 1, n);
                EXPECT_EQ(w[k + 1].re, w[k].re);
                EXPECT_EQ(w[k + 1].im, -w[k].im);
                // Steps over the partner just checked. Without this its negative imaginary part
                // would reach the else branch, which accepts real eigenvalues only.
                ++k;
            } else {
                EXPECT_EQ(w[k].im, 0.0);
            }
    }
}

TEST(EigenGeneral, ComplexResidualsAndNormalisation) {
    std::vector<Mat<C>> cases = {et::FromTable<C>(eigen_ref::kC4, 4, 4), lt::Make<C>(1, 1, lt::Kind::kRandom, 5),
                                 lt::Make<C>(15, 15, lt::Kind::kRandom, 6), lt::Make<C>(15, 15, lt::Kind::kGraded, 7),
                                 et::Widen(Jordan(5, 0.0)), et::Widen(Jordan(5, 1e-10))};
    // The reference is not const because the last call in the body overwrites A. The residual and
    // the comparison with keep therefore have to come before it.
    for (auto &A : cases) {
        const int64_t n = A.r;
        std::vector<C> w(n);
        Mat<C> V(n, n), keep = A;
        ASSERT_EQ(CxEigenGeneral(A.data(), n, 1, w.data(), V.data()), 0);
        EXPECT_EQ(et::RelDiff(A, keep), 0.0);  // input untouched
        EXPECT_LT(et::EigenResidual(A, V, w), lt::kResidualBound) << "n=" << n;
        ExpectNormalised(V);
        // Null vector area: the vectors replace A.
        std::vector<C> w2(n);
        ASSERT_EQ(CxEigenGeneral(A.data(), n, 1, w2.data(), nullptr), 0);
        EXPECT_EQ(et::RelDiff(A, V), 0.0);
    }
}

// scipy.linalg.eig(A.T, left=True) runs the same drivers on the same data:
// the order must match value for value.
TEST(EigenGeneral, OrderMatchesScipy) {
    std::vector<C> w(4);
    ASSERT_EQ(zmEigenValueVector(eigen_ref::kA4, 4, 0, w.data(), nullptr), 0);
    for (int k = 0; k < 4; ++k) {
        // The table interleaves real and imaginary parts, so eigenvalue k sits at 2k and 2k + 1.
        EXPECT_NEAR(w[k].re, eigen_ref::kEigA4[2 * k], 1e-12);
        EXPECT_NEAR(w[k].im, eigen_ref::kEigA4[2 * k + 1], 1e-12);
    }
    auto Ac = et::FromTable<C>(eigen_ref::kC4, 4, 4);
    // The third argument asks for eigenvectors and the fourth picks the Hermitian driver; both are
    // 0 here, so this is the general driver with values only.
    ASSERT_EQ(zmCxEigenValueVector(Ac.data(), 4, 0, 0, w.data(), nullptr), 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(w[k].re, eigen_ref::kEigC4[2 * k], 1e-12);
        EXPECT_NEAR(w[k].im, eigen_ref::kEigC4[2 * k + 1], 1e-12);
    }
    // The rotation: i first, then -i.
    const double R[] = {0, -1, 1, 0};
    // The characteristic polynomial is x^2 + 1. w keeps its four entries from above, but this 2 x
    // 2 call fills only the first two, which are the ones handed to the residual.
    Mat<C> V(2, 2);
    ASSERT_EQ(zmEigenValueVector(R, 2, 1, w.data(), V.data()), 0);
    EXPECT_NEAR(w[0].im, 1.0, 1e-15);
    EXPECT_NEAR(w[1].im, -1.0, 1e-15);
    EXPECT_LT(et::EigenResidual(et::Widen(et::FromTable<double>(R, 2, 2)), V, {w[0], w[1]}), lt::kResidualBound);
}

TEST(EigenSymmetric, LowerTriangleAscendingOrthonormal) {
    for (int64_t n : {1, 4, 9, 30}) {
        // Neither source is symmetric, so the two triangles disagree. A driver that read the upper
        // one would solve another problem and miss the residual bound against S.
        auto A = n == 4 ? et::FromTable<double>(eigen_ref::kA4, 4, 4) : lt::Make<double>(n, n, lt::Kind::kRandom, n);
        Mat<double> S = A;  // the symmetric matrix the lower triangle defines
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = i + 1; j < n; ++j) S(i, j) = S(j, i);
        std::vector<double> w(n);
        Mat<double> V(n, n);
        ASSERT_EQ(zmSymEvectorEvalue(A.data(), n, 1, w.data(), V.data()), 0);
        for (int64_t k = 1; k < n; ++k) EXPECT_LE(w[k - 1], w[k]);
        EXPECT_LT(lt::Orthogonality(V), lt::kResidualBound);
        // EigenResidual takes complex arguments, so the real eigenvalues and vectors are widened
        // with zero imaginary parts.
        std::vector<C> wc(w.size());
        for (size_t k = 0; k < w.size(); ++k) wc[k] = {w[k], 0.0};
        EXPECT_LT(et::EigenResidual(et::Widen(S), et::Widen(V), wc), lt::kResidualBound);
        if (n == 4) {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(w[k], eigen_ref::kEighA4Lower[k], 1e-12);
        }
        // Over A when the vector area is null.
        ASSERT_EQ(zmSymEvectorEvalue(A.data(), n, 1, w.data(), nullptr), 0);
        EXPECT_EQ(et::RelDiff(A, V), 0.0);
    }
}

TEST(EigenHermitian, LowerTriangleOnlyRealAscending) {
    auto A = et::FromTable<C>(eigen_ref::kC4, 4, 4);
    // B differs from A only above the diagonal. If those entries were read, the NaN would spoil
    // the results or be refused, so both runs must agree exactly in values and vectors.
    auto B = A;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) B(i, j) = {NAN, 1e300};  // never read
    std::vector<C> w(4), wb(4);
    Mat<C> V(4, 4), VB(4, 4);
    ASSERT_EQ(zmCxEigenValueVector(A.data(), 4, 1, 1, w.data(), V.data()), 0);
    ASSERT_EQ(zmCxEigenValueVector(B.data(), 4, 1, 1, wb.data(), VB.data()), 0);
    Mat<C> H(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j <= i; ++j) {
            // Builds the matrix the lower triangle stands for. At i = j the second assignment
            // leaves the conjugate on the diagonal, which does no harm because the imaginary parts
            // there are cleared next.
            H(i, j) = A(i, j);
            H(j, i) = lt::Conj(A(i, j));
        }
    for (int i = 0; i < 4; ++i) H(i, i).im = 0.0;  // LAPACK ignores the diagonal's imaginary parts
    for (int k = 0; k < 4; ++k) {
        // The eigenvalues come back in a complex array shared with the general driver, so a
        // Hermitian input must give imaginary parts of exactly zero.
        EXPECT_EQ(w[k].im, 0.0);
        EXPECT_EQ(w[k].re, wb[k].re);
        EXPECT_NEAR(w[k].re, eigen_ref::kEighC4Lower[k], 1e-12);
        if (k > 0) {
            EXPECT_LE(w[k - 1].re, w[k].re);
        }
    }
    EXPECT_EQ(et::RelDiff(V, VB), 0.0);
    EXPECT_LT(et::EigenResidual(H, V, w), lt::kResidualBound);
    EXPECT_LT(lt::Orthogonality(V), lt::kResidualBound);
}

TEST(EigenCodes, ChecksAndScreen) {
    const double A[] = {1, 2, 3, 4};
    double bad[] = {1, NAN, 3, 4};
    C cA[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    C cbad[] = {{1, 0}, {2, INFINITY}, {3, 0}, {4, 0}};
    C w[2], V[4];
    double wr[2], Vr[4];
    double Ar[4] = {1, 2, 3, 4};
    EXPECT_EQ(zmEigenValueVector(A, 0, 0, w, V), kErrEmptyInput);
    EXPECT_EQ(zmEigenValueVector(A, 2, 2, w, V), kErrSelector);
    EXPECT_EQ(zmEigenValueVector(A, 2, -1, w, V), kErrSelector);
    EXPECT_EQ(zmEigenValueVector(bad, 2, 1, w, V), kErrInfOrNaN);
    // Every entry is finite, the second being the largest double, yet the call must refuse it with
    // the same code as a NaN.
    const double big[] = {1, 1.7976931348623157e308, 0, 1};
    EXPECT_EQ(zmEigenValueVector(big, 2, 0, w, V), kErrInfOrNaN);
    EXPECT_EQ(CxEigenGeneral(cA, 0, 0, w, V), kErrEmptyInput);
    EXPECT_EQ(CxEigenGeneral(cA, 2, 3, w, V), kErrSelector);
    EXPECT_EQ(CxEigenGeneral(cbad, 2, 0, w, V), kErrInfOrNaN);
    EXPECT_EQ(zmCxEigenValueVector(cA, 2, 2, 0, w, V), kErrSelector);
    EXPECT_EQ(zmCxEigenValueVector(cA, 0, 1, 0, w, V), kErrEmptyInput);
    // Two things are wrong here, an infinite entry and the selector 7. The expected code shows
    // that selectors are checked before the matrix is screened.
    EXPECT_EQ(zmCxEigenValueVector(cbad + 0, 2, 1, 7, w, V), kErrSelector);
    // In row-major order index 2 is element (1,0), inside the lower triangle, so this NaN must be
    // reported. The NaNs above the diagonal in the Hermitian test are accepted.
    C lowerBad[] = {{1, 0}, {0, 0}, {NAN, 0}, {4, 0}};
    EXPECT_EQ(CxEigenHermitian(lowerBad, 2, 0, wr, V), kErrInfOrNaN);
    EXPECT_EQ(zmSymEvectorEvalue(Ar, 0, 1, wr, Vr), kErrEmptyInput);
    EXPECT_EQ(zmSymEvectorEvalue(Ar, 2, 2, wr, Vr), kErrSelector);
    EXPECT_EQ(zmSymEvectorEvalue(bad, 2, 0, wr, Vr), kErrInfOrNaN);
}

}  // namespace
