// The linear-algebra heads through the shared library and the stand-in host:
// results and layouts, every documented code with its emptied outputs, and
// non-finite input that never ends the process.
#include <dlfcn.h>

#include <cstring>
#include <limits>

#include "linalg_heads.h"

namespace {

using namespace linalg_heads;
using C = AnalysisComplex;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Two reporting styles meet here: heads that take &err return 0 even when they refuse the input
// and store the code in err, while vectxA_head has no err argument and returns the code itself. A
// check on the return value alone would miss a refusal of the first kind.
TEST(LinalgHeads, ProductsAndEmptyOperands) {
    // Starts non-zero so that the later check for 0 proves the head wrote err on success.
    int32_t err = 5;
    HostArray a = Mat<double>(2, 3, {1, 2, 3, 4, 5, 6}), b = Mat<double>(3, 2, {1, 0, 0, 1, 1, 1});
    HostArray c = HostArray::Output<double>(2);
    EXPECT_EQ(MatrixMul_head(a, b, c, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(c.dims(2), (std::vector<int32_t>{2, 2}));
    // Values are row-major: row 0 gives 1+3=4 and 2+3=5, row 1 gives 4+6=10 and 5+6=11.
    EXPECT_EQ(c.values<double>(2), (std::vector<double>{4, 5, 10, 11}));
    // A 3x0 by 0x4 product is the empty sum: zeros, not NaN.
    HostArray a30(ANALYSIS_TYPE_FLOAT64, 2, {3, 0}, nullptr), b04(ANALYSIS_TYPE_FLOAT64, 2, {0, 4}, nullptr);
    EXPECT_EQ(MatrixMul_head(a30, b04, c, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(c.values<double>(2), std::vector<double>(12, 0.0));
    // With no rows on the left the product still keeps its outer dimensions, 0x2, and counts as a
    // success.
    HostArray a05(ANALYSIS_TYPE_FLOAT64, 2, {0, 5}, nullptr), b52 = Mat<double>(5, 2, std::vector<double>(10, 1));
    EXPECT_EQ(MatrixMul_head(a05, b52, c, &err), 0);
    EXPECT_EQ(c.dims(2), (std::vector<int32_t>{0, 2}));
    // A 2x3 by 2x3 product pits 3 columns against 2 rows. The return value stays 0, so the refusal
    // shows in err and in the emptied c, which still held the shape of the previous call.
    EXPECT_EQ(MatrixMul_head(a, a, c, &err), 0);
    EXPECT_EQ(err, kErrInnerDimensions);
    EXPECT_TRUE(IsEmptied(c, 2));
    HostArray y = HostArray::Output<double>(), x = Vec<double>({1, 1});
    // The vector multiplies from the left, so its length must equal the row count: {1,1} sums the
    // columns to 1+4, 2+5 and 3+6. Four elements against two rows are refused below.
    EXPECT_EQ(vectxA_head(x, a, y), 0);
    EXPECT_EQ(y.values<double>(), (std::vector<double>{5, 7, 9}));
    HostArray x4 = Vec<double>({1, 1, 1, 1});
    EXPECT_EQ(vectxA_head(x4, a, y), kErrInnerDimensions);
    EXPECT_TRUE(IsEmptied(y));
    HostArray x3 = Vec<double>({1, 0, -1}), empty = HostArray::NullBlock();
    EXPECT_EQ(AxVect_head(a, x3, y, &err), 0);
    EXPECT_EQ(y.values<double>(), (std::vector<double>{-2, -2}));
    // The inner sizes agree at 0, so this is a success, yet y comes back empty rather than as
    // three zeros. That differs from the 3x0 by 0x4 matrix product above.
    EXPECT_EQ(AxVect_head(a30, empty, y, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(IsEmptied(y));
    EXPECT_EQ(AxVect_head(a, x, y, &err), 0);
    EXPECT_EQ(err, kErrInnerDimensions);
    HostArray ca = Mat<C>(1, 2, {{1, 1}, {0, 2}}), cx = Vec<C>({{2, 0}, {0, 1}}), cy = HostArray::Output<C>();
    EXPECT_EQ(AxVectorCx(ca, cx, cy, &err), 0);
    const auto v = cy.values<C>();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].re, 0.0);  // (1+i)2 + (2i)(i) = 2 + 2i - 2
    EXPECT_EQ(v[0].im, 2.0);
}

TEST(LinalgHeads, TransposeDotOuterKroneckerTrace) {
    int32_t err = 0;
    HostArray a = Mat<double>(2, 3, {1, 2, 3, 4, 5, 6}), b = HostArray::Output<double>(2);
    EXPECT_EQ(Transpose_head(a, b), 0);
    EXPECT_EQ(b.dims(2), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(b.values<double>(2), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    HostArray empty = HostArray::NullBlock();
    EXPECT_EQ(Transpose_head(empty, b), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(b, 2));
    HostArray ca = Mat<C>(1, 1, {{3, 0}}), cb = HostArray::Output<C>(2);
    EXPECT_EQ(CxTranspose_head(ca, cb, &err), 0);
    // The complex transpose also conjugates, turning the imaginary part +0.0 into -0.0. The two
    // compare equal, so only the sign bit can show that it happened.
    EXPECT_TRUE(std::signbit(cb.values<C>(2)[0].im));
    double d = 0;
    HostArray x3 = Vec<double>({1, 2, 3}), x4 = Vec<double>({1, 2, 3, 4});
    EXPECT_EQ(DotProduct_head(x3, x3, &d, &err), 0);
    EXPECT_EQ(d, 14.0);
    EXPECT_EQ(DotProduct_head(x3, x4, &d, &err), 0);
    EXPECT_EQ(err, kErrLengthMismatch);
    // A scalar output cannot be emptied, so a refused dot product marks its result with NaN
    // instead.
    EXPECT_TRUE(IsLibNaN(d));
    EXPECT_EQ(DotProduct_head(empty, empty, &d, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    // Starts at a finite value in both parts, so the NaN checks prove that each part was
    // overwritten.
    C z{1, 1};
    EXPECT_EQ(DotprodCx(empty, empty, &z, &err), 0);
    EXPECT_TRUE(IsLibNaN(z.re) && IsLibNaN(z.im));
    HostArray m = HostArray::Output<double>(2);
    EXPECT_EQ(OuterProd_head(x3, empty, m, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(m, 2));
    HostArray k21 = Mat<double>(2, 1, {2, 3}), k13 = Mat<double>(1, 3, {1, 10, 100});
    // Each element of the left matrix scales a whole copy of the right one: 2x1 by 1x3 gives 2x3,
    // with 2*{1,10,100} above 3*{1,10,100}.
    EXPECT_EQ(KroneckerProd_H(k21, k13, m), 0);
    EXPECT_EQ(m.dims(2), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(m.values<double>(2), (std::vector<double>{2, 20, 200, 3, 30, 300}));
    EXPECT_EQ(KroneckerProd_H(k21, empty, m), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(m, 2));
    // The trace accepts a matrix that is not square and sums the diagonal that exists: 1+5=6 for
    // this 2x3.
    EXPECT_EQ(Trace_head(a, &d, &err), 0);
    EXPECT_EQ(d, 6.0);
    EXPECT_EQ(Trace_head(empty, &d, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(d));
}

// Result sizes that do not fit the int32 size words are refused before the
// host is asked (the host never sees a count above INT32_MAX).
TEST(LinalgHeads, CountsAboveInt32AreRefused) {
    // 50000*50000 is 2,500,000,000, above INT32_MAX (2,147,483,647). In the Kronecker product the
    // row count itself overflows; in the outer product below each dimension fits and only the
    // element count does not.
    HostArray big1(ANALYSIS_TYPE_FLOAT64, 2, {50000, 1}, std::vector<double>(50000, 1.0).data());
    HostArray k = HostArray::Output<double>(2);
    // Cleared after the inputs are built, so that the loop at the end looks at the requests of the
    // two heads under test and not at those of earlier tests.
    StandInClearResizeLog();
    EXPECT_EQ(KroneckerProd_H(big1, big1, k), kErrNoMemory);
    EXPECT_TRUE(IsEmptied(k, 2));
    HostArray x = Vec<double>(std::vector<double>(50000, 1.0)), m = HostArray::Output<double>(2);
    int32_t err = 0;
    EXPECT_EQ(OuterProd_head(x, x, m, &err), 0);
    EXPECT_EQ(err, kErrNoMemory);
    // This bounds whatever was logged; it doesn't require an entry, so a head that refuses without
    // calling the host passes too.
    for (int64_t i = 0; i < StandInResizeLogSize(); ++i) {
        int32_t t, r, st;
        int64_t cnt;
        StandInResizeLogEntry(i, &t, &r, &cnt, &st);
        EXPECT_LE(cnt, INT32_MAX);
    }
}

TEST(LinalgHeads, LUAndCholesky) {
    int32_t err = 0, parity = -1;
    HostArray a = Mat<double>(3, 2, {1, 2, 3, 4, 5, 6}), piv = HostArray::Output<int32_t>();
    EXPECT_EQ(LU_head(a, piv, &parity, &err), 0);
    EXPECT_EQ(err, 0);
    // Pivots are zero-based, one per row. Column 0 swaps rows 0 and 2 (5 is largest); the
    // remainders in column 1 are then 0.4 and 0.8, so rows 1 and 2 swap. The third row lies past
    // the two columns and names itself.
    EXPECT_EQ(piv.values<int32_t>(), (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(parity, 0);  // two interchanges
    HostArray z = Mat<double>(2, 2, {0, 0, 0, 0});
    EXPECT_EQ(LU_head(z, piv, &parity, &err), 0);
    // A singular matrix is a warning, not a failure: the factor and the pivots are kept, and {0,1}
    // means that no rows were exchanged.
    EXPECT_EQ(err, kWarnSingularFactor);
    EXPECT_EQ(piv.values<int32_t>(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(z.dims(2), (std::vector<int32_t>{2, 2}));
    HostArray empty = HostArray::NullBlock();
    EXPECT_EQ(LU_head(empty, piv, &parity, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(piv));
    // The complex LU screens its input before factoring. As it works in place, a refusal empties
    // the matrix as well as the pivots.
    HostArray cn = Mat<C>(2, 2, {{1, 0}, {kNaN, 0}, {0, 0}, {1, 0}});
    EXPECT_EQ(CxLU_head(cn, piv, &parity, &err), 0);
    EXPECT_EQ(err, kErrInfOrNaN);
    EXPECT_TRUE(IsEmptied(cn, 2));
    EXPECT_TRUE(IsEmptied(piv));
    HostArray s = Mat<double>(2, 2, {4, 2, 2, 3});
    EXPECT_EQ(FullCholesky_head(s, &err), 0);
    // The result is the upper factor with the lower triangle zeroed: sqrt(4)=2, 2/2=1, then
    // sqrt(3-1*1)=sqrt(2).
    EXPECT_EQ(s.values<double>(2), (std::vector<double>{2, 1, 0, std::sqrt(2.0)}));
    HostArray np = Mat<double>(2, 2, {1, 2, 2, 1});
    // The second pivot would be 1-2*2=-3, so no real factor exists. This head gives the code both
    // as its return value and in err, whereas the packed Cholesky_head below returns 0 and uses
    // err alone.
    EXPECT_EQ(FullCholesky_head(np, &err), kErrNotPositiveDefinite);
    EXPECT_EQ(err, kErrNotPositiveDefinite);
    EXPECT_TRUE(IsEmptied(np, 2));
    HostArray ns = Mat<C>(2, 3, std::vector<C>(6, C{1, 0}));
    EXPECT_EQ(CxFullCholesky_head(ns, &err), kErrNotSquare);
    // Packed form of the same matrix {4,2;2,3}: one triangle with 3 elements, overwritten by the
    // factor without the zero.
    HostArray p = Vec<double>({4, 2, 3});
    EXPECT_EQ(Cholesky_head(p, &err), 0);
    EXPECT_EQ(p.values<double>(), (std::vector<double>{2, 1, std::sqrt(2.0)}));
    // A packed triangle of order n has n(n+1)/2 elements, 3 for n=2 and 6 for n=3, so 4 elements
    // match no order.
    HostArray p4 = Vec<double>({4, 2, 3, 1});
    EXPECT_EQ(Cholesky_head(p4, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    EXPECT_TRUE(IsEmptied(p4));
    EXPECT_EQ(CxCholesky_head(empty, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
}

TEST(LinalgHeads, TriDiagonalAndBalancing) {
    // The arrays are the sub-, main and superdiagonal of a 3x3 matrix whose first column is all
    // zeros, which forces a zero pivot. The call still delivers its outputs: n=3 pivots and a
    // second superdiagonal of n-2=1 element.
    HostArray dl = Vec<double>({0, 1}), d = Vec<double>({0, 2, 3}), du = Vec<double>({1, 1});
    HostArray du2 = HostArray::Output<double>(), ipiv = HostArray::Output<int32_t>();
    EXPECT_EQ(TriDiagLU_head(dl, d, du, du2, ipiv), kWarnSingularFactor);
    EXPECT_EQ(ipiv.values<int32_t>().size(), 3u);
    EXPECT_EQ(du2.values<double>().size(), 1u);
    // Order 2 leaves no room for a second superdiagonal, and the head refuses it.
    HostArray d2 = Vec<double>({1, 2}), dl1 = Vec<double>({1});
    EXPECT_EQ(TriDiagLU_head(dl1, d2, dl1, du2, ipiv), kErrTooFewPoints);
    EXPECT_TRUE(IsEmptied(du2));
    EXPECT_TRUE(IsEmptied(ipiv));
    // A diagonal of 4 needs off-diagonals of 3, but the superdiagonal has 2. The factorisation
    // overwrites its inputs, so a refusal empties these along with the outputs.
    HostArray dl3 = Vec<double>({1, 1, 1}), d4 = Vec<double>({1, 2, 3, 4}), du2v = Vec<double>({1, 1});
    EXPECT_EQ(TriDiagLU_head(dl3, d4, du2v, du2, ipiv), kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(dl3));
    EXPECT_TRUE(IsEmptied(d4));
    HostArray a = Mat<double>(2, 2, {1, 2, 3, 4}), scale = HostArray::Output<double>();
    int32_t lo = -1, hi = -1;
    // Selector 0 asks for no balancing: the matrix is unchanged, the range is the full zero-based
    // 0 to n-1=1, and the scale factors are 1.
    EXPECT_EQ(MatrixBalance_head(a, 0, &lo, &hi, scale), 0);
    EXPECT_EQ(a.values<double>(2), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(scale.values<double>(), (std::vector<double>{1, 1}));
    EXPECT_EQ(MatrixBalance_head(a, 4, &lo, &hi, scale), kErrSelector);
    EXPECT_TRUE(IsEmptied(a, 2));
    HostArray nan = Mat<double>(2, 2, {1, kNaN, kInf, 1});
    // A marker value: lo must keep it, which shows that a refused call does not write the index.
    lo = hi = -7;
    EXPECT_EQ(MatrixBalance_head(nan, 3, &lo, &hi, scale), kErrInfOrNaN);
    EXPECT_EQ(lo, -7);
    HostArray wide = Mat<C>(2, 3, std::vector<C>(6, C{1, 0}));
    EXPECT_EQ(CxMatrixBalance_head(wide, 3, &lo, &hi, scale), kErrNotSquare);
}

TEST(LinalgHeads, QRAndHessenberg) {
    // The second column is ten times the first, so column pivoting has to take it first. That
    // makes the permutation a 2x2 exchange matrix, where an unpivoted run would have no exchange
    // to show.
    HostArray a = Mat<double>(2, 2, {1, 10, 2, 20});
    HostArray p = HostArray::Output<int32_t>(2), q = HostArray::Output<double>(2), r = HostArray::Output<double>(2);
    EXPECT_EQ(QRDecH(a, 1, 0, p, q, r), 0);
    EXPECT_EQ(p.values<int32_t>(2), (std::vector<int32_t>{0, 1, 1, 0}));
    // Without pivoting p comes back empty. The last selector, 2, asks for R alone, so q is 0x0
    // while r is still 2x2.
    EXPECT_EQ(QRDecH(a, 0, 2, p, q, r), 0);
    EXPECT_TRUE(IsEmptied(p, 2));
    EXPECT_EQ(q.dims(2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(r.dims(2), (std::vector<int32_t>{2, 2}));
    HostArray t = Mat<double>(3, 2, {1, 2, 3, 4, 5, 6});
    // Selector 1 gives the reduced form: for a 3x2 input q is 3x2 and r is 2x2, not 3x3 and 3x2.
    EXPECT_EQ(QRDecH(t, 0, 1, p, q, r), 0);
    EXPECT_EQ(q.dims(2), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(r.dims(2), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(QRDecH(t, 0, 3, p, q, r), kErrSelector);
    EXPECT_TRUE(IsEmptied(p, 2) && IsEmptied(q, 2) && IsEmptied(r, 2));
    HostArray inf = Mat<double>(1, 2, {1, kInf});
    EXPECT_EQ(CxQRDecH(inf, 0, 0, p, q, r), kErrInfOrNaN);  // a real array read as complex is still screened
    // The same method value 3 is used for both calls below: the real head refuses it, while the
    // complex head accepts it and returns the full 3x3 q.
    int32_t err = 0, method = 3;
    EXPECT_EQ(qrd_head(t, &method, q, r, &err), 0);
    EXPECT_EQ(err, kErrSelector);
    EXPECT_TRUE(IsEmptied(q, 2) && IsEmptied(r, 2));
    HostArray tc = Mat<C>(3, 2, {{1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, -1}});
    EXPECT_EQ(Cxqrd_head(tc, &method, q, r, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(q.dims(2), (std::vector<int32_t>{3, 3}));
    HostArray col = Mat<double>(2, 1, {3, 4});
    method = 1;
    EXPECT_EQ(qrd_head(col, &method, q, r, &err), 0);
    // The entry below the diagonal must be exactly zero; LAPACK's QR leaves reflector data there,
    // which must not show through in R.
    EXPECT_EQ(r.values<double>(2)[1], 0.0);
    HostArray h = Mat<double>(2, 2, {1, 2, 3, 4});
    // A 2x2 matrix is already in Hessenberg form, so h is unchanged and q is the identity.
    EXPECT_EQ(Hessenberg_head(h, 0, 1, q), 0);
    EXPECT_EQ(h.values<double>(2), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(q.values<double>(2), (std::vector<double>{1, 0, 0, 1}));
    // The two bounds are zero-based and inclusive: a lower bound above the upper one is refused,
    // and so is 2 for order 2 below, where the last index is 1.
    EXPECT_EQ(Hessenberg_head(h, 1, 0, q), kErrIndexOutOfRange);
    EXPECT_TRUE(IsEmptied(h, 2) && IsEmptied(q, 2));
    HostArray h2 = Mat<double>(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(Hessenberg_head(h2, 0, 2, q), kErrIndexOutOfRange);
    HostArray h3 = Mat<double>(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(CxHessenberg_head(h3, 0, 1, q), kErrNotSquare);
}

TEST(LinalgHeads, SpecialMatricesAndPacked) {
    int32_t err = 0, kind = 0, n = 3;
    HostArray x = Vec<double>({1, 2, 3}), y = Vec<double>({9, 4, 5, 6}), m = HostArray::Output<double>(2);
    // Kind 0 builds the identity of order n. The contents of x and y do not show in the result.
    EXPECT_EQ(SpecialMatrix_head(&kind, &n, x, y, m, &err), 0);
    EXPECT_EQ(m.values<double>(2), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    n = 0;
    EXPECT_EQ(SpecialMatrix_head(&kind, &n, x, y, m, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(m, 2));
    // Kind 2 builds a Toeplitz matrix sized by its vectors, so n may still be 0 here. x is the
    // first column and y the first row, but the corner comes from x: the 9 in y[0] never appears.
    // Row 1, for example, is x[1], x[0], y[1], y[2] = 2, 1, 4, 5.
    kind = 2;
    EXPECT_EQ(SpecialMatrix_head(&kind, &n, x, y, m, &err), 0);
    EXPECT_EQ(m.values<double>(2), (std::vector<double>{1, 4, 5, 6, 2, 1, 4, 5, 3, 2, 1, 4}));
    kind = 4;
    HostArray five = Vec<double>({5});
    EXPECT_EQ(SpecialMatrix_head(&kind, &n, five, y, m, &err), 0);
    EXPECT_EQ(err, kErrTooFewSamples);
    kind = 7;
    // A usable order again, so that the unknown kind is what gets reported.
    n = 2;
    EXPECT_EQ(CxSpecialMatrix_head(&kind, &n, x, y, m, &err), 0);
    EXPECT_EQ(err, kErrSelector);
    EXPECT_TRUE(IsEmptied(m, 2));
    EXPECT_EQ(InitialMatrixH(2, 3, m), 0);
    EXPECT_EQ(m.values<double>(2), std::vector<double>(6, 0.0));
    EXPECT_EQ(InitialMatrixH(0, 3, m), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(m, 2));
    HostArray a = Mat<double>(2, 2, {1, 2, 3, 4}), p = HostArray::Output<double>();
    // Kind 1 keeps the upper triangle row by row, giving 1, 2, 4; the 3 below the diagonal is
    // dropped.
    kind = 1;
    EXPECT_EQ(Matrix_to_Compact_head(a, &kind, p, &err), 0);
    EXPECT_EQ(p.values<double>(), (std::vector<double>{1, 2, 4}));
    kind = 3;
    EXPECT_EQ(Matrix_to_Compact_head(a, &kind, p, &err), 0);
    EXPECT_EQ(err, kErrSelector);
    EXPECT_TRUE(IsEmptied(p));
    HostArray wide = Mat<C>(1, 2, {{1, 0}, {2, 0}});
    kind = 0;
    EXPECT_EQ(CxMatrix_to_Compact_head(wide, &kind, p, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    HostArray packed = Vec<double>({1, 3, 4});
    // The order, 2, travels with the packed array. Expanding mirrors the off-diagonal element, so
    // {1,3,4} becomes {1,3;3,4}.
    PackedMatrix pm{packed.handle(), 2};
    EXPECT_EQ(Compact_to_Matrix_head(&pm, m, &err), 0);
    EXPECT_EQ(m.values<double>(2), (std::vector<double>{1, 3, 3, 4}));
    // Two elements fill no triangle: order 1 needs one and order 2 needs three.
    HostArray two = Vec<double>({1, 2});
    PackedMatrix bad{two.handle(), 0};
    EXPECT_EQ(Compact_to_Matrix_head(&bad, m, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    EXPECT_TRUE(IsEmptied(m, 2));
    // The packed off-diagonal 3+2i lands below the diagonal (h[2]) and its conjugate above it
    // (h[1]), making the result Hermitian. A plain mirror would give +2 in both places.
    HostArray cpk = Vec<C>({{1, 0}, {3, 2}, {4, 0}});
    PackedMatrix cpm{cpk.handle(), 2};
    EXPECT_EQ(CxCompact_to_Matrix_head(&cpm, m, &err), 0);
    const auto h = m.values<C>(2);
    EXPECT_EQ(h[1].im, -2.0);
    EXPECT_EQ(h[2].im, 2.0);
}

// The caller-sized conversions check the sizes they are given.
TEST(LinalgHeads, CallerSizedConversionsCheckSizes) {
    HostArray m = Mat<double>(3, 3, std::vector<double>(9, 0.0)), p = Vec<double>({1, 2, 3, 4, 5, 6});
    // m must already have its final size, as this conversion fills it without resizing. The six
    // packed values are the upper triangle by rows: 1,2,3 then 4,5 then 6.
    EXPECT_EQ(CompactToMatrix_H(m, p), 0);
    EXPECT_EQ(m.values<double>(2), (std::vector<double>{1, 2, 3, 2, 4, 5, 3, 5, 6}));
    HostArray p2 = Vec<double>({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(MatrixToCompact_H(m, p2), 0);
    EXPECT_EQ(p2.values<double>(), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // Three elements are a valid triangle of order 2, but a 3x3 matrix needs six. The length is
    // checked against the matrix, and the refused call leaves the caller's array as it was instead
    // of emptying it.
    HostArray shortP = Vec<double>({1, 2, 3});
    EXPECT_EQ(CompactToMatrix_H(m, shortP), kErrNotSquare);
    EXPECT_EQ(MatrixToCompact_H(m, shortP), kErrNotSquare);
    EXPECT_EQ(shortP.values<double>(), (std::vector<double>{1, 2, 3}));
    HostArray wide = Mat<double>(2, 3, std::vector<double>(6, 7.0)), p3 = Vec<double>({1, 2, 3});
    EXPECT_EQ(CompactToMatrix_H(wide, p3), kErrNotSquare);
    EXPECT_EQ(wide.values<double>(2), std::vector<double>(6, 7.0));
    HostArray empty = HostArray::NullBlock();
    // An empty matrix is accepted as nothing to do, even though p3 has elements.
    EXPECT_EQ(CompactToMatrix_H(empty, p3), 0);
}

TEST(LinalgHeads, AutoCorrelationCodesAndState) {
    // hist carries the samples before the block, one for order 1, and is updated by the call.
    HostArray x = Vec<double>({1, 2}), hist = Vec<double>({0}), r = HostArray::Output<double>(2),
              xm = HostArray::Output<double>(2);
    int32_t count = 0, prev = 0;
    EXPECT_EQ(AutoCorrMtrxH(x, hist, r, xm, 1, 0, &count, &prev), 0);
    const auto rv = r.values<double>(2);
    // The lag sums divided by the sample count: (1*1+2*2)/2=2.5 on the diagonal and (1*2)/2=1
    // beside it.
    const double want[] = {2.5, 1, 1, 2.5};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rv[i], want[i], 1e-15);
    // Rows are samples plus order, 2+1=3, and columns are order plus one, 2. Afterwards count
    // holds the 2 samples seen and hist the last one, ready for a following block.
    EXPECT_EQ(xm.dims(2), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(hist.values<double>(), (std::vector<double>{2}));
    // Each row isolates one refusal: an order of 2 with only 2 samples, a negative order, a
    // history of 2 elements for order 1, and an unknown method.
    struct Case {
        int32_t p, method, code;
        std::vector<double> hist;
    } cases[] = {{2, 3, kErrModelOrder, {0, 0}}, {-1, 0, kErrNegativeOrder, {}},
                 {1, 0, kErrInternal, {0, 0}},   {1, 5, kErrSelector, {0}}};
    for (const Case &c : cases) {
        HostArray h = Vec<double>(c.hist);
        int32_t cnt = 0;
        EXPECT_EQ(AutoCorrMtrxH(x, h, r, xm, c.p, c.method, &cnt, &prev), c.code);
        EXPECT_TRUE(IsEmptied(r, 2) && IsEmptied(xm, 2));
    }
    HostArray empty = HostArray::NullBlock();
    EXPECT_EQ(AutoCorrMtrxH(empty, hist, r, xm, 1, 0, &count, &prev), kErrEmptyInput);
    // An accumulating call with an R of another order is refused.
    HostArray r3 = Mat<double>(3, 3, std::vector<double>(9, 0.0)), h1 = Vec<double>({0});
    // Stands for the state left by an earlier block. Method 1 adds to the existing R, which must
    // be 2x2 for order 1, and a refusal must leave the count at 2.
    int32_t cnt = 2, pl = 2;
    EXPECT_EQ(AutoCorrMtrxH(x, h1, r3, xm, 1, 1, &cnt, &pl), kErrInternal);
    EXPECT_EQ(cnt, 2);
    // ... and so is an X of another size when it is not resized.
    HostArray r2 = Mat<double>(2, 2, std::vector<double>(4, 0.0)), x2 = Mat<double>(5, 2, std::vector<double>(10, 0.0));
    EXPECT_EQ(AutoCorrMtrxH(x, h1, r2, x2, 1, 1, &cnt, &pl), kErrInternal);
    HostArray cx = Vec<C>({{1, 0}, {2, 0}}), ch = Vec<C>({{0, 0}});
    int32_t cc = 0;
    EXPECT_EQ(CxAutoCorrMtrxH(cx, ch, r, xm, 1, 2, &cc, &prev), 0);
    // Element 3 is the lower right diagonal entry, again (1+4)/2, here reached through the complex
    // head with method 2.
    EXPECT_NEAR(r.values<C>(2)[3].re, 2.5, 1e-15);
}

// Non-finite matrices reach every screening head and end with -20068; the
// unscreened heads compute with them; none ends the process.
TEST(LinalgHeads, NonFiniteMatricesNeverEndTheProcess) {
    for (double bad : {kNaN, kInf, -kInf}) {
        const std::vector<double> v = {1, bad, 0.5, 2};
        // The bad value sits in an imaginary part, so a screen that looked at real parts alone
        // would let it through.
        const std::vector<C> cv = {{1, 0}, {0, bad}, {0.5, 0}, {2, 0}};
        int32_t err = 0, parity = 0, lo = 0, hi = 0, method = 0;
        HostArray q = HostArray::Output<double>(2), r = HostArray::Output<double>(2), p = HostArray::Output<int32_t>(2);
        HostArray s = HostArray::Output<double>(), piv = HostArray::Output<int32_t>();
        // One array serves both QR calls: the second reports non-finite input, so the first did
        // not empty it. The in-place heads below get a new array each.
        HostArray a1 = Mat<double>(2, 2, v);
        EXPECT_EQ(QRDecH(a1, 1, 0, p, q, r), kErrInfOrNaN);
        EXPECT_EQ(qrd_head(a1, &method, q, r, &err), 0);
        EXPECT_EQ(err, kErrInfOrNaN);
        HostArray a2 = Mat<double>(2, 2, v);
        EXPECT_EQ(Hessenberg_head(a2, 0, 1, q), kErrInfOrNaN);
        HostArray a3 = Mat<double>(2, 2, v);
        EXPECT_EQ(MatrixBalance_head(a3, 3, &lo, &hi, s), kErrInfOrNaN);
        HostArray c1 = Mat<C>(2, 2, cv);
        EXPECT_EQ(CxLU_head(c1, piv, &parity, &err), 0);
        EXPECT_EQ(err, kErrInfOrNaN);
        HostArray c2 = Mat<C>(2, 2, cv);
        EXPECT_EQ(CxMatrixBalance_head(c2, 2, &lo, &hi, s), kErrInfOrNaN);
        HostArray a4 = Mat<double>(2, 2, v);
        // The comma expression runs the factorisation first and then tests err. The real LU does
        // not screen, so any non-negative code is accepted, but not the screening error.
        EXPECT_GE((LU_head(a4, piv, &parity, &err), err), 0);
        HostArray a5 = Mat<double>(2, 2, {1, bad, bad, 4});
        FullCholesky_head(a5, &err);  // LAPACK's own behaviour, any code, the process goes on
        method = 2;
        // The outcome is left unchecked on purpose; returning from the call is what counts.
        HostArray a6 = Mat<double>(2, 2, v);
        qrd_head(a6, &method, q, r, &err);
    }
}

// LAPACK's argument errors reach the library's own handler, which returns;
// the provider's one is replaced for the whole process.
TEST(LinalgHeads, LapackArgumentErrorsReachTheLibraryHandler) {
    // RTLD_DEFAULT returns the first definition in the global search order, and dladdr then names
    // the object that holds it. Finding another library there would mean that its handler takes
    // LAPACK's error calls.
    void *handler = dlsym(RTLD_DEFAULT, "xerbla_");
    ASSERT_NE(handler, nullptr);
    Dl_info info{};
    ASSERT_NE(dladdr(handler, &info), 0);
    EXPECT_NE(std::strstr(info.dli_fname, "libanalysis"), nullptr) << info.dli_fname;
    using Getrf = void (*)(const int32_t *, const int32_t *, double *, const int32_t *, int32_t *, int32_t *);
    auto getrf = reinterpret_cast<Getrf>(dlsym(RTLD_DEFAULT, "dgetrf_"));
    ASSERT_NE(getrf, nullptr);
    double a[4] = {1, 2, 3, 4};
    int32_t ipiv[2], inf = 0;
    // Only the first argument is invalid. LAPACK reports a bad argument i as info=-i, hence the -1
    // expected below, and it does so before touching the matrix. The reference handler would stop
    // the program at this point.
    const int32_t m = -1, n = 2, lda = 2;
    getrf(&m, &n, a, &lda, ipiv, &inf);
    EXPECT_EQ(inf, -1);  // still running: the handler recorded and returned
}

}  // namespace
