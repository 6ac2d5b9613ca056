// Peak detector heads through the shared library and the stand-in host:
// streaming equals one call, the state checks, every code, and the failure
// sweeps.
#include <cmath>
#include <random>

#include "timedomain_heads.h"

namespace {

using namespace timedomain_heads;

// A stream of calls on one state array and record.
struct Stream {
    HostArray state = HostArray::Output<double>();
    HostArray loc = HostArray::Output<double>(), amp = HostArray::Output<double>(),
              d2 = HostArray::Output<double>();
    PeakDStateRecord rec{};
    int32_t w = 9, polarity = 0, mode = 0;
    double threshold = 0.0;
    std::vector<double> L, A, D;
    int32_t count = -1;

    int32_t Call(const std::vector<double> &block, uint32_t flags, HostArrayHandle extra = nullptr) {
        HostArray x = HostArray::Of(block);
        PeakDCluster c{x, threshold, w, polarity, loc, amp, d2, -1, flags};
        int32_t err = 77;
        const int32_t rc = PeakD2014(extra, &c, &rec, state, &err, mode);
        EXPECT_EQ(err, rc);
        count = c.count;
        if (rc == 0) {
            EXPECT_EQ(loc.dim(0), c.count);
            for (double v : loc.values<double>()) L.push_back(v);
            for (double v : amp.values<double>()) A.push_back(v);
            for (double v : d2.values<double>()) D.push_back(v);
        }
        return rc;
    }
    // The stream cut at the given boundaries; the last call ends it.
    int32_t Run(const std::vector<double> &x, const std::vector<int64_t> &cuts) {
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const std::vector<double> b(x.begin() + cuts[k], x.begin() + cuts[k + 1]);
            const uint32_t flags = (k == 0 ? 1u : 0u) | (k + 2 == cuts.size() ? 4u : 0u);
            const int32_t rc = Call(b, flags);
            if (rc != 0) return rc;
        }
        return 0;
    }
};

std::vector<double> NoisyPeaks(int n) {
    std::mt19937 gen(11);
    std::normal_distribution<double> noise(0, 0.02);
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.05;
        x[i] = std::sin(t) + 0.5 * std::sin(3.1 * t) + noise(gen);
    }
    return x;
}

// Blocks of 1, 7 and 4096 samples (and a final empty block) give exactly
// the extrema of one call over the whole stream.
TEST(PeakHeads, BlockSplitsEqualOneCall) {
    const auto x = NoisyPeaks(12000);
    for (int32_t polarity : {0, 1}) {
        Stream whole;
        whole.polarity = polarity;
        ASSERT_EQ(whole.Run(x, {0, static_cast<int64_t>(x.size())}), 0);
        ASSERT_GT(whole.L.size(), 50u);
        for (int64_t size : {1, 7, 4096}) {
            Stream s;
            s.polarity = polarity;
            ASSERT_EQ(s.Run(x, Cuts(static_cast<int64_t>(x.size()), size, s.w)), 0) << size;
            EXPECT_EQ(s.L, whole.L) << size;
            EXPECT_EQ(s.A, whole.A) << size;
            EXPECT_EQ(s.D, whole.D) << size;
        }
        Stream e;
        e.polarity = polarity;
        ASSERT_EQ(e.Call(x, 1u), 0);
        ASSERT_EQ(e.Call({}, 4u), 0);  // an empty last block examines the final window
        EXPECT_EQ(e.L, whole.L);
    }
}

// Two neighbouring windows find the same vertex: reported once, also when a
// block boundary falls between them (the extremum is held back, then merged).
TEST(PeakHeads, DuplicateAcrossBlocksMerged) {
    const std::vector<double> x = {0, 1, 1.2, 1, 0, 0, 0};
    Stream one;
    one.w = 3;
    ASSERT_EQ(one.Run(x, {0, 7}), 0);
    ASSERT_EQ(one.L, (std::vector<double>{2.0}));
    EXPECT_NEAR(one.A[0], 1.2, 1e-15);
    Stream split;
    split.w = 3;
    ASSERT_EQ(split.Run(x, Cuts(7, 1, 3)), 0);
    EXPECT_EQ(split.L, one.L);
    EXPECT_EQ(split.A, one.A);
    // Without the last-block flag the held extremum is reported by the
    // call in which no later window can reach it.
    Stream held;
    held.w = 3;
    ASSERT_EQ(held.Call({0, 1, 1.2, 1}, 1u), 0);
    EXPECT_EQ(held.count, 0);
    ASSERT_EQ(held.Call({0, 0, 0}, 0u), 0);
    EXPECT_EQ(held.count, 1);
    EXPECT_EQ(held.L, one.L);
}

TEST(PeakHeads, ThreeSamplePeakAndLastBlockReleasesState) {
    Stream s;
    s.w = 3;
    s.threshold = 0.5;
    ASSERT_EQ(s.Call({0, 1, 0}, 5u), 0);
    EXPECT_EQ(s.L, (std::vector<double>{1.0}));
    EXPECT_EQ(s.A, (std::vector<double>{1.0}));
    EXPECT_EQ(s.D, (std::vector<double>{-2.0}));
    EXPECT_TRUE(IsEmptied(s.state));
    const PeakDStateRecord zero{};
    EXPECT_EQ(std::memcmp(&s.rec, &zero, sizeof zero), 0);
    // After the stream ended, a call without the initialise flag: -20058.
    EXPECT_EQ(s.Call({0, 1, 0}, 0u), kErrStateLength);
}

// The state checks: a later call's state must hold 5w + 3 elements and its
// record must carry w samples; any later block length is accepted; an error
// empties outputs and state and zeroes the record, keeping the count.
TEST(PeakHeads, StateChecksAndCodes) {
    const auto x = NoisyPeaks(200);
    {
        Stream s;
        ASSERT_EQ(s.Call(x, 1u), 0);
        ASSERT_EQ(s.Call({0.5, 0.25}, 0u), 0);  // shorter than w: accepted
        ASSERT_EQ(s.Call({}, 0u), 0);
        ASSERT_EQ(s.state.dim(0), 5 * 9 + 3);
        SetSizeWord(s.state, 0, 5 * 9 + 2);
        EXPECT_EQ(s.Call(x, 0u), kErrStateLength);
        EXPECT_EQ(s.count, -1);  // the cluster's count is left as passed
        EXPECT_TRUE(IsEmptied(s.state));
        EXPECT_TRUE(IsEmptied(s.loc));
        EXPECT_EQ(s.rec.carriedCount, 0);
    }
    {
        Stream s;
        ASSERT_EQ(s.Call(x, 1u), 0);
        s.w = 11;  // not the stream's width
        EXPECT_EQ(s.Call(x, 0u), kErrStateLength);
    }
    struct Case {
        int32_t w;
        size_t n;
        int32_t code;
    } cases[] = {{2, 50, kErrSelector},
                 {(1 << 30) + 1, 50, kErrSelector},
                 {1 << 30, 50, kErrNoMemory},   // 5w + 3 does not fit a size word
                 {429496729, 50, kErrNoMemory},  // 5w + 3 just above INT32_MAX
                 {9, 8, kErrBadWidth}};
    for (const auto &c : cases) {
        Stream s;
        s.w = c.w;
        EXPECT_EQ(s.Call(std::vector<double>(x.begin(), x.begin() + c.n), 1u), c.code) << c.w;
        EXPECT_TRUE(IsEmptied(s.loc));
        EXPECT_TRUE(IsEmptied(s.state));
    }
    PeakDCluster c{};
    int32_t err = 0;
    HostArray state = HostArray::Output<double>();
    EXPECT_EQ(PeakD2014(nullptr, &c, nullptr, state, &err, 0), kErrPeakState);
    EXPECT_EQ(PeakD2014(nullptr, nullptr, nullptr, state, &err, 0), kErrPeakState);
}

// Mode 2 reads the extra samples (the cluster's x is not read); PeakD2010
// has none, so its mode 2 starts no stream; PeakD is mode 0.
TEST(PeakHeads, ModesAndOlderForms) {
    const auto x = NoisyPeaks(300);
    Stream plain;
    ASSERT_EQ(plain.Call(x, 5u), 0);
    Stream extra;
    extra.mode = 2;
    HostArray e = HostArray::Of(x);
    ASSERT_EQ(extra.Call({}, 5u, e), 0);
    EXPECT_EQ(extra.L, plain.L);
    HostArray hx = HostArray::Of(x), state = HostArray::Output<double>(), loc = HostArray::Output<double>(),
              amp = HostArray::Output<double>(), d2 = HostArray::Output<double>();
    PeakDCluster c{hx, 0.0, 9, 0, loc, amp, d2, -1, 5u};
    PeakDStateRecord rec{};
    int32_t err = 0;
    EXPECT_EQ(PeakD2010(&c, &rec, state, &err, 2), kErrBadWidth);
    EXPECT_EQ(err, kErrBadWidth);
    c.flags = 5u;
    EXPECT_EQ(PeakD(&c, &rec, state, &err), 0);
    EXPECT_EQ(loc.values<double>(), plain.L);
    // Conditioning in place (mode 1) subtracts the mean of a flat record
    // from the caller's x.
    std::vector<double> flat(40, 3.0);
    flat[20] = 3.0 + 1e-9;
    HostArray hf = HostArray::Of(flat);
    PeakDCluster cf{hf, 0.0, 5, 0, loc, amp, d2, -1, 5u};
    EXPECT_EQ(PeakD2014(nullptr, &cf, &rec, state, &err, 1), 0);
    EXPECT_LT(std::fabs(hf.values<double>()[0]), 1e-8);
}

// A failed output resize at every index: the host's status is the code (a
// positive status becomes -20001), everything emptied, record zeroed. A
// failed allocation at every index: -20001, the same emptying.
TEST(PeakHeads, FailureSweeps) {
    const auto x = NoisyPeaks(400);
    for (int32_t status : {-7, 3}) {
        testhost::SweepResizeFailures(
            [&] {
                Stream s;
                const int32_t rc = s.Call(x, 1u);
                if (rc != 0) {
                    EXPECT_TRUE(IsEmptied(s.loc));
                    EXPECT_TRUE(IsEmptied(s.amp));
                    EXPECT_TRUE(IsEmptied(s.d2));
                    EXPECT_TRUE(IsEmptied(s.state));
                    EXPECT_EQ(s.rec.carriedCount, 0);
                }
                return rc;
            },
            status, [&](int64_t k, int32_t rc) {
                if (k == 1)
                    EXPECT_EQ(rc, kErrNoMemory);  // the state
                else
                    EXPECT_EQ(rc, status < 0 ? status : kErrNoMemory);
            });
    }
    testhost::SweepAllocFailures(
        [&] {
            Stream s;
            const int32_t rc = s.Call(x, 1u);
            if (rc != 0) {
                EXPECT_TRUE(IsEmptied(s.loc));
                EXPECT_TRUE(IsEmptied(s.state));
            }
            return rc;
        },
        [&](int64_t, int32_t rc) { EXPECT_EQ(rc, kErrNoMemory); });
    // Mode 2 also copies the extra samples first.
    HostArray extra = HostArray::Of(x);
    testhost::SweepAllocFailures(
        [&] {
            Stream s;
            s.mode = 2;
            return s.Call({}, 5u, extra);
        },
        [&](int64_t, int32_t rc) { EXPECT_EQ(rc, kErrNoMemory); });
}

TEST(PeakDetectorHead, RunsCodesAndSweep) {
    HostArray x = HostArray::Doubles({0, 5, 5, 5, 0, 5, 5});
    HostArray starts = HostArray::Output<int32_t>();
    double thr = 1;
    int32_t width = 2, count = -1, err = 9;
    EXPECT_EQ(PeakDetector(x, &thr, &width, starts, &count, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(starts.values<int32_t>(), (std::vector<int32_t>{1, 5}));
    for (int32_t bad : {0, 7, 8}) {
        width = bad;
        EXPECT_EQ(PeakDetector(x, &thr, &width, starts, &count, &err), kErrBadWidth);
        EXPECT_EQ(err, kErrBadWidth);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(IsEmptied(starts));
    }
    HostArray empty = HostArray::NullBlock();
    width = 1;
    EXPECT_EQ(PeakDetector(empty, &thr, &width, starts, &count, &err), kErrBadWidth);
    width = 2;
    testhost::SweepResizeFailures([&] { return PeakDetector(x, &thr, &width, starts, &count, &err); }, -9,
                                  [&](int64_t, int32_t rc) {
                                      EXPECT_EQ(rc, -9);
                                      EXPECT_EQ(err, kErrNoMemory);
                                      EXPECT_EQ(count, 0);
                                      EXPECT_TRUE(IsEmptied(starts));
                                  });
}

}  // namespace
