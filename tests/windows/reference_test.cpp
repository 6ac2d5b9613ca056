// Every window kind against the reference table (SciPy's windows, and
// mpmath closed forms where SciPy has none or differs): periodic and
// symmetric forms through the dispatcher, n from 1 to 10^5. The complex
// forms must give the same weights bit for bit on both parts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "windows/windows.h"

namespace {

#include "ref_windows.inc"

// Absolute tolerance: 1e-14 for every kind, except where the window's own
// conditioning is larger than that: Kaiser's weights carry the rounding of
// their argument times beta (relative 2.2e-16 * beta), and the
// Dolph-Chebyshev polynomial values that of (m-1) times an angle.
double Tolerance(const RefWindowCase &c) {
    if (c.kind == kWinKaiser) return 1e-14 * std::fmax(1.0, std::fabs(c.p) / 20.0);
    if (c.kind == kWinDolphChebyshev) return 2e-14 * std::fmax(1.0, c.n / 1000.0);
    return 1e-14;
}

TEST(WindowReference, EveryKindPeriodicAndSymmetric) {
    double worstRatio = 0.0;
    std::map<int, double> worst;  // largest absolute error by kind, printed for the record
    for (const RefWindowCase &c : kRefWindowCases) {
        std::vector<double> x(c.n, 1.0);
        std::vector<complexnum> z(c.n, complexnum{1.0, -2.0});
        ASSERT_EQ(zmAllWin(x.data(), c.n, c.kind, 0, c.symmetric, c.p), kOk) << c.kind << " n " << c.n;
        ASSERT_EQ(zmCxAllWin(z.data(), c.n, c.kind, 0, c.symmetric, c.p), kOk);
        const double tol = Tolerance(c);
        for (int i = 0; i < c.count; ++i) {
            const RefWindowPoint &pt = kRefWindowPoints[c.first + i];
            const double got = x[pt.index];
            EXPECT_NEAR(got, pt.value, tol) << "kind " << c.kind << " sym " << c.symmetric << " n " << c.n << " p "
                                            << c.p << " k " << pt.index;
            worstRatio = std::fmax(worstRatio, std::fabs(got - pt.value) / tol);
            worst[c.kind] = std::fmax(worst[c.kind], std::fabs(got - pt.value));
            EXPECT_EQ(z[pt.index].re, got);
            EXPECT_EQ(z[pt.index].im, -2.0 * got);
        }
    }
    std::printf("worst error / tolerance over %zu cases: %.3g\n", sizeof kRefWindowCases / sizeof kRefWindowCases[0],
                worstRatio);
    for (const auto &[kind, e] : worst) std::printf("  kind %2d: largest absolute error %.2g\n", kind, e);
}

}  // namespace
