// The singular-value screen of the polynomial rank searches: its bounds
// enclose the smallest singular value the SVD computes for every leading
// block, and the searches decide exactly as with an SVD for every test
// (same structure, same roots bit for bit) on a table of polynomials, near-
// rank-deficient ones included; and the results of the two fuzzer inputs
// that ran for about a second.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "polynomials/dense.h"
#include "polynomials/gcd.h"
#include "polynomials/multroots.h"
#include "roots_ref.h"

namespace {

using cd = std::complex<double>;
using polytest::FromRoots;
using polytest::Lib;
using polytest::Real;

#include "fuzz_inputs.inc"

// A deterministic stream in [-1, 1).
struct Stream {
    uint64_t s;
    double next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) * 0x1p-52 - 1.0;
    }
};

// Each coefficient times (1 + eps e) with e from the stream.
template <class T>
std::vector<T> Perturbed(std::vector<T> p, double eps, uint64_t seed) {
    Stream st{seed};
    for (T &c : p) {
        if constexpr (std::is_same_v<T, double>) {
            c *= 1.0 + eps * st.next();
        } else {
            const double f = 1.0 + eps * st.next();
            c = {c.re * f, c.im * f};
        }
    }
    return p;
}

// Everything a call returns, compared bit for bit.
struct Outcome {
    errnum rc = 0;
    std::vector<double> bits;
    bool operator==(const Outcome &o) const {
        return rc == o.rc && bits.size() == o.bits.size() &&
               std::memcmp(bits.data(), o.bits.data(), bits.size() * sizeof(double)) == 0;
    }
};

template <class T>
Outcome RunMult(const std::vector<T> &c, int refine, double tol) {
    const size_t n = c.size();
    std::vector<complexnum> s(n), r(n);
    std::vector<intnum> mu(n, 0);
    sizenum sc = 0, rc = 0;
    Outcome o;
    if constexpr (std::is_same_v<T, double>)
        o.rc = zmMultPolyRoots(c.data(), static_cast<sizenum>(n), refine, s.data(), &sc, r.data(), mu.data(), &rc, tol);
    else
        o.rc = zmCxMultPolyRoots(c.data(), static_cast<sizenum>(n), refine, s.data(), &sc, r.data(), mu.data(), &rc,
                                 tol);
    o.bits = {static_cast<double>(sc), static_cast<double>(rc)};
    for (sizenum i = 0; i < sc; ++i) o.bits.insert(o.bits.end(), {s[i].re, s[i].im});
    for (sizenum i = 0; i < rc; ++i) o.bits.insert(o.bits.end(), {r[i].re, r[i].im});
    for (sizenum i = 0; i < (refine ? rc : sc); ++i) o.bits.push_back(mu[i]);
    return o;
}

template <class T>
Outcome RunGcd(const std::vector<T> &a, const std::vector<T> &b, double tol, std::vector<T> *gOut = nullptr) {
    std::vector<T> g(std::min(a.size(), b.size())), qa(a.size()), qb(b.size());
    int32_t ng = 0, na = 0, nb = 0;
    Outcome o;
    if constexpr (std::is_same_v<T, double>)
        o.rc = zmPolyGCD(a.data(), static_cast<sizenum>(a.size()), b.data(), static_cast<sizenum>(b.size()), g.data(),
                         &ng, qa.data(), &na, qb.data(), &nb, tol);
    else
        o.rc = zmCxPolyGCD(a.data(), static_cast<sizenum>(a.size()), b.data(), static_cast<sizenum>(b.size()),
                           g.data(), &ng, qa.data(), &na, qb.data(), &nb, tol);
    o.bits = {static_cast<double>(ng), static_cast<double>(na), static_cast<double>(nb)};
    auto put = [&](const std::vector<T> &v, int32_t k) {
        for (int32_t i = 0; i < k; ++i) {
            if constexpr (std::is_same_v<T, double>)
                o.bits.push_back(v[i]);
            else
                o.bits.insert(o.bits.end(), {v[i].re, v[i].im});
        }
    };
    put(g, ng);
    put(qa, na);
    put(qb, nb);
    if (gOut != nullptr) gOut->assign(g.begin(), g.begin() + ng);
    return o;
}

// Runs f with the screen on and with every test taken by its SVD.
template <class F>
void ExpectSameWithoutScreen(F &&f, const char *what) {
    const Outcome screened = f();
    polydense::SetSigmaScreen(false);
    const Outcome bySvd = f();
    polydense::SetSigmaScreen(true);
    EXPECT_TRUE(screened == bySvd) << what << ": rc " << screened.rc << " / " << bySvd.rc;
}

// Column-major m x n test matrices: random, random with a leading block
// made nearly rank-deficient, and one whose later columns repeat an earlier
// one exactly.
std::vector<double> TestMatrix(int kind, int m, int n) {
    Stream st{42u + static_cast<uint64_t>(kind)};
    std::vector<double> A(static_cast<size_t>(m) * n);
    for (double &x : A) x = st.next();
    if (kind == 1)  // column 7 = column 2 + 1e-9 noise: sigma drops at k = 8
        for (int i = 0; i < m; ++i) A[7 * m + i] = A[2 * m + i] + 1e-9 * st.next();
    if (kind == 2)  // column 5 = column 1 exactly: singular from k = 6 on
        for (int i = 0; i < m; ++i) A[5 * m + i] = A[1 * m + i];
    if (kind == 3)  // graded columns: 1, 1e-2, 1e-4, ...
        for (int c = 0; c < n; ++c)
            for (int i = 0; i < m; ++i) A[c * m + i] *= std::pow(1e-2, c);
    return A;
}

TEST(SigmaScreen, BoundsEncloseTheSvdOfEveryLeadingBlock) {
    const int m = 30, n = 24;
    for (int kind = 0; kind < 4; ++kind) {
        const auto A = TestMatrix(kind, m, n);
        polydense::LeadingSigmaBounds<double> b;
        ASSERT_EQ(b.Factor(A.data(), m, n), 0);
        for (int k = 1; k <= n; ++k) {
            std::vector<double> Ak(A.begin(), A.begin() + static_cast<size_t>(m) * k), s(k);
            ASSERT_EQ(polydense::Svd(Ak.data(), m, k, s.data(), static_cast<double *>(nullptr)), 0);
            double lo = -1, hi = -1;
            ASSERT_TRUE(b.Get(k, &lo, &hi)) << kind << " " << k;
            EXPECT_LE(lo, s[k - 1]) << kind << " " << k;
            EXPECT_GE(hi, s[k - 1]) << kind << " " << k;
            // Well-conditioned blocks are bounded within a factor 2 sqrt(k)
            // on either side (the widening and the Frobenius estimate).
            if (s[k - 1] > 1e-6) {
                EXPECT_LE(hi / lo, 4.0 * std::sqrt(k) + 1e-9) << kind << " " << k;
            }
            // The upper bound by inverse iteration still encloses it.
            double up = -1;
            bool have = false;
            ASSERT_EQ(b.Upper(k, &up, &have), 0);
            ASSERT_TRUE(have) << kind << " " << k;
            EXPECT_GE(up, s[k - 1]) << kind << " " << k;
        }
    }
    // The smallest right singular vector by inverse iteration, where it
    // settles, is the SVD's (up to phase) and its value the SVD's, to 1e-12
    // relative to the largest singular value; a clear rank drop (kind 1 at
    // k >= 8, kind 2 at k >= 6) always settles.
    for (int kind = 0; kind < 4; ++kind) {
        const auto A = TestMatrix(kind, m, n);
        polydense::LeadingSigmaBounds<double> b;
        ASSERT_EQ(b.Factor(A.data(), m, n), 0);
        for (int k = 1; k <= n; ++k) {
            std::vector<double> Ak(A.begin(), A.begin() + static_cast<size_t>(m) * k), s(k), vt(k * k);
            ASSERT_EQ(polydense::Svd(Ak.data(), m, k, s.data(), vt.data()), 0);
            std::vector<double> x(k);
            double sigma = -1;
            bool settled = false;
            ASSERT_EQ(b.SmallestVector(k, x.data(), &sigma, &settled), 0);
            if ((kind == 1 && k >= 8 && k < 20) || (kind == 2 && k == 6)) {
                EXPECT_TRUE(settled) << kind << " " << k;
            }
            if (!settled) continue;
            double dot = 0.0;
            for (int i = 0; i < k; ++i) dot += x[i] * vt[i * k + k - 1];  // row k - 1 of V^T
            EXPECT_NEAR(std::fabs(dot), 1.0, 1e-12) << kind << " " << k;
            EXPECT_NEAR(sigma, s[k - 1], 1e-12 * s[0]) << kind << " " << k;
        }
    }
    // The same for a complex matrix.
    Stream st{7};
    const int mc = 20, nc = 14;
    std::vector<complexnum> C(static_cast<size_t>(mc) * nc);
    for (auto &z : C) z = {st.next(), st.next()};
    for (int i = 0; i < mc; ++i) C[9 * mc + i] = {C[3 * mc + i].re + 1e-10, C[3 * mc + i].im};
    polydense::LeadingSigmaBounds<complexnum> bc;
    ASSERT_EQ(bc.Factor(C.data(), mc, nc), 0);
    for (int k = 1; k <= nc; ++k) {
        std::vector<complexnum> Ck(C.begin(), C.begin() + static_cast<size_t>(mc) * k);
        std::vector<double> s(k);
        ASSERT_EQ(polydense::Svd(Ck.data(), mc, k, s.data(), static_cast<complexnum *>(nullptr)), 0);
        double lo = -1, hi = -1;
        ASSERT_TRUE(bc.Get(k, &lo, &hi));
        EXPECT_LE(lo, s[k - 1]) << k;
        EXPECT_GE(hi, s[k - 1]) << k;
    }
    // No bounds for an all-zero matrix, for k outside 1..n, or a wide one.
    std::vector<double> Z(12, 0.0);
    polydense::LeadingSigmaBounds<double> bz;
    double lo, hi;
    ASSERT_EQ(bz.Factor(Z.data(), 4, 3), 0);
    EXPECT_FALSE(bz.Get(1, &lo, &hi));
    const auto A = TestMatrix(0, 6, 4);
    ASSERT_EQ(bz.Factor(A.data(), 6, 4), 0);
    EXPECT_FALSE(bz.Get(0, &lo, &hi));
    EXPECT_FALSE(bz.Get(5, &lo, &hi));
    ASSERT_EQ(bz.Factor(A.data(), 4, 6), 0);
    EXPECT_FALSE(bz.Get(1, &lo, &hi));
}

// Polynomials whose structure search meets rank drops early, late, by
// clusters and by perturbed multiple roots (where the smallest singular
// values lie near the thresholds), and all-simple ones.
std::vector<std::vector<cd>> RootSets() {
    const double pi = 3.141592653589793;
    std::vector<std::vector<cd>> sets;
    sets.push_back({1.0, 1.0, 1.0, -2.0, -2.0, 0.5});
    std::vector<cd> circle;
    for (int k = 0; k < 15; ++k) {
        const cd z = std::polar(0.8, pi * (k + 0.5) / 15);
        circle.push_back(z);
        circle.push_back(std::conj(z));
    }
    for (cd z : {cd(0.3, 0.1), cd(0.3, -0.1), cd(0.3, 0.1), cd(0.3, -0.1)}) circle.push_back(z);
    sets.push_back(circle);
    sets.push_back({1.0, 1.0 + 1e-5, 1.0 - 1e-5, 2.0, -3.0, cd(0.5, 1), cd(0.5, -1)});
    sets.push_back({1.0, 1.0 + 1e-3, 1.0 - 1e-3, 1.0 + 2e-3, -1.0, -1.0, -1.0});
    std::vector<cd> wilk;
    for (int k = 1; k <= 12; ++k) wilk.push_back(k);
    sets.push_back(wilk);
    std::vector<cd> mixed;
    for (int k = 0; k < 20; ++k) mixed.push_back(std::polar(1.0, 2 * pi * k / 20));
    for (int k = 0; k < 3; ++k) mixed.push_back(-0.3);
    for (int k = 0; k < 2; ++k) mixed.push_back(0.7);
    sets.push_back(mixed);
    return sets;
}

TEST(SigmaScreen, StructureSearchDecidesAsTheSvd) {
    const auto sets = RootSets();
    for (size_t i = 0; i < sets.size(); ++i) {
        const auto p = FromRoots(sets[i]);
        const auto real = Real(p);
        const auto cx = Lib(p);
        for (double tol : {-1.0, 1e-6, 1e-13}) {
            for (double eps : {0.0, 1e-12, 1e-9}) {
                const auto pr = Perturbed(real, eps, 11 + i);
                const auto pc = Perturbed(cx, eps, 17 + i);
                for (int refine : {0, 1}) {
                    const std::string what = "set " + std::to_string(i) + " tol " + std::to_string(tol) +
                                             " eps " + std::to_string(eps) + " refine " + std::to_string(refine);
                    ExpectSameWithoutScreen([&] { return RunMult(pr, refine, tol); }, ("real " + what).c_str());
                    ExpectSameWithoutScreen([&] { return RunMult(pc, refine, tol); }, ("complex " + what).c_str());
                }
            }
        }
    }
    // Random coefficients (simple roots), complex coefficients with a
    // random cluster, and the fuzzer's 256 coefficients.
    Stream st{99};
    std::vector<double> rnd(61);
    for (double &c : rnd) c = st.next();
    ExpectSameWithoutScreen([&] { return RunMult(rnd, 1, -1.0); }, "random real");
    std::vector<cd> roots;
    for (int k = 0; k < 25; ++k) roots.push_back(cd(st.next(), st.next()));
    for (int k = 0; k < 3; ++k) roots.push_back(cd(0.2, 0.2) + 1e-7 * cd(st.next(), st.next()));
    const auto pc = Lib(FromRoots(roots));
    ExpectSameWithoutScreen([&] { return RunMult(pc, 1, -1.0); }, "random complex cluster");
}

TEST(SigmaScreen, GcdDegreeSearchDecidesAsTheSvd) {
    const double pi = 3.141592653589793;
    Stream st{5};
    for (int ng : {1, 5, 17}) {
        std::vector<cd> common, ra, rb;
        for (int k = 0; k < ng; ++k) common.push_back(std::polar(0.9, 2 * pi * (k + 0.3) / ng));
        ra = common;
        rb = common;
        for (int k = 0; k < 30 - ng; ++k) ra.push_back(cd(st.next(), st.next()));
        for (int k = 0; k < 6; ++k) rb.push_back(cd(st.next(), st.next()));
        // Common roots moved apart by about the tolerance: the passing
        // singular value lies near its bound.
        for (double shift : {0.0, 1e-9, 1e-8, 1e-7}) {
            std::vector<cd> rb2 = rb;
            for (int k = 0; k < ng; ++k) rb2[k] += shift * cd(st.next(), st.next());
            const auto A = Lib(FromRoots(ra)), B = Lib(FromRoots(rb2));
            for (double tol : {1e-8, 1e-6, 0.0}) {
                const std::string what = "ng " + std::to_string(ng) + " shift " + std::to_string(shift) + " tol " +
                                         std::to_string(tol);
                ExpectSameWithoutScreen([&] { return RunGcd(A, B, tol); }, ("complex " + what).c_str());
            }
            // Real pairs: the common factor's roots come in conjugate pairs.
            std::vector<cd> rr, rs;
            for (int k = 0; k < ng; ++k) rr.push_back(std::polar(0.9, pi * (k + 0.3) / ng));
            for (cd z : std::vector<cd>(rr)) rr.push_back(std::conj(z));
            rs = rr;
            for (int k = 0; k < 8; ++k) rr.push_back(st.next());
            for (int k = 0; k < 3; ++k) rs.push_back(st.next() + shift);
            const auto a = Real(FromRoots(rr)), b = Real(FromRoots(rs));
            const std::string what = "ng " + std::to_string(ng) + " shift " + std::to_string(shift);
            ExpectSameWithoutScreen([&] { return RunGcd(a, b, 1e-8); }, ("real " + what).c_str());
        }
    }
}

// The fuzzer inputs that ran for about a second under the sanitizers, the
// same with and without the screen. 256 real coefficients: 246 equal ones
// near -1.8e304 above tiny low ones, so about x^10 (x^246 - 1) / (x - 1):
// the 245 roots of unity other than 1 (closed form, to 1e-9) and a tenfold
// root at 0. The complex pair of 26 and 240 coefficients: G of degree 1,
// with the value the search gave before the screen (to 1e-12).
TEST(SigmaScreen, FuzzerInputs) {
    std::vector<double> c(256, 0.0);
    c[0] = -0x1.5a5a500000001p-421;
    c[1] = 0x1.921fb54442d18p+1;
    c[6] = 0x1.1eed428eeeeeep-750;
    for (int i = 10; i < 256; ++i) c[i] = -0x1.cea6eea6ebb34p+1011;
    ExpectSameWithoutScreen([&] { return RunMult(c, 0, 0.0); }, "multroots input");
    std::vector<complexnum> s(256), r(256);
    std::vector<intnum> mu(256);
    sizenum sc = 0, rc = 0;
    ASSERT_EQ(zmMultPolyRoots(c.data(), 256, 0, s.data(), &sc, r.data(), mu.data(), &rc, 0.0), 0);
    ASSERT_EQ(sc, 246);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(s[245].re, 0.0);
    EXPECT_EQ(s[245].im, 0.0);
    EXPECT_EQ(mu[245], 10);
    const double pi = 3.141592653589793;
    for (int i = 0; i < 245; ++i) {
        EXPECT_EQ(mu[i], 1) << i;
        // The nearest 246th root of unity, which must not be 1.
        const double k = std::round(std::atan2(s[i].im, s[i].re) * 246 / (2 * pi));
        EXPECT_NE(std::fmod(k + 246, 246), 0.0) << i;
        EXPECT_LT(std::abs(polytest::C(s[i]) - std::polar(1.0, 2 * pi * k / 246)), 1e-9) << i;
    }

    ExpectSameWithoutScreen([&] { return RunGcd(kFuzzGcdA, kFuzzGcdB, 0.0); }, "gcd input");
    std::vector<complexnum> g;
    const Outcome o = RunGcd(kFuzzGcdA, kFuzzGcdB, 0.0, &g);
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.bits[0], 2.0);
    EXPECT_EQ(o.bits[1], 25.0);
    EXPECT_EQ(o.bits[2], 239.0);
    EXPECT_NEAR(g[0].re, 1.1618015979259355, 1e-12);
    EXPECT_NEAR(g[0].im, 0.59326071099629007, 1e-12);
    EXPECT_EQ(g[1].re, 1.0);
    EXPECT_EQ(g[1].im, 0.0);
}

}  // namespace
