// Four-lane (AVX2) real leaf codelets and real twiddle passes of the
// power-of-two radices 4, 8, 16 and 32, and their selection at table build
// time. They give the same bits as RealLeafCodelets and RealTwiddleCodelets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/codelets.h"

namespace fftk {

// The loops of real_codelets_avx2.cpp (run them only where the CPU has
// AVX2): the leaf does full groups of four transforms and returns the first
// transform not done; the pass does the bin pairs k .. k+3 from k = 1 while
// all four are below m/2 and returns the first bin not done.
#define FFT_REAL_DECLARE_AVX2(r)                                                                               \
  std::ptrdiff_t RealLeafAvx2Loop##r(const double *in, double *out, int32_t inStride, int32_t outStride,       \
                                     int32_t howmany);                                                         \
  std::ptrdiff_t RealTwiddleAvx2Loop##r(double *data, const double *twCos, const double *twSin, int32_t stride, \
                                        int32_t m);
FFT_REAL_DECLARE_AVX2(4) FFT_REAL_DECLARE_AVX2(8) FFT_REAL_DECLARE_AVX2(16) FFT_REAL_DECLARE_AVX2(32)
#undef FFT_REAL_DECLARE_AVX2

}  // namespace fftk

// The four-lane codelet of radix r where it exists and the CPU runs it, else
// null. The table builder takes these before the baseline codelets.
RealLeafFn RealWideLeafCodelet(int32_t r);
RealTwiddleFn RealWideTwiddleCodelet(int32_t r);
