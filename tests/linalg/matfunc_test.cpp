// Matrix exponential, power, square root and logarithm cores: agreement with
// scipy (expm at the method's 1e-7, the others at 1e-12), round trips and
// squares as scaled residuals, the documented special cases, and the
// mended paths (non-finite norm, INT32_MIN power, roots of real matrices
// with negative eigenvalues, no division by zero in the triangular root,
// no zero matrix as a logarithm).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "eigen_check.h"
#include "eigen_reference.inc"
#include "linalg/matfunc.h"

namespace {

using et::C;
using lt::Mat;
using namespace et;

Mat<double> M(std::vector<double> v, int64_t n) { return FromTable<double>(v.data(), n, n); }

TEST(MatrixExp, AgreesWithScipyAtTheMethodsAccuracy) {
    auto A = FromTable<double>(eigen_ref::kA4, 4, 4);
    ASSERT_EQ(zmMatrixExp(A.data(), 4), 0);
    EXPECT_LT(RelDiff(A, FromTable<double>(eigen_ref::kExpA4, 4, 4)), 1e-7);
    auto Ac = FromTable<C>(eigen_ref::kC4, 4, 4);
    ASSERT_EQ(zmCxMatrixExp(Ac.data(), 4), 0);
    EXPECT_LT(RelDiff(Ac, FromTable<C>(eigen_ref::kExpC4, 4, 4)), 1e-7);
}

TEST(MatrixExp, SpecialCases) {
    auto D = M({0, 0, 0, 1}, 2);
    ASSERT_EQ(zmMatrixExp(D.data(), 2), 0);
    EXPECT_EQ(D(0, 0), 1.0);
    EXPECT_EQ(D(1, 1), std::exp(1.0));
    EXPECT_EQ(D(0, 1), 0.0);
    auto N = M({0, 1, 0, 0}, 2);
    ASSERT_EQ(zmMatrixExp(N.data(), 2), 0);
    EXPECT_NEAR(N(0, 0), 1.0, 1e-15);
    EXPECT_NEAR(N(0, 1), 1.0, 1e-15);
    EXPECT_NEAR(N(1, 0), 0.0, 1e-15);
    // exp(A) exp(-A) = I for a larger, scaled matrix.
    auto A = lt::Make<double>(8, 8, lt::Kind::kRandom, 3), B = A;
    for (auto &v : A.v) v *= 3;
    for (auto &v : B.v) v *= -3;
    ASSERT_EQ(zmMatrixExp(A.data(), 8), 0);
    ASSERT_EQ(zmMatrixExp(B.data(), 8), 0);
    Mat<double> I(8, 8);
    for (int i = 0; i < 8; ++i) I(i, i) = 1;
    EXPECT_LT(RelDiff(lt::Multiply(A, B), I), 1e-7);
}

// An infinite or NaN element makes an infinite or NaN norm: refused before
// it becomes a Pade degree or a squaring count.
TEST(MatrixExp, NonFiniteNormIsRefused) {
    auto A = M({1, INFINITY, 0, 1}, 2);
    EXPECT_EQ(zmMatrixExp(A.data(), 2), kErrInfOrNaN);
    auto B = M({1.5e308, 1.5e308, 0, 1}, 2);  // finite elements, infinite row sum
    EXPECT_EQ(zmMatrixExp(B.data(), 2), kErrInfOrNaN);
    Mat<C> Cn(2, 2);
    Cn(0, 1) = {NAN, 0};
    EXPECT_EQ(zmCxMatrixExp(Cn.data(), 2), kErrInfOrNaN);
    EXPECT_EQ(zmMatrixExp(A.data(), 0), kErrEmptyInput);
    EXPECT_EQ(PadeOrder(1e-8, NAN), 1);
    EXPECT_LE(PadeOrder(1e-8, 1e300), 64);
}

TEST(MatrixPower, PowersAgainstScipyAndIdentities) {
    const auto A = FromTable<double>(eigen_ref::kA4, 4, 4);
    Mat<double> P(4, 4);
    ASSERT_EQ(zmMatrixPower(A.v.data(), 4, 5, P.data()), 0);
    EXPECT_LT(RelDiff(P, FromTable<double>(eigen_ref::kPowA4_5, 4, 4)), 1e-13);
    ASSERT_EQ(zmMatrixPower(A.v.data(), 4, -3, P.data()), 0);
    EXPECT_LT(RelDiff(P, FromTable<double>(eigen_ref::kPowA4_m3, 4, 4)), 1e-12);
    ASSERT_EQ(zmMatrixPower(A.v.data(), 4, 0, P.data()), 0);
    EXPECT_EQ(P(0, 0), 1.0);
    EXPECT_EQ(P(0, 1), 0.0);
    ASSERT_EQ(zmMatrixPower(A.v.data(), 4, 1, P.data()), 0);
    EXPECT_EQ(RelDiff(P, A), 0.0);
    // A^6 = A^2 A^4.
    Mat<double> P2(4, 4), P4(4, 4);
    ASSERT_EQ(zmMatrixPower(A.v.data(), 4, 6, P.data()), 0);
    ASSERT_EQ(zmMatrixPower(A.v.data(), 4, 2, P2.data()), 0);
    ASSERT_EQ(zmMatrixPower(A.v.data(), 4, 4, P4.data()), 0);
    EXPECT_LT(RelDiff(P, lt::Multiply(P2, P4)), 1e-14);
    // -1 is the pseudo-inverse, also for a singular matrix.
    const auto S = M({1, 2, 2, 4}, 2);
    Mat<double> Si(2, 2);
    ASSERT_EQ(zmMatrixPower(S.v.data(), 2, -1, Si.data()), 0);
    EXPECT_NEAR(Si(0, 0), 0.04, 1e-15);
    EXPECT_NEAR(Si(1, 1), 0.16, 1e-15);
    // Complex.
    const auto Ac = FromTable<C>(eigen_ref::kC4, 4, 4);
    Mat<C> Pc(4, 4);
    ASSERT_EQ(zmCxMatrixPower(Ac.v.data(), 4, 3, Pc.data()), 0);
    EXPECT_LT(RelDiff(Pc, lt::Multiply(Ac, lt::Multiply(Ac, Ac))), 1e-14);
    EXPECT_EQ(IntLog2(1), 0);
    EXPECT_EQ(IntLog2(3), 1);
    EXPECT_EQ(IntLog2(4), 2);
    EXPECT_EQ(IntLog2(0), -1);
}

// INT32_MIN has no int32 magnitude: the power works on its unsigned value.
TEST(MatrixPower, MostNegativeExponent) {
    const auto A = M({1, 0, 0, -1}, 2);
    Mat<double> P(2, 2);
    ASSERT_EQ(zmMatrixPower(A.v.data(), 2, INT_MIN, P.data()), 0);
    EXPECT_EQ(P(0, 0), 1.0);
    EXPECT_EQ(P(1, 1), 1.0);  // (-1)^even
    ASSERT_EQ(zmMatrixPower(A.v.data(), 2, INT_MAX, P.data()), 0);
    EXPECT_EQ(P(1, 1), -1.0);
}

double SquareResidual(const Mat<C> &R, const Mat<C> &A) { return lt::Residual(A, lt::Multiply(R, R), A.r); }

TEST(MatrixSqrt, SquaresBackAndAgreesWithScipy) {
    struct Case {
        const double *a, *ref;
        bool complex;
    };
    const Case cases[] = {{eigen_ref::kP4, eigen_ref::kSqrtP4, false},
                          {eigen_ref::kA4, eigen_ref::kSqrtA4, false},
                          {eigen_ref::kC4, eigen_ref::kSqrtC4, true}};
    for (const Case &c : cases) {
        Mat<C> A = c.complex ? FromTable<C>(c.a, 4, 4) : Widen(FromTable<double>(c.a, 4, 4));
        Mat<C> R = A;
        ASSERT_EQ(zmCxMatrixSqrt(R.data(), 4), 0);
        EXPECT_LT(SquareResidual(R, A), lt::kResidualBound);
        EXPECT_LT(RelDiff(R, FromTable<C>(c.ref, 4, 4)), 1e-12);
    }
    for (auto kind : {lt::Kind::kRandom, lt::Kind::kGraded}) {
        const Mat<C> A = lt::Make<C>(12, 12, kind, 20);
        Mat<C> R = A;
        ASSERT_EQ(zmCxMatrixSqrt(R.data(), 12), 0);
        EXPECT_LT(SquareResidual(R, A), lt::kResidualBound);
    }
}

TEST(MatrixSqrt, SpecialCases) {
    Mat<C> D = Widen(M({4, 0, 0, 9}, 2));
    ASSERT_EQ(zmCxMatrixSqrt(D.data(), 2), 0);
    EXPECT_NEAR(D(0, 0).re, 2, 1e-15);
    EXPECT_NEAR(D(1, 1).re, 3, 1e-15);
    Mat<C> Zm(2, 2);
    EXPECT_EQ(zmCxMatrixSqrt(Zm.data(), 2), kWarnLossOfPrecision);
    EXPECT_EQ(lt::Abs(Zm(0, 1)) + lt::Abs(Zm(0, 0)), 0.0);
    // [[-4]]: the root 2i; its real part is rounding.
    const double m4 = -4;
    Mat<C> R(1, 1);
    ASSERT_EQ(zmMatrixSqrt(&m4, 1, R.data()), 0);
    EXPECT_NEAR(R(0, 0).im, 2.0, 1e-15);
    EXPECT_LT(std::fabs(R(0, 0).re), 1e-15);
    // A real matrix with a negative double eigenvalue (the -0 / +0 sign of an
    // imaginary part must not pick conjugate branches): still squares back.
    Mat<C> J = Widen(M({-4, 1, 0, -4}, 2)), Jr = J;
    ASSERT_EQ(zmCxMatrixSqrt(Jr.data(), 2), 0);
    EXPECT_LT(SquareResidual(Jr, J), lt::kResidualBound);
    // No square root: a nilpotent block. Reported, never a division by zero.
    Mat<C> N = Widen(M({0, 1, 0, 0}, 2));
    EXPECT_EQ(zmCxMatrixSqrt(N.data(), 2), kErrSingularMatrix);
    Mat<C> T = Widen(M({0, 1, 0, 0}, 2)), Rt(2, 2);
    EXPECT_EQ(CxTriSqrt(T.data(), 2, Rt.data(), 1.0), kErrSingularMatrix);
    Mat<C> Bad = Widen(M({1, NAN, 0, 1}, 2));
    EXPECT_EQ(zmCxMatrixSqrt(Bad.data(), 2), kErrInfOrNaN);
}

TEST(MatrixLn, AgreesWithScipyAndRoundTrips) {
    struct Case {
        const double *a, *ref;
        bool complex;
    };
    const Case cases[] = {{eigen_ref::kP4, eigen_ref::kLogP4, false},
                          {eigen_ref::kA4, eigen_ref::kLogA4, false},
                          {eigen_ref::kC4, eigen_ref::kLogC4, true}};
    for (const Case &c : cases) {
        const Mat<C> A = c.complex ? FromTable<C>(c.a, 4, 4) : Widen(FromTable<double>(c.a, 4, 4));
        Mat<C> L = A;
        const errnum rc = zmCxMatrixLn(L.data(), 4);
        EXPECT_EQ(rc, 0);
        EXPECT_LT(RelDiff(L, FromTable<C>(c.ref, 4, 4)), 1e-12);
        Mat<C> E = L;
        ASSERT_EQ(CxMatrixExpTol(E.data(), 4, 1e-18), 0);
        EXPECT_LT(RelDiff(E, A), 1e-12);
    }
}

TEST(MatrixLn, SpecialCasesAndFallback) {
    Mat<C> D = Widen(M({1, 0, 0, std::exp(1.0)}, 2));
    ASSERT_EQ(zmCxMatrixLn(D.data(), 2), 0);
    EXPECT_EQ(D(0, 0).re, 0.0);
    EXPECT_NEAR(D(1, 1).re, 1.0, 1e-15);
    Mat<C> Z0 = Widen(M({0, 0, 0, 1}, 2));
    EXPECT_EQ(zmCxMatrixLn(Z0.data(), 2), kErrComplexZero);
    const double m1 = -1;
    Mat<C> L(1, 1);
    ASSERT_EQ(zmMatrixLn(&m1, 1, L.data()), 0);
    EXPECT_NEAR(L(0, 0).im, M_PI, 1e-15);
    // A Jordan block: its eigenvector matrix is singular, the square-root
    // route gives [[0, 1], [0, 0]] to the series' accuracy.
    Mat<C> J = Widen(M({1, 1, 0, 1}, 2));
    ASSERT_EQ(zmCxMatrixLn(J.data(), 2), 0);
    EXPECT_NEAR(J(0, 1).re, 1.0, 1e-10);
    EXPECT_NEAR(J(0, 0).re, 0.0, 1e-10);
    EXPECT_NEAR(J(1, 0).re, 0.0, 1e-10);
    // A nearly defective matrix comes out with a small residual, not a zero
    // matrix.
    Mat<C> Nd = Widen(M({1, 1, 1e-13, 1}, 2)), A0 = Nd;
    const errnum rc = zmCxMatrixLn(Nd.data(), 2);
    EXPECT_GE(rc, 0);
    EXPECT_GT(lt::Abs(Nd(0, 1)), 0.5);
    Mat<C> E = Nd;
    ASSERT_EQ(CxMatrixExpTol(E.data(), 2, 1e-18), 0);
    EXPECT_LT(RelDiff(E, A0), 1e-9);
    // Close to the identity: no square root taken.
    Mat<C> Ne = Widen(M({1.01, 0.02, -0.03, 0.99}, 2)), out(2, 2);
    ASSERT_EQ(CxMatrixLnISS(0.1, Ne.data(), 2, out.data(), 10), 0);
    Mat<C> Le = Ne;
    ASSERT_EQ(zmCxMatrixLn(Le.data(), 2), 0);
    EXPECT_LT(RelDiff(out, Le), 1e-12);
    double d = 0;
    EXPECT_EQ(CxMatrixRelDiff(Ne.data(), Ne.data(), 0, &d), kErrEmptyInput);
    Mat<C> Bad = Widen(M({1, INFINITY, 0, 1}, 2));
    EXPECT_EQ(zmCxMatrixLn(Bad.data(), 2), kErrInfOrNaN);
}

}  // namespace
