// Complex Bessel, Hankel, spherical Bessel and Airy exports through the
// shared library: values, the status of every engine flag, the spherical and
// Airy quirks, and calls from many threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "analysis.h"
#include "ref_cxbessel_heads.inc"

namespace {

using Cx = AnalysisComplex;

struct SphRow {
    int fn;
    double n, zr, zi;
    int scaling;
    double re, im;
};
const SphRow kSph[] = {CXB_SPHERICAL_ROWS};

struct AiryRow {
    int type;
    double zr, zi;
    int scaling;
    double re, im;
};
const AiryRow kAiry[] = {CXB_AIRY_ROWS};

double RelErr(Cx got, double re, double im) {
    const std::complex<double> g(got.re, got.im), w(re, im);
    return std::abs(g - w) / std::abs(w);
}

bool IsNaNCell(Cx c) { return std::isnan(c.re) && std::isnan(c.im); }

int32_t Spherical(int fn, double n, Cx z, int32_t scaling, Cx *out) {
    if (fn == 0) return TQ_CxBesselJs(&n, &z, &scaling, out);
    if (fn == 1) return TQ_CxBesselYs(&n, &z, &scaling, out);
    const int32_t kind = fn - 1;
    return TQ_CxBesselHs(&n, &z, &kind, &scaling, out);
}

// Spherical functions against mpmath (60 digits), both scalings, both sides
// of the negative real axis: 1e-14 relative.
TEST(CxBesselHeads, SphericalFunctionsMatchReference) {
    for (const SphRow &r : kSph) {
        Cx out{0, 0};
        const int32_t st = Spherical(r.fn, r.n, Cx{r.zr, r.zi}, r.scaling, &out);
        ASSERT_EQ(st, 0) << r.fn << " n=" << r.n << " z=" << r.zr << "," << r.zi;
        EXPECT_LT(RelErr(out, r.re, r.im), 1e-14)
            << r.fn << " n=" << r.n << " z=(" << r.zr << "," << r.zi << ") s=" << r.scaling << " got " << out.re
            << "," << out.im << " want " << r.re << "," << r.im;
    }
}

TEST(CxBesselHeads, SphericalClosedFormsAtOneAndMinusOne) {
    const double s1 = std::sin(1.0), c1 = std::cos(1.0);
    Cx out;
    ASSERT_EQ(Spherical(0, 0.0, Cx{1, 0}, 0, &out), 0);
    EXPECT_NEAR(out.re, s1, 4.5e-16);
    EXPECT_EQ(out.im, 0.0);
    ASSERT_EQ(Spherical(1, 0.0, Cx{1, 0}, 0, &out), 0);
    EXPECT_NEAR(out.re, -c1, 4.5e-16);
    ASSERT_EQ(Spherical(2, 0.0, Cx{1, 0}, 0, &out), 0);
    EXPECT_NEAR(out.re, s1, 4.5e-16);
    EXPECT_NEAR(out.im, -c1, 4.5e-16);
    // Both sides of the cut give the value at arg pi: j_0(-1) = sin 1, y_0(-1) = cos 1.
    for (double side : {0.0, -0.0}) {
        ASSERT_EQ(Spherical(0, 0.0, Cx{-1, side}, 0, &out), 0);
        EXPECT_NEAR(out.re, s1, 4e-16);
        EXPECT_NEAR(out.im, 0.0, 4e-16);
        ASSERT_EQ(Spherical(1, 0.0, Cx{-1, side}, 0, &out), 0);
        EXPECT_NEAR(out.re, c1, 4e-16);
        EXPECT_NEAR(out.im, 0.0, 4e-16);
    }
}

TEST(CxBesselHeads, SphericalAtAndNearZero) {
    Cx out;
    // j_0(0) = 1 and j_n(0) = 0, the limits, for either scaling.
    for (int32_t s : {0, 1}) {
        ASSERT_EQ(Spherical(0, 0.0, Cx{0, 0}, s, &out), 0);
        EXPECT_EQ(out.re, 1.0);
        EXPECT_EQ(out.im, 0.0);
        ASSERT_EQ(Spherical(0, 3.0, Cx{0, -0.0}, s, &out), 0);
        EXPECT_EQ(out.re, 0.0);
        EXPECT_EQ(out.im, 0.0);
    }
    // y and h are infinite at 0, and so is j of an order below 0; a bad
    // scaling flag is still refused at 0.
    EXPECT_EQ(Spherical(1, 0.0, Cx{0, 0}, 0, &out), -23039);
    EXPECT_TRUE(IsNaNCell(out));
    EXPECT_EQ(Spherical(2, 0.0, Cx{0, 0}, 0, &out), -23039);
    EXPECT_EQ(Spherical(3, 1.0, Cx{0, 0}, 1, &out), -23039);
    EXPECT_EQ(Spherical(0, -0.25, Cx{0, 0}, 0, &out), -23039);
    EXPECT_EQ(Spherical(0, 0.0, Cx{0, 0}, 2, &out), -23039);
    // Tiny arguments: the factor sqrt(pi/(2z)) stays finite.
    for (double t : {1e-160, 1e-300, 4e-320}) {
        ASSERT_EQ(Spherical(0, 0.0, Cx{t, 0}, 0, &out), 0) << t;
        EXPECT_NEAR(out.re, 1.0, 1e-15) << t;
        ASSERT_EQ(Spherical(0, 0.0, Cx{0, t}, 0, &out), 0) << t;
        EXPECT_NEAR(out.re, 1.0, 1e-15) << t;
        EXPECT_NEAR(out.im, 0.0, 1e-15) << t;
    }
    ASSERT_EQ(Spherical(0, 1.0, Cx{1e-200, 1e-200}, 0, &out), 0);
    EXPECT_LT(RelErr(out, 1e-200 / 3, 1e-200 / 3), 1e-15);
    ASSERT_EQ(Spherical(1, 0.0, Cx{1e-200, 0}, 0, &out), 0);  // y_0 = -cos z / z
    EXPECT_LT(RelErr(out, -1e200, 0), 1e-15);
}

TEST(CxBesselHeads, AiryTypesAndScalings) {
    for (const AiryRow &r : kAiry) {
        const Cx z{r.zr, r.zi};
        const int32_t t = r.type, s = r.scaling;
        Cx out{0, 0};
        ASSERT_EQ(TQ_CxAiry(&z, &t, &s, &out), 0);
        EXPECT_LT(RelErr(out, r.re, r.im), 1e-14) << "type " << t << " z=" << r.zr << "," << r.zi << " s=" << s;
    }
}

TEST(CxBesselHeads, AirySelectorOutOfRangeWritesNothing) {
    const Cx z{1, 0};
    const int32_t s = 0;
    for (int32_t t : {0, 5, -1}) {
        Cx out{7.5, -2.5};
        EXPECT_EQ(TQ_CxAiry(&z, &t, &s, &out), -20061);
        EXPECT_EQ(out.re, 7.5);
        EXPECT_EQ(out.im, -2.5);
    }
}

// Each engine flag reaches the caller as its status; after an error the
// result cell is NaN.
TEST(CxBesselHeads, StatusOfEveryEngineFlag) {
    Cx out;
    const Cx z{1, 1};
    int32_t s0 = 0, s1 = 1, bad2 = 2, bad3 = 3;
    double nu0 = 0.0, neg = -1.0;
    int32_t k1 = 1, k0 = 0, k3 = 3;
    // Input errors.
    EXPECT_EQ(TQ_CxBesselJr(&neg, &z, &s0, &out), -23039);
    EXPECT_TRUE(IsNaNCell(out));
    EXPECT_EQ(TQ_CxBesselIr(&nu0, &z, &bad2, &out), -23039);
    EXPECT_EQ(TQ_CxBesselKr(&nu0, &z, &bad3, &out), -23039);
    EXPECT_EQ(TQ_CxBesselHr(&nu0, &z, &k3, &s0, &out), -23039);
    EXPECT_EQ(TQ_CxBesselHr(&nu0, &z, &k0, &s0, &out), -23039);
    EXPECT_EQ(TQ_CxBesselHs(&nu0, &z, &k3, &s0, &out), -23039);
    const Cx zero{0, 0};
    EXPECT_EQ(TQ_CxBesselYr(&nu0, &zero, &s0, &out), -23039);
    EXPECT_EQ(TQ_CxBesselKr(&nu0, &zero, &s0, &out), -23039);
    EXPECT_EQ(TQ_CxBesselHr(&nu0, &zero, &k1, &s0, &out), -23039);
    ASSERT_EQ(TQ_CxBesselJr(&nu0, &zero, &s0, &out), 0);
    EXPECT_EQ(out.re, 1.0);
    const int32_t ai = 1;
    EXPECT_EQ(TQ_CxAiry(&z, &ai, &bad2, &out), -23039);
    EXPECT_EQ(TQ_CxBesselJr(nullptr, &z, &s0, &out), -23039);
    EXPECT_EQ(TQ_CxBesselJr(&nu0, &z, &s0, nullptr), -23039);

    // |z| = 4e4: computed, with the loss-of-significance warning.
    const Cx far{4e4, 0};
    ASSERT_EQ(TQ_CxBesselJr(&nu0, &far, &s0, &out), 20006);
    EXPECT_LT(RelErr(out, kJ0At4e4, 0), 1e-11);
    ASSERT_EQ(TQ_CxBesselJs(&nu0, &far, &s0, &out), 20006);  // the factor is still applied
    EXPECT_LT(RelErr(out, kSphJ0At4e4, 0), 1e-11);
    double bigOrder = 4e4;
    const Cx mid{3e4, 1e4};
    EXPECT_EQ(TQ_CxBesselIr(&bigOrder, &mid, &s1, &out), 20006);
    const Cx airyFar{-1500, 0};
    ASSERT_EQ(TQ_CxAiry(&airyFar, &ai, &s0, &out), 20006);
    EXPECT_LT(RelErr(out, kAiAtMinus1500, 0), 1e-9);

    // |z| = 2e9: complete loss of significance, nothing computed.
    const Cx huge{2e9, 0};
    EXPECT_EQ(TQ_CxBesselJr(&nu0, &huge, &s0, &out), -20117);
    EXPECT_TRUE(IsNaNCell(out));
    EXPECT_EQ(TQ_CxBesselYs(&nu0, &huge, &s0, &out), -20117);
    EXPECT_TRUE(IsNaNCell(out));
    double hugeOrder = 2e9;
    EXPECT_EQ(TQ_CxBesselKr(&hugeOrder, &z, &s0, &out), -20117);
    const Cx airyHuge{0, 2e6};
    EXPECT_EQ(TQ_CxAiry(&airyHuge, &ai, &s1, &out), -20117);

    // Unscaled J at Im z = 800 overflows; the scaled form does not.
    const Cx up{1, 800};
    EXPECT_EQ(TQ_CxBesselJr(&nu0, &up, &s0, &out), -20046);
    EXPECT_TRUE(IsNaNCell(out));
    ASSERT_EQ(TQ_CxBesselJr(&nu0, &up, &s1, &out), 0);
    EXPECT_TRUE(std::isfinite(out.re) && std::abs(std::complex<double>(out.re, out.im)) < 1.0);
    double nu2 = 2.0;
    const Cx tiny{1e-200, 0};
    EXPECT_EQ(TQ_CxBesselKr(&nu2, &tiny, &s1, &out), -20046);

    // Underflow is a zero with status 0.
    double nu300 = 300.0;
    const Cx small{1e-3, 0};
    ASSERT_EQ(TQ_CxBesselJr(&nu300, &small, &s0, &out), 0);
    EXPECT_EQ(out.re, 0.0);
    EXPECT_EQ(out.im, 0.0);
}

}  // namespace
