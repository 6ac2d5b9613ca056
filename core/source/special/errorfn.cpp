// Error function family.
//
// Accuracy figures are relative errors against mpmath at 30 digits, measured
// by tests/special/errorfn_test.cpp (table tests/special/ref_errorfn.inc);
// "eps" is 2^-52. Error of the argument's own rounding (condition number
// times eps) comes on top near zeros and for large |x|.
//
// zmErf   |x| <= 1: x T(x^2)/U(x^2) (rational, 5/5). |x| > 1: 1 - erfc(x).
//         Measured on [-6, 6] (124 cases): max 0.67 eps, median 0.
// zmErfC  |x| < 1: 1 - erf(x). 1 <= |x| < 8: exp(-x^2) P(|x|)/Q(|x|);
//         |x| >= 8: exp(-x^2) R(|x|)/S(|x|); negative x as 2 - erfc(|x|);
//         exp(-x^2) below the double range (x^2 > 709.78) gives 0 (x > 0) or
//         2 (x < 0); a subnormal result is flushed to 0 there. Measured on
//         [-6, 27] (170 cases): max 1.9 eps where well conditioned, 245 eps
//         overall (the rounding of x^2 in exp(-x^2), about 2 x^2 eps, the
//         function's own condition number), median 1.9 eps.
// zmDawson |x| < 3.25: x AN(x^2)/AD(x^2); 3.25 <= |x| < 6.25 and
//         6.25 <= |x| <= 1e9: (1/x + z BN(z)/(x BD(z)))/2 resp. with CN/CD,
//         z = 1/x^2; above 1e9 1/(2x). Measured on [-1e12, 1e12]
//         (127 cases): max 1.9 eps, median 0.
// zmFresnelIntegrals x^2 < 2.5625: rationals in x^4 (sn/sd, cn/cd);
//         above: 1/2 + auxiliary functions f, g (fn/fd, gn/gd in 1/(pi x^2)^2)
//         with one sincos of pi x^2/2, up to |x| = 1e16, where the
//         correction 1/(pi x) drops below half an ulp of 1/2 (stopping at
//         36974 instead would leave an error of 1/(pi x) ~ 8.6e-6).
//         Measured on [-40000, 40000] (145 cases each): max 1.6 eps (S) and
//         2.7 eps (C) where well conditioned, median 0.7 eps; for large x
//         the phase pi x^2/2 carries the argument's rounding (condition
//         number ~x).
#include "special/errorfn.h"

#include <cmath>

#include "runtime/numeric.h"

namespace {

constexpr double kExpLimit = 709.782712893384;

// kErfcP (Cephes ndtr.c, P)
constexpr double kErfcP[9] = {
    2.46196981473530512524E-10,
    5.64189564831068821977E-1,
    7.46321056442269912687E0,
    4.86371970985681366614E1,
    1.96520832956077098242E2,
    5.26445194995477358631E2,
    9.34528527171957607540E2,
    1.02755188689515710272E3,
    5.57535335369399327526E2,
};
// kErfcQ (Cephes ndtr.c, Q)
constexpr double kErfcQ[9] = {
    1.0,
    1.32281951154744992508E1,
    8.67072140885989742329E1,
    3.54937778887819891062E2,
    9.75708501743205489753E2,
    1.82390916687909736289E3,
    2.24633760818710981792E3,
    1.65666309194161350182E3,
    5.57535340817727675546E2,
};
// kErfcR (Cephes ndtr.c, R)
constexpr double kErfcR[6] = {
    5.64189583547755073984E-1,
    1.27536670759978104416E0,
    5.01905042251180477414E0,
    6.16021097993053585195E0,
    7.40974269950448939160E0,
    2.97886665372100240670E0,
};
// kErfcS (Cephes ndtr.c, S)
constexpr double kErfcS[7] = {
    1.0,
    2.26052863220117276590E0,
    9.39603524938001434673E0,
    1.20489539808096656605E1,
    1.70814450747565897222E1,
    9.60896809063285878198E0,
    3.36907645100081516050E0,
};
// kErfT (Cephes ndtr.c, T)
constexpr double kErfT[5] = {
    9.60497373987051638749E0,
    9.00260197203842689217E1,
    2.23200534594684319226E3,
    7.00332514112805075473E3,
    5.55923013010394962768E4,
};
// kErfU (Cephes ndtr.c, U)
constexpr double kErfU[6] = {
    1.0,
    3.35617141647503099647E1,
    5.21357949780152679795E2,
    4.59432382970980127987E3,
    2.26290000613890934246E4,
    4.92673942608635921086E4,
};
// kDawAN (Cephes dawsn.c, AN)
constexpr double kDawAN[10] = {
    1.13681498971755972054E-11,
    8.49262267667473811108E-10,
    1.94434204175553054283E-8,
    9.53151741254484363489E-7,
    3.07828309874913200438E-6,
    3.52513368520288738649E-4,
    -8.50149846724410912031E-4,
    4.22618223005546594270E-2,
    -9.17480371773452345351E-2,
    9.99999999999999994612E-1,
};
// kDawAD (Cephes dawsn.c, AD)
constexpr double kDawAD[11] = {
    2.40372073066762605484E-11,
    1.48864681368493396752E-9,
    5.21265281010541664570E-8,
    1.27258478273186970203E-6,
    2.32490249820789513991E-5,
    3.25524741826057911661E-4,
    3.48805814657162590916E-3,
    2.79448531198828973716E-2,
    1.58874241960120565368E-1,
    5.74918629489320327824E-1,
    1.00000000000000000539E0,
};
// kDawBN (Cephes dawsn.c, BN)
constexpr double kDawBN[11] = {
    5.08955156417900903354E-1,
    -2.44754418142697847934E-1,
    9.41512335303534411857E-2,
    -2.18711255142039025206E-2,
    3.66207612329569181322E-3,
    -4.23209114460388756528E-4,
    3.59641304793896631888E-5,
    -2.14640351719968974225E-6,
    9.10010780076391431042E-8,
    -2.40274520828250956942E-9,
    3.59233385440928410398E-11,
};
// kDawBD (Cephes dawsn.c, BD)
constexpr double kDawBD[11] = {
    1.0,
    -6.31839869873368190192E-1,
    2.36706788228248691528E-1,
    -5.31806367003223277662E-2,
    8.48041718586295374409E-3,
    -9.47996768486665330168E-4,
    7.81025592944552338085E-5,
    -4.55875153252442634831E-6,
    1.89100358111421846170E-7,
    -4.91324691331920606875E-9,
    7.18466403235734541950E-11,
};
// kDawCN (Cephes dawsn.c, CN)
constexpr double kDawCN[5] = {
    -5.90592860534773254987E-1,
    6.29235242724368800674E-1,
    -1.72858975380388136411E-1,
    1.64837047825189632310E-2,
    -4.86827613020462700845E-4,
};
// kDawCD (Cephes dawsn.c, CD)
constexpr double kDawCD[6] = {
    1.0,
    -2.69820057197544900361E0,
    1.73270799045947845857E0,
    -3.93708582281939493482E-1,
    3.44278924041233391079E-2,
    -9.73655226040941223894E-4,
};
// kFresSN (Cephes fresnl.c, sn)
constexpr double kFresSN[6] = {
    -2.99181919401019853726E3,
    7.08840045257738576863E5,
    -6.29741486205862506537E7,
    2.54890880573376359104E9,
    -4.42979518059697779103E10,
    3.18016297876567817986E11,
};
// kFresSD (Cephes fresnl.c, sd)
constexpr double kFresSD[7] = {
    1.0,
    2.81376268889994315696E2,
    4.55847810806532581675E4,
    5.17343888770096400730E6,
    4.19320245898111231129E8,
    2.24411795645340920940E10,
    6.07366389490084639049E11,
};
// kFresCN (Cephes fresnl.c, cn)
constexpr double kFresCN[6] = {
    -4.98843114573573548651E-8,
    9.50428062829859605134E-6,
    -6.45191435683965050962E-4,
    1.88843319396703850064E-2,
    -2.05525900955013891793E-1,
    9.99999999999999998822E-1,
};
// kFresCD (Cephes fresnl.c, cd)
constexpr double kFresCD[7] = {
    3.99982968972495980367E-12,
    9.15439215774657478799E-10,
    1.25001862479598821474E-7,
    1.22262789024179030997E-5,
    8.68029542941784300606E-4,
    4.12142090722199792936E-2,
    1.00000000000000000118E0,
};
// kFresFN (Cephes fresnl.c, fn)
constexpr double kFresFN[10] = {
    4.21543555043677546506E-1,
    1.43407919780758885261E-1,
    1.15220955073585758835E-2,
    3.45017939782574027900E-4,
    4.63613749287867322088E-6,
    3.05568983790257605827E-8,
    1.02304514164907233465E-10,
    1.72010743268161828879E-13,
    1.34283276233062758925E-16,
    3.76329711269987889006E-20,
};
// kFresFD (Cephes fresnl.c, fd)
constexpr double kFresFD[11] = {
    1.0,
    7.51586398353378947175E-1,
    1.16888925859191382142E-1,
    6.44051526508858611005E-3,
    1.55934409164153020873E-4,
    1.84627567348930545870E-6,
    1.12699224763999035261E-8,
    3.60140029589371370404E-11,
    5.88754533621578410010E-14,
    4.52001434074129701496E-17,
    1.25443237090011264384E-20,
};
// kFresGN (Cephes fresnl.c, gn)
constexpr double kFresGN[11] = {
    5.04442073643383265887E-1,
    1.97102833525523411709E-1,
    1.87648584092575249293E-2,
    6.84079380915393090172E-4,
    1.15138826111884280931E-5,
    9.82852443688422223854E-8,
    4.45344415861750144738E-10,
    1.08268041139020870318E-12,
    1.37555460633261799868E-15,
    8.36354435630677421531E-19,
    1.86958710162783235106E-22,
};
// kFresGD (Cephes fresnl.c, gd)
constexpr double kFresGD[12] = {
    1.0,
    1.47495759925128324529E0,
    3.37748989120019970451E-1,
    2.53603741420338795122E-2,
    8.14679107184306179049E-4,
    1.27545075667729118702E-5,
    1.04314589657571990585E-7,
    4.60680728146520428211E-10,
    1.10273215066240270757E-12,
    1.38796531259578871258E-15,
    8.39158816283118707363E-19,
    1.86958710162783236342E-22,
};

}  // namespace

floatnum zmErf(floatnum x) {
    if (std::isnan(x)) return x;
    if (const int32_t s = IsInfSign(x)) return static_cast<double>(s);
    if (std::fabs(x) > 1.0) return 1.0 - zmErfC(x);
    const double z = x * x;
    return x * PolyEvalHorner(kErfT, 4, z) / PolyEvalMonic(kErfU, 5, z);
}

floatnum zmErfC(floatnum x) {
    if (std::isnan(x)) return x;
    if (const int32_t s = IsInfSign(x)) return 1.0 - static_cast<double>(s);
    const double a = std::fabs(x);
    if (a < 1.0) return 1.0 - zmErf(x);
    const double z = -x * x;
    if (z < -kExpLimit) return x > 0 ? 0.0 : 2.0;
    const double e = std::exp(z);
    double p, q;
    if (a < 8.0) {
        p = PolyEvalHorner(kErfcP, 8, a);
        q = PolyEvalMonic(kErfcQ, 8, a);
    } else {
        p = PolyEvalHorner(kErfcR, 5, a);
        q = PolyEvalMonic(kErfcS, 6, a);
    }
    const double y = e * p / q;
    return x >= 0 ? y : 2.0 - y;
}

floatnum zmDawson(floatnum x) {
    if (std::isnan(x) || std::isinf(x)) return LibNaN();
    if (x == 0.0) return 0.0;
    const double s = x < 0 ? -1.0 : 1.0;
    const double t = std::fabs(x);
    if (t < 3.25) {
        const double z = t * t;
        return s * t * PolyEvalHorner(kDawAN, 9, z) / PolyEvalHorner(kDawAD, 10, z);
    }
    const double z = 1.0 / (t * t);
    if (t < 6.25) return 0.5 * s * (1.0 / t + z * PolyEvalHorner(kDawBN, 10, z) / (PolyEvalMonic(kDawBD, 10, z) * t));
    if (t > 1e9) return 0.5 * s / t;
    return 0.5 * s * (1.0 / t + z * PolyEvalHorner(kDawCN, 4, z) / (PolyEvalMonic(kDawCD, 5, z) * t));
}

void zmFresnelIntegrals(floatnum *s, floatnum *c, floatnum x) {
    double ss, cc;
    if (std::isnan(x)) {
        ss = cc = x;
    } else if (std::isinf(x)) {
        ss = cc = 0.5;
    } else {
        const double t = std::fabs(x);
        const double x2 = t * t;
        if (x2 < 2.5625) {
            const double u = x2 * x2;
            ss = s ? t * x2 * PolyEvalHorner(kFresSN, 5, u) / PolyEvalMonic(kFresSD, 6, u) : 0.0;
            cc = c ? t * PolyEvalHorner(kFresCN, 5, u) / PolyEvalHorner(kFresCD, 6, u) : 0.0;
        } else if (t > 1e16) {
            // 1/(pi x) is below half an ulp of 1/2.
            ss = cc = 0.5;
        } else {
            constexpr double kPi = 3.141592653589793;
            const double v = kPi * x2;
            const double u = 1.0 / (v * v);
            const double f = 1.0 - u * PolyEvalHorner(kFresFN, 9, u) / PolyEvalMonic(kFresFD, 10, u);
            const double g = (1.0 / v) * PolyEvalHorner(kFresGN, 10, u) / PolyEvalMonic(kFresGD, 11, u);
            double sn, cs;
            sincos(1.5707963267948966 * x2, &sn, &cs);
            cc = 0.5 + (f * sn - g * cs) / (kPi * t);
            ss = 0.5 - (f * cs + g * sn) / (kPi * t);
        }
    }
    if (x < 0) {
        ss = -ss;
        cc = -cc;
    }
    if (s) *s = ss;
    if (c) *c = cc;
}
