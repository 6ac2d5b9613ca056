#include "fitting/fit_lar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "fitting/linear.h"
#include "linalg/products.h"
#include "runtime/alloc.h"
#include "statistics/descriptive.h"

errnum MeanAbsResidual(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *cost) {
    if (n < 1) return kErrEmptyInput;
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) s += w != nullptr ? std::fabs((f[i] - y[i]) * w[i]) : std::fabs(f[i] - y[i]);
    *cost = s / n;
    return kOk;
}

errnum LARWeights(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *out) {
    for (sizenum i = 0; i < n; ++i) out[i] = std::fabs(y[i] - f[i]);
    double m = 0.0;
    const errnum rc = zmMedian(out, n, &m);  // works on a copy
    if (rc < 0) return rc;
    double t = 0.01 * m;
    if (t == 0.0) t = 1e-7;
    for (sizenum i = 0; i < n; ++i) {
        const double c = w != nullptr ? std::fabs(w[i]) : 1.0;
        out[i] = out[i] < t ? c / t : c / out[i];
    }
    return kOk;
}

sizenum WeightedMedianIndex(sizenum *idx, sizenum cnt, const double *key, const double *wt, double total) {
    auto less = [key](sizenum a, sizenum c) { return key[a] < key[c]; };
    const double half = 0.5 * total;
    double run = 0.0;  // weight of the keys below the range [lo, hi)
    sizenum lo = 0, hi = cnt;
    while (hi - lo > 16) {
        const sizenum mid = lo + (hi - lo) / 2;
        std::nth_element(idx + lo, idx + mid, idx + hi, less);
        double left = 0.0;
        for (sizenum t = lo; t < mid; ++t) left += wt[idx[t]];
        if (run + left >= half) {
            hi = mid;
        } else {
            run += left;
            lo = mid;
        }
    }
    std::sort(idx + lo, idx + hi, less);
    for (sizenum t = lo; t < hi; ++t) {
        run += wt[idx[t]];
        if (run >= half) return idx[t];
    }
    return idx[hi - 1];  // half missed by rounding: the largest key
}

namespace {

constexpr double kEps = 2.220446049250313e-16;
// Each vertex costs O(k^3) for its basis inverse; wider designs keep the
// reweighted fit.
constexpr sizenum kMaxDescentColumns = 64;
// Edges tried at a degenerate vertex before it is taken as the minimum.
constexpr int64_t kMaxDegenerateEdges = 256;

// Inverse of the k x k row-major M into inv by Gauss-Jordan elimination
// with partial pivoting; M is destroyed. false when a pivot falls below
// k eps of its column's scale (the basis points are not independent).
bool InvertSmall(double *M, sizenum k, double *inv) {
    for (sizenum i = 0; i < k * k; ++i) inv[i] = 0.0;
    for (sizenum i = 0; i < k; ++i) inv[i * k + i] = 1.0;
    double scale = 0.0;
    for (sizenum i = 0; i < k * k; ++i) scale = std::fmax(scale, std::fabs(M[i]));
    if (!(scale > 0.0) || !std::isfinite(scale)) return false;
    for (sizenum c = 0; c < k; ++c) {
        sizenum p = c;
        for (sizenum r = c + 1; r < k; ++r)
            if (std::fabs(M[r * k + c]) > std::fabs(M[p * k + c])) p = r;
        const double piv = M[p * k + c];
        if (!(std::fabs(piv) > static_cast<double>(k) * kEps * scale)) return false;
        if (p != c)
            for (sizenum j = 0; j < k; ++j) {
                std::swap(M[p * k + j], M[c * k + j]);
                std::swap(inv[p * k + j], inv[c * k + j]);
            }
        for (sizenum j = 0; j < k; ++j) {
            M[c * k + j] /= piv;
            inv[c * k + j] /= piv;
        }
        for (sizenum r = 0; r < k; ++r) {
            if (r == c) continue;
            const double f = M[r * k + c];
            if (f == 0.0) continue;
            for (sizenum j = 0; j < k; ++j) {
                M[r * k + j] -= f * M[c * k + j];
                inv[r * k + j] -= f * inv[c * k + j];
            }
        }
    }
    return true;
}

// Row t of Q (k columns; rows 0..t-1 orthonormal) := row made orthonormal
// to them (Gram-Schmidt, two passes). false when row is zero, not finite or
// within 1e-10 of their span.
bool AppendOrthonormal(double *Q, sizenum t, const double *row, sizenum k) {
    double *v = Q + static_cast<int64_t>(t) * k;
    double norm0 = 0.0;
    for (sizenum j = 0; j < k; ++j) v[j] = row[j], norm0 += row[j] * row[j];
    if (!(norm0 > 0.0) || !std::isfinite(norm0)) return false;
    for (int pass = 0; pass < 2; ++pass)
        for (sizenum q = 0; q < t; ++q) {
            const double *u = Q + static_cast<int64_t>(q) * k;
            double d = 0.0;
            for (sizenum j = 0; j < k; ++j) d += v[j] * u[j];
            for (sizenum j = 0; j < k; ++j) v[j] -= d * u[j];
        }
    double norm = 0.0;
    for (sizenum j = 0; j < k; ++j) norm += v[j] * v[j];
    if (!(norm > 1e-20 * norm0)) return false;
    norm = std::sqrt(norm);
    for (sizenum j = 0; j < k; ++j) v[j] /= norm;
    return true;
}

// Working storage of the vertex descent.
struct Descent {
    const double *H, *y, *w;
    sizenum n, k;
    double *r, *g, *key, *wt, *M, *inv, *coef, *trial, *dir;
    sizenum *idx, *basis, *alt, *pool, *pick;
    unsigned char *in;  // bit 0: in the basis; bit 1: in the edge's point set

    const double *Row(sizenum i) const { return H + static_cast<int64_t>(i) * k; }

    double Cost(const double *c, double *res) const {
        double s = 0.0;
        for (sizenum i = 0; i < n; ++i) {
            double f = 0.0;
            const double *h = Row(i);
            for (sizenum j = 0; j < k; ++j) f += h[j] * c[j];
            res[i] = y[i] - f;
            s += std::fabs(res[i]) * (w != nullptr ? std::fabs(w[i]) : 1.0);
        }
        return s / static_cast<double>(n);
    }

    // The basis rows' inverse into inv and the vertex they interpolate into
    // out; false for a singular basis.
    bool Vertex(const sizenum *b, double *out) {
        for (sizenum i = 0; i < k; ++i)
            for (sizenum j = 0; j < k; ++j) M[i * k + j] = Row(b[i])[j];
        if (!InvertSmall(M, k, inv)) return false;
        for (sizenum i = 0; i < k; ++i) {
            double s = 0.0;
            for (sizenum j = 0; j < k; ++j) s += inv[i * k + j] * y[b[j]];
            out[i] = s;
        }
        return true;
    }

    // Exact minimum along the edge that keeps every basis point but b[j] on
    // the fit: the direction d (column j of the basis inverse) moves the
    // residuals by -t g_i, so the cost is sum |w_i g_i| |r_i / g_i - t|, least
    // at a weighted median of the ratios. Returns the point reached (n when
    // the median is the dropped point itself, i.e. no move).
    sizenum EdgeMinimum(const sizenum *b, sizenum j, double *step) {
        sizenum m = 0;
        double total = 0.0;
        for (sizenum i = 0; i < n; ++i) {
            if (in[i] && i != b[j]) continue;
            double gi = 0.0;
            const double *h = Row(i);
            for (sizenum c = 0; c < k; ++c) gi += h[c] * inv[c * k + j];
            if (i == b[j]) gi = 1.0;  // exactly, by construction
            if (gi == 0.0) continue;
            const double wi = std::fabs(gi) * (w != nullptr ? std::fabs(w[i]) : 1.0);
            if (!(wi > 0.0)) continue;
            key[i] = r[i] / gi;
            if (i == b[j]) key[i] = 0.0;
            wt[i] = wi;
            idx[m++] = i;
            total += wi;
        }
        if (!(total > 0.0) || !std::isfinite(total)) return n;
        const sizenum q = WeightedMedianIndex(idx, m, key, wt, total);
        if (q == b[j] || key[q] == 0.0) return n;
        *step = key[q];
        return q;
    }

    // Minimum along the edge where the rows of S (k - 1 points) stay on
    // the fit: d spans their null space, found by projecting the unit vector
    // farthest from their span. A lower vertex S + {q} is taken (true).
    bool EdgeThrough(const sizenum *S, double *cur) {
        const sizenum m = k - 1;
        for (sizenum t = 0; t < m; ++t)
            if (!AppendOrthonormal(M, t, Row(S[t]), k)) return false;
        double bestNorm = -1.0;
        for (sizenum e = 0; e < k; ++e) {
            double norm = 0.0;
            for (sizenum j = 0; j < k; ++j) {
                double v = j == e ? 1.0 : 0.0;
                for (sizenum q = 0; q < m; ++q) v -= M[q * k + e] * M[q * k + j];
                trial[j] = v;
                norm += v * v;
            }
            if (norm > bestNorm) {
                bestNorm = norm;
                for (sizenum j = 0; j < k; ++j) dir[j] = trial[j];
            }
        }
        for (sizenum t = 0; t < m; ++t) in[S[t]] |= 2;
        sizenum cnt = 0;
        double total = 0.0;
        for (sizenum i = 0; i < n; ++i) {
            if (in[i] & 2) continue;
            double gi = 0.0;
            const double *h = Row(i);
            for (sizenum j = 0; j < k; ++j) gi += h[j] * dir[j];
            const double wi = std::fabs(gi) * (w != nullptr ? std::fabs(w[i]) : 1.0);
            if (!(wi > 0.0)) continue;
            key[i] = r[i] / gi;
            wt[i] = wi;
            idx[cnt++] = i;
            total += wi;
        }
        for (sizenum t = 0; t < m; ++t) in[S[t]] &= 1;
        if (!(total > 0.0) || !std::isfinite(total)) return false;
        const sizenum q = WeightedMedianIndex(idx, cnt, key, wt, total);
        if (key[q] == 0.0) return false;
        for (sizenum t = 0; t < m; ++t) alt[t] = S[t];
        alt[m] = q;
        if (!Vertex(alt, trial)) return false;
        const double c = Cost(trial, g);
        if (!(c < *cur)) return false;
        for (sizenum i = 0; i < n; ++i) in[i] = 0;
        for (sizenum j = 0; j < k; ++j) basis[j] = alt[j], in[alt[j]] = 1;
        for (sizenum j = 0; j < k; ++j) coef[j] = trial[j];
        for (sizenum i = 0; i < n; ++i) r[i] = g[i];
        *cur = c;
        return true;
    }

    // At a vertex whose basis edges all fail: the points whose residuals
    // vanish to rounding (their residuals set to 0), with the basis, give
    // the candidate hyperplanes; every (k - 1)-subset of them spans an edge
    // (at most kMaxDegenerateEdges subsets, the nearest points first). On a
    // move the inverse of the new basis is left in inv.
    bool DegenerateStep(double *cur) {
        double cmax = 0.0;
        for (sizenum j = 0; j < k; ++j) cmax = std::fmax(cmax, std::fabs(coef[j]));
        sizenum m = 0;
        for (sizenum j = 0; j < k; ++j) pool[m++] = basis[j];
        int64_t subsets = k;  // C(m, k - 1), grown as points join
        for (sizenum i = 0; i < n; ++i) {
            if (in[i]) continue;
            // Zero to the rounding of the vertex: its coefficients carry
            // errors of the size of the largest one, not of their own.
            double rowSum = 0.0;
            for (sizenum j = 0; j < k; ++j) rowSum += std::fabs(Row(i)[j]);
            if (!(std::fabs(r[i]) <= 64.0 * kEps * (std::fabs(y[i]) + rowSum * cmax))) continue;
            r[i] = 0.0;
            // C(m + 1, k - 1) = C(m, k - 1) (m + 1) / (m + 2 - k)
            const int64_t grown = subsets * (m + 1) / (m + 2 - k);
            if (grown > kMaxDegenerateEdges) continue;
            pool[m++] = i;
            subsets = grown;
        }
        if (m == k) return false;  // not degenerate: the basis edges decided
        bool residual = false;
        for (sizenum i = 0; i < n && !residual; ++i) residual = r[i] != 0.0;
        if (!residual) return false;  // the data lie on the fit to rounding
        sizenum *S = pool + m;        // the current subset, as indices into pool
        const sizenum sz = k - 1;
        for (sizenum t = 0; t < sz; ++t) S[t] = t;
        for (;;) {
            for (sizenum t = 0; t < sz; ++t) pick[t] = pool[S[t]];
            if (EdgeThrough(pick, cur)) return true;
            sizenum t = sz;
            while (t > 0 && S[t - 1] == m - sz + t - 1) --t;
            if (t == 0) break;
            ++S[t - 1];
            for (sizenum u = t; u < sz; ++u) S[u] = S[u - 1] + 1;
        }
        Vertex(basis, trial);  // restore the inverse of the current basis
        return false;
    }

    // One descent step from the vertex of basis b (inverse in inv, residuals
    // in r, cost *cur): the first edge whose minimum lowers the cost is
    // taken. true when the vertex moved.
    bool Step(sizenum *b, double *cur) {
        for (sizenum j = 0; j < k; ++j) {
            double t = 0.0;
            const sizenum q = EdgeMinimum(b, j, &t);
            if (q == n) continue;
            const sizenum old = b[j];
            b[j] = q;
            if (!Vertex(b, trial)) {
                b[j] = old;
                Vertex(b, trial);  // restores inv
                continue;
            }
            const double c = Cost(trial, g);
            if (c < *cur) {
                in[old] = 0;
                in[q] = 1;
                for (sizenum i = 0; i < k; ++i) coef[i] = trial[i];
                for (sizenum i = 0; i < n; ++i) r[i] = g[i];
                *cur = c;
                return true;
            }
            b[j] = old;
            Vertex(b, trial);
        }
        return false;
    }
};

}  // namespace

errnum L1VertexDescent(const floatnum *H, sizenum n, sizenum k, const floatnum *y, const floatnum *w, floatnum *coef,
                       floatnum *cost) {
    if (k < 1 || n < k || k > kMaxDescentColumns) return kOk;
    Scratch<double> sd;
    Scratch<sizenum> si;
    Scratch<unsigned char> sf;
    const int64_t n64 = n, kk = static_cast<int64_t>(k) * k;
    if (sd.alloc(4 * n64 + 2 * kk + 3 * k) != kOk || si.alloc(2 * n64 + 5 * k) != kOk || sf.alloc(n) != kOk)
        return kErrNoMemory;
    Descent D{};
    D.H = H, D.y = y, D.w = w, D.n = n, D.k = k;
    double *p = sd.get();
    for (double **slot : {&D.r, &D.g, &D.key, &D.wt}) *slot = p, p += n64;
    for (double **slot : {&D.M, &D.inv}) *slot = p, p += kk;
    for (double **slot : {&D.coef, &D.trial, &D.dir}) *slot = p, p += k;
    // The pool holds up to n + k points and the subset of k - 1 behind them.
    D.idx = si.get(), D.basis = D.idx + n, D.alt = D.basis + k, D.pool = D.alt + k, D.pick = D.pool + n + 2 * k;
    D.in = sf.get();
    const double given = D.Cost(coef, D.r);
    if (!std::isfinite(given)) return kOk;
    // Start basis: the points nearest the given fit, taken greedily when
    // their rows are independent of those already chosen (Gram-Schmidt on
    // the rows, kept in M).
    for (sizenum i = 0; i < n; ++i) D.idx[i] = i;
    std::sort(D.idx, D.idx + n, [&](sizenum a, sizenum c) { return std::fabs(D.r[a]) < std::fabs(D.r[c]); });
    sizenum chosen = 0;
    for (sizenum t = 0; t < n && chosen < k; ++t)
        if (AppendOrthonormal(D.M, chosen, D.Row(D.idx[t]), k)) D.basis[chosen++] = D.idx[t];
    if (chosen < k) return kOk;  // rank-deficient design: keep the given fit
    for (sizenum i = 0; i < n; ++i) D.in[i] = 0;
    for (sizenum j = 0; j < k; ++j) D.in[D.basis[j]] = 1;
    if (!D.Vertex(D.basis, D.coef)) return kOk;
    double cur = D.Cost(D.coef, D.r);
    // Each accepted step lowers the cost strictly, so no vertex repeats; the
    // cap only guards against a pathological number of vertices.
    const int64_t cap = 20 * static_cast<int64_t>(n) + 100;
    for (int64_t s = 0; s < cap; ++s) {
        if (D.Step(D.basis, &cur)) continue;
        // Degenerate vertex (more than k residuals vanish): the cost is
        // linear on each cone that the zero-residual hyperplanes cut out
        // around it, and those cones are spanned by the edges where k - 1 of
        // the hyperplanes meet. Only some are basis edges; try the others.
        if (cur == 0.0 || !D.DegenerateStep(&cur)) break;
    }
    if (cur < given) {
        for (sizenum j = 0; j < k; ++j) coef[j] = D.coef[j];
        if (cost != nullptr) *cost = cur;
    } else if (cost != nullptr) {
        *cost = given;
    }
    return kOk;
}

errnum zmGenLARFit(const floatnum *H, sizenum n, sizenum k, const floatnum *y, const floatnum *w, floatnum *coef,
                   floatnum *bestFit, floatnum *cost, floatnum *cov, intnum algorithm, const intnum *limit,
                   floatnum tol, floatnum floor) {
    if (!(tol > 0.0) && !std::isnan(tol)) tol = 1e-4;
    const intnum lim = limit != nullptr ? std::min(*limit, kLARMaxPasses) : 0;
    if (k > n) return kErrModelOrder;
    errnum rc = zmGenLSFit(H, n, k, y, w, coef, nullptr, nullptr, nullptr, algorithm);
    if (rc < 0) return rc;
    rc = zmAxVect(H, n, k, coef, bestFit);
    if (rc < 0) return rc;
    double c0 = 0.0;
    MeanAbsResidual(y, bestFit, w, n, &c0);

    Scratch<double> sa, sb;
    if (sa.alloc(n) != kOk || sb.alloc(n) != kOk) return kErrNoMemory;
    double *A = sa.get();
    double *B = sb.get();
    for (sizenum i = 0; i < n; ++i) B[i] = w != nullptr ? w[i] : 1.0;
    double prev = c0, c = c0;
    for (intnum iter = 0;;) {
        rc = LARWeights(y, bestFit, w, n, A);
        if (rc < 0) return rc;
        rc = zmGenLSFit(H, n, k, y, A, coef, nullptr, nullptr, nullptr, algorithm);
        if (rc < 0) return rc;
        rc = zmAxVect(H, n, k, coef, bestFit);
        if (rc < 0) return rc;
        MeanAbsResidual(y, bestFit, w, n, &c);
        ++iter;
        if (!(iter < lim && std::fabs(prev - c) > tol * prev && prev > floor && c > floor)) break;
        double *t = A;
        A = B;
        B = t;
        prev = c;
    }
    // The best of the last iterate (weights A), the one before (B) and the
    // start (the caller's weights); a later test that holds wins, so ties go
    // to the start first.
    enum { kLast, kA, kB, kStart } pick = kLast;
    if (c <= prev && c <= c0) pick = kA;
    if (prev <= c && prev <= c0) pick = kB;
    if (c0 <= prev && c0 <= c) pick = kStart;
    if (pick != kLast || cov != nullptr) {
        const double *weights = pick == kA ? A : pick == kB ? B : pick == kStart ? w : A;
        double mse = 0.0;
        rc = zmGenLSFit(H, n, k, y, weights, coef, bestFit, &mse, cov, algorithm);
        if (rc < 0) return rc;
    }
    // The reweighting only approaches the minimum (residuals below its
    // threshold keep a finite weight); the exact minimum is a vertex where k
    // residuals vanish, reached by descending from the best iterate.
    if (lim >= 1) {
        double before = 0.0;
        MeanAbsResidual(y, bestFit, w, n, &before);
        double after = before;
        rc = L1VertexDescent(H, n, k, y, w, coef, &after);
        if (rc < 0) return rc;
        if (after < before) {
            rc = zmAxVect(H, n, k, coef, bestFit);
            if (rc < 0) return rc;
        }
    }
    if (cost != nullptr) MeanAbsResidual(y, bestFit, w, n, cost);
    return kOk;
}
