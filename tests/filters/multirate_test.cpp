// Polyphase multirate FIR cores against scipy's upfirdn (committed table),
// delay removal, streaming equal to one call bit for bit, and the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/multirate.h"

namespace {

using namespace multirate;

#include "ref_multirate.inc"

// Checks the multirate FIR cores by driving them through Stream, which keeps taps, delay state and
// the skip and phase counters between calls. start must come first, since it sizes the state and
// sets the counters, and each feed then works out its output count, runs the core for the mode and
// leaves the counters ready for the next block. The results are compared with reference samples,
// with a single call over the whole signal, or with small cases worked by hand. Re and Im let the
// same checks run on real and complex, float and double signals.
inline double Re(double v) { return v; }
inline double Re(float v) { return v; }
inline double Re(const complexnum &v) { return v.re; }
inline double Re(const complexfloat &v) { return v.re; }
inline double Im(double) { return 0; }
inline double Im(float) { return 0; }
inline double Im(const complexnum &v) { return v.im; }
inline double Im(const complexfloat &v) { return v.im; }

template <class T>
T Make(double re, double im) {
    // The branches are chosen at compile time, so only the one that fits T has to compile. Real
    // types drop the imaginary part.
    if constexpr (std::is_same_v<T, complexnum>) return {re, im};
    else if constexpr (std::is_same_v<T, complexfloat>) return {static_cast<float>(re), static_cast<float>(im)};
    else return static_cast<T>(re);
}

template <class T>
bool SameBits(const T &a, const T &b) {
    // Bytes are compared, so -0 and 0 count as different and complex types need no equality
    // operator.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// What a per-mode head does around a core, on plain vectors: the reset, the
// output count and the core call.
template <class T>
struct Stream {
    // The tests fill this struct with brace lists in member order, so reordering the fields
    // changes what those lists mean.
    int mode, L, M;
    std::vector<Real<T>> h;
    Real<T> gain;
    std::vector<T> state;
    int32_t skip = 0, phase = 0;

    errnum start(bool removeDelay) {
        // The length 1 stands for a nonempty input, because a length of 0 makes the check answer
        // with a warning.
        const errnum rc = MultiRateFIRCheck(1, static_cast<int64_t>(h.size()) - 1, mode, L, M, true, removeDelay,
                                            &skip, &phase);
        // Errors are negative. They return before the state is sized, so feed must not be called
        // after one.
        if (rc < 0) return rc;
        state.assign(StateLength(mode, h.size(), L, M), T{});
        // The check gives the phase in one form and the decimating cores keep it in another: 3
        // with M = 4 is stored as 1. The other two modes take no phase.
        if (mode == kDecimate || mode == kRational) phase = StoredPhaseAtReset(phase, M);
        return rc;
    }
    std::vector<T> feed(const std::vector<T> &x) {
        const int n = static_cast<int>(x.size());
        // The count depends on skip and phase, which the core updates through pointers, so it has
        // to be taken before the core runs.
        const int64_t N = OutputCount(mode, n, L, M, skip, phase);
        // The extra element gives the core real storage even when the block yields no output. It
        // is cut off again before returning.
        std::vector<T> y(N + 1);
        const sizenum order = static_cast<sizenum>(h.size()) - 1;
        switch (mode) {
            case kSingle: zmMultiRateFIRSingle(x.data(), n, y.data(), state.data(), h.data(), order, &skip, gain); break;
            case kInterpolate:
                zmMultiRateFIRInterp(x.data(), n, y.data(), state.data(), L, h.data(), order, &skip, gain);
                break;
            case kDecimate:
                zmMultiRateFIRDecimate(x.data(), n, y.data(), state.data(), M, h.data(), order, &skip, &phase, gain);
                break;
            default:
                zmMultiRateFIRRational(x.data(), n, y.data(), state.data(), L, M, h.data(), order, &skip, &phase,
                                       gain);
        }
        y.resize(N);
        return y;
    }
    std::vector<T> blocks(const std::vector<T> &x, size_t block) {
        std::vector<T> out;
        for (size_t at = 0; at < x.size(); at += block) {
            // The last block is shorter when the block size does not divide the signal length.
            std::vector<T> b(x.begin() + at, x.begin() + std::min(x.size(), at + block));
            const auto y = feed(b);
            out.insert(out.end(), y.begin(), y.end());
        }
        return out;
    }
};

template <class T>
std::vector<T> Signal(const std::vector<double> &x) {
    std::vector<T> v;
    // The imaginary part is -2 times the real part. Real taps keep that ratio, so the expected
    // output is -2 times the real reference and swapped or mixed parts would show.
    for (double s : x) v.push_back(Make<T>(s, -2.0 * s));
    return v;
}

// Candidates of the reference w at the filter rate: every M-th sample from
// the first index t >= D with t = D mod M, times g.
std::vector<double> Candidates(const std::vector<double> &w, int M, int D, double g) {
    std::vector<double> c;
    // The first index that qualifies is D itself: D = 3 and M = 2 pick w[3], w[5], w[7] and so on.
    for (size_t t = D; t < w.size(); t += M) c.push_back(g * w[t]);
    return c;
}

template <class T>
void CheckAgainstReference(double tol) {
    const double gain = 0.75;
    for (const auto &ref : kMultirateRefs) {
        const int order = static_cast<int>(ref.h.size()) - 1;
        std::vector<int> modes = ref.L == 1 ? std::vector<int>{kSingle, kDecimate} : std::vector<int>{kInterpolate, kRational};
        for (int mode : modes) {
            for (int M : {1, 2, 3, 4}) {
                // Single rate and interpolation do not decimate, so running them for M above 1
                // would only repeat the same test.
                if ((mode == kSingle || mode == kInterpolate) && M != 1) continue;
                for (bool removeDelay : {false, true}) {
                    // The delay is order / 2 samples at the filter rate, a whole number only for
                    // even orders. start refuses the odd ones.
                    if (removeDelay && order % 2 != 0) continue;
                    SCOPED_TRACE(::testing::Message() << ref.name << " mode " << mode << " M " << M << " delay "
                                                      << removeDelay);
                    Stream<T> s{mode, ref.L, M, std::vector<Real<T>>(ref.h.begin(), ref.h.end()),
                                static_cast<Real<T>>(gain)};
                    ASSERT_EQ(s.start(removeDelay), kOk);
                    const auto y = s.feed(Signal<T>(kMrInput));
                    // The expected scale is gain * L, because the cores make up for the factor L
                    // that is lost when zeros are inserted between inputs.
                    const auto want = Candidates(ref.w, M, removeDelay ? order / 2 : 0, gain * ref.L);
                    ASSERT_EQ(y.size(), want.size());
                    for (size_t k = 0; k < y.size(); ++k) {
                        EXPECT_NEAR(Re(y[k]), want[k], tol) << k;
                        // The imaginary values are twice as large, so their tolerance doubles too.
                        if (!std::is_floating_point_v<T>) EXPECT_NEAR(Im(y[k]), -2.0 * want[k], 2 * tol) << k;
                    }
                }
            }
        }
    }
}

TEST(Multirate, DoubleMatchesUpfirdn) {
    CheckAgainstReference<double>(1e-13);
    CheckAgainstReference<complexnum>(1e-13);
}

TEST(Multirate, FloatMatchesUpfirdn) {
    CheckAgainstReference<float>(1e-5);
    CheckAgainstReference<complexfloat>(1e-5);
}

template <class T>
void CheckStreaming() {
    std::vector<double> raw(301);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = std::sin(0.37 * i) + 0.01 * i;
    const auto x = Signal<T>(raw);
    // 23 taps give the even order 22, so delay removal is allowed and drops 11 samples at the
    // filter rate.
    std::vector<Real<T>> h(23);
    for (size_t j = 0; j < h.size(); ++j) h[j] = static_cast<Real<T>>(1.0 / (1.0 + j) - 0.04 * j);
    struct Case { int mode, L, M; };
    // The last two cases put L = 30 and M = 40 above the 23 taps. Some sub-phases then have no
    // tap, and with block 1 most decimating calls return nothing, yet the counters must still
    // advance.
    for (Case c : {Case{kSingle, 1, 1}, Case{kInterpolate, 4, 1}, Case{kDecimate, 1, 5}, Case{kRational, 3, 7},
                   Case{kRational, 30, 4}, Case{kDecimate, 1, 40}}) {
        Stream<T> whole{c.mode, c.L, c.M, h, static_cast<Real<T>>(1.5)};
        ASSERT_EQ(whole.start(true), kOk);
        const auto one = whole.feed(x);
        for (size_t block : {1, 7, 4096}) {
            SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " L " << c.L << " M " << c.M << " block " << block);
            Stream<T> s{c.mode, c.L, c.M, h, static_cast<Real<T>>(1.5)};
            ASSERT_EQ(s.start(true), kOk);
            const auto got = s.blocks(x, block);
            ASSERT_EQ(got.size(), one.size());
            for (size_t k = 0; k < got.size(); ++k) ASSERT_TRUE(SameBits(got[k], one[k])) << k;
            // Equal outputs alone would not show a wrong end state, so the counters are compared
            // to make sure a later block would line up too.
            EXPECT_EQ(s.skip, whole.skip);
            EXPECT_EQ(s.phase, whole.phase);
        }
    }
}

TEST(Multirate, BlocksEqualOneCallBitForBit) {
    CheckStreaming<double>();
    CheckStreaming<float>();
    CheckStreaming<complexnum>();
    CheckStreaming<complexfloat>();
}

TEST(Multirate, DelayRemovalCounters) {
    // Decimation by 4 with order 6: delay 3, skip 0, check phase 3, stored 1.
    int32_t skip = 9, phase = 9;
    EXPECT_EQ(MultiRateFIRCheck(5, 6, kDecimate, 1, 4, true, true, &skip, &phase), kOk);
    EXPECT_EQ(skip, 0);
    EXPECT_EQ(phase, 3);
    EXPECT_EQ(StoredPhaseAtReset(phase, 4), 1);
    // L = 3, M = 2, order 6: skip 1, stored phase 1, y[0] = 3·gain·w[3].
    EXPECT_EQ(MultiRateFIRCheck(5, 6, kRational, 3, 2, true, true, &skip, &phase), kOk);
    // skip counts outputs, not inputs. The delay of 3 splits into skip * M + phase: 1 * 2 + 1
    // here, and 0 * 4 + 3 in the decimation case above.
    EXPECT_EQ(skip, 1);
    EXPECT_EQ(StoredPhaseAtReset(phase, 2), 1);
    // Single rate, five taps: the first block loses two samples, later ones none.
    Stream<double> s{kSingle, 1, 1, {1, 2, 3, 2, 1}, 1.0};
    ASSERT_EQ(s.start(true), kOk);
    EXPECT_EQ(s.feed(std::vector<double>(10, 1.0)).size(), 8u);
    EXPECT_EQ(s.feed(std::vector<double>(10, 1.0)).size(), 10u);
}

TEST(Multirate, CheckCodesInOrder) {
    struct Case { int64_t n, order; int mode, L, M; bool reset, delay; int32_t skip; errnum want; };
    // The early rows break several rules at once, so the code returned shows which check runs
    // first: the order, then L and M, then the mode, then a negative skip.
    const Case cases[] = {
        {5, -1, 9, 0, 0, false, false, -1, kErrMomentOrder},
        {5, 4, 9, 0, 1, false, false, -1, kErrNotPositive},  // L = 0 refused even where unused
        {5, 4, 9, 1, 0, false, false, -1, kErrNotPositive},
        {5, 4, 4, 1, 1, false, false, -1, kErrSelector},
        {5, 4, 0, 1, 1, false, false, -1, kErrNegativeOrder},
        {5, 5, 0, 1, 1, true, true, 0, kErrFilterGain},      // odd order, delay removal at a reset
        {5, 5, 0, 1, 1, false, true, 0, kOk},                // removeDelay ignored without reset
        {0, 5, 0, 1, 1, false, false, 0, kWarnEmptyCoefficients},
    };
    for (const Case &c : cases) {
        // The check writes through these pointers, so each row works on its own copies.
        int32_t skip = c.skip, phase = 0;
        EXPECT_EQ(MultiRateFIRCheck(c.n, c.order, c.mode, c.L, c.M, c.reset, c.delay, &skip, &phase), c.want)
            << c.n << " " << c.order << " " << c.mode;
    }
}

TEST(Multirate, PhaseOutsideRangeIsReducedModuloM) {
    // A caller-made phase keeps its congruence class: 5, -3 and 1 with M = 4
    // give the same outputs, never an index past the taps.
    std::vector<double> x(40);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::cos(0.3 * i);
    std::vector<std::vector<double>> outs;
    // 5 - 4, -3 + 4 and 4001 - 4 * 1000 all equal 1. The negative value matters because the C++
    // remainder of -3 by 4 is -3, which would be a negative index.
    for (int32_t given : {1, 5, -3, 4001}) {
        for (int mode : {kDecimate, kRational}) {
            Stream<double> s{mode, mode == kRational ? 3 : 1, 4, {0.5, 1, 0.25, -0.5, 0.125}, 1.0};
            ASSERT_EQ(s.start(false), kOk);
            int32_t skip = 0, phase = given;
            ASSERT_EQ(MultiRateFIRCheck(40, 4, mode, s.L, 4, false, false, &skip, &phase), kOk);
            EXPECT_EQ(phase, 1);
            // This phase is already in stored form, so it replaces the one set by start without
            // another conversion.
            s.phase = phase;
            outs.push_back(s.feed(x));
        }
    }
    // Decimating and rational results alternate in outs, so entry k is compared with entry 0 or 1
    // of the same mode, both made with phase 1.
    for (size_t k = 2; k < outs.size(); ++k) EXPECT_EQ(outs[k], outs[k % 2]);
}

TEST(Multirate, RationalPhasesBeyondTheTapsAreZero) {
    // L = 5 with three taps: sub-phases 3 and 4 hold no tap.
    Stream<double> s{kRational, 5, 1, {1, 2, 3}, 1.0};
    ASSERT_EQ(s.start(false), kOk);
    const auto y = s.feed({1, 10});
    ASSERT_EQ(y.size(), 10u);
    // Each input owns five outputs scaled by L = 5: input 1 gives 5 * {1, 2, 3, 0, 0} and input 10
    // gives ten times that. Three taps are too few to overlap the next input.
    const double want[] = {5, 10, 15, 0, 0, 50, 100, 150, 0, 0};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(y[k], want[k]) << k;
}

TEST(Multirate, SkipBeyondTheBlockDropsItAll) {
    Stream<double> s{kDecimate, 1, 2, {1, 1}, 1.0};
    ASSERT_EQ(s.start(false), kOk);
    // This is set after start, which would overwrite it.
    s.skip = 7;
    EXPECT_TRUE(s.feed(std::vector<double>(10, 1.0)).empty());
    // Ten inputs with M = 2 offer five outputs. All five are dropped and 7 - 5 = 2 remain to skip,
    // so the next ten inputs return 5 - 2 = 3.
    EXPECT_EQ(s.skip, 2);
    EXPECT_EQ(s.feed(std::vector<double>(10, 1.0)).size(), 3u);
    EXPECT_EQ(s.skip, 0);
}

}  // namespace
