// Heads of the linear-system drivers: LU and Cholesky solves into a resized
// X (x), banded and tridiagonal solves over the caller's B (b).
#include <cstdint>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/drivers.h"

namespace {

using namespace linalg_head;

// The element type of the pointers selects the real or the complex solver, so SetBody and VecBody
// can each be one template.
errnum LUCore(const double *A, sizenum n, double *B, sizenum nrhs, double *X) {
    return zmEqsSetByLUDri(A, n, B, nrhs, X);
}
errnum LUCore(const complexnum *A, sizenum n, complexnum *B, sizenum nrhs, complexnum *X) {
    return zmCxEqsSetByLUDri(A, n, B, nrhs, X);
}
// tri is handed through as given. SetBody checks it beforehand, and VecBody passes a constant.
errnum CholCore(const double *A, sizenum n, intnum tri, double *B, sizenum nrhs, double *X) {
    return zmEqsSetByCholeskyDri(A, n, tri, B, nrhs, X);
}
errnum CholCore(const complexnum *A, sizenum n, intnum tri, complexnum *B, sizenum nrhs, complexnum *X) {
    return zmCxEqsSetByCholeskyDri(A, n, tri, B, nrhs, X);
}
// n is the number of columns of the band matrix, not its rows; the rows hold the kl + ku + 1
// diagonals.
errnum BandCore(const double *band, sizenum n, sizenum kl, sizenum ku, double *B, sizenum nrhs) {
    return zmBandEqsSetDri(band, n, kl, ku, B, nrhs);
}
errnum BandCore(const complexnum *band, sizenum n, sizenum kl, sizenum ku, complexnum *B, sizenum nrhs) {
    return zmCxBandEqsSetDri(band, n, kl, ku, B, nrhs);
}

// Several right-hand sides, LU (triangle < 0) or Cholesky: -20003, -20040,
// -20002, then the selector (-20061), then X is resized to n x nrhs.
template <class T>
errnum SetBody(Frame &f, HostArrayHandle a, int32_t triangle, bool cholesky, HostArrayHandle b, HostArrayHandle x) {
    // Declaring X first means that each refusal below also empties it.
    const int ox = Out<T>(f, x, 2);
    const auto A = Matrix<T>(a);
    const auto B = Matrix<T>(b);
    // A right-hand side without columns counts as empty input here, whereas BandBody reports it as
    // a size mismatch.
    if (A.empty() || B.cols < 1) return kErrEmptyInput;
    if (!A.square()) return kErrNotSquare;
    if (B.rows != A.rows) return kErrLengthMismatch;
    // The cast turns negative values into large ones, so -1 becomes 4294967295 and just 0 and 1
    // pass. The LU heads hand in -1, which is never examined because the cholesky flag, not the
    // sign of triangle, decides the path.
    if (cholesky && static_cast<uint32_t>(triangle) > 1u) return kErrSelector;
    // X takes its rows from A and its columns from B: a 4 x 4 A with a 4 x 2 B gives a 4 x 2 X.
    // The data pointer is fetched after this, since a resize can move the array.
    const errnum rc = ResizeMatrix(f, ox, A.rows, B.cols);
    if (rc != kOk) return rc;
    T *X = f.data<T>(ox);
    return cholesky ? CholCore(MatrixData(A), A.rows, triangle, MatrixData(B), B.cols, X)
                    : LUCore(MatrixData(A), A.rows, MatrixData(B), B.cols, X);
}

// One right-hand side. The order of the checks differs by head:
// lengthFirst (LU): -20002 before everything; complex Cholesky: -20003,
// -20002, -20040; real Cholesky: -20003, -20040, -20002.
enum class Order { kLU, kRealCholesky, kCxCholesky };
// The length test is computed once and consulted at up to three places, and order decides which of
// them applies. With a 3 x 2 A and a b of length 2, LU and complex Cholesky report the length
// mismatch, while real Cholesky reports that A is not square.
template <class T>
errnum VecBody(Frame &f, HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, Order order) {
    const int ox = Out<T>(f, x, 1);
    const auto A = Matrix<T>(a);
    const auto v = Vector<T>(b);
    // An empty A matches an empty b. LU then goes on to report empty input, but with a b of length
    // 3 it reports the length mismatch instead.
    const bool lengthOk = v.count == (A.rows > 0 ? A.rows : 0);
    if (order == Order::kLU && !lengthOk) return kErrLengthMismatch;
    if (A.empty()) return kErrEmptyInput;
    if (order == Order::kCxCholesky && !lengthOk) return kErrLengthMismatch;
    if (!A.square()) return kErrNotSquare;
    // Just the real Cholesky order can still fail here; the other two have already returned on a
    // bad length.
    if (!lengthOk) return kErrLengthMismatch;
    const errnum rc = ResizeVector(f, ox, A.rows);
    if (rc != kOk) return rc;
    T *out = f.data<T>(ox);
    // The single vector is solved as a set with one right-hand side. These Cholesky heads have no
    // triangle parameter, so the selector is fixed at 1.
    return order == Order::kLU ? LUCore(MatrixData(A), A.rows, VectorData(v), 1, out)
                               : CholCore(MatrixData(A), A.rows, 1, VectorData(v), 1, out);
}

// Banded solve over B (rank 2) or b (rank 1).
template <class T>
errnum BandBody(Frame &f, HostArrayHandle band, HostArrayHandle b, int32_t kl, int32_t ku, int rank) {
    const auto Bd = Matrix<T>(band);
    // A vector is read into the same matrix type as a rank 2 input, so the checks below use B.rows
    // for both.
    const auto B = rank == 2 ? Matrix<T>(b) : Vector<T>(b);
    const int ob = InPlace(f, B, rank);
    // The band matrix holds one row per diagonal: kl = 1 and ku = 1 need 3 rows. Widening kl first
    // keeps the sum from overflowing 32 bits.
    if (static_cast<int64_t>(kl) + ku + 1 != Bd.rows || (rank == 2 && B.cols < 1)) return kErrSizeMismatch;
    // The order of the system is the column count, so a 3 x 10 band needs 10 rows in B.
    if (B.rows != Bd.cols) return kErrMatrixSizes;
    return BandCore(MatrixData(Bd), Bd.cols, kl, ku, f.data<T>(ob), rank == 2 ? B.cols : 1);
}

// Tridiagonal solve from the factors over B (rank 2) or b (rank 1).
errnum TriBody(Frame &f, int32_t trans, HostArrayHandle dl, HostArrayHandle d, HostArrayHandle du,
               HostArrayHandle du2, HostArrayHandle ipiv, HostArrayHandle b, int rank) {
    const auto B = rank == 2 ? Matrix<double>(b) : Vector<double>(b);
    // The solution replaces B, which keeps its size, so no resize can move the factor arrays
    // before the core reads them.
    const int ob = InPlace(f, B, rank);
    const auto L = Vector<double>(dl), D = Vector<double>(d), U = Vector<double>(du), U2 = Vector<double>(du2);
    const auto P = Vector<int32_t>(ipiv);
    // With fewer than three unknowns the second superdiagonal du2, of length n - 2, would have no
    // elements.
    if (D.count < 3) return kErrTooFewPoints;
    // All lengths follow from n, the length of d. For n = 5, dl and du have 4 elements, du2 has 3,
    // ipiv has 5 and B has 5 rows.
    if (L.count + 1 != D.count || U.count != L.count || P.count != L.count + 1 || P.count != U2.count + 2 ||
        B.rows != P.count)
        return kErrSizeMismatch;
    const sizenum n = B.rows;
    const sizenum nrhs = rank == 2 ? B.cols : 1;  // no columns: -20003 from the core
    return zmTriDiagEqsSetByLU(trans, n, nrhs, VectorData(L), VectorData(D), VectorData(U), VectorData(U2),
                               VectorData(P), f.data<double>(ob), n);
}

}  // namespace

ANALYSIS_EXPORT int32_t EqsSetByLUDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x) {
    // With kAnyCodeFails a positive code from the core also empties X, so a result that comes with
    // a warning is not handed out.
    return CodeHead(kAnyCodeFails, [&](Frame &f) { return SetBody<double>(f, a, -1, false, b, x); });
}
ANALYSIS_EXPORT int32_t CxEqsSetByLUDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) { return SetBody<complexnum>(f, a, -1, false, b, x); });
}
ANALYSIS_EXPORT int32_t EqsByLUDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err) {
    // The solver's code goes out through err. The function result stays 0 unless a resize fails,
    // when it is the host's status.
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus,
                        [&](Frame &f) { return VecBody<double>(f, a, b, x, Order::kLU); });
}
ANALYSIS_EXPORT int32_t CxEqsByLUDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus,
                        [&](Frame &f) { return VecBody<complexnum>(f, a, b, x, Order::kLU); });
}
ANALYSIS_EXPORT int32_t EqsSetByCholeskyDri_head(HostArrayHandle a, int32_t triangle, HostArrayHandle b,
                                                 HostArrayHandle x) {
    // triangle comes unchecked from the caller; SetBody refuses it after the shape checks and
    // before X is resized.
    return CodeHead(kAnyCodeFails, [&](Frame &f) { return SetBody<double>(f, a, triangle, true, b, x); });
}
ANALYSIS_EXPORT int32_t CxEqsSetByCholeskyDri_head(HostArrayHandle a, int32_t triangle, HostArrayHandle b,
                                                   HostArrayHandle x) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) { return SetBody<complexnum>(f, a, triangle, true, b, x); });
}
ANALYSIS_EXPORT int32_t EqsByCholeskyDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus,
                        [&](Frame &f) { return VecBody<double>(f, a, b, x, Order::kRealCholesky); });
}
ANALYSIS_EXPORT int32_t CxEqsByCholeskyDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x,
                                                int32_t *err) {
    // The order value affects more than the solver: swapping it for kRealCholesky would change
    // which error a call with several faults gets.
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus,
                        [&](Frame &f) { return VecBody<complexnum>(f, a, b, x, Order::kCxCholesky); });
}
ANALYSIS_EXPORT int32_t BandEqsSetDriH(HostArrayHandle band, HostArrayHandle b, int32_t kl, int32_t ku) {
    // The default policy applies, so a warning keeps the solution in b, while a negative code
    // fails the call and empties b, the caller's right-hand side.
    return CodeHead([&](Frame &f) { return BandBody<double>(f, band, b, kl, ku, 2); });
}
ANALYSIS_EXPORT int32_t CxBandEqsSetDriH(HostArrayHandle band, HostArrayHandle b, int32_t kl, int32_t ku) {
    return CodeHead([&](Frame &f) { return BandBody<complexnum>(f, band, b, kl, ku, 2); });
}
ANALYSIS_EXPORT int32_t BandEqsDriH(HostArrayHandle band, HostArrayHandle b, int32_t kl, int32_t ku) {
    return CodeHead([&](Frame &f) { return BandBody<double>(f, band, b, kl, ku, 1); });
}
ANALYSIS_EXPORT int32_t CxBandEqsDriH(HostArrayHandle band, HostArrayHandle b, int32_t kl, int32_t ku) {
    return CodeHead([&](Frame &f) { return BandBody<complexnum>(f, band, b, kl, ku, 1); });
}
ANALYSIS_EXPORT int32_t TriDiagEqsSetByLU_head(int32_t trans, HostArrayHandle dl, HostArrayHandle d,
                                               HostArrayHandle du, HostArrayHandle du2, HostArrayHandle ipiv,
                                               HostArrayHandle b) {
    return CodeHead([&](Frame &f) { return TriBody(f, trans, dl, d, du, du2, ipiv, b, 2); });
}
ANALYSIS_EXPORT int32_t TriDiagEqsByLU_head(int32_t trans, HostArrayHandle dl, HostArrayHandle d, HostArrayHandle du,
                                            HostArrayHandle du2, HostArrayHandle ipiv, HostArrayHandle b) {
    // Rank 1 fixes the number of right-hand sides at 1. The factors are checked exactly as for the
    // rank 2 head above.
    return CodeHead([&](Frame &f) { return TriBody(f, trans, dl, d, du, du2, ipiv, b, 1); });
}
