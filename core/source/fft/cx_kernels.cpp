// Double instantiations of the complex DFT kernels.
#include "fft/cx_kernels.h"

#include "fft/cx_kernels_t.h"

#define FFT_CX_DEFINE_KERNEL(r)                                                                           \
  void CxDFT##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride, \
                int32_t outStride) {                                                                    \
    fftk::CxDFT##r##T<double>(inRe, inIm, outRe, outIm, inStride, outStride);                           \
  }
FFT_CX_KERNEL_RADICES(FFT_CX_DEFINE_KERNEL)
#undef FFT_CX_DEFINE_KERNEL

const double CxDFT32Twiddles[2][15] = {
    {fftk::kTw32Cos[0], fftk::kTw32Cos[1], fftk::kTw32Cos[2], fftk::kTw32Cos[3], fftk::kTw32Cos[4],
     fftk::kTw32Cos[5], fftk::kTw32Cos[6], fftk::kTw32Cos[7], fftk::kTw32Cos[8], fftk::kTw32Cos[9],
     fftk::kTw32Cos[10], fftk::kTw32Cos[11], fftk::kTw32Cos[12], fftk::kTw32Cos[13], fftk::kTw32Cos[14]},
    {fftk::kTw32Sin[0], fftk::kTw32Sin[1], fftk::kTw32Sin[2], fftk::kTw32Sin[3], fftk::kTw32Sin[4],
     fftk::kTw32Sin[5], fftk::kTw32Sin[6], fftk::kTw32Sin[7], fftk::kTw32Sin[8], fftk::kTw32Sin[9],
     fftk::kTw32Sin[10], fftk::kTw32Sin[11], fftk::kTw32Sin[12], fftk::kTw32Sin[13], fftk::kTw32Sin[14]}};
