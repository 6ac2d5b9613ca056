// Stand-in for the complex kernels while they are built on their own branch:
// direct summation, replaced by the real kernels on merge.
#pragma once

#include <cmath>
#include <cstddef>

namespace fftk {

template <int R, class T>
inline void CxDFTDirectStandIn(const T *inRe, const T *inIm, T *outRe, T *outIm, ptrdiff_t is, ptrdiff_t os) {
    T xr[R], xi[R];
    for (int j = 0; j < R; ++j) {
        xr[j] = inRe[j * is];
        xi[j] = inIm[j * is];
    }
    for (int k = 0; k < R; ++k) {
        T sr = xr[0], si = xi[0];
        for (int j = 1; j < R; ++j) {
            const long double a = -2.0L * 3.14159265358979323846264338327950288L * ((j * k) % R) / R;
            const double c = double(cosl(a)), s = double(sinl(a));
            sr = sr + (c * xr[j] - s * xi[j]);
            si = si + (s * xr[j] + c * xi[j]);
        }
        outRe[k * os] = sr;
        outIm[k * os] = si;
    }
}

#define FFTK_CX_STANDIN(R)                                                                            \
    template <class T>                                                                                \
    inline void CxDFT##R(const T *inRe, const T *inIm, T *outRe, T *outIm, ptrdiff_t is, ptrdiff_t os) { \
        CxDFTDirectStandIn<R>(inRe, inIm, outRe, outIm, is, os);                                      \
    }
FFTK_CX_STANDIN(5)
FFTK_CX_STANDIN(7)
FFTK_CX_STANDIN(8)
FFTK_CX_STANDIN(9)
FFTK_CX_STANDIN(10)
FFTK_CX_STANDIN(11)
FFTK_CX_STANDIN(13)
FFTK_CX_STANDIN(14)
FFTK_CX_STANDIN(16)
FFTK_CX_STANDIN(17)
FFTK_CX_STANDIN(18)
FFTK_CX_STANDIN(19)
FFTK_CX_STANDIN(29)
FFTK_CX_STANDIN(31)
FFTK_CX_STANDIN(32)
FFTK_CX_STANDIN(37)
FFTK_CX_STANDIN(41)
FFTK_CX_STANDIN(43)
#undef FFTK_CX_STANDIN

}  // namespace fftk
