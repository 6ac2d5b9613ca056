// Arguments that once ran for seconds, never returned or reached undefined
// behaviour (huge orders and arguments, scaling flags at the int32 edge): each
// now returns in bounded time with the value or the documented overflow.
// References from mpmath at 30 digits (tests/reference/special_bounded.py).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "special/bessel.h"
#include "special/cxbessel/front.h"
#include "special/hypergeometric.h"
#include "special/kelvin.h"
#include "special/series.h"
#include "zm/errors.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Wall time of one call in seconds. The calls below took from 1 s to forever;
// the bound leaves room for sanitizer builds on a loaded machine.
template <class F>
double Seconds(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
constexpr double kBound = 0.25;

double Rel(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

}  // namespace

// Integer orders of I: the backward recurrence started sqrt(80 |x|) above
// the order, an integer conversion of 8.9e150 at x = 1e300 and 2e10 steps at
// x = -1e20, and its normalisation by I_0 overflowed past x = 714. Large |x|
// now goes to the complex engine.
TEST(SpecialBoundedCost, IntegerOrderBesselILargeArgument) {
    struct Case {
        double v, x, want;  // want: reference, or +-Inf for an overflow
    };
    const Case cases[] = {
        {50, 1e300, kInf},
        {100, -1e20, kInf},  // even order: I_100(-x) = I_100(x)
        {101, -1e20, -kInf},
        {100, 1e14, kInf},
        {15000, 10001, 2.6599258348981705824e+44},
        {15000, 9999, 7.2278954633600630141e+42},  // was NaN: 0 times an infinite I_0
        {200, 712, 1.8333975743035186581e+295},    // the recurrence, below the switch
        {200, 714, 1.4615224982139286114e+296},    // the engine, above it
        {300, -715, 5.3073380445151212975e+281},
        {30000, 20000, 4.5759583773788585031e+89},
        {30001, -20000, -1.3854535168668996354e+89},
    };
    for (const Case &c : cases) {
        double got = 0.0;
        EXPECT_LT(Seconds([&] { got = zmBesselIr(c.v, c.x); }), kBound) << c.v << " " << c.x;
        if (std::isinf(c.want))
            EXPECT_EQ(got, c.want) << c.v << " " << c.x;
        else
            EXPECT_LT(Rel(got, c.want), 1e-11) << c.v << " " << c.x << " got " << got;
    }
}

// Real orders at extreme arguments. Below -1 the reflection's K_nu integral
// started its trapezoid at t = 0 with cosh t overflowing (x = 1e-310) or
// losing the peak's curvature (x = 1e300): a million-step loop at every
// level, 0.2-0.4 s and NaN. Above x = 713 the series overflowed the extended
// range (NaN for an infinite or vanishing I); negative half-integer orders
// beyond a million overflowed int (UBSan). Tolerance 1e-12: the reflection
// carries the rounding of ln K (about 400 here) through the exponential.
TEST(SpecialBoundedCost, RealOrderBesselIExtremeArguments) {
    struct Case {
        double v, x, want;  // want: reference, or +-Inf / 0 for an overflow / underflow
    };
    const double kMax = std::numeric_limits<double>::max();
    const Case cases[] = {
        {-1.625, 1e-100, -2.5717307180205973215e+162},
        {-40.7, 1e-3, 1.5581797830599353216e+181},
        {-300.3, 200, 0.12880487658033505646},
        {1000.5, 800, 1.056933938935715387e+99},  // the series was 2.6e-13 off
        {700.25, 714, 3.5451622107270012639e+168},
        {-1.625, 1e-310, -kInf},  // -4.6e503
        {-1.875, 5e-324, -kInf},
        {-2.25, 1e-320, kInf},
        {-5.125, 1e300, kInf},
        {-5.125, kMax, kInf},
        {5.125, 1e5, kInf},
        {-0.25, 1e4, kInf},
        {2500000.5, 1e5, 0.0},  // 9e-3161261
        {-1000000.5, 1.0, kInf},
        {-10000000000.5, 1.0, kInf},
    };
    for (const Case &c : cases) {
        double got = 0.0;
        EXPECT_LT(Seconds([&] { got = zmBesselIr(c.v, c.x); }), kBound) << c.v << " " << c.x;
        if (std::isinf(c.want) || c.want == 0.0)
            EXPECT_EQ(got, c.want) << c.v << " " << c.x;
        else
            EXPECT_LT(Rel(got, c.want), 1e-12) << c.v << " " << c.x << " got " << got;
    }
}

// Kelvin functions of huge order: the recurrences over j = 1..|n| took 32 s
// at n = 2^30. Orders above a thousand take the complex engine; beyond its
// range of orders and arguments (about 1e9) the result is NaN.
TEST(SpecialBoundedCost, KelvinLargeOrder) {
    struct Case {
        int32_t n;
        double x;
        double ber, bei, ker, kei;  // NaN: not checked
    };
    const Case cases[] = {
        {1200, 1100.0, 1.0207431293806977024e+123, 5.8701166008041159554e+122, 1.9934197997101920716e-127,
         -2.3691287810899382424e-127},
        {1200, 1500.0, -1.2990045033836028696e+305, -3.4684223631735983078e+304, std::nan(""), std::nan("")},
        // Order equal to the argument: scaled by e^z the engine's K
        // overflowed here, and ker came out infinite.
        {1500, 1500.0, std::nan(""), std::nan(""), 1.3928042350290126769e-220, -4.0438293945971848135e-220},
    };
    for (const Case &c : cases) {
        double v[4];
        EXPECT_LT(Seconds([&] {
                      v[0] = zmKelvinI(c.n, 1, c.x);
                      v[1] = zmKelvinI(c.n, 0, c.x);
                      v[2] = zmKelvinK(c.n, 1, c.x);
                      v[3] = zmKelvinK(c.n, 0, c.x);
                  }),
                  kBound);
        const double want[4] = {c.ber, c.bei, c.ker, c.kei};
        for (int k = 0; k < 4; ++k) {
            if (std::isnan(want[k])) continue;  // subnormal reference: not checked
            EXPECT_LT(Rel(v[k], want[k]), 1e-9) << c.n << " " << c.x << " part " << k;
        }
    }
    // ker_2000(40) is about 7e3129: an overflow; ber_2000(40) about 3e-3134.
    EXPECT_EQ(std::fabs(zmKelvinK(2000, 1, 40.0)), kInf);
    EXPECT_EQ(zmKelvinI(2000, 1, 40.0), 0.0);
    // |ker + i kei| is about e^(-0.334 n) at n = x = 5.5e8: 0.
    EXPECT_EQ(zmKelvinK(549531680, 1, 548870192.0), 0.0);
    for (const auto &nx : {std::pair<int32_t, double>{1 << 30, 5.2e8}, {549531680, 548870192.0},
                           {INT32_MAX, 1e300}, {INT32_MIN, 3e9}}) {
        EXPECT_LT(Seconds([&] {
                      (void)zmKelvinI(nx.first, 1, nx.second);
                      (void)zmKelvinI(nx.first, 0, nx.second);
                      (void)zmKelvinK(nx.first, 1, nx.second);
                      (void)zmKelvinK(nx.first, 0, nx.second);
                  }),
                  kBound)
            << nx.first << " " << nx.second;
    }
    // Small x with a huge order: the digamma sum ran over all n terms.
    EXPECT_LT(Seconds([&] { (void)zmKelvinK(INT32_MAX, 1, 0.5); }), kBound);
}

// The calls of the campaign's table that were slow or never returned; they
// were mended before (order caps of the recurrences, bounded Gauss loop) and
// stay here so that they cannot come back.
TEST(SpecialBoundedCost, CampaignCallsReturnPromptly) {
    const double s = Seconds([] {
        (void)zmBesselJr(2147483647.0, 1e300);
        (void)zmBesselJr(1213286460.0, 4.6e6);
        (void)zmBesselYr(2147483647.0, 1e300);
        (void)zmBesselKn(INT32_MAX, 1e300);
        (void)BesselJn(INT32_MAX, 1e300);
        (void)BesselYn(INT32_MAX, 1e300);
    });
    EXPECT_LT(s, kBound);
}

// 2F1 with c - a - b a huge integer: the psi expansion's finite sum of
// |c - a - b| - 1 terms ran 2^31 steps (26 s in the fuzz build); it is now
// capped like the series, which leaves the same NaN here (Gamma(2^31) in
// both halves).
TEST(SpecialBoundedCost, GaussHugeIntegerExcess) {
    double got = 0.0;
    EXPECT_LT(Seconds([&] { got = zmGauss(2147483648.0, -2.75, -0.75, 0.25); }), kBound);
    EXPECT_TRUE(std::isnan(got)) << got;
    EXPECT_LT(Seconds([&] { got = zmGauss2011(2147483648.0, -2.75, -0.75, 0.25); }), kBound);
}

// scaling + 1 overflowed for INT32_MAX before the scaling flag was checked.
TEST(SpecialBoundedCost, ComplexBesselScalingAtInt32Edge) {
    const complexnum z{1.0, 1.0};
    for (const int32_t scaling : {INT32_MAX, INT32_MIN, -1, 2}) {
        complexnum r{0.0, 0.0};
        EXPECT_EQ(zmCxBesselJr(&z, scaling, &r, 1.0), kErrComplexBesselInput) << scaling;
        EXPECT_TRUE(std::isnan(r.re)) << scaling;
        EXPECT_EQ(zmCxBesselHr(&z, 1, scaling, &r, 1.0), kErrComplexBesselInput) << scaling;
        EXPECT_EQ(CxAiryAi(&z, 0, scaling, &r), kErrComplexBesselInput) << scaling;
        EXPECT_EQ(CxAiryBi(&z, 0, scaling, &r), kErrComplexBesselInput) << scaling;
    }
}
