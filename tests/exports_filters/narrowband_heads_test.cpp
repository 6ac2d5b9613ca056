// Narrowband FIR heads: the cluster round trip, host-made clusters that
// would size or index wrongly, emptied outputs and the failure sweeps.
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

// Pairs a cluster with the two host arrays that receive its taps. The handles in c belong to model
// and image of the same object, so pass it by reference: the taps a head writes through c are read
// back here with dim and IsEmptied.
struct Cluster {
    HostArray model = HostArray::Output<double>();
    HostArray image = HostArray::Output<double>();
    // Both numbers, kind and L in that order, start at 9, a value no test here expects a design to
    // write; a field that still reads 9 was left alone.
    NarrowFIRCluster c{9, 9, nullptr, nullptr};
    Cluster() {
        c.model_taps = model.handle();
        c.image_taps = image.handle();
    }
};

// The head takes its parameters by address, so they are passed by value here and the addresses of
// the copies go on. Two results come back: the return value, which carries a failed resize, and
// err, which carries the filter codes.
int32_t Design(Cluster &cl, int32_t type, double fs, double pass, double stop, double centre, double ripple,
               double atten, int32_t *err) {
    return FIRNarrowCoef_head(&fs, &pass, &stop, &centre, &ripple, &atten, &type, &cl.c, err);
}

TEST(NarrowbandHeads, DesignFillsTheClusterAndFiltersRealAndComplex) {
    Cluster cl;
    // Starts nonzero so that the 0 checked below has to come from the head.
    int32_t err = 5;
    ASSERT_EQ(Design(cl, 0, 1000, 10, 20, 0, 0.01, 60, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(cl.c.kind, 0);
    EXPECT_EQ(cl.c.L, 8);
    const int32_t nM = cl.model.dim(0), nI = cl.image.dim(0);
    EXPECT_GE(nM, 34);
    EXPECT_GE(nI, 28);
    std::vector<double> xr(50), xi(50);
    std::vector<AnalysisComplex> xc(50);
    for (int i = 0; i < 50; ++i) {
        // The two parts are unrelated signals, so a complex filter that swapped or mixed them
        // would not match the real runs.
        xr[i] = std::sin(0.05 * i);
        xi[i] = std::cos(0.3 * i) - 0.5;
        xc[i] = {xr[i], xi[i]};
    }
    HostArray x = HostArray::Of(xr), xim = HostArray::Of(xi), xcx = HostArray::Of(xc);
    HostArray y = HostArray::Output<double>(), yim = HostArray::Output<double>();
    HostArray yc = HostArray::Output<AnalysisComplex>();
    ASSERT_EQ(FIRnarrowFilter_head(x, &cl.c, y, &err), 0);
    EXPECT_EQ(err, 0);
    // Both stages give full convolutions. The image taps add nI - 1 samples and the model taps,
    // spaced L = 8 apart, add 8 * (nM - 1). With nM = 34 and nI = 28 that is 50 + 27 + 264 = 341.
    EXPECT_EQ(y.dim(0), 50 + nI - 1 + 8 * (nM - 1));
    ASSERT_EQ(FIRnarrowFilter_head(xim, &cl.c, yim, &err), 0);
    ASSERT_EQ(CxSigFIRnarrowFilter_head(xcx, &cl.c, yc, &err), 0);
    const auto re = y.values<double>(), im = yim.values<double>();
    const auto c = yc.values<AnalysisComplex>();
    ASSERT_EQ(c.size(), re.size());
    for (size_t k = 0; k < c.size(); ++k) {
        // Compared without tolerance: the complex head has to do the same arithmetic on each part
        // as the real head does on that part alone.
        EXPECT_EQ(c[k].re, re[k]);
        EXPECT_EQ(c[k].im, im[k]);
    }
}

TEST(NarrowbandHeads, DesignFailureEmptiesTheClusterAndZeroesL) {
    Cluster cl;
    int32_t err = 0;
    // The same numbers as the accepted design above except type 4. The return value stays 0
    // because the code travels in err.
    EXPECT_EQ(Design(cl, 4, 1000, 10, 20, 0, 0.01, 60, &err), 0);
    EXPECT_EQ(err, kErrFilterEdge);
    EXPECT_EQ(cl.c.L, 0);
    EXPECT_EQ(cl.c.kind, 9);  // left as it was
    EXPECT_TRUE(IsEmptied(cl.model));
    EXPECT_TRUE(IsEmptied(cl.image));
}

TEST(NarrowbandHeads, HostMadeClustersAreChecked) {
    HostArray taps = HostArray::Doubles({0.25, 0.5, 0.25}), none = HostArray::Of(std::vector<double>{});
    HostArray x = HostArray::Doubles({1, 2, 3});
    // True picks the three good taps for that stage, false the empty array, or the NaN taps for a
    // model in the kErrInfOrNaN rows.
    struct Case { const char *what; int32_t L; bool model, image; int32_t want; };
    // The huge L would overflow a 32-bit length: three samples and three taps in each stage need 3
    // + 2 + 2 * 2^30 = 2^31 + 5 values.
    const Case cases[] = {
        {"L 0", 0, true, true, kErrNotPositive},
        {"L negative", -3, true, true, kErrNotPositive},
        {"huge L", 1 << 30, true, true, kErrLengthTooLarge},
        {"no model taps", 1, false, true, kErrEmptyInput},
        {"no image taps with L 2", 2, true, false, kErrEmptyInput},
        {"NaN model tap", 1, false, false, kErrInfOrNaN},
        {"infinite image tap with L 2", 2, true, false, kErrInfOrNaN},
    };
    HostArray nanTaps = HostArray::Doubles({0.25, NAN, 0.25}), infTaps = HostArray::Doubles({INFINITY, 1.0});
    for (const Case &c : cases) {
        NarrowFIRCluster cl{0, c.L, c.model ? taps.handle() : none.handle(), c.image ? taps.handle() : none.handle()};
        // Replaces the empty arrays chosen above with non-finite taps. The L 2 row keeps good
        // model taps, so its code can only come from the infinite image tap.
        if (c.want == kErrInfOrNaN) {
            cl.model_taps = c.model ? taps.handle() : nanTaps.handle();
            cl.image_taps = infTaps.handle();
        }
        HostArray y = HostArray::Output<double>();
        int32_t err = 0;
        EXPECT_EQ(FIRnarrowFilter_head(x, &cl, y, &err), 0) << c.what;
        EXPECT_EQ(err, c.want) << c.what;
        EXPECT_TRUE(IsEmptied(y)) << c.what;
    }
    // An empty x leaves y as it was.
    NarrowFIRCluster ok{0, 1, taps.handle(), none.handle()};
    // y starts with values of its own, since an emptied array and one left alone could not be told
    // apart otherwise.
    HostArray empty = HostArray::Of(std::vector<double>{}), y = HostArray::Doubles({7, 8});
    int32_t err = 0;
    EXPECT_EQ(FIRnarrowFilter_head(empty, &ok, y, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_EQ(y.values<double>(), (std::vector<double>{7, 8}));
    // L = 1 ignores the image taps; the complement adds the delayed input.
    NarrowFIRCluster comp{5, 1, taps.handle(), taps.handle()};
    // The taps alone turn {1, 2, 3} into {0.25, 1, 2, 2, 0.75}. Kind 5 adds the input delayed by
    // (3 - 1) / 2 = 1 sample, {0, 1, 2, 3, 0}, which gives the expected values. y grows from two
    // values to 3 + 3 - 1 = 5.
    ASSERT_EQ(FIRnarrowFilter_head(x, &comp, y, &err), 0);
    EXPECT_EQ(y.values<double>(), (std::vector<double>{0.25, 2.0, 4.0, 5.0, 0.75}));
}

TEST(NarrowbandHeads, FailureSweeps) {
    Cluster cl;
    int32_t err = 0;
    auto design = [&] { return Design(cl, 2, 1000, 20, 50, 130, 0.01, 50, &err); };
    // A failed resize in the design comes back as the return value, here the injected -6, with err
    // at 0. A failed allocation, swept next, does the reverse: return 0 and kErrNoMemory in err.
    testhost::SweepResizeFailures(design, -6, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, -6);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(cl.c.L, 0);
        EXPECT_TRUE(IsEmptied(cl.model));
        EXPECT_TRUE(IsEmptied(cl.image));
    });
    const int64_t allocs = testhost::SweepAllocFailures(design, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_EQ(cl.c.L, 0);
        EXPECT_TRUE(IsEmptied(cl.model));
    });
    // Without the hook no allocation can be made to fail, so the count says nothing.
    if (testhost::AllocHookEnabled()) {
        EXPECT_GT(allocs, 0);
    }
    // The sweeps work on this same cluster and empty it on failure, so it is designed afresh
    // before filtering. L above 1 makes the image taps take part.
    ASSERT_EQ(design(), 0);
    ASSERT_GT(cl.c.L, 1);
    std::vector<AnalysisComplex> xc(40, AnalysisComplex{1.0, -1.0});
    HostArray x = HostArray::Of(xc), y = HostArray::Output<AnalysisComplex>();
    auto filter = [&] { return CxSigFIRnarrowFilter_head(x, &cl.c, y, &err); };
    // Unlike the design, the filter reports a failed resize in both places, 3 as the return value
    // and kErrNoMemory in err. The count of 1 means that y is resized once per call.
    EXPECT_EQ(testhost::SweepResizeFailures(filter, 3, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, 3);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(y));
    }), 1);
    testhost::SweepAllocFailures(filter, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(y));
    });
}

}  // namespace
