// The eigenproblem, Schur, matrix-equation and matrix-function heads through
// the shared library and the stand-in host: documented codes with their
// emptied outputs, the head-level conventions (what is emptied or kept,
// scale on failure, forwarders), and a failed resize or allocation at every
// index (documented code, outputs emptied, nothing leaked).
#include <cmath>

#include "linalg_heads.h"

namespace {

using namespace linalg_heads;
using C = AnalysisComplex;

// Symmetric, and each diagonal entry exceeds the sum of the others in its row (4 > 1 + 0.5 + 2 in
// the tightest one), so it is positive definite. The sweep's inverse powers, square roots and
// logarithms of it therefore exist, and its eigenvalues are real.
const std::vector<double> k4 = {4, 1, 0.5, 2, 1, 3, 0.25, 1, 0.5, 0.25, 5, 1, 2, 1, 1, 6};
// Hermitian: each entry below the diagonal is the conjugate of its mirror, such as 1+i against
// 1-i. The real parts are those of k4. Breaking the pairing would invalidate the test that expects
// eigenvalues with no imaginary part.
const std::vector<C> c4 = {{4, 0}, {1, 1}, {0.5, 0}, {2, -1}, {1, -1}, {3, 0}, {0.25, 1}, {1, 0},
                           {0.5, 0}, {0.25, -1}, {5, 0}, {1, 0.5}, {2, 1}, {1, 0}, {1, -0.5}, {6, 0}};
// Not symmetric and not triangular, so the Schur and Sylvester calls that use it cannot take a
// shortcut through an already reduced matrix.
const std::vector<double> k3 = {2, 1, 0, -1, 3, 1, 0.5, 0, 4};
const std::vector<C> c3 = {{2, 1}, {1, 0}, {0, 0}, {-1, 0}, {3, -1}, {1, 1}, {0.5, 0}, {0, 0}, {4, 0}};

// Checks the general real eigenvalue head: values and vectors on request, values alone, then
// refused inputs. The head returns 0 throughout; its verdict is stored through err, so both have
// to be checked.
TEST(EigenHeads, ValuesVectorsAndEmptiedOutputs) {
    // err starts at a nonzero value so that the later check for 0 proves the head stored it.
    int32_t err = 5, want = 1;
    // A quarter-turn rotation: x^2 + 1 = 0 gives the eigenvalues i and -i. A real matrix thus
    // needs complex outputs, and the checks below fix the order, positive imaginary part first.
    HostArray A = Mat<double>(2, 2, {0, -1, 1, 0}), w = HostArray::Output<C>(1), v = HostArray::Output<C>(2);
    EXPECT_EQ(EigenValueVector_head(A, &want, w, v, &err), 0);
    EXPECT_EQ(err, 0);
    const auto wv = w.values<C>();
    ASSERT_EQ(wv.size(), 2u);
    EXPECT_NEAR(wv[0].im, 1, 1e-15);
    EXPECT_NEAR(wv[1].im, -1, 1e-15);
    EXPECT_EQ(v.dims(2), (std::vector<int32_t>{2, 2}));
    // v still holds the 2x2 vectors of the call above, so this shows that declining vectors clears
    // old content while w is filled as before.
    want = 0;
    EXPECT_EQ(EigenValueVector_head(A, &want, w, v, &err), 0);
    EXPECT_TRUE(IsEmptied(v, 2));
    EXPECT_EQ(w.dim(0), 2);
    // One refused input: the shape, the vector selector and the expected code. The row 0x3 expects
    // the not-square code, which shows that the shape is tested before emptiness; only 0x0 counts
    // as empty.
    struct Case {
        int32_t r, c, want;
        int32_t code;
    };
    for (const Case &c : {Case{2, 2, 2, kErrSelector}, Case{2, 3, 1, kErrNotSquare}, Case{0, 0, 1, kErrEmptyInput},
                          Case{0, 3, 1, kErrNotSquare}}) {
        HostArray B = Mat<double>(c.r, c.c, std::vector<double>(size_t(c.r * c.c), 1.0));
        // Fresh outputs for each row, so that one row's result cannot stand in for another's.
        HostArray w2 = HostArray::Output<C>(1), v2 = HostArray::Output<C>(2);
        EXPECT_EQ(EigenValueVector_head(B, &c.want, w2, v2, &err), 0);
        EXPECT_EQ(err, c.code);
        EXPECT_TRUE(IsEmptied(w2, 1));
        EXPECT_TRUE(IsEmptied(v2, 2));
    }
}

// In these heads the matrix argument doubles as the vector output. It is replaced by the vectors
// when they are wanted, and emptied when they are not or when the call fails.
TEST(EigenHeads, ComplexAndSymmetricConventions) {
    int32_t err = 0, kind = 1, want = 0;
    // Hermitian, values only: A is emptied, the values are real.
    HostArray A = Mat<C>(4, 4, c4), w = HostArray::Output<C>(1);
    EXPECT_EQ(CxEigenValueVector_head(A, &kind, &want, w, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(IsEmptied(A, 2));
    // Compared exactly, not within a tolerance: with kind 1 the imaginary parts have to be true
    // zeros, not rounding residue.
    for (const C &v : w.values<C>()) EXPECT_EQ(v.im, 0.0);
    // The general kind with vectors wanted: A2 must come back holding a 4x4 result instead of
    // being emptied.
    want = 1, kind = 0;
    HostArray A2 = Mat<C>(4, 4, c4);
    EXPECT_EQ(CxEigenValueVector_head(A2, &kind, &want, w, &err), 0);
    EXPECT_EQ(A2.dims(2), (std::vector<int32_t>{4, 4}));
    // Only kinds 0 and 1 are accepted in this test. w still holds four values from the previous
    // call, so the refusal must clear it as well as A3.
    kind = 2;
    HostArray A3 = Mat<C>(4, 4, c4);
    EXPECT_EQ(CxEigenValueVector_head(A3, &kind, &want, w, &err), 0);
    EXPECT_EQ(err, kErrSelector);
    EXPECT_TRUE(IsEmptied(A3, 2));
    EXPECT_TRUE(IsEmptied(w, 1));
    // Symmetric: an empty matrix reaches the core (-20003); want 0 empties A.
    HostArray S = Mat<double>(0, 0, {}), ws = HostArray::Output<double>(1);
    // want is still 1 here, left over from the general complex call, so the empty-input code does
    // not depend on having declined vectors.
    EXPECT_EQ(SymEvectorEvalue_head(S, &want, ws, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(ws, 1));
    HostArray S2 = Mat<double>(4, 4, k4);
    want = 0;
    EXPECT_EQ(SymEvectorEvalue_head(S2, &want, ws, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(IsEmptied(S2, 2));
    EXPECT_EQ(ws.dim(0), 4);
    HostArray S3 = Mat<double>(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(SymEvectorEvalue_head(S3, &want, ws, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    EXPECT_TRUE(IsEmptied(S3, 2));
}

// The Schur heads overwrite A with the triangular factor T, fill Z with the transformation and w
// with the eigenvalues. They return their code directly, without an err argument.
TEST(SchurHeads, TReplacesAAndFailuresEmptyEverything) {
    // Already triangular, so the eigenvalues are the diagonal 3, -1, 2. Order 1 must still
    // rearrange them: w begins with -1 and ends with 3, and T's first diagonal entry becomes -1
    // too.
    HostArray A = Mat<double>(3, 3, {3, 1, 2, 0, -1, 1, 0, 0, 2}), Z = HostArray::Output<double>(2),
              w = HostArray::Output<C>(1);
    EXPECT_EQ(Schur80_head(A, 1, 1, Z, w), 0);
    const auto wv = w.values<C>();
    EXPECT_NEAR(wv[0].re, -1, 1e-14);
    EXPECT_NEAR(wv[2].re, 3, 1e-14);
    EXPECT_NEAR(A.values<double>(2)[0], -1, 1e-14);
    EXPECT_EQ(Z.dims(2), (std::vector<int32_t>{3, 3}));
    HostArray A2 = Mat<double>(3, 3, k3);
    // With the second argument 0 the transformation is declined. Z holds the 3x3 factor from the
    // call above and must be cleared, while w is still filled.
    EXPECT_EQ(Schur_head(A2, 0, Z, w), 0);
    EXPECT_TRUE(IsEmptied(Z, 2));
    EXPECT_EQ(w.dim(0), 3);
    // One value on each side of the accepted orders; the sweep below runs this head with order 4.
    // A refusal costs the caller the input too, since B is emptied along with Zb and wb.
    for (int32_t ord : {5, -1}) {
        HostArray B = Mat<double>(3, 3, k3), Zb = HostArray::Output<double>(2), wb = HostArray::Output<C>(1);
        EXPECT_EQ(Schur80_head(B, 1, ord, Zb, wb), kErrSelector);
        EXPECT_TRUE(IsEmptied(B, 2));
        EXPECT_TRUE(IsEmptied(Zb, 2));
        EXPECT_TRUE(IsEmptied(wb, 1));
    }
    HostArray Bc = Mat<C>(2, 3, std::vector<C>(6)), Zc = HostArray::Output<C>(2), wc = HostArray::Output<C>(1);
    EXPECT_EQ(CxSchur80_head(Bc, 1, 0, Zc, wc), kErrNotSquare);
    EXPECT_TRUE(IsEmptied(Bc, 2));
    // Zc and wc went through the refused call above and are reused here, so emptied outputs must
    // remain usable for a later success.
    HostArray Cc = Mat<C>(3, 3, c3);
    EXPECT_EQ(CxSchur_head(Cc, 1, Zc, wc), 0);
}

// The Sylvester and Lyapunov heads overwrite C with the solution X and report a scale factor
// beside it. Here a failure must empty C, and after a Sylvester refusal the scale must read 1.0,
// never a stale value.
TEST(EquationHeads, CodesScaleFlagAndForwarders) {
    double scale = 0;
    // An unlikely value: finding 9 afterwards shows that the refused call did not write the flag.
    int32_t flag = 9;
    // Not square: C emptied, scale 1.0, flag untouched.
    HostArray A = Mat<double>(3, 4, std::vector<double>(12, 1.0)), B = Mat<double>(2, 2, {1, 0, 0, 1}),
              Cm = Mat<double>(3, 2, std::vector<double>(6, 1.0));
    EXPECT_EQ(Sylvester81_head(A, B, Cm, 0, 0, 1, 0, &scale, &flag), kErrNotSquare);
    EXPECT_TRUE(IsEmptied(Cm, 2));
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(flag, 9);
    // A2 and B are both 2x2, so C must be 2x2 as well; its third column is the only thing wrong
    // here.
    HostArray A2 = Mat<double>(2, 2, {1, 0, 0, 1}), C2 = Mat<double>(2, 3, std::vector<double>(6, 1.0));
    EXPECT_EQ(Sylvester81_head(A2, B, C2, 0, 0, 1, 0, &scale, &flag), kErrLengthMismatch);
    // One set of Sylvester options with a single bad member per row: sign 0, method 2, then
    // operation -1. The accepted calls in this test use signs 1 and -1.
    struct Opt {
        int32_t oa, ob, sg, me;
    };
    for (const Opt &o : {Opt{0, 0, 0, 0}, Opt{0, 0, 1, 2}, Opt{-1, 0, 1, 0}}) {
        HostArray C3 = Mat<double>(2, 2, {1, 2, 3, 4});
        // Reset for each row, otherwise the 1.0 left by the previous refusal would satisfy the
        // check below.
        scale = 0;
        EXPECT_EQ(Sylvester81_head(A2, B, C3, o.oa, o.ob, o.sg, o.me, &scale, &flag), kErrSelector);
        EXPECT_EQ(scale, 1.0);
        EXPECT_TRUE(IsEmptied(C3, 2));
    }
    // The older form is method 1: on triangular A and B it agrees with method 0.
    const std::vector<double> ut = {2, 1, 0, 3}, cv = {1, 2, 3, 4};
    // Both operands are the same triangular matrix with diagonal 2, 3. The sums of diagonal
    // entries are 4, 5, 5 and 6, none zero, so with sign 1 the solution is unique and the two
    // methods can be compared.
    HostArray Ct0 = Mat<double>(2, 2, cv), Ct1 = Mat<double>(2, 2, cv), At = Mat<double>(2, 2, ut);
    double s0, s1;
    EXPECT_EQ(Sylvester81_head(At, At, Ct0, 0, 0, 1, 0, &s0, &flag), 0);
    EXPECT_EQ(Sylvester_head(At, At, Ct1, 0, 0, 1, &s1, &flag), 0);
    EXPECT_EQ(flag, 0);
    // A solver may shrink the right-hand side to avoid overflow, and the two methods may choose
    // different scales. Only X divided by its own scale is comparable.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(Ct0.values<double>(2)[k] / s0, Ct1.values<double>(2)[k] / s1, 1e-13);
    // Covers operation 1 on the first operand and sign -1 with complex data, which the successful
    // real calls above leave out. Only the return code is checked.
    HostArray Cx = Mat<C>(2, 2, std::vector<C>(4, C{1, 1})), Ax = Mat<C>(2, 2, std::vector<C>{{2, 0}, {1, 0}, {0, 0}, {3, 1}});
    EXPECT_EQ(CxSylvester_head(Ax, Ax, Cx, 1, 0, -1, &s0, &flag), 0);
    // Lyapunov: type 2 refused before any computation, C emptied.
    HostArray L = Mat<double>(2, 2, cv), LC = Mat<double>(2, 2, cv);
    EXPECT_EQ(Lyapunov85_head(L, LC, 0, 2, &scale), kErrSelector);
    EXPECT_TRUE(IsEmptied(LC, 2));
    // A singular operator warns and keeps X; [-1] is singular for the discrete form.
    HostArray Z1 = Mat<double>(1, 1, {0}), Z1c = Mat<double>(1, 1, {3});
    EXPECT_EQ(Lyapunov_head(Z1, Z1c, 0, &scale), kWarnRankDeficient);
    EXPECT_EQ(Z1c.values<double>(2)[0], 0.0);
    // The discrete operator on a 1x1 is a*x*a - x, and (-1)*x*(-1) - x is 0 for every x. Unlike
    // the continuous case this is an error, and C is emptied.
    HostArray M1 = Mat<double>(1, 1, {-1}), M1c = Mat<double>(1, 1, {3});
    EXPECT_EQ(Lyapunov85_head(M1, M1c, 0, 1, &scale), kErrSingularMatrix);
    EXPECT_TRUE(IsEmptied(M1c, 2));
    HostArray Lx = Mat<C>(2, 2, std::vector<C>{{2, 0}, {1, 0}, {0, 0}, {3, 1}}), LxC = Mat<C>(2, 2, std::vector<C>(4, C{1, 0}));
    EXPECT_EQ(CxLyapunov_head(Lx, LxC, 0, &scale), 0);
    HostArray LxC2 = Mat<C>(2, 3, std::vector<C>(6));
    EXPECT_EQ(CxLyapunov85_head(Lx, LxC2, 0, 0, &scale), kErrLengthMismatch);
}

// Matrix functions, most of them in place. Some heads return their code and others store it
// through err while returning 0, so each call is checked in the way its signature demands.
TEST(FunctionHeads, DocumentedCases) {
    int32_t err = 0;
    HostArray E = Mat<double>(2, 3, std::vector<double>(6, 0.0));
    EXPECT_EQ(MatrixExp_head(E, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    EXPECT_TRUE(IsEmptied(E, 2));
    // No rows but two columns: the shape check wins over any treatment of empty input.
    HostArray E0 = Mat<double>(0, 2, {});
    EXPECT_EQ(MatrixExp_head(E0, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    HostArray Ed = Mat<double>(2, 2, {0, 0, 0, 1});
    EXPECT_EQ(MatrixExp_head(Ed, &err), 0);
    // Exact equality on purpose: for this diagonal matrix the entry must be the very double that
    // std::exp gives, with no error from a series or from squaring.
    EXPECT_EQ(Ed.values<double>(2)[3], std::exp(1.0));
    EXPECT_EQ(CxMatrixExp_head(Mat<C>(2, 2, std::vector<C>{{0, 0}, {NAN, 0}, {0, 0}, {0, 0}}), &err), 0);
    EXPECT_EQ(err, kErrInfOrNaN);
    // Powers.
    HostArray P = Mat<double>(2, 2, {1, 1, 0, 1});
    EXPECT_EQ(MatrixPower_head(P, 5), 0);
    EXPECT_EQ(P.values<double>(2)[1], 5.0);
    HostArray Pn = Mat<double>(2, 3, std::vector<double>(6, 1));
    EXPECT_EQ(MatrixPower_head(Pn, 2), kErrNotSquare);
    EXPECT_TRUE(IsEmptied(Pn, 2));
    // The smallest int32_t has no positive counterpart in that type, so plain negation of the
    // exponent would overflow. Its magnitude 2^31 is a multiple of 4, which is why a power of i
    // ends at 1.
    HostArray Pc = Mat<C>(1, 1, {{0, 1}});
    EXPECT_EQ(CxMatrixPower_head(Pc, INT32_MIN), 0);  // i^(-2^31) = 1
    EXPECT_NEAR(Pc.values<C>(2)[0].re, 1.0, 1e-12);
    // Square root of [[-4]]: complex 2i; the real head says its result is
    // only the real part.
    HostArray S = Mat<double>(1, 1, {-4}), B = HostArray::Output<C>(2);
    EXPECT_EQ(MatrixSqrtH(S, B), 0);
    EXPECT_NEAR(B.values<C>(2)[0].im, 2.0, 1e-15);
    // The real part of 2i is 0, so the stored value is near zero and the warning is the caller's
    // only sign that the true root was lost.
    HostArray S2 = Mat<double>(1, 1, {-4});
    EXPECT_EQ(MatrixSqrt_head(S2, &err), 0);
    EXPECT_EQ(err, kWarnLossOfPrecision);
    EXPECT_LT(std::fabs(S2.values<double>(2)[0]), 1e-15);
    HostArray S3 = Mat<double>(2, 2, {4, 0, 0, 9});
    EXPECT_EQ(MatrixSqrt_head(S3, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(S3.values<double>(2)[3], 3.0, 1e-15);
    // The zero matrix is singular but has the root zero. It earns a warning and keeps its 2x2
    // result.
    HostArray Sz = Mat<C>(2, 2, std::vector<C>(4));
    EXPECT_EQ(CxMatrixSqrt_head(Sz, &err), 0);
    EXPECT_EQ(err, kWarnLossOfPrecision);
    EXPECT_EQ(Sz.dims(2), (std::vector<int32_t>{2, 2}));
    // This nilpotent matrix has no square root at all, so here the singular case is an error and
    // the output is emptied.
    HostArray Sn = Mat<double>(2, 2, {0, 1, 0, 0}), Bn = HostArray::Output<C>(2);
    EXPECT_EQ(MatrixSqrtH(Sn, Bn), kErrSingularMatrix);
    EXPECT_TRUE(IsEmptied(Bn, 2));
    // Logarithm of [[-1]]: i pi; A untouched; a check failure empties L.
    HostArray Ln = Mat<double>(1, 1, {-1}), Lo = HostArray::Output<C>(2);
    EXPECT_EQ(MatrixLn_head(Ln, Lo, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(Lo.values<C>(2)[0].im, M_PI, 1e-15);
    EXPECT_EQ(Ln.values<double>(2)[0], -1.0);
    // Lo holds the 1x1 logarithm from the call above, so finding it empty proves that the failure
    // cleared it.
    HostArray Lb = Mat<double>(2, 3, std::vector<double>(6, 1));
    EXPECT_EQ(MatrixLn_head(Lb, Lo, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    EXPECT_TRUE(IsEmptied(Lo, 2));
    // A zero eigenvalue has no logarithm. This head works in place, so the failure empties the
    // input matrix itself.
    HostArray Lz = Mat<C>(2, 2, std::vector<C>{{0, 0}, {0, 0}, {0, 0}, {1, 0}});
    EXPECT_EQ(CxMatrixLn_head(Lz, &err), 0);
    EXPECT_EQ(err, kErrComplexZero);
    EXPECT_TRUE(IsEmptied(Lz, 2));
}

// Covers undoing a balancing step on eigenvectors, the characteristic polynomial, and building a
// real matrix from its eigenvalues.
TEST(PolynomialHeads, BackTransformCharacteristicPolyCompanion) {
    HostArray V = Mat<double>(2, 2, {1, 2, 3, 4}), s = Vec<double>({1, 1});
    EXPECT_EQ(EigenVBack_head(V, 4, 0, 0, 1, s), kErrSelector);
    EXPECT_TRUE(IsEmptied(V, 2));
    // Kind 0 means nothing to undo: V0 must come back bit for bit.
    HostArray V0 = Mat<double>(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(EigenVBack_head(V0, 0, 0, 0, 1, s), 0);
    EXPECT_EQ(V0.values<double>(2), (std::vector<double>{1, 2, 3, 4}));
    HostArray V1 = Mat<double>(2, 2, {1, 2, 3, 4}), s3 = Vec<double>({1, 1, 1});
    EXPECT_EQ(EigenVBack_head(V1, 1, 0, 0, 1, s3), kErrLengthMismatch);
    // Position 0 lies below the index range 1 to 1, so its 9 is read as a row to exchange with.
    // The matrix has two rows, hence the index error.
    HostArray V2 = Mat<C>(2, 2, std::vector<C>(4)), sb = Vec<double>({9, 1});
    EXPECT_EQ(CxEigenVBack_head(V2, 1, 0, 1, 1, sb), kErrIndexOutOfRange);
    EXPECT_TRUE(IsEmptied(V2, 2));
    int32_t err = 0;
    // For the identity the polynomial is (x - 1)^2 = x^2 - 2x + 1. The coefficients read the same
    // both ways, so this does not pin down their order.
    HostArray I = Mat<double>(2, 2, {1, 0, 0, 1}), c = HostArray::Output<double>(1);
    EXPECT_EQ(MatrixCharacteristicPoly_head(I, c, &err), 0);
    EXPECT_EQ(c.values<double>(), (std::vector<double>{1, -2, 1}));
    HostArray N = Mat<double>(2, 3, std::vector<double>(6, 1));
    EXPECT_EQ(MatrixCharacteristicPoly_head(N, c, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    EXPECT_TRUE(IsEmptied(c, 1));
    // The complex head reports a 0x2 matrix as empty, not as not square, the reverse of the order
    // in the eigenvalue and exponential heads. It also returns its code directly.
    HostArray Ic = Mat<C>(0, 2, {}), cc = HostArray::Output<C>(1);
    EXPECT_EQ(CxMatrixCharacteristicPoly_head(Ic, cc), kErrEmptyInput);
    // The eigenvalues 1 and 2 give x^2 - 3x + 2. The expected companion matrix has 0, 1 in its
    // first row and the negated coefficients -2, 3 in its last.
    HostArray ev = Vec<C>({{1, 0}, {2, 0}}), M = HostArray::Output<double>(2);
    EXPECT_EQ(CreateMatrixFromEVs_head(ev, M, &err), 0);
    EXPECT_EQ(M.values<double>(2), (std::vector<double>{0, 1, -2, 3}));
    HostArray ev0 = Vec<C>({});
    EXPECT_EQ(CreateMatrixFromEVs_head(ev0, M, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(M, 2));
}

// ---------------------------------------------------------------- failures

std::vector<SweepCase> Cases() {
    auto M = [](Env &e) { e.add(Mat<double>(4, 4, k4)); };
    auto Mc = [](Env &e) { e.add(Mat<C>(4, 4, c4)); };
    // Adds an output of the given rank. The setups below capture it by value, because the cases
    // outlive this function and a reference to a local would dangle.
    auto out = [](Env &e, int rank, bool complex) {
        e.add(complex ? HostArray::Output<C>(rank) : HostArray::Output<double>(rank));
    };
    return {
        {"EigenValueVector", Form::kErrZero, [=](Env &e) { M(e); out(e, 1, true); out(e, 2, true); },
         [](Env &e) { e.i1 = 1; return EigenValueVector_head(e[0], &e.i1, e[1], e[2], &e.err); }, {{1, 1}, {2, 2}}},
        {"CxEigenValueVector", Form::kErrZero, [=](Env &e) { Mc(e); out(e, 1, true); },
         [](Env &e) { e.i1 = 1, e.i2 = 1; return CxEigenValueVector_head(e[0], &e.i1, &e.i2, e[1], &e.err); },
         {{0, 2}, {1, 1}}},
        {"SymEvectorEvalue", Form::kErrHostStatus, [=](Env &e) { M(e); out(e, 1, false); },
         [](Env &e) { e.i1 = 1; return SymEvectorEvalue_head(e[0], &e.i1, e[1], &e.err); }, {{0, 2}, {1, 1}}},
        {"Schur80", Form::kCodeHostStatus, [=](Env &e) { M(e); out(e, 2, false); out(e, 1, true); },
         [](Env &e) { return Schur80_head(e[0], 1, 4, e[1], e[2]); }, {{0, 2}, {1, 2}, {2, 1}}},
        {"CxSchur80", Form::kCodeHostStatus, [=](Env &e) { Mc(e); out(e, 2, true); out(e, 1, true); },
         [](Env &e) { return CxSchur80_head(e[0], 1, 1, e[1], e[2]); }, {{0, 2}, {1, 2}, {2, 1}}},
        {"MatrixSqrtH", Form::kCodeNoMemory, [=](Env &e) { M(e); out(e, 2, true); },
         [](Env &e) { return MatrixSqrtH(e[0], e[1]); }, {{1, 2}}},
        {"MatrixLn", Form::kErrZero, [=](Env &e) { M(e); out(e, 2, true); },
         [](Env &e) { return MatrixLn_head(e[0], e[1], &e.err); }, {{1, 2}}},
        {"CharPoly", Form::kErrHostStatus, [=](Env &e) { M(e); out(e, 1, false); },
         [](Env &e) { return MatrixCharacteristicPoly_head(e[0], e[1], &e.err); }, {{1, 1}}},
        {"CxCharPoly", Form::kCodeNoMemory, [=](Env &e) { Mc(e); out(e, 1, true); },
         [](Env &e) { return CxMatrixCharacteristicPoly_head(e[0], e[1]); }, {{1, 1}}},
        {"FromEVs", Form::kErrHostStatus,
         [=](Env &e) { e.add(Vec<C>({{1, 2}, {1, -2}, {3, 0}})); out(e, 2, false); },
         [](Env &e) { return CreateMatrixFromEVs_head(e[0], e[1], &e.err); }, {{1, 2}}},
        // Heads that resize nothing: allocation failures only.
        {"Sylvester81", Form::kCodeNoMemory, [=](Env &e) { M(e); e.add(Mat<double>(3, 3, k3)); e.add(Mat<double>(4, 3, std::vector<double>(12, 1.0))); },
         [](Env &e) { return Sylvester81_head(e[0], e[1], e[2], 0, 1, -1, 0, &e.d, &e.i1); }, {{2, 2}}},
        {"CxSylvester81", Form::kCodeNoMemory, [=](Env &e) { Mc(e); e.add(Mat<C>(3, 3, c3)); e.add(Mat<C>(4, 3, std::vector<C>(12, C{1, 0}))); },
         [](Env &e) { return CxSylvester81_head(e[0], e[1], e[2], 1, 0, 1, 0, &e.d, &e.i1); }, {{2, 2}}},
        {"Lyapunov85", Form::kCodeNoMemory, [=](Env &e) { M(e); M(e); },
         [](Env &e) { return Lyapunov85_head(e[0], e[1], 0, 1, &e.d); }, {{1, 2}}},
        {"CxLyapunov85", Form::kCodeNoMemory, [=](Env &e) { Mc(e); Mc(e); },
         [](Env &e) { return CxLyapunov85_head(e[0], e[1], 0, 1, &e.d); }, {{1, 2}}},
        {"MatrixExp", Form::kErrZero, M, [](Env &e) { return MatrixExp_head(e[0], &e.err); }, {{0, 2}}},
        {"CxMatrixExp", Form::kErrZero, Mc, [](Env &e) { return CxMatrixExp_head(e[0], &e.err); }, {{0, 2}}},
        {"MatrixPower", Form::kCodeNoMemory, M, [](Env &e) { return MatrixPower_head(e[0], -5); }, {{0, 2}}},
        {"CxMatrixPower", Form::kCodeNoMemory, Mc, [](Env &e) { return CxMatrixPower_head(e[0], 7); }, {{0, 2}}},
        {"MatrixSqrt", Form::kErrZero, M, [](Env &e) { return MatrixSqrt_head(e[0], &e.err); }, {{0, 2}}},
        {"CxMatrixSqrt", Form::kErrZero, Mc, [](Env &e) { return CxMatrixSqrt_head(e[0], &e.err); }, {{0, 2}}},
        {"CxMatrixLn", Form::kErrZero, Mc, [](Env &e) { return CxMatrixLn_head(e[0], &e.err); }, {{0, 2}}},
        {"EigenVBack", Form::kCodeNoMemory, [=](Env &e) { M(e); e.add(Vec<double>({1, 1, 1, 1})); },
         [](Env &e) { return EigenVBack_head(e[0], 2, 0, 0, 3, e[1]); }, {{0, 2}}},
        {"CxEigenVBack", Form::kCodeNoMemory, [=](Env &e) { Mc(e); e.add(Vec<double>({4, 1, 1, 1})); },
         [](Env &e) { return CxEigenVBack_head(e[0], 3, 1, 1, 3, e[1]); }, {{0, 2}}},
    };
}

// Any head added to Cases is covered here without further code. The inputs there must be ones the
// head accepts, or a failure could come from the data instead of the forced fault.
TEST(EigenHeadSweep, FailedResizeAndAllocationAtEveryIndex) {
    for (const SweepCase &c : Cases()) SweepEveryIndex(c, 0, 1);
}

}  // namespace
