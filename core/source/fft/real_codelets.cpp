// The double instantiations of the real leaf codelets, real twiddle passes
// and their pair and middle routines, and the two real codelet tables.
#include "fft/codelets.h"
#include "fft/real_codelets_t.h"
#include "fft/real_kernels.h"

// Gives the real FFT templates plain function names per radix and collects the leaves and twiddle
// passes in two tables indexed by radix. A leaf writes half-complex blocks, which the pass then
// merges in place. From radix 4 up, the double pass calls back into the named middle routines
// defined further down, and into the named pair routines except for radices 10 and 11, so those
// definitions must stay in step with the template's dispatch.
#define FFT_REAL_DEFINE_CODELETS(r)                                                                        \
  void RealLeaf##r(const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany) {  \
    fftk::RealLeafT<r, double>(in, out, inStride, outStride, howmany);                                     \
  }                                                                                                        \
  void RealTwiddle##r(double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) { \
    fftk::RealTwiddleT<r, double>(data, twCos, twSin, stride, m);                                          \
  }
// For radix 4 and up the pass takes bin pairs two at a time and leaves an odd one to the
// single-pair routine. With m = 8, k = 1 and 2 go together, k = 3 alone, and the middle bin is 4.
FFT_REAL_CODELET_RADICES(FFT_REAL_DEFINE_CODELETS)
#undef FFT_REAL_DEFINE_CODELETS

#define FFT_REAL_DEFINE_PAIR(r)                                                                               \
  void RealTwiddlePair##r(double *re, double *im, const double *rowCos, const double *rowSin, int32_t step) { \
    fftk::RealTwiddlePairBody<r, double>(re, im, rowCos, rowSin, step);                                       \
  }
FFT_REAL_PAIR_RADICES(FFT_REAL_DEFINE_PAIR)
#undef FFT_REAL_DEFINE_PAIR

#define FFT_REAL_DEFINE_MIDDLE(r)                                                                    \
  void RealTwiddleMiddle##r(double *mid, const double *rowCos, const double *rowSin, int32_t step) { \
    fftk::RealTwiddleMiddleBody<r, double>(mid, rowCos, rowSin, step);                               \
  }
FFT_REAL_KERNEL_RADICES(FFT_REAL_DEFINE_MIDDLE)
#undef FFT_REAL_DEFINE_MIDDLE

const RealLeafFn RealLeafCodelets[kCodeletTableSize] = {
    nullptr,    nullptr,    RealLeaf2,  RealLeaf3, RealLeaf4,  RealLeaf5,  nullptr, RealLeaf7,  RealLeaf8,
    RealLeaf9,  RealLeaf10, RealLeaf11, nullptr,   RealLeaf13, RealLeaf14, nullptr, RealLeaf16, RealLeaf17,
    RealLeaf18, RealLeaf19, nullptr,    nullptr,   nullptr,    nullptr,    nullptr, nullptr,    nullptr,
    nullptr,    nullptr,    RealLeaf29, nullptr,   RealLeaf31, RealLeaf32, nullptr, nullptr,    nullptr,
    nullptr,    RealLeaf37, nullptr,    nullptr,   nullptr,    RealLeaf41, nullptr, RealLeaf43,
};

// The position is the radix, so a new entry must replace the nullptr at its own index: with seven
// entries a row, RealTwiddle13 ends the second row. The filled slots match those of the leaf
// table, and slots after 43 are null too.
const RealTwiddleFn RealTwiddleCodelets[kCodeletTableSize] = {
    nullptr,       nullptr,       RealTwiddle2,  RealTwiddle3,  RealTwiddle4,  RealTwiddle5,  nullptr,
    RealTwiddle7,  RealTwiddle8,  RealTwiddle9,  RealTwiddle10, RealTwiddle11, nullptr,       RealTwiddle13,
    RealTwiddle14, nullptr,       RealTwiddle16, RealTwiddle17, RealTwiddle18, RealTwiddle19, nullptr,
    nullptr,       nullptr,       nullptr,       nullptr,       nullptr,       nullptr,       nullptr,
    nullptr,       RealTwiddle29, nullptr,       RealTwiddle31, RealTwiddle32, nullptr,       nullptr,
    nullptr,       nullptr,       RealTwiddle37, nullptr,       nullptr,       nullptr,       RealTwiddle41,
    nullptr,       RealTwiddle43,
};
