// Heads of the solves from given factors (LU with interchanges, packed
// Cholesky) and of the triangular systems (packed, one right-hand side; full
// storage, several). The vector solves write x into b's handle and empty it
// on failure.
#include <cstring>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "exports/linalg/square_check.h"
#include "linalg/solve.h"
#include "linalg/special.h"

namespace {

using namespace linalg_head;

// Solves linear systems whose factors or triangles are already available, for real and complex
// elements. The small overloads choose the real or complex core from the pointer type, so the
// templates below are written once for both. An exported head wraps a body in ErrorOutHead or
// CodeHead; the body turns handles into operands, declares its output in the frame, checks the
// shapes, and only then calls the core. The output has to be declared before the first check that
// can return, because a failure can only reach outputs the frame already knows. The packed solves
// take n from the packed length, while the set solve packs its triangle itself.
errnum LUSolve(const double *F, const sizenum *P, double *b, sizenum n) { return zmLULinEqs(F, P, b, n, nullptr); }
errnum LUSolve(const complexnum *F, const sizenum *P, complexnum *b, sizenum n) {
    return zmCxLULinEqs(F, P, b, n, nullptr);
}
errnum CholeskySolve(const double *P, double *b, sizenum n) { return zmCholeskyLinEqs(P, b, n, nullptr); }
errnum CholeskySolve(const complexnum *P, complexnum *b, sizenum n) { return zmCxCholeskyLinEqs(P, b, n, nullptr); }
errnum TriSolve(const double *P, double *b, sizenum n, intnum kind) { return zmTriLinEqs(P, b, n, kind, nullptr); }
errnum TriSolve(const complexnum *P, complexnum *b, sizenum n, intnum kind) {
    return zmCxTriLinEqs(P, b, n, kind, nullptr);
}
errnum ToPacked(const double *A, sizenum n, intnum uplo, double *P) { return zmMatrix_to_Compact(A, n, uplo, P); }
errnum ToPacked(const complexnum *A, sizenum n, intnum uplo, complexnum *P) {
    return zmCxMatrix_to_Compact(A, n, uplo, P);
}
errnum TriSetSolve(const double *P, sizenum n, double *B, sizenum m, intnum uplo, double *X) {
    return zmTriEqsSetDri(P, n, B, m, uplo, X);
}
errnum TriSetSolve(const complexnum *P, sizenum n, complexnum *B, sizenum m, intnum uplo, complexnum *X) {
    return zmCxTriEqsSetDri(P, n, B, m, uplo, X);
}

// LU factors F, interchanges P, b in and out. The real solve works on a copy
// of F (the factors are read through the dot-product kernel).
template <class T>
errnum LUBody(Frame &f, HostArrayHandle fh, HostArrayHandle ph, HostArrayHandle bh) {
    const auto F = Matrix<T>(fh);
    const auto P = Vector<int32_t>(ph);
    const auto b = Vector<T>(bh);
    // Declared ahead of the checks, so that a refusal further down still acts on b's handle.
    const int ob = InPlace(f, b, 1);
    // The checks do not return one by one: a later failure overwrites an earlier one. With F
    // having 3 rows and b only 2, the code is kErrLengthMismatch whatever SquareCheck or the test
    // of P found.
    errnum rc = SquareCheck(F);
    if (P.rows != F.rows) rc = kErrLengthMismatch;
    if (b.rows != F.rows) rc = kErrLengthMismatch;
    if (rc != kOk) return rc;
    const sizenum n = F.rows;
    if constexpr (std::is_same_v<T, double>) {
        Scratch<double> copy;
        // The copy costs a second block of F.count doubles and must outlive the solve; it does,
        // because the return expression is evaluated before copy leaves its scope.
        if (copy.alloc(F.count) != kOk) return kErrNoMemory;
        std::memcpy(copy.get(), MatrixData(F), static_cast<size_t>(F.count) * sizeof(double));
        return LUSolve(copy.get(), VectorData(P), f.data<T>(ob), n);
    } else {
        // The complex core takes F's own data through a const pointer, so this branch needs no
        // scratch memory and has no allocation failure to report.
        return LUSolve(MatrixData(F), VectorData(P), f.data<T>(ob), n);
    }
}

// Packed triangle P with b in and out; the packed order decides n.
template <class T, class Core>
errnum PackedSolveBody(Frame &f, HostArrayHandle ph, HostArrayHandle bh, errnum first, Core core) {
    const auto P = Vector<T>(ph);
    const auto b = Vector<T>(bh);
    const int ob = InPlace(f, b, 1);
    sizenum n = 0;
    // The caller's verdict is only a starting value. A bad packed length or a wrong b replaces it,
    // so a refused kind combined with a b of the wrong length is reported as kErrLengthMismatch.
    errnum rc = first;
    // Inverts n(n+1)/2: a P of 6 elements belongs to n = 3, since 3*4/2 = 6, and b must then have
    // 3 rows.
    const errnum order = PackedOrder(P.count, &n);
    if (order != kOk) rc = order;
    // The length of b is compared only when the order is known; otherwise n means nothing and the
    // mismatch would hide the real cause.
    if (order == kOk && b.rows != n) rc = kErrLengthMismatch;
    if (rc != kOk) return rc;
    return core(VectorData(P), f.data<T>(ob), n);
}

// A Cholesky factor has no kind to select, so the body starts from kOk and only the packed length
// and b can be refused.
template <class T>
int32_t CholeskyHead(HostArrayHandle p, HostArrayHandle b, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) {
        return PackedSolveBody<T>(f, p, b, kOk, [](const T *P, T *x, sizenum n) { return CholeskySolve(P, x, n); });
    });
}

// The real head leaves the kind to the core; the complex one refuses it
// first (later checks win).
template <class T>
int32_t TriHead(PackedMatrix *packed, HostArrayHandle b, int32_t *err, bool kindInHead) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        // Without the struct there is no kind or data to read, yet b is still declared in the
        // frame first, so this failure treats it like the others.
        if (packed == nullptr) {
            const auto v = Vector<T>(b);
            InPlace(f, v, 1);
            return kErrEmptyInput;
        }
        const intnum kind = packed->kind;
        // The unsigned cast lets one comparison refuse both sides of the range: -1 becomes
        // 4294967295, which is above 1. When kindInHead is false the result is kOk for any kind.
        const errnum first = kindInHead && static_cast<uint32_t>(kind) > 1u ? kErrSelector : kOk;
        return PackedSolveBody<T>(f, packed->data, b, first,
                                  [kind](const T *P, T *x, sizenum n) { return TriSolve(P, x, n, kind); });
    });
}

// A X = B for the selected triangle of A; checks in order, first failure
// wins.
template <class T>
int32_t TriSetHead(HostArrayHandle ah, int32_t uplo, HostArrayHandle bh, HostArrayHandle xh) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const int ox = Out<T>(f, xh, 2);
        const auto A = Matrix<T>(ah);
        const auto B = Matrix<T>(bh);
        // B.rows needs no test of its own here: it must equal A.cols two lines down, and that is
        // already at least 1.
        if (A.rows < 1 || A.cols < 1 || B.cols < 1) return kErrEmptyInput;
        if (!A.square()) return kErrNotSquare;
        if (B.rows != A.cols) return kErrLengthMismatch;
        if (static_cast<uint32_t>(uplo) > 1u) return kErrSelector;
        const sizenum n = A.rows, m = B.cols;
        // X takes the shape of B. For a 3 x 3 A and a 3 x 2 B, X becomes 3 x 2 and the packed
        // triangle below holds 6 elements.
        errnum rc = ResizeMatrix(f, ox, n, m);
        if (rc != kOk) return rc;
        Scratch<T> packed;
        if (packed.alloc(la::PackedCount(n)) != kOk) return kErrNoMemory;
        // The uplo used for packing must be the one given to TriSetSolve, since the core has no
        // other way to know which triangle the packed elements came from.
        rc = ToPacked(MatrixData(A), n, uplo, packed.get());
        if (rc != kOk) return rc;
        return TriSetSolve(packed.get(), n, MatrixData(B), m, uplo, f.data<T>(ox));
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t LULinEqs_head(HostArrayHandle f, HostArrayHandle p, HostArrayHandle b, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &fr) { return LUBody<double>(fr, f, p, b); });
}
ANALYSIS_EXPORT int32_t CxLULinEqs_head(HostArrayHandle f, HostArrayHandle p, HostArrayHandle b, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &fr) { return LUBody<complexnum>(fr, f, p, b); });
}
ANALYSIS_EXPORT int32_t CholeskyLinEqs_head(HostArrayHandle p, HostArrayHandle b, int32_t *err) {
    return CholeskyHead<double>(p, b, err);
}
ANALYSIS_EXPORT int32_t CxCholeskyLinEqs_head(HostArrayHandle p, HostArrayHandle b, int32_t *err) {
    return CholeskyHead<complexnum>(p, b, err);
}
ANALYSIS_EXPORT int32_t TriLinEqs_head(PackedMatrix *packed, HostArrayHandle b, int32_t *err) {
    return TriHead<double>(packed, b, err, false);
}
ANALYSIS_EXPORT int32_t CxTriLinEqs_head(PackedMatrix *packed, HostArrayHandle b, int32_t *err) {
    return TriHead<complexnum>(packed, b, err, true);
}
// There is no err parameter, so the return value is the only place where the caller finds the
// code.
ANALYSIS_EXPORT int32_t TriEqsSetDri_head(HostArrayHandle a, int32_t uplo, HostArrayHandle b, HostArrayHandle x) {
    return TriSetHead<double>(a, uplo, b, x);
}
ANALYSIS_EXPORT int32_t CxTriEqsSetDri_head(HostArrayHandle a, int32_t uplo, HostArrayHandle b, HostArrayHandle x) {
    return TriSetHead<complexnum>(a, uplo, b, x);
}
