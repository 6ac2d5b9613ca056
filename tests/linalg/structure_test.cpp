// Structure tests and determinants: the documented small cases, random
// rank-deficient semi-definite and indefinite matrices, and determinants
// against mpmath (tests/reference/linalg_structure.py).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "linalg/structure.h"
#include "residual.h"

namespace {

#include "structure_reference.inc"

using lt::operator*;
using lt::operator+;
using lt::Mat;

// Runs the symmetry, definiteness and determinant cores on matrices whose answer is known
// beforehand. Hand-made tables come first; then RankDeficient builds semi-definite matrices of
// known rank, which CheckRandomSemiDefinite passes through SemiDef, spoils in one direction and
// passes through again. The determinant tests use closed forms and then tabulated reference
// values. Outputs usually start at a value the call should not return, such as 7, so that a result
// left unwritten shows up as a failure.
const double kInf = std::numeric_limits<double>::infinity();

TEST(Structure, SymmetryThresholds) {
    // The off-diagonal entries differ by 1e-6, which lies between the two absolute tolerances:
    // 1e-5 accepts the pair and 1e-7 refuses it.
    std::vector<double> a = {1, 2, 2.000001, 1};
    intnum r = 7;
    ASSERT_EQ(zmCheckSym(a.data(), 2, 0, &r, 1e-5), kOk);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(zmCheckSym(a.data(), 2, 0, &r, 1e-7), kOk);
    EXPECT_EQ(r, 0);
    // Relative, tolerance < 0: threshold 2 eps 2.000001, far below 1e-6.
    ASSERT_EQ(zmCheckSym(a.data(), 2, 1, &r, -1.0), kOk);
    EXPECT_EQ(r, 0);
    std::vector<double> near = {1, 2, 2 + 2e-16, 1};
    ASSERT_EQ(zmCheckSym(near.data(), 2, 1, &r, -1.0), kOk);
    EXPECT_EQ(r, 1);
    std::vector<double> bad = {1, kInf, 0, 1};
    EXPECT_EQ(zmCheckSym(bad.data(), 2, 0, &r, 0.0), kErrInfOrNaN);
    EXPECT_EQ(zmCheckSym(a.data(), 0, 0, &r, 0.0), kErrEmptyInput);

    // 2+i and 2-i are conjugates, so mode 1 accepts the matrix, while mode 0 compares them
    // unconjugated and sees a difference of 2i.
    std::vector<complexnum> h = {{1, 0}, {2, 1}, {2, -1}, {3, 0}};
    ASSERT_EQ(zmCxCheckSym(h.data(), 2, 0, 1, &r, 0.0), kOk);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(zmCxCheckSym(h.data(), 2, 0, 0, &r, 0.0), kOk);
    EXPECT_EQ(r, 0);
    // The off-diagonal part is zero, so only the diagonal entry 1+i can decide: a Hermitian matrix
    // needs a real diagonal, and mode 1 refuses it.
    std::vector<complexnum> d = {{1, 1}, {0, 0}, {0, 0}, {1, 0}};
    ASSERT_EQ(zmCxCheckSym(d.data(), 2, 0, 1, &r, 0.0), kOk);
    EXPECT_EQ(r, 0);
    ASSERT_EQ(zmCxCheckSym(d.data(), 2, 0, 2, &r, 0.0), kOk);  // other values: conjugates, no diagonal test
    EXPECT_EQ(r, 1);
}

TEST(Structure, PositiveDefinite) {
    // The first two rows have eigenvalues 3, 1 and 3, -1. The third is refused for an asymmetry of
    // 1e-7 alone and the fourth because it is singular. NaN entries give the answer 0 with kOk,
    // not an error code.
    struct Row {
        std::vector<double> a;
        intnum want;
    } rows[] = {{{2, 1, 1, 2}, 1}, {{1, 2, 2, 1}, 0}, {{2, 1, 1.0000001, 2}, 0}, {{1, 0, 0, 0}, 0},
                {{1, std::nan(""), std::nan(""), 1}, 0}, {{4}, 1}};
    for (const Row &row : rows) {
        intnum r = 7;
        const sizenum n = row.a.size() == 1 ? 1 : 2;
        ASSERT_EQ(zmCheckPosdef(row.a.data(), n, &r), kOk);
        EXPECT_EQ(r, row.want) << row.a[0];
    }
    intnum r = 7;
    std::vector<complexnum> h = {{2, 0}, {0, 1}, {0, -1}, {2, 0}};
    ASSERT_EQ(zmCxCheckPosdef(h.data(), 2, &r), kOk);
    EXPECT_EQ(r, 1);  // eigenvalues 1 and 3
    // The determinant is 2 * 0.5 - i * (-i) = 1 - 1 = 0, so the eigenvalues are 0 and 2.5, and the
    // strict test must refuse a matrix that is only semi-definite.
    h[3] = {0.5, 0};  // eigenvalues of [[2, i], [-i, 0.5]]: one negative
    ASSERT_EQ(zmCxCheckPosdef(h.data(), 2, &r), kOk);
    EXPECT_EQ(r, 0);
    // An imaginary part of 1e-300 on the diagonal is enough for refusal, so the diagonal test has
    // no tolerance.
    std::vector<complexnum> imagDiag = {{2, 1e-300}, {0, 0}, {0, 0}, {2, 0}};
    ASSERT_EQ(zmCxCheckPosdef(imagDiag.data(), 2, &r), kOk);
    EXPECT_EQ(r, 0);
}

TEST(Structure, SemiDefiniteSmallCases) {
    // A refused matrix reports rank -1, which keeps it apart from the accepted zero matrix of rank
    // 0. The last two rows are the same matrix with an asymmetry of 1e-9: the default tolerance
    // refuses it, and 1e-8 accepts it with full rank.
    struct Row {
        std::vector<double> a;
        double tol;
        intnum result, rank;
    } rows[] = {{{1, 1, 1, 1}, 0.0, 1, 1},  {{1, 2, 2, 1}, 0.0, 0, -1}, {{-1, 0, 0, 1}, 0.0, 0, -1},
                {{0, 0, 0, 0}, -1.0, 1, 0}, {{2, 0, 0, 3}, -1.0, 1, 2}, {{1, 0, 1e-9, 1}, -1.0, 0, -1},
                {{1, 0, 1e-9, 1}, 1e-8, 1, 2}};
    for (const Row &row : rows) {
        intnum r = 7, k = 7;
        ASSERT_EQ(zmCheckPosSemiDef(row.a.data(), 2, &r, &k, row.tol), kOk);
        EXPECT_EQ(r, row.result) << row.a[0] << " " << row.a[1];
        EXPECT_EQ(k, row.rank) << row.a[0] << " " << row.a[1];
    }
    intnum r = 7, k = 7;
    // The error path still writes the rank: k goes from 7 to -1.
    std::vector<double> inf = {1, kInf, kInf, 1};
    EXPECT_EQ(zmCheckPosSemiDef(inf.data(), 2, &r, &k, 0.0), kErrInfOrNaN);
    EXPECT_EQ(k, -1);
    std::vector<complexnum> h = {{1, 0}, {0, 1}, {0, -1}, {1, 0}};  // rank 1
    ASSERT_EQ(zmCxCheckPosSemiDef(h.data(), 2, &r, &k, -1.0), kOk);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(k, 1);
}

// B B^H with B n x r, r < n, computed so that A is exactly symmetric.
template <class T>
Mat<T> RankDeficient(int64_t n, int64_t r, std::mt19937_64 &g) {
    Mat<T> B(n, r);
    for (auto &v : B.v) v = lt::RandomValue<T>(g);
    Mat<T> A(n, n);
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = i; j < n; ++j) {
            T s = lt::FromReal<T>(0.0);
            for (int64_t k = 0; k < r; ++k) s = s + B(i, k) * lt::Conj(B(j, k));
            // The diagonal sum is made of |B(i, k)|^2 terms, so it is real and not negative;
            // taking the modulus drops only a rounding residue in the imaginary part.
            if (i == j) s = lt::FromReal<T>(lt::Abs(s));  // a real diagonal
            A(i, j) = s;
            A(j, i) = lt::Conj(s);
        }
    return A;
}

template <class T>
errnum SemiDef(const Mat<T> &A, intnum *r, intnum *k) {
    // The tolerance -1 selects the default. The choice is made at compile time because the branch
    // for the other element type would not compile.
    if constexpr (std::is_same_v<T, double>) return zmCheckPosSemiDef(A.v.data(), A.r, r, k, -1.0);
    else return zmCxCheckPosSemiDef(A.v.data(), A.r, r, k, -1.0);
}

// Every one of 2000 random rank-deficient semi-definite matrices (orders 2
// to 12, rank 1 to n-1) is accepted with its rank at the default tolerance;
// the same matrices with one direction turned negative are refused.
template <class T>
void CheckRandomSemiDefinite() {
    std::mt19937_64 g(2026);
    int accepted = 0, rightRank = 0, refused = 0;
    const int trials = 2000;
    for (int t = 0; t < trials; ++t) {
        const int64_t n = 2 + static_cast<int64_t>(g() % 11);
        // n is at least 2, so the modulus is at least 1 and r stays within 1 to n-1; for n = 2 it
        // is always 1.
        const int64_t r = 1 + static_cast<int64_t>(g() % static_cast<uint64_t>(n - 1));
        Mat<T> A = RankDeficient<T>(n, r, g);
        intnum res = 0, rank = 0;
        ASSERT_EQ(SemiDef(A, &res, &rank), kOk);
        accepted += res == 1;
        rightRank += rank == r;
        // Indefinite: subtract 2 v v^H with v the first column of a fresh
        // random B, scaled to the matrix (a clearly negative direction).
        Mat<T> v(n, 1);
        for (auto &e : v.v) e = lt::RandomValue<T>(g);
        // The norm is taken before A changes. Since r < n, some non-zero w has A w = 0, and the
        // update turns w^H A w into -2 s |v^H w|^2, which is negative unless v is orthogonal to w.
        const double s = lt::Norm1(A);
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = i; j < n; ++j) {
                T d = v(i, 0) * lt::Conj(v(j, 0)) * lt::FromReal<T>(-2.0 * s);
                if (i == j) d = lt::FromReal<T>(-lt::Abs(d));
                // Only the upper triangle is computed; the lower is its conjugate copy. Rounding
                // therefore cannot break the symmetry, and the refusal has to come from the
                // negative direction.
                A(i, j) = A(i, j) + d;
                A(j, i) = lt::Conj(A(i, j));
            }
        ASSERT_EQ(SemiDef(A, &res, &rank), kOk);
        refused += res == 0 && rank == -1;
    }
    EXPECT_EQ(accepted, trials);
    EXPECT_EQ(rightRank, trials);
    EXPECT_EQ(refused, trials);
}

TEST(Structure, RandomRankDeficientSemiDefinite) {
    CheckRandomSemiDefinite<double>();
    CheckRandomSemiDefinite<complexnum>();
}

TEST(Structure, DeterminantClosedForms) {
    // For [[2, 7], [5, 3]] the full determinant is 6 - 35 = -29, but types 2 and 3 expect 2 * 3 =
    // 6, the product of the diagonal. Type 1 on [[4, 2], [99, 3]] gives 4 * 3 - 2 * 2 = 8. A
    // matrix that is not definite leaves 0, a bad type NaN.
    struct Row {
        std::vector<double> a;
        intnum type;
        double det;
        errnum rc;
    } rows[] = {
        {{0, 1, 1, 0}, 0, -1.0, kOk},
        {{0, 1, 0, 1, 0, 0, 0, 0, 1}, 0, -1.0, kOk},                 // one exchange: pivot parity
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 0.0, kOk},                  // singular: 0, no error
        {{1, 0, 0, 0, -2, 0, 0, 0, 3}, 1, 0.0, kErrNotPositiveDefinite},
        {{2, 7, 0, 3}, 2, 6.0, kOk},
        {{2, 7, 5, 3}, 2, 6.0, kOk},                                 // order 2 honours the type
        {{2, 7, 5, 3}, 3, 6.0, kOk},
        {{4, 2, 99, 3}, 1, 8.0, kOk},                                // Cholesky reads the upper triangle
        {{1, 2, 2, 1}, 1, 0.0, kErrNotPositiveDefinite},             // order 2, not definite
        {{2, 7, 0, 3}, 5, std::nan(""), kErrSelector},
        {{2, 7, 0, 3}, -1, std::nan(""), kErrSelector},
        {{5}, 0, 5.0, kOk},
    };
    for (const Row &row : rows) {
        const sizenum n = static_cast<sizenum>(std::lround(std::sqrt(static_cast<double>(row.a.size()))));
        double det = 0.0;
        EXPECT_EQ(zmDeterminant(row.a.data(), n, row.type, &det), row.rc) << row.a[0] << " type " << row.type;
        if (std::isnan(row.det)) {
            EXPECT_TRUE(std::isnan(det));
        } else {
            // For an expected 0 the relative part vanishes and only 1e-300 remains, so the
            // singular matrix has to come out as zero to that precision.
            EXPECT_NEAR(det, row.det, 1e-14 * std::fabs(row.det) + 1e-300) << row.a[0] << " type " << row.type;
        }
        std::vector<complexnum> c(row.a.size());
        for (size_t i = 0; i < c.size(); ++i) c[i] = {row.a[i], 0.0};
        complexnum cd{0, 0};
        EXPECT_EQ(zmCxDeterminant(c.data(), n, row.type, &cd), row.rc);
        if (!std::isnan(row.det)) {
            EXPECT_NEAR(cd.re, row.det, 1e-14 * std::fabs(row.det) + 1e-300);
        }
    }
    double det = 0.0;
    std::vector<double> inf = {1, kInf, 0, 1};
    EXPECT_EQ(zmDeterminant(inf.data(), 2, 0, &det), kErrInfOrNaN);
    EXPECT_TRUE(std::isnan(det));
    std::vector<complexnum> h = {{2, 0}, {0, 1}, {0, -1}, {2, 0}};  // Hermitian, det 3
    complexnum cd{0, 0};
    ASSERT_EQ(zmCxDeterminant(h.data(), 2, 1, &cd), kOk);
    EXPECT_NEAR(cd.re, 3.0, 1e-14);
    EXPECT_EQ(cd.im, 0.0);
}

TEST(Structure, DeterminantAgainstMpmath) {
    for (const DetCase &c : kRealDet) {
        std::vector<double> a(static_cast<size_t>(c.n * c.n));
        std::vector<complexnum> z(a.size());
        for (int i = 0; i < c.n * c.n; ++i) {
            // k is the entry's 1-based position in storage order, so the second real entry is
            // sin(1.48). The reference values hold for these formulas only, so the two must change
            // together.
            const double k = i + 1;
            a[i] = std::sin(37.0 * k * k / 100.0);
            z[i] = {a[i], std::cos(191.0 * k * k / 1000.0)};
        }
        double det = 0.0;
        ASSERT_EQ(zmDeterminant(a.data(), c.n, 0, &det), kOk);
        // The entries themselves carry ~k^2 eps of argument rounding.
        EXPECT_NEAR(det, c.re, 1e-10 * std::fabs(c.re)) << c.n;
        complexnum cd{0, 0};
        ASSERT_EQ(zmCxDeterminant(z.data(), c.n, 0, &cd), kOk);
        // The real and complex tables run in parallel, and the position in one indexes the other.
        // This needs c to be a reference into kRealDet; a copy would make the pointer difference
        // meaningless.
        const DetCase &w = kComplexDet[&c - kRealDet];
        EXPECT_LT(std::hypot(cd.re - w.re, cd.im - w.im), 1e-10 * std::hypot(w.re, w.im)) << c.n;
    }
}

}  // namespace
