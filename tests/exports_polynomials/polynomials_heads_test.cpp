// Polynomial heads through the shared library and the stand-in host: values,
// codes, the failure protocol (every output emptied) and failure sweeps over
// every resize and allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "analysis.h"
#include "zm/errors.h"
#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"

namespace {

using testhost::HostArray;
using testhost::IsEmptied;

// Reads the flat list as pairs of real and imaginary part, so Cx({0, 1, 2, 0}) is the two values i
// and 2. The list must hold an even count: the loop steps by two and reads one past the iterator,
// so an odd count would run beyond the end.
std::vector<complexnum> Cx(std::initializer_list<double> reim) {
    std::vector<complexnum> v;
    for (auto it = reim.begin(); it != reim.end(); it += 2) v.push_back({*it, *(it + 1)});
    return v;
}

// The points array is both input and output: each point is replaced by the polynomial's value
// there. Coefficients go from the constant term upward, so {1, 2, 3} is 1 + 2x + 3x^2, and the
// point 2 gives 1 + 4 + 12 = 17.
TEST(PolyEvHeads, ValuesShapesAndEmptyInputs) {
    HostArray pts = HostArray::Doubles({2, -1, 0});
    HostArray c = HostArray::Doubles({1, 2, 3});
    int32_t err = 99;
    // The return value is 0 in every call of this test, even the refused ones; the code arrives
    // through err. Starting err at 99 makes sure that a 0 seen afterwards was written by the head.
    EXPECT_EQ(PolyEv(pts, c, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(pts.values<double>(), (std::vector<double>{17, 2, 1}));

    // The same polynomial over a 2 by 3 matrix must keep both dimensions and the element order:
    // the last element, 5, becomes 1 + 10 + 75 = 86.
    HostArray m = HostArray::Matrix<double>(2, 3, {0, 1, 2, 3, 4, 5});
    EXPECT_EQ(EvPoly2D(m, c, &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m.dims(2), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(m.values<double>(2), (std::vector<double>{1, 6, 17, 34, 57, 86}));

    // Empty coefficients or points: -20003 with the points emptied.
    HostArray none = HostArray::Of(std::vector<double>{});
    HostArray p2 = HostArray::Doubles({1, 2});
    EXPECT_EQ(PolyEv(p2, none, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(p2));
    HostArray m2 = HostArray::Matrix<double>(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(EvPoly2D(m2, none, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(m2, 2));
    // The reverse case: good coefficients but a matrix of no points, which gives the same code as
    // empty coefficients.
    HostArray m3 = HostArray::Matrix<double>(0, 0, {});
    EXPECT_EQ(EvPoly2D(m3, c, &err), 0);
    EXPECT_EQ(err, kErrEmptyInput);
}

// Product length is na + nb - 1 for non-empty inputs, and the output handle is resized to it. The
// same output arrays serve the good calls, the refused calls and the sweeps, so each failure has
// to clear a result left by an earlier step.
TEST(ProductHeads, ValuesEmptyInputsAndSweeps) {
    // (1 - 2x)(3 + x^2) = 3 - 6x + x^2 - 2x^3, so 2 and 3 coefficients give 2 + 3 - 1 = 4.
    HostArray a = HostArray::Doubles({1, -2}), b = HostArray::Doubles({3, 0, 1});
    HostArray out = HostArray::Output<double>();
    EXPECT_EQ(MultiplyPolyH(a, b, out), 0);
    EXPECT_EQ(out.values<double>(), (std::vector<double>{3, -6, 1, -2}));

    // i times (i + 2x) is -1 + 2i x: the first coefficient is purely real and the second purely
    // imaginary, so a mix-up of the parts shows.
    HostArray ca = HostArray::Of(Cx({0, 1})), cb = HostArray::Of(Cx({0, 1, 2, 0}));
    HostArray cout = HostArray::Output<complexnum>();
    EXPECT_EQ(CxMultiplyPolyH(ca, cb, cout), 0);
    const auto cv = cout.values<complexnum>();
    ASSERT_EQ(cv.size(), 2u);
    EXPECT_EQ(cv[0].re, -1.0);
    EXPECT_EQ(cv[1].im, 2.0);

    // An empty input is refused, not turned into a product of -1 or na - 1
    // coefficients.
    HostArray none = HostArray::Of(std::vector<double>{});
    EXPECT_EQ(MultiplyPolyH(none, b, out), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(out));
    HostArray cnone = HostArray::Of(std::vector<complexnum>{});
    EXPECT_EQ(CxMultiplyPolyH(cnone, cnone, cout), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(cout));

    // The product written into one of its inputs.
    HostArray self = HostArray::Doubles({1, 1});
    // (1 + x)^2 = 1 + 2x + x^2. The array has to grow from two to three values while it is still
    // both factors, so the head may not overwrite or resize it before the inputs have been used.
    EXPECT_EQ(MultiplyPolyH(self, self, self), 0);
    EXPECT_EQ(self.values<double>(), (std::vector<double>{1, 2, 1}));

    // Runs both sweeps on the real head (cx 0) and then on the complex head (cx 1). The lambda and
    // the reference o must choose by the same flag, or the emptied check would look at the wrong
    // output.
    for (int cx = 0; cx < 2; ++cx) {
        auto run = [&] { return cx ? CxMultiplyPolyH(ca, cb, cout) : MultiplyPolyH(a, b, out); };
        HostArray &o = cx ? cout : out;
        // One resize is expected per run, that of the product. The 7 handed to the sweep must not
        // come back from the head: the caller sees kErrNoMemory instead.
        EXPECT_EQ(testhost::SweepResizeFailures(run, 7,
                                                [&](int64_t k, int32_t rc) {
                                                    EXPECT_EQ(rc, kErrNoMemory) << k;
                                                    EXPECT_TRUE(IsEmptied(o)) << k;
                                                }),
                  1);
        // The number of allocations is not asserted here, so a change in the head's temporary
        // storage does not break the test; only the outcome of each failed one is fixed.
        testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, kErrNoMemory) << k;
            EXPECT_TRUE(IsEmptied(o)) << k;
        });
        // After all the forced failures the same handles must still be usable, so an emptied
        // output is a valid starting point for the next call.
        EXPECT_EQ(run(), 0);
    }
}

TEST(CxPolyRootsHead, RootsInPlaceAndCodes) {
    // One row of the table: coefficients in rising order, the limit passed by address, the code
    // expected in err, and the expected roots, which are read only when the code is 0.
    struct Case {
        std::vector<complexnum> c;
        int32_t limit;
        int32_t code;
        std::vector<complexnum> roots;
    };
    // Roots are compared index by index, so their order is part of the expectation: z^2 - 1 must
    // give -1 before 1. A constant, an all-zero polynomial and a NaN coefficient share
    // kErrBadPolynomial, while a list with no coefficients has its own code.
    const std::vector<Case> cases = {
        {Cx({-1, 0, 0, 0, 1, 0}), 100, 0, Cx({-1, 0, 1, 0})},
        {Cx({0, 0, 0, 0, 1, 0}), 100, 0, Cx({0, 0, 0, 0})},
        // Zero highest coefficients: the array holds exactly the roots found.
        {Cx({2, 0, 1, 0, 0, 0, 0, 0}), 100, 0, Cx({-2, 0})},
        {Cx({5, 0}), 100, kErrBadPolynomial, {}},
        {Cx({0, 0, 0, 0}), 100, kErrBadPolynomial, {}},
        {Cx({1, 0, NAN, 0, 1, 0}), 100, kErrBadPolynomial, {}},
        {{}, 100, kErrEmptyInput, {}},
        // 4 + 4x + x^2 - 3x^3 + 4x^4: the first trial from the start point
        // fails, so a limit of 0 failed trials gives up.
        {Cx({4, 0, 4, 0, 1, 0, -3, 0, 4, 0}), 0, kErrNoConvergence, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        HostArray c = HostArray::Of(cases[i].c);
        int32_t err = 1;
        // The coefficients are overwritten by the roots, so each case builds a fresh array. As
        // with PolyEv the return value stays 0 and err carries the code; err starts at 1 so that a
        // success has to be written.
        EXPECT_EQ(CxPolyRoots_head(c, &cases[i].limit, &err), 0);
        EXPECT_EQ(err, cases[i].code) << i;
        if (cases[i].code != 0) {
            EXPECT_TRUE(IsEmptied(c)) << i;
            continue;
        }
        const auto got = c.values<complexnum>();
        // Checked with ASSERT because the loop below indexes the expected roots by the length of
        // the result. For 2 + z with two zero highest coefficients the length must be 1, not 3.
        ASSERT_EQ(got.size(), cases[i].roots.size()) << i;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].re, cases[i].roots[k].re, 1e-15) << i;
            EXPECT_NEAR(got[k].im, cases[i].roots[k].im, 1e-15) << i;
        }
    }
}

TEST(CxPolyRootsHead, FailureSweeps) {
    // Held by pointer so that every run can replace it, since a successful call turns the
    // coefficients into roots. The failure callbacks look through the same pointer and so see the
    // array of the run that has just failed.
    std::unique_ptr<HostArray> c;
    const int32_t limit = 100;
    int32_t err = 0;
    auto run = [&] {
        c = std::make_unique<HostArray>(HostArray::Of(Cx({1, 0, -2, 1, 0, 0, 3, -1, 1, 0})));
        // The head's own return value is dropped and err is returned instead, because the sweeps
        // judge a run by the number the lambda gives back.
        CxPolyRoots_head(*c, &limit, &err);
        return err;
    };
    EXPECT_EQ(testhost::SweepResizeFailures(run, 5,
                                            [&](int64_t k, int32_t rc) {
                                                EXPECT_EQ(rc, kErrNoMemory) << k;
                                                EXPECT_TRUE(IsEmptied(*c)) << k;
                                            }),
              1);
    testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(*c)) << k;
    });
    EXPECT_EQ(run(), 0);
    // Five coefficients make degree 4, so the final run without forced failures leaves four roots
    // in place of the five coefficients.
    EXPECT_EQ(c->values<complexnum>().size(), 4u);
}

TEST(NewtonBairstowHead, RootsCodesAndSweeps) {
    // (x^2 + 4)(x - 1)(x - 2).
    HostArray c = HostArray::Doubles({8, -12, 6, -3, 1});
    // The one real guess lies near the root 1. The root 2 gets no guess and therefore does not
    // appear in the result.
    HostArray rg = HostArray::Doubles({0.8});
    // The first two guesses lie near 2i and -2i and form a pair; 9 + 9i has no partner.
    HostArray qg = HostArray::Of(Cx({0.1, 2.1, 0, -1.9, 9, 9}));
    HostArray roots = HostArray::Output<complexnum>();
    // The result has one entry per guess, 1 real and 3 complex, with the real one first. Within
    // the pair the root with the negative imaginary part comes first, although its guess was given
    // second.
    EXPECT_EQ(PolyRootsNtBst_head(c, rg, 50, qg, 50, roots, 1e-14, 1e-14), 0);
    auto r = roots.values<complexnum>();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NEAR(r[0].re, 1.0, 1e-14);
    EXPECT_NEAR(r[1].im, -2.0, 1e-13);
    EXPECT_NEAR(r[2].im, 2.0, 1e-13);
    EXPECT_EQ(r[3].re, 9.0);  // the unpaired guess passes through

    // No guesses at all: an empty result, code 0.
    HostArray none = HostArray::Of(std::vector<double>{});
    HostArray cnone = HostArray::Of(std::vector<complexnum>{});
    // The roots handle still holds the four values of the previous call, so a length of 0 shows
    // that the head resized it rather than leaving it alone.
    EXPECT_EQ(PolyRootsNtBst_head(c, none, 50, cnone, 50, roots, 1e-14, 1e-14), 0);
    EXPECT_EQ(roots.dim(0), 0);
    // Empty coefficients: +20002 and the roots emptied.
    HostArray r2 = HostArray::Output<complexnum>();
    EXPECT_EQ(PolyRootsNtBst_head(none, rg, 50, qg, 50, r2, 1e-14, 1e-14), kWarnEmptyCoefficients);
    EXPECT_TRUE(IsEmptied(r2));

    // The coefficient and guess arrays are reused across runs, unlike in the sweep of
    // CxPolyRoots_head, because the roots go to a handle of their own.
    auto run = [&] { return PolyRootsNtBst_head(c, rg, 50, qg, 50, roots, 1e-14, 1e-14); };
    EXPECT_EQ(testhost::SweepResizeFailures(run, 5,
                                            [&](int64_t k, int32_t rc) {
                                                EXPECT_EQ(rc, kErrNoMemory) << k;
                                                EXPECT_TRUE(IsEmptied(roots)) << k;
                                            }),
              1);
    testhost::SweepAllocFailures(run, [&](int64_t k, int32_t rc) {
        EXPECT_EQ(rc, kErrNoMemory) << k;
        EXPECT_TRUE(IsEmptied(roots)) << k;
    });
    EXPECT_EQ(run(), 0);
}

}  // namespace

namespace {

// The inputs are (x - 1)(x - 2) and (x - 1)(x - 3). The common factor is x - 1 and the quotients
// are x - 2 and x - 3, so the constant terms checked are -1, -2 and -3.
TEST(PolyGcdHeads, ValuesQuotientsAndSweeps) {
    HostArray a = HostArray::Doubles({2, -3, 1}), b = HostArray::Doubles({3, -4, 1});
    HostArray g = HostArray::Output<double>(), qa = HostArray::Output<double>(), qb = HostArray::Output<double>();
    EXPECT_EQ(PolyGCD_H(a, b, g, qa, qb, 1, 1e-8), 0);
    auto gv = g.values<double>();
    ASSERT_EQ(gv.size(), 2u);
    EXPECT_NEAR(gv[0], -1.0, 1e-12);
    EXPECT_NEAR(qa.values<double>()[0], -2.0, 1e-12);
    EXPECT_NEAR(qb.values<double>()[0], -3.0, 1e-12);

    // Quotients not wanted: their handles keep size and contents.
    HostArray qa2 = HostArray::Doubles({7, 8, 9, 10}), qb2 = HostArray::Doubles({11});
    // The sixth argument is 0 here and 1 in the call above. Neither handle has the two values that
    // a quotient of these inputs would have, so a resize would show in the comparison as well as a
    // write.
    EXPECT_EQ(PolyGCD_H(a, b, g, qa2, qb2, 0, 1e-8), 0);
    EXPECT_EQ(qa2.values<double>(), (std::vector<double>{7, 8, 9, 10}));
    EXPECT_EQ(qb2.values<double>(), (std::vector<double>{11}));

    // Complex coprime pair: G = 1.
    HostArray ca = HostArray::Of(Cx({1, 1, 1, 0})), cb = HostArray::Of(Cx({0, 2, 1, 0}));
    HostArray cg = HostArray::Output<complexnum>(), cqa = HostArray::Output<complexnum>(),
              cqb = HostArray::Output<complexnum>();
    // The roots are -1 - i and -2i, so nothing is shared and the divisor must shrink to a single
    // coefficient.
    EXPECT_EQ(CxPolyGCD_H(ca, cb, cg, cqa, cqb, 1, -1), 0);
    ASSERT_EQ(cg.values<complexnum>().size(), 1u);
    EXPECT_EQ(cg.values<complexnum>()[0].re, 1.0);

    // Codes empty every output.
    HostArray none = HostArray::Of(std::vector<double>{}), zero = HostArray::Doubles({0, 0});
    EXPECT_EQ(PolyGCD_H(a, none, g, qa, qb, 1, 0), kErrEmptyInput);
    EXPECT_TRUE(IsEmptied(g) && IsEmptied(qa) && IsEmptied(qb));
    HostArray g3 = HostArray::Output<double>(), qa3 = HostArray::Output<double>(), qb3 = HostArray::Output<double>();
    // {0, 0} has a length but no non-zero coefficient, which is reported apart from an array of
    // length 0.
    EXPECT_EQ(PolyGCD_H(zero, a, g3, qa3, qb3, 1, 0), kErrZeroPolynomial);
    EXPECT_TRUE(IsEmptied(g3) && IsEmptied(qa3) && IsEmptied(qb3));

    for (int cx = 0; cx < 2; ++cx) {
        auto run = [&] { return cx ? CxPolyGCD_H(ca, cb, cg, cqa, cqb, 1, 0) : PolyGCD_H(a, b, g, qa, qb, 1, 0); };
        // All three outputs are tested together, because a failure at the second or third resize
        // must also empty those that had already been sized.
        auto emptied = [&] { return cx ? IsEmptied(cg) && IsEmptied(cqa) && IsEmptied(cqb)
                                       : IsEmptied(g) && IsEmptied(qa) && IsEmptied(qb); };
        // Three resizes are expected: the divisor and the two quotients.
        EXPECT_EQ(testhost::SweepResizeFailures(run, 5,
                                                [&](int64_t k, int32_t rc) {
                                                    EXPECT_EQ(rc, kErrNoMemory) << k;
                                                    EXPECT_TRUE(emptied()) << k;
                                                }),
                  3);
        // A count other than 0 is required so that the sweep cannot pass without having failed any
        // allocation.
        EXPECT_NE(testhost::SweepAllocFailures(run,
                                               [&](int64_t k, int32_t rc) {
                                                   EXPECT_EQ(rc, kErrNoMemory) << k;
                                                   EXPECT_TRUE(emptied()) << k;
                                               }),
                  0);
        EXPECT_EQ(run(), 0);
    }
}

}  // namespace

namespace {

// The three outputs have separate lengths, and the multiplicities in m run parallel to the roots
// in r: for x (x - 1)^3 the root 1 comes first with 3, then the root 0 with 1, adding up to the
// degree 4.
TEST(MultPolyRootsHeads, OutputsCodesAndSweeps) {
    // x (x - 1)^3, refine set.
    HostArray c = HostArray::Doubles({0, -1, 3, -3, 1});
    HostArray s = HostArray::Output<complexnum>(), r = HostArray::Output<complexnum>(),
              m = HostArray::Output<int32_t>();
    EXPECT_EQ(MultPolyRoots_head(c, 5, s, r, m, -1), 0);
    EXPECT_EQ(s.dim(0), 2);
    ASSERT_EQ(r.dim(0), 2);
    EXPECT_NEAR(r.values<complexnum>()[0].re, 1.0, 1e-12);
    EXPECT_EQ(m.values<int32_t>(), (std::vector<int32_t>{3, 1}));

    HostArray cc = HostArray::Of(Cx({-1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(CxMultPolyRoots_head(cc, 0, s, r, m, 0), 0);
    EXPECT_EQ(s.dim(0), 2);
    EXPECT_EQ(r.dim(0), 2);  // degree 2: the refined roots are a copy

    // Errors empty the outputs and leave the coefficients intact.
    HostArray k = HostArray::Doubles({5, 0, 0});
    // With zero highest coefficients this is just the constant 5, which has no roots. It has three
    // values, so it is not the empty input tested below.
    EXPECT_EQ(MultPolyRoots_head(k, 0, s, r, m, 0), kErrMomentOrder);
    EXPECT_TRUE(IsEmptied(s) && IsEmptied(r) && IsEmptied(m));
    EXPECT_EQ(k.values<double>(), (std::vector<double>{5, 0, 0}));
    HostArray none = HostArray::Of(std::vector<double>{});
    EXPECT_EQ(MultPolyRoots_head(none, 0, s, r, m, 0), kErrEmptyInput);

    for (int cx = 0; cx < 2; ++cx) {
        HostArray c6 = HostArray::Doubles({-2, 5, -3, -1, 1});  // (x - 1)^3 (x + 2)
        HostArray cc6 = HostArray::Of(Cx({-2, 0, 5, 0, -3, 0, -1, 0, 1, 0}));
        auto run = [&] {
            return cx ? CxMultPolyRoots_head(cc6, 1, s, r, m, 0) : MultPolyRoots_head(c6, 1, s, r, m, 0);
        };
        // Here the number given to the sweep, 9, is what the head must return. The other heads in
        // these tests turn a failed resize into kErrNoMemory; for these two only a failed
        // allocation does that.
        EXPECT_EQ(testhost::SweepResizeFailures(run, 9,
                                                [&](int64_t i, int32_t rc) {
                                                    EXPECT_EQ(rc, 9) << i;
                                                    EXPECT_TRUE(IsEmptied(s) && IsEmptied(r) && IsEmptied(m)) << i;
                                                }),
                  3);
        EXPECT_NE(testhost::SweepAllocFailures(run,
                                               [&](int64_t i, int32_t rc) {
                                                   EXPECT_EQ(rc, kErrNoMemory) << i;
                                                   EXPECT_TRUE(IsEmptied(s) && IsEmptied(r) && IsEmptied(m)) << i;
                                               }),
                  0);
        EXPECT_EQ(run(), 0);
        // For (x - 1)^3 (x + 2) the simple root is listed first, the other way round from the
        // first case, so callers must read m together with r and not expect it sorted by
        // multiplicity.
        EXPECT_EQ(m.values<int32_t>(), (std::vector<int32_t>{1, 3}));
    }
}

}  // namespace
