// Long-double reference DFT for the FFT tests: exp(-2 pi i jk/n), unscaled,
// any length. Mixed radix (8, then the smallest prime factor) with a direct
// sum at the leaves; primes above 2000 go through Bluestein's chirp over a
// power-of-two reference transform. Its own error is ~1e-19 relative, three
// decades below what the tests measure.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace fftref {

using cld = std::complex<long double>;

inline std::vector<cld> Roots(int64_t n) {
    std::vector<cld> w(static_cast<size_t>(n));
    const long double twoPi = 6.283185307179586476925286766559005768L;
    for (int64_t t = 0; t < n; ++t) {
        const long double a = twoPi * static_cast<long double>(t) / static_cast<long double>(n);
        w[t] = cld(cosl(a), -sinl(a));
    }
    return w;
}

std::vector<cld> Forward(const std::vector<cld> &x);

inline int64_t SmallestFactor(int64_t n) {
    if (n % 8 == 0 && n > 8) return 8;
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
    for (int64_t k = 0; k < n; ++k) a[k] = in[k * s] * chirp[k];
    b[0] = std::conj(chirp[0]);
    for (int64_t k = 1; k < n; ++k) b[k] = b[M - k] = std::conj(chirp[k]);
    std::vector<cld> A = Forward(a), B = Forward(b);
    for (int64_t k = 0; k < M; ++k) A[k] = std::conj(A[k] * B[k]);
    std::vector<cld> c = Forward(A);
    for (int64_t k = 0; k < n; ++k) out[k] = chirp[k] * std::conj(c[k]) / static_cast<long double>(M);
}

// W holds the N-th roots; the n-th roots are every (N/n)-th entry.
inline void Rec(const cld *in, ptrdiff_t s, cld *out, int64_t n, const std::vector<cld> &W, int64_t step) {
    if (n == 1) {
        out[0] = in[0];
        return;
    }
    const int64_t N = static_cast<int64_t>(W.size());
    const int64_t p = SmallestFactor(n);
    if (p == n && n > 2000) {
        Bluestein(in, s, out, n);
        return;
    }
    if (p == n) {
        for (int64_t k = 0; k < n; ++k) {
            cld acc = 0;
            for (int64_t j = 0; j < n; ++j) acc += in[j * s] * W[((j * k) % n) * step];
            out[k] = acc;
        }
        return;
    }
    const int64_t m = n / p;
    for (int64_t i = 0; i < p; ++i) Rec(in + i * s, s * p, out + i * m, m, W, step * p);
    std::vector<cld> tmp(static_cast<size_t>(n));
    for (int64_t K = 0; K < n; ++K) {
        cld acc = 0;
        const int64_t k = K % m;
        for (int64_t i = 0; i < p; ++i) acc += out[i * m + k] * W[((i * K) % n) * step];
        tmp[K] = acc;
    }
    for (int64_t K = 0; K < n; ++K) out[K] = tmp[K];
    (void)N;
}

inline std::vector<cld> Forward(const std::vector<cld> &x) {
    const int64_t n = static_cast<int64_t>(x.size());
    std::vector<cld> out(x.size());
    if (n == 0) return out;
    const std::vector<cld> W = Roots(n);
    Rec(x.data(), 1, out.data(), n, W, 1);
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
