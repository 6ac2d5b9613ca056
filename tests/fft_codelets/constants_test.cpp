// Every constant compiled into the hand-written kernels is the correctly
// rounded double of its value (table from tests/reference/fft_kernel_constants.py).
#include <gtest/gtest.h>

#include "fft/cx_kernels.h"
#include "fft/cx_kernels_t.h"

namespace {

TEST(CxKernelConstants, AreCorrectlyRounded) {
#define REF(name, value) EXPECT_EQ(fftk::kc::name, value) << #name;
#define REF_TW32(k, c, s)                                   \
  EXPECT_EQ(CxDFT32Twiddles[0][(k)-1], c) << "cos, k " << k; \
  EXPECT_EQ(CxDFT32Twiddles[1][(k)-1], s) << "sin, k " << k;
#include "ref_kernel_constants.inc"
#undef REF
#undef REF_TW32
}

}  // namespace
