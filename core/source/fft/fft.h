// The FFT engine as the rest of the library sees it: reference-counted
// transform tables shared through one process-wide cache, the one- and
// two-dimensional complex and real drivers, the half-complex converters and
// the fast-length helper.
//
// Split complex data: a sequence is two float64 arrays (real parts, imaginary
// parts) with one common stride counted in elements. Forward transforms are
// X_k = sum_j x_j exp(-2 pi i jk/N), unscaled; inverse transforms scale by
// 1/N. Half-complex order of a real spectrum of length n: position 0 holds
// X_0, position k (1 <= k <= n/2) Re X_k, position n-k (1 <= k < n/2) Im X_k.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fft/codelets.h"
#include "zm/errors.h"
#include "zm/types.h"

struct FFTTable;

// Four-step split n = n1 * n2 of a large complex transform: n2 transforms of
// length n1 (columns), a twiddle multiplication, n1 transforms of length n2
// (rows). n2 == 1 means no split: sub1 alone transforms the whole length.
struct FFTLargeSplit {
    int32_t n1, n2;
    FFTTable *sub1;   // table of n1 (one reference); null when the path is not taken
    FFTTable *sub2;   // table of n2 (one reference); null when n2 == 1
    double *twCos;    // n2-1 rows, row j2-1: cos of 2 pi j2 b/n for b < 32, then
    double *twSin;    //   of 2 pi j2 32 a/n for a < n1/32; twSin: -sin of the same
    bool wide;        // the block copies and twiddles run in four lanes (AVX2)
};

// Kinds of a factor.
enum FFTFactorKind : int32_t {
    kFFTCodelet = 0,   // a radix with codelets
    kFFTGeneric = 1,   // 23 or 47: direct DFT (the stage's generic codelets)
    kFFTRader = 2,     // a prime of 53 and above: Rader's algorithm
};

constexpr int kFFTMaxStages = 20;

// One stage of a table. Pointers not used by the stage's kind are null.
struct FFTStage {
    double *rootCos;          // kind 1: cos(2 pi t/p), t < p
    double *rootSin;          // kind 1: -sin(2 pi t/p)
    double *twCos;            // all stages but the last: (r-1)(m-1) twiddles,
    double *twSin;            //   row k-1 entry j-1 = cos, -sin of 2 pi jk/(r m)
    FFTTable *raderSub;       // kind 2: convolution table (one reference) of
                              //   length Lc = p-1, or a fast length >= 2p-3
                              //   when p-1 has a Rader prime factor
    double *raderKernelRe;    // kind 2: transformed kernel (Lc values), carries 1/Lc
    double *raderKernelIm;
    int32_t *raderInPerm;     // kind 2: [0]=0, [j] = g^-(j-1) mod p
    int32_t *raderOutPerm;    // kind 2: [0]=0, [i] = g^(i-1) mod p
    // Kind 1: the straight-line codelets of the prime (prime_codelets.h), at
    // the lane width of the table's build; the drivers fall back on the
    // direct DFT over the roots only for strides beyond int32.
    CxLeafFn genericCxLeaf;
    CxTwiddleFn genericCxTwiddle;
    RealLeafFn genericRealLeaf;
    RealTwiddleFn genericRealTwiddle;
};

// The shortcuts a complex call takes past the driver's tests, at the lane
// count of the table's build (FFTSetDirect). Where one kernel runs the whole
// transform: one codelet stage or a four-row kernel of 12, 16, 32, 48 or 96
// points (single: the forward transform; scaled and mirrored: the
// inverse's kernels that scale the bins as they store them, mirrored also
// exchanging bins k and n - k; 48 and 96 have no mirrored one), or 3 Q (whole,
// index fftk::CxBins: forward, scaled, mirrored, over the twiddles twCos,
// twSin).
// twoStage: the plan (the table or its cxPlan) where it is two codelet
// stages, a leaf and one pass. scaledLastPass: the form of stage 0's pass
// that scales as it stores, for the inverse at unit output stride
// (CxWideScaledTwiddleCodelet). Null where there is none.
struct FFTCxDirect {
    void (*single)(const double *, const double *, double *, double *, ptrdiff_t, ptrdiff_t);
    void (*scaled)(const double *, const double *, double *, double *, ptrdiff_t, ptrdiff_t, double);
    void (*mirrored)(const double *, const double *, double *, double *, ptrdiff_t, ptrdiff_t, double);
    void (*whole[3])(const double *, const double *, double *, double *, ptrdiff_t, ptrdiff_t, const double *,
                     const double *, double);
    const double *twCos, *twSin;
    const FFTTable *twoStage;
    void (*scaledLastPass)(double *, double *, const double *, const double *, int32_t, int32_t, double);
};

// The same for the real transforms (FFTSetRealDirect), off the path
// through the complex transform of half the length: the one kernel of a
// single codelet stage, or the plan (the table or its rePlan) of two
// codelet stages. Null where there is none.
struct FFTReDirect {
    void (*single)(const double *, double *, ptrdiff_t, ptrdiff_t);
    const FFTTable *twoStage;
};

// The plan for one transform length. Immutable once linked into the cache;
// only refCount, prev and next change afterwards, and only under the lock.
struct FFTTable {
    int32_t length;
    uint32_t refCount;
    double inverseScale;             // 1/length, the inverse transforms' factor
    int32_t factor[kFFTMaxStages];   // ascending
    int32_t kind[kFFTMaxStages];
    int32_t stageCount;              // 0 for length 1
    FFTStage *stage[kFFTMaxStages];
    RealLeafFn realLeaf[kFFTMaxStages];
    RealTwiddleFn realTwiddle[kFFTMaxStages];
    CxLeafFn cxLeaf[kFFTMaxStages];
    CxTwiddleFn cxTwiddle[kFFTMaxStages];
    FFTTable *prev;
    FFTTable *next;
    // Large-length paths (fft_large.h: long lengths 2^a and 3 2^a; unused
    // members stay null). largeCx: the four-step complex transform of the
    // length. largeRe: the complex transform of half the length under the
    // real transform, whose spectrum the real path takes apart with the
    // roots largeReCos/largeReSin: cos, -sin of 2 pi k/n for k <= n/4 up to
    // n = kLargeReDirectMax; above, of 2 pi b/n for b < 32, then of
    // 2 pi 32 a/n for a <= n/128.
    FFTLargeSplit largeCx;
    FFTLargeSplit largeRe;
    double *largeReCos;
    double *largeReSin;
    // The wide loop of the real path's split (RealHalfSplitAvx2/Avx512 of
    // real_wide.h) at the table's lane count; null for one bin at a time.
    ptrdiff_t (*largeReSplit)(const double *zr, const double *zi, double *xr, double *xi, ptrdiff_t N, ptrdiff_t k,
                              ptrdiff_t kEnd, const double *wc, const double *ws);
    // The complex and the real drivers' own plans where they differ from
    // the factor order above (lengths up to 4096, see table.cpp): tables of
    // the same length, owned by this one and never in the cache; null when
    // there is none.
    FFTTable *cxPlan;
    FFTTable *rePlan;
    // The complex and real calls' shortcuts (FFTSetDirect, FFTSetRealDirect).
    FFTCxDirect cxDirect;
    FFTReDirect reDirect;
};

// ---------------------------------------------------------------- tables
// Obtains a table of length n (one new reference), or null when n < 1 or
// memory runs out. Takes GlobalFFTMutex.
FFTTable *CreateFFTTable(int32_t n);
// Gives one reference back; the last frees the table. Null is allowed.
void DestroyFFTTable(FFTTable *table);

// One table reference for the length of a call, given back at scope end
// (get() is null when the table could not be had).
class FFTTableRef {
public:
    explicit FFTTableRef(int32_t n) : t_(CreateFFTTable(n)) {}
    ~FFTTableRef() { DestroyFFTTable(t_); }
    FFTTableRef(const FFTTableRef &) = delete;
    FFTTableRef &operator=(const FFTTableRef &) = delete;
    const FFTTable *get() const { return t_; }

private:
    FFTTable *t_;
};

// Internal operations; the caller holds GlobalFFTMutex.
FFTTable *BuildFFTTable(int32_t n);
// Fill t->cxDirect and t->reDirect from the stages of t (or of its cxPlan,
// rePlan) once they and the large-length members are set.
void FFTSetDirect(FFTTable *t);
void FFTSetRealDirect(FFTTable *t);
FFTTable *FindCachedFFTTable(int32_t n);
void LinkCachedFFTTable(FFTTable *table);
void ReleaseFFTTable(FFTTable *table);
// Head of the cache list (inspection by tests; hold the lock).
FFTTable *FFTTableCacheHead();

// Factors of n (ascending) and their kinds into arrays of kFFTMaxStages;
// returns the count (0 for n < 2).
int32_t FFTFactorise(int32_t n, int32_t *factor, int32_t *kind);
// The stage order of the complex plan of a table of length n whose factors
// (FFTFactorise's) are given, into plan (kFFTMaxStages entries): returns its
// count, or 0 when the complex drivers keep the table's own order.
int32_t FFTComplexPlan(int32_t n, const int32_t *factor, const int32_t *kind, int32_t count, int32_t *plan);
// The same for the real drivers (0: the table's own order).
int32_t FFTRealPlan(int32_t n, int32_t *plan);
// Whether the complex plan of n puts the radices of n's odd part over a
// power of two's plan (the lengths c 2^a of FFTComplexPlan's rule).
bool FFTOddTimesPowerOfTwo(int32_t n);
// Least primitive root of the prime p (p >= 3).
int32_t FFTPrimitiveRoot(int32_t p);
// cos and sin of 2 pi t/n, accurate to the last bit, with exact zeros and
// ones at multiples of a quarter turn and equal values at the odd octants.
void FFTUnitRoot(int64_t t, int64_t n, double *c, double *s);
// The same in long double (the values FFTUnitRoot rounds).
void FFTUnitRootLong(int64_t t, int64_t n, long double *c, long double *s);

// ---------------------------------------------------------------- complex
// Forward complex FFT. 0; -20999 when n differs from the table's length
// (nothing written); -20001 when a generic or Rader stage lacks scratch.
// Input and output must not overlap.
errnum zmCxFFT(const FFTTable *table, const double *inRe, const double *inIm, double *outRe, double *outIm,
               int32_t inStride, int32_t outStride, int32_t n);
// Inverse complex FFT (scaled by 1/n), same results.
errnum zmCxInvFFT(const FFTTable *table, const double *inRe, const double *inIm, double *outRe, double *outIm,
                  int32_t inStride, int32_t outStride, int32_t n);

// Single p-point DFTs (in place allowed with equal strides). Scratch: A and B
// of p-1 values each for GenericCxDFT, of 2 * raderSub->length values each
// for RaderCxDFT (which reports a failure of its inner transforms).
void GenericCxDFT(int32_t p, const double *inRe, const double *inIm, double *outRe, double *outIm,
                  const double *rootCos, const double *rootSin, ptrdiff_t inStride, ptrdiff_t outStride, double *A,
                  double *B);
errnum RaderCxDFT(int32_t p, const double *inRe, const double *inIm, double *outRe, double *outIm,
                  const FFTStage *stage, ptrdiff_t inStride, ptrdiff_t outStride, double *A, double *B);

// ---------------------------------------------------------------- real
// Forward real FFT into half-complex order; in and out distinct.
errnum zmReFFT(const FFTTable *table, const double *in, double *out, int32_t inStride, int32_t outStride,
               int32_t n);
// Inverse real FFT of a half-complex spectrum, scaled by 1/n. Overwrites in
// with the scaled Hartley transform of the result.
errnum zmReInvFFT(const FFTTable *table, double *in, double *out, int32_t inStride, int32_t outStride, int32_t n);

// In place on n complex elements whose real slots hold a half-complex
// spectrum: the full spectrum, natural (shift 0) or centred order.
void UnpackHalfComplex(complexnum *data, int32_t n, int32_t shift);
// A full (Hermitian) spectrum in natural or centred order to half-complex.
void PackHalfComplex(const complexnum *src, int32_t n, int32_t shift, double *dst);
// Smallest length >= n made of codelet radices only; 1 for n <= 1. Lengths
// above the largest such int32 (2147481600) come back unchanged.
int32_t NextFastFFTLength(int32_t n);

// ---------------------------------------------------------------- 2-D
// Row-major matrices. rowTable has length C (transform along a row), colTable
// length R. The forward drivers take the block at (rowOffset, colOffset) of a
// rows x cols input, zero-padded or cut to R x C; out is R x C complex.
// shift != 0 centres both axes.
errnum zmCxFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const complexnum *in, int32_t rows,
                 int32_t cols, int32_t rowOffset, int32_t colOffset, int32_t shift, complexnum *out);
errnum zmReFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const double *in, int32_t rows, int32_t cols,
                 int32_t rowOffset, int32_t colOffset, int32_t shift, complexnum *out);
// Inverse drivers (scaled by 1/(R C)); in is an R x C spectrum, unchanged.
errnum zmCxInvFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const complexnum *in, int32_t shift,
                    complexnum *out);
errnum zmReInvFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const complexnum *in, int32_t shift,
                    double *out);
// Pass routines of the 2-D drivers.
errnum CxFFTColumns(const FFTTable *colTable, const complexnum *in, int32_t nrows, int32_t ncols, int32_t shift,
                    complexnum *out);
errnum CxInvFFTRows(const FFTTable *rowTable, const complexnum *in, int32_t nrows, int32_t shift,
                    complexnum *out);
