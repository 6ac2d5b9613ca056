// The complex DFT kernels and codelets of the FFT engine, double precision.
//
// Kernels CxDFTr: one forward, unscaled DFT of size r, inputs at elements
// j*inStride, outputs at elements k*outStride; every input is read before any
// output is written, so equal arrays with equal strides work in place.
// Leaf and twiddle codelets: see CxLeafFn and CxTwiddleFn in codelets.h.
// CxLeafFromr does the leaf's transforms from i0 on (CxLeafr is
// CxLeafFromr from 0); the wide codelets hand it the transforms their four-
// or eight-lane loops leave, so those still go two at a time.
// Each is the double instantiation of a template in cx_kernels_t.h,
// cx_prime_modules_t.h or cx_codelets_t.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/codelets.h"
#include "fft/cx_kernel_ops.h"

#define FFT_CX_KERNEL_RADICES(X) \
  X(3) X(5) X(7) X(8) X(9) X(10) X(11) X(13) X(14) X(16) X(17) X(18) X(19) X(29) X(31) X(32) X(37) X(41) X(43)

#define FFT_CX_CODELET_RADICES(X) \
  X(2) X(3) X(4) X(5) X(7) X(8) X(9) X(10) X(11) X(13) X(14) X(16) X(17) X(18) X(19) X(29) X(31) X(32) X(37) X(41) X(43)

#define FFT_CX_DECLARE_KERNEL(r) \
  void CxDFT##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride, int32_t outStride);
FFT_CX_KERNEL_RADICES(FFT_CX_DECLARE_KERNEL)
#undef FFT_CX_DECLARE_KERNEL

#define FFT_CX_DECLARE_CODELETS(r)                                                                              \
  void CxLeaf##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,     \
                 int32_t outStride, int32_t howmany);                                                        \
  void CxTwiddle##r(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m); \
  void CxLeafFrom##r(std::ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe, double *outIm,    \
                     int32_t inStride, int32_t outStride, int32_t howmany);
FFT_CX_CODELET_RADICES(FFT_CX_DECLARE_CODELETS)
#undef FFT_CX_DECLARE_CODELETS

namespace fftk {
// Out-of-line instantiations of the kernel templates with ptrdiff_t strides,
// for the codelet loops: D on doubles, V on two lanes (same bits per lane).
#define FFT_CX_DECLARE_INSTANCES(r)                                                                             \
  void CxDFT##r##D(const double *inRe, const double *inIm, double *outRe, double *outIm, std::ptrdiff_t inStride, \
                   std::ptrdiff_t outStride);                                                                   \
  void CxDFT##r##V(const V2d *inRe, const V2d *inIm, V2d *outRe, V2d *outIm, std::ptrdiff_t inStride,           \
                   std::ptrdiff_t outStride);
FFT_CX_KERNEL_RADICES(FFT_CX_DECLARE_INSTANCES)
#undef FFT_CX_DECLARE_INSTANCES

// A whole transform of one kernel that stores its bins scaled by f, or
// scaled and mirrored (CxBins), for the inverse transforms.
using CxBinsKernelFn = void (*)(const double *inRe, const double *inIm, double *outRe, double *outIm,
                                std::ptrdiff_t inStride, std::ptrdiff_t outStride, double f);
// The kernel of r = 5, 7, 8, 9, 16 or 32 points with its bins stored as b
// says (kScaled or kMirrored), the bits of CxDFTrD followed by the scaling;
// null for the other radices.
CxBinsKernelFn CxInverseKernel(int32_t r, CxBins b);

// The single transforms of 12, 16 and 32 points as four-lane vector code over
// rows of four elements (cx_four_rows_t.h): forward, and the inverse's
// scaled and mirrored bin stores. The baseline forms here, the Avx2 ones in
// cx_codelets_avx2.cpp (run them only where the CPU has AVX2); both give
// the same bits, their own (not CxDFT16D's or CxDFT32D's).
#define FFT_CX_DECLARE_ROWS_FORWARD_SCALED(N, ISA)                                                                \
  void CxDFT##N##Rows##ISA(const double *inRe, const double *inIm, double *outRe, double *outIm,                 \
                           std::ptrdiff_t inStride, std::ptrdiff_t outStride);                                   \
  void CxDFT##N##RowsScaled##ISA(const double *inRe, const double *inIm, double *outRe, double *outIm,           \
                                 std::ptrdiff_t inStride, std::ptrdiff_t outStride, double f);
#define FFT_CX_DECLARE_FOUR_ROWS(N, ISA)                                                                          \
  FFT_CX_DECLARE_ROWS_FORWARD_SCALED(N, ISA)                                                                      \
  void CxDFT##N##RowsMirrored##ISA(const double *inRe, const double *inIm, double *outRe, double *outIm,         \
                                   std::ptrdiff_t inStride, std::ptrdiff_t outStride, double f);
FFT_CX_DECLARE_FOUR_ROWS(12, )
FFT_CX_DECLARE_FOUR_ROWS(16, )
FFT_CX_DECLARE_FOUR_ROWS(32, )
FFT_CX_DECLARE_FOUR_ROWS(12, Avx2)
FFT_CX_DECLARE_FOUR_ROWS(16, Avx2)
FFT_CX_DECLARE_FOUR_ROWS(32, Avx2)
#undef FFT_CX_DECLARE_FOUR_ROWS
// 48 and 96 points as three four-row spectra of 16 and 32 points after a
// 3-point pass (cx_four_rows_t.h): forward and scaled bins.
FFT_CX_DECLARE_ROWS_FORWARD_SCALED(48, )
FFT_CX_DECLARE_ROWS_FORWARD_SCALED(96, )
FFT_CX_DECLARE_ROWS_FORWARD_SCALED(48, Avx2)
FFT_CX_DECLARE_ROWS_FORWARD_SCALED(96, Avx2)
#undef FFT_CX_DECLARE_ROWS_FORWARD_SCALED
}  // namespace fftk

// cos(2 pi k/32) in row 0 and -sin(2 pi k/32) in row 1, k = 1..15 at index
// k-1, correctly rounded; k = 8 holds exactly 0 and -1.
extern const double CxDFT32Twiddles[2][15];
