#include "transforms/chirpz.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "fft/fft.h"
#include "runtime/alloc.h"
#include "runtime/complex.h"
#include "runtime/numeric.h"
#include "transforms/convolution.h"

namespace {

// 2 pi as a sum of two doubles.
constexpr double kTwoPiHi = 6.283185307179586;
constexpr double kTwoPiLo = 2.4492935982947064e-16;

// A complex number in polar form, for many powers of the same base.
struct Polar {
    double modulus;
    double angle;
    bool zero;

    explicit Polar(complexnum z)
        : modulus(std::hypot(z.re, z.im)), angle(std::atan2(z.im, z.re)), zero(z.re == 0.0 && z.im == 0.0) {}

    complexnum pow(double p) const {
        if (zero) return p == 0.0 ? complexnum{1.0, 0.0} : complexnum{0.0, 0.0};
        const double r = std::pow(modulus, p);
        // p * angle = hi + lo exactly, then reduced by a whole number of turns.
        const double hi = angle * p;
        const double lo = std::fma(angle, p, -hi);
        const double turns = std::nearbyint(hi / kTwoPiHi);
        const double t = (std::fma(-turns, kTwoPiHi, hi) - turns * kTwoPiLo) + lo;
        return {r * std::cos(t), r * std::sin(t)};
    }
};

inline complexnum Mul(complexnum a, complexnum b) {
    complexnum c;
    CxMul(&c.re, &c.im, a.re, a.im, b.re, b.im);
    return c;
}
inline complexnum Div(complexnum a, complexnum b) {
    complexnum c;
    CxDiv(&c.re, &c.im, a.re, a.im, b.re, b.im);
    return c;
}
inline complexnum Sub(complexnum a, complexnum b) { return {a.re - b.re, a.im - b.im}; }
inline double Abs2(complexnum z) { return z.re * z.re + z.im * z.im; }

inline complexnum AsComplex(floatnum v) { return {v, 0.0}; }
inline complexnum AsComplex(complexnum v) { return v; }

// The finite and non-zero tests on A and W, in that order.
errnum CheckParameter(const complexnum &z) {
    if (HasBadComplex(&z.re, 1)) return kErrInfOrNaN;
    if (Abs2(z) == 0.0) return kErrZeroParameter;
    return kOk;
}

template <class T>
errnum ChirpZ(complexnum A, complexnum W, const T *x, sizenum n, intnum method, complexnum *out, sizenum M) {
    if (n < 1) return kErrEmptyInput;
    if (static_cast<uint32_t>(method) > 1u) return kErrSelector;
    errnum rc = CheckParameter(A);
    if (rc == 0) rc = CheckParameter(W);
    if (rc != 0) return rc;
    if (M < 1) M = n;
    const Polar a(A), w(W);
    if (method == 0) {
        Scratch<complexnum> powers;
        if ((rc = powers.alloc(n)) != 0) return rc;
        for (ptrdiff_t j = 0; j < n; ++j) powers[j] = a.pow(-static_cast<double>(j));
        for (ptrdiff_t k = 0; k < M; ++k) {
            complexnum s{0.0, 0.0};
            for (ptrdiff_t j = 0; j < n; ++j) {
                const complexnum term = Mul(powers[j], w.pow(static_cast<double>(j) * static_cast<double>(k)));
                const complexnum v = Mul(AsComplex(x[j]), term);
                s.re += v.re;
                s.im += v.im;
            }
            out[k] = s;
        }
        return kOk;
    }
    // Bluestein: X_k = W^(k^2/2) sum_j (x_j A^(-j) W^(j^2/2)) W^(-(k-j)^2/2).
    const int64_t chirpLen = static_cast<int64_t>(M) + n;
    const int64_t convLen = chirpLen + n - 1;
    if (convLen > INT32_MAX) return kErrLengthTooLarge;
    Scratch<complexnum> block;
    if ((rc = block.alloc(chirpLen + n + convLen)) != 0) return rc;
    complexnum *c = block.get(), *y = c + chirpLen, *z = y + n;
    for (ptrdiff_t i = 0; i < chirpLen; ++i) {
        const double d = static_cast<double>(i - n);
        c[i] = w.pow(-d * d * 0.5);
    }
    for (ptrdiff_t j = 0; j < n; ++j) y[j] = Mul(AsComplex(x[j]), Div(a.pow(-static_cast<double>(j)), c[n - j]));
    rc = zmCxConvolution(y, n, c, static_cast<sizenum>(chirpLen), z, 1);
    if (rc != 0) return rc;
    for (ptrdiff_t k = 0; k < M; ++k) out[k] = Div(z[n + k], c[n + k]);
    return kOk;
}

}  // namespace

complexnum PolarPower(complexnum z, double p) { return Polar(z).pow(p); }

errnum zmChirpZT(complexnum A, complexnum W, const floatnum *x, sizenum n, intnum method, complexnum *out,
                 sizenum M) {
    return ChirpZ(A, W, x, n, method, out, M);
}

errnum zmCxChirpZT(complexnum A, complexnum W, const complexnum *x, sizenum n, intnum method, complexnum *out,
                   sizenum M) {
    return ChirpZ(A, W, x, n, method, out, M);
}

errnum zmInvChirpZT(complexnum A, complexnum W, complexnum *X, sizenum n, complexnum *out, sizenum N) {
    if (n < 1) return kErrEmptyInput;
    errnum rc = CheckParameter(A);
    if (rc == 0) rc = CheckParameter(W);
    if (rc != 0) return rc;
    if (N < 1) N = n;
    if (N > n) return kErrSizeMismatch;
    complexnum a;
    CxRecip(&a.re, &a.im, A.re, A.im);
    const Polar w(W);
    // With fewer outputs than values, interpolate at the N nodes around the
    // one nearest the unit circle.
    ptrdiff_t s = 0;
    if (N < n) {
        const double am = std::hypot(a.re, a.im), wm = w.modulus;
        ptrdiff_t k = 1;
        double prev = std::fabs(am - 1.0);
        while (k < n) {
            const double cur = std::fabs(am * std::pow(wm, static_cast<double>(k)) - 1.0);
            if (!(cur < prev)) break;
            prev = cur;
            ++k;
        }
        s = k - 1 - N / 2;
        if (s < 0) s = 0;
        if (s > n - N) s = n - N;
        a = Mul(a, w.pow(static_cast<double>(s)));
    }
    Scratch<complexnum> block;
    if ((rc = block.alloc(4 * (static_cast<int64_t>(N) + 1))) != 0) return rc;
    complexnum *B = block.get();      // W^i, i = 0 .. N
    complexnum *v = B + (N + 1);      // weighted values, then the moments
    complexnum *u = v + (N + 1);      // nodes, Leja-ordered
    complexnum *q = u + (N + 1);      // node polynomial
    for (ptrdiff_t i = 0; i <= N; ++i) B[i] = w.pow(static_cast<double>(i));
    // Coinciding nodes (W a root of unity of order below N) cannot be
    // interpolated; W^i within rounding of 1 counts as coinciding.
    for (ptrdiff_t i = 1; i < N; ++i)
        if (Abs2(Sub(complexnum{1.0, 0.0}, B[i])) <= 1e-28) return kErrZeroParameter;
    const complexnum P = w.pow(0.5 * static_cast<double>(N) * static_cast<double>(N - 1));
    // Barycentric weights w_k = 1 / prod_{j != k} (1 - W^(k-j)).
    complexnum wk{1.0, 0.0};
    for (ptrdiff_t i = 1; i < N; ++i) {
        complexnum inv;
        CxRecip(&inv.re, &inv.im, B[i].re, B[i].im);
        wk = Div(wk, Sub(complexnum{1.0, 0.0}, inv));
    }
    complexnum invBN;
    CxRecip(&invBN.re, &invBN.im, B[N].re, B[N].im);
    for (ptrdiff_t k = 0; k < N; ++k) {
        if (k > 0) {
            const complexnum num = Sub(complexnum{1.0, 0.0}, Mul(B[k], invBN));
            wk = Div(Mul(wk, num), Sub(complexnum{1.0, 0.0}, B[k]));
        }
        v[k] = Mul(X[s + k], wk);
    }
    // Moments d_m = (1/a)^m sum_k v_k W^(-k m).
    complexnum winv;
    CxRecip(&winv.re, &winv.im, W.re, W.im);
    Scratch<complexnum> d;
    if ((rc = d.alloc(N)) != 0) return rc;
    rc = zmCxChirpZT(complexnum{1.0, 0.0}, winv, v, N, 0, d.get(), N);
    if (rc != 0) return rc;
    complexnum ainv;
    CxRecip(&ainv.re, &ainv.im, a.re, a.im);
    const Polar ai(ainv);
    for (ptrdiff_t m = 0; m < N; ++m) d[m] = Mul(d[m], ai.pow(static_cast<double>(m)));
    // Nodes in Leja order: the largest first, then each one farthest (in
    // product of distances) from those already chosen.
    for (ptrdiff_t k = 0; k < N; ++k) u[k] = Mul(a, B[k]);
    double *L = reinterpret_cast<double *>(v);  // v is free again: N running products
    ptrdiff_t best = 0;
    for (ptrdiff_t k = 1; k < N; ++k)
        if (Abs2(u[k]) > Abs2(u[best])) best = k;
    std::swap(u[0], u[best]);
    for (ptrdiff_t k = 0; k < N; ++k) L[k] = 1.0;
    for (ptrdiff_t sp = 1; sp < N; ++sp) {
        double top = 0.0;
        ptrdiff_t pick = -1;
        for (ptrdiff_t j = sp; j < N; ++j) {
            L[j] *= Abs2(Sub(u[j], u[sp - 1]));
            if (L[j] > top) {
                top = L[j];
                pick = j;
            }
        }
        if (pick >= 0) {
            std::swap(u[sp], u[pick]);
            std::swap(L[sp], L[pick]);
        }
    }
    // The monic node polynomial prod (z - u_k), low coefficients q_0 .. q_(N-1).
    q[0] = complexnum{-u[0].re, -u[0].im};
    for (ptrdiff_t i = 1; i < N; ++i) {
        const complexnum un = u[i];
        q[i] = Sub(q[i - 1], un);
        for (ptrdiff_t t = i - 1; t >= 1; --t) q[t] = Sub(q[t - 1], Mul(un, q[t]));
        q[0] = Mul(complexnum{-un.re, -un.im}, q[0]);
    }
    // Scale by (1/P) (1/a)^N (-1)^N; q_0 becomes 1 exactly.
    complexnum f = Mul(Div(complexnum{1.0, 0.0}, P), ai.pow(static_cast<double>(N)));
    if (N % 2 == 1) f = complexnum{-f.re, -f.im};
    for (ptrdiff_t t = 0; t < N; ++t) q[t] = Mul(q[t], f);
    q[0] = complexnum{1.0, 0.0};
    // The coefficients: the first N terms of d * q.
    Scratch<complexnum> full;
    if ((rc = full.alloc(2 * static_cast<int64_t>(N) - 1)) != 0) return rc;
    rc = zmCxConvolution(d.get(), N, q, N, full.get(), 0);
    if (rc != 0) return rc;
    complexnum *dst = out != nullptr ? out : X;
    std::memcpy(static_cast<void *>(dst), full.get(), static_cast<size_t>(N) * sizeof(complexnum));
    return kOk;
}

// ---------------------------------------------------------------- zoom DFT

namespace {

// Bin b of a half-complex spectrum of any length M.
inline complexnum HalfComplexAt(const floatnum *S, sizenum M, ptrdiff_t b) {
    if (b == 0) return {S[0], 0.0};
    if (2 * b == M) return {S[b], 0.0};
    if (b < M - b) return {S[b], S[M - b]};
    return {S[M - b], -S[b]};
}

// Anchors the phase recurrence again every kAnchor steps, so that long bands
// keep the accuracy of directly computed roots.
constexpr ptrdiff_t kAnchor = 64;

template <class T>
errnum Zoom(const FFTTable *table, const T *x, sizenum n, sizenum L, sizenum M, intnum start, complexnum *out,
            sizenum count) {
    constexpr bool kComplex = sizeof(T) == sizeof(complexnum);
    if (n < 1) return kErrEmptyInput;
    if (M < 1 || L < 1 || count < 1) return kErrTransformLength;
    if (table == nullptr || table->length != M) return kErrInternal;
    const int64_t T64 = static_cast<int64_t>(M) * L;
    if (T64 > INT32_MAX) return kErrLengthTooLarge;
    const ptrdiff_t Tn = static_cast<ptrdiff_t>(T64);
    // A signal longer than T is folded onto T samples, in scratch.
    Scratch<T> folded;
    const T *sig = x;
    ptrdiff_t len = n;
    errnum rc = kOk;
    if (n > Tn) {
        if ((rc = folded.alloc(Tn)) != 0) return rc;
        std::memcpy(static_cast<void *>(folded.get()), x, static_cast<size_t>(Tn) * sizeof(T));
        for (ptrdiff_t i = Tn; i < n; ++i) {
            T &d = folded[i % Tn];
            if constexpr (kComplex) {
                d.re += x[i].re;
                d.im += x[i].im;
            } else {
                d += x[i];
            }
        }
        sig = folded.get();
        len = Tn;
    }
    std::memset(static_cast<void *>(out), 0, static_cast<size_t>(count) * sizeof(complexnum));
    Scratch<double> work;
    if ((rc = work.alloc((kComplex ? 4 : 2) * static_cast<int64_t>(M))) != 0) return rc;
    double *s = work.get(), *S = s + (kComplex ? 2 * M : M);
    const ptrdiff_t k0 = start >= 0 ? start % M : (M - (-static_cast<int64_t>(start)) % M) % M;
    const int64_t r = static_cast<int64_t>(start) % T64;  // the sign of start
    // Phases p >= len take no sample (i = p + j L >= len): their FFT is
    // zero and adds nothing to the bins, so only the first min(L, len) are
    // transformed (a short x zoomed with a large L costs len FFTs, not L).
    const ptrdiff_t phases = len < L ? len : L;
    for (ptrdiff_t p = 0; p < phases; ++p) {
        for (ptrdiff_t j = 0; j < M; ++j) {
            const ptrdiff_t i = p + j * L;
            if constexpr (kComplex) {
                s[j] = i < len ? sig[i].re : 0.0;
                s[M + j] = i < len ? sig[i].im : 0.0;
            } else {
                s[j] = i < len ? sig[i] : 0.0;
            }
        }
        if constexpr (kComplex)
            rc = zmCxFFT(table, s, s + M, S, S + M, 1, 1, M);
        else
            rc = zmReFFT(table, s, S, 1, 1, M);
        if (rc != 0) return rc;
        // Phase factor e^(-2 pi i p (start+k) / T): anchored on exact roots
        // of unity, advanced by the angle-addition recurrence in between.
        double ct, st;
        FFTUnitRoot(p, T64, &ct, &st);
        st = -st;
        double c = 1.0, sn = 0.0;
        ptrdiff_t b = k0 % M;  // bin (k + k0) mod M, advanced with k
        for (ptrdiff_t k = 0; k < count; ++k, b = (b + 1 == M) ? 0 : b + 1) {
            if (k % kAnchor == 0) {
                int64_t e = ((r + k) % T64) * p % T64;
                if (e < 0) e += T64;
                FFTUnitRoot(e, T64, &c, &sn);
                sn = -sn;
            }
            complexnum Sb;
            if constexpr (kComplex)
                Sb = complexnum{S[b], S[M + b]};
            else
                Sb = HalfComplexAt(S, M, b);
            out[k].re += Sb.re * c - Sb.im * sn;
            out[k].im += Sb.re * sn + Sb.im * c;
            const double c2 = c * ct - sn * st;
            sn = sn * ct + c * st;
            c = c2;
        }
    }
    return kOk;
}

}  // namespace

errnum zmReDZT(const FFTTable *table, const floatnum *x, sizenum n, sizenum L, sizenum M, intnum start,
               complexnum *out, sizenum count) {
    return Zoom(table, x, n, L, M, start, out, count);
}

errnum zmCxDZT(const FFTTable *table, const complexnum *x, sizenum n, sizenum L, sizenum M, intnum start,
               complexnum *out, sizenum count) {
    return Zoom(table, x, n, L, M, start, out, count);
}
