// FFT tables and the cache: factorisation, roots and twiddles, the Rader
// set-up, sharing and release, and allocation failure at every index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fft/fft.h"
#include "fft/fft_large.h"
#include "runtime/mutex.h"
#include "support/failure_sweep.h"

namespace {

struct CacheEntry {
    const FFTTable *table;
    int32_t length;
    uint32_t refCount;
};

// The list from the head, checking the links both ways.
std::vector<CacheEntry> CacheSnapshot() {
    GlobalFFTLock lock;
    std::vector<CacheEntry> out;
    const FFTTable *prev = nullptr;
    for (const FFTTable *t = FFTTableCacheHead(); t != nullptr; t = t->next) {
        EXPECT_EQ(t->prev, prev);
        out.push_back({t, t->length, t->refCount});
        prev = t;
    }
    return out;
}

bool SameCache(const std::vector<CacheEntry> &a, const std::vector<CacheEntry> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].table != b[i].table || a[i].refCount != b[i].refCount) return false;
    return true;
}

bool InCache(const FFTTable *t) {
    for (const CacheEntry &e : CacheSnapshot())
        if (e.table == t) return true;
    return false;
}

TEST(FFTTable, Factorisation) {
    struct Case {
        int32_t n;
        std::vector<int32_t> factors, kinds;
    };
    const Case cases[] = {
        {1, {}, {}},
        {12, {3, 4}, {0, 0}},
        {20, {2, 10}, {0, 0}},
        {60, {2, 3, 10}, {0, 0, 0}},
        {64, {2, 32}, {0, 0}},
        {1000, {10, 10, 10}, {0, 0, 0}},
        {1024, {32, 32}, {0, 0}},
        {46, {2, 23}, {0, 1}},
        {106, {2, 53}, {0, 2}},
        {2209, {47, 47}, {1, 1}},
        {53, {53}, {2}},
        {1081, {23, 47}, {1, 1}},
        {2147483647, {2147483647}, {2}},
        {2147481600, {3, 10, 10, 11, 16, 31, 32, 41}, {}},
    };
    for (const Case &c : cases) {
        int32_t f[kFFTMaxStages], k[kFFTMaxStages];
        const int32_t count = FFTFactorise(c.n, f, k);
        std::vector<int32_t> sortedExpect = c.factors;
        std::sort(sortedExpect.begin(), sortedExpect.end());
        ASSERT_EQ(count, static_cast<int32_t>(c.factors.size())) << c.n;
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(f[i], sortedExpect[i]) << c.n;
            if (!c.kinds.empty()) {
                EXPECT_EQ(k[i], c.kinds[i]) << c.n;
            }
        }
    }
    // Every length up to 20000 factors completely, ascending, within 20 slots.
    for (int32_t n = 2; n <= 20000; ++n) {
        int32_t f[kFFTMaxStages], k[kFFTMaxStages];
        const int32_t count = FFTFactorise(n, f, k);
        int64_t prod = 1;
        for (int32_t i = 0; i < count; ++i) {
            prod *= f[i];
            if (i > 0) {
                EXPECT_LE(f[i - 1], f[i]);
            }
            EXPECT_EQ(k[i] == kFFTCodelet, f[i] <= 43 && f[i] != 23) << n;
        }
        ASSERT_EQ(prod, n);
    }
}

// The least primitive root by the definition: the smallest g >= 2 whose
// powers first reach 1 at exponent p-1.
int32_t PrimitiveRootBySearch(int32_t p) {
    for (int32_t g = 2; g < p; ++g) {
        int64_t x = 1;
        int32_t order = 0;
        do {
            x = x * g % p;
            ++order;
        } while (x != 1 && order < p);
        if (order == p - 1) return g;
    }
    return 0;
}

TEST(FFTTable, PrimitiveRootMatchesSearch) {
    EXPECT_EQ(FFTPrimitiveRoot(53), 2);
    EXPECT_EQ(FFTPrimitiveRoot(71), 7);
    for (int32_t p = 3; p < 6000; p += 2) {
        bool prime = true;
        for (int32_t d = 3; d * d <= p && prime; d += 2) prime = p % d != 0;
        if (prime) {
            ASSERT_EQ(FFTPrimitiveRoot(p), PrimitiveRootBySearch(p)) << p;
        }
    }
    // Large primes: g is a primitive root and no smaller candidate is.
    EXPECT_EQ(FFTPrimitiveRoot(2147483647), 7);
    EXPECT_EQ(FFTPrimitiveRoot(65537), 3);
}

TEST(FFTTable, DriverPlansSplitTheLengthIntoCodeletRadices) {
    const std::vector<int32_t> radices(std::begin(kCodeletRadices), std::end(kCodeletRadices));
    int32_t planned[2] = {0, 0};
    for (int32_t n = 2; n <= 4200; ++n) {
        int32_t f[kFFTMaxStages], k[kFFTMaxStages], plans[2][kFFTMaxStages];
        const int32_t count = FFTFactorise(n, f, k);
        const int32_t counts[2] = {FFTComplexPlan(n, f, k, count, plans[0]), FFTRealPlan(n, plans[1])};
        for (int c = 0; c < 2; ++c) {
            const int32_t pc = counts[c];
            const int32_t *plan = plans[c];
            if (pc == 0) continue;
            ++planned[c];
            // Above 4096 only the lengths c 2^a (c odd, 2^a >= 64) take a
            // plan, complex, ending in the 16-point leaf.
            if (n > 4096) {
                EXPECT_EQ(c, 0) << n;
                EXPECT_GE(n & -n, 64) << n;
                EXPECT_EQ(plan[pc - 1], 16) << n;
            }
            int64_t prod = 1;
            for (int32_t s = 0; s < pc; ++s) {
                prod *= plan[s];
                EXPECT_TRUE(std::find(radices.begin(), radices.end(), plan[s]) != radices.end()) << n;
            }
            EXPECT_EQ(prod, n);
            EXPECT_FALSE(pc == count && std::equal(plan, plan + pc, f)) << n << ": the table's own order";
        }
    }
    EXPECT_GT(planned[0], 0);
    EXPECT_GT(planned[1], 0);
    // The powers of two above 4096 below the four-step range take complex
    // plans of 2, 4, 8 and 16 ending in 8 8 16; from the four-step range on
    // the table keeps its order.
    for (int32_t n = 8192; n <= 131072; n *= 2) {
        int32_t f[kFFTMaxStages], k[kFFTMaxStages], plan[kFFTMaxStages];
        const int32_t pc = FFTComplexPlan(n, f, k, FFTFactorise(n, f, k), plan);
        if (n >= 65536) {
            EXPECT_EQ(pc, 0) << n;
            continue;
        }
        ASSERT_GE(pc, 3) << n;
        int64_t prod = 1;
        for (int32_t s = 0; s < pc; ++s) {
            prod *= plan[s];
            EXPECT_TRUE(plan[s] == 2 || plan[s] == 4 || plan[s] == 8 || plan[s] == 16) << n;
        }
        EXPECT_EQ(prod, n);
        EXPECT_EQ(plan[pc - 3], 8) << n;
        EXPECT_EQ(plan[pc - 2], 8) << n;
        EXPECT_EQ(plan[pc - 1], 16) << n;
    }
    // Complex: the lengths whose leaf got two or three transforms a call now
    // give it a batch that fills eight lanes; real (64): the outer pass is
    // the four-point one (which has wide codelets) and the leaf 16 points.
    // The table owns its plans outside the cache.
    for (const int32_t n : {64, 128, 192, 1024, 3072}) {
        const std::vector<CacheEntry> before = CacheSnapshot();
        FFTTable *t = CreateFFTTable(n);
        ASSERT_NE(t, nullptr);
        for (const FFTTable *p : {t->cxPlan, t->rePlan}) {
            if (p == nullptr) continue;
            EXPECT_EQ(p->length, n);
            EXPECT_EQ(p->cxPlan, nullptr);
            EXPECT_EQ(p->rePlan, nullptr);
            ASSERT_GE(p->stageCount, 2);
            if (p == t->cxPlan) {
                EXPECT_GE(p->factor[p->stageCount - 2], 8) << n;
            } else {
                EXPECT_EQ(p->factor[0], 4) << n;
                EXPECT_GE(p->factor[p->stageCount - 1], 16) << n;
            }
            EXPECT_FALSE(InCache(p));
        }
        EXPECT_NE(t->cxPlan, nullptr) << n;
        // 192, 1024 and 3072 go through the complex transform of half the
        // length (whose table joins the cache) and need no real plan.
        const bool half = n == 192 || n == 1024 || n == 3072;
        EXPECT_EQ(t->rePlan != nullptr, n != 128 && !half) << n;
        EXPECT_EQ(t->largeRe.sub1 != nullptr, half) << n;
        if (half) {
            EXPECT_EQ(t->largeRe.sub1->length, n / 2);
            EXPECT_TRUE(InCache(t->largeRe.sub1));
        } else {
            EXPECT_EQ(CacheSnapshot().size(), before.size() + 1);
        }
        DestroyFFTTable(t);
        EXPECT_TRUE(SameCache(CacheSnapshot(), before));
    }
}

TEST(FFTTable, LengthOneAndBadLengths) {
    EXPECT_EQ(CreateFFTTable(0), nullptr);
    EXPECT_EQ(CreateFFTTable(-7), nullptr);
    DestroyFFTTable(nullptr);
    FFTTable *t = CreateFFTTable(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->stageCount, 0);
    EXPECT_EQ(t->stage[0], nullptr);
    DestroyFFTTable(t);
}

TEST(FFTTable, TwiddlesOfSixAndLastBitAccuracy) {
    FFTTable *t = CreateFFTTable(6);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->stageCount, 2);
    // cos and -sin of 2 pi/6 and 4 pi/6, correctly rounded.
    EXPECT_EQ(t->stage[0]->twCos[0], 0.5);
    EXPECT_EQ(t->stage[0]->twSin[0], -0.8660254037844386);
    EXPECT_EQ(t->stage[0]->twCos[1], -0.5);
    EXPECT_EQ(t->stage[0]->twSin[1], -0.8660254037844386);
    EXPECT_EQ(t->stage[1]->twCos, nullptr);
    DestroyFFTTable(t);

    // Every twiddle of 2^20 and of 3*2^17 within half an ulp (plus the
    // long-double evaluation) of the true value; exact at quarter turns.
    for (const int32_t n : {1 << 20, 3 << 17}) {
        t = CreateFFTTable(n);
        ASSERT_NE(t, nullptr);
        int64_t len = n;
        double worst = 0;
        for (int32_t s = 0; s + 1 < t->stageCount; ++s) {
            const int64_t r = t->factor[s], m = len / r;
            for (int64_t k = 1; k < m; ++k) {
                for (int64_t j = 1; j < r; ++j) {
                    const int64_t e = (k - 1) * (r - 1) + (j - 1);
                    // Reference by quadrant: 2 pi t/len = q pi/2 + x, with
                    // x = (pi/(2 len)) (4t - q len) formed from exact integers.
                    const int64_t t4 = 4 * ((j * k) % len);
                    const int64_t q = (t4 + len / 2) / len;
                    const long double x = 1.570796326794896619231321691639751442L *
                                          static_cast<long double>(t4 - q * len) / static_cast<long double>(len);
                    const long double cx = cosl(x), sx = sinl(x);
                    const long double cq[4] = {cx, -sx, -cx, sx}, sq[4] = {sx, cx, -sx, -cx};
                    const long double c = cq[q % 4], sn = -sq[q % 4];
                    const long double dc = fabsl(t->stage[s]->twCos[e] - c), ds = fabsl(t->stage[s]->twSin[e] - sn);
                    const long double ulpC = std::ldexp(1.0, std::ilogb(std::max(std::fabs((double)c), 1e-300)) - 52);
                    const long double ulpS = std::ldexp(1.0, std::ilogb(std::max(std::fabs((double)sn), 1e-300)) - 52);
                    worst = std::max(worst, static_cast<double>(std::max(dc / ulpC, ds / ulpS)));
                    if ((4 * j * k) % len == 0) {
                        EXPECT_EQ(t->stage[s]->twCos[e], std::round(static_cast<double>(c)));
                        EXPECT_EQ(t->stage[s]->twSin[e], std::round(static_cast<double>(sn)));
                    }
                }
            }
            len = m;
        }
        EXPECT_LE(worst, 0.501) << n;
        std::printf("twiddles of %d: worst error %.4f ulp\n", n, worst);
        DestroyFFTTable(t);
    }
}

// The long-length members: 3*2^16 splits into 384 x 512 for the complex
// path and takes a 256 x 384 split of its half length under the real path;
// every twiddle factor (column j2: the roots of j2 b, b < 32, and of
// 32 j2 a) and real-path root factor (of b < 32 and of 32 a, 32 a <= n/4)
// is the correctly rounded root of unity of FFTUnitRoot, bit for bit.
TEST(FFTTable, LongLengthSplitsAndTheirTwiddles) {
    const int32_t n = 3 << 16;
    FFTTable *t = CreateFFTTable(n);
    ASSERT_NE(t, nullptr);
    struct Want {
        const FFTLargeSplit *sp;
        int32_t length, n1, n2;
    };
    for (const Want w : {Want{&t->largeCx, n, 384, 512}, Want{&t->largeRe, n / 2, 256, 384}}) {
        ASSERT_EQ(w.sp->n1, w.n1);
        ASSERT_EQ(w.sp->n2, w.n2);
        ASSERT_NE(w.sp->sub1, nullptr);
        ASSERT_NE(w.sp->sub2, nullptr);
        EXPECT_EQ(w.sp->sub1->length, w.n1);
        EXPECT_EQ(w.sp->sub2->length, w.n2);
        int64_t wrong = 0;
        const int64_t row = 32 + w.n1 / 32;
        for (int64_t j2 = 1; j2 < w.n2; ++j2) {
            for (int64_t e = 0; e < row; ++e) {
                double c, sn;
                FFTUnitRoot(e < 32 ? j2 * e : 32 * j2 * (e - 32), w.length, &c, &sn);
                const int64_t at = (j2 - 1) * row + e;
                wrong += w.sp->twCos[at] != c || w.sp->twSin[at] != -sn;
            }
        }
        EXPECT_EQ(wrong, 0) << w.length;
    }
    int64_t wrong = 0;
    for (int64_t e = 0; e < 32 + (n / 4 + 32) / 32; ++e) {
        double c, sn;
        FFTUnitRoot(e < 32 ? e : 32 * (e - 32), n, &c, &sn);
        wrong += t->largeReCos[e] != c || t->largeReSin[e] != -sn;
    }
    EXPECT_EQ(wrong, 0);
    DestroyFFTTable(t);
    // Lengths the split does not pay for keep only the recursive complex
    // driver; the real path of 2^a from 1024, 3 2^a from 96, twice the
    // lengths c 2^a of the complex plans (1920, 2560) and the even lengths
    // with a prime factor from 53 up runs the complex
    // transform of half the length (unsplit below 2^17), with a correctly
    // rounded root per bin k <= n/4 up to 65536.
    for (const int32_t m : {4096, 100000, 65537, 32768, 65536, 1024, 3072, 96, 192, 1000, 106, 20014, 1058, 1920,
                            2560, 18432}) {
        FFTTable *u = CreateFFTTable(m);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->largeCx.sub1 != nullptr, m == 65536) << m;
        const bool half = m == 4096 || m == 32768 || m == 65536 || m == 1024 || m == 96 || m == 192 || m == 3072 ||
                          m == 106 || m == 20014 || m == 1920 || m == 2560;
        EXPECT_EQ(u->largeRe.sub1 != nullptr, half) << m;
        if (half && m <= kLargeReDirectMax) {
            EXPECT_EQ(u->largeRe.n1, m / 2) << m;
            EXPECT_EQ(u->largeRe.n2, 1) << m;
            int64_t wrongRoot = 0;
            for (int64_t k = 0; k <= m / 4; ++k) {
                double c, sn;
                FFTUnitRoot(k, m, &c, &sn);
                wrongRoot += u->largeReCos[k] != c || u->largeReSin[k] != -sn;
            }
            EXPECT_EQ(wrongRoot, 0) << m;
        }
        DestroyFFTTable(u);
    }
}

TEST(FFTTable, RaderSetupOf53) {
    FFTTable *t = CreateFFTTable(53);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->stageCount, 1);
    ASSERT_EQ(t->kind[0], kFFTRader);
    const FFTStage *st = t->stage[0];
    const int32_t out[] = {0, 1, 2, 4, 8, 16, 32, 11};
    const int32_t in[] = {0, 1, 27, 40};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(st->raderOutPerm[i], out[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(st->raderInPerm[i], in[i]);
    ASSERT_NE(st->raderSub, nullptr);
    EXPECT_EQ(st->raderSub->length, 52);
    EXPECT_EQ(st->raderSub->refCount, 1u);
    EXPECT_TRUE(InCache(st->raderSub));
    FFTTable *sub = CreateFFTTable(52);
    EXPECT_EQ(sub, st->raderSub);
    EXPECT_EQ(sub->refCount, 2u);
    // The sub-table outlives the outer table while it is held.
    DestroyFFTTable(t);
    EXPECT_FALSE(InCache(t));
    EXPECT_TRUE(InCache(sub));
    EXPECT_EQ(sub->refCount, 1u);
    DestroyFFTTable(sub);
    EXPECT_FALSE(InCache(sub));
}

TEST(FFTTable, RaderOverRaderIsPadded) {
    // 719 - 1 = 2 * 359 (a Rader prime): the convolution runs zero-padded on
    // the least of 2^a, 3 2^a, 5 2^a >= 2*718 - 1 = 1435 (1536 = 3 2^9)
    // instead of nesting Rader's algorithm; 10007 - 1 = 2 * 5003 pads to
    // 20480 = 5 2^12 (>= 20011). 59 - 1 = 2 * 29 (a radix of the largest
    // rounding) pads to 128 (>= 115).
    for (const auto &[p, padded] : {std::pair{719, 1536}, std::pair{10007, 20480}, std::pair{59, 128}}) {
        FFTTable *t = CreateFFTTable(p);
        ASSERT_NE(t, nullptr);
        const FFTTable *sub = t->stage[0]->raderSub;
        EXPECT_EQ(sub->length, padded);
        for (int32_t s = 0; s < sub->stageCount; ++s) EXPECT_EQ(sub->kind[s], kFFTCodelet);
        DestroyFFTTable(t);
    }
    // 139 - 1 = 2 3 23 (a generic prime), 1009 - 1 = 2^4 3^2 7 and
    // 65537 - 1 = 2^16: the sub-table has length p - 1.
    for (const int32_t p : {139, 1009, 65537}) {
        FFTTable *t = CreateFFTTable(p);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->stage[0]->raderSub->length, p - 1);
        DestroyFFTTable(t);
    }
}

TEST(FFTCache, SharingOrderAndRelease) {
    const std::vector<CacheEntry> before = CacheSnapshot();
    FFTTable *a = CreateFFTTable(1125), *b = CreateFFTTable(1001), *c = CreateFFTTable(1037);
    ASSERT_TRUE(a && b && c);
    std::vector<CacheEntry> now = CacheSnapshot();
    // 1001 = 7 11 13 and 1037 = 17 61 (a Rader prime with its sub-table 60)
    // were built after 1125; the list reads newest first.
    ASSERT_GE(now.size(), 4u);
    EXPECT_EQ(now[0].table, c);
    EXPECT_EQ(now[1].length, 60);
    EXPECT_EQ(now[2].table, b);
    EXPECT_EQ(now[3].table, a);
    FFTTable *a2 = CreateFFTTable(1125);
    EXPECT_EQ(a2, a);
    EXPECT_EQ(a->refCount, 2u);
    DestroyFFTTable(a2);
    EXPECT_EQ(a->refCount, 1u);
    EXPECT_TRUE(InCache(a));
    DestroyFFTTable(b);  // middle of the list: links mended both ways
    now = CacheSnapshot();
    EXPECT_EQ(now[0].table, c);
    EXPECT_EQ(now[2].table, a);
    DestroyFFTTable(c);  // the head and its Rader sub-table go
    now = CacheSnapshot();
    EXPECT_EQ(now[0].table, a);
    EXPECT_EQ(a->prev, nullptr);
    DestroyFFTTable(a);
    EXPECT_TRUE(SameCache(CacheSnapshot(), before));
}

TEST(FFTCache, AllocationFailureAtEveryIndex) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    // Codelet, generic, generic pass, Rader leaf, Rader pass over a shared
    // sub-table, Rader over a generic sub-table, padded Rader, a length with
    // its own complex and real plans; the long lengths' sub-tables and
    // twiddles (65536: a split for the complex path; 12288: the real path's
    // half-length table and roots).
    for (const int32_t n : {1, 6, 46, 1081, 106, 2809, 139, 719, 192, 65536, 12288}) {
        const std::vector<CacheEntry> before = CacheSnapshot();
        const int64_t count = testhost::SweepAllocFailures(
            [&]() -> int32_t {
                FFTTable *t = CreateFFTTable(n);
                if (t == nullptr) return kErrNoMemory;
                DestroyFFTTable(t);
                return 0;
            },
            [&](int64_t k, int32_t rc) {
                EXPECT_EQ(rc, kErrNoMemory) << "n=" << n << " k=" << k;
                EXPECT_TRUE(SameCache(CacheSnapshot(), before)) << "n=" << n << " k=" << k;
            });
        EXPECT_GT(count, 0) << n;
        EXPECT_TRUE(SameCache(CacheSnapshot(), before));
    }
}

TEST(FFTCache, FailureWhileAnotherHolderKeepsTheSubTable) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    // With 52 already held, a failed build of 53 gives its sub-table
    // reference back and leaves 52 with its own count.
    FFTTable *sub = CreateFFTTable(52);
    ASSERT_NE(sub, nullptr);
    const std::vector<CacheEntry> before = CacheSnapshot();
    testhost::SweepAllocFailures(
        [&]() -> int32_t {
            FFTTable *t = CreateFFTTable(53);
            if (t == nullptr) return kErrNoMemory;
            DestroyFFTTable(t);
            return 0;
        },
        [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, kErrNoMemory) << k;
            EXPECT_TRUE(SameCache(CacheSnapshot(), before)) << k;
        });
    EXPECT_EQ(sub->refCount, 1u);
    DestroyFFTTable(sub);
}

}  // namespace
