// Eight-lane (AVX-512F) loops of the complex codelets, eight transforms or
// columns at once. This file alone is compiled with -mavx512f (never -mfma,
// and contraction stays off, so every lane rounds exactly as the double
// kernels do); it instantiates the templates on the eight-lane type only.
// The codelets that use these loops are in cx_codelets_wide.cpp.
#include "fft/cx_wide.h"
#include "fft/cx_placed.h"
#include "fft/cx_placed_t.h"
#include "fft/cx_wide_kernels_t.h"

FFT_CX_DEFINE_ISA_LOOPS_SMALL(Avx512, fftk::V8d, 8)

FFT_CX_DEFINE_PLACED_LEAVES(Avx512, fftk::V8d, 8)
