// Vector norms, scaling and standardisation on plain arrays.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/norms.h"

namespace {

#include "ref_geometry.inc"

// NaN compares unequal to itself, so an expected kNaN is tested with std::isnan; EXPECT_EQ would
// fail even on the right result.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The reference must be non-zero. With want = 0 the quotient is infinite or NaN, and EXPECT_LE
// fails for both.
double Rel(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

// The table holds real and imaginary parts in turn, so i steps by two, and the i + 1 bound keeps
// the read of the imaginary part inside the array. Scaling both parts by one factor scales each
// modulus by it too.
std::vector<complexnum> CxData(double scale) {
    std::vector<complexnum> z;
    for (size_t i = 0; i + 1 < std::size(kNormCx); i += 2) z.push_back({kNormCx[i] * scale, kNormCx[i + 1] * scale});
    return z;
}

// Takes x by value because the core gets a writable pointer and normalises in place when its
// fourth argument is 1; here it is 0. The start value -1 is one no norm can have, so a result that
// was not written shows up.
double Norm(std::vector<double> x, double p) {
    double v = -1;
    EXPECT_EQ(zmVectorNorm(x.data(), static_cast<sizenum>(x.size()), &v, 0, p), kOk);
    return v;
}

// Against numpy.linalg.norm (ordinary data) and mpmath (data times 1e200 and
// 1e-200, where the unscaled sums overflow or underflow): 2e-15 relative for
// every p, the scaled ones included.
TEST(VectorNorm, MatchesReferencesForEveryP) {
    const std::vector<double> x(std::begin(kNormReal), std::end(kNormReal));
    std::vector<double> big, small;
    for (double v : x) {
        big.push_back(v * 1e200);
        small.push_back(v * 1e-200);
    }
    std::vector<complexnum> z = CxData(1.0), zBig = CxData(1e200);
    const sizenum nz = static_cast<sizenum>(z.size());
    for (size_t k = 0; k < std::size(kNormP); ++k) {
        const double p = kNormP[k];
        SCOPED_TRACE(p);
        // Row k of each table belongs to kNormP[k]. In kNormNumpy column 0 is the real norm and
        // column 1 the complex one; in kNormScaled column 0 is for the 1e200 data and column 1 for
        // the 1e-200 data.
        EXPECT_LE(Rel(Norm(x, p), kNormNumpy[k][0]), 2e-15);
        EXPECT_LE(Rel(Norm(big, p), kNormScaled[k][0]), 2e-15);
        EXPECT_LE(Rel(Norm(small, p), kNormScaled[k][1]), 2e-15);
        double v = 0;
        ASSERT_EQ(zmCxVectorNorm(z.data(), nz, &v, 0, p), kOk);
        EXPECT_LE(Rel(v, kNormNumpy[k][1]), 2e-15);
        ASSERT_EQ(zmCxVectorNorm(zBig.data(), nz, &v, 0, p), kOk);
        EXPECT_LE(Rel(v, kNormCxBig[k]), 2e-15);
    }
}

TEST(VectorNorm, SmallCasesAndSpecialValues) {
    // The wanted values are compared exactly. For {1, 0} with p = -2 the zero gives 0^-2 = inf,
    // the sum is inf, and inf^(-1/2) = 0. For {inf, inf} with p = -1 both terms are 0, and 0^-1 =
    // inf.
    struct Case {
        std::vector<double> x;
        double p, want;
    } cases[] = {
        {{3, -4}, 2, 5},
        {{3, -4}, 1, 7},
        {{3, -4}, kInf, 4},
        {{3, -4}, -kInf, 3},
        {{kNaN, 2}, kInf, 2},        // +inf passes NaN over
        {{1, kNaN, 0.5}, -kInf, 0.5}, // a later NaN never wins
        {{kNaN, 0.5}, -kInf, kNaN},  // a NaN first element stays
        {{1, kNaN}, 2, kNaN},
        {{1, kNaN}, 3, kNaN},
        {{1, -kInf}, 2, kInf},
        {{1, kInf}, 3, kInf},
        {{1, 0}, -2, 0},             // a zero dominates a negative p
        {{kInf, kInf}, -1, kInf},
        {{0, 0}, 2, 0},
        {{1e-310, 0}, 2, 1e-310},    // subnormal entries keep their norm
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.p);
        const double v = Norm(c.x, c.p);
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(v));
        else
            EXPECT_EQ(v, c.want);
    }
    // A single element has its modulus as norm for any p: |3 + 4i| = 5, and the cube root of 5^3 =
    // 125 is 5 again. The root may round, hence the tolerance.
    std::vector<complexnum> z = {{3, 4}};
    double v = 0;
    ASSERT_EQ(zmCxVectorNorm(z.data(), 1, &v, 0, 3.0), kOk);
    EXPECT_NEAR(v, 5.0, 1e-15);
}

TEST(VectorNorm, RefusesEmptyZeroAndNaNP) {
    // The 7 in v and the 3 in x[0] are markers: a refused call must leave both the result and the
    // data alone, even with the normalise argument set to 1.
    double x[2] = {3, -4}, v = 7;
    complexnum z[1] = {{1, 1}};
    EXPECT_EQ(zmVectorNorm(x, 0, &v, 0, 2), kErrEmptyInput);
    EXPECT_EQ(zmVectorNorm(x, 2, &v, 1, kNaN), kErrInfOrNaN);
    EXPECT_EQ(zmVectorNorm(x, 2, &v, 1, 0.0), kErrZeroParameter);
    // -0.0 compares equal to 0, so it has to be refused like 0.0.
    EXPECT_EQ(zmCxVectorNorm(z, 1, &v, 1, -0.0), kErrZeroParameter);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(x[0], 3);
}

TEST(VectorNorm, NormaliseDividesByTheNorm) {
    struct Case {
        std::vector<double> x, want;
        double p, norm;
    } cases[] = {
        {{3, -4}, {0.6, -0.8}, 2, 5},
        {{0, 0}, {0, 0}, 2, 0},
        {{1e-310, 0}, {1, 0}, 2, 1e-310},   // 1/norm overflows: divided instead
        {{1e200, 1e200}, {1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}, 2, std::sqrt(2.0) * 1e200},
        {{2, -6}, {0.25, -0.75}, 1, 8},
    };
    // The loop variable is a non-const reference because the call overwrites c.x with the
    // normalised vector. In the last case the norm is 2 + 6 = 8, so 2 becomes 0.25 and -6 becomes
    // -0.75.
    for (auto &c : cases) {
        double v = 0;
        ASSERT_EQ(zmVectorNorm(c.x.data(), 2, &v, 1, c.p), kOk);
        // The tolerance shrinks with the norm. For the norms 0 and 1e-310 the product is 0 in
        // double, so these two must match exactly.
        EXPECT_NEAR(v, c.norm, 1e-15 * c.norm);
        for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(c.x[i], c.want[i], 2e-16);
    }
    std::vector<complexnum> z = {{3, 4}, {0, 0}};
    double v = 0;
    // The norm is built from moduli, here 5 and 0, and both parts of an element are divided by
    // that real number, which keeps its phase.
    ASSERT_EQ(zmCxVectorNorm(z.data(), 2, &v, 1, 2), kOk);
    EXPECT_EQ(v, 5);
    EXPECT_NEAR(z[0].re, 0.6, 2e-16);
    EXPECT_NEAR(z[0].im, 0.8, 2e-16);
}

TEST(QScale, DividesByLargestMagnitude) {
    std::vector<double> x = {-2, 1}, out(2);
    double s = 0;
    ASSERT_EQ(zmQS1D(x.data(), 2, out.data(), &s), kOk);
    // The divisor is the largest magnitude, 2, not the largest value, 1. Signs survive: -2 / 2 =
    // -1.
    EXPECT_EQ(out, (std::vector<double>{-1, 0.5}));
    EXPECT_EQ(s, 2);
    EXPECT_EQ(x[0], -2);  // a separate output leaves x
    // A null output means in place. With a maximum of 0 a plain division would turn the entries
    // into NaN; they must stay zeros with their signs. Since -0.0 == 0, only the sign bit can show
    // that.
    std::vector<double> zeros = {0, -0.0, 0};
    ASSERT_EQ(zmQS1D(zeros.data(), 3, nullptr, &s), kOk);
    EXPECT_EQ(s, 0);
    EXPECT_TRUE(std::signbit(zeros[1]));
    // NaN passed over; a subnormal maximum still maps onto 1.
    std::vector<double> m = {kNaN, -4, 1, 2, 3, 4e-320, 2e-320};
    // The 2 x 2 call covers the first four entries of m; the last two are a separate vector for
    // the 1-D call below. The reciprocal of 4e-320 overflows, so the exact 1 and 0.5 can't come
    // from multiplying by it.
    ASSERT_EQ(zmQScale(m.data(), 2, 2, nullptr, &s), kOk);
    EXPECT_TRUE(std::isnan(m[0]));
    EXPECT_EQ(m[1], -1);
    EXPECT_EQ(s, 4);
    ASSERT_EQ(zmQS1D(m.data() + 5, 2, nullptr, &s), kOk);
    EXPECT_EQ(m[5], 1);
    EXPECT_EQ(m[6], 0.5);
    EXPECT_EQ(zmQS1D(x.data(), 0, nullptr, &s), kErrEmptyInput);
    EXPECT_EQ(zmQScale(x.data(), 1, 0, nullptr, &s), kErrEmptyInput);
    EXPECT_EQ(zmQScale(x.data(), 0, 1, nullptr, &s), kErrEmptyInput);
}

TEST(MidRangeScale, MapsRangeOntoUnitInterval) {
    const double d = std::numeric_limits<double>::denorm_min();
    // Each value maps to (x - offset) / scale, with offset (max + min) / 2 and scale (max - min) /
    // 2: {1, 3} has offset 2 and scale 1. A zero or tiny range gets scale 1. For {0, 3d} the half
    // range 1.5d rounds to 2d, so the 2-D offset is 2d and the values become -2d and d.
    struct Case {
        std::vector<double> x;
        double offset1D, offset2D, scale;
        std::vector<double> want1D, want2D;
    } cases[] = {
        {{1, 3, kNaN}, 2, 2, 1, {-1, 1, kNaN}, {-1, 1, kNaN}},
        {{5, 5}, 5, 5, 1, {0, 0}, {0, 0}},
        // max - min overflows: the halves are taken first.
        {{1e308, -1e308}, 0, 0, 1e308, {1, -1}, {1, -1}},
        {{DBL_MAX, -DBL_MAX, 0}, 0, 0, DBL_MAX, {1, -1, 0}, {1, -1, 0}},
        // A range too small to invert: the 1-D core offsets by max, the 2-D
        // core by scale + min.
        {{0, 3 * d}, 3 * d, 2 * d, 1, {-3 * d, 0}, {-2 * d, d}},
    };
    for (const auto &c : cases) {
        const sizenum n = static_cast<sizenum>(c.x.size());
        // Both cores run in place, so each gets its own copy; the 2-D one sees the data as a
        // single row.
        std::vector<double> a = c.x, b = c.x;
        double o1 = 0, s1 = 0, o2 = 0, s2 = 0;
        ASSERT_EQ(zmScale1D(a.data(), n, nullptr, &o1, &s1), kOk);
        ASSERT_EQ(zmScale(b.data(), 1, n, nullptr, &o2, &s2), kOk);
        EXPECT_EQ(o1, c.offset1D);
        EXPECT_EQ(o2, c.offset2D);
        EXPECT_EQ(s1, c.scale);
        EXPECT_EQ(s2, c.scale);
        for (sizenum i = 0; i < n; ++i) {
            if (std::isnan(c.want1D[i])) {
                EXPECT_TRUE(std::isnan(a[i]) && std::isnan(b[i]));
                continue;
            }
            EXPECT_EQ(a[i], c.want1D[i]);
            EXPECT_EQ(b[i], c.want2D[i]);
        }
    }
    // Data with no number in it has no range, yet this is not an error: the call returns kOk and
    // reports NaN as both offset and scale.
    std::vector<double> nan = {kNaN, kNaN};
    double o = 0, s = 0;
    ASSERT_EQ(zmScale1D(nan.data(), 2, nullptr, &o, &s), kOk);
    EXPECT_TRUE(std::isnan(o) && std::isnan(s));
    std::vector<double> out = {7, 7};
    ASSERT_EQ(zmScale(nan.data(), 2, 1, out.data(), &o, &s), kOk);
    EXPECT_EQ(out, (std::vector<double>{7, 7}));  // nothing written
    EXPECT_EQ(zmScale1D(nan.data(), 0, nullptr, &o, &s), kErrEmptyInput);
    EXPECT_EQ(zmScale(nan.data(), 1, 0, nullptr, &o, &s), kErrEmptyInput);
}

// Against scipy.stats.zscore (population deviation): 4e-16 absolute on the
// standardised values, 2e-16 relative on mean and deviation.
TEST(Standardise, MatchesZscoreAndRefusesZeroDeviation) {
    const sizenum n = static_cast<sizenum>(std::size(kZData));
    std::vector<double> x(std::begin(kZData), std::end(kZData)), y = x;
    double m = 0, sd = 0;
    ASSERT_EQ(zmNorm1(x.data(), n, nullptr, &m, &sd), kOk);
    EXPECT_LE(Rel(m, kZMean), 2e-16);
    EXPECT_LE(Rel(sd, kZDev), 2e-16);
    for (sizenum i = 0; i < n; ++i) EXPECT_NEAR(x[i], kZScore[i], 4e-16);
    // The 2-D core on a single row must give exactly the values of the 1-D core, hence the
    // comparison without tolerance.
    ASSERT_EQ(zmNorm2(y.data(), 1, n, nullptr, &m, &sd), kOk);
    EXPECT_EQ(x, y);
    // The mean is 2 and the population deviation sqrt((1 + 1) / 2) = 1. Dividing by n - 1 would
    // give sqrt(2) and fail here.
    std::vector<double> two = {1, 3};
    ASSERT_EQ(zmNorm1(two.data(), 2, nullptr, &m, &sd), kOk);
    EXPECT_EQ(two, (std::vector<double>{-1, 1}));
    EXPECT_EQ(m, 2);
    EXPECT_EQ(sd, 1);
    // A constant array has no spread to divide by.
    std::vector<double> flat = {2, 2, 2};
    EXPECT_EQ(zmNorm1(flat.data(), 3, nullptr, &m, &sd), kErrZeroParameter);
    EXPECT_EQ(zmNorm2(flat.data(), 3, 1, nullptr, &m, &sd), kErrZeroParameter);
    // The refusal has to come before the first write: after both calls the array still holds its
    // input.
    EXPECT_EQ(flat, (std::vector<double>{2, 2, 2}));
    EXPECT_EQ(zmNorm1(flat.data(), 0, nullptr, &m, &sd), kErrEmptyInput);
    EXPECT_EQ(zmNorm2(flat.data(), 3, 0, nullptr, &m, &sd), kErrEmptyInput);
}

}  // namespace
