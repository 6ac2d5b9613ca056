// Kelvin functions of integer order.
//
// Accuracy figures are relative errors against mpmath at 30 digits, measured
// by tests/special/struve_test.cpp (Kelvin.MatchMpmath, table
// tests/special/ref_struve.inc: n in {0, 1, 2, 3, 5, 10, 20, -3},
// x in [0.1, 100] and negative x); eps = 2^-52. Near the zeros the
// argument's conditioning comes on top.
//
// ber, bei  |x| <= 15: the ascending series in blocks of four terms with the
//           phases of one exact eighth-turn table (loses up to e^(0.29 x),
//           ~80 eps at 15). |x| > 15: ber + i bei = e^(i n pi/2) I_n(x e^(i pi/4))
//           with I from the connection formula
//           pi i I_n(z) = K_n(z e^(-i pi)) - e^(i n pi) K_n(z): the dominant
//           part from the asymptotic expansion of K (A&S 9.10 in complex
//           form), the recessive part (i/pi)(ker + i kei); orders too large
//           for the expansion take I_n from its continued fraction and the
//           Wronskian with K. Measured (177 cases): max 10 eps where the
//           condition number is at most 4, median 2.6 eps.
// ker, kei  x <= 1: ascending series (the finite sum, the psi series and the
//           first-kind functions). x > 1: K_n(x e^(i pi/4)) from K_0, K_1 and
//           the forward recurrence in n, with K_0, K_1 by the trapezoidal
//           rule on int_0^inf exp(-z cosh t) cosh(m t) dt up to x = 20 and by
//           the asymptotic expansion above (the ascending series would lose
//           e^(1.7 x) there). Measured (168 cases): max 16 eps (ker) and
//           4 eps (kei) where well conditioned, median 4 eps.
#include "special/kelvin.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>

#include "runtime/numeric.h"
#include "special/cxbessel/amos.h"
#include "special/gamma.h"

namespace {

using cplx = std::complex<double>;

constexpr double kEps = 2.220446049250313e-16;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kPi = 3.141592653589793;
constexpr double kSqrtHalf = 0.7071067811865476;
// A hard cap on the blocks of four terms of the ascending series: on the
// ranges where they are used they stop after a few dozen blocks.
constexpr int kMaxBlocks = 1000;

// Above these arguments the ascending series lose too much to cancellation
// (their terms reach e^x while ber, bei grow as e^(x/sqrt 2) and ker, kei
// decay as e^(-x/sqrt 2)); the asymptotic expansions take over there.
constexpr double kAsymptoticI = 15.0;
constexpr double kAsymptoticK = 20.0;
// Above this, ker and kei come from K_0 and K_1 of complex argument (by the
// trapezoidal rule on their integral representation up to kAsymptoticK) and
// the recurrence in the order.
constexpr double kQuadratureK = 1.0;
// Above this order the recurrences in the order (one step per unit of order)
// give way to the complex engine's uniform expansions, which take a bounded
// number of steps. The engine covers orders and arguments up to about 1e9;
// beyond that, values that bounds put far outside the double range are 0 or
// an overflow, and the rest NaN with a loss-of-precision hook (no
// double-precision method is at hand there).
constexpr int64_t kRecurrenceMaxOrder = 1000;

// Sums the series whose k-th term is phase[k mod 4] * u_k * weight(k) with
// u_k = u_(k-1) * ratio(k), in blocks of four after the term k = 0, until a
// block changes the sum by less than eps of its magnitude (or not at all).
// Measuring the change against (sum + 1) instead would stop far too early
// for sums much smaller than 1 (large order, small x: 3e-8 off at
// bei_20(2)). Returns NaN when the block change or the sum is NaN or
// infinite.
template <class Ratio, class Weight>
double BlockSum(const double phase[4], double u0, Ratio ratio, Weight weight) {
    double u = u0;
    double sum = phase[0] * u * weight(0);
    int64_t k = 0;
    for (int b = 0; b < kMaxBlocks; ++b) {
        const double before = sum;
        for (int j = 0; j < 4; ++j) {
            ++k;
            u *= ratio(k);
            sum += phase[k & 3] * u * weight(k);
        }
        const double change = std::fabs(before - sum);
        if (std::isnan(change) || std::isinf(change) || std::isinf(sum)) return LibNaN();
        if (change <= kEps * std::fabs(sum)) return sum;
    }
    MathErrorHook(1, kMathPrecision);
    return sum;
}

// sin and cos of q pi/4 for an integer q, exact (zeros are zeros).
void EighthSinCos(int64_t q, double *s, double *c) {
    static constexpr double kC[8] = {1.0, kSqrtHalf, 0.0, -kSqrtHalf, -1.0, -kSqrtHalf, 0.0, kSqrtHalf};
    const int64_t r = ((q % 8) + 8) % 8;
    *c = kC[r];
    *s = kC[(r + 6) % 8];
}

// Ascending series of ber_m (part 1) or bei_m (part 0) at h = |x|/2, m >= 0,
// before the sign rules for negative x and n.
double KelvinISeries(int64_t m, int32_t part, double h) {
    double s, c;
    EighthSinCos(m, &s, &c);
    const double ber[4] = {c, -s, -c, s};
    const double bei[4] = {-s, -c, s, c};
    // u_0 = (-h)^m / m!, formed as a product of ratios so that it neither
    // overflows nor loses everything for large m; it underflows to 0 for
    // m well above e h, and with it the whole sum.
    double u0 = 1.0;
    for (int64_t j = 1; j <= m && u0 != 0.0; ++j) u0 *= -h / static_cast<double>(j);
    if (u0 == 0.0) return 0.0;
    const double h2 = h * h;
    const double md = static_cast<double>(m);
    return BlockSum(part ? ber : bei, u0, [&](int64_t k) { return -h2 / (static_cast<double>(k) * (md + k)); },
                    [](int64_t) { return 1.0; });
}

// The phase factor e^(i q pi/4) for an integer q, exactly reduced mod 8.
cplx EighthTurns(int64_t q) {
    double s, c;
    EighthSinCos(q, &s, &c);
    return {c, s};
}

// Hankel asymptotic sum sum_k (rot)^k a_k(m) / x^k with
// a_k = prod_(j<=k) (4 m^2 - (2j - 1)^2) / (k! 8^k), rot a unit complex
// number, summed until the terms fall below eps/2 of the sum. Fails (returns
// false) when the terms start to grow again before that, or when the largest
// term exceeds the sum fourfold (x too small for the order: the rounding of
// the large terms would show).
bool AsymptoticSum(int64_t m, double x, cplx rot, cplx *out) {
    const double mu = 4.0 * static_cast<double>(m) * static_cast<double>(m);
    cplx sum = 1.0, term = 1.0;
    double last = 1.0, largest = 1.0;
    for (int k = 1; k < 400; ++k) {
        const double odd = 2.0 * k - 1.0;
        term *= rot * ((mu - odd * odd) / (8.0 * k * x));
        const double size = std::abs(term);
        if (!std::isfinite(size) || (odd * odd > mu && size > last)) return false;
        sum += term;
        last = size;
        largest = std::max(largest, size);
        if (size <= 0.5 * kEps * std::abs(sum)) {
            *out = sum;
            return largest <= 4.0 * std::abs(sum);
        }
    }
    return false;
}

// K_m(z) e^(x/sqrt 2), z = x e^(i pi/4), by the asymptotic expansion
// K_m(z) ~ sqrt(pi/(2z)) e^(-z) sum a_k z^-k (the real factor e^(-x/sqrt 2)
// is left to the caller, so that nothing underflows for large x).
bool BesselKAsymptotic(int64_t m, double x, cplx *out) {
    cplx sum;
    if (!AsymptoticSum(m, x, EighthTurns(-1), &sum)) return false;
    const double theta = x * kSqrtHalf;
    double s, c;
    sincos(theta, &s, &c);
    const cplx phase = cplx(c, -s) * cplx(0.9238795325112867, -0.3826834323650898);  // e^(-i theta - i pi/8)
    *out = std::sqrt(kPi / (2.0 * x)) * (phase * sum);
    return true;
}

// c e^scale without overflow or underflow in between.
cplx Rescale(cplx c, double scale) {
    if (scale == 0.0) return c;
    const double f = std::exp(scale);
    if (f != 0.0 && std::isfinite(f)) return c * f;
    const auto part = [scale](double a) {
        return a == 0.0 ? 0.0 : std::copysign(std::exp(scale + std::log(std::fabs(a))), a);
    };
    return {part(c.real()), part(c.imag())};
}

// K_m(z), z = x e^(i pi/4), m = 0 or 1, from
// K_m(z) = int_0^inf e^(-z cosh t) cosh(m t) dt by the trapezoidal rule. The
// integrand is analytic and decays in the strip |Im t| < pi/4, so the rule
// converges geometrically: with step 0.04 the discretisation error is below
// e^-50 relative for x >= 1 (the bound on the line Im t = pi/8 exceeds the
// value on the axis by at most e^(0.12 x)). The terms are at most
// e^(-x/sqrt 2) cosh(t) in size, so nothing cancels beyond the rotation of
// their phase, unlike the ascending series, whose terms reach e^x.
cplx BesselKQuadrature(int64_t m, double x) {
    constexpr double kStep = 0.04;
    const cplx z = x * cplx(kSqrtHalf, kSqrtHalf);
    const double md = static_cast<double>(m);
    const double theta = x * kSqrtHalf;
    cplx sum = 0.5 * std::exp(-z);
    for (int j = 1; j < 2000; ++j) {  // ends below t = 8 for x >= 1
        const double t = j * kStep;
        sum += std::exp(-z * std::cosh(t)) * std::cosh(md * t);
        if (-theta * std::cosh(t) + md * t < -theta - 45.0) break;
    }
    return kStep * sum;
}

// K_m and K_(m+1) of z = x e^(i pi/4) for x > 1, as km e^scale and
// km1 e^scale: the asymptotic expansion above kAsymptoticK when it converges
// for these orders; otherwise K_0 and K_1 (asymptotic or by quadrature) and
// the forward recurrence K_(j+1) = K_(j-1) + (2j/z) K_j, which is stable
// since K grows with the order. The recurrence rescales as it goes and stops
// early once the value is certainly outside the double range.
struct KPair {
    cplx km, km1;
    double scale;
    bool overflow;
    bool failed = false;  // outside the complex engine's range
};

// K_m and K_(m+1) of z = x e^(i pi/4) from the complex engine, unscaled
// (kode 1): scaled by e^z (kode 2) the values overflow for orders near x,
// where K itself is far below the double range (ker_(5.5e8)(5.5e8) came out
// infinite instead of 0).
KPair BesselKPairEngine(int64_t m, double x) {
    const double theta = x * kSqrtHalf;
    const double zr = theta, zi = theta, fnu = static_cast<double>(m);
    const int32_t kode = 1, count = 2;
    double kr[2] = {0.0, 0.0}, ki[2] = {0.0, 0.0};
    int32_t nz = 0, ierr = 0;
    ZBESK(&zr, &zi, &fnu, &kode, &count, kr, ki, &nz, &ierr);
    KPair r{};
    if (ierr == 2) {
        r.overflow = true;
        return r;
    }
    if (ierr != 0 && ierr != 3) {
        // Outside the engine's range: |K_m(z)| <= K_m(x/sqrt 2), whose
        // uniform expansion bounds it by e^(-sqrt(m^2 + t^2) + m asinh(m/t)),
        // t = x/sqrt 2: far below the double range gives 0. For m above x^2
        // the first term Gamma(m)/2 (2/z)^m is within a quarter of K_m(z):
        // far above the double range is an overflow. Between, NaN.
        const double md = fnu;
        if (-std::hypot(md, theta) + md * std::asinh(md / theta) < -800.0) return r;
        if (md > x * x + 10.0 && zmLnGamma(md) + md * std::log(2.0 / x) - 0.6931471805599453 > 800.0)
            r.overflow = true;
        else
            r.failed = true;
        return r;
    }
    r.km = cplx(kr[0], ki[0]);
    r.km1 = cplx(kr[1], ki[1]);
    return r;
}

KPair BesselKPair(int64_t m, double x) {
    const double theta = x * kSqrtHalf;
    KPair r{};
    if (x > kAsymptoticK && BesselKAsymptotic(m, x, &r.km) && BesselKAsymptotic(m + 1, x, &r.km1)) {
        r.scale = -theta;
        return r;
    }
    if (m > kRecurrenceMaxOrder) {
        // Below the order x the values stay far below the double range when
        // they start there (see the recurrence's own test below).
        const double md = static_cast<double>(m);
        if (md < x && -theta + md * md / (2.0 * x) < -800.0) return {0.0, 0.0, 0.0, false};
        return BesselKPairEngine(m, x);
    }
    cplx k0, k1;
    double scale = 0.0;
    if (x > kAsymptoticK && BesselKAsymptotic(0, x, &k0) && BesselKAsymptotic(1, x, &k1)) {
        scale = -theta;
    } else {
        k0 = BesselKQuadrature(0, x);
        k1 = BesselKQuadrature(1, x);
    }
    const double md = static_cast<double>(m);
    // Below the order x, |K_j| grows at most like e^(j^2/(2x)): a value that
    // starts far below the double range stays there.
    if (md < x && scale + md * md / (2.0 * x) < -800.0) return {0.0, 0.0, 0.0, false};
    const cplx twoOverZ = (2.0 / x) * cplx(kSqrtHalf, -kSqrtHalf);
    for (int64_t j = 1; j <= m; ++j) {
        const cplx next = k0 + (static_cast<double>(j) * twoOverZ) * k1;
        k0 = k1;
        k1 = next;
        const double size = std::abs(k1);
        if (size > 1e280) {
            k0 *= 1e-280;
            k1 *= 1e-280;
            scale += 644.7238260383328;  // 280 ln 10
        }
        if (static_cast<double>(j) > x && scale + std::log(size) > 800.0) {
            // Beyond the order x the values only grow from here.
            return {0.0, 0.0, 0.0, true};
        }
    }
    return {k0, k1, scale, false};
}

cplx KelvinKComplex(int64_t m, double x) {
    const KPair k = BesselKPair(m, x);
    if (k.failed) {
        MathErrorHook(1, kMathPrecision);
        return {LibNaN(), LibNaN()};
    }
    if (k.overflow) {
        // For orders well above x, K_m(z) ~ Gamma(m)/2 (2/z)^m (1 - (z/2)^2/(m-1)),
        // so that ker + i kei has the phase e^(-3 i m pi/4), and where that
        // leaves a part zero, the next term (phase times -i) sets its sign.
        MathErrorHook(1, kMathOverflow);
        const cplx p = EighthTurns(-3 * (m % 8)), q = p * cplx(0.0, -1.0);
        const auto inf = [](double c, double next) { return std::copysign(HUGE_VAL, c != 0.0 ? c : next); };
        return {inf(p.real(), q.real()), inf(p.imag(), q.imag())};
    }
    return EighthTurns(-2 * m) * Rescale(k.km, k.scale);
}

// ber_m + i bei_m = e^(i m pi/2) I_m(z), z = x e^(i pi/4), for orders too
// large for the asymptotic expansion at this x: the ratio I_(m+1)/I_m from
// its continued fraction (modified Lentz), and the Wronskian
// I_m K_(m+1) + I_(m+1) K_m = 1/z, so I_m = 1/(z (K_(m+1) + ratio K_m)).
cplx KelvinIWronskian(int64_t m, double x) {
    const cplx z = x * cplx(kSqrtHalf, kSqrtHalf);
    const cplx twoOverZ = 2.0 / z;
    constexpr double kTiny = 1e-300;
    cplx f = kTiny, c = f, d = 0.0;
    for (int j = 1; j < 20000; ++j) {  // converges in about |z| + 2m steps
        const cplx b = static_cast<double>(m + j) * twoOverZ;
        d = b + d;
        if (d == 0.0) d = kTiny;
        c = b + 1.0 / c;
        if (c == 0.0) c = kTiny;
        d = 1.0 / d;
        const cplx delta = c * d;
        f *= delta;
        if (std::abs(delta - 1.0) <= kEps) break;
        if (j == 19999) MathErrorHook(1, kMathPrecision);
    }
    const KPair k = BesselKPair(m, x);
    if (k.failed) {
        MathErrorHook(1, kMathPrecision);
        return {LibNaN(), LibNaN()};
    }
    if (k.overflow) return 0.0;  // K beyond the double range: I_m underflows
    return EighthTurns(2 * m) * Rescale(1.0 / (z * (k.km1 + f * k.km)), -k.scale);
}

// ber_m + i bei_m = e^(i m pi/2) I_m(z), z = x e^(i pi/4), and
// pi i I_m(z) = K_m(z e^(-i pi)) - e^(i m pi) K_m(z), so that
// ber_m + i bei_m = e^(i m pi/2) K_m(x e^(-3 i pi/4)) / (pi i)
//                 + (i/pi) (ker_m + i kei_m).
// The first, dominant part takes the asymptotic expansion of K at phase
// -3 pi/4 (short of its Stokes line at -pi, so it carries no hidden recessive
// part); the second is the recessive e^(-x/sqrt 2) part, which matters to full
// accuracy below x ~ 25.
bool KelvinIAsymptotic(int64_t m, double x, cplx *out) {
    cplx dominant, kelvinK;
    // zeta^-k = x^-k e^(3 i pi k/4) for zeta = x e^(-3 i pi/4).
    if (!AsymptoticSum(m, x, EighthTurns(3), &dominant)) return false;
    kelvinK = KelvinKComplex(m, x);
    const double theta = x * kSqrtHalf;
    double s, c;
    sincos(theta, &s, &c);
    // e^(i m pi/2) / (pi i) sqrt(pi/(2 zeta)) e^(-zeta)
    //   = e^theta / sqrt(2 pi x) e^(i (theta + m pi/2 - pi/2 + 3 pi/8)).
    const cplx phase = cplx(c, s) * EighthTurns(2 * m) * cplx(0.9238795325112867, -0.3826834323650898);
    const cplx big = phase * dominant;
    const cplx small = cplx(-kelvinK.imag(), kelvinK.real()) / kPi;
    // e^theta overflows only where ber and bei themselves do.
    const double grow = std::exp(theta) / std::sqrt(2.0 * kPi * x);
    *out = cplx(grow * big.real() + small.real(), grow * big.imag() + small.imag());
    return true;
}

// ber_m + i bei_m = e^(i m pi/2) I_m(z), z = x e^(i pi/4), from the complex
// engine, scaled by e^(-x/sqrt 2) (kode 2) and rescaled at the end.
cplx KelvinIEngine(int64_t m, double x) {
    const double theta = x * kSqrtHalf;
    const double zr = theta, zi = theta, fnu = static_cast<double>(m);
    const int32_t kode = 2, count = 1;
    double ir = 0.0, ii = 0.0;
    int32_t nz = 0, ierr = 0;
    ZBESI(&zr, &zi, &fnu, &kode, &count, &ir, &ii, &nz, &ierr);
    if (ierr != 0 && ierr != 3) {
        // Outside the engine's range: |I_m(z)| <= I_m(x) <= e^(sqrt(m^2 + x^2)
        // - m asinh(m/x)); far below the double range is 0, otherwise NaN.
        if (std::hypot(fnu, x) - fnu * std::asinh(fnu / x) < -800.0) return 0.0;
        MathErrorHook(1, kMathPrecision);
        return {LibNaN(), LibNaN()};
    }
    return EighthTurns(2 * m) * Rescale(cplx(ir, ii), theta);
}

// ber_m (part 1) or bei_m (part 0) of |x|, m = |n|.
double KelvinIOrder(int64_t m, int32_t part, double ax) {
    if (ax > kAsymptoticI) {
        cplx a;
        if (!KelvinIAsymptotic(m, ax, &a)) a = m > kRecurrenceMaxOrder ? KelvinIEngine(m, ax) : KelvinIWronskian(m, ax);
        return part ? a.real() : a.imag();
    }
    return KelvinISeries(m, part, ax / 2.0);
}

}  // namespace

floatnum zmKelvinI(int32_t n, int32_t part, floatnum x) {
    if (std::isnan(x) || std::isinf(x)) return LibNaN();
    const int64_t m = n < 0 ? -static_cast<int64_t>(n) : n;
    const double sign = (n < 0 && (m & 1)) ? -1.0 : 1.0;
    double r = KelvinIOrder(m, part, std::fabs(x));
    if (x < 0 && (m & 1)) r = -r;
    return sign * r;
}

floatnum zmKelvinK(int32_t n, int32_t part, floatnum x) {
    if (std::isnan(x) || std::isinf(x)) return LibNaN();
    if (x <= 0.0) {
        MathErrorHook(1, kMathDomain);
        return LibNaN();
    }
    const int64_t m = n < 0 ? -static_cast<int64_t>(n) : n;
    const double sign = (n < 0 && (m & 1)) ? -1.0 : 1.0;
    if (x > kQuadratureK) {
        const cplx a = KelvinKComplex(m, x);
        return sign * (part ? a.real() : a.imag());
    }

    double s, c;
    EighthSinCos(3 * (m % 8), &s, &c);
    const double kerPhase[4] = {c, -s, -c, s};
    const double keiPhase[4] = {s, c, -s, -c};
    const double *p = part ? kerPhase : keiPhase;
    const double L = std::log(x * 0.5);
    const double ber = KelvinIOrder(m, 1, x);
    const double bei = KelvinIOrder(m, 0, x);
    double base = part ? kQuarterPi * bei - L * ber : -kQuarterPi * ber - L * bei;
    if (std::isnan(base) || std::isinf(base)) return LibNaN();
    const double h = x / 2.0, z = h * h;
    const double md = static_cast<double>(m);
    if (m > 0) {
        // F = sum_(k<m) p_k (m-k-1)! z^k / (k! h^m), its first term
        // (m-1)!/h^m formed as a product of ratios.
        double t = 1.0 / h;
        for (int64_t j = 1; j < m && !std::isinf(t); ++j) t *= static_cast<double>(j) / h;
        if (std::isinf(t)) {
            // The leading term (m-1)!/h^m alone is beyond the double range
            // (with x <= 1 it dominates the value): an overflow, with the
            // sign of the first term whose phase is not zero.
            MathErrorHook(1, kMathOverflow);
            const double lead = p[0] != 0.0 ? p[0] : p[1];
            return sign * ((part ? lead : -lead) > 0 ? HUGE_VAL : -HUGE_VAL);
        }
        double f = 0.0;
        for (int64_t k = 0; k < m; ++k) {
            if (k > 0) t *= z / (static_cast<double>(k) * static_cast<double>(m - k));
            f += p[k & 3] * t;
        }
        base += part ? f / 2.0 : -f / 2.0;
    }
    // S = sum_k p_k (psi(k+1) + psi(m+k+1)) h^m z^k / (k! (m+k)!).
    double u0 = 1.0;
    for (int64_t j = 1; j <= m && u0 != 0.0; ++j) u0 *= h / static_cast<double>(j);
    // psi(1) + psi(m+1); only needed (and only summed, m steps) when the
    // series has a representable first term, which bounds m.
    double psi = -1.1544313298030657;
    for (int64_t i = 1; i <= m && u0 != 0.0; ++i) psi += 1.0 / static_cast<double>(i);
    double psiK = psi;
    int64_t psiAt = 0;
    const double sum = u0 == 0.0 ? 0.0
                                 : BlockSum(
                                       p, u0, [&](int64_t k) { return z / (static_cast<double>(k) * (md + k)); },
                                       [&](int64_t k) {
                                           while (psiAt < k) {
                                               ++psiAt;
                                               psiK += 1.0 / static_cast<double>(psiAt) + 1.0 / (md + psiAt);
                                           }
                                           return psiK;
                                       });
    if (std::isnan(sum)) return LibNaN();
    return sign * (base + sum / 2.0);
}

floatnum KelvinBer(int32_t n, floatnum x) { return zmKelvinI(n, 1, x); }
floatnum KelvinBei(int32_t n, floatnum x) { return zmKelvinI(n, 0, x); }
floatnum KelvinKer(int32_t n, floatnum x) { return zmKelvinK(n, 1, x); }
floatnum KelvinKei(int32_t n, floatnum x) { return zmKelvinK(n, 0, x); }
