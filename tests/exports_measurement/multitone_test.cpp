// The multi-tone head through the shared library and the stand-in host:
// output sizing, the refused arguments, and the failure protocol at every
// resize and allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis.h"
#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"

namespace {

using testhost::HostArray;
using testhost::IsEmptied;

std::vector<double> TwoTones(int n) {
    const double pi = 3.14159265358979323846;
    std::vector<double> x(n);
    // Frequencies are in cycles per sample: a sine of amplitude 1 at 0.1234 and a cosine of
    // amplitude 0.5 at 0.3. Neither completes a whole number of cycles in 256 samples.
    for (int k = 0; k < n; ++k) x[k] = std::sin(2 * pi * 0.1234 * k) + 0.5 * std::cos(2 * pi * 0.3 * k);
    return x;
}

struct Outs {
    HostArray f = HostArray::Output<double>(), a = HostArray::Output<double>(), p = HostArray::Output<double>(),
              rec = HostArray::Output<double>(), spectrum = HostArray::Output<double>();
    // The scalars start at -1, so a test can tell a value that was never written from the 0 of an
    // emptied result.
    int32_t found = -1;
    double rdt = -1, f0 = -1, df = -1;
    int32_t Call(const HostArray &x, int32_t n, int32_t maxTones, uint32_t mode = 1, double dt = 0.5) {
        return MultipleToneMeasurements(x, n, 0, mode, maxTones, &found, f, a, p, rec, &rdt, spectrum, &f0, &df, dt,
                                        0.1);
    }
    void ExpectAllEmptied() const {
        for (const HostArray *h : {&f, &a, &p, &rec, &spectrum}) EXPECT_TRUE(IsEmptied(*h));
        EXPECT_EQ(found, 0);
    }
};

TEST(MultiToneHead, SizesItsOutputsToWhatItFound) {
    HostArray x = HostArray::Of(TwoTones(1000));
    Outs o;
    ASSERT_EQ(o.Call(x, 1000, 6), 0);
    // Six tones are allowed but two exist, so the tone arrays are cut to length 2 while the
    // waveform keeps all 1000 samples.
    EXPECT_EQ(o.found, 2);
    EXPECT_EQ(o.f.dim(0), 2);
    EXPECT_EQ(o.p.dim(0), 2);
    EXPECT_EQ(o.rec.dim(0), 1000);
    EXPECT_EQ(o.spectrum.dim(0), 500);
    const auto f = o.f.values<double>(), a = o.a.values<double>(), p = o.p.values<double>();
    // Frequencies come back per unit of time, so cycles per sample are divided by dt = 0.5: 0.1234
    // becomes 0.2468 and 0.3 becomes 0.6.
    EXPECT_NEAR(f[0], 0.1234 / 0.5, 1e-10);
    EXPECT_NEAR(a[0], 1.0, 1e-8);
    // Phases are in degrees relative to a sine, hence 0 here and 90 for the cosine. The remainder
    // makes a result just under 360 count as close to 0.
    EXPECT_NEAR(std::remainder(p[0], 360.0), 0.0, 1e-5);
    EXPECT_NEAR(f[1], 0.6, 1e-10);
    EXPECT_NEAR(a[1], 0.5, 1e-8);
    EXPECT_NEAR(p[1], 90.0, 1e-5);
    EXPECT_EQ(o.rdt, 0.5);
    EXPECT_EQ(o.f0, 0.0);
    // The bin spacing is 1 / (n * dt) = 1 / (1000 * 0.5).
    EXPECT_DOUBLE_EQ(o.df, 1.0 / 500.0);
    // Only the first n samples are measured.
    Outs partial;
    ASSERT_EQ(partial.Call(x, 600, 6), 0);
    EXPECT_EQ(partial.rec.dim(0), 600);
}

TEST(MultiToneHead, RefusedArgumentsEmptyEveryOutput) {
    HostArray x = HostArray::Of(TwoTones(64));
    struct Case {
        const char *what;
        int32_t n, maxTones;
        uint32_t mode;
        double dt;
        int32_t rc;
    } cases[] = {
        {"n 0", 0, 3, 0, 1.0, -20003},         {"maxTones -1", 64, -1, 0, 1.0, -20059},
        {"n beyond X", 65, 3, 0, 1.0, -20008}, {"n 4", 4, 3, 0, 1.0, -20007},
        {"dt 0", 64, 3, 0, 0.0, -20016},       {"record mode 4", 64, 3, 4, 1.0, -20061},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // New outputs for each case, so that none is found empty merely because the case before
        // emptied it.
        Outs o;
        EXPECT_EQ(o.Call(x, c.n, c.maxTones, c.mode, c.dt), c.rc);
        o.ExpectAllEmptied();
    }
    // No tones asked for: nothing is touched but the count.
    Outs o;
    EXPECT_EQ(o.Call(x, 64, 0), 0);
    EXPECT_EQ(o.found, 0);
    EXPECT_EQ(o.f.dim(0), 3);
    EXPECT_EQ(o.rdt, -1.0);
}

TEST(MultiToneHead, FailedResizeOrAllocationAtEveryIndex) {
    HostArray x = HostArray::Of(TwoTones(256));
    const int64_t resizes = testhost::SweepResizeFailures(
        [&]() {
            Outs o;
            const int32_t rc = o.Call(x, 256, 4);
            // Checked inside the run because the outputs are local to it; the second function
            // receives only the index and the code. The 7 is the status given to the failed
            // resize, which the head must pass on unchanged.
            if (rc != 0) o.ExpectAllEmptied();
            return rc;
        },
        7, [](int64_t k, int32_t rc) { EXPECT_EQ(rc, 7) << k; });
    EXPECT_EQ(resizes, 8);  // five sizes, then the three tone arrays to the count found
    if (!testhost::AllocHookEnabled()) return;
    const int64_t allocs = testhost::SweepAllocFailures(
        [&]() {
            Outs o;
            const int32_t rc = o.Call(x, 256, 4);
            if (rc != 0) {
                o.ExpectAllEmptied();
                // Zero, not the starting -1: a failed run also clears the scalar results.
                EXPECT_EQ(o.rdt, 0.0);
                EXPECT_EQ(o.df, 0.0);
            }
            return rc;
        },
        [](int64_t k, int32_t rc) { EXPECT_EQ(rc, -20001) << k; });
    EXPECT_GE(allocs, 5);
}

}  // namespace
