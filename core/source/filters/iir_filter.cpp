#include "filters/iir_filter.h"

#include <cmath>
#include <cstring>

#include "runtime/alloc.h"
#include "runtime/complex.h"
#include "transforms/iir.h"

namespace {

// ---------------------------------------------------------------- element arithmetic

inline double Mul(double c, double x) { return c * x; }
inline complexnum Mul(double c, const complexnum &x) { return {c * x.re, c * x.im}; }
inline complexnum Mul(const complexnum &c, double x) { return {c.re * x, c.im * x}; }
inline complexnum Mul(const complexnum &c, const complexnum &x) {
    return {c.re * x.re - c.im * x.im, c.re * x.im + c.im * x.re};
}
inline double Add(double a, double b) { return a + b; }
inline complexnum Add(const complexnum &a, const complexnum &b) { return {a.re + b.re, a.im + b.im}; }
inline double Sub(double a, double b) { return a - b; }
inline complexnum Sub(const complexnum &a, const complexnum &b) { return {a.re - b.re, a.im - b.im}; }

// v / a0. A complex divisor is scaled by its larger part (Smith's method):
// the squared modulus of the unscaled form overflows for |a0| above about
// 1e154 and underflows below 1e-154, both giving a wrong result.
inline double Div(double v, double a0) { return v / a0; }
inline complexnum Div(const complexnum &v, double a0) { return {v.re / a0, v.im / a0}; }
inline complexnum Div(const complexnum &v, const complexnum &a0) {
    if (std::fabs(a0.re) >= std::fabs(a0.im)) {
        const double t = a0.im / a0.re;
        const double d = a0.re + a0.im * t;
        return {(v.re + v.im * t) / d, (v.im - v.re * t) / d};
    }
    const double t = a0.re / a0.im;
    const double d = a0.re * t + a0.im;
    return {(v.re * t + v.im) / d, (v.im * t - v.re) / d};
}

inline double Flush(double v) { return std::fabs(v) <= kIIRFlushThreshold ? 0.0 : v; }
inline complexnum Flush(const complexnum &v) { return {Flush(v.re), Flush(v.im)}; }

// The same flush for a cascade stage's state, which feeds the next sample's
// recursion: a predicted branch keeps the (rare) flush off that dependency
// chain, where a compare-and-mask would lengthen it. The empty asm keeps the
// compiler from turning the branch back into a mask. Same values as Flush.
inline double FlushState(double v) {
    if (__builtin_expect(std::fabs(v) <= kIIRFlushThreshold, 0)) {
        asm volatile("");
        return 0.0;
    }
    return v;
}
inline complexnum FlushState(const complexnum &v) { return {FlushState(v.re), FlushState(v.im)}; }

template <class T> inline T ZeroOf();
template <> inline double ZeroOf<double>() { return 0.0; }
template <> inline complexnum ZeroOf<complexnum>() { return {0.0, 0.0}; }

// ---------------------------------------------------------------- direct form

// X: sample (and x-history) type, C: coefficient type, Y: output (and
// y-history) type. Mirrors zmIIRFilter term for term.
template <class X, class C, class Y>
void RecursiveDirect(const X *x, ptrdiff_t n, const C *a, Y *yState, ptrdiff_t na, const C *b, X *xState,
                     ptrdiff_t nb, Y *y) {
    for (ptrdiff_t i = 0; i < n; ++i) {
        const X xi = x[i];
        Y acc = ZeroOf<Y>();
        for (ptrdiff_t t = 0; t + 2 < nb; ++t) {
            acc = Add(acc, Mul(b[nb - 1 - t], xState[t]));
            xState[t] = xState[t + 1];
        }
        if (nb >= 2) {
            acc = Add(acc, Mul(b[1], xState[nb - 2]));
            xState[nb - 2] = xi;
        }
        Y v = Add(Mul(b[0], xi), acc);
        for (ptrdiff_t t = 0; t + 2 < na; ++t) {
            v = Sub(v, Mul(a[na - 1 - t], yState[t]));
            yState[t] = yState[t + 1];
        }
        if (na >= 2) v = Sub(v, Mul(a[1], yState[na - 2]));
        v = Flush(Div(v, a[0]));
        if (na >= 2) yState[na - 2] = v;
        y[i] = v;
    }
}

template <class X, class C, class Y>
errnum FeedForwardDirect(const X *x, ptrdiff_t n, const C *b, X *xState, ptrdiff_t nb, Y *y) {
    if (nb == 1) {
        for (ptrdiff_t i = 0; i < n; ++i) y[i] = Mul(b[0], x[i]);
        return kOk;
    }
    const ptrdiff_t q = nb - 1;
    const ptrdiff_t r = n < q ? n : q;
    Scratch<X> saved;
    const errnum rc = saved.alloc(r);
    if (rc != kOk) return rc;
    for (ptrdiff_t t = 0; t < r; ++t) saved[t] = x[n - r + t];
    // Last sample first: in place, every input is read before it is overwritten.
    for (ptrdiff_t i = n - 1; i >= q; --i) {
        Y s = ZeroOf<Y>();
        for (ptrdiff_t k = nb - 1; k >= 0; --k) s = Add(s, Mul(b[k], x[i - k]));
        y[i] = s;
    }
    for (ptrdiff_t i = r - 1; i >= 0; --i) {
        Y s = ZeroOf<Y>();
        for (ptrdiff_t k = nb - 1; k > i; --k) s = Add(s, Mul(b[k], xState[nb - 1 - k + i]));
        for (ptrdiff_t k = i; k >= 0; --k) s = Add(s, Mul(b[k], x[i - k]));
        y[i] = s;
    }
    if (n >= q) {
        for (ptrdiff_t t = 0; t < q; ++t) xState[t] = saved[t];
    } else {
        for (ptrdiff_t t = 0; t < q - n; ++t) xState[t] = xState[t + n];
        for (ptrdiff_t t = 0; t < n; ++t) xState[q - n + t] = saved[t];
    }
    return kOk;
}

template <class X, class C, class Y>
errnum Direct(const X *x, sizenum n, const C *a, Y *yState, sizenum na, const C *b, X *xState, sizenum nb, Y *y) {
    if (nb < 1 || n < 1) return kErrEmptyInput;
    if (na >= 1 && a != nullptr && (yState != nullptr || na == 1)) {
        RecursiveDirect(x, n, a, yState, na, b, xState, nb, y);
        return kOk;
    }
    return FeedForwardDirect(x, n, b, xState, nb, y);
}

// ---------------------------------------------------------------- cascade

// One sample through one stage of order M in direct form II (state newest
// first): t = v - a1 w0 - ... - am w(m-1), subtracted in that order; the
// output b0 t + b1 w0 + ... + bm w(m-1); t, flushed, becomes the newest state.
template <int M, class T>
inline T StageStep(T v, const double *aj, const double *bj, T *wj) {
    T t = v;
    for (int k = 0; k < M; ++k) t = Sub(t, Mul(aj[k], wj[k]));
    v = Mul(bj[0], t);
    for (int k = 0; k < M; ++k) v = Add(v, Mul(bj[k + 1], wj[k]));
    for (int k = M - 1; k > 0; --k) wj[k] = wj[k - 1];
    wj[0] = FlushState(t);
    return v;
}

// One sample through s stages of order M (direct form II, state newest first).
template <int M, class T>
void CascadeRun(const T *x, ptrdiff_t n, const double *a, const double *b, ptrdiff_t s, T *w, T *y) {
    for (ptrdiff_t i = 0; i < n; ++i) {
        T v = x[i];
        for (ptrdiff_t j = 0; j < s; ++j) v = StageStep<M>(v, a + j * M, b + j * (M + 1), w + j * M);
        y[i] = Flush(v);
    }
}

// The same with the stage count fixed at compile time: coefficients and
// state live in locals (registers) for the whole block and the state is
// written back once. Identical arithmetic, in the same order.
template <int M, int S, class T>
void CascadeFixed(const T *x, ptrdiff_t n, const double *a, const double *b, T *w, T *y) {
    double la[S * M], lb[S * (M + 1)];
    T lw[S * M];
    for (int k = 0; k < S * M; ++k) la[k] = a[k], lw[k] = w[k];
    for (int k = 0; k < S * (M + 1); ++k) lb[k] = b[k];
    for (ptrdiff_t i = 0; i < n; ++i) {
        T v = x[i];
        for (int j = 0; j < S; ++j) v = StageStep<M>(v, la + j * M, lb + j * (M + 1), lw + j * M);
        y[i] = Flush(v);
    }
    for (int k = 0; k < S * M; ++k) w[k] = lw[k];
}

template <int M, class T>
void CascadeDispatch(const T *x, ptrdiff_t n, const double *a, const double *b, ptrdiff_t s, T *w, T *y) {
    switch (s) {
        case 1: return CascadeFixed<M, 1>(x, n, a, b, w, y);
        case 2: return CascadeFixed<M, 2>(x, n, a, b, w, y);
        case 3: return CascadeFixed<M, 3>(x, n, a, b, w, y);
        case 4: return CascadeFixed<M, 4>(x, n, a, b, w, y);
        case 5: return CascadeFixed<M, 5>(x, n, a, b, w, y);
        case 6: return CascadeFixed<M, 6>(x, n, a, b, w, y);
        default: return CascadeRun<M>(x, n, a, b, s, w, y);
    }
}

// Stage order of a cascade from its sizes, or 0 when they do not form
// whole stages of order 2 or 4. Counts in 64 bits.
int CascadeOrder(const IIRFilterCluster &c) {
    const int64_t s = (static_cast<int64_t>(c.order) + 1) >> 1;
    if (s < 1) return 0;  // before the division: no stages, no stage order
    const int64_t m = c.na / s;
    if (m != 2 && m != 4) return 0;
    if (s * m != c.na || s * (m + 1) != c.nb || c.nstate != c.na) return 0;
    return static_cast<int>(m);
}

template <class T>
errnum Cascade(const T *x, sizenum n, IIRFilterCluster *c, T *y) {
    const int m = CascadeOrder(*c);
    if (m == 0) return kErrFilterStructure;
    T *w = static_cast<T *>(c->state);
    if (c->reset != 0) {
        for (ptrdiff_t k = 0; k < c->nstate; ++k) w[k] = ZeroOf<T>();
        c->reset = 0;
    }
    if (n < 1) return kErrEmptyInput;
    if (c->nb < 1 || c->na < 1) return kErrFilterStructure;
    const ptrdiff_t s = c->na / m;
    if (m == 2)
        CascadeDispatch<2>(x, n, c->a, c->b, s, w, y);
    else
        CascadeDispatch<4>(x, n, c->a, c->b, s, w, y);
    return kOk;
}

errnum Combine(errnum first, errnum second) { return first < 0 ? first : (second < 0 ? second : first); }

}  // namespace

errnum zmCxSigIIRFilter(const complexnum *x, sizenum n, const floatnum *a, complexnum *yState, sizenum na,
                        const floatnum *b, complexnum *xState, sizenum nb, complexnum *y) {
    return Direct(x, n, a, yState, na, b, xState, nb, y);
}

errnum zmCxIIRFilter(const complexnum *x, sizenum n, const complexnum *a, complexnum *yState, sizenum na,
                     const complexnum *b, complexnum *xState, sizenum nb, complexnum *y) {
    return Direct(x, n, a, yState, na, b, xState, nb, y);
}

errnum zmCxIIRReSigFilter(const floatnum *x, sizenum n, const complexnum *a, complexnum *yState, sizenum na,
                          const complexnum *b, floatnum *xState, sizenum nb, complexnum *y) {
    return Direct(x, n, a, yState, na, b, xState, nb, y);
}

errnum zmIIRFilter2(const floatnum *x, sizenum n, IIRFilterCluster *cluster, floatnum *y) {
    return Cascade(x, n, cluster, y);
}

errnum zmCxSigIIRFilter2(const complexnum *x, sizenum n, IIRFilterCluster *cluster, complexnum *y) {
    return Cascade(x, n, cluster, y);
}

errnum zmZeroPhaseFilt(const floatnum *x, sizenum n, const floatnum *a, floatnum *fwdY, floatnum *bwdY, sizenum na,
                       const floatnum *b, floatnum *fwdX, floatnum *bwdX, sizenum nb, floatnum *y) {
    if (n < 1) return kErrEmptyInput;
    const int64_t p = na > nb ? na : nb;
    const int64_t total = static_cast<int64_t>(n) + 2 * p;
    if (total > INT32_MAX) return kErrNoMemory;
    Scratch<floatnum> one, two;
    errnum rc = one.allocZero(total);
    if (rc == kOk) rc = two.alloc(total);
    if (rc != kOk) return rc;
    std::memcpy(one.get() + p, x, static_cast<size_t>(n) * sizeof(floatnum));
    const sizenum len = static_cast<sizenum>(total);
    rc = zmIIRFilter(one.get(), len, a, fwdY, na, b, fwdX, nb, two.get());
    if (rc != kOk) return rc;
    for (ptrdiff_t i = 0; i < total; ++i) one[i] = two[total - 1 - i];
    rc = zmIIRFilter(one.get(), len, a, bwdY, na, b, bwdX, nb, two.get());
    if (rc != kOk) return rc;
    for (ptrdiff_t i = 0; i < n; ++i) y[i] = two[p + n - 1 - i];
    return kOk;
}

errnum zmZeroPhaseCascadeFilt(const floatnum *x, sizenum n, const int32_t *structure, const floatnum *a, sizenum na,
                              const floatnum *b, sizenum nb, floatnum *fwdState, sizenum fwdLen, floatnum *bwdState,
                              sizenum bwdLen, floatnum *y) {
    if (nb < 1) return na < 1 ? kOk : kErrSizeMismatch;
    if (na < 1) return kErrSizeMismatch;
    const int32_t st = structure != nullptr ? *structure : -1;
    int m, type, order;
    if (st == 0) {
        m = 2, type = 0, order = na;
    } else if (st == 1) {
        m = 4, type = 2, order = na >> 1;
    } else {
        return kErrSelector;
    }
    const int64_t s = na / m;
    if (na % m != 0 || static_cast<int64_t>(nb) != s * (m + 1)) return kErrFilterStructure;
    if (n < 1) return kErrEmptyInput;
    // Effective order: the first stage may be of lower order (a first-order
    // section of an odd-order design). A NaN coefficient counts as non-zero.
    const int h = m / 2;
    bool aLow = true, bLow = true;
    for (int k = 0; k < h; ++k) {
        aLow = aLow && a[m - 1 - k] == 0.0;
        bLow = bLow && b[m - k] == 0.0;
    }
    const int64_t fb = s * m - (aLow ? h : 0);
    const int64_t ff = s * m - (bLow ? h : 0);
    const int64_t p = (fb > ff ? fb : ff) + 1;
    const int64_t total = static_cast<int64_t>(n) + 2 * p;
    if (total > INT32_MAX) return kErrNoMemory;
    Scratch<floatnum> blk;
    errnum rc = blk.allocZero(total);
    if (rc != kOk) return rc;
    std::memcpy(blk.get() + p, x, static_cast<size_t>(n) * sizeof(floatnum));
    const sizenum len = static_cast<sizenum>(total);
    IIRFilterCluster c{type, order, 0, na, const_cast<floatnum *>(a), nb, const_cast<floatnum *>(b), fwdLen, fwdState, 0};
    rc = zmIIRFilter2(blk.get(), len, &c, blk.get());
    if (rc < 0) return rc;
    errnum r2 = ReverseArray(blk.get(), len, nullptr);
    c.nstate = bwdLen;
    c.state = bwdState;
    const errnum rc2 = zmIIRFilter2(blk.get(), len, &c, blk.get());
    if (rc2 < 0) return rc2;
    rc = Combine(Combine(rc, r2), rc2);
    for (ptrdiff_t i = 0; i < n; ++i) y[i] = blk[p + n - 1 - i];
    return rc;
}
