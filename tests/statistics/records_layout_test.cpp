// The records that cross the host boundary have one layout in the core and
// in the public C header.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "statistics/records.h"

// The public header's own definitions, in a namespace of their own: the
// guards that normally let only one definition through are lifted here.
#undef ANALYSIS_GENHIST_RECORDS_DEFINED
#undef ANALYSIS_ANOVA_TABLE_DEFINED
namespace api {
#include "analysis.h"
}

namespace {

#define SAME_FIELD(T, f) static_assert(offsetof(::T, f) == offsetof(api::T, f), #T "." #f)

static_assert(sizeof(::GenHistInterval) == sizeof(api::GenHistInterval));
SAME_FIELD(GenHistInterval, lower);
SAME_FIELD(GenHistInterval, upper);
SAME_FIELD(GenHistInterval, inclusion);
static_assert(sizeof(::GenHistSummary) == sizeof(api::GenHistSummary));
SAME_FIELD(GenHistSummary, inNoInterval);
SAME_FIELD(GenHistSummary, belowFirst);
SAME_FIELD(GenHistSummary, aboveLast);
static_assert(sizeof(::AnovaTable) == sizeof(api::AnovaTable));
SAME_FIELD(AnovaTable, rows);
SAME_FIELD(AnovaTable, columns);
SAME_FIELD(AnovaTable, data);

TEST(RecordsLayout, MatchesPublicHeader) { SUCCEED(); }

}  // namespace
