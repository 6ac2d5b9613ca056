// Special matrices, packed conversions and diagonal tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "linalg/special.h"
#include "zm/types.h"

namespace {

#include "conventions.inc"

TEST(Special, BuildersMatchScipy) {
    // The two vectors disagree at the shared corner, 1 against 9, so the exact comparison with the
    // table also pins down which of them supplies M[0].
    const std::vector<double> x = {1, 2, 3}, y = {9, 4, 5, 6};
    std::vector<double> M(12);
    ASSERT_EQ(zmSpecialMatrix(kSpecialToeplitz, 0, x.data(), 3, y.data(), 4, M.data()), 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(M[i], kToeplitz[i]);
    const std::vector<double> v = {2, 3, -1.5, 0.5};
    std::vector<double> V(16);
    ASSERT_EQ(zmSpecialMatrix(kSpecialVandermonde, 0, v.data(), 4, nullptr, 0, V.data()), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(V[i], kVander[i]);
    // Four coefficients describe a cubic, so the companion matrix is 3 by 3 and C needs nine
    // elements.
    const std::vector<double> c = {2, -6, 4, 1};
    std::vector<double> C(9);
    ASSERT_EQ(zmSpecialMatrix(kSpecialCompanion, 0, c.data(), 4, nullptr, 0, C.data()), 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(C[i], kCompanion[i]);
    // Starting from 5.0 shows that the builder writes the zeros too and does not rely on a cleared
    // buffer.
    std::vector<double> I(9, 5.0);
    // Identity has no input vector, so its size comes from the second argument; the other builders
    // here get 0 there and are sized by their data lengths.
    ASSERT_EQ(zmSpecialMatrix(kSpecialIdentity, 3, nullptr, 0, nullptr, 0, I.data()), 0);
    EXPECT_EQ(I, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    std::vector<double> D(4, 5.0);
    ASSERT_EQ(zmSpecialMatrix(kSpecialDiagonal, 0, x.data(), 2, nullptr, 0, D.data()), 0);
    EXPECT_EQ(D, (std::vector<double>{1, 0, 0, 2}));
}

TEST(Special, EdgeCasesAndCodes) {
    std::vector<double> M(4);
    const std::vector<double> one = {5}, lead0 = {0, 1, 2};
    // One coefficient is a constant polynomial, which has no roots and so no companion matrix.
    EXPECT_EQ(CompanionMatrix(one.data(), 1, M.data()), kErrTooFewSamples);
    ASSERT_EQ(CompanionMatrix(lead0.data(), 3, M.data()), 0);
    // A zero leading coefficient is not an error code: the division -1/0 goes through and leaves
    // an infinity in the first row.
    EXPECT_TRUE(std::isinf(M[0]));
    EXPECT_EQ(zmSpecialMatrix(7, 2, nullptr, 0, nullptr, 0, M.data()), kErrSelector);
    EXPECT_EQ(zmSpecialMatrix(-1, 2, nullptr, 0, nullptr, 0, M.data()), kErrSelector);
    EXPECT_EQ(IdentityMatrix(0, M.data()), kErrEmptyInput);
    const std::vector<double> two = {2};
    ASSERT_EQ(VandermondeMatrix(two.data(), 1, M.data()), 0);
    // The only column of a 1 by 1 Vandermonde matrix is the zeroth power, so the entry is 1 and
    // not the input 2.
    EXPECT_EQ(M[0], 1.0);
    // Complex companion and Vandermonde by complex products.
    const std::vector<complexnum> cc = {{0, 1}, {1, 0}, {0, 2}};
    std::vector<complexnum> CM(4);
    ASSERT_EQ(CxCompanionMatrix(cc.data(), 3, CM.data()), 0);
    EXPECT_EQ(CM[0].re, 0.0);  // -1/i = i, times 1
    EXPECT_EQ(CM[0].im, 1.0);
    EXPECT_EQ(CM[1].re, -2.0);  // i * 2i
    EXPECT_EQ(CM[2].re, 1.0);
    const std::vector<complexnum> cv = {{0, 1}};
    std::vector<complexnum> CV(1);
    ASSERT_EQ(CxVandermondeMatrix(cv.data(), 1, CV.data()), 0);
    EXPECT_EQ(CV[0].re, 1.0);
}

TEST(Packed, ConversionsBothWays) {
    const std::vector<double> A = {1, 2, 3, 4};
    std::vector<double> P(3);
    ASSERT_EQ(zmMatrix_to_Compact(A.data(), 2, kPackedUpper, P.data()), 0);
    EXPECT_EQ(P, (std::vector<double>{1, 2, 4}));
    // Symmetric packing reads the lower triangle: A holds 2 above and 3 below the diagonal, and 3
    // is the value kept.
    for (intnum kind : {kPackedLower, kPackedSymmetric}) {
        ASSERT_EQ(zmMatrix_to_Compact(A.data(), 2, kind, P.data()), 0);
        EXPECT_EQ(P, (std::vector<double>{1, 3, 4}));
    }
    EXPECT_EQ(zmMatrix_to_Compact(A.data(), 2, 3, P.data()), kErrSelector);
    EXPECT_EQ(zmMatrix_to_Compact(A.data(), 0, 0, P.data()), kErrEmptyInput);
    const std::vector<double> p = {1, 3, 4};
    // The 9.0 fill would show through if unpacking a triangular kind left the opposite triangle
    // unwritten.
    std::vector<double> F(4, 9.0);
    ASSERT_EQ(zmCompact_to_Matrix(p.data(), 2, kPackedSymmetric, F.data()), 0);
    EXPECT_EQ(F, (std::vector<double>{1, 3, 3, 4}));
    ASSERT_EQ(zmCompact_to_Matrix(p.data(), 2, kPackedLower, F.data()), 0);
    EXPECT_EQ(F, (std::vector<double>{1, 0, 3, 4}));
    ASSERT_EQ(zmCompact_to_Matrix(p.data(), 2, kPackedUpper, F.data()), 0);
    EXPECT_EQ(F, (std::vector<double>{1, 3, 0, 4}));
    EXPECT_EQ(zmCompact_to_Matrix(p.data(), 2, 3, F.data()), kErrSelector);
    const std::vector<complexnum> cp = {{1, 0}, {3, 2}, {4, 0}};
    std::vector<complexnum> CF(4);
    ASSERT_EQ(zmCxCompact_to_Matrix(cp.data(), 2, kPackedSymmetric, CF.data()), 0);
    // For complex data the symmetric kind is Hermitian: the packed 3+2i lands below the diagonal
    // at CF[2], and its conjugate 3-2i above it at CF[1].
    EXPECT_EQ(CF[1].re, 3.0);
    EXPECT_EQ(CF[1].im, -2.0);
    EXPECT_EQ(CF[2].im, 2.0);
    // The packed layout is scipy's A.T[triu_indices]: the lower triangle by columns.
    std::vector<double> S(kSPD, kSPD + 16), SP(10);
    // Size 4 is needed to tell column order from row order, since a 2 by 2 lower triangle packs to
    // the same three values either way.
    ASSERT_EQ(zmMatrix_to_Compact(S.data(), 4, kPackedLower, SP.data()), 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(SP[i], kSPDPacked[i]);
}

TEST(Diagonal, ToleranceAndNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only off-diagonal entries count, so a NaN on the diagonal still gives 1, while an
    // off-diagonal NaN or a NaN tolerance gives 0. With tolerance -1, exact zeros pass and 1e-9
    // does not.
    struct Case {
        std::vector<double> a;
        double tol;
        intnum want;
    } cases[] = {{{1, 1e-9, 0, 2}, 1e-8, 1}, {{1, 1e-9, 0, 2}, 0.0, 0}, {{1, 0, 0, 2}, -1.0, 1},
                 {{1, 1e-9, 0, 2}, -1.0, 0}, {{1, nan, 0, 2}, 1.0, 0},  {{1, 1e-9, 0, 2}, nan, 0},
                 {{nan, 0, 0, 2}, 0.0, 1}};
    for (const Case &c : cases) {
        // Neither answer is -1, so a call that returns 0 without writing its result fails the
        // check.
        intnum r = -1;
        ASSERT_EQ(IsDiagonal(c.a.data(), 2, &r, c.tol), 0);
        EXPECT_EQ(r, c.want) << c.a[1] << " tol " << c.tol;
    }
    intnum r = 0;
    // A 1 by 1 matrix has no off-diagonal entries, so it counts as diagonal even when its element
    // is NaN.
    const double single = nan;
    EXPECT_EQ(IsDiagonal(&single, 1, &r, 0.0), 0);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(IsDiagonal(&single, 0, &r, 0.0), kErrEmptyInput);
    const std::vector<complexnum> c = {{1, 0}, {0, nan}, {0, 0}, {1, 0}};
    ASSERT_EQ(CxIsDiagonal(c.data(), 2, &r, 1.0), 0);
    EXPECT_EQ(r, 0);
    // The modulus of 0.5-0.5i is about 0.707, above the tolerance 0.6, yet the result is 1: the
    // real and imaginary parts are each held to the tolerance, not the modulus.
    const std::vector<complexnum> d = {{1, 0}, {0.5, -0.5}, {0, 0}, {1, 0}};
    ASSERT_EQ(CxIsDiagonal(d.data(), 2, &r, 0.6), 0);
    EXPECT_EQ(r, 1);
}

}  // namespace
