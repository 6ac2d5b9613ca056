// Real leaf codelets: batches of real DFTs of one codelet radix into
// half-complex order, and the dispatch from a radix to its real kernel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/real_kernels.h"

namespace fftk {

// The real kernel of radix R (R = 4, 5, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18,
// 19, 29, 31, 32, 37, 41, 43).
template <int R, class T>
inline void RealDFT(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
    if constexpr (R == 4) RealDFT4(in, out, is, os);
    else if constexpr (R == 5) RealDFT5(in, out, is, os);
    else if constexpr (R == 7) RealDFT7(in, out, is, os);
    else if constexpr (R == 8) RealDFT8(in, out, is, os);
    else if constexpr (R == 9) RealDFT9(in, out, is, os);
    else if constexpr (R == 10) RealDFT10(in, out, is, os);
    else if constexpr (R == 11) RealDFT11(in, out, is, os);
    else if constexpr (R == 13) RealDFT13(in, out, is, os);
    else if constexpr (R == 14) RealDFT14(in, out, is, os);
    else if constexpr (R == 16) RealDFT16(in, out, is, os);
    else if constexpr (R == 17) RealDFT17(in, out, is, os);
    else if constexpr (R == 18) RealDFT18(in, out, is, os);
    else if constexpr (R == 19) RealDFT19(in, out, is, os);
    else if constexpr (R == 29) RealDFT29(in, out, is, os);
    else if constexpr (R == 31) RealDFT31(in, out, is, os);
    else if constexpr (R == 32) RealDFT32(in, out, is, os);
    else if constexpr (R == 37) RealDFT37(in, out, is, os);
    else if constexpr (R == 41) RealDFT41(in, out, is, os);
    else if constexpr (R == 43) RealDFT43(in, out, is, os);
    else static_assert(R == 4, "no real kernel for this radix");
}

// Transform i (0 <= i < howmany) reads in[(i + j*howmany)*inStride], j < R,
// and writes its half-complex spectrum to out[(i*R + k)*outStride], k < R.
// in and out are distinct. Radices 2 and 3 hold their arithmetic here; the
// others run their kernel once per transform, in increasing i.
template <int R, class T>
inline void RealLeaf(const T *in, T *out, int32_t inStride, int32_t outStride, int32_t howmany) {
    if (howmany < 1) return;
    const ptrdiff_t is = inStride, os = outStride, hm = howmany;
    const ptrdiff_t js = hm * is;  // distance between the samples of one transform
    for (ptrdiff_t i = 0; i < hm; ++i) {
        const T *x = in + i * is;
        T *y = out + i * R * os;
        if constexpr (R == 2) {
            const T x0 = x[0], x1 = x[js];
            y[0] = x0 + x1;
            y[os] = x0 - x1;
        } else if constexpr (R == 3) {
            const T x0 = x[0], x1 = x[js], x2 = x[2 * js];
            const T s = x1 + x2;
            const T X0 = x0 + s;
            y[0] = X0;
            y[os] = X0 + s * (-1.5);
            y[2 * os] = (x2 - x1) * 0.8660254037844386;  // sqrt(3)/2
        } else {
            RealDFT<R>(x, y, js, os);
        }
    }
}

}  // namespace fftk

// The double instantiations held by RealLeafCodelets.
#define FFTK_DECLARE_REAL_LEAF(R) \
    void RealLeaf##R(const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany);
FFTK_DECLARE_REAL_LEAF(2)
FFTK_DECLARE_REAL_LEAF(3)
FFTK_DECLARE_REAL_LEAF(4)
FFTK_DECLARE_REAL_LEAF(5)
FFTK_DECLARE_REAL_LEAF(7)
FFTK_DECLARE_REAL_LEAF(8)
FFTK_DECLARE_REAL_LEAF(9)
FFTK_DECLARE_REAL_LEAF(10)
FFTK_DECLARE_REAL_LEAF(11)
FFTK_DECLARE_REAL_LEAF(13)
FFTK_DECLARE_REAL_LEAF(14)
FFTK_DECLARE_REAL_LEAF(16)
FFTK_DECLARE_REAL_LEAF(17)
FFTK_DECLARE_REAL_LEAF(18)
FFTK_DECLARE_REAL_LEAF(19)
FFTK_DECLARE_REAL_LEAF(29)
FFTK_DECLARE_REAL_LEAF(31)
FFTK_DECLARE_REAL_LEAF(32)
FFTK_DECLARE_REAL_LEAF(37)
FFTK_DECLARE_REAL_LEAF(41)
FFTK_DECLARE_REAL_LEAF(43)
#undef FFTK_DECLARE_REAL_LEAF
