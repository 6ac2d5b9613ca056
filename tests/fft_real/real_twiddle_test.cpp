// Real twiddle passes against a long-double half-complex DFT of the stage's
// input, the radix-5 worked layout, and the radix-2 special cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "fft/codelets.h"
#include "fft/cx_kernels.h"
#include "fft/real_codelets_t.h"
#include "fft/real_kernels.h"
#include "real_reference.h"

using real_test::CosTurn;
using real_test::MaxRelError;
using real_test::RandomVector;
using real_test::SinTurn;

namespace {

const double kSentinel = -9876.5;

// One combining stage: the input sequence x of length N = r*m, its r
// sub-spectra laid out for the pass at the given stride, and the stage's
// twiddle rows as correctly rounded doubles.
struct Stage {
  int32_t r, m, stride;
  std::vector<double> x, data, twCos, twSin;
  std::vector<long double> cosTab, sinTab;  // cos, sin of 2 pi n/N

  Stage(int32_t r_, int32_t m_, int32_t stride_, std::mt19937_64 &rng) : r(r_), m(m_), stride(stride_) {
    const int64_t N = int64_t(r) * m;
    x = RandomVector(size_t(N), rng);
    cosTab.resize(N);
    sinTab.resize(N);
    for (int64_t n = 0; n < N; ++n) {
      cosTab[n] = CosTurn(n, N);
      sinTab[n] = SinTurn(n, N);
    }
    data.assign(size_t(N * stride), kSentinel);
    // Sub-spectrum l: half-complex DFT of x_(l + r i), i < m; its twiddle
    // to length m is e^(-2 pi i jk/m) = entry (jk r) of the length-N table.
    for (int32_t l = 0; l < r; ++l) {
      for (int32_t k = 0; 2 * k <= m; ++k) {
        long double re = 0.0L, im = 0.0L;
        for (int32_t i = 0; i < m; ++i) {
          const int64_t n = (int64_t(i) * k % m) * r;
          re += x[size_t(l + int64_t(r) * i)] * cosTab[n];
          im -= x[size_t(l + int64_t(r) * i)] * sinTab[n];
        }
        data[size_t((int64_t(l) * m + k) * stride)] = double(re);
        if (k >= 1 && 2 * k < m) data[size_t((int64_t(l) * m + m - k) * stride)] = double(im);
      }
    }
    for (int32_t k = 1; k < m; ++k) {
      for (int32_t l = 1; l < r; ++l) {
        twCos.push_back(double(cosTab[size_t(int64_t(l) * k)]));
        twSin.push_back(double(-sinTab[size_t(int64_t(l) * k)]));
      }
    }
  }

  int64_t N() const { return int64_t(r) * m; }
  const double *tc() const { return twCos.empty() ? nullptr : twCos.data(); }
  const double *ts() const { return twSin.empty() ? nullptr : twSin.data(); }

  std::vector<long double> Reference() const {
    const int64_t n = N();
    std::vector<long double> out(size_t(n), 0.0L);
    for (int64_t k = 0; 2 * k <= n; ++k) {
      long double re = 0.0L, im = 0.0L;
      for (int64_t j = 0; j < n; ++j) {
        re += x[size_t(j)] * cosTab[size_t(j * k % n)];
        im -= x[size_t(j)] * sinTab[size_t(j * k % n)];
      }
      out[size_t(k)] = re;
      if (k >= 1 && 2 * k < n) out[size_t(n - k)] = im;
    }
    return out;
  }

  std::vector<double> Positions() const {
    std::vector<double> v(static_cast<size_t>(N()));
    for (int64_t p = 0; p < N(); ++p) v[size_t(p)] = data[size_t(p * stride)];
    return v;
  }

  bool GapsUntouched() const {
    for (size_t e = 0; e < data.size(); ++e)
      if (e % size_t(stride) != 0 && data[e] != kSentinel) return false;
    return true;
  }
};

TEST(RealTwiddleTable, FilledExactlyForTheCodeletRadices) {
  for (int r = 0; r < kCodeletTableSize; ++r) {
    bool codelet = false;
    for (int32_t q : kCodeletRadices) codelet = codelet || q == r;
    EXPECT_EQ(RealTwiddleCodelets[r] != nullptr, codelet) << "radix " << r;
  }
}

// Every radix, m = 1..9, 16, 17, strides 1 and 3: the N positions after the
// pass equal the half-complex DFT of the stage's input, the elements between
// positions keep their values, and no twiddle row beyond m/2 is read.
TEST(RealTwiddle, MatchesLongDoubleDFT) {
  std::mt19937_64 rng(2024);
  const int32_t ms[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17};
  std::printf("radix  max rel. error over m = 1..9, 16, 17, strides 1, 3  (bound 4e-16 * radix)\n");
  for (int32_t r : kCodeletRadices) {
    double worst = 0.0;
    for (int32_t m : ms) {
      for (int32_t stride : {1, 3}) {
        Stage st(r, m, stride, rng);
        const std::vector<long double> ref = st.Reference();
        // Only rows 0 .. m/2 - 1 may be read (radix 2: not even the
        // last of them for even m): poison the others.
        std::vector<double> tc = st.twCos, ts = st.twSin;
        const int32_t rowsRead = ((r == 2 && m % 2 == 0) ? m / 2 - 1 : m / 2);
        for (size_t e = size_t(rowsRead) * (r - 1); e < tc.size(); ++e)
          tc[e] = ts[e] = std::numeric_limits<double>::quiet_NaN();
        RealTwiddleCodelets[r](st.data.data(), tc.empty() ? nullptr : tc.data(), ts.empty() ? nullptr : ts.data(),
                               stride, m);
        const double e = MaxRelError(st.Positions(), ref);
        worst = std::max(worst, e);
        EXPECT_LE(e, 4e-16 * r) << "radix " << r << " m " << m << " stride " << stride;
        EXPECT_TRUE(st.GapsUntouched()) << "radix " << r << " m " << m << " stride " << stride;
      }
    }
    std::printf("%5d  %.3g\n", r, worst);
  }
}

// m = 1: no twiddle is read (null arrays) and the pass is the real kernel of
// positions 0..r-1 with both strides equal to the pass's stride.
TEST(RealTwiddle, SubLengthOneIsTheRealKernel) {
  std::mt19937_64 rng(5);
  for (int32_t r : kCodeletRadices) {
    for (int32_t stride : {1, 2}) {
      std::vector<double> data = RandomVector(size_t(r) * stride, rng);
      std::vector<double> expect(data.size(), 0.0);
      RealLeafCodelets[r](data.data(), expect.data(), stride, stride, 1);
      RealTwiddleCodelets[r](data.data(), nullptr, nullptr, stride, 1);
      for (int32_t k = 0; k < r; ++k)
        EXPECT_EQ(data[size_t(k) * stride], expect[size_t(k) * stride]) << "radix " << r << " k " << k;
    }
  }
}

// Radix 2, m = 2 (N = 4): d[0] = Y0(0) + Y1(0), d[1] = Y0(1) unchanged,
// d[2] = Y0(0) - Y1(0), d[3] = -Y1(1); the single twiddle is not read.
TEST(RealTwiddle, RadixTwoSubLengthTwo) {
  double d[4] = {0.75, -0.3, 1.9, 0.6};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tc[1] = {nan}, ts[1] = {nan};
  RealTwiddleCodelets[2](d, tc, ts, 1, 2);
  EXPECT_EQ(d[0], 0.75 + 1.9);
  EXPECT_EQ(d[1], -0.3);
  EXPECT_EQ(d[2], 0.75 - 1.9);
  EXPECT_EQ(d[3], -0.6);
}

// The radix-2 middle bin is an exact negation of Y_1(m/2) and leaves
// Y_0(m/2) alone, whatever the stored twiddle of that row holds.
TEST(RealTwiddle, RadixTwoMiddleIsExactNegation) {
  std::mt19937_64 rng(9);
  for (int32_t m : {4, 6, 16}) {
    for (int32_t stride : {1, 3}) {
      Stage st(2, m, stride, rng);
      const double y0 = st.data[size_t(m / 2) * stride];
      const double y1 = st.data[size_t(m / 2 + m) * stride];
      std::vector<double> tc = st.twCos, ts = st.twSin;
      tc[size_t(m / 2 - 1)] = std::numeric_limits<double>::quiet_NaN();
      ts[size_t(m / 2 - 1)] = std::numeric_limits<double>::quiet_NaN();
      RealTwiddleCodelets[2](st.data.data(), tc.data(), ts.data(), stride, m);
      EXPECT_EQ(st.data[size_t(m / 2) * stride], y0);
      EXPECT_EQ(st.data[size_t(m / 2 + m) * stride], -y1);
      EXPECT_TRUE(std::signbit(st.data[size_t(m / 2 + m) * stride]) != std::signbit(y1));
      EXPECT_LE(MaxRelError(st.Positions(), st.Reference()), 1e-15);
    }
  }
}

// Radix 5, m = 4, N = 20, step by step: bin 0 by RealDFT5 over positions
// 0, 4, 8, 12, 16; the pair k = 1 by CxDFT5 on the twiddled bins 1 and 3 and
// the scatter to 1/19, 5/15, 9/11, 7/13 (conjugate), 3/17 (conjugate); the
// middle k = 2 by the inline 5-point module on positions 2, 6, 10, 14, 18.
TEST(RealTwiddle, RadixFiveWorkedExample) {
  std::mt19937_64 rng(55);
  Stage st(5, 4, 1, rng);
  std::vector<double> d = st.data;  // positions 0..19
  std::vector<double> e = d;
  const double *tc = st.twCos.data(), *ts = st.twSin.data();

  RealDFT5(e.data(), e.data(), 4, 4);

  double zr[5], zi[5];
  zr[0] = d[1];
  zi[0] = d[3];
  for (int l = 1; l < 5; ++l) {
    const double x = d[size_t(1 + 4 * l)], y = d[size_t(3 + 4 * l)];
    zr[l] = tc[l - 1] * x - ts[l - 1] * y;
    zi[l] = ts[l - 1] * x + tc[l - 1] * y;
  }
  CxDFT5(zr, zi, zr, zi, 1, 1);
  e[1] = zr[0];
  e[19] = zi[0];
  e[5] = zr[1];
  e[15] = zi[1];
  e[9] = zr[2];
  e[11] = zi[2];
  e[7] = zr[3];
  e[13] = -zi[3];
  e[3] = zr[4];
  e[17] = -zi[4];

  // Middle: twiddle row 1 (angles pi l/5), t_l = x_l (c_l + i s_l).
  const double *c = tc + 4, *s = ts + 4;
  const double x0 = d[2];
  double tr[5], ti[5];
  for (int l = 1; l < 5; ++l) {
    tr[l] = c[l - 1] * d[size_t(2 + 4 * l)];
    ti[l] = s[l - 1] * d[size_t(2 + 4 * l)];
  }
  const double A = tr[1] + tr[4], B = tr[2] + tr[3], R = A + B;
  const double P = ti[1] + ti[4], Q = ti[2] + ti[3], I = P + Q;
  const double M = (x0 + R) + (-1.25) * R;
  const double U = (A - B) * 0.5590169943749475;
  const double V = ((ti[1] - ti[4]) + (ti[3] - ti[2])) * 0.9510565162951535;
  e[2] = x0 + R;
  e[6] = (V - 1.5388417685876268 * (ti[3] - ti[2])) + (M + U);
  e[10] = ((-0.36327126400268045) * (ti[1] - ti[4]) + V) + (M - U);
  e[14] = ((-0.9510565162951535) * ((tr[1] - tr[4]) + (tr[3] - tr[2])) + 1.5388417685876268 * (tr[3] - tr[2])) +
          ((P - Q) * 0.5590169943749475 + (I + (-1.25) * I));
  e[18] = I;

  RealTwiddleCodelets[5](d.data(), tc, ts, 1, 4);
  for (int p = 0; p < 20; ++p) EXPECT_EQ(d[size_t(p)], e[size_t(p)]) << "position " << p;
  EXPECT_LE(MaxRelError(d, st.Reference()), 2e-15);

  // The inline middle agrees with the general middle routine (complex
  // kernel on the twiddled column) up to rounding.
  double gr[5], gi[5];
  gr[0] = x0;
  gi[0] = 0.0;
  for (int l = 1; l < 5; ++l) {
    gr[l] = tr[l];
    gi[l] = ti[l];
  }
  CxDFT5(gr, gi, gr, gi, 1, 1);
  const double general[5] = {gr[0], gr[1], gr[2], gi[1], gi[0]};
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(e[size_t(2 + 4 * j)], general[j], 1e-15) << "middle output " << j;
}

// The twiddle passes are templates on the value type: a long double
// instantiation (double constants and twiddles, wider arithmetic) runs the
// same code and lands within double rounding of the reference.
TEST(RealTwiddle, TemplateOnValueType) {
  std::mt19937_64 rng(3);
  for (int32_t m : {6, 7}) {
    Stage st(7, m, 1, rng);
    std::vector<long double> w(st.data.begin(), st.data.end());
    fftk::RealTwiddleT<7, long double>(w.data(), st.tc(), st.ts(), 1, m);
    std::vector<double> back(w.begin(), w.end());
    EXPECT_LE(MaxRelError(back, st.Reference()), 1e-15);
  }
}

}  // namespace

namespace {

// The pass is the real kernel on column 0, the pair routine of the radix for
// each k in ascending order and the middle routine for even m: the same bits.
struct Routines {
  int r;
  void (*kernel)(const double *, double *, int32_t, int32_t);
  void (*pair)(double *, double *, const double *, const double *, int32_t);
  void (*middle)(double *, const double *, const double *, int32_t);
};

TEST(RealTwiddle, PassIsKernelPairsAndMiddle) {
#define FFT_REAL_ROUTINES(r) Routines{r, RealDFT##r, RealTwiddlePair##r, RealTwiddleMiddle##r},
  const Routines routines[] = {FFT_REAL_PAIR_RADICES(FFT_REAL_ROUTINES)};
#undef FFT_REAL_ROUTINES
  std::mt19937_64 rng(31);
  for (const Routines &rt : routines) {
    for (int32_t m : {2, 7, 8, 12}) {
      for (int32_t stride : {1, 2}) {
        Stage st(rt.r, m, stride, rng);
        std::vector<double> e = st.data;
        const ptrdiff_t s = stride, step = ptrdiff_t(m) * stride, row = rt.r - 1;
        rt.kernel(e.data(), e.data(), int32_t(step), int32_t(step));
        for (ptrdiff_t k = 1; 2 * k < m; ++k)
          rt.pair(e.data() + k * s, e.data() + (m - k) * s, st.twCos.data() + (k - 1) * row,
                  st.twSin.data() + (k - 1) * row, int32_t(step));
        if (m % 2 == 0)
          rt.middle(e.data() + (m / 2) * s, st.twCos.data() + (m / 2 - 1) * row, st.twSin.data() + (m / 2 - 1) * row,
                    int32_t(step));
        RealTwiddleCodelets[rt.r](st.data.data(), st.tc(), st.ts(), stride, m);
        for (size_t i = 0; i < e.size(); ++i)
          ASSERT_EQ(st.data[i], e[i]) << "radix " << rt.r << " m " << m << " element " << i;
      }
    }
  }
}

}  // namespace
