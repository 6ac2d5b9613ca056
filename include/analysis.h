/* analysis.h - the C interface of libanalysis.so.
 *
 * Every exported function uses the C calling convention. Arrays cross the
 * boundary as host array handles (a pointer to a pointer to a block that holds
 * one int32 size word per dimension followed by the elements); the library
 * resizes them only through the host's NumericArrayResize. Results are int32
 * codes: 0 success, negative errors, positive warnings.
 *
 * Declarations are grouped by family; each family appends its own section
 * before the end marker. */
#ifndef ANALYSIS_H
#define ANALYSIS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Shared types ---------------------------------------------------- */

/* A host-owned resizable array. */
typedef void **HostArrayHandle;

/* Per-call-site cell kept by the host (holds the library's record or null). */
typedef void *InstanceCell;

/* Element type codes of NumericArrayResize. */
enum {
    ANALYSIS_TYPE_FLOAT64 = 10,
    ANALYSIS_TYPE_COMPLEX64 = 13,
    ANALYSIS_TYPE_INT32 = 3,
    ANALYSIS_TYPE_UINT32 = 7,
    ANALYSIS_TYPE_FLOAT32 = 9,
    ANALYSIS_TYPE_COMPLEX32 = 12,
    ANALYSIS_TYPE_BYTE = 5
};

/* Complex float64: real part, then imaginary part. The library's sources
 * define the same type; the guard lets both be included together. */
#ifndef ANALYSIS_COMPLEX_DEFINED
#define ANALYSIS_COMPLEX_DEFINED
typedef struct AnalysisComplex {
    double re;
    double im;
} AnalysisComplex;
#endif

/* Complex float32: real part, then imaginary part. */
#ifndef ANALYSIS_COMPLEX_FLOAT_DEFINED
#define ANALYSIS_COMPLEX_FLOAT_DEFINED
typedef struct AnalysisComplexFloat {
    float re;
    float im;
} AnalysisComplexFloat;
#endif

/* The host's error record: uint8 status at byte 0 (non-zero: an error is
 * already set), int32 code at byte 4. The library's own sources define the
 * same record; the guard lets both be included together. */
#ifndef ANALYSIS_ERROR_CLUSTER_DEFINED
#define ANALYSIS_ERROR_CLUSTER_DEFINED
typedef struct ErrorCluster {
    uint8_t status;
    uint8_t reserved_[3];
    int32_t code;
} ErrorCluster;
#endif

/* ---- Host interface (imported from the host process) ------------------ */

int32_t NumericArrayResize(int32_t typeCode, int32_t numDims, HostArrayHandle *handle, size_t count);
int32_t RTSetCleanupProc(int32_t (*proc)(void *record), void *record, int32_t mode);

/* ---- Analysis workspace ----------------------------------------------- */

int32_t InitializeAnalysisWorkspaceH(void *unused, ErrorCluster *err);
int32_t EnableAnalysisWorkspaceH(ErrorCluster *err);
int32_t DisableAnalysisWorkspaceH(ErrorCluster *err);
int32_t UninitializeAnalysisWorkspaceH(ErrorCluster *err);

/* ---- Statistics: descriptive statistics and histograms ---------------- */

/* One interval of the general histogram (24 bytes; padding not read).
 * inclusion 0: lower <= v < upper; 1: lower < v <= upper;
 * 2: lower <= v <= upper; 3: lower < v < upper; other: every value. */
#ifndef ANALYSIS_GENHIST_RECORDS_DEFINED
#define ANALYSIS_GENHIST_RECORDS_DEFINED
typedef struct GenHistInterval {
    double lower;
    double upper;
    int32_t inclusion;
    int32_t padding;
} GenHistInterval;

/* Summary of the general histogram: values in no interval, values below the
 * first interval, values above the last interval. */
typedef struct GenHistSummary {
    int32_t inNoInterval;
    int32_t belowFirst;
    int32_t aboveLast;
} GenHistSummary;
#endif

int32_t Mean_head(HostArrayHandle x, double *mean, int32_t *err);
int32_t RMS_head(HostArrayHandle x, double *rms, int32_t *err);
int32_t Moment_head(HostArrayHandle x, int32_t *order, double *moment, int32_t *err);
int32_t MSE_head(HostArrayHandle a, HostArrayHandle b, double *mse, int32_t *err);
int32_t Median_head(HostArrayHandle x, double *median, int32_t *err);
int32_t CxRMS_head(HostArrayHandle x, double *rms);
int32_t ModeH(HostArrayHandle x, int32_t nbins, HostArrayHandle modes);
int32_t histgran_head(HostArrayHandle x, int32_t *nbins, HostArrayHandle counts, HostArrayHandle centres,
                      int32_t *err);
int32_t GenHistH(HostArrayHandle x, HostArrayHandle intervals, HostArrayHandle counts, GenHistSummary *summary,
                 int32_t *err);
/* ---- Special functions: gamma, beta and factorials --------------------- */

void TQ_Stirling(double *out, double x);
void TQ_Psi(double *out, double x);
void TQ_LnGamma(double *out, double x);
void TQ_LnFact(int32_t n, double *out);
void TQ_GammaC(double *out, double a, double x);
void TQ_Gamma(double *out, double a, double x);
void TQ_Gamma_85(double *out, int32_t selector, double a, double x);
void TQ_Fact(int32_t n, double *out);
void TQ_Beta(double *out, double a, double b, double x);
void TQ_Beta_85(double *out, int32_t selector, double a, double b, double x);

/* ---- Special functions: Bessel and Airy functions ---------------------- */

void TQ_BesselKn(int32_t n, double *out, double x);
void TQ_BesselJr(double *out, double v, double x);
void TQ_BesselYr(double *out, double v, double x);
void TQ_BesselJs(int32_t n, double *out, double x);
void TQ_BesselYs(int32_t n, double *out, double x);
void TQ_Airy(double *ai, double *bi, double *aip, double *bip, double x);

/* ---- Special functions: Struve, Kelvin, parabolic cylinder, error ------
 * ---- function family, exponential and elliptic integrals, zeta --------- */

void TQ_Struve(double *out, double x, double v);
void TQ_ParabolicCylinder(double *out, double x, double v);
void TQ_KelvinI(int32_t n, double *ber, double *bei, double x);
void TQ_KelvinK(int32_t n, double *ker, double *kei, double x);
void TQ_Erf(double *out, double x);
void TQ_ErfC(double *out, double x);
void TQ_Dawson(double *out, double x);
void TQ_FresnelIntegrals(double *s, double *c, double x);
void TQ_SinI(double *out, double x);
void TQ_CosI(double *out, double x);
void TQ_SinhI(double *out, double x);
void TQ_CoshI(double *out, double x);
void TQ_ExpI(int32_t n, double *out, double x);
void TQ_Elliptic1(double *out, double m, double phi);
void TQ_Elliptic1_85(double *out, int32_t selector, double m, double phi);
void TQ_Elliptic2(double *out, double m, double phi);
void TQ_Elliptic2_85(double *out, int32_t selector, double m, double phi);
void TQ_EllipticJ(double *cn, double *sn, double *dn, double *am, double u, double m);
void TQ_Zeta(double *out, double x);
void TQ_Diln(double *out, double x);
/* ---- Special functions: hypergeometric and real-order modified Bessel --- */

void TQ_Kummer(double *out, double x, double a, double b);
void TQ_Tricomi(double *out, double x, double a, double b);
void TQ_BesselIr(double *out, double v, double x);
void TQ_Gauss(double *out, double x, double a, double b, double c);
void TQ_Gauss_2011(double *out, double x, double a, double b, double c);
/* ---- Statistics: distributions, inverses and contingency tables ------- */

int32_t NormDist_head(double *x, double *out);
int32_t InvNdist_head(double *p, double *out, int32_t *err);
int32_t TDist_head(double *t, int32_t *df, double *out, int32_t *err);
int32_t InvTdist_head(double *p, int32_t *df, double *out, int32_t *err);
int32_t FDist_head(double *F, int32_t *df1, int32_t *df2, double *out, int32_t *err);
int32_t InvFDist_head(double *p, int32_t *df1, int32_t *df2, double *out, int32_t *err);
int32_t ChiSquare_head(double *x, int32_t *df, double *out, int32_t *err);
int32_t InvChiSquare_head(double *p, int32_t *df, double *out, int32_t *err);
/* table: 2-D int32 host array (rows at byte 0, columns at byte 4). */
int32_t Contingency_head(HostArrayHandle table, double *chi2, double *p, int32_t *err);

/* ---- Statistics: analysis of variance --------------------------------- */

/* The table of the two- and three-way analyses: a 2-D float64 host array,
 * rows at byte 0, columns at byte 4, row-major data from byte 8. One row per
 * effect (two-way: A, B, AB, error; three-way: A, B, C, AB, AC, BC, ABC,
 * error); columns SS, df, MS, F and, for the _2017 exports, the critical F.
 * Level counts: |k| levels, a negative count declares a random factor. */
#ifndef ANALYSIS_ANOVA_TABLE_DEFINED
#define ANALYSIS_ANOVA_TABLE_DEFINED
typedef struct AnovaTable {
    int32_t rows;
    int32_t columns;
    double data[1]; /* rows * columns values */
} AnovaTable;
#endif

int32_t Anova1Way_head_2017(HostArrayHandle y, HostArrayHandle labels, int32_t *k, double *SSb, double *MSb,
                            double *F, double *p, double *SSw, double *MSw, double *SStotal, double *Fcrit,
                            int32_t *err, double alpha);
int32_t Anova1Way_head(HostArrayHandle y, HostArrayHandle labels, int32_t *k, double *SSb, double *MSb, double *F,
                       double *p, double *SSw, double *MSw, double *SStotal, int32_t *err);
int32_t Anova2Way_head_2017(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, int32_t *r, int32_t *kA,
                            int32_t *kB, HostArrayHandle table, double *pA, double *pB, double *pAB, int32_t *err,
                            double alpha);
int32_t Anova2Way_head(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, int32_t *r, int32_t *kA, int32_t *kB,
                       HostArrayHandle table, double *pA, double *pB, double *pAB, int32_t *err);
int32_t ANOVA3Way_head_2017(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, HostArrayHandle C, int32_t *r,
                            int32_t *kA, int32_t *kB, int32_t *kC, HostArrayHandle table, double *pA, double *pB,
                            double *pC, double *pAB, double *pAC, double *pBC, double *pABC, int32_t *err,
                            double alpha);
int32_t ANOVA3Way_head(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, HostArrayHandle C, int32_t *r,
                       int32_t *kA, int32_t *kB, int32_t *kC, HostArrayHandle table, double *pA, double *pB,
                       double *pC, double *pAB, double *pAC, double *pBC, double *pABC, int32_t *err);
/* ---- Complex Bessel, Hankel and Airy functions ------------------------
 * Every argument by pointer; the int32 result is the status: 0, +20006
 * (computed with a loss of significance), -23039 invalid argument, -20046
 * overflow, -20117 complete loss of significance, -20062 no convergence,
 * -20061 Airy type outside 1 to 4. scaling 0 plain, 1 exponentially scaled;
 * kind 1 or 2 selects the Hankel function. */

int32_t TQ_CxBesselJr(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselYr(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselIr(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselKr(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselHr(const double *order, const AnalysisComplex *z, const int32_t *kind, const int32_t *scaling,
                      AnalysisComplex *result);
int32_t TQ_CxBesselJs(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselYs(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselHs(const double *order, const AnalysisComplex *z, const int32_t *kind, const int32_t *scaling,
                      AnalysisComplex *result);
int32_t TQ_CxAiry(const AnalysisComplex *z, const int32_t *type, const int32_t *scaling, AnalysisComplex *result);
/* ---- Transforms: call sites, FFTs, spectra, Hartley, Hilbert ---------- */

/* Releases the record an _IDP transform head keeps in its cell; always 0. */
int32_t TransformUnreserveProc(InstanceCell *cell);

/* One-dimensional FFTs. Forward transforms are unscaled, inverse ones scale
 * by 1/n. offset/length select (and zero-pad) the block transformed; shift
 * non-zero gives centred order. The plain forms keep their FFT table in the
 * host cell (registered with RTSetCleanupProc), the _IDP forms in a record
 * released by TransformUnreserveProc. */
int32_t ReKWFFTH80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                   int32_t shift);
int32_t ReKWFFTH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t ReKWFFTHCH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t InvReKWFFTH80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);
int32_t InvReKWFFTH(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell);
int32_t InvReKWFFTHCH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CxKWFFTH80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                   int32_t shift);
int32_t CxKWFFTH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t InvCxKWFFTH80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);
int32_t InvCxKWFFTH(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell);
int32_t ReKWFFTH80_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                       int32_t shift);
int32_t ReKWFFTHCH_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t InvReKWFFTH80_IDP(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);
int32_t InvReKWFFTHCH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CxKWFFTH80_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                       int32_t shift);
int32_t InvCxKWFFTH80_IDP(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);

/* Two-dimensional FFTs of row-major matrices. The plain forms take one cell
 * for the columns length and one for the rows length. */
int32_t ReFFT2D_H(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                  int32_t shift, HostArrayHandle out, InstanceCell *colsCell, InstanceCell *rowsCell);
int32_t CxFFT2D_H(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                  int32_t shift, HostArrayHandle out, InstanceCell *colsCell, InstanceCell *rowsCell);
int32_t ReInvFFT2D_H(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *colsCell,
                     InstanceCell *rowsCell);
int32_t CxInvFFT2D_H(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *colsCell,
                     InstanceCell *rowsCell);
int32_t ReFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                      int32_t shift, HostArrayHandle out, InstanceCell *cell);
int32_t CxFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                      int32_t shift, HostArrayHandle out, InstanceCell *cell);
int32_t ReInvFFT2D_H_IDP(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *cell);
int32_t CxInvFFT2D_H_IDP(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *cell);

/* Two-sided power and cross spectra (normalised by 1/n^2), the fast Hartley
 * transform and its inverse, the Hilbert transform and its inverse. SpectrumH,
 * FHTH, InvFHTH and the Hilbert heads work in place on x. */
int32_t SpectrumH(HostArrayHandle x, InstanceCell *cell);
int32_t SpectrumH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t CxSpectrumH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t CxSpectrumH_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t CrossSpectrumH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CrossSpectrumH_IDP(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CxCrossSpectrumH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CxCrossSpectrumH_IDP(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t FHTH(HostArrayHandle x, InstanceCell *cell);
int32_t FHTH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t InvFHTH(HostArrayHandle x, InstanceCell *cell);
int32_t InvFHTH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t FastHilbertTransformH(HostArrayHandle x, InstanceCell *cell);
int32_t FastHilbertTransformH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t InvFastHilbertTransformH(HostArrayHandle x, InstanceCell *cell);
int32_t InvFastHilbertTransformH_IDP(HostArrayHandle x, InstanceCell *cell);

/* ---- FFT tables -------------------------------------------------------- */

/* A reference-counted plan for one transform length, shared through the
 * library's table cache. Opaque to callers. */
typedef struct FFTTable FFTTable;

/* Returns a table of length N holding one new reference, or null when N < 1
 * or memory runs out. Every successful create is matched by one destroy. */
FFTTable *create_kwfft_table(int32_t N);
/* Gives one reference back; the last one frees the table. Null does nothing. */
void destroy_kwfft_table(FFTTable *table);

/* ---- Transforms: convolution, correlation, modulator, moving sums ------ */

/* One-dimensional linear convolution and correlation (real: float64 arrays,
 * complex: AnalysisComplex arrays). For x of n and h (or y) of m elements
 * the n+m-1 outputs are
 *   convolution   out[k] = sum_i x[i] h[k-i]
 *   correlation   out[k] = R(k-(n-1)), R(l) = sum_i x[i] y[i+l]
 *                 (conj(x[i]) for complex data): lags -(n-1) .. m-1 ascending,
 *                 lag 0 at index n-1; this is numpy.correlate(y, x, 'full').
 * algorithm: 0 direct sum, 1 FFT (length: the next length >= n+m-1 made of the
 * engine's codelet radices). normalisation: 0 none, 1 each output divided by
 * its overlap count min(k+1, min(n,m), n+m-1-k), 2 each divided by max(n,m).
 * Codes: -20003 an empty input; -20061 algorithm or normalisation out of
 * range; -20010 n+m-1 (or 2n-1) beyond the int32 counts; -20001 memory, an
 * FFT table or a failed resize. On failure the output is emptied (size word
 * 0) unless stated otherwise.
 * Accuracy (numpy/scipy references, lengths 1 to 4096): largest error 2e-15
 * of the largest output for convolutions, 2e-15 for correlations (normalisation
 * 1 measured against the largest output before normalisation); the two
 * algorithms agree to 1e-13 of the largest output. */

/* out = x * h (real). Returns 0; the code goes to *error (cleared on entry).
 * *algorithm null reads as 0. */
int32_t Convolution(HostArrayHandle x, HostArrayHandle h, HostArrayHandle out, int32_t *algorithm,
                    int32_t *error);
/* Complex convolution (correlate 0) or cross-correlation (correlate non-zero,
 * normalisation as above, read unsigned). Returns the code; an empty x or y
 * gives -20003 with out untouched; a failed resize returns the host's status
 * with out emptied. */
int32_t CxConvolution(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t algorithm,
                      int32_t correlate, int32_t normalisation);
/* Real cross-correlation with a normalisation; returns 0, code in *error. */
int32_t Rxy80(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t *algorithm, int32_t normalisation,
              int32_t *error);
/* Rxy80 with normalisation 0. */
int32_t Rxy(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t *algorithm, int32_t *error);
/* x (n samples) replaced by its 2n-1 autocorrelation lags (FFT route, one
 * forward transform). Returns 0, code in *error (cleared on entry). Every
 * argument is checked first: an empty x (-20003), a normalisation outside
 * 0..2 (-20061), 2n-1 beyond int32 (-20010) and a failed scratch copy
 * (-20001) leave x untouched; a failed resize of x gives -20001 and nothing
 * is computed. x is not emptied on failure. */
int32_t AutoCorrelation80(HostArrayHandle x, int32_t normalisation, int32_t *error);
/* AutoCorrelation80 with normalisation 0. */
int32_t AutoCorrelation(HostArrayHandle x, int32_t *error);
/* y (n samples) replaced by the K = n-m+1 samples of x with y = x * h (h of m
 * samples): spectral division on the power-of-two length N >= n; when a bin
 * of H has both parts below t max|H| (t = min(N 2.2e-16, 1e-9)) the quotient
 * of the polynomial division of y by h instead (h's leading zeros skipped),
 * computed by its recursion in O(K m). Returns the code and stores it in
 * *error (cleared on entry). Codes: -20010 y or h above 8388608 elements;
 * -20003 y or h empty; -20008 h longer than y; -20141 h all zero; -20001
 * memory or a table. On failure y is emptied.
 * Accuracy (scipy.signal.deconvolve, n up to 4096): 6e-16 of the largest
 * output on well-conditioned h. */
int32_t Deconvolution(HostArrayHandle y, HostArrayHandle h, int32_t *error);

/* Two-dimensional convolution and correlation of row-major matrices (2-D
 * handles: rows at byte 0, columns at byte 4). Full size R x C with
 * R = xRows+yRows-1, C = xCols+yCols-1. mode: 0 full (R x C); 1 same
 * (xRows x xCols, out[r][c] = full[r + yRows/2][c + yCols/2], halves rounded
 * down: scipy's 'same' starts at (yRows-1)/2 instead); 2 valid
 * ((xRows-yRows+1) x (xCols-yCols+1), offset yRows-1, yCols-1). Correlation:
 * R x C, out[r][c] = sum x[i][j] y[i+r-(xRows-1)][j+c-(xCols-1)] (conj(x) for
 * complex data), zero lag at (xRows-1, xCols-1): scipy's correlate2d(y, x).
 * algorithm: 0 direct sum (over the smaller matrix as the kernel), 1 2-D FFTs
 * of exactly R x C. Returns the code: -20003 a dimension below 1, -20061 a
 * mode outside 0..2 (read unsigned), -20008 valid mode with y larger than x,
 * -20010 R C beyond the int32 counts: all with out untouched; -20061 an
 * algorithm out of range, -20001 memory, a table or a failed resize: out
 * emptied.
 * Accuracy (scipy.signal.convolve2d/correlate2d, sizes up to 26 x 63):
 * 1e-15 of the largest output by either algorithm. */
int32_t Convolve_2DH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t mode, int32_t algorithm);
int32_t CxConvolve_2DH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t mode, int32_t algorithm);
int32_t Correlation_2DH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t algorithm);
int32_t CxCorrelation_2DH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t algorithm);

/* Complex modulator: out[k] = x[k] e^(i (phi + 2 pi (f/fs) k)) (real x into a
 * complex out, or complex x in place), phi = *phase in radians. *phase is
 * replaced by phi + 2 pi n f/fs reduced into [0, 2 pi), so consecutive blocks
 * continue the carrier; the rotation advances by recurrence, so blocks agree
 * with one long call to within a few ulps per sample of block length (1e-13
 * measured over 4096 samples). A zero frequency multiplies by e^(i phi). An
 * empty real x returns 0 with out and *phase untouched; a failed resize
 * returns -20001 (out emptied, *phase untouched). fs = 0 or non-finite f, fs
 * give infinite or NaN values without an error. A null phase reads as NaN. */
int32_t ReComplexModulatorH(HostArrayHandle x, double *phase, HostArrayHandle out, double f, double fs);
int32_t CxComplexModulatorH(HostArrayHandle x, double *phase, double f, double fs);

/* Cascaded moving sums, in place on x: K stages, each the sum of the last L
 * values of its input (not divided by L). The caller owns the state: acc (K
 * running sums, 1-D), history (K x L, 2-D, each row a ring) and *position (the
 * ring index of the oldest entry, 0..L). With reset 0 and L < 2, or K < 1, or
 * L < 1, nothing is done (0). The state is rebuilt (acc sized K and history
 * K x L, both zeroed, position 0) on reset or when its sizes or position do
 * not fit; a failed resize returns -20001 with acc and history emptied and x
 * untouched; K L beyond int32 gives -20010. Blocks with the state carried give
 * the bits of one call. */
int32_t ReCascadedMovingAverageH(HostArrayHandle x, int32_t K, int32_t L, HostArrayHandle acc,
                                 HostArrayHandle history, int32_t *position, int32_t reset);
int32_t CxCascadedMovingAverageH(HostArrayHandle x, int32_t K, int32_t L, HostArrayHandle acc,
                                 HostArrayHandle history, int32_t *position, int32_t reset);

/* Decimated moving sums, in place on x: every D samples become one sum, the
 * *outCount completed sums written to x's first elements (x keeps its size).
 * *acc and *count (0..D-1) carry the partial block; reset non-zero clears
 * them first, and so does a count outside 0..D-1. D < 2: *outCount = n and x
 * unchanged. Always 0. Blocks give the bits of one call. */
int32_t ReDecimatedMovingAverageH(HostArrayHandle x, int32_t D, double *acc, int32_t *count, int32_t reset,
                                  int32_t *outCount);
int32_t CxDecimatedMovingAverageH(HostArrayHandle x, int32_t D, AnalysisComplex *acc, int32_t *count,
                                  int32_t reset, int32_t *outCount);

/* ---- end of declarations ---------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* ANALYSIS_H */
