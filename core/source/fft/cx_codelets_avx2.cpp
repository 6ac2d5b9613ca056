// Four-lane (AVX2) loops of the complex codelets, four transforms or columns
// at once. This file alone is compiled with -mavx2 (never -mfma, and
// contraction stays off, so every lane rounds exactly as the double kernels
// do); it instantiates the templates on the four-lane type only, so no code
// of the baseline instantiations comes from here. The codelets that use
// these loops, and their remainders, are in cx_codelets_wide.cpp, picked at
// table build time by CPU feature.
#include "fft/cx_wide.h"
#include "fft/cx_placed.h"
#include "fft/cx_placed_t.h"
#include "fft/cx_wide_kernels_t.h"
#include "fft/cx_four_rows_t.h"

FFT_CX_DEFINE_ISA_LOOPS_SMALL(Avx2, fftk::V4d, 4)

FFT_CX_DEFINE_PLACED_LEAVES(Avx2, fftk::V4d, 4)

namespace fftk {
namespace {

// Two complex doubles of two independent transforms side by side,
// {a.re, a.im, b.re, b.im}: every operation acts on both alike, and on each
// as the {re, im} packing of the double kernels does (PackedCx in
// cx_kernels_t.h), so each rounds exactly as there.
struct PackedPairCx {};
typedef long long V4i __attribute__((vector_size(32)));

}  // namespace

template <>
struct Cx<PackedPairCx> {
  V4d v;
};

namespace {

using PP = Cx<PackedPairCx>;
// Sign bits of the odd (imaginary) or even (real) doubles.
constexpr V4i kSignOdd = {0, INT64_MIN, 0, INT64_MIN};
constexpr V4i kSignEven = {INT64_MIN, 0, INT64_MIN, 0};

inline PP operator+(const PP &a, const PP &b) { return {a.v + b.v}; }
inline PP operator-(const PP &a, const PP &b) { return {a.v - b.v}; }
inline PP operator-(const PP &a) { return {-a.v}; }
inline PP operator*(const PP &a, double c) { return {a.v * c}; }
// u - i s = {u.re + s.im, u.im - s.re}; u + i s = {u.re - s.im, u.im + s.re}
// (x - y and x + (-y) round alike).
inline PP SubI(const PP &u, const PP &s) {
  const V4d w = __builtin_shufflevector(s.v, s.v, 1, 0, 3, 2);
  return {u.v + reinterpret_cast<V4d>(reinterpret_cast<V4i>(w) ^ kSignOdd)};
}
inline PP AddI(const PP &u, const PP &s) {
  const V4d w = __builtin_shufflevector(s.v, s.v, 1, 0, 3, 2);
  return {u.v + reinterpret_cast<V4d>(reinterpret_cast<V4i>(w) ^ kSignEven)};
}

// x (c + i t) of CxTwiddle for both values, with the constants of each
// repeated over its two lanes: {c Re x - t Im x, c Im x + t Re x}.
inline PP TwiddlePP(const PP &x, const V4d &c, const V4d &t) {
  const V4d p = x.v * c, q = __builtin_shufflevector(x.v, x.v, 1, 0, 3, 2) * t;
  return {p + reinterpret_cast<V4d>(reinterpret_cast<V4i>(q) ^ kSignEven)};
}

inline Cx<PackedCx> LowOf(const PP &x) { return {__builtin_shufflevector(x.v, x.v, 0, 1)}; }
inline Cx<PackedCx> HighOf(const PP &x) { return {__builtin_shufflevector(x.v, x.v, 2, 3)}; }
inline PP Join(const Cx<PackedCx> &a, const Cx<PackedCx> &b) { return {__builtin_shufflevector(a.v, b.v, 0, 1, 2, 3)}; }


}  // namespace

// The whole transform of 3 Q points of the complex driver (CxThreeByQ in
// cx_driver.cpp) with the leaves of subsequences 0 and 1 side by side in one
// vector and the 3-point pass two columns at a time: every value takes the
// same operations, so the same bits.
template <int Q, CxBins B>
void CxThreeByQAvx2(const double *xr, const double *xi, double *yr, double *yi, std::ptrdiff_t is,
                    std::ptrdiff_t os, const double *twCos, const double *twSin, double f) {
  static_assert(Q == 8, "24 points");
  constexpr int N = 3 * Q;
  PP x01[Q], Y01[Q];
  Cx<PackedCx> x2[Q], Y2[Q];
  Unroll<Q>([&](auto j) __attribute__((always_inline)) {
    const std::ptrdiff_t e = 3 * j * is;
    x01[j].v = V4d{xr[e], xi[e], xr[e + is], xi[e + is]};
    x2[j] = LoadPacked(xr, xi, e + 2 * is);
  });
  Dft8Core(x01, Y01);
  Dft8Core(x2, Y2);
  {
    Cx<PackedCx> X0, X1, X2;
    Dft3Core(LowOf(Y01[0]), HighOf(Y01[0]), Y2[0], X0, X1, X2);
    StoreBin<B, N>(yr, yi, os, 0, X0, f);
    StoreBin<B, N>(yr, yi, os, Q, X1, f);
    StoreBin<B, N>(yr, yi, os, 2 * Q, X2, f);
  }
  // Columns 1..Q-1 in pairs (k, k+1); Q-1 is odd, so the last goes alone.
  Unroll<(Q - 1) / 2>([&](auto h) __attribute__((always_inline)) {
    constexpr int k = 2 * h + 1;
    const double *c0 = twCos + (k - 1) * 2, *s0 = twSin + (k - 1) * 2;
    const PP a = Join(LowOf(Y01[k]), LowOf(Y01[k + 1]));
    const PP b = Join(HighOf(Y01[k]), HighOf(Y01[k + 1]));
    const PP c = Join(Y2[k], Y2[k + 1]);
    const PP t1 = TwiddlePP(b, V4d{c0[0], c0[0], c0[2], c0[2]}, V4d{s0[0], s0[0], s0[2], s0[2]});
    const PP t2 = TwiddlePP(c, V4d{c0[1], c0[1], c0[3], c0[3]}, V4d{s0[1], s0[1], s0[3], s0[3]});
    PP X0, X1, X2;
    Dft3Core(a, t1, t2, X0, X1, X2);
    StoreBin<B, N>(yr, yi, os, k, LowOf(X0), f);
    StoreBin<B, N>(yr, yi, os, k + 1, HighOf(X0), f);
    StoreBin<B, N>(yr, yi, os, k + Q, LowOf(X1), f);
    StoreBin<B, N>(yr, yi, os, k + 1 + Q, HighOf(X1), f);
    StoreBin<B, N>(yr, yi, os, k + 2 * Q, LowOf(X2), f);
    StoreBin<B, N>(yr, yi, os, k + 1 + 2 * Q, HighOf(X2), f);
  });
  {
    constexpr int k = Q - 1;
    const Cx<PackedCx> t1 = Twiddle(HighOf(Y01[k]), twCos[(k - 1) * 2], twSin[(k - 1) * 2]);
    const Cx<PackedCx> t2 = Twiddle(Y2[k], twCos[(k - 1) * 2 + 1], twSin[(k - 1) * 2 + 1]);
    Cx<PackedCx> X0, X1, X2;
    Dft3Core(LowOf(Y01[k]), t1, t2, X0, X1, X2);
    StoreBin<B, N>(yr, yi, os, k, X0, f);
    StoreBin<B, N>(yr, yi, os, k + Q, X1, f);
    StoreBin<B, N>(yr, yi, os, k + 2 * Q, X2, f);
  }
}
#define FFT_THREE_BY_Q(Q, B)                                                                                      \
  template void CxThreeByQAvx2<Q, B>(const double *, const double *, double *, double *, std::ptrdiff_t,         \
                                     std::ptrdiff_t, const double *, const double *, double);
#define FFT_THREE_BY_Q_ALL(Q) \
  FFT_THREE_BY_Q(Q, CxBins::kForward) FFT_THREE_BY_Q(Q, CxBins::kScaled) FFT_THREE_BY_Q(Q, CxBins::kMirrored)
FFT_THREE_BY_Q_ALL(8)
#undef FFT_THREE_BY_Q_ALL
#undef FFT_THREE_BY_Q

// The 32-point kernel of CxDFT32T on doubles with its two 16-point halves
// (even and odd samples) in the two halves of each vector: the same
// operations on every value, so the same bits, in half the instructions.
void CxDFT32PairedHalvesAvx2(const double *xr, const double *xi, double *yr, double *yi, std::ptrdiff_t is,
                             std::ptrdiff_t os) {
  PP x[16], X[16];
  Unroll<16>([&](auto j) __attribute__((always_inline)) {
    const std::ptrdiff_t e = 2 * j * is;
    x[j].v = V4d{xr[e], xi[e], xr[e + is], xi[e + is]};
  });
  Dft16Core(x, X);
  Unroll<16>([&](auto k) __attribute__((always_inline)) {
    const Cx<PackedCx> a = {__builtin_shufflevector(X[k].v, X[k].v, 0, 1)};
    const Cx<PackedCx> b = {__builtin_shufflevector(X[k].v, X[k].v, 2, 3)};
    const Cx<PackedCx> t = k == 0 ? b : Twiddle(b, kTw32Cos[k == 0 ? 0 : k - 1], kTw32Sin[k == 0 ? 0 : k - 1]);
    StorePacked(yr, yi, k * os, a + t);
    StorePacked(yr, yi, (k + 16) * os, a - t);
  });
}

}  // namespace fftk

FFT_CX_DEFINE_FOUR_ROWS_ALL(Avx2)
