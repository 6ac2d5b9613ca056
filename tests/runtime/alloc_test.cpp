// Allocation wrappers.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/alloc.h"
#include "standin_host.h"
#include "support/failure_sweep.h"

namespace {

// Checks return codes together with the pointer slots that the wrappers fill. The first test uses
// ordinary and impossible sizes and needs no hook. The second arms the host's failure hook before
// each call that must fail.
TEST(Alloc, AlignedBlocksAndFailures) {
    void *p = AlignedAlloc(1000, 32);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    AlignedFree(p);
    void *q = nullptr;
    EXPECT_EQ(AlignedAllocInto(&q, 64, 32), 0);
    EXPECT_EQ(AlignedRealloc(&q, 128, 32), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 32, 0u);
    EXPECT_EQ(AlignedFreeRc(q), 0);
    void *b = nullptr;
    EXPECT_EQ(AllocBuffer(&b, -1), kErrNoMemory);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(AllocBuffer(&b, int64_t{1} << 62), kErrNoMemory);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(FreeBuffer(nullptr), 0);
    double *d = nullptr;
    // INT64_MAX / 4 is 2^61 - 1, and 8 bytes apiece make 2^64 - 8, past int64_t, so the product
    // must be refused rather than wrapped.
    EXPECT_EQ(AllocArray(&d, INT64_MAX / 4), kErrNoMemory);
    EXPECT_EQ(CheckedBytes(INT64_MAX / 4, 8), -1);
}

TEST(Alloc, ReallocReleasesOldBlockEvenOnFailure) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    void *slot = AlignedAlloc(64, 32);
    ASSERT_NE(slot, nullptr);
    StandInFailAllocAt(1);
    EXPECT_EQ(AlignedRealloc(&slot, 64, 32), kErrNoMemory);
    StandInFailAllocAt(0);
    EXPECT_EQ(slot, nullptr);  // the old block is gone (LeakSanitizer checks it was freed)
    // A non-null start value makes the null afterwards prove that the failing call cleared the
    // slot.
    void *b = reinterpret_cast<void *>(1);
    StandInFailAllocAt(1);
    EXPECT_EQ(AllocBuffer(&b, 8), kErrNoMemory);
    EXPECT_EQ(b, nullptr);
    StandInFailAllocAt(1);
    EXPECT_EQ(AlignedAllocInto(&b, 8, 32), kErrNoMemory);
    EXPECT_EQ(b, nullptr);
}

}  // namespace
