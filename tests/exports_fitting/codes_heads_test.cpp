// Documented codes of the fitting heads, the failure protocol (outputs
// emptied, doubles NaN) and failed resizes and allocations at every index.
#include <cmath>
#include <functional>

#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

// Fails every resize (when there are any) and then every allocation of the
// call in turn; after each, the call must report -20001 and `emptied` must
// hold.
void SweepBoth(const std::function<int32_t()> &call, const std::function<bool()> &emptied, const char *what) {
    // Shared by both sweeps; k is the index of the failure that was forced.
    auto check = [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << what << " at " << k;
        EXPECT_TRUE(emptied()) << what << " at " << k;
    };
    // The -7 handed to the sweep must not come back from the call: check accepts kErrNoMemory and
    // nothing else.
    testhost::SweepResizeFailures(call, -7, check);
    const int64_t allocations = testhost::SweepAllocFailures(call, check);
    // With the hook enabled, a count of zero would mean that no failure was forced and the sweep
    // proved nothing. Without the hook there is nothing to count.
    if (testhost::AllocHookEnabled()) {
        EXPECT_GT(allocations, 0) << what;
    }
}

TEST(LinearHeads, CodesAndFailureProtocol) {
    HostArray y3 = Vec({1, 2, 3}), x4 = Vec({1, 2, 3, 4});
    double s = 1, b = 1, mse = 1;
    // Starts at 5, which is neither success nor an expected code, so a head that leaves err
    // unwritten is noticed.
    int32_t err = 5;
    // The coefficient head for the line returns 0 even for bad input and reports the code through
    // err. LinFit_head below returns its code directly.
    EXPECT_EQ(LinFitCoef_head(y3, x4, &s, &b, &err), 0);
    EXPECT_EQ(err, kErrLengthMismatch);
    EXPECT_TRUE(IsLibNaN(s) && IsLibNaN(b));
    // A W longer than Y: refused by the line heads, accepted by GenLSFit.
    HostArray y = Vec({1, 2, 4}), x = Vec({0, 1, 2}), wLong = Vec({1, 1, 1, 1});
    EXPECT_EQ(LinFitCoef80_head(y, x, wLong, &s, &b, &err), 0);
    EXPECT_EQ(err, kErrLengthMismatch);
    EXPECT_EQ(LinFit_head(y, x, wLong, &s, &b, &mse), kErrLengthMismatch);
    EXPECT_TRUE(IsEmptied(y));
    EXPECT_TRUE(IsLibNaN(mse));
    // The failed LinFit_head has emptied y, so the next calls need a new array with the same
    // values.
    HostArray y2 = Vec({1, 2, 4});
    EXPECT_EQ(LinFitCoef_head(y2, x, &s, &b, &err), 0);
    EXPECT_EQ(err, 0);
    // With x = 0, 1, 2 and y = 1, 2, 4 the centred products sum to 3 and the squared x deviations
    // to 2, giving a slope of 3 / 2 = 1.5.
    EXPECT_NEAR(s, 1.5, 1e-15);
    EXPECT_EQ(y2.values<double>(), (std::vector<double>{1, 2, 4}));  // coefficients only: Y unchanged

    // Three rows of {1, x}: the first column carries the intercept and the second the slope.
    HostArray H = HostArray::Matrix<double>(3, 2, {1, 0, 1, 1, 1, 2});
    HostArray coef = HostArray::Output<double>(), fit = HostArray::Output<double>(),
              cov = HostArray::Output<double>(2);
    // The four weights of wLong exceed the three rows and are accepted here. The fifth argument
    // asks for the covariance: 1 gives a 2 by 2 matrix, 0 in the next call shrinks it to 0 by 0.
    EXPECT_EQ(GenLSFit80_head(H, y2, wLong, 0, 1, coef, fit, cov, &mse), 0);
    EXPECT_EQ(cov.dims(2), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(GenLSFit80_head(H, y2, wLong, 0, 0, coef, fit, cov, &mse), 0);
    EXPECT_EQ(cov.dims(2), (std::vector<int32_t>{0, 0}));
    HostArray wShort = Vec({1.0});
    // Holds handles, not arrays, so that nullptr can stand for absent weights. The arrays behind
    // the handles must outlive the loop.
    struct Case {
        HostArrayHandle h, y, w;
        int32_t algorithm;
        int32_t want;
    } cases[] = {{H, y3, nullptr, 7, kErrSelector}, {H, y3, nullptr, -1, kErrSelector},
                 {H, x4, nullptr, 0, kErrLengthMismatch}, {H, y3, wShort, 0, kErrLengthMismatch}};
    for (const Case &c : cases) {
        // Reset for every case, because a NaN left by the case before would otherwise satisfy the
        // check.
        mse = 1;
        EXPECT_EQ(GenLSFit_head(c.h, c.y, c.w, c.algorithm, 1, coef, fit, cov, &mse), c.want);
        EXPECT_TRUE(IsEmptied(coef) && IsEmptied(fit) && IsEmptied(cov, 2) && IsLibNaN(mse));
    }
    // Standard deviation 0 means weight 1, not an infinite weight.
    HostArray sigma = Vec({0, 0.5, 2}), weights = Vec({1, 4, 0.25});
    HostArray c1 = HostArray::Output<double>(), c2 = HostArray::Output<double>();
    ASSERT_EQ(GenLSFit_head(H, y3, sigma, 1, 0, c1, fit, cov, &mse), 0);
    ASSERT_EQ(GenLSFit80_head(H, y3, weights, 1, 0, c2, fit, cov, &mse), 0);
    EXPECT_EQ(c1.values<double>(), c2.values<double>());

    double sse, r2, rmse;
    HostArray empty = HostArray::NullBlock();
    EXPECT_EQ(GoodnessOfFit_head(empty, empty, empty, 0, &sse, &r2, &rmse), kErrEmptyInput);
    EXPECT_EQ(GoodnessOfFit_head(y3, x4, empty, 0, &sse, &r2, &rmse), kErrLengthMismatch);
    // Unlike GenLSFit80_head, this head refuses a weight array longer than the data.
    EXPECT_EQ(GoodnessOfFit_head(y3, y3, wLong, 0, &sse, &r2, &rmse), kErrLengthMismatch);
    EXPECT_TRUE(IsLibNaN(sse) && IsLibNaN(r2) && IsLibNaN(rmse));
}

TEST(ModelHeads, CodesGuessesAndFailureProtocol) {
    // Close to 3 * exp(-0.3 x): at x = 1 that is 2.22 and at x = 4 it is 0.90. That is why b is
    // expected near -0.3.
    const std::vector<double> xs{0, 1, 2, 3, 4}, ys{3.0, 2.2, 1.6, 1.2, 0.9};
    double a = 1, b = 1, c = 1, mse = 1;
    int32_t it = 20;
    // A guess of three values on a two-parameter model: used, and +20010.
    HostArray y = Vec(ys), x = Vec(xs), w = HostArray::NullBlock();
    HostArray g3 = Vec({3.0, -0.3, 99.0});
    EXPECT_EQ(ExpFit80_head(y, x, w, g3, 1, &a, &b, &mse, &it, 0, 0), kWarnGuessSize);
    EXPECT_NEAR(b, -0.3, 0.05);
    // An unknown method: -20061, Y emptied, outputs NaN.
    HostArray y1 = Vec(ys);
    // w is a null block and serves here as both the absent weights and the absent guess.
    EXPECT_EQ(ExpFit80_head(y1, x, w, w, 5, &a, &b, &mse, &it, 0, 0), kErrSelector);
    EXPECT_TRUE(IsEmptied(y1));
    EXPECT_TRUE(IsLibNaN(a) && IsLibNaN(b) && IsLibNaN(mse));
    // The coefficient heads leave Y alone on failure.
    HostArray y2 = Vec(ys), x2 = Vec({-1, 1, 2, 3, 4});
    EXPECT_EQ(PowerFitCoef_head(y2, x2, w, w, &a, &b, &it, 0, 0), kErrNotPositive);
    EXPECT_EQ(y2.values<double>(), ys);
    EXPECT_TRUE(IsLibNaN(a));
    // Base checks: LogFitCoef_head tests the base before the sizes,
    // LogFit_head after them.
    HostArray yShort = Vec({1, 2});
    // Both calls carry two faults, two y values against five x values and a negative base, so the
    // code returned shows which check runs first.
    EXPECT_EQ(LogFitCoef_head(yShort, x, w, &a, &c, -1.0), kErrNotPositive);
    EXPECT_EQ(LogFit_head(yShort, x, w, &a, &c, &mse, -1.0), kErrLengthMismatch);
    HostArray y3 = Vec(ys);
    // The logarithm of 1 is 0, so a base of 1 cannot scale a logarithm and gets the same code as a
    // negative base.
    EXPECT_EQ(LogFit_head(y3, x, w, &a, &c, &mse, 1.0), kErrNotPositive);
    // x starts at 1 because the logarithm of the 0 in xs does not exist.
    HostArray y4 = Vec(ys), x4 = Vec({1, 2, 3, 4, 5});
    EXPECT_EQ(LogFit_head(y4, x4, w, &a, &c, &mse, 2.71828), 0);
    EXPECT_EQ(y4.dim(0), 5);
    double amp, cen, wid;
    HostArray y5 = Vec({1, 2, 1}), x5 = Vec({0, 1, 2}), wBad = Vec({1, 1});
    EXPECT_EQ(GaussianPeakFit_head(y5, x5, wBad, w, &amp, &cen, &wid, &mse, &it, 0, 0), kErrLengthMismatch);
    EXPECT_TRUE(IsEmptied(y5) && IsLibNaN(amp) && IsLibNaN(mse));
    HostArray y6 = Vec({1, 2, 1}), g2 = Vec({1, 1});
    // Two guess values for a three-parameter model give the warning, not an error. The next call
    // uses y6 again, which relies on this coefficient head leaving Y in place.
    EXPECT_EQ(GaussianPeakFitCoef_head(y6, x5, w, g2, &amp, &cen, &wid, &it, 0, 0), kWarnGuessSize);
    EXPECT_EQ(ExpFitCoef_head(y6, x5, &a, &b), 0);
}

TEST(PolyHeads, CodesAndFailureProtocol) {
    HostArray x = Vec({0, 1, 2, 3}), y = Vec({1, 2, 5, 10}), y3 = Vec({1, 2, 3});
    HostArray none = HostArray::NullBlock(), w2 = Vec({1, 1});
    // One index with one value holds coefficient 0 at 1.0. val2 has a value too many for the
    // single index and must be refused.
    HostArray idx = HostArray::Of(std::vector<int32_t>{0}), val2 = Vec({1.0, 2.0}), val = Vec({1.0});
    struct Case {
        HostArrayHandle y, w, idx, val;
        int32_t order;
        int32_t want;
    } cases[] = {{y3, none, none, none, 1, kErrLengthMismatch}, {y, w2, none, none, 1, kErrLengthMismatch},
                 {y, none, idx, val2, 1, kErrLengthMismatch},   {y, none, none, none, -1, kErrNegativeFitOrder},
                 {y, none, none, none, 4, kErrModelOrder},      {y, none, idx, val, 5, kErrModelOrder}};
    for (const Case &c : cases) {
        HostArray fit = HostArray::Output<double>(), coef = HostArray::Output<double>();
        double mse = 1;
        EXPECT_EQ(PolyFit81_head(x, c.y, c.order, c.w, 0, c.idx, c.val, fit, coef, &mse), c.want) << c.order;
        EXPECT_TRUE(IsEmptied(fit) && IsEmptied(coef) && IsLibNaN(mse));
    }
    HostArray fit = HostArray::Output<double>(), coef = HostArray::Output<double>();
    double mse;
    // Order 4 passes once a coefficient is held: five less one leaves four free for four points.
    // The output still has all five entries, the held one included.
    EXPECT_EQ(PolyFit80_head(x, y, 4, 0, idx, val, fit, coef, &mse), 0);
    EXPECT_EQ(coef.dim(0), 5);
    // fit and coef still hold the results of the successful call above, so finding them empty
    // afterwards shows that the failure cleared them.
    EXPECT_EQ(PolyFit_head(x, y, 2, 9, fit, coef, &mse), kErrSelector);
    EXPECT_TRUE(IsEmptied(fit) && IsEmptied(coef));
}

TEST(BoundHeads, CodesAndFailureProtocol) {
    HostArray y = Vec({1.1, 2.9, 5.2}), x = Vec({0, 1, 2}), none = HostArray::NullBlock();
    HostArray u = HostArray::Output<double>(), l = HostArray::Output<double>();
    HostArray cu = HostArray::Output<double>(), cl = HostArray::Output<double>(), ch = HostArray::Output<double>();
    // Nonzero start values make it visible that a failing head writes 0.0 to the half-widths.
    double h1 = 5, h2 = 5, h3 = 5;
    auto emptied = [&] { return IsEmptied(u) && IsEmptied(l) && IsEmptied(cu) && IsEmptied(cl); };
    // The base first, before the point count.
    HostArray y2 = Vec({1, 2});
    EXPECT_EQ(ConfBndLog_head(y2, x, none, u, l, cu, cl, &h1, &h2, -2.0, 1, 1, 0.9), kErrNotPositive);
    EXPECT_TRUE(emptied() && h1 == 0.0 && h2 == 0.0);  // half-widths 0.0, not NaN
    // y2 has two values and x has three, yet the code is the one for too few points, so the count
    // is tested before the sizes are compared.
    EXPECT_EQ(ConfBndLinear_head(y2, x, none, u, l, cu, cl, &h1, &h2, 1, 1, 0.9), kErrTooFewPoints);
    // The calls above have already zeroed h1 and h2, so they are set again to make the next check
    // meaningful.
    h1 = h2 = 5;
    // Three points with three parameters leave 3 - 3 = 0 degrees of freedom, so no residual
    // variance can be estimated.
    EXPECT_EQ(ConfBndGauss_head(y, x, none, u, l, cu, cl, &h1, &h2, &h3, 1, 1, 1, 0.9), kErrGaussianPoints);
    EXPECT_TRUE(emptied() && h1 == 0.0 && h2 == 0.0 && h3 == 0.0);
    HostArray x4 = Vec({0, 1, 2, 3});
    EXPECT_EQ(PredBndExp_head(y, x4, none, u, l, 1, 1, 0.9), kErrLengthMismatch);
    // The temporary array lives until the end of the full expression, so its handle stays valid
    // during the call.
    EXPECT_EQ(PredBndPower_head(y, x, Vec({1.0}).handle(), u, l, 1, 1, 0.9), kErrLengthMismatch);
    h1 = 5;
    // A NaN compares false with any limit, so a range test that only looks for values too low or
    // too high would let it through.
    EXPECT_EQ(ConfBndLinear_head(y, x, none, u, l, cu, cl, &h1, &h2, 1, 1, double(NAN)), kErrProbability);
    EXPECT_TRUE(emptied() && h1 == 0.0);
    EXPECT_EQ(ConfBndPoly_head(y, x, none, none, u, l, cu, cl, ch, 0.9), kErrEmptyInput);
    EXPECT_TRUE(emptied() && IsEmptied(ch));
    HostArray c2 = Vec({1, 2}), c3 = Vec({1, 2, 3});
    // Three coefficients on three points leave no degree of freedom. The two coefficients of c2
    // further down leave one, and that call succeeds.
    EXPECT_EQ(PredBndPoly_head(y, x, none, c3, u, l, 0.9), kErrModelOrder);
    // Four points are needed to get past the point count, so that the zero width, a divisor in the
    // exponent, is what gets reported.
    EXPECT_EQ(PredBndGauss_head(Vec({1, 2, 3, 4}), x4, none, u, l, 1, 1, 0, 0.9), kErrZeroWidth);
    // Inputs untouched by a successful call.
    EXPECT_EQ(ConfBndPoly_head(y, x, none, c2, u, l, cu, cl, ch, 0.9), 0);
    EXPECT_EQ(ch.dim(0), 2);
    EXPECT_EQ(c2.values<double>(), (std::vector<double>{1, 2}));
}

TEST(FittingHeads, FailedResizesAndAllocations) {
    HostArray H = HostArray::Matrix<double>(4, 2, {1, 0, 1, 1, 1, 2, 1, 3});
    HostArray x = Vec({0, 1, 2, 3}), y = Vec({1.0, 2.9, 5.2, 6.8}), w = Vec({1, 2, 1, 0.5});
    HostArray none = HostArray::NullBlock();
    {
        HostArray coef = HostArray::Output<double>(), fit = HostArray::Output<double>(),
                  cov = HostArray::Output<double>(2);
        double mse;
        // Each algorithm gets a sweep of its own, since the allocations a call makes may depend on
        // the algorithm chosen.
        for (int32_t alg : {0, 1, 4, 5, 6})
            SweepBoth([&] { return GenLSFit_head(H, y, w, alg, 1, coef, fit, cov, &mse); },
                      [&] { return IsEmptied(coef) && IsEmptied(fit) && IsEmptied(cov, 2) && IsLibNaN(mse); },
                      "GenLSFit");
    }
    {
        HostArray fit = HostArray::Output<double>(), coef = HostArray::Output<double>();
        HostArray idx = HostArray::Of(std::vector<int32_t>{1}), val = Vec({2.0});
        double mse;
        // The second round holds coefficient 1 at 2.0, so the sweep also covers the path with a
        // fixed coefficient.
        for (bool fixed : {false, true})
            SweepBoth([&] { return PolyFit81_head(x, y, 2, w, 0, fixed ? idx : none, fixed ? val : none, fit, coef,
                                                  &mse); },
                      [&] { return IsEmptied(fit) && IsEmptied(coef) && IsLibNaN(mse); }, "PolyFit81");
    }
    {
        HostArray c = Vec({1.0, 2.0});
        HostArray u = HostArray::Output<double>(), l = HostArray::Output<double>(), cu = HostArray::Output<double>(),
                  cl = HostArray::Output<double>(), ch = HostArray::Output<double>();
        SweepBoth([&] { return ConfBndPoly_head(y, x, w, c, u, l, cu, cl, ch, 0.9); },
                  [&] { return IsEmptied(u) && IsEmptied(l) && IsEmptied(cu) && IsEmptied(cl) && IsEmptied(ch); },
                  "ConfBndPoly");
        double h[3];
        // Four points are the fewest the Gaussian bounds accept, as three are refused with
        // kErrGaussianPoints.
        HostArray yg = Vec({0.5, 2.0, 1.8, 0.4}), xg = Vec({-1, 0, 1, 2});
        SweepBoth([&] { return ConfBndGauss_head(yg, xg, none, u, l, cu, cl, &h[0], &h[1], &h[2], 2, 0.4, 0.9, 0.9); },
                  [&] { return IsEmptied(u) && IsEmptied(cl) && h[2] == 0.0; }, "ConfBndGauss");
    }
    // Heads that write their best fit over Y: a fresh Y for every call.
    std::vector<HostArray> keep;
    // The reference returned is valid only until the next push_back, which may move the elements.
    // That is enough, because each call finishes before another Y is made.
    auto freshY = [&](std::vector<double> v) -> HostArray & {
        keep.push_back(Vec(v));
        return keep.back();
    };
    double a, b, c, mse;
    int32_t it;
    SweepBoth([&] { return ExpFit_head(freshY({3.0, 2.2, 1.6, 1.2}), x, w, &a, &b, &mse); },
              [&] { return IsEmptied(keep.back()) && IsLibNaN(a) && IsLibNaN(mse); }, "ExpFit");
    SweepBoth(
        [&] {
            // The count goes in by pointer, so it is set again before each call and does not
            // depend on what the previous one left there.
            it = 20;
            return PowerFit_head(freshY({1.0, 2.0, 2.9, 3.7}), Vec({1, 2, 3, 4}), w, none, &a, &b, &mse, &it, 0, 0);
        },
        [&] { return IsEmptied(keep.back()) && IsLibNaN(b); }, "PowerFit");
    // x starts at 1 here and for PowerFit, since the shared x begins with 0, which has no
    // logarithm.
    SweepBoth([&] { return LogFit_head(freshY({0.1, 1.0, 1.6, 2.0}), Vec({1, 2, 3, 4}), w, &a, &c, &mse, 3.0); },
              [&] { return IsEmptied(keep.back()) && IsLibNaN(c); }, "LogFit");
    SweepBoth(
        [&] {
            it = 20;
            return GaussianPeakFit_head(freshY({0.5, 2.0, 1.8, 0.4}), x, w, none, &a, &b, &c, &mse, &it, 0, 0);
        },
        [&] { return IsEmptied(keep.back()) && IsLibNaN(a); }, "GaussianPeakFit");
    SweepBoth([&] { return LinFit_head(freshY({1.0, 2.9, 5.2, 6.8}), x, w, &a, &b, &mse); },
              [&] { return IsEmptied(keep.back()) && IsLibNaN(a); }, "LinFit");
}

}  // namespace
