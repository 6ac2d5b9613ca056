// The single complex transforms of 12, 16 and 32 points (and of 48 and 96
// over them, see CxThreeByFourRows below) as four-lane
// vector code: n = 4 Q (Q = 3, 4, 8), the inputs read as Q rows of four
// neighbouring elements. Element 4 j + l is lane l of row j; the Q-point
// kernel across the rows (lane by lane) gives Y_k, lane l holding
// sum_j x_(4j+l) w_Q^(jk); lane l of Y_k takes the twiddle w_n^(lk) (lane 0
// none); 4 by 4 transposes of each four Y_k (three and a row of zeros for
// 12) make vector l of those k, and the 4-point kernel across them gives
// bins k + Q q (q = 0..3) of those k: neighbouring bins in each vector,
// stored as whole vectors. Every load and store at unit stride is one
// vector, and the arithmetic runs four values per instruction, where the
// one-transform kernels of the codelets (CxDFT16T, CxDFT32T, and 12's 3 x 4
// kernel) pack one or two complex values per vector and move every element
// singly.
//
// The header is compiled twice, in the AVX2 file and in the baseline one;
// GCC lowers the four-double vectors of the baseline to pairs of SSE2
// operations, element for element the same, so both give the same bits (no
// FMA anywhere). The operations differ from the codelets' kernels, so a
// table of 12, 16, 32, 48 or 96 points gives its own bits, the same on
// every CPU.
#pragma once

#include <cstddef>

#include "fft/cx_kernel_ops.h"
#include "fft/cx_kernels.h"
#include "fft/cx_kernels_t.h"
#include "fft/cx_wide.h"
#include "fft/cx_wide_t.h"

namespace fftk {

// cos(2 pi e/64) and -sin(2 pi e/64) for e = 0..47 (the twiddles the
// four-row kernels take are e = (64/n) l k for lane l < 4 of Y_k, k < n/4:
// up to 42), correctly rounded (mpmath at 200 bits); e = 0, 16 and 32 exact.
inline constexpr double kTw64Cos[48] = {
    1.0, 0.9951847266721969, 0.9807852804032304, 0.9569403357322088, 0.9238795325112867, 0.881921264348355,
    0.8314696123025452, 0.773010453362737, 0.7071067811865476, 0.6343932841636455, 0.5555702330196022,
    0.47139673682599764, 0.3826834323650898, 0.2902846772544624, 0.19509032201612828, 0.0980171403295606, 0.0,
    -0.0980171403295606, -0.19509032201612828, -0.2902846772544624, -0.3826834323650898, -0.47139673682599764,
    -0.5555702330196022, -0.6343932841636455, -0.7071067811865476, -0.773010453362737, -0.8314696123025452,
    -0.881921264348355, -0.9238795325112867, -0.9569403357322088, -0.9807852804032304, -0.9951847266721969,
    -1.0, -0.9951847266721969, -0.9807852804032304, -0.9569403357322088, -0.9238795325112867,
    -0.881921264348355, -0.8314696123025452, -0.773010453362737, -0.7071067811865476, -0.6343932841636455,
    -0.5555702330196022, -0.47139673682599764, -0.3826834323650898, -0.2902846772544624, -0.19509032201612828,
    -0.0980171403295606};
inline constexpr double kTw64Sin[48] = {
    0.0, -0.0980171403295606, -0.19509032201612828, -0.2902846772544624, -0.3826834323650898,
    -0.47139673682599764, -0.5555702330196022, -0.6343932841636455, -0.7071067811865476, -0.773010453362737,
    -0.8314696123025452, -0.881921264348355, -0.9238795325112867, -0.9569403357322088, -0.9807852804032304,
    -0.9951847266721969, -1.0, -0.9951847266721969, -0.9807852804032304, -0.9569403357322088,
    -0.9238795325112867, -0.881921264348355, -0.8314696123025452, -0.773010453362737, -0.7071067811865476,
    -0.6343932841636455, -0.5555702330196022, -0.47139673682599764, -0.3826834323650898, -0.2902846772544624,
    -0.19509032201612828, -0.0980171403295606, 0.0, 0.0980171403295606, 0.19509032201612828, 0.2902846772544624,
    0.3826834323650898, 0.47139673682599764, 0.5555702330196022, 0.6343932841636455, 0.7071067811865476,
    0.773010453362737, 0.8314696123025452, 0.881921264348355, 0.9238795325112867, 0.9569403357322088,
    0.9807852804032304, 0.9951847266721969};

// cos(2 pi e/12) and -sin(2 pi e/12), e = 0..6, for 12 points.
inline constexpr double kTw12Cos[7] = {1.0, kc::kSqrt3Half, 0.5, 0.0, -0.5, -kc::kSqrt3Half, -1.0};
inline constexpr double kTw12Sin[7] = {0.0, -0.5, -kc::kSqrt3Half, -1.0, -kc::kSqrt3Half, -0.5, 0.0};

// The twiddle w_n^e (cosine, then minus sine) of the four-row kernels.
template <int N>
constexpr double RowsTwCos(int e) {
  return N == 12 ? kTw12Cos[e] : kTw64Cos[(64 / N) * e];
}
template <int N>
constexpr double RowsTwSin(int e) {
  return N == 12 ? kTw12Sin[e] : kTw64Sin[(64 / N) * e];
}

// Four neighbouring complex values from element e of layout L: lane l is
// element e + l stride, interleaved pairs in pair order (lane l holds value
// PairLane(l) of the four: splitting and joining pairs take in-lane
// shuffles only; on AMD Zen 3 the natural order's cross-lane shuffles made
// the interleaved transforms 1.4 to 1.6 times the split ones).
template <CxLayout L>
__attribute__((always_inline)) inline Cx<V4d> LoadRow4(const double *re, const double *im, std::ptrdiff_t e,
                                                       std::ptrdiff_t s) {
  if constexpr (L == kUnit) {
    return {LoadV<V4d>(re + e), LoadV<V4d>(im + e)};
  } else if constexpr (L == kPairs) {
    return LoadCxV<V4d, 4, kPairs>(re, im, e, s);
  } else {
    return {GatherV<V4d, 4>(re + e, s), GatherV<V4d, 4>(im + e, s)};
  }
}
template <CxLayout L>
__attribute__((always_inline)) inline void StoreRow4(double *re, double *im, std::ptrdiff_t e, std::ptrdiff_t s,
                                                     const Cx<V4d> &x) {
  if constexpr (L == kUnit) {
    StoreV(re + e, x.re);
    StoreV(im + e, x.im);
  } else if constexpr (L == kPairs) {
    StoreCxV<V4d, 4, kPairs>(re, im, e, s, x.re, x.im);
  } else {
    ScatterV<V4d, 4>(re + e, s, x.re);
    ScatterV<V4d, 4>(im + e, s, x.im);
  }
}

// The spectrum of n = 4 Q points (Q = 3, 4 or 8) from its Q rows x (lane l
// of row j element 4 j + at(l), at(l) = l, or PairLane(l) where Paired):
// the Q-point kernel across the rows, the twiddles, the transposes and the
// 4-point kernel. Hands emit(b, O) the four vectors of each group b of
// four k: vector q holds bins 4 b + at(c) + Q q in lane c (at(c) < Q where
// Q < 4).
template <int Q, bool Paired, class Emit>
__attribute__((always_inline)) inline void FourRowsSpectrum(const Cx<V4d> (&x)[Q], Emit &&emit) {
  static_assert(Q == 3 || Q == 4 || Q == 8, "12, 16 or 32 points");
  constexpr int N = 4 * Q;
  constexpr auto at = [](int l) { return Paired ? PairLane(l) : l; };
  Cx<V4d> Y[Q];
  if constexpr (Q == 3) {
    Dft3Core(x[0], x[1], x[2], Y[0], Y[1], Y[2]);
  } else if constexpr (Q == 4) {
    Dft4Core(x[0], x[1], x[2], x[3], Y[0], Y[1], Y[2], Y[3]);
  } else {
    Dft8Core(x, Y);
  }
  // Lane l of Y_k times w_n^(lk), lane 0 as it is.
  Unroll<Q - 1>([&](auto km1) __attribute__((always_inline)) {
    constexpr int k = km1 + 1;
    const V4d c = {1.0, RowsTwCos<N>(at(1) * k), RowsTwCos<N>(at(2) * k), RowsTwCos<N>(3 * k)};
    const V4d t = {0.0, RowsTwSin<N>(at(1) * k), RowsTwSin<N>(at(2) * k), RowsTwSin<N>(3 * k)};
    Cx<V4d> y = Twiddle(Y[k], c, t);
    y.re[0] = Y[k].re[0];
    y.im[0] = Y[k].im[0];
    Y[k] = y;
  });
  Unroll<(Q + 3) / 4>([&](auto b) __attribute__((always_inline)) {
    V4d r[4], i[4];
    Unroll<4>([&](auto c) __attribute__((always_inline)) {
      constexpr int k = 4 * b + at(c);
      if constexpr (k < Q) {
        r[c] = Y[k].re;
        i[c] = Y[k].im;
      } else {
        r[c] = V4d{};
        i[c] = V4d{};
      }
    });
    TransposeV<V4d, 4>(r);
    TransposeV<V4d, 4>(i);
    // Vector l of r, i: lane at(l) of the rows.
    constexpr int v1 = at(1), v2 = at(2);
    Cx<V4d> O[4];
    Dft4Core(Cx<V4d>{r[0], i[0]}, Cx<V4d>{r[v1], i[v1]}, Cx<V4d>{r[v2], i[v2]}, Cx<V4d>{r[3], i[3]}, O[0], O[1],
             O[2], O[3]);
    emit(b, O);
  });
}

// The transform of n = 4 Q points (Q = 3, 4 or 8) from layout LIn to LOut,
// its bins stored as B says (times f at bin k, or at bin (n - k) mod n).
// With Q = 3 the transpose takes a fourth row of zeros, and vector q holds
// bins 3 q .. 3 q + 2 in lanes 0..2: at unit stride and interleaved the
// rows go out in ascending order as whole vectors, each lane 3 overwritten
// by the next row, the last one shifted down a bin to end at bin 11;
// otherwise (and mirrored) lane by lane. Interleaved pairs keep the pair
// order throughout: lane l of the rows is element 4 j + PairLane(l), so
// its twiddles and the order of the 4-point kernel's inputs follow, and
// the transposes take the Y_k in that order so that the bins leave in it.
template <int Q, CxBins B, CxLayout LIn, CxLayout LOut>
__attribute__((always_inline)) inline void CxFourRows(const double *xr, const double *xi, double *yr, double *yi,
                                                      std::ptrdiff_t is, std::ptrdiff_t os, double f) {
  static_assert((LIn == kPairs) == (LOut == kPairs), "pairs in and out, or neither");
  constexpr int N = 4 * Q;
  constexpr auto at = [](int l) { return LIn == kPairs ? PairLane(l) : l; };
  is = FixedStride<LIn>(is);
  os = FixedStride<LOut>(os);
  Cx<V4d> x[Q];
  Unroll<Q>([&](auto j) __attribute__((always_inline)) { x[j] = LoadRow4<LIn>(xr, xi, 4 * j * is, is); });
  FourRowsSpectrum<Q, LIn == kPairs>(x, [&](auto b, Cx<V4d>(&O)[4]) __attribute__((always_inline)) {
    if constexpr (B != CxBins::kForward) {
      Unroll<4>([&](auto q) __attribute__((always_inline)) { O[q] = O[q] * f; });
    }
    Unroll<4>([&](auto q) __attribute__((always_inline)) {
      constexpr int k0 = 4 * b + Q * q;
      if constexpr (Q == 3) {
        if constexpr (B != CxBins::kMirrored && LOut != kStrided) {
          if constexpr (q < 3) {
            StoreRow4<LOut>(yr, yi, k0 * os, os, O[q]);
          } else if constexpr (LOut == kPairs) {
            // Bins 8, 10, 9, 11 in pair order: lane 1 of O_2, lanes 2, 0, 1 of O_3.
            StoreRow4<LOut>(yr, yi, (k0 - 1) * os, os,
                            Cx<V4d>{__builtin_shufflevector(O[2].re, O[3].re, 1, 6, 4, 5),
                                    __builtin_shufflevector(O[2].im, O[3].im, 1, 6, 4, 5)});
          } else {
            StoreRow4<LOut>(yr, yi, (k0 - 1) * os, os,
                            Cx<V4d>{__builtin_shufflevector(O[2].re, O[3].re, 2, 4, 5, 6),
                                    __builtin_shufflevector(O[2].im, O[3].im, 2, 4, 5, 6)});
          }
        } else {
          Unroll<4>([&](auto c) __attribute__((always_inline)) {
            constexpr int l = c, k = k0 + at(l), p = B == CxBins::kMirrored ? (N - k) % N : k;
            if constexpr (at(l) < Q) {
              yr[p * os] = O[q].re[l];
              yi[p * os] = O[q].im[l];
            }
          });
        }
      } else if constexpr (B != CxBins::kMirrored) {
        StoreRow4<LOut>(yr, yi, k0 * os, os, O[q]);
      } else if constexpr (k0 != 0) {
        // Bins k0 .. k0+3 to n-k0 .. n-k0-3: the vector reversed (in pair
        // order too, as PairLane(3 - l) = 3 - PairLane(l)).
        StoreRow4<LOut>(yr, yi, (N - k0 - 3) * os, os,
                        Cx<V4d>{__builtin_shufflevector(O[q].re, O[q].re, 3, 2, 1, 0),
                                __builtin_shufflevector(O[q].im, O[q].im, 3, 2, 1, 0)});
      } else {
        // Bin 0 stays; bins 1..3 to n-1..n-3.
        Unroll<4>([&](auto c) __attribute__((always_inline)) {
          constexpr int l = c, p = at(l) == 0 ? 0 : N - at(l);
          yr[p * os] = O[q].re[l];
          yi[p * os] = O[q].im[l];
        });
      }
    });
  });
}

// cos(2 pi e/96) and -sin(2 pi e/96) for e = 0..62 (the twiddles of the
// 3 x M kernels: e = (96/n) j s for j < M, s < 3), correctly rounded
// (mpmath at 200 bits); e = 0, 24 and 48 exact.
inline constexpr double kTw96Cos[63] = {
    1.0, 0.9978589232386035, 0.9914448613738104, 0.9807852804032304, 0.9659258262890683, 0.9469301294951057,
    0.9238795325112867, 0.8968727415326883, 0.8660254037844386, 0.8314696123025452, 0.7933533402912352,
    0.7518398074789774, 0.7071067811865476, 0.6593458151000688, 0.6087614290087207, 0.5555702330196022, 0.5,
    0.4422886902190013, 0.3826834323650898, 0.3214394653031616, 0.25881904510252074, 0.19509032201612828,
    0.1305261922200516, 0.06540312923014306, 0.0, -0.06540312923014306, -0.1305261922200516, -0.19509032201612828,
    -0.25881904510252074, -0.3214394653031616, -0.3826834323650898, -0.4422886902190013, -0.5, -0.5555702330196022,
    -0.6087614290087207, -0.6593458151000688, -0.7071067811865476, -0.7518398074789774, -0.7933533402912352,
    -0.8314696123025452, -0.8660254037844386, -0.8968727415326883, -0.9238795325112867, -0.9469301294951057,
    -0.9659258262890683, -0.9807852804032304, -0.9914448613738104, -0.9978589232386035, -1.0, -0.9978589232386035,
    -0.9914448613738104, -0.9807852804032304, -0.9659258262890683, -0.9469301294951057, -0.9238795325112867,
    -0.8968727415326883, -0.8660254037844386, -0.8314696123025452, -0.7933533402912352, -0.7518398074789774,
    -0.7071067811865476, -0.6593458151000688, -0.6087614290087207};
inline constexpr double kTw96Sin[63] = {
    0.0, -0.06540312923014306, -0.1305261922200516, -0.19509032201612828, -0.25881904510252074, -0.3214394653031616,
    -0.3826834323650898, -0.4422886902190013, -0.5, -0.5555702330196022, -0.6087614290087207, -0.6593458151000688,
    -0.7071067811865476, -0.7518398074789774, -0.7933533402912352, -0.8314696123025452, -0.8660254037844386,
    -0.8968727415326883, -0.9238795325112867, -0.9469301294951057, -0.9659258262890683, -0.9807852804032304,
    -0.9914448613738104, -0.9978589232386035, -1.0, -0.9978589232386035, -0.9914448613738104, -0.9807852804032304,
    -0.9659258262890683, -0.9469301294951057, -0.9238795325112867, -0.8968727415326883, -0.8660254037844386,
    -0.8314696123025452, -0.7933533402912352, -0.7518398074789774, -0.7071067811865476, -0.6593458151000688,
    -0.6087614290087207, -0.5555702330196022, -0.5, -0.4422886902190013, -0.3826834323650898, -0.3214394653031616,
    -0.25881904510252074, -0.19509032201612828, -0.1305261922200516, -0.06540312923014306, 0.0, 0.06540312923014306,
    0.1305261922200516, 0.19509032201612828, 0.25881904510252074, 0.3214394653031616, 0.3826834323650898,
    0.4422886902190013, 0.5, 0.5555702330196022, 0.6087614290087207, 0.6593458151000688, 0.7071067811865476,
    0.7518398074789774, 0.7933533402912352};

// Runs kernel.template operator()<LIn, LOut>() for the layouts the callers
// use (split arrays at unit stride, interleaved pairs, and where
// PairsToUnit pairs in and split arrays out), any other through the
// strided loads and stores.
template <bool PairsToUnit, class Kernel>
__attribute__((always_inline)) inline void RowsByLayout(const double *xr, const double *xi, const double *yr,
                                                        const double *yi, std::ptrdiff_t is, std::ptrdiff_t os,
                                                        Kernel &&kernel) {
  const CxLayout in = LayoutOf(xr, xi, is), out = LayoutOf(yr, yi, os);
  if (in == kUnit && out == kUnit) {
    kernel.template operator()<kUnit, kUnit>();
  } else if (in == kPairs && out == kPairs) {
    kernel.template operator()<kPairs, kPairs>();
  } else if (PairsToUnit && in == kPairs && out == kUnit) {
    if constexpr (PairsToUnit) kernel.template operator()<kPairs, kUnit>();
  } else {
    kernel.template operator()<kStrided, kStrided>();
  }
}

template <int Q, CxBins B>
__attribute__((always_inline)) inline void CxFourRowsAny(const double *xr, const double *xi, double *yr, double *yi,
                                                         std::ptrdiff_t is, std::ptrdiff_t os, double f) {
  RowsByLayout<false>(xr, xi, yr, yi, is, os, [&]<CxLayout LIn, CxLayout LOut>() __attribute__((always_inline)) {
    CxFourRows<Q, B, LIn, LOut>(xr, xi, yr, yi, is, os, f);
  });
}

// The single transforms of 48 and 96 points: n = 3 M, M = 4 Q (Q = 4, 8),
// split by frequency. Rows b of four (elements 4 b + at(l) + M r, r < 3)
// take the 3-point kernel across r, lane by lane; its output s, times
// w_n^(j s) at element j (j = 4 b + at(l); j = 0 as it is), is row b of
// z_s, and the M-point four-row spectrum of z_s gives bins 3 k + s. The
// three spectra wait in a block on the stack, whose vectors of four k are
// then woven into vectors of four neighbouring bins. One z_s at a time
// keeps the rows in registers (the 3-point kernel is run again for each s
// and its other outputs dropped; the same operations give the same bits).
// Forward bins, or scaled by f; the mirrored store is left to the driver's
// vector pass over the pairs. The rows keep the input's lane order and the
// weave puts the bins in the output's, so pairs may come in and split
// arrays go out (the real transform's half-length one does that).
template <int Q, CxBins B, CxLayout LIn, CxLayout LOut>
__attribute__((always_inline)) inline void CxThreeByFourRows(const double *xr, const double *xi, double *yr,
                                                             double *yi, std::ptrdiff_t is, std::ptrdiff_t os,
                                                             double f) {
  static_assert(Q == 4 || Q == 8, "48 or 96 points");
  static_assert(B != CxBins::kMirrored, "forward or scaled bins");
  constexpr int M = 4 * Q, N = 3 * M, E = 96 / N;
  constexpr bool P = LIn == kPairs;
  constexpr auto at = [](int l) { return P ? PairLane(l) : l; };
  constexpr auto atOut = [](int l) { return LOut == kPairs ? PairLane(l) : l; };
  is = FixedStride<LIn>(is);
  os = FixedStride<LOut>(os);
  // Spectrum s at s M: the vector at s M + 4 g holds k = 4 g + at(l) in lane l.
  alignas(32) double sr[N], si[N];
  Unroll<3>([&](auto s) __attribute__((always_inline)) {
    constexpr int S = s;
    Cx<V4d> z[Q];
    Unroll<Q>([&](auto b) __attribute__((always_inline)) {
      constexpr int j0 = 4 * b;
      const Cx<V4d> a0 = LoadRow4<LIn>(xr, xi, j0 * is, is);
      const Cx<V4d> a1 = LoadRow4<LIn>(xr, xi, (j0 + M) * is, is);
      const Cx<V4d> a2 = LoadRow4<LIn>(xr, xi, (j0 + 2 * M) * is, is);
      Cx<V4d> X[3];
      Dft3Core(a0, a1, a2, X[0], X[1], X[2]);
      if constexpr (S == 0) {
        z[b] = X[0];
      } else {
        const V4d c = {kTw96Cos[E * (j0 + at(0)) * S], kTw96Cos[E * (j0 + at(1)) * S],
                       kTw96Cos[E * (j0 + at(2)) * S], kTw96Cos[E * (j0 + at(3)) * S]};
        const V4d t = {kTw96Sin[E * (j0 + at(0)) * S], kTw96Sin[E * (j0 + at(1)) * S],
                       kTw96Sin[E * (j0 + at(2)) * S], kTw96Sin[E * (j0 + at(3)) * S]};
        Cx<V4d> y = Twiddle(X[S], c, t);
        if constexpr (j0 == 0) {
          y.re[0] = X[S].re[0];
          y.im[0] = X[S].im[0];
        }
        z[b] = y;
      }
    });
    FourRowsSpectrum<Q, P>(z, [&](auto b, Cx<V4d>(&O)[4]) __attribute__((always_inline)) {
      Unroll<4>([&](auto q) __attribute__((always_inline)) {
        constexpr int k0 = 4 * b + Q * q;
        StoreV(sr + S * M + k0, O[q].re);
        StoreV(si + S * M + k0, O[q].im);
      });
    });
  });
  // Bins 12 g .. 12 g + 11 from the vectors of k = 4 g .. 4 g + 3 of the
  // three spectra: lane l of output vector v is bin 12 g + e, e = 4 v +
  // atOut(l), so k = 4 g + e / 3 of spectrum e % 3, in its lane at(e / 3).
  Unroll<M / 4>([&](auto g) __attribute__((always_inline)) {
    const V4d Ar[3] = {LoadV<V4d>(sr + 4 * g), LoadV<V4d>(sr + M + 4 * g), LoadV<V4d>(sr + 2 * M + 4 * g)};
    const V4d Ai[3] = {LoadV<V4d>(si + 4 * g), LoadV<V4d>(si + M + 4 * g), LoadV<V4d>(si + 2 * M + 4 * g)};
    Unroll<3>([&](auto v) __attribute__((always_inline)) {
      Cx<V4d> o;
      Unroll<4>([&](auto l) __attribute__((always_inline)) {
        constexpr int c = l, e = 4 * v + atOut(c), k = e / 3, from = e % 3;
        o.re[c] = Ar[from][at(k)];
        o.im[c] = Ai[from][at(k)];
      });
      if constexpr (B == CxBins::kScaled) o = o * f;
      constexpr int e0 = 12 * g + 4 * v;
      if constexpr (LOut != kStrided) {
        StoreRow4<LOut>(yr, yi, e0 * os, os, o);
      } else {
        Unroll<4>([&](auto l) __attribute__((always_inline)) {
          constexpr int c = l;
          yr[(e0 + c) * os] = o.re[c];
          yi[(e0 + c) * os] = o.im[c];
        });
      }
    });
  });
}

template <int Q, CxBins B>
__attribute__((always_inline)) inline void CxThreeByFourRowsAny(const double *xr, const double *xi, double *yr,
                                                                double *yi, std::ptrdiff_t is, std::ptrdiff_t os,
                                                                double f) {
  RowsByLayout<true>(xr, xi, yr, yi, is, os, [&]<CxLayout LIn, CxLayout LOut>() __attribute__((always_inline)) {
    CxThreeByFourRows<Q, B, LIn, LOut>(xr, xi, yr, yi, is, os, f);
  });
}

}  // namespace fftk

// Defines fftk::CxDFT<N>Rows<ISA> and ...Scaled<ISA> over ANY (one of the
// layout dispatchers above), and for the four-row kernels ...Mirrored<ISA>
// (declared in cx_kernels.h), in the file of that instruction set.
#define FFT_CX_DEFINE_ROWS_FORWARD_SCALED(ISA, N, Q, ANY)                                                           \
  void fftk::CxDFT##N##Rows##ISA(const double *xr, const double *xi, double *yr, double *yi, std::ptrdiff_t is,     \
                                  std::ptrdiff_t os) {                                                            \
    ANY<Q, CxBins::kForward>(xr, xi, yr, yi, is, os, 1.0);                                                        \
  }                                                                                                               \
  void fftk::CxDFT##N##RowsScaled##ISA(const double *xr, const double *xi, double *yr, double *yi,                \
                                        std::ptrdiff_t is, std::ptrdiff_t os, double f) {                         \
    ANY<Q, CxBins::kScaled>(xr, xi, yr, yi, is, os, f);                                                           \
  }
#define FFT_CX_DEFINE_FOUR_ROWS(ISA, N, Q)                                                                          \
  FFT_CX_DEFINE_ROWS_FORWARD_SCALED(ISA, N, Q, CxFourRowsAny)                                                     \
  void fftk::CxDFT##N##RowsMirrored##ISA(const double *xr, const double *xi, double *yr, double *yi,              \
                                          std::ptrdiff_t is, std::ptrdiff_t os, double f) {                       \
    CxFourRowsAny<Q, CxBins::kMirrored>(xr, xi, yr, yi, is, os, f);                                               \
  }
#define FFT_CX_DEFINE_FOUR_ROWS_ALL(ISA)                                                                            \
  FFT_CX_DEFINE_FOUR_ROWS(ISA, 12, 3) FFT_CX_DEFINE_FOUR_ROWS(ISA, 16, 4) FFT_CX_DEFINE_FOUR_ROWS(ISA, 32, 8)     \
  FFT_CX_DEFINE_ROWS_FORWARD_SCALED(ISA, 48, 4, CxThreeByFourRowsAny)                                             \
  FFT_CX_DEFINE_ROWS_FORWARD_SCALED(ISA, 96, 8, CxThreeByFourRowsAny)
