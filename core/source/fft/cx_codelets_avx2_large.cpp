// Four-lane (AVX2) loops of the complex codelets of the radices 29 to 43,
// compiled like cx_codelets_avx2.cpp (with -mavx2 only, never -mfma) and
// kept apart from it so that each compile stays small.
#include "fft/cx_wide.h"
#include "fft/cx_wide_kernels_t.h"

FFT_CX_DEFINE_ISA_LOOPS_LARGE(Avx2, fftk::V4d, 4)
