// Convolution, correlation, autocorrelation and deconvolution cores against
// numpy/scipy (ref_convolution.inc), the small worked cases, the selectors
// and the faults mended in these cores.
#include <limits>

#include "conv_support.h"
#include "support/failure_sweep.h"
#include "transforms/convolution.h"
#include "transforms/iir.h"

namespace {

using namespace convtest;

// The largest magnitude of the un-normalised correlation with c's sizes
// (the normalisation is p[1] for "auto", p[2] otherwise).
double UnnormalisedScale(const RefCase &c) {
    const bool autoKind = std::string(c.kind) == "auto";
    for (const RefCase &r : kConvRef) {
        if (std::string(r.kind) != c.kind || r.p[0] != c.p[0]) continue;
        if (autoKind ? r.p[1] == 0 : (r.p[1] == c.p[1] && r.p[2] == 0)) return r.scale;
    }
    return c.scale;
}

// Both algorithms for every reference case. Tolerance: every sampled element
// within 1e-13 of the largest reference magnitude (checksums within
// 1e-13 max sqrt(len)); the direct and FFT results agree to 1e-13 of the
// largest output. Normalisation 1 divides the middle outputs by up to
// min(n, m) but the end outputs by 1, so its errors are measured against the
// largest output before normalisation.
TEST(ConvolutionCores, MatchNumpyAndScipyByBothAlgorithms) {
    for (const RefCase &given : kConvRef) {
        RefCase c = given;
        const std::string kind = c.kind;
        const bool overlapNorm = (kind == "auto" && c.p[1] == 1) || ((kind == "corr" || kind == "cxcorr") && c.p[2] == 1);
        const double gapScale = overlapNorm ? UnnormalisedScale(c) / c.scale : 1.0;
        if (overlapNorm) c.scale = UnnormalisedScale(c);
        const int n = c.p[0], m = c.p[1], norm = c.p[2];
        if (kind == "conv" || kind == "corr" || kind == "auto") {
            const auto x = Signal(n, 1);
            const auto h = kind == "auto" ? x : Signal(m, 2);
            const int mm = kind == "auto" ? n : m;
            const int nn = kind == "auto" ? c.p[1] : norm;   // normalisation
            std::vector<double> out[2];
            for (int alg = 0; alg < 2; ++alg) {
                out[alg].assign(n + mm - 1, -7.0);
                errnum rc;
                if (kind == "conv")
                    rc = zmConvolution(x.data(), n, h.data(), m, alg, out[alg].data());
                else if (kind == "corr")
                    rc = zmCorrelation(x.data(), n, h.data(), m, alg, out[alg].data(), nn);
                else if (alg == 1)
                    rc = zmAutoCorrelation(x.data(), n, out[alg].data(), nn);
                else   // the same array twice through the direct sum
                    rc = zmCorrelation(x.data(), n, x.data(), n, 0, out[alg].data(), nn);
                ASSERT_EQ(rc, 0) << Label(c);
                ExpectRef(c, out[alg], alg ? "fft" : "direct");
            }
            EXPECT_LE(RelativeGap(out[0], out[1]), 1e-13 * gapScale) << Label(c, "direct vs fft");
        } else if (kind == "cxconv" || kind == "cxcorr") {
            const auto z = CSignal(n, 3), w = CSignal(m, 5);
            std::vector<complexnum> out[2];
            for (int alg = 0; alg < 2; ++alg) {
                out[alg].assign(n + m - 1, complexnum{-7, -7});
                const errnum rc = kind == "cxconv"
                                      ? zmCxConvolution(z.data(), n, w.data(), m, out[alg].data(), alg)
                                      : zmCxCorrelation(z.data(), n, w.data(), m, out[alg].data(), alg, norm);
                ASSERT_EQ(rc, 0) << Label(c);
                ExpectRef(c, out[alg], alg ? "fft" : "direct");
            }
            EXPECT_LE(RelativeGap(out[0], out[1]), 1e-13 * gapScale) << Label(c, "direct vs fft");
        }
    }
    transformtest::PrintWorstErrors("1-D convolution and correlation cores");
}

std::vector<double> DeconvKernel(int m, int shape) {
    switch (shape) {
        case 0: {
            std::vector<double> g = Signal(m, 2);
            for (double &v : g) v = 0.5 * v / m;
            g[0] = 1.0;
            return g;
        }
        case 1: return {1.0, 1.0};
        case 2: return {0.0, 1.0, 1.0};
        case 3: return {1.0, -1.0};
        default: return {1.0, 0.0, 1.0};
    }
}

// y = x * g (shapes 0-2) or a y that g does not divide (3, 4): the quotient.
// Tolerance as above.
TEST(ConvolutionCores, DeconvolutionMatchesScipy) {
    for (const RefCase &c : kConvRef) {
        if (std::string(c.kind) != "deconv") continue;
        const int n = c.p[0], m = c.p[1], shape = c.p[2];
        const std::vector<double> g = DeconvKernel(m, shape);
        std::vector<double> y;
        if (shape <= 2) {
            const auto x = Signal(n - m + 1, 1);
            y.assign(n, 0.0);
            ASSERT_EQ(zmConvolution(x.data(), n - m + 1, g.data(), m, 0, y.data()), 0);
        } else {
            y = Signal(n, 4);
        }
        std::vector<double> out(n - m + 1, -7.0);
        ASSERT_EQ(zmDeconvolution(y.data(), n, g.data(), m, out.data()), 0) << Label(c);
        ExpectRef(c, out, "");
        // In place: the quotient over y's own first elements.
        ASSERT_EQ(zmDeconvolution(y.data(), n, g.data(), m, y.data()), 0);
        y.resize(out.size());
        ExpectSameBits(out, y, Label(c, "in place"));
    }
    transformtest::PrintWorstErrors("deconvolution core");
}

// The direct sum accumulates every output in increasing i from 0, one
// rounded product and one rounded sum per term, whatever vector width the
// machine picks: the same bits as the plain loop, tails included.
TEST(ConvolutionCores, DirectSumHasTheDocumentedOrder) {
    for (int m : {1, 2, 3, 5, 8, 31}) {
        const int n = 37;
        const auto x = Signal(n, 1), h = Signal(m, 2);
        std::vector<double> want(n + m - 1, 0.0), got(n + m - 1);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j) want[i + j] += x[i] * h[j];
        ASSERT_EQ(zmConvolution(x.data(), n, h.data(), m, 0, got.data()), 0);
        ExpectSameBits(got, want, "m = " + std::to_string(m));
    }
}

// The worked cases: exact inputs, results to 1e-14 absolute.
TEST(ConvolutionCores, SmallWorkedCases) {
    struct Case {
        const char *what;
        std::function<errnum(double *)> run;
        std::vector<double> want;
    };
    const double x3[] = {1, 2, 3}, h3[] = {0, 1, 0.5}, x2[] = {1, 2}, ones[] = {1, 1, 1};
    const double yd1[] = {1, 2.5, 4, 1.5}, hd1[] = {1, 0.5}, yd2[] = {1, 3, 5, 3}, hd2[] = {1, 1};
    const double yd3[] = {0, 1, 2}, hd3[] = {0, 1}, yd4[] = {0, 1, 3, 2}, hd4[] = {0, 1, 1};
    const std::vector<Case> cases = {
        {"conv direct", [&](double *o) { return zmConvolution(x3, 3, h3, 3, 0, o); }, {0, 1, 2.5, 4, 1.5}},
        {"conv fft", [&](double *o) { return zmConvolution(x3, 3, h3, 3, 1, o); }, {0, 1, 2.5, 4, 1.5}},
        {"corr norm 0", [&](double *o) { return zmCorrelation(x2, 2, ones, 3, 0, o, 0); }, {2, 3, 3, 1}},
        {"corr norm 1", [&](double *o) { return zmCorrelation(x2, 2, ones, 3, 1, o, 1); }, {2, 1.5, 1.5, 1}},
        {"corr norm 2", [&](double *o) { return zmCorrelation(x2, 2, ones, 3, 0, o, 2); }, {2. / 3, 1, 1, 1. / 3}},
        {"auto", [&](double *o) { return zmAutoCorrelation(x3, 3, o, 0); }, {3, 8, 14, 8, 3}},
        {"deconv spectral", [&](double *o) { return zmDeconvolution(yd1, 4, hd1, 2, o); }, {1, 2, 3}},
        {"deconv nyquist zero", [&](double *o) { return zmDeconvolution(yd2, 4, hd2, 2, o); }, {1, 2, 3}},
        {"deconv leading zero", [&](double *o) { return zmDeconvolution(yd3, 3, hd3, 2, o); }, {1, 2}},
        {"deconv skipped zero", [&](double *o) { return zmDeconvolution(yd4, 4, hd4, 3, o); }, {1, 2}},
    };
    for (const Case &c : cases) {
        std::vector<double> out(c.want.size(), -7.0);
        ASSERT_EQ(c.run(out.data()), 0) << c.what;
        for (size_t k = 0; k < out.size(); ++k) EXPECT_NEAR(out[k], c.want[k], 1e-14) << c.what << " [" << k << "]";
    }
    const complexnum i1[] = {{0, 1}};
    complexnum o{-7, -7};
    ASSERT_EQ(zmCxCorrelation(i1, 1, i1, 1, &o, 0, 0), 0);
    EXPECT_EQ(o.re, 1.0);
    EXPECT_EQ(o.im, 0.0);
}

// Refused calls leave the output as it was.
TEST(ConvolutionCores, RefusedArgumentsWriteNothing) {
    const double x[] = {1, 2, 3}, zeros[] = {0, 0};
    const complexnum z[] = {{1, 0}, {0, 1}};
    struct Case {
        const char *what;
        std::function<errnum(double *)> run;
        errnum code;
    };
    const std::vector<Case> cases = {
        {"conv n 0", [&](double *o) { return zmConvolution(x, 0, x, 3, 0, o); }, kErrEmptyInput},
        {"conv m 0", [&](double *o) { return zmConvolution(x, 3, x, 0, 1, o); }, kErrEmptyInput},
        {"conv algorithm 2", [&](double *o) { return zmConvolution(x, 3, x, 3, 2, o); }, kErrSelector},
        {"conv algorithm -1", [&](double *o) { return zmConvolution(x, 3, x, 3, -1, o); }, kErrSelector},
        {"cxconv algorithm 2",
         [&](double *o) { return zmCxConvolution(z, 2, z, 2, reinterpret_cast<complexnum *>(o), 2); }, kErrSelector},
        {"corr algorithm 2", [&](double *o) { return zmCorrelation(x, 3, x, 2, 2, o, 0); }, kErrSelector},
        {"corr normalisation 3", [&](double *o) { return zmCorrelation(x, 3, x, 2, 1, o, 3); }, kErrSelector},
        {"corr normalisation -1", [&](double *o) { return zmCorrelation(x, 3, x, 2, 0, o, -1); }, kErrSelector},
        {"cxcorr normalisation 3",
         [&](double *o) { return zmCxCorrelation(z, 2, z, 2, reinterpret_cast<complexnum *>(o), 0, 3); },
         kErrSelector},
        {"auto n 0", [&](double *o) { return zmAutoCorrelation(x, 0, o, 0); }, kErrEmptyInput},
        {"deconv m > n", [&](double *o) { return zmDeconvolution(x, 2, x, 3, o); }, kErrSizeMismatch},
        {"deconv empty h", [&](double *o) { return zmDeconvolution(x, 3, x, 0, o); }, kErrEmptyInput},
        {"deconv all-zero h", [&](double *o) { return zmDeconvolution(x, 3, zeros, 2, o); }, kErrZeroParameter},
        // Refused on the count alone: y is never read.
        {"deconv n above 8388608", [&](double *o) { return zmDeconvolution(x, 8388609, x, 1, o); },
         kErrLengthTooLarge},
        {"conv n+m-1 above int32",
         [&](double *o) { return zmConvolution(x, INT32_MAX, x, 2, 0, o); }, kErrLengthTooLarge},
    };
    for (const Case &c : cases) {
        std::vector<double> out(8, -7.0);
        EXPECT_EQ(c.run(out.data()), c.code) << c.what;
        for (double v : out) EXPECT_EQ(v, -7.0) << c.what << ": output written";
    }
}

// The autocorrelation route used to be taken for x == y whatever m, writing
// 2n-1 outputs into n+m-1: now it needs the same length as well.
TEST(ConvolutionCores, SameArrayWithShorterSecondLengthIsACrossCorrelation) {
    const auto x = Signal(40, 1);
    const std::vector<double> y(x.begin(), x.begin() + 7);
    std::vector<double> got(40 + 7 - 1), want(40 + 7 - 1);
    ASSERT_EQ(zmCorrelation(x.data(), 40, x.data(), 7, 1, got.data(), 0), 0);
    ASSERT_EQ(zmCorrelation(x.data(), 40, y.data(), 7, 1, want.data(), 0), 0);
    ExpectSameBits(got, want, "x with its own first 7 elements");
}

// The near-zero test on H is relative: scaling y and h together changes
// neither the route nor the quotient. y here is not divisible by h, so the
// spectral and the time-domain routes give different answers.
TEST(ConvolutionCores, DeconvolutionRouteIsScaleInvariant) {
    const std::vector<double> y = {1, 2.5, 4, 2, -1, 0.25, 3};
    const std::vector<double> h = {1, 0.5, 0.25};
    std::vector<double> base(5);
    ASSERT_EQ(zmDeconvolution(y.data(), 7, h.data(), 3, base.data()), 0);
    for (double s : {1e-20, 1e-100, 1e20, 1e100}) {
        std::vector<double> ys(y), hs(h), out(5);
        for (double &v : ys) v *= s;
        for (double &v : hs) v *= s;
        ASSERT_EQ(zmDeconvolution(ys.data(), 7, hs.data(), 3, out.data()), 0);
        for (size_t k = 0; k < out.size(); ++k) EXPECT_NEAR(out[k], base[k], 1e-13 * 4) << "scale " << s << " [" << k << "]";
    }
}

// The time-domain route equals filtering the unit impulse with numerator y
// and denominator h' (h without its leading zeros) through the IIR kernel,
// bit for bit, and runs in O(K m): a 2^20-sample y divided by [1, 1] (zero
// Nyquist bin) takes well under a second.
TEST(ConvolutionCores, TimeDomainDeconvolutionIsTheKernelRecursion) {
    for (const std::vector<double> &h : {std::vector<double>{1, 1}, std::vector<double>{0, 1, 1},
                                         std::vector<double>{1, -1}, std::vector<double>{0, 0, 2, 0, 2}}) {
        const int n = 300, m = static_cast<int>(h.size()), K = n - m + 1;
        int z = 0;
        while (h[z] == 0.0) ++z;
        const auto y = Signal(n, 4);
        std::vector<double> got(K);
        ASSERT_EQ(zmDeconvolution(y.data(), n, h.data(), m, got.data()), 0);
        std::vector<double> w(z + K, 0.0), xs(n - 1, 0.0), ys(m - z - 1, 0.0);
        w[0] = 1.0;
        ASSERT_EQ(zmIIRFilter(w.data(), z + K, h.data() + z, ys.data(), m - z, y.data(), xs.data(), n, w.data()), 0);
        ExpectSameBits(got, std::vector<double>(w.begin() + z, w.end()), "h of " + std::to_string(m));
    }
    const int n = 1 << 20;
    std::vector<double> x = Signal(n - 1, 1), y(n), out(n - 1);
    const double h[] = {1, 1};
    ASSERT_EQ(zmConvolution(x.data(), n - 1, h, 2, 0, y.data()), 0);
    ASSERT_EQ(zmDeconvolution(y.data(), n, h, 2, out.data()), 0);
    double worst = 0;
    for (int k = 0; k < n - 1; ++k) worst = std::max(worst, std::fabs(out[k] - x[k]));
    EXPECT_LE(worst, 1e-9);   // the recursion by (1 + z) accumulates rounding over 2^20 steps
}

// A failed allocation or table at every index gives -20001 (an engine
// failure in a generic or Rader pass included) and leaks nothing.
TEST(ConvolutionCores, AllocationFailureAtEveryIndex) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "built without the allocation hook";
    const auto x = Signal(60, 1), h = Signal(53, 2);
    const auto z = CSignal(60, 3), w = CSignal(53, 5);
    const auto b = Signal(48 * 50, 2);
    const auto cb = CSignal(48, 5);
    std::vector<double> out(200), m2(60 * 60 * 4);
    std::vector<complexnum> cout(200), cm2(60 * 60 * 4);
    const std::vector<std::pair<const char *, std::function<int32_t()>>> calls = {
        {"conv fft", [&] { return zmConvolution(x.data(), 60, h.data(), 53, 1, out.data()); }},
        {"cxconv direct", [&] { return zmCxConvolution(z.data(), 60, w.data(), 53, cout.data(), 0); }},
        {"cxconv fft", [&] { return zmCxConvolution(z.data(), 60, w.data(), 53, cout.data(), 1); }},
        {"corr fft", [&] { return zmCorrelation(x.data(), 60, h.data(), 53, 1, out.data(), 1); }},
        {"auto", [&] { return zmAutoCorrelation(x.data(), 60, out.data(), 2); }},
        {"cxcorr fft", [&] { return zmCxCorrelation(z.data(), 60, w.data(), 53, cout.data(), 1, 1); }},
        {"deconv", [&] { return zmDeconvolution(x.data(), 60, h.data(), 5, out.data()); }},
        // 53 x 59 full size: Rader passes in both directions.
        {"2-D fft", [&] { return zmConvolve_2D(x.data(), 6, 10, b.data(), 48, 50, m2.data(), 0, 1); }},
        {"2-D same", [&] { return zmConvolve_2D(x.data(), 6, 10, b.data(), 48, 5, m2.data(), 1, 0); }},
        {"2-D cx corr", [&] { return zmCxCorrelation_2D(z.data(), 6, 10, cb.data(), 48, 1, cm2.data(), 1); }},
    };
    for (const auto &c : calls) {
        const int64_t count = testhost::SweepAllocFailures(c.second, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, kErrNoMemory) << c.first << " allocation " << k;
        });
        EXPECT_GT(count, 0) << c.first;
    }
}

}  // namespace
