// Cosine-sum windows and the plain-pointer entry other families call.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "windows/windows.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(CosineWindows, EntryAppliesThePeriodicHannWindow) {
    // w[k] = 0.5 - 0.5 cos(2 pi k / n), against the closed form (1e-15).
    for (int32_t n : {2, 3, 4, 5, 64, 1001}) {
        // Samples of 2 rather than 1 show that the entry multiplies the data by the window instead
        // of storing the weights.
        std::vector<double> x(n, 2.0);
        ASSERT_EQ(AllCosWinEntry(x.data(), n, kWinHanning, 0), kOk);
        for (int32_t k = 0; k < n; ++k)
            EXPECT_NEAR(x[k], 2.0 * (0.5 - 0.5 * std::cos(2.0 * kPi * k / n)), 1e-15) << n << " " << k;
    }
    std::vector<double> x = {1, 1, 1, 1};
    // The last argument 1 selects the scaled form: the weights 0, 0.5, 1, 0.5 are divided by the
    // coherent gain 0.5, giving 0, 1, 2, 1.
    ASSERT_EQ(AllCosWinEntry(x.data(), 4, kWinHanning, 1), kOk);
    EXPECT_NEAR(x[0], 0.0, 1e-16);
    EXPECT_NEAR(x[1], 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(x[2], 2.0);
}

TEST(CosineWindows, EntryCodes) {
    double x[3] = {1, 2, 3};
    EXPECT_EQ(AllCosWinEntry(x, 0, kWinHanning, 0), kErrEmptyInput);
    for (int32_t kind : {-1, 10, 12, 30, 60})
        EXPECT_EQ(AllCosWinEntry(x, 3, kind, 0), kErrSelector) << kind;
    // The rectangle has unit gain, so even the scaled form leaves x alone. The checks below
    // therefore also cover the refused calls above.
    EXPECT_EQ(AllCosWinEntry(x, 3, kWinRectangle, 1), kOk);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[2], 3.0);
}

}  // namespace
