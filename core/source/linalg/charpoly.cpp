/*
 * Maps eigenvectors of a balanced matrix back to those of the original one, and turns eigenvalues
 * into polynomial coefficients or a companion matrix. The back-transformation checks the balancing
 * data, works on a column-major copy and writes the result out once LAPACK has succeeded. The
 * polynomial routines share one expansion, PolyFromRoots: the matrix versions feed it eigenvalues
 * from the eigen solvers, the companion builder feeds it the caller's values.
 */
#include "linalg/charpoly.h"

#include <cmath>

#include "linalg/eigen.h"
#include "linalg/protocol.h"
#include "linalg/square_screen.h"
#include "runtime/alloc.h"

namespace {

using la::Aligned;
using I = lapack_int;

// Overloading on the type of v lets Back serve real and complex vectors; scale is real for both. n
// is also passed as the leading dimension, so the columns of v must be packed without gaps.
void Gebak(char job, char side, I n, I ilo, I ihi, const double *scale, I m, double *v, I *info) {
    dgebak_(&job, &side, &n, &ilo, &ihi, scale, &m, v, &n, info, la::kOpt, la::kOpt);
}
void Gebak(char job, char side, I n, I ilo, I ihi, const double *scale, I m, complexnum *v, I *info) {
    zgebak_(&job, &side, &n, &ilo, &ihi, scale, &m, v, &n, info, la::kOpt, la::kOpt);
}

// What dgebak reads of the balancing data is checked first, so that no
// argument error and no row interchange outside V can arise.
bool BalancingValid(intnum job, sizenum n, sizenum ilo, sizenum ihi, const floatnum *scale) {
    if (ilo < 0 || ihi < ilo || ihi >= n) return false;
    const bool permute = job == 1 || job == 3, scaled = job == 2 || job == 3;
    for (int64_t i = 0; i < n; ++i) {
        // scale mixes two kinds of data: factors inside ilo..ihi, 1-based row numbers outside.
        // With n = 4, ilo = 1, ihi = 2 and job 3, entries 1 and 2 must be finite and positive,
        // entries 0 and 3 whole numbers from 1 to 4.
        const double s = scale[i];
        if (i >= ilo && i <= ihi) {
            if (scaled && !(std::isfinite(s) && s > 0.0)) return false;
        } else if (permute && !(s >= 1.0 && s <= n && s == std::floor(s))) {
            // NaN ends up here too, because the negated test turns its false comparisons into a
            // refusal.
            return false;
        }
    }
    return true;
}

template <class T>
errnum Back(intnum job, intnum side, sizenum n, sizenum ilo, sizenum ihi, const floatnum *scale, sizenum m, T *V,
            T *out) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    // The unsigned comparison also refuses negative jobs, which keeps the index into kJob within
    // its four entries.
    if (static_cast<uint32_t>(job) > 3u) return kErrSelector;
    if (!BalancingValid(job, n, ilo, ihi, scale)) return kErrIndexOutOfRange;
    const int64_t nm = la::ElementCount(n, m);
    if (nm < 0) return kErrNoMemory;
    Aligned<T> v;
    errnum rc = v.alloc(nm);
    if (rc != kOk) return rc;
    la::ToColumnMajor(V, n, m, m, v.get(), n);
    static const char kJob[] = {'N', 'P', 'S', 'B'};
    // LAPACK counts rows from 1, hence ilo + 1 and ihi + 1. dgebak has no numerical failure, so an
    // error is reported as internal.
    rc = la::Lapack(kErrInternal, [&](I *info) {
        Gebak(kJob[job], side == 0 ? 'R' : 'L', n, ilo + 1, ihi + 1, scale, m, v.get(), info);
    });
    if (rc != kOk) return rc;
    la::FromColumnMajor(v.get(), n, m, n, out != nullptr ? out : V, m);
    return kOk;
}

}  // namespace

errnum zmEigenVBack(intnum job, intnum side, sizenum n, sizenum ilo, sizenum ihi, const floatnum *scale, sizenum m,
                    floatnum *V, floatnum *out) {
    return Back(job, side, n, ilo, ihi, scale, m, V, out);
}
errnum zmCxEigenVBack(intnum job, intnum side, sizenum n, sizenum ilo, sizenum ihi, const floatnum *scale, sizenum m,
                      complexnum *V, complexnum *out) {
    return Back(job, side, n, ilo, ihi, scale, m, V, out);
}

// Multiplies in one root per pass, with prod holding the finished product of the previous pass.
// Roots 2 and 3 give {1}, then {-2, 1}, then {6, -5, 1}. coefficients needs n + 1 elements and
// must not overlap roots, since it is rewritten on each pass.
errnum PolyFromRoots(const complexnum *roots, sizenum n, complexnum *coefficients, int32_t *count) {
    if (count != nullptr) *count = 0;
    Scratch<complexnum> prod;
    errnum rc = prod.allocZero(int64_t{n < 0 ? 0 : n} + 3);
    if (rc != kOk) return rc;
    if (n < 1) return kOk;
    prod[0] = {1.0, 0.0};
    for (int64_t k = 0; k < n; ++k) {
        // (x - r) times the running product of degree k.
        const complexnum r = roots[k];
        coefficients[k + 1] = prod[k];
        for (int64_t j = k; j >= 1; --j) {
            const complexnum t = la::Mul(r, prod[j]);
            coefficients[j] = {prod[j - 1].re - t.re, prod[j - 1].im - t.im};
        }
        const complexnum t = la::Mul(r, prod[0]);
        coefficients[0] = {-t.re, -t.im};
        for (int64_t j = 0; j <= k + 1; ++j) prod[j] = coefficients[j];
    }
    if (count != nullptr) *count = n + 1;
    return kOk;
}

errnum zmMatrixCharacteristicPoly(const floatnum *A, sizenum n, floatnum *coefficients) {
    int64_t nn = 0;
    if (const errnum bad = la::SquareScreen(A, n, &nn); bad != kOk) return bad;
    Scratch<complexnum> buf;  // eigenvalues, then the coefficients
    errnum rc = buf.alloc(2 * int64_t{n} + 1);
    if (rc == kOk) rc = zmEigenValueVector(A, n, 0, buf.get(), nullptr);
    int32_t count = 0;
    // Roots lie in buf[0..n-1] and coefficients in buf[n..2n], so the expansion does not overwrite
    // roots it has yet to read.
    if (rc == kOk) rc = PolyFromRoots(buf.get(), n, buf.get() + n, &count);
    if (rc != kOk) return rc;
    // Complex eigenvalues of a real matrix come in conjugate pairs, so the exact coefficients are
    // real and the dropped imaginary parts are rounding residue.
    for (int64_t k = 0; k <= n; ++k) coefficients[k] = buf[n + k].re;
    return kOk;
}

errnum zmCxMatrixCharacteristicPoly(complexnum *A, sizenum n, complexnum *coefficients) {
    if (n < 1) return kErrEmptyInput;
    Scratch<complexnum> w;
    errnum rc = w.alloc(n);
    if (rc == kOk) rc = CxEigenGeneral(A, n, 0, w.get(), nullptr);
    int32_t count = 0;
    if (rc == kOk) rc = PolyFromRoots(w.get(), n, coefficients, &count);
    return rc;
}

// For M to have the given eigenvalues, the non-real ones must come in conjugate pairs, because M
// keeps just the real parts of the coefficients. Values 2 and 3 give c = {6, -5, 1} and the rows
// (0, 1) and (-6, 5), with trace 5 and determinant 6.
errnum zmCreateMatrixFromEVs(const complexnum *values, sizenum n, floatnum *M) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    Scratch<complexnum> c;
    errnum rc = c.alloc(int64_t{n} + 1);
    int32_t count = 0;
    if (rc == kOk) rc = PolyFromRoots(values, n, c.get(), &count);
    if (rc != kOk) return rc;
    for (int64_t k = 0; k < nn; ++k) M[k] = 0.0;
    for (int64_t i = 0; i + 1 < n; ++i) M[i * n + i + 1] = 1.0;
    for (int64_t j = 0; j < n; ++j) M[(n - 1) * n + j] = -c[j].re;
    return kOk;
}
