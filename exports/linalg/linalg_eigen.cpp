// Heads of the eigenvalue and eigenvector exports: general real, general or
// Hermitian complex, real symmetric.
#include <cstdint>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "exports/linalg/square_check.h"
#include "linalg/eigen.h"

namespace {

using namespace linalg_head;
using C = complexnum;

// Both outputs are declared first, so every failure empties them; vectors
// are sized only when asked for with 1 and emptied otherwise.
errnum EigenBody(Frame &f, HostArrayHandle a, int32_t want, HostArrayHandle values, HostArrayHandle vectors) {
    // Out and InPlace return an index into the frame, and the later f.data and f.empty calls use
    // that index. The last argument is 1 for a vector and 2 for a matrix.
    const int ow = Out<C>(f, values, 1);
    const int ov = Out<C>(f, vectors, 2);
    const auto A = Matrix<double>(a);
    if (!A.square()) return kErrNotSquare;
    if (A.rows < 1) return kErrEmptyInput;
    const sizenum n = A.rows;
    // Both outputs get their final size before f.data is asked for a pointer, so the core writes
    // into storage that fits: n = 4 gives 4 values and a 4 x 4 vectors matrix. The second resize
    // is skipped once the first has failed.
    errnum rc = ResizeVector(f, ow, n);
    if (rc == kOk && want == 1) rc = ResizeMatrix(f, ov, n, n);
    if (rc != kOk) return rc;
    if (want != 1) f.empty(ov);
    return zmEigenValueVector(MatrixData(A), n, want, f.data<C>(ow), want == 1 ? f.data<C>(ov) : nullptr);
}

// The eigenvectors replace A; with want-vectors 0 A is emptied.
errnum CxEigenBody(Frame &f, HostArrayHandle a, int32_t kind, int32_t want, HostArrayHandle values) {
    const int ow = Out<C>(f, values, 1);
    const auto A = Matrix<C>(a);
    const int oa = InPlace(f, A, 2);
    const errnum check = SquareCheck(A);
    if (check != kOk) return check;
    const sizenum n = A.rows;
    const errnum rc = ResizeVector(f, ow, n);
    if (rc != kOk) return rc;
    // The same pointer goes in as the matrix and as the place for the eigenvectors, so the input
    // does not survive the call.
    C *data = f.data<C>(oa);
    const errnum core = zmCxEigenValueVector(data, n, kind, want, f.data<C>(ow), data);
    if (core == kOk && want == 0) f.empty(oa);
    return core;
}

// Eigenvectors over A; A is emptied whenever want-vectors is 0.
errnum SymBody(Frame &f, HostArrayHandle a, int32_t want, HostArrayHandle values) {
    const int ow = Out<double>(f, values, 1);
    const auto A = Matrix<double>(a);
    const int oa = InPlace(f, A, 2);
    if (!A.square()) return kErrNotSquare;
    // Unlike the two bodies above, this one does not refuse an empty matrix. The order is clamped
    // to at least 0, and n = 0 goes on to the resize and the core.
    const sizenum n = A.rows < 0 ? 0 : A.rows;
    errnum rc = ResizeVector(f, ow, n);
    if (rc != kOk) return rc;
    double *data = f.data<double>(oa);
    rc = zmSymEvectorEvalue(data, n, want, f.data<double>(ow), data);
    if (want == 0) f.empty(oa);
    return rc;
}

}  // namespace

ANALYSIS_EXPORT int32_t EigenValueVector_head(HostArrayHandle a, const int32_t *wantVectors, HostArrayHandle values,
                                              HostArrayHandle vectors, int32_t *err) {
    // The core's code reaches the caller through err; the export itself returns 0 even when the
    // body fails.
    ErrorOutHead(err, [&](Frame &f) { return EigenBody(f, a, kit::ReadInt(wantVectors), values, vectors); });
    return 0;
}

ANALYSIS_EXPORT int32_t CxEigenValueVector_head(HostArrayHandle a, const int32_t *kind, const int32_t *wantVectors,
                                                HostArrayHandle values, int32_t *err) {
    ErrorOutHead(err, [&](Frame &f) {
        return CxEigenBody(f, a, kit::ReadInt(kind), kit::ReadInt(wantVectors), values);
    });
    return 0;
}

ANALYSIS_EXPORT int32_t SymEvectorEvalue_head(HostArrayHandle a, const int32_t *wantVectors, HostArrayHandle values,
                                              int32_t *err) {
    // Here the code from ErrorOutHead is also the return value, unlike the two heads above with
    // their constant 0.
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return SymBody(f, a, kit::ReadInt(wantVectors), values); });
}
