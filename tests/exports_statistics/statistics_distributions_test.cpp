// Heads of the distributions, inverses and contingency tables.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "statistics_heads.h"

namespace {

using namespace statistics_heads;

// A head that refused: it returns 0, reports `want` and leaves the library's
// NaN as its result. err and out are read after the call.
::testing::AssertionResult Refused(int32_t rc, const int32_t &err, int32_t want, const double &out) {
    // The reference parameters matter because the head runs as another argument of the same call
    // and the order of evaluation is unspecified; a copy of err or out could be taken before the
    // head writes it.
    if (rc != 0) return ::testing::AssertionFailure() << "returned " << rc;
    if (err != want) return ::testing::AssertionFailure() << "code " << err << ", expected " << want;
    if (!IsLibNaN(out)) return ::testing::AssertionFailure() << "result " << out << " is not the library's NaN";
    return ::testing::AssertionSuccess();
}

TEST(DistributionHeads, ClearCodeStoreResultNaNOnFailure) {
    double out = 0;
    int32_t err = 99;
    double x = 0.0;
    EXPECT_EQ(NormDist_head(&x, &out), 0);
    EXPECT_NEAR(out, 0.5, 1e-5);
    double p = 1.2;
    EXPECT_TRUE(Refused(InvNdist_head(&p, &out, &err), err, kErrProbability, out));
    // Zero is the lower end of the accepted range, not an error: the quantile is minus infinity,
    // and the code left by the refusal above must go back to 0.
    p = 0.0;
    EXPECT_EQ(InvNdist_head(&p, &out, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(out, -std::numeric_limits<double>::infinity());

    int32_t df = 0, df2 = 3;
    double t = 1.0;
    EXPECT_TRUE(Refused(TDist_head(&t, &df, &out, &err), err, kErrDegreesOfFreedom, out));
    // With one degree of freedom t is the Cauchy distribution, so the lower tail at 1 is 1/2 +
    // atan(1)/pi = 0.75.
    df = 1;
    EXPECT_EQ(TDist_head(&t, &df, &out, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(out, 0.75, 1e-15);
    t = kNaN;
    EXPECT_TRUE(Refused(TDist_head(&t, &df, &out, &err), err, kErrNaNArgument, out));

    // For the same Cauchy case the quantile is tan(pi * (p - 1/2)); a tail of 1e-5 gives about 1 /
    // (pi * 1e-5) = 31831.
    p = 0.99999;
    EXPECT_EQ(InvTdist_head(&p, &df, &out, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(out, 31830.988607907, 1e-4);
    // A NaN probability gets the NaN code, not the range code that 1.2 got above.
    p = kNaN;
    EXPECT_TRUE(Refused(InvTdist_head(&p, &df, &out, &err), err, kErrNaNArgument, out));

    double F = 2.0;
    EXPECT_EQ(FDist_head(&F, &df, &df2, &out, &err), 0);
    EXPECT_EQ(err, 0);
    int32_t bad = -1;
    EXPECT_TRUE(Refused(FDist_head(&F, &df, &bad, &out, &err), err, kErrDegreesOfFreedom, out));
    // F with 1 and 1 degrees of freedom is the square of a Cauchy variable, so the quantile is
    // tan(pi * p / 2) squared, about 405284 at 0.999.
    p = 0.999;
    EXPECT_EQ(InvFDist_head(&p, &df, &df, &out, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(out, 405284.07, 0.01);
    p = -0.5;
    EXPECT_TRUE(Refused(InvFDist_head(&p, &df, &df, &out, &err), err, kErrProbability, out));

    x = 3.0;
    EXPECT_EQ(ChiSquare_head(&x, &df2, &out, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(Refused(ChiSquare_head(&x, &bad, &out, &err), err, kErrDegreesOfFreedom, out));
    // The median of chi-square with one degree of freedom is the square of the normal quartile,
    // 0.67449 squared = 0.45494.
    p = 0.5;
    EXPECT_EQ(InvChiSquare_head(&p, &df, &out, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(out, 0.454936423119572, 1e-4);
    p = 2.0;
    // The probability is checked first.
    EXPECT_TRUE(Refused(InvChiSquare_head(&p, &bad, &out, &err), err, kErrProbability, out));
}

TEST(DistributionHeads, Contingency) {
    double chi2 = 0, p = 0;
    int32_t err = 5;
    // Row sums 30 and 70 and column sums 40 and 60 over a total of 100 give expected counts 12,
    // 18, 28 and 42. Each cell is off by 2, hence the four terms 4/E in the check.
    HostArray t = HostArray::Matrix<int32_t>(2, 2, {10, 20, 30, 40});
    EXPECT_EQ(Contingency_head(t, &chi2, &p, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(chi2, 4.0 / 12 + 4.0 / 18 + 4.0 / 28 + 4.0 / 42, 1e-15);
    EXPECT_NEAR(p, 0.37299848361348686, 1e-14);

    // A single row leaves no degrees of freedom, so the table is refused for its size.
    HostArray row = HostArray::Matrix<int32_t>(1, 3, {1, 2, 3});
    EXPECT_EQ(Contingency_head(row, &chi2, &p, &err), 0);
    EXPECT_EQ(err, kErrContingencySize);
    EXPECT_TRUE(IsLibNaN(chi2));
    EXPECT_TRUE(IsLibNaN(p));

    HostArray neg = HostArray::Matrix<int32_t>(2, 2, {1, -2, 3, 4});
    // Both results hold NaN from the refusal before, so they are reset to make the next NaN checks
    // meaningful.
    chi2 = p = 0;
    EXPECT_EQ(Contingency_head(neg, &chi2, &p, &err), 0);
    EXPECT_EQ(err, kErrNegativeTableSize);
    EXPECT_TRUE(IsLibNaN(chi2));
    EXPECT_TRUE(IsLibNaN(p));

    HostArray negDim = HostArray::Matrix<int32_t>(2, 2, {1, 2, 3, 4});
    const int32_t minus = -2;
    // The block begins with one 32-bit size per dimension, so byte 4 holds the column count. The
    // cells stay valid; only the size is negative, and it shares its code with a negative cell.
    std::memcpy(negDim.block() + 4, &minus, 4);
    chi2 = p = 0;
    EXPECT_EQ(Contingency_head(negDim, &chi2, &p, &err), 0);
    EXPECT_EQ(err, kErrNegativeTableSize);
    EXPECT_TRUE(IsLibNaN(chi2));
    EXPECT_TRUE(IsLibNaN(p));

    // An array without a block is treated like a table that is too small.
    HostArray empty = HostArray::NullBlock();
    EXPECT_EQ(Contingency_head(empty, &chi2, &p, &err), 0);
    EXPECT_EQ(err, kErrContingencySize);

    const int64_t allocs = testhost::SweepAllocFailures([&] { return Contingency_head(t, &chi2, &p, &err); },
                                                        [&](int64_t k, int32_t rc) {
                                                            EXPECT_EQ(rc, 0) << k;
                                                            EXPECT_EQ(err, kErrNoMemory);
                                                            EXPECT_TRUE(IsLibNaN(chi2));
                                                            EXPECT_TRUE(IsLibNaN(p));
                                                        });
    if (testhost::AllocHookEnabled()) {
        // One successful run makes three allocations, and the failure of each must leave both
        // results NaN.
        EXPECT_EQ(allocs, 3);
    }
}

}  // namespace
