// The real leaf and bin-pair templates of the generic-prime codelets, on a
// lane type T of one or more doubles (one transform or bin pair per lane),
// shared by prime_codelets.cpp and the wide loops of
// prime_codelets_avx2/avx512.cpp.
#pragma once

#include <cstddef>
#include <type_traits>

#include "fft/cx_kernel_ops.h"

namespace fftk {

template <class T>
inline void SetLane(T &v, int l, double x) {
  if constexpr (std::is_same_v<T, double>) {
    v = x;
  } else {
    v[l] = x;
  }
}
template <class T>
inline double GetLane(const T &v, int l) {
  if constexpr (std::is_same_v<T, double>) {
    return v;
  } else {
    return v[l];
  }
}

// Bin pairs k .. k+L-1 of the real pass (L lanes of T), each pair in
// its own lane: bin k+l has Re Y_j[k+l] at column k+l and Im Y_j[k+l] at
// column m-k-l of each block j. After the twiddle products and the complex
// P-point DFT Z, the lower half of the spectrum goes to the Re positions and
// the upper half, as its conjugate mirror, to the Im positions:
//   Re column, block q: Z_q.re (q <= h), -Z_q.im (q > h);
//   Im column, block q: Z_(P-1-q).re (q < h), Z_h.im (q = h), Z_(P-1-q).im (q > h).
template <int P, class T, void (*K)(const T *, const T *, T *, T *, std::ptrdiff_t, std::ptrdiff_t)>
inline void RealPrimePairs(double *data, const double *twCos, const double *twSin, std::ptrdiff_t s, std::ptrdiff_t m,
                           std::ptrdiff_t k) {
  constexpr int L = sizeof(T) / sizeof(double);
  constexpr int h = P / 2;
  const std::ptrdiff_t M = m * s;
  T zr[P], zi[P];
  for (int l = 0; l < L; ++l) {
    SetLane(zr[0], l, data[(k + l) * s]);
    SetLane(zi[0], l, data[(m - k - l) * s]);
  }
  for (int j = 1; j < P; ++j) {
    T a, b, c, t;
    for (int l = 0; l < L; ++l) {
      SetLane(a, l, data[(k + l) * s + j * M]);
      SetLane(b, l, data[(m - k - l) * s + j * M]);
      SetLane(c, l, twCos[(k + l - 1) * (P - 1) + j - 1]);
      SetLane(t, l, twSin[(k + l - 1) * (P - 1) + j - 1]);
    }
    const Cx<T> z = Twiddle(Cx<T>{a, b}, c, t);
    zr[j] = z.re;
    zi[j] = z.im;
  }
  K(zr, zi, zr, zi, 1, 1);
  for (int l = 0; l < L; ++l) {
    double *re = data + (k + l) * s, *im = data + (m - k - l) * s;
    for (int q = 0; q < P; ++q) {
      re[q * M] = q <= h ? GetLane(zr[q], l) : -GetLane(zi[q], l);
      im[q * M] = q < h ? GetLane(zr[P - 1 - q], l) : q == h ? GetLane(zi[h], l) : GetLane(zi[P - 1 - q], l);
    }
  }
}

// Real leaf transforms i .. i+L-1 (L lanes of T), one per lane, through the
// real kernel K in place on the gathered values.
template <int P, class T, void (*K)(const T *, T *, std::ptrdiff_t, std::ptrdiff_t)>
inline void RealLeafGroup(const double *in, double *out, std::ptrdiff_t is, std::ptrdiff_t os, std::ptrdiff_t hm,
                          std::ptrdiff_t i) {
  constexpr int L = sizeof(T) / sizeof(double);
  const std::ptrdiff_t js = hm * is;
  T v[P];
  for (int j = 0; j < P; ++j)
    for (int l = 0; l < L; ++l) SetLane(v[j], l, in[(i + l) * is + j * js]);
  K(v, v, 1, 1);
  for (int l = 0; l < L; ++l) {
    double *y = out + (i + l) * P * os;
    for (int k = 0; k < P; ++k) y[k * os] = GetLane(v[k], l);
  }
}

}  // namespace fftk
