// The Wichmann-Hill generator and the noise cores: the stream itself, the
// reseed rule, the never-seeded and degenerate states, and the distributions
// at 10^6 samples against scipy.stats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "generation/generation.h"
#include "ref_generation.inc"

namespace {

constexpr int kSamples = 1000000;

WichmannHillState Seeded(int32_t seed) {
    WichmannHillState st{0, 0, 0};
    WichmannHillSeed(seed, &st.s1, &st.s2, &st.s3);
    return st;
}

TEST(WichmannHill, SeedOneStreamAndState) {
    WichmannHillState st = Seeded(1);
    EXPECT_EQ(st.s1, 1);
    EXPECT_EQ(st.s2, 8191);  // 8191 * 8191 = 67092481 leaves 1 after AND 16383
    EXPECT_EQ(st.s3, 1);
    const double expect[] = {0.49728198020896164, 0.5156386408384215, 0.8176645124890956, 0.40136729530583803,
                             0.5647956649795763};
    for (double e : expect) EXPECT_EQ(WichmannHillUniform(&st.s1, &st.s2, &st.s3), e);
    EXPECT_EQ(st.s1, 4134);
    EXPECT_EQ(st.s2, 1750);
    EXPECT_EQ(st.s3, 11234);

    const WichmannHillState big = Seeded(16384);
    EXPECT_EQ(big.s1, 16384);
    EXPECT_EQ(big.s2, 0);
    EXPECT_EQ(big.s3, 0);
    WichmannHillState same{3, 4, 5};
    WichmannHillSeed(0, &same.s1, &same.s2, &same.s3);
    EXPECT_EQ(same.s1, 3);
    EXPECT_EQ(same.s3, 5);
}

TEST(WichmannHill, Int15IsTheScaledFraction) {
    WichmannHillState a = Seeded(12345), b = a;
    for (int k = 0; k < 1000; ++k) {
        const double u = WichmannHillUniform(&a.s1, &a.s2, &a.s3);
        const int32_t i = WichmannHillInt15(&b.s1, &b.s2, &b.s3);
        ASSERT_EQ(i, static_cast<int32_t>(u * 32768.0));
        ASSERT_GE(i, 0);
        ASSERT_LE(i, 32767);
    }
}

// A seed whose first component wraps negative keeps every uniform in [0, 1).
TEST(WichmannHill, WrappingSeedsStayInRange) {
    for (int32_t seed : {2147483647, 1234567890, 99999999}) {
        WichmannHillState st = Seeded(seed);
        for (int k = 0; k < 100000; ++k) {
            const double u = WichmannHillUniform(&st.s1, &st.s2, &st.s3);
            ASSERT_TRUE(u >= 0.0 && u < 1.0) << seed;
        }
    }
}

TEST(WichmannHill, ReseedRuleOfTheCores) {
    WichmannHillState st{0, 0, 0};
    std::vector<double> a(6), b(3), c(3);
    ASSERT_EQ(zmWhiteNoise(6, 1, a.data(), &st.s1, &st.s2, &st.s3, 1.0), 0);
    EXPECT_EQ(a[0], -0.005436039582076724);
    EXPECT_EQ(a[1], 0.03127728167684296);
    EXPECT_EQ(a[2], 0.6353290249781911);
    // Seed 1 again restarts; seed 0 and a negative seed continue.
    ASSERT_EQ(zmWhiteNoise(3, 1, b.data(), &st.s1, &st.s2, &st.s3, 1.0), 0);
    ASSERT_EQ(zmWhiteNoise(3, -5, c.data(), &st.s1, &st.s2, &st.s3, 1.0), 0);
    b.insert(b.end(), c.begin(), c.end());
    EXPECT_EQ(a, b);
    ASSERT_EQ(zmWhiteNoise(3, 0, c.data(), &st.s1, &st.s2, &st.s3, 1.0), 0);
    std::vector<double> more(3);
    ASSERT_EQ(zmWhiteNoise(3, 0, more.data(), &st.s1, &st.s2, &st.s3, 1.0), 0);
    EXPECT_NE(c, more);

    // The Gaussian core reseeds only for seed > 0, and then drops its spare.
    WichmannHillState g{0, 0, 0};
    int32_t have = 0;
    double spare = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0;
    ASSERT_EQ(zmGaussNoise(1, 7, &y1, &g.s1, &g.s2, &g.s3, &have, &spare, 1.0), 0);
    EXPECT_EQ(have, 1);
    const double kept = spare;
    ASSERT_EQ(zmGaussNoise(1, 0, &y2, &g.s1, &g.s2, &g.s3, &have, &spare, 1.0), 0);
    EXPECT_EQ(y2, kept);
    EXPECT_EQ(have, 0);
    have = 1;
    spare = 123.0;
    ASSERT_EQ(zmGaussNoise(1, 7, &y3, &g.s1, &g.s2, &g.s3, &have, &spare, 2.0), 0);
    EXPECT_EQ(y3, 2.0 * y1);  // the stale spare is discarded by the reseed
}

// Mended: a never-seeded (all-zero) state gave 0 on every step, so the polar
// method and the gamma rejection looped for ever. It is now seeded with 1.
TEST(WichmannHill, AllZeroStateIsSeededWithOne) {
    const WichmannHillState one = Seeded(1);
    std::vector<double> expect(8), got(8);
    {
        WichmannHillState a = one, z{0, 0, 0};
        ASSERT_EQ(zmWhiteNoise(8, 0, expect.data(), &a.s1, &a.s2, &a.s3, 2.0), 0);
        ASSERT_EQ(zmWhiteNoise(8, -3, got.data(), &z.s1, &z.s2, &z.s3, 2.0), 0);
        EXPECT_EQ(got, expect);
    }
    {
        WichmannHillState a = one, z{0, 0, 0};
        int32_t h1 = 0, h2 = 0;
        double p1 = 0, p2 = 0;
        ASSERT_EQ(zmGaussNoise(8, 0, expect.data(), &a.s1, &a.s2, &a.s3, &h1, &p1, 1.0), 0);
        ASSERT_EQ(zmGaussNoise(8, 0, got.data(), &z.s1, &z.s2, &z.s3, &h2, &p2, 1.0), 0);
        EXPECT_EQ(got, expect);
    }
    {
        WichmannHillState a = one, z{0, 0, 0};
        ASSERT_EQ(zmGammaNoise(8, 9, 0, expect.data(), &a), 0);
        ASSERT_EQ(zmGammaNoise(8, 9, 0, got.data(), &z), 0);
        EXPECT_EQ(got, expect);
    }
}

// Mended: a caller's state that collapses to zero after one step (30269 is
// the first modulus; the other components are 0) cannot hang a rejection
// loop any more: the cap ends the call with -20062.
TEST(WichmannHill, CollapsingStateHitsTheCap) {
    std::vector<double> y(4);
    WichmannHillState st{30269, 0, 0};
    int32_t have = 0;
    double spare = 0;
    EXPECT_EQ(zmGaussNoise(4, -1, y.data(), &st.s1, &st.s2, &st.s3, &have, &spare, 1.0), kErrNoConvergence);
    st = {30269, 0, 0};
    EXPECT_EQ(zmGammaNoise(4, 6, -1, y.data(), &st), kErrNoConvergence);
    // The product-of-uniforms paths end on their own: u = 0 gives count 0.
    st = {30269, 0, 0};
    EXPECT_EQ(zmPoissonNoise(4, -1, y.data(), &st, 3.0), 0);
    EXPECT_EQ(y[3], 0.0);
}

// Mended: a NaN probability passed the range check and reached the count
// conversion; it is refused like any probability outside [0, 1].
TEST(BinomialNoise, RefusesBadParametersAndHandlesTheEnds) {
    WichmannHillState st = Seeded(3);
    BinomialNoiseState cache{};
    std::vector<int32_t> k(50);
    EXPECT_EQ(zmBinomialNoise(50, 10, -1, k.data(), &st, &cache, std::nan("")), kErrSelector);
    EXPECT_EQ(zmBinomialNoise(50, 10, -1, k.data(), &st, &cache, -0.1), kErrSelector);
    EXPECT_EQ(zmBinomialNoise(50, 10, -1, k.data(), &st, &cache, 1.5), kErrSelector);
    EXPECT_EQ(zmBinomialNoise(50, -1, -1, k.data(), &st, &cache, 0.5), kErrSelector);
    for (int32_t trials : {0, 10, 24, 25, 1000, 2147483647}) {
        for (double p : {0.0, 1.0}) {
            ASSERT_EQ(zmBinomialNoise(50, trials, -1, k.data(), &st, &cache, p), 0);
            const int32_t expect = p == 1.0 ? trials : 0;
            for (int32_t v : k) ASSERT_EQ(v, expect) << trials << " " << p;
        }
    }
    // The cache is filled for the folded probability and the trial count.
    ASSERT_EQ(zmBinomialNoise(5, 100, -1, k.data(), &st, &cache, 0.75), 0);
    EXPECT_EQ(cache.lastP, 0.25);
    EXPECT_EQ(cache.lastTrials, 100);
    EXPECT_EQ(cache.trials, 100.0);
    EXPECT_DOUBLE_EQ(cache.logQ, std::log(0.75));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(k[i] >= 0 && k[i] <= 100);
}

// Mended: the rejection path read its constants back from the caller's
// record whenever the record named the same trial count and probability,
// so a record whose other fields had been overwritten (trials 0.5, a wrong
// logarithm) sent nearly every candidate outside the range or to rejection:
// 65536 samples took seconds. The samples now match a fresh record's.
TEST(BinomialNoise, OverwrittenRecordGivesTheFreshRecordsSamples) {
    const int32_t n = 65536;
    std::vector<int32_t> fresh(n), reused(n);
    BinomialNoiseState clean{};
    WichmannHillState a = Seeded(100);
    ASSERT_EQ(zmBinomialNoise(n, 100, -1, fresh.data(), &a, &clean, 0.5), 0);
    for (const auto &[trials, logP] : {std::pair{0.5, std::log(0.5)}, std::pair{100.0, -700.0}}) {
        BinomialNoiseState bad{};
        bad.lastP = 0.5;
        bad.lastQ = 0.5;
        bad.logP = logP;
        bad.logQ = std::log(0.5);
        bad.trials = trials;
        bad.logGammaTrials = 3.0;
        bad.lastTrials = 100;
        WichmannHillState b = Seeded(100);
        ASSERT_EQ(zmBinomialNoise(n, 100, -1, reused.data(), &b, &bad, 0.5), 0);
        EXPECT_EQ(reused, fresh);
        EXPECT_EQ(bad.trials, 100.0);
        EXPECT_EQ(bad.logGammaTrials, clean.logGammaTrials);
        EXPECT_EQ(bad.logP, clean.logP);
    }
}

TEST(PoissonAndGammaNoise, SmallCases) {
    WichmannHillState st = Seeded(11);
    std::vector<double> y(100);
    ASSERT_EQ(zmPoissonNoise(100, -1, y.data(), &st, 0.0), 0);
    for (double v : y) ASSERT_EQ(v, 0.0);
    // Order 1 is -ln u of the uniform stream.
    WichmannHillState a = Seeded(5), b = Seeded(5);
    ASSERT_EQ(zmGammaNoise(100, 1, -1, y.data(), &a), 0);
    for (double v : y) ASSERT_EQ(v, -std::log(WichmannHillUniform(&b.s1, &b.s2, &b.s3)));
}

// ------------------------------------------------------------ distributions

// sqrt(n) D of the sample against the cdf.
double KolmogorovStatistic(std::vector<double> x, const std::function<double(double)> &cdf) {
    std::sort(x.begin(), x.end());
    const double n = static_cast<double>(x.size());
    double d = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double F = cdf(x[i]);
        d = std::max({d, F - static_cast<double>(i) / n, static_cast<double>(i + 1) / n - F});
    }
    return std::sqrt(n) * d;
}

// Asymptotic p-value of sqrt(n) D (the Kolmogorov distribution's tail).
double KolmogorovP(double lambda) {
    double s = 0.0;
    for (int k = 1; k <= 100; ++k) s += (k % 2 != 0 ? 2.0 : -2.0) * std::exp(-2.0 * k * k * lambda * lambda);
    return std::min(1.0, std::max(0.0, s));
}

// Mean within 5 standard errors, variance within 5 standard errors of the
// sample variance (from the excess kurtosis).
void ExpectMoments(const std::vector<double> &x, const ref::Moments &m, const char *what) {
    const double n = static_cast<double>(x.size());
    double mean = 0.0;
    for (double v : x) mean += v;
    mean /= n;
    double var = 0.0;
    for (double v : x) var += (v - mean) * (v - mean);
    var /= n - 1.0;
    EXPECT_NEAR(mean, m.mean, 5.0 * std::sqrt(m.var / n)) << what;
    EXPECT_NEAR(var, m.var, 5.0 * m.var * std::sqrt((m.exkurt + 2.0) / n)) << what;
}

// Kolmogorov-Smirnov against the exact cdf: p > 1e-3.
void ExpectKolmogorov(const std::vector<double> &x, const std::function<double(double)> &cdf, const char *what) {
    const double lambda = KolmogorovStatistic(x, cdf);
    std::printf("  %-28s sqrt(n) D = %.4f  p = %.4f\n", what, lambda, KolmogorovP(lambda));
    EXPECT_LT(lambda, ref::kKolmogorovCritical) << what;
}

double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Regularised lower incomplete gamma of integer order a (closed form).
double GammaCdf(int a, double x) {
    if (x <= 0.0) return 0.0;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < a; ++k) {
        term *= x / k;
        sum += term;
    }
    return 1.0 - std::exp(-x) * sum;
}

TEST(NoiseDistributions, UniformAndGaussian) {
    WichmannHillState st{0, 0, 0};
    std::vector<double> x(kSamples);
    ASSERT_EQ(zmWhiteNoise(kSamples, 20261226, x.data(), &st.s1, &st.s2, &st.s3, 1.0), 0);
    ExpectMoments(x, ref::kUniformMoments, "white");
    ExpectKolmogorov(x, [](double v) { return std::clamp((v + 1.0) / 2.0, 0.0, 1.0); }, "white (uniform)");
    int32_t have = 0;
    double spare = 0.0;
    ASSERT_EQ(zmGaussNoise(kSamples, 4242, x.data(), &st.s1, &st.s2, &st.s3, &have, &spare, 1.0), 0);
    ExpectMoments(x, ref::kNormalMoments, "Gauss");
    ExpectKolmogorov(x, NormalCdf, "Gauss (normal)");
}

struct GammaCase {
    int order;
    const ref::Moments *m;
    const char *what;
};
const GammaCase kGammaCases[] = {{1, &ref::kGamma1Moments, "gamma 1 (product)"},
                                 {3, &ref::kGamma3Moments, "gamma 3 (product)"},
                                 {8, &ref::kGamma8Moments, "gamma 8 (rejection)"},
                                 {30, &ref::kGamma30Moments, "gamma 30 (rejection)"}};

class GammaDistribution : public ::testing::TestWithParam<GammaCase> {};

TEST_P(GammaDistribution, MomentsAndKolmogorov) {
    const GammaCase c = GetParam();
    std::vector<double> x(kSamples);
    WichmannHillState st{0, 0, 0};
    ASSERT_EQ(zmGammaNoise(kSamples, c.order, 977 + c.order, x.data(), &st), 0);
    ExpectMoments(x, *c.m, c.what);
    const int a = c.order;
    ExpectKolmogorov(x, [a](double v) { return GammaCdf(a, v); }, c.what);
}

INSTANTIATE_TEST_SUITE_P(NoiseDistributions, GammaDistribution, ::testing::ValuesIn(kGammaCases),
                         [](const ::testing::TestParamInfo<GammaCase> &i) {
                             return "order" + std::to_string(i.param.order);
                         });

// Chi-square over the binned probabilities of the reference table: below
// the critical value of p = 1e-3.
void ExpectChiSquare(const std::vector<double> &x, const ref::Binned &b) {
    std::vector<double> count(b.prob.size(), 0.0);
    for (double v : x) {
        const int k = static_cast<int>(v);
        const size_t bin = k <= b.lo ? 0 : k >= b.hi ? count.size() - 1 : static_cast<size_t>(k - b.lo);
        count[bin] += 1.0;
    }
    double chi2 = 0.0;
    for (size_t j = 0; j < count.size(); ++j) {
        const double e = b.prob[j] * static_cast<double>(x.size());
        chi2 += (count[j] - e) * (count[j] - e) / e;
    }
    std::printf("  %-48s chi2 = %8.2f (dof %zu, critical %.2f)%s\n", b.name, chi2, count.size() - 1,
                b.chi2Critical, b.strict ? "" : " informational");
    if (b.strict) {
        EXPECT_LT(chi2, b.chi2Critical) << b.name;
    }
}

// One generator per row of the reference table: trials and p for the
// binomial rows, the mean for the Poisson rows; extra: an informational row
// checked on the same sample.
struct DiscreteCase {
    const char *name;
    int32_t trials;  // 0: Poisson
    double param;
    size_t row;
    int extraRow;  // -1: none
};
const DiscreteCase kDiscreteCases[] = {
    {"binomial_direct", 10, 0.4, 0, -1},       {"binomial_product", 50, 0.01, 1, 7},
    {"binomial_rejection_folded", 1000, 0.8, 2, -1}, {"binomial_rejection", 60, 0.3, 3, -1},
    {"poisson_product", 0, 4.0, 4, -1},        {"poisson_rejection_30", 0, 30.0, 5, -1},
    {"poisson_rejection_12", 0, 12.0, 6, -1}};

class DiscreteDistribution : public ::testing::TestWithParam<DiscreteCase> {};

TEST_P(DiscreteDistribution, MomentsAndChiSquare) {
    const DiscreteCase c = GetParam();
    ASSERT_LT(c.row, std::size(ref::kBinned));
    std::vector<double> x(kSamples);
    WichmannHillState st{0, 0, 0};
    if (c.trials > 0) {
        std::vector<int32_t> k(kSamples);
        BinomialNoiseState cache{};
        ASSERT_EQ(zmBinomialNoise(kSamples, c.trials, 31 + c.trials, k.data(), &st, &cache, c.param), 0);
        for (int i = 0; i < kSamples; ++i) x[i] = k[i];
    } else {
        ASSERT_EQ(zmPoissonNoise(kSamples, 555, x.data(), &st, c.param), 0);
    }
    ExpectMoments(x, ref::kBinned[c.row].m, ref::kBinned[c.row].name);
    ExpectChiSquare(x, ref::kBinned[c.row]);
    if (c.extraRow >= 0) ExpectChiSquare(x, ref::kBinned[c.extraRow]);
}

INSTANTIATE_TEST_SUITE_P(NoiseDistributions, DiscreteDistribution, ::testing::ValuesIn(kDiscreteCases),
                         [](const ::testing::TestParamInfo<DiscreteCase> &i) { return std::string(i.param.name); });

// ------------------------------------------------------------ periodic noise

TEST(PeriodNoise, TonesOnEveryBinButDcAndNyquist) {
    for (int n : {1, 2}) {
        WichmannHillState st = Seeded(9);
        std::vector<double> y(n, 5.0);
        ASSERT_EQ(zmPeriodNoise(n, -1, y.data(), &st.s1, &st.s2, &st.s3, 1.0), 0);
        for (double v : y) EXPECT_EQ(v, 0.0);
    }
    // y[j] = sum over k = 1..H of A cos(2 pi j k / n + phi_k), phi_k the
    // Int15 draws taken as radians; tolerance 1e-12 n absolute.
    for (int n : {8, 9, 64, 97}) {
        const double A = 0.75;
        WichmannHillState st = Seeded(21), draw = st;
        std::vector<double> y(n);
        ASSERT_EQ(zmPeriodNoise(n, -1, y.data(), &st.s1, &st.s2, &st.s3, A), 0);
        const int H = n % 2 != 0 ? (n - 1) / 2 : n / 2 - 1;
        std::vector<double> phi(H + 1);
        for (int k = 1; k <= H; ++k) phi[k] = WichmannHillInt15(&draw.s1, &draw.s2, &draw.s3);
        double mean = 0.0;
        for (int j = 0; j < n; ++j) {
            double e = 0.0;
            for (int k = 1; k <= H; ++k) e += A * std::cos(2.0 * M_PI * j * k / n + phi[k]);
            EXPECT_NEAR(y[j], e, 1e-12 * n) << n << " " << j;
            mean += y[j];
        }
        EXPECT_NEAR(mean / n, 0.0, 1e-13) << n;
    }
}

}  // namespace
