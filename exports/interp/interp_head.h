// Helpers of the interpolation, spline and outlier heads.
#pragma once

#include <cstring>
#include <initializer_list>

#include "exports/head_kit.h"

namespace interp_head {

// True when h is non-null and one of outs.
inline bool SharedWith(HostArrayHandle h, std::initializer_list<HostArrayHandle> outs) {
    if (h == nullptr) return false;
    for (HostArrayHandle o : outs) {
        if (o == h) return true;
    }
    return false;
}

// An input that is also one of the head's outputs would move (or shrink)
// when that output is resized: its data is copied to scratch first and the
// input then reads the copy. -20001 when the copy cannot be had.
template <class T>
errnum Detach(InArray<T> &a, HostArrayHandle h, std::initializer_list<HostArrayHandle> outs, Scratch<T> &copy) {
    if (a.empty() || !SharedWith(h, outs)) return kOk;
    if (copy.alloc(a.count) != kOk) return kErrNoMemory;
    std::memcpy(static_cast<void *>(copy.get()), a.data, static_cast<size_t>(a.count) * sizeof(T));
    a.data = copy.get();
    return kOk;
}

}  // namespace interp_head
