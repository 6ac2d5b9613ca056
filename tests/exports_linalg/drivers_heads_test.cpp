// The solver heads through the shared library and the stand-in host:
// solutions against scipy (solve, cho_solve, solve_banded in the same band
// layout), the order of the argument checks, emptied outputs, the
// tridiagonal pivot check, and a failed resize or allocation at every index.
#include <cmath>
#include <limits>

#include "linalg_heads.h"

namespace {

using namespace linalg_heads;
using C = AnalysisComplex;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

#include "drivers_reference.inc"

// Copies n values of a reference table into a vector, the form in which the array builders take
// their data.
std::vector<double> Of(const double *p, size_t n) { return std::vector<double>(p, p + n); }
// The table holds real and imaginary parts in turn, so n counts complex values and 2 * n doubles
// are read.
std::vector<C> Cx(const double *p, size_t n) {
    std::vector<C> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = {p[2 * i], p[2 * i + 1]};
    return v;
}
// The size is asserted first so that the loop cannot read past the end of got. ASSERT_EQ leaves
// only this function, and the calling test goes on.
void ExpectNear(const std::vector<double> &got, const double *want, size_t n, double tol) {
    ASSERT_EQ(got.size(), n);
    for (size_t i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

// The heads that solve for several right-hand sides return their code. The one-vector EqsBy and
// CxEqsBy heads return 0 here and put the code into err.
TEST(SolverHeads, SolutionsAgainstScipy) {
    HostArray a = Mat<double>(3, 3, Of(kGenA, 9)), b = Mat<double>(3, 2, Of(kGenB, 6));
    HostArray x = HostArray::Output<double>(2);
    EXPECT_EQ(EqsSetByLUDri_head(a, b, x), 0);
    EXPECT_EQ(x.dims(2), (std::vector<int32_t>{3, 2}));
    ExpectNear(x.values<double>(2), kGenX, 6, 1e-14);
    int32_t err = 1;
    // The solution is compared with entries 0, 2 and 4 of kGenX, which in row order form column 0
    // of the 3 x 2 result. So bv has to equal column 0 of kGenB.
    HostArray bv = Vec<double>({1, 0, 3}), xv = HostArray::Output<double>();
    EXPECT_EQ(EqsByLUDri_head(a, bv, xv, &err), 0);
    EXPECT_EQ(err, 0);
    ExpectNear(xv.values<double>(), std::vector<double>{kGenX[0], kGenX[2], kGenX[4]}.data(), 3, 1e-14);
    // Hermitian positive definite: both triangles and the one-vector head.
    HostArray h = Mat<C>(3, 3, Cx(kHermReIm, 9)), hb = Vec<C>(Cx(kHermBReIm, 3)), hx = HostArray::Output<C>();
    EXPECT_EQ(CxEqsByCholeskyDri_head(h, hb, hx, &err), 0);
    EXPECT_EQ(err, 0);
    auto check = [&](const std::vector<C> &v) {
        ASSERT_EQ(v.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[i].re, kHermXReIm[2 * i], 1e-14);
            EXPECT_NEAR(v[i].im, kHermXReIm[2 * i + 1], 1e-14);
        }
    };
    check(hx.values<C>());
    // Selector 0 uses the lower triangle and 1 the upper. The other triangle is filled with 99, so
    // reading any of it would spoil the solution; the diagonal is kept in both cases.
    for (const int32_t tri : {0, 1}) {
        std::vector<C> hv = Cx(kHermReIm, 9);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if ((tri == 0 && j > i) || (tri == 1 && j < i)) hv[i * 3 + j] = {99, 99};  // never read
        HostArray hm = Mat<C>(3, 3, hv), hB = Mat<C>(3, 1, Cx(kHermBReIm, 3)), hX = HostArray::Output<C>(2);
        EXPECT_EQ(CxEqsSetByCholeskyDri_head(hm, tri, hB, hX), 0) << tri;
        check(hX.values<C>(2));
    }
    // Band: the solution replaces B.
    HostArray band = Mat<double>(4, 5, Of(kBand, 20)), bb = Mat<double>(5, 2, Of(kBandB, 10));
    EXPECT_EQ(BandEqsSetDriH(band, bb, 1, 2), 0);
    ExpectNear(bb.values<double>(2), kBandX, 10, 1e-14);
    // Every second value of the 5 x 2 table gives its column 0, and the expected solution is
    // picked out in the same way.
    HostArray b1 = Vec<double>({kBandB[0], kBandB[2], kBandB[4], kBandB[6], kBandB[8]});
    EXPECT_EQ(BandEqsDriH(band, b1, 1, 2), 0);
    ExpectNear(b1.values<double>(), std::vector<double>{kBandX[0], kBandX[2], kBandX[4], kBandX[6], kBandX[8]}.data(),
               5, 1e-14);
}

// Each case: the code of the first failing check, the output emptied.
TEST(SolverHeads, CheckOrderAndEmptiedOutputs) {
    // sing has determinant 1*4 - 2*2 = 0. neg is symmetric, but eliminating its first column
    // leaves -3 - 4 = -7 as the second pivot, so Cholesky has to refuse it.
    const std::vector<double> sing = {1, 2, 2, 4}, spd = {2, 1, 1, 2}, neg = {1, 2, 2, -3};
    // The output array is passed in by the loop, which can thus fill it beforehand and inspect it
    // afterwards in the same way for every head.
    struct Case {
        const char *name;
        std::function<int32_t(HostArray &)> call;  // gets the output, returns the code
        int32_t code;
        int rank;
    };
    // std::function needs a copyable target. Holding the arrays by shared_ptr makes the closure
    // copyable and keeps them alive until the loop calls it.
    auto setLU = [](HostArray A, HostArray B) {
        return [A = std::make_shared<HostArray>(std::move(A)), B = std::make_shared<HostArray>(std::move(B))](
                   HostArray &x) { return EqsSetByLUDri_head(*A, *B, x); };
    };
    // The one-vector heads return 0 and report through err, so this wrapper checks the 0 and
    // passes err on. The table can then compare one code for both kinds of head.
    auto vecLU = [](HostArray A, HostArray b) {
        return [A = std::make_shared<HostArray>(std::move(A)), b = std::make_shared<HostArray>(std::move(b))](
                   HostArray &x) {
            int32_t err = 0;
            EXPECT_EQ(EqsByLUDri_head(*A, *b, x, &err), 0);
            return err;
        };
    };
    auto chol = [](HostArray A, HostArray b, bool cx) {
        return [A = std::make_shared<HostArray>(std::move(A)), b = std::make_shared<HostArray>(std::move(b)),
                cx](HostArray &x) {
            int32_t err = 0;
            EXPECT_EQ(cx ? CxEqsByCholeskyDri_head(*A, *b, x, &err) : EqsByCholeskyDri_head(*A, *b, x, &err), 0);
            return err;
        };
    };
    auto setChol = [](HostArray A, int32_t tri, HostArray B) {
        return [A = std::make_shared<HostArray>(std::move(A)), B = std::make_shared<HostArray>(std::move(B)), tri](
                   HostArray &x) { return EqsSetByCholeskyDri_head(*A, tri, *B, x); };
    };
    const std::vector<double> six = {1, 2, 3, 4, 5, 6};
    std::vector<Case> cases;
    cases.push_back({"LU singular", setLU(Mat<double>(2, 2, sing), Mat<double>(2, 1, {1, 1})), kErrSingularMatrix, 2});
    // B has 3 rows like A, so the shape of A is the one rule broken.
    cases.push_back({"LU 3x2", setLU(Mat<double>(3, 2, six), Mat<double>(3, 1, {1, 1, 1})), kErrNotSquare, 2});
    cases.push_back({"LU B rows", setLU(Mat<double>(2, 2, spd), Mat<double>(3, 1, {1, 1, 1})), kErrLengthMismatch, 2});
    // The LU path does not screen its input: a NaN in the matrix goes through and the code is 0.
    cases.push_back({"LU NaN passes", setLU(Mat<double>(2, 2, {kNaN, 0, 0, 1}), Mat<double>(2, 1, {1, 1})), 0, 2});
    // A is empty and b is not. The length check comes before the check for emptiness, so the
    // mismatch is reported; with both empty, the next case gets kErrEmptyInput.
    cases.push_back({"vec empty A, b 3", vecLU(HostArray(ANALYSIS_TYPE_FLOAT64, 2, {0, 0}, nullptr), Vec<double>({1, 2, 3})),
                     kErrLengthMismatch, 1});
    cases.push_back({"vec empty both", vecLU(HostArray(ANALYSIS_TYPE_FLOAT64, 2, {0, 0}, nullptr), HostArray::NullBlock()),
                     kErrEmptyInput, 1});
    cases.push_back({"vec 2x3", vecLU(Mat<double>(2, 3, six), Vec<double>({1, 2})), kErrNotSquare, 1});
    cases.push_back({"chol 2x3 b 3", chol(Mat<double>(2, 3, six), Vec<double>({1, 2, 3}), false), kErrNotSquare, 1});
    // The shapes are the same as in the real case above, but the complex head compares lengths
    // first and so gives another code. Making the two orders alike would change what callers see.
    cases.push_back({"cx chol 2x3 b 3",
                     chol(Mat<C>(2, 3, std::vector<C>(6, C{1, 0})), Vec<C>({{1, 0}, {1, 0}, {1, 0}}), true),
                     kErrLengthMismatch, 1});
    cases.push_back({"chol indefinite", chol(Mat<double>(2, 2, neg), Vec<double>({1, 2}), false),
                     kErrNotPositiveDefinite, 1});
    // Unlike LU, the Cholesky head does refuse a NaN, here in the right-hand side.
    cases.push_back({"chol NaN in b", chol(Mat<double>(2, 2, spd), Vec<double>({1, kNaN}), false), kErrInfOrNaN, 1});
    // 2 and -1 lie just outside the valid selectors 0 and 1.
    for (const int32_t tri : {2, -1})
        cases.push_back({"chol selector", setChol(Mat<double>(2, 2, spd), tri, Mat<double>(2, 1, {1, 1})), kErrSelector,
                         2});
    for (Case &c : cases) {
        // The output starts with the value 5 in it, so finding it emptied later is the head's
        // doing.
        HostArray x = c.rank == 2 ? Mat<double>(1, 1, {5}) : Vec<double>({5});
        EXPECT_EQ(c.call(x), c.code) << c.name;
        if (c.code != 0) {
            EXPECT_TRUE(IsEmptied(x, c.rank)) << c.name;
        }
    }
}

TEST(SolverHeads, BandAndTridiagonalCodes) {
    // n = 2, kl = ku = 1: the core refuses kl + ku >= n; B is emptied.
    HostArray band = Mat<double>(3, 2, {0, 1, 4, 4, 1, 0}), b = Mat<double>(2, 1, {1, 1});
    EXPECT_EQ(BandEqsSetDriH(band, b, 1, 1), kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(b, 2));
    HostArray band4 = Mat<double>(4, 2, std::vector<double>(8, 1)), b2 = Mat<double>(2, 1, {1, 1});
    EXPECT_EQ(BandEqsSetDriH(band4, b2, 1, 1), kErrSizeMismatch);
    // The band has 3 columns and the right-hand side 4 values. The 2 rows fit the widths 0 and 1,
    // so the unequal lengths alone cause the refusal.
    HostArray band3 = Mat<C>(2, 3, std::vector<C>(6, C{1, 0})), b4 = Vec<C>(std::vector<C>(4, C{1, 0}));
    EXPECT_EQ(CxBandEqsDriH(band3, b4, 0, 1), kErrMatrixSizes);
    EXPECT_TRUE(IsEmptied(b4));
    // All the sizes agree here, so the zeros get as far as the factorisation and fail there on a
    // zero pivot.
    HostArray zero = Mat<double>(2, 3, std::vector<double>(6, 0)), b3 = Vec<double>({1, 2, 3});
    EXPECT_EQ(BandEqsDriH(zero, b3, 0, 1), kErrSingularMatrix);
    EXPECT_TRUE(IsEmptied(b3));

    // Tridiagonal: factor through TriDiagLU_head, then solve both ways.
    const std::vector<double> dl0 = {1, -2, 0.5}, d0 = {0.1, 4, -1, 2}, du0 = {2, 1, -1};
    HostArray dl = Vec(dl0), d = Vec(d0), du = Vec(du0), du2 = HostArray::Output<double>(),
              ipiv = HostArray::Output<int32_t>();
    // The factorisation overwrites dl, d and du. The solves and the refusals below all use these
    // factors, so the test stops here if it fails.
    ASSERT_EQ(TriDiagLU_head(dl, d, du, du2, ipiv), 0);
    // The original matrix written out in full from dl0, d0 and du0; change the two together.
    const double A[4][4] = {{0.1, 2, 0, 0}, {1, 4, 1, 0}, {0, -2, -1, -1}, {0, 0, 0.5, 2}};
    for (const int32_t trans : {0, 1}) {
        // The solution replaces B, so it is rebuilt for each direction, and rhs below keeps the
        // right-hand side for the check.
        HostArray B = Mat<double>(4, 2, {1, 0, 2, 1, 3, -1, 4, 0.5});
        ASSERT_EQ(TriDiagEqsSetByLU_head(trans, dl, d, du, du2, ipiv, B), 0);
        const auto X = B.values<double>(2);
        const double rhs[4][2] = {{1, 0}, {2, 1}, {3, -1}, {4, 0.5}};
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 2; ++c) {
                double s = 0;
                // Multiplies the solution back: row i of A for trans 0, column i for trans 1,
                // which is a row of the transpose. The sum must give back the right-hand side.
                for (int j = 0; j < 4; ++j) s += (trans == 0 ? A[i][j] : A[j][i]) * X[j * 2 + c];
                EXPECT_NEAR(s, rhs[i][c], 1e-13) << trans;
            }
    }
    // A caller's pivot array that would index outside B: -20017, B emptied.
    HostArray bad = Ints({2, 9, 3, 4}), bv = Vec<double>({1, 2, 3, 4});
    EXPECT_EQ(TriDiagEqsByLU_head(0, dl, d, du, du2, bad, bv), kErrIndexOutOfRange);
    EXPECT_TRUE(IsEmptied(bv));
    // Two diagonal values are refused with kErrTooFewPoints, although bs has the matching length.
    HostArray d2 = Vec<double>({1, 2}), bs = Vec<double>({1, 2});
    EXPECT_EQ(TriDiagEqsByLU_head(0, dl, d2, du, du2, ipiv, bs), kErrTooFewPoints);
    // For n = 4 the second superdiagonal has n - 2 = 2 values; 3 are refused.
    HostArray du2long = Vec<double>({0, 0, 0}), bl = Vec<double>({1, 2, 3, 4});
    EXPECT_EQ(TriDiagEqsByLU_head(0, dl, d, du, du2long, ipiv, bl), kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(bl));
}

TEST(SolverHeads, FailedResizeAndAllocationAtEveryIndex) {
    const std::vector<double> spd = {4, 1, 0, 1, 3, 1, 0, 1, 2};
    // The entries mirrored across the diagonal are conjugates, such as 1+i and 1-i, and each
    // diagonal value exceeds the summed magnitudes beside it. So the matrix is positive definite
    // and only an injected failure can make the solve fail.
    const std::vector<C> cspd = {{4, 0}, {1, 1}, {0, 0}, {1, -1}, {3, 0}, {1, 0}, {0, 0}, {1, 0}, {2, 0}};
    // errForm marks the heads that report through err, out is the position of the output array in
    // Env, and rank is the output's number of dimensions.
    struct Case {
        const char *name;
        bool errForm;
        std::function<void(Env &)> make;
        std::function<int32_t(Env &)> call;
        int out, rank;
    };
    // In the Band case out is 1, because the solution replaces B and there is no separate output.
    const std::vector<Case> cases = {
        {"SetLU", false, [&](Env &e) { e.add(Mat<double>(3, 3, spd)); e.add(Mat<double>(3, 2, {1, 2, 3, 4, 5, 6})); e.add(HostArray::Output<double>(2)); },
         [](Env &e) { return EqsSetByLUDri_head(e[0], e[1], e[2]); }, 2, 2},
        {"CxLU", true, [&](Env &e) { e.add(Mat<C>(3, 3, cspd)); e.add(Vec<C>({{1, 0}, {0, 1}, {2, 0}})); e.add(HostArray::Output<C>()); },
         [](Env &e) { return CxEqsByLUDri_head(e[0], e[1], e[2], &e.err); }, 2, 1},
        {"CxSetChol", false, [&](Env &e) { e.add(Mat<C>(3, 3, cspd)); e.add(Mat<C>(3, 1, {{1, 0}, {0, 1}, {2, 0}})); e.add(HostArray::Output<C>(2)); },
         [](Env &e) { return CxEqsSetByCholeskyDri_head(e[0], 0, e[1], e[2]); }, 2, 2},
        {"Chol", true, [&](Env &e) { e.add(Mat<double>(3, 3, spd)); e.add(Vec<double>({1, 2, 3})); e.add(HostArray::Output<double>()); },
         [](Env &e) { return EqsByCholeskyDri_head(e[0], e[1], e[2], &e.err); }, 2, 1},
        {"Band", false, [&](Env &e) { e.add(Mat<double>(4, 5, Of(kBand, 20))); e.add(Mat<double>(5, 2, Of(kBandB, 10))); },
         [](Env &e) { return BandEqsSetDriH(e[0], e[1], 1, 2); }, 1, 2},
    };
    for (const Case &c : cases) {
        Env e;
        auto call = [&] {
            // Each attempt starts from a new Env, since a failed call leaves its output emptied. e
            // is declared outside the lambda so that the callbacks can examine it afterwards.
            e = Env{};
            c.make(e);
            return c.call(e);
        };
        // One run without injected failures shows that the case is valid, so the codes seen later
        // come from the failures.
        EXPECT_EQ(call(), 0) << c.name;
        auto expectFailed = [&](int64_t k, int32_t rc, bool resize) {
            if (c.errForm) {
                // With err, a failed resize returns the host's 9 and a failed allocation returns
                // 0, both with kErrNoMemory in err. The other heads return kErrNoMemory in both
                // situations and do not pass the 9 on.
                EXPECT_EQ(rc, resize ? 9 : 0) << c.name << k;
                EXPECT_EQ(e.err, kErrNoMemory) << c.name << k;
            } else {
                EXPECT_EQ(rc, kErrNoMemory) << c.name << k;
            }
            EXPECT_TRUE(IsEmptied(*e.a[c.out], c.rank)) << c.name << k;
        };
        testhost::SweepResizeFailures(call, 9, [&](int64_t k, int32_t rc) { expectFailed(k, rc, true); });
        testhost::SweepAllocFailures(call, [&](int64_t k, int32_t rc) { expectFailed(k, rc, false); });
    }
}

}  // namespace
