// Product, transpose, dot, outer, Kronecker and trace cores.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "linalg/products.h"
#include "residual.h"

namespace {

#include "conventions.inc"

using lt::Kind;
using lt::Mat;

// |C - AB| / (|A| |B| k eps): the product check of LAPACK's BLAS tests.
template <class T>
double ProductResidual(const Mat<T> &A, const Mat<T> &B, const Mat<T> &C) {
    const double d = lt::Norm1(lt::Minus(C, lt::Multiply(A, B)));
    // A.c is the inner dimension k: each product element sums k terms, so the rounding allowed
    // grows with k. Neither factor may be zero or empty, because the divisor would then be zero;
    // empty shapes are therefore checked by exact values in EmptyDimensions.
    return d / (lt::Norm1(A) * lt::Norm1(B) * static_cast<double>(A.c) * lt::kEps);
}

// Chooses the real or complex core at compile time. The branch must be if constexpr: a plain if
// would still compile both calls, and a complexnum pointer does not convert to the double core's
// parameter.
template <class T>
errnum MulCore(const T *A, const T *B, sizenum m, sizenum k, sizenum n, T *C, intnum flag) {
    if constexpr (std::is_same_v<T, double>)
        return zmMatrixMulAligned(A, B, m, k, n, C, flag);
    else
        return zmCxMatrixMulAligned(A, B, m, k, n, C, flag);
}

// An ASSERT in this helper returns from the helper only. A failing shape ends the run for that
// element type, and the calling test still goes on to the next type.
template <class T>
void CheckProducts() {
    // Covers the single element, an inner dimension larger than the result (1 x 40 x 9), a pure
    // outer product (64 x 1 x 17) and a larger general case.
    struct Shape {
        int64_t m, k, n;
    } shapes[] = {{1, 1, 1}, {5, 3, 7}, {1, 40, 9}, {64, 1, 17}, {130, 90, 70}};
    // Each matrix takes its own seed: 5 shapes, 2 flags and 2 factors use 40 to 59. The two flag
    // values thus run on different data, and each result is measured against its own reference
    // product.
    uint64_t seed = 40;
    for (const Shape &s : shapes)
        for (intnum flag : {0, 1}) {
            const Mat<T> A = lt::Make<T>(s.m, s.k, Kind::kGraded, seed++);
            const Mat<T> B = lt::Make<T>(s.k, s.n, Kind::kRandom, seed++);
            Mat<T> C(s.m, s.n);
            ASSERT_EQ(MulCore(A.v.data(), B.v.data(), s.m, s.k, s.n, C.data(), flag), 0);
            EXPECT_LE(ProductResidual(A, B, C), lt::kResidualBound) << s.m << "x" << s.k << "x" << s.n;
        }
}

TEST(Products, ScaledResidualsRealAndComplex) {
    CheckProducts<double>();
    CheckProducts<complexnum>();
}

// Large products run in row blocks of 1530 rows; the blocked result is the
// product all the same.
TEST(Products, RowBlockedLargeProduct) {
    // 3061 is 2 * 1530 + 1, so the rows split into two full blocks and a last block of a single
    // row, the edge where a wrong block bound would show.
    const Mat<double> A = lt::Make<double>(3061, 257, Kind::kRandom, 1);
    const Mat<double> B = lt::Make<double>(257, 3, Kind::kRandom, 2);
    Mat<double> C(3061, 3);
    ASSERT_EQ(zmMatrixMul(A.v.data(), B.v.data(), 3061, 257, 3, C.data()), 0);
    EXPECT_LE(ProductResidual(A, B, C), lt::kResidualBound);
}

TEST(Products, EmptyDimensions) {
    // The fill value 7 tells elements that were written from elements left alone: an inner
    // dimension of 0 must overwrite all twelve with zeros, while a row count of 0 must leave them
    // at 7.
    std::vector<double> C(12, 7.0);
    // An empty inner dimension: the empty sum, zeros (not NaN).
    EXPECT_EQ(zmMatrixMul(nullptr, nullptr, 3, 0, 4, C.data()), 0);
    EXPECT_EQ(C, std::vector<double>(12, 0.0));
    std::vector<complexnum> Cc(2, complexnum{5, 5});
    EXPECT_EQ(zmCxMatrixMul(nullptr, nullptr, 1, 0, 2, Cc.data()), 0);
    EXPECT_EQ(Cc[1].re, 0.0);
    EXPECT_EQ(Cc[1].im, 0.0);
    C.assign(12, 7.0);
    EXPECT_EQ(zmMatrixMul(nullptr, nullptr, 0, 5, 2, C.data()), 0);
    EXPECT_EQ(C[0], 7.0);
    EXPECT_EQ(zmMatrixMul(nullptr, nullptr, -1, 5, 2, C.data()), kErrNegativeLength);
    EXPECT_EQ(zmAxVect(nullptr, 3, 0, nullptr, C.data()), 0);
    EXPECT_EQ(zmAxVect(nullptr, 3, -1, nullptr, C.data()), kErrNegativeLength);
}

TEST(Products, MatrixVector) {
    // Vectors are held as one-column matrices, so ProductResidual serves here unchanged with n =
    // 1.
    const Mat<complexnum> A = lt::Make<complexnum>(37, 23, Kind::kRandom, 8);
    const Mat<complexnum> x = lt::Make<complexnum>(23, 1, Kind::kRandom, 9);
    for (intnum flag : {0, 1}) {
        Mat<complexnum> y(37, 1);
        ASSERT_EQ(zmAxVectorCxAligned(A.v.data(), 37, 23, x.v.data(), y.data(), flag), 0);
        EXPECT_LE(ProductResidual(A, x, y), lt::kResidualBound);
    }
    const Mat<double> B = lt::Make<double>(19, 31, Kind::kGraded, 10);
    const Mat<double> v = lt::Make<double>(31, 1, Kind::kRandom, 11);
    Mat<double> w(19, 1);
    ASSERT_EQ(zmAxVectAligned(B.v.data(), 19, 31, v.v.data(), w.data(), 1), 0);
    EXPECT_LE(ProductResidual(B, v, w), lt::kResidualBound);
}

TEST(Products, TransposesInPlaceAndOut) {
    std::vector<double> a = {1, 2, 3, 4, 5, 6}, out(6);
    ASSERT_EQ(zmTranspose(a.data(), 2, 3, out.data()), 0);
    EXPECT_EQ(out, (std::vector<double>{1, 4, 2, 5, 3, 6}));
    // A null output asks for the transpose in place. The call with a separate output has to run
    // first, because this one overwrites a, which is then compared with that earlier result.
    ASSERT_EQ(zmTranspose(a.data(), 2, 3, nullptr), 0);
    EXPECT_EQ(a, out);
    EXPECT_EQ(zmTranspose(a.data(), 0, 3, nullptr), kErrEmptyInput);
    std::vector<complexnum> c = {{1, 0}, {2, 1}, {3, -1}}, co(3);
    ASSERT_EQ(zmCxTranspose(c.data(), 1, 3, co.data()), 0);
    EXPECT_TRUE(std::signbit(co[0].im));  // a real element gets a negative-zero imaginary part
    EXPECT_EQ(co[1].im, -1.0);
    EXPECT_EQ(co[2].im, 1.0);
    // A 1 x 3 row and its 3 x 1 transpose have the same order in memory, so this in-place call
    // must leave c unchanged. The check uses signbit because +0 and -0 compare equal.
    ASSERT_EQ(CxTransposeNoConj(c.data(), 1, 3, nullptr), 0);
    EXPECT_EQ(c[1].im, 1.0);
    EXPECT_FALSE(std::signbit(c[0].im));
    EXPECT_EQ(CxTransposeNoConj(c.data(), 1, 0, nullptr), kErrEmptyInput);
}

TEST(Products, DotOuterKroneckerTrace) {
    const std::vector<double> x = {1, -2, 3}, y = {0.5, 4};
    std::vector<double> M(6);
    ASSERT_EQ(zmOuterProd(x.data(), 3, y.data(), 2, M.data()), 0);
    // Exact comparison is possible because products such as 1 * 0.5 and -2 * 4 are representable
    // without rounding.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(M[i], kOuter[i]);
    double d = 0;
    ASSERT_EQ(zmDotProduct(x.data(), x.data(), 3, &d), 0);
    EXPECT_EQ(d, 14.0);
    EXPECT_EQ(zmDotProduct(x.data(), x.data(), 0, &d), kErrEmptyInput);
    const std::vector<complexnum> cx = {{1, 1}, {0, 2}};
    complexnum cd{};
    ASSERT_EQ(zmDotprodCx(cx.data(), cx.data(), 2, &cd), 0);  // unconjugated: 2i - 4
    EXPECT_EQ(cd.re, -4.0);
    EXPECT_EQ(cd.im, 2.0);
    // kron of T[:2,:2] (2x2) and A[:2,:3] (2x3)
    const std::vector<double> a = {kTall[0], kTall[1], kTall[3], kTall[4]};
    const std::vector<double> b = {kA[0], kA[1], kA[2], kA[4], kA[5], kA[6]};
    std::vector<double> K(24);
    ASSERT_EQ(zmKroneckerProd(a.data(), 2, 2, b.data(), 2, 3, K.data()), 0);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(K[i], kKron[i]);
    EXPECT_EQ(zmKroneckerProd(a.data(), 2, 0, b.data(), 2, 3, K.data()), kErrEmptyInput);
    // A result past INT32_MAX elements is refused before anything is written.
    EXPECT_EQ(zmKroneckerProd(a.data(), 50000, 1, b.data(), 50000, 1, K.data()), kErrNoMemory);
    double t = 0;
    const std::vector<double> r23 = {1, 2, 3, 4, 5, 6};
    // The trace of a non-square matrix sums the min(m, n) diagonal elements: for this 2 x 3 matrix
    // 1 + 5 = 6. The 2 x 1 complex case below has only its first element on the diagonal.
    ASSERT_EQ(zmTrace(r23.data(), 2, 3, &t), 0);
    EXPECT_EQ(t, 6.0);
    complexnum ct{};
    ASSERT_EQ(zmCxTrace(cx.data(), 2, 1, &ct), 0);
    EXPECT_EQ(ct.re, 1.0);
}

TEST(Products, GeneralProductsWithTranspositionCodes) {
    const Mat<double> A = lt::Make<double>(4, 3, Kind::kRandom, 30);  // used as op(A) = A^T (3 x 4)
    const Mat<double> B = lt::Make<double>(4, 5, Kind::kRandom, 31);
    Mat<double> C(3, 5);
    for (auto &v : C.v) v = 1.0;
    // The sizes 3, 5, 4 describe the product after transposition, not the stored 4 x 3 matrix A. C
    // starts at 1, so the old content contributes 0.5 * 1 to every element.
    ASSERT_EQ(MatMulTrans(kTrans, kNoTrans, 3, 5, 4, A.v.data(), 0, B.v.data(), 0, C.data(), 2.0, 0.5), 0);
    const Mat<double> ref = lt::Multiply(lt::Adjoint(A), B);
    for (int64_t i = 0; i < 15; ++i) EXPECT_NEAR(C.v[i], 2.0 * ref.v[i] + 0.5, 1e-14);
    EXPECT_EQ(MatMulTrans(110, kNoTrans, 3, 5, 4, A.v.data(), 0, B.v.data(), 0, C.data(), 1, 0), kErrSelector);
    EXPECT_EQ(MatMulTrans(kNoTrans, 114, 3, 5, 4, A.v.data(), 0, B.v.data(), 0, C.data(), 1, 0), kErrSelector);
    const double before = C.v[0];
    // With zero rows there is nothing to compute, so the call succeeds and C keeps its content
    // even though the last factor is 0.
    EXPECT_EQ(MatMulTrans(kNoTrans, kNoTrans, 0, 5, 4, A.v.data(), 0, B.v.data(), 0, C.data(), 1, 0), 0);
    EXPECT_EQ(C.v[0], before);
    const Mat<complexnum> Z = lt::Make<complexnum>(6, 3, Kind::kRandom, 32);
    Mat<complexnum> G(3, 3);
    const complexnum one{1, 0}, zero{0, 0};
    ASSERT_EQ(CxMatMulTrans(kConjTrans, kNoTrans, 3, 3, 6, &one, Z.v.data(), 0, Z.v.data(), 0, &zero, G.data(), 0), 0);
    const Mat<complexnum> Gr = lt::Multiply(lt::Adjoint(Z), Z);
    for (int64_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(G.v[i].re, Gr.v[i].re, 1e-14);
        EXPECT_NEAR(G.v[i].im, Gr.v[i].im, 1e-14);
    }
    std::vector<double> col(4);
    // Column indices are zero-based: 2 is the last column of this 4 x 3 matrix, and 3, tried
    // below, is the first one refused.
    ASSERT_EQ(MatrixColumn(A.v.data(), 4, 3, 2, col.data()), 0);
    EXPECT_EQ(col[3], A(3, 2));
    EXPECT_EQ(MatrixColumn(A.v.data(), 4, 3, 3, col.data()), kErrIndexOutOfRange);
}

}  // namespace
