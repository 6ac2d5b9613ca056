// Chirp-z cores: powers with huge exponents, spiral contours against
// long-double direct sums, and the core refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "runtime/complex.h"
#include "transforms/chirpz.h"

namespace {

// z^p on the unit circle for exponents up to 8e15 (j k and k^2/2 of long
// transforms): the angle p arg z is reduced exactly. References from mpmath
// at 50 digits of the double angle atan2(Im z, Re z).
TEST(ChirpZCore, PowersWithHugeExponents) {
    struct Case {
        double re, im, p, cr, sr;
    } cases[] = {
        {0.9999995000000417, 0.0009999998333333417, 1000000000000.0, 0.8378871700012528, 0.5458434668907302},
        {0.9999802608561371, -0.006283143965558951, 7620789375095261.0, -0.07009933729691625, -0.9975400156938734},
        {-0.8011436155469337, 0.5984721441039565, 3000000000000000.0, 0.99342085087232, 0.11452079746541945},
        {0.7648421872844885, 0.644217687237691, -4999900000.5, 0.9806976146236998, -0.1955305313023652},
    };
    for (const Case &c : cases) {
        const complexnum z = PolarPower({c.re, c.im}, c.p);
        EXPECT_NEAR(z.re, c.cr, 2e-15) << c.p;
        EXPECT_NEAR(z.im, c.sr, 2e-15) << c.p;
    }
    EXPECT_EQ(PolarPower({0, 0}, 0).re, 1.0);
    EXPECT_EQ(PolarPower({0, 0}, 3).re, 0.0);
    const complexnum z = PolarPower({2, 0}, -3);
    EXPECT_DOUBLE_EQ(z.re, 0.125);
}

// Spirals (|A| != 1, |W| != 1), real and complex input, both methods,
// against long-double sums: 1e-12 relative to the largest output. Bluestein
// multiplies by W^(+-k^2/2), whose magnitudes spread as |W|^((n+M)^2/2): on
// the tight spiral (|W| = 0.998, a spread of e^73) it keeps only about 1e-7,
// so it is held to 1e-12 on the gentle one (spread 38) and the direct sum on both.
TEST(ChirpZCore, SpiralAgainstLongDouble) {
  for (double rw : {0.998, 0.99997}) {
    using LC = std::complex<long double>;
    const int n = 150, M = 120;
    const complexnum A{1.003 * std::cos(0.4), 1.003 * std::sin(0.4)}, W{rw * std::cos(-0.03), rw * std::sin(-0.03)};
    std::vector<complexnum> x(n);
    std::vector<double> xr(n);
    for (int j = 0; j < n; ++j) {
        x[j] = {std::sin(0.37 * j), std::cos(0.11 * j * j)};
        xr[j] = x[j].re;
    }
    const LC a(A.re, A.im), w(W.re, W.im);
    for (bool cx : {false, true}) {
        std::vector<LC> ref(M);
        long double scale = 0;
        for (int k = 0; k < M; ++k) {
            LC s = 0;
            for (int j = 0; j < n; ++j) s += (cx ? LC(x[j].re, x[j].im) : LC(xr[j], 0)) * std::pow(a, -j) * std::pow(w, (long double)j * k);
            ref[k] = s;
            scale = std::max(scale, std::abs(s));
        }
        for (int method : {0, 1}) {
            if (method == 1 && rw < 0.999) continue;
            std::vector<complexnum> out(M);
            ASSERT_EQ(cx ? zmCxChirpZT(A, W, x.data(), n, method, out.data(), M)
                         : zmChirpZT(A, W, xr.data(), n, method, out.data(), M),
                      0);
            long double err = 0;
            for (int k = 0; k < M; ++k) err = std::max(err, std::abs(LC(out[k].re, out[k].im) - ref[k]));
            EXPECT_LE(double(err / scale), 1e-12) << (cx ? "complex" : "real") << " method " << method << " |W| " << rw;
        }
    }
  }
}

TEST(ChirpZCore, Refusals) {
    const double x[3] = {1, 2, 3};
    complexnum out[3];
    const complexnum one{1, 0};
    EXPECT_EQ(zmChirpZT(one, one, x, 0, 0, out, 3), kErrEmptyInput);
    EXPECT_EQ(zmChirpZT(one, one, x, 3, 2, out, 3), kErrSelector);
    EXPECT_EQ(zmChirpZT({0, 0}, one, x, 3, 0, out, 3), kErrZeroParameter);
    EXPECT_EQ(zmChirpZT(one, {NAN, 1}, x, 3, 0, out, 3), kErrInfOrNaN);
    EXPECT_EQ(zmChirpZT(one, {1.7976931348623157e308, 0}, x, 3, 0, out, 3), kErrInfOrNaN);
    complexnum X[3] = {{1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(zmInvChirpZT(one, one, X, 3, out, 4), kErrSizeMismatch);
    // W a root of unity of order below N: coinciding nodes.
    EXPECT_EQ(zmInvChirpZT(one, {-1, 0}, X, 3, out, 3), kErrZeroParameter);
    // Written over X when out is null.
    const complexnum W{std::cos(2 * M_PI / 3), -std::sin(2 * M_PI / 3)};
    complexnum F[3];
    const double y[3] = {1, -2, 0.5};
    ASSERT_EQ(zmChirpZT(one, W, y, 3, 1, F, 3), 0);
    ASSERT_EQ(zmInvChirpZT(one, W, F, 3, nullptr, 3), 0);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(F[j].re, y[j], 4e-15);
        EXPECT_NEAR(F[j].im, 0.0, 4e-15);
    }
}

}  // namespace
