// Pulses and cycles of a two-level waveform: mid-reference crossings with
// hysteresis, pulse width, period, duty cycle and centre, cycle mean and RMS.
#include <algorithm>
#include <cmath>

#include "measurement/measurement.h"
#include "runtime/alloc.h"
#include "zm/errors.h"

sizenum MidRefCrossings(const double *x, sizenum n, CrossingRecord *records, sizenum capacity, double offset,
                        double mid, double h) {
    if (n < 2 || capacity < 1) return 0;
    const double upper = mid + h, lower = mid - h;
    // Without hysteresis a sample lying exactly on the middle level would
    // count as reaching both bands and add a crossing where the waveform only
    // touches the level; the bands are then open.
    const bool open = !(h > 0.0);
    enum { kUndecided, kLow, kHigh } state = kUndecided;
    bool armed = false;
    sizenum count = 0;
    for (sizenum i = 0; i + 1 < n && count < capacity; ++i) {
        const bool reachesHigh = open ? x[i] > upper : x[i] >= upper;
        const bool reachesLow = open ? x[i] < lower : x[i] <= lower;
        if (state != kHigh && reachesHigh) {
            state = kHigh;
            armed = true;
        } else if (state != kLow && reachesLow) {
            state = kLow;
            armed = true;
        }
        if (armed && (x[i] - mid) * (x[i + 1] - mid) <= 0.0) {
            records[count].time = InterpCrossing(x, i, mid, offset);
            records[count].slope = state == kLow ? 1u : 0u;
            records[count].index = i + 1;
            ++count;
            armed = false;
        }
    }
    return count;
}

namespace {

// A pulse in sample positions.
struct PulsePositions {
    double first = 0.0, second = 0.0, period = 0.0;
};

// The pulse measurement in positions; converts the levels when units is
// non-zero. On failure the levels are left for the caller to zero.
errnum PulsePositionsOf(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t method, uint16_t units,
                        int32_t N, int32_t polarity, uint16_t singlePulse, double *low, double *mid, double *high,
                        uint32_t strictMode, double dt, PulsePositions *p) {
    if (N < 1) return kErrMeasCount;
    // Positions become sample indices through dt in the cycle measurement,
    // so a NaN, infinite or non-positive interval is refused here.
    if (!(dt > 0.0) || !std::isfinite(dt)) return kErrMeasInterval;
    bool warn = false;
    if (units != 0) {
        double hs = 0.0, ls = 0.0, amp = 0.0;
        const errnum rc = zmStateLevels(x, n, method, bins, counts, strictMode, dt, nullptr, &hs, &ls, &amp, nullptr);
        if (rc < 0) return rc;
        warn = rc == kWarnLevelsHistogram;
        *low = *low * amp / 100.0 + ls;
        *mid = *mid * amp / 100.0 + ls;
        *high = *high * amp / 100.0 + ls;
    }
    const double h = std::min(*high - *mid, *mid - *low);
    if (h < 0.0) return kErrMeasLevelOrder;
    if (n < 1 || x == nullptr) return kErrMeasTooFewEdges;

    const sizenum capacity = MeasurementRecordCapacity(N, n);
    Scratch<CrossingRecord> rec;
    if (rec.alloc(capacity) != kOk) return kErrMeasEdgeRecords;
    const int64_t count = MidRefCrossings(x, n, rec.get(), capacity, 0.0, *mid, h);
    const int64_t twoN = 2 * int64_t{N};
    if (count < twoN + 1) {
        if (singlePulse == 0 || count < twoN) return kErrMeasTooFewEdges;
        if (static_cast<int32_t>(rec[count - 1].slope) == polarity) return kErrMeasTooFewEdges;
    }
    int64_t first = -1;
    if (polarity == -1) {
        first = twoN - 2;
    } else {
        for (int64_t k = 0, seen = 0; k < count; ++k) {
            if (static_cast<int32_t>(rec[k].slope) == polarity && ++seen == N) {
                first = k;
                break;
            }
        }
        if (first < 0 || first + 1 >= count) return kErrMeasTooFewEdges;
    }
    p->first = rec[first].time;
    p->second = rec[first + 1].time;
    p->period = singlePulse != 0 ? 0.0 : rec[twoN].time - rec[twoN - 2].time;
    return warn ? kWarnLevelsHistogram : kOk;
}

}  // namespace

errnum zmPulseMeas(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t method, uint16_t units,
                   int32_t N, int32_t polarity, uint16_t singlePulse, double *low, double *mid, double *high,
                   uint32_t strictMode, double t0, double dt, PulseResult *out) {
    *out = PulseResult{};
    PulsePositions p;
    const errnum rc = PulsePositionsOf(x, n, bins, counts, method, units, N, polarity, singlePulse, low, mid, high,
                                       strictMode, dt, &p);
    if (rc < 0) {
        *low = *mid = *high = 0.0;
        return rc;
    }
    const double width = p.second - p.first;
    out->width = width * dt;
    out->period = p.period * dt;
    out->dutyCycle = singlePulse != 0 ? 0.0 : width / p.period;
    out->centre = t0 + 0.5 * (p.first + p.second) * dt;
    return rc;
}

void MeanRMSRange(ptrdiff_t first, ptrdiff_t end, const double *x, double *rms, double *mean) {
    double s = 0.0, s2 = 0.0;
    for (ptrdiff_t i = first; i < end; ++i) {
        s += x[i];
        s2 += x[i] * x[i];
    }
    const double m = static_cast<double>(end - first);
    *mean = s / m;
    *rms = std::sqrt(s2 / m);
}

double RootSumSquares(ptrdiff_t first, ptrdiff_t end, const double *x) {
    double s2 = 0.0;
    for (ptrdiff_t i = first; i < end; ++i) s2 += x[i] * x[i];
    return std::sqrt(s2);
}

errnum zmCycleRMSAverage(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t method, uint16_t units,
                         int32_t N, int32_t polarity, double *low, double *mid, double *high, uint32_t strictMode,
                         double t0, double dt, CycleResult *out) {
    *out = CycleResult{};
    PulsePositions p;
    const errnum rc = PulsePositionsOf(x, n, bins, counts, method, units, N, polarity, 0, low, mid, high, strictMode,
                                       dt, &p);
    if (rc < 0) {
        *low = *mid = *high = 0.0;
        return rc;
    }
    // The cycle runs from its first crossing for one period; both are sample
    // positions inside the record, so the rounded count and start are
    // within [0, n] (checked before conversion all the same).
    const double countD = std::floor(p.period + 0.5);
    const double firstD = std::floor(p.first + 0.5);
    if (!(countD >= 0.0 && countD <= n) || !(firstD >= 0.0 && firstD <= n)) return kErrMeasCycleSpan;
    const ptrdiff_t count = static_cast<ptrdiff_t>(countD);
    ptrdiff_t first = static_cast<ptrdiff_t>(firstD);
    if (first + count > n) first = n - count;
    if (count == 0) return kErrMeasCycleSpan;
    MeanRMSRange(first, first + count, x, &out->rms, &out->mean);
    out->startTime = t0 + p.first * dt;
    out->endTime = out->startTime + p.period * dt;
    return rc;
}
