// The generic per-call-site record on a toy record that owns one buffer:
// which registry calls each step makes, and that nothing leaks or stays
// registered, for plain cells and _IDP cells.
#include <gtest/gtest.h>

#include <cstdint>

#include "boundary/callsite.h"
#include "runtime/alloc.h"
#include "standin_host.h"

namespace {

int gLive = 0;        // buffers held by toy records
bool gRefuse = false;  // the next build fails

// A record built for a length: owns a buffer of that many int32.
struct Toy {
    int32_t length;
    int32_t *buffer;

    bool fits(int32_t n) const { return buffer != nullptr && length == n; }
    errnum build(int32_t n) {
        if (gRefuse) {
            gRefuse = false;
            return kErrSelector;  // any code: passed on unchanged
        }
        void *p = nullptr;
        if (AllocBuffer(&p, sizeof(int32_t) * static_cast<size_t>(n)) != 0) return kErrNoMemory;
        buffer = static_cast<int32_t *>(p);
        length = n;
        ++gLive;
        return kOk;
    }
    void release() {
        if (buffer != nullptr) {
            FreeBuffer(buffer);
            --gLive;
        }
        buffer = nullptr;
        length = 0;
    }
};

using Site = CallSite<Toy>;

class GenericCallSite : public ::testing::Test {
protected:
    void SetUp() override {
        StandInCleanupReset();
        gLive = 0;
        gRefuse = false;
    }
    void TearDown() override {
        EXPECT_EQ(gLive, 0) << "a toy buffer leaked";
        EXPECT_EQ(StandInCleanupLive(), 0) << "a registration outlived the test";
        EXPECT_EQ(StandInCleanupFaults(), 0);
    }
};

TEST_F(GenericCallSite, PlainCellRegistersOnceAndWithdrawsOnFailure) {
    InstanceCell cell = nullptr;
    Toy *t = nullptr;
    ASSERT_EQ(Site::Keep(&cell, CellForm::kPlain, 4, &t), 0);
    ASSERT_EQ(t, cell);
    EXPECT_EQ(t->length, 4);
    EXPECT_EQ(StandInCleanupIsRegistered(cell), 1);

    // Same key: kept as it is. Another key: rebuilt in place, still registered once.
    Toy *again = nullptr;
    ASSERT_EQ(Site::Keep(&cell, CellForm::kPlain, 4, &again), 0);
    EXPECT_EQ(again, t);
    ASSERT_EQ(Site::Keep(&cell, CellForm::kPlain, 9, &again), 0);
    EXPECT_EQ(again, t);
    EXPECT_EQ(t->length, 9);
    EXPECT_EQ(StandInCleanupRegisterCalls(), 1);

    // A failed rebuild withdraws, frees and clears; the build's code is returned.
    gRefuse = true;
    EXPECT_EQ(Site::Keep(&cell, CellForm::kPlain, 3, &again), kErrSelector);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(StandInCleanupWithdrawCalls(), 1);

    // A failed first build registers nothing.
    gRefuse = true;
    EXPECT_EQ(Site::Keep(&cell, CellForm::kPlain, 3, &again), kErrSelector);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(StandInCleanupRegisterCalls(), 1);

    // The host discards the call site: the registered procedure frees it.
    ASSERT_EQ(Site::Keep(&cell, CellForm::kPlain, 5, &again), 0);
    EXPECT_EQ(StandInReleaseCallSite(cell), 1);
}

TEST_F(GenericCallSite, InstanceCellNeverCallsTheRegistry) {
    InstanceCell cell = nullptr;
    Toy *t = nullptr;
    ASSERT_EQ(Site::Keep(&cell, CellForm::kInstance, 6, &t), 0);
    ASSERT_EQ(Site::Keep(&cell, CellForm::kInstance, 7, &t), 0);
    gRefuse = true;
    EXPECT_EQ(Site::Keep(&cell, CellForm::kInstance, 8, &t), kErrSelector);
    EXPECT_EQ(cell, nullptr);
    ASSERT_EQ(Site::Keep(&cell, CellForm::kInstance, 8, &t), 0);
    EXPECT_EQ(Site::Unreserve(&cell), 0);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(StandInCleanupLogSize(), 0);

    // Unreserve of a cell holding null, and of a null cell address.
    EXPECT_EQ(Site::Unreserve(&cell), 0);
    EXPECT_EQ(Site::Unreserve(nullptr), 0);
    Toy *none = nullptr;
    EXPECT_EQ(Site::Keep(nullptr, CellForm::kInstance, 1, &none), kErrNoMemory);
    EXPECT_EQ(Site::Obtain(nullptr, &none), kErrNoMemory);
}

TEST_F(GenericCallSite, DiscardWithdrawsAPlainRecord) {
    InstanceCell cell = nullptr;
    Toy *t = nullptr;
    ASSERT_EQ(Site::Keep(&cell, CellForm::kPlain, 2, &t), 0);
    Site::Discard(&cell, CellForm::kPlain);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(StandInCleanupWithdrawCalls(), 1);
    Site::Discard(&cell, CellForm::kPlain);  // nothing left: nothing happens
    EXPECT_EQ(StandInCleanupWithdrawCalls(), 1);
}

TEST_F(GenericCallSite, FailedAllocationsLeaveTheCellEmpty) {
    // Fail the record's allocation, then the buffer's: each time the cell is
    // empty afterwards and nothing is registered.
    for (int k = 1; k <= 2; ++k) {
        InstanceCell cell = nullptr;
        Toy *t = nullptr;
        StandInFailAllocAt(k);
        const errnum rc = Site::Keep(&cell, CellForm::kPlain, 3, &t);
        StandInFailAllocAt(0);
        if (StandInAllocCalls() == 0) GTEST_SKIP() << "allocation hook not compiled in";
        EXPECT_EQ(rc, kErrNoMemory) << "allocation " << k;
        EXPECT_EQ(cell, nullptr);
        EXPECT_EQ(StandInCleanupRegisterCalls(), 0);
    }
}

}  // namespace
