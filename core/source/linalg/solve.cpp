/*
 * Solves linear systems whose matrix arrives as LU factors, a packed Cholesky factor or a packed
 * triangle. Arguments are screened first; the LU solves then work directly in the output vector,
 * applying the interchanges and L before U. Larger Cholesky systems and the triangular solves run
 * LAPACK on private copies and write the result back only after success. Real and complex packed
 * solves share templates, while the two LU solves have separate loops.
 */
#include "linalg/solve.h"

#include <cmath>
#include <cstring>

#include "linalg/products.h"
#include "linalg/protocol.h"
#include "linalg/twins_inverse.h"

namespace {

using la::Aligned;

// Relative scale of the singularity test in TriangularSolve; the LU and Cholesky paths compare
// their diagonals with exact zero instead.
constexpr double kEps = 2.220446049250313e-16;

// The working vector: x when given and distinct from b, with b copied in.
template <class T>
T *Target(T *b, sizenum n, T *x) {
    if (x == nullptr || x == b) return b;
    std::memmove(static_cast<void *>(x), b, static_cast<size_t>(n) * sizeof(T));
    return x;
}

// Element (i, j), i >= j, of the kind-0 packed layout.
inline int64_t Lower(int64_t n, int64_t i, int64_t j) { return j * n - j * (j - 1) / 2 + (i - j); }

complexnum Sub(const complexnum &a, const complexnum &b) { return {a.re - b.re, a.im - b.im}; }

// Smith's division s / d.
complexnum SmithDiv(const complexnum &s, const complexnum &d) {
    // Dividing by the larger part of d keeps |r| <= 1 and avoids squaring d. For s = 4+2i, d =
    // 2+i: r = 0.5, den = 2.5, result (5 + 0i) / 2.5 = 2. Both parts of d zero would give 0/0, so
    // callers test d first.
    if (std::fabs(d.re) >= std::fabs(d.im)) {
        const double r = d.im / d.re, den = d.re + d.im * r;
        return {(s.re + r * s.im) / den, (s.im - r * s.re) / den};
    }
    const double r = d.re / d.im, den = d.re * r + d.im;
    return {(s.re * r + s.im) / den, (s.im * r - s.re) / den};
}

// Diagonal of the packed factor: the real part that the solves divide by.
template <class T>
bool ZeroDiagonal(const T *P, sizenum n) {
    // For n = 3 the diagonal sits at packed positions 0, 3 and 5, since the columns hold 3, 2 and
    // 1 elements. A NaN compares unequal to zero and is not reported here.
    for (int64_t i = 0; i < n; ++i)
        if (la::RealPart(P[Lower(n, i, i)]) == 0.0) return true;
    return false;
}

// Own loops: L y = b, then L^T x = y (L^H x = y); the diagonal is real.
template <class T>
void PackedCholeskyLoops(const T *P, T *x, int64_t n) {
    // Once x[j] is final, its multiple of column j is taken off the rows below, so the packed
    // factor is read column by column in storage order.
    for (int64_t j = 0; j < n; ++j) {
        x[j] = la::Scale(x[j], 1.0 / la::RealPart(P[Lower(n, j, j)]));
        for (int64_t i = j + 1; i < n; ++i) x[i] = la::Add(x[i], la::Scale(la::Mul(P[Lower(n, i, j)], x[j]), -1.0));
    }
    // Row i of L^T (L^H) is column i of L, so this pass again reads contiguous packed elements;
    // x[k] for k > i is already solved.
    for (int64_t i = n - 1; i >= 0; --i) {
        T s = x[i];
        for (int64_t k = i + 1; k < n; ++k) s = la::Add(s, la::Scale(la::Mul(la::Conj(P[Lower(n, k, i)]), x[k]), -1.0));
        x[i] = la::Scale(s, 1.0 / la::RealPart(P[Lower(n, i, i)]));
    }
}

template <class T>
errnum PackedCholeskySolve(const T *P, T *b, sizenum n, T *x, sizenum loopsUpTo) {
    if (n < 1) return kErrEmptyInput;
    // Tested before Target copies b, so a singular factor leaves both vectors untouched.
    if (ZeroDiagonal(P, n)) return kErrSingularMatrix;
    if (n <= loopsUpTo) {
        PackedCholeskyLoops(P, Target(b, n, x), n);
        return kOk;
    }
    // LAPACK works on copies, so a failed allocation or call leaves b and x as they were.
    Aligned<T> factor, rhs;
    if (factor.copyOf(P, la::PackedCount(n)) != kOk || rhs.copyOf(b, n) != kOk) return kErrNoMemory;
    const errnum rc = la::Lapack(kErrInternal, [&](lapack_int *info) {
        la::lp3::pptrs('L', n, 1, factor.get(), rhs.get(), n, info);
    });
    if (rc != kOk) return rc;
    std::memcpy(static_cast<void *>(x != nullptr ? x : b), rhs.get(), static_cast<size_t>(n) * sizeof(T));
    return kOk;
}

double Magnitude(double v) { return std::fabs(v); }
double Magnitude(const complexnum &v) { return v.re * v.re + v.im * v.im; }  // squared modulus
double Threshold(double) { return kEps; }
double Threshold(const complexnum &) { return kEps * kEps; }

// Measures the triangle, rejects a negligible diagonal element, then solves for m right-hand sides
// at once through tptrs.
template <class T>
errnum TriangularSolve(const T *P, sizenum n, T *B, sizenum m, intnum uplo, T *X) {
    // The unsigned cast turns a negative selector into a large value, so one comparison covers
    // both ends.
    if (static_cast<uint32_t>(uplo) > 1u) return kErrSelector;
    if (n < 1 || m < 1) return kErrEmptyInput;
    const int64_t packed = la::PackedCount(n);
    const int64_t count = la::ElementCount(n, m);
    if (count < 0) return kErrNoMemory;
    double g = 0.0;
    // A NaN never wins this comparison; the screen below refuses it before g is used.
    for (int64_t i = 0; i < packed; ++i)
        if (Magnitude(P[i]) > g) g = Magnitude(P[i]);
    if (la::HasBad(P, packed) || la::HasBad(B, count)) return kErrInfOrNaN;
    const double limit = g * Threshold(T{});
    for (int64_t i = 0; i < n; ++i) {
        // For n = 3 the diagonal positions are 0, 3, 5 in the lower layout and 0, 2, 5 in the
        // upper one.
        const int64_t d = uplo == 0 ? Lower(n, i, i) : i * (i + 1) / 2 + i;
        // The test is <= so that an all-zero triangle, where g and limit are both 0, still counts
        // as singular.
        if (Magnitude(P[d]) <= limit) return kErrSingularMatrix;
    }
    Aligned<T> rhs, tri;
    if (rhs.alloc(count) != kOk || tri.copyOf(P, packed) != kOk) return kErrNoMemory;
    // LAPACK expects right-hand sides as columns, while B is row-major with m elements per row;
    // the result is converted back below.
    la::ToColumnMajor(B, n, m, m, rhs.get(), n);
    const errnum rc = la::Lapack(kErrInternal, [&](lapack_int *info) {
        la::lp3::tptrs(uplo == 0 ? 'L' : 'U', 'N', 'N', n, m, tri.get(), rhs.get(), n, info);
    });
    if (rc != kOk) return rc;
    la::FromColumnMajor(rhs.get(), n, m, n, X != nullptr ? X : B, m);
    return kOk;
}

}  // namespace

// Repeated values are legal because these are successive exchanges, not a permutation: {1, 1}
// swaps rows 0 and 1, then leaves row 1 alone.
bool ValidInterchanges(const sizenum *P, sizenum n) {
    for (sizenum i = 0; i < n; ++i)
        if (P[i] < 0 || P[i] >= n) return false;
    return true;
}

errnum ForwardSubst(const floatnum *L, const floatnum *b, sizenum n, floatnum *x, const sizenum *P) {
    if (n < 1) return kErrEmptyInput;
    if (!ValidInterchanges(P, n)) return kErrIndexOutOfRange;
    if (x != b) std::memmove(x, b, static_cast<size_t>(n) * sizeof(double));
    // Order matters: P = {2, 2, 2} turns (a, b, c) into (c, b, a), then (c, a, b).
    for (sizenum i = 0; i < n; ++i)
        if (P[i] != i) {
            const double t = x[i];
            x[i] = x[P[i]];
            x[P[i]] = t;
        }
    // Row 0 needs no work because L has a unit diagonal. Each later row subtracts the dot product
    // of its part left of the diagonal with the values already solved.
    for (int64_t i = 1; i < n; ++i) {
        double s = 0.0;
        zmDotProduct(L + i * n, x, static_cast<sizenum>(i), &s);
        x[i] -= s;
    }
    return kOk;
}

errnum BackSubst(const floatnum *U, const floatnum *b, sizenum n, floatnum *x) {
    if (n < 1) return kErrEmptyInput;
    if (x != b) std::memmove(x, b, static_cast<size_t>(n) * sizeof(double));
    const int64_t N = n;
    for (int64_t i = N - 1; i >= 0; --i) {
        const double d = U[i * N + i];
        // The diagonal is tested row by row from the bottom, so x already holds solved values for
        // the rows below i when this returns.
        if (d == 0.0) return kErrSingularMatrix;
        double s = 0.0;
        // The last row has nothing to the right of its diagonal.
        if (i < N - 1) zmDotProduct(U + i * N + i + 1, x + i + 1, static_cast<sizenum>(N - 1 - i), &s);
        x[i] = (x[i] - s) / d;
    }
    return kOk;
}

errnum zmLULinEqs(const floatnum *F, const sizenum *P, floatnum *b, sizenum n, floatnum *x) {
    if (n < 1) return kErrEmptyInput;
    // ForwardSubst checks the interchanges again, but only after Target has written x; checking
    // here keeps x untouched on a bad index.
    if (!ValidInterchanges(P, n)) return kErrIndexOutOfRange;
    floatnum *t = Target(b, n, x);
    const errnum rc = ForwardSubst(F, t, n, t, P);
    if (rc != kOk) return rc;
    return BackSubst(F, t, n, t);
}

errnum zmCxLULinEqs(const complexnum *F, const sizenum *P, complexnum *b, sizenum n, complexnum *x) {
    if (n < 1) return kErrEmptyInput;
    if (!ValidInterchanges(P, n)) return kErrIndexOutOfRange;
    complexnum *v = Target(b, n, x);
    const int64_t N = n;
    int64_t first = -1;  // first non-zero of the permuted right-hand side
    for (int64_t i = 0; i < N; ++i) {
        // Exchange and elimination share one pass. With P[i] >= i, as partial pivoting gives,
        // later exchanges touch only rows not yet eliminated.
        const complexnum t = v[P[i]];
        v[P[i]] = v[i];
        // Leading zeros stay zero under L, so sums start at the first non-zero: for (0, 0, 5, 1)
        // first becomes 2 and row 3 subtracts a single product.
        if (first < 0) {
            v[i] = t;
            if (t.re != 0.0 || t.im != 0.0 || std::isnan(t.re) || std::isnan(t.im)) first = i;
            continue;
        }
        complexnum s = t;
        for (int64_t j = first; j < i; ++j) s = Sub(s, la::Mul(F[i * N + j], v[j]));
        v[i] = s;
    }
    for (int64_t i = N - 1; i >= 0; --i) {
        const complexnum d = F[i * N + i];
        if (d.re == 0.0 && d.im == 0.0) return kErrSingularMatrix;
        complexnum s = v[i];
        for (int64_t j = i + 1; j < N; ++j) s = Sub(s, la::Mul(F[i * N + j], v[j]));
        v[i] = SmithDiv(s, d);
    }
    return kOk;
}

errnum zmCholeskyLinEqs(const floatnum *P, floatnum *b, sizenum n, floatnum *x) {
    return PackedCholeskySolve(P, b, n, x, 13);
}
errnum zmCxCholeskyLinEqs(const complexnum *P, complexnum *b, sizenum n, complexnum *x) {
    return PackedCholeskySolve(P, b, n, x, 39);
}
errnum zmTriEqsSetDri(const floatnum *P, sizenum n, floatnum *B, sizenum m, intnum uplo, floatnum *X) {
    return TriangularSolve(P, n, B, m, uplo, X);
}
errnum zmCxTriEqsSetDri(const complexnum *P, sizenum n, complexnum *B, sizenum m, intnum uplo, complexnum *X) {
    return TriangularSolve(P, n, B, m, uplo, X);
}
// With m = 1 the row-major n x 1 matrix B is simply the vector b.
errnum zmTriLinEqs(const floatnum *P, floatnum *b, sizenum n, intnum uplo, floatnum *x) {
    return TriangularSolve(P, n, b, 1, uplo, x);
}
errnum zmCxTriLinEqs(const complexnum *P, complexnum *b, sizenum n, intnum uplo, complexnum *x) {
    return TriangularSolve(P, n, b, 1, uplo, x);
}
