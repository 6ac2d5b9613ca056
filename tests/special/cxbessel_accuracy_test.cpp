// Accuracy of the complex Bessel, Hankel and Airy engine against mpmath at
// 30 digits (tests/reference/cxbessel_grid.py): |z| from 1e-10 to 1e4 in ten
// directions, both sides of the negative real axis included, orders 0 to
// 500, both scalings. Prints the maximum and median relative error per
// function and scaling, and holds each point to a bound that grows with the
// condition number kappa = |z f'(z) / f(z)| of the function there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "accuracy.h"
#include "special/cxbessel/amos.h"

namespace {

struct RefRow {
    int fn;
    double nu, zr, zi, mre, mim;
    int e2;
    double kappa;
};

const RefRow kRows[] = {
#include "ref_cxbessel.inc"
};

const char *const kNames[] = {"J", "Y", "I", "K", "H1", "H2", "Ai", "Ai'", "Bi", "Bi'"};

// Calls the engine routine of the row's function.
void Eval(int fn, double nu, double zr, double zi, int kode, double *re, double *im, int32_t *ierr) {
    const int32_t n = 1;
    int32_t nz = 0;
    *re = *im = 0.0;
    switch (fn) {
        case 0: ZBESJ(&zr, &zi, &nu, &kode, &n, re, im, &nz, ierr); break;
        case 1: {
            double wr, wi;
            ZBESY(&zr, &zi, &nu, &kode, &n, re, im, &nz, &wr, &wi, ierr);
            break;
        }
        case 2: ZBESI(&zr, &zi, &nu, &kode, &n, re, im, &nz, ierr); break;
        case 3: ZBESK(&zr, &zi, &nu, &kode, &n, re, im, &nz, ierr); break;
        case 4:
        case 5: {
            const int32_t m = fn - 3;
            ZBESH(&zr, &zi, &nu, &kode, &m, &n, re, im, &nz, ierr);
            break;
        }
        case 6:
        case 7: {
            const int32_t id = fn - 6;
            ZAIRY(&zr, &zi, &id, &kode, re, im, &nz, ierr);
            break;
        }
        default: {
            const int32_t id = fn - 8;
            ZBIRY(&zr, &zi, &id, &kode, re, im, ierr);
            break;
        }
    }
}

// The exponent c with scaled = f * exp(c), in long double.
std::complex<long double> ScaleExponent(int fn, std::complex<long double> z) {
    switch (fn) {
        case 0:
        case 1: return -std::fabs(z.imag());
        case 2: return -std::fabs(z.real());
        case 3: return z;
        case 4: return std::complex<long double>(0, -1) * z;
        case 5: return std::complex<long double>(0, 1) * z;
        default: break;
    }
    const std::complex<long double> zeta = (2.0L / 3.0L) * z * std::sqrt(z);
    if (fn <= 7) return zeta;
    return -std::fabs(zeta.real());
}

TEST(CxBesselAccuracy, GridAgainstMpmath) {
    // Summary columns: kappa <= 10 (well conditioned) and kappa <= 1e3.
    accuracy::Tally tally({10.0, 1000.0});
    int overflowChecked = 0, underflowChecked = 0;
    for (const RefRow &r : kRows) {
        // -0 in the table is arg pi; the engine must give the +0 value.
        const std::complex<long double> z(r.zr, r.zi == 0.0 ? 0.0L : (long double)r.zi);
        const std::complex<long double> s =
            std::ldexp(std::complex<long double>(r.mre, r.mim).real(), r.e2) +
            std::complex<long double>(0, std::ldexp((long double)r.mim, r.e2));
        for (int kode = 1; kode <= 2; ++kode) {
            std::complex<long double> want = s;
            if (kode == 1) {
                const std::complex<long double> c = ScaleExponent(r.fn, z);
                want = s * std::exp(-c);
            }
            const long double lw = std::log(std::abs(std::complex<long double>(r.mre, r.mim))) +
                                   r.e2 * std::log(2.0L) -
                                   (kode == 1 ? ScaleExponent(r.fn, z).real() : 0.0L);
            double re, im;
            int32_t ierr = -1;
            Eval(r.fn, r.nu, r.zr, r.zi, kode, &re, &im, &ierr);
            if (lw > 710.0L) {  // beyond the double range: overflow reported
                EXPECT_EQ(ierr, 2) << kNames[r.fn] << " nu=" << r.nu << " z=" << r.zr << "," << r.zi;
                ++overflowChecked;
                continue;
            }
            if (lw > 709.0L) continue;  // at the edge: either answer is fine
            ASSERT_TRUE(ierr == 0 || ierr == 3) << kNames[r.fn] << " nu=" << r.nu << " z=" << r.zr << "," << r.zi
                                                << " kode=" << kode << " ierr=" << ierr;
            const std::complex<double> got(re, im);
            if (lw < -740.0L) {  // below the double range (subnormals included)
                EXPECT_LT(std::abs(got), 1e-300);
                ++underflowChecked;
                continue;
            }
            if (lw < -700.0L) continue;
            const std::complex<double> w((double)want.real(), (double)want.imag());
            const double e = std::abs(got - w) / std::abs(w);
            // Bound: 4e-15 on well conditioned points, growing with kappa and the order.
            const double bound = 4e-15 * std::max(1.0, r.kappa) + 2e-15 * std::sqrt(r.nu);
            tally.Check(std::string(kNames[r.fn]) + (kode == 2 ? " scaled" : " plain"), e, bound, r.kappa, [&] {
                char buf[320];
                std::snprintf(buf, sizeof buf, " nu=%.17g z=(%.17g, %.17g) got (%.17g, %.17g) want (%.17g, %.17g) kappa %.3g",
                              r.nu, r.zr, r.zi, re, im, w.real(), w.imag(), r.kappa);
                return std::string(buf);
            });
        }
    }
    tally.Print("complex Bessel, Hankel and Airy functions; bound 4e-15 max(1, kappa) + 2e-15 sqrt(nu)");
    std::printf("overflow reported at %d points, underflow to 0 at %d points\n", overflowChecked, underflowChecked);
}

}  // namespace
