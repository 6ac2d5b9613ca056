// Random sweeps of 1000 points around each region where the special
// functions used to lose digits (tests/reference/special_sweeps.py, mpmath at
// 40 digits): Y_v next to integer orders, 2F1 with c - a - b near 0, P for
// large a and tiny x, Q for small a, M and U of negative integer a, j_n of
// tiny arguments and of orders 200-400 at x in the thousands, Jacobi cn and dn
// next to m = 1, I_x(a, b) near the mean for large a, Ai and Bi below -100.
// Each point is held to 1e-13 of its scale, |f| times the condition number
// (or the envelope where the function oscillates); the summary's columns give
// the largest error where the condition number is at most 4 and 100.
//
// Integer orders above the recurrence threshold have no mpmath reference
// (it fails for K and is very slow for Y there): the large-order methods are
// compared with the recurrences they replace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "accuracy.h"
#include "eval.h"
#include "special/series.h"

namespace {

struct SweepRow {
    const char *fn;
    const char *region;
    double p[4];
    double ref;
    double scale;
};

const SweepRow kSweep[] = {
#include "ref_sweeps.inc"
};

constexpr double kTol = 1e-13;

// Regions that do not reach kTol, with the bound they hold and why. (Ai and
// Bi below x = -100, whose phase (2/3)|x|^(3/2) reaches 5.7e4 here, form
// and reduce it in double-double and reach kTol.)
// I_x(a, b) with a below 10, b from 1e3 to 1e5 and x above (a + 1)/(a + b + 2)
// runs its fraction in 1 - x, and 1 - x rounded costs eps relative, which
// the fraction magnifies about a times b x: measured peak 1.9e-12 of the
// scale (the old switch at the mean reached 5.6e-12 here).
const std::map<std::string, double> kRegionBounds = {{"IncBeta small a", 2.5e-12}};

TEST(SpecialSweeps, AgainstMpmath) {
    accuracy::Tally tally({4.0, 100.0});
    for (const SweepRow &r : kSweep) {
        const double got = EvalSpecial(r.fn, r.p);
        const double err = std::fabs(got - r.ref) / r.scale;
        const double bound = kRegionBounds.count(r.region) ? kRegionBounds.at(r.region) : kTol;
        tally.Check(r.region, err, bound, r.scale / std::fabs(r.ref), [&] {
            char buf[96];
            std::snprintf(buf, sizeof buf, " = %.17g, reference %.17g", got, r.ref);
            return std::string(" ") + r.fn + accuracy::Args({r.p[0], r.p[1], r.p[2], r.p[3]}) + buf;
        });
    }
    tally.Print("sweeps of 1000 random points per region, bound 1e-13 of the scale");
}

// J_n, Y_n, K_n from the large-order methods against the recurrences of n
// steps they replace above kRecurrenceMaxOrder: 1000 random orders from the
// threshold to 4e4 with x from 0.9 n to n (where J and Y switch; past the
// turning point they keep the recurrences below kRecurrenceAlwaysBelow).
// Each is measured against |f| times the condition |x f'/f|, about
// sqrt(n^2 - x^2). K_n is checked by its recurrence relation near x = 0.66 n,
// where it is a finite double.
TEST(SpecialSweeps, LargeIntegerOrdersAgreeWithTheRecurrences) {
    std::mt19937_64 rng(20261226);
    std::uniform_real_distribution<double> logOrder(std::log(static_cast<double>(kRecurrenceMaxOrder)), std::log(4e4));
    std::uniform_real_distribution<double> ratio(0.9, 1.0);
    accuracy::Tally tally({4.0, 100.0});
    constexpr int64_t kNoThreshold = std::numeric_limits<int64_t>::max();
    // The recurrence from K_0, K_1 (both 0 beyond x = 745) gave 0 here (mpmath).
    EXPECT_NEAR(zmBesselKn(3000, 2000.0), 1.2183459060404153e-11, 1e-13 * 1.2183459060404153e-11);
    EXPECT_GT(zmBesselKn(6000, 3976.0), 0.0);
    for (int i = 0; i < 1000; ++i) {
        const int32_t n = static_cast<int32_t>(std::exp(logOrder(rng)));
        const double x = n * ratio(rng);
        const double j = BesselJn(n, x), y = BesselYn(n, x);
        const double jr = BesselJnUpTo(n, x, kNoThreshold), yr = BesselYnUpTo(n, x, kNoThreshold);
        // K_n ~ e^(-n eta(x/n)) is a finite double only near x = 0.6627 n,
        // where eta = 0 (d eta/dz = 1.81 there).
        const double xk = n * (0.6627 + 0.5 * (709.0 / (1.81 * n)) * (ratio(rng) - 0.95) / 0.05);
        // The recurrence cannot serve there (K_0(x), K_1(x) underflow for
        // x > 745, so it gave 0): the three-term relation
        // K_(n+1) = K_(n-1) + (2n/x) K_n checks the large-order values.
        const double km = zmBesselKn(n - 1, xk), k = zmBesselKn(n, xk), kp = zmBesselKn(n + 1, xk);
        const double cond = std::max(1.0, std::sqrt(std::fabs(static_cast<double>(n) * n - x * x)));
        const auto where = [&] { return accuracy::Args({static_cast<double>(n), x}); };
        if (std::fabs(jr) > 1e-300) tally.Check("J_n", std::fabs(j - jr) / (std::fabs(jr) * cond), kTol, cond, where);
        if (std::isfinite(yr)) tally.Check("Y_n", std::fabs(y - yr) / (std::fabs(yr) * cond), kTol, cond, where);
        if (std::isfinite(kp) && km > 1e-300)
            tally.Check("K_n relation", std::fabs(kp - km - (2.0 * n / xk) * k) / kp, kTol, 1.0,
                        [&] { return accuracy::Args({static_cast<double>(n), xk}); });
    }
    tally.Print("large integer orders: large-order methods against the recurrences");
}

TEST(SpecialSweeps, HugeIntegerOrdersTakeBoundedWork) {
#ifndef ANALYSIS_TEST_HOOKS
    GTEST_SKIP() << "step counts need a build with ANALYSIS_TEST_HOOKS";
#endif
    // J_n(1e9, 5e8) ran 1e9 recurrence steps; now a bounded number.
    const uint64_t before = SpecialSteps();
    EXPECT_EQ(BesselJn(1000000000, 5e8), 0.0);  // below the double range
    EXPECT_EQ(BesselYn(1000000000, 5e8), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(zmBesselKn(1000000000, 5e8), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(BesselJn(1000000000, 1.0000001e9)));
    EXPECT_LT(SpecialSteps() - before, 10000u);
}

}  // namespace
