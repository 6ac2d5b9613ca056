/*
 * Finds minimum-norm least-squares solutions for real and complex matrices. The public functions
 * lead into one template, which refuses empty or non-finite input and then picks a route. Real
 * systems normally go to LAPACK's dgelsd on column-major copies; complex ones, and real ones of
 * the shapes named by LSQUsesSVD, apply explicit SVD factors to B. Both routes share one threshold
 * rule and report a reduced rank as a warning after writing X.
 */
#include "linalg/lstsq.h"

#include <cmath>
#include <type_traits>

#include "linalg/protocol.h"
#include "linalg/svd.h"

namespace {

using la::Aligned;
using I = lapack_int;

constexpr double kEps = 2.220446049250313e-16;  // 2^-52

// The one tolerance rule of both paths: zero, negative or NaN selects eps.
// dgelsd itself replaces an RCOND of 0 by eps, so 0 cannot mean "exact
// zeros only" there; the SVD path follows it.
double Relative(double tol) { return tol > 0.0 ? tol : kEps; }

errnum Svd(const double *A, sizenum m, sizenum n, double *U, double *s, double *V) {
    return zmSVD(A, m, n, U, s, V, 0);
}
errnum Svd(const complexnum *A, sizenum m, sizenum n, complexnum *U, double *s, complexnum *V) {
    return zmCxSVD(A, m, n, U, s, V, 0);
}
void Gemm(bool adjA, int64_t M, int64_t N, int64_t K, const double *A, int64_t lda, const double *B, int64_t ldb,
          double *C, int64_t ldc) {
    cblas_dgemm(CblasRowMajor, adjA ? CblasTrans : CblasNoTrans, CblasNoTrans, M, N, K, 1.0, A, lda, B, ldb, 0.0, C,
                ldc);
}
// The complex CBLAS call takes its scalars by pointer, and the adjoint means conjugate transpose
// here, which U^H requires.
void Gemm(bool adjA, int64_t M, int64_t N, int64_t K, const complexnum *A, int64_t lda, const complexnum *B,
          int64_t ldb, complexnum *C, int64_t ldc) {
    const complexnum one{1.0, 0.0}, zero{0.0, 0.0};
    cblas_zgemm(CblasRowMajor, adjA ? CblasConjTrans : CblasNoTrans, CblasNoTrans, M, N, K, &one, A, lda, B, ldb,
                &zero, C, ldc);
}

// X = V diag(1/s) U^H B over the kept singular values: the pseudo-inverse
// applied without forming it (k x nrhs in between instead of n x m).
template <class T>
errnum BySVD(const T *A, sizenum m, sizenum n, const T *B, sizenum nrhs, T *X, double tol) {
    const int64_t k = m < n ? m : n, L = m > n ? m : n;
    const int64_t nu = la::ElementCount(m, k), nv = la::ElementCount(n, k), nc = la::ElementCount(k, nrhs);
    if (nu < 0 || nv < 0 || nc < 0) return kErrNoMemory;
    Aligned<T> uv, c;
    Aligned<double> s;
    if (uv.alloc(nu + nv) != kOk || c.alloc(nc) != kOk || s.alloc(k) != kOk) return kErrNoMemory;
    T *U = uv.get();
    T *V = U + nu;
    const errnum rc = Svd(A, m, n, U, s.get(), V);
    if (rc != kOk) return rc;
    // s[0] is the largest singular value. For a 3 x 2 matrix with s = (4, 1e-16) and the default
    // tolerance the cut is about 2.7e-15, so one value is kept. A zero matrix gives a cut of 0,
    // and the strict comparison below then drops its values instead of dividing by zero.
    const double cut = static_cast<double>(L) * s[0] * Relative(tol);
    Gemm(true, k, nrhs, m, U, k, B, nrhs, c.get(), nrhs);  // U^H B
    int64_t rank = 0;
    for (int64_t i = 0; i < k; ++i) {
        const double f = s[i] > cut ? 1.0 / s[i] : 0.0;
        if (s[i] > cut) ++rank;
        for (int64_t j = 0; j < nrhs; ++j) c[i * nrhs + j] = la::Scale(c[i * nrhs + j], f);
    }
    Gemm(false, n, nrhs, k, V, k, c.get(), nrhs, X, nrhs);
    return rank == k ? kOk : kWarnRankDeficient;
}

errnum ByGelsd(const double *A, sizenum m, sizenum n, const double *B, sizenum nrhs, double *X, double tol) {
    const int64_t k = m < n ? m : n, L = m > n ? m : n;
    // B is given L rows rather than m because dgelsd returns the n-row solution in the same array.
    const int64_t na = la::ElementCount(m, n), nb = la::ElementCount(L, nrhs);
    if (na < 0 || nb < 0) return kErrNoMemory;
    // For k = 50 the loop stops at t = 5, and the integer workspace gets (6 * 3 + 11) * 50 = 1450
    // entries; t + 1 is an upper bound on the depth of dgelsd's divide-and-conquer tree.
    int64_t t = 0;
    while ((int64_t{2} << t) <= k) ++t;  // floor(log2 k)
    Aligned<double> a, b, s;
    Scratch<I> iwork;
    if (a.alloc(na) != kOk || b.alloc(nb) != kOk || s.alloc(k) != kOk || iwork.alloc(((t + 1) * 3 + 11) * k) != kOk)
        return kErrNoMemory;
    la::ToColumnMajor(A, m, n, n, a.get(), m);
    for (int64_t j = 0; j < nrhs; ++j)  // rows m..L-1 of each column are dgelsd's
        for (int64_t i = m; i < L; ++i) b[j * L + i] = 0.0;
    la::ToColumnMajor(B, m, nrhs, nrhs, b.get(), L);
    // dgelsd compares with rcond * s_0, so the factor max(m, n) is folded in here to give the same
    // cut as BySVD.
    const double rcond = Relative(tol) * static_cast<double>(L);
    I rank = 0;
    Aligned<double> work;
    const errnum rc = la::Queried(work, kErrNoConvergence, [&](double *w, I lwork, I *info) {
        const I mm = m, nn = n, nr = nrhs, ld = static_cast<I>(L);
        dgelsd_(&mm, &nn, &nr, a.get(), &mm, b.get(), &ld, s.get(), &rcond, &rank, w, &lwork, iwork.get(), info);
    });
    if (rc != kOk) return rc;
    la::FromColumnMajor(b.get(), n, nrhs, L, X, nrhs);
    return rank == k ? kOk : kWarnRankDeficient;
}

template <class T>
errnum Solve(const T *A, sizenum m, sizenum n, const T *B, sizenum nrhs, T *X, double tol) {
    if (m < 1 || n < 1 || nrhs < 1) return kErrEmptyInput;
    const int64_t na = la::ElementCount(m, n), nb = la::ElementCount(m, nrhs);
    if (na < 0 || nb < 0) return kErrNoMemory;
    // dgelsd's bidiagonal iteration does not converge on infinite or NaN
    // entries: screen both operands first.
    if (la::HasBad(A, na) || la::HasBad(B, nb)) return kErrInfOrNaN;
    // ByGelsd exists for double alone, so the branch must vanish at compile time for complex
    // elements.
    if constexpr (std::is_same_v<T, double>) {
        if (!LSQUsesSVD(m, n)) return ByGelsd(A, m, n, B, nrhs, X, tol);
    }
    return BySVD(A, m, n, B, nrhs, X, tol);
}

}  // namespace

bool LSQUsesSVD(sizenum m, sizenum n) {
    const int64_t M = m, N = n;
    if (M == 1 && N >= 740) return true;
    // For M = 10 the limit is 660 + 670 + 7 * 8 = 1386, so N = 1387 is the first to take the SVD.
    if (M >= 2 && M < N && N > 66 * M + 670 + (M - 3) * (M - 2)) return true;
    return (M == 208 && N >= 208) || (N == 208 && M >= 208);
}

errnum zmEqsSetBySVDDri(const floatnum *A, sizenum m, sizenum n, const floatnum *B, sizenum nrhs, floatnum *X,
                        floatnum tol) {
    return Solve(A, m, n, B, nrhs, X, tol);
}
errnum zmGenLinEqs(const floatnum *A, sizenum m, sizenum n, const floatnum *b, floatnum *x, floatnum tol) {
    // With one right-hand side the row-major layouts of B and X are plain contiguous vectors.
    return Solve(A, m, n, b, 1, x, tol);
}
errnum zmCxEqsSetBySVDDri(const complexnum *A, sizenum m, sizenum n, const complexnum *B, sizenum nrhs,
                          complexnum *X, floatnum tol) {
    return Solve(A, m, n, B, nrhs, X, tol);
}
errnum zmCxGenLinEqs(const complexnum *A, sizenum m, sizenum n, const complexnum *b, complexnum *x, floatnum tol) {
    return Solve(A, m, n, b, 1, x, tol);
}
