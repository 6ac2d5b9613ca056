// Schur cores: decomposition residuals and orthogonality under every
// ordering, the order of the sorted keys, the documented examples, the
// conversion of a negligible complex pair, and the codes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eigen_check.h"
#include "eigen_reference.inc"
#include "linalg/schur.h"

namespace {

using et::C;
using lt::Mat;
using namespace et;

double Key(int ord, const C &w) { return ord <= 2 ? w.re : std::hypot(w.re, w.im); }

template <class T>
errnum Schur(const Mat<T> &A, int ord, Mat<T> &Z, Mat<T> &Tm, std::vector<C> &w) {
    const int64_t n = A.r;
    Z = Mat<T>(n, n), Tm = Mat<T>(n, n);
    w.assign(n, C{0, 0});
    if constexpr (std::is_same_v<T, double>)
        return zmSchur(A.v.data(), n, ord, nullptr, nullptr, Z.data(), Tm.data(), w.data());
    else
        return zmCxSchur(A.v.data(), n, ord, nullptr, nullptr, Z.data(), Tm.data(), w.data());
}

template <class T>
void CheckAllOrderings(const Mat<T> &A) {
    const int64_t n = A.r;
    for (int ord = 0; ord <= 4; ++ord) {
        Mat<T> Z, Tm;
        std::vector<C> w;
        ASSERT_EQ(Schur(A, ord, Z, Tm, w), 0) << ord;
        EXPECT_LT(lt::Residual(A, lt::Multiply(lt::Multiply(Z, Tm), lt::Adjoint(Z)), n), lt::kResidualBound) << ord;
        EXPECT_LT(lt::Orthogonality(Z), lt::kResidualBound) << ord;
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j + 1 < i; ++j) EXPECT_EQ(lt::Abs(Tm(i, j)), 0.0);  // below the first subdiagonal
        // T's diagonal carries the eigenvalues' real parts (complex: the values).
        for (int64_t k = 0; k < n; ++k) {
            if constexpr (std::is_same_v<T, double>) {
                EXPECT_NEAR(Tm(k, k), w[k].re, 1e-12 * (1 + std::fabs(w[k].re)));
            } else {
                EXPECT_NEAR(lt::Abs(Tm(k, k) - w[k]), 0.0, 1e-12 * (1 + lt::Abs(w[k])));
            }
        }
        if (ord == 0) continue;
        const double tol = 1e-12;
        for (int64_t k = 1; k < n; ++k) {
            const double a = Key(ord, w[k - 1]), b = Key(ord, w[k]);
            if (ord == 1 || ord == 3) {
                EXPECT_LE(a, b + tol * (1 + std::fabs(b))) << ord << " at " << k;
            } else {
                EXPECT_GE(a, b - tol * (1 + std::fabs(b))) << ord << " at " << k;
            }
        }
    }
}

TEST(Schur, RealResidualsUnderEveryOrdering) {
    CheckAllOrderings(et::FromTable<double>(eigen_ref::kA4, 4, 4));
    CheckAllOrderings(lt::Make<double>(1, 1, lt::Kind::kRandom, 1));
    CheckAllOrderings(lt::Make<double>(13, 13, lt::Kind::kRandom, 2));
    CheckAllOrderings(lt::Make<double>(13, 13, lt::Kind::kGraded, 3));
    CheckAllOrderings(lt::Make<double>(30, 30, lt::Kind::kRandom, 4));
}

TEST(Schur, ComplexResidualsUnderEveryOrdering) {
    CheckAllOrderings(et::FromTable<C>(eigen_ref::kC4, 4, 4));
    CheckAllOrderings(lt::Make<C>(1, 1, lt::Kind::kRandom, 5));
    CheckAllOrderings(lt::Make<C>(14, 14, lt::Kind::kRandom, 6));
    CheckAllOrderings(lt::Make<C>(14, 14, lt::Kind::kGraded, 7));
}

TEST(Schur, DocumentedOrders) {
    // Eigenvalues 3, -1, 2 (triangular).
    Mat<double> A = et::FromTable<double>(std::vector<double>{3, 1, 2, 0, -1, 1, 0, 0, 2}.data(), 3, 3);
    Mat<double> Z, T;
    std::vector<C> w;
    ASSERT_EQ(Schur(A, 1, Z, T, w), 0);
    EXPECT_NEAR(w[0].re, -1, 1e-14);
    EXPECT_NEAR(w[1].re, 2, 1e-14);
    EXPECT_NEAR(w[2].re, 3, 1e-14);
    ASSERT_EQ(Schur(A, 2, Z, T, w), 0);
    EXPECT_NEAR(w[0].re, 3, 1e-14);
    EXPECT_NEAR(w[2].re, -1, 1e-14);
    // 1 +- 2i and -0.5: by modulus the real value first (3), the pair first (4).
    Mat<double> B = et::FromTable<double>(std::vector<double>{1, 2, 0.3, -2, 1, 0.7, 0, 0, -0.5}.data(), 3, 3);
    ASSERT_EQ(Schur(B, 3, Z, T, w), 0);
    EXPECT_NEAR(w[0].re, -0.5, 1e-14);
    EXPECT_NEAR(w[1].im, 2, 1e-14);
    EXPECT_NEAR(w[2].im, -2, 1e-14);
    ASSERT_EQ(Schur(B, 4, Z, T, w), 0);
    EXPECT_NEAR(w[0].im, 2, 1e-14);
    EXPECT_NEAR(w[1].im, -2, 1e-14);
    EXPECT_NEAR(w[2].re, -0.5, 1e-14);
    // Equal keys: 2, 1, 2 ascending gives 1, 2, 2.
    Mat<double> E = et::FromTable<double>(std::vector<double>{2, 1, 1, 0, 1, 1, 0, 0, 2}.data(), 3, 3);
    ASSERT_EQ(Schur(E, 1, Z, T, w), 0);
    EXPECT_NEAR(w[0].re, 1, 1e-14);
    EXPECT_NEAR(w[1].re, 2, 1e-14);
    EXPECT_NEAR(w[2].re, 2, 1e-14);
    // Complex triangular, diagonal 1, 3i, -2, descending modulus: 3i, -2, 1.
    Mat<C> Cm(3, 3);
    Cm(0, 0) = {1, 0}, Cm(1, 1) = {0, 3}, Cm(2, 2) = {-2, 0}, Cm(0, 1) = {1, 1}, Cm(1, 2) = {0.5, 0}, Cm(0, 2) = {2, 0};
    Mat<C> Zc, Tc;
    ASSERT_EQ(Schur(Cm, 4, Zc, Tc, w), 0);
    EXPECT_NEAR(w[0].im, 3, 1e-14);
    EXPECT_NEAR(w[1].re, -2, 1e-14);
    EXPECT_NEAR(w[2].re, 1, 1e-14);
}

// A standardised pair 1 +- 1e-20 i: with an ordering it becomes two real
// eigenvalues by zeroing the negligible subdiagonal entry only. Zeroing the
// entry above it as well (an absolute test on the pair) would change A by 1.
TEST(Schur, NegligiblePairKeepsTheDecomposition) {
    Mat<double> A = et::FromTable<double>(std::vector<double>{1, 1, -1e-40, 1}.data(), 2, 2);
    Mat<double> Z, T;
    std::vector<C> w;
    ASSERT_EQ(Schur(A, 0, Z, T, w), 0);
    ASSERT_NE(w[0].im, 0.0);  // LAPACK sees a complex pair
    for (int ord = 1; ord <= 4; ++ord) {
        ASSERT_EQ(Schur(A, ord, Z, T, w), 0);
        EXPECT_EQ(w[0].im, 0.0);
        EXPECT_EQ(w[1].im, 0.0);
        EXPECT_EQ(T(1, 0), 0.0);
        EXPECT_LT(lt::Residual(A, lt::Multiply(lt::Multiply(Z, T), lt::Adjoint(Z)), 2), lt::kResidualBound);
    }
    // A pair with a non-negligible subdiagonal entry stays a block.
    Mat<double> B = et::FromTable<double>(std::vector<double>{1, 1e-40, -1, 1}.data(), 2, 2);
    ASSERT_EQ(Schur(B, 1, Z, T, w), 0);
    EXPECT_LT(lt::Residual(B, lt::Multiply(lt::Multiply(Z, T), lt::Adjoint(Z)), 2), lt::kResidualBound);
}

TEST(Schur, Codes) {
    const double A[] = {1, 2, 3, 4};
    const double bad[] = {1, 2, INFINITY, 4};
    const C cbad[] = {{1, 0}, {NAN, 0}, {0, 0}, {1, 0}};
    double Z[4], T[4];
    C Zc[4], Tc[4], w[2];
    EXPECT_EQ(zmSchur(A, 2, 5, nullptr, nullptr, Z, T, w), kErrSelector);
    EXPECT_EQ(zmSchur(A, 2, -1, nullptr, nullptr, Z, T, w), kErrSelector);
    EXPECT_EQ(zmSchur(A, 0, 0, nullptr, nullptr, Z, T, w), kErrEmptyInput);
    EXPECT_EQ(zmSchur(bad, 2, 0, nullptr, nullptr, Z, T, w), kErrInfOrNaN);
    EXPECT_EQ(zmCxSchur(cbad, 2, 0, nullptr, nullptr, Zc, Tc, w), kErrInfOrNaN);
    EXPECT_EQ(zmCxSchur(cbad, 2, 7, nullptr, nullptr, Zc, Tc, w), kErrSelector);
    // No Schur vectors: T and the values all the same.
    EXPECT_EQ(zmSchur(A, 2, 1, nullptr, nullptr, nullptr, T, w), 0);
    EXPECT_LT(w[0].re, w[1].re);
}

}  // namespace
