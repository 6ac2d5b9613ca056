// The bounded nonlinear model heads: bound handles (empty, short, longer,
// unequal, NaN), the guess handle and its warning, Y as the best fit, the
// failure protocol, and failed allocations at every index.
#include <cmath>
#include <memory>

#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

const double kInf = std::numeric_limits<double>::infinity();

struct Data {
    std::vector<double> x, y;
};

// Noise-free data of each model: a e^(b x) + c, a x^b + c, a log10(c x),
// a exp(-((x - c)/s)^2 / 2) + d.
Data ModelData(int model) {
    Data d;
    for (int i = 0; i < 25; ++i) {
        // The Gaussian runs over 0 to 9.6, which takes in both sides of its peak at 5. The other
        // models run over 0.5 to 5.3, since the power and the logarithm need x above 0.
        const double x = model == 3 ? 0.4 * i : 0.5 + 0.2 * i;
        // Used by the Gaussian alone: centre 5 and width 1.2, the second and third coefficients in
        // the order of CallHead.
        const double z = (x - 5.0) / 1.2;
        const double y = model == 0   ? 2.0 * std::exp(0.4 * x) + 1.0
                         : model == 1 ? 3.0 * std::pow(x, 0.7) + 2.0
                         : model == 2 ? 2.5 * std::log10(3.0 * x)
                                      : 4.0 * std::exp(-0.5 * z * z) + 0.5;
        d.x.push_back(x);
        d.y.push_back(y);
    }
    return d;
}

// Coefficients per model, in the order exponential, power, logarithm, Gaussian. The tests size
// their bound handles and loops by it, so it has to agree with the outputs that CallHead passes
// on.
const int kParams[4] = {3, 3, 2, 4};

// Calls the head of a model; p receives the coefficients (np of them).
int32_t CallHead(int model, HostArray &y, HostArray &x, HostArray &w, int32_t *it, HostArray &guess, HostArray &lo,
                 HostArray &up, uint16_t method, double *p, double *mse, double tol = 1e-10) {
    // p needs room for kParams[model] values. The logarithm writes two and leaves the rest of p
    // alone; its head also takes the base, 10 here, after the tolerance. The codes of the heads
    // are returned unchanged.
    switch (model) {
        case 0: return BoundExpFit_head(y, x, w, it, guess, lo, up, method, &p[0], &p[1], &p[2], mse, tol);
        case 1: return BoundPowerFit_head(y, x, w, it, guess, lo, up, method, &p[0], &p[1], &p[2], mse, tol);
        case 2: return BoundLogFit_head(y, x, w, it, guess, lo, up, method, &p[0], &p[1], mse, tol, 10.0);
        default: return BoundGaussianFit_head(y, x, w, it, guess, lo, up, method, &p[0], &p[1], &p[2], &p[3], mse, tol);
    }
}

TEST(BoundedModelHeads, BoundAndGuessHandles) {
    // The constants of ModelData in the order of p. A change to either has to be made in both.
    const std::vector<double> truth[4] = {{2.0, 0.4, 1.0}, {3.0, 0.7, 2.0}, {2.5, 3.0}, {4.0, 5.0, 1.2, 0.5}};
    HostArray none = HostArray::NullBlock();
    for (int model = 0; model < 4; ++model) {
        const int np = kParams[model];
        const Data d = ModelData(model);
        HostArray x = Vec(d.x);
        // The box of -10 to 10 holds each true coefficient, the largest being 5, so the bounded
        // fits must reach the same answer as the unbounded one.
        std::vector<double> lo(np, -10.0), up(np, 10.0), loLong = lo, upLong = up, upNaN = up;
        // The extra pair, -1 and 1, lies past the np values that are used. Were it read as a bound
        // for a coefficient, it would cut off most of the true values.
        loLong.push_back(-1.0);
        upLong.push_back(1.0);
        // The NaN sits in the last place, so a check that stopped before np values would miss it.
        upNaN[np - 1] = NAN;
        std::vector<double> longGuess = truth[model];
        // Stands after the np true values and has to be ignored apart from the warning about the
        // size.
        longGuess.push_back(99.0);
        HostArray L = Vec(lo), U = Vec(up), Lshort = Vec(std::vector<double>(lo.begin(), lo.end() - 1)),
                  Ushort = Vec(std::vector<double>(up.begin(), up.end() - 1)), L1 = Vec({-10.0}), Llong = Vec(loLong),
                  Ulong = Vec(upLong), UNaN = Vec(upNaN), G = Vec(truth[model]), Glong = Vec(longGuess),
                  G1 = Vec({1.0});
        // Rows share the arrays through pointers. Bounds are accepted when both handles are empty,
        // or when both have the same size of at least np; one value too few, or one handle longer
        // than the other, is a size error. A guess of the wrong size is only a warning.
        struct Case {
            const char *what;
            HostArray *guess, *lower, *upper;
            int32_t code;
        } cases[] = {
            {"both empty: unbounded", &none, &none, &none, kOk},
            {"box", &none, &L, &U, kOk},
            {"longer handles: first np values", &none, &Llong, &Ulong, kOk},
            {"short upper", &none, &L, &Ushort, kErrSizeMismatch},
            {"short lower", &none, &Lshort, &U, kErrSizeMismatch},
            {"one-value lower", &none, &L1, &U, kErrSizeMismatch},
            {"empty lower, full upper", &none, &none, &U, kErrSizeMismatch},
            {"unequal sizes", &none, &L, &Ulong, kErrSizeMismatch},
            {"NaN bound", &none, &L, &UNaN, kErrNaNArgument},
            {"guess of np values", &G, &L, &U, kOk},
            {"longer guess", &Glong, &L, &U, kWarnGuessSize},
            {"short guess", &G1, &L, &U, kWarnGuessSize},
        };
        for (const Case &c : cases) {
            // The head writes the fit or empties y, so the data are loaded anew for each row.
            HostArray y = Vec(d.y);
            double p[4] = {0, 0, 0, 0}, mse = 0;
            int32_t it = 200;
            const int32_t rc = CallHead(model, y, x, none, &it, *c.guess, *c.lower, *c.upper, 0, p, &mse);
            EXPECT_EQ(rc, c.code) << model << " " << c.what;
            // Warnings are above 0 and fall through to the checks of the fit: a guess of the wrong
            // size must still end at the true coefficients.
            if (rc < 0) {
                EXPECT_TRUE(IsEmptied(y) && IsLibNaN(mse)) << model << " " << c.what;
                for (int j = 0; j < np; ++j) EXPECT_TRUE(IsLibNaN(p[j])) << model << " " << c.what;
                continue;
            }
            // Exact data: every start reaches the model; Y is the best fit.
            for (int j = 0; j < np; ++j) EXPECT_NEAR(p[j], truth[model][j], 1e-4) << model << " " << c.what << j;
            EXPECT_LT(mse, 1e-12) << model << " " << c.what;
            const std::vector<double> fit = y.values<double>();
            // Stops here on a wrong size, because the loop below indexes d.y by the length of the
            // fit.
            ASSERT_EQ(fit.size(), d.y.size());
            for (size_t i = 0; i < fit.size(); ++i) EXPECT_NEAR(fit[i], d.y[i], 1e-5) << model << " " << c.what;
        }
    }
}

// A box that excludes the unconstrained fit: the active bound comes back
// exactly and Y holds the model at the returned coefficients.
TEST(BoundedModelHeads, ActiveBoundIsExact) {
    HostArray none = HostArray::NullBlock();
    const Data d = ModelData(0);
    // The data have c = 1, below its lower bound of 1.5, while a = 2 and b = 0.4 lie inside their
    // bounds. The fit therefore ends with c on the bound and has to shift a and b to make up for
    // it.
    HostArray x = Vec(d.x), y = Vec(d.y), L = Vec({0.0, 0.0, 1.5}), U = Vec({5.0, 1.0, 3.0});
    double p[3], mse;
    int32_t it = 300;
    ASSERT_EQ(CallHead(0, y, x, none, &it, none, L, U, 0, p, &mse), kOk);
    EXPECT_EQ(p[2], 1.5);
    const std::vector<double> fit = y.values<double>();
    // The coefficients differ from those that made the data, so y is compared with the model at
    // the returned p and not with d.y.
    for (size_t i = 0; i < fit.size(); ++i) EXPECT_DOUBLE_EQ(fit[i], p[0] * std::exp(p[1] * d.x[i]) + p[2]);
    EXPECT_EQ(it, 300);  // the cell is only read
}

TEST(BoundedModelHeads, CodesAndFailureProtocol) {
    HostArray none = HostArray::NullBlock();
    for (int model = 0; model < 4; ++model) {
        const Data d = ModelData(model);
        std::vector<double> xs = d.x;
        // One x of 0 is outside the domain of the power and the logarithm, which report it with
        // different codes, but is valid for the exponential and the Gaussian.
        xs[3] = 0.0;
        HostArray x = Vec(d.x), xZero = Vec(xs), xShort = Vec({1.0, 2.0}), wShort = Vec({1.0, 1.0}),
                  wNaN = Vec(std::vector<double>(d.x.size(), NAN));
        // Methods 0 to 2 are the ones the allocation test runs, so 3 is the first value past them.
        struct Case {
            const char *what;
            HostArray *x, *w;
            uint16_t method;
            int32_t code;
        } cases[] = {
            {"X size", &xShort, &none, 0, kErrLengthMismatch},
            {"W size", &x, &wShort, 0, kErrLengthMismatch},
            {"method", &x, &none, 3, kErrSelector},
            {"NaN weights", &x, &wNaN, 0, kErrInfOrNaN},
            {"x of 0", &xZero, &none, 0,
             model == 1   ? kErrNotPositive
             : model == 2 ? kErrSignOfAll
                          : kOk},
        };
        for (const Case &c : cases) {
            HostArray y = Vec(d.y);
            double p[4] = {0, 0, 0, 0}, mse = 0;
            int32_t it = 50;
            const int32_t rc = CallHead(model, y, *c.x, *c.w, &it, none, none, none, c.method, p, &mse);
            // Moving one x to 0 while y keeps its old value spoils the exact data, so for the
            // models that accept it only the absence of an error is asked.
            if (c.code == kOk) {
                EXPECT_GE(rc, 0) << model << " " << c.what;
                continue;
            }
            EXPECT_EQ(rc, c.code) << model << " " << c.what;
            // Two coefficients are checked because the logarithm has no more; p starts at 0, so
            // the NaN must have been written by the head.
            EXPECT_TRUE(IsEmptied(y) && IsLibNaN(mse) && IsLibNaN(p[0]) && IsLibNaN(p[1])) << model << " " << c.what;
        }
    }
}

// Every allocation failed in turn (the Gaussian with a zero weight so that
// its histogram start compacts the data): -20001, Y emptied, scalars NaN,
// nothing leaked. The heads resize nothing on success (Y is written in
// place), so there is no resize to fail.
TEST(BoundedModelHeads, FailedAllocationsAtEveryIndex) {
    HostArray none = HostArray::NullBlock();
    for (int model = 0; model < 4; ++model) {
        for (uint16_t method = 0; method < 3; ++method) {
            const Data d = ModelData(model);
            std::vector<double> wv(d.x.size(), 1.0);
            wv[2] = 0.0;
            // The logarithm's solver runs only outside the box.
            const std::vector<double> lo =
                model == 2 ? std::vector<double>{0.0, 0.1} : std::vector<double>(kParams[model], -10.0);
            // For the logarithm the upper bound of 2 on a lies below the true 2.5, which puts the
            // free answer outside the box. The other boxes contain the true coefficients.
            const std::vector<double> up =
                model == 2 ? std::vector<double>{2.0, 10.0} : std::vector<double>(kParams[model], 10.0);
            HostArray x = Vec(d.x), w = Vec(wv), L = Vec(lo), U = Vec(up);
            std::unique_ptr<HostArray> y;
            double p[4], mse;
            int32_t it;
            // Each attempt needs fresh data and a fresh count, since a failed one leaves y
            // emptied. The count is low because the sweep repeats the whole fit for each
            // allocation it fails.
            auto run = [&] {
                y = std::make_unique<HostArray>(Vec(d.y));
                it = 20;
                return CallHead(model, *y, x, w, &it, none, L, U, method, p, &mse);
            };
            // A run without injected failures that confirms the fit is written into y at its
            // existing size.
            EXPECT_EQ(testhost::CountCalls(run).resizes, 0);
            const int64_t count = testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
                EXPECT_EQ(rc, kErrNoMemory) << model << " " << method << " " << k;
                EXPECT_TRUE(IsEmptied(*y) && IsLibNaN(mse) && IsLibNaN(p[0])) << model << " " << method << " " << k;
            });
            // Zero allocations would mean that the sweep had checked nothing; without the hook
            // that is expected.
            if (testhost::AllocHookEnabled()) {
                EXPECT_GT(count, 0);
            }
        }
    }
}

// Short data are repeated in scratch of their own: its failure too is
// -20001 with Y emptied.
TEST(BoundedModelHeads, FailedAllocationsOnRepeatedData) {
    // Two points for three coefficients. Equal bounds pin a to 2 and c to 1, and infinite ones
    // leave b free. The points ask for different values, b = 0 from y = 3 and b = ln(2) / 2 = 0.35
    // from y = 5, so the solver has a real compromise to find.
    HostArray none = HostArray::NullBlock(), x = Vec({1.0, 2.0}), L = Vec({2.0, -kInf, 1.0}), U = Vec({2.0, kInf, 1.0});
    std::unique_ptr<HostArray> y;
    double p[3], mse;
    int32_t it;
    auto run = [&] {
        y = std::make_unique<HostArray>(Vec({3.0, 5.0}));
        it = 20;
        return CallHead(0, *y, x, none, &it, none, L, U, 0, p, &mse);
    };
    // The call must succeed undisturbed first, otherwise the codes in the sweep could not be put
    // down to the failed allocations.
    ASSERT_EQ(run(), kOk);
    // Equal bounds come back exactly, with no rounding from the solver.
    EXPECT_EQ(p[0], 2.0);
    // p[1] is the one free coefficient, so its NaN shows that no partial solution is handed out
    // after a failure.
    testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(*y) && IsLibNaN(mse) && IsLibNaN(p[1])) << k;
    });
}

}  // namespace
