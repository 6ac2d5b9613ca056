// The four-lane (AVX2) last passes of the inverse complex transform that
// scale as they store, compiled like cx_codelets_avx2.cpp and kept apart
// from it so that each compile stays small.
#include "fft/cx_wide.h"
#include "fft/cx_wide_kernels_t.h"

FFT_CX_DEFINE_ISA_SCALED_LOOPS(Avx2, fftk::V4d, 4)
