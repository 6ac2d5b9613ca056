// The call-site driver: which registry calls and table creates/destroys each
// ensure and release step makes, in order. Table requests are routed through
// a logging wrapper around the engine; the registry is the stand-in host's.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fft/fft.h"
#include "runtime/mutex.h"
#include "standin_host.h"
#include "boundary/fft_callsite.h"
#include "transforms/spectrum.h"

// The call-site driver is observed through the test build's table hook.
#ifdef ANALYSIS_TEST_HOOKS

namespace {

class DriverLog {
public:
    std::string events;
    int refuseCreates = 0;  // refuse this many of the next creates

    // Names go out as H1, H2 and so on in order of first sight, so expected strings need no
    // addresses. An address keeps its name until reset, even if it is freed and then handed out
    // again for another holder.
    std::string name(void *p) {
        auto it = names_.find(p);
        if (it != names_.end()) return it->second;
        const std::string n = "H" + std::to_string(names_.size() + 1);
        names_[p] = n;
        return n;
    }
    // Pulls the registry events the host logged since the last flush.
    void flushRegistry() {
        // seen_ is the index of the first host entry not yet copied, so each entry reaches the
        // text once however often this runs.
        const int64_t n = StandInCleanupLogSize();
        for (; seen_ < n; ++seen_) {
            void *rec = nullptr;
            const char c = StandInCleanupLogEntry(seen_, &rec);
            const char *what = c == 'R' ? "register" : c == 'W' ? "withdraw" : c == 'X' ? "host-release" : "FAULT";
            add(std::string(what) + " " + name(rec));
        }
    }
    // The separator goes in front of each event but the first: "create 8" followed by "register
    // H1" gives "create 8; register H1".
    void add(const std::string &e) { events += (events.empty() ? "" : "; ") + e; }
    // The events of one step, then cleared.
    std::string take() {
        // Registry calls made after the step's last table call are still only in the host's log.
        // Without this the "register H1" of a first call would turn up in the next step.
        flushRegistry();
        std::string e = events;
        events.clear();
        return e.empty() ? "(nothing)" : e;
    }
    void reset() {
        StandInCleanupReset();
        // Must go back to 0 together with the host's log: with an old value of 3, the first three
        // entries of the next test would be passed over.
        seen_ = 0;
        events.clear();
        names_.clear();
        refuseCreates = 0;
    }

private:
    int64_t seen_ = 0;
    std::map<void *, std::string> names_;
};

DriverLog gLog;

FFTTable *LoggedCreate(int32_t n) {
    // Registry calls made before this request have to stand before it in the text, so they are
    // copied in first.
    gLog.flushRegistry();
    // A refused create never reaches the engine, so the cache stays as it was. The count drops
    // with each refusal, and at 0 creates work again.
    if (gLog.refuseCreates > 0) {
        --gLog.refuseCreates;
        gLog.add("create " + std::to_string(n) + " -> null");
        return nullptr;
    }
    FFTTable *t = CreateFFTTable(n);
    gLog.add("create " + std::to_string(n));
    return t;
}

void LoggedDestroy(FFTTable *t) {
    gLog.flushRegistry();
    // The length is read before the destroy, because dropping the last reference may free the
    // table.
    gLog.add(t == nullptr ? std::string("destroy null") : "destroy " + std::to_string(t->length));
    DestroyFFTTable(t);
}

bool CacheEmpty() {
    GlobalFFTLock lock;
    return FFTTableCacheHead() == nullptr;
}

class CallSite : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.reset();
        SetCallSiteTableFunctions(LoggedCreate, LoggedDestroy);
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT, so neither the wrappers nor a pending
        // allocation failure carries over into the next test.
        SetCallSiteTableFunctions(nullptr, nullptr);
        StandInFailAllocAt(0);
        EXPECT_EQ(StandInCleanupFaults(), 0);
        EXPECT_EQ(StandInCleanupLive(), 0) << "a registration outlived the test";
        EXPECT_TRUE(CacheEmpty()) << "a table reference leaked";
    }
    // Runs one step, prints and returns its events.
    std::string Step(const char *what, errnum rc) {
        // The code is only printed here; a test that depends on it compares it separately.
        std::string e = gLog.take();
        std::printf("  %-44s rc %-6d | %s\n", what, rc, e.c_str());
        return e;
    }
};

TEST_F(CallSite, PlainCellLifecycle) {
    InstanceCell cell = nullptr;
    errnum rc = EnsureCallSiteTable(&cell, 8);
    EXPECT_EQ(Step("first call, length 8", rc), "create 8; register H1");
    ASSERT_EQ(rc, 0);
    void *holder = cell;
    ASSERT_NE(holder, nullptr);
    FFTTable *t8 = CellTable(&cell);
    EXPECT_EQ(t8->length, 8);
    EXPECT_EQ(StandInCleanupIsRegistered(holder), 1);

    rc = EnsureCallSiteTable(&cell, 8);
    EXPECT_EQ(Step("same length 8", rc), "(nothing)");
    EXPECT_EQ(cell, holder);
    EXPECT_EQ(CellTable(&cell), t8);

    rc = EnsureCallSiteTable(&cell, 12);
    // The old table goes before the new one is requested, so a rebuild that fails cannot fall back
    // on the old length.
    EXPECT_EQ(Step("new length 12", rc), "destroy 8; create 12");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(cell, holder) << "the holder stays where it is";
    EXPECT_EQ(CellTable(&cell)->length, 12);
    EXPECT_EQ(StandInCleanupIsRegistered(holder), 1);

    gLog.refuseCreates = 1;
    rc = EnsureCallSiteTable(&cell, 16);
    // With 12 already destroyed the holder has no table left, so it is withdrawn from the registry
    // and the cell goes back to null.
    EXPECT_EQ(Step("rebuild to 16, creation fails", rc), "destroy 12; create 16 -> null; withdraw H1");
    EXPECT_EQ(rc, kErrNoMemory);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(StandInCleanupWithdrawCalls(), 1);

    rc = EnsureCallSiteTable(&cell, 5);
    const std::string again = Step("next call starts afresh, length 5", rc);
    EXPECT_EQ(rc, 0);
    // The new holder may get the freed one's address, and with it the name H1, or a new address
    // and H2. Only the H is matched.
    EXPECT_NE(again.find("create 5; register H"), std::string::npos) << again;
    // One registration from the first call and one from this one; the rebuild to 12 added none.
    EXPECT_EQ(StandInCleanupRegisterCalls(), 2);

    // The host discards the call site: it calls the registered procedure.
    EXPECT_EQ(StandInReleaseCallSite(cell), 1);
    const std::string rel = Step("host releases the call site", 0);
    EXPECT_NE(rel.find("host-release H"), std::string::npos) << rel;
    EXPECT_NE(rel.find("destroy 5"), std::string::npos) << rel;
}

TEST_F(CallSite, PlainFirstCreationFails) {
    InstanceCell cell = nullptr;
    gLog.refuseCreates = 1;
    errnum rc = EnsureCallSiteTable(&cell, 8);
    EXPECT_EQ(Step("first call, creation fails", rc), "create 8 -> null");
    EXPECT_EQ(rc, kErrNoMemory);
    EXPECT_EQ(cell, nullptr);
    // The table is created before the holder is registered, so a refused first create leaves
    // nothing to withdraw.
    EXPECT_EQ(StandInCleanupRegisterCalls() + StandInCleanupWithdrawCalls(), 0);
}

TEST_F(CallSite, PlainHolderAllocationFails) {
    InstanceCell cell = nullptr;
    StandInFailAllocAt(1);
    errnum rc = EnsureCallSiteTable(&cell, 8);
    StandInFailAllocAt(0);
    if (StandInAllocCalls() == 0) GTEST_SKIP() << "allocation hook not compiled in";
    // No create is logged, which shows that the holder is allocated before a table is requested.
    EXPECT_EQ(Step("holder allocation fails", rc), "(nothing)");
    EXPECT_EQ(rc, kErrNoMemory);
    EXPECT_EQ(cell, nullptr);
}

TEST_F(CallSite, TwoCellsShareTheCache) {
    // Two call sites of one length share one table; the cache empties only
    // when both are released.
    InstanceCell a = nullptr, b = nullptr;
    ASSERT_EQ(EnsureCallSiteTable(&a, 64), 0);
    ASSERT_EQ(EnsureCallSiteTable(&b, 64), 0);
    EXPECT_EQ(CellTable(&a), CellTable(&b));
    // One reference for each site, although both cells point at the same table.
    EXPECT_EQ(CellTable(&a)->refCount, 2u);
    Step("two sites, length 64", 0);
    EXPECT_EQ(StandInReleaseAll(), 2);
    Step("host releases all", 0);
}

TEST_F(CallSite, InstanceNeverTouchesRegistry) {
    InstanceCell cell = nullptr;
    ASSERT_EQ(EnsureTransformInstance(&cell), 0);
    TransformInstance *inst = CellInstance(&cell);
    ASSERT_NE(inst, nullptr);
    // A new record starts with both holders null; each gets its table later, through its own
    // ensure call.
    EXPECT_EQ(inst->first, nullptr);
    EXPECT_EQ(inst->second, nullptr);
    EXPECT_EQ(EnsureTransformInstance(&cell), 0);
    EXPECT_EQ(CellInstance(&cell), inst) << "an existing record is kept";

    errnum rc = EnsureInstanceTable(&inst->first, 8);
    EXPECT_EQ(Step("_IDP first, length 8", rc), "create 8");
    TableHolder *h = inst->first;
    rc = EnsureInstanceTable(&inst->first, 8);
    EXPECT_EQ(Step("_IDP first, same length", rc), "(nothing)");
    rc = EnsureInstanceTable(&inst->first, 10);
    EXPECT_EQ(Step("_IDP first, new length 10", rc), "destroy 8; create 10");
    EXPECT_EQ(inst->first, h);

    gLog.refuseCreates = 1;
    rc = EnsureInstanceTable(&inst->second, 6);
    EXPECT_EQ(Step("_IDP second, creation fails", rc), "create 6 -> null");
    EXPECT_EQ(rc, kErrNoMemory);
    EXPECT_EQ(inst->second, nullptr);
    EXPECT_EQ(inst->first, h) << "the other holder stays";
    EXPECT_EQ(CellInstance(&cell), inst);

    rc = EnsureInstanceTable(&inst->second, 6);
    // No destroy comes first, because the failed create left this holder null.
    EXPECT_EQ(Step("_IDP second, later call", rc), "create 6");

    gLog.refuseCreates = 1;
    rc = EnsureInstanceTable(&inst->second, 7);
    EXPECT_EQ(Step("_IDP second, rebuild fails", rc), "destroy 6; create 7 -> null");
    EXPECT_EQ(inst->second, nullptr);
    ASSERT_EQ(EnsureInstanceTable(&inst->second, 7), 0);
    Step("_IDP second, refilled with 7", 0);

    EXPECT_EQ(ReleaseTransformInstance(&cell), 0);
    // The string fixes the order too: the table of first (10) goes before that of second (7).
    EXPECT_EQ(Step("TransformUnreserveProc", 0), "destroy 10; destroy 7");
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(StandInCleanupLogSize(), 0) << "_IDP sites never call the registry";
}

TEST_F(CallSite, UnreserveEdgeCases) {
    // A cell that holds null, and a null cell address: 0, nothing changes.
    InstanceCell cell = nullptr;
    EXPECT_EQ(ReleaseTransformInstance(&cell), 0);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(ReleaseTransformInstance(nullptr), 0);
    EXPECT_EQ(Step("unreserve on null", 0), "(nothing)");

    // Only `first` set: that holder is released, the record freed.
    ASSERT_EQ(EnsureTransformInstance(&cell), 0);
    ASSERT_EQ(EnsureInstanceTable(&CellInstance(&cell)->first, 9), 0);
    Step("_IDP first, length 9", 0);
    EXPECT_EQ(ReleaseTransformInstance(&cell), 0);
    EXPECT_EQ(Step("unreserve, only first held", 0), "destroy 9");
    EXPECT_EQ(cell, nullptr);

    // A record that never got a table (its creation failed).
    ASSERT_EQ(EnsureTransformInstance(&cell), 0);
    gLog.refuseCreates = 1;
    // The record exists but first is still null, so the release below has a record to free and no
    // table to destroy.
    EXPECT_EQ(EnsureInstanceTable(&CellInstance(&cell)->first, 9), kErrNoMemory);
    Step("_IDP first, creation fails", kErrNoMemory);
    EXPECT_EQ(ReleaseTransformInstance(&cell), 0);
    EXPECT_EQ(Step("unreserve, no holder", 0), "(nothing)");
    EXPECT_EQ(cell, nullptr);

    // The record itself cannot be had.
    StandInFailAllocAt(1);
    // The cell is null after the release above, so the record must be allocated anew, and that is
    // the request made to fail.
    const errnum rc = EnsureTransformInstance(&cell);
    StandInFailAllocAt(0);
    if (StandInAllocCalls() > 0) {
        EXPECT_EQ(rc, kErrNoMemory);
        EXPECT_EQ(cell, nullptr);
    }
}

}  // namespace

#else

TEST(CallSite, NeedsTestHooks) { GTEST_SKIP() << "built without ANALYSIS_TEST_HOOKS"; }

#endif
