// Heads of the descriptive statistics and histograms, through the shared
// library and the stand-in host.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "statistics_heads.h"

namespace {

using namespace statistics_heads;

// Small inputs with results that can be worked out by hand go through each head, followed by empty
// or malformed arrays and by forced resize and allocation failures. The heads report in different
// ways: most return 0 and write a code to err, CxRMS_head and ModeH return the code itself, and
// histgran_head passes on the host's status while also setting err. Scalar results become NaN on
// an error, and array results are emptied. SetSizeWord overwrites a size inside an array's block,
// which Intervals uses to describe records and a later test uses to forge a negative count.
void SetSizeWord(const HostArray &a, int k, int32_t v) { std::memcpy(a.block() + 4 * k, &v, 4); }

// A host array of GenHistInterval records (24 bytes each from byte 8).
HostArray Intervals(const std::vector<GenHistInterval> &iv) {
    // Three doubles cover one 24-byte record, and the three spare ones keep the buffer non-empty
    // when there are no intervals.
    std::vector<double> raw(iv.size() * 3 + 3);
    if (!iv.empty()) std::memcpy(raw.data(), iv.data(), iv.size() * sizeof(GenHistInterval));
    HostArray a(ANALYSIS_TYPE_FLOAT64, 1, {static_cast<int32_t>(raw.size())}, raw.data());
    // The array was created with its length in doubles, but the head expects the number of
    // records. For two intervals the word changes from 9 to 2, while the block keeps its larger
    // storage.
    SetSizeWord(a, 0, static_cast<int32_t>(iv.size()));
    return a;
}

TEST(StatisticsHeads, ScalarHeadsClearCodeAndMarkFailures) {
    HostArray empty = HostArray::NullBlock();
    // Eight values with sum 40 and sum of squares 232. This gives mean 5, RMS sqrt(29), median (4
    // + 5) / 2 = 4.5 and second central moment 232/8 - 25 = 4, so the moment divides by n and not
    // by n - 1.
    HostArray x = HostArray::Doubles({2, 4, 4, 4, 5, 5, 7, 9});
    double v = 1.0;
    int32_t err = 77;
    EXPECT_EQ(Mean_head(empty, &v, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(v));
    // The code is set to a nonzero value again so that the 0 after a good call must come from the
    // head.
    err = 77;
    EXPECT_EQ(Mean_head(x, &v, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(v, 5.0);
    EXPECT_EQ(RMS_head(empty, &v, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(v));
    EXPECT_EQ(RMS_head(x, &v, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(v, std::sqrt(232.0 / 8));
    // Order 0 is refused instead of returning the trivial moment 1.
    int32_t order = 0;
    EXPECT_EQ(Moment_head(x, &order, &v, &err), 0);
    EXPECT_EQ(err, kErrMomentOrder);
    EXPECT_TRUE(IsLibNaN(v));
    order = 2;
    EXPECT_EQ(Moment_head(x, &order, &v, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(v, 4.0);
    EXPECT_EQ(Median_head(empty, &v, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(v));
    // NaN has no place in a sorted order, so the median reports an error rather than a number that
    // depends on where the NaN stood.
    HostArray withNaN = HostArray::Doubles({1, kNaN, 3});
    EXPECT_EQ(Median_head(withNaN, &v, &err), 0);
    EXPECT_EQ(err, kErrNaNArgument);
    EXPECT_TRUE(IsLibNaN(v));
    EXPECT_EQ(Median_head(x, &v, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(v, 4.5);
    // The median's scratch copy cannot be had: -20001 and NaN.
    testhost::SweepAllocFailures([&] { return Median_head(x, &v, &err); },
                                 [&](int64_t, int32_t rc) {
                                     EXPECT_EQ(rc, 0);
                                     EXPECT_EQ(err, kErrNoMemory);
                                     EXPECT_TRUE(IsLibNaN(v));
                                 });
}

TEST(StatisticsHeads, MSEKeepsValueOnWarning) {
    HostArray a = HostArray::Doubles({1, 2, 3});
    // Only the first three elements have partners in a: the squared differences 1, 0 and 4 average
    // to 5/3, and the two values of 100 do not count. Unequal lengths are a warning, so the value
    // is kept, whereas an empty input is an error and gives NaN.
    HostArray b = HostArray::Doubles({2, 2, 5, 100, 100});
    HostArray empty = HostArray::NullBlock();
    double v = 0;
    int32_t err = 0;
    EXPECT_EQ(MSE_head(a, b, &v, &err), 0);
    EXPECT_EQ(err, kWarnMSELengths);
    EXPECT_DOUBLE_EQ(v, 5.0 / 3.0);
    EXPECT_EQ(MSE_head(a, empty, &v, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(v));
}

TEST(StatisticsHeads, CxRMSReturnsCode) {
    // The squared magnitudes are 25 and 0, so the mean is 12.5. This head has no err argument, and
    // its return value carries the code.
    const std::vector<AnalysisComplex> z = {{3, 4}, {0, 0}};
    HostArray a(ANALYSIS_TYPE_COMPLEX64, 1, {2}, z.data());
    HostArray empty = HostArray::NullBlock();
    double v = 0;
    EXPECT_EQ(CxRMS_head(a, &v), 0);
    EXPECT_DOUBLE_EQ(v, std::sqrt(12.5));
    EXPECT_EQ(CxRMS_head(empty, &v), kErrEmptyInput);
    EXPECT_TRUE(IsLibNaN(v));
}

TEST(StatisticsHeads, ModeHCases) {
    struct Case {
        // With nbins 0 the values are compared exactly: ties give several modes in ascending
        // order, and data without a repeated value give none. With five bins over 0 to 10 the
        // width is 2; the first bin holds 0, 1 and 1, more than any other, and its centre 1 is the
        // mode.
        std::vector<double> x;
        int32_t nbins;
        std::vector<double> modes;
    } cases[] = {{{1, 2, 2, 3, 3}, 0, {2, 3}}, {{1, 2, 3}, 0, {}}, {{7, 7}, 0, {7}}, {{4}, 0, {}},
                 {{0, 1, 1, 2, 9, 10}, 5, {1}}};
    for (const auto &c : cases) {
        HostArray x = HostArray::Of(c.x);
        // A new output for each case keeps an earlier mode list from passing as the result of this
        // one.
        HostArray out = HostArray::Output<double>();
        EXPECT_EQ(ModeH(x, c.nbins, out), 0);
        if (c.modes.empty()) {
            // Having no mode is a success: the return value is 0 and the output is empty.
            EXPECT_TRUE(IsEmptied(out));
        } else {
            EXPECT_EQ(out.dim(0), static_cast<int32_t>(c.modes.size()));
            EXPECT_EQ(out.values<double>(), c.modes);
        }
    }
    HostArray empty = HostArray::NullBlock();
    HostArray out = HostArray::Output<double>();
    EXPECT_EQ(ModeH(empty, 0, out), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(out));
}

// Any failed resize empties the output (positive statuses included) and
// returns the host's status; a failed allocation gives -20001 and an empty
// output; the mode list is released on every path (LeakSanitizer).
TEST(StatisticsHeads, ModeHFailures) {
    // Zero selects the exact-value search and 4 the binned one, so the failures are forced on
    // both.
    for (int nbins : {0, 4}) {
        HostArray x = HostArray::Doubles({1, 2, 2, 3, 3, 8});
        HostArray out = HostArray::Output<double>();
        for (int32_t status : {5, -3}) {
            const int64_t n = testhost::SweepResizeFailures([&] { return ModeH(x, nbins, out); }, status,
                                                            [&](int64_t k, int32_t rc) {
                                                                // Unlike the heads with an err argument, ModeH has
                                                                // only its return value, so the host's status must
                                                                // come through unchanged.
                                                                EXPECT_EQ(rc, status) << k;
                                                                EXPECT_TRUE(IsEmptied(out));
                                                            });
            EXPECT_EQ(n, 1);
        }
        const int64_t n = testhost::SweepAllocFailures([&] { return ModeH(x, nbins, out); },
                                                       [&](int64_t k, int32_t rc) {
                                                           EXPECT_EQ(rc, kErrNoMemory) << k;
                                                           EXPECT_TRUE(IsEmptied(out));
                                                       });
        if (testhost::AllocHookEnabled()) {
            // Only a lower bound is set, as both modes of operation share this check.
            EXPECT_GE(n, 2);
        }
    }
}

TEST(StatisticsHeads, HistgranHead) {
    HostArray x = HostArray::Doubles({0, 1, 2, 3, 4, 10});
    HostArray empty = HostArray::NullBlock();
    HostArray counts = HostArray::Output<int32_t>();
    HostArray centres = HostArray::Output<double>();
    // Zero bins are reported with the same code as an empty input.
    int32_t nb = 0;
    int32_t err = 0;
    EXPECT_EQ(histgran_head(x, &nb, counts, centres, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(counts));
    EXPECT_TRUE(IsEmptied(centres));
    nb = 5;
    HostArray counts2 = HostArray::Output<int32_t>();
    HostArray centres2 = HostArray::Output<double>();
    EXPECT_EQ(histgran_head(empty, &nb, counts2, centres2, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(counts2));
    EXPECT_TRUE(IsEmptied(centres2));
    EXPECT_EQ(histgran_head(x, &nb, counts, centres, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(counts.dim(0), 5);
    EXPECT_EQ(centres.dim(0), 5);
    // Five bins over 0 to 10 have width 2. A value on an inner edge goes to the upper bin, so 2
    // joins 3 and 4 stands alone, while the maximum 10 is kept in the last bin instead of falling
    // outside.
    EXPECT_EQ(counts.values<int32_t>(), (std::vector<int32_t>{2, 2, 1, 0, 1}));
    EXPECT_EQ(centres.values<double>(), (std::vector<double>{1, 3, 5, 7, 9}));
    // Centres are resized first, then counts; either failure: -20001, both
    // emptied, the host's status returned.
    const int64_t n = testhost::SweepResizeFailures([&] { return histgran_head(x, &nb, counts, centres, &err); }, 9,
                                                    [&](int64_t k, int32_t rc) {
                                                        EXPECT_EQ(rc, 9) << k;
                                                        EXPECT_EQ(err, kErrNoMemory);
                                                        EXPECT_TRUE(IsEmptied(counts));
                                                        EXPECT_TRUE(IsEmptied(centres));
                                                    });
    EXPECT_EQ(n, 2);
    // Clearing the log makes entries 0 and 1 belong to the next call and not to the sweep above.
    StandInClearResizeLog();
    EXPECT_EQ(histgran_head(x, &nb, counts, centres, &err), 0);
    // ASSERT stops the test here, because the entries read below must exist.
    ASSERT_GE(StandInResizeLogSize(), 2);
    int32_t type = 0, rank = 0, status = 0;
    int64_t count = 0;
    StandInResizeLogEntry(0, &type, &rank, &count, &status);
    EXPECT_EQ(type, ANALYSIS_TYPE_FLOAT64);
    StandInResizeLogEntry(1, &type, &rank, &count, &status);
    EXPECT_EQ(type, ANALYSIS_TYPE_INT32);
}

TEST(StatisticsHeads, GenHistHead) {
    HostArray x = HostArray::Doubles({-1, 0, 1, 2, 3, kNaN});
    // The third field selects the ends that belong to an interval: 0 gives [0, 1) and 2 gives [1,
    // 2] with both ends. Of the inputs, 0 falls in the first, and 1 and 2 fall in the second.
    HostArray iv = Intervals({{0, 1, 0, 0}, {1, 2, 2, 0}});
    HostArray counts = HostArray::Output<int32_t>();
    GenHistSummary s{9, 9, 9};
    int32_t err = 55;
    EXPECT_EQ(GenHistH(x, iv, counts, &s, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(counts.values<int32_t>(), (std::vector<int32_t>{1, 2}));
    // The values -1, 3 and NaN lie in no interval. NaN is counted with those above the last one,
    // which is why aboveLast is 2. The counts 1 + 2 and these 3 add up to the six inputs.
    EXPECT_EQ(s.inNoInterval, 3);
    EXPECT_EQ(s.belowFirst, 1);
    EXPECT_EQ(s.aboveLast, 2);

    HostArray empty = HostArray::NullBlock();
    s = {9, 9, 9};
    EXPECT_EQ(GenHistH(empty, iv, counts, &s, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(counts));
    EXPECT_EQ(s.inNoInterval + s.belowFirst + s.aboveLast, 0);

    // No intervals at all is a valid request: code 0, empty counts and a zero summary, even though
    // x has values.
    HostArray none = Intervals({});
    HostArray counts2 = HostArray::Output<int32_t>();
    s = {9, 9, 9};
    err = 55;
    EXPECT_EQ(GenHistH(x, none, counts2, &s, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(IsEmptied(counts2));
    EXPECT_EQ(s.inNoInterval + s.belowFirst + s.aboveLast, 0);

    HostArray negative = Intervals({{0, 1, 0, 0}});
    // The block itself is valid and only its record count is negative, so this tests the size
    // check and not the null check.
    SetSizeWord(negative, 0, -1);
    s = {9, 9, 9};
    EXPECT_EQ(GenHistH(x, negative, counts, &s, &err), 0);
    EXPECT_EQ(err, kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(counts));
    EXPECT_EQ(s.inNoInterval + s.belowFirst + s.aboveLast, 0);

    auto call = [&] {
        // The summary is refilled before each run, so the zeros seen by check are written by the
        // failing call and not left from an earlier one.
        s = {9, 9, 9};
        return GenHistH(x, iv, counts, &s, &err);
    };
    auto check = [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, 0) << k;
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(counts));
        EXPECT_EQ(s.inNoInterval + s.belowFirst + s.aboveLast, 0);
    };
    EXPECT_EQ(testhost::SweepResizeFailures(call, -4, check), 1);
    EXPECT_EQ(testhost::SweepResizeFailures(call, 4, check), 1);
    const int64_t allocs = testhost::SweepAllocFailures(call, check);
    if (testhost::AllocHookEnabled()) {
        // A run makes one allocation and one resize, and the failure of either must give the same
        // outcome.
        EXPECT_EQ(allocs, 1);
    }
}

}  // namespace
