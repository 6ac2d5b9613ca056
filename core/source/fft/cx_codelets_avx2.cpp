// Four-lane (AVX) loops of the power-of-two complex codelets, four
// transforms or columns at once. This file alone is compiled with -mavx2
// (never -mfma, and contraction stays off, so every lane rounds exactly as
// the double kernels do); it instantiates the templates on the four-lane type
// only, so no code of the baseline instantiations comes from here. The
// codelets that use these loops, and their remainders, are in
// cx_codelets_wide.cpp, picked at table build time when the CPU has AVX2.
#include "fft/cx_wide.h"
#include "fft/cx_wide_t.h"

namespace {

using fftk::V4d;

// The large kernels with unit strides. The loops are flattened: the leaf
// loops inline the kernel with its cores, so the values stay in registers
// and spill slots; the twiddle passes (two kernels per step) call one
// out-of-line flattened copy, so that they stay small enough for the
// instruction cache, and the values pass through one round of arrays
// instead of three.
template <int R>
__attribute__((always_inline)) inline void KernelInline4(const V4d *xr, const V4d *xi, V4d *yr, V4d *yi,
                                                         std::ptrdiff_t, std::ptrdiff_t) {
  if constexpr (R == 16) {
    fftk::CxDFT16T<V4d>(xr, xi, yr, yi, 1, 1);
  } else {
    fftk::CxDFT32T<V4d>(xr, xi, yr, yi, 1, 1);
  }
}
template <int R>
__attribute__((noinline, flatten)) void Kernel4(const V4d *xr, const V4d *xi, V4d *yr, V4d *yi, std::ptrdiff_t is,
                                                std::ptrdiff_t os) {
  KernelInline4<R>(xr, xi, yr, yi, is, os);
}

}  // namespace

#define FFT_CX_DEFINE_AVX2(r, KL, KV)                                                                        \
  __attribute__((flatten)) std::ptrdiff_t fftk::CxLeafAvx2Loop##r(                                         \
      const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,              \
      int32_t outStride, int32_t howmany) {                                                                \
    return CxLeafWide<V4d, 4, r, KL>(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);            \
  }                                                                                                        \
  __attribute__((flatten)) std::ptrdiff_t fftk::CxTwiddleAvx2Loop##r(                                      \
      double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m) {       \
    return CxTwiddleWide<V4d, 4, r, KV>(re, im, twCos, twSin, stride, m);                                  \
  }
FFT_CX_DEFINE_AVX2(2, fftk::CxDFT2WideT<V4d>, fftk::CxDFT2WideT<V4d>)
FFT_CX_DEFINE_AVX2(4, fftk::CxDFT4WideT<V4d>, fftk::CxDFT4WideT<V4d>)
FFT_CX_DEFINE_AVX2(8, fftk::CxDFT8T<V4d>, fftk::CxDFT8T<V4d>)
FFT_CX_DEFINE_AVX2(16, KernelInline4<16>, Kernel4<16>)
FFT_CX_DEFINE_AVX2(32, KernelInline4<32>, Kernel4<32>)
#undef FFT_CX_DEFINE_AVX2
