// The double and two-lane instantiations of the real DFT kernels.
#include "fft/real_kernels.h"

#include "fft/real_kernels_t.h"

// The int32_t strides widen to ptrdiff_t at the call, so the template forms products such as 31 *
// is in the wider type. In the V form a stride counts whole V2d elements, not doubles. The two
// fftk:: members find the template unqualified because their bodies are in that namespace's scope;
// the global one must name it.
#define FFT_REAL_DEFINE_KERNEL(r)                                                                 \
  void RealDFT##r(const double *in, double *out, int32_t inStride, int32_t outStride) {           \
    fftk::RealDFT##r##T<double>(in, out, inStride, outStride);                                    \
  }                                                                                               \
  void fftk::RealDFT##r##D(const double *in, double *out, std::ptrdiff_t is, std::ptrdiff_t os) { \
    RealDFT##r##T<double>(in, out, is, os);                                                       \
  }                                                                                               \
  void fftk::RealDFT##r##V(const V2d *in, V2d *out, std::ptrdiff_t is, std::ptrdiff_t os) {       \
    RealDFT##r##T<V2d>(in, out, is, os);                                                          \
  }
// The same radix list drives the declarations in the header, so a radix added there needs a
// matching RealDFTrT template or this expansion fails to compile.
FFT_REAL_KERNEL_RADICES(FFT_REAL_DEFINE_KERNEL)
#undef FFT_REAL_DEFINE_KERNEL
