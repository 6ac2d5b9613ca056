// The kernel of each complex codelet radix as one template on the radix and
// the lane type, for the wide loops: the radix-2 and radix-4 butterflies of
// the codelets, otherwise the kernel templates. The instruction-set files
// wrap it inline (small radices) or out of line (large ones).
#pragma once

#include <cstddef>

#include "fft/cx_kernels_t.h"
#include "fft/cx_prime_modules_t.h"
#include "fft/cx_wide_t.h"

namespace fftk {

template <int R, class T>
__attribute__((always_inline)) inline void CxRadixKernel(const T *xr, const T *xi, T *yr, T *yi, std::ptrdiff_t is,
                                                         std::ptrdiff_t os) {
  if constexpr (R == 2) {
    CxDFT2WideT<T>(xr, xi, yr, yi, is, os);
  } else if constexpr (R == 4) {
    CxDFT4WideT<T>(xr, xi, yr, yi, is, os);
  }
#define FFT_CX_RADIX_CASE(r) \
  else if constexpr (R == r) { CxDFT##r##T<T>(xr, xi, yr, yi, is, os); }
  FFT_CX_RADIX_CASE(3) FFT_CX_RADIX_CASE(5) FFT_CX_RADIX_CASE(7) FFT_CX_RADIX_CASE(8) FFT_CX_RADIX_CASE(9)
  FFT_CX_RADIX_CASE(10) FFT_CX_RADIX_CASE(11) FFT_CX_RADIX_CASE(13) FFT_CX_RADIX_CASE(14)
  FFT_CX_RADIX_CASE(16) FFT_CX_RADIX_CASE(17) FFT_CX_RADIX_CASE(18) FFT_CX_RADIX_CASE(19)
  FFT_CX_RADIX_CASE(29) FFT_CX_RADIX_CASE(31) FFT_CX_RADIX_CASE(32) FFT_CX_RADIX_CASE(37)
  FFT_CX_RADIX_CASE(41) FFT_CX_RADIX_CASE(43)
#undef FFT_CX_RADIX_CASE
  else {
    static_assert(R == 2, "not a codelet radix");
  }
}

// Radices whose kernel is inlined into the wide leaf loop; the twiddle
// loops inline only those up to 10 and call one flattened copy of the
// others, so that they stay small enough for the instruction cache.
template <int R>
inline constexpr bool kInlineWideLeafKernel = R <= 10 || R == 16 || R == 32;
template <int R>
inline constexpr bool kInlineWideTwiddleKernel = R <= 10;

// The wide loops of one lane type V of W lanes, from the given start.
template <class V, int W>
struct CxWideLoops {
  template <int R>
  __attribute__((noinline, flatten)) static void KernelOut(const V *xr, const V *xi, V *yr, V *yi, std::ptrdiff_t is,
                                                           std::ptrdiff_t os) {
    CxRadixKernel<R, V>(xr, xi, yr, yi, is, os);
  }
  template <int R>
  __attribute__((always_inline)) static void KernelIn(const V *xr, const V *xi, V *yr, V *yi, std::ptrdiff_t is,
                                                      std::ptrdiff_t os) {
    CxRadixKernel<R, V>(xr, xi, yr, yi, is, os);
  }
  template <int R>
  static std::ptrdiff_t Leaf(std::ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe,
                             double *outIm, int32_t inStride, int32_t outStride, int32_t howmany) {
    constexpr CxWideKernelT<V> K = kInlineWideLeafKernel<R> ? &KernelIn<R> : &KernelOut<R>;
    return CxLeafWide<V, W, R, K>(i0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
  }
  template <int R>
  static std::ptrdiff_t Twiddle(std::ptrdiff_t k0, double *re, double *im, const double *twCos,
                                const double *twSin, int32_t stride, int32_t m) {
    constexpr CxWideKernelT<V> K = kInlineWideTwiddleKernel<R> ? &KernelIn<R> : &KernelOut<R>;
    return CxTwiddleWideFrom<V, W, R, K, true>(k0, re, im, twCos, twSin, stride, m);
  }
  template <int R>
  static std::ptrdiff_t TwiddleScaled(std::ptrdiff_t k0, double *re, double *im, const double *twCos,
                                      const double *twSin, int32_t stride, int32_t m, double f) {
    constexpr CxWideKernelT<V> K = kInlineWideTwiddleKernel<R> ? &KernelIn<R> : &KernelOut<R>;
    return CxTwiddleWideScaledFrom<V, W, R, K, true>(k0, re, im, twCos, twSin, stride, m, f);
  }
};

}  // namespace fftk

// Defines the loops CxLeaf<ISA>Loop<r> and CxTwiddle<ISA>Loop<r> of cx_wide.h
// on lane type V of W lanes: the radices up to 19, and the large ones (kept
// in a translation unit of their own, so that no compile needs gigabytes).
#define FFT_CX_DEFINE_ISA_LOOPS_SMALL(ISA, V, W)                                                                  \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 2) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 3) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 4)   \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 5) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 7) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 8)   \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 9) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 10)                                      \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 11) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 13)                                     \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 14) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 16)                                     \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 17) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 18)                                     \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 19)
#define FFT_CX_DEFINE_ISA_LOOPS_LARGE(ISA, V, W)                                                                  \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 29) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 31)                                     \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 32) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 37)                                     \
  FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 41) FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, 43)
// The scaled last passes of the inverse, CxTwiddle<ISA>ScaledLoop<r> (a
// translation unit of their own per instruction set).
#define FFT_CX_DEFINE_ISA_SCALED_LOOPS(ISA, V, W) FFT_CX_SCALED_PASS_RADICES(FFT_CX_DEFINE_ISA_SCALED_LOOP_##ISA)
#define FFT_CX_DEFINE_ISA_SCALED_LOOP_Avx2(r) FFT_CX_DEFINE_ISA_SCALED_LOOP(Avx2, fftk::V4d, 4, r)
#define FFT_CX_DEFINE_ISA_SCALED_LOOP_Avx512(r) FFT_CX_DEFINE_ISA_SCALED_LOOP(Avx512, fftk::V8d, 8, r)
#define FFT_CX_DEFINE_ISA_SCALED_LOOP(ISA, V, W, r)                                                               \
  __attribute__((flatten)) std::ptrdiff_t fftk::CxTwiddle##ISA##ScaledLoop##r(                                  \
      std::ptrdiff_t k0, double *re, double *im, const double *twCos, const double *twSin, int32_t stride,      \
      int32_t m, double f) {                                                                                    \
    return CxWideLoops<V, W>::TwiddleScaled<r>(k0, re, im, twCos, twSin, stride, m, f);                         \
  }
#define FFT_CX_DEFINE_ISA_LOOP(ISA, V, W, r)                                                                      \
  __attribute__((flatten)) std::ptrdiff_t fftk::CxLeaf##ISA##Loop##r(                                           \
      std::ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride, \
      int32_t outStride, int32_t howmany) {                                                                     \
    return CxWideLoops<V, W>::Leaf<r>(i0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);              \
  }                                                                                                             \
  __attribute__((flatten)) std::ptrdiff_t fftk::CxTwiddle##ISA##Loop##r(                                        \
      std::ptrdiff_t k0, double *re, double *im, const double *twCos, const double *twSin, int32_t stride,      \
      int32_t m) {                                                                                              \
    return CxWideLoops<V, W>::Twiddle<r>(k0, re, im, twCos, twSin, stride, m);                                  \
  }
