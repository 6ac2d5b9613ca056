// Descriptive statistics and histograms on plain arrays. These cores are the
// statistics service of the whole library: other areas call zmMean,
// MeanStdDev, zmMedian, SortNaNFirst, HistogramRange, zmHistgran and zmMSE
// directly, so their contracts are kept exact.
#pragma once

#include <cstdint>

#include "statistics/records.h"
#include "zm/errors.h"
#include "zm/types.h"

// Mean summed in index order. n < 1: -20003, mean untouched.
errnum zmMean(const double *x, sizenum n, double *mean);
// sqrt(sum x^2 / n). n < 1: -20003, rms untouched.
errnum zmRMS(const double *x, sizenum n, double *rms);
// sqrt(sum |z|^2 / n). n < 1: rms NaN, -20003.
errnum zmCxRMS(const complexnum *z, sizenum n, double *rms);
// Mean (written first), then the population standard deviation (divisor n).
// n < 1: -20003, nothing written.
errnum MeanStdDev(const double *x, sizenum n, double *mean, double *sd);
// Central moment of the given order (powers by repeated squaring).
// n < 1: -20003; order < 1: -20021; nothing written then.
errnum zmMoment(const double *x, sizenum n, intnum order, double *moment);
// Mean squared error over the first min(na, nb) values; +20004 when the
// lengths differ. na < 1 or nb < 1: -20003, mse untouched.
errnum zmMSE(const double *a, sizenum na, const double *b, sizenum nb, double *mse);
// Median; the input is not changed. NaN in the input: NaN and -20104.
errnum zmMedian(const double *x, sizenum n, double *median);
// NaNs first, then the numbers ascending (descending when non-zero). out
// null or equal to x sorts in place.
errnum SortNaNFirst(double *x, sizenum n, intnum descending, double *out);
// Equal bins over [min, max]. Note: counts before centres.
errnum HistogramRange(const double *x, sizenum n, int32_t *counts, double *centres, sizenum nbins, double min,
                      double max);
// Equal bins over the data's own range. Note: centres before counts.
errnum zmHistgran(const double *x, sizenum n, double *centres, int32_t *counts, sizenum nbins);
// Modes of the data (nbins < 1: among the values; else bin centres). The
// list is allocated with AllocBuffer and handed to the caller (null when
// there is no mode), who releases it with FreeBuffer.
errnum zmMode(const double *x, sizenum n, sizenum nbins, double **modes, int32_t *count);
// Histogram over caller-given intervals; summary[3] as GenHistSummary.
errnum zmGenHist(const double *x, sizenum n, const GenHistInterval *intervals, sizenum m, int32_t *counts,
                 int32_t summary[3]);

// qsort comparators on float64 (0 when either is NaN).
int CompareAscending(const void *a, const void *b);
int CompareDescending(const void *a, const void *b);
