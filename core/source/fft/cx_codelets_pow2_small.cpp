// Complex codelets of the radices 2, 4 and 8 (see cx_codelets_pow2.h).
#include "fft/cx_codelets_pow2.h"

FFT_CX_DEFINE_WIDE(2, fftk::CxDFT2WideT<double>, fftk::CxDFT2WideT<fftk::V2d>)
FFT_CX_DEFINE_WIDE(4, fftk::CxDFT4WideT<double>, fftk::CxDFT4WideT<fftk::V2d>)
FFT_CX_DEFINE_WIDE(8, fftk::CxDFT8T<double>, fftk::CxDFT8T<fftk::V2d>)
#undef FFT_CX_DEFINE_WIDE
