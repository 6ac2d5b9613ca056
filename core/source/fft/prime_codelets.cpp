// The baseline codelets of the generic primes 23 and 47 (two neighbouring
// transforms, columns or bin pairs at once in the two lanes of V2d, which
// gives the same bits as one at a time), the four- and eight-lane codelets
// over the loops of prime_codelets_avx2/avx512.cpp, their choice by lane
// count, and the any-stride forms.
#include "fft/prime_codelets.h"

#include "fft/cx_codelets_t.h"
#include "fft/cx_wide.h"
#include "fft/cx_wide_t.h"
#include "fft/prime_codelets_t.h"

namespace {

using fftk::V2d;
using std::ptrdiff_t;

// Supplies the complex and real, leaf and combining-pass codelets of the primes 23 and 47 as
// tables of function pointers. GenericPrimeCodeletsFor caps the lane count by the CPU, turns the
// runtime prime into a template argument and picks one row of codelets. Each codelet reaches its
// kernels and wide loops through PrimeKernels<P>, runs the widest loop first and hands the
// returned index to the next narrower one, so every transform or column is done exactly once. The
// any-stride entry points skip the table and carry ptrdiff_t strides through loops that use no
// wide code.
template <int P>
struct PrimeKernels;
// Token pasting needs the prime as a literal, which a template parameter P cannot give, so each
// specialization ties the pasted names to P. cxD and cxV are constexpr pointers because the shared
// templates take the kernel as a template argument.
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
    static ptrdiff_t RealLeafAvx2(ptrdiff_t i0, const double *x, double *y, int32_t is, int32_t os, int32_t hm) { \
      return fftk::PrimeRealLeafAvx2Loop##p(i0, x, y, is, os, hm);                   \
    }                                                                                \
    static ptrdiff_t RealLeafAvx512(ptrdiff_t i0, const double *x, double *y, int32_t is, int32_t os, int32_t hm) { \
      return fftk::PrimeRealLeafAvx512Loop##p(i0, x, y, is, os, hm);                 \
    }                                                                                \
    static ptrdiff_t RealTwiddleAvx2(ptrdiff_t k0, double *d, const double *c, const double *s, int32_t stride, \
                                     int32_t m) {                                    \
      return fftk::PrimeRealTwiddleAvx2Loop##p(k0, d, c, s, stride, m);              \
    }                                                                                \
    static ptrdiff_t RealTwiddleAvx512(ptrdiff_t k0, double *d, const double *c, const double *s, int32_t stride, \
                                       int32_t m) {                                  \
      return fftk::PrimeRealTwiddleAvx512Loop##p(k0, d, c, s, stride, m);            \
    }                                                                                \
  };
// Only the listed primes get a specialization. The primary template stays undefined, so using
// another P fails to compile.
FFT_GENERIC_PRIMES(FFT_PRIME_KERNELS)
#undef FFT_PRIME_KERNELS

// ---------------------------------------------------------------- complex
template <int P>
void CxLeafFrom(ptrdiff_t i0, const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
                int32_t outStride, int32_t howmany) {
  // Transforms below i0 count as done already, which lets this serve both as the whole baseline
  // leaf and as the tail of the wide ones.
  fftk::CxLeafPairedT<P, PrimeKernels<P>::cxD, PrimeKernels<P>::cxV>(i0, inRe, inIm, outRe, outIm, inStride,
                                                                     outStride, howmany);
}

template <int P>
void CxLeafTwo(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
               int32_t outStride, int32_t howmany) {
  // Starting at 0 covers all transforms and hides the start index, which the codelet signature has
  // no room for.
  CxLeafFrom<P>(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
}

template <int P>
void CxTwiddleTwo(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
  // The pass works in place on re and im and takes no start column, so the wide passes below
  // finish with CxTwiddleRest instead.
  fftk::CxTwiddlePairedT<P, PrimeKernels<P>::cxD, PrimeKernels<P>::cxV>(re, im, twCos, twSin, stride, m);
}

// The wide loops for the full groups, then (leaf) the two-lane loop from
// where they stopped and (pass) the remaining columns one at a time.
template <int P>
void CxLeafFour(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
                int32_t outStride, int32_t howmany) {
  // With howmany = 7 the wide loop does transforms 0 to 3 and returns 4, and the paired loop goes
  // on with 4, 5 and 6. Below four transforms it returns 0 and the baseline does them all.
  const ptrdiff_t i = PrimeKernels<P>::LeafAvx2(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
  CxLeafFrom<P>(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
}

template <int P>
void CxLeafEight(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
                 int32_t outStride, int32_t howmany) {
  // With howmany = 15 this returns 8, the AVX2 loop then does 8 to 11 and returns 12, and the last
  // three go to the paired loop.
  ptrdiff_t i = PrimeKernels<P>::LeafAvx512(0, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
  // This codelet runs AVX2 code too, so a CPU reported with eight lanes must support both
  // instruction sets.
  i = PrimeKernels<P>::LeafAvx2(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
  CxLeafFrom<P>(i, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
}

template <int P>
void CxTwiddleFour(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
  // The data is overwritten in place, so k must be exactly the first untouched column: a repeated
  // column would be twiddled and transformed twice.
  const ptrdiff_t k = PrimeKernels<P>::TwiddleAvx2(0, re, im, twCos, twSin, stride, m);
  fftk::CxTwiddleRest<P, PrimeKernels<P>::cxD>(k, re, im, twCos, twSin, stride, m);
}

template <int P>
void CxTwiddleEight(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
  // With m = 13 the columns split into 0 to 7, 8 to 11, and column 12 alone.
  ptrdiff_t k = PrimeKernels<P>::TwiddleAvx512(0, re, im, twCos, twSin, stride, m);
  k = PrimeKernels<P>::TwiddleAvx2(k, re, im, twCos, twSin, stride, m);
  fftk::CxTwiddleRest<P, PrimeKernels<P>::cxD>(k, re, im, twCos, twSin, stride, m);
}

// ---------------------------------------------------------------- real
template <int P>
void RealKernelV(const V2d *x, V2d *y, ptrdiff_t is, ptrdiff_t os) {
  // RealLeafGroup takes its kernel as a template argument, and this wrapper lets that argument be
  // named by P.
  PrimeKernels<P>::RealV(x, y, is, os);
}

// Leaf: transform i reads in[(i + j*howmany)*inStride] and writes its
// half-complex spectrum to out[(i*P + k)*outStride]. The wide loops (W = 4
// or 8 lanes) for the full groups, then two at a time, then one. S is the
// stride type: int32_t for the codelet, ptrdiff_t for the any-stride form.
template <int P, int W, class S>
void RealLeaf(const double *in, double *out, S inStride, S outStride, int32_t howmany) {
  // Widened before any index product, since a term such as i * P * os can exceed 32 bits even when
  // each stride fits.
  const ptrdiff_t is = inStride, os = outStride, hm = howmany;
  ptrdiff_t i = 0;
  // The branches are discarded at compile time when W is 2. The any-stride form depends on this,
  // because the wide loops take int32_t strides and would narrow its ptrdiff_t ones.
  if constexpr (W >= 8) i = PrimeKernels<P>::RealLeafAvx512(i, in, out, inStride, outStride, howmany);
  if constexpr (W >= 4) i = PrimeKernels<P>::RealLeafAvx2(i, in, out, inStride, outStride, howmany);
  for (; i + 1 < hm; i += 2) fftk::RealLeafGroup<P, V2d, &RealKernelV<P>>(in, out, is, os, hm, i);
  // At most one transform is left here. Its input points lie howmany strides apart, while its P
  // outputs are adjacent at stride os.
  if (i < hm) PrimeKernels<P>::RealD(in + i * is, out + i * P * os, hm * is, os);
}

// One half-complex combining pass of P over P sub-spectra of length m: bin 0
// by the real kernel, the bin pairs W, two and one at a time, the real
// middle bin of an even m by one complex DFT of its twiddled column.
template <int P, int W, class S>
void RealTwiddle(double *data, const double *twCos, const double *twSin, S stride, int32_t m) {
  // M is the distance between the same bin of neighbouring sub-spectra.
  const ptrdiff_t s = stride, mm = m, M = mm * s;
  // Bin 0 of each sub-spectrum is real and needs no twiddle. For m = 1 this call is the whole
  // pass.
  PrimeKernels<P>::RealD(data, data, M, M);
  // Bin 0 is done, and the twiddle tables begin with the row of bin 1.
  ptrdiff_t k = 1;
  if constexpr (W >= 8) k = PrimeKernels<P>::RealTwiddleAvx512(k, data, twCos, twSin, stride, m);
  if constexpr (W >= 4) k = PrimeKernels<P>::RealTwiddleAvx2(k, data, twCos, twSin, stride, m);
  // Step k handles columns k and m-k together, so the limit (m-1)/2 keeps the two distinct. For m
  // = 8 the limit is 3: bins 1 and 2 go as a group, bin 3 alone, and bin 4 is left for the middle
  // case.
  for (; k + 1 <= (mm - 1) / 2; k += 2)
    fftk::RealPrimePairs<P, V2d, PrimeKernels<P>::cxV>(data, twCos, twSin, s, mm, k);
  if (k <= (mm - 1) / 2) fftk::RealPrimePairs<P, double, PrimeKernels<P>::cxD>(data, twCos, twSin, s, mm, k);
  if (mm % 2 == 0) {
    constexpr int h = P / 2;
    const ptrdiff_t c = mm / 2;
    // Each bin owns P-1 table entries, for blocks 1 to P-1, so the row of bin c starts at
    // (c-1)*(P-1).
    const double *rowC = twCos + (c - 1) * (P - 1), *rowS = twSin + (c - 1) * (P - 1);
    double *col = data + c * s;
    double zr[P], zi[P];
    zr[0] = col[0];
    zi[0] = 0.0;
    for (int j = 1; j < P; ++j) {
      // The middle bin is real in every sub-spectrum, so two real products replace a full complex
      // one.
      zr[j] = col[j * M] * rowC[j - 1];
      zi[j] = col[j * M] * rowS[j - 1];
    }
    PrimeKernels<P>::cxD(zr, zi, zr, zi, 1, 1);
    // Output j is the conjugate of output P-1-j, so the lower half is enough. For P = 23, Z_0 to
    // Z_10 put their real parts in blocks 0 to 10 and their imaginary parts in blocks 22 down to
    // 12.
    for (int j = 0; j < h; ++j) {
      col[j * M] = zr[j];
      col[(P - 1 - j) * M] = zi[j];
    }
    // Z_h is the bin at half the full length P*m. It is its own mirror and therefore real, so only
    // zr is stored.
    col[h * M] = zr[h];
  }
}

template <int P>
GenericPrimeCodelets CodeletsOf(int lanes) {
  // Tested from the widest down, so a count between two widths rounds down: 6 lanes select the
  // four-lane row, and anything below 4 the baseline.
  if (lanes >= 8)
    return {&CxLeafEight<P>, &CxTwiddleEight<P>, &RealLeaf<P, 8, int32_t>, &RealTwiddle<P, 8, int32_t>};
  if (lanes >= 4)
    return {&CxLeafFour<P>, &CxTwiddleFour<P>, &RealLeaf<P, 4, int32_t>, &RealTwiddle<P, 4, int32_t>};
  return {&CxLeafTwo<P>, &CxTwiddleTwo<P>, &RealLeaf<P, 2, int32_t>, &RealTwiddle<P, 2, int32_t>};
}

}  // namespace

GenericPrimeCodelets GenericPrimeCodeletsFor(int32_t p, int lanes) {
  const int cpu = FFTCpuVectorLanes();
  // Without this cap a caller could receive codelets whose instructions the CPU cannot execute.
  if (lanes > cpu) lanes = cpu;
  switch (p) {
    case 23: return CodeletsOf<23>(lanes);
    case 47: return CodeletsOf<47>(lanes);
    default: return {nullptr, nullptr, nullptr, nullptr};
  }
}

namespace {

template <int P>
void CxLeafAny(const double *inRe, const double *inIm, double *outRe, double *outIm, ptrdiff_t is, ptrdiff_t os,
               int32_t howmany) {
  const ptrdiff_t hm = howmany;
  // Inputs are interleaved and outputs are contiguous blocks. With howmany = 3, transform 1 reads
  // elements 1, 4, 7 and so on in units of is, and writes from element P in units of os.
  for (ptrdiff_t i = 0; i < hm; ++i)
    PrimeKernels<P>::cxD(inRe + i * is, inIm + i * is, outRe + i * P * os, outIm + i * P * os, hm * is, os);
}

template <int P>
void CxTwiddleAny(double *re, double *im, const double *twCos, const double *twSin, ptrdiff_t s, int32_t m) {
  const ptrdiff_t mm = m, M = mm * s;
  // Column 0 has unit twiddles and no table row, so the kernel runs straight on the data.
  PrimeKernels<P>::cxD(re, im, re, im, M, M);
  for (ptrdiff_t k = 1; k < mm; ++k) {
    // For P = 23 and k = 3 the row starts at 44, and block j = 5 uses entry 48.
    const double *wc = twCos + (k - 1) * (P - 1), *ws = twSin + (k - 1) * (P - 1);
    double cr[P], ci[P];
    cr[0] = re[k * s];
    ci[0] = im[k * s];
    for (int j = 1; j < P; ++j) {
      const fftk::Cx<double> t = fftk::Twiddle(fftk::Load(re, im, (k + j * mm) * s), wc[j - 1], ws[j - 1]);
      cr[j] = t.re;
      ci[j] = t.im;
    }
    // The twiddled column sits packed in the local buffers, hence input stride 1, and goes back to
    // its own places at stride M.
    PrimeKernels<P>::cxD(cr, ci, re + k * s, im + k * s, 1, M);
  }
}

}  // namespace

// The choice only separates 23 from the rest, so p must already be known to be 23 or 47; the same
// holds for the three functions below.
void GenericPrimeCxLeafAnyStride(int32_t p, const double *inRe, const double *inIm, double *outRe, double *outIm,
                                 ptrdiff_t inStride, ptrdiff_t outStride, int32_t howmany) {
  (p == 23 ? &CxLeafAny<23> : &CxLeafAny<47>)(inRe, inIm, outRe, outIm, inStride, outStride, howmany);
}

void GenericPrimeCxTwiddleAnyStride(int32_t p, double *re, double *im, const double *twCos, const double *twSin,
                                    ptrdiff_t stride, int32_t m) {
  (p == 23 ? &CxTwiddleAny<23> : &CxTwiddleAny<47>)(re, im, twCos, twSin, stride, m);
}

void GenericPrimeRealLeafAnyStride(int32_t p, const double *in, double *out, ptrdiff_t inStride,
                                   ptrdiff_t outStride, int32_t howmany) {
  (p == 23 ? &RealLeaf<23, 2, ptrdiff_t> : &RealLeaf<47, 2, ptrdiff_t>)(in, out, inStride, outStride, howmany);
}

void GenericPrimeRealTwiddleAnyStride(int32_t p, double *data, const double *twCos, const double *twSin,
                                      ptrdiff_t stride, int32_t m) {
  (p == 23 ? &RealTwiddle<23, 2, ptrdiff_t> : &RealTwiddle<47, 2, ptrdiff_t>)(data, twCos, twSin, stride, m);
}
