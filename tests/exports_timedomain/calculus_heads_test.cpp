// Derivative, integral, unwrap and pulse heads through the shared library
// and the stand-in host: check orders, emptied arrays, block splits.
#include <cmath>

#include "timedomain_heads.h"

namespace {

using namespace timedomain_heads;

// The heads overwrite their input array with the result, so the tests rebuild x for each case and
// read the answer from the same array. Tables of bad arguments, often several bad ones at once,
// pin down which check comes first, and refused calls must leave x empty. Signal supplies a smooth
// test wave made of a slow sine and a faster, weaker cosine; the block test cuts it into pieces,
// passes the neighbouring samples as boundary values and compares the joined results with a single
// call. The unwrap and pulse tests use short inputs whose results can be worked out by hand.
std::vector<double> Signal(int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(i * 0.021) + 0.2 * std::cos(i * 0.37);
    return x;
}

TEST(CalculusHeads, DerivativeCodesInOrder) {
    // The case table stores only handles to these arrays, so they must stay alive until the loop
    // is done.
    HostArray none = HostArray::NullBlock(), one = HostArray::Doubles({1}), two = HostArray::Doubles({1, 2});
    double dt = 1, bad = 0;
    struct Case {
        bool emptyX;
        double *dt;
        int32_t method;
        HostArrayHandle i, f;
        int32_t code;
    } cases[] = {
        {true, &bad, 9, none, none, kErrEmptyInput},        // empty x first
        {false, &bad, 9, none, none, kErrSampleInterval},   // then dt
        {false, &dt, 1, one, two, kErrTooFewSamples},       // method 1 needs two each
        {false, &dt, 0, one, none, kErrEmptyInput},         // a missing boundary value
        {false, &dt, 2, one, none, kErrEmptyInput},
        {false, &dt, 3, none, one, kErrEmptyInput},
        {false, &dt, 4, one, one, kErrSelector},
        {false, &dt, 0, one, one, 0},
        {false, &dt, 1, two, two, 0},
    };
    for (const auto &c : cases) {
        // Each case needs a fresh x, since a success overwrites it and a refusal empties it.
        HostArray x = c.emptyX ? HostArray::NullBlock() : HostArray::Doubles({1, 4, 9});
        EXPECT_EQ(Derivative85(x, c.i, c.f, c.dt, c.method), c.code) << c.method;
        if (c.code != 0) {
            EXPECT_TRUE(IsEmptied(x));
        }
    }
    HostArray x = HostArray::Doubles({1, 4, 9});
    // Central differences with 0 before and 16 after the data: (4 - 0)/2 = 2, (9 - 1)/2 = 4 and
    // (16 - 4)/2 = 6.
    double i0 = 0, f0 = 16;
    int32_t err = 3;
    EXPECT_EQ(Derivative(x, &i0, &f0, &dt, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(x.values<double>(), (std::vector<double>{2, 4, 6}));
    HostArray empty = HostArray::NullBlock();
    // Both dt and x are bad here, and this head looks at dt first, the reverse of Derivative85.
    EXPECT_EQ(Derivative(empty, &i0, &f0, &bad, &err), 0);
    EXPECT_EQ(err, kErrSampleInterval);  // before the empty x
    EXPECT_EQ(Derivative(empty, &i0, &f0, &dt, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
}

TEST(CalculusHeads, IntegralCodesInOrder) {
    HostArray none = HostArray::NullBlock(), one = HostArray::Doubles({1}), two = HostArray::Doubles({1, 2});
    // The table fixes the order dt, empty x, method, boundary arrays. Methods 0 to 3 need boundary
    // values, two leading ones for 2 and 3, while 4 accepts both arrays missing.
    struct Case {
        bool emptyX;
        double dt;
        int32_t method;
        HostArrayHandle i, f;
        int32_t code;
    } cases[] = {
        {true, 0, 9, none, none, kErrSampleInterval},  // dt first
        {true, 1, 9, none, none, kErrEmptyInput},
        {false, 1, 6, none, none, kErrSelector},
        {false, 1, 0, none, one, kErrEmptyInput},
        {false, 1, 1, one, none, kErrEmptyInput},
        {false, 1, 2, one, none, kErrEmptyInput},
        {false, 1, 2, one, one, kErrTooFewSamples},
        {false, 1, 3, two, one, kErrTooFewSamples},
        {false, 1, 4, none, none, 0},
        {false, 1, 3, two, two, 0},
    };
    for (const auto &c : cases) {
        HostArray x = c.emptyX ? HostArray::NullBlock() : HostArray::Doubles({1, 1, 1});
        EXPECT_EQ(Integral90(x, c.i, c.f, c.method, c.dt), c.code) << c.method;
        if (c.code != 0) {
            EXPECT_TRUE(IsEmptied(x));
        }
    }
    HostArray x4 = HostArray::Doubles({5, 5, 5});
    EXPECT_EQ(Integral90(x4, none, none, 4, 1.0), 0);
    EXPECT_EQ(x4.values<double>(), (std::vector<double>{0, 5, 10}));  // y[0] = 0, no boundary read
    HostArray x = HostArray::Doubles({1, 1, 1});
    // With ones on both sides of the data each sample adds 1 and the first output is already 1.
    // Integral_2017 takes no boundary values, and its method 0 starts the same data at 0.
    double i0 = 1, f0 = 1, dt = 1, bad = -1;
    int32_t err = 0;
    EXPECT_EQ(Integral(x, &i0, &f0, &dt, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(x.values<double>(), (std::vector<double>{1, 2, 3}));
    HostArray empty = HostArray::NullBlock();
    EXPECT_EQ(Integral(empty, &i0, &f0, &bad, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);  // replaces the dt code
    // Integral_2017: dt, empty, then the core's length and method codes.
    struct C17 {
        // The rows {3, 7} and {9, 7} differ only in length: three samples fail the length check
        // before the unknown method is noticed, and nine samples get past it to the selector code.
        size_t n;
        int32_t method;
        double dt;
        int32_t code;
    } c17[] = {{0, 0, -1, kErrSampleInterval}, {0, 0, 1, kErrEmptyInput}, {2, 1, 1, kErrSizeMismatch},
               {3, 7, 1, kErrSizeMismatch},    {9, 7, 1, kErrSelector},   {3, 0, 1, 0}};
    for (const auto &c : c17) {
        // A length of 0 stands for an array without a block, not for a block whose size is 0.
        HostArray y = c.n ? HostArray::Of(std::vector<double>(c.n, 1.0)) : HostArray::NullBlock();
        EXPECT_EQ(Integral_2017(y, c.method, c.dt), c.code) << c.n << " " << c.method;
        if (c.code != 0) {
            EXPECT_TRUE(IsEmptied(y));
        }
    }
    HostArray y = HostArray::Doubles({1, 1, 1});
    EXPECT_EQ(Integral_2017(y, 0, 1.0), 0);
    EXPECT_EQ(y.values<double>(), (std::vector<double>{0, 1, 2}));
}

// A stream cut into blocks of 1, 7 and 4096 samples, each block given its
// neighbours as boundary values: the derivative equals one call exactly, the
// integral (each block continued from the previous total) to 1e-12.
TEST(CalculusHeads, BlockSplitsEqualOneCall) {
    const int n = 9000;
    // Sample k of the stream is s[k + 2], so two neighbours exist even before the first block and
    // after the last.
    const auto s = Signal(n + 4);  // two extra samples on each side
    double dt = 0.01;
    for (int32_t method = 0; method < 4; ++method) {
        auto deriv = [&](int64_t size) {
            std::vector<double> out;
            const auto cuts = Cuts(n, size, 1);
            // Neighbouring cuts delimit one block, so there is one block fewer than there are
            // cuts.
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                const int64_t a = cuts[k] + 2, b = cuts[k + 1] + 2;
                HostArray x = HostArray::Of(std::vector<double>(s.begin() + a, s.begin() + b));
                // Method 1 gets two samples from before the block and the others one. For the
                // first block a is 2, so method 1 receives s[0] and s[1].
                HostArray i = HostArray::Of(std::vector<double>(s.begin() + a - (method == 1 ? 2 : 1), s.begin() + a));
                // Two following samples are passed for each method; for the last block these are
                // s[9002] and s[9003], the end of the buffer.
                HostArray f = HostArray::Of(std::vector<double>(s.begin() + b, s.begin() + b + 2));
                EXPECT_EQ(Derivative85(x, i, f, &dt, method), 0);
                for (double v : x.values<double>()) out.push_back(v);
            }
            return out;
        };
        const auto whole = deriv(n);
        // Exact equality is possible because a derivative uses only nearby samples, which are the
        // same numbers whether they come from x or from a boundary array.
        for (int64_t size : {1, 7, 4096}) EXPECT_EQ(deriv(size), whole) << method << " " << size;
    }
    // (Methods 4 and 5 start every block with s[0] = 0: blocks are not
    // continuations for them by definition.)
    for (int32_t method = 0; method < 4; ++method) {
        auto integ = [&](int64_t size) {
            std::vector<double> out;
            const auto cuts = Cuts(n, size, 1);
            double total = 0;
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                const int64_t a = cuts[k] + 2, b = cuts[k + 1] + 2;
                HostArray x = HostArray::Of(std::vector<double>(s.begin() + a, s.begin() + b));
                // Methods 2 and 3 need two leading samples, as the refusals with a single one in
                // the table above show.
                const int before = (method == 2 || method == 3) ? 2 : 1;
                HostArray i = HostArray::Of(std::vector<double>(s.begin() + a - before, s.begin() + a));
                HostArray f = HostArray::Of(std::vector<double>(s.begin() + b, s.begin() + b + 2));
                EXPECT_EQ(Integral90(x, i, f, method, dt), 0);
                // Each call integrates from zero, so the last total of the previous block is added
                // to bring the block onto the running integral.
                for (double v : x.values<double>()) out.push_back(v + total);
                total = out.back();
            }
            return out;
        };
        const auto whole = integ(n);
        for (int64_t size : {1, 7, 4096}) {
            const auto part = integ(size);
            // The loop below indexes both vectors with the length of part, so unequal sizes must
            // stop the test first.
            ASSERT_EQ(part.size(), whole.size());
            double worst = 0;
            for (size_t k = 0; k < part.size(); ++k) worst = std::fmax(worst, std::fabs(part[k] - whole[k]));
            // Adding up block totals rounds in a different order than one long sum, so a small
            // tolerance replaces exact equality.
            EXPECT_LT(worst, 1e-12) << method << " " << size;
        }
    }
}

TEST(CalculusHeads, UnwrapCodes) {
    HostArray x = HostArray::Doubles({0, 6, 12});
    int32_t err = 1;
    EXPECT_EQ(unWrap(x, &err), 0);
    EXPECT_EQ(err, 0);
    // 6 becomes 6 - 2 pi, about -0.28. From there the nearest equivalent of 12 is two turns lower,
    // 12 - 4 pi, about -0.57.
    EXPECT_NEAR(x.values<double>()[2], 12 - 4 * 3.141592653589793, 1e-14);
    // Selector 2 works in degrees: the step from 0 to 350 exceeds half a turn, so 350 becomes -10.
    HostArray d = HostArray::Doubles({0, 350});
    EXPECT_EQ(unWrap85(d, 2), 0);
    EXPECT_EQ(d.values<double>()[1], -10.0);
    HostArray empty = HostArray::Output<double>();
    // The block exists but its size is 0. This gives the size code, and unWrap reports it both as
    // return value and in err, unlike heads that return 0.
    SetSizeWord(empty, 0, 0);
    EXPECT_EQ(unWrap85(empty, 0), kErrSizeMismatch);
    EXPECT_EQ(unWrap(empty, &err), kErrSizeMismatch);
    EXPECT_EQ(err, kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(empty));
}

TEST(CalculusHeads, PulseParametersZeroOnError) {
    double v[10];
    auto call = [&](HostArrayHandle x, int32_t *err) {
        // Filling the outputs with 42 before each call makes a later 0 proof that the head wrote
        // it.
        for (double &d : v) d = 42;
        return PulseParameters(x, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], err);
    };
    int32_t err = 0;
    // The levels are 0 and 10, so the half level 5 is crossed at index 3 going up and at index 10
    // going down: delay 3, width 10 - 3 = 7.
    HostArray x = HostArray::Doubles({0, 0, 0, 5, 10, 10, 10, 10, 10, 10, 5, 0, 0, 0, 0});
    EXPECT_EQ(call(x, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(v[3], 3.0, 1e-12);  // delay
    EXPECT_NEAR(v[4], 7.0, 1e-12);  // width
    HostArray nan0 = HostArray::Doubles({kNaN, 1, 2});
    HostArray empty = HostArray::NullBlock();
    for (auto *h : {&nan0, &empty}) {
        EXPECT_EQ(call(*h, &err), 0);
        EXPECT_EQ(err, h == &nan0 ? kErrInfOrNaN : kErrEmptyInput);
        // On failure all ten results are 0, not NaN as in the statistics heads, so only err tells
        // a refusal from a real zero.
        for (double d : v) EXPECT_EQ(d, 0.0);
    }
    // The negated copy of a negative-going pulse cannot be had.
    HostArray neg = HostArray::Doubles({0, 0, -10, -10, 0, 0});
    testhost::SweepAllocFailures([&] { return call(neg, &err); },
                                 [&](int64_t, int32_t rc) {
                                     EXPECT_EQ(rc, 0);
                                     EXPECT_EQ(err, kErrNoMemory);
                                     for (double d : v) EXPECT_EQ(d, 0.0);
                                 });
}

}  // namespace
