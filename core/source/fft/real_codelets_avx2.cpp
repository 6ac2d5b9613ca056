// Four-lane (AVX2) loops of the wide real codelets, four leaf
// transforms or four bin pairs of a pass at once. This file alone among the
// real codelets is compiled with -mavx2 (never -mfma, and contraction stays
// off, so every lane rounds exactly as the double kernels do); it
// instantiates the templates on the four-lane type only. The codelets that
// use these loops, and their remainders, are in real_codelets_wide.cpp,
// picked at table build time by CPU feature.
#include "fft/real_wide.h"
#include "fft/real_wide_t.h"

FFT_REAL_DEFINE_ISA_LOOPS(Avx2, V4d, 4)
