// Records of the waveform measurements that cross the host boundary. The
// public header defines the same records under the same guard, so a head that
// includes both sees one definition; the members must stay identical.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef ANALYSIS_MEASUREMENT_RECORDS_DEFINED
#define ANALYSIS_MEASUREMENT_RECORDS_DEFINED
// Reference levels of a transition or pulse measurement (32 bytes).
struct ReferenceLevels {
    double high;
    double mid;
    double low;
    // 0: the three levels are absolute; any other value: percent of the
    // amplitude, measured from the low state level.
    uint16_t units;
};

// How the state levels are found (8 bytes).
struct StateLevelSettings {
    uint32_t method;  // 0 histogram, 1 peak (minimum and maximum), 2 auto
    int32_t bins;     // histogram bins, at least 1
};
#endif
static_assert(offsetof(ReferenceLevels, low) == 16, "low level at byte 16");
static_assert(offsetof(ReferenceLevels, units) == 24, "units at byte 24");
static_assert(sizeof(StateLevelSettings) == 8, "StateLevelSettings is 8 bytes");
