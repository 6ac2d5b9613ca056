// Four-lane (AVX2) data movement of the four-step path: the block copies
// that turn kLargeBlock neighbouring columns into contiguous rows and back
// (4 x 4 transposes in registers, every load and store a full vector), and
// the twiddle multiply of a step-one row. The copies move bits; the
// multiply takes each element through the same operations, in the same
// order, as the scalar loop in cx_large.cpp, so the results do not change.
#include "fft/cx_wide_t.h"
#include "fft/fft_large.h"

namespace {

using V = fftk::V4d;

inline V Load(const double *p) { return fftk::LoadV<V>(p); }
inline void Store(double *p, V v) { fftk::StoreV(p, v); }

// Four neighbouring elements of one row: unit layout (separate parts) or
// pairs (re, im interleaved at p).
template <bool Pairs>
inline void LoadFour(const double *re, const double *im, V *r, V *i) {
    if constexpr (Pairs) {
        const V a = Load(re), b = Load(re + 4);
        *r = __builtin_shufflevector(a, b, 0, 2, 4, 6);
        *i = __builtin_shufflevector(a, b, 1, 3, 5, 7);
    } else {
        *r = Load(re);
        *i = Load(im);
    }
}
template <bool Pairs>
inline void StoreFour(double *re, double *im, V r, V i) {
    if constexpr (Pairs) {
        Store(re, __builtin_shufflevector(r, i, 0, 4, 1, 5));
        Store(re + 4, __builtin_shufflevector(r, i, 2, 6, 3, 7));
    } else {
        Store(re, r);
        Store(im, i);
    }
}

// a[0..3] (row j, lanes = columns) to their transpose (row = column).
inline void Transpose(V a[4]) { fftk::TransposeV<V, 4>(a); }

constexpr ptrdiff_t kB = kLargeBlock;

template <bool Pairs>
void Gather(const double *re, const double *im, ptrdiff_t rowStep, ptrdiff_t len, double *dr, double *di,
            ptrdiff_t pitch) {
    constexpr ptrdiff_t kCol = Pairs ? 2 : 1;
    // Rows are read kPrefetch ahead: they lie a row of the matrix apart,
    // beyond what the hardware prefetcher follows well.
    constexpr ptrdiff_t kPrefetch = 8;
    for (ptrdiff_t j = 0; j < len; j += 4) {
        if (j + kPrefetch < len) {
            for (ptrdiff_t q = 0; q < 4; ++q) {
                const double *pr = re + (j + kPrefetch + q) * rowStep, *pi = im + (j + kPrefetch + q) * rowStep;
                for (ptrdiff_t c = 0; c < kB * kCol; c += 8) {
                    __builtin_prefetch(pr + c);
                    if (!Pairs) __builtin_prefetch(pi + c);
                }
            }
        }
        for (ptrdiff_t g = 0; g < kB; g += 4) {
            V r[4], i[4];
            for (ptrdiff_t q = 0; q < 4; ++q)
                LoadFour<Pairs>(re + (j + q) * rowStep + g * kCol, im + (j + q) * rowStep + g * kCol, &r[q], &i[q]);
            Transpose(r);
            Transpose(i);
            for (ptrdiff_t q = 0; q < 4; ++q) {
                Store(dr + (g + q) * pitch + j, r[q]);
                Store(di + (g + q) * pitch + j, i[q]);
            }
        }
    }
}

template <bool Pairs>
void Scatter(const double *sr, const double *si, ptrdiff_t pitch, ptrdiff_t len, double *re, double *im,
             ptrdiff_t rowStep) {
    constexpr ptrdiff_t kCol = Pairs ? 2 : 1;
    for (ptrdiff_t j = 0; j < len; j += 4) {
        for (ptrdiff_t g = 0; g < kB; g += 4) {
            V r[4], i[4];
            for (ptrdiff_t q = 0; q < 4; ++q) {
                r[q] = Load(sr + (g + q) * pitch + j);
                i[q] = Load(si + (g + q) * pitch + j);
            }
            Transpose(r);
            Transpose(i);
            for (ptrdiff_t q = 0; q < 4; ++q)
                StoreFour<Pairs>(re + (j + q) * rowStep + g * kCol, im + (j + q) * rowStep + g * kCol, r[q], i[q]);
        }
    }
}

template <bool Pairs>
void TwiddleRow(const double *xr, const double *xi, ptrdiff_t len, const double *fc, const double *fs,
                const double *cc, const double *cs, double *yr, double *yi) {
    constexpr ptrdiff_t kCol = Pairs ? 2 : 1;
    constexpr ptrdiff_t kFine = kLargeTwFine;
    if (fc == nullptr) {
        for (ptrdiff_t k = 0; k < len; k += 4)
            StoreFour<Pairs>(yr + k * kCol, yi + k * kCol, Load(xr + k), Load(xi + k));
        return;
    }
    for (ptrdiff_t k0 = 0, a = 0; k0 < len; k0 += kFine, ++a) {
        const V ca = V{} + cc[a], sa = V{} + cs[a];
        for (ptrdiff_t b = 0; b < kFine; b += 4) {
            const V f = Load(fc + b), s = Load(fs + b);
            const V wc = ca * f - sa * s, ws = ca * s + sa * f;
            const V p = Load(xr + k0 + b), q = Load(xi + k0 + b);
            StoreFour<Pairs>(yr + (k0 + b) * kCol, yi + (k0 + b) * kCol, p * wc - q * ws, p * ws + q * wc);
        }
    }
}

}  // namespace

void fftk::LargeGatherAvx2(const double *re, const double *im, ptrdiff_t rowStep, bool pairs, ptrdiff_t len,
                           double *dr, double *di, ptrdiff_t pitch) {
    if (pairs)
        Gather<true>(re, im, rowStep, len, dr, di, pitch);
    else
        Gather<false>(re, im, rowStep, len, dr, di, pitch);
}

void fftk::LargeScatterAvx2(const double *sr, const double *si, ptrdiff_t pitch, ptrdiff_t len, double *re,
                            double *im, ptrdiff_t rowStep, bool pairs) {
    if (pairs)
        Scatter<true>(sr, si, pitch, len, re, im, rowStep);
    else
        Scatter<false>(sr, si, pitch, len, re, im, rowStep);
}

void fftk::LargeTwiddleRowAvx2(const double *xr, const double *xi, ptrdiff_t len, const double *fc,
                               const double *fs, const double *cc, const double *cs, double *yr, double *yi,
                               bool pairs) {
    if (pairs)
        TwiddleRow<true>(xr, xi, len, fc, fs, cc, cs, yr, yi);
    else
        TwiddleRow<false>(xr, xi, len, fc, fs, cc, cs, yr, yi);
}
