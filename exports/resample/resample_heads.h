// Reading the resampling records' filter fields, shared by the
// arbitrary-ratio heads.
#pragma once

#include "exports/head_kit.h"
#include "resample/resample_kernel.h"

namespace resample_heads {

// The prototype table and oversampling factor; an empty table or O < 1 is
// refused with -20140 (the kernel geometry would be meaningless).
inline errnum ReadTable(HostArrayHandle h, int32_t oversampling, ResampleTable *t) {
    const auto a = ReadInput1D<double>(h);
    if (a.empty() || oversampling < 1) return kErrNotPositive;
    *t = ResampleTable{a.data, kit::Count(a.count), oversampling};
    return kOk;
}

}  // namespace resample_heads
