// State levels and transitions on plain arrays: levels against an
// independent numpy histogram (tests/reference/measurement_levels.py), the
// edge finder's rules, and transition durations, slew rates and aberrations
// against the analytic values of a trapezoid pulse train.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "measurement/measurement.h"
#include "pulse_wave.h"
#include "zm/errors.h"

namespace {

using meastest::NoisyPulses;
using meastest::Trapezoids;

struct LevelCase {
    int n, period, highLen, ramp;
    double ov, sigma;
    unsigned long long seed;
    int bins;
    double histLow, histHigh;
    int histWarn;
    double autoLow, autoHigh;
};
const LevelCase kLevelCases[] = {
#include "ref_levels.inc"
};

struct Levels {
    errnum rc;
    int32_t reported;
    double high, low, amplitude;
};

Levels LevelsOf(const std::vector<double> &x, uint32_t method, int bins, uint32_t strict = 0, double dt = 1.0) {
    std::vector<int32_t> counts(std::max(bins, 1));
    Levels l{};
    l.rc = zmStateLevels(x.data(), static_cast<sizenum>(x.size()), method, bins, counts.data(), strict, dt,
                         &l.reported, &l.high, &l.low, &l.amplitude, nullptr);
    return l;
}

// Tolerance: bin centres are formed as min + (k + 0.5) w here and as the mean
// of two numpy edges there; both agree to a few ulps of the range.
constexpr double kLevelTol = 1e-12;

TEST(StateLevels, MatchNumpyHistogramAndModeMethods) {
    for (const auto &c : kLevelCases) {
        SCOPED_TRACE(c.bins);
        const auto x = NoisyPulses(c.n, c.period, c.highLen, c.ramp, c.ov, c.sigma, c.seed);
        const Levels h = LevelsOf(x, kLevelsHistogram, c.bins);
        EXPECT_EQ(h.rc, c.histWarn ? kWarnLevelsHistogram : kOk);
        EXPECT_EQ(h.reported, kLevelsHistogram);
        EXPECT_NEAR(h.low, c.histLow, kLevelTol);
        EXPECT_NEAR(h.high, c.histHigh, kLevelTol);
        EXPECT_NEAR(h.amplitude, c.histHigh - c.histLow, kLevelTol);

        const Levels a = LevelsOf(x, kLevelsAuto, c.bins);
        EXPECT_EQ(a.rc, kOk);
        EXPECT_EQ(a.reported, kLevelsAuto);
        EXPECT_NEAR(a.low, c.autoLow, kLevelTol);
        EXPECT_NEAR(a.high, c.autoHigh, kLevelTol);

        // Strict auto: both modes or both extremes.
        const double mx = *std::max_element(x.begin(), x.end()), mn = *std::min_element(x.begin(), x.end());
        const Levels s = LevelsOf(x, kLevelsAuto, c.bins, 1);
        EXPECT_EQ(s.rc, kOk);
        if (c.histWarn) {
            EXPECT_EQ(s.reported, kLevelsAuto);
            EXPECT_EQ(s.low, mn);
            EXPECT_EQ(s.high, mx);
        } else {
            EXPECT_EQ(s.reported, kLevelsHistogram);
            EXPECT_NEAR(s.low, c.histLow, kLevelTol);
        }

        const Levels p = LevelsOf(x, kLevelsPeak, c.bins);
        EXPECT_EQ(p.rc, kOk);
        EXPECT_EQ(p.reported, kLevelsPeak);
        EXPECT_EQ(p.high, mx);
        EXPECT_EQ(p.low, mn);
    }
}

TEST(StateLevels, SmallWaveformsFromTheDefinition) {
    std::vector<double> square;
    for (int i = 0; i < 40; ++i) square.push_back((i / 5) % 2);
    const Levels sq = LevelsOf(square, kLevelsHistogram, 10);
    EXPECT_EQ(sq.rc, kOk);
    EXPECT_NEAR(sq.low, 0.05, 1e-15);
    EXPECT_NEAR(sq.high, 0.95, 1e-15);
    EXPECT_NEAR(sq.amplitude, 0.9, 1e-15);

    const Levels one = LevelsOf(square, kLevelsHistogram, 1);  // both modes are bin 0
    EXPECT_EQ(one.high, one.low);
    EXPECT_EQ(one.amplitude, 0.0);

    const std::vector<double> flat(20, 2.5);
    EXPECT_EQ(LevelsOf(flat, kLevelsHistogram, 10).rc, kErrMeasRange);
    EXPECT_EQ(LevelsOf(flat, kLevelsAuto, 10).rc, kErrMeasRange);
    const Levels pk = LevelsOf(flat, kLevelsPeak, 10);
    EXPECT_EQ(pk.rc, kOk);
    EXPECT_EQ(pk.high, 2.5);
    EXPECT_EQ(pk.amplitude, 0.0);

    // A mode holding exactly 5% of the samples: no warning from the histogram
    // method, but the auto method takes the extreme for that level.
    std::vector<double> five(100, 0.0);
    for (int i = 0; i < 5; ++i) five[10 + i] = 1.0;
    const Levels fh = LevelsOf(five, kLevelsHistogram, 10);
    EXPECT_EQ(fh.rc, kOk);
    EXPECT_NEAR(fh.high, 0.95, 1e-15);
    const Levels fa = LevelsOf(five, kLevelsAuto, 10);
    EXPECT_EQ(fa.high, 1.0);
}

TEST(StateLevels, RefusedInputsLeaveZeroLevels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> x = {0, 0, 1, 1, 0, 0, 1, 1};
    std::vector<double> nanFirst = x;
    nanFirst[0] = nan;
    struct Case {
        const char *what;
        std::vector<double> x;
        uint32_t method;
        int bins;
        uint32_t strict;
        double dt;
        errnum rc;
    } cases[] = {
        {"empty", {}, 0, 10, 0, 1.0, kErrMeasEmpty},
        {"dt zero", x, 0, 10, 0, 0.0, kErrMeasInterval},
        {"strict 2", x, 0, 10, 2, 1.0, kErrSelector},
        {"method 3", x, 3, 10, 0, 1.0, kErrMeasMethod},
        {"bins 0", x, 2, 0, 0, 1.0, kErrMeasBins},
        {"NaN first sample, histogram", nanFirst, 0, 10, 0, 1.0, kErrMeasEmpty},
        {"NaN first sample, auto", nanFirst, 2, 10, 0, 1.0, kErrMeasEmpty},
        {"NaN first sample, peak", nanFirst, 1, 10, 0, 1.0, kErrMeasEmpty},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Levels l = LevelsOf(c.x, c.method, c.bins, c.strict, c.dt);
        EXPECT_EQ(l.rc, c.rc);
        EXPECT_EQ(l.high, 0.0);
        EXPECT_EQ(l.low, 0.0);
        EXPECT_EQ(l.amplitude, 0.0);
    }
    // NaN and infinite samples after the first never become bin indices.
    std::vector<double> bad = x;
    bad[3] = nan;
    bad[5] = std::numeric_limits<double>::infinity();
    const Levels l = LevelsOf(bad, kLevelsHistogram, 10);
    EXPECT_GE(l.rc, kOk);
}

// ---------------------------------------------------------------- edges

struct Edges {
    errnum rc;
    sizenum count;
    std::vector<nEdge> e;
};

Edges Find(const std::vector<double> &x, double low, double high, sizenum cap = 16) {
    Edges r{};
    r.e.resize(cap);
    r.rc = EdgeTimes(0.0, x.data(), static_cast<sizenum>(x.size()), low, high, r.e.data(), cap, &r.count);
    r.e.resize(r.rc == 0 ? r.count : 0);
    return r;
}

// The state histogram counted the plain way, every bin held and scanned: the
// modes the bounded histogram must reproduce exactly.
struct PlainModes {
    double low, high;
    int32_t cLow, cHigh;
};

PlainModes PlainHistogramModes(const std::vector<double> &x, int bins) {
    const double mx = *std::max_element(x.begin(), x.end()), mn = *std::min_element(x.begin(), x.end());
    const double range = mx - mn, scale = 1.0 / (range / bins), w = range / bins;
    std::vector<int32_t> counts(bins, 0);
    for (double v : x) {
        const double t = (v - mn) * scale;
        ++counts[t >= bins ? bins - 1 : t > 0.0 ? static_cast<int>(t) : 0];
    }
    PlainModes m{};
    int best = 0;
    for (int k = static_cast<int>(0.4 * bins); k >= 0; --k)
        if (counts[k] >= m.cLow) m.cLow = counts[best = k];
    m.low = mn + (best + 0.5) * w;
    best = std::min(static_cast<int>(0.6 * bins), bins - 1);
    for (int k = best; k < bins; ++k)
        if (counts[k] >= m.cHigh) m.cHigh = counts[best = k];
    m.high = mn + (best + 0.5) * w;
    return m;
}

TEST(StateLevels, BinCountsAboveTheSampleCountMatchPlainCounting) {
    // A noisy train, a clean square with exact ties, a waveform whose low
    // part holds no sample of the lower 40% but its first bin, and one whose
    // only high sample is an outlier (empty high region but one bin).
    std::vector<double> ties;
    for (int i = 0; i < 60; ++i) ties.push_back(i % 12 < 5 ? 0.0 : i % 12 < 6 ? 0.5 : 1.0);
    std::vector<double> outlier(50, 0.0);
    for (int i = 0; i < 50; ++i) outlier[i] = 0.001 * (i % 7);
    outlier[31] = 1.0;
    const std::vector<std::vector<double>> waves = {NoisyPulses(257, 64, 30, 3, 0.08, 0.02, 11), ties, outlier,
                                                    {0.0, 1.0}};
    for (const auto &x : waves) {
        const int n = static_cast<int>(x.size());
        for (int bins : {1, 2, 3, 7, n - 1, n, n + 1, 2 * n + 3, 10 * n, 4000003}) {
            if (bins < 1) continue;
            SCOPED_TRACE(testing::Message() << "n " << n << " bins " << bins);
            const PlainModes p = PlainHistogramModes(x, bins);
            const int warn = p.cLow < 0.05 * n || p.cHigh < 0.05 * n;
            // The scratch the heads provide: no more than the samples.
            std::vector<int32_t> counts(StateHistogramScratch(n, bins), -7);
            double hi = 0.0, lo = 0.0, amp = 0.0;
            EXPECT_EQ(StateLevelsHistogram(x.data(), n, bins, counts.data(), &hi, &lo, &amp, nullptr),
                      warn ? kWarnLevelsHistogram : kOk);
            EXPECT_EQ(lo, p.low);
            EXPECT_EQ(hi, p.high);
            for (uint32_t strict : {0u, 1u}) {
                int32_t rep = 0;
                ASSERT_EQ(StateLevelsAuto(x.data(), n, bins, counts.data(), strict, &rep, &hi, &lo, nullptr), kOk);
                const double mx = *std::max_element(x.begin(), x.end()), mn = *std::min_element(x.begin(), x.end());
                const bool lowOk = p.cLow > 0.05 * n, highOk = p.cHigh > 0.05 * n;
                const bool both = lowOk && highOk;
                EXPECT_EQ(lo, strict ? (both ? p.low : mn) : (lowOk ? p.low : mn)) << strict;
                EXPECT_EQ(hi, strict ? (both ? p.high : mx) : (highOk ? p.high : mx)) << strict;
            }
        }
    }
}

TEST(EdgeTimes, CrossingRules) {
    // Starts in the middle: no edge before the waveform has been low.
    const Edges mid = Find({0.5, 0.7, 1.0, 1.0, 0.0, 0.0, 1.0}, 0.1, 0.9);
    ASSERT_EQ(mid.count, 2);
    EXPECT_EQ(mid.e[0].slope, 0);
    EXPECT_EQ(mid.e[1].slope, 1);

    // One sample below straight to one above: firstIndex == secondIndex.
    const Edges step = Find({0.0, 0.0, 1.0, 1.0}, 0.1, 0.9);
    ASSERT_EQ(step.count, 1);
    EXPECT_EQ(step.e[0].firstIndex, step.e[0].secondIndex);
    EXPECT_NEAR(step.e[0].firstTime, 1.1, 1e-15);
    EXPECT_NEAR(step.e[0].secondTime, 1.9, 1e-15);

    // A sample equal to a level is a crossing with its neighbour.
    const Edges touch = Find({0.0, 0.1, 0.5, 0.9, 1.0}, 0.1, 0.9);
    ASSERT_EQ(touch.count, 1);
    EXPECT_EQ(touch.e[0].firstTime, 1.0);
    EXPECT_EQ(touch.e[0].secondTime, 3.0);

    EXPECT_EQ(Find({0, 1}, 0.5, 0.5).rc, kErrMeasLevelOrder);
    EXPECT_EQ(Find({0, 1}, 0.6, 0.5).rc, kErrMeasLevelOrder);
    EXPECT_EQ(Find({0, 1, 0, 1, 0, 1}, 0.1, 0.9, 2).count, 2);  // stops at capacity

    // A NaN that hides the crossings of one transition never yields an edge
    // out of order.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Edges broken = Find({0.0, 0.0, nan, 1.0, 1.0, 0.5, 0.0, 0.0, 1.0, 1.0}, 0.1, 0.9);
    for (const nEdge &e : broken.e) EXPECT_LE(e.firstIndex, e.secondIndex);
}

// ---------------------------------------------------------------- transitions

// Trapezoid analytic values (see pulse_wave.h), t0 = 0.25, dt = 1e-3:
// reference levels 10/50/90% of states 0 and 1, so the rising edge of period
// p crosses 10% at sample 305 + 1000p and 90% at 345 + 1000p, the falling
// edge 90% at 705 and 10% at 745. Linear edges make linear interpolation
// exact; the tolerance 1e-9 s is a millionth of the sample interval.
constexpr double kT0 = 0.25, kDt = 1e-3, kTimeTol = 1e-9;

struct Trans {
    errnum rc;
    double low, mid, high;
    TransitionResult r;
};

Trans Measure(const std::vector<double> &x, int N, int polarity, uint32_t strict = 0, uint32_t method = 0,
              int bins = 30, uint16_t units = 1, double lo = 10, double mi = 50, double hi = 90) {
    std::vector<int32_t> counts(bins);
    Trans t{};
    t.low = lo;
    t.mid = mi;
    t.high = hi;
    t.rc = zmTransMeas(x.data(), static_cast<sizenum>(x.size()), bins, counts.data(), method, units, N, polarity,
                       &t.low, &t.mid, &t.high, strict, kT0, kDt, &t.r);
    return t;
}

TEST(TransMeas, TrapezoidEdgesMatchAnalyticValues) {
    const auto x = Trapezoids(4);
    for (int N = 1; N <= 3; ++N) {
        for (int polarity = 0; polarity <= 1; ++polarity) {
            for (uint32_t method : {0u, 1u, 2u}) {
                SCOPED_TRACE(testing::Message() << "N " << N << " polarity " << polarity << " method " << method);
                const Trans t = Measure(x, N, polarity, 0, method);
                ASSERT_EQ(t.rc, kOk);
                EXPECT_NEAR(t.r.lowState, 0.0, 1e-12);
                EXPECT_NEAR(t.r.highState, 1.0, 1e-12);
                // Crossing samples of the linear edges at the absolute
                // levels used (the peak method's states are -0.1 and 1.1).
                const double lo = method == kLevelsPeak ? 0.02 : 0.1, hi = method == kLevelsPeak ? 0.98 : 0.9;
                EXPECT_NEAR(t.low, lo, 1e-12);
                EXPECT_NEAR(t.high, hi, 1e-12);
                const double first = polarity ? 300 + 50 * lo : 700 + 50 * (1 - hi);
                const double second = polarity ? 300 + 50 * hi : 700 + 50 * (1 - lo);
                const double base = kT0 + 1000.0 * (N - 1) * kDt;
                EXPECT_NEAR(t.r.duration, (second - first) * kDt, kTimeTol);
                EXPECT_NEAR(t.r.slewRate, (hi - lo) / ((second - first) * kDt), 1e-6);
                EXPECT_NEAR(t.r.firstCrossing, base + first * kDt, kTimeTol);
                EXPECT_NEAR(t.r.secondCrossing, base + second * kDt, kTimeTol);
                if (method == kLevelsPeak) continue;
                EXPECT_NEAR(t.low, 0.1, 1e-12);
                EXPECT_NEAR(t.mid, 0.5, 1e-12);
                EXPECT_NEAR(t.high, 0.9, 1e-12);
                if (polarity == 1) {
                    // The first rising edge's region starts at sample 0 and
                    // so holds the dip before it as well.
                    EXPECT_NEAR(t.r.percent[0], 5.0, 1e-9);   // preshoot
                    EXPECT_EQ(t.r.percent[1], 0.0);
                    EXPECT_EQ(t.r.percent[2], 0.0);
                    EXPECT_NEAR(t.r.percent[3], 10.0, 1e-9);  // overshoot
                    EXPECT_NEAR(t.r.time[0], base + 295 * kDt, kTimeTol);
                    EXPECT_NEAR(t.r.time[3], base + 355 * kDt, kTimeTol);
                    EXPECT_NEAR(t.r.value[3], 1.1, 1e-12);
                    EXPECT_EQ(t.r.time[1], 0.0);
                } else {
                    EXPECT_EQ(t.r.percent[0], 0.0);
                    EXPECT_EQ(t.r.percent[1], 0.0);
                    EXPECT_NEAR(t.r.percent[2], 10.0, 1e-9);  // undershoot
                    EXPECT_EQ(t.r.percent[3], 0.0);
                    EXPECT_NEAR(t.r.time[2], base + 755 * kDt, kTimeTol);
                }
            }
        }
    }
}

TEST(TransMeas, StrictModeBoundsTheAberrationRegions) {
    // Three durations (3 * 40 samples) before the rising edge's first index
    // do not reach the dip at 295 when the dip is moved 150 samples earlier.
    auto x = Trapezoids(2);
    for (int i = 0; i < 10; ++i) {
        x[140 + i] = x[290 + i];
        x[290 + i] = 0.0;
    }
    EXPECT_NEAR(Measure(x, 1, 1, 0).r.percent[0], 5.0, 1e-9);
    EXPECT_EQ(Measure(x, 1, 1, 1).r.percent[0], 0.0);
    EXPECT_NEAR(Measure(x, 1, 1, 1).r.percent[3], 10.0, 1e-9);
}

TEST(TransMeas, StrictAutoTakesHistogramLevelsForTheAberrations) {
    // The last reference waveform holds its high state for 3% of the time:
    // the strict auto method falls back to the extremes, and the transition
    // measurement then takes the modes of the same histogram, which numpy
    // gives as the histogram-method levels.
    const LevelCase &c = kLevelCases[3];
    ASSERT_EQ(c.histWarn, 1);
    const auto x = NoisyPulses(c.n, c.period, c.highLen, c.ramp, c.ov, c.sigma, c.seed);
    std::vector<int32_t> counts(c.bins);
    double lo = 10, mi = 50, hi = 90;
    TransitionResult r{};
    const errnum rc = zmTransMeas(x.data(), c.n, c.bins, counts.data(), kLevelsAuto, 1, 1, 1, &lo, &mi, &hi, 1, 0.0,
                                  1.0, &r);
    EXPECT_EQ(rc, kWarnLevelsHistogram);
    EXPECT_NEAR(r.lowState, c.histLow, kLevelTol);
    EXPECT_NEAR(r.highState, c.histHigh, kLevelTol);
    // The percent levels were converted with the extremes, before that.
    const double mn = *std::min_element(x.begin(), x.end()), mx = *std::max_element(x.begin(), x.end());
    EXPECT_NEAR(mi, mn + 0.5 * (mx - mn), 1e-12);
}

TEST(TransMeas, FailuresZeroEveryOutputAndTheLevels) {
    const auto x = Trapezoids(2);
    const std::vector<double> flat(50, 1.0);
    struct Case {
        const char *what;
        const std::vector<double> *x;
        int N, polarity;
        uint32_t method;
        uint16_t units;
        double lo, mi, hi;
        errnum rc;
    } cases[] = {
        {"N 0", &x, 0, 1, 0, 1, 10, 50, 90, kErrMeasCount},
        {"levels out of order", &x, 1, 1, 0, 1, 10, 95, 90, kErrMeasLevelOrder},
        {"equal levels reach the edge finder", &x, 1, 1, 0, 0, 0.5, 0.5, 0.5, kErrMeasLevelOrder},
        {"flat, peak method", &flat, 1, 1, 1, 1, 10, 50, 90, kErrMeasRange},
        {"flat, histogram method", &flat, 1, 1, 0, 1, 10, 50, 90, kErrMeasRange},
        {"polarity 2", &x, 1, 2, 0, 1, 10, 50, 90, kErrMeasPolarityEdges},
        {"N beyond the edges", &x, 3, 1, 0, 1, 10, 50, 90, kErrMeasPolarityEdges},
        {"N near INT32_MAX", &x, 2147483647, 1, 0, 1, 10, 50, 90, kErrMeasPolarityEdges},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Trans t = Measure(*c.x, c.N, c.polarity, 0, c.method, 30, c.units, c.lo, c.mi, c.hi);
        EXPECT_EQ(t.rc, c.rc);
        EXPECT_EQ(t.low, 0.0);
        EXPECT_EQ(t.mid, 0.0);
        EXPECT_EQ(t.high, 0.0);
        EXPECT_EQ(t.r.duration, 0.0);
        EXPECT_EQ(t.r.firstCrossing, 0.0);
        EXPECT_EQ(t.r.highState, 0.0);
        EXPECT_EQ(t.r.percent[3], 0.0);
    }
}

}  // namespace
