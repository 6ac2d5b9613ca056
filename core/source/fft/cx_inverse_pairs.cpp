// The last pass of the inverse complex transform. On interleaved arrays the
// forward spectrum X of n bins, stored as {re, im} pairs, becomes
// x_k = f X_((n-k) mod n). Bin 0 (and n/2 for even n) stays in place, the
// others exchange with their mirror. Every double gets exactly one
// multiplication by f, a correctly rounded IEEE product whichever unit does
// it, so the SSE2, AVX2 and AVX-512 forms give the same bits; only the
// number of bins moved per load differs. The wide forms carry target
// attributes and run only where FFTVectorLanes says the CPU has that unit.
#include <cstddef>
#include <cstdint>

#include "fft/cx_inverse_pairs.h"
#include "fft/cx_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FFT_PAIRS_X86 1
#endif

namespace {

#if defined(FFT_PAIRS_X86)

// Bins lo.. and ..hi (inclusive, complex units) exchange from the ends
// inwards, one bin per 128-bit register; a bin left alone in the middle is
// only scaled.
__attribute__((always_inline)) inline void MirrorScaleSse2(double *z, ptrdiff_t lo, ptrdiff_t hi, __m128d vf) {
    for (; lo < hi; ++lo, --hi) {
        const __m128d a = _mm_loadu_pd(z + 2 * lo), b = _mm_loadu_pd(z + 2 * hi);
        _mm_storeu_pd(z + 2 * lo, _mm_mul_pd(b, vf));
        _mm_storeu_pd(z + 2 * hi, _mm_mul_pd(a, vf));
    }
    if (lo == hi) _mm_storeu_pd(z + 2 * lo, _mm_mul_pd(_mm_loadu_pd(z + 2 * lo), vf));
}

void MirrorScaleBaseline(double *z, ptrdiff_t n, double f) {
    const __m128d vf = _mm_set1_pd(f);
    _mm_storeu_pd(z, _mm_mul_pd(_mm_loadu_pd(z), vf));
    MirrorScaleSse2(z, 1, n - 1, vf);
}

// Two bins per 256-bit register: the block at lo and the one ending at hi
// trade places with their two bins swapped, while the blocks do not meet.
__attribute__((target("avx2"), always_inline)) inline void MirrorScaleAvx2Blocks(double *z, ptrdiff_t &lo,
                                                                                 ptrdiff_t &hi, __m256d vf) {
    for (; hi - lo + 1 >= 4; lo += 2, hi -= 2) {
        const __m256d a = _mm256_loadu_pd(z + 2 * lo), b = _mm256_loadu_pd(z + 2 * (hi - 1));
        _mm256_storeu_pd(z + 2 * lo, _mm256_mul_pd(_mm256_permute2f128_pd(b, b, 0x01), vf));
        _mm256_storeu_pd(z + 2 * (hi - 1), _mm256_mul_pd(_mm256_permute2f128_pd(a, a, 0x01), vf));
    }
}

__attribute__((target("avx2"))) void MirrorScaleAvx2(double *z, ptrdiff_t n, double f) {
    const __m128d vf1 = _mm_set1_pd(f);
    _mm_storeu_pd(z, _mm_mul_pd(_mm_loadu_pd(z), vf1));
    ptrdiff_t lo = 1, hi = n - 1;
    MirrorScaleAvx2Blocks(z, lo, hi, _mm256_set1_pd(f));
    MirrorScaleSse2(z, lo, hi, vf1);
}

// Four bins per 512-bit register, their order reversed across the four
// 128-bit lanes; the middle goes two and one bins at a time.
__attribute__((target("avx512f"))) void MirrorScaleAvx512(double *z, ptrdiff_t n, double f) {
    const __m128d vf1 = _mm_set1_pd(f);
    _mm_storeu_pd(z, _mm_mul_pd(_mm_loadu_pd(z), vf1));
    ptrdiff_t lo = 1, hi = n - 1;
    const __m512d vf = _mm512_set1_pd(f);
    for (; hi - lo + 1 >= 8; lo += 4, hi -= 4) {
        const __m512d a = _mm512_loadu_pd(z + 2 * lo), b = _mm512_loadu_pd(z + 2 * (hi - 3));
        _mm512_storeu_pd(z + 2 * lo, _mm512_mul_pd(_mm512_shuffle_f64x2(b, b, 0x1B), vf));
        _mm512_storeu_pd(z + 2 * (hi - 3), _mm512_mul_pd(_mm512_shuffle_f64x2(a, a, 0x1B), vf));
    }
    MirrorScaleAvx2Blocks(z, lo, hi, _mm256_set1_pd(f));
    MirrorScaleSse2(z, lo, hi, vf1);
}

// Contiguous doubles times f: the wide forms eight per step (two registers
// of four or one of eight), then this one the rest, two and one at a time.
__attribute__((always_inline)) inline void ScaleSse2(double *v, std::ptrdiff_t &j, std::ptrdiff_t count, double f) {
    const __m128d vf = _mm_set1_pd(f);
    for (; j + 2 <= count; j += 2) _mm_storeu_pd(v + j, _mm_mul_pd(_mm_loadu_pd(v + j), vf));
    if (j < count) v[j] *= f;
}

void ScaleBaseline(double *v, std::ptrdiff_t count, double f) {
    std::ptrdiff_t j = 0;
    ScaleSse2(v, j, count, f);
}

__attribute__((target("avx2"))) void ScaleAvx2(double *v, std::ptrdiff_t count, double f) {
    const __m256d vf = _mm256_set1_pd(f);
    std::ptrdiff_t j = 0;
    for (; j + 8 <= count; j += 8) {
        _mm256_storeu_pd(v + j, _mm256_mul_pd(_mm256_loadu_pd(v + j), vf));
        _mm256_storeu_pd(v + j + 4, _mm256_mul_pd(_mm256_loadu_pd(v + j + 4), vf));
    }
    if (j + 4 <= count) {
        _mm256_storeu_pd(v + j, _mm256_mul_pd(_mm256_loadu_pd(v + j), vf));
        j += 4;
    }
    ScaleSse2(v, j, count, f);
}

__attribute__((target("avx512f"))) void ScaleAvx512(double *v, std::ptrdiff_t count, double f) {
    const __m512d vf = _mm512_set1_pd(f);
    std::ptrdiff_t j = 0;
    for (; j + 8 <= count; j += 8) _mm512_storeu_pd(v + j, _mm512_mul_pd(_mm512_loadu_pd(v + j), vf));
    ScaleSse2(v, j, count, f);
}

#else

void ScaleBaseline(double *v, std::ptrdiff_t count, double f) {
    for (std::ptrdiff_t j = 0; j < count; ++j) v[j] *= f;
}

void MirrorScaleBaseline(double *z, ptrdiff_t n, double f) {
    z[0] *= f;
    z[1] *= f;
    ptrdiff_t lo = 1, hi = n - 1;
    for (; lo < hi; ++lo, --hi) {
        const double ar = z[2 * lo], ai = z[2 * lo + 1];
        z[2 * lo] = z[2 * hi] * f;
        z[2 * lo + 1] = z[2 * hi + 1] * f;
        z[2 * hi] = ar * f;
        z[2 * hi + 1] = ai * f;
    }
    if (lo == hi) {
        z[2 * lo] *= f;
        z[2 * lo + 1] *= f;
    }
}

#endif

}  // namespace

void CxMirrorScalePairs(double *z, int32_t n, double f) {
    if (n < 1) return;
#if defined(FFT_PAIRS_X86)
    switch (FFTVectorLanes()) {
        case 8: MirrorScaleAvx512(z, n, f); return;
        case 4: MirrorScaleAvx2(z, n, f); return;
        default: break;
    }
#endif
    MirrorScaleBaseline(z, n, f);
}

void FFTScaleUnit(double *v, std::ptrdiff_t count, double f) {
    if (count < 1) return;
#if defined(FFT_PAIRS_X86)
    switch (FFTVectorLanes()) {
        case 8: ScaleAvx512(v, count, f); return;
        case 4: ScaleAvx2(v, count, f); return;
        default: break;
    }
#endif
    ScaleBaseline(v, count, f);
}
