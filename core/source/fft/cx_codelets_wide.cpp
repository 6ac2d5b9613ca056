// The four-lane power-of-two complex codelets: the AVX2 loops of
// cx_codelets_avx2.cpp for the full groups of four, the double loops for
// the rest, and their selection by CPU feature.
#include "fft/cx_kernels.h"
#include "fft/cx_wide.h"
#include "fft/cx_wide_t.h"

namespace {

// Remainders of two or three go through the two-lane loops.
#define FFT_CX_DEFINE_WIDE4(r, KD, KV2)                                                                             \
  void CxLeafWide##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,      \
                     int32_t outStride, int32_t howmany) {                                                        \
    const std::ptrdiff_t i = fftk::CxLeafAvx2Loop##r(inRe, inIm, outRe, outIm, inStride, outStride, howmany);     \
    const std::ptrdiff_t i2 =                                                                                     \
        fftk::CxLeafWide<fftk::V2d, 2, r, KV2>(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);       \
    fftk::CxLeafRest<r, KD>(i2, inRe, inIm, outRe, outIm, inStride, outStride, howmany);                          \
  }                                                                                                               \
  void CxTwiddleWide##r(double *re, double *im, const double *twCos, const double *twSin, int32_t stride,         \
                        int32_t m) {                                                                              \
    const std::ptrdiff_t k = fftk::CxTwiddleAvx2Loop##r(re, im, twCos, twSin, stride, m);                         \
    const std::ptrdiff_t k2 = fftk::CxTwiddleWideFrom<fftk::V2d, 2, r, KV2>(k, re, im, twCos, twSin, stride, m);  \
    fftk::CxTwiddleRest<r, KD>(k2, re, im, twCos, twSin, stride, m);                                               \
  }
FFT_CX_DEFINE_WIDE4(2, fftk::CxDFT2WideT<double>, fftk::CxDFT2WideT<fftk::V2d>)
FFT_CX_DEFINE_WIDE4(4, fftk::CxDFT4WideT<double>, fftk::CxDFT4WideT<fftk::V2d>)
FFT_CX_DEFINE_WIDE4(8, fftk::CxDFT8T<double>, fftk::CxDFT8T<fftk::V2d>)
FFT_CX_DEFINE_WIDE4(16, fftk::CxDFT16D, fftk::CxFlatKernel2<16>)
FFT_CX_DEFINE_WIDE4(32, fftk::CxDFT32D, fftk::CxFlatKernel2<32>)
#undef FFT_CX_DEFINE_WIDE4

}  // namespace

bool CxWideCodeletsAvailable() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

CxLeafFn CxWideLeafCodelet(int32_t r) {
  if (!CxWideCodeletsAvailable()) return nullptr;
  switch (r) {
    case 2: return &CxLeafWide2;
    case 4: return &CxLeafWide4;
    case 8: return &CxLeafWide8;
    case 16: return &CxLeafWide16;
    case 32: return &CxLeafWide32;
    default: return nullptr;
  }
}

CxTwiddleFn CxWideTwiddleCodelet(int32_t r) {
  if (!CxWideCodeletsAvailable()) return nullptr;
  switch (r) {
    case 2: return &CxTwiddleWide2;
    case 4: return &CxTwiddleWide4;
    case 8: return &CxTwiddleWide8;
    case 16: return &CxTwiddleWide16;
    case 32: return &CxTwiddleWide32;
    default: return nullptr;
  }
}
