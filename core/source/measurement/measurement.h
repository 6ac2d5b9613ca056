// Waveform measurements on plain arrays: state levels of a two-level
// waveform, its transitions (duration, slew rate, aberrations), pulses
// (width, period, duty cycle, centre), cycle mean and RMS, and one entry that
// returns any single measurement by an identifier.
//
// A waveform is (t0, dt, x): sample i lies at time t0 + i*dt. Inside the
// cores every position is a fractional sample index; times are formed from
// positions only at the end, so that a large t0 costs no precision.
//
// After a failure every result of these cores is 0 (not NaN), and so are the
// reference levels a core was converting.
#pragma once

#include <cstdint>

#include "measurement/records.h"
#include "zm/types.h"

// State-level methods and the reported method.
enum : int32_t { kLevelsHistogram = 0, kLevelsPeak = 1, kLevelsAuto = 2, kLevelsNone = -1 };

// One transition found by EdgeTimes. first/second are the low/high crossing
// of a rising edge and the high/low crossing of a falling edge, so that
// firstIndex <= secondIndex always holds for a stored edge.
struct nEdge {
    int32_t lowIndex;     // i + 1 of the sample pair (i, i+1) crossing the low level
    int32_t highIndex;    // the same for the high level
    int32_t firstIndex;
    int32_t secondIndex;
    double lowTime;       // interpolated crossing positions (plus offset)
    double highTime;
    double firstTime;
    double secondTime;
    int32_t slope;        // 1 rising, 0 falling
};

// One crossing of the middle reference level.
struct CrossingRecord {
    double time;     // fractional sample position plus offset
    uint32_t slope;  // 1 rising, 0 falling
    int32_t index;   // i + 1 of the crossing pair
};

// Largest and smallest sample; a NaN sample after the first is passed over.
// n < 1 or a NaN first sample: -20312.
errnum WfmMinMax(const double *x, sizenum n, double *max, double *min);

// The state histogram of x over [minimum, minimum + range] in bins bins
// (1 <= bins <= INT32_MAX); samples below go to bin 0, above (and the
// maximum) to the last bin, NaN to bin 0. The scratch counts holds
// StateHistogramScratch(n, bins) values: the dense counts of every bin when
// bins <= n, otherwise the sorted bin of every sample, so that the work and
// memory are bounded by the samples whatever the bin count.
inline bool StateHistogramIsDense(sizenum n, sizenum bins) { return bins <= n; }
inline sizenum StateHistogramScratch(sizenum n, sizenum bins) { return bins < n ? bins : n; }
void BuildStateHistogram(const double *x, sizenum n, sizenum bins, int32_t *counts, double range, double minimum);

// Most populated bin of the lower 40% (ties to the lowest bin) and of the
// upper 40% (ties to the highest bin) of the histogram built on n samples;
// the level is the bin centre.
void LowStateMode(sizenum n, sizenum bins, const int32_t *counts, double maximum, double minimum, double *level,
                  int32_t *count);
void HighStateMode(sizenum n, sizenum bins, const int32_t *counts, double maximum, double minimum, double *level,
                   int32_t *count);

// State levels from the histogram modes; +20021 when a mode holds less than
// 5% of the samples. range may be null.
errnum StateLevelsHistogram(const double *x, sizenum n, sizenum bins, int32_t *counts, double *high, double *low,
                            double *amplitude, double *range);

// State levels from the histogram modes where a mode holds more than 5% of
// the samples, else from the extremes (strictMode 1: both levels together).
// range may be null.
errnum StateLevelsAuto(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t strictMode,
                       int32_t *reported, double *high, double *low, double *range);

// State levels by method (0 histogram, 1 peak, 2 auto). counts is the
// histogram scratch of StateHistogramScratch(n, bins) counts. reported and
// range may be null.
errnum zmStateLevels(const double *x, sizenum n, uint32_t method, sizenum bins, int32_t *counts, uint32_t strictMode,
                     double dt, int32_t *reported, double *high, double *low, double *amplitude, double *range);

// Crossing position of level between samples i and i+1, plus offset.
double InterpCrossing(const double *x, ptrdiff_t i, double level, double offset);

// Up to capacity edges between the low and high levels; -20313 when low is
// not below high.
errnum EdgeTimes(double offset, const double *x, sizenum n, double low, double high, nEdge *edges, sizenum capacity,
                 sizenum *count);

// Everything a transition measurement returns. Times are in the waveform's
// time unit; percents of the amplitude.
struct TransitionResult {
    double lowState, highState;
    double slewRate, duration, firstCrossing, secondCrossing;
    double percent[4];  // preBelow, preAbove, postBelow, postAbove
    double value[4];    // the extreme sample of each aberration
    double time[4];     // its time (0 when the percent is 0)
};

// Transition N (counted from 1) of the given polarity (1 rising, 0 falling).
// low/mid/high are the reference levels, converted in place from percent
// when units is non-zero (0 after a failure).
errnum zmTransMeas(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t method, uint16_t units,
                   int32_t N, int32_t polarity, double *low, double *mid, double *high, uint32_t strictMode,
                   double t0, double dt, TransitionResult *out);

// Crossings of mid with hysteresis h: after a crossing the next one counts
// only once the waveform has reached the opposite band (mid +- h).
sizenum MidRefCrossings(const double *x, sizenum n, CrossingRecord *records, sizenum capacity, double offset,
                        double mid, double h);

// Room for up to 2N + 1 edges or crossings, formed in 64 bits and limited
// to n (one sample pair completes at most one of them).
sizenum MeasurementRecordCapacity(int32_t N, sizenum n);

struct PulseResult {
    double period, width, centre, dutyCycle;
};

// Pulse N of the given polarity (1 positive, 0 negative, -1 by position:
// crossings 2N-2 and 2N-1). singlePulse: the period is not measured.
errnum zmPulseMeas(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t method, uint16_t units,
                   int32_t N, int32_t polarity, uint16_t singlePulse, double *low, double *mid, double *high,
                   uint32_t strictMode, double t0, double dt, PulseResult *out);

struct CycleResult {
    double mean, rms, startTime, endTime;
};

// Mean and RMS over cycle N, which starts at mid crossing 2N-2 and lasts one
// period.
errnum zmCycleRMSAverage(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t method, uint16_t units,
                         int32_t N, int32_t polarity, double *low, double *mid, double *high, uint32_t strictMode,
                         double t0, double dt, CycleResult *out);

// Mean and RMS of x[first..end-1] (a non-empty range).
void MeanRMSRange(ptrdiff_t first, ptrdiff_t end, const double *x, double *rms, double *mean);
// Square root of the sum of squares of x[first..end-1]; 0 for an empty range.
double RootSumSquares(ptrdiff_t first, ptrdiff_t end, const double *x);

// Largest measurement identifier that computes anything.
inline constexpr uint32_t kLastMeasurementID = 33;

// One measurement selected by id. result is written only by the branches
// that produce a value (a null result is skipped); a and b are the extra times of ids 17 to 20 and 26
// to 33 (0 otherwise and after any failure).
errnum zmMeasurementsFetch(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t method,
                           uint16_t units, uint32_t id, int32_t N, double low, double mid, double high, double t0,
                           double dt, double *result, double *a, double *b);
