// DCT and DST heads through the shared library and the stand-in host:
// values against scipy (tests/reference/transforms_dct.py), the documented
// small cases, round trips, call-site tables and the failure protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "transform_ref.h"

namespace {

using testhost::HostArray;
using testhost::IsEmptied;
using namespace transformtest;

// Checks the DCT and DST heads in three ways: recorded inputs are rebuilt and run through the
// plain heads by RunRef, small or generated signals go mostly through the _IDP heads, and one list
// of callables feeds both failure sweeps. The two forms give their tables back differently: plain
// cells are registered with the host and freed by StandInReleaseAll, while _IDP cells are passed
// to TransformUnreserveProc. The registry counters and the table cache outlive a single test, so a
// test has to release its cells or later counts are off.
struct DctRef {
    const char *kind;
    int a, b, R, C;  // 1-D: input length, 1, N, 1; 2-D: input rows, cols, output rows, cols
    std::vector<double> v;
};
const std::vector<DctRef> kRefs = {
#include "ref_dct.inc"
};

// Runs one head on a plain call site (released afterwards) and returns its output.
std::vector<double> RunRef(const DctRef &r, int32_t *rc) {
    const std::string k = r.kind;
    // The last character gives the rank: "dct2" and "idst2" take the matrix branch, "dct" and
    // "idst" the vector branch.
    const bool twoD = k.back() == '2';
    HostArray out = HostArray::Output<double>(twoD ? 2 : 1);
    InstanceCell c1 = nullptr, c2 = nullptr;
    if (!twoD) {
        // Inverse kinds get a signal of their own (seed 5) instead of a forward result, so their
        // error is measured alone. The seeds must stay equal to those behind the reference values.
        const int seed = k[0] == 'i' ? 5 : 3;
        HostArray x = HostArray::Of(Signal(r.a, seed));
        // Exactly one of these tests matches a known kind. For an unknown one *rc keeps the
        // caller's -1 and the status assertion stops the test. The inverses take no length, so r.R
        // goes to the forward heads alone.
        if (k == "dct") *rc = DCT_1DH(x, out, r.R, &c1);
        if (k == "dst") *rc = DST_1DH(x, out, r.R, &c1);
        if (k == "idct") *rc = InvDCT_1DH(x, out, &c1);
        if (k == "idst") *rc = InvDST_1DH(x, out, &c1);
    } else {
        const int seed = k[0] == 'i' ? 9 : 7;
        // The product is widened before multiplying because Signal takes a 64-bit length.
        HostArray x = HostArray::Matrix(r.a, r.b, Signal(int64_t(r.a) * r.b, seed));
        if (k == "dct2") *rc = DCT_2DH(x, out, r.R, r.C, &c1, &c2);
        if (k == "dst2") *rc = DST_2DH(x, out, r.R, r.C, &c1, &c2);
        if (k == "idct2") *rc = InvDCT_2DH(x, out, &c1, &c2);
        if (k == "idst2") *rc = InvDST_2DH(x, out, &c1, &c2);
        // The caller compares just the total element count, which cannot tell 3x4 from 4x3, so the
        // two extents are checked here.
        EXPECT_EQ(out.dims(2), (std::vector<int32_t>{r.R, r.C})) << k;
    }
    StandInReleaseAll();
    return out.values<double>(twoD ? 2 : 1);
}

// Every element within 1e-14 of the largest reference magnitude.
TEST(DCTHeads, AgainstScipy) {
    for (const DctRef &r : kRefs) {
        int32_t rc = -1;
        const std::vector<double> got = RunRef(r, &rc);
        const std::string label = std::string(r.kind) + " " + std::to_string(r.a) + "x" + std::to_string(r.b) +
                                  " -> " + std::to_string(r.R) + "x" + std::to_string(r.C);
        // Status and size are asserted before the element loop, which indexes r.v with positions
        // taken from the output.
        ASSERT_EQ(rc, 0) << label;
        ASSERT_EQ(got.size(), r.v.size()) << label;
        // One absolute tolerance serves the whole record: with a largest reference of 2 each
        // element may be off by 2e-14, including those whose exact value is 0. A record of zeros
        // alone would demand exact zeros.
        double scale = 0;
        for (double v : r.v) scale = std::max(scale, std::fabs(v));
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], r.v[i], 1e-14 * scale) << label << " [" << i << "]";
    }
    EXPECT_EQ(StandInCleanupLive(), 0);
}

// Runs one forward _IDP head on a cell of its own and returns the output. The status is checked
// with EXPECT because the fatal ASSERT form cannot be used in a function that returns a value.
std::vector<double> Dct1(std::vector<double> x, int32_t count, bool dst = false) {
    HostArray in = HostArray::Of(x), out = HostArray::Output<double>();
    InstanceCell cell = nullptr;
    EXPECT_EQ(dst ? DST_1DH_IDP(in, out, count, &cell) : DCT_1DH_IDP(in, out, count, &cell), 0);
    TransformUnreserveProc(&cell);
    return out.values<double>();
}

TEST(DCTHeads, DocumentedSmallCases) {
    // r3 is the square root of 3: the DCT is orthonormal, so three ones give 3/sqrt(3) in bin 0. h
    // is sin(pi/4): the DST of [1, 0, 0] is the unscaled sines of pi/4, pi/2 and 3pi/4, hence h,
    // 1, h.
    const double r3 = 1.7320508075688772, h = 0.7071067811865476;
    // The padded case takes its expected values from the head itself, run on explicit zeros. It
    // proves that a count of 4 equals appending two zeros, not the values as such.
    struct Case {
        std::vector<double> x;
        int32_t count;
        bool dst;
        std::vector<double> want;
    } cases[] = {
        {{1, 1, 1, 1}, 0, false, {2, 0, 0, 0}},
        {{1, 1, 1}, 0, false, {r3, 0, 0}},
        {{1, 2}, 1, false, {1}},                                    // only x[0] is used
        {{1, 2}, 4, false, Dct1({1, 2, 0, 0}, 0)},                  // zero-padded to 4
        {{1, 0, 0}, 0, true, {h, 1, h}},
        {{1, 0, 0}, -5, true, {h, 1, h}},                           // count < 1: the input's length
    };
    for (const Case &c : cases) {
        const std::vector<double> got = Dct1(c.x, c.count, c.dst);
        ASSERT_EQ(got.size(), c.want.size());
        // The bound is absolute and just under two spacings of a double above 1 (2.2e-16 each), so
        // it leaves room for little more than the last bit.
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 4e-16) << i;
    }
    // The inverses return [1, 0, 0] from the DST result.
    HostArray y = HostArray::Doubles({h, 1, h}), back = HostArray::Output<double>();
    InstanceCell cell = nullptr;
    // The sine sums of [h, 1, h] are 2, 0, 0 (the first is 0.5 + 1 + 0.5), so the inverse has to
    // carry the factor 2/(n+1) = 1/2 to return 1, 0, 0.
    ASSERT_EQ(InvDST_1DH_IDP(y, back, &cell), 0);
    const std::vector<double> b = back.values<double>();
    EXPECT_NEAR(b[0], 1, 4e-16);
    EXPECT_NEAR(b[1], 0, 4e-16);
    EXPECT_NEAR(b[2], 0, 4e-16);
    TransformUnreserveProc(&cell);
}

// Forward then inverse returns the input to 1e-14 for every length up to 130
// (even, odd, prime, Rader lengths of the tables), and the DCT keeps the sum
// of squares.
TEST(DCTHeads, RoundTripsAndParseval) {
    // One cell serves all lengths and both transforms, so it must change tables many times: at n =
    // 6 the DCT needs length 6 and the DST 14.
    InstanceCell cell = nullptr;
    for (int n = 1; n <= 130; ++n) {
        // The length doubles as the seed, which gives each length a different signal.
        const std::vector<double> x = Signal(n, n);
        HostArray in = HostArray::Of(x), y = HostArray::Output<double>(), back = HostArray::Output<double>();
        for (bool dst : {false, true}) {
            // A count of 0 means the input's own length, so nothing is padded or cut and the round
            // trip can be exact up to rounding.
            ASSERT_EQ(dst ? DST_1DH_IDP(in, y, 0, &cell) : DCT_1DH_IDP(in, y, 0, &cell), 0) << n;
            ASSERT_EQ(dst ? InvDST_1DH_IDP(y, back, &cell) : InvDCT_1DH_IDP(y, back, &cell), 0) << n;
            const std::vector<double> b = back.values<double>(), yy = y.values<double>();
            double ex = 0, ey = 0;
            for (int j = 0; j < n; ++j) {
                EXPECT_NEAR(b[j], x[j], 1e-14) << (dst ? "DST " : "DCT ") << n << " [" << j << "]";
                ex += x[j] * x[j];
                ey += yy[j] * yy[j];
            }
            // The DST is left out because it is not orthonormal: [1, 0, 0] has energy 1 but its
            // DST h, 1, h has 2, which is (n+1)/2 times as much.
            if (!dst) {
                EXPECT_NEAR(ey, ex, 1e-13 * ex) << n;
            }
        }
    }
    TransformUnreserveProc(&cell);
    // Two dimensions: an odd-by-even and a prime-by-odd matrix.
    for (auto [r, c] : {std::pair{5, 8}, std::pair{7, 3}}) {
        HostArray x = HostArray::Matrix(r, c, Signal(r * c, 2));
        HostArray y = HostArray::Output<double>(2), back = HostArray::Output<double>(2);
        // A single cell holds the tables of both dimensions and is carried from the DCT to the
        // DST, then released before the next matrix.
        InstanceCell i2 = nullptr;
        for (bool dst : {false, true}) {
            ASSERT_EQ(dst ? DST_2DH_IDP(x, y, 0, 0, &i2) : DCT_2DH_IDP(x, y, 0, 0, &i2), 0);
            ASSERT_EQ(dst ? InvDST_2DH_IDP(y, back, &i2) : InvDCT_2DH_IDP(y, back, &i2), 0);
            // The input is read back through the same call as the result, so both vectors have the
            // same element order whatever the host's layout.
            const std::vector<double> b = back.values<double>(2), xx = x.values<double>(2);
            for (size_t j = 0; j < xx.size(); ++j) EXPECT_NEAR(b[j], xx[j], 1e-14);
        }
        TransformUnreserveProc(&i2);
    }
}

TEST(DCTHeads, CallSitesKeepTheTransformsTable) {
    // The checks below expect absolute counts, so whatever earlier tests left in the registry log
    // has to be cleared first.
    StandInCleanupReset();
    HostArray x6 = HostArray::Of(Signal(6, 1)), x7 = HostArray::Of(Signal(7, 1));
    HostArray out = HostArray::Output<double>();
    InstanceCell idp = nullptr, plain = nullptr;
    // DCT: N for even N, 2N for odd N; DST: 2N+2.
    ASSERT_EQ(DCT_1DH_IDP(x6, out, 0, &idp), 0);
    EXPECT_EQ(CachedReferences(6), 1);
    ASSERT_EQ(InvDCT_1DH_IDP(x6, out, &idp), 0);
    EXPECT_EQ(CachedReferences(6), 1) << "same length: the same table";
    ASSERT_EQ(DCT_1DH_IDP(x7, out, 0, &idp), 0);
    // Seven is odd, so the cell moves from table 6 to table 14. A count of 0 for 6 shows that the
    // old reference was dropped, not merely joined by a second one.
    EXPECT_EQ(CachedReferences(6), 0) << "the old length is given back";
    EXPECT_EQ(CachedReferences(14), 1);
    ASSERT_EQ(DST_1DH(x7, out, 0, &plain), 0);
    // 2 * 7 + 2 = 16. This reference belongs to the plain cell, the first call here that registers
    // anything.
    EXPECT_EQ(CachedReferences(16), 1);
    EXPECT_EQ(StandInCleanupRegisterCalls(), 1);
    EXPECT_EQ(StandInCleanupLogSize(), 1) << "only the plain cell talks to the registry";
    // Two dimensions, _IDP: the rows length first, the columns length second.
    HostArray m = HostArray::Matrix(3, 4, Signal(12, 1));
    HostArray out2 = HostArray::Output<double>(2);
    InstanceCell i2 = nullptr;
    ASSERT_EQ(DCT_2DH_IDP(m, out2, 0, 0, &i2), 0);
    // The first cell left length 6 earlier, so this single reference comes from the matrix cell,
    // which also holds length 4.
    EXPECT_EQ(CachedReferences(6), 1);  // rows 3 -> 6
    EXPECT_EQ(CachedReferences(4), 1);  // cols 4
    // Each release covers its own lengths: idp holds 14, i2 holds 6 and 4, and the plain cell
    // holds 16 until the host releases it.
    EXPECT_EQ(TransformUnreserveProc(&idp), 0);
    EXPECT_EQ(TransformUnreserveProc(&i2), 0);
    ReleasePlainSites();
    for (int32_t n : {4, 6, 14, 16}) EXPECT_EQ(CachedReferences(n), 0) << n;
    EXPECT_EQ(StandInCleanupFaults(), 0);
}

TEST(DCTHeads, EmptyInputsAreRefused) {
    HostArray empty = HostArray::Of(std::vector<double>{}), nullBlock = HostArray::NullBlock();
    HostArray emptyM = HostArray::Matrix<double>(0, 3, {});
    // Two kinds of empty input are tried: an array with no elements and one without a data block.
    // The casts give the braced list a single element type.
    for (HostArrayHandle x : {static_cast<HostArrayHandle>(empty), static_cast<HostArrayHandle>(nullBlock)}) {
        // The requested count of 4 must not turn an empty input into four padded zeros; the
        // refusal comes first.
        const std::vector<std::function<int32_t(HostArrayHandle, InstanceCell *)>> calls = {
            [x](HostArrayHandle o, InstanceCell *c) { return DCT_1DH(x, o, 4, c); },
            [x](HostArrayHandle o, InstanceCell *c) { return InvDCT_1DH_IDP(x, o, c); },
            [x](HostArrayHandle o, InstanceCell *c) { return DST_1DH_IDP(x, o, 0, c); },
            [x](HostArrayHandle o, InstanceCell *c) { return InvDST_1DH(x, o, c); },
        };
        for (const auto &call : calls) {
            HostArray out = HostArray::Output<double>();
            InstanceCell cell = nullptr;
            EXPECT_EQ(call(out, &cell), -20003);
            EXPECT_TRUE(IsEmptied(out));
            // A refused call leaves the cell null, which is why no release follows in this loop.
            EXPECT_EQ(cell, nullptr);
        }
    }
    HostArray out2 = HostArray::Output<double>(2);
    InstanceCell a = nullptr, b = nullptr;
    EXPECT_EQ(DCT_2DH(emptyM, out2, 2, 2, &a, &b), -20003);
    EXPECT_TRUE(IsEmptied(out2, 2));
    // The cell can be used again for the _IDP head because the refusal above left it null; the
    // final checks cover both calls.
    EXPECT_EQ(InvDST_2DH_IDP(emptyM, out2, &a), -20003);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

// ---------------------------------------------------------------- failure protocol

struct DctHead {
    const char *name;
    // Used both to create the output and to check that it was emptied, so it must match the head
    // called in run.
    int rank;
    // Creates its own cells and releases them before returning the head's status, so a failed run
    // hands no table on to the next.
    std::function<int32_t(HostArrayHandle out)> run;
};

// The callables keep just the handles, so the arrays behind x and m must outlive the returned
// vector. Some names rely on the sizes the callers pass: "InvDCT_1DH odd" holds because x has 7
// elements.
std::vector<DctHead> AllDctHeads(HostArrayHandle x, HostArrayHandle m) {
    // Two cells are offered to every plain head and the 1-D lambdas ignore the second, so one
    // wrapper serves both ranks.
    auto plain = [](auto f) {
        return [f](HostArrayHandle o) {
            InstanceCell a = nullptr, b = nullptr;
            const int32_t rc = f(o, &a, &b);
            StandInReleaseAll();
            return rc;
        };
    };
    // The release also runs after a failed call, when the cell may be null; TransformUnreserveProc
    // accepts that.
    auto idp = [](auto f) {
        return [f](HostArrayHandle o) {
            InstanceCell c = nullptr, unused = nullptr;
            const int32_t rc = f(o, &c, &unused);
            TransformUnreserveProc(&c);
            return rc;
        };
    };
    using C = InstanceCell *;
    // The lengths vary on purpose: 7 padded to 9 or cut to 4, and a 3x4 matrix taken to 5x2 (one
    // side padded, one cut) or cut to 2x2.
    return {
        {"DCT_1DH odd, padded", 1, plain([x](HostArrayHandle o, C a, C) { return DCT_1DH(x, o, 9, a); })},
        {"DCT_1DH_IDP even", 1, idp([x](HostArrayHandle o, C a, C) { return DCT_1DH_IDP(x, o, 4, a); })},
        {"InvDCT_1DH odd", 1, plain([x](HostArrayHandle o, C a, C) { return InvDCT_1DH(x, o, a); })},
        {"InvDCT_1DH_IDP", 1, idp([x](HostArrayHandle o, C a, C) { return InvDCT_1DH_IDP(x, o, a); })},
        {"DST_1DH padded", 1, plain([x](HostArrayHandle o, C a, C) { return DST_1DH(x, o, 8, a); })},
        {"DST_1DH_IDP", 1, idp([x](HostArrayHandle o, C a, C) { return DST_1DH_IDP(x, o, 0, a); })},
        {"InvDST_1DH", 1, plain([x](HostArrayHandle o, C a, C) { return InvDST_1DH(x, o, a); })},
        {"InvDST_1DH_IDP", 1, idp([x](HostArrayHandle o, C a, C) { return InvDST_1DH_IDP(x, o, a); })},
        {"DCT_2DH padded", 2, plain([m](HostArrayHandle o, C a, C b) { return DCT_2DH(m, o, 5, 2, a, b); })},
        {"DCT_2DH_IDP", 2, idp([m](HostArrayHandle o, C a, C) { return DCT_2DH_IDP(m, o, 0, 0, a); })},
        {"InvDCT_2DH", 2, plain([m](HostArrayHandle o, C a, C b) { return InvDCT_2DH(m, o, a, b); })},
        {"InvDCT_2DH_IDP", 2, idp([m](HostArrayHandle o, C a, C) { return InvDCT_2DH_IDP(m, o, a); })},
        {"DST_2DH", 2, plain([m](HostArrayHandle o, C a, C b) { return DST_2DH(m, o, 0, 0, a, b); })},
        {"DST_2DH_IDP cut", 2, idp([m](HostArrayHandle o, C a, C) { return DST_2DH_IDP(m, o, 2, 2, a); })},
        {"InvDST_2DH", 2, plain([m](HostArrayHandle o, C a, C b) { return InvDST_2DH(m, o, a, b); })},
        {"InvDST_2DH_IDP", 2, idp([m](HostArrayHandle o, C a, C) { return InvDST_2DH_IDP(m, o, a); })},
    };
}

TEST(DCTHeads, FailedResizeReturnsTheHostStatus) {
    HostArray x = HostArray::Of(Signal(7, 1));
    HostArray m = HostArray::Matrix(3, 4, Signal(12, 1));
    for (const DctHead &h : AllDctHeads(x, m)) {
        // One positive and one negative status show that the head passes the host's value through
        // instead of mapping it to a code of its own.
        for (int32_t status : {7, -3}) {
            HostArray out = HostArray::Output<double>(h.rank);
            const int64_t resizes = testhost::SweepResizeFailures(
                [&] { return h.run(out); }, status, [&](int64_t k, int32_t rc) {
                    EXPECT_EQ(rc, status) << h.name << " resize " << k;
                    EXPECT_TRUE(IsEmptied(out, h.rank)) << h.name << " resize " << k;
                });
            // Each head resizes its output once. The count also proves that the sweep reached a
            // resize, since otherwise the checks inside it would not have run.
            EXPECT_EQ(resizes, 1) << h.name;
        }
    }
    EXPECT_EQ(StandInCleanupLive(), 0);
}

TEST(DCTHeads, FailedAllocationGivesOutOfMemory) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    HostArray x = HostArray::Of(Signal(7, 1));
    HostArray m = HostArray::Matrix(3, 4, Signal(12, 1));
    for (const DctHead &h : AllDctHeads(x, m)) {
        HostArray out = HostArray::Output<double>(h.rank);
        const int64_t allocs = testhost::SweepAllocFailures([&] { return h.run(out); }, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, -20001) << h.name << " allocation " << k;
            EXPECT_TRUE(IsEmptied(out, h.rank)) << h.name << " allocation " << k;
        });
        // A lower bound suffices: it proves that the sweep had allocations to fail, while the
        // exact number may vary with length and head.
        EXPECT_GE(allocs, 2) << h.name;
        // The same output is used again after the whole sweep, so a failure must leave neither the
        // array nor the cached tables unusable.
        EXPECT_EQ(h.run(out), 0) << h.name;
    }
    EXPECT_EQ(StandInCleanupLive(), 0);
    EXPECT_EQ(StandInCleanupFaults(), 0);
}

}  // namespace
