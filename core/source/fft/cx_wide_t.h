// Wide loops of the complex codelets: W neighbouring transforms
// (leaf) or columns (twiddle pass) at once in the lanes of a W-double vector
// type V, through the same kernel templates. Every lane runs exactly the
// operations of the one-at-a-time loop in the same order, so the bits are
// those of the double instantiation; only the data movement differs:
//  - unit strides load and store whole vectors (the columns k..k+W-1 of a
//    twiddle pass, the inputs of W neighbouring leaf transforms), and so do
//    interleaved complex arrays (stride 2, imaginary parts one double after
//    the real ones), split into real and imaginary lanes by shuffles;
//  - the leaf's outputs go back with W by W transposes when the output
//    stride is 1;
//  - the twiddle rows of W columns are read row-wise and transposed.
// The loops here do the full groups of W only and return where they stopped;
// the callers finish the remainder with the double loops. This keeps every
// double (and two-lane) instantiation out of translation units that are
// compiled for wider instruction sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fft/cx_codelets_t.h"
#include "fft/cx_kernel_ops.h"
#include "fft/cx_wide.h"

namespace fftk {

template <class V>
using CxWideKernelT = void (*)(const V *, const V *, V *, V *, std::ptrdiff_t, std::ptrdiff_t);

template <class V>
__attribute__((always_inline)) inline V LoadV(const double *p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
__attribute__((always_inline)) inline void StoreV(double *p, const V &v) {
  std::memcpy(p, &v, sizeof v);
}

// Lanes of W doubles at p, p + step, ..., p + (W-1) step.
template <class V, int W>
__attribute__((always_inline)) inline V GatherV(const double *p, std::ptrdiff_t step) {
  if constexpr (W == 2) {
    return V{p[0], p[step]};
  } else if constexpr (W == 4) {
    return V{p[0], p[step], p[2 * step], p[3 * step]};
  } else {
    static_assert(W == 8, "two, four or eight lanes");
    return V{p[0], p[step], p[2 * step], p[3 * step], p[4 * step], p[5 * step], p[6 * step], p[7 * step]};
  }
}
// Lane l to p + l step (PairOrder: lane l to p + PairLane(l) step).
template <class V, int W, bool PairOrder = false>
__attribute__((always_inline)) inline void ScatterV(double *p, std::ptrdiff_t step, const V &v) {
  Unroll<W>([&](auto l) __attribute__((always_inline)) {
    constexpr int lv = l;
    p[(PairOrder ? PairLane(lv) : lv) * step] = v[lv];
  });
}

// In-place transpose of the W by W block a[0..W-1] (a[j][l] <-> a[l][j]):
// pure data movement. __builtin_shufflevector is spelled the same by GCC
// (12 and later) and clang, unlike GCC's own __builtin_shuffle.
template <class V, int W>
__attribute__((always_inline)) inline void TransposeV(V *a) {
  if constexpr (W == 2) {
    const V c0 = __builtin_shufflevector(a[0], a[1], 0, 2);
    const V c1 = __builtin_shufflevector(a[0], a[1], 1, 3);
    a[0] = c0;
    a[1] = c1;
  } else if constexpr (W == 4) {
    const V t0 = __builtin_shufflevector(a[0], a[1], 0, 4, 2, 6);
    const V t1 = __builtin_shufflevector(a[0], a[1], 1, 5, 3, 7);
    const V t2 = __builtin_shufflevector(a[2], a[3], 0, 4, 2, 6);
    const V t3 = __builtin_shufflevector(a[2], a[3], 1, 5, 3, 7);
    a[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    a[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    a[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    a[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
  } else {
    static_assert(W == 8, "two, four or eight lanes");
    // Interleave neighbouring rows, then pairs, then quads.
    V t[8], u[8];
    Unroll<4>([&](auto p) __attribute__((always_inline)) {
      t[2 * p] = __builtin_shufflevector(a[2 * p], a[2 * p + 1], 0, 8, 2, 10, 4, 12, 6, 14);
      t[2 * p + 1] = __builtin_shufflevector(a[2 * p], a[2 * p + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    });
    Unroll<2>([&](auto h) __attribute__((always_inline)) {
      constexpr int b = 4 * h;
      u[b] = __builtin_shufflevector(t[b], t[b + 2], 0, 1, 8, 9, 4, 5, 12, 13);
      u[b + 2] = __builtin_shufflevector(t[b], t[b + 2], 2, 3, 10, 11, 6, 7, 14, 15);
      u[b + 1] = __builtin_shufflevector(t[b + 1], t[b + 3], 0, 1, 8, 9, 4, 5, 12, 13);
      u[b + 3] = __builtin_shufflevector(t[b + 1], t[b + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    });
    Unroll<4>([&](auto q) __attribute__((always_inline)) {
      a[q] = __builtin_shufflevector(u[q], u[q + 4], 0, 1, 2, 3, 8, 9, 10, 11);
      a[q + 4] = __builtin_shufflevector(u[q], u[q + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    });
  }
}

// The kernels of radices 2 and 4 in kernel form, with the operations of
// CxLeaf2T/CxTwiddle2T and Butterfly4 (a = x0 + x2, b = x0 - x2, c = x1 + x3,
// d = x1 - x3; X0 = a + c, X1 = b - i d, X2 = a - c, X3 = b + i d).
template <class T>
inline void CxDFT2WideT(const T *xr, const T *xi, T *yr, T *yi, std::ptrdiff_t is, std::ptrdiff_t os) {
  const Cx<T> x0 = Load(xr, xi, 0), x1 = Load(xr, xi, is);
  Store(yr, yi, 0, x0 + x1);
  Store(yr, yi, os, x0 - x1);
}
template <class T>
inline void CxDFT4WideT(const T *xr, const T *xi, T *yr, T *yi, std::ptrdiff_t is, std::ptrdiff_t os) {
  const Cx<T> x0 = Load(xr, xi, 0), x1 = Load(xr, xi, is), x2 = Load(xr, xi, 2 * is), x3 = Load(xr, xi, 3 * is);
  const Cx<T> a = x0 + x2, b = x0 - x2, c = x1 + x3, d = x1 - x3;
  Store(yr, yi, 0, a + c);
  Store(yr, yi, os, SubI(b, d));
  Store(yr, yi, 2 * os, a - c);
  Store(yr, yi, 3 * os, AddI(b, d));
}

// Leaf: transforms i..i+W-1 of the batch (see CxLeafT) for every full group
// of W; returns the first transform not done.
// Loads the twiddle rows of W neighbouring columns (rows of r1 values, one
// row per column, starting at wc and ws) so that c[j] and t[j] hold twiddle j
// of the W columns, one per lane: whole blocks are loaded row by row and
// transposed, the last r1 % W twiddles gathered. c and t have room for r1 + W.
template <class V, int W, int R1>
__attribute__((always_inline)) inline void LoadTwiddleColumnsV(const double *wc, const double *ws, V *c, V *t) {
  Unroll<R1 / W>([&](auto b) __attribute__((always_inline)) {
    Unroll<W>([&](auto l) __attribute__((always_inline)) {
      c[b * W + l] = LoadV<V>(wc + l * R1 + b * W);
      t[b * W + l] = LoadV<V>(ws + l * R1 + b * W);
    });
    TransposeV<V, W>(c + b * W);
    TransposeV<V, W>(t + b * W);
  });
  Unroll<R1 % W>([&](auto q) __attribute__((always_inline)) {
    constexpr int j = (R1 / W) * W + q;
    c[j] = GatherV<V, W>(wc + j, R1);
    t[j] = GatherV<V, W>(ws + j, R1);
  });
}

// How the W complex values of one vector lie in memory: kStrided at any
// stride, kUnit at stride 1 in separate real and imaginary arrays, kPairs
// interleaved (stride 2 with the imaginary array one double after the real
// one, as complex numbers are stored).
enum CxLayout { kStrided, kUnit, kPairs };

inline CxLayout LayoutOf(const double *re, const double *im, std::ptrdiff_t stride) {
  if (stride == 1) return kUnit;
  if (stride == 2 && im == re + 1) return kPairs;
  return kStrided;
}
// The stride of layout L: a constant where the layout fixes it, so that the
// loops (separate functions that take it as an argument) form their
// addresses without multiplying by it.
template <CxLayout L>
__attribute__((always_inline)) inline std::ptrdiff_t FixedStride(std::ptrdiff_t stride) {
  if constexpr (L == kUnit) {
    return 1;
  } else if constexpr (L == kPairs) {
    return 2;
  } else {
    return stride;
  }
}

// Four-lane vectors of interleaved complex values hold them in pair order:
// lane l holds value PairLane(l) of the four (0, 2, 1, 3), so that
// splitting pairs into real and imaginary parts and joining them back take
// one in-lane shuffle per vector instead of about five, three of them across
// the 128-bit halves (on AMD Zen 3 the interleaved transforms took 0.75 to
// 0.9 of the time). The arithmetic is lane by lane, so only the data movement
// minds the order: the lane twiddles come from a copy of the lane block in
// that order (LaneBlockOffset), the row twiddles are permuted into it, the
// leaf's lanes are its transforms in that order, and its transposes take
// and give their rows in it. PairLane is its own inverse. Two and eight
// lanes keep the natural order.
template <int W, CxLayout L>
inline constexpr bool kPairOrder = W == 4 && L == kPairs;
// Lane l of v to lane PairLane(l) where layout L has the pair order.
template <class V, int W, CxLayout L>
__attribute__((always_inline)) inline V PairOrderV(const V &v) {
  if constexpr (kPairOrder<W, L>) {
    return __builtin_shufflevector(v, v, 0, 2, 1, 3);
  } else {
    return v;
  }
}
// W lane twiddles at p (a row of the lane block that LaneBlockOffset
// picks for layout L, already in its lane order).
template <class V, int W, CxLayout L>
__attribute__((always_inline)) inline V LaneTwiddleV(const double *p) {
  return LoadV<V>(p);
}
// Where the lane block of a pass of radix r over m columns starts in its
// twiddle arrays for the loops of W lanes over layout L: the pair-ordered
// copy where L has the pair order.
template <int W, CxLayout L>
inline std::ptrdiff_t LaneBlockOffset(std::ptrdiff_t r, std::ptrdiff_t m) {
  return kPairOrder<W, L> ? CxLanePairTwiddleOffset(r, m) : CxLaneTwiddleOffset(r, m);
}

// The real and imaginary lanes of the 2W doubles a, b (pairs), and back;
// four lanes in pair order.
template <class V, int W>
__attribute__((always_inline)) inline void SplitPairsV(const V &a, const V &b, V &re, V &im) {
  if constexpr (W == 2) {
    re = __builtin_shufflevector(a, b, 0, 2);
    im = __builtin_shufflevector(a, b, 1, 3);
  } else if constexpr (W == 4) {
    re = __builtin_shufflevector(a, b, 0, 4, 2, 6);
    im = __builtin_shufflevector(a, b, 1, 5, 3, 7);
  } else {
    re = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
    im = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
  }
}
template <class V, int W>
__attribute__((always_inline)) inline void JoinPairsV(const V &re, const V &im, V &a, V &b) {
  if constexpr (W == 2) {
    a = __builtin_shufflevector(re, im, 0, 2);
    b = __builtin_shufflevector(re, im, 1, 3);
  } else if constexpr (W == 4) {
    a = __builtin_shufflevector(re, im, 0, 4, 2, 6);
    b = __builtin_shufflevector(re, im, 1, 5, 3, 7);
  } else {
    a = __builtin_shufflevector(re, im, 0, 8, 1, 9, 2, 10, 3, 11);
    b = __builtin_shufflevector(re, im, 4, 12, 5, 13, 6, 14, 7, 15);
  }
}

// W complex values at element offset e (already times the stride) and then
// every stride elements: lane l is element e + l*stride.
template <class V, int W, CxLayout L>
__attribute__((always_inline)) inline Cx<V> LoadCxV(const double *re, const double *im, std::ptrdiff_t e,
                                                    std::ptrdiff_t stride) {
  if constexpr (L == kUnit) {
    return {LoadV<V>(re + e), LoadV<V>(im + e)};
  } else if constexpr (L == kPairs) {
    Cx<V> x;
    SplitPairsV<V, W>(LoadV<V>(re + e), LoadV<V>(re + e + W), x.re, x.im);
    return x;
  } else {
    return {GatherV<V, W>(re + e, stride), GatherV<V, W>(im + e, stride)};
  }
}
template <class V, int W, CxLayout L>
__attribute__((always_inline)) inline void StoreCxV(double *re, double *im, std::ptrdiff_t e, std::ptrdiff_t stride,
                                                    const V &xr, const V &xi) {
  if constexpr (L == kUnit) {
    StoreV(re + e, xr);
    StoreV(im + e, xi);
  } else if constexpr (L == kPairs) {
    V a, b;
    JoinPairsV<V, W>(xr, xi, a, b);
    StoreV(re + e, a);
    StoreV(re + e + W, b);
  } else {
    ScatterV<V, W>(re + e, stride, xr);
    ScatterV<V, W>(im + e, stride, xi);
  }
}

// v, or v times f where S (the last pass of an inverse storing its results
// scaled): one rounded product per lane, as a separate scaling pass makes.
template <bool S, class V>
__attribute__((always_inline)) inline V ScaledIf(const V &v, double f) {
  if constexpr (S) {
    return v * f;
  } else {
    return v;
  }
}

// The R inputs of the W leaf transforms i to i+W-1 of a batch of hm, from
// pr, pi (element i times the stride is): lane l of xr[j], xi[j] is input j
// of transform i+l, element (i + l + j hm) is.
template <class V, int W, int R, CxLayout L>
__attribute__((always_inline)) inline void LoadLeafInputsV(const double *pr, const double *pi, std::ptrdiff_t is,
                                                           std::ptrdiff_t hm, V *xr, V *xi) {
  Unroll<R>([&](auto j) __attribute__((always_inline)) {
    const Cx<V> x = LoadCxV<V, W, L>(pr, pi, j * hm * is, is);
    xr[j] = x.re;
    xi[j] = x.im;
  });
}

// The W by W block of leaf outputs yr, yi (vector k: output k of the W
// transforms) transposed into br, bi (vector l: the W outputs of the
// transform in lane l), in pair order where layout LOut takes it.
template <class V, int W, CxLayout LOut>
__attribute__((always_inline)) inline void TransposeOutputsV(const V *yr, const V *yi, V *br, V *bi) {
  Unroll<W>([&](auto m) __attribute__((always_inline)) {
    constexpr int mv = m, k = kPairOrder<W, LOut> ? PairLane(mv) : mv;
    br[mv] = yr[k];
    bi[mv] = yi[k];
  });
  TransposeV<V, W>(br);
  TransposeV<V, W>(bi);
}

// CxDFT32T's operations on lanes of type V, its inputs and outputs through
// functions (their indices integral constants): the 16-point kernel of the
// even inputs in(2j), then that of the odd ones, then out(q, X_q) for q =
// 0, 16, 1, 17, ..., 15, 31 as the
// combining products and sums give them. Each input is asked for where the
// kernel needs it, and the even half waits in memory while the odd one runs
// (the asm keeps the compiler from interleaving the halves): with sixteen
// vector registers, the 32-point kernel on staged arrays kept about three
// copies of every value on the stack. Same operations, same bits.
template <class V, class In, class Out>
__attribute__((always_inline)) inline void Dft32HalvesV(In &&in, Out &&out) {
  using std::integral_constant;
  Cx<V> A[16], B[16];
  Dft16CoreFrom<V>([&](auto j) __attribute__((always_inline)) { return in(integral_constant<int, 2 * j>{}); }, A);
  __asm__("" : "+m"(A));
  Dft16CoreFrom<V>([&](auto j) __attribute__((always_inline)) { return in(integral_constant<int, 2 * j + 1>{}); },
                   B);
  out(integral_constant<int, 0>{}, A[0] + B[0]);
  out(integral_constant<int, 16>{}, A[0] - B[0]);
  Unroll<15>([&](auto qm1) __attribute__((always_inline)) {
    constexpr int q = qm1 + 1;
    const Cx<V> t = Twiddle(B[q], kTw32Cos[q - 1], kTw32Sin[q - 1]);
    out(integral_constant<int, q>{}, A[q] + t);
    out(integral_constant<int, q + 16>{}, A[q] - t);
  });
}

// The outputs yr, yi of the W leaf transforms whose inputs start at pr, pi
// (see LoadLeafInputsV): the kernel KV on the loaded inputs. With sixteen
// vector registers (four lanes and fewer) the 16- and 32-point kernels take
// their inputs straight from the loads instead (Dft16CoreFrom,
// Dft32HalvesV; the same operations): staged in an array first, they all
// spill. On AMD Zen 3 at four lanes the 16-point loop measured about a tenth
// faster, and transforms with a 32-point leaf (256, 12288, 49152 points)
// about an eighth.
template <class V, int W, int R, CxWideKernelT<V> KV, CxLayout LIn>
__attribute__((always_inline)) inline void LeafGroupV(const double *pr, const double *pi, std::ptrdiff_t is,
                                                      std::ptrdiff_t hm, V *yr, V *yi) {
  if constexpr (R == 16 && W <= 4) {
    Cx<V> X[16];
    Dft16CoreFrom<V>([&](auto j) __attribute__((always_inline)) { return LoadCxV<V, W, LIn>(pr, pi, j * hm * is, is); },
                     X);
    Unroll<16>([&](auto k) __attribute__((always_inline)) {
      yr[k] = X[k].re;
      yi[k] = X[k].im;
    });
  } else if constexpr (R == 32 && W <= 4) {
    Dft32HalvesV<V>([&](int j) __attribute__((always_inline)) { return LoadCxV<V, W, LIn>(pr, pi, j * hm * is, is); },
                    [&](int q, const Cx<V> &y) __attribute__((always_inline)) {
                      yr[q] = y.re;
                      yi[q] = y.im;
                    });
  } else {
    V xr[R], xi[R];
    LoadLeafInputsV<V, W, R, LIn>(pr, pi, is, hm, xr, xi);
    KV(xr, xi, yr, yi, 1, 1);
  }
}

// Each loop is one function of its own, flattened, so that a codelet's loops
// for the different layouts do not pile up into one huge body (which costs
// the compiler gigabytes at the large radices).
template <class V, int W, int R, CxWideKernelT<V> KV, CxLayout LIn, CxLayout LOut>
__attribute__((noinline, flatten)) std::ptrdiff_t CxLeafWideLoop(const double *inRe, const double *inIm, double *outRe, double *outIm,
                                     std::ptrdiff_t is, std::ptrdiff_t os, std::ptrdiff_t hm, std::ptrdiff_t i) {
  is = FixedStride<LIn>(is);
  os = FixedStride<LOut>(os);
  for (; i + W <= hm; i += W) {
    V yr[R], yi[R];
    LeafGroupV<V, W, R, KV, LIn>(inRe + i * is, inIm + i * is, is, hm, yr, yi);
    double *qr = outRe + i * R * os, *qi = outIm + i * R * os;
    // Lane l of yr[k] is element k of transform i + l (i + PairLane(l)
    // from interleaved input), at (that l) R + k.
    constexpr bool inOrder = kPairOrder<W, LIn>;
    if constexpr (LOut != kStrided && R % W == 0) {
      Unroll<R / W>([&](auto b) __attribute__((always_inline)) {
        V br[W], bi[W];
        TransposeOutputsV<V, W, LOut>(yr + b * W, yi + b * W, br, bi);
        Unroll<W>([&](auto l) __attribute__((always_inline)) {
          constexpr int lv = l, t = inOrder ? PairLane(lv) : lv;
          StoreCxV<V, W, LOut>(qr, qi, (t * R + b * W) * os, os, br[lv], bi[lv]);
        });
      });
    } else {
      Unroll<R>([&](auto k) __attribute__((always_inline)) {
        ScatterV<V, W, inOrder>(qr + k * os, R * os, yr[k]);
        ScatterV<V, W, inOrder>(qi + k * os, R * os, yi[k]);
      });
    }
  }
  return i;
}

// From transform i0 on; returns the first transform not done.
template <class V, int W, int R, CxWideKernelT<V> KV>
inline std::ptrdiff_t CxLeafWide(std::ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe,
                                 double *outIm, int32_t inStride, int32_t outStride, int32_t howmany) {
  const std::ptrdiff_t is = inStride, os = outStride, hm = howmany;
  if (hm - i0 < W) return i0;
  const CxLayout in = LayoutOf(inRe, inIm, is), out = LayoutOf(outRe, outIm, os);
#define FFT_CX_LEAF_CASE(A, B) \
  if (in == A && out == B) return CxLeafWideLoop<V, W, R, KV, A, B>(inRe, inIm, outRe, outIm, is, os, hm, i0);
  // The layouts the drivers use: a leaf under the first stage reads its
  // input as the caller lays it out, a deeper one at a larger stride; every
  // leaf writes at the caller's output stride.
  FFT_CX_LEAF_CASE(kUnit, kUnit)
  FFT_CX_LEAF_CASE(kPairs, kPairs)
  FFT_CX_LEAF_CASE(kStrided, kUnit)
  FFT_CX_LEAF_CASE(kStrided, kPairs)
#undef FFT_CX_LEAF_CASE
  return CxLeafWideLoop<V, W, R, KV, kStrided, kStrided>(inRe, inIm, outRe, outIm, is, os, hm, i0);
}

// The rows of one column group of a pass (row j at element e + j m s of re
// and im). Where there are sixteen vector registers (W <= 4) their
// addresses come from two bases (rows 0 and 3) and two offsets fixed for
// the loop (m s and 3 m s doubles, in bytes), each row one addressing mode
// off them (rows 1, 2, 4 and 8 scale the offset, 5 and 7 add it scaled to
// row 3, 6 scales the other; the rest add a product), and the stores
// recompute them from the bases (Fresh) instead of keeping sixteen or more
// addresses live across the kernel: written as e + j m s, GCC formed each
// address with two or three instructions and spilled them between the
// loads and the stores (the radix-8 group at four lanes took 217
// instructions, now 171; on AMD Zen 3 the split transforms from 128 to
// 16384 points 0.84 to 0.95 of the time). With thirty-two registers
// (eight lanes) the plain form compiles shorter, so it stays there.
// R is the number of rows (row 3 is a base only where it exists).
template <int W, CxLayout L, int R>
struct CxRows {
  static constexpr bool kFold = W <= 4;
  char *r0, *r3, *i0, *i3;
  std::ptrdiff_t ob, ob3;
  __attribute__((always_inline)) CxRows(double *re, double *im, std::ptrdiff_t e, std::ptrdiff_t ob_)
      : r0(reinterpret_cast<char *>(re + e)), r3(r0), i0(reinterpret_cast<char *>(im + e)), i3(i0), ob(ob_),
        ob3(3 * ob_) {
    if constexpr (R > 3) {
      r3 = r0 + ob3;
      i3 = i0 + ob3;
    }
  }
  template <int J>
  __attribute__((always_inline)) double *At(char *b0, char *b3) const {
    char *p;
    if constexpr (!kFold || J == 0 || J == 1 || J == 2 || J == 4 || J == 8 || J > 8) {
      p = b0 + J * ob;
    } else if constexpr (J == 3) {
      p = b3;
    } else if constexpr (J == 5 || J == 7) {
      p = b3 + (J - 3) * ob;
    } else {
      p = b0 + 2 * ob3;
    }
    return reinterpret_cast<double *>(p);
  }
  // The stores' addresses from the bases again, not from the loads' ones.
  __attribute__((always_inline)) void Fresh() {
    if constexpr (kFold) __asm__("" : "+r"(r0), "+r"(r3), "+r"(i0), "+r"(i3));
  }
  template <class J>
  __attribute__((always_inline)) double *Re(J) const {
    return At<J::value>(r0, r3);
  }
  template <class J>
  __attribute__((always_inline)) double *Im(J) const {
    if constexpr (L == kPairs) {
      return Re(J{}) + 1;
    } else {
      return At<J::value>(i0, i3);
    }
  }
};

// One group of W columns k.. of the radix-16 or radix-32 pass with the lane
// twiddles (First: the group of column 0, whose lane 0 takes no twiddles
// and passes its inputs on untouched) through Dft16CoreFrom or
// Dft32HalvesV: each input is loaded and twiddled where the kernel asks for
// it, each output of the 32-point kernel stored as it comes. At four lanes
// on AMD Zen 3 the radix-32 pass measured 1.7 times as fast (512 points a
// fifth faster), the radix-16 pass 1.3 to 1.9 times (the one length of the
// benchmark with such a pass, 49152, within the noise).
template <class V, int W, int R, CxLayout L, bool First, bool S = false>
__attribute__((always_inline)) inline void CxTwiddleGroupFromLoads(double *re, double *im, const double *lc,
                                                                   const double *ls, std::ptrdiff_t s,
                                                                   std::ptrdiff_t mm, std::ptrdiff_t k,
                                                                   double f = 1.0) {
  const std::ptrdiff_t e = CxLaneTwiddleIndex(R, 1, k);
  CxRows<W, L, R> rows(re, im, k * s, mm * s * static_cast<std::ptrdiff_t>(sizeof(double)));
  const auto in = [&](auto j) __attribute__((always_inline)) {
    const Cx<V> x = LoadCxV<V, W, L>(rows.Re(j), rows.Im(j), 0, s);
    if (j == 0) return x;
    Cx<V> y = Twiddle(x, LaneTwiddleV<V, W, L>(lc + e + 8 * (j - 1)), LaneTwiddleV<V, W, L>(ls + e + 8 * (j - 1)));
    if (First) {
      y.re[0] = x.re[0];
      y.im[0] = x.im[0];
    }
    return y;
  };
  const auto store = [&](auto q, const Cx<V> &y) __attribute__((always_inline)) {
    rows.Fresh();
    StoreCxV<V, W, L>(rows.Re(q), rows.Im(q), 0, s, ScaledIf<S>(y.re, f), ScaledIf<S>(y.im, f));
  };
  if constexpr (R == 16) {
    Cx<V> X[16];
    Dft16CoreFrom<V>([&](auto j) __attribute__((always_inline)) { return in(j); }, X);
    Unroll<16>([&](auto q) __attribute__((always_inline)) { store(q, X[q]); });
  } else {
    Dft32HalvesV<V>(in, store);
  }
}

// The radix-16 and radix-32 passes take CxTwiddleGroupFromLoads where there
// are sixteen vector registers and the lane twiddles.
template <int W, int R, bool LT>
inline constexpr bool kPassFromLoads = (R == 16 || R == 32) && W <= 4 && LT;

// Twiddle pass (see CxTwiddleT): from column k0 on, W columns per step. The
// twiddles come from the rows (LT false: W rows loaded and transposed) or
// from the lane block behind them (LT true, see CxLaneTwiddleOffset), where
// twiddle j of W neighbouring columns is W neighbouring doubles: one vector
// load each at a fixed offset, no transposes. Returns the first column not done.
template <class V, int W, int R, CxWideKernelT<V> KV, CxLayout L, bool LT, bool S = false>
__attribute__((noinline, flatten)) std::ptrdiff_t CxTwiddleWideLoop(double *re, double *im, const double *twCos, const double *twSin,
                                        std::ptrdiff_t s, std::ptrdiff_t mm, std::ptrdiff_t k0, double f = 1.0) {
  constexpr int R1 = R - 1;
  s = FixedStride<L>(s);
  const double *lc = twCos + LaneBlockOffset<W, L>(R, mm), *ls = twSin + LaneBlockOffset<W, L>(R, mm);
  std::ptrdiff_t k = k0;
  if constexpr (kPassFromLoads<W, R, LT>) {
    for (; k + W <= mm; k += W) CxTwiddleGroupFromLoads<V, W, R, L, false, S>(re, im, lc, ls, s, mm, k, f);
    return k;
  }
  const std::ptrdiff_t ob = mm * s * static_cast<std::ptrdiff_t>(sizeof(double));
  for (; k + W <= mm; k += W) {
    V cr[R], ci[R], yr[R], yi[R];
    V c[R1 + W], t[R1 + W];  // room for the transposed blocks
    if constexpr (LT) {
      const std::ptrdiff_t e = CxLaneTwiddleIndex(R, 1, k);
      Unroll<R1>([&](auto j) __attribute__((always_inline)) {
        c[j] = LaneTwiddleV<V, W, L>(lc + e + 8 * j);
        t[j] = LaneTwiddleV<V, W, L>(ls + e + 8 * j);
      });
    } else {
      LoadTwiddleColumnsV<V, W, R1>(twCos + (k - 1) * R1, twSin + (k - 1) * R1, c, t);
      Unroll<R1>([&](auto j) __attribute__((always_inline)) {
        c[j] = PairOrderV<V, W, L>(c[j]);
        t[j] = PairOrderV<V, W, L>(t[j]);
      });
    }
    CxRows<W, L, R> rows(re, im, k * s, ob);
    Unroll<R>([&](auto j) __attribute__((always_inline)) {
      const Cx<V> x = LoadCxV<V, W, L>(rows.Re(j), rows.Im(j), 0, s);
      if constexpr (j == 0) {
        cr[0] = x.re;
        ci[0] = x.im;
      } else {
        const Cx<V> y = Twiddle(x, c[j - 1], t[j - 1]);
        cr[j] = y.re;
        ci[j] = y.im;
      }
    });
    KV(cr, ci, yr, yi, 1, 1);
    rows.Fresh();
    Unroll<R>([&](auto q) __attribute__((always_inline)) {
      StoreCxV<V, W, L>(rows.Re(q), rows.Im(q), 0, s, ScaledIf<S>(yr[q], f), ScaledIf<S>(yi[q], f));
    });
  }
  return k;
}

// Columns 0..W-1 of the pass: lanes 1..W-1 take their twiddles; lane 0
// (column 0, no twiddles) passes its inputs on untouched, by a lane select
// after the products of the other lanes.
template <class V, int W, int R, CxWideKernelT<V> KV, CxLayout L, bool LT, bool S = false>
__attribute__((noinline, flatten)) void CxTwiddleWideFirst(double *re, double *im, const double *twCos, const double *twSin, std::ptrdiff_t s,
                               std::ptrdiff_t mm, double f = 1.0) {
  constexpr int R1 = R - 1;
  s = FixedStride<L>(s);
  const double *lc = twCos + LaneBlockOffset<W, L>(R, mm), *ls = twSin + LaneBlockOffset<W, L>(R, mm);
  if constexpr (kPassFromLoads<W, R, LT>) {
    CxTwiddleGroupFromLoads<V, W, R, L, true, S>(re, im, lc, ls, s, mm, 0, f);
    return;
  }
  V cr[R], ci[R], yr[R], yi[R];
  Unroll<R>([&](auto j) __attribute__((always_inline)) {
    const Cx<V> x = LoadCxV<V, W, L>(re, im, j * mm * s, s);
    if constexpr (j == 0) {
      cr[0] = x.re;
      ci[0] = x.im;
    } else {
      // Lane 0 (1 and 0 in the lane block) is discarded.
      V c, t;
      if constexpr (LT) {
        c = LaneTwiddleV<V, W, L>(lc + 8 * (j - 1));
        t = LaneTwiddleV<V, W, L>(ls + 8 * (j - 1));
      } else {
        c[0] = 1.0;
        t[0] = 0.0;
        Unroll<W - 1>([&](auto l) __attribute__((always_inline)) {
          constexpr int lane = kPairOrder<W, L> ? PairLane(l + 1) : l + 1;
          c[lane] = twCos[l * R1 + j - 1];
          t[lane] = twSin[l * R1 + j - 1];
        });
      }
      Cx<V> y = Twiddle(x, c, t);
      y.re[0] = x.re[0];
      y.im[0] = x.im[0];
      cr[j] = y.re;
      ci[j] = y.im;
    }
  });
  KV(cr, ci, yr, yi, 1, 1);
  Unroll<R>([&](auto q) __attribute__((always_inline)) {
    StoreCxV<V, W, L>(re, im, q * mm * s, s, ScaledIf<S>(yr[q], f), ScaledIf<S>(yi[q], f));
  });
}

// Columns 0..W-1, then W at a time. Returns the first column not done; 0
// (nothing done) when m < W. One group of W columns per step at every
// width: two or four groups of a radix-8 pass need two or four times the
// sixteen vector registers of AVX2 and SSE2, and their spills cost more than
// touching each cache line in two or four steps (one group measured 10 to
// 20 % faster at four lanes from 128 to 4096 points, a few per cent at 512
// and 32768, and 15 to 25 % at two lanes, on AMD Zen 3); eight lanes fill a
// cache line with one group anyway.
template <class V, int W, int R, CxWideKernelT<V> KV, CxLayout L, bool LT>
inline std::ptrdiff_t CxTwiddleWideIn(double *re, double *im, const double *twCos, const double *twSin,
                                      std::ptrdiff_t s, std::ptrdiff_t m) {
  CxTwiddleWideFirst<V, W, R, KV, L, LT>(re, im, twCos, twSin, s, m);
  return CxTwiddleWideLoop<V, W, R, KV, L, LT>(re, im, twCos, twSin, s, m, W);
}

// LT: the twiddle arrays carry the lane block behind their rows.
template <class V, int W, int R, CxWideKernelT<V> KV, bool LT = false>
inline std::ptrdiff_t CxTwiddleWide(double *re, double *im, const double *twCos, const double *twSin, int32_t stride,
                                    int32_t m) {
  if (m < W) return 0;
  switch (LayoutOf(re, im, stride)) {
    case kUnit: return CxTwiddleWideIn<V, W, R, KV, kUnit, LT>(re, im, twCos, twSin, 1, m);
    case kPairs: return CxTwiddleWideIn<V, W, R, KV, kPairs, LT>(re, im, twCos, twSin, 2, m);
    default: return CxTwiddleWideIn<V, W, R, KV, kStrided, LT>(re, im, twCos, twSin, stride, m);
  }
}

// The pass from column k on (k = 0: the whole pass), W columns at a time.
template <class V, int W, int R, CxWideKernelT<V> KV, bool LT = false>
inline std::ptrdiff_t CxTwiddleWideFrom(std::ptrdiff_t k, double *re, double *im, const double *twCos,
                                        const double *twSin, int32_t stride, int32_t m) {
  if (k == 0) return CxTwiddleWide<V, W, R, KV, LT>(re, im, twCos, twSin, stride, m);
  switch (LayoutOf(re, im, stride)) {
    case kUnit: return CxTwiddleWideLoop<V, W, R, KV, kUnit, LT>(re, im, twCos, twSin, 1, m, k);
    case kPairs: return CxTwiddleWideLoop<V, W, R, KV, kPairs, LT>(re, im, twCos, twSin, 2, m, k);
    default: return CxTwiddleWideLoop<V, W, R, KV, kStrided, LT>(re, im, twCos, twSin, stride, m, k);
  }
}

// The pass of CxTwiddleWideFrom with every result times f as it is stored
// (the last pass of an inverse), on unit-stride split arrays only: elsewhere
// nothing is done and k is returned.
template <class V, int W, int R, CxWideKernelT<V> KV, bool LT = false>
inline std::ptrdiff_t CxTwiddleWideScaledFrom(std::ptrdiff_t k, double *re, double *im, const double *twCos,
                                              const double *twSin, int32_t stride, int32_t m, double f) {
  if (m < W || LayoutOf(re, im, stride) != kUnit) return k;
  if (k == 0) {
    CxTwiddleWideFirst<V, W, R, KV, kUnit, LT, true>(re, im, twCos, twSin, 1, m, f);
    k = W;
  }
  return CxTwiddleWideLoop<V, W, R, KV, kUnit, LT, true>(re, im, twCos, twSin, 1, m, k, f);
}

// The large two-lane kernels with unit strides, one out-of-line copy each
// with their cores inlined (flattened), so that the values pass through one
// round of arrays instead of three.
template <int R>
__attribute__((noinline, flatten)) void CxFlatKernel2(const V2d *xr, const V2d *xi, V2d *yr, V2d *yi, std::ptrdiff_t,
                                                      std::ptrdiff_t) {
  if constexpr (R == 16) {
    CxDFT16T<V2d>(xr, xi, yr, yi, 1, 1);
  } else {
    CxDFT32T<V2d>(xr, xi, yr, yi, 1, 1);
  }
}

// The double remainders: leaf transforms from i on; twiddle columns from k
// on, column 0 included when k is 0 (the columns are disjoint, so their
// order is free).
template <int R, CxKernelT<double> K>
inline void CxLeafRest(std::ptrdiff_t i, const double *inRe, const double *inIm, double *outRe, double *outIm,
                       int32_t inStride, int32_t outStride, int32_t howmany) {
  const std::ptrdiff_t is = inStride, os = outStride, hm = howmany;
  for (; i < hm; ++i) K(inRe + i * is, inIm + i * is, outRe + i * R * os, outIm + i * R * os, hm * is, os);
}
template <int R, CxKernelT<double> K>
inline void CxTwiddleRest(std::ptrdiff_t k, double *re, double *im, const double *twCos, const double *twSin,
                          int32_t stride, int32_t m) {
  const std::ptrdiff_t s = stride, mm = m, M = mm * s;
  if (k == 0) {
    K(re, im, re, im, M, M);
    k = 1;
  }
  for (; k < mm; ++k) {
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

}  // namespace fftk
