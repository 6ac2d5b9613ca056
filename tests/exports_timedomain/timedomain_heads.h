// What the time-domain head tests share: the public C header in a namespace
// of its own, the stand-in host's arrays and the failure sweeps.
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

namespace timedomain_heads {

using namespace api;
using testhost::HostArray;
using testhost::IsEmptied;

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline void SetSizeWord(const HostArray &a, int k, int32_t v) { std::memcpy(a.block() + 4 * k, &v, 4); }

// Block boundaries of a stream of n samples cut into blocks of `size`
// (the first block at least `first` samples); the last block may be short.
inline std::vector<int64_t> Cuts(int64_t n, int64_t size, int64_t first) {
    std::vector<int64_t> c = {0};
    int64_t at = first > size ? first : size;
    while (at < n) {
        c.push_back(at);
        at += size;
    }
    c.push_back(n);
    return c;
}

}  // namespace timedomain_heads
