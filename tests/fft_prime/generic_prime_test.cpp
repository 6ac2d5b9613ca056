// The codelets of the generic primes 23 and 47: their compiled root tables,
// the direct kernels against a long-double DFT (and against the engine's
// general direct DFT over the stage roots, which they must not be less
// accurate than), their exact cases, and the leaf and twiddle codelets of
// every lane width against the one-at-a-time loops, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fft/cx_kernel_ops.h"
#include "fft/cx_wide.h"
#include "fft/fft.h"
#include "fft/generic_prime_dft_t.h"
#include "fft/prime_codelets.h"
#include "support/reference_dft.h"

namespace {

constexpr int32_t kPrimes[] = {23, 47};

using CxKernel = void (*)(const double *, const double *, double *, double *, std::ptrdiff_t, std::ptrdiff_t);
using RealKernel = void (*)(const double *, double *, std::ptrdiff_t, std::ptrdiff_t);
CxKernel CxKernelFor(int32_t p) { return p == 23 ? &fftk::CxDFT23D : &fftk::CxDFT47D; }
RealKernel RealKernelFor(int32_t p) { return p == 23 ? &fftk::RealDFT23D : &fftk::RealDFT47D; }

std::vector<double> Random(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> v(n);
  for (auto &x : v) x = u(rng);
  return v;
}

bool SameBits(const std::vector<double> &a, const std::vector<double> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(GenericPrimeRoots, TablesHoldTheEngineUnitRoots) {
  for (const int32_t p : kPrimes) {
    const int h = (p - 1) / 2;
    for (int k = 1; k <= h; ++k) {
      for (int j = 1; j <= h; ++j) {
        double c, s;
        FFTUnitRoot((static_cast<int64_t>(j) * k) % p, p, &c, &s);
        const double tc = p == 23 ? fftk::kGenericRoots23Cos[k - 1][j - 1] : fftk::kGenericRoots47Cos[k - 1][j - 1];
        const double ts = p == 23 ? fftk::kGenericRoots23Sin[k - 1][j - 1] : fftk::kGenericRoots47Sin[k - 1][j - 1];
        EXPECT_EQ(tc, c) << p << " k " << k << " j " << j;
        EXPECT_EQ(ts, -s) << p << " k " << k << " j " << j;
      }
    }
  }
}

// Relative rms error over 200 random transforms (bound 2e-16 log2 p), and
// no worse than the direct DFT over the stage roots the engine used before
// (within 5 %, the spread of the two orders of summation).
TEST(GenericPrimeKernels, AccuracyAgainstLongDouble) {
  for (const int32_t p : kPrimes) {
    double roots[2][47], A[47], B[47];
    for (int t = 0; t < p; ++t) FFTUnitRoot(t, p, &roots[0][t], &roots[1][t]);
    for (int t = 0; t < p; ++t) roots[1][t] = -roots[1][t];
    long double errNew = 0, errOld = 0, errReal = 0, norm = 0, normReal = 0;
    for (int trial = 0; trial < 200; ++trial) {
      const std::vector<double> xr = Random(p, 10 * p + trial), xi = Random(p, 1000 * p + trial);
      std::vector<double> yr(p), yi(p), zr(p), zi(p), h(p);
      CxKernelFor(p)(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1);
      GenericCxDFT(p, xr.data(), xi.data(), zr.data(), zi.data(), roots[0], roots[1], 1, 1, A, B);
      RealKernelFor(p)(xr.data(), h.data(), 1, 1);
      const auto ref = fftref::Forward(xr.data(), xi.data(), p, 1);
      const auto refReal = fftref::HalfComplex(xr);
      for (int k = 0; k < p; ++k) {
        errNew += std::norm(ref[k] - fftref::cld(yr[k], yi[k]));
        errOld += std::norm(ref[k] - fftref::cld(zr[k], zi[k]));
        norm += std::norm(ref[k]);
        errReal += (refReal[k] - h[k]) * (refReal[k] - h[k]);
        normReal += refReal[k] * refReal[k];
      }
    }
    const double rmsNew = std::sqrt(static_cast<double>(errNew / norm));
    const double rmsOld = std::sqrt(static_cast<double>(errOld / norm));
    const double rmsReal = std::sqrt(static_cast<double>(errReal / normReal));
    std::printf("p=%d rms: codelet kernel %.3g, direct over stage roots %.3g, real kernel %.3g\n", p, rmsNew,
                rmsOld, rmsReal);
    const double bound = 2e-16 * std::log2(static_cast<double>(p));
    EXPECT_LE(rmsNew, bound) << p;
    EXPECT_LE(rmsReal, bound) << p;
    EXPECT_LE(rmsNew, 1.05 * rmsOld) << p;
  }
}

// An impulse at x_0 comes out exactly in every bin (all pair sums and
// differences are zero); a NaN real input reaches every bin; in place equals out
// of place.
TEST(GenericPrimeKernels, ExactCasesNaNAndInPlace) {
  for (const int32_t p : kPrimes) {
    std::vector<double> xr(p, 0.0), xi(p, 0.0), yr(p), yi(p), y(p);
    xr[0] = 1.5;
    xi[0] = -0.25;
    CxKernelFor(p)(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1);
    RealKernelFor(p)(xr.data(), y.data(), 1, 1);
    for (int k = 0; k < p; ++k) {
      EXPECT_EQ(yr[k], 1.5) << p << " " << k;
      EXPECT_EQ(yi[k], -0.25) << p << " " << k;
      EXPECT_EQ(y[k], k <= p / 2 ? 1.5 : 0.0) << p << " " << k;
    }
    xr = Random(p, p);
    xi = Random(p, p + 1);
    xr[7] = std::nan("");
    CxKernelFor(p)(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1);
    RealKernelFor(p)(xr.data(), y.data(), 1, 1);
    for (int k = 0; k < p; ++k) {
      // Bin 0's imaginary part sums the imaginary inputs only.
      EXPECT_TRUE(std::isnan(yr[k]) && (k == 0 || std::isnan(yi[k]))) << p << " " << k;
      EXPECT_TRUE(std::isnan(y[k])) << p << " " << k;
    }
    xr[7] = 0.5;
    CxKernelFor(p)(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1);
    RealKernelFor(p)(xr.data(), y.data(), 1, 1);
    std::vector<double> ur(xr), ui(xi), u(xr);
    CxKernelFor(p)(ur.data(), ui.data(), ur.data(), ui.data(), 1, 1);
    RealKernelFor(p)(u.data(), u.data(), 1, 1);
    EXPECT_TRUE(SameBits(ur, yr) && SameBits(ui, yi) && SameBits(u, y)) << p;
  }
}

// The leaf of howmany transforms (see CxLeafFn) and the twiddle pass over m
// columns (see CxTwiddleFn), one transform or column at a time through the
// double kernel: what every codelet width must reproduce.
void PlainLeaf(int32_t p, const double *xr, const double *xi, double *yr, double *yi, std::ptrdiff_t is,
               std::ptrdiff_t os, std::ptrdiff_t hm) {
  for (std::ptrdiff_t i = 0; i < hm; ++i)
    CxKernelFor(p)(xr + i * is, xi + i * is, yr + i * p * os, yi + i * p * os, hm * is, os);
}

void PlainTwiddle(int32_t p, double *re, double *im, const double *wc, const double *ws, std::ptrdiff_t s,
                  std::ptrdiff_t m) {
  const std::ptrdiff_t M = m * s;
  CxKernelFor(p)(re, im, re, im, M, M);
  std::vector<double> cr(p), ci(p);
  for (std::ptrdiff_t k = 1; k < m; ++k) {
    cr[0] = re[k * s];
    ci[0] = im[k * s];
    for (int j = 1; j < p; ++j) {
      const auto t = fftk::Twiddle(fftk::Load(re, im, (k + j * m) * s), wc[(k - 1) * (p - 1) + j - 1],
                                   ws[(k - 1) * (p - 1) + j - 1]);
      cr[j] = t.re;
      ci[j] = t.im;
    }
    CxKernelFor(p)(cr.data(), ci.data(), re + k * s, im + k * s, 1, M);
  }
}

std::vector<int> Widths() {
  std::vector<int> w = {2};
  for (int lanes : {4, 8})
    if (lanes <= FFTCpuVectorLanes()) w.push_back(lanes);
  return w;
}

// Strides (1, 1), (3, 2) and interleaved pairs (stride 2, imaginary parts
// one double after the real ones); counts that leave every remainder of the
// four- and eight-lane groups.
TEST(GenericPrimeCodelets, EveryWidthGivesThePlainLoopBits) {
  const int counts[] = {1, 2, 3, 7, 8, 9, 12, 17};
  for (const int32_t p : kPrimes) {
    for (const int lanes : Widths()) {
      const GenericPrimeCodelets c = GenericPrimeCodeletsFor(p, lanes);
      ASSERT_NE(c.cxLeaf, nullptr);
      for (const auto &[is, os] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{0, 0}}) {
        const bool pairs = is == 0;
        const std::ptrdiff_t si = pairs ? 2 : is, so = pairs ? 2 : os;
        for (const int hm : counts) {
          const size_t nin = static_cast<size_t>(p) * hm * si, nout = static_cast<size_t>(p) * hm * so;
          const std::vector<double> xr = Random(nin, hm), xi = Random(nin, hm + 99);
          std::vector<double> a(nout, 7.0), b(nout, 7.0), a2(nout, 7.0), b2(nout, 7.0);
          const double *inIm = pairs ? xr.data() + 1 : xi.data();
          double *outIm = pairs ? a.data() + 1 : b.data(), *outIm2 = pairs ? a2.data() + 1 : b2.data();
          c.cxLeaf(xr.data(), inIm, a.data(), outIm, static_cast<int32_t>(si), static_cast<int32_t>(so), hm);
          PlainLeaf(p, xr.data(), inIm, a2.data(), outIm2, si, so, hm);
          EXPECT_TRUE(SameBits(a, a2) && SameBits(b, b2)) << "leaf p " << p << " lanes " << lanes << " hm " << hm
                                                          << " strides " << is << "," << os;
        }
        for (const int m : counts) {
          const size_t n = static_cast<size_t>(p) * m * so;
          std::vector<double> re = Random(n, m + 5), im = Random(n, m + 55);
          const std::vector<double> wc = Random(static_cast<size_t>(p - 1) * m, m + 7);
          const std::vector<double> ws = Random(static_cast<size_t>(p - 1) * m, m + 8);
          std::vector<double> re2(re), im2(im);
          double *i1 = pairs ? re.data() + 1 : im.data(), *i2 = pairs ? re2.data() + 1 : im2.data();
          c.cxTwiddle(re.data(), i1, wc.data(), ws.data(), static_cast<int32_t>(so), m);
          PlainTwiddle(p, re2.data(), i2, wc.data(), ws.data(), so, m);
          EXPECT_TRUE(SameBits(re, re2) && SameBits(im, im2))
              << "twiddle p " << p << " lanes " << lanes << " m " << m << " stride " << os;
        }
      }
    }
  }
}

// The real leaf: transform i reads in[(i + j*howmany)*inStride] and writes
// its half-complex spectrum to out[(i*p + k)*outStride]; every width gives
// the bits of the double kernel one transform at a time.
TEST(GenericPrimeCodelets, RealLeafIsTheKernelPerTransform) {
  for (const int32_t p : kPrimes) {
    for (const int lanes : Widths()) {
      const GenericPrimeCodelets c = GenericPrimeCodeletsFor(p, lanes);
      for (const int hm : {1, 2, 5, 8, 13, 17}) {
        const std::vector<double> x = Random(static_cast<size_t>(p) * hm * 3, hm);
        std::vector<double> y(static_cast<size_t>(p) * hm * 2, 7.0), y2(y);
        c.realLeaf(x.data(), y.data(), 3, 2, hm);
        for (int i = 0; i < hm; ++i) RealKernelFor(p)(x.data() + 3 * i, y2.data() + 2 * i * p, 3 * hm, 2);
        EXPECT_TRUE(SameBits(y, y2)) << p << " lanes " << lanes << " hm " << hm;
      }
    }
  }
}

// Tables of lengths with a generic prime stage hold that prime's codelets of
// the lane width they were built at; other primes have none.
TEST(GenericPrimeCodelets, TablesTakeThePrimesCodelets) {
  EXPECT_EQ(GenericPrimeCodeletsFor(29, 8).cxLeaf, nullptr);
  EXPECT_EQ(GenericPrimeCodeletsFor(53, 8).realTwiddle, nullptr);
  FFTTable *t = CreateFFTTable(1081);
  ASSERT_NE(t, nullptr);
  const GenericPrimeCodelets c23 = GenericPrimeCodeletsFor(23, FFTVectorLanes());
  const GenericPrimeCodelets c47 = GenericPrimeCodeletsFor(47, FFTVectorLanes());
  ASSERT_EQ(t->stageCount, 2);
  EXPECT_EQ(t->stage[0]->genericCxTwiddle, c23.cxTwiddle);
  EXPECT_EQ(t->stage[0]->genericRealTwiddle, c23.realTwiddle);
  EXPECT_EQ(t->stage[1]->genericCxLeaf, c47.cxLeaf);
  EXPECT_EQ(t->stage[1]->genericRealLeaf, c47.realLeaf);
  DestroyFFTTable(t);
}

}  // namespace
