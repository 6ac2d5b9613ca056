// Value checks, cube root, polynomial evaluators and array helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/numeric.h"
#include "support/host_array.h"

namespace {

// Checks the numeric helpers where their behaviour changes: the last double accepted or refused,
// signed zeros, infinities, empty counts. Bits copies a pattern into a double unchanged, so
// neighbouring values can be named exactly. UlpDiff and the cube table bound CubeRoot's error, and
// the remaining tests use small inputs worked by hand.
double Bits(uint64_t b) {
    double v;
    std::memcpy(&v, &b, 8);
    return v;
}

TEST(HasBadReal, ExactBoundaries) {
    const double kMax = std::numeric_limits<double>::max();
    // The limits differ by side: below zero everything from this shortened decimal outward is bad,
    // above zero only the largest double and infinity are.
    const double kNegLimit = -1.7976931348623e308;
    struct Case {
        double v;
        int bad;
    } cases[] = {
        {kMax, 1},
        {std::nextafter(kMax, 0.0), 0},
        {kNegLimit, 1},
        {std::nextafter(kNegLimit, 0.0), 0},
        {-kMax, 1},
        {std::nextafter(-kMax, 0.0), 1},
        {Bits(0xFFEFFFFFFFFFFFB0ull), 1},
        {Bits(0xFFEFFFFFFFFFFFAFull), 0},
        {std::numeric_limits<double>::infinity(), 1},
        {-std::numeric_limits<double>::infinity(), 1},
        {std::nan(""), 1},
        {0.0, 0},
        {-1e308, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HasBadReal(&c.v, 1), c.bad) << c.v;
        // The bad value sits in the imaginary half, so a scan that covered only real parts, or
        // took the count as doubles, would miss it.
        const double z[2] = {0.0, c.v};
        EXPECT_EQ(HasBadComplex(z, 1), c.bad) << c.v;
    }
    EXPECT_EQ(Bits(0xFFEFFFFFFFFFFFB0ull), kNegLimit);
    // The negative side flags exactly 80 values.
    int count = 0;
    // The last byte of the bit pattern runs from B0 to FF at -kMax, and FF - B0 + 1 = 0x50 = 80;
    // the next step is -infinity, which ends the loop.
    for (double v = kNegLimit; v >= -kMax; v = std::nextafter(v, -INFINITY)) ++count;
    EXPECT_EQ(count, 80);
    const double good[3] = {1, 2, 3};
    EXPECT_EQ(HasBadReal(good, 0), 0);
    EXPECT_EQ(HasBadReal(good, -5), 0);
    EXPECT_EQ(HasBadReal(good, 3), 0);
}

TEST(IsInfSign, Values) {
    EXPECT_EQ(IsInfSign(INFINITY), 1);
    EXPECT_EQ(IsInfSign(-INFINITY), -1);
    EXPECT_EQ(IsInfSign(std::nan("")), 0);
    EXPECT_EQ(IsInfSign(1e308), 0);
    EXPECT_NE(IsNaN(std::nan("")), 0);
    EXPECT_EQ(IsNaN(INFINITY), 0);
}

struct CubeRef {
    double x, r;
};
const CubeRef kCubeRef[] = {
#include "ref_cuberoot.inc"
};

double UlpDiff(double a, double b) {
    if (a == b) return 0;
    // The unit is the gap above |b|, so at b = 1 a result of 2 means an error of 2 * 2^-52. Equal
    // values have already returned, which keeps matching infinities out of this subtraction.
    const double ulp = std::nextafter(std::fabs(b), INFINITY) - std::fabs(b);
    return std::fabs(a - b) / ulp;
}

TEST(CubeRoot, AgainstMpmathGrid) {
    // Three Newton steps from a quadratic seed reach a few ulps.
    double worst = 0;
    for (const CubeRef &c : kCubeRef) worst = std::max(worst, UlpDiff(CubeRoot(c.x), c.r));
    std::printf("CubeRoot: %zu points, max error %.2f ulp\n", std::size(kCubeRef), worst);
    EXPECT_LE(worst, 4.0);
}

TEST(CubeRoot, SpecialValuesAndPerfectCubes) {
    EXPECT_EQ(CubeRoot(-8.0), -2.0);
    EXPECT_EQ(CubeRoot(27.0), 3.0);
    EXPECT_NEAR(CubeRoot(0.001), 0.1, 1e-16);
    EXPECT_TRUE(std::signbit(CubeRoot(-0.0)));
    EXPECT_EQ(CubeRoot(-0.0), 0.0);
    EXPECT_EQ(CubeRoot(INFINITY), INFINITY);
    EXPECT_EQ(CubeRoot(-INFINITY), -INFINITY);
    EXPECT_TRUE(std::isnan(CubeRoot(std::nan(""))));
    for (int k = 1; k <= 1000; ++k) {
        const double c = static_cast<double>(k) * k * k;
        // k^3 is at most 1e9 and exact in a double, so the root must be exact too.
        ASSERT_EQ(CubeRoot(c), k) << k;
        ASSERT_EQ(CubeRoot(-c), -k) << k;
    }
    // Each exponent branch (frexp exponents 0, 1, 2, 3, -1, -2, -3).
    for (double x : {0.75, 1.5, 3.0, 6.0, 0.375, 0.1875, 0.09375})
        EXPECT_LE(UlpDiff(CubeRoot(x), std::cbrt(x)), 2.0) << x;
}

TEST(PolyEval, Evaluators) {
    const double c3[] = {1, 3, 2};
    // x^2 + 3x + 2 at 1; the leading 1 is implied, which is why degree 0 yields 1.
    EXPECT_EQ(PolyEvalMonic(c3, 2, 1.0), 6.0);
    const double marker[] = {std::nan(""), 3, 2};  // c[0] must not be read
    EXPECT_EQ(PolyEvalMonic(marker, 2, 1.0), 6.0);
    EXPECT_EQ(PolyEvalMonic(c3, 0, 5.0), 1.0);
    const double low[] = {1, 2, 3};
    // The same array is read in both orders: 1 + 2*2 + 3*4 = 17 lowest first, 11 highest first.
    EXPECT_EQ(PolyEvalLowFirst(low, 2, 2.0), 17.0);
    EXPECT_EQ(PolyEvalHorner(low, 2, 2.0), 1 * 4 + 2 * 2 + 3.0);
    EXPECT_EQ(PolyEvalHorner(low, 0, 9.0), 1.0);
    EXPECT_TRUE(testhost::IsLibNaN(PolyEvalHorner(low, -1, 1.0)));
    EXPECT_TRUE(testhost::IsLibNaN(PolyEvalMonic(low, -1, 1.0)));
    EXPECT_TRUE(testhost::IsLibNaN(PolyEvalLowFirst(low, -1, 1.0)));
    EXPECT_EQ(PolyEvalHorner(low, 2, INFINITY), INFINITY);
}

TEST(ArrayHelpers, CountsAndInPlace) {
    double x[3] = {1, 2, 3}, y[3] = {0, 0, 0};
    EXPECT_EQ(ScaleOffset1D(x, 3, nullptr, 2.0, 1.0), 0);
    EXPECT_EQ(x[2], 7.0);
    EXPECT_EQ(ScaleOffset1D(x, 3, y, 1.0, -1.0), 0);
    EXPECT_EQ(y[0], 2.0);
    EXPECT_EQ(ScaleOffset1D(x, 0, y, 1.0, 1.0), kErrEmptyInput);
    EXPECT_EQ(ScaleOffset2D(x, 1, 0, y, 1.0, 1.0), kErrEmptyInput);
    EXPECT_EQ(ScaleOffset2D(x, 1, 3, nullptr, 0.0, 5.0), 0);
    EXPECT_EQ(x[1], 5.0);
    EXPECT_EQ(CopyDoubles(x, -1, y), kErrEmptyInput);
    EXPECT_EQ(CopyDoubles(x, 3, y), 0);
    EXPECT_EQ(y[2], 5.0);
    EXPECT_EQ(ZeroDoubles(y, 0), kErrEmptyInput);
    // Starting from -1 catches clearing by multiplication with 0, which would leave -0.0.
    y[0] = -1;
    EXPECT_EQ(ZeroDoubles(y, 3), 0);
    EXPECT_FALSE(std::signbit(y[0]));
}

// Compares instead of subtracting, since a difference such as 0.5 would truncate to 0 in the int
// result. NaN would rank equal to everything, so the arrays must hold none.
int CompareDoubles(const void *a, const void *b) {
    const double x = *static_cast<const double *>(a), y = *static_cast<const double *>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

TEST(SortArray, SortsAndRefusesNegativeCounts) {
    double v[5] = {3, -1, 2, 9, 0};
    EXPECT_EQ(SortArray(v, 5, sizeof(double), CompareDoubles), 0);
    EXPECT_EQ(v[0], -1.0);
    EXPECT_EQ(v[4], 9.0);
    // A negative count returns at once instead of reaching qsort as a huge size.
    double w[2] = {2, 1};
    EXPECT_EQ(SortArray(w, -1, sizeof(double), CompareDoubles), 0);
    EXPECT_EQ(SortArray(w, 1, sizeof(double), CompareDoubles), 0);
    // Had either call sorted both elements, 1 would be first.
    EXPECT_EQ(w[0], 2.0);
}

}  // namespace
