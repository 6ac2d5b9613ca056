// The least-squares heads through the shared library: shapes, the rank
// warning (kept by the set heads, success for the vector heads), codes with
// emptied outputs, the two unsupported forms, and failure sweeps.
#include <cmath>
#include <limits>

#include "linalg_heads.h"

namespace {

using namespace linalg_heads;
using C = AnalysisComplex;

TEST(LstsqHeads, ShapesWarningsAndCodes) {
    // Overdetermined 3 x 2: the least-squares line through (0,1), (1,2), (2,4).
    HostArray a = Mat<double>(3, 2, {1, 0, 1, 1, 1, 2}), b = Mat<double>(3, 1, {1, 2, 4});
    HostArray x = HostArray::Output<double>(2);
    EXPECT_EQ(EqsSetBySVDDri_head(a, b, x), 0);
    EXPECT_EQ(x.dims(2), (std::vector<int32_t>{2, 1}));
    const auto v = x.values<double>(2);
    EXPECT_NEAR(v[0], 5.0 / 6.0, 1e-14);
    EXPECT_NEAR(v[1], 1.5, 1e-14);
    // Two equal columns: +20001 with X kept; the vector head stores 0.
    HostArray r = Mat<double>(3, 3, {1, 1, 0, 2, 2, 1, 0, 0, 1}), rb = Mat<double>(3, 1, {2, 5, 1});
    EXPECT_EQ(EqsSetBySVDDri82_head(r, rb, x, 0.0), kWarnRankDeficient);
    EXPECT_EQ(x.values<double>(2).size(), 3u);
    int32_t err = 5;
    HostArray bv = Vec<double>({2, 5, 1}), xv = HostArray::Output<double>();
    EXPECT_EQ(GenLinEqs_head(r, bv, xv, &err), 0);
    EXPECT_EQ(err, 0);
    for (double e : xv.values<double>()) EXPECT_NEAR(e, 1.0, 1e-14);
    // Underdetermined complex 1 x 2: minimum norm x = conj(a) b / |a|^2.
    HostArray ca = Mat<C>(1, 2, {{0, 1}, {1, 0}}), cb = Vec<C>({{2, 0}}), cx = HostArray::Output<C>();
    EXPECT_EQ(CxGenLinEqs82_head(ca, cb, cx, &err, -1), 0);
    const auto z = cx.values<C>();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_NEAR(z[0].re, 0, 1e-15);
    EXPECT_NEAR(z[0].im, -1, 1e-15);
    EXPECT_NEAR(z[1].re, 1, 1e-15);
    // Codes, each emptying the output.
    HostArray nb = Mat<double>(3, 1, {1, std::numeric_limits<double>::quiet_NaN(), 0});
    EXPECT_EQ(EqsSetBySVDDri_head(a, nb, x), kErrInfOrNaN);
    EXPECT_TRUE(IsEmptied(x, 2));
    HostArray b2 = Mat<C>(2, 1, {{1, 0}, {1, 0}}), cX = HostArray::Output<C>(2);
    EXPECT_EQ(CxEqsSetBySVDDri_head(Mat<C>(3, 1, {{1, 0}, {1, 0}, {1, 0}}), b2, cX), kErrLengthMismatch);
    EXPECT_TRUE(IsEmptied(cX, 2));
    HostArray b4 = Vec<double>({1, 2, 3, 4});
    EXPECT_EQ(GenLinEqs82_head(a, b4, xv, &err, 0), 0);
    EXPECT_EQ(err, kErrLengthMismatch);
    EXPECT_TRUE(IsEmptied(xv));
    // The unsupported forms: checks first, then -20078; x and r empty.
    HostArray s = Mat<double>(2, 2, {1, 0, 0, 1}), sb = Vec<double>({1, 2}), ux = Vec<double>({9}),
              ur = Vec<double>({9});
    EXPECT_EQ(GenLinEqs2010_head(s, sb, ux, ur, -1), kErrNotSupported);
    EXPECT_TRUE(IsEmptied(ux));
    EXPECT_TRUE(IsEmptied(ur));
    HostArray sb3 = Vec<double>({1, 2, 3});
    EXPECT_EQ(GenLinEqsbySVD2011_head(s, sb3, ux, 1, ur, -1), kErrLengthMismatch);
}

TEST(LstsqHeads, FailedResizeAndAllocationAtEveryIndex) {
    for (const bool vec : {false, true}) {
        Env e;
        auto call = [&] {
            e = Env{};
            e.add(Mat<C>(3, 2, {{1, 0}, {0, 1}, {2, 1}, {1, -1}, {0, 2}, {3, 0}}));
            e.add(vec ? Vec<C>({{1, 0}, {2, 0}, {0, 1}}) : Mat<C>(3, 1, {{1, 0}, {2, 0}, {0, 1}}));
            e.add(HostArray::Output<C>(vec ? 1 : 2));
            return vec ? CxGenLinEqs_head(e[0], e[1], e[2], &e.err) : CxEqsSetBySVDDri_head(e[0], e[1], e[2]);
        };
        EXPECT_EQ(call(), 0);
        auto failed = [&](int64_t k, int32_t rc, bool resize) {
            if (vec) {
                EXPECT_EQ(rc, resize ? 9 : 0) << k;
                EXPECT_EQ(e.err, kErrNoMemory) << k;
            } else {
                EXPECT_EQ(rc, kErrNoMemory) << k;
            }
            EXPECT_TRUE(IsEmptied(*e.a[2], vec ? 1 : 2)) << k;
        };
        testhost::SweepResizeFailures(call, 9, [&](int64_t k, int32_t rc) { failed(k, rc, true); });
        testhost::SweepAllocFailures(call, [&](int64_t k, int32_t rc) { failed(k, rc, false); });
    }
}

}  // namespace
