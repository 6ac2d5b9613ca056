// Heads of the polar conversion, the Euler-angle matrices and the point-set
// operations, through the shared library and the stand-in host.
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "geometry_heads.h"

namespace {

using namespace geometry_heads;

// The double nearest to pi / 2, not pi / 2 itself: its cosine is about 6.12e-17, a value that the
// tolerances and one expected result below depend on.
constexpr double kHalfPi = 1.5707963267948966;

TEST(PolarHeads, InPlaceAndCodes) {
    // The third point is a 3-4-5 triangle scaled by 1e300. Squaring its sides would overflow a
    // double, so the radius 5e300 shows that the head avoids the plain sum of squares.
    HostArray x = HostArray::Doubles({0, -1, 3e300}), y = HostArray::Doubles({1, 0, 4e300});
    int32_t err = 3;
    EXPECT_EQ(RectToPolar1D_head(x, y, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(x.values<double>(), (std::vector<double>{1, 1, 5e300}));
    // The point (-1, 0) lies on the negative x axis and gets the angle pi, not -pi.
    EXPECT_EQ(y.values<double>()[1], 3.141592653589793);
    // Takes the radii and angles just written in place, so this is a round trip back to the first
    // points.
    EXPECT_EQ(PolarToRect1D_head(x, y, &err), 0);
    EXPECT_EQ(err, 0);
    // Compared as a ratio, since an absolute tolerance would mean nothing near 1e300.
    EXPECT_NEAR(x.values<double>()[2] / 3e300, 1.0, 4e-16);
    EXPECT_NEAR(y.values<double>()[2] / 4e300, 1.0, 4e-16);
    for (auto head : {RectToPolar1D_head, PolarToRect1D_head}) {
        // Lengths 3 and 4: the arrays are not cut to the shorter one, but both are emptied.
        HostArray a = HostArray::Doubles({1, 2, 3}), b = HostArray::Doubles({1, 2, 3, 4});
        EXPECT_EQ(head(a, b, &err), 0);
        EXPECT_EQ(err, kErrLengthMismatch);
        EXPECT_TRUE(IsEmptied(a));
        EXPECT_TRUE(IsEmptied(b));
        HostArray e = HostArray::Output<double>(), f = HostArray::Output<double>();
        // Sets the length to 0 inside an existing block, which is a different empty array from one
        // without a block.
        SetSizeWord(e, 0, 0);
        SetSizeWord(f, 0, 0);
        EXPECT_EQ(head(e, f, &err), 0);
        EXPECT_EQ(err, kErrEmptyInput);
        EXPECT_TRUE(IsEmptied(e));
        HostArray g = HostArray::Doubles({1});
        // The lengths are compared before the check for empty input, so 1 against 0 counts as a
        // mismatch.
        EXPECT_EQ(head(g, e, &err), 0);  // lengths differ, one of them empty
        EXPECT_EQ(err, kErrLengthMismatch);
    }
}

TEST(EulerHeads, ForwardAndInverse) {
    HostArray m = HostArray::Output<double>(2);
    // A quarter turn by the first angle. Its cosine leaves 6.1e-17 where a zero is expected, just
    // inside the tolerance of 1e-16.
    EXPECT_EQ(Euler2Direction_head(m, kHalfPi, 0, 0), 0);
    EXPECT_EQ(m.dims(2), (std::vector<int32_t>{3, 3}));
    const std::vector<double> r = m.values<double>(2);
    const double want[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], want[i], 1e-16);
    double a = 0, b = 0, c = 0;
    // With R22 = 1 the first and third angle turn about the same axis and only their sum is fixed.
    // The head gives all of it to `a` and returns exact zeros for the others.
    EXPECT_EQ(Direction2Euler_head(m, &a, &b, &c), 0);  // convention 10: pivot R22 = 1
    EXPECT_EQ(a, kHalfPi);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    // Round trip in convention 5. Mind the argument order: the forward head takes the convention
    // first, the inverse one the matrix.
    EXPECT_EQ(Euler2Direction2011_head(5, m, 0.1, 0.2, 0.3), 0);
    EXPECT_EQ(Direction2Euler2011_head(m, 5, &a, &b, &c), 0);
    EXPECT_NEAR(a, 0.1, 1e-15);
    EXPECT_NEAR(b, 0.2, 1e-15);
    EXPECT_NEAR(c, 0.3, 1e-15);
    // Bad conventions: the forward head leaves an empty matrix, the inverse
    // one its angles.
    for (int32_t conv : {12, -1}) {
        // A valid rotation, so only the convention can be at fault. The inverse head has to go
        // first, because the forward one empties this matrix.
        HostArray id = HostArray::Matrix<double>(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        // A marker: the inverse head must leave it at 7 when it refuses.
        a = 7;
        EXPECT_EQ(Direction2Euler2011_head(id, conv, &a, &b, &c), kErrSelector);
        EXPECT_EQ(a, 7);
        EXPECT_EQ(Euler2Direction2011_head(conv, id, 0, 0, 0), kErrSelector);
        EXPECT_TRUE(IsEmptied(id, 2));
    }
    // One matrix has a column too many, the other a row too few.
    for (auto dims : {std::vector<int32_t>{3, 4}, std::vector<int32_t>{2, 3}}) {
        HostArray bad = HostArray::Matrix<double>(dims[0], dims[1], std::vector<double>(12, 0.5));
        a = 7;
        EXPECT_EQ(Direction2Euler2011_head(bad, 0, &a, &b, &c), kErrSizeMismatch);
        EXPECT_EQ(a, 7);
    }
    HostArray out = HostArray::Output<double>(2);
    // The host's status is -7 for every failed resize, and the head must replace it with its own
    // code.
    testhost::SweepResizeFailures([&] { return Euler2Direction_head(out, 1, 2, 3); }, -7,
                                  [&](int64_t, int32_t rc) {
                                      EXPECT_EQ(rc, kErrNoMemory);
                                      EXPECT_TRUE(IsEmptied(out, 2));
                                  });
}

// The head sequence of the point-set heads: checks first with the outputs
// untouched, then every output sized, the core, and on any failure from
// there on every output emptied.
TEST(PointSetHeads, ChecksLeaveOutputsAndLaterFailuresEmptyThem) {
    // The inputs have 2 points and the outputs 3 elements. An output still at 3 was therefore
    // never touched, as a resize would have made it 2.
    HostArray x = HostArray::Doubles({1, 2}), y = HostArray::Doubles({3, 4}), z = HostArray::Doubles({5, 6});
    HostArray shortY = HostArray::Doubles({3}), empty = HostArray::NullBlock();
    HostArray m33 = HostArray::Matrix<double>(3, 3, std::vector<double>(9, 0.0));
    HostArray m34 = HostArray::Matrix<double>(3, 4, std::vector<double>(12, 0.0));
    // Fresh outputs (holding 3 elements) for each case.
    std::unique_ptr<HostArray> o[3];
    // `emptied` tells the two stages apart: false for refusals made before the outputs are sized,
    // true for those made after. Mode, unit, kind and convention are judged in the second stage.
    struct Case {
        const char *name;
        int32_t code;
        bool emptied;
        std::function<int32_t()> call;
    } cases[] = {
        {"conversion empty", kErrEmptyInput, false, [&] { return CoordConversion_head(empty, y, z, 0, 0, *o[0], *o[1], *o[2]); }},
        {"conversion short", kErrSizeMismatch, false, [&] { return CoordConversion_head(x, shortY, z, 0, 0, *o[0], *o[1], *o[2]); }},
        {"conversion mode", kErrSelector, true, [&] { return CoordConversion_head(x, y, z, 6, 0, *o[0], *o[1], *o[2]); }},
        {"conversion unit", kErrSelector, true, [&] { return CoordConversion_head(x, y, z, 0, 2, *o[0], *o[1], *o[2]); }},
        {"direct matrix", kErrSizeMismatch, false, [&] { return CoordRotationDirect_head(x, y, z, m34, 1, *o[0], *o[1], *o[2]); }},
        {"direct kind", kErrSelector, true, [&] { return CoordRotationDirect_head(x, y, z, m33, 2, *o[0], *o[1], *o[2]); }},
        {"2-D short", kErrSizeMismatch, false, [&] { return CoordRotation2D_head(x, shortY, *o[0], *o[1], 1); }},
        {"shift 2-D empty", kErrEmptyInput, false, [&] { return CartesianShift2D_head(empty, y, *o[0], *o[1], 1, 1); }},
        {"shift 3-D short", kErrSizeMismatch, false, [&] { return CartesianShift3D_head(x, y, shortY, *o[0], *o[1], *o[2], 1, 1, 1); }},
        {"Euler convention", kErrSelector, true, [&] { return CoordRotationEuler2011_head(x, y, z, 12, *o[0], *o[1], *o[2], 0, 0, 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The calls look the outputs up through `o` when they run, so replacing the arrays here
        // gives every case fresh ones.
        for (auto &p : o) p = std::make_unique<HostArray>(HostArray::Output<double>());
        EXPECT_EQ(c.call(), c.code);
        // All three outputs are checked, also for the 2-D heads that take two. This works because
        // the 2-D rows all expect untouched outputs.
        for (const auto &p : o) {
            if (c.emptied) {
                EXPECT_TRUE(IsEmptied(*p));
            } else {
                EXPECT_EQ(p->dim(0), 3);
            }
        }
    }
}

TEST(PointSetHeads, ValuesAndResizeFailures) {
    HostArray x = HostArray::Doubles({1, 0.5}), y = HostArray::Doubles({0, -2}), z = HostArray::Doubles({0, 3});
    HostArray o1 = HostArray::Output<double>(), o2 = HostArray::Output<double>(), o3 = HostArray::Output<double>();
    EXPECT_EQ(CoordRotationEuler_head(x, y, z, o1, o2, o3, kHalfPi, 0, 0), 0);
    // The point (1, 0, 0) turned by kHalfPi has the cosine itself as its x. The tolerance of 1e-30
    // demands that value and not a rounded 0.
    EXPECT_NEAR(o1.values<double>()[0], 6.123233995736766e-17, 1e-30);
    EXPECT_EQ(o2.values<double>()[0], -1);
    // The output had 3 elements and now has one for each point.
    EXPECT_EQ(o1.dim(0), 2);
    EXPECT_EQ(CoordRotation2D_head(x, y, o1, o2, kHalfPi), 0);
    EXPECT_EQ(o2.values<double>()[0], -1);
    // The shift is added to the coordinates: 1 + 1 and 0.5 + 1.
    EXPECT_EQ(CartesianShift2D_head(x, y, o1, o2, 1, 2), 0);
    EXPECT_EQ(o1.values<double>(), (std::vector<double>{2, 1.5}));
    EXPECT_EQ(CartesianShift3D_head(x, y, z, o1, o2, o3, 1, 2, 3), 0);
    EXPECT_EQ(o3.values<double>(), (std::vector<double>{3, 6}));
    HostArray zeros = HostArray::Matrix<double>(3, 3, std::vector<double>(9, 0.0));
    // With kind 0 the matrix entries are angles whose cosines are used. Nine zeros act as nine
    // ones, so each output is x + y + z: 1 for the first point and 0.5 - 2 + 3 = 1.5 for the
    // second. Taken as plain factors they would give 0.
    EXPECT_EQ(CoordRotationDirect_head(x, y, z, zeros, 0, o1, o2, o3), 0);
    EXPECT_EQ(o3.values<double>(), (std::vector<double>{1, 1.5}));
    HostArray one = HostArray::Doubles({1}), zero = HostArray::Doubles({0});
    // Mode 0 with unit 1 gives radius, azimuth and angle from the z axis, in degrees. The point
    // (1, 1, 0) lies in the plane, so the last is 90.
    EXPECT_EQ(CoordConversion_head(one, one, zero, 0, 1, o1, o2, o3), 0);
    EXPECT_DOUBLE_EQ(o1.values<double>()[0], std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(o2.values<double>()[0], 45);
    EXPECT_DOUBLE_EQ(o3.values<double>()[0], 90);
    // A failed resize at each output: -20001 (not the host's status), every
    // output emptied.
    const std::function<int32_t()> calls[] = {
        [&] { return CoordConversion_head(x, y, z, 2, 0, o1, o2, o3); },
        [&] { return CoordRotationEuler_head(x, y, z, o1, o2, o3, 1, 2, 3); },
        [&] { return CoordRotation2D_head(x, y, o1, o2, 1); },
    };
    for (const auto &call : calls) {
        // Every resize of the call fails once, with host status 5. Only `o1` and `o2` are checked,
        // because the 2-D call has no third output.
        const int64_t n = testhost::SweepResizeFailures(call, 5, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, kErrNoMemory) << k;
            EXPECT_TRUE(IsEmptied(o1));
            EXPECT_TRUE(IsEmptied(o2));
        });
        // Two at least, so that the sweep has reached both outputs of the 2-D call.
        EXPECT_GE(n, 2);
    }
}

// An output may be an input's own handle (and the matrix handle an
// output's): the inputs are re-read after the resizes and each point is read
// whole before it is written.
TEST(PointSetHeads, OutputsMayBeTheInputHandles) {
    const std::vector<double> x0 = {1, -2, 0.3}, y0 = {2, 0.5, -4}, z0 = {-1, 3, 0.2};
    HostArray x = HostArray::Of(x0), y = HostArray::Of(y0), z = HostArray::Of(z0);
    HostArray a = HostArray::Output<double>(), b = HostArray::Output<double>(), c = HostArray::Output<double>();
    // The reference result goes to separate arrays and has to be made first, since the next call
    // overwrites the inputs.
    ASSERT_EQ(CoordConversion_head(x, y, z, 0, 0, a, b, c), 0);
    // The outputs are the inputs in rotated order, so each result lands on a coordinate the same
    // point still needs. A head that wrote one output before reading the whole point would differ
    // from the reference.
    ASSERT_EQ(CoordConversion_head(x, y, z, 0, 0, z, x, y), 0);
    EXPECT_EQ(z.values<double>(), a.values<double>());
    EXPECT_EQ(x.values<double>(), b.values<double>());
    EXPECT_EQ(y.values<double>(), c.values<double>());
    HostArray px = HostArray::Of(x0), py = HostArray::Of(y0), pz = HostArray::Of(z0);
    // Maps (x, y, z) to (y, -x, z), so the expected values are the inputs themselves, with x
    // negated.
    const std::vector<double> r = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    HostArray m = HostArray::Matrix<double>(3, 3, r);
    // The matrix array is also the first output. Its nine entries must be taken before it is
    // resized to a list of three values.
    ASSERT_EQ(CoordRotationDirect_head(px, py, pz, m, 1, m, py, pz), 0);
    EXPECT_EQ(m.values<double>(), y0);
    EXPECT_EQ(py.values<double>(), (std::vector<double>{-1, 2, -0.3}));
    EXPECT_EQ(pz.values<double>(), z0);
}

}  // namespace
