// Work bounds of the root finders on inputs that once ran for about a second
// (found by fuzzing), read from the per-thread work counters, next to
// ordinary inputs of the same size whose results must not be cut short.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numeric>
#include <vector>

#include "polynomials/multroots.h"
#include "polynomials/polynomials.h"

namespace {

constexpr double kTiny = 0x0.0000000000001p-1022;  // the smallest subnormal

// The complex search shares one budget across all roots of a call: 10^7
// coefficient steps (an evaluation at degree m counts m), overrun at most by
// the last trial's four evaluations.
TEST(RootWorkCaps, ComplexSearchBoundedPerCall) {
    struct Case {
        const char *name;
        std::vector<complexnum> c;
        intnum limit;
        errnum rc;
    };
    // The fuzzer's input: a constant of 1e-127 under 208 coefficients of
    // subnormal size; every root needs the whole per-root cap.
    std::vector<complexnum> fuzz(209, complexnum{kTiny, kTiny});
    fuzz[0] = {-0x1.5a5a5ffffffffp-421, kTiny};
    // z^255 - 1: 255 roots of unity, found well inside the budget.
    std::vector<complexnum> unity(256, complexnum{0.0, 0.0});
    unity[0] = {-1.0, 0.0};
    unity[255] = {1.0, 0.0};
    const Case cases[] = {{"fuzz input", fuzz, 65536, kErrNoConvergence}, {"z^255 - 1", unity, 100, kOk}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const sizenum n = static_cast<sizenum>(k.c.size());
        std::vector<complexnum> roots(k.c.size());
        sizenum count = -1;
        tPolyWork = {};
        EXPECT_EQ(zmCxPolyRootsCounted(k.c.data(), n, k.limit, roots.data(), &count), k.rc);
        EXPECT_LE(tPolyWork.searchSteps, 10000000 + 4 * (n - 1));
        if (k.rc != kOk) continue;
        ASSERT_EQ(count, n - 1);
        // Each root lies within 1e-12 of a root of unity exp(2 pi i j / 255),
        // and every j is met once.
        std::vector<int> seen(255, 0);
        for (sizenum i = 0; i < count; ++i) {
            const double a = std::atan2(roots[i].im, roots[i].re);
            const long j = (std::lround(a / (2.0 * M_PI) * 255.0) + 255) % 255;
            const double t = 2.0 * M_PI * static_cast<double>(j) / 255.0;
            EXPECT_NEAR(roots[i].re, std::cos(t), 1e-12);
            EXPECT_NEAR(roots[i].im, std::sin(t), 1e-12);
            ++seen[static_cast<size_t>(j)];
        }
        for (int s : seen) EXPECT_EQ(s, 1);
    }
}

// With a tolerance of 0 (or any below the rounding level) the convergence
// test cannot pass; Bairstow stops once its steps are at the rounding level
// of the factor's scale instead of jittering to the iteration cap (10000).
TEST(RootWorkCaps, BairstowStopsAtRoundingLevelSteps) {
    struct Case {
        const char *name;
        std::vector<double> c;
        std::vector<complexnum> guesses;
        complexnum r1, r2;  // expected factor roots
        double tol;         // on each part, relative to max(1, |root|)
    };
    // The fuzzer's polynomial (20 coefficients of order 1 above a constant
    // of 1e-127): the factor found is x (x + 1.6359...), its non-zero root
    // from mpmath.findroot at 40 digits; the other root is 5.4e-128, reached
    // to the absolute rounding of the factor's scale.
    const std::vector<double> fuzz = {
        -0x1.5a5a500000001p-421, -0x1.28p+2, -0x1.58p+2, -0x1.88p+2, -0x1.b8p+2, -0x1.5p+1, -0x1.bp+1,
        -0x1.08p+2,              -0x1.38p+2, -0x1.68p+2, -0x1.6p+0,  -0x1.1p+1,  -0x1.7p+1, -0x1.dp+1,
        -0x1.18p+2,              -0x1p-3,    -0x1.cp-1,  -0x1.78p+2, -0x1.a8p+2, -0x1.d8p+2, -0x1.9p+1};
    const Case cases[] = {
        {"fuzz polynomial", fuzz, {{-0x1.b8p+2, -0x1.5p+1}, {-0x1.bp+1, -0x1.08p+2}}, {0.0, 0.0},
         {-1.635909059255806549144, 0.0}, 1e-13},
        // (x - 2)(x + 3)(x^2 + x + 1): the complex pair -1/2 -+ i sqrt(3)/2.
        {"x^2 + x + 1 factor", {-6, -5, -4, 2, 1}, {{-0.4, 0.8}, {-0.4, -0.8}}, {-0.5, -std::sqrt(3.0) / 2.0},
         {-0.5, std::sqrt(3.0) / 2.0}, 1e-14},
        // The real factor (x - 2)(x + 3) from nearby real guesses.
        {"x^2 + x - 6 factor", {-6, -5, -4, 2, 1}, {{1.7, 0.0}, {-2.6, 0.0}}, {2.0, 0.0}, {-3.0, 0.0}, 1e-14},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<complexnum> roots(2);
        int32_t count = 0;
        tPolyWork = {};
        ASSERT_EQ(zmPolyRootsNtBst(k.c.data(), static_cast<sizenum>(k.c.size()), nullptr, 0, 0, k.guesses.data(), 2,
                                   INT32_MAX, roots.data(), &count, 0.0, 0.0),
                  kOk);
        ASSERT_EQ(count, 2);
        EXPECT_LT(tPolyWork.bairstowSteps, 200);
        const complexnum want[] = {k.r1, k.r2};
        for (int i = 0; i < 2; ++i) {
            const double scale = std::max(1.0, std::hypot(want[i].re, want[i].im));
            EXPECT_NEAR(roots[i].re, want[i].re, k.tol * scale) << "root " << i;
            EXPECT_NEAR(roots[i].im, want[i].im, k.tol * scale) << "root " << i;
        }
    }
}

// The fuzzer's input to the multiple-root finder with refinement: 1e-127
// under 255 equal coefficients of 1e-157. The structure claims 255 simple
// roots, the Gauss-Newton step of the second pass raises the residual by
// two hundred orders, and the refinement gives up there (two least-squares
// solves, not twenty) for the companion eigenvalues, whose multiplicities
// still sum to the degree.
TEST(RootWorkCaps, RefinementFallsBackWhenTheResidualRises) {
    std::vector<double> c(256, -0x1.7ddd529292963p-521);
    c[0] = -0x1.5a5a500000001p-421;
    std::vector<complexnum> s(256), r(256);
    std::vector<intnum> mult(256, -1);
    sizenum sc = -1, rc = -1;
    tPolyWork = {};
    ASSERT_EQ(zmMultPolyRoots(c.data(), 256, 1, s.data(), &sc, r.data(), mult.data(), &rc, 0.0), kOk);
    EXPECT_EQ(tPolyWork.refineSolves, 2);
    ASSERT_GT(rc, 0);
    EXPECT_EQ(std::accumulate(mult.begin(), mult.begin() + rc, 0), 255);
    for (sizenum i = 0; i < rc; ++i) EXPECT_TRUE(std::isfinite(r[i].re) && std::isfinite(r[i].im));
}

}  // namespace
