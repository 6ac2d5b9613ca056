/*
 * Wraps malloc, posix_memalign and free so that exhaustion shows up as a null pointer,
 * kErrNoMemory or both. The aligned functions share one helper, which turns away negative sizes
 * and unusable alignments before the system call. In test builds the heap and aligned paths
 * consult the same failure hook.
 */
#include "runtime/alloc.h"

#include <cstdlib>

namespace {

inline bool InjectedFailure() {
#ifdef ANALYSIS_TEST_HOOKS
    return AnalysisTestAllocShouldFail != nullptr && AnalysisTestAllocShouldFail() != 0;
#else
    return false;
#endif
}

// 32-byte-aligned allocator of the BLAS provider's contract: null on failure.
void *ProviderAlignedMalloc(int64_t bytes, int32_t alignment) {
    if (bytes < 0 || InjectedFailure()) return nullptr;
    // posix_memalign needs a power of two that is a multiple of the pointer size, so smaller or
    // negative alignments are raised: 4 becomes 8 on a 64-bit target.
    size_t align = alignment < static_cast<int32_t>(sizeof(void *)) ? sizeof(void *) : static_cast<size_t>(alignment);
    if ((align & (align - 1)) != 0) return nullptr;
    void *p = nullptr;
    if (posix_memalign(&p, align, bytes == 0 ? 1 : static_cast<size_t>(bytes)) != 0) return nullptr;
    return p;
}

}  // namespace

int64_t CheckedBytes(int64_t count, int64_t elemSize) {
    if (count < 0 || elemSize <= 0) return -1;
    // Dividing the limit keeps the test itself from overflowing.
    if (count > INT64_MAX / elemSize) return -1;
    return count * elemSize;
}

errnum AllocBuffer(void **out, int64_t bytes) {
    *out = nullptr;
    if (bytes < 0 || InjectedFailure()) return kErrNoMemory;
    void *p = std::malloc(bytes == 0 ? 1 : static_cast<size_t>(bytes));
    if (p == nullptr) return kErrNoMemory;
    *out = p;
    return kOk;
}

errnum FreeBuffer(void *block) {
    std::free(block);
    return kOk;
}

void *AlignedAlloc(int64_t bytes, int32_t alignment) { return ProviderAlignedMalloc(bytes, alignment); }

errnum AlignedAllocInto(void **out, int64_t bytes, int32_t alignment) {
    *out = AlignedAlloc(bytes, alignment);
    return *out == nullptr ? kErrNoMemory : kOk;
}

errnum AlignedRealloc(void **slot, int64_t bytes, int32_t alignment) {
    // The old contents are not carried over, and the old block is gone even when the new
    // allocation fails.
    std::free(*slot);
    *slot = ProviderAlignedMalloc(bytes, alignment);
    return *slot == nullptr ? kErrNoMemory : kOk;
}

void AlignedFree(void *block) { std::free(block); }

errnum AlignedFreeRc(void *block) {
    std::free(block);
    return kOk;
}
