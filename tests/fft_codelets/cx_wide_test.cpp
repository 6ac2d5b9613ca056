// The complex codelets of every radix with vector loads, transposed stores
// and (where the CPU runs them) four and eight lanes give the bits of the
// one-at-a-time double loops: every shape of batch and pass (remainders of
// two, four and eight, unit and non-unit strides, split and interleaved
// complex arrays) on data with signed zeros, infinities and NaNs.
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

// Split or interleaved complex data of `count` elements at a stride:
// layout kPairs (stride 0 here) keeps the imaginary part one double after
// the real one, at stride 2, as complex arrays are stored.
constexpr int kPairs = 0;
struct CxData {
  std::vector<double> a, b;  // real and imaginary arrays, or the pairs in a
  double *re, *im;
  int32_t stride;
  CxData(std::mt19937_64 &g, std::size_t count, int layout, bool special, bool gaps) {
    if (layout == kPairs) {
      a = Data(g, 2 * count, special);
      re = a.data();
      im = a.data() + 1;
      stride = 2;
    } else {
      a = Data(g, count * layout, special);
      b = Data(g, count * layout, special);
      if (gaps)
        for (std::size_t e = 0; e < a.size(); ++e)
          if (e % layout != 0) a[e] = b[e] = kGap;
      re = a.data();
      im = b.data();
      stride = layout;
    }
  }
  CxData(const CxData &o) : a(o.a), b(o.b), stride(o.stride) {
    re = a.data() + (o.re - o.a.data());
    im = (o.b.empty() ? a.data() : b.data()) + (o.im - (o.b.empty() ? o.a.data() : o.b.data()));
  }
  bool operator==(const CxData &o) const {
    if (a.size() != o.a.size() || b.size() != o.b.size()) return false;
    for (std::size_t e = 0; e < a.size(); ++e)
      if (!SameBits(a[e], o.a[e])) return false;
    for (std::size_t e = 0; e < b.size(); ++e)
      if (!SameBits(b[e], o.b[e])) return false;
    return true;
  }
};

// Compares the codelets given against the plain loops on many shapes, with
// split arrays at strides 1, 2 and 3 and interleaved ones.
template <int R>
void CheckAgainstPlain(CxLeafFn leaf, CxTwiddleFn twiddle, const char *what) {
  std::mt19937_64 g(1000 + R);
  for (bool special : {false, true}) {
    for (int hm : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 19})
      for (int inLayout : {1, 3, kPairs})
        for (int outLayout : {1, 2, kPairs}) {
          const std::size_t count = static_cast<std::size_t>(R) * hm;
          const CxData x(g, count, inLayout, special, false);
          CxData y(g, count, outLayout, false, false);
          for (auto &v : y.a) v = kGap;
          for (auto &v : y.b) v = kGap;
          CxData z(y);
          leaf(x.re, x.im, y.re, y.im, x.stride, y.stride, hm);
          PlainLeaf<R>(x.re, x.im, z.re, z.im, x.stride, z.stride, hm);
          ASSERT_TRUE(y == z) << what << " leaf " << R << " hm " << hm << " in " << inLayout << " out "
                              << outLayout;
        }
    for (int m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 19, 24, 27})
      for (int layout : {1, 2, kPairs}) {
        // Twiddle rows: any values do for bit identity; keep them finite.
        // The lane block behind them holds the same values by lanes (the
        // wide passes read it, the others the rows); a misplaced entry there
        // shows as a bit difference.
        std::vector<double> c = Data(g, static_cast<std::size_t>(fftk::CxLaneTwiddleCount(R, m)), false);
        std::vector<double> s = Data(g, c.size(), false);
        fftk::CxFillLaneTwiddles(c.data(), s.data(), R, m);
        CxData u(g, static_cast<std::size_t>(R) * m, layout, special, true);
        CxData v(u);
        twiddle(u.re, u.im, c.data(), s.data(), u.stride, m);
        PlainTwiddle<R>(v.re, v.im, c.data(), s.data(), v.stride, m);
        ASSERT_TRUE(u == v) << what << " twiddle " << R << " m " << m << " layout " << layout;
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
