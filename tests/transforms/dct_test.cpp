// DCT and DST cores against long-double direct sums (random inputs, strided
// reads and writes, lengths through every kind of FFT table), the helpers,
// and the cores' own refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "fft/fft.h"
#include "transforms/dct.h"

namespace {

// Owns one FFT table for the length of a scope, so a failed ASSERT that leaves the test early
// still frees it. A copy would destroy the same table twice; hand out the pointer t instead.
struct Table {
    FFTTable *t;
    explicit Table(int64_t n) : t(CreateFFTTable(static_cast<int32_t>(n))) {}
    ~Table() { DestroyFFTTable(t); }
};

std::vector<long double> DirectDct(const std::vector<double> &x) {
    const size_t N = x.size();
    const long double pi = 3.141592653589793238462643383279502884L;
    std::vector<long double> y(N);
    for (size_t k = 0; k < N; ++k) {
        long double s = 0;
        // The cosine has period 4N in the integer (2n+1)k, so reducing it first is exact and keeps
        // the angle below 2 pi. With N = 4 and n = k = 3, 21 becomes 5.
        for (size_t n = 0; n < N; ++n) s += x[n] * cosl(pi * ((2 * n + 1) * k % (4 * N)) / (2.0L * N));
        // Orthonormal scaling: four ones give y[0] = 4 * sqrt(1/2) / sqrt(2) = 2.
        y[k] = s * sqrtl(2.0L / N) * (k == 0 ? 1 / sqrtl(2.0L) : 1.0L);
    }
    return y;
}

std::vector<long double> DirectDst(const std::vector<double> &x) {
    const size_t N = x.size();
    const long double pi = 3.141592653589793238462643383279502884L;
    std::vector<long double> y(N);
    for (size_t k = 0; k < N; ++k) {
        long double s = 0;
        // Here the period is 2N+2: with N = 3 and n = k = 2, 9 becomes 1. The sum stays unscaled,
        // so the inverse has to supply the factor 2/(N+1).
        for (size_t n = 0; n < N; ++n) s += x[n] * sinl(pi * ((n + 1) * (k + 1) % (2 * N + 2)) / (N + 1.0L));
        y[k] = s;
    }
    return y;
}

// Max error / max |reference| within 4e-16 * log2(N) (+ 4e-16), the engine's
// own accuracy bound, for the forward transforms and for the inverses
// applied to the references.
TEST(DCTCore, AgainstLongDoubleSums) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    double worst = 0;
    for (int N : {1, 2, 3, 6, 15, 16, 53, 64, 97, 360, 1009}) {
        std::vector<double> x(N);
        for (double &v : x) v = u(rng);
        // The added 1 keeps the bound above zero at N = 1, where the logarithm vanishes.
        const double bound = 4e-16 * (std::log2(double(N)) + 1);
        for (bool dst : {false, true}) {
            const std::vector<long double> ref = dst ? DirectDst(x) : DirectDct(x);
            Table t(dst ? DstTableLength(N) : DctTableLength(N));
            // One scratch buffer serves the forward and the inverse call, so it must be large
            // enough for both.
            std::vector<double> s(dst ? DstScratch(N) : InvDctScratch(N));
            // Input read with stride 3, output written with stride 2.
            std::vector<double> xs(3 * N), out(2 * N, 99.0), back(N);
            for (int j = 0; j < N; ++j) xs[3 * j] = x[j];
            ASSERT_EQ(dst ? zmDST_1D(t.t, xs.data(), N, out.data(), 3, 2, N, s.data())
                          : zmDCT_1D(t.t, xs.data(), N, out.data(), 3, 2, N, s.data()),
                      0);
            long double scale = 0, err = 0;
            for (int k = 0; k < N; ++k) {
                scale = std::max(scale, fabsl(ref[k]));
                err = std::max(err, fabsl(out[2 * k] - ref[k]));
            }
            EXPECT_LE(double(err / scale), bound) << (dst ? "DST " : "DCT ") << N;
            // Kept as a fraction of the bound so that different lengths can be compared; 1.00
            // would be the limit.
            worst = std::max(worst, double(err / scale) / bound);
            // The inverse reads the forward core's own output with stride 2, so the 99.0 in the
            // odd slots would spoil the result if it were read. Errors of both directions add up,
            // hence twice the bound below.
            ASSERT_EQ(dst ? zmInvDST_1D(out.data(), back.data(), 2, 1, N, s.data(), t.t)
                          : zmInvDCT_1D(out.data(), back.data(), 2, 1, N, s.data(), t.t),
                      0);
            for (int j = 0; j < N; ++j) EXPECT_NEAR(back[j], x[j], 2 * bound) << N;
        }
    }
    std::printf("  DCT/DST worst error / bound: %.2f\n", worst);
}

TEST(DCTCore, HelpersAndRefusals) {
    // Half-complex bins of an 8-point spectrum.
    const double hc[8] = {10, 1, 2, 3, 4, -3, -2, -1};
    double re, im;
    // Real parts sit at index k and imaginary parts at 8 - k, so bin 2 is (hc[2], hc[6]) = (2,
    // -2). Bins 0 and 4 have no stored imaginary part and give 0.
    HalfComplexBin(hc, 8, 0, &re, &im);
    EXPECT_EQ(re, 10);
    EXPECT_EQ(im, 0);
    HalfComplexBin(hc, 8, 2, &re, &im);
    EXPECT_EQ(re, 2);
    EXPECT_EQ(im, -2);
    HalfComplexBin(hc, 8, 4, &re, &im);
    EXPECT_EQ(re, 4);
    EXPECT_EQ(im, 0);
    HalfComplexBin(hc, 8, 6, &re, &im);  // conjugate of bin 2
    EXPECT_EQ(re, 2);
    EXPECT_EQ(im, 2);

    EXPECT_EQ(DCTBinWeight(4, 0, &re, &im), 0);
    EXPECT_DOUBLE_EQ(re, 2.0);
    EXPECT_EQ(im, 0.0);
    EXPECT_EQ(DCTBinWeight(4, 2, &re, &im), 0);
    // The real part is sqrt(2N) cos(pi k / 2N), here with N = 4 and k = 2; bin 0 above has sqrt(N)
    // = 2 instead.
    EXPECT_NEAR(re, std::sqrt(8.0) * std::cos(M_PI / 4), 1e-15);
    // Valid bins run from 0 to N-1, so k = N is the first one refused.
    for (auto [N, k] : {std::pair{4, 4}, std::pair{4, -1}, std::pair{-1, 0}})
        EXPECT_EQ(DCTBinWeight(N, k, &re, &im), kErrInternal);

    const double src[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
    double dst[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // 4 x 2
    // Only the common 2 x 2 corner is copied, each side with its own row length: 3 and 6 are
    // dropped and the last two rows of dst are zero.
    CopySubBlock(src, 2, 3, dst, 4, 2);
    EXPECT_EQ(std::vector<double>(dst, dst + 8), (std::vector<double>{1, 2, 4, 5, 0, 0, 0, 0}));

    Table t8(8), t9(9);
    std::vector<double> x(8, 1.0), out(8), s(64);
    // The forward cores take the input count and the transform length separately, and each has its
    // own error code. The inverses take one length, and zero there counts as empty input.
    EXPECT_EQ(zmDCT_1D(t8.t, x.data(), 0, out.data(), 1, 1, 8, s.data()), kErrEmptyInput);
    EXPECT_EQ(zmDCT_1D(t8.t, x.data(), 8, out.data(), 1, 1, 0, s.data()), kErrTransformLength);
    EXPECT_EQ(zmDST_1D(t8.t, x.data(), 8, out.data(), 1, 1, -1, s.data()), kErrTransformLength);
    EXPECT_EQ(zmInvDCT_1D(x.data(), out.data(), 1, 1, 0, s.data(), t8.t), kErrEmptyInput);
    EXPECT_EQ(zmInvDST_1D(x.data(), out.data(), 1, 1, 0, s.data(), t8.t), kErrEmptyInput);
    // A table of another length is an internal inconsistency, and nothing is written.
    out.assign(8, 5.0);
    EXPECT_EQ(zmDCT_1D(t9.t, x.data(), 8, out.data(), 1, 1, 8, s.data()), kErrInternal);
    EXPECT_EQ(zmDCT_1D(nullptr, x.data(), 8, out.data(), 1, 1, 8, s.data()), kErrInternal);
    EXPECT_EQ(out, std::vector<double>(8, 5.0));
    EXPECT_EQ(zmDCT_2D(x.data(), out.data(), 0, 4, t8.t, t8.t), kErrEmptyInput);
}

}  // namespace
