// Host arrays for head tests, on the stand-in host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "standin_host.h"
#include "boundary/host_types.h"
#include "zm/types.h"

namespace testhost {

// Owns one stand-in host array (freed at scope end, whatever the library did
// with the block in between).
class HostArray {
public:
    HostArray() : h_(StandInNewNullBlock()), type_(kTypeFloat64), rank_(1) {}
    HostArray(int32_t type, int32_t rank, std::vector<int32_t> dims, const void *data)
        : h_(StandInNewArray(type, rank, dims.data(), data)), type_(type), rank_(rank) {}
    ~HostArray() { StandInFreeArray(h_); }
    HostArray(const HostArray &) = delete;
    HostArray &operator=(const HostArray &) = delete;
    HostArray(HostArray &&o) noexcept : h_(o.h_), type_(o.type_), rank_(o.rank_) { o.h_ = nullptr; }

    template <class T>
    static HostArray Of(const std::vector<T> &v) {
        return HostArray(HostElement<T>::code, 1, {static_cast<int32_t>(v.size())}, v.data());
    }
    static HostArray Doubles(std::initializer_list<double> v) { return Of(std::vector<double>(v)); }
    template <class T>
    static HostArray Matrix(int32_t rows, int32_t cols, const std::vector<T> &rowMajor) {
        return HostArray(HostElement<T>::code, 2, {rows, cols}, rowMajor.empty() ? nullptr : rowMajor.data());
    }
    // An output array that already holds some elements (so that emptying it
    // is visible).
    template <class T>
    static HostArray Output(int32_t rank = 1) {
        std::vector<T> seed(3);
        if (rank == 2) return HostArray(HostElement<T>::code, 2, {1, 3}, seed.data());
        return HostArray(HostElement<T>::code, 1, {3}, seed.data());
    }
    // A handle whose block is null.
    static HostArray NullBlock() { return HostArray(); }

    HostArrayHandle handle() const { return h_; }
    operator HostArrayHandle() const { return h_; }
    uint8_t *block() const { return h_ == nullptr ? nullptr : static_cast<uint8_t *>(*h_); }

    int32_t dim(int k) const {
        int32_t v;
        std::memcpy(&v, block() + 4 * k, 4);
        return v;
    }
    // Size words (rank of them) as written in the block.
    std::vector<int32_t> dims(int rank) const {
        std::vector<int32_t> d;
        for (int k = 0; k < rank; ++k) d.push_back(dim(k));
        return d;
    }
    template <class T>
    std::vector<T> values(int rank = 1) const {
        const uint8_t *b = block();
        if (b == nullptr) return {};
        int64_t n = 1;
        for (int k = 0; k < rank; ++k) n *= dim(k) > 0 ? dim(k) : 0;
        std::vector<T> out(static_cast<size_t>(n));
        if (n > 0) std::memcpy(out.data(), b + HostDataOffset(HostElement<T>::code, rank), n * sizeof(T));
        return out;
    }

private:
    StandInHandle h_;
    int32_t type_;
    int32_t rank_;
};

// True when the array was emptied by the frame: every size word 0 (or the
// block is null).
::testing::AssertionResult IsEmptied(const HostArray &a, int rank = 1);

// Bit-exact check for the failure NaN.
bool IsLibNaN(double v);

}  // namespace testhost
