// Savitzky-Golay cores against scipy 1.10 and a 50-digit least-squares
// solution (tests/reference/timedomain_refs.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "ref_timedomain.inc"
#include "timedomain/smoothing.h"

namespace {

std::vector<double> Smoothing(int32_t order, int32_t frame, const double *w = nullptr,
                              std::vector<double> *A = nullptr) {
    std::vector<double> C(static_cast<size_t>(frame) * frame);
    if (A != nullptr) A->assign(static_cast<size_t>(order + 1) * frame, 0.0);
    EXPECT_EQ(zmSavitzkyGolayCoef(order, frame, w, C.data(), A != nullptr ? A->data() : nullptr), 0);
    return C;
}

// Frames up to 21: kernel and whole filtered signal (edges from the edge
// rows, as savgol_filter's mode 'interp') to 1e-12, widened by scipy's own
// distance from the exact kernel where that is larger (frame 21, order 6:
// 1.9e-11).
TEST(SavitzkyGolay, MatchesScipyForSmallFrames) {
    const auto &x = kSavGolSignal;
    for (const auto &r : kSavGolScipy) {
        SCOPED_TRACE(testing::Message() << "frame " << r.frame << " order " << r.order);
        const double tol = 1e-12 + 2 * r.scipyError;
        const auto C = Smoothing(r.order, r.frame);
        const int h = r.frame / 2;
        for (int k = 0; k < r.frame; ++k) EXPECT_NEAR(C[h * r.frame + k], r.kernel[k], tol);
        std::vector<double> y(x.size());
        ASSERT_EQ(zmSavitzkyGolayFilt(x.data(), static_cast<int32_t>(x.size()), r.order, r.frame, nullptr, y.data()),
                  0);
        for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], r.filtered[i], 10 * tol) << i;
    }
}

// Frames 5..201, orders 1..6 against the exact least-squares solution:
// kernel row to 1e-13 (measured 1.6e-15), edge row to 1e-12 absolute
// (scipy itself is off by 1.9e-8 at frame 101, order 6, and 8e-7 at frame
// 201, order 6).
TEST(SavitzkyGolay, MatchesExactLeastSquaresForWideFrames) {
    double worst = 0;
    for (const auto &r : kSavGolExact) {
        SCOPED_TRACE(testing::Message() << "frame " << r.frame << " order " << r.order);
        const auto C = Smoothing(r.order, r.frame);
        const int h = r.frame / 2;
        for (int k = 0; k < r.frame; ++k) {
            worst = std::fmax(worst, std::fabs(C[h * r.frame + k] - r.kernel[k]));
            EXPECT_NEAR(C[h * r.frame + k], r.kernel[k], 1e-13);
            EXPECT_NEAR(C[k], r.edge[k], 1e-12);
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", worst);
    RecordProperty("worst_kernel_error", text);
}

TEST(SavitzkyGolay, ClassicKernelAndPolynomialReproduction) {
    const auto C = Smoothing(2, 5);
    const double classic[5] = {-3, 12, 17, 12, -3};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(C[2 * 5 + k], classic[k] / 35.0, 1e-15);
    // A returns the coefficients of a polynomial of degree <= d in powers of
    // the offset; every row of C (edges included) reproduces it. Weights
    // change neither for an exact polynomial.
    const double weights[9] = {1, 0.5, 2, 3, 1, 0.25, 4, 1, 2};
    for (const double *w : {static_cast<const double *>(nullptr), weights}) {
        std::vector<double> A;
        const auto C9 = Smoothing(3, 9, w, &A);
        const double c[4] = {1.5, -0.25, 0.125, 0.02};
        std::vector<double> s(9);
        for (int i = 0; i < 9; ++i) {
            const double k = i - 4;
            s[i] = ((c[3] * k + c[2]) * k + c[1]) * k + c[0];
        }
        for (int j = 0; j < 4; ++j) {
            double v = 0;
            for (int i = 0; i < 9; ++i) v += A[j * 9 + i] * s[i];
            EXPECT_NEAR(v, c[j], 1e-13);
        }
        for (int r = 0; r < 9; ++r) {
            double v = 0;
            for (int i = 0; i < 9; ++i) v += C9[r * 9 + i] * s[i];
            EXPECT_NEAR(v, s[r], 1e-13);
        }
    }
}

TEST(SavitzkyGolay, WeightsFavourHeavierSamples) {
    // Order 1, frame 3, weights (1, 0, 1): the fit ignores the centre, so
    // the kernel row is (1/2, 0, 1/2).
    const double w[3] = {1, 0, -1};  // |w| is used
    const auto C = Smoothing(1, 3, w);
    EXPECT_NEAR(C[3], 0.5, 1e-15);
    EXPECT_NEAR(C[4], 0.0, 1e-15);
    EXPECT_NEAR(C[5], 0.5, 1e-15);
}

TEST(SavitzkyGolay, FrameEqualToSignalUsesEdgeRows) {
    const double x[5] = {1, 4, 2, 8, 5};
    double y[5];
    ASSERT_EQ(zmSavitzkyGolayFilt(x, 5, 2, 5, nullptr, y), 0);
    const auto C = Smoothing(2, 5);
    for (int r = 0; r < 5; ++r) {
        double v = 0;
        for (int k = 0; k < 5; ++k) v += C[r * 5 + k] * x[k];
        EXPECT_NEAR(y[r], v, 1e-14);
    }
}

TEST(SavitzkyGolay, Codes) {
    std::vector<double> C(49), x(6, 1.0), y(6);
    const double badW[5] = {1, 1, NAN, 1, 1};
    const double zeroW[5] = {0, 0, 0, 0, 1};
    EXPECT_EQ(zmSavitzkyGolayCoef(2, 4, nullptr, C.data(), nullptr), kErrFilterGain);
    EXPECT_EQ(zmSavitzkyGolayCoef(5, 5, nullptr, C.data(), nullptr), kErrModelOrder);
    EXPECT_EQ(zmSavitzkyGolayCoef(0, 5, nullptr, C.data(), nullptr), kErrBadPolynomial);
    EXPECT_EQ(zmSavitzkyGolayCoef(2, 5, badW, C.data(), nullptr), kErrInfOrNaN);
    EXPECT_EQ(zmSavitzkyGolayCoef(2, 5, zeroW, C.data(), nullptr), kErrSingularMatrix);
    EXPECT_EQ(zmSavitzkyGolayFilt(x.data(), 6, 2, 7, nullptr, y.data()), kErrSizeMismatch);
    EXPECT_EQ(zmSavitzkyGolayFilt(x.data(), 6, 2, 4, nullptr, y.data()), kErrFilterGain);
    // A frame whose F x F matrix cannot be counted in bytes is refused.
    EXPECT_EQ(zmSavitzkyGolayFilt(x.data(), INT32_MAX, 2, INT32_MAX, nullptr, y.data()), kErrNoMemory);
}

}  // namespace
