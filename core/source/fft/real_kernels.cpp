// The double instantiations of the real DFT kernels.
#include "fft/real_kernels.h"

#include "fft/real_codelets_t.h"

#define FFT_REAL_DEFINE_KERNEL(r)                                                      \
  void RealDFT##r(const double *in, double *out, int32_t inStride, int32_t outStride) { \
    fftk::RealDFT##r##T<double>(in, out, inStride, outStride);                        \
  }
FFT_REAL_KERNEL_RADICES(FFT_REAL_DEFINE_KERNEL)
#undef FFT_REAL_DEFINE_KERNEL
