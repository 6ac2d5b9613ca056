// Polyphase decimation by 8 and interpolation by 8 of 10^6 samples with 127
// taps (the multirate cores, float64), in ns per output sample. Compare with
// bench/multirate_scipy.py, which times scipy.signal.upfirdn on the same
// data and taps.
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "filters/fir_design.h"
#include "filters/multirate.h"

int main() {
    const int n = 1000000, ntaps = 127, factor = 8;
    std::vector<double> x(n), h(ntaps);
    for (int i = 0; i < n; ++i) x[i] = std::sin(0.001 * i) + 0.5 * std::cos(0.37 * i);
    // The argument 1.0 / (2 * factor) is 0.0625, half of the 1/8 sample rate left after decimation
    // by 8. Both timed operations use these same taps.
    zmFIRCoefs(0, ntaps, h.data(), 1.0, 1.0 / (2 * factor), 0.0);
    const int order = ntaps - 1;
    // y is sized for the larger job, interpolation with 8,000,000 outputs, so the decimator's
    // shorter output fits as well.
    std::vector<double> y(static_cast<size_t>(n) * factor + 1), state(ntaps + 2);
    std::printf("%-14s %10s %14s\n", "operation", "outputs", "ns per output");
    {
        int64_t outs = 0;
        auto f = [&] {
            // Clearing the filter state, skip and phase makes every timed call start from the same
            // point; the cost of zeroing 129 doubles is part of the timing.
            std::fill(state.begin(), state.end(), 0.0);
            int32_t skip = 0, phase = 0;
            multirate::zmMultiRateFIRDecimate(x.data(), n, y.data(), state.data(), factor, h.data(), order, &skip,
                                              &phase, 1.0);
            // Assigned inside the timed lambda, so outs is valid only once BatchNs has run it; the
            // division below relies on that.
            outs = multirate::OutputCount(multirate::kDecimate, n, 1, factor, 0, 0);
        };
        const auto ns = bench::BatchNs(f, 5, 0.3, 1 << 10);
        std::printf("%-14s %10lld %14.3f\n", "decimate by 8", static_cast<long long>(outs),
                    *std::min_element(ns.begin(), ns.end()) / outs);
    }
    {
        // Each input gives eight outputs, so this is 8,000,000 and needs no call to OutputCount.
        const int64_t outs = static_cast<int64_t>(n) * factor;
        auto f = [&] {
            std::fill(state.begin(), state.end(), 0.0);
            int32_t skip = 0;
            multirate::zmMultiRateFIRInterp(x.data(), n, y.data(), state.data(), factor, h.data(), order, &skip, 1.0);
        };
        const auto ns = bench::BatchNs(f, 5, 0.3, 1 << 10);
        std::printf("%-14s %10lld %14.3f\n", "interpolate 8", static_cast<long long>(outs),
                    *std::min_element(ns.begin(), ns.end()) / outs);
    }
    return 0;
}
