// What the window cores share: one template per window shape, written once
// for real and complex samples. A weight multiplies a real sample, or both
// parts of a complex sample.
#pragma once

#include "zm/types.h"

namespace windows_detail {

inline void Weigh(double &x, double w) { x = w * x; }
inline void Weigh(complexnum &x, double w) {
    x.re = w * x.re;
    x.im = w * x.im;
}

inline void Clear(double &x) { x = 0.0; }
inline void Clear(complexnum &x) { x.re = 0.0, x.im = 0.0; }

// dst[k] = x[k] * w[k] for k < n (dst may be x).
template <class T>
void ApplyWeights(const T *x, const double *w, sizenum n, T *dst) {
    for (sizenum k = 0; k < n; ++k) {
        T v = x[k];
        Weigh(v, w[k]);
        dst[k] = v;
    }
}

}  // namespace windows_detail
