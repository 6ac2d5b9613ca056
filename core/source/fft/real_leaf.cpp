// The real leaf codelets of the 21 codelet radices and their table.
#include "fft/real_leaf.h"

#include "fft/codelets.h"

// Wraps the fftk::RealLeaf template in one plain function per radix and gathers the addresses in
// an array indexed by radix. NewTable takes an entry for a codelet stage only when
// RealWideLeafCodelet returns null.
#define FFTK_REAL_LEAF(R)                                                                                \
    void RealLeaf##R(const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany) { \
        fftk::RealLeaf<R, double>(in, out, inStride, outStride, howmany);                               \
    }

// A radix listed here also needs its declaration in real_leaf.h and its own position in the table
// below. With howmany 4 and unit strides, RealLeaf2 reads transform 1 from in[1] and in[5] and
// writes out[2] and out[3].
FFTK_REAL_LEAF(2)
FFTK_REAL_LEAF(3)
FFTK_REAL_LEAF(4)
FFTK_REAL_LEAF(5)
FFTK_REAL_LEAF(7)
FFTK_REAL_LEAF(8)
FFTK_REAL_LEAF(9)
FFTK_REAL_LEAF(10)
FFTK_REAL_LEAF(11)
FFTK_REAL_LEAF(13)
FFTK_REAL_LEAF(14)
FFTK_REAL_LEAF(16)
FFTK_REAL_LEAF(17)
FFTK_REAL_LEAF(18)
FFTK_REAL_LEAF(19)
FFTK_REAL_LEAF(29)
FFTK_REAL_LEAF(31)
FFTK_REAL_LEAF(32)
FFTK_REAL_LEAF(37)
FFTK_REAL_LEAF(41)
FFTK_REAL_LEAF(43)

#undef FFTK_REAL_LEAF

const RealLeafFn RealLeafCodelets[kCodeletTableSize] = {
    nullptr,    nullptr,    RealLeaf2,  RealLeaf3,  RealLeaf4,  RealLeaf5,  nullptr,    RealLeaf7,  RealLeaf8,
    RealLeaf9,  RealLeaf10, RealLeaf11, nullptr,    RealLeaf13, RealLeaf14, nullptr,    RealLeaf16, RealLeaf17,
    RealLeaf18, RealLeaf19, nullptr,    nullptr,    nullptr,    nullptr,    nullptr,    nullptr,    nullptr,
    nullptr,    nullptr,    RealLeaf29, nullptr,    RealLeaf31, RealLeaf32, nullptr,    nullptr,    nullptr,
    nullptr,    RealLeaf37, nullptr,    nullptr,    nullptr,    RealLeaf41, nullptr,    RealLeaf43,
};
