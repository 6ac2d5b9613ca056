// The wide complex codelets: the AVX-512 loops of cx_codelets_avx512.cpp
// (eight lanes) and the AVX2 loops of cx_codelets_avx2.cpp (four lanes) for
// the full groups, then the two-lane and double loops for the rest, and
// their selection by CPU feature. Every lane of every width runs the same
// kernel operations in the same order, so the width never changes a bit.
#include <atomic>

#include "fft/cx_kernels.h"
#include "fft/cx_wide.h"
#include "fft/cx_wide_t.h"

namespace {

// The remainders: the fewer than four or eight transforms the wide leaf
// loops leave go through the baseline codelet's own two-lane loop
// (CxLeafFromr), the columns the twiddle loops leave one at a time through
// the double kernels. Both keep a second copy of the two-lane loops out of
// this file (compiling one here cost minutes) and give the same bits.
template <int R>
struct BaseKernels {
  static constexpr fftk::CxKernelT<double> d = nullptr;
};
#define FFT_CX_BASE(r, KD)                           \
  template <>                                        \
  struct BaseKernels<r> {                            \
    static constexpr fftk::CxKernelT<double> d = KD; \
  };
#define FFT_CX_BASE_OUT(r) FFT_CX_BASE(r, &fftk::CxDFT##r##D)
FFT_CX_BASE(2, &fftk::CxDFT2WideT<double>)
FFT_CX_BASE(4, &fftk::CxDFT4WideT<double>)
FFT_CX_BASE(8, &fftk::CxDFT8T<double>)
FFT_CX_BASE_OUT(16) FFT_CX_BASE_OUT(32)
FFT_CX_BASE_OUT(3) FFT_CX_BASE_OUT(5) FFT_CX_BASE_OUT(7) FFT_CX_BASE_OUT(9) FFT_CX_BASE_OUT(10)
FFT_CX_BASE_OUT(11) FFT_CX_BASE_OUT(13) FFT_CX_BASE_OUT(14) FFT_CX_BASE_OUT(17) FFT_CX_BASE_OUT(18)
FFT_CX_BASE_OUT(19) FFT_CX_BASE_OUT(29) FFT_CX_BASE_OUT(31) FFT_CX_BASE_OUT(37) FFT_CX_BASE_OUT(41)
FFT_CX_BASE_OUT(43)
#undef FFT_CX_BASE_OUT
#undef FFT_CX_BASE

template <int R>
void TwiddleRest(std::ptrdiff_t k, double *re, double *im, const double *twCos, const double *twSin, int32_t stride,
                 int32_t m) {
  fftk::CxTwiddleRest<R, BaseKernels<R>::d>(k, re, im, twCos, twSin, stride, m);
}

using LeafFromFn = void (*)(std::ptrdiff_t, const double *, const double *, double *, double *, int32_t, int32_t,
                            int32_t);

// The transforms the wide leaf loops leave, from i on: two at a time through
// the baseline codelet's loop (from). At radix 32 an odd count first takes
// one transform through the AVX2 kernel with both 16-point halves in one
// vector (a single 32-point transform above all); the transforms are
// independent, so the order is free and the bits are the same.
template <int R>
__attribute__((always_inline)) inline void LeafTail(std::ptrdiff_t i, const double *inRe, const double *inIm,
                                                    double *outRe, double *outIm, int32_t inStride,
                                                    int32_t outStride, int32_t howmany, LeafFromFn from) {
  if constexpr (R == 32) {
    if (i < howmany && (howmany - i) % 2 != 0) {
      const std::ptrdiff_t is = inStride, os = outStride;
      fftk::CxDFT32PairedHalvesAvx2(inRe + i * is, inIm + i * is, outRe + i * 32 * os, outIm + i * 32 * os,
                                    howmany * is, os);
      ++i;
    }
  }
  from(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
}

#define FFT_CX_DEFINE_WIDE(r)                                                                                     \
  void CxLeafFour##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,     \
                     int32_t outStride, int32_t howmany) {                                                       \
    const std::ptrdiff_t i = fftk::CxLeafAvx2Loop##r(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);  \
    if (i < howmany) LeafTail<r>(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany, &CxLeafFrom##r);      \
  }                                                                                                               \
  void CxTwiddleFour##r(double *re, double *im, const double *twCos, const double *twSin, int32_t stride,        \
                        int32_t m) {                                                                             \
    const std::ptrdiff_t k = fftk::CxTwiddleAvx2Loop##r(0, re, im, twCos, twSin, stride, m);                      \
    if (k < m) TwiddleRest<r>(k, re, im, twCos, twSin, stride, m);                                                \
  }                                                                                                               \
  void CxLeafEight##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,    \
                      int32_t outStride, int32_t howmany) {                                                      \
    std::ptrdiff_t i = fftk::CxLeafAvx512Loop##r(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);      \
    if (i < howmany) i = fftk::CxLeafAvx2Loop##r(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);      \
    if (i < howmany) LeafTail<r>(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany, &CxLeafFrom##r);      \
  }                                                                                                               \
  void CxTwiddleEight##r(double *re, double *im, const double *twCos, const double *twSin, int32_t stride,       \
                         int32_t m) {                                                                            \
    std::ptrdiff_t k = fftk::CxTwiddleAvx512Loop##r(0, re, im, twCos, twSin, stride, m);                          \
    if (k < m) k = fftk::CxTwiddleAvx2Loop##r(k, re, im, twCos, twSin, stride, m);                                \
    if (k < m) TwiddleRest<r>(k, re, im, twCos, twSin, stride, m);                                                \
  }
FFT_CX_CODELET_RADICES(FFT_CX_DEFINE_WIDE)
#undef FFT_CX_DEFINE_WIDE

// The scaled last passes: the wide loops scale as they store; the columns
// they leave go through the double kernels and are then scaled.
template <int R>
void ScaledTwiddleRest(std::ptrdiff_t k, double *re, double *im, const double *twCos, const double *twSin,
                       int32_t stride, int32_t m, double f) {
  TwiddleRest<R>(k, re, im, twCos, twSin, stride, m);
  const std::ptrdiff_t s = stride, mm = m;
  for (std::ptrdiff_t c = k; c < mm; ++c) {
    for (std::ptrdiff_t q = 0; q < R; ++q) {
      const std::ptrdiff_t e = (c + q * mm) * s;
      re[e] *= f;
      im[e] *= f;
    }
  }
}

#define FFT_CX_DEFINE_SCALED(r)                                                                                 \
  void CxTwiddleScaledFour##r(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, \
                              int32_t m, double f) {                                                            \
    const std::ptrdiff_t k = fftk::CxTwiddleAvx2ScaledLoop##r(0, re, im, twCos, twSin, stride, m, f);            \
    if (k < m) ScaledTwiddleRest<r>(k, re, im, twCos, twSin, stride, m, f);                                     \
  }                                                                                                             \
  void CxTwiddleScaledEight##r(double *re, double *im, const double *twCos, const double *twSin,               \
                               int32_t stride, int32_t m, double f) {                                           \
    std::ptrdiff_t k = fftk::CxTwiddleAvx512ScaledLoop##r(0, re, im, twCos, twSin, stride, m, f);                \
    if (k < m) k = fftk::CxTwiddleAvx2ScaledLoop##r(k, re, im, twCos, twSin, stride, m, f);                      \
    if (k < m) ScaledTwiddleRest<r>(k, re, im, twCos, twSin, stride, m, f);                                     \
  }
FFT_CX_SCALED_PASS_RADICES(FFT_CX_DEFINE_SCALED)
#undef FFT_CX_DEFINE_SCALED

struct WideEntry {
  CxLeafFn leaf4, leaf8;
  CxTwiddleFn twiddle4, twiddle8;
};

const WideEntry *WideEntryFor(int32_t r) {
#define FFT_CX_WIDE_CASE(r)                                                                         \
  case r: {                                                                                         \
    static const WideEntry e = {&CxLeafFour##r, &CxLeafEight##r, &CxTwiddleFour##r, &CxTwiddleEight##r}; \
    return &e;                                                                                      \
  }
  switch (r) {
    FFT_CX_CODELET_RADICES(FFT_CX_WIDE_CASE)
    default: return nullptr;
  }
#undef FFT_CX_WIDE_CASE
}

std::atomic<int> gLaneCap{0};

}  // namespace

int FFTCpuVectorLanes() {
  static const int lanes = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return 8;
    if (__builtin_cpu_supports("avx2")) return 4;
    return 2;
  }();
  return lanes;
}

bool CxWideCodeletsAvailable() { return FFTCpuVectorLanes() >= 4; }

int FFTVectorLanes() {
  const int cap = gLaneCap.load(std::memory_order_relaxed);
  const int cpu = FFTCpuVectorLanes();
  return cap > 0 && cap < cpu ? cap : cpu;
}

void FFTLimitVectorLanes(int lanes) { gLaneCap.store(lanes, std::memory_order_relaxed); }

CxLeafFn CxWideLeafCodelet(int32_t r, int lanes) {
  const WideEntry *e = WideEntryFor(r);
  if (e == nullptr || lanes > FFTCpuVectorLanes()) return nullptr;
  return lanes == 8 ? e->leaf8 : lanes == 4 ? e->leaf4 : nullptr;
}

CxTwiddleFn CxWideTwiddleCodelet(int32_t r, int lanes) {
  const WideEntry *e = WideEntryFor(r);
  if (e == nullptr || lanes > FFTCpuVectorLanes()) return nullptr;
  return lanes == 8 ? e->twiddle8 : lanes == 4 ? e->twiddle4 : nullptr;
}

CxScaledTwiddleFn CxWideScaledTwiddleCodelet(CxTwiddleFn tw, int32_t r) {
  if (tw == nullptr) return nullptr;
  switch (r) {
#define FFT_CX_SCALED_CASE(r)                                      \
  case r:                                                          \
    if (tw == &CxTwiddleFour##r) return &CxTwiddleScaledFour##r;   \
    if (tw == &CxTwiddleEight##r) return &CxTwiddleScaledEight##r; \
    return nullptr;
    FFT_CX_SCALED_PASS_RADICES(FFT_CX_SCALED_CASE)
#undef FFT_CX_SCALED_CASE
    default: return nullptr;
  }
}
