// The real DFT kernels, real leaf codelets and real twiddle passes of the FFT
// engine, double precision.
//
// Kernel RealDFTr: one real DFT of size r, inputs in[j*inStride], outputs in
// half-complex order out[k*outStride] (out[0] = X_0, out[k] = Re X_k for
// 1 <= k <= r/2, out[r-k] = Im X_k for 1 <= k <= (r-1)/2); every input is
// read before any output is written, so in == out with equal strides works.
// Leaf codelets and twiddle passes: see RealLeafFn and RealTwiddleFn in
// codelets.h. Pair routine RealTwiddlePairr: bin pair k of a pass (re at
// position k, im at position m - k, row k - 1 of the twiddles, step =
// m*stride). Middle routine RealTwiddleMiddler: bin m/2 of a pass for even m.
// Each is the double instantiation of a template in real_kernels_t.h,
// real_prime_modules_t.h or real_codelets_t.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/codelets.h"
#include "fft/cx_kernel_ops.h"  // V2d

#define FFT_REAL_KERNEL_RADICES(X) \
  X(4) X(5) X(7) X(8) X(9) X(10) X(11) X(13) X(14) X(16) X(17) X(18) X(19) X(29) X(31) X(32) X(37) X(41) X(43)

#define FFT_REAL_CODELET_RADICES(X) \
  X(2) X(3) X(4) X(5) X(7) X(8) X(9) X(10) X(11) X(13) X(14) X(16) X(17) X(18) X(19) X(29) X(31) X(32) X(37) X(41) X(43)

// Radices 2 and 3 have no pair or middle routine (all inline in the pass);
// 10 and 11 carry their pair work inside the pass's loop.
#define FFT_REAL_PAIR_RADICES(X) \
  X(4) X(5) X(7) X(8) X(9) X(13) X(14) X(16) X(17) X(18) X(19) X(29) X(31) X(32) X(37) X(41) X(43)

#define FFT_REAL_DECLARE_KERNEL(r) void RealDFT##r(const double *in, double *out, int32_t inStride, int32_t outStride);
FFT_REAL_KERNEL_RADICES(FFT_REAL_DECLARE_KERNEL)
#undef FFT_REAL_DECLARE_KERNEL

#define FFT_REAL_DECLARE_CODELETS(r)                                                                     \
  void RealLeaf##r(const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany); \
  void RealTwiddle##r(double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m);
FFT_REAL_CODELET_RADICES(FFT_REAL_DECLARE_CODELETS)
#undef FFT_REAL_DECLARE_CODELETS

#define FFT_REAL_DECLARE_PAIR(r) \
  void RealTwiddlePair##r(double *re, double *im, const double *rowCos, const double *rowSin, int32_t step);
FFT_REAL_PAIR_RADICES(FFT_REAL_DECLARE_PAIR)
#undef FFT_REAL_DECLARE_PAIR

#define FFT_REAL_DECLARE_MIDDLE(r) \
  void RealTwiddleMiddle##r(double *mid, const double *rowCos, const double *rowSin, int32_t step);
FFT_REAL_KERNEL_RADICES(FFT_REAL_DECLARE_MIDDLE)
#undef FFT_REAL_DECLARE_MIDDLE

namespace fftk {
// Out-of-line instantiations of the real kernel templates with ptrdiff_t
// strides, for the codelet loops: D on doubles, V on two lanes (same bits per
// lane).
#define FFT_REAL_DECLARE_INSTANCES(r)                                                      \
  void RealDFT##r##D(const double *in, double *out, std::ptrdiff_t is, std::ptrdiff_t os); \
  void RealDFT##r##V(const V2d *in, V2d *out, std::ptrdiff_t is, std::ptrdiff_t os);
FFT_REAL_KERNEL_RADICES(FFT_REAL_DECLARE_INSTANCES)
#undef FFT_REAL_DECLARE_INSTANCES
}  // namespace fftk
