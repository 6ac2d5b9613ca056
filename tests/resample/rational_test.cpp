// Rational resampling cores: scipy resample_poly, streaming equal to one
// call, multi-channel equal to each channel alone, codes and the state
// arithmetic for short filters and large phases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "resample/rational.h"

namespace {

#include "ref_resample_poly.inc"

// One stream through the core: the state carried between blocks of the
// given sizes (cycled), outputs concatenated.
struct Stream {
    int L, M;
    std::vector<double> h;
    int32_t phase = 0, count = 0;
    std::vector<double> history;
    Stream(int l, int m, std::vector<double> taps, int32_t p0 = 0)
        : L(l), M(m), h(std::move(taps)), phase(p0),
          history(static_cast<size_t>(RationalHistoryCapacity(static_cast<int64_t>(h.size()), l))) {}
    errnum push(const double *x, int n, std::vector<double> &out) {
        int32_t N = 0;
        errnum rc = RationalOutputCount(int64_t{count} + n, L, M, phase, static_cast<int64_t>(h.size()), &N);
        if (rc != kOk) return rc;
        std::vector<double> y(static_cast<size_t>(N) + 1);
        rc = zmRationalResample(x, n, L, M, &phase, h.data(), static_cast<int>(h.size()), history.data(),
                                static_cast<int>(history.size()), &count, y.data(), N);
        if (rc == kOk) out.insert(out.end(), y.begin(), y.begin() + N);
        return rc;
    }
    std::vector<double> run(const std::vector<double> &x, const std::vector<int> &blocks) {
        std::vector<double> out;
        size_t at = 0;
        for (size_t b = 0; at < x.size() || b == 0; ++b) {
            const int want = blocks[b % blocks.size()];
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(want), x.size() - at));
            EXPECT_EQ(push(x.data() + at, n, out), kOk) << "block " << b;
            EXPECT_GE(phase, 0);
            at += static_cast<size_t>(n);
        }
        return out;
    }
};

std::vector<double> Signal(int n, double f = 0.0137) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) x[static_cast<size_t>(k)] = std::sin(f * k) + 0.25 * std::cos(0.71 * k + 0.3);
    return x;
}

std::vector<double> Lowpass(int taps, int L) {
    // A symmetric odd filter for the streaming tests: windowed sinc.
    std::vector<double> h(static_cast<size_t>(taps));
    const double c = (taps - 1) / 2.0;
    for (int i = 0; i < taps; ++i) {
        const double t = (i - c) / L;
        const double s = t == 0 ? 1.0 : std::sin(M_PI * t) / (M_PI * t);
        h[static_cast<size_t>(i)] = s * (0.54 + 0.46 * std::cos(M_PI * (i - c) / (c + 1))) / L;
    }
    return h;
}

// Against scipy.signal.resample_poly(x, up, down, window=h): the first N
// outputs, those whose filter span lies within the input, agree to 1e-13
// absolute (|y| < 4 here).
TEST(RationalCore, MatchesScipyResamplePoly) {
    const std::vector<double> x(std::begin(kPolyInput), std::end(kPolyInput));
    for (const PolyRef &r : kPolyRefs) {
        Stream s(r.up, r.down, r.h);
        const std::vector<double> y = s.run(x, {static_cast<int>(x.size())});
        const int64_t c = static_cast<int64_t>(r.h.size() - 1) / 2;
        const int64_t expected = (static_cast<int64_t>(x.size()) * r.up - 1 - c) / r.down + 1;
        ASSERT_EQ(static_cast<int64_t>(y.size()), expected) << r.up << "/" << r.down;
        ASSERT_LE(y.size(), r.y.size());
        double worst = 0;
        for (size_t k = 0; k < y.size(); ++k) worst = std::max(worst, std::fabs(y[k] - r.y[k]));
        EXPECT_LE(worst, 1e-13) << r.up << "/" << r.down;
        if (std::getenv("RESAMPLE_REPORT")) std::printf("%d/%d N=%zu worst %.3g\n", r.up, r.down, y.size(), worst);
    }
}

// 10^5 samples in blocks of 1, 13 and 4096 (and a cycle with empty blocks)
// give the one-call outputs bit for bit.
TEST(RationalCore, BlocksEqualOneCallBitForBit) {
    const std::vector<double> x = Signal(100000);
    struct Case { int L, M, taps; };
    for (const Case c : {Case{3, 2, 61}, Case{160, 147, 641}, Case{2, 5, 51}}) {
        const std::vector<double> h = Lowpass(c.taps, std::max(c.L, c.M));
        const std::vector<double> whole = Stream(c.L, c.M, h).run(x, {100000});
        for (const std::vector<int> &blocks : {std::vector<int>{1}, {13}, {4096}, {0, 7, 0, 1, 300}}) {
            const std::vector<double> parts = Stream(c.L, c.M, h).run(x, blocks);
            ASSERT_EQ(parts.size(), whole.size()) << c.L << "/" << c.M << " block " << blocks[0];
            EXPECT_TRUE(parts == whole) << c.L << "/" << c.M << " block " << blocks[0];
        }
    }
}

TEST(RationalCore, MultiChannelEqualsEachChannel) {
    const int n = 5000, channels = 3, L = 160, M = 147;
    const std::vector<double> h = Lowpass(641, L);
    std::vector<double> x(static_cast<size_t>(n) * channels);
    for (int c = 0; c < channels; ++c) {
        const std::vector<double> row = Signal(n, 0.01 * (c + 1));
        std::copy(row.begin(), row.end(), x.begin() + static_cast<ptrdiff_t>(c) * n);
    }
    // Blocks of 13 per channel through the multi-channel core.
    const int C = static_cast<int>(RationalHistoryCapacity(641, L));
    std::vector<double> history(static_cast<size_t>(C) * channels);
    int32_t phase = 0, count = 0;
    std::vector<std::vector<double>> rows(channels);
    for (int at = 0; at < n; at += 13) {
        const int b = std::min(13, n - at);
        std::vector<double> block(static_cast<size_t>(b) * channels);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < b; ++i) block[static_cast<size_t>(c * b + i)] = x[static_cast<size_t>(c * n + at + i)];
        int32_t N = 0;
        ASSERT_EQ(RationalOutputCount(int64_t{count} + b, L, M, phase, 641, &N), kOk);
        std::vector<double> y(static_cast<size_t>(N) * channels + 1);
        ASSERT_EQ(zmRationalResampleMultiCh(block.data(), b, channels, L, M, &phase, h.data(), 641, history.data(), C,
                                            &count, y.data(), N),
                  kOk);
        for (int c = 0; c < channels; ++c) rows[c].insert(rows[c].end(), y.begin() + c * N, y.begin() + (c + 1) * N);
    }
    for (int c = 0; c < channels; ++c) {
        const std::vector<double> one(x.begin() + c * n, x.begin() + (c + 1) * n);
        EXPECT_TRUE(rows[c] == Stream(L, M, h).run(one, {n})) << "channel " << c;
    }
}

// The complex cores work on the two parts independently with the same
// operations: each part equals the real core on that part, bit for bit.
TEST(RationalCore, ComplexEqualsRealParts) {
    const int n = 777, L = 3, M = 2;
    const std::vector<double> h = Lowpass(61, 3), re = Signal(n, 0.02), im = Signal(n, 0.05);
    std::vector<complexnum> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = {re[static_cast<size_t>(i)], im[static_cast<size_t>(i)]};
    std::vector<complexnum> history(static_cast<size_t>(RationalHistoryCapacity(61, L)));
    int32_t phase = 0, count = 0, N = 0;
    ASSERT_EQ(RationalOutputCount(n, L, M, 0, 61, &N), kOk);
    std::vector<complexnum> y(static_cast<size_t>(N));
    ASSERT_EQ(zmCxRationalResample(x.data(), n, L, M, &phase, h.data(), 61, history.data(),
                                   static_cast<int>(history.size()), &count, y.data(), N),
              kOk);
    const std::vector<double> yr = Stream(L, M, h).run(re, {n}), yi = Stream(L, M, h).run(im, {n});
    ASSERT_EQ(yr.size(), static_cast<size_t>(N));
    for (int k = 0; k < N; ++k) {
        EXPECT_EQ(y[static_cast<size_t>(k)].re, yr[static_cast<size_t>(k)]);
        EXPECT_EQ(y[static_cast<size_t>(k)].im, yi[static_cast<size_t>(k)]);
    }
}

TEST(RationalCore, IdentityAndFirstOutput) {
    // L = M = 1 with h = (1) reproduces the input block after block.
    const std::vector<double> x = Signal(50);
    EXPECT_TRUE(Stream(1, 1, {1.0}).run(x, {7}) == x);
    // Phase 0, empty history: the first output is L * sum h[c + iL] x[i].
    const std::vector<double> h = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
    Stream s(2, 3, h);
    std::vector<double> y;
    ASSERT_EQ(s.push(x.data(), 10, y), kOk);
    ASSERT_FALSE(y.empty());
    EXPECT_DOUBLE_EQ(y[0], 2 * (0.4 * x[0] + 0.6 * x[1]));   // c = 3: taps h[3], h[5]
}

TEST(RationalCore, Codes) {
    const std::vector<double> x = Signal(8), h3 = {0.25, 0.5, 0.25}, h4 = {1, 1, 1, 1};
    std::vector<double> history(4), y(32);
    struct Case { int L, M; int32_t phase, count; const std::vector<double> *h; int capacity; errnum code; };
    const Case cases[] = {
        {1, 1, -1, 0, &h3, 4, kErrNegativeOrder},
        {1, 1, 0, -1, &h3, 4, kErrNegativeOrder},
        {0, 1, 0, 0, &h3, 4, kErrNotPositive},
        {1, 0, 0, 0, &h3, 4, kErrNotPositive},
        {1, 1, 0, 0, &h4, 4, kErrFilterGain},
        {1, 1, 0, 3, &h3, 2, kErrNegativeOrder},   // count beyond the history block
    };
    for (const Case &c : cases) {
        int32_t phase = c.phase, count = c.count;
        EXPECT_EQ(zmRationalResample(x.data(), 8, c.L, c.M, &phase, c.h->data(), static_cast<int>(c.h->size()),
                                     history.data(), c.capacity, &count, y.data(), 0),
                  c.code);
    }
    // More outputs asked than the held samples support.
    int32_t phase = 0, count = 0;
    EXPECT_EQ(zmRationalResample(x.data(), 8, 1, 1, &phase, h3.data(), 3, history.data(), 4, &count, y.data(), 9),
              kErrOverflow);
    // Bit lengths above 30.
    int32_t N = 0;
    EXPECT_EQ(RationalOutputCount(int64_t{1} << 20, 1 << 10, 1, 0, 3, &N), kOk);
    EXPECT_EQ(RationalOutputCount((int64_t{1} << 20) + 1, 1 << 10, 1, 0, 3, &N), kErrOverflow);
    EXPECT_EQ(BitLength(2), 1);
    EXPECT_EQ(BitLength(3), 2);
    EXPECT_EQ(BitLength(4), 2);
    EXPECT_EQ(BitLength(5), 3);
    EXPECT_EQ(BitLength(1), 0);
}

// Filters shorter than 2L - 1 taps keep the phase non-negative, so the next
// block is accepted and the stream equals one call; filters shorter than M
// empty the history and carry the remaining distance in the phase.
TEST(RationalCore, ShortFiltersStream) {
    const std::vector<double> x = Signal(400);
    struct Case { int L, M; std::vector<double> h; };
    const Case cases[] = {{4, 1, {0.5, 1, 0.5}}, {5, 2, {1}}, {1, 5, {1}}, {3, 7, {0.2, 0.6, 0.2}}};
    for (const Case &c : cases) {
        const std::vector<double> whole = Stream(c.L, c.M, c.h).run(x, {400});
        EXPECT_TRUE(Stream(c.L, c.M, c.h).run(x, {1}) == whole) << c.L << "/" << c.M;
        EXPECT_TRUE(Stream(c.L, c.M, c.h).run(x, {3, 0, 5}) == whole) << c.L << "/" << c.M;
    }
    // Decimation by 5 with one tap picks every fifth sample.
    const std::vector<double> picked = Stream(1, 5, {1}).run(x, {3});
    ASSERT_EQ(picked.size(), 80u);
    for (size_t k = 0; k < picked.size(); ++k) EXPECT_EQ(picked[k], x[5 * k]);
}

// The next phase p + N*M is formed in 64 bits: here it exceeds INT32_MAX
// before the held samples are subtracted.
TEST(RationalCore, LargePhaseStepIn64Bits) {
    const int L = 1 << 15, n = 1 << 15, M = INT32_MAX;
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = i;
    const double h = 0.5;
    double history[1] = {0};
    int32_t phase = (1 << 30) - (1 << 20), count = 0, N = 0;
    ASSERT_EQ(RationalOutputCount(n, L, M, phase, 1, &N), kOk);
    ASSERT_EQ(N, 1);
    double y = 0;
    ASSERT_EQ(zmRationalResample(x.data(), n, L, M, &phase, &h, 1, history, 1, &count, &y, N), kOk);
    EXPECT_EQ(y, L * 0.5 * ((1 << 15) - (1 << 5)));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(phase, static_cast<int32_t>((int64_t{1} << 30) - (1 << 20) + INT32_MAX - (int64_t{1} << 30)));
}

}  // namespace
