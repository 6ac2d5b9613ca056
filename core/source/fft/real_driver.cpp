// Real FFT driver and the half-complex layout. The recursion mirrors the
// complex driver: the leaf of the last factor transforms all decimated
// sequences into half-complex blocks, and each stage's twiddle pass turns r
// half-complex spectra of length m into one of length r*m in place.
#include "fft/fft.h"
#include "fft/fft_large.h"
#include "fft/prime_codelets.h"
#include "fft/real_kernels.h"
#include "runtime/alloc.h"

namespace {

bool FitsInt32(ptrdiff_t v) { return v <= INT32_MAX && v >= INT32_MIN; }

inline errnum ReForward(const FFTTable *t, const double *in, double *out, ptrdiff_t inStride, ptrdiff_t outStride);
errnum CxForwardUnit(const FFTTable *t, const double *inRe, const double *inIm, double *outRe, double *outIm) {
    return zmCxFFT(t, inRe, inIm, outRe, outIm, 1, 1, t->length);
}

// One p-point real DFT by Rader's algorithm; in == out allowed. A and B hold
// 2 Lc values each (Lc the length of the convolution table).
errnum RaderRealDFT(int32_t p, const double *in, double *out, const FFTStage *st, ptrdiff_t inStride,
                    ptrdiff_t outStride, double *A, double *B) {
    const int32_t L = p - 1;
    const FFTTable *sub = st->raderSub;
    const int32_t Lc = sub->length;
    const double x0 = in[0];
    double sum = x0;
    for (int32_t i = 0; i < L; ++i) {
        A[i] = in[static_cast<ptrdiff_t>(st->raderInPerm[i + 1]) * inStride];
        sum += A[i];
    }
    for (int32_t i = L; i < Lc; ++i) A[i] = 0.0;
    out[0] = sum;
    double *hc = A + Lc;
    errnum rc = ReForward(sub, A, hc, 1, 1);
    if (rc != 0) return rc;
    // The full spectrum of the real sequence, then conj(b K).
    double *br = B, *bi = B + Lc;
    br[0] = hc[0];
    bi[0] = 0.0;
    for (int32_t i = 1; 2 * i < Lc; ++i) {
        br[i] = hc[i];
        bi[i] = hc[Lc - i];
        br[Lc - i] = hc[i];
        bi[Lc - i] = -hc[Lc - i];
    }
    if (Lc % 2 == 0) {
        br[Lc / 2] = hc[Lc / 2];
        bi[Lc / 2] = 0.0;
    }
    const double *kr = st->raderKernelRe, *ki = st->raderKernelIm;
    for (int32_t i = 0; i < Lc; ++i) {
        A[i] = br[i] * kr[i] - bi[i] * ki[i];
        A[Lc + i] = -(br[i] * ki[i] + bi[i] * kr[i]);
    }
    rc = CxForwardUnit(sub, A, A + Lc, br, bi);
    if (rc != 0) return rc;
    for (int32_t i = 0; i < L; ++i) {
        const ptrdiff_t q = st->raderOutPerm[i + 1];
        if (q > p / 2) continue;
        out[q * outStride] = br[i] + x0;
        out[(p - q) * outStride] = -bi[i];
    }
    return 0;
}

errnum GenericRealLeaf(int32_t p, const double *in, double *out, const FFTStage *st, ptrdiff_t inStride,
                       ptrdiff_t outStride, int32_t howmany) {
    // The prime's codelet; the same bits at strides beyond its int32.
    if (FitsInt32(inStride) && FitsInt32(outStride)) {
        st->genericRealLeaf(in, out, static_cast<int32_t>(inStride), static_cast<int32_t>(outStride), howmany);
    } else {
        GenericPrimeRealLeafAnyStride(p, in, out, inStride, outStride, howmany);
    }
    return 0;
}

errnum RaderRealLeaf(int32_t p, const double *in, double *out, const FFTStage *st, ptrdiff_t inStride,
                     ptrdiff_t outStride, int32_t howmany) {
    const int64_t Lc = st->raderSub->length;
    Scratch<double> scratch;
    if (scratch.alloc(4 * Lc) != 0) return kErrNoMemory;
    double *A = scratch.get(), *B = A + 2 * Lc;
    for (ptrdiff_t i = 0; i < howmany; ++i) {
        const errnum rc =
            RaderRealDFT(p, in + i * inStride, out + i * p * outStride, st, howmany * inStride, outStride, A, B);
        if (rc != 0) return rc;
    }
    return 0;
}

// Half-complex twiddle pass of a generic or Rader prime p (odd) over p
// half-complex spectra of length m, in place.
template <bool kRader>
errnum PrimeRealTwiddle(int32_t p, double *data, const FFTStage *st, ptrdiff_t stride, int32_t m) {
    if constexpr (!kRader) {
        // The generic prime's codelet pass; the same bits beyond its int32
        // stride.
        if (FitsInt32(stride)) {
            st->genericRealTwiddle(data, st->twCos, st->twSin, static_cast<int32_t>(stride), m);
        } else {
            GenericPrimeRealTwiddleAnyStride(p, data, st->twCos, st->twSin, stride, m);
        }
        return 0;
    }
    // A and B: 2 Lc each.
    const int64_t half = 2 * static_cast<int64_t>(st->raderSub->length);
    Scratch<double> scratch;
    if (scratch.alloc(2 * half) != 0) return kErrNoMemory;
    double *A = scratch.get(), *B = A + half;
    const ptrdiff_t M = m * stride;
    auto cxdft = [&](const double *xr, const double *xi, double *yr, double *yi, ptrdiff_t s, double *a,
                     double *b) -> errnum { return RaderCxDFT(p, xr, xi, yr, yi, st, s, s, a, b); };
    // Bin 0: the real p-point DFT of column 0.
    errnum rc = RaderRealDFT(p, data, data, st, M, M, A, B);
    if (rc != 0) return rc;
    // Bin pairs: column k holds Re Y_j[k], column m-k holds Im Y_j[k].
    for (ptrdiff_t k = 1; k <= (m - 1) / 2; ++k) {
        const double *rowC = st->twCos + (k - 1) * (p - 1);
        const double *rowS = st->twSin + (k - 1) * (p - 1);
        double *re = data + k * stride, *im = data + (m - k) * stride;
        for (ptrdiff_t j = 1; j < p; ++j) {
            const double c = rowC[j - 1], s = rowS[j - 1];
            const double a = re[j * M], b = im[j * M];
            re[j * M] = a * c - b * s;
            im[j * M] = a * s + b * c;
        }
        rc = cxdft(re, im, re, im, M, A, B);
        if (rc != 0) return rc;
        // X_(k+jm) = Z_j for 2j < p lies in the lower half: Re at k+jm, Im at
        // (m-k)+(p-1-j)m. The upper half is stored as its conjugate mirror.
        for (ptrdiff_t j = 0; j < p / 2; ++j) {
            const ptrdiff_t u = (p - 1 - j) * M;
            const double v = re[u];
            re[u] = -im[u];
            im[u] = im[j * M];
            im[j * M] = v;
        }
    }
    // Middle bin of an even m: column m/2 holds the real Y_j[m/2].
    if (m % 2 == 0) {
        const ptrdiff_t k = m / 2;
        const double *rowC = st->twCos + (k - 1) * (p - 1);
        const double *rowS = st->twSin + (k - 1) * (p - 1);
        double *col = data + k * stride;
        double *zr = A, *zi = B;
        zr[0] = col[0];
        zi[0] = 0.0;
        for (ptrdiff_t j = 1; j < p; ++j) {
            zr[j] = col[j * M] * rowC[j - 1];
            zi[j] = col[j * M] * rowS[j - 1];
        }
        rc = cxdft(zr, zi, zr, zi, 1, A + p, B + p);
        if (rc != 0) return rc;
        const int32_t h = p / 2;
        for (ptrdiff_t j = 0; j < h; ++j) {
            col[j * M] = zr[j];
            col[(p - 1 - j) * M] = zi[j];
        }
        col[h * M] = zr[h];
    }
    return 0;
}

errnum RunRealLeaf(const FFTTable *t, int32_t s, const double *in, double *out, ptrdiff_t inStride,
                   ptrdiff_t outStride, int32_t howmany) {
    const int32_t q = t->factor[s];
    switch (t->kind[s]) {
        case kFFTCodelet:
            if (!FitsInt32(inStride) || !FitsInt32(outStride)) return kErrInternal;
            t->realLeaf[s](in, out, static_cast<int32_t>(inStride), static_cast<int32_t>(outStride), howmany);
            return 0;
        case kFFTGeneric:
            return GenericRealLeaf(q, in, out, t->stage[s], inStride, outStride, howmany);
        default:
            return RaderRealLeaf(q, in, out, t->stage[s], inStride, outStride, howmany);
    }
}

errnum ReFFTStage(int32_t n, const FFTTable *t, int32_t s, const double *in, double *out, ptrdiff_t inStride,
                  ptrdiff_t outStride) {
    const int32_t r = t->factor[s];
    const int32_t m = n / r;
    errnum rc;
    if (s == t->stageCount - 2) {
        rc = RunRealLeaf(t, s + 1, in, out, inStride, outStride, r);
        if (rc != 0) return rc;
    } else {
        for (ptrdiff_t i = 0; i < r; ++i) {
            rc = ReFFTStage(m, t, s + 1, in + i * inStride, out + i * m * outStride, r * inStride, outStride);
            if (rc != 0) return rc;
        }
    }
    const FFTStage *st = t->stage[s];
    switch (t->kind[s]) {
        case kFFTCodelet:
            if (!FitsInt32(outStride)) return kErrInternal;
            t->realTwiddle[s](out, st->twCos, st->twSin, static_cast<int32_t>(outStride), m);
            return 0;
        case kFFTGeneric:
            return PrimeRealTwiddle<false>(r, out, st, outStride, m);
        default:
            return PrimeRealTwiddle<true>(r, out, st, outStride, m);
    }
}

// The kernel of a one-stage table of a codelet radix from 4 up: what the
// leaf codelet runs for one transform, without its calls and loops.
using RealKernelFn = void (*)(const double *, double *, ptrdiff_t, ptrdiff_t);
RealKernelFn SingleRealKernelOf(const FFTTable *t) {
    if (t->stageCount != 1 || t->kind[0] != kFFTCodelet) return nullptr;
    switch (t->factor[0]) {
#define FFT_REAL_SINGLE_CASE(r) \
    case r: return &fftk::RealDFT##r##D;
        FFT_REAL_KERNEL_RADICES(FFT_REAL_SINGLE_CASE)
#undef FFT_REAL_SINGLE_CASE
        default: return nullptr;
    }
}

// The transform of a table past its shortcuts: the plan's driver (a call
// of its own, so that the shortcuts stay small enough to inline).
__attribute__((noinline)) errnum ReForwardPlanned(const FFTTable *t, const double *in, double *out,
                                                  ptrdiff_t inStride, ptrdiff_t outStride) {
    if (t->largeRe.sub1 != nullptr) return ReLargeForward(t, in, out, inStride, outStride);
    if (t->rePlan != nullptr) t = t->rePlan;
    const int32_t n = t->length;
    if (n == 1) {
        out[0] = in[0];
        return 0;
    }
    if (t->stageCount >= 2) return ReFFTStage(n, t, 0, in, out, inStride, outStride);
    return RunRealLeaf(t, 0, in, out, inStride, outStride, 1);
}

__attribute__((always_inline)) inline errnum ReForward(const FFTTable *t, const double *in, double *out,
                                                      ptrdiff_t inStride, ptrdiff_t outStride) {
    // The table's shortcuts first: one kernel, or a leaf and one pass (as
    // ReFFTStage runs them).
    const FFTReDirect &d = t->reDirect;
    if (d.single != nullptr) {
        d.single(in, out, inStride, outStride);
        return 0;
    }
    if (const FFTTable *p = d.twoStage; p != nullptr && FitsInt32(inStride) && FitsInt32(outStride)) {
        const int32_t is = static_cast<int32_t>(inStride), os = static_cast<int32_t>(outStride);
        p->realLeaf[1](in, out, is, os, p->factor[0]);
        p->realTwiddle[0](out, p->stage[0]->twCos, p->stage[0]->twSin, os, p->factor[1]);
        return 0;
    }
    return ReForwardPlanned(t, in, out, inStride, outStride);
}

// Turns a half-complex array into its Hartley form (or back): a - b, a + b
// for the bins strictly between 0 and n/2.
void HartleyButterfly(double *x, ptrdiff_t stride, int32_t n) {
    for (ptrdiff_t k = 1; k < (n + 1) / 2; ++k) {
        const double a = x[k * stride], b = x[(n - k) * stride];
        x[k * stride] = a - b;
        x[(n - k) * stride] = a + b;
    }
}

// The same on the values scaled by f, in one pass: each slot holds
// a * f - b * f, exactly what scaling first and then the butterfly give.
void ScaledHartleyButterfly(double *x, ptrdiff_t stride, int32_t n, double f) {
    x[0] *= f;
    for (ptrdiff_t k = 1; k < (n + 1) / 2; ++k) {
        const double a = x[k * stride] * f, b = x[(n - k) * stride] * f;
        x[k * stride] = a - b;
        x[(n - k) * stride] = a + b;
    }
    if (n % 2 == 0) x[(n / 2) * stride] *= f;
}

}  // namespace

void FFTSetRealDirect(FFTTable *table) {
    FFTReDirect &d = table->reDirect;
    d = FFTReDirect{};
    if (table->largeRe.sub1 != nullptr) return;
    const FFTTable *t = table->rePlan != nullptr ? table->rePlan : table;
    d.single = SingleRealKernelOf(t);
    if (d.single == nullptr && t->stageCount == 2 && t->kind[0] == kFFTCodelet && t->kind[1] == kFFTCodelet)
        d.twoStage = t;
}

errnum zmReFFT(const FFTTable *table, const double *in, double *out, int32_t inStride, int32_t outStride,
               int32_t n) {
    if (table == nullptr || n != table->length) return kErrInternal;
    return ReForward(table, in, out, inStride, outStride);
}

errnum zmReInvFFT(const FFTTable *table, double *in, double *out, int32_t inStride, int32_t outStride, int32_t n) {
    if (table == nullptr || n != table->length) return kErrInternal;
    ScaledHartleyButterfly(in, inStride, n, table->inverseScale);
    const errnum rc = ReForward(table, in, out, inStride, outStride);
    if (rc < 0) return rc;
    HartleyButterfly(out, outStride, n);
    return rc;
}

void UnpackHalfComplex(complexnum *data, int32_t n, int32_t shift) {
    if (n < 1) return;
    const int32_t K = (n - 1) / 2;
    // Imaginary parts of the lower bins first: their source real slots lie
    // above K and are not written by this step.
    for (int32_t k = 1; k <= K; ++k) data[k].im = data[n - k].re;
    data[0].im = 0.0;
    const bool even = n % 2 == 0;
    if (shift == 0) {
        if (even) data[n / 2].im = 0.0;
        for (int32_t k = 1; k <= K; ++k) {
            data[n - k].re = data[k].re;
            data[n - k].im = -data[k].im;
        }
        return;
    }
    const int32_t c = n / 2;
    const double nyquist = even ? data[c].re : 0.0;
    for (int32_t k = K; k >= 0; --k) data[c + k] = data[k];
    if (even) {
        data[0].re = nyquist;
        data[0].im = 0.0;
    }
    for (int32_t k = 1; k <= K; ++k) {
        data[c - k].re = data[c + k].re;
        data[c - k].im = -data[c + k].im;
    }
}

void PackHalfComplex(const complexnum *src, int32_t n, int32_t shift, double *dst) {
    if (n < 1) return;
    const complexnum *base = shift == 0 ? src : src + n / 2;
    dst[0] = base[0].re;
    for (int32_t k = 1; k <= (n - 1) / 2; ++k) {
        dst[k] = base[k].re;
        dst[n - k] = base[k].im;
    }
    if (n % 2 == 0) dst[n / 2] = shift == 0 ? src[n / 2].re : src[0].re;
}

int32_t NextFastFFTLength(int32_t n) {
    // 2147481600 = 2^11 3 5^2 11 31 41 is the largest int32 made of
    // codelet primes only; above it the length comes back unchanged.
    constexpr int64_t kLargest = 2147481600;
    if (n <= 1) return 1;
    if (n > kLargest) return n;
    static constexpr int32_t kPrimes[] = {43, 41, 37, 31, 29, 19, 17, 13, 11, 7, 5, 3, 2};
    for (int64_t v = n; v <= kLargest; ++v) {
        int64_t rest = v;
        for (const int32_t q : kPrimes) {
            while (rest % q == 0) rest /= q;
            if (rest < 2) break;
        }
        if (rest == 1) return static_cast<int32_t>(v);
    }
    return n;
}
