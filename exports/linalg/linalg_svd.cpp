// Heads of the SVD and what is derived from it: singular values,
// pseudo-inverse, rank, norms and condition numbers.
#include <cstdint>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/svd.h"

namespace {

using namespace linalg_head;

// Computes singular value decompositions and the quantities that follow from them, for real and
// complex matrices. Array results are declared in a frame, sized from m, n and k = min(m, n), and
// filled by the core through pointers taken after the resize. SvdBody and PinvBody reuse A's own
// block for their result and change its dimensions only once the core has succeeded. Rank, norm
// and condition number return a single number and resize nothing. The heads for the pseudo-inverse
// and for these scalars return 0 whatever happens, so their callers have to look at err.
errnum SvdCore(const double *A, sizenum m, sizenum n, double *U, double *s, double *V, intnum full) {
    return zmSVD(A, m, n, U, s, V, full);
}
errnum SvdCore(const complexnum *A, sizenum m, sizenum n, complexnum *U, double *s, complexnum *V, intnum full) {
    return zmCxSVD(A, m, n, U, s, V, full);
}
errnum SvdsCore(const double *A, sizenum m, sizenum n, double *s) { return zmSVDS(A, m, n, s); }
errnum SvdsCore(const complexnum *A, sizenum m, sizenum n, double *s) { return zmCxSVDS(A, m, n, s); }
errnum PinvCore(double *A, sizenum m, sizenum n, double tol) { return zmPseudoInverse(A, m, n, nullptr, tol); }
errnum PinvCore(complexnum *A, sizenum m, sizenum n, double tol) {
    return zmCxPseudoInverse(A, m, n, nullptr, tol);
}
errnum RankCore(const double *A, sizenum m, sizenum n, sizenum *r, double tol) { return zmRank(A, m, n, r, tol); }
errnum RankCore(const complexnum *A, sizenum m, sizenum n, sizenum *r, double tol) {
    return zmCxRank(A, m, n, r, tol);
}
errnum NormCore(const double *A, sizenum m, sizenum n, intnum t, double *o) { return zmNorm(A, m, n, t, o); }
errnum NormCore(const complexnum *A, sizenum m, sizenum n, intnum t, double *o) { return zmCxNorm(A, m, n, t, o); }
errnum CondCore(const double *A, sizenum m, sizenum n, intnum t, double *o) { return zmCondNumber(A, m, n, t, o); }
errnum CondCore(const complexnum *A, sizenum m, sizenum n, intnum t, double *o) {
    return zmCxCondNumber(A, m, n, t, o);
}

// This is the number of singular values, and so the length of s: 3 for a 5 x 3 matrix and also for
// a 3 x 5 one.
template <class T>
int64_t MinDim(const Operand<T> &A) {
    return A.rows < A.cols ? A.rows : A.cols;
}

// Economy SVD with U written over A: V (n x k) and s (k) are sized first,
// the core reads A and writes U into A's block, and A is then cut to m x k.
// The complex head returns s as complex values with zero imaginary parts.
template <class T>
errnum SvdBody(Frame &f, HostArrayHandle a, HostArrayHandle s, HostArrayHandle v) {
    // s is declared with element type T, so in the complex case its block has room for 2k doubles,
    // which the widening below relies on.
    const int os = Out<T>(f, s, 1);
    const int ov = Out<T>(f, v, 2);
    const auto A = Matrix<T>(a);
    const int oa = InPlace(f, A, 2);
    if (A.empty()) return kErrEmptyInput;
    const int64_t k = MinDim(A);
    // Both outputs are sized before the core runs, because the core destroys A; a refused size is
    // thus noticed while A still holds its input.
    errnum rc = ResizeMatrix(f, ov, A.cols, k);
    if (rc == kOk) rc = ResizeVector(f, os, k);
    if (rc != kOk) return rc;
    // The core writes k plain doubles, also for complex input, where they fill only the first half
    // of the block.
    double *sv = reinterpret_cast<double *>(f.data<T>(os));
    // The same pointer is passed for A and U. U needs m x k elements and k is at most n, so it
    // fits in the m x n block. The final 0 asks for the economy form.
    rc = SvdCore(f.data<T>(oa), A.rows, A.cols, f.data<T>(oa), sv, f.data<T>(ov), 0);
    if (rc != kOk) return rc;
    if constexpr (!std::is_same_v<T, double>) {
        // Widen in place from the last value down: value i moves to
        // doubles 2i and 2i+1, never over a value not yet moved.
        for (int64_t i = k - 1; i >= 0; --i) {
            // The value is saved first because at i = 0 source and target are the same slot. With
            // k = 3 and values 9, 4, 1 the loop writes slots 4 and 5, then 2 and 3, then 0 and 1,
            // leaving 9, 0, 4, 0, 1, 0.
            const double x = sv[i];
            sv[2 * i] = x;
            sv[2 * i + 1] = 0.0;
        }
    }
    // Matters only for wide matrices: a 3 x 5 A is cut to 3 x 3, while a 5 x 3 one keeps its size
    // because k already equals n.
    return ResizeMatrix(f, oa, A.rows, k);
}

// SVD into separate U, s, V (full or economy); A is not written.
template <class T>
errnum SvdExBody(Frame &f, HostArrayHandle a, int32_t full, HostArrayHandle u, HostArrayHandle s,
                 HostArrayHandle v) {
    const int ou = Out<T>(f, u, 2);
    const int ov = Out<T>(f, v, 2);
    // Here s is real for complex input too, unlike in SvdBody, so no widening is needed.
    const int os = Out<double>(f, s, 1);
    const auto A = Matrix<T>(a);
    if (A.empty()) return kErrEmptyInput;
    const int64_t k = MinDim(A);
    // For a 5 x 3 matrix the full form makes U 5 x 5 and the economy form 5 x 3, with V 3 x 3 in
    // both. For 3 x 5 it is V that differs: 5 x 5 against 5 x 3.
    errnum rc = ResizeMatrix(f, ou, A.rows, full != 0 ? A.rows : k);
    // Each resize runs only if the one before it succeeded, so rc keeps the first failure.
    if (rc == kOk) rc = ResizeMatrix(f, ov, A.cols, full != 0 ? A.cols : k);
    if (rc == kOk) rc = ResizeVector(f, os, k);
    if (rc != kOk) return rc;
    return SvdCore(MatrixData(A), A.rows, A.cols, f.data<T>(ou), f.data<double>(os), f.data<T>(ov), full);
}

// Singular values only. s is declared first, so every failure (including
// the checks) empties it; a separate emptying on entry would change nothing
// a caller sees.
template <class T>
errnum SvdsBody(Frame &f, HostArrayHandle a, HostArrayHandle s) {
    const int os = Out<double>(f, s, 1);
    const auto A = Matrix<T>(a);
    if (A.empty()) return kErrEmptyInput;
    // Only k values are needed, since neither U nor V is formed and A is passed as const.
    const errnum rc = ResizeVector(f, os, MinDim(A));
    if (rc != kOk) return rc;
    return SvdsCore(MatrixData(A), A.rows, A.cols, f.data<double>(os));
}

// The pseudo-inverse replaces A; its n x m elements fill A's block exactly.
template <class T>
errnum PinvBody(Frame &f, HostArrayHandle a, const double *tol) {
    const auto A = Matrix<T>(a);
    const int oa = InPlace(f, A, 2);
    if (A.empty()) return kErrEmptyInput;
    const errnum rc = PinvCore(f.data<T>(oa), A.rows, A.cols, kit::ReadDouble(tol));
    if (rc != kOk) return rc;
    // The dimensions are swapped only after success: a 2 x 3 matrix becomes 3 x 2, with 6 elements
    // before and after.
    return ResizeMatrix(f, oa, A.cols, A.rows);  // same count: new size words
}

template <class T>
int32_t RankHead(HostArrayHandle a, const double *tol, int32_t *rank, int32_t *err) {
    // Set outside the lambda, so the rank reads -1 on any failure; it is replaced only when the
    // core returns kOk.
    if (rank != nullptr) *rank = -1;
    return ErrorOutHead(err, [&](Frame &) -> errnum {
        const auto A = Matrix<T>(a);
        if (A.empty()) return kErrEmptyInput;
        sizenum r = -1;
        const errnum rc = RankCore(MatrixData(A), A.rows, A.cols, &r, kit::ReadDouble(tol));
        if (rc == kOk && rank != nullptr) *rank = r;
        return rc;
    });
}

// Norm and condition number: a scalar output, NaN on every failure.
template <class T, class Core>
int32_t ScalarHead(HostArrayHandle a, const int32_t *type, double *out, int32_t *err, Core core) {
    return ErrorOutHead(err, [&](Frame &f) -> errnum {
        // Declared before the emptiness test so that an empty matrix is covered as well.
        f.scalar(out);
        const auto A = Matrix<T>(a);
        if (A.empty()) return kErrEmptyInput;
        // The core writes to this local, and out receives it only on kOk, so a partial result from
        // a failed core never reaches the caller.
        double r = LibNaN();
        const errnum rc = core(MatrixData(A), static_cast<sizenum>(A.rows), static_cast<sizenum>(A.cols),
                               kit::ReadInt(type, 0), &r);
        if (rc == kOk && out != nullptr) *out = r;
        return rc;
    });
}

// Norm and condition number share ScalarHead and differ only in the core the lambda calls; the
// type is handed on unchecked, for the core to judge.
template <class T>
int32_t NormHead(HostArrayHandle a, const int32_t *type, double *out, int32_t *err) {
    return ScalarHead<T>(a, type, out, err,
                         [](const T *A, sizenum m, sizenum n, intnum t, double *o) { return NormCore(A, m, n, t, o); });
}
template <class T>
int32_t CondHead(HostArrayHandle a, const int32_t *type, double *out, int32_t *err) {
    return ScalarHead<T>(a, type, out, err,
                         [](const T *A, sizenum m, sizenum n, intnum t, double *o) { return CondCore(A, m, n, t, o); });
}

}  // namespace

// On return a holds U, not the input matrix. Callers who still need A should use SVDEx_head, which
// writes U to a handle of its own.
ANALYSIS_EXPORT int32_t SVD_head(HostArrayHandle a, HostArrayHandle s, HostArrayHandle v, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return SvdBody<double>(f, a, s, v); });
}
ANALYSIS_EXPORT int32_t CxSVD_head(HostArrayHandle a, HostArrayHandle s, HostArrayHandle v, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return SvdBody<complexnum>(f, a, s, v); });
}
ANALYSIS_EXPORT int32_t SVDEx_head(HostArrayHandle a, int32_t full, HostArrayHandle u, HostArrayHandle s,
                                   HostArrayHandle v) {
    return CodeHead([&](Frame &f) { return SvdExBody<double>(f, a, full, u, s, v); });
}
ANALYSIS_EXPORT int32_t CxSVDEx_head(HostArrayHandle a, int32_t full, HostArrayHandle u, HostArrayHandle s,
                                     HostArrayHandle v) {
    return CodeHead([&](Frame &f) { return SvdExBody<complexnum>(f, a, full, u, s, v); });
}
ANALYSIS_EXPORT int32_t SVDS_head(HostArrayHandle a, HostArrayHandle s, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return SvdsBody<double>(f, a, s); });
}
ANALYSIS_EXPORT int32_t CxSVDS_head(HostArrayHandle a, HostArrayHandle s, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return SvdsBody<complexnum>(f, a, s); });
}
ANALYSIS_EXPORT int32_t PseudoInverse_head(HostArrayHandle a, const double *tol, int32_t *err) {
    // The code returned by ErrorOutHead is dropped on purpose of the fixed 0 below, so a failure
    // shows in err and not in the return value.
    ErrorOutHead(err, [&](Frame &f) { return PinvBody<double>(f, a, tol); });
    return 0;
}
ANALYSIS_EXPORT int32_t CxPseudoInverse_head(HostArrayHandle a, const double *tol, int32_t *err) {
    ErrorOutHead(err, [&](Frame &f) { return PinvBody<complexnum>(f, a, tol); });
    return 0;
}
ANALYSIS_EXPORT int32_t Rank_head(HostArrayHandle a, const double *tol, int32_t *rank, int32_t *err) {
    // The return value says nothing about success; a rank of -1 or the code in err does.
    RankHead<double>(a, tol, rank, err);
    return 0;
}
ANALYSIS_EXPORT int32_t CxRank_head(HostArrayHandle a, const double *tol, int32_t *rank, int32_t *err) {
    RankHead<complexnum>(a, tol, rank, err);
    return 0;
}
ANALYSIS_EXPORT int32_t Norm_head(HostArrayHandle a, const int32_t *type, double *norm, int32_t *err) {
    // As with the rank, the result of the inner head is discarded and 0 is returned even for an
    // empty matrix.
    NormHead<double>(a, type, norm, err);
    return 0;
}
ANALYSIS_EXPORT int32_t CxNorm_head(HostArrayHandle a, const int32_t *type, double *norm, int32_t *err) {
    NormHead<complexnum>(a, type, norm, err);
    return 0;
}
ANALYSIS_EXPORT int32_t CondNumber_head(HostArrayHandle a, const int32_t *type, double *cond, int32_t *err) {
    CondHead<double>(a, type, cond, err);
    return 0;
}
ANALYSIS_EXPORT int32_t CxCondNumber_head(HostArrayHandle a, const int32_t *type, double *cond, int32_t *err) {
    CondHead<complexnum>(a, type, cond, err);
    return 0;
}
