// Heads of the noise generators and the shuffles, through the shared
// library and the stand-in host.
#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <type_traits>
#include <vector>

#include "generation_heads.h"

namespace {

using namespace generation_test;

// Checks the noise and waveform generators and the array shuffles for reproducible streams,
// argument checks and clean failure. Generator state lives in records the caller passes in: a
// positive seed restarts the stream, while seed 0 continues it, so the order of calls on one
// record matters. Two error forms are covered. Heads with an error argument store the code there
// and return the host's status when a resize fails; the others return the library's code directly.
// On the failures checked here the output array ends up emptied.
TEST(NoiseHeads, WhiteReproducesTheGeneratorStream) {
    HostArray out = HostArray::Output<double>();
    WichmannHillState st{0, 0, 0};
    int32_t n = 5, seed = 1, err = 77;
    double amp = 1.0;
    ASSERT_EQ(white(out, &n, &amp, &seed, &err, &st), 0);
    EXPECT_EQ(err, 0);
    const std::vector<double> y = out.values<double>();
    ASSERT_EQ(y.size(), 5u);
    // The samples are compared exactly, so a change in the order of the floating-point operations
    // can break this test even if the noise stays statistically the same.
    EXPECT_EQ(y[0], -0.005436039582076724);
    EXPECT_EQ(y[1], 0.03127728167684296);
    EXPECT_EQ(y[2], 0.6353290249781911);
    // One generator step per sample: s1 is multiplied by 171 modulo 30269, so from 1 it runs 171,
    // 29241, 5826, 27638, 4134.
    EXPECT_EQ(st.s1, 4134);
    EXPECT_EQ(st.s2, 1750);
    EXPECT_EQ(st.s3, 11234);
    // A null state runs on a fresh record (seeded with 1 when seed is 0).
    seed = 0;
    ASSERT_EQ(white(out, &n, &amp, &seed, &err, nullptr), 0);
    EXPECT_EQ(out.values<double>(), y);
}

TEST(NoiseHeads, GaussKeepsItsSpare) {
    HostArray a = HostArray::Output<double>(), b = HostArray::Output<double>();
    WichmannHillState st{0, 0, 0};
    GaussNoiseState spare{0, 0, 0.0};
    int32_t one = 1, seed = 99, err = 0;
    double sd = 2.0;
    ASSERT_EQ(Gauss(a, &one, &sd, &seed, &err, &st, &spare), 0);
    // Asking for a single value leaves the second one of a generated pair in the spare record for
    // the next call.
    EXPECT_EQ(spare.haveSpare, 1);
    const double kept = spare.spare;
    // Seed 0 keeps the stream going, so the next call serves the held spare instead of drawing a
    // new pair.
    seed = 0;
    ASSERT_EQ(Gauss(b, &one, &sd, &seed, &err, &st, &spare), 0);
    // The spare is stored before scaling; the standard deviation of the call that uses it is
    // applied, here 2.0.
    EXPECT_EQ(b.values<double>()[0], 2.0 * kept);
    EXPECT_EQ(spare.haveSpare, 0);
    // A positive seed discards a held spare and restarts.
    spare = {1, 0, 5.0};
    seed = 99;
    ASSERT_EQ(Gauss(b, &one, &sd, &seed, &err, &st, &spare), 0);
    EXPECT_EQ(b.values<double>(), a.values<double>());
}

// Every error out-parameter head of this family: n <= 0 stores -20003 and
// empties; a failed resize stores -20001, empties, returns the host's status.
struct OutHead {
    const char *name;
    // Arguments are the output, the count and the error pointer. Count and error stay pointers so
    // that the test can pass null for either.
    std::function<int32_t(HostArrayHandle, int32_t *, int32_t *)> call;
};

// Wraps heads with different parameter lists in one call form, so a single test can drive them
// all. A new head of this form needs only a new entry here.
std::vector<OutHead> OutHeads() {
    // The parameters are static because the returned functions refer to them after this function
    // has ended; locals would be gone by then.
    static WichmannHillState st{0, 0, 0};
    static GaussNoiseState sp{0, 0, 0.0};
    static double amp = 1.0, f = 0.1, phase = 10.0, duty = 50.0, cycles = 1.0, delay = 1.0, dt = 0.5;
    static int32_t seed = 3, index = 0, width = 1, interp = 1;
    static HostArray table = HostArray::Doubles({1, 2, 3});
    return {
        {"white", [](HostArrayHandle o, int32_t *n, int32_t *e) { return white(o, n, &amp, &seed, e, &st); }},
        {"Gauss", [](HostArrayHandle o, int32_t *n, int32_t *e) { return Gauss(o, n, &amp, &seed, e, &st, &sp); }},
        {"PeriodNoise",
         [](HostArrayHandle o, int32_t *n, int32_t *e) { return PeriodNoise(n, &amp, &seed, o, e, &st); }},
        {"SineWaveQRB",
         [](HostArrayHandle o, int32_t *n, int32_t *e) { return SineWaveQRB(o, n, &amp, &f, &phase, e); }},
        {"TriangleWaveQRB",
         [](HostArrayHandle o, int32_t *n, int32_t *e) { return TriangleWaveQRB(o, n, &amp, &f, &phase, e); }},
        {"SawtoothWaveQRB",
         [](HostArrayHandle o, int32_t *n, int32_t *e) { return SawtoothWaveQRB(o, n, &amp, &f, &phase, e); }},
        {"SquareWaveQRB",
         [](HostArrayHandle o, int32_t *n, int32_t *e) { return SquareWaveQRB(o, n, &amp, &f, &phase, &duty, e); }},
        {"ArbitraryWaveQRB",
         [](HostArrayHandle o, int32_t *n, int32_t *e) {
             return ArbitraryWaveQRB(o, n, &amp, &f, &phase, table, &interp, e);
         }},
        {"SinePtrn", [](HostArrayHandle o, int32_t *n, int32_t *e) { return SinePtrn(o, n, &amp, &phase, &cycles, e); }},
        {"ChirpQRB", [](HostArrayHandle o, int32_t *n, int32_t *e) { return ChirpQRB(o, n, &amp, &f, &f, e); }},
        {"SincWave", [](HostArrayHandle o, int32_t *n, int32_t *e) { return SincWave(o, n, &amp, &delay, &dt, e); }},
        {"ImpulsePtrn", [](HostArrayHandle o, int32_t *n, int32_t *e) { return ImpulsePtrn(o, n, &amp, &index, e); }},
        {"PulsePtrn",
         [](HostArrayHandle o, int32_t *n, int32_t *e) { return PulsePtrn(o, n, &amp, &index, &width, e); }},
        {"Square", [](HostArrayHandle o, int32_t *n, int32_t *e) { return Square(o, n, &amp, &duty, &cycles, e); }},
    };
}

TEST(GeneratorHeadForm, CountsAndResizeFailures) {
    for (const OutHead &h : OutHeads()) {
        SCOPED_TRACE(h.name);
        HostArray out = HostArray::Output<double>();
        // 77 is a marker: it shows that the head really stores a code, also when that code is 0.
        int32_t n = 0, err = 77;
        EXPECT_EQ(h.call(out, &n, &err), 0);
        EXPECT_EQ(err, kErrEmptyInput);
        EXPECT_TRUE(IsEmptied(out));
        err = 77;
        // A null count is treated like a count of 0.
        EXPECT_EQ(h.call(out, nullptr, &err), 0);
        EXPECT_EQ(err, kErrEmptyInput);
        n = 6;
        EXPECT_EQ(h.call(out, &n, &err), 0);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(out.dim(0), 6);
        EXPECT_EQ(h.call(out, &n, nullptr), 0);  // a null error pointer is skipped
        // The host's status 9 must come back as the return value while the error argument gets the
        // library's own code.
        const int64_t resizes = testhost::SweepResizeFailures([&] { return h.call(out, &n, &err); }, 9,
                                                              [&](int64_t, int32_t rc) {
                                                                  EXPECT_EQ(rc, 9);
                                                                  EXPECT_EQ(err, kErrNoMemory);
                                                                  EXPECT_TRUE(IsEmptied(out));
                                                              });
        // Each of these heads sizes its output with exactly one resize; a second one would add a
        // failure path.
        EXPECT_EQ(resizes, 1);
    }
}

// The scratch and the FFT table of the periodic noise: every allocation
// failure stores -20001 (also the result), empties the output, leaks nothing.
TEST(NoiseHeads, PeriodNoiseAllocationFailures) {
    HostArray out = HostArray::Output<double>();
    WichmannHillState st{0, 0, 0};
    int32_t n = 96, seed = 4, err = 0;
    double amp = 1.0;
    // A clean run comes first, so that the sweep below starts from arguments known to work.
    ASSERT_EQ(PeriodNoise(&n, &amp, &seed, out, &err, &st), 0);
    ASSERT_EQ(out.dim(0), 96);
    const int64_t allocs = testhost::SweepAllocFailures(
        [&] { return PeriodNoise(&n, &amp, &seed, out, &err, &st); },
        [&](int64_t k, int32_t rc) {
            // An allocation failure inside the library has no host status to return, so the result
            // and the error argument carry the same code.
            EXPECT_EQ(rc, kErrNoMemory) << k;
            EXPECT_EQ(err, kErrNoMemory) << k;
            EXPECT_TRUE(IsEmptied(out)) << k;
        });
    // Without the allocation hook no failure can be forced and the count means nothing, so the
    // lower bound is checked only when it is enabled.
    if (testhost::AllocHookEnabled()) {
        EXPECT_GE(allocs, 2);
    }
}

TEST(NoiseHeads, CodeReturningChecksAndResults) {
    WichmannHillState st{0, 0, 0};
    BinomialNoiseState cache{};
    HostArray out = HostArray::Output<uint32_t>();
    // A bad trial count or probability gives kErrSelector, a count of 0 or less gives
    // kErrEmptyInput. Each row breaks one rule only, so the table does not fix which check comes
    // first.
    const struct {
        int32_t n, trials;
        double p;
        int32_t code;
    } binomial[] = {{5, -1, 0.5, kErrSelector}, {5, 10, -0.1, kErrSelector}, {5, 10, 1.1, kErrSelector},
                    {5, 10, kNaN, kErrSelector},  // mended: NaN no longer passes
                    {0, 10, 0.5, kErrEmptyInput}, {-3, 10, 0.5, kErrEmptyInput}};
    for (const auto &c : binomial) {
        EXPECT_EQ(BinomialNoiseH(out, c.n, c.trials, 1, &st, &cache, c.p), c.code) << c.trials << " " << c.p;
        EXPECT_TRUE(IsEmptied(out));
    }
    // The ends of the range are valid and exact: with probability 1 all 37 trials succeed, and
    // with 0 trials every sample is 0.
    ASSERT_EQ(BinomialNoiseH(out, 8, 37, 1, &st, &cache, 1.0), 0);
    EXPECT_EQ(out.values<uint32_t>(), std::vector<uint32_t>(8, 37u));
    ASSERT_EQ(BinomialNoiseH(out, 8, 0, 1, &st, &cache, 0.3), 0);
    EXPECT_EQ(out.values<uint32_t>(), std::vector<uint32_t>(8, 0u));
    // The cache record is optional; a null one must not fail the call.
    ASSERT_EQ(BinomialNoiseH(out, 8, 37, 1, &st, nullptr, 0.6), 0);

    HostArray y = HostArray::Output<double>();
    EXPECT_EQ(PoissonNoiseH(y, 5, 1, &st, -1.0), kErrSelector);
    EXPECT_TRUE(IsEmptied(y));
    EXPECT_EQ(PoissonNoiseH(y, 0, 1, &st, 1.0), kErrEmptyInput);
    // A mean of 0 is allowed and yields zeros, whereas a negative mean is refused.
    ASSERT_EQ(PoissonNoiseH(y, 6, 1, &st, 0.0), 0);
    EXPECT_EQ(y.values<double>(), std::vector<double>(6, 0.0));
    ASSERT_EQ(PoissonNoiseH(y, 6, 1, &st, 12.0), 0);
    EXPECT_EQ(GammaNoiseH(y, 5, 0, 1, &st), kErrSelector);
    EXPECT_TRUE(IsEmptied(y));
    EXPECT_EQ(GammaNoiseH(y, -1, 2, 1, &st), kErrEmptyInput);
    // A state that collapses to zero makes the rejection loop give up.
    WichmannHillState dead{30269, 0, 0};
    EXPECT_EQ(GammaNoiseH(y, 5, 7, -1, &dead), kErrNoConvergence);
    EXPECT_TRUE(IsEmptied(y));

    // Resize failures: -20001 (not the host's status), output emptied.
    const std::vector<std::function<int32_t()>> calls = {
        [&] { return BinomialNoiseH(out, 4, 30, 2, &st, &cache, 0.5); },
        [&] { return PoissonNoiseH(y, 4, 2, &st, 3.0); },
        [&] { return GammaNoiseH(y, 4, 3, 2, &st); },
    };
    // Both arrays are checked after each failure, though a call touches only one. The other must
    // still be empty from earlier: y from the dead state above, out from the binomial sweep.
    // Reordering the calls can break this.
    for (const auto &call : calls) {
        testhost::SweepResizeFailures(call, 9, [&](int64_t, int32_t rc) {
            EXPECT_EQ(rc, kErrNoMemory);
            EXPECT_TRUE(IsEmptied(out));
            EXPECT_TRUE(IsEmptied(y));
        });
    }
}

// ------------------------------------------------------------ shuffles

// index[i] names where the element now at i came from, and every element is
// kept exactly once.
template <class T>
void ExpectPermutation(const std::vector<T> &before, const std::vector<T> &after, const std::vector<int32_t> &idx) {
    // The sizes are settled first because the loops below index all three vectors by the same i.
    ASSERT_EQ(after.size(), before.size());
    ASSERT_EQ(idx.size(), before.size());
    std::vector<int32_t> sorted = idx;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, the index must read 0, 1, 2 and so on, which rules out duplicates and also proves
    // that idx[i] is in range before it is used below.
    for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], static_cast<int32_t>(i));
    // Compares the bytes, so the element type needs no equality operator and the values must be
    // moved unchanged.
    for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(std::memcmp(&after[i], &before[idx[i]], sizeof(T)), 0);
}

// Builds n distinct values, such as 1, 4, 7 for numbers, so that an element in the wrong place
// cannot pass for the right one.
template <class T>
std::vector<T> Items(int n) {
    std::vector<T> v(n);
    for (int i = 0; i < n; ++i) {
        // The branch must be chosen at compile time: the cast in the other one would not compile
        // for the complex struct.
        if constexpr (std::is_same_v<T, AnalysisComplex>) {
            v[i] = {i + 0.5, -i * 2.0};
        } else {
            v[i] = static_cast<T>(i * 3 + 1);
        }
    }
    return v;
}

// Drives one element type through both generations of the head. The newer one takes an order flag;
// the older one has none and must match flag 0.
template <class T>
void CheckRiffleHead(int32_t (*head2012)(HostArrayHandle, HostArrayHandle, int32_t, WichmannHillState *, int32_t),
                     int32_t (*older)(HostArrayHandle, HostArrayHandle, int32_t, WichmannHillState *)) {
    for (int n : {1, 2, 17, 1000}) {
        for (int32_t flag : {0, 1}) {
            // The head shuffles x in place, so the original order is kept here for the comparison.
            const std::vector<T> before = Items<T>(n);
            HostArray x = HostArray::Of(before);
            HostArray index = HostArray::Output<int32_t>();
            WichmannHillState st{0, 0, 0};
            ASSERT_EQ(head2012(x, index, 1234, &st, flag), 0);
            ExpectPermutation(before, x.values<T>(), index.values<int32_t>());
            if (n == 1) {
                EXPECT_EQ(index.values<int32_t>(), std::vector<int32_t>{0});
            }
            if (flag == 0) {
                HostArray x2 = HostArray::Of(before), index2 = HostArray::Output<int32_t>();
                // A fresh record and the same seed make both heads draw the same numbers; reusing
                // st would continue its stream instead.
                WichmannHillState st2{0, 0, 0};
                ASSERT_EQ(older(x2, index2, 1234, &st2), 0);
                EXPECT_EQ(index2.values<int32_t>(), index.values<int32_t>());
            }
        }
    }
    // The two orders give different permutations of the same state.
    std::vector<int32_t> perm[2];
    for (int32_t flag : {0, 1}) {
        HostArray x = HostArray::Of(Items<T>(50)), index = HostArray::Output<int32_t>();
        WichmannHillState st{0, 0, 0};
        ASSERT_EQ(head2012(x, index, 8, &st, flag), 0);
        perm[flag] = index.values<int32_t>();
    }
    EXPECT_NE(perm[0], perm[1]);
    // Empty x, and resize failures: both arrays emptied.
    HostArray empty = HostArray::NullBlock(), index = HostArray::Output<int32_t>();
    EXPECT_EQ(head2012(empty, index, 1, nullptr, 1), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(index));
    HostArray x = HostArray::Of(Items<T>(9));
    // The first resize is set to fail with -5, but the head must return kErrNoMemory.
    StandInFailResizeAt(1, -5);  // the index array is the one resize
    EXPECT_EQ(head2012(x, index, 1, nullptr, 1), kErrNoMemory);
    // Clears the forced failure so that it cannot reach a later resize.
    StandInFailResizeAt(0, 0);
    // The caller's data is given up as well: x is emptied along with the index, so no
    // half-finished pair of arrays is left.
    EXPECT_TRUE(IsEmptied(x));
    EXPECT_TRUE(IsEmptied(index));
}

TEST(RiffleHeads, PermuteEveryElementType) {
    CheckRiffleHead<double>(RiffleArrayDBL2012_head, RiffleArrayDBL_head);
    CheckRiffleHead<int32_t>(RiffleArrayInt2012_head, RiffleArrayInt_head);
    CheckRiffleHead<AnalysisComplex>(RiffleArrayCDB2012_head, RiffleArrayCDB_head);
}

TEST(RiffleHeads, IntNumIsAPermutationOfTheRange) {
    for (int32_t flag : {0, 1}) {
        HostArray out = HostArray::Output<int32_t>();
        WichmannHillState st{0, 0, 0};
        ASSERT_EQ(RiffleIntNum2012_head(out, 500, 77, &st, flag), 0);
        std::vector<int32_t> p = out.values<int32_t>(), id(500);
        std::iota(id.begin(), id.end(), 0);
        // Must come before the sort, which turns a correct permutation into the identity.
        EXPECT_NE(p, id);
        std::sort(p.begin(), p.end());
        EXPECT_EQ(p, id);
        // The same state through a shuffled array gives the same index.
        if (flag == 0) {
            HostArray older = HostArray::Output<int32_t>();
            WichmannHillState st2{0, 0, 0};
            ASSERT_EQ(RiffleIntNum_head(older, 500, 77, &st2), 0);
            // The first call has already advanced st, so the comparison repeats the newer head
            // from a zeroed record.
            WichmannHillState st3{0, 0, 0};
            ASSERT_EQ(RiffleIntNum2012_head(out, 500, 77, &st3, 0), 0);
            EXPECT_EQ(older.values<int32_t>(), out.values<int32_t>());
        }
    }
    HostArray out = HostArray::Output<int32_t>();
    EXPECT_EQ(RiffleIntNum2012_head(out, 0, 1, nullptr, 1), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(out));
    // The host fails with status 3, and the result is still the library's own code, as with the
    // array shuffles.
    testhost::SweepResizeFailures([&] { return RiffleIntNum_head(out, 10, 1, nullptr); }, 3,
                                  [&](int64_t, int32_t rc) {
                                      EXPECT_EQ(rc, kErrNoMemory);
                                      EXPECT_TRUE(IsEmptied(out));
                                  });
}

}  // namespace
