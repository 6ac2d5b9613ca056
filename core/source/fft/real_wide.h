// Wide real leaf codelets and real twiddle passes of the radices 2, 3, 4,
// 5, 8, 10, 16 and 32: four lanes (AVX2) and eight lanes (AVX-512F), and
// their selection at table build time. Every width gives the same bits as
// RealLeafCodelets and RealTwiddleCodelets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/codelets.h"
#include "fft/cx_wide.h"

// The radices with wide loops.
#define FFT_REAL_WIDE_RADICES(X) X(2) X(3) X(4) X(5) X(8) X(10) X(16) X(32)

namespace fftk {

// The loops of real_codelets_avx2.cpp and real_codelets_avx512.cpp (run
// them only where the CPU has that instruction set): the leaf does full
// groups of transforms from i0 and returns the first transform not done;
// the pass does the bin pairs k .. k+W-1 from k0 (at least 1) while all are
// below m/2 and returns the first bin not done.
#define FFT_REAL_DECLARE_WIDE(r)                                                                                  \
  std::ptrdiff_t RealLeafAvx2Loop##r(std::ptrdiff_t i0, const double *in, double *out, int32_t inStride,          \
                                     int32_t outStride, int32_t howmany);                                         \
  std::ptrdiff_t RealTwiddleAvx2Loop##r(std::ptrdiff_t k0, double *data, const double *twCos, const double *twSin, \
                                        int32_t stride, int32_t m);                                               \
  std::ptrdiff_t RealLeafAvx512Loop##r(std::ptrdiff_t i0, const double *in, double *out, int32_t inStride,        \
                                       int32_t outStride, int32_t howmany);                                       \
  std::ptrdiff_t RealTwiddleAvx512Loop##r(std::ptrdiff_t k0, double *data, const double *twCos,                   \
                                          const double *twSin, int32_t stride, int32_t m);
FFT_REAL_WIDE_RADICES(FFT_REAL_DECLARE_WIDE)
#undef FFT_REAL_DECLARE_WIDE

// The half-length spectrum's split of the long real path in four and eight
// lanes (RealHalfSplitWide); only where the CPU runs that instruction set.
std::ptrdiff_t RealHalfSplitAvx2(const double *zr, const double *zi, double *xr, double *xi, std::ptrdiff_t N,
                                 std::ptrdiff_t k, std::ptrdiff_t kEnd, const double *wc, const double *ws);
std::ptrdiff_t RealHalfSplitAvx512(const double *zr, const double *zi, double *xr, double *xi, std::ptrdiff_t N,
                                   std::ptrdiff_t k, std::ptrdiff_t kEnd, const double *wc, const double *ws);

}  // namespace fftk

// Defines the loops of one instruction set (ISA, vector type V of W lanes)
// for every radix of FFT_REAL_WIDE_RADICES.
#define FFT_REAL_DEFINE_ISA_LOOPS(ISA, V, W)                                                                  \
  FFT_REAL_DEFINE_ISA_LOOP(ISA, V, W, 2) FFT_REAL_DEFINE_ISA_LOOP(ISA, V, W, 3)                               \
  FFT_REAL_DEFINE_ISA_LOOP(ISA, V, W, 4) FFT_REAL_DEFINE_ISA_LOOP(ISA, V, W, 5)                               \
  FFT_REAL_DEFINE_ISA_LOOP(ISA, V, W, 8) FFT_REAL_DEFINE_ISA_LOOP(ISA, V, W, 10)                              \
  FFT_REAL_DEFINE_ISA_LOOP(ISA, V, W, 16) FFT_REAL_DEFINE_ISA_LOOP(ISA, V, W, 32)                             \
  std::ptrdiff_t fftk::RealHalfSplit##ISA(const double *zr, const double *zi, double *xr, double *xi,          \
                                          std::ptrdiff_t N, std::ptrdiff_t k, std::ptrdiff_t kEnd,            \
                                          const double *wc, const double *ws) {                               \
    return RealHalfSplitWide<V, W>(zr, zi, xr, xi, N, k, kEnd, wc, ws);                                       \
  }
#define FFT_REAL_DEFINE_ISA_LOOP(ISA, V, W, r)                                                                \
  __attribute__((flatten)) std::ptrdiff_t fftk::RealLeaf##ISA##Loop##r(                                     \
      std::ptrdiff_t i0, const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany) { \
    return RealLeafWide<V, W, r>(i0, in, out, inStride, outStride, howmany);                                \
  }                                                                                                         \
  __attribute__((flatten)) std::ptrdiff_t fftk::RealTwiddle##ISA##Loop##r(                                  \
      std::ptrdiff_t k0, double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) { \
    return RealTwiddleWide<V, W, r>(k0, data, twCos, twSin, stride, m);                                     \
  }

// The codelet of radix r with the given lane count (4 or 8) where it exists
// and the CPU runs it, else null. The table builder takes these before the
// baseline codelets.
RealLeafFn RealWideLeafCodelet(int32_t r, int lanes = FFTVectorLanes());
RealTwiddleFn RealWideTwiddleCodelet(int32_t r, int lanes = FFTVectorLanes());
