// Savitzky-Golay and median heads through the shared library and the
// stand-in host.
#include <cmath>

#include "timedomain_heads.h"

namespace {

using namespace timedomain_heads;

// Some rows break several rules at once, so the expected code also fixes which check wins. Order 0
// with frame 4 and three weights gives kErrBadPolynomial, not the code for the even frame or for
// the weight count; order 5 with frame 5 gives kErrModelOrder although three weights do not fit
// that frame either.
TEST(SavitzkyGolayHeads, CodesInOrder) {
    HostArray x = HostArray::Of(std::vector<double>(6, 1.0));
    HostArray none = HostArray::NullBlock(), w3 = HostArray::Doubles({1, 1, 1});
    // The later rows break one rule each: three weights for frame 5, a frame of 7 over 6 samples,
    // and the even frame 4. The last row is valid, and smoothing a constant must leave it at 1.0,
    // the end samples included.
    struct Case {
        int32_t order, frame;
        HostArrayHandle w;
        int32_t code;
    } cases[] = {{0, 4, w3, kErrBadPolynomial}, {5, 5, w3, kErrModelOrder}, {2, 5, w3, kErrLengthMismatch},
                 {2, 7, none, kErrSizeMismatch},  {2, 4, none, kErrFilterGain}, {2, 5, none, 0}};
    for (const auto &c : cases) {
        HostArray out = HostArray::Output<double>();
        EXPECT_EQ(SavitzkyGolayFiltH(x, c.order, c.frame, c.w, out), c.code) << c.order << " " << c.frame;
        if (c.code != 0)
            EXPECT_TRUE(IsEmptied(out));
        else
            for (double v : out.values<double>()) EXPECT_NEAR(v, 1.0, 1e-14);
    }
    // The coefficient call takes no signal, so a frame longer than the 6 samples cannot be refused
    // here and that row is skipped; the other rows must give the same codes as the filter.
    for (const auto &c : cases) {
        if (c.code == kErrSizeMismatch) continue;
        HostArray C = HostArray::Output<double>(2), A = HostArray::Output<double>(2);
        EXPECT_EQ(SavitzkyGolayCoefH(c.order, c.frame, c.w, 1, C, A), c.code);
        if (c.code != 0) {
            EXPECT_TRUE(IsEmptied(C, 2));
            EXPECT_TRUE(IsEmptied(A, 2));
        }
    }
    // Five weights fit frame 5 and order 2 is accepted with it above, so the NaN is the only
    // reason left to refuse the call.
    HostArray nanW = HostArray::Doubles({1, kNaN, 1, 1, 1});
    HostArray C = HostArray::Output<double>(2), A = HostArray::Output<double>(2);
    EXPECT_EQ(SavitzkyGolayCoefH(2, 5, nanW, 0, C, A), kErrInfOrNaN);
    EXPECT_TRUE(IsEmptied(C, 2));
}

TEST(SavitzkyGolayHeads, ShapesAndSharedHandles) {
    HostArray C = HostArray::Output<double>(2), A = HostArray::Output<double>(2);
    HostArray none = HostArray::NullBlock();
    EXPECT_EQ(SavitzkyGolayCoefH(2, 5, none, 0, C, A), 0);
    EXPECT_EQ(C.dims(2), (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(A.dims(2), (std::vector<int32_t>{1, 3}));  // flag 0: A untouched
    const auto c = C.values<double>(2);
    // Index 12 is row 2, column 2 of the 5 x 5 matrix (2 * 5 + 2), the weight of the middle sample
    // in its own smoothed value: 17/35 in the quadratic five-point set -3, 12, 17, 12, -3 over 35.
    EXPECT_NEAR(c[12], 17.0 / 35, 1e-15);
    EXPECT_EQ(SavitzkyGolayCoefH(2, 5, none, 1, C, A), 0);
    // With flag 1, A gets order + 1 = 3 rows and one column per frame sample.
    EXPECT_EQ(A.dims(2), (std::vector<int32_t>{3, 5}));
    // The output handle passed as the input too.
    std::vector<double> v(20);
    for (int i = 0; i < 20; ++i) v[i] = 0.5 * i * i - i;
    HostArray x = HostArray::Of(v);
    EXPECT_EQ(SavitzkyGolayFiltH(x, 2, 7, none, x), 0);
    const auto y = x.values<double>();
    // All 20 samples are compared, so the three at each end, where a frame of 7 cannot be centred,
    // must follow the quadratic as well. Values reach 161.5 at i = 19, hence a wider tolerance
    // than for the constant signal.
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(y[i], v[i], 1e-11);  // a quadratic is kept
}

// A refused resize: the host's own status is returned (negative or
// positive), the outputs emptied; a failed allocation: -20001.
TEST(SavitzkyGolayHeads, FailureSweeps) {
    HostArray x = HostArray::Of(std::vector<double>(30, 2.0));
    HostArray none = HostArray::NullBlock();
    HostArray out = HostArray::Output<double>();
    HostArray C = HostArray::Output<double>(2), A = HostArray::Output<double>(2);
    // Both signs are tried because a positive status must come back unchanged too, unlike in the
    // peak heads, where it turns into kErrNoMemory.
    for (int32_t status : {-5, 8}) {
        testhost::SweepResizeFailures([&] { return SavitzkyGolayFiltH(x, 3, 9, none, out); }, status,
                                      [&](int64_t, int32_t rc) {
                                          EXPECT_EQ(rc, status);
                                          EXPECT_TRUE(IsEmptied(out));
                                      });
        testhost::SweepResizeFailures([&] { return SavitzkyGolayCoefH(3, 9, none, 1, C, A); }, status,
                                      [&](int64_t, int32_t rc) {
                                          EXPECT_EQ(rc, status);
                                          // Both outputs must be empty whichever resize was
                                          // refused, so a matrix that was already sized is not
                                          // left behind.
                                          EXPECT_TRUE(IsEmptied(C, 2));
                                          EXPECT_TRUE(IsEmptied(A, 2));
                                      });
    }
    testhost::SweepAllocFailures([&] { return SavitzkyGolayFiltH(x, 3, 9, none, out); },
                                 [&](int64_t, int32_t rc) {
                                     EXPECT_EQ(rc, kErrNoMemory);
                                     EXPECT_TRUE(IsEmptied(out));
                                 });
    testhost::SweepAllocFailures([&] { return SavitzkyGolayCoefH(3, 9, none, 1, C, A); },
                                 [&](int64_t, int32_t rc) {
                                     EXPECT_EQ(rc, kErrNoMemory);
                                     EXPECT_TRUE(IsEmptied(A, 2));
                                 });
}

TEST(MedianHeads, CodesAndInPlace) {
    HostArray x = HostArray::Doubles({3, 1, 4, 1, 5, 9, 2, 6});
    EXPECT_EQ(MedianFilter81_H(x, 1, -1), 0);
    // The ends match a window filled up with zeros: the first value is the median of {0, 3, 1} = 1
    // and the last that of {2, 6, 0} = 2. The -1 gives the same result as rank 1 on both sides.
    EXPECT_EQ(x.values<double>(), (std::vector<double>{1, 3, 1, 4, 5, 5, 6, 2}));
    HostArray y = HostArray::Doubles({3, 1, 4});
    EXPECT_EQ(MedianFilter81_H(y, 1, 3), kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(y));
    HostArray z = HostArray::Doubles({3, 1, 4});
    // This form returns 0 even when it refuses the input and reports the code through err, so a
    // caller has to look at err. A rank of -1 is an error here, though MedianFilter81_H accepts -1
    // as its last argument.
    int32_t err = 0, rank = -1;
    EXPECT_EQ(MedianFilterQRB(z, &rank, &err), 0);
    EXPECT_EQ(err, kErrNegativeRank);
    EXPECT_TRUE(IsEmptied(z));
    HostArray q = HostArray::Doubles({3, 1, 4});
    rank = 1;
    EXPECT_EQ(MedianFilterQRB(q, &rank, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(q.values<double>(), (std::vector<double>{1, 3, 1}));
    testhost::SweepAllocFailures(
        [&] {
            // The filter overwrites its input and empties it on failure, so each run needs a new
            // array; a shared one would have no samples left after the first failure.
            HostArray big = HostArray::Of(std::vector<double>(3000, 1.0));
            const int32_t rc = MedianFilter81_H(big, 600, 2);
            if (rc != 0) {
                EXPECT_TRUE(IsEmptied(big));
            }
            return rc;
        },
        [&](int64_t, int32_t rc) { EXPECT_EQ(rc, kErrNoMemory); });
}

}  // namespace
