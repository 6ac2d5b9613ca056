// Median by selection on a scratch copy, and the NaN-first sort.
#include <cmath>

#include "runtime/alloc.h"
#include "runtime/numeric.h"
#include "statistics/descriptive.h"

// NaN compares equal to everything here, which is no consistent order for a sort, so SortNaNFirst
// moves NaNs out of the range before handing this over.
int CompareAscending(const void *a, const void *b) {
    const double x = *static_cast<const double *>(a);
    const double y = *static_cast<const double *>(b);
    if (x < y) return -1;
    if (x > y) return 1;
    return 0;
}

int CompareDescending(const void *a, const void *b) { return -CompareAscending(a, b); }

namespace {

inline void Swap(double &a, double &b) {
    const double t = a;
    a = b;
    b = t;
}

// Rearranges a[0..n-1] so that a[k] holds the value of rank k and every
// value before it is not greater (quickselect, median-of-three pivots; the
// three ordered candidates act as sentinels for both scans).
void SelectRank(double *a, ptrdiff_t n, ptrdiff_t k) {
    ptrdiff_t l = 0;
    ptrdiff_t r = n - 1;
    while (r > l + 1) {
        const ptrdiff_t mid = l + (r - l) / 2;
        Swap(a[mid], a[l + 1]);
        if (a[l] > a[r]) Swap(a[l], a[r]);
        if (a[l + 1] > a[r]) Swap(a[l + 1], a[r]);
        if (a[l] > a[l + 1]) Swap(a[l], a[l + 1]);
        const double p = a[l + 1];
        ptrdiff_t i = l + 1;
        ptrdiff_t j = r;
        for (;;) {
            do ++i;
            while (a[i] < p);
            do --j;
            while (a[j] > p);
            if (j < i) break;
            Swap(a[i], a[j]);
        }
        // The scans have crossed and a[j] <= p, so this exchange puts the pivot at its final rank
        // j.
        a[l + 1] = a[j];
        a[j] = p;
        // Only the side that holds rank k is kept; when j == k both bounds move, l passes r and
        // the loop ends.
        if (j >= k) r = j - 1;
        if (j <= k) l = i;
    }
    if (r == l + 1 && a[l] > a[r]) Swap(a[l], a[r]);
}

}  // namespace

errnum zmMedian(const double *x, sizenum n, double *median) {
    if (n < 1) return kErrEmptyInput;
    for (sizenum i = 0; i < n; ++i) {
        if (std::isnan(x[i])) {
            *median = LibNaN();
            return kErrNaNArgument;
        }
    }
    Scratch<double> a;
    if (a.alloc(n) != kOk) {
        *median = LibNaN();
        return kErrNoMemory;
    }
    for (sizenum i = 0; i < n; ++i) a[i] = x[i];
    const ptrdiff_t k = n / 2;
    SelectRank(a.get(), n, k);
    if (n % 2 == 1) {
        *median = a[k];
    } else {
        // For even n the lower middle value is the largest of a[0..k-1], since SelectRank leaves
        // nothing greater than a[k] there. With {4, 1, 3, 2}, k = 2, a[2] = 3 and m = 2, giving
        // 2.5.
        double m = a[0];
        for (ptrdiff_t i = 1; i < k; ++i)
            if (a[i] > m) m = a[i];
        *median = (m + a[k]) * 0.5;
    }
    return kOk;
}

errnum SortNaNFirst(double *x, sizenum n, intnum descending, double *out) {
    if (n < 1) return kErrEmptyInput;
    double *a = x;
    if (out != nullptr && out != x) {
        for (sizenum i = 0; i < n; ++i) out[i] = x[i];
        a = out;
    }
    // Tested after the copy, so that a single value still reaches out.
    if (n == 1) return kOk;
    ptrdiff_t k = 0;
    while (k < n && std::isnan(a[k])) ++k;
    // Before each step a[0..k-1] are NaN and a[k..i-1] are numbers, so a NaN at i trades places
    // with the first number. {3, NaN, 1} becomes {NaN, 3, 1} with k = 1, and only the last two are
    // sorted, in either direction.
    for (ptrdiff_t i = k + 1; i < n; ++i) {
        if (std::isnan(a[i])) {
            a[i] = a[k];
            a[k] = LibNaN();
            ++k;
        }
    }
    if (k < n)
        (void)SortArray(a + k, static_cast<int32_t>(n - k), static_cast<int32_t>(sizeof(double)),
                        descending != 0 ? CompareDescending : CompareAscending);
    return kOk;
}
