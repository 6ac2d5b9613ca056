// Riemann zeta function and the dilogarithm.
//
// Accuracy figures are relative errors against mpmath at 30 digits, measured
// by tests/special/zeta_test.cpp (table tests/special/ref_zeta.inc);
// eps = 2^-52.
//
// zmZeta  x >= 127: 1. Integers 0..30: tabulated zeta(n) - 1. 0 <= x < 1:
//         1 + R(x)/((1 - x) S(x)); 1 < x <= 10: 1 + x P(1/x)/(2^x (x-1)
//         Q(1/x)); 10 < x <= 50: 1 + 2^-x + exp(A(x)/B(x)); x > 50: the sum
//         over odd bases. x < 0: the reflection formula
//         zeta(x) = sin(pi x/2) (2 pi)^x Gamma(1 - x) zeta(1 - x) / pi with an
//         exact reduction of the sine (trivial zeros are exact zeros), the
//         rounding of 2 pi in the power compensated, and Gamma(1 - x) split
//         by the duplication formula once it leaves the double range, so that
//         the value is finite down to about x = -260; below, +-inf
//         (overflow).
//         Measured on [-258.5, 140] (81 cases): max 2.6 eps, median 0.5 eps.
// zmDiln  x > 2 through 1/x; x > 1.5, x < 0.5 and 0.5 <= x <= 1.5 by the
//         rational A/B in w = 1/x - 1, -x or x - 1 with the reflection and
//         inversion formulas. Measured on [0, 1e6] (75 cases): max 8.9 eps
//         (the rational alternates for w < 0, near x = 0.5), median 1 eps.
#include "special/zeta.h"

#include <cmath>

#include "runtime/numeric.h"
#include "special/gamma.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;
constexpr double kPi = 3.141592653589793;
constexpr double kPiSquaredOverSix = 1.6449340668482264;

// kZetaInt (Cephes zetac.c, azetac)
constexpr double kZetaInt[31] = {
    -1.50000000000000000000E0,
    1.7976931348623157e+308,  // zeta(1) - 1: never read (the pole is handled first)
    6.44934066848226436472E-1,
    2.02056903159594285400E-1,
    8.23232337111381915160E-2,
    3.69277551433699263314E-2,
    1.73430619844491397145E-2,
    8.34927738192282683980E-3,
    4.07735619794433937869E-3,
    2.00839282608221441785E-3,
    9.94575127818085337146E-4,
    4.94188604119464558702E-4,
    2.46086553308048298638E-4,
    1.22713347578489146752E-4,
    6.12481350587048292585E-5,
    3.05882363070204935517E-5,
    1.52822594086518717326E-5,
    7.63719763789976227360E-6,
    3.81729326499983985646E-6,
    1.90821271655393892566E-6,
    9.53962033872796113152E-7,
    4.76932986787806463117E-7,
    2.38450502727732990004E-7,
    1.19219925965311073068E-7,
    5.96081890512594796124E-8,
    2.98035035146522801861E-8,
    1.49015548283650412347E-8,
    7.45071178983542949198E-9,
    3.72533402478845705482E-9,
    1.86265972351304900640E-9,
    9.31327432419668182872E-10,
};
// kZetaR (Cephes zetac.c, R)
constexpr double kZetaR[6] = {
    -3.28717474506562731748E-1,
    1.55162528742623950834E1,
    -2.48762831680821954401E2,
    1.01050368053237678329E3,
    1.26726061410235149405E4,
    -1.11578094770515181334E5,
};
// kZetaS (Cephes zetac.c, S)
constexpr double kZetaS[6] = {
    1.0,
    1.95107674914060531512E1,
    3.17710311750646984099E2,
    3.03835500874445748734E3,
    2.03665876435770579345E4,
    7.43853965136767874343E4,
};
// kZetaP (Cephes zetac.c, P)
constexpr double kZetaP[9] = {
    5.85746514569725319540E11,
    2.57534127756102572888E11,
    4.87781159567948256438E10,
    5.15399538023885770696E9,
    3.41646073514754094281E8,
    1.60837006880656492731E7,
    5.92785467342109522998E5,
    1.51129169964938823117E4,
    2.01822444485997955865E2,
};
// kZetaQ (Cephes zetac.c, Q)
constexpr double kZetaQ[9] = {
    1.0,
    3.90497676373371157516E11,
    5.22858235368272161797E10,
    5.64451517271280543351E9,
    3.39006746015350418834E8,
    1.79410371500126453702E7,
    5.66666825131384797029E5,
    1.60382976810944131506E4,
    1.96436237223387314144E2,
};
// kZetaA (Cephes zetac.c, A)
constexpr double kZetaA[11] = {
    8.70728567484590192539E6,
    1.76506865670346462757E8,
    2.60889506707483264896E10,
    5.29806374009894791647E11,
    2.26888156119238241487E13,
    3.31884402932705083599E14,
    5.13778997975868230192E15,
    -1.98123688133907171455E15,
    -9.92763810039983572356E16,
    7.82905376180870586444E16,
    9.26786275768927717187E16,
};
// kZetaB (Cephes zetac.c, B)
constexpr double kZetaB[11] = {
    1.0,
    -7.92625410563741062861E6,
    -1.60529969932920229676E8,
    -2.37669260975543221788E10,
    -4.80319584350455169857E11,
    -2.07820961754173320170E13,
    -2.96075404507272223680E14,
    -4.86299103694609136686E15,
    5.34589509675789930199E15,
    5.71464111092297631292E16,
    -1.79915597658676556828E16,
};
// kSpenceA (Cephes spence.c, A)
constexpr double kSpenceA[8] = {
    4.65128586073990045278E-5,
    7.31589045238094711071E-3,
    1.33847639578309018650E-1,
    8.79691311754530315341E-1,
    2.71149851196553469920E0,
    4.25697156008121755724E0,
    3.29771340985225106936E0,
    1.00000000000000000126E0,
};
// kSpenceB (Cephes spence.c, B)
constexpr double kSpenceB[8] = {
    6.90990488912553276999E-4,
    2.54043763932544379113E-2,
    2.82974860602568089943E-1,
    1.41172597751831069617E0,
    3.63800533345137075418E0,
    5.03278880143316990390E0,
    3.54771340985225096217E0,
    9.99999999999999998740E-1,
};

// sin(pi x / 2) with an exact argument reduction modulo 4.
double SinHalfPi(double x) {
    double r = -std::fmod(x, 4.0);  // exact; x < 0 gives r in [0, 4)
    double sign = -1.0;             // sin(pi x/2) = -sin(pi r/2)
    if (r < 0.0) {
        r = -r;
        sign = 1.0;
    }
    double w;
    if (r <= 1.0) {
        w = r;
    } else if (r <= 3.0) {
        w = 2.0 - r;  // exact (Sterbenz)
    } else {
        w = r - 4.0;  // exact
    }
    if (w == 0.0) return 0.0;
    return sign * std::sin(1.5707963267948966 * w);
}

// (2 pi)^y with the rounding of 2 pi in double compensated:
// 2 pi = fl(2 pi) (1 + d), d = 3.8981718325193755e-17.
double TwoPiPow(double y) {
    return std::pow(6.283185307179586, y) * (1.0 + y * 3.8981718325193755e-17);
}

// zeta(1 + d) for d = -x > 0 exactly: the rational form on (1, 10] takes the
// pole distance d itself, since 1 - x may have been rounded and
// 1/((1 - x) - 1) would magnify that rounding near x = 0.
double ZetaOfOneMinus(double x, double y) {
    if (y <= 10.0 && std::floor(y) != y) {
        const double w = 1.0 / y;
        return 1.0 + y * PolyEvalHorner(kZetaP, 8, w) / (std::exp2(y) * (-x) * PolyEvalMonic(kZetaQ, 8, w));
    }
    return zmZeta(y);
}

double ZetaReflection(double x) {
    const double s = SinHalfPi(x);
    if (s == 0.0) return 0.0;
    const double y = 1.0 - x;
    const double z = ZetaOfOneMinus(x, y);
    if (y <= 170.0) return s * TwoPiPow(x) * GammaFn(y) * z / kPi;
    // ln|zeta(x)| from ln Gamma decides overflow before anything is formed.
    const double logMag = zmLnGamma(y) + x * 1.8378770664093453 - 1.1447298858494002 + std::log(std::fabs(s));
    if (logMag > 709.0) {
        MathErrorHook(1, kMathOverflow);
        return s > 0 ? HUGE_VAL : -HUGE_VAL;
    }
    // Gamma(y) = Gamma(y/2) Gamma(y/2 + 1/2) 2^(y-1) / sqrt(pi); each gamma
    // factor is paired with half of the power, then the sine, the power of
    // two and zeta join.
    const double h = 0.5 * x;
    const double a = GammaFn(0.5 * y) * TwoPiPow(h);
    const double b = GammaFn(0.5 * y + 0.5) * TwoPiPow(h);
    constexpr double kPiSqrtPi = 5.568327996831708;  // pi^(3/2)
    return ((a * s) * (b / kPiSqrtPi)) * std::pow(2.0, y - 1.0) * z;
}

}  // namespace

floatnum zmZeta(floatnum x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return x > 0 ? 1.0 : LibNaN();
    if (x < 0.0) return ZetaReflection(x);
    if (x >= 127.0) return 1.0;
    if (std::floor(x) == x && x <= 30.0) {
        const int i = static_cast<int>(x);
        if (i == 1) {
            MathErrorHook(1, kMathSingularity);
            return HUGE_VAL;
        }
        return 1.0 + kZetaInt[i];
    }
    if (x < 1.0) return 1.0 + PolyEvalHorner(kZetaR, 5, x) / ((1.0 - x) * PolyEvalHorner(kZetaS, 5, x));
    if (x <= 10.0) {
        const double w = 1.0 / x;
        return 1.0 + x * PolyEvalHorner(kZetaP, 8, w) / (std::exp2(x) * (x - 1.0) * PolyEvalMonic(kZetaQ, 8, w));
    }
    if (x <= 50.0) return 1.0 + std::exp2(-x) + std::exp(PolyEvalHorner(kZetaA, 10, x) / PolyEvalMonic(kZetaB, 10, x));
    double s = 0.0;
    // Odd bases 3, 5, 7, ...: for x > 50 the terms fall below eps of the sum
    // within a handful of bases; the cap is a guard.
    for (double base = 3.0;; base += 2.0) {
        const double t = std::pow(base, -x);
        s += t;
        if (t <= kEps * s) break;
        if (base > 1000.0) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
    }
    const double b = std::exp2(-x);
    return 1.0 + (s + b) / (1.0 - b);
}

floatnum zmDiln(floatnum x) {
    if (std::isnan(x) || std::isinf(x)) return LibNaN();
    if (x < 0.0) {
        MathErrorHook(1, kMathDomain);
        return LibNaN();
    }
    if (x == 1.0) return 0.0;
    if (x == 0.0) return kPiSquaredOverSix;
    int flags = 0;
    if (x > 2.0) {
        x = 1.0 / x;
        flags |= 2;
    }
    double w;
    if (x > 1.5) {
        w = 1.0 / x - 1.0;
        flags |= 2;
    } else if (x < 0.5) {
        w = -x;
        flags |= 1;
    } else {
        w = x - 1.0;
    }
    double y = -w * PolyEvalHorner(kSpenceA, 7, w) / PolyEvalHorner(kSpenceB, 7, w);
    if (flags & 1) y = kPiSquaredOverSix - std::log(x) * std::log(1.0 - x) - y;
    if (flags & 2) {
        const double z = std::log(x);
        y = -0.5 * z * z - y;
    }
    return y;
}
