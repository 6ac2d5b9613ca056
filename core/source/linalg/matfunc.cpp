/*
 * Computes the exponential, integer powers, square root and logarithm of dense square row-major
 * matrices. Exponential and powers are templates shared by real and complex callers; the root and
 * the logarithm work in complex arithmetic, and their real entry points first copy the input into
 * the complex output. The root goes through a Schur form. The logarithm tries an
 * eigendecomposition, checks it by exponentiating back, and then corrects it or falls back to
 * repeated square roots.
 */
#include "linalg/matfunc.h"

#include <cmath>
#include <type_traits>

#include "linalg/eigen.h"
#include "linalg/factor.h"
#include "linalg/inverse.h"
#include "linalg/products.h"
#include "linalg/protocol.h"
#include "linalg/square_screen.h"
#include "linalg/schur.h"
#include "linalg/special.h"
#include "linalg/svd.h"
#include "runtime/alloc.h"
#include "runtime/complex.h"

namespace {

using la::Aligned;
using Z = complexnum;

template <class T>
constexpr bool kComplex = std::is_same_v<T, Z>;

constexpr double kLn2 = 0.6931471805599453;
constexpr double kPadeTol = 1e-8;
// The logarithm's residual is measured with an exponential whose own
// truncation error lies far below the 1e-12 acceptance threshold.
constexpr double kResidualExpTol = 1e-18;
constexpr int32_t kMaxPade = 64;

double Mod(const Z &v) { return std::hypot(v.re, v.im); }
double Norm1Parts(const Z &v) { return std::fabs(v.re) + std::fabs(v.im); }

errnum IsDiag(const double *A, sizenum n, intnum *r) { return IsDiagonal(A, n, r, 0.0); }
errnum IsDiag(const Z *A, sizenum n, intnum *r) { return CxIsDiagonal(A, n, r, 0.0); }
errnum InfNorm(const double *A, sizenum n, double *o) { return zmNorm(A, n, n, 3, o); }
errnum InfNorm(const Z *A, sizenum n, double *o) { return zmCxNorm(A, n, n, 3, o); }
errnum Mul(const double *A, const double *B, sizenum n, double *C) { return zmMatrixMul(A, B, n, n, n, C); }
errnum Mul(const Z *A, const Z *B, sizenum n, Z *C) { return zmCxMatrixMul(A, B, n, n, n, C); }
errnum Inv(double *A, sizenum n) { return zmInvMatrixLUDri(A, n, nullptr); }
errnum Inv(Z *A, sizenum n) { return zmCxInvMatrixLUDri(A, n, nullptr); }
errnum Pinv(const double *A, sizenum n, double *out) {
    return zmPseudoInverse(const_cast<double *>(A), n, n, out, -1.0);
}
errnum Pinv(const Z *A, sizenum n, Z *out) { return zmCxPseudoInverse(const_cast<Z *>(A), n, n, out, -1.0); }
errnum Identity(sizenum n, double *M) { return IdentityMatrix(n, M); }
errnum Identity(sizenum n, Z *M) { return CxIdentityMatrix(n, M); }

double ExpOf(double v) { return std::exp(v); }
Z ExpOf(const Z &v) {
    Z r{0.0, 0.0};
    CxExp(&r.re, &r.im, v.re, v.im);
    return r;
}

template <class T>
void Copy(T *dst, const T *src, int64_t count) {
    std::memcpy(static_cast<void *>(dst), src, static_cast<size_t>(count) * sizeof(T));
}

// Uses exp(A) = (D^-1 N)^(2^s), with N and D the Padé numerator and denominator of the scaled
// matrix B = A / 2^s. N is built in A itself, so if a later product or the inversion fails, A no
// longer holds the input.
template <class T>
errnum Exp(T *A, sizenum n, double tol) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    // The four work matrices together must stay within INT32_MAX elements: n = 23170 passes, 23171
    // is refused.
    if (nn < 0 || 4 * nn > INT32_MAX) return kErrNoMemory;
    intnum diag = 0;
    errnum rc = IsDiag(A, n, &diag);
    if (rc != kOk) return rc;
    if (diag != 0) {
        for (int64_t i = 0; i < n; ++i) A[i * n + i] = ExpOf(A[i * n + i]);
        return kOk;
    }
    Aligned<T> work;
    rc = work.alloc(4 * nn);
    if (rc != kOk) return rc;
    T *B = work.get(), *D = B + nn, *X = D + nn, *W = X + nn;
    double nrm = 0.0;
    rc = InfNorm(A, n, &nrm);
    if (rc != kOk) return rc;
    // Screened before the norm becomes a degree and a squaring count.
    if (!std::isfinite(nrm)) return kErrInfOrNaN;
    int s = 0;
    // s is floor(log2(nrm)) + 1, which brings the scaled norm between 0.5 and 1. A norm of 3 gives
    // trunc(1.585 + 1) = 2, and 3 / 4 = 0.75.
    if (nrm >= 0.5) s = static_cast<int>(std::log(nrm) / kLn2 + 1.0);  // at most 1025 for a finite norm
    const double inv = std::ldexp(1.0, -s);
    for (int64_t k = 0; k < nn; ++k) B[k] = la::Scale(A[k], inv);
    for (int64_t k = 0; k < nn; ++k) {
        A[k] = la::Scale(B[k], 0.5);
        D[k] = la::Scale(B[k], -0.5);
    }
    for (int64_t i = 0; i < n; ++i) {
        A[i * n + i] = la::Add(A[i * n + i], la::One<T>());
        D[i * n + i] = la::Add(D[i * n + i], la::One<T>());
    }
    rc = Mul(B, B, n, X);
    if (rc != kOk) return rc;
    const int32_t q = PadeOrder(tol, nrm);
    double c = 0.5, sign = 1.0;
    for (int32_t k = 2; k <= q; ++k) {
        // Each Padé coefficient follows from the one before. For q = 3 they are 1/2, then 0.5 * 2
        // / (5 * 2) = 1/10, then 0.1 * 1 / (4 * 3) = 1/120. D uses the same ones with alternating
        // sign, plus for even k.
        c = c * static_cast<double>(q - k + 1) / (static_cast<double>(2 * q - k + 1) * k);
        for (int64_t e = 0; e < nn; ++e) {
            A[e] = la::Add(A[e], la::Scale(X[e], c));
            D[e] = la::Add(D[e], la::Scale(X[e], sign * c));
        }
        if (k < q) {
            rc = Mul(X, B, n, W);
            if (rc != kOk) return rc;
            std::swap(X, W);
            sign = -sign;
        }
    }
    rc = Inv(D, n);
    if (rc != kOk) return rc < 0 ? rc : kErrSingularMatrix;
    rc = Mul(D, A, n, X);
    if (rc != kOk) return rc;
    // Undoes the scaling: with s = 2, X becomes exp(B)^4. X and W trade places after each product,
    // so X names the latest result.
    for (int k = 0; k < s; ++k) {
        rc = Mul(X, X, n, W);
        if (rc != kOk) return rc;
        std::swap(X, W);
    }
    Copy(A, X, nn);
    return kOk;
}

// Binary powering from the lowest bit: S holds base^(2^i), and R the product of those squares
// whose bits are set in the magnitude. A negative p raises the pseudo-inverse instead of A.
template <class T>
errnum Power(const T *A, sizenum n, intnum p, T *out) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0 || 3 * nn > INT32_MAX) return kErrNoMemory;
    // The magnitude in unsigned arithmetic: -INT32_MIN has no int32 value.
    const uint32_t mag = p < 0 ? 0u - static_cast<uint32_t>(p) : static_cast<uint32_t>(p);
    Scratch<T> inv;
    const T *base = A;
    errnum rc = kOk;
    if (p < 0) {
        rc = inv.alloc(nn);
        if (rc == kOk) rc = Pinv(A, n, inv.get());
        if (rc != kOk) return rc;
        base = inv.get();
    }
    if (mag == 0) return Identity(n, out);
    if (mag == 1) {
        Copy(out, base, nn);
        return kOk;
    }
    Aligned<T> buf;
    rc = buf.alloc(3 * nn);
    if (rc != kOk) return rc;
    T *S = buf.get(), *R = S + nn, *W = R + nn;
    Copy(S, base, nn);
    // While identity is set, R has no contents yet; the first set bit copies S into it, which
    // saves a product with I.
    bool identity = (mag & 1u) == 0;
    if (!identity) Copy(R, base, nn);
    // Index of the highest set bit; mag is at least 2 here, and the builtin is undefined for 0.
    // For p = 10 (binary 1010) L is 3: R becomes A^2 at i = 1, S reaches A^4 at i = 2, and R
    // becomes A^8 A^2 at i = 3.
    const int L = 31 - __builtin_clz(mag);
    for (int i = 1; i <= L; ++i) {
        rc = Mul(S, S, n, W);
        if (rc != kOk) return rc;
        std::swap(S, W);
        if ((mag >> i) & 1u) {
            if (identity) {
                Copy(R, S, nn);
                identity = false;
            } else {
                rc = Mul(S, R, n, W);
                if (rc != kOk) return rc;
                std::swap(R, W);
            }
        }
    }
    Copy(out, R, nn);
    return kOk;
}

double Frobenius(const Z *A, int64_t count) {
    double s = 0.0;
    for (int64_t k = 0; k < count; ++k) s += A[k].re * A[k].re + A[k].im * A[k].im;
    return std::sqrt(s);
}

// R = A - I.
void MinusIdentity(const Z *A, int64_t n, Z *R) {
    Copy(R, A, n * n);
    for (int64_t i = 0; i < n; ++i) R[i * n + i].re -= 1.0;
}

void ZgemmRow(CBLAS_TRANSPOSE tb, int64_t n, const Z *A, const Z *B, Z *C) {
    const Z one{1.0, 0.0}, zero{0.0, 0.0};
    const int N = static_cast<int>(n);
    cblas_zgemm(CblasRowMajor, CblasNoTrans, tb, N, N, N, &one, A, N, B, N, &zero, C, N);
}

}  // namespace

// Raises the order until the estimate c * exp(c) falls to tol / (nrm * exp(nrm)); each step
// amounts to dividing c by 16 (4 q^2 - 1). With tol = 1e-8 and nrm = 1 the bound is 3.7e-9 and c
// runs 0.167, 6.9e-4, 1.2e-6, 1.2e-9, so q = 4. When exp(nrm) overflows, the bound is 0 and the
// cap of 64 ends the loop.
int32_t PadeOrder(floatnum tol, floatnum nrm) {
    int32_t q = 1;
    const double r = tol / (nrm * std::exp(nrm));
    double c = 1.0 / 6.0;
    while (c * std::exp(c) > r && q < kMaxPade) {
        ++q;
        const double dq = q;
        c = c * (2 * dq - 1) * dq * dq / ((2 * dq - 1) * (2 * dq - 1)) / (4 * dq * dq) * 0.25 / (2 * dq + 1);
    }
    return q;
}

int32_t IntLog2(intnum p) {
    if (p < 1) return -1;
    return 31 - __builtin_clz(static_cast<uint32_t>(p));
}

errnum MatrixExpTol(floatnum *A, sizenum n, floatnum tol) { return Exp(A, n, tol); }
errnum CxMatrixExpTol(complexnum *A, sizenum n, floatnum tol) { return Exp(A, n, tol); }
errnum zmMatrixExp(floatnum *A, sizenum n) { return Exp(A, n, kPadeTol); }
errnum zmCxMatrixExp(complexnum *A, sizenum n) { return Exp(A, n, kPadeTol); }
errnum zmMatrixPower(const floatnum *A, sizenum n, intnum p, floatnum *out) { return Power(A, n, p, out); }
errnum zmCxMatrixPower(const complexnum *A, sizenum n, intnum p, complexnum *out) { return Power(A, n, p, out); }

// Solves R R = T for upper triangular R: R_ij = (T_ij - sum of R_ik R_kj for i < k < j) / (R_ii +
// R_jj). Columns go left to right, and each from the diagonal upwards, so that the R entries on
// the right are already known. nrm only sets the tolerances.
errnum CxTriSqrt(const complexnum *T, sizenum n, complexnum *R, floatnum nrm) {
    const int64_t N = n;
    for (int64_t k = 0; k < N * N; ++k) R[k] = {0.0, 0.0};
    const double dTol = 1e-12 * std::sqrt(nrm), sTol = 1e-12 * nrm;
    for (int64_t j = 0; j < N; ++j) {
        Z t = T[j * N + j];
        if (t.im == 0.0) t.im = 0.0;  // -0 and +0 alike: one branch on the negative axis
        CxSqrt(&R[j * N + j].re, &R[j * N + j].im, t.re, t.im);
        for (int64_t i = j - 1; i >= 0; --i) {
            Z s = T[i * N + j];
            for (int64_t k = i + 1; k < j; ++k) {
                const Z pr = la::Mul(R[i * N + k], R[k * N + j]);
                s = {s.re - pr.re, s.im - pr.im};
            }
            const Z d = la::Add(R[i * N + i], R[j * N + j]);
            // Two vanishing roots make the divisor zero. If the numerator vanishes too, any value
            // satisfies the equation and 0 is taken; for T = [[0, 1], [0, 0]] the numerator is 1,
            // and the matrix is refused.
            if (Norm1Parts(d) <= dTol) {
                if (Norm1Parts(s) > sTol) return kErrSingularMatrix;  // no square root exists
                R[i * N + j] = {0.0, 0.0};
            } else {
                CxDiv(&R[i * N + j].re, &R[i * N + j].im, s.re, s.im, d.re, d.im);
            }
        }
    }
    return kOk;
}

errnum zmCxMatrixSqrt(complexnum *A, sizenum n) {
    int64_t nn = 0;
    if (const errnum bad = la::SquareScreen(A, n, &nn); bad != kOk) return bad;
    if (3 * nn + n > INT32_MAX) return kErrNoMemory;
    Aligned<Z> buf;
    errnum rc = buf.alloc(3 * nn + n);
    if (rc != kOk) return rc;
    Z *Zs = buf.get(), *T = Zs + nn, *R = T + nn, *w = R + nn;
    // With A = Zs T Zs^H, the root of A is Zs R Zs^H, where R is the root of T.
    rc = zmCxSchur(A, n, 4, nullptr, nullptr, Zs, T, w);
    if (rc != kOk) return rc;
    const double nrm = Frobenius(A, nn);
    // Eigenvalues by non-increasing modulus: two zeros put one at n - 2.
    const errnum code = n > 1 && Norm1Parts(w[n - 2]) <= 1e-12 * nrm ? kWarnLossOfPrecision : kOk;
    rc = CxTriSqrt(T, n, R, nrm);
    // T is no longer needed once R exists, so it takes the product Zs R, and R then takes the
    // final matrix.
    if (rc == kOk) rc = zmCxMatrixMul(Zs, R, n, n, n, T);
    if (rc != kOk) return rc;
    ZgemmRow(CblasConjTrans, n, T, Zs, R);
    Copy(A, R, nn);
    return code;
}

errnum zmMatrixSqrt(const floatnum *A, sizenum n, complexnum *out) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    // The output is complex even for real A, since a negative eigenvalue has an imaginary root.
    for (int64_t k = 0; k < nn; ++k) out[k] = {A[k], 0.0};
    return zmCxMatrixSqrt(out, n);
}

// Divides the largest modulus of a - b by the sum of the largest moduli of a and b: 1 x 1 matrices
// 3 and 1 give 2 / 4 = 0.5. Two zero matrices give 0 rather than 0 / 0.
errnum CxMatrixRelDiff(const complexnum *a, const complexnum *b, sizenum n, floatnum *out) {
    if (n < 1) {
        *out = 0.0;
        return kErrEmptyInput;
    }
    const int64_t nn = int64_t{n} * n;
    // fmax ignores a NaN operand, so without this screen a bad entry could go unnoticed in the
    // maxima.
    if (la::HasBad(a, nn) || la::HasBad(b, nn)) {
        *out = LibNaN();
        return kErrInfOrNaN;
    }
    double d = 0.0, ma = 0.0, mb = 0.0;
    for (int64_t k = 0; k < nn; ++k) {
        d = std::fmax(d, Mod(Z{a[k].re - b[k].re, a[k].im - b[k].im}));
        ma = std::fmax(ma, Mod(a[k]));
        mb = std::fmax(mb, Mod(b[k]));
    }
    *out = ma + mb > 0.0 ? d / (ma + mb) : 0.0;
    return kOk;
}

// Uses log(A) = V diag(log w) V^-1, which needs a full set of independent eigenvectors; the
// condition number of V decides whether the route is usable.
errnum CxMatrixLnEigen(const complexnum *A, sizenum n, complexnum *out) {
    const int64_t nn = la::ElementCount(n, n);
    if (n < 1) return kErrEmptyInput;
    if (nn < 0 || 3 * nn + n > INT32_MAX) return kErrNoMemory;
    Aligned<Z> buf;  // the copy of A (then V diag(log w)), V, W = V^-1, w
    errnum rc = buf.alloc(3 * nn + n);
    if (rc != kOk) return rc;
    Z *a = buf.get(), *V = a + nn, *W = V + nn, *w = W + nn;
    Copy(a, A, nn);
    rc = CxEigenGeneral(a, n, 1, w, V);
    if (rc != kOk) return rc;
    double cond = 0.0;
    rc = zmCxCondNumber(V, n, n, 0, &cond);
    if (rc != kOk) return rc;
    // The negated comparison refuses a NaN condition number as well.
    if (!(cond <= 1e14)) return kErrReorder1;  // eigenvectors too ill-conditioned (or missing)
    rc = CxArrayLn(w, n, w);
    if (rc != kOk) return rc;
    // V must be copied for the inversion before its columns are scaled by the logarithms below.
    Copy(W, V, nn);
    rc = zmCxInvMatrixLUDri(W, n, nullptr);
    if (rc != kOk) return rc;
    for (int64_t i = 0; i < n; ++i) CxArrayMul(V + i * n, w, n, V + i * n);
    rc = zmCxMatrixMul(V, W, n, n, n, a);
    if (rc != kOk) return rc;
    Copy(out, a, nn);
    return kOk;
}

// Takes square roots until A_k is within tol of I, then uses log(A) = 2^k log(A_k), with the
// series cut after the given number of terms. For the 1 x 1 matrix 1.44 and tol = 0.1 the roots
// are 1.2 and 1.0954, so k = 2 and the result is 4 * 0.0912 = 0.365.
errnum CxMatrixLnISS(floatnum tol, const complexnum *A, sizenum n, complexnum *out, intnum terms) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0 || 3 * nn > INT32_MAX) return kErrNoMemory;
    Aligned<Z> buf;  // the root A_k, the power, a product
    errnum rc = buf.alloc(3 * nn);
    if (rc != kOk) return rc;
    Z *Ak = buf.get(), *P = Ak + nn, *W = P + nn;
    Copy(Ak, A, nn);
    MinusIdentity(Ak, n, out);
    double nrm = Frobenius(out, nn);
    int k = 0;
    while (nrm > tol) {
        if (k + 1 >= 100) return kErrNoConvergence;
        rc = zmCxMatrixSqrt(Ak, n);
        // Warnings from the root are let through; only errors stop the iteration.
        if (rc < 0) return rc;
        MinusIdentity(Ak, n, out);
        nrm = Frobenius(out, nn);
        ++k;
    }
    // out = X = A_k - I; the series of log(I + X), then scaled by 2^k.
    for (int64_t e = 0; e < nn; ++e) P[e] = {-out[e].re, -out[e].im};  // (-X)^1
    Copy(Ak, P, nn);                                                   // -X, kept as the factor
    Copy(out, P, nn);
    for (int32_t j = 2; j <= terms; ++j) {
        rc = zmCxMatrixMul(P, Ak, n, n, n, W);
        if (rc != kOk) return rc;
        std::swap(P, W);
        const double f = 1.0 / j;
        for (int64_t e = 0; e < nn; ++e) out[e] = la::Add(out[e], la::Scale(P[e], f));
    }
    // log(I + X) is minus the sum of (-X)^j / j, hence the negative factor.
    const double g = -std::ldexp(1.0, k);
    for (int64_t e = 0; e < nn; ++e) out[e] = la::Scale(out[e], g);
    return kOk;
}

namespace {

// E = exp(L) with the residual exponential; d = reldiff(A, E).
errnum Residual(const Z *A, const Z *L, sizenum n, Z *E, double *d) {
    // E keeps exp(L) after the call, and the Newton rounds rely on that.
    Copy(E, L, int64_t{n} * n);
    const errnum rc = CxMatrixExpTol(E, n, kResidualExpTol);
    if (rc != kOk) return rc;
    return CxMatrixRelDiff(A, E, n, d);
}

// Fallback by inverse scaling and squaring after the eigenvector route
// failed; `afterZero` when that failure was a zero eigenvalue.
errnum LnFallback(complexnum *A, sizenum n, Z *L, bool afterZero) {
    const errnum r2 = CxMatrixLnISS(0.1, A, n, L, 10);
    if (r2 == kErrNoMemory) return r2;
    // Apart from a lack of memory, errors of this route are reported under one code.
    if (r2 < 0) return kErrComplexZero;
    Copy(A, L, int64_t{n} * n);
    return afterZero && r2 == kOk ? kWarnSingularFactor : r2;
}

}  // namespace

errnum zmCxMatrixLn(complexnum *A, sizenum n) {
    int64_t nn = 0;
    if (const errnum bad = la::SquareScreen(A, n, &nn); bad != kOk) return bad;
    if (3 * nn > INT32_MAX) return kErrNoMemory;
    if (n == 1) return CxArrayLn(A, 1, A);
    intnum diag = 0;
    errnum rc = CxIsDiagonal(A, n, &diag, 0.0);
    if (rc != kOk) return rc;
    if (diag != 0) {
        for (int64_t i = 0; i < n; ++i) {
            rc = CxArrayLn(A + i * n + i, 1, A + i * n + i);
            if (rc != kOk) return rc;
        }
        return kOk;
    }
    Aligned<Z> buf;
    rc = buf.alloc(2 * nn);
    if (rc != kOk) return rc;
    // L and E are separate from A because each residual and correction below is measured against
    // the original entries.
    Z *L = buf.get(), *E = L + nn;
    for (int64_t k = 0; k < 2 * nn; ++k) L[k] = {0.0, 0.0};
    rc = CxMatrixLnEigen(A, n, L);
    // A zero eigenvalue, ill-conditioned eigenvectors, or a singular
    // eigenvector matrix: the square-root route (never a zero matrix).
    if (rc == kErrComplexZero) return LnFallback(A, n, L, true);
    if (rc == kErrReorder1 || rc == kErrSingularMatrix) return LnFallback(A, n, L, false);
    if (rc != kOk) return rc;
    double d = 0.0;
    rc = Residual(A, L, n, E, &d);
    if (rc != kOk) return rc;
    if (d < 1e-12) {
        Copy(A, L, nn);
        return kOk;
    }
    // Refinement: a perturbed eigendecomposition, then Newton corrections.
    Aligned<Z> ref;
    rc = ref.alloc(3 * nn);
    if (rc != kOk) return rc;
    Z *Wm = ref.get(), *Cm = Wm + nn, *best = Cm + nn;
    Copy(best, L, nn);
    double dbest = d;
    double x = 0.142857;
    const double amp = 1e-12 / n;
    // The perturbation comes from the logistic map x = 4x(1 - x), so it is the same on every run:
    // 0.142857 gives 0.4898, then 0.9996. Each part is at most about 1e-12 / n, which can still
    // separate coinciding eigenvalues.
    for (int64_t i = 0; i < nn; ++i) {
        x = 4.0 * x * (1.0 - x);
        const double xr = x;
        x = 4.0 * x * (1.0 - x);
        E[i] = {A[i].re + amp * xr, A[i].im + amp * x};
    }
    rc = CxMatrixLnEigen(E, n, L);
    // The residual is taken against the unperturbed A. L and E now belong to the perturbed matrix,
    // and the rounds below start from them even if best stays with the first result.
    if (rc == kOk) rc = Residual(A, L, n, E, &d);
    if (rc != kOk) return rc;
    if (d < 1e-12) {
        Copy(A, L, nn);
        return kOk;
    }
    if (d < dbest) Copy(best, L, nn), dbest = d;
    // Each round applies L = L - (E - A) E^-1, a correction that is zero when exp(L) equals A. E
    // must hold exp(L) on entry; Residual renews it at the end of the round.
    for (int round = 0; round < 2; ++round) {
        Copy(Wm, E, nn);
        rc = zmCxInvMatrixLUDri(Wm, n, nullptr);
        if (rc != kOk) return rc;
        for (int64_t k = 0; k < nn; ++k) E[k] = {E[k].re - A[k].re, E[k].im - A[k].im};
        rc = zmCxMatrixMul(E, Wm, n, n, n, Cm);
        if (rc != kOk) return rc;
        if (la::HasBad(Cm, nn)) break;
        bool small = true;
        for (int64_t k = 0; k < nn; ++k) {
            L[k] = {L[k].re - Cm[k].re, L[k].im - Cm[k].im};
            // The comparison admits equality so that a part that is zero in both Cm and L counts
            // as converged.
            small = small && std::fabs(Cm[k].re) <= 1e-12 * std::fabs(L[k].re) &&
                    std::fabs(Cm[k].im) <= 1e-12 * std::fabs(L[k].im);
        }
        if (small) {
            Copy(A, L, nn);
            return kOk;
        }
        rc = Residual(A, L, n, E, &d);
        if (rc != kOk) return rc;
        if (d < 1e-12) {
            Copy(A, L, nn);
            return kOk;
        }
        // Without an improvement the rounds end, and best, not the newer L, becomes the result.
        if (d >= dbest) break;
        Copy(best, L, nn);
        dbest = d;
    }
    Copy(A, best, nn);
    return kWarnLossOfPrecision;
}

errnum zmMatrixLn(const floatnum *A, sizenum n, complexnum *out) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    // The logarithm of a negative eigenvalue has an imaginary part, so real input needs complex
    // output here too.
    for (int64_t k = 0; k < nn; ++k) out[k] = {A[k], 0.0};
    return zmCxMatrixLn(out, n);
}
