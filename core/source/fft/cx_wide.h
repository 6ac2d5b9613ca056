// Four-lane (AVX2) codelets of the power-of-two complex radices 2, 4, 8, 16
// and 32, and their selection at table build time. They give the same bits
// as the codelets of CxLeafCodelets and CxTwiddleCodelets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/codelets.h"

namespace fftk {

// Four doubles: the lane type of the AVX2 loops.
typedef double V4d __attribute__((vector_size(32)));

// The loops of cx_codelets_avx2.cpp (run them only where the CPU has AVX2):
// full groups of four transforms or columns; they return the first
// transform (leaf) or column (twiddle pass, from column 1) not done.
#define FFT_CX_DECLARE_AVX2(r)                                                                                \
  std::ptrdiff_t CxLeafAvx2Loop##r(const double *inRe, const double *inIm, double *outRe, double *outIm,      \
                                   int32_t inStride, int32_t outStride, int32_t howmany);                     \
  std::ptrdiff_t CxTwiddleAvx2Loop##r(double *re, double *im, const double *twCos, const double *twSin,       \
                                      int32_t stride, int32_t m);
FFT_CX_DECLARE_AVX2(2) FFT_CX_DECLARE_AVX2(4) FFT_CX_DECLARE_AVX2(8) FFT_CX_DECLARE_AVX2(16)
FFT_CX_DECLARE_AVX2(32)
#undef FFT_CX_DECLARE_AVX2

}  // namespace fftk

// True when this CPU (and its operating system) runs AVX2 code.
bool CxWideCodeletsAvailable();

// The four-lane codelet of radix r where it exists and the CPU runs it, else
// null. The table builder takes these before the baseline codelets.
CxLeafFn CxWideLeafCodelet(int32_t r);
CxTwiddleFn CxWideTwiddleCodelet(int32_t r);
