// Sylvester and Lyapunov cores: scaled residuals over options, signs and
// methods, agreement with scipy, the minimum-norm fallback on both paths
// (whole system and block substitution, roles swapped, 2 x 2 blocks), the
// same equation on every path under method 1, the Lyapunov warning, and the
// codes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eigen_check.h"
#include "eigen_reference.inc"
#include "linalg/eigen.h"
#include "linalg/schur.h"
#include "linalg/sylvester.h"

namespace {

using et::C;
using lt::Mat;
using namespace et;

// Checks the Sylvester and Lyapunov solvers by residual, against tabulated solutions and by
// comparing one path with another. The wrappers Sylvester and Lyap take their matrices by value,
// size X and pick the real or complex core. The cores solve for scale times the right-hand side,
// so a test either divides X by scale before comparing or hands scale to SylResidual. SchurForm
// supplies reduced matrices for method 1 and for direct calls of the fallback. Op mirrors the
// cores' option flag: non-zero means the adjoint, which for real matrices is the transpose.
template <class T>
Mat<T> Op(const Mat<T> &A, int t) {
    return t != 0 ? lt::Adjoint(A) : A;
}

// A is taken by value, so the caller's matrix stays as it was. Tests pass 1 / scale to undo the
// solver's scaling.
template <class T>
Mat<T> Scaled(Mat<T> A, double s) {
    for (auto &v : A.v) v = v * lt::FromReal<T>(s);
    return A;
}

// |op(A) X + isgn X op(B) - scale C|_1 / ((|A|_1 + |B|_1) |X|_1 max(m,n) eps).
template <class T>
double SylResidual(const Mat<T> &A, const Mat<T> &B, const Mat<T> &Cm, const Mat<T> &X, int ta, int tb, int isgn,
                   double scale) {
    Mat<T> lhs = lt::Multiply(Op(A, ta), X);
    const Mat<T> xb = lt::Multiply(X, Op(B, tb));
    // The sign is applied while the second product is added, so isgn = -1 gives op(A) X - X op(B).
    for (size_t i = 0; i < lhs.v.size(); ++i) lhs.v[i] = lhs.v[i] + xb.v[i] * lt::FromReal<T>(isgn);
    const double d = lt::Norm1(lt::Minus(lhs, Scaled(Cm, scale)));
    const double s = (lt::Norm1(A) + lt::Norm1(B)) * lt::Norm1(X) * static_cast<double>(std::max(A.r, B.r)) * lt::kEps;
    // A zero X makes the denominator zero; the plain norm of the difference is returned then,
    // which is the norm of scale * C.
    return s == 0.0 ? d : d / s;
}

template <class T>
errnum Sylvester(int ta, int tb, int isgn, int method, Mat<T> A, Mat<T> B, const Mat<T> &Cm, Mat<T> &X,
                 double &scale, int &flag) {
    // X gets the shape of the right-hand side before the core writes into it. The right-hand side
    // is copied as well, because the core receives writable pointers and the tests need the
    // original for their residuals.
    X = Mat<T>(Cm.r, Cm.c);
    Mat<T> c = Cm;
    if constexpr (std::is_same_v<T, double>)
        return _SylvesterEqu(ta, tb, isgn, method, A.data(), B.data(), c.data(), A.r, B.r, X.data(), &scale, &flag);
    else
        return zmCxSylvesterEqu(ta, tb, isgn, method, A.data(), B.data(), c.data(), A.r, B.r, X.data(), &scale,
                                &flag);
}

// The Schur form T of A (the input of method 1 and of the fallback).
template <class T>
Mat<T> SchurForm(const Mat<T> &A) {
    // Z is needed for the call but then dropped: the tests treat the reduced matrix as a problem
    // of its own, so nothing has to be transformed back.
    Mat<T> Z(A.r, A.r), Tm(A.r, A.r);
    std::vector<C> w(A.r);
    errnum rc;
    if constexpr (std::is_same_v<T, double>)
        rc = zmSchur(A.v.data(), A.r, 0, nullptr, nullptr, Z.data(), Tm.data(), w.data());
    else
        rc = zmCxSchur(A.v.data(), A.r, 0, nullptr, nullptr, Z.data(), Tm.data(), w.data());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a matrix.
    EXPECT_EQ(rc, 0);
    return Tm;
}

template <class T>
void ResidualTable() {
    struct Case {
        int64_t m, n;
        int ta, tb, isgn, method;
    };
    // The shapes cover m < n, m > n and m = n, and the last two rows use method 1, once with both
    // matrices plain and once with both transposed.
    const Case cases[] = {{1, 1, 0, 0, 1, 0},  {4, 3, 0, 0, 1, 0},  {3, 4, 1, 0, -1, 0}, {7, 5, 0, 1, -1, 0},
                          {5, 9, 1, 1, 1, 0},  {12, 12, 0, 1, 1, 0}, {6, 4, 0, 0, 1, 1},  {4, 6, 1, 1, -1, 1}};
    uint64_t seed = 10;
    for (const Case &c : cases) {
        Mat<T> A = lt::Make<T>(c.m, c.m, lt::Kind::kRandom, seed++), B = lt::Make<T>(c.n, c.n, lt::Kind::kRandom, seed++);
        // The shift adds 3 to each eigenvalue of A. The equation turns singular when an eigenvalue
        // of A plus isgn times one of B is zero (up to conjugation under the options), and the
        // check for flag 0 below depends on avoiding that.
        for (int64_t i = 0; i < c.m; ++i) A(i, i) = A(i, i) + lt::FromReal<T>(3.0);  // keep A and -B apart
        // The reduced forms replace A and B, so the residual below is measured against the
        // matrices that were really solved. The shift has to come first, or they would not include
        // it.
        if (c.method == 1) A = SchurForm(A), B = SchurForm(B);  // already reduced
        const Mat<T> Cm = lt::Make<T>(c.m, c.n, lt::Kind::kRandom, seed++);
        Mat<T> X;
        double scale = 0;
        int flag = -1;
        ASSERT_EQ(Sylvester(c.ta, c.tb, c.isgn, c.method, A, B, Cm, X, scale, flag), 0);
        EXPECT_EQ(flag, 0);
        // This check gives the residual its meaning: scale = 0 with X = 0 would satisfy the scaled
        // equation and yield a residual of 0.
        EXPECT_GT(scale, 0.0);
        EXPECT_LT(SylResidual(A, B, Cm, X, c.ta, c.tb, c.isgn, scale), lt::kResidualBound)
            << c.m << "x" << c.n << " op " << c.ta << c.tb << " sign " << c.isgn << " method " << c.method;
    }
}

TEST(Sylvester, ResidualsOverOptionsSignsAndMethods) {
    ResidualTable<double>();
    ResidualTable<C>();
}

TEST(Sylvester, AgreesWithScipy) {
    const auto A = FromTable<double>(eigen_ref::kA4, 4, 4), B = FromTable<double>(eigen_ref::kB3, 3, 3);
    const auto Cm = FromTable<double>(eigen_ref::kC43, 4, 3);
    Mat<double> X;
    double scale;
    int flag;
    ASSERT_EQ(Sylvester(0, 0, 1, 0, A, B, Cm, X, scale, flag), 0);
    // The table holds the solution for the unscaled right-hand side, so the factor is divided out
    // before comparing.
    EXPECT_LT(RelDiff(Scaled(X, 1.0 / scale), FromTable<double>(eigen_ref::kSylA4B3, 4, 3)), 1e-12);
    // A^T X - X B^T = C.
    ASSERT_EQ(Sylvester(1, 1, -1, 0, A, B, Cm, X, scale, flag), 0);
    EXPECT_LT(RelDiff(Scaled(X, 1.0 / scale), FromTable<double>(eigen_ref::kSylA4tB3tMinus, 4, 3)), 1e-12);
    const auto Ac = FromTable<C>(eigen_ref::kC4, 4, 4), Bc = FromTable<C>(eigen_ref::kCB3, 3, 3);
    const auto Cc = FromTable<C>(eigen_ref::kCC43, 4, 3);
    Mat<C> Xc;
    ASSERT_EQ(Sylvester(0, 0, 1, 0, Ac, Bc, Cc, Xc, scale, flag), 0);
    EXPECT_LT(RelDiff(Scaled(Xc, 1.0 / scale), FromTable<C>(eigen_ref::kCxSylC4CB3, 4, 3)), 1e-12);
    // Option 1 is the conjugate transpose: A^H X - X B^H = C.
    ASSERT_EQ(Sylvester(1, 1, -1, 0, Ac, Bc, Cc, Xc, scale, flag), 0);
    EXPECT_LT(RelDiff(Scaled(Xc, 1.0 / scale), FromTable<C>(eigen_ref::kCxSylC4hCB3hMinus, 4, 3)), 1e-12);
}

TEST(Sylvester, TriangularInputsGiveTheSameSolutionUnderBothMethods) {
    Mat<double> A = lt::Make<double>(5, 5, lt::Kind::kRandom, 40), B = lt::Make<double>(3, 3, lt::Kind::kRandom, 41);
    // An upper triangular matrix is already a Schur form, so method 1 may take A and B as they are
    // while method 0 reduces them itself.
    for (int64_t i = 0; i < 5; ++i)
        for (int64_t j = 0; j < i; ++j) A(i, j) = 0;
    for (int64_t i = 0; i < 3; ++i)
        for (int64_t j = 0; j < i; ++j) B(i, j) = 0;
    // For a triangular matrix the diagonal holds the eigenvalues, so those of A become 2, 3, 4, 5
    // and 6.
    for (int64_t i = 0; i < 5; ++i) A(i, i) = 2.0 + i;
    const Mat<double> Cm = lt::Make<double>(5, 3, lt::Kind::kRandom, 42);
    Mat<double> X0, X1;
    double s0, s1;
    int f0, f1;
    ASSERT_EQ(Sylvester(0, 0, 1, 0, A, B, Cm, X0, s0, f0), 0);
    ASSERT_EQ(Sylvester(0, 0, 1, 1, A, B, Cm, X1, s1, f1), 0);
    // The two runs may choose different scales, so only the solutions with the scale divided out
    // can be compared.
    EXPECT_LT(RelDiff(Scaled(X1, 1 / s1), Scaled(X0, 1 / s0)), 1e-12);
}

// Close eigenvalues: the flag, scale 1 and the minimum-norm solution.
TEST(Sylvester, FallbackOnCommonEigenvalues) {
    Mat<double> X;
    double scale;
    int flag;
    // The equation is 1 * x + x * (-1) = 3, that is 0 * x = 3. No x solves it; each leaves the
    // same residual, and the one of smallest norm is 0.
    ASSERT_EQ(Sylvester(0, 0, 1, 0, FromTable<double>(std::vector<double>{1}.data(), 1, 1),
                        FromTable<double>(std::vector<double>{-1}.data(), 1, 1),
                        FromTable<double>(std::vector<double>{3}.data(), 1, 1), X, scale, flag),
              0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(X(0, 0), 0.0);
    Mat<C> Xc;
    ASSERT_EQ(Sylvester(0, 0, 1, 1, Mat<C>(1, 1), Mat<C>(1, 1), FromTable<C>(std::vector<double>{1, 1}.data(), 1, 1),
                        Xc, scale, flag),
              0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(lt::Abs(Xc(0, 0)), 0.0);
    // A consistent singular system: the fallback solves it exactly.
    Mat<double> A = lt::Make<double>(4, 4, lt::Kind::kRandom, 50), B(2, 2), X0 = lt::Make<double>(4, 2, lt::Kind::kRandom, 51);
    std::vector<C> w(4);
    ASSERT_EQ(zmEigenValueVector(A.data(), 4, 0, w.data(), nullptr), 0);
    double real = 0;
    // The last real eigenvalue wins. A real matrix of order 4 can have none, and then real would
    // stay 0 and B would no longer share an eigenvalue with -A; the test relies on this seed
    // giving one.
    for (const C &v : w)
        if (v.im == 0) real = v.re;  // a real eigenvalue of A
    // B is upper triangular, so its eigenvalues are -real and 0.5; the first cancels the chosen
    // eigenvalue of A and makes the operator singular.
    B(0, 0) = -real, B(1, 1) = 0.5, B(0, 1) = 1;
    // Building the right-hand side from X0 makes sure that a solution exists. The solver may
    // return another one, of smaller norm, so the test looks at the residual and not at the
    // distance to X0.
    Mat<double> Cm = lt::Multiply(A, X0), xb = lt::Multiply(X0, B);
    for (size_t i = 0; i < Cm.v.size(); ++i) Cm.v[i] += xb.v[i];
    ASSERT_EQ(Sylvester(0, 0, 1, 0, A, B, Cm, X, scale, flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_LT(SylResidual(A, B, Cm, X, 0, 0, 1, 1.0), 1e3);  // singular: least squares to about cond * eps
}

// Method 1 reads only the Schur part of A, on the triangular solver's path
// and on the fallback's: a matrix with an entry below its Schur part solves
// the same equation as its Schur part alone.
TEST(Sylvester, MethodOneSolvesOneEquationOnEveryPath) {
    Mat<double> As = FromTable<double>(std::vector<double>{1, 1, 1, 0, 2, 1, 0, 0, 3}.data(), 3, 3);
    Mat<double> Ag = As;
    Ag(2, 0) = 7.0;  // below the first subdiagonal: not part of a quasi-triangular form
    Mat<double> B = FromTable<double>(std::vector<double>{-1}.data(), 1, 1);  // 1 - 1 = 0: fallback
    Mat<double> X0 = FromTable<double>(std::vector<double>{1, 2, 3}.data(), 3, 1);
    // With X0 = (1, 2, 3) the product As X0 is (6, 7, 9), and subtracting X0 leaves (5, 5, 6). The
    // system is singular but consistent for As, without the 7.
    Mat<double> Cm = lt::Multiply(As, X0);
    for (int i = 0; i < 3; ++i) Cm(i, 0) -= X0(i, 0);
    Mat<double> X;
    double scale;
    int flag;
    ASSERT_EQ(Sylvester(0, 0, 1, 1, Ag, B, Cm, X, scale, flag), 0);
    EXPECT_EQ(flag, 1);
    // The solve was given Ag, but the residual is taken with As; had the solver used the 7, X
    // would belong to another equation.
    EXPECT_LT(SylResidual(As, B, Cm, X, 0, 0, 1, 1.0), 1e3);
    Mat<C> Ac = Widen(As), Agc = Ac;
    // A real Schur form may hold a 2 x 2 block on the first subdiagonal, so the real case puts its
    // stray entry further down. A complex form is fully triangular, so here the first subdiagonal
    // must be ignored too.
    Agc(1, 0) = {5, 1};  // below the diagonal of a triangular form
    Mat<C> Xc;
    ASSERT_EQ(Sylvester(0, 0, 1, 1, Agc, Widen(B), Widen(Cm), Xc, scale, flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_LT(SylResidual(Ac, Widen(B), Widen(Cm), Xc, 0, 0, 1, 1.0), 1e3);
}

// The block substitution against the whole system on Schur forms with 2 x 2
// blocks, in both orientations and with the roles swapped (m < n).
template <class T>
void BlockPathMatchesWholeSystem() {
    struct Case {
        int64_t m, n;
        int ta, tb, isgn;
    };
    const Case cases[] = {{5, 3, 0, 0, 1}, {5, 3, 0, 1, -1}, {3, 6, 1, 0, -1}, {2, 7, 0, 1, 1}, {6, 6, 1, 1, 1}};
    uint64_t seed = 70;
    for (const Case &c : cases) {
        Mat<T> A = lt::Make<T>(c.m, c.m, lt::Kind::kRandom, seed++), B = lt::Make<T>(c.n, c.n, lt::Kind::kRandom, seed++);
        for (int64_t i = 0; i < c.m; ++i) A(i, i) = A(i, i) + lt::FromReal<T>(3.0);
        const Mat<T> TA = SchurForm(A), TB = SchurForm(B);
        // Column-major copies: the fallback's layout.
        Mat<T> Acm(c.m, c.m), Bcm(c.n, c.n);
        // Entry (i, j) goes to position j * m + i, so for m = 5 the entry TA(0, 1) lands at index
        // 5.
        for (int64_t i = 0; i < c.m; ++i)
            for (int64_t j = 0; j < c.m; ++j) Acm.v[j * c.m + i] = TA(i, j);
        for (int64_t i = 0; i < c.n; ++i)
            for (int64_t j = 0; j < c.n; ++j) Bcm.v[j * c.n + i] = TB(i, j);
        // The shape is given as n x m on purpose: n stored rows of length m have the same layout
        // as the n columns of an m x n matrix.
        const Mat<T> R = lt::Make<T>(c.n, c.m, lt::Kind::kRandom, seed++);  // column-major m x n
        // The fallback overwrites its right-hand side with the solution, so each path gets its own
        // copy and R stays intact for the residual.
        Mat<T> Rw = R, Rb = R;
        if constexpr (std::is_same_v<T, double>) {
            // The two calls differ only in the last argument, which chooses the path: 1 << 30 for
            // the whole system, 0 for block substitution.
            ASSERT_EQ(SylvesterFallback(c.ta, c.tb, c.isgn, Acm.data(), Bcm.data(), c.m, c.n, Rw.data(), 1 << 30), 0);
            ASSERT_EQ(SylvesterFallback(c.ta, c.tb, c.isgn, Acm.data(), Bcm.data(), c.m, c.n, Rb.data(), 0), 0);
        } else {
            ASSERT_EQ(CxSylvesterFallback(c.ta, c.tb, c.isgn, Acm.data(), Bcm.data(), c.m, c.n, Rw.data(), 1 << 30), 0);
            ASSERT_EQ(CxSylvesterFallback(c.ta, c.tb, c.isgn, Acm.data(), Bcm.data(), c.m, c.n, Rb.data(), 0), 0);
        }
        EXPECT_LT(RelDiff(Rb, Rw), 1e-10) << c.m << "x" << c.n << " op " << c.ta << c.tb << " sign " << c.isgn;
        // And it solves the equation.
        Mat<T> Y(c.m, c.n);
        // SylResidual works on ordinary m x n matrices, so the solution and the right-hand side
        // are both copied back from the column-major layout. The fallback reports no scale, hence
        // the 1.0 below.
        for (int64_t i = 0; i < c.m; ++i)
            for (int64_t j = 0; j < c.n; ++j) Y(i, j) = Rb.v[j * c.m + i];
        Mat<T> Rr(c.m, c.n);
        for (int64_t i = 0; i < c.m; ++i)
            for (int64_t j = 0; j < c.n; ++j) Rr(i, j) = R.v[j * c.m + i];
        EXPECT_LT(SylResidual(TA, TB, Rr, Y, c.ta, c.tb, c.isgn, 1.0), lt::kResidualBound);
    }
}

TEST(Sylvester, BlockSubstitutionMatchesWholeSystem) {
    BlockPathMatchesWholeSystem<double>();
    BlockPathMatchesWholeSystem<C>();
}

TEST(Sylvester, Codes) {
    double A[] = {1, 2, 3, 4}, B[] = {1, 0, 0, 1}, Cm[] = {1, 2, 3, 4}, X[4], s;
    // The 7 is a marker, checked after the calls below: a refused call must leave flag alone.
    int flag = 7;
    EXPECT_EQ(_SylvesterEqu(0, 0, 1, 0, A, B, Cm, 0, 2, X, &s, &flag), kErrEmptyInput);
    EXPECT_EQ(_SylvesterEqu(2, 0, 1, 0, A, B, Cm, 2, 2, X, &s, &flag), kErrSelector);
    EXPECT_EQ(_SylvesterEqu(-1, 0, 1, 0, A, B, Cm, 2, 2, X, &s, &flag), kErrSelector);
    // A sign of 0 is refused; it would remove the X op(B) term from the equation.
    EXPECT_EQ(_SylvesterEqu(0, 0, 0, 0, A, B, Cm, 2, 2, X, &s, &flag), kErrSelector);
    EXPECT_EQ(_SylvesterEqu(0, 0, 1, 2, A, B, Cm, 2, 2, X, &s, &flag), kErrSelector);
    double Cn[] = {1, NAN, 3, 4};
    EXPECT_EQ(_SylvesterEqu(0, 0, 1, 0, A, B, Cn, 2, 2, X, &s, &flag), kErrInfOrNaN);
    EXPECT_EQ(flag, 7);  // not written before the triangular solver runs
    C Ac[] = {{1, 0}, {0, INFINITY}, {0, 0}, {1, 0}}, Xc[4];
    EXPECT_EQ(zmCxSylvesterEqu(0, 0, 1, 0, Ac, Ac, Ac, 2, 2, Xc, &s, &flag), kErrInfOrNaN);
}

// ---------------------------------------------------------------- Lyapunov

template <class T>
errnum Lyap(int type, int method, Mat<T> A, Mat<T> Cm, Mat<T> &X, double &scale) {
    // Type 0 is the continuous equation and any other value the discrete one. X is square of A's
    // order, and the copies of A and Cm keep the caller's matrices out of the core's reach.
    X = Mat<T>(A.r, A.r);
    if constexpr (std::is_same_v<T, double>)
        return type == 0 ? zmLyapunovEqu(A.data(), Cm.data(), A.r, method, X.data(), &scale)
                         : zmDiscreteLyapunovEqu(A.data(), Cm.data(), A.r, method, X.data(), &scale);
    else
        return type == 0 ? zmCxLyapunovEqu(A.data(), Cm.data(), A.r, method, X.data(), &scale)
                         : zmCxDiscreteLyapunovEqu(A.data(), Cm.data(), A.r, method, X.data(), &scale);
}

TEST(Lyapunov, AgreesWithScipy) {
    const auto A = FromTable<double>(eigen_ref::kA4, 4, 4), Q = FromTable<double>(eigen_ref::kQ4, 4, 4);
    const auto D = FromTable<double>(eigen_ref::kD4, 4, 4);
    Mat<double> X;
    double scale;
    ASSERT_EQ(Lyap(0, 0, A, Q, X, scale), 0);
    EXPECT_LT(RelDiff(Scaled(X, 1 / scale), FromTable<double>(eigen_ref::kLyapA4, 4, 4)), 1e-12);
    // The continuous equation A X + X A^H = scale Q is the Sylvester equation with B = A, the
    // second option set and sign +1, so the same residual serves.
    EXPECT_LT(SylResidual(A, A, Q, X, 0, 1, 1, scale), lt::kResidualBound);
    ASSERT_EQ(Lyap(1, 0, D, Q, X, scale), 0);
    EXPECT_LT(RelDiff(Scaled(X, 1 / scale), FromTable<double>(eigen_ref::kDLyapD4, 4, 4)), 1e-12);
    const auto Ac = FromTable<C>(eigen_ref::kC4, 4, 4);
    Mat<C> Xc;
    ASSERT_EQ(Lyap(0, 0, Ac, Widen(Q), Xc, scale), 0);
    EXPECT_LT(RelDiff(Scaled(Xc, 1 / scale), FromTable<C>(eigen_ref::kCxLyapC4, 4, 4)), 1e-12);
    // The discrete operator is singular when the product of one eigenvalue with the conjugate of
    // another, or of itself, is 1. Dividing A by 8 shrinks these products by 64. The reference
    // solution belongs to the scaled matrix, so the factor must not change alone.
    ASSERT_EQ(Lyap(1, 0, Scaled(Ac, 1.0 / 8), Widen(Q), Xc, scale), 0);
    EXPECT_LT(RelDiff(Scaled(Xc, 1 / scale), FromTable<C>(eigen_ref::kCxDLyapC4, 4, 4)), 1e-12);
}

// An unsolvable system is solved in the least-squares sense and says so.
TEST(Lyapunov, SingularOperatorWarns) {
    auto one = [](double v) { return FromTable<double>(std::vector<double>{v}.data(), 1, 1); };
    Mat<double> X;
    double scale = 0;
    // The equation is 0 * x + x * 0 = 3, so the least-squares solution of smallest norm is 0 and
    // comes with scale 1.
    EXPECT_EQ(Lyap(0, 0, one(0), one(3), X, scale), kWarnRankDeficient);
    EXPECT_EQ(X(0, 0), 0.0);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(Lyap(1, 0, one(1), one(3), X, scale), kWarnRankDeficient);  // A-hat = 0
    EXPECT_EQ(X(0, 0), 0.0);
    // Both a = 1 and a = -1 have a * a = 1, which makes the scalar discrete operator zero, yet the
    // expected codes differ: the call above warns and still delivers X, while this one ends in an
    // error.
    EXPECT_EQ(Lyap(1, 1, one(-1), one(3), X, scale), kErrSingularMatrix);
    Mat<C> Xc;
    EXPECT_EQ(Lyap(0, 1, Mat<C>(1, 1), Widen(one(2)), Xc, scale), kWarnRankDeficient);
    // n = 1: X = scale c / (2a).
    ASSERT_EQ(Lyap(0, 0, one(2), one(3), X, scale), 0);
    // With a = 2 and c = 3 the solution is 3 / 4 = 0.75, times the returned scale.
    EXPECT_NEAR(X(0, 0), scale * 0.75, 1e-15);
}

TEST(Lyapunov, ComplexDiscreteTriangularMethodsAgree) {
    Mat<C> A = Scaled(lt::Make<C>(5, 5, lt::Kind::kRandom, 90), 0.3);
    // Clearing the entries below the diagonal leaves a complex Schur form, so method 1 can take A
    // directly and must match method 0, which reduces it first.
    for (int64_t i = 0; i < 5; ++i)
        for (int64_t j = 0; j < i; ++j) A(i, j) = {0, 0};
    const Mat<C> Q = lt::Make<C>(5, 5, lt::Kind::kRandom, 91);
    Mat<C> X0, X1;
    double s0, s1;
    ASSERT_EQ(Lyap(1, 0, A, Q, X0, s0), 0);
    ASSERT_EQ(Lyap(1, 1, A, Q, X1, s1), 0);
    EXPECT_LT(RelDiff(Scaled(X1, 1 / s1), Scaled(X0, 1 / s0)), 1e-11);
}

TEST(Lyapunov, Codes) {
    double A[] = {1, 2, 3, 4}, Cm[] = {1, 0, 0, 1}, X[4], s;
    EXPECT_EQ(zmLyapunovEqu(A, Cm, 0, 0, X, &s), kErrEmptyInput);
    EXPECT_EQ(zmLyapunovEqu(A, Cm, 2, 2, X, &s), kErrSelector);
    EXPECT_EQ(zmDiscreteLyapunovEqu(A, Cm, 2, -1, X, &s), kErrSelector);
    // The same matrix with a NaN is passed once as the right-hand side and once as A, so the
    // screen has to cover both arguments.
    double bad[] = {1, 2, NAN, 4};
    EXPECT_EQ(zmLyapunovEqu(A, bad, 2, 0, X, &s), kErrInfOrNaN);
    EXPECT_EQ(zmDiscreteLyapunovEqu(bad, Cm, 2, 0, X, &s), kErrInfOrNaN);
}

}  // namespace

// Finite entries near the largest double whose Kronecker operator in the
// fallback overflows: -20068, where the SVD once iterated on NaN for ever.
TEST(Lyapunov, OverflowingOperatorIsRefused) {
    // The entries are finite, but the operator adds pairs of diagonal entries: -1e308 - 1e308 =
    // -2e308 is beyond the largest double, about 1.8e308. The tiny second diagonal entry doubles
    // to only about -5e-127, negligible beside 1e308, which makes the equation nearly singular and
    // leads to the fallback. A screen of the input alone would not catch this.
    std::vector<double> A = {-1e308, 0.0, -1e308, -2.4983342511914314e-127};
    std::vector<double> Cv = {-5.5, 10.0, -0.125, -2.4983342511914314e-127};
    double scale = 0.0;
    EXPECT_EQ(zmLyapunovEqu(A.data(), Cv.data(), 2, 0, nullptr, &scale), kErrInfOrNaN);
}
