// Arithmetic on one complex value of split data, for the kernel templates.
//
// Every kernel and codelet of the complex FFT is written once as a template on
// its value type T: T = double gives the kernels the codelet tables hold; a
// small vector type (several transforms or columns side by side, one per lane)
// gives the same arithmetic lane by lane, bit for bit. T needs +, - (binary and
// unary) and * by T and by double, each rounding once per lane.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace fftk {

// Calls f(std::integral_constant<int, i>) for i = 0..N-1, fully unrolled, so
// that small local arrays indexed by i stay in registers.
template <class F, int... I>
__attribute__((always_inline)) inline void UnrollImpl(F &&f, std::integer_sequence<int, I...>) {
  (f(std::integral_constant<int, I>{}), ...);
}
template <int N, class F>
__attribute__((always_inline)) inline void Unroll(F &&f) {
  UnrollImpl(f, std::make_integer_sequence<int, N>{});
}

// Two doubles, one per transform or column (SSE2, the x86-64 baseline): the
// two-lane value type of the codelet loops.
typedef double V2d __attribute__((vector_size(16)));

template <class T>
struct Cx {
  T re, im;
};

// How a whole-transform kernel stores bin k of N: as it is (the forward
// transform), times f (the inverse, run on the exchanged parts), or times f
// at bin (N - k) mod N (the inverse on the parts as they stand: the forward
// bins mirrored). One correctly rounded product per double, so the bits are
// those of the forward kernel followed by a scaling pass.
enum class CxBins { kForward, kScaled, kMirrored };

template <class T>
inline Cx<T> operator+(const Cx<T> &a, const Cx<T> &b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
inline Cx<T> operator-(const Cx<T> &a, const Cx<T> &b) {
  return {a.re - b.re, a.im - b.im};
}
template <class T>
inline Cx<T> operator-(const Cx<T> &a) {
  return {-a.re, -a.im};
}
// A real constant multiplies both parts alike: two real multiplications.
template <class T>
inline Cx<T> operator*(const Cx<T> &a, double c) {
  return {a.re * c, a.im * c};
}
// -i*a and +i*a: exchanges and sign changes, no rounding.
template <class T>
inline Cx<T> MulNegI(const Cx<T> &a) {
  return {a.im, -a.re};
}
template <class T>
inline Cx<T> MulPosI(const Cx<T> &a) {
  return {-a.im, a.re};
}
// u - i*s and u + i*s, the two outputs of a symmetric pair.
template <class T>
inline Cx<T> SubI(const Cx<T> &u, const Cx<T> &s) {
  return {u.re + s.im, u.im - s.re};
}
template <class T>
inline Cx<T> AddI(const Cx<T> &u, const Cx<T> &s) {
  return {u.re - s.im, u.im + s.re};
}
// Twiddle product x*(c + i t): (c Re x - t Im x) + i (t Re x + c Im x).
template <class T, class W>
inline Cx<T> Twiddle(const Cx<T> &x, const W &c, const W &t) {
  return {c * x.re - t * x.im, t * x.re + c * x.im};
}

template <class T>
inline Cx<T> Load(const T *re, const T *im, std::ptrdiff_t e) {
  return {re[e], im[e]};
}
template <class T>
inline void Store(T *re, T *im, std::ptrdiff_t e, const Cx<T> &v) {
  re[e] = v.re;
  im[e] = v.im;
}

}  // namespace fftk
