/*
 * Supplies what the LAPACK-based cores need around a call: a per-thread record of argument errors,
 * a screen for non-finite elements, and copies between row-major and column-major storage. The
 * library fills the record through xerbla_; la::Lapack clears it before a call and MapInfo reads
 * it afterwards. A call made without that clear would be charged with an older error of the same
 * thread.
 */
#include "linalg/protocol.h"

#include <algorithm>

namespace {

struct ArgumentError {
    bool seen = false;
    int32_t position = 0;
    char name[8] = {};
};

thread_local ArgumentError tArgError;

constexpr int64_t kTile = 32;

}  // namespace

// LAPACK's argument-error handler. The reference one prints and stops the
// process; this one records the routine and the argument position for the
// calling thread and returns, so the core maps the call to -20999.
extern "C" __attribute__((visibility("default"))) void xerbla_(const char *name, const lapack_int *info,
                                                                 size_t nameLength) {
    tArgError.seen = true;
    tArgError.position = info != nullptr ? *info : 0;
    std::memset(tArgError.name, 0, sizeof tArgError.name);
    if (name != nullptr) {
        // Fortran passes names with a length and no terminator. Stopping at 7 characters leaves
        // the last byte of the zeroed array as the terminator.
        const size_t n = std::min<size_t>(nameLength, sizeof tArgError.name - 1);
        for (size_t i = 0; i < n && name[i] != '\0' && name[i] != ' '; ++i) tArgError.name[i] = name[i];
    }
}

namespace la {

bool HasBad(const double *x, int64_t count) {
    for (int64_t done = 0; done < count;) {
        // HasBadReal takes an int32 count, so longer arrays go through in pieces of at most
        // 1073741823 elements.
        const int64_t chunk = std::min<int64_t>(count - done, INT32_MAX / 2);
        if (HasBadReal(x + done, static_cast<int32_t>(chunk)) != 0) return true;
        done += chunk;
    }
    return false;
}

bool HasBad(const complexnum *x, int64_t count) {
    return HasBad(reinterpret_cast<const double *>(x), count < 0 ? 0 : count * 2);
}

template <class T>
void ToColumnMajor(const T *src, int64_t rows, int64_t cols, int64_t srcStride, T *dst, int64_t ld) {
    // One side is walked with a large stride, so 32 x 32 tiles let its cache lines be reused
    // before they are evicted. The minimum trims the edge: 70 rows give tiles of 32, 32 and 6.
    for (int64_t i0 = 0; i0 < rows; i0 += kTile) {
        const int64_t i1 = std::min(rows, i0 + kTile);
        for (int64_t j0 = 0; j0 < cols; j0 += kTile) {
            const int64_t j1 = std::min(cols, j0 + kTile);
            for (int64_t j = j0; j < j1; ++j)
                for (int64_t i = i0; i < i1; ++i) dst[j * ld + i] = src[i * srcStride + j];
        }
    }
}

template <class T>
void FromColumnMajor(const T *src, int64_t rows, int64_t cols, int64_t ld, T *dst, int64_t dstStride) {
    for (int64_t i0 = 0; i0 < rows; i0 += kTile) {
        const int64_t i1 = std::min(rows, i0 + kTile);
        for (int64_t j0 = 0; j0 < cols; j0 += kTile) {
            const int64_t j1 = std::min(cols, j0 + kTile);
            for (int64_t i = i0; i < i1; ++i)
                for (int64_t j = j0; j < j1; ++j) dst[i * dstStride + j] = src[j * ld + i];
        }
    }
}

template <class T>
void CopyRowsToColumns(const T *src, int64_t rows, int64_t cols, T *dst, int64_t ld) {
    // Source rows lie back to back, so one memcpy moves a row. With ld above cols, the rest of
    // each column stays unset.
    for (int64_t i = 0; i < rows; ++i)
        std::memcpy(static_cast<void *>(dst + i * ld), src + i * cols, static_cast<size_t>(cols) * sizeof(T));
}

template void ToColumnMajor<double>(const double *, int64_t, int64_t, int64_t, double *, int64_t);
template void ToColumnMajor<complexnum>(const complexnum *, int64_t, int64_t, int64_t, complexnum *, int64_t);
template void FromColumnMajor<double>(const double *, int64_t, int64_t, int64_t, double *, int64_t);
template void FromColumnMajor<complexnum>(const complexnum *, int64_t, int64_t, int64_t, complexnum *, int64_t);
template void CopyRowsToColumns<double>(const double *, int64_t, int64_t, double *, int64_t);
template void CopyRowsToColumns<complexnum>(const complexnum *, int64_t, int64_t, complexnum *, int64_t);

// Dropping the flag is enough, because the position is reported only while the flag is set.
void ClearArgumentError() { tArgError.seen = false; }
bool ArgumentErrorSeen() { return tArgError.seen; }

int32_t LastArgumentError(char name[8]) {
    std::memcpy(name, tArgError.name, 8);
    return tArgError.seen ? tArgError.position : 0;
}

}  // namespace la
