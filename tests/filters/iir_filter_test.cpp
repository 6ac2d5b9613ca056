// IIR filtering cores: the direct-form twins against scipy lfilter with
// lfiltic histories, the cascade against sosfilt, streaming equal to one
// call bit for bit, the flush, the cascade size checks, zero phase.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

#include "filters/iir_design.h"
#include "filters/iir_filter.h"
#include "transforms/iir.h"
#include "zm/errors.h"

namespace {

#include "ref_iir.inc"

// Runs the IIR cores on stored input and compares the results with stored reference tables, or
// with a second run of the same filter done another way. The direct-form calls take explicit input
// and output histories, while the cascade calls take one IIRFilterCluster that points at
// coefficients and state owned by the test. Both kinds write their end state back through those
// pointers, so a signal cut into blocks continues where the last block stopped, provided the reset
// flag is set for the first block only. The zero-phase tests rebuild the expected result by
// padding, filtering, reversing and filtering again.
std::vector<complexnum> Cx(const double *v, int n) {
    std::vector<complexnum> out(static_cast<size_t>(n));
    std::memcpy(out.data(), v, static_cast<size_t>(n) * sizeof(complexnum));
    return out;
}

// Reference tables hold complex values as interleaved re, im doubles, so callers pass table + 2 *
// i for sample i.
double Dist(complexnum a, const double *b) { return std::hypot(a.re - b[0], a.im - b[1]); }

TEST(IIRFilterCores, DirectTwinsMatchLfilter) {
    // Relative to the signal's scale (about 1): 1e-14.
    const double tol = 1e-14;
    {
        // A history is one shorter than its coefficient array: 4 b values need 3 past inputs, 3 a
        // values need 2 past outputs. The histories are copied into vectors because the core
        // overwrites them with the end state. Input and output are the same buffer, which also
        // covers filtering in place.
        std::vector<double> x(kSigX, kSigX + kSigLen), xh(kXh, kXh + 3), yh(kYh, kYh + 2);
        ASSERT_EQ(zmIIRFilter(x.data(), kSigLen, kA, yh.data(), 3, kB, xh.data(), 4, x.data()), kOk);
        for (int i = 0; i < kSigLen; ++i) EXPECT_NEAR(x[i], kYReal[i], tol) << i;
    }
    {
        auto x = Cx(kSigXc, kSigLen), xh = Cx(kXhc, 3), yh = Cx(kYhc, 2);
        ASSERT_EQ(zmCxSigIIRFilter(x.data(), kSigLen, kA, yh.data(), 3, kB, xh.data(), 4, x.data()), kOk);
        for (int i = 0; i < kSigLen; ++i) EXPECT_LE(Dist(x[i], kYCxSig + 2 * i), tol) << i;
    }
    {
        // With complex coefficients the lengths swap, 4 a values and 3 b values, so here xh holds
        // 2 entries and yh holds 3.
        auto x = Cx(kSigXc, kSigLen), xh = Cx(kXhcc, 2), yh = Cx(kYhcc, 3);
        auto a = Cx(kAc, 4), b = Cx(kBc, 3);
        ASSERT_EQ(zmCxIIRFilter(x.data(), kSigLen, a.data(), yh.data(), 4, b.data(), xh.data(), 3, x.data()), kOk);
        for (int i = 0; i < kSigLen; ++i) EXPECT_LE(Dist(x[i], kYCx + 2 * i), tol) << i;
    }
    {
        // The signal is real, so its input history is real too, but the complex coefficients make
        // the output and its history complex. The element types differ, so this case needs a
        // separate output buffer.
        std::vector<double> xh(kXhr, kXhr + 2);
        auto yh = Cx(kYhcc, 3), a = Cx(kAc, 4), b = Cx(kBc, 3);
        std::vector<complexnum> y(kSigLen);
        ASSERT_EQ(zmCxIIRReSigFilter(kSigX, kSigLen, a.data(), yh.data(), 4, b.data(), xh.data(), 3, y.data()), kOk);
        for (int i = 0; i < kSigLen; ++i) EXPECT_LE(Dist(y[i], kYReSig + 2 * i), tol) << i;
    }
}

TEST(IIRFilterCores, ComplexDivisionIsScaled) {
    // a0 = 1e200 (1 + i): the unscaled |a0|^2 overflows and gives 0.
    const complexnum a[] = {{1e200, 1e200}}, b[] = {{1e200, 0}};
    const complexnum x[] = {{1, 0}, {0, 2}};
    complexnum y[2];
    // One coefficient on each side means no past values are needed, so both histories may be null.
    ASSERT_EQ(zmCxIIRFilter(x, 2, a, nullptr, 1, b, nullptr, 1, y), kOk);
    // The filter is only the gain b0 / a0 = 1 / (1 + i) = 0.5 - 0.5i. The second input 2i then
    // gives 2i * (0.5 - 0.5i) = 1 + i.
    EXPECT_NEAR(y[0].re, 0.5, 1e-15);
    EXPECT_NEAR(y[0].im, -0.5, 1e-15);
    EXPECT_NEAR(y[1].re, 1.0, 1e-15);
    EXPECT_NEAR(y[1].im, 1.0, 1e-15);
}

// Rows of the scipy sections in the cascade layout.
void SosLayout(std::vector<double> *a, std::vector<double> *b) {
    for (int j = 0; j < kSosCount; ++j) {
        // A row is b0 b1 b2 a0 a1 a2. Dividing by a0 makes the leading a equal to 1, which the
        // cascade layout leaves out, so each section adds three values to b and two to a. Values
        // are appended, so the caller must pass empty vectors.
        const double *r = kSos + 6 * j;
        b->insert(b->end(), {r[0] / r[3], r[1] / r[3], r[2] / r[3]});
        a->insert(a->end(), {r[4] / r[3], r[5] / r[3]});
    }
}

TEST(IIRFilterCores, CascadeMatchesSosfiltBothStageOrders) {
    std::vector<double> a, b;
    SosLayout(&a, &b);
    const int na = static_cast<int>(a.size());
    {
        // The state starts at 7.0 on purpose: the output matches only if the reset flag set in the
        // cluster clears it before the first sample.
        std::vector<double> x(kSigX, kSigX + kSigLen), w(a.size(), 7.0);
        // For second-order stages the order field equals the number of a values. The merged case
        // below passes order 4 with 8 a values instead.
        IIRFilterCluster c{0, na, 1, na, a.data(), static_cast<int>(b.size()), b.data(), na, w.data(), 0};
        ASSERT_EQ(zmIIRFilter2(x.data(), kSigLen, &c, x.data()), kOk);
        EXPECT_EQ(c.reset, 0);
        for (int i = 0; i < kSigLen; ++i) EXPECT_NEAR(x[i], kYSos[i], 1e-14) << i;
    }
    {
        auto x = Cx(kSigXc, kSigLen);
        std::vector<complexnum> w(a.size());
        IIRFilterCluster c{0, na, 1, na, a.data(), static_cast<int>(b.size()), b.data(), na, w.data(), 0};
        ASSERT_EQ(zmCxSigIIRFilter2(x.data(), kSigLen, &c, x.data()), kOk);
        for (int i = 0; i < kSigLen; ++i) EXPECT_LE(Dist(x[i], kYSosCx + 2 * i), 1e-14) << i;
    }
    {
        // The same sections merged into fourth-order stages.
        std::vector<double> a4(12), b4(15), x(kSigX, kSigX + kSigLen), w(12);
        // Three second-order sections have total order 6 and fill one and a half fourth-order
        // stages. Two stages are therefore written, with 2 * 4 = 8 a values and 2 * 5 = 10 b
        // values, and the buffers are larger than that.
        ASSERT_EQ(MergeSecondOrderStages(a.data(), na, b.data(), static_cast<int>(b.size()), 3, a4.data(), 8,
                                         b4.data(), 10),
                  kOk);
        IIRFilterCluster c{2, 4, 1, 8, a4.data(), 10, b4.data(), 8, w.data(), 0};
        ASSERT_EQ(zmIIRFilter2(x.data(), kSigLen, &c, x.data()), kOk);
        // The tolerance is ten times wider than above, because multiplying sections together
        // rounds the coefficients and changes the order of operations.
        for (int i = 0; i < kSigLen; ++i) EXPECT_NEAR(x[i], kYSos[i], 1e-13) << i;
    }
}

TEST(IIRFilterCores, CascadeSizeChecks) {
    std::vector<double> a(8, 0.0), b(10, 0.0), w(8, 3.0), x(4, 1.0);
    struct Case { int order, na, nb, nstate; errnum code; };
    // Four a values form two second-order stages, which need 2 * 3 = 6 b values and a state as
    // long as a. The rows after the first break the stage size, the b count, the state length or
    // the sign of the order.
    const Case cases[] = {
        {4, 4, 6, 4, kOk},                    // two second-order stages
        {5, 5, 6, 5, kErrFilterStructure},    // na = 5
        {4, 4, 5, 4, kErrFilterStructure},    // nb = 5
        {0, 1, 2, 1, kErrFilterStructure},    // fourth order with na = 1: no stage, no division
        {2, 5, 6, 5, kErrFilterStructure},
        {3, 6, 8, 6, kErrFilterStructure},
        {4, 4, 6, 3, kErrFilterStructure},    // state length other than na
        {-1, 4, 6, 4, kErrFilterStructure},
    };
    for (const Case &k : cases) {
        IIRFilterCluster c{0, k.order, 1, k.na, a.data(), k.nb, b.data(), k.nstate, w.data(), 0};
        EXPECT_EQ(zmIIRFilter2(x.data(), 4, &c, x.data()), k.code) << k.order << " " << k.na;
    }
    // The stage check comes before the reset; the reset before n < 1.
    IIRFilterCluster c{0, 4, 1, 4, a.data(), 6, b.data(), 4, w.data(), 0};
    // The accepted first row ran with this state, so it is refilled with nonzero values to make
    // the clearing below visible.
    w.assign(8, 3.0);
    EXPECT_EQ(zmIIRFilter2(x.data(), 0, &c, x.data()), kErrEmptyInput);
    // The call failed with an empty input, yet the state is cleared and the flag consumed. A
    // caller that retries with data starts from zero state without setting reset again.
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(c.reset, 0);
}

TEST(IIRFilterCores, StreamingEqualsOneCallBitForBit) {
    // An order-8 Butterworth bandpass (fourth-order stages), 10^5 samples.
    const int n = 100000;
    std::vector<double> x(n);
    uint64_t s = 12345;
    for (double &v : x) {
        // The unsigned product wraps modulo 2^64, which is well defined, so the signal is the same
        // on every run. The top 53 bits scaled by 2^-53 lie in [0, 1), and the shift centres them
        // on zero.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        v = static_cast<double>(s >> 11) * 0x1p-53 - 0.5;
    }
    std::vector<double> a(16), b(20);
    IIRFilterCluster d{2, 4, 0, 16, a.data(), 20, b.data(), 0, nullptr, 1};
    ASSERT_EQ(zmBWCoefs(&d, 1000, 100, 250), kOk);
    std::vector<double> whole = x, w1(16);
    IIRFilterCluster c{2, 8, 1, 16, a.data(), 20, b.data(), 16, w1.data(), 0};
    ASSERT_EQ(zmIIRFilter2(whole.data(), n, &c, whole.data()), kOk);
    // Direct form of one fourth-order stage, and its complex twin.
    const double ad[] = {1, a[0], a[1], a[2], a[3]};
    std::vector<double> direct = x, xs(4), ys(4);
    // The cascade arrays omit the leading 1, so ad puts it back before the first four a values.
    // The first five b values belong to the same stage.
    ASSERT_EQ(zmIIRFilter(direct.data(), n, ad, ys.data(), 5, b.data(), xs.data(), 5, direct.data()), kOk);
    // Block 1 passes every sample through the saved state. Neither 17 nor 4096 divides 100000, so
    // those runs end in short blocks of 6 and 1696 samples.
    for (int block : {1, 17, 4096}) {
        std::vector<double> y = x, w(16), xh(4), yh(4), yd = x;
        for (int at = 0; at < n; at += block) {
            const int len = std::min(block, n - at);
            // The cluster is rebuilt for each block, but the state lives in w, outside the loop.
            // Resetting at any block other than the first would discard it and break the equality.
            IIRFilterCluster cc{2, 8, at == 0, 16, a.data(), 20, b.data(), 16, w.data(), 0};
            ASSERT_EQ(zmIIRFilter2(y.data() + at, len, &cc, y.data() + at), kOk);
            ASSERT_EQ(zmIIRFilter(yd.data() + at, len, ad, yh.data(), 5, b.data(), xh.data(), 5, yd.data() + at), kOk);
        }
        // Comparing bytes also tells -0 from 0, which a numeric comparison would not. The end
        // states are compared as well, so a further block would also continue identically.
        EXPECT_EQ(std::memcmp(y.data(), whole.data(), n * sizeof(double)), 0) << block;
        EXPECT_EQ(std::memcmp(w.data(), w1.data(), 16 * sizeof(double)), 0) << block;
        EXPECT_EQ(std::memcmp(yd.data(), direct.data(), n * sizeof(double)), 0) << block;
        EXPECT_EQ(std::memcmp(yh.data(), ys.data(), 4 * sizeof(double)), 0) << block;
    }
    // Complex signals: real and imaginary parts filtered independently.
    std::vector<complexnum> xc(2000);
    // The imaginary part is the signal read backwards, so the two parts differ and mixing them up
    // would show.
    for (int i = 0; i < 2000; ++i) xc[i] = {x[i], x[n - 1 - i]};
    std::vector<complexnum> wc(16), one = xc;
    IIRFilterCluster cc{2, 8, 1, 16, a.data(), 20, b.data(), 16, wc.data(), 0};
    ASSERT_EQ(zmCxSigIIRFilter2(one.data(), 2000, &cc, one.data()), kOk);
    std::vector<complexnum> parts = xc, wp(16);
    for (int at = 0; at < 2000; at += 17) {
        IIRFilterCluster cp{2, 8, at == 0, 16, a.data(), 20, b.data(), 16, wp.data(), 0};
        ASSERT_EQ(zmCxSigIIRFilter2(parts.data() + at, std::min(17, 2000 - at), &cp, parts.data() + at), kOk);
    }
    EXPECT_EQ(std::memcmp(one.data(), parts.data(), 2000 * sizeof(complexnum)), 0);
}

TEST(IIRFilterCores, FlushAndNaN) {
    // y[i] = x[i] + 0.5 y[i-1]: an impulse decays and reaches exact zero.
    const double a[] = {1, -0.5}, b[] = {1};
    std::vector<double> x(1100, 0.0);
    x[0] = 1;
    double yh = 0;
    ASSERT_EQ(zmIIRFilter(x.data(), 1100, a, &yh, 2, b, nullptr, 1, x.data()), kOk);
    // The output is 2^-i at index i. 2^-1021 is twice the smallest normal double and survives;
    // without a flush the next samples would go on through the subnormal range.
    EXPECT_EQ(x[1021], std::ldexp(1.0, -1021));
    EXPECT_EQ(x[1022], 0.0);  // 2^-1022 is the threshold itself: flushed
    EXPECT_EQ(yh, 0.0);
    // Complex: each part flushed separately.
    std::vector<complexnum> xc(1100, complexnum{0, 0});
    xc[0] = {1, std::ldexp(1.0, -900)};
    complexnum yc{0, 0};
    ASSERT_EQ(zmCxSigIIRFilter(xc.data(), 1100, a, &yc, 2, b, nullptr, 1, xc.data()), kOk);
    // The imaginary part starts at 2^-900 and reaches 2^-1022 at index 122, so it is zero here,
    // while the real part is still 2^-200. Flushing one part must not clear the other.
    EXPECT_EQ(xc[200].im, 0.0);
    EXPECT_GT(xc[200].re, 0.0);
    // A NaN propagates through the history.
    std::vector<complexnum> xn{{std::nan(""), 0}, {0, 0}, {0, 0}};
    // The previous call left its end state in yc, so it is cleared to keep the NaN input as the
    // only cause of the result.
    yc = {0, 0};
    ASSERT_EQ(zmCxSigIIRFilter(xn.data(), 3, a, &yc, 2, b, nullptr, 1, xn.data()), kOk);
    EXPECT_TRUE(std::isnan(xn[2].re));
}

TEST(IIRFilterCores, ZeroPhaseDefinitions) {
    // b = {0.5, 0.5}, no a, cleared: y[i] = 0.25 x[i-1] + 0.5 x[i] + 0.25 x[i+1].
    const double x[] = {1, 2, 4, -3, 5};
    const double b[] = {0.5, 0.5};
    double fx = 0, bx = 0, y[5];
    // Without a there is no output history, so those pointers are null. The forward and backward
    // passes each get their own input history of one value.
    ASSERT_EQ(zmZeroPhaseFilt(x, 5, nullptr, nullptr, nullptr, 0, b, &fx, &bx, 2, y), kOk);
    for (int i = 0; i < 5; ++i) {
        // Neighbours beyond either end count as zero: y[0] = 0.5 * 1 + 0.25 * 2 = 1, and y[4] =
        // 0.25 * -3 + 0.5 * 5 = 1.75.
        const double want = 0.25 * (i > 0 ? x[i - 1] : 0) + 0.5 * x[i] + 0.25 * (i < 4 ? x[i + 1] : 0);
        EXPECT_DOUBLE_EQ(y[i], want);
    }
    // a = {1}, b = {1}: the signal unchanged.
    const double one[] = {1};
    ASSERT_EQ(zmZeroPhaseFilt(x, 5, one, nullptr, nullptr, 1, one, nullptr, nullptr, 1, y), kOk);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(y[i], x[i]);
    // Recursive: the forward-backward result equals filtering the zero
    // padded signal forward, reversing, filtering again (p = 3 zeros each side).
    const double ar[] = {1, -0.6, 0.2}, br[] = {0.3, 0.2, 0.1};
    double fy[2] = {0, 0}, by[2] = {0, 0}, fxh[2] = {0, 0}, bxh[2] = {0, 0};
    ASSERT_EQ(zmZeroPhaseFilt(x, 5, ar, fy, by, 3, br, fxh, bxh, 3, y), kOk);
    std::vector<double> pad(11, 0.0), out(11);
    std::memcpy(pad.data() + 3, x, sizeof x);
    double s1[2] = {0, 0}, s2[2] = {0, 0};
    zmIIRFilter(pad.data(), 11, ar, s1, 3, br, s2, 3, out.data());
    // Reversing the forward output lets an ordinary causal call act as the backward pass. The
    // second pass uses fresh histories, s3 and s4, so nothing carries over from the first.
    std::vector<double> rev(out.rbegin(), out.rend());
    double s3[2] = {0, 0}, s4[2] = {0, 0};
    zmIIRFilter(rev.data(), 11, ar, s3, 3, br, s4, 3, out.data());
    // Sample i sits at index 3 + i of the 11 padded samples, hence at 10 - (3 + i) = 7 - i after
    // the reversal.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(y[i], out[3 + 4 - i]);
    // The forward output history is handed back to the caller and equals the one left by the
    // explicit forward pass over the padded signal.
    EXPECT_EQ(fy[1], s1[1]);

    // Cascade padding: a second-order stage with a2 != 0 pads 3; an order-3
    // design (first-order stage 0, then a pair) pads 4. Compared against the
    // direct forward-backward of the equivalent padded block.
    for (int order : {2, 3}) {
        std::vector<double> a(order == 2 ? 2 : 4), bb(order == 2 ? 3 : 6);
        IIRFilterCluster d{0, order, 0, static_cast<int>(a.size()), a.data(), static_cast<int>(bb.size()), bb.data(),
                           0, nullptr, 0};
        ASSERT_EQ(zmBWCoefs(&d, 1000, 100, 300), kOk);
        const int p = order == 2 ? 3 : 4;
        const int na = static_cast<int>(a.size());
        std::vector<double> fw(a.size()), bw(a.size()), yc(5);
        const int32_t st = 0;
        ASSERT_EQ(zmZeroPhaseCascadeFilt(x, 5, &st, a.data(), na, bb.data(), static_cast<int>(bb.size()), fw.data(),
                                         na, bw.data(), na, yc.data()),
                  kOk);
        std::vector<double> blk(5 + 2 * p, 0.0), w(a.size());
        std::memcpy(blk.data() + p, x, sizeof x);
        IIRFilterCluster c{0, na, 1, na, a.data(), static_cast<int>(bb.size()), bb.data(), na, w.data(), 0};
        zmIIRFilter2(blk.data(), static_cast<int>(blk.size()), &c, blk.data());
        std::reverse(blk.begin(), blk.end());
        // The forward call cleared the flag, so it must be set again, or the backward pass would
        // start from the forward end state.
        c.reset = 1;
        zmIIRFilter2(blk.data(), static_cast<int>(blk.size()), &c, blk.data());
        // The block has 5 + 2p samples and ends reversed, so sample i is at p + 4 - i. For order
        // 3, p is 4 and sample 0 is at index 8.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(yc[i], blk[p + 4 - i]) << order << " " << i;
    }
    // Codes of the cascade core.
    const double a2[] = {0.1, 0.2}, b3[] = {1, 0, 0};
    double w2[2] = {0, 0}, w3[2] = {0, 0}, yy[5];
    const int32_t s0 = 0, s1b = 1, s7 = 7;
    EXPECT_EQ(zmZeroPhaseCascadeFilt(x, 5, &s7, a2, 2, b3, 3, w2, 2, w3, 2, yy), kErrSelector);
    // Selector 1 is valid in itself, but two a values and three b values do not fit the structure
    // it selects, unlike 7, which is refused as a selector.
    EXPECT_EQ(zmZeroPhaseCascadeFilt(x, 5, &s1b, a2, 2, b3, 3, w2, 2, w3, 2, yy), kErrFilterStructure);
    EXPECT_EQ(zmZeroPhaseCascadeFilt(x, 5, &s0, a2, 2, b3, 2, w2, 2, w3, 2, yy), kErrFilterStructure);
    EXPECT_EQ(zmZeroPhaseCascadeFilt(x, 5, &s0, a2, 0, b3, 3, w2, 2, w3, 2, yy), kErrSizeMismatch);
    // Empty a and b together are accepted, while an empty a beside three b values is a size
    // mismatch.
    EXPECT_EQ(zmZeroPhaseCascadeFilt(x, 5, &s0, a2, 0, b3, 0, w2, 2, w3, 2, yy), kOk);
}

}  // namespace
