// Arbitrary-ratio resampling cores: kernel geometry and weights, both
// engines against direct evaluation of the interpolation formula, streaming
// equal to one call, multi-channel equal to each channel, and the codes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "resample/resample_kernel.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Hann-windowed sinc, K zero crossings per side, O values per sample; both
// ends are exactly zero, so a tap on the table's edge weighs nothing.
std::vector<double> SincTable(int K, int O) {
    const int L = 2 * K * O + 1;
    const double c = (L - 1) / 2.0;
    std::vector<double> t(static_cast<size_t>(L));
    for (int i = 0; i < L; ++i) {
        const double u = (i - c) / O;
        const double s = u == 0 ? 1.0 : std::sin(M_PI * u) / (M_PI * u);
        t[static_cast<size_t>(i)] = s * (0.5 + 0.5 * std::cos(M_PI * (i - c) / c)) / O;
    }
    t.front() = 0;
    t.back() = 0;
    return t;
}

std::vector<double> Noise(int n, unsigned seed) {
    std::mt19937_64 g(seed);
    std::normal_distribution<double> d;
    std::vector<double> x(static_cast<size_t>(n));
    for (double &v : x) v = d(g);
    return x;
}

ResampleTable Table(const std::vector<double> &t, int O) { return ResampleTable{t.data(), static_cast<int>(t.size()), O}; }

// The interpolation formula evaluated directly: step * sum over the stream
// samples j whose table index tau = c + (j - p)*step lies in [0, L-1] of
// w(tau)*x[j], w the nearest or the linearly interpolated table value.
// *scale receives step * sum |w x|, the size rounding errors scale with.
double Direct(const std::vector<double> &table, int O, double r, const std::vector<double> &x, double p,
              bool nearest, double *scale) {
    const double L = static_cast<double>(table.size());
    const double step = O / std::min(std::max(r, 1.0), static_cast<double>(O));
    const double c = (L - 1) / 2;
    double sum = 0, abs = 0;
    for (size_t j = 0; j < x.size(); ++j) {
        const double tau = c + (static_cast<double>(j) - p) * step;
        if (tau < 0 || tau > L - 1) continue;
        double w;
        if (nearest) {
            w = table[static_cast<size_t>(std::floor(tau + 0.5))];
        } else {
            const size_t i = static_cast<size_t>(std::floor(tau));
            w = i + 1 < table.size() ? table[i] + (tau - static_cast<double>(i)) * (table[i + 1] - table[i]) : table[i];
        }
        sum += w * x[j];
        abs += std::fabs(w * x[j]);
    }
    *scale = step * abs;
    return step * sum;
}

// A constant-ratio stream on the core, set up as a reset does.
template <class T = double>
struct ConstStream {
    std::vector<double> table;
    int O;
    std::vector<T> history;
    std::vector<double> weights;
    ResampleKernel<T> k;
    int antiAlias;
    ConstStream(std::vector<double> t, int o, double ratio, double start, int interpolation, int aa)
        : table(std::move(t)), O(o), antiAlias(aa) {
        const ResampleSpan s = ResampleKernelSpan(static_cast<int>(table.size()), O, ratio, 0.0);
        history.resize(static_cast<size_t>(s.first + s.last + 1));
        weights.resize(history.size());
        k.history = history.data();
        k.historyLength = static_cast<int>(history.size());
        k.weights = weights.data();
        k.weightsLength = static_cast<int>(weights.size());
        k.interpolation = interpolation;
        k.ratio = ratio;
        k.position = static_cast<ptrdiff_t>(std::floor(start));
        k.fraction = start - std::floor(start);
    }
    void push(const T *x, int n, std::vector<T> &out) {
        const int64_t due = ResampleConstDue(Table(table, O), k, n, antiAlias, INT32_MAX);
        ASSERT_GE(due, 0);
        std::vector<T> y(static_cast<size_t>(due));
        sizenum produced = -1;
        errnum rc;
        if constexpr (sizeof(T) == sizeof(double)) {
            rc = zmResampleConst(x, n, Table(table, O), k, y.data(), static_cast<int>(due), &produced, antiAlias);
        } else {
            rc = zmCxResampleConst(x, n, Table(table, O), k, y.data(), static_cast<int>(due), &produced, antiAlias);
        }
        ASSERT_EQ(rc, kOk);
        ASSERT_EQ(produced, due);
        out.insert(out.end(), y.begin(), y.end());
    }
    std::vector<T> run(const std::vector<T> &x, int block) {
        std::vector<T> out;
        for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block)) {
            push(x.data() + at, static_cast<int>(std::min<size_t>(static_cast<size_t>(block), x.size() - at)), out);
        }
        return out;
    }
};

TEST(ResampleKernel, SpanGeometry) {
    // L = 2KO + 1 at ratio 1 and fraction 0: 2K + 1 taps, the last on L - 1.
    for (const int O : {1, 4, 16}) {
        const int K = 5, L = 2 * K * O + 1;
        const ResampleSpan s = ResampleKernelSpan(L, O, 1.0, 0.0);
        EXPECT_EQ(s.first + s.last, 2 * K + 1) << O;
        EXPECT_EQ(s.tableStart + (s.first + s.last - 1) * s.step, L - 1.0) << O;
        EXPECT_EQ(s.tableStart, 0.0);
    }
    // Stretched by 4 (O = 16): about four times the taps at a quarter step.
    const ResampleSpan wide = ResampleKernelSpan(161, 16, 4.0, 0.0);
    EXPECT_EQ(wide.step, 4.0);
    EXPECT_EQ(wide.first + wide.last, 41);
    // The stretch stops at O: step never falls below one table entry.
    EXPECT_EQ(ResampleKernelSpan(161, 16, 1000.0, 0.3).step, 1.0);
    // Ratios below 1 use the prototype as it is.
    EXPECT_EQ(ResampleKernelSpan(161, 16, 0.25, 0.0).step, 16.0);
    // A one-value table is a one-tap kernel at fraction 0.
    const ResampleSpan one = ResampleKernelSpan(1, 1, 1.0, 0.0);
    EXPECT_EQ(one.first, 1);
    EXPECT_EQ(one.last, 0);
}

TEST(ResampleKernel, NearestRoundsHalfUpAndLinearInterpolates) {
    const std::vector<double> t = {0, 10, 20, 30, 40};
    double w[4] = {};
    ResampleKernel<double> k;
    k.weights = w;
    k.weightsLength = 4;
    // O = 2, fraction 0.25: taps read the table at 1.5 and 3.5.
    k.interpolation = 1;
    ASSERT_EQ(ResampleKernelEval(Table(t, 2), k, 1.0, 0.25), kOk);
    ASSERT_EQ(k.first + k.last, 2);
    EXPECT_EQ(w[0], 20);
    EXPECT_EQ(w[1], 40);
    k.interpolation = 0;
    ASSERT_EQ(ResampleKernelEval(Table(t, 2), k, 1.0, 0.25), kOk);
    EXPECT_EQ(w[0], 15);
    EXPECT_EQ(w[1], 35);
    // More taps than the weights array holds.
    k.weightsLength = 1;
    EXPECT_EQ(ResampleKernelEval(Table(t, 2), k, 1.0, 0.25), kErrKernelWeights);
}

// An even-length table is centred between its two middle values.
TEST(ResampleKernel, EvenLengthCentre) {
    const std::vector<double> t = {1, 3, 3, 1}, x = Noise(20, 1);
    std::vector<double> P = {10.5, 10.0};
    double previous = 0;
    sizenum produced = 0, consumed = 0;
    ASSERT_EQ(zmResampleVariable(x.data(), 20, P.data(), 2, Table(t, 1), 0, 0, &previous, &produced, &consumed), kOk);
    ASSERT_EQ(produced, 2);
    EXPECT_DOUBLE_EQ(P[0], x[9] + 3 * x[10] + 3 * x[11] + x[12]);
    EXPECT_DOUBLE_EQ(P[1], 2 * x[9] + 3 * x[10] + 2 * x[11]);
}

// Every output of one call at start + k*ratio equals the formula, relative
// to the sum of the magnitudes of its terms: 1e-13.
TEST(ResampleConst, MatchesDirectEvaluation) {
    const int O = 16;
    const std::vector<double> table = SincTable(8, O), x = Noise(300, 2);
    struct Case { double ratio, start; int interpolation, antiAlias; };
    const Case cases[] = {{1.37, 2.3, 0, 0}, {1.37, 2.3, 0, 1}, {0.6, 0.0, 0, 0}, {4.0, -3.7, 0, 1},
                          {4.0, 1.0, 1, 0},  {0.31, -3.7, 1, 0}, {2.5, 7.25, 1, 1}};
    for (const Case &c : cases) {
        ConstStream<> s(table, O, c.ratio, c.start, c.interpolation, c.antiAlias);
        const std::vector<double> y = s.run(x, 300);
        const double kr = (c.antiAlias != 0 || c.ratio < 1) ? c.ratio : 1.0;
        // Outputs run until the kernel's last tap would pass the input.
        const double reach = (static_cast<double>(table.size()) - 1) / 2 / (O / std::min(std::max(kr, 1.0), 16.0));
        const double lastPosition = c.start + (static_cast<double>(y.size()) - 1) * c.ratio;
        EXPECT_LT(lastPosition + reach, 300.0 + 1) << c.ratio;
        EXPECT_GE(lastPosition + c.ratio + reach, 299.0) << c.ratio;
        for (size_t k = 0; k < y.size(); ++k) {
            double scale;
            const double want = Direct(table, O, kr, x, c.start + static_cast<double>(k) * c.ratio,
                                       c.interpolation == 1, &scale);
            ASSERT_NEAR(y[k], want, 1e-13 * scale + 1e-300) << c.ratio << " output " << k;
        }
    }
}

// 10^5 samples in blocks of 1, 13 and 4096 give the one-call outputs bit
// for bit when the positions start + k*ratio are exact in float64; a ratio
// that is not keeps agreement to the rounding of the positions.
TEST(ResampleConst, BlocksEqualOneCall) {
    const int O = 16;
    const std::vector<double> table = SincTable(6, O), x = Noise(100000, 3);
    struct Case { double ratio, start; int antiAlias; };
    for (const Case c : {Case{1.25, 0.5, 1}, Case{0.75, -2.25, 0}, Case{3.0, 0.0, 1}}) {
        const std::vector<double> whole = ConstStream<>(table, O, c.ratio, c.start, 0, c.antiAlias).run(x, 100000);
        for (const int block : {1, 13, 4096}) {
            const std::vector<double> parts = ConstStream<>(table, O, c.ratio, c.start, 0, c.antiAlias).run(x, block);
            EXPECT_TRUE(parts == whole) << c.ratio << " block " << block;
        }
    }
    const double ratio = 1 / 0.3;
    const std::vector<double> whole = ConstStream<>(table, O, ratio, 0.1, 0, 1).run(x, 100000);
    const std::vector<double> parts = ConstStream<>(table, O, ratio, 0.1, 0, 1).run(x, 13);
    ASSERT_EQ(parts.size(), whole.size());
    double worst = 0;
    for (size_t k = 0; k < whole.size(); ++k) worst = std::max(worst, std::fabs(parts[k] - whole[k]));
    EXPECT_LE(worst, 1e-9);
}

// The complex engine applies the real kernel to each part.
TEST(ResampleConst, ComplexEqualsRealParts) {
    const int O = 8;
    const std::vector<double> table = SincTable(4, O), re = Noise(500, 4), im = Noise(500, 5);
    std::vector<complexnum> x(500);
    for (size_t i = 0; i < 500; ++i) x[i] = {re[i], im[i]};
    const std::vector<complexnum> y = ConstStream<complexnum>(table, O, 1.75, 0.5, 0, 1).run(x, 37);
    const std::vector<double> yr = ConstStream<>(table, O, 1.75, 0.5, 0, 1).run(re, 37);
    const std::vector<double> yi = ConstStream<>(table, O, 1.75, 0.5, 0, 1).run(im, 37);
    ASSERT_EQ(y.size(), yr.size());
    for (size_t k = 0; k < y.size(); ++k) {
        EXPECT_EQ(y[k].re, yr[k]);
        EXPECT_EQ(y[k].im, yi[k]);
    }
}

TEST(ResampleConst, OneTapKernelReproducesInput) {
    const std::vector<double> x = Noise(40, 6);
    EXPECT_TRUE(ConstStream<>({1.0}, 1, 1.0, 0.0, 0, 0).run(x, 7) == x);
}

// A negative start stands where it is: the linear interpolator [0, 1, 0]
// started at -0.5 gives 0.5*x[0] (no sample before the stream), then the
// midpoints, block after block.
TEST(ResampleConst, NegativeStartIsFlooredAndKept) {
    const std::vector<double> x = Noise(30, 7);
    const std::vector<double> y = ConstStream<>({0.0, 1.0, 0.0}, 1, 1.0, -0.5, 0, 0).run(x, 4);
    ASSERT_EQ(y.size(), 30u);   // positions -0.5 ... 28.5
    EXPECT_EQ(y[0], 0.5 * x[0]);
    for (size_t k = 1; k < y.size(); ++k) EXPECT_DOUBLE_EQ(y[k], 0.5 * x[k - 1] + 0.5 * x[k]);
    EXPECT_TRUE(ConstStream<>({0.0, 1.0, 0.0}, 1, 1.0, -0.5, 0, 0).run(x, 30) == y);
}

TEST(ResampleConst, CapAndTail) {
    const std::vector<double> x = {1, 2, 3, 4};
    ConstStream<> s({1.0}, 1, 1.0, 0.0, 0, 0);
    std::vector<double> y(6, 9.0);
    sizenum produced = 0;
    EXPECT_EQ(zmResampleConst(x.data(), 4, Table(s.table, 1), s.k, y.data(), 6, &produced, 0), kOk);
    EXPECT_EQ(produced, 4);
    EXPECT_EQ(y, (std::vector<double>{1, 2, 3, 4, 0, 0}));   // tail cleared
    ConstStream<> t({1.0}, 1, 1.0, 0.0, 0, 0);
    EXPECT_EQ(zmResampleConst(x.data(), 4, Table(t.table, 1), t.k, y.data(), 3, &produced, 0), kErrResampleCap);
    EXPECT_EQ(produced, 3);
    ConstStream<> u(SincTable(4, 4), 4, 1.0, 0.0, 0, 0);
    u.k.weightsLength = 3;
    EXPECT_EQ(zmResampleConst(x.data(), 4, Table(u.table, 4), u.k, y.data(), 6, &produced, 0), kErrKernelWeights);
}

// The variable engine at irregular positions, with and without the
// anti-alias stretch, nearest and linear: the formula at each position,
// the stretch being the spacing from the previous position.
// The output count of the constant-ratio engine by stepping through every
// output, as the engine itself advances: the reference for the searched count.
int64_t SteppedDue(const ResampleTable &table, const ResampleKernel<double> &k, int n, int antiAlias,
                   int64_t limit) {
    const double start = static_cast<double>(k.position) + k.fraction;
    const double kr = (antiAlias != 0 || k.ratio < 1) ? k.ratio : 1.0;
    ResampleSpan s = ResampleKernelSpan(table.length, table.oversampling, kr, k.fraction);
    const ptrdiff_t end = static_cast<ptrdiff_t>(n) + k.fill;
    // The refusal of a span that alone exceeds the limit.
    if ((static_cast<double>(end) - start) / k.ratio > static_cast<double>(limit) + 2) return -1;
    ptrdiff_t position = k.position;
    int64_t count = 0;
    while (end > position + s.last) {
        if (++count > limit) return -1;
        const double p = start + static_cast<double>(count) * k.ratio;
        position = static_cast<ptrdiff_t>(std::floor(p));
        s = ResampleKernelSpan(table.length, table.oversampling, kr, p - std::floor(p));
    }
    return count;
}

TEST(ResampleConst, OutputCountEqualsSteppedCount) {
    // Random geometries (table length, oversampling, ratio over four decades,
    // phase up to the largest fraction below 1, stream length and history),
    // plus ratios whose positions land exactly on sample boundaries; each
    // count is also checked against limits just below and at it.
    std::mt19937_64 g(21);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    struct Geometry {
        int L, O;
        double ratio, fraction;
        int position, fill, n, antiAlias;
    };
    std::vector<Geometry> cases;
    const double almostOne = std::nextafter(1.0, 0.0);
    for (double ratio : {0.25, 0.5, 1.0, 2.0, 0.1, 1.0 / 3.0})
        for (double fraction : {0.0, 0.5, almostOne})
            for (int L : {1, 2, 33, 64})
                cases.push_back({L, 4, ratio, fraction, 2, 3, 60, 1});
    for (int i = 0; i < 1500; ++i) {
        const int O = 1 + static_cast<int>(u(g) * 16);
        const double fr = u(g);
        cases.push_back({1 + static_cast<int>(u(g) * 200), O, std::pow(10.0, -2.0 + 3.0 * u(g)),
                         fr < 0.1 ? almostOne : fr < 0.2 ? 0.0 : fr, static_cast<int>(u(g) * 20) - 10,
                         static_cast<int>(u(g) * 40), static_cast<int>(u(g) * 300), static_cast<int>(u(g) * 2)});
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "L " << c.L << " O " << c.O << " ratio " << c.ratio << " fraction "
                                        << c.fraction << " position " << c.position << " fill " << c.fill
                                        << " n " << c.n << " antiAlias " << c.antiAlias);
        const ResampleTable table{nullptr, c.L, c.O};
        ResampleKernel<double> k;
        k.ratio = c.ratio;
        k.fraction = c.fraction;
        k.position = c.position;
        k.fill = c.fill;
        const int64_t want = SteppedDue(table, k, c.n, c.antiAlias, INT32_MAX);
        ASSERT_EQ(ResampleConstDue(table, k, c.n, c.antiAlias, INT32_MAX), want);
        for (int64_t limit : {want - 1, want, want + 2})
            if (limit >= 0)
                EXPECT_EQ(ResampleConstDue(table, k, c.n, c.antiAlias, limit),
                          SteppedDue(table, k, c.n, c.antiAlias, limit))
                    << limit;
    }
}

TEST(ResampleConst, OutputCountOfTinyRatiosWithoutStepping) {
    // A ratio of 1e-8 puts about 1e9 outputs in a stream of ten samples: the
    // count comes from the search (a stepped count would take seconds), lies
    // within the samples' span of outputs, and is refused below it.
    const std::vector<double> t = SincTable(4, 8);
    ResampleKernel<double> k;
    k.ratio = 1e-8;
    const int64_t due = ResampleConstDue(Table(t, 8), k, 10, 1, INT32_MAX);
    const ResampleSpan s0 = ResampleKernelSpan(Table(t, 8).length, 8, 1e-8, 0.0);
    // Output j is due while j * ratio + last < 10 (last between s0.last and
    // s0.last + 1).
    EXPECT_GE(due, static_cast<int64_t>((10 - s0.last - 1) / 1e-8));
    EXPECT_LE(due, static_cast<int64_t>((10 - s0.last) / 1e-8) + 1);
    EXPECT_EQ(ResampleConstDue(Table(t, 8), k, 10, 1, due - 1), -1);
    k.ratio = 1e-9;
    EXPECT_EQ(ResampleConstDue(Table(t, 8), k, 10, 1, INT32_MAX), -1);
}

TEST(ResampleVariable, MatchesDirectEvaluation) {
    const int O = 16;
    const std::vector<double> table = SincTable(8, O), x = Noise(300, 8);
    std::vector<double> P;
    for (int k = 0; P.empty() || P.back() < 320; ++k) P.push_back(-4 + 1.9 * k + 0.8 * std::sin(0.7 * k));
    for (const int antiAlias : {0, 1}) {
        for (const int interpolation : {0, 1}) {
            std::vector<double> y = P;
            double previous = P[0] - 1.5;
            sizenum produced = 0, consumed = 0;
            ASSERT_EQ(zmResampleVariable(x.data(), 300, y.data(), static_cast<int>(P.size()), Table(table, O),
                                         interpolation, antiAlias, &previous, &produced, &consumed),
                      kOk);
            ASSERT_GT(produced, 100);
            ASSERT_LT(produced, static_cast<int>(P.size()));
            for (int k = 0; k < produced; ++k) {
                const double r = antiAlias != 0 ? P[static_cast<size_t>(k)] - (k == 0 ? P[0] - 1.5 : P[k - 1]) : 1;
                double scale;
                const double want = Direct(table, O, r, x, P[static_cast<size_t>(k)], interpolation == 1, &scale);
                ASSERT_NEAR(y[static_cast<size_t>(k)], want, 1e-13 * scale + 1e-300) << k;
            }
            // The rest is rebased by consumed, the first tap of the first
            // unserved position.
            for (size_t k = static_cast<size_t>(produced); k < P.size(); ++k) EXPECT_EQ(y[k], P[k] - consumed);
            EXPECT_EQ(previous, P[static_cast<size_t>(produced) - 1] - consumed);
        }
    }
}

// A caller sliding its window by consumed over 10^5 samples, new samples
// arriving 1, 13 or 4096 at a time, gets the one-call outputs bit for bit.
TEST(ResampleVariable, SlidingWindowEqualsOneCall) {
    const int O = 8, n = 100000;
    const std::vector<double> table = SincTable(4, O), x = Noise(n, 9);
    std::vector<double> P;
    for (int k = 0; P.empty() || P.back() < n + 10; ++k) P.push_back(0.3 + 1.3 * k + 0.4 * std::sin(0.01 * k));
    std::vector<double> whole = P;
    double prev0 = 0;
    sizenum all = 0, consumed = 0;
    ASSERT_EQ(zmResampleVariable(x.data(), n, whole.data(), static_cast<int>(P.size()), Table(table, O), 0, 1, &prev0,
                                 &all, &consumed),
              kOk);
    whole.resize(static_cast<size_t>(all));
    for (const int chunk : {1, 13, 4096}) {
        // The caller keeps its positions in stream indices and passes those
        // that can lie in its window (and the first beyond it), rebased by
        // what it has dropped so far.
        std::vector<double> window, out, batch;
        size_t head = 0;
        double previous = 0, dropped = 0;
        for (size_t at = 0; at < x.size() && head < P.size(); at += static_cast<size_t>(chunk)) {
            const size_t take = std::min(static_cast<size_t>(chunk), x.size() - at);
            window.insert(window.end(), x.begin() + static_cast<ptrdiff_t>(at),
                          x.begin() + static_cast<ptrdiff_t>(at + take));
            batch.clear();
            while (head + batch.size() < P.size()) {
                batch.push_back(P[head + batch.size()] - dropped);
                if (batch.back() >= static_cast<double>(window.size()) + 8) break;
            }
            sizenum produced = 0, used = 0;
            ASSERT_EQ(zmResampleVariable(window.data(), static_cast<int>(window.size()), batch.data(),
                                         static_cast<int>(batch.size()), Table(table, O), 0, 1, &previous, &produced,
                                         &used),
                      kOk);
            ASSERT_LE(used, static_cast<int>(window.size()));
            out.insert(out.end(), batch.begin(), batch.begin() + produced);
            head += static_cast<size_t>(produced);
            dropped += used;
            window.erase(window.begin(), window.begin() + used);
        }
        EXPECT_TRUE(out == whole) << "chunk " << chunk;
    }
}

TEST(ResampleVariable, MultiChannelEqualsEachChannel) {
    const int O = 8, n = 400, channels = 3;
    const std::vector<double> table = SincTable(4, O);
    std::vector<double> x;
    for (int c = 0; c < channels; ++c) {
        const std::vector<double> row = Noise(n, 10 + c);
        x.insert(x.end(), row.begin(), row.end());
    }
    std::vector<double> P;
    for (int k = 0; k < 330; ++k) P.push_back(-2 + 1.27 * k);
    const int m = static_cast<int>(P.size());
    std::vector<double> out(static_cast<size_t>(m) * channels, 7.0), Pm = P;
    double previous = -3;
    sizenum produced = 0, consumed = 0;
    ASSERT_EQ(zmResampleVariableMultiCh(x.data(), n, channels, Pm.data(), m, Table(table, O), 0, 1, &previous,
                                        out.data(), &produced, &consumed),
              kOk);
    ASSERT_GT(produced, 0);
    ASSERT_LT(produced, m);
    for (int c = 0; c < channels; ++c) {
        std::vector<double> one = P;
        double prev1 = -3;
        sizenum p1 = 0, c1 = 0;
        ASSERT_EQ(zmResampleVariable(x.data() + c * n, n, one.data(), m, Table(table, O), 0, 1, &prev1, &p1, &c1), kOk);
        EXPECT_EQ(p1, produced);
        EXPECT_EQ(c1, consumed);
        for (int k = 0; k < produced; ++k) EXPECT_EQ(out[static_cast<size_t>(c * m + k)], one[static_cast<size_t>(k)]);
        for (int k = produced; k < m; ++k) EXPECT_EQ(out[static_cast<size_t>(c * m + k)], 0.0);   // tail cleared
    }
}

TEST(ResampleVariable, OneTapAtIntegerPositions) {
    const std::vector<double> x = {5, 6, 7, 8, 9};
    std::vector<double> P = {0, 3, 4, 5};
    double previous = 0;
    sizenum produced = 0, consumed = 0;
    ASSERT_EQ(zmResampleVariable(x.data(), 5, P.data(), 4, Table({1.0}, 1) , 1, 0, &previous, &produced, &consumed), kOk);
    EXPECT_EQ(produced, 3);
    EXPECT_EQ(consumed, 5);   // the first tap of position 5
    EXPECT_EQ(P, (std::vector<double>{5, 8, 9, 0}));
}

// Positions before the window use the taps inside it; positions far beyond
// it consume at most the window; bad positions are refused untouched.
TEST(ResampleVariable, WindowEdgesAndRefusals) {
    const int O = 16;
    const std::vector<double> table = SincTable(8, O), x = Noise(50, 11);
    std::vector<double> P = {-2.5, 1000.25};
    double previous = 0, scale;
    sizenum produced = 0, consumed = 0;
    ASSERT_EQ(zmResampleVariable(x.data(), 50, P.data(), 2, Table(table, O), 0, 0, &previous, &produced, &consumed),
              kOk);
    EXPECT_EQ(produced, 1);
    EXPECT_NEAR(P[0], Direct(table, O, 1, x, -2.5, false, &scale), 1e-13 * scale);
    EXPECT_EQ(consumed, 50);
    EXPECT_EQ(P[1], 950.25);
    EXPECT_EQ(previous, -52.5);

    struct Bad { double p, previous; int antiAlias; errnum code; };
    const Bad bad[] = {{kNaN, 0, 0, kErrInfOrNaN},
                       {std::numeric_limits<double>::infinity(), 0, 0, kErrInfOrNaN},
                       {3e9, 0, 0, kErrIndexOutOfRange},
                       {-2147483649.0, 0, 0, kErrIndexOutOfRange},
                       {1.0, kNaN, 1, kErrInfOrNaN}};
    for (const Bad &b : bad) {
        std::vector<double> Q = {1.5, b.p};
        double prev = b.previous;
        produced = consumed = 9;
        EXPECT_EQ(zmResampleVariable(x.data(), 50, Q.data(), 2, Table(table, O), 0, b.antiAlias, &prev, &produced,
                                     &consumed),
                  b.code);
        EXPECT_EQ(Q[0], 1.5);
        EXPECT_EQ(produced, 0);
        EXPECT_EQ(consumed, 0);
    }
}

}  // namespace
