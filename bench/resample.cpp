// Rational resampling of 10^6 samples per channel, 44100 -> 48000 (160/147)
// and 3/2, one and eight channels: ns per output sample of the core (one
// call over the whole signal). The filter is the lowpass resample_poly
// designs by default, 2*10*max(L, M) + 1 taps of a Kaiser (beta 5) windowed
// sinc with cut-off 1/max(L, M); bench/resample_scipy.py times
// scipy.signal.resample_poly with the same filter. Both report the best of
// five runs in thread CPU time, which a shared machine disturbs less than
// wall time.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <vector>

#include "resample/rational.h"

namespace {

volatile double gSink;

double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

std::vector<double> KaiserLowpass(int L, int M) {
    const int mx = L > M ? L : M, half = 10 * mx, taps = 2 * half + 1;
    const double fc = 1.0 / mx, beta = 5.0;
    std::vector<double> h(static_cast<size_t>(taps));
    double sum = 0;
    for (int i = 0; i < taps; ++i) {
        const double t = i - half;
        const double s = t == 0 ? fc : std::sin(M_PI * fc * t) / (M_PI * t);
        const double r = t / half;
        const double w = std::cyl_bessel_i(0.0, beta * std::sqrt(1 - r * r)) / std::cyl_bessel_i(0.0, beta);
        h[static_cast<size_t>(i)] = s * w;
        sum += s * w;
    }
    for (double &v : h) v /= sum;
    return h;
}

}  // namespace

int main() {
    const int n = 1000000;
    struct Case { int L, M, channels; };
    const Case cases[] = {{160, 147, 1}, {3, 2, 1}, {160, 147, 8}, {3, 2, 8}};
    std::printf("%-8s %4s %6s %10s %14s %12s\n", "L/M", "ch", "taps", "outputs", "ns per call", "ns/output");
    for (const Case &c : cases) {
        const std::vector<double> h = KaiserLowpass(c.L, c.M);
        const int nf = static_cast<int>(h.size());
        std::vector<double> x(static_cast<size_t>(n) * c.channels);
        for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.001 * static_cast<double>(i)) + 0.1 * std::cos(0.37 * static_cast<double>(i));
        const int capacity = static_cast<int>(RationalHistoryCapacity(nf, c.L));
        std::vector<double> history(static_cast<size_t>(capacity) * c.channels);
        int32_t N = 0;
        RationalOutputCount(n, c.L, c.M, 0, nf, &N);
        std::vector<double> y(static_cast<size_t>(N) * c.channels);
        errnum rc = 0;
        auto run = [&] {
            int32_t phase = 0, count = 0;
            rc = zmRationalResampleMultiCh(x.data(), n, c.channels, c.L, c.M, &phase, h.data(), nf, history.data(),
                                           capacity, &count, y.data(), N);
            gSink = y[static_cast<size_t>(N) / 2];
        };
        double ns = 1e300;
        for (int r = 0; r < 5; ++r) {
            const double t0 = ThreadSeconds();
            run();
            ns = std::min(ns, (ThreadSeconds() - t0) * 1e9);
        }
        const double perOutput = ns / (static_cast<double>(N) * c.channels);
        std::printf("%3d/%-4d %4d %6d %10d %14.0f %12.2f%s\n", c.L, c.M, c.channels, nf, N, ns, perOutput,
                    rc == 0 ? "" : "  (error)");
    }
    return 0;
}
