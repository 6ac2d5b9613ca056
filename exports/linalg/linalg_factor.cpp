// Heads of the LU, Cholesky, tridiagonal LU and balancing factorisations.
// The factors replace the caller's matrix; a failure empties it.
#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/factor.h"

namespace {

using namespace linalg_head;

// Each pair of overloads gives the real and the complex core one name, so the templates below can
// be written once and pick the core by the element type.
errnum LUCore(double *A, sizenum m, sizenum n, sizenum *piv, intnum *parity) {
    return zmLUFactorEx(A, m, n, piv, parity);
}
errnum LUCore(complexnum *A, sizenum m, sizenum n, sizenum *piv, intnum *parity) {
    return zmCxLUEx(A, m, n, piv, parity);
}
errnum FullCholeskyCore(double *A, sizenum n) { return zmFullCholesky(A, n, 1); }
errnum FullCholeskyCore(complexnum *A, sizenum n) { return zmCxFullCholesky(A, n, 1); }
errnum PackedCholeskyCore(double *A, sizenum n) { return zmCholesky(A, n); }
errnum PackedCholeskyCore(complexnum *A, sizenum n) { return zmCxCholesky(A, n); }
// The order of the arguments is fixed by the cores: lo and hi are written through pointers, and
// scale must have room for n entries, which BalanceBody arranges before the call.
errnum BalanceCore(intnum job, double *A, sizenum n, sizenum *lo, sizenum *hi, double *scale) {
    return zmMatrixBalance(job, A, n, lo, hi, scale, nullptr);
}
errnum BalanceCore(intnum job, complexnum *A, sizenum n, sizenum *lo, sizenum *hi, double *scale) {
    return zmCxMatrixBalance(job, A, n, lo, hi, scale, nullptr);
}

// LU with partial pivoting in place; the pivots go to an int32 vector of
// rows entries. An exactly zero pivot is the warning +20003 with the
// factors kept.
template <class T>
errnum LUBody(Frame &f, HostArrayHandle a, HostArrayHandle pivots, int32_t *parity) {
    // The pivots are registered ahead of the first check, so an empty A also leaves them emptied
    // and no old pivots remain beside a failed factorisation.
    const int op = Out<int32_t>(f, pivots, 1);
    const auto A = Matrix<T>(a);
    const int oa = InPlace(f, A, 2);
    if (A.empty()) return kErrEmptyInput;
    // The length follows the rows, not the smaller dimension: a 5 x 3 matrix gets 5 pivot entries
    // and a 3 x 5 matrix gets 3.
    errnum rc = ResizeVector(f, op, A.rows);
    if (rc != kOk) return rc;
    intnum local = 0;
    // A caller may pass null for parity; the local then gives the core a valid place to write and
    // its value is dropped. The int32_t pivots are passed as sizenum *, which compiles only while
    // the two are the same type.
    rc = LUCore(f.data<T>(oa), A.rows, A.cols, f.data<int32_t>(op), parity != nullptr ? parity : &local);
    return rc;
}

// Full Cholesky A = R^T R (R^H R); R replaces A.
template <class T>
int32_t FullCholeskyHead(HostArrayHandle a, int32_t *err) {
    int32_t code = 0;
    // The frame reports into the local code instead of err, so the result can be returned as well
    // as stored and a null err is harmless.
    ErrorOutHead(&code, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto A = Matrix<T>(a);
        const int oa = InPlace(f, A, 2);
        // The shape is tested before emptiness, so a 0 x 3 matrix is reported as not square and a
        // 0 x 0 one as empty.
        if (!A.square()) return kErrNotSquare;
        if (A.empty()) return kErrEmptyInput;
        return FullCholeskyCore(f.data<T>(oa), A.rows);
    });
    if (err != nullptr) *err = code;
    return code;
}

// Packed Cholesky in place: the packed lower triangle becomes L.
template <class T>
errnum PackedCholeskyBody(Frame &f, HostArrayHandle a) {
    const auto P = Vector<T>(a);
    const int op = InPlace(f, P, 1);
    sizenum n = 0;
    // The caller passes no order, so it is recovered from the length: a packed triangle of order n
    // holds n(n+1)/2 entries, and 6 entries mean n = 3. A length such as 5 fits no order. The core
    // runs only after PackedOrder has returned kOk.
    const errnum rc = PackedOrder(P.count, &n);
    if (rc != kOk) return rc;
    return PackedCholeskyCore(f.data<T>(op), n);
}

// Balancing in place; ilo and ihi are written only on success.
template <class T>
errnum BalanceBody(Frame &f, HostArrayHandle a, int32_t job, int32_t *ilo, int32_t *ihi, HostArrayHandle scale) {
    const auto A = Matrix<T>(a);
    const int oa = InPlace(f, A, 2);
    const int os = Out<double>(f, scale, 1);
    // Emptiness comes first here, the reverse of FullCholeskyHead, so the two can report different
    // codes for the same 0 x 3 matrix.
    if (A.empty()) return kErrEmptyInput;
    if (!A.square()) return kErrNotSquare;
    // The selector must lie in the closed range from kBalanceNone to kBalanceBoth. It is tested
    // before scale is sized and before the core changes A.
    if (job < kBalanceNone || job > kBalanceBoth) return kErrSelector;
    errnum rc = ResizeVector(f, os, A.rows);
    if (rc != kOk) return rc;
    // The core writes to locals, and they are copied out after kOk, so on any other code the
    // caller's ilo and ihi keep their old values. Either pointer may be null when the caller does
    // not want that bound.
    sizenum lo = 0, hi = 0;
    rc = BalanceCore(job, f.data<T>(oa), A.rows, &lo, &hi, f.data<double>(os));
    if (rc == kOk) {
        if (ilo != nullptr) *ilo = lo;
        if (ihi != nullptr) *ihi = hi;
    }
    return rc;
}

}  // namespace

ANALYSIS_EXPORT int32_t LU_head(HostArrayHandle a, HostArrayHandle pivots, int32_t *parity, int32_t *err) {
    // kAnyCodeFails is absent, in contrast to the Cholesky heads, because the zero-pivot warning
    // has to leave the factors and pivots in the caller's arrays.
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return LUBody<double>(f, a, pivots, parity); });
}
ANALYSIS_EXPORT int32_t CxLU_head(HostArrayHandle a, HostArrayHandle pivots, int32_t *parity, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return LUBody<complexnum>(f, a, pivots, parity); });
}

ANALYSIS_EXPORT int32_t FullCholesky_head(HostArrayHandle a, int32_t *err) { return FullCholeskyHead<double>(a, err); }
ANALYSIS_EXPORT int32_t CxFullCholesky_head(HostArrayHandle a, int32_t *err) {
    return FullCholeskyHead<complexnum>(a, err);
}

ANALYSIS_EXPORT int32_t Cholesky_head(HostArrayHandle a, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) { return PackedCholeskyBody<double>(f, a); });
}
ANALYSIS_EXPORT int32_t CxCholesky_head(HostArrayHandle a, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) { return PackedCholeskyBody<complexnum>(f, a); });
}

// Tridiagonal LU: dl, d, du are replaced by the factors, du2 and ipiv (1-based
// LAPACK pivots) are resized outputs. An exactly zero pivot returns +20003
// with every array holding the complete factors.
ANALYSIS_EXPORT int32_t TriDiagLU_head(HostArrayHandle dl, HostArrayHandle d, HostArrayHandle du,
                                       HostArrayHandle du2, HostArrayHandle ipiv) {
    // There is no err parameter, so the return value is the one channel for both errors and the
    // zero-pivot warning.
    return CodeHead([&](Frame &f) -> errnum {
        const auto L = Vector<double>(dl);
        const auto D = Vector<double>(d);
        const auto U = Vector<double>(du);
        const int ol = InPlace(f, L, 1);
        const int od = InPlace(f, D, 1);
        const int ou = InPlace(f, U, 1);
        const int o2 = Out<double>(f, du2, 1);
        const int op = Out<int32_t>(f, ipiv, 1);
        const sizenum n = static_cast<sizenum>(D.count);
        // du2 holds n - 2 entries, so n = 3 is the smallest order that leaves it at least one.
        if (n < 3) return kErrTooFewPoints;
        // Both off-diagonals must be exactly one shorter than d. For n = 5, dl and du have 4
        // entries each, du2 is sized to 3 and ipiv to 5.
        if (L.count + 1 != n || U.count != L.count) return kErrSizeMismatch;
        errnum rc = ResizeVector(f, o2, n - 2);
        if (rc == kOk) rc = ResizeVector(f, op, n);
        if (rc != kOk) return rc;
        return zmTriDiagLU(n, f.data<double>(ol), f.data<double>(od), f.data<double>(ou), f.data<double>(o2),
                           f.data<int32_t>(op));
    });
}

ANALYSIS_EXPORT int32_t MatrixBalance_head(HostArrayHandle a, int32_t job, int32_t *ilo, int32_t *ihi,
                                           HostArrayHandle scale) {
    // The two options are combined with a bitwise or, so this head asks for both behaviours that
    // the heads above request separately.
    return CodeHead(kAnyCodeFails | kHostStatus,
                    [&](Frame &f) { return BalanceBody<double>(f, a, job, ilo, ihi, scale); });
}
ANALYSIS_EXPORT int32_t CxMatrixBalance_head(HostArrayHandle a, int32_t job, int32_t *ilo, int32_t *ihi,
                                             HostArrayHandle scale) {
    return CodeHead(kAnyCodeFails | kHostStatus,
                    [&](Frame &f) { return BalanceBody<complexnum>(f, a, job, ilo, ihi, scale); });
}
