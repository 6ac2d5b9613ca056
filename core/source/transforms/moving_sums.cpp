/*
 * Replaces samples in place by running sums, over a sliding window or over consecutive blocks. Two
 * templates hold the loops, and the Plus and Minus overloads let them serve real and complex data
 * alike. State lives in the caller's arrays between calls, so blocks of one signal must be passed
 * in order with the same state.
 */
#include "transforms/moving_sums.h"

#include "zm/errors.h"

namespace {

inline double Plus(double a, double b) { return a + b; }
inline complexnum Plus(complexnum a, complexnum b) { return complexnum{a.re + b.re, a.im + b.im}; }
inline double Minus(double a, double b) { return a - b; }
inline complexnum Minus(complexnum a, complexnum b) { return complexnum{a.re - b.re, a.im - b.im}; }

// Each stage overwrites x with its sums, which the next stage then reads as input. All stages
// start at the same *position, so it advances only after the last one: L = 3, position 2 and n = 5
// give (2 + 5) % 3 = 1. On entry acc[s] must equal the sum of row s, since only differences are
// added.
template <class T>
void Cascaded(T *x, sizenum n, sizenum K, sizenum L, T *acc, T *history, int32_t *position) {
    if (n < 1 || K < 1 || L < 1 || *position < 0 || *position > L) return;
    for (ptrdiff_t s = 0; s < K; ++s) {
        T a = acc[s];
        T *row = history + s * static_cast<ptrdiff_t>(L);
        ptrdiff_t u = *position;
        for (ptrdiff_t i = 0; i < n; ++i) {
            // Wrapping before the access makes a starting position of L valid.
            if (u == L) u = 0;
            const T v = x[i];
            const T old = row[u];
            row[u] = v;
            a = Plus(a, Minus(v, old));
            x[i] = a;
            ++u;
        }
        acc[s] = a;
    }
    *position = static_cast<int32_t>((static_cast<int64_t>(*position) + n) % L);
}

template <class T>
void Decimated(T *x, sizenum n, sizenum D, T *acc, int32_t *count, intnum reset, int32_t *outCount) {
    if (reset != 0 || (D >= 2 && (*count < 0 || *count >= D))) {
        *acc = T{};
        *count = 0;
    }
    if (D < 2) {
        *outCount = n;
        return;
    }
    *outCount = static_cast<int32_t>((static_cast<int64_t>(*count) + n) / D);
    // With count 1, n = 6 and D = 3, two sums come out and one sample stays in acc.
    T a = *acc;
    int32_t c = *count;
    ptrdiff_t w = 0;
    for (ptrdiff_t i = 0; i < n; ++i) {
        a = Plus(a, x[i]);
        if (++c == D) {
            x[w++] = a;   // w <= i: the write never passes the read
            a = T{};
            c = 0;
        }
    }
    *acc = a;
    *count = c;
}

}  // namespace

errnum zmReCascadedMovingAverage(floatnum *x, sizenum n, sizenum K, sizenum L, floatnum *acc, floatnum *history,
                                 int32_t *position) {
    Cascaded(x, n, K, L, acc, history, position);
    return kOk;
}

errnum zmCxCascadedMovingAverage(complexnum *x, sizenum n, sizenum K, sizenum L, complexnum *acc,
                                 complexnum *history, int32_t *position) {
    Cascaded(x, n, K, L, acc, history, position);
    return kOk;
}

errnum zmReDecimatedMovingAverage(floatnum *x, sizenum n, sizenum D, floatnum *acc, int32_t *count, intnum reset,
                                  int32_t *outCount) {
    Decimated(x, n, D, acc, count, reset, outCount);
    return kOk;
}

errnum zmCxDecimatedMovingAverage(complexnum *x, sizenum n, sizenum D, complexnum *acc, int32_t *count,
                                  intnum reset, int32_t *outCount) {
    Decimated(x, n, D, acc, count, reset, outCount);
    return kOk;
}
