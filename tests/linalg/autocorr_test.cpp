// AR correlation matrices: the worked examples (closed forms) and the
// running accumulation against one call over the whole signal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "linalg/autocorr.h"

namespace {

// Builds AR correlation matrices from a signal, whole or in blocks, and compares them with closed
// forms, with each other and with the complex version. An Accum carries the running state from one
// call to the next: the matrix R, the last p samples in h and the sample count. Blocks must
// therefore go through the same Accum in signal order, while the data matrix X is rebuilt for each
// block.
struct Accum {
    std::vector<double> R, X, h;
    int32_t count = 0;
};

// Sizes the buffers for order p: X has p + 1 columns, R is (p + 1) x (p + 1) and h holds p
// samples. Negative row counts and orders are clamped to empty buffers so that bad arguments still
// reach the core and return its code.
errnum Call(const std::vector<double> &x, sizenum p, intnum method, Accum *r) {
    const int64_t rows = ARDataRows(static_cast<sizenum>(x.size()), p, method);
    r->X.assign(static_cast<size_t>(rows < 0 ? 0 : rows * (p + 1)), 0.0);
    const size_t q = static_cast<size_t>(p < 0 ? 0 : p + 1);
    // Only a fresh count clears R; later blocks add to what it already holds.
    if (r->count == 0) r->R.assign(q * q, 0.0);
    r->h.resize(q > 0 ? q - 1 : 0, 123.0);  // garbage until the first call clears it
    return zmAutoCorrMtrx(x.data(), static_cast<sizenum>(x.size()), r->h.data(), p, method, r->R.data(), r->X.data(),
                          &r->count);
}

void ExpectNear(const std::vector<double> &got, const std::vector<double> &want, double tol) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

TEST(AutoCorr, WorkedExamples) {
    // Each R is the product of X transposed and X. For {1, 2} with both ends windowed the rows are
    // [1 0], [2 1], [0 2] over sqrt(2), so R[0] = (1 + 4) / 2 = 2.5 and R[1] = 2 * 1 / 2 = 1. The
    // modified method divides by 2 instead, as it has twice the rows.
    const double r2 = 1 / std::sqrt(2.0);
    struct Case {
        std::vector<double> x;
        intnum method;
        std::vector<double> X, R;
    } cases[] = {
        {{1, 2}, kARAutocorrelation, {1 * r2, 0, 2 * r2, 1 * r2, 0, 2 * r2}, {2.5, 1, 1, 2.5}},
        {{1, 2}, kARPrewindowed, {1 * r2, 0, 2 * r2, 1 * r2}, {2.5, 1, 1, 0.5}},
        {{1, 2}, kARPostwindowed, {2 * r2, 1 * r2, 0, 2 * r2}, {2, 1, 1, 2.5}},
        {{1, 2, 3}, kARCovariance, {2 * r2, 1 * r2, 3 * r2, 2 * r2}, {6.5, 4, 4, 2.5}},
        {{1, 2, 3}, kARModifiedCovariance, {1, 0.5, 1.5, 1, 0.5, 1, 1, 1.5}, {4.5, 4, 4, 4.5}},
    };
    for (const Case &c : cases) {
        Accum r;
        ASSERT_EQ(Call(c.x, 1, c.method, &r), 0);
        ExpectNear(r.X, c.X, 1e-15);
        ExpectNear(r.R, c.R, 1e-14);
        EXPECT_EQ(r.count, static_cast<int32_t>(c.x.size()));
        // With p = 1 the history is just the last sample.
        EXPECT_EQ(r.h[0], c.x.back());
    }
}

TEST(AutoCorr, Codes) {
    Accum r;
    EXPECT_EQ(Call({}, 1, 0, &r), kErrEmptyInput);
    EXPECT_EQ(Call({1, 2}, -1, 0, &r), kErrNegativeOrder);
    // The covariance methods use only rows lying fully inside the data, and 2 samples at order 2
    // leave none.
    EXPECT_EQ(Call({1, 2}, 2, kARCovariance, &r), kErrModelOrder);
    EXPECT_EQ(Call({1, 2}, 2, kARModifiedCovariance, &r), kErrModelOrder);
    EXPECT_EQ(Call({1, 2}, 1, 5, &r), kErrSelector);
    r.count = -3;
    EXPECT_EQ(Call({1, 2}, 1, 0, &r), kErrInternal);
}

// Blocks of one signal folded in one after the other give the matrix of the
// whole signal for the methods whose sums run on across the seam.
TEST(AutoCorr, AccumulationEqualsTheWholeSignal) {
    std::vector<double> sig(23);
    for (size_t i = 0; i < sig.size(); ++i) sig[i] = std::sin(0.7 * i) + 0.1 * i;
    // The other two methods pad zeros after the last sample, which would put zeros at every seam.
    for (intnum method : {kARPrewindowed, kARCovariance, kARModifiedCovariance}) {
        const sizenum p = 3;
        Accum whole;
        ASSERT_EQ(Call(sig, p, method, &whole), 0);
        Accum acc;
        // Blocks of 9, 7 and 7 samples, each longer than the order 3.
        const std::vector<double> a(sig.begin(), sig.begin() + 9), b(sig.begin() + 9, sig.begin() + 16),
            c(sig.begin() + 16, sig.end());
        for (const auto *blk : {&a, &b, &c}) ASSERT_EQ(Call(*blk, p, method, &acc), 0);
        EXPECT_EQ(acc.count, 23);
        ExpectNear(acc.R, whole.R, 1e-13);
        ExpectNear(acc.h, std::vector<double>(sig.end() - p, sig.end()), 0.0);
    }
}

// A first block shorter than the order: the history is cleared first, so
// the samples before the signal count as zeros and never as the caller's
// stale content.
TEST(AutoCorr, ShortFirstBlockNeverReadsStaleHistory) {
    const std::vector<double> sig = {1, -2, 0.5, 3, 1.5, -1};
    for (intnum method : {kARPrewindowed, kARPostwindowed}) {
        Accum whole;
        ASSERT_EQ(Call(sig, 4, method, &whole), 0);
        Accum acc;
        // Two samples cannot fill a history of four, so the front must read 0 and not the 123 that
        // Call put there.
        ASSERT_EQ(Call({1, -2}, 4, method, &acc), 0);
        EXPECT_EQ(acc.h, (std::vector<double>{0, 0, 1, -2}));
        ASSERT_EQ(Call({0.5, 3, 1.5, -1}, 4, method, &acc), 0);
        // Postwindowed blocks do not add up to the whole, so that method is only checked for
        // finite, nonzero sums.
        if (method == kARPrewindowed) ExpectNear(acc.R, whole.R, 1e-13);
        for (double v : acc.R) EXPECT_TRUE(std::isfinite(v));
        EXPECT_NE(acc.R[0], 0.0);
    }
}

TEST(AutoCorr, ComplexTwinAgreesOnRealDataAndConjugatesBackwardRows) {
    const std::vector<double> x = {1, 2, 3};
    const std::vector<complexnum> cx = {{1, 0}, {2, 0}, {3, 0}};
    for (intnum method = 0; method <= 4; ++method) {
        Accum r;
        ASSERT_EQ(Call(x, 1, method, &r), 0);
        std::vector<complexnum> R(4), X(r.X.size() / 1), h(1);
        int32_t count = 0;
        ASSERT_EQ(zmCxAutoCorrMtrx(cx.data(), 3, h.data(), 1, method, R.data(), X.data(), &count), 0);
        // Real input must give the same real parts for all five methods.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(R[i].re, r.R[i], 1e-14);
    }
    const std::vector<complexnum> z = {{1, 1}, {2, -1}, {0, 3}};
    std::vector<complexnum> R(4), X(8), h(1);
    int32_t count = 0;
    ASSERT_EQ(zmCxAutoCorrMtrx(z.data(), 3, h.data(), 1, kARModifiedCovariance, R.data(), X.data(), &count), 0);
    EXPECT_EQ(X[4].im, -0.5);  // backward row [conj z0, conj z1] / 2
    EXPECT_EQ(X[5].im, 0.5);
    EXPECT_EQ(R[1].re, R[2].re);  // Hermitian
    EXPECT_EQ(R[1].im, -R[2].im);
    // Complex accumulation of the modified covariance equals the whole signal.
    std::vector<complexnum> sig(11);
    for (size_t i = 0; i < sig.size(); ++i) sig[i] = {std::cos(0.9 * i), std::sin(0.4 * i) + 0.2};
    // 11 samples at order 2 give 9 forward rows and 9 backward rows of 3 columns.
    std::vector<complexnum> Rw(9), Xw(2 * 9 * 3), hw(2);
    int32_t cw = 0;
    ASSERT_EQ(zmCxAutoCorrMtrx(sig.data(), 11, hw.data(), 2, kARModifiedCovariance, Rw.data(), Xw.data(), &cw), 0);
    std::vector<complexnum> Ra(9), Xa(2 * 5 * 3), ha(2);
    int32_t ca = 0;
    ASSERT_EQ(zmCxAutoCorrMtrx(sig.data(), 5, ha.data(), 2, kARModifiedCovariance, Ra.data(), Xa.data(), &ca), 0);
    std::vector<complexnum> Xb(2 * 4 * 3);
    // Blocks of 5 and 6 samples hold only 3 + 4 = 7 forward rows of their own; the 2 across the
    // seam need the samples kept in ha, so ha, Ra and ca must pass unchanged from the first call.
    ASSERT_EQ(zmCxAutoCorrMtrx(sig.data() + 5, 6, ha.data(), 2, kARModifiedCovariance, Ra.data(), Xb.data(), &ca), 0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(Ra[i].re, Rw[i].re, 1e-13) << i;
        EXPECT_NEAR(Ra[i].im, Rw[i].im, 1e-13) << i;
    }
}

}  // namespace
