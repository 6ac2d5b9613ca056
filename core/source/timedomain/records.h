// Records of the peak detector that cross the host boundary. The public
// header defines the same records under the same guard, so a head that
// includes both sees one definition; the members must stay identical
// (tests/timedomain/records_layout_test.cpp compares the two).
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef ANALYSIS_PEAKD_RECORDS_DEFINED
#define ANALYSIS_PEAKD_RECORDS_DEFINED
// What the caller passes to the streaming peak detector, by address.
struct PeakDCluster {
    void **x;                  // float64 samples of this block (host array)
    double threshold;          // peaks above it, valleys below it
    int32_t width;             // window length w, 3 .. 2^30
    int32_t polarity;          // 0 peaks, 1 valleys, other: nothing found
    void **locations;          // out: fractional stream positions
    void **amplitudes;         // out: fitted values at the vertices
    void **secondDerivatives;  // out: 2 c2 of the chosen fit
    int32_t count;             // out: extrema reported by this call
    uint32_t flags;            // bit 0 initialise, bit 2 last block
};

// The caller-held record of a stream (64 bytes). The pointer fields are
// views into the state array, set again on every call.
struct PeakDStateRecord {
    int32_t width;
    int32_t windowCounter;   // windows examined since the stream began
    int32_t carriedCount;    // w after every successful call
    int32_t blockSamples;    // new samples of the current call
    int32_t slopeSign;       // 1 when the last window's sign value was positive
    int32_t reserved;
    double *fitMatrix;
    double *scratchWindow;
    double *carried;
    double *previousCoefficients;
    const double *blockData;
};
#endif

static_assert(sizeof(PeakDCluster) == 56, "PeakDCluster is 56 bytes");
static_assert(offsetof(PeakDCluster, threshold) == 8 && offsetof(PeakDCluster, width) == 16 &&
                  offsetof(PeakDCluster, polarity) == 20 && offsetof(PeakDCluster, locations) == 24 &&
                  offsetof(PeakDCluster, secondDerivatives) == 40 && offsetof(PeakDCluster, count) == 48 &&
                  offsetof(PeakDCluster, flags) == 52,
              "PeakDCluster field offsets");
static_assert(sizeof(PeakDStateRecord) == 64, "PeakDStateRecord is 64 bytes");
static_assert(offsetof(PeakDStateRecord, fitMatrix) == 24 && offsetof(PeakDStateRecord, blockData) == 56,
              "PeakDStateRecord pointer offsets");

// Flag bits of PeakDCluster.flags.
enum : uint32_t { kPeakInitialise = 1u, kPeakLastBlock = 4u };
