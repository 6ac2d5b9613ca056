// The leaf of the breadth-first complex driver (cx_driver.cpp): all the
// 16-point leaf transforms of a plan in one call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fftk {

// The 16-point leaf of a whole plan (CxLeafPlacedLoop in cx_placed_t.h) in
// eight (AVX-512F) and four (AVX2) lanes, with the bits of the 16-point
// leaf codelets; run them only where the CPU has that instruction set.
// False (nothing written) where the output layout is neither unit stride
// nor interleaved.
bool CxLeafPlaced16Avx512(const double *inRe, const double *inIm, double *outRe, double *outIm,
                          std::ptrdiff_t inStride, std::ptrdiff_t outStride, std::ptrdiff_t howmany,
                          const int32_t *pos);
bool CxLeafPlaced16Avx2(const double *inRe, const double *inIm, double *outRe, double *outIm,
                        std::ptrdiff_t inStride, std::ptrdiff_t outStride, std::ptrdiff_t howmany,
                        const int32_t *pos);
}  // namespace fftk
