// Euler angles, polar conversion and coordinate operations on plain arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/coordinates.h"
#include "geometry/euler.h"
#include "geometry/polar.h"

namespace {

#include "ref_geometry.inc"

// These are the doubles nearest to pi and pi/2, so angles that land on them can be compared with
// EXPECT_EQ.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// Returns the largest absolute difference over n entries, 0 for n = 0. An absolute bound suits
// rotation matrices, whose entries lie in [-1, 1] and are often 0, where a relative error has no
// meaning.
double MaxDiff(const double *a, const double *b, int n) {
    double m = 0;
    for (int i = 0; i < n; ++i) m = std::fmax(m, std::fabs(a[i] - b[i]));
    return m;
}

// Against Rotation.from_euler(intrinsic axes, [a, b, c]).as_matrix().T for
// every convention: 1e-15 per entry.
TEST(Euler, MatchesScipyForEveryConvention) {
    for (int conv = 0; conv < 12; ++conv)
        for (int t = 0; t < 3; ++t) {
            double r[9];
            ASSERT_EQ(zmEuler2Direction(conv, r, kEulerAngles[t][0], kEulerAngles[t][1], kEulerAngles[t][2]), kOk);
            EXPECT_LE(MaxDiff(r, kEulerMatrix[conv][t], 9), 1e-15) << "convention " << conv << " triple " << t;
        }
}

// Angles -> matrix -> angles returns the angles (1e-14) for a and c in
// (-pi, pi) and b inside its range, and the matrix rebuilt from them equals
// the first (1e-15).
TEST(Euler, RoundTripsAwayFromGimbalLock) {
    // The fixed seed makes each run draw the same angles. The limits stay about 0.02 away from the
    // singular middle angles: 1.55 against pi/2 = 1.5708, and 0.02 and 3.12 against 0 and pi.
    // Nearer to them a and c become ill-determined and the 1e-14 bound would not hold.
    std::mt19937_64 gen(27);
    std::uniform_real_distribution<double> ac(-3.1, 3.1), tb(-1.55, 1.55), pe(0.02, 3.12);
    double worst = 0;
    for (int conv = 0; conv < 12; ++conv)
        for (int k = 0; k < 200; ++k) {
            // Conventions 0 to 5 have their middle angle in (-pi/2, pi/2), 6 to 11 in (0, pi). A b
            // from the wrong range would come back as a different triple for the same matrix.
            const double a = ac(gen), b = conv < 6 ? tb(gen) : pe(gen), c = ac(gen);
            double r[9], back[9], ga, gb, gc;
            ASSERT_EQ(zmEuler2Direction(conv, r, a, b, c), kOk);
            ASSERT_EQ(zmDirection2Euler(r, conv, &ga, &gb, &gc), kOk);
            // Plain differences are enough: a and c stay within 3.1 of zero, so a correct result
            // never jumps by 2 pi. The worst error is gathered over all conventions and tested
            // once after the loops.
            worst = std::fmax(worst, std::fmax(std::fabs(ga - a), std::fmax(std::fabs(gb - b), std::fabs(gc - c))));
            ASSERT_EQ(zmEuler2Direction(conv, back, ga, gb, gc), kOk);
            EXPECT_LE(MaxDiff(r, back, 9), 1e-15);
        }
    EXPECT_LE(worst, 1e-14);
}

// At the singular middle angle the pivot is exactly +-1: c = 0, b the
// singular value, and a rebuilds the same matrix (1e-15).
TEST(Euler, GimbalLockRebuildsTheMatrix) {
    // One row per convention, with both of its singular middle angles: plus and minus pi/2 for 0
    // to 5, 0 and pi for 6 to 11.
    const double singular[12][2] = {{kHalfPi, -kHalfPi}, {-kHalfPi, kHalfPi}, {-kHalfPi, kHalfPi},
                                    {kHalfPi, -kHalfPi}, {kHalfPi, -kHalfPi}, {-kHalfPi, kHalfPi},
                                    {0, kPi}, {0, kPi}, {0, kPi}, {0, kPi}, {0, kPi}, {0, kPi}};
    for (int conv = 0; conv < 12; ++conv)
        for (double b : singular[conv])
            for (double a : {0.4, -2.2})
                for (double c : {0.0, 1.3, -0.6}) {
                    // Here a and c turn about the same line, so the matrix fixes only their
                    // combination. With b = 0 in conventions 6 to 11 that is the sum: a = 0.4 and
                    // c = 1.3 come back as a = 1.7 and c = 0. Hence ga is not compared with a; the
                    // rebuilt matrix is the test.
                    double r[9], back[9], ga, gb, gc;
                    ASSERT_EQ(zmEuler2Direction(conv, r, a, b, c), kOk);
                    ASSERT_EQ(zmDirection2Euler(r, conv, &ga, &gb, &gc), kOk);
                    EXPECT_EQ(gb, b) << conv;
                    EXPECT_EQ(gc, 0.0) << conv;
                    ASSERT_EQ(zmEuler2Direction(conv, back, ga, gb, gc), kOk);
                    EXPECT_LE(MaxDiff(r, back, 9), 1e-15) << conv << " " << b << " " << a << " " << c;
                }
}

TEST(Euler, SmallCasesAndCodes) {
    double r[9];
    // With b = c = 0, convention 10 is a plain turn about z. Row 0 is (0, 1, 0) and row 1 is (-1,
    // 0, 0), so the point (1, 0, 0) gets the coordinates (0, -1, 0): the axes turn, not the point.
    ASSERT_EQ(zmEuler2Direction(10, r, kHalfPi, 0, 0), kOk);
    const double z90[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    // The cosine of kHalfPi is about 6.1e-17 and not 0, which the bound of 1e-16 lets through.
    EXPECT_LE(MaxDiff(r, z90, 9), 1e-16);
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double a = 9, b = 9, c = 9;
    // For convention 10 the identity is itself a singular case, b = 0, so c is set to 0 and a
    // carries the whole turn, also 0.
    ASSERT_EQ(zmDirection2Euler(id, 10, &a, &b, &c), kOk);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    // Convention 0 with R20 = 1: b = pi/2, c = 0, a = atan2(R12, R11).
    const double lock[9] = {0, 0.6, -0.8, 0, 0.8, 0.6, 1, 0, 0};
    ASSERT_EQ(zmDirection2Euler(lock, 0, &a, &b, &c), kOk);
    EXPECT_EQ(b, kHalfPi);
    EXPECT_EQ(c, 0);
    // R12 is lock[5] = 0.6 and R11 is lock[4] = 0.8, which makes a about 0.6435.
    EXPECT_EQ(a, std::atan2(0.6, 0.8));
    // 12 and -1 lie just outside the valid codes 0 to 11. The markers 7 and 5 show that a refused
    // call writes neither the matrix nor the first angle.
    for (int bad : {12, -1}) {
        a = 5;
        r[0] = 7;
        EXPECT_EQ(zmEuler2Direction(bad, r, 0, 0, 0), kErrSelector);
        EXPECT_EQ(zmDirection2Euler(id, bad, &a, &b, &c), kErrSelector);
        EXPECT_EQ(r[0], 7);
        EXPECT_EQ(a, 5);
    }
}

// Polar <-> rectangular at magnitudes of 1e+-300, where x^2 + y^2 would
// overflow or underflow: the round trip keeps every value to 4e-16 relative
// to the magnitude.
TEST(Polar, RoundTripsAtExtremeMagnitudes) {
    for (double s : {1e300, 1e-300, 1.0}) {
        // The four points lie in four different quadrants, so a phase with a lost sign can't pass.
        // The last one, (-2, -0.001) times s, sits close to the jump of the phase at -pi.
        std::vector<double> x = {3 * s, -s, 0.5 * s, -2 * s}, y = {4 * s, s, -3 * s, -1e-3 * s};
        std::vector<double> mag(4), ph(4), bx(4), by(4);
        ASSERT_EQ(zmRectToPolar1D(x.data(), y.data(), 4, mag.data(), ph.data()), kOk);
        EXPECT_NEAR(mag[0] / s, 5.0, 1e-15);
        ASSERT_EQ(zmPolarToRect1D(mag.data(), ph.data(), 4, bx.data(), by.data()), kOk);
        for (int i = 0; i < 4; ++i) {
            // The error is measured against the magnitude, not the coordinate. A rounding error in
            // the phase moves the point by about mag times that error, which is large relative to
            // a small coordinate such as -0.001 s beside -2 s.
            EXPECT_LE(std::fabs(bx[i] - x[i]) / mag[i], 4e-16) << s;
            EXPECT_LE(std::fabs(by[i] - y[i]) / mag[i], 4e-16) << s;
        }
        // In place gives the same values.
        ASSERT_EQ(zmRectToPolar1D(x.data(), y.data(), 4, nullptr, nullptr), kOk);
        // With null outputs the magnitude replaces x and the phase replaces y. This step comes
        // last because the loop above still needs the original points.
        EXPECT_EQ(x, mag);
        EXPECT_EQ(y, ph);
    }
}

TEST(Polar, SmallCases) {
    // The origin has phase 0 whatever the signs of its zeros. A bare atan2 would return pi for
    // (-0.0, 0) and -pi for (-0.0, -0.0).
    struct Case {
        double x, y, mag, ph;
    } cases[] = {{0, 1, 1, kHalfPi}, {-1, 0, 1, kPi}, {0, 0, 0, 0}, {-0.0, 0, 0, 0}, {-0.0, -0.0, 0, 0}};
    for (const auto &c : cases) {
        double m = 9, p = 9;
        PhaseOf(c.x, c.y, &m, &p);
        EXPECT_EQ(m, c.mag);
        EXPECT_EQ(p, c.ph);
    }
    double x = 0, y = 0;
    SinCos(2, kPi, &x, &y);
    EXPECT_EQ(x, -2);
    // The sine of kPi is about 1.2e-16 since kPi is rounded, so y is compared with the computed
    // product and not with 0.
    EXPECT_EQ(y, 2 * std::sin(kPi));
    double a = 1;
    EXPECT_EQ(zmRectToPolar1D(&a, &a, 0, nullptr, nullptr), kErrEmptyInput);
    EXPECT_EQ(zmPolarToRect1D(&a, &a, 0, nullptr, nullptr), kErrEmptyInput);
}

// Conversions there and back (1e-15 relative to the point's size), the
// Cartesian radius at 1e+-300, and the documented points.
TEST(Coordinates, ConversionsRoundTrip) {
    const std::vector<double> x = {1, -2, 0.3, 1e300, 1e-300, 0}, y = {2, 0.5, -4, 1e300, -1e-300, 0},
                              z = {-1, 3, 0.2, 1e300, 2e-300, 5};
    const sizenum n = static_cast<sizenum>(x.size());
    // Each pair names a mode and the mode that undoes it. The first takes the Cartesian points, so
    // the order inside a pair matters; the last one runs 5 before 4.
    const int pairs[3][2] = {{0, 1}, {2, 3}, {5, 4}};
    for (int unit = 0; unit <= 1; ++unit)
        for (const auto &pr : pairs) {
            std::vector<double> a(n), b(n), c(n), bx(n), by(n), bz(n);
            ASSERT_EQ(zmCoordConversion(x.data(), y.data(), z.data(), n, pr[0], unit, a.data(), b.data(), c.data()),
                      kOk);
            ASSERT_EQ(zmCoordConversion(a.data(), b.data(), c.data(), n, pr[1], unit, bx.data(), by.data(), bz.data()),
                      kOk);
            for (sizenum i = 0; i < n; ++i) {
                // Nested hypot calls keep the size finite at 1e300, where squares would overflow.
                // Dividing by it also works for coordinates that are 0, as in the last point.
                const double size = std::hypot(std::hypot(x[i], y[i]), z[i]);
                EXPECT_LE(std::fabs(bx[i] - x[i]) / size, 1e-15) << pr[0] << " " << i;
                EXPECT_LE(std::fabs(by[i] - y[i]) / size, 1e-15) << pr[0] << " " << i;
                EXPECT_LE(std::fabs(bz[i] - z[i]) / size, 1e-15) << pr[0] << " " << i;
            }
            if (pr[0] == 0) {
                // Mode 0 puts the radius in the first output. Point 3 is 1e300 times (1, 1, 1),
                // giving sqrt(3); point 4 is 1e-300 times (1, -1, 2), giving sqrt(1 + 1 + 4) =
                // sqrt(6).
                EXPECT_NEAR(a[3] / 1e300, std::sqrt(3.0), 1e-15);
                EXPECT_NEAR(a[4] / 1e-300, std::sqrt(6.0), 1e-15);
            }
        }
    double r, t, p;
    const double one = 1, zero = 0, ninety = 90;
    // Unit 1 means degrees. The outputs are the radius, the angle in the x-y plane and the angle
    // from the z axis: (1, 1, 0) gives sqrt(2), 45 and 90.
    ASSERT_EQ(zmCoordConversion(&one, &one, &zero, 1, 0, 1, &r, &t, &p), kOk);
    EXPECT_DOUBLE_EQ(r, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(t, 45);
    EXPECT_DOUBLE_EQ(p, 90);
    ASSERT_EQ(zmCoordConversion(&one, &ninety, &ninety, 1, 1, 1, &r, &t, &p), kOk);
    // Mode 1 reads radius, plane angle and angle from z. Both angles are 90 degrees, so the point
    // is (0, 1, 0) except that the cosine of the rounded pi/2 leaves 6.1e-17 in x and z.
    EXPECT_NEAR(r, 6.123233995736766e-17, 1e-30);
    EXPECT_EQ(t, 1);
    EXPECT_NEAR(p, 6.123233995736766e-17, 1e-30);
    EXPECT_EQ(zmCoordConversion(&one, &one, &one, 1, 6, 0, &r, &t, &p), kErrSelector);
    EXPECT_EQ(zmCoordConversion(&one, &one, &one, 1, 0, 2, &r, &t, &p), kErrSelector);
    // A count of 0 is accepted here and returns kOk, unlike the polar conversions, which return
    // kErrEmptyInput.
    EXPECT_EQ(zmCoordConversion(&one, &one, &one, 0, 0, 0, &r, &t, &p), kOk);
}

TEST(Coordinates, RotationsAndShifts) {
    const double x[2] = {1, 0.5}, y[2] = {0, -2}, z[2] = {0, 3};
    double ox[2], oy[2], oz[2];
    // The count 1 uses just the first point. Turning the axes by +pi/2 takes (1, 0) to (cos,
    // -sin), so y becomes -1.
    ASSERT_EQ(zmCoordRotation2D(x, y, 1, ox, oy, kHalfPi), kOk);
    EXPECT_NEAR(ox[0], 6.123233995736766e-17, 1e-30);
    EXPECT_EQ(oy[0], -1);
    ASSERT_EQ(zmCoordRotationEuler(x, y, z, 1, 10, ox, oy, oz, kHalfPi, 0, 0), kOk);
    EXPECT_NEAR(ox[0], 6.123233995736766e-17, 1e-30);
    EXPECT_EQ(oy[0], -1);
    EXPECT_EQ(oz[0], 0);
    // Kind 0 takes cosines: an all-zero angle matrix sums the coordinates.
    const double zeros[9] = {};
    ASSERT_EQ(zmCoordRotationDirect(x, y, z, 2, zeros, 0, ox, oy, oz), kOk);
    // The cosine of 0 is 1, so each output is the sum of the second point's coordinates: 0.5 - 2 +
    // 3 = 1.5.
    EXPECT_EQ(ox[1], 1.5);
    EXPECT_EQ(oy[1], 1.5);
    EXPECT_EQ(oz[1], 1.5);
    // Kind 1 with the Euler matrix equals the Euler rotation.
    double r[9], ex[2], ey[2], ez[2];
    ASSERT_EQ(zmEuler2Direction(3, r, 0.3, -1.0, 2.0), kOk);
    ASSERT_EQ(zmCoordRotationDirect(x, y, z, 2, r, 1, ox, oy, oz), kOk);
    ASSERT_EQ(zmCoordRotationEuler(x, y, z, 2, 3, ex, ey, ez, 0.3, -1.0, 2.0), kOk);
    // The three terms can't be negative, so a sum of 0 means that each coordinate agrees exactly.
    EXPECT_EQ(MaxDiff(ox, ex, 2) + MaxDiff(oy, ey, 2) + MaxDiff(oz, ez, 2), 0.0);
    ASSERT_EQ(zmCartesianShift3D(x, y, z, 2, ox, oy, oz, 1, 2, 3), kOk);
    // Shifts are added to the coordinates: 0.5 + 1 = 1.5, -2 + 2 = 0 and 3 + 3 = 6.
    EXPECT_EQ(ox[1], 1.5);
    EXPECT_EQ(oy[1], 0);
    EXPECT_EQ(oz[1], 6);
    ASSERT_EQ(zmCartesianShift2D(x, y, 2, ox, oy, -1, 0.5), kOk);
    EXPECT_EQ(ox[0], 0);
    EXPECT_EQ(oy[1], -1.5);
    EXPECT_EQ(zmCoordRotationDirect(x, y, z, 2, r, 2, ox, oy, oz), kErrSelector);
    EXPECT_EQ(zmCoordRotationEuler(x, y, z, 2, 12, ox, oy, oz, 0, 0, 0), kErrSelector);
}

// Outputs may be the inputs' own arrays: each point is read whole before it
// is written.
TEST(Coordinates, OutputsMayAliasInputs) {
    const std::vector<double> x0 = {1, -2, 0.3}, y0 = {2, 0.5, -4}, z0 = {-1, 3, 0.2};
    for (int mode = 0; mode <= 5; ++mode) {
        // The first call writes to separate arrays and gives the reference. x, y and z are renewed
        // for each mode because the aliased call destroys them.
        std::vector<double> a(3), b(3), c(3), x = x0, y = y0, z = z0;
        ASSERT_EQ(zmCoordConversion(x0.data(), y0.data(), z0.data(), 3, mode, 0, a.data(), b.data(), c.data()), kOk);
        // Rotated roles: out1 over in3, out2 over in1, out3 over in2.
        ASSERT_EQ(zmCoordConversion(x.data(), y.data(), z.data(), 3, mode, 0, z.data(), x.data(), y.data()), kOk);
        EXPECT_EQ(z, a) << mode;
        EXPECT_EQ(x, b) << mode;
        EXPECT_EQ(y, c) << mode;
    }
    std::vector<double> a(3), b(3), x = x0, y = y0;
    ASSERT_EQ(zmCoordRotation2D(x0.data(), y0.data(), 3, a.data(), b.data(), 0.7), kOk);
    // The outputs are swapped on purpose: the first lands on y, which the second output still
    // needs. Writing one before both inputs were read would change the result.
    ASSERT_EQ(zmCoordRotation2D(x.data(), y.data(), 3, y.data(), x.data(), 0.7), kOk);
    EXPECT_EQ(y, a);
    EXPECT_EQ(x, b);
    std::vector<double> c(3), x3 = x0, y3 = y0, z3 = z0;
    ASSERT_EQ(zmCoordRotationEuler(x0.data(), y0.data(), z0.data(), 3, 5, a.data(), b.data(), c.data(), 1, 2, 3), kOk);
    // Again each output covers an input of another role: the first goes over y, the second over z
    // and the third over x.
    ASSERT_EQ(zmCoordRotationEuler(x3.data(), y3.data(), z3.data(), 3, 5, y3.data(), z3.data(), x3.data(), 1, 2, 3),
              kOk);
    EXPECT_EQ(y3, a);
    EXPECT_EQ(z3, b);
    EXPECT_EQ(x3, c);
}

}  // namespace
