// IIR filtering and design heads through the shared library and the
// stand-in host: codes and what each failure empties, history resizing and
// flags, streaming and point-by-point equal to one call, failure sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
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

using Vd = std::vector<double>;
using Vc = std::vector<complexnum>;

// Runs the IIR filter and design exports on small host arrays whose results can be worked out by
// hand, then on noise for comparisons between calls. Filters overwrite their signal in place,
// except CxIIRReSig_Filter_H, which writes a separate output, and keep their memory in history or
// state arrays that the caller passes on to the next call. A history of the wrong length is
// resized and cleared, so tests often start from empty ones. Coefficients for the longer runs come
// from the design exports themselves. The last test fails resizes and allocations one at a time
// and checks what each failure leaves behind.
HostArray D(const Vd &v) { return HostArray::Of(v); }
HostArray C(const Vc &v) { return HostArray::Of(v); }
HostArray Empty() { return HostArray::Of(Vd{}); }

// Repeatable noise in [-0.5, 0.5): a linear congruential generator whose unsigned product wraps
// modulo 2^64, so the same seed gives the same signal on each run.
Vd Noise(int n, uint64_t seed) {
    Vd x(static_cast<size_t>(n));
    for (double &v : x) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 53 bits, which a double holds exactly, and 2^-53 scales them to
        // [0, 1) without rounding.
        v = static_cast<double>(seed >> 11) * 0x1p-53 - 0.5;
    }
    return x;
}

// A design through a head: a, b of a Butterworth lowpass or bandpass.
void Butter(int32_t order, int32_t type, int32_t form, Vd *a, Vd *b) {
    double fs = 1000, fl = 100, fh = 250;
    int32_t err = 1;
    HostArray ha = HostArray::Output<double>(), hb = HostArray::Output<double>();
    // ASSERT_EQ needs a void function and on failure leaves only this one, so the results go out
    // through pointers and would stay unwritten.
    ASSERT_EQ(BWCoefs90(&fs, &fl, &fh, &order, &type, form, ha, hb, &err), 0);
    ASSERT_EQ(err, 0);
    *a = ha.values<double>();
    *b = hb.values<double>();
}

TEST(IIRHeads, DirectFormCodesAndHistories) {
    int32_t err = 9;
    uint8_t cont = 1;
    {
        // a = {2}, b = {1}: half of every input; a = {1, -0.5}, b = {1}.
        HostArray x = D({2, 4, 6}), a = D({2}), b = D({1}), xh = Empty(), yh = Empty();
        EXPECT_EQ(IIR_Filter(x, a, b, xh, yh, &cont, &err), 0);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(x.values<double>(), (Vd{1, 2, 3}));
        HostArray x2 = D({1, 0, 0}), a2 = D({1, -0.5}), yh2 = D({4});
        cont = 2;  // only 1 continues: the y-history 4 is cleared
        EXPECT_EQ(IIR_Filter(x2, a2, b, xh, yh2, &cont, &err), 0);
        // Had the history 4 been used, the first output would be 1 + 0.5 * 4 = 3.
        EXPECT_EQ(x2.values<double>(), (Vd{1, 0.5, 0.25}));
        EXPECT_EQ(yh2.values<double>(), (Vd{0.25}));
    }
    {
        // Feedforward b = {1, 1}: the x-history ends with the last input and
        // the y-history array is neither resized nor cleared.
        HostArray x = D({1, 2, 3}), a = Empty(), b = D({1, 1}), xh = D({5}), yh = D({7, 7, 7});
        cont = 1;
        EXPECT_EQ(IIR_Filter(x, a, b, xh, yh, &cont, &err), 0);
        // Each output adds the previous input, the first one taking the 5 from the history: 1 + 5,
        // 2 + 1, 3 + 2.
        EXPECT_EQ(x.values<double>(), (Vd{6, 3, 5}));
        EXPECT_EQ(xh.values<double>(), (Vd{3}));
        EXPECT_EQ(yh.values<double>(), (Vd{7, 7, 7}));
        // A history of the wrong length with continue 1 is resized and cleared.
        HostArray x2 = D({1, 2}), xh2 = D({5, 5, 5});
        EXPECT_EQ(IIR_Filter(x2, a, b, xh2, yh, &cont, &err), 0);
        // Two coefficients in b need one stored input, so three values do not fit; with a cleared
        // history the first output is 1 + 0.
        EXPECT_EQ(x2.values<double>(), (Vd{1, 3}));
        EXPECT_EQ(xh2.values<double>(), (Vd{2}));
    }
    // Codes: empty x (nothing changed), a without b (x emptied), both empty.
    HostArray x = D({1, 2}), none = Empty(), a = D({1, 0.5}), xh = D({3}), yh = D({3});
    // a stands in for both coefficient arrays here; the empty signal is refused before the
    // histories are changed.
    EXPECT_EQ(IIR_Filter(none, a, a, xh, yh, &cont, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_EQ(xh.values<double>(), (Vd{3}));
    // Without any coefficients the call succeeds and passes the signal through unchanged.
    EXPECT_EQ(IIR_Filter(x, none, none, xh, yh, &cont, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(x.values<double>(), (Vd{1, 2}));
    EXPECT_EQ(IIR_Filter(x, a, none, xh, yh, &cont, &err), 0);
    EXPECT_EQ(err, kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(x));
    // Complex twins: the same codes; CxSig filters both parts.
    HostArray xc = C({{2, -4}}), ac = D({2}), bc = D({1}), xhc = C({}), yhc = C({});
    EXPECT_EQ(CxSigIIR_Filter(xc, ac, bc, xhc, yhc, &cont, &err), 0);
    EXPECT_EQ(err, 0);
    // (2 - 4i) / 2 = 1 - 2i: real coefficients act on both parts alike.
    EXPECT_EQ(xc.values<complexnum>()[0].im, -2.0);
    HostArray acx = C({{0, 1}}), bcx = C({{1, 0}});
    // The signal is still 1 - 2i from the previous call, since filtering is in place, and (1 - 2i)
    // / i = -2 - i.
    EXPECT_EQ(CxIIR_Filter_H(xc, acx, bcx, xhc, yhc, &cont, &err), 0);
    EXPECT_EQ(xc.values<complexnum>()[0].re, -2.0);  // (1 - i) / i = -1 - i
    EXPECT_EQ(xc.values<complexnum>()[0].im, -1.0);
    EXPECT_EQ(CxIIR_Filter_H(xc, acx, none, xhc, yhc, &cont, &err), 0);
    EXPECT_EQ(err, kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(xc));
}

TEST(IIRHeads, RealSignalComplexCoefficients) {
    uint8_t cont = 0;
    HostArray x = D({1, 0, 0}), y = HostArray::Output<complexnum>(), a = C({{1, 0}, {0, -0.5}}), b = C({{0, 1}});
    HostArray xh = Empty(), yh = C({});
    EXPECT_EQ(CxIIRReSig_Filter_H(x, y, a, b, xh, yh, &cont), 0);
    const Vc out = y.values<complexnum>();
    ASSERT_EQ(out.size(), 3u);
    // y = i, then 0.5 i y[i-1]: i, -0.5, -0.25 i.
    EXPECT_EQ(out[1].re, -0.5);
    EXPECT_EQ(out[2].im, -0.25);
    // The complex result cannot replace a real signal, so x is input only and must come back
    // unchanged.
    EXPECT_EQ(x.values<double>(), (Vd{1, 0, 0}));
    HostArray none = Empty(), y2 = HostArray::Output<complexnum>();
    // There is no err argument; the code is the return value, and the output y is what gets
    // emptied.
    EXPECT_EQ(CxIIRReSig_Filter_H(none, y2, a, b, xh, yh, &cont), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(y2));
    HostArray y3 = HostArray::Output<complexnum>();
    EXPECT_EQ(CxIIRReSig_Filter_H(x, y3, a, none, xh, yh, &cont), kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(y3));
    HostArray y4 = HostArray::Output<complexnum>();
    // Having neither a nor b is accepted, as in the direct form; only a alone is a mismatch.
    EXPECT_EQ(CxIIRReSig_Filter_H(x, y4, none, none, xh, yh, &cont), 0);
    EXPECT_EQ(y4.dim(0), 3);
}

TEST(IIRHeads, OneStateLayoutAndEmptyBlock) {
    uint8_t cont = 1;
    // b = {1, 1}, a = {1, -0.5}: state = (x[-1], y[-1]).
    HostArray x = D({1, 0}), a = D({1, -0.5}), b = D({1, 1}), st = Empty();
    // The empty state does not match the two values needed, so it is sized and cleared: y[0] = 1,
    // then y[1] = 0 + 1 + 0.5 * 1 = 1.5.
    EXPECT_EQ(IIR_Filter_OneState(x, a, b, st, &cont), 0);
    EXPECT_EQ(x.values<double>(), (Vd{1, 1.5}));
    EXPECT_EQ(st.values<double>(), (Vd{0, 1.5}));
    // An empty block is refused and the state kept (nothing was filtered).
    HostArray none = Empty();
    EXPECT_EQ(IIR_Filter_OneState(none, a, b, st, &cont), kErrEmptyInput);
    EXPECT_EQ(st.values<double>(), (Vd{0, 1.5}));
    // a without b: state and x emptied.
    EXPECT_EQ(IIR_Filter_OneState(x, a, none, st, &cont), kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(st));
    EXPECT_TRUE(IsEmptied(x));
    // Two elements are already the right length, so with cont at 1 both are used rather than
    // cleared.
    HostArray xc = C({{1, 1}}), stc = C({{9, 9}, {9, 9}});
    EXPECT_EQ(CxSigIIR_Filter_OneState(xc, a, b, stc, &cont), 0);
    // Continued: y = x + x[-1] + 0.5 y[-1] = 1 + 9 + 4.5 (each part).
    EXPECT_EQ(xc.values<complexnum>()[0].im, 14.5);
    EXPECT_EQ(stc.values<complexnum>()[0].re, 1.0);
    EXPECT_EQ(stc.values<complexnum>()[1].re, 14.5);
}

TEST(IIRHeads, CascadeCodes) {
    int32_t err = 0, s0 = 0, s1 = 1, s2 = 2;
    uint8_t cont = 1;
    // Structure 0 takes two values of a and three of b per stage. These are two stages, and each
    // keeps two state values, hence the length 4 below.
    HostArray a = D({0.1, 0.2, 0.3, 0.4}), b = D({1, 0, 0, 1, 0, 0}), st = Empty(), none = Empty();
    HostArray x = D({1, 2, 3});
    EXPECT_EQ(IIR_Filter2(x, &s0, a, b, st, &cont, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(st.dim(0), 4);
    EXPECT_EQ(IIR_Filter2(x, &s2, a, b, st, &cont, &err), 0);
    EXPECT_EQ(err, kErrSelector);
    // A bad selector or an empty signal leaves x at full length, so x can be used again below; a
    // bad structure empties it.
    EXPECT_EQ(x.dim(0), 3);
    EXPECT_EQ(IIR_Filter2(none, &s0, a, b, st, &cont, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    // Fourth-order stages with na = 1: refused before any division.
    HostArray a1 = D({0.5}), b2 = D({1, 1});
    EXPECT_EQ(IIR_Filter2(x, &s1, a1, b2, st, &cont, &err), 0);
    EXPECT_EQ(err, kErrFilterStructure);
    EXPECT_TRUE(IsEmptied(x));
    struct Bad { int32_t structure; Vd a, b; };
    // Structure 0 wants pairs in a and triples in b for the same number of stages, structure 1
    // fours and fives. Five values of a fit neither, four need six of b in structure 0, and 6 with
    // 7 fits no whole number of fourth-order stages.
    for (const Bad &k : {Bad{0, {1, 2, 3, 4, 5}, {1, 0, 0, 1, 0, 0}}, Bad{0, {1, 2, 3, 4}, {1, 0, 0, 1, 0}},
                         Bad{1, {1, 2, 3, 4, 5}, {1, 0, 0, 0, 0, 1}}, Bad{1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7}}}) {
        HostArray xx = D({1}), aa = D(k.a), bb = D(k.b);
        int32_t s = k.structure;
        EXPECT_EQ(IIR_Filter2(xx, &s, aa, bb, st, &cont, &err), 0);
        EXPECT_EQ(err, kErrFilterStructure) << k.a.size() << " " << k.b.size();
    }
    HostArray xc = C({{1, 0}});
    EXPECT_EQ(CxSigIIR_Filter2(xc, &s0, a, none, st, &cont, &err), 0);
    EXPECT_EQ(err, kErrSizeMismatch);
    EXPECT_TRUE(IsEmptied(xc));
}

TEST(IIRHeads, StreamingAndPointByPointEqualOneCall) {
    const int n = 100000;
    const Vd sig = Noise(n, 28);
    Vd a, b;
    Butter(8, 0, 0, &a, &b);  // four second-order stages
    int32_t s0 = 0, err = 0;
    uint8_t cont = 0;
    HostArray whole = D(sig), ha = D(a), hb = D(b), st = Empty();
    ASSERT_EQ(IIR_Filter2(whole, &s0, ha, hb, st, &cont, &err), 0);
    ASSERT_EQ(err, 0);
    const Vd ref = whole.values<double>(), refState = st.values<double>();
    for (int block : {1, 17, 4096}) {
        HostArray s = Empty();
        Vd out;
        for (int at = 0; at < n; at += block) {
            HostArray x = D(Vd(sig.begin() + at, sig.begin() + std::min(n, at + block)));
            // Continuing is right even for the first block: s is empty, gets sized and cleared,
            // and so starts like a reset. Passing 0 would lose the state between blocks.
            cont = 1;
            ASSERT_EQ(IIR_Filter2(x, &s0, ha, hb, s, &cont, &err), 0);
            const Vd v = x.values<double>();
            out.insert(out.end(), v.begin(), v.end());
        }
        // memcmp demands the same bits, so a change in the order of operations that alters even
        // one rounding shows up here.
        EXPECT_EQ(std::memcmp(out.data(), ref.data(), n * sizeof(double)), 0) << block;
        EXPECT_EQ(s.values<double>(), refState) << block;
    }
    // Point by point (cascade structure 0), the first sample resetting.
    HostArray ps = D({1, 2, 3});
    bool same = true;
    for (int i = 0; i < 5000; ++i) {
        double v = sig[i];
        // The rule differs from the block heads, where only the value 1 continues; here 0
        // continues. The reset also has to replace ps, whose three values do not match the eight
        // of four stages.
        uint8_t reset = i == 0 ? 2 : 0;  // any non-zero resets
        ASSERT_EQ(IIR_Filter_PtbyPt(&v, 0, ha, hb, ps, &reset), 0);
        // Mismatches are gathered in one flag, so a broken filter gives one failure, not
        // thousands.
        same = same && v == ref[i];
    }
    EXPECT_TRUE(same);
    // Direct form: the one-state block head and point by point (structure 2).
    HostArray da = D({1, -0.6, 0.25}), db = D({0.2, 0.3, 0.1, 0.05}), os = Empty(), pd = Empty();
    // Three a and four b coefficients need 3 stored inputs and 2 stored outputs, five state values
    // in all.
    HostArray blockX = D(Vd(sig.begin(), sig.begin() + 3000));
    cont = 0;
    ASSERT_EQ(IIR_Filter_OneState(blockX, da, db, os, &cont), 0);
    const Vd blockOut = blockX.values<double>();
    same = true;
    for (int i = 0; i < 3000; ++i) {
        double v = sig[i];
        uint8_t reset = i == 0;
        ASSERT_EQ(IIR_Filter_PtbyPt(&v, 2, da, db, pd, &reset), 0);
        same = same && v == blockOut[i];
    }
    EXPECT_TRUE(same);
    // The final states match as well, so both heads keep inputs and outputs in the same order and
    // a stream could pass from one to the other.
    EXPECT_EQ(pd.values<double>(), os.values<double>());
    // Complex signal point by point equals the complex cascade block.
    Vc sc(300);
    // The imaginary part runs through the noise backwards, so the two parts differ and mixing them
    // up would be noticed.
    for (int i = 0; i < 300; ++i) sc[i] = {sig[i], sig[n - 1 - i]};
    HostArray xc = C(sc), stc = C({});
    cont = 0;
    ASSERT_EQ(CxSigIIR_Filter2(xc, &s0, ha, hb, stc, &cont, &err), 0);
    const Vc refc = xc.values<complexnum>();
    HostArray pc = C({});
    same = true;
    for (int i = 0; i < 300; ++i) {
        complexnum v = sc[i];
        uint8_t reset = i == 0;
        ASSERT_EQ(CxSigIIR_Filter_PtbyPt(&v, 0, ha, hb, pc, &reset), 0);
        same = same && v.re == refc[i].re && v.im == refc[i].im;
    }
    EXPECT_TRUE(same);
}

TEST(IIRHeads, PointByPointCodes) {
    HostArray a = D({0.5}), b = D({1, 1}), none = Empty();
    uint8_t reset = 1;
    // Structure 3 ignores a: y = x + x[-1].
    HostArray st = Empty();
    double v = 2;
    EXPECT_EQ(IIR_Filter_PtbyPt(&v, 3, a, b, st, &reset), 0);
    EXPECT_EQ(v, 2.0);
    // Clearing reset keeps the stored input 2, which gives 3 + 2 = 5 for the next sample; dividing
    // by a = 0.5 would have given 10.
    reset = 0;
    v = 3;
    EXPECT_EQ(IIR_Filter_PtbyPt(&v, 3, a, b, st, &reset), 0);
    EXPECT_EQ(v, 5.0);
    struct Case { int32_t structure; bool aGiven, bGiven; errnum code; };
    // A missing b is refused even in structure 3, which ignores a. In the last case one a and two
    // b values do not make a fourth-order stage, which takes four and five.
    for (const Case &c : {Case{4, true, true, kErrSelector}, Case{-1, true, true, kErrSelector},
                          Case{0, true, false, kErrSizeMismatch}, Case{2, true, false, kErrSizeMismatch},
                          Case{3, true, false, kErrSizeMismatch}, Case{1, true, true, kErrFilterStructure}}) {
        HostArray s = D({1, 2});
        double x = 7;
        EXPECT_EQ(IIR_Filter_PtbyPt(&x, c.structure, c.aGiven ? a : none, c.bGiven ? b : none, s, &reset), c.code)
            << c.structure;
        // A refused sample is set to 0 rather than left at 7, so an ignored error does not let the
        // raw input through as output.
        EXPECT_EQ(x, 0.0);
        EXPECT_TRUE(IsEmptied(s));
    }
    HostArray s = D({1});
    complexnum z{3, 4};
    EXPECT_EQ(CxSigIIR_Filter_PtbyPt(&z, 9, a, b, s, &reset), kErrSelector);
    EXPECT_EQ(z.re, 0.0);
    EXPECT_EQ(z.im, 0.0);
    // Both empty: nothing changes.
    double x = 7;
    HostArray s2 = D({1, 2});
    EXPECT_EQ(IIR_Filter_PtbyPt(&x, 2, none, none, s2, &reset), 0);
    EXPECT_EQ(x, 7.0);
    // The state keeps its two values: with no coefficients it is neither resized nor emptied.
    EXPECT_EQ(s2.dim(0), 2);
}

TEST(IIRHeads, ZeroPhaseHeads) {
    // Not scipy's filtfilt: zeros outside the signal.
    HostArray x = D({1, 2, 4}), none = Empty(), b = D({0.5, 0.5});
    HostArray fx = Empty(), bx = Empty(), fy = D({9}), by = D({9});
    EXPECT_EQ(zeroPhaseFiltH(x, none, b, fx, bx, fy, by, 0), 0);
    // The forward pass gives 0.5, 1.5, 3 and, once the input is zero, a tail of 2. Backwards, (2 +
    // 3) / 2 = 2.5, (3 + 1.5) / 2 = 2.25 and (1.5 + 0.5) / 2 = 1. Without that tail the last value
    // would be 1.5.
    EXPECT_EQ(x.values<double>(), (Vd{1, 2.25, 2.5}));
    EXPECT_EQ(fy.values<double>(), (Vd{9}));  // y-histories untouched without a
    EXPECT_EQ(fx.dim(0), 1);
    EXPECT_EQ(zeroPhaseFiltH(none, none, b, fx, bx, fy, by, 0), kErrEmptyInput);
    EXPECT_EQ(zeroPhaseFiltH(x, b, none, fx, bx, fy, by, 0), kErrSizeMismatch);
    // The size mismatch leaves the histories alone: fx still has the one value that two b
    // coefficients need.
    EXPECT_EQ(fx.dim(0), 1);
    EXPECT_EQ(zeroPhaseFiltH(x, none, none, fx, bx, fy, by, 0), 0);

    Vd a, bb;
    Butter(3, 0, 0, &a, &bb);
    int32_t s0 = 0, s5 = 5;
    HostArray xs = D({1, 0, 0, 0, 0}), ha = D(a), hb = D(bb), fs = Empty(), bs = Empty();
    EXPECT_EQ(zeroPhaseCascadeFiltH(xs, &s0, ha, hb, fs, bs, 0), 0);
    // An order of 3 is rounded up to two second-order stages, with two state values each for the
    // forward and the backward pass.
    EXPECT_EQ(fs.dim(0), 4);
    EXPECT_EQ(bs.dim(0), 4);
    EXPECT_EQ(zeroPhaseCascadeFiltH(xs, &s5, ha, hb, fs, bs, 1), kErrSelector);
    EXPECT_EQ(xs.dim(0), 5);
    EXPECT_EQ(zeroPhaseCascadeFiltH(xs, &s0, ha, none, fs, bs, 1), kErrSizeMismatch);
    EXPECT_EQ(zeroPhaseCascadeFiltH(none, &s0, ha, hb, fs, bs, 1), kErrEmptyInput);
    HostArray b5 = D({1, 2, 3, 4, 5});
    EXPECT_EQ(zeroPhaseCascadeFiltH(xs, &s0, ha, b5, fs, bs, 1), kErrFilterStructure);
    // The zero-phase cascade leaves the signal at full length on these refusals, unlike
    // IIR_Filter2, which empties it on a bad structure.
    EXPECT_EQ(xs.dim(0), 5);
}

TEST(IIRHeads, DesignHeadsSizesFormsAndCodes) {
    double fs = 1000, fl = 100, fh = 250, rip = 1, att = 40;
    int32_t err = 0;
    struct Size { int32_t order, type, form; int32_t na, nb; };
    // Form 0 gives second-order stages of 2 and 3 values, form 1 fourth-order stages of 4 and 5.
    // Order 5 lowpass needs three stages or two. For band types the order doubles, and an odd
    // order is first rounded up: order 3 with form 0 counts as 4 and gives four stages, hence 8
    // and 12.
    for (const Size &s : {Size{5, 0, 0, 6, 9}, Size{5, 0, 1, 8, 10}, Size{3, 2, 0, 8, 12}, Size{3, 3, 1, 8, 10},
                          Size{4, 1, 1, 4, 5}, Size{1, 0, 1, 4, 5}}) {
        int32_t order = s.order, type = s.type;
        HostArray a = HostArray::Output<double>(), b = HostArray::Output<double>();
        EXPECT_EQ(EllipticCoefs90(&fs, &fl, &fh, &rip, &att, &order, &type, s.form, a, b, &err), 0);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(a.dim(0), s.na) << s.order << s.type << s.form;
        EXPECT_EQ(b.dim(0), s.nb) << s.order << s.type << s.form;
    }
    // The older exports: fourth-order stages for band types, the same filter
    // as the second-order stages of the newer export.
    int32_t order = 3, type = 2;
    HostArray a4 = HostArray::Output<double>(), b4 = HostArray::Output<double>();
    HostArray a2 = HostArray::Output<double>(), b2 = HostArray::Output<double>();
    EXPECT_EQ(BesselCoefs(&fs, &fl, &fh, &order, &type, a4, b4, &err), 0);
    EXPECT_EQ(a4.dim(0), 8);
    EXPECT_EQ(BesselCoefs90(&fs, &fl, &fh, &order, &type, 0, a2, b2, &err), 0);
    EXPECT_EQ(a2.dim(0), 8);
    EXPECT_EQ(b2.dim(0), 12);
    const Vd x = Noise(200, 3);
    HostArray x4 = D(x), x2 = D(x), st4 = Empty(), st2 = Empty();
    int32_t s0 = 0, s1 = 1;
    uint8_t cont = 0;
    // The structure passed to the filter must match how the design grouped its coefficients: 1 for
    // the fourth-order stages, 0 for the second-order ones.
    EXPECT_EQ(IIR_Filter2(x4, &s1, a4, b4, st4, &cont, &err), 0);
    EXPECT_EQ(IIR_Filter2(x2, &s0, a2, b2, st2, &cont, &err), 0);
    const Vd y4 = x4.values<double>(), y2 = x2.values<double>();
    // The groupings round differently, so the outputs agree closely but not bit for bit.
    for (int i = 0; i < 200; ++i) EXPECT_NEAR(y4[i], y2[i], 1e-13);

    // Codes; a and b emptied each time.
    struct Bad { int family; int32_t order, type, form; double fl, fh, rip, att; int32_t code; };
    // With fs = 1000 half the rate is 500: a lowpass edge at 500 is refused as a cutoff, and an
    // upper band edge of 501 as beyond Nyquist. A ripple of 50 is larger than the attenuation of
    // 40. Type 4 and form 3 are both out of range.
    const Bad bads[] = {
        {0, 0, 0, 0, 100, 250, 1, 40, kErrMomentOrder}, {0, 2, 0, 0, 500, 250, 1, 40, kErrCutoffs},
        {0, 2, 2, 0, 100, 501, 1, 40, kErrNyquist},     {1, 2, 0, 0, 100, 250, -1, 40, kErrRipple},
        {2, 2, 0, 0, 100, 250, 1, 0, kErrAttenuation},  {3, 2, 0, 0, 100, 250, 50, 40, kErrRippleVsAttenuation},
        {4, 2, 4, 0, 100, 250, 1, 40, kErrSelector},    {4, 2, 0, 3, 100, 250, 1, 40, kErrSelector},
        {1, 2, 2, 0, 100, std::nan(""), 1, 40, kErrCutoffs},
    };
    // family picks the export. Families 2 and 3 use heads without a form argument, so the form in
    // their rows is not used.
    for (const Bad &k : bads) {
        HostArray a = HostArray::Output<double>(), b = HostArray::Output<double>();
        int32_t o = k.order, t = k.type;
        // The heads take pointers to non-const values, so each case is copied out of the const
        // table first.
        double l = k.fl, h = k.fh, r = k.rip, at = k.att;
        switch (k.family) {
            case 0: BWCoefs90(&fs, &l, &h, &o, &t, k.form, a, b, &err); break;
            case 1: ChebyshevCoefs90(&fs, &l, &h, &r, &o, &t, k.form, a, b, &err); break;
            case 2: InvChebyshevCoefs(&fs, &l, &h, &at, &o, &t, a, b, &err); break;
            case 3: EllipticCoefs(&fs, &l, &h, &r, &at, &o, &t, a, b, &err); break;
            default: BesselCoefs90(&fs, &l, &h, &o, &t, k.form, a, b, &err); break;
        }
        EXPECT_EQ(err, k.code) << k.family << " " << k.order << " " << k.type;
        EXPECT_TRUE(IsEmptied(a));
        EXPECT_TRUE(IsEmptied(b));
    }
    // Sizes from order + 1 in 64 bits: INT32_MAX gives 2^31 feedback values,
    // refused before the host is asked.
    {
        HostArray a = HostArray::Output<double>(), b = HostArray::Output<double>();
        int32_t o = INT32_MAX, t = 0;
        EXPECT_EQ(BWCoefs90(&fs, &fl, &fh, &o, &t, 0, a, b, &err), 0);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(a));
        EXPECT_TRUE(IsEmptied(b));
    }
    // Older heads without a form: Chebyshev lowpass gives second-order stages.
    HostArray a = HostArray::Output<double>(), b = HostArray::Output<double>();
    int32_t o = 4, t = 0;
    EXPECT_EQ(ChebyshevCoefs(&fs, &fl, &fh, &rip, &o, &t, a, b, &err), 0);
    // Order 4 makes two stages, with two a and three b values each.
    EXPECT_EQ(a.dim(0), 4);
    EXPECT_EQ(b.dim(0), 6);
}

TEST(IIRHeads, FailureSweeps) {
    // Filtering: every history resize failed in turn (fresh empty histories
    // each call so that every resize happens), and every allocation.
    std::optional<HostArray> x, xh, yh, st, y, f1, f2, f3, f4;
    HostArray a = D({1, -0.5, 0.1}), b = D({0.3, 0.2, 0.1, 0.05});
    int32_t err = 0;
    uint8_t cont = 1;
    // Each attempt must begin with this: a call that got through leaves its histories at the right
    // length, and the next one would then have no resize left to fail.
    auto fresh = [&] {
        x.emplace(D({1, 2, 3, 4}));
        xh.emplace(Empty());
        yh.emplace(Empty());
        st.emplace(Empty());
        y.emplace(HostArray::Output<complexnum>());
        for (auto *h : {&f1, &f2, &f3, &f4}) h->emplace(Empty());
    };
    auto direct = [&] {
        fresh();
        return IIR_Filter(*x, a, b, *xh, *yh, &cont, &err);
    };
    EXPECT_EQ(testhost::SweepResizeFailures(direct, 11, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, 11);
        EXPECT_EQ(err, kErrNoMemory);
        // k counts from 1, and the x-history is resized before the y-history. The signal keeps its
        // four samples, as filtering has not begun.
        EXPECT_TRUE(IsEmptied(k == 1 ? *xh : *yh));
        EXPECT_EQ(x->dim(0), 4);
    }), 2);
    // The feedforward path takes scratch: its failure empties x.
    HostArray none = Empty();
    auto ff = [&] {
        fresh();
        return IIR_Filter(*x, none, b, *xh, *yh, &cont, &err);
    };
    testhost::SweepAllocFailures(ff, [&](int64_t, int32_t rc) {
        // With no host code to return, an allocation failure shows only in err, so a caller that
        // looks at the return value alone would miss it.
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(*x));
    });
    auto one = [&] {
        fresh();
        return IIR_Filter_OneState(*x, none, b, *st, &cont);
    };
    testhost::SweepResizeFailures(one, -3, [&](int64_t, int32_t rc) {
        // Unlike IIR_Filter, this head turns the host's -3 into the library's code, and it empties
        // the signal along with the state.
        EXPECT_EQ(rc, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(*st));
        EXPECT_TRUE(IsEmptied(*x));
    });
    testhost::SweepAllocFailures(one, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(*st));
        EXPECT_TRUE(IsEmptied(*x));
    });
    HostArray ca = D({0.1, 0.2}), cb = D({1, 0.5, 0.25});
    int32_t s0 = 0;
    auto cascade = [&] {
        fresh();
        return IIR_Filter2(*x, &s0, ca, cb, *st, &cont, &err);
    };
    // One second-order stage has a single state array, so there is exactly one resize to fail.
    EXPECT_EQ(testhost::SweepResizeFailures(cascade, 5, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, 5);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(*st));
    }), 1);
    HostArray cxa = C({{1, 0}, {0.5, 0}}), cxb = C({{1, 0}, {0, 1}});
    auto resig = [&] {
        fresh();
        return CxIIRReSig_Filter_H(*x, *y, cxa, cxb, *xh, *yh, &cont);
    };
    EXPECT_EQ(testhost::SweepResizeFailures(resig, 6, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory);
        // y is emptied whichever of the three resizes fails, so the caller finds no partial
        // output; a history is checked only for the failure that hits it.
        EXPECT_TRUE(IsEmptied(*y));
        if (k == 1) {
            EXPECT_TRUE(IsEmptied(*xh));
        }
        if (k == 2) {
            EXPECT_TRUE(IsEmptied(*yh));
        }
    }), 3);
    auto zp = [&] {
        fresh();
        return zeroPhaseFiltH(*x, a, b, *f1, *f2, *f3, *f4, 1);
    };
    EXPECT_EQ(testhost::SweepResizeFailures(zp, 8, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, 8);
        // One failed history empties all four, because a mix of sized and emptied ones could not
        // be continued. The signal must stay intact to the last value, so the call can be
        // repeated.
        for (auto *h : {&f1, &f2, &f3, &f4}) EXPECT_TRUE(IsEmptied(**h));
        EXPECT_EQ(x->values<double>(), (Vd{1, 2, 3, 4}));
    }), 4);
    testhost::SweepAllocFailures(zp, [&](int64_t, int32_t rc) {
        // A failed resize returned the host's 8, but here the library's code is the return value;
        // the histories and the signal end up the same either way.
        EXPECT_EQ(rc, kErrNoMemory);
        for (auto *h : {&f1, &f2, &f3, &f4}) EXPECT_TRUE(IsEmptied(**h));
        EXPECT_EQ(x->values<double>(), (Vd{1, 2, 3, 4}));
    });
    auto zpc = [&] {
        fresh();
        // The cascade needs one state array per direction, so only f1 and f2 are passed.
        return zeroPhaseCascadeFiltH(*x, &s0, ca, cb, *f1, *f2, 1);
    };
    testhost::SweepResizeFailures(zpc, -9, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, -9);
        EXPECT_EQ(x->values<double>(), (Vd{1, 2, 3, 4}));
    });
    testhost::SweepAllocFailures(zpc, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory);
        EXPECT_EQ(x->values<double>(), (Vd{1, 2, 3, 4}));
    });

    // Design: both resizes, and every allocation of the Bessel design.
    double fs = 1000, fl = 100, fh = 250;
    int32_t order = 5, type = 3;
    std::optional<HostArray> da, db;
    // Fresh outputs put both arrays back to their starting length, so that both resizes are asked
    // for again on each attempt.
    auto bessel = [&] {
        da.emplace(HostArray::Output<double>());
        db.emplace(HostArray::Output<double>());
        return BesselCoefs90(&fs, &fl, &fh, &order, &type, 0, *da, *db, &err);
    };
    EXPECT_EQ(testhost::SweepResizeFailures(bessel, 13, [&](int64_t, int32_t rc) {
        EXPECT_EQ(rc, 13);
        EXPECT_EQ(err, kErrNoMemory);
        // Both outputs are emptied even if just one resize failed; a filter with only half of its
        // coefficients would be of no use.
        EXPECT_TRUE(IsEmptied(*da));
        EXPECT_TRUE(IsEmptied(*db));
    }), 2);
    const int64_t allocs = testhost::SweepAllocFailures(bessel, [&](int64_t, int32_t rc) {
        // As with the direct filter, the return stays 0 and err alone reports the failed
        // allocation.
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(err, kErrNoMemory);
        EXPECT_TRUE(IsEmptied(*da));
        EXPECT_TRUE(IsEmptied(*db));
    });
    if (testhost::AllocHookEnabled()) {
        // More than three failures shows that the sweep went on past the first few allocations of
        // the design.
        EXPECT_GT(allocs, 3);
    }
}

}  // namespace
