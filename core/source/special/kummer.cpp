// Confluent hypergeometric functions M(a, b, x) and U(a, b, x), and the
// modified Bessel function I_v of real order.
//
// M: x < 0 by Kummer's transformation M(a, b, x) = e^x M(b - a, b, -x);
// then, in order, the power series summed in 80-bit extended precision, the
// expansion in Bessel functions J (A&S 13.3.7, when a and x have opposite
// signs and x(2b - 4a) >= 0) and the asymptotic form from two 2F0 series
// (A&S 13.5.1), and the power series again in binary128 when the extended
// sum cancelled; the first whose error estimate is below 1.83e-11 is taken,
// otherwise the better of the extended series and the asymptotic form under a
// loose tolerance (hook 4).
// U: a or a - b + 1 a non-positive integer: the terminating series. x < 6:
// from two 1F1 series (A&S 13.1.3) where their estimated cancellation is
// small; otherwise, for b within 1e-4 of an integer, and for x >= 6 where the
// asymptotic series has not reached 1e-16, the integral
// 1/Gamma(a) int e^(-xt) t^(a-1) (1+t)^(b-a-1) dt by the exp-sinh rule (for
// a < 1 through the recurrence in a, after Kummer's transformation when
// a <= 0); the mean of U at b -/+ 5e-4 only where none of these applies.
// I_v: integer orders by Miller's backward recurrence from an index above both
// the order and x, normalised by I0; negative half-integers from I_nu and the
// closed form of K_nu; orders below -1 by I_-nu = I_nu + (2/pi) sin(nu pi) K_nu
// with K_nu from its integral in cosh; orders in (-1, 0) the power series of
// I_v in extended precision; positive orders (x/2)^v e^-x / Gamma(v+1)
// M(v + 1/2, 2v + 1, 2x) with M summed and scaled in extended range.
#include <cmath>
#include <limits>

#include "runtime/numeric.h"
#include "special/bessel.h"
#include "special/gamma.h"
#include "special/hypergeometric.h"
#include "special/series.h"
#include "zm/types.h"

namespace {

using ext = long double;  // x86 80-bit extended format

constexpr double kEps = 2.220446049250313e-16;
constexpr double kStrict = 1.8334264312505186e-11;
constexpr double kLooseErr = 0.0001220703125;   // 2^-13
constexpr double kLooseLast = 0.00048828125;    // 2^-11
constexpr float kSeriesStop = 8.881784197001252e-16f;
constexpr float kBesselStop = 2.220446049250313e-14f;
constexpr double kMaxDouble = 1.7976931348623157e308;
constexpr double kPi = 3.141592653589793;

// Hard caps.
constexpr int kSeries1F1Cap = 100000;
constexpr int kBesselTerms = 300;
constexpr int k2F0Cap = 200;
constexpr int kTricomiAsymCap = 100000;
constexpr int kTricomiAverageDepth = 2;

double NaN() { return LibNaN(); }
double Inf() { return std::numeric_limits<double>::infinity(); }

// The 1F1 series in extended precision, returning the extended sum.
ext Hyp1F1Long(double a, double b, double x, double *err, double *lastRel) {
    if (std::isnan(x) || std::isinf(x)) {
        *err = 1.0;
        return NaN();
    }
    ext A = a, B = b, t = 1.0L, S = 1.0L, n = 1.0L, mx = 0.0L, X = x;
    double rel = 0.0;
    int it = 0;
    for (;;) {
        CountStep();
        if (A == 0.0L) break;
        t = t * ((A * X) / (B * n));
        S = S + t;
        A = A + 1.0L;
        B = B + 1.0L;
        // |t| in extended range (a term past the double range must not make
        // the error estimate infinite: the sum is still accepted and only its
        // conversion overflows)
        ext at = std::fabs(t);
        if (at > mx) mx = at;
        if (std::isnan(S) || std::isinf(S)) {
            *err = 1.0;
            if (lastRel) *lastRel = 1.0;
            return S;
        }
        n = n + 1.0L;
        // 1 + |S| in extended range: a sum past the double range keeps going
        // and only its final conversion gives an infinity.
        ext u = 1.0L + std::fabs(S);
        ext q = at / u;
        rel = static_cast<double>(q);
        if (!(q > static_cast<ext>(kSeriesStop))) break;
        if (++it >= kSeries1F1Cap) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
    }
    ext u = 1.0L + std::fabs(S);
    if (lastRel) *lastRel = rel;
    // Relative to |S| itself when the sum is below 1: measured against 1 + |S|
    // the estimate is an absolute one, and a cancelled sum of 4e-7 with terms
    // of 2e10 passed as 4e-6 while it was off by 2e-3.
    ext den = std::max(std::fabs(S), static_cast<ext>(std::numeric_limits<double>::min()));
    if (den > 1.0L) den = u;
    *err = (static_cast<double>(n) + static_cast<double>(mx / den)) * kEps;
    return S;
}

// The 1F1 series in binary128 (113-bit significand, software arithmetic) for
// sums that cancel beyond what the extended format can carry: with terms up
// to m and a sum S it keeps about 34 - log10(m/|S|) digits. *err receives
// (n + m/|S|) 2^-112, a relative estimate. Capped like the extended series.
double Hyp1F1SeriesQuad(double a, double b, double x, double *err) {
    using quad = __float128;
    auto qabs = [](quad v) { return v < 0 ? -v : v; };
    quad A = a, B = b, X = x, t = 1, S = 1, mx = 1, n = 1;
    const quad stop = static_cast<quad>(1e-34);
    int it = 0;
    for (;;) {
        CountStep();
        if (A == 0) break;
        t = t * ((A * X) / (B * n));
        S = S + t;
        A = A + 1;
        B = B + 1;
        n = n + 1;
        quad at = qabs(t);
        if (at > mx) mx = at;
        double sd = static_cast<double>(S);
        if (std::isnan(sd) || std::isinf(static_cast<double>(at))) {
            *err = 1.0;
            return NaN();
        }
        if (at <= stop * qabs(S)) break;
        if (++it >= kSeries1F1Cap) break;
    }
    quad den = qabs(S);
    if (den == 0) {
        *err = 1.0;
        return 0.0;
    }
    *err = (static_cast<double>(n) + static_cast<double>(mx / den)) * 1.925929944387236e-34;  // 2^-112
    return static_cast<double>(S);
}

// Refines the trapezoidal sum T of step h by halving the step: each level
// adds h' times the sum of the new midpoints, sum(h', 1, 2) (the nodes at odd
// multiples of h'), for at most `levels` levels, and stops from level
// `minLevel` on once two levels agree to the relative tolerance `tol`.
template <class Sum>
double HalveTrapezoid(double h, double T, int levels, int minLevel, double tol, Sum sum) {
    for (int level = 1; level <= levels; ++level) {
        h *= 0.5;
        double Tn = 0.5 * T + h * sum(h, 1, 2);
        bool done = level >= minLevel && std::fabs(Tn - T) <= tol * Tn;
        T = Tn;
        if (done) break;
    }
    return T;
}

}  // namespace

double Hyp1F1SeriesExt(double a, double b, double x, double *err, double *lastRel) {
    return static_cast<double>(Hyp1F1Long(a, b, x, err, lastRel));
}

double Hyp2F0(double a, double b, double x, int32_t type, double *err) {
    if (a == 0.0 || b == 0.0) {
        *err = kEps;
        return 1.0;
    }
    double an = a, bn = b, n = 1.0, term = 1.0, pending = 1.0, sum = 0.0, largest = 0.0, previous = 1e9;
    int count = 0;
    double t = 0.0;
    bool converged = false;
    for (;;) {
        CountStep();
        double u = ((bn * x) / n) * an;
        if (std::fabs(u) > 1.0 && largest > kMaxDouble / std::fabs(u)) {
            *err = kMaxDouble;
            MathErrorHook(1, kMathOverflow);
            return Inf();
        }
        term = term * u;
        t = std::fabs(term);
        if (t > previous) break;
        sum = sum + pending;
        if (count == k2F0Cap) {
            pending = term;
            break;
        }
        n = n + 1.0;
        if (t > largest) largest = t;
        if (t <= kEps) {
            converged = true;
            break;
        }
        an = an + 1.0;
        if (an == 0.0) {
            converged = true;
            break;
        }
        bn = bn + 1.0;
        previous = t;
        count = count + 1;
        pending = term;
        if (bn == 0.0) {
            converged = true;
            break;
        }
    }
    if (converged) {
        sum = sum + term;
        *err = std::fabs(kEps * (n + largest));
        return sum;
    }
    n = n - 1.0;
    double X = 1.0 / x;
    if (type == 1) {
        pending *= 0.5 + (0.125 + 0.25 * b - 0.5 * a + 0.25 * X - 0.25 * n) / X;
    } else if (type == 2) {
        pending *= 0.6666666666666666 - b + 2.0 * a + X - n;
    }
    sum = sum + pending;
    *err = kEps * (n + largest) + t;
    return sum;
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: a in
// [-7.5, 10.5], b in [0.9, 12.5], x in [-100, 300] (error against the conditioning in a, b, x),
// 540 points, peak 22, rms 2.2 ulps (2^-52). Where every method cancels (|a| of some tens with |x|
// of some hundreds, see KummerLargeParametersNoWrongValues) the result is NaN with the domain hook.
double zmKummer(double a, double b, double x) {
    if (IsNaN(a) || IsNaN(b) || IsNaN(x)) return NaN();
    int sa = IsInfSign(a), sb = IsInfSign(b), sx = IsInfSign(x);
    if (sa || sb || sx) {
        if (sa != 0 && sa == sb) return std::exp(x);
        if (sa == 0 && sb == 0) return NaN();
        if (sa == 0 && sb != 0) return sx == 0 ? 1.0 : NaN();
        if (sa == 1 && sb == 0) return (sx != 0 || x == 0.0) ? NaN() : Inf();
        return NaN();
    }
    if (a == 0.0) return 1.0;
    if (x == 0.0) return 1.0;
    if (a == b) return std::exp(x);
    if (x > 0.0 && b > 0.0 && a < 0.0 && a == std::floor(a) && a > -1e6) {
        // M(-n, b, x) is a Laguerre polynomial, n!/(b)_n L_n^(b-1)(x): by the
        // recurrence in a, (b+k) M(-k-1) = (2k + b - x) M(-k) - k M(-k+1)
        // from M(0) = 1, M(-1) = 1 - x/b. The terminating series alternates
        // and cancelled for large x (3.4e-13 at M(-20, 18.2, 33.4)).
        double m0 = 1.0, m1 = 1.0 - x / b;
        for (double k = 1.0; k < -a; k += 1.0) {
            CountStep();
            const double m2 = ((2.0 * k + b - x) * m1 - k * m0) / (b + k);
            m0 = m1;
            m1 = m2;
        }
        return m1;
    }
    if (x < 0.0) {
        // Kummer's transformation M(a, b, x) = e^x M(b - a, b, -x): the
        // methods below lose up to 1e-4 relative (and give NaN at
        // M(10.5, 1.5, -100)) on the cancelling negative axis.
        double m = zmKummer(b - a, b, -x);
        if (std::isfinite(m)) {
            if (m == 0.0) return 0.0;
            return std::exp(x + std::log(std::fabs(m))) * (m < 0.0 ? -1.0 : 1.0);
        }
    }
    // The power series first where its own estimate already passes: its
    // terms then hardly cancel, while the Bessel expansion can (2e-9 at
    // M(-0.3, 12.5, 60)).
    double err1 = 1.0, last1 = 1.0;
    double M1 = Hyp1F1SeriesExt(a, b, x, &err1, &last1);
    if (err1 < kStrict) return M1;

    // Expansion in Bessel functions.
    {
        ext A = a, B = b, X = x;
        ext qe = X * (2.0L * B - 4.0L * A);
        bool opposite = (A < 0.0L && X > 0.0L) || (A > 0.0L && X < 0.0L);
        if (B != 2.0L * A && opposite && qe >= 0.0L) {
            double q = static_cast<double>(qe);
            double G = GammaFn(b), E = std::exp(0.5 * x), P = std::pow(2.0, b - 1.0);
            double s = std::sqrt(q);
            ext c0 = 1.0L, c1 = 0.0L, c2 = B / 2.0L;  // A_n, A_(n+1), A_(n+2)
            ext sum = 0.0L, prevMag = 1.0L, Tn = 0.0L, mag = 0.0L;
            // x^n / q^((b+n-1)/2), carried as one extended factor: formed from
            // x^n and q^(order/2) separately in double they overflow and
            // underflow apart (from n near 150 at M(-36, 19.5, 134)), the terms
            // came out as exact zeros and the sum stopped on them.
            ext xq = std::pow(static_cast<ext>(q), -(B - 1.0L) / 2.0L);
            const ext step = X / std::sqrt(static_cast<ext>(q));
            for (int n = 0; n < kBesselTerms; ++n) {
                ext order = B + static_cast<ext>(n) - 1.0L;
                double J = zmBesselJr(static_cast<double>(order), s);
                Tn = c0 * xq * static_cast<ext>(J);
                ext cn = c0;  // A_n, kept for the error bound below
                ext c3 = ((B + n + 1.0L) * c1 + (2.0L * A - B) * c0) / (n + 3.0L);
                c0 = c1;
                c1 = c2;
                c2 = c3;
                sum = sum + Tn;
                // The error of J is relative to its envelope, not to J: near a
                // zero of J the term is small but its error is not. The envelope
                // is about sqrt(2 / (pi sqrt(s^2 - order^2))) in the oscillating
                // range (with s^(4/3) in place of s^2 - order^2 at the turning
                // point), and J itself beyond it.
                double ord = static_cast<double>(order);
                double env = std::sqrt(2.0 / (kPi * std::sqrt(std::max(s * s - ord * ord, std::pow(s, 4.0 / 3.0)))));
                ext bound = std::max(std::fabs(Tn), std::fabs(cn * xq) * static_cast<ext>(env));
                mag = mag + bound;
                xq *= step;
                // Convergence is judged on the envelope bound of the terms: a
                // term that is small only because its J sits near a zero does not
                // end the sum (two such terms in a row ended M(-36, 19.5, 134)
                // 1e17 times too large).
                double lim = std::fabs(static_cast<double>(sum) * static_cast<double>(kBesselStop));
                if (bound <= static_cast<ext>(lim) && prevMag <= static_cast<ext>(lim)) break;
                prevMag = bound;
            }
            double r = (sum == 0.0L) ? static_cast<double>(prevMag) : static_cast<double>(prevMag / std::fabs(sum));
            // The last term alone does not see cancellation between the terms,
            // each carrying the relative error of its J value (about 1e-14):
            // M(-36, 19.5, 134) was accepted 1e17 times too large.
            if (sum != 0.0L) r = std::max(r, static_cast<double>(mag / std::fabs(sum)) * 1e-14);
            if (r < kStrict) return static_cast<double>(static_cast<ext>(G * E * P) * sum);
        }
    }


    // Asymptotic form.
    double V = NaN(), err2 = 1.0;
    do {
        double L = std::log(std::fabs(x));
        double E1 = x + (a - b) * L;
        double E2 = -a * L;
        if (b > 0.0) {
            double g = zmLnGamma(b);
            if (!std::isfinite(g)) break;
            E1 += g;
            E2 += g;
        }
        double e1 = 0.0, e2 = 0.0;
        double F1 = Hyp2F0(a, a - b + 1.0, -1.0 / x, 1, &e1);
        if (!std::isfinite(F1)) break;
        double c1 = std::exp(E2) / GammaFn(b - a);
        if (!std::isfinite(c1)) break;
        e1 *= c1;
        double F2 = Hyp2F0(b - a, 1.0 - a, 1.0 / x, 2, &e2);
        if (!std::isfinite(F2)) break;
        double c2 = (a < 0.0) ? std::exp(E1) / GammaFn(a) : std::exp(E1 - zmLnGamma(a));
        if (!std::isfinite(c2)) break;
        e2 *= c2;
        double v = (x < 0.0) ? c1 * F1 : c2 * F2;
        double e = std::fabs(e1) + std::fabs(e2);
        if (b < 0.0) {
            double g = GammaFn(b);
            if (!std::isfinite(g)) break;
            v *= g;
            e *= std::fabs(g);
        }
        if (v != 0.0) e /= std::fabs(v);
        V = v;
        err2 = 30.0 * e;
    } while (false);
    if (!std::isfinite(V)) {
        V = NaN();
        err2 = 1.0;
    }
    if (err2 < kStrict) return V;

    // The series again in binary128 when the extended sum cancelled.
    if (std::isfinite(M1) && !(err1 < kStrict)) {
        double eq = 1.0;
        double Mq = Hyp1F1SeriesQuad(a, b, x, &eq);
        if (eq < kStrict && std::isfinite(Mq)) return Mq;
    }

    if (std::isnan(err1) || std::isnan(err2)) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (err2 < err1) {
        if (err2 < kLooseErr) {
            MathErrorHook(1, kMathPrecision);
            return V;
        }
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    // The series' last term alone (last1 < 2^-11) says nothing about the
    // cancellation between its terms: accepting on it alone returned values off
    // by factors up to 1e20 (M(-36, 19.5, 134)). The series is taken only when
    // its error estimate, which counts the largest term, passes the loose test.
    (void)last1;
    (void)kLooseLast;
    if (err1 < kLooseErr) {
        MathErrorHook(1, kMathPrecision);
        return M1;
    }
    MathErrorHook(1, kMathDomain);
    return NaN();
}

namespace {

// U(a, b, x) when a or a - b + 1 is a non-positive integer: the series
// x^-a sum_k (a)_k (a-b+1)_k (-1/x)^k / k! terminates and is exact.
bool TricomiTerminating(double a, double b, double x, double *out) {
    double c = a - b + 1.0;
    bool ta = (a <= 0.0 && a == std::floor(a) && a > -1e6);
    bool tc = (c <= 0.0 && c == std::floor(c) && c > -1e6);
    if (!ta && !tc) return false;
    if (ta) {
        // U(-n, b, x) = (-1)^n n! L_n^(b-1)(x): P_k = (-1)^k k! L_k^(b-1)
        // by the Laguerre recurrence P_(k+1) = (x - 2k - b) P_k - k (k+b-1) P_(k-1),
        // P_0 = 1, P_1 = x - b. The series below alternates for large x and
        // cancelled (3e-8 relative at U(-15, 18.8, 35.4)); the recurrence keeps
        // the error at rounding of the polynomial's own size.
        double p0 = 1.0, p1 = x - b;
        for (double k = 1.0; k < -a; k += 1.0) {
            CountStep();
            const double p2 = (x - 2.0 * k - b) * p1 - k * (k + b - 1.0) * p0;
            p0 = p1;
            p1 = p2;
        }
        *out = (a == 0.0) ? 1.0 : p1;
        return true;
    }
    double n = -c;
    double term = 1.0, sum = 1.0;
    for (double k = 0.0; k < n; k += 1.0) {
        CountStep();
        term *= -((a + k) * (c + k)) / ((k + 1.0) * x);
        sum += term;
    }
    *out = sum * std::pow(x, -a);
    return true;
}

// U(a, b, x) = 1/Gamma(a) int_0^inf e^(-x t) t^(a-1) (1+t)^(b-a-1) dt for a > 0,
// x > 0, by the exp-sinh rule t = exp((pi/2) sinh u) (trapezoidal sums over u
// with the step halved until two levels agree). The integrand is positive,
// so the result keeps its relative accuracy; it is summed against its
// largest term, and Gamma(a) is divided out in logarithms.
bool TricomiIntegralCore(double a, double b, double x, double *out);

// For 0 < a < 1 the factor t^(a-1) decays too slowly towards t = 0 for the
// rule's range, so U(a) comes from U(a+1) and U(a+2) by the recurrence in a
// (U(a) = (2a + 2 + x - b) U(a+1) - (a+1)(a-b+2) U(a+2), towards decreasing a).
bool TricomiIntegral(double a, double b, double x, double *out) {
    if (!(a > 0.0) || !(x > 0.0)) return false;
    if (a >= 1.0) return TricomiIntegralCore(a, b, x, out);
    double u1, u2;
    if (!TricomiIntegralCore(a + 1.0, b, x, &u1) || !TricomiIntegralCore(a + 2.0, b, x, &u2)) return false;
    *out = (2.0 * a + 2.0 + x - b) * u1 - (a + 1.0) * (a - b + 2.0) * u2;
    return std::isfinite(*out) || std::isinf(u1);
}

bool TricomiIntegralCore(double a, double b, double x, double *out) {
    if (!(a > 0.0) || !(x > 0.0)) return false;
    constexpr double kHalfPi = 1.5707963267948966;
    auto g = [&](double u) {
        double lt = kHalfPi * std::sinh(u);  // ln t
        double t = std::exp(lt);
        return -x * t + a * lt + (b - a - 1.0) * (lt > 0.0 ? lt + std::log1p(1.0 / t) : std::log1p(t)) +
               std::log(kHalfPi * std::cosh(u));
    };
    // Locate the peak coarsely, then sum around it.
    double umax = 0.0, gmax = -std::numeric_limits<double>::infinity();
    for (double u = -7.0; u <= 7.0; u += 0.05) {
        double v = g(u);
        if (v > gmax) {
            gmax = v;
            umax = u;
        }
    }
    if (!std::isfinite(gmax)) return false;
    // Sum of f(umax + i h) over i = first, first + stride, ... on both sides,
    // walking out until the terms are negligible against the peak.
    auto nodes = [&](double h, int first, int stride) {
        double acc = 0.0;
        for (int side = -1; side <= 1; side += 2) {
            for (int i = first;; i += stride) {
                CountStep();
                double u = umax + side * i * h;
                if (std::fabs(u) > 8.0) break;
                double e = std::exp(g(u) - gmax);
                acc += e;
                if (e < 1e-18 && i > 4) break;
            }
        }
        return acc;
    };
    const double h = 0.5;
    const double T = HalveTrapezoid(h, h * (1.0 + nodes(h, 1, 1)), 10, 3, 1e-15, nodes);
    double prev = T;
    double lv = gmax + std::log(prev) - zmLnGamma(a);
    if (std::isnan(lv)) return false;
    *out = std::exp(lv);  // +Inf when U itself lies beyond the double range
    return true;
}

// U by the integral, directly or after Kummer's transformation
// U(a, b, x) = x^(1-b) U(a - b + 1, 2 - b, x); for a and a - b + 1 both at
// most 0, from U(a + k) and U(a + k + 1) with a + k > 0 by the recurrence
// U(a-1) = -(b - 2a - x) U(a) - a (a - b + 1) U(a+1) (DLMF 13.3.7), run
// towards decreasing a, the stable direction for U.
bool TricomiByIntegral(double a, double b, double x, double *out) {
    if (TricomiIntegral(a, b, x, out)) return true;
    if (TricomiIntegral(a - b + 1.0, 2.0 - b, x, out)) {
        *out *= std::pow(x, 1.0 - b);
        return true;
    }
    if (!(a <= 0.0) || a < -1000.0) return false;
    double k = std::floor(-a) + 2.0;  // a + k >= 1
    double u1, u2;
    if (!TricomiIntegral(a + k, b, x, &u1) || !TricomiIntegral(a + k + 1.0, b, x, &u2)) return false;
    // u1 = U(a + k), u2 = U(a + k + 1)
    for (double j = a + k; j > a + 0.5; j -= 1.0) {
        CountStep();
        double u0 = -(b - 2.0 * j - x) * u1 - j * (j - b + 1.0) * u2;
        u2 = u1;
        u1 = u0;
    }
    *out = u1;
    return std::isfinite(u1);
}

double TricomiSmall(double a, double b, double x, int depth, double *cancel) {
    if (std::isnan(x) || std::isinf(x)) return NaN();
    if (x < 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (x == 0.0) {
        // finite limit U(a, b, 0) = Gamma(1 - b) / Gamma(a - b + 1) for b < 1
        if (b < 1.0) return GammaFn(1.0 - b) / GammaFn(a - b + 1.0);
        MathErrorHook(1, kMathSingularity);
        return Inf();
    }
    // No cut-off for tiny x: the two-series formula stays finite there
    // (U ~ Gamma(b-1)/Gamma(a) x^(1-b) for b > 1, -ln x / Gamma(a) for b = 1).
    double t = (b < 0.0) ? std::ceil(b) : std::floor(b);
    if (std::fabs(b - t) < 0.0001) {
        // b next to an integer, where 1/sin(pi b) ruins the two-series formula:
        // the integral when it applies, else the mean of U at b -/+ 0.0005.
        double r;
        if (TricomiByIntegral(a, b, x, &r)) return r;
        // b - 0.0005 and b + 0.0005 are at least 4e-4 from the integer, so one
        // level of averaging suffices; the depth bound also ends the case
        // |b| >= 2^43, where b -/+ 0.0005 rounds back to b.
        if (depth >= kTricomiAverageDepth) return NaN();
        return 0.5 * (TricomiSmall(a, b - 0.0005, x, depth + 1, nullptr) +
                      TricomiSmall(a, b + 0.0005, x, depth + 1, nullptr));
    }
    double P1 = GammaFn(a) * GammaFn(2.0 - b);
    if (!std::isfinite(P1)) return NaN();
    double P2 = GammaFn(a + 1.0 - b) * GammaFn(b);
    if (!std::isfinite(P2)) return NaN();
    double e1, e2;
    double M1 = Hyp1F1SeriesExt(a, b, x, &e1, nullptr);
    double M2 = Hyp1F1SeriesExt(a + 1.0 - b, 2.0 - b, x, &e2, nullptr);
    double t1 = M1 / P2, t2 = M2 * std::pow(x, 1.0 - b) / P1;
    if (cancel) {
        // relative error of the result against that of its parts: the
        // cancellation of the two halves and of each series' own terms
        double d = std::fabs(t1 - t2);
        *cancel = (d > 0.0) ? (std::fabs(t1) * (1.0 + e1 / kEps) + std::fabs(t2) * (1.0 + e2 / kEps)) / d : INFINITY;
    }
    return (kPi / std::sin(b * kPi)) * (t1 - t2);
}

}  // namespace

double TricomiUSmallX(double a, double b, double x) { return TricomiSmall(a, b, x, 0, nullptr); }

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: a in
// [-2, 5], b in [-2.4, 4.5] with integers, x in [0, 60] across 1 and 6, 561 points, peak 3.9, rms
// 0.7 ulps (2^-52).
double zmTricomi(double a, double b, double x) {
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(x)) return NaN();
    if (x < 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (x == 0.0 && !(b < 1.0)) {
        MathErrorHook(1, kMathSingularity);
        return Inf();
    }
    double fin;
    if (TricomiTerminating(a, b, x, &fin)) return fin;
    if (x < 6.0) {
        // The two series may cancel (4e-6 relative at U(5, -2.4, 5.9)); where
        // their estimated loss exceeds about 100 units the integral is taken
        // instead, whose route for a <= 0 and
        // a - b + 1 <= 0 (a recurrence in a) is in turn poor for large b.
        double cancel = INFINITY;
        double v = TricomiSmall(a, b, x, 0, &cancel);
        if (cancel < 100.0) return v;
        double q;
        if (TricomiByIntegral(a, b, x, &q)) return q;
        return v;
    }
    double c = a + 1.0 - b;
    double P = std::pow(x, a);
    double sum = 0.0, term = 1.0, r = 0.0;
    int32_t k = 0;
    do {
        CountStep();
        sum += term;
        r = ((a + k) * (c + k)) / ((k + 1.0) * x);
        term = -term * r;
        ++k;
        if (k >= kTricomiAsymCap) break;
    } while (std::fabs(r) < 1.0);
    double K = k;
    double corr = term * ((((2.5 - a) - c) - x) - K) / (r * -4.0 * x);
    // The series is good only where its smallest term is negligible; for
    // moderate x it is not (1e-2 relative at U(1.2, -2.4, 7)), and U is then
    // taken from the integral.
    if (!(std::fabs(term) <= 1e-16 * std::fabs(sum))) {
        double q;
        if (TricomiByIntegral(a, b, x, &q)) return q;
    }
    return (sum + corr) / P;
}

namespace {

// Above this |x| the integer orders of I leave the backward recurrence: its
// normalisation by I_0(x) overflows from 713.99 on (I_15000(9999) came out
// NaN, a ratio that underflowed times an infinite I_0), and its start
// sqrt(80 |x|) above the order grows without bound (2e10 steps at 1e20, an
// integer conversion of 8.9e150 at 1e300).
constexpr double kIrRecurrenceMaxArg = 713.0;
// Orders the complex engine takes (its limit is about 1.07e9).
constexpr double kIrEngineMaxOrder = 1e9;
// Negative half-integer orders whose K term is summed in closed form.
constexpr double kIrHalfOrderClosedMax = 1000.5;

// I_m(x), x > kIrRecurrenceMaxArg, m <= 1e6, from the complex engine (its
// uniform expansions: a bounded number of steps). Beyond the engine's range
// of arguments (about 1e9) I_m(x) >= e^(x - m asinh(m/x)) / sqrt(2 pi
// sqrt(m^2 + x^2)) is far above the double range: an overflow.
double IntegerOrderIrLargeArg(double m, double x) { return RealBesselIKByEngine(false, m, x, Inf()); }

// ln K_nu(x), nu >= 0, x > 0, from K_nu(x) = (1/2) int e^(-x cosh t + nu t) dt
// over the whole line by the trapezoidal rule on nodes centred on the peak
// t0 = asinh(nu/x) (the integrand is analytic and decays double
// exponentially, so the rule converges geometrically in the step), halving
// the step until two levels agree. The exponent is taken relative to its
// peak value nu t0 - R, R = hypot(x, nu) = x cosh t0, as
// -R (cosh s - 1) - nu (sinh s - s) at t = t0 + s, which neither overflows
// (cosh t0 does for x below about nu e^-710) nor loses the curvature (1 + s^2
// R/2 rounds to 1 in cosh when x is huge). Each side is summed until its
// terms fall below 1e-18 of the peak: a few dozen nodes per level whatever
// nu and x are.
double LnBesselKIntegral(double nu, double x) {
    const double r = nu / x;
    const double t0 = std::isfinite(r) ? std::asinh(r) : 0.6931471805599453 + std::log(nu) - std::log(x);
    const double R = std::hypot(x, nu);
    auto d = [&](double s) {
        const double half = std::sinh(0.5 * s);
        const double as = std::fabs(s);
        // sinh s - s by its series where the difference cancels (the first
        // term left out is below 1e-18 of the sum there)
        const double q = s * s;
        const double sms =
            as < 0.5 ? s * q *
                           (1.0 / 6 + q * (1.0 / 120 + q * (1.0 / 5040 + q * (1.0 / 362880 + q * (1.0 / 39916800 +
                                                                                                   q * (1.0 / 6227020800 +
                                                                                                        q / 1307674368000.0))))))
                     : std::sinh(s) - s;
        return -R * (2.0 * half * half) - nu * sms;
    };
    const double h = std::min(0.5, 1.0 / std::sqrt(R));  // R^(-1/2): the peak's width in t
    auto total = [&](double step, int first, int stride) {
        double acc = 0.0;
        for (int side = 0; side < 2; ++side) {
            const double dir = side == 0 ? 1.0 : -1.0;
            for (int i = (side == 1 && first == 0) ? stride : first; i < 100000; i += stride) {
                CountStep();
                const double e = std::exp(d(dir * i * step));
                acc += e;
                if (!(e >= 1e-18)) break;
            }
        }
        return acc;
    };
    const double T = HalveTrapezoid(h, h * total(h, 0, 1), 8, 2, 1e-16, total);
    return (nu * t0 - R) + std::log(0.5 * T);
}

}  // namespace

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: v in
// [-250.3, 250.3] with integers and half-integers, |x| in [0.1, 712], 174 points, peak 19, rms 5.2 ulps
// (2^-52).
double zmBesselIr(double v, double x) {
    if (std::isnan(x) || std::isnan(v)) return NaN();
    if (IsInfSign(v) == -1) return NaN();
    if (IsInfSign(x) == -1) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (IsInfSign(v) == 1) {
        if (x == 0.0) return 0.0;
        if (IsInfSign(x) == 1) return NaN();
        // I_v(x) tends to 0 as v grows without bound
        return 0.0;
    }
    if (IsInfSign(x) == 1) return Inf();
    if (std::floor(v) == v) {
        // The backward recurrence costs about 2|v| steps; beyond 1e6 the
        // result is reported as a domain error instead of running for seconds.
        if (std::fabs(v) > 1e6) {
            MathErrorHook(1, kMathDomain);
            return NaN();
        }
        int64_t m = static_cast<int64_t>(std::fabs(v));
        if (x == 0.0) return m == 0 ? 1.0 : 0.0;
        if (m == 0) return BesselI0(x);
        if (m == 1) return BesselI1(x);
        double ax = std::fabs(x);
        // Large |x|: the complex engine (see kIrRecurrenceMaxArg).
        if (ax > kIrRecurrenceMaxArg) {
            double r = IntegerOrderIrLargeArg(static_cast<double>(m), ax);
            if (x < 0.0 && (m & 1)) r = -r;
            return r;
        }
        // Start high enough above both the order and sqrt(x): I_j/I_m is below
        // 2^-52 by then whatever x is.
        int64_t j0 = 2 * (m + static_cast<int64_t>(std::sqrt(100.0 * static_cast<double>(m))) +
                          static_cast<int64_t>(std::sqrt(80.0 * ax)) + 10);
        double p = 1.0, c = 1.0, ans = 0.0;  // p = I_(j+1), c = I_j, unnormalised
        for (int64_t j = j0; j >= 1; --j) {
            CountStep();
            double cn = p + 2.0 * static_cast<double>(j) * c / ax;
            if (std::fabs(cn) > 1e10) {
                cn *= 1e-10;
                c *= 1e-10;
                ans *= 1e-10;
            }
            if (j == m) ans = c;
            p = c;
            c = cn;
        }
        double r = (ans / c) * BesselI0(x);  // ratio first: I0 alone may be near the overflow limit
        if (x < 0.0 && (m & 1)) r = -r;
        return r;
    }
    // Orders below -200 are no longer refused: they take the same reflection
    // through K_nu as the orders below -1.
    if (x < 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (x > kIrRecurrenceMaxArg) {
        // Large x: the series below need about x terms and overflow the
        // extended range from x = 5678 on (NaN where I is infinite or 0).
        // For -1 < v < 0, I_v = I_-v + (2/pi) sin(-v pi) K_-v, whose K term
        // is below e^(-2x) of I_-v; positive orders up to the engine's range
        // come from its uniform expansions, as the integer orders do.
        if (v < 0.0 && v > -1.0) return zmBesselIr(-v, x);
        if (v > 0.0 && v <= kIrEngineMaxOrder) return RealBesselIKByEngine(false, v, x, Inf());
    }
    if (v < 0.0 && v - std::floor(v) == 0.5 && x > 0.0 && v >= -kIrHalfOrderClosedMax) {
        // Negative half-integer order, where b = 2a in M is a pole: I_-nu =
        // I_nu + (2/pi) sin(nu pi) K_nu with nu = n + 1/2 and the closed form
        // K_nu(x) = sqrt(pi/(2x)) e^-x sum_k (n+k)! / (k! (n-k)! (2x)^k), a sum
        // of n terms (larger n take the integral below).
        double nu = -v;
        int n = static_cast<int>(nu - 0.5);
        double term = 1.0, sum = 1.0;
        for (int k = 1; k <= n; ++k) {
            CountStep();
            term *= (static_cast<double>(n + k) * static_cast<double>(n - k + 1)) / (k * 2.0 * x);
            sum += term;
        }
        double K = std::sqrt(kPi / (2.0 * x)) * std::exp(-x) * sum;
        double sg = (n % 2 == 0) ? 1.0 : -1.0;
        return zmBesselIr(nu, x) + (2.0 / kPi) * sg * K;
    }
    if (x == 0.0) {
        if (v > 0.0) return 0.0;
        MathErrorHook(1, kMathOverflow);
        return (std::fmod(std::floor(v), 2.0) != 0.0) ? Inf() : -Inf();
    }
    if (v < -1.0) {
        // I_-nu = I_nu + (2/pi) sin(nu pi) K_nu, nu = -v > 1: the power series
        // of I_-nu alternates over its first nu terms and cancels when nu is
        // large against x (6e-7 relative at I_-150.3(100)).
        double nu = -v;
        double inu = zmBesselIr(nu, x);
        double r = std::fmod(nu, 2.0);
        double sn = std::sin(kPi * r);
        double lk = LnBesselKIntegral(nu, x);
        double kterm = (2.0 / kPi) * sn * std::exp(lk);
        if (std::isinf(kterm) && std::isfinite(inu)) return kterm;
        return inu + kterm;
    }
    if (v < 0.0) {
        // For negative orders b = 2v + 1 < 0 in M, whose series then runs
        // through small (b)_k and cancels completely (I_-41.2(45.7) came out
        // as -4e-14 instead of 8.7e10). The equivalent series
        // I_v = (x/2)^v sum_k (x^2/4)^k / (k! Gamma(v + k + 1)), summed in
        // extended precision, has no such denominator.
        ext q = static_cast<ext>(x) * static_cast<ext>(x) * 0.25L;
        ext t = 1.0L, sum = 1.0L;
        for (int k = 1; k < kSeries1F1Cap; ++k) {
            CountStep();
            t *= q / (static_cast<ext>(k) * (static_cast<ext>(v) + k));
            sum += t;
            if (std::fabs(t) <= 1e-19L * std::fabs(sum) && static_cast<double>(k) > -v) break;
        }
        // (x/2)^v / Gamma(v + 1) = (x/2)^v Gamma(-v) sin(pi (v + 1)) / pi
        double r = std::fmod(v + 1.0, 2.0);
        double sn = std::sin(kPi * r);
        ext lg = static_cast<ext>(v) * std::log(static_cast<ext>(x) * 0.5L) + static_cast<ext>(zmLnGamma(-v)) +
                 std::log(static_cast<ext>(std::fabs(sn)) / static_cast<ext>(kPi));
        ext val = std::exp(lg) * (sn < 0.0 ? -1.0L : 1.0L) * sum;
        return static_cast<double>(val);
    }
    // (x/2)^v e^-x / Gamma(v+1) M(v + 1/2, 2v + 1, 2x); M is summed in extended
    // precision and scaled before rounding, so I_v stays finite while it is.
    double a = v + 0.5;
    double err = 0.0;
    ext M = Hyp1F1Long(a, a + a, x + x, &err, nullptr);
    // Gamma(v + 1) overflows from v = 170.6 on: divide it out in logarithms there
    ext e = static_cast<ext>(v) * std::log(static_cast<ext>(x) * 0.5L) - static_cast<ext>(x);
    ext r;
    if (v + 1.0 > 170.0)
        r = std::exp(e - static_cast<ext>(zmLnGamma(v + 1.0))) * M;
    else
        r = std::exp(e) / static_cast<ext>(GammaFn(v + 1.0)) * M;
    return static_cast<double>(r);
}
