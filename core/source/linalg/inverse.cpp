#include "linalg/inverse.h"

#include <cmath>
#include <cstring>

#include "linalg/lapack_twins.h"
#include "linalg/protocol.h"
#include "linalg/solve.h"
#include "linalg/twins_inverse.h"

namespace {

using la::Aligned;

template <class T>
void CopyOut(const T *src, int64_t count, T *dst) {
    std::memcpy(static_cast<void *>(dst), src, static_cast<size_t>(count) * sizeof(T));
}

// Row-major data read column-major is A^T, and (A^T)^-1 = (A^-1)^T, so the
// caller's matrix goes to dgetrf/dgetri unchanged. getri gets the fixed work
// size n (its minimum), no query.
template <class T>
errnum InvLU(T *A, sizenum n, T *out, bool screen) {
    if (n < 1) return kErrEmptyInput;
    const int64_t count = la::ElementCount(n, n);
    if (count < 0) return kErrNoMemory;
    if (screen && la::HasBad(A, count)) return kErrInfOrNaN;
    Aligned<T> block, work;
    Scratch<lapack_int> ipiv;
    if (block.copyOf(A, count) != kOk || work.alloc(n) != kOk || ipiv.alloc(n) != kOk) return kErrNoMemory;
    errnum rc = la::Lapack(kErrSingularMatrix,
                           [&](lapack_int *info) { la::lp::getrf(n, n, block.get(), n, ipiv.get(), info); });
    if (rc != kOk) return rc;
    rc = la::Lapack(kErrSingularMatrix, [&](lapack_int *info) {
        la::lp3::getri(n, block.get(), n, ipiv.get(), work.get(), n, info);
    });
    if (rc != kOk) return rc;
    CopyOut(block.get(), count, out != nullptr ? out : A);
    return kOk;
}

// The caller's upper triangle, row by row, is the column-major lower triangle
// of A^T (= A, or conj(A) for a Hermitian A); the lower triangle LAPACK
// leaves is, read row-major, the upper triangle of A^-1, which is mirrored
// (conjugated) into the strict lower triangle.
template <class T>
errnum InvCholesky(T *A, sizenum n, T *out) {
    if (n < 1) return kErrEmptyInput;
    const int64_t count = la::ElementCount(n, n);
    if (count < 0) return kErrNoMemory;
    Aligned<T> block;
    if (block.alloc(count) != kOk) return kErrNoMemory;
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j) block[i * n + j] = j >= i ? A[i * n + j] : la::Zero<T>();
    errnum rc = la::Lapack(kErrNotPositiveDefinite,
                           [&](lapack_int *info) { la::lp::potrf('L', n, block.get(), n, info); });
    if (rc != kOk) return rc;
    rc = la::Lapack(kErrSingularMatrix, [&](lapack_int *info) { la::lp3::potri('L', n, block.get(), n, info); });
    if (rc != kOk) return rc;
    T *o = out != nullptr ? out : A;
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = i; j < n; ++j) {
            o[i * n + j] = block[i * n + j];
            o[j * n + i] = la::Conj(block[i * n + j]);
        }
    return kOk;
}

// The caller's lower triangle (uplo 0) is the column-major upper triangle.
template <class T>
errnum InvTriangular(T *A, sizenum n, intnum uplo, T *out) {
    if (static_cast<uint32_t>(uplo) > 1u) return kErrSelector;
    if (n < 1) return kErrEmptyInput;
    const int64_t count = la::ElementCount(n, n);
    if (count < 0) return kErrNoMemory;
    Aligned<T> block;
    if (block.copyOf(A, count) != kOk) return kErrNoMemory;
    const char tri = uplo == 0 ? 'U' : 'L';
    const errnum rc = la::Lapack(kErrSingularMatrix,
                                 [&](lapack_int *info) { la::lp3::trtri(tri, 'N', n, block.get(), n, info); });
    if (rc != kOk) return rc;
    CopyOut(block.get(), count, out != nullptr ? out : A);
    return kOk;
}

// Packed kind 0 is LAPACK's lower packed layout, kind 1 its upper one.
template <class T>
errnum InvPacked(T *P, sizenum n, intnum kind, T *out) {
    if (static_cast<uint32_t>(kind) > 1u) return kErrSelector;
    if (n < 1) return kErrEmptyInput;
    const int64_t count = la::PackedCount(n);
    Aligned<T> block;
    if (block.copyOf(P, count) != kOk) return kErrNoMemory;
    const char tri = kind == 0 ? 'L' : 'U';
    const errnum rc =
        la::Lapack(kErrSingularMatrix, [&](lapack_int *info) { la::lp3::tptri(tri, 'N', n, block.get(), info); });
    if (rc != kOk) return rc;
    CopyOut(block.get(), count, out != nullptr ? out : P);
    return kOk;
}

template <class T>
errnum InvFromPackedCholesky(T *P, sizenum n, T *out, errnum singular) {
    if (n < 1) return kErrEmptyInput;
    const int64_t count = la::PackedCount(n);
    Aligned<T> block;
    if (block.copyOf(P, count) != kOk) return kErrNoMemory;
    const errnum rc = la::Lapack(singular, [&](lapack_int *info) { la::lp3::pptri('L', n, block.get(), info); });
    if (rc != kOk) return rc;
    CopyOut(block.get(), count, out != nullptr ? out : P);
    return kOk;
}

// Transposed copy in (LAPACK sees the factors themselves), 1-based pivots,
// getri with work size n, transposed copy out. Nothing is written to out on
// failure.
template <class T>
errnum InvFromLU(T *F, const sizenum *P, sizenum n, T *out) {
    if (n < 1) return kErrEmptyInput;
    if (!ValidInterchanges(P, n)) return kErrIndexOutOfRange;
    const int64_t count = la::ElementCount(n, n);
    if (count < 0) return kErrNoMemory;
    Aligned<T> block, work;
    Scratch<lapack_int> ipiv;
    if (block.alloc(count) != kOk || work.alloc(n) != kOk || ipiv.alloc(n) != kOk) return kErrNoMemory;
    la::ToColumnMajor(F, n, n, n, block.get(), n);
    for (sizenum i = 0; i < n; ++i) ipiv[i] = P[i] + 1;
    const errnum rc = la::Lapack(kErrSingularMatrix, [&](lapack_int *info) {
        la::lp3::getri(n, block.get(), n, ipiv.get(), work.get(), n, info);
    });
    if (rc != kOk) return rc;
    la::FromColumnMajor(block.get(), n, n, n, out != nullptr ? out : F, n);
    return kOk;
}

}  // namespace

errnum zmInvMatrixLUDri(floatnum *A, sizenum n, floatnum *out) { return InvLU(A, n, out, false); }
errnum zmCxInvMatrixLUDri(complexnum *A, sizenum n, complexnum *out) { return InvLU(A, n, out, true); }
errnum zmInvMatrixChoDri(floatnum *A, sizenum n, floatnum *out) { return InvCholesky(A, n, out); }
errnum zmCxInvMatrixChoDri(complexnum *A, sizenum n, complexnum *out) { return InvCholesky(A, n, out); }
errnum zmInvMatrixTriDri(floatnum *A, sizenum n, intnum uplo, floatnum *out) { return InvTriangular(A, n, uplo, out); }
errnum zmCxInvMatrixTriDri(complexnum *A, sizenum n, intnum uplo, complexnum *out) {
    return InvTriangular(A, n, uplo, out);
}
errnum zmTri_InvMatrix(floatnum *P, sizenum n, intnum kind, floatnum *out) { return InvPacked(P, n, kind, out); }
errnum zmCxTri_InvMatrix(complexnum *P, sizenum n, intnum kind, complexnum *out) {
    return InvPacked(P, n, kind, out);
}
errnum zmCholesky_InvMatrix(floatnum *P, sizenum n, floatnum *out) {
    return InvFromPackedCholesky(P, n, out, kErrNotPositiveDefinite);
}
errnum zmCxCholesky_InvMatrix(complexnum *P, sizenum n, complexnum *out) {
    return InvFromPackedCholesky(P, n, out, kErrSingularMatrix);
}
errnum zmLUInvMatrix(floatnum *F, const sizenum *P, sizenum n, floatnum *out) { return InvFromLU(F, P, n, out); }
errnum zmCxLUInvMatrix(complexnum *F, const sizenum *P, sizenum n, complexnum *out) {
    return InvFromLU(F, P, n, out);
}

errnum zmPreallocInvMatrixChoDri(floatnum *A, sizenum n, floatnum *P, floatnum *w) {
    if (n < 1) return kOk;
    const int64_t N = n;
    // Column j of the kind-0 layout starts at j n - j (j - 1) / 2.
    auto at = [N](int64_t i, int64_t j) { return j * N - j * (j - 1) / 2 + (i - j); };
    for (int64_t j = 0; j < N; ++j)
        for (int64_t i = j; i < N; ++i) P[at(i, j)] = A[i * N + j];
    errnum rc = kOk;
    // Column-oriented Cholesky: A = L L^T, L over the packed lower triangle.
    for (int64_t j = 0; j < N; ++j) {
        const double d = P[at(j, j)];
        if (!(d > 0.0)) rc = kErrNotPositiveDefinite;
        const double l = std::sqrt(d);
        P[at(j, j)] = l;
        for (int64_t i = j + 1; i < N; ++i) P[at(i, j)] /= l;
        for (int64_t k = j + 1; k < N; ++k)
            for (int64_t i = k; i < N; ++i) P[at(i, k)] -= P[at(i, j)] * P[at(k, j)];
    }
    // Column c of the inverse: L y = e_c, then L^T x = y; only rows c..n-1
    // are needed (the inverse is symmetric), and column c of L is not read
    // again once column c of the inverse is stored over it.
    for (int64_t c = 0; c < N; ++c) {
        w[c] = 1.0;
        for (int64_t i = c + 1; i < N; ++i) w[i] = 0.0;
        for (int64_t i = c; i < N; ++i) {
            w[i] /= P[at(i, i)];
            for (int64_t k = i + 1; k < N; ++k) w[k] -= w[i] * P[at(k, i)];
        }
        for (int64_t i = N - 1; i >= c; --i) {
            double s = w[i];
            for (int64_t k = i + 1; k < N; ++k) s -= P[at(k, i)] * w[k];
            w[i] = s / P[at(i, i)];
        }
        for (int64_t i = c; i < N; ++i) P[at(i, c)] = w[i];
    }
    for (int64_t j = 0; j < N; ++j)
        for (int64_t i = j; i < N; ++i) A[i * N + j] = A[j * N + i] = P[at(i, j)];
    return rc;
}
