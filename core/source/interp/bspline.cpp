// Least-squares B-spline curve: parameters per point, clamped knots placed by
// averaging the parameters, the p + 1 non-zero basis values per point by the
// Cox-de Boor recurrence, and the banded normal equations solved by band
// Cholesky. Memory is linear in n and in K: the n x K basis matrix is never
// formed, only its p + 1 non-zero values per row.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "interp/interp.h"
#include "linalg/protocol.h"
#include "runtime/alloc.h"
#include "runtime/numeric.h"

namespace {

using la::Aligned;

// Parameters t (n values in [0, 1], non-decreasing) of the data points.
errnum Parameters(const floatnum *x, const floatnum *Y, ptrdiff_t n, ptrdiff_t d, intnum mode, double *t) {
    if (x != nullptr) {
        for (ptrdiff_t k = 0; k + 1 < n; ++k) {
            if (x[k + 1] < x[k]) return kErrEqualAbscissae;
        }
        if (HasBadReal(x, static_cast<int32_t>(n))) return kErrInfOrNaN;
        const double inv = 1.0 / (x[n - 1] - x[0]);
        const bool finite = std::isfinite(inv);
        for (ptrdiff_t k = 0; k < n; ++k) t[k] = finite ? (x[k] - x[0]) * inv : x[k] - x[n - 1];
        return kOk;
    }
    if (mode == 0) {
        for (ptrdiff_t k = 0; k < n; ++k) t[k] = static_cast<double>(k) / static_cast<double>(n - 1);
        t[n - 1] = 1.0;
        return kOk;
    }
    // Cumulative chord lengths (mode 1) or their square roots (mode 2).
    t[0] = 0.0;
    for (ptrdiff_t k = 1; k < n; ++k) {
        double s = 0.0;
        for (ptrdiff_t c = 0; c < d; ++c) {
            const double diff = Y[k * d + c] - Y[(k - 1) * d + c];
            s += diff * diff;
        }
        const double dist = std::sqrt(s);
        t[k] = t[k - 1] + (mode == 1 ? dist : std::sqrt(dist));
    }
    const double total = t[n - 1];
    for (ptrdiff_t k = 1; k + 1 < n; ++k) {
        const double q = t[k] / total;
        t[k] = q <= 1.0 ? q : 1.0;
    }
    t[n - 1] = 1.0;
    return kOk;
}

// Clamped knots u[0 .. m+p+1]: p + 1 zeros, m - p interior knots averaged
// from the parameters, p + 1 ones.
void Knots(const double *t, ptrdiff_t n, ptrdiff_t p, ptrdiff_t m, double *u) {
    for (ptrdiff_t j = 0; j <= p; ++j) {
        u[j] = 0.0;
        u[m + 1 + j] = 1.0;
    }
    const ptrdiff_t interior = m - p;
    for (ptrdiff_t j = 1; j <= interior; ++j) {
        const double s = static_cast<double>(j) * static_cast<double>(n) / static_cast<double>(interior + 1);
        const ptrdiff_t i = static_cast<ptrdiff_t>(s);  // s < n: in range
        const double a = s - static_cast<double>(i);
        const double before = i > 0 ? t[i - 1] : 0.0;
        u[p + j] = (1.0 - a) * before + a * t[i];
    }
}

// Knot span of t: m at the right end, otherwise the s in [p, m] with
// u[s] <= t < u[s+1], found by bisection (u[p] = 0 <= t < u[m+1] = 1 holds
// throughout; capped all the same).
ptrdiff_t Span(const double *u, ptrdiff_t p, ptrdiff_t m, double t) {
    if (t >= u[m + 1]) return m;
    ptrdiff_t low = p, high = m + 1, mid = (low + high) / 2;
    for (int guard = 0; guard < 64 && (t < u[mid] || t >= u[mid + 1]); ++guard) {
        if (t < u[mid]) {
            high = mid;
        } else {
            low = mid;
        }
        mid = (low + high) / 2;
    }
    return mid;
}

// The p + 1 non-zero basis functions of degree p at t on span s (Cox-de Boor
// triangle with left and right differences; work holds 2p values).
void Basis(const double *u, ptrdiff_t p, ptrdiff_t s, double t, double *N, double *work) {
    double *left = work - 1, *right = work + p - 1;  // 1-based: left[1..p], right[1..p]
    N[0] = 1.0;
    for (ptrdiff_t j = 1; j <= p; ++j) {
        left[j] = t - u[s + 1 - j];
        right[j] = u[s + j] - t;
        double saved = 0.0;
        for (ptrdiff_t r = 0; r < j; ++r) {
            const double denom = right[r + 1] + left[j - r];
            const double temp = denom != 0.0 ? N[r] / denom : 0.0;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

}  // namespace

errnum zmBSplineFit(const floatnum *x, floatnum *Y, const floatnum *w, sizenum n, sizenum d, sizenum p, sizenum m,
                    intnum mode, floatnum *bestFit, floatnum *P, floatnum *mse) {
    if (n < 2) return kErrTooFewSamples;
    if (p < 1) return kErrMomentOrder;
    if (m < p) return kErrModelOrder;
    if (static_cast<uint32_t>(mode) > 2u) return kErrSelector;
    if (d < 1) return kErrEmptyInput;
    if (w != nullptr) {
        for (ptrdiff_t k = 0; k < n; ++k) {
            if (w[k] == 0.0) return kErrZeroParameter;
        }
    }
    const ptrdiff_t K = static_cast<ptrdiff_t>(m) + 1, q = static_cast<ptrdiff_t>(p) + 1;
    const int64_t nBasis = la::ElementCount(n, q), nBand = la::ElementCount(K, q), nRhs = la::ElementCount(K, d);
    if (nBasis < 0 || nBand < 0 || nRhs < 0) return kErrNoMemory;
    Scratch<int32_t> span;
    Scratch<double> t, u, basis, work;
    Aligned<double> band, rhs;
    if (span.alloc(n) != kOk || t.alloc(n) != kOk || u.alloc(K + q) != kOk || basis.alloc(nBasis) != kOk ||
        work.alloc(2 * q) != kOk || band.alloc(nBand) != kOk || rhs.alloc(nRhs) != kOk)
        return kErrNoMemory;
    errnum rc = Parameters(x, Y, n, d, mode, t.get());
    if (rc != kOk) return rc;
    Knots(t.get(), n, p, m, u.get());

    // Normal equations N P = R. The upper band of N is stored for dpbsv:
    // element (i, j), j - p <= i <= j, at band[(p + i - j) + j * (p + 1)];
    // R is K x d column-major.
    std::memset(band.get(), 0, static_cast<size_t>(nBand) * sizeof(double));
    std::memset(rhs.get(), 0, static_cast<size_t>(nRhs) * sizeof(double));
    for (ptrdiff_t k = 0; k < n; ++k) {
        const ptrdiff_t s = Span(u.get(), p, m, t[k]);
        span[k] = static_cast<int32_t>(s);
        double *Nk = basis.get() + k * q;
        Basis(u.get(), p, s, t[k], Nk, work.get());
        const double wk = w != nullptr ? std::fabs(w[k]) : 1.0;
        const ptrdiff_t c0 = s - p;
        for (ptrdiff_t b = 0; b < q; ++b) {
            const double wb = wk * Nk[b];
            double *col = band.get() + (c0 + b) * q + p - b;  // row c0 + a at col[a]
            for (ptrdiff_t a = 0; a <= b; ++a) col[a] += wb * Nk[a];
            for (ptrdiff_t c = 0; c < d; ++c) rhs[c * K + c0 + b] += wb * Y[k * d + c];
        }
    }
    if (la::HasBad(band.get(), nBand) || la::HasBad(rhs.get(), nRhs)) return kErrInfOrNaN;
    rc = la::Lapack(kErrNotPositiveDefinite, [&](lapack_int *info) {
        const char uplo = 'U';
        const lapack_int nn = static_cast<lapack_int>(K), kd = p, nr = d, ld = static_cast<lapack_int>(q);
        dpbsv_(&uplo, &nn, &kd, &nr, band.get(), &ld, rhs.get(), &nn, info, la::kOpt);
    });
    if (rc != kOk) return rc;
    for (ptrdiff_t j = 0; j < K; ++j) {
        for (ptrdiff_t c = 0; c < d; ++c) P[j * d + c] = rhs[c * K + j];
    }

    // Fitted points, and the weighted mean squared distance to the data.
    double *fit = bestFit != nullptr ? bestFit : Y;
    double sum = 0.0;
    for (ptrdiff_t k = 0; k < n; ++k) {
        const double *Nk = basis.get() + k * q;
        const ptrdiff_t c0 = span[k] - p;
        double dist = 0.0;
        for (ptrdiff_t c = 0; c < d; ++c) {
            double f = 0.0;
            for (ptrdiff_t j = 0; j < q; ++j) f += Nk[j] * rhs[c * K + c0 + j];
            const double r = f - Y[k * d + c];
            dist += r * r;
            fit[k * d + c] = f;
        }
        sum += (w != nullptr ? std::fabs(w[k]) : 1.0) * dist;
    }
    if (mse != nullptr) *mse = sum / static_cast<double>(n);
    return kOk;
}
