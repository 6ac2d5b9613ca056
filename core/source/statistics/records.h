// Records of the statistics family that cross the host boundary. The public
// header defines the same records under the same guards, so a head that
// includes both sees one definition; the members must stay identical.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef ANALYSIS_GENHIST_RECORDS_DEFINED
#define ANALYSIS_GENHIST_RECORDS_DEFINED
// One interval of the general histogram: 24 bytes, padding not read.
struct GenHistInterval {
    double lower;
    double upper;
    // 0: lower <= v < upper; 1: lower < v <= upper; 2: lower <= v <= upper;
    // 3: lower < v < upper; any other value: the interval holds every value.
    int32_t inclusion;
    int32_t padding;
};
static_assert(sizeof(GenHistInterval) == 24, "GenHistInterval is 24 bytes");
static_assert(offsetof(GenHistInterval, inclusion) == 16, "inclusion code at byte 16");

// Summary of the general histogram, three int32 in this order.
struct GenHistSummary {
    int32_t inNoInterval;   // values that lie in no interval
    int32_t belowFirst;     // values below the first interval
    int32_t aboveLast;      // values above the last interval
};
#endif
static_assert(sizeof(GenHistSummary) == 12, "GenHistSummary is three int32");

// Block of the analysis-of-variance table (a 2-D float64 host array): rows
// at byte 0, columns at byte 4, row-major data from byte 8. One row per
// effect (two-way: A, B, AB, error; three-way: A, B, C, AB, AC, BC, ABC,
// error); columns SS, df, MS, F and, for the newer exports, the critical F.
#ifndef ANALYSIS_ANOVA_TABLE_DEFINED
#define ANALYSIS_ANOVA_TABLE_DEFINED
struct AnovaTable {
    int32_t rows;
    int32_t columns;
    double data[1];  // rows * columns values
};
#endif
static_assert(offsetof(AnovaTable, data) == 8, "AnovaTable data at byte 8");

// Column indices of an analysis-of-variance table row.
enum : int32_t { kAnovaSS = 0, kAnovaDF = 1, kAnovaMS = 2, kAnovaF = 3, kAnovaFcrit = 4, kAnovaColumns = 5 };
