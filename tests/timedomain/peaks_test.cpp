// Peak detector cores: the fit matrix, vertices of exact parabolas, peaks
// of smooth bumps against scipy.signal.find_peaks refined by the quadratic
// fit, and the run finder against scipy.ndimage.label grouping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ref_timedomain.inc"
#include "timedomain/peaks.h"

namespace {

struct Found {
    std::vector<double> loc, amp, d2;
};

// One whole-stream call (initialise and last block).
Found Detect(std::vector<double> x, int32_t w, double threshold, int32_t polarity, bool conditioning = false) {
    std::vector<double> state(static_cast<size_t>(PeakStateLength(w)));
    PeakDStateRecord rec{};
    PeakBlock b;
    b.data = x.data();
    b.n = static_cast<int64_t>(x.size());
    b.threshold = threshold;
    b.width = w;
    b.polarity = polarity;
    b.flags = kPeakInitialise | kPeakLastBlock;
    Found f;
    EXPECT_EQ(zmPeakD(&b, &rec, state.data(), conditioning), 0);
    for (int64_t i = 0; i < b.results.count; ++i) {
        f.loc.push_back(b.results.locations[i]);
        f.amp.push_back(b.results.amplitudes[i]);
        f.d2.push_back(b.results.secondDerivatives[i]);
    }
    ReleasePeakResults(&b.results);
    return f;
}

// The fit matrix equals the closed-form least-squares rows of (1, t, t^2)
// on the symmetric grid: c1 = sum t y / S2, and c0, c2 from the 2 x 2 normal
// equations in S0, S2, S4.
TEST(PeakFit, MatrixMatchesClosedForm) {
    for (int32_t w : {3, 4, 5, 8, 21, 200, 4001}) {
        std::vector<double> P(3 * static_cast<size_t>(w));
        ASSERT_EQ(PeakFitMatrix(P.data(), w), 0);
        long double S0 = w, S2 = 0, S4 = 0;
        const long double half = (w - 1) / 2.0L;
        for (int i = 0; i < w; ++i) {
            const long double t = i - half;
            S2 += t * t;
            S4 += t * t * t * t;
        }
        const long double det = S0 * S4 - S2 * S2;
        double worst = 0;
        for (int i = 0; i < w; ++i) {
            const long double t = i - half;
            const long double r[3] = {(S4 - S2 * t * t) / det, t / S2, (S0 * t * t - S2) / det};
            for (int k = 0; k < 3; ++k) {
                const double scale = std::fabs(static_cast<double>(k == 0 ? r[0] : r[k])) + 1e-300;
                worst = std::fmax(worst, std::fabs(P[k * w + i] - static_cast<double>(r[k])) /
                                             std::fmax(scale, std::fabs(static_cast<double>(r[0]))));
            }
        }
        EXPECT_LT(worst, 1e-11) << "w " << w;
    }
}

TEST(PeakD, ThreeSampleWindow) {
    const auto f = Detect({0, 1, 0}, 3, 0.5, 0);
    ASSERT_EQ(f.loc.size(), 1u);
    EXPECT_EQ(f.loc[0], 1.0);
    EXPECT_EQ(f.amp[0], 1.0);
    EXPECT_EQ(f.d2[0], -2.0);
}

// Parabolic peaks and valleys: every vertex found exactly (1e-9 samples).
TEST(PeakD, ExactParabolas) {
    std::vector<double> x(400);
    const double v[3] = {60.25, 200.5, 333.8};
    for (int i = 0; i < 400; ++i) {
        // Piecewise parabolas joined at their minima halfway between.
        double t = i < 130 ? i - v[0] : (i < 267 ? i - v[1] : i - v[2]);
        x[i] = 5.0 - 0.01 * t * t;
    }
    for (int32_t w : {5, 7, 11}) {
        const auto f = Detect(x, w, 0.0, 0);
        ASSERT_EQ(f.loc.size(), 3u) << w;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(f.loc[k], v[k], 1e-9) << w;
            EXPECT_NEAR(f.amp[k], 5.0, 1e-9);
            EXPECT_NEAR(f.d2[k], -0.02, 1e-9);
        }
        // Valleys of the negated signal.
        std::vector<double> neg(x.size());
        for (size_t i = 0; i < x.size(); ++i) neg[i] = -x[i];
        const auto g = Detect(neg, w, 0.0, 1);
        ASSERT_EQ(g.loc.size(), 3u) << w;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(g.loc[k], v[k], 1e-9);
        // A threshold above the peaks finds nothing; another polarity neither.
        EXPECT_TRUE(Detect(x, w, 5.5, 0).loc.empty());
        EXPECT_TRUE(Detect(x, w, 0.0, 3).loc.empty());
    }
}

// Smooth Gaussian peaks: the detector's vertices equal the least-squares
// parabola over the 9 samples centred on find_peaks' index, to 1e-9.
TEST(PeakD, MatchesFindPeaksRefined) {
    const auto f = Detect(kPeakSignal, kPeakWidth, kPeakThreshold, 0);
    ASSERT_EQ(f.loc.size(), kPeakLocations.size());
    for (size_t k = 0; k < f.loc.size(); ++k) {
        EXPECT_NEAR(f.loc[k], kPeakLocations[k], 1e-9);
        EXPECT_NEAR(f.amp[k], kPeakAmplitudes[k], 1e-9);
        EXPECT_NEAR(f.d2[k], kPeakSecondDerivatives[k], 1e-9);
    }
}

// Conditioning of a nearly flat record: its mean is removed in place, the
// windows are scaled, and the extrema come out in input units.
TEST(PeakD, ConditioningOfFlatRecord) {
    std::vector<double> x(60);
    for (int i = 0; i < 60; ++i) x[i] = 1000.0 + 1e-9 * std::cos(0.2 * (i - 30));
    std::vector<double> copy = x;
    const auto plain = Detect(copy, 7, 999.0, 0, false);
    EXPECT_EQ(copy, x);
    std::vector<double> state(static_cast<size_t>(PeakStateLength(7)));
    PeakDStateRecord rec{};
    PeakBlock b;
    b.data = copy.data();
    b.n = 60;
    b.threshold = 999.0;
    b.width = 7;
    b.flags = kPeakInitialise | kPeakLastBlock;
    ASSERT_EQ(zmPeakD(&b, &rec, state.data(), true), 0);
    EXPECT_LT(std::fabs(copy[30]), 1e-8);  // mean removed in the caller's array
    ASSERT_GE(b.results.count, 1);
    double best = 0;
    for (int64_t i = 0; i < b.results.count; ++i)
        if (std::fabs(b.results.locations[i] - 30) < std::fabs(best - 30)) best = b.results.locations[i];
    EXPECT_NEAR(best, 30.0, 1e-3);
    EXPECT_NEAR(b.results.amplitudes[0], 1000.0, 1e-6);
    ReleasePeakResults(&b.results);
    (void)plain;
}

TEST(PeakD, Codes) {
    std::vector<double> x(10, 1.0), state(100);
    PeakDStateRecord rec{};
    PeakBlock b;
    b.data = x.data();
    b.n = 10;
    b.width = 2;
    b.flags = kPeakInitialise;
    EXPECT_EQ(zmPeakD(&b, &rec, state.data(), false), kErrSelector);
    b.width = 11;
    EXPECT_EQ(zmPeakD(&b, &rec, state.data(), false), kErrBadWidth);
    b.width = 5;
    EXPECT_EQ(zmPeakD(&b, &rec, nullptr, false), kErrPeakState);
    b.flags = 0;
    rec.carriedCount = 4;
    EXPECT_EQ(zmPeakD(&b, &rec, state.data(), false), kErrStateLength);
}

TEST(PeakDetector, RunsMatchLabelGrouping) {
    const auto &x = kRunSignal;
    std::vector<int32_t> starts(x.size() / kRunWidth + 1);
    int32_t c = -1;
    ASSERT_EQ(zmPeakDetector(x.data(), static_cast<int32_t>(x.size()), kRunWidth, starts.data(), &c, kRunThreshold),
              0);
    starts.resize(c);
    EXPECT_EQ(starts, kRunStarts);
    const double y[7] = {0, 5, 5, 5, 0, 5, 5};
    int32_t s[4];
    ASSERT_EQ(zmPeakDetector(y, 7, 2, s, &c, 1.0), 0);
    ASSERT_EQ(c, 2);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 5);
    EXPECT_EQ(zmPeakDetector(y, 7, 7, s, &c, 1.0), kErrBadWidth);
    EXPECT_EQ(zmPeakDetector(y, 7, 0, s, &c, 1.0), kErrBadWidth);
    EXPECT_EQ(zmPeakDetector(y, 0, 1, s, &c, 1.0), kErrEmptyInput);
}

}  // namespace
