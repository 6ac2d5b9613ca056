#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/alloc.h"
#include "timedomain/smoothing.h"

namespace {

// NaN first, then ascending.
struct Ranked {
    double v;
    int64_t slot;  // sample index minus the stretch's first index; the last slot is the outside zero
};
bool NaNFirstLess(const Ranked &a, const Ranked &b) {
    const bool na = std::isnan(a.v), nb = std::isnan(b.v);
    if (na || nb) return na && !nb;
    return a.v < b.v;
}

// Counts per rank, with prefix sums in a Fenwick tree.
struct Fenwick {
    int64_t *t = nullptr;  // 1-based, size d + 1
    int64_t d = 0;
    int64_t top = 1;       // highest power of two <= d
    void reset(int64_t size) {
        d = size;
        std::memset(t, 0, static_cast<size_t>(d + 1) * sizeof(int64_t));
        top = 1;
        while (top * 2 <= d) top *= 2;
    }
    void add(int64_t rank, int64_t delta) {
        for (int64_t i = rank + 1; i <= d; i += i & -i) t[i] += delta;
    }
    // Rank of the k-th smallest counted element (k from 0).
    int64_t kth(int64_t k) const {
        int64_t pos = 0;
        for (int64_t step = top; step > 0; step >>= 1) {
            if (pos + step <= d && t[pos + step] <= k) {
                pos += step;
                k -= t[pos];
            }
        }
        return pos;
    }
};

// Windows of at most kSmall values are kept sorted (NaN first) in a small
// array and updated by one removal and one insertion per output.
constexpr int64_t kSmall = 32;

// Inserts v into the sorted win[0..k-1] (NaN first), making k + 1 values.
void InsertSorted(double *win, int64_t k, double v) {
    if (std::isnan(v)) {
        for (; k > 0; --k) win[k] = win[k - 1];
    } else {
        for (; k > 0 && !std::isnan(win[k - 1]) && win[k - 1] > v; --k) win[k] = win[k - 1];
    }
    win[k] = v;
}

void SmallWindowMedian(const double *x, int64_t n, int64_t L, int64_t R, double *out) {
    const int64_t m = L + R + 1;
    double win[kSmall];
    double ring[kSmall];  // originals of x[i - L - 1 .. i - 1] when out is x
    auto sample = [&](int64_t j) { return j >= 0 && j < n ? x[j] : 0.0; };
    for (int64_t j = 0; j < m; ++j) InsertSorted(win, j, sample(j - L));
    for (int64_t i = 0; i < n; ++i) {
        if (i > 0) {
            const int64_t g = i - 1 - L;
            const double gone = g >= 0 ? ring[g % kSmall] : 0.0;
            int64_t k = 0;
            if (!std::isnan(gone))
                while (std::isnan(win[k]) || win[k] != gone) ++k;
            for (; k < m - 1; ++k) win[k] = win[k + 1];
            InsertSorted(win, m - 1, sample(i + R));
        }
        ring[i % kSmall] = x[i];
        out[i] = (m % 2 == 1) ? win[m / 2] : 0.5 * (win[m / 2 - 1] + win[m / 2]);
    }
}

}  // namespace

errnum zmMedianFilter(const double *x, sizenum n, sizenum left, sizenum right, double *out) {
    if (left < 0) return kErrNegativeRank;
    if (right < 0) right = left;
    if (n > 0 && right >= n) return kErrSizeMismatch;
    if (n == 0 || (left == 0 && right == 0)) {
        if (out != x && n > 0) std::memmove(out, x, static_cast<size_t>(n) * sizeof(double));
        return kOk;
    }
    const int64_t N = n, L = left, R = right, m = L + R + 1;
    if (m <= kSmall) {
        SmallWindowMedian(x, N, L, R, out);
        return kOk;
    }
    // Outputs are made in stretches of S; a stretch's windows reach at most
    // S + L + R samples (fewer than n), plus the slot of the outside zeros.
    const int64_t S = std::min<int64_t>(N, std::max<int64_t>(2 * m, 256));
    const int64_t D = std::min<int64_t>(N, S + L + R) + 1;
    // In place, the originals a later stretch still reads (up to L before
    // its start) are kept in a ring of the last min(L, n) + S inputs.
    const bool inPlace = out == x;
    const int64_t ringSize = inPlace ? std::min<int64_t>(L, N) + S : 0;
    Scratch<Ranked> sorted;
    Scratch<int64_t> rankOf, tree;
    Scratch<double> ring, stretch;
    if (sorted.alloc(D) != kOk || rankOf.alloc(D) != kOk || tree.alloc(D + 1) != kOk) return kErrNoMemory;
    if (inPlace && (ring.alloc(ringSize) != kOk || stretch.alloc(S) != kOk)) return kErrNoMemory;
    // The original sample j (still in x when j has not been overwritten).
    int64_t written = 0;  // samples 0 .. written-1 of x hold outputs
    auto orig = [&](int64_t j) { return j < written ? ring[j % ringSize] : x[j]; };
    Fenwick fw;
    fw.t = tree.get();
    for (int64_t a = 0; a < N; a += S) {
        const int64_t b = std::min(N, a + S);
        const int64_t lo = std::max<int64_t>(0, a - L), hi = std::min<int64_t>(N - 1, b - 1 + R);
        const int64_t d = hi - lo + 2;
        for (int64_t j = lo; j <= hi; ++j) sorted[j - lo] = Ranked{orig(j), j - lo};
        sorted[d - 1] = Ranked{0.0, d - 1};
        std::sort(sorted.get(), sorted.get() + d, NaNFirstLess);
        for (int64_t r = 0; r < d; ++r) rankOf[sorted[r].slot] = r;
        const int64_t zeroRank = rankOf[d - 1];
        fw.reset(d);
        // Window of output a.
        const int64_t first = std::max<int64_t>(0, a - L), last = std::min<int64_t>(N - 1, a + R);
        for (int64_t j = first; j <= last; ++j) fw.add(rankOf[j - lo], 1);
        fw.add(zeroRank, m - (last - first + 1));
        double *dst = inPlace ? stretch.get() : out + a;
        for (int64_t i = a; i < b; ++i) {
            if (i > a) {
                const int64_t gone = i - 1 - L, come = i + R;
                fw.add(gone >= 0 ? rankOf[gone - lo] : zeroRank, -1);
                fw.add(come < N ? rankOf[come - lo] : zeroRank, 1);
            }
            const double hiMid = sorted[fw.kth(m / 2)].v;
            dst[i - a] = (m % 2 == 1) ? hiMid : 0.5 * (sorted[fw.kth(m / 2 - 1)].v + hiMid);
        }
        if (inPlace) {
            for (int64_t j = a; j < b; ++j) ring[j % ringSize] = x[j];
            std::memcpy(out + a, stretch.get(), static_cast<size_t>(b - a) * sizeof(double));
            written = b;
        }
    }
    return kOk;
}
