// Conventions of the inverses, solves and structure tests against scipy and
// numpy on one fixed 4 x 4 problem (tests/reference/linalg_inverse.py): the
// same OpenBLAS computes both, so agreement to 1e-12 relative shows that
// layouts, triangles, pivots and packings match, not accuracy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "linalg/factor.h"
#include "linalg/inverse.h"
#include "linalg/solve.h"
#include "linalg/structure.h"

namespace {

#include "inverse_reference.inc"

// Relative to the largest entry of the reference, not to each entry: ExpectClose and the
// determinant checks multiply it by that magnitude.
constexpr double kTol = 1e-12;

double Abs(double v) { return std::fabs(v); }
double Abs(const complexnum &v) { return std::hypot(v.re, v.im); }
double Diff(double a, double b) { return std::fabs(a - b); }
double Diff(const complexnum &a, const complexnum &b) { return std::hypot(a.re - b.re, a.im - b.im); }

// One bound serves the whole table. With a largest reference entry of 50, every element may differ
// by 5e-11, including one whose reference is 0. The size check must come before the loop, which
// indexes got up to N; when it fails it leaves only this helper, and the calling test runs on.
template <class T, size_t N>
void ExpectClose(const std::vector<T> &got, const T (&want)[N], const char *what) {
    ASSERT_EQ(got.size(), N) << what;
    double scale = 0.0;
    for (const T &w : want) scale = std::max(scale, Abs(w));
    for (size_t i = 0; i < N; ++i) EXPECT_LE(Diff(got[i], want[i]), kTol * scale) << what << " " << i;
}

// N is deduced from the array, so the copy has the table's full length. The routines below write
// into their arguments, and the copy keeps the constant table intact for later steps.
template <class T, size_t N>
std::vector<T> V(const T (&a)[N]) {
    return std::vector<T>(a, a + N);
}

TEST(InverseConventions, AgreeWithScipy) {
    const sizenum n = kRefN;
    std::vector<double> a = V(kRefA);
    // With a null last argument the result replaces the input, which is why the same vector is
    // compared afterwards.
    ASSERT_EQ(zmInvMatrixLUDri(a.data(), n, nullptr), kOk);
    ExpectClose(a, kRefInvA, "inv(A)");
    std::vector<complexnum> z = V(kRefZ);
    ASSERT_EQ(zmCxInvMatrixLUDri(z.data(), n, nullptr), kOk);
    ExpectClose(z, kRefInvZ, "inv(Z)");
    std::vector<double> s = V(kRefS);
    ASSERT_EQ(zmInvMatrixChoDri(s.data(), n, nullptr), kOk);
    ExpectClose(s, kRefInvS, "inv(S) by Cholesky");
    std::vector<double> l = V(kRefL);
    ASSERT_EQ(zmInvMatrixTriDri(l.data(), n, 0, nullptr), kOk);
    ExpectClose(l, kRefTriInvL, "dtrtri lower");

    // Packed factor: our Cholesky of the packed S equals dpptrf's; dpptri
    // and dpptrs / cho_solve from it.
    std::vector<double> p;
    // Packs the lower triangle column by column from row-major storage. For n = 4 the order is
    // (0,0), (1,0), (2,0), (3,0), (1,1) and so on, 10 entries in all.
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) p.push_back(kRefS[i * n + j]);
    ASSERT_EQ(zmCholesky(p.data(), n), kOk);
    ExpectClose(p, kRefPackedFactor, "dpptrf");
    // The inverse overwrites its factor, so it works on a copy; the solve below still needs p.
    std::vector<double> pi = p;
    ASSERT_EQ(zmCholesky_InvMatrix(pi.data(), n, nullptr), kOk);
    ExpectClose(pi, kRefPackedInv, "dpptri");
    std::vector<double> x = V(kRefB);
    ASSERT_EQ(zmCholeskyLinEqs(p.data(), x.data(), n, nullptr), kOk);
    ExpectClose(x, kRefPackedSolve, "dpptrs");
    ExpectClose(x, kRefChoSolve, "cho_solve");

    // LU factors and 0-based interchanges from our LU, as lu_solve uses.
    std::vector<double> f = V(kRefA);
    std::vector<sizenum> piv(n);
    intnum parity = 0;
    // f and piv belong together and feed both the solve and the inverse below, so neither may be
    // changed in between.
    ASSERT_EQ(zmLUFactor(f.data(), n, piv.data(), &parity), kOk);
    x = V(kRefB);
    ASSERT_EQ(zmLULinEqs(f.data(), piv.data(), x.data(), n, nullptr), kOk);
    ExpectClose(x, kRefLUSolve, "lu_solve");
    std::vector<double> fi(f.size());
    ASSERT_EQ(zmLUInvMatrix(f.data(), piv.data(), n, fi.data()), kOk);
    ExpectClose(fi, kRefInvA, "dgetri from given factors");

    std::vector<double> lp;
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) lp.push_back(kRefL[i * n + j]);
    x = V(kRefB);
    ASSERT_EQ(zmTriLinEqs(lp.data(), x.data(), n, 0, nullptr), kOk);
    ExpectClose(x, kRefTriSolve, "solve_triangular");

    double det = 0.0;
    ASSERT_EQ(zmDeterminant(kRefA, n, 0, &det), kOk);
    EXPECT_NEAR(det, kRefDetA, kTol * std::fabs(kRefDetA));
    complexnum dz{0, 0};
    ASSERT_EQ(zmCxDeterminant(kRefZ, n, 0, &dz), kOk);
    EXPECT_LE(Diff(dz, kRefDetZ), kTol * Abs(kRefDetZ));
    intnum r = 7;
    ASSERT_EQ(zmCheckPosdef(kRefS, n, &r), kOk);
    EXPECT_EQ(r, kRefPosdefS);
    ASSERT_EQ(zmCheckPosdef(kRefIndef, n, &r), kOk);
    EXPECT_EQ(r, kRefPosdefIndef);
}

}  // namespace
