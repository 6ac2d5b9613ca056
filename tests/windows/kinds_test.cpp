// Small windows whose values are known exactly, the rules of each form, and
// the faults mended on the way: accurate Kaiser weights for large beta, the
// short Dolph-Chebyshev lengths, a scaled cosine sum with a_0 = 0, the kind
// check of the symmetric form, and NaN parameters that would become counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "windows/windows.h"

namespace {

const double kNaN = NAN;

std::vector<double> Ones(int n) { return std::vector<double>(n, 1.0); }

void ExpectWindow(const std::vector<double> &got, const std::vector<double> &want, double tol, const char *what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " k " << k;
}

// Windows of 1 to 5 points whose values the definitions give exactly.
TEST(WindowKinds, ShortWindowsOfEveryShape) {
    struct Case {
        const char *what;
        int kind, symmetric, n;
        double p;
        std::vector<double> want;
    };
    const Case cases[] = {
        {"Hanning 4", kWinHanning, 0, 4, kNaN, {0, 0.5, 1, 0.5}},
        {"symmetric Hanning 5", kWinHanning, 1, 5, kNaN, {0, 0.5, 1, 0.5, 0}},
        {"symmetric Hanning 2", kWinHanning, 1, 2, kNaN, {0, 0}},
        {"symmetric Hamming 2", kWinHamming, 1, 2, kNaN, {0.08, 0.08}},
        {"triangle 1", kWinTriangle, 0, 1, kNaN, {0}},
        {"triangle 4", kWinTriangle, 0, 4, kNaN, {0, 0.5, 1, 0.5}},
        {"symmetric triangle 5", kWinTriangle, 1, 5, kNaN, {0, 0.5, 1, 0.5, 0}},
        {"Bartlett-Hann 1", kWinBartHann, 0, 1, kNaN, {1}},
        {"Bartlett-Hann 2", kWinBartHann, 0, 2, kNaN, {0, 1}},
        {"Bohman 2", kWinBohman, 0, 2, kNaN, {0, 1}},
        {"symmetric Bohman 2", kWinBohman, 1, 2, kNaN, {0, 0}},
        {"Welch 4", kWinWelch, 0, 4, kNaN, {0, 0.75, 1, 0.75}},
        {"Parzen 4", kWinParzen, 0, 4, kNaN, {0, 0.25, 1, 0.25}},
        {"Kaiser beta 0", kWinKaiser, 0, 5, 0.0, {1, 1, 1, 1, 1}},
        {"Gaussian 1", kWinGaussian, 0, 1, 0.3, {1}},
        {"Dolph-Chebyshev symmetric 2", kWinDolphChebyshev, 1, 2, 60.0, {1, 1}},
        {"cosine taper 0.2 of 10", kWinCosTapered, 0, 10, 0.2, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"force 50 of 5", kWinForce, 0, 5, 50.0, {1, 1, 0, 0, 0}},
        {"force 200 of 3", kWinForce, 0, 3, 200.0, {1, 1, 1}},
        {"force -inf", kWinForce, 0, 3, -HUGE_VAL, {0, 0, 0}},
        {"force 1e300", kWinForce, 0, 3, 1e300, {1, 1, 1}},
        {"exponential f = 1", kWinExponential, 0, 4, 1.0, {1, 1, 1, 1}},
        {"exponential f = 0.25", kWinExponential, 0, 3, 0.25, {1, 0.5, 0.25}},
        {"rectangle", kWinRectangle, 1, 3, kNaN, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        std::vector<double> x = Ones(c.n);
        ASSERT_EQ(zmAllWin(x.data(), c.n, c.kind, 0, c.symmetric, c.p), kOk) << c.what;
        ExpectWindow(x, c.want, 2e-16, c.what);
    }
}

TEST(WindowKinds, PeriodicIsTheSymmetricWindowOfOneMorePoint) {
    for (int n : {2, 3, 8, 33}) {
        for (double ratio : {10.0, 1000.0, 1e15}) {
            std::vector<double> p = Ones(n), s = Ones(n + 1);
            ASSERT_EQ(zmDolChebyWin(p.data(), n, 0, ratio), kOk);
            ASSERT_EQ(zmDolChebyWin(s.data(), n + 1, 1, ratio), kOk);
            s.pop_back();
            ExpectWindow(p, s, 1e-15, "Dolph-Chebyshev");
            EXPECT_NEAR(*std::max_element(p.begin(), p.end()), 1.0, 1e-15);
        }
        std::vector<double> p = Ones(n), s = Ones(n + 1);
        ASSERT_EQ(zmGaussWin(p.data(), n, 0, 0.3), kOk);
        ASSERT_EQ(zmGaussWin(s.data(), n + 1, 1, 0.3), kOk);
        s.pop_back();
        ExpectWindow(p, s, 1e-16, "Gaussian");
    }
}

TEST(WindowKinds, ParameterRulesOfTheCores) {
    // Dolph-Chebyshev: a ratio below 1 is 1; NaN gives a NaN window.
    std::vector<double> a = Ones(9), b = Ones(9);
    ASSERT_EQ(zmDolChebyWin(a.data(), 9, 1, 0.25), kOk);
    ASSERT_EQ(zmDolChebyWin(b.data(), 9, 1, 1.0), kOk);
    EXPECT_EQ(a, b);
    ASSERT_EQ(zmDolChebyWin(a.data(), 9, 0, kNaN), kOk);
    EXPECT_TRUE(std::isnan(a[4]));
    // Gaussian: sigma 0 or negative is 0.2.
    for (double sigma : {0.0, -1.0}) {
        a = Ones(7), b = Ones(7);
        ASSERT_EQ(zmGaussWin(a.data(), 7, 0, sigma), kOk);
        ASSERT_EQ(zmGaussWin(b.data(), 7, 0, 0.2), kOk);
        EXPECT_EQ(a, b);
    }
    // Cosine taper: r >= 1 is the periodic Hanning window, r <= 0 leaves x.
    a = Ones(8), b = Ones(8);
    ASSERT_EQ(zmCosTapered(a.data(), 8, 1.0), kOk);
    ASSERT_EQ(zmAllCosWin(b.data(), 8, kWinHanning, 0), kOk);
    EXPECT_EQ(a, b);
    a = Ones(8);
    ASSERT_EQ(zmCosTapered(a.data(), 8, -0.5), kOk);
    EXPECT_EQ(a, Ones(8));
    // Kaiser: negative beta is |beta|; one point is 1/I0(beta).
    a = Ones(6), b = Ones(6);
    ASSERT_EQ(zmKaiser(a.data(), 6, -7.5), kOk);
    ASSERT_EQ(zmKaiser(b.data(), 6, 7.5), kOk);
    EXPECT_EQ(a, b);
    double one = 3.0;
    ASSERT_EQ(zmKaiser(&one, 1, 5.0), kOk);
    EXPECT_NEAR(one, 3.0 / 27.239871823604446, 1e-15);  // I0(5), mpmath
}

// The dispatcher's defaults and dB conversion, against the direct cores.
TEST(WindowKinds, DispatcherDefaults) {
    struct Case {
        int kind;
        double p;
        double used;
    };
    for (const Case &c : {Case{kWinDolphChebyshev, kNaN, 1000.0}, Case{kWinDolphChebyshev, -3.0, 1000.0},
                          Case{kWinDolphChebyshev, 20.0, 10.0}, Case{kWinGaussian, kNaN, 0.2},
                          Case{kWinGaussian, -1.0, 0.2}, Case{kWinKaiser, kNaN, 0.0},
                          Case{kWinCosTapered, kNaN, 0.2}, Case{kWinForce, kNaN, 50.0},
                          Case{kWinExponential, kNaN, 0.1}, Case{kWinHanning, 5.0, 0.0}}) {
        EXPECT_EQ(DbToRatio(c.kind, WinParamDefault(c.kind, c.p)), c.used) << c.kind;
    }
    EXPECT_EQ(WinParamDefault(99, 5.0), 0.0);
    std::vector<double> a = Ones(16), b = Ones(16);
    ASSERT_EQ(zmAllWin(a.data(), 16, kWinDolphChebyshev, 0, 0, kNaN), kOk);
    ASSERT_EQ(zmDolChebyWin(b.data(), 16, 0, 1000.0), kOk);
    EXPECT_EQ(a, b);
    // The symmetric form takes the ratio as given.
    a = Ones(16), b = Ones(16);
    ASSERT_EQ(zmSymmWin(kWinDolphChebyshev, a.data(), 16, 50.0), kOk);
    ASSERT_EQ(zmDolChebyWin(b.data(), 16, 1, 50.0), kOk);
    EXPECT_EQ(a, b);
}

TEST(WindowKinds, ScaledForms) {
    std::vector<double> x = Ones(4);
    WindowConsts c{};
    ASSERT_EQ(zmScaledWin(x.data(), 4, kWinHanning, &c, kNaN), kOk);
    ExpectWindow(x, {0, 1, 2, 1}, 4e-16, "scaled Hanning");
    EXPECT_EQ(c.enbw, 1.5);
    EXPECT_EQ(c.coherentGain, 0.5);
    x = {2, 3, 4};
    ASSERT_EQ(zmScaledWin(x.data(), 3, kWinRectangle, &c, kNaN), kOk);
    EXPECT_EQ(x, (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(c.enbw, 1.0);
    // Numeric kinds divide by the mean of the window used: unit mean.
    for (int kind : {30, 31, 32, 33, 34, 60, 61, 62}) {
        x = Ones(37);
        ASSERT_EQ(zmScaledWin(x.data(), 37, kind, &c, 5.0), kOk) << kind;
        double s = 0;
        for (double v : x) s += v;
        EXPECT_NEAR(s / 37, 1.0, 1e-15) << kind;
    }
    // The general cosine window: scaled Hanning is twice the unscaled one;
    // {1.0} leaves x, {2.0} doubles it, scaled {2.0} leaves it.
    const double hann[2] = {0.5, 0.5};
    std::vector<double> u = Ones(9), s = Ones(9);
    ASSERT_EQ(zmGenCosWin(u.data(), 9, hann, 2, 0), kOk);
    ASSERT_EQ(zmGenCosWin(s.data(), 9, hann, 2, 1), kOk);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(s[k], 2.0 * u[k]);
    const double one = 1.0, two = 2.0;
    x = {3, 5};
    ASSERT_EQ(zmGenCosWin(x.data(), 2, &one, 1, 0), kOk);
    EXPECT_EQ(x, (std::vector<double>{3, 5}));
    ASSERT_EQ(zmGenCosWin(x.data(), 2, &two, 1, 0), kOk);
    EXPECT_EQ(x, (std::vector<double>{6, 10}));
    ASSERT_EQ(zmGenCosWin(x.data(), 2, &two, 1, 1), kOk);
    EXPECT_EQ(x, (std::vector<double>{6, 10}));
}

TEST(WindowKinds, Codes) {
    double x[4] = {1, 2, 3, 4};
    WindowConsts c{7, 7};
    // Form checks.
    EXPECT_EQ(zmAllWin(x, 4, kWinHanning, 1, 1, kNaN), kErrSelector);
    for (int kind : {10, 13, -1, 63, 66}) EXPECT_EQ(zmAllWin(x, 4, kind, 0, 0, kNaN), kErrSelector) << kind;
    for (int kind : {10, 12, 64, 65}) {
        EXPECT_EQ(zmSymmWin(kind, x, 4, kNaN), kErrSelector) << kind;
        EXPECT_EQ(zmScaledWin(x, 4, kind, &c, kNaN), kErrSelector) << kind;
        EXPECT_TRUE(std::isnan(c.enbw));
    }
    // Lengths: kind 0 of the plain window takes any length, the symmetric
    // form does not.
    EXPECT_EQ(zmAllWin(x, 0, kWinRectangle, 0, 0, kNaN), kOk);
    EXPECT_EQ(zmSymmWin(kWinRectangle, x, 0, kNaN), kErrEmptyInput);
    EXPECT_EQ(zmScaledWin(x, -1, kWinHanning, &c, kNaN), kErrNegativeLength);
    for (int kind : {1, 12, 30, 31, 32, 33, 34, 60, 61, 62})
        EXPECT_EQ(zmAllWin(x, 0, kind, 0, 0, 0.5), kErrEmptyInput) << kind;
    EXPECT_EQ(zmForceWin(x, 1, 50.0), kErrTooFewSamples);
    EXPECT_EQ(zmExpWin(x, 1, 0.5), kErrTooFewSamples);
    EXPECT_EQ(zmExpWin(x, 4, 0.0), kErrFinalValue);
    EXPECT_EQ(zmExpWin(x, 4, -1.0), kErrFinalValue);
    const double none[1] = {0};
    EXPECT_EQ(zmGenCosWin(x, 4, none, 0, 0), kErrEmptyInput);
    EXPECT_EQ(zmGenCosWin(x, 1, none, 0, 0), kOk);   // one sample: unchanged whatever the coefficients
    EXPECT_EQ(zmAllCosWin(x, 4, kWinCosTapered, 0), kErrSelector);
    EXPECT_EQ(zmAllCosWin(x, 0, kWinHanning, 0), kErrEmptyInput);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[3], 4.0);
}

// ---------------------------------------------------------------- mended faults

// A series for I0 cut after 25 terms is off by 0.87 at beta = 60; the
// weights now come from an accurate I0 and stay finite beyond I0's overflow.
TEST(WindowFaults, KaiserLargeBeta) {
    struct Case {
        double beta;
        double edge;   // 1 / I0(beta) from mpmath
    };
    for (const Case &c : {Case{20.0, 2.295774629389451e-08}, Case{60.0, 1.6966184706530613e-25},
                          Case{200.0, 4.902712597482829e-86}, Case{700.0, 6.537685336576912e-303}}) {
        double v = 1.0;
        ASSERT_EQ(zmKaiser(&v, 1, c.beta), kOk);
        EXPECT_NEAR(v, c.edge, 1e-13 * c.edge) << c.beta;
    }
    // beta = 1000: I0(beta) overflows, the ratio does not (relative 1e-13
    // against mpmath next to the centre).
    std::vector<double> x = Ones(64);
    ASSERT_EQ(zmKaiser(x.data(), 64, 1000.0), kOk);
    EXPECT_EQ(x[32], 1.0);
    for (int k = 1; k <= 32; ++k) {
        EXPECT_TRUE(std::isfinite(x[k]));
        EXPECT_GE(x[k], x[k - 1]);
    }
    EXPECT_NEAR(x[31], 0.6137569988727807, 1e-13);  // mpmath
}

// Symmetric Dolph-Chebyshev of two points (and the one-point windows) write
// only their own samples (ASan would report a write past the block).
TEST(WindowFaults, DolphChebyshevShortLengths) {
    for (int sym : {0, 1}) {
        std::vector<double> one(1, 4.0);
        ASSERT_EQ(zmDolChebyWin(one.data(), 1, sym, 1000.0), kOk);
        EXPECT_EQ(one[0], 4.0);
    }
    std::vector<double> two = {3.0, 5.0};
    ASSERT_EQ(zmDolChebyWin(two.data(), 2, 1, 1000.0), kOk);
    EXPECT_EQ(two, (std::vector<double>{3.0, 5.0}));
    double w[2] = {0, 0}, m = 0;
    ASSERT_EQ(DolChebyWindow(w, &m, 2, 1000.0), kOk);
    EXPECT_EQ(w[0], 1.0);
    EXPECT_EQ(w[1], 1.0);
    EXPECT_EQ(m, 1.0);
    two = {3.0, 5.0};
    ASSERT_EQ(zmSymmWin(kWinDolphChebyshev, two.data(), 2, 1000.0), kOk);
    EXPECT_EQ(two, (std::vector<double>{3.0, 5.0}));
}

// A scaled cosine sum with a_0 = 0 would divide by zero: refused, x kept.
TEST(WindowFaults, ScaledCosineSumWithZeroA0) {
    const double a[2] = {0.0, 0.5};
    std::vector<double> x = {1, 2, 3};
    std::vector<complexnum> z = {{1, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(zmGenCosWin(x.data(), 3, a, 2, 1), kErrZeroParameter);
    EXPECT_EQ(zmCxGenCosWin(z.data(), 3, a, 2, 1), kErrZeroParameter);
    EXPECT_EQ(x, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(z[2].im, 3.0);
    EXPECT_EQ(zmGenCosWin(x.data(), 3, a, 2, 0), kOk);  // unscaled is fine
}

// The symmetric form checks the kind before the one-sample shortcut.
TEST(WindowFaults, SymmetricOneSampleChecksTheKind) {
    double x = 2.0;
    complexnum z{2.0, 1.0};
    for (int kind : {10, 12, 64, 65, 99}) {
        EXPECT_EQ(zmSymmWin(kind, &x, 1, kNaN), kErrSelector) << kind;
        EXPECT_EQ(zmCxSymmWin(kind, &z, 1, kNaN), kErrSelector) << kind;
    }
    EXPECT_EQ(zmSymmWin(kWinHanning, &x, 1, kNaN), kOk);
    EXPECT_EQ(x, 2.0);
    // The window builder itself: one point of any accepted kind is {1}.
    for (int kind : {1, 30, 31, 60, 61, 62}) {
        double w = 5.0;
        EXPECT_EQ(SymmWindow(kind, &w, 1, 3.0), kOk) << kind;
        EXPECT_EQ(w, 1.0) << kind;
    }
    EXPECT_EQ(SymmWindow(12, &x, 1, 3.0), kErrSelector);
}

// NaN parameters that the force window and the taper would convert to a
// count are refused before the conversion.
TEST(WindowFaults, NaNParametersThatBecomeCounts) {
    std::vector<double> x = Ones(8);
    std::vector<complexnum> z(8, complexnum{1, 1});
    EXPECT_EQ(zmForceWin(x.data(), 8, kNaN), kErrInfOrNaN);
    EXPECT_EQ(zmCxForceWin(z.data(), 8, kNaN), kErrInfOrNaN);
    EXPECT_EQ(zmCosTapered(x.data(), 8, kNaN), kErrInfOrNaN);
    EXPECT_EQ(zmCxCosTapered(z.data(), 8, kNaN), kErrInfOrNaN);
    EXPECT_EQ(x, Ones(8));
    // Huge values need no conversion: they keep or clear everything.
    ASSERT_EQ(zmForceWin(x.data(), 8, 1e308), kOk);
    EXPECT_EQ(x, Ones(8));
    ASSERT_EQ(zmCosTapered(x.data(), 8, 1e308), kOk);  // r >= 1: Hanning
    EXPECT_EQ(x[0], 0.0);
}

}  // namespace
