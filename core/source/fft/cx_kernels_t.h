// The short complex DFT kernels of the FFT engine, written once as templates
// on the value type (see cx_kernel_ops.h). Forward and unscaled:
// X_k = sum_j x_j e^(-2 pi i jk/r).
//
// Kernel contract: inputs at elements j*inStride, outputs at elements
// k*outStride. Each kernel reads every input before it writes any output, so a
// call with the output arrays equal to the input arrays and equal strides
// computes the transform in place.
//
// All constants are the correctly rounded doubles of the values they name.
#pragma once

#include <cstddef>
#include <type_traits>

#include "fft/cx_kernel_ops.h"

namespace fftk {

using std::ptrdiff_t;

// The kernel constants, correctly rounded (checked against
// tests/reference/fft_kernel_constants.py by the unit tests).
namespace kc {
inline constexpr double kSqrt3Half = 0.8660254037844386;           // sqrt(3)/2 = sin 60
inline constexpr double kSqrt5Quarter = 0.5590169943749475;        // sqrt(5)/4
inline constexpr double kSin72 = 0.9510565162951535;               // sin 72
inline constexpr double kSin72PlusSin144 = 1.5388417685876268;     // sin 72 + sin 144
inline constexpr double kSin72MinusSin144 = 0.36327126400268045;   // sin 72 - sin 144
// 7 points, c_k = cos(2 pi k/7), s_k = sin(2 pi k/7).
inline constexpr double kSeven0 = -1.1666666666666667;              // -7/6
inline constexpr double kSevenC1 = -0.6784479339461047;             // c3 - c2
inline constexpr double kSevenC2 = -0.055854267289647735;           // (2 c2 - c1 - c3)/3
inline constexpr double kSevenC3 = 0.8460107358150479;              // c1 - c2
inline constexpr double kSevenS0 = 0.44095855184409843;             // sqrt(7)/6 = (s1 + s2 - s3)/3
inline constexpr double kSevenS1 = 1.4088116512993818;              // s2 + s3
inline constexpr double kSevenS2 = 0.1930964297137938;              // s2 - s1
inline constexpr double kSevenS3 = 0.5339693603377251;              // (2 s2 + s3 - s1)/3
inline constexpr double kSqrtHalf = 0.7071067811865476;             // sqrt(1/2)
inline constexpr double kCosPi8 = 0.9238795325112867;               // cos(pi/8)
inline constexpr double kSinPi8 = 0.3826834323650898;               // sin(pi/8)
inline constexpr double kCosPlusSinPi8 = 1.3065629648763766;        // cos(pi/8) + sin(pi/8)
inline constexpr double kCosMinusSinPi8 = 0.541196100146197;        // cos(pi/8) - sin(pi/8)
inline constexpr double kCos20 = 0.9396926207859084;
inline constexpr double kCos40 = 0.766044443118978;
inline constexpr double kCos100 = -0.17364817766693036;
inline constexpr double kSin20 = 0.3420201433256687;
inline constexpr double kSin40 = 0.6427876096865394;
inline constexpr double kSin80 = 0.984807753012208;
}  // namespace kc

// cos(2 pi k/32) and -sin(2 pi k/32), k = 1..15; entry k = 8 is exactly 0, -1.
inline constexpr double kTw32Cos[15] = {
    0.9807852804032304,  0.9238795325112867,  0.8314696123025452,  0.7071067811865476,  0.5555702330196022,
    0.3826834323650898,  0.19509032201612828, 0.0,                 -0.19509032201612828, -0.3826834323650898,
    -0.5555702330196022, -0.7071067811865476, -0.8314696123025452, -0.9238795325112867, -0.9807852804032304};
inline constexpr double kTw32Sin[15] = {
    -0.19509032201612828, -0.3826834323650898, -0.5555702330196022, -0.7071067811865476, -0.8314696123025452,
    -0.9238795325112867,  -0.9807852804032304, -1.0,                -0.9807852804032304, -0.9238795325112867,
    -0.8314696123025452,  -0.7071067811865476, -0.5555702330196022, -0.3826834323650898, -0.19509032201612828};

// ------------------------------------------------------------- 3 points
// s = x1 + x2, X0 = x0 + s, the common term from the finished X0 with -3/2,
// and sqrt(3)/2 on x1 - x2: two products.
template <class T>
inline void Dft3Core(const Cx<T> &x0, const Cx<T> &x1, const Cx<T> &x2, Cx<T> &X0, Cx<T> &X1, Cx<T> &X2) {
  const Cx<T> s = x1 + x2;
  const Cx<T> y0 = x0 + s;
  const Cx<T> m0 = y0 + s * -1.5;
  const Cx<T> d = (x1 - x2) * kc::kSqrt3Half;
  X0 = y0;
  X1 = SubI(m0, d);
  X2 = AddI(m0, d);
}

template <class T>
inline void CxDFT3T(const T *xr, const T *xi, T *yr, T *yi, ptrdiff_t is, ptrdiff_t os) {
  const Cx<T> x0 = Load(xr, xi, 0), x1 = Load(xr, xi, is), x2 = Load(xr, xi, 2 * is);
  Cx<T> X0, X1, X2;
  Dft3Core(x0, x1, x2, X0, X1, X2);
  Store(yr, yi, 0, X0);
  Store(yr, yi, os, X1);
  Store(yr, yi, 2 * os, X2);
}

// ------------------------------------------------------------- 5 points
// Five products: sqrt(5)/4, sin 72, sin 72 + sin 144, sin 72 - sin 144, -5/4.
template <class T>
inline void Dft5Core(const Cx<T> *x, Cx<T> *X) {
  const Cx<T> s1 = x[1] + x[4], s2 = x[2] + x[3];
  const Cx<T> d1 = x[1] - x[4], d2 = x[3] - x[2];
  const Cx<T> S = s1 + s2;
  const Cx<T> y0 = x[0] + S;
  const Cx<T> m0 = y0 + S * -1.25;
  const Cx<T> t = (s1 - s2) * kc::kSqrt5Quarter;
  const Cx<T> A = m0 + t, B = m0 - t;
  const Cx<T> u = (d1 + d2) * kc::kSin72;
  const Cx<T> V1 = u - d2 * kc::kSin72PlusSin144;
  const Cx<T> V2 = u - d1 * kc::kSin72MinusSin144;
  X[0] = y0;
  X[1] = SubI(A, V1);
  X[4] = AddI(A, V1);
  X[2] = SubI(B, V2);
  X[3] = AddI(B, V2);
}

// ------------------------------------------------------------- 7 points
// Cosine half over z - 1 and z^2 + z + 1, sine half over z + 1 and
// z^2 - z + 1: four products each. c_k = cos(2 pi k/7), s_k = sin(2 pi k/7).
template <class T>
inline void Dft7Core(const Cx<T> *x, Cx<T> *X) {
  const Cx<T> a1 = x[1] + x[6], a2 = x[2] + x[5], a3 = x[3] + x[4];
  const Cx<T> b1 = x[1] - x[6], b2 = x[2] - x[5], b3 = x[3] - x[4];
  const Cx<T> S = (a1 + a2) + a3;
  const Cx<T> y0 = x[0] + S;
  const Cx<T> m0 = y0 + S * kc::kSeven0;
  const Cx<T> M1 = (a1 - a2) * kc::kSevenC1;
  const Cx<T> M2 = ((a1 + a3) - (a2 + a2)) * kc::kSevenC2;
  const Cx<T> M3 = (a3 - a2) * kc::kSevenC3;
  const Cx<T> Ca = M1 + M2, Cb = M3 + M2;
  const Cx<T> C3 = Ca, C2 = Cb, C1 = -(Ca + Cb);
  const Cx<T> N0 = ((b1 + b2) - b3) * kc::kSevenS0;
  const Cx<T> N1 = (b1 - b2) * kc::kSevenS1;
  const Cx<T> N2 = (b2 + b3) * kc::kSevenS2;
  const Cx<T> N3 = ((b1 - b3) - (b2 + b2)) * kc::kSevenS3;
  const Cx<T> Sa = N1 - N3, Sb = N2 + N3;
  const Cx<T> S1 = (N0 + Sa) - Sb, S2 = N0 + Sb, S3 = Sa - N0;
  const Cx<T> U1 = m0 + C1, U2 = m0 + C2, U3 = m0 + C3;
  X[0] = y0;
  X[1] = SubI(U1, S1);
  X[6] = AddI(U1, S1);
  X[2] = SubI(U2, S2);
  X[5] = AddI(U2, S2);
  X[3] = SubI(U3, S3);
  X[4] = AddI(U3, S3);
}

// ------------------------------------------------------------- 8 points
// Radix-2 split: the 4-point butterfly on the sums, sqrt(1/2) on t1 -+ t3.
template <class T>
inline void Dft4Core(const Cx<T> &x0, const Cx<T> &x1, const Cx<T> &x2, const Cx<T> &x3, Cx<T> &X0, Cx<T> &X1,
                     Cx<T> &X2, Cx<T> &X3) {
  const Cx<T> a = x0 + x2, b = x0 - x2, c = x1 + x3, d = x1 - x3;
  X0 = a + c;
  X1 = SubI(b, d);
  X2 = a - c;
  X3 = AddI(b, d);
}

template <class T>
inline void Dft8Core(const Cx<T> *x, Cx<T> *X) {
  Cx<T> s[4], t[4];
  Unroll<4>([&](auto j) __attribute__((always_inline)) {
    s[j] = x[j] + x[j + 4];
    t[j] = x[j] - x[j + 4];
  });
  Dft4Core(s[0], s[1], s[2], s[3], X[0], X[2], X[4], X[6]);
  const Cx<T> P = (t[1] - t[3]) * kc::kSqrtHalf;
  const Cx<T> Q = (t[1] + t[3]) * kc::kSqrtHalf;
  const Cx<T> lo = SubI(t[0], t[2]), hi = AddI(t[0], t[2]);
  const Cx<T> pq = SubI(P, Q), pq2 = AddI(P, Q);
  X[1] = lo + pq;
  X[5] = lo - pq;
  X[3] = hi - pq2;
  X[7] = hi + pq2;
}

// ------------------------------------------------------------- 16 points
// Radix-2 split: the 8-point kernel on the sums; the odd half with two
// products for t2, t6 and six for the rotations by odd multiples of pi/8.
// Dft16CoreFrom takes input j from in(j) (j an integral constant), asked
// for once each, in the order 0, 8, 1, 9, ..., 7, 15: a wide loop that
// loads (and twiddles) its inputs there keeps them in registers instead of
// staging all sixteen in an array first, which spills with sixteen vector
// registers.
template <class T, class In>
__attribute__((always_inline)) inline void Dft16CoreFrom(In &&in, Cx<T> *X) {
  Cx<T> s[8], t[8], E[8];
  Unroll<8>([&](auto j) __attribute__((always_inline)) {
    const auto &a = in(j);
    const auto &b = in(std::integral_constant<int, j + 8>{});
    s[j] = a + b;
    t[j] = a - b;
  });
  Dft8Core(s, E);
  Unroll<8>([&](auto k) __attribute__((always_inline)) { X[2 * k] = E[k]; });
  constexpr double c = kc::kCosPi8, sn = kc::kSinPi8, cps = kc::kCosPlusSinPi8, cms = kc::kCosMinusSinPi8;
  const Cx<T> R = (t[2] - t[6]) * kc::kSqrtHalf;
  const Cx<T> Tq = (t[2] + t[6]) * kc::kSqrtHalf;
  const Cx<T> p0 = SubI(t[0], t[4]), p1 = AddI(t[0], t[4]);
  Cx<T> e[4];
  e[0] = SubI(p0 + R, Tq);
  e[1] = SubI(p1 - R, Tq);
  e[2] = AddI(p0 - R, Tq);
  e[3] = AddI(p1 + R, Tq);
  const Cx<T> al = t[1] - t[7], be = t[3] - t[5], ga = t[1] + t[7], de = t[3] + t[5];
  const Cx<T> pa = al * cps, pb = be * cms, pab = (al - be) * sn;
  const Cx<T> pd = de * cps, pg = ga * cms, pgd = (ga + de) * c;
  const Cx<T> U1 = pa - pab, V1 = pab - pb, U2 = pgd - pg, V2 = pgd - pd;
  Cx<T> o[4];
  o[0] = SubI(U1, U2);
  o[1] = SubI(V1, V2);
  o[2] = SubI(-V1, V2);
  o[3] = SubI(-U1, U2);
  Unroll<4>([&](auto k) __attribute__((always_inline)) {
    X[2 * k + 1] = e[k] + o[k];
    X[2 * k + 9] = e[k] - o[k];
  });
}
template <class T>
inline void Dft16Core(const Cx<T> *x, Cx<T> *X) {
  Dft16CoreFrom<T>([&](auto j) __attribute__((always_inline)) -> const Cx<T> & { return x[j]; }, X);
}

// ------------------------------------------------------------- 9 points
// 3 by 3 module: ten products.
template <class T>
inline void Dft9Core(const Cx<T> *x, Cx<T> *X) {
  const Cx<T> a1 = x[1] + x[8], a2 = x[2] + x[7], a3 = x[3] + x[6], a4 = x[4] + x[5];
  const Cx<T> b1 = x[1] - x[8], b2 = x[2] - x[7], b3 = x[3] - x[6], b4 = x[4] - x[5];
  const Cx<T> A = (a1 + a2) + a4;
  const Cx<T> y0 = (x[0] + a3) + A;
  const Cx<T> h = A * -0.5;
  const Cx<T> q = (y0 + h) + h;
  const Cx<T> m3 = q + h;
  const Cx<T> T3 = ((b1 - b2) + b4) * kc::kSqrt3Half;  // sin 60
  const Cx<T> m = q - a3 * 1.5;
  const Cx<T> P1 = (a2 - a4) * kc::kCos20;
  const Cx<T> P2 = (a1 - a2) * kc::kCos40;
  const Cx<T> P3 = (a4 - a1) * kc::kCos100;
  const Cx<T> C1 = P1 + P2, C2 = P3 - P1, C4 = -(P2 + P3);
  const Cx<T> Q1 = (b2 + b4) * kc::kSin20;
  const Cx<T> Q2 = (b1 + b2) * kc::kSin40;
  const Cx<T> Q3 = (b1 - b4) * kc::kSin80;
  const Cx<T> R3 = b3 * kc::kSqrt3Half;  // sin 60
  const Cx<T> S1 = (Q1 + Q2) + R3, S2 = (Q3 + Q1) - R3, S4 = (Q3 - Q2) + R3;
  const Cx<T> U1 = m + C1, U2 = m + C2, U4 = m + C4;
  X[0] = y0;
  X[3] = SubI(m3, T3);
  X[6] = AddI(m3, T3);
  X[1] = SubI(U1, S1);
  X[8] = AddI(U1, S1);
  X[2] = SubI(U2, S2);
  X[7] = AddI(U2, S2);
  X[4] = SubI(U4, S4);
  X[5] = AddI(U4, S4);
}

// ------------------------------------------------------------- packed complex
// One complex double as the two lanes {re, im} of one vector, for the kernels
// on doubles: the cores' sums, differences and real products act on both
// parts alike, so each lane rounds exactly as the split code does (x - y is
// x + (-y), the factors of +-i only exchange and negate lanes, and a twiddle
// product forms the same two products per part and adds them in either
// order). The overloads are found for Cx<PackedCx> in preference to the
// templates.
struct PackedCx {};
template <>
struct Cx<PackedCx> {
  V2d v;
};
inline Cx<PackedCx> operator+(const Cx<PackedCx> &a, const Cx<PackedCx> &b) { return {a.v + b.v}; }
inline Cx<PackedCx> operator-(const Cx<PackedCx> &a, const Cx<PackedCx> &b) { return {a.v - b.v}; }
inline Cx<PackedCx> operator-(const Cx<PackedCx> &a) { return {-a.v}; }
inline Cx<PackedCx> operator*(const Cx<PackedCx> &a, double c) { return {a.v * c}; }
// u - i s = {u.re + s.im, u.im - s.re}; u + i s = {u.re - s.im, u.im + s.re}.
inline Cx<PackedCx> SubI(const Cx<PackedCx> &u, const Cx<PackedCx> &s) {
  const V2d w = __builtin_shufflevector(s.v, s.v, 1, 0);
  return {u.v + V2d{w[0], -w[1]}};
}
inline Cx<PackedCx> AddI(const Cx<PackedCx> &u, const Cx<PackedCx> &s) {
  const V2d w = __builtin_shufflevector(s.v, s.v, 1, 0);
  return {u.v + V2d{-w[0], w[1]}};
}
// x*(c + i t) = {c Re x - t Im x, c Im x + t Re x}.
inline Cx<PackedCx> Twiddle(const Cx<PackedCx> &x, double c, double t) {
  const V2d p = x.v * c, q = __builtin_shufflevector(x.v, x.v, 1, 0) * t;
  return {p + V2d{-q[0], q[1]}};
}
inline Cx<PackedCx> LoadPacked(const double *re, const double *im, std::ptrdiff_t e) { return {V2d{re[e], im[e]}}; }
inline void StorePacked(double *re, double *im, std::ptrdiff_t e, const Cx<PackedCx> &v) {
  re[e] = v.v[0];
  im[e] = v.v[1];
}

// Bin k of a whole-transform kernel of N points, stored as CxBins says.
template <CxBins B, int N, class C>
__attribute__((always_inline)) inline void StoreBin(double *re, double *im, std::ptrdiff_t os, int k, const C &v,
                                                    double f) {
  if constexpr (B == CxBins::kForward) {
    StorePacked(re, im, k * os, v);
  } else {
    StorePacked(re, im, (B == CxBins::kMirrored ? (N - k) % N : k) * os, v * f);
  }
}

// ------------------------------------------------------------- kernels
// Loads all r inputs, runs the core, stores all r outputs.
// On doubles each complex value is packed in one two-lane vector (PackedCx
// above); on the lane types of the wide loops it stays split.
#define FFTK_DEFINE_KERNEL(NAME, R, CORE)                                               \
  template <CxBins B>                                                                   \
  inline void NAME##Bins(const double *xr, const double *xi, double *yr, double *yi, ptrdiff_t is, ptrdiff_t os, \
                         double f) {                                                    \
    Cx<PackedCx> x[R], X[R];                                                            \
    Unroll<R>([&](auto j) __attribute__((always_inline)) { x[j] = LoadPacked(xr, xi, j * is); }); \
    CORE(x, X);                                                                         \
    Unroll<R>([&](auto k) __attribute__((always_inline)) { StoreBin<B, R>(yr, yi, os, k, X[k], f); }); \
  }                                                                                     \
  template <class T>                                                                    \
  inline void NAME(const T *xr, const T *xi, T *yr, T *yi, ptrdiff_t is, ptrdiff_t os) { \
    if constexpr (std::is_same_v<T, double>) {                                          \
      NAME##Bins<CxBins::kForward>(xr, xi, yr, yi, is, os, 1.0);                        \
    } else {                                                                            \
      Cx<T> x[R], X[R];                                                                 \
      Unroll<R>([&](auto j) __attribute__((always_inline)) { x[j] = Load(xr, xi, j * is); }); \
      CORE(x, X);                                                                       \
      Unroll<R>([&](auto k) __attribute__((always_inline)) { Store(yr, yi, k * os, X[k]); }); \
    }                                                                                   \
  }

FFTK_DEFINE_KERNEL(CxDFT5T, 5, Dft5Core)
FFTK_DEFINE_KERNEL(CxDFT7T, 7, Dft7Core)
FFTK_DEFINE_KERNEL(CxDFT8T, 8, Dft8Core)
FFTK_DEFINE_KERNEL(CxDFT9T, 9, Dft9Core)
FFTK_DEFINE_KERNEL(CxDFT16T, 16, Dft16Core)

#undef FFTK_DEFINE_KERNEL


// ------------------------------------------------------------- Good-Thomas 2 by q
// A = q-point transform of the even samples, B = of x_q, x_(q+2), ... (indices
// mod 2q); X_k = A_(k mod q) + (-1)^k B_(k mod q). No twiddle factors.
template <class T>
inline void CxDFT10T(const T *xr, const T *xi, T *yr, T *yi, ptrdiff_t is, ptrdiff_t os) {
  Cx<T> e[5], o[5], A[5], B[5];
  Unroll<5>([&](auto j) __attribute__((always_inline)) {
    e[j] = Load(xr, xi, (2 * j) * is);
    o[j] = Load(xr, xi, ((5 + 2 * j) % 10) * is);
  });
  Dft5Core(e, A);
  Dft5Core(o, B);
  Unroll<10>([&](auto k) __attribute__((always_inline)) {
    Store(yr, yi, k * os, (k & 1) ? A[k % 5] - B[k % 5] : A[k % 5] + B[k % 5]);
  });
}

#define FFTK_DEFINE_GOOD_THOMAS(NAME, Q, HALF)                                          \
  template <class T>                                                                    \
  inline void NAME(const T *xr, const T *xi, T *yr, T *yi, ptrdiff_t is, ptrdiff_t os) { \
    T ar[Q], ai[Q], br[Q], bi[Q];                                                       \
    HALF<T>(xr, xi, ar, ai, 2 * is, 1);                                                 \
    Unroll<Q>([&](auto j) __attribute__((always_inline)) {                              \
      const ptrdiff_t e = ((Q + 2 * j) % (2 * Q)) * is;                                 \
      br[j] = xr[e];                                                                    \
      bi[j] = xi[e];                                                                    \
    });                                                                                 \
    HALF<T>(br, bi, br, bi, 1, 1);                                                      \
    Unroll<2 * Q>([&](auto k) __attribute__((always_inline)) {                          \
      const Cx<T> a = {ar[k % Q], ai[k % Q]}, b = {br[k % Q], bi[k % Q]};               \
      Store(yr, yi, k * os, (k & 1) ? a - b : a + b);                                   \
    });                                                                                 \
  }

FFTK_DEFINE_GOOD_THOMAS(CxDFT14T, 7, CxDFT7T)
FFTK_DEFINE_GOOD_THOMAS(CxDFT18T, 9, CxDFT9T)

#undef FFTK_DEFINE_GOOD_THOMAS

// ------------------------------------------------------------- 32 points
// Radix 2 over two 16-point kernels; fifteen full complex twiddle products
// (k = 8 is exactly -i, so X_8 = A_8 - i B_8 without rounding).
template <CxBins B>
inline void CxDFT32TBins(const double *xr, const double *xi, double *yr, double *yi, ptrdiff_t is, ptrdiff_t os,
                         double f) {
  Cx<PackedCx> e[16], o[16], A[16], B16[16];
  Unroll<16>([&](auto j) __attribute__((always_inline)) {
    e[j] = LoadPacked(xr, xi, 2 * j * is);
    o[j] = LoadPacked(xr, xi, (2 * j + 1) * is);
  });
  Dft16Core(e, A);
  Dft16Core(o, B16);
  StoreBin<B, 32>(yr, yi, os, 0, A[0] + B16[0], f);
  StoreBin<B, 32>(yr, yi, os, 16, A[0] - B16[0], f);
  Unroll<15>([&](auto km1) __attribute__((always_inline)) {
    constexpr int k = km1 + 1;
    const Cx<PackedCx> t = Twiddle(B16[k], kTw32Cos[k - 1], kTw32Sin[k - 1]);
    StoreBin<B, 32>(yr, yi, os, k, A[k] + t, f);
    StoreBin<B, 32>(yr, yi, os, k + 16, A[k] - t, f);
  });
}

template <class T>
inline void CxDFT32T(const T *xr, const T *xi, T *yr, T *yi, ptrdiff_t is, ptrdiff_t os) {
  if constexpr (std::is_same_v<T, double>) {
    CxDFT32TBins<CxBins::kForward>(xr, xi, yr, yi, is, os, 1.0);
    return;
  }
  T ar[16], ai[16], br[16], bi[16];
  CxDFT16T<T>(xr, xi, ar, ai, 2 * is, 1);
  CxDFT16T<T>(xr + is, xi + is, br, bi, 2 * is, 1);
  const Cx<T> a0 = {ar[0], ai[0]}, b0 = {br[0], bi[0]};
  Store(yr, yi, 0, a0 + b0);
  Store(yr, yi, 16 * os, a0 - b0);
  // The combining loop over k = 1..15, unrolled.
  Unroll<15>([&](auto km1) __attribute__((always_inline)) {
    constexpr int k = km1 + 1;
    const Cx<T> a = {ar[k], ai[k]};
    const Cx<T> t = Twiddle(Cx<T>{br[k], bi[k]}, kTw32Cos[k - 1], kTw32Sin[k - 1]);
    Store(yr, yi, k * os, a + t);
    Store(yr, yi, (k + 16) * os, a - t);
  });
}

}  // namespace fftk

// The prime modules of 11 to 43 points, made by tools/fft_prime_modules.py.
#include "fft/cx_prime_modules_t.h"
