// Complex codelets of the radix 32 (see cx_codelets_pow2.h).
#include "fft/cx_codelets_pow2.h"

FFT_CX_DEFINE_WIDE(32, fftk::CxDFT32D, fftk::CxFlatKernel2<32>)
#undef FFT_CX_DEFINE_WIDE
