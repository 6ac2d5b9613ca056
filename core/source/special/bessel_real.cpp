// Bessel functions of real order, spherical Bessel functions and the Airy
// functions.
//
// J_v: integer orders by BesselJn; |x| < 2^-52 the leading term
// (x/2)^v/Gamma(v+1); otherwise power series for x small against the order
// (x < 3.6 sqrt|v|), Hankel's asymptotic expansion for x large against it
// (3.6 sqrt x > |v|); for |v| < 200 and 5 <= x <= 1000 in between, Steed's
// method (two continued fractions and the Wronskian); below x = 5 a
// continued fraction for J_v/J_(v-1) with backward recurrence down to an
// order where the series or Hankel's expansion applies. Orders of 200 and
// more use Debye's uniform expansion (A&S 9.3.35), and within
// 0.35 v^(1/3) of x = v Steed's method (orders up to 1e4) or the
// transition-region expansion (A&S 9.3.23), both expansions over Ai and Ai';
// orders below -200 by J_-v = cos(v pi) J_v - sin(v pi) Y_v.
// Y_v: integer orders by BesselYn; Steed's method where J uses it and, for
// orders from 200 to 1e4, also below x = 3.6 sqrt(v); otherwise the same
// large-order forms over Bi and Bi'; for small orders elsewhere
// (J_v cos(v pi) - J_-v) / sin(v pi).
// Airy: rational asymptotic forms for |x| > 2.09 (and Bi for x > 8.32), the
// Maclaurin series between.
// The rational Airy tables and the uniform-expansion coefficients are the
// published Cephes (airy, jv) values.
#include <cmath>
#include <complex>
#include <limits>

#include "runtime/numeric.h"
#include "special/bessel.h"
#include "special/twofold.h"
#include "special/gamma.h"
#include "special/series.h"
#include "zm/types.h"

namespace {

// Airy AN (Ai, x >= 2.09), degree 7 stored as published (highest power first) (Cephes airy AN).
constexpr double kAN[8] = {0.346538101525629, 12.007595273964581, 76.27960536152345, 168.08922493463058, 159.75639135016442, 70.53609068404442, 14.026469116338967, 1.0};
// Airy AD (Ai, x >= 2.09), degree 7 stored as published (highest power first) (Cephes airy AD).
constexpr double kAD[8] = {0.5675945326387702, 14.75625625848472, 84.51389701414746, 177.31808814540045, 164.2346928715297, 71.47784008255756, 14.095913560783403, 1.0};
// Airy APN (Ai', x >= 2.09), degree 7 stored as published (highest power first) (Cephes airy APN).
constexpr double kAPN[8] = {0.6137591848140358, 14.745467078775532, 82.0584123476061, 171.1847813609764, 159.3178471371418, 69.97785993301031, 13.947085698048157, 1.0};
// Airy APD (Ai', x >= 2.09), degree 7 stored as published (highest power first) (Cephes airy APD).
constexpr double kAPD[8] = {0.33420367774973697, 11.181029730615816, 71.172735214786, 158.77808437283832, 153.20642747580922, 68.67523045927804, 13.849863475825945, 1.0};
// Airy BN16 (Bi, x > 8.3203353), degree 4 stored as published (highest power first) (Cephes airy BN16).
constexpr double kBN16[5] = {-0.25324079586936415, 0.5752851673324674, -0.32990703687322537, 0.06444040689482, -0.0038251954664133675};
// Airy BD16 (Bi, x > 8.3203353), monic degree 5 stored highest power first with an explicit leading 1.0 prepended (monic (Cephes airy BD16).
constexpr double kBD16[6] = {1.0, -7.156850950540353, 10.603958071566469, -5.232466364712515, 0.9573958643783839, -0.05508281471635496};
// Airy BPPN (Bi', x > 8.3203353), degree 4 stored as published (highest power first) (Cephes airy BPPN).
constexpr double kBPPN[5] = {0.4654611627746516, -1.0899217380049393, 0.638800117371828, -0.12684434955310292, 0.007624878443421098};
// Airy BPPD (Bi', x > 8.3203353), monic degree 5 stored highest power first with an explicit leading 1.0 prepended (monic (Cephes airy BPPD).
constexpr double kBPPD[6] = {1.0, -8.70622787633159, 13.899316270455321, -7.141161446164312, 1.340085959606805, -0.0784273211323342};
// Airy AFN (x < -2.09), degree 8 stored as published (highest power first) (Cephes airy AFN).
constexpr double kAFN[9] = {-0.1316963234183318, -0.6264565444319123, -0.6931580360369335, -0.2797799815451191, -0.04919001326095003, -0.004062659235948854, -0.0001592764962392621, -2.776491081552329e-06, -1.6778769848911465e-08};
// Airy AFD (x < -2.09), monic degree 9 stored highest power first with an explicit leading 1.0 prepended (monic (Cephes airy AFD).
constexpr double kAFD[10] = {1.0, 13.356042070655324, 32.682503279522464, 26.736704094149957, 9.187074029072596, 1.4752914677166642, 0.11568717379518804, 0.004402916416152112, 7.547203482874142e-05, 4.5185009297058035e-07};
// Airy AGN (x < -2.09), degree 10 stored as published (highest power first) (Cephes airy AGN).
constexpr double kAGN[11] = {0.01973399320916857, 0.39110302961568827, 1.0657989759959559, 0.9391692298166502, 0.35146565610554764, 0.06338889196289255, 0.005858041130483885, 0.000282851600836737, 6.98793669997261e-06, 8.117892395543892e-08, 3.415517847659236e-10};
// Airy AGD (x < -2.09), monic degree 10 stored highest power first with an explicit leading 1.0 prepended (monic (Cephes airy AGD).
constexpr double kAGD[11] = {1.0, 9.30892908077442, 19.835292871831214, 15.564662893286462, 5.476860694229755, 0.9542936116189619, 0.08645808263523921, 0.004126565238242226, 0.00010125908511650914, 1.1716673321441352e-06, 4.9183457006293e-09};
// Airy APFN (derivatives, x < -2.09), degree 8 stored as published (highest power first) (Cephes airy APFN).
constexpr double kAPFN[9] = {0.18536562402253556, 0.8867121880525841, 0.9873919817473985, 0.40124108231800376, 0.07103049262896312, 0.005906186579956618, 0.0002330514094017768, 4.087187782890355e-06, 2.4837993290044246e-08};
// Airy APFD (derivatives, x < -2.09), monic degree 9 stored highest power first with an explicit leading 1.0 prepended (monic (Cephes airy APFD).
constexpr double kAPFD[10] = {1.0, 14.734585468750254, 37.54239334354896, 31.46577512030464, 10.996912520729877, 1.788850547669994, 0.14173327575366262, 0.00544066067017226, 9.394212906545112e-05, 5.65978713036027e-07};
// Airy APGN (derivatives, x < -2.09), degree 10 stored as published (highest power first) (Cephes airy APGN).
constexpr double kAPGN[11] = {-0.03556154290330823, -0.6373115181294355, -1.7085673888431236, -1.5022187211731663, -0.5636066658221027, -0.10210103112021689, -0.009483966959614452, -0.00046032530748678097, -1.1430083648451737e-05, -1.3341551868554742e-07, -5.638038339588935e-10};
// Airy APGD (derivatives, x < -2.09), monic degree 10 stored highest power first with an explicit leading 1.0 prepended (monic (Cephes airy APGD).
constexpr double kAPGD[11] = {1.0, 9.858658016961304, 21.640186735658595, 17.31307763897494, 6.178721752808288, 1.088486943963215, 0.09950055434408885, 0.0047846819968388665, 0.00011815963332283862, 1.3748067355421944e-06, 5.799125149291476e-09};
// Debye polynomial P1, degree 1 stored as published (highest power first) (Cephes jv P1).
constexpr double kP1[2] = {-0.20833333333333334, 0.125};
// Debye polynomial P2, degree 2 stored as published (highest power first) (Cephes jv P2).
constexpr double kP2[3] = {0.3342013888888889, -0.4010416666666667, 0.0703125};
// Debye polynomial P3, degree 3 stored as published (highest power first) (Cephes jv P3).
constexpr double kP3[4] = {-1.0258125964506173, 1.8464626736111112, -0.8912109375, 0.0732421875};
// Debye polynomial P4, degree 4 stored as published (highest power first) (Cephes jv P4).
constexpr double kP4[5] = {4.669584423426247, -11.207002616222994, 8.78912353515625, -2.3640869140625, 0.112152099609375};
// Debye polynomial P5, degree 5 stored as published (highest power first) (Cephes jv P5).
constexpr double kP5[6] = {-28.212072558200244, 84.63621767460073, -91.81824154324002, 42.53499874538846, -7.368794359479632, 0.22710800170898438};
// Debye polynomial P6, degree 6 stored as published (highest power first) (Cephes jv P6).
constexpr double kP6[7] = {212.57013003921713, -765.2524681411817, 1059.9904525279999, -699.5796273761325, 218.1905117442116, -26.491430486951554, 0.5725014209747314};
// Debye polynomial P7, degree 7 stored as published (highest power first) (Cephes jv P7).
constexpr double kP7[8] = {-1919.457662318407, 8061.722181737309, -13586.550006434138, 11655.393336864534, -5305.646978613403, 1200.9029132163525, -108.09091978839466, 1.7277275025844574};
// uniform expansion lambda_s (the code uses s = 0..7, i.e. the first 8 of 11) stored as published (highest power first) (Cephes jv lambda).
constexpr double kLambda[8] = {1.0, 0.10416666666666667, 0.08355034722222222, 0.12822657455632716, 0.29184902646414046, 0.8816272674437576, 3.3214082818627677, 14.995762986862555};
// uniform expansion mu_s (the code uses s = 0..6, i.e. the first 7 of 11) stored as published (highest power first) (Cephes jv mu).
constexpr double kMu[7] = {1.0, -0.14583333333333334, -0.09874131944444445, -0.14331205391589505, -0.31722720267841353, -0.9424291479571203, -3.5112030408263544};

// Transition-region polynomials in w = z^3 (A&S 9.3.23 f_k, g_k).
constexpr double kF2[2] = {-0.09, 0.08571428571428572};
constexpr double kF3[3] = {0.1367142857142857, -0.05492063492063492, -0.0044444444444444444};
constexpr double kF4[4] = {0.00135, -0.16036054421768708, 0.04259018759018759, 0.002733044733044733};
constexpr double kG1[2] = {-0.24285714285714285, 0.014285714285714285};
constexpr double kG2[3] = {-0.009, 0.19396825396825396, -0.011746031746031746};
constexpr double kG3[3] = {0.019607142857142858, -0.15983694083694083, 0.006383838383838384};

constexpr double kEps = 2.220446049250313e-16;
constexpr double kPi = 3.141592653589793;
constexpr double kMaxDouble = 1.7976931348623157e308;
constexpr double kAiry0 = 0.3550280538878172;    // Ai(0)
constexpr double kAiryP0 = 0.2588194037928068;   // -Ai'(0)
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kInvSqrtPi = 0.5641895835477563;
constexpr double kHalfInvSqrtPi = 0.28209479177387814;
constexpr double kCbrt2 = 1.2599210498948732;
constexpr double kCbrt4 = 1.5874010519681996;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kAiryMax = 103.892;
// Half-width, in units of n^(1/3), of the band around x = n where the uniform
// form is not used. With the turning-point phase formed without cancellation
// it keeps about 1e-14 down to 0.35; inside, Steed's method (orders up to
// 1e4) or the five-term transition form, which is near 1e-11 for n about 250
// and improves like n^(-10/3).
constexpr double kTransitionHalfWidth = 0.35;
// From this x on, orders below 200 that reach neither the pure power series
// nor the pure Hankel region use Steed's method (see SteedJY).
constexpr double kSteedFrom = 5.0;
// Steed's method costs about v + x steps; orders from 200 to this bound use it
// in the transition band (where the transition form holds only about 1e-12)
// and for Y below x = 3.6 sqrt(v).
constexpr double kSteedMaxOrder = 10000.0;

// Hard caps of the series, expansions and the continued fraction.
constexpr int kSeriesCap = 20000;
constexpr int kHankelCap = 500;
constexpr int kFractionCap = 30000;

double NaN() { return LibNaN(); }

// atanh(s) - s and s - atan(s) without cancellation for small s.
double AtanhMinusX(double s) {
    if (s >= 0.5) return std::atanh(s) - s;
    double s2 = s * s, term = s * s2, sum = 0.0;
    for (int k = 3; k < 200; k += 2) {
        double add = term / k;
        sum += add;
        if (add <= kEps * 0.25 * sum) break;
        term *= s2;
    }
    return sum;
}

double XMinusAtan(double s) {
    if (s >= 0.5) return s - std::atan(s);
    double s2 = s * s, term = s * s2, sum = 0.0, sg = 1.0;
    for (int k = 3; k < 200; k += 2) {
        double add = term / k;
        sum += sg * add;
        if (add <= kEps * 0.25 * sum) break;
        term *= s2;
        sg = -sg;
    }
    return sum;
}

double Inf() { return std::numeric_limits<double>::infinity(); }

// sin(pi v) and cos(pi v) with the argument reduced exactly first, to
// v = n + f with n an integer and |f| <= 1/2, so that both keep their
// relative accuracy next to their zeros (sin(pi r) for r near 1 would carry
// the rounding of pi r: 1e-8 relative at v = 7 + 2e-8).
void SinCosPi(double v, double *s, double *c) {
    const double r = std::fmod(v, 2.0);  // exact
    const double n = std::nearbyint(r);
    const double f = r - n;  // exact, in [-1/2, 1/2]
    double sf = std::sin(kPi * f), cf = std::cos(kPi * f);
    if (f == 0.0) sf = 0.0;
    if (std::fabs(f) == 0.5) cf = 0.0;
    const bool odd = std::fmod(n, 2.0) != 0.0;
    *s = odd ? -sf : sf;
    *c = odd ? -cf : cf;
}

// Y_mu(x) and Y_(mu+1)(x) for |mu| <= 1/2 and 0 < x <= 2 by Temme's series
// (N. M. Temme, J. Comput. Phys. 21, 1976):
//   Y_mu = -sum_k c_k g_k,  Y_(mu+1) = -(2/x) sum_k c_k (p_k - k g_k),
//   c_k = (-x^2/4)^k / k!,  g_k = f_k + (2/mu) sin^2(mu pi/2) q_k,
//   f_k = (k f_(k-1) + p_(k-1) + q_(k-1)) / (k^2 - mu^2),
//   p_k = p_(k-1)/(k - mu),  q_k = q_(k-1)/(k + mu),
//   p_0 = (x/2)^-mu Gamma(1+mu)/pi,  q_0 = (x/2)^mu Gamma(1-mu)/pi,
//   f_0 = (2/pi) (mu pi/sin(mu pi)) (cosh(s) G1 + (sinh(s)/s) ln(2/x) G2),
//   s = mu ln(2/x), G1 = (1/Gamma(1-mu) - 1/Gamma(1+mu))/(2 mu),
//   G2 = (1/Gamma(1-mu) + 1/Gamma(1+mu))/2.
// G1 and G2 come from the odd and even terms of the Taylor series of
// 1/Gamma(1+z), so nothing cancels as mu -> 0: unlike
// (J_mu cos(mu pi) - J_-mu)/sin(mu pi), the sums hold their accuracy at and
// next to integer orders.
static void TemmeY(double mu, double x, double *ymu, double *ymu1) {
    double odd = 0.0, even = 0.0;  // sums over the odd and even terms of 1/Gamma(1+z) at z = mu
    for (int k = 21; k >= 0; --k) {
        if (k % 2)
            odd = odd * mu * mu + kRecipGamma1p[k];
        else
            even = even * mu * mu + kRecipGamma1p[k];
    }
    const double g1 = -odd;                // (1/Gamma(1-mu) - 1/Gamma(1+mu)) / (2 mu)
    const double g2 = even;                // (1/Gamma(1-mu) + 1/Gamma(1+mu)) / 2
    const double gPlus = even + mu * odd;  // 1/Gamma(1+mu)
    const double gMinus = even - mu * odd; // 1/Gamma(1-mu)
    const double lnTwoOverX = std::log(2.0 / x);
    const double sigma = mu * lnTwoOverX;
    const double muPi = kPi * mu;
    const double ratio = mu == 0.0 ? 1.0 : muPi / std::sin(muPi);
    // e^sigma = (x/2)^-mu from pow on exact operands: exp(sigma) would carry
    // the rounding of sigma, |sigma| eps, into every term. cosh(sigma) and
    // (sinh(sigma)/sigma) ln(2/x) = sinh(sigma)/mu follow from it where
    // |sigma| is not small.
    const double e = std::pow(0.5 * x, -mu);
    double ch, shTerm;
    if (std::fabs(sigma) < 0.5) {
        ch = std::cosh(sigma);
        shTerm = (sigma == 0.0 ? 1.0 : std::sinh(sigma) / sigma) * lnTwoOverX;
    } else {
        ch = 0.5 * (e + 1.0 / e);
        shTerm = 0.5 * (e - 1.0 / e) / mu;
    }
    double f = (2.0 / kPi) * ratio * (ch * g1 + shTerm * g2);
    double p = e / (kPi * gPlus);
    double q = 1.0 / (e * kPi * gMinus);
    // (2/mu) sin^2(mu pi/2) = (mu pi^2/2) (sin(mu pi/2)/(mu pi/2))^2
    const double half = 0.5 * muPi;
    const double sinc = half == 0.0 ? 1.0 : std::sin(half) / half;
    const double r = 0.5 * kPi * muPi * sinc * sinc;
    const double d = -0.25 * x * x;
    double c = 1.0;
    double g = f + r * q;
    double sum = g, sum1 = p;
    for (int k = 1; k < 60; ++k) {
        CountStep();
        f = (k * f + p + q) / (k * k - mu * mu);
        c *= d / k;
        p /= k - mu;
        q /= k + mu;
        g = f + r * q;
        const double t = c * g, t1 = c * p - k * t;
        sum += t;
        sum1 += t1;
        if (std::fabs(t) <= kEps * 0.25 * std::fabs(sum) && std::fabs(t1) <= kEps * 0.25 * std::fabs(sum1)) break;
    }
    *ymu = -sum;
    *ymu1 = -(2.0 / x) * sum1;
}

// Y_v from Y_mu, Y_(mu+1) (v - mu a positive integer) by the upward
// recurrence Y_(k+1) = (2k/x) Y_k - Y_(k-1); once a value overflows, the
// later ones do too, so Y_v is that signed infinity (overflow hook).
static double UpwardY(double mu, double v, double x, double y0, double y1) {
    for (double k = mu + 1.0; k < v - 0.5; k += 1.0) {
        CountStep();
        if (std::isinf(y1)) break;
        const double y2 = (2.0 * k / x) * y1 - y0;
        y0 = y1;
        y1 = y2;
    }
    if (std::isinf(y1)) MathErrorHook(1, kMathOverflow);
    return y1;
}

// Y_v(x) for 0 < v < 200 and 0 < x <= 2 from Temme's pair at mu = v - n,
// |mu| <= 1/2, and the upward recurrence Y_(k+1) = (2k/x) Y_k - Y_(k-1),
// the stable direction for Y. A signed infinity (and the overflow hook)
// where Y_v is beyond the double range.
static double YvSmallX(double v, double x) {
    const double nl = std::floor(v + 0.5);
    const double mu = v - nl;
    double y0, y1;
    TemmeY(mu, x, &y0, &y1);
    if (nl == 0.0) return y0;
    return UpwardY(mu, v, x, y0, y1);
}

// (x/2)^v / Gamma(v + 1): the leading term of the power series.
double JvLeading(double v, double x) {
    if (x == 0.0) {
        if (v > 0.0) {
            MathErrorHook(1, kMathUnderflow);
            return 0.0;
        }
        MathErrorHook(1, kMathSingularity);
        double g = GammaFn(v + 1.0);
        return g < 0.0 ? -Inf() : Inf();
    }
    if (v + 1.0 > 0.0) return std::exp(v * std::log(0.5 * x) - zmLnGamma(v + 1.0));
    return std::pow(0.5 * x, v) / GammaFn(v + 1.0);
}

// The large-order methods (order n >= 200, x > 0).
// second = false gives J_n(x), true Y_n(x) (Bi in place of Ai, negated).
double JvTransition(double n, double x, bool second) {
    double c = CubeRoot(n);
    double z = (x - n) / c;
    double ai, aip, bi, bip;
    zmAiry(-kCbrt2 * z, &ai, &bi, &aip, &bip);
    if (second) {
        ai = -bi;
        aip = -bip;
    }
    if (!std::isfinite(ai) || !std::isfinite(aip)) return NaN();
    double w = z * z * z;
    double zz = z * z;
    double F[5] = {1.0, z / -5.0, PolyEvalHorner(kF2, 1, w) * zz, PolyEvalHorner(kF3, 2, w),
                   PolyEvalHorner(kF4, 3, w) * z};
    double G[4] = {0.3 * zz, PolyEvalHorner(kG1, 1, w), PolyEvalHorner(kG2, 2, w) * z,
                   PolyEvalHorner(kG3, 2, w) * zz};
    double m = CubeRoot(n * n);
    double pp = 0.0, qq = 0.0, mk = 1.0;
    for (int k = 0; k < 5; ++k) {
        pp += F[k] * mk;
        if (k < 4) qq += G[k] * mk;
        mk /= m;
    }
    return kCbrt2 * ai * pp / c + kCbrt4 * aip * qq / n;
}

double JvUniform(double n, double x, bool second) {
    double z = x / n;
    double d = 1.0 - z * z;
    double s, t, zeta, sigma;
    if (d > 0.0) {
        s = std::sqrt(d);
        t = 1.5 * AtanhMinusX(s);  // ln((1 + s)/z) - s = atanh(s) - s
        zeta = CubeRoot(t * t);
        sigma = 1.0;
    } else {
        s = std::sqrt(-d);
        t = 1.5 * XMinusAtan(s);  // s - acos(1/z) = s - atan(s)
        zeta = -CubeRoot(t * t);
        sigma = -1.0;
    }
    double m = CubeRoot(n * n);
    double ai, aip, bi, bip;
    zmAiry(m * zeta, &ai, &bi, &aip, &bip);
    double ct = CubeRoot(t);
    double h = std::fabs(1.0 / t);
    // Only the Airy pair in use is checked: Ai and Ai' underflow to 0 where
    // Bi overflows, and J is then 0, not NaN.
    if (second) {
        if (!std::isfinite(bi) || !std::isfinite(bip)) {
            MathErrorHook(1, kMathOverflow);
            return -Inf();
        }
        ai = -bi;
        aip = -bip;
    }
    if (!std::isfinite(ai) || !std::isfinite(aip) || !std::isfinite(ct) || !std::isfinite(h)) return NaN();
    static const double *const P[8] = {nullptr, kP1, kP2, kP3, kP4, kP5, kP6, kP7};
    double u[8];
    u[0] = 1.0;
    double invd = 1.0 / d;
    // s^k formed as s^(k mod 2) d^(k/2), so that for d < 0 the even powers
    // carry the sign of d (the real form of (1 - z^2)^(-k/2)).
    double sk[8] = {1.0, s, d, s * d, d * d, s * d * d, d * d * d, s * d * d * d};
    for (int k = 1; k < 8; ++k) u[k] = PolyEvalHorner(P[k], k, invd) / sk[k];
    double hp[8];
    hp[0] = 1.0;
    for (int k = 1; k < 8; ++k) hp[k] = hp[k - 1] * h;
    double pp = 0.0, qq = 0.0, f = 1.0;
    bool aOn = true, bOn = true;
    double lastA = kMaxDouble, lastB = kMaxDouble;
    double n2 = n * n;
    for (int k = 0; k <= 3; ++k) {
        if (aOn) {
            double sum = 0.0;
            for (int j = 0; j <= 2 * k; ++j) {
                double e = ((j % 4) >= 2) ? sigma : 1.0;
                sum += e * kMu[j] * hp[j] * u[2 * k - j];
            }
            double ak = f * sum;
            if (std::fabs(ak) < lastA) {
                pp += ak;
                lastA = std::fabs(ak);
            } else {
                aOn = false;
            }
        }
        if (bOn) {
            double sum = 0.0;
            for (int j = 0; j <= 2 * k + 1; ++j) {
                // real form of -zeta^(-1/2) zeta^(-3j/2) U_(2k+1-j) for zeta < 0:
                // the sign of term j is -(-1)^(j/2) for even j, (-1)^((j-1)/2) for odd j
                double e = 1.0;
                if (sigma < 0.0) e = (j % 2 == 0) ? (((j / 2) % 2 == 0) ? -1.0 : 1.0) : ((((j - 1) / 2) % 2 == 0) ? 1.0 : -1.0);
                sum += e * kLambda[j] * hp[j] * u[2 * k + 1 - j];
            }
            double bk = sum * (-f / ct);
            if (std::fabs(bk) < lastB) {
                qq += bk;
                lastB = std::fabs(bk);
            } else {
                bOn = false;
            }
        }
        if (f < kEps) break;
        f /= n2;
    }
    return std::sqrt(std::sqrt(4.0 * zeta / d)) * (ai * pp / CubeRoot(n) + aip * qq / (n * m));
}

}  // namespace

// Power series sum_k (-x^2/4)^k / (k! (v+1)_k) times (x/2)^v / Gamma(v+1).
double BesselJvSeries(double v, double x) {
    double w = -0.25 * x * x;
    double u = 1.0, y = 1.0, k = 1.0, t = 1.0;
    int it = 0;
    do {
        CountStep();
        u *= w / ((k + v) * k);
        k += 1.0;
        y += u;
        if (y != 0.0) t = std::fabs(u / y);
        if (++it >= kSeriesCap) {
            MathErrorHook(1, kMathPrecision);
            break;
        }
    } while (t > kEps);
    if (x > 0.0 && v < -1.0 && v != std::floor(v)) {
        // (x/2)^v / Gamma(v+1) in logarithms through the reflection
        // Gamma(v+1) = pi / (sin(pi (v+1)) Gamma(-v)): the two factors
        // overflow and underflow separately for large -v.
        double s, c;
        SinCosPi(v + 1.0, &s, &c);
        double lg = v * std::log(0.5 * x) + zmLnGamma(-v) + std::log(std::fabs(s) / kPi);
        return y * std::exp(lg) * (s < 0.0 ? -1.0 : 1.0);
    }
    if (x < 0.0 || v < -1.0) return y * std::pow(0.5 * x, v) / GammaFn(v + 1.0);
    return y * std::exp(v * std::log(0.5 * x) - zmLnGamma(v + 1.0));
}

// Hankel's expansion: J = sqrt(2/(pi x)) (P cos theta - Q sin theta),
// Y = sqrt(2/(pi x)) (P sin theta + Q cos theta), summed to the smallest
// term; theta = x - (v/2 + 1/4) pi with cos and sin expanded over x and the
// order phase so that large x keeps its phase.
static void HankelJY(double v, double x, double *jv, double *yv) {
    double m = 4.0 * v * v;
    double z = 8.0 * x;
    double u = (m - 1.0) / z;
    double p = 1.0, q = u, sign = 1.0, k = 1.0, j = 1.0, conv = 1.0, pp = 0.0, qq = 0.0;
    bool recorded = false;
    double t;
    int it = 0;
    do {
        CountStep();
        k += 2.0;
        j += 1.0;
        sign = -sign;
        u *= (m - k * k) / (j * z);
        p += sign * u;
        k += 2.0;
        j += 1.0;
        u *= (m - k * k) / (j * z);
        q += sign * u;
        t = std::fabs(u / p);
        if (t < conv) {
            conv = t;
            pp = p;
            qq = q;
            recorded = true;
        }
        if (std::isnan(t)) break;
        if (++it >= kHankelCap) break;
    } while (t > kEps && !(recorded && t > conv));
    double sphi, cphi;
    SinCosPi(std::fmod(0.5 * v + 0.25, 2.0), &sphi, &cphi);
    double sx = std::sin(x), cx = std::cos(x);
    double ct = cx * cphi + sx * sphi;
    double st = sx * cphi - cx * sphi;
    double f = std::sqrt(2.0 / (x * kPi));
    if (jv) *jv = (pp * ct - st * qq) * f;
    if (yv) *yv = (pp * st + ct * qq) * f;
}

double BesselJvHankel(double v, double x) {
    double j;
    HankelJY(v, x, &j, nullptr);
    return j;
}

static bool SteedJY(double v, double x, double *jv, double *yv);

// J_n(x) and Y_n(x) for n >= 200, x > 0: power series (J) and the uniform
// expansion (Y) for x below 3.6 sqrt(n), Hankel above (n/3.6)^2, otherwise
// the transition form for |x - n| <= 0.7 n^(1/3) and the uniform form.
static void LargeOrderJY(double n, double x, double *jv, double *yv) {
    if (3.6 * std::sqrt(n) > x) {
        if (jv) *jv = BesselJvSeries(n, x);
        // Y by Steed's method where it reaches (its upward recurrence is the
        // stable direction for Y); the uniform form there carries an
        // exponent of several hundred and loses about 1e-12.
        if (yv && !SteedJY(n, x, nullptr, yv)) *yv = JvUniform(n, x, true);
        return;
    }
    if (3.6 * std::sqrt(x) > n) {
        HankelJY(n, x, jv, yv);
        return;
    }
    double z = (x - n) / CubeRoot(n);
    bool tr = std::fabs(z) <= kTransitionHalfWidth;
    if (tr && SteedJY(n, x, jv, yv)) return;
    if (jv) *jv = tr ? JvTransition(n, x, false) : JvUniform(n, x, false);
    if (yv) *yv = tr ? JvTransition(n, x, true) : JvUniform(n, x, true);
}

// J_v(x) and Y_v(x) for 0 <= v < 200 and x >= 2 by Steed's method: the
// continued fraction for J_v/J_(v-1) gives unnormalised J backwards from v
// to mu in [-1/2, 1/2); the continued fraction for the Hankel ratio
// H'_mu/H_mu = p + iq (complex, converging for x >= 2) and the Wronskian
// J Y' - J' Y = 2/(pi x) then fix J_mu and Y_mu; Y runs upwards to v.
// Neither the power series nor Hankel's expansion cancels here, which is
// where they meet for small orders (8 < x < 25) and lose up to 1e-11.
void BesselJYLargeOrder(double n, double x, double *jv, double *yv) { LargeOrderJY(n, x, jv, yv); }

static bool SteedJY(double v, double x, double *jv, double *yv) {
    if (!(v >= 0.0) || !(v <= kSteedMaxOrder) || !(x >= 2.0) || !(x <= 2.0 * kSteedMaxOrder)) return false;
    double nl = std::floor(v + 0.5);
    double mu = v - nl;  // in [-1/2, 1/2)
    // Unnormalised backward recurrence J_(k-1) = (2k/x) J_k - J_(k+1) from an
    // order N far above x (where J_N > 0 and the start (0, 1) has died out by
    // the time the recurrence reaches v) down to mu; rescaled as needed. The
    // value at order v is kept with its scale.
    int64_t above = static_cast<int64_t>(std::ceil(std::max(0.0, x - v)) + 40.0 + 4.0 * std::ceil(std::sqrt(x)));
    int64_t steps = above + static_cast<int64_t>(nl);  // from order N = v + above down to mu = v - nl
    double jk1 = 0.0, jk = 1.0, uv = (above == 0) ? 1.0 : 0.0;
    for (int64_t i = 0; i < steps; ++i) {
        CountStep();
        double k = v + static_cast<double>(above - i);  // order of jk
        double jm = (2.0 * k / x) * jk - jk1;
        jk1 = jk;
        jk = jm;
        if (i + 1 == above) uv = jk;  // order v reached
        if (std::fabs(jk) > 1e250) {
            jk *= 1e-250;
            jk1 *= 1e-250;
            uv *= 1e-250;
        }
    }
    // now jk ~ J_mu, jk1 ~ J_(mu+1); value of unnormalised J_v is 1e-scaleLog relative
    double fmu = mu / x - jk1 / jk;  // J'_mu / J_mu
    // p + iq = -1/(2x) + i + (i/x) a1 / (2(x + i) + a2 / (2(x + 2i) + ...)), a_k = (k - 1/2)^2 - mu^2,
    // by the modified Lentz method in complex arithmetic.
    using cx = std::complex<double>;
    const double tiny = 1e-150;  // stands for a zero denominator; its square stays normal
    cx f = tiny, C = f, Dd = 0.0;
    for (int k = 1; k < 10000; ++k) {
        CountStep();
        double ak = (k - 0.5) * (k - 0.5) - mu * mu;
        cx bk(2.0 * x, 2.0 * k);
        cx t = bk + ak * Dd;
        if (std::abs(t) < tiny) t = tiny;
        Dd = 1.0 / t;
        C = bk + ak / C;
        if (std::abs(C) < tiny) C = tiny;
        cx del = C * Dd;
        f *= del;
        if (std::abs(del.real() - 1.0) + std::abs(del.imag()) < kEps) break;
    }
    cx frac = f;  // the tiny start stands for b0 = 0: f = a1/(b1 + a2/(b2 + ...))
    // p + iq = -1/(2x) + i + (i/x) frac
    double p = -0.5 / x - frac.imag() / x;
    double q = 1.0 + frac.real() / x;
    double gam = (p - fmu) / q;
    double w = 2.0 / (kPi * x);
    double jmu = std::sqrt(w / ((p - fmu) * gam + q));
    if (jk < 0.0) jmu = -jmu;
    double ymu = gam * jmu;
    double ymup = ymu * (p + q / gam);
    double y1 = mu / x * ymu - ymup;  // Y_(mu+1)
    // J_v = J_mu (J_v / J_mu), both unnormalised values on the same scale
    if (jv) *jv = jmu * (uv / jk);
    if (yv) *yv = (nl == 0.0) ? ymu : UpwardY(mu, v, x, ymu, y1);
    return true;
}

// J_k(x)/J_n(x) by the continued fraction for J_n/J_(n-1) and backward
// recurrence; see the header for the meaning of *n and *k on return.
double BesselJvRecur(double x, double *n, double *k) {
    bool negative = *n < 0.0;
    double xk = -x * x;
    double r = 0.0;
    for (;;) {
        Convergents cf{0.0, 1.0, x, 2.0 * (*n)};
        double y = cf.q1, ans = 1.0;
        for (int it = 0; it < kFractionCap; ++it) {
            CountStep();
            y += 2.0;
            double p = cf.p1 * y + cf.p2 * xk;
            double q = cf.q1 * y + cf.q2 * xk;
            if (std::fabs(q) > kEps) r = p / q;
            // The test needs r != 0 only; with |r| tiny (x tiny against the
            // order) it still converges.
            if (r != 0.0) {
                if (std::fabs((ans - r) / r) < kEps) break;
                ans = r;
            }
            cf.shift(p, q);
            if (it + 1 == kFractionCap) MathErrorHook(1, kMathPrecision);
        }
        if (negative && std::fabs(r) < 0.125) {
            *n -= 1.0;
            negative = false;
            continue;
        }
        break;
    }
    double pk = 1.0, pkm1 = 1.0 / r, pkm2 = 0.0;
    double kk = *n - 1.0;
    double s = 2.0 * kk;
    // The loop runs |n - k| steps, bounded since both orders are below 200
    // in magnitude on every call path.
    do {
        CountStep();
        pkm2 = (pkm1 * s - pk * x) / x;
        kk -= 1.0;
        s -= 2.0;
        pk = pkm1;
        pkm1 = pkm2;
    } while (kk > *k + 0.5);
    double ans;
    if (*k >= 0.0 && std::fabs(pk) > std::fabs(pkm2)) {
        kk += 1.0;
        ans = pk;
    } else {
        ans = pkm2;
    }
    *k = kk;
    return ans;
}

// J_v(x).
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: v in
// [-250.5, 1000.5], x in [1e-17, 1e5] across every switch (error against the envelope and the
// conditioning in v), 287 points, peak 49, rms 3.2 ulps (2^-52).
double zmBesselJr(double v, double x) {
    if (std::isnan(x) || std::isinf(x)) return NaN();
    double av = std::fabs(v);
    bool integer = (av == std::floor(av));
    if (v < -200.0 && !integer) {
        // J_-m = cos(m pi) J_m - sin(m pi) Y_m, m = -v > 200
        if (x < 0.0) {
            MathErrorHook(1, kMathDomain);
            return NaN();
        }
        if (std::fabs(x) < kEps) return JvLeading(v, x);
        double jm, ym, s, c;
        LargeOrderJY(-v, x, &jm, &ym);
        SinCosPi(-v, &s, &c);
        if (std::isinf(ym)) return (-s * ym > 0.0) ? Inf() : -Inf();
        return c * jm - s * ym;
    }
    double sign = 1.0;
    double n;
    if (integer) {
        double i = av - 16384.0 * std::floor(av / 16384.0);
        bool odd = std::fmod(i, 2.0) != 0.0;
        if (v < 0.0 && odd) sign = -1.0;
        if (x < 0.0) {
            x = -x;
            if (odd) sign = -sign;
        }
        if (av == 0.0) return BesselJn(0, x);
        if (av <= 2147483647.0) return sign * BesselJn(static_cast<int32_t>(av), x);
        n = av;
    } else {
        n = v;
        if (x < 0.0) {
            MathErrorHook(1, kMathDomain);
            return NaN();
        }
    }
    if (std::isnan(n)) return NaN();
    if (std::fabs(x) < kEps) return sign * JvLeading(n, x);
    double a = std::fabs(n);
    if (a > 17.0) {
        if (3.6 * std::sqrt(a) > std::fabs(x)) return sign * BesselJvSeries(n, x);
        if (3.6 * std::sqrt(std::fabs(x)) > a) return sign * BesselJvHankel(n, x);
    }
    if (a >= 200.0) {
        double c = CubeRoot(n);
        double z = (x - n) / c;
        if (std::fabs(z) <= kTransitionHalfWidth) {
            double jm;
            if (SteedJY(n, x, &jm, nullptr)) return sign * jm;
            return sign * JvTransition(n, x, false);
        }
        return sign * JvUniform(n, x, false);
    }
    if (x >= kSteedFrom && x <= 1000.0) {
        double jm, ym;
        if (SteedJY(a, x, &jm, n < 0.0 ? &ym : nullptr)) {
            if (n > 0.0) return sign * jm;
            double s, c;
            SinCosPi(a, &s, &c);  // J_-a = cos(a pi) J_a - sin(a pi) Y_a
            return sign * (c * jm - s * ym);
        }
    }
    double K = 3.6 * std::sqrt(std::fabs(x));
    if (!(K > 17.0)) K = 2.0;
    double k, q;
    if (a > K + 3.0) {
        if (n < 0.0) K = -K;
        k = std::floor(K) + (n - std::floor(n));
        if (n > 0.0) {
            q = BesselJvRecur(x, &n, &k);
        } else {
            double t = k, kp = n;
            q = BesselJvRecur(x, &t, &kp);
            k = t;
        }
        if (q == 0.0) return 0.0;
    } else {
        k = n;
        q = 1.0;
    }
    double ak = std::fabs(k);
    double b = (ak >= 26.0) ? 0.9 * ak : (0.0083 * ak + 0.09) * ak + 12.9;
    double y = (x > b) ? BesselJvHankel(k, x) : BesselJvSeries(k, x);
    return (n > 0.0) ? sign * (y / q) : sign * (y * q);
}

// Y_v(x).
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: as
// for zmBesselJr, 287 points, peak 49, rms 3.4 ulps (2^-52).
double zmBesselYr(double v, double x) {
    if (std::isnan(x) || std::isinf(x)) return NaN();
    if (x <= 0.0) {
        MathErrorHook(1, kMathDomain);
        return NaN();
    }
    if (std::isnan(v)) return NaN();
    double f = std::floor(v);
    if (std::fabs(v - f) < 1e-08) {
        if (v == f) {
            if (v > 2147483647.0 || v < -2147483647.0) {
                MathErrorHook(1, kMathDomain);
                return NaN();
            }
            return BesselYn(static_cast<int32_t>(v), x);
        }
        MathErrorHook(1, kMathPrecision);
    }
    if (std::fabs(v) >= 200.0) {
        // J_-v is out of reach of the small-order methods: the large-order
        // forms give Y directly; Y_-m = sin(m pi) J_m + cos(m pi) Y_m.
        double m = std::fabs(v);
        double jm, ym;
        LargeOrderJY(m, x, v < 0.0 ? &jm : nullptr, &ym);
        if (v > 0.0) return ym;
        double s, c;
        SinCosPi(m, &s, &c);
        return s * jm + c * ym;
    }
    // Orders below 200: Y_m for m = |v| by a method that does not cancel at
    // or next to integer orders, then Y_-m = sin(m pi) J_m + cos(m pi) Y_m.
    // Temme's series up to x = 2, Steed's method from there (it needs
    // x >= 2), Hankel's expansion far out where it converges for the order.
    {
        const double m = std::fabs(v);
        double jm = 0.0, ym = 0.0;
        bool done = true;
        if (x <= 2.0) {
            ym = YvSmallX(m, x);
            if (v < 0.0) jm = zmBesselJr(m, x);
        } else if (x > 1000.0 && 3.6 * std::sqrt(x) > m) {
            HankelJY(m, x, v < 0.0 ? &jm : nullptr, &ym);
        } else {
            done = SteedJY(m, x, v < 0.0 ? &jm : nullptr, &ym);
        }
        if (done) {
            if (v > 0.0) return ym;
            double s, c;
            SinCosPi(m, &s, &c);
            if (std::isinf(ym)) return (c * ym > 0.0) ? Inf() : -Inf();
            return s * jm + c * ym;
        }
    }
    double a = zmBesselJr(v, x), b = zmBesselJr(-v, x);
    double s, c;
    SinCosPi(v, &s, &c);
    if (std::isfinite(a) && std::isinf(b)) {
        // J_-v beyond the double range makes Y_v so too
        MathErrorHook(1, kMathOverflow);
        return (-b / s > 0.0) ? Inf() : -Inf();
    }
    if (std::isinf(a) && std::isfinite(b) && c != 0.0) {
        MathErrorHook(1, kMathOverflow);
        return (a * c / s > 0.0) ? Inf() : -Inf();
    }
    if (!std::isfinite(a) || !std::isfinite(b)) return NaN();
    return (a * c - b) / s;
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: n in
// [0, 250], x in [1e-17, 1e4], 42 points, peak 38, rms 6 ulps (2^-52).
// For 0 < x <= 1 and n >= 0 the power series
//   j_n(x) = x^n/(2n+1)!! sum_k (-x^2/2)^k / (k! (2n+3)(2n+5)...(2n+2k+1)),
// whose leading factor is built as the product of x/(2k+1), so that it
// underflows only where j_n itself does (sqrt(pi/(2x)) J_(n+1/2)(x) lost
// j_1(1e-222) = 3.3e-223 to the underflow of J_(3/2)).
double zmBesselJs(int32_t n, double x) {
    double edge;
    if (BesselOffDomain(x, true, &edge)) return edge;
    if (x == 0.0) return n == 0 ? 1.0 : 0.0;
    if (n >= 0 && x <= 1.0) {
        double lead = 1.0;
        for (int32_t k = 1; k <= n && lead != 0.0; ++k) lead *= x / (2.0 * k + 1.0);
        if (lead == 0.0) {
            MathErrorHook(1, kMathUnderflow);
            return 0.0;
        }
        const double h = -0.5 * x * x;
        double term = 1.0, sum = 1.0;
        for (int k = 1; k < 40; ++k) {
            term *= h / (k * (2.0 * n + 2.0 * k + 1.0));
            sum += term;
            if (std::fabs(term) <= 0x1p-54 * std::fabs(sum)) break;
        }
        return lead * sum;
    }
    return std::sqrt(kHalfPi / x) * zmBesselJr(static_cast<double>(n) + 0.5, x);
}

// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: n in
// [0, 250], x in [1e-17, 1e4], 42 points, peak 345, rms 62 ulps (2^-52).
double zmBesselYs(int32_t n, double x) {
    double edge;
    if (BesselOffDomain(x, true, &edge)) return edge;
    if (x == 0.0) {
        MathErrorHook(1, kMathSingularity);
        return -Inf();
    }
    return std::sqrt(kHalfPi / x) * zmBesselYr(static_cast<double>(n) + 0.5, x);
}

// Airy functions; every output is written only when its pointer is not null.
// Measured by tests/special/accuracy_test.cpp (SpecialAccuracy.AgainstMpmath) against mpmath: x in
// [-100, 103.8] across -2.09, 2.09, 8.32 (Ai; envelope for x < 0); Bi peak 401, Ai' 171, Bi' 402,
// 22 points, peak 171, rms 41 ulps (2^-52).
namespace {

// The phase zeta = (2/3) y^(3/2) of Ai and Bi at x = -y, reduced by a
// multiple of 2 pi. Rounding zeta to a double costs eps zeta radians (up to
// 1e-11 relative already at y = 2000), so zeta is formed and reduced in
// double-double: t = sqrt(y) with its correction, y t exactly, the division
// by 3 with its remainder, and 2 pi in three parts (Cody and Waite). Past
// 2^52 radians the multiple is no longer an integer double and the rounded
// zeta is returned as it is.
double AiryReducedPhase(double y, double t, double zeta) {
    using twofold::DD;
    using twofold::TwoProd;
    if (!(zeta < 0x1p52)) return zeta;
    const DD tt = TwoProd(t, t);
    const double tLo = ((y - tt.hi) - tt.lo) / (t + t);
    const DD yt = TwoProd(y, t);
    const DD p = twofold::TwoSum(2.0 * yt.hi, 2.0 * (yt.lo + y * tLo));  // 2 y^(3/2)
    const double q = p.hi / 3.0;
    const DD q3 = TwoProd(3.0, q);
    const double qLo = (((p.hi - q3.hi) - q3.lo) + p.lo) / 3.0;
    constexpr double kTwoPi1 = 6.283185307179586, kTwoPi2 = 2.4492935982947064e-16,
                     kTwoPi3 = -5.989539619436679e-33;
    const double n = std::nearbyint(q / kTwoPi1);
    if (n == 0.0) return q + qLo;
    const DD a = TwoProd(n, kTwoPi1), b = TwoProd(n, kTwoPi2);
    // q and n 2 pi agree to within a factor of two, so q - a.hi is exact.
    return (q - a.hi) + ((((qLo - a.lo) - b.hi) - b.lo) - n * kTwoPi3);
}

}  // namespace

void zmAiry(double x, double *ai, double *bi, double *aip, double *bip) {
    double vai = 0.0, vbi = 0.0, vaip = 0.0, vbip = 0.0;
    bool deriv = (aip != nullptr) || (bip != nullptr);
    if (std::isnan(x)) {
        vai = vbi = vaip = vbip = NaN();
    } else if (IsInfSign(x) == 1 || x > kAiryMax) {
        vai = 0.0;
        vaip = 0.0;
        vbi = Inf();
        vbip = kMaxDouble;
    } else if (IsInfSign(x) == -1) {
        vai = 0.0;
        vbi = 0.0;
        vaip = vbip = kMaxDouble;
    } else if (x < -2.09) {
        double t = std::sqrt(-x);
        double zeta = -2.0 * x * t / 3.0;
        const double phase = AiryReducedPhase(-x, t, zeta);
        double r = std::sqrt(t);
        double k = kInvSqrtPi / r;
        double z = 1.0 / zeta;
        double w = z * z;
        double uf = 1.0 + w * PolyEvalHorner(kAFN, 8, w) / PolyEvalMonic(kAFD, 9, w);
        double ug = z * PolyEvalHorner(kAGN, 10, w) / PolyEvalMonic(kAGD, 10, w);
        // theta = zeta + pi/4
        double sz = std::sin(phase), cz = std::cos(phase);
        constexpr double kSqrtHalf = 0.7071067811865476;
        double st = (sz + cz) * kSqrtHalf, ct = (cz - sz) * kSqrtHalf;
        vai = (st * uf - ct * ug) * k;
        vbi = (ct * uf + st * ug) * k;
        vaip = vbip = 0.0;
        if (deriv) {
            uf = 1.0 + w * PolyEvalHorner(kAPFN, 8, w) / PolyEvalMonic(kAPFD, 9, w);
            ug = z * PolyEvalHorner(kAPGN, 10, w) / PolyEvalMonic(kAPGD, 10, w);
            k = kInvSqrtPi * r;
            vaip = -k * (ct * uf + st * ug);
            vbip = (st * uf - ct * ug) * k;
        }
    } else {
        bool bSeries = true;
        bool aSeries = true;
        if (x >= 2.09) {
            aSeries = false;
            double t = std::sqrt(x);
            double zeta = (x + x) * t / 3.0;
            double g = std::exp(zeta);
            double r = std::sqrt(t);
            double z = 1.0 / zeta;
            vai = (PolyEvalHorner(kAN, 7, z) / PolyEvalHorner(kAD, 7, z)) * kInvSqrtPi / ((r + r) * g);
            vaip = (PolyEvalHorner(kAPN, 7, z) / PolyEvalHorner(kAPD, 7, z)) * (-kHalfInvSqrtPi * r / g);
            if (x > 8.3203353) {
                bSeries = false;
                vbi = (z * PolyEvalHorner(kBN16, 4, z) / PolyEvalMonic(kBD16, 5, z) + 1.0) * (kInvSqrtPi * g) / r;
                vbip = (kInvSqrtPi * g * r) * (z * PolyEvalHorner(kBPPN, 4, z) / PolyEvalMonic(kBPPD, 5, z) + 1.0);
            }
        }
        if (bSeries) {
            double w = x * x * x;
            double f = 1.0, g = x, uf = 1.0, ug = x, k = 1.0;
            int it = 0;
            do {
                uf = uf * w / (k + 1.0) / (k + 2.0);
                ug = ug * w / (k + 2.0) / (k + 3.0);
                k += 3.0;
                f += uf;
                g += ug;
            } while (std::fabs(uf / f) > kEps && ++it < 200);
            if (aSeries) vai = kAiry0 * f - kAiryP0 * g;
            vbi = kSqrt3 * (kAiry0 * f + kAiryP0 * g);
            if (deriv) {
                f = x * x / 2.0;
                uf = f / 3.0;
                ug = w / 3.0;
                g = 1.0 + ug;
                k = 4.0;
                it = 0;
                do {
                    ug = ug / k;
                    uf = uf * w / (k + 1.0);
                    ug = ug * w / (k + 2.0);
                    f += uf;
                    uf = uf / (k + 2.0);
                    g += ug;
                    k += 3.0;
                } while (std::fabs(ug / g) > kEps && ++it < 200);
                if (aSeries) vaip = kAiry0 * f - kAiryP0 * g;
                vbip = kSqrt3 * (kAiry0 * f + kAiryP0 * g);
            }
        }
    }
    if (ai) *ai = vai;
    if (bi) *bi = vbi;
    if (aip) *aip = vaip;
    if (bip) *bip = vbip;
}
