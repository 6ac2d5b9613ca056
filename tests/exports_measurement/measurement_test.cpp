// Measurement heads through the shared library and the stand-in host: the
// checks made before any computation, the caller's records, the call-site
// scratch in both cell forms, allocation failure at every index, and the
// single-measurement fetch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "analysis.h"
#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"

namespace {

using testhost::HostArray;

// In the allocation sweep the first two codes are told apart by the outputs: kErrNoMemory leaves
// them untouched, kErrEdgeRecords comes with zeros.
constexpr int32_t kErrNoMemory = -20001, kErrEdgeRecords = -20311, kErrEmpty = -20312, kErrOrder = -20313,
                  kErrDt = -20315, kErrMethod = -20316, kErrBins = -20317, kErrMissing = -20331,
                  kErrTooFewEdges = -20308;

// 7 samples at 0 then 3 at 1, three times: mid crossings at 6.5, 9.5, 16.5...
std::vector<double> Square73() {
    // Thirty samples with period 10. The third high part runs to the end of the record without
    // falling again, so there are five mid crossings: 6.5, 9.5, 16.5, 19.5 and 26.5.
    std::vector<double> x;
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 10; ++i) x.push_back(i < 7 ? 0.0 : 1.0);
    return x;
}

// Frees what a test left in a cell: the host's release for a plain cell (as
// the host does when it drops the call site), the unreserve procedure for an
// _IDP cell.
void DropCell(InstanceCell &cell, bool idp) {
    // A null cell holds nothing, as after a call that was refused or that failed to get its
    // scratch, so there is nothing to give back.
    if (cell == nullptr) return;
    if (idp)
        MeasurementUnreserveProc(&cell);
    else
        StandInReleaseCallSite(cell);
    // The plain release receives the pointer by value and cannot clear the caller's cell; without
    // this the next call would take the released record for live scratch.
    cell = nullptr;
}

// Every head with a cell, called the same way: [form](cell, outputs...)
struct Outputs {
    // Eleven values is the need of TransMeas, the widest head; StateLevels fills the first three
    // and the pulse and cycle heads the first seven.
    double v[11];
};

using Head = std::function<int32_t(bool idp, InstanceCell *, ReferenceLevels *, StateLevelSettings *, Outputs &)>;

struct NamedHead {
    // Also compared in the tests, where StateLevels is left out of some cases and the number of
    // outputs to check depends on the head.
    const char *name;
    Head call;
};

// The lambdas hold y by reference and N by value, so the array must outlive the returned list;
// passing a temporary array would leave them dangling.
std::vector<NamedHead> Heads(const HostArray &y, int32_t N = 1) {
    return {
        {"StateLevels",
         [&y](bool idp, InstanceCell *c, ReferenceLevels *, StateLevelSettings *s, Outputs &o) {
             // StateLevels takes no records. Its bin count is picked out of the settings, with 10
             // if there are none, its method is fixed at 0 and the levels are ignored, so null
             // records and a bad method cannot be tried through it.
             const int32_t bins = s != nullptr ? s->bins : 10;
             return idp ? StateLevels_IDP(y, 0, bins, c, &o.v[0], &o.v[1], &o.v[2], 0, 0.0, 1.0)
                        : StateLevels(y, 0, bins, c, &o.v[0], &o.v[1], &o.v[2], 0, 0.0, 1.0);
         }},
        {"TransMeas",
         [&y, N](bool idp, InstanceCell *c, ReferenceLevels *l, StateLevelSettings *s, Outputs &o) {
             double *v = o.v;
             return idp ? TransMeas_IDP(y, 1, N, l, s, c, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8,
                                        v + 9, v + 10, 0, 0.0, 1.0)
                        : TransMeas(y, 1, N, l, s, c, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8,
                                    v + 9, v + 10, 0, 0.0, 1.0);
         }},
        {"PulseMeasEx",
         [&y, N](bool idp, InstanceCell *c, ReferenceLevels *l, StateLevelSettings *s, Outputs &o) {
             // The 0 after the first 1 is singlePulse, and N follows it; PulseMeas has the same
             // list without that argument.
             double *v = o.v;
             return idp ? PulseMeasEx_IDP(y, 1, 0, N, l, s, c, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, 0, 0.0,
                                          1.0)
                        : PulseMeasEx(y, 1, 0, N, l, s, c, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, 0, 0.0, 1.0);
         }},
        {"CycleRMSAverage",
         [&y, N](bool idp, InstanceCell *c, ReferenceLevels *l, StateLevelSettings *s, Outputs &o) {
             double *v = o.v;
             return idp ? CycleRMSAverage_IDP(y, N, l, s, c, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, 0, 0.0, 1.0)
                        : CycleRMSAverage(y, N, l, s, c, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, 0, 0.0, 1.0);
         }},
    };
}

Outputs Marked() {
    Outputs o;
    // No measurement of the square wave gives 42, so a value still at the mark was not written,
    // and a zeroed output can be told from an untouched one.
    for (double &d : o.v) d = 42.0;
    return o;
}

TEST(MeasurementHeads, HeadChecksReturnAtOnceAndWriteNothing) {
    // Clears the registry counts left by earlier tests, so that the zero at the end speaks for the
    // calls made here alone.
    StandInCleanupReset();
    HostArray y = HostArray::Of(Square73());
    for (const auto &h : Heads(y)) {
        for (bool idp : {false, true}) {
            SCOPED_TRACE(testing::Message() << h.name << (idp ? "_IDP" : ""));
            ReferenceLevels lv{90, 50, 10, 1};
            // The fields are method and bins: {0, 0} has a good method with no bins, {3, 10}
            // enough bins with a method that is refused. Each record has one fault, so the
            // expected code is certain.
            StateLevelSettings bad[] = {{0, 0}, {3, 10}};
            const int32_t want[] = {kErrBins, kErrMethod};
            for (int k = 0; k < 2; ++k) {
                if (k == 1 && std::string(h.name) == "StateLevels") continue;  // takes its method by value
                InstanceCell cell = nullptr;
                Outputs o = Marked();
                EXPECT_EQ(h.call(idp, &cell, &lv, &bad[k], o), want[k]);
                for (double d : o.v) EXPECT_EQ(d, 42.0);
                // The cell stays null because a refused call must stop before it sets up scratch;
                // otherwise the test would also have to release it.
                EXPECT_EQ(cell, nullptr);
            }
            if (std::string(h.name) == "StateLevels") continue;
            StateLevelSettings st{0, 10};
            InstanceCell cell = nullptr;
            Outputs o = Marked();
            // The two calls share one set of marks: neither a missing levels record nor a missing
            // settings record may write an output or fill the cell.
            EXPECT_EQ(h.call(idp, &cell, nullptr, &st, o), kErrMissing);
            EXPECT_EQ(h.call(idp, &cell, &lv, nullptr, o), kErrMissing);
            for (double d : o.v) EXPECT_EQ(d, 42.0);
            EXPECT_EQ(cell, nullptr);
        }
    }
    EXPECT_EQ(StandInCleanupLive(), 0);
}

TEST(MeasurementHeads, ResultsAndTheCallersRecords) {
    HostArray y = HostArray::Of(Square73());
    StateLevelSettings st{0, 10};
    for (bool idp : {false, true}) {
        SCOPED_TRACE(idp ? "_IDP" : "plain");
        // One cell serves every head in this turn of the loop, and the bin count stays 10
        // throughout. It is dropped only at the end, with the release that suits its form.
        InstanceCell cell = nullptr;
        double hi = 0, lo = 0, amp = 0;
        ASSERT_EQ(idp ? StateLevels_IDP(y, 0, 10, &cell, &hi, &lo, &amp, 0, 0, 1)
                      : StateLevels(y, 0, 10, &cell, &hi, &lo, &amp, 0, 0, 1),
                  0);
        // Ten bins over the range 0 to 1 are 0.1 wide. The states are the centres of the fullest
        // bins, the first at 0.05 and the last at 0.95, which makes the amplitude 0.9.
        EXPECT_NEAR(lo, 0.05, 1e-15);
        EXPECT_NEAR(hi, 0.95, 1e-15);
        EXPECT_NEAR(amp, 0.9, 1e-15);

        // Percent levels 10/50/90 on states 0.05 and 0.95 are 0.14, 0.5 and
        // 0.86; the caller's record keeps its percent values and units, on
        // success and on failure alike.
        ReferenceLevels lv{90, 50, 10, 1};
        double o[11];
        auto trans = [&](int32_t N) {
            return idp ? TransMeas_IDP(y, 1, N, &lv, &st, &cell, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7,
                                       o + 8, o + 9, o + 10, 0, 0, 1)
                       : TransMeas(y, 1, N, &lv, &st, &cell, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7,
                                   o + 8, o + 9, o + 10, 0, 0, 1);
        };
        // The second call shows that the record was not converted in place: if the low level had
        // become 0.14 with units still percent, it would now be read as 0.14 % and give 0.05 +
        // 0.0014 * 0.9 = 0.05126.
        for (int call = 0; call < 2; ++call) {
            ASSERT_EQ(trans(1), 0);
            EXPECT_NEAR(o[4], 0.14, 1e-15);
            EXPECT_NEAR(o[5], 0.5, 1e-15);
            EXPECT_NEAR(o[6], 0.86, 1e-15);
            EXPECT_NEAR(o[2], 6.14, 1e-12);  // first crossing: low level on the 6 -> 7 step
            EXPECT_EQ(lv.low, 10.0);
            EXPECT_EQ(lv.mid, 50.0);
            EXPECT_EQ(lv.high, 90.0);
            EXPECT_EQ(lv.units, 1);
        }
        // The record has only five mid crossings, so there is no ninth transition. The outputs are
        // zeroed, where the checks on the arguments leave them as they were.
        EXPECT_EQ(trans(9), -20310);
        for (int k = 0; k < 11; ++k) EXPECT_EQ(o[k], 0.0);
        EXPECT_EQ(lv.low, 10.0);
        EXPECT_EQ(lv.high, 90.0);

        // PulseMeas is PulseMeasEx with singlePulse 0.
        double p[7], q[7];
        // Both are plain heads even in the _IDP turn, where they are handed the cell that the _IDP
        // heads have already filled for the same 10 bins.
        ASSERT_EQ(PulseMeas(y, 1, 1, &lv, &st, &cell, p, p + 1, p + 2, p + 3, p + 4, p + 5, p + 6, 0, 0, 1), 0);
        ASSERT_EQ(PulseMeasEx(y, 1, 0, 1, &lv, &st, &cell, q, q + 1, q + 2, q + 3, q + 4, q + 5, q + 6, 0, 0, 1), 0);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(p[k], q[k]);
        // From the crossings 6.5, 9.5 and 16.5: period 16.5 - 6.5, width 9.5 - 6.5, duty cycle 3 /
        // 10 and centre (6.5 + 9.5) / 2.
        EXPECT_DOUBLE_EQ(p[0], 10.0);  // period
        EXPECT_DOUBLE_EQ(p[1], 3.0);   // width
        EXPECT_DOUBLE_EQ(p[2], 0.3);   // duty cycle
        EXPECT_DOUBLE_EQ(p[3], 8.0);   // centre

        // The cycle head does not rewrite the record either.
        double c[7];
        ASSERT_EQ(idp ? CycleRMSAverage_IDP(y, 1, &lv, &st, &cell, c, c + 1, c + 2, c + 3, c + 4, c + 5, c + 6, 0, 0, 1)
                      : CycleRMSAverage(y, 1, &lv, &st, &cell, c, c + 1, c + 2, c + 3, c + 4, c + 5, c + 6, 0, 0, 1),
                  0);
        // The first cycle, from 6.5 to 16.5, covers samples 7 to 16: three ones and seven zeros.
        // Since 1 squared is 1, the mean square is 0.3 as well.
        EXPECT_DOUBLE_EQ(c[0], 0.3);            // mean over 10 samples
        EXPECT_DOUBLE_EQ(c[1], std::sqrt(0.3)); // rms
        EXPECT_EQ(lv.mid, 50.0);
        EXPECT_EQ(lv.units, 1);
        DropCell(cell, idp);
    }
}

TEST(MeasurementHeads, PlainCellScratchFollowsTheBinCount) {
    // The count of registrations checked below is a running total, so it has to start from zero
    // here.
    StandInCleanupReset();
    HostArray y = HostArray::Of(Square73());
    InstanceCell cell = nullptr;
    double hi, lo, amp;
    ASSERT_EQ(StateLevels(y, 0, 10, &cell, &hi, &lo, &amp, 0, 0, 1), 0);
    // Remembers the address of the first record so that its registration can be looked up after
    // the cell has been cleared. It is used only as a key and must not be read through once the
    // record is gone.
    void *record = cell;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(StandInCleanupIsRegistered(record), 1);
    // Same bins: nothing allocated, nothing registered again.
    const int64_t a0 = StandInAllocCalls();
    ASSERT_EQ(StateLevels(y, 0, 10, &cell, &hi, &lo, &amp, 0, 0, 1), 0);
    EXPECT_EQ(StandInAllocCalls(), a0);
    // Other bins: the scratch is replaced, one registration stays.
    ASSERT_EQ(StateLevels(y, 0, 20, &cell, &hi, &lo, &amp, 0, 0, 1), 0);
    // The total is still one after three calls, so replacing the scratch for 20 bins did not
    // register the record a second time.
    EXPECT_EQ(StandInCleanupRegisterCalls(), 1);
    EXPECT_EQ(StandInCleanupLive(), 1);
    if (testhost::AllocHookEnabled()) {
        // A failed replacement withdraws the registration before the record
        // is freed, so the host can never call the cleanup on freed memory;
        // the cell is null and the next call starts again.
        StandInFailAllocAt(1);
        EXPECT_EQ(StateLevels(y, 0, 30, &cell, &hi, &lo, &amp, 0, 0, 1), kErrNoMemory);
        // Turns the forced failure off again; the retry with 30 bins further down needs its
        // allocations to succeed.
        StandInFailAllocAt(0);
        EXPECT_EQ(cell, nullptr);
        EXPECT_EQ(StandInCleanupLive(), 0);
        EXPECT_EQ(StandInCleanupIsRegistered(record), 0);
        // Returns how many cleanups were run. None may be left here, because the failed call has
        // already freed its own record.
        EXPECT_EQ(StandInReleaseAll(), 0);
        ASSERT_EQ(StateLevels(y, 0, 30, &cell, &hi, &lo, &amp, 0, 0, 1), 0);
        EXPECT_EQ(StandInCleanupLive(), 1);
    }
    // One cleanup is due on either path: that of the first record without the allocation hook, or
    // that of the record made by the retry with it.
    EXPECT_EQ(StandInReleaseAll(), 1);
    EXPECT_EQ(StandInCleanupFaults(), 0);
}

TEST(MeasurementHeads, InstanceCellsNeverCallTheRegistry) {
    StandInCleanupReset();
    HostArray y = HostArray::Of(Square73());
    InstanceCell cell = nullptr;
    double hi, lo, amp;
    ASSERT_EQ(StateLevels_IDP(y, 0, 10, &cell, &hi, &lo, &amp, 0, 0, 1), 0);
    // Changes both the method and the bin count, so the scratch has to adapt to 12 bins; even then
    // the registry log must stay empty.
    ASSERT_EQ(StateLevels_IDP(y, 2, 12, &cell, &hi, &lo, &amp, 0, 0, 1), 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(StandInCleanupLogSize(), 0);
    // The procedure clears the cell itself, which makes a second call on the same cell harmless; a
    // null address is accepted as well. All three return 0.
    EXPECT_EQ(MeasurementUnreserveProc(&cell), 0);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(MeasurementUnreserveProc(&cell), 0);
    EXPECT_EQ(MeasurementUnreserveProc(nullptr), 0);
    // A null cell address is refused like a scratch that cannot be had.
    EXPECT_EQ(StateLevels_IDP(y, 0, 10, nullptr, &hi, &lo, &amp, 0, 0, 1), kErrNoMemory);
}

TEST(MeasurementHeads, AllocationFailureAtEveryIndex) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "built without the allocation hook";
    HostArray y = HostArray::Of(Square73());
    for (const auto &h : Heads(y, 1)) {
        for (bool idp : {false, true}) {
            SCOPED_TRACE(testing::Message() << h.name << (idp ? "_IDP" : ""));
            ReferenceLevels lv{90, 50, 10, 1};
            StateLevelSettings st{0, 10};
            Outputs o{};
            InstanceCell cell = nullptr;
            auto call = [&]() {
                // Marked anew for each run, since the check depends on telling outputs this run
                // left alone from those it zeroed.
                o = Marked();
                const int32_t rc = h.call(idp, &cell, &lv, &st, o);
                return rc;
            };
            const int64_t n = testhost::SweepAllocFailures(
                [&]() {
                    const int32_t rc = call();
                    // Each run must start from a null cell. If the scratch survived, the next run
                    // would find it ready, make fewer allocations and never reach the failures in
                    // setting it up. The code is saved first because the release comes between the
                    // head and the return.
                    DropCell(cell, idp);
                    return rc;
                },
                [&](int64_t k, int32_t rc) {
                    SCOPED_TRACE(k);
                    // The scratch record, its counts, then the edge or
                    // crossing records of the core.
                    // records of the core: untouched outputs after the
                    // first, zeros after the second.
                    ASSERT_TRUE(rc == kErrNoMemory || rc == kErrEdgeRecords) << rc;
                    // Only the outputs the head was given are compared; the rest of the array
                    // keeps its marks and would fail the comparison with zero.
                    const int used = std::string(h.name) == "StateLevels" ? 3 : std::string(h.name) == "TransMeas" ? 11 : 7;
                    for (int i = 0; i < used; ++i) EXPECT_EQ(o.v[i], rc == kErrNoMemory ? 42.0 : 0.0) << i;
                    EXPECT_EQ(lv.low, 10.0);
                });
            // At least the scratch record and its counts are allocated, so fewer than two failures
            // would mean that the sweep had missed the setup.
            EXPECT_GE(n, 2);
            EXPECT_EQ(StandInCleanupLive(), 0);
        }
    }
}

// ---------------------------------------------------------------- fetch

TEST(MeasurementsFetch, HistogramOfMoreBinsThanSamples) {
    // Bin counts far above the 30 samples, up to INT32_MAX: the scratch
    // follows the samples, and the levels are the centres of the first and
    // last bins over [0, 1].
    const auto x = Square73();
    const ReferenceLevels lv{90, 50, 10, 1};
    // 31 is the first count above the 30 samples; at INT32_MAX a counter for each bin would take
    // gigabytes, and bin arithmetic in 32 bits would be at its limit.
    for (int32_t bins : {31, 1000000, INT32_MAX}) {
        SCOPED_TRACE(bins);
        const StateLevelSettings st{0, bins};
        // Width of one bin over the range 0 to 1. With 31 bins it is about 0.0323, so the low
        // state is near 0.0161 and the high state near 0.9839.
        const double w = 1.0 / bins;
        double r = 42, t[3] = {42, 42, 42};
        // Measurement 3 gives the low state and measurement 4 below the high one; the null session
        // makes each fetch stand by itself.
        ASSERT_EQ(measurements_fetch(nullptr, 3, &lv, &st, 1, x.data(), 30, &r, t, 0, 1), 0);
        EXPECT_NEAR(r, 0.5 * w, 1e-15);
        ASSERT_EQ(measurements_fetch(nullptr, 4, &lv, &st, 1, x.data(), 30, &r, t, 0, 1), 0);
        EXPECT_NEAR(r, (bins - 0.5) * w, 1e-15);
        HostArray y = HostArray::Of(x);
        InstanceCell cell = nullptr;
        double hi = 0, lo = 0, amp = 0;
        ASSERT_EQ(StateLevels_IDP(y, 0, bins, &cell, &hi, &lo, &amp, 0, 0, 1), 0);
        EXPECT_NEAR(lo, 0.5 * w, 1e-15);
        EXPECT_NEAR(hi, (bins - 0.5) * w, 1e-15);
        EXPECT_EQ(MeasurementUnreserveProc(&cell), 0);
    }
}

TEST(MeasurementsFetch, ChecksInOrderAndNullOutputs) {
    const auto x = Square73();
    const ReferenceLevels lv{90, 50, 10, 1};
    const StateLevelSettings st{0, 10}, noBins{0, 0}, badMethod{5, 10};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Some cases carry two faults to fix the order of the checks: with n 0 and dt 0 the empty
    // input wins, and a null x is reported before the null settings. NaN has a case of its own
    // because a test for dt <= 0 alone would let it through.
    struct Case {
        const char *what;
        const double *x;
        int32_t n;
        const ReferenceLevels *lv;
        const StateLevelSettings *st;
        double dt;
        int32_t rc;
    } cases[] = {
        {"n 0", x.data(), 0, &lv, &st, 0.0, kErrEmpty},       {"dt 0", x.data(), 30, &lv, &st, 0.0, kErrDt},
        {"dt NaN", x.data(), 30, &lv, &st, nan, kErrDt},      {"x null", nullptr, 30, &lv, nullptr, 1.0, kErrEmpty},
        {"settings null", x.data(), 30, nullptr, nullptr, 1.0, kErrMissing},
        {"levels null", x.data(), 30, nullptr, &st, 1.0, kErrMissing},
        {"bins 0", x.data(), 30, &lv, &noBins, 1.0, kErrBins}, {"method 5", x.data(), 30, &lv, &badMethod, 1.0, kErrMethod},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        double r = 42, t[3] = {42, 42, 42};
        EXPECT_EQ(measurements_fetch(nullptr, 22, c.lv, c.st, 1, c.x, c.n, &r, t, 0, c.dt), c.rc);
        // A refused fetch leaves the result and the times as they were, like the heads refused for
        // their arguments.
        EXPECT_EQ(r, 42.0);
        EXPECT_EQ(t[0], 42.0);
    }
    double r = 42, t[3] = {42, 42, 42};
    // Measurement 17 is the RMS over one cycle, the value CycleRMSAverage gives above, and the
    // times hold the start and end of that cycle.
    EXPECT_EQ(measurements_fetch(nullptr, 17, &lv, &st, 1, x.data(), 30, &r, t, 0, 1), 0);
    EXPECT_DOUBLE_EQ(r, std::sqrt(0.3));
    EXPECT_DOUBLE_EQ(t[0], 6.5);
    EXPECT_DOUBLE_EQ(t[2], 16.5);
    // A cycle has no middle time to report, so the second slot is not written.
    EXPECT_EQ(t[1], 42.0);
    // Null result and times are skipped.
    EXPECT_EQ(measurements_fetch(nullptr, 17, &lv, &st, 1, x.data(), 30, nullptr, nullptr, 0, 1), 0);
    // Marked again because the fetch of measurement 17 changed it. Measurement 34 succeeds without
    // a value: r keeps the mark, while the start and end times become 0.
    r = 42;
    EXPECT_EQ(measurements_fetch(nullptr, 34, &lv, &st, 1, x.data(), 30, &r, t, 0, 1), 0);
    EXPECT_EQ(r, 42.0);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_EQ(t[2], 0.0);
    if (testhost::AllocHookEnabled()) {
        StandInFailAllocAt(1);
        // Even a fetch with a null session needs scratch of its own, so the first failed
        // allocation is reported to the caller.
        EXPECT_EQ(measurements_fetch(nullptr, 4, &lv, &st, 1, x.data(), 30, &r, t, 0, 1), kErrNoMemory);
        StandInFailAllocAt(0);
    }
    int dummy = 0;
    void *obj = &dummy;
    // Creating a session succeeds without replacing the pointer it is given, so obj still points
    // at the local; clear accepts that pointer and destroy accepts null.
    EXPECT_EQ(measurements_create(&obj), 0);
    EXPECT_EQ(obj, &dummy);
    EXPECT_EQ(measurements_clear(obj), 0);
    EXPECT_EQ(measurements_destroy(nullptr), 0);
}

}  // namespace
