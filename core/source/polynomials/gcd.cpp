// Polynomial GCD from the singular values of stacked shift matrices.
#include "polynomials/gcd.h"
#include "polynomials/dense.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "linalg/lapack.h"
#include "linalg/protocol.h"
#include "runtime/alloc.h"

namespace {

using la::Aligned;
using polydense::LeastSquares;
using polydense::Svd;
using lapack_int = int32_t;

inline bool IsZero(double v) { return v == 0.0; }
inline bool IsZero(const complexnum &v) { return v.re == 0.0 && v.im == 0.0; }
inline double Abs(double v) { return std::fabs(v); }
inline double Abs(const complexnum &v) { return std::hypot(v.re, v.im); }
inline double Neg(double v) { return -v; }
inline complexnum Neg(const complexnum &v) { return {-v.re, -v.im}; }
inline bool Bad(const double *x, sizenum n) { return la::HasBad(x, n); }
inline bool Bad(const complexnum *x, sizenum n) { return la::HasBad(x, n); }
using polydense::Div;

template <class T>
void Monic(T *c, sizenum n) {
    if (n < 1 || IsZero(c[n - 1])) return;
    const T r = Div(la::One<T>(), c[n - 1]);
    for (sizenum k = 0; k + 1 < n; ++k) c[k] = la::Mul(c[k], r);
    c[n - 1] = la::One<T>();
}

// Column-major shift matrix S_K of P1 (L1) and P2 (L2): (L1 + K) x (2K + 2),
// column 2c holds P1 from row c, column 2c + 1 holds P2 from row c.
template <class T>
void ShiftMatrix(const T *P1, sizenum L1, const T *P2, sizenum L2, sizenum K, T *M) {
    const int64_t rows = L1 + K, cols = 2 * static_cast<int64_t>(K) + 2;
    for (int64_t i = 0; i < rows * cols; ++i) M[i] = la::Zero<T>();
    for (sizenum c = 0; c <= K; ++c) {
        for (sizenum i = 0; i < L1; ++i) M[(2 * c) * rows + c + i] = P1[i];
        for (sizenum i = 0; i < L2; ++i) M[(2 * c + 1) * rows + c + i] = P2[i];
    }
}

// Column-major convolution matrix C(c, p) into rows r0.. of a matrix with
// `ld` rows: column j holds c[i] in row r0 + j + i.
template <class T>
void ConvolutionInto(const T *c, sizenum nc, sizenum p, T *M, int64_t ld, int64_t r0) {
    for (sizenum j = 0; j < p; ++j)
        for (sizenum i = 0; i < nc; ++i) M[j * ld + r0 + j + i] = c[i];
}

template <class T>
errnum Gcd(const T *a, sizenum na, const T *b, sizenum nb, T *g, int32_t *ng, T *qa, int32_t *nqa, T *qb,
           int32_t *nqb, double tol) {
    if (nb < 1 || na < 1) return kErrEmptyInput;
    if (Bad(a, na) || Bad(b, nb)) return kErrBadPolynomial;
    const double t = tol > 0.0 || std::isnan(tol) ? tol : 1e-8;
    while (na > 0 && IsZero(a[na - 1])) --na;
    while (nb > 0 && IsZero(b[nb - 1])) --nb;
    if (na < 1 || nb < 1) return kErrZeroPolynomial;
    sizenum z = 0;
    while (z < na && z < nb && IsZero(a[z]) && IsZero(b[z])) ++z;
    const T *ap = a + z, *bp = b + z;
    const sizenum la_ = na - z, lb = nb - z;
    const bool aFirst = la_ >= lb;
    const sizenum L1 = aFirst ? la_ : lb, L2 = aFirst ? lb : la_;
    const sizenum d = L1 - L2;
    Aligned<T> p1, p2, q1, q2;
    if (p1.copyOf(aFirst ? ap : bp, L1) != kOk || p2.copyOf(aFirst ? bp : ap, L2) != kOk || q1.alloc(L1) != kOk ||
        q2.alloc(L2) != kOk)
        return kErrNoMemory;
    Monic(p1.get(), L1);
    Monic(p2.get(), L2);
    sizenum gcount = 1, n1 = L1, n2 = L2;
    errnum result = kOk;
    sizenum found = -1;
    if (L2 > 1) {
        const int64_t maxRows = 2 * static_cast<int64_t>(L1) - 2, maxCols = maxRows;
        Aligned<T> M;
        Aligned<double> s;
        if (M.alloc(maxRows * maxCols) != kOk || s.alloc(maxCols) != kOk) return kErrNoMemory;
        // Whether S_K passes the rank test (its smallest singular value at
        // most t sqrt(2K + 2)). S_(K+1) holds S_K, with a zero row below,
        // as a subset of its columns, and every S_K here is tall or square
        // (K <= L1 - 2), so the smallest singular value cannot grow with K
        // while the bound does: once a K passes, every larger K passes. The
        // first K that passes is therefore found by doubling steps from d
        // and halving, in O(log) SVDs instead of one per K.
        //
        // Each test is screened first: S_last's QR bounds the smallest
        // singular value of every S_K (its first 2K + 2 columns are S_K
        // with zero rows below), and the SVD of S_K is made only when the
        // bound t sqrt(2K + 2) lies inside those bounds, so every answer is
        // the one the SVD gives.
        const sizenum last = L1 - 2;
        if (la::HasBad(p1.get(), L1) || la::HasBad(p2.get(), L2)) return kErrInfOrNaN;
        polydense::LeadingSigmaBounds<T> screen;
        ShiftMatrix(p1.get(), L1, p2.get(), L2, last, M.get());
        if (screen.Factor(M.get(), L1 + last, 2 * last + 2) != kOk) return kErrNoMemory;
        auto passes = [&](sizenum K, bool *ok) -> errnum {
            const lapack_int rows = L1 + K, cols = 2 * K + 2;
            const double bound = t * std::sqrt(static_cast<double>(cols));
            double lo = 0.0, hi = 0.0;
            if (screen.Get(cols, &lo, &hi) && (hi <= bound || lo > bound)) {
                *ok = hi <= bound;
                return kOk;
            }
            ShiftMatrix(p1.get(), L1, p2.get(), L2, K, M.get());
            const errnum rc = Svd(M.get(), rows, cols, s.get(), static_cast<T *>(nullptr));
            *ok = rc == kOk && s[cols - 1] <= bound;
            return rc;
        };
        bool ok = false;
        errnum rc = passes(last, &ok);
        if (rc != kOk) return rc;
        if (ok) {
            // The first passing K lies in (lo, hi]; lo = d - 1 passes never.
            sizenum lo = d - 1, hi = last;
            for (sizenum step = 1; lo + step < hi; step *= 2) {
                if ((rc = passes(lo + step, &ok)) != kOk) return rc;
                if (ok) {
                    hi = lo + step;
                    break;
                }
                lo += step;
            }
            while (hi - lo > 1) {
                const sizenum mid = lo + (hi - lo) / 2;
                if ((rc = passes(mid, &ok)) != kOk) return rc;
                (ok ? hi : lo) = mid;
            }
            found = hi;
        }
        if (found >= 0) {
            const sizenum K = found;
            const lapack_int rows = L1 + K, cols = 2 * K + 2;
            Aligned<T> vt;
            if (vt.alloc(static_cast<int64_t>(cols) * cols) != kOk) return kErrNoMemory;
            ShiftMatrix(p1.get(), L1, p2.get(), L2, K, M.get());
            errnum rc = Svd(M.get(), rows, cols, s.get(), vt.get());
            if (rc != kOk) return rc;
            // v = last column of V = conj of the last row of V^H.
            auto v = [&](sizenum i) { return la::Conj(vt[static_cast<int64_t>(i) * cols + (cols - 1)]); };
            n1 = K + 1;
            n2 = K - d + 1;
            for (sizenum i = 0; i < n1; ++i) q1[i] = Neg(v(2 * i + 1));
            for (sizenum i = 0; i < n2; ++i) q2[i] = v(2 * i);
            Monic(q1.get(), n1);
            Monic(q2.get(), n2);
            gcount = L1 - K;
            const lapack_int m = L1 + L2;
            Aligned<T> A, rhs, x;
            if (A.alloc(static_cast<int64_t>(m) * gcount) != kOk || rhs.alloc(m) != kOk || x.alloc(gcount) != kOk)
                return kErrNoMemory;
            for (int64_t i = 0; i < static_cast<int64_t>(m) * gcount; ++i) A[i] = la::Zero<T>();
            ConvolutionInto(q1.get(), n1, gcount, A.get(), m, 0);
            ConvolutionInto(q2.get(), n2, gcount, A.get(), m, L1);
            std::memcpy(static_cast<void *>(rhs.get()), p1.get(), sizeof(T) * L1);
            std::memcpy(static_cast<void *>(rhs.get() + L1), p2.get(), sizeof(T) * L2);
            rc = LeastSquares(A.get(), m, gcount, rhs.get(), x.get());
            if (rc < 0) return rc;
            result = rc;
            Monic(x.get(), gcount);
            for (sizenum i = 0; i < gcount; ++i) g[z + i] = x[i];
        }
    }
    if (found < 0) {
        gcount = 1;
        g[z] = la::One<T>();
        n1 = L1;
        n2 = L2;
        std::memcpy(static_cast<void *>(q1.get()), p1.get(), sizeof(T) * L1);
        std::memcpy(static_cast<void *>(q2.get()), p2.get(), sizeof(T) * L2);
    }
    for (sizenum i = 0; i < z; ++i) g[i] = la::Zero<T>();
    *ng = gcount + z;
    const T *qA = aFirst ? q1.get() : q2.get();
    const T *qB = aFirst ? q2.get() : q1.get();
    *nqa = aFirst ? n1 : n2;
    *nqb = aFirst ? n2 : n1;
    std::memcpy(static_cast<void *>(qa), qA, sizeof(T) * static_cast<size_t>(*nqa));
    std::memcpy(static_cast<void *>(qb), qB, sizeof(T) * static_cast<size_t>(*nqb));
    return result;
}

}  // namespace

errnum MakeMonic(floatnum *c, sizenum n) {
    Monic(c, n);
    return kOk;
}
errnum CxMakeMonic(complexnum *c, sizenum n) {
    Monic(c, n);
    return kOk;
}

errnum zmPolyGCD(const floatnum *a, sizenum na, const floatnum *b, sizenum nb, floatnum *g, int32_t *ng,
                 floatnum *qa, int32_t *nqa, floatnum *qb, int32_t *nqb, floatnum tol) {
    *ng = *nqa = *nqb = 0;
    return Gcd(a, na, b, nb, g, ng, qa, nqa, qb, nqb, tol);
}

errnum zmCxPolyGCD(const complexnum *a, sizenum na, const complexnum *b, sizenum nb, complexnum *g, int32_t *ng,
                   complexnum *qa, int32_t *nqa, complexnum *qb, int32_t *nqb, floatnum tol) {
    *ng = *nqa = *nqb = 0;
    return Gcd(a, na, b, nb, g, ng, qa, nqa, qb, nqb, tol);
}
