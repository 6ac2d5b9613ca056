// Real FFT of a long even length n through one complex transform of n/2:
// z_j = x_2j + i x_(2j+1) has the spectrum Z_k = E_k + i O_k, where E and O
// are the spectra of the even and odd samples, so with N = n/2
//   E_k = (Z_k + conj Z_(N-k))/2,  O_k = (Z_k - conj Z_(N-k))/(2i),
//   X_k = E_k + W_n^k O_k,  X_(N-k) = conj(E_k - W_n^k O_k),
// with W_n^k = exp(-2 pi i k/n) taken exact from the table (k <= n/4).
// Each bin pair k, N-k is formed once from Z_k and Z_(N-k) and written to
// its four half-complex places.
#include "fft/fft.h"
#include "fft/fft_large.h"
#include "runtime/alloc.h"

errnum ReLargeForward(const FFTTable *t, const double *in, double *out, ptrdiff_t inStride, ptrdiff_t outStride) {
    const ptrdiff_t n = t->length, N = n / 2;
    Scratch<double> scratch;
    if (scratch.alloc(n) != 0) return kErrNoMemory;
    double *zr = scratch.get(), *zi = zr + N;
    // The even samples as real parts, the odd ones as imaginary parts.
    const errnum rc = CxSplitForward(&t->largeRe, in, in + inStride, zr, zi, 2 * inStride, 1);
    if (rc != 0) return rc;
    const ptrdiff_t os = outStride;
    out[0] = zr[0] + zi[0];
    out[N * os] = zr[0] - zi[0];
    const double *wc = t->largeReCos, *ws = t->largeReSin;
    for (ptrdiff_t k = 1; 2 * k <= N; ++k) {
        const double ar = zr[k], ai = zi[k], br = zr[N - k], bi = zi[N - k];
        const double er = (ar + br) * 0.5, ei = (ai - bi) * 0.5;
        const double orr = (ai + bi) * 0.5, oi = (br - ar) * 0.5;
        const double pr = orr * wc[k] - oi * ws[k], pi = orr * ws[k] + oi * wc[k];
        out[k * os] = er + pr;
        out[(n - k) * os] = ei + pi;
        if (2 * k == N) continue;
        out[(N - k) * os] = er - pr;
        out[(N + k) * os] = pi - ei;
    }
    return 0;
}
