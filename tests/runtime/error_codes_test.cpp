// The table of codes: every value appears once (a repeated value would be a
// repeated case label and fail to compile), errors are negative and warnings
// positive.
#include <gtest/gtest.h>

#include <string>

#include "zm/errors.h"

namespace {

constexpr bool KnownCode(int32_t v) {
    switch (v) {
#define ANALYSIS_CODE(name, value, meaning) case value:
#include "zm/errors.def"
#undef ANALYSIS_CODE
        return true;
        default: return false;
    }
}

TEST(ErrorCodes, NamesMatchTheirSigns) {
    static_assert(KnownCode(kErrNoMemory) && KnownCode(kWarnSingularFactor) && !KnownCode(-1));
    struct Entry {
        const char *name;
        int32_t value;
    };
    const Entry all[] = {
#define ANALYSIS_CODE(name, value, meaning) {#name, value},
#include "zm/errors.def"
#undef ANALYSIS_CODE
    };
    for (const Entry &e : all) {
        const std::string n = e.name;
        if (n.rfind("kErr", 0) == 0) {
            EXPECT_LT(e.value, 0) << n;
        } else if (n.rfind("kWarn", 0) == 0) {
            EXPECT_GT(e.value, 0) << n;
        }
    }
}

}  // namespace
