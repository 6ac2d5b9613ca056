// Window constants: the numerical ENBW and coherent gain of every kind
// against numpy's sums over SciPy's windows (relative 1e-13), and the
// closed-form table, which keeps the published values, printed beside the
// numerical constants of the same windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "windows/windows.h"

namespace {

#include "ref_window_constants.inc"

bool ClosedForm(int kind) { return kind <= 11; }

TEST(WindowConstants, NumericalConstantsMatchNumpy) {
    std::printf("kind      n   numerical enbw      coherent gain       closed-form enbw  gain\n");
    for (const RefWindowConstants &r : kRefWindowConstants) {
        const double p = DbToRatio(r.kind, r.p);
        std::vector<double> w(r.n, 1.0);
        ASSERT_EQ(zmAllWin(w.data(), r.n, r.kind, 0, 0, r.p), kOk);
        WindowConsts num{};
        ASSERT_EQ(zmNumWinConst(w.data(), r.n, &num), kOk);
        EXPECT_NEAR(num.enbw, r.enbw, 1e-13 * r.enbw) << r.kind << " " << r.n;
        EXPECT_NEAR(num.coherentGain, r.gain, 1e-13 * r.gain) << r.kind << " " << r.n;
        WindowConsts named{};
        ASSERT_EQ(zmWinConstByName(r.n, r.kind, &named, p), kOk);
        if (ClosedForm(r.kind)) {
            WindowConsts table{};
            ASSERT_EQ(WindowProperties(r.kind, &table), kOk);
            EXPECT_EQ(named.enbw, table.enbw);
            EXPECT_EQ(named.coherentGain, table.coherentGain);
            std::printf("%4d %6d   %.15f   %.15f   %.13g  %.17g\n", r.kind, r.n, num.enbw, num.coherentGain, table.enbw,
                        table.coherentGain);
        } else {
            // The same window and the same sums: equal bit for bit.
            EXPECT_EQ(named.enbw, num.enbw) << r.kind;
            EXPECT_EQ(named.coherentGain, num.coherentGain) << r.kind;
        }
    }
}

TEST(WindowConstants, ClosedFormTableKeepsThePublishedValues) {
    struct Row {
        int kind;
        double enbw, gain;
    };
    // Stored as published; kind 11's 1.9761117 is kept although its
    // coefficients give 1.97610929, and kind 4's gain is 0.42659071367.
    const Row rows[] = {{0, 1.0, 1.0},
                        {1, 1.5, 0.5},
                        {2, 1.362826, 0.54},
                        {3, 1.708538, 0.42323},
                        {4, 1.693699, 0.42659071367},
                        {5, 1.726757, 0.42},
                        {6, 3.770246506303, 0.215578948},
                        {7, 2.004353, 0.35875},
                        {8, 2.631905, 0.27105140069342415},
                        {9, 2.215350782519, 0.323215218},
                        {11, 1.9761117, 0.3635819}};
    for (const Row &r : rows) {
        WindowConsts c{};
        ASSERT_EQ(WindowProperties(r.kind, &c), kOk);
        EXPECT_EQ(c.enbw, r.enbw) << r.kind;
        EXPECT_EQ(c.coherentGain, r.gain) << r.kind;
    }
    WindowConsts c{7.0, 7.0};
    for (int kind : {10, 12, 30, 60, 64, -1}) EXPECT_EQ(WindowProperties(kind, &c), kErrSelector) << kind;
    EXPECT_EQ(c.enbw, 7.0);
}

TEST(WindowConstants, CodesAndNaN) {
    WindowConsts c{7.0, 7.0};
    const double w[4] = {0, 0.5, 1, 0.5};
    EXPECT_EQ(zmNumWinConst(w, 0, &c), kErrEmptyInput);
    EXPECT_EQ(c.enbw, 7.0);  // untouched by the core
    ASSERT_EQ(zmNumWinConst(w, 4, &c), kOk);
    EXPECT_EQ(c.coherentGain, 0.5);
    EXPECT_EQ(c.enbw, 1.5);
    const double zeros[3] = {0, 0, 0};
    ASSERT_EQ(zmNumWinConst(zeros, 3, &c), kOk);
    EXPECT_TRUE(std::isnan(c.enbw));
    // By name: kind 1 whatever n, kind 30 of 4 points = the window above.
    for (int n : {1, 2, 1000}) {
        ASSERT_EQ(zmWinConstByName(n, kWinHanning, &c, NAN), kOk);
        EXPECT_EQ(c.enbw, 1.5);
        EXPECT_EQ(c.coherentGain, 0.5);
    }
    ASSERT_EQ(zmWinConstByName(4, kWinTriangle, &c, NAN), kOk);
    EXPECT_EQ(c.coherentGain, 0.5);
    EXPECT_EQ(c.enbw, 1.5);
    struct Bad {
        int n, kind;
        errnum code;
    };
    for (const Bad &b : {Bad{0, 1, kErrEmptyInput}, Bad{-3, 30, kErrEmptyInput}, Bad{8, 10, kErrSelector},
                         Bad{8, 12, kErrSelector}, Bad{8, 64, kErrSelector}, Bad{8, 65, kErrSelector},
                         Bad{8, 99, kErrSelector}}) {
        c = WindowConsts{7.0, 7.0};
        EXPECT_EQ(zmWinConstByName(b.n, b.kind, &c, 0.5), b.code) << b.n << " " << b.kind;
        EXPECT_TRUE(std::isnan(c.enbw) && std::isnan(c.coherentGain));
    }
}

}  // namespace
