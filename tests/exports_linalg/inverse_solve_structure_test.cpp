// Heads of the inverses, the solves from given factors, the structure tests
// and the determinants: the documented codes with the outputs emptied (or
// NaN), results through the host arrays, and a failed allocation or resize
// at every index.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "linalg_heads.h"

namespace {

using namespace linalg_heads;
using C = AnalysisComplex;
// Used as an input that has to be refused, in a matrix and in a right-hand side.
const double kInf = std::numeric_limits<double>::infinity();

// Widens real values to complex ones with zero imaginary parts, so one set of numbers can drive a
// real head and its complex twin.
std::vector<C> Cx(const std::vector<double> &re) {
    std::vector<C> z;
    for (double v : re) z.push_back({v, 0.0});
    return z;
}

void ExpectNear(const std::vector<double> &got, const std::vector<double> &want, double tol) {
    // Stops before the loop could index past the shorter vector. An ASSERT leaves only this
    // helper, so the calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

// One call of an error-out head on fresh arrays: the code it stored and the
// handle it writes into.
struct Call {
    // result is the head's own return value, expected to be 0 even on refusal; err is the code it
    // stored.
    int32_t result = 0, err = 0;
    // Held by pointer so that the array outlives the function that ran the head; the checks for an
    // emptied array happen after that function has returned.
    std::unique_ptr<HostArray> target;
    // The rank the emptied array is checked against: 2 for matrices, 1 for vectors and packed
    // triangles.
    int rank = 2;
};

using Maker = std::function<Call()>;

// A named call with the code it must produce. The name goes into each failure message, since all
// rows share one loop.
struct Refusal {
    std::string name;
    Maker run;
    int32_t code;
};

// Builds a table of bad inputs, runs each once and applies the same three checks: return 0, the
// expected code in err, and the result array emptied.
TEST(InverseSolveHeads, DocumentedCodesEmptyTheResultHandle) {
    // singular has determinant 1*4 - 2*2 = 0, so elimination meets a zero pivot. negDiag is
    // invertible but has -1 on its diagonal, so only a Cholesky factorization has to refuse it.
    const std::vector<double> singular = {1, 2, 2, 4}, negDiag = {-1, 0, 0, 2};
    auto matrix = [](int32_t r, int32_t c, std::vector<double> v) {
        return std::make_unique<HostArray>(HostArray::Matrix(r, c, v));
    };
    // Serves heads whose only arguments are the handle and err; those needing a pivot array, a
    // triangle selector or a packed descriptor spell out their own call below.
    auto err1 = [](std::unique_ptr<HostArray> a, auto head, int rank = 2) {
        Call r;
        // A nonzero start that matches none of the expected results by accident, so a head that
        // stores nothing is noticed.
        r.err = 99;
        r.result = head(a->handle(), &r.err);
        // The pointer is moved only after the call; moving it earlier would leave a null pointer
        // where the handle is taken.
        r.target = std::move(a);
        r.rank = rank;
        return r;
    };
    // The closures capture locals by reference, which holds only because they run inside this
    // test, before matrix, err1 and the two vectors go away.
    std::vector<Refusal> cases = {
        {"LU singular", [&] { return err1(matrix(2, 2, singular), InvMatrixLUDri_head); }, kErrSingularMatrix},
        {"LU 2x3", [&] { return err1(matrix(2, 3, {1, 2, 3, 4, 5, 6}), InvMatrixLUDri_head); }, kErrNotSquare},
        {"LU 0x3 (square check wins)", [&] { return err1(matrix(0, 3, {}), InvMatrixLUDri_head); }, kErrNotSquare},
        {"Cx LU Inf",
         [&] {
             Call r;
             auto a = std::make_unique<HostArray>(HostArray::Matrix(1, 1, std::vector<C>{{kInf, 0}}));
             r.result = CxInvMatrixLUDri_head(a->handle(), &r.err);
             r.target = std::move(a);
             return r;
         },
         kErrInfOrNaN},
        {"Cho negative", [&] { return err1(matrix(2, 2, negDiag), InvMatrixChoDri_head); }, kErrNotPositiveDefinite},
        {"Cho 0x0", [&] { return err1(matrix(0, 0, {}), InvMatrixChoDri_head); }, kErrEmptyInput},
        {"Tri uplo 2",
         [&] {
             Call r;
             r.target = matrix(2, 2, {2, 5, 1, 4});
             // The matrix itself is fine; the selector alone is at fault, since the successful
             // calls in these tests use 0 and 1. It is passed by address, hence the local
             // variable.
             int32_t u = 2;
             r.result = InvMatrixTriDri_head(r.target->handle(), &u, &r.err);
             return r;
         },
         kErrSelector},
        {"Packed length 4",
         [&] {
             Call r;
             // A packed triangle of order n holds n(n+1)/2 values: 3 for n = 2 and 6 for n = 3.
             // Four values fit no order, which is reported as not square.
             r.target = std::make_unique<HostArray>(HostArray::Doubles({1, 2, 3, 4}));
             r.rank = 1;
             PackedMatrix p{r.target->handle(), 0};
             r.result = Tri_InvMatrix_head(&p, &r.err);
             return r;
         },
         kErrNotSquare},
        {"Cholesky factor zero diagonal",
         [&] { return err1(std::make_unique<HostArray>(HostArray::Doubles({1, 0.5, 0})), Cholesky_InvMatrix_head, 1); },
         kErrNotPositiveDefinite},
        {"Cx Cholesky factor zero diagonal",
         [&] {
             Call r;
             r.rank = 1;
             // The same factor as in the real case above, with its last diagonal entry 0, but the
             // complex head answers with the singular code instead of the not-positive-definite
             // one. Callers cannot treat the two codes alike.
             r.target = std::make_unique<HostArray>(HostArray::Of(Cx({1, 0.5, 0})));
             r.result = CxCholesky_InvMatrix_head(r.target->handle(), &r.err);
             return r;
         },
         kErrSingularMatrix},
        {"LU factors, pivots of length 2 for 3x3",
         [&] {
             Call r;
             r.target = matrix(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
             // The three-row factor needs three pivots. Both pivots given are in range, so the
             // length is the only fault.
             HostArray p = HostArray::Of(std::vector<int32_t>{0, 1});
             r.result = LUInvMatrix_head(r.target->handle(), p, &r.err);
             return r;
         },
         kErrLengthMismatch},
        {"LU factors, pivot out of range",
         [&] {
             Call r;
             r.target = matrix(2, 2, {2, 1, 0.5, 1.5});
             // Pivots count from zero, so two rows allow 0 and 1; the value 2 is the first one
             // beyond the end.
             HostArray p = HostArray::Of(std::vector<int32_t>{0, 2});
             r.result = LUInvMatrix_head(r.target->handle(), p, &r.err);
             return r;
         },
         kErrIndexOutOfRange},
        {"Cx LU factors, negative pivot",
         [&] {
             Call r;
             r.target = std::make_unique<HostArray>(HostArray::Matrix(2, 2, Cx({2, 1, 0.5, 1.5})));
             HostArray p = HostArray::Of(std::vector<int32_t>{-5, 1});
             r.result = CxLUInvMatrix_head(r.target->handle(), p, &r.err);
             return r;
         },
         kErrIndexOutOfRange},
        {"LU solve, zero on U's diagonal",
         [&] {
             Call r;
             r.rank = 1;
             // L and U share one matrix: 0.5 is L's multiplier and U is [[2, 1], [0, 0]]. The zero
             // at U's end would be a divisor in back substitution.
             HostArray F = HostArray::Matrix(2, 2, std::vector<double>{2, 1, 0.5, 0});
             HostArray p = HostArray::Of(std::vector<int32_t>{0, 1});
             r.target = std::make_unique<HostArray>(HostArray::Doubles({3, 3}));
             r.result = LULinEqs_head(F, p, r.target->handle(), &r.err);
             return r;
         },
         kErrSingularMatrix},
        {"LU solve, pivot out of range",
         [&] {
             Call r;
             r.rank = 1;
             HostArray F = HostArray::Matrix(2, 2, std::vector<double>{2, 1, 0.5, 1.5});
             HostArray p = HostArray::Of(std::vector<int32_t>{7, 1});
             r.target = std::make_unique<HostArray>(HostArray::Doubles({3, 3}));
             r.result = LULinEqs_head(F, p, r.target->handle(), &r.err);
             return r;
         },
         kErrIndexOutOfRange},
        {"Cx LU solve, b of the wrong length",
         [&] {
             Call r;
             r.rank = 1;
             HostArray F = HostArray::Matrix(2, 2, Cx({2, 1, 0.5, 1.5}));
             HostArray p = HostArray::Of(std::vector<int32_t>{0, 1});
             // Three entries against a 2x2 factor. The target is b, because the solve writes its
             // result over the right-hand side.
             r.target = std::make_unique<HostArray>(HostArray::Of(Cx({3, 3, 3})));
             r.result = CxLULinEqs_head(F, p, r.target->handle(), &r.err);
             return r;
         },
         kErrLengthMismatch},
        {"Cholesky solve, packed length 5",
         [&] {
             Call r;
             r.rank = 1;
             // Five values lie between the valid packed lengths 3 and 6, so no order can be
             // derived, whatever the length of b.
             HostArray P = HostArray::Doubles({1, 2, 3, 4, 5});
             r.target = std::make_unique<HostArray>(HostArray::Doubles({1, 1}));
             r.result = CholeskyLinEqs_head(P, r.target->handle(), &r.err);
             return r;
         },
         kErrNotSquare},
        {"Cholesky solve, b of the wrong length",
         [&] {
             Call r;
             r.rank = 1;
             // A valid packed factor of order 2, so the three entries of b are the only fault.
             HostArray P = HostArray::Doubles({1, 0, 1});
             r.target = std::make_unique<HostArray>(HostArray::Doubles({1, 1, 1}));
             r.result = CholeskyLinEqs_head(P, r.target->handle(), &r.err);
             return r;
         },
         kErrLengthMismatch},
        {"Cholesky solve, zero diagonal",
         [&] {
             Call r;
             r.rank = 1;
             // The diagonal of this packed factor is 1 and 0. The solve reports singular, whereas
             // the real inverse from the same factor reports not positive definite.
             HostArray P = HostArray::Doubles({1, 0.5, 0});
             r.target = std::make_unique<HostArray>(HostArray::Doubles({1, 1}));
             r.result = CholeskyLinEqs_head(P, r.target->handle(), &r.err);
             return r;
         },
         kErrSingularMatrix},
        {"Triangular solve, kind 2 (core)",
         [&] {
             Call r;
             r.rank = 1;
             HostArray P = HostArray::Doubles({1, 0, 1});
             PackedMatrix pm{P.handle(), 2};
             r.target = std::make_unique<HostArray>(HostArray::Doubles({1, 1}));
             r.result = TriLinEqs_head(&pm, r.target->handle(), &r.err);
             return r;
         },
         kErrSelector},
        {"Cx triangular solve, kind 2 then b wrong (later wins)",
         [&] {
             Call r;
             r.rank = 1;
             HostArray P = HostArray::Of(Cx({1, 0, 1}));
             // Two faults at once, a bad kind and a b of length 3 for order 2. The expected length
             // code fixes which one the caller sees.
             PackedMatrix pm{P.handle(), 2};
             r.target = std::make_unique<HostArray>(HostArray::Of(Cx({1, 1, 1})));
             r.result = CxTriLinEqs_head(&pm, r.target->handle(), &r.err);
             return r;
         },
         kErrLengthMismatch},
    };
    // A refusal never shows in the return value here; code that looks only at result would take
    // every row for a success.
    for (const Refusal &c : cases) {
        Call r = c.run();
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.err, c.code) << c.name;
        EXPECT_TRUE(IsEmptied(*r.target, r.rank)) << c.name;
    }
}

// Results on small matrices that can be checked by hand, through the same handles a caller would
// pass.
TEST(InverseSolveHeads, InversesThroughTheHost) {
    // The zero in the first pivot position forces a row interchange, and the matrix is its own
    // inverse. The expected values are exact.
    HostArray a = HostArray::Matrix(2, 2, std::vector<double>{0, 1, 1, 0});
    int32_t err = 5;
    EXPECT_EQ(InvMatrixLUDri_head(a, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(a.values<double>(2), (std::vector<double>{0, 1, 1, 0}));
    // The 99 below the diagonal must not be read: the matrix meant is [[4, 2], [2, 3]] with
    // determinant 8, so the inverse is 3/8, -2/8, 4/8. Both triangles of the result are written.
    HostArray c = HostArray::Matrix(2, 2, std::vector<double>{4, 2, 99, 3});
    EXPECT_EQ(InvMatrixChoDri_head(c, &err), 0);
    ExpectNear(c.values<double>(2), {0.375, -0.25, -0.25, 0.5}, 1e-15);
    // Selector 0 takes the lower triangle 2, 1, 4. Its inverse has 1/2 and 1/4 on the diagonal and
    // -1/(2*4) = -0.125 below, while the unused 5 above stays where it was.
    HostArray t = HostArray::Matrix(2, 2, std::vector<double>{2, 5, 1, 4});
    int32_t uplo = 0;
    EXPECT_EQ(InvMatrixTriDri_head(t, &uplo, &err), 0);
    EXPECT_EQ(t.values<double>(2), (std::vector<double>{0.5, 5, -0.125, 0.25}));
    // The packed form of the same triangle: for order 2 the off-diagonal value is the middle
    // entry, which becomes -0.125 as before.
    HostArray p = HostArray::Doubles({2, 1, 4});
    PackedMatrix pm{p.handle(), 1};
    EXPECT_EQ(Tri_InvMatrix_head(&pm, &err), 0);
    EXPECT_EQ(p.values<double>(), (std::vector<double>{0.5, -0.125, 0.25}));
    // LU factors of [[2, 1], [1, 2]] (no interchange): the inverse.
    HostArray f = HostArray::Matrix(2, 2, std::vector<double>{2, 1, 0.5, 1.5});
    HostArray piv = HostArray::Of(std::vector<int32_t>{0, 1});
    EXPECT_EQ(LUInvMatrix_head(f, piv, &err), 0);
    const std::vector<double> inv = f.values<double>(2), want = {2.0 / 3, -1.0 / 3, -1.0 / 3, 2.0 / 3};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(inv[i], want[i], 1e-15);
    // The same factors in complex form. One off-diagonal entry is checked, where a mistake in
    // combining L and U would show.
    HostArray fc = HostArray::Matrix(2, 2, Cx({2, 1, 0.5, 1.5}));
    EXPECT_EQ(CxLUInvMatrix_head(fc, piv, &err), 0);
    EXPECT_NEAR(fc.values<C>(2)[1].re, -1.0 / 3, 1e-15);
}

// The caller supplies the scratch arrays and this head returns its code directly. For order 2 the
// first must hold 3 values, a packed triangle, and the second 2.
TEST(InverseSolveHeads, PreallocatedInverseChecksTheCallersSizes) {
    HostArray a = HostArray::Matrix(2, 2, std::vector<double>{4, 2, 2, 3});
    HostArray P = HostArray::Doubles({0, 0, 0}), w = HostArray::Doubles({0, 0});
    EXPECT_EQ(PreallocInvMatrixChoDri_H(a, P, w), 0);
    ExpectNear(a.values<double>(2), {0.375, -0.25, -0.25, 0.5}, 1e-15);
    // An empty matrix is a success here, unlike in InvMatrixChoDri_head, which reports empty input
    // for the same shape.
    HostArray empty = HostArray::Matrix(0, 0, std::vector<double>{});
    EXPECT_EQ(PreallocInvMatrixChoDri_H(empty, P, w), 0);
    // Short scratch or a non-square A: refused with nothing written.
    HostArray b = HostArray::Matrix(2, 2, std::vector<double>{4, 2, 2, 3});
    // Each is one element shorter than order 2 requires. The two are tried separately, so a
    // missing check on either would be noticed.
    HostArray shortP = HostArray::Doubles({0, 0}), shortW = HostArray::Doubles({0});
    EXPECT_EQ(PreallocInvMatrixChoDri_H(b, shortP, w), kErrLengthMismatch);
    EXPECT_EQ(PreallocInvMatrixChoDri_H(b, P, shortW), kErrLengthMismatch);
    EXPECT_EQ(shortP.values<double>(), (std::vector<double>{0, 0}));
    EXPECT_EQ(b.values<double>(2), (std::vector<double>{4, 2, 2, 3}));
    HostArray wide = HostArray::Matrix(2, 3, std::vector<double>{4, 2, 0, 2, 3, 0});
    EXPECT_EQ(PreallocInvMatrixChoDri_H(wide, P, w), kErrNotSquare);
    // Symmetric, but its determinant is 1 - 4 = -3, so the second Cholesky pivot is negative.
    HostArray bad = HostArray::Matrix(2, 2, std::vector<double>{1, 2, 2, 1});
    EXPECT_EQ(PreallocInvMatrixChoDri_H(bad, P, w), kErrNotPositiveDefinite);
}

// Solves from factors already computed; the right-hand side is overwritten, except in the
// triangular set solve, which has a separate output.
TEST(InverseSolveHeads, SolvesThroughTheHost) {
    // The factors of [[2, 1], [1, 2]]. For b = (3, 3), the forward step gives 3 and 3 - 0.5*3 =
    // 1.5, then the back step gives 1.5/1.5 = 1 and (3 - 1)/2 = 1.
    HostArray F = HostArray::Matrix(2, 2, std::vector<double>{2, 1, 0.5, 1.5});
    HostArray piv = HostArray::Of(std::vector<int32_t>{0, 1});
    HostArray b = HostArray::Doubles({3, 3});
    int32_t err = 5;
    EXPECT_EQ(LULinEqs_head(F, piv, b, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(b.values<double>(), (std::vector<double>{1, 1}));
    // L = [[2, 0], [1, 1]]: L L^T = [[4, 2], [2, 2]], x = (1, 1) for b = (6, 4).
    HostArray P = HostArray::Doubles({2, 1, 1}), bc = HostArray::Doubles({6, 4});
    EXPECT_EQ(CholeskyLinEqs_head(P, bc, &err), 0);
    EXPECT_EQ(bc.values<double>(), (std::vector<double>{1, 1}));
    // A X = B with the lower triangle; values above the diagonal are not read.
    for (double above : {0.0, 1e300}) {
        HostArray A = HostArray::Matrix(2, 2, std::vector<double>{2, above, 1, 4});
        // First row of X: 2/2 = 1 and 4/2 = 2. Second row: (5 - 1*1)/4 = 1 and (6 - 1*2)/4 = 1.
        // With 1e300 above the diagonal, any use of that entry would ruin these values.
        HostArray B = HostArray::Matrix(2, 2, std::vector<double>{2, 4, 5, 6});
        HostArray X = HostArray::Output<double>(2);
        EXPECT_EQ(TriEqsSetDri_head(A, 0, B, X), 0);
        EXPECT_EQ(X.dims(2), (std::vector<int32_t>{2, 2}));
        EXPECT_EQ(X.values<double>(2), (std::vector<double>{1, 2, 1, 1}));
    }
}

// Pins the order of the checks, because several rows carry more than one fault and only one code
// can be returned.
TEST(InverseSolveHeads, TriangularSetRefusalsInOrder) {
    // Holds A, the triangle selector, B and the expected code. Selector 9 appears together with a
    // bad shape and with a bad length, and both win over the selector. A diagonal entry of 1e-20
    // counts as singular although it is not zero.
    struct Row {
        int32_t ar, ac;
        std::vector<double> a;
        int32_t uplo, br, bc;
        std::vector<double> b;
        int32_t code;
    } rows[] = {
        {2, 2, {1, 0, 0, 1e-20}, 0, 2, 1, {1, 1}, kErrSingularMatrix},
        {2, 2, {1, 0, 0, 1}, 0, 2, 1, {1, kInf}, kErrInfOrNaN},
        {2, 3, {1, 0, 0, 1, 0, 0}, 9, 2, 1, {1, 1}, kErrNotSquare},
        {2, 2, {1, 0, 0, 1}, 9, 3, 1, {1, 1, 1}, kErrLengthMismatch},
        {2, 2, {1, 0, 0, 1}, -1, 2, 1, {1, 1}, kErrSelector},
        {2, 2, {1, 0, 0, 1}, 0, 2, 0, {}, kErrEmptyInput},
    };
    for (const Row &r : rows) {
        HostArray A = HostArray::Matrix(r.ar, r.ac, r.a), B = HostArray::Matrix(r.br, r.bc, r.b);
        HostArray X = HostArray::Output<double>(2);
        EXPECT_EQ(TriEqsSetDri_head(A, r.uplo, B, X), r.code);
        EXPECT_TRUE(IsEmptied(X, 2));
        // The same row goes to the complex head, which must give the same code, so a change in
        // check order has to be made in both heads.
        std::vector<C> ac = Cx(r.a), bcx;
        for (double v : r.b) bcx.push_back({v, 0});
        HostArray Ac = HostArray::Matrix(r.ar, r.ac, ac), Bc = HostArray::Matrix(r.br, r.bc, bcx);
        HostArray Xc = HostArray::Output<C>(2);
        EXPECT_EQ(CxTriEqsSetDri_head(Ac, r.uplo, Bc, Xc), r.code);
        EXPECT_TRUE(IsEmptied(Xc, 2));
    }
}

// Tests that answer yes or no, then determinants. On failure the answer must be 0, the rank -1 and
// the determinant NaN, so that no stale value is taken for a result.
TEST(InverseSolveHeads, StructureTestsAndDeterminants) {
    // The off-diagonal entries differ by 1e-6, within the tolerance 1e-5 passed below, so the
    // matrix counts as symmetric.
    HostArray s = HostArray::Matrix(2, 2, std::vector<double>{1, 2, 2.000001, 1});
    int32_t result = 9, rank = 9, err = 9;
    EXPECT_EQ(CheckSym_head(s, 0, &result, 1e-5), 0);
    EXPECT_EQ(result, 1);
    // 2+i and 2-i are conjugates but not equal, so this passes only as a Hermitian test, which the
    // argument 1 selects. The tolerance is zero, so the match is exact.
    HostArray h = HostArray::Matrix(2, 2, std::vector<C>{{1, 0}, {2, 1}, {2, -1}, {3, 0}});
    EXPECT_EQ(CxCheckSym_head(h, 0, 1, &result, 0.0), 0);
    EXPECT_EQ(result, 1);
    HostArray wide = HostArray::Matrix(2, 3, std::vector<double>(6, 1.0));
    // Overwritten so that the 0 expected below has to be written by the refused call.
    result = 9;
    EXPECT_EQ(CheckSym_head(wide, 0, &result, 0.0), kErrNotSquare);
    EXPECT_EQ(result, 0);
    HostArray pd = HostArray::Matrix(2, 2, std::vector<double>{2, 1, 1, 2});
    EXPECT_EQ(CheckPosdef_head(pd, &result, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(CxCheckPosdef_head(wide, &result, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    EXPECT_EQ(result, 0);
    // The eigenvalues are 2 and 0: semidefinite but not definite, hence the answer 1 with rank 1.
    HostArray ones = HostArray::Matrix(2, 2, std::vector<double>{1, 1, 1, 1});
    EXPECT_EQ(CheckPosSemiDef_head(ones, &result, &rank, 0.0), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rank, 1);
    // No rows but three columns is a shape fault, and the rank reads -1, which no valid matrix can
    // produce.
    HostArray zeroByThree = HostArray::Matrix(0, 3, std::vector<double>{});
    EXPECT_EQ(CheckPosSemiDef_head(zeroByThree, &result, &rank, 0.0), kErrNotSquare);
    EXPECT_EQ(rank, -1);
    HostArray zero = HostArray::Matrix(0, 0, std::vector<double>{});
    EXPECT_EQ(CxCheckPosSemiDef_head(zero, &result, &rank, 0.0), kErrEmptyInput);

    double det = 0.0;
    int32_t type = 0;
    // Elimination swaps the two rows and leaves an identity, so the whole result is the sign of
    // that one interchange.
    HostArray swap = HostArray::Matrix(2, 2, std::vector<double>{0, 1, 1, 0});
    err = 9;
    EXPECT_EQ(Determinant_head(swap, &type, &det, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(det, -1.0);
    type = 1;
    // The determinant exists and is -6, but type 1 goes through Cholesky, which stops at the
    // negative pivot. The caller gets NaN and a code, not a value computed another way.
    HostArray neg = HostArray::Matrix(3, 3, std::vector<double>{1, 0, 0, 0, -2, 0, 0, 0, 3});
    EXPECT_EQ(Determinant_head(neg, &type, &det, &err), 0);
    EXPECT_EQ(err, kErrNotPositiveDefinite);
    EXPECT_TRUE(IsLibNaN(det));
    type = 5;
    // Both parts start as ordinary numbers, so finding NaN in each shows that the refused call
    // wrote them.
    C cd{1, 1};
    // Hermitian and positive definite; the determinant is 2*2 - i*(-i) = 4 - 1 = 3, which type 1
    // must reach below.
    HostArray hc = HostArray::Matrix(2, 2, std::vector<C>{{2, 0}, {0, 1}, {0, -1}, {2, 0}});
    EXPECT_EQ(CxDeterminant_head(hc, &type, &cd, &err), 0);
    EXPECT_EQ(err, kErrSelector);
    EXPECT_TRUE(IsLibNaN(cd.re) && IsLibNaN(cd.im));
    type = 1;
    EXPECT_EQ(CxDeterminant_head(hc, &type, &cd, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(cd.re, 3.0, 1e-14);
    EXPECT_EQ(Determinant_head(wide, &type, &det, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
}

// A failed allocation at every index: -20001, the result handle emptied (or
// the determinant NaN), nothing leaked (LeakSanitizer).
TEST(InverseSolveHeads, AllocationFailuresAtEveryIndex) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not built";
    // Symmetric with each diagonal entry larger than the rest of its row combined, so it is
    // positive definite. It serves the LU and Cholesky inverses, and also as a ready-made factor
    // because its diagonal has no zero.
    const std::vector<double> spd = {4, 1, 0.5, 1, 3, 0.25, 0.5, 0.25, 2};
    struct Head {
        std::string name;
        std::function<Call()> run;
    };
    // Turns a head taking a handle and err into a repeatable call. The inner closure copies head,
    // which is a parameter and would be gone by the time the sweep runs it.
    auto square = [&](auto head) {
        return [=] {
            Call r;
            // A new matrix for each run: the head overwrites or empties its argument, so a reused
            // one would fail for the wrong reason in the next round.
            r.target = std::make_unique<HostArray>(HostArray::Matrix(3, 3, spd));
            r.result = head(r.target->handle(), &r.err);
            return r;
        };
    };
    auto squareCx = [&](auto head) {
        return [=] {
            Call r;
            r.target = std::make_unique<HostArray>(HostArray::Matrix(3, 3, Cx(spd)));
            r.result = head(r.target->handle(), &r.err);
            return r;
        };
    };
    const std::vector<double> factor = {2, 0.5, 0.25, 1.5, 0.1, 1.2};  // packed lower, n = 3
    const std::vector<Head> heads = {
        {"InvMatrixLUDri", square(InvMatrixLUDri_head)},
        {"CxInvMatrixLUDri", squareCx(CxInvMatrixLUDri_head)},
        {"InvMatrixChoDri", square(InvMatrixChoDri_head)},
        {"CxInvMatrixChoDri", squareCx(CxInvMatrixChoDri_head)},
        {"InvMatrixTriDri", square([](HostArrayHandle a, int32_t *e) { int32_t u = 1; return InvMatrixTriDri_head(a, &u, e); })},
        {"CxInvMatrixTriDri",
         squareCx([](HostArrayHandle a, int32_t *e) { int32_t u = 0; return CxInvMatrixTriDri_head(a, &u, e); })},
        {"LUInvMatrix",
         square([](HostArrayHandle a, int32_t *e) {
             HostArray p = HostArray::Of(std::vector<int32_t>{0, 1, 2});
             return LUInvMatrix_head(a, p, e);
         })},
        {"CxLUInvMatrix",
         squareCx([](HostArrayHandle a, int32_t *e) {
             // The first pivot sends row 0 to row 2, so the step that undoes interchanges has work
             // to do; the real case above uses pivots that move nothing.
             HostArray p = HostArray::Of(std::vector<int32_t>{2, 1, 2});
             return CxLUInvMatrix_head(a, p, e);
         })},
        {"Tri_InvMatrix",
         [&] {
             Call r;
             r.rank = 1;
             r.target = std::make_unique<HostArray>(HostArray::Of(factor));
             PackedMatrix pm{r.target->handle(), 0};
             r.result = Tri_InvMatrix_head(&pm, &r.err);
             return r;
         }},
        {"CxTri_InvMatrix",
         [&] {
             Call r;
             r.rank = 1;
             r.target = std::make_unique<HostArray>(HostArray::Of(Cx(factor)));
             PackedMatrix pm{r.target->handle(), 1};
             r.result = CxTri_InvMatrix_head(&pm, &r.err);
             return r;
         }},
        {"Cholesky_InvMatrix",
         [&] {
             Call r;
             r.rank = 1;
             r.target = std::make_unique<HostArray>(HostArray::Of(factor));
             r.result = Cholesky_InvMatrix_head(r.target->handle(), &r.err);
             return r;
         }},
        {"CxCholesky_InvMatrix",
         [&] {
             Call r;
             r.rank = 1;
             r.target = std::make_unique<HostArray>(HostArray::Of(Cx(factor)));
             r.result = CxCholesky_InvMatrix_head(r.target->handle(), &r.err);
             return r;
         }},
        {"LULinEqs",
         [&] {
             Call r;
             r.rank = 1;
             // Taken as the combined L and U without factoring anything; nonzero diagonal entries
             // are all the solve needs to succeed.
             HostArray F = HostArray::Matrix(3, 3, spd);
             HostArray p = HostArray::Of(std::vector<int32_t>{0, 1, 2});
             r.target = std::make_unique<HostArray>(HostArray::Doubles({1, 2, 3}));
             r.result = LULinEqs_head(F, p, r.target->handle(), &r.err);
             return r;
         }},
        {"CholeskyLinEqs, LAPACK path",
         [&] {
             Call r;
             r.rank = 1;
             const int n = 14;
             std::vector<double> P(n * (n + 1) / 2, 0.01);
             // Column j of the packed lower triangle holds n - j values, so at steps over 0, 14,
             // 27 and on to 104, the last of the 105 entries. The step is added before j advances;
             // swapping the two would miss the diagonal.
             for (int j = 0, at = 0; j < n; at += n - j, ++j) P[at] = 2.0;
             HostArray Pa = HostArray::Of(P);
             r.target = std::make_unique<HostArray>(HostArray::Of(std::vector<double>(n, 1.0)));
             r.result = CholeskyLinEqs_head(Pa, r.target->handle(), &r.err);
             return r;
         }},
        {"CxCholeskyLinEqs, LAPACK path",
         [&] {
             Call r;
             r.rank = 1;
             // Larger than the 14 used for the real head, with the same pattern: the diagonal now
             // sits at 0, 40, 79 and so on. Changing either size may move the case off the path
             // its name promises.
             const int n = 40;
             std::vector<double> P(n * (n + 1) / 2, 0.01);
             for (int j = 0, at = 0; j < n; at += n - j, ++j) P[at] = 2.0;
             HostArray Pa = HostArray::Of(Cx(P));
             r.target = std::make_unique<HostArray>(HostArray::Of(Cx(std::vector<double>(n, 1.0))));
             r.result = CxCholeskyLinEqs_head(Pa, r.target->handle(), &r.err);
             return r;
         }},
        {"TriLinEqs",
         [&] {
             Call r;
             r.rank = 1;
             HostArray P = HostArray::Of(factor);
             PackedMatrix pm{P.handle(), 1};
             r.target = std::make_unique<HostArray>(HostArray::Doubles({1, 2, 3}));
             r.result = TriLinEqs_head(&pm, r.target->handle(), &r.err);
             return r;
         }},
        {"CxTriLinEqs",
         [&] {
             Call r;
             r.rank = 1;
             HostArray P = HostArray::Of(Cx(factor));
             PackedMatrix pm{P.handle(), 0};
             r.target = std::make_unique<HostArray>(HostArray::Of(Cx({1, 2, 3})));
             r.result = CxTriLinEqs_head(&pm, r.target->handle(), &r.err);
             return r;
         }},
    };
    for (const Head &h : heads) {
        // Declared outside the two closures because the first fills it and the second inspects it.
        // Each assignment releases the target of the run before.
        Call last;
        const int64_t allocs = testhost::SweepAllocFailures(
            [&] {
                last = h.run();
                return last.result;
            },
            [&](int64_t k, int32_t rc) {
                // Running out of memory still returns 0 from these heads; the code is found only
                // in err.
                EXPECT_EQ(rc, 0) << h.name << " allocation " << k;
                EXPECT_EQ(last.err, kErrNoMemory) << h.name << " allocation " << k;
                EXPECT_TRUE(IsEmptied(*last.target, last.rank)) << h.name << " allocation " << k;
            });
        // A head that allocated nothing would pass the sweep without a single check, so at least
        // one allocation is demanded.
        EXPECT_GE(allocs, 1) << h.name;
        // A run without forced failures must succeed, which shows that the input was acceptable
        // and that the failed runs left nothing behind that blocks the head.
        EXPECT_EQ(h.run().err, 0) << h.name;
    }

    // The code-returning triangular set and the tests: -20001 returned.
    auto triSet = [&](bool complex, std::unique_ptr<HostArray> &X) {
        X = std::make_unique<HostArray>(complex ? HostArray::Output<C>(2) : HostArray::Output<double>(2));
        if (complex) {
            HostArray A = HostArray::Matrix(3, 3, Cx(spd)), B = HostArray::Matrix(3, 2, Cx({1, 2, 3, 4, 5, 6}));
            return CxTriEqsSetDri_head(A, 1, B, *X);
        }
        HostArray A = HostArray::Matrix(3, 3, spd), B = HostArray::Matrix(3, 2, std::vector<double>{1, 2, 3, 4, 5, 6});
        return TriEqsSetDri_head(A, 0, B, *X);
    };
    for (bool complex : {false, true}) {
        std::unique_ptr<HostArray> X;
        EXPECT_GE(testhost::SweepAllocFailures([&] { return triSet(complex, X); },
                                               [&](int64_t k, int32_t rc) {
                                                   // This head has no err argument, so the return value
                                                   // itself must be the out-of-memory code.
                                                   EXPECT_EQ(rc, kErrNoMemory) << complex << " allocation " << k;
                                                   EXPECT_TRUE(IsEmptied(*X, 2)) << complex << " allocation " << k;
                                               }),
                  1);
        // Exactly one resize is expected, unlike the open lower bound for allocations. A second
        // resize in the head would make this fail.
        EXPECT_EQ(testhost::SweepResizeFailures([&] { return triSet(complex, X); }, 7,
                                                [&](int64_t k, int32_t rc) {
                                                    EXPECT_EQ(rc, kErrNoMemory) << complex << " resize " << k;
                                                    EXPECT_TRUE(IsEmptied(*X, 2)) << complex << " resize " << k;
                                                }),
                  1);
    }
    // Shared by all the calls below and not rebuilt between runs, so these heads must leave their
    // input unchanged even when they fail midway.
    HostArray A = HostArray::Matrix(3, 3, spd), Ac = HostArray::Matrix(3, 3, Cx(spd));
    int32_t result = 0, rank = 0, err = 0;
    double det = 0.0;
    C cd{0, 0};
    int32_t type0 = 0, type1 = 1;
    // Wraps heads of both kinds into functions that return the code: those storing it in err pass
    // it on, the others return it themselves. One check can then serve the whole table.
    const std::vector<std::pair<std::string, std::function<int32_t()>>> tests = {
        {"CheckPosdef", [&] { CheckPosdef_head(A, &result, &err); return err; }},
        {"CxCheckPosdef", [&] { CxCheckPosdef_head(Ac, &result, &err); return err; }},
        {"CheckPosSemiDef", [&] { return CheckPosSemiDef_head(A, &result, &rank, -1.0); }},
        {"CxCheckPosSemiDef", [&] { return CxCheckPosSemiDef_head(Ac, &result, &rank, -1.0); }},
        {"Determinant LU", [&] { Determinant_head(A, &type0, &det, &err); return err; }},
        {"Determinant Cholesky", [&] { Determinant_head(A, &type1, &det, &err); return err; }},
        {"CxDeterminant LU", [&] { CxDeterminant_head(Ac, &type0, &cd, &err); return err; }},
        {"CxDeterminant Cholesky", [&] { CxDeterminant_head(Ac, &type1, &cd, &err); return err; }},
    };
    for (const auto &t : tests) {
        EXPECT_GE(testhost::SweepAllocFailures(t.second,
                                               [&](int64_t k, int32_t rc) {
                                                   EXPECT_EQ(rc, kErrNoMemory) << t.first << " allocation " << k;
                                                   // Picks the output to inspect by name. Determinants
                                                   // must be NaN, in cd for names beginning with C and
                                                   // in det otherwise; the remaining tests must have
                                                   // answered 0. Renaming a row can therefore change
                                                   // what is checked.
                                                   if (t.first.find("Determinant") != std::string::npos)
                                                       EXPECT_TRUE(IsLibNaN(t.first[0] == 'C' ? cd.re : det));
                                                   else
                                                       EXPECT_EQ(result, 0) << t.first;
                                               }),
                  1)
            << t.first;
        // Runs once more without a fault on the same shared matrices, so an input damaged by an
        // earlier failure would show here.
        EXPECT_EQ(t.second(), 0) << t.first;
    }
}

}  // namespace
