// Streams: 10^5 values generated in blocks of 1, 7 and 1000 with the
// caller's state carried from call to call equal one call, bit for bit, for
// every noise head, for the modulators, and for the phase waves at
// frequencies whose phase arithmetic is exact (a dyadic fraction of a
// cycle). The sine restarts its recurrence from the carried phase on every
// call, so its blocks agree with one call to rounding (1e-9), as do the
// phase waves at a frequency whose phase steps round.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "generation_heads.h"

namespace {

using namespace generation_test;

// Two of the block sizes divide this evenly. Size 7 does not: 7 * 14285 = 99995, so its last block
// has 5 values and a short final call is tested as well.
constexpr int kTotal = 100000;

// What a caller carries between calls.
struct Carried {
    // The zeros are no usable seed. The first call passes a positive seed that fills the state,
    // and later calls go on from what it holds.
    WichmannHillState st{0, 0, 0};
    GaussNoiseState spare{0, 0, 0.0};
    BinomialNoiseState cache{};
    double phase = 0.0;
    double peak = 0.0;
    bool first = true;
    // Gives the seed on the first use and -1 after it, which tells the head to go on from the
    // carried state. It changes `first`, so a block must use it exactly once for each head call.
    int32_t seed() {
        const int32_t s = first ? 20261226 : -1;
        first = false;
        return s;
    }
};

// Generates `count` values starting at global sample `offset` and appends
// them to `out`.
using Block = std::function<void(Carried &, int count, int offset, std::vector<double> &out)>;

// One stream under test. A block keeps nothing of its own between calls: all that carries over is
// in Carried, so a fresh Carried restarts the stream.
struct StreamCase {
    std::string name;
    Block block;
    double tolerance;  // 0: bit for bit
};

// Adds at the end, so after any number of blocks the value at index k is global sample k.
void Append(const HostArray &a, std::vector<double> &out) {
    const std::vector<double> v = a.values<double>();
    out.insert(out.end(), v.begin(), v.end());
}

// A head of the generator form with scalars by pointer.
template <class Call>
Block OutBlock(Call call) {
    // Each call gets a new output array and its own copies of the count and code, so only `c` can
    // link two calls. An ASSERT in here leaves just this lambda; the test has to look for the
    // failure itself.
    return [call](Carried &c, int count, int, std::vector<double> &out) {
        HostArray a = HostArray::Output<double>();
        int32_t n = count, err = 0;
        ASSERT_EQ(call(c, a.handle(), &n, &err), 0);
        ASSERT_EQ(err, 0);
        Append(a, out);
    };
}

// The input depends on the global index alone, so a sample is the same whichever block it falls
// in. For k = 1 it is 0.04 + 41 * 0.01 = 0.45, as 7919 % 101 is 41. The largest product, 99999 *
// 7919, is about 7.9e8 and fits an int.
double Modulation(int k) { return 40.0 * std::sin(0.001 * k) + ((k * 7919) % 101) * 0.01; }

// The modulators work in place: `x` goes in as modulation and comes out as signal. Unlike the
// other blocks this one needs `offset`, to build the same input that the single call sees at those
// samples.
Block ModBlock(bool frequency) {
    return [frequency](Carried &c, int count, int offset, std::vector<double> &out) {
        std::vector<double> x(count);
        for (int k = 0; k < count; ++k) x[k] = Modulation(offset + k);
        double end = 0.0;
        // Peak and phase are the carried state here. `end` is a result of the single call and is
        // dropped.
        ASSERT_EQ((frequency ? FreqMod : PhasMod)(count, &end, x.data(), &c.peak, &c.phase, 1e-4, 1000.0), 0);
        out.insert(out.end(), x.begin(), x.end());
    };
}

// Builds the list anew on each call. The test and the name generator both look cases up by index,
// so the order must be the same every time.
std::vector<StreamCase> Cases() {
    // Static, so the arbitrary wave's lambda can use it without a capture and it outlives every
    // returned case.
    static HostArray table = [] {
        std::vector<double> t(45);
        for (int k = 0; k < 45; ++k) t[k] = std::cos(k * 0.3) + 0.01 * k;
        return HostArray::Of(t);
    }();
    std::vector<StreamCase> cases;
    auto noise = [&](const char *name, auto call) { cases.push_back({name, OutBlock(call), 0.0}); };
    noise("white", [](Carried &c, HostArrayHandle o, int32_t *n, int32_t *e) {
        double a = 2.5;
        int32_t s = c.seed();
        return white(o, n, &a, &s, e, &c.st);
    });
    noise("Gauss", [](Carried &c, HostArrayHandle o, int32_t *n, int32_t *e) {
        double a = 1.5;
        // This head is continued with seed 0, not the -1 of seed(), so it handles `first` itself.
        // Both of its states, `st` and `spare`, travel between calls.
        int32_t s = c.first ? 77 : 0;
        c.first = false;
        return Gauss(o, n, &a, &s, e, &c.st, &c.spare);
    });
    // For heads that take the count by value and hand their code back as the return value, with no
    // separate error argument.
    auto coded = [&](const char *name, auto call) {
        cases.push_back({name,
                         [call](Carried &c, int count, int, std::vector<double> &out) {
                             HostArray a = HostArray::Output<double>();
                             ASSERT_EQ(call(c, a.handle(), count), 0);
                             Append(a, out);
                         },
                         0.0});
    };
    // The mean counts, trials * p, are 3.6, 0.4 and 280, so the rows lie far apart in the
    // parameter range.
    const struct {
        const char *name;
        int32_t trials;
        double p;
    } binomial[] = {{"binomial direct", 12, 0.3}, {"binomial product", 80, 0.005}, {"binomial rejection", 400, 0.7}};
    for (const auto &b : binomial) {
        // Copies, because `b` refers to an array local to this function while the lambda is called
        // after it has returned.
        const int32_t trials = b.trials;
        const double p = b.p;
        cases.push_back({b.name,
                         [trials, p](Carried &c, int count, int, std::vector<double> &out) {
                             // This head writes 32-bit counts. A double holds each of them
                             // exactly, so the comparison in doubles is still exact.
                             HostArray a = HostArray::Output<uint32_t>();
                             ASSERT_EQ(BinomialNoiseH(a, count, trials, c.seed(), &c.st, &c.cache, p), 0);
                             for (uint32_t v : a.values<uint32_t>()) out.push_back(v);
                         },
                         0.0});
    }
    // The two Poisson cases differ only in the last argument, 3.5 against 50.
    coded("poisson product", [](Carried &c, HostArrayHandle o, int n) { return PoissonNoiseH(o, n, c.seed(), &c.st, 3.5); });
    coded("poisson rejection",
          [](Carried &c, HostArrayHandle o, int n) { return PoissonNoiseH(o, n, c.seed(), &c.st, 50.0); });
    // As with Poisson, a small and a large parameter (4 and 11) make two cases of one head.
    coded("gamma product", [](Carried &c, HostArrayHandle o, int n) { return GammaNoiseH(o, n, 4, c.seed(), &c.st); });
    coded("gamma rejection", [](Carried &c, HostArrayHandle o, int n) { return GammaNoiseH(o, n, 11, c.seed(), &c.st); });

    cases.push_back({"FreqMod", ModBlock(true), 0.0});
    cases.push_back({"PhasMod", ModBlock(false), 0.0});

    // Phase waves: f = 1/128 cycle (2.8125 degrees a sample, exact).
    using WaveFn = int32_t (*)(HostArrayHandle, int32_t *, double *, double *, double *, int32_t *);
    const struct {
        const char *name;
        WaveFn fn;
    } waves[] = {{"triangle", TriangleWaveQRB}, {"sawtooth", SawtoothWaveQRB}, {"sine", SineWaveQRB}};
    for (const auto &w : waves) {
        // 360 / 128 = 2.8125 has an exact binary form, so adding it to the phase loses nothing.
        // 360 * 0.0123456 does not, and its rounding depends on where the calls are split.
        for (double f : {1.0 / 128.0, 0.0123456}) {
            const WaveFn fn = w.fn;
            // The sine is left out even at the dyadic frequency, since its tolerance comes from
            // the recurrence and not from the phase step.
            const bool exact = f == 1.0 / 128.0 && fn != SineWaveQRB;
            cases.push_back({std::string(w.name) + (f == 1.0 / 128.0 ? " dyadic" : " generic"),
                             OutBlock([fn, f](Carried &c, HostArrayHandle o, int32_t *n, int32_t *e) {
                                 // The start phase of 30 is set before the first call only.
                                 // Setting it each time would overwrite the phase the head handed
                                 // back and restart the wave at every block.
                                 double a = 1.25, freq = f;
                                 if (c.first) c.phase = 30.0, c.first = false;
                                 return fn(o, n, &a, &freq, &c.phase, e);
                             }),
                             exact ? 0.0 : 1e-9});
        }
    }
    cases.push_back({"square dyadic", OutBlock([](Carried &c, HostArrayHandle o, int32_t *n, int32_t *e) {
                         // The step is 360 / 64 = 5.625 degrees, exact, and the phase starts from
                         // the 0 in Carried.
                         double a = 1.0, f = 1.0 / 64.0, duty = 30.0;
                         return SquareWaveQRB(o, n, &a, &f, &c.phase, &duty, e);
                     }),
                     0.0});
    // Table of 45 entries: 45/360 and 360/45 are exact, and so is the step.
    cases.push_back({"arbitrary dyadic", OutBlock([](Carried &c, HostArrayHandle o, int32_t *n, int32_t *e) {
                         // A step is 45 / 256 = 0.17578125 table entries, a dyadic fraction.
                         double a = 1.0, f = 1.0 / 256.0;
                         int32_t interp = 1;
                         return ArbitraryWaveQRB(o, n, &a, &f, &c.phase, table, &interp, e);
                     }),
                     0.0});
    return cases;
}

// The parameter is an index into Cases(), not the case itself.
class Streams : public ::testing::TestWithParam<size_t> {};

TEST_P(Streams, BlocksEqualOneCall) {
    // A copy, since the vector returned by Cases() is gone at the end of this statement.
    const StreamCase c = Cases()[GetParam()];
    SCOPED_TRACE(c.name);
    std::vector<double> whole;
    {
        Carried carried;
        c.block(carried, kTotal, 0, whole);
    }
    // Also catches a failed ASSERT inside the block, which would leave `whole` short, before the
    // loops below index it.
    ASSERT_EQ(whole.size(), static_cast<size_t>(kTotal));
    for (int blockSize : {1, 7, 1000}) {
        // Each block size starts its stream afresh, with the same first seed and phase as the
        // single call.
        Carried carried;
        std::vector<double> parts;
        for (int done = 0; done < kTotal; done += blockSize) {
            c.block(carried, std::min(blockSize, kTotal - done), done, parts);
            // A failed ASSERT in the block returned only from the block; without this check the
            // loop would go on with a broken stream.
            if (HasFatalFailure()) return;
        }
        // At block size 1 a pass makes 100000 calls, so the log of resizes is dropped before the
        // next pass.
        StandInClearResizeLog();
        ASSERT_EQ(parts.size(), whole.size()) << blockSize;
        int differing = 0;
        double worst = 0.0;
        // Counts and the largest gap are gathered first, so a broken stream gives one message and
        // not up to 100000.
        for (int k = 0; k < kTotal; ++k) {
            if (parts[k] != whole[k]) ++differing;
            worst = std::max(worst, std::fabs(parts[k] - whole[k]));
        }
        if (c.tolerance == 0.0) {
            EXPECT_EQ(differing, 0) << "block " << blockSize << ", worst " << worst;
        } else {
            EXPECT_LE(worst, c.tolerance) << "block " << blockSize;
        }
    }
}

// The range is half open and taken from the list's size, so a case added to Cases() is run without
// a change here.
INSTANTIATE_TEST_SUITE_P(EveryHead, Streams, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             std::string n = Cases()[info.param].name;
                             // Test names may hold only letters, digits and underscores: "sine
                             // dyadic" becomes "sine_dyadic". Case names must stay distinct after
                             // this.
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
