// Narrowband (interpolated) FIR design and filtering: the documented
// estimates, every kind meeting its ripple and attenuation on a dense
// frequency grid, the clamp of loose specifications and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "filters/narrowband.h"

namespace {

// Impulse response of the whole filter (the stages and, for the complement
// kinds, the delayed input).
std::vector<double> Impulse(const NarrowFIRDesign &d) {
    std::vector<double> y(NarrowFilterLength(1, d.L, d.nM, d.nI));
    const double one = 1.0;
    EXPECT_EQ(zmFIRnarrowFilter(&one, 1, y.data(), d.kind, d.L, d.model.get(), d.nM, d.image.get(), d.nI), kOk);
    return y;
}

double Magnitude(const std::vector<double> &h, double f) {
    std::complex<double> s = 0;
    for (size_t k = 0; k < h.size(); ++k) s += h[k] * std::polar(1.0, -2 * M_PI * f * static_cast<double>(k));
    return std::abs(s);
}

struct Spec {
    const char *name;
    int type;
    double fs, pass, stop, centre, ripple, atten;
    int kind;
    // Passband and stopband intervals in the unit of fs.
    std::vector<std::pair<double, double>> passbands, stopbands;
};

TEST(Narrowband, DocumentedEstimates) {
    int32_t L = 0;
    int64_t nM = 0, nI = 0;
    NarrowFIRInterpFactor(&L, &nM, &nI, 1000, 10, 20, 0.01, 1e-3);
    EXPECT_EQ(L, 8);
    EXPECT_EQ(nM, 34);
    EXPECT_EQ(nI, 28);
    // A wide transition: one filter is shorter than the pair.
    NarrowFIRInterpFactor(&L, &nM, &nI, 1000, 100, 200, 0.01, 1e-3);
    EXPECT_EQ(L, 1);
    EXPECT_EQ(nI, 0);
}

TEST(Narrowband, EveryKindMeetsItsSpecification) {
    const Spec specs[] = {
        {"narrow lowpass", 0, 1000, 10, 20, 0, 0.01, 60, 0, {{0, 10}}, {{20, 500}}},
        {"wide lowpass", 0, 1000, 400, 420, 0, 0.01, 50, 4, {{0, 400}}, {{420, 500}}},
        {"narrow highpass", 1, 1000, 480, 465, 0, 0.01, 50, 1, {{480, 500}}, {{0, 465}}},
        {"wide highpass", 1, 1000, 40, 25, 0, 0.02, 50, 5, {{40, 500}}, {{0, 25}}},
        {"bandpass", 2, 1000, 20, 50, 130, 0.01, 50, 2, {{120, 140}}, {{0, 105}, {155, 500}}},
        {"bandstop", 3, 1000, 60, 20, 200, 0.02, 40, 3, {{0, 170}, {230, 500}}, {{190, 210}}},
        {"single-stage lowpass", 0, 1000, 100, 200, 0, 0.01, 60, 0, {{0, 100}}, {{200, 500}}},
    };
    for (const Spec &s : specs) {
        SCOPED_TRACE(s.name);
        NarrowFIRDesign d;
        ASSERT_EQ(zmFIRNarrowCoef(s.type, &d, s.fs, s.pass, s.stop, s.centre, s.ripple, s.atten), kOk);
        EXPECT_EQ(d.kind, s.kind);
        if (s.kind != 0) {
            EXPECT_EQ(d.nM % 2, 1);
            if (d.L > 1) EXPECT_EQ(d.nI % 2, 1);
        }
        if (d.L == 1) EXPECT_EQ(d.nI, 0);
        const auto h = Impulse(d);
        const double ds = std::pow(10.0, -s.atten / 20);
        // The two stages each meet half the passband ripple, so the cascade
        // stays within the ripple (2 % margin for the product of the stages).
        double worstPass = 0, worstStop = 0;
        for (auto [lo, hi] : s.passbands)
            for (double f = lo; f <= hi; f += (hi - lo) / 200)
                worstPass = std::max(worstPass, std::abs(Magnitude(h, f / s.fs) - 1));
        for (auto [lo, hi] : s.stopbands)
            for (double f = lo; f <= hi; f += (hi - lo) / 400) worstStop = std::max(worstStop, Magnitude(h, f / s.fs));
        EXPECT_LE(worstPass, 1.02 * s.ripple) << "L " << d.L << " nM " << d.nM << " nI " << d.nI;
        EXPECT_LE(worstStop, 1.02 * ds) << "L " << d.L << " nM " << d.nM << " nI " << d.nI;
    }
}

TEST(Narrowband, DocumentedLowpassIsInterpolated) {
    NarrowFIRDesign d;
    ASSERT_EQ(zmFIRNarrowCoef(0, &d, 1000, 10, 20, 0, 0.01, 60), kOk);
    EXPECT_EQ(d.L, 8);
    EXPECT_GE(d.nM, 34);
    EXPECT_GE(d.nI, 28);
    EXPECT_EQ(NarrowFilterLength(100, d.L, d.nM, d.nI), 100 + d.nI - 1 + 8 * (d.nM - 1));
}

TEST(Narrowband, LooseSpecificationStartsFromThreeTaps) {
    // One filter would be estimated at a single tap; the design starts from
    // the shortest the exchange can make instead of failing.
    NarrowFIRDesign d;
    ASSERT_EQ(zmFIRNarrowCoef(0, &d, 1, 0.1, 0.4, 0, 0.1, 20), kOk);
    EXPECT_EQ(d.L, 1);
    EXPECT_GE(d.nM, 3);
}

TEST(Narrowband, Refusals) {
    struct Case { const char *what; int type; double pass, stop, centre, ripple, atten; errnum want; };
    const Case cases[] = {
        {"stop width not above pass width", 2, 50, 40, 200, 0.01, 40, kErrFilterEdge},
        {"ripple 0", 0, 10, 20, 0, 0, 40, kErrFilterEdge},
        {"ripple NaN", 0, 10, 20, 0, std::nan(""), 40, kErrFilterEdge},
        // Mended: deviations below the spacing of doubles at the unit gain
        // ran the exchange's passes for seconds at thousands of taps.
        {"ripple below 2^-52", 0, 1e-300, 0.875, 700, 1e-200, 0, kErrFilterEdge},
        {"ripple just below 2^-52", 0, 10, 20, 0, 0x1p-53, 40, kErrFilterEdge},
        {"attenuation beyond 2^-52", 0, 10, 20, 0, 0.01, 320, kErrFilterEdge},
        {"type 4", 4, 10, 20, 0, 0.01, 40, kErrFilterEdge},
        {"stop above fs/2", 0, 10, 600, 0, 0.01, 40, kErrFilterEdge},
        {"bandpass centre beyond fs/2: edges out of order", 2, 20, 40, 600, 0.01, 40, kErrCutoffs},
        {"too many taps", 0, 10, 10.001, 0, 1e-4, 120, kErrLengthTooLarge},
    };
    for (const Case &c : cases) {
        NarrowFIRDesign d;
        EXPECT_EQ(zmFIRNarrowCoef(c.type, &d, 1000, c.pass, c.stop, c.centre, c.ripple, c.atten), c.want) << c.what;
    }
}

TEST(Narrowband, FilterRefusals) {
    const double x[3] = {1, 2, 3}, g[3] = {1, 1, 1};
    double y[16];
    EXPECT_EQ(zmFIRnarrowFilter(x, 0, y, 0, 1, g, 3, nullptr, 0), kErrEmptyInput);
    EXPECT_EQ(zmFIRnarrowFilter(x, 3, y, 0, 1, g, 0, nullptr, 0), kErrEmptyInput);
    EXPECT_EQ(zmFIRnarrowFilter(x, 3, y, 0, 2, g, 3, nullptr, 0), kErrEmptyInput);
    EXPECT_EQ(zmFIRnarrowFilter(x, 3, y, 0, 0, g, 3, g, 3), kErrNotPositive);
    // Strided: image {1}, model {1, 1, 1} at stride 2 gives x, 0, x, 0, x.
    const double one = 1;
    ASSERT_EQ(zmFIRnarrowFilter(x, 3, y, 0, 2, g, 3, &one, 1), kOk);
    const double want[7] = {1, 2, 4, 2, 4, 2, 3};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(y[i], want[i]) << i;
}

}  // namespace
