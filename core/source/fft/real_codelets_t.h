// The real leaf codelets and real twiddle passes, one template per family on
// the value type T and the radix; the codelet tables hold their double
// instantiations (real_codelets.cpp).
//
// Leaf: a batch of real DFTs of one codelet radix into half-complex order.
//
// Twiddle pass: one combining stage of the forward real FFT. The r
// half-complex sub-spectra of length m standing in data (block l at
// positions l*m .. l*m + m - 1, position p at data[p*stride]) become, in
// place, the half-complex spectrum of length N = r*m:
//   X(k + j*m) = sum_l e^(-2 pi i l k/N) Y_l(k) e^(-2 pi i l j/r).
// Bin 0 of the blocks goes through the real kernel of the radix, each pair
// of columns k and m - k (one complex bin) through one complex r-point DFT
// after the twiddle multiplication, and for even m the real middle column
// m/2 through one more. Each piece reads all of its positions before it
// writes them and writes back exactly the positions it read.
//
// Twiddle row k - 1 (k = 1 .. m/2) holds r - 1 entries: cos(2 pi l k/N) and
// -sin(2 pi l k/N), l = 1 .. r - 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/cx_kernels_t.h"
#include "fft/real_kernels_t.h"

namespace fftk {

// The real kernel of radix R (R = 4, 5, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18,
// 19, 29, 31, 32, 37, 41, 43).
template <int R, class T>
inline void RealDFTRadixT(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
    if constexpr (R == 4) RealDFT4T(in, out, is, os);
    else if constexpr (R == 5) RealDFT5T(in, out, is, os);
    else if constexpr (R == 7) RealDFT7T(in, out, is, os);
    else if constexpr (R == 8) RealDFT8T(in, out, is, os);
    else if constexpr (R == 9) RealDFT9T(in, out, is, os);
    else if constexpr (R == 10) RealDFT10T(in, out, is, os);
    else if constexpr (R == 11) RealDFT11T(in, out, is, os);
    else if constexpr (R == 13) RealDFT13T(in, out, is, os);
    else if constexpr (R == 14) RealDFT14T(in, out, is, os);
    else if constexpr (R == 16) RealDFT16T(in, out, is, os);
    else if constexpr (R == 17) RealDFT17T(in, out, is, os);
    else if constexpr (R == 18) RealDFT18T(in, out, is, os);
    else if constexpr (R == 19) RealDFT19T(in, out, is, os);
    else if constexpr (R == 29) RealDFT29T(in, out, is, os);
    else if constexpr (R == 31) RealDFT31T(in, out, is, os);
    else if constexpr (R == 32) RealDFT32T(in, out, is, os);
    else if constexpr (R == 37) RealDFT37T(in, out, is, os);
    else if constexpr (R == 41) RealDFT41T(in, out, is, os);
    else if constexpr (R == 43) RealDFT43T(in, out, is, os);
    else static_assert(R < 0, "no real kernel for this radix");
}

// Transform i (0 <= i < howmany) reads in[(i + j*howmany)*inStride], j < R,
// and writes its half-complex spectrum to out[(i*R + k)*outStride], k < R.
// in and out are distinct. Radices 2 and 3 hold their arithmetic here; the
// others run their kernel once per transform, in increasing i.
template <int R, class T>
inline void RealLeafT(const T *in, T *out, int32_t inStride, int32_t outStride, int32_t howmany) {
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
            RealDFTRadixT<R>(x, y, js, os);
        }
    }
}

// The complex kernel of radix R, in place on split scratch with stride 1.
template <int R, class T>
inline void CxDFTInPlace(T *re, T *im) {
    constexpr ptrdiff_t one = 1;
    if constexpr (R == 5) CxDFT5T(re, im, re, im, one, one);
    else if constexpr (R == 7) CxDFT7T(re, im, re, im, one, one);
    else if constexpr (R == 8) CxDFT8T(re, im, re, im, one, one);
    else if constexpr (R == 9) CxDFT9T(re, im, re, im, one, one);
    else if constexpr (R == 10) CxDFT10T(re, im, re, im, one, one);
    else if constexpr (R == 11) CxDFT11T(re, im, re, im, one, one);
    else if constexpr (R == 13) CxDFT13T(re, im, re, im, one, one);
    else if constexpr (R == 14) CxDFT14T(re, im, re, im, one, one);
    else if constexpr (R == 16) CxDFT16T(re, im, re, im, one, one);
    else if constexpr (R == 17) CxDFT17T(re, im, re, im, one, one);
    else if constexpr (R == 18) CxDFT18T(re, im, re, im, one, one);
    else if constexpr (R == 19) CxDFT19T(re, im, re, im, one, one);
    else if constexpr (R == 29) CxDFT29T(re, im, re, im, one, one);
    else if constexpr (R == 31) CxDFT31T(re, im, re, im, one, one);
    else if constexpr (R == 32) CxDFT32T(re, im, re, im, one, one);
    else if constexpr (R == 37) CxDFT37T(re, im, re, im, one, one);
    else if constexpr (R == 41) CxDFT41T(re, im, re, im, one, one);
    else if constexpr (R == 43) CxDFT43T(re, im, re, im, one, one);
    else static_assert(R < 0, "no complex kernel for this radix");
}

// ------------------------------------------------------------ bin pairs
// re points at position k, im at position m - k (0 < k < m/2), rowCos and
// rowSin at twiddle row k - 1, step = m*stride.
template <int R, class T>
inline void RealTwiddlePairBody(T *re, T *im, const double *rowCos, const double *rowSin, ptrdiff_t step) {
    if constexpr (R == 4) {
        // Inline 4-point butterflies.
        const T x0r = re[0], x0i = im[0];
        const double c1 = rowCos[0], c2 = rowCos[1], c3 = rowCos[2];
        const double s1 = rowSin[0], s2 = rowSin[1], s3 = rowSin[2];
        const T u1 = re[step], v1 = im[step], u2 = re[2 * step], v2 = im[2 * step];
        const T u3 = re[3 * step], v3 = im[3 * step];
        const T t1r = c1 * u1 - s1 * v1, t1i = s1 * u1 + c1 * v1;
        const T t2r = c2 * u2 - s2 * v2, t2i = s2 * u2 + c2 * v2;
        const T t3r = c3 * u3 - s3 * v3, t3i = s3 * u3 + c3 * v3;
        const T ar = x0r + t2r, ai = x0i + t2i;  // x0 + t2
        const T br = x0r - t2r, bi = x0i - t2i;  // x0 - t2
        const T cr = t1r + t3r, ci = t1i + t3i;  // t1 + t3
        const T dr = t1r - t3r, di = t1i - t3i;  // t1 - t3
        // Z0 = a + c, Z1 = b - i d, Z2 = a - c, Z3 = b + i d.
        re[0] = ar + cr;            // Re Z0
        im[3 * step] = ai + ci;     // Im Z0
        re[step] = br + di;         // Re Z1
        im[2 * step] = bi - dr;     // Im Z1
        im[step] = ar - cr;         // Re Z2, through its conjugate partner
        re[2 * step] = ci - ai;     // -Im Z2
        im[0] = br - di;            // Re Z3
        re[3 * step] = -(bi + dr);  // -Im Z3
    } else {
        T zr[R], zi[R];
        zr[0] = re[0];
        zi[0] = im[0];
        for (int l = 1; l < R; ++l) {
            const T x = re[l * step], y = im[l * step];
            const double c = rowCos[l - 1], s = rowSin[l - 1];
            zr[l] = c * x - s * y;
            zi[l] = s * x + c * y;
        }
        CxDFTInPlace<R>(zr, zi);
        for (int j = 0; j < R; ++j) {
            if (2 * j < R) {
                re[j * step] = zr[j];
                im[(R - 1 - j) * step] = zi[j];
            } else {
                im[(R - 1 - j) * step] = zr[j];
                re[j * step] = -zi[j];
            }
        }
    }
}

// ------------------------------------------------------------ middle bin
// mid points at position m/2 (m even), rowCos and rowSin at row m/2 - 1.
template <int R, class T>
inline void RealTwiddleMiddleBody(T *mid, const double *rowCos, const double *rowSin, ptrdiff_t step) {
    if constexpr (R == 4) {
        const T x0 = mid[0], x1 = mid[step], x2 = mid[2 * step], x3 = mid[3 * step];
        const T t1r = rowCos[0] * x1, t1i = rowSin[0] * x1;
        const T t2r = rowCos[1] * x2, t2i = rowSin[1] * x2;
        const T t3r = rowCos[2] * x3, t3i = rowSin[2] * x3;
        mid[0] = (x0 + t2r) + (t1r + t3r);        // Re Z0
        mid[step] = (x0 - t2r) + (t1i - t3i);     // Re Z1
        mid[2 * step] = (t3r - t1r) - t2i;        // Im Z1
        mid[3 * step] = (t3i + t1i) + t2i;        // Im Z0
    } else if constexpr (R == 5) {
        // The 5-point module on the twiddled real values, only what is stored.
        const T x0 = mid[0], x1 = mid[step], x2 = mid[2 * step], x3 = mid[3 * step], x4 = mid[4 * step];
        const T t1r = rowCos[0] * x1, t1i = rowSin[0] * x1;
        const T t2r = rowCos[1] * x2, t2i = rowSin[1] * x2;
        const T t3r = rowCos[2] * x3, t3i = rowSin[2] * x3;
        const T t4r = rowCos[3] * x4, t4i = rowSin[3] * x4;
        const T A = t1r + t4r, B = t2r + t3r, Rs = A + B;
        const T P = t1i + t4i, Q = t2i + t3i, I = P + Q;
        const T X0 = x0 + Rs;
        const T M = X0 + (-1.25) * Rs;
        const T U = (A - B) * 0.5590169943749475;                    // sqrt(5)/4
        const T d14 = t1i - t4i, d32 = t3i - t2i;
        const T V = (d14 + d32) * 0.9510565162951535;               // sin 72
        const T e14 = t1r - t4r, e32 = t3r - t2r;
        mid[0] = X0;                                                 // Re Z0
        mid[step] = (V - 1.5388417685876268 * d32) + (M + U);        // Re Z1
        mid[2 * step] = ((-0.36327126400268045) * d14 + V) + (M - U); // Re Z2, bin N/2
        mid[3 * step] = ((-0.9510565162951535) * (e14 + e32) + 1.5388417685876268 * e32) +
                        ((P - Q) * 0.5590169943749475 + (I + (-1.25) * I));  // Im Z1
        mid[4 * step] = I;                                           // Im Z0
    } else {
        T zr[R], zi[R];
        zr[0] = mid[0];
        zi[0] = T(0.0);
        for (int l = 1; l < R; ++l) {
            const T x = mid[l * step];
            zr[l] = rowCos[l - 1] * x;
            zi[l] = rowSin[l - 1] * x;
        }
        CxDFTInPlace<R>(zr, zi);
        for (int j = 0; 2 * j + 1 < R; ++j) {
            mid[j * step] = zr[j];
            mid[(R - 1 - j) * step] = zi[j];
        }
        if constexpr (R % 2 == 1) mid[((R - 1) / 2) * step] = zr[(R - 1) / 2];
    }
}

// ------------------------------------------------------------ the pass
template <int R, class T>
inline void RealTwiddleT(T *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
    const ptrdiff_t s = stride, M = m;
    const ptrdiff_t step = M * s;
    constexpr ptrdiff_t row = R - 1;
    if constexpr (R == 2) {
        const T a = data[0], b = data[step];
        data[0] = a + b;
        data[step] = a - b;
        for (ptrdiff_t k = 1; 2 * k < M; ++k) {
            T *pk = data + k * s, *pmk = data + (M - k) * s;
            const T p = pk[0], q = pmk[0], u = pk[step], v = pmk[step];
            const double c = twCos[k - 1], sn = twSin[k - 1];
            const T tr = c * u - sn * v, ti = c * v + sn * u;
            pk[0] = p + tr;
            pmk[0] = p - tr;
            pk[step] = ti - q;
            pmk[step] = ti + q;
        }
        // Middle bin: the twiddle of block 1 is exactly -i, so Y_0(m/2) stays
        // and Y_1(m/2) changes sign; the row is not read.
        if (M % 2 == 0) {
            T *mid = data + (M / 2) * s;
            mid[step] = -mid[step];
        }
    } else if constexpr (R == 3) {
        {
            const T a = data[0], b = data[step], c = data[2 * step];
            const T sm = b + c;
            const T X0 = a + sm;
            data[0] = X0;
            data[step] = X0 + (-1.5) * sm;
            data[2 * step] = (c - b) * 0.8660254037844386;
        }
        for (ptrdiff_t k = 1; 2 * k < M; ++k) {
            const double *rc = twCos + (k - 1) * row, *rs = twSin + (k - 1) * row;
            T *re = data + k * s, *im = data + (M - k) * s;
            const T x0r = re[0], x0i = im[0];
            const T u1 = re[step], v1 = im[step], u2 = re[2 * step], v2 = im[2 * step];
            const T t1r = rc[0] * u1 - rs[0] * v1, t1i = rs[0] * u1 + rc[0] * v1;
            const T t2r = rc[1] * u2 - rs[1] * v2, t2i = rs[1] * u2 + rc[1] * v2;
            const T Sr = t1r + t2r, Si = t1i + t2i;
            const T Dr = t1r - t2r, Di = t1i - t2i;
            const T Z0r = x0r + Sr, Z0i = x0i + Si;
            const T Mr = Z0r + (-1.5) * Sr, Mi = Z0i + (-1.5) * Si;
            const T gr = 0.8660254037844386 * Dr, gi = 0.8660254037844386 * Di;
            // Z1 = M - i g, Z2 = M + i g.
            re[0] = Z0r;
            im[2 * step] = Z0i;
            re[step] = Mr + gi;
            im[step] = Mi - gr;
            im[0] = Mr - gi;
            re[2 * step] = -(Mi + gr);
        }
        if (M % 2 == 0) {
            const ptrdiff_t k = M / 2;
            const double *rc = twCos + (k - 1) * row, *rs = twSin + (k - 1) * row;
            T *mid = data + k * s;
            const T x0 = mid[0], x1 = mid[step], x2 = mid[2 * step];
            const T t1r = rc[0] * x1, t1i = rs[0] * x1;
            const T t2r = rc[1] * x2, t2i = rs[1] * x2;
            const T Sr = t1r + t2r, Si = t1i + t2i;
            const T X0 = x0 + Sr;
            mid[0] = X0;
            mid[step] = (X0 + (-1.5) * Sr) + (-0.8660254037844386) * (t2i - t1i);
            mid[2 * step] = Si;
        }
    } else {
        RealDFTRadixT<R>(data, data, step, step);
        for (ptrdiff_t k = 1; 2 * k < M; ++k)
            RealTwiddlePairBody<R>(data + k * s, data + (M - k) * s, twCos + (k - 1) * row, twSin + (k - 1) * row,
                                   step);
        if (M % 2 == 0) {
            const ptrdiff_t k = M / 2;
            RealTwiddleMiddleBody<R>(data + k * s, twCos + (k - 1) * row, twSin + (k - 1) * row, step);
        }
    }
}

}  // namespace fftk
