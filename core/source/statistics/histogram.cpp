// Equal-bin histograms, modes and the histogram over caller-given intervals.
#include <cmath>

#include "runtime/alloc.h"
#include "runtime/complex.h"
#include "statistics/descriptive.h"

errnum HistogramRange(const double *x, sizenum n, int32_t *counts, double *centres, sizenum nbins, double min,
                      double max) {
    if (min > max) return kErrHistogramRange;
    if (nbins < 1 || n < 1) return kErrEmptyInput;
    if (min == max) {
        for (sizenum b = 0; b < nbins; ++b) {
            centres[b] = min;
            counts[b] = 0;
        }
        counts[nbins - 1] = n;
        return kOk;
    }
    const double w = (max - min) / nbins;
    double c = min + 0.5 * w;
    for (sizenum b = 0; b < nbins; ++b) {
        centres[b] = c;
        counts[b] = 0;
        c += w;
    }
    // When max - min overflows, positions are formed on halved values so
    // that every in-range value still gets a finite bin position.
    const bool halve = !std::isfinite(max - min);
    const double lo = halve ? 0.5 * min : min;
    const double s = halve ? nbins / (0.5 * max - 0.5 * min) : nbins / (max - min);
    const double last = static_cast<double>(nbins - 1);
    for (sizenum i = 0; i < n; ++i) {
        const double v = x[i];
        // NaN samples, NaN bounds and values outside [min, max] are dropped.
        if (!(v >= min && v <= max)) continue;
        const double t = std::floor(((halve ? 0.5 * v : v) - lo) * s);
        // Range-checked in floating point before conversion; an in-range
        // value always lands in a bin (rounding at max clamps to the last).
        sizenum b;
        if (t >= 0.0 && t <= last)
            b = static_cast<sizenum>(t);
        else if (t < 0.0)
            b = 0;
        else
            b = nbins - 1;
        ++counts[b];
    }
    return kOk;
}

errnum zmHistgran(const double *x, sizenum n, double *centres, int32_t *counts, sizenum nbins) {
    if (n < 1) return kErrEmptyInput;
    double lo = x[0];
    double hi = x[0];
    for (sizenum i = 1; i < n; ++i) {
        if (x[i] > hi) hi = x[i];
        if (x[i] < lo) lo = x[i];
    }
    return HistogramRange(x, n, counts, centres, nbins, lo, hi);
}

namespace {

constexpr double kTwoPowMinus52 = 2.220446049250313080847263336181640625e-16;

// Hands a list of c modes to the caller in a block of its own size.
errnum HandOver(const double *list, int32_t c, double **modes, int32_t *count) {
    double *out = nullptr;
    if (AllocArray(&out, c) != kOk) return kErrNoMemory;
    for (int32_t i = 0; i < c; ++i) out[i] = list[i];
    *modes = out;
    *count = c;
    return kOk;
}

errnum ModesOfValues(const double *x, sizenum n, double **modes, int32_t *count) {
    Scratch<double> a;
    if (a.alloc(n) != kOk) return kErrNoMemory;
    (void)SortNaNFirst(const_cast<double *>(x), n, 0, a.get());
    const double a0 = a[0];
    if (!std::isnan(a0) && std::fabs(a0) * kTwoPowMinus52 >= std::fabs(a0 - a[n - 1])) return HandOver(&a0, 1, modes, count);
    // Modes are compacted to the front of the sorted copy: a run's first
    // value never lies before the write position.
    int32_t found = 0;
    ptrdiff_t best = 1;
    ptrdiff_t i = 0;
    while (i < n) {
        const double v = a[i];
        if (std::isnan(v)) {
            ++i;
            continue;
        }
        const double tol = std::fabs(v) * kTwoPowMinus52;
        ptrdiff_t e = i + 1;
        while (e < n && std::fabs(a[e] - v) <= tol) ++e;
        const ptrdiff_t len = e - i;
        if (len >= 2) {
            if (len > best) {
                best = len;
                found = 0;
            }
            if (len == best) a[found++] = v;
            i = e;
        } else {
            ++i;
        }
    }
    if (found == 0) return kOk;
    return HandOver(a.get(), found, modes, count);
}

errnum ModesOfBins(const double *x, sizenum n, sizenum nbins, double **modes, int32_t *count) {
    double hi = 0.0, lo = 0.0;
    int32_t hiI = 0, loI = 0;
    (void)MaxMinSkipNaN(x, n, &hi, &hiI, &lo, &loI);
    if (std::fabs(hi) * kTwoPowMinus52 >= std::fabs(hi - lo)) return HandOver(&hi, 1, modes, count);
    Scratch<int32_t> counts;
    Scratch<double> centres;
    if (counts.alloc(nbins) != kOk || centres.alloc(nbins) != kOk) return kErrNoMemory;
    const errnum rc = HistogramRange(x, n, counts.get(), centres.get(), nbins, lo, hi);
    if (rc != kOk) return rc;
    int32_t top = 0;
    for (sizenum b = 0; b < nbins; ++b)
        if (counts[b] > top) top = counts[b];
    if (top < 2) return kOk;
    int32_t found = 0;
    for (sizenum b = 0; b < nbins; ++b)
        if (counts[b] == top) centres[found++] = centres[b];
    return HandOver(centres.get(), found, modes, count);
}

}  // namespace

errnum zmMode(const double *x, sizenum n, sizenum nbins, double **modes, int32_t *count) {
    *modes = nullptr;
    *count = 0;
    if (n < 1) return kErrEmptyInput;
    if (n == 1) return kOk;
    return nbins < 1 ? ModesOfValues(x, n, modes, count) : ModesOfBins(x, n, nbins, modes, count);
}

namespace {

bool Holds(const GenHistInterval &iv, double v) {
    switch (iv.inclusion) {
        case 0: return iv.lower <= v && v < iv.upper;
        case 1: return iv.lower < v && v <= iv.upper;
        case 2: return iv.lower <= v && v <= iv.upper;
        case 3: return iv.lower < v && v < iv.upper;
        default: return true;
    }
}

// Below the interval's lower bound (a NaN value is never below).
bool Below(const GenHistInterval &iv, double v) {
    return (iv.inclusion == 1 || iv.inclusion == 3) ? v <= iv.lower : v < iv.lower;
}

}  // namespace

errnum zmGenHist(const double *x, sizenum n, const GenHistInterval *intervals, sizenum m, int32_t *counts,
                 int32_t summary[3]) {
    summary[0] = summary[1] = summary[2] = 0;
    if (n < 1) return kErrEmptyInput;
    for (sizenum j = 0; j < m; ++j) counts[j] = 0;
    if (m <= 0) return kOk;
    for (sizenum i = 0; i < n; ++i) {
        const double v = x[i];
        bool found = false;
        for (sizenum j = 0; j < m; ++j) {
            bool below = false;
            if (Holds(intervals[j], v)) {
                ++counts[j];
                found = true;
            } else {
                below = Below(intervals[j], v);
                if (below && j == 0) {
                    ++summary[0];
                    ++summary[1];
                    break;
                }
            }
            if (j == m - 1 && !found) {
                ++summary[0];
                if (!below) ++summary[2];
            }
        }
    }
    return kOk;
}
