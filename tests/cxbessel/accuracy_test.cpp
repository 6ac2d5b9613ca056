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

#include "special/cxbessel/amos.h"

namespace {

struct RefRow {
    int fn;
    double nu, zr, zi, mre, mim;
    int e2;
    double kappa;
};

const RefRow kRows[] = {
#include "ref_grid.inc"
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

struct Stat {
    std::vector<double> err;
    double worst = 0, worstNorm = 0, worstWell = 0, worstMid = 0;
    int overflowChecked = 0, underflowChecked = 0;
};

TEST(CxBesselAccuracy, GridAgainstMpmath) {
    Stat stats[10][2];
    int failures = 0;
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
            Stat &st = stats[r.fn][kode - 1];
            if (lw > 710.0L) {  // beyond the double range: overflow reported
                EXPECT_EQ(ierr, 2) << kNames[r.fn] << " nu=" << r.nu << " z=" << r.zr << "," << r.zi;
                ++st.overflowChecked;
                continue;
            }
            if (lw > 709.0L) continue;  // at the edge: either answer is fine
            ASSERT_TRUE(ierr == 0 || ierr == 3) << kNames[r.fn] << " nu=" << r.nu << " z=" << r.zr << "," << r.zi
                                                << " kode=" << kode << " ierr=" << ierr;
            const std::complex<double> got(re, im);
            if (lw < -740.0L) {  // below the double range (subnormals included)
                EXPECT_LT(std::abs(got), 1e-300);
                ++st.underflowChecked;
                continue;
            }
            if (lw < -700.0L) continue;
            const std::complex<double> w((double)want.real(), (double)want.imag());
            const double e = std::abs(got - w) / std::abs(w);
            st.err.push_back(e);
            // Bound: 2e-14 on well conditioned points, growing with kappa.
            const double bound = 4e-15 * std::max(1.0, r.kappa) + 2e-15 * std::sqrt(r.nu);
            if (r.kappa <= 10.0) st.worstWell = std::max(st.worstWell, e);
            if (r.kappa <= 1000.0) st.worstMid = std::max(st.worstMid, e);
            const double norm = e / bound;
            if (e > st.worst) st.worst = e;
            if (norm > st.worstNorm) st.worstNorm = norm;
            if (norm > 1.0 && failures++ < 40)
                ADD_FAILURE() << kNames[r.fn] << " kode=" << kode << " nu=" << r.nu << " z=(" << r.zr << ","
                              << r.zi << ") got (" << re << "," << im << ") want (" << (double)want.real() << ","
                              << (double)want.imag() << ") rel " << e << " kappa " << r.kappa;
        }
    }
    std::printf("bound per point: 4e-15 max(1, kappa) + 2e-15 sqrt(nu); columns kappa<=10 and kappa<=1e3 give the\n"
                "maximum relative error over the well conditioned and the moderately conditioned points\n");
    std::printf("function scaling  points  max rel err  median rel err  kappa<=10  kappa<=1e3  max err/bound  overflow underflow\n");
    for (int f = 0; f < 10; ++f)
        for (int k = 0; k < 2; ++k) {
            Stat &st = stats[f][k];
            if (st.err.empty()) continue;
            std::vector<double> v = st.err;
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            std::printf("%-8s %-8s %6zu  %11.2e  %14.2e  %9.2e  %10.2e  %13.2f  %8d %9d\n", kNames[f],
                        k ? "scaled" : "plain", st.err.size(), st.worst, v[v.size() / 2], st.worstWell, st.worstMid,
                        st.worstNorm, st.overflowChecked, st.underflowChecked);
        }
}

}  // namespace
