// Pulse parameters and the trigger cores on small hand-computed records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "timedomain/pulse.h"
#include "timedomain/trigger.h"

namespace {

PulseParams Pulse(const std::vector<double> &x, errnum want = 0) {
    PulseParams p{};
    EXPECT_EQ(zmPulseParameters(x.data(), static_cast<int32_t>(x.size()), &p), want);
    return p;
}

TEST(PulseParameters, TrapezoidPulse) {
    // Base 0, top 10; rising over samples 2..4 and falling over 9..11.
    const std::vector<double> x = {0, 0, 0, 5, 10, 10, 10, 10, 10, 10, 5, 0, 0, 0, 0};
    const auto p = Pulse(x);
    EXPECT_NEAR(p.base, 0.0 + 10.0 / 202, 1e-12);  // centre of bin 0
    EXPECT_NEAR(p.top, 10.0 - 10.0 / 202, 1e-12);  // centre of bin 100
    const double amp = p.top - p.base;
    EXPECT_NEAR(p.amplitude, amp, 1e-15);
    EXPECT_NEAR(p.overshoot, 10.0 / 202, 1e-12);
    EXPECT_NEAR(p.preshoot, 10.0 / 202, 1e-12);
    // Mid level 5 is crossed exactly at samples 3 and 10.
    EXPECT_NEAR(p.delay, 3.0, 1e-12);
    EXPECT_NEAR(p.width, 7.0, 1e-12);
    // Rise: high crossing between 3 and 4 minus low crossing between 2 and 3.
    const double low = 0.1 * amp + p.base, high = 0.9 * amp + p.base;
    const double rise = (4 - (10 - high) / 5) - (3 - (5 - low) / 5);
    EXPECT_NEAR(p.riseTime, rise, 1e-12);
    const double fall = (11 - (0 - low) / -5) - (10 - (5 - high) / -5);
    EXPECT_NEAR(p.fallTime, fall, 1e-12);
    EXPECT_NEAR(p.slewRate, 0.8 * amp / rise, 1e-12);
    // The negated pulse starts above its mid level: negative amplitude, top
    // and base swapped, the same times, a negative slew rate.
    std::vector<double> neg(x.size());
    for (size_t i = 0; i < x.size(); ++i) neg[i] = -x[i];
    const auto q = Pulse(neg);
    EXPECT_LT(q.amplitude, 0);
    EXPECT_GT(q.base, q.top);
    EXPECT_NEAR(q.delay, 3.0, 1e-12);
    EXPECT_NEAR(q.width, 7.0, 1e-12);
    EXPECT_LT(q.slewRate, 0);
}

TEST(PulseParameters, DegenerateRecords) {
    const auto c = Pulse({2, 2, 2});
    EXPECT_EQ(c.amplitude, 0);
    EXPECT_EQ(c.top, 2);
    EXPECT_EQ(c.base, 2);
    EXPECT_EQ(c.delay, 0);
    EXPECT_EQ(c.width, 0);
    EXPECT_TRUE(std::isnan(c.riseTime));
    EXPECT_TRUE(std::isnan(c.fallTime));
    EXPECT_TRUE(std::isnan(c.slewRate));
    const auto s = Pulse({7});
    EXPECT_EQ(s.delay, 0);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.riseTime, 1);
    EXPECT_EQ(s.fallTime, 1);
    EXPECT_EQ(s.slewRate, 0);
    // A step that never comes back: width to the end of the record.
    const auto st = Pulse({0, 0, 10, 10, 10});
    EXPECT_NEAR(st.delay, 1.5, 1e-12);
    EXPECT_NEAR(st.width, 4 - 1.5, 1e-12);
    EXPECT_EQ(st.fallTime, 2);  // n minus the last sample above the high level
    // A NaN first sample is refused (the histogram's range would be NaN).
    Pulse({NAN, 1, 2}, kErrInfOrNaN);
    PulseParams p{};
    EXPECT_EQ(zmPulseParameters(nullptr, 0, &p), kErrEmptyInput);
}

TEST(Trigger, RunningListAndRows) {
    // Channel 0 fires at 5 and 20 (rising through 0.5); channel 1 never.
    const int S = 30;
    std::vector<double> rec(2 * S, 0.0);
    for (int i = 5; i < 10; ++i) rec[i] = 1;
    for (int i = 20; i < 25; ++i) rec[i] = 1;
    const double level[2] = {0.5, 0.5}, hyst[2] = {0.1, -0.1}, last[2] = {0, 0};
    const int32_t slope[2] = {1, 1};
    int32_t idx[6], counts[2], found[2];
    double newLast[2];
    ASSERT_EQ(zmTrigger(rec.data(), S, 2, level, last, hyst, slope, 3, idx, 6, counts, found, newLast), 0);
    EXPECT_EQ(std::vector<int32_t>(idx, idx + 6), (std::vector<int32_t>{5, 20, 0, 0, 0, 0}));
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(found[1], 0);
    EXPECT_EQ(newLast[0], 0);
    int32_t armed[2] = {0, 0};
    ASSERT_EQ(zmTrigger86(rec.data(), S, 2, level, armed, hyst, slope, 3, idx, counts, found), 0);
    EXPECT_EQ(std::vector<int32_t>(idx, idx + 6), (std::vector<int32_t>{5, 20, 0, 0, 0, 0}));
    EXPECT_EQ(armed[0], 1);  // the trailing zeros re-armed it
    // maxCount 1 stops the scan after the first firing; a falling channel.
    const int32_t fall[2] = {0, 0};
    const double one[2] = {1, 1};
    ASSERT_EQ(zmTrigger(rec.data(), S, 2, level, one, hyst, fall, 1, idx, 2, counts, found, newLast), 0);
    EXPECT_EQ(idx[0], 0);  // armed by last = 1, fires at sample 0 (0 <= 0.5)
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(idx[1], 0);
    EXPECT_EQ(counts[1], 1);
    // Slope values other than 0 and 1 never fire and keep their state.
    const int32_t other[2] = {2, 7};
    armed[0] = 1;
    armed[1] = 0;
    ASSERT_EQ(zmTrigger86(rec.data(), S, 2, level, armed, hyst, other, 3, idx, counts, found), 0);
    EXPECT_EQ(counts[0] + counts[1], 0);
    EXPECT_EQ(armed[0], 1);
    EXPECT_EQ(armed[1], 0);
}

// A rising edge armed in one block and completed in the next: the carried
// armed state finds it; the last sample finds it only when it still lies
// below L - h.
TEST(Trigger, EdgeAcrossBlocks) {
    const double level[1] = {0.5}, hyst[1] = {0.2};
    const int32_t slope[1] = {1};
    const double b1[4] = {0, 0, 0.4, 0.4}, b2[3] = {0.4, 1, 1};
    int32_t idx[2], counts[1], found[1], armed[1] = {0};
    double newLast[1];
    ASSERT_EQ(zmTrigger86(b1, 4, 1, level, armed, hyst, slope, 2, idx, counts, found), 0);
    ASSERT_EQ(zmTrigger86(b2, 3, 1, level, armed, hyst, slope, 2, idx, counts, found), 0);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(idx[0], 1);
    const double last[1] = {b1[3]};
    ASSERT_EQ(zmTrigger(b2, 3, 1, level, last, hyst, slope, 2, idx, 2, counts, found, newLast), 0);
    EXPECT_EQ(counts[0], 0);
    const double low[1] = {0.0};
    ASSERT_EQ(zmTrigger(b2, 3, 1, level, low, hyst, slope, 2, idx, 2, counts, found, newLast), 0);
    EXPECT_EQ(counts[0], 1);
}

}  // namespace
