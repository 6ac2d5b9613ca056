// State levels of a two-level waveform: extremes, the state histogram and
// its two modes.
#include <algorithm>
#include <cmath>

#include "measurement/measurement.h"
#include "zm/errors.h"

errnum WfmMinMax(const double *x, sizenum n, double *max, double *min) {
    if (n < 1 || x == nullptr) return kErrMeasEmpty;
    // A NaN first sample would become both extremes and poison every level.
    if (std::isnan(x[0])) return kErrMeasEmpty;
    double hi = x[0], lo = x[0];
    for (sizenum i = 1; i < n; ++i) {
        if (x[i] > hi) hi = x[i];
        if (x[i] < lo) lo = x[i];
    }
    *max = hi;
    *min = lo;
    return kOk;
}

namespace {

// Bin of one sample, formed only from a value known to lie in [0, bins): NaN
// and anything below go to bin 0, anything at or above the top (the maximum
// sample included) to the last bin.
int32_t StateBin(double x, sizenum bins, double scale, double minimum) {
    const double v = (x - minimum) * scale;
    if (v >= static_cast<double>(bins)) return static_cast<int32_t>(bins - 1);
    if (v > 0.0) return static_cast<int32_t>(v);
    return 0;
}

// Top of the low-state search and bottom of the high-state search.
sizenum LowModeTop(sizenum bins) { return static_cast<sizenum>(0.4 * bins); }
sizenum HighModeBottom(sizenum bins) { return std::min(static_cast<sizenum>(0.6 * bins), bins - 1); }

// Calls visit(bin, count) for each occupied bin in increasing order, from the
// dense counts or from the sorted sample bins.
template <class Visit>
void ForEachOccupied(sizenum n, sizenum bins, const int32_t *counts, Visit visit) {
    if (StateHistogramIsDense(n, bins)) {
        for (sizenum k = 0; k < bins; ++k)
            if (counts[k] > 0) visit(static_cast<sizenum>(k), counts[k]);
        return;
    }
    for (sizenum i = 0; i < n;) {
        sizenum j = i + 1;
        while (j < n && counts[j] == counts[i]) ++j;
        visit(static_cast<sizenum>(counts[i]), static_cast<int32_t>(j - i));
        i = j;
    }
}

}  // namespace

void BuildStateHistogram(const double *x, sizenum n, sizenum bins, int32_t *counts, double range, double minimum) {
    const double scale = 1.0 / (range / bins);
    if (StateHistogramIsDense(n, bins)) {
        for (sizenum k = 0; k < bins; ++k) counts[k] = 0;
        for (sizenum i = 0; i < n; ++i) ++counts[StateBin(x[i], bins, scale, minimum)];
        return;
    }
    // More bins than samples: the bin of every sample, sorted, so the work
    // and the scratch follow the samples, not the bins.
    for (sizenum i = 0; i < n; ++i) counts[i] = StateBin(x[i], bins, scale, minimum);
    std::sort(counts, counts + n);
}

void LowStateMode(sizenum n, sizenum bins, const int32_t *counts, double maximum, double minimum, double *level,
                  int32_t *count) {
    const double w = (maximum - minimum) / bins;
    const sizenum top = LowModeTop(bins);
    // Most populated bin at or below the top, ties to the lowest; bin 0 when
    // none is occupied.
    sizenum best = 0;
    int32_t bestCount = 0;
    ForEachOccupied(n, bins, counts, [&](sizenum k, int32_t c) {
        if (k <= top && c > bestCount) {
            bestCount = c;
            best = k;
        }
    });
    *level = minimum + (best + 0.5) * w;
    *count = bestCount;
}

void HighStateMode(sizenum n, sizenum bins, const int32_t *counts, double maximum, double minimum, double *level,
                   int32_t *count) {
    const double w = (maximum - minimum) / bins;
    const sizenum bottom = HighModeBottom(bins);
    // Most populated bin from the bottom up, ties to the highest; the last
    // bin when none is occupied.
    sizenum best = bins - 1;
    int32_t bestCount = 0;
    ForEachOccupied(n, bins, counts, [&](sizenum k, int32_t c) {
        if (k >= bottom && c >= bestCount) {
            bestCount = c;
            best = k;
        }
    });
    *level = minimum + (best + 0.5) * w;
    *count = bestCount;
}

namespace {

// Extremes and range shared by the histogram and auto methods: -20309 for a
// waveform without extent (a NaN range passes, as the extremes are finite
// or infinite only).
errnum ExtentOf(const double *x, sizenum n, sizenum bins, double *max, double *min, double *range) {
    if (bins < 1) return kErrMeasBins;
    const errnum rc = WfmMinMax(x, n, max, min);
    if (rc != kOk) return rc;
    const double r = *max - *min;
    if (range != nullptr) *range = r;
    if (r <= 0.0) return kErrMeasRange;
    return kOk;
}

}  // namespace

errnum StateLevelsHistogram(const double *x, sizenum n, sizenum bins, int32_t *counts, double *high, double *low,
                            double *amplitude, double *range) {
    double max = 0.0, min = 0.0, r = 0.0;
    const errnum rc = ExtentOf(x, n, bins, &max, &min, &r);
    if (range != nullptr) *range = r;
    if (rc != kOk) return rc;
    BuildStateHistogram(x, n, bins, counts, r, min);
    int32_t cLow = 0, cHigh = 0;
    LowStateMode(n, bins, counts, max, min, low, &cLow);
    HighStateMode(n, bins, counts, max, min, high, &cHigh);
    *amplitude = *high - *low;
    const double t = 0.05 * n;
    return (cLow < t || cHigh < t) ? kWarnLevelsHistogram : kOk;
}

errnum StateLevelsAuto(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t strictMode,
                       int32_t *reported, double *high, double *low, double *range) {
    double max = 0.0, min = 0.0, r = 0.0;
    const errnum rc = ExtentOf(x, n, bins, &max, &min, &r);
    if (rc != kErrMeasBins && reported != nullptr) *reported = kLevelsAuto;
    if (range != nullptr) *range = r;
    if (rc != kOk) return rc;
    BuildStateHistogram(x, n, bins, counts, r, min);
    const double t = 0.05 * n;
    double lowMode = 0.0, highMode = 0.0;
    int32_t cLow = 0, cHigh = 0;
    LowStateMode(n, bins, counts, max, min, &lowMode, &cLow);
    HighStateMode(n, bins, counts, max, min, &highMode, &cHigh);
    if (strictMode == 1) {
        if (cLow > t && cHigh > t) {
            *low = lowMode;
            *high = highMode;
            if (reported != nullptr) *reported = kLevelsHistogram;
        } else {
            *low = min;
            *high = max;
        }
    } else {
        *low = cLow > t ? lowMode : min;
        *high = cHigh > t ? highMode : max;
    }
    return kOk;
}

errnum zmStateLevels(const double *x, sizenum n, uint32_t method, sizenum bins, int32_t *counts, uint32_t strictMode,
                     double dt, int32_t *reported, double *high, double *low, double *amplitude, double *range) {
    int32_t rep = kLevelsNone;
    double hi = 0.0, lo = 0.0, r = 0.0;
    errnum rc = kOk;
    if (n < 1)
        rc = kErrMeasEmpty;
    else if (dt <= 0.0)
        rc = kErrMeasInterval;
    else if (x == nullptr)
        rc = kErrMeasEmpty;
    else if (strictMode > 1)
        rc = kErrSelector;
    else if (method == kLevelsPeak) {
        rc = WfmMinMax(x, n, &hi, &lo);
        r = hi - lo;
        rep = kLevelsPeak;
    } else if (method == kLevelsAuto) {
        rc = StateLevelsAuto(x, n, bins, counts, strictMode, &rep, &hi, &lo, &r);
    } else if (method == kLevelsHistogram) {
        double amp = 0.0;
        rep = kLevelsHistogram;
        rc = StateLevelsHistogram(x, n, bins, counts, &hi, &lo, &amp, &r);
    } else {
        rc = kErrMeasMethod;
    }
    double amp = hi - lo;
    if (rc < 0) hi = lo = amp = r = 0.0;
    if (reported != nullptr) *reported = rep;
    *high = hi;
    *low = lo;
    *amplitude = amp;
    if (range != nullptr) *range = r;
    return rc;
}
