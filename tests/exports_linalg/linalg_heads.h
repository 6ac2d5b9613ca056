// What the linear-algebra head tests share: the public header in a namespace
// of its own, the stand-in host's arrays and a small environment that
// rebuilds a head's arrays before every call (in-place heads consume them).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

template <class T>
HostArray Mat(int32_t r, int32_t c, const std::vector<T> &v) {
    return HostArray::Matrix<T>(r, c, v);
}
template <class T>
HostArray Vec(const std::vector<T> &v) {
    return HostArray::Of<T>(v);
}
inline HostArray Ints(const std::vector<int32_t> &v) { return HostArray::Of<int32_t>(v); }

// Arrays of one call, rebuilt by `make` before each call.
struct Env {
    std::vector<std::unique_ptr<HostArray>> a;
    int32_t err = 0, i1 = 0, i2 = 0;
    double d = 0;
    AnalysisComplex z{0, 0};
    HostArrayHandle operator[](size_t i) const { return a[i]->handle(); }
    void add(HostArray h) { a.push_back(std::make_unique<HostArray>(std::move(h))); }
};

// How a head reports a failed resize (host status 9) and a failed allocation.
enum class Form {
    kErrHostStatus,  // err form: -20001 stored, the host's status returned
    kErrZero,        // err form returning 0 on every path
    kCodeHostStatus, // code form returning the host's status
    kCodeNoMemory,   // code form returning -20001
};

struct SweepCase {
    const char *name;
    Form form;
    std::function<void(Env &)> make;
    std::function<int32_t(Env &)> call;
    std::vector<std::pair<int, int>> outputs;  // (array index, rank) emptied on failure
};

// What a failed resize (host status 9) or allocation must give: the form's
// code and every listed output emptied.
inline void ExpectSweepFailed(const SweepCase &c, Env &e, int32_t rc, bool resize, int64_t k) {
    const int32_t status = 9;
    switch (c.form) {
        case Form::kErrHostStatus:
            EXPECT_EQ(rc, resize ? status : 0) << c.name << " " << k;
            EXPECT_EQ(e.err, kErrNoMemory) << c.name << " " << k;
            break;
        case Form::kErrZero:
            EXPECT_EQ(rc, 0) << c.name;
            EXPECT_EQ(e.err, kErrNoMemory) << c.name;
            break;
        case Form::kCodeHostStatus: EXPECT_EQ(rc, resize ? status : kErrNoMemory) << c.name << " " << k; break;
        case Form::kCodeNoMemory: EXPECT_EQ(rc, kErrNoMemory) << c.name << " " << k; break;
    }
    for (auto [i, rank] : c.outputs) EXPECT_TRUE(IsEmptied(*e.a[i], rank)) << c.name << " output " << i << " at " << k;
}

// A clean call succeeds; then a failed resize at every index and a failed
// allocation at every index each fail cleanly. The head must make at least
// one resize (minResizes) and, when the allocation hook is built in, at
// least minAllocs allocations, so a sweep cannot pass by reaching nothing.
inline void SweepEveryIndex(const SweepCase &c, int64_t minResizes = 1, int64_t minAllocs = 0) {
    Env e;
    auto call = [&] {
        e = Env{};
        c.make(e);
        return c.call(e);
    };
    EXPECT_EQ(call(), 0) << c.name;
    EXPECT_EQ(e.err, 0) << c.name;
    const int64_t resizes =
        testhost::SweepResizeFailures(call, 9, [&](int64_t k, int32_t rc) { ExpectSweepFailed(c, e, rc, true, k); });
    EXPECT_GE(resizes, minResizes) << c.name;
    const int64_t allocs =
        testhost::SweepAllocFailures(call, [&](int64_t k, int32_t rc) { ExpectSweepFailed(c, e, rc, false, k); });
    if (testhost::AllocHookEnabled()) {
        EXPECT_GE(allocs, minAllocs) << c.name;
    }
}

}  // namespace linalg_heads
