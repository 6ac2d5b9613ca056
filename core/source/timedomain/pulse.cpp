/*
 * Measures one pulse: histogram modes give its base and top, and these give the 10, 50 and 90%
 * levels at which the edges are timed. zmPulseParameters derives the levels and passes them to
 * PulseEdges, which walks forward once through the samples and asks PulseCrossing for fractional
 * positions. A pulse that starts above its mid level is negated first, so the same forward walk
 * serves both directions.
 */
#include "timedomain/pulse.h"

#include <cmath>

#include "runtime/alloc.h"
#include "statistics/descriptive.h"

namespace {

constexpr sizenum kBins = 101;

struct Edges {
    double delay, width, rise, fall;
};

// Edge times of a positive-going pulse at the levels low < mid < high.
// Every search moves forward one sample; reaching the last index m counts
// as not found.
Edges PulseEdges(const double *x, int64_t n, double low, double mid, double high) {
    // For x = 0, 0, 5, 10, 10, 10, 5, 0, 0 and levels 1, 5, 9, the delay is 2, the width 4, and
    // rise (2.8 - 1.2) and fall (6.8 - 5.2) are both 1.6.
    const int64_t m = n - 1;
    const double dn = static_cast<double>(n), dm = static_cast<double>(m);
    Edges e{};
    int64_t i = 0, a = 0;
    while (i < m && x[i] < mid) {
        // a ends as the last sample below low before mid is reached, so dips during the rise move
        // the start of the edge later.
        if (x[i] < low) a = i;
        ++i;
    }
    if (i >= m) return Edges{dm, 0.0, dn - static_cast<double>(a), dn};
    const int64_t p = i;
    e.delay = PulseCrossing(p, x, mid);
    while (i < m && x[i] < high) ++i;
    if (i >= m) return Edges{e.delay, dm - e.delay, dn - static_cast<double>(a), dn};
    const int64_t q = i;
    e.rise = PulseCrossing(q, x, high) - PulseCrossing(a + 1, x, low);
    int64_t b = 0;
    while (i < m && x[i] > mid) {
        // b likewise keeps the last sample above high, so ripple on the top does not start the
        // falling edge early.
        if (x[i] > high) b = i;
        ++i;
    }
    if (i >= m) {
        e.width = dm - e.delay;
        e.fall = dn - static_cast<double>(b);
        return e;
    }
    e.width = PulseCrossing(i, x, mid) - e.delay;
    while (i < m && x[i] > low) ++i;
    if (i >= m)
        e.fall = dn - static_cast<double>(b);
    else
        e.fall = PulseCrossing(i, x, low) - PulseCrossing(b + 1, x, high);
    return e;
}

}  // namespace

// Linear interpolation: x[2] = 5, x[3] = 10 and level 9 give 3 - 1/5 = 2.8.
double PulseCrossing(int64_t i, const double *x, double level) {
    if (i == 0) return 0.0;
    return static_cast<double>(i) - (x[i] - level) / (x[i] - x[i - 1]);
}

errnum zmPulseParameters(const double *x, sizenum n, PulseParams *out) {
    if (n < 1) return kErrEmptyInput;
    // Both extremes start from x[0]; a NaN there would make every comparison false and leave them
    // NaN.
    if (std::isnan(x[0])) return kErrInfOrNaN;
    double mx = x[0], mn = x[0];
    for (sizenum i = 1; i < n; ++i) {
        if (x[i] > mx)
            mx = x[i];
        else if (x[i] < mn)
            mn = x[i];
    }
    PulseParams r{};
    if (mx == mn) {
        r.top = r.base = x[0];
    } else {
        int32_t counts[kBins];
        double centres[kBins];
        const errnum rc = HistogramRange(x, n, counts, centres, kBins, mn, mx);
        if (rc != kOk) return rc;
        // Bins 0 to 49 compete for the base and 50 to 100 for the top. On a tie the outermost bin
        // wins, as each scan starts at its end and replaces only on a larger count.
        sizenum lo = 0;
        for (sizenum j = 1; j < 50; ++j)
            if (counts[j] > counts[lo]) lo = j;
        sizenum hi = kBins - 1;
        for (sizenum j = kBins - 2; j >= 50; --j)
            if (counts[j] > counts[hi]) hi = j;
        r.base = centres[lo];
        r.top = centres[hi];
        r.amplitude = r.top - r.base;
        r.overshoot = mx - r.top;
        r.preshoot = r.base - mn;
    }
    double low = 0.1 * r.amplitude + r.base;
    double mid = 0.5 * r.amplitude + r.base;
    double high = 0.9 * r.amplitude + r.base;
    Edges e;
    if (x[0] > mid) {
        r.amplitude = -r.amplitude;
        const double t = r.top;
        r.top = r.base;
        r.base = t;
        Scratch<double> neg;
        if (neg.alloc(n) != kOk) return kErrNoMemory;
        for (sizenum i = 0; i < n; ++i) neg[i] = -x[i];
        // Negation reverses the order of the levels, so -high is now the lowest.
        e = PulseEdges(neg.get(), n, -high, -mid, -low);
    } else {
        e = PulseEdges(x, n, low, mid, high);
    }
    r.delay = e.delay;
    r.width = e.width;
    r.riseTime = e.rise;
    r.fallTime = e.fall;
    // Between the 10 and 90% levels the signal covers 0.8 of the amplitude.
    r.slewRate = e.rise == 0.0 ? 1e30 : (r.amplitude * 0.8) / e.rise;
    *out = r;
    return kOk;
}
