// Block and continuous decimation cores: streaming equals one call bit for
// bit, the documented example, and refusal of inconsistent states.
#include <gtest/gtest.h>

#include <vector>

#include "filters/decimate.h"

namespace {

std::vector<double> Ramp(int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = 0.1 * i + 1.0 / (i + 3.0);
    return x;
}

// Runs the continuous core over x in blocks of `block` samples.
std::vector<double> Stream(const std::vector<double> &x, int M, int avg, int skip0, int block) {
    std::vector<double> out;
    int skip = skip0, partial = 0;
    double sum = 0;
    for (size_t at = 0; at < x.size(); at += block) {
        const int n = static_cast<int>(std::min<size_t>(block, x.size() - at));
        std::vector<double> b(x.begin() + at, x.begin() + at + n);
        const int64_t N = DecimateContinuousCount(n, M, avg, skip, partial);
        EXPECT_GE(N, 0);
        std::vector<double> o(N > 0 ? N : 1);
        EXPECT_EQ(zmDecimateContinuous(b.data(), n, M, avg, &skip, &partial, &sum, o.data(), N), kOk);
        out.insert(out.end(), o.begin(), o.begin() + N);
    }
    return out;
}

TEST(Decimate, StreamingEqualsOneCall) {
    const auto x = Ramp(10000);
    for (int avg : {0, 1})
        for (int M : {1, 3, 8})
            for (int skip : {0, 2}) {
                const auto whole = Stream(x, M, avg, skip, 10000);
                for (int block : {1, 7, 4096}) EXPECT_EQ(Stream(x, M, avg, skip, block), whole) << avg << M << block;
            }
}

TEST(Decimate, SkipCarriesAcrossBlocks) {
    // Skip 2, M 3, blocks of 4: samples 2; 5; 8, 11 of the stream.
    std::vector<double> x(12);
    for (int i = 0; i < 12; ++i) x[i] = i;
    EXPECT_EQ(Stream(x, 3, 0, 2, 4), (std::vector<double>{2, 5, 8, 11}));
    // Averaging blocks shorter than M produce nothing until a block completes.
    EXPECT_EQ(Stream(x, 5, 1, 0, 2), (std::vector<double>{2, 7}));
}

TEST(Decimate, InconsistentStateRefused) {
    std::vector<double> x = Ramp(10);
    double out[10];
    double sum = 1;
    struct Case { int skip, partial; };
    // A pending block whose count and skip do not add to M, a negative count.
    for (const Case c : {Case{0, 2}, Case{5, 2}, Case{1, -1}}) {
        int skip = c.skip, partial = c.partial;
        EXPECT_LT(DecimateContinuousCount(10, 4, 1, skip, partial), 0);
        EXPECT_EQ(zmDecimateContinuous(x.data(), 10, 4, 1, &skip, &partial, &sum, out, 3), kErrNegativeOrder);
        EXPECT_EQ(skip, c.skip);
    }
    int skip = -1, partial = 0;
    EXPECT_EQ(zmDecimateContinuous(x.data(), 10, 4, 0, &skip, &partial, &sum, out, 0), kErrNegativeOrder);
    skip = 0;
    EXPECT_EQ(zmDecimateContinuous(x.data(), 10, 0, 0, &skip, &partial, &sum, out, 0), kErrNotPositive);
    // An output count that does not fit the state is refused too.
    EXPECT_EQ(zmDecimateContinuous(x.data(), 10, 4, 0, &skip, &partial, &sum, out, 7), kErrNegativeOrder);
}

TEST(Decimate, OneShot) {
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7};
    double out[7];
    ASSERT_EQ(zmDecimate(x.data(), 7, 3, 0, out), kOk);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 4);
    ASSERT_EQ(zmDecimate(x.data(), 7, 7, 1, out), kOk);
    EXPECT_DOUBLE_EQ(out[0], 4);
    EXPECT_EQ(zmDecimate(x.data(), 0, 1, 0, out), kErrEmptyInput);
    EXPECT_EQ(zmDecimate(x.data(), 7, 8, 0, out), kErrDecimationFactor);
    EXPECT_EQ(zmDecimate(x.data(), 7, 0, 0, out), kErrDecimationFactor);
    std::vector<complexnum> c = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 9}};
    complexnum co[1];
    EXPECT_EQ(zmCxDecimate(c.data(), 5, 2, 1, co, 1), kErrOverflow);
    ASSERT_EQ(zmCxDecimate(c.data(), 5, 2, 1, nullptr, 0), kOk);
    EXPECT_EQ(c[0].re, 2);
    EXPECT_EQ(c[0].im, 3);
    EXPECT_EQ(c[1].re, 6);
    EXPECT_EQ(c[1].im, 7);
}

}  // namespace
