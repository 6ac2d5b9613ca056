// The special-function heads through the shared library: a smoke table of
// one case per export (argument order, value form), the selector and NaN
// forms of the complete/incomplete gamma and beta heads, and the Airy head's
// null pointers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "analysis.h"

namespace {

// How many entries of p are used, and what they mean, depends on the name; Call decides. Entries
// left out of an initializer are zero.
struct HeadCase {
    const char *name;
    double p[4];
    double ref;
};

const HeadCase kCases[] = {
#include "ref_special_heads.inc"
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Maps a table name to its export and returns the value written. Heads with an integer order take
// it before the result pointer, those with a real order after it, and the four Airy names differ
// only in which output slot is non-null.
double Call(const std::string &n, const double *p) {
    // If a head writes nothing, or the name is unknown, this value comes back and misses the
    // reference instead of being an uninitialized read.
    double out = -12345.0;
    // Converted for every case but passed on only by heads that take an integer; the others use
    // p[0] unchanged.
    int32_t i0 = static_cast<int32_t>(p[0]);
    if (n == "Stirling") TQ_Stirling(&out, p[0]);
    else if (n == "Psi") TQ_Psi(&out, p[0]);
    else if (n == "LnGamma") TQ_LnGamma(&out, p[0]);
    else if (n == "LnFact") TQ_LnFact(i0, &out);
    else if (n == "GammaC") TQ_GammaC(&out, p[0], p[1]);
    else if (n == "GammaP") TQ_Gamma(&out, p[0], p[1]);
    else if (n == "GammaComplete") TQ_Gamma(&out, p[0], kNaN);
    else if (n == "Fact") TQ_Fact(i0, &out);
    else if (n == "BetaComplete") TQ_Beta(&out, p[0], p[1], kNaN);
    else if (n == "BetaInc") TQ_Beta(&out, p[0], p[1], p[2]);
    else if (n == "BesselKn") TQ_BesselKn(i0, &out, p[1]);
    else if (n == "BesselJr") TQ_BesselJr(&out, p[0], p[1]);
    else if (n == "BesselYr") TQ_BesselYr(&out, p[0], p[1]);
    else if (n == "BesselJs") TQ_BesselJs(i0, &out, p[1]);
    else if (n == "BesselYs") TQ_BesselYs(i0, &out, p[1]);
    else if (n == "AiryAi") TQ_Airy(&out, nullptr, nullptr, nullptr, p[0]);
    else if (n == "AiryBi") TQ_Airy(nullptr, &out, nullptr, nullptr, p[0]);
    else if (n == "AiryAip") TQ_Airy(nullptr, nullptr, &out, nullptr, p[0]);
    else if (n == "AiryBip") TQ_Airy(nullptr, nullptr, nullptr, &out, p[0]);
    else if (n == "Kummer") TQ_Kummer(&out, p[0], p[1], p[2]);
    else if (n == "Tricomi") TQ_Tricomi(&out, p[0], p[1], p[2]);
    else if (n == "BesselIr") TQ_BesselIr(&out, p[0], p[1]);
    else if (n == "Gauss") TQ_Gauss(&out, p[0], p[1], p[2], p[3]);
    else if (n == "Gauss2011") TQ_Gauss_2011(&out, p[0], p[1], p[2], p[3]);
    else ADD_FAILURE() << "no head for " << n;
    return out;
}

}  // namespace

TEST(SpecialHeads, SmokeTableAgainstMpmath) {
    for (const HeadCase &c : kCases) {
        double got = Call(c.name, c.p);
        // The bound is relative and strict, so a reference of 0 could never pass, even with an
        // exact result. A NaN result fails too.
        EXPECT_LT(std::fabs(got - c.ref), 1e-14 * std::fabs(c.ref)) << c.name << " got " << got << " want " << c.ref;
    }
}

TEST(SpecialHeads, SelectorAndNaNForms) {
    double out;
    TQ_Gamma(&out, 4.0, kNaN);
    // Gamma(4) = 3! = 6, compared exactly. A NaN limit selects the complete function.
    EXPECT_EQ(out, 6.0);
    for (int32_t sel : {1}) {
        // Selector 1 also gives the complete function, so the limit 2.0 has no effect on the
        // result.
        TQ_Gamma_85(&out, sel, 4.0, 2.0);
        EXPECT_EQ(out, 6.0);
        TQ_Beta_85(&out, sel, 2.0, 3.0, 0.4);
        // B(2, 3) = 1! * 2! / 4! = 1/12.
        EXPECT_NEAR(out, 1.0 / 12.0, 1e-17);
    }
    double p, q;
    TQ_Gamma(&p, 4.0, 2.0);
    // Any selector here other than 1 must give exactly the incomplete value of the plain head,
    // negative ones included.
    for (int32_t sel : {0, 2, -7}) {
        TQ_Gamma_85(&q, sel, 4.0, 2.0);
        EXPECT_EQ(q, p);
    }
    TQ_Beta(&p, 2.0, 3.0, 0.4);
    for (int32_t sel : {0, 2}) {
        TQ_Beta_85(&q, sel, 2.0, 3.0, 0.4);
        EXPECT_EQ(q, p);
    }
    // With selector 1 the NaN limit must not leak into the result.
    TQ_Beta_85(&q, 1, 2.0, 3.0, kNaN);
    EXPECT_NEAR(q, 1.0 / 12.0, 1e-17);
    // Returns at once with P(2^53, 2^53) (formerly an uncapped series).
    TQ_Gamma(&out, 9007199254740992.0, 9007199254740992.0);
    // For large a, P(a, a) is close to 1/2 + 1/(3 * sqrt(2 * pi * a)). With a = 2^53 the second
    // term is about 1.4e-9, which this tolerance can resolve.
    EXPECT_NEAR(out, 0.5000000014011799, 1e-15);
    TQ_Fact(-1, &out);
    EXPECT_TRUE(std::isnan(out));
    TQ_BesselKn(0, &out, 0.0);
    // K_0 grows like -ln x near 0, so the value at 0 is positive infinity, not NaN.
    EXPECT_EQ(out, std::numeric_limits<double>::infinity());
}

TEST(SpecialHeads, AiryWritesOnlyRequestedOutputs) {
    double v[4];
    std::memset(v, 0x5C, sizeof v);
    double untouched;
    // Holds the fill pattern as a double, so that an output slot can be compared byte by byte with
    // its state before the call.
    std::memcpy(&untouched, v, sizeof untouched);
    TQ_Airy(&v[0], &v[1], nullptr, nullptr, 0.5);
    EXPECT_TRUE(std::isfinite(v[0]) && std::isfinite(v[1]));
    // Slots 2 and 3 were passed as null, so they must still hold the fill. This check has to come
    // before the next call, which writes slot 2.
    EXPECT_EQ(std::memcmp(&v[2], &untouched, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&v[3], &untouched, sizeof(double)), 0);
    TQ_Airy(nullptr, nullptr, &v[2], nullptr, 0.5);  // Ai' alone: nothing written through the null Bi'
    EXPECT_TRUE(std::isfinite(v[2]));
    EXPECT_EQ(std::memcmp(&v[3], &untouched, sizeof(double)), 0);
}

namespace {

// A null result pointer is skipped, never written: every value-form export
// called with null results returns normally (these wrote through the
// pointer unconditionally before).
TEST(SpecialHeads, NullResultPointersAreSkipped) {
    // These calls have no assertions: a write through null would normally crash the test program,
    // so returning is the check. Integer-order heads take the null as their second argument.
    TQ_Stirling(nullptr, 3.5);
    TQ_Psi(nullptr, 3.5);
    TQ_LnGamma(nullptr, 3.5);
    TQ_LnFact(7, nullptr);
    TQ_GammaC(nullptr, 2.5, 1.0);
    TQ_Gamma(nullptr, 2.5, 1.0);
    TQ_Gamma_85(nullptr, 1, 2.5, 1.0);
    TQ_Fact(7, nullptr);
    TQ_Beta(nullptr, 2.5, 1.5, 0.3);
    TQ_Beta_85(nullptr, 1, 2.5, 1.5, 0.3);
    TQ_BesselKn(2, nullptr, 1.5);
    TQ_BesselJr(nullptr, 2.3, 1.5);
    TQ_BesselYr(nullptr, 2.3, 1.5);
    TQ_BesselJs(2, nullptr, 1.5);
    TQ_BesselYs(2, nullptr, 1.5);
    TQ_Kummer(nullptr, 0.5, 1.3, 2.7);
    TQ_Tricomi(nullptr, 0.5, 1.3, 2.7);
    TQ_BesselIr(nullptr, 2.3, 1.5);
    TQ_Gauss(nullptr, 0.3, 0.3, 0.4, 1.7);
    TQ_Gauss_2011(nullptr, 0.3, 0.3, 0.4, 1.7);
    // Starts away from the expected 6, so a head that skipped every write would fail here.
    double v = -1;
    TQ_Gamma(&v, 4.0, NAN);
    EXPECT_DOUBLE_EQ(v, 6.0) << "a given pointer is still written";
}

}  // namespace
