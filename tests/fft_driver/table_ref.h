// One FFT table reference held for the scope of a test.
#pragma once

#include <cstdint>

#include "fft/fft.h"

namespace fftref {

struct TableRef {
    explicit TableRef(int32_t n) : t(CreateFFTTable(n)) {}
    ~TableRef() { DestroyFFTTable(t); }
    TableRef(const TableRef &) = delete;
    TableRef &operator=(const TableRef &) = delete;
    FFTTable *t;
};

}  // namespace fftref
