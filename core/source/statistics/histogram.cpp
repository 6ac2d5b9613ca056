// Equal-bin histograms, modes and the histogram over caller-given intervals.
#include <algorithm>
#include <cmath>

#include "runtime/alloc.h"
#include "runtime/complex.h"
#include "statistics/descriptive.h"

namespace {

// Where a value falls among nbins equal bins over [min, max] (min < max).
// When max - min overflows, positions are formed on halved values so that
// every in-range value still gets a finite bin position.
class EqualBins {
public:
    EqualBins(double min, double max, sizenum nbins)
        : min_(min),
          max_(max),
          halve_(!std::isfinite(max - min)),
          lo_(halve_ ? 0.5 * min : min),
          s_(halve_ ? nbins / (0.5 * max - 0.5 * min) : nbins / (max - min)),
          last_(static_cast<double>(nbins - 1)),
          nbins_(nbins) {}
    // NaN samples, NaN bounds and values outside [min, max] are dropped.
    bool Holds(double v) const { return v >= min_ && v <= max_; }
    sizenum Of(double v) const {
        const double t = std::floor(((halve_ ? 0.5 * v : v) - lo_) * s_);
        // Range-checked in floating point before conversion; an in-range
        // value always lands in a bin (rounding at max clamps to the last).
        if (t >= 0.0 && t <= last_) return static_cast<sizenum>(t);
        return t < 0.0 ? 0 : nbins_ - 1;
    }

private:
    double min_, max_;
    bool halve_;
    double lo_, s_, last_;
    sizenum nbins_;
};

}  // namespace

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
    const EqualBins bins(min, max, nbins);
    for (sizenum i = 0; i < n; ++i)
        if (bins.Holds(x[i])) ++counts[bins.Of(x[i])];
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
    if (lo > hi) return kErrHistogramRange;
    // Only the bins that hold samples are counted: the samples' bin numbers,
    // sorted, give the counts as run lengths, so the scratch follows n and
    // not nbins (nbins = 8e8 over 16 samples asked for 3.2 GB before).
    Scratch<sizenum> at;
    if (at.alloc(n) != kOk) return kErrNoMemory;
    const EqualBins bins(lo, hi, nbins);
    sizenum m = 0;
    for (sizenum i = 0; i < n; ++i)
        if (bins.Holds(x[i])) at[m++] = bins.Of(x[i]);
    std::sort(at.get(), at.get() + m);
    sizenum top = 0;
    for (sizenum i = 0, e = 0; i < m; i = e) {
        for (e = i + 1; e < m && at[e] == at[i];) ++e;
        top = std::max(top, e - i);
    }
    if (top < 2) return kOk;
    // The fullest bins, in ascending order, compacted to the front.
    int32_t found = 0;
    for (sizenum i = 0, e = 0; i < m; i = e) {
        for (e = i + 1; e < m && at[e] == at[i];) ++e;
        if (e - i == top) at[found++] = at[i];
    }
    // Their centres by the histogram's own recurrence (min + w/2, then + w
    // per bin), so that they equal the histogram's centres bit for bit; past
    // kRecurredCentres bins (a walk of up to 2^31 steps) directly as
    // min + (b + 1/2) w, within a few ulps of the recurrence.
    Scratch<double> centres;
    if (centres.alloc(found) != kOk) return kErrNoMemory;
    constexpr sizenum kRecurredCentres = 1 << 20;
    const double w = (hi - lo) / nbins;
    double c = lo + 0.5 * w;
    sizenum k = 0;
    for (sizenum b = 0; k < found && at[k] < kRecurredCentres; ++b, c += w)
        if (b == at[k]) centres[k++] = c;
    for (; k < found; ++k) centres[k] = lo + (static_cast<double>(at[k]) + 0.5) * w;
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
