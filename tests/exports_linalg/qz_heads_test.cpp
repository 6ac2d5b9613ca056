// The QZ, generalized-eigenvalue and generalized-SVD heads through the
// shared library and the stand-in host: what each head writes where
// (A, B replaced by Q, Z or by S, T), the element types and shapes, the
// division of GenEigenEx, the codes in their order with every output
// emptied, and a failed resize or allocation at every index.
#include <cmath>
#include <complex>
#include <limits>

#include "linalg_heads.h"

namespace {

using namespace linalg_heads;
using C = AnalysisComplex;
using cd = std::complex<double>;
// Serves both as the expected eigenvalue for a zero beta and as a bad input that the finite check
// must reject.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Row-major like every matrix here. The determinant of kB3 is 1 * 3 - 0.5 * (0 - 0.25) = 3.125, so
// the pencil has three finite eigenvalues and the tests may divide by beta.
const std::vector<double> kA3 = {2, -1, 0.5, 1, 3, -2, 0, 1, 4};
const std::vector<double> kB3 = {1, 0.5, 0, 0, 2, 1, 0.25, 0, 1.5};
// The complex pair is finite as well: the determinant of kCB2 is 2(1 - i) - i = 2 - 3i, which is
// not zero.
const std::vector<C> kCA2 = {{1, 1}, {2, 0}, {0, -1}, {3, 0.5}};
const std::vector<C> kCB2 = {{2, 0}, {0, 1}, {1, 0}, {1, -1}};

// Converts to std::complex so that the residual checks can use its operators and std::abs.
cd Z(C z) { return {z.re, z.im}; }

// max_ij |(X Y W^T)_ij - M_ij| for row-major n x n real matrices.
double TripleError(const std::vector<double> &X, const std::vector<double> &Y, const std::vector<double> &W,
                   const std::vector<double> &M, int n) {
    double worst = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // W is indexed [j * n + l], row j first, which is what applies its transpose. X and Y
            // are taken as they are, so a caller holding the transpose of X must turn it round
            // first.
            double s = 0;
            for (int k = 0; k < n; ++k)
                for (int l = 0; l < n; ++l) s += X[i * n + k] * Y[k * n + l] * W[j * n + l];
            worst = std::max(worst, std::fabs(s - M[i * n + j]));
        }
    return worst;
}

// The inputs are overwritten, so the residuals below are computed from the constants kA3 and kB3
// and not from a and b.
TEST(QzHeads, QZ80ReplacesAAndBByQAndZ) {
    HostArray a = Mat<double>(3, 3, kA3), b = Mat<double>(3, 3, kB3);
    HostArray al = HostArray::Output<C>(), be = HostArray::Output<double>(), ev = HostArray::Output<C>(2);
    ASSERT_EQ(QZ80_head(a, b, 1, 2, al, be, ev), 0);
    EXPECT_EQ(a.dims(2), (std::vector<int32_t>{3, 3}));
    const auto Q = a.values<double>(2), Zm = b.values<double>(2);
    const auto alpha = al.values<C>();
    const auto beta = be.values<double>();
    ASSERT_EQ(alpha.size(), 3u);
    ASSERT_EQ(ev.dims(2), (std::vector<int32_t>{3, 3}));
    // Descending real parts; each right eigenvector satisfies beta A v = alpha B
    // v.
    const auto V = ev.values<C>(2);
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            // The slack of 1e-12 is for eigenvalues with equal real parts, such as a conjugate
            // pair, where rounding may put either one slightly ahead.
            EXPECT_GE((Z(alpha[k - 1]) / beta[k - 1]).real(), (Z(alpha[k]) / beta[k]).real() - 1e-12);
        }
        for (int i = 0; i < 3; ++i) {
            cd s = 0;
            // Row i of (beta A - alpha B) v for eigenvector k, which is column k of V, hence V[j *
            // 3 + k]. Multiplying by beta keeps the check free of a division.
            for (int j = 0; j < 3; ++j)
                s += (beta[k] * kA3[i * 3 + j] - Z(alpha[k]) * kB3[i * 3 + j]) * Z(V[j * 3 + k]);
            EXPECT_LT(std::abs(s), 1e-13);
        }
    }
    // Q and Z orthogonal: Q^T Q = I.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0, t = 0;
            // Both sums run over columns i and j, s for Q and t for Z. The comparison i == j below
            // turns into the expected value, 1 on the diagonal and 0 elsewhere.
            for (int k = 0; k < 3; ++k) s += Q[k * 3 + i] * Q[k * 3 + j], t += Zm[k * 3 + i] * Zm[k * 3 + j];
            EXPECT_NEAR(s, i == j, 1e-14);
            EXPECT_NEAR(t, i == j, 1e-14);
        }
    // The older form is the Hessenberg-triangular reduction, unsorted.
    HostArray a2 = Mat<double>(3, 3, kA3), b2 = Mat<double>(3, 3, kB3);
    // The arrays al, be and ev still hold the results of the first call, so this also passes the
    // head outputs that are already filled. Only the return code is checked.
    EXPECT_EQ(QZ_head(a2, b2, al, be, ev), 0);
}

TEST(QzHeads, TmiQZWritesTheSchurPairAndTheSelectedVectors) {
    HostArray a = Mat<double>(3, 3, kA3), b = Mat<double>(3, 3, kB3);
    HostArray q = HostArray::Output<double>(2), z = HostArray::Output<double>(2), al = HostArray::Output<C>(),
              be = HostArray::Output<double>();
    // left starts with contents on purpose: an array that was empty from the start could not show
    // that selector 1 empties it.
    HostArray right = HostArray::Output<double>(2), left = Mat<double>(1, 2, {7, 8});
    ASSERT_EQ(TmiQZ_head(a, b, q, z, al, be, 1, right, left), 0);
    const auto S = a.values<double>(2), T = b.values<double>(2), Qt = q.values<double>(2), Zm = z.values<double>(2);
    // Q' A Z = S, so A = Q'^T S Z^T.
    std::vector<double> Q(9);
    // The head returns Q', while TripleError transposes only its third matrix. Turning Q' round
    // here gives the left factor in A = Q'^T S Z^T.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Q[i * 3 + j] = Qt[j * 3 + i];
    // The same Q and Z must rebuild both matrices. Checking A alone would miss a rotation that was
    // applied to S but not to T.
    EXPECT_LT(TripleError(Q, S, Zm, kA3, 3), 1e-13);
    EXPECT_LT(TripleError(Q, T, Zm, kB3, 3), 1e-13);
    EXPECT_EQ(right.dims(2), (std::vector<int32_t>{3, 3}));
    EXPECT_TRUE(IsEmptied(left, 2));  // selector 1: left emptied
    // Selector 7: no vectors, both arrays untouched.
    HostArray a2 = Mat<double>(3, 3, kA3), b2 = Mat<double>(3, 3, kB3), keep = Mat<double>(1, 2, {7, 8});
    // keep is filled beforehand, so its two values prove that the array was neither resized nor
    // emptied.
    ASSERT_EQ(TmiQZ_head(a2, b2, q, z, al, be, 7, keep, left), 0);
    EXPECT_EQ(keep.values<double>(2), (std::vector<double>{7, 8}));
    // Complex: Q' = Q^H, triangular S.
    HostArray ca = Mat<C>(2, 2, kCA2), cb = Mat<C>(2, 2, kCB2);
    // The complex head returns beta as complex values, unlike the real head, so it gets its own
    // array; al is complex in both and is used again.
    HostArray cq = HostArray::Output<C>(2), cz = HostArray::Output<C>(2), cbe = HostArray::Output<C>();
    HostArray cr = HostArray::Output<C>(2), cl = HostArray::Output<C>(2);
    ASSERT_EQ(CxTmiQZ_head(ca, cb, cq, cz, al, cbe, 3, cr, cl), 0);
    const auto cs = ca.values<C>(2);
    // Index 2 is row 1, column 0 of the 2 x 2 result, the one entry below the diagonal. It is
    // compared with exactly 0, so a tiny rounding remainder there would fail.
    EXPECT_EQ(cs[2].re, 0.0);
    EXPECT_EQ(cs[2].im, 0.0);
    // Selector 3 asks for both sides, so left is now filled where selector 1 emptied it.
    EXPECT_EQ(cl.dims(2), (std::vector<int32_t>{2, 2}));
}

TEST(QzHeads, GenEigenExDividesAsDocumented) {
    // B singular: diag(1, 0) with A = diag(2, 3): lambda 2 and +Inf, the
    // imaginary parts 0 (not NaN).
    HostArray a = Mat<double>(2, 2, {2, 0, 0, 3}), b = Mat<double>(2, 2, {1, 0, 0, 0});
    // v is filled first so that the emptying caused by the flag 0 can be seen.
    HostArray l = HostArray::Output<C>(), v = Mat<C>(1, 1, {{5, 5}});
    ASSERT_EQ(GenEigenEx_head(a, b, 0, l, v), 0);
    EXPECT_TRUE(IsEmptied(v, 2));
    auto got = l.values<C>();
    ASSERT_EQ(got.size(), 2u);
    // Counting the infinite value avoids fixing the order of the eigenvalues. Here det(A - lambda
    // B) = (2 - lambda) * 3, which gives the finite value 2, and the zero in B gives the infinite
    // one.
    int inf = 0;
    for (const C z : got) {
        EXPECT_EQ(z.im, 0.0);
        if (std::isinf(z.re))
            ++inf;
        else
            EXPECT_NEAR(z.re, 2.0, 1e-15);
    }
    EXPECT_EQ(inf, 1);
    // Complex: alpha = 1, beta = 0 gives +Inf + 0i.
    HostArray ca = Mat<C>(1, 1, {{1, 0}}), cb = Mat<C>(1, 1, {{0, 0}});
    // The flag is now 1, so v must come back as 1 x 1. l is replaced by the single eigenvalue of
    // this pencil, and got is read again for that reason.
    ASSERT_EQ(CxGenEigenEx_head(ca, cb, 1, l, v), 0);
    got = l.values<C>();
    EXPECT_EQ(got[0].re, kInf);
    EXPECT_EQ(got[0].im, 0.0);
    EXPECT_EQ(v.dims(2), (std::vector<int32_t>{1, 1}));
    // A complex pencil: lambda from Smith's division equals alpha / beta.
    HostArray ca2 = Mat<C>(2, 2, kCA2), cb2 = Mat<C>(2, 2, kCB2);
    ASSERT_EQ(CxGenEigenEx_head(ca2, cb2, 1, l, v), 0);
    const auto V = v.values<C>(2);
    got = l.values<C>();
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 2; ++i) {
            // Row i of (A - lambda B) v. Lambda can be used directly because kCB2 is nonsingular
            // and both eigenvalues are finite.
            cd s = 0;
            for (int j = 0; j < 2; ++j) s += (Z(kCA2[i * 2 + j]) - Z(got[k]) * Z(kCB2[i * 2 + j])) * Z(V[j * 2 + k]);
            EXPECT_LT(std::abs(s), 1e-14);
        }
}

TEST(QzHeads, GsvdShapesAndValuesOnly) {
    // The row counts 4 and 2 lie on either side of the 3 columns, so the shape checks below tell
    // m, p and n apart.
    const std::vector<double> A = {1, 2, 0, 3, 1, 1, 0, 2, 4, 1, 1, 1}, B = {2, 0, 1, 0, 1, 3};  // 4 x 3, 2 x 3
    HostArray a = Mat<double>(4, 3, A), b = Mat<double>(2, 3, B);
    HostArray s = HostArray::Output<double>(), u = HostArray::Output<double>(2), v = HostArray::Output<double>(2),
              q = HostArray::Output<double>(2), c = HostArray::Output<double>(2), sm = HostArray::Output<double>(2);
    // With the second flag 0, U has only 3 columns and C is 3 x 3. The later call with 1 widens U
    // to 4 x 4 and C to 4 x 3; their product has the same shape in both forms.
    ASSERT_EQ(GSVD_head(a, b, 0, 0, s, u, v, q, c, sm), 0);
    EXPECT_EQ(u.dims(2), (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(v.dims(2), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(q.dims(2), (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(c.dims(2), (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(sm.dims(2), (std::vector<int32_t>{2, 3}));
    // A = U C Q^T elementwise.
    const auto U = u.values<double>(2), Q = q.values<double>(2), Cm = c.values<double>(2);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            // U is 4 x 3, so its row stride is 3, not 4. Q is read as [j * 3 + l], which applies
            // its transpose.
            double t = 0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) t += U[i * 3 + k] * Cm[k * 3 + l] * Q[j * 3 + l];
            EXPECT_NEAR(t, A[i * 3 + j], 1e-13);
        }
    // Copied now because the next two calls write s again; it is the reference for the values-only
    // run.
    const auto sigma = s.values<double>();
    ASSERT_EQ(GSVD_head(a, b, 0, 1, s, u, v, q, c, sm), 0);
    EXPECT_EQ(u.dims(2), (std::vector<int32_t>{4, 4}));
    EXPECT_EQ(c.dims(2), (std::vector<int32_t>{4, 3}));
    ASSERT_EQ(GSVD_head(a, b, 1, 0, s, u, v, q, c, sm), 0);
    for (HostArray *h : {&u, &v, &q, &c, &sm}) EXPECT_TRUE(IsEmptied(*h, 2));
    const auto values = s.values<double>();
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(values[i] == sigma[i] || std::fabs(values[i] - sigma[i]) < 1e-13 * std::fabs(sigma[i]));
    // Identity pair: every sigma 1.
    HostArray ia = Mat<C>(2, 2, {{1, 0}, {0, 0}, {0, 0}, {1, 0}}), ib = Mat<C>(2, 2, {{1, 0}, {0, 0}, {0, 0}, {1, 0}});
    HostArray cu = HostArray::Output<C>(2), cv = HostArray::Output<C>(2), cqq = HostArray::Output<C>(2);
    // The singular values and the C and S factors stay real for complex input, so s, c and sm are
    // shared with the real calls, while U, V and Q need complex arrays.
    ASSERT_EQ(CxGSVD_head(ia, ib, 0, 0, s, cu, cv, cqq, c, sm), 0);
    for (double x : s.values<double>()) EXPECT_NEAR(x, 1.0, 1e-15);
}

// Every code in the order checked, with every output emptied (A and B too
// where the head writes them).
TEST(QzHeads, CodesInOrderEmptyEverything) {
    // ar x ac and br x bc are the shapes of the row-major data in a and b; option is the
    // eigenvector selector handed to QZ80_head.
    struct Case {
        const char *name;
        std::vector<double> a;
        int32_t ar, ac;
        std::vector<double> b;
        int32_t br, bc;
        int32_t option;
        int32_t code;
    };
    const std::vector<double> i2 = {1, 0, 0, 1}, i3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Each row passes the checks of the rows above it and fails at its own. The empty pair, for
    // example, is square with equal orders 0 and 0, so it gets as far as the empty check, and the
    // NaN row has a valid selector.
    const Case cases[] = {
        {"A not square", {1, 2}, 1, 2, i2, 2, 2, 0, kErrNotSquare},
        {"B not square", i2, 2, 2, {1, 2}, 1, 2, 0, kErrNotSquare},
        {"orders differ", i2, 2, 2, i3, 3, 3, 0, kErrMatrixSizes},
        {"empty", {}, 0, 0, {}, 0, 0, 0, kErrEmptyInput},
        {"selector", i2, 2, 2, i2, 2, 2, 5, kErrSelector},
        {"NaN", {1, kNaN, 0, 1}, 2, 2, i2, 2, 2, 0, kErrInfOrNaN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs begin with one element each, so the emptiness checks after the first head
        // show a real change.
        HostArray al = Vec<C>({{1, 1}}), be = Vec<double>({1}), ev = Mat<C>(1, 1, {{1, 1}});
        {
            // Each block builds a and b again because the heads may empty them; the next head
            // would otherwise see an empty pair and return a different code.
            HostArray a = Mat<double>(c.ar, c.ac, c.a), b = Mat<double>(c.br, c.bc, c.b);
            EXPECT_EQ(QZ80_head(a, b, 1, c.option, al, be, ev), c.code);
            for (HostArray *h : {&a, &b, &ev}) EXPECT_TRUE(IsEmptied(*h, 2));
            for (HostArray *h : {&al, &be}) EXPECT_TRUE(IsEmptied(*h, 1));
        }
        {
            HostArray a = Mat<double>(c.ar, c.ac, c.a), b = Mat<double>(c.br, c.bc, c.b);
            HostArray l = Vec<C>({{1, 1}}), v = Mat<C>(1, 1, {{1, 1}});
            // This head takes a flag in place of the selector, so the bad value 5 is mapped to 2
            // and the other rows use 0. a and b are not checked afterwards because this head does
            // not write them.
            EXPECT_EQ(GenEigenEx_head(a, b, c.option == 5 ? 2 : 0, l, v), c.code);
            EXPECT_TRUE(IsEmptied(l, 1));
            EXPECT_TRUE(IsEmptied(v, 2));
        }
        // The selector row is left out because the call below passes a fixed selector of 1, with
        // which the valid identity pair would not fail.
        if (c.code != kErrSelector) {
            HostArray a = Mat<double>(c.ar, c.ac, c.a), b = Mat<double>(c.br, c.bc, c.b);
            HostArray q = Mat<double>(1, 1, {1}), z = Mat<double>(1, 1, {1}), r = Mat<double>(1, 1, {1});
            EXPECT_EQ(TmiQZ_head(a, b, q, z, al, be, 1, r, ev), c.code);
            for (HostArray *h : {&a, &b, &q, &z, &r}) EXPECT_TRUE(IsEmptied(*h, 2));
        }
    }
    // GSVD: column counts first, then sizes, then the option, then the screen.
    HostArray s = Vec<double>({1}), u = Mat<double>(1, 1, {1}), v = Mat<double>(1, 1, {1}), q = Mat<double>(1, 1, {1}),
              cm = Mat<double>(1, 1, {1}), sm = Mat<double>(1, 1, {1});
    // Builds a fresh pair for each call and writes to the shared outputs, which must all be empty
    // on return. The four calls below fail in turn on 3 against 2 columns, on a B with 0 rows but
    // matching columns, on the option 2, and on an infinity in B.
    auto gsvd = [&](std::vector<double> A, int32_t m, int32_t n, std::vector<double> B, int32_t p, int32_t nb,
                    int32_t full) {
        HostArray a = Mat<double>(m, n, A), b = Mat<double>(p, nb, B);
        const int32_t rc = GSVD_head(a, b, 0, full, s, u, v, q, cm, sm);
        EXPECT_TRUE(IsEmptied(s, 1));
        for (HostArray *h : {&u, &v, &q, &cm, &sm}) EXPECT_TRUE(IsEmptied(*h, 2));
        return rc;
    };
    EXPECT_EQ(gsvd({1, 2, 3}, 1, 3, {1, 2}, 1, 2, 0), kErrMatrixSizes);
    EXPECT_EQ(gsvd({1, 2}, 1, 2, {}, 0, 2, 0), kErrEmptyInput);
    EXPECT_EQ(gsvd({1, 2}, 1, 2, {1, 2}, 1, 2, 2), kErrSelector);
    EXPECT_EQ(gsvd({1, 2}, 1, 2, {1, kInf}, 1, 2, 0), kErrInfOrNaN);
}

TEST(QzHeads, SingularPencilWarningKeepsOutputs) {
    // With A and B both zero, det(A - lambda B) is 0 for every lambda, so the eigenvalues have no
    // defined order to sort by. The code is then a warning: the 2 x 2 result in a and the two
    // alphas must still be there.
    HostArray a = Mat<double>(2, 2, {0, 0, 0, 0}), b = Mat<double>(2, 2, {0, 0, 0, 0});
    HostArray al = HostArray::Output<C>(), be = HostArray::Output<double>(), ev = HostArray::Output<C>(2);
    EXPECT_EQ(QZ80_head(a, b, 1, 1, al, be, ev), kWarnUnsortedPencil);
    EXPECT_EQ(a.dims(2), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(al.values<C>().size(), 2u);
}

TEST(QzHeads, FailedResizeAndAllocationAtEveryIndex) {
    // Fills e[0] and e[1], so the outputs of each case begin at index 2.
    auto pencil = [](Env &e) {
        e.add(Mat<double>(3, 3, kA3));
        e.add(Mat<double>(3, 3, kB3));
    };
    auto cpencil = [](Env &e) {
        e.add(Mat<C>(2, 2, kCA2));
        e.add(Mat<C>(2, 2, kCB2));
    };
    // tag is used only for its type: C{} gives a complex array and 0.0 a double one. The argument
    // is taken by value, so decltype yields the plain type without a reference.
    auto o = [](Env &e, auto tag, int rank) { e.add(HostArray::Output<decltype(tag)>(rank)); };
    // The pair lists differ in whether they start at index 0. The QZ heads write their results
    // into A and B, so those must be emptied on failure; the GenEigenEx and GSVD heads only read
    // them, and their lists start at 2.
    const std::vector<SweepCase> cases = {
        {"QZ80",
         Form::kCodeNoMemory,
         [=](Env &e) {
             pencil(e);
             o(e, C{}, 1);
             o(e, 0.0, 1);
             o(e, C{}, 2);
         },
         [](Env &e) { return QZ80_head(e[0], e[1], 1, 3, e[2], e[3], e[4]); },
         {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 2}}},
        {"CxQZ80",
         Form::kCodeNoMemory,
         [=](Env &e) {
             cpencil(e);
             o(e, C{}, 1);
             // Beta is complex here, while the real case above uses a double array in the same
             // position.
             o(e, C{}, 1);
             o(e, C{}, 2);
         },
         [](Env &e) { return CxQZ80_head(e[0], e[1], 1, 4, e[2], e[3], e[4]); },
         {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 2}}},
        {"TmiQZ",
         Form::kCodeHostStatus,
         [=](Env &e) {
             // Selector 3 in the call asks for right and left vectors together, so all eight
             // arrays receive a result and all eight are in the pair list.
             pencil(e);
             o(e, 0.0, 2);
             o(e, 0.0, 2);
             o(e, C{}, 1);
             o(e, 0.0, 1);
             o(e, 0.0, 2);
             o(e, 0.0, 2);
         },
         [](Env &e) { return TmiQZ_head(e[0], e[1], e[2], e[3], e[4], e[5], 3, e[6], e[7]); },
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 2}, {7, 2}}},
        {"CxTmiQZ",
         Form::kCodeHostStatus,
         [=](Env &e) {
             cpencil(e);
             o(e, C{}, 2);
             o(e, C{}, 2);
             o(e, C{}, 1);
             o(e, C{}, 1);
             o(e, C{}, 2);
             o(e, C{}, 2);
         },
         [](Env &e) { return CxTmiQZ_head(e[0], e[1], e[2], e[3], e[4], e[5], 3, e[6], e[7]); },
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 2}, {7, 2}}},
        {"GenEigenEx",
         Form::kCodeNoMemory,
         [=](Env &e) {
             pencil(e);
             o(e, C{}, 1);
             o(e, C{}, 2);
         },
         [](Env &e) { return GenEigenEx_head(e[0], e[1], 1, e[2], e[3]); },
         {{2, 1}, {3, 2}}},
        {"CxGenEigenEx",
         Form::kCodeNoMemory,
         [=](Env &e) {
             cpencil(e);
             o(e, C{}, 1);
             o(e, C{}, 2);
         },
         [](Env &e) { return CxGenEigenEx_head(e[0], e[1], 1, e[2], e[3]); },
         {{2, 1}, {3, 2}}},
        {"GSVD",
         Form::kCodeNoMemory,
         [=](Env &e) {
             pencil(e);
             // The first of the six outputs is the vector of singular values, rank 1; the other
             // five are matrices. They take indices 2 to 7, as in the pair list.
             for (int k = 0; k < 6; ++k) o(e, 0.0, k == 0 ? 1 : 2);
         },
         [](Env &e) { return GSVD_head(e[0], e[1], 0, 1, e[2], e[3], e[4], e[5], e[6], e[7]); },
         {{2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {"CxGSVD",
         Form::kCodeNoMemory,
         [=](Env &e) {
             cpencil(e);
             // Real and complex outputs are mixed in the head's argument order: real singular
             // values, three complex factors, then the two real matrices C and S.
             o(e, 0.0, 1);
             for (int k = 0; k < 3; ++k) o(e, C{}, 2);
             o(e, 0.0, 2);
             o(e, 0.0, 2);
         },
         [](Env &e) { return CxGSVD_head(e[0], e[1], 0, 0, e[2], e[3], e[4], e[5], e[6], e[7]); },
         {{2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
    };
    for (const SweepCase &c : cases) SweepEveryIndex(c);
}

}  // namespace
