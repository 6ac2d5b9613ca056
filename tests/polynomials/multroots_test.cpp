// Multiple-root finder: multiplicities recovered from (x - 1)^k (x + 2)^j,
// the closed forms, the decreasing-modulus order, the fallback, the codes,
// and the guarded helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "polynomials/multroots.h"
#include "roots_ref.h"

namespace {

using cd = std::complex<double>;

struct Result {
    errnum rc;
    std::vector<complexnum> sroots, rroots;
    std::vector<intnum> mult;
};

template <class T>
Result RunMult(const std::vector<T> &c, int refine, double tol = -1) {
    const size_t n = std::max<size_t>(c.size(), 1);
    Result r;
    std::vector<complexnum> s(n), rr(n);
    std::vector<intnum> mu(n, -7);
    sizenum sc = -1, rc = -1;
    const std::vector<T> before = c;
    if constexpr (std::is_same_v<T, double>)
        r.rc = zmMultPolyRoots(c.data(), static_cast<sizenum>(c.size()), refine, s.data(), &sc, rr.data(), mu.data(),
                               &rc, tol);
    else
        r.rc = zmCxMultPolyRoots(c.data(), static_cast<sizenum>(c.size()), refine, s.data(), &sc, rr.data(),
                                 mu.data(), &rc, tol);
    if (r.rc == 0) {
        r.sroots.assign(s.begin(), s.begin() + sc);
        r.rroots.assign(rr.begin(), rr.begin() + rc);
        r.mult.assign(mu.begin(), mu.begin() + (refine ? rc : sc));
    }
    return r;
}

std::vector<double> FromRoots(const std::vector<double> &roots) {
    std::vector<double> p = {1.0};
    for (double z : roots) {
        std::vector<double> q(p.size() + 1, 0.0);
        for (size_t i = 0; i < p.size(); ++i) {
            q[i + 1] += p[i];
            q[i] -= z * p[i];
        }
        p = q;
    }
    return p;
}

TEST(MultPolyRoots, SmallDegreesAndCodes) {
    auto r = RunMult<double>({0, 0, 1}, 0);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.sroots.size(), 1u);
    EXPECT_EQ(r.mult, (std::vector<intnum>{2}));
    r = RunMult<double>({-1, 0, 1}, 0);
    ASSERT_EQ(r.sroots.size(), 2u);
    EXPECT_EQ(r.sroots[0].re, 1.0);
    EXPECT_EQ(r.sroots[1].re, -1.0);
    r = RunMult<double>({1, 0, 1}, 0);
    EXPECT_EQ(r.sroots[0].im, 1.0);
    EXPECT_EQ(r.sroots[1].im, -1.0);
    r = RunMult<double>({1, -2, 1}, 0);
    EXPECT_EQ(r.mult, (std::vector<intnum>{1, 1}));
    // Quadratic with zero roots: x^2 (x - 3)(x - 0.5) -> the pair, then 0.
    r = RunMult<double>({0, 0, 1.5, -3.5, 1}, 1);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.rroots.size(), 3u);
    EXPECT_NEAR(r.rroots[0].re, 3.0, 1e-15);
    EXPECT_NEAR(r.rroots[1].re, 0.5, 1e-15);
    EXPECT_EQ(r.mult, (std::vector<intnum>{1, 1, 2}));

    EXPECT_EQ(RunMult<double>({5, 0, 0}, 0).rc, kErrMomentOrder);
    EXPECT_EQ(RunMult<double>({0, 0, 0}, 0).rc, kErrZeroPolynomial);
    EXPECT_EQ(RunMult<double>({}, 0).rc, kErrEmptyInput);
    EXPECT_EQ(RunMult<double>({1, NAN, 1}, 0).rc, kErrBadPolynomial);
    EXPECT_EQ(RunMult<complexnum>({{1, 0}, {INFINITY, 0}}, 0).rc, kErrBadPolynomial);
}

// (x - 1)^k (x + 2)^j: the multiplicities are recovered and the structure
// roots are within 1e-6 of 1 and -2 (refined: 1e-10).
TEST(MultPolyRoots, MultiplicitiesRecovered) {
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 3; ++j) {
            if (k + j < 3) continue;
            std::vector<double> roots(k, 1.0);
            roots.insert(roots.end(), j, -2.0);
            const auto c = FromRoots(roots);
            for (int refine = 0; refine < 2; ++refine) {
                const auto r = RunMult(c, refine);
                ASSERT_EQ(r.rc, 0) << k << j;
                const auto &z = refine ? r.rroots : r.sroots;
                ASSERT_EQ(z.size(), 2u) << k << "," << j << " refine " << refine;
                // Decreasing modulus: -2 first.
                EXPECT_NEAR(z[0].re, -2.0, refine ? 1e-10 : 1e-6);
                EXPECT_NEAR(z[1].re, 1.0, refine ? 1e-10 : 1e-6);
                EXPECT_EQ(r.mult, (std::vector<intnum>{j, k})) << k << "," << j;
            }
        }
}

TEST(MultPolyRoots, ZeroRootAfterRefinedRoots) {
    // x (x - 1)^3.
    const auto r = RunMult<double>({0, -1, 3, -3, 1}, 1);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.sroots.size(), 2u);
    ASSERT_EQ(r.rroots.size(), 2u);
    EXPECT_NEAR(r.rroots[0].re, 1.0, 1e-12);
    EXPECT_EQ(r.rroots[1].re, 0.0);
    EXPECT_EQ(r.mult, (std::vector<intnum>{3, 1}));
    // Refine clear: no refined roots, multiplicities of the structure roots
    // with the zero root's last.
    const auto r0 = RunMult<double>({0, -1, 3, -3, 1}, 0);
    EXPECT_TRUE(r0.rroots.empty());
    EXPECT_EQ(r0.mult, (std::vector<intnum>{3, 1}));
}

// The five-coefficient denominators of the IIR designs, refine clear,
// tolerance -1: all four distinct roots, decreasing modulus, matching the
// mpmath roots to 1e-12.
TEST(MultPolyRoots, DecreasingModulusOnFiveCoefficients) {
    for (const auto &ref : polytest::RootRefs()) {
        if (ref.name.rfind("iir", 0) != 0) continue;
        std::vector<double> c;
        for (auto z : ref.coeffs) c.push_back(z.re);
        const auto r = RunMult(c, 0, -1);
        ASSERT_EQ(r.rc, 0) << ref.name;
        ASSERT_EQ(r.sroots.size(), 4u) << ref.name;
        for (size_t i = 0; i + 1 < r.sroots.size(); ++i)
            EXPECT_GE(std::abs(polytest::C(r.sroots[i])), std::abs(polytest::C(r.sroots[i + 1]))) << ref.name;
        EXPECT_LT(polytest::WorstScaledError(r.sroots, ref), 1e4) << ref.name;
    }
}

TEST(MultPolyRoots, ComplexCoefficients) {
    // (x - i)^2 (x + 1 + 0.5i): roots i (mult 2) and -1 - 0.5i.
    const cd a = cd(0, 1), b = cd(-1, -0.5);
    // Descending product, then reversed to ascending.
    std::vector<cd> p = {1.0};
    for (cd z : {a, a, b}) {
        std::vector<cd> q(p.size() + 1, 0.0);
        for (size_t i = 0; i < p.size(); ++i) {
            q[i] += p[i];
            q[i + 1] -= z * p[i];
        }
        p = q;
    }
    std::vector<complexnum> c;
    for (auto it = p.rbegin(); it != p.rend(); ++it) c.push_back({it->real(), it->imag()});
    c.push_back({0, 0});  // a zero highest coefficient is dropped
    const auto r = RunMult(c, 1);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.rroots.size(), 2u);
    EXPECT_LT(std::abs(polytest::C(r.rroots[0]) - b), 1e-10);
    EXPECT_LT(std::abs(polytest::C(r.rroots[1]) - a), 1e-10);
    EXPECT_EQ(r.mult, (std::vector<intnum>{1, 2}));
}

// Many simple roots and one double root: the first rank-deficient matrix of
// the structure search lies at the far end of the range of j; with one more
// double root the search goes on after an accepted cycle. The roots lie on
// circles, so they are well conditioned: structure roots within 1e-8.
TEST(MultPolyRoots, LateRankDropFound) {
    const double pi = 3.141592653589793;
    for (int doubles : {1, 2}) {
        std::vector<cd> roots, want;
        for (int k = 0; k < 30; ++k) roots.push_back(std::polar(0.8, 2 * pi * (k + 0.25) / 30));
        want = roots;
        const cd d1(0.3, 0.1), d2(-0.2, -0.35);
        for (int k = 0; k < 2; ++k) roots.push_back(d1);
        want.push_back(d1);
        if (doubles == 2) {
            for (int k = 0; k < 2; ++k) roots.push_back(d2);
            want.push_back(d2);
        }
        std::vector<complexnum> c;
        for (cd z : polytest::FromRoots(roots)) c.push_back({z.real(), z.imag()});
        const auto r = RunMult(c, 0);
        ASSERT_EQ(r.rc, 0);
        ASSERT_EQ(r.sroots.size(), want.size()) << doubles;
        int twice = 0;
        for (size_t i = 0; i < r.sroots.size(); ++i) {
            double best = INFINITY;
            for (cd w : want) best = std::min(best, std::abs(polytest::C(r.sroots[i]) - w));
            EXPECT_LT(best, 1e-8) << doubles << " root " << i;
            twice += r.mult[i] == 2;
            EXPECT_TRUE(r.mult[i] == 1 || r.mult[i] == 2);
        }
        EXPECT_EQ(twice, doubles);
    }
}

// A derivative that overflows (6 * 1e308) makes the rank-test matrix
// infinite: the SVD refuses it with -20068 at once instead of iterating on
// NaN without end.
TEST(MultPolyRoots, OverflowingDerivativeRefused) {
    EXPECT_EQ(RunMult<double>({1, 0, 0, 0, 0, 0, 1e308, 1}, 0).rc, kErrInfOrNaN);
    EXPECT_EQ(RunMult<complexnum>({{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, -1e308}, {1, 0}}, 1).rc,
              kErrInfOrNaN);
}

// A fuzzer input whose monic working polynomial holds a coefficient of
// modulus about 8e307: the SVDs of its rank-test matrices give NaN singular
// values, which meet no threshold of the search (it ran for ever when a NaN
// read as a value not yet computed), and the companion eigenvalues overflow
// too: refused with -20068, not NaN roots with success.
TEST(MultPolyRoots, NaNSingularValuesEndTheSearch) {
    const std::vector<complexnum> c = {
        {-2.4983342511914314e-127, 0.5}, {3.6690025034017996e-255, 1e308}, {-4.625, 4.945165640751529e-312},
        {-0.625, -1.375},  {-2.125, -2.875}, {1.375, 0.625},  {-0.125, -0.875}, {-1.625, 2.625},
        {1.875, -3.125},   {-3.875, -4.625}, {-0.375, -1.125}};
    for (int refine : {0, 1}) EXPECT_EQ(RunMult(c, refine, 0.0).rc, kErrInfOrNaN) << refine;
}

TEST(MultPolyRoots, GuardedHelpers) {
    // Zero last diagonal: divided by eps times the largest other diagonal.
    const double R[] = {2, 1, 0, 0};
    double x[] = {1, 1};
    ASSERT_EQ(TriBackSolveGuarded(R, 2, x), 0);
    EXPECT_EQ(x[1], 1.0 / (2.220446049250313e-16 * 2));
    // All-zero diagonal: no division by zero, the unknowns become 0.
    const double Z[] = {0, 1, 0, 0};
    double y[] = {1, 1};
    ASSERT_EQ(TriBackSolveGuarded(Z, 2, y), 0);
    EXPECT_TRUE(std::isfinite(y[0]) && std::isfinite(y[1]));
    double a[] = {2, 4, 6}, b[] = {0, 3, 4}, c[] = {1, 3, 4};
    EXPECT_EQ(MonicByLeading(a, 3), 0);
    EXPECT_EQ(a[1], 2.0);
    EXPECT_EQ(a[2], 3.0);
    EXPECT_EQ(MonicByLeading(b, 3), kErrBadPolynomial);  // reported, unchanged
    EXPECT_EQ(b[1], 3.0);
    EXPECT_EQ(MonicByLeading(c, 3), 0);
    EXPECT_EQ(c[1], 3.0);
    EXPECT_EQ(SafeHypot(3e300, 4e300), 5e300);
    EXPECT_EQ(SafeHypot(0, 0), 0.0);
}

}  // namespace
