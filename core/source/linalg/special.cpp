/*
 * Builds structured matrices, converts between full and packed storage, and tests whether a matrix
 * is diagonal. Real and complex entry points forward to the same templates, and Special selects a
 * builder from a kind number. The templates check counts and selectors but take buffer sizes on
 * trust, so the caller must supply outputs large enough. Several of them clear the output before
 * reading their input, so the two must not overlap.
 */
#include "linalg/special.h"

#include <cmath>
#include <cstring>

#include "linalg/protocol.h"

namespace {

template <class T>
void Fill(T *M, int64_t count, T v) {
    for (int64_t i = 0; i < count; ++i) M[i] = v;
}

template <class T>
errnum Identity(sizenum n, T *M) {
    if (n < 1) return kErrEmptyInput;
    // The order is widened before squaring: 50000 * 50000 = 2.5e9 no longer fits in 32 bits.
    const int64_t nn = static_cast<int64_t>(n);
    Fill(M, nn * nn, la::Zero<T>());
    for (int64_t i = 0; i < nn; ++i) M[i * nn + i] = la::One<T>();
    return kOk;
}

template <class T>
errnum Diagonal(const T *x, sizenum n, T *M) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = static_cast<int64_t>(n);
    Fill(M, nn * nn, la::Zero<T>());
    // The step from one diagonal element to the next is nn + 1; the off-diagonal zeros come from
    // Fill.
    for (int64_t i = 0; i < nn; ++i) M[i * nn + i] = x[i];
    return kOk;
}

template <class T>
errnum Toeplitz(const T *x, sizenum r, const T *y, sizenum c, T *M) {
    if (r < 1 || c < 1) return kErrEmptyInput;
    // With x = {1, 2, 3} and y = {9, 5, 6} the rows are 1 5 6, 2 1 5 and 3 2 1. The corner comes
    // from x[0], so the 9 has no effect.
    for (int64_t i = 0; i < r; ++i)
        for (int64_t j = 0; j < c; ++j) M[i * c + j] = j <= i ? x[i - j] : y[j - i];
    return kOk;
}

template <class T>
errnum Vandermonde(const T *x, sizenum n, T *M) {
    if (n < 1) return kErrEmptyInput;
    for (int64_t i = 0; i < n; ++i) {
        T *row = M + i * n;
        row[n - 1] = la::One<T>();
        // Runs from the last column to the left, one multiplication per element: x[i] = 2 and n =
        // 4 give 8 4 2 1. The signed index lets the loop end at -1 and skip entirely for n = 1.
        for (int64_t j = n - 2; j >= 0; --j) row[j] = la::Mul(row[j + 1], x[i]);
    }
    return kOk;
}

double NegRecip(double a) { return -1.0 / a; }
// Uses -1/a = -conj(a)/|a|^2: for a = 3+4i, d = 25 and the result is -0.12+0.16i.
complexnum NegRecip(const complexnum &a) {
    const double d = a.re * a.re + a.im * a.im;
    return {-a.re / d, a.im / d};
}

// The eigenvalues of M are the roots of the polynomial. For {2, -6, 4}, q = -0.5 and the rows are
// 3 -2 and 1 0, with eigenvalues 1 and 2. The leading coefficient x[0] must be non-zero for the
// first row to be finite.
template <class T>
errnum Companion(const T *x, sizenum m, T *M) {
    if (m < 2) return kErrTooFewSamples;
    const int64_t k = m - 1;
    Fill(M, k * k, la::Zero<T>());
    for (int64_t i = 0; i + 1 < k; ++i) M[(i + 1) * k + i] = la::One<T>();
    const T q = NegRecip(x[0]);
    for (int64_t j = 0; j < k; ++j) M[j] = la::Mul(x[j + 1], q);
    return kOk;
}

// Only the identity takes its order from n; the other kinds use nx, and Toeplitz also ny, so n is
// neither read nor checked for them.
template <class T>
errnum Special(intnum kind, sizenum n, const T *x, sizenum nx, const T *y, sizenum ny, T *M) {
    switch (kind) {
        case kSpecialIdentity: return Identity(n, M);
        case kSpecialDiagonal: return Diagonal(x, nx, M);
        case kSpecialToeplitz: return Toeplitz(x, nx, y, ny, M);
        case kSpecialVandermonde: return Vandermonde(x, nx, M);
        case kSpecialCompanion: return Companion(x, nx, M);
        default: return kErrSelector;
    }
}

// p runs through the packed triangle without gaps. For the 2 x 2 matrix a b / c d the lower kinds
// store a, c, d and the upper kind a, b, d. Kind 2 does not compare the two triangles; the upper
// one is simply ignored.
template <class T>
errnum ToCompact(const T *A, sizenum n, intnum kind, T *P) {
    if (n < 1) return kErrEmptyInput;
    if (static_cast<uint32_t>(kind) > 2u) return kErrSelector;
    int64_t p = 0;
    for (int64_t j = 0; j < n; ++j) {
        if (kind == kPackedUpper)
            for (int64_t i = 0; i <= j; ++i) P[p++] = A[i * n + j];
        else
            for (int64_t i = j; i < n; ++i) P[p++] = A[i * n + j];
    }
    return kOk;
}

template <class T>
errnum FromCompact(const T *P, sizenum n, intnum kind, T *A) {
    if (n < 1) return kErrEmptyInput;
    if (static_cast<uint32_t>(kind) > 2u) return kErrSelector;
    const int64_t nn = n;
    // Clears the triangle that kinds 0 and 1 do not store; for kind 2 the mirrored elements
    // overwrite it.
    Fill(A, nn * nn, la::Zero<T>());
    int64_t p = 0;
    for (int64_t j = 0; j < nn; ++j) {
        if (kind == kPackedUpper) {
            for (int64_t i = 0; i <= j; ++i) A[i * nn + j] = P[p++];
        } else {
            for (int64_t i = j; i < nn; ++i, ++p) {
                A[i * nn + j] = P[p];
                // Skipping i == j leaves the diagonal as stored, without conjugation. The complex
                // packed {2, 1+3i, 5} unpacks to the rows 2, 1-3i and 1+3i, 5.
                if (kind == kPackedSymmetric && i != j) A[j * nn + i] = la::Conj(P[p]);
            }
        }
    }
    return kOk;
}

// |v| within the bound; false for NaN.
bool Within(double v, double bound) { return std::fabs(v) <= bound; }
// Tests the parts rather than the modulus: 0.6+0.6i passes a bound of 0.6 although its modulus is
// about 0.85.
bool Within(const complexnum &v, double bound) { return Within(v.re, bound) && Within(v.im, bound); }

// Stops at the first off-diagonal element that fails. Diagonal elements are not inspected, so a
// NaN there does not change the result.
template <class T>
errnum Diag(const T *A, sizenum n, intnum *result, double tol) {
    *result = 1;
    if (n < 1) return kErrEmptyInput;
    const double bound = tol > 0.0 ? tol : 0.0;  // NaN or negative: 0
    const int64_t nn = n;
    for (int64_t i = 0; i < nn; ++i)
        for (int64_t j = 0; j < nn; ++j)
            if (i != j && !Within(A[i * nn + j], bound)) {
                *result = 0;
                return kOk;
            }
    return kOk;
}

}  // namespace

errnum zmSpecialMatrix(intnum kind, sizenum n, const floatnum *x, sizenum nx, const floatnum *y, sizenum ny,
                       floatnum *M) {
    return Special(kind, n, x, nx, y, ny, M);
}
errnum zmCxSpecialMatrix(intnum kind, sizenum n, const complexnum *x, sizenum nx, const complexnum *y, sizenum ny,
                         complexnum *M) {
    return Special(kind, n, x, nx, y, ny, M);
}
// These entries call the same templates as the dispatch above, so both routes give identical
// matrices.
errnum IdentityMatrix(sizenum n, floatnum *M) { return Identity(n, M); }
errnum CxIdentityMatrix(sizenum n, complexnum *M) { return Identity(n, M); }
errnum DiagonalMatrix(const floatnum *x, sizenum n, floatnum *M) { return Diagonal(x, n, M); }
errnum CxDiagonalMatrix(const complexnum *x, sizenum n, complexnum *M) { return Diagonal(x, n, M); }
errnum ToeplitzMatrix(const floatnum *x, sizenum r, const floatnum *y, sizenum c, floatnum *M) {
    return Toeplitz(x, r, y, c, M);
}
errnum CxToeplitzMatrix(const complexnum *x, sizenum r, const complexnum *y, sizenum c, complexnum *M) {
    return Toeplitz(x, r, y, c, M);
}
errnum VandermondeMatrix(const floatnum *x, sizenum n, floatnum *M) { return Vandermonde(x, n, M); }
errnum CxVandermondeMatrix(const complexnum *x, sizenum n, complexnum *M) { return Vandermonde(x, n, M); }
errnum CompanionMatrix(const floatnum *x, sizenum m, floatnum *M) { return Companion(x, m, M); }
errnum CxCompanionMatrix(const complexnum *x, sizenum m, complexnum *M) { return Companion(x, m, M); }
errnum zmMatrix_to_Compact(const floatnum *A, sizenum n, intnum kind, floatnum *P) { return ToCompact(A, n, kind, P); }
errnum zmCxMatrix_to_Compact(const complexnum *A, sizenum n, intnum kind, complexnum *P) {
    return ToCompact(A, n, kind, P);
}
// Reverses zmMatrix_to_Compact for the same kind as far as the stored triangle goes; the other
// triangle is rebuilt as zeros or as a mirror image.
errnum zmCompact_to_Matrix(const floatnum *P, sizenum n, intnum kind, floatnum *A) {
    return FromCompact(P, n, kind, A);
}
errnum zmCxCompact_to_Matrix(const complexnum *P, sizenum n, intnum kind, complexnum *A) {
    return FromCompact(P, n, kind, A);
}
errnum IsDiagonal(const floatnum *A, sizenum n, intnum *result, floatnum tol) { return Diag(A, n, result, tol); }
errnum CxIsDiagonal(const complexnum *A, sizenum n, intnum *result, floatnum tol) { return Diag(A, n, result, tol); }
