// Bessel functions of integer order and real argument.
//
// I0, I1, K0, K1: Chebyshev expansions (split at |x| = 8 for I, x = 2 for K).
// J0, Y0, J1, Y1: rational forms on [0, 5] (J with its first two zeros
// factored out), beyond 5 the Hankel form sqrt(2/(pi x)) (P cos - Q sin) with
// rational P, Q in 25/x^2. J_n: upward recurrence for |x| > n, otherwise
// Miller's downward recurrence normalised by J0 + 2 (J2 + J4 + ...) = 1, and
// the power series when x is so small that the recurrence would overflow.
// Y_n, K_n: upward recurrence.
// The coefficient sets are the published Cephes (i0, i1, k0, k1, j0, j1)
// values; Chebyshev tables hold the doubled constant term first and are
// summed from their last entry down.
// Accuracy, measured by tests/special/accuracy_test.cpp (SpecialAccuracy.*)
// against mpmath at 30 digits; figures in that test's printed table.
#include "special/bessel.h"

#include <cmath>
#include <limits>

#include "runtime/numeric.h"
#include "special/cxbessel/amos.h"
#include "special/gamma.h"
#include "special/series.h"
#include "zm/types.h"

namespace {

// I0 near, abs x <= 8 stored reversed (doubled constant term at index 0, highest order last) and each value rounded to 21 digits after the decimal point (Cephes i0 A).
constexpr double kI0Near[30] = {0.6767952744094761, -0.3046826723431984, 0.17162090152220877, -0.09490109704804764, 0.04930528423967071, -0.02373741480589947, 0.010546460394594998, -0.004324309995050576, 0.0016394756169413357, -0.0005763755745385824, 0.00018850288509584165, -5.754195010082104e-05, 1.6448448070728896e-05, -4.416738358458751e-06, 1.117387539120104e-06, -2.67079385394061e-07, 6.0469950225419e-08, -1.3000250099862e-08, 2.659823724682e-09, -5.18979560164e-10, 9.6758090354e-11, -1.7268262914e-11, 2.955052663e-12, -4.85644678e-13, 7.6761855e-14, -1.1685333e-14, 1.715391e-15, -2.43128e-16, 3.3308e-17, -4.415e-18};
// I0 far, abs x > 8 stored reversed (doubled constant term at index 0, highest order last) and each value rounded to 21 digits after the decimal point (Cephes i0 B).
constexpr double kI0Far[25] = {0.8044904110141088, 0.0033691164782556943, 6.889758346916825e-05, 2.891370520834756e-06, 2.04891858946906e-07, 2.2666689904982e-08, 3.396232025708e-09, 4.94060238822e-10, 1.1889147108e-11, -3.149916528e-11, -1.321581184e-11, -1.794178532e-12, 7.18012445e-13, 3.85277838e-13, 1.5400862e-14, -4.1505693e-14, -9.554847e-15, 3.811681e-15, 1.77256e-15, -3.42549e-16, -2.82762e-16, 3.4612e-17, 4.4656e-17, -4.831e-18, -7.233e-18};
// I1 near, abs x <= 8 stored reversed (doubled constant term at index 0, highest order last) and each value rounded to 21 digits after the decimal point (Cephes i1 A).
constexpr double kI1Near[29] = {0.25258718644363365, -0.17641651835783406, 0.1026436586898471, -0.05294598120809499, 0.024726449030626516, -0.010564084894626197, 0.004156422944312888, -0.0015135724506312532, 0.0005122859561685758, -0.00016176081582589674, 4.781565107550054e-05, -1.3273163656039436e-05, 3.470251308137678e-06, -8.56872026469545e-07, 2.00329475355214e-07, -4.4450591287963e-08, 9.381537386496e-09, -1.887249751723e-09, 3.62559028155e-10, -6.6634897235e-11, 1.1736186299e-11, -1.983974398e-12, 3.22379337e-13, -5.0421855e-14, 7.600684e-15, -1.105597e-15, 1.55363e-16, -2.1114e-17, 2.778e-18};
// I1 far, abs x > 8 stored reversed (doubled constant term at index 0, highest order last) and each value rounded to 21 digits after the decimal point (Cephes i1 B).
constexpr double kI1Far[25] = {0.7785762350182801, -0.009761097491361469, -0.00011058893876262371, -3.88256480887769e-06, -2.51223623787021e-07, -2.6314688468895e-08, -3.835380385964e-09, -5.5897434622e-10, -1.8974958124e-11, 3.252603583e-11, 1.4125807437e-11, 2.035628544e-12, -7.19855178e-13, -4.08355111e-13, -2.1015418e-14, 4.27244e-14, 1.0420277e-14, -3.814403e-15, -1.880355e-15, 3.3082e-16, 2.96263e-16, -3.2095e-17, -4.6503e-17, 4.414e-18, 7.517e-18};
// K0 near, x <= 2 stored reversed (doubled constant term at index 0, highest order last) and each value rounded to 21 digits after the decimal point (Cephes k0 A).
constexpr double kK0Near[10] = {-0.5353273932339028, 0.3442898999246285, 0.0359799365153615, 0.001264615411446926, 2.286212103119452e-05, 2.53479107902615e-07, 1.90451637722e-09, 1.0349695258e-11, 4.2598161e-14, 1.37447e-16};
// K0 far, x > 2 stored reversed (doubled constant term at index 0, highest order last) and each value rounded to 21 digits after the decimal point (Cephes k0 B).
constexpr double kK0Far[25] = {2.4403030820659555, -0.0314481013119645, 0.0015698838857300533, -0.00012849549581627802, 1.3949813718876499e-05, -1.831755522719119e-06, 2.76681363944502e-07, -4.6604898976879e-08, 8.574034017414e-09, -1.697534509389e-09, 3.5773972814e-10, -7.9574892445e-11, 1.855949115e-11, -4.514597883e-12, 1.140340588e-12, -2.98009692e-13, 8.0328908e-14, -2.2275133e-14, 6.340076e-15, -1.848593e-15, 5.51206e-16, -1.67823e-16, 5.2104e-17, -1.6476e-17, 5.3e-18};
// K1 near, x <= 2 stored reversed (doubled constant term at index 0, highest order last) and each value rounded to 21 digits after the decimal point (Cephes k1 A).
constexpr double kK1Near[11] = {1.5253002273389478, -0.3531559607765449, -0.12261118082265715, -0.006975723859639864, -0.0001730288957513052, -2.433406141565968e-06, -2.2133876307347e-08, -1.41148839263e-10, -6.66690169e-13, -2.42745e-15, -7.024e-18};
// K1 far, x > 2 stored reversed (doubled constant term at index 0, highest order last) and each value rounded to 21 digits after the decimal point (Cephes k1 B).
constexpr double kK1Far[25] = {2.7206261904844427, 0.10392373657681724, -0.002857816859622779, 0.00019521551847135162, -1.936197974166083e-05, 2.406484947837217e-06, -3.50196060308781e-07, 5.74108412545e-08, -1.0345762465678e-08, 2.015049755197e-09, -4.19035475934e-10, 9.2183151876e-11, -2.1299678384e-11, 5.139639673e-12, -1.289173961e-12, 3.34841967e-13, -8.9767052e-14, 2.4771544e-14, -7.019837e-15, 2.038703e-15, -6.05705e-16, 1.83809e-16, -5.6895e-17, 1.7941e-17, -5.757e-18};
// J0 near numerator, degree 3 stored reversed (lowest power first) (Cephes j0 RP).
constexpr double kJ0NearNum[4] = {9708622510473064.0, -249248344360967.72, 1956174919465.5657, -4794432209.782018};
// J0 near denominator, degree 8 stored reversed (lowest power first) with an explicit 1.0 appended as leading coefficient (monic (Cephes j0 RQ).
constexpr double kJ0NearDen[9] = {1.7108629408104315e+18, 3.1812195594320496e+16, 310518229857422.56, 2112775201154.892, 11185553704.535683, 48440965.83399621, 173785.4016763747, 499.563147152651, 1.0};
// Y0 near numerator, degree 7 stored reversed (lowest power first) (Cephes j0 YP).
constexpr double kY0NearNum[8] = {-1.8495080043698668e+16, 4.4273326857256984e+16, -3466283033847297.0, 87590639439536.7, -982136065717.9115, 5435264770.518765, -14663929.59039716, 15592.436785523574};
// Y0 near denominator, degree 7 stored reversed (lowest power first) with an explicit 1.0 appended as leading coefficient (monic (Cephes j0 YQ).
constexpr double kY0NearDen[8] = {2.5059625617265306e+17, 3171577528429750.5, 20297961275010.555, 86400248710.3935, 268919633.39381415, 626107.330137135, 1041.2835366425984, 1.0};
// order-0 P numerator, degree 6 stored reversed (lowest power first) (Cephes j0 PP).
constexpr double kP0Num[7] = {1.0, 5.303240382353949, 8.74716500199817, 5.447250030587687, 1.239533716464143, 0.08283523921074408, 0.0007969367292973471};
// order-0 P denominator, degree 6 stored reversed (lowest power first) (Cephes j0 PQ).
constexpr double kP0Den[7] = {1.0, 5.306052882353947, 8.761908832370695, 5.470977403304171, 1.2535274390105895, 0.08562884743544745, 0.0009244088105588637};
// order-0 Q numerator, degree 7 stored reversed (lowest power first) (Cephes j0 QP).
constexpr double kQ0Num[8] = {-6.050143506007285, -51.41053267665993, -147.07750515495118, -177.68116798048806, -93.20601521237683, -19.553954425773597, -1.2825271867050931, -0.011366383889846916};
// order-0 Q denominator, degree 7 stored reversed (lowest power first) with an explicit 1.0 appended as leading coefficient (monic (Cephes j0 QQ).
constexpr double kQ0Den[8] = {242.0057402402914, 2062.0933166032783, 5930.727011873169, 7240.467741956525, 3882.4018360540163, 856.4300259769806, 64.3178256118178, 1.0};
// J1 near numerator, degree 3 stored reversed (lowest power first) (Cephes j1 RP).
constexpr double kJ1NearNum[4] = {3682957328638529.0, -72749424522181.83, 452228297998.19403, -899971225.7055594};
// J1 near denominator, degree 8 stored reversed (lowest power first) with an explicit 1.0 appended as leading coefficient (monic (Cephes j1 RQ).
constexpr double kJ1NearDen[9] = {5.322786203326801e+18, 8.952223361846274e+16, 784369607876235.9, 4749141220799.914, 22151159547.97925, 83514679.14319493, 256987.25675774884, 620.8364781180543, 1.0};
// Y1 near numerator, degree 5 stored reversed (lowest power first) (Cephes j1 YP).
constexpr double kY1NearNum[6] = {-7.788771962659501e+17, 2.024394757135949e+17, -8127702555013251.0, 114509511541823.73, -647355876379.1603, 1263204747.9017804};
// Y1 near denominator, degree 8 stored reversed (lowest power first) with an explicit 1.0 appended as leading coefficient (monic (Cephes j1 YQ).
constexpr double kY1NearDen[9] = {3.9727060811656064e+18, 6.871410873553005e+16, 620557727146953.8, 3882312774962.3857, 18760131610.870617, 73481194.44597217, 235564.09294306856, 594.3015923461282, 1.0};
// order-1 P numerator, degree 6 stored reversed (lowest power first) (Cephes j1 PP).
constexpr double kP1Num[7] = {1.0, 5.214515986823615, 8.424045901417724, 5.112079511468076, 1.1271960812968493, 0.07313970569409176, 0.0007621256162081731};
// order-1 P denominator, degree 6 stored reversed (lowest power first) (Cephes j1 PQ).
constexpr double kP1Den[7] = {1.0, 5.209828486823619, 8.399855543276042, 5.073863861286015, 1.105142326340617, 0.06884559087544954, 0.0005713231280725487};
// order-1 Q numerator, degree 7 stored reversed (lowest power first) (Cephes j1 QP).
constexpr double kQ1Num[8] = {25.207020585802372, 211.68875710057213, 597.4896124006136, 710.8563049989261, 366.7796093601508, 75.82382841325453, 4.982138729512334, 0.05108625947501766};
// order-1 Q denominator, degree 7 stored reversed (lowest power first) with an explicit 1.0 appended as leading coefficient (monic (Cephes j1 QQ).
constexpr double kQ1Den[8] = {336.0936078106983, 2826.1927851763908, 7997.041604473507, 9562.318924047562, 4986.410583376536, 1056.4488603826283, 74.23732770356752, 1.0};

constexpr double kPi = 3.141592653589793;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kSqrtHalf = 0.7071067811865476;
constexpr double kJ0Zero1Sq = 5.783185962946784;
constexpr double kJ0Zero2Sq = 30.471262343662087;
constexpr double kJ1Zero1Sq = 14.681970642123893;
constexpr double kJ1Zero2Sq = 49.2184563216946;
constexpr double kEps = 2.220446049250313e-16;

double NaN() { return LibNaN(); }
double Inf() { return std::numeric_limits<double>::infinity(); }

// Chebyshev sum, coefficients read from the last stored entry down to the first.
template <int N>
double Cheb(double t, const double (&c)[N]) {
    return ChebyshevSum(c, N, t);
}

// e^z f / sqrt(z) without overflowing e^z on the edge of the double range.
double ExpScaled(double z, double f) {
    if (z > 700.0) {
        double h = std::exp(0.5 * z);
        return h * (f / std::sqrt(z) * h);
    }
    return std::exp(z) * f / std::sqrt(z);
}

// sin and cos of (x - pi/4) and (x - 3pi/4), from sin x and cos x so that the
// phase keeps full accuracy for large x.
void Phase(double x, bool order1, double *s, double *c) {
    double sx = std::sin(x), cx = std::cos(x);
    if (!order1) {
        *s = (sx - cx) * kSqrtHalf;
        *c = (cx + sx) * kSqrtHalf;
    } else {
        *s = -(sx + cx) * kSqrtHalf;
        *c = (sx - cx) * kSqrtHalf;
    }
}

// The Hankel-form modulus and phase terms for x > 5 (order 0 or 1).
void FarPQ(double x, bool order1, double *p, double *q) {
    double u = 25.0 / (x * x);
    if (!order1) {
        *p = PolyEvalLowFirst(kP0Num, 6, u) / PolyEvalLowFirst(kP0Den, 6, u);
        *q = 5.0 * PolyEvalLowFirst(kQ0Num, 7, u) / (PolyEvalLowFirst(kQ0Den, 7, u) * x);
    } else {
        *p = PolyEvalLowFirst(kP1Num, 6, u) / PolyEvalLowFirst(kP1Den, 6, u);
        *q = 5.0 * PolyEvalLowFirst(kQ1Num, 7, u) / (PolyEvalLowFirst(kQ1Den, 7, u) * x);
    }
}

// J_n(z) = (z/2)^n / n! sum_k (-z^2/4)^k / (k! (n+1)_k), for small z.
double JnSeries(int32_t n, double z) {
    double h = 0.5 * z;
    double lead = 1.0;
    for (int32_t i = 1; i <= n && lead != 0.0; ++i) lead *= h / i;
    if (lead == 0.0) return 0.0;  // below the double range; J_n reports nothing else
    double w = -h * h;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 60; ++k) {
        term *= w / (k * (static_cast<double>(n) + k));
        sum += term;
        if (std::fabs(term) <= kEps * 0.5 * std::fabs(sum)) break;
    }
    return lead * sum;
}

// sqrt(2/(pi x)) (P cos - Q sin) of the phase: J_0 or J_1 (order1) for
// large x; with `second`, sqrt(2/(pi x)) (P sin + Q cos): Y_0 or Y_1.
double FarForm(double x, bool order1, bool second) {
    double s, c, p, q;
    Phase(x, order1, &s, &c);
    FarPQ(x, order1, &p, &q);
    return std::sqrt(2.0 / (x * kPi)) * (second ? p * s + q * c : p * c - q * s);
}

// |n| into *m; the return value is the sign that J_n = (-1)^n J_|n| and
// Y_n = (-1)^n Y_|n| give a negative order.

// K_n(x) from the complex engine (its uniform expansion for large orders),
// for n >= kRecurrenceMaxOrder or x > 700.
double KnLargeOrder(double n, double x) { return RealBesselIKByEngine(true, n, x, NaN()); }

double ReflectOrder(int32_t n, int64_t *m) {
    int64_t k = n;
    double sigma = 1.0;
    if (k < 0) {
        k = -k;
        if (k & 1) sigma = -1.0;
    }
    *m = k;
    return sigma;
}

}  // namespace

double RealBesselIKByEngine(bool k, double v, double x, double outOfRange) {
    const double zi = 0.0;
    const int32_t kode = 1, count = 1;
    double re = 0.0, im = 0.0;
    int32_t nz = 0, ierr = 0;
    if (k)
        ZBESK(&x, &zi, &v, &kode, &count, &re, &im, &nz, &ierr);
    else
        ZBESI(&x, &zi, &v, &kode, &count, &re, &im, &nz, &ierr);
    if (ierr == 2 || (ierr == 4 && std::isinf(outOfRange))) {
        MathErrorHook(1, kMathOverflow);
        return Inf();
    }
    if (nz != 0) {
        MathErrorHook(1, kMathUnderflow);
        return 0.0;
    }
    if (ierr != 0 && ierr != 3) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    return re;
}

bool BesselOffDomain(double x, bool zeroInDomain, double *out) {
    if (IsInfSign(x) == 1) {
        *out = 0.0;
        return true;
    }
    if (std::isnan(x) || std::isinf(x)) {
        *out = NaN();
        return true;
    }
    if (zeroInDomain ? x < 0.0 : x <= 0.0) {
        MathErrorHook(1, kMathDomain);
        *out = NaN();
        return true;
    }
    return false;
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: |x|
// in [1e-6, 712] across 8, 34 points, peak 3.0, rms 0.9 ulps (2^-52).
double BesselI0(double x) {
    if (IsInfSign(x) == 1) return Inf();
    if (std::isnan(x) || std::isinf(x)) return NaN();
    double z = std::fabs(x);
    if (z <= 8.0) return std::exp(z) * Cheb(z * 0.5 - 2.0, kI0Near);
    return ExpScaled(z, Cheb(32.0 / z - 2.0, kI0Far));
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: |x|
// in [1e-6, 712] across 8, 34 points, peak 3.5, rms 1.4 ulps (2^-52).
double BesselI1(double x) {
    if (IsInfSign(x) == 1) return Inf();
    if (std::isnan(x) || std::isinf(x)) return NaN();
    double z = std::fabs(x);
    double sg = x < 0.0 ? -1.0 : 1.0;
    if (z <= 8.0) return sg * (std::exp(z) * Cheb(z * 0.5 - 2.0, kI1Near) * z);
    return sg * ExpScaled(z, Cheb(32.0 / z - 2.0, kI1Far));
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: x in
// [1e-6, 1e3] across 2, 16 points, peak 2.9, rms 1.1 ulps (2^-52).
double BesselK0(double x) {
    double edge;
    if (BesselOffDomain(x, false, &edge)) return edge;
    if (x <= 2.0) return Cheb(x * x - 2.0, kK0Near) - std::log(0.5 * x) * BesselI0(x);
    return std::exp(-x) * Cheb(8.0 / x - 2.0, kK0Far) / std::sqrt(x);
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: x in
// [1e-6, 1e3] across 2, 16 points, peak 1.9, rms 0.8 ulps (2^-52).
double BesselK1(double x) {
    double edge;
    if (BesselOffDomain(x, false, &edge)) return edge;
    if (x <= 2.0) return std::log(0.5 * x) * BesselI1(x) + Cheb(x * x - 2.0, kK1Near) / x;
    return std::exp(-x) * Cheb(8.0 / x - 2.0, kK1Far) / std::sqrt(x);
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: n in
// [-4, 100], x in [1e-5, 700], 111 points, peak 4.3, rms 1.1 ulps (2^-52).
double zmBesselKn(int32_t n, double x) { return BesselKnUpTo(n, x, kRecurrenceMaxOrder); }

double BesselKnUpTo(int32_t n, double x, int64_t maxRecurrence) {
    if (IsInfSign(x) == 1) return 0.0;
    if (std::isnan(x) || std::isinf(x)) return NaN();
    if (x == 0.0) {
        MathErrorHook(1, kMathOverflow);
        return Inf();
    }
    if (x < 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    int64_t m = n < 0 ? -static_cast<int64_t>(n) : n;
    if (m == 0) return BesselK0(x);
    if (m == 1) return BesselK1(x);
    // Beyond x = 700 K_0 and K_1 are subnormal or 0, and the recurrence from
    // them lost every digit (K_3000(2000) came out 0, true about 0.03).
    if (m >= maxRecurrence || x > 700.0) return KnLargeOrder(static_cast<double>(m), x);
    double k0 = BesselK0(x), k1 = BesselK1(x);
    for (int64_t j = 1; j < m; ++j) {
        CountStep();
        double k2 = (2.0 * static_cast<double>(j)) * k1 / x + k0;
        k0 = k1;
        k1 = k2;
        if (std::isinf(k1)) break;  // stays +Inf
    }
    return k1;
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: |x|
// in [1e-6, 1e10] across 1e-5 and 5 (error against the envelope), 38 points, peak 0.9, rms 0.5
// ulps (2^-52).
double BesselJ0(double x) {
    if (IsInfSign(x) == 1) return 0.0;
    if (std::isnan(x) || std::isinf(x)) return NaN();
    double z = std::fabs(x);
    if (z <= 5.0) {
        if (z < 1e-5) return -0.25 * z * z + 1.0;
        double w = z * z;
        return (w - kJ0Zero1Sq) * (w - kJ0Zero2Sq) * PolyEvalLowFirst(kJ0NearNum, 3, w) /
               PolyEvalLowFirst(kJ0NearDen, 8, w);
    }
    return FarForm(z, false, false);
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: x in
// [1e-6, 1e10] across 5 (error against the envelope), 19 points, peak 9.1, rms 2.8 ulps (2^-52).
double BesselY0(double x) {
    double edge;
    if (BesselOffDomain(x, false, &edge)) return edge;
    if (x <= 5.0) {
        double w = x * x;
        return PolyEvalLowFirst(kY0NearNum, 7, w) / PolyEvalLowFirst(kY0NearDen, 7, w) +
               (2.0 * BesselJ0(x) * std::log(x)) / kPi;
    }
    return FarForm(x, false, true);
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: |x|
// in [1e-6, 1e10] across 5 (error against the envelope), 38 points, peak 1.6, rms 0.6 ulps
// (2^-52).
double BesselJ1(double x) {
    if (IsInfSign(x) == 1) return 0.0;
    if (std::isnan(x) || std::isinf(x)) return NaN();
    double z = std::fabs(x);
    if (z <= 5.0) {
        double w = x * x;
        return (w - kJ1Zero1Sq) * (w - kJ1Zero2Sq) * PolyEvalLowFirst(kJ1NearNum, 3, w) /
               PolyEvalLowFirst(kJ1NearDen, 8, w) * x;
    }
    double sg = x < 0.0 ? -1.0 : 1.0;
    return sg * FarForm(z, true, false);  // exact: sg is +-1
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: x in
// [1e-6, 1e10] across 5 (error against the envelope), 19 points, peak 1.0, rms 0.5 ulps (2^-52).
double BesselY1(double x) {
    double edge;
    if (BesselOffDomain(x, false, &edge)) return edge;
    if (x <= 5.0) {
        double w = x * x;
        return x * PolyEvalLowFirst(kY1NearNum, 5, w) / PolyEvalLowFirst(kY1NearDen, 8, w) +
               2.0 * (BesselJ1(x) * std::log(x) - 1.0 / x) / kPi;
    }
    return FarForm(x, true, true);
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: n in
// [-4, 100], |x| in [1e-30, 1e4] across x = n (error against the envelope), 168 points, peak 202,
// rms 31 ulps (2^-52).
double BesselJn(int32_t n, double x) { return BesselJnUpTo(n, x, kRecurrenceMaxOrder); }

double BesselJnUpTo(int32_t n, double x, int64_t maxRecurrence) {
    if (IsInfSign(x) == 1) return 0.0;
    if (std::isnan(x) || std::isinf(x)) return NaN();
    int64_t m = 0;
    const double sigma = ReflectOrder(n, &m);
    if (m == 0) return BesselJ0(x);
    if (x == 0.0) return 0.0;
    if (m == 1) return sigma * BesselJ1(x);
    double z = std::fabs(x);
    double r;
    if (m >= maxRecurrence && (z <= static_cast<double>(m) || m >= kRecurrenceAlwaysBelow)) {
        BesselJYLargeOrder(static_cast<double>(m), z, &r, nullptr);
    } else if (z > static_cast<double>(m)) {
        double j0 = BesselJ0(z), j1 = BesselJ1(z);
        if (!std::isfinite(j0) || !std::isfinite(j1)) return NaN();
        for (int64_t k = 1; k < m; ++k) {
            CountStep();
            double j2 = (2.0 * static_cast<double>(k)) * j1 / z - j0;
            j0 = j1;
            j1 = j2;
        }
        r = j1;
    } else if (0.25 * z * z < 0.1 * (static_cast<double>(m) + 1.0) || z < 1e-3) {
        // The series converges in a few terms, and the downward recurrence
        // would overflow for tiny z.
        r = JnSeries(static_cast<int32_t>(m), z);
    } else {
        int64_t top = m + static_cast<int64_t>(std::floor(std::sqrt(100.0 * static_cast<double>(m))));
        int64_t start = 2 * (top / 2);
        double bnext = 0.0, b = 1.0, sum = 0.0, ans = 0.0;
        bool flag = false;
        if (start == m) ans = b;
        for (int64_t j = start; j >= 1; --j) {
            CountStep();
            double bprev = (2.0 * static_cast<double>(j)) * b / z - bnext;
            if (std::fabs(bprev) > 1e10) {
                bprev *= 1e-10;
                b *= 1e-10;
                ans *= 1e-10;
                sum *= 1e-10;
            }
            if (flag) sum += bprev;
            flag = !flag;
            bnext = b;
            b = bprev;
            if (j - 1 == m) ans = b;
        }
        // b now holds b(0); sum collected b(m-2), ..., b(2), b(0)
        r = ans / (2.0 * sum - b);
    }
    if ((m & 1) && x < 0.0) r = -r;
    return r * sigma;
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: n in
// [-4, 100], x in [1e-5, 1e4] (error against the envelope), 85 points, peak 9.6, rms 1.7 ulps
// (2^-52).
double BesselYn(int32_t n, double x) { return BesselYnUpTo(n, x, kRecurrenceMaxOrder); }

double BesselYnUpTo(int32_t n, double x, int64_t maxRecurrence) {
    double edge;
    if (BesselOffDomain(x, false, &edge)) return edge;
    int64_t m = 0;
    const double sigma = ReflectOrder(n, &m);
    if (m == 0) return BesselY0(x);
    if (m == 1) return sigma * BesselY1(x);
    if (m >= maxRecurrence && (x <= static_cast<double>(m) || m >= kRecurrenceAlwaysBelow)) {
        double y;
        BesselJYLargeOrder(static_cast<double>(m), x, nullptr, &y);
        return sigma * y;
    }
    double y0 = BesselY0(x), y1 = BesselY1(x);
    if (!std::isfinite(y0) || !std::isfinite(y1)) return NaN();
    double r = 2.0;
    for (int64_t k = 1; k < m; ++k) {
        CountStep();
        double y2 = r * y1 / x - y0;
        y0 = y1;
        y1 = y2;
        r += 2.0;
        if (std::isinf(y1)) break;  // later terms would only turn -Inf into NaN
    }
    return sigma * y1;
}
