// What the fitting head tests share: the public header in a namespace of its
// own, the stand-in host's arrays and the failure sweeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "zm/errors.h"

namespace api {
#include "analysis.h"
}

namespace fitting_heads {

using namespace api;
using testhost::HostArray;
using testhost::IsEmptied;
using testhost::IsLibNaN;

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline HostArray Vec(const std::vector<double> &v) { return HostArray::Of(v); }

}  // namespace fitting_heads
