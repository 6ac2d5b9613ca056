// The wide real codelets: the AVX-512 and AVX2 loops for the
// full groups of eight and four, the double code of the baseline codelets
// for the rest, and their selection by CPU feature.
#include "fft/cx_wide.h"
#include "fft/real_codelets_t.h"
#include "fft/real_kernels.h"
#include "fft/real_wide.h"
#include "fft/real_wide_t.h"

namespace {

using fftk::V2d;

// Leaf transforms from i on (see RealLeafT): two at a time in the lanes of
// V2d, then the last one alone.
template <int R>
void RealLeafRest(std::ptrdiff_t i, const double *in, double *out, int32_t inStride, int32_t outStride,
                  int32_t howmany) {
  const std::ptrdiff_t is = inStride, os = outStride, hm = howmany;
  i = fftk::RealLeafWide<V2d, 2, R>(i, in, out, inStride, outStride, howmany);
  for (; i < hm; ++i) fftk::RealDFTRadixT<R>(in + i * is, out + i * R * os, hm * is, os);
}

// The pieces of a pass (see RealTwiddleT) other than the bin pairs 1..k-1:
// bin 0, the pairs from k on (two at a time in the lanes of V2d, then one),
// the middle bin. The pieces are disjoint, so their order is free.
template <int R>
void RealTwiddleRest(std::ptrdiff_t k, double *data, const double *twCos, const double *twSin, int32_t stride,
                     int32_t m) {
  const std::ptrdiff_t s = stride, M = m, step = M * s;
  constexpr std::ptrdiff_t row = R - 1;
  fftk::RealDFTRadixT<R>(data, data, step, step);
  k = fftk::RealTwiddleWide<V2d, 2, R>(k, data, twCos, twSin, stride, m);
  for (; 2 * k < M; ++k)
    fftk::RealTwiddlePairRoutine<R, double>(data + k * s, data + (M - k) * s, twCos + (k - 1) * row,
                                            twSin + (k - 1) * row, step);
  if (M % 2 == 0) {
    const std::ptrdiff_t h = M / 2;
    fftk::RealTwiddleMiddleRoutine<R, double>(data + h * s, twCos + (h - 1) * row, twSin + (h - 1) * row, step);
  }
}

// Batches of fewer than four transforms, and passes of eight columns or
// fewer (no group of four bin pairs), go straight to the double codelets.
#define FFT_REAL_DEFINE_WIDE(r)                                                                                  \
  void RealLeafFour##r(const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany) {     \
    if (howmany < 4) return RealLeaf##r(in, out, inStride, outStride, howmany);                                 \
    const std::ptrdiff_t i = fftk::RealLeafAvx2Loop##r(0, in, out, inStride, outStride, howmany);               \
    RealLeafRest<r>(i, in, out, inStride, outStride, howmany);                                                  \
  }                                                                                                             \
  void RealTwiddleFour##r(double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) {    \
    if (m <= 8) return RealTwiddle##r(data, twCos, twSin, stride, m);                                           \
    const std::ptrdiff_t k = fftk::RealTwiddleAvx2Loop##r(1, data, twCos, twSin, stride, m);                    \
    RealTwiddleRest<r>(k, data, twCos, twSin, stride, m);                                                       \
  }                                                                                                             \
  void RealLeafEight##r(const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany) {    \
    if (howmany < 4) return RealLeaf##r(in, out, inStride, outStride, howmany);                                 \
    std::ptrdiff_t i = fftk::RealLeafAvx512Loop##r(0, in, out, inStride, outStride, howmany);                   \
    if (i < howmany) i = fftk::RealLeafAvx2Loop##r(i, in, out, inStride, outStride, howmany);                   \
    RealLeafRest<r>(i, in, out, inStride, outStride, howmany);                                                  \
  }                                                                                                             \
  void RealTwiddleEight##r(double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) {   \
    if (m <= 8) return RealTwiddle##r(data, twCos, twSin, stride, m);                                           \
    std::ptrdiff_t k = fftk::RealTwiddleAvx512Loop##r(1, data, twCos, twSin, stride, m);                        \
    k = fftk::RealTwiddleAvx2Loop##r(k, data, twCos, twSin, stride, m);                                         \
    RealTwiddleRest<r>(k, data, twCos, twSin, stride, m);                                                       \
  }
FFT_REAL_WIDE_RADICES(FFT_REAL_DEFINE_WIDE)
#undef FFT_REAL_DEFINE_WIDE

}  // namespace

#define FFT_REAL_WIDE_LEAF_CASE(r) \
  case r: return lanes == 8 ? &RealLeafEight##r : &RealLeafFour##r;
#define FFT_REAL_WIDE_TWIDDLE_CASE(r) \
  case r: return lanes == 8 ? &RealTwiddleEight##r : &RealTwiddleFour##r;

RealLeafFn RealWideLeafCodelet(int32_t r, int lanes) {
  if ((lanes != 4 && lanes != 8) || lanes > FFTCpuVectorLanes()) return nullptr;
  switch (r) {
    FFT_REAL_WIDE_RADICES(FFT_REAL_WIDE_LEAF_CASE)
    default: return nullptr;
  }
}

RealTwiddleFn RealWideTwiddleCodelet(int32_t r, int lanes) {
  if ((lanes != 4 && lanes != 8) || lanes > FFTCpuVectorLanes()) return nullptr;
  switch (r) {
    FFT_REAL_WIDE_RADICES(FFT_REAL_WIDE_TWIDDLE_CASE)
    default: return nullptr;
  }
}
#undef FFT_REAL_WIDE_LEAF_CASE
#undef FFT_REAL_WIDE_TWIDDLE_CASE
