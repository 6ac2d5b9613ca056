// The power-of-two complex codelets with vector loads, transposed stores and
// (where the CPU has AVX2) four lanes give the bits of the one-at-a-time
// double loops: every shape of batch and pass (remainders of two and four,
// unit and non-unit strides) on data with signed zeros, infinities and NaNs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "fft/codelets.h"
#include "wide_test_data.h"
#include "fft/cx_codelets_t.h"
#include "fft/cx_kernels.h"
#include "fft/cx_wide.h"

namespace {

using widetest::kGap;
using widetest::SameBits;

std::vector<double> Data(std::mt19937_64 &g, std::size_t n, bool special) {
  return widetest::Data(g, n, special, 7);
}

// Plain double loops: the reference bits.
template <int R>
void PlainLeaf(const double *xr, const double *xi, double *yr, double *yi, int32_t is, int32_t os, int32_t hm) {
  if constexpr (R == 2) {
    fftk::CxLeaf2T<double>(xr, xi, yr, yi, is, os, hm);
  } else if constexpr (R == 4) {
    fftk::CxLeaf4T<double>(xr, xi, yr, yi, is, os, hm);
  } else if constexpr (R == 8) {
    fftk::CxLeafT<double, 8, fftk::CxDFT8T<double>>(xr, xi, yr, yi, is, os, hm);
  } else if constexpr (R == 16) {
    fftk::CxLeafT<double, 16, fftk::CxDFT16D>(xr, xi, yr, yi, is, os, hm);
  } else {
    fftk::CxLeafT<double, 32, fftk::CxDFT32D>(xr, xi, yr, yi, is, os, hm);
  }
}
template <int R>
void PlainTwiddle(double *re, double *im, const double *c, const double *s, int32_t stride, int32_t m) {
  if constexpr (R == 2) {
    fftk::CxTwiddle2T<double>(re, im, c, s, stride, m);
  } else if constexpr (R == 4) {
    fftk::CxTwiddle4T<double>(re, im, c, s, stride, m);
  } else if constexpr (R == 8) {
    fftk::CxTwiddleT<double, 8, fftk::CxDFT8T<double>>(re, im, c, s, stride, m);
  } else if constexpr (R == 16) {
    fftk::CxTwiddleT<double, 16, fftk::CxDFT16D>(re, im, c, s, stride, m);
  } else {
    fftk::CxTwiddleT<double, 32, fftk::CxDFT32D>(re, im, c, s, stride, m);
  }
}

// Compares the codelets given against the plain loops on many shapes.
template <int R>
void CheckAgainstPlain(CxLeafFn leaf, CxTwiddleFn twiddle, const char *what) {
  std::mt19937_64 g(1000 + R);
  for (bool special : {false, true}) {
    for (int hm = 1; hm <= 11; ++hm)
      for (int is : {1, 3})
        for (int os : {1, 2}) {
          const std::size_t nin = static_cast<std::size_t>(R) * hm * is, nout = static_cast<std::size_t>(R) * hm * os;
          const std::vector<double> xr = Data(g, nin, special), xi = Data(g, nin, special);
          std::vector<double> ar(nout, kGap), ai(ar), br(ar), bi(ar);
          leaf(xr.data(), xi.data(), ar.data(), ai.data(), is, os, hm);
          PlainLeaf<R>(xr.data(), xi.data(), br.data(), bi.data(), is, os, hm);
          for (std::size_t e = 0; e < nout; ++e)
            ASSERT_TRUE(SameBits(ar[e], br[e]) && SameBits(ai[e], bi[e]))
                << what << " leaf " << R << " hm " << hm << " is " << is << " os " << os << " at " << e;
        }
    for (int m = 1; m <= 13; ++m)
      for (int stride : {1, 2}) {
        const std::size_t n = static_cast<std::size_t>(R) * m * stride;
        // Twiddle rows: any values do for bit identity; keep them finite.
        const std::vector<double> c = Data(g, static_cast<std::size_t>(R - 1) * m, false);
        const std::vector<double> s = Data(g, c.size(), false);
        std::vector<double> ur = Data(g, n, special), ui = Data(g, n, special);
        for (std::size_t e = 0; e < n; ++e)
          if (e % stride != 0) ur[e] = ui[e] = kGap;
        std::vector<double> vr(ur), vi(ui);
        twiddle(ur.data(), ui.data(), c.data(), s.data(), stride, m);
        PlainTwiddle<R>(vr.data(), vi.data(), c.data(), s.data(), stride, m);
        for (std::size_t e = 0; e < n; ++e)
          ASSERT_TRUE(SameBits(ur[e], vr[e]) && SameBits(ui[e], vi[e]))
              << what << " twiddle " << R << " m " << m << " stride " << stride << " at " << e;
      }
  }
}

template <int R>
void CheckRadix() {
  CheckAgainstPlain<R>(CxLeafCodelets[R], CxTwiddleCodelets[R], "baseline");
  if (CxWideCodeletsAvailable()) {
    ASSERT_NE(CxWideLeafCodelet(R), nullptr);
    ASSERT_NE(CxWideTwiddleCodelet(R), nullptr);
    CheckAgainstPlain<R>(CxWideLeafCodelet(R), CxWideTwiddleCodelet(R), "avx2");
  }
}

TEST(CxWideCodelets, PowerOfTwoRadicesGiveThePlainBits) {
  CheckRadix<2>();
  CheckRadix<4>();
  CheckRadix<8>();
  CheckRadix<16>();
  CheckRadix<32>();
  if (!CxWideCodeletsAvailable()) GTEST_SKIP() << "no AVX2 on this CPU: four-lane codelets not checked";
}

TEST(CxWideCodelets, OnlyPowerOfTwoRadicesHaveWideCodelets) {
  for (int r = 0; r < kCodeletTableSize; ++r) {
    const bool wide = r == 2 || r == 4 || r == 8 || r == 16 || r == 32;
    EXPECT_EQ(CxWideLeafCodelet(r) != nullptr, wide && CxWideCodeletsAvailable()) << r;
    EXPECT_EQ(CxWideTwiddleCodelet(r) != nullptr, wide && CxWideCodeletsAvailable()) << r;
  }
}

}  // namespace
