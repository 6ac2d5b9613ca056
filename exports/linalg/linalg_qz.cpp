// Heads of the QZ decomposition, the generalized eigenproblem and the
// generalized SVD. Every output (and A, B where a head writes them) is
// declared on the frame first, so that a failed check, resize or core call
// empties all of them.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/gsvd.h"
#include "linalg/qz.h"
#include "runtime/alloc.h"
#include "runtime/complex.h"

namespace {

using namespace linalg_head;

// beta is real in the real exports and complex in the complex ones.
template <class T>
using Beta = std::conditional_t<std::is_same_v<T, double>, double, complexnum>;

// Solves problems on a pair of matrices A and B: QZ forms, generalized eigenvalues and the
// generalized SVD, for real and complex data. The Core overloads hide the differing argument lists
// of the core routines, so each template body is written once. The QZ bodies overwrite A and B,
// while the eigenvalue and SVD bodies only read them. The bodies differ in how they take a
// positive core code: some carry on and return it, others stop, and the flags given to CodeHead by
// the heads have to match that.
errnum Qz80Core(const double *A, const double *B, sizenum n, intnum form, intnum ordering, double *Q, double *Z,
                complexnum *alpha, double *beta, complexnum *vr) {
    return zmQZ80(A, B, n, form, ordering, nullptr, nullptr, Q, Z, alpha, beta, vr, nullptr);
}
errnum Qz80Core(const complexnum *A, const complexnum *B, sizenum n, intnum form, intnum ordering, complexnum *Q,
                complexnum *Z, complexnum *alpha, complexnum *beta, complexnum *vr) {
    return zmCxQZ80(A, B, n, form, ordering, nullptr, nullptr, Q, Z, alpha, beta, vr, nullptr);
}
// A and B are passed twice, as input and as the place for the Schur pair, so the core works in
// place. The real routine takes one more fixed argument than the complex one, which is why the two
// calls are not identical.
errnum TmiCore(double *A, double *B, sizenum n, double *Q, double *Z, complexnum *alpha, double *beta, double *vr,
               double *vl) {
    return zmTmiQZ(A, B, n, 0, 1, 0, 0, A, B, Q, Z, alpha, beta, vr, vl);
}
errnum TmiCore(complexnum *A, complexnum *B, sizenum n, complexnum *Q, complexnum *Z, complexnum *alpha,
               complexnum *beta, complexnum *vr, complexnum *vl) {
    return zmCxTmiQZ(A, B, n, 0, 1, 0, A, B, Q, Z, alpha, beta, vr, vl);
}
// The null argument sits before vr, the only set of vectors these heads offer; vr itself is null
// when no vectors are wanted.
errnum GenEigenCore(const double *A, const double *B, sizenum n, complexnum *alpha, double *beta, complexnum *vr) {
    return zmGenEigenEx(A, B, n, alpha, beta, nullptr, vr);
}
errnum GenEigenCore(const complexnum *A, const complexnum *B, sizenum n, complexnum *alpha, complexnum *beta,
                    complexnum *vr) {
    return zmCxGenEigenEx(A, B, n, alpha, beta, nullptr, vr);
}
errnum GsvdCore(const double *A, const double *B, sizenum m, sizenum p, sizenum n, intnum full, double *sigma,
                double *U, double *V, double *Q, double *C, double *S) {
    return zmGSVD(A, B, m, p, n, full, sigma, U, V, Q, C, S);
}
errnum GsvdCore(const complexnum *A, const complexnum *B, sizenum m, sizenum p, sizenum n, intnum full, double *sigma,
                complexnum *U, complexnum *V, complexnum *Q, double *C, double *S) {
    return zmCxGSVD(A, B, m, p, n, full, sigma, U, V, Q, C, S);
}

// The checks every QZ head makes, in order: A, then B not square (-20040),
// their orders differ (-20070), n below 1 (-20003).
template <class T>
errnum PencilCheck(const Operand<T> &A, const Operand<T> &B) {
    if (!A.square() || !B.square()) return kErrNotSquare;
    if (A.rows != B.rows) return kErrMatrixSizes;
    // Both matrices are square and of equal order by now, so this one test covers B as well.
    if (A.rows < 1) return kErrEmptyInput;
    return kOk;
}

// Q, Z (of the Hessenberg-triangular or the Schur form) written over A and
// B, the (alpha, beta) pairs and complex right eigenvectors. Only a negative
// core result fails; +20005 keeps every output.
template <class T>
errnum Qz80Body(Frame &f, HostArrayHandle a, HostArrayHandle b, int32_t form, int32_t ordering, HostArrayHandle al,
                HostArrayHandle be, HostArrayHandle ev) {
    const auto A = Matrix<T>(a);
    const auto B = Matrix<T>(b);
    // A and B must be read before this line, because InPlace takes the operand. From here on they
    // count as outputs, so a failed check costs the caller the contents of both.
    const int oa = InPlace(f, A, 2), ob = InPlace(f, B, 2);
    const int oal = Out<complexnum>(f, al, 1), obe = Out<Beta<T>>(f, be, 1), oev = Out<complexnum>(f, ev, 2);
    errnum rc = PencilCheck(A, B);
    if (rc != kOk) return rc;
    // The cast folds two tests into one: a negative ordering such as -1 becomes 4294967295 and is
    // refused along with everything above 4. The form is passed on without a check.
    if (static_cast<uint32_t>(ordering) > 4u) return kErrSelector;
    const int64_t n = A.rows;
    rc = ResizeVector(f, oal, n);
    if (rc == kOk) rc = ResizeVector(f, obe, n);
    if (rc == kOk) rc = ResizeMatrix(f, oev, n, n);
    if (rc != kOk) return rc;
    // One buffer holds Q in its first n * n elements and Z in the rest; for n = 3 it has 18
    // elements and Z starts at index 9. It is needed because the core still reads A and B while it
    // writes Q and Z.
    Scratch<T> qz;
    if (qz.alloc(2 * n * n) != kOk) return kErrNoMemory;
    rc = Qz80Core(f.data<T>(oa), f.data<T>(ob), n, form, ordering, qz.get(), qz.get() + n * n, f.data<complexnum>(oal),
                  f.data<Beta<T>>(obe), f.data<complexnum>(oev));
    // A positive code has to pass this test, so that Q and Z are still copied and the code is
    // returned as it is. Testing for rc != kOk would skip the copies and leave the input matrices
    // in A and B.
    if (rc < 0) return rc;
    // A receives Q and B receives Z, not the triangular pair; the count is in bytes, hence the
    // factor sizeof(T).
    std::memcpy(static_cast<void *>(f.data<T>(oa)), qz.get(), static_cast<size_t>(n * n) * sizeof(T));
    std::memcpy(static_cast<void *>(f.data<T>(ob)), qz.get() + n * n, static_cast<size_t>(n * n) * sizeof(T));
    return rc;
}

// The Schur pair over A and B, Q' = Q^T (Q^H), Z, (alpha, beta) and the
// eigenvectors the selector asks for (0 none and both emptied, 1 right,
// 2 left, 3 both; any other value leaves both arrays as they are).
template <class T>
errnum TmiBody(Frame &f, HostArrayHandle a, HostArrayHandle b, HostArrayHandle q, HostArrayHandle z, HostArrayHandle al,
               HostArrayHandle be, int32_t selector, HostArrayHandle right, HostArrayHandle left) {
    const auto A = Matrix<T>(a);
    const auto B = Matrix<T>(b);
    const int oa = InPlace(f, A, 2), ob = InPlace(f, B, 2);
    const int oq = Out<T>(f, q, 2), oz = Out<T>(f, z, 2);
    const int oal = Out<complexnum>(f, al, 1), obe = Out<Beta<T>>(f, be, 1);
    const int orr = Out<T>(f, right, 2), ol = Out<T>(f, left, 2);
    errnum rc = PencilCheck(A, B);
    if (rc != kOk) return rc;
    const int64_t n = A.rows;
    rc = ResizeMatrix(f, oq, n, n);
    if (rc == kOk) rc = ResizeMatrix(f, oz, n, n);
    if (rc == kOk) rc = ResizeVector(f, oal, n);
    if (rc == kOk) rc = ResizeVector(f, obe, n);
    // Each side has its own flag, so 3 sets both. For n = 4 and selector 2 the right array becomes
    // 0 x 0 and the left one 4 x 4. Outside 0 to 3 both flags are false and the two resizes below
    // are skipped.
    const bool wantRight = selector == 1 || selector == 3, wantLeft = selector == 2 || selector == 3;
    if (rc == kOk && selector >= 0 && selector <= 3) rc = ResizeMatrix(f, orr, wantRight ? n : 0, wantRight ? n : 0);
    if (rc == kOk && selector >= 0 && selector <= 3) rc = ResizeMatrix(f, ol, wantLeft ? n : 0, wantLeft ? n : 0);
    if (rc != kOk) return rc;
    // A null pointer stands for a side that was not asked for, which keeps the core from writing
    // to an array that was emptied or never resized. The right vectors come before the left ones
    // in the call.
    return TmiCore(f.data<T>(oa), f.data<T>(ob), n, f.data<T>(oq), f.data<T>(oz), f.data<complexnum>(oal),
                   f.data<Beta<T>>(obe), wantRight ? f.data<T>(orr) : nullptr, wantLeft ? f.data<T>(ol) : nullptr);
}

// lambda = alpha / beta in place: real beta divides each part (an imaginary
// part of 0 stays 0, so an infinite real eigenvalue is never NaN in its
// imaginary part); complex beta by Smith's division.
void Divide(complexnum *l, const double *beta, int64_t n) {
    for (int64_t k = 0; k < n; ++k) {
        // A zero beta is let through on purpose of the result: alpha = 2 + 0i over beta = 0 gives
        // an infinite real part, and the test below keeps 0 / 0 out of the imaginary part.
        l[k].re /= beta[k];
        if (l[k].im != 0.0) l[k].im /= beta[k];
    }
}
void Divide(complexnum *l, const complexnum *beta, int64_t n) {
    for (int64_t k = 0; k < n; ++k) {
        // The parts are copied out first because the quotient is written back into the same l[k].
        const double a = l[k].re, b = l[k].im, c = beta[k].re, d = beta[k].im;
        // Purely real pairs skip Smith's division, which would form 0 / 0 when beta is zero. Here
        // alpha = 3 over beta = 0 gives an infinite real part and an imaginary part of 0.
        if (b == 0.0 && d == 0.0)
            l[k] = {a / c, 0.0};
        else
            CxDiv(&l[k].re, &l[k].im, a, b, c, d);
    }
}

template <class T>
errnum GenEigenBody(Frame &f, HostArrayHandle a, HostArrayHandle b, int32_t wantVectors, HostArrayHandle values,
                    HostArrayHandle vectors) {
    // A and B are not declared here, since this body only reads them; they survive a failure,
    // unlike in the QZ bodies.
    const int ov = Out<complexnum>(f, values, 1), oe = Out<complexnum>(f, vectors, 2);
    const auto A = Matrix<T>(a);
    const auto B = Matrix<T>(b);
    errnum rc = PencilCheck(A, B);
    if (rc != kOk) return rc;
    // Only 0 and 1 pass; a negative value turns into a large unsigned one and is refused too.
    if (static_cast<uint32_t>(wantVectors) > 1u) return kErrSelector;
    const int64_t n = A.rows;
    rc = ResizeVector(f, ov, n);
    if (rc == kOk) rc = ResizeMatrix(f, oe, wantVectors ? n : 0, wantVectors ? n : 0);
    if (rc != kOk) return rc;
    // beta is only a step towards the eigenvalues and has no output of its own, so it lives in
    // scratch memory.
    Scratch<Beta<T>> beta;
    if (beta.alloc(n) != kOk) return kErrNoMemory;
    // The values array first receives alpha from the core and is then turned into alpha / beta by
    // Divide, so it must not be taken as final before that call.
    complexnum *l = f.data<complexnum>(ov);
    rc = GenEigenCore(MatrixData(A), MatrixData(B), n, l, beta.get(), wantVectors ? f.data<complexnum>(oe) : nullptr);
    // Any non-zero code stops here, positive ones included, because the array still holds
    // undivided alphas. The heads pass kAnyCodeFails to go with this.
    if (rc != kOk) return rc;
    Divide(l, beta.get(), n);
    return kOk;
}

// The generalized SVD; with valuesOnly, sigma alone and U, V, Q, C, S empty.
template <class T>
errnum GsvdBody(Frame &f, HostArrayHandle a, HostArrayHandle b, int32_t valuesOnly, int32_t full, HostArrayHandle sigma,
                HostArrayHandle u, HostArrayHandle v, HostArrayHandle q, HostArrayHandle c, HostArrayHandle s) {
    const int osg = Out<double>(f, sigma, 1);
    const int ou = Out<T>(f, u, 2), ovv = Out<T>(f, v, 2), oq = Out<T>(f, q, 2);
    const int oc = Out<double>(f, c, 2), os = Out<double>(f, s, 2);
    const auto A = Matrix<T>(a);
    const auto B = Matrix<T>(b);
    // Only the column counts have to agree; A and B may have different numbers of rows.
    if (A.cols != B.cols) return kErrMatrixSizes;
    if (B.rows < 1 || A.rows < 1 || A.cols < 1) return kErrEmptyInput;
    const int64_t m = A.rows, p = B.rows, n = A.cols;
    errnum rc = ResizeVector(f, osg, n);
    if (rc != kOk) return rc;
    // The core gets null for every factor, and sigma is the only array filled. The other outputs
    // are emptied once the core has not failed, so old contents do not remain beside the new
    // sigma. A positive code is kept and returned.
    if (valuesOnly != 0) {
        rc = GsvdCore(MatrixData(A), MatrixData(B), m, p, n, full, f.data<double>(osg), nullptr, nullptr, nullptr,
                      nullptr, nullptr);
        if (rc < 0) return rc;
        for (const int o : {ou, ovv, oq, oc, os}) f.empty(o);
        return rc;
    }
    // kA and kB are the column counts of U and V and the row counts of C and S, so that U C and V
    // S multiply. With m = 5, p = 2, n = 3 the short form has kA = 3 and kB = 2: U 5 x 3, V 2 x 2,
    // C 3 x 3, S 2 x 3. In full form kA is 5. The core gets the same full value and must see these
    // sizes.
    const int64_t kA = full != 0 ? m : (m < n ? m : n), kB = full != 0 ? p : (p < n ? p : n);
    rc = ResizeMatrix(f, ou, m, kA);
    if (rc == kOk) rc = ResizeMatrix(f, ovv, p, kB);
    if (rc == kOk) rc = ResizeMatrix(f, oq, n, n);
    if (rc == kOk) rc = ResizeMatrix(f, oc, kA, n);
    if (rc == kOk) rc = ResizeMatrix(f, os, kB, n);
    if (rc != kOk) return rc;
    return GsvdCore(MatrixData(A), MatrixData(B), m, p, n, full, f.data<double>(osg), f.data<T>(ou), f.data<T>(ovv),
                    f.data<T>(oq), f.data<double>(oc), f.data<double>(os));
}

}  // namespace

// No kAnyCodeFails here, in keeping with Qz80Body, where a positive code still comes with usable
// outputs.
ANALYSIS_EXPORT int32_t QZ80_head(HostArrayHandle a, HostArrayHandle b, int32_t schurForm, int32_t ordering,
                                  HostArrayHandle alpha, HostArrayHandle beta, HostArrayHandle eigenvectors) {
    return CodeHead(
        [&](Frame &f) { return Qz80Body<double>(f, a, b, schurForm, ordering, alpha, beta, eigenvectors); });
}
// Shares the whole path of QZ80_head with form 0 and ordering 0.
ANALYSIS_EXPORT int32_t QZ_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle alpha, HostArrayHandle beta,
                                HostArrayHandle eigenvectors) {
    return QZ80_head(a, b, 0, 0, alpha, beta, eigenvectors);
}
ANALYSIS_EXPORT int32_t CxQZ80_head(HostArrayHandle a, HostArrayHandle b, int32_t schurForm, int32_t ordering,
                                    HostArrayHandle alpha, HostArrayHandle beta, HostArrayHandle eigenvectors) {
    return CodeHead(
        [&](Frame &f) { return Qz80Body<complexnum>(f, a, b, schurForm, ordering, alpha, beta, eigenvectors); });
}
ANALYSIS_EXPORT int32_t CxQZ_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle alpha, HostArrayHandle beta,
                                  HostArrayHandle eigenvectors) {
    return CxQZ80_head(a, b, 0, 0, alpha, beta, eigenvectors);
}
// Carries kAnyCodeFails, so unlike QZ80_head a positive code from the core counts as a failure as
// well.
ANALYSIS_EXPORT int32_t TmiQZ_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle q, HostArrayHandle z,
                                   HostArrayHandle alpha, HostArrayHandle beta, int32_t selector, HostArrayHandle right,
                                   HostArrayHandle left) {
    return CodeHead(kAnyCodeFails | kHostStatus,
                    [&](Frame &f) { return TmiBody<double>(f, a, b, q, z, alpha, beta, selector, right, left); });
}
ANALYSIS_EXPORT int32_t CxTmiQZ_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle q, HostArrayHandle z,
                                     HostArrayHandle alpha, HostArrayHandle beta, int32_t selector,
                                     HostArrayHandle right, HostArrayHandle left) {
    return CodeHead(kAnyCodeFails | kHostStatus,
                    [&](Frame &f) { return TmiBody<complexnum>(f, a, b, q, z, alpha, beta, selector, right, left); });
}
ANALYSIS_EXPORT int32_t GenEigenEx_head(HostArrayHandle a, HostArrayHandle b, int32_t wantVectors,
                                        HostArrayHandle eigenvalues, HostArrayHandle eigenvectors) {
    return CodeHead(kAnyCodeFails,
                    [&](Frame &f) { return GenEigenBody<double>(f, a, b, wantVectors, eigenvalues, eigenvectors); });
}
ANALYSIS_EXPORT int32_t CxGenEigenEx_head(HostArrayHandle a, HostArrayHandle b, int32_t wantVectors,
                                          HostArrayHandle eigenvalues, HostArrayHandle eigenvectors) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) {
        return GenEigenBody<complexnum>(f, a, b, wantVectors, eigenvalues, eigenvectors);
    });
}
// As with QZ80_head, no flags are passed, which fits the rc < 0 test in GsvdBody.
ANALYSIS_EXPORT int32_t GSVD_head(HostArrayHandle a, HostArrayHandle b, int32_t valuesOnly, int32_t full,
                                  HostArrayHandle sigma, HostArrayHandle u, HostArrayHandle v, HostArrayHandle q,
                                  HostArrayHandle c, HostArrayHandle s) {
    return CodeHead([&](Frame &f) { return GsvdBody<double>(f, a, b, valuesOnly, full, sigma, u, v, q, c, s); });
}
ANALYSIS_EXPORT int32_t CxGSVD_head(HostArrayHandle a, HostArrayHandle b, int32_t valuesOnly, int32_t full,
                                    HostArrayHandle sigma, HostArrayHandle u, HostArrayHandle v, HostArrayHandle q,
                                    HostArrayHandle c, HostArrayHandle s) {
    return CodeHead([&](Frame &f) { return GsvdBody<complexnum>(f, a, b, valuesOnly, full, sigma, u, v, q, c, s); });
}
