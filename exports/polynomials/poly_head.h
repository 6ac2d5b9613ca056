// Shared by the polynomial heads.
#pragma once

#include <cstring>

#include "exports/head_kit.h"

namespace poly_head {

// Resizes output i of the frame to n values and copies them in.
template <class T>
errnum PutValues(Frame &f, int i, const T *v, int64_t n) {
    const errnum rc = f.resize(i, n);
    if (rc != kOk) return rc;
    if (n > 0) std::memcpy(static_cast<void *>(f.data<T>(i)), v, static_cast<size_t>(n) * sizeof(T));
    return kOk;
}

}  // namespace poly_head
