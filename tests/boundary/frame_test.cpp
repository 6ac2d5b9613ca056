// The call frame on the moving, poisoning stand-in host: a small head with
// two outputs, a double, a record and scratch memory, driven through a failed
// resize at each index and a failed allocation at each index.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/alloc.h"
#include "boundary/frame.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"

namespace {

using testhost::HostArray;
using testhost::IsEmptied;

// Drives the call frame through one small head and checks what the caller finds after success and
// after each kind of failure. The head declares its arrays, double and record to the frame, then
// reads the input, takes scratch memory, resizes the outputs and only then writes results. Because
// the declarations come first, an error at any later step still leaves the arrays emptied, the
// double NaN and the record zero. The sweeps repeat the call with a different request failing each
// time, and the other tests cover the array helpers, the merging of codes and too many
// declarations.
struct Summary {
    int32_t a, b, c;
};

// Sums x into out1 (prefix sums) and writes a 2-row int32 table of indices;
// uses two scratch blocks.
int32_t DemoHead(HostArrayHandle x, HostArrayHandle out1, HostArrayHandle out2, double *total, Summary *sum,
                 int32_t *err, HeadPolicy policy) {
    // The code returned by the lambda ends up in err. The head itself returns 0, or the host's
    // status if a resize failed and the policy asks for it.
    return ErrorOutHead(err, policy, [&](Frame &f) -> errnum {
        // The returned numbers stand for the outputs in the later resize and data calls.
        const int o1 = f.output1D<double>(out1);
        const int o2 = f.output2D<int32_t>(out2);
        f.scalar(total);
        f.record(sum);
        const InArray<double> in = ReadInput1D<double>(x);
        if (in.empty()) return kErrEmptyInput;
        Scratch<double> s1, s2;
        errnum rc = s1.alloc(in.count);
        // Tried only if the first block was had, so one check below covers both.
        if (rc == 0) rc = s2.alloc(in.count);
        if (rc != 0) return rc;
        if ((rc = f.resize(o1, in.count)) != 0) return rc;
        if ((rc = f.resize(o2, 2, in.count)) != 0) return rc;
        // Pointers are taken only after both resizes, since the host may move a block when it
        // resizes; one taken earlier could be stale.
        double *p = f.data<double>(o1);
        int32_t *q = f.data<int32_t>(o2);
        double acc = 0;
        for (int64_t i = 0; i < in.count; ++i) {
            acc += in.data[i];
            s1[i] = acc;
            p[i] = s1[i];
            q[i] = static_cast<int32_t>(i);
            // The second row starts in.count elements after the first. Three inputs give 0, 1, 2
            // and then 0, -1, -2.
            q[in.count + i] = static_cast<int32_t>(-i);
        }
        *total = acc;
        *sum = {1, 2, 3};
        return kOk;
    });
}

TEST(Frame, SuccessWritesSizeWordsAndData) {
    HostArray x = HostArray::Doubles({1, 2, 3});
    HostArray o1 = HostArray::Output<double>(), o2 = HostArray::Output<int32_t>(2);
    double total = 0;
    Summary s{};
    // Starts at 99 so that the 0 expected below must have been written by the head.
    int32_t err = 99;
    EXPECT_EQ(DemoHead(x, o1, o2, &total, &s, &err, {}), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(o1.values<double>(), (std::vector<double>{1, 3, 6}));
    EXPECT_EQ(o2.dims(2), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(o2.values<int32_t>(2), (std::vector<int32_t>{0, 1, 2, 0, -1, -2}));
    EXPECT_EQ(total, 6);
    EXPECT_EQ(s.c, 3);
}

TEST(Frame, EmptyAndNullInputsFailCleanly) {
    HostArray empty = HostArray::Doubles({});
    HostArray nullBlock = HostArray::NullBlock();
    // Three ways of having no input: a size of zero, a null block and a null handle.
    for (HostArrayHandle in : {empty.handle(), nullBlock.handle(), static_cast<HostArrayHandle>(nullptr)}) {
        HostArray o1 = HostArray::Output<double>(), o2 = HostArray::Output<int32_t>(2);
        double total = 5;
        // Nonzero at the start, so the zeros checked below can only come from the failed call.
        Summary s{7, 7, 7};
        int32_t err = 0;
        EXPECT_EQ(DemoHead(in, o1, o2, &total, &s, &err, {}), 0);
        EXPECT_EQ(err, kErrEmptyInput);
        EXPECT_TRUE(IsEmptied(o1));
        EXPECT_TRUE(IsEmptied(o2, 2));
        EXPECT_TRUE(testhost::IsLibNaN(total));
        // The OR of the three fields is 0 only if each of them is 0.
        EXPECT_EQ(s.a | s.b | s.c, 0);
    }
}

TEST(Frame, FailedResizeAtEachIndexEmptiesEverything) {
    for (bool hostStatus : {false, true}) {
        // A positive and a negative status, to show that the sign makes no difference to the
        // outcome.
        for (int32_t status : {2, -7}) {
            HostArray x = HostArray::Doubles({4, 5});
            HostArray o1 = HostArray::Output<double>(), o2 = HostArray::Output<int32_t>(2);
            double total = 0;
            Summary s{};
            int32_t err = 0;
            HeadPolicy pol;
            pol.returnHostStatus = hostStatus;
            auto call = [&] { return DemoHead(x, o1, o2, &total, &s, &err, pol); };
            const int64_t n = testhost::SweepResizeFailures(call, status, [&](int64_t k, int32_t rc) {
                // The caller's code is the same for either status; the status itself shows only in
                // rc, and only under the policy that returns it.
                EXPECT_EQ(err, kErrNoMemory) << "resize " << k;
                EXPECT_EQ(rc, hostStatus ? status : 0) << "resize " << k;
                EXPECT_TRUE(IsEmptied(o1)) << "resize " << k;
                EXPECT_TRUE(IsEmptied(o2, 2)) << "resize " << k;
                EXPECT_TRUE(testhost::IsLibNaN(total));
                EXPECT_EQ(s.a | s.b | s.c, 0);
            });
            // One resize for each output array, so the sweep has two places to fail.
            EXPECT_EQ(n, 2);
        }
    }
}

TEST(Frame, FailedAllocationAtEachIndexReleasesScratch) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    HostArray x = HostArray::Doubles({4, 5, 6});
    HostArray o1 = HostArray::Output<double>(), o2 = HostArray::Output<int32_t>(2);
    double total = 0;
    Summary s{};
    int32_t err = 0;
    auto call = [&] { return DemoHead(x, o1, o2, &total, &s, &err, {}); };
    const int64_t n = testhost::SweepAllocFailures(call, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(err, kErrNoMemory) << "allocation " << k;
        EXPECT_TRUE(IsEmptied(o1));
        EXPECT_TRUE(IsEmptied(o2, 2));
    });
    // These are the two scratch blocks; no other allocation is counted during the call.
    EXPECT_EQ(n, 2);
}

TEST(Frame, HostArrayEdgeCases) {
    // Emptying an output whose block stays null writes no size word.
    HostArray nb = HostArray::NullBlock();
    StandInFailResizeAt(1, 3);
    EmptyHostArray(nb, kTypeFloat64, 1);  // the host refuses: the block stays null
    StandInFailResizeAt(0, 0);
    EXPECT_EQ(nb.block(), nullptr);
    EmptyHostArray(nullptr, kTypeFloat64, 1);

    // Counts that do not fit a size word never reach the host.
    HostArray o = HostArray::Output<double>();
    HostArrayHandle h = o.handle();
    const int64_t before = StandInResizeCalls();
    // 2^31 is one more than the largest int32, 2147483647.
    EXPECT_EQ(ResizeHostArray(&h, kTypeFloat64, 1, int64_t{1} << 31, 1), kErrNoMemory);
    // Each dimension fits by itself, but the product, 4294967296, does not.
    EXPECT_EQ(ResizeHostArray(&h, kTypeFloat64, 2, 65536, 65536), kErrNoMemory);
    EXPECT_EQ(ResizeHostArray(&h, kTypeFloat64, 1, -1, 1), kErrNoMemory);
    EXPECT_EQ(StandInResizeCalls(), before);

    // Negative 2-D size words read as empty, raw words kept.
    HostArray m = HostArray(kTypeFloat64, 2, {-2, 3}, nullptr);
    const InArray<double> in = ReadInput2D<double>(m);
    EXPECT_TRUE(in.empty());
    // The raw -2 can still be read although the array counts as empty.
    EXPECT_EQ(in.rows, -2);
    HostArray cube = HostArray(kTypeFloat64, 3, {2, 3, 4}, nullptr);
    const InArray3D c = ReadInput3D(cube);
    EXPECT_EQ(c.count, 24);
    // Three int32 size words take 12 bytes, and the doubles start at the next multiple of 8, which
    // is 16.
    EXPECT_EQ(reinterpret_cast<uint8_t *>(c.data) - cube.block(), 16);
}

TEST(Frame, CodeMerging) {
    EXPECT_EQ(MergeRelease(-20003, -20001), -20003);
    EXPECT_EQ(MergeRelease(0, -20001), -20001);
    EXPECT_EQ(MergeRelease(20004, 0), 20004);
    // A negative code replaces an earlier positive one, while between two negative codes the first
    // is kept.
    EXPECT_EQ(MergeRelease(20004, -20001), -20001);
    EXPECT_EQ(FirstError(20004, -20001), -20001);
    EXPECT_EQ(FirstError(-20003, -20001), -20003);
    EXPECT_EQ(FirstError(0, 20004), 20004);
}

}  // namespace

namespace {

// Declaring more outputs, scalars or records than the frame holds is a
// programming error that must never pass unnoticed: test builds abort on the
// spot, other builds fail the call with -20999.
TEST(FrameDeathTest, OverflowIsNeverSilent) {
    auto tooManyOutputs = [] {
        HostArray o = HostArray::Output<double>();
        return CodeHead([&](Frame &f) -> errnum {
            // The <= makes one declaration more than the frame holds. The same array is passed
            // each time, so it is declarations that count, not distinct arrays.
            for (int k = 0; k <= Frame::kMaxOutputs; ++k) f.output1D<double>(o);
            return kOk;
        });
    };
    auto tooManyScalars = [] {
        double d = 0;
        return CodeHead([&](Frame &f) -> errnum {
            for (int k = 0; k <= Frame::kMaxScalars; ++k) f.scalar(&d);
            return kOk;
        });
    };
#ifdef ANALYSIS_TEST_HOOKS
    // The call runs in a child process, so its abort does not end the test run; the text must
    // appear in what the child writes to stderr.
    EXPECT_DEATH(tooManyOutputs(), "more output arrays");
    EXPECT_DEATH(tooManyScalars(), "more double outputs");
#else
    // The lambda returned kOk, so this code comes from the frame itself.
    EXPECT_EQ(tooManyOutputs(), kErrInternal);
    EXPECT_EQ(tooManyScalars(), kErrInternal);
#endif
}

}  // namespace
