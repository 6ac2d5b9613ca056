// Transitions of a two-level waveform: reference-level crossings, the
// duration and slew rate of one edge and the aberrations around it.
#include <algorithm>
#include <cmath>

#include "measurement/measurement.h"
#include "runtime/alloc.h"
#include "zm/errors.h"

// Picks the Nth edge of a wanted polarity from sampled data and measures it against three
// reference levels. zmTransMeas drives the work: it finds the two state levels, turns percent
// references into absolute ones, has EdgeTimes pair the low and high crossings into edge records,
// then looks for aberrations before and after the chosen edge. Crossing times stay in units of
// samples until the result is filled, where t0 and dt turn them into real time. The neighbours of
// the chosen edge in the record array bound the regions searched, so the edges must be collected
// first.
double InterpCrossing(const double *x, ptrdiff_t i, double level, double offset) {
    double d = x[i] - x[i + 1];
    // For a flat pair EdgeTimes gets here only if both samples equal the level; the numerator is
    // then 0 and the crossing falls on sample i.
    if (d == 0.0) d = 1.0;
    return static_cast<double>(i) + (x[i] - level) / d + offset;
}

errnum EdgeTimes(double offset, const double *x, sizenum n, double low, double high, nEdge *edges, sizenum capacity,
                 sizenum *count) {
    // A NaN level passes this check, but no comparison with it holds, so no edge completes and the
    // count is 0.
    if (!(low < high) && !std::isnan(low) && !std::isnan(high)) return kErrMeasLevelOrder;
    if (capacity < 1 || n < 2) {
        *count = 0;
        return kOk;
    }
    enum { kUndecided, kLow, kHigh } state = kUndecided;
    bool stateMark = false, lowMark = false, highMark = false;
    sizenum j = 0;
    nEdge e{};
    // For samples 0, 4 with levels 1 and 3, the pair i = 0 completes a rising edge at once: times
    // 0.25 and 0.75, both indices 1.
    for (sizenum i = 0; i + 1 < n && j < capacity; ++i) {
        if (state != kHigh && x[i] >= high) {
            state = kHigh;
            stateMark = true;
        } else if (state != kLow && x[i] <= low) {
            state = kLow;
            stateMark = true;
        }
        // Crossings count only after a sample has reached a state, so a record that starts between
        // the levels does not yield half an edge.
        if (!stateMark && !lowMark && !highMark) continue;
        // The product is zero or negative for a crossing in either direction and for a sample
        // exactly on the level. A later crossing overwrites an earlier one, so ringing around the
        // starting level leaves its last crossing before the other level is reached.
        if ((x[i] - low) * (x[i + 1] - low) <= 0.0) {
            e.lowIndex = i + 1;
            e.lowTime = InterpCrossing(x, i, low, offset);
            lowMark = true;
        }
        if ((x[i] - high) * (x[i + 1] - high) <= 0.0) {
            e.highIndex = i + 1;
            e.highTime = InterpCrossing(x, i, high, offset);
            highMark = true;
        }
        if (!(stateMark && lowMark && highMark)) continue;
        // The state is the one being left, so low means a rising edge.
        const bool rising = state == kLow;
        e.slope = rising ? 1 : 0;
        e.firstIndex = rising ? e.lowIndex : e.highIndex;
        e.secondIndex = rising ? e.highIndex : e.lowIndex;
        e.firstTime = rising ? e.lowTime : e.highTime;
        e.secondTime = rising ? e.highTime : e.lowTime;
        // A non-finite sample can hide a crossing and pair crossings of two
        // different transitions; such an edge is dropped rather than stored
        // out of order.
        if (e.firstIndex <= e.secondIndex) edges[j++] = e;
        // The state itself is kept: the next edge has to wait for a sample at the opposite level.
        stateMark = lowMark = highMark = false;
    }
    *count = j;
    return kOk;
}

namespace {

// Extremes of x[start..end] with the index of the first occurrence of each;
// NaN samples are passed over (both NaN when every sample is).
void RegionExtremes(const double *x, ptrdiff_t start, ptrdiff_t end, double *max, ptrdiff_t *iMax, double *min,
                    ptrdiff_t *iMin) {
    *max = *min = std::nan("");
    *iMax = *iMin = start;
    for (ptrdiff_t i = start; i <= end; ++i) {
        if (std::isnan(x[i])) continue;
        if (std::isnan(*max) || x[i] > *max) {
            *max = x[i];
            *iMax = i;
        }
        if (std::isnan(*min) || x[i] < *min) {
            *min = x[i];
            *iMin = i;
        }
    }
}

// Aberrations of the region [start, end] around state level S with band
// half-width hw: out[0..5] = below percent, above percent, below value,
// above value, below position, above position.
errnum Aberrations(const double *x, ptrdiff_t start, ptrdiff_t end, double S, double hw, double amplitude,
                   double out[6]) {
    for (int k = 0; k < 6; ++k) out[k] = 0.0;
    if (end < start) return kErrMeasEmpty;
    double max, min;
    ptrdiff_t iMax, iMin;
    RegionExtremes(x, start, end, &max, &iMax, &min, &iMin);
    // Deviations inside the band stay 0, as does a region of NaN samples, whose comparisons fail.
    // With S = 5, amplitude 5 and a maximum of 5.5 the result is 10 percent.
    if (max > S + hw) {
        out[1] = (max - S) * 100.0 / amplitude;
        out[3] = max;
        out[5] = static_cast<double>(iMax);
    }
    if (min < S - hw) {
        out[0] = (S - min) * 100.0 / amplitude;
        out[2] = min;
        out[4] = static_cast<double>(iMin);
    }
    return kOk;
}

errnum OverUnderShoot_PreTran(const double *x, const nEdge *edges, sizenum idx, int32_t polarity, double lowState,
                              double highState, double amplitude, double hw, uint32_t strictMode, double out[6]) {
    const nEdge &e = edges[idx];
    // A fast edge can cross both levels between the same two samples, which gives equal indices;
    // the minimum of 1 keeps the strict window from collapsing.
    const int64_t d = std::max<int64_t>(1, int64_t{e.secondIndex} - e.firstIndex);
    int64_t start = 0;
    // The region reaches back halfway to the previous edge: indices 10 and 21 give 15.
    if (idx >= 1) start = (int64_t{edges[idx - 1].secondIndex} + e.firstIndex) / 2;
    if (strictMode == 1) start = std::max(start, int64_t{e.firstIndex} - 3 * d);
    // Walks back from the first crossing to a sample at the state level, so that the foot of the
    // edge itself is not taken for an aberration.
    int64_t end = e.firstIndex;
    const bool rising = polarity == 1;
    while (end > start + 1 && (rising ? x[end] > lowState : x[end] < highState)) --end;
    return Aberrations(x, start, end, rising ? lowState : highState, hw, amplitude, out);
}

errnum OverUnderShoot_PostTran(const double *x, sizenum n, const nEdge *edges, sizenum count, sizenum idx,
                               int32_t polarity, double lowState, double highState, double amplitude, double hw,
                               uint32_t strictMode, double out[6]) {
    const nEdge &e = edges[idx];
    const int64_t d = std::max<int64_t>(1, int64_t{e.secondIndex} - e.firstIndex);
    int64_t end = int64_t{n} - 1;
    if (idx + 1 < count) end = (int64_t{e.secondIndex} + edges[idx + 1].firstIndex) / 2;
    if (strictMode == 1) end = std::min(end, int64_t{e.secondIndex} + 3 * d);
    // Mirror of the walk before the edge: skips the rest of the transition until the new state is
    // reached, keeping at least the last sample of the region.
    int64_t start = e.secondIndex;
    const bool rising = polarity == 1;
    while (start < end && (rising ? x[start] < highState : x[start] > lowState)) ++start;
    return Aberrations(x, start, end, rising ? highState : lowState, hw, amplitude, out);
}

// Capacity for up to 2N + 1 edges or crossings: formed in 64 bits and
// limited to n, since one sample pair completes at most one of them.
sizenum RecordCapacity(int32_t N, sizenum n) {
    // With alternating edges the Nth of one polarity is among the first 2N, and one more bounds
    // the region after it. N = 3 gives 7.
    const int64_t want = 2 * int64_t{N} + 1;
    return static_cast<sizenum>(std::min<int64_t>(want, std::max<sizenum>(n, 1)));
}

}  // namespace

sizenum MeasurementRecordCapacity(int32_t N, sizenum n) { return RecordCapacity(N, n); }

errnum zmTransMeas(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t method, uint16_t units,
                   int32_t N, int32_t polarity, double *low, double *mid, double *high, uint32_t strictMode,
                   double t0, double dt, TransitionResult *out) {
    *out = TransitionResult{};
    // The reference levels are also outputs and may already be converted, so a failure clears them
    // along with the result.
    auto fail = [&](errnum rc) {
        *out = TransitionResult{};
        *low = *mid = *high = 0.0;
        return rc;
    };
    if (N < 1) return fail(kErrMeasCount);
    int32_t reported = kLevelsNone;
    double highState = 0.0, lowState = 0.0, amplitude = 0.0, range = 0.0;
    errnum rc = zmStateLevels(x, n, method, bins, counts, strictMode, dt, &reported, &highState, &lowState,
                              &amplitude, &range);
    if (rc < 0) return fail(rc);
    bool warn = rc == kWarnLevelsHistogram;
    // Percent references become absolute here, before the histogram modes replace the states: 10
    // percent of amplitude 4 above a low state of 1 is 1.4.
    if (units != 0) {
        *low = *low * amplitude / 100.0 + lowState;
        *mid = *mid * amplitude / 100.0 + lowState;
        *high = *high * amplitude / 100.0 + lowState;
    }
    // Equal levels pass here; EdgeTimes refuses low equal to high.
    if (*low > *mid || *mid > *high) return fail(kErrMeasLevelOrder);

    // A state whose histogram mode holds fewer than 5 percent of the samples only raises the
    // warning.
    const double t = 0.05 * n;
    if (reported == kLevelsPeak) {
        if (amplitude <= 0.0) return fail(kErrMeasRange);
        BuildStateHistogram(x, n, bins, counts, amplitude, lowState);
        // Both mode searches need the original extremes, while their results overwrite highState
        // and lowState.
        const double maxState = highState, minState = lowState;
        int32_t cLow = 0, cHigh = 0;
        LowStateMode(n, bins, counts, maxState, minState, &lowState, &cLow);
        HighStateMode(n, bins, counts, maxState, minState, &highState, &cHigh);
        if (cLow < t || cHigh < t) warn = true;
    } else if (reported == kLevelsAuto && strictMode == 1) {
        // The auto method fell back to the extremes; its histogram (over the
        // waveform's range) is still in the scratch.
        const double maxW = lowState + range, minW = lowState;
        int32_t cLow = 0, cHigh = 0;
        LowStateMode(n, bins, counts, maxW, minW, &lowState, &cLow);
        HighStateMode(n, bins, counts, maxW, minW, &highState, &cHigh);
        if (cLow < t || cHigh < t) warn = true;
    }
    amplitude = highState - lowState;

    const sizenum capacity = RecordCapacity(N, n);
    Scratch<nEdge> edges;
    if (edges.alloc(capacity) != kOk) return fail(kErrMeasEdgeRecords);
    sizenum count = 0;
    rc = EdgeTimes(0.0, x, n, *low, *high, edges.get(), capacity, &count);
    if (rc < 0) return fail(rc);

    sizenum idx = -1;
    for (sizenum k = 0, seen = 0; k < count; ++k) {
        // The counter advances only on edges of the wanted polarity, so N counts from 1 among
        // those.
        if (edges[k].slope == polarity && ++seen == N) {
            idx = k;
            break;
        }
    }
    if (idx < 0) return fail(kErrMeasPolarityEdges);
    const nEdge &e = edges[idx];
    // Half a histogram bin: range 10 over 100 bins gives 0.05.
    const double hw = 0.5 * (range / bins);
    double pre[6], post[6];
    rc = OverUnderShoot_PreTran(x, edges.get(), idx, polarity, lowState, highState, amplitude, hw, strictMode, pre);
    if (rc < 0) return fail(rc);
    rc = OverUnderShoot_PostTran(x, n, edges.get(), count, idx, polarity, lowState, highState, amplitude, hw,
                                 strictMode, post);
    if (rc < 0) return fail(rc);

    const double duration = e.secondTime - e.firstTime;
    // Also keeps the slew rate from dividing by zero.
    if (duration <= 0.0) return fail(kErrMeasDuration);
    TransitionResult r{};
    r.lowState = lowState;
    r.highState = highState;
    r.duration = duration * dt;
    // Levels 1 and 3 crossed 0.5 samples apart with dt = 0.1 give 40; a falling edge gets the same
    // sign.
    r.slewRate = (*high - *low) / duration / dt;
    r.firstCrossing = t0 + e.firstTime * dt;
    r.secondCrossing = t0 + e.secondTime * dt;
    const double *src[2] = {pre, post};
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < 2; ++k) {  // below, above
            // Slots 0 and 1 are below and above before the edge, 2 and 3 the same after it.
            const int slot = 2 * s + k;
            r.percent[slot] = src[s][k];
            r.value[slot] = src[s][2 + k];
            // Without an aberration the time stays 0 instead of becoming t0.
            r.time[slot] = src[s][k] != 0.0 ? t0 + src[s][4 + k] * dt : 0.0;
        }
    }
    *out = r;
    return warn ? kWarnLevelsHistogram : kOk;
}
