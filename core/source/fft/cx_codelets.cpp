// Double instantiations of the complex leaf and twiddle codelets and the two
// codelet tables, indexed by the radix.
#include "fft/codelets.h"

#include "fft/cx_codelets_t.h"
#include "fft/cx_kernels.h"
#include "fft/cx_wide_t.h"

// Turns the templated complex kernels into plain functions with the two codelet signatures and
// publishes them in two tables, so that a caller picks a codelet by using the radix as index. A
// leaf transforms out of place; a twiddle pass then combines such sub-spectra in place. Most
// radices are generated by the macros below, which run two transforms or columns per kernel call
// and finish an odd one with the double kernel. Radix 3 has this separate pass, which works
// through its columns singly with the 3-point formulas inlined.
void CxTwiddle3(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
  fftk::CxTwiddle3T<double>(re, im, twCos, twSin, stride, m);
}

// The power-of-two codelets are in cx_codelets_pow2_*.cpp.

// Neighbouring transforms (leaf) and columns (twiddle pass) go in pairs
// through the two-lane instantiation of the kernel, which gives the same bits
// as the double one. The small kernels are inlined into their loops; the
// large ones are called.
#define FFT_CX_DEFINE_LEAF(r)                                                                              \
  void CxLeafFrom##r(std::ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe,            \
                     double *outIm, int32_t inStride, int32_t outStride, int32_t howmany) {              \
    fftk::CxLeafPairedT<r, FFT_CX_KD(r), FFT_CX_KV(r)>(                                                  \
        i0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);                                     \
  }                                                                                                      \
  void CxLeaf##r(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride, \
                 int32_t outStride, int32_t howmany) {                                                   \
    CxLeafFrom##r(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);                            \
  }
// Column 0 needs no twiddles and goes through the double kernel with input and output at the same
// address, so a kernel named by FFT_CX_KD must read its inputs before overwriting them. With m =
// 4, column 0 runs alone, columns 1 and 2 share a two-lane call, and column 3 goes through the
// double kernel again.
#define FFT_CX_DEFINE_TWIDDLE(r)                                                                              \
  void CxTwiddle##r(double *re, double *im, const double *twCos, const double *twSin, int32_t stride,       \
                    int32_t m) {                                                                            \
    fftk::CxTwiddlePairedT<r, FFT_CX_KD(r), FFT_CX_KV(r)>(re, im, twCos, twSin, stride, m);                 \
  }
// Only for radices whose twiddle pass is not written out elsewhere; otherwise CxTwiddle##r would
// be defined twice.
#define FFT_CX_DEFINE_BOTH(r) FFT_CX_DEFINE_LEAF(r) FFT_CX_DEFINE_TWIDDLE(r)
// Expanded where a codelet is generated, not where the generating macros are defined, so
// redefining this pair further down switches the later radices to another kernel family: radix 5
// gets CxDFT5T<double>, radix 11 gets CxDFT11D.
#define FFT_CX_KD(r) fftk::CxDFT##r##T<double>
#define FFT_CX_KV(r) fftk::CxDFT##r##T<fftk::V2d>
// Leaf only, because CxTwiddle3 is already defined above.
FFT_CX_DEFINE_LEAF(3)
FFT_CX_DEFINE_BOTH(5) FFT_CX_DEFINE_BOTH(7) FFT_CX_DEFINE_BOTH(9) FFT_CX_DEFINE_BOTH(10)
#undef FFT_CX_KD
#undef FFT_CX_KV
#define FFT_CX_KD(r) fftk::CxDFT##r##D
#define FFT_CX_KV(r) fftk::CxDFT##r##V
FFT_CX_DEFINE_BOTH(11) FFT_CX_DEFINE_BOTH(13) FFT_CX_DEFINE_BOTH(14) FFT_CX_DEFINE_BOTH(17)
FFT_CX_DEFINE_BOTH(18) FFT_CX_DEFINE_BOTH(19) FFT_CX_DEFINE_BOTH(29) FFT_CX_DEFINE_BOTH(31)
FFT_CX_DEFINE_BOTH(37) FFT_CX_DEFINE_BOTH(41) FFT_CX_DEFINE_BOTH(43)
#undef FFT_CX_KD
#undef FFT_CX_KV
#undef FFT_CX_DEFINE_BOTH
#undef FFT_CX_DEFINE_TWIDDLE
#undef FFT_CX_DEFINE_LEAF

// Entry r holds the codelet of radix r; every other entry is null.
const CxLeafFn CxLeafCodelets[kCodeletTableSize] = {
    nullptr,  // 0
    nullptr,  // 1
    &CxLeaf2,  // 2
    &CxLeaf3,  // 3
    &CxLeaf4,  // 4
    &CxLeaf5,  // 5
    nullptr,  // 6
    &CxLeaf7,  // 7
    &CxLeaf8,  // 8
    &CxLeaf9,  // 9
    &CxLeaf10,  // 10
    &CxLeaf11,  // 11
    nullptr,  // 12
    &CxLeaf13,  // 13
    &CxLeaf14,  // 14
    nullptr,  // 15
    &CxLeaf16,  // 16
    &CxLeaf17,  // 17
    &CxLeaf18,  // 18
    &CxLeaf19,  // 19
    nullptr,  // 20
    nullptr,  // 21
    nullptr,  // 22
    nullptr,  // 23
    nullptr,  // 24
    nullptr,  // 25
    nullptr,  // 26
    nullptr,  // 27
    nullptr,  // 28
    &CxLeaf29,  // 29
    nullptr,  // 30
    &CxLeaf31,  // 31
    &CxLeaf32,  // 32
    nullptr,  // 33
    nullptr,  // 34
    nullptr,  // 35
    nullptr,  // 36
    &CxLeaf37,  // 37
    nullptr,  // 38
    nullptr,  // 39
    nullptr,  // 40
    &CxLeaf41,  // 41
    nullptr,  // 42
    &CxLeaf43,  // 43
};

// Entries are positional, so dropping a null row would shift every later radix. The filled slots
// must match those of CxLeafCodelets and kCodeletRadices; the largest radix, 43, fixes the size at
// 44.
const CxTwiddleFn CxTwiddleCodelets[kCodeletTableSize] = {
    nullptr,  // 0
    nullptr,  // 1
    &CxTwiddle2,  // 2
    &CxTwiddle3,  // 3
    &CxTwiddle4,  // 4
    &CxTwiddle5,  // 5
    nullptr,  // 6
    &CxTwiddle7,  // 7
    &CxTwiddle8,  // 8
    &CxTwiddle9,  // 9
    &CxTwiddle10,  // 10
    &CxTwiddle11,  // 11
    nullptr,  // 12
    &CxTwiddle13,  // 13
    &CxTwiddle14,  // 14
    nullptr,  // 15
    &CxTwiddle16,  // 16
    &CxTwiddle17,  // 17
    &CxTwiddle18,  // 18
    &CxTwiddle19,  // 19
    nullptr,  // 20
    nullptr,  // 21
    nullptr,  // 22
    nullptr,  // 23
    nullptr,  // 24
    nullptr,  // 25
    nullptr,  // 26
    nullptr,  // 27
    nullptr,  // 28
    &CxTwiddle29,  // 29
    nullptr,  // 30
    &CxTwiddle31,  // 31
    &CxTwiddle32,  // 32
    nullptr,  // 33
    nullptr,  // 34
    nullptr,  // 35
    nullptr,  // 36
    &CxTwiddle37,  // 37
    nullptr,  // 38
    nullptr,  // 39
    nullptr,  // 40
    &CxTwiddle41,  // 41
    nullptr,  // 42
    &CxTwiddle43,  // 43
};
