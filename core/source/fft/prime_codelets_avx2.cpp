// 4-lane loops of the complex and real 23- and 47-point codelets, compiled with
// -mavx2 only (never -mfma; contraction stays off), so every lane
// rounds as the double kernels do. The codelets that use them are in
// prime_codelets.cpp.
#include "fft/generic_prime_dft_t.h"
#include "fft/cx_wide.h"
#include "fft/cx_wide_t.h"
#include "fft/prime_codelets.h"
#include "fft/prime_codelets_t.h"

namespace {

template <int P>
__attribute__((noinline)) void Kernel(const fftk::V4d *xr, const fftk::V4d *xi, fftk::V4d *yr, fftk::V4d *yi,
                                               std::ptrdiff_t is, std::ptrdiff_t os) {
  if constexpr (P == 23) {
    fftk::GenericCxDFTT<23, fftk::V4d>(xr, xi, yr, yi, is, os);
  } else {
    fftk::GenericCxDFTT<47, fftk::V4d>(xr, xi, yr, yi, is, os);
  }
}

template <int P>
__attribute__((noinline)) void RealKernel(const fftk::V4d *x, fftk::V4d *y, std::ptrdiff_t is, std::ptrdiff_t os) {
  fftk::GenericRealDFTT<P, fftk::V4d>(x, y, is, os);
}

}  // namespace

#define FFT_PRIME_DEFINE_LOOPS(p)                                                                               \
  std::ptrdiff_t fftk::PrimeCxLeafAvx2Loop##p(std::ptrdiff_t i0, const double *inRe, const double *inIm,        \
                                            double *outRe, double *outIm, int32_t inStride, int32_t outStride, \
                                            int32_t howmany) {                                                 \
    return CxLeafWide<V4d, 4, p, &Kernel<p>>(i0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);       \
  }                                                                                                             \
  std::ptrdiff_t fftk::PrimeCxTwiddleAvx2Loop##p(std::ptrdiff_t k0, double *re, double *im, const double *twCos, \
                                               const double *twSin, int32_t stride, int32_t m) {               \
    return CxTwiddleWideFrom<V4d, 4, p, &Kernel<p>>(k0, re, im, twCos, twSin, stride, m);                       \
  }                                                                                                             \
  std::ptrdiff_t fftk::PrimeRealLeafAvx2Loop##p(std::ptrdiff_t i0, const double *in, double *out, int32_t inStride, \
                                              int32_t outStride, int32_t howmany) {                            \
    std::ptrdiff_t i = i0;                                                                                      \
    for (; i + 4 <= howmany; i += 4) RealLeafGroup<p, V4d, &RealKernel<p>>(in, out, inStride, outStride, howmany, i); \
    return i;                                                                                                   \
  }                                                                                                             \
  std::ptrdiff_t fftk::PrimeRealTwiddleAvx2Loop##p(std::ptrdiff_t k0, double *data, const double *twCos,          \
                                                 const double *twSin, int32_t stride, int32_t m) {             \
    std::ptrdiff_t k = k0;                                                                                      \
    for (; k + 3 <= (m - 1) / 2; k += 4) RealPrimePairs<p, V4d, &Kernel<p>>(data, twCos, twSin, stride, m, k);  \
    return k;                                                                                                   \
  }
FFT_GENERIC_PRIMES(FFT_PRIME_DEFINE_LOOPS)
#undef FFT_PRIME_DEFINE_LOOPS
