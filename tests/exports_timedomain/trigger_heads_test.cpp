// Trigger heads through the shared library and the stand-in host.
#include <algorithm>
#include <cmath>

#include "timedomain_heads.h"

namespace {

using namespace timedomain_heads;

// One set of output handles for a trigger call. Triggerh fills all four; Triggerh_86 takes only
// the first three, since it carries armed states instead of last samples.
struct TriggerOut {
    HostArray idx = HostArray::Output<int32_t>(), counts = HostArray::Output<int32_t>(),
              found = HostArray::Output<int32_t>(), last = HostArray::Output<double>();
};

// Two channels of 30 samples: channel 0 rises through 0.5 at 5 and 20.
std::vector<double> TwoChannels() {
    // The record is stored channel by channel, so indices 30 to 59 are channel 1, which stays at
    // zero and never reaches the 0.5 level.
    std::vector<double> r(60, 0.0);
    for (int i = 5; i < 10; ++i) r[i] = 1;
    for (int i = 20; i < 25; ++i) r[i] = 1;
    return r;
}

// Both forms run on the same record and must agree on the firings, while each keeps its own kind
// of carried state. Hysteresis and slope have one element for two channels, which is accepted.
TEST(TriggerHeads, ListsCountsAndFlags) {
    HostArray rec = HostArray::Matrix<double>(2, 30, TwoChannels());
    HostArray level = HostArray::Doubles({0.5, 0.5}), hyst = HostArray::Doubles({0.1}),
              last = HostArray::Doubles({0, 0}), slope = HostArray::Of(std::vector<int32_t>{1});
    TriggerOut o;
    int32_t err = 5;
    EXPECT_EQ(Triggerh(rec, level, last, hyst, slope, 3, o.idx, o.counts, o.found, o.last, &err), 0);
    EXPECT_EQ(err, 0);
    // The list has 2 channels x 3 = 6 slots. Firings are packed from the front and the rest is
    // zero, so a 0 in the list is a firing only if counts covers it; found is a 0 or 1 per
    // channel, not a number of firings.
    EXPECT_EQ(o.idx.values<int32_t>(), (std::vector<int32_t>{5, 20, 0, 0, 0, 0}));
    EXPECT_EQ(o.counts.values<int32_t>(), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(o.found.values<int32_t>(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(o.last.values<double>(), (std::vector<double>{0, 0}));
    // Both channels start unarmed, yet the firing at 5 is still found because the zeros in samples
    // 0 to 4 arm channel 0 first.
    HostArray armed = HostArray::Of(std::vector<int32_t>{0, 0});
    TriggerOut p;
    EXPECT_EQ(Triggerh_86(rec, level, armed, hyst, slope, 3, p.idx, p.counts, p.found), 0);
    EXPECT_EQ(p.idx.values<int32_t>(), (std::vector<int32_t>{5, 20, 0, 0, 0, 0}));
    EXPECT_EQ(p.found.values<int32_t>(), (std::vector<int32_t>{1, 0}));
    // The states are written back into the caller's array. Channel 0 fires at 20 but is armed
    // again by the zeros from sample 25 on; channel 1 is armed and never fires.
    EXPECT_EQ(armed.values<int32_t>(), (std::vector<int32_t>{1, 1}));
    // maxCount 0: nothing fires, an empty list.
    EXPECT_EQ(Triggerh(rec, level, last, hyst, slope, 0, o.idx, o.counts, o.found, o.last, &err), 0);
    EXPECT_EQ(o.idx.dim(0), 0);
    EXPECT_EQ(o.counts.values<int32_t>(), (std::vector<int32_t>{0, 0}));
}

// Every entry of the running list is stored, not only the first 50.
TEST(TriggerHeads, LongListStoredInFull) {
    const int S = 200, C = 3;
    std::vector<double> r(C * S);
    for (int c = 0; c < C; ++c)
        for (int i = 0; i < S; ++i) r[c * S + i] = (i % 8) < 4 ? 0.0 : 1.0;  // fires every 8 samples
    HostArray rec = HostArray::Matrix<double>(C, S, r);
    HostArray level = HostArray::Doubles({0.5, 0.5, 0.5}), none = HostArray::NullBlock();
    TriggerOut o;
    int32_t err = 0;
    // With null arrays for last samples, hysteresis and slope the call still succeeds, and it
    // fires on the rising steps.
    EXPECT_EQ(Triggerh(rec, level, none, none, none, 30, o.idx, o.counts, o.found, o.last, &err), 0);
    EXPECT_EQ(err, 0);
    const auto idx = o.idx.values<int32_t>();
    ASSERT_EQ(idx.size(), 90u);
    EXPECT_EQ(o.counts.values<int32_t>(), (std::vector<int32_t>{25, 25, 25}));
    // Each channel fires at 4, 12, ..., 196, which is 25 times, below the limit of 30. The
    // channels follow each other without gaps, so channel 1 starts at index 25, not 30: idx[26] is
    // 4 + 8 * 1 = 12. The 90 - 75 = 15 slots left over are zero.
    for (int k = 0; k < 75; ++k) EXPECT_EQ(idx[k], 4 + 8 * (k % 25)) << k;
    for (int k = 75; k < 90; ++k) EXPECT_EQ(idx[k], 0);
}

// Streaming: blocks of 1, 7 and 4096 samples give the firings of one call
// (positions offset by the block start) with the carried armed state, and
// with the last sample on a record whose samples are all beyond the arming
// thresholds.
TEST(TriggerHeads, BlockSplitsEqualOneCall) {
    const int S = 5000;
    std::vector<double> sq(S);
    // The square wave holds -1 and 1 for 37 samples each, always outside the band of 0.5 around
    // level 0. One last sample is therefore enough to tell whether the channel is armed.
    for (int i = 0; i < S; ++i) sq[i] = ((i / 37) % 2) ? 1.0 : -1.0;
    std::vector<double> ramp = [&] {
        std::vector<double> v(S);
        // This signal passes slowly through the band, where a sample alone does not show whether
        // the channel was armed before. It is split only with the carried armed state.
        for (int i = 0; i < S; ++i) v[i] = std::sin(i * 0.013) + 0.3 * std::sin(i * 0.41);
        return v;
    }();
    HostArray level = HostArray::Doubles({0.0}), hyst = HostArray::Doubles({0.5});
    for (int32_t sl : {0, 1}) {
        HostArray slope = HostArray::Of(std::vector<int32_t>{sl});
        for (const auto *sig : {&sq, &ramp}) {
            // Cuts the signal into blocks, feeds them in order and returns the firing positions in
            // the whole signal. The armed array and lastVals live outside the loop because they
            // are the only link between one block and the next.
            auto run = [&](int64_t size, bool carried) {
                std::vector<int32_t> pos;
                HostArray armed = HostArray::NullBlock();
                std::vector<double> lastVals = {0.0};
                const auto cuts = Cuts(S, size, 1);
                for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                    const std::vector<double> b(sig->begin() + cuts[k], sig->begin() + cuts[k + 1]);
                    HostArray rec = HostArray::Matrix<double>(1, static_cast<int32_t>(b.size()), b);
                    TriggerOut o;
                    // The limit applies to each call, so it has to exceed the firings of the whole
                    // signal; otherwise one call would be cut short where many small blocks would
                    // not.
                    const int32_t maxCount = 1000;
                    if (carried) {
                        EXPECT_EQ(Triggerh_86(rec, level, armed, hyst, slope, maxCount, o.idx, o.counts, o.found), 0);
                    } else {
                        int32_t err = 0;
                        HostArray last = HostArray::Of(lastVals);
                        EXPECT_EQ(Triggerh(rec, level, last, hyst, slope, maxCount, o.idx, o.counts, o.found,
                                           o.last, &err),
                                  0);
                        // The new last samples become the next block's input. Without this, a rise
                        // whose low side ends one block and whose high side starts the next would
                        // be lost.
                        lastVals = o.last.values<double>();
                    }
                    const auto idx = o.idx.values<int32_t>();
                    const int32_t c = o.counts.values<int32_t>()[0];
                    // Only the first c entries are firings, the rest is padding. Positions count
                    // from the block start: with blocks of 7, index 2 in the block starting at 35
                    // is sample 37.
                    for (int32_t j = 0; j < c; ++j) pos.push_back(idx[j] + static_cast<int32_t>(cuts[k]));
                }
                return pos;
            };
            const auto whole86 = run(S, true);
            // Guards against a comparison of empty lists, which would pass without testing
            // anything.
            ASSERT_GE(whole86.size(), 10u);
            for (int64_t size : {1, 7, 4096}) EXPECT_EQ(run(size, true), whole86) << size;
            if (sig == &sq) {
                const auto whole = run(S, false);
                EXPECT_EQ(whole, whole86);
                for (int64_t size : {1, 7, 4096}) EXPECT_EQ(run(size, false), whole) << size;
            }
        }
    }
}

TEST(TriggerHeads, CodesAndShapes) {
    HostArray rec = HostArray::Matrix<double>(2, 30, TwoChannels());
    HostArray level = HostArray::Doubles({0.5, 0.5}), none = HostArray::NullBlock();
    int32_t err = 0;
    {
        TriggerOut o;
        // Triggerh returns 0 for a refused argument and puts the code in err, whereas Triggerh_86
        // returns the code itself. The pairs below check the same condition through both routes.
        EXPECT_EQ(Triggerh(rec, level, none, none, none, -1, o.idx, o.counts, o.found, o.last, &err), 0);
        EXPECT_EQ(err, kErrNegativeLength);
        EXPECT_TRUE(IsEmptied(o.idx));
        EXPECT_TRUE(IsEmptied(o.last));
        EXPECT_EQ(Triggerh_86(rec, level, none, none, none, -1, o.idx, o.counts, o.found), kErrNegativeLength);
        // channels x maxCount beyond a size word.
        EXPECT_EQ(Triggerh(rec, level, none, none, none, INT32_MAX, o.idx, o.counts, o.found, o.last, &err), 0);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_EQ(Triggerh_86(rec, level, none, none, none, INT32_MAX, o.idx, o.counts, o.found), kErrNoMemory);
    }
    {
        // A per-channel array with a negative count.
        HostArray bad = HostArray::Doubles({0.5});
        // The count word is overwritten after the array is built, so the head sees a length of -1.
        // It is passed as the level in one call and as the armed states in the other.
        SetSizeWord(bad, 0, -1);
        TriggerOut o;
        EXPECT_EQ(Triggerh(rec, bad, none, none, none, 2, o.idx, o.counts, o.found, o.last, &err), 0);
        EXPECT_EQ(err, kErrNegativeLength);
        EXPECT_TRUE(IsEmptied(o.counts));
        EXPECT_EQ(Triggerh_86(rec, level, bad, none, none, 2, o.idx, o.counts, o.found), kErrNegativeLength);
    }
    {
        // No columns: nothing read, the last samples pass through.
        HostArray noCols = HostArray::Matrix<double>(2, 0, {});
        HostArray last = HostArray::Doubles({-3, 4});
        TriggerOut o;
        EXPECT_EQ(Triggerh(noCols, level, last, none, none, 2, o.idx, o.counts, o.found, o.last, &err), 0);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(o.last.values<double>(), (std::vector<double>{-3, 4}));
    }
    {
        // The same array passed as last samples and new last samples.
        HostArray last = HostArray::Doubles({0, 0});
        TriggerOut o;
        // The handle is input and output at once, so the old samples must be used before the new
        // ones replace them.
        EXPECT_EQ(Triggerh(rec, level, last, none, none, 3, o.idx, o.counts, o.found, last, &err), 0);
        EXPECT_EQ(o.counts.values<int32_t>(), (std::vector<int32_t>{2, 0}));
        EXPECT_EQ(last.values<double>(), (std::vector<double>{0, 0}));
    }
    {
        // A short armed array is extended to one state per channel.
        HostArray armed = HostArray::Of(std::vector<int32_t>{1});
        TriggerOut o;
        EXPECT_EQ(Triggerh_86(rec, level, armed, none, none, 3, o.idx, o.counts, o.found), 0);
        // The missing second state is added in the caller's array, so the next block can be called
        // with a full set.
        EXPECT_EQ(armed.dim(0), 2);
        EXPECT_EQ(o.idx.values<int32_t>()[0], 5);
    }
}

TEST(TriggerHeads, FailureSweeps) {
    HostArray rec = HostArray::Matrix<double>(2, 30, TwoChannels());
    HostArray level = HostArray::Doubles({0.5}), none = HostArray::NullBlock();
    TriggerOut o;
    int32_t err = 0;
    // Triggerh: the host's status is the result; the outputs up to and
    // including the failing one are emptied, the later ones untouched.
    testhost::SweepResizeFailures(
        [&] { return Triggerh(rec, level, none, none, none, 3, o.idx, o.counts, o.found, o.last, &err); }, -4,
        [&](int64_t k, int32_t rc) {
            // A refused resize is the one failure here that Triggerh returns directly, with
            // kErrNoMemory in err beside it; refused arguments and failed allocations are read
            // from err.
            EXPECT_EQ(rc, -4);
            EXPECT_EQ(err, kErrNoMemory);
            const HostArray *outs[4] = {&o.idx, &o.counts, &o.found, &o.last};
            // The outputs are listed in the order in which they are sized, and k counts from 1:
            // for k = 2, idx and counts must be empty.
            for (int64_t j = 0; j < k; ++j) EXPECT_TRUE(IsEmptied(*outs[j])) << k << " " << j;
        });
    // The armed array is extended too (a fresh one per call).
    auto call86 = [&] {
        // After a successful run a kept array would already hold two states and need no extending,
        // so the sweep would no longer meet that resize.
        HostArray armed = HostArray::NullBlock();
        return Triggerh_86(rec, level, armed, none, none, 3, o.idx, o.counts, o.found);
    };
    testhost::SweepResizeFailures(
        call86, 6,
        [&](int64_t, int32_t rc) {
            // The status 6 does not come through: this form turns a positive status into
            // kErrNoMemory, whichever resize was refused.
            EXPECT_EQ(rc, kErrNoMemory);
            EXPECT_TRUE(IsEmptied(o.idx));
            EXPECT_TRUE(IsEmptied(o.counts));
            EXPECT_TRUE(IsEmptied(o.found));
        });
    testhost::SweepAllocFailures(
        [&] { return Triggerh(rec, level, none, none, none, 3, o.idx, o.counts, o.found, o.last, &err); },
        [&](int64_t, int32_t) {
            EXPECT_EQ(err, kErrNoMemory);
            EXPECT_TRUE(IsEmptied(o.idx));
            EXPECT_TRUE(IsEmptied(o.last));
        });
    testhost::SweepAllocFailures(call86, [&](int64_t, int32_t rc) {
                                     EXPECT_EQ(rc, kErrNoMemory);
                                     EXPECT_TRUE(IsEmptied(o.found));
                                 });
}

}  // namespace
