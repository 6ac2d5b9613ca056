// The long-double reference DFT of every FFT test: exp(-2 pi i jk/n),
// unscaled, any length. Radix 2, then the smallest odd prime factor, with a
// direct sum at the leaves; primes above 2000 go through Bluestein's chirp
// over a power-of-two reference transform. Its own error is ~1e-19 relative,
// three decades below what the tests measure. Also: the same on strided
// split arrays, real input in half-complex order, two dimensions, single
// roots, and error statistics.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace fftref {

using cld = std::complex<long double>;

// Plain complex product (std::complex's operator* takes the slow NaN-aware
// library path).
inline cld Mul(const cld &a, const cld &b) {
    return cld(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}

// exp(-2 pi i t/n), the angle folded into the first octant with exact
// integer arithmetic before cosl/sinl.
inline cld Root(int64_t t, int64_t n);
inline std::vector<cld> Roots(int64_t n) {
    std::vector<cld> w(static_cast<size_t>(n));
    for (int64_t t = 0; t < n; ++t) w[t] = Root(t, n);
    return w;
}

std::vector<cld> Forward(const std::vector<cld> &x);

inline int64_t SmallestFactor(int64_t n) {
    for (int64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return d;
    return n;
}

inline void Bluestein(const cld *in, ptrdiff_t s, cld *out, int64_t n) {
    int64_t M = 1;
    while (M < 2 * n - 1) M *= 2;
    const long double pi = 3.141592653589793238462643383279502884L;
    std::vector<cld> chirp(static_cast<size_t>(n));
    for (int64_t k = 0; k < n; ++k) {
        const int64_t k2 = (k * k) % (2 * n);
        const long double a = pi * static_cast<long double>(k2) / static_cast<long double>(n);
        chirp[k] = cld(cosl(a), -sinl(a));
    }
    std::vector<cld> a(static_cast<size_t>(M)), b(static_cast<size_t>(M));
    for (int64_t k = 0; k < n; ++k) a[k] = Mul(in[k * s], chirp[k]);
    b[0] = std::conj(chirp[0]);
    for (int64_t k = 1; k < n; ++k) b[k] = b[M - k] = std::conj(chirp[k]);
    std::vector<cld> A = Forward(a), B = Forward(b);
    for (int64_t k = 0; k < M; ++k) A[k] = std::conj(Mul(A[k], B[k]));
    std::vector<cld> c = Forward(A);
    for (int64_t k = 0; k < n; ++k) out[k] = Mul(chirp[k], std::conj(c[k])) / static_cast<long double>(M);
}

// W holds the N-th roots; the n-th roots are every (N/n)-th entry. tmp has
// room for N values; it is used only while combining, after the children
// have returned, so one buffer serves the whole recursion.
inline void Rec(const cld *in, ptrdiff_t s, cld *out, int64_t n, const std::vector<cld> &W, int64_t step,
                cld *tmp) {
    if (n == 1) {
        out[0] = in[0];
        return;
    }
    if (n % 2 == 0) {
        // Radix 2 in place on the output: X_k = Y0_k + w^k Y1_k, X_(k+m) = Y0_k - w^k Y1_k.
        const int64_t m = n / 2;
        Rec(in, 2 * s, out, m, W, step * 2, tmp);
        Rec(in + s, 2 * s, out + m, m, W, step * 2, tmp);
        for (int64_t k = 0; k < m; ++k) {
            const cld a = out[k], b = Mul(out[k + m], W[k * step]);
            out[k] = a + b;
            out[k + m] = a - b;
        }
        return;
    }
    const int64_t p = SmallestFactor(n);
    if (p == n && n > 2000) {
        Bluestein(in, s, out, n);
        return;
    }
    if (p == n) {
        for (int64_t k = 0; k < n; ++k) {
            cld acc = 0;
            int64_t t = 0;
            for (int64_t j = 0; j < n; ++j) {
                acc += Mul(in[j * s], W[t * step]);
                t += k;
                if (t >= n) t -= n;
            }
            tmp[k] = acc;
        }
        for (int64_t k = 0; k < n; ++k) out[k] = tmp[k];
        return;
    }
    const int64_t m = n / p;
    for (int64_t i = 0; i < p; ++i) Rec(in + i * s, s * p, out + i * m, m, W, step * p, tmp);
    for (int64_t K = 0; K < n; ++K) {
        const int64_t k = K % m;
        cld acc = out[k];
        int64_t t = K;
        for (int64_t i = 1; i < p; ++i) {
            acc += Mul(out[i * m + k], W[t * step]);
            t += K;
            if (t >= n) t -= n;
        }
        tmp[K] = acc;
    }
    for (int64_t K = 0; K < n; ++K) out[K] = tmp[K];
}

inline std::vector<cld> Forward(const std::vector<cld> &x) {
    const int64_t n = static_cast<int64_t>(x.size());
    std::vector<cld> out(x.size());
    if (n == 0) return out;
    const std::vector<cld> W = Roots(n);
    std::vector<cld> tmp(x.size());
    Rec(x.data(), 1, out.data(), n, W, 1, tmp.data());
    return out;
}

// Inverse (scaled by 1/n) through the forward transform of the conjugate.
inline std::vector<cld> Inverse(const std::vector<cld> &X) {
    std::vector<cld> c(X.size());
    for (size_t i = 0; i < X.size(); ++i) c[i] = std::conj(X[i]);
    std::vector<cld> y = Forward(c);
    const long double n = static_cast<long double>(X.size());
    for (auto &v : y) v = std::conj(v) / n;
    return y;
}

// exp(-2 pi i t/n), the angle folded as in Roots.
inline cld Root(int64_t t, int64_t n) {
    t %= n;
    if (t < 0) t += n;
    const long double quarterPi = 0.785398163397448309615660845819875721L;
    int64_t a = 8 * t;
    bool negSin = false, negCos = false, swap = false;
    if (a > 4 * n) a = 8 * n - a, negSin = true;
    if (a > 2 * n) a = 4 * n - a, negCos = true;
    if (a > n) a = 2 * n - a, swap = true;
    const long double x = quarterPi * static_cast<long double>(a) / static_cast<long double>(n);
    long double c = cosl(x), sn = sinl(x);
    if (swap) std::swap(c, sn);
    return cld(negCos ? -c : c, negSin ? sn : -sn);
}

// The DFT of n complex values re[j*stride] + i im[j*stride].
inline std::vector<cld> Forward(const double *re, const double *im, int64_t n, ptrdiff_t stride) {
    std::vector<cld> x(static_cast<size_t>(n));
    for (int64_t j = 0; j < n; ++j) x[j] = cld(re[j * stride], im[j * stride]);
    return Forward(x);
}

// The DFT of n real values x[j*stride].
inline std::vector<cld> ForwardReal(const double *x, int64_t n, ptrdiff_t stride) {
    std::vector<cld> z(static_cast<size_t>(n));
    for (int64_t j = 0; j < n; ++j) z[j] = cld(x[j * stride], 0.0L);
    return Forward(z);
}

// The spectrum of a real sequence in half-complex order: position 0 holds
// X_0, k (1 <= k <= n/2) Re X_k, n-k (1 <= k < n/2) Im X_k.
inline std::vector<long double> HalfComplex(const std::vector<double> &x) {
    const int64_t n = static_cast<int64_t>(x.size());
    const std::vector<cld> X = ForwardReal(x.data(), n, 1);
    std::vector<long double> hc(x.size());
    for (int64_t k = 0; 2 * k <= n && k < n; ++k) {
        hc[k] = X[k].real();
        if (k >= 1 && 2 * k < n) hc[n - k] = X[k].imag();
    }
    return hc;
}

// The two-dimensional DFT of a row-major R x C matrix (rows, then columns).
inline std::vector<cld> Forward2D(const std::vector<cld> &in, int64_t R, int64_t C) {
    std::vector<cld> out(in.size()), line;
    for (int64_t r = 0; r < R; ++r) {
        line.assign(in.begin() + r * C, in.begin() + (r + 1) * C);
        const std::vector<cld> X = Forward(line);
        for (int64_t c = 0; c < C; ++c) out[r * C + c] = X[c];
    }
    line.resize(static_cast<size_t>(R));
    for (int64_t c = 0; c < C; ++c) {
        for (int64_t r = 0; r < R; ++r) line[r] = out[r * C + c];
        const std::vector<cld> X = Forward(line);
        for (int64_t r = 0; r < R; ++r) out[r * C + c] = X[r];
    }
    return out;
}

struct ErrorStats {
    double rms = 0;  // sqrt(sum |e|^2 / sum |ref|^2)
    double max = 0;  // max |e| / max |ref|
};

class ErrorAccumulator {
public:
    void add(long double ref, long double got) { add(cld(ref, 0), cld(got, 0)); }
    void add(cld ref, cld got) {
        const long double e = std::abs(got - ref), r = std::abs(ref);
        se_ += e * e;
        sr_ += r * r;
        if (e > me_) me_ = e;
        if (r > mr_) mr_ = r;
    }
    ErrorStats stats() const {
        ErrorStats s;
        s.rms = sr_ > 0 ? static_cast<double>(sqrtl(se_ / sr_)) : static_cast<double>(sqrtl(se_));
        s.max = mr_ > 0 ? static_cast<double>(me_ / mr_) : static_cast<double>(me_);
        return s;
    }

private:
    long double se_ = 0, sr_ = 0, me_ = 0, mr_ = 0;
};

}  // namespace fftref
