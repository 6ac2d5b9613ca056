// The generalized SVD over dggsvd3 / zggsvd3 (the LAPACK 3.6 interface of
// the deprecated dggsvd / zggsvd, with the same layout and a workspace
// query), with its compact result repackaged into ordinary matrices.
#include "linalg/gsvd.h"

#include <cstring>
#include <type_traits>

#include "linalg/protocol.h"

namespace {

using la::Aligned;
using I = lapack_int;
using la::kOpt;

// Overloads on the element type let Gsvd make one call for both. The leading dimensions are fixed
// here as m for a and u, p for b and v, and n for q, so the buffers must be tightly packed.
errnum Ggsvd3(char ju, char jv, char jq, I m, I n, I p, I *K, I *L, double *a, double *b, double *alpha, double *beta,
              double *u, double *v, double *q, I *iwork, Aligned<double> &work) {
    return la::Queried(work, kErrNoConvergence, [&](double *w, I lwork, I *info) {
        dggsvd3_(&ju, &jv, &jq, &m, &n, &p, K, L, a, &m, b, &p, alpha, beta, u, &m, v, &p, q, &n, w, &lwork, iwork,
                 info, kOpt, kOpt, kOpt);
    });
}
errnum Ggsvd3(char ju, char jv, char jq, I m, I n, I p, I *K, I *L, complexnum *a, complexnum *b, double *alpha,
              double *beta, complexnum *u, complexnum *v, complexnum *q, I *iwork, Aligned<complexnum> &work) {
    Aligned<double> rwork;
    // Only the complex routine needs this real workspace, so it is allocated here and kept out of
    // the shared signature.
    if (rwork.alloc(2 * int64_t{n}) != kOk) return kErrNoMemory;
    return la::Queried(work, kErrNoConvergence, [&](complexnum *w, I lwork, I *info) {
        zggsvd3_(&ju, &jv, &jq, &m, &n, &p, K, L, a, &m, b, &p, alpha, beta, u, &m, v, &p, q, &n, w, &lwork,
                 rwork.get(), iwork, info, kOpt, kOpt, kOpt);
    });
}

// The first `cols` columns of the column-major rows x rows matrix W, row-major.
template <class T>
void LeadingColumns(const T *W, int64_t rows, int64_t cols, T *out) {
    // The output stride is cols, so a 4 x 4 matrix cut to 2 columns yields 8 contiguous values.
    la::FromColumnMajor(W, rows, cols, rows, out, cols);
}

// Runs LAPACK on copies, then builds C and S from alpha and beta, cuts U and V to the wanted
// columns, and multiplies R into Q.
template <class T>
errnum Gsvd(const T *A, const T *B, sizenum m, sizenum p, sizenum n, intnum full, double *sigma, T *U, T *V, T *Q,
            double *C, double *S) {
    if (p < 1 || m < 1 || n < 1) return kErrEmptyInput;
    // The unsigned cast also rejects negative values, since -1 becomes 4294967295.
    if (static_cast<uint32_t>(full) > 1u) return kErrSelector;
    const int64_t mn = la::ElementCount(m, n), pn = la::ElementCount(p, n), nn = la::ElementCount(n, n);
    const int64_t mm = la::ElementCount(m, m), pp = la::ElementCount(p, p);
    if (mn < 0 || pn < 0 || nn < 0 || mm < 0 || pp < 0) return kErrNoMemory;
    if (la::HasBad(A, mn) || la::HasBad(B, pn)) return kErrInfOrNaN;
    Aligned<double> ab;  // ALPHA, BETA
    Aligned<T> a, b, u0, v0, q0, work;
    Scratch<I> iwork;
    if (ab.alloc(2 * int64_t{n}) != kOk || a.alloc(mn) != kOk || b.alloc(pn) != kOk ||
        (U != nullptr && u0.alloc(mm) != kOk) || (V != nullptr && v0.alloc(pp) != kOk) ||
        (Q != nullptr && q0.alloc(nn) != kOk) || iwork.alloc(n) != kOk)
        return kErrNoMemory;
    // The routine overwrites a and b, and the Q branch below reads R back from them.
    la::ToColumnMajor(A, m, n, n, a.get(), m);
    la::ToColumnMajor(B, p, n, n, b.get(), p);
    double *alpha = ab.get(), *beta = alpha + n;
    I K = 0, L = 0;
    errnum rc = Ggsvd3(U != nullptr ? 'U' : 'N', V != nullptr ? 'V' : 'N', Q != nullptr ? 'Q' : 'N', m, n, p, &K, &L,
                       a.get(), b.get(), alpha, beta, u0.get(), v0.get(), q0.get(), iwork.get(), work);
    if (rc != kOk) return rc;
    // With m = 5 and n = 3, kA is 5 for full and 3 otherwise.
    const int64_t kA = full != 0 ? m : (m < n ? m : n), kB = full != 0 ? p : (p < n ? p : n);
    const int64_t r = int64_t{K} + L;
    if (C != nullptr) {
        std::memset(C, 0, static_cast<size_t>(kA * n) * sizeof(double));
        // r never exceeds n, so the index stays inside the kA rows and n columns in either mode.
        for (int64_t i = 0; i < (r < m ? r : m); ++i) C[i * n + i] = alpha[i];
    }
    if (S != nullptr) {
        std::memset(S, 0, static_cast<size_t>(kB * n) * sizeof(double));
        // Row j takes column K + j: with K = 1 and L = 2 the entries are S[0][1] and S[1][2].
        for (int64_t j = 0; j < L; ++j) S[j * n + K + j] = beta[K + j];
    }
    if (U != nullptr) LeadingColumns(u0.get(), m, kA, U);
    if (V != nullptr) LeadingColumns(v0.get(), p, kB, V);
    if (Q != nullptr) {
        // W (column-major n x n): R (conjugated for complex data) in its last
        // r columns, rows 0..r-1; rows below min(r, m) come from B's copy.
        Aligned<T> W, Tm;
        // A failure here comes after C, S, U and V may have been written, but before Q and sigma.
        if (W.alloc(nn) != kOk || Tm.alloc(nn) != kOk) return kErrNoMemory;
        std::memset(static_cast<void *>(W.get()), 0, static_cast<size_t>(nn) * sizeof(T));
        const int64_t top = r < m ? r : m;
        for (int64_t c = n - r; c < n; ++c)
            for (int64_t i = 0; i < top; ++i) W[c * n + i] = la::Conj(a[c * m + i]);
        // With m = 2, K = 1, L = 2, n = 4, r is 3 and the loop visits only column 3, row 2, taken
        // from row 1 of b. For m >= r the start is at or past n and nothing runs.
        for (int64_t c = n + m - r; c < n; ++c)  // only when m < r
            for (int64_t i = m; i < r; ++i) W[c * n + i] = la::Conj(b[c * p + (i - K)]);
        // T = W Q0^T (column-major), which read row-major is Q0 W^T.
        if constexpr (std::is_same_v<T, double>) {
            cblas_dgemm(CblasColMajor, CblasNoTrans, CblasTrans, n, n, n, 1.0, W.get(), n, q0.get(), n, 0.0, Tm.get(),
                        n);
        } else {
            const complexnum one{1.0, 0.0}, zero{0.0, 0.0};
            // A plain transpose is right here: W already holds conj(R), so Q0 W^T equals Q0 times
            // the conjugate transpose of [0 R].
            cblas_zgemm(CblasColMajor, CblasNoTrans, CblasTrans, n, n, n, &one, W.get(), n, q0.get(), n, &zero,
                        Tm.get(), n);
        }
        std::memcpy(static_cast<void *>(Q), Tm.get(), static_cast<size_t>(nn) * sizeof(T));
    }
    // Relies on IEEE division: a zero beta gives +Inf, and 0/0 gives NaN, without a special case.
    for (int64_t i = 0; i < n; ++i) sigma[i] = alpha[i] / beta[i];
    return kOk;
}

}  // namespace

errnum zmGSVD(const floatnum *A, const floatnum *B, sizenum m, sizenum p, sizenum n, intnum full, floatnum *sigma,
              floatnum *U, floatnum *V, floatnum *Q, floatnum *C, floatnum *S) {
    return Gsvd(A, B, m, p, n, full, sigma, U, V, Q, C, S);
}
errnum zmCxGSVD(const complexnum *A, const complexnum *B, sizenum m, sizenum p, sizenum n, intnum full, floatnum *sigma,
                complexnum *U, complexnum *V, complexnum *Q, floatnum *C, floatnum *S) {
    return Gsvd(A, B, m, p, n, full, sigma, U, V, Q, C, S);
}
