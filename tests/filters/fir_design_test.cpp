// FIR design cores against scipy (firwin boxcar, remez) and the exchange's
// documented refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "filters/fir_design.h"

namespace {
#include "ref_fir.inc"

// Largest difference of the complex frequency responses on 1024 points.
double ResponseGap(const std::vector<double> &a, const std::vector<double> &b) {
    double worst = 0;
    for (int k = 0; k < 1024; ++k) {
        const double w = M_PI * k / 1023.0;
        std::complex<double> ha, hb;
        for (size_t i = 0; i < a.size(); ++i) ha += a[i] * std::polar(1.0, -w * static_cast<double>(i));
        for (size_t i = 0; i < b.size(); ++i) hb += b[i] * std::polar(1.0, -w * static_cast<double>(i));
        worst = std::max(worst, std::abs(ha - hb));
    }
    return worst;
}

TEST(FirDesign, IdealTapsMatchBoxcarFirwin) {
    for (const auto &r : kFirRefs) {
        std::vector<double> h(r.n);
        ASSERT_EQ(zmFIRCoefs(r.type, r.n, h.data(), r.fs, r.flo, r.fhi), kOk) << r.type << " " << r.n;
        // The sine arguments are stepped tap by tap, so rounding grows with
        // the length: 1e-15 plus 5e-16 per tap.
        const double tol = 1e-15 + 5e-16 * r.n;
        for (int i = 0; i < r.n; ++i) EXPECT_NEAR(h[i], r.taps[i], tol) << r.type << " n " << r.n << " tap " << i;
    }
}

TEST(FirDesign, IdealTapsRefusals) {
    std::vector<double> h(8, 7.0);
    struct Case { int type, n; double fs, lo, hi; errnum code; };
    const Case cases[] = {
        {4, 5, 1, 0.1, 0.2, kErrSelector},   {0, 0, 1, 0.1, 0.2, kErrMomentOrder},
        {0, 5, 1, 0.6, 0.2, kErrNyquist},    {2, 5, 1, 0.1, 0.7, kErrNyquist},
        {0, 5, 1, 0.0, 0.2, kErrCutoffs},    {2, 5, 1, 0.3, 0.2, kErrCutoffs},
        {1, 6, 1, 0.1, 0.2, kErrFilterGain}, {3, 6, 1, 0.1, 0.2, kErrFilterGain},
        {0, 5, 1, 0.1, 9.0, kOk},  // lowpass ignores f_high
    };
    for (const auto &c : cases) EXPECT_EQ(zmFIRCoefs(c.type, c.n, h.data(), c.fs, c.lo, c.hi), c.code) << c.type;
}

TEST(FirDesign, RemezMatchesScipy) {
    for (const auto &r : kRemezRefs) {
        std::vector<double> h(r.n, 0.0);
        double ripple = -1;
        ASSERT_EQ(RemezExchange(r.nb, r.desired, r.weight, r.edges, r.kind, r.n, 1.0, h.data(), &ripple, 25), kOk)
            << r.name;
        EXPECT_GT(ripple, 0) << r.name;
        EXPECT_LT(ResponseGap(h, r.taps), 1e-10) << r.name;
    }
}

TEST(FirDesign, RemezEquirippleLowpass) {
    // Pass- and stopband errors both reach the reported ripple.
    const double d[] = {1, 0}, w[] = {1, 1}, e[] = {0, 0.2, 0.25, 0.5};
    std::vector<double> h(24);
    double ripple = 0;
    ASSERT_EQ(RemezExchange(2, d, w, e, 1, 24, 1.0, h.data(), &ripple, 0), kOk);
    double passMax = 0, stopMax = 0;
    for (int k = 0; k <= 2000; ++k) {
        const double f = 0.5 * k / 2000.0;
        std::complex<double> H;
        for (int i = 0; i < 24; ++i) H += h[i] * std::polar(1.0, -2 * M_PI * f * i);
        if (f <= 0.2) passMax = std::max(passMax, std::fabs(std::abs(H) - 1));
        if (f >= 0.25) stopMax = std::max(stopMax, std::abs(H));
    }
    // The design grid holds 16 points per cosine term; between its points
    // the error may exceed the ripple by a fraction of a percent.
    EXPECT_GE(passMax, ripple * (1 - 1e-9));
    EXPECT_GE(stopMax, ripple * (1 - 1e-9));
    EXPECT_LT(passMax, ripple * 1.01);
    EXPECT_LT(stopMax, ripple * 1.01);
}

TEST(FirDesign, RemezLongDesignsStayFinite) {
    // Raw Lagrange products underflow near 1550 taps and overflow near 2000;
    // the scaled weights keep such designs finite.
    const double d[] = {1, 0}, w[] = {1, 1};
    const double eNarrow[] = {0, 0.1, 0.102, 0.5}, eWide[] = {0, 0.1, 0.2, 0.5};
    for (int n : {1601, 2000}) {
        std::vector<double> h(n, 0.0);
        double ripple = 0;
        ASSERT_EQ(RemezExchange(2, d, w, eNarrow, 1, n, 1.0, h.data(), &ripple, 0), kOk) << n;
        for (double v : h) ASSERT_TRUE(std::isfinite(v)) << n;
        EXPECT_GT(ripple, 0.0);
        EXPECT_LT(ripple, 0.01);
        // A ripple below rounding makes the deviation stall: a clear code,
        // taps untouched.
        std::vector<double> g(n, 0.0);
        EXPECT_EQ(RemezExchange(2, d, w, eWide, 1, n, 1.0, g.data(), &ripple, 0), kErrFilterEdge) << n;
        for (double v : g) ASSERT_EQ(v, 0.0) << n;
    }
}

// The weights as first defined: the running product renormalised by frexp
// after every factor, then all scaled to the largest.
bool WeightsRenormalisingEveryFactor(const std::vector<double> &x, std::vector<double> *lw) {
    const size_t m = x.size();
    std::vector<int> ex(m);
    int maxExp = 0;
    for (size_t k = 0; k < m; ++k) {
        double prod = 1.0;
        int e = 0;
        for (size_t j = 0; j < m; ++j) {
            if (j == k) continue;
            int pe = 0;
            prod = std::frexp(prod * (x[k] - x[j]), &pe);
            e += pe;
            if (prod == 0.0) return false;
        }
        (*lw)[k] = 1.0 / prod;
        ex[k] = -e;
        if (k == 0 || -e > maxExp) maxExp = -e;
    }
    for (size_t k = 0; k < m; ++k) (*lw)[k] = std::ldexp((*lw)[k], ex[k] - maxExp);
    return true;
}

TEST(FirDesign, RemezWeightsBitEqualToEveryFactorRenormalised) {
    // The products of a long reference set leave [2^-400, 2^400] many times
    // (they reach about 2^-2000); clustered points near 1 give tiny factors;
    // a factor below 2^-500 takes the careful path; a repeated point makes a
    // product 0.
    std::vector<std::vector<double>> sets;
    std::vector<double> longSet, clustered;
    for (int k = 0; k < 2046; ++k) longSet.push_back(std::cos(2 * M_PI * 0.5 * k / 2045.0));
    for (int k = 0; k < 300; ++k) clustered.push_back(k < 150 ? 1.0 - k * 1e-9 : std::cos(M_PI * k / 300.0));
    sets.push_back(longSet);
    sets.push_back(clustered);
    sets.push_back({-0.3, 0.0, 0x1.8p-1060, 0x1p-600, 0.5, 0.75});
    for (const auto &x : sets) {
        std::vector<double> want(x.size()), got(x.size()), exps(x.size());
        ASSERT_TRUE(WeightsRenormalisingEveryFactor(x, &want));
        ASSERT_TRUE(RemezLagrangeWeights(x.data(), static_cast<ptrdiff_t>(x.size()), got.data(), exps.data()));
        for (size_t k = 0; k < x.size(); ++k)
            ASSERT_EQ(std::memcmp(&want[k], &got[k], sizeof(double)), 0) << x.size() << " point " << k;
    }
    const std::vector<double> repeated = {0.1, 0.3, 0.1, 0.7};
    std::vector<double> lw(4), exps(4);
    EXPECT_FALSE(RemezLagrangeWeights(repeated.data(), 4, lw.data(), exps.data()));
}

TEST(FirDesign, RemezStopbandWeightNearUnderflowFailsAtOnce) {
    // Weight 1.4e-309: 1/weight overflows and the deviation's denominator is
    // infinite. Weight 5e-301: the quotient underflows to 0 although its
    // numerator is not 0. Either way the deviation would read 0 and the
    // passes would run out the iteration limit (seconds at 2574 taps); the
    // design fails on the first pass instead, ripple and taps left alone.
    const double d[] = {1, 0}, e[] = {0, 0.6, 1.5, 5};
    const struct { double weight; int n; } cases[] = {{1.3689e-309, 21}, {1.3689e-309, 2574}, {5e-301, 161}};
    for (const auto &c : cases) {
        const double w[] = {1, c.weight};
        std::vector<double> h(c.n, 3.0);
        double ripple = 7;
        EXPECT_EQ(RemezExchange(2, d, w, e, 1, c.n, 10.0, h.data(), &ripple, 0), kErrFilterEdge) << c.n;
        EXPECT_EQ(ripple, 7.0) << c.n;
        for (double v : h) ASSERT_EQ(v, 3.0) << c.n;
    }
}

TEST(FirDesign, RemezManyBands) {
    // 40 alternating bands: every band keeps its points on the grid.
    std::vector<double> d, w, e;
    for (int b = 0; b < 40; ++b) {
        d.push_back(b % 2 == 0 ? 1.0 : 0.0);
        w.push_back(1.0);
        e.push_back(b == 0 ? 0.0 : b * 0.0125 + 0.001);
        e.push_back(b == 39 ? 0.5 : (b + 1) * 0.0125 - 0.001);
    }
    std::vector<double> h(9, 0.0);
    double ripple = 0;
    const errnum rc = RemezExchange(40, d.data(), w.data(), e.data(), 1, 9, 1.0, h.data(), &ripple, 0);
    EXPECT_TRUE(rc == kOk || rc == kErrFilterEdge);
    for (double v : h) EXPECT_TRUE(std::isfinite(v));
}

TEST(FirDesign, RemezRefusals) {
    const double d[] = {1, 0}, w[] = {1, 1}, e[] = {0, 0.2, 0.25, 0.5};
    const double dHalf[] = {1, 0.5}, eHil[] = {0.05, 0.5}, eLow[] = {0.2, 0.25};
    const double nan = std::nan("");
    const double eNan[] = {0, nan, 0.25, 0.5}, wZero[] = {1, 0}, eDesc[] = {0, 0.3, 0.25, 0.5};
    std::vector<double> h(5000, 0.0);
    double ripple = 0;
    struct Case { const char *what; int nb; const double *d, *w, *e; int kind, n; double fs; int limit; errnum code; };
    const Case cases[] = {
        {"two taps", 2, d, w, e, 1, 2, 1, 0, kErrFilterEdge},
        {"no bands", 0, d, w, e, 1, 24, 1, 0, kErrEmptyInput},
        {"NaN fs", 2, d, w, e, 1, 24, nan, 0, kErrFilterEdge},
        {"fs zero", 2, d, w, e, 1, 24, 0, 0, kErrCutoffs},
        {"NaN edge", 2, d, w, eNan, 1, 24, 1, 0, kErrFilterEdge},
        {"zero weight", 2, d, wZero, e, 1, 24, 1, 0, kErrCutoffs},
        {"above fs/2", 2, d, w, e, 1, 24, 0.9, 0, kErrNyquist},
        {"not increasing", 2, d, w, eDesc, 1, 24, 1, 0, kErrCutoffs},
        {"even length gain", 2, dHalf, w, e, 1, 24, 1, 0, kErrFilterGain},
        {"first edge", 1, d, w, eLow, 1, 25, 1, 0, kErrFilterEdge},
        {"hilbert odd at fs/2", 1, d, w, eHil, 3, 31, 1, 0, kErrFilterEdge},
        {"too long", 2, d, w, e, 1, 4093, 1, 0, kErrLengthTooLarge},
        {"limit 1", 2, d, w, e, 1, 24, 1, 1, kErrFilterEdge},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemezExchange(c.nb, c.d, c.w, c.e, c.kind, c.n, c.fs, h.data(), &ripple, c.limit), c.code)
            << c.what;
    // The even Hilbert design reaches fs/2 legitimately.
    EXPECT_EQ(RemezExchange(1, d, w, eHil, 3, 30, 1, h.data(), &ripple, 0), kOk);
    // Limit 1 runs no pass: ripple 0. Limit 2 runs one: its deviation.
    ripple = 5;
    EXPECT_EQ(RemezExchange(2, d, w, e, 1, 24, 1, h.data(), &ripple, 1), kErrFilterEdge);
    EXPECT_EQ(ripple, 0.0);
    EXPECT_EQ(RemezExchange(2, d, w, e, 1, 24, 1, h.data(), &ripple, 2), kErrFilterEdge);
    EXPECT_GT(ripple, 0.0);
}

}  // namespace
