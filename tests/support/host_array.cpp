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
