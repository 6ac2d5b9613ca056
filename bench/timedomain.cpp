// Running median of 10^6 samples (windows 3, 101, 1001) and peak detection
// of 10^6 samples, in ns per sample. bench/timedomain_scipy.py times
// scipy.signal.medfilt, scipy.ndimage.median_filter and
// scipy.signal.find_peaks on the same signals for the comparison table.
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_util.h"
#include "timedomain/peaks.h"
#include "timedomain/smoothing.h"

namespace {

constexpr int32_t kN = 1000000;

// The fixed seed repeats the same sequence in every run, so timings of different builds stay
// comparable.
std::vector<double> Noise() {
    std::mt19937_64 gen(5);
    std::normal_distribution<double> d(0, 1);
    std::vector<double> x(kN);
    for (auto &v : x) v = d(gen);
    return x;
}

// A slow sine (period about 628 samples) carries a weaker, faster one (about 46 samples), and
// small noise adds local maxima on top of both.
std::vector<double> Peaky() {
    std::mt19937_64 gen(6);
    std::normal_distribution<double> d(0, 0.05);
    std::vector<double> x(kN);
    for (int32_t i = 0; i < kN; ++i) x[i] = std::sin(i * 0.01) + 0.3 * std::sin(i * 0.137) + d(gen);
    return x;
}

}  // namespace

int main() {
    const auto x = Noise();
    std::vector<double> y(kN);
    std::printf("%-32s %14s %14s\n", "operation (10^6 samples)", "ns/call", "ns/sample");
    for (int32_t w : {3, 101, 1001}) {
        // The filter takes the two half-widths separately. For the odd windows listed, h + 1 + h
        // gives back w: 101 yields 50 on each side.
        const int32_t h = w / 2;
        const double ns = bench::BestNs(
            [&] {
                zmMedianFilter(x.data(), kN, h, h, y.data());
                bench::gSink = y[kN / 2];
            },
            0.2, 8);
        std::printf("median filter, window %-10d %14.0f %14.2f\n", w, ns, ns / kN);
    }
    const auto p = Peaky();
    for (int32_t w : {9, 51}) {
        std::vector<double> state(static_cast<size_t>(PeakStateLength(w)));
        int64_t found = 0;
        const double ns = bench::BestNs(
            [&] {
                // zmPeakD receives a mutable pointer, so each call works on a fresh copy and p
                // stays intact. Copying 10^6 doubles is included in the reported time.
                std::vector<double> data = p;
                PeakDStateRecord rec{};
                PeakBlock b;
                b.data = data.data();
                b.n = kN;
                b.threshold = 0.0;
                b.width = w;
                // Both flags together present the signal as one complete block, begun and finished
                // in a single call, so rec and state carry nothing over to the next repetition.
                b.flags = kPeakInitialise | kPeakLastBlock;
                zmPeakD(&b, &rec, state.data(), false);
                found = b.results.count;
                // The count is read before this release. Releasing inside the lambda keeps
                // repeated calls from piling up result storage, and its cost is timed too.
                ReleasePeakResults(&b.results);
            },
            0.2, 8);
        std::printf("peak detection, width %-10d %14.0f %14.2f  (%lld peaks)\n", w, ns, ns / kN,
                    static_cast<long long>(found));
    }
    return 0;
}
