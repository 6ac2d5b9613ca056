/*
 * Runs FIR and moving-sum filters block by block, with whatever must survive between calls kept in
 * the caller's state array. The decimator unpacks its phase from that array, hands the arithmetic
 * to a multirate core and stores the phase back; the interpolator forwards to such a core
 * directly. The interpolated FIR and the moving sum loop here: they write their outputs first and
 * refresh the history from x afterwards, so x must still hold the input then.
 */
#include "filters/fir_stream.h"

#include <cmath>
#include <cstddef>

#include "filters/multirate.h"

errnum DecimatorFIRPhase(const floatnum *state, sizenum q, sizenum M, int32_t *phase) {
    const double p = state[q];
    // The negated range test also refuses NaN, for which both comparisons are false; the floor
    // test refuses fractions such as 2.5.
    if (!(p >= 0 && p < M) || p != std::floor(p)) return kErrNegativeOrder;
    *phase = static_cast<int32_t>(p);
    return kOk;
}

int32_t DecimatorFIRStartPhase(int64_t start, int64_t M) {
    // The remainder takes the sign of the dividend, so it can be negative: start = 1, M = 4 gives
    // -1, which becomes phase 3.
    const int64_t r = (-start) % M;
    return static_cast<int32_t>(r < 0 ? r + M : r);
}

int64_t DecimatorFIRCount(int64_t n, int64_t M, int64_t phase, int64_t skip) {
    return multirate::OutputCount(multirate::kDecimate, n, 1, M, skip, phase);
}

errnum zmDecimatorFIR(const floatnum *x, floatnum *y, sizenum n, sizenum M, const floatnum *h, sizenum order,
                      floatnum *state, int32_t *skip, floatnum gain) {
    // Accumulator count, ceil((order + 1) / M): 5 taps (order 4) with M = 3 give 7 / 3 = 2. The
    // phase sits just after them.
    const sizenum q = static_cast<sizenum>((static_cast<int64_t>(order) + M) / M);
    int32_t phase = 0;
    const errnum rc = DecimatorFIRPhase(state, q, M, &phase);
    if (rc != kOk) return rc;
    multirate::zmMultiRateFIRDecimate(x, n, y, state, M, h, order, skip, &phase, gain);
    state[q] = phase;
    return kOk;
}

errnum zmInterpolatorFIR(floatnum gain, const floatnum *x, floatnum *y, sizenum n, sizenum L, const floatnum *h,
                         sizenum order, floatnum *state, int32_t *skip) {
    return multirate::zmMultiRateFIRInterpNewestFirst(x, n, y, state, L, h, order, skip, gain);
}

errnum zmInterpolatedFIR(const floatnum *x, floatnum *y, sizenum n, sizenum L, const floatnum *h, sizenum order,
                         floatnum *state, int32_t *skip, floatnum gain) {
    const ptrdiff_t s = *skip;
    const ptrdiff_t H = static_cast<ptrdiff_t>(order) * L;  // history length
    // A block wholly inside the skip yields no output, yet its samples still enter the history
    // below.
    if (s >= n) {
        *skip = static_cast<int32_t>(s - n);
    } else {
        for (ptrdiff_t i = s; i < n; ++i) {
            double acc = 0;
            ptrdiff_t j = 0;
            for (; j <= order && i - j * L >= 0; ++j) acc += h[j] * x[i - j * L];
            // Older terms come from the history, whose last element is the sample just before
            // x[0]. With L = 2, order = 2, H = 4 and i = 1, j = 1 reads state[3] and j = 2 reads
            // state[1].
            for (; j <= order; ++j) acc += h[j] * state[H + i - j * L];
            y[i - s] = gain * acc;
        }
        *skip = 0;
    }
    // The history keeps the newest H samples of (history, x).
    if (H > 0) {
        if (n < H) {
            // Ascending order matters: the ranges may overlap, and each element is read before it
            // is overwritten.
            for (ptrdiff_t i = 0; i + n < H; ++i) state[i] = state[i + n];
            for (ptrdiff_t i = 0; i < n; ++i) state[H - n + i] = x[i];
        } else {
            for (ptrdiff_t i = 0; i < H; ++i) state[i] = x[n - H + i];
        }
    }
    return kOk;
}

errnum zmCICByMov(const floatnum *x, sizenum n, floatnum *y, sizenum D, floatnum *state, uint16_t mode,
                  floatnum gain) {
    if (n < 1) return kWarnCicEmptyInput;
    if (x == y) return kErrCicInPlace;
    double A = state[D];
    // d(i): the sample D places before x[i].
    auto delayed = [&](ptrdiff_t i) { return i < D ? state[i] : x[i - D]; };
    if (mode == 0) {
        for (ptrdiff_t i = 0; i < n; ++i) y[i] = A = A + x[i] - delayed(i);
    } else if (D % 2 != 0) {
        // Negating A flips every sign in the window, so the sample leaving it has sign (-1)^D. For
        // D = 3, x3 - (x2 - x1 + x0) + x0 = x3 - x2 + x1; an even D subtracts it instead.
        for (ptrdiff_t i = 0; i < n; ++i) y[i] = A = x[i] + delayed(i) - A;
    } else {
        for (ptrdiff_t i = 0; i < n; ++i) y[i] = A = x[i] - delayed(i) - A;
    }
    // Stored before the scaling by gain / D, so the next block continues from the raw sum.
    state[D] = A;
    if (n < D) {
        for (ptrdiff_t i = 0; i + n < D; ++i) state[i] = state[i + n];
        for (ptrdiff_t i = 0; i < n; ++i) state[D - n + i] = x[i];
    } else {
        for (ptrdiff_t i = 0; i < D; ++i) state[i] = x[n - D + i];
    }
    const double g = gain / D;
    for (ptrdiff_t i = 0; i < n; ++i) y[i] *= g;
    return kOk;
}

errnum CICCascade(const floatnum *in, sizenum n, floatnum *out, floatnum *other, floatnum *state, sizenum stages,
                  sizenum D, uint16_t mode) {
    errnum rc = kOk;
    const floatnum *src = in;
    for (sizenum k = 0; k < stages; ++k) {
        // Counting back from the last stage makes it land in out: three stages write out, other,
        // out; two write other, out. The first destination must not be in.
        floatnum *dst = (stages - 1 - k) % 2 == 0 ? out : other;
        rc = zmCICByMov(src, n, dst, D, state + static_cast<ptrdiff_t>(k) * (D + 1), mode, 1.0);
        src = dst;
    }
    return rc;
}
