#include "filters/iir_design.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "linalg/eigen.h"
#include "linalg/protocol.h"
#include "runtime/alloc.h"
#include "transforms/convolution.h"

namespace {

constexpr double kPi = 3.141592653589793;

// ---------------------------------------------------------------- prototype sections

// One section of an analog lowpass prototype with its passband edge at 1:
//   order 1: H(s) = n0 / (s - p.re)                       (p real, negative)
//   order 2: H(s) = n0 N(s) / (s^2 + d1 s + d0), N = 1 or s^2 + zeta^2,
// the denominator's roots being p and conj(p), or p.re and r2 (realPair).
struct Section {
    int order = 2;
    complexnum p{0.0, 0.0};
    bool realPair = false;
    double r2 = 0.0;
    double d0 = 1.0, d1 = 0.0;
    bool hasZero = false;
    double zeta = 0.0;
    double n0 = 1.0;
};

Section FirstOrder(double sigma, double n0) {
    Section s;
    s.order = 1;
    s.p = {-sigma, 0.0};
    s.d0 = sigma;
    s.d1 = 1.0;
    s.n0 = n0;
    return s;
}

// Pole pair -sigma +- j omega, denominator constant d0 (normally sigma^2 +
// omega^2; the Butterworth family passes its exact 1).
Section PolePair(double sigma, double omega, double d0, double n0) {
    Section s;
    s.p = {-sigma, omega};
    s.d0 = d0;
    s.d1 = 2.0 * sigma;
    s.n0 = n0;
    return s;
}

struct Biquad {
    double a1 = 0.0, a2 = 0.0, b0 = 1.0, b1 = 0.0, b2 = 0.0;
};

// An analog biquad n(s)/d(s) (ascending coefficients, degree `deg` 1 or 2)
// through s = (1 - x)/(1 + x), x = 1/z, normalised by the x^0 term of the
// denominator.
Biquad Bilinear(const double n[3], const double d[3], int deg) {
    double N[3], D[3];
    if (deg == 1) {
        N[0] = n[0] + n[1], N[1] = n[0] - n[1], N[2] = 0.0;
        D[0] = d[0] + d[1], D[1] = d[0] - d[1], D[2] = 0.0;
    } else {
        N[0] = n[0] + n[1] + n[2], N[1] = 2.0 * (n[0] - n[2]), N[2] = n[0] - n[1] + n[2];
        D[0] = d[0] + d[1] + d[2], D[1] = 2.0 * (d[0] - d[2]), D[2] = d[0] - d[1] + d[2];
    }
    Biquad q;
    q.a1 = D[1] / D[0];
    q.a2 = D[2] / D[0];
    q.b0 = N[0] / D[0];
    q.b1 = N[1] / D[0];
    q.b2 = N[2] / D[0];
    return q;
}

// Lowpass (s -> s/K) or highpass (s -> K/s) stage of a section.
Biquad LowHighStage(const Section &s, bool high, double K) {
    double n[3] = {0, 0, 0}, d[3] = {0, 0, 0};
    if (s.order == 1) {
        if (!high) {
            d[0] = s.d0 * K, d[1] = 1.0;
            n[0] = s.n0 * K;
        } else {
            d[0] = K, d[1] = s.d0;
            n[1] = s.n0;
        }
        return Bilinear(n, d, 1);
    }
    const double K2 = K * K;
    const double z2 = s.hasZero ? s.zeta * s.zeta : 0.0;
    if (!high) {
        d[0] = s.d0 * K2, d[1] = s.d1 * K, d[2] = 1.0;
        if (s.hasZero)
            n[0] = s.n0 * z2 * K2, n[2] = s.n0;
        else
            n[0] = s.n0 * K2;
    } else {
        d[0] = K2, d[1] = s.d1 * K, d[2] = s.d0;
        if (s.hasZero)
            n[0] = s.n0 * K2, n[2] = s.n0 * z2;
        else
            n[2] = s.n0;
    }
    return Bilinear(n, d, 2);
}

inline complexnum CMul(complexnum a, complexnum b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline complexnum CScale(complexnum a, double s) { return {a.re * s, a.im * s}; }
inline complexnum CDiv(double x, complexnum b) {
    // x / b, scaled by the larger part of b.
    if (std::fabs(b.re) >= std::fabs(b.im)) {
        const double t = b.im / b.re, d = b.re + b.im * t;
        return {x / d, -x * t / d};
    }
    const double t = b.re / b.im, d = b.re * t + b.im;
    return {x * t / d, -x / d};
}
inline complexnum CSqrt(complexnum z) {
    const double r = std::hypot(z.re, z.im);
    if (r == 0.0) return {0.0, 0.0};
    double u = std::sqrt(0.5 * (r + std::fabs(z.re)));
    double v = z.im / (2.0 * u);
    if (z.re >= 0.0) return {u, v};
    return {std::fabs(v), std::copysign(u, z.im)};
}

// The root q of larger modulus of s^2 - w s + P (w complex, P > 0), and its
// partner P / q.
void BandRoots(complexnum w, double P, complexnum *q1, complexnum *q2) {
    const complexnum w2 = CMul(w, w);
    complexnum r = CSqrt({w2.re - 4.0 * P, w2.im});
    // Same direction as w: no cancellation in w + r.
    if (r.re * w.re + r.im * w.im < 0.0) r = {-r.re, -r.im};
    *q1 = CScale({w.re + r.re, w.im + r.im}, 0.5);
    const complexnum inv = CDiv(1.0, *q1);
    *q2 = CScale(inv, P);
}

// The larger and smaller magnitudes v1, v2 = P / v1 of the zero pairs
// +-j v1, +-j v2 given by (s^2 + P)^2 + t^2 s^2 (t >= 0).
void BandZeros(double t, double P, double *v1, double *v2) {
    *v1 = 0.5 * (t + std::sqrt(t * t + 4.0 * P));
    *v2 = P / *v1;
}

// Band stages of one section: one second-order stage for a first-order
// section, two (the conjugate pairs of the band-transformed poles) for a
// pole pair. Returns how many were written.
int BandStages(const Section &s, bool stop, double W, double P, Biquad out[2]) {
    if (s.order == 1) {
        const double r = s.p.re;
        double n[3] = {0, 0, 0}, d[3];
        if (!stop) {
            d[0] = P, d[1] = -r * W, d[2] = 1.0;
            n[1] = s.n0 * W;
        } else {
            d[0] = P, d[1] = -W / r, d[2] = 1.0;
            n[0] = -s.n0 / r * P, n[2] = -s.n0 / r;
        }
        out[0] = Bilinear(n, d, 2);
        return 1;
    }
    // Denominators: monic quadratics in s, one per conjugate pair.
    double dA[3], dB[3];
    if (s.realPair) {
        const double r1 = s.p.re, r2 = s.r2;
        const double w1 = stop ? W / r1 : r1 * W, w2 = stop ? W / r2 : r2 * W;
        dA[0] = P, dA[1] = -w1, dA[2] = 1.0;
        dB[0] = P, dB[1] = -w2, dB[2] = 1.0;
    } else {
        const complexnum w = stop ? CDiv(W, s.p) : CScale(s.p, W);
        complexnum q1, q2;
        BandRoots(w, P, &q1, &q2);
        dA[0] = q1.re * q1.re + q1.im * q1.im, dA[1] = -2.0 * q1.re, dA[2] = 1.0;
        dB[0] = q2.re * q2.re + q2.im * q2.im, dB[1] = -2.0 * q2.re, dB[2] = 1.0;
    }
    // The denominator of the bandstop transform carries the factor d0 of
    // the section (the product of its poles).
    const double lead = stop ? s.n0 / s.d0 : s.n0;
    double nA[3] = {0, 0, 0}, nB[3] = {0, 0, 0};
    if (!s.hasZero) {
        if (!stop) {
            nA[1] = lead * W, nB[1] = W;
        } else {
            nA[0] = lead * P, nA[2] = lead, nB[0] = P, nB[2] = 1.0;
        }
    } else {
        const double t = stop ? W / s.zeta : s.zeta * W;
        double v1, v2;
        BandZeros(t, P, &v1, &v2);
        // The higher zero pair goes with the pole pair of larger modulus.
        if (dA[0] < dB[0]) std::swap(v1, v2);
        const double g = stop ? lead * s.zeta * s.zeta : lead;
        nA[0] = g * v1 * v1, nA[2] = g;
        nB[0] = v2 * v2, nB[2] = 1.0;
    }
    out[0] = Bilinear(nA, dA, 2);
    out[1] = Bilinear(nB, dB, 2);
    return 2;
}

void Put2(double *a, double *b, const Biquad &q) {
    a[0] = q.a1, a[1] = q.a2;
    b[0] = q.b0, b[1] = q.b1, b[2] = q.b2;
}

// Fourth-order stage as the product of two second-order stages, both
// polynomial products by the direct convolution (which takes no memory).
void Put4(double *a, double *b, const Biquad &p, const Biquad &q) {
    const double pa[3] = {1.0, p.a1, p.a2}, qa[3] = {1.0, q.a1, q.a2};
    const double pb[3] = {p.b0, p.b1, p.b2}, qb[3] = {q.b0, q.b1, q.b2};
    double da[5];
    zmConvolution(pa, 3, qa, 3, 0, da);
    zmConvolution(pb, 3, qb, 3, 0, b);
    for (int k = 0; k < 4; ++k) a[k] = da[k + 1];
}

void Put4Alone(double *a, double *b, const Biquad &p) {
    Biquad one;
    Put4(a, b, p, one);
}

// The design frame: frequencies checked and prewarped, output sized.
struct Design {
    int32_t N = 0, type = 0, form = 0;
    double K = 0, W = 0, P = 0;
};

bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

// Steps shared by every family: order, the derived high edge, the edge
// order. Returns 0 or the code.
errnum CheckEdges(const IIRFilterCluster &c, double fs, double fl, double *fh) {
    if (c.order < 1) return kErrMomentOrder;
    if (c.type < 2) *fh = (fs * 0.5 + fl) * 0.5;
    if (!Positive(fl) || !Positive(*fh) || !Positive(fs) || !(*fh > fl)) return kErrCutoffs;
    return kOk;
}

errnum CheckNyquist(double fs, double fl, double fh) {
    return (fh > fs * 0.5 || fl > fs * 0.5) ? kErrNyquist : kOk;
}

// Type and form in range, then the capacities. Fills the design frame.
errnum CheckShape(const IIRFilterCluster &c, double fs, double fl, double fh, Design *d) {
    if (c.type < 0 || c.type > 3 || c.form < 0 || c.form > 1) return kErrSelector;
    int64_t na = 0, nb = 0;
    IIRDesignLengths(c.order, c.type, c.form, &na, &nb);
    if (c.na < na || c.nb < nb || c.a == nullptr || c.b == nullptr) return kErrFilterStructure;
    d->N = c.order, d->type = c.type, d->form = c.form;
    if (c.type < 2) {
        d->K = std::tan(kPi * fl / fs);
    } else {
        const double kl = std::tan(kPi * fl / fs), kh = std::tan(kPi * fh / fs);
        d->W = kh - kl;
        d->P = kh * kl;
    }
    return kOk;
}

// Every check of a core in its order: edges, the family's value check that
// comes before the fs/2 check, fs/2, the family's checks after it, then type,
// form and capacities. Fills the design frame.
errnum RunChecks(const IIRFilterCluster &c, double fs, double fl, double fh, errnum beforeNyquist,
                 errnum afterNyquist, Design *d) {
    errnum rc = CheckEdges(c, fs, fl, &fh);
    if (rc == kOk) rc = beforeNyquist;
    if (rc == kOk) rc = CheckNyquist(fs, fl, fh);
    if (rc == kOk) rc = afterNyquist;
    if (rc == kOk) rc = CheckShape(c, fs, fl, fh, d);
    return rc;
}

// Writes the stages of sections 0..count-1 (section(i) gives one) in the
// layout of the design's type and form.
template <class SectionAt>
void WriteStages(const Design &d, IIRFilterCluster &c, int64_t count, SectionAt section) {
    double *a = c.a, *b = c.b;
    if (d.type < 2) {
        const bool high = d.type == 1;
        if (d.form == 0) {
            for (int64_t i = 0; i < count; ++i) Put2(a + 2 * i, b + 3 * i, LowHighStage(section(i), high, d.K));
            return;
        }
        int64_t i = 0, st = 0;
        if (count % 2 == 1) {
            Put4Alone(a, b, LowHighStage(section(0), high, d.K));
            i = 1, st = 1;
        }
        for (; i + 1 < count; i += 2, ++st)
            Put4(a + 4 * st, b + 5 * st, LowHighStage(section(i), high, d.K), LowHighStage(section(i + 1), high, d.K));
        return;
    }
    const bool stop = d.type == 3;
    int64_t st = 0;
    for (int64_t i = 0; i < count; ++i) {
        Biquad q[2];
        const int k = BandStages(section(i), stop, d.W, d.P, q);
        if (d.form == 0) {
            if (k == 1) q[1] = Biquad{};  // pass-through partner of the real-pole section
            Put2(a + 2 * st, b + 3 * st, q[0]);
            Put2(a + 2 * (st + 1), b + 3 * (st + 1), q[1]);
            st += 2;
        } else {
            if (k == 1)
                Put4Alone(a + 4 * st, b + 5 * st, q[0]);
            else
                Put4(a + 4 * st, b + 5 * st, q[0], q[1]);
            ++st;
        }
    }
}

// Pole angles of the Butterworth and Chebyshev families, stage j after the
// odd-order real pole: theta_j = (pi + pi/N)/2 + j pi/N.
double Theta(int32_t N, int64_t j) {
    const double delta = kPi / N;
    return (kPi + delta) * 0.5 + static_cast<double>(j) * delta;
}

// Stage count of a design: one per section.
int64_t Sections(int32_t N) { return (static_cast<int64_t>(N) + 1) >> 1; }

// ---------------------------------------------------------------- elliptic

// Jacobi functions by descending Landen steps: the mean sequence a, b from
// (1, kc) to convergence, then back down through every level formed.
void SnCnDn(double u, double kc, double *sn, double *cn, double *dn) {
    if (u == 0.0) {
        *sn = 0.0, *cn = 1.0, *dn = 1.0;
        return;
    }
    double A[26], B[26];
    double a = 1.0, b = kc;
    int levels = 0;
    for (int i = 0; i < 25; ++i) {
        A[i] = a, B[i] = b;
        levels = i + 1;
        const double an = (a + b) * 0.5, bn = std::sqrt(a * b);
        a = an, b = bn;
        if ((a - b) / a < 1e-15) break;
    }
    double d = a / std::tan(u * a);
    double dnv = 1.0, prev = a;
    for (int l = levels - 1; l >= 0; --l) {
        const double X = d * d / prev;
        d *= dnv;
        dnv = (B[l] + X) / (A[l] + X);
        prev = A[l];
    }
    *sn = 1.0 / std::sqrt(1.0 + d * d);
    *cn = d * *sn;
    *dn = dnv;
}

}  // namespace

// ---------------------------------------------------------------- sizes

bool IIRDesignLengths(int32_t order, int32_t type, int32_t form, int64_t *na, int64_t *nb) {
    const int64_t s2 = (static_cast<int64_t>(order) + 1) >> 1;
    const bool band = type >= 2;
    const bool four = form != 0;
    if (!band && !four) *na = 2 * s2, *nb = 3 * s2;
    else if (!band) *na = 4 * ((s2 + 1) >> 1), *nb = 5 * ((s2 + 1) >> 1);
    else if (!four) *na = 4 * s2, *nb = 6 * s2;
    else *na = 4 * s2, *nb = 5 * s2;
    return *na >= 1 && *nb >= 1;
}

errnum MergeSecondOrderStages(const floatnum *a2, sizenum na2, const floatnum *b2, sizenum nb2, sizenum s2,
                              floatnum *a4, sizenum na4, floatnum *b4, sizenum nb4) {
    const int64_t s4 = (static_cast<int64_t>(s2) + 1) >> 1;
    if (s2 < 0 || na2 < 2 * static_cast<int64_t>(s2) || nb2 < 3 * static_cast<int64_t>(s2) || na4 < 4 * s4 ||
        nb4 < 5 * s4)
        return kErrFilterStructure;
    auto stage = [&](int64_t j) {
        Biquad q;
        q.a1 = a2[2 * j], q.a2 = a2[2 * j + 1];
        q.b0 = b2[3 * j], q.b1 = b2[3 * j + 1], q.b2 = b2[3 * j + 2];
        return q;
    };
    int64_t j = 0, st = 0;
    if (s2 % 2 == 1) {
        Put4Alone(a4, b4, stage(0));
        j = 1, st = 1;
    }
    for (; j + 1 < s2; j += 2, ++st) Put4(a4 + 4 * st, b4 + 5 * st, stage(j), stage(j + 1));
    return kOk;
}

// ---------------------------------------------------------------- Butterworth and Chebyshev

errnum zmBWCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh) {
    Design d;
    const errnum rc = RunChecks(*c, fs, fl, fh, kOk, kOk, &d);
    if (rc != kOk) return rc;
    const bool odd = d.N % 2 == 1;
    WriteStages(d, *c, Sections(d.N), [&](int64_t i) {
        if (odd && i == 0) return FirstOrder(1.0, 1.0);
        const double th = Theta(d.N, odd ? i - 1 : i);
        return PolePair(-std::cos(th), std::sin(th), 1.0, 1.0);
    });
    return kOk;
}

errnum zmChebyshevCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh, floatnum ripple) {
    Design d;
    const errnum rc = RunChecks(*c, fs, fl, fh, kOk, Positive(ripple) ? kOk : kErrRipple, &d);
    if (rc != kOk) return rc;
    const double E = std::pow(10.0, 0.1 * ripple);
    const double eps = std::sqrt(E - 1.0);
    const double g = std::pow((std::sqrt(E) + 1.0) / eps, 1.0 / d.N);
    const double sh = (g - 1.0 / g) * 0.5, ch = (g + 1.0 / g) * 0.5;
    const bool odd = d.N % 2 == 1;
    const int64_t count = Sections(d.N);
    // The even-order passband factor: first stage of lowpass and highpass,
    // last of band designs.
    const int64_t factorAt = odd ? -1 : (d.type < 2 ? 0 : count - 1);
    WriteStages(d, *c, count, [&](int64_t i) {
        if (odd && i == 0) return FirstOrder(sh, sh);
        const double th = Theta(d.N, odd ? i - 1 : i);
        const double sigma = -sh * std::cos(th), omega = ch * std::sin(th);
        const double m = sigma * sigma + omega * omega;
        return PolePair(sigma, omega, m, i == factorAt ? m / std::sqrt(E) : m);
    });
    return kOk;
}

errnum zmInvChebyshevCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh, floatnum attenuation) {
    Design d;
    const errnum rc = RunChecks(*c, fs, fl, fh, Positive(attenuation) ? kOk : kErrAttenuation, kOk, &d);
    if (rc != kOk) return rc;
    const double E = std::pow(10.0, 0.1 * attenuation);
    const double t = 1.0 / std::sqrt(E - 1.0);
    const double g = std::pow((std::sqrt(t * t + 1.0) + 1.0) / t, 1.0 / d.N);
    const double sh = (g - 1.0 / g) * 0.5, ch = (g + 1.0 / g) * 0.5;
    const bool odd = d.N % 2 == 1;
    WriteStages(d, *c, Sections(d.N), [&](int64_t i) {
        if (odd && i == 0) return FirstOrder(1.0 / sh, 1.0 / sh);
        const int64_t j = odd ? i - 1 : i;
        const double th = Theta(d.N, j);
        // The poles are the reciprocals of the Chebyshev poles re + j im.
        const double re = sh * std::cos(th), im = ch * std::sin(th);
        const double m = re * re + im * im;
        const double z = std::sin(static_cast<double>(odd ? 2 * j + 2 : 2 * j + 1) * kPi / (2.0 * d.N));
        Section s = PolePair(-re / m, im / m, 1.0 / m, 1.0);
        s.hasZero = true;
        s.zeta = 1.0 / z;
        s.n0 = s.d0 / (s.zeta * s.zeta);
        return s;
    });
    return kOk;
}

// ---------------------------------------------------------------- elliptic

floatnum CompleteEllipticKByAGM(floatnum kc) {
    double a = 1.0, b = kc;
    for (int i = 0; i < 25; ++i) {
        const double an = (a + b) * 0.5, bn = std::sqrt(a * b);
        a = an, b = bn;
        if ((a - b) / a < 1e-15) break;
    }
    return (kPi / a) * 0.5;
}

floatnum EllipticModulusFromNome(floatnum x) {
    const double q = std::exp(-kPi * x);
    double s3 = 1.0, s2 = 1.0, p = 1.0, t = q;
    for (int i = 0; i < 25; ++i) {
        s3 += 2.0 * p * t;
        p *= t * t;
        t *= q;
        s2 += p;
        if (p < 1e-15) break;
    }
    const double m = 4.0 * std::sqrt(q) * s2 * s2 / (s3 * s3);
    return m >= 1.0 ? 0.99999999999999 : m;
}

floatnum EllipticInverseSc(floatnum w, floatnum kc) {
    // Gauss transformation of the amplitude, carried as y = cot; the means
    // are kept unhalved (a grows by 2 per step; the quotient removes it).
    double y = 1.0 / w, a = 1.0, b = kc;
    double count = 0.0;
    for (int i = 0; i < 25; ++i) {
        const double t = a * b;
        a += b;
        b = 2.0 * std::sqrt(t);
        y -= t / y;
        if (y == 0.0) y = std::sqrt(t) * 1e-15;
        if (std::fabs(a - b) < 1e-15 * a) {
            if (y < 0.0) count += 1.0;
            break;
        }
        count = 2.0 * count + (y < 0.0 ? 1.0 : 0.0);
    }
    return (std::atan(a / y) + count * kPi) / a;
}

errnum JacobiSnCnDn(floatnum *sn, floatnum *cn, floatnum *dn, floatnum u, floatnum kc) {
    SnCnDn(u, kc, sn, cn, dn);
    return kOk;
}

errnum EllipticParameters(sizenum N, floatnum ripple, floatnum attenuation, EllipticParams *p) {
    p->eps = std::sqrt(std::pow(10.0, 0.1 * ripple) - 1.0);
    p->k1 = p->eps / std::sqrt(std::pow(10.0, 0.1 * attenuation) - 1.0);
    p->k1c = std::sqrt(1.0 - p->k1 * p->k1);
    p->K1 = CompleteEllipticKByAGM(p->k1c);
    p->K1c = CompleteEllipticKByAGM(p->k1);
    p->k = EllipticModulusFromNome((p->K1c / p->K1) / N);
    p->kc = std::sqrt(1.0 - p->k * p->k);
    p->Kk = CompleteEllipticKByAGM(p->kc);
    p->Kkc = CompleteEllipticKByAGM(p->k);
    p->nu = EllipticInverseSc(1.0 / p->eps, p->k1) * (p->Kk / N) / p->K1;
    SnCnDn(p->nu, p->k, &p->sv, &p->cv, &p->dv);
    return kOk;
}

errnum zmEllipticCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh, floatnum ripple,
                       floatnum attenuation) {
    const errnum values = !Positive(ripple) ? kErrRipple
                          : !Positive(attenuation) ? kErrAttenuation
                          : ripple >= attenuation ? kErrRippleVsAttenuation : kOk;
    Design d;
    const errnum rc = RunChecks(*c, fs, fl, fh, kOk, values, &d);
    if (rc != kOk) return rc;
    EllipticParams e;
    EllipticParameters(d.N, ripple, attenuation, &e);
    const bool odd = d.N % 2 == 1;
    const double g0 = odd ? 1.0 : 1.0 / std::sqrt(1.0 + e.eps * e.eps);
    const double sv2 = e.sv * e.sv;
    WriteStages(d, *c, Sections(d.N), [&](int64_t i) {
        if (odd && i == 0) {
            const double s0 = e.sv * e.cv / (1.0 - sv2);
            return FirstOrder(s0, s0);
        }
        const int64_t j = odd ? i - 1 : i;
        const double idx = static_cast<double>(odd ? 2 * j + 2 : 2 * j + 1);
        double sn, cn, dn;
        SnCnDn(idx * (e.Kk / d.N), e.kc, &sn, &cn, &dn);
        const double D = 1.0 - dn * dn * sv2;
        const double sigma = cn * dn * e.sv * e.cv / D, omega = sn * e.dv / D;
        const double m = sigma * sigma + omega * omega;
        Section s = PolePair(sigma, omega, m, 1.0);
        s.hasZero = true;
        s.zeta = 1.0 / (e.k * sn);
        s.n0 = (j == 0 ? g0 : 1.0) * m / (s.zeta * s.zeta);
        return s;
    });
    return kOk;
}

// ---------------------------------------------------------------- Bessel

namespace {

// log |H(j w)|^2 + log 2 of the all-pole prototype with unit gain at 0, and
// its derivative.
void LogGain(const complexnum *p, sizenum N, double w, double *f, double *df) {
    double s = 0.0, ds = 0.0;
    for (ptrdiff_t k = 0; k < N; ++k) {
        const double dx = w - p[k].im, re2 = p[k].re * p[k].re;
        const double q = dx * dx + re2;
        s += std::log(q / (re2 + p[k].im * p[k].im));
        ds += 2.0 * dx / q;
    }
    *f = s - std::log(2.0);
    *df = ds;
}

}  // namespace

errnum BesselPrototype(sizenum N, complexnum *poles, floatnum *c) {
    if (N < 1) return kErrEmptyInput;
    const int64_t nn = static_cast<int64_t>(N) * N;
    if (nn > INT32_MAX) return kErrNoMemory;  // the matrix count, as every count of the library
    la::Aligned<double> M;
    if (M.alloc(nn) != kOk) return kErrNoMemory;
    std::memset(M.get(), 0, static_cast<size_t>(nn) * sizeof(double));
    if (N == 1) {
        M[0] = -1.0;
    } else {
        M[0] = -1.0, M[1] = 1.0;
        for (int64_t i = 1; i + 1 < N; ++i) {
            const double v = 1.0 / (2.0 * i + 1.0);
            M[i * N + i - 1] = -v;
            M[i * N + i + 1] = v;
        }
        M[(N - 1) * N + N - 2] = -1.0 / (2.0 * N - 1.0);
    }
    errnum rc = zmEigenValueVector(M.get(), N, 0, poles, nullptr);
    if (rc != kOk) return rc;
    // w = a0^(1/N), a0 = prod_{i<N} (N - i/2), in logarithms.
    double logA0 = 0.0;
    for (int64_t i = 0; i < N; ++i) logA0 += std::log(N - 0.5 * static_cast<double>(i));
    const double w = std::exp(logA0 / N);
    for (ptrdiff_t k = 0; k < N; ++k) {
        const complexnum l = {poles[k].re * w, poles[k].im * w};
        const double den = l.re * l.re + l.im * l.im;
        if (!(den > 0.0)) return kErrNoConvergence;
        poles[k] = CDiv(1.0, l);
    }
    // The -3 dB frequency: f(w) = log|D(jw)|^2 - log|D(0)|^2 - log 2 rises
    // from -log 2 at 0; Newton steps kept inside a bracket.
    double lo = 0.0, hi = 1.0, f, df;
    int grow = 0;
    for (LogGain(poles, N, hi, &f, &df); f < 0.0; LogGain(poles, N, hi, &f, &df)) {
        lo = hi;
        hi *= 2.0;
        if (++grow > 200) return kErrNoConvergence;
    }
    double x = 0.5 * (lo + hi);
    bool done = false;
    for (int it = 0; it < 100 && !done; ++it) {
        LogGain(poles, N, x, &f, &df);
        if (f == 0.0) break;
        if (f < 0.0) lo = x; else hi = x;
        double nx = x - f / df;
        if (!(nx > lo && nx < hi)) nx = 0.5 * (lo + hi);
        done = std::fabs(nx - x) <= 2e-16 * x || hi - lo <= 2e-16 * x;
        x = nx;
    }
    if (!done && !(f == 0.0)) return kErrNoConvergence;
    if (!(x > 0.0) || !std::isfinite(1.0 / x)) return kErrNoConvergence;
    *c = 1.0 / x;
    for (ptrdiff_t k = 0; k < N; ++k) poles[k] = {poles[k].re * *c, poles[k].im * *c};
    return kOk;
}

errnum zmBesselCoefs(IIRFilterCluster *c, floatnum fs, floatnum fl, floatnum fh) {
    Design d;
    errnum rc = RunChecks(*c, fs, fl, fh, kOk, kOk, &d);
    if (rc != kOk) return rc;
    // The poles come from an N x N eigenproblem, cubic in N: 0.6 s at
    // N = 1000, hours at orders whose coefficient arrays a host still holds.
    if (d.N > kMaxBesselOrder) return kErrMomentOrder;
    Scratch<complexnum> poles;
    Scratch<double> real;
    if (poles.alloc(d.N) != kOk || real.alloc(d.N) != kOk) return kErrNoMemory;
    double gain = 1.0;
    rc = BesselPrototype(d.N, poles.get(), &gain);
    if (rc != kOk) return rc;
    // Real poles apart; of the complex ones, the member with the positive
    // imaginary part stands for its pair (chosen by sign, not by position).
    int64_t nr = 0, nc = 0;
    for (ptrdiff_t k = 0; k < d.N; ++k) {
        if (std::fabs(poles[k].im) < 1e-8)
            real[nr++] = poles[k].re;
        else if (poles[k].im > 0.0)
            poles[nc++] = poles[k];
    }
    if (nr + 2 * nc != d.N) return kErrNoConvergence;
    const bool oddReal = nr % 2 == 1;
    const int64_t realStages = oddReal ? 1 + (nr - 1) / 2 : nr / 2;
    WriteStages(d, *c, realStages + nc, [&](int64_t i) {
        if (i < realStages) {
            if (oddReal && i == 0) return FirstOrder(-real[0], gain);
            const int64_t r = oddReal ? 2 * i - 1 : 2 * i;
            Section s;
            s.realPair = true;
            s.p = {real[r], 0.0};
            s.r2 = real[r + 1];
            s.d0 = real[r] * real[r + 1];
            s.d1 = -(real[r] + real[r + 1]);
            s.n0 = gain * gain;
            return s;
        }
        const complexnum p = poles[i - realStages];
        return PolePair(-p.re, p.im, p.re * p.re + p.im * p.im, gain * gain);
    });
    return kOk;
}
