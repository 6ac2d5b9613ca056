// Real-input DFT kernels of the codelet radices (templates; the double
// kernels RealDFTr of real_kernels.h are their instantiations), written in half-complex
// order: out[0] = X_0, out[k] = Re X_k for 1 <= k <= r/2, out[r-k] = Im X_k
// for 1 <= k <= (r-1)/2, with X_k = sum_j x_j e^(-2 pi i jk/r), unscaled.
//
// Every kernel is a template on the value type T: T = double gives the
// kernels the codelet tables use; a small vector type (several transforms
// side by side, one per lane) gives the same arithmetic lane by lane. T needs
// +, - (binary and unary), * by double on either side and construction
// from double (the zero imaginary part of a middle bin), each operation
// rounding once per lane. A kernel reads in[j*inStride],
// j < r, and writes out[k*outStride], k < r, and nothing else. All inputs are
// read before any output is written, so in == out with equal strides is
// allowed: the twiddle passes run the kernels in place on column 0.
//
// Constants are the correctly rounded doubles shared with the complex
// kernels (fftk::kc, checked against an mpmath table by the unit tests). The code must be compiled without
// floating-point contraction: the exact zeros of constant input rely on every product and sum being rounded on its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/cx_kernels_t.h"  // the shared kernel constants kc::, kTw32Cos, kTw32Sin

namespace fftk {

// ------------------------------------------------------------------ radix 4
// Additions only.
template <typename T>
inline void RealDFT4T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  const T x0 = in[0], x1 = in[is], x2 = in[2 * is], x3 = in[3 * is];
  const T s02 = x0 + x2, s13 = x1 + x3;
  out[0] = s02 + s13;
  out[os] = x0 - x2;
  out[2 * os] = s02 - s13;
  out[3 * os] = x3 - x1;
}

// ------------------------------------------------------------------ radix 5
// The 5-point module on real values: five multiplications. Produces X_0,
// Re X_1, Re X_2, Im X_2, Im X_1. Shared by RealDFT5, RealLeaf5 and both
// halves of RealDFT10.
template <typename T>
inline void RealFivePoint(T x0, T x1, T x2, T x3, T x4, T &X0, T &R1, T &R2, T &I2, T &I1) {
  const T s14 = x1 + x4, s23 = x2 + x3;
  const T s = s14 + s23;
  X0 = x0 + s;
  const T t = X0 + (-1.25) * s;  // x0 - s/4
  const T u = (s14 - s23) * kc::kSqrt5Quarter;
  R1 = t + u;
  R2 = t - u;
  const T d14 = x1 - x4, d32 = x3 - x2;
  const T w = (d14 + d32) * -kc::kSin72;
  I2 = kc::kSin72MinusSin144 * d14 + w;
  I1 = w - d32 * -kc::kSin72PlusSin144;
}

template <typename T>
inline void RealDFT5T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  T X0, R1, R2, I2, I1;
  RealFivePoint(in[0], in[is], in[2 * is], in[3 * is], in[4 * is], X0, R1, R2, I2, I1);
  out[0] = X0;
  out[os] = R1;
  out[2 * os] = R2;
  out[3 * os] = I2;
  out[4 * os] = I1;
}

// ------------------------------------------------------------------ radix 7
// Cosine half over z - 1 and z^2 + z + 1, sine half over z + 1 and
// z^2 - z + 1: eight multiplications. c_k = cos(2 pi k/7), s_k = sin(2 pi k/7).
template <typename T>
inline void RealDFT7T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  const T x0 = in[0], x1 = in[is], x2 = in[2 * is], x3 = in[3 * is];
  const T x4 = in[4 * is], x5 = in[5 * is], x6 = in[6 * is];
  const T a1 = x1 + x6, a2 = x2 + x5, a3 = x3 + x4;
  const T b1 = x1 - x6, b2 = x2 - x5, b3 = x3 - x4;
  const T S = (a1 + a3) + a2;
  const T X0 = x0 + S;
  const T d1 = a1 - a2, d3 = a3 - a2;
  const T e1 = b1 - b2, e3 = -b3 - b2;
  const T v = (b1 - b3 + b2) * kc::kSevenS0;  // sqrt(7)/6
  const T t = X0 + S * kc::kSeven0;           // -7/6
  const T q = (d3 + d1) * kc::kSevenC2;       // (2c_2 - c_1 - c_3)/3
  const T r1 = d1 * kc::kSevenC1 + q;         // c_3 - c_2
  const T r3 = d3 * kc::kSevenC3 + q;         // c_1 - c_2
  const T g = (e1 + e3) * kc::kSevenS3;       // (2s_2 + s_3 - s_1)/3
  const T f = e1 * -kc::kSevenS1 + g;         // -(s_2 + s_3)
  const T h = e3 * -kc::kSevenS2 + g;         // s_1 - s_2
  out[0] = X0;
  out[os] = (t - r1) - r3;
  out[2 * os] = t + r3;
  out[3 * os] = r1 + t;
  out[4 * os] = f + v;
  out[5 * os] = -(v + h);
  out[6 * os] = -((v - f) - h);
}

// ------------------------------------------------------------------ radix 8
// Radix-2 split: two multiplications by sqrt(1/2).
template <typename T>
inline void RealDFT8T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  const T x0 = in[0], x1 = in[is], x2 = in[2 * is], x3 = in[3 * is];
  const T x4 = in[4 * is], x5 = in[5 * is], x6 = in[6 * is], x7 = in[7 * is];
  const T s0 = x0 + x4, s1 = x1 + x5, s2 = x2 + x6, s3 = x3 + x7;
  const T t0 = x0 - x4, t1 = x1 - x5, t2 = x2 - x6, t3 = x3 - x7;
  const T s02 = s0 + s2, s13 = s1 + s3;
  const T P = (t1 - t3) * kc::kSqrtHalf;
  const T Q = (t1 + t3) * -kc::kSqrtHalf;
  out[0] = s02 + s13;
  out[os] = t0 + P;         // Re X_1
  out[2 * os] = s0 - s2;    // Re X_2
  out[3 * os] = t0 - P;     // Re X_3
  out[4 * os] = s02 - s13;  // X_4
  out[5 * os] = t2 + Q;     // Im X_3
  out[6 * os] = s3 - s1;    // Im X_2
  out[7 * os] = Q - t2;     // Im X_1
}

// ------------------------------------------------------------------ radix 9
// Pair sums and differences with the 3-point structure of the multiples of
// three: ten multiplications (cosines and sines of 20, 40 and 80 degrees).
template <typename T>
inline void RealDFT9T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  const T x0 = in[0], x1 = in[is], x2 = in[2 * is], x3 = in[3 * is], x4 = in[4 * is];
  const T x5 = in[5 * is], x6 = in[6 * is], x7 = in[7 * is], x8 = in[8 * is];
  const T a1 = x1 + x8, a2 = x2 + x7, a3 = x3 + x6, a4 = x4 + x5;
  const T b1 = x1 - x8, b2 = x2 - x7, b3 = x3 - x6, b4 = x4 - x5;
  const T A = (a1 + a2) + a4;
  const T X0 = (x0 + a3) + A;
  const T h = (-0.5) * A;
  const T X0h = X0 + h;
  const T m3 = (X0h + h) + h;                       // x0 + a3 - A/2
  const T I3 = ((b1 - b2) + b4) * -kc::kSqrt3Half;  // -sin 60
  const T m = (X0h + h) - (1.5) * a3;               // x0 - a3/2
  const T P1 = (a2 - a4) * kc::kCos20;
  const T P2 = (a1 - a2) * kc::kCos40;
  const T P3 = (a4 - a1) * kc::kCos100;
  const T Q1 = (b2 + b4) * kc::kSin20;
  const T Q2 = (b1 + b2) * kc::kSin40;
  const T Q3 = (b1 - b4) * kc::kSin80;
  const T R3 = b3 * -kc::kSqrt3Half;  // -sin 60
  out[0] = X0;
  out[os] = m + (P1 + P2);        // Re X_1
  out[2 * os] = m + (P3 - P1);    // Re X_2
  out[3 * os] = m3;               // Re X_3
  out[4 * os] = m - (P2 + P3);    // Re X_4
  out[5 * os] = (Q2 - Q3) + R3;   // Im X_4
  out[6 * os] = I3;               // Im X_3
  out[7 * os] = -(Q3 + Q1) - R3;  // Im X_2
  out[8 * os] = R3 - (Q1 + Q2);   // Im X_1
}

// --------------------------------------------------- prime-factor 2 x q
// Good-Thomas combination of two q-point half-complex spectra a (of x_2j)
// and b (of x_((q + 2j) mod 2q)) into the half-complex spectrum of length
// 2q: X_k = A_(k mod q) + (-1)^k B_(k mod q); no twiddle factors.
template <int q, typename T>
inline void RealGoodThomasCombine(const T *a, const T *b, T *out, ptrdiff_t os) {
  constexpr int h = (q - 1) / 2;
  out[0] = a[0] + b[0];
  out[q * os] = a[0] - b[0];
  Unroll<q - 1>([&](auto km1) __attribute__((always_inline)) {
    constexpr int k = km1 + 1;
    // A_k and B_k from the q-point half-complex order.
    T ar, ai, br, bi;
    if constexpr (k <= h) {
      ar = a[k], ai = a[q - k], br = b[k], bi = b[q - k];
    } else {
      ar = a[q - k], ai = -a[k], br = b[q - k], bi = -b[k];
    }
    if constexpr (k % 2 == 0) {
      out[k * os] = ar + br;
      out[(2 * q - k) * os] = ai + bi;
    } else {
      out[k * os] = ar - br;
      out[(2 * q - k) * os] = ai - bi;
    }
  });
}

// ------------------------------------------------------------------ radix 10
// Prime-factor 2 x 5 with both 5-point modules inline: ten multiplications.
template <typename T>
inline void RealDFT10T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  T a[5], b[5];
  RealFivePoint(in[0], in[2 * is], in[4 * is], in[6 * is], in[8 * is], a[0], a[1], a[2], a[3], a[4]);
  RealFivePoint(in[5 * is], in[7 * is], in[9 * is], in[is], in[3 * is], b[0], b[1], b[2], b[3], b[4]);
  RealGoodThomasCombine<5>(a, b, out, os);
}

// ------------------------------------------------------------------ radix 14
// Prime-factor 2 x 7 over RealDFT7; no multiplications of its own.
template <typename T>
inline void RealDFT14T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  T v[14];
  T *a = v, *b = v + 7;
  RealDFT7T(in, a, 2 * is, ptrdiff_t(1));
  b[0] = in[7 * is];
  b[1] = in[9 * is];
  b[2] = in[11 * is];
  b[3] = in[13 * is];
  b[4] = in[1 * is];
  b[5] = in[3 * is];
  b[6] = in[5 * is];
  RealDFT7T(b, b, ptrdiff_t(1), ptrdiff_t(1));
  RealGoodThomasCombine<7>(a, b, out, os);
}

// ------------------------------------------------------------------ radix 16
// Radix-2 split: the even outputs are the 8-point transform of the sums, the
// odd ones use three multiplications per rotation by an odd multiple of
// pi/8. Ten multiplications. RealDFT16From takes input j from in(j), asked
// for once each (0, 8, 1, 9, ...): a wide loop that loads its inputs there
// keeps them in registers instead of staging them in an array first.
template <typename T, class In>
__attribute__((always_inline)) inline void RealDFT16From(In &&in, T *out, ptrdiff_t os) {
  T s[8], t[8];
  Unroll<8>([&](auto j) __attribute__((always_inline)) {
    const T u = in(int{j}), w = in(int{j} + 8);
    s[j] = u + w;
    t[j] = u - w;
  });
  // Even outputs X_2k = 8-point transform of s.
  const T s0 = s[0] + s[4], s1 = s[1] + s[5], s2 = s[2] + s[6], s3 = s[3] + s[7];
  const T d0 = s[0] - s[4], d1 = s[1] - s[5], d2 = s[2] - s[6], d3 = s[3] - s[7];
  const T s02 = s0 + s2, s13 = s1 + s3;
  const T P = (d1 - d3) * kc::kSqrtHalf;
  const T Q = (d1 + d3) * -kc::kSqrtHalf;
  // Odd outputs.
  const T R = (t[2] - t[6]) * kc::kSqrtHalf;
  const T Tq = (t[2] + t[6]) * -kc::kSqrtHalf;
  const T al = t[1] - t[7], be = t[3] - t[5], ga = t[1] + t[7], de = t[3] + t[5];
  const T p1 = al * kc::kCosPlusSinPi8;
  const T p2 = be * kc::kCosMinusSinPi8;
  const T p3 = (al - be) * kc::kSinPi8;
  const T p4 = de * -kc::kCosPlusSinPi8;
  const T p5 = ga * -kc::kCosMinusSinPi8;
  const T p6 = (ga + de) * -kc::kCosPi8;
  const T U1 = p1 - p3, V1 = p3 - p2;
  const T nU2 = p6 - p5, nV2 = p6 - p4;  // -U2, -V2
  const T tR0 = t[0] + R, tR1 = t[0] - R;
  const T i0 = Tq - t[4], i1 = t[4] + Tq;  // -(t4 + T), t4 - T
  out[0] = s02 + s13;
  out[os] = tR0 + U1;               // Re X_1
  out[2 * os] = d0 + P;             // Re X_2
  out[3 * os] = tR1 + V1;           // Re X_3
  out[4 * os] = s0 - s2;            // Re X_4
  out[5 * os] = tR1 - V1;           // Re X_5
  out[6 * os] = d0 - P;             // Re X_6
  out[7 * os] = tR0 - U1;           // Re X_7
  out[8 * os] = s02 - s13;          // X_8
  out[9 * os] = (t[4] - Tq) + nU2;  // Im X_7
  out[10 * os] = d2 + Q;            // Im X_6
  out[11 * os] = nV2 - i1;          // Im X_5
  out[12 * os] = s3 - s1;           // Im X_4
  out[13 * os] = i1 + nV2;          // Im X_3
  out[14 * os] = Q - d2;            // Im X_2
  out[15 * os] = i0 + nU2;          // Im X_1
}
template <typename T>
inline void RealDFT16T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  RealDFT16From<T>([&](int j) __attribute__((always_inline)) -> const T & { return in[j * is]; }, out, os);
}

// ------------------------------------------------------------------ radix 18
// Prime-factor 2 x 9 over RealDFT9; no multiplications of its own.
template <typename T>
inline void RealDFT18T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  T v[18];
  T *a = v, *b = v + 9;
  RealDFT9T(in, a, 2 * is, ptrdiff_t(1));
  Unroll<9>([&](auto j) __attribute__((always_inline)) { b[j] = in[((9 + 2 * j) % 18) * is]; });
  RealDFT9T(b, b, ptrdiff_t(1), ptrdiff_t(1));
  RealGoodThomasCombine<9>(a, b, out, os);
}

// ------------------------------------------------------------------ radix 32
// Radix-2 decimation in time over two RealDFT16: X_k = E_k + W^k O_k with
// W = e^(-2 pi i/32). One rotation serves bins k and 16 - k; the rotation by
// W^4 takes two multiplications, the other six four each, W^8 = -i none.
template <typename T>
inline void RealDFT32T(const T *in, T *out, ptrdiff_t is, ptrdiff_t os) {
  T v[32];
  T *e = v, *o = v + 16;
  RealDFT16T(in, e, 2 * is, ptrdiff_t(1));
  RealDFT16T(in + is, o, 2 * is, ptrdiff_t(1));
  out[0] = e[0] + o[0];
  out[16 * os] = e[0] - o[0];
  out[8 * os] = e[8];
  out[24 * os] = -o[8];
  Unroll<7>([&](auto km1) __attribute__((always_inline)) {
    constexpr int k = km1 + 1;
    const T er = e[k], ei = e[16 - k], orr = o[k], oi = o[16 - k];
    T pr, pi;
    if constexpr (k == 4) {
      pr = (orr + oi) * kc::kSqrtHalf;
      pi = (oi - orr) * kc::kSqrtHalf;
    } else {
      // (orr + i oi)(c_k - i s_k), c_k = cos(2 pi k/32), s_k = sin(2 pi k/32)
      constexpr double ck = kTw32Cos[k - 1], sk = -kTw32Sin[k - 1];
      pr = ck * orr + sk * oi;
      pi = ck * oi - sk * orr;
    }
    out[k * os] = er + pr;         // Re X_k
    out[(32 - k) * os] = ei + pi;  // Im X_k
    out[(16 - k) * os] = er - pr;  // Re X_(16-k)
    out[(16 + k) * os] = pi - ei;  // Im X_(16-k)
  });
}

}  // namespace fftk

#include "fft/real_prime_modules_t.h"
