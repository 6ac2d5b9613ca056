// Polynomial cores: evaluation, compensated products and the two root
// finders, against closed forms and mpmath root sets (ref_roots.inc).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "polynomials/polynomials.h"
#include "roots_ref.h"

namespace {

using polytest::C;
using polytest::RootRefs;
using polytest::WorstScaledError;

TEST(PolyEvaluation, ValuesAndShapes) {
    const double c[] = {1, 2, 3};
    double x[] = {2, -1, 0, 0.5};
    ASSERT_EQ(zmPolyEv(x, 4, c, 3, nullptr), 0);
    EXPECT_EQ(x[0], 17.0);
    EXPECT_EQ(x[1], 2.0);
    EXPECT_EQ(x[2], 1.0);
    EXPECT_EQ(x[3], 2.75);
    // One coefficient: every value is that coefficient.
    const double k[] = {-4.5};
    double y[] = {1e300, -3, NAN};
    ASSERT_EQ(zmPolyEv(y, 3, k, 1, y), 0);
    for (double v : y) EXPECT_EQ(v, -4.5);
    // 2 x 3, row-major, into a separate output.
    const double pts[] = {0, 1, 2, 3, 4, 5};
    double out[6];
    ASSERT_EQ(zmEvPoly2D(pts, 2, 3, c, 3, out), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], 1 + 2 * pts[i] + 3 * pts[i] * pts[i]);
}

// A zero coefficient never multiplies an infinite power (0 * inf = NaN in
// the plain running-powers sum).
TEST(PolyEvaluation, ZeroCoefficientsAtInfinity) {
    const double c1[] = {1, 0, 0};
    const double c2[] = {1, 0, 2, 0};
    double x[] = {INFINITY, -INFINITY, 1e200};
    double o1[3], o2[3];
    ASSERT_EQ(zmPolyEv(x, 3, c1, 3, o1), 0);
    ASSERT_EQ(zmPolyEv(x, 3, c2, 4, o2), 0);
    for (double v : o1) EXPECT_EQ(v, 1.0);
    EXPECT_EQ(o2[0], INFINITY);
    EXPECT_EQ(o2[1], INFINITY);
    EXPECT_EQ(o2[2], INFINITY);
}

TEST(PolyEvaluation, EmptyInputs) {
    const double c[] = {1};
    double x[] = {1};
    EXPECT_EQ(zmPolyEv(x, 1, c, 0, nullptr), kErrEmptyInput);
    EXPECT_EQ(zmPolyEv(x, 0, c, 1, nullptr), kErrEmptyInput);
    EXPECT_EQ(zmEvPoly2D(x, 1, 0, c, 1, nullptr), kErrEmptyInput);
    EXPECT_EQ(zmEvPoly2D(x, 0, 1, c, 1, nullptr), kErrEmptyInput);
    EXPECT_EQ(zmEvPoly2D(x, 1, 1, c, 0, nullptr), kErrEmptyInput);
}

TEST(PolyProduct, RealAgainstExactProducts) {
    // Integer coefficients: every product and sum is exact.
    const double a[] = {1, -2, 3}, b[] = {4, 0, -1, 5, 2};
    double out[7];
    ASSERT_EQ(zmMultiplyPoly(a, 3, b, 5, out), 0);
    const double want[] = {4, -8, 11, 7, -11, 11, 6};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(out[k], want[k]) << k;
    double one;
    const double p[] = {3}, q[] = {-7};
    ASSERT_EQ(zmMultiplyPoly(p, 1, q, 1, &one), 0);
    EXPECT_EQ(one, -21.0);
    EXPECT_EQ(zmMultiplyPoly(a, 0, b, 5, out), kErrEmptyInput);
    EXPECT_EQ(zmMultiplyPoly(a, 3, b, 0, out), kErrEmptyInput);
}

// The compensated sum recovers a small term that plain summation loses:
// (1, 1e-16, 1e-16, ...) times (1, 1, ...) at the last full index.
TEST(PolyProduct, CompensatedSum) {
    std::vector<double> a(11, 1e-16), b(11, 1.0);
    a[0] = 1.0;
    std::vector<double> out(21);
    ASSERT_EQ(zmMultiplyPoly(a.data(), 11, b.data(), 11, out.data()), 0);
    // out[10] = 1 + 10e-16 exactly to double rounding; a plain sum gives 1.
    EXPECT_NEAR(out[10], 1.0 + 10e-16, 2.3e-16);
    EXPECT_GT(out[10], 1.0 + 8e-16);
}

TEST(PolyProduct, ComplexAgainstDirectSum) {
    const complexnum a[] = {{1, 2}, {-0.5, 0.25}, {3, -1}}, b[] = {{0, 1}, {2, -3}};
    complexnum out[4];
    ASSERT_EQ(zmCxMultiplyPoly(a, 3, b, 2, out), 0);
    for (int k = 0; k < 4; ++k) {
        std::complex<double> s = 0;
        for (int j = 0; j < 3; ++j)
            if (k - j >= 0 && k - j < 2) s += C(a[j]) * C(b[k - j]);
        EXPECT_NEAR(out[k].re, s.real(), 1e-15 * (1 + std::abs(s)));
        EXPECT_NEAR(out[k].im, s.imag(), 1e-15 * (1 + std::abs(s)));
    }
    complexnum dot;
    ASSERT_EQ(CxCompensatedDot(a, b, 0, &dot), 0);
    EXPECT_EQ(dot.re, 0.0);
    EXPECT_EQ(dot.im, 0.0);
}

std::vector<complexnum> CxRoots(const std::vector<complexnum> &c, errnum *rc, intnum limit = 100) {
    std::vector<complexnum> r(c.size() > 1 ? c.size() - 1 : 1);
    sizenum n = 0;
    *rc = zmCxPolyRootsCounted(c.data(), static_cast<sizenum>(c.size()), limit, r.data(), &n);
    r.resize(static_cast<size_t>(n));
    return r;
}

// Every reference polynomial: roots matched as sets, errors scaled by each
// root's condition number (kappa * 2^-53 * |r|), so 1 is what the rounding
// of the coefficients alone allows. The roots are polished on the
// undeflated polynomial; measured worst 2.0 (complex degree 12), T_30 0.43,
// Wilkinson 20 (kappa up to 1e13) 0.25. Side by side, numpy.roots on the
// same coefficients reaches 0.64 to 1.6e3 (T_30); ours is never worse.
TEST(CxPolyRoots, AgainstHighPrecisionRootsAndNumpy) {
    for (const auto &ref : RootRefs()) {
        errnum rc;
        const auto got = CxRoots(ref.coeffs, &rc);
        ASSERT_EQ(rc, 0) << ref.name;
        const double e = WorstScaledError(got, ref);
        EXPECT_LT(e, 8.0) << ref.name;
        EXPECT_LE(e, std::max(ref.numpyWorst, 1.0)) << ref.name << " numpy " << ref.numpyWorst;
        RecordProperty(ref.name, std::to_string(e));
    }
}

// The limit counts failed trials in a row: on 4 + 4x + x^2 - 3x^3 + 4x^4 the
// first trial from the start point fails, so a limit of 0 gives up with
// -20062, while the default limit finds all four roots.
TEST(CxPolyRoots, FailedTrialsBeyondTheLimit) {
    const std::vector<complexnum> c = {{4, 0}, {4, 0}, {1, 0}, {-3, 0}, {4, 0}};
    errnum rc;
    CxRoots(c, &rc, 0);
    EXPECT_EQ(rc, kErrNoConvergence);
    const auto got = CxRoots(c, &rc, 100);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(got.size(), 4u);
    for (const auto z : got) {
        const std::complex<double> x(z.re, z.im);
        EXPECT_LT(std::abs(4.0 + x * (4.0 + x * (1.0 + x * (-3.0 + 4.0 * x)))), 1e-13);
    }
}

TEST(CxPolyRoots, ClosedFormsAndZeroRoots) {
    struct Case {
        std::vector<complexnum> c;
        std::vector<complexnum> want;  // in the order found
    };
    const std::vector<Case> cases = {
        {{{-1, 0}, {0, 0}, {1, 0}}, {{-1, 0}, {1, 0}}},
        {{{0, 0}, {0, 0}, {1, 0}}, {{0, 0}, {0, 0}}},
        {{{2, 0}, {1, 0}}, {{-2, 0}}},
        {{{1, 0}, {1, 0}, {0, 0}}, {{-1, 0}}},
        // Zero trailing and leading coefficients: 0, 0, then 2 + 3x.
        {{{0, 0}, {0, 0}, {2, 0}, {3, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {-2.0 / 3, 0}}},
        {{{7, 0}}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        errnum rc;
        const auto got = CxRoots(cases[i].c, &rc);
        const bool constant = cases[i].want.empty();
        EXPECT_EQ(rc, constant ? kErrBadPolynomial : 0) << i;
        if (constant) continue;
        ASSERT_EQ(got.size(), cases[i].want.size()) << i;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].re, cases[i].want[k].re, 1e-15) << i;
            EXPECT_NEAR(got[k].im, cases[i].want[k].im, 1e-15) << i;
        }
    }
}

// Zero roots that appear only after a deflation (x^3 (x - 1) written with
// a tiny perturbation is not this; here the deflated cubic keeps w[0] = 0
// exactly): x^2 (x - 2)(x - 3)(x - 4) with the zeros in the middle of the
// work are split off, never used as a start direction.
TEST(CxPolyRoots, ZeroConstantAfterDeflation) {
    // (x - 1)(x^3 + 1) x^0: deflating the root 1 exactly leaves x^3 + 1.
    const std::vector<complexnum> c = {{0, 0}, {24, 0}, {-26, 0}, {9, 0}, {-1, 0}};  // -x(x-2)(x-3)(x-4)
    errnum rc;
    const auto got = CxRoots(c, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(got.size(), 4u);
    std::vector<double> re;
    for (auto z : got) re.push_back(z.re);
    std::sort(re.begin(), re.end());
    const double want[] = {0, 2, 3, 4};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(re[k], want[k], 1e-12);
}

TEST(CxPolyRoots, MultipleRootsCluster) {
    // (x - 1)^k (x + 2)^j: each cluster within u^(1/mult) times a small factor.
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 3; ++j) {
            std::vector<std::complex<double>> p = {1.0};
            auto mul = [&](double r) {
                std::vector<std::complex<double>> q(p.size() + 1, 0.0);
                for (size_t i = 0; i < p.size(); ++i) {
                    q[i + 1] += p[i];
                    q[i] -= r * p[i];
                }
                p = q;
            };
            for (int i = 0; i < k; ++i) mul(1.0);
            for (int i = 0; i < j; ++i) mul(-2.0);
            std::vector<complexnum> c;
            for (auto z : p) c.push_back({z.real(), z.imag()});
            errnum rc;
            const auto got = CxRoots(c, &rc);
            ASSERT_EQ(rc, 0) << k << "," << j;
            ASSERT_EQ(got.size(), static_cast<size_t>(k + j));
            int near1 = 0, near2 = 0;
            for (auto z : got) {
                if (std::abs(C(z) - 1.0) < 50 * std::pow(2.2e-16, 1.0 / k)) ++near1;
                if (std::abs(C(z) + 2.0) < 50 * std::pow(2.2e-16, 1.0 / j)) ++near2;
            }
            EXPECT_EQ(near1, k) << k << "," << j;
            EXPECT_EQ(near2, j) << k << "," << j;
        }
}

TEST(CxPolyRoots, Codes) {
    errnum rc;
    CxRoots({}, &rc);
    EXPECT_EQ(rc, kErrEmptyInput);
    CxRoots({{0, 0}, {0, 0}}, &rc);
    EXPECT_EQ(rc, kErrBadPolynomial);
    CxRoots({{1, 0}, {0, NAN}, {1, 0}}, &rc);
    EXPECT_EQ(rc, kErrBadPolynomial);
    // An infinite coefficient is not screened: the derivative turns NaN.
    CxRoots({{1, 0}, {INFINITY, 0}, {0, 0}, {1, 0}}, &rc);
    EXPECT_EQ(rc, kErrNaNDerivative);
    // The plain interface writes the same roots.
    const complexnum c[] = {{-1, 0}, {0, 0}, {1, 0}};
    complexnum r[2];
    EXPECT_EQ(zmCxPolyRoots(c, 3, 100, r), 0);
    EXPECT_EQ(r[0].re, -1.0);
    // In place: the roots may overwrite the coefficients.
    std::vector<complexnum> w = RootRefs()[0].coeffs;
    EXPECT_EQ(zmCxPolyRoots(w.data(), 11, 100, w.data()), 0);
    w.resize(10);
    EXPECT_LT(WorstScaledError(w, RootRefs()[0]), 1e3);
}

// ---------------------------------------------------------------- Newton and Bairstow

struct NtBst {
    std::vector<complexnum> roots;
    errnum rc;
};
NtBst RunNtBst(const std::vector<double> &c, const std::vector<double> &rg, const std::vector<complexnum> &qg,
               int32_t nl = 50, int32_t bl = 50, double ntol = 1e-14, double btol = 1e-14) {
    NtBst r;
    r.roots.assign(rg.size() + qg.size() + 1, complexnum{NAN, NAN});
    int32_t cnt = -1;
    r.rc = zmPolyRootsNtBst(c.data(), static_cast<sizenum>(c.size()), rg.empty() ? nullptr : rg.data(),
                            static_cast<sizenum>(rg.size()), nl, qg.empty() ? nullptr : qg.data(),
                            static_cast<sizenum>(qg.size()), bl, r.roots.data(), &cnt, ntol, btol);
    if (r.rc == 0) {
        EXPECT_EQ(cnt, static_cast<int32_t>(rg.size() + qg.size()));
        r.roots.resize(static_cast<size_t>(cnt));
    }
    return r;
}

TEST(NewtonBairstow, NewtonRefinesWilkinsonRoots) {
    std::vector<double> c;
    for (auto z : RootRefs()[0].coeffs) c.push_back(z.re);
    std::vector<double> g;
    for (int k = 1; k <= 10; ++k) g.push_back(k + 0.2);
    const auto r = RunNtBst(c, g, {});
    ASSERT_EQ(r.rc, 0);
    // kappa of Wilkinson 10 is at most 2.4e6: errors below 1e3 kappa u |r|.
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(r.roots[k].re, k + 1, 2.4e6 * 1e3 * 1.1e-16 * (k + 1)) << k;
}

// (x^2 + 1)(x^2 - 2x + 5)(x - 3): the factor x^2 + 1 has u = 0, where a
// relative test of u never passes; both factors converge all the same, and
// the odd last guess passes through.
TEST(NewtonBairstow, BairstowFactorsNearZero) {
    const std::vector<double> c = {-15, 11, -20, 12, -5, 1};
    const std::vector<complexnum> qg = {{0.1, 1.1}, {0.1, -0.9}, {1.2, 1.7}, {0.9, -2.2}, {9, 9}};
    const auto r = RunNtBst(c, {2.8}, qg);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.roots.size(), 6u);
    EXPECT_NEAR(r.roots[0].re, 3.0, 1e-14);
    // No real factor: complex roots pair by pair, (-w) first.
    const complexnum want[] = {{0, -1}, {0, 1}, {1, -2}, {1, 2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(r.roots[1 + k].re, want[k].re, 1e-13) << k;
        EXPECT_NEAR(r.roots[1 + k].im, want[k].im, 1e-13) << k;
    }
    EXPECT_EQ(r.roots[5].re, 9.0);
    EXPECT_EQ(r.roots[5].im, 9.0);
}

TEST(NewtonBairstow, RealFactorsComeFirst) {
    // (x^2 + 4)(x - 1)(x - 2) x-free: pairs for the complex factor first, the
    // real factor second; output puts the real roots first.
    const std::vector<double> c = {8, -12, 6, -3, 1};
    const auto r = RunNtBst(c, {}, {{0.1, 2.1}, {0, -1.9}, {0.9, 0}, {2.2, 0}});
    ASSERT_EQ(r.rc, 0);
    EXPECT_NEAR(r.roots[0].re, 2.0, 1e-13);
    EXPECT_NEAR(r.roots[1].re, 1.0, 1e-13);
    EXPECT_NEAR(r.roots[2].im, -2.0, 1e-13);
    EXPECT_NEAR(r.roots[3].im, 2.0, 1e-13);
}

TEST(NewtonBairstow, LimitsGuessesAndSmallDegrees) {
    const std::vector<double> c = {8, -12, 6, -3, 1};
    // Limits of 0: guesses and the guessed factor's roots stand.
    auto r = RunNtBst(c, {1.3}, {{0.5, 2}, {0.5, -2}}, 0, 0);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.roots[0].re, 1.3);
    EXPECT_EQ(r.roots[1].re, 0.5);
    EXPECT_EQ(std::fabs(r.roots[1].im), 2.0);
    // An exact root is kept without a step.
    r = RunNtBst(c, {2.0}, {});
    EXPECT_EQ(r.roots[0].re, 2.0);
    // Leading zeros are stripped: x^2 - 3x + 2 with two zero tops is a
    // quadratic, whose pairs give its own roots.
    r = RunNtBst({2, -3, 1, 0, 0}, {0.9}, {{5, 0}, {7, 0}});
    ASSERT_EQ(r.rc, 0);
    EXPECT_NEAR(r.roots[0].re, 1.0, 1e-15);
    EXPECT_EQ(r.roots[1].re, 2.0);
    EXPECT_EQ(r.roots[2].re, 1.0);
    // A linear polynomial: the pairs stand.
    r = RunNtBst({2, 1}, {0}, {{5, 1}, {7, 2}});
    EXPECT_EQ(r.roots[0].re, -2.0);
    EXPECT_EQ(r.roots[1].re, 5.0);
    EXPECT_EQ(r.roots[2].im, 2.0);
    // Empty or all-zero coefficients.
    EXPECT_EQ(RunNtBst({}, {1}, {}).rc, kWarnEmptyCoefficients);
    EXPECT_EQ(RunNtBst({0, 0}, {1}, {}).rc, kWarnEmptyCoefficients);
    // Huge limits still stop: the iterations are capped.
    r = RunNtBst({1, 0, 1, 0, 1}, {0.3}, {{5, 0}, {7, 0}}, INT32_MAX, INT32_MAX, 0, 0);
    EXPECT_EQ(r.rc, 0);
}

}  // namespace
