// The LAPACK call protocol: the library's xerbla_, the info map, the
// workspace query, the non-finite screen and the layout copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "linalg/protocol.h"

namespace {

// A LAPACK argument error reaches the library's xerbla_, which records it
// and returns (the reference one ends the process); the call maps to -20999.
TEST(Protocol, ArgumentErrorIsRecordedAndMapped) {
    std::vector<double> a(4, 1.0);
    std::vector<lapack_int> ipiv(2);
    const errnum rc = la::Lapack(kErrSingularMatrix, [&](lapack_int *info) {
        const lapack_int m = -1, n = 2, lda = 2;
        dgetrf_(&m, &n, a.data(), &lda, ipiv.data(), info);
    });
    EXPECT_EQ(rc, kErrInternal);
    char name[8];
    EXPECT_EQ(la::LastArgumentError(name), 1);
    EXPECT_STREQ(name, "DGETRF");
    // The record is per call: the next good call is clean.
    const errnum ok = la::Lapack(kErrSingularMatrix, [&](lapack_int *info) {
        const lapack_int n = 2;
        dgetrf_(&n, &n, a.data(), &n, ipiv.data(), info);
    });
    EXPECT_EQ(ok, kErrSingularMatrix);  // the all-ones matrix is singular
    EXPECT_FALSE(la::ArgumentErrorSeen());
}

TEST(Protocol, InfoMap) {
    la::ClearArgumentError();
    EXPECT_EQ(la::MapInfo(0, kErrNotPositiveDefinite), 0);
    EXPECT_EQ(la::MapInfo(3, kErrNotPositiveDefinite), kErrNotPositiveDefinite);
    EXPECT_EQ(la::MapInfo(-2, kErrNotPositiveDefinite), kErrInternal);
    EXPECT_EQ(la::WorkSize(7.9), 7);
    EXPECT_EQ(la::WorkSize(complexnum{12.5, 3}), 12);
    EXPECT_EQ(la::WorkSize(std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(la::WorkSize(1e300), INT32_MAX);
}

TEST(Protocol, WorkspaceQueryAllocatesWhatIsAsked) {
    // dgeqrf on a 40 x 30 block: the query's answer sizes the real call.
    std::vector<double> a(1200), tau(30);
    for (size_t i = 0; i < a.size(); ++i) a[i] = std::sin(1.0 + i);
    la::Aligned<double> work;
    const errnum rc = la::Queried(work, kErrInternal, [&](double *w, lapack_int lwork, lapack_int *info) {
        const lapack_int m = 40, n = 30;
        dgeqrf_(&m, &n, a.data(), &m, tau.data(), w, &lwork, info);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(work.get()) % 32, 0u);
}

TEST(Protocol, ScreenAndCounts) {
    const double big = 1.7976931348623157e308;
    std::vector<double> x = {1, 2, 3};
    EXPECT_FALSE(la::HasBad(x.data(), 3));
    x[2] = big;
    EXPECT_TRUE(la::HasBad(x.data(), 3));
    x[2] = -std::numeric_limits<double>::infinity();
    EXPECT_TRUE(la::HasBad(x.data(), 3));
    std::vector<complexnum> z = {{1, 2}, {3, std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_FALSE(la::HasBad(z.data(), 1));
    EXPECT_TRUE(la::HasBad(z.data(), 2));
    EXPECT_EQ(la::ElementCount(46341, 46341), -1);  // 2147488281 > INT32_MAX
    EXPECT_EQ(la::ElementCount(46340, 46340), 2147395600);
    EXPECT_EQ(la::ElementCount(-1, 2), -1);
    EXPECT_EQ(la::PackedCount(65535), 2147450880);
}

TEST(Protocol, LayoutCopiesRoundTrip) {
    const int64_t m = 70, n = 45, ld = 80;
    std::vector<double> a(m * n), w(ld * n, -1), b(m * n);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<double>(i);
    la::ToColumnMajor(a.data(), m, n, n, w.data(), ld);
    EXPECT_EQ(w[3 * ld + 5], a[5 * n + 3]);
    EXPECT_EQ(w[0 * ld + 75], -1.0);  // padding rows untouched
    la::FromColumnMajor(w.data(), m, n, ld, b.data(), n);
    EXPECT_EQ(a, b);
    std::vector<double> t(n * m);
    la::CopyRowsToColumns(a.data(), m, n, t.data(), n);
    EXPECT_EQ(t[4 * n + 7], a[4 * n + 7]);
}

}  // namespace
