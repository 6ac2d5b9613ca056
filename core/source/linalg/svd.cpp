#include "linalg/svd.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "linalg/lapack_twins.h"
#include "linalg/protocol.h"

namespace {

using la::Aligned;
using I = lapack_int;

constexpr double kEps = 2.220446049250313e-16;  // 2^-52

double Modulus(double v) { return std::fabs(v); }
double Modulus(const complexnum &v) { return std::sqrt(v.re * v.re + v.im * v.im); }

// dgesdd / zgesdd under one name. The complex form takes its real workspace
// sized by ZgesddRworkLength; the real form ignores it.
void Gesdd(char jobz, I m, I n, double *a, I lda, double *s, double *u, I ldu, double *vt, I ldvt, double *work,
           I lwork, double *, I *iwork, I *info) {
    dgesdd_(&jobz, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, iwork, info, la::kOpt);
}
void Gesdd(char jobz, I m, I n, complexnum *a, I lda, double *s, complexnum *u, I ldu, complexnum *vt, I ldvt,
           complexnum *work, I lwork, double *rwork, I *iwork, I *info) {
    zgesdd_(&jobz, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, rwork, iwork, info, la::kOpt);
}

constexpr bool IsComplex(double) { return false; }
constexpr bool IsComplex(const complexnum &) { return true; }

// One divide-and-conquer SVD of the row-major m x n A, which LAPACK reads
// column-major as the n x m A^T = U_L S VT_L. With vectors, LAPACK's VT block
// (ldvt = ucols rows of m values) read row-major is U of A (m x ucols), and
// its U block (n x vcols, ld n) read row-major is the vcols x n V^T (V^H
// for complex A, where V = conj(U_L)); it is transposed into V.
template <class T>
errnum Decompose(const T *A, sizenum m, sizenum n, T *U, double *s, T *V, bool vectors, bool full) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    const int64_t count = la::ElementCount(m, n);
    if (count < 0) return kErrNoMemory;
    // gesdd's bidiagonal iteration does not converge on infinite or NaN
    // entries and may raise an argument error on them: screen first.
    if (la::HasBad(A, count)) return kErrInfOrNaN;
    const int64_t k = m < n ? m : n;
    const int64_t ucols = full ? m : k, vcols = full ? n : k;
    const int64_t vtCount = vectors ? la::ElementCount(ucols, m) : 0;
    const int64_t uCount = vectors ? la::ElementCount(n, vcols) : 0;
    if (vtCount < 0 || uCount < 0) return kErrNoMemory;
    Aligned<T> a, blocks;
    Aligned<double> sv, rwork;
    Scratch<I> iwork;
    const bool tallValues = !vectors && m > n;
    // Slack of four columns past the copy handed to gesdd: OpenBLAS 0.3.21's
    // zgemv kernel (reached from zlarf inside gebd2) reads a few vector
    // elements beyond the last one it uses, with the column stride, and
    // would touch the next block or an unmapped page (the fuzzer's SEGV in
    // CxEqsSetBySVDDri_head), as in the QR factorisation.
    // The same holds for the singular-vector blocks and the work array,
    // where gesdd generates its orthogonal factors (zungbr/zunglq: the
    // fuzzer's SEGV in CxPolyGCD_H).
    const int64_t slack = 4 * static_cast<int64_t>(m > n ? m : n);
    if (a.alloc(count + slack) != kOk || blocks.alloc(vtCount + uCount + slack) != kOk || sv.alloc(k) != kOk ||
        iwork.alloc(8 * k) != kOk)
        return kErrNoMemory;
    if (!tallValues) std::memcpy(static_cast<void *>(a.get()), A, static_cast<size_t>(count) * sizeof(T));
    if (IsComplex(T{}) && rwork.alloc(ZgesddRworkLength(m, n, vectors)) != kOk) return kErrNoMemory;
    T *vt = blocks.get();
    T *u = vt + vtCount;
    const char jobz = !vectors ? 'N' : (full ? 'A' : 'S');
    const I ldvt = vectors ? static_cast<I>(ucols) : 1;
    // The row-major A is the column-major n x m matrix A^T, whose singular
    // vectors are A's with U and V exchanged. For the values alone of a tall
    // A, a transposed copy hands LAPACK the column-major m x n A instead: its
    // QR-first path is markedly faster than the LQ-first path of the wide
    // A^T (the values are the same).
    if (tallValues) la::ToColumnMajor(A, m, n, n, a.get(), m);
    const I rows = static_cast<I>(tallValues ? m : n), cols = static_cast<I>(tallValues ? n : m);
    Aligned<T> work;
    const errnum rc = la::Queried(work, kErrNoConvergence, [&](T *w, I lwork, I *info) {
        Gesdd(jobz, rows, cols, a.get(), rows, sv.get(), vectors ? u : nullptr, n, vectors ? vt : nullptr, ldvt, w,
              lwork, rwork.get(), iwork.get(), info);
    }, slack);
    if (rc != kOk) return rc;
    std::memcpy(s, sv.get(), static_cast<size_t>(k) * sizeof(double));
    if (!vectors) return kOk;
    std::memcpy(static_cast<void *>(U), vt, static_cast<size_t>(vtCount) * sizeof(T));
    for (int64_t r = 0; r < vcols; ++r)
        for (int64_t c = 0; c < n; ++c) V[c * vcols + r] = la::Conj(u[r * n + c]);
    return kOk;
}

template <class T>
errnum PseudoInverse(T *A, sizenum m, sizenum n, T *out, double tol) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    const int64_t k = m < n ? m : n;
    const int64_t uCount = la::ElementCount(m, k), vCount = la::ElementCount(n, k), rCount = la::ElementCount(n, m);
    if (uCount < 0 || vCount < 0 || rCount < 0) return kErrNoMemory;
    Aligned<T> uv, result;
    Aligned<double> s;
    if (uv.alloc(uCount + vCount) != kOk || result.alloc(rCount) != kOk || s.alloc(k) != kOk) return kErrNoMemory;
    T *U = uv.get();
    T *V = U + uCount;
    errnum rc = Decompose(A, m, n, U, s.get(), V, true, false);
    if (rc != kOk) return rc;
    const double t = SVDTolerance(tol, m, n, s[0]);
    // Scale the columns of V by 1/s instead of forming diag(1/s).
    for (int64_t i = 0; i < k; ++i) {
        const double f = s[i] > t ? 1.0 / s[i] : 0.0;
        for (int64_t r = 0; r < n; ++r) V[r * k + i] = la::Scale(V[r * k + i], f);
    }
    // A^+ = (V diag(1/s)) U^T (U^H), one product.
    if constexpr (std::is_same_v<T, double>) {
        cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasTrans, n, m, k, 1.0, V, k, U, k, 0.0, result.get(), m);
    } else {
        const complexnum one{1.0, 0.0}, zero{0.0, 0.0};
        cblas_zgemm(CblasRowMajor, CblasNoTrans, CblasConjTrans, n, m, k, &one, V, k, U, k, &zero, result.get(), m);
    }
    std::memcpy(static_cast<void *>(out != nullptr ? out : A), result.get(), static_cast<size_t>(rCount) * sizeof(T));
    return kOk;
}

template <class T>
errnum Rank(const T *A, sizenum m, sizenum n, sizenum *rank, double tol) {
    *rank = -1;
    if (m < 1 || n < 1) return kErrEmptyInput;
    const sizenum k = m < n ? m : n;
    Scratch<double> s;
    if (s.alloc(k) != kOk) return kErrNoMemory;
    const errnum rc = Decompose<T>(A, m, n, nullptr, s.get(), nullptr, false, false);
    if (rc != kOk) return rc;
    const double t = SVDTolerance(tol, m, n, s[0]);
    sizenum r = 0;
    for (sizenum i = 0; i < k; ++i)
        if (s[i] > t) ++r;
    *rank = r;
    return kOk;
}

double Nrm2(const double *A, int64_t count) { return cblas_dnrm2(static_cast<I>(count), A, 1); }
double Nrm2(const complexnum *A, int64_t count) { return cblas_dznrm2(static_cast<I>(count), A, 1); }

// The norms of type 1..3 with no screen (the condition number applies them
// to an inverse that may have overflowed).
template <class T>
double ElementNorm(const T *A, int64_t m, int64_t n, intnum type) {
    if (type == kNormFrobenius) return Nrm2(A, m * n);
    double best = 0.0;
    if (type == kNormColumns) {
        for (int64_t c = 0; c < n; ++c) {
            double sum = 0.0;
            for (int64_t r = 0; r < m; ++r) sum += Modulus(A[r * n + c]);
            if (!(sum <= best)) best = sum;  // NaN propagates
        }
    } else {
        for (int64_t r = 0; r < m; ++r) {
            double sum = 0.0;
            for (int64_t c = 0; c < n; ++c) sum += Modulus(A[r * n + c]);
            if (!(sum <= best)) best = sum;
        }
    }
    return best;
}

template <class T>
errnum Norm(const T *A, sizenum m, sizenum n, intnum type, double *out) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    *out = LibNaN();
    const int64_t count = la::ElementCount(m, n);
    if (count < 0) return kErrNoMemory;
    if (la::HasBad(A, count)) return kErrInfOrNaN;
    if (type == kNorm2) {
        Scratch<double> s;
        if (s.alloc(m < n ? m : n) != kOk) return kErrNoMemory;
        const errnum rc = Decompose<T>(A, m, n, nullptr, s.get(), nullptr, false, false);
        if (rc == kOk) *out = s[0];
        return rc;
    }
    if (type < kNormColumns || type > kNormRows) return kErrSelector;
    *out = ElementNorm(A, m, n, type);
    return kOk;
}

void Getri(I n, double *a, const I *ipiv, double *work, I lwork, I *info) {
    dgetri_(&n, a, &n, ipiv, work, &lwork, info);
}
void Getri(I n, complexnum *a, const I *ipiv, complexnum *work, I lwork, I *info) {
    zgetri_(&n, a, &n, ipiv, work, &lwork, info);
}

template <class T>
errnum Cond(const T *A, sizenum m, sizenum n, intnum type, double *out) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    const int64_t count = la::ElementCount(m, n);
    if (count < 0) return kErrNoMemory;
    if (std::is_same_v<T, double>) {
        if (static_cast<uint32_t>(type) > 3u) return kErrSelector;
        if (la::HasBad(A, count)) return kErrInfOrNaN;
    } else {
        if (la::HasBad(A, count)) return kErrInfOrNaN;
        if (static_cast<uint32_t>(type) > 3u) return kErrSelector;
    }
    *out = LibNaN();
    const double inf = std::numeric_limits<double>::infinity();
    if (type == 0) {
        const sizenum k = m < n ? m : n;
        Scratch<double> s;
        if (s.alloc(k) != kOk) return kErrNoMemory;
        const errnum rc = Decompose<T>(A, m, n, nullptr, s.get(), nullptr, false, false);
        if (rc != kOk) return rc;
        *out = s[k - 1] == 0.0 ? inf : s[0] / s[k - 1];
        return kOk;
    }
    if (m != n) return kErrNotSquare;
    // Read column-major the copy is A^T; the inverse of A^T read back
    // row-major is the inverse of A.
    Aligned<T> inv;
    Scratch<I> ipiv;
    if (inv.copyOf(A, count) != kOk || ipiv.alloc(n) != kOk) return kErrNoMemory;
    const double normA = ElementNorm(A, n, n, type);
    errnum rc = la::Lapack(kWarnSingularFactor,
                           [&](I *info) { la::lp::getrf(n, n, inv.get(), n, ipiv.get(), info); });
    if (rc < 0) return rc;
    if (rc != kOk) {
        *out = inf;  // an exactly zero pivot
        return kOk;
    }
    Aligned<T> work;
    rc = la::Queried(work, kWarnSingularFactor,
                     [&](T *w, I lwork, I *info) { Getri(n, inv.get(), ipiv.get(), w, lwork, info); });
    if (rc < 0) return rc;
    // A numerically singular matrix may leave an inverse that has overflowed
    // to infinities (and NaNs from them): its condition number is +Inf, not
    // an error.
    const double normInv = rc == kOk ? ElementNorm(inv.get(), n, n, type) : inf;
    const double c = normA * normInv;
    *out = std::isfinite(normInv) && !std::isnan(c) ? c : inf;
    return kOk;
}

}  // namespace

int64_t ZgesddRworkLength(int64_t m, int64_t n, bool vectors) {
    const int64_t mn = m < n ? m : n, mx = m < n ? n : m;
    if (!vectors) return 7 * mn > 1 ? 7 * mn : 1;
    const int64_t a = 5 * mn * mn + 5 * mn, b = 2 * mx * mn + 2 * mn * mn + mn;
    return a > b ? a : b;
}

floatnum SVDTolerance(floatnum tol, sizenum m, sizenum n, floatnum smax) {
    if (tol < 0.0) return static_cast<double>(m > n ? m : n) * smax * kEps;
    return tol;
}

errnum zmSVD(const floatnum *A, sizenum m, sizenum n, floatnum *U, floatnum *s, floatnum *V, intnum full) {
    return Decompose(A, m, n, U, s, V, true, full != 0);
}
errnum zmCxSVD(const complexnum *A, sizenum m, sizenum n, complexnum *U, floatnum *s, complexnum *V, intnum full) {
    return Decompose(A, m, n, U, s, V, true, full != 0);
}
errnum zmSVDS(const floatnum *A, sizenum m, sizenum n, floatnum *s) {
    return Decompose<double>(A, m, n, nullptr, s, nullptr, false, false);
}
errnum zmCxSVDS(const complexnum *A, sizenum m, sizenum n, floatnum *s) {
    return Decompose<complexnum>(A, m, n, nullptr, s, nullptr, false, false);
}
errnum zmPseudoInverse(floatnum *A, sizenum m, sizenum n, floatnum *out, floatnum tol) {
    return PseudoInverse(A, m, n, out, tol);
}
errnum zmCxPseudoInverse(complexnum *A, sizenum m, sizenum n, complexnum *out, floatnum tol) {
    return PseudoInverse(A, m, n, out, tol);
}
errnum zmRank(const floatnum *A, sizenum m, sizenum n, sizenum *rank, floatnum tol) {
    return Rank(A, m, n, rank, tol);
}
errnum zmCxRank(const complexnum *A, sizenum m, sizenum n, sizenum *rank, floatnum tol) {
    return Rank(A, m, n, rank, tol);
}
errnum zmNorm(const floatnum *A, sizenum m, sizenum n, intnum type, floatnum *out) {
    return Norm(A, m, n, type, out);
}
errnum zmCxNorm(const complexnum *A, sizenum m, sizenum n, intnum type, floatnum *out) {
    return Norm(A, m, n, type, out);
}
errnum zmCondNumber(const floatnum *A, sizenum m, sizenum n, intnum type, floatnum *out) {
    return Cond(A, m, n, type, out);
}
errnum zmCxCondNumber(const complexnum *A, sizenum m, sizenum n, intnum type, floatnum *out) {
    return Cond(A, m, n, type, out);
}
