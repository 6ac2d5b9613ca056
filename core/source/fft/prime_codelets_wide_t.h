// The wide loops of the generic-prime codelets on one lane type, for
// prime_codelets_avx2.cpp and prime_codelets_avx512.cpp: the kernels out of
// line once per lane type, and FFT_PRIME_DEFINE_ISA_LOOPS, which defines the
// loops of prime_codelets.h for one instruction set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/cx_wide.h"
#include "fft/cx_wide_t.h"
#include "fft/generic_prime_dft_t.h"
#include "fft/prime_codelets.h"
#include "fft/prime_codelets_t.h"

namespace fftk {

// Defines the wide loops for whichever lane type and instruction set the including source file
// names. Each loop takes a start index, processes only full groups of W transforms, columns or bin
// pairs through an out-of-line kernel, and returns the first index it left undone, which the
// caller passes to a narrower loop. The complex kernel here serves the complex leaf, the complex
// pass and the real bin pairs, so keeping it out of line lets the three share one body.
template <int P, class V>
__attribute__((noinline)) void PrimeWideCxKernel(const V *xr, const V *xi, V *yr, V *yi, std::ptrdiff_t is,
                                                 std::ptrdiff_t os) {
  GenericCxDFTT<P, V>(xr, xi, yr, yi, is, os);
}

// Used by the real leaf alone; bin 0 of the real pass is left to the double kernel of the calling
// codelet.
template <int P, class V>
__attribute__((noinline)) void PrimeWideRealKernel(const V *x, V *y, std::ptrdiff_t is, std::ptrdiff_t os) {
  GenericRealDFTT<P, V>(x, y, is, os);
}

}  // namespace fftk

// W must equal the number of doubles in V: the loops step by W, while RealLeafGroup and
// RealPrimePairs take their lane count from the size of V. Expand it at global scope, as the
// definitions qualify their names with fftk.
#define FFT_PRIME_DEFINE_ISA_LOOPS(ISA, V, W) \
  FFT_PRIME_DEFINE_ISA_LOOP(ISA, V, W, 23) FFT_PRIME_DEFINE_ISA_LOOP(ISA, V, W, 47)
// The real leaf with howmany = 10, W = 4 and i0 = 0 does groups at 0 and 4 and returns 8. The real
// pass with m = 20, W = 4 and k0 = 1 has the limit 9, does bins 1 to 4 and 5 to 8, and returns 9.
// When no full group fits, the start index comes back unchanged and no data is touched.
#define FFT_PRIME_DEFINE_ISA_LOOP(ISA, V, W, p)                                                                   \
  std::ptrdiff_t fftk::PrimeCxLeaf##ISA##Loop##p(std::ptrdiff_t i0, const double *inRe, const double *inIm,     \
                                                 double *outRe, double *outIm, int32_t inStride,                 \
                                                 int32_t outStride, int32_t howmany) {                           \
    return CxLeafWide<V, W, p, &PrimeWideCxKernel<p, V>>(i0, inRe, inIm, outRe, outIm, inStride, outStride,      \
                                                         howmany);                                               \
  }                                                                                                               \
  std::ptrdiff_t fftk::PrimeCxTwiddle##ISA##Loop##p(std::ptrdiff_t k0, double *re, double *im,                  \
                                                    const double *twCos, const double *twSin, int32_t stride,    \
                                                    int32_t m) {                                                 \
    return CxTwiddleWideFrom<V, W, p, &PrimeWideCxKernel<p, V>>(k0, re, im, twCos, twSin, stride, m);           \
  }                                                                                                               \
  std::ptrdiff_t fftk::PrimeRealLeaf##ISA##Loop##p(std::ptrdiff_t i0, const double *in, double *out,            \
                                                   int32_t inStride, int32_t outStride, int32_t howmany) {       \
    std::ptrdiff_t i = i0;                                                                                        \
    for (; i + W <= howmany; i += W)                                                                              \
      RealLeafGroup<p, V, &PrimeWideRealKernel<p, V>>(in, out, inStride, outStride, howmany, i);                \
    return i;                                                                                                     \
  }                                                                                                               \
  std::ptrdiff_t fftk::PrimeRealTwiddle##ISA##Loop##p(std::ptrdiff_t k0, double *data, const double *twCos,     \
                                                      const double *twSin, int32_t stride, int32_t m) {          \
    std::ptrdiff_t k = k0;                                                                                        \
    for (; k + (W - 1) <= (m - 1) / 2; k += W)                                                                    \
      RealPrimePairs<p, V, &PrimeWideCxKernel<p, V>>(data, twCos, twSin, stride, m, k);                         \
    return k;                                                                                                     \
  }
