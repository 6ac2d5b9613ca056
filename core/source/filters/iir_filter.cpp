/*
 * Runs recursive filters over real and complex signals, either from plain coefficient arrays or as
 * a cascade of second- or fourth-order stages. The array entry points pass straight to Direct. The
 * cluster entry points go through Cascade, which works out the stage order from the array sizes,
 * clears the state on request and picks a loop by stage count. The cluster's state array is
 * updated in place, so a long signal can be fed block by block. The zero-phase functions filter a
 * zero-padded copy forward, reverse it, filter again with a separate state and read the result out
 * backwards.
 */
#include "filters/iir_filter.h"

#include <cmath>
#include <cstring>

#include "runtime/alloc.h"
#include "runtime/complex.h"
#include "transforms/iir.h"
#include "transforms/iir_direct.h"

namespace {

using namespace iir_direct;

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
    // Shift from the oldest entry down, since the other direction would copy w0 into every slot.
    // It must follow both sums, which need the old state. The output is built from the unflushed
    // t; only the stored state is flushed.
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
        // x[i] is read before y[i] is written, so x and y may be the same buffer;
        // zmZeroPhaseCascadeFilt relies on this.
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

// Cascades of one to six stages use the fixed-count loop and longer ones the run-time loop. Both
// give the same results, so adding or dropping a case affects speed only.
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
    // The division above truncates, so the product is checked again: order 5 with na = 7 gives s =
    // 3 and m = 2, but 3 * 2 is not 7. The state length must match as well, because the loops read
    // and write s * m entries.
    if (s * m != c.na || s * (m + 1) != c.nb || c.nstate != c.na) return 0;
    return static_cast<int>(m);
}

template <class T>
errnum Cascade(const T *x, sizenum n, IIRFilterCluster *c, T *y) {
    const int m = CascadeOrder(*c);
    if (m == 0) return kErrFilterStructure;
    // The state is untyped in the cluster and nstate counts elements of T, so a complex signal
    // needs complex state entries.
    T *w = static_cast<T *>(c->state);
    // This precedes the length check, so a call with n < 1 still clears the state and consumes the
    // request.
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

// A negative code outranks the others, the earlier one winning; with no negative code, the first
// is returned.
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

// The input history is real like the signal, while the output history is complex because the
// coefficients are.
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
    // Only the middle n samples are copied in, so the padding on both sides must already be zero.
    // The trailing zeros let the forward pass ring out before the reversal.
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
    // Sample i sits at p + i before the reversal and at total - 1 - (p + i) = p + n - 1 - i after
    // it. With n = 100 and p = 5, y[0] comes from index 104 and y[99] from index 5.
    for (ptrdiff_t i = 0; i < n; ++i) y[i] = two[p + n - 1 - i];
    return kOk;
}

errnum zmZeroPhaseCascadeFilt(const floatnum *x, sizenum n, const int32_t *structure, const floatnum *a, sizenum na,
                              const floatnum *b, sizenum nb, floatnum *fwdState, sizenum fwdLen, floatnum *bwdState,
                              sizenum bwdLen, floatnum *y) {
    // Two empty coefficient arrays count as success and leave y untouched; just one empty is a
    // mismatch.
    if (nb < 1) return na < 1 ? kOk : kErrSizeMismatch;
    if (na < 1) return kErrSizeMismatch;
    const int32_t st = structure != nullptr ? *structure : -1;
    int m, type, order;
    if (st == 0) {
        // The order is chosen so that CascadeOrder finds the same stages again: na = 6 gives (6 +
        // 1) >> 1 = 3 stages here, and na = 12 below gives order 6, again 3.
        m = 2, type = 0, order = na;
    } else if (st == 1) {
        m = 4, type = 2, order = na >> 1;
    } else {
        return kErrSelector;
    }
    const int64_t s = na / m;
    // Passing this guarantees at least one whole stage, which the reads of a[m - 1] and b[m] below
    // depend on.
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
    // Three second-order stages with a[1] = b[2] = 0 give fb = ff = 5 and p = 6, so 100 samples
    // need a block of 112.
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
    // With reset at zero, the pass starts from the caller's fwdState and leaves its end state
    // there. Cascade only reads the coefficients, so casting away const does not alter them.
    IIRFilterCluster c{type, order, 0, na, const_cast<floatnum *>(a), nb, const_cast<floatnum *>(b), fwdLen, fwdState, 0};
    rc = zmIIRFilter2(blk.get(), len, &c, blk.get());
    if (rc < 0) return rc;
    errnum r2 = ReverseArray(blk.get(), len, nullptr);
    // Only the state changes for the second pass. Cascade requires bwdLen to equal na, just as it
    // did fwdLen.
    c.nstate = bwdLen;
    c.state = bwdState;
    const errnum rc2 = zmIIRFilter2(blk.get(), len, &c, blk.get());
    if (rc2 < 0) return rc2;
    rc = Combine(Combine(rc, r2), rc2);
    for (ptrdiff_t i = 0; i < n; ++i) y[i] = blk[p + n - 1 - i];
    return rc;
}
