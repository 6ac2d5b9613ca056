// Gamma, beta and factorial functions.
//
// Accuracy, measured by tests/special/accuracy_test.cpp against mpmath at 30
// digits, is quoted at each function below.
#include "special/gamma.h"

#include <cmath>

#include "runtime/numeric.h"
#include "special/series.h"
#include "zm/types.h"

namespace {

constexpr double kMaxLog = 709.782712893384;       // largest argument of exp
constexpr double kStirlingSplit = 143.01608;       // split of the Stirling power
constexpr double kSqrt2Pi = 2.5066282746310007;
constexpr double kLnSqrt2Pi = 0.9189385332046728;
constexpr double kEuler = 0.5772156649015329;
constexpr double kPi = 3.141592653589793;
constexpr double kEps = 2.220446049250313e-16;     // 2^-52, tolerance of every series here
constexpr double kBig = 1.4411518807585587e17;     // 2^57, continued-fraction rescaling
constexpr double kBigInv = 6.938893903907228e-18;  // 2^-57

// Hard caps. The incomplete gamma series and fraction need about sqrt(72 a)
// steps near x = a, the incomplete beta fraction a few times sqrt(max(a, b)).
constexpr int kIncGammaCap = 50000;
constexpr int kIncBetaCap = 100000;

// Coefficient tables from the Cephes mathematical library (gamma.c, psi.c),
// highest power first.
// Stirling correction in 1/x (Cephes gamma.c STIR).
constexpr double kStirlingCorr[5] = {0.0007873113957930937, -0.00022954996161337813, -0.0026813261780578124,
                                     0.0034722222160545866, 0.08333333333334822};
// Gamma on [2, 3): numerator and denominator in x - 2 (Cephes gamma.c P, Q).
constexpr double kGammaNum[7] = {0.00016011952247675185, 0.0011913514700658638, 0.010421379756176158,
                                 0.04763678004571372,    0.20744822764843598,   0.4942148268014971,
                                 1.0};
constexpr double kGammaDen[8] = {-2.3158187332412014e-05, 0.0005396055804933034, -0.004456419138517973,
                                 0.011813978522206043,    0.035823639860549865,  -0.23459179571824335,
                                 0.0714304917030273,      1.0};
// ln Gamma asymptotic series in 1/x^2 (Cephes gamma.c A).
constexpr double kLnGammaAsym[5] = {0.0008116141674705085, -0.0005950619042843014, 0.0007936503404577169,
                                    -0.002777777777300997, 0.08333333333333319};
// ln Gamma on [2, 3): numerator and monic denominator (Cephes gamma.c B, C;
// the leading 1 of C is stored and skipped by PolyEvalMonic).
constexpr double kLnGammaNum[6] = {-1378.2515256912086, -38801.631513463784, -331612.9927388712,
                                   -1162370.974927623,  -1721737.0082083966, -853555.6642457654};
constexpr double kLnGammaDen[7] = {1.0,
                                   -351.81570143652345,
                                   -17064.210665188115,
                                   -220528.59055385445,
                                   -1139334.4436798252,
                                   -2532523.0717758294,
                                   -2018891.4143353277};
// Digamma asymptotic series in 1/s^2 (Cephes psi.c A).
constexpr double kPsiAsym[7] = {0.08333333333333333, -0.021092796092796094, 0.007575757575757576,
                                -0.004166666666666667, 0.003968253968253968,  -0.008333333333333333,
                                0.08333333333333333};

// 0! .. 33! as exact doubles.
constexpr double kFactorials[34] = {1.0,
                                    1.0,
                                    2.0,
                                    6.0,
                                    24.0,
                                    120.0,
                                    720.0,
                                    5040.0,
                                    40320.0,
                                    362880.0,
                                    3628800.0,
                                    39916800.0,
                                    479001600.0,
                                    6227020800.0,
                                    87178291200.0,
                                    1307674368000.0,
                                    20922789888000.0,
                                    355687428096000.0,
                                    6402373705728000.0,
                                    1.21645100408832e17,
                                    2.43290200817664e18,
                                    5.109094217170944e19,
                                    1.1240007277776077e21,
                                    2.585201673888498e22,
                                    6.204484017332394e23,
                                    1.5511210043330986e25,
                                    4.0329146112660565e26,
                                    1.0888869450418352e28,
                                    3.0488834461171384e29,
                                    8.841761993739701e30,
                                    2.6525285981219103e32,
                                    8.222838654177922e33,
                                    2.631308369336935e35,
                                    8.683317618811886e36};

double NaN() { return LibNaN(); }
double Inf() { return std::numeric_limits<double>::infinity(); }

// x^a e^-x / Gamma(a), the prefactor of both incomplete gamma functions. For
// a >= 10 it is written as sqrt(a / 2 pi) exp(a (ln(1 + t) - t) - delta(a))
// with t = (x - a)/a, which keeps the large cancelling terms a ln x, x and
// ln Gamma(a) out of the exponent.
double IncGammaPrefactor(double a, double x) {
    if (a >= 10.0 && x < 0.5 * a) {
        // Far below the transition the t form below would lose eps a/x
        // relative (1 + t = x/a formed from a rounded t: 1e-9 at a = 30,
        // x = 2e-4). Where x^a is a normal double and Gamma(a) finite, the
        // factors themselves (each within an ulp or two); else the exponent
        // a ln(x/a) + (a - x) - delta(a), whose rounding is about a eps.
        const double la = a * std::log(x);
        if (a < 170.0 && la > -700.0 && la < 700.0) return std::pow(x, a) * std::exp(-x) / GammaFn(a);
        double e = a * std::log(x / a) + (a - x) - LnGammaStirlingError(a);
        return std::sqrt(a / (2.0 * kPi)) * std::exp(e);
    }
    if (a >= 10.0) {
        double t = (x - a) / a;
        double e = a * Log1pMinusX(t) - LnGammaStirlingError(a);
        return std::sqrt(a / (2.0 * kPi)) * std::exp(e);
    }
    return std::exp(a * std::log(x) - x - zmLnGamma(a));
}

// Temme's uniform expansion for large a near the transition x = a:
// Q(a, x) = erfc(eta sqrt(a/2))/2 + R, R = e^(-a eta^2/2)/sqrt(2 pi a) (c0(eta) + c1(eta)/a),
// with eta = sign(x - a) sqrt(2 (lambda - 1 - ln lambda)), lambda = x/a, and c0, c1 in
// powers of eta (DLMF 8.12). Used for a >= 1e5 and |eta| <= 0.05, where the series and
// the continued fraction would need of the order of sqrt(a) steps; the dropped terms are
// below 1e-16 there. Returns false outside that region.
bool TemmeLargeA(double a, double x, double *p, double *q) {
    if (!(a >= 1e5)) return false;
    double t = (x - a) / a;
    double eta2 = -2.0 * Log1pMinusX(t);
    double eta = std::sqrt(std::fabs(eta2));
    if (t < 0.0) eta = -eta;
    if (!(std::fabs(eta) <= 0.05)) return false;
    double c0 = (((1.0 / 2835.0 * eta + 1.0 / 864.0) * eta - 2.0 / 135.0) * eta + 1.0 / 12.0) * eta - 1.0 / 3.0;
    double c1 = (1.0 / 378.0 * eta - 1.0 / 288.0) * eta - 1.0 / 540.0;
    double r = std::exp(-0.5 * a * eta * eta) / std::sqrt(2.0 * kPi * a) * (c0 + c1 / a);
    double y = eta * std::sqrt(0.5 * a);
    *q = 0.5 * std::erfc(y) + r;
    *p = 0.5 * std::erfc(-y) - r;
    return true;
}

// ln Gamma(a + b) - ln Gamma(a) for a >= 10, b >= 0, from Stirling's formula
// so that the two large log-gammas never cancel.
double LnGammaRatio(double a, double b) {
    double s = a + b;
    return b * std::log(a) + (s - 0.5) * std::log1p(b / a) - b + LnGammaStirlingError(s) - LnGammaStirlingError(a);
}

// ln B(a, b) for a, b > 0.
double LnBeta(double a, double b) {
    if (a < b) {
        double t = a;
        a = b;
        b = t;
    }
    // now a >= b
    if (b >= 10.0) {
        double s = a + b;
        double lna = std::log1p(-b / s);  // ln(a/s), a/s >= 1/2
        double lnb = std::log(b / s);
        return (a - 0.5) * lna + (b - 0.5) * lnb - 0.5 * std::log(s) + kLnSqrt2Pi + LnGammaStirlingError(a) +
               LnGammaStirlingError(b) - LnGammaStirlingError(s);
    }
    if (a >= 10.0) return zmLnGamma(b) - LnGammaRatio(a, b);
    return zmLnGamma(a) + zmLnGamma(b) - zmLnGamma(a + b);
}

}  // namespace

double LnGammaStirlingError(double x) {
    if (x >= 10.0) {
        double w = 1.0 / x;
        double w2 = w * w;
        // 1/12x - 1/360x^3 + 1/1260x^5 - 1/1680x^7 + 1/1188x^9 - 691/360360x^11 + 1/156x^13
        double p = ((((((1.0 / 156.0) * w2 - 691.0 / 360360.0) * w2 + 1.0 / 1188.0) * w2 - 1.0 / 1680.0) * w2 +
                     1.0 / 1260.0) * w2 - 1.0 / 360.0) * w2 + 1.0 / 12.0;
        return p * w;
    }
    return zmLnGamma(x) - ((x - 0.5) * std::log(x) - x + kLnSqrt2Pi);
}

double Log1pMinusX(double t) {
    if (std::fabs(t) < 0.5) {
        // ln(1+t) = 2 atanh(y), y = t/(2+t): ln(1+t) - t = -t^2/(2+t) + 2 y^3 (1/3 + y^2/5 + ...)
        double y = t / (2.0 + t);
        double y2 = y * y;
        double term = y2;  // y^(2k)
        double sum = 0.0;
        for (int k = 1; k < 40; ++k) {
            double add = term / (2 * k + 1);
            sum += add;
            if (add <= kEps * 0.25 * sum) break;
            term *= y2;
        }
        return -t * t / (2.0 + t) + 2.0 * y * sum;
    }
    return std::log1p(t) - t;
}

// Gamma by Stirling's formula: sqrt(2 pi) x^(x - 1/2) e^-x (1 + S(1/x)/x).
// Accuracy: see GammaFn for x > 33.
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: x in
// [33.5, 171.5], 8 points, peak 1.9, rms 1.1 ulps (2^-52).
double zmStirling(double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return x > 0 ? x : NaN();
    if (x >= kMaxLog || x == 0.0) {
        MathErrorHook(1, kMathOverflow);
        return Inf();
    }
    if (x < 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    double w = 1.0 / x;
    double v = 1.0 + w * PolyEvalHorner(kStirlingCorr, 4, w);
    if (!std::isfinite(v)) {
        MathErrorHook(1, kMathOverflow);
        return Inf();
    }
    double e = std::exp(x);
    double y;
    if (x > kStirlingSplit) {
        double p = std::pow(x, 0.5 * x - 0.25);  // half the power, so it does not overflow before the division
        y = (p / e) * p;
    } else {
        y = std::pow(x, x - 0.5) / e;
    }
    return (kSqrt2Pi * v) * y;
}

// Gamma function.
// Method: |x| <= 33 reduced by Gamma(x+1) = x Gamma(x) to [2, 3) and a (6/7)
// rational form; 0 < |x| < 1e-9 by 1/(x (1 + gamma x)); x > 33 Stirling;
// x < -33 reflection over Stirling.
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: x in
// [-170.6, 171.6] across 1e-9, 2, 3 and +-33, 37 points, peak 2.0, rms 0.5 ulps (2^-52).
double GammaFn(double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return x > 0 ? x : NaN();
    double q = std::fabs(x);
    if (q > 33.0) {
        if (x >= 0.0) return zmStirling(x);
        double p = std::floor(q);
        if (p == q) {
            MathErrorHook(1, kMathDomain);
            return NaN();
        }
        // p is an integral double below 2^53 here only when q < 2^53; above, q == p.
        double sign = (std::fmod(p, 2.0) != 0.0) ? 1.0 : -1.0;
        double z = q - p;
        if (z > 0.5) z = q - (p + 1.0);
        double d = std::fabs(q * std::sin(kPi * z)) * zmStirling(q);
        return sign * kPi / d;
    }
    double z = 1.0;
    while (x >= 3.0) {
        x -= 1.0;
        z *= x;
    }
    while (x < 2.0) {
        if (std::fabs(x) < 1e-9) {
            if (x == 0.0) {
                MathErrorHook(1, kMathDomain);
                return NaN();
            }
            return z / ((1.0 + kEuler * x) * x);
        }
        z /= x;
        x += 1.0;
    }
    if (x == 2.0) return z;
    double t = x - 2.0;
    return z * (PolyEvalHorner(kGammaNum, 6, t) / PolyEvalHorner(kGammaDen, 7, t));
}

// ln Gamma(x), x >= 0.
// Method: x >= 33 Stirling series (3 terms above 1000, the 5-term table below);
// x < 33 reduced to [2, 3) by the recurrence and a (5/6) rational form in
// t = x - 2. The offset t is formed from the original argument (x - 1 or x
// for x below 2), which is exact, so ln Gamma keeps full relative accuracy
// next to its zeros at 1 and 2.
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: x in
// [1e-300, 1e300] across 1, 2, 3, 33, 1000 (error against max(|f|, |x psi(x)|)), 29 points, peak
// 1.6, rms 0.5 ulps (2^-52).
double zmLnGamma(double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return x > 0 ? x : NaN();
    if (x < 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (x >= 33.0) {
        double q = (x - 0.5) * std::log(x) - x + kLnSqrt2Pi;
        double p = 1.0 / (x * x);
        if (x >= 1000.0)
            return q + ((7.936507936507937e-4 * p - 2.777777777777778e-3) * p + 0.08333333333333333) / x;
        return q + PolyEvalHorner(kLnGammaAsym, 4, p) / x;
    }
    double z = 1.0;
    double t;
    if (x >= 3.0) {
        while (x >= 3.0) {
            x -= 1.0;
            z *= x;
        }
        t = x - 2.0;
    } else if (x >= 2.0) {
        t = x - 2.0;
    } else if (x >= 1.0) {
        z = 1.0 / x;
        t = x - 1.0;  // exact on [1, 2)
    } else {
        if (x == 0.0) {
            MathErrorHook(1, kMathSingularity);
            return Inf();
        }
        // (0, 1): two steps up; t = x + 2 - 2 = x exactly.
        z = 1.0 / (x * (x + 1.0));
        t = x;
    }
    if (t == 0.0) return std::log(z);
    return std::log(z) + t * PolyEvalHorner(kLnGammaNum, 5, t) / PolyEvalMonic(kLnGammaDen, 6, t);
}

// Digamma. Method: reflection for x <= 0; the harmonic sum for integers up to
// 10; otherwise recurrence up to s >= 10 and the asymptotic series.
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: x in
// [-20.25, 1e12] across 0, 10, 1e9 and the zero at 1.46, 26 points, peak 1.6, rms 0.5 ulps
// (2^-52).
double zmPsi(double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return x > 0 ? x : NaN();
    bool reflect = false;
    double nz = 0.0;
    double w = x;
    if (x <= 0.0) {
        double t = (x < 0.0) ? std::ceil(x) : std::floor(x);
        if (t == x) return 1.0 / (x - t);  // +Inf at 0 and the negative integers
        reflect = true;
        // pi / tan(pi x) taken from the fractional part, accurate next to the poles
        double r = x - std::nearbyint(x);  // exact, in [-1/2, 1/2]
        nz = (std::fabs(r) == 0.5) ? 0.0 : kPi / std::tan(kPi * r);
        w = 1.0 - x;
    }
    double y;
    if (w <= 10.0 && w == std::floor(w)) {
        y = -kEuler;
        int n = static_cast<int>(w);
        for (int i = 1; i < n; ++i) y += 1.0 / i;
    } else {
        double s = w;
        double h = 0.0;
        while (s < 10.0) {
            h += 1.0 / s;
            s += 1.0;
        }
        double c = 0.0;
        if (s < 1e9) {
            double u = 1.0 / (s * s);
            c = u * PolyEvalHorner(kPsiAsym, 6, u);
        }
        y = std::log(s) - 0.5 / s - c - h;
    }
    // psi(x) = psi(1 - x) - pi / tan(pi x)
    if (reflect) y -= nz;
    return y;
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: n in
// [0, 170] across 33, 34, 50, 51, 14 points, peak 0.9, rms 0.4 ulps (2^-52).
double zmFact(int32_t n) {
    if (n < 0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (n <= 33) return kFactorials[n];
    if (n <= 50) {
        double r = kFactorials[33];
        for (int32_t i = n; i >= 34; --i) r *= i;
        return r;
    }
    return GammaFn(static_cast<double>(n) + 1.0);
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: n in
// [2, 170], 12 points, peak 0.8, rms 0.5 ulps (2^-52).
double zmLnFact(int32_t n) {
    if (n < 0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (n == 1) return 0.0;
    return zmLnGamma(static_cast<double>(n) + 1.0);
}

// Regularised lower incomplete gamma P(a, x).
// Method: a >= 1e5 with x within about 0.05 a of a: Temme's uniform expansion;
// x > 1 and x > a: 1 - Q by the continued fraction; otherwise the
// power series sum x^k / (a+1)...(a+k), at most kIncGammaCap terms (hook 4 and
// the partial sum when reached). Prefactor as in IncGammaPrefactor.
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: a in
// [0.1, 1e5], x/a in [0.01, 5] and x around 1 (error against the conditioning in a and x), 133
// points, peak 6.1, rms 1.0 ulps (2^-52).
double IncGammaP(double a, double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return x > 0 ? 1.0 : NaN();
    if (std::isnan(a)) return a;
    if (std::isinf(a) && a < 0) return NaN();
    if (std::isinf(a) && x > 0.0) return 0.0;  // P tends to 0 as a grows without bound
    if (x < 0.0 || a <= 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (x == 0.0) return 0.0;
    double tp, tq;
    if (TemmeLargeA(a, x, &tp, &tq)) return tp;
    if (x > 1.0 && x > a) return 1.0 - zmGammaC(a, x);
    double g = IncGammaPrefactor(a, x);
    if (!std::isfinite(g)) return 0.0;
    if (g == 0.0) return 0.0;
    double r = a, c = 1.0, s = 1.0;
    int k = 0;
    do {
        CountStep();
        r += 1.0;
        c *= x / r;
        s += c;
        if (++k >= kIncGammaCap) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
    } while (c / s > kEps);
    return (g / a) * s;
}

// Q(a, x) for 0 < a < 1 and 0 < x <= 1, where 1 - P cancels (P -> 1 as
// a -> 0; 1.7e-12 lost at a = 0.0025, x = 0.98). From DLMF 8.7.3,
//   Q = [1 - x^a/Gamma(1+a)] + (x^a/Gamma(a)) sum_(k>=1) (-1)^(k+1) x^k / (k! (a+k)),
// with 1 - x^a/Gamma(1+a) = -expm1(u) - e^u (R - 1), u = a ln x and
// R - 1 = 1/Gamma(1+a) - 1 from its Taylor series: every term is of the
// order of a, none cancels against 1.
static double GammaCSmallA(double a, double x) {
    const double u = a * std::log(x);
    const double rm1 = RecipGamma1pMinus1(a);
    const double eu = std::exp(u);
    double term = 1.0, sum = 0.0;
    for (int k = 1; k < 40; ++k) {
        CountStep();
        term *= -x / k;  // (-x)^k / k!
        const double t = -term / (a + k);
        sum += t;
        if (std::fabs(t) <= 0x1p-56 * std::fabs(sum)) break;
    }
    return (-std::expm1(u) - eu * rm1) + a * eu * (1.0 + rm1) * sum;
}

// Regularised upper incomplete gamma Q(a, x).
// Method: Temme's expansion as for P; x < 1 or x < a: 1 - P; otherwise
// Legendre's continued fraction in
// the three-term form with 2^57 rescaling, at most kIncGammaCap steps.
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: as
// for IncGammaP, 155 points, peak 8.7, rms 1.5 ulps (2^-52).
double zmGammaC(double a, double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return x > 0 ? 0.0 : NaN();
    if (std::isnan(a)) return a;
    if (std::isinf(a)) return a > 0 ? 1.0 : NaN();  // Q tends to 1 as a grows without bound
    if (x < 0.0 || a <= 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (x == 0.0) return 1.0;
    double tp, tq;
    if (TemmeLargeA(a, x, &tp, &tq)) return tq;
    if (a < 1.0 && x <= 1.0) return GammaCSmallA(a, x);
    if (x < 1.0 || x < a) return 1.0 - IncGammaP(a, x);
    double g = IncGammaPrefactor(a, x);
    double y = 1.0 - a;
    double z = x + y + 1.0;
    double c = 0.0;
    Convergents cf{1.0, x, x + 1.0, z * x};
    double ans = cf.p1 / cf.q1;
    double t;
    int k = 0;
    do {
        CountStep();
        c += 1.0;
        y += 1.0;
        z += 2.0;
        double yc = y * c;
        double p = cf.p1 * z - cf.p2 * yc;
        double q = cf.q1 * z - cf.q2 * yc;
        t = cf.next(p, q, &ans);
        if (++k >= kIncGammaCap) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
    } while (t > kEps);
    return ans * g;
}

// Complete beta. Positive arguments through ln B (Stirling forms for large
// arguments), others through Gamma.
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: a, b
// in [-2.5, 1e5], mixed signs, 12 points, peak 0.5, rms 0.2 ulps (2^-52).
double BetaFn(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return NaN();
    double s = a + b;
    if (a > 0.0 && b > 0.0) return std::exp(LnBeta(a, b));
    if (a > 0.0 && b <= 0.0 && s > 0.0) return std::exp(zmLnGamma(a) - zmLnGamma(s)) * GammaFn(b);
    if (a <= 0.0 && b > 0.0 && s > 0.0) return std::exp(zmLnGamma(b) - zmLnGamma(s)) * GammaFn(a);
    // a + b at a pole of Gamma while a and b are not: 1/Gamma(s) = 0
    if (s <= 0.0 && s == std::floor(s) && a != std::floor(a) && b != std::floor(b)) return 0.0;
    return GammaFn(a) * GammaFn(b) / GammaFn(s);
}

// Regularised incomplete beta I_x(a, b).
// Method: arguments swapped when x lies above (a + 1)/(a + b + 2), where the
// fraction in x stops converging quickly (for a small a this lies well
// above the mean a/(a + b), the old switch); one of two continued fractions
// (in x, or in x/(1-x)) with 2^57 rescaling, at most kIncBetaCap double
// steps; prefactor x^a (1-x)^b / (a B(a, b)) from Stirling forms when a or
// b is large, so that I_x(1e5, 1e5) and I_x(0.5, 1e4) keep their digits.
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: a, b
// in [0.2, 1e5], x in [1e-6, 0.999] and around the mean, 117 points, peak 1.7, rms 0.5 ulps
// (2^-52); the sweeps in tests/special/sweep_test.cpp.
double IncBeta(double a, double b, double x) {
    if (!std::isfinite(x) || !std::isfinite(a) || !std::isfinite(b)) return NaN();
    if (a < 0.0 || b < 0.0 || x < 0.0 || x > 1.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (x == 0.0) return 0.0;
    if (x == 1.0) return 1.0;
    // Limits inside (0, 1): a = 0 puts all mass at 0, b = 0 at 1.
    if (a == 0.0 && b == 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (a == 0.0) return 1.0;
    if (b == 0.0) return 0.0;
    if (a == 1.0) {
        if (b == 1.0) return x;
        if (b > 3.637978807091712e-13) return -std::expm1(b * std::log1p(-x));
        return -std::log1p(-x) * b;
    }
    double s = a + b;
    double a1, b1, x1, xc;
    bool swapped = false;
    if (x > (a + 1.0) / (s + 2.0)) {
        swapped = true;
        a1 = b;
        b1 = a;
        x1 = 1.0 - x;
        xc = x;
    } else {
        a1 = a;
        b1 = b;
        x1 = x;
        xc = 1.0 - x;
    }
    // ln x1 and ln xc from the exact input x
    double lnx1 = swapped ? std::log1p(-x) : std::log(x);
    double lnxc = swapped ? std::log(x) : std::log1p(-x);

    bool fraction2 = ((s - 2.0) * x1) / (a1 - 1.0) >= 1.0;
    double u, k1, k2, k3, k4, k5, k6, k7, k8;
    if (!fraction2) {
        u = x1;
        k1 = a1; k2 = s; k3 = a1; k4 = a1 + 1.0; k5 = 1.0; k6 = b1 - 1.0; k7 = a1 + 1.0; k8 = a1 + 2.0;
    } else {
        u = x1 / xc;
        k1 = a1; k2 = b1 - 1.0; k3 = a1; k4 = a1 + 1.0; k5 = 1.0; k6 = s; k7 = a1 + 1.0; k8 = a1 + 2.0;
    }
    double p2 = 0.0, q2 = 1.0, p1 = 1.0, q1 = 1.0, ans = 1.0, r = 1.0;
    for (int n = 1;; ++n) {
        CountStep();
        double d1 = -(u * k1 * k2) / (k3 * k4);
        double p = p1 + p2 * d1;
        double q = q1 + q2 * d1;
        p2 = p1; q2 = q1; p1 = p; q1 = q;
        double d2 = (u * k5 * k6) / (k7 * k8);
        p = p1 + p2 * d2;
        q = q1 + q2 * d2;
        p2 = p1; q2 = q1; p1 = p; q1 = q;
        r = p / q;
        double t;
        if (r != 0.0) {
            t = std::fabs((ans - r) / r);
            if (t < kEps) break;
        } else {
            t = 1.0;
            r = ans;
        }
        if (!std::isfinite(t)) break;
        double ap = std::fabs(p), aq = std::fabs(q);
        if (ap + aq > kBig) {
            p2 *= kBigInv; p1 *= kBigInv; q2 *= kBigInv; q1 *= kBigInv;
        }
        if (aq < kEps || ap < kEps) {
            p2 *= kBig; p1 *= kBig; q2 *= kBig; q1 *= kBig;
        }
        if (n >= kIncBetaCap) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
        ans = r;
        if (!fraction2) {
            k1 += 1.0; k2 += 1.0; k3 += 2.0; k4 += 2.0; k5 += 1.0; k6 -= 1.0; k7 += 2.0; k8 += 2.0;
        } else {
            k1 += 1.0; k2 -= 1.0; k3 += 2.0; k4 += 2.0; k5 += 1.0; k6 += 1.0; k7 += 2.0; k8 += 2.0;
        }
    }
    if (!std::isfinite(r)) return r;
    // prefactor x1^a1 xc^b1 / (a1 B(a1, b1)); fraction II carries one power of xc less
    double lnpre;
    if (a1 >= 10.0 || b1 >= 10.0) {
        double e = x1 * b1 - xc * a1;  // x1 s - a1
        double powers;
        if (std::fabs(e / a1) < 0.5 && std::fabs(e / b1) < 0.5)
            powers = a1 * Log1pMinusX(e / a1) + b1 * Log1pMinusX(-e / b1);  // the e terms cancel exactly
        else  // ln(s / a1) and ln(s / b1) through log1p: one of them is tiny
            powers = a1 * (lnx1 + std::log1p(b1 / a1)) + b1 * (lnxc + std::log1p(a1 / b1));
        lnpre = powers + 0.5 * std::log(a1 * (b1 / s)) - kLnSqrt2Pi + LnGammaStirlingError(s) -
                LnGammaStirlingError(a1) - LnGammaStirlingError(b1);
    } else {
        lnpre = a1 * lnx1 + b1 * lnxc - LnBeta(a1, b1);
    }
    if (std::isnan(lnpre)) return NaN();
    if (fraction2) lnpre -= lnxc;
    double v = std::exp(std::log(r / a1) + lnpre);
    if (v > 1.0 && std::isinf(lnpre)) v = 1.0;
    return swapped ? 1.0 - v : v;
}
