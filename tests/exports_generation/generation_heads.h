// What the generation head tests share: the public header in a namespace of
// its own, the stand-in host's arrays and the failure sweeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "zm/errors.h"

namespace api {
#include "analysis.h"
}

namespace generation_test {

using namespace api;
using testhost::HostArray;
using testhost::IsEmptied;

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline WichmannHillState Seeded(int32_t s1, int32_t s2, int32_t s3) { return WichmannHillState{s1, s2, s3}; }

}  // namespace generation_test
