// The direct-form IIR recursion as one template over the sample (X),
// coefficient (C) and output (Y) types, shared by the real kernel
// (zmIIRFilter) and the complex direct-form filters. The arithmetic and its
// order per output are those documented in transforms/iir.h; only the data
// movement is arranged for speed.
//
// The recursion works through blocks of kBlock samples: the last nb-1 inputs
// and na-1 outputs sit in front of the block in a local window, so every
// output reads its histories in place and nothing is shifted per sample; the
// window's tail moves to its front once per block. Orders beyond kMaxHistory
// use the plain form that shifts the caller's histories one place per sample.
#pragma once

#include <cmath>
#include <cstddef>

#include "runtime/alloc.h"
#include "transforms/iir.h"
#include "zm/errors.h"
#include "zm/types.h"

namespace iir_direct {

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

// True when dividing by a0 returns every value unchanged, bit for bit: a
// real divisor of exactly 1 (IEEE division by 1 is exact). Smith's complex
// division by 1 + 0i can turn -0 into +0, so it is always carried out.
inline bool DivIsIdentity(double a0) { return a0 == 1.0; }
inline bool DivIsIdentity(const complexnum &) { return false; }

inline double Flush(double v) { return std::fabs(v) <= kIIRFlushThreshold ? 0.0 : v; }
inline complexnum Flush(const complexnum &v) { return {Flush(v.re), Flush(v.im)}; }

// The same flush for a value that feeds the next sample's recursion: a
// predicted branch keeps the (rare) flush off that dependency chain, where a
// compare-and-mask would lengthen it. The empty asm keeps the compiler from
// turning the branch back into a mask. Same values as Flush.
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

// ---------------------------------------------------------------- recursion

constexpr ptrdiff_t kBlock = 256;
constexpr ptrdiff_t kMaxHistory = 64;

// One output from its windows: hx[0..qx) are x[i-qx..i-1], hy[0..qy) are
// y[i-qy..i-1]. Feed-forward terms from the oldest to b[1], then b[0] x[i];
// feedback terms subtracted from the oldest to a[1] y[i-1]; divided by a[0].
// QX/QY >= 0 fix the history lengths at compile time (unrolled loops).
template <int QX, int QY, class X, class C, class Y>
inline Y Output(X xi, const X *hx, ptrdiff_t qx, const Y *hy, ptrdiff_t qy, const C *a, const C *b, bool unit) {
    if constexpr (QX >= 0) qx = QX;
    if constexpr (QY >= 0) qy = QY;
    Y acc = ZeroOf<Y>();
    for (ptrdiff_t t = 0; t < qx; ++t) acc = Add(acc, Mul(b[qx - t], hx[t]));
    Y v = Add(Mul(b[0], xi), acc);
    for (ptrdiff_t t = 0; t < qy; ++t) v = Sub(v, Mul(a[qy - t], hy[t]));
    return FlushState(unit ? v : Div(v, a[0]));
}

template <int QX, int QY, class X, class C, class Y>
void RecursiveWindowed(const X *x, ptrdiff_t n, const C *a, Y *yState, ptrdiff_t qy, const C *b, X *xState,
                       ptrdiff_t qx, Y *y) {
    if constexpr (QX >= 0) qx = QX;
    if constexpr (QY >= 0) qy = QY;
    X hx[kMaxHistory + kBlock];
    Y hy[kMaxHistory + kBlock];
    for (ptrdiff_t t = 0; t < qx; ++t) hx[t] = xState[t];
    for (ptrdiff_t t = 0; t < qy; ++t) hy[t] = yState[t];
    const bool unit = DivIsIdentity(a[0]);
    for (ptrdiff_t i0 = 0; i0 < n; i0 += kBlock) {
        const ptrdiff_t m = n - i0 < kBlock ? n - i0 : kBlock;
        // The block's inputs are copied before any output is written (y may be x).
        for (ptrdiff_t j = 0; j < m; ++j) hx[qx + j] = x[i0 + j];
        for (ptrdiff_t j = 0; j < m; ++j) {
            const Y v = Output<QX, QY>(hx[qx + j], hx + j, qx, hy + j, qy, a, b, unit);
            hy[qy + j] = v;
            y[i0 + j] = v;
        }
        for (ptrdiff_t t = 0; t < qx; ++t) hx[t] = hx[m + t];
        for (ptrdiff_t t = 0; t < qy; ++t) hy[t] = hy[m + t];
    }
    for (ptrdiff_t t = 0; t < qx; ++t) xState[t] = hx[t];
    for (ptrdiff_t t = 0; t < qy; ++t) yState[t] = hy[t];
}

// Long histories: the caller's arrays are the windows, shifted per sample.
template <class X, class C, class Y>
void RecursiveShifting(const X *x, ptrdiff_t n, const C *a, Y *yState, ptrdiff_t qy, const C *b, X *xState,
                       ptrdiff_t qx, Y *y) {
    const bool unit = DivIsIdentity(a[0]);
    for (ptrdiff_t i = 0; i < n; ++i) {
        const X xi = x[i];
        const Y v = Output<-1, -1>(xi, xState, qx, yState, qy, a, b, unit);
        for (ptrdiff_t t = 0; t + 1 < qx; ++t) xState[t] = xState[t + 1];
        if (qx > 0) xState[qx - 1] = xi;
        for (ptrdiff_t t = 0; t + 1 < qy; ++t) yState[t] = yState[t + 1];
        if (qy > 0) yState[qy - 1] = v;
        y[i] = v;
    }
}

template <class X, class C, class Y>
void RecursiveDirect(const X *x, ptrdiff_t n, const C *a, Y *yState, ptrdiff_t na, const C *b, X *xState,
                     ptrdiff_t nb, Y *y) {
    const ptrdiff_t qx = nb - 1, qy = na - 1;
    if (qx > kMaxHistory || qy > kMaxHistory) return RecursiveShifting(x, n, a, yState, qy, b, xState, qx, y);
    if (qx == qy) {
        switch (qx) {
            case 1: return RecursiveWindowed<1, 1>(x, n, a, yState, qy, b, xState, qx, y);
            case 2: return RecursiveWindowed<2, 2>(x, n, a, yState, qy, b, xState, qx, y);
            case 4: return RecursiveWindowed<4, 4>(x, n, a, yState, qy, b, xState, qx, y);
            case 6: return RecursiveWindowed<6, 6>(x, n, a, yState, qy, b, xState, qx, y);
            case 8: return RecursiveWindowed<8, 8>(x, n, a, yState, qy, b, xState, qx, y);
            default: break;
        }
    }
    RecursiveWindowed<-1, -1>(x, n, a, yState, qy, b, xState, qx, y);
}

// ---------------------------------------------------------------- feed-forward form

template <class X, class C, class Y>
errnum FeedForwardDirect(const X *x, ptrdiff_t n, const C *b, X *xState, ptrdiff_t nb, Y *y) {
    if (nb == 1) {
        for (ptrdiff_t i = 0; i < n; ++i) y[i] = Mul(b[0], x[i]);
        return kOk;
    }
    const ptrdiff_t q = nb - 1;
    const ptrdiff_t r = n < q ? n : q;
    // The inputs the next block needs, saved before any output is written.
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
        // x[i-k] for k > i comes from the history: x[-j] = xState[nb-1-j].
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

// The whole kernel: recursive form when a is given, na >= 1 and either
// yState is given or na = 1; feed-forward form otherwise.
template <class X, class C, class Y>
errnum Direct(const X *x, sizenum n, const C *a, Y *yState, sizenum na, const C *b, X *xState, sizenum nb, Y *y) {
    if (nb < 1 || n < 1) return kErrEmptyInput;
    if (na >= 1 && a != nullptr && (yState != nullptr || na == 1)) {
        RecursiveDirect(x, n, a, yState, na, b, xState, nb, y);
        return kOk;
    }
    return FeedForwardDirect(x, n, b, xState, nb, y);
}

}  // namespace iir_direct
