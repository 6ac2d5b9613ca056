// The engine's calling contract: error flags and their exact thresholds,
// underflow counts, several orders in one call, and the identities that tie
// the functions together (Wronskians, connection formulas, conjugation).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "special/cxbessel/amos.h"

namespace {

using cd = std::complex<double>;

struct Out {
    cd v;
    int32_t ierr = -1, nz = -1;
};

// kind: 0 J, 1 Y, 2 I, 3 K, 4 H1, 5 H2.
Out Bessel(int kind, double nu, cd z, int32_t kode = 1) {
    Out o;
    double zr = z.real(), zi = z.imag(), re = 0, im = 0;
    const int32_t n = 1;
    switch (kind) {
        case 0: ZBESJ(&zr, &zi, &nu, &kode, &n, &re, &im, &o.nz, &o.ierr); break;
        case 1: {
            double a, b;
            ZBESY(&zr, &zi, &nu, &kode, &n, &re, &im, &o.nz, &a, &b, &o.ierr);
            break;
        }
        case 2: ZBESI(&zr, &zi, &nu, &kode, &n, &re, &im, &o.nz, &o.ierr); break;
        case 3: ZBESK(&zr, &zi, &nu, &kode, &n, &re, &im, &o.nz, &o.ierr); break;
        default: {
            const int32_t m = kind - 3;
            ZBESH(&zr, &zi, &nu, &kode, &m, &n, &re, &im, &o.nz, &o.ierr);
        }
    }
    o.v = cd(re, im);
    return o;
}

Out Airy(bool bi, int32_t id, cd z, int32_t kode = 1) {
    Out o;
    double zr = z.real(), zi = z.imag(), re = 0, im = 0;
    if (bi) {
        ZBIRY(&zr, &zi, &id, &kode, &re, &im, &o.ierr);
        o.nz = 0;
    } else {
        ZAIRY(&zr, &zi, &id, &kode, &re, &im, &o.nz, &o.ierr);
    }
    o.v = cd(re, im);
    return o;
}

double Rel(cd a, cd b) { return std::abs(a - b) / std::abs(b); }

TEST(CxBesselContract, InputErrors) {
    const cd z(1.0, 0.5);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(Bessel(k, -1.0, z).ierr, 1) << k;
        EXPECT_EQ(Bessel(k, -1e-300, z).ierr, 1) << k;
        EXPECT_EQ(Bessel(k, std::nan(""), z).ierr, 1) << k;
        EXPECT_EQ(Bessel(k, 0.0, z, 0).ierr, 1) << k;
        EXPECT_EQ(Bessel(k, 0.0, z, 3).ierr, 1) << k;
        EXPECT_EQ(Bessel(k, 0.0, cd(std::nan(""), 0.0)).ierr, 1) << k;
    }
    for (int k : {1, 3, 4, 5}) {
        EXPECT_EQ(Bessel(k, 0.0, cd(0.0, 0.0)).ierr, 1) << k;
        EXPECT_EQ(Bessel(k, 2.5, cd(-0.0, -0.0), 2).ierr, 1) << k;
    }
    // J and I at 0: 1 for order 0, 0 otherwise.
    EXPECT_EQ(Bessel(0, 0.0, cd(0, 0)).v, cd(1, 0));
    EXPECT_EQ(Bessel(2, 0.0, cd(0, 0), 2).v, cd(1, 0));
    EXPECT_EQ(Bessel(0, 1.5, cd(0, 0)).v, cd(0, 0));
    double zr = 1, zi = 0, nu = 0, re, im;
    int32_t kode = 1, m = 0, n = 1, nz, ierr;
    ZBESH(&zr, &zi, &nu, &kode, &m, &n, &re, &im, &nz, &ierr);
    EXPECT_EQ(ierr, 1);
    m = 3;
    ZBESH(&zr, &zi, &nu, &kode, &m, &n, &re, &im, &nz, &ierr);
    EXPECT_EQ(ierr, 1);
    n = 0;
    ZBESJ(&zr, &zi, &nu, &kode, &n, &re, &im, &nz, &ierr);
    EXPECT_EQ(ierr, 1);
    for (bool bi : {false, true}) {
        EXPECT_EQ(Airy(bi, 2, z).ierr, 1);
        EXPECT_EQ(Airy(bi, -1, z).ierr, 1);
        EXPECT_EQ(Airy(bi, 0, z, 0).ierr, 1);
        EXPECT_EQ(Airy(bi, 0, z, 3).ierr, 1);
    }
}

// |z| or order above 32768 warns (IERR 3) and computes; above 1073741823.5
// nothing is computed (IERR 4). Airy: 1024 and 2^20.
TEST(CxBesselContract, SignificanceThresholds) {
    const double mid = 32768.0, big = 1073741823.5;
    EXPECT_EQ(Bessel(0, 0.0, cd(mid * (1 - 1e-12), 0)).ierr, 0);
    const Out over = Bessel(0, 0.0, cd(mid * (1 + 1e-12), 0));
    EXPECT_EQ(over.ierr, 3);
    EXPECT_LT(Rel(over.v, Bessel(0, 0.0, cd(mid * (1 - 1e-12), 0)).v), 1e-6);
    const Out o = Bessel(2, mid * (1 + 1e-12), cd(1e3, 0), 2);
    EXPECT_EQ(o.ierr, 3);
    EXPECT_EQ(o.v, cd(0, 0));
    EXPECT_EQ(Bessel(1, 0.0, cd(0, 4e4), 2).ierr, 3);
    EXPECT_EQ(Bessel(4, 0.0, cd(2e4, 2e4)).ierr, 0);  // |z| = 28284
    EXPECT_EQ(Bessel(4, 0.0, cd(2.5e4, 2.5e4), 2).ierr, 3);
    EXPECT_EQ(Bessel(0, 0.0, cd(big, 0)).ierr, 3);
    EXPECT_EQ(Bessel(0, 0.0, cd(big * (1 + 1e-15), 0)).ierr, 4);
    EXPECT_EQ(Bessel(0, 0.0, cd(2e9, 0)).ierr, 4);
    EXPECT_EQ(Bessel(2, 2e9, cd(1, 0)).ierr, 4);
    EXPECT_EQ(Bessel(0, 0.0, cd(INFINITY, 0)).ierr, 4);
    EXPECT_EQ(Bessel(0, INFINITY, cd(1, 0)).ierr, 4);
    EXPECT_EQ(Airy(false, 0, cd(-1024, 0)).ierr, 0);
    EXPECT_EQ(Airy(false, 0, cd(-1024.001, 0)).ierr, 3);
    EXPECT_EQ(Airy(true, 1, cd(0, 1048576.0), 2).ierr, 3);
    EXPECT_EQ(Airy(true, 1, cd(0, 1048577.0), 2).ierr, 4);
}

TEST(CxBesselContract, OverflowAndUnderflow) {
    // Unscaled J at Im z = 800 overflows; scaled it is of order 1/sqrt(|z|).
    EXPECT_EQ(Bessel(0, 0.0, cd(1, 800)).ierr, 2);
    const Out s = Bessel(0, 0.0, cd(1, 800), 2);
    EXPECT_EQ(s.ierr, 0);
    EXPECT_NEAR(std::abs(s.v), 1 / std::sqrt(2 * M_PI * 800), 1e-4);
    EXPECT_EQ(Bessel(2, 0.0, cd(720, 0)).ierr, 2);
    EXPECT_EQ(Bessel(2, 0.0, cd(700, 0)).ierr, 0);
    EXPECT_EQ(Bessel(3, 200.0, cd(1e-2, 0), 2).ierr, 2);
    EXPECT_EQ(Bessel(1, 300.0, cd(1, 0)).ierr, 2);
    EXPECT_EQ(Airy(true, 0, cd(110, 0)).ierr, 2);
    EXPECT_EQ(Airy(true, 0, cd(110, 0), 2).ierr, 0);
    // Underflow: zero, IERR 0, counted in NZ.
    const Out u = Bessel(0, 400.0, cd(1, 1));
    EXPECT_EQ(u.ierr, 0);
    EXPECT_EQ(u.v, cd(0, 0));
    EXPECT_EQ(u.nz, 1);
    const Out k = Bessel(3, 0.0, cd(800, 0));
    EXPECT_EQ(k.ierr, 0);
    EXPECT_EQ(k.v, cd(0, 0));
    const Out a = Airy(false, 0, cd(110, 0));
    EXPECT_EQ(a.ierr, 0);
    EXPECT_EQ(a.v, cd(0, 0));
    EXPECT_EQ(a.nz, 1);
}

TEST(CxBesselContract, SeveralOrdersInOneCall) {
    double zr = 3.0, zi = -2.0, nu = 0.25, re[4], im[4];
    int32_t kode = 1, n = 4, nz, ierr;
    ZBESK(&zr, &zi, &nu, &kode, &n, re, im, &nz, &ierr);
    ASSERT_EQ(ierr, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cd(re[i], im[i]), Bessel(3, nu + i, cd(zr, zi)).v) << i;
}

// Identities between the functions, on points spread over the plane: the
// Wronskians W{J, Y} = 2/(pi z) and I K' - I' K = -1/z (written with
// neighbouring orders), H = J +- iY, and f(conj z) = conj f(z).
TEST(CxBesselContract, IdentitiesHoldAcrossThePlane) {
    const double orders[] = {0.0, 0.3, 1.0, 4.5, 17.2, 60.0};
    for (double r : {0.05, 0.9, 3.0, 12.0, 45.0, 150.0})
        for (double a = -3.0; a <= 3.1; a += 0.5) {
            const cd z = std::polar(r, a);
            for (double nu : orders) {
                const cd j0 = Bessel(0, nu, z, 2).v, j1 = Bessel(0, nu + 1, z, 2).v;
                const cd y0 = Bessel(1, nu, z, 2).v, y1 = Bessel(1, nu + 1, z, 2).v;
                // J_{nu+1} Y_nu - J_nu Y_{nu+1} = 2/(pi z), scaled by e^{-2|Im z|}.
                const cd wjy = (j1 * y0 - j0 * y1) * std::exp(2 * std::fabs(z.imag()));
                const double scaleJY = std::abs(j1 * y0) * std::exp(2 * std::fabs(z.imag())) + 1e-300;
                EXPECT_LT(std::abs(wjy - 2.0 / (M_PI * z)) / std::max(std::abs(2.0 / (M_PI * z)), scaleJY), 5e-14)
                    << "nu=" << nu << " z=" << z;
                const cd i0 = Bessel(2, nu, z, 2).v, i1 = Bessel(2, nu + 1, z, 2).v;
                const cd k0 = Bessel(3, nu, z, 2).v, k1 = Bessel(3, nu + 1, z, 2).v;
                // I_nu K_{nu+1} + I_{nu+1} K_nu = 1/z, scaled by e^{z - |Re z|}.
                const cd wik = (i0 * k1 + i1 * k0) * std::exp(std::fabs(z.real()) - z);
                const double scaleIK = std::abs(i0 * k1 * std::exp(std::fabs(z.real()) - z)) + 1e-300;
                EXPECT_LT(std::abs(wik - 1.0 / z) / std::max(std::abs(1.0 / z), scaleIK), 5e-14)
                    << "nu=" << nu << " z=" << z;
                const Out h1 = Bessel(4, nu, z), h2 = Bessel(5, nu, z), j = Bessel(0, nu, z), y = Bessel(1, nu, z);
                if (h1.ierr == 0 && h2.ierr == 0 && j.ierr == 0 && y.ierr == 0) {
                    const double sc = std::abs(j.v) + std::abs(y.v);
                    EXPECT_LT(std::abs(h1.v - (j.v + cd(0, 1) * y.v)) / sc, 2e-14) << nu << " " << z;
                    EXPECT_LT(std::abs(h2.v - (j.v - cd(0, 1) * y.v)) / sc, 2e-14) << nu << " " << z;
                }
                if (z.imag() != 0.0)
                    for (int k : {0, 1, 2, 3}) {
                        const cd f = Bessel(k, nu, z, 2).v, g = Bessel(k, nu, std::conj(z), 2).v;
                        EXPECT_LT(std::abs(f - std::conj(g)), 5e-16 * std::abs(f)) << k << " " << nu << " " << z;
                    }
            }
        }
}

// Large orders: order 99.5 comes from the recurrence and the continued
// fraction, orders 100.5 and 101.5 at |z| >= 2 nu from Debye's expansion;
// the three-term recurrences and the Wronskian must hold across the two
// paths (a wrong expansion term would show at 1e-12 or more).
TEST(CxBesselContract, DebyeMatchesRecurrenceAcrossTheBoundary) {
    const double nu = 100.5;
    for (double r : {210.0, 400.0, 3000.0})
        for (double a : {0.0, 0.4, 1.1, 1.5707963267948966, 2.0, 3.0, -0.8, -1.5707963267948966, -2.6}) {
            const cd z = std::polar(r, a);
            // J: J_{nu-1} + J_{nu+1} = (2 nu/z) J_nu (scaled forms share e^{-|Im z|}).
            const cd jm = Bessel(0, nu - 1, z, 2).v, j0 = Bessel(0, nu, z, 2).v, jp = Bessel(0, nu + 1, z, 2).v;
            const double sj = std::abs(jm) + std::abs(jp) + std::abs(2 * nu / z * j0);
            EXPECT_LT(std::abs(jm + jp - 2 * nu / z * j0) / sj, 1e-13) << "J z=" << z;
            // K: K_{nu+1} - K_{nu-1} = (2 nu/z) K_nu.
            const cd km = Bessel(3, nu - 1, z, 2).v, k0 = Bessel(3, nu, z, 2).v, kp = Bessel(3, nu + 1, z, 2).v;
            const double sk = std::abs(km) + std::abs(kp) + std::abs(2 * nu / z * k0);
            EXPECT_LT(std::abs(kp - km - 2 * nu / z * k0) / sk, 1e-13) << "K z=" << z;
            // I_{nu-1} K_nu + I_nu K_{nu-1} = 1/z, mixing the two paths (right
            // half plane, where the scale factors stay finite).
            if (z.real() < 0.0) continue;
            const cd im = Bessel(2, nu - 1, z, 2).v, i0 = Bessel(2, nu, z, 2).v;
            const cd f = std::exp(std::fabs(z.real()) - z);
            const cd w = (im * k0 + i0 * km) * f;
            const double sw = std::abs(im * k0 * f) + std::abs(i0 * km * f);
            EXPECT_LT(std::abs(w - 1.0 / z) / std::max(sw, std::abs(1.0 / z)), 1e-13) << "IK z=" << z;
        }
}

// Huge orders at the turning point: J_nu(nu) = a nu^{-1/3} (1 + O(nu^{-4/3}))
// with a = 2^{1/3}/(3^{2/3} Gamma(2/3)) (DLMF 10.19.8), the warning IERR 3,
// and agreement with I_nu(i nu) = i^nu J_nu(nu).
TEST(CxBesselContract, HugeOrdersAtTheTurningPoint) {
    const double a = 0.4473073183964723;  // 2^{1/3}/(3^{2/3} Gamma(2/3))
    for (double nu : {4e6, 1e8, 1073741820.0}) {
        const Out j = Bessel(0, nu, cd(nu, 0));
        ASSERT_EQ(j.ierr, 3) << nu;
        EXPECT_LT(Rel(j.v, cd(a * std::cbrt(1.0 / nu), 0)), 2e-9) << nu;
        const Out i = Bessel(2, nu, cd(0, nu), 2);
        ASSERT_EQ(i.ierr, 3);
        EXPECT_LT(Rel(i.v, j.v), 1e-9) << nu;
    }
}

// Both sides of the negative real axis give the value at arg pi, for every
// function and scaling.
TEST(CxBesselContract, NegativeZeroImaginaryPartIsArgPi) {
    for (double x : {0.5, 7.0, 90.0})
        for (int kode : {1, 2}) {
            for (int k = 0; k < 6; ++k) {
                const Out a = Bessel(k, 1.7, cd(-x, 0.0), kode), b = Bessel(k, 1.7, cd(-x, -0.0), kode);
                EXPECT_EQ(a.v, b.v) << k << " " << x;
                EXPECT_EQ(a.ierr, b.ierr);
            }
            for (bool bi : {false, true})
                for (int32_t id : {0, 1})
                    EXPECT_EQ(Airy(bi, id, cd(-x, 0.0), kode).v, Airy(bi, id, cd(-x, -0.0), kode).v);
        }
}

}  // namespace
