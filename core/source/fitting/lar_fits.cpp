#include "fitting/lar_fits.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstdint>

#include "fitting/bounded_line.h"
#include "fitting/fit_lar.h"
#include "fitting/iteration_cap.h"
#include "fitting/linear.h"
#include "fitting/models.h"
#include "runtime/alloc.h"

namespace {

inline void Exchange(double *a, double *c, sizenum i, sizenum j) {
    const double t = a[i];
    a[i] = a[j];
    a[j] = t;
    const double u = c[i];
    c[i] = c[j];
    c[j] = u;
}

// The gradient steps all refits of the Gaussian fit may take together: the
// tests' fits use at most about 19 000. For n points the work budget of
// iteration_cap.h lowers it to 2^24 / (kGaussStepUnits n) (about 4000 at
// 256 points, 0.3 s under instrumentation).
constexpr int32_t kGaussRefitSteps = 40000;
constexpr int64_t kGaussStepUnits = 16;
// The cost of one Gauss-Newton step's small SVD solve (with its workspace),
// in point evaluations, for the exponential and power refits' budget.
constexpr int64_t kLARSolveUnits = 2048;

// The iteration budget of a model start or refit: the caller's limit held
// at the pass cap, times factor (a negative limit stays negative).
intnum InnerLimit(intnum limit, intnum factor) { return limit < 0 ? limit : std::min(limit, kLARMaxPasses) * factor; }

// The reweighting loop every fit of this file shares. np parameters; start
// fills p (the start); step moves p given the fit f of p; eval gives the
// model at one x. The loop keeps the best of the start, the last and the
// next-to-last iterate.
// When the loop ran, finish(out, costOf) may replace the chosen parameters
// by better ones (costOf(q, &c) gives the cost of parameters q).
template <class Start, class Step, class Eval, class Finish>
errnum LARLoop(int np, const double *x, double *y, const double *w, sizenum n, double *bestFit, double *out,
               double *cost, intnum *iterations, double tol, double floor, Start start, Step step, Eval eval,
               Finish finish) {
    if (!(tol > 0.0) && !std::isnan(tol)) tol = 1e-4;
    if (!(floor > 0.0) && !std::isnan(floor)) floor = 1e-12;
    double p0[3] = {0, 0, 0}, p[3], pp[3];
    errnum rc = start(p0);
    if (rc < 0) return rc;
    Scratch<double> fs;
    if (fs.alloc(n) != kOk) return kErrNoMemory;
    double *f = fs.get();
    auto costOf = [&](const double *q, double *c) {
        for (sizenum i = 0; i < n; ++i) f[i] = eval(q, x[i]);
        return MeanAbsResidual(y, f, w, n, c);
    };
    double c0 = 0.0;
    rc = costOf(p0, &c0);
    if (rc < 0) return rc;
    for (int j = 0; j < np; ++j) p[j] = pp[j] = p0[j];
    double c = c0, prev = c0;
    const intnum limit = std::min(*iterations, kLARMaxPasses);
    intnum k = 0;
    const bool iterate = !(limit < 1 || std::fabs(2 * c0 - c0) <= tol * 2 * c0 || c0 <= floor || 2 * c0 <= c0);
    while (iterate) {
        for (int j = 0; j < np; ++j) pp[j] = p[j];
        prev = c;
        rc = step(p, f);  // f holds the fit of p here
        if (rc < 0) return rc;
        rc = costOf(p, &c);
        if (rc < 0) return rc;
        ++k;
        if (k >= limit) break;
        if (!(std::fabs(prev - c) > tol * prev && c > floor && c < prev)) break;
    }
    *iterations = k;
    const double *pick = nullptr;
    double chosen = 0.0;
    if (c <= prev && c <= c0) pick = p, chosen = c;
    if (prev <= c && prev <= c0) pick = pp, chosen = prev;
    if (c0 <= prev && c0 <= c) pick = p0, chosen = c0;
    if (pick == nullptr) return kErrInfOrNaN;  // every candidate cost is NaN
    for (int j = 0; j < np; ++j) out[j] = pick[j];
    if (iterate) {
        rc = finish(out, costOf);
        if (rc < 0) return rc;
        rc = costOf(out, &chosen);
        if (rc < 0) return rc;
    }
    if (bestFit != nullptr || cost != nullptr) {
        double *dst = bestFit != nullptr ? bestFit : y;
        for (sizenum i = 0; i < n; ++i) dst[i] = eval(out, x[i]);
    }
    if (cost != nullptr) *cost = chosen;
    return kOk;
}

}  // namespace

errnum SortWithCompanion(floatnum *a, floatnum *c, sizenum n, intnum *stack, intnum stackSize) {
    sizenum l = 0, r = n - 1;
    intnum count = 0;
    for (;;) {
        if (r - l < 7) {
            for (sizenum j = l + 1; j <= r; ++j) {
                const double key = a[j], comp = c[j];
                sizenum i = j - 1;
                for (; i >= l && a[i] > key; --i) {
                    a[i + 1] = a[i];
                    c[i + 1] = c[i];
                }
                a[i + 1] = key;
                c[i + 1] = comp;
            }
            if (count == 0) return kOk;
            r = stack[count];
            l = stack[count - 1];
            count -= 2;
            continue;
        }
        const sizenum mid = l + (r - l) / 2;
        Exchange(a, c, mid, l + 1);
        if (a[l] > a[r]) Exchange(a, c, l, r);
        if (a[l + 1] > a[r]) Exchange(a, c, l + 1, r);
        if (a[l] > a[l + 1]) Exchange(a, c, l, l + 1);
        sizenum i = l + 1, j = r;
        const double pivot = a[l + 1], pc = c[l + 1];
        for (;;) {
            do ++i;
            while (a[i] < pivot);
            do --j;
            while (a[j] > pivot);
            if (j < i) break;
            Exchange(a, c, i, j);
        }
        a[l + 1] = a[j];
        c[l + 1] = c[j];
        a[j] = pivot;
        c[j] = pc;
        count += 2;
        if (count > stackSize) return kErrKernelWeights;
        if (r - i + 1 >= j - l) {
            stack[count] = r;
            stack[count - 1] = i;
            r = j - 1;
        } else {
            stack[count] = j - 1;
            stack[count - 1] = l;
            l = i;
        }
    }
}

double SortedWeightedMedian(const double *keys, const double *weights, sizenum n) {
    double total = 0.0;
    for (sizenum i = 0; i < n; ++i) total += weights[i];
    if (n < 1) return NAN;
    if (!(total > 0.0) || !std::isfinite(total)) return keys[(n - 1) / 2];
    const double half = 0.5 * total;
    double run = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        run += weights[i];
        if (run >= half) return keys[i];
    }
    return keys[n - 1];
}

namespace {

// The least-absolute-residual line y ~ q[0] t_i + q[1] (t_i = t(i)) by the
// vertex descent from q; q changes only to a line of lower cost.
template <class Abscissa>
errnum ExactLine(Abscissa t, const double *y, const double *w, sizenum n, double *q) {
    Scratch<double> hs;
    if (hs.alloc(2 * static_cast<int64_t>(n)) != kOk) return kErrNoMemory;
    double *H = hs.get();
    for (sizenum i = 0; i < n; ++i) {
        H[2 * static_cast<int64_t>(i)] = t(i);
        H[2 * static_cast<int64_t>(i) + 1] = 1.0;
    }
    return L1VertexDescent(H, n, 2, y, w, q, nullptr);
}

inline double ClampTo(double v, const double *upper, const double *lower, int j) {
    if (upper == nullptr) return v;
    return v < lower[j] ? lower[j] : v > upper[j] ? upper[j] : v;
}

// The weighted-median line; with a box (upper, lower) the start is the
// bounded least-squares line and every step is clamped into the box. When
// the loop ran, an exact finish follows: the vertex descent of the L1
// problem (the best line passes through two data points, and every step of
// the descent is the best line through one of them), then, with a box whose
// interior misses that minimum, the best point of the box's edges (the
// constrained minimum of a convex function lies on the boundary then; each
// edge is one weighted median, clamped).
errnum MedianLine(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                  const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept, floatnum *cost,
                  intnum *iterations, floatnum tol, floatnum floor) {
    auto eval = [](const double *p, double xi) { return p[0] * xi + p[1]; };
    double out[2] = {0.0, 0.0};
    sizenum nonzero = 0;
    for (sizenum i = 0; i < n; ++i) nonzero += x[i] != 0.0 ? 1 : 0;
    Scratch<double> ks, ws;
    Scratch<intnum> st;
    const int64_t stackSize = 2 * static_cast<int64_t>(n) / 7 + 2;
    auto start = [&](double *p) -> errnum {
        const errnum rc = upper != nullptr ? zmBoundLinearFit(x, y, w, n, upper, lower, nullptr, &p[0], &p[1], nullptr)
                                           : zmLinFit(x, y, n, w, nullptr, &p[0], &p[1], nullptr);
        if (rc < 0) return rc;
        if (nonzero == 0) return kErrContingencySize;  // no point carries the slope
        if (ks.alloc(n) != kOk || ws.alloc(n) != kOk || st.alloc(stackSize + 1) != kOk) return kErrNoMemory;
        return rc;
    };
    // The best slope for intercept b (points at x = 0 left out) and the best
    // intercept for slope s, each clamped into the box.
    auto slopeFor = [&](double b, double *s) -> errnum {
        double *key = ks.get(), *wt = ws.get();
        sizenum m = 0;
        for (sizenum i = 0; i < n; ++i) {
            if (x[i] == 0.0) continue;
            key[m] = (y[i] - b) / x[i];
            wt[m++] = std::fabs(x[i]) * (w != nullptr ? std::fabs(w[i]) : 1.0);
        }
        const errnum rc = SortWithCompanion(key, wt, m, st.get(), static_cast<intnum>(stackSize));
        if (rc < 0) return rc;
        *s = ClampTo(SortedWeightedMedian(key, wt, m), upper, lower, 0);
        return kOk;
    };
    auto interceptFor = [&](double s, double *b) -> errnum {
        double *key = ks.get(), *wt = ws.get();
        for (sizenum i = 0; i < n; ++i) {
            key[i] = y[i] - s * x[i];
            wt[i] = w != nullptr ? std::fabs(w[i]) : 1.0;
        }
        const errnum rc = SortWithCompanion(key, wt, n, st.get(), static_cast<intnum>(stackSize));
        if (rc < 0) return rc;
        *b = ClampTo(SortedWeightedMedian(key, wt, n), upper, lower, 1);
        return kOk;
    };
    auto step = [&](double *p, const double *) -> errnum {
        errnum rc = slopeFor(p[1], &p[0]);
        if (rc < 0) return rc;
        return interceptFor(p[0], &p[1]);
    };
    auto finish = [&](double *p, auto &&costOf) -> errnum {
        double best = 0.0, c = 0.0, q[2] = {p[0], p[1]};
        errnum rc = costOf(p, &best);
        if (rc < 0) return rc;
        rc = ExactLine([&](sizenum i) { return x[i]; }, y, w, n, q);
        if (rc < 0) return rc;
        auto consider = [&](double s, double b) -> errnum {
            const double cand[2] = {s, b};
            const errnum e = costOf(cand, &c);
            if (e < 0) return e;
            if (c < best) best = c, p[0] = s, p[1] = b;
            return kOk;
        };
        const bool inside =
            upper == nullptr || (q[0] >= lower[0] && q[0] <= upper[0] && q[1] >= lower[1] && q[1] <= upper[1]);
        if (inside) return consider(q[0], q[1]);
        for (int side = 0; side < 2; ++side) {
            const double sb = side == 0 ? lower[0] : upper[0];
            const double bb = side == 0 ? lower[1] : upper[1];
            double v = 0.0;
            if (std::isfinite(sb)) {
                if ((rc = interceptFor(sb, &v)) < 0 || (rc = consider(sb, v)) < 0) return rc;
            }
            if (std::isfinite(bb)) {
                if ((rc = slopeFor(bb, &v)) < 0 || (rc = consider(v, bb)) < 0) return rc;
            }
        }
        return kOk;
    };
    const errnum rc = LARLoop(2, x, y, w, n, bestFit, out, cost, iterations, tol, floor, start, step, eval, finish);
    if (rc < 0) return rc;
    *slope = out[0];
    *intercept = out[1];
    return rc;
}

}  // namespace

errnum zmLARLinearFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *slope,
                      floatnum *intercept, floatnum *cost, intnum *iterations, floatnum tol, floatnum floor) {
    if (n < 2) return kErrTooFewSamples;
    if (n == 2) {
        const double d = x[0] - x[1];
        const double p[2] = {(y[0] - y[1]) / d, (y[1] * x[0] - y[0] * x[1]) / d};
        *iterations = 0;
        *slope = p[0];
        *intercept = p[1];
        if (bestFit != nullptr || cost != nullptr) {
            double *dst = bestFit != nullptr ? bestFit : y;
            for (sizenum i = 0; i < 2; ++i) dst[i] = p[0] * x[i] + p[1];
        }
        if (cost != nullptr) *cost = 0.0;
        return kOk;
    }
    return MedianLine(x, y, w, n, nullptr, nullptr, bestFit, slope, intercept, cost, iterations, tol, floor);
}

errnum BoundedLARLine(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, const floatnum *upper,
                      const floatnum *lower, floatnum *bestFit, floatnum *slope, floatnum *intercept, floatnum *cost,
                      intnum *iterations, floatnum tol, floatnum floor) {
    return MedianLine(x, y, w, n, upper, lower, bestFit, slope, intercept, cost, iterations, tol, floor);
}

namespace {

// The models a·g(x; q) whose amplitude a enters linearly: for fixed shape
// parameters q the L1 cost is minimised over a exactly by the weighted
// median of y_i / g_i with weights |w_i g_i| (points with g_i = 0 add the
// constant |w_i y_i|). Profile holds the working storage of that inner
// minimum; cost(q) is the mean absolute residual at the best a, +inf when
// a basis value is not finite.
struct Profile {
    const double *y = nullptr, *w = nullptr;
    sizenum n = 0;
    Scratch<double> gs, ks, ws;
    Scratch<sizenum> is;
    sizenum median = 0;  // the point the best a passes through (when any)

    errnum init() {
        return gs.alloc(n) != kOk || ks.alloc(n) != kOk || ws.alloc(n) != kOk || is.alloc(n) != kOk ? kErrNoMemory
                                                                                                    : kOk;
    }
    // basis(i) gives g_i; returns the cost and the best amplitude in *a.
    template <class Basis>
    double cost(Basis basis, double *a) {
        double *g = gs.get(), *key = ks.get(), *wt = ws.get();
        sizenum *idx = is.get();
        sizenum m = 0;
        double total = 0.0;
        for (sizenum i = 0; i < n; ++i) {
            g[i] = basis(i);
            if (!std::isfinite(g[i])) return HUGE_VAL;
            wt[i] = std::fabs(g[i]) * (w != nullptr ? std::fabs(w[i]) : 1.0);
            if (g[i] == 0.0 || !(wt[i] > 0.0)) continue;
            key[i] = y[i] / g[i];
            idx[m++] = i;
            total += wt[i];
        }
        *a = 0.0;
        median = n;
        if (m > 0 && total > 0.0 && std::isfinite(total)) {
            median = WeightedMedianIndex(idx, m, key, wt, total);
            *a = key[median];
        }
        double s = 0.0;
        for (sizenum i = 0; i < n; ++i)
            s += w != nullptr ? std::fabs((*a * g[i] - y[i]) * w[i]) : std::fabs(*a * g[i] - y[i]);
        s /= n;
        return std::isnan(s) ? HUGE_VAL : s;
    }
};

// The best b of a·g(x; b): from b0 a bracket (steps doubling from
// 1% of max(|b0|, scale), at most 100), golden section down to the spacing
// of doubles (at most 200 steps), then the breakpoints of the profile near
// the minimum: the b at which the curve through the median point also
// passes through another point (through(m, j), NaN when none), the three
// nearest on each side, exactly, repeated while one lowers the cost (at
// most 8 rounds). p = (a, b) receives the best point found when it lowers
// the cost of p.
template <class BasisAt, class Through>
errnum ProfileFinish1(const double *y, const double *w, sizenum n, double scale, BasisAt basisAt, Through through,
                      double *p, double current) {
    Profile pr;
    pr.y = y, pr.w = w, pr.n = n;
    if (pr.init() != kOk) return kErrNoMemory;
    double bestB = p[1], bestA = p[0], best = current;
    auto f = [&](double b) {
        double a = 0.0;
        const double c = pr.cost([&](sizenum i) { return basisAt(i, b); }, &a);
        if (c < best) best = c, bestA = a, bestB = b;
        return c;
    };
    const double b0 = p[1];
    if (!std::isfinite(b0)) return kOk;
    double h = 0.01 * std::fmax(std::fabs(b0), scale);
    double f0 = f(b0), lo = b0 - h, hi = b0 + h;
    const double fr = f(hi), fl = f(lo);
    if (fr < f0 || fl < f0) {
        // Walk downhill until the cost rises again.
        const double dir = fr < fl ? 1.0 : -1.0;
        double prevB = b0, midB = b0 + dir * h, midF = dir > 0 ? fr : fl;
        for (int k = 0; k < 100; ++k) {
            h *= 2.0;
            const double nb = midB + dir * h, nf = f(nb);
            if (!(nf < midF)) {
                lo = std::fmin(prevB, nb), hi = std::fmax(prevB, nb);
                break;
            }
            prevB = midB, midB = nb, midF = nf;
            lo = std::fmin(prevB, midB), hi = std::fmax(prevB, midB);
        }
    }
    (void)f0;
    const double r = 0.3819660112501051;
    double u = lo + r * (hi - lo), v = hi - r * (hi - lo);
    double fu = f(u), fv = f(v);
    for (int k = 0; k < 200 && hi - lo > 4e-16 * (std::fabs(lo) + std::fabs(hi)) + 1e-300; ++k) {
        if (fu <= fv) {
            hi = v, v = u, fv = fu;
            u = lo + r * (hi - lo);
            fu = f(u);
        } else {
            lo = u, u = v, fu = fv;
            v = hi - r * (hi - lo);
            fv = f(v);
        }
    }
    for (int round = 0; round < 8; ++round) {
        const double before = best;
        f(bestB);  // sets the median point of the best b
        const sizenum m = pr.median;
        if (m >= n) break;
        double below[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, above[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
        const double centre = bestB;
        for (sizenum j = 0; j < n; ++j) {
            if (j == m) continue;
            double t = through(m, j);
            if (!std::isfinite(t)) continue;
            double *side = t < centre ? below : above;
            const bool lower = t < centre;
            for (int s = 0; s < 3; ++s) {
                if (lower ? t > side[s] : t < side[s]) std::swap(t, side[s]);
            }
        }
        for (int s = 0; s < 3; ++s) {
            if (std::isfinite(below[s])) f(below[s]);
            if (std::isfinite(above[s])) f(above[s]);
        }
        if (!(best < before)) break;
    }
    if (best < current) p[0] = bestA, p[1] = bestB;
    return kOk;
}

}  // namespace

namespace {

// The Gaussian a·exp(-(x - c)^2 / (2 s^2)) with a profiled out: its cost
// over (c, s). q receives nothing; best keeps the lowest point seen.
struct GaussProfile {
    const double *x;
    Profile pr;
    double best = HUGE_VAL, bestQ[3] = {0, 0, 0};
    double operator()(double c, double s) {
        if (!(s != 0.0) || !std::isfinite(s) || !std::isfinite(c)) return HUGE_VAL;
        double a = 0.0;
        const double v = pr.cost(
            [&](sizenum i) {
                const double z = (x[i] - c) / s;
                return std::exp(-0.5 * z * z);
            },
            &a);
        if (v < best) best = v, bestQ[0] = a, bestQ[1] = c, bestQ[2] = s;
        return v;
    }
};

// Nelder-Mead over (c, s) from (c0, s0), first steps 10% of |s0|; at most
// 400 evaluations, ending when the simplex has shrunk to the spacing of
// doubles or its costs agree to 1e-15 relative.
void NelderMead2(GaussProfile &g, double c0, double s0) {
    double P[3][2] = {{c0, s0}, {c0 + 0.1 * std::fabs(s0), s0}, {c0, 1.1 * s0}};
    double F[3];
    for (int i = 0; i < 3; ++i) F[i] = g(P[i][0], P[i][1]);
    for (int evals = 3; evals < 400;) {
        // Order the vertices: lo best, hi worst, mid between.
        int o[3] = {0, 1, 2};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2 - i; ++j)
                if (F[o[j + 1]] < F[o[j]]) std::swap(o[j], o[j + 1]);
        const int lo = o[0], mid = o[1], hi = o[2];
        const double size = std::fmax(std::fabs(P[hi][0] - P[lo][0]), std::fabs(P[hi][1] - P[lo][1]));
        const double scale = std::fabs(P[lo][0]) + std::fabs(P[lo][1]);
        if (!(size > 4e-16 * scale) || (!(F[hi] - F[lo] > 1e-15 * F[lo]) && F[hi] < HUGE_VAL)) break;
        double m[2], r[2];
        for (int j = 0; j < 2; ++j) m[j] = 0.5 * (P[lo][j] + P[mid][j]), r[j] = 2.0 * m[j] - P[hi][j];
        const double fr = g(r[0], r[1]);
        ++evals;
        if (fr < F[lo]) {
            double e[2] = {3.0 * m[0] - 2.0 * P[hi][0], 3.0 * m[1] - 2.0 * P[hi][1]};
            const double fe = g(e[0], e[1]);
            ++evals;
            if (fe < fr)
                P[hi][0] = e[0], P[hi][1] = e[1], F[hi] = fe;
            else
                P[hi][0] = r[0], P[hi][1] = r[1], F[hi] = fr;
            continue;
        }
        if (fr < F[mid]) {
            P[hi][0] = r[0], P[hi][1] = r[1], F[hi] = fr;
            continue;
        }
        double k[2];
        const bool outside = fr < F[hi];
        for (int j = 0; j < 2; ++j) k[j] = outside ? 0.5 * (m[j] + r[j]) : 0.5 * (m[j] + P[hi][j]);
        const double fk = g(k[0], k[1]);
        ++evals;
        if (fk < (outside ? fr : F[hi])) {
            P[hi][0] = k[0], P[hi][1] = k[1], F[hi] = fk;
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            if (i == lo) continue;
            for (int j = 0; j < 2; ++j) P[i][j] = 0.5 * (P[i][j] + P[lo][j]);
            F[i] = g(P[i][0], P[i][1]);
            ++evals;
        }
    }
}

// The Gaussians through three points of the best fit's smallest residuals
// (log|y| is a parabola in x with a negative leading coefficient): a
// minimum of the L1 cost where three residuals vanish is one of them.
void GaussVertices(GaussProfile &g, const double *y, sizenum n) {
    for (int round = 0; round < 4; ++round) {
        const double before = g.best, a = g.bestQ[0], c = g.bestQ[1], s = g.bestQ[2];
        sizenum near[5];
        double res[5];
        int cnt = 0;
        for (sizenum i = 0; i < n; ++i) {
            const double z = (g.x[i] - c) / s;
            double r = std::fabs(y[i] - a * std::exp(-0.5 * z * z));
            sizenum id = i;
            if (!(y[i] != 0.0) || !std::isfinite(r)) continue;
            for (int t = 0; t < cnt; ++t)
                if (r < res[t]) std::swap(r, res[t]), std::swap(id, near[t]);
            if (cnt < 5) res[cnt] = r, near[cnt++] = id;
        }
        for (int i = 0; i < cnt; ++i)
            for (int j = i + 1; j < cnt; ++j)
                for (int k = j + 1; k < cnt; ++k) {
                    const sizenum u = near[i], v = near[j], t = near[k];
                    if ((y[u] > 0) != (y[v] > 0) || (y[u] > 0) != (y[t] > 0)) continue;
                    const double x1 = g.x[u], x2 = g.x[v], x3 = g.x[t];
                    const double l1 = std::log(std::fabs(y[u])), l2 = std::log(std::fabs(y[v])),
                                 l3 = std::log(std::fabs(y[t]));
                    // Divided differences of the parabola through the three points.
                    const double d12 = (l2 - l1) / (x2 - x1), d23 = (l3 - l2) / (x3 - x2);
                    const double gam = (d23 - d12) / (x3 - x1), beta = d12 - gam * (x1 + x2);
                    if (!(gam < 0.0) || !std::isfinite(beta)) continue;
                    g(-beta / (2.0 * gam), std::sqrt(-0.5 / gam));
                }
        if (!(g.best < before)) break;
    }
}

// A start that one outlier cannot move: the peak of the running median of
// three of y in x order, its half-height crossings giving the width.
errnum MedianPeak(const double *x, const double *y, sizenum n, double *c, double *s) {
    Scratch<sizenum> os;
    Scratch<double> ms;
    if (os.alloc(n) != kOk || ms.alloc(n) != kOk) return kErrNoMemory;
    sizenum *o = os.get();
    double *m = ms.get();
    for (sizenum i = 0; i < n; ++i) o[i] = i;
    std::sort(o, o + n, [x](sizenum a, sizenum b) { return x[a] < x[b]; });
    for (sizenum i = 0; i < n; ++i) {
        if (i == 0 || i + 1 == n) {
            m[i] = y[o[i]];
            continue;
        }
        const double a = y[o[i - 1]], b = y[o[i]], d = y[o[i + 1]];
        m[i] = std::fmax(std::fmin(a, b), std::fmin(std::fmax(a, b), d));
    }
    sizenum p = 0;
    for (sizenum i = 1; i < n; ++i)
        if (std::fabs(m[i]) > std::fabs(m[p])) p = i;
    const double half = 0.5 * std::fabs(m[p]);
    sizenum l = p, r = p;
    while (l > 0 && std::fabs(m[l]) > half) --l;
    while (r + 1 < n && std::fabs(m[r]) > half) ++r;
    *c = x[o[p]];
    *s = (x[o[r]] - x[o[l]]) / 2.3548200450309493;  // full width at half height
    if (!(*s > 0.0)) *s = 0.25 * (x[o[n - 1]] - x[o[0]]);
    return kOk;
}

}  // namespace

namespace {

// The scheme of the model fits: start, then reweight from the current fit
// and refit with the current parameters as the guess; finish as LARLoop.
template <class Start, class Refit, class Eval, class Finish>
errnum LARModelLoop(int np, const double *x, double *y, const double *w, sizenum n, double *bestFit, double *out,
                    double *cost, intnum *iterations, double tol, double floor, Start start, Refit refit, Eval eval,
                    Finish finish) {
    Scratch<double> ws;
    auto start2 = [&](double *p) -> errnum {
        const errnum rc = start(p);
        if (rc < 0) return rc;
        return ws.alloc(n) != kOk ? kErrNoMemory : rc;
    };
    auto step = [&](double *p, const double *f) -> errnum {
        // A median that fails on a NaN residual leaves weights that the next
        // cost judges; a failed allocation is reported.
        if (LARWeights(y, f, w, n, ws.get()) == kErrNoMemory) return kErrNoMemory;
        return refit(ws.get(), p);
    };
    return LARLoop(np, x, y, w, n, bestFit, out, cost, iterations, tol, floor, start2, step, eval, finish);
}

}  // namespace

errnum zmLARExpFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                   floatnum *b, floatnum *cost, intnum method, const floatnum *guess, intnum *iterations, floatnum tol,
                   floatnum floor) {
    if (n < 2) return kErrTooFewSamples;
    const intnum limit = *iterations;
    // The Gauss-Newton steps of the start and of all refits together are
    // held at the work budget (each step an SVD solve over the n points).
    int32_t budget = FitIterationCap(4 * static_cast<int64_t>(n) + kLARSolveUnits, kGaussRefitSteps);
    auto start = [&](double *p) {
        intnum cell = limit < 0 ? limit : std::min(InnerLimit(limit, 1), budget);
        return zmExpFit(x, y, w, n, nullptr, &p[0], &p[1], nullptr, method, guess, &cell, tol, floor);
    };
    auto refit = [&](const double *rw, double *p) {
        intnum cell = limit < 0 ? limit : std::min(InnerLimit(limit, 1), std::max(budget, 1));
        const double g[2] = {p[0], p[1]};
        const errnum rc = zmExpFit(x, y, rw, n, nullptr, &p[0], &p[1], nullptr, method, g, &cell, tol, floor);
        if (cell > 0) budget -= std::min(cell, budget);
        return rc;
    };
    auto eval = [](const double *p, double xi) { return p[0] * std::exp(p[1] * xi); };
    // b is measured against the reciprocal of the largest |x|.
    double xmax = 0.0;
    for (sizenum i = 0; i < n; ++i) xmax = std::fmax(xmax, std::fabs(x[i]));
    const double scale = xmax > 0.0 && std::isfinite(1.0 / xmax) ? 1.0 / xmax : 1.0;
    auto finish = [&](double *p, auto &&costOf) -> errnum {
        double current = 0.0;
        const errnum rc = costOf(p, &current);
        if (rc < 0) return rc;
        return ProfileFinish1(
            y, w, n, scale, [&](sizenum i, double b) { return std::exp(b * x[i]); },
            [&](sizenum m, sizenum j) {
                const double r = y[j] / y[m], d = x[j] - x[m];
                return r > 0.0 && d != 0.0 ? std::log(r) / d : NAN;
            },
            p, current);
    };
    double out[2];
    const errnum rc =
        LARModelLoop(2, x, y, w, n, bestFit, out, cost, iterations, tol, floor, start, refit, eval, finish);
    if (rc < 0) return rc;
    *a = out[0];
    *b = out[1];
    return rc;
}

errnum zmLARPowerFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                     floatnum *b, floatnum *cost, const floatnum *guess, intnum *iterations, floatnum tol,
                     floatnum floor) {
    if (n < 2) return kErrTooFewSamples;
    const intnum limit = *iterations;
    // The Gauss-Newton steps of the start and of all refits together are
    // held at the work budget (each step an SVD solve over the n points).
    int32_t budget = FitIterationCap(4 * static_cast<int64_t>(n) + kLARSolveUnits, kGaussRefitSteps);
    auto start = [&](double *p) {
        intnum cell = limit < 0 ? limit : std::min(InnerLimit(limit, 1), budget);
        return zmPowerFit(x, y, w, n, nullptr, &p[0], &p[1], nullptr, guess, &cell, tol, floor);
    };
    auto refit = [&](const double *rw, double *p) {
        intnum cell = limit < 0 ? limit : std::min(InnerLimit(limit, 1), std::max(budget, 1));
        const double g[2] = {p[0], p[1]};
        const errnum rc = zmPowerFit(x, y, rw, n, nullptr, &p[0], &p[1], nullptr, g, &cell, tol, floor);
        if (cell > 0) budget -= std::min(cell, budget);
        return rc;
    };
    auto eval = [](const double *p, double xi) { return p[0] * std::pow(xi, p[1]); };
    auto finish = [&](double *p, auto &&costOf) -> errnum {
        double current = 0.0;
        const errnum rc = costOf(p, &current);
        if (rc < 0) return rc;
        return ProfileFinish1(
            y, w, n, 1.0, [&](sizenum i, double b) { return std::pow(x[i], b); },
            [&](sizenum m, sizenum j) {
                const double r = y[j] / y[m], q = x[j] / x[m];
                return r > 0.0 && q > 0.0 && q != 1.0 ? std::log(r) / std::log(q) : NAN;
            },
            p, current);
    };
    double out[2];
    const errnum rc =
        LARModelLoop(2, x, y, w, n, bestFit, out, cost, iterations, tol, floor, start, refit, eval, finish);
    if (rc < 0) return rc;
    *a = out[0];
    *b = out[1];
    return rc;
}

errnum zmLARLogFit(floatnum base, floatnum tol, floatnum floor, const floatnum *x, floatnum *y, const floatnum *w,
                   sizenum n, floatnum *bestFit, floatnum *a, floatnum *c, floatnum *cost, intnum *iterations) {
    if (base <= 0.0) return kErrNotPositive;
    if (n < 2) return kErrTooFewSamples;
    const double divisor = base == kNaturalBase ? 1.0 : std::log(base);
    auto start = [&](double *p) { return zmLogFit(base, x, y, w, n, nullptr, &p[0], &p[1], nullptr); };
    auto refit = [&](const double *rw, double *p) {
        return zmLogFit(base, x, y, rw, n, nullptr, &p[0], &p[1], nullptr);
    };
    auto eval = [&](const double *p, double xi) { return p[0] * LogBase(p[1] * xi, base, divisor); };
    // a log(c x) = a t + d with t = log|x| and d = a log|c| (c of the sign of
    // x): the exact finish is the least-absolute-residual line in t, mapped
    // back by c = sign(x) base^(d/a) when that is finite.
    auto finish = [&](double *p, auto &&costOf) -> errnum {
        const int32_t sx = SignOfAll(x, n);
        if (sx == 0) return kOk;
        double q[2] = {p[0], p[0] * LogBase(sx * p[1], base, divisor)};
        if (!std::isfinite(q[1])) q[1] = 0.0;
        errnum rc = ExactLine([&](sizenum i) { return LogBase(sx * x[i], base, divisor); }, y, w, n, q);
        if (rc < 0) return rc;
        if (q[0] == 0.0) return kOk;
        const double cand[2] = {q[0], sx * PowBase(base, q[1] / q[0])};
        if (!std::isfinite(cand[1]) || cand[1] == 0.0) return kOk;
        double before = 0.0, after = 0.0;
        if ((rc = costOf(p, &before)) < 0 || (rc = costOf(cand, &after)) < 0) return rc;
        if (after < before) p[0] = cand[0], p[1] = cand[1];
        return kOk;
    };
    double out[2];
    const errnum rc =
        LARModelLoop(2, x, y, w, n, bestFit, out, cost, iterations, tol, floor, start, refit, eval, finish);
    if (rc < 0) return rc;
    *a = out[0];
    *c = out[1];
    return rc;
}

errnum zmLARGaussFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit,
                     floatnum *amplitude, floatnum *centre, floatnum *width, floatnum *cost, const floatnum *guess,
                     intnum *iterations, floatnum tol, floatnum floor) {
    if (n < 3) return kErrTooFewPoints;
    const intnum limit = *iterations;
    // The start's gradient steps and those of all refits together are each
    // held at kGaussRefitSteps, and at kGaussStepWork / n for large n (a
    // step evaluates the model at every point a few times): the slow descent
    // otherwise spends its whole budget in every pass. Once the refits'
    // share is spent each refit takes one step.
    const int32_t steps = FitIterationCap(kGaussStepUnits * static_cast<int64_t>(n), kGaussRefitSteps);
    auto start = [&](double *p) {
        intnum cell = limit < 0 ? limit : std::min(InnerLimit(limit, 10), steps);
        return zmGaussianPeakFit(x, y, w, n, nullptr, &p[0], &p[1], &p[2], nullptr, guess, &cell, tol, floor);
    };
    int32_t budget = steps;
    auto refit = [&](const double *rw, double *p) {
        intnum cell = std::min(InnerLimit(limit, 5), budget);
        const double g[3] = {p[0], p[1], p[2]};
        const errnum rc =
            zmGaussianPeakFit(x, y, rw, n, nullptr, &p[0], &p[1], &p[2], nullptr, g, &cell, tol, floor);
        budget -= std::min(cell, budget);
        return rc;
    };
    auto eval = [](const double *p, double xi) {
        const double z = (xi - p[1]) / p[2];
        return p[0] * std::exp(-0.5 * z * z);
    };
    // The finish: Nelder-Mead on the profile over (centre, width) from the
    // reweighted fit and from the running-median peak (a start that an
    // outlier at the largest sample cannot capture), then the Gaussians
    // through three points of smallest residual.
    auto finish = [&](double *p, auto &&costOf) -> errnum {
        double current = 0.0;
        errnum rc = costOf(p, &current);
        if (rc < 0) return rc;
        GaussProfile g;
        g.x = x;
        g.pr.y = y;
        g.pr.w = w;
        g.pr.n = n;
        if (g.pr.init() != kOk) return kErrNoMemory;
        double mc = 0.0, ms = 0.0;
        if ((rc = MedianPeak(x, y, n, &mc, &ms)) < 0) return rc;
        const double starts[2][2] = {{p[1], p[2]}, {mc, ms}};
        for (const auto &st : starts) {
            NelderMead2(g, st[0], st[1]);
            for (int k = 0; k < 3; ++k) {
                const double before = g.best;
                NelderMead2(g, g.bestQ[1], g.bestQ[2]);
                if (!(g.best < before)) break;
            }
        }
        GaussVertices(g, y, n);
        if (g.best < current) p[0] = g.bestQ[0], p[1] = g.bestQ[1], p[2] = g.bestQ[2];
        return kOk;
    };
    double out[3];
    const errnum rc =
        LARModelLoop(3, x, y, w, n, bestFit, out, cost, iterations, tol, floor, start, refit, eval, finish);
    if (rc < 0) return rc;
    *amplitude = out[0];
    *centre = out[1];
    *width = std::fabs(out[2]);
    return rc;
}
