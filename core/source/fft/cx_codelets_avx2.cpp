// Four-lane (AVX2) loops of the complex codelets, four transforms or columns
// at once. This file alone is compiled with -mavx2 (never -mfma, and
// contraction stays off, so every lane rounds exactly as the double kernels
// do); it instantiates the templates on the four-lane type only, so no code
// of the baseline instantiations comes from here. The codelets that use
// these loops, and their remainders, are in cx_codelets_wide.cpp, picked at
// table build time by CPU feature.
#include "fft/cx_wide.h"
#include "fft/cx_wide_kernels_t.h"

FFT_CX_DEFINE_ISA_LOOPS_SMALL(Avx2, fftk::V4d, 4)
