// The FFT table exports through the shared library.
#include <gtest/gtest.h>

#include "analysis.h"
#include "support/failure_sweep.h"

namespace {

// Takes tables from the create export and gives them back: non-positive lengths yield null, null
// may be destroyed, and two live requests for one length return the same pointer, so each create
// is paired with its own destroy.
TEST(FFTTableExports, CreateShareDestroy) {
    EXPECT_EQ(create_kwfft_table(0), nullptr);
    EXPECT_EQ(create_kwfft_table(-3), nullptr);
    destroy_kwfft_table(nullptr);
    FFTTable *a = create_kwfft_table(720);
    ASSERT_NE(a, nullptr);
    FFTTable *b = create_kwfft_table(720);
    EXPECT_EQ(a, b);
    destroy_kwfft_table(b);
    destroy_kwfft_table(a);
    FFTTable *r = create_kwfft_table(2809);
    ASSERT_NE(r, nullptr);
    destroy_kwfft_table(r);
}

TEST(FFTTableExports, AllocationFailureGivesNull) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    const int64_t count = testhost::SweepAllocFailures(
        [] {
            FFTTable *t = create_kwfft_table(106);
            // -20001 only marks a null result; the sweep's check expects it on each failed
            // attempt.
            if (t == nullptr) return -20001;
            destroy_kwfft_table(t);
            return 0;
        },
        [](int64_t k, int32_t rc) { EXPECT_EQ(rc, -20001) << k; });
    EXPECT_GT(count, 0);
}

}  // namespace
