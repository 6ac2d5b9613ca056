// Eight-lane (AVX-512F) loops of the complex and real 23- and 47-point
// codelets, compiled with -mavx512f only (never -mfma; contraction stays
// off), so every lane rounds as the double kernels do; the codelets that use
// these loops are in prime_codelets.cpp.
#include "fft/prime_codelets_wide_t.h"

FFT_PRIME_DEFINE_ISA_LOOPS(Avx512, V8d, 8)
