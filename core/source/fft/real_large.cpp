// Real FFT of an even length n through one complex transform of n/2:
// z_j = x_2j + i x_(2j+1) has the spectrum Z_k = E_k + i O_k, where E and O
// are the spectra of the even and odd samples, so with N = n/2
//   E_k = (Z_k + conj Z_(N-k))/2,  O_k = (Z_k - conj Z_(N-k))/(2i),
//   X_k = E_k + W_n^k O_k,  X_(N-k) = conj(E_k - W_n^k O_k),
// with W_n^k = exp(-2 pi i k/n), k <= n/4. The half-complex places of the
// bins k and N-k that each pair (Z_k, Z_(N-k)) gives are exactly where Re Z
// and Im Z stand when the complex transform writes them to x[0..N) and
// x[N..n), so the split can run in place in a contiguous output. Where the
// output is not on a 64-byte boundary the complex transform (whose vector
// stores would then straddle cache lines) writes an aligned scratch
// instead and the split reads it; a strided output gets the in-place split
// in the scratch and a copy. The bits are the same in every case.
#include <cstdint>

#include "fft/fft.h"
#include "fft/fft_large.h"
#include "fft/real_wide.h"
#include "runtime/alloc.h"

namespace {

// Bins k .. kEnd-1 (kEnd <= N/2 + 1) one at a time, wc/ws from bin k on:
// the operations of RealHalfSplitWide for one lane, and the middle bin
// N/2, which is its own partner.
void RealHalfSplitRest(const double *zr, const double *zi, double *xr, double *xi, ptrdiff_t N, ptrdiff_t k,
                       ptrdiff_t kEnd, const double *wc, const double *ws) {
    for (ptrdiff_t j = 0; k < kEnd; ++k, ++j) {
        const double ar = zr[k], ai = zi[k], br = zr[N - k], bi = zi[N - k];
        const double er = (ar + br) * 0.5, ei = (ai - bi) * 0.5;
        const double orr = (ai + bi) * 0.5, oi = (br - ar) * 0.5;
        const double pr = orr * wc[j] - oi * ws[j], pi = orr * ws[j] + oi * wc[j];
        xr[k] = er + pr;
        xi[N - k] = ei + pi;
        if (2 * k == N) continue;
        xr[N - k] = er - pr;
        xi[k] = pi - ei;
    }
}

struct HalfSpectrum {
    const double *zr, *zi;
    double *xr, *xi;
};

void RealHalfSplitRange(const FFTTable *t, const HalfSpectrum &h, ptrdiff_t N, ptrdiff_t k, ptrdiff_t kEnd,
                        const double *wc, const double *ws) {
    ptrdiff_t done = k;
    if (t->largeReSplit != nullptr)
        done = t->largeReSplit(h.zr, h.zi, h.xr, h.xi, N, k, kEnd < N / 2 + 1 ? kEnd : N / 2, wc, ws);
    RealHalfSplitRest(h.zr, h.zi, h.xr, h.xi, N, done, kEnd, wc + (done - k), ws + (done - k));
}

// The split of Z into the half-complex spectrum.
void RealHalfSplit(const FFTTable *t, const HalfSpectrum &h, ptrdiff_t n) {
    const ptrdiff_t N = n / 2;
    const double z0 = h.zr[0], z0i = h.zi[0];
    h.xr[0] = z0 + z0i;
    h.xi[0] = z0 - z0i;
    const double *fc = t->largeReCos, *fs = t->largeReSin;
    const ptrdiff_t kEnd = N / 2 + 1;
    if (n <= kLargeReDirectMax) {
        RealHalfSplitRange(t, h, N, 1, kEnd, fc + 1, fs + 1);
        return;
    }
    // Roots of k = kLargeTwFine a + b as products of a coarse and a fine
    // one, a block of kLargeTwFine bins at a time.
    const double *cc = fc + kLargeTwFine, *cs = fs + kLargeTwFine;
    alignas(64) double wc[kLargeTwFine], ws[kLargeTwFine];
    for (ptrdiff_t a = 0; a * kLargeTwFine < kEnd; ++a) {
        for (ptrdiff_t b = 0; b < kLargeTwFine; ++b) {
            wc[b] = cc[a] * fc[b] - cs[a] * fs[b];
            ws[b] = cc[a] * fs[b] + cs[a] * fc[b];
        }
        const ptrdiff_t k0 = a == 0 ? 1 : a * kLargeTwFine;
        const ptrdiff_t k1 = (a + 1) * kLargeTwFine < kEnd ? (a + 1) * kLargeTwFine : kEnd;
        RealHalfSplitRange(t, h, N, k0, k1, wc + (k0 - a * kLargeTwFine), ws + (k0 - a * kLargeTwFine));
    }
}

double *NextLine(double *p) {
    return reinterpret_cast<double *>((reinterpret_cast<uintptr_t>(p) + 63) & ~static_cast<uintptr_t>(63));
}

}  // namespace

errnum ReLargeForward(const FFTTable *t, const double *in, double *out, ptrdiff_t inStride, ptrdiff_t outStride) {
    const ptrdiff_t n = t->length, N = n / 2;
    const bool inPlace = outStride == 1 && (reinterpret_cast<uintptr_t>(out) & 63) == 0;
    Scratch<double> scratch;
    double *zr = out, *zi = out + N;
    if (!inPlace) {
        // Both parts on 64-byte boundaries.
        const ptrdiff_t pitch = (N + 7) / 8 * 8;
        if (scratch.alloc(2 * pitch + 8) != 0) return kErrNoMemory;
        zr = NextLine(scratch.get());
        zi = zr + pitch;
    }
    // The even samples as real parts, the odd ones as imaginary parts.
    const errnum rc = CxSplitForward(&t->largeRe, in, in + inStride, zr, zi, 2 * inStride, 1);
    if (rc != 0) return rc;
    if (outStride == 1) {
        RealHalfSplit(t, HalfSpectrum{zr, zi, out, out + N}, n);
        return 0;
    }
    RealHalfSplit(t, HalfSpectrum{zr, zi, zr, zi}, n);
    for (ptrdiff_t k = 0; k < N; ++k) out[k * outStride] = zr[k];
    for (ptrdiff_t k = 0; k < n - N; ++k) out[(N + k) * outStride] = zi[k];
    return 0;
}
