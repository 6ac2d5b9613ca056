// The damped-step head through the shared library and the stand-in host.
#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

// Solves a 2 x 2 damped step small enough to check by hand, then feeds the head bad shapes, a NaN,
// an overflowing curvature and failing allocations. The head updates the coefficient array in
// place and reports trouble through the status argument, while its return value stays 0 in these
// calls. A failure that starts from filled coefficients leaves them emptied, so each such case
// builds its own array.
TEST(GetNewCoefHead, StepAndStatuses) {
    HostArray coef = Vec({1.0, 1.0});
    HostArray alpha = HostArray::Matrix<double>(2, 2, {2, 1, 1, 3});
    HostArray beta = Vec({3, -1});
    double lambda = 1.0;
    int32_t status = 99;
    EXPECT_EQ(GetNewCoef_head(coef, alpha, beta, &lambda, &status), 0);
    EXPECT_EQ(status, 0);
    const auto c = coef.values<double>();
    ASSERT_EQ(c.size(), 2u);
    // Damping multiplies the diagonal by 1 + lambda: with lambda 1, alpha becomes {4, 1, 1, 6}
    // with determinant 23, and solving against {3, -1} gives the step {19/23, -7/23}.
    EXPECT_NEAR(c[0], 1 + 19.0 / 23.0, 1e-14);
    EXPECT_NEAR(c[1], 1 - 7.0 / 23.0, 1e-14);

    // Shapes: a 2 x 3 curvature, a short gradient, an empty coefficient array.
    HostArray wide = HostArray::Matrix<double>(2, 3, {1, 0, 0, 0, 1, 0});
    HostArray shortBeta = Vec({1});
    struct Case {
        HostArrayHandle a, b;
    } cases[] = {{wide, beta}, {alpha, shortBeta}};
    for (const Case &k : cases) {
        HostArray cf = Vec({1.0, 1.0});
        status = 0;
        EXPECT_EQ(GetNewCoef_head(cf, k.a, k.b, &lambda, &status), 0);
        EXPECT_EQ(status, kErrEmptyInput);
        EXPECT_TRUE(IsEmptied(cf));
    }
    HostArray none = HostArray::NullBlock();
    EXPECT_EQ(GetNewCoef_head(none, alpha, beta, &lambda, &status), 0);
    EXPECT_EQ(status, kErrEmptyInput);

    // A step that produces NaN coefficients: -20041 and the coefficients emptied.
    HostArray nanCoef = Vec({kNaN, 1.0});
    EXPECT_EQ(GetNewCoef_head(nanCoef, alpha, beta, &lambda, &status), 0);
    EXPECT_EQ(status, kErrSingularMatrix);
    EXPECT_TRUE(IsEmptied(nanCoef));

    // A non-finite curvature: -20068.
    HostArray inf = HostArray::Matrix<double>(2, 2, {1e308, 0, 0, 1});
    // The input itself is finite; doubling the diagonal for lambda 1 takes 1e308 past the largest
    // double, about 1.8e308.
    HostArray cf = Vec({1.0, 1.0});
    EXPECT_EQ(GetNewCoef_head(cf, inf, beta, &lambda, &status), 0);
    EXPECT_EQ(status, kErrInfOrNaN);
    EXPECT_TRUE(IsEmptied(cf));
}

TEST(GetNewCoefHead, AllocationFailures) {
    HostArray alpha = HostArray::Matrix<double>(2, 2, {2, 1, 1, 3});
    HostArray beta = Vec({3, -1});
    double lambda = 1.0;
    int32_t status = 0;
    // The check reads keep.back(), so the body must push its fresh array before it calls the head.
    std::vector<HostArray> keep;
    testhost::SweepAllocFailures(
        [&] {
            keep.push_back(Vec({1.0, 1.0}));
            return GetNewCoef_head(keep.back(), alpha, beta, &lambda, &status);
        },
        [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, 0) << k;
            EXPECT_EQ(status, kErrNoMemory) << k;
            EXPECT_TRUE(IsEmptied(keep.back())) << k;
        });
}

}  // namespace
