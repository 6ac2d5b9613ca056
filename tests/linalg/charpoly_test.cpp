// Back-transformation after balancing (eigenpair residuals of the original
// matrix), the checks in front of LAPACK, the characteristic polynomial
// against numpy.poly and the companion matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eigen_check.h"
#include "eigen_reference.inc"
#include "linalg/charpoly.h"
#include "linalg/eigen.h"
#include "linalg/factor.h"

namespace {

using et::C;
using lt::Mat;
using namespace et;

// Balance, take the eigenvectors of the balanced matrix, transform them
// back: they are eigenvectors of the original matrix.
TEST(EigenVBack, BalancedEigenvectorsBecomeTheOriginals) {
    const auto A = FromTable<double>(eigen_ref::kBal, 4, 4);
    for (int job = 0; job <= 3; ++job) {
        Mat<double> A0 = A, B(4, 4);
        sizenum ilo = 0, ihi = 0;
        std::vector<double> scale(4);
        ASSERT_EQ(zmMatrixBalance(job, A0.data(), 4, &ilo, &ihi, scale.data(), B.data()), 0);
        std::vector<C> w(4);
        Mat<C> V(4, 4);
        ASSERT_EQ(zmEigenValueVector(B.data(), 4, 1, w.data(), V.data()), 0);
        Mat<C> Vb(4, 4);
        ASSERT_EQ(zmCxEigenVBack(job, 0, 4, ilo, ihi, scale.data(), 4, V.data(), Vb.data()), 0);
        EXPECT_LT(EigenResidual(Widen(A), Vb, w), lt::kResidualBound) << job;
        // The real twin on the real and imaginary parts separately agrees.
        Mat<double> re(4, 4), out(4, 4);
        for (size_t k = 0; k < re.v.size(); ++k) re.v[k] = V.v[k].re;
        ASSERT_EQ(zmEigenVBack(job, 0, 4, ilo, ihi, scale.data(), 4, re.data(), out.data()), 0);
        for (size_t k = 0; k < re.v.size(); ++k) EXPECT_EQ(out.v[k], Vb.v[k].re);
    }
    // Job 0 leaves V as it is.
    Mat<double> V = lt::Make<double>(3, 3, lt::Kind::kRandom, 1), keep = V;
    const double s[] = {1, 1, 1};
    ASSERT_EQ(zmEigenVBack(0, 0, 3, 0, 2, s, 3, V.data(), nullptr), 0);
    EXPECT_EQ(RelDiff(V, keep), 0.0);
}

// Bad balancing data is refused before dgebak could raise an argument error
// or interchange rows outside V.
TEST(EigenVBack, BalancingDataIsChecked) {
    double V[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double ok[] = {3, 1, 2};
    struct Case {
        int job, ilo, ihi;
        std::vector<double> s;
        errnum want;
    };
    const Case cases[] = {
        {1, 1, 2, {3, 1, 1}, 0},       {4, 0, 2, {1, 1, 1}, kErrSelector}, {-1, 0, 2, {1, 1, 1}, kErrSelector},
        {0, -1, 2, {1, 1, 1}, kErrIndexOutOfRange}, {0, 2, 1, {1, 1, 1}, kErrIndexOutOfRange},
        {0, 0, 3, {1, 1, 1}, kErrIndexOutOfRange},  {1, 1, 2, {4, 1, 1}, kErrIndexOutOfRange},
        {3, 1, 2, {0.5, 1, 1}, kErrIndexOutOfRange}, {1, 1, 2, {NAN, 1, 1}, kErrIndexOutOfRange},
        {2, 0, 2, {1, 0, 1}, kErrIndexOutOfRange},   {2, 0, 2, {1, INFINITY, 1}, kErrIndexOutOfRange},
        {2, 0, 1, {1, 2, -5}, 0},  // entries outside ilo..ihi are not scaling factors
    };
    for (const Case &c : cases) {
        double out[9];
        EXPECT_EQ(zmEigenVBack(c.job, 0, 3, c.ilo, c.ihi, c.s.data(), 3, V, out), c.want)
            << c.job << " " << c.ilo << " " << c.ihi;
    }
    EXPECT_EQ(zmEigenVBack(1, 0, 0, 0, 0, ok, 3, V, nullptr), kErrEmptyInput);
    EXPECT_EQ(zmEigenVBack(1, 0, 3, 0, 2, ok, 0, V, nullptr), kErrEmptyInput);
}

TEST(CharacteristicPoly, AgreesWithNumpyPoly) {
    std::vector<double> c(5);
    ASSERT_EQ(zmMatrixCharacteristicPoly(eigen_ref::kA4, 4, c.data()), 0);
    double big = 0;
    for (double v : eigen_ref::kPolyA4) big = std::fmax(big, std::fabs(v));
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(c[k], eigen_ref::kPolyA4[k], 1e-12 * big);
    EXPECT_EQ(c[4], 1.0);
    auto Ac = FromTable<C>(eigen_ref::kC4, 4, 4);
    std::vector<C> cc(5);
    ASSERT_EQ(zmCxMatrixCharacteristicPoly(Ac.data(), 4, cc.data()), 0);
    big = 0;
    for (int k = 0; k < 5; ++k) big = std::fmax(big, std::hypot(eigen_ref::kPolyC4[2 * k], eigen_ref::kPolyC4[2 * k + 1]));
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(cc[k].re, eigen_ref::kPolyC4[2 * k], 1e-12 * big);
        EXPECT_NEAR(cc[k].im, eigen_ref::kPolyC4[2 * k + 1], 1e-12 * big);
    }
    // The identity: (x - 1)^2.
    const double I2[] = {1, 0, 0, 1};
    ASSERT_EQ(zmMatrixCharacteristicPoly(I2, 2, c.data()), 0);
    EXPECT_EQ(c[0], 1.0);
    EXPECT_EQ(c[1], -2.0);
    EXPECT_EQ(c[2], 1.0);
    const double bad[] = {1, NAN, 0, 1};
    EXPECT_EQ(zmMatrixCharacteristicPoly(bad, 2, c.data()), kErrInfOrNaN);
    EXPECT_EQ(zmMatrixCharacteristicPoly(I2, 0, c.data()), kErrEmptyInput);
    int32_t count = 7;
    EXPECT_EQ(PolyFromRoots(nullptr, 0, nullptr, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST(CompanionMatrix, HasTheGivenEigenvalues) {
    const C ev[] = {{1, 0}, {2, 0}};
    double M[4];
    ASSERT_EQ(zmCreateMatrixFromEVs(ev, 2, M), 0);
    EXPECT_EQ(M[0], 0.0);
    EXPECT_EQ(M[1], 1.0);
    EXPECT_EQ(M[2], -2.0);
    EXPECT_EQ(M[3], 3.0);
    // A conjugate-closed set comes back as the companion's spectrum.
    const C set[] = {{1, 2}, {1, -2}, {-0.5, 0}, {3, 0}};
    double Mc[16];
    ASSERT_EQ(zmCreateMatrixFromEVs(set, 4, Mc), 0);
    std::vector<C> w(4);
    ASSERT_EQ(zmEigenValueVector(Mc, 4, 0, w.data(), nullptr), 0);
    for (const C &s : set) {
        double best = 1e9;
        for (const C &v : w) best = std::fmin(best, std::hypot(v.re - s.re, v.im - s.im));
        EXPECT_LT(best, 1e-12);
    }
    EXPECT_EQ(zmCreateMatrixFromEVs(set, 0, Mc), kErrEmptyInput);
}

}  // namespace
