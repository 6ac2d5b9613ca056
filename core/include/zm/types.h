// Core scalar types. Host types (handles, cells, element codes, the host
// array layout) belong to the boundary layer (boundary/host_types.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

using floatnum = double;   // real value type of every core
using intnum = int32_t;    // flag, selector or small integer argument
using sizenum = int32_t;   // element count, dimension or index
using errnum = int32_t;    // 0 success, negative error, positive warning

// Complex float64: real part first, imaginary part second (16 bytes). It is
// the public header's AnalysisComplex itself, so the heads' definitions and
// the header's declarations name one type; the guard lets both be included.
#ifndef ANALYSIS_COMPLEX_DEFINED
#define ANALYSIS_COMPLEX_DEFINED
typedef struct AnalysisComplex {
    double re;
    double im;
} AnalysisComplex;
#endif
using complexnum = AnalysisComplex;
static_assert(sizeof(complexnum) == 16, "complexnum must be two packed doubles");

// Complex float32, the same way (the header's AnalysisComplexFloat).
#ifndef ANALYSIS_COMPLEX_FLOAT_DEFINED
#define ANALYSIS_COMPLEX_FLOAT_DEFINED
typedef struct AnalysisComplexFloat {
    float re;
    float im;
} AnalysisComplexFloat;
#endif
using complexfloat = AnalysisComplexFloat;
static_assert(sizeof(complexfloat) == 8, "complexfloat must be two packed floats");

// The NaN that marks a failed double output: positive quiet NaN with only the
// highest fraction bit set (0x7FF8000000000000).
inline double LibNaN() {
    const uint64_t bits = 0x7FF8000000000000ull;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
