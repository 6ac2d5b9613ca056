// The baseline codelets of the generic primes 23 and 47 (two neighbouring
// transforms, columns or bin pairs at once in the two lanes of V2d, which
// gives the same bits as one at a time), the four- and eight-lane complex
// codelets over the loops of prime_codelets_avx2/avx512.cpp, and their
// choice by lane count.
#include "fft/prime_codelets.h"

#include <type_traits>

#include "fft/cx_codelets_t.h"
#include "fft/cx_wide.h"
#include "fft/cx_wide_t.h"

namespace {

using fftk::V2d;
using std::ptrdiff_t;

template <int P>
struct PrimeKernels;
#define FFT_PRIME_KERNELS(p)                                                         \
  template <>                                                                        \
  struct PrimeKernels<p> {                                                           \
    static constexpr fftk::CxKernelT<double> cxD = &fftk::CxDFT##p##D;               \
    static constexpr fftk::CxKernelT<V2d> cxV = &fftk::CxDFT##p##V;                  \
    static void RealD(const double *x, double *y, ptrdiff_t is, ptrdiff_t os) {      \
      fftk::RealDFT##p##D(x, y, is, os);                                             \
    }                                                                                \
    static void RealV(const V2d *x, V2d *y, ptrdiff_t is, ptrdiff_t os) {            \
      fftk::RealDFT##p##V(x, y, is, os);                                             \
    }                                                                                \
    static ptrdiff_t LeafAvx2(ptrdiff_t i0, const double *xr, const double *xi, double *yr, double *yi, \
                              int32_t is, int32_t os, int32_t hm) {                  \
      return fftk::PrimeCxLeafAvx2Loop##p(i0, xr, xi, yr, yi, is, os, hm);           \
    }                                                                                \
    static ptrdiff_t LeafAvx512(ptrdiff_t i0, const double *xr, const double *xi, double *yr, double *yi, \
                                int32_t is, int32_t os, int32_t hm) {                \
      return fftk::PrimeCxLeafAvx512Loop##p(i0, xr, xi, yr, yi, is, os, hm);         \
    }                                                                                \
    static ptrdiff_t TwiddleAvx2(ptrdiff_t k0, double *re, double *im, const double *c, const double *s, \
                                 int32_t stride, int32_t m) {                        \
      return fftk::PrimeCxTwiddleAvx2Loop##p(k0, re, im, c, s, stride, m);           \
    }                                                                                \
    static ptrdiff_t TwiddleAvx512(ptrdiff_t k0, double *re, double *im, const double *c, const double *s, \
                                   int32_t stride, int32_t m) {                      \
      return fftk::PrimeCxTwiddleAvx512Loop##p(k0, re, im, c, s, stride, m);         \
    }                                                                                \
  };
FFT_GENERIC_PRIMES(FFT_PRIME_KERNELS)
#undef FFT_PRIME_KERNELS

// ---------------------------------------------------------------- complex
template <int P>
void CxLeafFrom(ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
                int32_t outStride, int32_t howmany) {
  fftk::CxLeafPairedT<P, PrimeKernels<P>::cxD, PrimeKernels<P>::cxV>(i0, inRe, inIm, outRe, outIm, inStride,
                                                                     outStride, howmany);
}

template <int P>
void CxLeafTwo(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
               int32_t outStride, int32_t howmany) {
  CxLeafFrom<P>(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
}

template <int P>
void CxTwiddleTwo(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
  fftk::CxTwiddlePairedT<P, PrimeKernels<P>::cxD, PrimeKernels<P>::cxV>(re, im, twCos, twSin, stride, m);
}

// The wide loops for the full groups, then (leaf) the two-lane loop from
// where they stopped and (pass) the remaining columns one at a time.
template <int P>
void CxLeafFour(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
                int32_t outStride, int32_t howmany) {
  const ptrdiff_t i = PrimeKernels<P>::LeafAvx2(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
  CxLeafFrom<P>(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
}

template <int P>
void CxLeafEight(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
                 int32_t outStride, int32_t howmany) {
  ptrdiff_t i = PrimeKernels<P>::LeafAvx512(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
  i = PrimeKernels<P>::LeafAvx2(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
  CxLeafFrom<P>(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
}

template <int P>
void CxTwiddleFour(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
  const ptrdiff_t k = PrimeKernels<P>::TwiddleAvx2(0, re, im, twCos, twSin, stride, m);
  fftk::CxTwiddleRest<P, PrimeKernels<P>::cxD>(k, re, im, twCos, twSin, stride, m);
}

template <int P>
void CxTwiddleEight(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
  ptrdiff_t k = PrimeKernels<P>::TwiddleAvx512(0, re, im, twCos, twSin, stride, m);
  k = PrimeKernels<P>::TwiddleAvx2(k, re, im, twCos, twSin, stride, m);
  fftk::CxTwiddleRest<P, PrimeKernels<P>::cxD>(k, re, im, twCos, twSin, stride, m);
}

// ---------------------------------------------------------------- real
// Leaf: transform i reads in[(i + j*howmany)*inStride] and writes its
// half-complex spectrum to out[(i*P + k)*outStride].
template <int P>
void RealLeaf(const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany) {
  const ptrdiff_t is = inStride, os = outStride, hm = howmany, js = hm * is;
  ptrdiff_t i = 0;
  for (; i + 1 < hm; i += 2) {
    V2d v[P];
    const double *x = in + i * is;
    for (int j = 0; j < P; ++j) v[j] = V2d{x[j * js], x[j * js + is]};
    PrimeKernels<P>::RealV(v, v, 1, 1);
    double *y = out + i * P * os;
    for (int k = 0; k < P; ++k) {
      y[k * os] = v[k][0];
      y[(P + k) * os] = v[k][1];
    }
  }
  if (i < hm) PrimeKernels<P>::RealD(in + i * is, out + i * P * os, js, os);
}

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

// Bin pairs k .. k+L-1 of the real pass (L lanes of T, 1 or 2), each pair in
// its own lane: bin k+l has Re Y_j[k+l] at column k+l and Im Y_j[k+l] at
// column m-k-l of each block j. After the twiddle products and the complex
// P-point DFT Z, the lower half of the spectrum goes to the Re positions and
// the upper half, as its conjugate mirror, to the Im positions:
//   Re column, block q: Z_q.re (q <= h), -Z_q.im (q > h);
//   Im column, block q: Z_(P-1-q).re (q < h), Z_h.im (q = h), Z_(P-1-q).im (q > h).
template <int P, class T>
inline void RealPrimePairs(double *data, const double *twCos, const double *twSin, ptrdiff_t s, ptrdiff_t m,
                           ptrdiff_t k) {
  constexpr int L = std::is_same_v<T, double> ? 1 : 2;
  constexpr int h = P / 2;
  const ptrdiff_t M = m * s;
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
    const fftk::Cx<T> z = fftk::Twiddle(fftk::Cx<T>{a, b}, c, t);
    zr[j] = z.re;
    zi[j] = z.im;
  }
  if constexpr (L == 1) {
    PrimeKernels<P>::cxD(zr, zi, zr, zi, 1, 1);
  } else {
    PrimeKernels<P>::cxV(zr, zi, zr, zi, 1, 1);
  }
  for (int l = 0; l < L; ++l) {
    double *re = data + (k + l) * s, *im = data + (m - k - l) * s;
    for (int q = 0; q < P; ++q) {
      re[q * M] = q <= h ? GetLane(zr[q], l) : -GetLane(zi[q], l);
      im[q * M] = q < h ? GetLane(zr[P - 1 - q], l) : q == h ? GetLane(zi[h], l) : GetLane(zi[P - 1 - q], l);
    }
  }
}

// One half-complex combining pass of P over P sub-spectra of length m: bin 0
// by the real module, the bin pairs two at a time, the real middle bin of an
// even m by one complex DFT of its twiddled column.
template <int P>
void RealTwiddle(double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
  const ptrdiff_t s = stride, mm = m, M = mm * s;
  PrimeKernels<P>::RealD(data, data, M, M);
  ptrdiff_t k = 1;
  for (; k + 1 <= (mm - 1) / 2; k += 2) RealPrimePairs<P, V2d>(data, twCos, twSin, s, mm, k);
  if (k <= (mm - 1) / 2) RealPrimePairs<P, double>(data, twCos, twSin, s, mm, k);
  if (mm % 2 == 0) {
    constexpr int h = P / 2;
    const ptrdiff_t c = mm / 2;
    const double *rowC = twCos + (c - 1) * (P - 1), *rowS = twSin + (c - 1) * (P - 1);
    double *col = data + c * s;
    double zr[P], zi[P];
    zr[0] = col[0];
    zi[0] = 0.0;
    for (int j = 1; j < P; ++j) {
      zr[j] = col[j * M] * rowC[j - 1];
      zi[j] = col[j * M] * rowS[j - 1];
    }
    PrimeKernels<P>::cxD(zr, zi, zr, zi, 1, 1);
    for (int j = 0; j < h; ++j) {
      col[j * M] = zr[j];
      col[(P - 1 - j) * M] = zi[j];
    }
    col[h * M] = zr[h];
  }
}

template <int P>
GenericPrimeCodelets CodeletsOf(int lanes) {
  GenericPrimeCodelets c = {&CxLeafTwo<P>, &CxTwiddleTwo<P>, &RealLeaf<P>, &RealTwiddle<P>};
  if (lanes >= 8) {
    c.cxLeaf = &CxLeafEight<P>;
    c.cxTwiddle = &CxTwiddleEight<P>;
  } else if (lanes >= 4) {
    c.cxLeaf = &CxLeafFour<P>;
    c.cxTwiddle = &CxTwiddleFour<P>;
  }
  return c;
}

}  // namespace

GenericPrimeCodelets GenericPrimeCodeletsFor(int32_t p, int lanes) {
  const int cpu = FFTCpuVectorLanes();
  if (lanes > cpu) lanes = cpu;
  switch (p) {
    case 23: return CodeletsOf<23>(lanes);
    case 47: return CodeletsOf<47>(lanes);
    default: return {nullptr, nullptr, nullptr, nullptr};
  }
}
