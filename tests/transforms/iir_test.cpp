// The direct-form IIR kernel: scipy's lfilter with lfiltic histories, the
// worked cases, block streaming and in-place filtering bit for bit, the
// subnormal flush and the division by a[0].
#include <limits>

#include "conv_support.h"
#include "support/failure_sweep.h"
#include "transforms/iir.h"

namespace {

using namespace convtest;

std::vector<double> Den(int na) {
    std::vector<double> a = Signal(na, 9);
    for (double &v : a) v = 0.3 * v / na;
    a[0] = 1.25;
    return a;
}

// Last q values of history followed by the block.
std::vector<double> Tail(const std::vector<double> &history, const std::vector<double> &block, size_t q) {
    std::vector<double> all(history);
    all.insert(all.end(), block.begin(), block.end());
    return std::vector<double>(all.end() - static_cast<ptrdiff_t>(q), all.end());
}

// Outputs within 1e-13 of the largest reference magnitude; the histories end
// holding the newest inputs and outputs, oldest first (exact).
TEST(IIRKernel, MatchesLfilterWithLfilticHistories) {
    for (const RefCase &c : kConvRef) {
        if (std::string(c.kind) != "iir") continue;
        const int n = c.p[0], nb = c.p[1], na = c.p[2];
        const auto b = Signal(nb, 6), a = Den(na), x = Signal(n, 1);
        const auto xh = Signal(nb - 1, 7), yh = Signal(na - 1, 8);
        for (bool recursive : {true, false}) {
            if (!recursive && na > 1) continue;
            std::vector<double> xs(xh), ys(yh), y(n, -7.0);
            // The feed-forward form with a[0] = 1.25 is the recursive one with b / 1.25.
            std::vector<double> bb(b);
            if (!recursive) {
                for (double &v : bb) v /= 1.25;
            }
            const errnum rc = recursive ? zmIIRFilter(x.data(), n, a.data(), ys.data(), na, bb.data(), xs.data(), nb, y.data())
                                        : zmIIRFilter(x.data(), n, nullptr, nullptr, 0, bb.data(), xs.data(), nb, y.data());
            ASSERT_EQ(rc, 0) << Label(c);
            ExpectRef(c, y, recursive ? "recursive" : "feed-forward");
            EXPECT_EQ(xs, Tail(xh, x, nb - 1)) << Label(c, "x history");
            if (recursive) {
                EXPECT_EQ(ys, Tail(yh, y, na - 1)) << Label(c, "y history");
            }
        }
    }
    transformtest::PrintWorstErrors("IIR kernel");
}

struct Filter {
    std::vector<double> b, a;   // a empty: feed-forward form
    std::vector<double> xs, ys;
    errnum run(const double *x, int n, double *y) {
        return zmIIRFilter(x, n, a.empty() ? nullptr : a.data(), a.empty() ? nullptr : ys.data(),
                           static_cast<sizenum>(a.size()), b.data(), xs.data(), static_cast<sizenum>(b.size()), y);
    }
};

Filter Make(std::vector<double> b, std::vector<double> a) {
    Filter f{b, a, std::vector<double>(b.size() - 1, 0.0),
             std::vector<double>(a.empty() ? 0 : a.size() - 1, 0.0)};
    return f;
}

TEST(IIRKernel, WorkedCases) {
    {
        Filter f = Make({1}, {1, -0.5});
        std::vector<double> x = {1, 0, 0}, y(3);
        ASSERT_EQ(f.run(x.data(), 3, y.data()), 0);
        EXPECT_EQ(y, (std::vector<double>{1, 0.5, 0.25}));
        EXPECT_EQ(f.ys, (std::vector<double>{0.25}));
    }
    {
        Filter f = Make({0.5, 0.5}, {});
        std::vector<double> x = {2, 4, 6};
        ASSERT_EQ(f.run(x.data(), 3, x.data()), 0);
        EXPECT_EQ(x, (std::vector<double>{1, 3, 5}));
        EXPECT_EQ(f.xs, (std::vector<double>{6}));
        Filter g = Make({0.5, 0.5}, {});
        double one = 2;
        ASSERT_EQ(g.run(&one, 1, &one), 0);
        EXPECT_EQ(one, 1.0);
        EXPECT_EQ(g.xs, (std::vector<double>{2}));
    }
    {
        Filter f = Make({1, 1, 1}, {});
        double x = 1, y = 0;
        ASSERT_EQ(f.run(&x, 1, &y), 0);
        EXPECT_EQ(y, 1.0);
        EXPECT_EQ(f.xs, (std::vector<double>{0, 1}));
    }
    {
        Filter f = Make({2}, {});
        f.xs = {};
        std::vector<double> x = {1, -3}, y(2);
        ASSERT_EQ(f.run(x.data(), 2, y.data()), 0);
        EXPECT_EQ(y, (std::vector<double>{2, -6}));
    }
}

// Blocks with the histories carried give the bits of one call, also for
// blocks shorter than the histories; in place equals out of place.
TEST(IIRKernel, StreamingAndInPlaceAreBitExact) {
    const auto x = Signal(200, 3);
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> filters = {
        {Signal(7, 6), {}}, {Signal(7, 6), {1.5, -0.4, 0.3, 0.1}}, {{0.7}, {2.0, 0.9}}, {Signal(3, 2), {0.8}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {}}};
    const std::vector<int> blocks = {1, 2, 3, 1, 5, 8, 13, 1, 40, 126};
    for (size_t fi = 0; fi < filters.size(); ++fi) {
        Filter whole = Make(filters[fi].first, filters[fi].second);
        std::vector<double> one(200);
        ASSERT_EQ(whole.run(x.data(), 200, one.data()), 0);

        Filter parts = Make(filters[fi].first, filters[fi].second);
        std::vector<double> pieces(x);   // filtered in place, block by block
        int at = 0;
        for (int len : blocks) {
            ASSERT_EQ(parts.run(pieces.data() + at, len, pieces.data() + at), 0);
            at += len;
        }
        ASSERT_EQ(at, 200);
        ExpectSameBits(pieces, one, "filter " + std::to_string(fi));
        ExpectSameBits(parts.xs, whole.xs, "x history " + std::to_string(fi));
        ExpectSameBits(parts.ys, whole.ys, "y history " + std::to_string(fi));
    }
}

// The recursion as documented, one sample at a time with the histories
// shifted: the kernel keeps its histories in blocked windows and fixes some
// orders at compile time, and must give these bits for every order, for
// a[0] = 1 and a[0] != 1, across its block edges and when streamed.
std::vector<double> PlainRecursion(const std::vector<double> &x, const std::vector<double> &a,
                                   const std::vector<double> &b) {
    std::vector<double> xs(b.size() - 1, 0.0), ys(a.size() - 1, 0.0), y;
    for (double xi : x) {
        double acc = 0.0;
        for (size_t t = 0; t < xs.size(); ++t) acc += b[xs.size() - t] * xs[t];
        double v = b[0] * xi + acc;
        for (size_t t = 0; t < ys.size(); ++t) v -= a[ys.size() - t] * ys[t];
        v = v / a[0];
        if (std::fabs(v) <= 2.2250738585072014e-308) v = 0.0;
        if (!xs.empty()) xs.erase(xs.begin()), xs.push_back(xi);
        if (!ys.empty()) ys.erase(ys.begin()), ys.push_back(v);
        y.push_back(v);
    }
    return y;
}

TEST(IIRKernel, EveryOrderMatchesThePlainRecursionBitForBit) {
    const int n = 700;  // crosses several internal block edges
    const auto x = Signal(n, 11);
    const std::vector<std::pair<int, int>> orders = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {7, 7}, {9, 9},
                                                     {2, 5}, {6, 3}, {12, 12}, {70, 4}, {3, 80}};
    for (auto [nb, na] : orders) {
        for (double a0 : {1.0, 1.25}) {
            auto a = Den(na);
            a[0] = a0;
            const auto b = Signal(nb, 4);
            const auto want = PlainRecursion(x, a, b);
            Filter f = Make(b, a);
            std::vector<double> y(n);
            ASSERT_EQ(f.run(x.data(), 300, y.data()), 0);
            ASSERT_EQ(f.run(x.data() + 300, n - 300, y.data() + 300), 0);
            ExpectSameBits(y, want, "nb " + std::to_string(nb) + " na " + std::to_string(na) + " a0 " +
                                        std::to_string(a0));
        }
    }
}

TEST(IIRKernel, SubnormalFlushAndDivisionByA0) {
    const double tiny = 1e-310;
    // y = x / 1 with x = 1e-310: flushed to +0.0 in the output and the history.
    Filter f = Make({1}, {1, 0.0});
    double x[] = {tiny, -tiny, 2.2250738585072014e-308, 2.2250738585072014e-308 * 2,
                  std::numeric_limits<double>::quiet_NaN()}, y[5];
    f.ys = {7.0};
    ASSERT_EQ(f.run(x, 4, y), 0);
    EXPECT_TRUE(SameBits(y[0], 0.0));
    EXPECT_TRUE(SameBits(y[1], 0.0)) << "a negative subnormal becomes +0.0";
    EXPECT_TRUE(SameBits(y[2], 0.0)) << "the smallest normal itself is flushed";
    EXPECT_EQ(y[3], 2.2250738585072014e-308 * 2);
    EXPECT_EQ(f.ys[0], y[3]);
    ASSERT_EQ(f.run(x + 4, 1, y + 4), 0);
    EXPECT_TRUE(std::isnan(y[4]));
    EXPECT_TRUE(std::isnan(f.ys[0])) << "NaN passes the flush";
    {
        Filter g = Make({1}, {1, 0.0});
        double one = tiny, out;
        ASSERT_EQ(g.run(&one, 1, &out), 0);
        EXPECT_TRUE(SameBits(g.ys[0], 0.0)) << "the flushed value is the history";
    }
    // na = 1: every output divided by a[0], with and without a yState.
    const double b[] = {3, 1}, a[] = {2};
    const double in[] = {1, 2, 3};
    for (bool withState : {true, false}) {
        double xs[] = {0}, ys[] = {99}, out[3];
        ASSERT_EQ(zmIIRFilter(in, 3, a, withState ? ys : nullptr, 1, b, xs, 2, out), 0);
        EXPECT_EQ(out[0], 1.5);
        EXPECT_EQ(out[1], 3.5);
        EXPECT_EQ(out[2], 5.5);
        EXPECT_EQ(ys[0], 99.0) << "no output history with na = 1";
    }
    // a[0] = 0 is not refused: IEEE infinities and NaN.
    const double zero[] = {0.0};
    double xs[] = {0}, out[2];
    const double in2[] = {1, 0};
    ASSERT_EQ(zmIIRFilter(in2, 2, zero, nullptr, 1, b, xs, 2, out), 0);
    EXPECT_EQ(out[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(out[1], std::numeric_limits<double>::infinity());
}

TEST(IIRKernel, RefusedAndFailedCallsWriteNothing) {
    const double b[] = {1, 2, 3}, a[] = {1, 0.5}, x[] = {1, 2};
    double xs[] = {5, 6}, ys[] = {7}, y[] = {-1, -1};
    EXPECT_EQ(zmIIRFilter(x, 2, a, ys, 2, b, xs, 0, y), kErrEmptyInput);
    EXPECT_EQ(zmIIRFilter(x, 0, a, ys, 2, b, xs, 3, y), kErrEmptyInput);
    EXPECT_EQ(zmIIRFilter(x, 2, nullptr, nullptr, 0, b, xs, 0, y), kErrEmptyInput);
    if (testhost::AllocHookEnabled()) {
        testhost::SweepAllocFailures([&] { return zmIIRFilter(x, 2, nullptr, nullptr, 0, b, xs, 3, y); },
                                     [&](int64_t, int32_t rc) { EXPECT_EQ(rc, kErrNoMemory); });
        // The sweep's clean run filtered once; the failed runs changed nothing after it.
        EXPECT_EQ(xs[0], 1.0);
        EXPECT_EQ(xs[1], 2.0);
    }
    EXPECT_EQ(ys[0], 7.0);
}

}  // namespace
