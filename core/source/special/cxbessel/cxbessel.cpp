// Complex Bessel functions of real order nu >= 0 and complex Airy functions.
//
// Everything is reduced to one kernel, the modified functions I_nu(w) and
// K_nu(w) for Re w >= 0 (w != 0 for K), by the connection formulas of
// DLMF 10.27 and 10.34 (principal branches, -pi < ph z <= pi, an imaginary
// part of -0 counting as +0, so that ph z = pi on both sides of the cut):
//   J_nu(z) = e^{i nu pi/2} I_nu(w),                              w = -iz, Im z >= 0
//   Y_nu(z) = i e^{i nu pi/2} I_nu(w) - (2/pi) e^{-i nu pi/2} K_nu(w)
//   H1_nu(z) = -(2i/pi) e^{-i nu pi/2} K_nu(w)
//   H2_nu(z) = (2i/pi) e^{-i nu pi/2} K_nu(w) + 2 e^{i nu pi/2} I_nu(w)
// and f(z) = conj f(conj z) (H1 and H2 trading places) for Im z < 0;
//   I_nu(-w) = e^{+-i nu pi} I_nu(w),  K_nu(-w) = e^{-+i nu pi} K_nu(w) -+ i pi I_nu(w)
// for Re z < 0 (upper signs for Im z >= 0).  Airy functions (DLMF 9.6, 9.2):
//   Ai(z) = (1/pi) sqrt(z/3) K_{1/3}(zeta), Ai'(z) = -(z/(pi sqrt 3)) K_{2/3}(zeta)
// for |ph z| <= 2pi/3, Ai(z) = -w Ai(wz) - w^2 Ai(w^2 z) (w = e^{2 pi i/3})
// beyond, Bi(z) = e^{i pi/6} Ai(wz) + e^{-i pi/6} Ai(w^-1 z), and the Maclaurin
// series (DLMF 9.4) for |z| <= 1.
//
// The kernel, by region (mu = nu - round(nu), |mu| <= 1/2):
//  * |w| >= 20 and the Hankel expansion (DLMF 10.40.2, 10.40.5, both
//    exponentials kept, so it holds up to the imaginary axis) converging to
//    full precision with no term above a few times the sum: I and K directly.
//  * I: Maclaurin series (DLMF 10.25.2) for |w|^2 <= nu + 1, nu <= 150,
//    where its terms shrink at once; otherwise from the Wronskian
//    I_nu K_{nu+1} + I_{nu+1} K_nu = 1/w with the ratio I_{nu+1}/I_nu from
//    its continued fraction (the limit of Miller's backward recurrence,
//    evaluated by the modified Lentz method).
//  * K: Temme's series for K_mu, K_{mu+1} for |w| <= 2 (N. M. Temme, J.
//    Comput. Phys. 19 (1975) 324), Steed's evaluation of Temme's continued
//    fraction CF2 for |w| > 2, then forward recurrence up to nu, which is
//    stable for K. Half-odd orders start from K_{1/2} = sqrt(pi/(2w)) e^{-w}.
//  * Values carry a complex exponent and a power-of-two exponent of their
//    own (m 2^k e^c), so that intermediate overflow and underflow never
//    happen and the scaled and unscaled forms come out of the same numbers;
//    the final conversion reports overflow (IERR 2) or gives zero.
//  * Debye's expansion (DLMF 10.41, terms to U_4, used only where the first
//    omitted term is below 1e-14): orders from 100 with |w| >= 2 nu, where a
//    long continued fraction would lose digits; orders from 5e4 with
//    |w| <= nu/2; and wherever the recurrence and the fraction would take
//    more than the work cap of 5e6 steps. Beyond the Stokes lines from the
//    turning points I carries the second exponential.
//    Near the turning points eta = +-i pi/2 + s - atanh(s) keeps the large
//    phase exact.
//  * The turning region |w| ~ nu has no Airy-type expansion: the
//    recurrence and the continued fraction, which have no truncation error,
//    serve it up to the work cap; past the cap (orders of millions) K and
//    K_{nu+1}/K_nu are taken from Debye's expansions at an order nu - d
//    clear of the turning point (d a power of two from 1024) and carried
//    up by the recurrence, and I again from the Wronskian. J_nu(nu) for nu
//    of 1e8 to 1e9 is then good to about 1e-9, the limit set by rounding z
//    to w/(nu - d). IERR 5 remains for a failed iteration only.
//
// Accuracy (tests/special/cxbessel_accuracy_test.cpp against mpmath at 30 digits,
// tests/reference/cxbessel_grid.py: orders 0, 0.5, 1, 2.3, 10, 50, 100, 500;
// |z| = 1e-10, 0.01, 1, 5, 30, 1e3, 1e4 and |z| = nu; ten directions with
// both sides of the negative real axis; about 4000 points, both scalings):
// relative error at most 2.6e-15 where the condition number
// kappa = |z f'/f| is at most 10, at most 1.6e-13 where kappa <= 1e3, and
// everywhere below 0.3 of 4e-15 kappa + 2e-15 sqrt(nu); peak 6.6e-14
// (Bessel) and 5.5e-12 (Airy, at |z| = 1e3 where kappa is 3e4).
// Median 2e-16 to 1e-15. Orders above 500 are checked against the other
// path (Debye against recurrence and fraction) and the Wronskians only.
#include "special/cxbessel/amos.h"

#include <cmath>
#include <complex>
#include <limits>

namespace {

using cd = std::complex<double>;

constexpr double kPi = 3.14159265358979323846264338327950288;
constexpr double kLn2Hi = 6.93147180369123816490e-01;  // ln 2, leading bits
constexpr double kLn2Lo = 1.90821492927058770002e-10;  // ln 2, the rest
constexpr double kLn2 = 0.693147180559945309417232121458;
constexpr double kEps = 1.1102230246251565e-16;        // unit roundoff
constexpr double kTiny = 1e-280;                       // |w| below: leading terms
constexpr double kBig = 1073741823.5;                  // IERR 4 beyond
constexpr double kMid = 32768.0;                       // IERR 3 beyond
constexpr double kAiryBig = 1048576.0;                 // kBig^(2/3)
constexpr double kAiryMid = 1024.0;                    // its square root
constexpr int64_t kWorkCap = 5000000;                  // recurrence / fraction steps
constexpr double kDebyeOrder = 50000.0;                // Debye expansion from this order

// ---------------------------------------------------------------- values
// m * 2^k * exp(c): mantissa, binary exponent and complex exponent.
struct Val {
    cd m{0.0, 0.0};
    cd c{0.0, 0.0};
    int64_t k = 0;
};

double Norm1(cd a) { return std::fabs(a.real()) + std::fabs(a.imag()); }

// Brings the mantissa near 1 by an exact power of two.
Val Normalize(Val v) {
    const double a = std::fmax(std::fabs(v.m.real()), std::fabs(v.m.imag()));
    if (a == 0.0 || !std::isfinite(a)) return v;
    const int e = std::ilogb(a);
    v.m = cd(std::scalbn(v.m.real(), -e), std::scalbn(v.m.imag(), -e));
    v.k += e;
    return v;
}

Val Make(cd m, cd c = cd(0.0, 0.0), int64_t k = 0) {
    Val v;
    v.m = m;
    v.c = c;
    v.k = k;
    return Normalize(v);
}

Val Mul(Val v, cd f) {
    v.m *= f;
    return Normalize(v);
}

Val Conj(Val v) {
    v.m = std::conj(v.m);
    v.c = std::conj(v.c);
    return v;
}

// Natural logarithm of |v| (for choosing the larger of two terms).
double LogAbs(const Val &v) {
    const double a = std::abs(v.m);
    if (a == 0.0) return -std::numeric_limits<double>::infinity();
    return std::log(a) + v.c.real() + static_cast<double>(v.k) * kLn2;
}

// exp(x) * 2^j split so that exp never overflows: returns t and adds to j.
double ExpSplit(double x, int64_t *j) {
    // Beyond 2^52 (or infinite, NaN) no power of two brings exp(x) back
    // into range, and x / ln 2 would not fit j: exp gives Inf, 0 or NaN.
    if (!(std::fabs(x) <= 4503599627370496.0)) return std::exp(x);
    if (std::fabs(x) > 600.0) {
        const double q = std::nearbyint(x / kLn2);
        x = (x - q * kLn2Hi) - q * kLn2Lo;
        *j += static_cast<int64_t>(q);
    }
    return std::exp(x);
}

cd ExpI(double t) {
    if (t == 0.0) return cd(1.0, 0.0);
    return cd(std::cos(t), std::sin(t));
}

// Folds the imaginary part of the exponent into the mantissa.
Val FoldPhase(Val v) {
    if (v.c.imag() != 0.0) {
        v.m *= ExpI(v.c.imag());
        v.c = cd(v.c.real(), 0.0);
    }
    return v;
}

Val Add(Val a, Val b) {
    if (b.m == cd(0.0, 0.0)) return a;
    if (a.m == cd(0.0, 0.0)) return b;
    a = FoldPhase(a);
    b = FoldPhase(b);
    if (LogAbs(b) > LogAbs(a)) std::swap(a, b);
    // b relative to a: exp(cb - ca) 2^(kb - ka), at most about 1.
    const double dc = b.c.real() - a.c.real();
    const double dl = dc + static_cast<double>(b.k - a.k) * kLn2;
    if (dl < -800.0) return a;
    int64_t j = b.k - a.k;
    const double t = ExpSplit(dc, &j);
    if (j < -2000) return a;
    const cd bm = b.m * t;
    a.m += cd(std::scalbn(bm.real(), static_cast<int>(j)), std::scalbn(bm.imag(), static_cast<int>(j)));
    return Normalize(a);
}

// Converts to a plain complex number; overflow is reported, underflow gives 0.
cd ToComplex(Val v, bool *overflow, bool *underflow) {
    *overflow = false;
    *underflow = false;
    if (v.m == cd(0.0, 0.0)) return cd(0.0, 0.0);
    if (!std::isfinite(v.m.real()) || !std::isfinite(v.m.imag()) || !std::isfinite(v.c.real())) {
        *overflow = true;
        return cd(0.0, 0.0);
    }
    v = Normalize(v);
    const double r = LogAbs(v);
    if (r > 710.5) {
        *overflow = true;
        return cd(0.0, 0.0);
    }
    if (r < -746.0) {
        *underflow = true;
        return cd(0.0, 0.0);
    }
    int64_t j = v.k;
    const double t = ExpSplit(v.c.real(), &j);
    cd m = v.m * t * ExpI(v.c.imag());
    if (j > 4000) j = 4000;
    if (j < -4000) j = -4000;
    m = cd(std::scalbn(m.real(), static_cast<int>(j)), std::scalbn(m.imag(), static_cast<int>(j)));
    if (!std::isfinite(m.real()) || !std::isfinite(m.imag())) {
        *overflow = true;
        return cd(0.0, 0.0);
    }
    if (m == cd(0.0, 0.0)) *underflow = true;
    return m;
}

// cos(pi x) + i sin(pi x), exact at multiples of 1/2 and for large x.
cd ExpIPi(double x) {
    double r = std::fmod(x, 2.0);  // exact
    if (r < 0) r += 2.0;
    if (r == 0.0) return cd(1.0, 0.0);
    if (r == 0.5) return cd(0.0, 1.0);
    if (r == 1.0) return cd(-1.0, 0.0);
    if (r == 1.5) return cd(0.0, -1.0);
    if (r > 1.0) r -= 2.0;  // exact; r in (-1, 1)
    return cd(std::cos(kPi * r), std::sin(kPi * r));
}

// x^p for x > 0 as m * 2^k, without the error that exp(p ln x) makes when
// |p ln x| is large: x = f 2^e, and the product p e is split exactly (fma)
// into a double th + tl; 2^th is split into an integer power and exp2 of
// the fraction. Returns false when f^p leaves the double range.
bool PowSplit(double x, double p, double *m, int64_t *k) {
    int e = 0;
    const double f = std::frexp(x, &e);  // x = f 2^e, f in [0.5, 1)
    const double fp = std::pow(f, p);
    if (!(fp > 1e-300 && fp < 1e300)) return false;
    const double de = e;
    const double th = p * de;
    const double tl = std::fma(p, de, -th);
    const double ti = std::floor(th);
    const double fr = th - ti;  // exact
    *m = fp * std::exp2(fr) * (1.0 + tl * kLn2);
    *k = static_cast<int64_t>(ti);
    return true;
}

// ------------------------------------------------ 1/Gamma(1 + x) near 0
// Taylor coefficients of 1/Gamma(1 + x) (computed with mpmath at 40 digits;
// the same as the series of 1/Gamma, A&S 6.1.34, shifted by one).
constexpr double kRecipGamma[] = {
    1.0,
    0.5772156649015328606065121,
    -0.6558780715202538810770195,
    -0.04200263503409523552900393,
    0.1665386113822914895017008,
    -0.0421977345555443367482083,
    -0.009621971527876973562114922,
    0.00721894324666309954239501,
    -0.001165167591859065112113971,
    -0.00021524167411495097281573,
    0.0001280502823881161861531986,
    -0.00002013485478078823865568939,
    -0.000001250493482142670657345359,
    0.00000113302723198169588237413,
    -0.0000002056338416977607103450154,
    6.116095104481415817862499e-9,
    5.002007644469222930055665e-9,
    -1.181274570487020144588127e-9,
    1.04342671169110051049154e-10,
    7.782263439905071254049937e-12,
    -3.696805618642205708187816e-12,
    5.100370287454475979015481e-13,
    -2.05832605356650678322243e-14,
    -5.348122539423017982370017e-15,
    1.226778628238260790158894e-15,
    -1.181259301697458769513765e-16,
    1.186692254751600332579777e-18,
    1.412380655318031781555804e-18,
    -2.298745684435370206592479e-19,
    1.714406321927337433383963e-20,
};
constexpr int kRecipGammaCount = sizeof(kRecipGamma) / sizeof(kRecipGamma[0]);

// Temme's gamma1 = (1/G(1-mu) - 1/G(1+mu))/(2 mu) and gamma2 = (1/G(1-mu) +
// 1/G(1+mu))/2, |mu| <= 1/2, from the odd and even halves of the series.
void TemmeGammas(double mu, double *g1, double *g2) {
    const double m2 = mu * mu;
    double odd = 0.0, even = 0.0;
    for (int i = kRecipGammaCount - 1; i >= 0; --i) {
        if (i % 2 == 1)
            odd = odd * m2 + kRecipGamma[i];
        else
            even = even * m2 + kRecipGamma[i];
    }
    *g1 = -odd;
    *g2 = even;
}

// ------------------------------------------------ K_mu, K_{mu+1}
// A pair of neighbouring values with one common scale: (m0, m1) 2^k e^c.
struct Pair {
    cd m0, m1;
    cd c{0.0, 0.0};
    int64_t k = 0;
};

// Temme's series, |w| <= 2, |mu| <= 1/2: unscaled K_mu and K_{mu+1}.
bool TemmeK(double mu, cd w, Pair *out) {
    const cd d = -std::log(w * 0.5);
    const cd e = mu * d;
    const double fact = (mu == 0.0) ? 1.0 : (kPi * mu) / std::sin(kPi * mu);
    // ee = e^e = (w/2)^{-mu}; for large |e| from the split power, so that
    // cosh and sinh keep full relative accuracy for tiny |w|.
    cd ee = std::exp(e), ch = std::cosh(e), sh = std::sinh(e);
    if (std::fabs(e.real()) > 1.0) {
        double pm;
        int64_t pk;
        if (PowSplit(0.5 * std::abs(w), -mu, &pm, &pk)) {
            ee = std::scalbn(pm, static_cast<int>(pk)) * ExpI(-mu * std::arg(w));
            const cd ie = 1.0 / ee;
            ch = 0.5 * (ee + ie);
            sh = 0.5 * (ee - ie);
        }
    }
    const cd fact2 = (e == cd(0.0, 0.0)) ? cd(1.0, 0.0) : sh / e;
    double g1, g2;
    TemmeGammas(mu, &g1, &g2);
    const double gampl = g2 - mu * g1;  // 1/Gamma(1 + mu)
    const double gammi = g2 + mu * g1;  // 1/Gamma(1 - mu)
    cd ff = fact * (g1 * ch + g2 * fact2 * d);
    cd p = 0.5 * ee / gampl;
    cd q = 0.5 / (ee * gammi);
    cd c = 1.0;
    const cd dd = 0.25 * w * w;
    cd sum = ff, sum1 = p;
    bool done = false;
    for (int i = 1; i <= 200; ++i) {
        const double di = i;
        ff = (di * ff + p + q) / (di * di - mu * mu);
        c *= dd / di;
        p /= (di - mu);
        q /= (di + mu);
        const cd del = c * ff;
        sum += del;
        const cd del1 = c * p - di * del;
        sum1 += del1;
        if (Norm1(del) < kEps * Norm1(sum) && Norm1(del1) < kEps * Norm1(sum1)) {
            done = true;
            break;
        }
    }
    out->m0 = sum;
    out->m1 = sum1 * (2.0 / w);
    out->c = 0.0;
    out->k = 0;
    return done;
}

// Steed's method for Temme's continued fraction, |w| > 2, Re w >= 0:
// scaled K_mu and K_{mu+1} (times e^w).
bool SteedK(double mu, cd w, int64_t *work, Pair *out) {
    cd b = 2.0 * (1.0 + w);
    cd d = 1.0 / b;
    cd h = d, delh = d;
    cd q1 = 0.0, q2 = 1.0;
    const double a1 = 0.25 - mu * mu;
    cd q = a1, c = a1;
    double a = -a1;
    cd s = 1.0 + q * delh;
    bool done = (a1 == 0.0);
    const int cap = 100000;
    for (int i = 2; !done && i <= cap; ++i) {
        ++*work;
        a -= 2.0 * (i - 1);
        c = -a * c / static_cast<double>(i);
        const cd qnew = (q1 - b * q2) / a;
        q1 = q2;
        q2 = qnew;
        q += c * qnew;
        b += 2.0;
        d = 1.0 / (b + a * d);
        delh = (b * d - 1.0) * delh;
        h += delh;
        const cd dels = q * delh;
        s += dels;
        if (Norm1(dels) < kEps * Norm1(s) && Norm1(delh) < kEps * Norm1(h)) done = true;
    }
    h *= a1;
    const cd k0 = std::sqrt(kPi / (2.0 * w)) / s;
    out->m0 = k0;
    out->m1 = k0 * (mu + w + 0.5 - h) / w;
    out->c = -w;
    out->k = 0;
    return done;
}

// Forward recurrence K_{a+1} = K_{a-1} + (2a/w) K_a from (K_mu, K_{mu+1}) to
// (K_nu, K_{nu+1}), n steps.
bool RecurK(double mu, int64_t n, cd w, int64_t *work, Pair *p) {
    if (n > kWorkCap - *work) return false;
    const cd rw = 1.0 / w;
    cd m0 = p->m0, m1 = p->m1;
    int64_t k = p->k;
    const double rwn = Norm1(rw);
    for (int64_t j = 1; j <= n; ++j) {
        const double a = mu + static_cast<double>(j);
        const double f = 2.0 * a;
        if (f * rwn * Norm1(m1) > 1e290 || Norm1(m0) > 1e290) {
            const double big = std::fmax(std::fmax(std::fabs(m1.real()), std::fabs(m1.imag())),
                                         std::fmax(std::fabs(m0.real()), std::fabs(m0.imag())));
            const int e = std::ilogb(big);
            m0 = cd(std::scalbn(m0.real(), -e), std::scalbn(m0.imag(), -e));
            m1 = cd(std::scalbn(m1.real(), -e), std::scalbn(m1.imag(), -e));
            k += e;
        }
        const cd nx = m0 + (f * rw) * m1;
        m0 = m1;
        m1 = nx;
    }
    *work += n;
    p->m0 = m0;
    p->m1 = m1;
    p->k = k;
    return true;
}

// Leading terms of K_nu for |w| < kTiny (unscaled). The neglected terms are
// of relative size |w|^2 and |w|^{2 nu}.
Val TinyK(double nu, cd w) {
    if (nu < 0.5) {
        Pair p;
        TemmeK(nu, w, &p);  // the first term of the series is the whole value
        return Make(p.m0);
    }
    // 1/2 Gamma(nu) (w/2)^{-nu}
    int sg = 0;
    const double lg = lgamma_r(nu, &sg);
    const cd lw = std::log(w * 0.5);
    return Make(cd(0.5, 0.0), lg - nu * lw);
}

// ------------------------------------------------ I by series and fraction
// Maclaurin series of I_nu(w).
Val SeriesI(double nu, cd w) {
    const cd q = 0.25 * w * w;
    cd t = 1.0, s = 1.0;
    for (int k = 1; k <= 500; ++k) {
        t *= q / (static_cast<double>(k) * (nu + k));
        s += t;
        if (Norm1(t) < 0.25 * kEps * Norm1(s)) break;
    }
    const double aw = std::abs(w);
    const double ph = std::atan2(w.imag(), w.real());
    if (nu == 0.0) return Make(s);
    double pm;
    int64_t pk;
    if (nu <= 150.0 && PowSplit(0.5 * aw, nu, &pm, &pk))
        return Make(s * (pm / std::tgamma(nu + 1.0)), cd(0.0, nu * ph), pk);
    int sg = 0;
    const double lg = lgamma_r(nu + 1.0, &sg);
    return Make(s, cd(nu * std::log(0.5 * aw) - lg, nu * ph));
}

// 1/a by Smith's method, inline (the library's complex division is a call).
inline cd Recip(cd a) {
    const double ar = a.real(), ai = a.imag();
    if (std::fabs(ar) >= std::fabs(ai)) {
        const double t = ai / ar, d = ar + ai * t;
        return cd(1.0 / d, -t / d);
    }
    const double t = ar / ai, d = ai + ar * t;
    return cd(t / d, -1.0 / d);
}

// I_{nu+1}/I_nu by its continued fraction 1/(2(nu+1)/w + 1/(2(nu+2)/w + ...)),
// modified Lentz.
bool RatioI(double nu, cd w, int64_t *work, cd *r) {
    const double tiny = 1e-300;
    const cd rw = 2.0 / w;
    cd f = tiny, C = tiny, D = 0.0;
    const int64_t cap = kWorkCap - *work;
    for (int64_t j = 1; j <= cap; ++j) {
        const cd b = (nu + static_cast<double>(j)) * rw;
        D = b + D;
        if (D == cd(0.0, 0.0)) D = tiny;
        C = b + Recip(C);
        if (C == cd(0.0, 0.0)) C = tiny;
        D = Recip(D);
        const cd delta = C * D;
        f *= delta;
        if (Norm1(delta - 1.0) < kEps) {
            *work += j;
            *r = f;
            return true;
        }
    }
    *work += cap;
    return false;
}

// ------------------------------------------------ Hankel expansion
// K_nu and I_nu for large |w| (Re w >= 0); false if the expansion does not
// reach full precision.
bool HankelIK(double nu, cd w, bool needI, Val *I, Val *K) {
    const cd rw = 1.0 / (8.0 * w);
    cd t = 1.0, sp = 1.0, sm = 1.0;
    double tmax = 1.0;
    bool done = false;
    for (int k = 1; k <= 100; ++k) {
        const double o = 2.0 * k - 1.0;
        const double num = (2.0 * nu - o) * (2.0 * nu + o);
        t *= num * rw / static_cast<double>(k);
        if (t == cd(0.0, 0.0)) {
            done = true;
            break;
        }
        sp += t;
        sm += (k % 2 == 1) ? -t : t;
        const double at = Norm1(t);
        tmax = std::fmax(tmax, at);
        if (at < 0.5 * kEps * std::fmin(Norm1(sp), Norm1(sm))) {
            done = true;
            break;
        }
    }
    if (!done) return false;
    if (tmax > 4.0 * std::fmin(Norm1(sp), Norm1(sm))) return false;
    const cd sq = std::sqrt(w);
    *K = Make(std::sqrt(kPi / 2.0) * sp / sq, -w);
    if (needI) {
        const cd pre = 1.0 / (std::sqrt(2.0 * kPi) * sq);
        const Val a = Make(pre * sm, w);
        cd ph = (w.imag() >= 0.0) ? cd(0.0, 1.0) * ExpIPi(nu) : cd(0.0, -1.0) * ExpIPi(-nu);
        const Val b = Make(pre * ph * sp, -w);
        *I = Add(a, b);
    }
    return true;
}

// e^{a} e^{c} with e^{a} folded into the mantissa and the binary exponent,
// so that c, an exact input, keeps its full accuracy in the phase.
Val ExpVal(cd a, cd c) {
    int64_t j = 0;
    const double t = ExpSplit(a.real(), &j);
    return Make(t * ExpI(a.imag()), c, j);
}

// ------------------------------------------------ Debye expansion
// What both Debye expansions below share for the order nu and argument w:
// z = w/nu, s = sqrt(1 + z^2), p = 1/s and the polynomials U_1(p) to U_4(p)
// (DLMF 10.41.10, A&S 9.3.9). sqrt(1 + z^2) takes its principal value for
// Re z > 0 and the limit from the right on the imaginary axis. False, with
// nothing set, where |p|^3/nu exceeds the caller's bound.
struct DebyeTerms {
    cd z, s, p, p2, u1, u2, u3, u4;
};

bool DebyeSetUp(double nu, cd w, double bound, DebyeTerms *d) {
    const cd z = w / nu;
    const cd iz(-z.imag(), z.real());
    const cd u = (1.0 + iz) * (1.0 - iz);  // 1 + z^2 without cancellation near +-i
    cd s;
    if (u.imag() == 0.0 && u.real() < 0.0)
        s = cd(0.0, std::copysign(std::sqrt(-u.real()), z.imag()));
    else
        s = std::sqrt(u);
    const cd p = 1.0 / s;
    const double ap = std::abs(p);
    if (!(ap * ap * ap <= bound * nu)) return false;
    const cd p2 = p * p;
    d->z = z;
    d->s = s;
    d->p = p;
    d->p2 = p2;
    d->u1 = p * (3.0 - 5.0 * p2) / 24.0;
    d->u2 = p2 * (81.0 + p2 * (-462.0 + 385.0 * p2)) / 1152.0;
    d->u3 = p * p2 * (30375.0 + p2 * (-369603.0 + p2 * (765765.0 - 425425.0 * p2))) / 414720.0;
    d->u4 = p2 * p2 * (4465125.0 + p2 * (-94121676.0 + p2 * (349922430.0 + p2 * (-446185740.0 + 185910725.0 * p2)))) /
            39813120.0;
    return true;
}

// I_nu(w), K_nu(w) for large nu, Re w >= 0, away from the turning points
// w = +-i nu (DLMF 10.41.3, 10.41.4 with z = w/nu, p = (1 + z^2)^{-1/2}).
// Terms U_0 to U_4 (DLMF 10.41.10, A&S 9.3.9); used only where
// |p|^3/nu <= 8e-4, so that the first omitted term stays below 1e-14.
// Beyond the Stokes lines Im eta = +-pi/2
// (|z| > 1) I carries the second exponential, with the coefficient of the
// Hankel expansion, into which the expansion passes as |z| grows.
bool DebyeIK(double nu, cd w, bool needI, Val *I, Val *K) {
    DebyeTerms d;
    if (!DebyeSetUp(nu, w, 8e-4, &d)) return false;
    const cd z = d.z, s = d.s, u1 = d.u1, u2 = d.u2, u3 = d.u3, u4 = d.u4;
    const double r = 1.0 / nu;
    const cd sI = 1.0 + r * (u1 + r * (u2 + r * (u3 + r * u4)));
    const cd sK = 1.0 + r * (-u1 + r * (u2 + r * (-u3 + r * u4)));
    const cd rs = 1.0 / std::sqrt(s);
    // nu eta = w + nu (eta - z): for |z| > 1.2 the exact w is kept apart and
    // eta - z = 1/(s + z) - log1p((1 + 1/(s + z))/z) is formed without
    // cancellation, so that the phase of e^{+-nu eta} keeps full accuracy
    // for large |w|; log1p(x) = 2 atanh(x/(2 + x)).
    Val eplus, eminus;  // e^{nu eta}, e^{-nu eta}
    cd eta;
    if (std::abs(s) < 0.5) {
        // Near the turning points eta = +-i pi/2 + s - atanh(s) (sign of
        // Im z): the large phase nu pi/2 is exact and s - atanh(s) =
        // -(s^3/3 + s^5/5 + ...) is summed without cancellation.
        const cd s2 = s * s;
        cd term = s * s2, t = 0.0;
        for (int k = 1; k <= 60; ++k) {
            const cd add = term / (2.0 * k + 1.0);
            t -= add;
            if (Norm1(add) <= 0.25 * kEps * Norm1(t)) break;
            term *= s2;
        }
        const double sg = z.imag() >= 0.0 ? 1.0 : -1.0;
        eta = cd(t.real(), t.imag() + sg * 0.5 * kPi);
        eplus = Mul(ExpVal(nu * t, 0.0), ExpIPi(0.5 * sg * nu));
        eminus = Mul(ExpVal(-nu * t, 0.0), ExpIPi(-0.5 * sg * nu));
    } else if (std::abs(z) > 1.2) {
        eta = s + std::log(z / (1.0 + s));
        const cd q = 1.0 / (s + z);
        const cd x = (1.0 + q) / z;
        const cd d = q - 2.0 * std::atanh(x / (2.0 + x));
        const cd nd = nu * d;
        eplus = ExpVal(nd, w);
        eminus = ExpVal(-nd, -w);
    } else {
        eta = s + std::log(z / (1.0 + s));
        eplus = Make(1.0, nu * eta);
        eminus = Make(1.0, -nu * eta);
    }
    *K = Mul(eminus, rs * sK * std::sqrt(kPi / (2.0 * nu)));
    if (needI) {
        const double halfPi = 0.5 * kPi;
        const cd pre = rs / std::sqrt(2.0 * kPi * nu);
        *I = Mul(eplus, pre * sI);
        const bool upper = w.imag() >= 0.0;
        if (std::abs(z) > 1.0 && (upper ? eta.imag() > halfPi : eta.imag() < -halfPi)) {
            const cd b = upper ? cd(0.0, 1.0) * ExpIPi(nu) : cd(0.0, -1.0) * ExpIPi(-nu);
            *I = Add(*I, Mul(eminus, pre * b * sK));
        }
    }
    return true;
}

// ------------------------------------------------ the kernel
// From the pair (K_nu, K_{nu+1}): K_nu, and I_nu from the Wronskian
// I = 1/(w (K_{nu+1} + r K_nu)), r = I_{nu+1}/I_nu, the scale inverted.
int FinishIK(double nu, cd w, bool needI, bool needK, const Pair &p, int64_t *work, Val *I, Val *K) {
    if (needK) *K = Make(p.m0, p.c, p.k);
    if (needI) {
        cd r;
        if (!RatioI(nu, w, work, &r)) return 5;
        *I = Make(1.0 / (w * (p.m1 + r * p.m0)), -p.c, -p.k);
    }
    return 0;
}

// K_{nu+1}/K_nu from Debye's expansions of K_nu and of its derivative
// (A&S 9.7.10, 9.3.13): K'/K = -(s/z) SV/SU carries no exponential, so the
// ratio keeps full accuracy for any order (with K' = (nu/w) K - K_{nu+1}):
// K_{nu+1}/K_nu = (1 + s SV/SU)/z. Terms to U_4 and V_3; used only where
// |p|^3/nu <= 1e-4, so that the first omitted term stays below 1e-15.
bool DebyeRatioK(double nu, cd w, cd *ratio) {
    DebyeTerms d;
    if (!DebyeSetUp(nu, w, 1e-4, &d)) return false;
    const cd z = d.z, s = d.s, p = d.p, p2 = d.p2, u1 = d.u1, u2 = d.u2, u3 = d.u3, u4 = d.u4;
    const cd v1 = p * (-9.0 + 7.0 * p2) / 24.0;
    const cd v2 = p2 * (-135.0 + p2 * (594.0 - 455.0 * p2)) / 1152.0;
    const cd v3 = p * p2 * (-42525.0 + p2 * (451737.0 + p2 * (-883575.0 + 475475.0 * p2))) / 414720.0;
    const double r = 1.0 / nu;
    const cd sU = 1.0 + r * (-u1 + r * (u2 + r * (-u3 + r * u4)));
    const cd sV = 1.0 + r * (-v1 + r * (v2 - r * v3));
    *ratio = (1.0 + s * sV / sU) / z;
    return true;
}

// Large orders near the turning point w = +-i nu, where Debye's expansion
// fails and a recurrence from order 0 would be too long: K and K_{+1}/K at
// the order nu - d from Debye's expansions (d = 1024, 2048, ... until they
// hold there), then the stable forward recurrence through the turning
// region; I from the Wronskian, whose continued fraction converges quickly
// when |w| is near nu.
int TurningIK(double nu, cd w, bool needI, bool needK, Val *I, Val *K) {
    int64_t work = 0;
    for (double d = 1024.0; d <= 0.5 * nu && d <= 0.5 * static_cast<double>(kWorkCap); d *= 2.0) {
        const double n0 = nu - d;  // exact: nu < 2^31, d a power of two
        Val unused, k0;
        cd ratio;
        if (!DebyeRatioK(n0, w, &ratio) || !DebyeIK(n0, w, false, &unused, &k0)) continue;
        Pair p;
        p.m0 = k0.m;
        p.m1 = k0.m * ratio;
        p.c = k0.c;
        p.k = k0.k;
        if (!RecurK(n0, static_cast<int64_t>(d), w, &work, &p)) return 5;
        return FinishIK(nu, w, needI, needK, p, &work, I, K);
    }
    return 5;
}

// I_nu(w) and/or K_nu(w), Re w >= 0, w != 0 when K or the Wronskian is used.
// Returns 0 or 5.
int KernelIK(double nu, cd w, bool needI, bool needK, Val *I, Val *K) {
    const double aw = std::abs(w);
    if (aw == 0.0) {
        *I = Make(cd(nu == 0.0 ? 1.0 : 0.0, 0.0));
        return 0;
    }
    if (aw >= 20.0) {
        Val ti, tk;
        if (HankelIK(nu, w, needI, &ti, &tk)) {
            if (needI) *I = ti;
            if (needK) *K = tk;
            return 0;
        }
    }
    // Debye's expansion for orders from 100 with |w| >= 2 nu (where the long
    // continued fraction would lose digits), for large orders with
    // |w| <= nu/2, and wherever the recurrence and the fraction would take
    // more steps than the work cap.
    const double steps = nu + (needI ? aw : 0.0);
    if ((nu >= 100.0 && aw >= 2.0 * nu) || (nu >= kDebyeOrder && aw <= 0.5 * nu) ||
        steps > 0.8 * static_cast<double>(kWorkCap)) {
        Val ti, tk;
        if (DebyeIK(nu, w, needI, &ti, &tk)) {
            if (needI) *I = ti;
            if (needK) *K = tk;
            return 0;
        }
        if (steps > 0.8 * static_cast<double>(kWorkCap)) return TurningIK(nu, w, needI, needK, I, K);
    }
    bool haveI = false;
    if (needI && ((aw * aw <= nu + 1.0 && nu <= 150.0) || aw < kTiny)) {
        *I = SeriesI(nu, w);
        haveI = true;
    }
    if (!needK && haveI) return 0;
    if (aw < kTiny) {
        *K = TinyK(nu, w);
        return 0;
    }
    const double nr = std::floor(nu + 0.5);
    if (nr > static_cast<double>(kWorkCap)) return 5;
    const int64_t n = static_cast<int64_t>(nr);
    const double mu = nu - nr;
    int64_t work = 0;
    Pair p;
    bool ok = true;
    if (mu == -0.5) {
        // Half-odd orders: K_{1/2} = sqrt(pi/(2w)) e^{-w} in closed form.
        const cd k0 = std::sqrt(kPi / 2.0) / std::sqrt(w);
        p.m0 = k0;
        p.m1 = k0;
        p.c = -w;
        p.k = 0;
    } else {
        ok = (aw <= 2.0) ? TemmeK(mu, w, &p) : SteedK(mu, w, &work, &p);
    }
    if (!ok) return 5;
    if (!RecurK(mu, n, w, &work, &p)) return 5;
    return FinishIK(nu, w, needI && !haveI, needK, p, &work, I, K);
}

// ------------------------------------------------ the cylinder functions
enum class Kind { J, Y, I, K, H1, H2 };

// Function of the given kind at z (checked: z != 0 where required), scaled
// or not. Returns 0 or 5.
int Cylinder(Kind kind, double nu, cd z, bool scaled, Val *out) {
    if (kind == Kind::I || kind == Kind::K) {
        if (z.real() >= 0.0) {
            Val I, K;
            int e = KernelIK(nu, z, kind == Kind::I, kind == Kind::K, &I, &K);
            if (e) return e;
            if (kind == Kind::I) {
                if (scaled) I.c -= std::fabs(z.real());
                *out = I;
            } else {
                if (scaled) K.c += z;
                *out = K;
            }
            return 0;
        }
        const cd w = -z;
        const bool upper = z.imag() >= 0.0;  // -0 counts as the upper side
        Val I, K;
        int e = KernelIK(nu, w, true, kind == Kind::K, &I, &K);
        if (e) return e;
        Val r;
        if (kind == Kind::I) {
            r = Mul(I, ExpIPi(upper ? nu : -nu));
            if (scaled) r.c -= std::fabs(z.real());
        } else {
            r = Add(Mul(K, ExpIPi(upper ? -nu : nu)), Mul(I, cd(0.0, upper ? -kPi : kPi)));
            if (scaled) r.c += z;
        }
        *out = r;
        return 0;
    }
    // J, Y, H: the upper half plane (Im z >= 0, -0 included) directly, the
    // lower one by conjugation.
    if (z.imag() < 0.0) {
        Kind k2 = kind;
        if (kind == Kind::H1) k2 = Kind::H2;
        if (kind == Kind::H2) k2 = Kind::H1;
        Val v;
        const int e = Cylinder(k2, nu, std::conj(z), scaled, &v);
        if (e) return e;
        *out = Conj(v);
        return 0;
    }
    const cd w(z.imag(), -z.real());  // -iz, Re w >= 0
    const bool needI = kind != Kind::H1;
    const bool needK = kind != Kind::J;
    Val I, K;
    int e = KernelIK(nu, w, needI, needK, &I, &K);
    if (e) return e;
    const cd ep = ExpIPi(0.5 * nu), em = std::conj(ep);
    Val r;
    switch (kind) {
        case Kind::J: r = Mul(I, ep); break;
        case Kind::Y: r = Add(Mul(I, cd(0.0, 1.0) * ep), Mul(K, (-2.0 / kPi) * em)); break;
        case Kind::H1: r = Mul(K, cd(0.0, -2.0 / kPi) * em); break;
        default: r = Add(Mul(K, cd(0.0, 2.0 / kPi) * em), Mul(I, 2.0 * ep)); break;
    }
    if (scaled) {
        if (kind == Kind::J || kind == Kind::Y) r.c -= z.imag();
        else if (kind == Kind::H1) r.c += w;   // e^{-iz}
        else r.c -= w;                          // e^{iz}
    }
    *out = r;
    return 0;
}

// Shared driver of the Bessel routines.
void BesselDriver(Kind kind, const double *zr, const double *zi, const double *fnu, const int32_t *kode,
                  const int32_t *n, double *cyr, double *cyi, int32_t *nz, int32_t *ierr) {
    *nz = 0;
    // An imaginary part of -0 counts as +0: ph z = pi on the negative axis.
    const double x = *zr, y = (*zi == 0.0) ? 0.0 : *zi, nu = *fnu;
    if (!(nu >= 0.0) || (*kode != 1 && *kode != 2) || *n < 1 || std::isnan(x) || std::isnan(y)) {
        *ierr = 1;
        return;
    }
    const bool needNonzero = kind == Kind::Y || kind == Kind::K || kind == Kind::H1 || kind == Kind::H2;
    if (needNonzero && x == 0.0 && y == 0.0) {
        *ierr = 1;
        return;
    }
    const double az = std::hypot(x, y);
    const double top = nu + static_cast<double>(*n - 1);
    if (az > kBig || top > kBig) {
        *ierr = 4;
        return;
    }
    const int warn = (az > kMid || top > kMid) ? 3 : 0;
    const cd z(x, y);
    const bool scaled = *kode == 2;
    // Compute all members first, write only when all are representable.
    int32_t under = 0;
    for (int32_t i = 0; i < *n; ++i) {
        Val v;
        const int e = Cylinder(kind, nu + i, z, scaled, &v);
        if (e) {
            *ierr = e;
            return;
        }
        bool of = false, uf = false;
        const cd r = ToComplex(v, &of, &uf);
        if (of) {
            *ierr = 2;
            return;
        }
        if (uf) ++under;
        // Real on the positive real axis (J and I of integer order on the
        // whole real axis): drop the rounding noise of the imaginary part.
        const bool realAxis = y == 0.0 && kind != Kind::H1 && kind != Kind::H2 &&
                              (x > 0.0 || ((kind == Kind::J || kind == Kind::I) && nu + i == std::floor(nu + i)));
        cyr[i] = r.real();
        cyi[i] = realAxis ? 0.0 : r.imag();
    }
    *nz = under;
    *ierr = warn;
}

// ------------------------------------------------ Airy
constexpr double kAi0 = 0.3550280538878172392600632;   // Ai(0)
constexpr double kAip0 = 0.2588194037928067984051836;  // -Ai'(0)
constexpr double kSqrt3 = 1.7320508075688772935274463;

// Maclaurin series: Ai, Ai' (bi = false) or Bi, Bi' (bi = true), |z| <= 1.
cd AirySeries(cd z, bool deriv, bool bi) {
    const cd z3 = z * z * z;
    cd f = 1.0, g = z, fd = 0.0, gd = 1.0;
    cd a = 1.0, b = 1.0;
    cd zp = 1.0;  // z^{3k}
    for (int k = 1; k <= 60; ++k) {
        const double dk = k;
        a /= (3.0 * dk - 1.0) * (3.0 * dk);
        b /= (3.0 * dk) * (3.0 * dk + 1.0);
        const cd zprev = zp;  // z^{3k-3}
        zp *= z3;
        const cd tf = a * zp;
        const cd tg = b * zp * z;
        const cd tfd = 3.0 * dk * a * zprev * z * z;  // 3k a_k z^{3k-1}
        const cd tgd = (3.0 * dk + 1.0) * b * zp;
        f += tf;
        g += tg;
        fd += tfd;
        gd += tgd;
        if (Norm1(tf) + Norm1(tg) + Norm1(tfd) + Norm1(tgd) < 0.1 * kEps * (Norm1(f) + Norm1(g) + 1e-300) &&
            Norm1(tfd) + Norm1(tgd) < 0.1 * kEps * (Norm1(fd) + Norm1(gd) + 1e-300))
            break;
    }
    if (!bi) return deriv ? kAi0 * fd - kAip0 * gd : kAi0 * f - kAip0 * g;
    return deriv ? kSqrt3 * (kAi0 * fd + kAip0 * gd) : kSqrt3 * (kAi0 * f + kAip0 * g);
}

cd Zeta(cd z) { return (2.0 / 3.0) * z * std::sqrt(z); }

// Unscaled Ai or Ai' at any z with |z| > 1 (as a value with its exponent).
int AiryAiVal(cd z, bool deriv, int depth, Val *out) {
    if (z.imag() < 0.0) {
        Val v;
        const int e = AiryAiVal(std::conj(z), deriv, depth, &v);
        if (e) return e;
        *out = Conj(v);
        return 0;
    }
    if (z.imag() == 0.0) z = cd(z.real(), 0.0);
    const double ph = std::atan2(z.imag(), z.real());
    if (ph <= 2.0 * kPi / 3.0 || depth >= 3) {
        cd zeta = Zeta(z);
        // A rotated argument a rounding error past 2pi/3 would put zeta just
        // across the cut of K; it belongs on the upper side.
        if (zeta.imag() < 0.0 && zeta.real() < 0.0) zeta = cd(zeta.real(), 0.0);
        Val K;
        const int e = Cylinder(Kind::K, deriv ? 2.0 / 3.0 : 1.0 / 3.0, zeta, false, &K);
        if (e) return e;
        *out = deriv ? Mul(K, -z / (kPi * kSqrt3)) : Mul(K, std::sqrt(z / 3.0) / kPi);
        return 0;
    }
    // Beyond 2pi/3: Ai(z) = -w Ai(wz) - w^2 Ai(w^2 z); Ai'(z) = -w^2 Ai'(wz) - w Ai'(w^2 z).
    const cd om(-0.5, 0.5 * kSqrt3), om2(-0.5, -0.5 * kSqrt3);
    Val a, b;
    int e = AiryAiVal(om * z, deriv, depth + 1, &a);
    if (e) return e;
    e = AiryAiVal(om2 * z, deriv, depth + 1, &b);
    if (e) return e;
    *out = deriv ? Add(Mul(a, -om2), Mul(b, -om)) : Add(Mul(a, -om), Mul(b, -om2));
    return 0;
}

int AiryVal(cd z, bool deriv, bool bi, Val *out) {
    if (std::abs(z) <= 1.0) {
        *out = Make(AirySeries(z, deriv, bi));
        return 0;
    }
    if (!bi) return AiryAiVal(z, deriv, 0, out);
    // Bi(z) = e^{i pi/6} Ai(wz) + e^{-i pi/6} Ai(w^-1 z); Bi' with e^{+-5 i pi/6}.
    const cd om(-0.5, 0.5 * kSqrt3), omc(-0.5, -0.5 * kSqrt3);
    Val a, b;
    int e = AiryAiVal(om * z, deriv, 1, &a);
    if (e) return e;
    e = AiryAiVal(omc * z, deriv, 1, &b);
    if (e) return e;
    const cd p = deriv ? cd(-0.5 * kSqrt3, 0.5) : cd(0.5 * kSqrt3, 0.5);
    *out = Add(Mul(a, p), Mul(b, std::conj(p)));
    return 0;
}

void AiryDriver(bool bi, const double *zr, const double *zi, const int32_t *id, const int32_t *kode, double *cr,
                double *ci, int32_t *nz, int32_t *ierr) {
    if (nz) *nz = 0;
    const double x = *zr, y = (*zi == 0.0) ? 0.0 : *zi;
    if ((*id != 0 && *id != 1) || (*kode != 1 && *kode != 2) || std::isnan(x) || std::isnan(y)) {
        *ierr = 1;
        return;
    }
    const double az = std::hypot(x, y);
    if (az > kAiryBig) {
        *ierr = 4;
        return;
    }
    const int warn = az > kAiryMid ? 3 : 0;
    const cd z(x, y);
    Val v;
    const int e = AiryVal(z, *id == 1, bi, &v);
    if (e) {
        *ierr = e;
        return;
    }
    if (*kode == 2) {
        const cd zeta = Zeta(z);
        if (bi)
            v.c -= std::fabs(zeta.real());
        else
            v.c += zeta;
    }
    bool of = false, uf = false;
    const cd r = ToComplex(v, &of, &uf);
    if (of) {
        *ierr = 2;
        return;
    }
    if (uf && nz) *nz = 1;
    *cr = r.real();
    // Real on the real axis, except the scaled Ai, Ai' for z < 0 (zeta is
    // imaginary there).
    const bool real = y == 0.0 && (x >= 0.0 || bi || *kode == 1);
    *ci = real ? 0.0 : r.imag();
    *ierr = warn;
}

}  // namespace

void ZBESJ(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *n, double *cyr,
           double *cyi, int32_t *nz, int32_t *ierr) {
    BesselDriver(Kind::J, zr, zi, fnu, kode, n, cyr, cyi, nz, ierr);
}

void ZBESY(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *n, double *cyr,
           double *cyi, int32_t *nz, double * /*cwrkr*/, double * /*cwrki*/, int32_t *ierr) {
    BesselDriver(Kind::Y, zr, zi, fnu, kode, n, cyr, cyi, nz, ierr);
}

void ZBESI(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *n, double *cyr,
           double *cyi, int32_t *nz, int32_t *ierr) {
    BesselDriver(Kind::I, zr, zi, fnu, kode, n, cyr, cyi, nz, ierr);
}

void ZBESK(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *n, double *cyr,
           double *cyi, int32_t *nz, int32_t *ierr) {
    BesselDriver(Kind::K, zr, zi, fnu, kode, n, cyr, cyi, nz, ierr);
}

void ZBESH(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *m,
           const int32_t *n, double *cyr, double *cyi, int32_t *nz, int32_t *ierr) {
    if (*m != 1 && *m != 2) {
        *nz = 0;
        *ierr = 1;
        return;
    }
    BesselDriver(*m == 1 ? Kind::H1 : Kind::H2, zr, zi, fnu, kode, n, cyr, cyi, nz, ierr);
}

void ZAIRY(const double *zr, const double *zi, const int32_t *id, const int32_t *kode, double *air, double *aii,
           int32_t *nz, int32_t *ierr) {
    AiryDriver(false, zr, zi, id, kode, air, aii, nz, ierr);
}

void ZBIRY(const double *zr, const double *zi, const int32_t *id, const int32_t *kode, double *bir, double *bii,
           int32_t *ierr) {
    AiryDriver(true, zr, zi, id, kode, bir, bii, nullptr, ierr);
}
