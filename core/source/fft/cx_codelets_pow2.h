// The power-of-two complex leaf and twiddle codelets, two transforms or
// columns at a time: whole-vector loads and stores where the strides allow
// (cx_wide_t.h), the double kernel for the remainder. They are defined in
// three files (radices 2, 4 and 8; 16; 32) because the flattened loops of all
// five in one file took several minutes to compile in sanitizer builds.
#pragma once

#include "fft/codelets.h"
#include "fft/cx_codelets_t.h"
#include "fft/cx_kernels.h"
#include "fft/cx_wide_t.h"

// The loops are flattened, so the kernel values stay in registers and spill
// slots.
#define FFT_CX_DEFINE_WIDE(r, KD, KV)                                                                               \
  __attribute__((flatten)) void CxLeafFrom##r(std::ptrdiff_t i0, const double *inRe, const double *inIm,        \
                                              double *outRe, double *outIm, int32_t inStride, int32_t outStride,  \
                                              int32_t howmany) {                                                  \
    const std::ptrdiff_t i =                                                                                      \
        fftk::CxLeafWide<fftk::V2d, 2, r, KV>(i0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);          \
    fftk::CxLeafRest<r, KD>(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);                          \
  }                                                                                                               \
  void CxLeaf##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,          \
                 int32_t outStride, int32_t howmany) {                                                            \
    CxLeafFrom##r(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);                                     \
  }                                                                                                               \
  __attribute__((flatten)) void CxTwiddle##r(double *re, double *im, const double *twCos, const double *twSin,     \
                                             int32_t stride, int32_t m) {                                        \
    const std::ptrdiff_t k = fftk::CxTwiddleWide<fftk::V2d, 2, r, KV>(re, im, twCos, twSin, stride, m);          \
    fftk::CxTwiddleRest<r, KD>(k, re, im, twCos, twSin, stride, m);                                               \
  }
