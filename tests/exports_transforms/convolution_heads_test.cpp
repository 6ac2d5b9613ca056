// Convolution, correlation, deconvolution, 2-D, modulator and moving-sum
// heads through the shared library and the stand-in host: values against
// numpy/scipy (tests/transforms/ref_convolution.inc), every documented code
// with its output protocol, resize and allocation failures at every index,
// and the state the streaming heads carry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "transform_ref.h"

#include "transforms/ref_convolution.inc"

namespace {

using testhost::HostArray;
using testhost::IsEmptied;
using namespace transformtest;

// The codes the tests below expect. Heads report them in two ways: Convolution, Rxy, Rxy80 and
// AutoCorrelation80 return 0 even when they refuse and put the code in their error argument, while
// CxConvolution and the 2-D heads return it. A test that looks only at the return value of the
// first group would miss every refusal.
constexpr int32_t kEmpty = -20003, kSelector = -20061, kSizes = -20008, kTooLong = -20010, kNoMemory = -20001,
                  kZero = -20141;

// Widens real results to complex values, because ExpectMatches is given complex data for real and
// complex heads alike. In this file Cx is a function; the complex type is written out as
// complexnum.
std::vector<complexnum> Cx(const std::vector<double> &v) { return AsComplex(v); }

// The reference cases through the heads, both algorithms where the head has
// a selector; tolerance as in the core tests (1e-13 of the largest
// reference magnitude, normalisation 1 excluded here: the cores cover it).
TEST(ConvolutionHeads, AgainstNumpyAndScipy) {
    // The meaning of p depends on the kind. The 1-D two-signal kinds hold both lengths and then
    // the normalisation, "auto" holds its length and then the normalisation, and the 2-D kinds
    // hold rows and columns of x, rows and columns of y, and then the mode.
    for (const RefCase &c : kConvRef) {
        const std::string kind = c.kind;
        const int n = c.p[0], m = c.p[1];
        if (n > 1000 && kind != "deconv") continue;
        const std::string label = kind + " " + std::to_string(n) + "," + std::to_string(m) + "," + std::to_string(c.p[2]);
        for (int32_t alg = 0; alg < 2; ++alg) {
            // Starts at a value that is no expected code, so a head that returns without writing
            // its error argument fails the check for 0.
            int32_t err = 7;
            if (kind == "conv") {
                // The second argument of Signal and CSignal selects the test signal. It has to
                // stay the one the reference values were computed from: 1 and 2 for real pairs, 3
                // and 5 for complex pairs.
                HostArray x = HostArray::Of(Signal(n, 1)), h = HostArray::Of(Signal(m, 2)), out = HostArray::Output<double>();
                EXPECT_EQ(Convolution(x, h, out, &alg, &err), 0);
                EXPECT_EQ(err, 0) << label;
                ExpectMatches(c, Cx(out.values<double>()), label);
            } else if (kind == "corr" && c.p[2] != 1) {
                HostArray x = HostArray::Of(Signal(n, 1)), y = HostArray::Of(Signal(m, 2)), out = HostArray::Output<double>();
                // Rxy has no normalisation argument and is compared with the references for
                // normalisation 0; the other values go through Rxy80.
                EXPECT_EQ(c.p[2] == 0 ? Rxy(x, y, out, &alg, &err) : Rxy80(x, y, out, &alg, c.p[2], &err), 0);
                EXPECT_EQ(err, 0) << label;
                ExpectMatches(c, Cx(out.values<double>()), label);
            } else if ((kind == "cxconv" || kind == "cxcorr") && c.p[2] != 1) {
                HostArray x = HostArray::Of(CSignal(n, 3)), y = HostArray::Of(CSignal(m, 5)),
                          out = HostArray::Output<complexnum>();
                // One head serves both kinds: the fifth argument switches from convolution to
                // correlation. The algorithm is passed by value here, where the real heads take a
                // pointer, and the result code is the return value.
                EXPECT_EQ(CxConvolution(x, y, out, alg, kind == "cxcorr", c.p[2]), 0) << label;
                ExpectMatches(c, out.values<complexnum>(), label);
            } else if (kind == "auto" && c.p[1] != 1 && alg == 1) {
                // Autocorrelation has no algorithm selector, so the case runs in just one of the
                // two passes. The head works in place: x goes in as the signal and is read back as
                // the result.
                HostArray x = HostArray::Of(Signal(n, 1));
                EXPECT_EQ(c.p[1] == 0 ? AutoCorrelation(x, &err) : AutoCorrelation80(x, c.p[1], &err), 0);
                EXPECT_EQ(err, 0) << label;
                ExpectMatches(c, Cx(x.values<double>()), label);
            } else if ((kind == "c2d" || kind == "cxc2d" || kind == "r2d" || kind == "cxr2d") && m > 0) {
                // Here p[0] and p[1] are the shape of x, so the n and m read above are its rows
                // and columns and not two signal lengths.
                const int xr = c.p[0], xc = c.p[1], yr = c.p[2], yc = c.p[3], mode = c.p[4];
                const bool real = kind == "c2d" || kind == "r2d", corr = kind == "r2d" || kind == "cxr2d";
                HostArray x = real ? HostArray::Matrix(xr, xc, Signal(xr * xc, 1)) : HostArray::Matrix(xr, xc, CSignal(xr * xc, 3));
                HostArray y = real ? HostArray::Matrix(yr, yc, Signal(yr * yc, 2)) : HostArray::Matrix(yr, yc, CSignal(yr * yc, 5));
                HostArray out = real ? HostArray::Output<double>(2) : HostArray::Output<complexnum>(2);
                int32_t rc;
                // The mode is passed to the convolution heads alone; the correlation heads have no
                // such argument. All four return their code directly, so err plays no part in this
                // branch.
                if (real)
                    rc = corr ? Correlation_2DH(x, y, out, alg) : Convolve_2DH(x, y, out, mode, alg);
                else
                    rc = corr ? CxCorrelation_2DH(x, y, out, alg) : CxConvolve_2DH(x, y, out, mode, alg);
                // A failure ends the test here, before an output that was emptied or never filled
                // is compared with the reference.
                ASSERT_EQ(rc, 0) << label;
                ExpectMatches(c, real ? Cx(out.values<double>(2)) : out.values<complexnum>(2), label);
            }
        }
    }
    PrintWorstErrors("convolution heads");
}

// Deconvolution replaces y by the quotient, which has length(y) - length(h) + 1 elements. For the
// first case {1, 2, 3} convolved with {1, 0.5} gives 1, 2 + 0.5, 3 + 1, 1.5, which is y, and 4 - 2
// + 1 = 3 elements come back.
TEST(ConvolutionHeads, DeconvolutionWorkedCases) {
    struct Case {
        std::vector<double> y, h, want;
    };
    // The last two cases start h with a zero, so dividing by h[0] directly is impossible. In {0,
    // 1, 3, 2} over {0, 1, 1} the common leading zero drops out and {1, 3, 2} over {1, 1} leaves
    // {1, 2}, still 4 - 3 + 1 = 2 elements.
    const Case cases[] = {{{1, 2.5, 4, 1.5}, {1, 0.5}, {1, 2, 3}},
                          {{1, 3, 5, 3}, {1, 1}, {1, 2, 3}},
                          {{0, 1, 3, 2}, {0, 1, 1}, {1, 2}},
                          {{0, 1, 2}, {0, 1}, {1, 2}}};
    for (const Case &c : cases) {
        HostArray y = HostArray::Of(c.y), h = HostArray::Of(c.h);
        int32_t err = 7;
        EXPECT_EQ(Deconvolution(y, h, &err), 0);
        EXPECT_EQ(err, 0);
        // The size must be right before the loop, which runs over the elements of y and indexes
        // want with the same k.
        ASSERT_EQ(y.dim(0), static_cast<int32_t>(c.want.size()));
        const auto got = y.values<double>();
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.want[k], 1e-14);
    }
}

// Every documented code with its output protocol: `emptied` outputs have
// size words 0, the others keep their three seeded elements.
TEST(ConvolutionHeads, DocumentedCodes) {
    const std::vector<double> v3 = {1, 2, 3}, v2 = {1, 2};
    const std::vector<complexnum> c3 = {{1, 0}, {0, 1}, {1, 1}};
    struct Case {
        const char *what;
        // Each call brings its head to one convention: it returns 0 and leaves the code in err.
        // Heads that return their code have it stored there by the lambda.
        std::function<int32_t(HostArrayHandle out, int32_t *err)> call;
        int32_t code;
        // Whether the shared output must be emptied depends on the head and on the check that
        // refuses. Convolution empties it for an empty input but CxConvolution does not; the 2-D
        // heads leave it alone for a bad mode or size and empty it for a bad algorithm.
        // Deconvolution cases say false because they never use this output: they check their own y
        // inside the lambda.
        bool emptied;
        bool realOut, twoD;
    };
    HostArray x = HostArray::Of(v3), h = HostArray::Of(v2), none = HostArray::NullBlock(), cx = HostArray::Of(c3);
    HostArray m22 = HostArray::Matrix(2, 2, std::vector<double>{1, 2, 3, 4}), m13 = HostArray::Matrix(1, 3, v3);
    // A matrix of 0 rows and 3 columns is empty although one of its dimensions is not zero.
    HostArray m0 = HostArray::Matrix(0, 3, std::vector<double>{});
    HostArray cm22 = HostArray::Matrix(2, 2, std::vector<complexnum>(4, complexnum{1, 1}));
    HostArray cm31 = HostArray::Matrix(3, 1, std::vector<complexnum>(3, complexnum{1, 1}));
    int32_t alg2 = 2;
    // Deconvolution reports its code both as return value and in the error argument, so its
    // lambdas return 0 when the two agree and -1 otherwise. The "valid" cases need y to exceed x
    // in one dimension only: 3 columns against 2, then 3 rows against 2. The length case uses
    // 8388609 elements, one above the limit.
    const std::vector<Case> cases = {
        {"Convolution empty x", [&](HostArrayHandle o, int32_t *e) { return Convolution(none, h, o, nullptr, e); }, kEmpty, true, true, false},
        {"Convolution empty h", [&](HostArrayHandle o, int32_t *e) { return Convolution(x, none, o, nullptr, e); }, kEmpty, true, true, false},
        {"Convolution algorithm 2", [&](HostArrayHandle o, int32_t *e) { return Convolution(x, h, o, &alg2, e); }, kSelector, true, true, false},
        {"Rxy80 empty y", [&](HostArrayHandle o, int32_t *e) { return Rxy80(x, none, o, nullptr, 0, e); }, kEmpty, true, true, false},
        {"Rxy80 normalisation 3", [&](HostArrayHandle o, int32_t *e) { return Rxy80(x, h, o, nullptr, 3, e); }, kSelector, true, true, false},
        {"Rxy algorithm 2", [&](HostArrayHandle o, int32_t *e) { return Rxy(x, h, o, &alg2, e); }, kSelector, true, true, false},
        {"CxConvolution empty x", [&](HostArrayHandle o, int32_t *e) { *e = CxConvolution(none, cx, o, 0, 0, 0); return 0; }, kEmpty, false, false, false},
        {"CxConvolution algorithm 2", [&](HostArrayHandle o, int32_t *e) { *e = CxConvolution(cx, cx, o, 2, 0, 0); return 0; }, kSelector, true, false, false},
        {"CxConvolution normalisation -1", [&](HostArrayHandle o, int32_t *e) { *e = CxConvolution(cx, cx, o, 0, 1, -1); return 0; }, kSelector, true, false, false},
        {"Deconvolution h longer", [&](HostArrayHandle, int32_t *e) { HostArray y = HostArray::Of(v2); HostArray hh = HostArray::Of(v3); const int32_t rc = Deconvolution(y, hh, e); EXPECT_TRUE(IsEmptied(y)); return rc == *e ? 0 : -1; }, kSizes, false, true, false},
        {"Deconvolution all-zero h", [&](HostArrayHandle, int32_t *e) { HostArray y = HostArray::Of(v3); HostArray z = HostArray::Doubles({0, 0}); const int32_t rc = Deconvolution(y, z, e); EXPECT_TRUE(IsEmptied(y)); return rc == *e ? 0 : -1; }, kZero, false, true, false},
        {"Deconvolution empty h", [&](HostArrayHandle, int32_t *e) { HostArray y = HostArray::Of(v3); const int32_t rc = Deconvolution(y, none, e); EXPECT_TRUE(IsEmptied(y)); return rc == *e ? 0 : -1; }, kEmpty, false, true, false},
        {"Deconvolution y above 8388608", [&](HostArrayHandle, int32_t *e) { HostArray y = HostArray::Of(std::vector<double>(8388609, 1.0)); const int32_t rc = Deconvolution(y, h, e); EXPECT_TRUE(IsEmptied(y)); return rc == *e ? 0 : -1; }, kTooLong, false, true, false},
        {"Convolve_2DH empty", [&](HostArrayHandle o, int32_t *e) { *e = Convolve_2DH(m0, m22, o, 0, 0); return 0; }, kEmpty, false, true, true},
        {"Convolve_2DH mode 3", [&](HostArrayHandle o, int32_t *e) { *e = Convolve_2DH(m22, m13, o, 3, 0); return 0; }, kSelector, false, true, true},
        {"Convolve_2DH mode -1", [&](HostArrayHandle o, int32_t *e) { *e = Convolve_2DH(m22, m13, o, -1, 0); return 0; }, kSelector, false, true, true},
        {"Convolve_2DH valid, y wider", [&](HostArrayHandle o, int32_t *e) { *e = Convolve_2DH(m22, m13, o, 2, 0); return 0; }, kSizes, false, true, true},
        {"CxConvolve_2DH valid, y taller", [&](HostArrayHandle o, int32_t *e) { *e = CxConvolve_2DH(cm22, cm31, o, 2, 1); return 0; }, kSizes, false, false, true},
        {"Convolve_2DH algorithm 2", [&](HostArrayHandle o, int32_t *e) { *e = Convolve_2DH(m22, m13, o, 0, 2); return 0; }, kSelector, true, true, true},
        {"Correlation_2DH empty", [&](HostArrayHandle o, int32_t *e) { *e = Correlation_2DH(m22, none, o, 0); return 0; }, kEmpty, false, true, true},
        {"CxCorrelation_2DH algorithm -1", [&](HostArrayHandle o, int32_t *e) { *e = CxCorrelation_2DH(cm22, cm31, o, -1); return 0; }, kSelector, true, false, true},
    };
    for (const Case &c : cases) {
        HostArray out = c.realOut ? HostArray::Output<double>(c.twoD ? 2 : 1) : HostArray::Output<complexnum>(c.twoD ? 2 : 1);
        int32_t err = 7;
        EXPECT_EQ(c.call(out, &err), 0) << c.what;
        EXPECT_EQ(err, c.code) << c.what;
        if (c.emptied) {
            EXPECT_TRUE(IsEmptied(out, c.twoD ? 2 : 1)) << c.what;
        } else {
            // An untouched output still has its seeded shape, whose first dimension is 3 for a
            // vector and 1 for a matrix.
            EXPECT_EQ(out.dim(0), c.twoD ? 1 : 3) << c.what << ": output touched";
        }
    }
}

// AutoCorrelation80 checks every argument before it touches x.
TEST(ConvolutionHeads, AutoCorrelationChecksBeforeWriting) {
    for (int32_t norm : {3, -1}) {
        HostArray x = HostArray::Doubles({1, 2, 3});
        int32_t err = 0;
        EXPECT_EQ(AutoCorrelation80(x, norm, &err), 0);
        EXPECT_EQ(err, kSelector);
        EXPECT_EQ(x.values<double>(), (std::vector<double>{1, 2, 3}));
    }
    // The result of n values has 2n - 1 lags, with lag 0 in the middle. For {1, 2, 3} lag 0 is 1 +
    // 4 + 9 = 14, lag 1 is 1*2 + 2*3 = 8 and lag 2 is 1*3 = 3, mirrored on both sides, so x grows
    // from 3 to 5 elements.
    HostArray x = HostArray::Doubles({1, 2, 3});
    int32_t err = 7;
    EXPECT_EQ(AutoCorrelation(x, &err), 0);
    EXPECT_EQ(err, 0);
    const auto v = x.values<double>();
    const std::vector<double> want = {3, 8, 14, 8, 3};
    ASSERT_EQ(v.size(), want.size());
    for (size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], want[k], 1e-13);
}

// A failed resize at every index empties the outputs with the documented
// code; the allocation sweep gives -20001 and leaks nothing.
TEST(ConvolutionHeads, ResizeAndAllocationFailures) {
    const auto a = Signal(60, 1), b = Signal(47, 2);
    const auto ca = CSignal(60, 3), cb = CSignal(47, 5);
    // Held outside the lambdas so that the sweep callbacks can inspect the output after a head has
    // returned. Each call replaces it with a fresh array; without that, an output emptied by one
    // failure would already satisfy the check for the next.
    std::unique_ptr<HostArray> out;
    struct Head {
        const char *name;
        std::function<int32_t()> call;   // returns the code (error out-parameter heads: their *error)
        int32_t resizeCode;              // the code after a failed resize (host status 5 passed by CxConvolution)
        int rank;
    };
    int32_t one = 1;
    // The matrix shapes must use up the signals exactly: 6 by 10 for the 60 values, and 47 by 1 or
    // 1 by 47 for the 47 values. For Deconvolution the output is y itself, so out starts as a copy
    // of the signal.
    const std::vector<Head> heads = {
        {"Convolution", [&] { int32_t e; out = std::make_unique<HostArray>(HostArray::Output<double>()); HostArray x = HostArray::Of(a), h = HostArray::Of(b); Convolution(x, h, *out, &one, &e); return e; }, kNoMemory, 1},
        {"Rxy80", [&] { int32_t e; out = std::make_unique<HostArray>(HostArray::Output<double>()); HostArray x = HostArray::Of(a), h = HostArray::Of(b); Rxy80(x, h, *out, &one, 2, &e); return e; }, kNoMemory, 1},
        {"CxConvolution", [&] { out = std::make_unique<HostArray>(HostArray::Output<complexnum>()); HostArray x = HostArray::Of(ca), y = HostArray::Of(cb); return CxConvolution(x, y, *out, 1, 1, 2); }, 5, 1},
        {"Deconvolution", [&] { int32_t e; out = std::make_unique<HostArray>(HostArray::Of(a)); HostArray h = HostArray::Doubles({1, 0.25}); Deconvolution(*out, h, &e); return e; }, kNoMemory, 1},
        {"Convolve_2DH", [&] { out = std::make_unique<HostArray>(HostArray::Output<double>(2)); HostArray x = HostArray::Matrix(6, 10, a), y = HostArray::Matrix(47, 1, b); return Convolve_2DH(x, y, *out, 1, 1); }, kNoMemory, 2},
        {"CxCorrelation_2DH", [&] { out = std::make_unique<HostArray>(HostArray::Output<complexnum>(2)); HostArray x = HostArray::Matrix(6, 10, ca), y = HostArray::Matrix(1, 47, cb); return CxCorrelation_2DH(x, y, *out, 1); }, kNoMemory, 2},
    };
    for (const Head &h : heads) {
        // The host status 5 differs from every code of the heads, which shows whether a head hands
        // the status on, as CxConvolution does, or turns it into -20001.
        const int64_t resizes = testhost::SweepResizeFailures(h.call, 5, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, h.resizeCode) << h.name << " resize " << k;
            EXPECT_TRUE(IsEmptied(*out, h.rank)) << h.name << " resize " << k;
        });
        // Requires that at least one failure was injected; with none, the callback would never run
        // and its checks would pass unseen.
        EXPECT_GE(resizes, 1) << h.name;
        if (!testhost::AllocHookEnabled()) continue;
        const int64_t allocs = testhost::SweepAllocFailures(h.call, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, kNoMemory) << h.name << " allocation " << k;
            EXPECT_TRUE(IsEmptied(*out, h.rank)) << h.name << " allocation " << k;
        });
        EXPECT_GE(allocs, 1) << h.name;
    }
    // AutoCorrelation80: a failed scratch copy leaves x untouched; a failed
    // resize of x computes nothing and reports -20001.
    if (testhost::AllocHookEnabled()) {
        testhost::SweepAllocFailures(
            [&] { int32_t e; out = std::make_unique<HostArray>(HostArray::Doubles({1, 2, 3})); AutoCorrelation80(*out, 1, &e); return e; },
            [&](int64_t k, int32_t rc) {
                EXPECT_EQ(rc, kNoMemory) << k;
                // The sweep counts from 1, and the first allocation is the scratch copy, made
                // before x is written. For later allocations only the code is checked, not the
                // contents of x.
                if (k == 1) {
                    EXPECT_EQ(out->values<double>(), (std::vector<double>{1, 2, 3}));
                }
            });
    }
    testhost::SweepResizeFailures(
        [&] { int32_t e; out = std::make_unique<HostArray>(HostArray::Doubles({1, 2, 3})); AutoCorrelation80(*out, 0, &e); return e; },
        7, [&](int64_t, int32_t rc) { EXPECT_EQ(rc, kNoMemory); });
}

// ---------------------------------------------------------------- streaming heads

TEST(StreamingHeads, ModulatorWorkedCases) {
    // A frequency of 0.25 turns the phase by a quarter circle per sample, so four ones become 1,
    // i, -1, -i. The head writes the phase back for the next block, and after a full turn it must
    // be exactly 0 and not 2 pi.
    HostArray x = HostArray::Doubles({1, 1, 1, 1}), out = HostArray::Output<complexnum>();
    double phase = 0;
    EXPECT_EQ(ReComplexModulatorH(x, &phase, out, 0.25, 1), 0);
    const auto got = out.values<complexnum>();
    const complexnum want[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    ASSERT_EQ(got.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_LE(std::hypot(got[k].re - want[k].re, got[k].im - want[k].im), 1e-15);
    EXPECT_EQ(phase, 0.0);
    // Empty x: nothing done.
    HostArray none = HostArray::NullBlock(), out2 = HostArray::Output<complexnum>();
    // An arbitrary value that shows whether the head wrote the phase. An empty input is no error
    // here: the return value is 0, and both the phase and the seeded output stay.
    phase = 9;
    EXPECT_EQ(ReComplexModulatorH(none, &phase, out2, 0.25, 1), 0);
    EXPECT_EQ(phase, 9.0);
    EXPECT_EQ(out2.dim(0), 3);
    // A zero frequency applies the phase to complex data in place.
    HostArray z = HostArray::Of(std::vector<complexnum>{{1, 0}});
    // With no frequency the factor is the same for all samples, here e^(i pi/2) = i, so 1 becomes
    // i. The real part is only near zero because M_PI / 2 is rounded and its cosine is about
    // 6e-17.
    phase = M_PI / 2;
    EXPECT_EQ(CxComplexModulatorH(z, &phase, 0, 1), 0);
    EXPECT_NEAR(z.values<complexnum>()[0].re, 0.0, 1e-16);
    EXPECT_EQ(z.values<complexnum>()[0].im, 1.0);
    // A failed resize: -20001, the phase untouched.
    testhost::SweepResizeFailures([&] { phase = 1; return ReComplexModulatorH(x, &phase, out, 0.1, 1); }, 3,
                                  [&](int64_t, int32_t rc) {
                                      EXPECT_EQ(rc, kNoMemory);
                                      EXPECT_EQ(phase, 1.0);
                                  });
}

// Despite the name the results are sums and are not divided by L. One stage with L = 3 turns {1,
// 2, 3, 4} into 1, 3, 6, 9; the accumulator keeps the last window 2 + 3 + 4 = 9, the history has
// one row of 3 for the single stage, and the position after four samples is 4 mod 3 = 1.
TEST(StreamingHeads, CascadedStateRebuildAndStreaming) {
    HostArray acc = HostArray::NullBlock(), hist = HostArray::NullBlock();
    int32_t pos = 0;
    HostArray x = HostArray::Doubles({1, 2, 3, 4});
    EXPECT_EQ(ReCascadedMovingAverageH(x, 1, 3, acc, hist, &pos, 1), 0);
    EXPECT_EQ(x.values<double>(), (std::vector<double>{1, 3, 6, 9}));
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(acc.values<double>(), (std::vector<double>{9}));
    EXPECT_EQ(hist.dims(2), (std::vector<int32_t>{1, 3}));
    // A history of the wrong width restarts from zero without an error.
    HostArray wide = HostArray::Matrix(2, 5, std::vector<double>(10, 4.0)), acc2 = HostArray::Doubles({8, 8});
    // The reset flag is 0, so only the width of 5 against L = 3 causes the restart. Two stages
    // from zero give 1, 3, 6, 9 and then 1, 4, 10, 18, the last being 3 + 6 + 9. Any of the seeded
    // 8s or 4s carried over would change these sums.
    HostArray y = HostArray::Doubles({1, 2, 3, 4});
    pos = 0;
    EXPECT_EQ(ReCascadedMovingAverageH(y, 2, 3, acc2, wide, &pos, 0), 0);
    EXPECT_EQ(y.values<double>(), (std::vector<double>{1, 4, 10, 18}));
    EXPECT_EQ(wide.dims(2), (std::vector<int32_t>{2, 3}));
    // Degenerate sizes do nothing, and a reset with L < 1 never reaches the host.
    const int64_t before = StandInResizeCalls();
    for (int32_t L : {0, -5}) {
        HostArray z = HostArray::Doubles({1, 2});
        EXPECT_EQ(ReCascadedMovingAverageH(z, 2, L, acc2, wide, &pos, 1), 0);
        EXPECT_EQ(CxCascadedMovingAverageH(z, 2, L, acc2, wide, &pos, 1), 0);
        EXPECT_EQ(z.values<double>(), (std::vector<double>{1, 2}));
    }
    EXPECT_EQ(ReCascadedMovingAverageH(x, 0, 3, acc2, wide, &pos, 1), 0);
    EXPECT_EQ(StandInResizeCalls(), before);
    // Complex blocks through the head give the bits of one call.
    const auto s = CSignal(300, 2);
    HostArray whole = HostArray::Of(s), wa = HostArray::NullBlock(), wh = HostArray::NullBlock();
    int32_t wp = 0;
    EXPECT_EQ(CxCascadedMovingAverageH(whole, 3, 11, wa, wh, &wp, 1), 0);
    HostArray pa = HostArray::NullBlock(), ph = HostArray::NullBlock();
    int32_t pp = 0;
    std::vector<complexnum> joined;
    int at = 0;
    // The lengths add up to the 300 samples. The blocks of 5 and 1 are shorter than the window of
    // 11, so sums must reach back over several calls through the history. Only the first block
    // resets the state; a later reset would lose the samples before it.
    for (int len : {5, 1, 94, 200}) {
        HostArray part = HostArray::Of(std::vector<complexnum>(s.begin() + at, s.begin() + at + len));
        EXPECT_EQ(CxCascadedMovingAverageH(part, 3, 11, pa, ph, &pp, at == 0), 0);
        const auto v = part.values<complexnum>();
        joined.insert(joined.end(), v.begin(), v.end());
        at += len;
    }
    const auto w = whole.values<complexnum>();
    ASSERT_EQ(joined.size(), w.size());
    // Compares bits, not values within a tolerance: the state must carry the rounded sums
    // unchanged, so that splitting the signal does not alter the arithmetic.
    EXPECT_EQ(std::memcmp(joined.data(), w.data(), w.size() * sizeof(complexnum)), 0);
    EXPECT_EQ(pp, wp);
    // A failed rebuild: -20001, the state emptied, x untouched.
    HostArray ra = HostArray::NullBlock(), rh = HostArray::NullBlock();
    // Created anew in each call, so the check for {1, 2} sees the x of that call, while the two
    // state arrays live on through the sweep.
    std::unique_ptr<HostArray> in;
    testhost::SweepResizeFailures(
        [&] { in = std::make_unique<HostArray>(HostArray::Doubles({1, 2})); return ReCascadedMovingAverageH(*in, 2, 3, ra, rh, &pos, 1); },
        4, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, kNoMemory) << k;
            EXPECT_EQ(in->values<double>(), (std::vector<double>{1, 2})) << k;
            EXPECT_TRUE(IsEmptied(ra)) << k;
            EXPECT_TRUE(IsEmptied(rh, 2)) << k;
        });
}

// Each full block of D = 2 samples gives one sum. From {1, 2, 3} comes 1 + 2 = 3, and the 3 left
// over waits in the accumulator with count 1. The next call adds 4 to it and returns 7, with count
// back at 0. Results overwrite the front of x, so only the first outCount elements are output.
TEST(StreamingHeads, DecimatedWorkedCasesAndBadCount) {
    HostArray x = HostArray::Doubles({1, 2, 3});
    double acc = 0;
    int32_t count = 0, outCount = 0;
    EXPECT_EQ(ReDecimatedMovingAverageH(x, 2, &acc, &count, 1, &outCount), 0);
    EXPECT_EQ(outCount, 1);
    EXPECT_EQ(x.values<double>()[0], 3.0);
    EXPECT_EQ(x.dim(0), 3) << "x keeps its size";
    EXPECT_EQ(acc, 3.0);
    EXPECT_EQ(count, 1);
    HostArray four = HostArray::Doubles({4});
    EXPECT_EQ(ReDecimatedMovingAverageH(four, 2, &acc, &count, 0, &outCount), 0);
    EXPECT_EQ(outCount, 1);
    EXPECT_EQ(four.values<double>()[0], 7.0);
    EXPECT_EQ(count, 0);
    // A count left from a larger D starts a new block.
    HostArray z = HostArray::Of(std::vector<complexnum>(4, complexnum{1, 2}));
    // A count of 9 cannot lie inside a block of 2, so the old accumulator is dropped with it. The
    // four samples 1 + 2i then form two whole blocks of 2 + 4i each, and nothing is left over.
    complexnum cacc{5, 5};
    count = 9;
    EXPECT_EQ(CxDecimatedMovingAverageH(z, 2, &cacc, &count, 0, &outCount), 0);
    EXPECT_EQ(outCount, 2);
    EXPECT_EQ(z.values<complexnum>()[1].im, 4.0);
    EXPECT_EQ(count, 0);
}

}  // namespace
