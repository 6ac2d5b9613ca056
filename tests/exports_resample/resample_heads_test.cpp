// Arbitrary-ratio resampling heads through the shared library and the
// stand-in host: streaming through the state record, the documented codes,
// the failure paths and the failure sweeps.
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

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A sine on a rising line with an offset of 0.5: the values do not repeat from period to period,
// and the first is 0.5 rather than 0, so a shifted or lost sample changes the result.
std::vector<double> Ramp(int n) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = std::sin(0.3 * i) + 0.01 * i + 0.5;
    return x;
}

// A caller's constant-ratio stream: the parameter record, the state record
// and the host arrays they point at.
struct ConstCaller {
    // These arrays own the storage, and the records below only carry their handles. History and
    // weights start as null blocks, so the first call with reset is the one that sizes them.
    HostArray table, history = HostArray::NullBlock(), weights = HostArray::NullBlock();
    ResampleConstSpec spec{};
    ResampleConstState state{};
    ConstCaller(std::vector<double> t, int O, double ratio, double start, uint32_t interpolation = 0)
        : table(HostArray::Of(t)) {
        // Only these fields are filled in; the rest of the record keeps the zeros of its
        // initialiser. The anti-alias choice is not among them: for the constant-ratio heads it is
        // the last argument of the call.
        spec.ratio = ratio;
        spec.interpolation = interpolation;
        spec.startPosition = start;
        spec.table = table.handle();
        spec.oversampling = O;
        state.history = history.handle();
        state.weights = weights.handle();
    }
    // Leaves out the two handles, which stay in the record after a failure: clearing empties the
    // arrays but does not detach them.
    bool fieldsZero() const {
        return state.fill == 0 && state.step == 0 && state.first == 0 && state.last == 0 &&
               state.interpolation == 0 && state.ratio == 0 && state.fraction == 0 && state.position == 0;
    }
    // The condition required after a failure: both arrays emptied and every plain field 0. It
    // looks at the arrays owned here, so it says nothing about an array that a test has put into
    // the state by hand.
    bool cleared() const { return IsEmptied(history) && IsEmptied(weights) && fieldsZero(); }
};

// A state with every field set, to show which heads leave it alone.
bool SameFields(const ResampleConstState &a, const ResampleConstState &b) {
    // Exact comparison of the plain fields, without the handles. A NaN in either record makes the
    // result false, since NaN is not equal to itself.
    return a.fill == b.fill && a.step == b.step && a.first == b.first && a.last == b.last &&
           a.interpolation == b.interpolation && a.ratio == b.ratio && a.fraction == b.fraction &&
           a.position == b.position;
}

TEST(ResampleConstHead, StreamsBlocksAndSizesOutputExactly) {
    // The linear interpolator [0, 1, 0] at ratio 0.5 from -0.5: the outputs
    // are x at the half-integer and integer positions, 0.5*x[0] first.
    const std::vector<double> x = Ramp(40);
    ConstCaller c({0, 1, 0}, 1, 0.5, -0.5);
    std::vector<double> out;
    // 40 samples in blocks of 7 make six calls, the last with 5 samples. Only the first asks for a
    // reset, so everything that later calls know about earlier samples comes from the state
    // record.
    for (int at = 0, b = 0; at < 40; at += 7, ++b) {
        const std::vector<double> block(x.begin() + at, x.begin() + std::min(40, at + 7));
        HostArray X = HostArray::Of(block), Y = HostArray::Output<double>();
        int32_t produced = -1;
        ASSERT_EQ(Resample_Const(X, &c.state, &c.spec, b == 0 ? 1 : 0, Y, &produced, 0), 0);
        // Y must have exactly the reported length in each call, with no spare elements at the end;
        // the test then joins whole arrays.
        ASSERT_EQ(Y.dim(0), produced);
        const std::vector<double> y = Y.values<double>();
        out.insert(out.end(), y.begin(), y.end());
    }
    // From -0.5 to 38.5 in steps of 0.5 there are 39 / 0.5 + 1 = 79 outputs. Position 39, the last
    // sample itself, has not been delivered at this point.
    ASSERT_EQ(out.size(), 79u);   // positions -0.5, 0, ..., 38.5
    // At -0.5 the left neighbour lies before the stream and counts as 0, so only half of the first
    // sample is left.
    EXPECT_EQ(out[0], 0.5 * x[0]);
    // For example k = 3 is position 1 and gives x[1], and k = 4 is position 1.5 and gives half of
    // x[1] plus half of x[2].
    for (size_t k = 1; k < out.size(); ++k) {
        // Odd k: integer position (k - 1)/2; even k: midway after k/2 - 1.
        const double want = (k % 2 == 1) ? x[(k - 1) / 2] : 0.5 * x[k / 2 - 1] + 0.5 * x[k / 2];
        ASSERT_DOUBLE_EQ(out[k], want) << k;
    }
    // The state keeps its own copy of the interpolation mode and the ratio taken from the
    // parameter record.
    EXPECT_EQ(c.state.interpolation, 0);
    EXPECT_EQ(c.state.ratio, 0.5);
}

// The one-value table from -0.5: five outputs are due for a block of four
// (positions -0.5 ... 3.5), and Y is sized for all five.
TEST(ResampleConstHead, NegativeStartIsNotRefused) {
    ConstCaller c({1.0}, 1, 1.0, -0.5);
    HostArray X = HostArray::Doubles({1, 2, 3, 4}), Y = HostArray::Output<double>();
    int32_t produced = 0;
    ASSERT_EQ(Resample_Const(X, &c.state, &c.spec, 1, Y, &produced, 0), 0);
    EXPECT_EQ(produced, 5);
    EXPECT_EQ(Y.dim(0), 5);
    EXPECT_EQ(c.state.position, 0);   // the next output, 4.5, counted from the kept sample 4
    EXPECT_EQ(c.state.fraction, 0.5);
    HostArray Cy = HostArray::Output<AnalysisComplex>();
    HostArray Cx = HostArray::Of(std::vector<AnalysisComplex>{{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // The complex stream gets its own state, since the history in the first one holds real
    // samples.
    ConstCaller cc({1.0}, 1, 1.0, -0.5);
    ASSERT_EQ(CxResample_Const(Cx, &cc.state, &cc.spec, 1, Cy, &produced, 0), 0);
    EXPECT_EQ(produced, 5);
}

TEST(ResampleConstHead, AntiAliasStretchesTheKernel) {
    // A box prototype of 4 values at O = 4 (the mean of one sample span):
    // with antiAlias at ratio 4 it spans four samples at a quarter of the
    // step, so constant input still gives the constant.
    ConstCaller wide({0.25, 0.25, 0.25, 0.25, 0.25}, 4, 4.0, 8.0), narrow({0.25, 0.25, 0.25, 0.25, 0.25}, 4, 4.0, 8.0);
    // Both callers have the same table, ratio and start; only the last argument of the calls
    // differs, so any difference in the outputs comes from the anti-alias choice.
    const std::vector<double> ones(64, 1.0);
    HostArray X = HostArray::Of(ones), Y1 = HostArray::Output<double>(), Y0 = HostArray::Output<double>();
    int32_t p1 = 0, p0 = 0;
    ASSERT_EQ(Resample_Const(X, &wide.state, &wide.spec, 1, Y1, &p1, 1), 0);
    ASSERT_EQ(Resample_Const(X, &narrow.state, &narrow.spec, 1, Y0, &p0, 0), 0);
    // Makes index 2 valid. That output lies at 8 + 2 * 4 = 16, well inside the 64 ones, so the
    // ends of the block do not affect it.
    ASSERT_GT(p1, 5);
    // The sum is 1.25 and not 1 because the position falls on a sample, where the stretched kernel
    // meets all five table values, both end points included.
    EXPECT_DOUBLE_EQ(Y1.values<double>()[2], 1.25);   // 5 taps of 0.25 at step 1
    // Unstretched, the five values at four per sample reach only half a sample to each side, so
    // just the centre one meets a sample. The factor of 4 then comes from the ratio.
    EXPECT_DOUBLE_EQ(Y0.values<double>()[2], 0.25 * 4);   // 1 tap of 0.25 at step 4
}

// The same rows go through the real and the complex head. The codes agree but the aftermath does
// not: the real head clears its outputs and the state, the complex head returns with them
// unchanged.
TEST(ResampleConstHead, CodesTakeTheFailurePath) {
    const std::vector<double> t = {0, 1, 0};
    struct Case { double ratio, start; int O; bool emptyTable; int reset; errnum code; };
    // 3e9 and 4e9 do not fit an int32 position or step, whose limit is 2147483647. The row without
    // reset fails because the state record is still all zeros and its arrays are null blocks.
    const Case cases[] = {
        {1, 0, 0, false, 1, kErrNotPositive},  {1, 0, 1, true, 1, kErrNotPositive},
        {0, 0, 1, false, 1, kErrNotPositive},  {-2, 0, 1, false, 1, kErrNotPositive},
        {kNaN, 0, 1, false, 1, kErrInfOrNaN},  {1, std::numeric_limits<double>::infinity(), 1, false, 1, kErrInfOrNaN},
        {1, 3e9, 1, false, 1, kErrIndexOutOfRange}, {4e9, 0, 1, false, 1, kErrIndexOutOfRange},
        {1, 0, 1, false, 0, kErrStateLength},   // never reset
        {1e-9, 0, 1, false, 1, kErrOverflow},    // 4e9 outputs due
    };
    for (const Case &k : cases) {
        for (const bool complex : {false, true}) {
            ConstCaller c(k.emptyTable ? std::vector<double>{} : t, k.O, k.ratio, k.start);
            // The empty table is given as a null handle, not as an array of length 0.
            if (k.emptyTable) c.spec.table = nullptr;
            HostArray X = complex ? HostArray::Of(std::vector<AnalysisComplex>(4)) : HostArray::Doubles({1, 2, 3, 4});
            HostArray Y = complex ? HostArray::Output<AnalysisComplex>() : HostArray::Output<double>();
            // The 7 tells the two outcomes apart: 0 means that the head wrote the count, 7 that it
            // returned without touching it.
            int32_t produced = 7;
            const int32_t rc = complex ? CxResample_Const(X, &c.state, &c.spec, k.reset, Y, &produced, 0)
                                       : Resample_Const(X, &c.state, &c.spec, k.reset, Y, &produced, 0);
            EXPECT_EQ(rc, k.code) << k.ratio << " " << k.start << " complex " << complex;
            if (complex) {   // refused before anything: nothing touched
                EXPECT_EQ(produced, 7);
                // 3 is the length that a new output array starts with, so Y has been neither
                // resized nor emptied.
                EXPECT_EQ(Y.dim(0), 3);
            } else {
                EXPECT_EQ(produced, 0);
                EXPECT_TRUE(IsEmptied(Y));
                EXPECT_TRUE(c.cleared());
            }
        }
    }
}

// A weights array shorter than the kernel: -20075; the real head clears
// the state, the complex head leaves its fields and Y as they were.
TEST(ResampleConstHead, ShortWeightsArray) {
    for (const bool complex : {false, true}) {
        ConstCaller c({0, 0.5, 1, 0.5, 0}, 2, 1.0, 0.0);
        HostArray X = complex ? HostArray::Of(std::vector<AnalysisComplex>(4)) : HostArray::Doubles({1, 2, 3, 4});
        HostArray Y = complex ? HostArray::Output<AnalysisComplex>() : HostArray::Output<double>();
        int32_t produced = 0;
        // A good call first: history, weights and fields must be valid, so that the short weights
        // array is the only thing wrong in the second call.
        ASSERT_EQ(complex ? CxResample_Const(X, &c.state, &c.spec, 1, Y, &produced, 0)
                          : Resample_Const(X, &c.state, &c.spec, 1, Y, &produced, 0),
                  0);
        HostArray shortWeights = HostArray::Doubles({0});
        // Only the handle in the state is replaced. The array owned by c is no longer used, so the
        // checks below look at shortWeights and the history one by one instead of calling
        // cleared().
        c.state.weights = shortWeights.handle();
        // Copied after the swap and before the failing call, as the reference for the fields that
        // the complex head must leave alone.
        const ResampleConstState before = c.state;
        const int32_t rc = complex ? CxResample_Const(X, &c.state, &c.spec, 0, Y, &produced, 0)
                                   : Resample_Const(X, &c.state, &c.spec, 0, Y, &produced, 0);
        EXPECT_EQ(rc, kErrKernelWeights);
        EXPECT_EQ(produced, 0);
        if (complex) {
            EXPECT_TRUE(SameFields(c.state, before));
            // The history keeps the length that the first call gave it: the values before the
            // centre, those after it, and the centre itself.
            EXPECT_EQ(c.history.dim(0), before.first + before.last + 1);
        } else {
            EXPECT_TRUE(IsEmptied(Y));
            // Emptying follows the handle found in the state, so it is the caller's substituted
            // array that loses its contents.
            EXPECT_TRUE(IsEmptied(shortWeights));
            EXPECT_TRUE(IsEmptied(c.history));
            EXPECT_TRUE(c.fieldsZero());
        }
    }
}

// A history whose fill exceeds it (a state edited or mixed up by the
// caller) is refused before any read.
TEST(ResampleConstHead, InconsistentStateRefused) {
    ConstCaller c({0, 1, 0}, 1, 1.0, 0.0);
    HostArray X = HostArray::Doubles({1, 2, 3}), Y = HostArray::Output<double>();
    int32_t produced = 0;
    ASSERT_EQ(Resample_Const(X, &c.state, &c.spec, 1, Y, &produced, 0), 0);
    for (const int what : {0, 1, 2}) {
        // A new stream for each kind of damage, because a refused call clears the state and the
        // next change would otherwise be made to an empty one.
        ConstCaller d({0, 1, 0}, 1, 1.0, 0.0);
        ASSERT_EQ(Resample_Const(X, &d.state, &d.spec, 1, Y, &produced, 0), 0);
        if (what == 0) d.state.fill = 100;
        // The fraction is the part of the next position below one sample, so 1.5 cannot come from
        // a finished call.
        if (what == 1) d.state.fraction = 1.5;
        // The ratio in the parameter record is still 1, so it is the copy in the state that is
        // checked. The result is the state code, not kErrInfOrNaN.
        if (what == 2) d.state.ratio = kNaN;
        EXPECT_EQ(Resample_Const(X, &d.state, &d.spec, 0, Y, &produced, 0), kErrStateLength) << what;
        EXPECT_TRUE(d.cleared());
    }
    // With no record at all even a reset has nothing to set up, and the code is the one for a bad
    // state.
    EXPECT_EQ(Resample_Const(X, nullptr, &c.spec, 1, Y, &produced, 0), kErrStateLength);
}

TEST(ResampleConstHead, ResizeFailuresTakeTheFailurePath) {
    for (const bool complex : {false, true}) {
        ConstCaller c({0, 0.5, 1, 0.5, 0}, 2, 0.7, 0.25);
        HostArray X = complex ? HostArray::Of(std::vector<AnalysisComplex>(9, AnalysisComplex{1, 2}))
                              : HostArray::Of(Ramp(9));
        HostArray Y = complex ? HostArray::Output<AnalysisComplex>() : HostArray::Output<double>();
        int32_t produced = 0;
        auto call = [&]() {
            // Set before every run so that the 0 in the failure callback must have been written by
            // the head and cannot be left from an earlier run.
            produced = 5;
            return complex ? CxResample_Const(X, &c.state, &c.spec, 1, Y, &produced, 0)
                           : Resample_Const(X, &c.state, &c.spec, 1, Y, &produced, 0);
        };
        // Three resizes are expected: history, weights and Y. Whichever one fails, all three end
        // up emptied and the fields 0, for the complex head as well. That differs from its
        // refusals above, which leave things untouched.
        EXPECT_EQ(testhost::SweepResizeFailures(call, -9,
                                                [&](int64_t k, int32_t rc) {
                                                    EXPECT_EQ(rc, kErrNoMemory) << k;
                                                    EXPECT_EQ(produced, 0);
                                                    EXPECT_TRUE(IsEmptied(Y));
                                                    EXPECT_TRUE(c.cleared());
                                                }),
                  3);
    }
}

// A null output handle: the host would make a handle for the head's local
// copy that no caller holds (LeakSanitizer found it through the fuzzer); it
// takes the failed-resize path instead.
TEST(ResampleConstHead, NullOutputHandleIsAFailedResize) {
    for (const bool complex : {false, true}) {
        ConstCaller c({0, 0.5, 1, 0.5, 0}, 2, 0.7, 0.25);
        HostArray X = complex ? HostArray::Of(std::vector<AnalysisComplex>(9, AnalysisComplex{1, 2}))
                              : HostArray::Of(Ramp(9));
        int32_t produced = 5;
        // Everything but the output handle is good, and the call asks for a reset. The state must
        // still be cleared at the end, so the caller cannot go on with a stream whose output was
        // lost.
        const int32_t rc = complex ? CxResample_Const(X, &c.state, &c.spec, 1, nullptr, &produced, 0)
                                   : Resample_Const(X, &c.state, &c.spec, 1, nullptr, &produced, 0);
        EXPECT_EQ(rc, kErrNoMemory) << complex;
        EXPECT_EQ(produced, 0);
        EXPECT_TRUE(c.cleared());
    }
}

// ---------------------------------------------------------------- variable

struct VariableFilter {
    // Counterpart of ConstCaller for the variable-ratio heads. There is no state record here: the
    // caller keeps only the previous position, and anti-aliasing is a field of the filter record.
    // The spec carries the handle of the table, so it is usable only while this object exists.
    HostArray table;
    ResampleFilterSpec spec{};
    VariableFilter(std::vector<double> t, int O, bool antiAlias, uint32_t interpolation = 0)
        : table(HostArray::Of(t)) {
        spec.interpolation = interpolation;
        spec.antiAlias = antiAlias ? 1 : 0;
        spec.table = table.handle();
        spec.oversampling = O;
    }
};

// A raised cosine eight samples wide with O values per sample: 0 at both ends and 1 / (4 * O) in
// the middle. Its values add up to 1. For O = 8 there are 65 values with the peak 1/32 at index
// 32.
std::vector<double> Smooth(int O) {
    std::vector<double> t(static_cast<size_t>(8 * O + 1));
    const double c = 4.0 * O;
    for (size_t i = 0; i < t.size(); ++i) t[i] = (0.5 + 0.5 * std::cos(M_PI * (static_cast<double>(i) - c) / c)) / (4 * O);
    return t;
}

TEST(ResampleVariableHeads, RealComplexAndMultiChannelAgree) {
    const int n = 60, channels = 2;
    VariableFilter f(Smooth(8), 8, true);
    const std::vector<double> a = Ramp(n);
    std::vector<double> b(a.rbegin(), a.rend());
    // Rising positions, the first before the block and the last, 70, beyond its 60 samples. That
    // one cannot be served yet, so every head has something to hand back.
    const std::vector<double> positions = {-1.5, 2.25, 7.1, 13.9, 20.0, 31.3, 45.6, 57.0, 70.0};
    const int m = static_cast<int>(positions.size());

    // One real channel: values over P.
    std::vector<std::vector<double>> real(channels);
    int32_t produced = 0, consumed = 0;
    for (int c = 0; c < channels; ++c) {
        HostArray X = HostArray::Of(c == 0 ? a : b), P = HostArray::Of(positions);
        // The previous position starts below the first requested one. The head writes to it, so it
        // is set again before each call.
        double previous = -3;
        // The real head writes over P: the first produced entries become output values, and the
        // rest are positions counted from the first sample not consumed.
        ASSERT_EQ(Resample_Variable(X, P, &f.spec, &previous, &produced, &consumed), 0);
        real[c] = P.values<double>();
        // The last served position comes back shifted by the consumed samples, which puts it on
        // the same scale as the positions left in P for the next block.
        EXPECT_EQ(previous, positions[static_cast<size_t>(produced) - 1] - consumed);
    }
    // With the next line this makes sure that some positions were served and some were not, so
    // that both branches of the comparison loop below are used.
    ASSERT_GT(produced, 4);
    ASSERT_LT(produced, m);
    // Complex: Y sized m with the tail zero, served positions kept, the
    // rest rebased; each part equals the real head on it.
    std::vector<AnalysisComplex> cx(n);
    for (int i = 0; i < n; ++i) cx[static_cast<size_t>(i)] = {a[static_cast<size_t>(i)], b[static_cast<size_t>(i)]};
    HostArray X = HostArray::Of(cx), Y = HostArray::Output<AnalysisComplex>(), P = HostArray::Of(positions);
    double previous = -3;
    int32_t cp = 0, cc = 0;
    ASSERT_EQ(CxResample_Variable(X, Y, P, &f.spec, &previous, &cp, &cc), 0);
    // How many positions are served and how many samples are consumed depends on the positions and
    // the filter, not on the sample type.
    EXPECT_EQ(cp, produced);
    EXPECT_EQ(cc, consumed);
    const std::vector<AnalysisComplex> y = Y.values<AnalysisComplex>();
    ASSERT_EQ(y.size(), static_cast<size_t>(m));
    const std::vector<double> pAfter = P.values<double>();
    for (int k = 0; k < m; ++k) {
        if (k < cp) {
            EXPECT_EQ(y[static_cast<size_t>(k)].re, real[0][static_cast<size_t>(k)]);
            EXPECT_EQ(y[static_cast<size_t>(k)].im, real[1][static_cast<size_t>(k)]);
            // With a separate Y the served entries of P stay as given, while the real head has put
            // its outputs there.
            EXPECT_EQ(pAfter[static_cast<size_t>(k)], positions[static_cast<size_t>(k)]);
        } else {
            EXPECT_EQ(y[static_cast<size_t>(k)].re, 0.0);
            EXPECT_EQ(pAfter[static_cast<size_t>(k)], positions[static_cast<size_t>(k)] - cc);
            EXPECT_EQ(pAfter[static_cast<size_t>(k)], real[0][static_cast<size_t>(k)]);
        }
    }
    // Multi-channel, real and complex: rows equal each channel alone.
    std::vector<double> both(a);
    both.insert(both.end(), b.begin(), b.end());
    HostArray Xm = HostArray::Matrix<double>(channels, n, both), Ym = HostArray::Output<double>(2),
              Pm = HostArray::Of(positions);
    previous = -3;
    ASSERT_EQ(Resample_Variable_MultiCh(Xm, Ym, Pm, &f.spec, &previous, &cp, &cc), 0);
    // The matrix has one column per value produced, without the zero tail that the one-channel
    // complex head leaves in its Y of length m.
    EXPECT_EQ(Ym.dims(2), (std::vector<int32_t>{channels, produced}));
    const std::vector<double> ym = Ym.values<double>(2);
    // Row c starts at c * produced, not at c * m, because the columns are limited to the served
    // positions.
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < produced; ++k)
            EXPECT_EQ(ym[static_cast<size_t>(c * produced + k)], real[c][static_cast<size_t>(k)]);
    std::vector<AnalysisComplex> cboth(cx);
    cboth.insert(cboth.end(), cx.begin(), cx.end());
    HostArray Xc = HostArray::Matrix<AnalysisComplex>(channels, n, cboth), Yc = HostArray::Output<AnalysisComplex>(2),
              Pc = HostArray::Of(positions);
    previous = -3;
    ASSERT_EQ(CxResample_Variable_MultiCh(Xc, Yc, Pc, &f.spec, &previous, &cp, &cc), 0);
    const std::vector<AnalysisComplex> yc = Yc.values<AnalysisComplex>(2);
    ASSERT_EQ(yc.size(), static_cast<size_t>(channels * produced));
    // Both complex rows carry the same signal; the second is compared, where a wrong row offset
    // would show.
    for (int k = 0; k < produced; ++k) {
        EXPECT_EQ(yc[static_cast<size_t>(produced + k)].re, y[static_cast<size_t>(k)].re);
        EXPECT_EQ(yc[static_cast<size_t>(produced + k)].im, y[static_cast<size_t>(k)].im);
    }
}

TEST(ResampleVariableHeads, Codes) {
    VariableFilter good(Smooth(4), 4, true), badO(Smooth(4), 0, false), empty({}, 4, false);
    empty.spec.table = nullptr;
    struct Case { const ResampleFilterSpec *spec; double p, previous; errnum code; };
    // The missing spec, the missing table and the zero oversampling share one code. NaN is refused
    // both in P and in the previous position, and -3e9 lies below the int32 range.
    const Case cases[] = {{&badO.spec, 1, 0, kErrNotPositive}, {&empty.spec, 1, 0, kErrNotPositive},
                          {nullptr, 1, 0, kErrNotPositive},    {&good.spec, kNaN, 0, kErrInfOrNaN},
                          {&good.spec, 1, kNaN, kErrInfOrNaN}, {&good.spec, -3e9, 0, kErrIndexOutOfRange}};
    for (const Case &c : cases) {
        for (int form = 0; form < 4; ++form) {
            // Forms 0 and 1 are the real and complex one-channel heads, 2 and 3 their
            // multi-channel versions with a single row.
            HostArray X = form == 0   ? HostArray::Of(std::vector<double>(8, 1.0))
                          : form == 1 ? HostArray::Of(std::vector<AnalysisComplex>(8))
                          : form == 2 ? HostArray::Matrix<double>(1, 8, std::vector<double>(8, 1.0))
                                      : HostArray::Matrix<AnalysisComplex>(1, 8, std::vector<AnalysisComplex>(8));
            // The position from the table comes second, after a valid 0.5, so a head that started
            // work before checking the whole array would already have changed the first entry.
            HostArray P = HostArray::Doubles({0.5, c.p});
            HostArray Y = form == 1 ? HostArray::Output<AnalysisComplex>()
                                    : (form == 2 ? HostArray::Output<double>(2) : HostArray::Output<AnalysisComplex>(2));
            double previous = c.previous;
            int32_t produced = 5, consumed = 5;
            int32_t rc = 0;
            if (form == 0) rc = Resample_Variable(X, P, c.spec, &previous, &produced, &consumed);
            if (form == 1) rc = CxResample_Variable(X, Y, P, c.spec, &previous, &produced, &consumed);
            if (form == 2) rc = Resample_Variable_MultiCh(X, Y, P, c.spec, &previous, &produced, &consumed);
            if (form == 3) rc = CxResample_Variable_MultiCh(X, Y, P, c.spec, &previous, &produced, &consumed);
            EXPECT_EQ(rc, c.code) << "form " << form << " p " << c.p;
            EXPECT_EQ(produced, 0);
            EXPECT_EQ(consumed, 0);
            EXPECT_EQ(P.values<double>()[0], 0.5);
            // Form 0 has no separate output: its values would go to P, so the check above that P
            // still begins with 0.5 takes the place of this one.
            if (form > 0) {
                EXPECT_TRUE(IsEmptied(Y, form == 1 ? 1 : 2));
            }
        }
    }
}

TEST(ResampleVariableHeads, FailureSweeps) {
    VariableFilter f(Smooth(4), 4, true);
    // 30 lies beyond the 20 samples, so a run without failures also goes through the shifting of
    // unserved positions.
    const std::vector<double> positions = {1.5, 4.5, 9.0, 30.0};
    const std::vector<double> x = Ramp(20);
    std::vector<double> two(x);
    two.insert(two.end(), x.begin(), x.end());
    for (int form = 0; form < 4; ++form) {
        HostArray X = form == 0   ? HostArray::Of(x)
                      : form == 1 ? HostArray::Of(std::vector<AnalysisComplex>(20, AnalysisComplex{1, 1}))
                      : form == 2 ? HostArray::Matrix<double>(2, 20, two)
                                  : HostArray::Matrix<AnalysisComplex>(2, 20, std::vector<AnalysisComplex>(40));
        HostArray Y = form == 1 ? HostArray::Output<AnalysisComplex>()
                                : (form == 2 ? HostArray::Output<double>(2) : HostArray::Output<AnalysisComplex>(2));
        HostArray P = HostArray::Of(positions);
        int32_t produced = 0, consumed = 0;
        auto call = [&]() {
            // Restores the positions before each run, because the heads change P. The values begin
            // 8 past the start of the block. The copy relies on P still having its four elements,
            // so no head may shrink it, not even on failure.
            std::memcpy(P.block() + 8, positions.data(), positions.size() * sizeof(double));
            double previous = 0;
            // Both counts start at 9, so the 0 that the callback expects in produced has to come
            // from the failed call.
            produced = consumed = 9;
            if (form == 0) return Resample_Variable(X, P, &f.spec, &previous, &produced, &consumed);
            if (form == 1) return CxResample_Variable(X, Y, P, &f.spec, &previous, &produced, &consumed);
            if (form == 2) return Resample_Variable_MultiCh(X, Y, P, &f.spec, &previous, &produced, &consumed);
            return CxResample_Variable_MultiCh(X, Y, P, &f.spec, &previous, &produced, &consumed);
        };
        auto failed = [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, kErrNoMemory) << "form " << form << " index " << k;
            EXPECT_EQ(produced, 0);
            if (form > 0) {
                EXPECT_TRUE(IsEmptied(Y, form == 1 ? 1 : 2));
            }
        };
        testhost::SweepResizeFailures(call, -5, failed);
        const int64_t allocs = testhost::SweepAllocFailures(call, failed);
        // The count is only compared when the allocation hook is active. One allocation is
        // expected from the one-channel heads and two from the multi-channel ones.
        if (testhost::AllocHookEnabled()) {
            EXPECT_EQ(allocs, form >= 2 ? 2 : 1) << form;
        }
    }
}

}  // namespace
