// Heads of the matrix products, transposes, dot, outer and Kronecker
// products and the trace. Real and complex twins share one body.
#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/products.h"

namespace {

using namespace linalg_head;

// Checks host arrays, sizes the outputs and runs matrix and vector products on real or complex
// data. The small overloads at the top give the real and the complex core routine one shared name,
// so a template body picks the right one from its element type. A body declares its outputs on the
// frame, reads its inputs as operands, checks the shapes, resizes, and only then takes the output
// pointer for the core call. The exported heads wrap a body in CodeHead or ErrorOutHead, which
// settle how the error code reaches the caller.
errnum Mul(const double *A, const double *B, sizenum m, sizenum k, sizenum n, double *C, intnum flag) {
    return zmMatrixMulAligned(A, B, m, k, n, C, flag);
}
errnum Mul(const complexnum *A, const complexnum *B, sizenum m, sizenum k, sizenum n, complexnum *C, intnum flag) {
    return zmCxMatrixMulAligned(A, B, m, k, n, C, flag);
}
// A is m x n, so x holds n elements and y receives m. The row-vector product has no wrapper of its
// own and goes through Mul instead.
errnum MatVec(const double *A, sizenum m, sizenum n, const double *x, double *y, intnum flag) {
    return zmAxVectAligned(A, m, n, x, y, flag);
}
errnum MatVec(const complexnum *A, sizenum m, sizenum n, const complexnum *x, complexnum *y, intnum flag) {
    return zmAxVectorCxAligned(A, m, n, x, y, flag);
}
errnum Dot(const double *x, const double *y, sizenum n, double *r) { return zmDotProduct(x, y, n, r); }
errnum Dot(const complexnum *x, const complexnum *y, sizenum n, complexnum *r) { return zmDotprodCx(x, y, n, r); }
errnum Outer(const double *x, sizenum m, const double *y, sizenum n, double *M) { return zmOuterProd(x, m, y, n, M); }
errnum Outer(const complexnum *x, sizenum m, const complexnum *y, sizenum n, complexnum *M) {
    return zmOuterProdCx(x, m, y, n, M);
}
// A is p x q and B is r x s, so K must already have room for (p * r) x (q * s) elements; KronBody
// sizes it that way before the call.
errnum Kron(const double *A, sizenum p, sizenum q, const double *B, sizenum r, sizenum s, double *K) {
    return zmKroneckerProd(A, p, q, B, r, s, K);
}
errnum Kron(const complexnum *A, sizenum p, sizenum q, const complexnum *B, sizenum r, sizenum s, complexnum *K) {
    return zmCxKroneckerProd(A, p, q, B, r, s, K);
}
errnum Tr(const double *A, sizenum r, sizenum c, double *t) { return zmTrace(A, r, c, t); }
errnum Tr(const complexnum *A, sizenum r, sizenum c, complexnum *t) { return zmCxTrace(A, r, c, t); }

// A scalar result is a plain pointer, not a resizable host array, so it is declared on the frame
// through this pair instead of Out. Two overloads are needed because a complex scalar is declared
// by a different helper.
void ScalarOut(Frame &f, double *p) { f.scalar(p); }
void ScalarOut(Frame &f, complexnum *p) { ComplexScalar(f, p); }

// C = A B. Empty operands are not refused: a zero inner dimension gives
// zeros, zero rows or columns give an output that says so.
template <class T>
errnum MatrixMulBody(Frame &f, HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t flag) {
    // Declared before any check, so that the frame already knows the output when one of the early
    // returns below is taken.
    const int oc = Out<T>(f, c, 2);
    const auto A = Matrix<T>(a);
    const auto B = Matrix<T>(b);
    // Once this equality holds, the sign test below covers B.rows through A.cols. A 2 x 3 times a
    // 3 x 4 passes and gives m = 2, k = 3, n = 4 and a 2 x 4 result; a 2 x 3 times a 2 x 4 stops
    // here.
    if (A.cols != B.rows) return kErrInnerDimensions;
    if (A.rows < 0 || A.cols < 0 || B.cols < 0) return kErrNegativeLength;
    errnum rc = ResizeMatrix(f, oc, A.rows, B.cols);
    if (rc != kOk) return rc;
    // The output pointer is taken after the resize because it has to point at storage of the new
    // size; keep that order.
    return Mul(MatrixData(A), MatrixData(B), A.rows, A.cols, B.cols, f.data<T>(oc), flag);
}

// y = x A (x a row vector).
template <class T>
errnum VectxABody(Frame &f, HostArrayHandle x, HostArrayHandle a, HostArrayHandle y, int32_t flag) {
    const int oy = Out<T>(f, y, 1);
    const auto X = Vector<T>(x);
    const auto A = Matrix<T>(a);
    // Negative lengths are tested before the inner dimension, the reverse of MatrixMulBody and
    // AxVectBody, so an input wrong in both ways gives kErrNegativeLength here and
    // kErrInnerDimensions there.
    if (X.rows < 0 || A.rows < 0 || A.cols < 0) return kErrNegativeLength;
    if (X.rows != A.rows) return kErrInnerDimensions;
    // An empty A ends in success with an empty y and no core call, whereas MatrixMulBody still
    // produces zeros for a zero inner dimension.
    if (A.empty()) {
        f.empty(oy);
        return kOk;
    }
    errnum rc = ResizeVector(f, oy, A.cols);
    if (rc != kOk) return rc;
    // The row vector is passed as a 1 x A.rows matrix, so Mul does the work. With x of length 3
    // and a 3 x 4 matrix the call has m = 1, k = 3, n = 4 and fills the 4 elements of y.
    return Mul(VectorData(X), MatrixData(A), 1, A.rows, A.cols, f.data<T>(oy), flag);
}

// y = A x.
template <class T>
errnum AxVectBody(Frame &f, HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t flag) {
    const int oy = Out<T>(f, y, 1);
    const auto A = Matrix<T>(a);
    const auto X = Vector<T>(x);
    // x needs one element per column of A, and y gets one per row: a 2 x 3 matrix takes x of
    // length 3 and gives y of length 2. A negative X.rows that passes equals A.cols and is caught
    // by the next test.
    if (A.cols != X.rows) return kErrInnerDimensions;
    if (A.rows < 0 || A.cols < 0) return kErrNegativeLength;
    if (A.empty()) {
        f.empty(oy);
        return kOk;
    }
    errnum rc = ResizeVector(f, oy, A.rows);
    if (rc != kOk) return rc;
    return MatVec(MatrixData(A), A.rows, A.cols, VectorData(X), f.data<T>(oy), flag);
}

// B = A^T (conjugated for complex data).
template <class T>
errnum TransposeBody(Frame &f, HostArrayHandle a, HostArrayHandle b) {
    const int ob = Out<T>(f, b, 2);
    const auto A = Matrix<T>(a);
    if (A.empty()) return kErrEmptyInput;
    // Rows and columns are swapped for the output only; the core call still gets the shape of A. A
    // 2 x 3 input makes b 3 x 2 while the call passes 2 and 3.
    errnum rc = ResizeMatrix(f, ob, A.cols, A.rows);
    if (rc != kOk) return rc;
    // The branch must be constexpr: each core takes pointers of its own element type, so the call
    // for the other type would not compile if it were instantiated.
    if constexpr (std::is_same_v<T, double>)
        return zmTranspose(MatrixData(A), A.rows, A.cols, f.data<T>(ob));
    else
        return zmCxTranspose(MatrixData(A), A.rows, A.cols, f.data<T>(ob));
}

// Counts are compared first, so an empty vector against a non-empty one is a length mismatch, and
// kErrEmptyInput is left for two empty ones. After that check, testing X alone is enough.
template <class T>
errnum DotBody(Frame &f, HostArrayHandle x, HostArrayHandle y, T *result) {
    ScalarOut(f, result);
    const auto X = Vector<T>(x);
    const auto Y = Vector<T>(y);
    if (X.count != Y.count) return kErrLengthMismatch;
    if (X.empty()) return kErrEmptyInput;
    return StoreIfOk(result, [&](T *v) { return Dot(VectorData(X), VectorData(Y), X.rows, v); });
}

// x and y may differ in length, since the rows come from x and the columns from y: lengths 3 and 2
// give a 3 x 2 matrix. If either is empty, the call fails.
template <class T>
errnum OuterBody(Frame &f, HostArrayHandle x, HostArrayHandle y, HostArrayHandle m) {
    const int om = Out<T>(f, m, 2);
    const auto X = Vector<T>(x);
    const auto Y = Vector<T>(y);
    if (X.empty() || Y.empty()) return kErrEmptyInput;
    errnum rc = ResizeMatrix(f, om, X.rows, Y.rows);
    if (rc != kOk) return rc;
    return Outer(VectorData(X), X.rows, VectorData(Y), Y.rows, f.data<T>(om));
}

template <class T>
errnum KronBody(Frame &f, HostArrayHandle a, HostArrayHandle b, HostArrayHandle k) {
    const int ok = Out<T>(f, k, 2);
    const auto A = Matrix<T>(a);
    const auto B = Matrix<T>(b);
    if (A.empty() || B.empty()) return kErrEmptyInput;
    // Each output dimension is the product of the matching input dimensions: 2 x 3 with 4 x 5
    // gives 8 x 15. A negative value from ElementCount is treated as a size that cannot be had and
    // reported as kErrNoMemory before any resize.
    const int64_t rows = la::ElementCount(A.rows, B.rows), cols = la::ElementCount(A.cols, B.cols);
    if (rows < 0 || cols < 0) return kErrNoMemory;
    errnum rc = ResizeMatrix(f, ok, rows, cols);
    if (rc != kOk) return rc;
    return Kron(MatrixData(A), A.rows, A.cols, MatrixData(B), B.rows, B.cols, f.data<T>(ok));
}

// An empty A is refused, but squareness is not tested here; the core gets both dimensions. As in
// DotBody, the scalar is declared before the first check.
template <class T>
errnum TraceBody(Frame &f, HostArrayHandle a, T *result) {
    ScalarOut(f, result);
    const auto A = Matrix<T>(a);
    if (A.empty()) return kErrEmptyInput;
    return StoreIfOk(result, [&](T *v) { return Tr(MatrixData(A), A.rows, A.cols, v); });
}

}  // namespace

ANALYSIS_EXPORT int32_t MatrixMulAligned_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t flag,
                                              int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return MatrixMulBody<double>(f, a, b, c, flag); });
}
// The heads without a flag parameter forward 0 to their aligned twin, so a change in the shared
// body reaches both.
ANALYSIS_EXPORT int32_t MatrixMul_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t *err) {
    return MatrixMulAligned_head(a, b, c, 0, err);
}
ANALYSIS_EXPORT int32_t AxBCxAlignedQRB(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t flag,
                                        int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return MatrixMulBody<complexnum>(f, a, b, c, flag); });
}
ANALYSIS_EXPORT int32_t AxBCxQRB(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t *err) {
    return AxBCxAlignedQRB(a, b, c, 0, err);
}

// There is no err argument, so the return value is the caller's only way to see the code.
ANALYSIS_EXPORT int32_t vectxAAligned_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y, int32_t flag) {
    return CodeHead(kHostStatus, [&](Frame &f) { return VectxABody<double>(f, x, a, y, flag); });
}
ANALYSIS_EXPORT int32_t vectxA_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y) {
    return vectxAAligned_head(x, a, y, 0);
}
ANALYSIS_EXPORT int32_t CxVectxAAligned_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y, int32_t flag) {
    return CodeHead(kHostStatus, [&](Frame &f) { return VectxABody<complexnum>(f, x, a, y, flag); });
}
ANALYSIS_EXPORT int32_t CxVectxA_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y) {
    return CxVectxAAligned_head(x, a, y, 0);
}

ANALYSIS_EXPORT int32_t AxVectAligned_head(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t flag,
                                           int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return AxVectBody<double>(f, a, x, y, flag); });
}
ANALYSIS_EXPORT int32_t AxVect_head(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t *err) {
    return AxVectAligned_head(a, x, y, 0, err);
}
// Its result is 0 on every path; the code goes through err only.
ANALYSIS_EXPORT int32_t AxVectorCxAligned(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t flag,
                                          int32_t *err) {
    return ErrorOutHead(err, [&](Frame &f) { return AxVectBody<complexnum>(f, a, x, y, flag); });
}
ANALYSIS_EXPORT int32_t AxVectorCx(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t *err) {
    return AxVectorCxAligned(a, x, y, 0, err);
}

ANALYSIS_EXPORT int32_t Transpose_head(HostArrayHandle a, HostArrayHandle b) {
    return CodeHead(kHostStatus, [&](Frame &f) { return TransposeBody<double>(f, a, b); });
}
ANALYSIS_EXPORT int32_t CxTranspose_head(HostArrayHandle a, HostArrayHandle b, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return TransposeBody<complexnum>(f, a, b); });
}

// ErrorOutHead is called without kHostStatus, the same form as in AxVectorCxAligned, so callers
// have to look at err and not at the return value.
ANALYSIS_EXPORT int32_t DotProduct_head(HostArrayHandle x, HostArrayHandle y, double *result, int32_t *err) {
    return ErrorOutHead(err, [&](Frame &f) { return DotBody<double>(f, x, y, result); });
}
// The AnalysisComplex pointer goes to a complexnum pointer parameter without a cast, so the two
// types must stay compatible. CxTrace_head relies on the same thing.
ANALYSIS_EXPORT int32_t DotprodCx(HostArrayHandle x, HostArrayHandle y, AnalysisComplex *result, int32_t *err) {
    return ErrorOutHead(err, [&](Frame &f) { return DotBody<complexnum>(f, x, y, result); });
}

ANALYSIS_EXPORT int32_t OuterProd_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle m, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return OuterBody<double>(f, x, y, m); });
}
ANALYSIS_EXPORT int32_t OuterProdCx_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle m, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return OuterBody<complexnum>(f, x, y, m); });
}

ANALYSIS_EXPORT int32_t KroneckerProd_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle k) {
    return CodeHead([&](Frame &f) { return KronBody<double>(f, a, b, k); });
}
ANALYSIS_EXPORT int32_t CxKroneckerProd_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle k) {
    return CodeHead([&](Frame &f) { return KronBody<complexnum>(f, a, b, k); });
}

ANALYSIS_EXPORT int32_t Trace_head(HostArrayHandle a, double *result, int32_t *err) {
    return ErrorOutHead(err, [&](Frame &f) { return TraceBody<double>(f, a, result); });
}
ANALYSIS_EXPORT int32_t CxTrace_head(HostArrayHandle a, AnalysisComplex *result, int32_t *err) {
    return ErrorOutHead(err, [&](Frame &f) { return TraceBody<complexnum>(f, a, result); });
}
