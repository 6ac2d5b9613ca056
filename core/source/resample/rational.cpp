#include "resample/rational.h"

#include <cstddef>
#include <cstring>

namespace {

inline void Mac(floatnum &sum, floatnum w, floatnum s) { sum += w * s; }
inline void Mac(complexnum &sum, floatnum w, const complexnum &s) {
    sum.re += w * s.re;
    sum.im += w * s.im;
}
inline floatnum Add(floatnum a, floatnum b) { return a + b; }
inline complexnum Add(const complexnum &a, const complexnum &b) { return {a.re + b.re, a.im + b.im}; }
inline floatnum Scale(floatnum s, floatnum a) { return a * s; }
inline complexnum Scale(const complexnum &s, floatnum a) { return {a * s.re, a * s.im}; }

// sum over j of h[t + j*L] * s(i + j) while t + j*L < nf. The terms go to
// eight partial sums by j mod 8, so the result depends only on the output
// and not on where the held samples sit in memory (history or block).
template <class T, class Sample>
T PhaseSum(const floatnum *h, ptrdiff_t t, ptrdiff_t nf, ptrdiff_t L, ptrdiff_t i, Sample s) {
    T a0{}, a1{}, a2{}, a3{}, a4{}, a5{}, a6{}, a7{};
    for (; t + 7 * L < nf; t += 8 * L, i += 8) {
        Mac(a0, h[t], s(i));
        Mac(a1, h[t + L], s(i + 1));
        Mac(a2, h[t + 2 * L], s(i + 2));
        Mac(a3, h[t + 3 * L], s(i + 3));
        Mac(a4, h[t + 4 * L], s(i + 4));
        Mac(a5, h[t + 5 * L], s(i + 5));
        Mac(a6, h[t + 6 * L], s(i + 6));
        Mac(a7, h[t + 7 * L], s(i + 7));
    }
    // At most seven terms remain; each goes to the partial sum of its index.
    const ptrdiff_t left = t < nf ? (nf - 1 - t) / L + 1 : 0;
    switch (left) {
        case 7: Mac(a6, h[t + 6 * L], s(i + 6)); [[fallthrough]];
        case 6: Mac(a5, h[t + 5 * L], s(i + 5)); [[fallthrough]];
        case 5: Mac(a4, h[t + 4 * L], s(i + 4)); [[fallthrough]];
        case 4: Mac(a3, h[t + 3 * L], s(i + 3)); [[fallthrough]];
        case 3: Mac(a2, h[t + 2 * L], s(i + 2)); [[fallthrough]];
        case 2: Mac(a1, h[t + L], s(i + 1)); [[fallthrough]];
        case 1: Mac(a0, h[t], s(i)); break;
        default: break;
    }
    return Add(Add(Add(a0, a1), Add(a2, a3)), Add(Add(a4, a5), Add(a6, a7)));
}

// First held sample an output at upsampled position q uses: ceil((q - c)/L),
// not below 0.
inline ptrdiff_t FirstSample(int64_t q, int64_t c, int64_t L) {
    return q - 1 - c < 0 ? 0 : static_cast<ptrdiff_t>((q - 1 - c) / L + 1);
}

errnum CheckArguments(sizenum L, sizenum M, const int32_t *phase, sizenum nf, sizenum capacity,
                      const int32_t *historyCount) {
    if (*phase < 0 || *historyCount < 0) return kErrNegativeOrder;
    if (M < 1 || L < 1) return kErrNotPositive;
    if (nf % 2 == 0) return kErrFilterGain;
    // A count beyond the history block (as after a failure) is never read.
    if (*historyCount > capacity) return kErrNegativeOrder;
    return kOk;
}

template <class T>
errnum Rational(const T *x, sizenum n, sizenum channels, sizenum L, sizenum M, int32_t *phase, const floatnum *h,
                sizenum nf, T *history, sizenum capacity, int32_t *historyCount, T *y, sizenum N) {
    const errnum bad = CheckArguments(L, M, phase, nf, capacity, historyCount);
    if (bad != kOk) return bad;
    const ptrdiff_t H = *historyCount;
    const int64_t T_ = static_cast<int64_t>(H) + n;
    int32_t due = 0;
    if (RationalOutputCount(T_, L, M, *phase, nf, &due) != kOk) return kErrOverflow;
    if (N > due) return kErrOverflow;
    if (N < 0) N = 0;
    const int64_t c = (nf - 1) / 2;
    const int64_t p = *phase;
    const ptrdiff_t Lp = L;

    // First sample and tap of output k, stepped from output to output: the
    // quotient and remainder of (q - 1 - c)/L advance by those of M/L, so no
    // division is made per output.
    const int64_t Mq = M / L, Mr = M % L;
    for (sizenum ch = 0; ch < channels; ++ch) {
        const T *xr = x + static_cast<ptrdiff_t>(ch) * n;
        const T *hr = history + static_cast<ptrdiff_t>(ch) * capacity;
        T *yr = y + static_cast<ptrdiff_t>(ch) * N;
        const auto fromBlock = [xr, H](ptrdiff_t i) -> const T & { return xr[i - H]; };
        const auto fromEither = [xr, hr, H](ptrdiff_t i) -> const T & { return i < H ? hr[i] : xr[i - H]; };
        int64_t quot = 0, rem = 0;
        bool stepping = false;
        for (sizenum k = 0; k < N; ++k) {
            const int64_t q = p + static_cast<int64_t>(k) * M;
            ptrdiff_t i;
            if (stepping) {
                quot += Mq;
                rem += Mr;
                if (rem >= L) {
                    rem -= L;
                    ++quot;
                }
                i = static_cast<ptrdiff_t>(quot + 1);
            } else if (q - 1 - c >= 0) {
                quot = (q - 1 - c) / L;
                rem = (q - 1 - c) % L;
                stepping = true;
                i = static_cast<ptrdiff_t>(quot + 1);
            } else {
                i = 0;
            }
            const ptrdiff_t t = static_cast<ptrdiff_t>(c - q + static_cast<int64_t>(i) * L);
            const T sum = i >= H ? PhaseSum<T>(h, t, nf, Lp, i, fromBlock) : PhaseSum<T>(h, t, nf, Lp, i, fromEither);
            yr[k] = Scale(sum, static_cast<floatnum>(L));
        }
    }

    // Keep the held samples from the next output's first one on. The first
    // kept sample never lies beyond the next position itself, so the phase
    // stays non-negative even for filters shorter than 2L - 1 taps.
    const int64_t next = p + static_cast<int64_t>(N) * M;
    int64_t i0 = FirstSample(next, c, L);
    if (i0 > next / L) i0 = next / L;
    if (i0 > T_) i0 = T_;
    const int64_t K = T_ - i0;
    if (K > capacity) return kErrOverflow;
    for (sizenum ch = 0; ch < channels; ++ch) {
        const T *xr = x + static_cast<ptrdiff_t>(ch) * n;
        T *hr = history + static_cast<ptrdiff_t>(ch) * capacity;
        if (i0 < H) {
            if (i0 > 0) std::memmove(static_cast<void *>(hr), hr + i0, static_cast<size_t>(H - i0) * sizeof(T));
            if (n > 0) std::memcpy(static_cast<void *>(hr + (H - i0)), xr, static_cast<size_t>(n) * sizeof(T));
        } else if (K > 0) {
            std::memcpy(static_cast<void *>(hr), xr + (i0 - H), static_cast<size_t>(K) * sizeof(T));
        }
    }
    *historyCount = static_cast<int32_t>(K);
    *phase = static_cast<int32_t>(next - i0 * L);
    return kOk;
}

}  // namespace

int32_t BitLength(int64_t n) {
    if (n < 2) return 0;
    uint64_t v = static_cast<uint64_t>(n - 1);
    int32_t bits = 0;
    while (v != 0) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

bool RationalOverflow(int64_t a, int64_t b) { return BitLength(a) + BitLength(b) > 30; }

errnum RationalOutputCount(int64_t total, int64_t L, int64_t M, int32_t phase, int64_t nf, int32_t *count) {
    if (RationalOverflow(total, L)) return kErrOverflow;
    const int64_t v = total * L - 1 - phase - (nf - 1) / 2;
    *count = v >= 0 ? static_cast<int32_t>(v / M + 1) : 0;
    return kOk;
}

errnum zmRationalResample(const floatnum *x, sizenum n, sizenum L, sizenum M, int32_t *phase, const floatnum *h,
                          sizenum nf, floatnum *history, sizenum capacity, int32_t *historyCount, floatnum *y,
                          sizenum N) {
    return Rational(x, n, 1, L, M, phase, h, nf, history, capacity, historyCount, y, N);
}

errnum zmCxRationalResample(const complexnum *x, sizenum n, sizenum L, sizenum M, int32_t *phase, const floatnum *h,
                            sizenum nf, complexnum *history, sizenum capacity, int32_t *historyCount, complexnum *y,
                            sizenum N) {
    return Rational(x, n, 1, L, M, phase, h, nf, history, capacity, historyCount, y, N);
}

errnum zmRationalResampleMultiCh(const floatnum *x, sizenum n, sizenum channels, sizenum L, sizenum M,
                                 int32_t *phase, const floatnum *h, sizenum nf, floatnum *history, sizenum capacity,
                                 int32_t *historyCount, floatnum *y, sizenum N) {
    return Rational(x, n, channels, L, M, phase, h, nf, history, capacity, historyCount, y, N);
}

errnum zmCxRationalResampleMCh(const complexnum *x, sizenum n, sizenum channels, sizenum L, sizenum M,
                               int32_t *phase, const floatnum *h, sizenum nf, complexnum *history, sizenum capacity,
                               int32_t *historyCount, complexnum *y, sizenum N) {
    return Rational(x, n, channels, L, M, phase, h, nf, history, capacity, historyCount, y, N);
}
