// Complex DFT kernels and codelets against a directly summed long-double DFT,
// their exact cases, in-place use, strides, and the vector instantiation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "fft/codelets.h"
#include "support/reference_dft.h"
#include "fft/cx_codelets_t.h"
#include "fft/cx_kernels.h"

namespace {

using Kernel = void (*)(const double *, const double *, double *, double *, int32_t, int32_t);

// Pairs a radix with the kernel that computes it. The tests size their buffers and choose their
// error bound from r, so r must be the transform length that fn really reads and writes.
struct KernelEntry {
  int r;
  Kernel fn;
};

// Most kernel tests loop over this table, so a kernel added here gets the accuracy, in-place,
// impulse, constant-input and NaN checks together. Radices 2 and 4 have no entry; the vector
// codelet test covers them through their own leaf and twiddle templates.
const KernelEntry kKernels[] = {{3, CxDFT3},   {5, CxDFT5},   {7, CxDFT7},   {8, CxDFT8},   {9, CxDFT9},
                                {10, CxDFT10}, {11, CxDFT11}, {13, CxDFT13}, {14, CxDFT14}, {16, CxDFT16},
                                {17, CxDFT17}, {18, CxDFT18}, {19, CxDFT19}, {29, CxDFT29}, {31, CxDFT31},
                                {32, CxDFT32}, {37, CxDFT37}, {41, CxDFT41}, {43, CxDFT43}};

// Bound on max_k |X_k - ref_k| / max_k |ref_k| for an r-point transform.
double Bound(int r) { return 4e-16 * r; }

// The L suffix matters: without it the literal would be rounded to double before it is stored, and
// every angle built from it would carry that error.
constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// e^(-2 pi i n/N) in long double, from the exact residue n mod N.
void Root(long long n, long long N, long double &c, long double &s) {
  // Reducing in integers is exact and keeps the angle within one turn, so a large n costs no
  // accuracy. The remainder takes the sign of n in C++, hence the correction that follows: n = -3,
  // N = 8 stays -3 and becomes 5.
  n %= N;
  if (n < 0) n += N;
  const long double a = kTwoPi * static_cast<long double>(n) / static_cast<long double>(N);
  c = cosl(a);
  // The minus sign selects the forward transform, the same sign convention as the sine row of the
  // 32-point twiddle table.
  s = -sinl(a);
}

// The DFT of r complex values at stride is in long double (shared reference).
void DirectDft(int r, const double *xr, const double *xi, std::ptrdiff_t is, std::vector<long double> &Xr,
               std::vector<long double> &Xi) {
  // Only the input is strided. The results are stored densely, so bin k is at index k whatever the
  // value of is.
  const std::vector<fftref::cld> X = fftref::Forward(xr, xi, r, is);
  Xr.resize(r);
  Xi.resize(r);
  for (int k = 0; k < r; ++k) {
    Xr[k] = X[k].real();
    Xi[k] = X[k].imag();
  }
}

// max |X - ref| / max |ref| over r outputs at stride os.
double RelError(int r, const double *yr, const double *yi, std::ptrdiff_t os, const std::vector<long double> &Xr,
                const std::vector<long double> &Xi) {
  // The error is measured against the largest reference bin and not bin by bin, so a bin that
  // happens to cancel almost to zero does not inflate it. The reference must have a non-zero bin,
  // or the final division has no meaning; the callers pass transforms of random data.
  long double err = 0, ref = 0;
  for (int k = 0; k < r; ++k) {
    err = std::max(err, hypotl(yr[k * os] - Xr[k], yi[k * os] - Xi[k]));
    ref = std::max(ref, hypotl(Xr[k], Xi[k]));
  }
  return static_cast<double>(err / ref);
}

// Lies outside the [-1, 1) range of RandomVec, so it can't be confused with input data. It is
// stored and compared as the same double, which makes the exact equality tests on gaps valid.
const double kSentinel = -12345.678;

// The generator is taken by reference and advances with each draw. Adding or reordering calls in a
// test therefore changes all the data drawn after them, even though the seed is fixed.
std::vector<double> RandomVec(std::mt19937_64 &g, std::size_t n) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> v(n);
  for (auto &x : v) x = u(g);
  return v;
}

// Stricter than ==, which treats +0.0 and -0.0 as equal, and it also accepts two NaNs when their
// bit patterns match.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The local static keeps the map alive between calls, so a test can store a radix's worst error
// and print the table later. The map orders its keys, so rows come out by ascending radix.
std::map<int, double> &ErrorTable() {
  static std::map<int, double> t;
  return t;
}
std::map<int, double> &LeafErrorTable() {
  static std::map<int, double> t;
  return t;
}
std::map<int, double> &TwiddleErrorTable() {
  static std::map<int, double> t;
  return t;
}

// ----------------------------------------------------------------- kernels

TEST(CxKernels, AccuracyInPlaceAndStrides) {
  std::mt19937_64 g(2024);
  for (const auto &k : kKernels) {
    const int r = k.r;
    double worst = 0;
    struct Strides {
      int is, os;
    };
    // Covers contiguous data, then an input stride above the output stride, then the reverse, so a
    // kernel that swapped the two strides would be noticed.
    for (Strides st : {Strides{1, 1}, Strides{3, 2}, Strides{2, 5}}) {
      for (int trial = 0; trial < 20; ++trial) {
        // Each buffer includes the gap after the last element. With r = 3 and os = 2, nout is 6:
        // outputs go to 0, 2 and 4, and the sentinels at 1, 3 and 5 must survive.
        const std::size_t nin = static_cast<std::size_t>(r) * st.is, nout = static_cast<std::size_t>(r) * st.os;
        std::vector<double> xr = RandomVec(g, nin), xi = RandomVec(g, nin);
        std::vector<double> yr(nout, kSentinel), yi(nout, kSentinel);
        k.fn(xr.data(), xi.data(), yr.data(), yi.data(), st.is, st.os);
        std::vector<long double> Xr, Xi;
        DirectDft(r, xr.data(), xi.data(), st.is, Xr, Xi);
        const double e = RelError(r, yr.data(), yi.data(), st.os, Xr, Xi);
        worst = std::max(worst, e);
        ASSERT_LE(e, Bound(r)) << "radix " << r;
        // Gaps between the outputs are untouched.
        for (std::size_t e2 = 0; e2 < nout; ++e2) {
          if (e2 % st.os != 0) {
            ASSERT_EQ(yr[e2], kSentinel) << "radix " << r;
            ASSERT_EQ(yi[e2], kSentinel) << "radix " << r;
          }
        }
        // In place, equal strides: the same bits as out of place.
        std::vector<double> zr(xr), zi(xi), wr(nin, kSentinel), wi(nin, kSentinel);
        // A separate out-of-place run is needed because yr was written with stride os, while an
        // in-place result lies at stride is. Writing wr at stride is gives both results the same
        // layout.
        k.fn(xr.data(), xi.data(), wr.data(), wi.data(), st.is, st.is);
        // Input and output are the same arrays here, so a kernel that stored an output before
        // reading every input it still needs would give different bits from the run above.
        k.fn(zr.data(), zi.data(), zr.data(), zi.data(), st.is, st.is);
        for (std::size_t e2 = 0; e2 < nin; ++e2) {
          // Only positions on the stride are compared. In the gaps wr still holds the sentinel
          // while zr holds the original input, so they differ by design.
          ASSERT_TRUE(SameBits(zr[e2], wr[e2]) || e2 % st.is != 0) << "radix " << r;
          ASSERT_TRUE(SameBits(zi[e2], wi[e2]) || e2 % st.is != 0) << "radix " << r;
          if (e2 % st.is != 0) {
            ASSERT_EQ(zr[e2], xr[e2]);  // in-place gaps untouched too
            ASSERT_EQ(zi[e2], xi[e2]);
          }
        }
      }
    }
    // Reached only when all shapes and trials of this radix have passed, since a failed ASSERT
    // leaves the test at once.
    ErrorTable()[r] = worst;
  }
  std::printf("kernel  max relative error  bound (4e-16 r)\n");
  for (const auto &[r, e] : ErrorTable()) std::printf("CxDFT%-3d %.3e  %.3e\n", r, e, Bound(r));
}

// A single non-zero input x_0 gives every bin exactly x_0.
TEST(CxKernels, ImpulseIsExact) {
  // The comparison is exact, with no tolerance: by definition each bin is x_0 plus products with
  // zero, so a kernel must not rebuild x_0 through a step that rounds.
  for (const auto &k : kKernels) {
    std::vector<double> xr(k.r, 0.0), xi(k.r, 0.0), yr(k.r), yi(k.r);
    xr[0] = 0.7315;
    xi[0] = -1.9237;
    k.fn(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1);
    for (int q = 0; q < k.r; ++q) {
      EXPECT_EQ(yr[q], xr[0]) << "radix " << k.r << " bin " << q;
      EXPECT_EQ(yi[q], xi[0]) << "radix " << k.r << " bin " << q;
    }
  }
}

// A constant input c = 1 + i gives X_0 = r(1 + i) exactly and zeros elsewhere:
// exactly for every radix whose common term -r/(r-1) S rounds back to -r
// (all but a few; those stay within rounding of zero).
TEST(CxKernels, ConstantInputGivesZeros) {
  std::printf("constant input: bins 1..r-1 exactly zero for radices:");
  for (const auto &k : kKernels) {
    std::vector<double> xr(k.r, 1.0), xi(k.r, 1.0), yr(k.r), yi(k.r);
    k.fn(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1);
    EXPECT_EQ(yr[0], k.r);
    EXPECT_EQ(yi[0], k.r);
    // Stays true only if bins 1 to r-1 are all zero in both parts. The comparison with 0.0 also
    // accepts -0.0.
    bool exact = true;
    for (int q = 1; q < k.r; ++q) {
      // Bound is relative, so it is scaled by r, the size of each part of X_0. For r = 7 the
      // absolute limit is 4e-16 * 7 * 7, about 2e-14.
      EXPECT_LE(std::fabs(yr[q]), Bound(k.r) * k.r) << "radix " << k.r;
      EXPECT_LE(std::fabs(yi[q]), Bound(k.r) * k.r) << "radix " << k.r;
      exact = exact && yr[q] == 0.0 && yi[q] == 0.0;
    }
    // Printing is purely informative: a radix outside the list below may appear here, but nothing
    // requires it to.
    if (exact) std::printf(" %d", k.r);
    // The radices whose exact zeros the engine promises.
    for (int r : {3, 5, 8, 9, 10, 11, 16, 17, 18, 32, 41})
      if (r == k.r) {
        EXPECT_TRUE(exact) << "radix " << r;
      }
  }
  std::printf("\n");
}

// A NaN among the inputs makes every output NaN.
TEST(CxKernels, NaNReachesEveryBin) {
  for (const auto &k : kKernels) {
    // The NaN is tried at both ends of the input, in the real part only.
    for (int pos : {0, k.r - 1}) {
      std::vector<double> xr(k.r, 0.5), xi(k.r, -0.25), yr(k.r), yi(k.r);
      xr[pos] = std::nan("");
      k.fn(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1);
      // Either part may carry the NaN. By definition the imaginary part of bin 0 is the sum of the
      // imaginary inputs, which are all finite here, so requiring NaN in both parts would be too
      // strict.
      for (int q = 0; q < k.r; ++q) EXPECT_TRUE(std::isnan(yr[q]) || std::isnan(yi[q])) << k.r << " " << q;
    }
  }
}

TEST(CxKernels, ThirtyTwoPointTwiddles) {
  // Row 0 holds cosines and row 1 negated sines, with k stored at index k-1. That is why the sine
  // check below adds sinl(a) instead of subtracting it.
  for (int k = 1; k <= 15; ++k) {
    const long double a = kTwoPi * k / 32;
    const double c = CxDFT32Twiddles[0][k - 1], s = CxDFT32Twiddles[1][k - 1];
    // The limit is 2^-54, half the spacing of doubles in [0.5, 1). Smaller entries are spaced more
    // finely, so for them this check is looser than correct rounding.
    EXPECT_LE(std::fabs(static_cast<long double>(c) - cosl(a)), 0.5L * std::ldexp(1.0, -53)) << k;
    EXPECT_LE(std::fabs(static_cast<long double>(s) + sinl(a)), 0.5L * std::ldexp(1.0, -53)) << k;
  }
  // Index 7 is k = 8, a quarter turn. The tolerance above would accept a tiny non-zero cosine, but
  // the sums below are exact only if the twiddle is exactly -i, so both values are pinned.
  EXPECT_EQ(CxDFT32Twiddles[0][7], 0.0);
  EXPECT_EQ(CxDFT32Twiddles[1][7], -1.0);
  // X_8 = A_8 - i B_8 and X_24 = A_8 + i B_8 with no rounding from the twiddle.
  std::mt19937_64 g(8);
  std::vector<double> xr = RandomVec(g, 32), xi = RandomVec(g, 32), yr(32), yi(32);
  double ar[16], ai[16], br[16], bi[16];
  // Stride 2 from offset 0 transforms the even inputs into A, and the next call does the odd ones
  // into B. These are the two halves of a radix-2 split of the 32-point transform.
  CxDFT16(xr.data(), xi.data(), ar, ai, 2, 1);
  CxDFT16(xr.data() + 1, xi.data() + 1, br, bi, 2, 1);
  CxDFT32(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1);
  // Multiplying B_8 by -i turns (br, bi) into (bi, -br), so each part of X_8 and X_24 is a single
  // addition or subtraction. Exact equality also requires the 32-point kernel to reach the same
  // A_8 and B_8 bits as CxDFT16.
  EXPECT_EQ(yr[8], ar[8] + bi[8]);
  EXPECT_EQ(yi[8], ai[8] - br[8]);
  EXPECT_EQ(yr[24], ar[8] - bi[8]);
  EXPECT_EQ(yi[24], ai[8] + br[8]);
}

// ----------------------------------------------------------------- codelets

TEST(CxCodelets, TablesHoldExactlyTheRadices) {
  // Checks both directions: a listed radix must have an entry in both tables, and every other slot
  // must be null, so callers can use null to detect an unsupported radix.
  for (int r = 0; r < kCodeletTableSize; ++r) {
    bool is = false;
    for (int32_t q : kCodeletRadices) is = is || q == r;
    EXPECT_EQ(CxLeafCodelets[r] != nullptr, is) << r;
    EXPECT_EQ(CxTwiddleCodelets[r] != nullptr, is) << r;
  }
}

TEST(CxCodelets, LeafAccuracyStridesAndGaps) {
  std::mt19937_64 g(77);
  struct Shape {
    int howmany, is, os;
  };
  for (int32_t r : kCodeletRadices) {
    const CxLeafFn leaf = CxLeafCodelets[r];
    double worst = 0;
    // The howmany values include 1 and an odd 3 as well as even counts, so codelets that process
    // transforms in pairs also have to deal with a leftover one.
    for (Shape sh : {Shape{1, 1, 1}, Shape{3, 2, 1}, Shape{4, 1, 3}, Shape{2, 3, 2}}) {
      const std::size_t nin = static_cast<std::size_t>(r) * sh.howmany * sh.is;
      const std::size_t nout = static_cast<std::size_t>(r) * sh.howmany * sh.os;
      std::vector<double> xr = RandomVec(g, nin), xi = RandomVec(g, nin);
      std::vector<double> yr(nout, kSentinel), yi(nout, kSentinel);
      leaf(xr.data(), xi.data(), yr.data(), yi.data(), sh.is, sh.os, sh.howmany);
      for (int i = 0; i < sh.howmany; ++i) {
        std::vector<long double> Xr, Xi;
        // Input transforms are interleaved: transform i starts at i*is and steps by howmany*is.
        // With r = 5, howmany = 3 and is = 2, transform 1 reads 2, 8, 14, 20 and 26.
        DirectDft(r, xr.data() + static_cast<std::ptrdiff_t>(i) * sh.is, xi.data() + static_cast<std::ptrdiff_t>(i) * sh.is,
                  static_cast<std::ptrdiff_t>(sh.howmany) * sh.is, Xr, Xi);
        // Outputs, by contrast, lie one transform after another, each taking r*os slots. For r = 5
        // and os = 1, transform 1 fills 5 to 9.
        const std::ptrdiff_t o = static_cast<std::ptrdiff_t>(i) * r * sh.os;
        const double e = RelError(r, yr.data() + o, yi.data() + o, sh.os, Xr, Xi);
        worst = std::max(worst, e);
        ASSERT_LE(e, Bound(r)) << "radix " << r;
      }
      for (std::size_t e = 0; e < nout; ++e)
        if (e % sh.os != 0) {
          ASSERT_TRUE(yr[e] == kSentinel && yi[e] == kSentinel) << "radix " << r;
        }
    }
    // howmany 0 (and below) writes nothing.
    double yr0[4] = {kSentinel, kSentinel, kSentinel, kSentinel}, yi0[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
    // Null inputs make the check stronger: a codelet that loaded any element before testing
    // howmany would read through a null pointer.
    leaf(nullptr, nullptr, yr0, yi0, 1, 1, 0);
    leaf(nullptr, nullptr, yr0, yi0, 1, 1, -3);
    for (int q = 0; q < 4; ++q) EXPECT_TRUE(yr0[q] == kSentinel && yi0[q] == kSentinel);
    LeafErrorTable()[r] = worst;
  }
  std::printf("leaf     max relative error\n");
  for (const auto &[r, e] : LeafErrorTable()) std::printf("CxLeaf%-3d %.3e\n", r, e);
}

// Stage twiddles of radix r over sub-transforms of length m: rows k-1 of r-1
// entries cos(2 pi jk/N), -sin(2 pi jk/N).
void StageTwiddles(int r, int m, std::vector<double> &c, std::vector<double> &s) {
  // Row k = 0 and column j = 0 are left out because those twiddles are 1. For r = 3, m = 4 the
  // size is 2 * 3 = 6, and the entry for k = 2, j = 1 is at index 2. With m = 1 both arrays are
  // empty.
  c.assign(static_cast<std::size_t>(r - 1) * (m - 1), 0.0);
  s.assign(c.size(), 0.0);
  for (int k = 1; k < m; ++k)
    for (int j = 1; j < r; ++j) {
      long double cc, ss;
      Root(static_cast<long long>(j) * k, static_cast<long long>(r) * m, cc, ss);
      c[(k - 1) * (r - 1) + (j - 1)] = static_cast<double>(cc);
      s[(k - 1) * (r - 1) + (j - 1)] = static_cast<double>(ss);
    }
}

TEST(CxCodelets, TwiddleAccuracyAndGaps) {
  std::mt19937_64 g(99);
  struct Shape {
    int m, stride;
  };
  for (int32_t r : kCodeletRadices) {
    const CxTwiddleFn tw = CxTwiddleCodelets[r];
    double worst = 0;
    for (Shape sh : {Shape{1, 1}, Shape{1, 3}, Shape{2, 1}, Shape{5, 2}, Shape{8, 1}}) {
      const int m = sh.m, N = r * m;
      const std::size_t n = static_cast<std::size_t>(N) * sh.stride;
      std::vector<double> re = RandomVec(g, n), im = RandomVec(g, n);
      // The pass works in place, so the gaps must be marked after the random fill and before the
      // call; the same arrays are checked for sentinels afterwards.
      for (std::size_t e = 0; e < n; ++e)
        if (e % sh.stride != 0) re[e] = im[e] = kSentinel;
      std::vector<double> c, s;
      StageTwiddles(r, m, c, s);
      // Reference: X_(k+qm) = sum_j (Y_j[k] w_N^(jk)) w_r^(jq), the r-point
      // DFT of each twiddled column.
      std::vector<long double> Xr(N, 0.0L), Xi(N, 0.0L);
      // The reference has to be finished before the codelet runs, because the codelet overwrites
      // re and im. Column k takes elements k + j*m and returns its bins to the same places: for r
      // = 3, m = 2, column 1 uses 1, 3 and 5.
      for (int k = 0; k < m; ++k) {
        std::vector<fftref::cld> col(r);
        for (int j = 0; j < r; ++j)
          col[j] = fftref::Mul(fftref::cld(re[(k + j * m) * sh.stride], im[(k + j * m) * sh.stride]),
                               fftref::Root(static_cast<int64_t>(j) * k, N));
        const std::vector<fftref::cld> Z = fftref::Forward(col);
        for (int q = 0; q < r; ++q) {
          Xr[k + q * m] = Z[q].real();
          Xi[k + q * m] = Z[q].imag();
        }
      }
      // m = 1 leaves the twiddle arrays unread: pass null.
      tw(re.data(), im.data(), m > 1 ? c.data() : nullptr, m > 1 ? s.data() : nullptr, sh.stride, m);
      // Error of the whole pass relative to its largest output.
      long double err = 0, ref = 0;
      for (int e = 0; e < N; ++e) {
        err = std::max(err, hypotl(re[e * sh.stride] - Xr[e], im[e * sh.stride] - Xi[e]));
        ref = std::max(ref, hypotl(Xr[e], Xi[e]));
      }
      const double rel = static_cast<double>(err / ref);
      worst = std::max(worst, rel);
      ASSERT_LE(rel, Bound(r)) << "radix " << r << " m " << m;
      for (std::size_t e = 0; e < n; ++e)
        if (e % sh.stride != 0) {
          ASSERT_TRUE(re[e] == kSentinel && im[e] == kSentinel) << "radix " << r;
        }
    }
    TwiddleErrorTable()[r] = worst;
  }
  std::printf("twiddle  max relative error\n");
  for (const auto &[r, e] : TwiddleErrorTable()) std::printf("CxTwiddle%-3d %.3e\n", r, e);
}

// ----------------------------------------------------------------- vector instantiation

// Two transforms side by side, one per lane (GCC vector extension).
using V2 = fftk::V2d;

// Strides are std::ptrdiff_t here, while the Kernel alias above uses int32_t. The two pointer
// types are distinct, so entries of kKernels and kPairs are not interchangeable.
template <class T>
using KernelT = void (*)(const T *, const T *, T *, T *, std::ptrdiff_t, std::ptrdiff_t);

// Holds the double and two-lane forms of one radix's kernel. Both must compute the same r, because
// one r sizes the buffers for both.
struct KernelPair {
  int r;
  KernelT<double> scalar;
  KernelT<V2> vector;
};

}  // namespace
namespace fftk {
// Maps a radix to its double kernel at compile time, so that code templated on R can pass the
// kernel as a template argument. The specialisations must be in this namespace and come before any
// use of them; a radix missing from the macro list keeps the null default.
template <int R>
constexpr CxKernelT<double> CxDFTKernel = nullptr;
#define FFT_KERNEL_OF(r) \
  template <>            \
  constexpr CxKernelT<double> CxDFTKernel<r> = CxDFT##r##D;
FFT_CX_KERNEL_RADICES(FFT_KERNEL_OF)
#undef FFT_KERNEL_OF
}  // namespace fftk
namespace {

// The trailing comma separates the entries as the radix list expands. FFT_PAIR(5) becomes
// KernelPair{5, fftk::CxDFT5D, fftk::CxDFT5V}, so the table follows the list without being edited
// by hand.
#define FFT_PAIR(r) KernelPair{r, fftk::CxDFT##r##D, fftk::CxDFT##r##V},
const KernelPair kPairs[] = {FFT_CX_KERNEL_RADICES(FFT_PAIR)};
#undef FFT_PAIR

TEST(CxKernels, VectorInstantiationGivesTheSameBits) {
  std::mt19937_64 g(5);
  for (const auto &k : kPairs) {
    const int r = k.r;
    // The two lanes get different data, so a vector kernel that mixed lanes would disagree with
    // the scalar runs.
    std::vector<double> xr = RandomVec(g, 2 * r), xi = RandomVec(g, 2 * r);  // lane l at j + l*r
    std::vector<V2> vr(r), vi(r), wr(r), wi(r);
    for (int j = 0; j < r; ++j) {
      vr[j] = V2{xr[j], xr[j + r]};
      vi[j] = V2{xi[j], xi[j + r]};
    }
    k.vector(vr.data(), vi.data(), wr.data(), wi.data(), 1, 1);
    for (int lane = 0; lane < 2; ++lane) {
      std::vector<double> yr(r), yi(r);
      k.scalar(xr.data() + lane * r, xi.data() + lane * r, yr.data(), yi.data(), 1, 1);
      for (int q = 0; q < r; ++q) {
        ASSERT_TRUE(SameBits(yr[q], wr[q][lane])) << "radix " << r << " bin " << q;
        ASSERT_TRUE(SameBits(yi[q], wi[q][lane])) << "radix " << r << " bin " << q;
      }
    }
  }
}

// The codelets are template arguments, so radices with dedicated templates and those built from a
// generic one share this check. R must match both of them, as it also picks the scalar reference
// from the tables.
template <int R, void (*Leaf)(const V2 *, const V2 *, V2 *, V2 *, int32_t, int32_t, int32_t),
          void (*Twid)(V2 *, V2 *, const V2 *, const V2 *, int32_t, int32_t)>
void CheckVectorCodelets() {
  std::mt19937_64 g(R);
  const int hm = 3, m = 4, N = R * m;
  // Leaf: two independent batches, one per lane.
  std::vector<double> xr = RandomVec(g, 2 * R * hm), xi = RandomVec(g, 2 * R * hm);
  std::vector<V2> vr(R * hm), vi(R * hm), wr(R * hm), wi(R * hm);
  for (int e = 0; e < R * hm; ++e) {
    vr[e] = V2{xr[e], xr[e + R * hm]};
    vi[e] = V2{xi[e], xi[e + R * hm]};
  }
  Leaf(vr.data(), vi.data(), wr.data(), wi.data(), 1, 1, hm);
  for (int lane = 0; lane < 2; ++lane) {
    std::vector<double> yr(R * hm), yi(R * hm);
    // The reference is the table's codelet and not a scalar instance of Leaf, so this also ties
    // the vector template to the code that callers get from the table.
    CxLeafCodelets[R](xr.data() + lane * R * hm, xi.data() + lane * R * hm, yr.data(), yi.data(), 1, 1, hm);
    for (int e = 0; e < R * hm; ++e)
      ASSERT_TRUE(SameBits(yr[e], wr[e][lane]) && SameBits(yi[e], wi[e][lane])) << "leaf " << R;
  }
  // Twiddle pass: two independent stages, one per lane, same twiddles.
  std::vector<double> c, s;
  StageTwiddles(R, m, c, s);
  std::vector<V2> vc(c.size()), vs(s.size());
  for (std::size_t e = 0; e < c.size(); ++e) {
    // Each twiddle is copied into both lanes, because the two stages differ in their data but not
    // in their factors.
    vc[e] = V2{c[e], c[e]};
    vs[e] = V2{s[e], s[e]};
  }
  std::vector<double> ar = RandomVec(g, 2 * N), ai = RandomVec(g, 2 * N);
  std::vector<V2> ur(N), ui(N);
  for (int e = 0; e < N; ++e) {
    ur[e] = V2{ar[e], ar[e + N]};
    ui[e] = V2{ai[e], ai[e + N]};
  }
  // Works in place on ur and ui, which were filled from ar and ai beforehand. The scalar passes
  // below can therefore overwrite ar and ai, each lane within its own N elements.
  Twid(ur.data(), ui.data(), vc.data(), vs.data(), 1, m);
  for (int lane = 0; lane < 2; ++lane) {
    CxTwiddleCodelets[R](ar.data() + lane * N, ai.data() + lane * N, c.data(), s.data(), 1, m);
    for (int e = 0; e < N; ++e)
      ASSERT_TRUE(SameBits(ar[e + lane * N], ur[e][lane]) && SameBits(ai[e + lane * N], ui[e][lane]))
          << "twiddle " << R;
  }
}

// The expansion ends in a semicolon, which is why the uses below follow one another with no
// separator.
#define FFT_GENERIC(r) \
  CheckVectorCodelets<r, fftk::CxLeafT<V2, r, fftk::CxDFT##r##V>, fftk::CxTwiddleT<V2, r, fftk::CxDFT##r##V>>();

TEST(CxCodelets, VectorInstantiationGivesTheSameBits) {
  // Radices 2 and 4 have their own leaf and twiddle templates, and radix 3 combines the generic
  // leaf with its own twiddle. An ASSERT that fails in the helper returns only from the helper, so
  // the remaining radices still run.
  CheckVectorCodelets<2, fftk::CxLeaf2T<V2>, fftk::CxTwiddle2T<V2>>();
  CheckVectorCodelets<3, fftk::CxLeafT<V2, 3, fftk::CxDFT3V>, fftk::CxTwiddle3T<V2>>();
  CheckVectorCodelets<4, fftk::CxLeaf4T<V2>, fftk::CxTwiddle4T<V2>>();
  FFT_GENERIC(5) FFT_GENERIC(7) FFT_GENERIC(8) FFT_GENERIC(9) FFT_GENERIC(10) FFT_GENERIC(11) FFT_GENERIC(13)
  FFT_GENERIC(14) FFT_GENERIC(16) FFT_GENERIC(17) FFT_GENERIC(18) FFT_GENERIC(19) FFT_GENERIC(29) FFT_GENERIC(31)
  FFT_GENERIC(32) FFT_GENERIC(37) FFT_GENERIC(41) FFT_GENERIC(43)
}
#undef FFT_GENERIC

}  // namespace

namespace {

// The table's codelets take neighbouring transforms and columns in pairs;
// they give the same bits as the one-at-a-time loops.
template <int R>
void CheckPairedAgainstPlain() {
  std::mt19937_64 g(R + 100);
  // An odd howmany can't be split wholly into pairs, so the leftover transform is compared too.
  // Strides above 1 make the paired loads and stores work on scattered elements.
  const int hm = 5, is = 2, os = 3;
  std::vector<double> xr = RandomVec(g, R * hm * is), xi = RandomVec(g, R * hm * is);
  // All four arrays start as copies of the same sentinels. The comparison can then cover every
  // index: a gap written by only one of the two codelets shows up as a difference.
  std::vector<double> ar(R * hm * os, kSentinel), ai(ar), br(ar), bi(ar);
  CxLeafCodelets[R](xr.data(), xi.data(), ar.data(), ai.data(), is, os, hm);
  // Instantiates the generic leaf with the plain double kernel as the one-at-a-time reference,
  // with the same arguments as the table's codelet.
  fftk::CxLeafT<double, R, fftk::CxDFTKernel<R>>(xr.data(), xi.data(), br.data(), bi.data(), is, os, hm);
  for (std::size_t e = 0; e < ar.size(); ++e) ASSERT_TRUE(SameBits(ar[e], br[e]) && SameBits(ai[e], bi[e])) << R;
  const int m = 7, stride = 2, N = R * m;
  std::vector<double> c, s;
  StageTwiddles(R, m, c, s);
  // vr and vi are copied before either pass runs, since both passes overwrite their data. The gaps
  // hold random values here, equal in both copies, and are compared as well.
  std::vector<double> ur = RandomVec(g, N * stride), ui = RandomVec(g, N * stride), vr(ur), vi(ui);
  CxTwiddleCodelets[R](ur.data(), ui.data(), c.data(), s.data(), stride, m);
  fftk::CxTwiddleT<double, R, fftk::CxDFTKernel<R>>(vr.data(), vi.data(), c.data(), s.data(), stride, m);
  for (std::size_t e = 0; e < ur.size(); ++e) ASSERT_TRUE(SameBits(ur[e], vr[e]) && SameBits(ui[e], vi[e])) << R;
}

// Radices 2, 3 and 4 are not compared here. Each call generates its own data from a seed based on
// R, so the calls don't depend on their order.
TEST(CxCodelets, PairedLoopsGiveTheSameBitsAsPlainLoops) {
  CheckPairedAgainstPlain<5>();
  CheckPairedAgainstPlain<7>();
  CheckPairedAgainstPlain<8>();
  CheckPairedAgainstPlain<9>();
  CheckPairedAgainstPlain<10>();
  CheckPairedAgainstPlain<11>();
  CheckPairedAgainstPlain<13>();
  CheckPairedAgainstPlain<14>();
  CheckPairedAgainstPlain<16>();
  CheckPairedAgainstPlain<17>();
  CheckPairedAgainstPlain<18>();
  CheckPairedAgainstPlain<19>();
  CheckPairedAgainstPlain<29>();
  CheckPairedAgainstPlain<31>();
  CheckPairedAgainstPlain<32>();
  CheckPairedAgainstPlain<37>();
  CheckPairedAgainstPlain<41>();
  CheckPairedAgainstPlain<43>();
}

}  // namespace
