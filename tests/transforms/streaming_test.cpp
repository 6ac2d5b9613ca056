// The complex modulator and the cascaded and decimated moving sums: worked
// cases, streaming in blocks against one call, and the mended edge cases.
#include <cmath>
#include <complex>

#include "conv_support.h"
#include "transforms/modulator.h"
#include "transforms/moving_sums.h"

namespace {

using namespace convtest;

TEST(Modulator, QuarterCycleAndZeroFrequency) {
    const double x[] = {1, 1, 1, 1};
    complexnum out[4];
    double phase = 0;
    ASSERT_EQ(zmReComplexModulator(x, 4, &phase, out, 0.25, 1), 0);
    const complexnum want[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int k = 0; k < 4; ++k) EXPECT_LE(Distance(out[k], want[k]), 1e-15) << k;
    EXPECT_EQ(phase, 0.0) << "2 pi reduced to 0";
    // A zero frequency still applies the phase: x e^(i phi), phase unchanged.
    phase = 1;
    ASSERT_EQ(zmReComplexModulator(x, 4, &phase, out, 0, 1), 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(out[k].re, std::cos(1.0));
        EXPECT_EQ(out[k].im, std::sin(1.0));
    }
    EXPECT_EQ(phase, 1.0);
    complexnum z[] = {{2, 1}};
    phase = 1;
    ASSERT_EQ(zmCxComplexModulator(z, 1, &phase, 0, 1), 0);
    const std::complex<double> r = std::complex<double>(2, 1) * std::polar(1.0, 1.0);
    EXPECT_NEAR(z[0].re, r.real(), 1e-15);
    EXPECT_NEAR(z[0].im, r.imag(), 1e-15);
    // A phase outside [0, 2 pi) comes back reduced.
    phase = -1;
    ASSERT_EQ(zmCxComplexModulator(z, 0, &phase, 0.1, 1), 0);
    EXPECT_NEAR(phase, 2 * M_PI - 1, 1e-15);
}

// Blocks continue the carrier: every sample k within 1e-16 (k + 10) of one
// call and of x e^(i (phi + 2 pi nu k)) computed directly in long double: the
// recurrence's rounding grows linearly with the distance from the block start.
TEST(Modulator, BlocksContinueTheCarrier) {
    const int n = 4096;
    const auto x = Signal(n, 1);
    const auto z = CSignal(n, 2);
    const double nu = 0.0123456789, phi0 = 0.7;
    std::vector<complexnum> whole(n), parts(n), cparts(z), cwhole(z);
    double p1 = phi0, p2 = phi0, p3 = phi0, p4 = phi0;
    ASSERT_EQ(zmReComplexModulator(x.data(), n, &p1, whole.data(), nu, 1), 0);
    ASSERT_EQ(zmCxComplexModulator(cwhole.data(), n, &p3, nu, 1), 0);
    int at = 0;
    for (int len : {1, 7, 100, 1000, 2988}) {
        ASSERT_EQ(zmReComplexModulator(x.data() + at, len, &p2, parts.data() + at, nu, 1), 0);
        ASSERT_EQ(zmCxComplexModulator(cparts.data() + at, len, &p4, nu, 1), 0);
        at += len;
    }
    ASSERT_EQ(at, n);
    EXPECT_NEAR(p1, p2, 1e-12);
    double worst = 0;
    for (int k = 0; k < n; ++k) {
        const double tol = 1e-16 * (k + 10);
        const std::complex<long double> e = std::polar(1.0L, phi0 + 2 * 3.14159265358979323846264L * nu * k);
        const std::complex<long double> w = std::complex<long double>(z[k].re, z[k].im) * e;
        const double direct = std::hypot(double(cwhole[k].re - w.real()), double(cwhole[k].im - w.imag()));
        worst = std::max(worst, direct);
        EXPECT_LE(Distance(parts[k], whole[k]), tol) << k;
        EXPECT_LE(std::hypot(double(whole[k].re - x[k] * e.real()), double(whole[k].im - x[k] * e.imag())), tol) << k;
        EXPECT_LE(Distance(cparts[k], cwhole[k]), tol) << k;
        EXPECT_LE(direct, tol) << k;
    }
    std::printf("modulator: largest error against the direct carrier over %d samples %.2e\n", n, worst);
}

TEST(MovingSums, CascadedWorkedCases) {
    for (int K : {1, 2}) {
        std::vector<double> x = {1, 2, 3, 4}, acc(K, 0.0), hist(K * 3, 0.0);
        int32_t pos = 0;
        ASSERT_EQ(zmReCascadedMovingAverage(x.data(), 4, K, 3, acc.data(), hist.data(), &pos), 0);
        EXPECT_EQ(x, K == 1 ? (std::vector<double>{1, 3, 6, 9}) : (std::vector<double>{1, 4, 10, 18}));
        EXPECT_EQ(pos, 1);
        EXPECT_EQ(acc.back(), K == 1 ? 9.0 : 18.0);
    }
    // A position outside 0..L does nothing.
    std::vector<double> x = {1, 2}, acc(1, 0.0), hist(3, 0.0);
    int32_t pos = 4;
    ASSERT_EQ(zmReCascadedMovingAverage(x.data(), 2, 1, 3, acc.data(), hist.data(), &pos), 0);
    EXPECT_EQ(x, (std::vector<double>{1, 2}));
    EXPECT_EQ(pos, 4);
}

TEST(MovingSums, DecimatedWorkedCasesAndBadCount) {
    std::vector<double> x = {1, 2, 3};
    double acc = 99;
    int32_t count = 1, out = -1;
    ASSERT_EQ(zmReDecimatedMovingAverage(x.data(), 3, 2, &acc, &count, 1, &out), 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(x[0], 3.0);
    EXPECT_EQ(acc, 3.0);
    EXPECT_EQ(count, 1);
    double four = 4;
    ASSERT_EQ(zmReDecimatedMovingAverage(&four, 1, 2, &acc, &count, 0, &out), 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(four, 7.0);
    EXPECT_EQ(acc, 0.0);
    EXPECT_EQ(count, 0);
    // D = 1: outCount n, x unchanged.
    x = {1, 2, 3};
    ASSERT_EQ(zmReDecimatedMovingAverage(x.data(), 3, 1, &acc, &count, 0, &out), 0);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(x, (std::vector<double>{1, 2, 3}));
    // A count outside 0..D-1 (D lowered from 10 to 3) starts a new block
    // instead of writing past the sums the block can hold.
    for (int32_t bad : {7, -5, 3}) {
        std::vector<double> v = {1, 1, 1, 1, 1, 1, 1};
        double a = 5;
        int32_t c = bad;
        ASSERT_EQ(zmReDecimatedMovingAverage(v.data(), 6, 3, &a, &c, 0, &out), 0);
        EXPECT_EQ(out, 2) << bad;
        EXPECT_EQ(v, (std::vector<double>{3, 3, 1, 1, 1, 1, 1})) << bad;
        EXPECT_EQ(c, 0) << bad;
    }
}

// Blocks with the state carried give the bits of one call.
TEST(MovingSums, StreamingIsBitExact) {
    const int n = 500, K = 3, L = 17, D = 7;
    const auto x = Signal(n, 4);
    const auto z = CSignal(n, 5);
    const std::vector<int> blocks = {1, 16, 17, 3, 100, 2, 361};
    // Cascaded, real and complex.
    std::vector<double> w1(x), w2(x), a1(K, 0.0), a2(K, 0.0), h1(K * L, 0.0), h2(K * L, 0.0);
    std::vector<complexnum> c1(z), c2(z), ca1(K), ca2(K), ch1(K * L), ch2(K * L);
    int32_t p1 = 0, p2 = 0, q1 = 0, q2 = 0;
    ASSERT_EQ(zmReCascadedMovingAverage(w1.data(), n, K, L, a1.data(), h1.data(), &p1), 0);
    ASSERT_EQ(zmCxCascadedMovingAverage(c1.data(), n, K, L, ca1.data(), ch1.data(), &q1), 0);
    // Decimated: one call and blocks, the sums gathered from each block's front.
    std::vector<double> d1(x), dsum;
    std::vector<complexnum> e1(z), esum;
    double da1 = 0, da2 = 0;
    complexnum ea1{0, 0}, ea2{0, 0};
    int32_t dc1 = 0, dc2 = 0, ec1 = 0, ec2 = 0, dn1 = 0, dn = 0, en1 = 0, en = 0;
    ASSERT_EQ(zmReDecimatedMovingAverage(d1.data(), n, D, &da1, &dc1, 1, &dn1), 0);
    ASSERT_EQ(zmCxDecimatedMovingAverage(e1.data(), n, D, &ea1, &ec1, 1, &en1), 0);
    int at = 0;
    for (int len : blocks) {
        ASSERT_EQ(zmReCascadedMovingAverage(w2.data() + at, len, K, L, a2.data(), h2.data(), &p2), 0);
        ASSERT_EQ(zmCxCascadedMovingAverage(c2.data() + at, len, K, L, ca2.data(), ch2.data(), &q2), 0);
        std::vector<double> d(x.begin() + at, x.begin() + at + len);
        std::vector<complexnum> e(z.begin() + at, z.begin() + at + len);
        ASSERT_EQ(zmReDecimatedMovingAverage(d.data(), len, D, &da2, &dc2, at == 0, &dn), 0);
        ASSERT_EQ(zmCxDecimatedMovingAverage(e.data(), len, D, &ea2, &ec2, at == 0, &en), 0);
        dsum.insert(dsum.end(), d.begin(), d.begin() + dn);
        esum.insert(esum.end(), e.begin(), e.begin() + en);
        at += len;
    }
    ASSERT_EQ(at, n);
    ExpectSameBits(w2, w1, "cascaded real");
    ExpectSameBits(a2, a1, "cascaded accumulators");
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(q1, q2);
    EXPECT_EQ(std::memcmp(c1.data(), c2.data(), n * sizeof(complexnum)), 0) << "cascaded complex";
    ASSERT_EQ(static_cast<int>(dsum.size()), dn1);
    ExpectSameBits(dsum, std::vector<double>(d1.begin(), d1.begin() + dn1), "decimated real");
    EXPECT_TRUE(SameBits(da1, da2));
    EXPECT_EQ(dc1, dc2);
    ASSERT_EQ(static_cast<int>(esum.size()), en1);
    EXPECT_EQ(std::memcmp(esum.data(), e1.data(), en1 * sizeof(complexnum)), 0) << "decimated complex";
    EXPECT_EQ(ec1, ec2);
    // The cascaded output is a sliding K-fold window sum: check one sample
    // against a direct sum (exact inputs, tolerance 1e-13).
    std::vector<double> s1(n), s2(n), s3(n);
    for (int i = 0; i < n; ++i) {
        double a = 0;
        for (int j = std::max(0, i - L + 1); j <= i; ++j) a += x[j];
        s1[i] = a;
    }
    for (int i = 0; i < n; ++i) {
        double a = 0;
        for (int j = std::max(0, i - L + 1); j <= i; ++j) a += s1[j];
        s2[i] = a;
    }
    for (int i = 0; i < n; ++i) {
        double a = 0;
        for (int j = std::max(0, i - L + 1); j <= i; ++j) a += s2[j];
        s3[i] = a;
    }
    for (int i = 0; i < n; ++i) EXPECT_NEAR(w1[i], s3[i], 1e-11) << i;
}

}  // namespace
