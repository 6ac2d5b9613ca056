/*
 * Checks polynomial least-squares fitting through return codes, coefficients, fitted values and
 * mean squared error. The tests reach zmPolyFit through one helper, which refills the output
 * vectors with -99 before the call, so results of an earlier fit cannot satisfy a later check.
 * Coefficients are indexed by power, and fixed terms come as parallel lists of powers and values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fitting/poly.h"
#include "zm/errors.h"

namespace {

errnum Fit(const std::vector<double> &x, const std::vector<double> &y, const double *w, int order,
           const std::vector<int32_t> &idx, const std::vector<double> &val, std::vector<double> *fit,
           std::vector<double> *coef, double *mse, int method = 0) {
    // Order -1 would give an empty vector; one element is kept so that the call still gets a real
    // coefficient array.
    coef->assign(order + 1 > 0 ? order + 1 : 1, -99.0);
    if (fit) fit->assign(x.size(), -99.0);
    // The fixed-term count comes from idx alone, so val must be as long as idx.
    return zmPolyFit(x.data(), y.data(), w, static_cast<sizenum>(x.size()), order, 1, idx.empty() ? nullptr : idx.data(),
                     val.empty() ? nullptr : val.data(), static_cast<intnum>(idx.size()), fit ? fit->data() : nullptr,
                     coef->data(), mse, method, nullptr, -1.0, -1.0);
}

TEST(PolyFit, OrdersAndInterpolation) {
    std::vector<double> x{0, 1, 2, 3}, y{1, 3, 2, 5}, w{1, 2, 1, 4};
    std::vector<double> f, c;
    double mse;
    ASSERT_EQ(Fit(x, y, w.data(), 0, {}, {}, &f, &c, &mse), 0);
    EXPECT_NEAR(c[0], (1 + 6 + 2 + 20) / 8.0, 1e-15);  // the weighted mean
    ASSERT_EQ(Fit(x, y, nullptr, 3, {}, {}, &f, &c, &mse), 0);
    // Four coefficients on four points interpolate, leaving only rounding error.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f[i], y[i], 1e-13);
    EXPECT_LT(std::fabs(mse), 1e-26);
    EXPECT_EQ(Fit(x, y, nullptr, 4, {}, {}, &f, &c, &mse), kErrModelOrder);
    ASSERT_EQ(Fit(x, y, nullptr, 4, {4}, {0.5}, &f, &c, &mse), 0);  // one fixed term makes order n possible
    EXPECT_EQ(c[4], 0.5);
    EXPECT_EQ(Fit(x, y, nullptr, -1, {}, {}, &f, &c, &mse), kErrNegativeFitOrder);
    EXPECT_EQ(Fit(x, y, nullptr, 1, {}, {}, &f, &c, &mse, 3), kErrSelector);
}

TEST(PolyFit, HighOrderSolvesTwentySixCoefficients) {
    std::vector<double> x, y;
    for (int i = 0; i < 40; ++i) {
        x.push_back(-1 + i / 20.0);
        y.push_back(std::cos(2 * x.back()));
    }
    std::vector<double> f, c;
    double mse;
    // Order 30 asks for 31 coefficients; powers 0 to 25 are solved and the rest are set to zero,
    // under a warning code.
    EXPECT_EQ(Fit(x, y, nullptr, 30, {}, {}, &f, &c, &mse), kWarnHighFitOrder);
    for (int j = 26; j <= 30; ++j) EXPECT_EQ(c[j], 0.0);
    // The series cos(2x) = 1 - 2x^2 + ... gives the expected values.
    EXPECT_NEAR(c[0], 1.0, 1e-6);
    EXPECT_NEAR(c[2], -2.0, 1e-5);
}

TEST(PolyFit, FixedTerms) {
    std::vector<double> x{-1, 0, 1, 2}, y{2, 1, 2, 5};  // y = 1 + x^2
    std::vector<double> f, c;
    double mse;
    // All coefficients fixed: no solve; best fit and mse from the values.
    ASSERT_EQ(Fit(x, y, nullptr, 2, {0, 1, 2}, {1, 0, 1}, &f, &c, &mse), 0);
    EXPECT_EQ(c, (std::vector<double>{1, 0, 1}));
    EXPECT_EQ(f, y);
    EXPECT_EQ(mse, 0.0);
    // A power out of range is ignored; a repeated one takes the later value.
    ASSERT_EQ(Fit(x, y, nullptr, 2, {-1, 2, 5, 2}, {9, 3, 9, 1}, &f, &c, &mse), 0);
    // Powers -1 and 5 lie outside 0..2; the later 1 replaces 3, leaving y - x^2 = 1 for the free
    // terms.
    EXPECT_EQ(c[2], 1.0);
    EXPECT_NEAR(c[0], 1.0, 1e-14);
    EXPECT_NEAR(c[1], 0.0, 1e-14);
}

// Without a best-fit array the fit goes to scratch, never over x.
TEST(PolyFit, BestFitNeverOverwritesAbscissas) {
    std::vector<double> x{0, 1, 2, 3}, y{1, 2, 5, 10};
    const std::vector<double> x0 = x;
    for (const std::vector<int32_t> &idx : {std::vector<int32_t>{}, std::vector<int32_t>{0}}) {
        std::vector<double> c;
        // Starting at -1 makes an unwritten mse fail the bound below.
        double mse = -1;
        ASSERT_EQ(Fit(x, y, nullptr, 2, idx, idx.empty() ? std::vector<double>{} : std::vector<double>{1.0}, nullptr,
                      &c, &mse),
                  0);
        EXPECT_EQ(x, x0);
        EXPECT_LT(std::fabs(mse), 1e-26);
    }
}

}  // namespace
