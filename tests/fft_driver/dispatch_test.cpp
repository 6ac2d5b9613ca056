// Every vector width the engine can pick at table build time (two lanes,
// AVX2's four, AVX-512's eight) gives the same bits, on lengths that cover
// every path of the drivers: powers of two, mixed radices, the generic
// primes 23 and 47 as leaf and as pass, Rader as leaf and as pass, and
// nested Rader, and the long lengths of the four-step split and of the real
// transform through a complex one of half the length. Complex and real,
// forward and inverse, with strides and interleaved complex arrays; and the
// inverse on interleaved arrays against its definition from the forward one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fft/cx_wide.h"
#include "fft/fft.h"
#include "fft/prime_codelets.h"
#include "fft/real_wide.h"
#include "table_ref.h"

namespace {

using fftref::TableRef;

struct Outputs {
    std::vector<double> cx, cxInv, re, reInv;
};

// All four transforms of one random input, the table built at the current
// lane cap (the test holds no table, so every length is built afresh).
// is = os = 0 runs the complex transforms on interleaved arrays (imaginary
// parts one double after the real ones, stride 2), as the heads do.
Outputs TransformAll(int32_t n, int32_t is, int32_t os) {
    const bool pairs = is == 0;
    if (pairs) is = os = 2;
    TableRef tab(n);
    EXPECT_NE(tab.t, nullptr);
    Outputs o;
    if (tab.t == nullptr) return o;
    std::mt19937_64 rng(static_cast<uint64_t>(n) * 7 + is);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const size_t N = static_cast<size_t>(n);
    std::vector<double> xr(N * is), xi(N * is), yr(N * os), yi(N * os);
    for (auto &v : xr) v = u(rng);
    for (auto &v : xi) v = u(rng);
    auto keep = [&](std::vector<double> &dst, bool both) {
        dst.assign(yr.begin(), yr.end());
        if (both) dst.insert(dst.end(), yi.begin(), yi.end());
    };
    const double *inIm = pairs ? xr.data() + 1 : xi.data();
    double *outIm = pairs ? yr.data() + 1 : yi.data();
    EXPECT_EQ(zmCxFFT(tab.t, xr.data(), inIm, yr.data(), outIm, is, os, n), 0);
    keep(o.cx, true);
    EXPECT_EQ(zmCxInvFFT(tab.t, xr.data(), inIm, yr.data(), outIm, is, os, n), 0);
    keep(o.cxInv, true);
    EXPECT_EQ(zmReFFT(tab.t, xr.data(), yr.data(), is, os, n), 0);
    keep(o.re, false);
    std::vector<double> spectrum(xi);  // the inverse overwrites its input
    EXPECT_EQ(zmReInvFFT(tab.t, spectrum.data(), yr.data(), is, os, n), 0);
    keep(o.reInv, false);
    return o;
}

bool SameBits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct LaneCap {
    explicit LaneCap(int lanes) { FFTLimitVectorLanes(lanes); }
    ~LaneCap() { FFTLimitVectorLanes(0); }
};

TEST(FFTDispatch, EveryVectorWidthGivesTheSameBits) {
    // 2^k, 3*2^k and other mixed radices; 23, 47 (generic leaf), 46, 94,
    // 368, 1504 (generic leaf over 2 to 32 transforms), 736, 1081, 1472,
    // 2209 (generic pass); 53, 106, 1009, 2809 (Rader leaf and pass);
    // 719 and 10007 (Rader inside Rader, padded convolutions); 64, 128,
    // 192, 800, 1920, 3072 and 3848 take complex plans of their own, 64 a
    // real one; 12, 48 and 96 one kernel; 15, 20, 25, 30, 40, 75,
    // 375, 1125 and 3375 the real codelets of radices 2, 3, 5 and 10 as leaf
    // and as pass, with full groups of lanes and remainders (batches of 2 to
    // 10 transforms, passes of 2 to 1125 columns, 50 to 300 and 3000 among
    // them); 96, 192, 768, 1024, 2048, 8192, 49152 and 106 the real transform through
    // the complex one of half the length and its split (full groups of
    // lanes and the rest); 512 to 32768
    // the complex plans of the powers of two (radix-2, 4, 8 and 32 passes
    // over 8 to 2048 columns), which with 1920 and 3072 run breadth-first at
    // four and eight lanes, as 192 (3 8 8) and 1000 (5 5 5 8: fifteen
    // groups of eight leaf transforms, one of four and one alone) do over
    // the 8-point leaf; the long lengths: 65536 (four steps, 256 x 256)
    // and 131072 (four steps, 256 x 512, and 256 x 256 under the real
    // transform, whose roots are products of a fine and a coarse one).
    const int32_t lengths[] = {2,    4,    8,     16,   32,  64,   128,  256,  1024, 4096, 65536, 12,   48,   96,
                               192,  768,  3072,  1000, 1001, 1920, 4100, 100000, 23, 47,  46,   736,  1081,
                               2209, 53,   106,   1009, 2809, 719,  10007, 800, 3848, 2048, 8192, 49152, 131072,
                               94,   368,  1504,  1472, 15,    20,   25,  30,   40,   50,   60,   75,    80,
                               100,  300,  750,   3000, 512,   16384, 32768, 375, 1125, 3375};
    std::vector<int> widths;
    for (int lanes : {4, 8})
        if (lanes <= FFTCpuVectorLanes()) widths.push_back(lanes);
    for (const int32_t n : lengths) {
        for (const auto &[is, os] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{0, 0}, std::pair{3, 1}}) {
            // Strided input into a unit-stride output: the breadth-first
            // leaf's gathering loads, on a few of its lengths.
            if (is == 3 && os == 1 && n != 1024 && n != 8192 && n != 1920) continue;
            Outputs base;
            {
                LaneCap cap(2);
                {
                    // Two lanes: the double codelets at every codelet stage.
                    TableRef tab(n);
                    for (const FFTTable *t : {tab.t, tab.t->cxPlan, tab.t->rePlan}) {
                        for (int32_t g = 0; t != nullptr && g < t->stageCount; ++g) {
                            if (t->kind[g] != kFFTCodelet) continue;
                            EXPECT_EQ(t->realLeaf[g], RealLeafCodelets[t->factor[g]]) << n;
                            EXPECT_EQ(t->realTwiddle[g], RealTwiddleCodelets[t->factor[g]]) << n;
                        }
                    }
                }
                base = TransformAll(n, is, os);
            }
            for (int lanes : widths) {
                LaneCap cap(lanes);
                {
                    // The table (and the plans it may carry) really takes
                    // the wide codelet of its leaf radix.
                    TableRef tab(n);
                    const FFTTable *plans[] = {tab.t, tab.t->cxPlan, tab.t->rePlan};
                    for (const FFTTable *t : plans) {
                        if (t == nullptr) continue;
                        const int32_t s = t->stageCount - 1;
                        if (t->kind[s] != kFFTCodelet) continue;
                        EXPECT_EQ(t->cxLeaf[s], CxWideLeafCodelet(t->factor[s], lanes)) << n;
                        if (const RealLeafFn wide = RealWideLeafCodelet(t->factor[s], lanes)) {
                            EXPECT_EQ(t->realLeaf[s], wide) << n;
                        }
                        // And every pass the wide real pass of its radix.
                        for (int32_t g = 0; g < s; ++g) {
                            if (t->kind[g] != kFFTCodelet) continue;
                            if (const RealTwiddleFn wide = RealWideTwiddleCodelet(t->factor[g], lanes)) {
                                EXPECT_EQ(t->realTwiddle[g], wide) << n;
                            }
                        }
                    }
                    for (int32_t g = 0; g < tab.t->stageCount; ++g) {
                        if (tab.t->kind[g] != kFFTGeneric) continue;
                        const GenericPrimeCodelets c = GenericPrimeCodeletsFor(tab.t->factor[g], lanes);
                        EXPECT_EQ(tab.t->stage[g]->genericCxLeaf, c.cxLeaf) << n;
                        EXPECT_EQ(tab.t->stage[g]->genericCxTwiddle, c.cxTwiddle) << n;
                    }
                }
                const Outputs o = TransformAll(n, is, os);
                EXPECT_TRUE(SameBits(o.cx, base.cx)) << "complex n " << n << " lanes " << lanes;
                EXPECT_TRUE(SameBits(o.cxInv, base.cxInv)) << "complex inverse n " << n << " lanes " << lanes;
                EXPECT_TRUE(SameBits(o.re, base.re)) << "real n " << n << " lanes " << lanes;
                EXPECT_TRUE(SameBits(o.reInv, base.reInv)) << "real inverse n " << n << " lanes " << lanes;
            }
        }
    }
    if (widths.size() < 2) GTEST_SKIP() << "this CPU runs " << FFTCpuVectorLanes() << " lanes: wider widths not compared";
}

// The inverse on interleaved arrays is the forward spectrum with bins k and
// n-k exchanged and every double multiplied by 1/n once: bit for bit that,
// at every width of the exchange pass, for either part first in the output,
// and nothing written outside the 2n doubles. Every length from 1 to 40 (each
// place where the four-, two- and one-bin steps of the pass meet the middle,
// odd and even), and lengths on every path of the forward transform.
TEST(FFTDispatch, InverseOnPairsIsTheMirroredScaledForward) {
    std::vector<int32_t> lengths;
    for (int32_t n = 1; n <= 40; ++n) lengths.push_back(n);
    for (const int32_t n : {64, 128, 256, 1024, 4096, 65536, 48, 96, 192, 1000, 1001, 1920, 23, 47, 46, 736, 53, 106,
                            1009, 2809, 719, 10007, 131072})
        lengths.push_back(n);
    std::vector<int> widths = {2};
    for (int lanes : {4, 8})
        if (lanes <= FFTCpuVectorLanes()) widths.push_back(lanes);
    constexpr double kGuard = -7.25;
    constexpr size_t kPad = 8;
    for (const int32_t n : lengths) {
        const size_t N = static_cast<size_t>(n);
        std::mt19937_64 rng(static_cast<uint64_t>(n) * 31 + 5);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> z(2 * N);
        for (auto &v : z) v = u(rng);
        for (const bool reFirst : {true, false}) {
            for (const int lanes : widths) {
                LaneCap cap(lanes);
                TableRef tab(n);
                ASSERT_NE(tab.t, nullptr);
                std::vector<double> fwd(2 * N), buf(2 * N + 2 * kPad, kGuard);
                double *y = buf.data() + kPad;
                double *yRe = reFirst ? y : y + 1, *yIm = reFirst ? y + 1 : y;
                ASSERT_EQ(zmCxFFT(tab.t, z.data(), z.data() + 1, fwd.data(), fwd.data() + 1, 2, 2, n), 0);
                ASSERT_EQ(zmCxInvFFT(tab.t, z.data(), z.data() + 1, yRe, yIm, 2, 2, n), 0);
                const double f = 1.0 / n;
                bool same = true;
                for (size_t k = 0; k < N && same; ++k) {
                    const size_t m = (N - k) % N;
                    const double want[2] = {fwd[2 * m] * f, fwd[2 * m + 1] * f};
                    same = std::memcmp(&yRe[2 * k], &want[0], sizeof(double)) == 0 &&
                           std::memcmp(&yIm[2 * k], &want[1], sizeof(double)) == 0;
                }
                EXPECT_TRUE(same) << "n " << n << " lanes " << lanes << (reFirst ? " re first" : " im first");
                for (size_t i = 0; i < kPad; ++i) {
                    EXPECT_EQ(buf[i], kGuard) << "n " << n << " lanes " << lanes << " before, slot " << i;
                    EXPECT_EQ(buf[kPad + 2 * N + i], kGuard) << "n " << n << " lanes " << lanes << " after, slot " << i;
                }
            }
        }
    }
}

// The inverse on split arrays is the forward transform of the exchanged
// parts, exchanged back, every double multiplied by 1/n once: bit for bit
// that at every width, for unit and strided outputs, including the lengths
// whose one kernel stores the scaled bins itself (up to 32 points, 3 Q) and
// those whose last pass does (unit stride).
TEST(FFTDispatch, InverseOnSplitArraysIsTheScaledForwardOfTheExchangedParts) {
    std::vector<int32_t> lengths;
    for (int32_t n = 1; n <= 40; ++n) lengths.push_back(n);
    // Last passes of radix 2, 3, 4, 5, 8, 10 and 32, some with columns past
    // the full groups of lanes, in the recursive and breadth-first orders;
    // 65536 the four-step path, which scales as it copies its rows back.
    for (const int32_t n : {48, 64, 80, 192, 250, 512, 1000, 2048, 4096, 6000, 53, 65536}) lengths.push_back(n);
    std::vector<int> widths = {2};
    for (int lanes : {4, 8})
        if (lanes <= FFTCpuVectorLanes()) widths.push_back(lanes);
    for (const int32_t n : lengths) {
        const size_t N = static_cast<size_t>(n);
        std::mt19937_64 rng(static_cast<uint64_t>(n) * 17 + 3);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> xr(N), xi(N);
        for (size_t j = 0; j < N; ++j) xr[j] = u(rng), xi[j] = u(rng);
        for (const int32_t os : {1, 3}) {
            for (const int lanes : widths) {
                LaneCap cap(lanes);
                TableRef tab(n);
                ASSERT_NE(tab.t, nullptr);
                std::vector<double> fr(N * os), fi(N * os), yr(N * os), yi(N * os);
                ASSERT_EQ(zmCxFFT(tab.t, xi.data(), xr.data(), fi.data(), fr.data(), 1, os, n), 0);
                ASSERT_EQ(zmCxInvFFT(tab.t, xr.data(), xi.data(), yr.data(), yi.data(), 1, os, n), 0);
                const double f = 1.0 / n;
                bool same = true;
                for (size_t k = 0; k < N && same; ++k) {
                    const double want[2] = {fr[k * os] * f, fi[k * os] * f};
                    same = std::memcmp(&yr[k * os], &want[0], sizeof(double)) == 0 &&
                           std::memcmp(&yi[k * os], &want[1], sizeof(double)) == 0;
                }
                EXPECT_TRUE(same) << "n " << n << " lanes " << lanes << " output stride " << os;
            }
        }
    }
}

}  // namespace
