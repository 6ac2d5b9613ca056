/*
 * Reduces a signal by an integer factor M, keeping one sample per M or the mean of M. The one-shot
 * forms work on whole blocks and drop the incomplete tail. The streaming forms share one template
 * and carry three values between calls: samples to pass before the next output or block end,
 * samples already summed, and their sum. A caller first gets the output count from
 * DecimateContinuousCount, then passes it with the same state to the streaming call, which
 * recomputes and compares it.
 */
#include "filters/decimate.h"

#include <cstddef>

#include "statistics/descriptive.h"

namespace {

// Element arithmetic shared by the real and complex forms.
inline double Add(double a, double b) { return a + b; }
inline complexnum Add(complexnum a, complexnum b) { return {a.re + b.re, a.im + b.im}; }
inline double Div(double a, double m) { return a / m; }
inline complexnum Div(complexnum a, double m) { return {a.re / m, a.im / m}; }
template <class T>
T Zero() {
    return T{};
}

// Adds x[lo .. hi-1] to s one by one, in stream order, so that a block cut
// across calls sums exactly as it would in one call.
template <class T>
T Sum(const T *x, ptrdiff_t lo, ptrdiff_t hi, T s = Zero<T>()) {
    for (ptrdiff_t i = lo; i < hi; ++i) s = Add(s, x[i]);
    return s;
}

template <class T>
errnum Continuous(T *x, sizenum n, sizenum M, intnum averaging, sizenum *skip, sizenum *partial, T *sum, T *out,
                  sizenum N) {
    if (M < 1) return kErrNotPositive;
    const ptrdiff_t s = *skip;
    if (s < 0) return kErrNegativeOrder;
    const int64_t expect = DecimateContinuousCount(n, M, averaging, *skip, *partial);
    // N must equal the recomputed count, a negative N standing for 0. A mismatch returns before
    // state or output is written.
    if (expect < 0 || expect != (N < 0 ? 0 : N)) return kErrNegativeOrder;
    if (out == nullptr) out = x;
    if (n < 0) n = 0;
    if (averaging == 0) {
        if (N < 1) {
            *skip = static_cast<sizenum>(s - n);
            return kOk;
        }
        // In place, the write index k never passes the read index s + k * M, so unread input
        // survives. With n = 10, M = 3, s = 1 this takes x[1], x[4], x[7] and leaves skip at 9 - 9
        // = 0.
        for (ptrdiff_t k = 0; k < N; ++k) out[k] = x[s + k * M];
        *skip = static_cast<sizenum>(static_cast<int64_t>(N) * M - (n - s));
        return kOk;
    }
    const ptrdiff_t c = *partial;
    if (N < 1) {
        // No block completes here, so a pending block absorbs the whole input.
        if (c > 0) {
            *partial = static_cast<sizenum>(c + n);
            *sum = Sum(x, 0, n, *sum);
            *skip = static_cast<sizenum>(s - n);
        } else if (s >= n) {
            *skip = static_cast<sizenum>(s - n);
        } else {
            *partial = static_cast<sizenum>(n - s);
            *sum = Sum(x, s, n);
            *skip = static_cast<sizenum>(M - (n - s));
        }
        return kOk;
    }
    const double dm = static_cast<double>(M);
    ptrdiff_t k = 0, pos = s;
    // The first s samples finish the pending block. With M = 4, c = 3, s = 1, n = 10, x[0]
    // completes it, two full blocks follow, and x[9] starts the next: partial 1, skip 3.
    if (c > 0) {
        out[k++] = Div(Sum(x, 0, s, *sum), dm);
    }
    for (; k < N; ++k, pos += M) out[k] = Div(Sum(x, pos, pos + M), dm);
    // Lies in 0 .. M-1; at 0 the modulo below makes skip 0 rather than M.
    const ptrdiff_t rest = n - pos;
    *partial = static_cast<sizenum>(rest);
    *sum = rest > 0 ? Sum(x, pos, n) : Zero<T>();
    *skip = static_cast<sizenum>((M - rest) % M);
    return kOk;
}

}  // namespace

errnum zmDecimate(const floatnum *x, sizenum n, sizenum M, intnum averaging, floatnum *out) {
    if (n < 1) return kErrEmptyInput;
    if (M > n || M < 1) return kErrDecimationFactor;
    const ptrdiff_t nb = n / M;
    for (ptrdiff_t b = 0; b < nb; ++b) {
        if (averaging == 0) {
            out[b] = x[b * M];
        } else {
            double m = 0.0;
            // A failure here leaves the earlier blocks' means in out.
            const errnum rc = zmMean(x + b * M, M, &m);
            if (rc != kOk) return rc;
            out[b] = m;
        }
    }
    return kOk;
}

errnum zmCxDecimate(complexnum *x, sizenum n, sizenum M, intnum averaging, complexnum *out, sizenum cap) {
    if (n < 1) return kErrEmptyInput;
    if (M > n || M < 1) return kErrDecimationFactor;
    const ptrdiff_t nb = n / M;
    if (out == nullptr) {
        out = x;
    } else if (cap < nb) {
        return kErrOverflow;
    }
    for (ptrdiff_t b = 0; b < nb; ++b)
        out[b] = averaging == 0 ? x[b * M] : Div(Sum(x, b * M, b * M + M), static_cast<double>(M));
    return kOk;
}

int64_t DecimateContinuousCount(sizenum n, sizenum M, intnum averaging, sizenum skip, sizenum partial) {
    if (M < 1 || skip < 0) return -1;
    const int64_t nn = n < 0 ? 0 : n;
    // Rounds up, since a sample is output as soon as it is reached.
    if (averaging == 0) return nn > skip ? (nn - 1 - skip) / M + 1 : 0;
    if (partial < 0) return -1;
    if (partial > 0) {
        // A pending block: its count and the samples still missing make M.
        if (static_cast<int64_t>(partial) + skip != M) return -1;
        return (partial + nn) / M;
    }
    return nn > skip ? (nn - skip) / M : 0;
}

// With partial at 0, the incoming sum is not read. Without averaging, partial must still be
// readable.
errnum zmDecimateContinuous(floatnum *x, sizenum n, sizenum M, intnum averaging, sizenum *skip, sizenum *partial,
                            floatnum *sum, floatnum *out, sizenum N) {
    return Continuous(x, n, M, averaging, skip, partial, sum, out, N);
}

errnum zmCxDecimateContinuous(complexnum *x, sizenum n, sizenum M, intnum averaging, sizenum *skip,
                              sizenum *partial, complexnum *sum, complexnum *out, sizenum N) {
    return Continuous(x, n, M, averaging, skip, partial, sum, out, N);
}
