// The generator records have one layout in the core and in the public C
// header.
#include <gtest/gtest.h>

#include <cstddef>

#include "generation/generation.h"

#undef ANALYSIS_GENERATION_RECORDS_DEFINED
#undef ANALYSIS_GENHIST_RECORDS_DEFINED
#undef ANALYSIS_ANOVA_TABLE_DEFINED
namespace api {
#include "analysis.h"
}

namespace {

// The check runs while compiling: offsetof of the field in the global type and in the api copy
// must agree, so moving a field in one header alone stops the build, and the message names the
// type and field.
#define SAME_FIELD(T, f) static_assert(offsetof(::T, f) == offsetof(api::T, f), #T "." #f)

// Equal sizes catch what the offsets below cannot, such as a field appended to one copy.
static_assert(sizeof(::WichmannHillState) == sizeof(api::WichmannHillState));
SAME_FIELD(WichmannHillState, s1);
SAME_FIELD(WichmannHillState, s2);
SAME_FIELD(WichmannHillState, s3);
static_assert(sizeof(::GaussNoiseState) == sizeof(api::GaussNoiseState));
SAME_FIELD(GaussNoiseState, haveSpare);
SAME_FIELD(GaussNoiseState, spare);
static_assert(sizeof(::BinomialNoiseState) == sizeof(api::BinomialNoiseState));
SAME_FIELD(BinomialNoiseState, lastP);
SAME_FIELD(BinomialNoiseState, lastQ);
SAME_FIELD(BinomialNoiseState, logP);
SAME_FIELD(BinomialNoiseState, logQ);
SAME_FIELD(BinomialNoiseState, trials);
SAME_FIELD(BinomialNoiseState, logGammaTrials);
SAME_FIELD(BinomialNoiseState, lastTrials);

// The assertions above hold once this compiles.
TEST(GenerationRecordsLayout, MatchesPublicHeader) { SUCCEED(); }

}  // namespace
