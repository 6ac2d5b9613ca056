// Heads of the matrix inverses: by LU, by Cholesky, of triangles in full and
// packed storage, and from the caller's Cholesky or LU factors. Each writes
// the inverse into the handle it reads and empties that handle on failure.
#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "exports/linalg/square_check.h"
#include "linalg/inverse.h"

namespace {

using namespace linalg_head;

// These overloads let the templates below serve both element types. Each passes null as the core's
// last argument, and each core works on the array it is given.
errnum InvLU(double *A, sizenum n) { return zmInvMatrixLUDri(A, n, nullptr); }
errnum InvLU(complexnum *A, sizenum n) { return zmCxInvMatrixLUDri(A, n, nullptr); }
errnum InvCho(double *A, sizenum n) { return zmInvMatrixChoDri(A, n, nullptr); }
errnum InvCho(complexnum *A, sizenum n) { return zmCxInvMatrixChoDri(A, n, nullptr); }
errnum InvTri(double *A, sizenum n, intnum uplo) { return zmInvMatrixTriDri(A, n, uplo, nullptr); }
errnum InvTri(complexnum *A, sizenum n, intnum uplo) { return zmCxInvMatrixTriDri(A, n, uplo, nullptr); }
errnum InvPacked(double *P, sizenum n, intnum kind) { return zmTri_InvMatrix(P, n, kind, nullptr); }
errnum InvPacked(complexnum *P, sizenum n, intnum kind) { return zmCxTri_InvMatrix(P, n, kind, nullptr); }
errnum InvFactor(double *P, sizenum n) { return zmCholesky_InvMatrix(P, n, nullptr); }
errnum InvFactor(complexnum *P, sizenum n) { return zmCxCholesky_InvMatrix(P, n, nullptr); }
// F is overwritten with the inverse while the pivots are const, so the pivot array can be used
// again after the call but the factors cannot.
errnum InvFromLU(double *F, const sizenum *P, sizenum n) { return zmLUInvMatrix(F, P, n, nullptr); }
errnum InvFromLU(complexnum *F, const sizenum *P, sizenum n) { return zmCxLUInvMatrix(F, P, n, nullptr); }

// The square-matrix inverses: core(data, n) over the caller's matrix.
template <class T, class Core>
int32_t SquareInverse(HostArrayHandle a, int32_t *err, Core core) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto A = Matrix<T>(a);
        // A is registered before SquareCheck, so a matrix that is refused for its shape is emptied
        // just like one whose inversion fails in the core.
        const int oa = InPlace(f, A, 2);
        const errnum rc = SquareCheck(A);
        if (rc != kOk) return rc;
        // The core gets a bare pointer and the order, which is enough because the check has
        // already established rows equal to columns.
        return core(f.data<T>(oa), A.rows);
    });
}

// The packed inverses: core(data, n) over a packed triangle.
template <class T, class Core>
errnum PackedBody(Frame &f, HostArrayHandle p, Core core) {
    const auto P = Vector<T>(p);
    const int op = InPlace(f, P, 1);
    sizenum n = 0;
    // The order comes from the length alone, by n(n+1)/2: 10 entries give n = 4. This also means
    // that a full square array passed by mistake is not noticed when its length happens to be
    // triangular, as with 36 entries, which read as n = 8.
    const errnum rc = PackedOrder(P.count, &n);
    if (rc != kOk) return rc;
    return core(f.data<T>(op), n);
}

template <class T>
int32_t PackedTriangleInverse(PackedMatrix *packed, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        // The descriptor must be tested before packed->data is read. Doing it inside the lambda
        // sends the null case through the same error reporting as the others.
        if (packed == nullptr) return kErrEmptyInput;
        // The kind is taken from the descriptor and handed on as it stands, with no range test
        // here, so its meaning and its legal values are set by the packed core.
        return PackedBody<T>(f, packed->data, [&](T *P, sizenum n) { return InvPacked(P, n, packed->kind); });
    });
}

template <class T>
int32_t InverseFromLU(HostArrayHandle fh, HostArrayHandle ph, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto F = Matrix<T>(fh);
        const auto P = Vector<int32_t>(ph);
        // F alone is registered, since it is both input and result. P is just read, so it is not
        // part of the emptying on failure.
        const int of = InPlace(f, F, 2);
        errnum rc = SquareCheck(F);
        // The length test replaces whatever SquareCheck found. A 2 x 3 factor with 3 pivots
        // therefore reports the length mismatch, while a 3 x 4 factor with 3 pivots reports the
        // code from SquareCheck.
        if (P.rows != F.rows) rc = kErrLengthMismatch;
        if (rc != kOk) return rc;
        return InvFromLU(f.data<T>(of), VectorData(P), F.rows);
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t InvMatrixLUDri_head(HostArrayHandle a, int32_t *err) {
    return SquareInverse<double>(a, err, [](double *A, sizenum n) { return InvLU(A, n); });
}
ANALYSIS_EXPORT int32_t CxInvMatrixLUDri_head(HostArrayHandle a, int32_t *err) {
    return SquareInverse<complexnum>(a, err, [](complexnum *A, sizenum n) { return InvLU(A, n); });
}
// This takes the matrix itself and factors it on the way; a caller who already holds a packed
// Cholesky factor needs Cholesky_InvMatrix_head instead.
ANALYSIS_EXPORT int32_t InvMatrixChoDri_head(HostArrayHandle a, int32_t *err) {
    return SquareInverse<double>(a, err, [](double *A, sizenum n) { return InvCho(A, n); });
}
ANALYSIS_EXPORT int32_t CxInvMatrixChoDri_head(HostArrayHandle a, int32_t *err) {
    return SquareInverse<complexnum>(a, err, [](complexnum *A, sizenum n) { return InvCho(A, n); });
}
ANALYSIS_EXPORT int32_t InvMatrixTriDri_head(HostArrayHandle a, int32_t *uplo, int32_t *err) {
    // The selector is read once, before the frame is entered, and captured by value, because the
    // core passed to SquareInverse takes just the data and the order.
    const int32_t u = kit::ReadInt(uplo);
    return SquareInverse<double>(a, err, [u](double *A, sizenum n) { return InvTri(A, n, u); });
}
ANALYSIS_EXPORT int32_t CxInvMatrixTriDri_head(HostArrayHandle a, int32_t *uplo, int32_t *err) {
    const int32_t u = kit::ReadInt(uplo);
    return SquareInverse<complexnum>(a, err, [u](complexnum *A, sizenum n) { return InvTri(A, n, u); });
}
ANALYSIS_EXPORT int32_t Tri_InvMatrix_head(PackedMatrix *packed, int32_t *err) {
    return PackedTriangleInverse<double>(packed, err);
}
ANALYSIS_EXPORT int32_t CxTri_InvMatrix_head(PackedMatrix *packed, int32_t *err) {
    return PackedTriangleInverse<complexnum>(packed, err);
}
// PackedBody is shared with the packed triangle heads, so the length rule is the same; the
// difference is that the entries are read as a Cholesky factor and the result is the inverse of
// the factored matrix.
ANALYSIS_EXPORT int32_t Cholesky_InvMatrix_head(HostArrayHandle p, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) {
        return PackedBody<double>(f, p, [](double *P, sizenum n) { return InvFactor(P, n); });
    });
}
ANALYSIS_EXPORT int32_t CxCholesky_InvMatrix_head(HostArrayHandle p, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) {
        return PackedBody<complexnum>(f, p, [](complexnum *P, sizenum n) { return InvFactor(P, n); });
    });
}
ANALYSIS_EXPORT int32_t LUInvMatrix_head(HostArrayHandle f, HostArrayHandle p, int32_t *err) {
    return InverseFromLU<double>(f, p, err);
}
ANALYSIS_EXPORT int32_t CxLUInvMatrix_head(HostArrayHandle f, HostArrayHandle p, int32_t *err) {
    return InverseFromLU<complexnum>(f, p, err);
}

// Caller-sized: nothing is resized or emptied. The sizes of A, P and w are
// checked before anything is written, so a short array is never overrun.
ANALYSIS_EXPORT int32_t PreallocInvMatrixChoDri_H(HostArrayHandle a, HostArrayHandle p, HostArrayHandle w) {
    const auto A = Matrix<double>(a);
    // An empty matrix is a success with nothing done, where the other inverses treat it through
    // their checks. The test comes before the shape test, so 0 x 3 is also kOk.
    if (A.rows < 1) return kOk;
    if (!A.square()) return kErrNotSquare;
    const auto P = Vector<double>(p);
    const auto W = Vector<double>(w);
    // The lengths are lower limits, so longer arrays are accepted. For order 4, p needs at least 4
    // * 5 / 2 = 10 entries and w at least 4.
    if (P.count < la::PackedCount(A.rows) || W.count < A.rows) return kErrLengthMismatch;
    return zmPreallocInvMatrixChoDri(MatrixData(A), A.rows, VectorData(P), VectorData(W));
}
