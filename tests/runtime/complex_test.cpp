// Complex helpers against Python's cmath (and mpmath for the power).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "runtime/complex.h"
#include "support/host_array.h"

namespace {

#include "ref_complex.inc"

// Compares the complex helpers with reference tables, then pins exact results and error codes on
// hand-worked inputs, array loops and BLAS wrappers. The table tests feed errors through RelErr
// into a running worst value, asserted once after the loop. RelErr returns 0 for equal values
// before dividing, so matching zeros or infinities give no NaN.
double RelErr(double got, double want, double scale) {
    if (got == want) return 0;
    return std::fabs(got - want) / scale;
}

TEST(ComplexHelpers, PolarHelpersAcrossTheRange) {
    // Moduli from 1e-310 to 1.4e308: hypot keeps them finite and non-zero.
    double worst = 0;
    // Each row holds a + bi, then the real and imaginary parts of its logarithm, square root and
    // reciprocal.
    for (const auto &r : kCxRef) {
        const double a = r[0], b = r[1];
        double re = 0, im = 0;
        ASSERT_EQ(CxLn(&re, &im, a, b), 0) << a << " " << b;
        // Both parts are scaled by the modulus of the whole result, because a part close to zero
        // may have lost its own digits to cancellation.
        worst = std::max(worst, RelErr(re, r[2], std::hypot(r[2], r[3])));
        worst = std::max(worst, RelErr(im, r[3], std::hypot(r[2], r[3])));
        ASSERT_EQ(CxSqrt(&re, &im, a, b), 0);
        const double sm = std::hypot(r[4], r[5]);
        worst = std::max(worst, RelErr(re, r[4], sm));
        worst = std::max(worst, RelErr(im, r[5], sm));
        ASSERT_EQ(CxRecip(&re, &im, a, b), 0);
        const double rm = std::hypot(r[6], r[7]);
        if (rm > 1e-300 && std::isfinite(rm)) {  // subnormal results lose relative precision; 1/(1e-310) overflows
            worst = std::max(worst, RelErr(re, r[6], rm));
            worst = std::max(worst, RelErr(im, r[7], rm));
        }
        complexnum one{a, b}, out{0, 0};
        ASSERT_EQ(CxArrayLn(&one, 1, &out), 0);
        // A zero reference demands an exact 0; otherwise the value is compared with itself, which
        // fails only for NaN.
        EXPECT_EQ(out.re, r[2] == 0 ? 0.0 : out.re);
        EXPECT_NEAR(out.re, r[2], 4e-16 * std::fabs(r[2]));
    }
    std::printf("ln/sqrt/recip: max error %.3g relative to the modulus\n", worst);
    EXPECT_LE(worst, 4e-16);
}

TEST(ComplexHelpers, PowerAgainstMpmath) {
    double worst = 0;
    for (const auto &r : kCxPowRef) {
        complexnum w{0, 0};
        ASSERT_EQ(CxPow(&w, r[0], r[1], r[2]), 0);
        const double m = std::hypot(r[3], r[4]);
        if (!std::isfinite(m) || m == 0 || m < 1e-290) continue;
        worst = std::max(worst, RelErr(w.re, r[3], m));
        worst = std::max(worst, RelErr(w.im, r[4], m));
    }
    std::printf("pow: max error %.3g relative to the modulus\n", worst);
    EXPECT_LE(worst, 1e-13);  // |z|^p amplifies the modulus' rounding by |p log|z||
}

TEST(ComplexHelpers, DivisionBranchesAndEdgeCases) {
    double re, im;
    // (1 + 2i)(3 - 4i) / 25 = (11 + 2i) / 25. The next division swaps 3 and 4, so the larger part
    // of the divisor moves from imaginary to real, and gives (10 + 5i) / 25.
    EXPECT_EQ(CxDiv(&re, &im, 1, 2, 3, 4), 0);
    EXPECT_NEAR(re, 0.44, 1e-16);
    EXPECT_NEAR(im, 0.08, 1e-16);
    EXPECT_EQ(CxDiv(&re, &im, 1, 2, 4, 3), 0);
    EXPECT_NEAR(re, 0.4, 1e-16);
    EXPECT_NEAR(im, 0.2, 1e-16);
    EXPECT_EQ(CxDiv(&re, &im, 1, 2, 0, 0), 0);
    EXPECT_TRUE(std::isnan(re) && std::isnan(im));

    // Sentinels show that the failing reciprocal leaves its outputs unwritten.
    re = 7, im = 8;
    EXPECT_EQ(CxRecip(&re, &im, 0, 0), kErrComplexZero);
    EXPECT_EQ(re, 7);
    EXPECT_EQ(im, 8);
    EXPECT_EQ(CxRecip(&re, &im, 0, 1), 0);
    EXPECT_EQ(re, 0);
    EXPECT_EQ(im, -1);
    EXPECT_EQ(CxLn(&re, &im, 0, 0), kErrComplexZero);
    EXPECT_EQ(CxLn(&re, &im, -1, 0), 0);
    EXPECT_EQ(re, 0);
    EXPECT_EQ(im, M_PI);
    EXPECT_EQ(CxSqrt(&re, &im, -4, 0), 0);
    // In polar form the real part is 2 cos(pi/2), about 1.2e-16 in doubles, hence a tolerance here
    // and equality for the imaginary part.
    EXPECT_NEAR(re, 0, 1e-15);
    EXPECT_EQ(im, 2);
    EXPECT_EQ(CxSqrt(&re, &im, 0, 0), 0);
    EXPECT_EQ(re, 0);
    EXPECT_EQ(im, 0);
    complexnum w{5, 5};
    EXPECT_EQ(CxPow(&w, 0, 0, 2), 0);
    EXPECT_EQ(w.re, 0);
    EXPECT_EQ(w.im, 0);
    w = {5, 5};
    // 0^2 is 0, but 0^0 is an error and w.re keeps its 5.
    EXPECT_EQ(CxPow(&w, 0, 0, 0), kErrComplexZero);
    EXPECT_EQ(w.re, 5);
    EXPECT_EQ(CxExp(&re, &im, 1.5, 0), 0);
    EXPECT_EQ(re, std::exp(1.5));
    EXPECT_EQ(im, 0);
    EXPECT_EQ(CxMul(&re, &im, 1, 2, 3, 4), 0);
    EXPECT_EQ(re, -5);
    EXPECT_EQ(im, 10);
    EXPECT_EQ(CxSub(&re, &im, 1, 2, 3, 5), 0);
    EXPECT_EQ(re, -2);
    EXPECT_EQ(im, -3);
}

TEST(ComplexArrays, ElementwiseAndStopAtFirstZero) {
    complexnum z[3] = {{1, 0}, {0, 0}, {M_E, 0}};
    complexnum out[3] = {{9, 9}, {9, 9}, {9, 9}};
    EXPECT_EQ(CxArrayLn(z, 3, out), kErrComplexZero);
    EXPECT_EQ(out[0].re, 0);
    EXPECT_EQ(out[0].im, 0);
    // The loop stops at z[1], so the third slot keeps its 9 although ln(e) could be computed; the
    // result before the zero stays written.
    EXPECT_EQ(out[2].re, 9);
    EXPECT_EQ(CxArrayLn(z, 0, out), kErrEmptyInput);

    complexnum x[2] = {{1, 2}, {3, 4}}, y[2] = {{5, 6}, {7, 8}}, r[2];
    EXPECT_EQ(CxArrayAdd(x, y, 2, r), 0);
    EXPECT_EQ(r[1].re, 10);
    EXPECT_EQ(CxArraySub(x, y, 2, r), 0);
    EXPECT_EQ(r[0].im, -4);
    EXPECT_EQ(CxArrayMul(x, y, 2, r), 0);
    EXPECT_EQ(r[0].re, 5 - 12);
    EXPECT_EQ(r[0].im, 6 + 10);
    EXPECT_EQ(CxArrayMul(x, y, 0, r), kErrEmptyInput);
    EXPECT_EQ(CxConjArray(x, 2), 0);
    EXPECT_EQ(x[1].im, -4);
    complexnum s[4] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, d[4] = {};
    // Source stride 2 and target stride 1 take s[0] and s[2] into d[0] and d[1], leaving d[2] at
    // zero.
    EXPECT_EQ(CxConjCopyStrided(2, s, 2, d, 1), 0);
    EXPECT_EQ(d[1].re, 3);
    EXPECT_EQ(d[1].im, -3);
    EXPECT_EQ(d[2].re, 0);
}

TEST(RealArrays, NegateReverseMaxMinPowers) {
    double z[2] = {0.0, -3.0};
    EXPECT_EQ(NegateArray(z, 2, nullptr), 0);
    // Only the sign bit tells -0.0 from 0.0; computing 0 - x would give +0.0 here.
    EXPECT_TRUE(std::signbit(z[0]));
    EXPECT_EQ(z[1], 3.0);
    double v[3] = {1, 2, 3}, o[3] = {};
    EXPECT_EQ(ReverseArray(v, 3, o), 0);
    EXPECT_EQ(o[0], 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(ReverseArray(v, 3, v), 0);
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[2], 1);

    const double nan = std::nan("");
    // NaNs are skipped but still count in the index, and ties keep the first position: in the
    // first case 3 sits at 1 and 3, giving 1, and the minimum 1 sits at 2 and 5, giving 2.
    struct Case {
        std::vector<double> x;
        double mx;
        int mxi;
        double mn;
        int mni;
    } cases[] = {
        {{nan, 3, 1, 3, nan, 1}, 3, 1, 1, 2},
        {{5}, 5, 0, 5, 0},
        {{2, 7, -1, 7, -1}, 7, 1, -1, 2},
    };
    for (const Case &c : cases) {
        double mx, mn;
        int32_t mxi, mni;
        EXPECT_EQ(MaxMinSkipNaN(c.x.data(), static_cast<int32_t>(c.x.size()), &mx, &mxi, &mn, &mni), 0);
        EXPECT_EQ(mx, c.mx);
        EXPECT_EQ(mxi, c.mxi);
        EXPECT_EQ(mn, c.mn);
        EXPECT_EQ(mni, c.mni);
    }
    const double allNaN[2] = {nan, nan};
    double mx, mn;
    int32_t mxi, mni;
    EXPECT_EQ(MaxMinSkipNaN(allNaN, 2, &mx, &mxi, &mn, &mni), 0);
    EXPECT_TRUE(testhost::IsLibNaN(mx) && testhost::IsLibNaN(mn));
    EXPECT_EQ(mxi, -1);
    EXPECT_EQ(mni, -1);

    double p[6] = {};
    // Powers 0 to 2 of the bases 2 and 3, one row per base. The later call with 3, 2 is an empty
    // base range and writes nothing.
    PowersTable(2, 2, 3, p);
    const double want[6] = {1, 2, 4, 1, 3, 9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i], want[i]);
    double untouched[1] = {42};
    PowersTable(2, 3, 2, untouched);
    EXPECT_EQ(untouched[0], 42);
}

TEST(BlasShims, WrapOpenBlas) {
    complexnum x[2] = {{1, 2}, {3, 4}}, y[2] = {{5, 6}, {7, 8}}, r{9, 9};
    EXPECT_EQ(CxDotcWrap(2, x, 1, y, 1, &r), 0);
    // conj(1+2i)(5+6i) + conj(3+4i)(7+8i) = (17-4i) + (53-4i)
    EXPECT_EQ(r.re, 70);
    // The sign shows that x is conjugated; conjugating y instead would give +8.
    EXPECT_EQ(r.im, -8);
    double n;
    EXPECT_EQ(CxNorm2Wrap(x, 2, &n), 0);
    EXPECT_NEAR(n, std::sqrt(30.0), 1e-15);
    EXPECT_EQ(CxNorm2Wrap(x, 0, &n), kErrEmptyInput);
    EXPECT_EQ(CxAxpyWrap(2, 0, 1, x, 1, y, 1), 0);  // y += i x
    EXPECT_EQ(y[0].re, 5 - 2);
    EXPECT_EQ(y[0].im, 6 + 1);
    double a[3] = {1, 2, 3}, b[3] = {0, 0, 0};
    EXPECT_EQ(CopyWrap(3, a, 1, b, 1), 0);
    EXPECT_EQ(AxpyWrap(3, 2.0, a, 1, b, 1), 0);
    EXPECT_EQ(b[2], 9);
    complexnum c[2];
    EXPECT_EQ(CxCopyWrap(2, x, 1, c, 1), 0);
    EXPECT_EQ(c[1].im, 4);
}

}  // namespace
