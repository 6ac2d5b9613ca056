/*
 * Answers questions about square matrices: symmetry, positive definiteness, semi-definiteness with
 * rank, diagonal extremes and the determinant. The definiteness tests first apply cheap checks to
 * the elements and then compute eigenvalues of a copy, judging them against a tolerance scaled by
 * the largest magnitude. Determinants come from the diagonal, a 2 x 2 formula or a LAPACK
 * factorisation of a copy. A negative finding is an ordinary result returned with kOk, except that
 * a failed Cholesky factorisation in Determinant is an error.
 */
#include "linalg/structure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "linalg/lapack_twins.h"
#include "linalg/protocol.h"

namespace {

using la::Aligned;

constexpr double kEps = 2.220446049250313e-16;

double LargestPart(double v) { return std::fabs(v); }
// The larger part stands in for the modulus, matching the part-by-part comparison in Symmetric.
double LargestPart(const complexnum &v) { return std::max(std::fabs(v.re), std::fabs(v.im)); }

// The symmetric (Hermitian) eigenvalue problem for values only, ascending, by
// dsyevd / zheevd with workspace queries. The eigenvalue cores of the
// library are not available to this area yet, so the call is made here.
errnum EigenvaluesOnly(double *a, sizenum n, double *w) {
    // The solver reads one triangle and overwrites a, so callers pass a copy.
    const char jobz = 'N', uplo = 'L';
    double wq = 0.0;
    lapack_int iq = 0, m1 = -1;
    // A length of -1 makes this a query: LAPACK only reports the work sizes it wants in wq and iq,
    // so no real buffers are needed yet.
    errnum rc = la::Lapack(kErrInternal, [&](lapack_int *info) {
        dsyevd_(&jobz, &uplo, &n, a, &n, w, &wq, &m1, &iq, &m1, info, 1, 1);
    });
    if (rc != kOk) return rc;
    const lapack_int lwork = la::WorkSize(wq), liwork = iq < 1 ? 1 : iq;
    Aligned<double> work;
    Scratch<lapack_int> iwork;
    if (work.alloc(lwork) != kOk || iwork.alloc(liwork) != kOk) return kErrNoMemory;
    // The second call does the computation, and a failure here is reported as missing convergence
    // rather than as an internal error.
    return la::Lapack(kErrNoConvergence, [&](lapack_int *info) {
        dsyevd_(&jobz, &uplo, &n, a, &n, w, work.get(), &lwork, iwork.get(), &liwork, info, 1, 1);
    });
}
// Same two-step scheme as the real version; zheevd needs a third, real work array, whose size the
// query returns in rq.
errnum EigenvaluesOnly(complexnum *a, sizenum n, double *w) {
    const char jobz = 'N', uplo = 'L';
    complexnum wq{0.0, 0.0};
    double rq = 0.0;
    lapack_int iq = 0, m1 = -1;
    errnum rc = la::Lapack(kErrInternal, [&](lapack_int *info) {
        zheevd_(&jobz, &uplo, &n, a, &n, w, &wq, &m1, &rq, &m1, &iq, &m1, info, 1, 1);
    });
    if (rc != kOk) return rc;
    const lapack_int lwork = la::WorkSize(wq), lrwork = la::WorkSize(rq), liwork = iq < 1 ? 1 : iq;
    Aligned<complexnum> work;
    Aligned<double> rwork;
    Scratch<lapack_int> iwork;
    if (work.alloc(lwork) != kOk || rwork.alloc(lrwork) != kOk || iwork.alloc(liwork) != kOk) return kErrNoMemory;
    return la::Lapack(kErrNoConvergence, [&](lapack_int *info) {
        zheevd_(&jobz, &uplo, &n, a, &n, w, work.get(), &lwork, rwork.get(), &lrwork, iwork.get(), &liwork, info, 1,
                1);
    });
}

// Eigenvalues of a copy of A (the column-major view of a symmetric or
// Hermitian A is A or conj(A): the same eigenvalues), ascending, into w.
template <class T>
errnum Eigenvalues(const T *A, sizenum n, Aligned<double> &w) {
    const int64_t count = la::ElementCount(n, n);
    if (count < 0) return kErrNoMemory;
    Aligned<T> copy;
    // w belongs to the caller and is allocated here with n elements; the matrix copy is released
    // on return.
    if (copy.copyOf(A, count) != kOk || w.alloc(n) != kOk) return kErrNoMemory;
    return EigenvaluesOnly(copy.get(), n, w.get());
}

// Compares mirrored pairs against one absolute bound t and stops at the first pair beyond it. On
// an error return, result is left unwritten.
template <class T>
errnum Symmetric(const T *A, sizenum n, intnum relative, intnum hermitian, intnum *result, double tol) {
    if (n < 1) return kErrEmptyInput;
    const int64_t N = n, count = N * N;
    if (la::HasBad(A, count)) return kErrInfOrNaN;
    double t = 0.0;
    if (relative != 0) {
        double m = 0.0;
        for (int64_t i = 0; i < count; ++i) m = std::max(m, LargestPart(A[i]));
        // The relative bound grows with order and largest element: N = 4, tol = 1e-10 and m = 50
        // give t = 2e-8. A negative tol selects machine epsilon in its place.
        t = (tol < 0.0 ? N * kEps : N * tol) * m;
    } else {
        t = tol > 0.0 ? tol : 0.0;
    }
    *result = 0;
    for (int64_t i = 0; i < N; ++i) {
        if constexpr (std::is_same_v<T, complexnum>) {
            // Only hermitian == 1 also requires a real diagonal; another non-zero value compares
            // just the off-diagonal pairs as conjugates.
            if (hermitian == 1 && std::fabs(A[i * N + i].im) > t) return kOk;
            // The sign selects the comparison: for a = 1+2i and b = 1-2i the imaginary difference
            // is 0 with s = -1 and 4 with s = 1.
            const double s = hermitian != 0 ? -1.0 : 1.0;
            for (int64_t j = i + 1; j < N; ++j) {
                const complexnum a = A[i * N + j], b = A[j * N + i];
                if (std::max(std::fabs(a.re - b.re), std::fabs(a.im - s * b.im)) > t) return kOk;
            }
        } else {
            (void)hermitian;
            for (int64_t j = i + 1; j < N; ++j)
                if (std::fabs(A[i * N + j] - A[j * N + i]) > t) return kOk;
        }
    }
    *result = 1;
    return kOk;
}

// Written as !(==) so that a NaN off the diagonal counts as asymmetric. The diagonal is not
// visited.
bool ExactlySymmetric(const double *A, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = i + 1; j < n; ++j)
            if (!(A[i * n + j] == A[j * n + i])) return false;
    return true;
}
bool ExactlySymmetric(const complexnum *A, int64_t n) {
    // Starting at j = i compares each diagonal element with its own conjugate, which holds only
    // for a zero imaginary part.
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = i; j < n; ++j) {
            const complexnum a = A[i * n + j], b = A[j * n + i];
            if (!(a.re == b.re) || !(a.im == -b.im)) return false;
        }
    return true;
}

template <class T>
errnum PositiveDefinite(const T *A, sizenum n, intnum *result) {
    if (n < 1) return kErrEmptyInput;
    *result = 0;
    // Asymmetry is settled before the finite check, so a real matrix with a NaN off the diagonal
    // gives result 0 instead of an error.
    if (!ExactlySymmetric(A, n)) return kOk;
    // The real test refuses infinite values; the complex one passes them to
    // the eigenvalue routine (NaN eigenvalues give result 0).
    if (std::is_same_v<T, double> && la::HasBad(A, static_cast<int64_t>(n) * n)) return kErrInfOrNaN;
    Aligned<double> w;
    const errnum rc = Eigenvalues(A, n, w);
    if (rc != kOk) return rc;
    // The eigenvalues ascend, so the largest magnitude is at one end. With 1e-17 and 1, t is about
    // 2.2e-16 and the matrix is not positive definite; a zero matrix fails too, since 0 > 0 is
    // false.
    const double t = kEps * std::max(std::fabs(w[0]), std::fabs(w[n - 1]));
    for (sizenum i = 0; i < n; ++i)
        if (!(w[i] > t)) return kOk;
    *result = 1;
    return kOk;
}

// Scans the diagonal from k to n - 1 and returns indices counted from the start of A, not from k.
// It needs 0 <= k < n, because element k is read unconditionally. Complex diagonals are compared
// by real part.
template <class T>
void Extremes(const T *A, sizenum n, sizenum k, sizenum *maxIndex, double *maxValue, sizenum *minIndex,
              double *minValue) {
    sizenum hi = k, lo = k;
    double vh = la::RealPart(A[static_cast<int64_t>(k) * n + k]), vl = vh;
    for (sizenum i = k + 1; i < n; ++i) {
        const double d = la::RealPart(A[static_cast<int64_t>(i) * n + i]);
        // Strict comparisons keep the lowest index when values tie.
        if (d > vh) vh = d, hi = i;
        if (d < vl) vl = d, lo = i;
    }
    *maxIndex = hi;
    *maxValue = vh;
    *minIndex = lo;
    *minValue = vl;
}

template <class T>
errnum SemiDefinite(const T *A, sizenum n, intnum *result, intnum *rank, double tol) {
    if (n < 1) return kErrEmptyInput;
    *result = 0;
    *rank = -1;
    if (la::HasBad(A, static_cast<int64_t>(n) * n)) return kErrInfOrNaN;
    sizenum hi = 0, lo = 0;
    double dmax = 0.0, dmin = 0.0;
    Extremes(A, n, 0, &hi, &dmax, &lo, &dmin);
    // A diagonal element is never below the smallest eigenvalue of a symmetric matrix, so a
    // clearly negative one settles the answer without an eigenvalue computation.
    if (dmax < 0.0) return kOk;
    const double s = tol < 0.0 ? n * kEps : n * tol;
    const double t = s * dmax;
    if (dmin < -t) return kOk;
    intnum sym = 0;
    // t is passed as an absolute tolerance, already scaled by the largest diagonal element;
    // hermitian = 1 also bounds the imaginary diagonal parts of a complex matrix.
    const errnum rc = Symmetric(A, n, 0, 1, &sym, t);
    if (rc != kOk) return rc;
    if (sym == 0) return kOk;
    // Eigenvalues against -tau: a rank-deficient semi-definite matrix has
    // eigenvalues that rounding puts a few eps |A| on either side of zero.
    Aligned<double> w;
    const errnum ec = Eigenvalues(A, n, w);
    if (ec != kOk) return ec;
    // For n = 3, tol = 1e-12 and eigenvalues -1e-15, 2 and 5: s = 3e-12 and tau = 1.5e-11, so the
    // first counts as zero and the rank is 2. A zero matrix passes with rank 0.
    const double tau = s * std::max(std::fabs(w[0]), std::fabs(w[n - 1]));
    if (w[0] < -tau) return kOk;
    intnum r = 0;
    for (sizenum i = 0; i < n; ++i)
        if (w[i] > tau) ++r;
    *result = 1;
    *rank = r;
    return kOk;
}

double Det2(const double *A) { return A[0] * A[3] - A[1] * A[2]; }
complexnum Det2(const complexnum *A) {
    const complexnum a = la::Mul(A[0], A[3]), b = la::Mul(A[1], A[2]);
    return {a.re - b.re, a.im - b.im};
}
double Square(double p) { return p * p; }
// Keeps only the real part of p * p, since the determinant of a Hermitian positive definite matrix
// is real.
complexnum Square(const complexnum &p) { return {p.re * p.re - p.im * p.im, 0.0}; }
void SetNaN(double *d) { *d = LibNaN(); }
void SetNaN(complexnum *d) { *d = {LibNaN(), LibNaN()}; }
template <class T> T Negate(const T &v) { return la::Scale(v, -1.0); }

template <class T>
errnum Determinant(const T *A, sizenum n, intnum type, T *det) {
    // Set first, so an early error return leaves NaN in det.
    SetNaN(det);
    if (n < 1) return kErrEmptyInput;
    if (static_cast<uint32_t>(type) > 3u) return kErrSelector;
    const int64_t count = la::ElementCount(n, n);
    if (count < 0) return kErrNoMemory;
    if (la::HasBad(A, count)) return kErrInfOrNaN;
    const int64_t N = n;
    // For types 2 and 3 the determinant is the diagonal product, as for a triangular matrix. The
    // other elements are not used, though the screen above still requires them to be finite.
    if (type >= 2) {
        T p = la::One<T>();
        for (int64_t i = 0; i < N; ++i) p = la::Mul(p, A[i * N + i]);
        *det = p;
        return kOk;
    }
    // The closed formula spares the copy and the factorisation: {1, 2, 3, 4} gives 4 - 6 = -2.
    if (type == 0 && n == 2) {
        *det = Det2(A);
        return kOk;
    }
    Aligned<T> copy;
    if (copy.copyOf(A, count) != kOk) return kErrNoMemory;
    if (type == 0) {
        Scratch<lapack_int> ipiv;
        if (ipiv.alloc(n) != kOk) return kErrNoMemory;
        // LAPACK sees the row-major copy as the transpose, which has the same determinant.
        const errnum rc = la::Lapack(kWarnSingularFactor,
                                     [&](lapack_int *info) { la::lp::getrf(n, n, copy.get(), n, ipiv.get(), info); });
        if (rc < 0) return rc;
        // A positive code means an exactly zero pivot: the determinant is 0, and the caller gets
        // kOk.
        if (rc > 0) {
            *det = la::Zero<T>();
            return kOk;
        }
        T p = la::One<T>();
        bool odd = false;
        for (int64_t i = 0; i < N; ++i) {
            p = la::Mul(p, copy[i * N + i]);
            // LAPACK pivots are 1-based, so ipiv[i] == i + 1 means no exchange. Each real exchange
            // flips the sign: {2, 3, 3} has two, so the product keeps its sign.
            if (ipiv[i] != i + 1) odd = !odd;
        }
        *det = odd ? Negate(p) : p;
        return kOk;
    }
    // Type 1 factors A as L L^T (L L^H), so the determinant is the squared diagonal product of L.
    // Only one triangle is read and symmetry is not checked.
    const errnum rc = la::Lapack(kErrNotPositiveDefinite,
                                 [&](lapack_int *info) { la::lp::potrf('L', n, copy.get(), n, info); });
    if (rc != kOk) {
        // Here det becomes 0 while the error code is still returned; other failures leave the NaN.
        if (rc == kErrNotPositiveDefinite) *det = la::Zero<T>();
        return rc;
    }
    T p = la::One<T>();
    for (int64_t i = 0; i < N; ++i) p = la::Mul(p, copy[i * N + i]);
    *det = Square(p);
    return kOk;
}

}  // namespace

// The real test has no conjugate form, so 0 is passed for hermitian.
errnum zmCheckSym(const floatnum *A, sizenum n, intnum relative, intnum *result, floatnum tolerance) {
    return Symmetric(A, n, relative, 0, result, tolerance);
}
errnum zmCxCheckSym(const complexnum *A, sizenum n, intnum relative, intnum hermitian, intnum *result,
                    floatnum tolerance) {
    return Symmetric(A, n, relative, hermitian, result, tolerance);
}
errnum zmCheckPosdef(const floatnum *A, sizenum n, intnum *result) { return PositiveDefinite(A, n, result); }
errnum zmCxCheckPosdef(const complexnum *A, sizenum n, intnum *result) { return PositiveDefinite(A, n, result); }
errnum zmCheckPosSemiDef(const floatnum *A, sizenum n, intnum *result, intnum *rank, floatnum tolerance) {
    return SemiDefinite(A, n, result, rank, tolerance);
}
errnum zmCxCheckPosSemiDef(const complexnum *A, sizenum n, intnum *result, intnum *rank, floatnum tolerance) {
    return SemiDefinite(A, n, result, rank, tolerance);
}
// Returns no status and checks nothing; the caller must ensure a valid k.
void DiagonalExtremes(const floatnum *A, sizenum n, sizenum k, sizenum *maxIndex, floatnum *maxValue,
                      sizenum *minIndex, floatnum *minValue) {
    Extremes(A, n, k, maxIndex, maxValue, minIndex, minValue);
}
void CxDiagonalExtremes(const complexnum *A, sizenum n, sizenum k, sizenum *maxIndex, floatnum *maxValue,
                        sizenum *minIndex, floatnum *minValue) {
    Extremes(A, n, k, maxIndex, maxValue, minIndex, minValue);
}
errnum zmDeterminant(const floatnum *A, sizenum n, intnum type, floatnum *det) {
    return Determinant(A, n, type, det);
}
errnum zmCxDeterminant(const complexnum *A, sizenum n, intnum type, complexnum *det) {
    return Determinant(A, n, type, det);
}
