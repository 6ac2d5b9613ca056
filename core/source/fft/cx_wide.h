// Wide complex codelets: four lanes (AVX2) and eight lanes (AVX-512F) for
// every codelet radix, and the choice of width at table build time. Every
// width gives the same bits as the codelets of CxLeafCodelets and
// CxTwiddleCodelets: each lane runs the double kernel's operations in the
// same order, without FMA.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/codelets.h"
#include "fft/cx_kernel_ops.h"

namespace fftk {

// Four and eight doubles: the lane types of the AVX2 and AVX-512 loops.
typedef double V4d __attribute__((vector_size(32)));
typedef double V8d __attribute__((vector_size(64)));

// Lane l of a four-lane vector in pair order holds value PairLane(l) of the
// four (see kPairOrder in cx_wide_t.h).
constexpr int PairLane(int l) { return l == 1 ? 2 : l == 2 ? 1 : l; }

// The loops of cx_codelets_avx2.cpp and cx_codelets_avx512.cpp (run them
// only where the CPU has that instruction set): full groups of four or eight
// transforms (leaf, from transform i0) or columns (twiddle pass, from column
// k0; 0 starts with column 0); they return the first transform or column not
// done.
#define FFT_CX_DECLARE_WIDE_LOOPS(r)                                                                           \
  std::ptrdiff_t CxLeafAvx2Loop##r(std::ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe,   \
                                   double *outIm, int32_t inStride, int32_t outStride, int32_t howmany);       \
  std::ptrdiff_t CxTwiddleAvx2Loop##r(std::ptrdiff_t k0, double *re, double *im, const double *twCos,          \
                                      const double *twSin, int32_t stride, int32_t m);                         \
  std::ptrdiff_t CxLeafAvx512Loop##r(std::ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe, \
                                     double *outIm, int32_t inStride, int32_t outStride, int32_t howmany);     \
  std::ptrdiff_t CxTwiddleAvx512Loop##r(std::ptrdiff_t k0, double *re, double *im, const double *twCos,        \
                                        const double *twSin, int32_t stride, int32_t m);
FFT_CX_DECLARE_WIDE_LOOPS(2) FFT_CX_DECLARE_WIDE_LOOPS(3) FFT_CX_DECLARE_WIDE_LOOPS(4) FFT_CX_DECLARE_WIDE_LOOPS(5)
FFT_CX_DECLARE_WIDE_LOOPS(7) FFT_CX_DECLARE_WIDE_LOOPS(8) FFT_CX_DECLARE_WIDE_LOOPS(9) FFT_CX_DECLARE_WIDE_LOOPS(10)
FFT_CX_DECLARE_WIDE_LOOPS(11) FFT_CX_DECLARE_WIDE_LOOPS(13) FFT_CX_DECLARE_WIDE_LOOPS(14)
FFT_CX_DECLARE_WIDE_LOOPS(16) FFT_CX_DECLARE_WIDE_LOOPS(17) FFT_CX_DECLARE_WIDE_LOOPS(18)
FFT_CX_DECLARE_WIDE_LOOPS(19) FFT_CX_DECLARE_WIDE_LOOPS(29) FFT_CX_DECLARE_WIDE_LOOPS(31)
FFT_CX_DECLARE_WIDE_LOOPS(32) FFT_CX_DECLARE_WIDE_LOOPS(37) FFT_CX_DECLARE_WIDE_LOOPS(41)
FFT_CX_DECLARE_WIDE_LOOPS(43)
#undef FFT_CX_DECLARE_WIDE_LOOPS

// The twiddle loops above with every result times f as it is stored, for
// the last pass of an inverse on unit-stride split arrays (elsewhere they do
// nothing and return k0), for the radices of FFT_CX_SCALED_PASS_RADICES.
#define FFT_CX_SCALED_PASS_RADICES(X) X(2) X(3) X(4) X(5) X(8) X(10) X(16) X(32)
#define FFT_CX_DECLARE_SCALED_LOOPS(r)                                                                        \
  std::ptrdiff_t CxTwiddleAvx2ScaledLoop##r(std::ptrdiff_t k0, double *re, double *im, const double *twCos,  \
                                            const double *twSin, int32_t stride, int32_t m, double f);       \
  std::ptrdiff_t CxTwiddleAvx512ScaledLoop##r(std::ptrdiff_t k0, double *re, double *im, const double *twCos, \
                                              const double *twSin, int32_t stride, int32_t m, double f);
FFT_CX_SCALED_PASS_RADICES(FFT_CX_DECLARE_SCALED_LOOPS)
#undef FFT_CX_DECLARE_SCALED_LOOPS

// The twiddles of a complex pass of radix r over m columns, as the table
// keeps them: the rows of CxTwiddleT ((r-1)(m-1) values, row k-1 holding the
// twiddles 1..r-1 of column k), then, from the next multiple of eight, the
// lane block: the same values in blocks of eight columns, twiddle j of
// column k at (k/8) 8 (r-1) + 8 (j-1) + k%8 (column 0 holds cos 1 and
// sin 0, columns past m-1 are padding). The wide passes (the codelets of
// CxWideTwiddleCodelet) load the twiddles of four or eight neighbouring
// columns in one vector each, at fixed offsets from one pointer per group;
// the one-column loops and the baseline codelets read the rows. A second
// block follows with the four columns of each half block in the pair order
// of the four-lane interleaved passes (cx_wide_t.h: lane l holds column
// 0, 2, 1, 3 of the four), so that those passes load their twiddles as they
// are instead of permuting every vector.
inline std::ptrdiff_t CxLaneTwiddleOffset(std::ptrdiff_t r, std::ptrdiff_t m) { return ((r - 1) * (m - 1) + 7) / 8 * 8; }
inline std::ptrdiff_t CxLaneBlockSize(std::ptrdiff_t r, std::ptrdiff_t m) { return (r - 1) * ((m + 7) / 8 * 8); }
inline std::ptrdiff_t CxLanePairTwiddleOffset(std::ptrdiff_t r, std::ptrdiff_t m) {
  return CxLaneTwiddleOffset(r, m) + CxLaneBlockSize(r, m);
}
inline std::ptrdiff_t CxLaneTwiddleCount(std::ptrdiff_t r, std::ptrdiff_t m) {
  return CxLanePairTwiddleOffset(r, m) + CxLaneBlockSize(r, m);
}
// The lane-block entry of twiddle j (1..r-1) of column k, from the block.
inline std::ptrdiff_t CxLaneTwiddleIndex(std::ptrdiff_t r, std::ptrdiff_t j, std::ptrdiff_t k) {
  // k >= 0: its block and lane by shift and mask (no signed division).
  const std::size_t u = static_cast<std::size_t>(k);
  return static_cast<std::ptrdiff_t>(u >> 3) * 8 * (r - 1) + 8 * (j - 1) + static_cast<std::ptrdiff_t>(u & 7);
}
// Fills the lane blocks of the arrays c (cosines) and s from their rows.
inline void CxFillLaneTwiddles(double *c, double *s, std::ptrdiff_t r, std::ptrdiff_t m) {
  double *lc = c + CxLaneTwiddleOffset(r, m), *ls = s + CxLaneTwiddleOffset(r, m);
  const std::ptrdiff_t padded = (m + 7) / 8 * 8;
  for (std::ptrdiff_t j = 1; j < r; ++j) {
    for (std::ptrdiff_t k = 0; k < padded; ++k) {
      const bool row = k >= 1 && k < m;
      lc[CxLaneTwiddleIndex(r, j, k)] = row ? c[(k - 1) * (r - 1) + j - 1] : 1.0;
      ls[CxLaneTwiddleIndex(r, j, k)] = row ? s[(k - 1) * (r - 1) + j - 1] : 0.0;
    }
  }
  // The pair-ordered copy: lane l of each four columns from column 0, 2, 1, 3.
  double *pc = c + CxLanePairTwiddleOffset(r, m), *ps = s + CxLanePairTwiddleOffset(r, m);
  for (std::ptrdiff_t j = 1; j < r; ++j) {
    for (std::ptrdiff_t k = 0; k < padded; ++k) {
      const std::ptrdiff_t from = (k & ~static_cast<std::ptrdiff_t>(3)) | PairLane(static_cast<int>(k & 3));
      pc[CxLaneTwiddleIndex(r, j, k)] = lc[CxLaneTwiddleIndex(r, j, from)];
      ps[CxLaneTwiddleIndex(r, j, k)] = ls[CxLaneTwiddleIndex(r, j, from)];
    }
  }
}

// One 32-point transform (kernel contract of cx_kernels.h) with the
// double kernel's bits, its two 16-point halves side by side in AVX2
// vectors (cx_codelets_avx2.cpp; only where the CPU runs AVX2): the odd
// transform a 32-point leaf batch leaves.
void CxDFT32PairedHalvesAvx2(const double *inRe, const double *inIm, double *outRe, double *outIm,
                             std::ptrdiff_t inStride, std::ptrdiff_t outStride);
// The whole transform of 3 Q points (Q = 8) of the complex driver,
// with the bits of the 3 Q codelet path, two values to an AVX2 vector; the
// twiddles are the table's first-stage rows, the bins stored as B says.
template <int Q, CxBins B>
void CxThreeByQAvx2(const double *inRe, const double *inIm, double *outRe, double *outIm, std::ptrdiff_t inStride,
                    std::ptrdiff_t outStride, const double *twCos, const double *twSin, double f);

}  // namespace fftk

// True when this CPU (and its operating system) runs AVX2 code.
bool CxWideCodeletsAvailable();

// The widest lane count of this CPU: 8, 4 or 2.
int FFTCpuVectorLanes();
// The widest lane count this CPU runs (8 with AVX-512F, 4 with AVX2, else 2),
// capped by FFTLimitVectorLanes. Tables take their codelets at this width
// when they are built.
int FFTVectorLanes();
// Caps the lane count of tables built from now on (2, 4 or 8; 0 lifts the
// cap). Tables already built, and cached, keep their codelets. Meant for
// tests that compare the widths; results do not depend on it.
void FFTLimitVectorLanes(int lanes);

// The codelet of radix r with the given lane count (4 or 8) where the CPU
// runs it, else null (and null for lanes 2: the baseline codelets are the
// two-lane ones). The table builder takes these before the baseline. The
// twiddle codelets read twiddle arrays of fftk::CxLaneTwiddleCount(r, m)
// values: the rows, then the lane block (fftk::CxFillLaneTwiddles).
CxLeafFn CxWideLeafCodelet(int32_t r, int lanes = FFTVectorLanes());
CxTwiddleFn CxWideTwiddleCodelet(int32_t r, int lanes = FFTVectorLanes());

// The last pass of an inverse: the wide twiddle codelet tw (of radix r, as
// CxWideTwiddleCodelet gave it) with every result multiplied by f once as it
// is stored, the bits of tw followed by a scaling pass; null where tw has no
// such form (the caller then scales after the pass).
using CxScaledTwiddleFn = void (*)(double *re, double *im, const double *twCos, const double *twSin, int32_t stride,
                                   int32_t m, double f);
CxScaledTwiddleFn CxWideScaledTwiddleCodelet(CxTwiddleFn tw, int32_t r);
