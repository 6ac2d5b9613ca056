// The call frame shared by every head over host arrays.
//
// A head declares its outputs (arrays, double scalars, records) on a Frame
// before it runs any check, so that whichever step fails, the frame can empty
// every output array, NaN every double output and zero every record in one
// place. Resizes go through Frame::resize, which writes the size words and
// hands back the re-read block. The head forms (error out-parameter,
// code-returning) are the wrappers at the end of this file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "boundary/host_abi.h"
#include "boundary/host_types.h"
#include "zm/errors.h"
#include "zm/types.h"

// ---------------------------------------------------------------- inputs

template <class T>
struct InArray {
    T *data = nullptr;      // first element, null when empty
    int64_t count = 0;      // elements (rows * columns for 2-D), 0 when empty
    int32_t rows = 0;       // raw size words as the host wrote them
    int32_t cols = 0;
    bool empty() const { return count < 1; }
};

// Block address of a handle, or null for a null handle or a null block.
inline uint8_t *HostBlock(HostArrayHandle h) { return h == nullptr ? nullptr : static_cast<uint8_t *>(*h); }

inline int32_t ReadSizeWord(const uint8_t *block, int index) {
    int32_t v;
    std::memcpy(&v, block + 4 * index, sizeof v);
    return v;
}

inline void WriteSizeWord(uint8_t *block, int index, int32_t v) { std::memcpy(block + 4 * index, &v, sizeof v); }

// 1-D input whose first element stands at byte `offset`: reads the size word
// once. A null handle, a null block or a count below 1 is an empty array.
template <class T>
InArray<T> ReadInput1DAt(HostArrayHandle h, size_t offset) {
    InArray<T> a;
    uint8_t *b = HostBlock(h);
    if (b == nullptr) return a;
    a.rows = ReadSizeWord(b, 0);
    a.cols = 1;
    if (a.rows < 1) return a;
    a.count = a.rows;
    a.data = reinterpret_cast<T *>(b + offset);
    return a;
}

// 1-D input of one of the host element types.
template <class T>
InArray<T> ReadInput1D(HostArrayHandle h) {
    return ReadInput1DAt<T>(h, HostDataOffset(HostElement<T>::code, 1));
}

// 1-D input of records (records holding a float64, such as 24-byte
// intervals, start at byte 8).
template <class T>
InArray<T> ReadRecordInput1D(HostArrayHandle h) {
    return ReadInput1DAt<T>(h, 8);
}

// 2-D input, row-major; rows at byte 0, columns at byte 4, data at byte 8.
// The raw size words are kept (a family may refuse negative dimensions).
template <class T>
InArray<T> ReadInput2D(HostArrayHandle h) {
    InArray<T> a;
    uint8_t *b = HostBlock(h);
    if (b == nullptr) return a;
    a.rows = ReadSizeWord(b, 0);
    a.cols = ReadSizeWord(b, 1);
    if (a.rows < 1 || a.cols < 1) return a;
    a.count = static_cast<int64_t>(a.rows) * a.cols;
    a.data = reinterpret_cast<T *>(b + 8);
    return a;
}

// Read-only 3-D float64 input: three size words at bytes 0, 4, 8, data at 16.
struct InArray3D {
    double *data = nullptr;
    int32_t dims[3] = {0, 0, 0};
    int64_t count = 0;
};
InArray3D ReadInput3D(HostArrayHandle h);

// ---------------------------------------------------------------- outputs

// Resizes a host array to 0 elements, re-reads the block and writes 0 into
// every size word. A handle whose block is null afterwards gets no size word.
void EmptyHostArray(HostArrayHandle h, int32_t typeCode, int32_t rank);

// Resizes h to rows (1-D) or rows x cols (2-D) elements and writes the size
// words. Returns the host's status (0 on success); a count that does not fit
// a size word is refused with -20001 before the host is asked.
int32_t ResizeHostArray(HostArrayHandle *h, int32_t typeCode, int32_t rank, int64_t rows, int64_t cols);

// Address of the first element of an output array after a resize.
inline void *HostData(HostArrayHandle h, int32_t typeCode, int32_t rank) {
    uint8_t *b = HostBlock(h);
    return b == nullptr ? nullptr : b + HostDataOffset(typeCode, rank);
}

// A frame holds up to kMaxOutputs output arrays, kMaxScalars double outputs
// and kMaxRecords record outputs. Declaring more is a programming error that
// is never dropped silently: the frame marks itself overflowed, the head form
// fails the call with -20999 (every declared output emptied), and test builds
// abort on the spot so the faulty head cannot pass its tests.
class Frame {
public:
    static constexpr int kMaxOutputs = 16;
    static constexpr int kMaxScalars = 32;
    static constexpr int kMaxRecords = 8;

    // Declares an output array; returns its index for resize() and data().
    int output(HostArrayHandle h, int32_t typeCode, int32_t rank);
    template <class T>
    int output1D(HostArrayHandle h) {
        return output(h, HostElement<T>::code, 1);
    }
    template <class T>
    int output2D(HostArrayHandle h) {
        return output(h, HostElement<T>::code, 2);
    }
    // Declares a double output that becomes NaN on failure (null is ignored).
    void scalar(double *p);
    // Declares a record output that is zeroed on failure (null is ignored).
    void record(void *p, size_t bytes);
    template <class R>
    void record(R *p) {
        record(static_cast<void *>(p), sizeof(R));
    }

    // Resizes output i and writes its size words: 0, or -20001 after a failed
    // resize (the host's status is kept in hostStatus()).
    errnum resize(int i, int64_t rows, int64_t cols = 1);
    // Current first-element address of output i (re-read through the handle).
    template <class T>
    T *data(int i) const {
        return static_cast<T *>(HostData(outs_[i].handle, outs_[i].type, outs_[i].rank));
    }
    HostArrayHandle handle(int i) const { return outs_[i].handle; }

    // Empties output i only.
    void empty(int i);
    // The failure protocol: every output array emptied, every double output
    // NaN, every record zeroed.
    void fail();
    // Writes NaN to every declared scalar (for families that mark outputs
    // before checking).
    void nanScalars();

    bool resizeFailed() const { return resizeFailed_; }
    int32_t hostStatus() const { return hostStatus_; }
    // More outputs, scalars or records were declared than the frame holds.
    bool overflowed() const { return overflowed_; }

private:
    void overflow(const char *what);

    struct Out {
        HostArrayHandle handle;
        int32_t type;
        int32_t rank;
    };
    struct Rec {
        void *p;
        size_t bytes;
    };
    // One slot more than the capacity: the index handed out after an
    // overflow, holding no handle (its resize fails, its data is null).
    Out outs_[kMaxOutputs + 1];
    double *scalars_[kMaxScalars];
    Rec recs_[kMaxRecords];
    int nOut_ = 0;
    int nScalar_ = 0;
    int nRec_ = 0;
    bool resizeFailed_ = false;
    bool overflowed_ = false;
    int32_t hostStatus_ = 0;
};

// ---------------------------------------------------------------- head forms

// How a head form treats the code of its body. Compose the named policies
// below with |; the default is kWarningsKeep.
struct HeadPolicy {
    // Any non-zero core code counts as a failure (heads whose core returns
    // no warnings); otherwise only negative codes do.
    bool failOnWarning = false;
    // After a failed resize the function result is the host's status
    // (error out-parameter form) or the returned code is the host's status
    // (code-returning form), instead of 0 / -20001.
    bool returnHostStatus = false;
    // Error out-parameter form: clear the code on entry. A head that does
    // not (it still writes the code on every path) turns this off.
    bool clearCodeOnEntry = true;
};

constexpr HeadPolicy operator|(HeadPolicy a, HeadPolicy b) {
    return HeadPolicy{a.failOnWarning || b.failOnWarning, a.returnHostStatus || b.returnHostStatus,
                      a.clearCodeOnEntry && b.clearCodeOnEntry};
}

// Negative codes fail the call; a warning keeps the outputs and is passed on.
inline constexpr HeadPolicy kWarningsKeep{};
// Every non-zero code fails the call (outputs emptied, NaN, zeroed).
inline constexpr HeadPolicy kAnyCodeFails{true, false, true};
// A failed resize makes the host's own status the function result.
inline constexpr HeadPolicy kHostStatus{false, true, true};
// The error out-parameter is not cleared on entry (it is written on every
// path all the same).
inline constexpr HeadPolicy kKeepCodeOnEntry{false, false, false};

namespace frame_detail {
// The code a head form reports and whether the call failed.
inline errnum Settle(Frame &f, HeadPolicy policy, errnum code) {
    if (f.overflowed()) code = kErrInternal;
    const bool failed = code < 0 || (policy.failOnWarning && code != 0);
    if (failed) f.fail();
    return code;
}
}  // namespace frame_detail

// Error out-parameter form: the code is cleared on entry and written on
// every path; the result is 0, or the host's status after a failed resize
// when the policy says so.
template <class Body>
int32_t ErrorOutHead(int32_t *err, HeadPolicy policy, Body &&body) {
    if (err != nullptr && policy.clearCodeOnEntry) *err = 0;
    Frame f;
    const errnum code = frame_detail::Settle(f, policy, body(f));
    if (err != nullptr) *err = code;
    if (f.resizeFailed() && policy.returnHostStatus) return f.hostStatus();
    return 0;
}

template <class Body>
int32_t ErrorOutHead(int32_t *err, Body &&body) {
    return ErrorOutHead(err, kWarningsKeep, static_cast<Body &&>(body));
}

// Code-returning form: the result is the code.
template <class Body>
int32_t CodeHead(HeadPolicy policy, Body &&body) {
    Frame f;
    const errnum code = frame_detail::Settle(f, policy, body(f));
    if (f.resizeFailed() && policy.returnHostStatus) return f.hostStatus();
    return code;
}

template <class Body>
int32_t CodeHead(Body &&body) {
    return CodeHead(kWarningsKeep, static_cast<Body &&>(body));
}
