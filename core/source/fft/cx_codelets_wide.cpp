// The four-lane power-of-two complex codelets: the AVX2 loops of
// cx_codelets_avx2.cpp for the full groups of four, the double loops for
// the rest, and their selection by CPU feature.
#include "fft/cx_kernels.h"
#include "fft/cx_wide.h"
#include "fft/cx_wide_t.h"

namespace {

#define FFT_CX_DEFINE_WIDE4(r, KD)                                                                                  \
  void CxLeafWide##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,      \
                     int32_t outStride, int32_t howmany) {                                                        \
    const std::ptrdiff_t i = fftk::CxLeafAvx2Loop##r(inRe, inIm, outRe, outIm, inStride, outStride, howmany);     \
    fftk::CxLeafRest<r, KD>(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);                          \
  }                                                                                                               \
  void CxTwiddleWide##r(double *re, double *im, const double *twCos, const double *twSin, int32_t stride,         \
                        int32_t m) {                                                                              \
    const std::ptrdiff_t k = fftk::CxTwiddleAvx2Loop##r(re, im, twCos, twSin, stride, m);                         \
    fftk::CxTwiddleRest<r, KD>(k, re, im, twCos, twSin, stride, m);                                               \
  }
FFT_CX_DEFINE_WIDE4(2, fftk::CxDFT2WideT<double>)
FFT_CX_DEFINE_WIDE4(4, fftk::CxDFT4WideT<double>)
FFT_CX_DEFINE_WIDE4(8, fftk::CxDFT8T<double>)
FFT_CX_DEFINE_WIDE4(16, fftk::CxDFT16D)
FFT_CX_DEFINE_WIDE4(32, fftk::CxDFT32D)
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
