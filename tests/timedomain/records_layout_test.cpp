// The peak detector's records have one layout in the core and in the
// public C header.
#include <gtest/gtest.h>

#include <cstddef>

#include "timedomain/records.h"

#undef ANALYSIS_PEAKD_RECORDS_DEFINED
namespace api {
#include "analysis.h"
}

namespace {

// Compares the core's global records with the copies the public header declares inside namespace
// api, field by field at compile time. A differing offset or size stops the build and names the
// field, so the test at the end has nothing left to check at run time.
#define SAME_FIELD(T, f) static_assert(offsetof(::T, f) == offsetof(api::T, f), #T "." #f)

// Equal sizes can reveal a trailing field added on one side, which the offsets alone would miss.
static_assert(sizeof(::PeakDCluster) == sizeof(api::PeakDCluster));
SAME_FIELD(PeakDCluster, x);
SAME_FIELD(PeakDCluster, threshold);
SAME_FIELD(PeakDCluster, width);
SAME_FIELD(PeakDCluster, polarity);
SAME_FIELD(PeakDCluster, locations);
SAME_FIELD(PeakDCluster, amplitudes);
SAME_FIELD(PeakDCluster, secondDerivatives);
SAME_FIELD(PeakDCluster, count);
SAME_FIELD(PeakDCluster, flags);
static_assert(sizeof(::PeakDStateRecord) == sizeof(api::PeakDStateRecord));
SAME_FIELD(PeakDStateRecord, windowCounter);
SAME_FIELD(PeakDStateRecord, carriedCount);
SAME_FIELD(PeakDStateRecord, slopeSign);
SAME_FIELD(PeakDStateRecord, fitMatrix);
SAME_FIELD(PeakDStateRecord, carried);
SAME_FIELD(PeakDStateRecord, blockData);

TEST(RecordsLayout, PeakRecordsMatchPublicHeader) { SUCCEED(); }

}  // namespace
