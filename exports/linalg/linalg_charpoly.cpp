// Heads of the eigenvector back-transformation, the characteristic
// polynomial and the companion matrix from eigenvalues.
#include <cstdint>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "exports/linalg/square_check.h"
#include "linalg/charpoly.h"

namespace {

using namespace linalg_head;
using C = complexnum;

// The overload is picked by the type of V, which lets BackHead be written once for real and
// complex vectors. n fills both size arguments of the core; that holds because BackHead refuses a
// matrix that is not square.
errnum BackCore(int32_t job, int32_t side, sizenum n, int32_t ilo, int32_t ihi, const double *s, double *V) {
    return zmEigenVBack(job, side, n, ilo, ihi, s, n, V, nullptr);
}
errnum BackCore(int32_t job, int32_t side, sizenum n, int32_t ilo, int32_t ihi, const double *s, C *V) {
    return zmCxEigenVBack(job, side, n, ilo, ihi, s, n, V, nullptr);
}

// Transforms the eigenvectors in place: V is both the input and the declared output, and there is
// no resize. V is read first because InPlace takes the matrix that was read. job, side, ilo and
// ihi go to the core unchecked.
template <class T>
int32_t BackHead(HostArrayHandle v, int32_t job, int32_t side, int32_t ilo, int32_t ihi, HostArrayHandle scale) {
    return CodeHead([&](Frame &f) -> errnum {
        const auto V = Matrix<T>(v);
        const int ov = InPlace(f, V, 2);
        // Shape is tested before emptiness, the reverse of CxMatrixCharacteristicPoly_head.
        if (!V.square()) return kErrNotSquare;
        if (V.empty()) return kErrEmptyInput;
        const auto S = Vector<double>(scale);
        // One scale factor per row is required: a 4 x 4 V needs a scale vector of length 4.
        if (S.rows != V.rows) return kErrLengthMismatch;
        return BackCore(job, side, V.rows, ilo, ihi, VectorData(S), f.data<T>(ov));
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t EigenVBack_head(HostArrayHandle v, int32_t job, int32_t side, int32_t ilo, int32_t ihi,
                                        HostArrayHandle scale) {
    return BackHead<double>(v, job, side, ilo, ihi, scale);
}
ANALYSIS_EXPORT int32_t CxEigenVBack_head(HostArrayHandle v, int32_t job, int32_t side, int32_t ilo, int32_t ihi,
                                          HostArrayHandle scale) {
    return BackHead<C>(v, job, side, ilo, ihi, scale);
}

ANALYSIS_EXPORT int32_t MatrixCharacteristicPoly_head(HostArrayHandle a, HostArrayHandle coefficients, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) -> errnum {
        const int oc = Out<double>(f, coefficients, 1);
        const auto A = Matrix<double>(a);
        const errnum check = SquareCheck(A);
        if (check != kOk) return check;
        // A polynomial of degree n has n + 1 coefficients, so a 3 x 3 matrix gives 4. The sum is
        // formed in 64 bits, so it cannot overflow for the largest row count.
        const errnum rc = ResizeVector(f, oc, int64_t{A.rows} + 1);
        if (rc != kOk) return rc;
        return zmMatrixCharacteristicPoly(MatrixData(A), A.rows, f.data<double>(oc));
    });
}

ANALYSIS_EXPORT int32_t CxMatrixCharacteristicPoly_head(HostArrayHandle a, HostArrayHandle coefficients) {
    return CodeHead([&](Frame &f) -> errnum {
        const int oc = Out<C>(f, coefficients, 1);
        const auto A = Matrix<C>(a);
        // Emptiness comes first here, so a 0 x 3 matrix is reported as empty input and not as a
        // shape error.
        if (A.rows < 1 || A.cols < 1) return kErrEmptyInput;
        if (!A.square()) return kErrNotSquare;
        const errnum rc = ResizeVector(f, oc, int64_t{A.rows} + 1);
        if (rc != kOk) return rc;
        return zmCxMatrixCharacteristicPoly(MatrixData(A), A.rows, f.data<C>(oc));
    });
}

ANALYSIS_EXPORT int32_t CreateMatrixFromEVs_head(HostArrayHandle values, HostArrayHandle m, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) -> errnum {
        const int om = Out<double>(f, m, 2);
        // The eigenvalues are read as complex while the matrix is written as real. The number of
        // values sets both dimensions: 5 values give a 5 x 5 matrix.
        const auto W = Vector<C>(values);
        if (W.empty()) return kErrEmptyInput;
        const errnum rc = ResizeMatrix(f, om, W.rows, W.rows);
        if (rc != kOk) return rc;
        return zmCreateMatrixFromEVs(VectorData(W), W.rows, f.data<double>(om));
    });
}
