// Timing helpers shared by the benchmark programs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The number of calls of f in one batch: doubled from 1 until a batch lasts
// more than batchSeconds or exceeds maxReps calls.
template <class F>
int64_t CalibrateReps(F &f, double batchSeconds, int64_t maxReps) {
    int64_t reps = 1;
    for (;;) {
        const auto t0 = Clock::now();
        for (int64_t i = 0; i < reps; ++i) f();
        if (Seconds(t0, Clock::now()) > batchSeconds || reps > maxReps) break;
        reps *= 2;
    }
    return reps;
}

// Mean time per call of f in ns of each of `batches` calibrated batches.
template <class F>
std::vector<double> BatchNs(F &f, int batches, double batchSeconds, int64_t maxReps) {
    const int64_t reps = CalibrateReps(f, batchSeconds, maxReps);
    std::vector<double> ns;
    for (int b = 0; b < batches; ++b) {
        const auto t0 = Clock::now();
        for (int64_t i = 0; i < reps; ++i) f();
        ns.push_back(Seconds(t0, Clock::now()) * 1e9 / static_cast<double>(reps));
    }
    return ns;
}

// Median over nine batches of about 2 ms each of the time per call of f, in ns.
template <class F>
double MedianNs(F &&f) {
    std::vector<double> runs = BatchNs(f, 9, 2e-3, int64_t{1} << 24);
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Best of five batches of at least batchSeconds each (at most about maxReps
// calls) of the time per call of f, in ns.
template <class F>
double BestNs(F &&f, double batchSeconds, int64_t maxReps) {
    const std::vector<double> runs = BatchNs(f, 5, batchSeconds, maxReps);
    return *std::min_element(runs.begin(), runs.end());
}

// Keeps the benchmarked results alive.
inline volatile double gSink;

}  // namespace bench
