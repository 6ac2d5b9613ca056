// Analysis of variance against scipy.stats.f_oneway and an independent
// exact computation (ref_anova.inc), and the checks of each design.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "statistics/anova.h"

namespace {

#include "ref_anova.inc"

// Runs the one-, two- and three-way analysis of variance routines over reference cases, then over
// small hand-built designs. Reference results pass through ExpectRel, ExpectCrit and ExpectP,
// which also raise the shared maxima in gWorst; the three-way reference test prints those maxima.
// The hand-built designs pin which error code is returned when several arguments are unacceptable
// at once, so the order of the expected codes is part of the contract. OneWay and TwoWay keep the
// data and the output storage together, so one design can be run again with other level counts or
// significance levels.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Tolerances: sums of squares, mean squares and F to 1e-13 relative against
// exact sums of squares of the float64 data (the data offset by 1e8 with
// small interactions included: every effect is a sum of squared deviations
// of means, measured worst 1.8e-15, where differences of bracket totals
// lost 3.3e-12), p-values to 1e-9 relative plus 1e-15, the critical F as
// the lower end of a bisection bracket of 1e-4: within [q - 1e-4, q].
struct Worst {
    double ss = 0, p = 0, crit = 0;
};
// Accumulates across tests in one process, so the printed figures cover just the tests that ran
// before the print; a filtered run reports less.
Worst gWorst;

// A zero reference has no relative error, so it switches to a fixed absolute limit of 1e-12 and
// ignores tol; worst then takes the absolute error. A NaN result fails the comparison but leaves
// worst unchanged, since fmax drops NaN.
void ExpectRel(double got, double want, double tol, const char *what, double *worst = nullptr) {
    const double e = std::fabs(got - want) / std::fmax(std::fabs(want), 1e-300);
    if (worst != nullptr) *worst = std::fmax(*worst, want == 0 ? std::fabs(got) : e);
    if (want == 0)
        EXPECT_LT(std::fabs(got), 1e-12) << what;
    else
        EXPECT_LT(e, tol) << what << ": " << got << " vs " << want;
}

void ExpectCrit(double got, double want) {
    // A non-positive reference is no quantile to bracket, so it must be matched exactly.
    if (want <= 0) {
        EXPECT_EQ(got, want);
        return;
    }
    // The bracket is one-sided: for want = 4 the accepted range runs from about 3.9999 to 4,
    // widened at both ends by 4e-9 for rounding.
    EXPECT_LE(got, want + 1e-9 * want);
    EXPECT_GE(got, want - 1e-4 - 1e-9 * want);
    gWorst.crit = std::fmax(gWorst.crit, std::fabs(got - want));
}

void ExpectP(double got, double want) {
    // No probability is negative, so a negative reference is a marker that must come back
    // unchanged.
    if (want < 0) {
        EXPECT_EQ(got, want);
        return;
    }
    EXPECT_NEAR(got, want, 1e-9 * want + 1e-15);
    gWorst.p = std::fmax(gWorst.p, std::fabs(got - want));
}

TEST(Anova1Way, MatchesScipyFOneway) {
    for (const auto &r : kAnova1Ref) {
        SCOPED_TRACE(r.name);
        double v[8];
        ASSERT_EQ(zmAnova1Way(r.y.data(), r.labels.data(), static_cast<int32_t>(r.y.size()), r.k, &v[0], &v[1],
                              &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], 0.05),
                  0);
        ExpectRel(v[0], r.SSb, 1e-13, "SSb", &gWorst.ss);
        ExpectRel(v[1], r.MSb, 1e-13, "MSb");
        ExpectRel(v[2], r.F, 1e-13, "F");
        ExpectP(v[3], r.p);
        ExpectRel(v[4], r.SSw, 1e-13, "SSw", &gWorst.ss);
        ExpectRel(v[5], r.MSw, 1e-13, "MSw");
        ExpectRel(v[6], r.SStotal, 1e-13, "SStotal", &gWorst.ss);
        ExpectCrit(v[7], r.Fcrit);
    }
}

// Tables are row-major with five columns: SS, degrees of freedom, MS, F and critical F. Degrees of
// freedom are whole numbers and are compared exactly.
void CheckTable(const double *got, const double (*want)[5], int rows) {
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        ExpectRel(got[i * 5 + 0], want[i][0], 1e-13, "SS", &gWorst.ss);
        EXPECT_EQ(got[i * 5 + 1], want[i][1]);
        ExpectRel(got[i * 5 + 2], want[i][2], 1e-13, "MS");
        ExpectRel(got[i * 5 + 3], want[i][3], 1e-13, "F");
        ExpectCrit(got[i * 5 + 4], want[i][4]);
    }
}

TEST(Anova2Way, EveryFactorPatternMatchesExactComputation) {
    for (const auto &r : kAnova2Ref) {
        SCOPED_TRACE(r.name);
        double t[20], p[3];
        ASSERT_EQ(zmAnova2Way(r.y.data(), r.A.data(), r.B.data(), static_cast<int32_t>(r.y.size()), r.r, r.kA, r.kB,
                              t, &p[0], &p[1], &p[2], 0.05),
                  0);
        CheckTable(t, r.table, 4);
        ExpectP(p[0], r.pA);
        ExpectP(p[1], r.pB);
        ExpectP(p[2], r.pAB);
    }
}

TEST(Anova3Way, EveryFactorPatternMatchesExactComputation) {
    for (const auto &r : kAnova3Ref) {
        SCOPED_TRACE(r.name);
        double t[40], p[7];
        ASSERT_EQ(zmANOVA3Way(r.y.data(), r.A.data(), r.B.data(), r.C.data(), static_cast<int32_t>(r.y.size()), r.r,
                              r.kA, r.kB, r.kC, t, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], 0.05),
                  0);
        CheckTable(t, r.table, 8);
        for (int i = 0; i < 7; ++i) ExpectP(p[i], r.p[i]);
    }
    std::printf("ANOVA worst: SS relative %.3g, p absolute %.3g, critical F absolute %.3g\n", gWorst.ss, gWorst.p,
                gWorst.crit);
}

struct OneWay {
    std::vector<double> y;
    std::vector<int32_t> labels;
    double v[8];
    errnum run(int32_t k, double alpha = 0.05) {
        return zmAnova1Way(y.data(), labels.data(), static_cast<int32_t>(y.size()), k, &v[0], &v[1], &v[2], &v[3],
                           &v[4], &v[5], &v[6], &v[7], alpha);
    }
};

TEST(Anova1Way, LevelsChecksAndOrder) {
    // Labels are arbitrary integers, neither sorted nor contiguous: level 7 holds 1 and 3, level 3
    // holds 2 and 4, level 9 holds 5 and 6.5.
    OneWay w{{1, 2, 3, 4, 5, 6.5}, {7, 3, 7, 3, 9, 9}, {}};
    ASSERT_EQ(w.run(3), 0);
    // Level means 2, 3, 5.75 about the grand mean 3.5833: every observation
    // counts, the first included.
    const double gm = 21.5 / 6;
    const double ssb = 2 * (2 - gm) * (2 - gm) + 2 * (3 - gm) * (3 - gm) + 2 * (5.75 - gm) * (5.75 - gm);
    EXPECT_NEAR(w.v[0], ssb, 1e-13);
    // Within-level squares: 1 + 1 for each of the first two levels, and 2 * 0.75^2 = 1.125 for the
    // third.
    EXPECT_NEAR(w.v[4], 2 + 2 + 1.125, 1e-13);
    EXPECT_EQ(w.run(2), kErrTooManyLabels);
    EXPECT_EQ(w.run(4), kErrEmptyLevel);
    // Six levels for six observations leave n - k = 0 degrees of freedom within levels; this is
    // reported ahead of the three levels that have no data.
    EXPECT_EQ(w.run(6), kErrTooFewLevels);
    EXPECT_EQ(w.run(1), kErrTooFewLevels);
    EXPECT_EQ(w.run(3, 1.5), kErrSignificance);
    EXPECT_EQ(w.run(3, -0.1), kErrSignificance);
    ASSERT_EQ(w.run(3, kNaN), 0);  // a NaN level passes; the critical F is then NaN
    EXPECT_TRUE(std::isnan(w.v[7]));
    EXPECT_FALSE(std::isnan(w.v[3]));
    ASSERT_EQ(w.run(3, 0.0), 0);
    EXPECT_TRUE(std::isinf(w.v[7]));
    OneWay empty{{}, {}, {}};
    EXPECT_EQ(empty.run(2), kErrEmptyInput);
}

struct TwoWay {
    std::vector<double> y;
    std::vector<int32_t> A, B;
    double t[20], p[3];
    errnum run(int32_t r, int32_t kA, int32_t kB, double alpha = 0.05) {
        return zmAnova2Way(y.data(), A.data(), B.data(), static_cast<int32_t>(y.size()), r, kA, kB, t, &p[0], &p[1],
                           &p[2], alpha);
    }
};

// Builds a balanced a x b design with r replicates per cell. Replicates of a cell are adjacent, so
// the first r entries belong to cell (10, 20).
TwoWay Grid(int a, int b, int r) {
    TwoWay w;
    for (int i = 0; i < a; ++i)
        for (int j = 0; j < b; ++j)
            for (int k = 0; k < r; ++k) {
                // The modulo term varies with i, j and k, giving the data interaction and, for r >
                // 1, spread inside a cell; without it the error sum of squares would be zero up to
                // rounding.
                w.y.push_back(i * 1.5 + j * 0.25 + 0.1 * ((i * 7 + j * 3 + k * 5) % 4));
                w.A.push_back(10 + i);
                w.B.push_back(20 + j);
            }
    return w;
}

TEST(Anova2Way, ChecksInOrder) {
    TwoWay w = Grid(3, 3, 2);
    EXPECT_EQ(w.run(2, 3, 4), kErrObservationCount);
    // 3 * 3 * 2 = 18 matches the number of observations, so the call gets past the count check and
    // fails on the third B label.
    EXPECT_EQ(w.run(3, 3, 2), kErrTooManyLabels);
    EXPECT_EQ(w.run(2, 3, 3, 2.0), kErrSignificance);
    EXPECT_EQ(w.run(0, 3, 3), kErrObservationCount);
    // Level-count products that overflow 32 (and 64) bits are refused.
    EXPECT_EQ(w.run(2, 65536, 65536), kErrObservationCount);
    EXPECT_EQ(w.run(INT32_MAX, INT32_MAX, INT32_MAX), kErrObservationCount);
    EXPECT_EQ(w.run(INT32_MIN, INT32_MIN, INT32_MIN), kErrObservationCount);
    TwoWay one = Grid(3, 3, 1);
    // The product 1 * 9 * 1 fits the nine observations, and the single B level is reported before
    // the six A levels without data.
    EXPECT_EQ(one.run(1, 9, 1), kErrTooFewLevels);
    // A negative level count marks the factor as random, with its absolute value as the number of
    // levels.
    EXPECT_EQ(one.run(1, 3, -3), kErrRandomOneReplicate);
    TwoWay none;
    // With r = 0 the product equals n = 0, so the count check passes and the missing levels are
    // what is reported.
    EXPECT_EQ(none.run(0, 2, 2), kErrEmptyLevel);
    // One cell with r + 1 observations and another with r - 1.
    TwoWay bad = Grid(2, 2, 2);
    // Moves one observation from cell (10, 20) to (10, 21), leaving 1 and 3. The total and the
    // label counts still fit, so a per-cell count is needed to notice it.
    bad.B[0] = 21;
    EXPECT_EQ(bad.run(2, 2, 2), kErrUnbalancedCell);
}

TEST(Anova2Way, OneReplicateAndRandomDenominators) {
    TwoWay w = Grid(3, 4, 1);
    ASSERT_EQ(w.run(1, 3, 4), 0);
    // With one replicate the interaction cannot be separated from the error: row 2 is zeroed and
    // row 3 carries its (3 - 1)(4 - 1) = 6 degrees of freedom.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w.t[2 * 5 + c], 0.0);
    EXPECT_EQ(w.p[2], 0.0);
    EXPECT_EQ(w.t[3 * 5 + 1], 6.0);  // (a - 1)(b - 1)
    EXPECT_EQ(w.t[3 * 5 + 3], 0.0);
    EXPECT_EQ(w.t[3 * 5 + 4], 0.0);
    TwoWay r = Grid(3, 4, 2);
    // With B random, A is tested against the interaction while B keeps the error mean square.
    ASSERT_EQ(r.run(2, 3, -4), 0);
    EXPECT_DOUBLE_EQ(r.t[0 * 5 + 3], r.t[0 * 5 + 2] / r.t[2 * 5 + 2]);  // F_A = MS_A / MS_AB
    EXPECT_DOUBLE_EQ(r.t[1 * 5 + 3], r.t[1 * 5 + 2] / r.t[3 * 5 + 2]);  // F_B = MS_B / MS_E
}

TEST(Anova3Way, ChecksInOrder) {
    std::vector<double> y(16, 1.0);
    std::vector<int32_t> A(16), B(16), C(16);
    // The three low bits of i pick the cell, so i and i + 8 share one and each of the 8 cells gets
    // two observations.
    for (int i = 0; i < 16; ++i) {
        A[i] = i % 2;
        B[i] = (i / 2) % 2;
        C[i] = (i / 4) % 2;
    }
    double t[40], p[7];
    // n is passed separately from the vector size, so a call can use just the first 8
    // observations, one per cell.
    auto run = [&](int32_t n, int32_t r, int32_t a, int32_t b, int32_t c, double alpha = 0.05) {
        return zmANOVA3Way(y.data(), A.data(), B.data(), C.data(), n, r, a, b, c, t, &p[0], &p[1], &p[2], &p[3],
                           &p[4], &p[5], &p[6], alpha);
    };
    EXPECT_EQ(run(8, 1, 2, 2, 2), kErrTooFewReplicates);
    EXPECT_EQ(run(8, 1, 8, 1, 1), kErrTooFewReplicates);  // before the level counts
    EXPECT_EQ(run(16, 1, 2, 2, 2), kErrObservationCount);  // n != a b c r first
    EXPECT_EQ(run(16, 4, 4, 1, 1), kErrTooFewLevels);
    EXPECT_EQ(run(16, 2, 2, 2, 2, -1.0), kErrSignificance);
    EXPECT_EQ(run(16, 2, 65536, 65536, 65536), kErrObservationCount);
    EXPECT_EQ(run(16, 2, 2, 2, 2), 0);
    // Cell (0, 0, 0) drops to one observation and (0, 0, 1) rises to three, with n and the label
    // counts unchanged.
    C[0] = 1;
    EXPECT_EQ(run(16, 2, 2, 2, 2), kErrUnbalancedCell);
    // A third C label also unbalances the cells, but the label count is reported first.
    C[0] = 5;
    EXPECT_EQ(run(16, 2, 2, 2, 2), kErrTooManyLabels);
}

}  // namespace
