// Classic IIR designs: Butterworth, Chebyshev, inverse Chebyshev, elliptic
// and Bessel, as lowpass (type 0), highpass (1), bandpass (2) or bandstop (3)
// filters, written as cascade stages in the layout of filters/iir_filter.h.
//
// Every design maps an analog lowpass prototype to the z-plane by the
// bilinear transform with tangent prewarping: K = tan(pi fl / fs) for
// lowpass and highpass, Kl = tan(pi fl / fs), Kh = tan(pi fh / fs),
// W = Kh - Kl, P = Kh Kl for band designs (s -> (s^2 + P)/(W s) and its
// reciprocal). Each prototype section (the real pole of an odd order, then
// one complex pole pair after another) becomes one second-order stage for
// lowpass and highpass, and one fourth-order stage for band designs. The
// fourth-order band stage is the product of two second-order stages formed
// in closed form: the band transform sends the pole pair p, p* to the roots
// q, P/q of s^2 - p W s + P and their conjugates, and each conjugate pair
// (never a pairing by root order) makes one second-order stage. Second-order
// band stages therefore come without any root finding.
//
// Stage order and sizes, with s2 = (N + 1) >> 1:
//   lowpass/highpass, form 0: s2 stages of order 2; for odd N stage 0 is the
//     first-order section (a2 = b2 = 0);
//   lowpass/highpass, form 1: (s2 + 1) >> 1 stages of order 4, consecutive
//     pairs merged; when s2 is odd stage 0 stands alone, zero padded;
//   band, form 1: s2 stages of order 4; for odd N stage 0 is the
//     second-order section of the real pole, zero padded;
//   band, form 0: 2 s2 stages of order 2; for odd N the real-pole section is
//     followed by a pass-through stage (a = 0, 0; b = 1, 0, 0).
// Every stage has unit gain at the reference frequency (zero for lowpass
// and bandstop, fs/2 for highpass, the band centre tan^2 = P for bandpass)
// except where a family puts its overall factor: the even-order Chebyshev
// 1/sqrt(E) on the first stage (lowpass, highpass) or the last fourth-order
// stage (band; its first second-order half in form 0), the even-order
// elliptic 1/sqrt(1 + eps^2) on the first complex-pair stage, and the Bessel
// gain c per pole.
//
// Check order of every core (a NaN or infinite frequency, ripple or
// attenuation is refused, by the code of the check it fails):
//   order < 1: -20021; type < 2: fh := (fs/2 + fl)/2;
//   fl, fh, fs not finite or not positive, or fh <= fl: -20023;
//   then the family's own order of -20020 (an edge above fs/2), -20024
//   (ripple), -20025 (attenuation), -20028 (elliptic ripple >= attenuation);
//   type outside 0..3 or form outside 0..1: -20061;
//   cluster capacities below the sizes above: -20066.
#pragma once

#include "filters/iir_filter.h"
#include "zm/errors.h"
#include "zm/types.h"

// Lengths of a and b for a design of the given order, type and form (the
// head's sizing: type < 2 is sized as lowpass, any non-zero form as 1).
// Returns false when the order is below 1.
bool IIRDesignLengths(int32_t order, int32_t type, int32_t form, int64_t *na, int64_t *nb);

errnum zmBWCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh);
errnum zmChebyshevCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh, floatnum ripple);
errnum zmInvChebyshevCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh, floatnum attenuation);
errnum zmEllipticCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh, floatnum ripple,
                       floatnum attenuation);
// Bessel: the prototype poles are the reciprocals of the eigenvalues of a
// tridiagonal matrix whose characteristic polynomial is the reverse Bessel
// polynomial, normalised so that the magnitude is 1/sqrt(2) at w = 1 (the
// -3 dB point found by a safeguarded Newton iteration on log|H|^2). The
// scaling of the polynomial is computed in logarithms, so no order
// overflows. Orders above kMaxBesselOrder are refused with -20021 after the
// common checks: the eigenproblem's cost grows as the cube of the order (75
// ms at 400, 0.6 s at 1000). Extra codes: -20062 (the -3 dB iteration or the
// eigenvalue solver did not converge), -20001.
inline constexpr int32_t kMaxBesselOrder = 400;
errnum zmBesselCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh);

// Second-order stages (s2 of them) merged pairwise into (s2 + 1) >> 1
// fourth-order stages; for odd s2 stage 0 stands alone, zero padded.
// -20066 when an array is shorter than those counts need.
errnum MergeSecondOrderStages(const floatnum *a2, sizenum na2, const floatnum *b2, sizenum nb2, sizenum s2,
                              floatnum *a4, sizenum na4, floatnum *b4, sizenum nb4);

// ---------------------------------------------------------------- elliptic numerics

// K of the modulus whose complement is kc, by the arithmetic-geometric mean.
floatnum CompleteEllipticKByAGM(floatnum kc);
// The modulus whose nome is exp(-pi x) (theta-function quotient).
floatnum EllipticModulusFromNome(floatnum x);
// F(arctan w | modulus with complement kc): the inverse of the Jacobi sc.
floatnum EllipticInverseSc(floatnum w, floatnum kc);
// sn, cn, dn at u for the modulus whose complement is kc, by descending
// Landen transformations; every level of the mean sequence is used.
errnum JacobiSnCnDn(floatnum *sn, floatnum *cn, floatnum *dn, floatnum u, floatnum kc);

struct EllipticParams {
    double eps, k1, k1c, K1, K1c, k, kc, Kk, Kkc, nu, sv, cv, dv;
};
// The prototype quantities for order N, ripple and attenuation in dB: the
// selectivity k from the degree equation, and sv, cv, dv, the Jacobi
// functions of modulus k' at the pole offset nu.
errnum EllipticParameters(sizenum N, floatnum ripple, floatnum attenuation, EllipticParams *p);

// Bessel prototype poles for order N, normalised to -3 dB at w = 1 (N
// complex values, conjugate pairs with the positive imaginary part first),
// and the gain c per pole. 0, -20001, -20062 or the eigen solver's code.
errnum BesselPrototype(sizenum N, complexnum *poles, floatnum *c);
