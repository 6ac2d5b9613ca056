#include "resample/rational.h"

#include <cstddef>
#include <cstring>
#include <type_traits>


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

// sum over j < count of taps[j*stride] * s(i + j). The terms go to eight
// partial sums by j mod 8, so the result depends only on the output and not
// on where the held samples sit in memory (history or block), nor on where
// the taps are read from (the filter itself, stride L, or its polyphase
// table, stride 1).
template <class T, class Sample>
T PhaseSum(const floatnum *taps, ptrdiff_t count, ptrdiff_t stride, ptrdiff_t i, Sample s) {
    T a0{}, a1{}, a2{}, a3{}, a4{}, a5{}, a6{}, a7{};
    const floatnum *h = taps;
    const ptrdiff_t L = stride;
    ptrdiff_t j = 0;
    for (; j + 8 <= count; j += 8, h += 8 * L, i += 8) {
        Mac(a0, h[0], s(i));
        Mac(a1, h[L], s(i + 1));
        Mac(a2, h[2 * L], s(i + 2));
        Mac(a3, h[3 * L], s(i + 3));
        Mac(a4, h[4 * L], s(i + 4));
        Mac(a5, h[5 * L], s(i + 5));
        Mac(a6, h[6 * L], s(i + 6));
        Mac(a7, h[7 * L], s(i + 7));
    }
    // At most seven terms remain; each goes to the partial sum of its index.
    switch (count - j) {
        case 7: Mac(a6, h[6 * L], s(i + 6)); [[fallthrough]];
        case 6: Mac(a5, h[5 * L], s(i + 5)); [[fallthrough]];
        case 5: Mac(a4, h[4 * L], s(i + 4)); [[fallthrough]];
        case 4: Mac(a3, h[3 * L], s(i + 3)); [[fallthrough]];
        case 3: Mac(a2, h[2 * L], s(i + 2)); [[fallthrough]];
        case 2: Mac(a1, h[L], s(i + 1)); [[fallthrough]];
        case 1: Mac(a0, h[0], s(i)); break;
        default: break;
    }
    return Add(Add(Add(a0, a1), Add(a2, a3)), Add(Add(a4, a5), Add(a6, a7)));
}

// The same sum for real samples held contiguously and contiguous taps: the
// eight partial sums are the lanes of two four-wide vectors. Each lane does
// the scalar form's products and additions in the same order, so the bits
// are those of PhaseSum, in the baseline (two-lane) and AVX2 builds alike.
typedef double Lanes4 __attribute__((vector_size(32)));

inline __attribute__((always_inline)) floatnum ContiguousSumBody(const floatnum *h, ptrdiff_t count,
                                                                 const floatnum *x) {
    Lanes4 lo = {0, 0, 0, 0}, hi = {0, 0, 0, 0};
    ptrdiff_t j = 0;
    for (; j + 8 <= count; j += 8) {
        Lanes4 h0, h1, x0, x1;
        __builtin_memcpy(&h0, h + j, sizeof h0);
        __builtin_memcpy(&h1, h + j + 4, sizeof h1);
        __builtin_memcpy(&x0, x + j, sizeof x0);
        __builtin_memcpy(&x1, x + j + 4, sizeof x1);
        lo += h0 * x0;
        hi += h1 * x1;
    }
    // The lanes leave the vectors before the (at most seven) remaining
    // terms, each added to the partial sum of its index.
    double a0 = lo[0], a1 = lo[1], a2 = lo[2], a3 = lo[3], a4 = hi[0], a5 = hi[1], a6 = hi[2], a7 = hi[3];
    h += j;
    x += j;
    switch (count - j) {
        case 7: a6 += h[6] * x[6]; [[fallthrough]];
        case 6: a5 += h[5] * x[5]; [[fallthrough]];
        case 5: a4 += h[4] * x[4]; [[fallthrough]];
        case 4: a3 += h[3] * x[3]; [[fallthrough]];
        case 3: a2 += h[2] * x[2]; [[fallthrough]];
        case 2: a1 += h[1] * x[1]; [[fallthrough]];
        case 1: a0 += h[0] * x[0]; break;
        default: break;
    }
    return ((a0 + a1) + (a2 + a3)) + ((a4 + a5) + (a6 + a7));
}

floatnum ContiguousSumBaseline(const floatnum *h, ptrdiff_t count, const floatnum *x) {
    return ContiguousSumBody(h, count, x);
}

__attribute__((target("avx2"))) floatnum ContiguousSumAVX2(const floatnum *h, ptrdiff_t count, const floatnum *x) {
    return ContiguousSumBody(h, count, x);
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

// Taps of the largest polyphase table (32 KiB), enough for 160/147 with the
// usual 2*10*160 + 1 taps.
constexpr ptrdiff_t kTableCapacity = 4096;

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
    static const bool wide = __builtin_cpu_supports("avx2") != 0;

    // First sample and tap of output k, stepped from output to output: the
    // quotient and remainder of (q - 1 - c)/L advance by those of M/L, so no
    // division is made per output.
    const int64_t Mq = M / L, Mr = M % L;

    // Polyphase table: row r holds h[r], h[r + L], ... contiguously, so a
    // stepped output reads its taps in one run. It lives on the stack (the
    // resampler allocates nothing) and is built when it fits and the outputs
    // outnumber the rows (it costs one pass over the filter); otherwise the
    // taps are read from h at stride L, with the same sums.
    const ptrdiff_t P = (nf - 1) / Lp + 1;     // taps in the longest row
    const ptrdiff_t longRows = (nf - 1) % Lp;  // rows 0..longRows hold P taps
    floatnum table[kTableCapacity];
    const floatnum *rows = nullptr;
    if (static_cast<int64_t>(N) * channels >= L && static_cast<int64_t>(Lp) * P <= kTableCapacity) {
        for (ptrdiff_t r = 0; r < Lp; ++r)
            for (ptrdiff_t j = 0; r + j * Lp < nf; ++j) table[r * P + j] = h[r + j * Lp];
        rows = table;
    }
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
            T sum;
            if (rows != nullptr && i >= H && t < Lp) {
                // A stepped output starts at tap t = L - 1 - rem, within row t.
                const floatnum *row = rows + t * P;
                const ptrdiff_t count = t <= longRows ? P : P - 1;
                if constexpr (std::is_same_v<T, floatnum>)
                    sum = wide ? ContiguousSumAVX2(row, count, xr + (i - H))
                               : ContiguousSumBaseline(row, count, xr + (i - H));
                else
                    sum = PhaseSum<T>(row, count, 1, i, fromBlock);
            } else {
                const ptrdiff_t count = t < nf ? (nf - 1 - t) / Lp + 1 : 0;
                sum = i >= H ? PhaseSum<T>(h + t, count, Lp, i, fromBlock)
                             : PhaseSum<T>(h + t, count, Lp, i, fromEither);
            }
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
