// Heads of the special-matrix builders, the zero matrix and the conversions
// between full matrices and packed triangles.
#include <cstring>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/special.h"

namespace {

using namespace linalg_head;

// Builds special and zero matrices and converts between square matrices and packed triangles. Most
// heads work through a frame: the body declares the output, derives its size from the inputs,
// resizes it and lets the core fill the new block, so data pointers are taken from the frame only
// after the resize. The real and complex cores are reached through overloads, which lets one body
// template serve both element types. The two heads ending in _H work differently: they resize
// nothing, use no frame and write straight into arrays the caller has already sized, after
// CallerSized has compared the lengths.
errnum SpecialCore(intnum kind, sizenum n, const double *x, sizenum nx, const double *y, sizenum ny, double *M) {
    return zmSpecialMatrix(kind, n, x, nx, y, ny, M);
}
errnum SpecialCore(intnum kind, sizenum n, const complexnum *x, sizenum nx, const complexnum *y, sizenum ny,
                   complexnum *M) {
    return zmCxSpecialMatrix(kind, n, x, nx, y, ny, M);
}
errnum ToCompact(const double *A, sizenum n, intnum kind, double *P) { return zmMatrix_to_Compact(A, n, kind, P); }
errnum ToCompact(const complexnum *A, sizenum n, intnum kind, complexnum *P) {
    return zmCxMatrix_to_Compact(A, n, kind, P);
}
errnum FromCompact(const double *P, sizenum n, intnum kind, double *A) { return zmCompact_to_Matrix(P, n, kind, A); }
errnum FromCompact(const complexnum *P, sizenum n, intnum kind, complexnum *A) {
    return zmCxCompact_to_Matrix(P, n, kind, A);
}

// Output sizes by kind: 1 and 3 nx x nx, 2 nx x ny, 4 (nx-1) x (nx-1),
// any other kind n x n (refused by the core when outside 0..4).
template <class T>
errnum SpecialBody(Frame &f, const int32_t *kindp, const int32_t *np, HostArrayHandle x, HostArrayHandle y,
                   HostArrayHandle m) {
    const int om = Out<T>(f, m, 2);
    const int32_t kind = kit::ReadInt(kindp, 0);
    const auto X = Vector<T>(x);
    const auto Y = Vector<T>(y);
    // Kept in 64 bits until the sizes have been checked; they are narrowed to sizenum only for the
    // core call.
    int64_t rows = 0, cols = 0;
    switch (kind) {
        case kSpecialDiagonal:
        case kSpecialVandermonde: rows = cols = X.count; break;
        // The two vectors set the two sides independently: x of 4 and y of 3 elements give a 4 x 3
        // matrix.
        case kSpecialToeplitz: rows = X.count; cols = Y.count; break;
        // One less than the vector length: 4 elements give 3 x 3. A single element gives 0 and an
        // empty x gives -1, and both are caught by the test below as kErrTooFewSamples.
        case kSpecialCompanion: rows = cols = X.count - 1; break;
        // This is the only place where n is read; the kinds above take their size from the vectors
        // and ignore it.
        default: rows = cols = kit::ReadInt(np, 0);
    }
    if (rows < 1 || cols < 1) return kind == kSpecialCompanion ? kErrTooFewSamples : kErrEmptyInput;
    errnum rc = ResizeMatrix(f, om, rows, cols);
    if (rc != kOk) return rc;
    // The order passed on is the computed rows, not the caller's n. For the companion kind it is
    // therefore one less than the X.count that goes along with it.
    return SpecialCore(kind, static_cast<sizenum>(rows), VectorData(X), static_cast<sizenum>(X.count), VectorData(Y),
                       static_cast<sizenum>(Y.count), f.data<T>(om));
}

template <class T>
errnum ZeroMatrixBody(Frame &f, int32_t rows, int32_t cols, HostArrayHandle m) {
    const int om = Out<T>(f, m, 2);
    if (rows < 1 || cols < 1) return kErrEmptyInput;
    // A negative count marks a size ElementCount could not give. It has to be refused here, before
    // it is cast to size_t for the memset.
    const int64_t count = la::ElementCount(rows, cols);
    if (count < 0) return kErrNoMemory;
    {
        // The zero matrix needs memory the host may not have: try first.
        Scratch<T> probe;
        // The probe sits in its own block, so its memory is released before the resize asks for
        // the same amount and the two are not held together.
        if (probe.alloc(count) != kOk) return kErrNoMemory;
    }
    errnum rc = ResizeMatrix(f, om, rows, cols);
    if (rc != kOk) return rc;
    // All-zero bytes are 0.0 in IEEE 754 doubles, so one memset serves real elements and both
    // parts of complex ones.
    std::memset(static_cast<void *>(f.data<T>(om)), 0, static_cast<size_t>(count) * sizeof(T));
    return kOk;
}

// Full to packed. The real head checks kind, emptiness, squareness in that
// order; the complex one checks squareness and leaves the rest to the core.
template <class T>
errnum ToCompactBody(Frame &f, HostArrayHandle a, const int32_t *kindp, HostArrayHandle p) {
    const int op = Out<T>(f, p, 1);
    const auto A = Matrix<T>(a);
    const int32_t kind = kit::ReadInt(kindp, 0);
    if constexpr (std::is_same_v<T, double>) {
        // As unsigned, a negative kind becomes a very large number, so this single test leaves
        // only 0, 1 and 2.
        if (static_cast<uint32_t>(kind) > 2u) return kErrSelector;
        if (A.empty()) return kErrEmptyInput;
    }
    if (!A.square()) return kErrNotSquare;
    // Only the complex head can arrive here with an empty matrix, as the real one has already
    // returned. It then asks for a packed vector of length 0 and lets the core decide the code.
    const int64_t n = A.empty() ? 0 : A.rows;
    errnum rc = ResizeVector(f, op, la::PackedCount(n));
    if (rc != kOk) return rc;
    return ToCompact(MatrixData(A), static_cast<sizenum>(n), kind, f.data<T>(op));
}

template <class T>
errnum FromCompactBody(Frame &f, const PackedMatrix *packed, HostArrayHandle a) {
    const int oa = Out<T>(f, a, 2);
    // A null struct is read as kind 0 with a null data handle. It passes the kind test, so the
    // outcome rests on what PackedOrder says about the resulting length.
    const int32_t kind = packed != nullptr ? packed->kind : 0;
    const auto P = Vector<T>(packed != nullptr ? packed->data : nullptr);
    if (static_cast<uint32_t>(kind) > 2u) return kErrSelector;
    sizenum n = 0;
    // The length has to be a triangular number: 10 elements give n = 4, while 7 lies between 6 (n
    // = 3) and 10 (n = 4) and fits no order.
    errnum rc = PackedOrder(P.count, &n);
    if (rc != kOk) return rc;
    if ((rc = ResizeMatrix(f, oa, n, n)) != kOk) return rc;
    return FromCompact(VectorData(P), n, kind, f.data<T>(oa));
}

// The caller-sized forms: M must be n x n and P hold n(n+1)/2 elements.
errnum CallerSized(HostArrayHandle m, HostArrayHandle p, double **M, double **P, sizenum *n) {
    const auto Mx = Matrix<double>(m);
    const auto Pv = Vector<double>(p);
    *n = Mx.rows;
    // An empty M counts as success but leaves both pointers null, so callers must test n as well
    // as the code before they go on.
    if (Mx.rows < 1) return kOk;
    // A wrong packed length shares the code of a non-square M: a 3 x 3 matrix with 5 packed
    // elements instead of 6 also yields kErrNotSquare.
    if (!Mx.square() || Pv.count != la::PackedCount(Mx.rows)) return kErrNotSquare;
    *M = MatrixData(Mx);
    *P = VectorData(Pv);
    return kOk;
}

}  // namespace

ANALYSIS_EXPORT int32_t SpecialMatrix_head(int32_t *kind, int32_t *n, HostArrayHandle x, HostArrayHandle y,
                                           HostArrayHandle m, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return SpecialBody<double>(f, kind, n, x, y, m); });
}
ANALYSIS_EXPORT int32_t CxSpecialMatrix_head(int32_t *kind, int32_t *n, HostArrayHandle x, HostArrayHandle y,
                                             HostArrayHandle m, int32_t *err) {
    return ErrorOutHead(err, kHostStatus, [&](Frame &f) { return SpecialBody<complexnum>(f, kind, n, x, y, m); });
}

ANALYSIS_EXPORT int32_t InitialMatrixH(int32_t rows, int32_t cols, HostArrayHandle m) {
    return CodeHead([&](Frame &f) { return ZeroMatrixBody<double>(f, rows, cols, m); });
}
ANALYSIS_EXPORT int32_t CxInitialMatrixH(int32_t rows, int32_t cols, HostArrayHandle m) {
    return CodeHead([&](Frame &f) { return ZeroMatrixBody<complexnum>(f, rows, cols, m); });
}

ANALYSIS_EXPORT int32_t Matrix_to_Compact_head(HostArrayHandle a, int32_t *kind, HostArrayHandle p, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus, [&](Frame &f) { return ToCompactBody<double>(f, a, kind, p); });
}
ANALYSIS_EXPORT int32_t CxMatrix_to_Compact_head(HostArrayHandle a, int32_t *kind, HostArrayHandle p, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus,
                        [&](Frame &f) { return ToCompactBody<complexnum>(f, a, kind, p); });
}

ANALYSIS_EXPORT int32_t Compact_to_Matrix_head(PackedMatrix *packed, HostArrayHandle a, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus, [&](Frame &f) { return FromCompactBody<double>(f, packed, a); });
}
ANALYSIS_EXPORT int32_t CxCompact_to_Matrix_head(PackedMatrix *packed, HostArrayHandle a, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus,
                        [&](Frame &f) { return FromCompactBody<complexnum>(f, packed, a); });
}

ANALYSIS_EXPORT int32_t CompactToMatrix_H(HostArrayHandle m, HostArrayHandle p) {
    double *M = nullptr, *P = nullptr;
    sizenum n = 0;
    const errnum rc = CallerSized(m, p, &M, &P, &n);
    // Covers two exits: a refused shape returns its code, and an empty matrix returns kOk with
    // nothing written.
    if (rc != kOk || n < 1) return rc;
    // The kind is fixed here, whereas Compact_to_Matrix_head takes it from the struct. A core
    // failure is returned as it is, with no frame to empty M.
    return zmCompact_to_Matrix(P, n, kPackedSymmetric, M);
}
ANALYSIS_EXPORT int32_t MatrixToCompact_H(HostArrayHandle m, HostArrayHandle p) {
    double *M = nullptr, *P = nullptr;
    sizenum n = 0;
    const errnum rc = CallerSized(m, p, &M, &P, &n);
    if (rc != kOk || n < 1) return rc;
    // Always packs with kPackedLower; a caller who needs another kind has to use
    // Matrix_to_Compact_head.
    return zmMatrix_to_Compact(M, n, kPackedLower, P);
}
