// Wide loops of the real codelets: W neighbouring leaf
// transforms, or W neighbouring bin pairs of a twiddle pass, at once in the
// lanes of a W-double vector type V, through the same kernel templates.
// Every lane runs exactly the operations of the one-at-a-time code in the
// same order, so the bits are those of the double instantiation; only the
// data movement differs:
//  - unit strides load and store whole vectors (the inputs of W neighbouring
//    leaf transforms; positions k..k+W-1 of each block of a pass, and the
//    partner positions m-k-W+1..m-k, lanes reversed);
//  - the leaf's outputs go back with W by W transposes when the output
//    stride is 1 and the radix at least W;
//  - the twiddle rows of W bins are read row-wise and transposed.
// The loops do the full groups of W only and return where they stopped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/cx_wide_t.h"
#include "fft/real_codelets_t.h"

namespace fftk {

template <class V, int W>
__attribute__((always_inline)) inline V ReverseV(const V &v) {
  if constexpr (W == 2) {
    return __builtin_shufflevector(v, v, 1, 0);
  } else if constexpr (W == 4) {
    return __builtin_shufflevector(v, v, 3, 2, 1, 0);
  } else {
    return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
  }
}

// Leaf (see RealLeafT): transforms i..i+W-1 for every full group of W.
template <class V, int W, int R, bool kUnitIn, bool kUnitOut>
inline std::ptrdiff_t RealLeafWideLoop(const double *in, double *out, std::ptrdiff_t is, std::ptrdiff_t os,
                                       std::ptrdiff_t hm, std::ptrdiff_t i) {
  const std::ptrdiff_t js = hm * is;
  for (; i + W <= hm; i += W) {
    V v[R];
    const double *x = in + i * is;
    const auto load = [&](int j) __attribute__((always_inline)) {
      return kUnitIn ? LoadV<V>(x + j * js) : GatherV<V, W>(x + j * js, is);
    };
    if constexpr (R == 16 && W <= 4) {
      // With sixteen vector registers the 16-point kernel takes its inputs
      // straight from the loads (the same operations): staged in an array
      // first, they spill (64 points about a tenth faster at four lanes on
      // AMD Zen 3; the 32-point kernel the same way gave no clear gain).
      RealDFT16From<V>(load, v, 1);
    } else {
      Unroll<R>([&](auto j) __attribute__((always_inline)) { v[j] = load(j); });
      RealDFTRadixT<R>(v, v, 1, 1);
    }
    double *y = out + i * R * os;
    if constexpr (kUnitOut && R >= W) {
      // Lane l of v[k] is element k of transform i+l, at l*R + k: W by W
      // blocks of elements, transposed; where W does not divide R the last
      // block starts at R - W and stores a few elements twice (the same
      // values).
      Unroll<(R + W - 1) / W>([&](auto b) __attribute__((always_inline)) {
        constexpr int k0 = (b + 1) * W <= R ? b * W : R - W;
        V blk[W];
        Unroll<W>([&](auto l) __attribute__((always_inline)) { blk[l] = v[k0 + l]; });
        TransposeV<V, W>(blk);
        Unroll<W>([&](auto l) __attribute__((always_inline)) { StoreV(y + l * R + k0, blk[l]); });
      });
    } else {
      Unroll<R>([&](auto k) __attribute__((always_inline)) { ScatterV<V, W>(y + k * os, R * os, v[k]); });
    }
  }
  return i;
}

// From transform i0 on; returns the first transform not done.
template <class V, int W, int R>
inline std::ptrdiff_t RealLeafWide(std::ptrdiff_t i0, const double *in, double *out, int32_t inStride,
                                   int32_t outStride, int32_t howmany) {
  const std::ptrdiff_t is = inStride, os = outStride, hm = howmany;
  if (hm - i0 < W) return i0;
  if (is == 1) {
    if (os == 1) return RealLeafWideLoop<V, W, R, true, true>(in, out, 1, 1, hm, i0);
    return RealLeafWideLoop<V, W, R, true, false>(in, out, 1, os, hm, i0);
  }
  if (os == 1) return RealLeafWideLoop<V, W, R, false, true>(in, out, is, 1, hm, i0);
  return RealLeafWideLoop<V, W, R, false, false>(in, out, is, os, hm, i0);
}

// Twiddle pass (see RealTwiddleT): bin pairs k..k+W-1 from k = k0 while
// 2 (k + W - 1) < m. Lane l holds bin k + l: Re at position k + l, Im at
// m - k - l, twiddle row k + l - 1.
template <class V, int W, int R, bool kUnit>
inline std::ptrdiff_t RealTwiddleWideLoop(double *data, const double *twCos, const double *twSin, std::ptrdiff_t s,
                                          std::ptrdiff_t mm, std::ptrdiff_t k) {
  constexpr int R1 = R - 1;
  const std::ptrdiff_t step = mm * s;
  for (; 2 * (k + W - 1) < mm; k += W) {
    const double *wc = twCos + (k - 1) * R1, *ws = twSin + (k - 1) * R1;
    V c[R1 + W], t[R1 + W];  // room for the transposed blocks
    LoadTwiddleColumnsV<V, W, R1>(wc, ws, c, t);
    double *pre = data + k * s;
    double *pim = data + (mm - k) * s;  // lane 0; lane l at pim - l*s
    V xr[R], xi[R], yr[R], yi[R];
    Unroll<R>([&](auto j) __attribute__((always_inline)) {
      if constexpr (kUnit) {
        xr[j] = LoadV<V>(pre + j * step);
        xi[j] = ReverseV<V, W>(LoadV<V>(pim - (W - 1) + j * step));
      } else {
        xr[j] = GatherV<V, W>(pre + j * step, s);
        xi[j] = GatherV<V, W>(pim + j * step, -s);
      }
    });
    RealPairCore<R>(xr, xi, c, t, yr, yi);
    Unroll<R>([&](auto j) __attribute__((always_inline)) {
      if constexpr (kUnit) {
        StoreV(pre + j * step, yr[j]);
        StoreV(pim - (W - 1) + j * step, ReverseV<V, W>(yi[j]));
      } else {
        ScatterV<V, W>(pre + j * step, s, yr[j]);
        ScatterV<V, W>(pim + j * step, -s, yi[j]);
      }
    });
  }
  return k;
}

// From bin k0 (at least 1) on; returns the first bin not done.
template <class V, int W, int R>
inline std::ptrdiff_t RealTwiddleWide(std::ptrdiff_t k0, double *data, const double *twCos, const double *twSin,
                                      int32_t stride, int32_t m) {
  if (stride == 1) return RealTwiddleWideLoop<V, W, R, true>(data, twCos, twSin, 1, m, k0);
  return RealTwiddleWideLoop<V, W, R, false>(data, twCos, twSin, stride, m, k0);
}

// The split of the half-length spectrum under the long real path (see
// real_large.cpp), bins k .. k+W-1 at once while k+W <= kEnd (kEnd at most
// N/2, so a bin and its partner N-k never share a group): Z_k = zr[k] +
// i zi[k] in, the half-complex X out, its slots 0..N-1 at xr and N..2N-1
// at xi (xr, xi may be zr, zi: in place). wc[j], ws[j] are cos and -sin
// of 2 pi (k0+j)/(2N) for the first bin k0. Returns the first bin not
// done.
template <class V, int W>
inline std::ptrdiff_t RealHalfSplitWide(const double *zr, const double *zi, double *xr, double *xi,
                                        std::ptrdiff_t N, std::ptrdiff_t k, std::ptrdiff_t kEnd, const double *wc,
                                        const double *ws) {
  const std::ptrdiff_t k0 = k;
  const V half = V{} + 0.5;
  for (; k + W <= kEnd; k += W) {
    const std::ptrdiff_t p = N - k - (W - 1);
    const V ar = LoadV<V>(zr + k), ai = LoadV<V>(zi + k);
    const V br = ReverseV<V, W>(LoadV<V>(zr + p)), bi = ReverseV<V, W>(LoadV<V>(zi + p));
    const V c = LoadV<V>(wc + (k - k0)), sn = LoadV<V>(ws + (k - k0));
    const V er = (ar + br) * half, ei = (ai - bi) * half;
    const V orr = (ai + bi) * half, oi = (br - ar) * half;
    const V pr = orr * c - oi * sn, pi = orr * sn + oi * c;
    StoreV(xr + k, er + pr);
    StoreV(xi + k, pi - ei);
    StoreV(xr + p, ReverseV<V, W>(er - pr));
    StoreV(xi + p, ReverseV<V, W>(ei + pi));
  }
  return k;
}

}  // namespace fftk
