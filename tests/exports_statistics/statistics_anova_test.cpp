// Heads of the analysis of variance: shared bodies, the older exports'
// 4-column tables, and the failure protocol at every resize and allocation.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "statistics_heads.h"

namespace {

using namespace statistics_heads;

// Synthetic balanced designs are fed to the one-, two- and three-way heads, and each newer head is
// compared with its older counterpart. Grid builds the samples with their factor labels, and the
// tests wrap these in host arrays. For the table-producing heads a TableCall bundles the call with
// its outputs, so that ExpectOlderTableIsNewer, ExpectFailed and SweepAll can serve both designs.
// The heads return 0 even when they refuse, so the outcome is read from err, which the call
// closures share by reference with the checks.
struct Data {
    std::vector<double> y;
    std::vector<int32_t> A, B, C;
};

// Builds a*b*c*r observations with r replicates per cell; Grid(3, 4, 1, 2) gives 24. The labels
// are neither consecutive from 0 nor all positive, for example 11, -22 and 30 for i = 1, j = 2, l
// = 1, so a head cannot use them directly as level indices.
Data Grid(int a, int b, int c, int r) {
    Data d;
    for (int i = 0; i < a; ++i)
        for (int j = 0; j < b; ++j)
            for (int l = 0; l < c; ++l)
                for (int k = 0; k < r; ++k) {
                    // The offset 1e8 makes each raw square about 1e16, where doubles are 2 apart,
                    // so subtracting raw sums of squares would drown effects of this size. The
                    // last term cycles through 0, 0.1, 0.2 and 0.3 with k and keeps the spread
                    // within a cell above zero.
                    d.y.push_back(1e8 + i * 1.5 + j * 0.25 - l * 0.75 + 0.1 * ((i * 7 + j * 3 + l + k * 5) % 4));
                    d.A.push_back(10 + i);
                    d.B.push_back(-20 - j);
                    d.C.push_back(30 * l);
                }
    return d;
}

TEST(AnovaHeads, OneWayOlderExportIsAlphaZero) {
    // Three groups of four observations give 2 and 9 degrees of freedom, the ones used for the
    // reference quantile further down.
    Data d = Grid(3, 1, 1, 4);
    HostArray y = HostArray::Of(d.y), lab = HostArray::Of(d.A);
    int32_t k = 3, err = 9;
    double n[8], o[7];
    EXPECT_EQ(Anova1Way_head_2017(y, lab, &k, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &err, 0.0), 0);
    EXPECT_EQ(err, 0);
    // With alpha 0 no finite F leaves an upper tail of zero, so the critical value in the eighth
    // output is infinite.
    EXPECT_TRUE(std::isinf(n[7]));
    // A nonzero start value makes the 0 expected below proof that the head cleared the code
    // itself.
    err = 9;
    EXPECT_EQ(Anova1Way_head(y, lab, &k, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &err), 0);
    EXPECT_EQ(err, 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(o[i], n[i]) << i;
    EXPECT_EQ(Anova1Way_head_2017(y, lab, &k, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &err, 0.05), 0);
    EXPECT_NEAR(n[7], 4.2564947290937507, 1e-4);  // scipy f.ppf(0.95, 2, 9)

    // Drops one label, leaving 11 for 12 observations.
    HostArray shortLab = HostArray::Of(std::vector<int32_t>(d.A.begin(), d.A.end() - 1));
    EXPECT_EQ(Anova1Way_head_2017(y, shortLab, &k, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &err, 0.05),
              0);
    EXPECT_EQ(err, kErrLengthMismatch);
    // The last successful call left numbers here, so NaN in each slot shows that the refusal
    // overwrote them all.
    for (double v : n) EXPECT_TRUE(IsLibNaN(v));
    EXPECT_EQ(Anova1Way_head(y, shortLab, &k, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &err), 0);
    EXPECT_EQ(err, kErrLengthMismatch);
    for (double v : o) EXPECT_TRUE(IsLibNaN(v));

    const int64_t allocs = testhost::SweepAllocFailures(
        [&] { return Anova1Way_head_2017(y, lab, &k, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &err, 0.05); },
        [&](int64_t i, int32_t rc) {
            EXPECT_EQ(rc, 0) << i;
            EXPECT_EQ(err, kErrNoMemory);
            for (double v : n) EXPECT_TRUE(IsLibNaN(v));
        });
    if (testhost::AllocHookEnabled()) {
        // The count is tied to the three allocations of one successful run; a change to the head's
        // scratch memory has to be matched here.
        EXPECT_EQ(allocs, 3);
    }
}

// Runs a two- or three-way head; the table and p-values are checked by the
// caller.
struct TableCall {
    std::function<int32_t()> call;
    // Both pointers are borrowed: the array and the vector must outlive the TableCall, and the
    // vector must not be resized, because the call closure writes to its elements.
    const HostArray *table;
    std::vector<double> *p;
};

void ExpectFailed(const TableCall &c, int32_t err, int32_t want) {
    EXPECT_EQ(err, want);
    EXPECT_TRUE(IsEmptied(*c.table, 2));
    for (double v : *c.p) EXPECT_TRUE(IsLibNaN(v));
}

// err is taken by reference because each run inside the sweeps rewrites it; a copy would stay at
// the value it had on entry.
void SweepAll(const TableCall &c, const int32_t &err, int64_t wantAllocs) {
    // The sign of the host's status makes no difference for these heads: either way they return 0
    // and put the memory code in err.
    for (int32_t status : {3, -3}) {
        const int64_t n = testhost::SweepResizeFailures(c.call, status, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, 0) << k;
            ExpectFailed(c, err, kErrNoMemory);
        });
        EXPECT_EQ(n, 1);
    }
    const int64_t allocs = testhost::SweepAllocFailures(c.call, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, 0) << k;
        ExpectFailed(c, err, kErrNoMemory);
    });
    if (testhost::AllocHookEnabled()) {
        EXPECT_EQ(allocs, wantAllocs);
    }
}

// Runs both heads, which must succeed: the older 4-column table is the newer
// 5-column one without its last column, and the p values are the same.
void ExpectOlderTableIsNewer(const TableCall &newer, const TableCall &older, const int32_t &err, int32_t rows) {
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. Both calls write the same err, which is why it is checked after each one.
    ASSERT_EQ(newer.call(), 0);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(older.call(), 0);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(newer.table->dims(2), (std::vector<int32_t>{rows, 5}));
    EXPECT_EQ(older.table->dims(2), (std::vector<int32_t>{rows, 4}));
    const auto v5 = newer.table->values<double>(2), v4 = older.table->values<double>(2);
    // Tables are stored row by row, so the same cell sits at different offsets: row 2, column 1 is
    // v4[9] and v5[11].
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(v4[i * 4 + j], v5[i * 5 + j]) << i << " " << j;
    EXPECT_EQ(*older.p, *newer.p);
}

TEST(AnovaHeads, TwoWayTablesAndFailures) {
    Data d = Grid(3, 4, 1, 2);
    HostArray y = HostArray::Of(d.y), A = HostArray::Of(d.A), B = HostArray::Of(d.B);
    // A negative level count marks a random factor and its magnitude is the number of levels, so
    // kA = -3 means three random levels.
    int32_t r = 2, kA = -3, kB = 4, err = 0;
    HostArray t5 = HostArray::Output<double>(2), t4 = HostArray::Output<double>(2);
    std::vector<double> p5(3), p4(3);
    TableCall newer{[&] { return Anova2Way_head_2017(y, A, B, &r, &kA, &kB, t5, &p5[0], &p5[1], &p5[2], &err, 0.05); },
                    &t5, &p5};
    TableCall older{[&] { return Anova2Way_head(y, A, B, &r, &kA, &kB, t4, &p4[0], &p4[1], &p4[2], &err); }, &t4,
                    &p4};
    // Four rows: factor A, factor B, their interaction and the error.
    ASSERT_NO_FATAL_FAILURE(ExpectOlderTableIsNewer(newer, older, err, 4));
    const auto v5 = t5.values<double>(2);
    EXPECT_EQ(v5[3 * 5 + 3], 0.0);  // error row: F and critical F 0
    EXPECT_EQ(v5[3 * 5 + 4], 0.0);

    HostArray shortB = HostArray::Of(std::vector<int32_t>(d.B.begin() + 1, d.B.end()));
    EXPECT_EQ(Anova2Way_head_2017(y, A, shortB, &r, &kA, &kB, t5, &p5[0], &p5[1], &p5[2], &err, 0.05), 0);
    ExpectFailed(newer, err, kErrLengthMismatch);
    // Three replicates in 12 cells would need 36 observations, but there are 24.
    int32_t badR = 3;  // core refusal after the resize: the table is emptied again
    EXPECT_EQ(Anova2Way_head(y, A, B, &badR, &kA, &kB, t4, &p4[0], &p4[1], &p4[2], &err), 0);
    ExpectFailed(older, err, kErrObservationCount);

    SweepAll(newer, err, 6);
    SweepAll(older, err, 7);  // plus the 4 x 5 scratch of the older export
}

TEST(AnovaHeads, ThreeWayTablesAndFailures) {
    Data d = Grid(2, 3, 2, 2);
    HostArray y = HostArray::Of(d.y), A = HostArray::Of(d.A), B = HostArray::Of(d.B), C = HostArray::Of(d.C);
    // A is fixed with two levels, B is random with three and C random with two.
    int32_t r = 2, kA = 2, kB = -3, kC = -2, err = 0;
    HostArray t5 = HostArray::Output<double>(2), t4 = HostArray::Output<double>(2);
    // Seven p values: three main effects, three two-way interactions and the three-way one. The
    // error row makes the table eight rows long.
    std::vector<double> p5(7), p4(7);
    TableCall newer{[&] {
                        return ANOVA3Way_head_2017(y, A, B, C, &r, &kA, &kB, &kC, t5, &p5[0], &p5[1], &p5[2], &p5[3],
                                                   &p5[4], &p5[5], &p5[6], &err, 0.05);
                    },
                    &t5, &p5};
    TableCall older{[&] {
                        return ANOVA3Way_head(y, A, B, C, &r, &kA, &kB, &kC, t4, &p4[0], &p4[1], &p4[2], &p4[3],
                                              &p4[4], &p4[5], &p4[6], &err);
                    },
                    &t4, &p4};
    ASSERT_NO_FATAL_FAILURE(ExpectOlderTableIsNewer(newer, older, err, 8));
    const auto v5 = t5.values<double>(2);
    // B and C random: A has no exact test.
    EXPECT_EQ(v5[0 * 5 + 3], -1.0);
    EXPECT_EQ(v5[0 * 5 + 4], -1.0);
    EXPECT_EQ(p5[0], -1.0);

    HostArray shortC = HostArray::Of(std::vector<int32_t>(d.C.begin(), d.C.end() - 2));
    EXPECT_EQ(ANOVA3Way_head_2017(y, A, B, shortC, &r, &kA, &kB, &kC, t5, &p5[0], &p5[1], &p5[2], &p5[3], &p5[4],
                                  &p5[5], &p5[6], &err, 0.05),
              0);
    ExpectFailed(newer, err, kErrLengthMismatch);

    SweepAll(newer, err, 11);
    SweepAll(older, err, 12);
}

}  // namespace
