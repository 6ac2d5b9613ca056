// Polynomial GCD core: known common factors (built from their roots, so the
// expected G is exact up to rounding of the products), coprime pairs, zero
// roots, and the codes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "polynomials/gcd.h"
#include "roots_ref.h"

namespace {

using cd = std::complex<double>;

using polytest::FromRoots;
using polytest::Lib;
using polytest::Real;

struct RealGcd {
    errnum rc;
    std::vector<double> g, qa, qb;
};
RealGcd RunGcd(const std::vector<double> &a, const std::vector<double> &b, double tol = 1e-8) {
    RealGcd r;
    std::vector<double> g(std::max<size_t>(1, std::min(a.size(), b.size()))), qa(std::max<size_t>(1, a.size())),
        qb(std::max<size_t>(1, b.size()));
    int32_t ng = -1, na = -1, nb = -1;
    r.rc = zmPolyGCD(a.data(), static_cast<sizenum>(a.size()), b.data(), static_cast<sizenum>(b.size()), g.data(), &ng,
                     qa.data(), &na, qb.data(), &nb, tol);
    if (r.rc >= 0) {
        r.g.assign(g.begin(), g.begin() + ng);
        r.qa.assign(qa.begin(), qa.begin() + na);
        r.qb.assign(qb.begin(), qb.begin() + nb);
    }
    return r;
}

void ExpectNear(const std::vector<double> &got, const std::vector<double> &want, double tol, const char *what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}

TEST(PolyGcd, SmallKnownCases) {
    struct Case {
        std::vector<double> a, b, g, qa, qb;
    };
    const std::vector<Case> cases = {
        {{2, -3, 1}, {3, -4, 1}, {-1, 1}, {-2, 1}, {-3, 1}},
        // The shorter input first: P1 is b.
        {{-1, 1}, {-6, 11, -6, 1}, {-1, 1}, {1}, {6, -5, 1}},
        // x^2 (x + 1) and x (x + 1): one common zero root split off first.
        {{0, 0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1}, {1}},
        // Coprime: G = 1 and the monic inputs.
        {{2, 0, 2}, {-3, 1}, {1}, {1, 0, 1}, {-3, 1}},
        // A constant input and a dropped trailing zero.
        {{5}, {-1, 1, 0}, {1}, {1}, {-1, 1}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto r = RunGcd(cases[i].a, cases[i].b);
        ASSERT_GE(r.rc, 0) << i;
        ExpectNear(r.g, cases[i].g, 1e-12, "g");
        ExpectNear(r.qa, cases[i].qa, 1e-12, "qa");
        ExpectNear(r.qb, cases[i].qb, 1e-12, "qb");
    }
}

// Degree-3 common factor inside degree-7 and degree-6 products; the
// reference G is the monic common factor (coefficients of order 1), so the
// error bound 1e-9 is about 1e6 u times the conditioning of the fit.
TEST(PolyGcd, KnownCommonFactor) {
    const std::vector<cd> common = {0.5, -1.5, cd(-0.5, 0.8660254037844386), cd(-0.5, -0.8660254037844386)};
    std::vector<cd> ra = common, rb = common;
    for (cd z : {cd(3), cd(-2), cd(0.25, 1), cd(0.25, -1)}) ra.push_back(z);
    for (cd z : {cd(-4), cd(1.75)}) rb.push_back(z);
    const auto r = RunGcd(Real(FromRoots(ra)), Real(FromRoots(rb)));
    ASSERT_GE(r.rc, 0);
    ExpectNear(r.g, Real(FromRoots(common)), 1e-9, "g");
    ExpectNear(r.qb, Real(FromRoots({-4.0, 1.75})), 1e-9, "qb");

    // Complex: common factor (x - (1 + i))(x + 0.5i).
    std::vector<cd> cc = {cd(1, 1), cd(0, -0.5)};
    std::vector<cd> ca = cc, cb = cc;
    ca.push_back(cd(2, -1));
    ca.push_back(3.0);
    cb.push_back(cd(-1, -1));
    const auto A = Lib(FromRoots(ca)), B = Lib(FromRoots(cb));
    std::vector<complexnum> g(4), qa(5), qb(4);
    int32_t ng, na, nb;
    ASSERT_GE(zmCxPolyGCD(A.data(), 5, B.data(), 4, g.data(), &ng, qa.data(), &na, qb.data(), &nb, 0), 0);
    ASSERT_EQ(ng, 3);
    const auto want = FromRoots(cc);
    for (int i = 0; i < 3; ++i) EXPECT_LT(std::abs(cd(g[i].re, g[i].im) - want[i]), 1e-10) << i;
    EXPECT_EQ(na, 3);
    EXPECT_EQ(nb, 2);
}

// Common factors of high degree beside short cofactors, and a coprime pair
// of high degree: the degree search must land on the first passing shift
// matrix whether it lies at the start, in the middle or nowhere.
TEST(PolyGcd, DegreeSearchOverLongRanges) {
    const double pi = 3.141592653589793;
    for (int ng : {1, 12, 24}) {
        std::vector<cd> common, ra, rb;
        for (int k = 0; k < ng; ++k) common.push_back(std::polar(0.9, 2 * pi * (k + 0.3) / ng));
        ra = common;
        rb = common;
        for (int k = 0; k < 28 - ng; ++k) ra.push_back(std::polar(1.3, 2 * pi * (k + 0.1) / (28 - ng)));
        for (int k = 0; k < 3; ++k) rb.push_back(cd(-0.2 - 0.5 * k, 0.4));
        const auto A = Lib(FromRoots(ra)), B = Lib(FromRoots(rb));
        std::vector<complexnum> g(A.size()), qa(A.size()), qb(B.size());
        int32_t n = -1, na = -1, nb = -1;
        ASSERT_GE(zmCxPolyGCD(A.data(), static_cast<sizenum>(A.size()), B.data(), static_cast<sizenum>(B.size()),
                              g.data(), &n, qa.data(), &na, qb.data(), &nb, 1e-8),
                  0);
        ASSERT_EQ(n, ng + 1) << ng;
        const auto want = FromRoots(common);
        for (int i = 0; i <= ng; ++i) EXPECT_LT(std::abs(cd(g[i].re, g[i].im) - want[i]), 1e-8) << ng << " " << i;
    }
    std::vector<cd> ra, rb;
    for (int k = 0; k < 40; ++k) ra.push_back(std::polar(1.1, 2 * pi * k / 40));
    for (int k = 0; k < 39; ++k) rb.push_back(std::polar(0.7, 2 * pi * (k + 0.5) / 39));
    const auto r = RunGcd(Real(FromRoots(ra)), Real(FromRoots(rb)));
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.g, (std::vector<double>{1.0}));
}

TEST(PolyGcd, CodesAndTolerance) {
    EXPECT_EQ(RunGcd({}, {1}).rc, kErrEmptyInput);
    EXPECT_EQ(RunGcd({1}, {}).rc, kErrEmptyInput);
    EXPECT_EQ(RunGcd({0, 0}, {1, 1}).rc, kErrZeroPolynomial);
    EXPECT_EQ(RunGcd({1, NAN}, {1, 1}).rc, kErrBadPolynomial);
    EXPECT_EQ(RunGcd({1, INFINITY}, {1, 1}).rc, kErrBadPolynomial);
    // A NaN tolerance never passes the degree test: G = x^z.
    const auto r = RunGcd({0, 2, -3, 1}, {0, 3, -4, 1}, NAN);
    ASSERT_GE(r.rc, 0);
    ExpectNear(r.g, {0, 1}, 0, "g");
    // A tolerance of 0 behaves as 1e-8.
    const auto r0 = RunGcd({2, -3, 1}, {3, -4, 1}, 0);
    ExpectNear(r0.g, {-1, 1}, 1e-12, "g");
    double c[] = {2, 4, 0};
    MakeMonic(c, 3);
    EXPECT_EQ(c[0], 2.0);  // last coefficient 0: unchanged
    MakeMonic(c, 2);
    EXPECT_EQ(c[0], 0.5);
    EXPECT_EQ(c[1], 1.0);
}

}  // namespace
