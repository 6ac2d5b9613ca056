// Convolution benchmark: the direct and FFT algorithms of zmConvolution
// against the same work done with FFTW (real-to-complex transforms of both
// inputs, the product and the inverse, planned once with FFTW_MEASURE on its
// own aligned buffers, single thread: what scipy.signal.fftconvolve does), in
// ns per output sample; then, for each n, the kernel length m at which the
// FFT algorithm starts to beat the direct sum, and the product n m there.
//
//   bench_convolution [--quick]   (--quick: n up to 1e5)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bench_util.h"
#include "fft/fft.h"
#include "transforms/convolution.h"

#ifdef HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

std::vector<double> Sig(int64_t n, int seed) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int64_t j = 0; j < n; ++j) v[j] = double((j * 7919 + int64_t(seed) * 104729) % 1009) / 1009.0 - 0.5;
    return v;
}

double TimeNs(const std::function<void()> &f, double expectNs) {
    // Long calls: the best of a few single calls; short ones: calibrated batches.
    if (expectNs > 2e8) {
        double best = 1e300;
        for (int r = 0; r < 3; ++r) {
            const auto t0 = bench::Clock::now();
            f();
            best = std::min(best, bench::Seconds(t0, bench::Clock::now()) * 1e9);
        }
        return best;
    }
    return bench::BestNs(f, 0.05, int64_t{1} << 20);
}

double Ours(const std::vector<double> &x, const std::vector<double> &h, int alg, std::vector<double> &out,
            double expectNs) {
    return TimeNs([&] {
        zmConvolution(x.data(), static_cast<int>(x.size()), h.data(), static_cast<int>(h.size()), alg, out.data());
        bench::gSink = out[0];
    }, expectNs);
}

#ifdef HAVE_FFTW
// FFTW r2c convolution at the library's own FFT length, planned once.
struct FftwConv {
    int N;
    double *a, *b;
    fftw_complex *A, *B;
    fftw_plan fa, fb, inv;
    explicit FftwConv(int n) : N(n) {
        a = fftw_alloc_real(N);
        b = fftw_alloc_real(N);
        A = fftw_alloc_complex(N / 2 + 1);
        B = fftw_alloc_complex(N / 2 + 1);
        fa = fftw_plan_dft_r2c_1d(N, a, A, FFTW_MEASURE);
        fb = fftw_plan_dft_r2c_1d(N, b, B, FFTW_MEASURE);
        inv = fftw_plan_dft_c2r_1d(N, A, a, FFTW_MEASURE);
    }
    ~FftwConv() {
        fftw_destroy_plan(fa);
        fftw_destroy_plan(fb);
        fftw_destroy_plan(inv);
        fftw_free(a);
        fftw_free(b);
        fftw_free(A);
        fftw_free(B);
    }
    void run(const std::vector<double> &x, const std::vector<double> &h, std::vector<double> &out) {
        std::memset(a, 0, sizeof(double) * N);
        std::memset(b, 0, sizeof(double) * N);
        std::memcpy(a, x.data(), sizeof(double) * x.size());
        std::memcpy(b, h.data(), sizeof(double) * h.size());
        fftw_execute(fa);
        fftw_execute(fb);
        for (int k = 0; k <= N / 2; ++k) {
            const double re = A[k][0] * B[k][0] - A[k][1] * B[k][1];
            const double im = A[k][0] * B[k][1] + A[k][1] * B[k][0];
            A[k][0] = re;
            A[k][1] = im;
        }
        fftw_execute(inv);
        const double s = 1.0 / N;
        for (size_t k = 0; k < out.size(); ++k) out[k] = a[k] * s;
    }
};
#endif

}  // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // rows appear as they are measured
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<int64_t> ns = quick ? std::vector<int64_t>{10000, 100000} : std::vector<int64_t>{10000, 100000, 1000000};
    std::printf("Convolution, ns per output sample (n + m - 1 outputs); FFT length = next fast length >= n+m-1\n");
    std::printf("(fft: as called, building its table each call; fft kept: the table of length N held by the caller,\n"
                " so the core's own request is a cache hit)\n");
    std::printf("%9s %9s %9s %12s %12s %12s %12s %10s %10s\n", "n", "m", "N", "direct", "fft", "fft kept", "fftw r2c",
                "fft/fftw", "max|d-f|");
    for (int64_t n : ns) {
        for (int64_t m : {int64_t{31}, int64_t{1001}, n}) {
            const auto x = Sig(n, 1), h = Sig(m, 2);
            const int64_t len = n + m - 1;
            const int N = NextFastFFTLength(static_cast<int>(len));
            std::vector<double> d(len), f(len), w(len);
            const double fftNs = Ours(x, h, 1, f, 0);
            FFTTable *held = CreateFFTTable(N);
            const double keptNs = Ours(x, h, 1, f, 0);
            DestroyFFTTable(held);
            // The direct sum is skipped where it would take more than ~2 s a call.
            const bool direct = double(n) * double(m) <= 2e9;
            const double dNs = direct ? Ours(x, h, 0, d, double(n) * m) : NAN;
            double fwNs = NAN;
#ifdef HAVE_FFTW
            {
                FftwConv conv(N);
                fwNs = TimeNs([&] { conv.run(x, h, w); bench::gSink = w[0]; }, 0);
            }
#endif
            double gap = NAN;
            if (direct) {
                double big = 0, g = 0;
                for (int64_t k = 0; k < len; ++k) {
                    big = std::max(big, std::fabs(d[k]));
                    g = std::max(g, std::fabs(d[k] - f[k]));
                }
                gap = g / big;
            }
            std::printf("%9lld %9lld %9d %12.2f %12.2f %12.2f %12.2f %10.2f %10.1e\n", (long long)n, (long long)m, N,
                        dNs / len, fftNs / len, keptNs / len, fwNs / len, fftNs / fwNs, gap);
        }
    }
    // Crossover: the smallest kernel length (doubling from 4) at which the FFT
    // algorithm is faster than the direct sum.
    std::printf("\nCrossover: smallest m (powers of two) where the FFT algorithm beats the direct sum\n");
    std::printf("%9s %9s %14s %12s %12s\n", "n", "m", "n*m", "direct ns", "fft ns");
    for (int64_t n : ns) {
        const auto x = Sig(n, 1);
        for (int64_t m = 4; m <= n; m *= 2) {
            const auto h = Sig(m, 2);
            std::vector<double> out(n + m - 1);
            const double dNs = Ours(x, h, 0, out, double(n) * m);
            const double fNs = Ours(x, h, 1, out, 0);
            if (fNs < dNs || 2 * m > n) {
                std::printf("%9lld %9lld %14lld %12.0f %12.0f%s\n", (long long)n, (long long)m, (long long)(n * m), dNs,
                            fNs, fNs < dNs ? "" : "  (no crossover up to n)");
                break;
            }
        }
    }
    return 0;
}
