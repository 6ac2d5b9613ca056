// The complex leaf and twiddle codelets, one template per family on the value
// type and the radix kernel; the codelet tables hold their double
// instantiations (cx_codelets.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/cx_kernel_ops.h"
#include "fft/cx_kernels_t.h"

namespace fftk {

template <class T>
using CxKernelT = void (*)(const T *, const T *, T *, T *, std::ptrdiff_t, std::ptrdiff_t);

// Batch of howmany r-point DFTs, out of place: transform i reads elements
// (i + j*howmany)*inStride and writes X_k to element (i*r + k)*outStride.
template <class T, int R, CxKernelT<T> K>
inline void CxLeafT(const T *inRe, const T *inIm, T *outRe, T *outIm, int32_t inStride, int32_t outStride,
                    int32_t howmany) {
  if (howmany < 1) return;
  const std::ptrdiff_t is = inStride, os = outStride, hm = howmany;
  for (std::ptrdiff_t i = 0; i < hm; ++i) K(inRe + i * is, inIm + i * is, outRe + i * R * os, outIm + i * R * os, hm * is, os);
}

template <class T>
inline void CxLeaf2T(const T *inRe, const T *inIm, T *outRe, T *outIm, int32_t inStride, int32_t outStride,
                     int32_t howmany) {
  if (howmany < 1) return;
  const std::ptrdiff_t is = inStride, os = outStride, hm = howmany;
  for (std::ptrdiff_t i = 0; i < hm; ++i) {
    const Cx<T> x0 = Load(inRe, inIm, i * is), x1 = Load(inRe, inIm, (i + hm) * is);
    Store(outRe, outIm, (2 * i) * os, x0 + x1);
    Store(outRe, outIm, (2 * i + 1) * os, x0 - x1);
  }
}

// a = x0 + x2, b = x0 - x2, c = x1 + x3, d = x1 - x3:
// X0 = a + c, X1 = b - i d, X2 = a - c, X3 = b + i d.
template <class T>
inline void Butterfly4(const Cx<T> &x0, const Cx<T> &x1, const Cx<T> &x2, const Cx<T> &x3, Cx<T> *X) {
  const Cx<T> a = x0 + x2, b = x0 - x2, c = x1 + x3, d = x1 - x3;
  X[0] = a + c;
  X[1] = SubI(b, d);
  X[2] = a - c;
  X[3] = AddI(b, d);
}

template <class T>
inline void CxLeaf4T(const T *inRe, const T *inIm, T *outRe, T *outIm, int32_t inStride, int32_t outStride,
                     int32_t howmany) {
  if (howmany < 1) return;
  const std::ptrdiff_t is = inStride, os = outStride, hm = howmany;
  for (std::ptrdiff_t i = 0; i < hm; ++i) {
    Cx<T> X[4];
    Butterfly4(Load(inRe, inIm, i * is), Load(inRe, inIm, (i + hm) * is), Load(inRe, inIm, (i + 2 * hm) * is),
               Load(inRe, inIm, (i + 3 * hm) * is), X);
    for (int k = 0; k < 4; ++k) Store(outRe, outIm, (4 * i + k) * os, X[k]);
  }
}

// One decimation-in-time combining pass of radix r over r sub-spectra of
// length m, in place. Column 0 takes no twiddles; column k reads row k-1 of
// the stage's twiddles (r-1 entries: cos(2 pi jk/N), -sin(2 pi jk/N)).
template <class T, int R, CxKernelT<T> K>
inline void CxTwiddleT(T *re, T *im, const T *twCos, const T *twSin, int32_t stride, int32_t m) {
  const std::ptrdiff_t s = stride, mm = m, M = mm * s;
  K(re, im, re, im, M, M);
  if (m < 2) return;
  T cr[R], ci[R];
  for (std::ptrdiff_t k = 1; k < mm; ++k) {
    const T *wc = twCos + (k - 1) * (R - 1);
    const T *ws = twSin + (k - 1) * (R - 1);
    cr[0] = re[k * s];
    ci[0] = im[k * s];
    for (int j = 1; j < R; ++j) {
      const Cx<T> t = Twiddle(Load(re, im, (k + j * mm) * s), wc[j - 1], ws[j - 1]);
      cr[j] = t.re;
      ci[j] = t.im;
    }
    K(cr, ci, re + k * s, im + k * s, 1, M);
  }
}

template <class T>
inline void CxTwiddle2T(T *re, T *im, const T *twCos, const T *twSin, int32_t stride, int32_t m) {
  const std::ptrdiff_t s = stride, mm = m, M = mm * s;
  {
    const Cx<T> u = Load(re, im, 0), v = Load(re, im, M);
    Store(re, im, 0, u + v);
    Store(re, im, M, u - v);
  }
  for (std::ptrdiff_t k = 1; k < mm; ++k) {
    const Cx<T> t = Twiddle(Load(re, im, k * s + M), twCos[k - 1], twSin[k - 1]);
    const Cx<T> u = Load(re, im, k * s);
    Store(re, im, k * s, u + t);
    Store(re, im, k * s + M, u - t);
  }
}

template <class T>
inline void CxTwiddle4T(T *re, T *im, const T *twCos, const T *twSin, int32_t stride, int32_t m) {
  const std::ptrdiff_t s = stride, mm = m, M = mm * s;
  Cx<T> X[4];
  Butterfly4(Load(re, im, 0), Load(re, im, M), Load(re, im, 2 * M), Load(re, im, 3 * M), X);
  for (int q = 0; q < 4; ++q) Store(re, im, q * M, X[q]);
  for (std::ptrdiff_t k = 1; k < mm; ++k) {
    const T *wc = twCos + (k - 1) * 3, *ws = twSin + (k - 1) * 3;
    const std::ptrdiff_t e = k * s;
    const Cx<T> t1 = Twiddle(Load(re, im, e + M), wc[0], ws[0]);
    const Cx<T> t2 = Twiddle(Load(re, im, e + 2 * M), wc[1], ws[1]);
    const Cx<T> t3 = Twiddle(Load(re, im, e + 3 * M), wc[2], ws[2]);
    Butterfly4(Load(re, im, e), t1, t2, t3, X);
    for (int q = 0; q < 4; ++q) Store(re, im, e + q * M, X[q]);
  }
}

// The leaf of CxLeafT from transform i0 on, computing two neighbouring
// transforms at once with the two-lane instantiation of the same kernel: the
// same bits as one at a time.
template <int R, CxKernelT<double> K, CxKernelT<V2d> KV>
inline void CxLeafPairedT(std::ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe, double *outIm,
                          int32_t inStride, int32_t outStride, int32_t howmany) {
  const std::ptrdiff_t is = inStride, os = outStride, hm = howmany;
  if (i0 >= hm) return;
  std::ptrdiff_t i = i0;
  for (; i + 1 < hm; i += 2) {
    V2d xr[R], xi[R], yr[R], yi[R];
    const double *pr = inRe + i * is, *pi = inIm + i * is;
    Unroll<R>([&](auto j) __attribute__((always_inline)) {
      const std::ptrdiff_t e = j * hm * is;
      xr[j] = V2d{pr[e], pr[e + is]};
      xi[j] = V2d{pi[e], pi[e + is]};
    });
    KV(xr, xi, yr, yi, 1, 1);
    double *qr = outRe + i * R * os, *qi = outIm + i * R * os;
    Unroll<R>([&](auto k) __attribute__((always_inline)) {
      qr[k * os] = yr[k][0];
      qi[k * os] = yi[k][0];
      qr[(R + k) * os] = yr[k][1];
      qi[(R + k) * os] = yi[k][1];
    });
  }
  if (i < hm) K(inRe + i * is, inIm + i * is, outRe + i * R * os, outIm + i * R * os, hm * is, os);
}

// The pass of CxTwiddleT taking columns k and k+1 together (their elements
// are disjoint): the same bits as one column at a time.
template <int R, CxKernelT<double> K, CxKernelT<V2d> KV>
inline void CxTwiddlePairedT(double *re, double *im, const double *twCos, const double *twSin, int32_t stride,
                             int32_t m) {
  const std::ptrdiff_t s = stride, mm = m, M = mm * s;
  K(re, im, re, im, M, M);
  if (m < 2) return;
  std::ptrdiff_t k = 1;
  for (; k + 1 < mm; k += 2) {
    const double *wc = twCos + (k - 1) * (R - 1), *ws = twSin + (k - 1) * (R - 1);
    V2d cr[R], ci[R], yr[R], yi[R];
    cr[0] = V2d{re[k * s], re[(k + 1) * s]};
    ci[0] = V2d{im[k * s], im[(k + 1) * s]};
    Unroll<R - 1>([&](auto jm1) __attribute__((always_inline)) {
      constexpr int j = jm1 + 1;
      const std::ptrdiff_t e = (k + j * mm) * s;
      const Cx<V2d> x = {V2d{re[e], re[e + s]}, V2d{im[e], im[e + s]}};
      const Cx<V2d> t = Twiddle(x, V2d{wc[j - 1], wc[R - 1 + j - 1]}, V2d{ws[j - 1], ws[R - 1 + j - 1]});
      cr[j] = t.re;
      ci[j] = t.im;
    });
    KV(cr, ci, yr, yi, 1, 1);
    Unroll<R>([&](auto q) __attribute__((always_inline)) {
      const std::ptrdiff_t e = (k + q * mm) * s;
      re[e] = yr[q][0];
      im[e] = yi[q][0];
      re[e + s] = yr[q][1];
      im[e + s] = yi[q][1];
    });
  }
  if (k < mm) {
    const double *wc = twCos + (k - 1) * (R - 1), *ws = twSin + (k - 1) * (R - 1);
    double cr[R], ci[R];
    cr[0] = re[k * s];
    ci[0] = im[k * s];
    Unroll<R - 1>([&](auto jm1) __attribute__((always_inline)) {
      constexpr int j = jm1 + 1;
      const Cx<double> t = Twiddle(Load(re, im, (k + j * mm) * s), wc[j - 1], ws[j - 1]);
      cr[j] = t.re;
      ci[j] = t.im;
    });
    K(cr, ci, re + k * s, im + k * s, 1, M);
  }
}

// The 3-point formulas inline, on column 0 and on each twiddled column.
template <class T>
inline void CxTwiddle3T(T *re, T *im, const T *twCos, const T *twSin, int32_t stride, int32_t m) {
  const std::ptrdiff_t s = stride, mm = m, M = mm * s;
  Cx<T> X0, X1, X2;
  Dft3Core(Load(re, im, 0), Load(re, im, M), Load(re, im, 2 * M), X0, X1, X2);
  Store(re, im, 0, X0);
  Store(re, im, M, X1);
  Store(re, im, 2 * M, X2);
  for (std::ptrdiff_t k = 1; k < mm; ++k) {
    const T *wc = twCos + (k - 1) * 2, *ws = twSin + (k - 1) * 2;
    const std::ptrdiff_t e = k * s;
    const Cx<T> t1 = Twiddle(Load(re, im, e + M), wc[0], ws[0]);
    const Cx<T> t2 = Twiddle(Load(re, im, e + 2 * M), wc[1], ws[1]);
    Dft3Core(Load(re, im, e), t1, t2, X0, X1, X2);
    Store(re, im, e, X0);
    Store(re, im, e + M, X1);
    Store(re, im, e + 2 * M, X2);
  }
}

}  // namespace fftk
