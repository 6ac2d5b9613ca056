// Eight-lane (AVX-512F) loops of the wide real codelets, eight leaf
// transforms or eight bin pairs of a pass at once. This file alone among the
// real codelets is compiled with -mavx512f (never -mfma, and contraction
// stays off); it instantiates the templates on the eight-lane type only.
#include "fft/real_wide.h"
#include "fft/real_wide_t.h"

FFT_REAL_DEFINE_ISA_LOOPS(Avx512, V8d, 8)
