// What the head tests of the statistics share: the public C header, kept in
// a namespace of its own (its ErrorCluster typedef would clash with the
// core's record of the same name), the stand-in host's arrays and the
// failure sweeps. A test file takes them in with
// `using namespace statistics_heads;`.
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

namespace statistics_heads {

using namespace api;
using testhost::HostArray;
using testhost::IsEmptied;
using testhost::IsLibNaN;

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace statistics_heads
