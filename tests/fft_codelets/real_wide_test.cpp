// The wide real codelets (radices 2, 3, 4, 5, 8, 10, 16 and 32) with vector
// loads, transposed stores and (where the CPU runs them) four and eight lanes
// give the bits of one-at-a-time double loops: every shape of batch and pass
// (remainders of one to seven, unit and non-unit strides, odd and even pass
// lengths) on data with signed zeros, infinities and NaNs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "fft/codelets.h"
#include "wide_test_data.h"
#include "fft/cx_wide.h"
#include "fft/real_codelets_t.h"
#include "fft/real_wide.h"

namespace {

using widetest::kGap;
using widetest::SameBits;

// With `special`, elements 0, 5, 10, 15 and 20 become +0, -0, +inf, -inf and NaN, and the cycle
// restarts at 25. Each call advances g, so the order of calls decides the data.
std::vector<double> Data(std::mt19937_64 &g, std::size_t n, bool special) {
  return widetest::Data(g, n, special, 5);
}

// Plain double loops, one transform or one bin pair at a time: the
// reference bits.
template <int R>
void PlainLeaf(const double *in, double *out, int32_t is, int32_t os, int32_t hm) {
  // The inputs of the hm transforms are interleaved, the outputs lie in blocks of R. With R = 4,
  // hm = 3, is = os = 1, transform 1 reads elements 1, 4, 7, 10 and writes 4 to 7.
  for (std::ptrdiff_t i = 0; i < hm; ++i)
    fftk::RealDFTRadixT<R, double>(in + i * is, out + i * R * os, std::ptrdiff_t{hm} * is, os);
}
template <int R>
void PlainTwiddle(double *data, const double *c, const double *s, int32_t stride, int32_t m) {
  // The R inputs of one butterfly lie M elements apart, and the pass works in place. Bin 0 needs
  // no twiddles, so the row of bin k starts at (k - 1) * row.
  const std::ptrdiff_t st = stride, M = m, step = M * st, row = R - 1;
  fftk::RealDFTRadixT<R, double>(data, data, step, step);
  // Bins k and M - k are done together: M = 5 gives (1,4) and (2,3); M = 6 gives (1,5) and (2,4)
  // and leaves bin 3, its own partner, to the middle body below with row 2.
  for (std::ptrdiff_t k = 1; 2 * k < M; ++k)
    fftk::RealTwiddlePairBody<R, double>(data + k * st, data + (M - k) * st, c + (k - 1) * row, s + (k - 1) * row,
                                         step);
  if (M % 2 == 0)
    fftk::RealTwiddleMiddleBody<R, double>(data + (M / 2) * st, c + (M / 2 - 1) * row, s + (M / 2 - 1) * row, step);
}

// The seed depends on R alone, so every width of a radix sees the same data.
template <int R>
void CheckAgainstPlain(RealLeafFn leaf, RealTwiddleFn twiddle, const char *what) {
  std::mt19937_64 g(2000 + R);
  for (bool special : {false, true}) {
    for (int hm : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 19})
      for (int is : {1, 3})
        for (int os : {1, 2}) {
          const std::size_t nin = static_cast<std::size_t>(R) * hm * is, nout = static_cast<std::size_t>(R) * hm * os;
          const std::vector<double> x = Data(g, nin, special);
          // Both outputs start as kGap, so at os = 2 a stray write between the outputs shows as a
          // difference.
          std::vector<double> a(nout, kGap), b(a);
          leaf(x.data(), a.data(), is, os, hm);
          PlainLeaf<R>(x.data(), b.data(), is, os, hm);
          for (std::size_t e = 0; e < nout; ++e)
            ASSERT_TRUE(SameBits(a[e], b[e])) << what << " leaf " << R << " hm " << hm << " is " << is << " os "
                                              << os << " at " << e;
        }
    for (int m = 1; m <= 40; ++m)
      for (int stride : {1, 2}) {
        const std::size_t n = static_cast<std::size_t>(R) * m * stride;
        // Twiddle rows 0 .. m/2 - 1: any values do for bit identity.
        const std::size_t rows = m / 2 > 0 ? m / 2 : 1;
        // For m = 1 no row is read, but one is still allocated.
        const std::vector<double> c = Data(g, static_cast<std::size_t>(R - 1) * rows, false);
        const std::vector<double> s = Data(g, c.size(), false);
        std::vector<double> u = Data(g, n, special);
        for (std::size_t e = 0; e < n; ++e)
          if (e % stride != 0) u[e] = kGap;
        // Copied before the codelet runs, because the pass overwrites its input.
        std::vector<double> v(u);
        twiddle(u.data(), c.data(), s.data(), stride, m);
        PlainTwiddle<R>(v.data(), c.data(), s.data(), stride, m);
        for (std::size_t e = 0; e < n; ++e)
          ASSERT_TRUE(SameBits(u[e], v[e])) << what << " twiddle " << R << " m " << m << " stride " << stride
                                            << " at " << e;
      }
  }
}

template <int R>
void CheckRadix() {
  CheckAgainstPlain<R>(RealLeafCodelets[R], RealTwiddleCodelets[R], "baseline");
  for (int lanes : {4, 8}) {
    // This must come before the lookups: they give null for widths the CPU lacks, and the asserts
    // would then fail.
    if (lanes > FFTCpuVectorLanes()) continue;
    ASSERT_NE(RealWideLeafCodelet(R, lanes), nullptr);
    ASSERT_NE(RealWideTwiddleCodelet(R, lanes), nullptr);
    CheckAgainstPlain<R>(RealWideLeafCodelet(R, lanes), RealWideTwiddleCodelet(R, lanes),
                         lanes == 4 ? "avx2" : "avx512");
  }
}

TEST(RealWideCodelets, WideRadicesGiveThePlainBitsAtEveryWidth) {
  CheckRadix<2>();
  CheckRadix<3>();
  CheckRadix<4>();
  CheckRadix<5>();
  CheckRadix<10>();
  CheckRadix<8>();
  CheckRadix<16>();
  CheckRadix<32>();
  // Skips only after the narrower widths have been compared.
  if (FFTCpuVectorLanes() < 8) GTEST_SKIP() << "this CPU runs " << FFTCpuVectorLanes() << " lanes: wider codelets not checked";
}

TEST(RealWideCodelets, OnlyTheWideRadicesHaveWideCodelets) {
  for (int r = 0; r < kCodeletTableSize; ++r) {
    const bool wide = r == 2 || r == 3 || r == 4 || r == 5 || r == 8 || r == 10 || r == 16 || r == 32;
    for (int lanes : {2, 4, 8}) {
      // Two lanes never count as wide. On a four-lane CPU radix 8 has codelets for 4 lanes only,
      // and radix 7 has none.
      const bool expect = wide && lanes >= 4 && lanes <= FFTCpuVectorLanes();
      EXPECT_EQ(RealWideLeafCodelet(r, lanes) != nullptr, expect) << r << " " << lanes;
      EXPECT_EQ(RealWideTwiddleCodelet(r, lanes) != nullptr, expect) << r << " " << lanes;
    }
  }
}

}  // namespace
