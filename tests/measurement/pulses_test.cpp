// Pulses, cycles and the single-measurement fetch on plain arrays, against
// the analytic values of square and trapezoid trains and the closed forms of
// a sampled sine over whole cycles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "measurement/measurement.h"
#include "pulse_wave.h"
#include "zm/errors.h"

namespace {

using meastest::Trapezoids;

// 7 samples at 0 then 3 at 1, repeated, starting low.
std::vector<double> Square73(int periods) {
    std::vector<double> x;
    for (int p = 0; p < periods; ++p)
        for (int i = 0; i < 10; ++i) x.push_back(i < 7 ? 0.0 : 1.0);
    return x;
}

struct Pulse {
    errnum rc;
    double low, mid, high;
    PulseResult r;
};

Pulse PulseOf(const std::vector<double> &x, int N, int polarity, uint16_t single = 0, double t0 = 0.0,
              double dt = 1.0, uint16_t units = 1, double lo = 10, double mi = 50, double hi = 90) {
    std::vector<int32_t> counts(10);
    Pulse p{};
    p.low = lo;
    p.mid = mi;
    p.high = hi;
    p.rc = zmPulseMeas(x.data(), static_cast<sizenum>(x.size()), 10, counts.data(), 0, units, N, polarity, single,
                       &p.low, &p.mid, &p.high, 0, t0, dt, &p.r);
    return p;
}

TEST(PulseMeas, SquareWaveFromTheDefinition) {
    const auto x = Square73(3);
    const Pulse p = PulseOf(x, 1, 1);
    ASSERT_EQ(p.rc, kOk);
    EXPECT_DOUBLE_EQ(p.r.width, 3.0);
    EXPECT_DOUBLE_EQ(p.r.centre, 8.0);
    EXPECT_DOUBLE_EQ(p.r.period, 10.0);
    EXPECT_DOUBLE_EQ(p.r.dutyCycle, 0.3);
    EXPECT_NEAR(p.mid, 0.5, 1e-15);  // states 0.05 and 0.95 of 10 bins

    // The negative pulse between the first falling and the next rising
    // crossing: period still from crossing 2N-2 to 2N.
    const Pulse n = PulseOf(x, 1, 0);
    ASSERT_EQ(n.rc, kOk);
    EXPECT_DOUBLE_EQ(n.r.width, 7.0);
    EXPECT_DOUBLE_EQ(n.r.period, 10.0);
}

TEST(PulseMeas, TrapezoidTrainMatchesAnalyticValues) {
    // Mid crossings at 325 + 1000p (rising) and 725 + 1000p (falling).
    const auto x = Trapezoids(4);
    const double t0 = 0.25, dt = 1e-3, tol = 1e-9;
    for (int N = 1; N <= 3; ++N) {
        const Pulse p = PulseOf(x, N, 1, 0, t0, dt);
        ASSERT_EQ(p.rc, kOk);
        EXPECT_NEAR(p.r.width, 0.4, tol);
        EXPECT_NEAR(p.r.period, 1.0, tol);
        EXPECT_NEAR(p.r.dutyCycle, 0.4, tol);
        EXPECT_NEAR(p.r.centre, t0 + (525 + 1000.0 * (N - 1)) * dt, tol);
        const Pulse n = PulseOf(x, N, 0, 0, t0, dt);
        ASSERT_EQ(n.rc, kOk);
        EXPECT_NEAR(n.r.width, 0.6, tol);
        EXPECT_NEAR(n.r.dutyCycle, 0.6, tol);
        EXPECT_NEAR(n.r.centre, t0 + (1025 + 1000.0 * (N - 1)) * dt, tol);
    }
}

TEST(PulseMeas, LargeStartTimeKeepsFullPrecision) {
    // The centre is formed from sample positions and only then offset by t0:
    // with t0 = 1e9 and dt = 1e-9 a position of 8 samples is 8 ns, which an
    // offset added before scaling would round away.
    const auto x = Square73(3);
    const Pulse p = PulseOf(x, 1, 1, 0, 1e9, 1e-9);
    ASSERT_EQ(p.rc, kOk);
    EXPECT_EQ(p.r.centre, 1e9 + 8e-9);
    EXPECT_NEAR(p.r.width, 3e-9, 1e-22);
}

TEST(PulseMeas, SinglePulseAndRefusals) {
    // Ends right after the pulse's falling crossing.
    std::vector<double> x = {0, 0, 0, 0, 1, 1, 1, 0, 0};
    const Pulse single = PulseOf(x, 1, 1, 1);
    ASSERT_EQ(single.rc, kOk);
    EXPECT_DOUBLE_EQ(single.r.width, 3.0);
    EXPECT_EQ(single.r.period, 0.0);
    EXPECT_EQ(single.r.dutyCycle, 0.0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto sq = Square73(3);
    struct Case {
        const char *what;
        std::vector<double> x;
        int N, polarity;
        double dt;
        uint16_t units;
        double lo, mi, hi;
        errnum rc;
    } cases[] = {
        {"without singlePulse", x, 1, 1, 1.0, 1, 10, 50, 90, kErrMeasTooFewEdges},
        {"polarity 2", sq, 1, 2, 1.0, 1, 10, 50, 90, kErrMeasTooFewEdges},
        {"N beyond the pulses", sq, 3, 1, 1.0, 1, 10, 50, 90, kErrMeasTooFewEdges},
        {"N = INT32_MAX", sq, 2147483647, 1, 1.0, 1, 10, 50, 90, kErrMeasTooFewEdges},
        {"N 0", sq, 0, 1, 1.0, 1, 10, 50, 90, kErrMeasCount},
        {"mid above high", sq, 1, 1, 1.0, 0, 0.1, 0.95, 0.9, kErrMeasLevelOrder},
        {"dt NaN", sq, 1, 1, nan, 0, 0.1, 0.5, 0.9, kErrMeasInterval},
        {"dt infinite", sq, 1, 1, inf, 0, 0.1, 0.5, 0.9, kErrMeasInterval},
        {"dt 0", sq, 1, 1, 0.0, 0, 0.1, 0.5, 0.9, kErrMeasInterval},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Pulse p = PulseOf(c.x, c.N, c.polarity, 0, 0.0, c.dt, c.units, c.lo, c.mi, c.hi);
        EXPECT_EQ(p.rc, c.rc);
        EXPECT_EQ(p.r.width, 0.0);
        EXPECT_EQ(p.r.centre, 0.0);
        EXPECT_EQ(p.low, 0.0);
        EXPECT_EQ(p.high, 0.0);
    }
}

TEST(MidRefCrossings, HysteresisAndTouchingTheLevel) {
    std::vector<CrossingRecord> rec(16);
    auto count = [&](const std::vector<double> &x, double h) {
        return MidRefCrossings(x.data(), static_cast<sizenum>(x.size()), rec.data(), 16, 0.0, 0.5, h);
    };
    // Noise around the middle that never reaches mid +- h adds nothing.
    EXPECT_EQ(count({0.0, 0.0, 1.0, 0.45, 0.55, 0.45, 0.55, 1.0, 0.0}, 0.4), 2);
    // Without hysteresis, a sample lying on the level is not a state of its
    // own: a waveform sitting on the middle has no crossing, one that touches
    // it from below has one (as with hysteresis), not one per sample on the
    // level, and a rise through a sample on it is one crossing.
    EXPECT_EQ(count({0.0, 0.5, 0.5, 0.0}, 0.0), 1);
    EXPECT_EQ(count({0.5, 0.5, 0.5, 0.5}, 0.0), 0);
    ASSERT_EQ(count({0.0, 0.5, 0.5, 1.0}, 0.0), 1);
    EXPECT_EQ(rec[0].slope, 1u);
    EXPECT_EQ(rec[0].time, 1.0);
}

// ---------------------------------------------------------------- cycles

// 0.3 + 2 sin(2 pi k / 80 + 0.4): over any 80 consecutive samples the mean is
// exactly 0.3 and the mean square 0.09 + 2 (discrete orthogonality), so the
// reference needs no knowledge of where the cycle starts. Tolerance 1e-12.
TEST(CycleRMSAverage, SineOverWholeCyclesMatchesClosedForm) {
    const double pi = 3.14159265358979323846;
    std::vector<double> x(800);
    for (int k = 0; k < 800; ++k) x[k] = 0.3 + 2.0 * std::sin(2.0 * pi * k / 80.0 + 0.4);
    std::vector<int32_t> counts(10);
    for (int N = 1; N <= 4; ++N) {
        double lo = -1.0, mi = 0.3, hi = 1.6;
        CycleResult c{};
        ASSERT_EQ(zmCycleRMSAverage(x.data(), 800, 10, counts.data(), 0, 0, N, -1, &lo, &mi, &hi, 0, 0.5, 0.01, &c),
                  kOk);
        EXPECT_NEAR(c.mean, 0.3, 1e-12);
        EXPECT_NEAR(c.rms, std::sqrt(2.09), 1e-12);
        EXPECT_NEAR(c.endTime - c.startTime, 0.8, 1e-9);
        // The cycle starts at mid crossing 2N-2, the first one being the
        // falling crossing of the sine at phase pi (k = 40*(pi-0.4)/pi).
        const double first = 40.0 * (pi - 0.4) / pi + 80.0 * (N - 1);
        EXPECT_NEAR(c.startTime, 0.5 + first * 0.01, 0.01);
    }
    // A cycle that would run past the end is moved back to end at the last
    // sample: the record holds the last crossing near its end.
    double lo = -1.0, mi = 0.3, hi = 1.6;
    CycleResult c{};
    std::vector<double> shortX(x.begin(), x.begin() + 80 * 4 + 8);
    EXPECT_EQ(zmCycleRMSAverage(shortX.data(), static_cast<sizenum>(shortX.size()), 10, counts.data(), 0, 0, 4, -1,
                                &lo, &mi, &hi, 0, 0.0, 1.0, &c),
              kErrMeasTooFewEdges);
}

TEST(CycleRMSAverage, InfiniteSamplesGiveNoCycleNotAWildIndex) {
    // Crossings between -inf and +inf interpolate to NaN positions; the
    // cycle's sample count and start are refused before they become
    // indices.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> x;
    for (int i = 0; i < 12; ++i) x.push_back(i % 2 ? inf : -inf);
    std::vector<int32_t> counts(10);
    double lo = -1, mi = 0, hi = 1;
    CycleResult c{};
    EXPECT_EQ(zmCycleRMSAverage(x.data(), 12, 10, counts.data(), 0, 0, 1, -1, &lo, &mi, &hi, 0, 0.0, 1.0, &c),
              kErrMeasCycleSpan);
    EXPECT_EQ(c.mean, 0.0);
    EXPECT_EQ(c.rms, 0.0);
}

// ---------------------------------------------------------------- fetch

TEST(MeasurementsFetch, EveryIdOnTheTrapezoidTrain) {
    const auto x = Trapezoids(4);
    const double t0 = 0.25, dt = 1e-3;
    std::vector<int32_t> counts(30);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        uint32_t id;
        double want, a, b, tol;
    } cases[] = {
        {0, -0.1, 0, 0, 1e-15},         {1, 1.1, 0, 0, 1e-15},          {2, 1.2, 0, 0, 1e-15},
        {3, 0.0, 0, 0, 1e-12},          {4, 1.0, 0, 0, 1e-12},          {5, 1.0, 0, 0, 1e-12},
        {6, 1.0, 0, 0, 1e-12},          {7, 0.0, 0, 0, 1e-12},          {8, 1.0, 0, 0, 1e-12},
        {9, 0.1, 0, 0, 1e-12},          {10, 0.5, 0, 0, 1e-12},         {11, 0.9, 0, 0, 1e-12},
        {12, 0.4, 0, 0, 1e-12},         {15, 1.0, 0, 0, 1e-9},          {16, 1.0, 0, 0, 1e-9},
        {19, 0.04, 0.955, 0.995, 1e-9}, {20, 0.04, 0.555, 0.595, 1e-9}, {22, 0.4, 0, 0, 1e-9},
        {23, 0.6, 0, 0, 1e-9},          {24, 0.4, 0, 0, 1e-9},          {25, 0.6, 0, 0, 1e-9},
        {26, 5.0, 0.555, 0.595, 1e-9},  {27, 0.0, 0.955, 0.995, 1e-9},  {28, 10.0, 0.555, 0.595, 1e-9},
        {29, 10.0, 0.955, 0.995, 1e-9}, {30, 0.775, 0, 0, 1e-9},        {31, 1.275, 0, 0, 1e-9},
        {32, 20.0, 0.555, 0.595, 1e-6}, {33, 20.0, 0.955, 0.995, 1e-6}, {34, nan, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        double r = nan, a = -1, b = -1;
        const errnum rc = zmMeasurementsFetch(x.data(), static_cast<sizenum>(x.size()), 30, counts.data(), 0, 1, c.id,
                                              1, 10, 50, 90, t0, dt, &r, &a, &b);
        EXPECT_EQ(rc, kOk);
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(r));  // not written
        else
            EXPECT_NEAR(r, c.want, c.tol);
        EXPECT_NEAR(a, c.a, 1e-9);
        EXPECT_NEAR(b, c.b, 1e-9);
    }
    // The whole-waveform sums against a direct sum.
    double s = 0, s2 = 0;
    for (double v : x) {
        s += v;
        s2 += v * v;
    }
    const sizenum n = static_cast<sizenum>(x.size());
    double r = 0, a = 0, b = 0;
    zmMeasurementsFetch(x.data(), n, 30, counts.data(), 0, 1, 13, 1, 10, 50, 90, t0, dt, &r, &a, &b);
    EXPECT_NEAR(r, std::sqrt(s2 / n), 1e-12);
    zmMeasurementsFetch(x.data(), n, 30, counts.data(), 0, 1, 14, 1, 10, 50, 90, t0, dt, &r, &a, &b);
    EXPECT_NEAR(r, s / n, 1e-12);
    zmMeasurementsFetch(x.data(), n, 30, counts.data(), 0, 1, 21, 1, 10, 50, 90, t0, dt, &r, &a, &b);
    EXPECT_NEAR(r, std::sqrt(s2), 1e-10);
}

TEST(MeasurementsFetch, FailedBranches) {
    const auto x = Trapezoids(2);
    const sizenum n = static_cast<sizenum>(x.size());
    std::vector<int32_t> counts(30);
    double r = 7, a = 7, b = 7;
    // Hysteresis of out-of-order absolute levels is written, with -20313.
    EXPECT_EQ(zmMeasurementsFetch(x.data(), n, 30, counts.data(), 0, 0, 12, 1, 0.0, 0.7, 0.6, 0, 1, &r, &a, &b),
              kErrMeasLevelOrder);
    EXPECT_NEAR(r, -0.1, 1e-15);
    // A failed pulse measurement gives 0 for the frequency, not infinity.
    r = 7;
    EXPECT_EQ(zmMeasurementsFetch(x.data(), n, 30, counts.data(), 0, 1, 16, 5, 10, 50, 90, 0, 1, &r, &a, &b),
              kErrMeasTooFewEdges);
    EXPECT_EQ(r, 0.0);
    // A flat waveform: the histogram branch fails with result 0.
    const std::vector<double> flat(40, 1.0);
    r = 7;
    EXPECT_EQ(zmMeasurementsFetch(flat.data(), 40, 30, counts.data(), 0, 1, 4, 1, 10, 50, 90, 0, 1, &r, &a, &b),
              kErrMeasRange);
    EXPECT_EQ(r, 0.0);
    // Percent levels whose state levels fail: nothing written.
    r = 7;
    EXPECT_EQ(zmMeasurementsFetch(flat.data(), 40, 30, counts.data(), 0, 1, 10, 1, 10, 50, 90, 0, 1, &r, &a, &b),
              kErrMeasRange);
    EXPECT_EQ(r, 7.0);
    // A failed edge measurement zeroes the times.
    a = b = 7;
    EXPECT_EQ(zmMeasurementsFetch(x.data(), n, 30, counts.data(), 0, 1, 20, 9, 10, 50, 90, 0, 1, &r, &a, &b),
              kErrMeasPolarityEdges);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(r, 0.0);
}

}  // namespace
