// Complex and real, forward and inverse transforms against a long-double
// reference, for every length from 1 to 1200 and for 1081 (23*47), 2209
// (47^2), 2809 (53^2), 65537 (Rader over 2^16), the long lengths of the
// long-length paths (12288, 65536, 196608), 2^20, and the
// planned lengths 1920, 2048, 2816, 3072, 3848, 4096, 8192, 16384, 32768
// and c 2^a (1280, 2560, 5120, 20480, 61440), with strides on both sides. Bound: relative rms error <= 2e-16 log2(n).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fft/fft.h"
#include "table_ref.h"
#include "support/reference_dft.h"

namespace {

using fftref::cld;
using fftref::ErrorAccumulator;
using fftref::ErrorStats;

using fftref::TableRef;

double Bound(int32_t n) { return 2e-16 * std::log2(static_cast<double>(n)); }

struct Errors {
    ErrorStats cx, cxInv, re, reInv;
};

// One random vector per transform kind; strides is/os applied to every kind.
Errors Measure(int32_t n, int32_t is, int32_t os, uint32_t seed) {
    TableRef tab(n);
    EXPECT_NE(tab.t, nullptr);
    Errors e;
    if (tab.t == nullptr) return e;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const ptrdiff_t N = n;
    std::vector<double> xr(N * is), xi(N * is), yr(N * os, 0.0), yi(N * os, 0.0);
    std::vector<cld> x(N);
    for (ptrdiff_t j = 0; j < N; ++j) {
        xr[j * is] = u(rng);
        xi[j * is] = u(rng);
        x[j] = cld(xr[j * is], xi[j * is]);
    }
    // Complex forward.
    EXPECT_EQ(zmCxFFT(tab.t, xr.data(), xi.data(), yr.data(), yi.data(), is, os, n), 0);
    std::vector<cld> X = fftref::Forward(x);
    ErrorAccumulator a;
    for (ptrdiff_t k = 0; k < N; ++k) a.add(X[k], cld(yr[k * os], yi[k * os]));
    e.cx = a.stats();
    // Complex inverse of the same random data taken as a spectrum.
    EXPECT_EQ(zmCxInvFFT(tab.t, xr.data(), xi.data(), yr.data(), yi.data(), is, os, n), 0);
    std::vector<cld> xinv = fftref::Inverse(x);
    ErrorAccumulator b;
    for (ptrdiff_t k = 0; k < N; ++k) b.add(xinv[k], cld(yr[k * os], yi[k * os]));
    e.cxInv = b.stats();
    // Real forward of the real parts: half-complex against bins 0..n/2; the
    // reference spectrum of Re x is (X_k + conj X_(n-k))/2.
    std::vector<cld> XR(N);
    for (ptrdiff_t k = 0; k < N; ++k) XR[k] = (X[k] + std::conj(X[(N - k) % N])) / 2.0L;
    EXPECT_EQ(zmReFFT(tab.t, xr.data(), yr.data(), is, os, n), 0);
    ErrorAccumulator c;
    for (ptrdiff_t k = 0; 2 * k <= N; ++k) {
        const double im = (k == 0 || 2 * k == N) ? 0.0 : yr[(N - k) * os];
        c.add(XR[k], cld(yr[k * os], im));
    }
    e.re = c.stats();
    // Real inverse: the random real parts taken as a half-complex spectrum.
    std::vector<cld> H(N);
    for (ptrdiff_t k = 0; 2 * k <= N; ++k) {
        const double im = (k == 0 || 2 * k == N) ? 0.0 : xr[(N - k) * is];
        H[k] = cld(xr[k * is], im);
        if (k > 0) H[N - k] = std::conj(H[k]);
    }
    std::vector<cld> h = fftref::Inverse(H);
    std::vector<double> hc(xr);
    EXPECT_EQ(zmReInvFFT(tab.t, hc.data(), yr.data(), is, os, n), 0);
    ErrorAccumulator d;
    for (ptrdiff_t j = 0; j < N; ++j) d.add(h[j].real(), yr[j * os]);
    e.reInv = d.stats();
    return e;
}

void Check(int32_t n, const Errors &e) {
    const double bound = Bound(n);
    EXPECT_LE(e.cx.rms, bound) << "complex forward n=" << n;
    EXPECT_LE(e.cxInv.rms, bound) << "complex inverse n=" << n;
    EXPECT_LE(e.re.rms, bound) << "real forward n=" << n;
    EXPECT_LE(e.reInv.rms, bound) << "real inverse n=" << n;
}

TEST(FFTAccuracy, EveryLengthTo1200) {
    Errors worst;
    double worstRatio = 0;
    int32_t worstN = 0;
    for (int32_t n = 1; n <= 1200; ++n) {
        // Strides on a fifth of the lengths: (3, 2) and (1, 5).
        const int32_t is = n % 5 == 1 ? 3 : 1, os = n % 5 == 1 ? 2 : (n % 5 == 3 ? 5 : 1);
        const Errors e = Measure(n, is, os, 1000u + static_cast<uint32_t>(n));
        Check(n, e);
        for (const ErrorStats *s : {&e.cx, &e.cxInv, &e.re, &e.reInv}) {
            if (n > 1 && s->rms / Bound(n) > worstRatio) {
                worstRatio = s->rms / Bound(n);
                worstN = n;
            }
        }
        worst.cx.max = std::max(worst.cx.max, e.cx.max);
        worst.cxInv.max = std::max(worst.cxInv.max, e.cxInv.max);
        worst.re.max = std::max(worst.re.max, e.re.max);
        worst.reInv.max = std::max(worst.reInv.max, e.reInv.max);
    }
    std::printf("n=1..1200: worst rms/bound %.3f at n=%d; max error: cx %.3g, cx inv %.3g, re %.3g, re inv %.3g\n",
                worstRatio, worstN, worst.cx.max, worst.cxInv.max, worst.re.max, worst.reInv.max);
}

TEST(FFTAccuracy, LargeAndSpecialLengths) {
    // 1920, 2816, 3072, 3848: complex plans above 1200; 2048 and 4096: real
    // plans; 2048 to 32768 the complex plans of the powers of two; 1280 to
    // 61440 those of c 2^a (and the real ones through half the length).
    for (const int32_t n : {1081, 2209, 2809, 65537, 12288, 65536, 196608, 1 << 20, 1920, 2816,
                            3848, 2048, 3072, 4096, 8192, 16384, 32768, 1280, 2560, 5120, 20480, 61440}) {
        const int32_t is = n == 2209 || n == 196608 ? 2 : n == 65536 ? 3 : 1;
        const int32_t os = n == 65537 || n == 196608 ? 3 : n == 12288 ? 2 : 1;
        const Errors e = Measure(n, is, os, static_cast<uint32_t>(n));
        Check(n, e);
        std::printf("n=%7d  rms (bound %.2e): cx %.2e  cx inv %.2e  re %.2e  re inv %.2e | max: %.2e %.2e %.2e %.2e\n",
                    n, Bound(n), e.cx.rms, e.cxInv.rms, e.re.rms, e.reInv.rms, e.cx.max, e.cxInv.max, e.re.max,
                    e.reInv.max);
    }
}

}  // namespace
