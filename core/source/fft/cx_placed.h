// The leaf of the breadth-first complex driver (cx_driver.cpp): all the
// 8- or 16-point leaf transforms of a plan in one call.
#pragma once

#include <cstddef>
#include <cstdint>

// The most leaf transforms the breadth-first driver takes (it keeps their
// output rows on the stack); the planner's cost model knows it too.
constexpr int32_t kBreadthFirstMaxLeaves = 2048;

namespace fftk {

// The 8- and 16-point leaves of a whole plan (CxLeafPlacedLoop in
// cx_placed_t.h) in eight (AVX-512F) and four (AVX2) lanes, with the bits
// of the leaf codelets of their radix: the full groups of lanes from
// transform i0 on; they return the first transform not done. Run them only
// where the CPU has that instruction set. -1 (nothing written) where the
// output layout is neither unit stride nor interleaved.
#define FFT_CX_DECLARE_PLACED(R)                                                                                \
  std::ptrdiff_t CxLeafPlaced##R##Avx512(const double *inRe, const double *inIm, double *outRe, double *outIm, \
                                         std::ptrdiff_t inStride, std::ptrdiff_t outStride,                     \
                                         std::ptrdiff_t howmany, const int32_t *pos, std::ptrdiff_t i0);        \
  std::ptrdiff_t CxLeafPlaced##R##Avx2(const double *inRe, const double *inIm, double *outRe, double *outIm,   \
                                       std::ptrdiff_t inStride, std::ptrdiff_t outStride, std::ptrdiff_t howmany, \
                                       const int32_t *pos, std::ptrdiff_t i0);
FFT_CX_DECLARE_PLACED(8) FFT_CX_DECLARE_PLACED(16)
#undef FFT_CX_DECLARE_PLACED
}  // namespace fftk
