// Two-lane instantiations of the complex DFT kernels, for the codelet loops
// that take two transforms or columns at once.
#include "fft/cx_kernels.h"
#include "fft/cx_kernels_t.h"

#define FFT_CX_DEFINE_KERNEL(r)                                                                               \
  void fftk::CxDFT##r##V(const V2d *inRe, const V2d *inIm, V2d *outRe, V2d *outIm, std::ptrdiff_t inStride, \
                         std::ptrdiff_t outStride) {                                                        \
    CxDFT##r##T<V2d>(inRe, inIm, outRe, outIm, inStride, outStride);                                        \
  }
FFT_CX_KERNEL_RADICES(FFT_CX_DEFINE_KERNEL)
#undef FFT_CX_DEFINE_KERNEL
