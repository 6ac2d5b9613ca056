// Window heads through the shared library and the stand-in host: each head
// passes its arguments to the right core (checked against the dispatcher),
// works in place on real and complex arrays, empties the array on every
// non-zero code, and leaks nothing when an allocation or the emptying
// resize fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "zm/errors.h"

namespace api {
#include "analysis.h"
}

namespace {

using namespace api;
using testhost::HostArray;
using testhost::IsEmptied;
using testhost::IsLibNaN;

// Stands for two things: no parameter, for windows that take none or have a default, and the bad
// value for heads that refuse NaN. The NaN that the library itself writes is tested with IsLibNaN
// instead.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Starts at 1 and rises in steps of 0.25, so no sample is 0 and a weight can be recovered by
// division. Ramp(3) is 1, 1.25, 1.5, all exact in binary; Ramp(0) is an empty vector.
std::vector<double> Ramp(int n) {
    std::vector<double> v(n);
    for (int k = 0; k < n; ++k) v[k] = 1.0 + 0.25 * k;
    return v;
}
// The real part equals Ramp(n), so real and complex results can be compared sample by sample. The
// imaginary part runs on a different slope, which exposes a head that weights only one part.
std::vector<complexnum> CxRamp(int n) {
    std::vector<complexnum> v(n);
    for (int k = 0; k < n; ++k) v[k] = complexnum{1.0 + 0.25 * k, -0.5 * k};
    return v;
}

using RealHead = std::function<int32_t(HostArrayHandle)>;

// One window reached by two roads: its own head, real and complex, and the dispatcher with the
// arguments that should give the same result. Rows are filled by position, so the order of the
// fields matters.
struct Pair {
    const char *name;
    RealHead real, complex;
    int kind;     // the same window through AllWinH / CxAllWinH
    int symmetric;
    double p;     // the dispatcher's parameter (dB for kind 61)
};

std::vector<Pair> Pairs() {
    // The Dolph-Chebyshev heads take an amplitude ratio but the dispatcher takes dB, hence the
    // different numbers: 20 log10(100) = 40 and 20 log10(1000) = 60. Windows without a parameter
    // pass NaN to the dispatcher. SymmWinH 33 is the symmetric form of the Parzen window and so
    // sets the symmetric flag.
    return {
        {"AllCosWinH 7", [](HostArrayHandle x) { return AllCosWinH(x, 7, 0); },
         [](HostArrayHandle x) { return CxAllCosWinH(x, 7, 0); }, 7, 0, kNaN},
        {"TriangleWinH", TriangleWinH, CxTriangleWinH, 30, 0, kNaN},
        {"BartHannWinH", BartHannWinH, CxBartHannWinH, 31, 0, kNaN},
        {"BohmanWinH", BohmanWinH, CxBohmanWinH, 32, 0, kNaN},
        {"ParzenWinH", ParzenWinH, CxParzenWinH, 33, 0, kNaN},
        {"WelchWinH", WelchWinH, CxWelchWinH, 34, 0, kNaN},
        {"KaiserH", [](HostArrayHandle x) { return KaiserH(x, 6.5); },
         [](HostArrayHandle x) { return CxKaiserH(x, 6.5); }, 60, 0, 6.5},
        {"DolChebyWinH", [](HostArrayHandle x) { return DolChebyWinH(x, 0, 100.0); },
         [](HostArrayHandle x) { return CxDolChebyWinH(x, 0, 100.0); }, 61, 0, 40.0},
        {"DolChebyWinH symmetric", [](HostArrayHandle x) { return DolChebyWinH(x, 1, 1000.0); },
         [](HostArrayHandle x) { return CxDolChebyWinH(x, 1, 1000.0); }, 61, 1, 60.0},
        {"GaussWinH", [](HostArrayHandle x) { return GaussWinH(x, 0, 0.3); },
         [](HostArrayHandle x) { return CxGaussWinH(x, 0, 0.3); }, 62, 0, 0.3},
        {"GaussWinH symmetric", [](HostArrayHandle x) { return GaussWinH(x, 1, 0.3); },
         [](HostArrayHandle x) { return CxGaussWinH(x, 1, 0.3); }, 62, 1, 0.3},
        {"SymmWinH 33", [](HostArrayHandle x) { return SymmWinH(x, 33, kNaN); },
         [](HostArrayHandle x) { return CxSymmWinH(x, 33, kNaN); }, 33, 1, kNaN},
        {"CosTaperedH", [](HostArrayHandle x) { return CosTaperedH(x, 0.5); },
         [](HostArrayHandle x) { return CxCosTaperedH(x, 0.5); }, 12, 0, 0.5},
        {"ForceWinH", [](HostArrayHandle x) { return ForceWinH(x, 40.0); },
         [](HostArrayHandle x) { return CxForceWinH(x, 40.0); }, 64, 0, 40.0},
        {"ExpWinH", [](HostArrayHandle x) { return ExpWinH(x, 0.3); },
         [](HostArrayHandle x) { return CxExpWinH(x, 0.3); }, 65, 0, 0.3},
    };
}

TEST(WindowHeads, EachHeadIsItsKindInPlaceRealAndComplex) {
    const int n = 11;
    for (const Pair &h : Pairs()) {
        // Each road needs its own copy, because a head replaces the samples by the windowed ones.
        HostArray x = HostArray::Of(Ramp(n)), y = HostArray::Of(Ramp(n));
        HostArray z = HostArray::Of(CxRamp(n)), w = HostArray::Of(CxRamp(n));
        ASSERT_EQ(h.real(x), 0) << h.name;
        // The third argument, the scaling flag, stays 0 because none of the heads in the table
        // scales.
        ASSERT_EQ(AllWinH(y, h.kind, 0, h.symmetric, h.p), 0) << h.name;
        ASSERT_EQ(h.complex(z), 0) << h.name;
        ASSERT_EQ(CxAllWinH(w, h.kind, 0, h.symmetric, h.p), 0) << h.name;
        // The length must be unchanged, and the loop below relies on it for its indexing.
        ASSERT_EQ(x.dim(0), n);
        ASSERT_EQ(z.dim(0), n);
        const auto xv = x.values<double>(), yv = y.values<double>();
        const auto zv = z.values<complexnum>(), wv = w.values<complexnum>();
        // The arrays now hold windowed data, so the inputs are built again to work out the
        // weights.
        const auto in = Ramp(n);
        const auto cin = CxRamp(n);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(xv[k], yv[k]) << h.name << " k " << k;
            EXPECT_EQ(zv[k].re, wv[k].re) << h.name << " k " << k;
            // The same real weight on both parts of a complex sample.
            const double weight = xv[k] / in[k];
            EXPECT_NEAR(zv[k].re, weight * cin[k].re, 1e-15 * std::fabs(cin[k].re)) << h.name;
            // The tolerance is relative to the sample. At k = 0 the imaginary part is 0 and so is
            // the tolerance: a zero must stay exactly zero.
            EXPECT_NEAR(zv[k].im, weight * cin[k].im, 1e-15 * std::fabs(cin[k].im)) << h.name;
        }
    }
}

TEST(WindowHeads, CosineSumHeads) {
    // The coefficients give the weight 0.5 - 0.5 cos(2 pi k / 4) on four samples: 0, 0.5, 1, 0.5.
    // As the input is all ones, the array afterwards holds the weights themselves.
    HostArray hann = HostArray::Doubles({0.5, 0.5});
    HostArray x = HostArray::Doubles({1, 1, 1, 1}), s = HostArray::Doubles({1, 1, 1, 1});
    ASSERT_EQ(GenCosWinH(x, hann), 0);
    ASSERT_EQ(ScaledGenCosWinH(s, hann), 0);
    const auto xv = x.values<double>(), sv = s.values<double>();
    EXPECT_NEAR(xv[1], 0.5, 2e-16);
    EXPECT_EQ(xv[2], 1.0);
    // Scaling divides by the leading coefficient, here 0.5, which doubles the weights. A division
    // by a power of two does not round, so exact comparison is right.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sv[k], 2.0 * xv[k]);
    EXPECT_EQ(hann.dim(0), 2);  // coefficients are read only
    HostArray z = HostArray::Of(CxRamp(4)), zs = HostArray::Of(CxRamp(4));
    ASSERT_EQ(CxGenCosWinH(z, hann), 0);
    ASSERT_EQ(ScaledCxGenCosWinH(zs, hann), 0);
    // Sample 1 has the imaginary part -0.5 and the weight 0.5: about -0.25 unscaled and -0.5
    // scaled.
    EXPECT_EQ(zs.values<complexnum>()[1].im, 2.0 * z.values<complexnum>()[1].im);
    // Kind 0 leaves the array alone, scaled or not.
    HostArray r = HostArray::Doubles({2, 3});
    ASSERT_EQ(AllCosWinH(r, 0, 1), 0);
    EXPECT_EQ(r.values<double>(), (std::vector<double>{2, 3}));
}

// Every documented code, and the array emptied with its own type.
TEST(WindowHeads, FailuresEmptyTheArray) {
    // One failing call. The run gets a real and a complex array of n samples and uses only one of
    // them; the other is there to show that it stays as it was.
    struct Case {
        // The prefix is not mere text: a name that begins with Cx makes the loop below expect the
        // complex array to be emptied, any other name the real one.
        const char *name;
        std::function<int32_t(HostArrayHandle, HostArrayHandle)> run;  // (real array, complex array)
        int32_t code;
        int n;
    };
    // The leading coefficient is 0, and the scaled heads would have to divide by it.
    const double zero[2] = {0.0, 0.5};
    // Some rows fix which check wins. Kind 64 in symmetric form is refused for its kind although
    // one sample would also be too few, and kind 0 in symmetric form does report an empty array,
    // unlike the dispatcher further down.
    const std::vector<Case> cases = {
        {"kind 10", [](HostArrayHandle x, HostArrayHandle) { return AllCosWinH(x, 10, 0); }, kErrSelector, 4},
        {"Cx kind 12", [](HostArrayHandle, HostArrayHandle z) { return CxAllCosWinH(z, 12, 0); }, kErrSelector, 4},
        {"empty", [](HostArrayHandle x, HostArrayHandle) { return AllCosWinH(x, 1, 0); }, kErrEmptyInput, 0},
        {"Cx empty coefficients",
         [](HostArrayHandle, HostArrayHandle z) {
             // The windowed array has 3 samples here, so the code comes from the missing
             // coefficients alone, and still it is the windowed array that is emptied.
             HostArray none = HostArray::NullBlock();
             return CxGenCosWinH(z, none);
         },
         kErrEmptyInput, 3},
        {"scaled a0 = 0",
         [&](HostArrayHandle x, HostArrayHandle) {
             HostArray a = HostArray::Of(std::vector<double>(zero, zero + 2));
             return ScaledGenCosWinH(x, a);
         },
         kErrZeroParameter, 3},
        {"Cx scaled a0 = 0",
         [&](HostArrayHandle, HostArrayHandle z) {
             HostArray a = HostArray::Of(std::vector<double>(zero, zero + 2));
             return ScaledCxGenCosWinH(z, a);
         },
         kErrZeroParameter, 3},
        {"both flags", [](HostArrayHandle x, HostArrayHandle) { return AllWinH(x, 1, 1, 1, kNaN); }, kErrSelector, 4},
        {"Cx kind 13", [](HostArrayHandle, HostArrayHandle z) { return CxAllWinH(z, 13, 0, 0, kNaN); },
         kErrSelector, 4},
        {"symmetric kind 0 empty", [](HostArrayHandle x, HostArrayHandle) { return SymmWinH(x, 0, kNaN); },
         kErrEmptyInput, 0},
        {"symmetric kind 64 one sample", [](HostArrayHandle x, HostArrayHandle) { return SymmWinH(x, 64, kNaN); },
         kErrSelector, 1},
        {"Cx symmetric kind 12", [](HostArrayHandle, HostArrayHandle z) { return CxSymmWinH(z, 12, kNaN); },
         kErrSelector, 4},
        {"force one sample", [](HostArrayHandle x, HostArrayHandle) { return ForceWinH(x, 50.0); },
         kErrTooFewSamples, 1},
        {"Cx force NaN", [](HostArrayHandle, HostArrayHandle z) { return CxForceWinH(z, kNaN); }, kErrInfOrNaN, 4},
        {"taper NaN", [](HostArrayHandle x, HostArrayHandle) { return CosTaperedH(x, kNaN); }, kErrInfOrNaN, 4},
        {"exponential 0", [](HostArrayHandle x, HostArrayHandle) { return ExpWinH(x, 0.0); }, kErrFinalValue, 4},
        {"Cx exponential one sample", [](HostArrayHandle, HostArrayHandle z) { return CxExpWinH(z, 0.5); },
         kErrTooFewSamples, 1},
        {"Kaiser empty", [](HostArrayHandle x, HostArrayHandle) { return KaiserH(x, 3.0); }, kErrEmptyInput, 0},
        {"Cx Dolph-Chebyshev empty",
         [](HostArrayHandle, HostArrayHandle z) { return CxDolChebyWinH(z, 0, 10.0); }, kErrEmptyInput, 0},
        {"Welch empty", [](HostArrayHandle x, HostArrayHandle) { return WelchWinH(x); }, kErrEmptyInput, 0},
    };
    for (const Case &c : cases) {
        HostArray x = HostArray::Of(Ramp(c.n));
        HostArray z = HostArray::Of(CxRamp(c.n));
        EXPECT_EQ(c.run(x, z), c.code) << c.name;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        const bool complexCase = std::string(c.name).rfind("Cx", 0) == 0;
        EXPECT_TRUE(IsEmptied(complexCase ? z : x)) << c.name;
        EXPECT_EQ((complexCase ? x : z).dim(0), c.n) << c.name << ": the other array is not touched";
    }
    // Not failures: kind 0 on an empty array, a NaN ratio (NaN window).
    HostArray empty = HostArray::NullBlock();
    EXPECT_EQ(AllWinH(empty, 0, 0, 0, kNaN), 0);
    HostArray x = HostArray::Of(Ramp(5));
    // The NaN ratio passes through into the samples and the length is kept, whereas the force and
    // taper heads above refuse a NaN with a code.
    EXPECT_EQ(DolChebyWinH(x, 0, kNaN), 0);
    EXPECT_EQ(x.dim(0), 5);
    EXPECT_TRUE(std::isnan(x.values<double>()[2]));
}

TEST(WindowHeads, ScaledAndConstantsHeads) {
    HostArray x = HostArray::Doubles({1, 1, 1, 1});
    WindowConsts c{0, 0};
    // Kind 1 on four samples has the weights 0, 0.5, 1, 0.5, and dividing by their mean 0.5 gives
    // 0, 1, 2, 1. The record describes the window before scaling: gain 2/4 = 0.5, and enbw 4 * 1.5
    // / (2 * 2) = 1.5.
    ASSERT_EQ(ScaledWinH(x, 1, &c, kNaN), 0);
    const auto v = x.values<double>();
    EXPECT_NEAR(v[0], 0.0, 1e-16);
    EXPECT_NEAR(v[1], 1.0, 1e-15);
    EXPECT_EQ(v[2], 2.0);
    EXPECT_EQ(c.enbw, 1.5);
    EXPECT_EQ(c.coherentGain, 0.5);
    HostArray z = HostArray::Of(CxRamp(6));
    ASSERT_EQ(CxScaledWinH(z, 30, &c, kNaN), 0);
    // On six samples kind 30 has the weights 0, 1/3, 2/3, 1, 2/3, 1/3. Their sum is 3, so the gain
    // is 3/6 = 0.5 again.
    EXPECT_EQ(c.coherentGain, 0.5);
    ASSERT_EQ(ScaledWinH(x, 31, nullptr, kNaN), 0);  // a null record is not written
    // Failures: emptied, constants NaN (the complex array with its own type).
    ASSERT_EQ(CxScaledWinH(z, 12, &c, kNaN), kErrSelector);
    EXPECT_TRUE(IsEmptied(z));
    EXPECT_TRUE(IsLibNaN(c.enbw) && IsLibNaN(c.coherentGain));
    // The record holds NaN from the failure above. Setting it to 0 makes sure that the next NaN
    // was written by the next call.
    c = WindowConsts{0, 0};
    HostArray e = HostArray::NullBlock();
    ASSERT_EQ(ScaledWinH(e, 60, &c, 3.0), kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(c.enbw));

    // Here the array is the window itself and not data to be weighted. With sum 2 and sum of
    // squares 1.5 it gives the same 1.5 and 0.5 as above, and it is only read, so its length stays
    // 4.
    HostArray w = HostArray::Doubles({0, 0.5, 1, 0.5});
    ASSERT_EQ(NumWinConstH(w, &c), 0);
    EXPECT_EQ(c.enbw, 1.5);
    EXPECT_EQ(c.coherentGain, 0.5);
    EXPECT_EQ(w.dim(0), 4);
    ASSERT_EQ(NumWinConstH(e, &c), kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(c.enbw) && IsLibNaN(c.coherentGain));
    // Having nowhere to write the constants is not an error.
    EXPECT_EQ(NumWinConstH(w, nullptr), 0);

    // Kind 30 with four points is the window just passed as an array, now computed from its number
    // alone.
    ASSERT_EQ(WinConstByNameH(4, 30, &c, kNaN), 0);
    EXPECT_EQ(c.enbw, 1.5);
    // The pairs are length and kind. A length of 0 or below is reported as empty input even when
    // the kind is valid; the other three have a good length and a kind that this function refuses.
    for (const auto &bad : {std::pair<int, int>{0, 1}, {-2, 30}, {8, 12}, {8, 10}, {8, 65}}) {
        c = WindowConsts{0, 0};
        EXPECT_EQ(WinConstByNameH(bad.first, bad.second, &c, 0.5), bad.first <= 0 ? kErrEmptyInput : kErrSelector);
        EXPECT_TRUE(IsLibNaN(c.enbw) && IsLibNaN(c.coherentGain));
    }
    // The newer export applies the defaults and the dB conversion.
    WindowConsts a{}, b{};
    // The two exports differ in what the parameter means for kind 61. A NaN in the newer one takes
    // the default, which must equal the ratio 1000 in the older one, that is 60 dB.
    ASSERT_EQ(WinConstByNameH_2016(64, 61, &a, kNaN), 0);
    ASSERT_EQ(WinConstByNameH(64, 61, &b, 1000.0), 0);
    EXPECT_EQ(a.enbw, b.enbw);
    EXPECT_EQ(a.coherentGain, b.coherentGain);
    // For kind 62 a negative parameter also falls back to the default, which must be the same as
    // passing 0.2.
    ASSERT_EQ(WinConstByNameH_2016(64, 62, &a, -1.0), 0);
    ASSERT_EQ(WinConstByNameH(64, 62, &b, 0.2), 0);
    EXPECT_EQ(a.enbw, b.enbw);
    EXPECT_EQ(WinConstByNameH_2016(0, 61, &a, kNaN), kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(a.enbw));
}

TEST(WindowHeads, OlderFormsStoreTheCodeAndReturnZero) {
    HostArray x = HostArray::Of(Ramp(6)), y = HostArray::Of(Ramp(6));
    // 77 is none of the codes expected here, so reading 0 after the first call proves that the
    // success code was really stored.
    int32_t err = 77;
    EXPECT_EQ(TriangleWin(x, &err), 0);
    EXPECT_EQ(err, 0);
    // The older form is compared exactly with the newer head on equal data, here and in the two
    // pairs below, since both should do the same arithmetic.
    ASSERT_EQ(TriangleWinH(y), 0);
    EXPECT_EQ(x.values<double>(), y.values<double>());
    // The older forms take their parameter through a pointer, the newer ones by value.
    double beta = 4.0;
    HostArray k1 = HostArray::Of(Ramp(6)), k2 = HostArray::Of(Ramp(6));
    EXPECT_EQ(Kaiser_Bessel(k1, &beta, &err), 0);
    ASSERT_EQ(KaiserH(k2, 4.0), 0);
    EXPECT_EQ(k1.values<double>(), k2.values<double>());
    HostArray t1 = HostArray::Of(Ramp(20)), t2 = HostArray::Of(Ramp(20));
    // This older form has no taper argument; its fixed fraction must be the 0.2 passed to the
    // newer head.
    EXPECT_EQ(CosTapered(t1, &err), 0);
    ASSERT_EQ(CosTaperedH(t2, 0.2), 0);
    EXPECT_EQ(t1.values<double>(), t2.values<double>());
    double duty = 50.0, fin = 0.0;
    HostArray one = HostArray::Of(Ramp(1));
    // The duty value is valid, so the stored code comes from the single sample. The return value
    // is 0 even now, so a caller learns of the failure only from err.
    EXPECT_EQ(ForceWindQRB(one, &duty, &err), 0);
    EXPECT_EQ(err, kErrTooFewSamples);
    EXPECT_TRUE(IsEmptied(one));
    HostArray e1 = HostArray::Of(Ramp(4));
    EXPECT_EQ(ExpWindQRB(e1, &fin, &err), 0);
    EXPECT_EQ(err, kErrFinalValue);
    EXPECT_TRUE(IsEmptied(e1));
    // A null parameter reads as NaN; a null error pointer is skipped.
    HostArray f = HostArray::Of(Ramp(4));
    EXPECT_EQ(ForceWindQRB(f, nullptr, &err), 0);
    EXPECT_EQ(err, kErrInfOrNaN);
    HostArray g = HostArray::Of(Ramp(4));
    // With no place for the code and a return value of 0, the emptied array is the only sign left
    // that the call failed.
    EXPECT_EQ(ExpWindQRB(g, &fin, nullptr), 0);
    EXPECT_TRUE(IsEmptied(g));
}

// Heads that take scratch or an FFT table: every failed allocation gives
// -20001 with the array emptied; a failed emptying resize changes nothing
// in the code and still leaves size 0.
TEST(WindowHeads, FailedAllocationsAndResizes) {
    const int n = 10;
    struct Head {
        const char *name;
        std::function<int32_t(HostArrayHandle)> run;
        // Selects the ramp that fresh builds. It must match the element type that run expects.
        bool complex;
    };
    const std::vector<Head> heads = {
        {"AllCosWinH", [](HostArrayHandle x) { return AllCosWinH(x, 8, 1); }, false},
        {"CxAllCosWinH", [](HostArrayHandle x) { return CxAllCosWinH(x, 3, 0); }, true},
        {"BartHannWinH", BartHannWinH, false},
        {"CxBohmanWinH", CxBohmanWinH, true},
        {"ParzenWinH", ParzenWinH, false},
        {"CxWelchWinH", CxWelchWinH, true},
        {"DolChebyWinH", [](HostArrayHandle x) { return DolChebyWinH(x, 0, 100.0); }, false},
        {"CxDolChebyWinH", [](HostArrayHandle x) { return CxDolChebyWinH(x, 1, 100.0); }, true},
        {"SymmWinH 1", [](HostArrayHandle x) { return SymmWinH(x, 1, kNaN); }, false},
        {"CxSymmWinH 61", [](HostArrayHandle x) { return CxSymmWinH(x, 61, 30.0); }, true},
        {"AllWinH scaled 32", [](HostArrayHandle x) { return AllWinH(x, 32, 1, 0, kNaN); }, false},
        {"CxAllWinH 61", [](HostArrayHandle x) { return CxAllWinH(x, 61, 0, 0, kNaN); }, true},
        {"ScaledWinH 60", [](HostArrayHandle x) {
             // The constants go into a record that ends with the call; this test looks only at the
             // code and the array.
             WindowConsts c{};
             return ScaledWinH(x, 60, &c, 2.0);
         }, false},
        {"CxScaledWinH 61", [](HostArrayHandle x) {
             WindowConsts c{};
             return CxScaledWinH(x, 61, &c, 100.0);
         }, true},
        {"CosTaperedH 1", [](HostArrayHandle x) { return CosTaperedH(x, 1.0); }, false},
    };
    // The array is held outside the closure, so the callback of the sweep can inspect the one that
    // the failed run has just used.
    std::unique_ptr<HostArray> x;
    for (const Head &h : heads) {
        auto fresh = [&] {
            // A new array for each run, because the one before has been windowed or emptied.
            x = std::make_unique<HostArray>(h.complex ? HostArray::Of(CxRamp(n)) : HostArray::Of(Ramp(n)));
            return h.run(*x);
        };
        if (testhost::AllocHookEnabled()) {
            const int64_t allocs = testhost::SweepAllocFailures(fresh, [&](int64_t k, int32_t rc) {
                EXPECT_EQ(rc, kErrNoMemory) << h.name << " allocation " << k;
                EXPECT_TRUE(IsEmptied(*x)) << h.name << " allocation " << k;
            });
            // Each head listed here has to allocate at least once, or the sweep would have had
            // nothing to fail.
            EXPECT_GE(allocs, 1) << h.name;
        }
        // The same call without a failure must work after the sweep, so a failed allocation may
        // leave nothing behind that disturbs later calls.
        EXPECT_EQ(fresh(), 0) << h.name;
        EXPECT_EQ(x->dim(0), n);
    }
    // A success resizes nothing; a failure resizes once to empty, and a
    // failing resize there changes neither the code nor the size word.
    HostArray y = HostArray::Of(Ramp(4));
    // A window keeps the length of the array, so a successful call has no reason to ask the host
    // for a resize.
    EXPECT_EQ(testhost::CountCalls([&] { return KaiserH(y, 2.0); }).resizes, 0);
    // Both a positive and a negative host status are tried, as neither may replace the head's own
    // code.
    for (int32_t status : {7, -3}) {
        std::unique_ptr<HostArray> z;
        const int64_t resizes = testhost::SweepResizeFailures(
            [&] {
                z = std::make_unique<HostArray>(HostArray::Of(CxRamp(4)));
                // Kind 10 is refused before any window is applied, so the resize that fails is the
                // one meant to empty the array.
                return CxAllWinH(*z, 10, 0, 0, kNaN);
            },
            status, [&](int64_t k, int32_t rc) {
                EXPECT_EQ(rc, kErrSelector) << k;
                // Only the size is checked, since the host has refused the resize and the head
                // must set the length to 0 by itself.
                EXPECT_EQ(z->dim(0), 0) << k;
            });
        // Just one attempt to empty the array: a failing resize is not tried again.
        EXPECT_EQ(resizes, 1);
    }
}

}  // namespace
