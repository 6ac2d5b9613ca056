// Heads of the QR factorisations (Householder with and without column
// pivoting, Givens, fast Givens) and the Hessenberg reduction.
#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/qr.h"

namespace {

using namespace linalg_head;

// Factors host matrices into Q and R, or reduces them to Hessenberg form, for real and complex
// data. Overloads bind the element type to a core routine; the template bodies validate the input,
// size the outputs and call them. The QR bodies put their factors into separate outputs, while the
// Hessenberg body writes H into the caller's A and only Q into a new array. Outputs are declared
// on the frame before the checks, so each early return leaves the frame in charge of them.
errnum QRPlain(double *A, sizenum m, sizenum n, intnum opt, double *Q, double *R) {
    return zmQRWithoutPivot(A, m, n, opt, Q, R);
}
errnum QRPlain(complexnum *A, sizenum m, sizenum n, intnum opt, complexnum *Q, complexnum *R) {
    return zmCxQRWithoutPivot(A, m, n, opt, Q, R);
}
errnum QRPivot(double *A, sizenum m, sizenum n, intnum opt, sizenum *perm, double *Q, double *R) {
    return zmQRWithPivot(A, m, n, opt, perm, Q, R);
}
errnum QRPivot(complexnum *A, sizenum m, sizenum n, intnum opt, sizenum *perm, complexnum *Q, complexnum *R) {
    return zmCxQRWithPivot(A, m, n, opt, perm, Q, R);
}
errnum Hess(double *A, sizenum n, sizenum ilo, sizenum ihi, double *Q) {
    return zmHessenberg(A, n, ilo, ihi, nullptr, Q);
}
errnum Hess(complexnum *A, sizenum n, sizenum ilo, sizenum ihi, complexnum *Q) {
    return zmCxHessenberg(A, n, ilo, ihi, nullptr, Q);
}

// Q options: 0 full (Q m x m, R m x n), 1 economy (Q m x k, R k x n), 2 R
// only (Q empty, R k x n). With pivoting P is the n x n int32 permutation
// matrix with A P = Q R; without it P is emptied.
template <class T>
errnum QRDecBody(Frame &f, HostArrayHandle a, int32_t pivot, int32_t qOption, HostArrayHandle p, HostArrayHandle q,
                 HostArrayHandle r) {
    const int op = Out<int32_t>(f, p, 2);
    const int oq = Out<T>(f, q, 2);
    const int orr = Out<T>(f, r, 2);
    const auto A = Matrix<T>(a);
    if (A.empty()) return kErrEmptyInput;
    if (qOption < 0 || qOption > 2) return kErrSelector;
    // k is the smaller dimension. For a 5 x 3 matrix k is 3: option 0 gives Q 5 x 5 and R 5 x 3,
    // option 1 gives Q 5 x 3 and R 3 x 3, option 2 gives only R 3 x 3.
    const sizenum m = A.rows, n = A.cols, k = m < n ? m : n;
    errnum rc = qOption == 2 ? ResizeMatrix(f, oq, 0, 0) : ResizeMatrix(f, oq, m, qOption == 0 ? m : k);
    if (rc == kOk) rc = ResizeMatrix(f, orr, qOption == 0 ? m : k, n);
    if (rc != kOk) return rc;
    // A null Q goes with option 2, since the output was just sized 0 x 0 and has no room for a
    // factor.
    T *Q = qOption == 2 ? nullptr : f.data<T>(oq);
    // Any non-zero pivot value selects column pivoting; there is no range check on it.
    if (pivot == 0) {
        rc = QRPlain(MatrixData(A), m, n, qOption, Q, f.data<T>(orr));
        if (rc == kOk) f.empty(op);
        return rc;
    }
    // The core reports the permutation as n column indices of type sizenum, so it needs a buffer
    // of its own before it is expanded into the int32 matrix.
    Scratch<sizenum> perm;
    if (perm.alloc(n) != kOk) return kErrNoMemory;
    rc = QRPivot(MatrixData(A), m, n, qOption, perm.get(), Q, f.data<T>(orr));
    if (rc != kOk) return rc;
    if ((rc = ResizeMatrix(f, op, n, n)) != kOk) return rc;
    int32_t *P = f.data<int32_t>(op);
    // The index and the product are 64-bit so that n * n does not depend on the width of sizenum.
    // The clearing is needed because the next loop sets only n of the n * n entries.
    for (int64_t i = 0; i < int64_t{n} * n; ++i) P[i] = 0;
    // Column j of A P is column perm[j] of A, so the 1 goes to row perm[j], column j, in row-major
    // order. For n = 3 and perm = {2, 0, 1} the ones land at P[6], P[1] and P[5].
    for (int64_t j = 0; j < n; ++j) P[int64_t{perm[j]} * n + j] = 1;
    return kOk;
}

template <class T>
errnum QrdBody(Frame &f, HostArrayHandle a, const int32_t *method, HostArrayHandle q, HostArrayHandle r) {
    const int oq = Out<T>(f, q, 2);
    const int orr = Out<T>(f, r, 2);
    const auto A = Matrix<T>(a);
    if (A.empty()) return kErrEmptyInput;
    const int32_t mth = kit::ReadInt(method, 0);
    if constexpr (std::is_same_v<T, double>) {
        // Only the real routine chooses between methods, so only real data can be refused here,
        // and that happens before any output is resized.
        if (mth < kQRHouseholder || mth > kQRFastGivens) return kErrSelector;
    }
    // Q and R are sized in full form whatever the method: a 5 x 3 matrix gives Q 5 x 5 and R 5 x
    // 3.
    errnum rc = ResizeMatrix(f, oq, A.rows, A.rows);
    if (rc == kOk) rc = ResizeMatrix(f, orr, A.rows, A.cols);
    if (rc != kOk) return rc;
    if constexpr (std::is_same_v<T, double>) {
        // The real core demands a place for the rank; the value is dropped because the head has no
        // output for it.
        intnum rank = 0;
        return zmqrd(MatrixData(A), A.rows, A.cols, mth, f.data<T>(oq), f.data<T>(orr), &rank);
    } else {
        return zmCxqrd(MatrixData(A), A.rows, A.cols, mth, f.data<T>(oq), f.data<T>(orr));
    }
}

// H replaces A; Q is a new n x n output.
template <class T>
errnum HessenbergBody(Frame &f, HostArrayHandle a, int32_t ilo, int32_t ihi, HostArrayHandle q) {
    const int oq = Out<T>(f, q, 2);
    const auto A = Matrix<T>(a);
    // A has to be read first, as InPlace declares that operand as an output too.
    const int oa = InPlace(f, A, 2);
    if (!A.square()) return kErrNotSquare;
    if (A.empty()) return kErrEmptyInput;
    // Past this test 0 <= ilo <= ihi < n holds, so both are zero-based and ihi is inclusive. For n
    // = 4 the widest range is 0 to 3; a negative ihi fails because ilo is then negative or larger.
    if (ihi >= A.rows || ilo < 0 || ilo > ihi) return kErrIndexOutOfRange;
    errnum rc = ResizeMatrix(f, oq, A.rows, A.rows);
    if (rc != kOk) return rc;
    return Hess(f.data<T>(oa), A.rows, ilo, ihi, f.data<T>(oq));
}

}  // namespace

ANALYSIS_EXPORT int32_t QRDecH(HostArrayHandle a, int32_t pivot, int32_t qOption, HostArrayHandle p, HostArrayHandle q,
                               HostArrayHandle r) {
    return CodeHead(kHostStatus, [&](Frame &f) { return QRDecBody<double>(f, a, pivot, qOption, p, q, r); });
}
ANALYSIS_EXPORT int32_t CxQRDecH(HostArrayHandle a, int32_t pivot, int32_t qOption, HostArrayHandle p,
                                 HostArrayHandle q, HostArrayHandle r) {
    return CodeHead(kHostStatus, [&](Frame &f) { return QRDecBody<complexnum>(f, a, pivot, qOption, p, q, r); });
}

ANALYSIS_EXPORT int32_t qrd_head(HostArrayHandle a, int32_t *method, HostArrayHandle q, HostArrayHandle r,
                                 int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return QrdBody<double>(f, a, method, q, r); });
}
// The method is read and not used: complex data is always factored by
// Householder reflections.
ANALYSIS_EXPORT int32_t Cxqrd_head(HostArrayHandle a, int32_t *method, HostArrayHandle q, HostArrayHandle r,
                                   int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return QrdBody<complexnum>(f, a, method, q, r); });
}

// Unlike the QR heads, both Hessenberg heads add kAnyCodeFails to kHostStatus.
ANALYSIS_EXPORT int32_t Hessenberg_head(HostArrayHandle a, int32_t ilo, int32_t ihi, HostArrayHandle q) {
    return CodeHead(kAnyCodeFails | kHostStatus, [&](Frame &f) { return HessenbergBody<double>(f, a, ilo, ihi, q); });
}
ANALYSIS_EXPORT int32_t CxHessenberg_head(HostArrayHandle a, int32_t ilo, int32_t ihi, HostArrayHandle q) {
    return CodeHead(kAnyCodeFails | kHostStatus,
                    [&](Frame &f) { return HessenbergBody<complexnum>(f, a, ilo, ihi, q); });
}
