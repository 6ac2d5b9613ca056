// Real FFT of an even length n through one complex transform of n/2:
// z_j = x_2j + i x_(2j+1) has the spectrum Z_k = E_k + i O_k, where E and O
// are the spectra of the even and odd samples, so with N = n/2
//   E_k = (Z_k + conj Z_(N-k))/2,  O_k = (Z_k - conj Z_(N-k))/(2i),
//   X_k = E_k + W_n^k O_k,  X_(N-k) = conj(E_k - W_n^k O_k),
// with W_n^k = exp(-2 pi i k/n), k <= n/4. The complex transform writes
// Re Z to x[0..N) and Im Z to x[N..n), which are exactly the half-complex
// places of the bins k and N-k that each pair (Z_k, Z_(N-k)) gives, so the
// split runs in place: into the output when it is contiguous, else into a
// scratch copied out afterwards (same bits either way).
#include "fft/fft.h"
#include "fft/fft_large.h"
#include "fft/real_wide.h"
#include "runtime/alloc.h"

namespace {

// Bins k .. kEnd-1 (kEnd <= N/2 + 1) one at a time, wc/ws from bin k on:
// the operations of RealHalfSplitWide for one lane, and the middle bin
// N/2, which is its own partner.
void RealHalfSplitRest(double *x, ptrdiff_t N, ptrdiff_t k, ptrdiff_t kEnd, const double *wc, const double *ws) {
    double *xi = x + N;
    for (ptrdiff_t j = 0; k < kEnd; ++k, ++j) {
        const double ar = x[k], ai = xi[k], br = x[N - k], bi = xi[N - k];
        const double er = (ar + br) * 0.5, ei = (ai - bi) * 0.5;
        const double orr = (ai + bi) * 0.5, oi = (br - ar) * 0.5;
        const double pr = orr * wc[j] - oi * ws[j], pi = orr * ws[j] + oi * wc[j];
        x[k] = er + pr;
        xi[N - k] = ei + pi;
        if (2 * k == N) continue;
        x[N - k] = er - pr;
        xi[k] = pi - ei;
    }
}

void RealHalfSplitRange(const FFTTable *t, double *x, ptrdiff_t N, ptrdiff_t k, ptrdiff_t kEnd, const double *wc,
                        const double *ws) {
    ptrdiff_t done = k;
    if (t->largeReSplit != nullptr) done = t->largeReSplit(x, N, k, kEnd < N / 2 + 1 ? kEnd : N / 2, wc, ws);
    RealHalfSplitRest(x, N, done, kEnd, wc + (done - k), ws + (done - k));
}

// The split of Z (in x as above) into the half-complex spectrum, in place.
void RealHalfSplit(const FFTTable *t, double *x, ptrdiff_t n) {
    const ptrdiff_t N = n / 2;
    const double z0 = x[0], z0i = x[N];
    x[0] = z0 + z0i;
    x[N] = z0 - z0i;
    const double *fc = t->largeReCos, *fs = t->largeReSin;
    const ptrdiff_t kEnd = N / 2 + 1;
    if (n <= kLargeReDirectMax) {
        RealHalfSplitRange(t, x, N, 1, kEnd, fc + 1, fs + 1);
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
        RealHalfSplitRange(t, x, N, k0, k1, wc + (k0 - a * kLargeTwFine), ws + (k0 - a * kLargeTwFine));
    }
}

}  // namespace

errnum ReLargeForward(const FFTTable *t, const double *in, double *out, ptrdiff_t inStride, ptrdiff_t outStride) {
    const ptrdiff_t n = t->length, N = n / 2;
    Scratch<double> scratch;
    double *x = out;
    if (outStride != 1) {
        if (scratch.alloc(n) != 0) return kErrNoMemory;
        x = scratch.get();
    }
    // The even samples as real parts, the odd ones as imaginary parts.
    const errnum rc = CxSplitForward(&t->largeRe, in, in + inStride, x, x + N, 2 * inStride, 1);
    if (rc != 0) return rc;
    RealHalfSplit(t, x, n);
    if (x != out)
        for (ptrdiff_t k = 0; k < n; ++k) out[k * outStride] = x[k];
    return 0;
}
