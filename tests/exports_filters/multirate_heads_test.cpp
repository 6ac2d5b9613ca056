// Multirate FIR, FIR decimator/interpolator and CIC heads through the shared
// library: streaming equal to one call bit for bit, the documented codes,
// mended faults, and the failure sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "zm/errors.h"

namespace api {
#include "analysis.h"
}

namespace {

using namespace api;
using testhost::HostArray;
using testhost::IsEmptied;

// Builds a fixed, repeatable input: two sines of unrelated frequency plus a slow ramp.
// Neighbouring samples differ, so an output taken from the wrong index shows up as a wrong value.
// Wave(n)[0] is 0.3, from the cosine term alone.
std::vector<double> Wave(int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(0.21 * i) + 0.3 * std::cos(1.7 * i) + 0.01 * i;
    return x;
}

// The taps fall from 0.5 and turn negative from j = 7 (1/9 - 0.14). They are not symmetric, so a
// filter that ran through them in reverse would not match the references.
std::vector<double> Taps(int n) {
    std::vector<double> h(n);
    for (int j = 0; j < n; ++j) h[j] = 1.0 / (2.0 + j) - 0.02 * j;
    return h;
}

// Compares representations and not values: 0.0 and -0.0 differ here, while two NaNs with the same
// bits agree. The empty test comes first because data() of an empty vector may be null, which
// memcmp does not allow. Two empty vectors count as equal, so callers check separately that
// something was produced.
template <class T>
bool SameBits(const std::vector<T> &a, const std::vector<T> &b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Feeds x in blocks to `call(block, y, first)` and gathers the outputs.
template <class T>
std::vector<T> InBlocks(const std::vector<T> &x, size_t block,
                        const std::function<int32_t(HostArray &, HostArray &, bool)> &call) {
    // The callback owns what must survive between blocks, such as state and counters; this helper
    // only cuts the input and joins the outputs. The block size must be above zero or the loop
    // would not advance.
    std::vector<T> out;
    for (size_t at = 0; at < x.size(); at += block) {
        // The min shortens the last block: 300 samples in blocks of 7 make 42 full blocks and one
        // of 6. A block size of 4096 exceeds the inputs used here and so gives a single call.
        HostArray b = HostArray::Of(std::vector<T>(x.begin() + at, x.begin() + std::min(x.size(), at + block)));
        HostArray y = HostArray::Output<T>();
        // Only negative codes fail here, so a positive warning on some block is tolerated. The
        // third argument is true for the first block alone, which is where callers request the
        // reset.
        EXPECT_GE(call(b, y, at == 0), 0);
        const auto v = y.values<T>();
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

// ---------------------------------------------------------------- multirate

template <class T, class R, class F>
void MultirateStreams(F head) {
    // T is the sample type and R the real type of the taps and the gain. The head is a template
    // parameter because the four entry points take different pointer and gain types.
    std::vector<T> x;
    for (double v : Wave(300)) {
        // A sample twice the size of its real type is taken as complex. The imaginary part is
        // -v/3, so swapped or mixed parts would change the result.
        if constexpr (sizeof(T) == 2 * sizeof(R)) x.push_back({static_cast<R>(v), static_cast<R>(-v / 3)});
        else x.push_back(static_cast<T>(v));
    }
    // 21 taps give an even order of 20. The delay flag is set below, and the codes test shows an
    // odd order being refused with that flag in mode 2.
    const auto hd = Taps(21);
    HostArray h = HostArray::Of(std::vector<R>(hd.begin(), hd.end()));
    struct Case { int mode, L, M; };
    // One row per mode with its L and M: neither, L = 3 only, M = 4 only, then 5/3 together. A
    // rate that does not apply to the mode is left at 1.
    for (Case c : {Case{0, 1, 1}, Case{1, 3, 1}, Case{2, 1, 4}, Case{3, 5, 3}}) {
        std::vector<T> one;
        // 4096 has to come first, since that single call supplies the reference the other two
        // sizes are compared with.
        for (size_t block : {size_t{4096}, size_t{1}, size_t{7}}) {
            HostArray state = HostArray::Output<T>();
            // The counters and the state live outside the callback, so one block's final values
            // are the next block's starting values. Declaring them per block would break the
            // stream at the block borders.
            int32_t skip = 0, phase = 0;
            const uint8_t delay = 1;
            auto got = InBlocks<T>(x, block, [&](HostArray &b, HostArray &y, bool first) {
                const uint8_t reset = first ? 1 : 0;
                return head(b, y, state, c.mode, c.L, c.M, h, &reset, &delay, &skip, &phase, static_cast<R>(1.25));
            });
            if (block == 4096) one = got;
            EXPECT_TRUE(SameBits(got, one)) << "mode " << c.mode << " block " << block;
        }
        // Without this check a head that returned nothing for all block sizes would pass, because
        // SameBits accepts two empty vectors.
        EXPECT_FALSE(one.empty());
    }
}

TEST(MultirateHeads, BlocksEqualOneCallForEveryType) {
    MultirateStreams<double, double>(ppMultiRateFIRH_DBL);
    MultirateStreams<float, float>(ppMultiRateFIRH_SGL);
    MultirateStreams<AnalysisComplex, double>(ppMultiRateFIRH_CDB);
    MultirateStreams<AnalysisComplexFloat, float>(ppMultiRateFIRH_CSG);
}

// Runs the same decimation by 8 through two entry points and expects identical bits. That holds
// only if both add the products in the same order with the same precision, so a change to the
// summation in one head must be made in the other.
TEST(MultirateHeads, DecimationEqualsDecimatorFIRBitForBit) {
    const auto x = Wave(257);
    HostArray h = HostArray::Of(Taps(127));
    for (int32_t start : {0, 3}) {
        HostArray xa = HostArray::Of(x), y1 = HostArray::Output<double>(), y2 = HostArray::Output<double>();
        HostArray s2 = HostArray::Output<double>();
        // Mode 2's phase puts candidates where phase + t = 0 mod M; the
        // decimator's start index puts them at t = start mod M.
        int32_t skip1 = 0, phase1 = (8 - start) % 8, skip2 = 0;
        const uint8_t keep = 0, delay = 0;
        // The call does not reset, so a state of the right length has to be supplied. 17 fits
        // ceil(126 / 8) + 1 for 127 taps, the same pattern as the 5 values for 11 taps by 3
        // further down. Zeros stand for silence before the first sample.
        HostArray zeroState = HostArray::Of(std::vector<double>(17, 0.0));
        ASSERT_EQ(ppMultiRateFIRH_DBL(xa, y1, zeroState, 2, 1, 8, h, &keep, &delay, &skip1, &phase1, 0.7), 0);
        ASSERT_EQ(DecimatorFIRH(xa, y2, 8, h, s2, 1, start, &skip2, 0.7), 0);
        EXPECT_TRUE(SameBits(y1.values<double>(), y2.values<double>())) << start;
        // 257 samples from t = 0 in steps of 8 reach t = 256, which makes 33 outputs. From t = 3
        // the last one is t = 251, which makes 32.
        EXPECT_EQ(y2.dim(0), start == 0 ? 33 : 32);
    }
}

// On a refusal the multirate head empties both the output and the state and zeroes both counters.
// An empty block is only a warning and leaves the stream as it was, so the two paths must not
// share their cleanup.
TEST(MultirateHeads, CodesEmptyOutputsAndZeroCounters) {
    HostArray h5 = HostArray::Of(Taps(5)), h6 = HostArray::Of(Taps(6)), none = HostArray::Of(std::vector<double>{});
    struct Case { const char *what; int mode, L, M; bool six, noCoef; uint8_t reset, delay; int32_t skip; int32_t want; };
    // Apart from its own defect a row is meant to be valid, so the expected code identifies one
    // check. Six taps are order 5, whose half is not a whole number of samples to remove. The last
    // row keeps the state (reset 0) but brings 3 values where M = 1 needs another length.
    const Case cases[] = {
        {"no coefficients", 0, 1, 1, false, true, 1, 0, 0, kErrMomentOrder},
        {"M = 0 in mode 1", 1, 1, 0, false, false, 1, 0, 0, kErrNotPositive},
        {"L = 0 in mode 2", 2, 0, 1, false, false, 1, 0, 0, kErrNotPositive},
        {"mode 4", 4, 1, 1, false, false, 1, 0, 0, kErrSelector},
        {"negative skip", 0, 1, 1, false, false, 0, 0, -1, kErrNegativeOrder},
        {"odd order, delay removal", 2, 1, 2, true, false, 1, 1, 0, kErrFilterGain},
        {"state length", 2, 1, 1, false, false, 0, 0, 0, kErrStateLength},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HostArray x = HostArray::Of(Wave(10)), y = HostArray::Output<double>();
        HostArray state = HostArray::Of(std::vector<double>(3, 1.0));  // a mode-2 M = 2 length
        // The phase starts at 1 so that the zero expected afterwards has to be written by the
        // head. For the skip counter only the negative row shows this, as the others begin at 0.
        int32_t skip = c.skip, phase = 1;
        EXPECT_EQ(ppMultiRateFIRH_DBL(x, y, state, c.mode, c.L, c.M, c.noCoef ? none : (c.six ? h6 : h5), &c.reset,
                                      &c.delay, &skip, &phase, 1.0),
                  c.want);
        EXPECT_TRUE(IsEmptied(y));
        EXPECT_TRUE(IsEmptied(state));
        EXPECT_EQ(skip, 0);
        EXPECT_EQ(phase, 0);
    }
    // An empty block: +20002, empty y, state and counters kept.
    HostArray x = HostArray::Of(std::vector<double>{}), y = HostArray::Output<double>();
    // Four values are the history of a 5-tap filter in mode 0. The values and both counters are
    // nonzero, so clearing any of them would be noticed.
    HostArray state = HostArray::Of(std::vector<double>{1, 2, 3, 0});
    int32_t skip = 2, phase = 1;
    const uint8_t keep = 0;
    EXPECT_EQ(ppMultiRateFIRH_DBL(x, y, state, 0, 1, 1, h5, &keep, &keep, &skip, &phase, 1.0), kWarnEmptyCoefficients);
    EXPECT_EQ(y.dim(0), 0);
    EXPECT_EQ(state.values<double>(), (std::vector<double>{1, 2, 3, 0}));
    EXPECT_EQ(skip, 2);
    EXPECT_EQ(phase, 1);
}

// Four samples times 2^30 is 2^32, beyond the int32 maximum of 2^31 - 1. The count therefore has
// to be computed in a wider type before it is checked.
TEST(MultirateHeads, FilterRateCountBeyondInt32IsRefused) {
    HostArray x = HostArray::Of(std::vector<double>(4, 1.0)), y = HostArray::Output<double>();
    HostArray state = HostArray::Output<double>(), h = HostArray::Doubles({1.0});
    int32_t skip = 0, phase = 0;
    const uint8_t reset = 1, delay = 0;
    EXPECT_EQ(ppMultiRateFIRH_DBL(x, y, state, 1, 1 << 30, 1, h, &reset, &delay, &skip, &phase, 1.0), kErrNoMemory);
    EXPECT_TRUE(IsEmptied(y));
    // Here the final output count would fit: 2^32 / 3 is about 1.43e9. The refusal must come from
    // the count at the filter rate, before the division by M.
    EXPECT_EQ(ppMultiRateFIRH_DBL(x, y, state, 3, 1 << 30, 3, h, &reset, &delay, &skip, &phase, 1.0), kErrNoMemory);
}

// One tap needs no history, so the valid state is empty and a call without reset is accepted. The
// outputs are x * 0.5 * 3, for example -2 * 1.5 = -3, and are exact in binary, which is why they
// are compared with ==.
TEST(MultirateHeads, SingleTapEveryCallIsAReset) {
    HostArray x = HostArray::Doubles({1, -2, 4}), y = HostArray::Output<double>();
    HostArray state = HostArray::Of(std::vector<double>{}), h = HostArray::Doubles({0.5});
    int32_t skip = 0, phase = 0;
    const uint8_t keep = 0;
    EXPECT_EQ(ppMultiRateFIRH_DBL(x, y, state, 0, 1, 1, h, &keep, &keep, &skip, &phase, 3.0), 0);
    EXPECT_EQ(y.values<double>(), (std::vector<double>{1.5, -3, 6}));
    EXPECT_EQ(state.dim(0), 0);
}

TEST(MultirateHeads, FailedResizesEmptyEverything) {
    HostArray x = HostArray::Of(Wave(20)), y = HostArray::Output<double>();
    HostArray state = HostArray::Output<double>(), h = HostArray::Of(Taps(9));
    int32_t skip = 0, phase = 0;
    const uint8_t reset = 1, delay = 1;
    auto call = [&] {
        // Both counters are set again before each attempt, so the zeros checked after a failure
        // come from that attempt and not from an earlier one.
        skip = 5;
        phase = 1;
        return ppMultiRateFIRH_DBL(x, y, state, 3, 2, 3, h, &reset, &delay, &skip, &phase, 1.0);
    };
    // The host status is -4 but the multirate head reports kErrNoMemory, unlike the heads below
    // that pass the host's code through. The sweep's count of 2 fixes the number of resizes in a
    // resetting call.
    EXPECT_EQ(testhost::SweepResizeFailures(call, -4, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(y));
        EXPECT_TRUE(IsEmptied(state));
        EXPECT_EQ(skip, 0);
        EXPECT_EQ(phase, 0);
    }), 2);
}

// ---------------------------------------------------------------- FIR decimator and interpolators

// Direct references in long double: the filter over the zero-stuffed input.
std::vector<double> Filter(const std::vector<double> &u, const std::vector<double> &h) {
    // The bound j <= t treats samples before the start as zero, matching a freshly reset head. The
    // result has the input's length, so the tail after the last sample is not produced. Rounding
    // to double happens once, after the sum.
    std::vector<double> w(u.size());
    for (size_t t = 0; t < u.size(); ++t) {
        long double s = 0;
        for (size_t j = 0; j < h.size() && j <= t; ++j) s += static_cast<long double>(h[j]) * u[t - j];
        w[t] = static_cast<double>(s);
    }
    return w;
}

// Puts L - 1 zeros after each sample: {a, b} with L = 3 becomes a, 0, 0, b, 0, 0. The trailing
// zeros matter, because an interpolator returns L outputs for the last sample too.
std::vector<double> Stuff(const std::vector<double> &x, int L) {
    std::vector<double> u(x.size() * L, 0.0);
    for (size_t i = 0; i < x.size(); ++i) u[i * L] = x[i];
    return u;
}

TEST(FirStreamHeads, DecimatorOutputsFallOnTheStartIndex) {
    const auto x = Wave(50);
    HostArray h = HostArray::Doubles({1.0});
    struct Case { int M; int32_t start; size_t first; };
    // The third column is the start index reduced to 0..M-1: 6 mod 4 gives 2, and -1 gives 3. A
    // plain C++ remainder would leave -1 negative.
    for (Case c : {Case{1, 0, 0}, Case{4, 2, 2}, Case{4, 6, 2}, Case{4, -1, 3}, Case{5, 0, 0}}) {
        HostArray xa = HostArray::Of(x), y = HostArray::Output<double>(), state = HostArray::Output<double>();
        int32_t skip = 0;
        ASSERT_EQ(DecimatorFIRH(xa, y, c.M, h, state, 1, c.start, &skip, 2.0), 0);
        std::vector<double> want;
        // With a single tap of 1 an output is just an input sample times the gain. Doubling is
        // exact, so the vectors can be compared with ==.
        for (size_t t = c.first; t < x.size(); t += c.M) want.push_back(2.0 * x[t]);  // the gain is applied
        EXPECT_EQ(y.values<double>(), want) << c.M << " " << c.start;
    }
}

TEST(FirStreamHeads, MatchDirectFiltering) {
    const auto x = Wave(90);
    const auto hv = Taps(11);
    HostArray h = HostArray::Of(hv);
    // Decimation by 3 with gain 0.5.
    {
        HostArray xa = HostArray::Of(x), y = HostArray::Output<double>(), state = HostArray::Output<double>();
        int32_t skip = 0;
        // 90 samples by 3 give 30 outputs, at filter times 0, 3, 6 and so on, hence w[3 * k]. The
        // state of 5 is ceil(10 / 3) + 1 for 11 taps.
        ASSERT_EQ(DecimatorFIRH(xa, y, 3, h, state, 1, 0, &skip, 0.5), 0);
        const auto w = Filter(x, hv);
        const auto got = y.values<double>();
        ASSERT_EQ(got.size(), 30u);
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], 0.5 * w[3 * k], 1e-14) << k;
        EXPECT_EQ(state.dim(0), 5);
    }
    // Interpolation by 4 with gain 0.5 (times L), and L = 1 as plain filtering.
    for (int L : {4, 1}) {
        HostArray xa = HostArray::Of(x), y = HostArray::Output<double>(), state = HostArray::Output<double>();
        int32_t skip = 0;
        // The expected factor is gain times L: 0.5 * 4 = 2 for L = 4, and 1 for L = 1.
        ASSERT_EQ(InterpolatorFIRH(xa, y, L, h, state, 1, &skip, L == 1 ? 1.0 : 0.5), 0);
        const auto w = Filter(Stuff(x, L), hv);
        const auto got = y.values<double>();
        ASSERT_EQ(got.size(), w.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], (L == 1 ? 1.0 : 2.0) * w[k], 1e-14) << k;
    }
    // Interpolated FIR: the taps spread 3 apart, times the gain.
    {
        // Eleven taps spaced 3 apart span 3 * 10 + 1 = 31 positions, and the filter's history is
        // one less, the 30 values checked at the end.
        std::vector<double> spread(31, 0.0);
        for (size_t j = 0; j < hv.size(); ++j) spread[3 * j] = hv[j];
        HostArray xa = HostArray::Of(x), y = HostArray::Output<double>(), state = HostArray::Output<double>();
        int32_t skip = 0;
        ASSERT_EQ(InterpolatedFIRH(xa, y, 3, h, state, 1, &skip, -1.5), 0);
        const auto w = Filter(x, spread);
        const auto got = y.values<double>();
        ASSERT_EQ(got.size(), x.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], -1.5 * w[k], 1e-14) << k;
        EXPECT_EQ(state.dim(0), 30);
    }
}

// Moving average of D samples (mode 0) or its alternating-sign twin.
std::vector<double> MovingStage(const std::vector<double> &x, int D, bool alternate) {
    // The sum is divided by D even while fewer than D samples exist, which equals a start from
    // zero history. In the alternating form the sign depends on the lag r and not on the position
    // i. With D = 2 and x = {1, 3} the plain form gives 0.5, 2 and the alternating one 0.5, 1.
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        long double s = 0;
        for (int r = 0; r < D && static_cast<size_t>(r) <= i; ++r) s += (alternate && r % 2 ? -1.0L : 1.0L) * x[i - r];
        y[i] = static_cast<double>(s / D);
    }
    return y;
}

TEST(FirStreamHeads, CICMatchesCascadedMovingAverages) {
    const auto x = Wave(120);
    for (uint16_t mode : {0, 1}) {
        // Decimator: 3 stages, R = 4, M = 2.
        std::vector<double> w = x;
        // A CIC stage equals a moving average over D = R * M = 8 samples, so three passes at the
        // input rate give the reference, and every fourth value is then compared.
        for (int k = 0; k < 3; ++k) w = MovingStage(w, 8, mode != 0);
        HostArray xa = HostArray::Of(x), y = HostArray::Output<double>(), state = HostArray::Output<double>();
        int32_t skip = 0;
        ASSERT_EQ(CICDecimatorByMovH(xa, y, state, 3, 4, 2, mode, 1, &skip), 0);
        const auto got = y.values<double>();
        ASSERT_EQ(got.size(), 30u);
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], w[4 * k], 1e-12) << k;
        // D + 1 = 9 values per stage for 3 stages, plus one final value for the decimation phase:
        // 28.
        EXPECT_EQ(state.dim(0), 9 * 3 + 1);
        // Interpolator: 2 stages, L = 3, M = 1: zero insertion with gain L.
        std::vector<double> u = Stuff(x, 3);
        // Zero insertion lowers the mean by a factor of 3, and this multiplication restores it.
        // The window of the stages is then L * M = 3.
        for (double &v : u) v *= 3;
        for (int k = 0; k < 2; ++k) u = MovingStage(u, 3, mode != 0);
        HostArray y2 = HostArray::Output<double>(), s2 = HostArray::Output<double>();
        ASSERT_EQ(CICInterpolatorByMovH(xa, y2, s2, 2, 3, 1, mode, 1, &skip), 0);
        const auto got2 = y2.values<double>();
        ASSERT_EQ(got2.size(), u.size());
        for (size_t k = 0; k < got2.size(); ++k) EXPECT_NEAR(got2[k], u[k], 1e-12) << k;
    }
}

TEST(FirStreamHeads, CICSettlesOnAConstant) {
    HostArray x = HostArray::Of(std::vector<double>(64, 2.5));
    // Mode 7 shows that a nonzero mode other than 1 also selects the alternating form. With D = 4
    // the terms 2.5 - 2.5 + 2.5 - 2.5 cancel, so the expected level is 0. Only the last output is
    // checked, because the first ones still include the zero history.
    for (uint16_t mode : {0, 7}) {
        HostArray y = HostArray::Output<double>(), state = HostArray::Output<double>();
        int32_t skip = 0;
        ASSERT_EQ(CICDecimatorByMovH(x, y, state, 2, 2, 2, mode, 1, &skip), 0);
        EXPECT_NEAR(y.values<double>().back(), mode == 0 ? 2.5 : 0.0, 1e-14);
    }
}

// Every stateful head: blocks of 1, 7 and 4096 give the one-call outputs.
TEST(FirStreamHeads, BlocksEqualOneCallBitForBit) {
    const auto x = Wave(333);
    HostArray h = HostArray::Of(Taps(17));
    using Head = std::function<int32_t(HostArray &, HostArray &, HostArray &, uint8_t, int32_t *)>;
    // The wrappers give heads with different parameter lists one signature: block, output, state,
    // reset flag and skip counter. A new stateful head joins the test by adding a row.
    const std::pair<const char *, Head> heads[] = {
        {"decimator", [&](HostArray &b, HostArray &y, HostArray &s, uint8_t r, int32_t *k) {
             return DecimatorFIRH(b, y, 5, h, s, r, 2, k, 1.5); }},
        {"interpolator", [&](HostArray &b, HostArray &y, HostArray &s, uint8_t r, int32_t *k) {
             return InterpolatorFIRH(b, y, 4, h, s, r, k, 0.5); }},
        {"interpolated", [&](HostArray &b, HostArray &y, HostArray &s, uint8_t r, int32_t *k) {
             return InterpolatedFIRH(b, y, 3, h, s, r, k, 0.5); }},
        {"CIC decimator", [&](HostArray &b, HostArray &y, HostArray &s, uint8_t r, int32_t *k) {
             return CICDecimatorByMovH(b, y, s, 3, 5, 2, 0, r, k); }},
        {"CIC decimator mode 1", [&](HostArray &b, HostArray &y, HostArray &s, uint8_t r, int32_t *k) {
             return CICDecimatorByMovH(b, y, s, 2, 3, 1, 1, r, k); }},
        {"CIC interpolator", [&](HostArray &b, HostArray &y, HostArray &s, uint8_t r, int32_t *k) {
             return CICInterpolatorByMovH(b, y, s, 3, 4, 1, 0, r, k); }},
    };
    for (const auto &[name, head] : heads) {
        std::vector<double> one;
        // With blocks of one sample a decimator by 5 has nothing to return on four calls out of
        // five, so the phase must advance even when the output is empty.
        for (size_t block : {size_t{4096}, size_t{1}, size_t{7}}) {
            HostArray state = HostArray::Output<double>();
            // The counter starts at 9 so that the 0 expected after the run has to come from the
            // head, whose first call is a reset.
            int32_t skip = 9;
            auto got = InBlocks<double>(x, block, [&](HostArray &b, HostArray &y, bool first) {
                return head(b, y, state, first ? 1 : 0, &skip);
            });
            if (block == 4096) one = got;
            EXPECT_TRUE(SameBits(got, one)) << name << " block " << block;
            EXPECT_EQ(skip, 0) << name;
        }
        EXPECT_FALSE(one.empty()) << name;
    }
}

// These heads check their arguments before touching an array, so a refused call leaves the output
// and the state with their old contents. This is the opposite of the multirate head, which empties
// both.
TEST(FirStreamHeads, RefusalsBeforeAnySizing) {
    HostArray x = HostArray::Of(Wave(12)), h = HostArray::Of(Taps(4)), none = HostArray::Of(std::vector<double>{});
    int32_t skip = 0, negative = -1;
    // Five values are a wrong state length for all the rows that pass reset 0; the decimator with
    // 4 taps and M = 2, for instance, needs 3. The rows with reset 1 ignore the length, and the
    // seed there only reveals unwanted writes.
    const std::vector<double> seed = {4, 5, 6, 7, 8};
    struct Case { const char *what; std::function<int32_t(HostArray &, HostArray &)> call; int32_t want; };
    // The last row asks for a window of 2^20 * 2^20 = 2^40 samples. Both factors are valid int32
    // values, so the product has to be formed in 64 bits to be refused.
    const Case cases[] = {
        {"decimator M 0", [&](HostArray &y, HostArray &s) { return DecimatorFIRH(x, y, 0, h, s, 1, 0, &skip, 1); }, kErrNotPositive},
        {"decimator no taps", [&](HostArray &y, HostArray &s) { return DecimatorFIRH(x, y, 2, none, s, 1, 0, &skip, 1); }, kErrMomentOrder},
        {"decimator skip < 0", [&](HostArray &y, HostArray &s) { return DecimatorFIRH(x, y, 2, h, s, 1, 0, &negative, 1); }, kErrNegativeOrder},
        {"decimator state", [&](HostArray &y, HostArray &s) { return DecimatorFIRH(x, y, 2, h, s, 0, 0, &skip, 1); }, kErrCicStateLength},
        {"interpolator L 0", [&](HostArray &y, HostArray &s) { return InterpolatorFIRH(x, y, 0, h, s, 1, &skip, 1); }, kErrNotPositive},
        {"interpolator state", [&](HostArray &y, HostArray &s) { return InterpolatorFIRH(x, y, 2, h, s, 0, &skip, 1); }, kErrCicStateLength},
        {"interpolated L -1", [&](HostArray &y, HostArray &s) { return InterpolatedFIRH(x, y, -1, h, s, 1, &skip, 1); }, kErrNotPositive},
        {"interpolated no taps", [&](HostArray &y, HostArray &s) { return InterpolatedFIRH(x, y, 2, none, s, 1, &skip, 1); }, kErrMomentOrder},
        {"CIC 0 stages", [&](HostArray &y, HostArray &s) { return CICDecimatorByMovH(x, y, s, 0, 2, 1, 0, 1, &skip); }, kErrNotPositive},
        {"CIC R 0", [&](HostArray &y, HostArray &s) { return CICDecimatorByMovH(x, y, s, 1, 0, 1, 0, 1, &skip); }, kErrNotPositive},
        {"CIC delay 0", [&](HostArray &y, HostArray &s) { return CICDecimatorByMovH(x, y, s, 1, 2, 0, 0, 1, &skip); }, kErrNotPositive},
        {"CIC state", [&](HostArray &y, HostArray &s) { return CICDecimatorByMovH(x, y, s, 1, 2, 1, 0, 0, &skip); }, kErrCicStateLength},
        {"CIC interp L 0", [&](HostArray &y, HostArray &s) { return CICInterpolatorByMovH(x, y, s, 1, 0, 1, 0, 1, &skip); }, kErrNotPositive},
        {"CIC interp 0 stages", [&](HostArray &y, HostArray &s) { return CICInterpolatorByMovH(x, y, s, 0, 2, 1, 0, 1, &skip); }, kErrNotPositive},
        {"CIC interp state", [&](HostArray &y, HostArray &s) { return CICInterpolatorByMovH(x, y, s, 2, 2, 1, 0, 0, &skip); }, kErrCicStateLength},
        {"CIC huge D", [&](HostArray &y, HostArray &s) { return CICDecimatorByMovH(x, y, s, 1, 1 << 20, 1 << 20, 0, 1, &skip); }, kErrNoMemory},
    };
    for (const Case &c : cases) {
        HostArray y = HostArray::Of(seed), s = HostArray::Of(seed);
        EXPECT_EQ(c.call(y, s), c.want) << c.what;
        EXPECT_EQ(y.values<double>(), seed) << c.what;  // nothing sized or written
        EXPECT_EQ(s.values<double>(), seed) << c.what;
    }
}

TEST(FirStreamHeads, StoredPhaseIsValidated) {
    HostArray x = HostArray::Of(Wave(12)), h = HostArray::Of(Taps(4));
    int32_t skip = 0;
    // Decimator, M = 2, 4 taps: state of 3 with the phase last.
    for (double bad : {2.0, -1.0, 0.5, std::nan("")}) {
        HostArray y = HostArray::Output<double>(), s = HostArray::Doubles({0, 0, bad});
        EXPECT_EQ(DecimatorFIRH(x, y, 2, h, s, 0, 0, &skip, 1), kErrNegativeOrder) << bad;
        // CIC, one stage, R = 2, M = 1: 3 values, then the phase.
        HostArray cs2 = HostArray::Doubles({0, 0, 0, bad});
        EXPECT_EQ(CICDecimatorByMovH(x, y, cs2, 1, 2, 1, 0, 0, &skip), kErrNegativeOrder) << bad;
    }
}

TEST(FirStreamHeads, CICEmptyInputChangesNothing) {
    HostArray x = HostArray::Of(Wave(10)), empty = HostArray::Of(std::vector<double>{});
    HostArray y = HostArray::Output<double>(), state = HostArray::Output<double>();
    int32_t skip = 0;
    // Ten samples by 3 end part way through a decimation cycle, so the state holds real history
    // and phase for the empty call to preserve.
    ASSERT_EQ(CICDecimatorByMovH(x, y, state, 2, 3, 1, 0, 1, &skip), 0);
    const auto before = state.values<double>();
    EXPECT_EQ(CICDecimatorByMovH(empty, y, state, 2, 3, 1, 0, 0, &skip), kWarnCicEmptyInput);
    EXPECT_EQ(y.dim(0), 0);
    EXPECT_TRUE(SameBits(state.values<double>(), before));
    HostArray s2 = HostArray::Output<double>();
    EXPECT_EQ(CICInterpolatorByMovH(empty, y, s2, 2, 3, 1, 0, 1, &skip), kWarnCicEmptyInput);
    EXPECT_EQ(y.dim(0), 0);
}

TEST(FirStreamHeads, FailedResizeReturnsHostStatusAndKeepsTheStream) {
    HostArray x = HostArray::Of(Wave(40)), h = HostArray::Of(Taps(6));
    HostArray y = HostArray::Output<double>(), state = HostArray::Output<double>();
    int32_t skip = 0;
    using Head = std::function<int32_t()>;
    // The entries pair by index with those in resets and differ only in the reset flag. The state
    // array is shared, so resets[k] must run before heads[k] to give it the length that head
    // expects.
    const Head heads[] = {
        [&] { return DecimatorFIRH(x, y, 3, h, state, 0, 0, &skip, 1); },
        [&] { return InterpolatorFIRH(x, y, 2, h, state, 0, &skip, 1); },
        [&] { return InterpolatedFIRH(x, y, 2, h, state, 0, &skip, 1); },
        [&] { return CICDecimatorByMovH(x, y, state, 2, 4, 1, 0, 0, &skip); },
        [&] { return CICInterpolatorByMovH(x, y, state, 2, 4, 1, 0, 0, &skip); },
    };
    const Head resets[] = {
        [&] { return DecimatorFIRH(x, y, 3, h, state, 1, 0, &skip, 1); },
        [&] { return InterpolatorFIRH(x, y, 2, h, state, 1, &skip, 1); },
        [&] { return InterpolatedFIRH(x, y, 2, h, state, 1, &skip, 1); },
        [&] { return CICDecimatorByMovH(x, y, state, 2, 4, 1, 0, 1, &skip); },
        [&] { return CICInterpolatorByMovH(x, y, state, 2, 4, 1, 0, 1, &skip); },
    };
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(resets[k](), 0) << k;
        std::vector<double> before;
        auto call = [&] {
            // The snapshot is taken inside the call, just before the head runs, because a
            // successful attempt moves the stream and would make an older copy useless.
            before = state.values<double>();
            return heads[k]();
        };
        // Without reset the one resize is the output's: the host's status
        // comes back and the stream has not moved.
        EXPECT_EQ(testhost::SweepResizeFailures(call, 13, [&](int64_t, int32_t rc) {
            EXPECT_EQ(rc, 13) << k;
            EXPECT_TRUE(SameBits(state.values<double>(), before)) << k;
        }), 1) << k;
        // A reset sizes the state first.
        testhost::SweepResizeFailures(resets[k], -9, [&](int64_t, int32_t rc) { EXPECT_EQ(rc, -9) << k; });
    }
}

// Makes the work allocations of both CIC heads fail in turn and expects kErrCicInPlace, not the
// general memory code. Both calls reset, so an attempt does not depend on what the previous one
// left in the state.
TEST(FirStreamHeads, CICWorkBufferFailures) {
    HostArray x = HostArray::Of(Wave(40)), y = HostArray::Output<double>(), state = HostArray::Output<double>();
    int32_t skip = 0;
    auto dec = [&] { return CICDecimatorByMovH(x, y, state, 3, 2, 1, 0, 1, &skip); };
    auto inter = [&] { return CICInterpolatorByMovH(x, y, state, 3, 2, 1, 0, 1, &skip); };
    // The two lambdas have distinct types, so they are wrapped in std::function to share one list.
    for (auto call : {std::function<int32_t()>(dec), std::function<int32_t()>(inter)}) {
        const int64_t n = testhost::SweepAllocFailures(call, [&](int64_t, int32_t rc) { EXPECT_EQ(rc, kErrCicInPlace); });
        // With the allocation hook active, a count of zero would mean that no failure was injected
        // and the check above never ran. Without the hook the count proves nothing and is not
        // tested.
        if (testhost::AllocHookEnabled()) {
            EXPECT_GT(n, 0);
        }
    }
}

}  // namespace
