// Ideal FIR taps and the Remez exchange for equiripple linear-phase designs
// (McClellan, Parks and Rabiner), written from the minimax formulation:
// a weighted Chebyshev approximation by a cosine polynomial on a dense grid,
// with barycentric Lagrange interpolation through the reference set.
#include "filters/fir_design.h"

#include <cmath>
#include <cstddef>

#include "runtime/alloc.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.28318530717958647692;
// Largest reference set (r + 2 values) the exchange accepts.
constexpr int64_t kMaxReference = 2047;

// Working arrays of one exchange.
struct Work {
    double *grid, *des, *wt;       // ngrid + 1 each
    double *xg;                    // cos(2 pi grid), ngrid + 1
    double *lw, *x, *y, *alpha, *a, *p, *q, *t;  // r + 2 each
    ptrdiff_t *ext;                // r + 2 reference indices
};

// Barycentric value of the current approximation at xf = cos(2 pi f). The
// denominator is summed with compensation (Kahan) in four interleaved
// running sums, so that the additions of consecutive terms do not wait on
// one another; the four sums and their compensations are combined at the
// end. An abscissa equal to a reference point gives that point's value.
//
// The four running sums are the lanes of one four-wide vector, so four
// terms (and their divisions) are formed by each vector operation. Every lane
// does the same IEEE operations as a scalar sum would, so the two-lane
// (baseline) and four-lane (AVX2) builds of the body give the same bits.
typedef double Lanes4 __attribute__((vector_size(32)));

// The final combination of the four lanes: (den0 + den1) + (den2 + den3),
// each pairing compensated, then the remaining compensations taken off.
inline __attribute__((always_inline)) double LagrangeCombine(const Lanes4 &num, const Lanes4 &den,
                                                             const Lanes4 &comp) {
    auto twoSum = [](double a, double b, double *err) {
        const double s = a + b;
        const double bb = s - a;
        *err = (a - (s - bb)) + (b - bb);
        return s;
    };
    double e1 = 0, e2 = 0, e3 = 0;
    const double d01 = twoSum(den[0], den[1], &e1);
    const double d23 = twoSum(den[2], den[3], &e2);
    const double d = twoSum(d01, d23, &e3);
    const double tail = (e1 + e2 + e3) - ((comp[0] + comp[1]) + (comp[2] + comp[3]));
    return ((num[0] + num[1]) + (num[2] + num[3])) / (d + tail);
}

// One step of four terms: the compensated denominator and the plain
// numerator of every lane take the term of that lane.
inline __attribute__((always_inline)) void LagrangeStep(const Lanes4 &c, const Lanes4 &yv, Lanes4 &num, Lanes4 &den,
                                                        Lanes4 &comp) {
    const Lanes4 yk = c - comp;
    const Lanes4 tk = den + yk;
    comp = (tk - den) - yk;
    den = tk;
    num += c * yv;
}

// The m % 4 last terms, one per lane, as the scalar sum would take them.
inline __attribute__((always_inline)) void LagrangeTail(double xf, ptrdiff_t j, ptrdiff_t m, const Work &w,
                                                        Lanes4 &num, Lanes4 &den, Lanes4 &comp) {
    for (int lane = 0; j < m; ++j, ++lane) {
        const double c = w.lw[j] / (xf - w.x[j]);
        const double yk = c - comp[lane];
        const double tk = den[lane] + yk;
        comp[lane] = (tk - den[lane]) - yk;
        den[lane] = tk;
        num[lane] += c * w.y[j];
    }
}

inline __attribute__((always_inline)) bool AnyLane(const Lanes4 &a, const Lanes4 &b) {
    const auto eq = a == b;
    return (eq[0] | eq[1] | eq[2] | eq[3]) != 0;
}

inline __attribute__((always_inline)) double LagrangeEvalBody(double xf, ptrdiff_t m, const Work &w) {
    for (ptrdiff_t j = 0; j < m; ++j)
        if (xf == w.x[j]) return w.y[j];
    Lanes4 num = {0, 0, 0, 0}, den = {0, 0, 0, 0}, comp = {0, 0, 0, 0};
    const Lanes4 xv = {xf, xf, xf, xf};
    ptrdiff_t j = 0;
    for (; j + 4 <= m; j += 4) {
        Lanes4 xk, lk, yv;
        __builtin_memcpy(&xk, w.x + j, sizeof xk);
        __builtin_memcpy(&lk, w.lw + j, sizeof lk);
        __builtin_memcpy(&yv, w.y + j, sizeof yv);
        LagrangeStep(lk / (xv - xk), yv, num, den, comp);
    }
    LagrangeTail(xf, j, m, w, num, den, comp);
    return LagrangeCombine(num, den, comp);
}

// Two abscissae at once: the two evaluations are independent chains of the
// same operations as LagrangeEvalBody, interleaved so that each hides the
// other's latency; the results are bit for bit those of two single calls.
// False, with nothing written, when either abscissa equals a reference
// point (the caller then evaluates singly).
inline __attribute__((always_inline)) bool LagrangeEvalPairBody(double xa, double xb, ptrdiff_t m, const Work &w,
                                                                double *ra, double *rb) {
    Lanes4 numA = {0, 0, 0, 0}, denA = {0, 0, 0, 0}, compA = {0, 0, 0, 0};
    Lanes4 numB = {0, 0, 0, 0}, denB = {0, 0, 0, 0}, compB = {0, 0, 0, 0};
    const Lanes4 xva = {xa, xa, xa, xa}, xvb = {xb, xb, xb, xb};
    ptrdiff_t j = 0;
    for (; j + 4 <= m; j += 4) {
        Lanes4 xk, lk, yv;
        __builtin_memcpy(&xk, w.x + j, sizeof xk);
        if (AnyLane(xva, xk) || AnyLane(xvb, xk)) return false;
        __builtin_memcpy(&lk, w.lw + j, sizeof lk);
        __builtin_memcpy(&yv, w.y + j, sizeof yv);
        LagrangeStep(lk / (xva - xk), yv, numA, denA, compA);
        LagrangeStep(lk / (xvb - xk), yv, numB, denB, compB);
    }
    for (ptrdiff_t i = j; i < m; ++i)
        if (xa == w.x[i] || xb == w.x[i]) return false;
    LagrangeTail(xa, j, m, w, numA, denA, compA);
    LagrangeTail(xb, j, m, w, numB, denB, compB);
    *ra = LagrangeCombine(numA, denA, compA);
    *rb = LagrangeCombine(numB, denB, compB);
    return true;
}

double LagrangeEvalBaseline(double xf, ptrdiff_t m, const Work &w) { return LagrangeEvalBody(xf, m, w); }

__attribute__((target("avx2"))) double LagrangeEvalAVX2(double xf, ptrdiff_t m, const Work &w) {
    return LagrangeEvalBody(xf, m, w);
}

bool LagrangeEvalPairBaseline(double xa, double xb, ptrdiff_t m, const Work &w, double *ra, double *rb) {
    return LagrangeEvalPairBody(xa, xb, m, w, ra, rb);
}

__attribute__((target("avx2"))) bool LagrangeEvalPairAVX2(double xa, double xb, ptrdiff_t m, const Work &w,
                                                          double *ra, double *rb) {
    return LagrangeEvalPairBody(xa, xb, m, w, ra, rb);
}

bool WideLanes() {
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    return wide;
}

double LagrangeEval(double xf, ptrdiff_t m, const Work &w) {
    return WideLanes() ? LagrangeEvalAVX2(xf, m, w) : LagrangeEvalBaseline(xf, m, w);
}

bool LagrangeEvalPair(double xa, double xb, ptrdiff_t m, const Work &w, double *ra, double *rb) {
    return WideLanes() ? LagrangeEvalPairAVX2(xa, xb, m, w, ra, rb) : LagrangeEvalPairBaseline(xa, xb, m, w, ra, rb);
}

}  // namespace

// Lagrange weights 1 / prod_{j != k} (x[k] - x[j]), all scaled by one common
// power of two. The common scale cancels in every use (the deviation and the
// barycentric form are ratios), and the scaling keeps long designs away from
// underflow and overflow of the raw products. False when a product is 0.
//
// Each product is held as a mantissa and a binary exponent. The defining
// form renormalises after every factor: m <- frexp(m·f), so m stays in
// [0.5, 1). Here the running value p is renormalised only when it leaves
// [2^-400, 2^400] or the factor is below 2^-500 in magnitude; the bits are
// the same. Proof: the abscissae are cosines, so |f| <= 2. Suppose p = m·2^s
// with m the defining form's mantissa (true at the start, s = 0). On the
// fast path 2^-400 <= |p| <= 2^400 and 2^-500 <= |f| <= 2, so m·f lies in
// [2^-501, 2] and p·f in [2^-900, 2^401]: both are normal, and rounding a
// normal product commutes with scaling by 2^s, so fl(p·f) = fl(m·f)·2^s and
// the invariant holds for the next factor (frexp only rescales exactly, and
// neither product is 0). Otherwise p is brought back to m by frexp first and
// the factor is applied exactly as the defining form does. The final frexp
// yields the defining form's mantissa and exponent, hence the same weights.
bool RemezLagrangeWeights(const floatnum *x, ptrdiff_t m, floatnum *lw, floatnum *exps) {
    int maxExp = 0;
    bool first = true;
    // lw holds the reciprocals of the mantissas, exps the binary exponents.
    for (ptrdiff_t k = 0; k < m; ++k) {
        const double xk = x[k];
        double prod = 1.0;
        int e = 0;
        for (ptrdiff_t j = 0; j < m; ++j) {
            if (j == k) continue;
            const double f = xk - x[j];
            const double ap = std::fabs(prod);
            if (ap >= 0x1p-400 && ap <= 0x1p400 && std::fabs(f) >= 0x1p-500) {
                prod *= f;
                continue;
            }
            int pe = 0;
            prod = std::frexp(prod, &pe);
            e += pe;
            prod *= f;
            prod = std::frexp(prod, &pe);
            e += pe;
            if (prod == 0.0) return false;
        }
        int pe = 0;
        prod = std::frexp(prod, &pe);
        e += pe;
        // 1/(prod * 2^e) = (1/prod) * 2^-e
        lw[k] = 1.0 / prod;
        exps[k] = static_cast<double>(-e);
        if (first || -e > maxExp) maxExp = -e;
        first = false;
    }
    for (ptrdiff_t k = 0; k < m; ++k) lw[k] = std::ldexp(lw[k], static_cast<int>(exps[k]) - maxExp);
    return true;
}

errnum zmFIRCoefs(intnum type, sizenum n, floatnum *taps, floatnum fs, floatnum fLow, floatnum fHigh) {
    if (type < 0 || type > 3) return kErrSelector;
    if (n < 1) return kErrMomentOrder;
    const double upper = (type <= 1) ? (fs * 0.5 + fLow) * 0.5 : fHigh;
    if (fLow > fs / 2 || upper > fs / 2) return kErrNyquist;
    if (type <= 1) {
        if (fs <= 0 || fLow <= 0) return kErrCutoffs;
    } else if (fs <= 0 || fLow <= 0 || fHigh <= 0 || fLow >= fHigh) {
        return kErrCutoffs;
    }
    if ((type == 1 || type == 3) && n % 2 == 0) return kErrFilterGain;

    const double wl = kTwoPi * fLow / fs;
    const double wh = kTwoPi * fHigh / fs;
    const double half = (n - 1) * 0.5;
    double argL = -wl * half, argH = -wh * half, den = -kPi * half;
    for (ptrdiff_t i = 0; i < n / 2; ++i) {
        const double sl = std::sin(argL), sh = std::sin(argH);
        double v = 0.0;
        switch (type) {
            case 0: v = sl / den; break;
            case 1: v = -sl / den; break;
            case 2: v = (sh - sl) / den; break;
            default: v = (sl - sh) / den; break;
        }
        taps[i] = v;
        taps[n - 1 - i] = v;
        argL += wl;
        argH += wh;
        den += kPi;
    }
    if (n % 2 == 1) {
        const double c = (type == 0)   ? wl / kPi
                         : (type == 1) ? 1.0 - wl / kPi
                         : (type == 2) ? (wh - wl) / kPi
                                       : 1.0 - (wh - wl) / kPi;
        taps[n / 2] = c;
    }
    return kOk;
}

errnum RemezExchange(sizenum nbands, const floatnum *desired, const floatnum *weight, const floatnum *edges,
                     intnum kind, sizenum n, floatnum fs, floatnum *taps, floatnum *ripple, intnum limit) {
    if (limit <= 0) limit = 100;
    if (n < 3) return kErrFilterEdge;
    if (nbands < 1) return kErrEmptyInput;
    if (!std::isfinite(fs)) return kErrFilterEdge;
    if (fs <= 0) return kErrCutoffs;
    const ptrdiff_t nedges = 2 * static_cast<ptrdiff_t>(nbands);
    for (ptrdiff_t i = 0; i < nedges; ++i) {
        if (!std::isfinite(edges[i])) return kErrFilterEdge;
        if (edges[i] < 0) return kErrCutoffs;
    }
    for (ptrdiff_t b = 0; b < nbands; ++b) {
        if (!std::isfinite(weight[b])) return kErrFilterEdge;
        if (weight[b] <= 0) return kErrCutoffs;
        if (!std::isfinite(desired[b])) return kErrFilterEdge;
        if (desired[b] < 0) return kErrCutoffs;
    }
    const double last = edges[nedges - 1];
    if (last / fs > 0.5) return kErrNyquist;
    for (ptrdiff_t i = 1; i < nedges; ++i)
        if (!(edges[i] > edges[i - 1])) return kErrCutoffs;
    const bool symmetric = kind == 1;
    const bool odd = n % 2 == 1;
    const double nyq = fs / 2;
    if (kind == 1) {
        if (edges[0] != 0 || std::fabs(last - nyq) > 0.001) return kErrFilterEdge;
        if (!odd && desired[nbands - 1] != 0) return kErrFilterGain;
    } else if (kind == 2) {
        if (edges[0] != 0) return kErrFilterEdge;
        if (odd ? (nyq - last < 0.01) : (std::fabs(last - nyq) > 0.001)) return kErrFilterEdge;
    } else if (kind == 3) {
        if (edges[0] == 0) return kErrFilterEdge;
        if (odd ? (nyq - last < 0.001) : (std::fabs(last - nyq) > 0.001)) return kErrFilterEdge;
    }
    const ptrdiff_t r = symmetric ? (odd ? (n + 1) / 2 : n / 2) : n / 2;
    if (r + 2 > kMaxReference) return kErrLengthTooLarge;

    // 16 points per cosine term, plus room for two points per band so that
    // designs with many narrow bands keep every band on the grid.
    const ptrdiff_t G = 16 * (r + 2) + 2 * static_cast<ptrdiff_t>(nbands);
    Scratch<double> dbl;
    Scratch<ptrdiff_t> idx;
    if (dbl.alloc(6 * (G + 1) + 9 * (r + 2)) != kOk || idx.alloc(r + 2) != kOk) return kErrNoMemory;
    Work w{};
    w.grid = dbl.get();
    w.des = w.grid + (G + 1);
    w.wt = w.des + (G + 1);
    w.xg = w.wt + (G + 1);
    // Errors of the current pass by grid point, and the pass that formed each.
    double *errAt = w.xg + (G + 1);
    double *errPass = errAt + (G + 1);
    double *base = errPass + (G + 1);
    double **vecs[] = {&w.lw, &w.x, &w.y, &w.alpha, &w.a, &w.p, &w.q, &w.t};
    for (double **v : vecs) {
        *v = base;
        base += r + 2;
    }
    w.ext = idx.get();

    // Dense grid with desired values and weights.
    const double delf = 0.5 / (16.0 * static_cast<double>(r));
    auto setPoint = [&](ptrdiff_t j, double f, ptrdiff_t b) {
        w.grid[j] = f;
        if (kind == 2) {
            w.des[j] = desired[b] * f;
            w.wt[j] = desired[b] >= 0.0001 ? weight[b] / f : weight[b];
        } else {
            w.des[j] = desired[b];
            w.wt[j] = weight[b];
        }
    };
    ptrdiff_t j = 0;
    double pending = edges[0] / fs;
    if (!symmetric && pending < delf) pending = delf;
    for (ptrdiff_t b = 0; b < nbands; ++b) {
        const double fup = edges[2 * b + 1] / fs;
        if (j < G && pending > fup) {
            setPoint(j++, fup, b);
        } else {
            while (j < G && pending <= fup) {
                setPoint(j++, pending, b);
                pending += delf;
            }
            setPoint(j - 1, fup, b);
        }
        if (b + 1 < nbands) pending = edges[2 * b + 2] / fs;
    }
    ptrdiff_t ngrid = j;
    if (((symmetric && !odd) || (!symmetric && odd)) && w.grid[ngrid - 1] > 0.5 - delf) --ngrid;
    if (ngrid < r + 1) return kErrFilterEdge;
    for (ptrdiff_t l = 0; l < ngrid; ++l) {
        double c = 1.0;
        if (symmetric && !odd) c = std::cos(kPi * w.grid[l]);
        else if (!symmetric && !odd) c = std::sin(kPi * w.grid[l]);
        else if (!symmetric && odd) c = std::sin(kTwoPi * w.grid[l]);
        else continue;
        w.des[l] /= c;
        w.wt[l] *= c;
    }

    ptrdiff_t *e = w.ext;
    const double step = static_cast<double>(ngrid - 1) / static_cast<double>(r);
    for (ptrdiff_t i = 0; i < r; ++i) e[i] = static_cast<ptrdiff_t>(std::floor(static_cast<double>(i) * step));
    e[r] = ngrid - 1;

    const ptrdiff_t m = r + 1;
    // The abscissae of the grid are formed once; every error evaluation
    // reads them.
    for (ptrdiff_t l = 0; l < ngrid; ++l) w.xg[l] = std::cos(kTwoPi * w.grid[l]);
    // Within one pass the approximation is fixed, so the error at a grid
    // point is a function of the point alone: it is formed once per pass and
    // kept. The searches walk the grid point by point in a known direction,
    // so a point not yet formed is formed together with its next neighbour in
    // that direction (two interleaved evaluations cost little more than one).
    for (ptrdiff_t l = 0; l < ngrid; ++l) errPass[l] = -1.0;
    double passNo = 0.0;
    auto formed = [&](ptrdiff_t l, double v) {
        errAt[l] = (v - w.des[l]) * w.wt[l];
        errPass[l] = passNo;
    };
    auto err = [&](ptrdiff_t l, int dir) {
        if (errPass[l] == passNo) return errAt[l];
        const ptrdiff_t l2 = l + dir;
        double va = 0.0, vb = 0.0;
        if (l2 >= 0 && l2 < ngrid && errPass[l2] != passNo && LagrangeEvalPair(w.xg[l], w.xg[l2], m, w, &va, &vb)) {
            formed(l2, vb);
        } else {
            va = LagrangeEval(w.xg[l], m, w);
        }
        formed(l, va);
        return errAt[l];
    };

    double delta = 0.0, prevDelta = -1.0;
    int counter = limit;
    bool firstPass = true;
    int changes = 0;
    for (;;) {
        --counter;
        if (counter <= 0) {
            *ripple = delta;
            return kErrFilterEdge;
        }
        if (!firstPass && changes == 0) break;
        firstPass = false;
        e[r + 1] = ngrid;
        for (ptrdiff_t k = 0; k <= r; ++k) w.x[k] = w.xg[e[k]];
        if (!RemezLagrangeWeights(w.x, m, w.lw, w.t)) return kErrFilterEdge;
        passNo += 1.0;
        double num = 0.0, den = 0.0;
        for (int parity = 0; parity < 2; ++parity)
            for (ptrdiff_t k = parity; k <= r; k += 2) {
                num += w.lw[k] * w.des[e[k]];
                den += (parity == 0 ? 1.0 : -1.0) * w.lw[k] / w.wt[e[k]];
            }
        // A denominator that overflowed (a weight near the underflow
        // threshold), or a quotient that underflowed although its numerator
        // is not 0 (weights spread over more than the exponent range), gives
        // a deviation of 0 that the design does not have, and passes that
        // can make no progress; such a design fails as one whose deviation
        // is not finite does.
        if (!std::isfinite(den)) return kErrFilterEdge;
        const double dev = num / den;
        if (dev == 0.0 && num != 0.0) return kErrFilterEdge;
        delta = std::fabs(dev);
        if (!std::isfinite(delta)) return kErrFilterEdge;
        if (delta < prevDelta) return kErrFilterEdge;
        prevDelta = delta;
        for (ptrdiff_t k = 0; k <= r; ++k)
            w.y[k] = (k % 2 == 0) ? w.des[e[k]] - dev / w.wt[e[k]] : w.des[e[k]] + dev / w.wt[e[k]];

        const double s = dev > 0 ? 1.0 : -1.0;
        ptrdiff_t k1 = e[0], knz = e[r], klow = -1;
        changes = 0;
        double c = 0.0, y1 = 0.0;
        // Climbs from l in direction dir while the signed error does not drop;
        // returns the last point accepted.
        auto climb = [&](ptrdiff_t l, int dir, double sig, ptrdiff_t lo, ptrdiff_t hi) {
            ptrdiff_t best = l;
            c = sig * err(l, dir);
            for (l += dir; l > lo && l < hi; l += dir) {
                const double v = sig * err(l, dir);
                if (v < c) break;
                c = v;
                best = l;
            }
            return best;
        };
        for (ptrdiff_t jr = 0; jr <= r; ++jr) {
            const ptrdiff_t kup = e[jr + 1];
            if (jr == 1) y1 = c;
            c = delta;
            const double sig = ((jr + 1) % 2 == 0 ? 1.0 : -1.0) * s;
            ptrdiff_t l = e[jr] + 1;
            if (l < kup && sig * err(l, +1) >= c) {
                e[jr] = climb(l, +1, sig, -1, kup);
                klow = e[jr];
                ++changes;
                continue;
            }
            ptrdiff_t found = -1;
            // Once this pass has moved a point, only the neighbour below is
            // tried; before that the whole gap down to the previous point is.
            for (l = e[jr] - 1; l > klow; --l) {
                if (sig * err(l, -1) > c) {
                    found = l;
                    break;
                }
                if (changes > 0) break;
            }
            if (found >= 0) {
                const ptrdiff_t old = e[jr];
                e[jr] = climb(found, -1, sig, klow, kup);
                klow = old;
                ++changes;
                continue;
            }
            klow = e[jr];
            if (changes == 0) {
                for (l = e[jr] + 2; l < kup; ++l)
                    if (sig * err(l, +1) > c) {
                        found = l;
                        break;
                    }
                if (found >= 0) {
                    e[jr] = climb(found, +1, sig, -1, kup);
                    klow = e[jr];
                    changes = 1;
                }
            }
        }
        const double ynz = c;
        if (e[0] < k1) k1 = e[0];
        if (e[r] > knz) knz = e[r];
        // Low end: a larger error below the first reference point.
        const double sig0 = -(((0 + 1) % 2 == 0 ? 1.0 : -1.0) * s);
        c = 1.00001 * ynz;
        ptrdiff_t lowCand = -1;
        for (ptrdiff_t l = 0; l < k1; ++l)
            if (sig0 * err(l, +1) > c) {
                lowCand = climb(l, +1, sig0, -1, k1);
                break;
            }
        // High end: a larger error above the last reference point.
        const double sigr = -(((r + 1) % 2 == 0 ? 1.0 : -1.0) * s);
        c = 1.00001 * (y1 > c ? y1 : c);
        ptrdiff_t highCand = -1;
        for (ptrdiff_t l = ngrid - 1; l > knz; --l)
            if (sigr * err(l, -1) > c) {
                highCand = climb(l, -1, sigr, knz, ngrid);
                break;
            }
        if (lowCand >= 0) {
            for (ptrdiff_t k = r; k >= 1; --k) e[k] = e[k - 1];
            e[0] = lowCand;
            ++changes;
        } else if (highCand >= 0) {
            for (ptrdiff_t k = 0; k < r; ++k) e[k] = e[k + 1];
            e[r] = highCand;
            ++changes;
        }
    }

    // Cosine coefficients from samples of the converged approximation.
    *ripple = delta;
    const double cn = static_cast<double>(2 * r - 1);
    const bool mapped = kind == 3 && r >= 3;
    double lambda = 1.0, mu = 0.0;
    if (mapped) {
        const double c0 = std::cos(kTwoPi * w.grid[0]);
        const double c1 = std::cos(kTwoPi * w.grid[ngrid - 1]);
        lambda = 2.0 / (c0 - c1);
        mu = -(c0 + c1) / (c0 - c1);
    }
    w.x[r + 1] = -2.0;  // sentinel: every sample lies above it
    ptrdiff_t l = 0;
    for (ptrdiff_t J = 0; J < r; ++J) {
        double ft = static_cast<double>(J) / cn;
        double xt = std::cos(kTwoPi * ft);
        if (mapped) {
            xt = (xt - mu) / lambda;
            ft = std::acos(xt) / kTwoPi;
        }
        for (;;) {
            if (std::fabs(w.x[l] - xt) < 1e-6) {
                w.a[J] = w.y[l];
                break;
            }
            if (l >= r + 1 || xt > w.x[l]) {
                w.a[J] = LagrangeEval(std::cos(kTwoPi * ft), m, w);
                break;
            }
            ++l;
        }
        if (l > 0) --l;
    }
    for (ptrdiff_t J = 0; J < r; ++J) {
        double sum = 0.0;
        const double dt = static_cast<double>(J) * kTwoPi / cn;
        for (ptrdiff_t k = 1; k < r; ++k) sum += w.a[k] * std::cos(static_cast<double>(k) * dt);
        const double v = w.a[0] + 2.0 * sum;
        w.alpha[J] = J >= 1 ? 2.0 * v / cn : v / cn;
    }
    if (mapped) {
        double *p = w.p, *q = w.q, *t = w.t, *al = w.alpha;
        p[0] = 2.0 * al[r - 1] * mu + al[r - 2];
        p[1] = 2.0 * lambda * al[r - 1];
        q[0] = al[r - 3] - al[r - 1];
        for (ptrdiff_t jj = 2; jj <= r - 1; ++jj) {
            if (jj == r - 1) {
                lambda *= 0.5;
                mu *= 0.5;
            }
            p[jj] = 0.0;
            for (ptrdiff_t k = 0; k < jj; ++k) {
                t[k] = p[k];
                p[k] = 2.0 * mu * t[k];
            }
            p[1] += 2.0 * lambda * t[0];
            for (ptrdiff_t k = 0; k <= jj - 2; ++k) p[k] += q[k] + lambda * t[k + 1];
            for (ptrdiff_t k = 2; k <= jj; ++k) p[k] += lambda * t[k - 1];
            if (jj < r - 1) {
                for (ptrdiff_t k = 0; k < jj; ++k) q[k] = -t[k];
                q[0] += al[r - 2 - jj];
            }
        }
        for (ptrdiff_t k = 0; k < r; ++k) al[k] = p[k];
    }
    double *al = w.alpha;
    if (r <= 3) al[r] = al[r + 1] = 0.0;
    // Assemble into scratch first so that a non-finite design leaves taps alone.
    double *h = w.des;  // G + 1 >= n values, no longer needed
    if (symmetric && odd) {
        for (ptrdiff_t jj = 0; jj <= r - 2; ++jj) h[jj] = h[n - 1 - jj] = 0.5 * al[r - 1 - jj];
        h[r - 1] = al[0];
    } else if (symmetric) {
        h[0] = h[n - 1] = 0.25 * al[r - 1];
        for (ptrdiff_t jj = 1; jj <= r - 2; ++jj) h[jj] = h[n - 1 - jj] = 0.25 * (al[r - 1 - jj] + al[r - jj]);
        h[r - 1] = h[r] = 0.5 * al[0] + 0.25 * al[1];
    } else if (!odd) {
        h[0] = 0.25 * al[r - 1];
        for (ptrdiff_t jj = 1; jj <= r - 2; ++jj) h[jj] = 0.25 * (al[r - 1 - jj] - al[r - jj]);
        h[r - 1] = 0.5 * al[0] - 0.25 * al[1];
        for (ptrdiff_t jj = 0; jj < r; ++jj) h[n - 1 - jj] = -h[jj];
    } else {
        h[0] = 0.25 * al[r - 1];
        if (r >= 2) h[1] = 0.25 * al[r - 2];
        for (ptrdiff_t jj = 2; jj <= r - 2; ++jj) h[jj] = 0.25 * (al[r - 1 - jj] - al[r + 1 - jj]);
        h[r - 1] = 0.5 * al[0] - 0.25 * al[2];
        for (ptrdiff_t jj = 0; jj < r; ++jj) h[n - 1 - jj] = -h[jj];
        h[r] = 0.0;
    }
    for (ptrdiff_t i = 0; i < n; ++i)
        if (!std::isfinite(h[i])) return kErrFilterEdge;
    for (ptrdiff_t i = 0; i < n; ++i) taps[i] = h[i];
    return kOk;
}

errnum RemezExchange100(sizenum nbands, const floatnum *desired, const floatnum *weight, const floatnum *edges,
                        intnum kind, sizenum n, floatnum fs, floatnum *taps, floatnum *ripple) {
    return RemezExchange(nbands, desired, weight, edges, kind, n, fs, taps, ripple, 100);
}

errnum zmParks(sizenum nbands, const ParksBand *bands, intnum kind, sizenum n, floatnum *taps, floatnum *ripple,
               intnum limit, floatnum fs) {
    if (n < 3 || nbands < 1) return kErrFilterEdge;
    Scratch<double> des, wt, ed;
    if (des.alloc(nbands) != kOk || wt.alloc(nbands) != kOk || ed.alloc(2 * static_cast<int64_t>(nbands)) != kOk)
        return kErrNoMemory;
    for (ptrdiff_t b = 0; b < nbands; ++b) {
        des[b] = bands[b].gain;
        ed[2 * b] = bands[b].f_start;
        ed[2 * b + 1] = bands[b].f_end;
        wt[b] = bands[b].weight;
    }
    // Kinds 0..2 are the exchange's 1..3; any other kind takes the exchange's
    // path for unknown kinds (as -1 always did), without forming kind + 1,
    // which overflows at INT32_MAX.
    const intnum exchangeKind = kind >= 0 && kind <= 2 ? kind + 1 : 0;
    return RemezExchange(nbands, des.get(), wt.get(), ed.get(), exchangeKind, n, fs, taps, ripple, limit);
}
