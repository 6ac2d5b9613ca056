// Inverses and solves from given factors: LAPACK-style scaled residuals
// (dget03 / dget02 forms, bound 30) on random, graded and ill-conditioned
// matrices, closed forms for the small cases, and the refusals of malformed
// factors (interchanges out of range, zero diagonals) before any write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "linalg/factor.h"
#include "linalg/inverse.h"
#include "linalg/solve.h"
#include "residual.h"

namespace {

using lt::operator+;
using lt::operator-;
using lt::operator*;

using lt::Kind;
using lt::Mat;

// Lets the wrappers below choose the real or complex entry point inside if constexpr, where the
// other call is discarded rather than compiled against the wrong type.
template <class T> constexpr bool kReal = std::is_same_v<T, double>;

// Writes the diagonal only, so it relies on a new Mat starting out as zeros.
template <class T>
Mat<T> Identity(int64_t n) {
    Mat<T> I(n, n);
    for (int64_t i = 0; i < n; ++i) I(i, i) = lt::FromReal<T>(1.0);
    return I;
}

// ||A X - I|| / (n eps ||A|| ||X||), LAPACK's dget03 ratio.
template <class T>
double InverseResidual(const Mat<T> &A, const Mat<T> &X) {
    const int64_t n = A.r;
    const double d = lt::Norm1(lt::Minus(lt::Multiply(A, X), Identity<T>(n)));
    // With the norm of X in the divisor, an ill-conditioned A, whose inverse is large, is allowed
    // a proportionally larger error, so one bound serves all kinds of matrix.
    return d / (static_cast<double>(n) * lt::kEps * lt::Norm1(A) * lt::Norm1(X));
}

// ||A x - b|| / (n eps ||A|| ||x||), LAPACK's dget02 ratio.
template <class T>
double SolveResidual(const Mat<T> &A, const Mat<T> &x, const Mat<T> &b) {
    // b and x may have several columns; the norm then covers the whole block and the worst column
    // decides.
    const double d = lt::Norm1(lt::Minus(lt::Multiply(A, x), b));
    return d / (static_cast<double>(A.r) * lt::kEps * lt::Norm1(A) * lt::Norm1(x));
}

// B B^H + n I: Hermitian positive definite.
template <class T>
Mat<T> PositiveDefinite(int64_t n, uint64_t seed) {
    const Mat<T> B = lt::Make<T>(n, n, Kind::kRandom, seed);
    Mat<T> A = lt::Multiply(B, lt::Adjoint(B));
    for (int64_t i = 0; i < n; ++i) A(i, i) = A(i, i) + lt::FromReal<T>(static_cast<double>(n));
    return A;
}

// Element (i, j), i >= j, of the packed lower layout.
int64_t Lower(int64_t n, int64_t i, int64_t j) { return j * n - j * (j - 1) / 2 + (i - j); }

// Fills the lower triangle and leaves the rest as the new Mat has it; callers that need a
// Hermitian matrix mirror it themselves. For n = 3, element (2, 1) is at 1 * 3 - 0 + 1 = 4.
template <class T>
Mat<T> UnpackLower(const std::vector<T> &P, int64_t n) {
    Mat<T> L(n, n);
    for (int64_t j = 0; j < n; ++j)
        for (int64_t i = j; i < n; ++i) L(i, j) = P[Lower(n, i, j)];
    return L;
}
// Stores the lower triangle column by column, n(n + 1) / 2 values, and never reads above the
// diagonal. For n = 3 column 0 takes indices 0 to 2, column 1 takes 3 and 4, and element (2, 2) is
// at 6 - 1 = 5.
template <class T>
std::vector<T> PackLower(const Mat<T> &A) {
    std::vector<T> P(static_cast<size_t>(A.r * (A.r + 1) / 2));
    for (int64_t j = 0; j < A.r; ++j)
        for (int64_t i = j; i < A.r; ++i) P[Lower(A.r, i, j)] = A(i, j);
    return P;
}

struct Case {
    int64_t n;
    Kind kind;
};
const Case kCases[] = {{1, Kind::kRandom},  {7, Kind::kRandom},          {60, Kind::kGraded},
                       {60, Kind::kRandom}, {60, Kind::kIllConditioned}, {200, Kind::kRandom}};

// A null output pointer makes the inverse replace the input, which is why callers pass a copy.
template <class T>
errnum InvLU(T *A, sizenum n) {
    if constexpr (kReal<T>) return zmInvMatrixLUDri(A, n, nullptr);
    else return zmCxInvMatrixLUDri(A, n, nullptr);
}
// The parity is dropped, since neither inverses nor solves depend on it.
template <class T>
errnum Factor(T *A, sizenum n, sizenum *piv) {
    intnum parity = 0;
    if constexpr (kReal<T>) return zmLUFactor(A, n, piv, &parity);
    else return zmCxLU(A, n, piv, &parity);
}
template <class T>
errnum InvFromLU(T *F, const sizenum *P, sizenum n, T *out) {
    if constexpr (kReal<T>) return zmLUInvMatrix(F, P, n, out);
    else return zmCxLUInvMatrix(F, P, n, out);
}
template <class T>
errnum SolveLU(const T *F, const sizenum *P, T *b, sizenum n, T *x) {
    if constexpr (kReal<T>) return zmLULinEqs(F, P, b, n, x);
    else return zmCxLULinEqs(F, P, b, n, x);
}

// Takes each matrix through three routes: inversion in one call, inversion from the LU factors,
// and a solve from those same factors. The residuals are measured against the untouched A.
template <class T>
void CheckGeneralRoutes() {
    uint64_t seed = 100;
    for (const Case &c : kCases) {
        const Mat<T> A = lt::Make<T>(c.n, c.n, c.kind, seed++);
        const sizenum n = static_cast<sizenum>(c.n);
        Mat<T> X = A;
        ASSERT_EQ(InvLU(X.data(), n), kOk);
        EXPECT_LT(InverseResidual(A, X), lt::kResidualBound) << c.n;

        Mat<T> F = A;
        std::vector<sizenum> piv(static_cast<size_t>(n));
        ASSERT_EQ(Factor(F.data(), n, piv.data()), kOk);
        // F and piv are used again by the solve below, so the inverse has to go to a separate
        // buffer and leave the factors as they were.
        Mat<T> Y(c.n, c.n);
        ASSERT_EQ(InvFromLU(F.data(), piv.data(), n, Y.data()), kOk);
        EXPECT_LT(InverseResidual(A, Y), lt::kResidualBound) << c.n;

        const Mat<T> b = lt::Make<T>(c.n, 1, Kind::kRandom, seed++);
        Mat<T> x(c.n, 1);
        // The cast is there because the solver takes a non-const pointer. b is a const object and
        // is read again for the residual, so a solve with its own output buffer must not write to
        // it.
        ASSERT_EQ(SolveLU(F.data(), piv.data(), const_cast<T *>(b.v.data()), n, x.data()), kOk);
        EXPECT_LT(SolveResidual(A, x, b), lt::kResidualBound) << c.n;
    }
}

TEST(Inverse, GeneralRoutesHaveSmallResiduals) {
    CheckGeneralRoutes<double>();
    CheckGeneralRoutes<complexnum>();
}

TEST(Inverse, LUClosedFormsAndRefusals) {
    // The leading entry is 0, so this works only through an interchange; a swap matrix is its own
    // inverse, hence the same values come back.
    std::vector<double> swap = {0, 1, 1, 0};
    ASSERT_EQ(zmInvMatrixLUDri(swap.data(), 2, nullptr), kOk);
    EXPECT_EQ(swap, (std::vector<double>{0, 1, 1, 0}));
    // Pivoting on the row (2, 4) leaves 2 - 0.5 * 4 = 0 exactly, so the inverse is refused as
    // singular and not returned with huge entries.
    std::vector<double> singular = {1, 2, 2, 4};
    EXPECT_EQ(zmInvMatrixLUDri(singular.data(), 2, nullptr), kErrSingularMatrix);
    EXPECT_EQ(zmInvMatrixLUDri(singular.data(), 0, nullptr), kErrEmptyInput);
    // Only the complex route screens.
    std::vector<complexnum> inf = {{1, 0}, {0, 0}, {0, std::numeric_limits<double>::infinity()}, {1, 0}};
    EXPECT_EQ(zmCxInvMatrixLUDri(inf.data(), 2, nullptr), kErrInfOrNaN);
    // Near-singular but invertible: the residual still holds.
    Mat<double> A(3, 3);
    // Without the 1e-9 the matrix is singular. Its cofactor is 1 * 5 - 2 * 4 = -3, so the
    // determinant is about -3e-9: tiny, but not zero.
    const double v[] = {1, 2, 3, 4, 5, 6, 7, 8, 9 + 1e-9};
    for (int i = 0; i < 9; ++i) A.v[i] = v[i];
    Mat<double> X = A;
    ASSERT_EQ(zmInvMatrixLUDri(X.data(), 3, nullptr), kOk);
    EXPECT_LT(InverseResidual(A, X), lt::kResidualBound);
}

// Caller-given interchanges outside 0..n-1 are refused before LAPACK or the
// substitution loops see them, with nothing written.
TEST(Inverse, MalformedInterchangesAreRefused) {
    const std::vector<double> F = {2, 1, 0.5, 1.5};
    const std::vector<complexnum> Fc = {{2, 0}, {1, 0}, {0.5, 0}, {1.5, 0}};
    // Three ways to be out of range for n = 2: one past the end, negative, and far away.
    for (const std::vector<sizenum> &P :
         {std::vector<sizenum>{0, 2}, std::vector<sizenum>{-1, 1}, std::vector<sizenum>{0, 1000000}}) {
        // The output is filled with 7 so that any write before the refusal shows up.
        std::vector<double> f = F, out(4, 7.0), b = {3, 3};
        EXPECT_EQ(zmLUInvMatrix(f.data(), P.data(), 2, out.data()), kErrIndexOutOfRange);
        EXPECT_EQ(out, std::vector<double>(4, 7.0));
        std::vector<complexnum> fc = Fc, outc(4, complexnum{7, 0}), bc = {{3, 0}, {3, 0}};
        EXPECT_EQ(zmCxLUInvMatrix(fc.data(), P.data(), 2, outc.data()), kErrIndexOutOfRange);
        // With a null output the solution would land in b, so b itself is checked for being
        // unchanged.
        EXPECT_EQ(zmLULinEqs(F.data(), P.data(), b.data(), 2, nullptr), kErrIndexOutOfRange);
        EXPECT_EQ(b, (std::vector<double>{3, 3}));
        EXPECT_EQ(zmCxLULinEqs(Fc.data(), P.data(), bc.data(), 2, nullptr), kErrIndexOutOfRange);
        EXPECT_EQ(bc[0].re, 3.0);
    }
}

TEST(Solve, LUSolveClosedFormAndZeroPivot) {
    // U = [[2, 1], [0, 1.5]], L = [[1, 0], [0.5, 1]]: A = [[2, 1], [1, 2]].
    const std::vector<double> F = {2, 1, 0.5, 1.5};
    // Each entry names its own row, so no rows are swapped.
    const std::vector<sizenum> P = {0, 1};
    // Forward: y = (3, 3 - 0.5 * 3) = (3, 1.5). Backward: x1 = 1.5 / 1.5 = 1, then x0 = (3 - 1 *
    // 1) / 2 = 1.
    std::vector<double> b = {3, 3};
    ASSERT_EQ(zmLULinEqs(F.data(), P.data(), b.data(), 2, nullptr), kOk);
    EXPECT_NEAR(b[0], 1.0, 1e-15);
    EXPECT_NEAR(b[1], 1.0, 1e-15);
    const std::vector<complexnum> Fc = {{2, 0}, {1, 0}, {0.5, 0}, {1.5, 0}};
    // The factors are real, so the two parts solve independently and 3 + 3i gives 1 + 1i.
    std::vector<complexnum> bc = {{3, 3}, {3, 3}};
    ASSERT_EQ(zmCxLULinEqs(Fc.data(), P.data(), bc.data(), 2, nullptr), kOk);
    EXPECT_NEAR(bc[1].re, 1.0, 1e-15);
    EXPECT_NEAR(bc[1].im, 1.0, 1e-15);
    std::vector<double> zero = {2, 1, 0.5, 0};
    EXPECT_EQ(zmLULinEqs(zero.data(), P.data(), b.data(), 2, nullptr), kErrSingularMatrix);
    // The check on the diagonal is for zero, and NaN is not equal to zero, so the real solve
    // reports kOk here; the values it leaves in b are not tested.
    std::vector<double> nan = {2, 1, 0.5, std::nan("")};
    EXPECT_EQ(zmLULinEqs(nan.data(), P.data(), b.data(), 2, nullptr), kOk);
    std::vector<complexnum> zc = {{2, 0}, {1, 0}, {0.5, 0}, {0, 0}};
    EXPECT_EQ(zmCxLULinEqs(zc.data(), P.data(), bc.data(), 2, nullptr), kErrSingularMatrix);
    // Leading zeros of the permuted right-hand side are skipped, not lost.
    std::vector<complexnum> lead = {{0, 0}, {3, 0}};
    ASSERT_EQ(zmCxLULinEqs(Fc.data(), P.data(), lead.data(), 2, nullptr), kOk);
    EXPECT_NEAR(lead[0].re, -1.0, 1e-15);  // y = (0, 3), x = (-1, 2)
    EXPECT_NEAR(lead[1].re, 2.0, 1e-15);
    std::vector<complexnum> swapped = {{0, 0}, {3, 0}};
    // The first step swaps rows 0 and 1 and the second is a swap of row 1 with itself. The nonzero
    // entry moves to the front, so nothing is skipped this time.
    const std::vector<sizenum> Q = {1, 1};
    ASSERT_EQ(zmCxLULinEqs(Fc.data(), Q.data(), swapped.data(), 2, nullptr), kOk);
    EXPECT_NEAR(swapped[0].re, 2.0, 1e-15);  // P b = (3, 0), y = (3, -1.5), x = (2, -1)
    EXPECT_NEAR(swapped[1].re, -1.0, 1e-15);
}

// Covers full storage (inverse in one call) and packed storage (factor, then inverse and solve
// from that factor) for a range of sizes, including neighbours such as 13 and 14.
template <class T>
void CheckCholeskyRoutes() {
    for (int64_t n : {1, 5, 13, 14, 39, 40, 120}) {
        const Mat<T> A = PositiveDefinite<T>(n, 300 + n);
        const sizenum m = static_cast<sizenum>(n);
        // Full storage: only the upper triangle is read.
        Mat<T> X = A;
        // Overwrites the strict lower triangle with 99. If the routine read any of it, the
        // residual against the true A would blow up.
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < i; ++j) X(i, j) = lt::FromReal<T>(99.0);
        if constexpr (kReal<T>) ASSERT_EQ(zmInvMatrixChoDri(X.data(), m, nullptr), kOk);
        else ASSERT_EQ(zmCxInvMatrixChoDri(X.data(), m, nullptr), kOk);
        EXPECT_LT(InverseResidual(A, X), lt::kResidualBound) << n;
        // The difference must be exactly 0, so one triangle has to be a conjugate copy of the
        // other and not computed on its own. At i = j this also demands a zero imaginary part in
        // the complex case.
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < n; ++j) {
                EXPECT_EQ(lt::Abs(X(i, j) - lt::Conj(X(j, i))), 0.0);
            }
        // Packed factor: inverse and solve from it.
        std::vector<T> P = PackLower(A);
        if constexpr (kReal<T>) ASSERT_EQ(zmCholesky(P.data(), m), kOk);
        else ASSERT_EQ(zmCxCholesky(P.data(), m), kOk);
        // The inverse overwrites its input, and P is still needed as the factor for the solve
        // below.
        std::vector<T> Pi = P;
        if constexpr (kReal<T>) ASSERT_EQ(zmCholesky_InvMatrix(Pi.data(), m, nullptr), kOk);
        else ASSERT_EQ(zmCxCholesky_InvMatrix(Pi.data(), m, nullptr), kOk);
        Mat<T> Y = UnpackLower(Pi, n);
        // The packed inverse carries the lower triangle only; the upper one is filled with
        // conjugates so that the residual sees the whole matrix.
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = i + 1; j < n; ++j) Y(i, j) = lt::Conj(Y(j, i));
        EXPECT_LT(InverseResidual(A, Y), lt::kResidualBound) << n;
        const Mat<T> b = lt::Make<T>(n, 1, Kind::kRandom, 400 + n);
        Mat<T> x(n, 1);
        if constexpr (kReal<T>) ASSERT_EQ(zmCholeskyLinEqs(P.data(), const_cast<T *>(b.v.data()), m, x.data()), kOk);
        else ASSERT_EQ(zmCxCholeskyLinEqs(P.data(), const_cast<T *>(b.v.data()), m, x.data()), kOk);
        EXPECT_LT(SolveResidual(A, x, b), lt::kResidualBound) << n;
    }
}

TEST(Inverse, CholeskyRoutesHaveSmallResiduals) {
    CheckCholeskyRoutes<double>();
    CheckCholeskyRoutes<complexnum>();
}

TEST(Inverse, CholeskyRefusals) {
    std::vector<double> neg = {-1, 0, 0, 0, 2, 0, 0, 0, 3};
    EXPECT_EQ(zmInvMatrixChoDri(neg.data(), 3, nullptr), kErrNotPositiveDefinite);
    // [[4, 2], [99, 3]] is read as [[4, 2], [2, 3]].
    std::vector<double> a = {4, 2, 99, 3};
    ASSERT_EQ(zmInvMatrixChoDri(a.data(), 2, nullptr), kOk);
    const double want[] = {0.375, -0.25, -0.25, 0.5};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], want[i], 1e-15);
    // A packed factor with a zero on its diagonal.
    std::vector<double> p = {1, 0.5, 0};
    EXPECT_EQ(zmCholesky_InvMatrix(p.data(), 2, nullptr), kErrNotPositiveDefinite);
    std::vector<complexnum> pc = {{1, 0}, {0.5, 0}, {0, 0}};
    EXPECT_EQ(zmCxCholesky_InvMatrix(pc.data(), 2, nullptr), kErrSingularMatrix);
}

// A zero on the factor's diagonal is refused by both methods of the packed
// Cholesky solves (the substitution would divide by zero).
TEST(Solve, PackedCholeskyZeroDiagonalIsAnError) {
    for (int64_t n : {3, 14, 40}) {
        Mat<double> A = PositiveDefinite<double>(n, 9);
        std::vector<double> P = PackLower(A);
        ASSERT_EQ(zmCholesky(P.data(), static_cast<sizenum>(n)), kOk);
        // The last diagonal entry is also the last packed value (index 5 for n = 3), so a solver
        // that checks as it goes would already have changed b before finding it.
        P[Lower(n, n - 1, n - 1)] = 0.0;
        std::vector<double> b(static_cast<size_t>(n), 1.0);
        EXPECT_EQ(zmCholeskyLinEqs(P.data(), b.data(), static_cast<sizenum>(n), nullptr), kErrSingularMatrix);
        // The solve runs in place, so b still being all ones proves that the diagonal is tested
        // before substitution starts.
        EXPECT_EQ(b, std::vector<double>(static_cast<size_t>(n), 1.0));
        std::vector<complexnum> Pc(P.size()), bc(static_cast<size_t>(n), complexnum{1, 0});
        // Copies the real factor with its zero already in place, so the complex solver gets the
        // same defect without a second factorization.
        for (size_t i = 0; i < P.size(); ++i) Pc[i] = {P[i], 0.0};
        EXPECT_EQ(zmCxCholeskyLinEqs(Pc.data(), bc.data(), static_cast<sizenum>(n), nullptr), kErrSingularMatrix);
    }
}

TEST(Inverse, PreallocatedCholeskyInverse) {
    // The caller supplies both work arrays: n(n + 1) / 2 values for the packed triangle and n for
    // the vector. The inverse itself replaces a.
    std::vector<double> a = {4, 2, 2, 3}, P(3), w(2);
    ASSERT_EQ(zmPreallocInvMatrixChoDri(a.data(), 2, P.data(), w.data()), kOk);
    const double want[] = {0.375, -0.25, -0.25, 0.5};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], want[i], 1e-15);
    const Mat<double> A = PositiveDefinite<double>(50, 5);
    Mat<double> X = A;
    std::vector<double> P50(50 * 51 / 2), w50(50);
    ASSERT_EQ(zmPreallocInvMatrixChoDri(X.data(), 50, P50.data(), w50.data()), kOk);
    EXPECT_LT(InverseResidual(A, X), lt::kResidualBound);
    std::vector<double> bad = {1, 2, 2, 1};
    EXPECT_EQ(zmPreallocInvMatrixChoDri(bad.data(), 2, P.data(), w.data()), kErrNotPositiveDefinite);
}

// For both triangles this checks the full-storage inverse, the packed inverse and a solve with
// several right-hand sides. Each is compared with Tr, the chosen triangle with zeros elsewhere.
template <class T>
void CheckTriangularRoutes() {
    for (int64_t n : {1, 6, 80}) {
        Mat<T> A = lt::Make<T>(n, n, Kind::kRandom, 500 + n);
        // A triangular matrix is singular exactly when a diagonal entry is zero; the shift by 4
        // makes small diagonal entries less likely.
        for (int64_t i = 0; i < n; ++i) A(i, i) = A(i, i) + lt::FromReal<T>(4.0);
        const sizenum m = static_cast<sizenum>(n);
        for (intnum uplo : {0, 1}) {
            Mat<T> Tr(n, n);  // the selected triangle alone
            for (int64_t i = 0; i < n; ++i)
                for (int64_t j = 0; j < n; ++j)
                    if (uplo == 0 ? j <= i : j >= i) Tr(i, j) = A(i, j);
            // X starts from the whole of A, so the triangle that was not selected holds real data
            // that the routine must neither use nor change.
            Mat<T> X = A;
            if constexpr (kReal<T>) ASSERT_EQ(zmInvMatrixTriDri(X.data(), m, uplo, nullptr), kOk);
            else ASSERT_EQ(zmCxInvMatrixTriDri(X.data(), m, uplo, nullptr), kOk);
            // Collects the selected triangle alone; with the leftovers from A in it, the product
            // with Tr would not be the identity.
            Mat<T> Xt(n, n);
            for (int64_t i = 0; i < n; ++i)
                for (int64_t j = 0; j < n; ++j) {
                    const bool in = uplo == 0 ? j <= i : j >= i;
                    if (in) Xt(i, j) = X(i, j);
                    else EXPECT_EQ(lt::Abs(X(i, j) - A(i, j)), 0.0);  // other triangle kept
                }
            EXPECT_LT(InverseResidual(Tr, Xt), lt::kResidualBound);

            // Packed in the matching layout (lower: kind 0; upper: kind 1).
            std::vector<T> P;
            // The column is the outer loop, so both layouts are column-major. Upper for n = 3 runs
            // (0,0), (0,1), (1,1), (0,2), (1,2), (2,2).
            for (int64_t j = 0; j < n; ++j)
                for (int64_t i = 0; i < n; ++i) {
                    if (uplo == 0 && i >= j) P.push_back(Tr(i, j));
                    if (uplo == 1 && i <= j) P.push_back(Tr(i, j));
                }
            // Gives the same sequence as the loop above, stated through the index formula that
            // UnpackLower inverts.
            if (uplo == 0) P = PackLower(Tr);
            std::vector<T> Pi = P;
            if constexpr (kReal<T>) ASSERT_EQ(zmTri_InvMatrix(Pi.data(), m, uplo, nullptr), kOk);
            else ASSERT_EQ(zmCxTri_InvMatrix(Pi.data(), m, uplo, nullptr), kOk);
            Mat<T> Y(n, n);
            // k walks the packed upper columns in the order in which they were pushed.
            size_t k = 0;
            if (uplo == 0) Y = UnpackLower(Pi, n);
            else
                for (int64_t j = 0; j < n; ++j)
                    for (int64_t i = 0; i <= j; ++i) Y(i, j) = Pi[k++];
            EXPECT_LT(InverseResidual(Tr, Y), lt::kResidualBound);

            // Several right-hand sides.
            const int64_t r = 3;
            // P is still the original triangle here, since the inverse was made in Pi.
            Mat<T> B = lt::Make<T>(n, r, Kind::kRandom, 600 + n), Xs(n, r);
            if constexpr (kReal<T>) ASSERT_EQ(zmTriEqsSetDri(P.data(), m, B.data(), r, uplo, Xs.data()), kOk);
            else ASSERT_EQ(zmCxTriEqsSetDri(P.data(), m, B.data(), r, uplo, Xs.data()), kOk);
            EXPECT_LT(SolveResidual(Tr, Xs, B), lt::kResidualBound);
        }
    }
}

TEST(Inverse, TriangularRoutesHaveSmallResiduals) {
    CheckTriangularRoutes<double>();
    CheckTriangularRoutes<complexnum>();
}

TEST(Inverse, TriangularClosedFormsAndRefusals) {
    // Lower triangle [[2, 0], [1, 4]]: the diagonal inverts to 0.5 and 0.25, and the entry below
    // is -1 / (2 * 4) = -0.125. The 5 above the diagonal stays.
    std::vector<double> a = {2, 5, 1, 4};
    ASSERT_EQ(zmInvMatrixTriDri(a.data(), 2, 0, nullptr), kOk);
    EXPECT_EQ(a[0], 0.5);
    EXPECT_EQ(a[1], 5.0);
    EXPECT_EQ(a[2], -0.125);
    EXPECT_EQ(a[3], 0.25);
    EXPECT_EQ(zmInvMatrixTriDri(a.data(), 2, 2, nullptr), kErrSelector);
    EXPECT_EQ(zmInvMatrixTriDri(a.data(), 0, -1, nullptr), kErrSelector);  // selector before size
    // Reading the lower triangle gives [[0, 0], [1, 4]], whose first diagonal entry is zero.
    std::vector<double> z = {0, 0, 1, 4};
    EXPECT_EQ(zmInvMatrixTriDri(z.data(), 2, 0, nullptr), kErrSingularMatrix);
    // Packed upper [[a, b], [0, c]] stored a, b, c.
    std::vector<double> p = {2, 1, 4};
    ASSERT_EQ(zmTri_InvMatrix(p.data(), 2, 1, nullptr), kOk);
    EXPECT_EQ(p, (std::vector<double>{0.5, -0.125, 0.25}));
    EXPECT_EQ(zmTri_InvMatrix(p.data(), 2, 2, nullptr), kErrSelector);
}

TEST(Solve, TriangularRefusals) {
    const double inf = std::numeric_limits<double>::infinity();
    // The last diagonal entry is 1e-20, not zero: this solver also refuses a factor that is
    // singular to working precision, and x keeps its 7s.
    std::vector<double> P = {1, 0.5, 1e-20}, b = {1, 1}, x(2, 7.0);
    EXPECT_EQ(zmTriEqsSetDri(P.data(), 2, b.data(), 1, 0, x.data()), kErrSingularMatrix);
    EXPECT_EQ(x, std::vector<double>(2, 7.0));
    // The factor is now sound and the infinity is in the right-hand side, so the screen has to
    // cover B as well.
    std::vector<double> Pg = {1, 0.5, 1}, bi = {1, inf};
    EXPECT_EQ(zmTriEqsSetDri(Pg.data(), 2, bi.data(), 1, 0, x.data()), kErrInfOrNaN);
    EXPECT_EQ(zmTriLinEqs(Pg.data(), b.data(), 2, 2, nullptr), kErrSelector);
    EXPECT_EQ(zmTriEqsSetDri(Pg.data(), 2, b.data(), 0, 0, x.data()), kErrEmptyInput);
    // The tiny diagonal value is purely imaginary, so the complex solver must judge it by size and
    // not by its real part alone.
    std::vector<complexnum> Pc = {{1, 0}, {0.5, 0}, {0, 1e-20}}, bc = {{1, 0}, {1, 0}};
    EXPECT_EQ(zmCxTriLinEqs(Pc.data(), bc.data(), 2, 0, nullptr), kErrSingularMatrix);
}

}  // namespace
