// Complex FFT driver: recursive mixed-radix decimation in time over the
// table's stages. The last (largest) factor is computed by a leaf over all
// decimated subsequences at once; after the sub-transforms of each stage its
// twiddle pass combines them in place on the output. Codelet radices run
// through the table's codelet entries; the primes 23 and 47 through their
// own codelets (prime_codelets.h: a direct DFT over the symmetric pairs,
// several transforms or columns at once), primes of 53 and above Rader's
// algorithm. Element
// offsets are formed in ptrdiff_t, so N times a stride may exceed 2^31.
#include "fft/cx_inverse_pairs.h"
#include "fft/cx_kernels.h"
#include "fft/cx_kernels_t.h"
#include "fft/cx_placed.h"
#include "fft/cx_wide.h"
#include "fft/fft.h"
#include "fft/fft_large.h"
#include "fft/prime_codelets.h"
#include "runtime/alloc.h"

namespace {

typedef double V2 __attribute__((vector_size(16)));

bool FitsInt32(ptrdiff_t v) { return v <= INT32_MAX && v >= INT32_MIN; }

// Whether the output rows of a leaf can be stored whole: unit stride or
// interleaved pairs (1), else 0.
int LayoutOfOutput(const double *re, const double *im, ptrdiff_t os) { return os == 1 || (os == 2 && im == re + 1); }

// The last pass of an inverse with its results scaled as they are stored.
struct CxScaledTop {
    CxScaledTwiddleFn pass;
    double f;
};

inline errnum CxForward(const FFTTable *table, const double *inRe, const double *inIm, double *outRe,
                        double *outIm, ptrdiff_t inStride, ptrdiff_t outStride, const CxScaledTop *top = nullptr);

errnum GenericCxLeaf(int32_t p, const double *inRe, const double *inIm, double *outRe, double *outIm,
                     const FFTStage *st, ptrdiff_t inStride, ptrdiff_t outStride, int32_t howmany) {
    // The prime's codelet (all transforms at once, across lanes); the same
    // bits at strides beyond its int32.
    if (FitsInt32(inStride) && FitsInt32(outStride)) {
        st->genericCxLeaf(inRe, inIm, outRe, outIm, static_cast<int32_t>(inStride), static_cast<int32_t>(outStride),
                          howmany);
    } else {
        GenericPrimeCxLeafAnyStride(p, inRe, inIm, outRe, outIm, inStride, outStride, howmany);
    }
    return 0;
}

errnum RaderCxLeaf(int32_t p, const double *inRe, const double *inIm, double *outRe, double *outIm,
                   const FFTStage *st, ptrdiff_t inStride, ptrdiff_t outStride, int32_t howmany) {
    const int64_t Lc = st->raderSub->length;
    Scratch<double> scratch;
    if (scratch.alloc(4 * Lc) != 0) return kErrNoMemory;
    double *A = scratch.get(), *B = A + 2 * Lc;
    for (ptrdiff_t i = 0; i < howmany; ++i) {
        const errnum rc = RaderCxDFT(p, inRe + i * inStride, inIm + i * inStride, outRe + i * p * outStride,
                                     outIm + i * p * outStride, st, howmany * inStride, outStride, A, B);
        if (rc != 0) return rc;
    }
    return 0;
}

// Twiddle pass of a generic or Rader prime p over p sub-spectra of length m.
template <bool kRader>
errnum PrimeCxTwiddle(int32_t p, double *re, double *im, const FFTStage *st, ptrdiff_t stride, int32_t m) {
    if constexpr (!kRader) {
        // The generic prime's codelet pass (columns across lanes, the
        // twiddle products fused); the same bits beyond its int32 stride.
        if (FitsInt32(stride)) {
            st->genericCxTwiddle(re, im, st->twCos, st->twSin, static_cast<int32_t>(stride), m);
        } else {
            GenericPrimeCxTwiddleAnyStride(p, re, im, st->twCos, st->twSin, stride, m);
        }
        return 0;
    } else {
        // A, B of 2 Lc each, then the column C, D.
        const int64_t half = 2 * static_cast<int64_t>(st->raderSub->length);
        Scratch<double> scratch;
        if (scratch.alloc(2 * half + 2 * static_cast<int64_t>(p)) != 0) return kErrNoMemory;
        double *A = scratch.get(), *B = A + half, *C = B + half, *D = C + p;
        const ptrdiff_t M = m * stride;
        errnum rc = RaderCxDFT(p, re, im, re, im, st, M, M, A, B);
        if (rc != 0) return rc;
        for (ptrdiff_t k = 1; k < m; ++k) {
            const double *rowC = st->twCos + (k - 1) * (p - 1);
            const double *rowS = st->twSin + (k - 1) * (p - 1);
            double *xr = re + k * stride, *xi = im + k * stride;
            C[0] = xr[0];
            D[0] = xi[0];
            for (ptrdiff_t j = 1; j < p; ++j) {
                const double c = rowC[j - 1], t = rowS[j - 1];
                const double a = xr[j * M], b = xi[j * M];
                C[j] = c * a - t * b;
                D[j] = c * b + t * a;
            }
            rc = RaderCxDFT(p, C, D, xr, xi, st, 1, M, A, B);
            if (rc != 0) return rc;
        }
        return 0;
    }
}

errnum RunLeaf(const FFTTable *t, int32_t s, const double *inRe, const double *inIm, double *outRe, double *outIm,
               ptrdiff_t inStride, ptrdiff_t outStride, int32_t howmany) {
    const int32_t q = t->factor[s];
    switch (t->kind[s]) {
        case kFFTCodelet:
            // Codelets take int32 strides.
            if (!FitsInt32(inStride) || !FitsInt32(outStride)) return kErrInternal;
            t->cxLeaf[s](inRe, inIm, outRe, outIm, static_cast<int32_t>(inStride), static_cast<int32_t>(outStride),
                         howmany);
            return 0;
        case kFFTGeneric:
            return GenericCxLeaf(q, inRe, inIm, outRe, outIm, t->stage[s], inStride, outStride, howmany);
        default:
            return RaderCxLeaf(q, inRe, inIm, outRe, outIm, t->stage[s], inStride, outStride, howmany);
    }
}

// top: stage 0's pass scaled (null: as the table has it).
errnum CxFFTStage(int32_t n, const FFTTable *t, int32_t s, const double *inRe, const double *inIm, double *outRe,
                  double *outIm, ptrdiff_t inStride, ptrdiff_t outStride, const CxScaledTop *top = nullptr) {
    const int32_t r = t->factor[s];
    const int32_t m = n / r;
    errnum rc;
    if (s == t->stageCount - 2) {
        rc = RunLeaf(t, s + 1, inRe, inIm, outRe, outIm, inStride, outStride, r);
        if (rc != 0) return rc;
    } else {
        for (ptrdiff_t i = 0; i < r; ++i) {
            rc = CxFFTStage(m, t, s + 1, inRe + i * inStride, inIm + i * inStride, outRe + i * m * outStride,
                            outIm + i * m * outStride, r * inStride, outStride);
            if (rc != 0) return rc;
        }
    }
    const FFTStage *st = t->stage[s];
    switch (t->kind[s]) {
        case kFFTCodelet:
            if (!FitsInt32(outStride)) return kErrInternal;
            if (s == 0 && top != nullptr) {
                top->pass(outRe, outIm, st->twCos, st->twSin, static_cast<int32_t>(outStride), m, top->f);
                return 0;
            }
            t->cxTwiddle[s](outRe, outIm, st->twCos, st->twSin, static_cast<int32_t>(outStride), m);
            return 0;
        case kFFTGeneric:
            return PrimeCxTwiddle<false>(r, outRe, outIm, st, outStride, m);
        default:
            return PrimeCxTwiddle<true>(r, outRe, outIm, st, outStride, m);
    }
}

// A whole transform of n = 3 Q (Q = 8; 12, 48 and 96 run four-row kernels) in
// registers, each complex value packed {re, im} in one two-lane vector: the
// Q-point leaf over the three subsequences, then the 3-point pass with the
// stage's twiddles. The operations per element are those of the leaf and
// twiddle codelets, so the bits are theirs; only the calls, the layout
// tests and the round trip of the sub-spectra through memory are saved.
template <int Q, fftk::CxBins B>
void CxThreeByQ(const double *inRe, const double *inIm, double *outRe, double *outIm, ptrdiff_t is, ptrdiff_t os,
                const double *twCos, const double *twSin, double f) {
    using fftk::Cx;
    using fftk::PackedCx;
    Cx<PackedCx> Y[3][Q];
    fftk::Unroll<3>([&](auto i) __attribute__((always_inline)) {
        Cx<PackedCx> x[Q];
        fftk::Unroll<Q>([&](auto j) __attribute__((always_inline)) {
            x[j] = fftk::LoadPacked(inRe, inIm, (i + 3 * j) * is);
        });
        static_assert(Q == 8, "24 points");
        fftk::Dft8Core(x, Y[i]);
    });
    fftk::Unroll<Q>([&](auto k) __attribute__((always_inline)) {
        Cx<PackedCx> X0, X1, X2;
        if constexpr (k == 0) {
            fftk::Dft3Core(Y[0][0], Y[1][0], Y[2][0], X0, X1, X2);
        } else {
            const Cx<PackedCx> t1 = fftk::Twiddle(Y[1][k], twCos[(k - 1) * 2], twSin[(k - 1) * 2]);
            const Cx<PackedCx> t2 = fftk::Twiddle(Y[2][k], twCos[(k - 1) * 2 + 1], twSin[(k - 1) * 2 + 1]);
            fftk::Dft3Core(Y[0][k], t1, t2, X0, X1, X2);
        }
        fftk::StoreBin<B, 3 * Q>(outRe, outIm, os, k, X0, f);
        fftk::StoreBin<B, 3 * Q>(outRe, outIm, os, k + Q, X1, f);
        fftk::StoreBin<B, 3 * Q>(outRe, outIm, os, k + 2 * Q, X2, f);
    });
}

// The whole-transform kernel of a two-stage table 3 Q, its bins stored as B
// says, or null.
using CxWholeFn = void (*)(const double *, const double *, double *, double *, ptrdiff_t, ptrdiff_t, const double *,
                           const double *, double);
template <fftk::CxBins B>
CxWholeFn WholeKernelOf(const FFTTable *t) {
    if (t->stageCount != 2 || t->factor[0] != 3 || t->kind[0] != kFFTCodelet || t->kind[1] != kFFTCodelet)
        return nullptr;
    // Two values to a vector where the CPU runs AVX2 (the same bits).
    const bool wide = CxWideCodeletsAvailable();
    switch (t->factor[1]) {
        case 8: return wide ? &fftk::CxThreeByQAvx2<8, B> : &CxThreeByQ<8, B>;
        default: return nullptr;
    }
}

// The kernel of a one-stage table of a codelet radix from 3 up: the leaf
// codelet of one transform runs exactly this kernel, behind several calls
// and layout tests that cost as much as the kernel at 16 points.
using CxKernelFn = void (*)(const double *, const double *, double *, double *, ptrdiff_t, ptrdiff_t);
// The double kernel of one transform of radix r (null for no kernel).
CxKernelFn DoubleKernelOf(int32_t r) {
    switch (r) {
#define FFT_CX_SINGLE_CASE(r) \
    case r: return &fftk::CxDFT##r##D;
        FFT_CX_KERNEL_RADICES(FFT_CX_SINGLE_CASE)
#undef FFT_CX_SINGLE_CASE
        default: return nullptr;
    }
}

// 12, 16 and 32 points run their four-row kernels (cx_four_rows_t.h). On
// AMD Zen 3 against the one-transform kernels they had (the codelets' 16-
// and 32-point kernels, 12's 3 x 4 kernel): split arrays 0.4 (16), 0.5
// (12, 32), the split inverse 0.45 to 0.55; interleaved about 0.45 (16),
// 0.55 (32) and 0.75 (12), the interleaved inverse 0.5 to 0.7. The
// same form of 64 points (a 16-point kernel across sixteen rows) spills
// and took 1.4 times as long as its two codelet stages; split into four
// 16-point spectra after a 4-point pass it took 1.1 times as long on
// split arrays (0.9 interleaved), so 64 keeps its stages. 48 and 96 run
// three such spectra of 16 and 32 points after a 3-point pass: 0.55 to
// 0.8 of the time of 48's 3 x 16 kernel and 96's three stages.
struct FourRowsKernels {
    CxKernelFn single;
    fftk::CxBinsKernelFn scaled, mirrored;
};
// The four-row kernels of the table's length at this CPU's width, or null.
const FourRowsKernels *FourRowsOf(const FFTTable *t) {
    using namespace fftk;
    // 48 and 96 have no mirrored form: the pairs' inverse runs the forward
    // kernel and the driver's mirroring pass.
    static constexpr FourRowsKernels kKernels[2][5] = {
        {{&CxDFT12Rows, &CxDFT12RowsScaled, &CxDFT12RowsMirrored},
         {&CxDFT16Rows, &CxDFT16RowsScaled, &CxDFT16RowsMirrored},
         {&CxDFT32Rows, &CxDFT32RowsScaled, &CxDFT32RowsMirrored},
         {&CxDFT48Rows, &CxDFT48RowsScaled, nullptr},
         {&CxDFT96Rows, &CxDFT96RowsScaled, nullptr}},
        {{&CxDFT12RowsAvx2, &CxDFT12RowsScaledAvx2, &CxDFT12RowsMirroredAvx2},
         {&CxDFT16RowsAvx2, &CxDFT16RowsScaledAvx2, &CxDFT16RowsMirroredAvx2},
         {&CxDFT32RowsAvx2, &CxDFT32RowsScaledAvx2, &CxDFT32RowsMirroredAvx2},
         {&CxDFT48RowsAvx2, &CxDFT48RowsScaledAvx2, nullptr},
         {&CxDFT96RowsAvx2, &CxDFT96RowsScaledAvx2, nullptr}}};
    if (t->largeCx.sub1 != nullptr) return nullptr;
    int which;
    switch (t->length) {
        case 12: which = 0; break;
        case 16: which = 1; break;
        case 32: which = 2; break;
        case 48: which = 3; break;
        case 96: which = 4; break;
        default: return nullptr;
    }
    return &kKernels[CxWideCodeletsAvailable() ? 1 : 0][which];
}

CxKernelFn SingleKernelOf(const FFTTable *t) {
    if (const FourRowsKernels *k = FourRowsOf(t)) return k->single;
    if (t->stageCount != 1 || t->kind[0] != kFFTCodelet) return nullptr;
    return DoubleKernelOf(t->factor[0]);
}

// The inverse's form of the single kernel, its bins stored as b says, where
// the radix has one; else null.
fftk::CxBinsKernelFn SingleInverseKernelOf(const FFTTable *t, fftk::CxBins b) {
    if (const FourRowsKernels *k = FourRowsOf(t)) return b == fftk::CxBins::kMirrored ? k->mirrored : k->scaled;
    if (t->stageCount != 1 || t->kind[0] != kFFTCodelet) return nullptr;
    return fftk::CxInverseKernel(t->factor[0], b);
}

// The inverse of a table run by one kernel, the scaling (and for b =
// kMirrored the exchange of bins k and n - k) done as the kernel stores its
// bins, so the bits are those of the forward kernel and the separate pass.
// False, with nothing written, where the table has no such kernel.
bool CxInverseInOneKernel(const FFTTable *table, const double *inRe, const double *inIm, double *outRe,
                          double *outIm, ptrdiff_t is, ptrdiff_t os, fftk::CxBins b, double f) {
    const FFTCxDirect &one = table->cxDirect;
    if (const auto single = b == fftk::CxBins::kMirrored ? one.mirrored : one.scaled) {
        single(inRe, inIm, outRe, outIm, is, os, f);
        return true;
    }
    const auto whole = one.whole[static_cast<int>(b)];
    if (whole == nullptr) return false;
    whole(inRe, inIm, outRe, outIm, is, os, one.twCos, one.twSin, f);
    return true;
}

// Breadth-first form of the recursive driver for tables of three or more
// codelet stages whose leaf is the wide 8- or 16-point codelet: the leaf's
// transforms all at once, at unit stride (CxLeafPlaced8*, 16*; the last
// few past the full groups of lanes by the double kernel), then the passes
// of each stage, deepest first, over its sub-transforms. Every value takes
// the operations of the recursive order, so the bits are the same; the
// leaf no longer gathers its lanes from elements the product of the earlier
// radices apart. Up to kBreadthFirstMaxLeaves leaf transforms (the output
// rows are held on the stack); false where the table or the layout does not
// fit (nothing written).
bool CxBreadthFirst(const FFTTable *t, const double *inRe, const double *inIm, double *outRe, double *outIm,
                    ptrdiff_t is, ptrdiff_t os, const CxScaledTop *top) {
    const int32_t c = t->stageCount, n = t->length;
    if (c < 3) return false;
    const int32_t r = t->factor[c - 1];
    if ((r != 8 && r != 16) || n / r > kBreadthFirstMaxLeaves) return false;
    if (!FitsInt32(is) || !FitsInt32(os)) return false;
    for (int32_t s = 0; s < c; ++s)
        if (t->kind[s] != kFFTCodelet) return false;
    const int32_t hm = n / r;
    using PlacedFn = ptrdiff_t (*)(const double *, const double *, double *, double *, ptrdiff_t, ptrdiff_t,
                                   ptrdiff_t, const int32_t *, ptrdiff_t);
    // Eight lanes where the table took the eight-lane leaf, then four.
    PlacedFn placed[2] = {nullptr, nullptr};
    if (t->cxLeaf[c - 1] == CxWideLeafCodelet(r, 8)) {
        placed[0] = r == 8 ? &fftk::CxLeafPlaced8Avx512 : &fftk::CxLeafPlaced16Avx512;
        placed[1] = r == 8 ? &fftk::CxLeafPlaced8Avx2 : &fftk::CxLeafPlaced16Avx2;
    } else if (t->cxLeaf[c - 1] == CxWideLeafCodelet(r, 4)) {
        placed[0] = r == 8 ? &fftk::CxLeafPlaced8Avx2 : &fftk::CxLeafPlaced16Avx2;
    }
    if (placed[0] == nullptr || LayoutOfOutput(outRe, outIm, os) == 0) return false;
    // Transform t = d_0 + f_0 (d_1 + f_1 (d_2 + ...)) of the leaf writes the
    // sub-spectrum of block sum_s d_s w_s, w_s the product of the factors
    // after s (up to the leaf's): the digits reversed.
    int32_t pos[kBreadthFirstMaxLeaves];
    int32_t digit[kFFTMaxStages] = {}, weight[kFFTMaxStages];
    weight[c - 2] = 1;
    for (int32_t s = c - 3; s >= 0; --s) weight[s] = weight[s + 1] * t->factor[s + 1];
    // The first digit runs fastest: a row of f_0 entries weight[0] apart
    // per step of the others.
    const int32_t f0 = t->factor[0];
    int32_t b = 0;
    for (int32_t k = 0; k < hm; k += f0) {
        for (int32_t d = 0; d < f0; ++d) pos[k + d] = b + d * weight[0];
        for (int32_t s = 1; s < c - 1; ++s) {
            b += weight[s];
            if (++digit[s] < t->factor[s]) break;
            b -= t->factor[s] * weight[s];
            digit[s] = 0;
        }
    }
    ptrdiff_t done = placed[0](inRe, inIm, outRe, outIm, is, os, hm, pos, 0);
    if (done < 0) return false;
    if (placed[1] != nullptr) done = placed[1](inRe, inIm, outRe, outIm, is, os, hm, pos, done);
    const CxKernelFn single = DoubleKernelOf(r);
    for (ptrdiff_t i = done; i < hm; ++i) {
        const ptrdiff_t e = static_cast<ptrdiff_t>(pos[i]) * r * os;
        single(inRe + i * is, inIm + i * is, outRe + e, outIm + e, hm * is, os);
    }
    // Stage s: its blocks of length L = n / (f_0 ... f_(s-1)), each one pass.
    int64_t blocks = hm / t->factor[c - 2];
    for (int32_t s = c - 2; s >= 0; --s) {
        const ptrdiff_t L = n / blocks, m = L / t->factor[s];
        const FFTStage *st = t->stage[s];
        if (s == 0 && top != nullptr) {
            top->pass(outRe, outIm, st->twCos, st->twSin, static_cast<int32_t>(os), static_cast<int32_t>(m), top->f);
            break;
        }
        for (ptrdiff_t k = 0; k < blocks; ++k)
            t->cxTwiddle[s](outRe + k * L * os, outIm + k * L * os, st->twCos, st->twSin, static_cast<int32_t>(os),
                            static_cast<int32_t>(m));
        if (s > 0) blocks /= t->factor[s - 1];
    }
    return true;
}

// A plan of two codelet stages: the leaf over the first radix's
// sub-transforms, then stage 0's pass (scaled by f as it stores where
// scaled is given), as CxFFTStage runs them.
void RunTwoStages(const FFTTable *t, const double *inRe, const double *inIm, double *outRe, double *outIm,
                  int32_t is, int32_t os, CxScaledTwiddleFn scaled, double f) {
    const int32_t r = t->factor[0], m = t->factor[1];
    t->cxLeaf[1](inRe, inIm, outRe, outIm, is, os, r);
    const FFTStage *st = t->stage[0];
    if (scaled != nullptr)
        scaled(outRe, outIm, st->twCos, st->twSin, os, m, f);
    else
        t->cxTwiddle[0](outRe, outIm, st->twCos, st->twSin, os, m);
}

// The transform of a table past its shortcuts: the plan's driver (a call
// of its own, so that the shortcuts stay small enough to inline).
__attribute__((noinline)) errnum CxForwardPlanned(const FFTTable *table, const double *inRe, const double *inIm, double *outRe,
                        double *outIm, ptrdiff_t inStride, ptrdiff_t outStride, const CxScaledTop *top) {
    if (table->cxPlan != nullptr) table = table->cxPlan;
    const int32_t n = table->length;
    if (n == 1) {
        outRe[0] = inRe[0];
        outIm[0] = inIm[0];
        return 0;
    }
    if (table->largeCx.sub1 != nullptr) return CxLargeForward(table, inRe, inIm, outRe, outIm, inStride, outStride);
    if (CxBreadthFirst(table, inRe, inIm, outRe, outIm, inStride, outStride, top)) return 0;
    if (table->stageCount >= 2) return CxFFTStage(n, table, 0, inRe, inIm, outRe, outIm, inStride, outStride, top);
    return RunLeaf(table, 0, inRe, inIm, outRe, outIm, inStride, outStride, 1);
}

// The table's shortcuts first (one kernel, or a leaf and one pass), else
// the plan's driver.
__attribute__((always_inline)) inline errnum CxForward(const FFTTable *table, const double *inRe, const double *inIm, double *outRe, double *outIm,
                 ptrdiff_t inStride, ptrdiff_t outStride, const CxScaledTop *top) {
    const FFTCxDirect &d = table->cxDirect;
    if (d.single != nullptr) {
        d.single(inRe, inIm, outRe, outIm, inStride, outStride);
        return 0;
    }
    if (const auto whole = d.whole[0]) {
        whole(inRe, inIm, outRe, outIm, inStride, outStride, d.twCos, d.twSin, 1.0);
        return 0;
    }
    if (d.twoStage != nullptr && FitsInt32(inStride) && FitsInt32(outStride)) {
        RunTwoStages(d.twoStage, inRe, inIm, outRe, outIm, static_cast<int32_t>(inStride),
                     static_cast<int32_t>(outStride), top != nullptr ? top->pass : nullptr,
                     top != nullptr ? top->f : 1.0);
        return 0;
    }
    return CxForwardPlanned(table, inRe, inIm, outRe, outIm, inStride, outStride, top);
}

}  // namespace

void GenericCxDFT(int32_t p, const double *inRe, const double *inIm, double *outRe, double *outIm,
                  const double *rootCos, const double *rootSin, ptrdiff_t inStride, ptrdiff_t outStride, double *A,
                  double *B) {
    // Fold the symmetric pairs first: A, B hold the sums and differences, so
    // every (k, j) costs four multiplications shared by X_k and X_(p-k).
    const int32_t h = (p - 1) / 2;
    const double x0r = inRe[0], x0i = inIm[0];
    for (ptrdiff_t j = 1; j <= h; ++j) {
        const double a = inRe[j * inStride], b = inIm[j * inStride];
        const double a2 = inRe[(p - j) * inStride], b2 = inIm[(p - j) * inStride];
        A[j - 1] = a + a2;
        B[j - 1] = b - b2;
        A[h + j - 1] = a - a2;
        B[h + j - 1] = b + b2;
    }
    // Two bins k, k+1 at a time in the two lanes of a vector (each lane runs
    // the scalar operations in the same order, so the bits do not change).
    int32_t k = 1;
    for (; k + 1 <= h; k += 2) {
        V2 rk = {x0r, x0r}, ik = {x0i, x0i}, rn = rk, in = ik;
        int32_t t1 = k, t2 = k + 1;
        for (int32_t j = 0; j < h; ++j) {
            const V2 c = {rootCos[t1], rootCos[t2]}, sn = {rootSin[t1], rootSin[t2]};
            const V2 ca = A[j] * c, sb = B[j] * sn;
            const V2 cb = B[h + j] * c, sa = A[h + j] * sn;
            rk += ca - sb;
            ik += cb + sa;
            rn += ca + sb;
            in += cb - sa;
            t1 += k;
            if (t1 >= p) t1 -= p;
            t2 += k + 1;
            if (t2 >= p) t2 -= p;
        }
        for (int lane = 0; lane < 2; ++lane) {
            const ptrdiff_t kk = k + lane;
            outRe[kk * outStride] = rk[lane];
            outIm[kk * outStride] = ik[lane];
            outRe[(p - kk) * outStride] = rn[lane];
            outIm[(p - kk) * outStride] = in[lane];
        }
    }
    for (; k <= h; ++k) {
        double rk = x0r, ik = x0i, rn = x0r, in = x0i;
        int32_t t = k;
        for (int32_t j = 1; j <= h; ++j) {
            const double c = rootCos[t], s = rootSin[t];
            const double ca = A[j - 1] * c, sb = B[j - 1] * s;
            const double cb = B[h + j - 1] * c, sa = A[h + j - 1] * s;
            rk += ca - sb;
            ik += cb + sa;
            rn += ca + sb;
            in += cb - sa;
            t += k;
            if (t >= p) t -= p;
        }
        outRe[k * outStride] = rk;
        outIm[k * outStride] = ik;
        outRe[(p - k) * outStride] = rn;
        outIm[(p - k) * outStride] = in;
    }
    double sr = x0r, si = x0i;
    for (int32_t j = 0; j < h; ++j) {
        sr += A[j];
        si += B[h + j];
    }
    outRe[0] = sr;
    outIm[0] = si;
}

errnum RaderCxDFT(int32_t p, const double *inRe, const double *inIm, double *outRe, double *outIm,
                  const FFTStage *st, ptrdiff_t inStride, ptrdiff_t outStride, double *A, double *B) {
    // X_(g^j) = x_0 + (a * b)_j, the cyclic convolution of a_i = x(g^-i) with
    // b_i = e^(-2 pi i g^i/p), computed as conj(FFT(conj(FFT(a) K))) with the
    // kernel K = FFT(b)/Lc; a is zero-padded when the convolution table is
    // longer than p-1.
    const int32_t L = p - 1;
    const FFTTable *sub = st->raderSub;
    const int32_t Lc = sub->length;
    double *ar = A, *ai = A + Lc, *yr = B, *yi = B + Lc;
    const double x0r = inRe[0], x0i = inIm[0];
    double sr = x0r, si = x0i;
    for (int32_t j = 0; j < L; ++j) {
        const ptrdiff_t e = static_cast<ptrdiff_t>(st->raderInPerm[j + 1]) * inStride;
        ar[j] = inRe[e];
        ai[j] = inIm[e];
        sr += ar[j];
        si += ai[j];
    }
    for (int32_t j = L; j < Lc; ++j) ar[j] = ai[j] = 0.0;
    outRe[0] = sr;
    outIm[0] = si;
    errnum rc = CxForward(sub, ar, ai, yr, yi, 1, 1);
    if (rc != 0) return rc;
    const double *kr = st->raderKernelRe, *ki = st->raderKernelIm;
    for (int32_t t = 0; t < Lc; ++t) {
        const double a = yr[t], b = yi[t];
        yr[t] = kr[t] * a - ki[t] * b;
        yi[t] = -(a * ki[t] + b * kr[t]);
    }
    rc = CxForward(sub, yr, yi, ar, ai, 1, 1);
    if (rc != 0) return rc;
    for (int32_t j = 0; j < L; ++j) {
        const ptrdiff_t e = static_cast<ptrdiff_t>(st->raderOutPerm[j + 1]) * outStride;
        outRe[e] = x0r + ar[j];
        outIm[e] = x0i - ai[j];
    }
    return 0;
}

namespace {

// v[j * stride] *= f for j < count. Each product is one correctly rounded
// multiplication, so the vector and scalar forms give the same bits.
void ScaleStrided(double *v, ptrdiff_t stride, ptrdiff_t count, double f) {
    if (stride == 1) {
        FFTScaleUnit(v, count, f);
        return;
    }
    for (ptrdiff_t j = 0; j < count; ++j) v[j * stride] *= f;
}

// Stage 0's pass with scaled stores where the transform ends with it: a
// table of two or more codelet stages off the large-transform path, output
// at unit stride, the stage's codelet one of the wide ones with that form.
CxScaledTwiddleFn ScaledLastPassOf(const FFTTable *t, ptrdiff_t os) {
    if (t->cxPlan != nullptr) t = t->cxPlan;
    if (os != 1 || t->stageCount < 2 || t->largeCx.sub1 != nullptr || t->kind[0] != kFFTCodelet) return nullptr;
    // The whole-transform kernels end otherwise.
    if (SingleKernelOf(t) != nullptr || WholeKernelOf<fftk::CxBins::kForward>(t) != nullptr) return nullptr;
    return CxWideScaledTwiddleCodelet(t->cxTwiddle[0], t->factor[0]);
}

}  // namespace

void FFTSetDirect(FFTTable *table) {
    const FFTTable *t = table->cxPlan != nullptr ? table->cxPlan : table;
    FFTCxDirect &d = table->cxDirect;
    d = FFTCxDirect{};
    d.single = SingleKernelOf(t);
    d.scaled = SingleInverseKernelOf(t, fftk::CxBins::kScaled);
    d.mirrored = SingleInverseKernelOf(t, fftk::CxBins::kMirrored);
    d.whole[static_cast<int>(fftk::CxBins::kForward)] = WholeKernelOf<fftk::CxBins::kForward>(t);
    d.whole[static_cast<int>(fftk::CxBins::kScaled)] = WholeKernelOf<fftk::CxBins::kScaled>(t);
    d.whole[static_cast<int>(fftk::CxBins::kMirrored)] = WholeKernelOf<fftk::CxBins::kMirrored>(t);
    if (d.whole[0] != nullptr) {
        d.twCos = t->stage[0]->twCos;
        d.twSin = t->stage[0]->twSin;
    }
    if (d.single == nullptr && d.whole[0] == nullptr && t->stageCount == 2 && t->kind[0] == kFFTCodelet &&
        t->kind[1] == kFFTCodelet && table->largeCx.sub1 == nullptr && t->largeCx.sub1 == nullptr)
        d.twoStage = t;
    d.scaledLastPass = ScaledLastPassOf(table, 1);
}

errnum zmCxFFT(const FFTTable *table, const double *inRe, const double *inIm, double *outRe, double *outIm,
               int32_t inStride, int32_t outStride, int32_t n) {
    if (table == nullptr || n != table->length) return kErrInternal;
    return CxForward(table, inRe, inIm, outRe, outIm, inStride, outStride);
}

errnum zmCxInvFFT(const FFTTable *table, const double *inRe, const double *inIm, double *outRe, double *outIm,
                  int32_t inStride, int32_t outStride, int32_t n) {
    if (table == nullptr || n != table->length) return kErrInternal;
    const double f = table->inverseScale;
    const ptrdiff_t os = outStride;
    const bool inPairs = inStride == 2 && inIm == inRe + 1, outPairs = os == 2 && outIm == outRe + 1;
    if (inPairs || outPairs) {
        // Interleaved complex numbers: exchanging the parts would take the
        // vector kernels off their paired loads, so run the forward transform
        // as it stands and then exchange bins k and n-k while scaling (where
        // one kernel does the whole transform, as it stores them).
        if (CxInverseInOneKernel(table, inRe, inIm, outRe, outIm, inStride, os, fftk::CxBins::kMirrored, f))
            return 0;
        const errnum rc = CxForward(table, inRe, inIm, outRe, outIm, inStride, outStride);
        if (rc < 0) return rc;
        if (os == 2 && (outIm == outRe + 1 || outRe == outIm + 1)) {
            // Pairs in one block of 2n doubles (either part first): the
            // vector pass moves whole pairs.
            CxMirrorScalePairs(outIm == outRe + 1 ? outRe : outIm, n, f);
            return rc;
        }
        for (ptrdiff_t k = 1; k <= (n - 1) / 2; ++k) {
            const ptrdiff_t a = k * os, b = (n - k) * os;
            const double ar = outRe[a], ai = outIm[a];
            outRe[a] = outRe[b] * f;
            outIm[a] = outIm[b] * f;
            outRe[b] = ar * f;
            outIm[b] = ai * f;
        }
        outRe[0] *= f;
        outIm[0] *= f;
        if (n % 2 == 0) {
            outRe[(n / 2) * os] *= f;
            outIm[(n / 2) * os] *= f;
        }
        return rc;
    }
    // With split parts, exchanging re and im conjugates up to a factor i:
    // DFT^-1(x) = swap(DFT(swap(x))) / n. So the inverse is the forward
    // transform with both pointer pairs exchanged, then one scaling pass
    // (or the scaling in the stores of a table's one kernel).
    if (CxInverseInOneKernel(table, inIm, inRe, outIm, outRe, inStride, os, fftk::CxBins::kScaled, f)) return 0;
    // The four-step path scales as it copies step two's rows back.
    if (const FFTTable *plan = table->cxPlan != nullptr ? table->cxPlan : table; plan->largeCx.sub1 != nullptr)
        return CxLargeForward(plan, inIm, inRe, outIm, outRe, inStride, outStride, f);
    // At unit output stride the last pass of the recursive and breadth-first
    // orders scales as it stores, where its codelet has that form.
    const CxScaledTop top = {os == 1 ? table->cxDirect.scaledLastPass : nullptr, f};
    const errnum rc = CxForward(table, inIm, inRe, outIm, outRe, inStride, outStride, top.pass ? &top : nullptr);
    if (rc < 0 || top.pass != nullptr) return rc;
    if (os == 2 && outRe == outIm + 1) {
        // Pairs stored imaginary part first: 2n contiguous doubles.
        ScaleStrided(outIm, 1, 2 * static_cast<ptrdiff_t>(n), f);
    } else {
        ScaleStrided(outRe, os, n, f);
        ScaleStrided(outIm, os, n, f);
    }
    return rc;
}
