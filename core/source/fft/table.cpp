// FFT tables and the process-wide table cache.
//
// A table is built complete (factorisation, codelet entries, twiddles, roots
// and the Rader set-up) before it is linked at the head of a doubly linked
// list; from then on only its reference count and links change, under
// GlobalFFTMutex. Every trigonometric value is computed directly, with the
// angle reduced to the first octant in integer arithmetic and evaluated in
// long double, so that large tables keep last-bit accuracy (a recurrence
// along k drifts by many ulps at a million points).
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "fft/cx_wide.h"
#include "fft/real_wide.h"
#include "fft/fft.h"
#include "fft/cx_placed.h"
#include "fft/fft_large.h"
#include "fft/prime_codelets.h"
#include "runtime/alloc.h"
#include "runtime/mutex.h"

namespace {

FFTTable *gCacheHead = nullptr;

// Radices tried in this order when splitting a length; it decides which
// codelet radices a length is made of (10 before 5 and 2, 32 before 16 ...).
constexpr int32_t kRadixOrder[] = {10, 43, 41, 37, 32, 31, 29, 19, 18, 17, 16, 14, 13, 11, 9, 8, 7, 5, 4, 3, 2};

template <class T>
void FreeAndNull(T *&p) {
    FreeBuffer(p);
    p = nullptr;
}

void FreeStageTwiddles(FFTTable *t) {
    for (int32_t s = 0; s + 1 < t->stageCount; ++s) {
        if (t->stage[s] == nullptr) continue;
        FreeAndNull(t->stage[s]->twCos);
        FreeAndNull(t->stage[s]->twSin);
    }
}

void FreeStageRoots(FFTTable *t) {
    for (int32_t s = 0; s < t->stageCount; ++s) {
        if (t->stage[s] == nullptr || t->kind[s] != kFFTGeneric) continue;
        FreeAndNull(t->stage[s]->rootCos);
        FreeAndNull(t->stage[s]->rootSin);
    }
}

void FreeRaderStages(FFTTable *t) {
    for (int32_t s = 0; s < t->stageCount; ++s) {
        FFTStage *st = t->stage[s];
        if (st == nullptr || t->kind[s] != kFFTRader) continue;
        ReleaseFFTTable(st->raderSub);
        st->raderSub = nullptr;
        FreeAndNull(st->raderInPerm);
        FreeAndNull(st->raderOutPerm);
        FreeAndNull(st->raderKernelRe);
        FreeAndNull(st->raderKernelIm);
    }
}

void FreeFFTStages(FFTTable *t) {
    FreeStageTwiddles(t);
    FreeStageRoots(t);
    FreeRaderStages(t);
    for (int32_t s = 0; s < t->stageCount; ++s) FreeAndNull(t->stage[s]);
}

errnum BuildTwiddles(FFTTable *t) {
    int32_t len = t->length;
    for (int32_t s = 0; s + 1 < t->stageCount; ++s) {
        const int32_t r = t->factor[s];
        const int32_t m = len / r;
        // Codelet stages keep the lane block of the wide passes behind the
        // rows (cx_wide.h).
        const bool lanes = t->kind[s] == kFFTCodelet;
        const int64_t count = lanes ? fftk::CxLaneTwiddleCount(r, m) : static_cast<int64_t>(r - 1) * (m - 1);
        FFTStage *st = t->stage[s];
        if (AllocArray(&st->twCos, count) != 0 || AllocArray(&st->twSin, count) != 0) {
            FreeStageTwiddles(t);
            return kErrNoMemory;
        }
        for (int64_t k = 1; k < m; ++k) {
            double *rowC = st->twCos + (k - 1) * (r - 1);
            double *rowS = st->twSin + (k - 1) * (r - 1);
            for (int64_t j = 1; j < r; ++j) {
                double c, sn;
                FFTUnitRoot(j * k, len, &c, &sn);
                rowC[j - 1] = c;
                rowS[j - 1] = -sn;
            }
        }
        if (lanes) fftk::CxFillLaneTwiddles(st->twCos, st->twSin, r, m);
        len = m;
    }
    return 0;
}

errnum BuildRoots(FFTTable *t) {
    for (int32_t s = 0; s < t->stageCount; ++s) {
        if (t->kind[s] != kFFTGeneric) continue;
        const int32_t p = t->factor[s];
        FFTStage *st = t->stage[s];
        if (AllocArray(&st->rootCos, p) != 0 || AllocArray(&st->rootSin, p) != 0) {
            FreeStageRoots(t);
            return kErrNoMemory;
        }
        for (int32_t k = 0; k < p; ++k) {
            double c, sn;
            FFTUnitRoot(k, p, &c, &sn);
            st->rootCos[k] = c;
            st->rootSin[k] = -sn;
        }
    }
    return 0;
}

int64_t PowMod(int64_t base, int64_t e, int64_t p) {
    int64_t result = 1;
    base %= p;
    while (e > 0) {
        if (e & 1) result = result * base % p;
        base = base * base % p;
        e >>= 1;
    }
    return result;
}

// Whether p-1 has a prime factor that takes Rader's algorithm itself, or one
// of the radices 29 to 43, whose generated modules round the most (up to
// 2e-15 against 3e-16 to 1e-15 for the others).
bool NeedsPaddedConvolution(int32_t n) {
    for (const int32_t q : {2, 3, 5, 7, 11, 13, 17, 19, 23, 47})
        while (n % q == 0) n /= q;
    return n > 1;
}

// The smallest length >= n of the form 2^a, 3 * 2^a or 5 * 2^a (n >= 1),
// or n itself when no such int32 exists: the convolution then runs on the
// fastest and most accurate codelets.
int32_t PaddedRaderLength(int64_t n) {
    int64_t best = INT64_MAX;
    for (const int64_t c : {1, 3, 5}) {
        int64_t v = c;
        while (v < n) v *= 2;
        best = v < best ? v : best;
    }
    return best <= INT32_MAX ? static_cast<int32_t>(best) : static_cast<int32_t>(n);
}

// Long-double complex values of the kernel transform.
struct CxL {
    long double re, im;
};

// Forward DFT of x (n values at stride s) into y, in long double: radix 2
// while n is even, then the smallest odd factor q with a direct q-point
// combination. w holds the N-th roots exp(-2 pi i t/N); the n-th roots are
// every step-th entry. tmp has room for n values.
void LongDFT(const CxL *x, ptrdiff_t s, CxL *y, int64_t n, const CxL *w, int64_t step, CxL *tmp) {
    if (n == 1) {
        y[0] = x[0];
        return;
    }
    int64_t q = 2;
    if (n % 2 != 0) {
        q = 3;
        while (n % q != 0) q += 2;
    }
    const int64_t m = n / q;
    for (int64_t i = 0; i < q; ++i) LongDFT(x + i * s, s * q, y + i * m, m, w, step * q, tmp);
    // X_K = sum_i w^(iK) Y_i[K mod m]; t runs through iK mod n.
    for (int64_t K = 0; K < n; ++K) {
        const int64_t k = K % m;
        long double ar = y[k].re, ai = y[k].im;
        int64_t t = K;
        for (int64_t i = 1; i < q; ++i) {
            const CxL a = y[i * m + k], b = w[t * step];
            ar += a.re * b.re - a.im * b.im;
            ai += a.re * b.im + a.im * b.re;
            t += K;
            if (t >= n) t -= n;
        }
        tmp[K] = {ar, ai};
    }
    for (int64_t K = 0; K < n; ++K) y[K] = tmp[K];
}

// The transformed Rader kernel in long double, rounded once: re/im hold the
// padded kernel sequence on entry and its transform on return. Needs three
// blocks of Lc long-double complex values (64 MB at the largest length
// taken, kLongKernelMax); -20001 when they are not to be had.
constexpr int32_t kLongKernelMax = 1 << 19;
errnum LongKernelTransform(int32_t p, const int32_t *outPerm, int32_t L, int32_t Lc, double *kre, double *kim) {
    Scratch<CxL> scratch;
    if (scratch.alloc(4 * static_cast<int64_t>(Lc)) != 0) return kErrNoMemory;
    CxL *x = scratch.get(), *y = x + Lc, *w = y + Lc, *tmp = w + Lc;
    for (int32_t t = 0; t < Lc; ++t) {
        long double c, sn;
        FFTUnitRootLong(t, Lc, &c, &sn);
        w[t] = {c, -sn};
        x[t] = {0.0L, 0.0L};
    }
    for (int32_t t = 0; t < L; ++t) {
        long double c, sn;
        FFTUnitRootLong(outPerm[t + 1], p, &c, &sn);
        x[t] = {c / Lc, -sn / Lc};
        if (Lc != L && t > 0) x[Lc - L + t] = x[t];
    }
    LongDFT(x, 1, y, Lc, w, 1, tmp);
    for (int32_t t = 0; t < Lc; ++t) {
        kre[t] = static_cast<double>(y[t].re);
        kim[t] = static_cast<double>(y[t].im);
    }
    return 0;
}

// One Rader stage: the convolution table, the permutations and the
// transformed kernel e^(-2 pi i g^t/p) / Lc. The cyclic convolution of length
// L = p-1 runs on a table of length L unless NeedsPaddedConvolution(L);
// then it is zero-padded to a length Lc >= 2L-1 (PaddedRaderLength), so
// that Rader primes never nest (each nesting level doubles the rounding
// error) and the convolution avoids the radices that round the most.
// The kernel is transformed in long double up to kLongKernelMax, so that it
// carries one rounding only.
errnum SetupRaderStage(FFTStage *st, int32_t p) {
    const int32_t L = p - 1;
    const int64_t padded = 2 * static_cast<int64_t>(L) - 1;
    const int32_t Lc = NeedsPaddedConvolution(L) && padded <= INT32_MAX ? PaddedRaderLength(padded) : L;
    st->raderSub = BuildFFTTable(Lc);
    if (st->raderSub == nullptr) return kErrNoMemory;
    if (AllocArray(&st->raderInPerm, p) != 0 || AllocArray(&st->raderOutPerm, p) != 0 ||
        AllocArray(&st->raderKernelRe, Lc) != 0 || AllocArray(&st->raderKernelIm, Lc) != 0)
        return kErrNoMemory;
    const int64_t g = FFTPrimitiveRoot(p);
    st->raderInPerm[0] = 0;
    st->raderOutPerm[0] = 0;
    st->raderInPerm[1] = 1;
    st->raderOutPerm[1] = 1;
    int64_t x = 1;
    for (int32_t i = 0; i + 3 <= p; ++i) {
        x = x * g % p;
        st->raderOutPerm[2 + i] = static_cast<int32_t>(x);
        st->raderInPerm[p - 1 - i] = static_cast<int32_t>(x);
    }
    if (Lc <= kLongKernelMax) return LongKernelTransform(p, st->raderOutPerm, L, Lc, st->raderKernelRe, st->raderKernelIm);
    Scratch<double> scratch;
    if (scratch.alloc(2 * static_cast<int64_t>(Lc)) != 0) return kErrNoMemory;
    double *re = scratch.get();
    double *im = re + Lc;
    for (int32_t t = 0; t < Lc; ++t) re[t] = im[t] = 0.0;
    // b_t = e^(-2 pi i g^t/p) at t = 0..L-1 and, when padded, b_(t-L) again
    // at Lc-L+1..Lc-1 (the negative lags of the linear convolution).
    for (int32_t t = 0; t < L; ++t) {
        double c, sn;
        FFTUnitRoot(st->raderOutPerm[t + 1], p, &c, &sn);
        re[t] = c / Lc;
        im[t] = -sn / Lc;
        if (Lc != L && t > 0) {
            re[Lc - L + t] = re[t];
            im[Lc - L + t] = im[t];
        }
    }
    return zmCxFFT(st->raderSub, re, im, st->raderKernelRe, st->raderKernelIm, 1, 1, Lc) == 0 ? 0 : kErrNoMemory;
}

errnum SetupRaderStages(FFTTable *t) {
    for (int32_t s = 0; s < t->stageCount; ++s) {
        if (t->kind[s] != kFFTRader) continue;
        if (SetupRaderStage(t->stage[s], t->factor[s]) != 0) {
            FreeRaderStages(t);
            return kErrNoMemory;
        }
    }
    return 0;
}

void FreeTable(FFTTable *t) {
    FreeLargeFFT(t);
    if (t->cxPlan != nullptr) FreeTable(t->cxPlan);
    if (t->rePlan != nullptr) FreeTable(t->rePlan);
    FreeFFTStages(t);
    FreeBuffer(t);
}

// Relative cost of one vector pass of the radix r kernel (tenths; indexed by
// the radix, codelet radices only): about 0.6 r log2 r operations, 1.4 times
// that for the radices that are not powers of two, plus r loads and stores
// at half weight. Integers, so that the plan is the same on every machine.
constexpr int32_t kPassCost[kCodeletTableSize] = {
    0, 0, 22, 55, 68, 123, 0, 200, 184, 285, 329, 375, 0, 469, 518, 0, 464, 669, 720, 773, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 1328, 0, 1445, 1120, 0, 0, 0, 0, 1804, 0, 0, 0, 2050, 0, 2175};
// A call of a leaf or twiddle codelet.
constexpr int64_t kCallCost = 150;

// Vector passes of a leaf batch of h transforms (eight, four, two lanes,
// then one) and of a twiddle pass over m columns (eight, four, then one at a
// time), as the wide codelets run them on an eight-lane machine.
int64_t LeafPasses(int64_t h) { return h / 8 + (h % 8) / 4 + (h % 4) / 2 + h % 2; }
int64_t TwiddlePasses(int64_t m) { return m / 8 + (m % 8) / 4 + m % 4; }

// Modelled cost of the complex driver over the stage order f[0..count-1]:
// stage s runs f[0]...f[s-1] twiddle passes of radix f[s] over the product
// of the later factors; the leaf runs once per transform of the factors
// before the last two, each call taking the last-but-one factor's batch.
// Plans of three or more stages ending in 8 or 16 run breadth-first
// (cx_driver.cpp): one leaf call over all n/leaf transforms, eight at a
// time, then four, then one by one.
int64_t ComplexPlanCost(const int32_t *f, int32_t count) {
    if (count < 1) return INT64_MAX;
    int64_t cost = 0, calls = 1, m = 1;
    for (int32_t s = 0; s < count; ++s) m *= f[s];
    const int64_t n = m;
    for (int32_t s = 0; s + 1 < count; ++s) {
        m /= f[s];
        cost += calls * (kCallCost + TwiddlePasses(m) * (kPassCost[f[s]] + 15 * (f[s] - 1)));
        if (s + 2 < count) calls *= f[s];
    }
    const int32_t leaf = f[count - 1];
    if (count >= 3 && (leaf == 8 || leaf == 16) && n / leaf <= kBreadthFirstMaxLeaves) {
        const int64_t h = n / leaf;
        return cost + kCallCost + (h / 8 + (h % 8) / 4 + h % 4) * kPassCost[leaf];
    }
    const int32_t batch = count >= 2 ? f[count - 2] : 1;
    return cost + calls * (kCallCost + LeafPasses(batch) * kPassCost[leaf]);
}

// Depth-first search over the ordered splits of rest into codelet radices
// (at most kMaxPlanStages stages); best keeps the cheapest, the first found
// among equals.
constexpr int32_t kMaxPlanStages = 4;
void SearchComplexPlans(int32_t rest, int32_t *cur, int32_t depth, int32_t *best, int32_t *bestCount,
                        int64_t *bestCost) {
    if (rest == 1) {
        const int64_t c = ComplexPlanCost(cur, depth);
        if (c < *bestCost) {
            *bestCost = c;
            *bestCount = depth;
            for (int32_t i = 0; i < depth; ++i) best[i] = cur[i];
        }
        return;
    }
    if (depth == kMaxPlanStages) return;
    for (const int32_t r : kCodeletRadices) {
        if (rest % r != 0) continue;
        cur[depth] = r;
        SearchComplexPlans(rest / r, cur, depth + 1, best, bestCount, bestCost);
    }
}

// Every stage of a table built from the given factors: the codelet entries
// at this CPU's width, the stage records, twiddles, roots and Rader set-up.
// The table is not linked; null when memory runs out.
FFTTable *NewTable(int32_t n, const int32_t *factor, const int32_t *kind, int32_t count) {
    FFTTable *t = nullptr;
    if (AllocArray(&t, 1) != 0) return nullptr;
    std::memset(static_cast<void *>(t), 0, sizeof(FFTTable));
    t->length = n;
    t->inverseScale = 1.0 / n;
    t->stageCount = count;
    for (int32_t s = 0; s < count; ++s) {
        t->factor[s] = factor[s];
        t->kind[s] = kind[s];
    }
    for (int32_t s = 0; s < t->stageCount; ++s) {
        if (t->kind[s] != kFFTCodelet) continue;
        const int32_t r = t->factor[s];
        // The four-lane codelets where the CPU has them, same bits.
        const RealLeafFn wideRealLeaf = RealWideLeafCodelet(r);
        const RealTwiddleFn wideRealTwiddle = RealWideTwiddleCodelet(r);
        t->realLeaf[s] = wideRealLeaf != nullptr ? wideRealLeaf : RealLeafCodelets[r];
        t->realTwiddle[s] = wideRealTwiddle != nullptr ? wideRealTwiddle : RealTwiddleCodelets[r];
        const CxLeafFn wideLeaf = CxWideLeafCodelet(r);
        const CxTwiddleFn wideTwiddle = CxWideTwiddleCodelet(r);
        t->cxLeaf[s] = wideLeaf != nullptr ? wideLeaf : CxLeafCodelets[r];
        t->cxTwiddle[s] = wideTwiddle != nullptr ? wideTwiddle : CxTwiddleCodelets[r];
    }
    for (int32_t s = 0; s < t->stageCount; ++s) {
        if (AllocArray(&t->stage[s], 1) != 0) {
            FreeTable(t);
            return nullptr;
        }
        std::memset(static_cast<void *>(t->stage[s]), 0, sizeof(FFTStage));
    }
    // The generic primes' codelets at the lane width of this build.
    for (int32_t s = 0; s < t->stageCount; ++s) {
        if (t->kind[s] != kFFTGeneric) continue;
        const GenericPrimeCodelets c = GenericPrimeCodeletsFor(t->factor[s], FFTVectorLanes());
        t->stage[s]->genericCxLeaf = c.cxLeaf;
        t->stage[s]->genericCxTwiddle = c.cxTwiddle;
        t->stage[s]->genericRealLeaf = c.realLeaf;
        t->stage[s]->genericRealTwiddle = c.realTwiddle;
    }
    if (BuildTwiddles(t) != 0 || BuildRoots(t) != 0 || SetupRaderStages(t) != 0) {
        FreeTable(t);
        return nullptr;
    }
    return t;
}

}  // namespace

void FFTUnitRootLong(int64_t t, int64_t n, long double *c, long double *s) {
    // Angle 2 pi t/n = (pi/4) a/n with a = 8t reduced modulo 8n, then folded
    // into [0, n] (the first octant) by the symmetries of sine and cosine.
    int64_t a = (t % n) * 8;
    if (a < 0) a += 8 * n;
    bool negSin = false, negCos = false, swap = false;
    if (a > 4 * n) {
        a = 8 * n - a;
        negSin = true;
    }
    if (a > 2 * n) {
        a = 4 * n - a;
        negCos = true;
    }
    if (a > n) {
        a = 2 * n - a;
        swap = true;
    }
    long double cv, sv;
    if (a == 0) {
        cv = 1.0L;
        sv = 0.0L;
    } else {
        const long double x = 0.785398163397448309615660845819875721L * static_cast<long double>(a) /
                              static_cast<long double>(n);
        cv = cosl(x);
        sv = sinl(x);
    }
    if (swap) {
        const long double tmp = cv;
        cv = sv;
        sv = tmp;
    }
    *c = negCos ? -cv : cv;
    *s = negSin ? -sv : sv;
}

void FFTUnitRoot(int64_t t, int64_t n, double *c, double *s) {
    long double cl, sl;
    FFTUnitRootLong(t, n, &cl, &sl);
    *c = static_cast<double>(cl);
    *s = static_cast<double>(sl);
}

int32_t FFTPrimitiveRoot(int32_t p) {
    // g is a primitive root when g^((p-1)/q) != 1 for every prime q | p-1.
    int32_t primes[32];
    int32_t count = 0;
    int32_t rest = p - 1;
    for (int32_t q = 2; static_cast<int64_t>(q) * q <= rest; ++q) {
        if (rest % q != 0) continue;
        primes[count++] = q;
        while (rest % q == 0) rest /= q;
    }
    if (rest > 1) primes[count++] = rest;
    for (int32_t g = 2; g < p; ++g) {
        bool ok = true;
        for (int32_t i = 0; i < count && ok; ++i) ok = PowMod(g, (p - 1) / primes[i], p) != 1;
        if (ok) return g;
    }
    return 1;  // p = 2
}

int32_t FFTFactorise(int32_t n, int32_t *factor, int32_t *kind) {
    if (n < 2) return 0;
    int32_t rest = n;
    int32_t count = 0;
    for (const int32_t r : kRadixOrder) {
        if (rest == 1) break;
        while (rest % r == 0) {
            factor[count] = r;
            kind[count] = kFFTCodelet;
            ++count;
            rest /= r;
        }
    }
    // What is left has only the prime factors 23, 47 and primes of 53 and
    // above; k*k is formed in 64 bits so the loop ends for every int32 rest.
    for (int64_t k = 3; rest > 1 && k * k <= rest; k += 2) {
        while (rest % k == 0) {
            factor[count] = static_cast<int32_t>(k);
            kind[count] = k <= 49 ? kFFTGeneric : kFFTRader;
            ++count;
            rest /= static_cast<int32_t>(k);
        }
    }
    if (rest > 1) {
        factor[count] = rest;
        kind[count] = rest < 50 ? kFFTGeneric : kFFTRader;
        ++count;
    }
    // Ascending; equal factors keep their order.
    for (int32_t i = 0; i + 1 < count; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            if (factor[j] < factor[i]) {
                const int32_t f = factor[i], k = kind[i];
                factor[i] = factor[j];
                kind[i] = kind[j];
                factor[j] = f;
                kind[j] = k;
            }
        }
    }
    return count;
}

FFTTable *FindCachedFFTTable(int32_t n) {
    for (FFTTable *t = gCacheHead; t != nullptr; t = t->next) {
        if (t->length == n) {
            ++t->refCount;
            return t;
        }
    }
    return nullptr;
}

void LinkCachedFFTTable(FFTTable *table) {
    table->next = gCacheHead;
    table->prev = nullptr;
    if (gCacheHead != nullptr) gCacheHead->prev = table;
    table->refCount = 1;
    gCacheHead = table;
}

void ReleaseFFTTable(FFTTable *table) {
    if (table == nullptr) return;
    if (--table->refCount != 0) return;
    if (table == gCacheHead) {
        gCacheHead = table->next;
        if (gCacheHead != nullptr) gCacheHead->prev = nullptr;
    } else {
        if (table->prev != nullptr) table->prev->next = table->next;
        if (table->next != nullptr) table->next->prev = table->prev;
    }
    FreeTable(table);
}

FFTTable *FFTTableCacheHead() { return gCacheHead; }

namespace {

// The complex plans of the powers of two from 256 on below the four-step
// range: radix-4 passes (and one radix 2 for odd exponents) over the
// longest spans, then 8, 8 and the 16-point leaf, where the eight-lane
// passes keep their values in registers and the leaf's batches of eight
// fill the lanes. Measured 10 to 30 % faster than the radix-32 orders of
// the factorisation from 1024 to 32768. 512 takes 4 8 16 (on AMD Zen 3 at
// four lanes 0.83 of the time of the radix-32 pass over the 16-point leaf
// on split arrays, the inverse 0.7 to 0.87, interleaved arrays the same);
// 256 keeps its order (8 32: no other order measured clearly faster).
int32_t PowerOfTwoPlan(int32_t n, int32_t *plan) {
    if (n < 256 || n >= kLargeCxMin || (n & (n - 1)) != 0) return 0;
    if (n == 256) return 0;
    if (n == 512) {
        plan[0] = 4;
        plan[1] = 8;
        plan[2] = 16;
        return 3;
    }
    int32_t head = n / 1024, count = 0;
    while (head >= 4) {
        plan[count++] = 4;
        head /= 4;
    }
    if (head == 2) plan[count++] = 2;
    for (const int32_t r : {8, 8, 16}) plan[count++] = r;
    return count;
}

// The lengths c 2^a below the four-step range with c > 1 odd, a product of
// the odd radices 3 to 19 without a factor 9, and 2^a >= 64: c's radices
// (ascending) over the longest spans, then the power of two's plan (above,
// from 512; 4 16, 8 16 and 4 4 16 below), which ends in the
// 16-point leaf. Measured on AMD Zen 3 (AVX2) against the orders they had
// (the factorisation's radix-32 passes and leaves, as 640 = 2 10 32, 1280
// = 4 10 32, 20480 = 2 10 32 32), in balanced runs of both builds: 640
// 0.67, 768 0.76, 960 0.68, 1280 0.64, 1536 0.87, 1792 0.79, 2560 0.85,
// 2816 0.81, 5120 0.64, 6144 0.80, 7168 0.79, 10240 0.72, 12288 0.73 to
// 0.80, 14336 0.74, 15360 0.64, 20480 0.70, 21504 0.82, 24576 0.70, 30720
// 0.71, 35840 0.86, 49152 0.80 to 0.87, 61440 0.85 of the time, and the
// prime 10007 (whose convolution runs at 20480) 0.68 to 0.78. With a factor
// 9 the order measured no faster (36864 = 9 2^12 1.0 to 1.08, 46080 = 45
// 2^10 1.15), so those lengths keep theirs, as do those below 512 (192 = 3
// 8 8 as 3 4 16 measured 0.97). It gives 1920 = 3 5 8 16 and 3072 = 3 8 8
// 16 the orders measured 30 % and 5 to 15 % faster than the cost model's.
int32_t OddTimesPowerOfTwoPlan(int32_t n, int32_t *plan) {
    if (n < 512 || n >= kLargeCxMin) return 0;
    const int32_t p = n & -n;
    int32_t c = n / p, count = 0;
    if (c == 1 || p < 64 || c % 9 == 0) return 0;
    for (const int32_t r : {3, 5, 7, 11, 13, 17, 19}) {
        while (c % r == 0) {
            plan[count++] = r;
            c /= r;
        }
    }
    if (c != 1) return 0;
    if (p >= 512) {
        const int32_t tail = PowerOfTwoPlan(p, plan + count);
        return tail > 0 ? count + tail : 0;
    }
    const int32_t tails[3][3] = {{4, 16, 0}, {8, 16, 0}, {4, 4, 16}};
    const int32_t *tail = tails[p == 64 ? 0 : p == 128 ? 1 : 2];
    for (int32_t s = 0; s < 3 && tail[s] != 0; ++s) plan[count++] = tail[s];
    return count;
}

}  // namespace

bool FFTOddTimesPowerOfTwo(int32_t n) {
    int32_t plan[kFFTMaxStages];
    return OddTimesPowerOfTwoPlan(n, plan) > 0;
}

int32_t FFTComplexPlan(int32_t n, const int32_t *factor, const int32_t *kind, int32_t count, int32_t *plan) {
    if (const int32_t c = PowerOfTwoPlan(n, plan)) return c;
    if (const int32_t c = OddTimesPowerOfTwoPlan(n, plan)) return c;
    // Lengths up to 4096 made of codelet radices only: the order (and split)
    // that keeps the wide codelets' lanes full, by the cost model above. A
    // length that is one radix stays one leaf (the 16- and 32-point kernels
    // of single transforms beat any split).
    if (n > 4096 || count < 2) return 0;
    for (int32_t s = 0; s < count; ++s)
        if (kind[s] != kFFTCodelet) return 0;
    int32_t cur[kMaxPlanStages], best[kMaxPlanStages], bestCount = 0;
    int64_t bestCost = INT64_MAX;
    SearchComplexPlans(n, cur, 0, best, &bestCount, &bestCost);
    // Only a clear gain (a fifth of the modelled cost) replaces the order:
    // the model is rough (about 18 % rms against timings of 50 lengths), and
    // the smaller gains it predicts did not show.
    if (bestCount == 0 || 5 * bestCost >= 4 * ComplexPlanCost(factor, count)) return 0;
    for (int32_t s = 0; s < bestCount; ++s) plan[s] = best[s];
    return bestCount;
}

int32_t FFTRealPlan(int32_t n, int32_t *plan) {
    // Measured faster than the table's order (by a third, when only the
    // radices 4, 8, 16 and 32 had wide real codelets): an outer four-point
    // pass instead of radix 2 over the longest span, 64 = 4 16. The powers
    // of two from 1024, 3 2^a from 96 on and the lengths twice c 2^a (c
    // odd, see FFTOddTimesPowerOfTwo) go through the complex transform of
    // half the length (fft_large.h).
    int32_t count = 0;
    if (n == 64) {
        plan[count++] = 4;
        plan[count++] = 16;
    }
    return count;
}

// A plan table of length n over the given codelet radices into *slot (none
// when count is 0); false when memory runs out.
bool AttachPlan(int32_t n, const int32_t *plan, int32_t count, FFTTable **slot) {
    if (count == 0) return true;
    int32_t kind[kFFTMaxStages];
    for (int32_t s = 0; s < count; ++s) kind[s] = kFFTCodelet;
    *slot = NewTable(n, plan, kind, count);
    return *slot != nullptr;
}

FFTTable *BuildFFTTable(int32_t n) {
    if (n < 1) return nullptr;
    if (FFTTable *found = FindCachedFFTTable(n)) return found;
    int32_t factor[kFFTMaxStages] = {}, kind[kFFTMaxStages] = {};
    const int32_t count = FFTFactorise(n, factor, kind);
    FFTTable *t = NewTable(n, factor, kind, count);
    if (t == nullptr) return nullptr;
    int32_t cxPlan[kFFTMaxStages], rePlan[kFFTMaxStages];
    const int32_t cxCount = FFTComplexPlan(n, factor, kind, count, cxPlan);
    const int32_t reCount = FFTRealPlan(n, rePlan);
    if (!AttachPlan(n, cxPlan, cxCount, &t->cxPlan) || !AttachPlan(n, rePlan, reCount, &t->rePlan) ||
        BuildLargeFFT(t) != 0) {
        FreeTable(t);
        return nullptr;
    }
    FFTSetDirect(t);
    FFTSetRealDirect(t);
    LinkCachedFFTTable(t);
    return t;
}

FFTTable *CreateFFTTable(int32_t n) {
    GlobalFFTLock lock;
    return BuildFFTTable(n);
}

void DestroyFFTTable(FFTTable *table) {
    GlobalFFTLock lock;
    ReleaseFFTTable(table);
}
