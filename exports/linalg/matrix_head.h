// The matrix head sequence of the linear-algebra heads, on top of the frame:
//
//   1. the form clears the code (ErrorOutHead) and every output is declared
//      on the frame first (Out / InPlace), so that any failure empties all of
//      them, including input handles that receive a result;
//   2. sizes are read once from the size words (Matrix / Vector);
//   3. the checks, in each head's order, use the helpers below with the
//      family's codes (-20003 empty, -20004 negative, -20040 not square or
//      bad packed length, -20039 inner dimensions, -20002 lengths);
//   4./5. outputs are resized through ResizeMatrix / ResizeVector, which
//      compute the element count in 64 bits and refuse a count above
//      INT32_MAX with -20001 (the family has no size code of its own) before
//      the host is asked, then write the size words;
//   6. block addresses are re-read after the resizes (Data) and the core
//      runs on plain pointers;
//   7./8. warnings keep the outputs, failures empty them (the frame).
//
// The non-finite screen, the column-major hand-over, the workspace query and
// the info mapping belong to the cores (core/source/linalg/protocol.h).
// Real and complex heads are one template body instantiated twice.
#pragma once

#include <cmath>
#include <cstdint>

#include "exports/head_kit.h"
#include "linalg/protocol.h"

namespace linalg_head {

// A matrix or vector input with its size words as the host wrote them.
template <class T>
struct Operand {
    HostArrayHandle handle = nullptr;
    int32_t rows = 0;  // raw size words (a vector's length is rows, cols 1)
    int32_t cols = 0;
    int64_t count = 0;  // elements, 0 when any dimension is below 1
    bool empty() const { return count < 1; }
    bool square() const { return rows == cols; }
};

template <class T>
Operand<T> Matrix(HostArrayHandle h) {
    const auto in = ReadInput2D<T>(h);
    return Operand<T>{h, in.rows, in.cols, in.count};
}

template <class T>
Operand<T> Vector(HostArrayHandle h) {
    const auto in = ReadInput1D<T>(h);
    return Operand<T>{h, in.rows, 1, in.count};
}

// Current data of an input (re-read through its handle; null when empty).
template <class T>
T *Data(const Operand<T> &a, int rank) {
    if (rank == 2) return ReadInput2D<T>(a.handle).data;
    return ReadInput1D<T>(a.handle).data;
}
template <class T>
T *MatrixData(const Operand<T> &a) {
    return Data(a, 2);
}
template <class T>
T *VectorData(const Operand<T> &a) {
    return Data(a, 1);
}

// An output array of element type T.
template <class T>
int Out(Frame &f, HostArrayHandle h, int rank) {
    return f.output(h, HostElement<T>::code, rank);
}

// An input handle that receives the result: declared as an output so that a
// failure empties it; its data is the caller's block.
template <class T>
int InPlace(Frame &f, const Operand<T> &a, int rank) {
    return f.output(a.handle, HostElement<T>::code, rank);
}

// Resizes output i to rows x cols (2-D) elements with the count in 64 bits.
inline errnum ResizeMatrix(Frame &f, int i, int64_t rows, int64_t cols) {
    if (la::ElementCount(rows, cols) < 0) return kErrNoMemory;
    return f.resize(i, rows, cols);
}
inline errnum ResizeVector(Frame &f, int i, int64_t n) {
    if (n < 0 || n > INT32_MAX) return kErrNoMemory;
    return f.resize(i, n);
}

// The order of a packed triangle of `length` elements: -20003 below 1,
// -20040 when the length is not n(n+1)/2.
inline errnum PackedOrder(int64_t length, sizenum *n) {
    *n = 0;
    if (length < 1) return kErrEmptyInput;
    int64_t k = static_cast<int64_t>((std::sqrt(8.0 * static_cast<double>(length) + 1.0) - 1.0) * 0.5);
    while (la::PackedCount(k + 1) <= length) ++k;
    while (k > 0 && la::PackedCount(k) > length) --k;
    if (la::PackedCount(k) != length) return kErrNotSquare;
    *n = static_cast<sizenum>(k);
    return kOk;
}

// The kit's complex scalar and typed result store, under the names the
// linear-algebra heads use.
using kit::ComplexScalar;
using kit::StoreIfOk;

}  // namespace linalg_head
