// The wide loop of the breadth-first complex driver's leaf (cx_placed.h),
// instantiated by the instruction-set files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/cx_wide_t.h"

namespace fftk {

// The leaf of a whole plan in one call (the breadth-first complex driver):
// the hm transforms t of the plan's leaf, transform t reading elements
// (t + j hm) * is, j < R, and writing its R outputs from element
// pos[t] R os on. Neighbouring transforms lie in neighbouring elements, so
// every input is one vector load at unit stride (or a pair split), where
// the recursive leaf gathers lanes that are the product of the earlier
// radices apart; the outputs go back by W by W transposes, one contiguous
// row per lane. R is a multiple of W; the loop does the full groups of W
// transforms from transform i on and returns the first one not done.
template <class V, int W, int R, CxWideKernelT<V> KV, CxLayout LIn, CxLayout LOut>
__attribute__((noinline, flatten)) std::ptrdiff_t CxLeafPlacedLoop(const double *inRe, const double *inIm,
                                                                   double *outRe, double *outIm, std::ptrdiff_t is,
                                                                   std::ptrdiff_t os, std::ptrdiff_t hm,
                                                                   const int32_t *pos, std::ptrdiff_t i) {
  static_assert(R % W == 0 && LOut != kStrided, "whole rows per lane");
  is = FixedStride<LIn>(is);
  os = FixedStride<LOut>(os);
  for (; i + W <= hm; i += W) {
    V yr[R], yi[R];
    LeafGroupV<V, W, R, KV, LIn>(inRe + i * is, inIm + i * is, is, hm, yr, yi);
    // Lane l is transform i + l (i + PairLane(l) from interleaved input).
    Unroll<R / W>([&](auto b) __attribute__((always_inline)) {
      V br[W], bi[W];
      TransposeOutputsV<V, W, LOut>(yr + b * W, yi + b * W, br, bi);
      Unroll<W>([&](auto l) __attribute__((always_inline)) {
        constexpr int lv = l, t = kPairOrder<W, LIn> ? PairLane(lv) : lv;
        const std::ptrdiff_t e = (static_cast<std::ptrdiff_t>(pos[i + t]) * R + b * W) * os;
        StoreCxV<V, W, LOut>(outRe, outIm, e, os, br[lv], bi[lv]);
      });
    });
  }
  return i;
}

// The layouts of CxLeafPlacedLoop, from transform i on; returns the first
// transform not done, or -1 (nothing done) where the output is neither at
// unit stride nor interleaved.
template <class V, int W, int R, CxWideKernelT<V> KV>
inline std::ptrdiff_t CxLeafPlaced(const double *inRe, const double *inIm, double *outRe, double *outIm,
                                   std::ptrdiff_t is, std::ptrdiff_t os, std::ptrdiff_t hm, const int32_t *pos,
                                   std::ptrdiff_t i) {
  const CxLayout in = LayoutOf(inRe, inIm, is), out = LayoutOf(outRe, outIm, os);
  if (out == kStrided) return -1;
#define FFT_CX_PLACED_CASE(A, B) \
  if (in == A && out == B) return CxLeafPlacedLoop<V, W, R, KV, A, B>(inRe, inIm, outRe, outIm, is, os, hm, pos, i);
  FFT_CX_PLACED_CASE(kUnit, kUnit)
  FFT_CX_PLACED_CASE(kPairs, kPairs)
  FFT_CX_PLACED_CASE(kStrided, kUnit)
  FFT_CX_PLACED_CASE(kStrided, kPairs)
#undef FFT_CX_PLACED_CASE
  if (out == kUnit) return CxLeafPlacedLoop<V, W, R, KV, kStrided, kUnit>(inRe, inIm, outRe, outIm, is, os, hm, pos, i);
  return CxLeafPlacedLoop<V, W, R, KV, kStrided, kPairs>(inRe, inIm, outRe, outIm, is, os, hm, pos, i);
}

}  // namespace fftk

// Defines fftk::CxLeafPlaced<R><ISA> of cx_placed.h on lane type V of W
// lanes (in the instruction-set files, after cx_wide_kernels_t.h).
#define FFT_CX_DEFINE_PLACED(ISA, V, W, R)                                                                      \
  __attribute__((flatten)) std::ptrdiff_t fftk::CxLeafPlaced##R##ISA(                                          \
      const double *inRe, const double *inIm, double *outRe, double *outIm, std::ptrdiff_t inStride,            \
      std::ptrdiff_t outStride, std::ptrdiff_t howmany, const int32_t *pos, std::ptrdiff_t i0) {                 \
    return CxLeafPlaced<V, W, R, &CxWideLoops<V, W>::KernelIn<R>>(inRe, inIm, outRe, outIm, inStride, outStride,  \
                                                                  howmany, pos, i0);                            \
  }
#define FFT_CX_DEFINE_PLACED_LEAVES(ISA, V, W) FFT_CX_DEFINE_PLACED(ISA, V, W, 8) FFT_CX_DEFINE_PLACED(ISA, V, W, 16)
