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
#include <type_traits>

#include "fft/cx_kernels.h"
#include "fft/cx_kernels_t.h"
#include "fft/real_kernels.h"
#include "fft/real_kernels_t.h"

namespace fftk {

// The 2- and 3-point real DFTs (the leaves of radices 2 and 3 and bin 0 of
// their passes): every input is read before any output is written.
template <class T>
inline void RealDFT2T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  const T x0 = in[0], x1 = in[is];
  out[0] = x0 + x1;
  out[os] = x0 - x1;
}

template <class T>
inline void RealDFT3T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  const T x0 = in[0], x1 = in[is], x2 = in[2 * is];
  const T s = x1 + x2;
  const T X0 = x0 + s;
  out[0] = X0;
  out[os] = X0 + s * (-1.5);
  out[2 * os] = (x2 - x1) * kc::kSqrt3Half;
}

// The real kernel of radix R (R = 2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 16,
// 17, 18, 19, 29, 31, 32, 37, 41, 43). The kernels of 11 points and more are
// called out of line for double and two lanes (one copy each in the
// library); the small ones, and any other value type, are inlined.
template <int R, class T>
inline void RealDFTRadixT(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  if constexpr (R == 2) RealDFT2T(in, out, is, os);
  if constexpr (R == 3) RealDFT3T(in, out, is, os);
#define FFT_REAL_DISPATCH(r)                             \
  if constexpr (R == r) {                                \
    if constexpr (R > 10 && std::is_same_v<T, double>)   \
      RealDFT##r##D(in, out, is, os);                    \
    else if constexpr (R > 10 && std::is_same_v<T, V2d>) \
      RealDFT##r##V(in, out, is, os);                    \
    else                                                 \
      RealDFT##r##T(in, out, is, os);                    \
  }
  FFT_REAL_KERNEL_RADICES(FFT_REAL_DISPATCH)
#undef FFT_REAL_DISPATCH
  static_assert(R == 2 || R == 3 || R == 4 || R == 5 || R == 7 || R == 8 || R == 9 || R == 10 || R == 11 || R == 13 || R == 14 || R == 16 ||
                    R == 17 || R == 18 || R == 19 || R == 29 || R == 31 || R == 32 || R == 37 || R == 41 || R == 43,
                "no real kernel for this radix");
}

// Transform i (0 <= i < howmany) reads in[(i + j*howmany)*inStride], j < R,
// and writes its half-complex spectrum to out[(i*R + k)*outStride], k < R.
// in and out are distinct. Each transform runs the kernel of the radix, in
// increasing i (in double precision, from radix 4 on, two neighbouring
// transforms at a time through the two-lane instantiation, which gives the
// same bits).
template <int R, class T>
inline void RealLeafT(const T *in, T *out, int32_t inStride, int32_t outStride, int32_t howmany) {
  if (howmany < 1) return;
  const ptrdiff_t is = inStride, os = outStride, hm = howmany;
  const ptrdiff_t js = hm * is;  // distance between the samples of one transform
  for (ptrdiff_t i = 0; i < hm; ++i) {
    const T *x = in + i * is;
    T *y = out + i * R * os;
    if constexpr (R > 3 && std::is_same_v<T, double>) {
      if (i + 1 < hm) {
        // Transforms i and i + 1 together, one per lane of V2d: the
        // same bits as one at a time.
        V2d v[R];
        for (int j = 0; j < R; ++j) v[j] = V2d{x[j * js], x[j * js + is]};
        RealDFTRadixT<R>(v, v, 1, 1);
        for (int k = 0; k < R; ++k) {
          y[k * os] = v[k][0];
          y[(R + k) * os] = v[k][1];
        }
        ++i;
      } else {
        RealDFTRadixT<R>(x, y, js, os);
      }
    } else {
      RealDFTRadixT<R>(x, y, js, os);
    }
  }
}

// The complex kernel of radix R, in place on split scratch with stride 1
// (out of line from 11 points on for double and two lanes, as above).
template <int R, class T>
inline void CxDFTInPlace(T *re, T *im) {
  constexpr ptrdiff_t one = 1;
#define FFT_REAL_CX_DISPATCH(r)                          \
  if constexpr (R == r) {                                \
    if constexpr (R > 10 && std::is_same_v<T, double>)   \
      CxDFT##r##D(re, im, re, im, one, one);             \
    else if constexpr (R > 10 && std::is_same_v<T, V2d>) \
      CxDFT##r##V(re, im, re, im, one, one);             \
    else                                                 \
      CxDFT##r##T(re, im, re, im, one, one);             \
  }
  FFT_CX_KERNEL_RADICES(FFT_REAL_CX_DISPATCH)
#undef FFT_REAL_CX_DISPATCH
}

// ------------------------------------------------------------ bin pairs
// The combination of bin k (0 < k < m/2) of the R blocks. xr[l] and xi[l]
// hold the values at positions k + l*m and (m - k) + l*m (Re and Im of bin k
// of block l), c[l-1] and s[l-1] the twiddle of block l. yr[l] and yi[l]
// receive the values to store at those same positions: bin k + j*m goes to
// positions k + j*m (Re) and (m - k) + (R-1-j)*m (Im) while 2j < R, and
// otherwise through its conjugate partner, Re to (m - k) + (R-1-j)*m and the
// negated Im to k + j*m. T is the value type, W that of the twiddles.
template <int R, class T, class W>
inline void RealPairCore(const T *xr, const T *xi, const W *c, const W *s, T *yr, T *yi) {
  if constexpr (R == 2) {
    // Z0 = x0 + t, Z1 = x0 - t with t the twiddled x1; Z1 is stored
    // through its conjugate partner.
    const T tr = c[0] * xr[1] - s[0] * xi[1], ti = c[0] * xi[1] + s[0] * xr[1];
    yr[0] = xr[0] + tr;  // Re Z0
    yi[0] = xr[0] - tr;  // Re Z1
    yr[1] = ti - xi[0];  // -Im Z1
    yi[1] = ti + xi[0];  // Im Z0
  } else if constexpr (R == 3) {
    const T t1r = c[0] * xr[1] - s[0] * xi[1], t1i = s[0] * xr[1] + c[0] * xi[1];
    const T t2r = c[1] * xr[2] - s[1] * xi[2], t2i = s[1] * xr[2] + c[1] * xi[2];
    const T Sr = t1r + t2r, Si = t1i + t2i;
    const T Dr = t1r - t2r, Di = t1i - t2i;
    const T Z0r = xr[0] + Sr, Z0i = xi[0] + Si;
    const T Mr = Z0r + (-1.5) * Sr, Mi = Z0i + (-1.5) * Si;
    const T gr = kc::kSqrt3Half * Dr, gi = kc::kSqrt3Half * Di;
    // Z1 = M - i g, Z2 = M + i g.
    yr[0] = Z0r;
    yi[2] = Z0i;
    yr[1] = Mr + gi;
    yi[1] = Mi - gr;
    yi[0] = Mr - gi;     // Re Z2, through its conjugate partner
    yr[2] = -(Mi + gr);  // -Im Z2
  } else if constexpr (R == 4) {
    // Inline 4-point butterflies.
    const T t1r = c[0] * xr[1] - s[0] * xi[1], t1i = s[0] * xr[1] + c[0] * xi[1];
    const T t2r = c[1] * xr[2] - s[1] * xi[2], t2i = s[1] * xr[2] + c[1] * xi[2];
    const T t3r = c[2] * xr[3] - s[2] * xi[3], t3i = s[2] * xr[3] + c[2] * xi[3];
    const T ar = xr[0] + t2r, ai = xi[0] + t2i;  // x0 + t2
    const T br = xr[0] - t2r, bi = xi[0] - t2i;  // x0 - t2
    const T cr = t1r + t3r, ci = t1i + t3i;      // t1 + t3
    const T dr = t1r - t3r, di = t1i - t3i;      // t1 - t3
    // Z0 = a + c, Z1 = b - i d, Z2 = a - c, Z3 = b + i d.
    yr[0] = ar + cr;     // Re Z0
    yi[3] = ai + ci;     // Im Z0
    yr[1] = br + di;     // Re Z1
    yi[2] = bi - dr;     // Im Z1
    yi[1] = ar - cr;     // Re Z2, through its conjugate partner
    yr[2] = ci - ai;     // -Im Z2
    yi[0] = br - di;     // Re Z3
    yr[3] = -(bi + dr);  // -Im Z3
  } else {
    T zr[R], zi[R];
    zr[0] = xr[0];
    zi[0] = xi[0];
    for (int l = 1; l < R; ++l) {
      zr[l] = c[l - 1] * xr[l] - s[l - 1] * xi[l];
      zi[l] = s[l - 1] * xr[l] + c[l - 1] * xi[l];
    }
    CxDFTInPlace<R>(zr, zi);
    for (int j = 0; 2 * j < R; ++j) {
      yr[j] = zr[j];
      yi[R - 1 - j] = zi[j];
    }
    for (int j = (R + 1) / 2; j < R; ++j) {
      yi[R - 1 - j] = zr[j];
      yr[j] = -zi[j];
    }
  }
}

// Bin pair k of a pass: re points at position k, im at position m - k,
// rowCos and rowSin at twiddle row k - 1, step = m*stride.
template <int R, class T>
inline void RealTwiddlePairBody(T *re, T *im, const double *rowCos, const double *rowSin, ptrdiff_t step) {
  T xr[R], xi[R];
  for (int l = 0; l < R; ++l) {
    xr[l] = re[l * step];
    xi[l] = im[l * step];
  }
  T yr[R], yi[R];
  RealPairCore<R>(xr, xi, rowCos, rowSin, yr, yi);
  for (int l = 0; l < R; ++l) {
    re[l * step] = yr[l];
    im[l * step] = yi[l];
  }
}

// Bin pairs k and k + 1 together, one per lane of V2d (their positions are
// disjoint): the same bits as one pair at a time.
template <int R>
__attribute__((noinline)) void RealTwiddlePairTwoLanes(double *re, double *im, const double *rowCos,
                                                       const double *rowSin, ptrdiff_t s, ptrdiff_t step) {
  // Bin k: re, im; bin k + 1: re + s, im - s. Rows k - 1 and k.
  V2d xr[R], xi[R], yr[R], yi[R], c[R - 1], sn[R - 1];
  for (int l = 0; l < R; ++l) {
    xr[l] = V2d{re[l * step], re[l * step + s]};
    xi[l] = V2d{im[l * step], im[l * step - s]};
  }
  for (int l = 0; l < R - 1; ++l) {
    c[l] = V2d{rowCos[l], rowCos[R - 1 + l]};
    sn[l] = V2d{rowSin[l], rowSin[R - 1 + l]};
  }
  RealPairCore<R>(xr, xi, c, sn, yr, yi);
  for (int l = 0; l < R; ++l) {
    re[l * step] = yr[l][0];
    re[l * step + s] = yr[l][1];
    im[l * step] = yi[l][0];
    im[l * step - s] = yi[l][1];
  }
}

// ------------------------------------------------------------ middle bin
// The combination of the real bin m/2 (m even): x[l] is the value at
// position m/2 + l*m, c and s the twiddles of row m/2 - 1; y[l] receives the
// value to store there. Z(j) = X(m/2 + j*m): Re Z(j) goes to m/2 + j*m and
// Im Z(j) to m/2 + (R-1-j)*m for 2j + 1 < R; for odd R, Re Z((R-1)/2), the
// Nyquist bin of the whole spectrum, to m/2 + ((R-1)/2)*m.
template <int R, class T>
inline void RealMiddleCore(const T *x, const double *c, const double *s, T *y) {
  if constexpr (R == 2) {
    // The twiddle of block 1 is exactly -i: Y_0(m/2) stays and Y_1(m/2)
    // changes sign; the row is not read.
    y[0] = x[0];
    y[1] = -x[1];
  } else if constexpr (R == 3) {
    const T t1r = c[0] * x[1], t1i = s[0] * x[1];
    const T t2r = c[1] * x[2], t2i = s[1] * x[2];
    const T Sr = t1r + t2r, Si = t1i + t2i;
    const T X0 = x[0] + Sr;
    y[0] = X0;                                                    // Re Z0
    y[1] = (X0 + (-1.5) * Sr) + (-kc::kSqrt3Half) * (t2i - t1i);  // Re Z1, bin N/2
    y[2] = Si;                                                    // Im Z0
  } else if constexpr (R == 4) {
    const T t1r = c[0] * x[1], t1i = s[0] * x[1];
    const T t2r = c[1] * x[2], t2i = s[1] * x[2];
    const T t3r = c[2] * x[3], t3i = s[2] * x[3];
    y[0] = (x[0] + t2r) + (t1r + t3r);  // Re Z0
    y[1] = (x[0] - t2r) + (t1i - t3i);  // Re Z1
    y[2] = (t3r - t1r) - t2i;           // Im Z1
    y[3] = (t3i + t1i) + t2i;           // Im Z0
  } else if constexpr (R == 5) {
    // The 5-point module on the twiddled real values, only what is stored.
    const T t1r = c[0] * x[1], t1i = s[0] * x[1];
    const T t2r = c[1] * x[2], t2i = s[1] * x[2];
    const T t3r = c[2] * x[3], t3i = s[2] * x[3];
    const T t4r = c[3] * x[4], t4i = s[3] * x[4];
    const T A = t1r + t4r, B = t2r + t3r, Rs = A + B;
    const T P = t1i + t4i, Q = t2i + t3i, I = P + Q;
    const T X0 = x[0] + Rs;
    const T M = X0 + (-1.25) * Rs;
    const T U = (A - B) * kc::kSqrt5Quarter;
    const T d14 = t1i - t4i, d32 = t3i - t2i;
    const T V = (d14 + d32) * kc::kSin72;
    const T e14 = t1r - t4r, e32 = t3r - t2r;
    y[0] = X0;                                              // Re Z0
    y[1] = (V - kc::kSin72PlusSin144 * d32) + (M + U);      // Re Z1
    y[2] = ((-kc::kSin72MinusSin144) * d14 + V) + (M - U);  // Re Z2, bin N/2
    y[3] = ((-kc::kSin72) * (e14 + e32) + kc::kSin72PlusSin144 * e32) +
           ((P - Q) * kc::kSqrt5Quarter + (I + (-1.25) * I));  // Im Z1
    y[4] = I;                                                  // Im Z0
  } else {
    T zr[R], zi[R];
    zr[0] = x[0];
    zi[0] = T{};
    for (int l = 1; l < R; ++l) {
      zr[l] = c[l - 1] * x[l];
      zi[l] = s[l - 1] * x[l];
    }
    CxDFTInPlace<R>(zr, zi);
    for (int j = 0; j < R / 2; ++j) {
      y[j] = zr[j];
      y[R - 1 - j] = zi[j];
    }
    if constexpr (R % 2 == 1) y[(R - 1) / 2] = zr[(R - 1) / 2];
  }
}

// Middle bin of a pass: mid points at position m/2, rowCos and rowSin at row
// m/2 - 1, step = m*stride.
template <int R, class T>
inline void RealTwiddleMiddleBody(T *mid, const double *rowCos, const double *rowSin, ptrdiff_t step) {
  T x[R], y[R];
  for (int l = 0; l < R; ++l) x[l] = mid[l * step];
  RealMiddleCore<R>(x, rowCos, rowSin, y);
  for (int l = 0; l < R; ++l) mid[l * step] = y[l];
}

// ------------------------------------------------------------ the pass
// In double precision the pass calls the named pair and middle routines of
// the radix (real_kernels.h; radices 2 and 3 keep all their work in the pass,
// 10 and 11 their pair work); any other value type inlines the template
// bodies.
template <int R, class T>
inline void RealTwiddlePairRoutine(T *re, T *im, const double *rowCos, const double *rowSin, ptrdiff_t step) {
  if constexpr (std::is_same_v<T, double> && R > 3 && R != 10 && R != 11) {
#define FFT_REAL_PAIR_DISPATCH(r) \
  if constexpr (R == r) ::RealTwiddlePair##r(re, im, rowCos, rowSin, int32_t(step));
    FFT_REAL_PAIR_RADICES(FFT_REAL_PAIR_DISPATCH)
#undef FFT_REAL_PAIR_DISPATCH
  } else {
    RealTwiddlePairBody<R>(re, im, rowCos, rowSin, step);
  }
}

template <int R, class T>
inline void RealTwiddleMiddleRoutine(T *mid, const double *rowCos, const double *rowSin, ptrdiff_t step) {
  if constexpr (std::is_same_v<T, double> && R > 3) {
#define FFT_REAL_MIDDLE_DISPATCH(r) \
  if constexpr (R == r) ::RealTwiddleMiddle##r(mid, rowCos, rowSin, int32_t(step));
    FFT_REAL_KERNEL_RADICES(FFT_REAL_MIDDLE_DISPATCH)
#undef FFT_REAL_MIDDLE_DISPATCH
  } else {
    RealTwiddleMiddleBody<R>(mid, rowCos, rowSin, step);
  }
}

template <int R, class T>
inline void RealTwiddleT(T *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
  const ptrdiff_t s = stride, M = m;
  const ptrdiff_t step = M * s;
  constexpr ptrdiff_t row = R - 1;
  RealDFTRadixT<R>(data, data, step, step);
  ptrdiff_t k = 1;
  // Radices 2 and 3 keep one pair at a time, inline.
  if constexpr (R > 3 && std::is_same_v<T, double>) {
    for (; 2 * (k + 1) < M; k += 2)
      RealTwiddlePairTwoLanes<R>(data + k * s, data + (M - k) * s, twCos + (k - 1) * row, twSin + (k - 1) * row, s,
                                 step);
  }
  for (; 2 * k < M; ++k)
    RealTwiddlePairRoutine<R>(data + k * s, data + (M - k) * s, twCos + (k - 1) * row, twSin + (k - 1) * row, step);
  if (M % 2 == 0) {
    const ptrdiff_t h = M / 2;
    RealTwiddleMiddleRoutine<R>(data + h * s, twCos + (h - 1) * row, twSin + (h - 1) * row, step);
  }
}

}  // namespace fftk
