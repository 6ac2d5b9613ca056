// The LAPACK call protocol of the linear-algebra cores, written once:
//
//   - Aligned<T>: 32-byte-aligned scratch (matrix copies handed to LAPACK,
//     work arrays), released on every path;
//   - HasBad: the non-finite screen over a whole matrix (-20068), counted in
//     64 bits;
//   - the column-major hand-over: ToColumnMajor / FromColumnMajor (blocked
//     transposed copies between the host's row-major data and a column-major
//     work block with its own leading dimension), CopyRowsToColumns (the
//     transposed problem: each row-major row becomes a column);
//   - Lapack(...): runs one computing call and maps its `info` (a positive
//     value to the routine's code, a negative one or an argument error seen
//     by the library's xerbla_ to -20999);
//   - Queried(...): the `lwork = -1` workspace query, the aligned work block
//     of exactly the size asked for, and the real call;
//   - ElementCount: products of caller counts in 64 bits, refused above
//     INT32_MAX.
//
// Cores work on complexnum or double through the same templates; the
// element traits below give what differs (the real part of a work-size
// reply, conjugation, the screen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "linalg/lapack.h"
#include "runtime/alloc.h"
#include "runtime/numeric.h"
#include "zm/errors.h"
#include "zm/types.h"

namespace la {

// ---------------------------------------------------------------- elements

inline double RealPart(double v) { return v; }
inline double RealPart(const complexnum &v) { return v.re; }
inline double Conj(double v) { return v; }
inline complexnum Conj(const complexnum &v) { return {v.re, -v.im}; }

template <class T> constexpr T Zero();
template <> constexpr double Zero<double>() { return 0.0; }
template <> constexpr complexnum Zero<complexnum>() { return {0.0, 0.0}; }
template <class T> constexpr T One();
template <> constexpr double One<double>() { return 1.0; }
template <> constexpr complexnum One<complexnum>() { return {1.0, 0.0}; }

inline double Mul(double a, double b) { return a * b; }
inline complexnum Mul(const complexnum &a, const complexnum &b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline double Add(double a, double b) { return a + b; }
inline complexnum Add(const complexnum &a, const complexnum &b) { return {a.re + b.re, a.im + b.im}; }
inline double Scale(double a, double s) { return a * s; }
inline complexnum Scale(const complexnum &a, double s) { return {a.re * s, a.im * s}; }

// ---------------------------------------------------------------- counts

// Product of two caller counts in 64 bits; -1 when negative or above
// INT32_MAX (the cores' and the host's size words are int32).
inline int64_t ElementCount(int64_t a, int64_t b) {
    if (a < 0 || b < 0) return -1;
    const int64_t c = a * b;  // both below 2^31: no overflow in 64 bits
    return c > INT32_MAX ? -1 : c;
}

// Element count of a packed triangle of order n, n(n+1)/2, in 64 bits.
inline int64_t PackedCount(int64_t n) { return n < 0 ? -1 : n * (n + 1) / 2; }

// ---------------------------------------------------------------- screen

// True when some element of the count elements (complex elements for
// complexnum) is infinite, NaN or at the extremes HasBadReal refuses.
bool HasBad(const double *x, int64_t count);
bool HasBad(const complexnum *x, int64_t count);

// ---------------------------------------------------------------- scratch

// A 32-byte-aligned block of count elements, released by the destructor.
template <class T>
class Aligned {
public:
    Aligned() = default;
    Aligned(const Aligned &) = delete;
    Aligned &operator=(const Aligned &) = delete;
    ~Aligned() { AlignedFree(p_); }
    // Takes a new block (the old one is released first); -20001 on failure.
    errnum alloc(int64_t count) {
        AlignedFree(p_);
        p_ = nullptr;
        const int64_t bytes = CheckedBytes(count < 1 ? 1 : count, static_cast<int64_t>(sizeof(T)));
        if (bytes < 0) return kErrNoMemory;
        p_ = static_cast<T *>(AlignedAlloc(bytes, 32));
        return p_ == nullptr ? kErrNoMemory : kOk;
    }
    // A block holding a copy of count elements of src.
    errnum copyOf(const T *src, int64_t count) {
        const errnum rc = alloc(count);
        if (rc == kOk && count > 0) std::memcpy(static_cast<void *>(p_), src, static_cast<size_t>(count) * sizeof(T));
        return rc;
    }
    T *get() const { return p_; }
    T &operator[](ptrdiff_t i) const { return p_[i]; }

private:
    T *p_ = nullptr;
};

// ---------------------------------------------------------------- layouts

// dst (column-major, leading dimension ld >= rows) = the row-major rows x cols
// block src (row stride srcStride >= cols). Cache-blocked.
template <class T>
void ToColumnMajor(const T *src, int64_t rows, int64_t cols, int64_t srcStride, T *dst, int64_t ld);
// dst (row-major, row stride dstStride) = the column-major rows x cols block
// src (leading dimension ld).
template <class T>
void FromColumnMajor(const T *src, int64_t rows, int64_t cols, int64_t ld, T *dst, int64_t dstStride);

// The transposed problem: row i of the row-major rows x cols src becomes
// column i of dst (leading dimension ld >= cols), so that dst is the
// column-major cols x rows matrix src^T.
template <class T>
void CopyRowsToColumns(const T *src, int64_t rows, int64_t cols, T *dst, int64_t ld);

// ---------------------------------------------------------------- calls

// Clears the argument-error record of this thread (set by xerbla_).
void ClearArgumentError();
// True when xerbla_ was called on this thread since the last clear.
bool ArgumentErrorSeen();
// The routine name and argument position of the last argument error on this
// thread (for tests and diagnostics); position 0 when none.
int32_t LastArgumentError(char name[8]);

// Maps a LAPACK `info`: 0 -> 0; positive -> `positive`; negative, or an
// argument error recorded by xerbla_, -> -20999.
inline errnum MapInfo(lapack_int info, errnum positive) {
    if (info < 0 || ArgumentErrorSeen()) return kErrInternal;
    return info > 0 ? positive : kOk;
}

// Runs call(&info) once and maps its info (see MapInfo).
template <class Call>
errnum Lapack(errnum positive, Call &&call) {
    ClearArgumentError();
    lapack_int info = 0;
    call(&info);
    return MapInfo(info, positive);
}

// Work-size reply of a query: the first work element's real part truncated
// toward zero, at least 1.
template <class T>
lapack_int WorkSize(const T &first) {
    const double v = RealPart(first);
    if (!(v >= 1.0)) return 1;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<lapack_int>(v);
}

// The workspace query protocol: call(work, lwork, &info) is run with
// lwork = -1 and a one-element work array, its reply sizes a 32-byte-aligned
// block `work` (-20001 when it cannot be had), and the call is run again with
// it. A failed query gives -20999; the real call's info is mapped with
// `positive`. `slack` elements are allocated past the reply (not passed as
// lwork) for routines whose OpenBLAS kernels read past the matrices they
// keep in the work array.
template <class T, class Call>
errnum Queried(Aligned<T> &work, errnum positive, Call &&call, int64_t slack = 0) {
    T probe = Zero<T>();
    errnum rc = Lapack(kErrInternal, [&](lapack_int *info) { call(&probe, lapack_int{-1}, info); });
    if (rc != kOk) return kErrInternal;
    const lapack_int lwork = WorkSize(probe);
    rc = work.alloc(static_cast<int64_t>(lwork) + slack);
    if (rc != kOk) return rc;
    return Lapack(positive, [&](lapack_int *info) { call(work.get(), lwork, info); });
}

// Option characters and their hidden Fortran lengths.
inline constexpr size_t kOpt = 1;

}  // namespace la
