// Double and two-lane instantiations of the direct 23- and 47-point DFTs.
#include "fft/generic_prime_dft_t.h"
#include "fft/prime_codelets.h"

// Emits four plain functions per prime, each forwarding its arguments unchanged to a header
// template with the prime fixed at compile time. The D functions work on doubles, the V functions
// on V2d values, so one V call carries two transforms, one per lane. The argument is pasted into
// the function names as well as used as a template argument, so it must be a literal number.
#define FFT_PRIME_DEFINE_KERNELS(p)                                                                            \
  void fftk::CxDFT##p##D(const double *inRe, const double *inIm, double *outRe, double *outIm,                \
                         std::ptrdiff_t inStride, std::ptrdiff_t outStride) {                                 \
    GenericCxDFTT<p, double>(inRe, inIm, outRe, outIm, inStride, outStride);                                  \
  }                                                                                                           \
  void fftk::CxDFT##p##V(const V2d *inRe, const V2d *inIm, V2d *outRe, V2d *outIm, std::ptrdiff_t inStride, \
                         std::ptrdiff_t outStride) {                                                          \
    GenericCxDFTT<p, V2d>(inRe, inIm, outRe, outIm, inStride, outStride);                                     \
  }                                                                                                           \
  void fftk::RealDFT##p##D(const double *in, double *out, std::ptrdiff_t is, std::ptrdiff_t os) {            \
    GenericRealDFTT<p, double>(in, out, is, os);                                                              \
  }                                                                                                           \
  void fftk::RealDFT##p##V(const V2d *in, V2d *out, std::ptrdiff_t is, std::ptrdiff_t os) {                  \
    GenericRealDFTT<p, V2d>(in, out, is, os);                                                                 \
  }
// Each prime in the list yields its four definitions here. Because they are written with the
// fftk:: qualifier, each needs a matching declaration in that namespace beforehand.
FFT_GENERIC_PRIMES(FFT_PRIME_DEFINE_KERNELS)
#undef FFT_PRIME_DEFINE_KERNELS
