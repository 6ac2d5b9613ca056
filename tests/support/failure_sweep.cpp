#include "support/failure_sweep.h"

#include "standin_host.h"

namespace testhost {

SweepCounts CountCalls(const std::function<int32_t()> &call) {
    StandInFailResizeAt(0, 0);
    StandInFailAllocAt(0);
    // Nothing here resets the counters, so usage is a difference: 7 before and 10 after gives 3.
    const int64_t r0 = StandInResizeCalls();
    const int64_t a0 = StandInAllocCalls();
    (void)call();
    return {StandInResizeCalls() - r0, StandInAllocCalls() - a0};
}

int64_t SweepResizeFailures(const std::function<int32_t()> &call, int32_t status,
                            const std::function<void(int64_t, int32_t)> &check) {
    const SweepCounts c = CountCalls(call);
    // With 3 resizes counted, `call` runs four times in all, counting run included.
    for (int64_t k = 1; k <= c.resizes; ++k) {
        StandInFailResizeAt(k, status);
        const int32_t rc = call();
        StandInFailResizeAt(0, 0);
        check(k, rc);
    }
    return c.resizes;
}

int64_t SweepAllocFailures(const std::function<int32_t()> &call,
                           const std::function<void(int64_t, int32_t)> &check) {
    const SweepCounts c = CountCalls(call);
    for (int64_t k = 1; k <= c.allocations; ++k) {
        StandInFailAllocAt(k);
        const int32_t rc = call();
        // Disarmed before `check`, so allocations made there cannot meet a failure still pending.
        StandInFailAllocAt(0);
        check(k, rc);
    }
    // Zero means `check` never ran.
    return c.allocations;
}

bool AllocHookEnabled() {
#ifdef ANALYSIS_TEST_HOOKS
    return true;
#else
    return false;
#endif
}

}  // namespace testhost
