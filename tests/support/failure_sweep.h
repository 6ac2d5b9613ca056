// Drives a head through a failed resize at each index and a failed
// allocation at each index. The call under test is run once cleanly to count
// its resizes and allocations; then each one is failed in turn and `check`
// is given the index (1-based) and the result of the call. Leaks show up
// under LeakSanitizer at exit.
#pragma once

#include <cstdint>
#include <functional>

namespace testhost {

struct SweepCounts {
    int64_t resizes = 0;
    int64_t allocations = 0;
};

// Runs `call` once with no failure injected and reports what it used.
SweepCounts CountCalls(const std::function<int32_t()> &call);

// For k = 1..resizes: fail the k-th resize with `status`, run `call`, then
// `check(k, result)`. Returns how many resizes the clean call made.
int64_t SweepResizeFailures(const std::function<int32_t()> &call, int32_t status,
                            const std::function<void(int64_t, int32_t)> &check);

// For k = 1..allocations: fail the k-th allocation, run `call`, then
// `check(k, result)`. Returns the allocation count of the clean call (0 when
// the library was built without the allocation hook).
int64_t SweepAllocFailures(const std::function<int32_t()> &call,
                           const std::function<void(int64_t, int32_t)> &check);

// Whether the allocation hook is compiled in.
bool AllocHookEnabled();

}  // namespace testhost
