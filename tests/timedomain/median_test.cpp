// Running median against scipy.signal.medfilt and a brute-force window sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "ref_timedomain.inc"
#include "timedomain/smoothing.h"

namespace {

// Median of samples i-L .. i+R, outside samples 0, NaN first.
std::vector<double> BruteMedian(const std::vector<double> &x, int64_t L, int64_t R) {
    const int64_t n = static_cast<int64_t>(x.size()), m = L + R + 1;
    std::vector<double> out(x.size()), win;
    for (int64_t i = 0; i < n; ++i) {
        win.clear();
        for (int64_t j = i - L; j <= i + R; ++j) win.push_back(j >= 0 && j < n ? x[j] : 0.0);
        std::sort(win.begin(), win.end(), [](double a, double b) {
            if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && !std::isnan(b);
            return a < b;
        });
        out[i] = m % 2 ? win[m / 2] : 0.5 * (win[m / 2 - 1] + win[m / 2]);
    }
    return out;
}

bool SameValues(const std::vector<double> &a, const std::vector<double> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

TEST(MedianFilter, MatchesMedfilt) {
    for (const auto &r : kMedfilt) {
        std::vector<double> y(kMedSignal.size());
        const int32_t h = r.kernel / 2;
        ASSERT_EQ(zmMedianFilter(kMedSignal.data(), static_cast<int32_t>(y.size()), h, h, y.data()), 0);
        EXPECT_EQ(y, r.y) << "kernel " << r.kernel;
    }
}

// Asymmetric and even windows, ranks beyond the signal, NaN samples, in
// place and out of place, and stretches longer than one block of outputs.
TEST(MedianFilter, MatchesBruteForce) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-5, 5);
    struct Case {
        int32_t n, L, R;
        bool nans;
    } cases[] = {{1, 3, 0, false},   {2, 1, 1, false},     {9, 20, 8, false},   {50, 2, 7, true},
                 {50, 0, 3, false},  {51, 4, 0, true},     {300, 17, 17, true}, {3000, 2, 1, false},
                 {2200, 700, 200, true}, {1300, 600, 650, false}, {40, 100, 39, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " L " << c.L << " R " << c.R);
        std::vector<double> x(c.n);
        for (auto &v : x) v = std::round(u(gen) * 2) / 2;
        if (c.nans)
            for (int k = 0; k < c.n / 7 + 1; ++k) x[gen() % c.n] = NAN;
        const auto want = BruteMedian(x, c.L, c.R);
        std::vector<double> y(c.n);
        ASSERT_EQ(zmMedianFilter(x.data(), c.n, c.L, c.R, y.data()), 0);
        EXPECT_TRUE(SameValues(y, want));
        std::vector<double> inPlace = x;
        ASSERT_EQ(zmMedianFilter(inPlace.data(), c.n, c.L, c.R, inPlace.data()), 0);
        EXPECT_TRUE(SameValues(inPlace, want));
    }
}

TEST(MedianFilter, EdgesAndDefaults) {
    const std::vector<double> five(4, 5.0);
    std::vector<double> y(4);
    ASSERT_EQ(zmMedianFilter(five.data(), 4, 1, 1, y.data()), 0);
    EXPECT_EQ(y, five);
    ASSERT_EQ(zmMedianFilter(five.data(), 4, 2, 0, y.data()), 0);
    EXPECT_EQ(y, (std::vector<double>{0, 5, 5, 5}));
    // A negative right rank takes the left one.
    const std::vector<double> x = {3, 1, 4, 1, 5, 9, 2, 6};
    std::vector<double> a(8), b(8);
    ASSERT_EQ(zmMedianFilter(x.data(), 8, 2, -1, a.data()), 0);
    ASSERT_EQ(zmMedianFilter(x.data(), 8, 2, 2, b.data()), 0);
    EXPECT_EQ(a, b);
    // L = R = 0 copies; n = 0 does nothing.
    ASSERT_EQ(zmMedianFilter(x.data(), 8, 0, 0, a.data()), 0);
    EXPECT_EQ(a, x);
    EXPECT_EQ(zmMedianFilter(nullptr, 0, 3, 3, nullptr), 0);
    // Even window: the mean of the two middle values.
    const std::vector<double> e = {1, 2, 10, 20};
    ASSERT_EQ(zmMedianFilter(e.data(), 4, 0, 1, a.data()), 0);
    EXPECT_EQ(std::vector<double>(a.begin(), a.begin() + 4), (std::vector<double>{1.5, 6, 15, 10}));
    // A left rank far beyond the signal (the window is almost all zeros)
    // takes no memory in proportion to it.
    ASSERT_EQ(zmMedianFilter(x.data(), 8, INT32_MAX, 7, a.data()), 0);
    EXPECT_EQ(a, std::vector<double>(8, 0.0));
}

TEST(MedianFilter, Codes) {
    const double x[3] = {1, 2, 3};
    double y[3];
    EXPECT_EQ(zmMedianFilter(x, 3, -1, 1, y), kErrNegativeRank);
    EXPECT_EQ(zmMedianFilter(x, 3, 1, 3, y), kErrSizeMismatch);
    EXPECT_EQ(zmMedianFilter(x, 3, 4, -1, y), kErrSizeMismatch);  // R defaults to L = 4 >= n
    EXPECT_EQ(zmMedianFilter(x, 3, 5, 2, y), 0);
}

}  // namespace
