// Smoke table of the Struve, Kelvin, parabolic cylinder, error function,
// exponential integral, elliptic, Jacobi, zeta and dilogarithm heads through
// the shared library; reference values from mpmath at 30 digits
// (tests/reference/special2_*.py cover the cores in depth).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "analysis.h"

namespace {

// Each row of the table pairs a closure that runs one library call with the number it must give,
// and a single loop compares the two by ratio. Functions of the shape f(result, x) go through One,
// while the others get their own lambda that picks one output. The second test leaves the table
// aside and checks null output pointers, poles and arguments outside the domain. Its variables
// carry values from one call to the next, so the order of its calls matters.
struct HeadCase {
    const char *name;
    std::function<double()> call;
    double expected;
};

// The start value -7.0 shows up when f writes nothing: for the Erf row the ratio would then be
// about -10.3 instead of 1.
double One(void (*f)(double *, double), double x) {
    double r = -7.0;
    f(&r, x);
    return r;
}

TEST(SpecialMiscHeads, SmokeTable) {
    // The 0.6 in the elliptic rows is the parameter m, the square of the modulus. A NAN amplitude
    // asks for the complete integral; in the _85 forms selector 1 does so and ignores the 1.2,
    // while 0 and 2 give the incomplete one. TQ_Diln(3) equals Li2(1 - 3), so its argument is
    // shifted against the usual dilogarithm.
    const HeadCase cases[] = {
        {"TQ_Struve", [] { double r; TQ_Struve(&r, 7.0, 1.5); return r; }, 0.8679756007164469},
        {"TQ_ParabolicCylinder", [] { double r; TQ_ParabolicCylinder(&r, -3.0, 2.5); return r; }, -0.9422348640100475},
        {"TQ_KelvinI ber", [] { double a, b; TQ_KelvinI(2, &a, &b, 17.0); return a; }, -9738.04500912725647387839570762},
        {"TQ_KelvinI bei", [] { double a, b; TQ_KelvinI(2, &a, &b, 17.0); return b; }, 11242.1930856351878445778012989},
        {"TQ_KelvinK ker", [] { double a, b; TQ_KelvinK(1, &a, &b, 5.0); return a; }, 0.012737390484218567},
        {"TQ_KelvinK kei", [] { double a, b; TQ_KelvinK(1, &a, &b, 5.0); return b; }, 0.011577754393252468},
        {"TQ_Erf", [] { return One(TQ_Erf, 0.7); }, 0.6778011938374184},
        {"TQ_ErfC", [] { return One(TQ_ErfC, 3.0); }, 2.209049699858544e-05},
        {"TQ_Dawson", [] { return One(TQ_Dawson, 2.0); }, 0.30134038892379195},
        {"TQ_FresnelIntegrals S", [] { double s, c; TQ_FresnelIntegrals(&s, &c, 2.0); return s; }, 0.34341567836369824},
        {"TQ_FresnelIntegrals C", [] { double s, c; TQ_FresnelIntegrals(&s, &c, 2.0); return c; }, 0.48825340607534073},
        {"TQ_SinI", [] { return One(TQ_SinI, 5.0); }, 1.549931244944674},
        {"TQ_CosI", [] { return One(TQ_CosI, 5.0); }, -0.19002974965664388},
        {"TQ_SinhI", [] { return One(TQ_SinhI, 20.0); }, 12807826.332028294},
        {"TQ_CoshI", [] { return One(TQ_CoshI, 100.0); }, 1.35777637242694e+41},
        {"TQ_ExpI", [] { double r; TQ_ExpI(3, &r, 2.0); return r; }, 0.03013337979781589},
        {"TQ_Elliptic1 K", [] { double r; TQ_Elliptic1(&r, 0.6, NAN); return r; }, 1.9495677498060258},
        {"TQ_Elliptic1 F", [] { double r; TQ_Elliptic1(&r, 0.6, 1.2); return r; }, 1.381322687881858},
        {"TQ_Elliptic1_85 K", [] { double r; TQ_Elliptic1_85(&r, 1, 0.6, 1.2); return r; }, 1.9495677498060258},
        {"TQ_Elliptic1_85 F", [] { double r; TQ_Elliptic1_85(&r, 0, 0.6, 1.2); return r; }, 1.381322687881858},
        {"TQ_Elliptic1_85 F (2)", [] { double r; TQ_Elliptic1_85(&r, 2, 0.6, 1.2); return r; }, 1.381322687881858},
        {"TQ_Elliptic2 E", [] { double r; TQ_Elliptic2(&r, 0.6, NAN); return r; }, 1.2984280350469133},
        {"TQ_Elliptic2 E(phi)", [] { double r; TQ_Elliptic2(&r, 0.6, 1.2); return r; }, 1.0562923277786216},
        {"TQ_Elliptic2_85 E", [] { double r; TQ_Elliptic2_85(&r, 1, 0.6, 1.2); return r; }, 1.2984280350469133},
        {"TQ_Elliptic2_85 E(phi)", [] { double r; TQ_Elliptic2_85(&r, 0, 0.6, 1.2); return r; }, 1.0562923277786216},
        {"TQ_EllipticJ sn", [] { double c, s, d, a; TQ_EllipticJ(&c, &s, &d, &a, 1.3, 0.7); return s; }, 0.8987310762604189},
        {"TQ_EllipticJ cn", [] { double c, s, d, a; TQ_EllipticJ(&c, &s, &d, &a, 1.3, 0.7); return c; }, 0.43850023097347296},
        {"TQ_EllipticJ dn", [] { double c, s, d, a; TQ_EllipticJ(&c, &s, &d, &a, 1.3, 0.7); return d; }, 0.6592402572618365},
        {"TQ_Zeta", [] { return One(TQ_Zeta, 3.5); }, 1.1267338673170566},
        {"TQ_Diln", [] { return One(TQ_Diln, 3.0); }, -1.4367463668836808},
    };
    // The ratio makes the tolerance relative: ErfC near 2.2e-05 may be off by about 2.2e-19, bei
    // near 11242 by about 1.1e-10. An expected value of 0 cannot be used here.
    for (const HeadCase &c : cases) EXPECT_NEAR(c.call() / c.expected, 1.0, 1e-14) << c.name;
}

TEST(SpecialMiscHeads, PointersAndSpecialValues) {
    // Fresnel and Jacobi outputs may be null; the others are written.
    double s = 3.0, c = 3.0;
    TQ_FresnelIntegrals(nullptr, &c, 1.0);
    TQ_FresnelIntegrals(&s, nullptr, 1.0);
    // S(1) and C(1) are both below 1, so a 3.0 left over can only mean that the output was not
    // written.
    EXPECT_NE(s, 3.0);
    EXPECT_NE(c, 3.0);
    TQ_FresnelIntegrals(nullptr, nullptr, 1.0);
    double cn = 5, sn = 5, dn = 5, am = 5;
    // At parameter 0 the Jacobi functions reduce to circular ones, sn = sin(u) and am = u, so the
    // comparisons can be exact.
    TQ_EllipticJ(nullptr, &sn, nullptr, nullptr, 0.4, 0.0);
    EXPECT_EQ(sn, std::sin(0.4));
    TQ_EllipticJ(nullptr, nullptr, nullptr, &am, 0.4, 0.0);
    EXPECT_EQ(am, 0.4);
    // NaN and domain paths write NaN through every given pointer.
    TQ_EllipticJ(&cn, &sn, &dn, &am, 0.4, 1.5);
    EXPECT_TRUE(std::isnan(cn) && std::isnan(sn) && std::isnan(dn) && std::isnan(am));
    double r = 0;
    // K(m) grows without bound as m reaches 1, and the pole is reported as HUGE_VAL rather than
    // NaN.
    TQ_Elliptic1(&r, 1.0, NAN);
    EXPECT_EQ(r, HUGE_VAL);
    TQ_Zeta(&r, 1.0);
    EXPECT_EQ(r, HUGE_VAL);
    TQ_ExpI(-1, &r, 1.0);
    EXPECT_TRUE(std::isnan(r));
    double a = 0, b = 0;
    // kei_0 has a finite limit at 0, but both outputs are still expected to be NaN there.
    TQ_KelvinK(0, &a, &b, 0.0);
    EXPECT_TRUE(std::isnan(a) && std::isnan(b));
    // A null result pointer is skipped, not written.
    TQ_Erf(nullptr, 1.0);
    // b still holds the NaN from TQ_KelvinK, so the next check passes only if bei is written
    // although ber has no pointer.
    TQ_KelvinI(0, nullptr, &b, 1.0);
    EXPECT_NEAR(b, 0.24956604003665972, 1e-15);  // bei_0(1), mpmath
}

}  // namespace
