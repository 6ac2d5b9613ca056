// Elliptic integrals and Jacobi elliptic functions.
//
// Accuracy figures are relative errors against mpmath at 30 digits, measured
// by tests/special/elliptic_test.cpp (table tests/special/ref_elliptic.inc);
// eps = 2^-52.
//
// EllipticK  K(m) = P(p) - ln p Q(p), p = 1 - m, for every 0 < p <= 1 (the
//            fit holds down to p -> 0, where it becomes ln 4 - ln p / 2, so
//            no cruder branch is needed near m = 1). Measured on [0, 1) with
//            m up to 1 - 2^-52 (61 cases): max 0.97 eps.
// EllipticE  E(m) = P(p) - p ln p Q(p). Measured on [0, 1] (62 cases): max
//            1 eps.
// EllipticFInc, EllipticEInc  reduction of |phi| to [-pi/2, pi/2] by
//            multiples of K (F) or the closed form at multiples of pi/2 (E),
//            then the descending Landen (arithmetic-geometric mean) iteration
//            on the tangent of the amplitude; m = 1 in closed form
//            (F(phi, 1) = asinh(tan phi)).
//            Measured on phi in [-10, 31.4], m in [0, 1] (142 and 153 cases):
//            F max 1.5 eps where well conditioned (the corner phi -> pi/2,
//            m -> 1 is not), E max 7.5 eps (small phi), median 0.5 eps.
// zmEllipticJ m < 1e-9: am = u - m (u - sin u cos u)/4. m = 1, and m within
//            1e-9 of 1 while (1 - m) cosh^2 u <= 3e-7: sn = tanh u,
//            cn = dn = sech u with the first-order terms in 1 - m (A&S 16.15),
//            am = atan(sinh u) + ...; otherwise the arithmetic-geometric mean
//            scale followed by the backward recurrence for the amplitude, also
//            for m within 1e-9 of 1 (where the amplitude at m = 1 alone would
//            be wrong near the quarter period, cn(K) = 0). For m > 1/2,
//            dn = sqrt(cn^2 + (1-m) sn^2), which avoids the cancellation of
//            1 - m sn^2 near m = 1.
//            Measured on u in [-40, 40], m in [0, 1] with m up to 1 - 1e-15
//            (195 cases each): sn, cn, dn max 1.6, 0.9, 1.0 eps and the
//            amplitude 2.0 eps where well conditioned; otherwise within a few
//            eps times the condition number. Near m = 1 that number grows as
//            e^(2u) with respect to m, and cn, dn at u beyond the quarter
//            period's middle lose up to 1e-9 relative (m = 1 - 1e-15, u = 20)
//            on the mean-scale path, within that condition number.
#include "special/elliptic.h"

#include <cmath>

#include "runtime/numeric.h"
#include "special/series.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// kEllpeP (Cephes ellpe.c, P)
constexpr double kEllpeP[11] = {
    1.53552577301013293365E-4,
    2.50888492163602060990E-3,
    8.68786816565889628429E-3,
    1.07350949056076193403E-2,
    7.77395492516787092951E-3,
    7.58395289413514708519E-3,
    1.15688436810574127319E-2,
    2.18317996015557253103E-2,
    5.68051945617860553470E-2,
    4.43147180560990850618E-1,
    1.00000000000000000299E0,
};
// kEllpeQ (Cephes ellpe.c, Q)
constexpr double kEllpeQ[10] = {
    3.27954898576485872656E-5,
    1.00962792679356715133E-3,
    6.50609489976927491433E-3,
    1.68862163993311317300E-2,
    2.61769742454493659583E-2,
    3.34833904888224918614E-2,
    4.27180926518931511717E-2,
    5.85936634471101055642E-2,
    9.37499997197644278445E-2,
    2.49999999999888314361E-1,
};
// kEllpkP (Cephes ellpk.c, P)
constexpr double kEllpkP[11] = {
    1.37982864606273237150E-4,
    2.28025724005875567385E-3,
    7.97404013220415179367E-3,
    9.85821379021226008714E-3,
    6.87489687449949877925E-3,
    6.18901033637687613229E-3,
    8.79078273952743772254E-3,
    1.49380448916805252718E-2,
    3.08851465246711995998E-2,
    9.65735902811690126535E-2,
    1.38629436111989062502E0,
};
// kEllpkQ (Cephes ellpk.c, Q)
constexpr double kEllpkQ[11] = {
    2.94078955048598507511E-5,
    9.14184723865917226571E-4,
    5.94058303753167793257E-3,
    1.54850516649762399335E-2,
    2.39089602715924892727E-2,
    3.01204715227604046988E-2,
    3.73774314173823228969E-2,
    4.88280347570998239232E-2,
    7.03124996963957469739E-2,
    1.24999999999870820058E-1,
    4.99999999999999999821E-1,
};

// The descending Landen iteration shared by F(phi, m) and E(phi, m), for
// 0 < m < 1 and t = |phi|. Returns atan(tau) + mod pi and leaves d, a and
// (for E) the running sum e.
struct LandenResult {
    double angle, d, a, e;
};

LandenResult Landen(double t, double m) {
    double a = 1.0, b = std::sqrt(1.0 - m), c = std::sqrt(m), d = 1.0, e = 0.0;
    double tau = std::tan(t), psi = t;
    double mod = std::trunc((t + kHalfPi) / kPi);
    // The ratio c/a falls quadratically; 40 steps are far beyond what any m in
    // (0, 1) needs (under 10).
    for (int i = 0; std::fabs(c / a) > kEps; ++i) {
        if (i == 40) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
        const double r = b / a;
        psi = psi + (std::atan(tau * r) + mod * kPi);
        mod = std::trunc((psi + kHalfPi) / kPi);
        tau = tau * (1.0 + r) / (1.0 - r * tau * tau);
        c = (a - b) / 2.0;
        const double an = (a + b) / 2.0;
        b = std::sqrt(a * b);
        a = an;
        d += d;
        e += c * std::sin(psi);
    }
    return {std::atan(tau) + mod * kPi, d, a, e};
}

}  // namespace

floatnum EllipticE(floatnum m) {
    if (std::isnan(m) || std::isinf(m)) return LibNaN();
    if (m < 0.0 || m > 1.0) {
        MathErrorHook(1, kMathDomain);
        return LibNaN();
    }
    const double p = 1.0 - m;
    if (p == 0.0) return 1.0;
    return PolyEvalHorner(kEllpeP, 10, p) - std::log(p) * (p * PolyEvalHorner(kEllpeQ, 9, p));
}

floatnum EllipticK(floatnum m) {
    if (std::isnan(m) || std::isinf(m)) return LibNaN();
    if (m < 0.0 || m > 1.0) {
        MathErrorHook(1, kMathDomain);
        return LibNaN();
    }
    if (m == 1.0) {
        MathErrorHook(1, kMathSingularity);
        return HUGE_VAL;
    }
    const double p = 1.0 - m;
    return PolyEvalHorner(kEllpkP, 10, p) - std::log(p) * PolyEvalHorner(kEllpkQ, 10, p);
}

floatnum EllipticEInc(floatnum phi, floatnum m) {
    if (std::isnan(phi) || std::isinf(phi) || std::isnan(m) || std::isinf(m)) return LibNaN();
    if (m < 0.0 || m > 1.0) {
        MathErrorHook(1, kMathDomain);
        return LibNaN();
    }
    if (m == 0.0) return phi;
    const double t = std::fabs(phi);
    double r;
    if (m == 1.0) {
        const double n = std::trunc((t + kHalfPi) / kPi);
        r = 2.0 * n + std::sin(t - n * kPi);
    } else {
        const double q = t / kHalfPi;
        const double f = q - std::trunc(q);
        if (f < 4.0 * q * kEps || f > 1.0 - 4.0 * q * kEps) {
            r = q * EllipticE(m);
        } else {
            const LandenResult l = Landen(t, m);
            r = l.e + (EllipticE(m) / EllipticK(m)) * l.angle / (l.d * l.a);
        }
    }
    return phi < 0 ? -r : r;
}

floatnum EllipticFInc(floatnum phi, floatnum m) {
    if (std::isnan(phi) || std::isinf(phi) || std::isnan(m) || std::isinf(m)) return LibNaN();
    if (m < 0.0 || m > 1.0) {
        MathErrorHook(1, kMathDomain);
        return LibNaN();
    }
    const double t = std::fabs(phi);
    if (t > kHalfPi) {
        const double q = t / kHalfPi;
        double n = std::trunc(q);
        if (std::fmod(n, 2.0) != 0.0) n += 1.0;
        const double r = EllipticFInc((q - n) * kHalfPi, m) + n * EllipticK(m);
        return phi < 0 ? -r : r;
    }
    if (phi == 0.0) return 0.0;
    if (m == 0.0) return phi;
    double r;
    if (std::fabs(t - kHalfPi) <= kEps) {
        r = EllipticK(m);
    } else if (m == 1.0) {
        // ln tan(pi/4 + t/2) = asinh(tan t), which keeps its accuracy for
        // small t where the logarithm's argument is 1 + t.
        r = std::asinh(std::tan(t));
    } else {
        const LandenResult l = Landen(t, m);
        r = l.angle / (l.d * l.a);
    }
    return phi < 0 ? -r : r;
}

namespace {

// sech t without overflow of cosh.
double Sech(double t) {
    const double e = std::exp(-std::fabs(t));
    return 2.0 * e / (1.0 + e * e);
}

// cn and dn for 0 < 1 - m <= 1e-3 from the sums over the images of the
// poles (Jacobi's imaginary transformation of their Fourier series):
//   dn(u|m) = (pi/(2K')) sum_n sech(pi (u - 2nK)/(2K')),
//   cn(u|m) = (pi/(2 k K')) sum_n (-1)^n sech(pi (u - 2nK)/(2K')),
// K = K(m), K' = K(1 - m), k = sqrt(m). No term cancels, so both keep their
// relative accuracy where they are as small as sech u; cos(am u) cannot, as
// the amplitude rounds to pi/2 there (1e-9 lost at u = 15, m = 1 - 1e-15).
// u is first reduced by the period 2K of dn (cn changes sign with each).
// Used for |u| > 1; below, cn >= sech 1 and cos(am u) loses nothing.
// Returns false, writing nothing, when |u| is beyond 2^52 periods.
bool CnDnNearOne(double u, double m, double m1, double *cn, double *dn) {
    const double k2 = 2.0 * EllipticK(m), c = kHalfPi / EllipticK(m1);
    const double j = std::nearbyint(u / k2);
    if (!(std::fabs(j) < 0x1p52)) return false;
    const double ur = u - k2 * j;
    double sumDn = Sech(c * ur), sumCn = sumDn;
    constexpr int kTermCap = 64;  // K >= 4.8 here: about 4 terms on each side suffice
    for (int n = 1; n <= kTermCap; ++n) {
        CountStep();
        const double t = Sech(c * (ur - n * k2)) + Sech(c * (ur + n * k2));
        sumDn += t;
        sumCn += (n % 2 == 0) ? t : -t;
        if (t <= 0x1p-60 * sumDn) break;
        if (n == kTermCap) MathErrorHook(1, kMathPrecision);
    }
    if (dn) *dn = c * sumDn;
    if (cn) *cn = (std::fmod(j, 2.0) == 0.0 ? c : -c) * sumCn / std::sqrt(m);
    return true;
}

}  // namespace

floatnum zmEllipticJ(floatnum *cn, floatnum *sn, floatnum *dn, floatnum u, floatnum m) {
    const auto fail = [&]() {
        const double nan = LibNaN();
        if (sn) *sn = nan;
        if (cn) *cn = nan;
        if (dn) *dn = nan;
        return nan;
    };
    if (std::isnan(u) || std::isinf(u) || std::isnan(m) || std::isinf(m)) return fail();
    if (m < 0.0 || m > 1.0) {
        MathErrorHook(1, kMathDomain);
        return fail();
    }
    const double m1 = 1.0 - m;
    if (m1 > 0.0 && m1 <= 1e-3 && std::fabs(u) > 1.0 && (cn || dn) && CnDnNearOne(u, m, m1, cn, dn)) {
        // sn and the amplitude as below, cn and dn from the sums
        cn = nullptr;
        dn = nullptr;
    }
    if (m1 <= 1e-9) {
        const double ch = std::cosh(u);
        if (m1 == 0.0 || m1 * ch * ch <= 3e-7) {
            // At and next to m = 1: sn = tanh u, cn = dn = sech u plus the
            // first-order terms in 1 - m (A&S 16.15), whose neglected
            // second-order terms are below (m1 cosh^2 u)^2 ~ 1e-13 here.
            // Computing cn as cos(gd u) instead would lose all accuracy for
            // large u, where gd u rounds to pi/2.
            const double sh = std::sinh(u), th = std::tanh(u), sech = 1.0 / ch;
            const double q = m1 == 0.0 ? 0.0 : 0.25 * m1 * (sh * ch - u);
            const double qp = m1 == 0.0 ? 0.0 : 0.25 * m1 * (sh * ch + u);
            if (sn) *sn = th + q * sech * sech;
            if (cn) *cn = sech - q * th * sech;
            if (dn) *dn = sech + qp * th * sech;
            return std::atan(sh) + q * sech;
        }
    }
    double phi;
    if (m < 1e-9) {
        double s, c;
        sincos(u, &s, &c);
        phi = u - 0.25 * m * (u - s * c);
    } else {
        // Arithmetic-geometric mean scale. Up to 8 steps suffice for
        // m <= 1 - 1e-9 and 10 for any m < 1; the cap of 12 is a guard.
        constexpr int kSteps = 12;
        double a[kSteps + 1], c[kSteps + 1];
        a[0] = 1.0;
        c[0] = std::sqrt(m);
        double b = std::sqrt(1.0 - m), s = 1.0;
        int n = 0;
        for (int i = 1; i <= kSteps; ++i) {
            a[i] = (a[i - 1] + b) / 2.0;
            c[i] = (a[i - 1] - b) / 2.0;
            b = std::sqrt(a[i - 1] * b);
            s += s;
            n = i;
            if (std::fabs(c[i] / a[i]) <= kEps) break;
            if (i == kSteps) MathErrorHook(1, kMathOverflow);
        }
        phi = a[n] * s * u;
        for (int i = n; i >= 1; --i) phi = (std::asin(c[i] * std::sin(phi) / a[i]) + phi) / 2.0;
    }
    double s, c;
    sincos(phi, &s, &c);
    if (sn) *sn = s;
    if (cn) *cn = c;
    // 1 - m sn^2 cancels when m and sn^2 both approach 1; cn^2 + (1 - m) sn^2
    // is the same value without the cancellation.
    if (dn) *dn = m <= 0.5 ? std::sqrt(1.0 - m * (s * s)) : std::sqrt(c * c + (1.0 - m) * (s * s));
    return phi;
}
