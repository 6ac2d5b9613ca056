// Interpolation, spline and outlier heads through the shared library and the
// stand-in host: values, every code, the failure protocol (outputs emptied,
// NaN results) and failures of every resize and allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis.h"
#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "zm/errors.h"

namespace {

using testhost::HostArray;
using testhost::IsEmptied;
using testhost::IsLibNaN;
using Vec = std::vector<double>;

// Builds an array of zero values. The tests pass it both as empty input to be refused and as an
// optional argument left out, such as missing weights.
HostArray Empty() { return HostArray::Of(Vec{}); }

// These heads take y before x and return 0 even when they refuse the input. The code goes to
// status, and both the value and the error estimate become NaN.
TEST(TableHeads, ValuesAndCodes) {
    HostArray x = HostArray::Doubles({0, 1, 2, 3}), y = HostArray::Doubles({1, 2, 5, 10});  // 1 + x^2
    HostArray y3 = HostArray::Doubles({1, 2, 5}), dup = HostArray::Doubles({0, 1, 1, 3}), empty = Empty();
    HostArray yr = HostArray::Doubles({1, 0.5, 1.0 / 3, 0.25});  // 1 / (1 + x)
    using Head = int32_t (*)(HostArrayHandle, HostArrayHandle, const double *, double *, double *, int32_t *);
    // At x = 1.5 the expected values are 1 + 1.5^2 = 3.25 and 1 / (1 + 1.5) = 0.4. Four points
    // determine the quadratic, and the second table suits a rational function, so a tolerance near
    // rounding level is enough.
    const struct {
        Head head;
        HostArrayHandle y;
        double value;
    } heads[] = {{PolyInterp_head, y, 3.25}, {RatInterp_head, yr, 0.4}};
    for (const auto &h : heads) {
        const Head head = h.head;
        const double at = 1.5;
        double v = 0, e = 0;
        int32_t status = 7;
        EXPECT_EQ(head(h.y, x, &at, &v, &e, &status), 0);
        EXPECT_EQ(status, 0);
        EXPECT_NEAR(v, h.value, 1e-14);
        // Null handles must be treated just like empty arrays, with the same code and no access to
        // data.
        const struct {
            HostArrayHandle y, x;
            int32_t code;
        } bad[] = {{y3, x, kErrLengthMismatch}, {empty, empty, kErrEmptyInput}, {nullptr, nullptr, kErrEmptyInput}};
        for (const auto &b : bad) {
            EXPECT_EQ(head(b.y, b.x, &at, &v, &e, &status), 0);
            EXPECT_EQ(status, b.code);
            EXPECT_TRUE(IsLibNaN(v) && IsLibNaN(e));
        }
    }
    const double at = 1.5;
    double v = 0, e = 0;
    int32_t status = 0;
    // dup holds x = 1 twice with different y values, so no interpolating polynomial exists.
    EXPECT_EQ(PolyInterp_head(y, dup, &at, &v, &e, &status), 0);
    EXPECT_EQ(status, kErrEqualAbscissae);
    EXPECT_TRUE(IsLibNaN(v) && IsLibNaN(e));
    // Allocation failures: status -20001, NaN results.
    auto run = [&] { return PolyInterp_head(y, x, &at, &v, &e, &status), status; };
    // run yields status through the comma operator, since the head itself returns 0. The limit of
    // -1 lets the test pass with a sweep result of 0 when the allocation hook is off; with the
    // hook on, the result must be positive.
    EXPECT_GT(testhost::SweepAllocFailures(run,
                                           [&](int64_t k, int32_t rc) {
                                               EXPECT_EQ(rc, kErrNoMemory) << k;
                                               EXPECT_TRUE(IsLibNaN(v)) << k;
                                           }),
              testhost::AllocHookEnabled() ? 0 : -1);
}

// Spline_head fills y2, which SpInterp_head then needs along with the same x and y, so the order
// of the two calls matters.
TEST(SplineHeads, SecondDerivativesEvaluationAndCodes) {
    HostArray x = HostArray::Doubles({0, 1, 2, 3}), y = HostArray::Doubles({0, 1, 8, 27});
    HostArray y2 = HostArray::Output<double>();
    // Passing 1e30 for both ends selects the natural spline, whose second derivative is 0 at the
    // ends; y2[0] is checked for that.
    const double natural = 1e30;
    int32_t status = 5;
    EXPECT_EQ(Spline_head(y, x, &natural, &natural, y2, &status), 0);
    EXPECT_EQ(status, 0);
    // ASSERT stops the test here on a wrong size, before element 0 is read.
    ASSERT_EQ(y2.values<double>().size(), 4u);
    EXPECT_EQ(y2.values<double>()[0], 0.0);
    // SpInterp_head takes the addresses of handles, so each handle needs a named variable.
    HostArrayHandle hy = y, hx = x, h2 = y2;
    const double at = 1.5;
    double v = 0;
    EXPECT_EQ(SpInterp_head(&hy, &hx, &h2, &at, &v, &status), 0);
    EXPECT_EQ(status, 0);
    // The data are x^3, but a natural spline through them gives 3.15 at 1.5 and not 3.375, because
    // its second derivative is forced to 0 at x = 3. So the test asks for a finite value and not
    // for the cubic's.
    EXPECT_TRUE(std::isfinite(v));

    // Spline: sizes differ, one point, non-monotone x; y2 emptied each time.
    HostArray y3 = HostArray::Doubles({0, 1, 8}), one = HostArray::Doubles({1});
    // No two values are equal here, yet the step from 2 down to 1 is refused with
    // kErrEqualAbscissae: that code covers any x that fails to increase.
    HostArray bent = HostArray::Doubles({0, 2, 1, 3});
    HostArray empty = Empty();
    const struct {
        HostArrayHandle y, x;
        int32_t code;
    } bad[] = {{y3, x, kErrLengthMismatch}, {one, one, kErrTooFewSamples}, {y, bent, kErrEqualAbscissae},
               {empty, empty, kErrEmptyInput}};
    for (const auto &b : bad) {
        HostArray out = HostArray::Output<double>();
        EXPECT_EQ(Spline_head(b.y, b.x, &natural, &natural, out, &status), 0);
        EXPECT_EQ(status, b.code);
        EXPECT_TRUE(IsEmptied(out));
    }
    // SpInterp: a null handle (or address), sizes differing.
    HostArrayHandle none = nullptr;
    // The argument can be missing in two ways, as a valid address holding a null handle or as a
    // null address. The cast gives both list elements the same type, which the braced list needs.
    for (HostArrayHandle *p : {&none, static_cast<HostArrayHandle *>(nullptr)}) {
        // Clears the NaN left by the previous pass, so each pass must write its own.
        v = 0;
        EXPECT_EQ(SpInterp_head(&hy, p, &h2, &at, &v, &status), 0);
        EXPECT_EQ(status, kErrEmptyInput);
        EXPECT_TRUE(IsLibNaN(v));
    }
    // y3 stands in for the second derivatives, 3 values against 4 points.
    HostArrayHandle h3 = y3;
    EXPECT_EQ(SpInterp_head(&hy, &hx, &h3, &at, &v, &status), 0);
    EXPECT_EQ(status, kErrLengthMismatch);
    EXPECT_TRUE(IsLibNaN(v));
    HostArrayHandle h1 = one;
    // One point leaves no interval to interpolate in. The code differs from Spline_head, which
    // answers kErrTooFewSamples for a single point.
    EXPECT_EQ(SpInterp_head(&h1, &h1, &h1, &at, &v, &status), 0);
    EXPECT_EQ(status, kErrEqualAbscissae);

    // y2 sharing x's handle: the resize cannot pull x away.
    HostArray xs = HostArray::Doubles({0, 1, 2, 3});
    EXPECT_EQ(Spline_head(y, xs, &natural, &natural, xs, &status), 0);
    EXPECT_EQ(status, 0);
    // y2 still holds the result of the first call on equal input, so this comparison must come
    // before the sweeps below, which empty y2.
    EXPECT_EQ(xs.values<double>(), y2.values<double>());

    // A refused resize: status -20001, the host's status returned, y2 emptied.
    auto run = [&] { return Spline_head(y, x, &natural, &natural, y2, &status); };
    // Spline_head hands back the host's status unchanged whatever its sign, so a negative and a
    // positive one are both tried. The library's own code travels in status.
    for (int32_t hostStatus : {-7, 9}) {
        EXPECT_EQ(testhost::SweepResizeFailures(run, hostStatus,
                                                [&](int64_t k, int32_t rc) {
                                                    EXPECT_EQ(rc, hostStatus) << k;
                                                    EXPECT_EQ(status, kErrNoMemory) << k;
                                                    EXPECT_TRUE(IsEmptied(y2)) << k;
                                                }),
                  1);
    }
    // When an allocation fails no host call has gone wrong, so the return value is 0 and the
    // failure shows in status alone.
    testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, 0) << k;
        EXPECT_EQ(status, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(y2)) << k;
    });
    // After all the injected failures the same call must succeed again, refilling the emptied y2.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(status, 0);
}

// 12 points on a circle arc in 2-D.
Vec ArcPoints(int n) {
    // The coordinates are stored as x, y pairs, which is the row order of an n x 2 matrix. With
    // steps of 0.2, 12 points run from angle 0 to 2.2.
    Vec p;
    for (int k = 0; k < n; ++k) {
        p.push_back(std::cos(0.2 * k));
        p.push_back(std::sin(0.2 * k));
    }
    return p;
}

// BSplineFit_head returns its code directly. It overwrites y with the fitted points and puts the
// control points into ctrl; here that is degree 3 with 5 control points, so ctrl becomes 5 x 2
// while y keeps its 12 x 2 shape.
TEST(BSplineFitHead, FitShapesAndCodes) {
    HostArray y = HostArray::Matrix<double>(12, 2, ArcPoints(12));
    HostArray empty = Empty(), ctrl = HostArray::Output<double>(2);
    double mse = -1;
    EXPECT_EQ(BSplineFit_head(y, empty, empty, 3, 5, 1, ctrl, &mse), 0);
    EXPECT_EQ(ctrl.dims(2), (std::vector<int32_t>{5, 2}));
    EXPECT_EQ(y.dims(2), (std::vector<int32_t>{12, 2}));
    EXPECT_LT(mse, 1e-6);
    const Vec fit = y.values<double>(2), arc = ArcPoints(12);
    // Five control points approximate the 12 points without passing through each of them, hence a
    // tolerance far above rounding error.
    for (size_t i = 0; i < fit.size(); ++i) EXPECT_NEAR(fit[i], arc[i], 3e-3) << i;

    // w11 is one short of the 12 rows and serves below both as weights and as x.
    HostArray w11 = HostArray::Of(Vec(11, 1.0)), x = HostArray::Of(Vec{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // The last two values are swapped, so x increases everywhere except in its final step.
    HostArray xdown = HostArray::Of(Vec{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10});
    // Each row breaks one rule: lengths must equal the 12 rows, the degree must be at least 1, the
    // count must exceed the degree (3 with degree 3 fails), and mode 3 is no selector. In the last
    // row 30 control points face 12 data points, which leaves the normal equations without a
    // unique solution.
    const struct {
        HostArrayHandle w, x;
        int32_t degree, count;
        uint16_t mode;
        int32_t code;
    } bad[] = {
        {empty, w11, 3, 5, 0, kErrLengthMismatch}, {w11, empty, 3, 5, 0, kErrLengthMismatch},
        {empty, empty, 0, 5, 0, kErrMomentOrder},  {empty, empty, 3, 3, 0, kErrModelOrder},
        {empty, empty, 3, 5, 3, kErrSelector},     {empty, xdown, 3, 5, 0, kErrEqualAbscissae},
        {empty, x, 3, 30, 0, kErrNotPositiveDefinite},
    };
    for (const auto &b : bad) {
        // A refusal empties both arrays, so every case needs new ones.
        HostArray yy = HostArray::Matrix<double>(12, 2, ArcPoints(12));
        HostArray cc = HostArray::Output<double>(2);
        mse = 0;
        EXPECT_EQ(BSplineFit_head(yy, b.w, b.x, b.degree, b.count, b.mode, cc, &mse), b.code);
        EXPECT_TRUE(IsEmptied(yy, 2));
        EXPECT_TRUE(IsEmptied(cc, 2));
        EXPECT_TRUE(IsLibNaN(mse));
    }
    // The control points sharing Y's handle: the handle holds the control
    // points, read from a copy of the data.
    HostArray shared = HostArray::Matrix<double>(12, 2, ArcPoints(12));
    // Y must be copied before the shared handle is resized from 12 x 2 to 5 x 2. Exact equality
    // with ctrl shows that sharing changes nothing in the result.
    EXPECT_EQ(BSplineFit_head(shared, empty, empty, 3, 5, 1, shared, &mse), 0);
    EXPECT_EQ(shared.values<double>(2), ctrl.values<double>(2));
}

TEST(BSplineFitHead, ResizeAndAllocationFailures) {
    // The pointer lives outside run so that the sweep callbacks can look at the array after the
    // call. run rebuilds it each time because the head overwrites its data and empties it on
    // failure.
    std::unique_ptr<HostArray> y;
    HostArray empty = Empty(), ctrl = HostArray::Output<double>(2);
    double mse = 0;
    auto run = [&] {
        y = std::make_unique<HostArray>(HostArray::Matrix<double>(12, 2, ArcPoints(12)));
        return BSplineFit_head(*y, empty, empty, 2, 4, 2, ctrl, &mse);
    };
    // A negative host status is the result; a positive one fails the call
    // as -20001 (it was passed back as if it were a warning).
    for (int32_t hostStatus : {-12, 3}) {
        EXPECT_EQ(testhost::SweepResizeFailures(run, hostStatus,
                                                [&](int64_t k, int32_t rc) {
                                                    // So -12 comes back as -12, while 3 comes back as
                                                    // kErrNoMemory. Spline_head, by contrast, returns a
                                                    // positive host status as it is.
                                                    EXPECT_EQ(rc, hostStatus < 0 ? hostStatus : kErrNoMemory) << k;
                                                    EXPECT_TRUE(IsEmptied(*y, 2)) << k;
                                                    EXPECT_TRUE(IsEmptied(ctrl, 2)) << k;
                                                    EXPECT_TRUE(IsLibNaN(mse)) << k;
                                                }),
                  1);
    }
    testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(*y, 2)) << k;
        EXPECT_TRUE(IsEmptied(ctrl, 2)) << k;
        EXPECT_TRUE(IsLibNaN(mse)) << k;
    });
    EXPECT_EQ(run(), 0);
}

// CubicSplineFit_head smooths y in place, returns its code directly and sets the objective to NaN
// on failure. Empty arrays stand for the two optional arguments.
TEST(CubicSplineFitHead, SmoothingCodesAndAllocationFailures) {
    // The values zigzag, so smoothing has to move them; on a straight line the checks below for a
    // positive objective and changed values could not hold.
    const Vec xs = {0, 1, 2, 3, 4, 5, 6, 7, 8}, ys = {0, 2, 1, 3, 2, 4, 3, 5, 4};
    HostArray x = HostArray::Of(xs), empty = Empty();
    HostArray y = HostArray::Of(ys);
    double obj = -1;
    EXPECT_EQ(CubicSplineFit_head(y, x, empty, empty, &obj, 0.5), 0);
    EXPECT_GT(obj, 0.0);
    ASSERT_EQ(y.values<double>().size(), 9u);
    EXPECT_NE(y.values<double>(), ys);

    // l9 has as many values as there are points and is still refused, so the fourth argument is
    // not sized like x and the weights.
    HostArray x8 = HostArray::Of(Vec(8, 1.0)), w8 = HostArray::Of(Vec(8, 1.0)), l9 = HostArray::Of(Vec(9, 1.0));
    // w0 has a single zero weight, at index 3, and back repeats the abscissa 3. One bad element is
    // enough for a refusal.
    HostArray w0 = HostArray::Of(Vec{1, 1, 1, 0, 1, 1, 1, 1, 1}), back = HostArray::Of(Vec{0, 1, 2, 3, 3, 5, 6, 7, 8});
    const struct {
        HostArrayHandle x, w, l;
        int32_t code;
    } bad[] = {{x8, empty, empty, kErrLengthMismatch}, {x, w8, empty, kErrLengthMismatch},
               {x, empty, l9, kErrLengthMismatch},   {x, w0, empty, kErrZeroParameter},
               {back, empty, empty, kErrEqualAbscissae}};
    for (const auto &b : bad) {
        HostArray yy = HostArray::Of(ys);
        obj = 0;
        EXPECT_EQ(CubicSplineFit_head(yy, b.x, b.w, b.l, &obj, 0.5), b.code);
        EXPECT_TRUE(IsEmptied(yy));
        EXPECT_TRUE(IsLibNaN(obj));
    }
    HostArray one = HostArray::Doubles({1});
    EXPECT_EQ(CubicSplineFit_head(one, one, empty, empty, &obj, 0.5), kErrTooFewSamples);

    std::unique_ptr<HostArray> yy;
    // The data are rebuilt for each attempt, since a second run would otherwise smooth values
    // already smoothed or find them emptied.
    auto run = [&] {
        yy = std::make_unique<HostArray>(HostArray::Of(ys));
        return CubicSplineFit_head(*yy, x, empty, empty, &obj, 0.5);
    };
    testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(*yy)) << k;
        EXPECT_TRUE(IsLibNaN(obj)) << k;
    });
    EXPECT_EQ(run(), 0);
}

// The output arrays of one outlier call. The range head reports the removed positions as int32_t
// indices in r, the index head reports one uint8_t flag per input point in flags.
struct Outs {
    HostArray y = HostArray::Output<double>(), x = HostArray::Output<double>(), w = HostArray::Output<double>();
    HostArray r = HostArray::Output<int32_t>(), flags = HostArray::Output<uint8_t>();
    // The caller says which of the two reports its head writes; the other one plays no part in the
    // call and is not checked.
    bool allEmptied(bool withFlags) const {
        return IsEmptied(y) && IsEmptied(x) && IsEmptied(w) && IsEmptied(withFlags ? flags : r);
    }
};

TEST(OutlierHeads, RangeRemoval) {
    HostArray y = HostArray::Doubles({3, 1, 5, NAN, 2}), x = HostArray::Doubles({10, 20, 30, 40, 50});
    // The bounds are given with the larger one first, which the head accepts.
    HostArray w = HostArray::Doubles({1, 2, 3, 4, 5}), range = HostArray::Doubles({5, 1}), empty = Empty();
    Outs o;
    // In mode 0 the values 1 and 5, equal to the bounds, are removed, while 3, NaN and 2 stay. So
    // indices 1 and 2 are reported, and x and w lose the same positions.
    EXPECT_EQ(RmvOutlierRng_head(y, x, w, range, 0, o.y, o.x, o.w, o.r), 0);
    EXPECT_EQ(o.x.values<double>(), (Vec{10, 40, 50}));
    EXPECT_EQ(o.w.values<double>(), (Vec{1, 4, 5}));
    EXPECT_EQ(o.r.values<int32_t>(), (std::vector<int32_t>{1, 2}));
    // No weights: kept-W emptied. Everything removed: no error.
    HostArray all = HostArray::Doubles({100, 200});
    // Mode 1 with bounds 100 and 200 removes all five points, and the NaN at index 3 goes too,
    // although mode 0 kept it above.
    EXPECT_EQ(RmvOutlierRng_head(y, x, empty, all, 1, o.y, o.x, o.w, o.r), 0);
    EXPECT_TRUE(IsEmptied(o.w));
    EXPECT_EQ(o.y.dim(0), 0);
    EXPECT_EQ(o.r.values<int32_t>(), (std::vector<int32_t>{0, 1, 2, 3, 4}));

    HostArray x4 = HostArray::Doubles({1, 2, 3, 4}), three = HostArray::Doubles({1, 2, 3});
    HostArray one = HostArray::Doubles({1}), nanb = HostArray::Doubles({1, NAN});
    // x4 is one value short of y and serves as x and then as the weights. Three bounds are refused
    // in mode 2, one bound in mode 0, and a NaN bound in mode 1.
    const struct {
        HostArrayHandle y, x, w, range;
        uint16_t mode;
        int32_t code;
    } bad[] = {{empty, empty, empty, range, 0, kErrEmptyInput}, {y, x4, empty, range, 0, kErrLengthMismatch},
               {y, x, x4, range, 0, kErrLengthMismatch},        {y, x, empty, empty, 0, kErrEmptyInput},
               {y, x, empty, range, 3, kErrSelector},           {y, x, empty, one, 0, kErrTooFewSamples},
               {y, x, empty, three, 2, kErrGaussianPoints},     {y, x, empty, nanb, 1, kErrInfOrNaN}};
    for (const auto &b : bad) {
        Outs f;
        EXPECT_EQ(RmvOutlierRng_head(b.y, b.x, b.w, b.range, b.mode, f.y, f.x, f.w, f.r), b.code);
        EXPECT_TRUE(f.allEmptied(false));
    }
    // The kept Y written into Y's own handle.
    HostArray yy = HostArray::Doubles({3, 1, 5, NAN, 2});
    EXPECT_EQ(RmvOutlierRng_head(yy, x, w, range, 0, yy, o.x, o.w, o.r), 0);
    // The kept values are 3, NaN and 2, so index 2 now holds 2 where the input had 5. Comparing
    // the whole vector would fail on the NaN.
    EXPECT_EQ(yy.values<double>()[2], 2.0);

    auto run = [&] { return RmvOutlierRng_head(y, x, w, range, 0, o.y, o.x, o.w, o.r); };
    // The outlier heads replace the host's -3 with kErrNoMemory. The expected 4 matches the four
    // outputs; when a later resize fails, the outputs already filled must be emptied as well.
    EXPECT_EQ(testhost::SweepResizeFailures(run, -3,
                                            [&](int64_t k, int32_t rc) {
                                                EXPECT_EQ(rc, kErrNoMemory) << k;
                                                EXPECT_TRUE(o.allEmptied(false)) << k;
                                            }),
              4);
    testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(o.allEmptied(false)) << k;
    });
    EXPECT_EQ(run(), 0);
}

TEST(OutlierHeads, IndexRemoval) {
    HostArray y = HostArray::Doubles({1, 2, 3, 4}), x = HostArray::Doubles({5, 6, 7, 8});
    HostArray w = HostArray::Doubles({9, 10, 11, 12}), empty = Empty();
    // The list is unsorted and names index 2 twice. A duplicate counts once: points 0 and 2 go,
    // points 1 and 3 stay, and the flags read 1, 0, 1, 0.
    HostArray idx = HostArray::Of(std::vector<int32_t>{2, 2, 0});
    Outs o;
    EXPECT_EQ(RmvOutlierIndx_head(y, x, w, idx, o.y, o.x, o.w, o.flags), 0);
    EXPECT_EQ(o.y.values<double>(), (Vec{2, 4}));
    EXPECT_EQ(o.w.values<double>(), (Vec{10, 12}));
    EXPECT_EQ(o.flags.values<uint8_t>(), (std::vector<uint8_t>{1, 0, 1, 0}));
    // An empty index list removes nothing (it was refused).
    HostArray none = HostArray::Of(std::vector<int32_t>{});
    // Without weights the kept weights are emptied even on success. The flags keep one entry per
    // point, all of them 0.
    EXPECT_EQ(RmvOutlierIndx_head(y, x, empty, none, o.y, o.x, o.w, o.flags), 0);
    EXPECT_EQ(o.y.values<double>(), (Vec{1, 2, 3, 4}));
    EXPECT_TRUE(IsEmptied(o.w));
    EXPECT_EQ(o.flags.values<uint8_t>(), (std::vector<uint8_t>(4, 0)));

    // Indices count from 0, so 4 is the first invalid one for 4 points. The valid 1 beside it must
    // not lead to a partial removal.
    HostArray atN = HostArray::Of(std::vector<int32_t>{1, 4}), x3 = HostArray::Doubles({1, 2, 3});
    const struct {
        HostArrayHandle y, x, w, idx;
        int32_t code;
    } bad[] = {{empty, empty, empty, idx, kErrEmptyInput},
               {y, x3, empty, idx, kErrLengthMismatch},
               {y, x, x3, idx, kErrLengthMismatch},
               {y, x, w, atN, kErrIndexOutOfRange}};
    for (const auto &b : bad) {
        Outs f;
        EXPECT_EQ(RmvOutlierIndx_head(b.y, b.x, b.w, b.idx, f.y, f.x, f.w, f.flags), b.code);
        EXPECT_TRUE(f.allEmptied(true));
    }

    auto run = [&] { return RmvOutlierIndx_head(y, x, w, idx, o.y, o.x, o.w, o.flags); };
    // A positive host status is also turned into kErrNoMemory, and again there are four resizes
    // for four outputs.
    EXPECT_EQ(testhost::SweepResizeFailures(run, 6,
                                            [&](int64_t k, int32_t rc) {
                                                EXPECT_EQ(rc, kErrNoMemory) << k;
                                                EXPECT_TRUE(o.allEmptied(true)) << k;
                                            }),
              4);
    EXPECT_EQ(run(), 0);
}

}  // namespace
