// Every error and warning code of the library as named constants, from the
// table in zm/errors.def. Negative values are errors, positive values are
// warnings that keep the result, 0 is success.
#pragma once

#include <cstdint>

#include "zm/types.h"

enum : int32_t {
#define ANALYSIS_CODE(name, value, meaning) name = value,
#include "zm/errors.def"
#undef ANALYSIS_CODE
};


// True when the code is an error (negative).
constexpr bool IsError(int32_t code) { return code < 0; }

// Merge the result of a computation with the result of releasing its
// scratch: an error stands; success is replaced by the release result; a
// warning is replaced only by a failed release.
constexpr int32_t MergeRelease(int32_t work, int32_t release) {
    if (work < 0) return work;
    if (work == 0) return release;
    return release < 0 ? release : work;
}

// First error wins when two codes are combined; otherwise the first
// non-zero code (a warning) stands.
constexpr int32_t FirstError(int32_t first, int32_t second) {
    if (first < 0) return first;
    if (second < 0) return second;
    return first != 0 ? first : second;
}
