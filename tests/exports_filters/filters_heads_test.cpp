// FIR design and decimation heads through the shared library and the
// stand-in host: codes, emptied outputs, the failure sweeps and streaming.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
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
using testhost::IsLibNaN;

// Drives the FIR design and decimation exports with host arrays and checks the returned code, the
// err argument and what became of the arrays. Arguments are passed by pointer, so variables such
// as M, err and ripple carry over from one step of a test to the next. FIRCoefs, Parks and
// DecimateQRB report refused input in err and return 0, while the functions ending in _H return
// the code itself. The sweeps repeat a call with one resize or allocation failing at a time, and
// block-wise streaming is compared with a single call.
const double kInf = std::numeric_limits<double>::infinity();

// A host array of ParksBand records: count at byte 0, records from byte 8.
HostArray Bands(const std::vector<ParksBand> &b) {
    // The float64 array only carries bytes: four doubles of room per record, plus four more so
    // that an empty band list still has a buffer.
    std::vector<double> raw(b.size() * 4 + 4, 0.0);
    if (!b.empty()) std::memcpy(raw.data(), b.data(), b.size() * sizeof(ParksBand));
    HostArray a(ANALYSIS_TYPE_FLOAT64, 1, {static_cast<int32_t>(raw.size())}, raw.data());
    const int32_t n = static_cast<int32_t>(b.size());
    // The constructor has stored the number of doubles as the dimension, so the record count must
    // be written after it: for two bands, 2 replaces 12.
    std::memcpy(a.block(), &n, 4);
    return a;
}

const std::vector<ParksBand> kLowpass = {{1, 0, 0.2, 1}, {0, 0.25, 0.5, 1}};

TEST(FirHeads, FIRCoefsClampsTypeAndEmptiesOnError) {
    double fs = 1000, lo = 100, hi = 250;
    int32_t n = 21, err = 5;
    // written is the type stored back through the pointer: -5 comes back as 0, 9 as 3, and 2 is in
    // range and stays.
    struct Case { int32_t type, written; };
    for (const Case c : {Case{-5, 0}, Case{9, 3}, Case{2, 2}}) {
        HostArray taps = HostArray::Output<double>();
        int32_t type = c.type;
        EXPECT_EQ(FIRCoefs(&fs, &lo, &hi, &n, taps, &type, &err), 0);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(type, c.written);
        EXPECT_EQ(taps.dim(0), 21);
    }
    struct Bad { int32_t n, type; int32_t code; };
    // A symmetric FIR filter of even length has zero gain at half the sampling rate; 20 taps with
    // type 1 or 3 are refused, while the 21 taps above pass with type 3.
    for (const Bad b : {Bad{0, 0, kErrMomentOrder}, Bad{20, 1, kErrFilterGain}, Bad{20, 3, kErrFilterGain}}) {
        HostArray taps = HostArray::Output<double>();
        int32_t nn = b.n, type = b.type;
        EXPECT_EQ(FIRCoefs(&fs, &lo, &hi, &nn, taps, &type, &err), 0);
        EXPECT_EQ(err, b.code);
        EXPECT_TRUE(IsEmptied(taps));
    }
}

TEST(FirHeads, ParksDesignsAndRefuses) {
    HostArray bands = Bands(kLowpass);
    HostArray taps = HostArray::Output<double>();
    int32_t n = 24, kind = 0, limit = 25, err = 1;
    double fs = 1, ripple = 0;
    EXPECT_EQ(Parks(&n, &fs, bands, &kind, taps, &ripple, &limit, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(taps.values<double>().size(), 24u);
    EXPECT_GT(ripple, 0);

    // Infinite fs or band field: nothing touched.
    HostArray kept = HostArray::Output<double>();
    double inf = kInf;
    // The marker 7 shows whether the call wrote ripple before refusing.
    ripple = 7;
    EXPECT_EQ(Parks(&n, &inf, bands, &kind, kept, &ripple, &limit, &err), 0);
    EXPECT_EQ(err, kErrFilterEdge);
    EXPECT_EQ(ripple, 7);
    // 3 is the length a fresh output array starts with, so kept was neither resized nor emptied.
    EXPECT_EQ(kept.dim(0), 3);
    HostArray infBand = Bands({{1, 0, 0.2, kInf}, {0, 0.25, 0.5, 1}});
    EXPECT_EQ(Parks(&n, &fs, infBand, &kind, kept, &ripple, &limit, &err), 0);
    EXPECT_EQ(err, kErrFilterEdge);
    // An infinite band field does set ripple to NaN, unlike an infinite fs; only the taps array
    // stays as it was.
    EXPECT_TRUE(IsLibNaN(ripple));
    EXPECT_EQ(kept.dim(0), 3);

    // Later refusals empty taps and leave ripple NaN.
    HostArray none = Bands({});
    double nan = std::nan("");
    struct Case { int32_t n; double *fs; HostArray *bands; int32_t code; };
    // Each case changes one argument of the design that succeeded above. A NaN fs belongs here and
    // empties the taps, whereas an infinite fs leaves them alone.
    Case cases[] = {{0, &fs, &bands, kErrMomentOrder},
                    {24, &fs, &none, kErrCutoffs},
                    {2, &fs, &bands, kErrFilterEdge},
                    {24, &nan, &bands, kErrFilterEdge}};
    for (auto &c : cases) {
        HostArray t = HostArray::Output<double>();
        int32_t nn = c.n;
        EXPECT_EQ(Parks(&nn, c.fs, *c.bands, &kind, t, &ripple, &limit, &err), 0);
        EXPECT_EQ(err, c.code) << c.n;
        EXPECT_TRUE(IsEmptied(t));
        EXPECT_TRUE(IsLibNaN(ripple));
    }
    // An exhausted limit keeps the last deviation.
    int32_t two = 2;
    EXPECT_EQ(Parks(&n, &fs, bands, &kind, taps, &ripple, &two, &err), 0);
    EXPECT_EQ(err, kErrFilterEdge);
    // ripple was NaN after the loop and NaN > 0 is false, so this holds only if the call stored a
    // new deviation.
    EXPECT_GT(ripple, 0);
}

TEST(FirHeads, DesignFailureSweeps) {
    HostArray bands = Bands(kLowpass);
    HostArray taps = HostArray::Output<double>();
    int32_t n = 24, kind = 0, limit = 0, err = 0, type = 0;
    double fs = 1, ripple = 0, lo = 0.1, hi = 0.2;
    auto parks = [&] { return Parks(&n, &fs, bands, &kind, taps, &ripple, &limit, &err); };
    EXPECT_GT(testhost::SweepResizeFailures(parks, -7, [&](int64_t, int32_t rc) {
        // The host's own resize code comes back as the return value, while err holds the library's
        // code.
        EXPECT_EQ(rc, -7);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(taps));
    }), 0);
    const int64_t allocs = testhost::SweepAllocFailures(parks, [&](int64_t, int32_t rc) {
        // A failed allocation has no host code to pass on; Parks returns 2 instead.
        EXPECT_EQ(rc, 2);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(taps));
        EXPECT_TRUE(IsLibNaN(ripple));
    });
    // Without the hook no allocation can be made to fail, so the count means something only when
    // it is compiled in.
    if (testhost::AllocHookEnabled()) {
        EXPECT_GT(allocs, 0);
    }
    auto fir = [&] { return FIRCoefs(&fs, &lo, &hi, &n, taps, &type, &err); };
    testhost::SweepResizeFailures(fir, 9, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, 9);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(taps));
    });
}

TEST(DecimateHeads, OneShot) {
    HostArray x = HostArray::Doubles({1, 2, 3, 4, 5, 6, 7});
    int32_t M = 3, err = 1;
    uint8_t avg = 0;
    EXPECT_EQ(DecimateQRB(x, &M, &avg, &err), 0);
    EXPECT_EQ(err, 0);
    // Seven samples hold two whole blocks of 3; the first sample of each is kept and the leftover
    // 7 is dropped.
    EXPECT_EQ(x.values<double>(), (std::vector<double>{1, 4}));
    HostArray all = HostArray::Doubles({1, 2, 3, 6});
    M = 4;
    avg = 1;
    EXPECT_EQ(DecimateQRB(all, &M, &avg, &err), 0);
    // M may equal the length: the single block averages to (1 + 2 + 3 + 6) / 4 = 3.
    EXPECT_EQ(all.values<double>(), (std::vector<double>{3}));
    for (int32_t bad : {0, 5}) {
        HostArray y = HostArray::Doubles({1, 2, 3, 4});
        M = bad;
        EXPECT_EQ(DecimateQRB(y, &M, &avg, &err), 0);
        EXPECT_EQ(err, kErrDecimationFactor);
        EXPECT_TRUE(IsEmptied(y));
    }
    HostArray empty = HostArray::Output<double>();
    // Zeroing the first four bytes sets the dimension to 0 while the block stays allocated.
    std::memset(empty.block(), 0, 4);
    EXPECT_EQ(DecimateQRB(empty, &M, &avg, &err), 0);
    // M is still 5 from the loop, yet the empty input is what gets reported, so it takes
    // precedence over a bad factor.
    EXPECT_EQ(err, kErrEmptyInput);

    std::vector<AnalysisComplex> c = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 9}};
    HostArray cx = HostArray::Of(c);
    EXPECT_EQ(CxDecimate_H(cx, 2, 1), 0);
    const auto got = cx.values<AnalysisComplex>();
    ASSERT_EQ(got.size(), 2u);
    // The second pair averages to ((5 + 7) / 2, (6 + 8) / 2) = (6, 7); the fifth sample has no
    // partner and is dropped.
    EXPECT_EQ(got[1].re, 6);
    EXPECT_EQ(got[1].im, 7);
    HostArray cbad = HostArray::Of(c);
    EXPECT_EQ(CxDecimate_H(cbad, 6, 0), kErrDecimationFactor);
    EXPECT_TRUE(IsEmptied(cbad));

    auto qrb = [&] {
        // The head decimates in place, so each attempt needs a new array and its own M.
        HostArray y = HostArray::Doubles({1, 2, 3, 4});
        M = 2;
        const int32_t rc = DecimateQRB(y, &M, &avg, &err);
        EXPECT_TRUE(IsEmptied(y) || err == 0);
        return rc;
    };
    testhost::SweepResizeFailures(qrb, -3, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, -3);
        EXPECT_EQ(err, kErrNoMemory);
    });
}

// Runs DecimateContinuous_H over x in blocks, collecting the outputs.
std::vector<double> StreamHead(const std::vector<double> &x, int32_t M, int32_t avg, int32_t skip0, size_t block) {
    std::vector<double> out;
    // count 5 and sum 99 are leftovers that the reset on the first block must discard; skip is
    // still honoured from the caller.
    int32_t skip = skip0, count = 5;
    double sum = 99;
    int32_t reset = 1;
    for (size_t at = 0; at < x.size(); at += block) {
        std::vector<double> b(x.begin() + at, x.begin() + std::min(x.size(), at + block));
        HostArray h = HostArray::Of(b);
        EXPECT_EQ(DecimateContinuous_H(h, M, avg, &skip, reset, &count, &sum), 0);
        // Later blocks must continue from skip, count and sum as the previous call left them.
        reset = 0;
        const auto v = h.values<double>();
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

TEST(DecimateHeads, ContinuousStreamsBitForBit) {
    std::vector<double> x(9000);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.01 * i) + 1.0 / (i + 1.0);
    for (int32_t avg : {0, 1})
        for (int32_t M : {1, 5}) {
            const auto whole = StreamHead(x, M, avg, 2, x.size());
            // Blocks of 1 and 7 split the averages of 5 across calls; exact equality requires the
            // carried sum to round just as in one call.
            for (size_t block : {1, 7, 4096}) EXPECT_EQ(StreamHead(x, M, avg, 2, block), whole) << avg << M << block;
        }
}

// A pending block that the caller hands over already complete (count M,
// skip 0) gives one output more than the block has samples, even for an
// empty block: the outputs must not be written past x (they were, in place).
TEST(DecimateHeads, ContinuousOutputLongerThanBlock) {
    for (const std::vector<double> &in : {std::vector<double>{1, 2, 3}, std::vector<double>{}}) {
        HostArray x = HostArray::Of(in);
        // With M = 1 a count of 1 is a full block, so 7.5 / 1 comes out first, then 1, 2, 3: four
        // outputs from three samples.
        int32_t skip = 0, count = 1;
        double sum = 7.5;
        ASSERT_EQ(DecimateContinuous_H(x, 1, 1, &skip, 0, &count, &sum), 0) << in.size();
        std::vector<double> want = {7.5};
        want.insert(want.end(), in.begin(), in.end());
        EXPECT_EQ(x.values<double>(), want);
        EXPECT_EQ(count, 0);
    }
}

TEST(DecimateHeads, ContinuousCodesAndFailedResize) {
    HostArray x = HostArray::Doubles({1, 2, 3, 4, 5, 6});
    int32_t skip = 0, count = 0;
    double sum = 0;
    EXPECT_EQ(DecimateContinuous_H(x, 0, 0, &skip, 1, &count, &sum), kErrNotPositive);
    EXPECT_TRUE(IsEmptied(x));
    HostArray y = HostArray::Doubles({1, 2, 3, 4, 5, 6});
    skip = -1;
    EXPECT_EQ(DecimateContinuous_H(y, 2, 0, &skip, 1, &count, &sum), kErrNegativeOrder);
    // A pending block of 3 with skip 3 does not add up to M = 4.
    HostArray z = HostArray::Doubles({1, 2, 3, 4, 5, 6});
    skip = 3;
    count = 3;
    EXPECT_EQ(DecimateContinuous_H(z, 4, 1, &skip, 0, &count, &sum), kErrNegativeOrder);
    EXPECT_TRUE(IsEmptied(z));
    EXPECT_EQ(skip, 3);

    // A failed resize leaves the state as it was.
    AnalysisComplex csum{0.5, 0.5};
    auto call = [&] {
        std::vector<AnalysisComplex> c(10, AnalysisComplex{1, 2});
        HostArray h = HostArray::Of(c);
        // skip and count agree here: three samples are pending and one more completes the block of
        // 4.
        skip = 1;
        count = 3;
        csum = {0.5, 0.5};
        const int32_t rc = CxDecimateContinuous_H(h, 4, 1, &skip, 0, &count, &csum);
        if (rc != 0) {
            EXPECT_TRUE(IsEmptied(h));
        }
        return rc;
    };
    ASSERT_EQ(call(), 0);
    // Of ten samples, one completes the pending block and eight make two more, leaving one pending
    // and three to go.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(skip, 3);
    testhost::SweepResizeFailures(call, -4, [&](int64_t, int32_t rc) {
        // This head returns the library's code, not the host's -4, and has no err argument to hold
        // it.
        EXPECT_EQ(rc, kErrNoMemory);
        EXPECT_EQ(skip, 1);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(csum.re, 0.5);
    });
}

}  // namespace
