// The SVD-derived heads through the shared library and the stand-in host:
// output shapes and element types, reconstruction, the documented codes
// with their emptied outputs, and a failed resize or allocation at every
// index (documented code, outputs emptied, nothing leaked).
#include <cmath>
#include <limits>

#include "linalg_heads.h"

namespace {

using namespace linalg_heads;
using C = AnalysisComplex;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Spacing of doubles just above 1 (2 to the power -52), so the bounds below scale with rounding
// error; 30 * 3 * kEps * 10 is 900 of these steps, about 2e-13.
constexpr double kEps = 2.220446049250313e-16;

// Row by row: as 3 x 2 the rows are (1, 2), (3, 4), (5, 6.5), and the wide tests read the same six
// values as 2 x 3 with rows (1, 2, 3), (4, 5, 6.5).
const std::vector<double> k32 = {1, 2, 3, 4, 5, 6.5};
const std::vector<C> c32 = {{1, 1}, {2, 0}, {0, 3}, {4, -1}, {5, 0.5}, {-1, 6}};

C Times(C a, C b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
C Conj(C a) { return {a.re, -a.im}; }
// The two overloads let the template below serve both element types: a real value gets a zero
// imaginary part, so Conj leaves its value alone and the complex sum reduces to the real one.
C Wrap(double v) { return {v, 0}; }
C Wrap(C v) { return v; }

// max |A - U diag(s) V^H| over the elements, U m x uc, V n x vc.
template <class T>
double ReconstructionError(const std::vector<T> &A, int m, int n, const std::vector<T> &U, int uc,
                           const std::vector<double> &s, const std::vector<T> &V, int vc) {
    double worst = 0;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            C sum{0, 0};
            // The sum runs over the singular values, not over the columns, so a full U with more
            // columns than s has entries is accepted; uc and vc act only as row strides. With a 3
            // x 3 U and two singular values the third column is skipped.
            for (size_t l = 0; l < s.size(); ++l) {
                // V is stored as itself, not as its conjugate transpose, so row j of V is read and
                // conjugated here. Without the Conj, complex input would not reconstruct.
                const C t = Times(Wrap(U[i * uc + l]), Conj(Wrap(V[j * vc + l])));
                sum.re += s[l] * t.re;
                sum.im += s[l] * t.im;
            }
            const C a = Wrap(A[i * n + j]);
            worst = std::max(worst, std::hypot(a.re - sum.re, a.im - sum.im));
        }
    return worst;
}

TEST(SvdHeads, SvdWritesUOverAAndCutsIt) {
    // Starts nonzero so that the 0 checked after the call must have been written by the head.
    int32_t err = 5;
    HostArray a = Mat<double>(3, 2, k32), s = HostArray::Output<double>(), v = HostArray::Output<double>(2);
    EXPECT_EQ(SVD_head(a, s, v, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(a.dims(2), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(v.dims(2), (std::vector<int32_t>{2, 2}));
    const auto sv = s.values<double>();
    ASSERT_EQ(sv.size(), 2u);
    EXPECT_LT(ReconstructionError(k32, 3, 2, a.values<double>(2), 2, sv, v.values<double>(2), 2), 30 * 3 * kEps * 10);
    // Wide: U is m x k = 2 x 2, A's block is cut from 6 to 4 elements.
    HostArray w = Mat<double>(2, 3, k32);
    // s and v still hold the results of the tall case, so this call also has to reshape outputs
    // already in use: v goes from 2 x 2 to 3 x 2.
    EXPECT_EQ(SVD_head(w, s, v, &err), 0);
    EXPECT_EQ(w.dims(2), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(v.dims(2), (std::vector<int32_t>{3, 2}));
    EXPECT_LT(ReconstructionError(k32, 2, 3, w.values<double>(2), 2, s.values<double>(), v.values<double>(2), 2),
              30 * 3 * kEps * 10);
    // Complex: s comes back complex with zero imaginary parts.
    HostArray ca = Mat<C>(3, 2, c32), cs = HostArray::Output<C>(), cv = HostArray::Output<C>(2);
    EXPECT_EQ(CxSVD_head(ca, cs, cv, &err), 0);
    EXPECT_EQ(err, 0);
    const auto z = cs.values<C>();
    ASSERT_EQ(z.size(), 2u);
    // ReconstructionError takes real singular values, so the real parts are collected once the
    // imaginary parts have been checked to be exactly zero.
    std::vector<double> re;
    for (const C &x : z) {
        EXPECT_EQ(x.im, 0.0);
        re.push_back(x.re);
    }
    EXPECT_GT(re[0], re[1]);
    EXPECT_LT(ReconstructionError(c32, 3, 2, ca.values<C>(2), 2, re, cv.values<C>(2), 2), 30 * 3 * kEps * 10);
}

TEST(SvdHeads, SvdExFullAndEconomyAndSvds) {
    // With flag 0 U has min(m, n) = 2 columns, with flag 1 it is the square 3 x 3; V is 2 x 2 in
    // both cases because A has two columns.
    for (const int32_t full : {0, 1}) {
        HostArray a = Mat<C>(3, 2, c32), u = HostArray::Output<C>(2), v = HostArray::Output<C>(2);
        HostArray s = HostArray::Output<double>();
        EXPECT_EQ(CxSVDEx_head(a, full, u, s, v), 0);
        EXPECT_EQ(u.dims(2), (std::vector<int32_t>{3, full ? 3 : 2}));
        EXPECT_EQ(v.dims(2), (std::vector<int32_t>{2, 2}));
        EXPECT_EQ(a.values<C>(2).size(), 6u);  // A untouched
        // The column count passed for U must follow the flag, since it is the row stride: with 2
        // in place of 3 the full U would be read from the wrong elements.
        EXPECT_LT(ReconstructionError(c32, 3, 2, u.values<C>(2), full ? 3 : 2, s.values<double>(), v.values<C>(2), 2),
                  30 * 3 * kEps * 10);
    }
    // The diagonal 3, 4 has exact singular values, and they must come back in descending order as
    // 4, 3, not in the order of the diagonal.
    HostArray d = Mat<double>(2, 2, {3, 0, 0, 4}), s = HostArray::Output<double>();
    int32_t err = 1;
    EXPECT_EQ(SVDS_head(d, s, &err), 0);
    EXPECT_EQ(s.values<double>(), (std::vector<double>{4, 3}));
    HostArray u = HostArray::Output<double>(2), v = HostArray::Output<double>(2);
    // Uses d again after SVDS_head, so the expected 4, 3 also depends on that call having left its
    // input matrix as it was.
    EXPECT_EQ(SVDEx_head(d, 1, u, s, v), 0);
    EXPECT_EQ(s.values<double>(), (std::vector<double>{4, 3}));
}

// Every error path empties every output, with the head's form.
TEST(SvdHeads, ErrorsEmptyTheOutputs) {
    int32_t err = 0;
    // A 0 x 5 matrix with no data is the empty input. s and v start with content, because an
    // output that was empty from the beginning could not show that the head emptied it.
    HostArray e05(ANALYSIS_TYPE_FLOAT64, 2, {0, 5}, nullptr), s = HostArray::Doubles({1, 2}),
        v = Mat<double>(1, 1, {1});
    // Heads with an err argument return 0 and put the code in err; SVDEx_head below has no such
    // argument and returns the code itself. Here A is emptied too, since it doubles as the output
    // for U.
    EXPECT_EQ(SVD_head(e05, s, v, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(e05, 2));
    EXPECT_TRUE(IsEmptied(s));
    EXPECT_TRUE(IsEmptied(v, 2));
    // The input of the Ex head is not among the arrays checked afterwards, because U has an array
    // of its own there.
    HostArray bad = Mat<double>(2, 2, {1, kNaN, 0, 1}), u = Mat<double>(1, 1, {1});
    HostArray s1 = HostArray::Doubles({1}), v1 = Mat<double>(1, 1, {1});
    EXPECT_EQ(SVDEx_head(bad, 0, u, s1, v1), kErrInfOrNaN);
    EXPECT_TRUE(IsEmptied(u, 2));
    EXPECT_TRUE(IsEmptied(s1));
    EXPECT_TRUE(IsEmptied(v1, 2));
    HostArray s2 = HostArray::Doubles({1});
    EXPECT_EQ(CxSVDS_head(Mat<C>(1, 2, {{kInf, 0}, {1, 0}}), s2, &err), 0);
    EXPECT_EQ(err, kErrInfOrNaN);
    EXPECT_TRUE(IsEmptied(s2));
    // The NaN sits in an imaginary part and the infinity above in a real part, so the check for
    // finite input has to look at both halves of an element.
    HostArray cbad = Mat<C>(1, 2, {{0, kNaN}, {1, 0}});
    double tol = -1;
    EXPECT_EQ(CxPseudoInverse_head(cbad, &tol, &err), 0);
    EXPECT_EQ(err, kErrInfOrNaN);
    EXPECT_TRUE(IsEmptied(cbad, 2));
    // A rank of 9 is impossible for these matrices, so the -1 read after the call shows that the
    // head wrote its failure value.
    int32_t rank = 9;
    EXPECT_EQ(CxRank_head(Mat<C>(1, 2, {{0, kNaN}, {1, 0}}), &tol, &rank, &err), 0);
    EXPECT_EQ(err, kErrInfOrNaN);
    EXPECT_EQ(rank, -1);
    EXPECT_EQ(Rank_head(e05, &tol, &rank, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_EQ(rank, -1);
}

TEST(SvdHeads, PseudoInverseRankNormCond) {
    int32_t err = 1;
    struct Tol { double tol; double a00; };
    // The matrix is diag(2, 0). Tolerances 0 and -1 both keep the singular value 2 and give 1/2 in
    // the corner, while the 0 is never inverted. A NaN tolerance gives all zeros, as if no
    // singular value passed it.
    for (const Tol t : {Tol{0, 0.5}, Tol{-1, 0.5}, Tol{kNaN, 0}}) {
        // Built anew for each tolerance, because the head writes the pseudoinverse over its input.
        HostArray a = Mat<double>(2, 2, {2, 0, 0, 0});
        EXPECT_EQ(PseudoInverse_head(a, &t.tol, &err), 0);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(a.values<double>(2), (std::vector<double>{t.a00, 0, 0, 0}));
    }
    // The pseudoinverse of a 2 x 3 matrix is 3 x 2, so the element count stays 6 and only the
    // dimensions swap; the rows become (1, 0), (0, 0.5), (0, 0).
    HostArray w = Mat<double>(2, 3, {1, 0, 0, 0, 2, 0});
    double tol = -1;
    EXPECT_EQ(PseudoInverse_head(w, &tol, &err), 0);
    EXPECT_EQ(w.dims(2), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(w.values<double>(2), (std::vector<double>{1, 0, 0, 0.5, 0, 0}));
    int32_t rank = 0;
    // The second row is twice the first, so one singular value is zero up to rounding and the rank
    // is 1. The NaN tolerance below counts none, which matches the zero pseudoinverse above.
    EXPECT_EQ(Rank_head(Mat<double>(2, 2, {1, 2, 2, 4}), &tol, &rank, &err), 0);
    EXPECT_EQ(rank, 1);
    double nan = kNaN;
    EXPECT_EQ(Rank_head(Mat<double>(2, 2, {1, 2, 2, 4}), &nan, &rank, &err), 0);
    EXPECT_EQ(rank, 0);
    HostArray m = Mat<double>(2, 2, {1, -2, 3, 4});
    struct NormCase { int32_t type; double expect; int32_t code; };
    // For rows (1, -2), (3, 4): type 1 is the largest column sum, max(4, 6) = 6; type 3 the
    // largest row sum, max(3, 7) = 7; type 2 the root of 1 + 4 + 9 + 16 = 30. Type 4 is refused
    // and the value becomes NaN.
    for (const NormCase c : {NormCase{1, 6, 0}, NormCase{3, 7, 0}, NormCase{2, std::sqrt(30.0), 0},
                             NormCase{4, kNaN, kErrSelector}}) {
        double r = 0;
        EXPECT_EQ(Norm_head(m, &c.type, &r, &err), 0);
        EXPECT_EQ(err, c.code);
        if (c.code == 0)
            EXPECT_NEAR(r, c.expect, 4 * kEps * c.expect);
        else
            EXPECT_TRUE(IsLibNaN(r));
    }
    double r = 0;
    const int32_t t1 = 1, t0 = 0, tm = -1;
    EXPECT_EQ(CxNorm_head(HostArray(ANALYSIS_TYPE_COMPLEX64, 2, {0, 2}, nullptr), &t1, &r, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(r));
    for (const int32_t *t : {&t0, &t1}) {
        // A singular matrix is a valid question with the answer infinity, so err stays 0, unlike
        // the refused inputs below that give NaN and a code.
        EXPECT_EQ(CondNumber_head(Mat<double>(2, 2, {1, 0, 0, 0}), t, &r, &err), 0);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(r, kInf);
    }
    EXPECT_EQ(CondNumber_head(Mat<double>(2, 3, k32), &t1, &r, &err), 0);
    EXPECT_EQ(err, kErrNotSquare);
    EXPECT_TRUE(IsLibNaN(r));
    EXPECT_EQ(CondNumber_head(Mat<double>(2, 2, {1, 0, 0, 1}), &tm, &r, &err), 0);
    EXPECT_EQ(err, kErrSelector);
    // The matrix is diag(2i, 1), whose singular values are the moduli 2 and 1, so the condition
    // number is 2.
    EXPECT_EQ(CxCondNumber_head(Mat<C>(2, 2, {{0, 2}, {0, 0}, {0, 0}, {1, 0}}), &t0, &r, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(r, 2.0);
}

TEST(SvdHeads, FailedResizeAndAllocationAtEveryIndex) {
    // These builders append arrays to the environment in argument order, so e[0] is the matrix and
    // the outputs follow. The pairs closing each case name an array by that index together with
    // its number of dimensions; a matrix is listed only where the head also writes to it.
    auto A = [](Env &e) { e.add(Mat<double>(3, 2, k32)); };
    auto Ac = [](Env &e) { e.add(Mat<C>(3, 2, c32)); };
    auto o1 = [](Env &e) { e.add(HostArray::Output<double>(1)); };
    auto o2 = [](Env &e) { e.add(HostArray::Output<double>(2)); };
    auto o1c = [](Env &e) { e.add(HostArray::Output<C>(1)); };
    auto o2c = [](Env &e) { e.add(HostArray::Output<C>(2)); };
    const std::vector<SweepCase> cases = {
        {"SVD", Form::kErrHostStatus, [=](Env &e) { A(e); o1(e); o2(e); },
         [](Env &e) { return SVD_head(e[0], e[1], e[2], &e.err); }, {{0, 2}, {1, 1}, {2, 2}}},
        {"CxSVD", Form::kErrHostStatus, [=](Env &e) { Ac(e); o1c(e); o2c(e); },
         [](Env &e) { return CxSVD_head(e[0], e[1], e[2], &e.err); }, {{0, 2}, {1, 1}, {2, 2}}},
        {"SVDEx", Form::kCodeNoMemory, [=](Env &e) { A(e); o2(e); o1(e); o2(e); },
         [](Env &e) { return SVDEx_head(e[0], 1, e[1], e[2], e[3]); }, {{1, 2}, {2, 1}, {3, 2}}},
        {"CxSVDEx", Form::kCodeNoMemory, [=](Env &e) { Ac(e); o2c(e); o1(e); o2c(e); },
         [](Env &e) { return CxSVDEx_head(e[0], 0, e[1], e[2], e[3]); }, {{1, 2}, {2, 1}, {3, 2}}},
        {"SVDS", Form::kErrHostStatus, [=](Env &e) { A(e); o1(e); },
         [](Env &e) { return SVDS_head(e[0], e[1], &e.err); }, {{1, 1}}},
        {"CxSVDS", Form::kErrHostStatus, [=](Env &e) { Ac(e); o1(e); },
         [](Env &e) { return CxSVDS_head(e[0], e[1], &e.err); }, {{1, 1}}},
        {"Pinv", Form::kErrZero, [=](Env &e) { A(e); },
         [](Env &e) {
             // The tolerance is a local of the call, which is enough because the head needs the
             // pointer only until it returns.
             const double tol = -1;
             return PseudoInverse_head(e[0], &tol, &e.err);
         },
         {{0, 2}}},
        {"CxPinv", Form::kErrZero, [=](Env &e) { Ac(e); },
         [](Env &e) {
             const double tol = 0;
             return CxPseudoInverse_head(e[0], &tol, &e.err);
         },
         {{0, 2}}},
    };
    for (const SweepCase &c : cases) SweepEveryIndex(c, 0);
    // The scalar heads: an allocation failure gives -20001 with the rank -1
    // or the value NaN.
    const int32_t t0 = 0, t1 = 1;
    const double tol = -1;
    // All the scalar heads share one signature here, with references for the code, the value and
    // the rank; each head uses the ones it needs and isRank says which result to check.
    auto scalar = [&](const char *name, std::function<int32_t(int32_t &, double &, int32_t &)> f, bool isRank) {
        int32_t err = 0, rank = 0;
        double r = 0;
        // f and the check both refer to the same three locals, so the check reads what the run
        // just made has left in them.
        testhost::SweepAllocFailures([&] { return f(err, r, rank); }, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, 0) << name << k;
            EXPECT_EQ(err, kErrNoMemory) << name << k;
            if (isRank)
                EXPECT_EQ(rank, -1) << name << k;
            else
                EXPECT_TRUE(IsLibNaN(r)) << name << k;
        });
    };
    HostArray m = Mat<double>(2, 2, {4, 1, 2, 3});
    HostArray mc = Mat<C>(2, 2, {{4, 1}, {1, 0}, {2, 0}, {3, -1}});
    scalar("Rank", [&](int32_t &err, double &, int32_t &rank) { return Rank_head(m, &tol, &rank, &err); }, true);
    scalar("CxRank", [&](int32_t &err, double &, int32_t &rank) { return CxRank_head(mc, &tol, &rank, &err); }, true);
    scalar("Norm", [&](int32_t &err, double &r, int32_t &) { return Norm_head(m, &t0, &r, &err); }, false);
    scalar("CxNorm", [&](int32_t &err, double &r, int32_t &) { return CxNorm_head(mc, &t0, &r, &err); }, false);
    scalar("Cond0", [&](int32_t &err, double &r, int32_t &) { return CondNumber_head(m, &t0, &r, &err); }, false);
    scalar("CxCond1", [&](int32_t &err, double &r, int32_t &) { return CxCondNumber_head(mc, &t1, &r, &err); },
           false);
}

}  // namespace
