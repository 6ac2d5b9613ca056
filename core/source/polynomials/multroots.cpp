// Multiple roots: structure by repeated GCD steps, refinement on the
// structure, companion fallback.
#include "polynomials/multroots.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "linalg/protocol.h"
#include "linalg/qr.h"
#include "polynomials/dense.h"
#include "polynomials/polynomials.h"
#include "runtime/alloc.h"
#include "runtime/complex.h"
#include "runtime/numeric.h"
#include "transforms/convolution.h"

namespace {

using la::Aligned;
constexpr double kEps = 2.220446049250313e-16;

inline double Mod(double v) { return std::fabs(v); }
inline double Mod(const complexnum &v) { return SafeHypot(v.re, v.im); }
inline bool IsZero(double v) { return v == 0.0; }
inline bool IsZero(const complexnum &v) { return v.re == 0.0 && v.im == 0.0; }
inline bool IsOne(double v) { return v == 1.0; }
inline bool IsOne(const complexnum &v) { return v.re == 1.0 && v.im == 0.0; }
inline double Sub(double a, double b) { return a - b; }
inline complexnum Sub(const complexnum &a, const complexnum &b) { return {a.re - b.re, a.im - b.im}; }
using polydense::Div;
inline complexnum ToCx(double v) { return {v, 0.0}; }
inline complexnum ToCx(const complexnum &v) { return v; }
inline bool Finite(double v) { return std::isfinite(v); }
inline bool Finite(const complexnum &v) { return std::isfinite(v.re) && std::isfinite(v.im); }

errnum Conv(const double *x, sizenum n, const double *h, sizenum m, double *out) {
    return zmConvolution(x, n, h, m, 0, out);
}
errnum Conv(const complexnum *x, sizenum n, const complexnum *h, sizenum m, complexnum *out) {
    return zmCxConvolution(x, n, h, m, out, 0);
}
errnum QR(double *A, sizenum m, sizenum n, double *Q, double *R) { return zmQRWithoutPivot(A, m, n, 1, Q, R); }
errnum QR(complexnum *A, sizenum m, sizenum n, complexnum *Q, complexnum *R) {
    return zmCxQRWithoutPivot(A, m, n, 1, Q, R);
}

template <class T>
errnum Monic(T *a, sizenum n) {
    if (n < 1 || IsOne(a[0])) return kOk;
    if (IsZero(a[0])) return kErrBadPolynomial;
    for (sizenum i = 1; i < n; ++i) a[i] = Div(a[i], a[0]);
    a[0] = la::One<T>();
    return kOk;
}

// The guard for zero diagonal entries: 2^-52 times the largest diagonal
// modulus of R other than the last (R_00 alone when n = 1).
template <class T>
double DiagonalGuard(const T *R, sizenum n) {
    double big = 0.0;
    for (sizenum i = 0; i < (n > 1 ? n - 1 : 1); ++i) big = std::max(big, Mod(R[static_cast<int64_t>(i) * n + i]));
    return kEps * big;
}

// s / d, with a zero d replaced by the guard; with a zero guard too the
// unknown is 0 instead of a division by zero.
template <class T>
T GuardedQuotient(const T &s, const T &d, double guard) {
    if (!IsZero(d)) return Div(s, d);
    if (guard == 0.0) return la::Zero<T>();
    return Div(s, la::Scale(la::One<T>(), guard));
}

template <class T>
errnum TriBack(const T *R, sizenum n, T *x) {
    const double guard = DiagonalGuard(R, n);
    for (sizenum i = n - 1; i >= 0; --i) {
        T s = x[i];
        for (sizenum k = i + 1; k < n; ++k) s = Sub(s, la::Mul(R[static_cast<int64_t>(i) * n + k], x[k]));
        x[i] = GuardedQuotient(s, R[static_cast<int64_t>(i) * n + i], guard);
    }
    return kOk;
}

// The seminormal correction of a least-squares solution: c = A^H r in,
// R^H c' = c and R c'' = c' solved in place (R row-major n x n).
template <class T>
void SeminormalCorrection(const T *R, sizenum n, T *c) {
    const double guard = DiagonalGuard(R, n);
    for (sizenum i = 0; i < n; ++i) {
        T s = c[i];
        for (sizenum k = 0; k < i; ++k) s = Sub(s, la::Mul(la::Conj(R[static_cast<int64_t>(k) * n + i]), c[k]));
        c[i] = GuardedQuotient(s, la::Conj(R[static_cast<int64_t>(i) * n + i]), guard);
    }
    TriBack(R, n, c);
}

// Weighted least squares A x ~ b (row-major m x n, m >= n; A scaled in
// place) by economy QR, the guarded back substitution and one correction by
// the seminormal equations. Weights null: 1/|b_i| for |b_i| > 1, else 1.
template <class T>
errnum WeightedLSQ(T *A, sizenum m, sizenum n, const T *b, const double *weights, T *x) {
    Aligned<T> bs, Q, R, r, c;
    const int64_t mn = static_cast<int64_t>(m) * n;
    if (bs.alloc(m) != kOk || Q.alloc(mn) != kOk || R.alloc(static_cast<int64_t>(n) * n) != kOk ||
        r.alloc(m) != kOk || c.alloc(n) != kOk)
        return kErrNoMemory;
    for (sizenum i = 0; i < m; ++i) {
        const double w = weights != nullptr ? weights[i] : (Mod(b[i]) > 1.0 ? 1.0 / Mod(b[i]) : 1.0);
        bs[i] = la::Scale(b[i], w);
        for (sizenum j = 0; j < n; ++j) A[static_cast<int64_t>(i) * n + j] = la::Scale(A[static_cast<int64_t>(i) * n + j], w);
    }
    Aligned<T> A0;
    if (A0.copyOf(A, mn) != kOk) return kErrNoMemory;
    errnum rc = QR(A0.get(), m, n, Q.get(), R.get());
    if (rc != kOk) return rc;
    for (sizenum j = 0; j < n; ++j) {
        T s = la::Zero<T>();
        for (sizenum i = 0; i < m; ++i) s = la::Add(s, la::Mul(la::Conj(Q[static_cast<int64_t>(i) * n + j]), bs[i]));
        x[j] = s;
    }
    TriBack(R.get(), n, x);
    // r = b - A x; c = A^H r; R^H c' = c; R c'' = c'; x += c''.
    for (sizenum i = 0; i < m; ++i) {
        T s = bs[i];
        for (sizenum j = 0; j < n; ++j) s = Sub(s, la::Mul(A[static_cast<int64_t>(i) * n + j], x[j]));
        r[i] = s;
    }
    for (sizenum j = 0; j < n; ++j) {
        T s = la::Zero<T>();
        for (sizenum i = 0; i < m; ++i) s = la::Add(s, la::Mul(la::Conj(A[static_cast<int64_t>(i) * n + j]), r[i]));
        c[j] = s;
    }
    SeminormalCorrection(R.get(), n, c.get());
    for (sizenum j = 0; j < n; ++j) x[j] = la::Add(x[j], c[j]);
    return kOk;
}

// The scaled 2-norm of x[0], x[step], ... below x[n] (no overflow for
// large entries).
template <class T>
double ScaledNorm(const T *x, sizenum n, sizenum step) {
    double big = 0.0;
    for (sizenum i = 0; i < n; i += step) big = std::max(big, Mod(x[i]));
    if (big == 0.0 || !std::isfinite(big)) return big;
    double s = 0.0;
    for (sizenum i = 0; i < n; i += step) {
        const double r = Mod(x[i]) / big;
        s += r * r;
    }
    return big * std::sqrt(s);
}

inline double Re(double v) { return v; }
inline double Re(const complexnum &v) { return v.re; }

// sum conj(x_i) y_i and y += alpha x over n elements of stride inc (BLAS).
inline double Dotc(sizenum n, const double *x, const double *y, sizenum inc) { return cblas_ddot(n, x, inc, y, inc); }
inline complexnum Dotc(sizenum n, const complexnum *x, const complexnum *y, sizenum inc) {
    complexnum s{0.0, 0.0};
    cblas_zdotc_sub(n, x, inc, y, inc, &s);
    return s;
}
inline void Axpy(sizenum n, double alpha, const double *x, double *y, sizenum inc) {
    cblas_daxpy(n, alpha, x, inc, y, inc);
}
inline void Axpy(sizenum n, const complexnum &alpha, const complexnum *x, complexnum *y, sizenum inc) {
    cblas_zaxpy(n, &alpha, x, inc, y, inc);
}

// B := H^H B for the row-major len x nb block B (row stride ld) and the
// reflector H = I - tau v v^H given by v (stride inc) and ct = conj(tau):
// s = B^T conj(v), then B -= v (ct s)^T. w has room for nb values.
inline void ReflectRows(sizenum len, sizenum nb, double ct, const double *v, sizenum inc, double *B, sizenum ld,
                        double *w) {
    cblas_dgemv(CblasRowMajor, CblasTrans, len, nb, 1.0, B, ld, v, inc, 0.0, w, 1);
    for (sizenum c = 0; c < nb; ++c) w[c] *= ct;
    cblas_dger(CblasRowMajor, len, nb, -1.0, v, inc, w, 1, B, ld);
}
inline void ReflectRows(sizenum len, sizenum nb, const complexnum &ct, const complexnum *v, sizenum inc,
                        complexnum *B, sizenum ld, complexnum *w) {
    const complexnum one{1.0, 0.0}, zero{0.0, 0.0}, minusOne{-1.0, 0.0};
    cblas_zgemv(CblasRowMajor, CblasConjTrans, len, nb, &one, B, ld, v, inc, &zero, w, 1);
    for (sizenum c = 0; c < nb; ++c) w[c] = la::Mul(ct, la::Conj(w[c]));
    cblas_zgeru(CblasRowMajor, len, nb, &minusOne, v, inc, w, 1, B, ld);
}

// Weighted least squares A x ~ b for a sparse column-major A (rows x n, ld
// rows, rows >= n) whose column c is zero outside rows lo[c]..hi[c] and,
// with step[c] = 2, on the rows of the other parity than lo[c]; A and b
// already weighted. A column of step 2 must have its row lo[c] >= c of the
// parity of c. Householder QR that touches only the rows a reflector
// spans and the columns it meets (the ranges grow with the fill), the
// reflectors applied to b as they are made instead of Q formed, R kept as
// columns over their rows in use; then the guarded back substitution and
// one correction by the seminormal equations, as in WeightedLSQ. W is the
// caller's room for rows x n values (the factors). The last nb columns may
// be a block that every earlier reflector meets (dense columns behind the
// band): it is then kept row-major while those reflectors are applied, each
// to the whole block by one matrix-vector product and one rank-one update.
template <class T>
errnum ProfileLSQ(const T *A, sizenum rows, sizenum n, const sizenum *lo0, const sizenum *hi0, const sizenum *step0,
                  const T *b, T *x, T *W, sizenum nb = 0) {
    const int64_t ld = rows;
    Aligned<T> diagB, qbB, rB, cB;
    Aligned<sizenum> loB, hiB, stepB, orderB, activeB;
    if (diagB.alloc(n) != kOk || qbB.copyOf(b, rows) != kOk || rB.alloc(rows) != kOk || cB.alloc(n) != kOk ||
        loB.copyOf(lo0, n) != kOk || hiB.copyOf(hi0, n) != kOk || stepB.copyOf(step0, n) != kOk ||
        orderB.alloc(n) != kOk || activeB.alloc(n) != kOk)
        return kErrNoMemory;
    // A is zero outside the column runs, so W starts as a copy of it.
    std::memcpy(static_cast<void *>(W), A, sizeof(T) * static_cast<size_t>(ld * n));
    // Plain pointers in the loops below (they run O(n band) times a step).
    T *const diag = diagB.get(), *const qb = qbB.get(), *const r = rB.get(), *const c = cB.get();
    sizenum *const lo = loB.get(), *const hi = hiB.get(), *const step = stepB.get(), *const order = orderB.get(),
                   *const active = activeB.get();
    // The block's columns b0.. stay out of the column lists until its own
    // reflectors come; the rows the earlier ones touched are then its runs.
    const sizenum b0 = n - nb;
    Aligned<T> blockB, blockW;
    if (nb > 0 && (blockB.alloc(ld * nb) != kOk || blockW.alloc(nb) != kOk)) return kErrNoMemory;
    T *const B = blockB.get();
    for (sizenum cb = 0; cb < nb; ++cb)
        for (sizenum i = 0; i < rows; ++i) B[static_cast<int64_t>(i) * nb + cb] = W[(b0 + cb) * ld + i];
    sizenum blockLo = rows, blockHi = -1;
    for (sizenum k = 0; k < b0; ++k) order[k] = k;
    std::stable_sort(order, order + b0, [&](sizenum a, sizenum b) { return lo0[a] < lo0[b]; });
    sizenum next = 0, nActive = 0;
    for (sizenum k = 0; k < n; ++k) {
        if (nb > 0 && k == b0) {
            for (sizenum cb = 0; cb < nb; ++cb) {
                for (sizenum i = 0; i < rows; ++i) W[(b0 + cb) * ld + i] = B[static_cast<int64_t>(i) * nb + cb];
                if (blockHi >= 0) {
                    lo[b0 + cb] = std::min(lo[b0 + cb], blockLo);
                    hi[b0 + cb] = std::max(hi[b0 + cb], blockHi);
                    step[b0 + cb] = 1;
                }
                active[nActive++] = b0 + cb;
            }
        }
        T *col = W + k * ld;
        // The reflector spans the rows k, k + sk, ... up to top.
        const sizenum sk = step[k];
        sizenum top = std::max(hi[k], k);
        top -= (top - k) % sk;
        // H = I - tau v v^H with v_0 = 1 and H^H (alpha, x) = (beta, 0).
        const T alpha = col[k];
        const double xn = top > k ? ScaledNorm(col + k + sk, top - k, sk) : 0.0;
        bool reflect = xn != 0.0;
        if constexpr (std::is_same_v<T, complexnum>) reflect = reflect || alpha.im != 0.0;
        diag[k] = alpha;
        if (!reflect) continue;
        const double nrm = SafeHypot(Mod(alpha), xn);
        const double bt = Re(alpha) >= 0.0 ? -nrm : nrm;
        diag[k] = la::Scale(la::One<T>(), bt);
        const T ct = la::Conj(la::Scale(Sub(diag[k], alpha), 1.0 / bt));
        const T inv = Div(la::One<T>(), Sub(alpha, diag[k]));
        for (sizenum i = k + sk; i <= top; i += sk) col[i] = la::Mul(col[i], inv);
        col[k] = la::One<T>();
        // y = H^H y over the rows of the reflector; false when y is left as
        // it was.
        auto apply = [&](T *y, sizenum ylo, sizenum yhi) {
            sizenum a0 = std::max(k, ylo);
            a0 += (sk - (a0 - k) % sk) % sk;
            const sizenum a1 = std::min(top, yhi);
            if (a1 < a0) return false;
            const T s = Dotc((a1 - a0) / sk + 1, col + a0, y + a0, sk);
            if (IsZero(s)) return false;
            Axpy((top - k) / sk + 1, la::Scale(la::Mul(ct, s), -1.0), col + k, y + k, sk);
            return true;
        };
        // The columns a reflector can meet: those whose first row is at or
        // above top, taken in order of first rows; a column left behind
        // (index k or less, or ending above row k) never meets a later one.
        if (k < b0 && nb > 0) {
            ReflectRows((top - k) / sk + 1, nb, ct, col + k, sk, B + static_cast<int64_t>(k) * nb, sk * nb, blockW.get());
            blockLo = std::min(blockLo, k);
            blockHi = std::max(blockHi, top);
        }
        while (next < b0 && lo0[order[next]] <= top) active[nActive++] = order[next++];
        for (sizenum a = 0; a < nActive;) {
            const sizenum cc = active[a];
            if (cc <= k || hi[cc] < k) {
                active[a] = active[--nActive];
                continue;
            }
            ++a;
            if (lo[cc] > top) continue;
            // Reflector and column on rows of different parity.
            if (sk == 2 && step[cc] == 2 && (lo[cc] - k) % 2 != 0) continue;
            if (apply(W + cc * ld, lo[cc], hi[cc])) {
                lo[cc] = std::min(lo[cc], k);
                hi[cc] = std::max(hi[cc], top);
                if (sk == 1) step[cc] = 1;
            }
        }
        apply(qb, 0, rows - 1);
    }
    // R: column k holds rows lo[k]..k - 1 above its diagonal diag[k].
    for (sizenum k = 0; k < n; ++k) lo[k] = std::min(lo[k], k);
    double big = 0.0;
    for (sizenum i = 0; i < (n > 1 ? n - 1 : 1); ++i) big = std::max(big, Mod(diag[i]));
    const double guard = kEps * big;
    auto backSolve = [&](T *y) {  // R y' = y in place
        for (sizenum i = n - 1; i >= 0; --i) {
            y[i] = GuardedQuotient(y[i], diag[i], guard);
            if (lo[i] < i) Axpy(i - lo[i], la::Scale(y[i], -1.0), W + i * ld + lo[i], y + lo[i], 1);
        }
    };
    for (sizenum j = 0; j < n; ++j) x[j] = qb[j];
    backSolve(x);
    // r = b - A x; c = A^H r; R^H c' = c; R c'' = c'; x += c''.
    for (sizenum i = 0; i < rows; ++i) r[i] = b[i];
    for (sizenum j = 0; j < n; ++j)
        Axpy(hi0[j] - lo0[j] + 1, la::Scale(x[j], -1.0), A + j * ld + lo0[j], r + lo0[j], 1);
    for (sizenum j = 0; j < n; ++j) {
        T s = Dotc(hi0[j] - lo0[j] + 1, A + j * ld + lo0[j], r + lo0[j], 1);
        if (lo[j] < j) s = Sub(s, Dotc(j - lo[j], W + j * ld + lo[j], c + lo[j], 1));
        c[j] = GuardedQuotient(s, la::Conj(diag[j]), guard);
    }
    backSolve(c);
    for (sizenum j = 0; j < n; ++j) x[j] = la::Add(x[j], c[j]);
    return kOk;
}

// Row-major convolution matrix C_k(h) into M (ld columns) from column c0.
template <class T>
void ConvMatrix(const T *h, sizenum nh, sizenum k, T *M, sizenum ld, sizenum c0) {
    for (sizenum c = 0; c < k; ++c)
        for (sizenum i = 0; i < nh; ++i) M[static_cast<int64_t>(c + i) * ld + c0 + c] = h[i];
}

// Residual of a triple (u, v, w) against (f, g) and its weighted maximum.
template <class T>
errnum TripleResidual(const T *u, const T *v, const T *w, const T *f, const T *g, sizenum deg, sizenum j, T *uv,
                      T *uw, T *R, const double *om, double *rho) {
    errnum rc = Conv(u, deg - j + 1, v, j + 1, uv);
    if (rc != kOk) return rc;
    rc = Conv(u, deg - j + 1, w, j, uw);
    if (rc != kOk) return rc;
    double m = 0.0;
    for (sizenum t = 1; t <= deg; ++t) R[t - 1] = Sub(uv[t], f[t]);
    for (sizenum t = 1; t <= deg - 1; ++t) R[deg + t - 1] = Sub(uw[t], g[t]);
    for (sizenum i = 0; i < 2 * deg - 1; ++i) {
        const double e = Mod(R[i]) * om[i];
        if (!(e <= m)) m = e;  // a NaN residual stays NaN
    }
    *rho = m;
    return kOk;
}

constexpr int kTripleSteps = 200;

// Gauss-Newton refinement of the monic triple; *rho gets its residual. A
// failure inside a step ends the refinement with the current triple, except
// that memory that cannot be had is reported (-20001), not taken for a
// converged triple.
template <class T>
errnum RefineTriple(T *u, T *v, T *w, const T *f, const T *g, sizenum deg, sizenum j, double *rhoOut, int *steps) {
    const sizenum rows = 2 * deg - 1, nu = deg - j, N = deg + j - 1;
    Aligned<T> uv, uw, R, J, W, d, cu, cv, cw, R1, bp, dp;
    Aligned<double> om;
    Aligned<sizenum> lo, hi, stride;
    if (uv.alloc(deg + 1) != kOk || uw.alloc(deg) != kOk || R.alloc(rows) != kOk || R1.alloc(rows) != kOk ||
        J.alloc(static_cast<int64_t>(rows) * N) != kOk || W.alloc(static_cast<int64_t>(rows) * N) != kOk ||
        d.alloc(N) != kOk || cu.alloc(nu + 1) != kOk ||
        cv.alloc(j + 1) != kOk || cw.alloc(j) != kOk || om.alloc(rows) != kOk || bp.alloc(rows) != kOk ||
        dp.alloc(N) != kOk || lo.alloc(N) != kOk || hi.alloc(N) != kOk ||
        stride.alloc(N) != kOk)
        return kErrNoMemory;
    // The Jacobian [C(v) C(u) 0; C(w) 0 C(u)] is stored with its two row
    // blocks interleaved (row t of the first at 2t, of the second at
    // 2t + 1) so that every column is one run of rows, and with the
    // columns of the narrower band first: the v and w columns (runs of
    // 2 nu + 1 rows) ahead of the u columns when nu <= j, else the u
    // columns (runs of 2 j + 1) ahead. The v and w columns ahead use one
    // row in two (their own block's), the u columns all of them. The QR
    // then touches O(rows x band^2)
    // entries instead of rows x N^2; the solution is the same up to
    // rounding (rows and columns permuted).
    const bool vwFirst = nu <= j;
    auto colU = [&](sizenum c) { return vwFirst ? 2 * j - 1 + c : c; };
    auto colV = [&](sizenum c) { return vwFirst ? 2 * c : nu + 2 * c; };
    auto colW = [&](sizenum c) { return vwFirst ? 2 * c + 1 : nu + 2 * c + 1; };
    for (sizenum t = 1; t <= deg; ++t) om[t - 1] = Mod(f[t]) > 1.0 ? 1.0 / Mod(f[t]) : 1.0;
    for (sizenum t = 1; t <= deg - 1; ++t) om[deg + t - 1] = Mod(g[t]) > 1.0 ? 1.0 / Mod(g[t]) : 1.0;
    double rho = INFINITY;
    *rhoOut = rho;
    errnum rc = TripleResidual(u, v, w, f, g, deg, j, uv.get(), uw.get(), R.get(), om.get(), &rho);
    if (rc == kErrNoMemory) return rc;
    *rhoOut = rho;
    if (rc != kOk) return kOk;
    *steps = 0;
    std::memset(static_cast<void *>(J.get()), 0, sizeof(T) * static_cast<size_t>(rows) * N);
    for (int step = 0; step < kTripleSteps; ++step) {
        ++*steps;
        // Weighted entries: row t of the first block has weight om[t], of
        // the second om[deg + t]. Every step writes the same positions.
        T *const Jp = J.get();
        const double *const omp = om.get();
        auto top = [&](sizenum col, sizenum t, const T &val) {
            Jp[static_cast<int64_t>(col) * rows + 2 * t] = la::Scale(val, omp[t]);
        };
        auto bottom = [&](sizenum col, sizenum t, const T &val) {
            Jp[static_cast<int64_t>(col) * rows + 2 * t + 1] = la::Scale(val, omp[deg + t]);
        };
        for (sizenum c = 0; c < nu; ++c) {
            for (sizenum i = 0; i <= j; ++i) top(colU(c), c + i, v[i]);
            for (sizenum i = 0; i < j; ++i) bottom(colU(c), c + i, w[i]);
            lo[colU(c)] = 2 * c;
            hi[colU(c)] = 2 * (c + j);
            stride[colU(c)] = 1;
        }
        for (sizenum c = 0; c < j; ++c) {
            for (sizenum i = 0; i <= nu; ++i) top(colV(c), c + i, u[i]);
            lo[colV(c)] = 2 * c;
            hi[colV(c)] = 2 * (c + nu);
            stride[colV(c)] = vwFirst ? 2 : 1;
        }
        for (sizenum c = 0; c + 1 < j; ++c) {
            for (sizenum i = 0; i <= nu; ++i) bottom(colW(c), c + i, u[i]);
            lo[colW(c)] = 2 * c + 1;
            hi[colW(c)] = 2 * (c + nu) + 1;
            stride[colW(c)] = vwFirst ? 2 : 1;
        }
        for (sizenum t = 0; t < deg; ++t) bp[2 * t] = la::Scale(R[t], om[t]);
        for (sizenum t = 0; t + 1 < deg; ++t) bp[2 * t + 1] = la::Scale(R[deg + t], om[deg + t]);
        bool bad = false;
        for (sizenum c = 0; c < N && !bad; ++c) bad = la::HasBad(J.get() + static_cast<int64_t>(c) * rows + lo[c], hi[c] - lo[c] + 1);
        if (bad) break;
        // With the v and w columns first, every one of their reflectors
        // meets the nu u columns behind them.
        rc = ProfileLSQ(J.get(), rows, N, lo.get(), hi.get(), stride.get(), bp.get(), dp.get(), W.get(),
                        vwFirst ? nu : 0);
        if (rc == kErrNoMemory) return rc;
        if (rc != kOk) break;
        for (sizenum c = 0; c < nu; ++c) d[c] = dp[colU(c)];
        for (sizenum c = 0; c < j; ++c) d[nu + c] = dp[colV(c)];
        for (sizenum c = 0; c + 1 < j; ++c) d[deg + c] = dp[colW(c)];
        cu[0] = cv[0] = la::One<T>();
        if (j > 0) cw[0] = la::One<T>();
        for (sizenum i = 1; i <= nu; ++i) cu[i] = Sub(u[i], d[i - 1]);
        for (sizenum i = 1; i <= j; ++i) cv[i] = Sub(v[i], d[nu + i - 1]);
        for (sizenum i = 1; i < j; ++i) cw[i] = Sub(w[i], d[deg + i - 1]);
        double rho1 = INFINITY;
        rc = TripleResidual(cu.get(), cv.get(), cw.get(), f, g, deg, j, uv.get(), uw.get(), R1.get(), om.get(), &rho1);
        if (rc == kErrNoMemory) return rc;
        if (rc != kOk) break;
        if (!(rho1 < rho)) break;
        rho = rho1;
        std::memcpy(static_cast<void *>(u), cu.get(), sizeof(T) * (nu + 1));
        std::memcpy(static_cast<void *>(v), cv.get(), sizeof(T) * (j + 1));
        std::memcpy(static_cast<void *>(w), cw.get(), sizeof(T) * j);
        std::memcpy(static_cast<void *>(R.get()), R1.get(), sizeof(T) * rows);
        *rhoOut = rho;
    }
    return kOk;
}

// The rank test of the structure search over S_j = [C_(j+1)(g) | C_j(f)]
// for one cycle (f and g fixed). sigma_j, the smallest singular value, is
// non-increasing in j while S_j is tall (j <= deg - 1): S_(j+1) holds S_j,
// with a zero row below, as a subset of its columns, so its smallest
// singular value cannot be larger. That lets the search skip a whole range
// of j whose last value passes neither test, instead of one SVD per j: for
// a in a range (a, b] with sigma_b >= theta F and sigma_b >= ratio sigma_a,
// every j in it has sigma_j >= sigma_b >= theta F and sigma_j >= sigma_b >=
// ratio sigma_a >= ratio sigma_(j-1), so none is a candidate. Every
// comparison of a sigma_j with a threshold is answered from bounds first
// (one QR of S_(deg - 1) per cycle bounds every sigma_j, see
// LeadingSigmaBounds, with upper bounds sharpened by inverse iteration on
// its R), and from the singular values of a values-only SVD only when the
// bounds do not settle it (of the full SVD where the cycle has no screen
// yet), so the answers are those the SVDs give. The
// right singular vector of a candidate comes from inverse iteration on the
// same R where that settles, else from the full SVD.
template <class T>
class RankTest {
public:
    RankTest(const T *f, const T *g, sizenum deg, T *S, double *s, T *Vt, double *probes, unsigned char *probed,
             double *sharpened)
        : f_(f), g_(g), deg_(deg), S_(S), s_(s), Vt_(Vt), probes_(probes), probed_(probed), sharpened_(sharpened) {
        for (sizenum j = 0; j <= deg; ++j) {
            probes_[j] = sharpened_[j] = NAN;
            probed_[j] = 0;
        }
    }

    // Whether sigma_j < t, answered as the SVD's value would answer it.
    errnum Below(sizenum j, double t, bool *below) {
        // A singular value is never below 0.
        if (!(t > 0.0)) {
            *below = false;
            return kOk;
        }
        for (;;) {
            double lo = 0.0, hi = INFINITY;
            const bool exact = Known(j, &lo, &hi);
            if (hi < t || lo >= t || exact) {
                *below = exact ? lo < t : hi < t;
                return kOk;
            }
            const errnum rc = Sharpen(j);
            if (rc != kOk) return rc;
        }
    }

    // Whether sigma_b < ratio sigma_a (1 <= a < b), as the SVDs answer it.
    errnum BelowRatio(sizenum a, sizenum b, double ratio, bool *below) {
        for (;;) {
            double loA = 0.0, hiA = INFINITY, loB = 0.0, hiB = INFINITY;
            const bool exactA = Known(a, &loA, &hiA), exactB = Known(b, &loB, &hiB);
            if (exactA && exactB) {
                *below = loB < ratio * loA;
                return kOk;
            }
            if (hiB < ratio * loA || loB >= ratio * hiA) {
                *below = hiB < ratio * loA;
                return kOk;
            }
            const errnum rc = Sharpen(exactB ? a : b);
            if (rc != kOk) return rc;
        }
    }

    // The right singular vector y (2j + 1 values, in the column order of
    // S_j) of the smallest singular value *sigma of S_j: by inverse
    // iteration on the screen's R for a tall S_j when the cycle has its
    // factor and the iteration settles, else by the full SVD.
    errnum Vector(sizenum j, T *y, double *sigma) {
        const sizenum k = 2 * j + 1;
        if (j <= deg_ - 1 && screened_) {
            Aligned<T> x;
            if (x.alloc(k) != kOk) return kErrNoMemory;
            bool settled = false;
            if (bounds_.SmallestVector(k, x.get(), sigma, &settled) != kOk) return kErrNoMemory;
            if (settled) {
                // Column 2c of the screen is g shifted by c, 2c + 1 is f
                // shifted by c.
                for (sizenum c = 0; c <= j; ++c) y[c] = x[2 * c];
                for (sizenum c = 0; c < j; ++c) y[j + 1 + c] = x[2 * c + 1];
                return kOk;
            }
        }
        if (full_ != j) {
            const errnum rc = Full(j);
            if (rc != kOk) return rc;
        }
        *sigma = fullSigma_;
        // The right singular vector of sigma: conj of row kk - 1 of V^H.
        const sizenum kk = std::min(deg_ + j, k);
        for (sizenum i = 0; i < k; ++i) y[i] = la::Conj(Vt_[static_cast<int64_t>(i) * kk + kk - 1]);
        return kOk;
    }

    // The first j in (a, hi] (hi <= deg - 1) that may be a candidate for
    // the thresholds thetaF and ratio, or hi + 1 when none is.
    errnum FirstCandidate(sizenum a, sizenum hi, double thetaF, double ratio, sizenum *out) {
        thetaF_ = thetaF;
        ratio_ = ratio;
        *out = hi + 1;
        bool clear = false;
        errnum rc = Clear(a, hi, &clear);
        if (rc != kOk || clear) return rc;
        // Ranges growing from a, so that a candidate close to a costs
        // little more than the plain search; the first range that does
        // not clear is halved until the candidate is found.
        for (sizenum lo = a, step = 1; lo < hi; step *= 2) {
            const sizenum b = std::min(hi, lo + step);
            if ((rc = Clear(lo, b, &clear)) != kOk) return rc;
            if (!clear) {
                sizenum found = 0;
                if ((rc = Halve(lo, b, &found)) != kOk) return rc;
                if (found != 0) {
                    *out = found;
                    return kOk;
                }
            }
            lo = b;
        }
        return kOk;
    }

private:
    // The screen: one QR of S_(deg - 1) with the columns of g and f
    // interleaved (g shifted by c in column 2c, f shifted by c in column
    // 2c + 1), whose first 2j + 1 columns are those of S_j with zero rows
    // below; it bounds every sigma_j, j <= deg - 1, at once (made on the
    // first use in the cycle).
    errnum Screen() {
        if (screened_) return kOk;
        screened_ = true;
        const sizenum n = 2 * deg_ - 1;
        for (int64_t i = 0; i < static_cast<int64_t>(n) * n; ++i) S_[i] = la::Zero<T>();
        for (sizenum c = 0; c < deg_; ++c)
            for (sizenum i = 0; i < deg_; ++i) S_[static_cast<int64_t>(2 * c) * n + c + i] = g_[i];
        for (sizenum c = 0; c + 1 < deg_; ++c)
            for (sizenum i = 0; i <= deg_; ++i) S_[static_cast<int64_t>(2 * c + 1) * n + c + i] = f_[i];
        return bounds_.Factor(S_, n, n);
    }

    bool Bounds(sizenum j, double *lo, double *hi) const {
        return screened_ && j >= 1 && j <= deg_ - 1 && bounds_.Get(2 * j + 1, lo, hi);
    }

    // What is known of sigma_j: its value (lo = hi, true) once probed, else
    // the screen's bounds (0 and infinity without them).
    bool Known(sizenum j, double *lo, double *hi) const {
        if (probed_[j] != 0) {
            *lo = *hi = probes_[j];
            return true;
        }
        if (!Bounds(j, lo, hi)) {
            *lo = 0.0;
            *hi = INFINITY;
        }
        if (!std::isnan(sharpened_[j])) *hi = std::min(*hi, sharpened_[j]);
        return false;
    }

    // One step towards sigma_j: the upper bound by inverse iteration first,
    // then the value itself. Where the cycle has no screen for j, the value
    // comes from the full SVD, whose vectors a candidate then uses.
    errnum Sharpen(sizenum j) {
        if (!screened_ || j < 1 || j > deg_ - 1) {
            const errnum rc = Full(j);
            if (rc == kOk && probed_[j] == 0) {
                probes_[j] = fullSigma_;
                probed_[j] = 1;
            }
            return rc;
        }
        double up = INFINITY;
        bool have = false;
        if (std::isnan(sharpened_[j])) {
            if (bounds_.Upper(2 * j + 1, &up, &have) != kOk) return kErrNoMemory;
            if (have) {
                // A NaN bound (the factor overflowed) says nothing; it
                // must not leave j looking untried.
                sharpened_[j] = std::isnan(up) ? INFINITY : up;
                return kOk;
            }
        }
        double sigma = 0.0;
        return Probe(j, &sigma);
    }

    // The full SVD of S_j: the right singular vectors in Vt, the smallest
    // singular value in fullSigma_.
    errnum Full(sizenum j) {
        Build(j);
        const sizenum rows = deg_ + j, cols = 2 * j + 1;
        full_ = -1;
        const errnum rc = polydense::Svd(S_, rows, cols, s_, Vt_);
        if (rc != kOk) return rc;
        full_ = j;
        fullSigma_ = s_[std::min(rows, cols) - 1];
        return kOk;
    }

    // Column-major S_j for the SVD.
    void Build(sizenum j) {
        const sizenum rows = deg_ + j, cols = 2 * j + 1;
        for (int64_t i = 0; i < static_cast<int64_t>(rows) * cols; ++i) S_[i] = la::Zero<T>();
        for (sizenum c = 0; c <= j; ++c)
            for (sizenum i = 0; i < deg_; ++i) S_[static_cast<int64_t>(c) * rows + c + i] = g_[i];
        for (sizenum c = 0; c < j; ++c)
            for (sizenum i = 0; i <= deg_; ++i) S_[static_cast<int64_t>(j + 1 + c) * rows + c + i] = f_[i];
    }

    // sigma_j from the singular values alone, once per j.
    errnum Probe(sizenum j, double *sigma) {
        if (probed_[j] == 0) {
            Build(j);
            const sizenum rows = deg_ + j, cols = 2 * j + 1;
            const errnum rc = polydense::Svd(S_, rows, cols, s_, static_cast<T *>(nullptr));
            if (rc != kOk) return rc;
            probes_[j] = s_[std::min(rows, cols) - 1];
            probed_[j] = 1;
        }
        *sigma = probes_[j];
        return kOk;
    }

    // No j in (a, b] is a candidate (the test of the search with
    // sigma' = sigma_a when b = a + 1).
    errnum Clear(sizenum a, sizenum b, bool *clear) {
        errnum rc = Screen();
        if (rc != kOk) return rc;
        bool below = false;
        if ((rc = Below(b, thetaF_, &below)) != kOk || below) {
            *clear = false;
            return rc;
        }
        rc = BelowRatio(a, b, ratio_, &below);
        *clear = rc == kOk && !below;
        return rc;
    }

    // The first candidate in (a, b], a range that does not clear, or 0:
    // a range can fail to clear by several smaller drops none of which is
    // a candidate.
    errnum Halve(sizenum a, sizenum b, sizenum *found) {
        *found = 0;
        if (b == a + 1) {
            *found = b;
            return kOk;
        }
        const sizenum m = a + (b - a) / 2;
        bool clear = false;
        errnum rc = Clear(a, m, &clear);
        if (rc != kOk) return rc;
        if (!clear && ((rc = Halve(a, m, found)) != kOk || *found != 0)) return rc;
        if ((rc = Clear(m, b, &clear)) != kOk || clear) return rc;
        return Halve(m, b, found);
    }

    const T *f_, *g_;
    sizenum deg_;
    T *S_;
    double *s_;
    T *Vt_;
    double *probes_;
    // Whether probes_[j] holds sigma_j: a flag of its own, since the SVD of
    // a matrix at the float64 extremes can give a NaN, which then compares
    // as no threshold (as a NaN sigma would in the plain search).
    unsigned char *probed_;
    double *sharpened_;
    double thetaF_ = 0.0, ratio_ = 0.0, fullSigma_ = 0.0;
    sizenum full_ = -1;
    bool screened_ = false;
    polydense::LeadingSigmaBounds<T> bounds_;
};

template <class T>
errnum Structure(double tol, const T *p, sizenum m, complexnum *roots, intnum *mult, sizenum *count) {
    const bool complexSearch = std::is_same_v<T, complexnum>;
    const double ratio = complexSearch ? 5e-8 : 5e-5;
    *count = 0;
    const sizenum d = m - 1;
    // Working polynomials (room d + 1 each), the matrix and its SVD, and
    // the probed singular values of one cycle.
    const int64_t maxRows = 2 * static_cast<int64_t>(d), maxCols = 2 * static_cast<int64_t>(d) + 1;
    Aligned<T> f, g, u, v, w, S, Vt, y;
    Aligned<double> s, probes, sharpened;
    Aligned<unsigned char> probed;
    Aligned<complexnum> vr;
    if (f.alloc(d + 1) != kOk || g.alloc(d + 1) != kOk || u.alloc(d + 1) != kOk || v.alloc(d + 1) != kOk ||
        w.alloc(d + 1) != kOk || S.alloc(maxRows * maxCols) != kOk || Vt.alloc(maxCols * maxCols) != kOk ||
        s.alloc(maxCols) != kOk || probes.alloc(d + 1) != kOk || probed.alloc(d + 1) != kOk ||
        sharpened.alloc(d + 1) != kOk || vr.alloc(d) != kOk || y.alloc(maxCols) != kOk)
        return kErrNoMemory;
    std::memcpy(static_cast<void *>(f.get()), p, sizeof(T) * m);
    double tl = tol, theta = 100.0 * tol, sigp = 0.0;
    sizenum l = 0, deg = d;
    bool first = true;
    for (;;) {
        errnum rc = Monic(f.get(), deg + 1);
        if (rc != kOk) return rc;
        for (sizenum i = 0; i < deg; ++i) g[i] = la::Scale(f[i], static_cast<double>(deg - i));
        if ((rc = Monic(g.get(), deg)) != kOk) return rc;
        double F = 0.0;
        for (sizenum i = 0; i <= deg; ++i) F = std::max(F, Mod(f[i]));
        sizenum j = 1;
        if (deg == 1) {
            std::memcpy(static_cast<void *>(v.get()), f.get(), sizeof(T) * 2);
        } else {
            RankTest<T> test(f.get(), g.get(), deg, S.get(), s.get(), Vt.get(), probes.get(), probed.get(),
                             sharpened.get());
            // Work on rejected candidates, in rows x cols^2 of their SVDs
            // and of the least-squares steps of their refinement: once it
            // passes that of one SVD of the largest matrix, the
            // rest of the range is given up as if every further candidate
            // were rejected (a badly scaled f can make every j a candidate
            // whose triple never converges, one SVD and refinement per j).
            const double budget = std::pow(2.0 * deg + 1.0, 3.0);
            double rejected = 0.0;
            for (j = 1;;) {
                if (first && j == d) {
                    std::memcpy(static_cast<void *>(v.get()), p, sizeof(T) * m);
                    break;
                }
                // j is judged against sigma_(j - 1) of this cycle's S_(j - 1)
                // (the sigma' of the previous cycle for j = 1), as if every j
                // had been tested; j = deg is a candidate whatever sigma' is.
                double sigma = 0.0;
                bool belowTheta = false, candidate = j == deg;
                if (!candidate && (rc = test.Below(j, theta * F, &belowTheta)) != kOk) return rc;
                candidate = candidate || belowTheta;
                if (!candidate) {
                    if (j == 1)
                        rc = test.Below(j, ratio * sigp, &candidate);
                    else
                        rc = test.BelowRatio(j - 1, j, ratio, &candidate);
                    if (rc != kOk) return rc;
                }
                bool accepted = false;
                double refineWork = 0.0;
                if (candidate) {
                    if ((rc = test.Vector(j, y.get(), &sigma)) != kOk) return rc;
                    for (sizenum i = 0; i <= j; ++i) v[i] = y[i];
                    for (sizenum i = 0; i < j; ++i) w[i] = y[j + 1 + i];
                    if (Monic(v.get(), j + 1) != kOk || Monic(w.get(), j) != kOk) {
                        // A leading coefficient 0 gives no usable factor pair.
                        if (j == deg) return kErrBadPolynomial;
                    } else {
                        const sizenum nu = deg - j + 1;
                        Aligned<T> C;
                        if (C.alloc(static_cast<int64_t>(deg + 1) * nu) != kOk) return kErrNoMemory;
                        for (int64_t i = 0; i < static_cast<int64_t>(deg + 1) * nu; ++i) C[i] = la::Zero<T>();
                        ConvMatrix(v.get(), j + 1, nu, C.get(), nu, 0);
                        if ((rc = WeightedLSQ(C.get(), deg + 1, nu, f.get(), nullptr, u.get())) != kOk) return rc;
                        if (Monic(u.get(), nu) != kOk) {
                            if (j == deg) return kErrBadPolynomial;
                        } else {
                            double rho = INFINITY;
                            int steps = 0;
                            if ((rc = RefineTriple(u.get(), v.get(), w.get(), f.get(), g.get(), deg, j, &rho,
                                                   &steps)) != kOk)
                                return rc;
                            const double N = static_cast<double>(deg) + j - 1.0;
                            refineWork = steps * (2.0 * deg - 1.0) * N * N;
                            if (rho < tl || j == deg) {
                                tl = std::max(tl, 100.0 * rho);
                                theta = std::max(theta, 100.0 * sigma / F);
                                accepted = true;
                            }
                        }
                    }
                }
                if (accepted) {
                    sigp = sigma;
                    break;
                }
                if (candidate) {
                    const double cols = 2.0 * j + 1.0;
                    rejected += (static_cast<double>(deg) + j) * cols * cols + refineWork;
                }
                // The next j that can be a candidate; past deg - 1 comes
                // the end of the first cycle or the j = deg that always is.
                // sigma_j < theta F holds for every later j too.
                sizenum next = j + 1;
                if (rejected > budget)
                    next = first ? d : deg;
                else if (j + 1 <= deg - 1 && !belowTheta &&
                         (rc = test.FirstCandidate(j, deg - 1, theta * F, ratio, &next)) != kOk)
                    return rc;
                j = next;
            }
        }
        errnum rrc = polydense::CompanionRoots(v.get(), j + 1, vr.get());
        if (rrc != kOk) return rrc;
        if (first) {
            for (sizenum i = 0; i < j; ++i) roots[i] = vr[i];
            if (j == 1) {
                mult[0] = d;
                *count = 1;
                return kOk;
            }
            for (sizenum i = 0; i < j; ++i) mult[i] = 1;
            l = j;
            first = false;
        } else {
            for (sizenum i = 0; i < j; ++i) {
                sizenum best = 0;
                double bd = INFINITY;
                for (sizenum r = 0; r < l; ++r) {
                    const double dr = vr[i].re - roots[r].re, di = vr[i].im - roots[r].im;
                    const double dist = dr * dr + di * di;
                    if (dist < bd) {
                        bd = dist;
                        best = r;
                    }
                }
                mult[best] += 1;
                if (j == 1) {
                    mult[best] += deg - 1;
                    *count = l;
                    return kOk;
                }
            }
        }
        deg -= j;
        *count = l;
        if (deg <= 0) return kOk;
        std::memcpy(static_cast<void *>(f.get()), u.get(), sizeof(T) * (deg + 1));
    }
}

struct Rec {
    intnum mult;
    double key;
    complexnum root;
};

// Stable sort of roots (with multiplicities) by decreasing modulus.
void SortByModulus(complexnum *roots, intnum *mult, sizenum l) {
    std::vector<Rec> r(static_cast<size_t>(l));
    for (sizenum i = 0; i < l; ++i) r[i] = {mult[i], SafeHypot(roots[i].re, roots[i].im), roots[i]};
    std::stable_sort(r.begin(), r.end(), [](const Rec &a, const Rec &b) { return a.key > b.key; });
    for (sizenum i = 0; i < l; ++i) {
        roots[i] = r[i].root;
        mult[i] = r[i].mult;
    }
}

inline complexnum CMul(complexnum a, complexnum b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// Gauss-Newton on the roots z (l of them, multiplicities mu summing to d) of
// the monic scaled p (descending, d + 1). 0 accepted, 1 not converged (the
// caller falls back), or an error.
errnum RefineRoots(const complexnum *p, sizenum d, complexnum *z, const intnum *mu, sizenum l) {
    Aligned<complexnum> q, P, r, dz;
    Aligned<double> wt;
    if (q.alloc(d + 1) != kOk || P.alloc(d + 1) != kOk || r.alloc(d) != kOk || dz.alloc(l) != kOk ||
        wt.alloc(d) != kOk)
        return kErrNoMemory;
    for (sizenum t1 = 1; t1 <= d; ++t1) wt[t1 - 1] = Mod(p[t1]) >= 1.0 ? 1.0 / Mod(p[t1]) : 1.0;
    // Multiplies the polynomial a (na, descending) by (x - zz) into a itself.
    auto mulLinear = [](complexnum *a, sizenum na, complexnum zz) {
        a[na] = {0.0, 0.0};
        for (sizenum i = na; i >= 1; --i) {
            const complexnum s = CMul(zz, a[i - 1]);
            a[i] = {a[i].re - s.re, a[i].im - s.im};
        }
    };
    bool mark = false, tryQr = true;
    double nuPrev = 0.0, resPrev = 0.0;
    for (int pass = 1; pass <= 20; ++pass) {
        sizenum nq = 1;
        q[0] = {1.0, 0.0};
        for (sizenum i = 0; i < l; ++i)
            for (intnum e = 1; e < mu[i]; ++e) mulLinear(q.get(), nq++, z[i]);
        // P = q * prod (x - z_k); column i = -mu_i q prod_(k != i) (x - z_k)
        // = -mu_i P / (x - z_i), the quotient by deflating P: from the
        // leading end when |z_i| <= 1 and from the constant end otherwise,
        // so that the recurrence damps its rounding errors (O(d) per
        // column instead of l products).
        std::memcpy(static_cast<void *>(P.get()), q.get(), sizeof(complexnum) * nq);
        sizenum nP = nq;
        for (sizenum k = 0; k < l; ++k) mulLinear(P.get(), nP++, z[k]);
        double res = 0.0;
        for (sizenum t1 = 1; t1 <= d; ++t1) {
            r[t1 - 1] = la::Scale(Sub(P[t1], p[t1]), wt[t1 - 1]);
            if (!Finite(r[t1 - 1])) return kErrInfOrNaN;
            res = std::hypot(res, Mod(r[t1 - 1]));
        }
        // A step that raised the residual before the mark is set is not
        // converging (typically a rank-deficient Jacobian): the caller falls
        // back now rather than after the remaining passes, each of which
        // costs one least-squares solve.
        if (pass > 1 && !mark && res > resPrev) return 1;
        resPrev = res;
        // The weighted Jacobian, column-major for the least-squares solve.
        Aligned<complexnum> Jc;
        if (Jc.alloc(static_cast<int64_t>(d) * l) != kOk) return kErrNoMemory;
        for (sizenum i = 0; i < l; ++i) {
            complexnum *c = Jc.get() + static_cast<int64_t>(i) * d;
            const complexnum zi = z[i];
            if (SafeHypot(zi.re, zi.im) <= 1.0) {
                c[0] = P[0];
                for (sizenum t1 = 1; t1 < d; ++t1) c[t1] = la::Add(P[t1], CMul(zi, c[t1 - 1]));
            } else {
                c[d - 1] = Div(la::Scale(P[d], -1.0), zi);
                for (sizenum t1 = d - 1; t1 >= 1; --t1) c[t1 - 1] = Div(Sub(c[t1], P[t1]), zi);
            }
            for (sizenum t1 = 0; t1 < d; ++t1) c[t1] = la::Scale(c[t1], -static_cast<double>(mu[i]) * wt[t1]);
        }
        CountPolyWork(&PolyWorkCount::refineSolves, 1);
        const errnum rc = polydense::LeastSquaresQrFirst(Jc.get(), d, l, r.get(), dz.get(), &tryQr);
        if (rc == kErrNoConvergence) return 1;
        if (rc < 0) return rc;
        double nu = 0.0;
        for (sizenum i = 0; i < l; ++i) nu = std::hypot(nu, Mod(dz[i]));
        if (nu < 1e-6) mark = true;
        if (pass > 1) {
            if (nu < nuPrev) {
                if (nu * nu / (nuPrev - nu) < 1e-6) mark = true;
            } else if (mark) {
                return 0;
            }
        }
        for (sizenum i = 0; i < l; ++i) z[i] = Sub(z[i], dz[i]);
        nuPrev = nu;
    }
    return mark ? 0 : 1;
}

template <class T>
errnum MultRoots(const T *coeffs, sizenum n, intnum refine, complexnum *sroots, sizenum *scount, complexnum *rroots,
                 intnum *mult, sizenum *rcount, double tol) {
    *scount = 0;
    *rcount = 0;
    if (n < 1) return kErrEmptyInput;
    if (la::HasBad(coeffs, n)) return kErrBadPolynomial;
    if (tol <= 0.0) tol = 1e-10;
    sizenum top = n;
    while (top > 0 && IsZero(coeffs[top - 1])) --top;
    if (top == 0) return kErrZeroPolynomial;
    if (top == 1) return kErrMomentOrder;
    sizenum k = 0;
    while (IsZero(coeffs[k])) ++k;
    const sizenum m = top - k, d = m - 1;
    const T *a = coeffs + k;
    auto appendZero = [&](complexnum *roots, sizenum *cnt, bool withMult) {
        if (k == 0) return;
        roots[*cnt] = {0.0, 0.0};
        if (withMult) mult[*cnt] = k;
        ++*cnt;
    };
    if (m <= 3) {
        sizenum c = 0;
        if (m == 1) {
            sroots[0] = {0.0, 0.0};
            mult[0] = k;
            c = 1;
        } else {
            if (m == 2) {
                sroots[c++] = la::Scale(ToCx(Div(a[0], a[1])), -1.0);
            } else if constexpr (std::is_same_v<T, double>) {
                const double D = a[1] * a[1] - 4.0 * a[0] * a[2];
                if (D < 0.0) {
                    const double re = (-a[1] / a[2]) * 0.5, im = (std::sqrt(-D) / a[2]) * 0.5;
                    sroots[c++] = {re, im};
                    sroots[c++] = {re, -im};
                } else {
                    const double q = a[1] > 0.0 ? -a[1] - std::sqrt(D) : std::sqrt(D) - a[1];
                    sroots[c++] = {(q / a[2]) * 0.5, 0.0};
                    sroots[c++] = {q != 0.0 ? 2.0 * a[0] / q : 0.0, 0.0};
                }
            } else {
                const complexnum disc = Sub(CMul(a[1], a[1]), la::Scale(CMul(a[0], a[2]), 4.0));
                complexnum rt{};
                CxSqrt(&rt.re, &rt.im, disc.re, disc.im);
                const complexnum A = la::Add(a[1], rt), B = Sub(a[1], rt);
                const complexnum q = (B.re * B.re + B.im * B.im) <= (A.re * A.re + A.im * A.im) ? A : B;
                sroots[c++] = la::Scale(Div(q, a[2]), -0.5);
                sroots[c++] = la::Scale(Div(a[0], q), -2.0);
            }
            for (sizenum i = 0; i < c; ++i) mult[i] = 1;
            SortByModulus(sroots, mult, c);
            appendZero(sroots, &c, true);
        }
        std::memcpy(static_cast<void *>(rroots), sroots, sizeof(complexnum) * c);
        *scount = *rcount = c;
        return kOk;
    }

    // Descending, monic; scaled so that the constant term has modulus 1.
    Aligned<T> p;
    if (p.alloc(m) != kOk) return kErrNoMemory;
    auto build = [&] {
        for (sizenum i = 0; i < m; ++i) p[i] = a[m - 1 - i];
        return Monic(p.get(), m);
    };
    errnum rc = build();
    if (rc != kOk) return rc;
    double s = std::pow(Mod(p[d]), 1.0 / d);
    if (s != 1.0) {
        bool ok = true;
        for (sizenum i = 1; i <= d; ++i) {
            p[i] = la::Scale(p[i], 1.0 / std::pow(s, i));
            ok = ok && Finite(p[i]);
        }
        if (!ok) {
            build();
            s = 1.0;
        }
    }
    sizenum l = 0;
    rc = Structure(tol, p.get(), m, sroots, mult, &l);
    if (rc != kOk) return rc;
    if constexpr (std::is_same_v<T, double>) {
        bool paired = true;
        for (sizenum i = 0; i < l && paired;) {
            if (sroots[i].im == 0.0) {
                ++i;
            } else if (i + 1 < l && mult[i] == mult[i + 1]) {
                i += 2;
            } else {
                paired = false;
            }
        }
        if (!paired) {
            if ((rc = polydense::CompanionRoots(p.get(), m, sroots)) != kOk) return rc;
            for (sizenum i = 0; i < d; ++i) mult[i] = 1;
            l = d;
        }
    }
    SortByModulus(sroots, mult, l);
    intnum S = 0;
    for (sizenum i = 0; i < l; ++i) S += mult[i];
    // The sorted roots in the scaled variable, kept for the refinement.
    Aligned<complexnum> z;
    if (z.copyOf(sroots, l) != kOk) return kErrNoMemory;
    if (s != 1.0)
        for (sizenum i = 0; i < l; ++i) sroots[i] = la::Scale(sroots[i], s);
    sizenum sc = l;
    appendZero(sroots, &sc, !refine);
    *scount = sc;
    bool fallback = S != d;
    if (!fallback && !refine) return kOk;
    if (!fallback) {
        Aligned<complexnum> pc;
        if (pc.alloc(m) != kOk) return kErrNoMemory;
        for (sizenum i = 0; i < m; ++i) pc[i] = ToCx(p[i]);
        rc = RefineRoots(pc.get(), d, z.get(), mult, l);
        if (rc < 0) return rc;
        if (rc == 0) {
            for (sizenum i = 0; i < l; ++i) {
                rroots[i] = la::Scale(z[i], s);
                if (sroots[i].im == 0.0 && std::fabs(rroots[i].im) < m * kEps) rroots[i].im = 0.0;
            }
            sizenum rc2 = l;
            appendZero(rroots, &rc2, true);
            *rcount = rc2;
            return kOk;
        }
        fallback = true;
    }
    // Fallback: companion eigenvalues of the unscaled monic polynomial,
    // exactly equal values merged.
    if ((rc = build()) != kOk) return rc;
    Aligned<complexnum> ev;
    Aligned<intnum> em;
    if (ev.alloc(d) != kOk || em.alloc(d + 1) != kOk) return kErrNoMemory;
    if ((rc = polydense::CompanionRoots(p.get(), m, ev.get())) != kOk) return rc;
    sizenum lp = 0;
    for (sizenum i = 0; i < d; ++i) {
        sizenum at = lp;
        for (sizenum r = 0; r < lp; ++r)
            if (ev[r].re == ev[i].re && ev[r].im == ev[i].im) {
                at = r;
                break;
            }
        if (at == lp) {
            ev[lp] = ev[i];
            em[lp++] = 1;
        } else {
            em[at] += 1;
        }
    }
    SortByModulus(ev.get(), em.get(), lp);
    complexnum *dst = refine ? rroots : sroots;
    std::memcpy(static_cast<void *>(dst), ev.get(), sizeof(complexnum) * lp);
    std::memcpy(mult, em.get(), sizeof(intnum) * lp);
    sizenum cnt = lp;
    appendZero(dst, &cnt, true);
    if (refine) {
        *rcount = cnt;
    } else {
        *scount = cnt;
        *rcount = 0;
    }
    return kOk;
}

}  // namespace

floatnum SafeHypot(floatnum a, floatnum b) {
    const double M = std::max(std::fabs(a), std::fabs(b)), mu = std::min(std::fabs(a), std::fabs(b));
    if (M == 0.0) return 0.0;
    const double r = mu / M;
    return M * std::sqrt(r * r + 1.0);
}

errnum TriBackSolveGuarded(const floatnum *R, sizenum n, floatnum *x) { return n < 1 ? kErrEmptyInput : TriBack(R, n, x); }
errnum CxTriBackSolveGuarded(const complexnum *R, sizenum n, complexnum *x) {
    return n < 1 ? kErrEmptyInput : TriBack(R, n, x);
}
errnum MonicByLeading(floatnum *a, sizenum n) { return Monic(a, n); }
errnum CxMonicByLeading(complexnum *a, sizenum n) { return Monic(a, n); }

errnum MultiplicityStructure(floatnum tol, const floatnum *p, sizenum m, complexnum *roots, intnum *multiplicities,
                             sizenum *count) {
    if (m < 4) return kErrEmptyInput;
    return Structure(tol, p, m, roots, multiplicities, count);
}
errnum CxMultiplicityStructure(floatnum tol, const complexnum *p, sizenum m, complexnum *roots,
                               intnum *multiplicities, sizenum *count) {
    if (m < 4) return kErrEmptyInput;
    return Structure(tol, p, m, roots, multiplicities, count);
}

errnum zmMultPolyRoots(const floatnum *coeffs, sizenum n, intnum refine, complexnum *structureRoots,
                       sizenum *structureCount, complexnum *refinedRoots, intnum *multiplicities,
                       sizenum *refinedCount, floatnum tol) {
    return MultRoots(coeffs, n, refine != 0, structureRoots, structureCount, refinedRoots, multiplicities,
                     refinedCount, tol);
}
errnum zmCxMultPolyRoots(const complexnum *coeffs, sizenum n, intnum refine, complexnum *structureRoots,
                         sizenum *structureCount, complexnum *refinedRoots, intnum *multiplicities,
                         sizenum *refinedCount, floatnum tol) {
    return MultRoots(coeffs, n, refine != 0, structureRoots, structureCount, refinedRoots, multiplicities,
                     refinedCount, tol);
}
