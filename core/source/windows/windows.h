// Window functions: every window kind as an in-place core on real and complex
// samples, the dispatcher by kind, the symmetric and scaled forms and the two
// window constants (equivalent noise bandwidth, coherent gain).
//
// Conventions shared by every core here:
//   - The periodic (DFT-even) window of n points: samples k = 0..n-1 of a
//     window of period n, centre at n/2, w[k] = w[n-k]. The cosine-tapered,
//     force and exponential windows have their own index rules.
//   - In place: x[k] *= w[k]; complex samples get the same real weight on
//     both parts.
//   - n < 1 gives -20003 (force and exponential: n < 2 gives -20006); n = 1
//     leaves the sample unchanged unless the kind says otherwise (triangle
//     sets it to 0, Kaiser scales it by 1/I0(beta)).
//   - Scratch is taken before any sample is touched, so -20001 leaves the
//     samples unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Window constants of one window, two float64 in this order. The public
// header defines the same record under the same guard.
#ifndef ANALYSIS_WINDOW_CONSTS_DEFINED
#define ANALYSIS_WINDOW_CONSTS_DEFINED
struct WindowConsts {
    double enbw;           // equivalent noise bandwidth in bins: n sum(w^2) / (sum w)^2
    double coherentGain;   // mean value: sum(w) / n
};
#endif
static_assert(sizeof(WindowConsts) == 16, "WindowConsts is two float64");
static_assert(offsetof(WindowConsts, coherentGain) == 8, "coherentGain at byte 8");

// Window kind codes.
enum WindowKindCode : int32_t {
    kWinRectangle = 0,
    kWinHanning = 1,
    kWinHamming = 2,
    kWinBlackmanHarris3 = 3,
    kWinExactBlackman = 4,
    kWinBlackman = 5,
    kWinFlatTop = 6,
    kWinBlackmanHarris4 = 7,
    kWinBlackmanHarris7 = 8,
    kWinLowSidelobe = 9,
    kWinBlackmanNuttall = 11,
    kWinCosTapered = 12,
    kWinTriangle = 30,
    kWinBartHann = 31,
    kWinBohman = 32,
    kWinParzen = 33,
    kWinWelch = 34,
    kWinKaiser = 60,
    kWinDolphChebyshev = 61,
    kWinGaussian = 62,
    kWinForce = 64,
    kWinExponential = 65,
};

// Most coefficients of a fixed cosine-sum set.
constexpr int32_t kMaxCosWinCoefs = 7;

// ---------------------------------------------------------------- cosine sums

// The coefficient set of a cosine-sum kind (0 to 9, 11) into coefficients
// (room for kMaxCosWinCoefs) and its count; count 0 for any other kind.
// Always returns 0.
errnum CosWinCoefs(intnum kind, floatnum *coefficients, sizenum *count);

// General cosine window w[k] = (1/d) sum_j (-1)^j a_j cos(2 pi j k / n),
// d = a_0 when scaled, else 1. n < 1: -20003; n = 1: 0, unchanged; count < 1:
// -20003; {1.0}: 0, unchanged; scaled with a_0 = 0: -20141.
errnum zmGenCosWin(floatnum *x, sizenum n, const floatnum *coefficients, sizenum count, intnum scaled);
errnum zmCxGenCosWin(complexnum *x, sizenum n, const floatnum *coefficients, sizenum count, intnum scaled);

// Cosine-sum window of a kind: n < 1: -20003; a kind without coefficients:
// -20061.
errnum zmAllCosWin(floatnum *x, sizenum n, intnum kind, intnum scaled);
errnum zmCxAllCosWin(complexnum *x, sizenum n, intnum kind, intnum scaled);

// The plain-pointer entry other families call (multi-tone measurement):
// multiplies x in place by the periodic cosine-sum window of a kind (0 to 9,
// 11), divided by a_0 when scaled is non-zero. n < 1: -20003; any other kind:
// -20061.
errnum AllCosWinEntry(floatnum *x, int32_t n, int32_t kind, int32_t scaled);

// ---------------------------------------------------------------- other kinds

// Triangle: w[k] = 2k/n up to the centre, 2(n-k)/n after it; x[0] is set to
// 0 (n = 1 included).
errnum zmTriangleWin(floatnum *x, sizenum n);
errnum zmCxTriangleWin(complexnum *x, sizenum n);

// Window value routines of n points into w (n >= 1; each returns 0).
errnum BartHannWindow(floatnum *w, sizenum n);
errnum BohmanWindow(floatnum *w, sizenum n);
errnum ParzenWindow(floatnum *w, sizenum n);
errnum WelchWindow(floatnum *w, sizenum n);

// Apply cores of the kinds 31 to 34: dst[k] = x[k] * w[k], dst null meaning
// in place. n < 1: -20003; n = 1: 0, nothing written.
errnum zmBartHannWin(floatnum *x, sizenum n, floatnum *dst);
errnum zmCxBartHannWin(complexnum *x, sizenum n, complexnum *dst);
errnum zmBohmanWin(floatnum *x, sizenum n, floatnum *dst);
errnum zmCxBohmanWin(complexnum *x, sizenum n, complexnum *dst);
errnum zmParzenWin(floatnum *x, sizenum n, floatnum *dst);
errnum zmCxParzenWin(complexnum *x, sizenum n, complexnum *dst);
errnum zmWelchWin(floatnum *x, sizenum n, floatnum *dst);
errnum zmCxWelchWin(complexnum *x, sizenum n, complexnum *dst);

// Kaiser: w[k] = I0(beta sqrt(1 - t^2)) / I0(beta), t = 1 - 2k/n, with an
// I0 accurate to a few ulps for every finite beta (the ratio is formed from
// exponentially scaled values, so large beta does not overflow). The centre
// of an even length keeps weight 1.
errnum zmKaiser(floatnum *x, sizenum n, floatnum beta);
errnum zmCxKaiser(complexnum *x, sizenum n, floatnum beta);
// I0(x) e^-|x|, and the Kaiser weight I0(a)/I0(b) for 0 <= a <= b.
double ScaledBesselI0(double x);
double KaiserRatio(double a, double b);

// Dolph-Chebyshev with a linear main-lobe to side-lobe ratio (below 1 taken
// as 1; NaN gives a NaN window). symmetric: the symmetric window of n
// points; otherwise the periodic window (the first n of n + 1 points).
// Largest weight 1.
errnum zmDolChebyWin(floatnum *x, sizenum n, intnum symmetric, floatnum ratio);
errnum zmCxDolChebyWin(complexnum *x, sizenum n, intnum symmetric, floatnum ratio);
// The symmetric window of m >= 1 points into w and its largest value.
errnum DolChebyWindow(floatnum *w, floatnum *maximum, sizenum m, floatnum ratio);

// Gaussian with relative deviation sigma (sigma <= 0 taken as 0.2; NaN
// gives a NaN window): symmetric exp(-0.5 ((k - (n-1)/2)/(sigma n))^2), or
// the periodic window, the first n samples of the symmetric n + 1.
errnum zmGaussWin(floatnum *x, sizenum n, intnum symmetric, floatnum sigma);
errnum zmCxGaussWin(complexnum *x, sizenum n, intnum symmetric, floatnum sigma);

// Cosine taper of fraction r: r <= 0 unchanged, r >= 1 the periodic Hanning
// window, otherwise both ends 0 and sin^2 ramps over m = trunc(r n / 2)
// samples at each end. A NaN r is refused with -20068.
errnum zmCosTapered(floatnum *x, sizenum n, floatnum fraction);
errnum zmCxCosTapered(complexnum *x, sizenum n, floatnum fraction);

// Force window: ones for k < trunc(n p / 100), zeros after. n < 2: -20006;
// a NaN duty is refused with -20068.
errnum zmForceWin(floatnum *x, sizenum n, floatnum duty);
errnum zmCxForceWin(complexnum *x, sizenum n, floatnum duty);

// Exponential window w[k] = f^(k/(n-1)). n < 2: -20006; f <= 0: -20027.
errnum zmExpWin(floatnum *x, sizenum n, floatnum final);
errnum zmCxExpWin(complexnum *x, sizenum n, floatnum final);

// ---------------------------------------------------------------- by kind

// The parameter a kind takes when the caller's is NaN (or negative for
// Dolph-Chebyshev and Gaussian); 0 for kinds without a parameter.
floatnum WinParamDefault(intnum kind, floatnum p);
// 10^(p/20) for Dolph-Chebyshev, p for every other kind.
floatnum DbToRatio(intnum kind, floatnum p);

// Closed-form constants of the rectangle and the cosine-sum kinds: 0, or
// -20061 for any other kind (out untouched).
errnum WindowProperties(intnum kind, WindowConsts *out);

// Constants of a given window: n < 1 gives -20003, out untouched.
errnum zmNumWinConst(const floatnum *w, sizenum n, WindowConsts *out);

// Dispatcher: periodic, symmetric or scaled window of a kind. Both flags
// set: -20061. Applies the parameter defaults and the dB conversion.
errnum zmAllWin(floatnum *x, sizenum n, intnum kind, intnum scaled, intnum symmetric, floatnum p);
errnum zmCxAllWin(complexnum *x, sizenum n, intnum kind, intnum scaled, intnum symmetric, floatnum p);

// Symmetric window of n points of an accepted kind (0 to 9, 11, 30 to 34,
// 60 to 62): the kind is checked first (-20061), then n < 1 gives -20003.
errnum zmSymmWin(intnum kind, floatnum *x, sizenum n, floatnum p);
errnum zmCxSymmWin(intnum kind, complexnum *x, sizenum n, floatnum p);
// Writes the symmetric window of n >= 1 points into w.
errnum SymmWindow(intnum kind, floatnum *w, sizenum n, floatnum p);

// Scaled window (divided by its coherent gain) and its constants.
errnum zmScaledWin(floatnum *x, sizenum n, intnum kind, WindowConsts *out, floatnum p);
errnum zmCxScaledWin(complexnum *x, sizenum n, intnum kind, WindowConsts *out, floatnum p);

// Constants of the periodic window of a kind and length.
errnum zmWinConstByName(sizenum n, intnum kind, WindowConsts *out, floatnum p);
