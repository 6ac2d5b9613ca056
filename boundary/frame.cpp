/*
 * Reads and resizes host arrays and resets a head's outputs when its call fails. A Frame collects
 * handles, scalars and records in fixed arrays as they are declared, and fail() walks those lists,
 * so an output declared after a failure point would not be reset. Size words are written only
 * after a resize, through a block address read again from the handle.
 */
#include "boundary/frame.h"

#include <cstdio>
#include <cstdlib>

InArray3D ReadInput3D(HostArrayHandle h) {
    InArray3D a;
    uint8_t *b = HostBlock(h);
    if (b == nullptr) return a;
    for (int k = 0; k < 3; ++k) a.dims[k] = ReadSizeWord(b, k);
    // Returns with data null and count 0, but dims keeps the raw size words for the caller to
    // inspect.
    if (a.dims[0] < 1 || a.dims[1] < 1 || a.dims[2] < 1) return a;
    // Widening the first factor makes the whole product 64-bit: 2000 x 2000 x 2000 is 8 x 10^9,
    // beyond int32_t.
    a.count = static_cast<int64_t>(a.dims[0]) * a.dims[1] * a.dims[2];
    a.data = reinterpret_cast<double *>(b + 16);
    return a;
}

void EmptyHostArray(HostArrayHandle h, int32_t typeCode, int32_t rank) {
    if (h == nullptr) return;
    HostArrayHandle local = h;
    (void)NumericArrayResize(typeCode, rank, &local, 0);
    uint8_t *b = HostBlock(local);
    if (b == nullptr) return;
    // Written even if the resize failed, so the array still reads as empty while its block exists.
    for (int k = 0; k < rank; ++k) WriteSizeWord(b, k, 0);
}

int32_t ResizeHostArray(HostArrayHandle *h, int32_t typeCode, int32_t rank, int64_t rows, int64_t cols) {
    if (rank != 2) cols = 1;
    // Bounding each factor first keeps the 64-bit product from overflowing. 50000 x 50000 passes
    // here, but its 2.5 x 10^9 elements are refused by the next check.
    if (rows < 0 || cols < 0 || rows > INT32_MAX || cols > INT32_MAX) return kErrNoMemory;
    const int64_t count = rows * cols;
    if (count > INT32_MAX) return kErrNoMemory;
    const int32_t st = NumericArrayResize(typeCode, rank, h, static_cast<size_t>(count));
    if (st != 0) return st;
    uint8_t *b = HostBlock(*h);
    if (b == nullptr) return kErrNoMemory;
    WriteSizeWord(b, 0, static_cast<int32_t>(rows));
    if (rank == 2) WriteSizeWord(b, 1, static_cast<int32_t>(cols));
    return 0;
}

void Frame::overflow(const char *what) {
    overflowed_ = true;
#ifdef ANALYSIS_TEST_HOOKS
    std::fprintf(stderr, "Frame: a head declared more %s than the frame holds\n", what);
    std::abort();
#else
    (void)what;
#endif
}

int Frame::output(HostArrayHandle h, int32_t typeCode, int32_t rank) {
    if (nOut_ >= kMaxOutputs) {
        overflow("output arrays");
        // The spare slot is rewritten on each overflow and nOut_ stays at 16, so resize(16) fails
        // its range check and data(16) finds a null handle.
        outs_[kMaxOutputs] = {nullptr, typeCode, rank};
        return kMaxOutputs;
    }
    outs_[nOut_] = {h, typeCode, rank};
    return nOut_++;
}

void Frame::scalar(double *p) {
    if (p == nullptr) return;
    if (nScalar_ >= kMaxScalars) return overflow("double outputs");
    scalars_[nScalar_++] = p;
}

void Frame::record(void *p, size_t bytes) {
    if (p == nullptr) return;
    if (nRec_ >= kMaxRecords) return overflow("record outputs");
    recs_[nRec_++] = {p, bytes};
}

errnum Frame::resize(int i, int64_t rows, int64_t cols) {
    if (i < 0 || i >= nOut_) return kErrInternal;  // not an index this frame handed out
    Out &o = outs_[i];
    if (o.handle == nullptr) {
        // No handle to resize through: the host gave nothing to write into.
        resizeFailed_ = true;
        hostStatus_ = kErrNoMemory;
        return kErrNoMemory;
    }
    const int32_t st = ResizeHostArray(&o.handle, o.type, o.rank, rows, cols);
    if (st != 0) {
        resizeFailed_ = true;
        // The host's own status is kept here while the caller gets the general code; a later
        // successful resize does not clear either field.
        hostStatus_ = st;
        return kErrNoMemory;
    }
    return kOk;
}

void Frame::empty(int i) {
    if (i >= 0 && i < nOut_) EmptyHostArray(outs_[i].handle, outs_[i].type, outs_[i].rank);
}

void Frame::nanScalars() {
    for (int k = 0; k < nScalar_; ++k) *scalars_[k] = LibNaN();
}

// Null handles and failed resizes are tolerated by empty(), so one bad output does not stop the
// rest from being reset.
void Frame::fail() {
    for (int k = 0; k < nOut_; ++k) empty(k);
    nanScalars();
    for (int k = 0; k < nRec_; ++k) std::memset(recs_[k].p, 0, recs_[k].bytes);
}
