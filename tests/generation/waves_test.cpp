// Periodic waves, modulators and patterns against closed forms and
// scipy.signal (tables in ref_generation.inc).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "generation/generation.h"
#include "ref_generation.inc"

namespace {

// NaN compares unequal to itself, so expectations on NaN results below go through std::isnan
// instead of EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One sample of a phase wave at phase q (degrees).
template <class Core>
double At(Core core, double q, double amplitude = 1.0) {
    // The core gets the phase by pointer and writes the advanced phase back, so it works on a copy
    // of q. Frequency 0 makes the sample depend on the phase alone.
    double y = 0.0, ph = q;
    EXPECT_EQ(core(1, &ph, &y, amplitude, 0.0), 0);
    return y;
}

TEST(SineWave, ValuesPhaseAndRecurrence) {
    std::vector<double> y(4);
    double phase = 0.0;
    // A frequency of 0.25 cycles per sample steps the phase by 90 degrees, so the samples are 2
    // sin of 0, 90, 180 and 270 degrees.
    ASSERT_EQ(zmSineWave(4, &phase, y.data(), 2.0, 0.25), 0);
    const double expect[] = {0.0, 2.0, 0.0, -2.0};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(y[k], expect[k], 1e-15);
    EXPECT_EQ(phase, 0.0);  // 360 reduces to 0
    phase = 0.0;
    // The phase left behind is that of the next sample: 0 - 36 = -36 degrees, which reduces to
    // 324.
    ASSERT_EQ(zmSineWave(1, &phase, y.data(), 1.0, -0.1), 0);
    EXPECT_DOUBLE_EQ(phase, 324.0);
    phase = 17.0;
    // A refused call must leave the caller's phase as it was, or the next block would start at the
    // wrong place.
    EXPECT_EQ(zmSineWave(0, &phase, y.data(), 1.0, 0.1), kErrEmptyInput);
    EXPECT_EQ(phase, 17.0);

    // The recurrence against sin over 10^5 samples: within 1e-11 absolute
    // (measured about 2e-12), never beyond the amplitude, also negative.
    const int n = 100000;
    // The negative amplitude checks that the bound holds for the magnitude, not just for the
    // signed value.
    for (double amp : {1.0, -3.0}) {
        std::vector<double> s(n);
        double p = 33.0;
        const double f = 0.0123456;
        ASSERT_EQ(zmSineWave(n, &p, s.data(), amp, f), 0);
        double worst = 0.0;
        for (int k = 0; k < n; ++k) {
            const double e = amp * std::sin(2.0 * M_PI * f * k + 33.0 * M_PI / 180.0);
            worst = std::max(worst, std::fabs(s[k] - e) / std::fabs(amp));
            // There is no tolerance here: accumulated rounding in the recurrence must not push a
            // sample past the amplitude, even by one unit in the last place.
            ASSERT_LE(std::fabs(s[k]), std::fabs(amp));
        }
        std::printf("  sine recurrence, 1e5 samples: worst error %.2e of the amplitude\n", worst);
        EXPECT_LT(worst, 1e-11) << amp;
        // The total advance is 360 * 0.0123456 * 100000 = 444441.6 degrees; with the starting 33
        // that is 444474.6, which reduces to about 234.6.
        EXPECT_NEAR(p, ReducePhase(33.0 + 360.0 * f * n), 1e-9);
    }
}

TEST(PhaseWaves, AgainstClosedFormsAndScipy) {
    const std::vector<double> &ph = ref::kWavePhase;
    for (size_t i = 0; i < ph.size(); ++i) {
        const double q = ph[i];
        // Triangle: (2/pi) asin(sin q).
        EXPECT_NEAR(At(zmTriangleWave, q), 2.0 / M_PI * std::asin(std::sin(q * M_PI / 180.0)), 1e-13) << q;
        EXPECT_NEAR(At(zmSawtoothWave, q), ref::kSawtooth[i], 1e-13) << q;
        const struct {
            double duty;
            const std::vector<double> *want;
        } squares[] = {{25, &ref::kSquare25}, {50, &ref::kSquare50}, {80, &ref::kSquare80}};
        for (const auto &s : squares) {
            // The square core takes a sixth argument, the duty, so the lambda binds it to give the
            // five-argument shape that At calls.
            auto core = [&](sizenum n, double *p, double *y, double a, double f) {
                return zmSquareWave(n, p, y, a, f, s.duty);
            };
            // Exact equality is deliberate: a sample is either high or low, so the comparison also
            // fixes which side of an edge a phase lying on it belongs to.
            EXPECT_EQ(At(core, q), (*s.want)[i]) << q << " duty " << s.duty;
        }
    }
    EXPECT_EQ(At(zmTriangleWave, 90.0, 2.0), 2.0);
    EXPECT_EQ(At(zmTriangleWave, 270.0, 2.0), -2.0);
    // The sawtooth jumps at 180 degrees, and the sample on the jump belongs to the low side, -2
    // and not +2.
    EXPECT_EQ(At(zmSawtoothWave, 180.0, 2.0), -2.0);
    EXPECT_EQ(At(zmTriangleWave, -90.0), -1.0);  // phases are reduced first
    // Duty 0, 150 (clamped to 100) and NaN.
    for (double q : {0.0, 90.0, 359.0}) {
        // Duty 0 gives a low sample even at phase 0, the clamped 100 is still high at 359 degrees,
        // and a NaN duty acts like duty 0.
        for (auto [duty, want] : {std::pair{0.0, -1.0}, {150.0, 1.0}, {kNaN, -1.0}}) {
            double y = 0, p = q;
            ASSERT_EQ(zmSquareWave(1, &p, &y, 1.0, 0.0, duty), 0);
            EXPECT_EQ(y, want) << q << " " << duty;
        }
    }
}

TEST(ArbitraryWave, TableLookupAndRefusals) {
    const double table[] = {0.0, 1.0};
    std::vector<double> y(4);
    double phase = 0.0;
    // Mode 1 interpolates. Each quarter cycle moves half an entry through the two-entry table, so
    // the positions are 0, 0.5, 1 and 1.5; the last lies between entry 1 and the wrapped entry 0,
    // which gives 0.5.
    ASSERT_EQ(zmArbitraryWave(4, &phase, table, 2, 1, y.data(), 1.0, 0.25), 0);
    EXPECT_EQ(y, (std::vector<double>{0.0, 0.5, 1.0, 0.5}));
    EXPECT_EQ(phase, 0.0);
    phase = 0.0;
    // Mode 0 takes the entry at the truncated position: 0, 0.5, 1 and 1.5 read entries 0, 0, 1 and
    // 1, then scale by 3.
    ASSERT_EQ(zmArbitraryWave(4, &phase, table, 2, 0, y.data(), 3.0, 0.25), 0);
    EXPECT_EQ(y, (std::vector<double>{0.0, 0.0, 3.0, 3.0}));
    phase = 100.0;
    // An empty table is accepted and yields zeros. The phase is reset rather than advanced: 100 +
    // 4 * 90 = 460 would have reduced to 100, not 0.
    ASSERT_EQ(zmArbitraryWave(4, &phase, nullptr, 0, 1, y.data(), 1.0, 0.25), 0);
    EXPECT_EQ(y, (std::vector<double>(4, 0.0)));
    EXPECT_EQ(phase, 0.0);
    for (auto [p0, f] : {std::pair{kNaN, 0.1}, {kInf, 0.1}, {0.0, kNaN}, {0.0, -kInf}}) {
        double p = p0;
        EXPECT_EQ(zmArbitraryWave(4, &p, table, 2, 1, y.data(), 1.0, f), kErrInfOrNaN);
        // The refusal comes before the phase is written, so even a NaN start value is still there
        // afterwards.
        EXPECT_TRUE(std::isnan(p0) ? std::isnan(p) : p == p0);
    }
    // Far from the origin the table index stays inside the table; a position
    // that overflows gives NaN samples, not a wild read.
    const double t3[] = {1.0, 2.0, 3.0};
    for (double p0 : {1e17, -1e17, 1e300, -3e300}) {
        double p = p0;
        // At 1e17 neighbouring doubles are 16 apart, so the 36 degree step is itself rounded.
        // Which entry comes out is therefore not checked, just that it is one of the three.
        ASSERT_EQ(zmArbitraryWave(4, &p, t3, 3, 0, y.data(), 1.0, 0.1), 0);
        for (double v : y) EXPECT_TRUE(v == 1.0 || v == 2.0 || v == 3.0) << p0 << " " << v;
    }
    double p = 0.0;
    // The frequency is finite and so accepted, but 360 * 1e308 overflows. The first sample still
    // uses phase 0 and reads entry 0; the next position is no longer finite.
    ASSERT_EQ(zmArbitraryWave(4, &p, t3, 3, 1, y.data(), 1.0, 1e308), 0);
    EXPECT_EQ(y[0], 1.0);
    EXPECT_TRUE(std::isnan(y[1]));
}

TEST(Modulators, AgainstTheirDefinition) {
    const int n = 2000;
    const double dt = 1e-3, fc = 50.0, phase0 = 1.25;
    std::vector<double> m(n);
    for (int k = 0; k < n; ++k) m[k] = 20.0 * std::sin(0.01 * k) + 0.3;
    // FM: y_k = sin(dt (phase0 + sum_{j<=k} 2 pi (m_j + fc))); one period of
    // the phase is 2 pi / dt, so the wrap changes nothing but rounding.
    std::vector<double> x = m;
    // The modulators overwrite the message in x with the output, so m keeps the original for the
    // expected values.
    double phase = phase0, peak = 0.0, end = 0.0;
    zmFreqMod(n, &end, x.data(), &peak, &phase, dt, fc);
    double acc = phase0;
    for (int k = 0; k < n; ++k) {
        // The increment is added before the sine is taken, so sample k already contains its own
        // message value.
        acc += 2.0 * M_PI * (m[k] + fc);
        EXPECT_NEAR(x[k], std::sin(dt * acc), 1e-9) << k;
    }
    EXPECT_TRUE(phase >= 0.0 && phase < 2.0 * M_PI / dt);
    // The end phase is in degrees and may differ from the unwrapped sum by whole turns;
    // std::remainder folds the difference to within 180 degrees of 0 before it is compared.
    EXPECT_NEAR(std::remainder(end - dt * acc * 180.0 / M_PI, 360.0), 0.0, 1e-7);
    // The peak keeps its sign: whichever extreme has the larger magnitude is stored as it stands.
    // Here the maximum, near 20.3, beats the minimum, near -19.7.
    EXPECT_EQ(peak, 20.3 > std::fabs(*std::min_element(m.begin(), m.end())) ? *std::max_element(m.begin(), m.end())
                                                                             : *std::min_element(m.begin(), m.end()));
    // PM: y_k = sin(pi m_k / 180 + dt (phase0 + (k + 1) 2 pi fc)).
    x = m;
    phase = phase0;
    peak = 0.0;
    zmPhasMod(n, &end, x.data(), &peak, &phase, dt, fc);
    for (int k = 0; k < n; ++k) {
        const double e = std::sin(M_PI * m[k] / 180.0 + dt * (phase0 + (k + 1) * 2.0 * M_PI * fc));
        EXPECT_NEAR(x[k], e, 1e-9) << k;
    }
    // In phase modulation the message, in degrees, is added to the carrier and not accumulated, so
    // the end phase holds the carrier after n steps plus the last message value alone.
    EXPECT_NEAR(std::remainder(end - (dt * (phase0 + n * 2.0 * M_PI * fc) * 180.0 / M_PI + m[n - 1]), 360.0), 0.0,
                1e-7);
    // n = 0 only writes the end phase.
    double z = 7.0;
    phase = 2.0;
    zmPhasMod(0, &end, &z, &peak, &phase, 0.5, 1.0);
    // Exact equality needs the same order of operations as the core: 0.5 * 2 = 1 radian, times
    // 180, then divided by pi, about 57.3 degrees.
    EXPECT_EQ(end, ((0.5 * 2.0) * 180.0) / M_PI);
    EXPECT_EQ(z, 7.0);
    // Zero modulation at a carrier of a quarter period per sample.
    std::vector<double> q(8, 0.0);
    phase = 0.0;
    peak = 0.0;
    // The carrier is 2.5, so a sample adds 2 pi * 2.5 * 0.1 = pi/2 radians. The step precedes the
    // output, hence the first value is sin(pi/2) = 1 and not 0.
    zmFreqMod(8, &end, q.data(), &peak, &phase, 0.1, 1.0 / (4 * 0.1));
    const double quarter[] = {1, 0, -1, 0, 1, 0, -1, 0};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(q[k], quarter[k], 1e-12);
    EXPECT_TRUE(phase >= 0.0 && phase < 2.0 * M_PI / 0.1);
}

// Mended: the peak is compared in float64; the integer-part comparison
// never let a sample below 1 in magnitude replace a peak below 1, and was
// undefined for magnitudes beyond int32.
TEST(Modulators, PeakComparesMagnitudes) {
    // The peak passed in competes with the samples: 0.2 loses to -0.5 but 0.9 replaces it, and -2
    // survives a block holding just 1.5. A NaN sample never wins, since comparisons with it are
    // false.
    const struct {
        std::vector<double> x;
        double peak0, peak;
    } cases[] = {{{0.3, -0.7, 0.5}, 0.0, -0.7}, {{0.2, 0.9}, -0.5, 0.9}, {{3e9, -5e12, 1.0}, 0.0, -5e12},
                 {{kNaN, 2.0}, 1.0, 2.0},       {{1.5}, -2.0, -2.0}};
    for (const auto &c : cases) {
        std::vector<double> x = c.x;
        double peak = c.peak0, phase = 0.0, end = 0.0;
        zmFreqMod(static_cast<int32_t>(x.size()), &end, x.data(), &peak, &phase, 1e-3, 10.0);
        EXPECT_EQ(peak, c.peak);
        x = c.x;
        peak = c.peak0;
        zmPhasMod(static_cast<int32_t>(x.size()), &end, x.data(), &peak, &phase, 1e-3, 10.0);
        EXPECT_EQ(peak, c.peak);
    }
}

// ------------------------------------------------------------ patterns

TEST(Patterns, SineChirpSincImpulsePulse) {
    std::vector<double> y(4);
    // One cycle over four samples, so the pattern reads 3 sin at 0, 90, 180 and 270 degrees.
    ASSERT_EQ(zmSinePtrn(4, y.data(), 3.0, 0.0, 1.0), 0);
    const double four[] = {0.0, 3.0, 0.0, -3.0};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(y[k], four[k], 1e-15);
    EXPECT_EQ(zmSinePtrn(0, y.data(), 1.0, 0.0, 1.0), kErrEmptyInput);

    std::vector<double> c(ref::kChirpN);
    ASSERT_EQ(zmChirp(ref::kChirpN, c.data(), 1.0, ref::kChirpF1, ref::kChirpF2), 0);
    for (int k = 0; k < ref::kChirpN; ++k) EXPECT_NEAR(c[k], ref::kChirp[k], 1e-12) << k;

    std::vector<double> s(9);
    ASSERT_EQ(zmSincWave(9, s.data(), 2.0, 1.0, 0.25), 0);  // t = k/4 - 1
    // At t = 0 the quotient would be 0/0; the limit, the amplitude itself, is expected exactly.
    // The loop below skips this index for the same reason.
    EXPECT_EQ(s[4], 2.0);
    for (int k = 0; k < 9; ++k) {
        const double t = k * 0.25 - 1.0;
        if (k != 4) {
            EXPECT_NEAR(s[k], 2.0 * std::sin(M_PI * t) / (M_PI * t), 1e-15) << k;
        }
    }
    EXPECT_EQ(zmSincWave(9, s.data(), 2.0, 1.0, 0.0), kErrSampleInterval);

    std::vector<double> imp(7);
    ASSERT_EQ(zmImpulsePtrn(7, 3, imp.data(), 1.0), 0);
    EXPECT_EQ(imp, ref::kImpulse7At3);
    // Valid indices run from 0 to n - 1, so n itself is already refused.
    EXPECT_EQ(zmImpulsePtrn(7, 7, imp.data(), 1.0), kErrIndexOutOfRange);
    EXPECT_EQ(zmImpulsePtrn(7, -1, imp.data(), 1.0), kErrIndexOutOfRange);

    std::vector<double> p(5);
    ASSERT_EQ(zmPulsePtrn(5, 2, 3, p.data(), 4.0), 0);
    EXPECT_EQ(p, (std::vector<double>{0, 0, 4, 4, 4}));
    // Delay plus width may not exceed 5. In the last pair the sum, 4294967294, does not fit int32
    // and would wrap to -2, so the range check must not be fooled by it.
    for (auto [delay, width] : {std::pair{3, 3}, {-1, 1}, {0, -1}, {6, 0}, {0, 6}, {2147483647, 2147483647}})
        EXPECT_EQ(zmPulsePtrn(5, delay, width, p.data(), 1.0), kErrPulseOutside) << delay << " " << width;
    // A zero-width pulse at the very end is still inside: 5 + 0 = 5. Delay 6 with width 0, above,
    // is not.
    ASSERT_EQ(zmPulsePtrn(5, 5, 0, p.data(), 1.0), 0);
    EXPECT_EQ(p, (std::vector<double>(5, 0.0)));
}

TEST(Patterns, Ramps) {
    std::vector<double> y(5);
    // Mode 0 includes the end value, so the step is 1 / (5 - 1) = 0.25.
    ASSERT_EQ(zmRampPtrn(5, 0, y.data(), 0, 0.0, 1.0), 0);
    EXPECT_EQ(y, (std::vector<double>{0, 0.25, 0.5, 0.75, 1.0}));
    // Mode 1 leaves the end value out: the step is 1 / 5 = 0.2 and the last sample is 0.8, so a
    // following ramp can start at 1.
    ASSERT_EQ(zmRampPtrn(5, 1, y.data(), 0, 0.0, 1.0), 0);
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(y[k], 0.2 * k);
    // The logarithmic ramp multiplies by a constant ratio, here (1000 / 1)^(1/3) = 10, and must
    // hit the end value exactly.
    ASSERT_EQ(zmRampPtrn(4, 0, y.data(), 1, 1.0, 1000.0), 0);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(y[k], std::pow(10.0, k), 1e-12 * std::pow(10.0, k));
    EXPECT_EQ(y[3], 1000.0);
    // One sample cannot hold two different ends, so n = 1 with the end included works just when
    // both are equal.
    ASSERT_EQ(zmRampPtrn(1, 0, y.data(), 0, 2.5, 2.5), 0);
    EXPECT_EQ(y[0], 2.5);
    EXPECT_EQ(zmRampPtrn(1, 0, y.data(), 0, 2.5, 3.0), kErrTooFewSamples);
    EXPECT_EQ(zmRampPtrn(0, 1, y.data(), 0, 0.0, 1.0), kErrRampNoSamples);
    EXPECT_EQ(zmRampPtrn(4, 0, y.data(), 2, 0.0, 1.0), kErrSelector);
    // A logarithmic ramp needs both ends above zero; the next line tests the other end.
    EXPECT_EQ(zmRampPtrn(4, 0, y.data(), 1, 0.0, 1.0), kErrNotPositive);
    EXPECT_EQ(zmRampPtrn(4, 0, y.data(), 1, 1.0, -1.0), kErrNotPositive);
}

TEST(Patterns, PulseTrain) {
    std::vector<double> y(10);
    // Two cycles in 10 samples give a period of 5; half of it is 2.5, rounded up to 3 high
    // samples.
    ASSERT_EQ(zmSquare(10, y.data(), 50.0, 2.0, 1.5), 0);  // P = 5, H = 3
    EXPECT_EQ(y, (std::vector<double>{1.5, 1.5, 1.5, 0, 0, 1.5, 1.5, 1.5, 0, 0}));
    ASSERT_EQ(zmSquare(10, y.data(), 100.0, 3.0, 2.0), 0);
    EXPECT_EQ(y, (std::vector<double>(10, 2.0)));
    // A period longer than the pattern (tiny cycle count) and a duty far
    // above 100: no conversion of an out-of-range double.
    ASSERT_EQ(zmSquare(10, y.data(), 30.0, 1e-300, 1.0), 0);
    EXPECT_EQ(y, (std::vector<double>(10, 1.0)));
    ASSERT_EQ(zmSquare(10, y.data(), 1e300, 2.0, 1.0), 0);
    EXPECT_EQ(y, (std::vector<double>(10, 1.0)));
    // Mended: NaN cycles or duty are refused (they became the period and the
    // high time).
    EXPECT_EQ(zmSquare(10, y.data(), 50.0, kNaN, 1.0), kErrCycleCount);
    EXPECT_EQ(zmSquare(10, y.data(), kNaN, 2.0, 1.0), kErrDutyCycle);
    // Eleven cycles in 10 samples would make the period shorter than one sample.
    EXPECT_EQ(zmSquare(10, y.data(), 50.0, 11.0, 1.0), kErrCycleCount);
    EXPECT_EQ(zmSquare(10, y.data(), 50.0, 0.0, 1.0), kErrCycleCount);
    EXPECT_EQ(zmSquare(0, y.data(), 50.0, 1.0, 1.0), kErrEmptyInput);
}

// Mended: where sin(t/2) vanishes the periodic sinc takes the Dirichlet
// kernel's limit (-1)^(k (N - 1)) at t = 2 pi k, as scipy.special.diric,
// instead of 1 for every order.
TEST(Patterns, PeriodicSincIsTheDirichletKernel) {
    const struct {
        int order;
        const std::vector<double> *want;
    } cases[] = {{1, &ref::kDiric1}, {2, &ref::kDiric2}, {5, &ref::kDiric5}, {8, &ref::kDiric8}};
    for (const auto &c : cases) {
        // With a null output array the results replace the times, so the reference times are
        // copied first.
        std::vector<double> t = ref::kDiricTimes;
        ASSERT_EQ(zmPeriodicSinc(t.data(), nullptr, static_cast<sizenum>(t.size()), c.order, 1.0, 1.0, 0.0), 0);
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(t[i], (*c.want)[i], 1e-13) << "N " << c.order << " t " << ref::kDiricTimes[i];
    }
    // Mended: next to the multiples of pi the direct quotient lost every
    // digit (2.93 for 1 at t = 6 pi, N = 5); the reduced argument keeps
    // 1e-12 relative against mpmath.
    const struct {
        int order;
        const std::vector<double> *want;
    } near[] = {{2, &ref::kDiricNear2}, {5, &ref::kDiricNear5}, {8, &ref::kDiricNear8}, {33, &ref::kDiricNear33}};
    for (const auto &c : near) {
        for (size_t i = 0; i < ref::kDiricNearTimes.size(); ++i) {
            const double t = ref::kDiricNearTimes[i];
            EXPECT_NEAR(PeriodicSincValue(t * 0.5, c.order), (*c.want)[i], 1e-12) << "N " << c.order << " t " << t;
        }
    }
    // The argument is t/2, so pi means k = 1: order 2 gives (-1)^1 = -1. At 2 pi, k = 2 brings the
    // sign back to +1, and odd orders such as 3 give +1 at every multiple.
    EXPECT_EQ(PeriodicSincValue(M_PI, 2), -1.0);
    EXPECT_EQ(PeriodicSincValue(2 * M_PI, 2), 1.0);
    EXPECT_EQ(PeriodicSincValue(-M_PI, 4), -1.0);
    EXPECT_EQ(PeriodicSincValue(M_PI, 3), 1.0);
    std::vector<double> y(4);
    EXPECT_EQ(zmPeriodicSinc(nullptr, y.data(), 4, 0, 1.0, 1.0, 0.0), kErrNotPositive);
    EXPECT_EQ(zmPeriodicSinc(nullptr, y.data(), 0, 2, 1.0, 1.0, 0.0), kErrEmptyInput);
    EXPECT_EQ(zmPeriodicSinc(nullptr, y.data(), 4, 2, 1.0, -1.0, 0.0), kErrSampleInterval);
    // Generated samples at t = k dt - delay.
    ASSERT_EQ(zmPeriodicSinc(nullptr, y.data(), 4, 2, 3.0, M_PI, M_PI), 0);
    // The times run from -pi to 3 pi - pi = 2 pi, and the kernel gets half of each, which is why
    // -pi/2 and pi appear here.
    EXPECT_EQ(y[0], 3.0 * PeriodicSincValue(-M_PI / 2, 2));
    EXPECT_EQ(y[3], 3.0 * PeriodicSincValue(M_PI, 2));
}

TEST(Patterns, AperiodicTriangle) {
    std::vector<double> t = {-1.0, 0.0, 1.0};
    // For supplied times, width 2 with symmetry 0.5 spans -1 to 1 around the delay: zero at both
    // ends and the full 2 in the middle.
    ASSERT_EQ(zmAperiodTriangle(t.data(), nullptr, 3, 2.0, 0.0, 1.0, 2.0, 0.5), 0);
    EXPECT_EQ(t, (std::vector<double>{0.0, 2.0, 0.0}));
    // Generated: starts at t = delay; symmetry 0 falls from the peak, 1 rises.
    std::vector<double> y(6);
    // From t = 0 the sample is 1 - t/2: 1, 0.75, 0.5, 0.25. The first two times are negative,
    // before the pulse, and give 0.
    ASSERT_EQ(zmAperiodTriangle(nullptr, y.data(), 6, 1.0, 1.0, 0.5, 2.0, 0.0), 0);  // t = -1 .. 1.5
    EXPECT_EQ(y, (std::vector<double>{0.0, 0.0, 1.0, 0.75, 0.5, 0.25}));
    // Symmetry 1 mirrors this to t/2, so the sample at the start of the pulse is 0 too.
    ASSERT_EQ(zmAperiodTriangle(nullptr, y.data(), 6, 1.0, 1.0, 0.5, 2.0, 1.0), 0);
    EXPECT_EQ(y, (std::vector<double>{0.0, 0.0, 0.0, 0.25, 0.5, 0.75}));
    std::vector<double> bad = {0.0};
    EXPECT_EQ(zmAperiodTriangle(bad.data(), nullptr, 1, 1.0, 0.0, 1.0, 0.0, 0.5), kErrNotPositive);
    EXPECT_EQ(zmAperiodTriangle(bad.data(), nullptr, 1, 1.0, 0.0, 0.0, 1.0, 0.5), kErrSampleInterval);
    EXPECT_EQ(zmAperiodTriangle(bad.data(), nullptr, 1, 1.0, 0.0, 1.0, 1.0, 1.5), kErrProbability);
    EXPECT_EQ(bad[0], 0.0);  // refused before the times are shifted
}

TEST(Patterns, GaussianPulses) {
    // Modulated pulse against scipy.signal.gausspulse, two parameter sets.
    const struct {
        double fc, bw, att;
        const std::vector<double> *want;
    } cases[] = {{ref::kPulseFc, ref::kPulseBw, ref::kPulseAtt, &ref::kGaussPulse},
                 {ref::kPulseFc2, ref::kPulseBw2, ref::kPulseAtt2, &ref::kGaussPulse2}};
    for (const auto &c : cases) {
        std::vector<double> t = ref::kPulseTimes, out(t.size());
        // Here the results go to a separate array.
        ASSERT_EQ(zmGaussPulse(t.data(), out.data(), static_cast<sizenum>(t.size()), 1.0, 0.0, 1.0, c.fc, c.bw,
                               c.att),
                  0);
        for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(out[i], (*c.want)[i], 1e-13) << t[i];
    }
    std::vector<double> y(3);
    // The first call has zero bandwidth, the second a negative attenuation; both must be positive.
    EXPECT_EQ(zmGaussPulse(nullptr, y.data(), 3, 1.0, 0.0, 1.0, 1.0, 0.0, 6.0), kErrNotPositive);
    EXPECT_EQ(zmGaussPulse(nullptr, y.data(), 3, 1.0, 0.0, 1.0, 1.0, 1.0, -6.0), kErrNotPositive);
    EXPECT_EQ(zmGaussPulse(nullptr, y.data(), 0, 1.0, 0.0, 1.0, 1.0, 1.0, 6.0), kErrEmptyInput);
    // Monopulse: 2 sqrt(e) A u exp(-2 u^2) with u = pi fc t; extremes +-A at
    // u = +-1/2.
    const double fc = 2.0, A = 1.5;
    // The first and third times put u at -1/2 and 1/2, where 2 sqrt(e) * 1.5 * 0.5 * exp(-0.5) =
    // 1.5. The last, 0.3, is an ordinary point off the extremes.
    std::vector<double> t = {-1.0 / (2 * M_PI * fc), 0.0, 1.0 / (2 * M_PI * fc), 0.3};
    ASSERT_EQ(zmGaussMonopulse(t.data(), nullptr, 4, 1.0, 0.0, fc, A), 0);
    EXPECT_NEAR(t[0], -A, 1e-15);
    EXPECT_EQ(t[1], 0.0);
    EXPECT_NEAR(t[2], A, 1e-15);
    const double u = M_PI * fc * 0.3;
    EXPECT_NEAR(t[3], 2 * std::exp(0.5) * A * u * std::exp(-2 * u * u), 1e-15);
    // Sample 1 falls at 0.1 - 0.1 = 0, where the odd pulse crosses zero exactly.
    ASSERT_EQ(zmGaussMonopulse(nullptr, y.data(), 3, 0.1, 0.1, fc, A), 0);
    EXPECT_EQ(y[1], 0.0);
    EXPECT_EQ(zmGaussMonopulse(nullptr, y.data(), 3, 0.1, 0.0, 0.0, A), kErrNotPositive);
    EXPECT_EQ(zmGaussMonopulse(nullptr, y.data(), 3, 0.0, 0.0, 1.0, A), kErrSampleInterval);
}

}  // namespace
