// Allocation wrappers. Heap blocks (AllocBuffer/FreeBuffer) and 32-byte
// aligned blocks (the aligned family) never mix. Every scratch allocation of
// the library goes through these so that exhaustion becomes -20001.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

errnum AllocBuffer(void **out, int64_t bytes);
errnum FreeBuffer(void *block);

void *AlignedAlloc(int64_t bytes, int32_t alignment);
errnum AlignedAllocInto(void **out, int64_t bytes, int32_t alignment);
errnum AlignedRealloc(void **slot, int64_t bytes, int32_t alignment);
void AlignedFree(void *block);
errnum AlignedFreeRc(void *block);

// Byte size of count elements of elemSize bytes, or -1 when it overflows or
// count is negative.
int64_t CheckedBytes(int64_t count, int64_t elemSize);

// Typed convenience: allocate count elements of T on the heap. Returns -20001
// on exhaustion or when the byte size does not fit.
template <class T>
inline errnum AllocArray(T **out, int64_t count) {
    const int64_t bytes = CheckedBytes(count < 1 ? 1 : count, static_cast<int64_t>(sizeof(T)));
    if (bytes < 0) {
        *out = nullptr;
        return kErrNoMemory;
    }
    void *p = nullptr;
    const errnum rc = AllocBuffer(&p, bytes);
    *out = static_cast<T *>(p);
    return rc;
}

// Scope-bound scratch array on the heap wrappers; released on every path.
template <class T>
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch() { FreeBuffer(p_); }
    // Allocates count elements (contents undefined); -20001 on failure.
    errnum alloc(int64_t count) {
        FreeBuffer(p_);
        p_ = nullptr;
        return AllocArray(&p_, count);
    }
    // Allocates count zeroed elements.
    errnum allocZero(int64_t count);
    T *get() const { return p_; }
    T &operator[](ptrdiff_t i) const { return p_[i]; }
    T *release() {
        T *p = p_;
        p_ = nullptr;
        return p;
    }

private:
    T *p_ = nullptr;
};

template <class T>
errnum Scratch<T>::allocZero(int64_t count) {
    const errnum rc = alloc(count);
    if (rc == 0 && count > 0) std::memset(static_cast<void *>(p_), 0, static_cast<size_t>(count) * sizeof(T));
    return rc;
}

// Test hook: when the library is built with ANALYSIS_TEST_HOOKS the wrappers
// ask the process whether this allocation should fail. The stand-in host
// defines the answering function; a production host does not, and then the
// weak reference is null and nothing is asked.
extern "C" int32_t AnalysisTestAllocShouldFail(void) __attribute__((weak));
