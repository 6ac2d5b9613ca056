// The complex codelets of every radix with vector loads, transposed stores
// and (where the CPU runs them) four and eight lanes give the bits of the
// one-at-a-time double loops: every shape of batch and pass (remainders of
// two, four and eight, unit and non-unit strides) on data with signed zeros,
// infinities and NaNs.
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
constexpr fftk::CxKernelT<double> PlainKernel() {
  if constexpr (R == 8) {
    return &fftk::CxDFT8T<double>;
  }
#define FFT_TEST_KERNEL(r) \
  else if constexpr (R == r) { return &fftk::CxDFT##r##D; }
  FFT_TEST_KERNEL(3) FFT_TEST_KERNEL(5) FFT_TEST_KERNEL(7) FFT_TEST_KERNEL(9) FFT_TEST_KERNEL(10)
  FFT_TEST_KERNEL(11) FFT_TEST_KERNEL(13) FFT_TEST_KERNEL(14) FFT_TEST_KERNEL(16) FFT_TEST_KERNEL(17)
  FFT_TEST_KERNEL(18) FFT_TEST_KERNEL(19) FFT_TEST_KERNEL(29) FFT_TEST_KERNEL(31) FFT_TEST_KERNEL(32)
  FFT_TEST_KERNEL(37) FFT_TEST_KERNEL(41) FFT_TEST_KERNEL(43)
#undef FFT_TEST_KERNEL
  else {
    return nullptr;
  }
}
template <int R>
void PlainLeaf(const double *xr, const double *xi, double *yr, double *yi, int32_t is, int32_t os, int32_t hm) {
  if constexpr (R == 2) {
    fftk::CxLeaf2T<double>(xr, xi, yr, yi, is, os, hm);
  } else if constexpr (R == 4) {
    fftk::CxLeaf4T<double>(xr, xi, yr, yi, is, os, hm);
  } else {
    fftk::CxLeafT<double, R, PlainKernel<R>()>(xr, xi, yr, yi, is, os, hm);
  }
}
template <int R>
void PlainTwiddle(double *re, double *im, const double *c, const double *s, int32_t stride, int32_t m) {
  if constexpr (R == 2) {
    fftk::CxTwiddle2T<double>(re, im, c, s, stride, m);
  } else if constexpr (R == 4) {
    fftk::CxTwiddle4T<double>(re, im, c, s, stride, m);
  } else {
    fftk::CxTwiddleT<double, R, PlainKernel<R>()>(re, im, c, s, stride, m);
  }
}

// Compares the codelets given against the plain loops on many shapes.
template <int R>
void CheckAgainstPlain(CxLeafFn leaf, CxTwiddleFn twiddle, const char *what) {
  std::mt19937_64 g(1000 + R);
  for (bool special : {false, true}) {
    for (int hm : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 19})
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
    for (int m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 19, 24, 27})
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
  for (int lanes : {4, 8}) {
    if (lanes > FFTCpuVectorLanes()) continue;
    ASSERT_NE(CxWideLeafCodelet(R, lanes), nullptr);
    ASSERT_NE(CxWideTwiddleCodelet(R, lanes), nullptr);
    CheckAgainstPlain<R>(CxWideLeafCodelet(R, lanes), CxWideTwiddleCodelet(R, lanes), lanes == 4 ? "avx2" : "avx512");
  }
}

TEST(CxWideCodelets, EveryRadixAndWidthGivesThePlainBits) {
  CheckRadix<2>();
  CheckRadix<3>();
  CheckRadix<4>();
  CheckRadix<5>();
  CheckRadix<7>();
  CheckRadix<8>();
  CheckRadix<9>();
  CheckRadix<10>();
  CheckRadix<11>();
  CheckRadix<13>();
  CheckRadix<14>();
  CheckRadix<16>();
  CheckRadix<17>();
  CheckRadix<18>();
  CheckRadix<19>();
  CheckRadix<29>();
  CheckRadix<31>();
  CheckRadix<32>();
  CheckRadix<37>();
  CheckRadix<41>();
  CheckRadix<43>();
  if (FFTCpuVectorLanes() < 8) GTEST_SKIP() << "this CPU runs " << FFTCpuVectorLanes() << " lanes: wider codelets not checked";
}

TEST(CxWideCodelets, EveryCodeletRadixHasWideCodeletsWhereTheCpuRunsThem) {
  for (int r = 0; r < kCodeletTableSize; ++r) {
    const bool codelet = CxLeafCodelets[r] != nullptr;
    for (int lanes : {2, 4, 8}) {
      const bool expect = codelet && lanes >= 4 && lanes <= FFTCpuVectorLanes();
      EXPECT_EQ(CxWideLeafCodelet(r, lanes) != nullptr, expect) << r << " " << lanes;
      EXPECT_EQ(CxWideTwiddleCodelet(r, lanes) != nullptr, expect) << r << " " << lanes;
    }
  }
}

}  // namespace
