// Eight-lane (AVX-512F) loops of the complex codelets of the radices 29 to 43,
// compiled like cx_codelets_avx512.cpp (with -mavx512f only, never -mfma) and
// kept apart from it so that each compile stays small.
#include "fft/cx_wide.h"
#include "fft/cx_wide_kernels_t.h"

FFT_CX_DEFINE_ISA_LOOPS_LARGE(Avx512, fftk::V8d, 8)
