#include "filters/multirate.h"

#include <algorithm>
#include <cstddef>

namespace multirate {

namespace {

// Element arithmetic in the element's own precision.
inline void MulAdd(float &a, float h, float x) { a += h * x; }
inline void MulAdd(double &a, double h, double x) { a += h * x; }
inline void MulAdd(complexfloat &a, float h, const complexfloat &x) {
    a.re += h * x.re;
    a.im += h * x.im;
}
inline void MulAdd(complexnum &a, double h, const complexnum &x) {
    a.re += h * x.re;
    a.im += h * x.im;
}
inline float Scale(float g, float a) { return g * a; }
inline double Scale(double g, double a) { return g * a; }
inline complexfloat Scale(float g, const complexfloat &a) { return {g * a.re, g * a.im}; }
inline complexnum Scale(double g, const complexnum &a) { return {g * a.re, g * a.im}; }

// Keeps the newest `len` inputs of the stream (history followed by x) in
// hist[0..len-1], oldest first.
template <class T>
void KeepNewest(T *hist, ptrdiff_t len, const T *x, ptrdiff_t n) {
    if (len <= 0) return;
    if (n < len) {
        for (ptrdiff_t i = 0; i + n < len; ++i) hist[i] = hist[i + n];
        for (ptrdiff_t i = 0; i < n; ++i) hist[len - n + i] = x[i];
    } else {
        for (ptrdiff_t i = 0; i < len; ++i) hist[i] = x[n - len + i];
    }
}

// Sum over c = 0..cmax of h[k + c·L]·X(i - c), X(t) = x[t] for t >= 0 and
// hist[hlen + t] before the block; newest first (c ascending) or oldest
// first (c descending).
template <class T, bool NewestFirst>
T PhaseDot(const T *x, ptrdiff_t i, const T *hist, ptrdiff_t hlen, const Real<T> *h, ptrdiff_t k, ptrdiff_t L,
           ptrdiff_t cmax) {
    T acc{};
    // Terms with c <= i read the block, the others the history.
    const ptrdiff_t cx = cmax < i ? cmax : i;
    if constexpr (NewestFirst) {
        for (ptrdiff_t c = 0; c <= cx; ++c) MulAdd(acc, h[k + c * L], x[i - c]);
        for (ptrdiff_t c = cx + 1; c <= cmax; ++c) MulAdd(acc, h[k + c * L], hist[hlen + i - c]);
    } else {
        for (ptrdiff_t c = cmax; c > cx; --c) MulAdd(acc, h[k + c * L], hist[hlen + i - c]);
        for (ptrdiff_t c = cx; c >= 0; --c) MulAdd(acc, h[k + c * L], x[i - c]);
    }
    return acc;
}

template <class T, bool NewestFirst>
errnum Interpolate(const T *x, sizenum n, T *y, T *state, sizenum L, const Real<T> *h, sizenum order, int32_t *skip,
                   Real<T> gain) {
    const int64_t total = static_cast<int64_t>(n) * L;
    const int64_t s = *skip;
    const ptrdiff_t P = (static_cast<ptrdiff_t>(order) + L) / L;  // ceil(ncoef / L)
    if (total - s <= 0) {
        // Nothing is kept from this block, but it still enters the history.
        *skip = static_cast<int32_t>(s - total);
        KeepNewest(state, P - 1, x, n);
        return kOk;
    }
    const Real<T> gl = gain * static_cast<Real<T>>(L);
    // One output at filter-rate index t, any phase, history or not.
    auto one = [&](int64_t t) {
        const ptrdiff_t i = static_cast<ptrdiff_t>(t / L);
        const ptrdiff_t k = static_cast<ptrdiff_t>(t % L);
        if (k > order) return Scale(gl, T{});
        return Scale(gl, PhaseDot<T, NewestFirst>(x, i, state, P - 1, h, k, L, (order - k) / L));
    };
    ptrdiff_t m = 0;
    int64_t t = s;
    // All L outputs of an input at once, when they are all kept and read no
    // history: each phase k keeps its own running sum, which receives its
    // terms in the same order as one() gives them, so the bits agree.
    constexpr ptrdiff_t kWide = 16;
    if (L <= kWide && P >= 2) {
        const ptrdiff_t iFirst = std::max<ptrdiff_t>(P - 1, static_cast<ptrdiff_t>((s + L - 1) / L));
        for (; t < static_cast<int64_t>(iFirst) * L && t < total; ++t, ++m) y[m] = one(t);
        T acc[kWide];
        for (ptrdiff_t i = iFirst; i < n; ++i, t += L, m += L) {
            for (ptrdiff_t k = 0; k < L; ++k) acc[k] = T{};
            const ptrdiff_t top = P - 1;  // the level that holds taps for the first phases only
            auto level = [&](ptrdiff_t c, ptrdiff_t kEnd) {
                const Real<T> *hc = h + c * L;
                const T xv = x[i - c];
                for (ptrdiff_t k = 0; k < kEnd; ++k) MulAdd(acc[k], hc[k], xv);
            };
            const ptrdiff_t topEnd = std::min<ptrdiff_t>(L, order - top * L + 1);
            if constexpr (NewestFirst) {
                for (ptrdiff_t c = 0; c < top; ++c) level(c, L);
                level(top, topEnd);
            } else {
                level(top, topEnd);
                for (ptrdiff_t c = top - 1; c >= 0; --c) level(c, L);
            }
            for (ptrdiff_t k = 0; k < L; ++k) y[m + k] = Scale(gl, acc[k]);
        }
    }
    for (; t < total; ++t, ++m) y[m] = one(t);
    *skip = 0;
    KeepNewest(state, P - 1, x, n);
    return kOk;
}

}  // namespace

int64_t StateLength(int32_t mode, int64_t ncoef, int64_t L, int64_t M) {
    switch (mode) {
        case kSingle: return ncoef - 1;
        case kInterpolate:
        case kRational: return (ncoef + L - 1) / L;
        case kDecimate: return (ncoef + M - 1) / M + 1;
        default: return -1;
    }
}

int64_t OutputCount(int32_t mode, int64_t n, int64_t L, int64_t M, int64_t skip, int64_t phi) {
    int64_t c = 0;
    switch (mode) {
        case kSingle: c = n; break;
        case kInterpolate: c = n * L; break;
        case kDecimate:
        case kRational: {
            const int64_t N = mode == kDecimate ? n : n * L;
            const int64_t t0 = FirstCandidate(phi, M);
            c = N > t0 ? (N - t0 + M - 1) / M : 0;
            break;
        }
        default: return 0;
    }
    c -= skip;
    return c > 0 ? c : 0;
}

errnum MultiRateFIRCheck(int64_t n, int64_t order, int32_t mode, int32_t L, int32_t M, bool reset, bool removeDelay,
                         int32_t *skip, int32_t *phase) {
    if (order < 0) return kErrMomentOrder;
    if (M < 1 || L < 1) return kErrNotPositive;
    if (mode < kSingle || mode > kRational) return kErrSelector;
    const errnum w = n < 1 ? kWarnEmptyCoefficients : kOk;
    if (!reset) {
        if (*skip < 0) return kErrNegativeOrder;
        if (mode == kDecimate || mode == kRational) {
            const int32_t r = *phase % M;
            *phase = r < 0 ? r + M : r;
        }
        return w;
    }
    if (!removeDelay) {
        *skip = 0;
        *phase = 0;
        return w;
    }
    if (order % 2 != 0) return kErrFilterGain;
    const int64_t D = order / 2;
    if (mode == kDecimate || mode == kRational) {
        *skip = static_cast<int32_t>(D / M);
        *phase = static_cast<int32_t>(D % M);
    } else {
        *skip = static_cast<int32_t>(D);
        *phase = 0;
    }
    return w;
}

template <class T>
errnum zmMultiRateFIRSingle(const T *x, sizenum n, T *y, T *state, const Real<T> *h, sizenum order, int32_t *skip,
                            Real<T> gain) {
    const ptrdiff_t s = *skip;
    const ptrdiff_t K = static_cast<ptrdiff_t>(n) - s;
    if (K <= 0) {
        // Nothing is kept from this block, but it still enters the history.
        *skip = static_cast<int32_t>(s - n);
        KeepNewest(state, order, x, n);
        return kOk;
    }
    for (ptrdiff_t m = 0; m < K; ++m) {
        // Oldest input first: tap `order` down to tap 0.
        const ptrdiff_t t = m + s;
        T acc{};
        ptrdiff_t j = order;
        for (; j > t; --j) MulAdd(acc, h[j], state[order + t - j]);
        for (; j >= 0; --j) MulAdd(acc, h[j], x[t - j]);
        y[m] = Scale(gain, acc);
    }
    *skip = 0;
    KeepNewest(state, order, x, n);
    return kOk;
}

template <class T>
errnum zmMultiRateFIRInterp(const T *x, sizenum n, T *y, T *state, sizenum L, const Real<T> *h, sizenum order,
                            int32_t *skip, Real<T> gain) {
    return Interpolate<T, false>(x, n, y, state, L, h, order, skip, gain);
}

template <class T>
errnum zmMultiRateFIRInterpNewestFirst(const T *x, sizenum n, T *y, T *state, sizenum L, const Real<T> *h,
                                       sizenum order, int32_t *skip, Real<T> gain) {
    return Interpolate<T, true>(x, n, y, state, L, h, order, skip, gain);
}

// Mode 2. Each output is the sum of its products h[t - i]·x[i] added in
// input order onto its partial sum from earlier blocks (0 for an output that
// starts in this block), so it has the same bits as adding every input into
// the pending outputs as it arrives; computing output by output keeps the
// running sums in registers, several outputs at a time.
template <class T>
errnum zmMultiRateFIRDecimate(const T *x, sizenum n, T *y, T *state, sizenum M, const Real<T> *h, sizenum order,
                              int32_t *skip, int32_t *phase, Real<T> gain) {
    const ptrdiff_t ncoef = static_cast<ptrdiff_t>(order) + 1;
    const ptrdiff_t Q = (ncoef + M - 1) / M;
    const ptrdiff_t s = *skip;
    const ptrdiff_t phi = *phase;
    const ptrdiff_t t0 = FirstCandidate(phi, M);
    const ptrdiff_t K = n > t0 ? (n - t0 + M - 1) / M : 0;  // outputs completed in this block
    // acc plus the products of the block's inputs within the span of the
    // output at filter-rate index t, oldest first.
    auto span = [&](ptrdiff_t t, T acc) {
        const ptrdiff_t i0 = t - order > 0 ? t - order : 0;
        const ptrdiff_t i1 = t < n - 1 ? t : n - 1;
        for (ptrdiff_t i = i0; i <= i1; ++i) MulAdd(acc, h[t - i], x[i]);
        return acc;
    };
    auto emit = [&](ptrdiff_t k, const T &acc) {
        if (k >= s) y[k - s] = Scale(gain, acc);
    };
    ptrdiff_t k = 0;
    // Outputs that began in earlier blocks continue their partial sums.
    for (; k < K && k < Q; ++k) emit(k, span(t0 + k * M, state[k]));
    // Outputs whose whole span lies in the block, four at a time.
    for (; k + 4 <= K; k += 4) {
        const ptrdiff_t t = t0 + k * M;
        T a0{}, a1{}, a2{}, a3{};
        const T *xp = x + t - order;
        for (ptrdiff_t j = order; j >= 0; --j, ++xp) {
            const Real<T> r = h[j];
            MulAdd(a0, r, xp[0]);
            MulAdd(a1, r, xp[M]);
            MulAdd(a2, r, xp[2 * M]);
            MulAdd(a3, r, xp[3 * M]);
        }
        emit(k, a0);
        emit(k + 1, a1);
        emit(k + 2, a2);
        emit(k + 3, a3);
    }
    for (; k < K; ++k) emit(k, span(t0 + k * M, T{}));
    // The next Q outputs keep what this block adds to them. state[K + c] is
    // read before it can be overwritten (K >= 0, ascending c).
    for (ptrdiff_t c = 0; c < Q; ++c) {
        const ptrdiff_t kk = K + c;
        state[c] = span(t0 + kk * M, kk < Q ? state[kk] : T{});
    }
    *phase = static_cast<int32_t>((phi + n) % M);
    *skip = static_cast<int32_t>(s > K ? s - K : 0);
    return kOk;
}

template <class T>
errnum zmMultiRateFIRRational(const T *x, sizenum n, T *y, T *state, sizenum L, sizenum M, const Real<T> *h,
                              sizenum order, int32_t *skip, int32_t *phase, Real<T> gain) {
    const Real<T> gl = gain * static_cast<Real<T>>(L);
    const ptrdiff_t P = (static_cast<ptrdiff_t>(order) + L) / L;
    int64_t o = -static_cast<int64_t>(*skip);
    // p counts filter-rate samples modulo M; a candidate falls where p is 0.
    // The next candidate after t is M - p samples ahead, so the loop jumps
    // from candidate to candidate instead of visiting every sub-phase.
    const int64_t total = static_cast<int64_t>(n) * L;
    int64_t p = *phase % M;
    int64_t t = p == 0 ? 0 : M - p;
    for (; t < total; t += M) {
        if (o >= 0) {
            const ptrdiff_t i = static_cast<ptrdiff_t>(t / L);
            const ptrdiff_t k = static_cast<ptrdiff_t>(t % L);
            T acc{};
            if (k <= order) acc = PhaseDot<T, true>(x, i, state, P - 1, h, k, L, (order - k) / L);
            y[o] = Scale(gl, acc);
        }
        ++o;
    }
    // Phase of the first sample of the next block: (phi + total) mod M.
    *phase = static_cast<int32_t>((p + total % M) % M);
    *skip = static_cast<int32_t>(o < 0 ? -o : 0);
    KeepNewest(state, P - 1, x, n);
    return kOk;
}

#define MULTIRATE_INSTANTIATE(T)                                                                                     \
    template errnum zmMultiRateFIRSingle<T>(const T *, sizenum, T *, T *, const Real<T> *, sizenum, int32_t *,       \
                                            Real<T>);                                                                \
    template errnum zmMultiRateFIRInterp<T>(const T *, sizenum, T *, T *, sizenum, const Real<T> *, sizenum,         \
                                            int32_t *, Real<T>);                                                     \
    template errnum zmMultiRateFIRInterpNewestFirst<T>(const T *, sizenum, T *, T *, sizenum, const Real<T> *,       \
                                                       sizenum, int32_t *, Real<T>);                                 \
    template errnum zmMultiRateFIRDecimate<T>(const T *, sizenum, T *, T *, sizenum, const Real<T> *, sizenum,       \
                                              int32_t *, int32_t *, Real<T>);                                        \
    template errnum zmMultiRateFIRRational<T>(const T *, sizenum, T *, T *, sizenum, sizenum, const Real<T> *,       \
                                              sizenum, int32_t *, int32_t *, Real<T>);

MULTIRATE_INSTANTIATE(float)
MULTIRATE_INSTANTIATE(double)
MULTIRATE_INSTANTIATE(complexfloat)
MULTIRATE_INSTANTIATE(complexnum)

#undef MULTIRATE_INSTANTIATE

}  // namespace multirate
