// Polynomial evaluation, products and the two root finders.
#include "polynomials/polynomials.h"
#include "polynomials/dense.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "runtime/alloc.h"
#include "runtime/complex.h"

namespace {

// ---------------------------------------------------------------- complex arithmetic

struct Cx {
    double re, im;
};
inline Cx Add(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx Sub(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
inline Cx Mul(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Cx Scale(Cx a, double s) { return {a.re * s, a.im * s}; }
inline double Abs(Cx a) { return std::sqrt(a.re * a.re + a.im * a.im); }
inline double Abs2(Cx a) { return a.re * a.re + a.im * a.im; }
inline bool IsZero(Cx a) { return a.re == 0.0 && a.im == 0.0; }
// b / a, scaled by the larger part of the divisor.
inline Cx Div(Cx b, Cx a) {
    const complexnum q = polydense::Div(complexnum{b.re, b.im}, complexnum{a.re, a.im});
    return {q.re, q.im};
}
inline Cx FromLib(complexnum z) { return {z.re, z.im}; }
inline complexnum ToLib(Cx z) { return {z.re, z.im}; }

// One Kahan step: s += t with compensation c.
inline void KahanAdd(double &s, double &c, double t) {
    const double y = t - c;
    const double u = s + y;
    c = (u - s) - y;
    s = u;
}

// ---------------------------------------------------------------- complex root finder

// The working polynomial w[0..m] of the complex root finder.
struct Work {
    Cx *w;
    sizenum m;
    Cx P(Cx z) const {
        Cx y = w[m];
        for (sizenum k = m - 1; k >= 0; --k) y = Add(Mul(y, z), w[k]);
        return y;
    }
    Cx D(Cx z) const {
        Cx y = Scale(w[m], static_cast<double>(m));
        for (sizenum k = m - 1; k >= 1; --k) y = Add(Mul(y, z), Scale(w[k], static_cast<double>(k)));
        return y;
    }
};

// Work allowed for one root: trials and Newton steps together.
constexpr int64_t kRootWorkCap = 100000;
// Work allowed for a whole call, in evaluations of P or P' times the degree
// they are taken at: a root that needs the whole per-root cap on a long
// polynomial would otherwise repeat that for each of its hundreds of roots.
// A call may make 10^7 such steps, or 150 evaluations per root on average
// where that is more (from degree 259 on; a well-conditioned root takes a
// few tens).
constexpr int64_t kCallWorkCap = 10000000;
constexpr int64_t kCallWorkPerRoot = 150;

// One root of w (degree m >= 3, w[0] != 0) by the two-stage search. *budget
// is the call's work left (see kCallWorkCap); each evaluation of P or P'
// takes m from it, and the search fails with kErrNoConvergence when it is
// spent, as it does on the per-root cap.
errnum FindOneRoot(const Work &W, intnum limit, int64_t *budget, Cx *root) {
    const Cx *w = W.w;
    const sizenum m = W.m;
    const Cx turn{-0.4, -0.3};
    Cx dz = IsZero(w[1]) ? Cx{1.0, 0.0} : Scale(Div(w[0], w[1]), -1.0);
    Cx r = dz;
    double rho = 1.0;
    for (sizenum k = 1; k <= m; ++k) {
        if (IsZero(w[k])) continue;
        rho = std::min(rho, std::pow(Abs2(Div(w[0], w[k])), 0.5 / k));
    }
    Cx z = Scale(dz, (rho / 2.0) / Abs(dz));
    Cx fz = W.P(z);
    double f = Abs(fz);
    double fold = Abs(w[0]);
    Cx zold{0.0, 0.0};
    const double eps = 16.0 * (m - 1) * Abs(w[0]) * 1e-10;
    if (f == 0.0 || (f == fold && fold <= eps)) {
        *root = z;
        return kOk;
    }
    int64_t work = 0;
    int64_t failures = 0;
    // Evaluations of P (trials and walk points) and of P' charged to the call.
    auto spent = [&](int64_t evaluations) {
        *budget -= evaluations * m;
        CountPolyWork(&PolyWorkCount::searchSteps, evaluations * m);
        return *budget < 0;
    };
    double s = 0.0;
    Cx best{}, d{}, z1{}, z2{}, z4{}, z5{};
    double fbest = 0.0, f1 = 0.0, f2 = 0.0, f4 = 0.0, f5 = 0.0;
    bool gaveUp = false;

direction:
    d = W.D(z);
    if (std::isnan(d.re)) return kErrNaNDerivative;
    if (IsZero(d)) {
        dz = Mul(r, turn);
    } else {
        dz = Scale(Div(fz, d), -1.0);
        const double lim = 3.0 * Abs(Sub(z, zold));
        const double adz = Abs(dz);
        if (adz > lim) dz = Mul(Scale(dz, lim / adz), Cx{0.8, 0.6});
    }
    failures = 0;

trial:
    if (++work > kRootWorkCap || spent(4)) return kErrNoConvergence;
    z1 = Add(z, dz);
    f1 = Abs(W.P(z1));
    if (f1 == 0.0 || (f1 == f && f1 <= eps)) {
        *root = z1;
        return kOk;
    }
    if (f1 < f) {
        best = z1;
        fbest = f1;
        for (sizenum k = 2;; ++k) {
            if (spent(1)) return kErrNoConvergence;
            const Cx zk = Add(z, Scale(dz, static_cast<double>(k)));
            const double fk = Abs(W.P(zk));
            if (fk == 0.0) {
                *root = zk;
                return kOk;
            }
            if (fk < fbest) {
                best = zk;
                fbest = fk;
                if (k == m) {
                    s = m;
                    break;
                }
            } else {
                s = k - 1;
                break;
            }
        }
    } else {
        z2 = Add(z, Scale(dz, 0.5));
        f2 = Abs(W.P(z2));
        if (f2 == 0.0 || (f2 == f && f2 <= eps)) {
            *root = z2;
            return kOk;
        }
        if (f2 < f1) {
            z4 = Add(z, Scale(dz, 0.25));
            f4 = Abs(W.P(z4));
            if (f4 == 0.0 || (f4 == f2 && f4 <= eps)) {
                *root = z4;
                return kOk;
            }
            if (f4 < f2) {
                z5 = Add(z, Mul(dz, Cx{0.2, 0.15}));
                f5 = Abs(W.P(z5));
                if (f5 == 0.0 || (f5 == f && f5 <= eps)) {
                    *root = z5;
                    return kOk;
                }
                if (f5 < f4) {
                    best = z5;
                    fbest = f5;
                } else {
                    best = z4;
                    fbest = f4;
                }
            } else {
                best = z2;
                fbest = f2;
            }
            s = 0.5;
        } else {
            ++failures;
            dz = Mul(r, turn);
            r = dz;
            s = 0.0;
            if (failures > limit) {
                gaveUp = true;
                goto tests;
            }
            goto trial;
        }
    }
    // Move to the best point of the trial.
    fold = f;
    f = fbest;
    zold = z;
    z = best;
    fz = W.P(best);
    r = dz;

tests:
    if (gaveUp) return kErrNoConvergence;
    if (f == 0.0 || (fold == f && fold <= eps) || Abs(Sub(z, zold)) < 1e-10 * Abs(z)) {
        *root = z;
        return kOk;
    }
    if (s != 1.0) goto direction;

    // Newton stage, entered once a full step was the best of its walk.
    for (;;) {
        if (++work > kRootWorkCap || spent(3)) return kErrNoConvergence;
        const Cx d1 = W.D(z);
        const Cx d0 = W.D(zold);
        // A zero derivative gives no Newton step: back to the search.
        if (IsZero(d1) || 2.0 * f * Abs(Sub(d0, d1)) > Abs2(d1) * Abs(Sub(z, zold))) goto direction;
        const Cx q = Div(fz, d1);
        const Cx zn = Sub(z, q);
        const Cx fzn = W.P(zn);
        const double fn = Abs(fzn);
        if ((fn == f && f <= eps) || Abs(q) < 1e-10 * Abs(zn) || fn == 0.0) {
            *root = zn;
            return kOk;
        }
        if (fn < f) {
            r = dz;
            dz = Scale(q, -1.0);
            zold = z;
            z = zn;
            fold = f;
            f = fn;
            fz = fzn;
            continue;
        }
        dz = Mul(r, turn);
        r = dz;
        failures = 0;
        s = 0.0;
        goto trial;
    }
}

// Newton steps on the undeflated polynomial: a root found on a deflated
// polynomial carries the rounding of every deflation before it. A step is
// kept only while it lowers |P| and stays within half the distance to the
// nearest other root, so a polished root never migrates to a neighbour.
void Polish(const Work &original, complexnum *roots, sizenum count) {
    for (sizenum i = 0; i < count; ++i) {
        const Cx start = FromLib(roots[i]);
        double nearest = INFINITY;
        for (sizenum j = 0; j < count; ++j)
            if (j != i) nearest = std::min(nearest, Abs(Sub(FromLib(roots[j]), start)));
        Cx z = start, fz = original.P(z);
        double f = Abs(fz);
        for (int step = 0; step < 8 && f > 0.0; ++step) {
            const Cx d = original.D(z);
            if (IsZero(d)) break;
            const Cx zn = Sub(z, Div(fz, d));
            if (!(Abs(Sub(zn, start)) < 0.5 * nearest)) break;  // also refuses NaN
            const Cx fzn = original.P(zn);
            const double fn = Abs(fzn);
            if (!(fn < f)) break;
            z = zn;
            fz = fzn;
            f = fn;
        }
        roots[i] = ToLib(z);
    }
}

// Principal square root, as the runtime forms it.
Cx Sqrt(Cx a) {
    Cx s{};
    CxSqrt(&s.re, &s.im, a.re, a.im);
    return s;
}

// ---------------------------------------------------------------- real root refiners

// Newton's method from one real guess; returns the point of smallest |P| met.
double NewtonRoot(const floatnum *c, sizenum n, const floatnum *dc, double g, int32_t limit, double tol) {
    double f0 = 0.0;
    zmPolyEv(&g, 1, c, n, &f0);
    if (f0 == 0.0 || limit <= 0) return g;
    double d0 = 0.0;
    zmPolyEv(&g, 1, dc, n - 1, &d0);
    double prev = 1.0, prevMag = 1.0;
    if (d0 != 0.0) {
        prev = f0 / d0;
        prevMag = std::fabs(prev);
    }
    double x = g, best = g, smallest = 1e30;
    int32_t stall = 0, steps = 0;
    for (;;) {
        double fx = 0.0, dx = 0.0;
        zmPolyEv(&x, 1, c, n, &fx);
        if (fx == 0.0) return x;
        zmPolyEv(&x, 1, dc, n - 1, &dx);
        if (std::fabs(fx) < smallest) {
            smallest = std::fabs(fx);
            best = x;
            stall = 0;
        }
        double step = prev;
        if (dx != 0.0) {
            const double q = fx / dx;
            if (std::fabs(q) < 5.0 * prevMag) step = q;
        }
        if (x != 0.0) {
            if (std::fabs(step) / std::fabs(x) < tol) break;
            if (stall == 5) break;
        }
        x -= step;
        if (++steps >= limit) break;
        prev = step;
        prevMag = std::fabs(step);
        ++stall;
    }
    return best;
}

// u and v of the real factor x^2 - u x - v that a pair of root guesses stands for.
void FactorOfPair(complexnum z1, complexnum z2, double *u, double *v) {
    *u = z1.re + z2.re;
    *v = -(z1.re * z2.re - z1.im * z2.im);
}

// Roots of x^2 - u x - v, the larger-modulus real root first, or the pair
// (u/2, -w) and (u/2, +w). The real pair is formed without cancellation.
void FactorRoots(double u, double v, complexnum *r1, complexnum *r2) {
    const double disc = u * u + 4.0 * v;
    if (disc >= 0.0) {
        const double sd = std::sqrt(disc);
        double rp, rm;
        if (u >= 0.0) {
            rp = (u + sd) / 2.0;
            rm = rp != 0.0 ? -v / rp : 0.0;
        } else {
            rm = (u - sd) / 2.0;
            rp = -v / rm;
        }
        *r1 = {rp, 0.0};
        *r2 = {rm, 0.0};
    } else {
        const double w = std::sqrt(-disc) / 2.0;
        *r1 = {u / 2.0, -w};
        *r2 = {u / 2.0, w};
    }
}

// Synthetic division of a (n coefficients) by x^2 - u x - v from the top;
// b[0] and b[1] hold the remainder terms.
void DivideByFactor(const floatnum *a, sizenum n, double u, double v, double *b) {
    b[n - 1] = a[n - 1];
    b[n - 2] = a[n - 2] + u * b[n - 1];
    for (sizenum k = n - 3; k >= 0; --k) b[k] = (u * b[k + 1] + a[k]) + v * b[k + 2];
}

// Bairstow's iteration for one quadratic factor of a (n >= 4 coefficients,
// a[n-1] != 0) from (u, v). The first step is always taken; convergence is
// judged against the factor's own scale R = max(|u|, sqrt|v|), so u or v
// near 0 is tested absolutely. The factor returned is the converged one, or
// the iterate with the smallest remainder when the limit is reached.
constexpr double kRoundingStep = 4.0 * DBL_EPSILON;

void Bairstow(const floatnum *a, sizenum n, double *uio, double *vio, int32_t limit, double tol, double *b,
              double *c) {
    double u = *uio, v = *vio;
    if (limit <= 0) return;
    auto remainder = [&](double uu, double vv) {
        DivideByFactor(a, n, uu, vv, b);
        return std::fabs(b[0]) + std::fabs(b[1]);
    };
    double bestU = u, bestV = v, bestRes = remainder(u, v);
    for (int32_t it = 1; it <= limit; ++it) {
        CountPolyWork(&PolyWorkCount::bairstowSteps, 1);
        DivideByFactor(a, n, u, v, b);
        DivideByFactor(b, n, u, v, c);
        const double det = c[2] * c[2] - c[3] * c[1];
        if (det == 0.0) break;
        const double du = (c[3] * b[0] - c[2] * b[1]) / det;
        const double dv = (c[1] * b[1] - c[2] * b[0]) / det;
        if (!std::isfinite(du) || !std::isfinite(dv)) break;
        const bool still = u + du == u && v + dv == v;
        u += du;
        v += dv;
        const double res = remainder(u, v);
        if (res < bestRes || (res == bestRes && std::isfinite(res))) {
            bestRes = res;
            bestU = u;
            bestV = v;
        }
        const double R = std::max(std::fabs(u), std::sqrt(std::fabs(v)));
        const double relU = R > 0.0 ? std::fabs(du) / R : std::fabs(du);
        const double relV = R > 0.0 ? std::fabs(dv) / (R * R) : std::fabs(dv);
        if (relU < tol && relV < tol) {
            *uio = u;
            *vio = v;
            return;
        }
        // A step that moved neither u nor v repeats itself to the limit.
        if (still) break;
        // Steps at the rounding level of the factor's scale only jitter
        // between neighbouring doubles (with a tol below that level the test
        // above never passes): the best iterate so far is kept.
        if (relU <= kRoundingStep && relV <= kRoundingStep) break;
    }
    *uio = bestU;
    *vio = bestV;
}

}  // namespace

// ---------------------------------------------------------------- evaluation

errnum zmPolyEv(const floatnum *x, sizenum n, const floatnum *coeffs, sizenum ncoeffs, floatnum *out) {
    if (ncoeffs < 1 || n < 1) return kErrEmptyInput;
    if (out == nullptr) out = const_cast<floatnum *>(x);
    for (sizenum i = 0; i < n; ++i) {
        const double xi = x[i];
        double y = coeffs[0], p = 1.0;
        for (sizenum k = 1; k < ncoeffs; ++k) {
            p *= xi;
            if (coeffs[k] != 0.0) y += coeffs[k] * p;
        }
        out[i] = y;
    }
    return kOk;
}

errnum zmEvPoly2D(const floatnum *x, sizenum rows, sizenum cols, const floatnum *coeffs, sizenum ncoeffs,
                  floatnum *out) {
    if (cols < 1 || rows < 1 || ncoeffs < 1) return kErrEmptyInput;
    const int64_t total = static_cast<int64_t>(rows) * cols;
    if (total > INT32_MAX) return kErrNoMemory;
    return zmPolyEv(x, static_cast<sizenum>(total), coeffs, ncoeffs, out);
}

// ---------------------------------------------------------------- products

errnum CxCompensatedDot(const complexnum *a, const complexnum *b, sizenum n, complexnum *result) {
    double sr = 0.0, cr = 0.0, si = 0.0, ci = 0.0;
    for (sizenum k = 0; k < n; ++k) {
        KahanAdd(sr, cr, a[k].re * b[k].re);
        KahanAdd(sr, cr, -(a[k].im * b[k].im));
        KahanAdd(si, ci, a[k].re * b[k].im);
        KahanAdd(si, ci, a[k].im * b[k].re);
    }
    *result = {sr, si};
    return kOk;
}

namespace {

// The convolution frame shared by both products: the longer input L (b on
// equal lengths), a reversed scratch copy of the shorter S, and for each
// output k the run of L and of the reversed copy that meet there.
template <class T, class Dot>
errnum ProductFrame(const T *a, sizenum na, const T *b, sizenum nb, T *out, Dot dot) {
    if (na < 1 || nb < 1) return kErrEmptyInput;
    const int64_t total = static_cast<int64_t>(na) + nb - 1;
    if (total > INT32_MAX) return kErrNoMemory;
    const T *L = na > nb ? a : b;
    const T *S = na > nb ? b : a;
    const sizenum nL = na > nb ? na : nb;
    const sizenum nS = na > nb ? nb : na;
    Scratch<T> rev;
    if (rev.alloc(nS) != kOk) return kErrNoMemory;
    for (sizenum i = 0; i < nS; ++i) rev[i] = S[nS - 1 - i];
    for (int64_t k = 0; k < total; ++k) {
        const int64_t jlo = std::max<int64_t>(0, k - nS + 1);
        const int64_t jhi = std::min<int64_t>(k, nL - 1);
        // S[k - j] is rev[nS - 1 - k + j].
        out[k] = dot(rev.get() + (nS - 1 - k + jlo), L + jlo, static_cast<sizenum>(jhi - jlo + 1));
    }
    return kOk;
}

}  // namespace

errnum zmMultiplyPoly(const floatnum *a, sizenum na, const floatnum *b, sizenum nb, floatnum *out) {
    return ProductFrame(a, na, b, nb, out, [](const floatnum *r, const floatnum *l, sizenum len) {
        double s = 0.0, c = 0.0;
        for (sizenum j = 0; j < len; ++j) KahanAdd(s, c, l[j] * r[j]);
        return s;
    });
}

errnum zmCxMultiplyPoly(const complexnum *a, sizenum na, const complexnum *b, sizenum nb, complexnum *out) {
    return ProductFrame(a, na, b, nb, out, [](const complexnum *r, const complexnum *l, sizenum len) {
        complexnum s{0.0, 0.0};
        CxCompensatedDot(r, l, len, &s);
        return s;
    });
}

// ---------------------------------------------------------------- complex roots

errnum zmCxPolyRootsCounted(const complexnum *coeffs, sizenum n, intnum limit, complexnum *roots,
                            sizenum *count) {
    sizenum cnt = 0;
    if (count != nullptr) *count = 0;
    if (n < 1) return kErrEmptyInput;
    // Two copies: one deflated as roots are found, one kept for polishing
    // (roots may be coeffs itself).
    Scratch<Cx> copy;
    if (copy.alloc(2 * n) != kOk) return kErrNoMemory;
    for (sizenum k = 0; k < n; ++k) {
        if (std::isnan(coeffs[k].re) || std::isnan(coeffs[k].im)) return kErrBadPolynomial;
        copy[k] = copy[n + k] = FromLib(coeffs[k]);
    }
    if (limit < 0) limit = 0;
    Work W{copy.get(), n - 1};
    while (W.m >= 0 && IsZero(W.w[W.m])) --W.m;
    if (W.m < 1) return kErrBadPolynomial;
    const Work original{copy.get() + n, W.m};
    // Zero roots are split off whenever the constant term is exactly 0, also
    // after a deflation, so the search always has a start direction.
    auto splitZeros = [&] {
        while (W.m >= 1 && IsZero(W.w[0])) {
            roots[cnt++] = {0.0, 0.0};
            ++W.w;
            --W.m;
        }
    };
    splitZeros();
    int64_t budget = std::max<int64_t>(kCallWorkCap, kCallWorkPerRoot * W.m * W.m);
    while (W.m >= 3) {
        Cx z{};
        const errnum rc = FindOneRoot(W, limit, &budget, &z);
        if (rc != kOk) return rc;
        roots[cnt++] = ToLib(z);
        for (sizenum k = W.m; k >= 2; --k) W.w[k - 1] = Add(W.w[k - 1], Mul(z, W.w[k]));
        ++W.w;
        --W.m;
        splitZeros();
    }
    const Cx *w = W.w;
    if (W.m == 1) {
        roots[cnt++] = ToLib(Scale(Div(w[0], w[1]), -1.0));
    } else if (W.m == 2) {
        const Cx s = Sqrt(Sub(Mul(w[1], w[1]), Scale(Mul(w[0], w[2]), 4.0)));
        const Cx p = Add(w[1], s), q = Sub(w[1], s);
        const Cx t = Abs2(p) >= Abs2(q) ? p : q;
        roots[cnt++] = ToLib(Scale(Div(t, Scale(w[2], 2.0)), -1.0));
        roots[cnt++] = ToLib(Scale(Div(w[0], t), -2.0));
    }
    Polish(original, roots, cnt);
    if (count != nullptr) *count = cnt;
    return kOk;
}

errnum zmCxPolyRoots(const complexnum *coeffs, sizenum n, intnum limit, complexnum *roots) {
    return zmCxPolyRootsCounted(coeffs, n, limit, roots, nullptr);
}

// ---------------------------------------------------------------- Newton and Bairstow

errnum zmPolyRootsNtBst(const floatnum *coeffs, sizenum n, const floatnum *realGuesses, sizenum nr,
                        intnum newtonLimit, const complexnum *quadGuesses, sizenum nq, intnum bairstowLimit,
                        complexnum *roots, int32_t *rootCount, floatnum newtonTol, floatnum bairstowTol) {
    while (n >= 1 && coeffs[n - 1] == 0.0) --n;
    if (n < 1) return kWarnEmptyCoefficients;
    if (realGuesses == nullptr) nr = 0;
    if (quadGuesses == nullptr) nq = 0;
    *rootCount = 0;
    Scratch<double> work;
    if (work.alloc(3 * static_cast<int64_t>(n)) != kOk) return kErrNoMemory;
    double *dc = work.get(), *b = dc + n, *c = b + n;
    for (sizenum k = 0; k + 1 < n; ++k) dc[k] = (k + 1) * coeffs[k + 1];
    const int32_t nLimit = std::min(newtonLimit, kPolyIterationCap);
    const int32_t bLimit = std::min(bairstowLimit, kPolyIterationCap);

    for (sizenum i = 0; i < nr; ++i) {
        // A constant has no derivative: its guesses stand as they are.
        const double x = n >= 2 ? NewtonRoot(coeffs, n, dc, realGuesses[i], nLimit, newtonTol) : realGuesses[i];
        roots[(*rootCount)++] = {x, 0.0};
    }
    const sizenum pairs = nq / 2;
    if (n < 3) {
        // Degree 0 or 1: no quadratic factor to find; the guesses stand.
        for (sizenum j = 0; j < nq; ++j) roots[(*rootCount)++] = quadGuesses[j];
        return kOk;
    }
    // Factors first (into the output area), then reorder: real roots of all
    // factors pair by pair, then the complex ones.
    complexnum *fac = roots + *rootCount;
    for (sizenum p = 0; p < pairs; ++p) {
        double u, v;
        if (n == 3) {
            // A quadratic is its own factor.
            u = -coeffs[1] / coeffs[2];
            v = -coeffs[0] / coeffs[2];
        } else {
            FactorOfPair(quadGuesses[2 * p], quadGuesses[2 * p + 1], &u, &v);
            Bairstow(coeffs, n, &u, &v, bLimit, bairstowTol, b, c);
        }
        FactorRoots(u, v, &fac[2 * p], &fac[2 * p + 1]);
    }
    // Stable partition: real pairs keep their order ahead of complex pairs.
    Scratch<complexnum> tmp;
    if (pairs > 0) {
        if (tmp.alloc(2 * static_cast<int64_t>(pairs)) != kOk) return kErrNoMemory;
        sizenum w = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (sizenum p = 0; p < pairs; ++p) {
                const bool real = fac[2 * p].im == 0.0 && fac[2 * p + 1].im == 0.0;
                if (real == (pass == 0)) {
                    tmp[w++] = fac[2 * p];
                    tmp[w++] = fac[2 * p + 1];
                }
            }
        for (sizenum j = 0; j < 2 * pairs; ++j) fac[j] = tmp[j];
    }
    *rootCount += 2 * pairs;
    // An unpaired last guess has no factor: it is passed through.
    if (nq % 2 == 1) roots[(*rootCount)++] = quadGuesses[nq - 1];
    return kOk;
}
