// Real kernels and leaf codelets against a long-double half-complex DFT.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "fft/codelets.h"
#include "fft/real_kernels.h"
#include "real_reference.h"

using real_test::HalfComplexDFT;
using real_test::MaxRelError;
using real_test::RandomVector;

namespace {

bool IsCodeletRadix(int r) {
  for (int32_t q : kCodeletRadices)
    if (q == r) return true;
  return false;
}

const double kSentinel = -12345.678;

TEST(RealCodeletTables, FilledExactlyForTheCodeletRadices) {
  for (int r = 0; r < kCodeletTableSize; ++r) {
    EXPECT_EQ(RealLeafCodelets[r] != nullptr, IsCodeletRadix(r)) << "radix " << r;
  }
}

// Each leaf, with howmany transforms and strides 1 and 3, equals the
// half-complex DFT of its decimated inputs; elements between the output
// positions are untouched.
TEST(RealLeaf, MatchesLongDoubleDFT) {
  std::mt19937_64 rng(7);
  std::printf("radix  max rel. error  (bound 4e-16 * radix)\n");
  for (int32_t r : kCodeletRadices) {
    double worst = 0.0;
    for (int32_t is : {1, 3}) {
      for (int32_t os : {1, 3}) {
        for (int32_t howmany : {1, 2, 5}) {
          std::vector<double> in = RandomVector(size_t(r) * howmany * is, rng);
          std::vector<double> out(size_t(r) * howmany * os, kSentinel);
          RealLeafCodelets[r](in.data(), out.data(), is, os, howmany);
          for (int32_t i = 0; i < howmany; ++i) {
            std::vector<double> x(r), y(r);
            for (int32_t j = 0; j < r; ++j) x[j] = in[size_t(i + j * howmany) * is];
            for (int32_t k = 0; k < r; ++k) y[k] = out[size_t(i * r + k) * os];
            worst = std::max(worst, MaxRelError(y, HalfComplexDFT(x)));
          }
          for (size_t e = 0; e < out.size(); ++e) {
            if (e % os != 0) {
              ASSERT_EQ(out[e], kSentinel) << "radix " << r << " element " << e;
            }
          }
        }
      }
    }
    std::printf("%5d  %.3g\n", r, worst);
    EXPECT_LE(worst, 4e-16 * r) << "radix " << r;
  }
}

// The example of three interleaved sequences read with input stride 2: each
// transform i reads x_(i + 3j) and writes one consecutive block.
TEST(RealLeaf, InterleavedSequencesGoToConsecutiveBlocks) {
  for (int32_t r : {2, 5, 13, 32}) {
    const int32_t howmany = 3, is = 2;
    std::vector<double> in(size_t(r) * howmany * is);
    for (size_t e = 0; e < in.size(); ++e) in[e] = (e % is == 0) ? std::sin(0.37 * double(e)) : 1e300;
    std::vector<double> out(size_t(r) * howmany);
    RealLeafCodelets[r](in.data(), out.data(), is, 1, howmany);
    for (int32_t i = 0; i < howmany; ++i) {
      std::vector<double> block(r);
      for (int32_t j = 0; j < r; ++j) block[j] = in[size_t(i + howmany * j) * is];
      std::vector<double> expect(r);
      RealLeafCodelets[r](block.data(), expect.data(), 1, 1, 1);
      for (int32_t k = 0; k < r; ++k) EXPECT_EQ(out[size_t(i) * r + k], expect[k]) << r << " " << i << " " << k;
    }
  }
}

TEST(RealLeaf, NoTransformsWritesNothing) {
  for (int32_t r : kCodeletRadices) {
    std::vector<double> in(size_t(r), 1.0), out(size_t(r), kSentinel);
    RealLeafCodelets[r](in.data(), out.data(), 1, 1, 0);
    RealLeafCodelets[r](in.data(), out.data(), 1, 1, -4);
    for (double v : out) EXPECT_EQ(v, kSentinel) << "radix " << r;
  }
}

// A constant input gives out[0] = r and, for these radices, every other
// output exactly zero (constant inputs cancel exactly; no contraction).
TEST(RealLeaf, ConstantInputGivesExactZeros) {
  const int exact[] = {2, 3, 4, 5, 8, 9, 10, 11, 16, 17, 18, 32, 41};
  for (int r : exact) {
    std::vector<double> in(size_t(r), 1.0), out(size_t(r), kSentinel);
    RealLeafCodelets[r](in.data(), out.data(), 1, 1, 1);
    EXPECT_EQ(out[0], double(r)) << "radix " << r;
    for (int k = 1; k < r; ++k) EXPECT_EQ(out[k], 0.0) << "radix " << r << " k " << k;
  }
  // The others stay within rounding of zero.
  for (int32_t r : kCodeletRadices) {
    std::vector<double> in(size_t(r), 1.0), out(size_t(r), kSentinel);
    RealLeafCodelets[r](in.data(), out.data(), 1, 1, 1);
    EXPECT_EQ(out[0], double(r));
    for (int k = 1; k < r; ++k) EXPECT_LE(std::fabs(out[k]), 1e-14) << "radix " << r << " k " << k;
  }
}

// The kernels allow in == out with equal strides and give the same bits.
TEST(RealKernels, InPlaceEqualsOutOfPlace) {
  struct Kernel {
    int r;
    void (*fn)(const double *, double *, int32_t, int32_t);
  };
#define FFT_REAL_KERNEL_ENTRY(r) Kernel{r, RealDFT##r},
  const Kernel kernels[] = {FFT_REAL_KERNEL_RADICES(FFT_REAL_KERNEL_ENTRY)};
#undef FFT_REAL_KERNEL_ENTRY
  std::mt19937_64 rng(11);
  for (const Kernel &k : kernels) {
    for (int32_t s : {1, 2}) {
      const size_t n = size_t(k.r) * size_t(s);
      std::vector<double> x = RandomVector(n, rng);
      std::vector<double> y(n, 0.0), z = x;
      k.fn(x.data(), y.data(), s, s);
      k.fn(z.data(), z.data(), s, s);
      for (int j = 0; j < k.r; ++j) EXPECT_EQ(y[size_t(j) * s], z[size_t(j) * s]) << "radix " << k.r << " k " << j;
    }
  }
}

// The 5-point module as written out operation by operation.
TEST(RealKernels, FivePointModuleAsWritten) {
  const double x[5] = {0.3, -1.7, 2.25, 0.125, -0.9};
  double out[5];
  RealDFT5(x, out, 1, 1);
  const double s = (x[1] + x[4]) + (x[2] + x[3]);
  const double X0 = x[0] + s;
  const double t = X0 + (-1.25) * s;
  const double u = ((x[1] + x[4]) - (x[2] + x[3])) * 0.5590169943749475;
  const double w = ((x[1] - x[4]) + (x[3] - x[2])) * (-0.9510565162951535);
  EXPECT_EQ(out[0], X0);
  EXPECT_EQ(out[1], t + u);
  EXPECT_EQ(out[2], t - u);
  EXPECT_EQ(out[3], 0.36327126400268045 * (x[1] - x[4]) + w);
  EXPECT_EQ(out[4], w - (x[3] - x[2]) * (-1.5388417685876268));
}

}  // namespace
