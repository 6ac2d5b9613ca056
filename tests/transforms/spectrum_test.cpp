// Spectrum, Hartley and Hilbert cores on plain arrays, against the shared
// long-double reference DFT, including the strided form of the real cross spectrum.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "support/reference_dft.h"
#include "transforms/spectrum.h"

namespace {

using fftref::cld;

// Unscaled forward transform in long double: callers divide by n or n * n themselves.
std::vector<cld> Dft(const std::vector<cld> &x) { return fftref::Forward(x); }

// Deterministic real test signal: a sets the sine's frequency, while b is both its phase and the
// rate of the quadratic-phase cosine. At j = 0 it gives sin(b) + 0.3. b * j is already a double,
// so j * j is never formed as an int.
std::vector<double> Real(int n, double a, double b) {
    std::vector<double> v(n);
    for (int j = 0; j < n; ++j) v[j] = std::sin(a * j + b) + 0.3 * std::cos(b * j * j);
    return v;
}

std::vector<cld> AsCld(const std::vector<double> &v) { return std::vector<cld>(v.begin(), v.end()); }

// Primes (2, 3, 7, 53), a power of two (16) and a composite (100). The even sizes have a Nyquist
// bin, the odd ones have none; n = 1 has only DC.
constexpr int kSizes[] = {1, 2, 3, 7, 16, 53, 100};

TEST(SpectrumCores, CrossSpectrumWithStrides) {
    for (int n : kSizes) {
        const std::vector<double> x = Real(n, 0.7, 0.2), y = Real(n, 1.3, 0.9);
        // Inputs interleaved (stride 2), outputs in two split arrays (stride 1).
        std::vector<double> in(2 * n), re(n, -1), im(n, -1);
        // For n = 2 the layout is x0 y0 x1 y1, so y starts at in.data() + 1 and both inputs share
        // stride 2.
        for (int j = 0; j < n; ++j) {
            in[2 * j] = x[j];
            in[2 * j + 1] = y[j];
        }
        ASSERT_EQ(zmCrossSpectrum(in.data(), in.data() + 1, 2, n, re.data(), im.data(), 1), 0);
        const std::vector<cld> X = Dft(AsCld(x)), Y = Dft(AsCld(y));
        for (int k = 0; k < n; ++k) {
            // The first input is the conjugated one; swapping x and y would flip the sign of the
            // imaginary part.
            const cld s = std::conj(X[k]) * Y[k] / static_cast<long double>(n * n);
            EXPECT_NEAR(re[k], static_cast<double>(s.real()), 1e-15) << n << " " << k;
            EXPECT_NEAR(im[k], static_cast<double>(s.imag()), 1e-15) << n << " " << k;
        }
    }
}

TEST(SpectrumCores, RealCoresMatchTheDft) {
    for (int n : kSizes) {
        const std::vector<double> x = Real(n, 0.45, 1.1);
        const std::vector<cld> X = Dft(AsCld(x));
        // The cores overwrite their argument, so each gets its own copy and x stays intact for the
        // round-trip check.
        std::vector<double> p = x, h = x, ih = x;
        ASSERT_EQ(zmSpectrum(p.data(), n), 0);
        ASSERT_EQ(zmFHT(h.data(), n), 0);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(p[k], static_cast<double>(std::norm(X[k]) / (long double)(n * n)), 1e-15) << n;
            // Re X - Im X equals the sum of x[j] (cos + sin)(2 pi j k / n), the unscaled Hartley
            // transform.
            EXPECT_NEAR(h[k], static_cast<double>(X[k].real() - X[k].imag()), 1e-13) << n;
        }
        // The Hartley transform is its own inverse up to 1/n.
        ASSERT_EQ(zmInvFHT(h.data(), n), 0);
        for (int k = 0; k < n; ++k) EXPECT_NEAR(h[k], x[k], 1e-14) << n;
        // Hilbert: inverse DFT of -i sign(k) X_k without DC and Nyquist.
        ASSERT_EQ(zmFastHilbertTransform(ih.data(), n), 0);
        std::vector<cld> Hk(n, 0);
        // Pairs k with n - k. For n = 16, k runs 1..7 and bin 8 stays zero; for n = 7, 1..3 pair
        // with 6..4. For n = 1 and 2 nothing is filled, so the expected result is all zeros.
        for (int k = 1; k < (n + 1) / 2; ++k) {
            Hk[k] = X[k] * cld(0, -1);
            Hk[n - k] = X[n - k] * cld(0, 1);
        }
        std::vector<cld> conjH(n);
        for (int k = 0; k < n; ++k) conjH[k] = std::conj(Hk[k]);
        const std::vector<cld> back = Dft(conjH);  // conj(DFT(conj)) = n * inverse DFT
        for (int j = 0; j < n; ++j) EXPECT_NEAR(ih[j], static_cast<double>(std::conj(back[j]).real() / n), 1e-14) << n;
    }
}

TEST(SpectrumCores, EmptyInputIsRefused) {
    double d = 1;
    complexnum z{1, 1};
    EXPECT_EQ(zmSpectrum(&d, 0), -20003);
    EXPECT_EQ(zmCxSpectrum(&z, &d, 0), -20003);
    EXPECT_EQ(zmCrossSpectrum(&d, &d, 1, 0, &d, &d, 1), -20003);
    EXPECT_EQ(zmCxCrossSpectrum(&z, &z, -1, &z), -20003);
    EXPECT_EQ(zmFHT(&d, 0), -20003);
    EXPECT_EQ(zmInvFHT(&d, -4), -20003);
    EXPECT_EQ(zmFastHilbertTransform(&d, 0), -20003);
    EXPECT_EQ(zmInvFastHilbertTransform(&d, 0), -20003);
    // d served as input and output above, so this also shows the refused calls wrote nothing to
    // it.
    EXPECT_EQ(d, 1.0);
}

}  // namespace
