// Heads of the periodic waves, the modulators and the patterns: the phase
// handed back, the family's codes and emptied outputs, the time patterns'
// two modes.
#include <cmath>
#include <functional>
#include <vector>

#include "generation_heads.h"

namespace {

using namespace generation_test;

// One set of arguments runs through all the steps, and each head writes its phase back into it. A
// step that needs a given phase sets it first, so the steps cannot be reordered freely.
TEST(WaveHeads, PhaseIsCarriedAndRefusalsKeepIt) {
    HostArray out = HostArray::Output<double>();
    int32_t n = 4, err = 0;
    double amp = 1.0, f = 0.25, phase = 0.0;
    // Four samples of a quarter cycle make one whole turn, so the phase comes back as exactly 0
    // and not as 360.
    ASSERT_EQ(SineWaveQRB(out, &n, &amp, &f, &phase, &err), 0);
    EXPECT_EQ(phase, 0.0);
    const std::vector<double> y = out.values<double>();
    EXPECT_NEAR(y[1], 1.0, 1e-15);
    EXPECT_NEAR(y[3], -1.0, 1e-15);
    // A negative frequency runs the phase backwards: 0 - 36 degrees is handed back wrapped, as
    // 324.
    f = -0.1;
    n = 1;
    ASSERT_EQ(TriangleWaveQRB(out, &n, &amp, &f, &phase, &err), 0);
    EXPECT_DOUBLE_EQ(phase, 324.0);
    // n <= 0 and a non-finite phase leave the phase as it was.
    n = 0;
    phase = 45.0;
    ASSERT_EQ(SawtoothWaveQRB(out, &n, &amp, &f, &phase, &err), 0);
    // The head still returns 0; the refusal shows only in `err`.
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_EQ(phase, 45.0);
    // With two entries and a quarter cycle a sample, the table positions are 0, 0.5, 1 and 1.5.
    // The last lies between entry 1 and entry 0, as the table wraps round, which gives 0.5.
    HostArray table = HostArray::Doubles({0, 1});
    int32_t interp = 1;
    n = 4;
    f = 0.25;
    phase = 0.0;
    ASSERT_EQ(ArbitraryWaveQRB(out, &n, &amp, &f, &phase, table, &interp, &err), 0);
    EXPECT_EQ(out.values<double>(), (std::vector<double>{0, 0.5, 1, 0.5}));
    // A refusal for a bad frequency empties the output, yet the phase of 12 survives, so a caller
    // can mend the argument and go on.
    f = kNaN;
    phase = 12.0;
    ASSERT_EQ(ArbitraryWaveQRB(out, &n, &amp, &f, &phase, table, &interp, &err), 0);
    EXPECT_EQ(err, kErrInfOrNaN);
    EXPECT_TRUE(IsEmptied(out));
    EXPECT_EQ(phase, 12.0);
    // A missing table is not an error: the output is four zeros and the phase is set to 0, not
    // advanced to 12 + 4 * 36 = 156.
    HostArray noTable = HostArray::NullBlock();
    f = 0.1;
    ASSERT_EQ(ArbitraryWaveQRB(out, &n, &amp, &f, &phase, noTable, &interp, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(out.values<double>(), std::vector<double>(4, 0.0));
    EXPECT_EQ(phase, 0.0);
    // Square wave duty 0 and 150.
    double duty = 0.0;
    // Duty 0 leaves no part of the cycle high, whatever the phase.
    phase = 10.0;
    ASSERT_EQ(SquareWaveQRB(out, &n, &amp, &f, &phase, &duty, &err), 0);
    EXPECT_EQ(out.values<double>(), std::vector<double>(4, -1.0));
    // A duty above 100 acts as a full one and is not refused. The phase has moved on since the
    // last call, which does not matter when the whole cycle is high.
    duty = 150.0;
    ASSERT_EQ(SquareWaveQRB(out, &n, &amp, &f, &phase, &duty, &err), 0);
    EXPECT_EQ(out.values<double>(), std::vector<double>(4, 1.0));
}

TEST(ModulatorHeads, ReturnZeroAndWriteInPlace) {
    std::vector<double> x = {0.0, 0.0, 0.0, 0.0};
    double end = 0, peak = 0, phase = 0;
    // The input is all zeros, so only the carrier is left. It advances 0.1 * 2.5 = 0.25 cycle a
    // sample, and a cosine then gives 1 and 0.
    EXPECT_EQ(FreqMod(4, &end, x.data(), &peak, &phase, 0.1, 2.5), 0);
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 0.0, 1e-12);
    // With no samples the data pointer is not needed, but the end phase is still computed from the
    // phase the FreqMod call left.
    EXPECT_EQ(PhasMod(0, &end, nullptr, &peak, &phase, 0.5, 1.0), 0);
    // Compared exactly, so the factors must be multiplied and divided in the same order as in the
    // head.
    EXPECT_EQ(end, ((0.5 * phase) * 180.0) / M_PI);
    EXPECT_EQ(FreqMod(3, nullptr, nullptr, nullptr, nullptr, 0.1, 1.0), 0);  // null pointers are skipped
}

// A pattern takes its phase as plain input, while the waves above hand theirs back for the next
// call.
TEST(PatternHeads, SineDoesNotWriteThePhase) {
    HostArray out = HostArray::Output<double>();
    int32_t n = 4, err = 0;
    double amp = 2.0, phase = 90.0, cycles = 1.0;
    ASSERT_EQ(SinePtrn(out, &n, &amp, &phase, &cycles, &err), 0);
    EXPECT_EQ(phase, 90.0);
    const std::vector<double> y = out.values<double>();
    // 2 * sin(90 + 90k) for k = 0 to 3. The zeros come out as tiny values, hence the tolerance.
    const double e[] = {2, 0, -2, 0};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(y[k], e[k], 1e-15);
}

// The same output is used throughout: a refused call empties it and the next accepted one must
// size it again.
TEST(PatternHeads, CodesEmptyTheOutput) {
    HostArray out = HostArray::Output<double>();
    int32_t n = 5, err = 0, index = 5, delay = 2, width = 3;
    double amp = 1.0;
    // Indices run from 0 to 4 for five samples, so 5 is the first one outside.
    ASSERT_EQ(ImpulsePtrn(out, &n, &amp, &index, &err), 0);
    EXPECT_EQ(err, kErrIndexOutOfRange);
    EXPECT_TRUE(IsEmptied(out));
    // Delay 2 plus width 3 ends exactly at sample 5, the largest pulse that fits.
    ASSERT_EQ(PulsePtrn(out, &n, &amp, &delay, &width, &err), 0);
    EXPECT_EQ(out.values<double>(), (std::vector<double>{0, 0, 1, 1, 1}));
    // One more sample, 2 + 4 = 6 > 5, no longer fits; the pulse is refused and not cut short.
    width = 4;
    ASSERT_EQ(PulsePtrn(out, &n, &amp, &delay, &width, &err), 0);
    EXPECT_EQ(err, kErrPulseOutside);
    EXPECT_TRUE(IsEmptied(out));
    double d = 1.0, dt = 0.0;
    ASSERT_EQ(SincWave(out, &n, &amp, &d, &dt, &err), 0);
    EXPECT_EQ(err, kErrSampleInterval);
    EXPECT_TRUE(IsEmptied(out));

    // The pulse train: duty first, cycles after (replacing the code); NaN
    // refused by both (mended: both become counts).
    n = 10;
    // A duty of 0 is refused here, though the square wave accepts it. In the last row both
    // arguments are bad and the cycle code is the one that remains.
    const struct {
        double duty, cycles;
        int32_t code;
    } square[] = {{50, 2, 0},
                  {0, 2, kErrDutyCycle},
                  {-5, 2, kErrDutyCycle},
                  {kNaN, 2, kErrDutyCycle},
                  {50, 6, kErrCycleCount},
                  {50, 0, kErrCycleCount},
                  {50, kNaN, kErrCycleCount},
                  {0, 6, kErrCycleCount}};
    for (const auto &c : square) {
        double duty = c.duty, cycles = c.cycles;
        // The return value is 0 for the refused rows too, so a caller has to look at `err`.
        ASSERT_EQ(Square(out, &n, &amp, &duty, &cycles, &err), 0);
        EXPECT_EQ(err, c.code) << c.duty << " " << c.cycles;
        if (c.code != 0) {
            EXPECT_TRUE(IsEmptied(out));
        }
    }
    // Ten samples in two cycles give five a cycle. Half of that is 2.5, and the head makes three
    // samples high and two low.
    double duty = 50, cycles = 2;
    ASSERT_EQ(Square(out, &n, &amp, &duty, &cycles, &err), 0);
    EXPECT_EQ(out.values<double>(), (std::vector<double>{1, 1, 1, 0, 0, 1, 1, 1, 0, 0}));
}

TEST(PatternHeads, Ramps) {
    HostArray out = HostArray::Output<double>();
    // A stale code, to show that success writes 0 over it.
    int32_t n = 5, err = 77;
    double a = 0.0, b = 1.0;
    // Both ends are included, so the step is 1 / (5 - 1) = 0.25.
    ASSERT_EQ(RampPtrn(out, &n, &a, &b, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(out.values<double>(), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    // With the end excluded the step is 1 / 5, and the last value is 0.8.
    ASSERT_EQ(RampPtrn80(out, 5, 1, 0.0, 1.0), 0);
    EXPECT_EQ(out.dim(0), 5);
    EXPECT_DOUBLE_EQ(out.values<double>()[4], 0.8);
    // The fifth argument's selector 1 is logarithmic spacing: 1, 10, 100, 1000, with the end value
    // hit exactly.
    ASSERT_EQ(RampPtrn85(out, 4, 0, 1, 1.0, 1000.0), 0);
    EXPECT_EQ(out.values<double>()[3], 1000.0);
    // A single sample is accepted when start and end are equal. With different ends it is refused,
    // as the second row below shows.
    n = 1;
    b = 0.0;
    ASSERT_EQ(RampPtrn(out, &n, &a, &b, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(out.values<double>(), std::vector<double>{0.0});
    // Zero samples give one of two codes, depending on whether the end is excluded. Logarithmic
    // spacing needs both ends positive: the last row is refused for its end of -1 even though that
    // end is excluded.
    const struct {
        int32_t n, exclude, spacing;
        double start, end;
        int32_t code;
    } bad[] = {{0, 1, 0, 0, 1, kErrRampNoSamples}, {1, 0, 0, 0, 1, kErrTooFewSamples},
               {0, 0, 0, 0, 0, kErrTooFewSamples}, {4, 0, 2, 0, 1, kErrSelector},
               {4, 0, 1, 0, 1, kErrNotPositive},   {4, 1, 1, 5, -1, kErrNotPositive}};
    for (const auto &c : bad) {
        EXPECT_EQ(RampPtrn85(out, c.n, c.exclude, c.spacing, c.start, c.end), c.code) << c.n << " " << c.spacing;
        EXPECT_TRUE(IsEmptied(out));
    }
    // Each resize in turn fails with host status 4. The head must return its own memory code, not
    // that 4.
    testhost::SweepResizeFailures([&] { return RampPtrn80(out, 6, 0, 1.0, 2.0); }, 4, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(out));
    });
}

// The time patterns: caller times in place, or n generated samples.
TEST(PatternHeads, TimePatternsBothModes) {
    // An array that already holds values is read as times and overwritten with the pattern. The
    // count of 99 is ignored: three times give three values, the peak of 2 at time 0 and zeros at
    // -1 and 1.
    HostArray times = HostArray::Doubles({-1.0, 0.0, 1.0});
    ASSERT_EQ(AperiodTriangleH(times, 99, 2.0, 5.0, 7.0, 2.0, 0.5), 0);
    EXPECT_EQ(times.values<double>(), (std::vector<double>{0.0, 2.0, 0.0}));

    // For order 2 the periodic sinc equals cos(t / 2), so 2 pi gives -1, and 4 pi and 0 give 1,
    // times the amplitude 3. Numerator and denominator both vanish at these times, so the head
    // must supply the limit.
    HostArray t2 = HostArray::Doubles({2 * M_PI, 4 * M_PI, 0.0});
    ASSERT_EQ(PeriodicSincH(t2, 0, 2, 3.0, -1.0, 0.0), 0);  // n and dt are not used with times
    EXPECT_EQ(t2.values<double>(), (std::vector<double>{-3.0, 3.0, 3.0}));

    HostArray gen = HostArray::NullBlock();
    ASSERT_EQ(GaussMonopulseH(gen, 5, 0.1, 0.2, 1.0, 1.0), 0);
    ASSERT_EQ(gen.dim(0), 5);
    EXPECT_EQ(gen.values<double>()[2], 0.0);  // t = 2 * 0.1 - 0.2
    // A count of 0 would be refused for an empty array, as the loop below shows.
    ASSERT_EQ(GaussPulseH(gen, 0, 1.0, 0.0, 1.0, 1.0, 0.5, 6.0), 0);  // gen now holds times
    EXPECT_EQ(gen.dim(0), 5);

    // Gives the four heads one signature in which only the array and the count vary.
    const std::vector<std::function<int32_t(HostArrayHandle, int32_t)>> heads = {
        [](HostArrayHandle x, int32_t n) { return PeriodicSincH(x, n, 3, 1.0, 0.5, 0.0); },
        [](HostArrayHandle x, int32_t n) { return AperiodTriangleH(x, n, 1.0, 0.0, 0.5, 2.0, 0.3); },
        [](HostArrayHandle x, int32_t n) { return GaussMonopulseH(x, n, 0.5, 0.0, 1.0, 1.0); },
        [](HostArrayHandle x, int32_t n) { return GaussPulseH(x, n, 1.0, 0.0, 0.5, 1.0, 0.5, 6.0); },
    };
    for (const auto &h : heads) {
        // Every probe needs its own empty array: one that a call has filled would switch the head
        // to the times mode.
        HostArray empty = HostArray::NullBlock();
        ASSERT_EQ(h(empty, 6), 0);
        EXPECT_EQ(empty.dim(0), 6);
        HostArray none = HostArray::NullBlock();
        EXPECT_EQ(h(none, 0), kErrEmptyInput);
        HostArray fresh = HostArray::NullBlock();
        // Makes the first resize fail with host status 6, which the head must turn into its own
        // code.
        StandInFailResizeAt(1, 6);
        EXPECT_EQ(h(fresh, 4), kErrNoMemory);
        // Ends the failure before the next head runs, which needs its resize to succeed.
        StandInFailResizeAt(0, 0);
        EXPECT_TRUE(IsEmptied(fresh));
    }
    // A refusal in the times mode empties the caller's array.
    HostArray t3 = HostArray::Doubles({1.0, 2.0});
    EXPECT_EQ(PeriodicSincH(t3, 0, 0, 1.0, 1.0, 0.0), kErrNotPositive);
    EXPECT_TRUE(IsEmptied(t3));
    HostArray t4 = HostArray::Doubles({1.0, 2.0});
    // The last argument is refused at 2.0, while the 0.5 and 0.3 used above are accepted.
    EXPECT_EQ(AperiodTriangleH(t4, 0, 1.0, 0.0, 1.0, 1.0, 2.0), kErrProbability);
    EXPECT_TRUE(IsEmptied(t4));
}

}  // namespace
