// Rational resampling heads through the shared library and the stand-in
// host: scipy agreement, streaming, multi-channel rows, codes, the emptied
// outputs and the failure sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "zm/errors.h"

namespace api {
#include "analysis.h"
}

namespace {

using namespace api;
using testhost::HostArray;
using testhost::IsEmptied;

#include "resample/ref_resample_poly.inc"

using Head = int32_t (*)(HostArrayHandle, int32_t, int32_t, int32_t, int32_t *, HostArrayHandle, HostArrayHandle,
                         int32_t *, HostArrayHandle);

// A caller's stream: phase, history array and count kept between calls.
struct Caller {
    // Tests pass the up factor as L and the down factor as M, so the output has about L/M times as
    // many samples as the input.
    int L, M;
    // The history starts as a null block, and the first call gives it its size. That lets the same
    // struct serve the real, complex and two-dimensional heads, since nothing here fixes the
    // element type or the rank.
    HostArray filter, history = HostArray::NullBlock();
    // Both are handed over by address and updated by the head. They belong to the history: passing
    // on one without the others would break the stream.
    int32_t phase = 0, count = 0;
    bool started = false;
    Caller(int l, int m, const std::vector<double> &h) : L(l), M(m), filter(HostArray::Of(h)) {}
    // The first call asks for a reset and later ones continue from the stored phase, history and
    // count. The flag is set even when the head fails, so a test that wants to start again has to
    // call the head directly with reset 1.
    int32_t call(Head head, HostArrayHandle X, HostArrayHandle Y) {
        const int32_t rc = head(X, L, M, started ? 0 : 1, &phase, filter, history, &count, Y);
        started = true;
        return rc;
    }
};

// Two tones, the second at 3.1 times the first. Different values of f give channels that differ
// nearly everywhere, so swapped rows or parts are noticed.
std::vector<double> Signal(int n, double f) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = std::sin(f * i) + 0.1 * std::cos(3.1 * f * i);
    return x;
}

// The expected values fix the numbers for one whole call; the streamed run is then held to that
// call's result, so the two checks together cover any split.
TEST(RationalHeads, MatchesScipyAndStreams) {
    const std::vector<double> x(std::begin(kPolyInput), std::end(kPolyInput));
    for (const PolyRef &r : kPolyRefs) {
        // One call.
        Caller one(r.up, r.down, r.h);
        HostArray X = HostArray::Of(x), Y = HostArray::Output<double>();
        ASSERT_EQ(one.call(RationalResample_H, X, Y), 0);
        const std::vector<double> y = Y.values<double>();
        // Without this an output of no samples would pass, since the loop below would compare
        // nothing.
        ASSERT_FALSE(y.empty());
        // Only as many reference values are compared as the head produced; the rest of the
        // reference is not looked at.
        for (size_t k = 0; k < y.size(); ++k) ASSERT_NEAR(y[k], r.y[k], 1e-13) << r.up << "/" << r.down << " " << k;
        // Blocks of 13 (and an empty one) through the head: the same bits.
        Caller parts(r.up, r.down, r.h);
        std::vector<double> joined;
        // The <= lets at reach x.size() when the length is a multiple of 13, and that last pass
        // makes the empty block. For any other length the last block is merely shorter than 13.
        for (size_t at = 0; at <= x.size(); at += 13) {
            const std::vector<double> block(x.begin() + static_cast<ptrdiff_t>(at),
                                            x.begin() + static_cast<ptrdiff_t>(std::min(x.size(), at + 13)));
            // An empty block is passed as a null block rather than as an array of length 0, and
            // the head must accept it and return 0.
            HostArray Xb = block.empty() ? HostArray::NullBlock() : HostArray::Of(block);
            HostArray Yb = HostArray::Output<double>();
            ASSERT_EQ(parts.call(RationalResample_H, Xb, Yb), 0);
            const std::vector<double> yb = Yb.values<double>();
            joined.insert(joined.end(), yb.begin(), yb.end());
        }
        // Compared with == and no tolerance: the way the input is cut into blocks may not change
        // the arithmetic of any sample.
        EXPECT_TRUE(joined == y) << r.up << "/" << r.down;
    }
}

// Each channel is first run alone through the real one-channel head. The three other heads must
// then give exactly these values, whether the second channel is a matrix row or the imaginary
// part.
TEST(RationalHeads, MultiChannelRowsAndComplexParts) {
    const int n = 300, L = 3, M = 2;
    const std::vector<double> h(std::begin(kPolyRefs[0].h), std::end(kPolyRefs[0].h));
    const std::vector<double> a = Signal(n, 0.05), b = Signal(n, 0.11);
    // Matrix data lies row after row, so appending b to a makes a row 0 and b row 1. The same
    // layout is why row 1 of a result starts at index N.
    std::vector<double> ab(a);
    ab.insert(ab.end(), b.begin(), b.end());
    std::vector<AnalysisComplex> cx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) cx[static_cast<size_t>(i)] = {a[static_cast<size_t>(i)], b[static_cast<size_t>(i)]};
    std::vector<AnalysisComplex> cc(cx);
    cc.insert(cc.end(), cx.begin(), cx.end());

    std::vector<std::vector<double>> single;
    for (const std::vector<double> *row : {&a, &b}) {
        Caller s(L, M, h);
        HostArray X = HostArray::Of(*row), Y = HostArray::Output<double>();
        ASSERT_EQ(s.call(RationalResample_H, X, Y), 0);
        single.push_back(Y.values<double>());
    }
    const size_t N = single[0].size();
    // One caller for each head, because each history takes on the element type and the number of
    // rows of its own head.
    Caller m(L, M, h), c(L, M, h), cm(L, M, h);
    HostArray Xm = HostArray::Matrix<double>(2, n, ab), Ym = HostArray::Output<double>(2);
    HostArray Xc = HostArray::Of(cx), Yc = HostArray::Output<AnalysisComplex>();
    HostArray Xcm = HostArray::Matrix<AnalysisComplex>(2, n, cc), Ycm = HostArray::Output<AnalysisComplex>(2);
    ASSERT_EQ(m.call(RationalResampleMultiCh_H, Xm, Ym), 0);
    ASSERT_EQ(c.call(CxRationalResample_H, Xc, Yc), 0);
    ASSERT_EQ(cm.call(CxRationalResampleMCh_H, Xcm, Ycm), 0);
    EXPECT_EQ(Ym.dims(2), (std::vector<int32_t>{2, static_cast<int32_t>(N)}));
    // The history keeps one row per channel. With 61 for the filter length and L = 3 a row has 60
    // / 3 + 1 = 21 values; the three-value filter at L = 1 in the next test gives 2 / 1 + 1 = 3 by
    // the same rule.
    EXPECT_EQ(m.history.dims(2), (std::vector<int32_t>{2, (61 - 1) / 3 + 1}));
    const std::vector<double> ym = Ym.values<double>(2);
    const std::vector<AnalysisComplex> yc = Yc.values<AnalysisComplex>(), ycm = Ycm.values<AnalysisComplex>(2);
    // Both lengths are asserted before the loop, which reads yc up to N and ycm up to 2N.
    ASSERT_EQ(yc.size(), N);
    ASSERT_EQ(ycm.size(), 2 * N);
    for (size_t k = 0; k < N; ++k) {
        EXPECT_EQ(ym[k], single[0][k]);
        EXPECT_EQ(ym[N + k], single[1][k]);
        EXPECT_EQ(yc[k].re, single[0][k]);
        EXPECT_EQ(yc[k].im, single[1][k]);
        // Both complex rows have the same input; only the second is compared, the one that a wrong
        // row offset would spoil.
        EXPECT_EQ(ycm[N + k].re, single[0][k]);
        EXPECT_EQ(ycm[N + k].im, single[1][k]);
    }
    // Phase and count follow from the lengths and the ratio alone, so they must not depend on the
    // number of channels or on the element type.
    EXPECT_EQ(m.phase, c.phase);
    EXPECT_EQ(m.count, c.count);
}

// Every code, for each of the four heads: Y and the history emptied.
TEST(RationalHeads, CodesEmptyOutputs) {
    const std::vector<double> odd = {0.25, 0.5, 0.25}, even = {0.5, 0.5};
    struct Case { int L, M; int32_t phase, count; bool evenFilter; int reset; int n; errnum code; };
    // In the overflow row 2049 * 2^20 = 2148532224, just above the int32 limit of 2147483647. The
    // even filter of two values is refused at L = 1, where the three-value one is accepted. The
    // last row is the only one without reset, since its count is checked against a history that is
    // kept.
    const Case cases[] = {
        {1, 1, -1, 0, false, 1, 8, kErrNegativeOrder},
        {1, 1, 0, -2, false, 1, 8, kErrNegativeOrder},
        {0, 1, 0, 0, false, 1, 8, kErrNotPositive},
        {2, -1, 0, 0, false, 1, 8, kErrNotPositive},
        {1, 1, 0, 0, true, 1, 8, kErrFilterGain},
        {1 << 20, 1, 0, 0, false, 1, 2049, kErrOverflow},   // 12 + 20 bits
        {1, 1, 0, 5, false, 0, 8, kErrNegativeOrder},        // count beyond the history held
    };
    // The order matters: an odd index is a complex head, and the last two take matrices. The
    // expressions for complex and multi in the loop depend on it.
    const Head heads[] = {RationalResample_H, CxRationalResample_H, RationalResampleMultiCh_H, CxRationalResampleMCh_H};
    for (const Case &c : cases) {
        for (int form = 0; form < 4; ++form) {
            const bool complex = form % 2 == 1, multi = form >= 2;
            const int rank = multi ? 2 : 1;
            HostArray X = complex ? (multi ? HostArray::Matrix<AnalysisComplex>(1, c.n, std::vector<AnalysisComplex>(static_cast<size_t>(c.n)))
                                           : HostArray::Of(std::vector<AnalysisComplex>(static_cast<size_t>(c.n))))
                                  : (multi ? HostArray::Matrix<double>(1, c.n, std::vector<double>(static_cast<size_t>(c.n), 1.0))
                                           : HostArray::Of(std::vector<double>(static_cast<size_t>(c.n), 1.0)));
            HostArray Y = complex ? HostArray::Output<AnalysisComplex>(rank) : HostArray::Output<double>(rank);
            HostArray hist = complex ? HostArray::Output<AnalysisComplex>(rank) : HostArray::Output<double>(rank);
            HostArray filter = HostArray::Of(c.evenFilter ? even : odd);
            // Local copies, because the head receives their addresses and the table has to stay
            // the same for the other three forms.
            int32_t phase = c.phase, count = c.count;
            EXPECT_EQ(heads[form](X, c.L, c.M, c.reset, &phase, filter, hist, &count, Y), c.code)
                << "form " << form << " L " << c.L << " count " << c.count;
            EXPECT_TRUE(IsEmptied(Y, rank));
            EXPECT_TRUE(IsEmptied(hist, rank));
        }
    }
    // Multi-channel without reset: a history of other rows is refused; a
    // history with no rows is created, and then holds nothing to count.
    HostArray X = HostArray::Matrix<double>(2, 4, std::vector<double>(8, 1.0)), Y = HostArray::Output<double>(2);
    // Three history rows against the two rows of X: the history cannot belong to this stream, so
    // the call is refused even though its count of 0 would be acceptable.
    HostArray hist3 = HostArray::Matrix<double>(3, 1, std::vector<double>(3)), filter = HostArray::Of(odd);
    int32_t phase = 0, count = 0;
    EXPECT_EQ(RationalResampleMultiCh_H(X, 1, 1, 0, &phase, filter, hist3, &count, Y), kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(Y, 2));
    HostArray none = HostArray::NullBlock();
    count = 1;
    // The null history holds no samples, so a count of 1 is already too large. With a count of 0,
    // as in the next call, the same kind of history is accepted and sized to two rows of three
    // values.
    EXPECT_EQ(RationalResampleMultiCh_H(X, 1, 1, 0, &phase, filter, none, &count, Y), kErrNegativeOrder);
    HostArray fresh = HostArray::NullBlock();
    count = 0;
    EXPECT_EQ(RationalResampleMultiCh_H(X, 1, 1, 0, &phase, filter, fresh, &count, Y), 0);
    EXPECT_EQ(fresh.dims(2), (std::vector<int32_t>{2, 3}));
}

// After a failure the history is emptied but the caller may keep the
// count: the next call without reset is refused, never read past the
// array; a reset recovers.
TEST(RationalHeads, CountAfterFailureIsRefused) {
    const std::vector<double> h = {0.25, 0.5, 0.25, 0.1, 0.05};
    Caller c(1, 1, h);
    HostArray X = HostArray::Of(Signal(10, 0.2)), Y = HostArray::Output<double>();
    ASSERT_EQ(c.call(RationalResample_H, X, Y), 0);
    ASSERT_GT(c.count, 0);
    // A plain continuation works at this point, so the refusal further down is due to the failed
    // call in between and not to the stream itself.
    EXPECT_EQ(RationalResample_H(X, 1, 1, 0, &c.phase, c.filter, c.history, &c.count, Y), 0);
    HostArray even = HostArray::Doubles({1, 1});
    EXPECT_EQ(RationalResample_H(X, 1, 1, 0, &c.phase, even, c.history, &c.count, Y), kErrFilterGain);
    EXPECT_TRUE(IsEmptied(c.history));
    // The count has to be above 0 here, otherwise the next call would agree with the emptied
    // history and prove nothing.
    ASSERT_GT(c.count, 0);
    EXPECT_EQ(RationalResample_H(X, 1, 1, 0, &c.phase, c.filter, c.history, &c.count, Y), kErrNegativeOrder);
    // Only the phase is set back by hand. The count goes in as the failed calls left it, and a
    // call with reset must succeed all the same.
    c.phase = 0;
    EXPECT_EQ(RationalResample_H(X, 1, 1, 1, &c.phase, c.filter, c.history, &c.count, Y), 0);
}

TEST(RationalHeads, FailureSweeps) {
    const std::vector<double> h(std::begin(kPolyRefs[0].h), std::end(kPolyRefs[0].h));
    const Head heads[] = {RationalResample_H, CxRationalResample_H, RationalResampleMultiCh_H, CxRationalResampleMCh_H};
    for (int form = 0; form < 4; ++form) {
        const bool complex = form % 2 == 1, multi = form >= 2;
        const int rank = multi ? 2 : 1;
        HostArray X = complex ? (multi ? HostArray::Matrix<AnalysisComplex>(2, 50, std::vector<AnalysisComplex>(100))
                                       : HostArray::Of(std::vector<AnalysisComplex>(50)))
                              : (multi ? HostArray::Matrix<double>(2, 50, std::vector<double>(100, 1.0))
                                       : HostArray::Of(std::vector<double>(50, 1.0)));
        HostArray Y = complex ? HostArray::Output<AnalysisComplex>(rank) : HostArray::Output<double>(rank);
        HostArray hist = complex ? HostArray::Output<AnalysisComplex>(rank) : HostArray::Output<double>(rank);
        HostArray filter = HostArray::Of(h);
        int32_t phase = 0, count = 0;
        // Phase and count are set to 0 before every run and the head is called with reset, so each
        // forced failure meets the same starting state whatever the run before it left behind.
        auto call = [&]() {
            phase = 0;
            count = 0;
            return heads[form](X, 3, 2, 1, &phase, filter, hist, &count, Y);
        };
        // Two resizes are expected, one for Y and one for the history, and a failure of either
        // must empty both. The -6 given to the sweep must come out as kErrNoMemory.
        EXPECT_EQ(testhost::SweepResizeFailures(call, -6,
                                                [&](int64_t k, int32_t rc) {
                                                    EXPECT_EQ(rc, kErrNoMemory) << form << " " << k;
                                                    EXPECT_TRUE(IsEmptied(Y, rank));
                                                    EXPECT_TRUE(IsEmptied(hist, rank));
                                                }),
                  2);
        // The heads allocate nothing.
        EXPECT_EQ(testhost::SweepAllocFailures(call, [](int64_t, int32_t) {}), 0);
    }
}

}  // namespace
