// Heads of the least-squares solvers by SVD and of the general linear
// systems. The rank-deficiency warning +20001 keeps the solution; the
// one-vector heads report it as success.
#include <cstdint>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/lstsq.h"

namespace {

using namespace linalg_head;

// The heads without a tolerance parameter pass this value, so calling the matching 82 form with
// -1.0 makes exactly the same core call.
constexpr double kDefaultTol = -1.0;

// One name for the real and complex solvers, chosen by the element type. A and B are const, so the
// caller's system is still intact after the solve; X must already have room for n x nrhs entries.
errnum SolveCore(const double *A, sizenum m, sizenum n, const double *B, sizenum nrhs, double *X, double tol) {
    return zmEqsSetBySVDDri(A, m, n, B, nrhs, X, tol);
}
errnum SolveCore(const complexnum *A, sizenum m, sizenum n, const complexnum *B, sizenum nrhs, complexnum *X,
                 double tol) {
    return zmCxEqsSetBySVDDri(A, m, n, B, nrhs, X, tol);
}

// Several right-hand sides: -20003, -20002, X resized to n x nrhs; 0 or
// +20001 with X written.
template <class T>
int32_t SetHead(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, double tol) {
    return CodeHead([&](Frame &f) -> errnum {
        // The solution is registered before the inputs are examined, so a refused system does not
        // leave an earlier solution in x.
        const int ox = Out<T>(f, x, 2);
        const auto A = Matrix<T>(a);
        const auto B = Matrix<T>(b);
        if (A.empty() || B.cols < 1) return kErrEmptyInput;
        if (B.rows != A.rows) return kErrLengthMismatch;
        // X takes its rows from the columns of A and its columns from B. With A 5 x 3 and B 5 x 2
        // the result is 3 x 2, whether the system is square, tall or wide.
        const errnum rc = ResizeMatrix(f, ox, A.cols, B.cols);
        if (rc != kOk) return rc;
        // The core's code is returned unchanged, so a caller of these heads does see the
        // rank-deficiency warning, unlike a caller of VecHead.
        return SolveCore(MatrixData(A), A.rows, A.cols, MatrixData(B), B.cols, f.data<T>(ox), tol);
    });
}

// The checks of the one-vector heads: -20003, -20002, x resized to n.
template <class T>
errnum VectorChecks(Frame &f, const Operand<T> &A, const Operand<T> &b, int ox) {
    if (A.empty()) return kErrEmptyInput;
    // The right-hand side needs one entry for each row of A, while x gets one for each column: A
    // of 5 x 3 wants 5 entries in b and yields 3 in x.
    if (b.count != A.rows) return kErrLengthMismatch;
    return ResizeVector(f, ox, A.cols);
}

// One right-hand side (err form): the warning +20001 is stored as 0.
template <class T>
int32_t VecHead(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err, double tol) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) -> errnum {
        // x must be registered before VectorChecks runs, because that function resizes it through
        // this index.
        const int ox = Out<T>(f, x, 1);
        const auto A = Matrix<T>(a);
        const auto v = Vector<T>(b);
        errnum rc = VectorChecks(f, A, v, ox);
        if (rc != kOk) return rc;
        // The vector is passed as a right-hand side matrix with one column, so both head families
        // share the same solver.
        rc = SolveCore(MatrixData(A), A.rows, A.cols, VectorData(v), 1, f.data<T>(ox), tol);
        // Just this one warning is turned into kOk; any other code from the core passes through.
        // The caller thus cannot tell from the code whether the solution came from a
        // rank-deficient system.
        return rc == kWarnRankDeficient ? kOk : rc;
    });
}

// The two later forms check and size x, then report that they are not
// supported, with x and r emptied.
int32_t Unsupported(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, HostArrayHandle r) {
    return CodeHead([&](Frame &f) -> errnum {
        // x keeps its index because VectorChecks sizes it. The index of r is dropped, as r is
        // registered merely to be emptied and is never given a size.
        const int ox = Out<double>(f, x, 1);
        (void)Out<double>(f, r, 1);
        const auto A = Matrix<double>(a);
        const auto v = Vector<double>(b);
        const errnum rc = VectorChecks(f, A, v, ox);
        // Bad input still gets its own code, so kErrNotSupported tells the caller that the sizes
        // were acceptable. No path returns kOk.
        return rc != kOk ? rc : kErrNotSupported;
    });
}

}  // namespace

// The forms without 82 in their name differ from the 82 forms in the tolerance alone; the checks,
// sizing and codes are shared through SetHead.
ANALYSIS_EXPORT int32_t EqsSetBySVDDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x) {
    return SetHead<double>(a, b, x, kDefaultTol);
}
ANALYSIS_EXPORT int32_t EqsSetBySVDDri82_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, double tol) {
    return SetHead<double>(a, b, x, tol);
}
ANALYSIS_EXPORT int32_t CxEqsSetBySVDDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x) {
    return SetHead<complexnum>(a, b, x, kDefaultTol);
}
ANALYSIS_EXPORT int32_t CxEqsSetBySVDDri82_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, double tol) {
    return SetHead<complexnum>(a, b, x, tol);
}
ANALYSIS_EXPORT int32_t GenLinEqs_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err) {
    return VecHead<double>(a, b, x, err, kDefaultTol);
}
ANALYSIS_EXPORT int32_t GenLinEqs82_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err,
                                         double tol) {
    return VecHead<double>(a, b, x, err, tol);
}
ANALYSIS_EXPORT int32_t CxGenLinEqs_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err) {
    return VecHead<complexnum>(a, b, x, err, kDefaultTol);
}
ANALYSIS_EXPORT int32_t CxGenLinEqs82_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err,
                                           double tol) {
    return VecHead<complexnum>(a, b, x, err, tol);
}
// The last parameter is unnamed because nothing reads it; it holds its place in the exported
// signature.
ANALYSIS_EXPORT int32_t GenLinEqs2010_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, HostArrayHandle r,
                                           double) {
    return Unsupported(a, b, x, r);
}
// The unnamed int32_t sits between x and r, so the handles are not adjacent as they are in the
// head above; it is ignored, like the final double.
ANALYSIS_EXPORT int32_t GenLinEqsbySVD2011_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t,
                                                HostArrayHandle r, double) {
    return Unsupported(a, b, x, r);
}
