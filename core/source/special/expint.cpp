// Sine, cosine, hyperbolic sine and cosine integrals and E_n.
//
// Accuracy figures are relative errors against mpmath at 30 digits, measured
// by tests/special/expint_test.cpp (table tests/special/ref_expint.inc);
// eps = 2^-52; near the zeros of Ci and Chi the argument's conditioning
// dominates.
//
// SiCi    |x| <= 4: Si = x SN(x^2)/SD(x^2), Ci = gamma + ln x + x^2 CN/CD;
//         4 < |x| < 8 and |x| >= 8: auxiliary functions f, g as rationals in
//         1/x^2 (FN4/FD4, GN4/GD4 resp. FN8/FD8, GN8/GD8) with one sincos:
//         Si = pi/2 - f cos x - g sin x, Ci = f sin x - g cos x.
//         Measured on [-1e4, 1e4] (110 cases): Si max 1.2 eps; Ci max 2.2 eps
//         where well conditioned (75 eps next to its zeros), median 0.7 eps.
// zmSinhI |x| <= 8: power series in x^2; 8 < |x| <= 18 and 18 < |x| <= 88:
//         Chebyshev fits (S1, S2) times e^x/x; |x| > 88: the asymptotic series
//         e^x/(2x) sum k!/x^k (the fit S2 only covers [18, 88]), with e^x
//         split in two halves so that results up to the double range stay
//         finite; beyond 880 +-inf with the overflow hook.
//         Measured on [-716, 716] (118 cases, Shi(200) among them): max
//         2.5 eps, median 0.6 eps.
// zmCoshI gamma + ln x + power series (|x| <= 8), or + Chebyshev fits C1, C2
//         times e^x/x (8 < |x| <= 88), asymptotic series above 88 as Shi.
//         Measured on [-716, 716] (118 cases, Chi(700) among them): max
//         2.5 eps, median 0.6 eps.
// zmExpI  x <= 1: power series with the psi term z^(n-1) psi / Gamma(n)
//         (GammaFn); x > 1: continued fraction; n > 5000: large-order
//         expansion; x > 709.78 gives 0. Measured on n in [0, 6000],
//         x in [1e-3, 700] (180 cases): max 7.5 eps (the three-term
//         large-order expansion at n = 5001), median 0.7 eps.
#include "special/expint.h"

#include <cmath>

#include "runtime/numeric.h"
#include "special/gamma.h"
#include "special/series.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;
constexpr double kEuler = 0.5772156649015329;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kExpLimit = 709.782712893384;

// kSiSN (Cephes sici.c, SN)
constexpr double kSiSN[6] = {
    -8.39167827910303881427E-11,
    4.62591714427012837309E-8,
    -9.75759303843632795789E-6,
    9.76945438170435310816E-4,
    -4.13470316229406538752E-2,
    1.00000000000000000302E0,
};
// kSiSD (Cephes sici.c, SD)
constexpr double kSiSD[6] = {
    2.03269266195951942049E-12,
    1.27997891179943299903E-9,
    4.41827842801218905784E-7,
    9.96412122043875552487E-5,
    1.42085239326149893930E-2,
    9.99999999999999996984E-1,
};
// kCiCN (Cephes sici.c, CN)
constexpr double kCiCN[6] = {
    2.02524002389102268789E-11,
    -1.35249504915790756375E-8,
    3.59325051419993077021E-6,
    -4.74007206873407909465E-4,
    2.89159652607555242092E-2,
    -1.00000000000000000080E0,
};
// kCiCD (Cephes sici.c, CD)
constexpr double kCiCD[6] = {
    4.07746040061880559506E-12,
    3.06780997581887812692E-9,
    1.23210355685883423679E-6,
    3.17442024775032769882E-4,
    5.10028056236446052392E-2,
    4.00000000000000000080E0,
};
// kFN4 (Cephes sici.c, FN4)
constexpr double kFN4[7] = {
    4.23612862892216586994E0,
    5.45937717161812843388E0,
    1.62083287701538329132E0,
    1.67006611831323023771E-1,
    6.81020132472518137426E-3,
    1.08936580650328664411E-4,
    5.48900223421373614008E-7,
};
// kFD4 (Cephes sici.c, FD4)
constexpr double kFD4[8] = {
    1.0,
    8.16496634205391016773E0,
    7.30828822505564552187E0,
    1.86792257950184183883E0,
    1.78792052963149907262E-1,
    7.01710668322789753610E-3,
    1.10034357153915731354E-4,
    5.48900252756255700982E-7,
};
// kGN4 (Cephes sici.c, GN4)
constexpr double kGN4[8] = {
    8.71001698973114191777E-2,
    6.11379109952219284151E-1,
    3.97180296392337498885E-1,
    7.48527737628469092119E-2,
    5.38868681462177273157E-3,
    1.61999794598934024525E-4,
    1.97963874140963632189E-6,
    7.82579040744090311069E-9,
};
// kGD4 (Cephes sici.c, GD4)
constexpr double kGD4[8] = {
    1.0,
    1.64402202413355338886E0,
    6.66296701268987968381E-1,
    9.88771761277688796203E-2,
    6.22396345441768420760E-3,
    1.73221081474177119497E-4,
    2.02659182086343991969E-6,
    7.82579218933534490868E-9,
};
// kFN8 (Cephes sici.c, FN8)
constexpr double kFN8[9] = {
    4.55880873470465315206E-1,
    7.13715274100146711374E-1,
    1.60300158222319456320E-1,
    1.16064229408124407915E-2,
    3.49556442447859055605E-4,
    4.86215430826454749482E-6,
    3.20092790091004902806E-8,
    9.41779576128512936592E-11,
    9.70507110881952024631E-14,
};
// kFD8 (Cephes sici.c, FD8)
constexpr double kFD8[9] = {
    1.0,
    9.17463611873684053703E-1,
    1.78685545332074536321E-1,
    1.22253594771971293032E-2,
    3.58696481881851580297E-4,
    4.92435064317881464393E-6,
    3.21956939101046018377E-8,
    9.43720590350276732376E-11,
    9.70507110881952025725E-14,
};
// kGN8 (Cephes sici.c, GN8)
constexpr double kGN8[9] = {
    6.97359953443276214934E-1,
    3.30410979305632063225E-1,
    3.84878767649974295920E-2,
    1.71718239052347903558E-3,
    3.48941165502279436777E-5,
    3.47131167084116673800E-7,
    1.70404452782044526189E-9,
    3.85945925430276600453E-12,
    3.14040098946363334640E-15,
};
// kGD8 (Cephes sici.c, GD8)
constexpr double kGD8[10] = {
    1.0,
    1.68548898811011640017E0,
    4.87852258695304967486E-1,
    4.67913194259625806320E-2,
    1.90284426674399523638E-3,
    3.68475504442561108162E-5,
    3.57043223443740838771E-7,
    1.72693748966316146736E-9,
    3.87830166023954706752E-12,
    3.14040098946363335242E-15,
};
// kShiS1 (Cephes shichi.c, S1)
constexpr double kShiS1[22] = {
    1.11847751047257036625E0,
    2.96064440855633256972E-2,
    2.02558474743846862168E-3,
    8.90136741950727517826E-5,
    -3.12458202168959833422E-5,
    -5.39919118403805073710E-6,
    7.82018215184051295296E-7,
    1.44818877384267342057E-7,
    -3.56699611114982536845E-8,
    -1.03257121792819495123E-9,
    1.35455469767246947469E-9,
    -1.77899784436430310321E-10,
    -1.61596181145435454033E-11,
    9.49044626224223543299E-12,
    -1.40059764613117131000E-12,
    -3.47197010497749154755E-14,
    5.93976226264314278932E-14,
    -1.31313534344092599234E-14,
    1.09896949074905343022E-15,
    2.04326105980879882648E-16,
    -9.55485532279655569575E-17,
    1.83889230173399459482E-17,
};
// kChiC1 (Cephes shichi.c, C1)
constexpr double kChiC1[23] = {
    1.11446150876699213025E0,
    2.64347496031374526641E-2,
    4.97164789823116062801E-4,
    -3.13085477492997465138E-4,
    -6.13387001076494349496E-5,
    4.33505889257316408893E-6,
    1.94635531373272490962E-6,
    -2.21775018801848880741E-7,
    -4.75513930924765465590E-8,
    1.31458150989474594064E-8,
    -1.87992075640569295479E-10,
    -4.40092476213282340617E-10,
    8.76302288609054966081E-11,
    -1.40359438136491256904E-12,
    -2.93496072607599856104E-12,
    7.16339649156028587775E-13,
    -6.00865178553447437951E-14,
    -1.21009970113732918701E-14,
    5.35546311647465209166E-15,
    -9.48812110591690559363E-16,
    5.22624394924072204667E-17,
    2.17586413290339214377E-17,
    -8.12435385225864036372E-18,
};
// kShiS2 (Cephes shichi.c, S2)
constexpr double kShiS2[23] = {
    1.03665722588798326712E0,
    1.28478065259647610779E-2,
    3.49810375601053973070E-4,
    1.61038260117376323993E-5,
    1.16229947068677338732E-6,
    1.25391771228487041649E-7,
    1.69050228879421288846E-8,
    1.76281629144264523277E-9,
    -1.79289437183355633342E-10,
    -1.58580661666482709598E-10,
    -3.49278141024730899554E-11,
    1.66894954752839083608E-12,
    2.72600352129153073807E-12,
    3.34714954175994481761E-13,
    -1.60818204519802480035E-13,
    -4.21128170307640802703E-14,
    1.01765565969729044505E-14,
    3.93397875437050071776E-15,
    -8.30608026366935789136E-16,
    -3.38459811878103047136E-16,
    8.82090135625368160657E-17,
    2.62446095596355225821E-17,
    -1.05311574154850938805E-17,
};
// kChiC2 (Cephes shichi.c, C2)
constexpr double kChiC2[24] = {
    1.03665693917934275131E0,
    1.28475387530065247392E-2,
    3.49592575153777996871E-4,
    1.59503164802313196374E-5,
    1.06942765566401507066E-6,
    7.79387474390914922337E-8,
    -3.00095178028681682282E-9,
    -4.72543064876271773512E-9,
    -1.61021375163803438552E-9,
    -2.56600180000355990529E-10,
    2.71436006377612442764E-11,
    2.33781843985453438400E-11,
    2.74851141935315395333E-12,
    -1.27135418132338309016E-12,
    -3.71902448093119218395E-13,
    6.63406731718911586609E-14,
    3.49639695410806959872E-14,
    -4.42823207332531972288E-15,
    -3.10734917335299464535E-15,
    4.52313941698904694774E-16,
    2.68533951085945765591E-16,
    -5.98111329658272336816E-17,
    -2.08074168180148170312E-17,
    8.06913408255155572081E-18,
};

// The power series of Shi and Chi on [0, 8], summed together: the return
// value S with Shi(t) = t S, and *chi with Chi(t) = ln t + gamma + *chi. It
// converges in under 40 steps there.
double ShiChiSeries(double t, double *chi) {
    const double z = t * t;
    double a = 1.0, sum = 1.0, k = 2.0, c = 0.0;
    for (int i = 0;; ++i) {
        a = a * z / k;
        c += a / k;
        k += 1.0;
        a /= k;
        sum += a / k;
        k += 1.0;
        if (std::fabs(a / sum) <= kEps) break;
        if (i == 100) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
    }
    *chi = c;
    return sum;
}

// Shi or Chi on (8, 88]: e^t/t times a Chebyshev series, the table `near`
// on (8, 18] and `far` beyond.
double ShiChiMiddle(double t, const double *near, int32_t nearCount, const double *far, int32_t farCount) {
    if (t <= 18.0) return ChebyshevSum(near, nearCount, (576.0 / t - 52.0) / 10.0) * std::exp(t) / t;
    return ChebyshevSum(far, farCount, (6336.0 / t - 212.0) / 70.0) * std::exp(t) / t;
}

// Shi(t) = Chi(t) = Ei(t)/2 to within e^(-2t) for t > 88: e^t/(2t) times the
// asymptotic series sum k!/t^k, summed until its terms stop mattering (they
// start to grow only near k = t). e^t is applied as two halves so that the
// result stays finite as long as it is representable.
double HyperbolicIntegralLarge(double t) {
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 200; ++k) {
        const double next = term * k / t;
        if (next > term) break;
        term = next;
        sum += term;
        if (term <= 1.1102230246251565e-16 * sum) break;
    }
    const double h = std::exp(0.5 * t);
    return h * ((h * sum) / (2.0 * t));
}

}  // namespace

void SiCi(floatnum *si, floatnum *ci, floatnum x) {
    double s, c;
    if (std::isinf(x)) {
        c = 0.0;
        s = x > 0 ? kHalfPi : -kHalfPi;
    } else if (std::isnan(x)) {
        s = c = x;
    } else if (x == 0.0) {
        s = 0.0;
        c = -HUGE_VAL;
        if (ci) MathErrorHook(1, kMathSingularity);
    } else {
        const double sg = x > 0 ? 1.0 : -1.0;
        const double t = std::fabs(x);
        if (t <= 4.0) {
            const double z = t * t;
            s = si ? sg * t * PolyEvalHorner(kSiSN, 5, z) / PolyEvalHorner(kSiSD, 5, z) : 0.0;
            c = ci ? kEuler + std::log(t) + z * PolyEvalHorner(kCiCN, 5, z) / PolyEvalHorner(kCiCD, 5, z) : 0.0;
        } else {
            double sn, cs;
            sincos(t, &sn, &cs);
            const double z = 1.0 / (t * t);
            double f, g;
            if (t < 8.0) {
                f = PolyEvalHorner(kFN4, 6, z) / (t * PolyEvalMonic(kFD4, 7, z));
                g = z * PolyEvalHorner(kGN4, 7, z) / PolyEvalMonic(kGD4, 7, z);
            } else {
                f = PolyEvalHorner(kFN8, 8, z) / (t * PolyEvalMonic(kFD8, 8, z));
                g = z * PolyEvalHorner(kGN8, 8, z) / PolyEvalMonic(kGD8, 9, z);
            }
            s = sg * (kHalfPi - f * cs - g * sn);
            c = f * sn - g * cs;
        }
    }
    if (si) *si = s;
    if (ci) *ci = c;
}

floatnum zmSinI(floatnum x) {
    double s = 0.0;
    SiCi(&s, nullptr, x);
    return s;
}

floatnum zmCosI(floatnum x) {
    double c = 0.0;
    SiCi(nullptr, &c, x);
    return c;
}

floatnum zmSinhI(floatnum x) {
    if (std::isnan(x) || std::isinf(x)) return x;
    if (std::fabs(x) > 880.0) {
        MathErrorHook(1, kMathOverflow);
        return x > 0 ? HUGE_VAL : -HUGE_VAL;
    }
    if (x == 0.0) return 0.0;
    const double sg = x < 0 ? -1.0 : 1.0;
    const double t = std::fabs(x);
    double r;
    if (t <= 8.0) {
        double unused;
        r = ShiChiSeries(t, &unused) * t;
    } else if (t <= 88.0) {
        r = ShiChiMiddle(t, kShiS1, 22, kShiS2, 23);
    } else {
        r = HyperbolicIntegralLarge(t);
        if (std::isinf(r)) MathErrorHook(1, kMathOverflow);
    }
    return sg * r;
}

floatnum zmCoshI(floatnum x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return HUGE_VAL;
    if (x == 0.0) {
        MathErrorHook(1, kMathSingularity);
        return -HUGE_VAL;
    }
    const double t = std::fabs(x);
    if (t > 880.0) {
        MathErrorHook(1, kMathOverflow);
        return HUGE_VAL;
    }
    double c;
    if (t <= 8.0) {
        (void)ShiChiSeries(t, &c);
    } else if (t <= 88.0) {
        c = ShiChiMiddle(t, kChiC1, 23, kChiC2, 24);
    } else {
        const double r = HyperbolicIntegralLarge(t);
        if (std::isinf(r)) MathErrorHook(1, kMathOverflow);
        return r;
    }
    return std::log(t) + kEuler + c;
}

floatnum zmExpI(int32_t n, floatnum x) {
    if (std::isnan(x) || std::isinf(x)) return LibNaN();
    if (n < 0 || x < 0) {
        MathErrorHook(1, kMathDomain);
        return LibNaN();
    }
    if (x > kExpLimit) return 0.0;
    if (x == 0.0) {
        if (n <= 1) {
            MathErrorHook(1, kMathSingularity);
            return HUGE_VAL;
        }
        return 1.0 / (n - 1);
    }
    if (n == 0) return std::exp(-x) / x;
    const double dn = n;
    if (n > 5000) {
        const double k = x + dn;
        const double y = 1.0 / (k * k);
        const double t = dn;
        double a = y * t * (6.0 * x * x - 8.0 * t * x + t * t);
        a = y * (a + t * (t - 2.0 * x));
        a = y * (a + t);
        return (a + 1.0) * std::exp(-x) / k;
    }
    if (x <= 1.0) {
        double psi = -kEuler - std::log(x);
        for (int32_t i = 1; i < n; ++i) psi += 1.0 / i;
        const double z = -x;
        double xk = 0.0, yk = 1.0, pk = 1.0 - dn;
        double sum = n == 1 ? 0.0 : 1.0 / pk;
        for (int i = 0;; ++i) {  // |yk| falls below 1/i! for x <= 1
            xk += 1.0;
            yk = yk * z / xk;
            pk += 1.0;
            if (pk != 0.0) sum += yk / pk;
            const double test = sum != 0.0 ? std::fabs(yk / sum) : 1.0;
            if (test <= kEps) break;
            if (i == 1000) {
                MathErrorHook(1, kMathPrecision);
                break;
            }
        }
        if (n >= 170) return -sum;
        return std::pow(z, dn - 1.0) * psi / GammaFn(dn) - sum;
    }
    // Continued fraction, renormalised by 2^-57 whenever the numerators grow
    // past 2^57.
    int32_t k = 1;
    Convergents cf{1.0, x, 1.0, x + dn};
    double ans = cf.p1 / cf.q1;
    for (int i = 0; i < 100000; ++i) {
        ++k;
        double yk, xk;
        if (k & 1) {
            yk = 1.0;
            xk = dn + (k - 1) / 2;
        } else {
            yk = x;
            xk = k / 2;
        }
        const double pk = cf.p1 * yk + cf.p2 * xk;
        const double qk = cf.q1 * yk + cf.q2 * xk;
        const double test = cf.next(pk, qk, &ans);
        if (test <= kEps) break;
        if (i == 99999) MathErrorHook(1, kMathPrecision);
    }
    return ans * std::exp(-x);
}
