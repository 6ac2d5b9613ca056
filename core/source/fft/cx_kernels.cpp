// Double instantiations of the complex DFT kernels.
#include "fft/cx_kernels.h"

#include "fft/cx_kernels_t.h"
// The four-row kernels pass four-double vectors only between inlined
// functions, so the ABI note GCC gives for them without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#include "fft/cx_four_rows_t.h"

// The template is instantiated once per radix, in the ptrdiff_t form; the global int32_t form only
// widens its strides and forwards, so both return the same bits and both keep the rule that equal
// arrays need equal strides.
#define FFT_CX_DEFINE_KERNEL(r)                                                                                    \
  void fftk::CxDFT##r##D(const double *inRe, const double *inIm, double *outRe, double *outIm,                   \
                         std::ptrdiff_t inStride, std::ptrdiff_t outStride) {                                    \
    CxDFT##r##T<double>(inRe, inIm, outRe, outIm, inStride, outStride);                                          \
  }                                                                                                              \
  void CxDFT##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,          \
                int32_t outStride) {                                                                             \
    fftk::CxDFT##r##D(inRe, inIm, outRe, outIm, inStride, outStride);                                            \
  }
// The same radix list drives the declarations in the header, so a radix added there needs a
// matching CxDFTrT template or this expansion fails to compile.
FFT_CX_KERNEL_RADICES(FFT_CX_DEFINE_KERNEL)
#undef FFT_CX_DEFINE_KERNEL

fftk::CxBinsKernelFn fftk::CxInverseKernel(int32_t r, CxBins b) {
  // Only kMirrored is tested for, so kForward would also select the scaled kernel.
  const bool m = b == CxBins::kMirrored;
  switch (r) {
// The mirrored form writes bin k to slot (r - k) mod r while storing: for r = 5, bin 1 lands in
// slot 4 and bin 0 stays.
#define FFT_CX_INVERSE_CASE(r) \
  case r: return m ? &CxDFT##r##TBins<CxBins::kMirrored> : &CxDFT##r##TBins<CxBins::kScaled>;
    // 10, 14 and 18 have kernels but no Bins template, so they reach the null return, which
    // callers must test for.
    FFT_CX_INVERSE_CASE(5)
    FFT_CX_INVERSE_CASE(7)
    FFT_CX_INVERSE_CASE(8)
    FFT_CX_INVERSE_CASE(9)
    FFT_CX_INVERSE_CASE(16)
    FFT_CX_INVERSE_CASE(32)
#undef FFT_CX_INVERSE_CASE
    default: return nullptr;
  }
}

// Entries are copied from the constants the 32-point kernel itself uses, so the two cannot drift
// apart; k = 8 sits at index 7.
const double CxDFT32Twiddles[2][15] = {
    {fftk::kTw32Cos[0], fftk::kTw32Cos[1], fftk::kTw32Cos[2], fftk::kTw32Cos[3], fftk::kTw32Cos[4],
     fftk::kTw32Cos[5], fftk::kTw32Cos[6], fftk::kTw32Cos[7], fftk::kTw32Cos[8], fftk::kTw32Cos[9],
     fftk::kTw32Cos[10], fftk::kTw32Cos[11], fftk::kTw32Cos[12], fftk::kTw32Cos[13], fftk::kTw32Cos[14]},
    {fftk::kTw32Sin[0], fftk::kTw32Sin[1], fftk::kTw32Sin[2], fftk::kTw32Sin[3], fftk::kTw32Sin[4],
     fftk::kTw32Sin[5], fftk::kTw32Sin[6], fftk::kTw32Sin[7], fftk::kTw32Sin[8], fftk::kTw32Sin[9],
     fftk::kTw32Sin[10], fftk::kTw32Sin[11], fftk::kTw32Sin[12], fftk::kTw32Sin[13], fftk::kTw32Sin[14]}};

FFT_CX_DEFINE_FOUR_ROWS_ALL()
