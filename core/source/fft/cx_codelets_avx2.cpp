// Four-lane (AVX2) loops of the complex codelets, four transforms or columns
// at once. This file alone is compiled with -mavx2 (never -mfma, and
// contraction stays off, so every lane rounds exactly as the double kernels
// do); it instantiates the templates on the four-lane type only, so no code
// of the baseline instantiations comes from here. The codelets that use
// these loops, and their remainders, are in cx_codelets_wide.cpp, picked at
// table build time by CPU feature.
#include "fft/cx_wide.h"
#include "fft/cx_wide_kernels_t.h"

FFT_CX_DEFINE_ISA_LOOPS_SMALL(Avx2, fftk::V4d, 4)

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

}  // namespace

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
