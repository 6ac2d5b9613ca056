// Codelets of the generic primes 23 and 47: the direct DFTs of
// generic_prime_dft_t.h in the codelet forms of codelets.h (complex leaf and twiddle pass, real leaf and real
// twiddle pass), with four- and eight-lane loops chosen by CPU feature when
// a table is built. Every width runs the same kernel operations
// in the same order on each lane, so results never depend on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/codelets.h"
#include "fft/cx_kernel_ops.h"  // V2d

#define FFT_GENERIC_PRIMES(X) X(23) X(47)

namespace fftk {
// Out-of-line instantiations of the direct DFTs: D on doubles, V on two lanes.
#define FFT_PRIME_DECLARE_KERNELS(p)                                                                              \
  void CxDFT##p##D(const double *inRe, const double *inIm, double *outRe, double *outIm, std::ptrdiff_t inStride, \
                   std::ptrdiff_t outStride);                                                                    \
  void CxDFT##p##V(const V2d *inRe, const V2d *inIm, V2d *outRe, V2d *outIm, std::ptrdiff_t inStride,            \
                   std::ptrdiff_t outStride);                                                                    \
  void RealDFT##p##D(const double *in, double *out, std::ptrdiff_t is, std::ptrdiff_t os);                       \
  void RealDFT##p##V(const V2d *in, V2d *out, std::ptrdiff_t is, std::ptrdiff_t os);
FFT_GENERIC_PRIMES(FFT_PRIME_DECLARE_KERNELS)
#undef FFT_PRIME_DECLARE_KERNELS

// The wide loops of prime_codelets_avx2.cpp and prime_codelets_avx512.cpp
// (run them only where the CPU has that instruction set), as the loops of
// cx_wide.h: full groups of four or eight transforms from i0 or columns from
// k0; they return the first transform or column not done. The real pass
// loop does the bin pairs k .. k+W-1 from k0 (at least 1) while all lie
// below m/2 and returns the first bin not done.
#define FFT_PRIME_DECLARE_WIDE(p, ISA)                                                                            \
  std::ptrdiff_t PrimeCxLeaf##ISA##Loop##p(std::ptrdiff_t i0, const double *inRe, const double *inIm,            \
                                           double *outRe, double *outIm, int32_t inStride, int32_t outStride,    \
                                           int32_t howmany);                                                     \
  std::ptrdiff_t PrimeCxTwiddle##ISA##Loop##p(std::ptrdiff_t k0, double *re, double *im, const double *twCos,    \
                                              const double *twSin, int32_t stride, int32_t m);                   \
  std::ptrdiff_t PrimeRealLeaf##ISA##Loop##p(std::ptrdiff_t i0, const double *in, double *out, int32_t inStride, \
                                             int32_t outStride, int32_t howmany);                                \
  std::ptrdiff_t PrimeRealTwiddle##ISA##Loop##p(std::ptrdiff_t k0, double *data, const double *twCos,            \
                                                const double *twSin, int32_t stride, int32_t m);
#define FFT_PRIME_DECLARE_WIDE_BOTH(p) FFT_PRIME_DECLARE_WIDE(p, Avx2) FFT_PRIME_DECLARE_WIDE(p, Avx512)
FFT_GENERIC_PRIMES(FFT_PRIME_DECLARE_WIDE_BOTH)
#undef FFT_PRIME_DECLARE_WIDE_BOTH
#undef FFT_PRIME_DECLARE_WIDE
}  // namespace fftk

// The four codelets of one generic prime.
struct GenericPrimeCodelets {
  CxLeafFn cxLeaf;
  CxTwiddleFn cxTwiddle;
  RealLeafFn realLeaf;
  RealTwiddleFn realTwiddle;
};

// The codelets of p (23 or 47) with the given lane count (2, 4 or 8; capped
// by what the CPU runs), all null for any other p.
GenericPrimeCodelets GenericPrimeCodeletsFor(int32_t p, int lanes);

// The four transforms of p (23 or 47) at any stride, for the strides beyond
// the codelets' int32: one transform or column (two real bin pairs) at a
// time through the double kernels, the bits of the codelets.
void GenericPrimeCxLeafAnyStride(int32_t p, const double *inRe, const double *inIm, double *outRe, double *outIm,
                                 std::ptrdiff_t inStride, std::ptrdiff_t outStride, int32_t howmany);
void GenericPrimeCxTwiddleAnyStride(int32_t p, double *re, double *im, const double *twCos, const double *twSin,
                                    std::ptrdiff_t stride, int32_t m);
void GenericPrimeRealLeafAnyStride(int32_t p, const double *in, double *out, std::ptrdiff_t inStride,
                                   std::ptrdiff_t outStride, int32_t howmany);
void GenericPrimeRealTwiddleAnyStride(int32_t p, double *data, const double *twCos, const double *twSin,
                                      std::ptrdiff_t stride, int32_t m);
