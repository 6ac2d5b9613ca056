/*
 * Factorises row-major matrices into orthogonal or unitary factors, either through LAPACK or by
 * Givens sweeps. The Householder and Hessenberg templates screen the input, copy it to a
 * column-major work block, factor it there, write out R or H, and then let a second LAPACK call
 * turn the same block into Q; that order is fixed because the second call overwrites the factor.
 * The two Givens methods share GivensSweep, which picks the row pairs while a callback transforms
 * both the matrix and an accumulator G. Where the R or H pointer is null, the result replaces A.
 */
#include "linalg/qr.h"

#include <cmath>
#include <cstring>

#include "linalg/lapack_twins.h"
#include "linalg/products.h"
#include "linalg/protocol.h"
#include "linalg/special.h"

namespace {

using la::Aligned;

// All-zero bytes represent 0.0 in both element types, which is what allows memset here.
template <class T>
void ZeroFill(T *p, int64_t count) {
    if (count > 0) std::memset(static_cast<void *>(p), 0, static_cast<size_t>(count) * sizeof(T));
}

// Householder QR through the LQ factorisation of A^T: the row-major rows of
// A become the columns of a column-major work block (no explicit transpose),
// A^T = L Q' gives A = Q'^T L^T, so R = L^T and Q = the leading columns of
// Q'^T (unitary for complex data too, no conjugation being involved).
template <class T>
errnum QRWithoutPivot(T *A, sizenum m, sizenum n, intnum sizeOption, T *Q, T *R) {
    if (n < 1 || m < 1) return kErrEmptyInput;
    const int64_t count = static_cast<int64_t>(m) * n;
    if (la::HasBad(A, count)) return kErrInfOrNaN;
    const bool full = sizeOption == 0;
    const sizenum k = m < n ? m : n;
    // The full Q of a tall matrix needs m rows in the work block, although A^T fills only n of
    // them. For m = 5, n = 3 the block has ld 5 and the factor sits in rows 0..2; unglq later
    // generates rows 3 and 4. In the other cases n rows are enough, since Q then takes at most n.
    const sizenum ld = (Q != nullptr && full && m > n) ? m : n;
    Aligned<T> work, tau, lw;
    // Slack of four columns past the factor: OpenBLAS 0.3.21's zgemv kernel
    // (reached from zlarf inside gelqf/unglq) reads a few vector elements
    // beyond the last one it uses, with the row stride ld, and would touch
    // the next block or an unmapped page (valgrind and the fuzzer saw it).
    if (work.alloc(static_cast<int64_t>(ld) * (m + 4)) != kOk || tau.alloc(k) != kOk) return kErrNoMemory;
    la::CopyRowsToColumns(A, m, n, work.get(), ld);
    errnum rc = la::Queried(lw, kErrInternal, [&](T *w, lapack_int lwork, lapack_int *info) {
        la::lp::gelqf(n, m, work.get(), ld, tau.get(), w, lwork, info);
    });
    if (rc != kOk) return rc;
    // A has been copied to the work block by now, so overwriting it loses nothing.
    T *dst = R != nullptr ? R : A;
    const sizenum rrows = full ? m : k;
    ZeroFill(dst, static_cast<int64_t>(rrows) * n);
    // Column i of L from its diagonal down is row i of R from its diagonal on, so a straight copy
    // does the transposition. With n = 3, i = 1 moves 2 elements to positions 4 and 5 of R. What
    // lies above the diagonal of L is reflector data and must not be copied; the zero fill
    // supplies the lower part of R and, in the full size, its rows k..m-1.
    for (int64_t i = 0; i < k; ++i)
        std::memcpy(static_cast<void *>(dst + i * n + i), work.get() + i * ld + i,
                    static_cast<size_t>(n - i) * sizeof(T));
    if (Q == nullptr) return kOk;
    const sizenum qcols = full ? m : k;
    // Overwrites the reflectors and L with the rows of Q', so R has to be out of the block before
    // this. Queried releases the first work array and sizes a new one for this routine.
    rc = la::Queried(lw, kErrInternal, [&](T *w, lapack_int lwork, lapack_int *info) {
        la::lp::unglq(qcols, m, k, work.get(), ld, tau.get(), w, lwork, info);
    });
    if (rc != kOk) return rc;
    // Column j of the block is row j of Q. Only its first qcols entries belong to Q, as ld can be
    // larger.
    for (int64_t j = 0; j < m; ++j)
        std::memcpy(static_cast<void *>(Q + j * qcols), work.get() + j * ld, static_cast<size_t>(qcols) * sizeof(T));
    return kOk;
}

template <class T>
errnum QRWithPivot(T *A, sizenum m, sizenum n, intnum sizeOption, sizenum *perm, T *Q, T *R) {
    if (n < 1 || m < 1) return kErrEmptyInput;
    const int64_t count = static_cast<int64_t>(m) * n;
    if (la::HasBad(A, count)) return kErrInfOrNaN;
    const bool full = sizeOption == 0;
    const sizenum k = m < n ? m : n;
    // ungqr builds Q in place, so a full Q of a tall matrix needs m columns where A fills only n.
    const sizenum cols = (Q != nullptr && full && m > n) ? m : n;
    Aligned<T> work, tau, lw;
    Aligned<double> rwork;
    Scratch<lapack_int> jpvt;
    // The pivot array must start at zero: geqp3 treats a nonzero entry as a request to keep that
    // column at the front, while zero leaves the column free to move. The real workspace of 2n is
    // used by the complex routine.
    if (work.alloc(static_cast<int64_t>(m) * cols) != kOk || tau.alloc(k) != kOk || rwork.alloc(2 * int64_t{n}) != kOk ||
        jpvt.allocZero(n) != kOk)
        return kErrNoMemory;
    la::ToColumnMajor(A, m, n, n, work.get(), m);
    errnum rc = la::Queried(lw, kErrInternal, [&](T *w, lapack_int lwork, lapack_int *info) {
        la::lp::geqp3(m, n, work.get(), m, jpvt.get(), tau.get(), w, lwork, rwork.get(), info);
    });
    if (rc != kOk) return rc;
    T *dst = R != nullptr ? R : A;
    const sizenum rrows = full ? m : k;
    ZeroFill(dst, static_cast<int64_t>(rrows) * n);
    const T *W = work.get();
    // Only the upper triangle is R; below the diagonal the block still holds the reflectors that
    // ungqr needs.
    for (int64_t i = 0; i < k; ++i)
        for (int64_t j = i; j < n; ++j) dst[i * n + j] = W[j * m + i];
    // LAPACK numbers columns from 1: an entry of 3 becomes 2, the third column of A.
    for (sizenum j = 0; j < n; ++j) perm[j] = jpvt[j] - 1;
    if (Q == nullptr) return kOk;
    const sizenum qcols = full ? m : k;
    rc = la::Queried(lw, kErrInternal, [&](T *w, lapack_int lwork, lapack_int *info) {
        la::lp::ungqr(m, qcols, k, work.get(), m, tau.get(), w, lwork, info);
    });
    if (rc != kOk) return rc;
    la::FromColumnMajor(work.get(), m, qcols, m, Q, qcols);
    return kOk;
}

template <class T>
errnum Hessenberg(T *A, sizenum n, sizenum ilo, sizenum ihi, T *H, T *Q) {
    if (n < 1) return kErrEmptyInput;
    // Together these tests guarantee 0 <= ilo <= ihi < n, which the 1-based arguments and the
    // clearing loop below rely on.
    if (ihi >= n || ilo < 0 || ilo > ihi) return kErrIndexOutOfRange;
    const int64_t count = la::ElementCount(n, n);
    if (count < 0) return kErrNoMemory;
    if (la::HasBad(A, count)) return kErrInfOrNaN;
    Aligned<T> work, tau, lw;
    // There are n - 1 reflectors; order 1 has none but still gets one element.
    if (work.alloc(count) != kOk || tau.alloc(n > 1 ? n - 1 : 1) != kOk) return kErrNoMemory;
    // A real transposition is needed here. The reduction is a similarity, so the shortcut of
    // factoring A^T used in QRWithoutPivot would give a lower Hessenberg form.
    la::ToColumnMajor(A, n, n, n, work.get(), n);
    errnum rc = la::Queried(lw, kErrInternal, [&](T *w, lapack_int lwork, lapack_int *info) {
        la::lp::gehrd(n, ilo + 1, ihi + 1, work.get(), n, tau.get(), w, lwork, info);
    });
    if (rc != kOk) return rc;
    // H is copied out together with the reflectors, which the loop below then clears. This must
    // precede unghr, which turns the block into Q.
    T *dst = H != nullptr ? H : A;
    la::FromColumnMajor(work.get(), n, n, n, dst, n);
    // Reflector j (columns ilo..ihi-1) is stored in rows j+2..ihi of its
    // column; everything else is H.
    for (int64_t j = ilo; j < ihi; ++j)
        for (int64_t i = j + 2; i <= ihi; ++i) dst[i * n + j] = la::Zero<T>();
    rc = la::Queried(lw, kErrInternal, [&](T *w, lapack_int lwork, lapack_int *info) {
        la::lp::unghr(n, ilo + 1, ihi + 1, work.get(), n, tau.get(), w, lwork, info);
    });
    if (rc != kOk) return rc;
    // Q is written unconditionally, so unlike H it must point to n x n elements.
    la::FromColumnMajor(work.get(), n, n, n, Q, n);
    return kOk;
}

constexpr double kEps = 2.220446049250313e-16;

// The column loop shared by the two Givens methods: for each column j it
// zeroes the significant entries below row r from the bottom up with
// eliminate(i, j) acting on rows i-1 and i, and counts the rows that
// received a significant pivot.
template <class Eliminate>
errnum GivensSweep(double *W, sizenum m, sizenum n, double *column, intnum *rank, Eliminate &&eliminate) {
    // r is the row that receives the next pivot, and so also the number of pivots found. It grows
    // by at most one per column, which keeps the rank within min(m, n).
    sizenum r = 0;
    for (sizenum j = 0; r < m && j < n; ++j) {
        MatrixColumn(W, m, n, j, column);
        double nrm = 0.0;
        Norm2Wrap(column, m, &nrm);
        // A zero column gives no pivot; r stays, and the next column tries the same row.
        if (nrm == 0.0) continue;
        // The tolerance scales with the column norm and the column index. With norm 4, j = 3 and m
        // - r = 9 it is 4 * 3 / 3 = 4 eps, about 8.9e-16. For j = 0 it is 0, so every entry counts
        // as significant, even a zero, for which both eliminations reduce to the identity. The
        // loop condition r < m keeps the root above zero.
        const double tol = nrm * kEps * j / std::sqrt(static_cast<double>(m - r));
        auto significant = [tol](double v) { return v <= -tol || v >= tol; };
        int inc = significant(column[r]) ? 1 : 0;
        // Going from the bottom up gathers the column's weight in row r. With m = 4 and r = 1, i =
        // 3 combines rows 2 and 3, then i = 2 combines rows 1 and 2. The test reads W and not the
        // saved column, because the previous step has changed the entry.
        for (sizenum i = m - 1; i >= r + 1; --i) {
            if (!significant(W[static_cast<int64_t>(i) * n + j])) continue;
            eliminate(i, j);
            inc = 1;
        }
        // With a pivot, clearing starts below it and removes rounding residue and the entries that
        // were skipped. Without one it starts at row r itself, so the whole negligible remainder
        // of the column becomes zero.
        r += inc;
        if (r >= m) break;
        for (sizenum i = r; i < m; ++i) W[static_cast<int64_t>(i) * n + j] = 0.0;
    }
    *rank = r;
    return kOk;
}

void RotateRows(double *M, int64_t cols, int64_t i, int64_t k, int64_t start, double c, double s) {
    double *x = M + i * cols, *y = M + k * cols;
    for (int64_t j = start; j < cols; ++j) {
        // Both old values are needed for both results, so they are read before either row is
        // written.
        const double u = x[j], v = y[j];
        x[j] = c * u + s * v;
        y[j] = -s * u + c * v;
    }
}

// Fast Givens scale factors grow by up to 2 per transformation; a row whose
// factor passes 2^128 is brought back by an exact power of two (the row of
// W and of G scaled by 2^-64, the factor by 2^-128), which leaves the
// represented row W_i / sqrt(d_i) unchanged.
constexpr double kScaleLimit = 3.402823669209385e38;  // 2^128
constexpr double kRowShrink = 5.421010862427522e-20;  // 2^-64
// The factor shrinks by the square of the row's shrink because the row is divided by the root of
// the factor. A factor of 2^129 becomes 2.
constexpr double kFactorShrink = kRowShrink * kRowShrink;

void RescaleRow(double *W, sizenum n, double *G, sizenum m, double *d, sizenum i) {
    if (!(d[i] > kScaleLimit)) return;
    for (int64_t j = 0; j < n; ++j) W[i * static_cast<int64_t>(n) + j] *= kRowShrink;
    for (int64_t j = 0; j < m; ++j) G[i * static_cast<int64_t>(m) + j] *= kRowShrink;
    d[i] *= kFactorShrink;
}

}  // namespace

errnum zmQRWithoutPivot(floatnum *A, sizenum m, sizenum n, intnum sizeOption, floatnum *Q, floatnum *R) {
    return QRWithoutPivot(A, m, n, sizeOption, Q, R);
}
errnum zmCxQRWithoutPivot(complexnum *A, sizenum m, sizenum n, intnum sizeOption, complexnum *Q, complexnum *R) {
    return QRWithoutPivot(A, m, n, sizeOption, Q, R);
}
errnum zmQRWithPivot(floatnum *A, sizenum m, sizenum n, intnum sizeOption, sizenum *perm, floatnum *Q, floatnum *R) {
    return QRWithPivot(A, m, n, sizeOption, perm, Q, R);
}
errnum zmCxQRWithPivot(complexnum *A, sizenum m, sizenum n, intnum sizeOption, sizenum *perm, complexnum *Q,
                       complexnum *R) {
    return QRWithPivot(A, m, n, sizeOption, perm, Q, R);
}

errnum zmqrd(floatnum *A, sizenum m, sizenum n, intnum method, floatnum *Q, floatnum *R, intnum *rank) {
    switch (method) {
        // The rank here is just the smaller dimension; no numerical rank is determined on this
        // path.
        case kQRHouseholder: *rank = m < n ? m : n; return zmQRWithoutPivot(A, m, n, 0, Q, R);
        case kQRGivens: return GivensQR(A, m, n, Q, R, rank);
        case kQRFastGivens: return FastGivensQR(A, m, n, Q, R, rank);
        default: return kErrSelector;
    }
}

errnum zmCxqrd(complexnum *A, sizenum m, sizenum n, intnum, complexnum *Q, complexnum *R) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    if (la::HasBad(A, static_cast<int64_t>(m) * n)) return kErrInfOrNaN;
    return zmCxQRWithoutPivot(A, m, n, 0, Q, R);
}

errnum GivensQR(floatnum *A, sizenum m, sizenum n, floatnum *Q, floatnum *R, intnum *rank) {
    if (n < 1 || m < 1) return kErrEmptyInput;
    // G is m x m whatever n is, so a tall matrix can be refused for the size of G even when A
    // itself is small.
    const int64_t mm = la::ElementCount(m, m);
    if (mm < 0) return kErrNoMemory;
    Scratch<double> column, G;
    if (column.alloc(m) != kOk || G.alloc(mm) != kOk) return kErrNoMemory;
    double *W = A;
    if (R != nullptr) {
        std::memcpy(R, A, static_cast<size_t>(m) * n * sizeof(double));
        W = R;
    }
    // G receives every rotation that W does, starting from the identity. Apart from rounding and
    // the entries cleared as negligible, G A = W holds throughout, hence A = G^T R at the end and
    // Q is the transpose of G.
    IdentityMatrix(m, G.get());
    GivensSweep(W, m, n, column.get(), rank, [&](sizenum i, sizenum j) {
        double c = 1.0, s = 0.0;
        GivensParams(&c, &s, W[static_cast<int64_t>(i - 1) * n + j], W[static_cast<int64_t>(i) * n + j]);
        RotateRows(W, n, i - 1, i, 0, c, s);
        RotateRows(G.get(), m, i - 1, i, 0, c, s);
    });
    return zmTranspose(G.get(), m, m, Q);
}

errnum FastGivensQR(floatnum *A, sizenum m, sizenum n, floatnum *Q, floatnum *R, intnum *rank) {
    if (n < 1 || m < 1) return kErrEmptyInput;
    const int64_t mm = la::ElementCount(m, m);
    if (mm < 0) return kErrNoMemory;
    Scratch<double> column, d, G;
    if (column.alloc(m) != kOk || d.alloc(m) != kOk || G.alloc(mm) != kOk) return kErrNoMemory;
    // Row i of the true matrix is W_i / sqrt(d_i), so unit factors make W start out equal to A.
    for (sizenum i = 0; i < m; ++i) d[i] = 1.0;
    double *W = A;
    if (R != nullptr) {
        std::memcpy(R, A, static_cast<size_t>(m) * n * sizeof(double));
        W = R;
    }
    IdentityMatrix(m, G.get());
    GivensSweep(W, m, n, column.get(), rank, [&](sizenum i, sizenum j) {
        intnum type = 2;
        double alpha = 0.0, beta = 0.0;
        FastGivensParams(&type, &alpha, &beta, &d[i - 1], &d[i], W[static_cast<int64_t>(i - 1) * n + j],
                         W[static_cast<int64_t>(i) * n + j]);
        // Columns left of j are already zero in both rows, so W can start at j. G has no such
        // zeros and needs its full rows.
        ApplyFastGivens(type, i - 1, i, W, m, n, j, alpha, beta);
        ApplyFastGivens(type, i - 1, i, G.get(), m, m, 0, alpha, beta);
        // Both factors can grow in a step, so both rows are checked before the next one uses them.
        RescaleRow(W, n, G.get(), m, d.get(), i - 1);
        RescaleRow(W, n, G.get(), m, d.get(), i);
    });
    const errnum rc = zmTranspose(G.get(), m, m, Q);
    if (rc != kOk) return rc;
    // Settles the postponed scaling. G G^T = diag(d), so dividing row i of G by sqrt(d_i) makes it
    // orthogonal; after the transposition that is column i of Q. The same division turns row i of
    // W into row i of R, so the product Q R is unaffected.
    for (int64_t i = 0; i < m; ++i) {
        const double s = 1.0 / std::sqrt(d[i]);
        for (int64_t r = 0; r < m; ++r) Q[r * m + i] *= s;
        for (int64_t j = 0; j < n; ++j) W[i * n + j] *= s;
    }
    return kOk;
}

errnum GivensParams(floatnum *c, floatnum *s, floatnum a, floatnum b) {
    // Also covers a = b = 0, where the last branch would compute 0 / 0.
    if (b == 0.0) {
        *c = 1.0;
        *s = 0.0;
    } else if (std::fabs(b) > std::fabs(a)) {
        // Dividing by the larger magnitude keeps |t| <= 1, so the square cannot overflow. For a =
        // 3, b = 4: t = 0.75, s = 0.8, c = 0.6, and c*a + s*b = 5. The result takes the sign of b
        // here and that of a in the other branch.
        const double t = a / b;
        *s = 1.0 / std::sqrt(1.0 + t * t);
        *c = *s * t;
    } else {
        const double t = b / a;
        *c = 1.0 / std::sqrt(1.0 + t * t);
        *s = t * *c;
    }
    return kOk;
}

errnum FastGivensParams(intnum *type, floatnum *alpha, floatnum *beta, floatnum *d1, floatnum *d2, floatnum x1,
                        floatnum x2) {
    // Nothing to eliminate: type 2 with zero coefficients is the identity, and the factors stay as
    // they are.
    if (x2 == 0.0) {
        *type = 2;
        *alpha = 0.0;
        *beta = 0.0;
        return kOk;
    }
    double a = -x1 / x2;
    double b = -a * *d2 / *d1;
    const double gamma = -a * b;
    // gamma equals a^2 * d2 / d1. Picking the type by its size limits the growth of the factors to
    // 1 + gamma or 1 + 1/gamma, at most 2. For x1 = 1, x2 = 2 and unit factors: a = -0.5, b = 0.5,
    // gamma = 0.25, so type 1 gives the rows 2.5 and 0 with both factors 1.25, and 2.5 /
    // sqrt(1.25) = sqrt(5).
    if (gamma <= 1.0) {
        *type = 1;
        // Type 1 also exchanges the roles of the rows, so the factors change places and the old d1
        // must be kept.
        const double t = *d1;
        *d1 = (1.0 + gamma) * *d2;
        *d2 = (1.0 + gamma) * t;
    } else {
        *type = 2;
        // gamma above 1 means a and b are nonzero, so the reciprocals exist. For x1 = 2, x2 = 1
        // and unit factors, alpha = -0.5 and beta = 0.5 map the entries to 2.5 and 0.
        a = 1.0 / a;
        b = 1.0 / b;
        const double f = 1.0 + 1.0 / gamma;
        *d1 *= f;
        *d2 *= f;
    }
    *alpha = a;
    *beta = b;
    return kOk;
}

errnum ApplyFastGivens(intnum type, sizenum i, sizenum k, floatnum *A, sizenum bound, sizenum ncols, sizenum start,
                       floatnum alpha, floatnum beta) {
    if (i < 0 || i >= bound || k < 0 || k >= bound) return kErrIndexOutOfRange;
    double *x = A + static_cast<int64_t>(i) * ncols, *y = A + static_cast<int64_t>(k) * ncols;
    for (sizenum j = start; j < ncols; ++j) {
        const double u = x[j], v = y[j];
        // Any type other than 1 is applied as type 2.
        if (type == 1) {
            x[j] = beta * u + v;
            y[j] = u + alpha * v;
        } else {
            x[j] = u + beta * v;
            y[j] = alpha * u + v;
        }
    }
    return kOk;
}

errnum Norm2Wrap(const floatnum *x, sizenum n, floatnum *out) {
    if (n < 1) return kErrEmptyInput;
    *out = cblas_dnrm2(n, x, 1);
    return kOk;
}

errnum zmHessenberg(floatnum *A, sizenum n, sizenum ilo, sizenum ihi, floatnum *H, floatnum *Q) {
    return Hessenberg(A, n, ilo, ihi, H, Q);
}
errnum zmCxHessenberg(complexnum *A, sizenum n, sizenum ilo, sizenum ihi, complexnum *H, complexnum *Q) {
    return Hessenberg(A, n, ilo, ihi, H, Q);
}
