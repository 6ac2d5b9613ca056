// TEMPORARY: direct-sum stand-ins for the codelet tables, so the drivers can
// be tested before the codelets land. Removed when they do.
#include <vector>

#include "fft/fft.h"

namespace {

// Cosines and sines of 2 pi t/R for t < R. The sine keeps its positive sign, so the sums below
// apply the forward kernel themselves: (a + ib)(c - is) = (ac + bs) + i(bc - as).
template <int R>
struct Roots {
    double c[R], s[R];
    Roots() {
        for (int t = 0; t < R; ++t) FFTUnitRoot(t, R, &c[t], &s[t]);
    }
};
// Built on the first call for a given R, then shared by the codelets of that radix.
template <int R>
const Roots<R> &GetRoots() {
    static const Roots<R> roots;
    return roots;
}

// Inputs of the howmany transforms are interleaved, outputs contiguous: with R = 4 and howmany =
// 3, transform 1 reads elements 1, 4, 7, 10 and writes 4 to 7. Output is written while later sums
// still read input, so the two must not overlap.
template <int R>
void NaiveCxLeaf(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t inStride,
                 int32_t outStride, int32_t howmany) {
    for (ptrdiff_t i = 0; i < howmany; ++i) {
        for (int k = 0; k < R; ++k) {
            double sr = 0, si = 0;
            for (int j = 0; j < R; ++j) {
                // The roots repeat with period R, so the exponent is reduced to stay inside the
                // table.
                const double c = GetRoots<R>().c[(j * k) % R], s = GetRoots<R>().s[(j * k) % R];
                const ptrdiff_t e = (i + j * static_cast<ptrdiff_t>(howmany)) * inStride;
                sr += inRe[e] * c + inIm[e] * s;
                si += inIm[e] * c - inRe[e] * s;
            }
            outRe[(i * R + k) * outStride] = sr;
            outIm[(i * R + k) * outStride] = si;
        }
    }
}

// In-place pass joining R blocks of m elements: column k takes one element from each block, M
// apart, and puts bin k + q m back in block q.
template <int R>
void NaiveCxTwiddle(double *re, double *im, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
    const ptrdiff_t M = static_cast<ptrdiff_t>(m) * stride;
    for (ptrdiff_t k = 0; k < m; ++k) {
        // The column is copied first because its outputs land in the slots it was read from.
        double tr[R], ti[R];
        for (int j = 0; j < R; ++j) {
            const double a = re[k * stride + j * M], b = im[k * stride + j * M];
            if (k == 0 || j == 0) {
                tr[j] = a;
                ti[j] = b;
            } else {
                // Factors equal to 1 (k = 0 or j = 0) are not stored, hence the offsets: R = 3, k
                // = 2, j = 1 reads entry 2. twSin already holds the negative sine, so this is a
                // plain complex product.
                const double c = twCos[(k - 1) * (R - 1) + j - 1], t = twSin[(k - 1) * (R - 1) + j - 1];
                tr[j] = c * a - t * b;
                ti[j] = c * b + t * a;
            }
        }
        for (int q = 0; q < R; ++q) {
            double sr = 0, si = 0;
            for (int j = 0; j < R; ++j) {
                const double c = GetRoots<R>().c[(j * q) % R], s = GetRoots<R>().s[(j * q) % R];
                sr += tr[j] * c + ti[j] * s;
                si += ti[j] * c - tr[j] * s;
            }
            re[k * stride + q * M] = sr;
            im[k * stride + q * M] = si;
        }
    }
}

// Real input needs only bins 0 to R/2. Real parts go up from slot 0 and imaginary parts down from
// slot R - 1: R = 5 gives r0 r1 r2 i2 i1.
template <int R>
void NaiveRealLeaf(const double *in, double *out, int32_t inStride, int32_t outStride, int32_t howmany) {
    for (ptrdiff_t i = 0; i < howmany; ++i) {
        for (int k = 0; k <= R / 2; ++k) {
            double sr = 0, si = 0;
            for (int j = 0; j < R; ++j) {
                const double c = GetRoots<R>().c[(j * k) % R], s = GetRoots<R>().s[(j * k) % R];
                const double x = in[(i + j * static_cast<ptrdiff_t>(howmany)) * inStride];
                sr += x * c;
                si -= x * s;
            }
            out[(i * R + k) * outStride] = sr;
            // Bin 0 and, for even R, bin R/2 have no imaginary part, and no slot for one.
            if (k > 0 && 2 * k < R) out[(i * R + R - k) * outStride] = si;
        }
    }
}

template <int R>
void NaiveRealTwiddle(double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) {
    const ptrdiff_t n = static_cast<ptrdiff_t>(R) * m;
    // Outputs K and n - K fall in different blocks from their inputs, so the pass works from a
    // copy.
    std::vector<double> y(static_cast<size_t>(n));
    for (ptrdiff_t e = 0; e < n; ++e) y[e] = data[e * stride];
    // Unpacks bin k of block j from the layout NaiveRealLeaf writes.
    auto Y = [&](int j, ptrdiff_t k, double &a, double &b) {
        const double *blk = y.data() + j * static_cast<ptrdiff_t>(m);
        if (k == 0) {
            a = blk[0];
            b = 0;
        } else if (2 * k < m) {
            a = blk[k];
            b = blk[m - k];
        } else if (2 * k == m) {
            a = blk[k];
            b = 0;
        } else {
            // Upper bins are conjugates of stored ones: m = 5, k = 3 takes the real part from slot
            // 2 and the negated imaginary part from slot 3.
            a = blk[m - k];
            b = -blk[k];
        }
    };
    for (ptrdiff_t K = 0; 2 * K <= n; ++K) {
        // K = q m + k splits the root into a twiddle for j k and an R-th root for j q: R = 3, m =
        // 4, K = 5 gives k = 1, q = 1, stored in slots 5 and 7.
        const ptrdiff_t k = K % m, q = K / m;
        double sr = 0, si = 0;
        for (int j = 0; j < R; ++j) {
            double a, b;
            Y(j, k, a, b);
            double tr = a, ti = b;
            if (k > 0 && j > 0) {
                const double c = twCos[(k - 1) * (R - 1) + j - 1], t = twSin[(k - 1) * (R - 1) + j - 1];
                tr = c * a - t * b;
                ti = c * b + t * a;
            }
            const double c = GetRoots<R>().c[(j * q) % R], s = GetRoots<R>().s[(j * q) % R];
            sr += tr * c + ti * s;
            si += ti * c - tr * s;
        }
        data[K * stride] = sr;
        if (K > 0 && 2 * K < n) data[(n - K) * stride] = si;
    }
}

template <int... Rs>
struct Tables {
    static constexpr CxLeafFn CxLeaf(int r) {
        // The fold tests each listed radix; one not in the list, such as 6 or 23, stays null.
        CxLeafFn f = nullptr;
        ((f = (r == Rs ? &NaiveCxLeaf<Rs> : f)), ...);
        return f;
    }
    static constexpr CxTwiddleFn CxTw(int r) {
        CxTwiddleFn f = nullptr;
        ((f = (r == Rs ? &NaiveCxTwiddle<Rs> : f)), ...);
        return f;
    }
    static constexpr RealLeafFn ReLeaf(int r) {
        RealLeafFn f = nullptr;
        ((f = (r == Rs ? &NaiveRealLeaf<Rs> : f)), ...);
        return f;
    }
    static constexpr RealTwiddleFn ReTw(int r) {
        RealTwiddleFn f = nullptr;
        ((f = (r == Rs ? &NaiveRealTwiddle<Rs> : f)), ...);
        return f;
    }
};
using T = Tables<2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19, 29, 31, 32, 37, 41, 43>;

}  // namespace

#define ROW(F) F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10)
// Position in the list is the radix, so the order must stay ascending without gaps.
#define ALL(F)                                                                                                  \
    F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10), F(11), F(12), F(13), F(14), F(15), F(16), \
        F(17), F(18), F(19), F(20), F(21), F(22), F(23), F(24), F(25), F(26), F(27), F(28), F(29), F(30), F(31), \
        F(32), F(33), F(34), F(35), F(36), F(37), F(38), F(39), F(40), F(41), F(42), F(43)
const CxLeafFn CxLeafCodelets[kCodeletTableSize] = {ALL(T::CxLeaf)};
const CxTwiddleFn CxTwiddleCodelets[kCodeletTableSize] = {ALL(T::CxTw)};
const RealLeafFn RealLeafCodelets[kCodeletTableSize] = {ALL(T::ReLeaf)};
const RealTwiddleFn RealTwiddleCodelets[kCodeletTableSize] = {ALL(T::ReTw)};
