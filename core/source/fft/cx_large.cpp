// Four-step complex FFT for long lengths, and the table members it runs on.
//
// With n = n1 n2, input index j = n2 j1 + j2 and output index
// k = k1 + n1 k2 (j1, k1 < n1; j2, k2 < n2):
//   X_k = sum_j2 W_n2^(j2 k2) [ W_n^(j2 k1) sum_j1 W_n1^(j1 k1) x_(n2 j1 + j2) ].
// Step one: for each column j2, the n1-point transform of x_(n2 j1 + j2) goes
// to the output at j2 n1 + k1, multiplied by the twiddle W_n^(j2 k1) on the
// way; step two: for each k1, the n2-point transform of the elements
// k1 + n1 j2 goes back to the same places, k1 + n1 k2, which is the natural
// order. Both steps work on blocks of kBlock neighbouring columns: a block
// is copied into contiguous sequences (rows of kBlock neighbouring elements
// read at once), transformed there by the ordinary driver on the tables of
// n1 and n2, and copied back. Where the CPU has AVX2 and the parts are
// unit-stride or interleaved, the copies and step one's twiddles run four
// lanes at a time (cx_large_avx2.cpp). Every value takes the same
// operations in the same order whatever the vector width of the codelets
// and copies, so the bits do not depend on it.
#include <cmath>
#include <cstring>

#include "fft/fft.h"
#include "fft/fft_large.h"
#include "fft/real_wide.h"
#include "runtime/alloc.h"

namespace {

// Neighbouring columns moved together (a block of 1024-point sequences
// takes half a megabyte).
constexpr ptrdiff_t kBlock = kLargeBlock;

// Twiddles of the split: W_n^(j2 k1) is the product of W_n^(j2 b) and
// W_n^(j2 kTwFine a) for k1 = kTwFine a + b, so a column keeps kTwFine fine
// and n1/kTwFine coarse roots instead of n1: the table is a small fraction
// of the data instead of as large as it, and is not streamed from memory
// on every call. Each factor is a correctly rounded root (FFTUnitRoot), so
// the product is within about an ulp. The real path's roots likewise.
constexpr int64_t kTwFine = kLargeTwFine;
// Entries of a row of fine and coarse roots covering k < len.
int64_t LargeTwiddleRow(int64_t len) { return kTwFine + (len + kTwFine - 1) / kTwFine; }

// Lengths 2^a and 3 2^a: the ones whose sub-transforms (made of the radices
// 2 to 32) run fast enough for the split to pay; other lengths keep the
// recursive driver (at 10^5, for instance, its 250- and 400-point halves
// cost more than the whole recursive transform).
bool SplitPays(int32_t n) {
    while (n % 2 == 0) n /= 2;
    return n == 1 || n == 3;
}

// The split n = n1 n2 with n1 the largest divisor not above sqrt(n); false
// when that leaves n1 below 16 (a length with large prime factors).
bool BalancedSplit(int32_t n, int32_t *n1, int32_t *n2) {
    int32_t best = 1;
    for (int64_t d = 1; d * d <= n; ++d)
        if (n % d == 0) best = static_cast<int32_t>(d);
    if (best < 16) return false;
    *n1 = best;
    *n2 = n / best;
    return true;
}

// Fills count entries of cos and -sin of 2 pi t/n: for entry e < kTwFine
// t = step e, above it t = step kTwFine (e - kTwFine): the fine and coarse
// roots whose products give those of step k, k = kTwFine a + b.
void FillRootRows(double *c, double *s, int64_t count, int64_t step, int64_t n) {
    for (int64_t e = 0; e < count; ++e) {
        const int64_t t = e < kTwFine ? step * e : step * kTwFine * (e - kTwFine);
        double cv, sv;
        FFTUnitRoot(t, n, &cv, &sv);
        c[e] = cv;
        s[e] = -sv;
    }
}

errnum BuildSplit(FFTLargeSplit *sp, int32_t n, bool split) {
    if (!split) {
        sp->n1 = n;
        sp->n2 = 1;
        sp->sub1 = BuildFFTTable(n);
        return sp->sub1 != nullptr ? 0 : kErrNoMemory;
    }
    int32_t n1 = 0, n2 = 0;
    if (!BalancedSplit(n, &n1, &n2)) return kErrInternal;
    sp->n1 = n1;
    sp->n2 = n2;
    sp->wide = FFTVectorLanes() >= 4;
    sp->sub1 = BuildFFTTable(n1);
    if (sp->sub1 == nullptr) return kErrNoMemory;
    sp->sub2 = BuildFFTTable(n2);
    if (sp->sub2 == nullptr) return kErrNoMemory;
    const int64_t row = LargeTwiddleRow(n1);
    const int64_t count = static_cast<int64_t>(n2 - 1) * row;
    if (AllocArray(&sp->twCos, count) != 0 || AllocArray(&sp->twSin, count) != 0) return kErrNoMemory;
    for (int64_t j2 = 1; j2 < n2; ++j2)
        FillRootRows(sp->twCos + (j2 - 1) * row, sp->twSin + (j2 - 1) * row, row, j2, n);
    return 0;
}

void FreeSplit(FFTLargeSplit *sp) {
    ReleaseFFTTable(sp->sub1);
    ReleaseFFTTable(sp->sub2);
    sp->sub1 = sp->sub2 = nullptr;
    FreeBuffer(sp->twCos);
    FreeBuffer(sp->twSin);
    sp->twCos = sp->twSin = nullptr;
}

// Whether n takes the four-step complex path.
bool TakesLargeCx(int32_t n) {
    int32_t n1, n2;
    return n >= kLargeCxMin && SplitPays(n) && BalancedSplit(n, &n1, &n2);
}

// Whether the real transform of n goes through the complex one of n/2:
// the powers of two from 1024, 3 2^a from 96 on, the lengths whose half
// takes the complex plan of the lengths c 2^a (FFTOddTimesPowerOfTwo), and
// the even lengths whose half has a Rader stage (a prime factor from 53
// up, faster in the complex driver than in the real one). Measured over
// every even length to 4200: elsewhere the real driver's own codelets are
// as fast or faster. With the c 2^a plans, on AMD Zen 3 (AVX2) against the
// real driver: 1280 0.59-0.63, 1920 0.62-0.67, 2560 0.58-0.59, 3072 0.75,
// 3840 0.58, 5120 0.64-0.65, 7680 0.62, 10240 0.54-0.61, 20480 0.63, 40960
// 0.62 of the time. Since the four-lane passes form their rows' addresses
// from two bases, 1024 too: 0.71 of the real driver's time (512 0.99, 256
// 1.3, 128 1.75); since 48 points run as one four-row kernel, 96 too: 0.83
// (48 1.22, 24 1.5).
bool TakesLargeRe(int32_t n) {
    if (n % 2 != 0) return false;
    int32_t odd = n;
    while (odd % 2 == 0) odd /= 2;
    if (odd == 1) return n >= 1024;
    if (odd == 3) return n >= kLargeRealMin;
    if (FFTOddTimesPowerOfTwo(n / 2)) return true;
    int32_t factor[kFFTMaxStages], kind[kFFTMaxStages];
    const int32_t count = FFTFactorise(n / 2, factor, kind);
    for (int32_t s = 0; s < count; ++s)
        if (kind[s] == kFFTRader) return true;
    return false;
}

// Copies nb sequences of len elements, sequence b at src + b*step, element j
// at j*stride, into the contiguous rows dst + b*pitch (both parts).
void GatherBlock(const double *srcRe, const double *srcIm, ptrdiff_t step, ptrdiff_t stride, ptrdiff_t len,
                 ptrdiff_t nb, double *dstRe, double *dstIm, ptrdiff_t pitch) {
    for (ptrdiff_t j = 0; j < len; ++j) {
        const double *r = srcRe + j * stride, *i = srcIm + j * stride;
        if (j + 8 < len) {
            for (ptrdiff_t b = 0; b < nb; b += 8) {
                __builtin_prefetch(r + 8 * stride + b * step);
                __builtin_prefetch(i + 8 * stride + b * step);
            }
        }
        for (ptrdiff_t b = 0; b < nb; ++b) {
            dstRe[b * pitch + j] = r[b * step];
            dstIm[b * pitch + j] = i[b * step];
        }
    }
}

// The reverse of GatherBlock.
void ScatterBlock(const double *srcRe, const double *srcIm, ptrdiff_t pitch, ptrdiff_t len, ptrdiff_t nb,
                  double *dstRe, double *dstIm, ptrdiff_t step, ptrdiff_t stride) {
    for (ptrdiff_t j = 0; j < len; ++j) {
        double *r = dstRe + j * stride, *i = dstIm + j * stride;
        for (ptrdiff_t b = 0; b < nb; ++b) {
            r[b * step] = srcRe[b * pitch + j];
            i[b * step] = srcIm[b * pitch + j];
        }
    }
}

}  // namespace

errnum BuildLargeFFT(FFTTable *t) {
    const int32_t n = t->length;
    if (TakesLargeCx(n) && BuildSplit(&t->largeCx, n, true) != 0) return kErrNoMemory;
    if (TakesLargeRe(n)) {
        // Half lengths below the four-step range use their own table (whose
        // real path, if it has one, is again of half its length).
        const int32_t half = n / 2;
        if (BuildSplit(&t->largeRe, half, TakesLargeCx(half)) != 0) return kErrNoMemory;
        // The roots of k <= n/4 themselves, or, for the longest lengths, as
        // products of a fine and a coarse root.
        const bool direct = n <= kLargeReDirectMax;
        const int64_t count = direct ? n / 4 + 1 : LargeTwiddleRow(n / 4 + 1);
        if (AllocArray(&t->largeReCos, count) != 0 || AllocArray(&t->largeReSin, count) != 0) return kErrNoMemory;
        if (direct) {
            for (int64_t k = 0; k < count; ++k) {
                double c, s;
                FFTUnitRoot(k, n, &c, &s);
                t->largeReCos[k] = c;
                t->largeReSin[k] = -s;
            }
        } else {
            FillRootRows(t->largeReCos, t->largeReSin, count, 1, n);
        }
        const int lanes = FFTVectorLanes();
        t->largeReSplit = lanes == 8 ? &fftk::RealHalfSplitAvx512 : lanes == 4 ? &fftk::RealHalfSplitAvx2 : nullptr;
    }
    return 0;
}

void FreeLargeFFT(FFTTable *t) {
    FreeSplit(&t->largeCx);
    FreeSplit(&t->largeRe);
    FreeBuffer(t->largeReCos);
    FreeBuffer(t->largeReSin);
    t->largeReCos = t->largeReSin = nullptr;
    t->largeReSplit = nullptr;
}

namespace {

// A transformed row of step two back into its block row, multiplied by
// scale where that is not 1.
void CopyRow(const double *tr, const double *ti, ptrdiff_t len, double scale, double *xr, double *xi) {
    if (scale == 1.0) {
        std::memcpy(xr, tr, static_cast<size_t>(len) * sizeof(double));
        std::memcpy(xi, ti, static_cast<size_t>(len) * sizeof(double));
        return;
    }
    for (ptrdiff_t k = 0; k < len; ++k) {
        xr[k] = tr[k] * scale;
        xi[k] = ti[k] * scale;
    }
}

// The four-step transform with the four-lane copies and twiddles: both parts
// unit-stride or interleaved pairs, at input and output (inPairs, outPairs),
// n1 a multiple of kTwFine and of kBlock, n2 of kBlock. The same steps,
// blocks and operations as the scalar path in CxSplitForward.
errnum CxSplitForwardWide(const FFTLargeSplit *sp, const double *inRe, const double *inIm, double *outRe,
                          double *outIm, ptrdiff_t is, ptrdiff_t os, bool inPairs, bool outPairs, double scale) {
    const ptrdiff_t n1 = sp->n1, n2 = sp->n2;
    const ptrdiff_t P = (n1 > n2 ? n1 : n2) + 8;
    Scratch<double> scratch;
    if (scratch.alloc(2 * (kBlock + 1) * P) != 0) return kErrNoMemory;
    double *gr = scratch.get(), *gi = gr + kBlock * P, *tr = gi + kBlock * P, *ti = tr + P;
    const ptrdiff_t row = LargeTwiddleRow(n1);
    for (ptrdiff_t c0 = 0; c0 < n2; c0 += kBlock) {
        fftk::LargeGatherAvx2(inRe + c0 * is, inIm + c0 * is, n2 * is, inPairs, n1, gr, gi, P);
        for (ptrdiff_t b = 0; b < kBlock; ++b) {
            const errnum rc = zmCxFFT(sp->sub1, gr + b * P, gi + b * P, tr, ti, 1, 1, static_cast<int32_t>(n1));
            if (rc != 0) return rc;
            const ptrdiff_t j2 = c0 + b;
            // Column 0 is copied (its twiddles are all 1).
            const double *fc = nullptr, *fs = nullptr, *cc = nullptr, *cs = nullptr;
            if (j2 != 0) {
                fc = sp->twCos + (j2 - 1) * row;
                fs = sp->twSin + (j2 - 1) * row;
                cc = fc + kTwFine;
                cs = fs + kTwFine;
            }
            fftk::LargeTwiddleRowAvx2(tr, ti, n1, fc, fs, cc, cs, outRe + j2 * n1 * os, outIm + j2 * n1 * os,
                                      outPairs);
        }
    }
    for (ptrdiff_t c0 = 0; c0 < n1; c0 += kBlock) {
        fftk::LargeGatherAvx2(outRe + c0 * os, outIm + c0 * os, n1 * os, outPairs, n2, gr, gi, P);
        for (ptrdiff_t b = 0; b < kBlock; ++b) {
            double *xr = gr + b * P, *xi = gi + b * P;
            const errnum rc = zmCxFFT(sp->sub2, xr, xi, tr, ti, 1, 1, static_cast<int32_t>(n2));
            if (rc != 0) return rc;
            CopyRow(tr, ti, n2, scale, xr, xi);
        }
        fftk::LargeScatterAvx2(gr, gi, P, n2, outRe + c0 * os, outIm + c0 * os, n1 * os, outPairs);
    }
    return 0;
}

}  // namespace

errnum CxSplitForward(const FFTLargeSplit *sp, const double *inRe, const double *inIm, double *outRe,
                      double *outIm, ptrdiff_t is, ptrdiff_t os, double scale) {
    const ptrdiff_t n1 = sp->n1, n2 = sp->n2;
    if (n2 == 1) {
        // No split: the ordinary driver (through the table's own path).
        if (is > INT32_MAX || os > INT32_MAX || is < INT32_MIN || os < INT32_MIN) return kErrInternal;
        const errnum rc = zmCxFFT(sp->sub1, inRe, inIm, outRe, outIm, static_cast<int32_t>(is),
                                  static_cast<int32_t>(os), static_cast<int32_t>(n1));
        if (rc == 0 && scale != 1.0) {
            for (ptrdiff_t k = 0; k < n1; ++k) {
                outRe[k * os] *= scale;
                outIm[k * os] *= scale;
            }
        }
        return rc;
    }
    const bool inPairs = is == 2 && inIm == inRe + 1, outPairs = os == 2 && outIm == outRe + 1;
    if (sp->wide && n1 % kTwFine == 0 && n1 % kBlock == 0 && n2 % kBlock == 0 && (is == 1 || inPairs) &&
        (os == 1 || outPairs))
        return CxSplitForwardWide(sp, inRe, inIm, outRe, outIm, is, os, inPairs, outPairs, scale);
    // Block buffer: kBlock sequences, rows one cache line longer than the
    // longer sequence so that they do not fall into the same cache sets
    // (the lengths are mostly powers of two); then one sequence's output.
    const ptrdiff_t P = (n1 > n2 ? n1 : n2) + 8;
    Scratch<double> scratch;
    if (scratch.alloc(2 * (kBlock + 1) * P) != 0) return kErrNoMemory;
    double *gr = scratch.get(), *gi = gr + kBlock * P, *tr = gi + kBlock * P, *ti = tr + P;
    // Step one: columns j2 = c0 .. c0+nb-1, their n1 elements n2 apart.
    for (ptrdiff_t c0 = 0; c0 < n2; c0 += kBlock) {
        const ptrdiff_t nb = n2 - c0 < kBlock ? n2 - c0 : kBlock;
        GatherBlock(inRe + c0 * is, inIm + c0 * is, is, n2 * is, n1, nb, gr, gi, P);
        for (ptrdiff_t b = 0; b < nb; ++b) {
            const errnum rc = zmCxFFT(sp->sub1, gr + b * P, gi + b * P, tr, ti, 1, 1, static_cast<int32_t>(n1));
            if (rc != 0) return rc;
            const ptrdiff_t j2 = c0 + b;
            double *yr = outRe + j2 * n1 * os, *yi = outIm + j2 * n1 * os;
            if (j2 == 0) {
                for (ptrdiff_t k = 0; k < n1; ++k) {
                    yr[k * os] = tr[k];
                    yi[k * os] = ti[k];
                }
                continue;
            }
            // The twiddle W^(j2 k1), k1 = kTwFine a + b, is formed as
            // W^(j2 kTwFine a) W^(j2 b) from the column's two short rows.
            const ptrdiff_t row = LargeTwiddleRow(n1);
            const double *fc = sp->twCos + (j2 - 1) * row, *fs = sp->twSin + (j2 - 1) * row;
            const double *cc = fc + kTwFine, *cs = fs + kTwFine;
            for (ptrdiff_t k0 = 0, a = 0; k0 < n1; k0 += kTwFine, ++a) {
                const ptrdiff_t len = n1 - k0 < kTwFine ? n1 - k0 : kTwFine;
                const double ca = cc[a], sa = cs[a];
                const double *xr = tr + k0, *xi = ti + k0;
                double *zr = yr + k0 * os, *zi = yi + k0 * os;
                for (ptrdiff_t b = 0; b < len; ++b) {
                    const double wc = ca * fc[b] - sa * fs[b], ws = ca * fs[b] + sa * fc[b];
                    const double p = xr[b], q = xi[b];
                    zr[b * os] = p * wc - q * ws;
                    zi[b * os] = p * ws + q * wc;
                }
            }
        }
    }
    // Step two: for k1 = c0 .. c0+nb-1, the n2 elements k1 + n1 j2, in place.
    for (ptrdiff_t c0 = 0; c0 < n1; c0 += kBlock) {
        const ptrdiff_t nb = n1 - c0 < kBlock ? n1 - c0 : kBlock;
        GatherBlock(outRe + c0 * os, outIm + c0 * os, os, n1 * os, n2, nb, gr, gi, P);
        for (ptrdiff_t b = 0; b < nb; ++b) {
            double *xr = gr + b * P, *xi = gi + b * P;
            const errnum rc = zmCxFFT(sp->sub2, xr, xi, tr, ti, 1, 1, static_cast<int32_t>(n2));
            if (rc != 0) return rc;
            CopyRow(tr, ti, n2, scale, xr, xi);
        }
        ScatterBlock(gr, gi, P, n2, nb, outRe + c0 * os, outIm + c0 * os, os, n1 * os);
    }
    return 0;
}

errnum CxLargeForward(const FFTTable *t, const double *inRe, const double *inIm, double *outRe, double *outIm,
                      ptrdiff_t inStride, ptrdiff_t outStride, double scale) {
    return CxSplitForward(&t->largeCx, inRe, inIm, outRe, outIm, inStride, outStride, scale);
}
