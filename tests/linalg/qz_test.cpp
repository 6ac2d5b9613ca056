// QZ decomposition, generalized eigenproblems and the generalized SVD:
// LAPACK-style scaled residuals of every factorisation (A = Q S Z^H,
// B = Q T Z^H, beta A v = alpha B v, A = U C Q^T, B = V S Q^T), the shapes
// of the forms, the sort orders, scipy.linalg.eigvals(A, B) as a convention
// check (qz_reference.inc), and the codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "linalg/gsvd.h"
#include "linalg/qz.h"
#include "residual.h"
#include "zm/errors.h"

namespace {

#include "qz_reference.inc"

using lt::Kind;
using lt::Mat;
using cd = std::complex<double>;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// These two overloads let the residual code below treat double and complexnum elements alike, as
// std::complex values.
cd C(complexnum z) { return {z.re, z.im}; }
cd C(double x) { return {x, 0.0}; }

template <class T>
Mat<T> Identity(int64_t n) {
    Mat<T> I(n, n);
    for (int64_t i = 0; i < n; ++i) I(i, i) = lt::FromReal<T>(1.0);
    return I;
}

// One QZ result with its outputs.
template <class T>
struct Qz {
    // T_ is the triangular factor belonging to B; the underscore keeps it apart from the template
    // parameter T. All matrices are n x n.
    Mat<T> S, T_, Q, Z, vr, vl;
    std::vector<complexnum> alpha;
    // beta has the element type of the pencil, so it is real for a real pencil and complex for a
    // complex one, while alpha is complex in both cases.
    std::vector<T> beta;
    errnum rc = 0;
};

// Runs the real or complex core with fresh outputs. When vectors is false the core gets null
// pointers and vr and vl keep their initial zeros, so EigenResidual may only be used on results
// obtained with vectors set.
template <class T>
Qz<T> RunQz(const Mat<T> &A, const Mat<T> &B, intnum qLayout, intnum schurForm, intnum ordering, bool vectors) {
    const int64_t n = A.r;
    Qz<T> r;
    r.S = r.T_ = r.Q = r.Z = r.vr = r.vl = Mat<T>(n, n);
    r.alpha.resize(n);
    r.beta.resize(n);
    if constexpr (std::is_same_v<T, double>) {
        r.rc = zmTmiQZ(A.v.data(), B.v.data(), n, qLayout, schurForm, ordering, 0, r.S.data(), r.T_.data(), r.Q.data(),
                       r.Z.data(), r.alpha.data(), r.beta.data(), vectors ? r.vr.data() : nullptr,
                       vectors ? r.vl.data() : nullptr);
    } else {
        r.rc = zmCxTmiQZ(A.v.data(), B.v.data(), n, qLayout, schurForm, ordering, r.S.data(), r.T_.data(), r.Q.data(),
                         r.Z.data(), r.alpha.data(), r.beta.data(), vectors ? r.vr.data() : nullptr,
                         vectors ? r.vl.data() : nullptr);
    }
    return r;
}

// A zero beta makes this quotient infinite or NaN, so callers test beta separately before they
// rely on the value.
cd Lambda(const Qz<double> &r, int64_t k) { return C(r.alpha[k]) / r.beta[k]; }
cd Lambda(const Qz<complexnum> &r, int64_t k) { return C(r.alpha[k]) / C(r.beta[k]); }

// Right eigenvector k as complex values (the real layout keeps a pair in
// two columns: real and imaginary part of the first one's vector; the
// second's is its conjugate).
std::vector<cd> Vector(const Qz<double> &r, int64_t k) {
    const int64_t n = r.vr.r;
    std::vector<cd> v(n);
    // Pairs are found from the start: a non-zero imaginary part opens one.
    bool second = false;
    // A non-zero imaginary part alone does not tell which half of a pair k is, so pairs are walked
    // from column 0. With a real value at 0 and a pair at 1 and 2, k = 2 meets the pair at i = 1,
    // and i + 1 == k marks it as second. For k = 3 the partner is skipped and second stays false.
    for (int64_t i = 0; i < k; ++i)
        if (r.alpha[i].im != 0.0) second = (i + 1 == k) ? true : (++i, false);
    // j is the first column of the pair, which holds the real part for both members; column j + 1
    // holds the imaginary part and is negated for the second member.
    const int64_t j = second ? k - 1 : k;
    for (int64_t i = 0; i < n; ++i)
        v[i] = r.alpha[k].im == 0.0 ? cd(r.vr(i, k), 0.0) : cd(r.vr(i, j), second ? -r.vr(i, j + 1) : r.vr(i, j + 1));
    return v;
}
// The complex layout needs no unpacking: column k is eigenvector k.
std::vector<cd> Vector(const Qz<complexnum> &r, int64_t k) {
    std::vector<cd> v(r.vr.r);
    for (int64_t i = 0; i < r.vr.r; ++i) v[i] = C(r.vr(i, k));
    return v;
}

// max over k of |beta A v - alpha B v| / (max|alpha|,|beta|) |(A, B)| |v| n
// eps).
template <class T>
double EigenResidual(const Mat<T> &A, const Mat<T> &B, const Qz<T> &r) {
    const int64_t n = A.r;
    // The larger of the two norms is used, so a pencil whose matrices differ much in size is
    // judged against the dominant one.
    const double scale = std::max(lt::Norm1(A), lt::Norm1(B)) * static_cast<double>(n) * lt::kEps;
    double worst = 0.0;
    for (int64_t k = 0; k < n; ++k) {
        const std::vector<cd> v = Vector(r, k);
        // Working with beta A - alpha B instead of A - lambda B avoids a division, so infinite
        // eigenvalues are checked as well: with beta = 0 the condition becomes B v = 0.
        const cd a = C(r.alpha[k]), b = C(r.beta[k]);
        double res = 0.0, vn = 0.0;
        for (int64_t i = 0; i < n; ++i) {
            cd s = 0.0;
            for (int64_t j = 0; j < n; ++j) s += (b * C(A(i, j)) - a * C(B(i, j))) * v[j];
            res += std::abs(s);
            vn += std::abs(v[i]);
        }
        // Dividing by the norm of v and by the larger of |alpha| and |beta| removes their free
        // scaling. This needs a non-zero v and a pair that is not 0, 0.
        worst = std::max(worst, res / (vn * scale * std::max(std::abs(a), std::abs(b))));
    }
    return worst;
}

// Checks A = Q S Z^H and B = Q T_ Z^H, that Q and Z are orthonormal, and the shape of both forms.
// It expects Q itself, so r must come from a run with qLayout 1.
template <class T>
void CheckFactorisation(const Mat<T> &A, const Mat<T> &B, const Qz<T> &r, bool hessenberg) {
    const int64_t n = A.r;
    EXPECT_LT(lt::Residual(A, lt::Multiply(lt::Multiply(r.Q, r.S), lt::Adjoint(r.Z)), n), lt::kResidualBound);
    EXPECT_LT(lt::Residual(B, lt::Multiply(lt::Multiply(r.Q, r.T_), lt::Adjoint(r.Z)), n), lt::kResidualBound);
    EXPECT_LT(lt::Orthogonality(r.Q), lt::kResidualBound);
    EXPECT_LT(lt::Orthogonality(r.Z), lt::kResidualBound);
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < i; ++j) {
            EXPECT_EQ(lt::Abs(r.T_(i, j)), 0.0) << i << "," << j;
            // T_ must be exactly triangular in every form. S may keep its first subdiagonal in the
            // Hessenberg form and in the real Schur form, but a complex Schur form must be zero
            // there too.
            if (j < i - 1 || (!hessenberg && !std::is_same_v<T, double>)) {
                EXPECT_EQ(lt::Abs(r.S(i, j)), 0.0);
            }
        }
    if constexpr (std::is_same_v<T, double>) {
        // Quasi-triangular: a subdiagonal entry only inside a conjugate pair.
        if (!hessenberg)
            for (int64_t i = 1; i < n; ++i)
                if (r.S(i, i - 1) != 0.0) {
                    // A non-zero S(i, i - 1) ties rows i - 1 and i into a 2 x 2 block, which is
                    // only allowed when its two eigenvalues are complex.
                    EXPECT_NE(r.alpha[i].im, 0.0) << i;
                }
    }
}

// The eigenvalues in the order the sort promises (beta = 0 counts as larger
// than every finite value).
template <class T>
void CheckOrder(const Qz<T> &r, intnum ordering) {
    // Orderings 1 and 2 compare real parts, 3 and 4 moduli; odd ones ascend and even ones descend.
    // An exactly zero beta is mapped to +infinity whatever its alpha.
    auto key = [&](int64_t k) {
        const cd l = Lambda(r, k);
        const double b = std::abs(C(r.beta[k]));
        if (b == 0.0) return kInf;
        return ordering <= 2 ? l.real() : std::abs(l);
    };
    for (size_t k = 1; k < r.alpha.size(); ++k) {
        const double a = key(static_cast<int64_t>(k) - 1), b = key(static_cast<int64_t>(k));
        // The two members of a conjugate pair have the same key in theory, so the comparison
        // leaves room for rounding.
        const double tol = 1e-12 * (1.0 + std::fabs(a));
        if (ordering == 1 || ordering == 3)
            EXPECT_LE(a, b + tol) << k;
        else
            EXPECT_GE(a, b - tol) << k;
    }
}

template <class T>
void FactorisationsAndOrders(uint64_t seed) {
    for (int64_t n : {1, 2, 5, 8}) {
        // The seeds of A and B differ for every size: seed 40 with n = 5 gives 45 and 125.
        const Mat<T> A = lt::Make<T>(n, n, Kind::kRandom, seed + n), B = lt::Make<T>(n, n, Kind::kRandom, seed * 3 + n);
        // Ordering 0 requests no sorting, so its factorisation and eigenvectors are checked but
        // the order of its eigenvalues is not.
        for (intnum ordering = 0; ordering <= 4; ++ordering) {
            SCOPED_TRACE(testing::Message() << "n " << n << " ordering " << ordering);
            const Qz<T> r = RunQz(A, B, 1, 1, ordering, true);
            ASSERT_EQ(r.rc, 0);
            CheckFactorisation(A, B, r, false);
            EXPECT_LT(EigenResidual(A, B, r), lt::kResidualBound);
            if (ordering > 0) CheckOrder(r, ordering);
        }
        const Qz<T> h = RunQz(A, B, 1, 0, 3, false);  // Hessenberg-triangular, ordering ignored
        ASSERT_EQ(h.rc, 0);
        CheckFactorisation(A, B, h, true);
        const Qz<T> t = RunQz(A, B, 0, 1, 0, false);  // Q' = Q^H
        // Both runs solve the same pencil and differ only in qLayout, so the adjoint of this Q has
        // to match the matrix returned for layout 0.
        const Qz<T> q = RunQz(A, B, 1, 1, 0, false);
        EXPECT_LT(lt::Residual(lt::Adjoint(q.Q), t.Q, n), 1.0);
    }
}

TEST(QZ, RealFactorisationsEigenvectorsAndOrders) { FactorisationsAndOrders<double>(40); }
TEST(QZ, ComplexFactorisationsEigenvectorsAndOrders) { FactorisationsAndOrders<complexnum>(90); }

// scipy.linalg.eigvals(A, B) as sets (finite values; infinite ones counted).
TEST(QZ, EigenvaluesAgainstScipy) {
    for (const auto &ref : kQzRefs) {
        SCOPED_TRACE(ref.name);
        const int64_t n = ref.n;
        std::vector<cd> got;
        int infinite = 0;
        if (!ref.complex) {
            Mat<double> A(n, n), B(n, n);
            for (int64_t i = 0; i < n * n; ++i) A.v[i] = ref.a[i].re, B.v[i] = ref.b[i].re;
            const Qz<double> r = RunQz(A, B, 1, 1, 0, true);
            ASSERT_EQ(r.rc, 0);
            EXPECT_LT(EigenResidual(A, B, r), lt::kResidualBound);
            // The cast to void gives both branches of the conditional the same type, since
            // push_back returns nothing. Infinite eigenvalues are only counted, because they have
            // no value to compare.
            for (int64_t k = 0; k < n; ++k) r.beta[k] == 0.0 ? (void)++infinite : got.push_back(Lambda(r, k));
        } else {
            Mat<complexnum> A(n, n), B(n, n);
            for (int64_t i = 0; i < n * n; ++i) A.v[i] = ref.a[i], B.v[i] = ref.b[i];
            const Qz<complexnum> r = RunQz(A, B, 1, 1, 0, true);
            ASSERT_EQ(r.rc, 0);
            EXPECT_LT(EigenResidual(A, B, r), lt::kResidualBound);
            for (int64_t k = 0; k < n; ++k)
                std::abs(C(r.beta[k])) == 0.0 ? (void)++infinite : got.push_back(Lambda(r, k));
        }
        EXPECT_EQ(infinite, ref.infinite);
        std::vector<cd> want;
        for (const complexnum z : ref.finite) want.push_back(C(z));
        // The counts must agree before values are matched, as the search below looks only from the
        // wanted values to the computed ones.
        ASSERT_EQ(got.size(), want.size());
        for (const cd w : want) {
            double best = kInf;
            // Each reference value is matched with the nearest computed one, since unsorted
            // results have no agreed order. The tolerance is relative for large values and
            // absolute near zero.
            for (const cd g : got) best = std::min(best, std::abs(g - w));
            EXPECT_LT(best, 1e-10 * (1.0 + std::abs(w))) << w;
        }
    }
}

TEST(QZ, SpecialPencilsAndCodes) {
    // A = B = I: every lambda 1, Q S Z^T = I.
    const Mat<double> I3 = Identity<double>(3);
    Qz<double> r = RunQz(I3, I3, 1, 1, 1, true);
    ASSERT_EQ(r.rc, 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::abs(Lambda(r, k) - 1.0), 0.0, 1e-15);
    CheckFactorisation(I3, I3, r, false);
    // B singular: beta = 0 moves last with ordering 1, first with 2.
    Mat<double> A = lt::Make<double>(4, 4, Kind::kRandom, 7), B = lt::Make<double>(4, 4, Kind::kRandom, 8);
    // Repeating row 0 as row 3 makes B singular, so one eigenvalue is infinite. Its beta may come
    // out as a rounding error instead of an exact zero, hence the bound scaled by the norm of B.
    for (int j = 0; j < 4; ++j) B(3, j) = B(0, j);
    for (intnum ordering : {1, 2}) {
        r = RunQz(A, B, 1, 1, ordering, false);
        ASSERT_EQ(r.rc, 0);
        const int64_t at = ordering == 1 ? 3 : 0;
        EXPECT_LT(std::fabs(r.beta[at]), 1e-14 * lt::Norm1(B)) << ordering;
        CheckFactorisation(A, B, r, false);
    }
    // A = B = 0: a singular pencil; sorting is skipped with +20005.
    const Mat<double> Z(3, 3);
    // Without sorting, the zero pencil is an ordinary success. The same pencil with an ordering
    // returns the warning, yet alpha and beta must still be delivered, all exactly zero.
    EXPECT_EQ(RunQz(Z, Z, 1, 1, 0, false).rc, 0);
    r = RunQz(Z, Z, 1, 1, 1, false);
    EXPECT_EQ(r.rc, kWarnUnsortedPencil);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(r.alpha[k].re == 0.0 && r.alpha[k].im == 0.0 && r.beta[k] == 0.0);
    const Mat<complexnum> Zc(3, 3);
    EXPECT_EQ(RunQz(Zc, Zc, 1, 1, 4, false).rc, kWarnUnsortedPencil);
    // Codes, the ordering first.
    Mat<double> bad = I3;
    bad(1, 1) = kNaN;
    // The matrix holds a NaN as well, so the selector code shows that the ordering is examined
    // before the elements are.
    EXPECT_EQ(RunQz(bad, I3, 1, 1, 5, false).rc, kErrSelector);
    EXPECT_EQ(RunQz(I3, I3, 1, 1, -1, false).rc, kErrSelector);
    EXPECT_EQ(RunQz(I3, bad, 1, 1, 0, false).rc, kErrInfOrNaN);
    bad(1, 1) = kInf;
    EXPECT_EQ(RunQz(bad, I3, 1, 1, 0, false).rc, kErrInfOrNaN);
    complexnum alpha[1];
    double beta[1];
    EXPECT_EQ(
        zmTmiQZ(nullptr, nullptr, 0, 1, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, alpha, beta, nullptr, nullptr),
        kErrEmptyInput);
    // alpha and beta have room for one element while n is 3, so the call must refuse the infinity
    // before it writes a result.
    EXPECT_EQ(zmGenEigenEx(I3.v.data(), bad.v.data(), 3, alpha, beta, nullptr, nullptr), kErrInfOrNaN);
}

// zmQZ80's complex eigenvectors of a real pencil with complex eigenvalues:
// a pair's columns are conjugates, and each satisfies beta A v = alpha B v.
TEST(QZ, ComplexEigenvectorsOfARealPencil) {
    Mat<double> A(2, 2), B = Identity<double>(2);
    // The characteristic equation of [[0, -2], [1, 0]] is lambda^2 + 2 = 0, which gives the purely
    // imaginary pair.
    A(0, 1) = -2.0, A(1, 0) = 1.0;  // eigenvalues +-i sqrt(2)
    std::vector<complexnum> alpha(2), vr(4);
    std::vector<double> beta(2);
    ASSERT_EQ(zmQZ80(A.v.data(), B.v.data(), 2, 1, 0, nullptr, nullptr, nullptr, nullptr, alpha.data(), beta.data(),
                     vr.data(), nullptr),
              0);
    // vr is stored by rows, so elements i * 2 and i * 2 + 1 are row i of the two eigenvectors.
    // They must be conjugates exactly, not just to rounding.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(vr[i * 2].re, vr[i * 2 + 1].re);
        EXPECT_EQ(vr[i * 2].im, -vr[i * 2 + 1].im);
    }
    for (int k = 0; k < 2; ++k) {
        // The division is allowed because B is the identity, so neither eigenvalue is infinite.
        const cd l = C(alpha[k]) / beta[k];
        EXPECT_NEAR(std::abs(l), std::sqrt(2.0), 1e-15);
        for (int i = 0; i < 2; ++i) {
            cd s = 0.0;
            for (int j = 0; j < 2; ++j) s += A(i, j) * C(vr[j * 2 + k]) - l * B(i, j) * C(vr[j * 2 + k]);
            EXPECT_LT(std::abs(s), 1e-15);
        }
    }
}

TEST(QZ, OutOfOrderTable) {
    // x1 / b1 and x2 / b2 are neighbouring eigenvalues, and want says whether they stand in the
    // wrong order. With ordering 1, 2/1 before 1/1 is wrong, but 2/-1 = -2 before 1 is right. With
    // ordering 3 the same -2 counts as 2 and is wrong. A zero b counts as infinite, 0/0 is never
    // out of order, and neither are orderings 0 and 7.
    struct Case {
        intnum ordering;
        double x1, x2, b1, b2;
        bool want;
    };
    const Case cases[] = {
        {1, 2, 1, 1, 1, true},  {1, 1, 2, 1, 1, false}, {1, 2, 1, -1, 1, false}, {1, -2, 1, -1, 1, true},
        {1, 1, 5, 0, 1, true},  {1, 1, 5, 1, 0, false}, {1, 0, 0, 0, 0, false},  {2, 1, 2, 1, 1, true},
        {2, 5, 1, 1, 0, true},  {2, 5, 1, 0, 1, false}, {3, 2, 1, -1, 1, true},  {4, 1, 2, -1, 1, true},
        {0, 2, 1, 1, 1, false}, {7, 2, 1, 1, 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GenEigenvalueOutOfOrder(c.ordering, c.x1, c.x2, c.b1, c.b2), c.want)
            << c.ordering << " " << c.x1 << " " << c.x2 << " " << c.b1 << " " << c.b2;
}

// ---------------------------------------------------------------- GSVD

template <class T>
struct Gsvd {
    std::vector<double> sigma;
    Mat<T> U, V, Q;
    // The factors C and S are real even for complex input, which is why CheckGsvd widens them
    // before multiplying.
    Mat<double> Cm, Sm;
    errnum rc = 0;
};

template <class T>
Gsvd<T> RunGsvd(const Mat<T> &A, const Mat<T> &B, intnum full) {
    const int64_t m = A.r, p = B.r, n = A.c;
    // full selects square U and V, otherwise they are cut to min(rows, n) columns. For m = 5, p =
    // 4, n = 3 the reduced U is 5 x 3 and V 4 x 3, while the full ones are 5 x 5 and 4 x 4. C and
    // S take their row counts from the same sizes.
    const int64_t kA = full ? m : std::min(m, n), kB = full ? p : std::min(p, n);
    Gsvd<T> g;
    g.sigma.resize(n);
    g.U = Mat<T>(m, kA), g.V = Mat<T>(p, kB), g.Q = Mat<T>(n, n);
    g.Cm = Mat<double>(kA, n), g.Sm = Mat<double>(kB, n);
    if constexpr (std::is_same_v<T, double>)
        g.rc = zmGSVD(A.v.data(), B.v.data(), m, p, n, full, g.sigma.data(), g.U.data(), g.V.data(), g.Q.data(),
                      g.Cm.data(), g.Sm.data());
    else
        g.rc = zmCxGSVD(A.v.data(), B.v.data(), m, p, n, full, g.sigma.data(), g.U.data(), g.V.data(), g.Q.data(),
                        g.Cm.data(), g.Sm.data());
    return g;
}

// Turns a real factor into the element type of U, V and Q, so that all factors of a product have
// the same type.
template <class T>
Mat<T> Widen(const Mat<double> &M) {
    Mat<T> W(M.r, M.c);
    for (size_t i = 0; i < M.v.size(); ++i) W.v[i] = lt::FromReal<T>(M.v[i]);
    return W;
}

// A = U C Q^H, B = V S Q^H, U and V orthonormal, C^2 + S^2 = 1 on the
// generalized pairs (sigma finite), sigma = C/S there.
template <class T>
void CheckGsvd(const Mat<T> &A, const Mat<T> &B, intnum full) {
    const Gsvd<T> g = RunGsvd(A, B, full);
    ASSERT_EQ(g.rc, 0);
    const int64_t n = A.c, big = std::max({A.r, B.r, n});
    EXPECT_LT(lt::Residual(A, lt::Multiply(lt::Multiply(g.U, Widen<T>(g.Cm)), lt::Adjoint(g.Q)), big),
              lt::kResidualBound);
    EXPECT_LT(lt::Residual(B, lt::Multiply(lt::Multiply(g.V, Widen<T>(g.Sm)), lt::Adjoint(g.Q)), big),
              lt::kResidualBound);
    EXPECT_LT(lt::Orthogonality(g.U), lt::kResidualBound);
    EXPECT_LT(lt::Orthogonality(g.V), lt::kResidualBound);
    // K counts the leading infinite values, the pairs in which s is zero. They are left out of the
    // checks on c and s below, since c / s would divide by zero.
    int64_t K = 0;
    while (K < n && std::isinf(g.sigma[K])) ++K;
    // The loop ends at the first value that is not finite, because a rank-deficient stack of A and
    // B leaves trailing 0/0 entries.
    for (int64_t i = K; i < n && std::isfinite(g.sigma[i]); ++i) {
        // C has its entries on the main diagonal, but those of S start in row 0 at column K. When
        // A has too few rows, c is 0. For a random 1 x 3 pair sigma is +Inf, 0, NaN: K = 1, and i
        // = 1 gives c = 0 and s = S(0, 1).
        const double c = i < g.Cm.r ? g.Cm(i, i) : 0.0, s = g.Sm(i - K, i);
        EXPECT_NEAR(c * c + s * s, 1.0, 1e-14) << i;
        EXPECT_NEAR(g.sigma[i], c / s, 1e-13 * (1.0 + g.sigma[i])) << i;
    }
}

template <class T>
void GsvdShapes() {
    struct Shape {
        int64_t m, p, n;
    };
    // The shapes vary which matrix has fewer rows than columns. With m = 6, p = 2, n = 4 the rank
    // of B is at most 2, so infinite values must occur; with 1, 1, 3 even the stacked matrix has
    // rank below n.
    for (const Shape s : {Shape{5, 4, 3}, Shape{3, 4, 5}, Shape{2, 6, 4}, Shape{6, 2, 4}, Shape{1, 1, 3}})
        for (intnum full : {0, 1}) {
            SCOPED_TRACE(testing::Message() << s.m << " " << s.p << " " << s.n << " full " << full);
            CheckGsvd(lt::Make<T>(s.m, s.n, Kind::kRandom, 3 + s.m), lt::Make<T>(s.p, s.n, Kind::kRandom, 5 + s.p),
                      full);
        }
}

TEST(GSVD, RealDefiningRelations) { GsvdShapes<double>(); }
TEST(GSVD, ComplexDefiningRelations) { GsvdShapes<complexnum>(); }

TEST(GSVD, SpecialPairsAndCodes) {
    // A = B = I: K = 0, L = 2, every sigma 1.
    Gsvd<double> g = RunGsvd(Identity<double>(2), Identity<double>(2), 0);
    ASSERT_EQ(g.rc, 0);
    for (double s : g.sigma) EXPECT_NEAR(s, 1.0, 1e-15);
    // B = 0 with A of full column rank: every sigma +Inf, S zero.
    const Mat<double> A = lt::Make<double>(4, 3, Kind::kRandom, 21), Zero(2, 3);
    g = RunGsvd(A, Zero, 1);
    ASSERT_EQ(g.rc, 0);
    for (double s : g.sigma) EXPECT_EQ(s, kInf);
    for (double s : g.Sm.v) EXPECT_EQ(s, 0.0);
    CheckGsvd(A, Zero, 1);
    // Rank-deficient stack: the trailing sigma are 0/0.
    Mat<double> A1(2, 3), B1(2, 3);
    // A1 only uses column 0 and B1 only column 1, so the stack has rank 2. Column 2 is zero in
    // both, and its pair 0/0 appears as NaN in the last position.
    A1(0, 0) = 1.0, B1(1, 0) = 2.0;
    g = RunGsvd(A1, B1, 0);
    ASSERT_EQ(g.rc, 0);
    EXPECT_TRUE(std::isnan(g.sigma[2]));
    CheckGsvd(A1, B1, 0);
    // Codes.
    double sigma[3];
    // The value 2 for full is refused; only 0 and 1 are used as valid choices in these tests.
    EXPECT_EQ(zmGSVD(A.v.data(), Zero.v.data(), 4, 2, 3, 2, sigma, nullptr, nullptr, nullptr, nullptr, nullptr),
              kErrSelector);
    Mat<double> bad = Zero;
    bad(1, 2) = kInf;
    EXPECT_EQ(zmGSVD(A.v.data(), bad.v.data(), 4, 2, 3, 0, sigma, nullptr, nullptr, nullptr, nullptr, nullptr),
              kErrInfOrNaN);
    // The infinity in bad is still there, but an empty B with p = 0 must be reported as empty
    // input.
    EXPECT_EQ(zmGSVD(A.v.data(), bad.v.data(), 4, 0, 3, 0, sigma, nullptr, nullptr, nullptr, nullptr, nullptr),
              kErrEmptyInput);
    // Values only: the same sigma.
    g = RunGsvd(A, lt::Make<double>(2, 3, Kind::kRandom, 22), 0);
    // Null factor pointers ask for sigma alone. Seed 22 is used again so that B is the same matrix
    // as in the full run above.
    ASSERT_EQ(zmGSVD(A.v.data(), lt::Make<double>(2, 3, Kind::kRandom, 22).v.data(), 4, 2, 3, 0, sigma, nullptr,
                     nullptr, nullptr, nullptr, nullptr),
              0);
    for (int i = 0; i < 3; ++i) {
        // The difference of two infinities is NaN, so infinite values are compared for equality
        // and only finite ones with a tolerance.
        if (std::isinf(g.sigma[i]))
            EXPECT_EQ(sigma[i], g.sigma[i]);
        else
            EXPECT_NEAR(sigma[i], g.sigma[i], 1e-14 * (1.0 + std::fabs(g.sigma[i])));
    }
}

}  // namespace
