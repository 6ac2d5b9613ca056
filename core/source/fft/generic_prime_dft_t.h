// Direct DFTs of the generic primes 23 and 47 over their symmetric pairs,
// one template on the value type T (double, or a vector with one transform
// per lane: every lane runs the same operations in the same order).
//
// With s_j = x_j + x_(p-j), d_j = x_j - x_(p-j) (j = 1..h, h = (p-1)/2) and
// the roots c = cos(2 pi jk/p), t = -sin(2 pi jk/p) of the tables:
//   C_k = x_0 + sum_j s_j c,  Q_k = sum_j d_j t,
//   X_k = C_k + i Q_k,  X_(p-k) = C_k - i Q_k,  X_0 = x_0 + sum_j s_j.
// Each sum runs over j in increasing order; bins are taken two at a time so
// that the pair values are loaded once for both. On doubles each complex
// value is held as one {re, im} two-lane vector: both lanes run the split
// form's operations (x - y as x + (-y) where the lanes differ), so the bits
// are those of the split form. Every input is read before any output is
// written, so equal arrays and strides work in place.
#pragma once

#include <cstddef>
#include <type_traits>

#include "fft/cx_kernel_ops.h"
#include "fft/generic_prime_roots.h"

namespace fftk {

template <int P>
struct GenericRoots;
template <>
struct GenericRoots<23> {
  static constexpr const double (*cos)[11] = kGenericRoots23Cos;
  static constexpr const double (*sin)[11] = kGenericRoots23Sin;
};
template <>
struct GenericRoots<47> {
  static constexpr const double (*cos)[23] = kGenericRoots47Cos;
  static constexpr const double (*sin)[23] = kGenericRoots47Sin;
};

// Bins k .. k+NK-1 of the complex transform.
template <int P, int NK, class T>
__attribute__((always_inline)) inline void GenericBins(const T *sr, const T *si, const T *dr, const T *di, T x0r,
                                                       T x0i, int k, T *yr, T *yi, std::ptrdiff_t os) {
  constexpr int h = (P - 1) / 2;
  T cr[NK], ci[NK], qr[NK], qi[NK];
  for (int b = 0; b < NK; ++b) {
    const double c = GenericRoots<P>::cos[k + b - 1][0], t = GenericRoots<P>::sin[k + b - 1][0];
    cr[b] = x0r + sr[0] * c;
    ci[b] = x0i + si[0] * c;
    qr[b] = dr[0] * t;
    qi[b] = di[0] * t;
  }
  for (int j = 1; j < h; ++j) {
    for (int b = 0; b < NK; ++b) {
      const double c = GenericRoots<P>::cos[k + b - 1][j], t = GenericRoots<P>::sin[k + b - 1][j];
      cr[b] += sr[j] * c;
      ci[b] += si[j] * c;
      qr[b] += dr[j] * t;
      qi[b] += di[j] * t;
    }
  }
  for (int b = 0; b < NK; ++b) {
    const std::ptrdiff_t lo = (k + b) * os, hi = (P - k - b) * os;
    yr[lo] = cr[b] - qi[b];
    yi[lo] = ci[b] + qr[b];
    yr[hi] = cr[b] + qi[b];
    yi[hi] = ci[b] - qr[b];
  }
}

// The same on doubles packed as {re, im}.
template <int P, int NK>
__attribute__((always_inline)) inline void GenericBinsPacked(const V2d *s, const V2d *d, V2d x0, int k, double *yr,
                                                             double *yi, std::ptrdiff_t os) {
  constexpr int h = (P - 1) / 2;
  V2d C[NK], Q[NK];
  for (int b = 0; b < NK; ++b) {
    C[b] = x0 + s[0] * GenericRoots<P>::cos[k + b - 1][0];
    Q[b] = d[0] * GenericRoots<P>::sin[k + b - 1][0];
  }
  for (int j = 1; j < h; ++j) {
    for (int b = 0; b < NK; ++b) {
      C[b] += s[j] * GenericRoots<P>::cos[k + b - 1][j];
      Q[b] += d[j] * GenericRoots<P>::sin[k + b - 1][j];
    }
  }
  for (int b = 0; b < NK; ++b) {
    const V2d w = __builtin_shufflevector(Q[b], Q[b], 1, 0);  // {qi, qr}
    const V2d lo = C[b] + V2d{-w[0], w[1]}, hi = C[b] + V2d{w[0], -w[1]};
    const std::ptrdiff_t l = (k + b) * os, u = (P - k - b) * os;
    yr[l] = lo[0];
    yi[l] = lo[1];
    yr[u] = hi[0];
    yi[u] = hi[1];
  }
}

template <int P, class T>
inline void GenericCxDFTT(const T *xr, const T *xi, T *yr, T *yi, std::ptrdiff_t is, std::ptrdiff_t os) {
  constexpr int h = (P - 1) / 2;
  if constexpr (std::is_same_v<T, double>) {
    V2d s[h], d[h];
    const V2d x0 = {xr[0], xi[0]};
    for (int j = 1; j <= h; ++j) {
      const V2d a = {xr[j * is], xi[j * is]}, b = {xr[(P - j) * is], xi[(P - j) * is]};
      s[j - 1] = a + b;
      d[j - 1] = a - b;
    }
    int k = 1;
    for (; k + 1 <= h; k += 2) GenericBinsPacked<P, 2>(s, d, x0, k, yr, yi, os);
    if (k <= h) GenericBinsPacked<P, 1>(s, d, x0, k, yr, yi, os);
    V2d X0 = x0;
    for (int j = 0; j < h; ++j) X0 += s[j];
    yr[0] = X0[0];
    yi[0] = X0[1];
    return;
  }
  T sr[h], si[h], dr[h], di[h];
  const T x0r = xr[0], x0i = xi[0];
  for (int j = 1; j <= h; ++j) {
    const T ar = xr[j * is], ai = xi[j * is], br = xr[(P - j) * is], bi = xi[(P - j) * is];
    sr[j - 1] = ar + br;
    si[j - 1] = ai + bi;
    dr[j - 1] = ar - br;
    di[j - 1] = ai - bi;
  }
  int k = 1;
  for (; k + 1 <= h; k += 2) GenericBins<P, 2>(sr, si, dr, di, x0r, x0i, k, yr, yi, os);
  if (k <= h) GenericBins<P, 1>(sr, si, dr, di, x0r, x0i, k, yr, yi, os);
  T r0 = x0r, i0 = x0i;
  for (int j = 0; j < h; ++j) {
    r0 += sr[j];
    i0 += si[j];
  }
  yr[0] = r0;
  yi[0] = i0;
}

// The real transform into half-complex order: y[0] = X_0, y[k] = Re X_k =
// x_0 + sum_j s_j c, y[p-k] = Im X_k = +0 + sum_j d_j t. On doubles Re and Im
// of a bin run in the two lanes of one vector ({s_j, d_j} times {c, t}).
template <int P, class T>
inline void GenericRealDFTT(const T *x, T *y, std::ptrdiff_t is, std::ptrdiff_t os) {
  constexpr int h = (P - 1) / 2;
  T s[h], d[h];
  const T x0 = x[0];
  for (int j = 1; j <= h; ++j) {
    const T a = x[j * is], b = x[(P - j) * is];
    s[j - 1] = a + b;
    d[j - 1] = a - b;
  }
  if constexpr (std::is_same_v<T, double>) {
    V2d sd[h];
    for (int j = 0; j < h; ++j) sd[j] = V2d{s[j], d[j]};
    const V2d start = {x0, 0.0};
    for (int k = 1; k <= h; ++k) {
      const double *c = GenericRoots<P>::cos[k - 1], *t = GenericRoots<P>::sin[k - 1];
      V2d v = start + sd[0] * V2d{c[0], t[0]};
      for (int j = 1; j < h; ++j) v += sd[j] * V2d{c[j], t[j]};
      y[k * os] = v[0];
      y[(P - k) * os] = v[1];
    }
  } else {
    const T zero = T{} + 0.0;
    for (int k = 1; k <= h; ++k) {
      const double *c = GenericRoots<P>::cos[k - 1], *t = GenericRoots<P>::sin[k - 1];
      T re = x0 + s[0] * c[0], im = zero + d[0] * t[0];
      for (int j = 1; j < h; ++j) {
        re += s[j] * c[j];
        im += d[j] * t[j];
      }
      y[k * os] = re;
      y[(P - k) * os] = im;
    }
  }
  T r0 = x0;
  for (int j = 0; j < h; ++j) r0 += s[j];
  y[0] = r0;
}

}  // namespace fftk
