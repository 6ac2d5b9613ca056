// Heads of the numeric integration, through the shared library and the
// stand-in host.
#include <cmath>
#include <functional>
#include <vector>

#include "geometry_heads.h"

namespace {

using namespace geometry_heads;

TEST(IntegrationHeads, OneDimensionForms) {
    HostArray y = HostArray::Doubles({0, 1, 2, 3});
    HostArray empty = HostArray::NullBlock();
    // A spacing of -1 does not turn the sign: the result is 0.5 + 1.5 + 2.5 = 4.5, as for a
    // spacing of 1.
    double dt = -1, r = 0;
    int32_t method = 1, err = 4;
    EXPECT_EQ(NumerIntegration_head(y, &dt, &method, &r, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(r, 4.5);
    EXPECT_EQ(NumerIntegration_2017_head(y, &dt, &method, &r), 0);
    EXPECT_DOUBLE_EQ(r, 4.5);
    // Four points suit method 1 but not method 3, which gives a size code. Method 6 does not
    // exist.
    struct Case {
        HostArrayHandle y;
        int32_t method, code;
    } cases[] = {{empty, 0, kErrEmptyInput}, {y, 3, kErrSizeMismatch}, {y, 6, kErrSelector}};
    for (const auto &c : cases) {
        method = c.method;
        // Set back to a number before each call, so a NaN left by the call before cannot pass for
        // a new one.
        r = 1;
        EXPECT_EQ(NumerIntegration_head(c.y, &dt, &method, &r, &err), 0);
        EXPECT_EQ(err, c.code);
        EXPECT_TRUE(IsLibNaN(r));
        r = 1;
        // The 2017 form has no code of its own for an unknown method and reports it as a size
        // mismatch.
        EXPECT_EQ(NumerIntegration_2017_head(c.y, &dt, &method, &r), c.code == kErrSelector ? kErrSizeMismatch : c.code);
        EXPECT_TRUE(IsLibNaN(r));
    }
    // Method 5 gives the plain sum of the four values, 0 + 1 + 2 + 3 = 6.
    method = 5;
    EXPECT_EQ(NumerIntegration_2017_head(y, &dt, &method, &r), 0);
    EXPECT_EQ(r, 6);
}

// The 3-D layout: size words rows, columns, planes (s0, s1, s2), the data
// planes of rows x columns values. Each axis has its own count and spacing,
// and the integrand is a separable quadratic that Simpson's rule integrates
// exactly, so reading the axes in another order would show.
TEST(IntegrationHeads, ThreeDimensionsReadTheHostLayout) {
    // Three different odd counts: Simpson's rule needs an even number of intervals, here 2, 4 and
    // 6.
    const int planes = 3, rows = 5, cols = 7;
    const std::vector<double> d = {0.5, 0.25, 2.0};
    auto f = [](double t) { return 1 + 2 * t - 0.5 * t * t; };
    auto g = [](double t) { return -1 + 0.5 * t + 3 * t * t; };
    auto k = [](double t) { return 2 - t + 0.25 * t * t; };
    // The exact integral of a + b t + c t^2 from 0 to `len`.
    auto integral = [](double a, double b, double c, double len) {
        return a * len + b * len * len / 2 + c * len * len * len / 3;
    };
    std::vector<double> v;
    // Columns vary fastest, then rows, then planes. The spacings follow the same order: d[0]
    // belongs to the columns, d[1] to the rows and d[2] to the planes.
    for (int p = 0; p < planes; ++p)
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) v.push_back(f(j * d[0]) * g(i * d[1]) * k(p * d[2]));
    // The lengths are 6 * 0.5 = 3, 4 * 0.25 = 1 and 2 * 2 = 4, the factors 7.5, 0.25 and 16/3, and
    // their product is 10.
    const double want = integral(1, 2, -0.5, (cols - 1) * d[0]) * integral(-1, 0.5, 3, (rows - 1) * d[1]) *
                        integral(2, -1, 0.25, (planes - 1) * d[2]);
    // The sizes are given as rows, columns, planes, although the planes are the outermost loop
    // above.
    HostArray cube(ANALYSIS_TYPE_FLOAT64, 3, {rows, cols, planes}, v.data());
    HostArray iv = HostArray::Of(d);
    for (auto head : {NumerIntegration3D_head, NumerIntegration3D_2017_head}) {
        double r = 0;
        EXPECT_EQ(head(cube, iv, 1, &r), 0);
        EXPECT_NEAR(r, want, 1e-13 * std::fabs(want));
    }
    // One plane: the 2-D heads on the first rows x cols block.
    const std::vector<double> plane(v.begin(), v.begin() + rows * cols);
    HostArray m = HostArray::Matrix<double>(rows, cols, plane);
    // The first plane lies at depth 0, so the third factor is just k(0) = 2 and the result 7.5 *
    // 0.25 * 2 = 3.75. The heads get all three spacings and use the first two.
    const double want2 = integral(1, 2, -0.5, (cols - 1) * d[0]) * integral(-1, 0.5, 3, (rows - 1) * d[1]) * k(0);
    for (auto head : {NumerIntegration2D_head, NumerIntegration2D_2017_head}) {
        double r = 0;
        EXPECT_EQ(head(m, iv, 1, &r), 0);
        EXPECT_NEAR(r, want2, 1e-13 * std::fabs(want2));
    }
}

// Each row breaks one thing in an otherwise usable call. A missing spacing has a different code in
// 2-D and in 3-D, and a known method that does not suit the counts gives a size code, not a
// selector code.
TEST(IntegrationHeads, MultiDimensionCodes) {
    // Shared by both cubes, which need 36 and 18 of the values.
    std::vector<double> ones(64, 1.0);
    HostArray m25 = HostArray::Matrix<double>(2, 5, std::vector<double>(10, 1.0));
    HostArray m33 = HostArray::Matrix<double>(3, 3, std::vector<double>(9, 1.0));
    HostArray c334(ANALYSIS_TYPE_FLOAT64, 3, {3, 3, 4}, ones.data());
    HostArray c233(ANALYSIS_TYPE_FLOAT64, 3, {2, 3, 3}, ones.data());
    HostArray d1 = HostArray::Doubles({1}), d2 = HostArray::Doubles({1, 1}), d3 = HostArray::Doubles({1, 1, 1});
    struct Case {
        int32_t (*head)(HostArrayHandle, HostArrayHandle, uint16_t, double *);
        HostArrayHandle v, d;
        uint16_t method;
        int32_t code;
    } cases[] = {
        {NumerIntegration2D_head, m25, d2, 0, kErrSizeMismatch},
        {NumerIntegration2D_2017_head, m33, d1, 0, kErrTooFewSamples},
        {NumerIntegration2D_head, m33, d2, 4, kErrSelector},
        {NumerIntegration2D_2017_head, m33, d2, 65535, kErrSelector},
        {NumerIntegration3D_head, c233, d3, 0, kErrSizeMismatch},
        {NumerIntegration3D_2017_head, c334, d2, 0, kErrTooFewPoints},
        {NumerIntegration3D_head, c334, d3, 7, kErrSelector},
        {NumerIntegration3D_2017_head, c334, d3, 3, kErrSizeMismatch},
    };
    for (const auto &c : cases) {
        double r = 0;
        EXPECT_EQ(c.head(c.v, c.d, c.method, &r), c.code);
        EXPECT_TRUE(IsLibNaN(r));
    }
    double r = 0;
    // The 3 x 3 x 4 cube is itself accepted. Ones over unit spacing give the volume of the
    // intervals, 2 * 2 * 3 = 12.
    EXPECT_EQ(NumerIntegration3D_head(c334, d3, 0, &r), 0);
    EXPECT_EQ(r, 2.0 * 2.0 * 3.0);
}

// Scratch that cannot be had at any allocation: -20001, NaN, no leak.
TEST(IntegrationHeads, AllocationFailures) {
    // Without the hook no allocation can be made to fail, and the sweep would prove nothing.
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not built";
    std::vector<double> ones(60, 1.0);
    HostArray cube(ANALYSIS_TYPE_FLOAT64, 3, {3, 4, 5}, ones.data());
    HostArray m = HostArray::Matrix<double>(3, 4, std::vector<double>(12, 1.0));
    HostArray d = HostArray::Doubles({1, 1, 1});
    double r = 0;
    // The list needs elements of one type, and two lambdas never share one, hence the explicit
    // std::function.
    for (auto call : {std::function<int32_t()>([&] { return NumerIntegration3D_2017_head(cube, d, 0, &r); }),
                      std::function<int32_t()>([&] { return NumerIntegration2D_head(m, d, 0, &r); })}) {
        const int64_t n = testhost::SweepAllocFailures(call, [&](int64_t, int32_t rc) {
            EXPECT_EQ(rc, kErrNoMemory);
            EXPECT_TRUE(IsLibNaN(r));
        });
        // Each head must have allocated at least once, or the checks in the sweep never ran.
        EXPECT_GE(n, 1);
    }
}

}  // namespace
