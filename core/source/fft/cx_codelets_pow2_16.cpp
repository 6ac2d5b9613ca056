// Complex codelets of the radix 16 (see cx_codelets_pow2.h).
#include "fft/cx_codelets_pow2.h"

FFT_CX_DEFINE_WIDE(16, fftk::CxDFT16D, fftk::CxFlatKernel2<16>)
#undef FFT_CX_DEFINE_WIDE
