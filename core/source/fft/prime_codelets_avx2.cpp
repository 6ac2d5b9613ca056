// Four-lane (AVX2) loops of the complex and real 23- and 47-point codelets.
// This file alone is compiled with -mavx2 (never -mfma; contraction stays
// off), so every lane rounds as the double kernels do; the codelets that use
// these loops are in prime_codelets.cpp.
#include "fft/prime_codelets_wide_t.h"

FFT_PRIME_DEFINE_ISA_LOOPS(Avx2, V4d, 4)
