/*
 * Factorises and balances matrices on private aligned copies, writing back to the caller's arrays
 * once LAPACK has returned without a failure. One template each for LU, full Cholesky, packed
 * Cholesky and balancing serves both element types, and the entry points below only choose the
 * type and, for LU, whether the input is screened. The tridiagonal LU is real only and stands
 * alone. Pivots from the dense LU are converted to 0-based, while the tridiagonal ones stay
 * 1-based for a later dgttrs call.
 */
#include "linalg/factor.h"

#include <cstring>

#include "linalg/lapack_twins.h"
#include "linalg/protocol.h"

namespace {

using la::Aligned;

// Factors a column-major copy, so L and U belong to A itself and not to its transpose.
template <class T>
errnum LU(T *A, sizenum m, sizenum n, sizenum *pivots, intnum *parity, bool screen) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    const int64_t count = static_cast<int64_t>(m) * n;
    // A rejected input returns before parity, pivots or A has been written.
    if (screen && la::HasBad(A, count)) return kErrInfOrNaN;
    *parity = 0;
    // Leading dimension rounded up to 16 rows keeps every column aligned; a
    // stride of a multiple of 256 elements (columns a multiple of 2 KiB
    // apart) would map the columns onto the same cache sets, so it is
    // moved on by 16.
    int64_t ld = (static_cast<int64_t>(m) + 15) & ~int64_t{15};
    // With m = 250 the rounding gives 256, which becomes 272; m = 100 gives 112 and stays.
    if (ld % 256 == 0) ld += 16;
    // Tested before ld is narrowed to lapack_int for the call below.
    if (ld > INT32_MAX) return kErrNoMemory;
    const sizenum k = m < n ? m : n;
    Aligned<T> work;
    Scratch<lapack_int> ipiv;
    if (work.alloc(ld * n) != kOk || ipiv.alloc(k) != kOk) return kErrNoMemory;
    la::ToColumnMajor(A, m, n, n, work.get(), ld);
    const errnum rc = la::Lapack(kWarnSingularFactor, [&](lapack_int *info) {
        la::lp::getrf(m, n, work.get(), static_cast<lapack_int>(ld), ipiv.get(), info);
    });
    // Only negative codes stop here; the singular warning is positive, so the complete factors are
    // still delivered.
    if (rc < 0) return rc;
    la::FromColumnMajor(work.get(), m, n, ld, A, n);
    intnum odd = 0;
    for (sizenum i = 0; i < k; ++i) {
        pivots[i] = ipiv[i] - 1;
        // Each true interchange flips the sign of the permutation: pivots 2, 2, 2 hold two
        // interchanges (steps 0 and 1), so the parity is 0.
        if (pivots[i] != i) odd ^= 1;
    }
    // Runs only for m > n, where k = n; with m = 5 and n = 3 it fills entries 3 and 4, so all m
    // entries are defined.
    for (sizenum i = n; i < m; ++i) pivots[i] = i;
    *parity = odd;
    return rc;
}

// The factor is built in a copy because potrf overwrites its input even when it fails part way.
template <class T>
errnum FullCholesky(T *A, sizenum n, intnum upper) {
    if (n < 1) return kErrEmptyInput;
    const int64_t count = la::ElementCount(n, n);
    if (count < 0) return kErrNoMemory;
    // Read column-major the row-major data is A^T, which is A (symmetric) or
    // conj(A) (Hermitian): LAPACK's lower factor of it, read row-major, is the
    // upper R of A = R^T R (R^H R), and its upper factor the lower L.
    Aligned<T> work;
    if (work.copyOf(A, count) != kOk) return kErrNoMemory;
    // For A = {4, 2; 2, 5} and upper set, 'L' reads 4, 2, 5 and leaves 2, 1, 2, which read
    // row-major is R = {2, 1; 0, 2}.
    const char uplo = upper != 0 ? 'L' : 'U';
    const errnum rc = la::Lapack(kErrNotPositiveDefinite,
                                 [&](lapack_int *info) { la::lp::potrf(uplo, n, work.get(), n, info); });
    if (rc != kOk) return rc;
    std::memcpy(static_cast<void *>(A), work.get(), static_cast<size_t>(count) * sizeof(T));
    // potrf leaves the opposite triangle holding input values, so it is cleared here.
    for (int64_t i = 0; i < n; ++i) {
        T *row = A + i * n;
        if (upper != 0)
            for (int64_t j = 0; j < i; ++j) row[j] = la::Zero<T>();
        else
            for (int64_t j = i + 1; j < n; ++j) row[j] = la::Zero<T>();
    }
    return kOk;
}

// No triangle swap is needed here: the caller's packed layout is already LAPACK's lower one.
template <class T>
errnum PackedCholesky(T *A, sizenum n) {
    if (n < 1) return kErrEmptyInput;
    const int64_t count = la::PackedCount(n);
    // LAPACK indexes the packed array with 32-bit integers; n = 65535 still fits, n = 65536 does
    // not.
    if (count > INT32_MAX) return kErrNoMemory;
    Aligned<T> work;
    if (work.copyOf(A, count) != kOk) return kErrNoMemory;
    const errnum rc =
        la::Lapack(kErrNotPositiveDefinite, [&](lapack_int *info) { la::lp::pptrf('L', n, work.get(), info); });
    if (rc != kOk) return rc;
    std::memcpy(static_cast<void *>(A), work.get(), static_cast<size_t>(count) * sizeof(T));
    return kOk;
}

// Balancing treats rows and columns differently, so A is truly transposed on the way in and out;
// otherwise the bounds and scale factors would describe A^T.
template <class T>
errnum Balance(intnum job, T *A, sizenum n, sizenum *ilo, sizenum *ihi, floatnum *scale, T *B) {
    static const char kJobs[] = {'N', 'P', 'S', 'B'};
    if (n < 1) return kErrEmptyInput;
    // Must come before kJobs is indexed with job.
    if (job < 0 || job > 3) return kErrSelector;
    const int64_t count = la::ElementCount(n, n);
    if (count < 0) return kErrNoMemory;
    // dgebal's scaling loop does not end on infinite or NaN entries.
    if (la::HasBad(A, count)) return kErrInfOrNaN;
    Aligned<T> work;
    Aligned<double> sc;
    if (work.alloc(count) != kOk || sc.alloc(n) != kOk) return kErrNoMemory;
    la::ToColumnMajor(A, n, n, n, work.get(), n);
    lapack_int lo = 0, hi = 0;
    const errnum rc = la::Lapack(kErrInternal, [&](lapack_int *info) {
        la::lp::gebal(kJobs[job], n, work.get(), n, &lo, &hi, sc.get(), info);
    });
    if (rc != kOk) return rc;
    la::FromColumnMajor(work.get(), n, n, n, B != nullptr ? B : A, n);
    // Only the bounds become 0-based; the permutation indices inside scale remain 1-based.
    std::memcpy(scale, sc.get(), static_cast<size_t>(n) * sizeof(double));
    *ilo = lo - 1;
    *ihi = hi - 1;
    return kOk;
}

}  // namespace

errnum zmLUFactorEx(floatnum *A, sizenum m, sizenum n, sizenum *pivots, intnum *parity) {
    return LU(A, m, n, pivots, parity, false);
}
errnum zmLUFactor(floatnum *A, sizenum n, sizenum *pivots, intnum *parity) { return LU(A, n, n, pivots, parity, false); }
errnum zmCxLUEx(complexnum *A, sizenum m, sizenum n, sizenum *pivots, intnum *parity) {
    return LU(A, m, n, pivots, parity, true);
}
errnum zmCxLU(complexnum *A, sizenum n, sizenum *pivots, intnum *parity) { return LU(A, n, n, pivots, parity, true); }

errnum zmFullCholesky(floatnum *A, sizenum n, intnum upper) { return FullCholesky(A, n, upper); }
errnum zmCxFullCholesky(complexnum *A, sizenum n, intnum upper) { return FullCholesky(A, n, upper); }
errnum zmCholesky(floatnum *A, sizenum n) { return PackedCholesky(A, n); }
errnum zmCxCholesky(complexnum *A, sizenum n) { return PackedCholesky(A, n); }

// All four bands are worked on in copies, so a negative code leaves the caller's arrays as they
// were.
errnum zmTriDiagLU(sizenum n, floatnum *dl, floatnum *d, floatnum *du, floatnum *du2, sizenum *ipiv) {
    if (n < 1) return kErrEmptyInput;
    const int64_t off = n - 1;
    Aligned<double> cl, cd, cu, c2;
    // c2 gets one element for n = 1 or 2, where n - 2 is not a usable size.
    if (cl.copyOf(dl, off) != kOk || cd.copyOf(d, n) != kOk || cu.copyOf(du, off) != kOk ||
        c2.alloc(n > 2 ? n - 2 : 1) != kOk)
        return kErrNoMemory;
    Scratch<lapack_int> piv;
    if (piv.alloc(n) != kOk) return kErrNoMemory;
    const errnum rc = la::Lapack(kWarnSingularFactor, [&](lapack_int *info) {
        dgttrf_(&n, cl.get(), cd.get(), cu.get(), c2.get(), piv.get(), info);
    });
    if (rc < 0) return rc;
    // dgttrf completes the factorisation even past an exactly zero pivot:
    // the factors, second super-diagonal and pivots are written together.
    std::memcpy(dl, cl.get(), static_cast<size_t>(off) * sizeof(double));
    std::memcpy(d, cd.get(), static_cast<size_t>(n) * sizeof(double));
    std::memcpy(du, cu.get(), static_cast<size_t>(off) * sizeof(double));
    if (n > 2) std::memcpy(du2, c2.get(), static_cast<size_t>(n - 2) * sizeof(double));
    // Unlike in LU, no 1 is subtracted: dgttrs expects these values as they are.
    for (sizenum i = 0; i < n; ++i) ipiv[i] = piv[i];
    return rc;
}

// dgttrs uses the entries as row numbers, so a wrong one would reach outside b. For n = 3, {2, 2,
// 3} passes and {3, 2, 3} fails at entry 0.
bool ValidTriDiagPivots(const sizenum *ipiv, sizenum n) {
    if (n < 1 || ipiv == nullptr) return false;
    for (sizenum i = 0; i + 1 < n; ++i)
        if (ipiv[i] != i + 1 && ipiv[i] != i + 2) return false;
    // The last row has no row below it to be exchanged with.
    return ipiv[n - 1] == n;
}

errnum zmMatrixBalance(intnum job, floatnum *A, sizenum n, sizenum *ilo, sizenum *ihi, floatnum *scale, floatnum *B) {
    return Balance(job, A, n, ilo, ihi, scale, B);
}
errnum zmCxMatrixBalance(intnum job, complexnum *A, sizenum n, sizenum *ilo, sizenum *ihi, floatnum *scale,
                         complexnum *B) {
    return Balance(job, A, n, ilo, ihi, scale, B);
}
