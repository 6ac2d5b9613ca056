// Large-length paths of the FFT engine. Above a few thousand points the
// recursive driver's passes stream the whole array through the cache once
// per stage and its last passes read rows many kilobytes apart; these paths
// split a length n = n1 * n2 with n1, n2 near sqrt(n) instead (the
// four-step algorithm), so that every sub-transform runs on contiguous data
// that stays in the cache, and the array is read and written twice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/fft.h"

// Complex lengths 2^a and 3 2^a from kLargeCxMin on take the four-step
// path. Real lengths 2^a from 1024, 3 2^a from kLargeRealMin, those whose
// half takes the c 2^a complex plan (FFTOddTimesPowerOfTwo) and the even
// lengths whose half has a prime factor from 53 up go through a complex
// transform of n/2 (whose own table takes four steps where n/2 does). The
// thresholds are measured: below them the recursive drivers are as fast or
// faster.
constexpr int32_t kLargeCxMin = 65536;
constexpr int32_t kLargeRealMin = 96;
// Real-path lengths up to this one keep a root per bin; longer ones form
// them from a fine and a coarse root (the table stays small).
constexpr int32_t kLargeReDirectMax = 65536;

// Builds the large-length members of a table whose stages are set (the
// caller holds GlobalFFTMutex): the sub-tables, twiddles and real-path roots
// where the length takes these paths, nothing otherwise. -20001 when memory
// runs out; what was taken is then left for FreeLargeFFT.
errnum BuildLargeFFT(FFTTable *t);
// Gives back the sub-table references and frees the arrays (null members
// allowed, so a partly built table is fine).
void FreeLargeFFT(FFTTable *t);

// The forward complex transform of a table whose largeCx.sub1 is set; same
// contract as zmCxFFT (input and output must not overlap), every output
// multiplied by scale where it is not 1 (the same bits as scaling after
// the transform). -20001 when the scratch cannot be had.
errnum CxLargeForward(const FFTTable *t, const double *inRe, const double *inIm, double *outRe, double *outIm,
                      ptrdiff_t inStride, ptrdiff_t outStride, double scale = 1.0);
// The forward complex transform of length n1 n2 through a split (the
// complex path of a table, or the half-length transform under the real
// path); strides in elements; scaled as CxLargeForward.
errnum CxSplitForward(const FFTLargeSplit *sp, const double *inRe, const double *inIm, double *outRe,
                      double *outIm, ptrdiff_t inStride, ptrdiff_t outStride, double scale = 1.0);
// The twiddles of both paths are kept as a product of a fine root (index
// below kLargeTwFine) and a coarse one (index a multiple of it).
constexpr int64_t kLargeTwFine = 32;
// Neighbouring columns the four-step path moves together: four cache lines
// of each part per row (measured on AMD Zen 3 against 8, 16 and 64 columns:
// 16 took 1.1-1.25 times as long with the four-lane copies from 262144 on).
constexpr ptrdiff_t kLargeBlock = 32;

namespace fftk {
// The four-lane copies of the four-step path (cx_large_avx2.cpp; only where
// the CPU runs AVX2). Rows j < len of a matrix lie rowStep doubles apart;
// its columns are unit-stride parts re and im or, with pairs, interleaved
// at re (im unused). Gather copies the kLargeBlock columns from re, im into
// the rows dr + b pitch, di + b pitch (element j of row b is column b's
// element of row j); Scatter copies them back. len is a multiple of 4.
void LargeGatherAvx2(const double *re, const double *im, ptrdiff_t rowStep, bool pairs, ptrdiff_t len,
                     double *dr, double *di, ptrdiff_t pitch);
void LargeScatterAvx2(const double *sr, const double *si, ptrdiff_t pitch, ptrdiff_t len, double *re, double *im,
                      ptrdiff_t rowStep, bool pairs);
// y_k = x_k W_k for k < len (a multiple of kLargeTwFine), the root W_k of
// k = kLargeTwFine a + b the product of the fine root (fc, fs)[b] and the
// coarse one (cc, cs)[a]; a plain copy when fc is null. y is unit-stride
// parts or, with pairs, interleaved at yr.
void LargeTwiddleRowAvx2(const double *xr, const double *xi, ptrdiff_t len, const double *fc, const double *fs,
                         const double *cc, const double *cs, double *yr, double *yi, bool pairs);
}  // namespace fftk

// The forward real transform into half-complex order of a table whose
// largeRe.sub1 is set; same contract as zmReFFT.
errnum ReLargeForward(const FFTTable *t, const double *in, double *out, ptrdiff_t inStride, ptrdiff_t outStride);
