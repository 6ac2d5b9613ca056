// What the linear-algebra head tests share: the public C header in a
// namespace of its own, the stand-in host's arrays and the failure sweeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "zm/errors.h"

namespace api {
#include "analysis.h"
}

namespace linalg_heads {

using namespace api;
using testhost::HostArray;
using testhost::IsEmptied;
using testhost::IsLibNaN;

inline const double kInf = std::numeric_limits<double>::infinity();

}  // namespace linalg_heads
