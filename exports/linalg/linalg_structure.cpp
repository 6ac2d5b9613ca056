// Heads of the structure tests (symmetric or Hermitian, positive definite,
// positive semi-definite with rank) and of the determinant. Nothing is
// resized; the boolean results stay 0 (rank -1) and the determinant NaN on
// failure.
#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "exports/linalg/square_check.h"
#include "linalg/structure.h"

namespace {

using namespace linalg_head;

// Answers questions about a square matrix: its symmetry, its definiteness and its determinant. The
// boolean heads write their failure values first, then check the shape, run the core on local
// variables and copy those out, so a refused matrix leaves the preset values in place. The
// determinant instead goes through a frame, which looks after its scalar output. Some heads report
// through err and others only through the return value, which is why the templates differ although
// their checks are much alike.
errnum Posdef(const double *A, sizenum n, intnum *r) { return zmCheckPosdef(A, n, r); }
errnum Posdef(const complexnum *A, sizenum n, intnum *r) { return zmCxCheckPosdef(A, n, r); }
errnum SemiDef(const double *A, sizenum n, intnum *r, intnum *k, double t) { return zmCheckPosSemiDef(A, n, r, k, t); }
errnum SemiDef(const complexnum *A, sizenum n, intnum *r, intnum *k, double t) {
    return zmCxCheckPosSemiDef(A, n, r, k, t);
}
errnum Det(const double *A, sizenum n, intnum type, double *d) { return zmDeterminant(A, n, type, d); }
errnum Det(const complexnum *A, sizenum n, intnum type, complexnum *d) { return zmCxDeterminant(A, n, type, d); }

// One name for both element types, so that DeterminantHead can declare its output without knowing
// whether T is real or complex.
void ScalarOut(Frame &f, double *p) { f.scalar(p); }
void ScalarOut(Frame &f, complexnum *p) { ComplexScalar(f, p); }

// The symmetry tests: core(data, n, result) on a checked square matrix.
template <class T, class Core>
int32_t SymmetryHead(HostArrayHandle a, int32_t *result, Core core) {
    // Written before the matrix is even looked at, so each early return below leaves 0 behind. A
    // null result is allowed and just skips the store.
    if (result != nullptr) *result = 0;
    const auto A = Matrix<T>(a);
    const errnum rc = SquareCheck(A);
    if (rc != kOk) return rc;
    intnum r = 0;
    const errnum cr = core(MatrixData(A), A.rows, &r);
    // r is copied whatever cr says. The 0 promised on failure therefore also depends on the core
    // not leaving a nonzero r when it fails.
    if (result != nullptr) *result = r;
    return cr;
}

template <class T>
int32_t PosdefHead(HostArrayHandle a, int32_t *result, int32_t *err) {
    if (result != nullptr) *result = 0;
    // The frame is unused because no array or scalar is declared in it; ErrorOutHead serves here
    // only to deliver the code through err.
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &) -> errnum {
        const auto A = Matrix<T>(a);
        const errnum rc = SquareCheck(A);
        if (rc != kOk) return rc;
        intnum r = 0;
        const errnum cr = Posdef(MatrixData(A), A.rows, &r);
        if (result != nullptr) *result = r;
        return cr;
    });
}

template <class T>
int32_t SemiDefHead(HostArrayHandle a, int32_t *result, int32_t *rank, double tolerance) {
    if (result != nullptr) *result = 0;
    if (rank != nullptr) *rank = -1;
    const auto A = Matrix<T>(a);
    // Squareness is tested before emptiness, so a 2 x 3 matrix gives kErrNotSquare. This head
    // makes the two tests itself instead of calling SquareCheck.
    if (!A.square()) return kErrNotSquare;
    if (A.rows < 1) return kErrEmptyInput;
    // The locals start at the same failure values as the outputs, so a core that returns early
    // without touching them still yields 0 and -1.
    intnum r = 0, k = -1;
    const errnum rc = SemiDef(MatrixData(A), A.rows, &r, &k, tolerance);
    if (result != nullptr) *result = r;
    if (rank != nullptr) *rank = k;
    return rc;
}

template <class T>
int32_t DeterminantHead(HostArrayHandle a, int32_t *type, T *determinant, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        // Has to come before SquareCheck, or a refused matrix would return with the determinant
        // not yet known to the frame.
        ScalarOut(f, determinant);
        const auto A = Matrix<T>(a);
        const errnum rc = SquareCheck(A);
        if (rc != kOk) return rc;
        // The core writes through the pointer that StoreIfOk supplies, so a failed computation
        // does not have to touch the caller's determinant directly.
        return StoreIfOk(determinant, [&](T *v) { return Det(MatrixData(A), A.rows, kit::ReadInt(type), v); });
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t CheckSym_head(HostArrayHandle a, int32_t relative, int32_t *result, double tolerance) {
    // The lambda adapts the core to the (data, n, result) form SymmetryHead expects. It captures
    // the parameters by reference, which holds because it runs before this function returns.
    return SymmetryHead<double>(a, result, [&](const double *A, sizenum n, intnum *r) {
        return zmCheckSym(A, n, relative, r, tolerance);
    });
}
ANALYSIS_EXPORT int32_t CxCheckSym_head(HostArrayHandle a, int32_t relative, int32_t hermitian, int32_t *result,
                                        double tolerance) {
    return SymmetryHead<complexnum>(a, result, [&](const complexnum *A, sizenum n, intnum *r) {
        return zmCxCheckSym(A, n, relative, hermitian, r, tolerance);
    });
}
ANALYSIS_EXPORT int32_t CheckPosdef_head(HostArrayHandle a, int32_t *result, int32_t *err) {
    return PosdefHead<double>(a, result, err);
}
ANALYSIS_EXPORT int32_t CxCheckPosdef_head(HostArrayHandle a, int32_t *result, int32_t *err) {
    return PosdefHead<complexnum>(a, result, err);
}
ANALYSIS_EXPORT int32_t CheckPosSemiDef_head(HostArrayHandle a, int32_t *result, int32_t *rank, double tolerance) {
    return SemiDefHead<double>(a, result, rank, tolerance);
}
ANALYSIS_EXPORT int32_t CxCheckPosSemiDef_head(HostArrayHandle a, int32_t *result, int32_t *rank,
                                               double tolerance) {
    return SemiDefHead<complexnum>(a, result, rank, tolerance);
}
ANALYSIS_EXPORT int32_t Determinant_head(HostArrayHandle a, int32_t *type, double *determinant, int32_t *err) {
    return DeterminantHead<double>(a, type, determinant, err);
}
ANALYSIS_EXPORT int32_t CxDeterminant_head(HostArrayHandle a, int32_t *type, AnalysisComplex *determinant,
                                           int32_t *err) {
    return DeterminantHead<complexnum>(a, type, determinant, err);
}
