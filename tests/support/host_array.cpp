#include "support/host_array.h"

namespace testhost {

::testing::AssertionResult IsEmptied(const HostArray &a, int rank) {
    if (a.block() == nullptr) return ::testing::AssertionSuccess();
    for (int k = 0; k < rank; ++k)
        if (a.dim(k) != 0)
            return ::testing::AssertionFailure() << "size word " << k << " is " << a.dim(k) << ", not 0";
    if (StandInCapacity(a.handle()) != 0)
        return ::testing::AssertionFailure() << "block not resized to 0 (capacity " << StandInCapacity(a.handle())
                                             << ")";
    return ::testing::AssertionSuccess();
}

bool IsLibNaN(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return bits == 0x7FF8000000000000ull;
}

}  // namespace testhost

// Sanitizer defaults for every test program: a huge request returns null (the
// library must turn that into -20001) instead of aborting the run.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "allocator_may_return_null=1:detect_leaks=1";
}
