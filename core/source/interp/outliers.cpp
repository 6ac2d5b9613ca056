// Removal of points by value range or by index, in two passes: the first
// flags the points and counts those kept (so that the caller can size its
// outputs once), the second copies the kept points in input order.
#include <cmath>
#include <cstddef>

#include "interp/interp.h"

namespace {

struct Range {
    double lo, hi;
    // A value stays only strictly inside; NaN stays too.
    bool removes(double v) const { return v >= hi || v <= lo; }
};

Range Ordered(double a, double b) { return a <= b ? Range{a, b} : Range{b, a}; }

// Copies the unflagged points (flag value 0) in order.
template <class Flag>
sizenum CopyKept(const floatnum *x, const floatnum *y, const floatnum *w, ptrdiff_t n, const Flag *flags,
                 floatnum *keptY, floatnum *keptX, floatnum *keptW) {
    ptrdiff_t k = 0;
    for (ptrdiff_t i = 0; i < n; ++i) {
        if (flags[i] != 0) continue;
        keptY[k] = y[i];
        keptX[k] = x[i];
        if (w != nullptr && keptW != nullptr) keptW[k] = w[i];
        ++k;
    }
    return static_cast<sizenum>(k);
}

}  // namespace

errnum zmRmvOutlierRng(const floatnum *x, const floatnum *y, sizenum n, const floatnum *w, const floatnum *range,
                       sizenum rangeCount, uint16_t mode, int32_t *flags, floatnum *keptY, sizenum *kept,
                       floatnum *keptX, floatnum *keptW, int32_t *removed) {
    if (keptY != nullptr && keptX != nullptr) {
        // Fill pass: the flags of the count pass decide.
        *kept = CopyKept(x, y, w, n, flags, keptY, keptX, keptW);
        if (removed != nullptr) {
            ptrdiff_t r = 0;
            for (ptrdiff_t i = 0; i < n; ++i) {
                if (flags[i] != 0) removed[r++] = static_cast<int32_t>(i);
            }
        }
        return kOk;
    }
    if (mode > 2) return kErrSelector;
    Range first{}, second{};
    if (mode < 2) {
        if (rangeCount < 2) return kErrTooFewSamples;
        if (std::isnan(range[0]) || std::isnan(range[1])) return kErrInfOrNaN;
        first = Ordered(range[0], range[1]);
    } else {
        if (rangeCount < 4) return kErrGaussianPoints;
        for (int k = 0; k < 4; ++k) {
            if (std::isnan(range[k])) return kErrInfOrNaN;
        }
        first = Ordered(range[0], range[1]);   // x
        second = Ordered(range[2], range[3]);  // y
    }
    *kept = 0;
    if (n < 1) return kOk;
    sizenum count = 0;
    const floatnum *tested = mode == 0 ? y : x;
    for (ptrdiff_t i = 0; i < n; ++i) {
        bool out = first.removes(tested[i]);
        if (mode == 2) out = out || second.removes(y[i]);
        flags[i] = out ? 1 : 0;
        if (!out) ++count;
    }
    *kept = count;
    return kOk;
}

errnum zmRmvOutlierIndx(const floatnum *x, const floatnum *y, sizenum n, const floatnum *w, const int32_t *indices,
                        sizenum count, uint8_t *flags, floatnum *keptY, sizenum *kept, floatnum *keptX,
                        floatnum *keptW) {
    if (x != nullptr && y != nullptr) {
        *kept = CopyKept(x, y, w, n, flags, keptY, keptX, keptW);
        return kOk;
    }
    for (ptrdiff_t i = 0; i < n; ++i) flags[i] = 0;
    for (ptrdiff_t k = 0; k < count; ++k) {
        const int32_t idx = indices[k];
        if (idx < 0 || idx >= n) return kErrIndexOutOfRange;
        flags[idx] = 1;
    }
    sizenum left = 0;
    for (ptrdiff_t i = 0; i < n; ++i) left += flags[i] == 0 ? 1 : 0;
    *kept = left;
    return kOk;
}
