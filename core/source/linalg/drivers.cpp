/*
 * Solves linear systems by handing column-major copies to LAPACK and copying the solution back to
 * row-major storage. The public functions are thin wrappers: templates cover the LU, Cholesky and
 * band cases for real and complex elements, and a single right-hand side is the set version with
 * nrhs = 1. The tridiagonal solver differs in that it starts from existing factors instead of
 * computing them. Sizes are checked before buffers are allocated, and the caller's arrays are
 * written last, so an error return leaves them as they were.
 */
#include "linalg/drivers.h"

#include "linalg/factor.h"
#include "linalg/protocol.h"

namespace {

using la::Aligned;
using I = lapack_int;

// The overloads below give real and complex LAPACK routines one name per task, so the templates
// can be written once. They pass n as the leading dimension of the square matrix and of b, which
// requires packed copies.
void Gesv(I n, I nrhs, double *a, I *ipiv, double *b, I *info) { dgesv_(&n, &nrhs, a, &n, ipiv, b, &n, info); }
void Gesv(I n, I nrhs, complexnum *a, I *ipiv, complexnum *b, I *info) {
    zgesv_(&n, &nrhs, a, &n, ipiv, b, &n, info);
}
void Posv(char uplo, I n, I nrhs, double *a, double *b, I *info) {
    dposv_(&uplo, &n, &nrhs, a, &n, b, &n, info, la::kOpt);
}
void Posv(char uplo, I n, I nrhs, complexnum *a, complexnum *b, I *info) {
    zposv_(&uplo, &n, &nrhs, a, &n, b, &n, info, la::kOpt);
}
// ab needs its own leading dimension, because band storage has ldab rows instead of n.
void Gbsv(I n, I kl, I ku, I nrhs, double *ab, I ldab, I *ipiv, double *b, I *info) {
    dgbsv_(&n, &kl, &ku, &nrhs, ab, &ldab, ipiv, b, &n, info);
}
void Gbsv(I n, I kl, I ku, I nrhs, complexnum *ab, I ldab, I *ipiv, complexnum *b, I *info) {
    zgbsv_(&n, &kl, &ku, &nrhs, ab, &ldab, ipiv, b, &n, info);
}

// Column-major copies of the n x n A and the n x nrhs B for LAPACK; the
// solution goes back row-major into X, or B when X is null.
template <class T>
struct System {
    // LAPACK overwrites both copies: a with the factors, b with the solution. That is why the
    // caller's A can be const and why B survives a failed solve.
    Aligned<T> a, b;
    errnum take(const T *A, sizenum n, const T *B, sizenum nrhs) {
        // A negative count means the size was refused, so both are tested before any allocation or
        // copy.
        const int64_t na = la::ElementCount(n, n), nb = la::ElementCount(n, nrhs);
        if (na < 0 || nb < 0) return kErrNoMemory;
        if (a.alloc(na) != kOk || b.alloc(nb) != kOk) return kErrNoMemory;
        la::ToColumnMajor(A, n, n, n, a.get(), n);
        la::ToColumnMajor(B, n, nrhs, nrhs, b.get(), n);
        return kOk;
    }
    // Call this after a successful solve; before that, b still holds the right-hand sides or
    // partial results.
    void give(sizenum n, T *B, sizenum nrhs, T *X) const { la::FromColumnMajor(b.get(), n, nrhs, n, X != nullptr ? X : B, nrhs); }
};

template <class T>
errnum LUSolve(const T *A, sizenum n, T *B, sizenum nrhs, T *X) {
    if (n < 1 || nrhs < 1) return kErrEmptyInput;
    System<T> s;
    Scratch<I> ipiv;
    // take runs first and short-circuits, so ipiv is not allocated when the copies fail. The
    // pivots are needed by LAPACK alone and are dropped on return.
    if (s.take(A, n, B, nrhs) != kOk || ipiv.alloc(n) != kOk) return kErrNoMemory;
    const errnum rc = la::Lapack(kErrSingularMatrix,
                                 [&](I *info) { Gesv(n, nrhs, s.a.get(), ipiv.get(), s.b.get(), info); });
    if (rc != kOk) return rc;
    s.give(n, B, nrhs, X);
    return kOk;
}

template <class T>
errnum CholeskySolve(const T *A, sizenum n, intnum triangle, T *B, sizenum nrhs, T *X) {
    if (n < 1 || nrhs < 1) return kErrEmptyInput;
    // As unsigned, a negative selector becomes large, so this one test leaves just 0 and 1.
    if (static_cast<uint32_t>(triangle) > 1u) return kErrSelector;
    const int64_t na = la::ElementCount(n, n), nb = la::ElementCount(n, nrhs);
    if (na < 0 || nb < 0) return kErrNoMemory;
    // The counts must be known to be valid before they bound this scan. It is given all n x n
    // elements of A, including the triangle the factorization ignores, so a NaN there is meant to
    // be refused as well.
    if (la::HasBad(A, na) || la::HasBad(B, nb)) return kErrInfOrNaN;
    System<T> s;
    if (s.take(A, n, B, nrhs) != kOk) return kErrNoMemory;
    // The column-major copy holds A itself (not conjugated): its lower
    // triangle is the row-major lower triangle (i >= j).
    const char uplo = triangle == 0 ? 'L' : 'U';
    const errnum rc =
        la::Lapack(kErrNotPositiveDefinite, [&](I *info) { Posv(uplo, n, nrhs, s.a.get(), s.b.get(), info); });
    if (rc != kOk) return rc;
    s.give(n, B, nrhs, X);
    return kOk;
}

template <class T>
errnum BandSolve(const T *band, sizenum n, sizenum kl, sizenum ku, T *B, sizenum nrhs) {
    if (n < 1 || nrhs < 1) return kErrEmptyInput;
    // The sum is formed in 64 bits so that two large bandwidths cannot overflow and slip past the
    // comparison. Passing it also bounds kl + ku below n, which keeps the int arithmetic in the
    // copy loop in range.
    if (kl < 0 || ku < 0 || static_cast<int64_t>(kl) + ku >= n) return kErrSizeMismatch;
    // Row interchanges can widen the upper band by up to kl diagonals, so LAPACK wants kl rows on
    // top of the kl + ku + 1 that hold the matrix.
    const int64_t ldab = 2 * static_cast<int64_t>(kl) + ku + 1;
    const int64_t nab = la::ElementCount(ldab, n), nb = la::ElementCount(n, nrhs);
    if (nab < 0 || nb < 0) return kErrNoMemory;
    Aligned<T> ab, b;
    Scratch<I> ipiv;
    if (ab.alloc(nab) != kOk || b.alloc(nb) != kOk || ipiv.alloc(n) != kOk) return kErrNoMemory;
    // Column j: rows kl..2kl+ku take the host band's column j; the fill-in
    // rows above and the entries outside the matrix are zero.
    for (int64_t j = 0; j < n; ++j) {
        T *col = ab.get() + j * ldab;
        for (int64_t r = 0; r < ldab; ++r) col[r] = la::Zero<T>();
        for (int64_t r = 0; r <= kl + ku; ++r) {
            // With n = 4 and kl = ku = 1, A(2, 1) sits in band row 2, column 1: i = 2 - 1 + 1 = 2,
            // and it goes to row 3 of the four-row column. For r = 0, j = 0 the row is -1, a
            // corner outside the matrix, so the host value is skipped.
            const int64_t i = r - ku + j;  // matrix row of band row r
            if (i >= 0 && i < n) col[kl + r] = band[r * n + j];
        }
    }
    la::ToColumnMajor(B, n, nrhs, nrhs, b.get(), n);
    const errnum rc = la::Lapack(kErrSingularMatrix, [&](I *info) {
        Gbsv(n, kl, ku, nrhs, ab.get(), static_cast<I>(ldab), ipiv.get(), b.get(), info);
    });
    if (rc != kOk) return rc;
    // There is no separate output array here, so B is replaced, and just after the solve has
    // succeeded.
    la::FromColumnMajor(b.get(), n, nrhs, n, B, nrhs);
    return kOk;
}

}  // namespace

errnum zmEqsSetByLUDri(const floatnum *A, sizenum n, floatnum *B, sizenum nrhs, floatnum *X) {
    return LUSolve(A, n, B, nrhs, X);
}
errnum zmCxEqsSetByLUDri(const complexnum *A, sizenum n, complexnum *B, sizenum nrhs, complexnum *X) {
    return LUSolve(A, n, B, nrhs, X);
}
errnum zmEqsByLUDri(const floatnum *A, sizenum n, floatnum *b, floatnum *x) { return LUSolve(A, n, b, 1, x); }
errnum zmCxEqsByLUDri(const complexnum *A, sizenum n, complexnum *b, complexnum *x) { return LUSolve(A, n, b, 1, x); }

errnum zmEqsSetByCholeskyDri(const floatnum *A, sizenum n, intnum triangle, floatnum *B, sizenum nrhs, floatnum *X) {
    return CholeskySolve(A, n, triangle, B, nrhs, X);
}
errnum zmEqsByCholeskyDri(const floatnum *A, sizenum n, intnum triangle, floatnum *b, floatnum *x) {
    return CholeskySolve(A, n, triangle, b, 1, x);
}
errnum zmCxEqsSetByCholeskyDri(const complexnum *A, sizenum n, intnum triangle, complexnum *B, sizenum nrhs,
                               complexnum *X) {
    return CholeskySolve(A, n, triangle, B, nrhs, X);
}
errnum zmCxEqsByCholeskyDri(const complexnum *A, sizenum n, intnum triangle, complexnum *b, complexnum *x) {
    return CholeskySolve(A, n, triangle, b, 1, x);
}

errnum zmBandEqsSetDri(const floatnum *band, sizenum n, sizenum kl, sizenum ku, floatnum *B, sizenum nrhs) {
    return BandSolve(band, n, kl, ku, B, nrhs);
}
errnum zmCxBandEqsSetDri(const complexnum *band, sizenum n, sizenum kl, sizenum ku, complexnum *B, sizenum nrhs) {
    return BandSolve(band, n, kl, ku, B, nrhs);
}

// Substitution with ready factors, so no zero-pivot code is returned from here; dl, d, du and du2
// go to LAPACK directly without a copy.
errnum zmTriDiagEqsSetByLU(intnum transpose, sizenum n, sizenum nrhs, const floatnum *dl, const floatnum *d,
                           const floatnum *du, const floatnum *du2, const sizenum *ipiv, floatnum *B, sizenum ldb) {
    if (n < 3 || nrhs < 1) return kErrEmptyInput;
    if (ldb < n) return kErrSizeMismatch;
    // dgttrs indexes B by the pivots without checking them.
    if (!ValidTriDiagPivots(ipiv, n)) return kErrIndexOutOfRange;
    const int64_t nb = la::ElementCount(ldb, nrhs);
    if (nb < 0) return kErrNoMemory;
    Aligned<double> b;
    Scratch<I> piv;
    if (b.alloc(nb) != kOk || piv.alloc(n) != kOk) return kErrNoMemory;
    // The pivots are copied into LAPACK's integer type and stay 1-based, as dgttrs expects.
    for (sizenum i = 0; i < n; ++i) piv[i] = ipiv[i];
    // All ldb rows make the round trip, not just n. dgttrs changes the first n rows of each
    // column, so rows n to ldb - 1 of B come back with their old values.
    la::ToColumnMajor(B, ldb, nrhs, nrhs, b.get(), ldb);
    const char trans = transpose == 0 ? 'N' : 'T';
    const errnum rc = la::Lapack(kErrInternal, [&](I *info) {
        const I nn = n, nr = nrhs, ld = ldb;
        dgttrs_(&trans, &nn, &nr, dl, d, du, du2, piv.get(), b.get(), &ld, info, la::kOpt);
    });
    if (rc != kOk) return rc;
    la::FromColumnMajor(b.get(), ldb, nrhs, ldb, B, nrhs);
    return kOk;
}
// With one right-hand side, b is a plain vector of ldb elements, of which the first n are solved
// for.
errnum zmTriDiagEqsByLU(intnum transpose, sizenum n, const floatnum *dl, const floatnum *d, const floatnum *du,
                        const floatnum *du2, const sizenum *ipiv, floatnum *b, sizenum ldb) {
    return zmTriDiagEqsSetByLU(transpose, n, 1, dl, d, du, du2, ipiv, b, ldb);
}
