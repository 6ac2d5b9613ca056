#include "transforms/iir.h"

#include <cmath>

#include "runtime/alloc.h"
#include "zm/errors.h"

namespace {

errnum RecursiveForm(const floatnum *x, ptrdiff_t n, const floatnum *a, floatnum *yState, ptrdiff_t na,
                     const floatnum *b, floatnum *xState, ptrdiff_t nb, floatnum *y) {
    for (ptrdiff_t i = 0; i < n; ++i) {
        const double xi = x[i];
        double acc = 0.0;
        // Oldest feed-forward terms first, moving the history down as it is read.
        for (ptrdiff_t t = 0; t + 2 < nb; ++t) {
            acc += b[nb - 1 - t] * xState[t];
            xState[t] = xState[t + 1];
        }
        if (nb >= 2) {
            acc += b[1] * xState[nb - 2];
            xState[nb - 2] = xi;
        }
        double v = b[0] * xi + acc;
        for (ptrdiff_t t = 0; t + 2 < na; ++t) {
            v -= a[na - 1 - t] * yState[t];
            yState[t] = yState[t + 1];
        }
        if (na >= 2)
            v = (v - a[1] * yState[na - 2]) / a[0];
        else
            v = v / a[0];
        // Keep subnormals out of the feedback path (NaN fails the test and passes).
        if (std::fabs(v) <= kIIRFlushThreshold) v = 0.0;
        if (na >= 2) yState[na - 2] = v;
        y[i] = v;
    }
    return kOk;
}

errnum FeedForwardForm(const floatnum *x, ptrdiff_t n, const floatnum *b, floatnum *xState, ptrdiff_t nb,
                       floatnum *y) {
    if (nb == 1) {
        for (ptrdiff_t i = 0; i < n; ++i) y[i] = x[i] * b[0];
        return kOk;
    }
    const ptrdiff_t q = nb - 1;
    const ptrdiff_t r = n < q ? n : q;
    // The inputs the next block needs, saved before any output is written.
    Scratch<floatnum> saved;
    const errnum rc = saved.alloc(r);
    if (rc != 0) return rc;
    for (ptrdiff_t t = 0; t < r; ++t) saved[t] = x[n - r + t];

    // Last sample first, so that in-place filtering reads unchanged inputs.
    for (ptrdiff_t i = n - 1; i >= q; --i) {
        double s = 0.0;
        for (ptrdiff_t k = nb - 1; k >= 0; --k) s += b[k] * x[i - k];
        y[i] = s;
    }
    for (ptrdiff_t i = r - 1; i >= 0; --i) {
        double s = 0.0;
        // x[i-k] for k > i comes from the history: x[-j] = xState[nb-1-j].
        for (ptrdiff_t k = nb - 1; k > i; --k) s += b[k] * xState[nb - 1 - k + i];
        for (ptrdiff_t k = i; k >= 0; --k) s += b[k] * x[i - k];
        y[i] = s;
    }

    if (n >= q) {
        for (ptrdiff_t t = 0; t < q; ++t) xState[t] = saved[t];
    } else {
        for (ptrdiff_t t = 0; t < q - n; ++t) xState[t] = xState[t + n];
        for (ptrdiff_t t = 0; t < n; ++t) xState[q - n + t] = saved[t];
    }
    return kOk;
}

}  // namespace

errnum zmIIRFilter(const floatnum *x, sizenum n, const floatnum *a, floatnum *yState, sizenum na, const floatnum *b,
                   floatnum *xState, sizenum nb, floatnum *y) {
    if (nb < 1 || n < 1) return kErrEmptyInput;
    // With na = 1 there is no output history to keep, so a null yState still
    // leaves the division by a[0] in place.
    const bool recursive = na >= 1 && a != nullptr && (yState != nullptr || na == 1);
    if (recursive) return RecursiveForm(x, n, a, yState, na, b, xState, nb, y);
    return FeedForwardForm(x, n, b, xState, nb, y);
}
