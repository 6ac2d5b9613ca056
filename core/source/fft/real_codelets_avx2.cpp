// Four-lane (AVX) loops of the power-of-two real codelets, four leaf
// transforms or four bin pairs of a pass at once. This file alone among the
// real codelets is compiled with -mavx2 (never -mfma, and contraction stays
// off, so every lane rounds exactly as the double kernels do); it
// instantiates the templates on the four-lane type only. The codelets that
// use these loops, and their remainders, are in real_codelets_wide.cpp,
// picked at table build time when the CPU has AVX2.
#include "fft/cx_wide.h"
#include "fft/real_wide.h"
#include "fft/real_wide_t.h"

#define FFT_REAL_DEFINE_AVX2(r)                                                                                 \
  __attribute__((flatten)) std::ptrdiff_t fftk::RealLeafAvx2Loop##r(const double *in, double *out,            \
                                                                    int32_t inStride, int32_t outStride,      \
                                                                    int32_t howmany) {                        \
    return RealLeafWide<V4d, 4, r>(in, out, inStride, outStride, howmany);                                    \
  }                                                                                                           \
  __attribute__((flatten)) std::ptrdiff_t fftk::RealTwiddleAvx2Loop##r(                                       \
      double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) {                    \
    return RealTwiddleWide<V4d, 4, r>(data, twCos, twSin, stride, m);                                         \
  }
FFT_REAL_DEFINE_AVX2(4) FFT_REAL_DEFINE_AVX2(8) FFT_REAL_DEFINE_AVX2(16) FFT_REAL_DEFINE_AVX2(32)
#undef FFT_REAL_DEFINE_AVX2
