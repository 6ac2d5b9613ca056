// What the geometry head tests share: the public C header in a namespace of
// its own, the stand-in host's arrays and the failure sweeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "zm/errors.h"

namespace api {
#include "analysis.h"
}

namespace geometry_heads {

using namespace api;
using testhost::HostArray;
using testhost::IsEmptied;
using testhost::IsLibNaN;

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Overwrites size word k of a host array (for sizes the block does not hold).
inline void SetSizeWord(const HostArray &a, int k, int32_t v) { std::memcpy(a.block() + 4 * k, &v, 4); }

inline HostArray Complexes(const std::vector<AnalysisComplex> &z) { return HostArray::Of(z); }

}  // namespace geometry_heads
