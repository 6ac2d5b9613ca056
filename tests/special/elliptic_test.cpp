// Elliptic integrals and Jacobi functions against mpmath, identities and
// special values.
#include <gtest/gtest.h>

#include <cmath>

#include "accuracy.h"
#include "ref_elliptic.inc"
#include "special/elliptic.h"

namespace {

using accuracy::CheckTable;

constexpr double kTol = 1e-15;  // relative, times the condition number

double Sn(double u, double m) {
    double s = 0;
    zmEllipticJ(nullptr, &s, nullptr, u, m);
    return s;
}
double Cn(double u, double m) {
    double c = 0;
    zmEllipticJ(&c, nullptr, nullptr, u, m);
    return c;
}
double Dn(double u, double m) {
    double d = 0;
    zmEllipticJ(nullptr, nullptr, &d, u, m);
    return d;
}

TEST(EllipticIntegrals, MatchMpmath) {
    accuracy::Tally tally;
    CheckTable(tally, "ellip_k", kRefEllipK, [](double m, double) { return EllipticK(m); }, kTol);
    CheckTable(tally, "ellip_e", kRefEllipE, [](double m, double) { return EllipticE(m); }, kTol);
    CheckTable(tally, "ellip_f", kRefEllipF, [](double p, double m) { return EllipticFInc(p, m); }, kTol);
    // The Landen sum e + (E/K) angle/(d a) loses a few eps for small phi.
    CheckTable(tally, "ellip_e_inc", kRefEllipEInc, [](double p, double m) { return EllipticEInc(p, m); }, 2e-15);
    tally.Print("EllipticIntegrals.MatchMpmath");
}

TEST(JacobiFunctions, MatchMpmath) {
    accuracy::Tally tally;
    CheckTable(tally, "jacobi_sn", kRefJacobiSn, Sn, kTol);
    CheckTable(tally, "jacobi_cn", kRefJacobiCn, Cn, kTol);
    CheckTable(tally, "jacobi_dn", kRefJacobiDn, Dn, kTol);
    CheckTable(tally, "jacobi_am", kRefJacobiAm,
               [](double u, double m) { return zmEllipticJ(nullptr, nullptr, nullptr, u, m); }, kTol);
    tally.Print("JacobiFunctions.MatchMpmath");
}

TEST(EllipticIntegrals, LegendreRelation) {
    // E K' + E' K - K K' = pi/2 with K' = K(1 - m), also for m within 1e-12
    // of 0 and 1.
    for (double m : {1e-12, 1e-6, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 1 - 1e-6, 1 - 1e-12}) {
        const double k = EllipticK(m), e = EllipticE(m), k1 = EllipticK(1 - m), e1 = EllipticE(1 - m);
        EXPECT_NEAR(e * k1 + e1 * k - k * k1, M_PI / 2, 8e-15 * k * k1) << m;
    }
}

TEST(EllipticIntegrals, SpecialValues) {
    EXPECT_EQ(EllipticK(1.0), HUGE_VAL);
    EXPECT_EQ(EllipticE(1.0), 1.0);
    EXPECT_NEAR(EllipticE(0.0), M_PI / 2, 2e-16);
    EXPECT_NEAR(EllipticK(0.0), M_PI / 2, 2e-16);
    // Near m = 1 the fit itself is used (ln 4 - ln(p)/2 alone is off by
    // p ln p, 1e-6 relative at p = 1e-6).
    const double k = EllipticK(1 - 1e-6);
    EXPECT_NEAR(k / 8.294051463601063, 1.0, 4e-16);  // mpmath at the double 1 - 1e-6
    EXPECT_GT(std::fabs(k - (1.3862943611198906 - 0.5 * std::log(1e-6))), 1e-6);
    for (double m : {-0.1, 1.1, static_cast<double>(NAN)}) {
        EXPECT_TRUE(std::isnan(EllipticK(m)));
        EXPECT_TRUE(std::isnan(EllipticE(m)));
        EXPECT_TRUE(std::isnan(EllipticFInc(0.5, m)));
        EXPECT_TRUE(std::isnan(EllipticEInc(0.5, m)));
        double s = 1, c = 1, d = 1;
        EXPECT_TRUE(std::isnan(zmEllipticJ(&c, &s, &d, 0.5, m)));
        EXPECT_TRUE(std::isnan(s) && std::isnan(c) && std::isnan(d));
    }
    for (double m : {0.3, 0.9}) {
        EXPECT_EQ(EllipticFInc(M_PI / 2, m), EllipticK(m));
        EXPECT_EQ(EllipticFInc(-M_PI / 2, m), -EllipticK(m));
        EXPECT_NEAR(EllipticFInc(3 * M_PI / 2, m), 3 * EllipticK(m), 1e-15 * EllipticK(m));
        EXPECT_NEAR(EllipticEInc(M_PI / 2, m), EllipticE(m), 2e-16);
        EXPECT_NEAR(EllipticEInc(-M_PI / 2, m), -EllipticE(m), 2e-16);
        EXPECT_NEAR(EllipticEInc(3 * M_PI, m), 6 * EllipticE(m), 1e-15 * EllipticE(m));
        EXPECT_EQ(EllipticFInc(0.0, m), 0.0);
        EXPECT_FALSE(std::signbit(EllipticFInc(0.0, m)));
    }
    EXPECT_EQ(EllipticFInc(0.7, 0.0), 0.7);
    EXPECT_EQ(EllipticEInc(0.7, 0.0), 0.7);
    EXPECT_NEAR(EllipticFInc(1.0, 1.0), std::log(std::tan(M_PI / 4 + 0.5)), 4e-16);
    EXPECT_NEAR(EllipticEInc(2.0, 1.0), 2.0 - std::sin(2.0), 4e-16);
    EXPECT_NEAR(EllipticEInc(-2.0, 1.0), -(2.0 - std::sin(2.0)), 4e-16);
}

TEST(JacobiFunctions, Identities) {
    for (double m : {0.0, 1e-10, 0.2, 0.8, 0.999999, 1 - 1e-10, 1 - 1e-13, 1.0}) {
        for (double u : {-7.0, -1.0, 0.25, 1.5, 4.0, 12.0}) {
            double s, c, d;
            zmEllipticJ(&c, &s, &d, u, m);
            EXPECT_NEAR(s * s + c * c, 1.0, 4e-16) << u << " " << m;
            EXPECT_NEAR(d * d + m * s * s, 1.0, 4e-16) << u << " " << m;
        }
    }
}

TEST(JacobiFunctions, SmallCnDnNextToOne) {
    // m within 1e-15 of 1 at u = 15, where cn and dn are about 6e-7 and
    // cos(am u) lost 1e-9 of them (mpmath, 40 digits).
    double s, c, d;
    zmEllipticJ(&c, &s, &d, 15.0, 0.999999999999999);
    EXPECT_NEAR(c, 6.113963404386797e-07, 4e-15 * 6.113963404386797e-07);
    EXPECT_NEAR(d, 6.122129415685136e-07, 4e-15 * 6.122129415685136e-07);
    // and beyond several periods: cn(u + 2K) = -cn(u), dn(u + 2K) = dn(u)
    const double m = 1.0 - 1e-12, k2 = 2.0 * EllipticK(m);
    double c1, d1;
    zmEllipticJ(&c, &s, &d, 7.0, m);
    zmEllipticJ(&c1, &s, &d1, 7.0 + 3.0 * k2, m);
    EXPECT_NEAR(c1, -c, 1e-13 * std::fabs(c));
    EXPECT_NEAR(d1, d, 1e-13 * d);
}

TEST(JacobiFunctions, SpecialValues) {
    double s, c, d;
    for (double u : {-2.0, 0.3, 5.0}) {
        double am = zmEllipticJ(&c, &s, &d, u, 0.0);
        EXPECT_EQ(am, u);
        EXPECT_EQ(s, std::sin(u));
        EXPECT_EQ(c, std::cos(u));
        EXPECT_EQ(d, 1.0);
        am = zmEllipticJ(&c, &s, &d, u, 1.0);
        EXPECT_NEAR(s, std::tanh(u), 2e-16);
        EXPECT_NEAR(c, 1 / std::cosh(u), 2e-15 / std::cosh(u));
        EXPECT_EQ(am, std::atan(std::sinh(u)));
    }
    // m = 1 for large u: cn = dn = sech u itself (cos(atan(sinh u)) would give
    // cos(pi/2) = 6e-17 at u = 40, where sech u = 8.5e-18).
    for (double u : {20.0, 40.0, -40.0}) {
        zmEllipticJ(&c, &s, &d, u, 1.0);
        EXPECT_NEAR(c * std::cosh(u), 1.0, 4e-16) << u;
        EXPECT_NEAR(d * std::cosh(u), 1.0, 4e-16) << u;
        EXPECT_EQ(s, std::tanh(u));
    }
    zmEllipticJ(&c, &s, &d, 800.0, 1.0);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(s, 1.0);
    for (double m : {0.0, 0.5, 1 - 1e-12, 1.0}) {
        zmEllipticJ(&c, &s, &d, 0.0, m);
        EXPECT_EQ(s, 0.0);
        EXPECT_EQ(c, 1.0);
        EXPECT_EQ(d, 1.0);
    }
    // Near m = 1 the quarter period K is finite: cn(K) = 0 and dn(K) = sqrt(1-m),
    // which the amplitude at m = 1 (cn = 1/cosh u) misses entirely.
    const double m = 1 - 1e-10;
    zmEllipticJ(&c, &s, &d, EllipticK(m), m);
    EXPECT_NEAR(c, 0.0, 1e-13);
    EXPECT_NEAR(d / std::sqrt(1 - m), 1.0, 1e-11);
    // Null pointers skip their outputs; NaN arguments write NaN.
    s = 5.0;
    EXPECT_NEAR(zmEllipticJ(nullptr, nullptr, nullptr, 1.0, 0.5), 0.9323150798838539, 1e-15);  // mpmath
    EXPECT_TRUE(std::isnan(zmEllipticJ(&c, nullptr, &d, NAN, 0.5)));
    EXPECT_EQ(s, 5.0);
    EXPECT_TRUE(std::isnan(c) && std::isnan(d));
    EXPECT_TRUE(std::isnan(zmEllipticJ(&c, &s, &d, HUGE_VAL, 0.5)));
    EXPECT_TRUE(std::isnan(s));
}

}  // namespace
