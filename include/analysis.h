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

/* Per-call-site tables. Every transform head keeps, for its call site, the
 * FFT table of the length it last used, so a repeated call of the same
 * length builds nothing. The plain heads take the address of a host cell
 * that holds the library's record (its release is registered with the
 * host's RTSetCleanupProc when it is made, withdrawn if the head drops it);
 * the _IDP heads take the address of a cell whose record the host gives
 * back with TransformUnreserveProc.
 * TransformUnreserveProc: releases the _IDP record in *cell (its table
 * references too) and clears the cell; a null cell address or a cell that
 * holds null is left alone. Always 0. */
int32_t TransformUnreserveProc(InstanceCell *cell);

/* One-dimensional FFTs:  X[k] = sum_{j<n} x[j] exp(-2 pi i j k / n)
 * (numpy.fft.fft), unscaled; the inverses scale by 1/n (numpy.fft.ifft).
 * ReKWFFTH80 / CxKWFFTH80: the FFT of the `length` samples of x from
 * `offset` on (zero-padded past x's end) into `length` complex bins.
 *   Checks: x empty -20003; offset < 0 or >= x's length -20017; length < 1
 *   -20115. ReKWFFTH / CxKWFFTH: offset 0, length = x's length, no shift.
 * ReKWFFTHCH: the real FFT in half-complex order: out[0] = Re X0,
 *   out[k] = Re Xk (1 <= k <= n/2), out[n-k] = Im Xk (1 <= k < n/2).
 * InvReKWFFTHCH: the inverse of that order (scaled by 1/n); y is not
 *   changed (the head works on a copy).
 * InvReKWFFTH80 / InvReKWFFTH: the real signal whose spectrum has X's bins
 *   0 .. n/2 (the other bins and the imaginary parts of bins 0 and n/2 are
 *   not read: X is taken as the spectrum of a real signal).
 * InvCxKWFFTH80 / InvCxKWFFTH: the inverse complex FFT.
 * shift != 0: the spectrum in centred order (index j holds bin
 *   (j - n/2) mod n, n/2 rounded down), for the forward outputs and the
 *   inverse inputs.
 * Codes: 0; -20003, -20017, -20115 as above; -20001 a table or scratch that
 * cannot be had; a failed resize returns the host's own status. Every
 * non-zero result empties out.
 * Accuracy: relative rms error at most 2e-16 log2 n (measured over every
 * n <= 1200 and 1081, 2209, 2809, 65537, 2^20 against long-double DFTs:
 * at most 0.94 of that bound; max error 2.4e-15 of max |X|). */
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

/* Two-dimensional FFTs of row-major matrices (numpy.fft.fft2): every row
 * through a transform of length cols, then every column through one of
 * length rows; the inverses scale by 1/(rows cols).
 * ReFFT2D_H / CxFFT2D_H: the rows x cols block of x whose corner is
 *   (rowOffset, colOffset), zero-padded where x ends and cut where it is
 *   larger, into a rows x cols complex matrix; shift != 0 centres both axes.
 *   Checks: x with no row or column -20003; an offset at or beyond x's size
 *   (or negative) -20017; rows or cols below 1 -20008; rows x cols above
 *   INT32_MAX -20001.
 * ReInvFFT2D_H: the real matrix whose spectrum is X (each column read from
 *   entries 0 .. rows/2, X taken as the spectrum of a real matrix);
 *   CxInvFFT2D_H: the complex inverse; X in centred order when shift != 0.
 * The plain forms take one cell for the columns length and one for the rows
 * length; the _IDP forms keep both in one record.
 * Codes and accuracy as the one-dimensional heads (the bound with
 * log2(rows cols)). */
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

/* Spectra, two-sided and indexed by FFT bin (element k is frequency k/n of
 * the sampling rate, the upper half the negative frequencies), normalised by
 * 1/n^2:
 *   SpectrumH (in place on x), CxSpectrumH:  |X_k|^2 / n^2;
 *   CrossSpectrumH, CxCrossSpectrumH:        conj(X_k) Y_k / n^2.
 * Hartley: FHTH (in place) H_k = Re X_k - Im X_k, unscaled; InvFHTH the same
 * scaled by 1/n (its own inverse).
 * Hilbert: FastHilbertTransformH (in place) the inverse DFT of
 * -i sign(k) X_k with the DC and Nyquist bins removed (cos becomes sin);
 * InvFastHilbertTransformH its negation.
 * Codes: 0; -20003 an empty array (for the cross spectra y is tested
 * first); -20002 x and y of different sizes; -20001 a table, scratch or a
 * failed resize. A negative result empties the output (the in-place array
 * itself for the in-place heads).
 * Accuracy: that of the FFT; spectra to 4e-16 log2 n relative to the
 * largest bin. */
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
 * with one long call to within a few ulps per sample of block length (1.1e-13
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
/* ---- Transforms: DCT and DST ------------------------------------------ */

/* DCT_1DH: the orthonormal DCT-II of x, zero-padded or cut to N = count
 * samples (N = x's length when count < 1):
 *   out[k] = sqrt(2/N) c_k sum_{n<N} x[n] cos(pi (2n+1) k / (2N)),
 *   c_0 = 1/sqrt(2), c_k = 1 otherwise
 * (scipy.fft.dct(x, type=2, norm="ortho")). InvDCT_1DH: its inverse, the
 * orthonormal DCT-III of y (N = y's length).
 * DST_1DH: the unscaled DST-I of x cut or padded to N samples,
 *   out[k] = sum_{n<N} x[n] sin(pi (n+1)(k+1) / (N+1))
 * (scipy.fft.dst(x, type=1) / 2). InvDST_1DH: the same sum times 2/(N+1).
 * The cell keeps the FFT table of the call site (DCT: N for even N, 2N for
 * odd N; DST: 2N+2): the plain forms hold it in the host cell (registered
 * with RTSetCleanupProc), the _IDP forms in a record released by
 * TransformUnreserveProc.
 * Codes: 0; -20003 empty input; -20001 memory or a table that cannot be had
 * (also a table length beyond the int32 range); a failed resize returns the
 * host's own status. Every non-zero result empties out.
 * Accuracy (random inputs, N from 1 to 1009, against long-double sums):
 * max |error| / max |out| at most 0.55 x 4e-16 (log2 N + 1); forward then
 * inverse returns x to 1e-14; scipy's values agree to 1e-14. */
int32_t DCT_1DH(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell);
int32_t InvDCT_1DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t DST_1DH(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell);
int32_t InvDST_1DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t DCT_1DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell);
int32_t InvDCT_1DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t DST_1DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell);
int32_t InvDST_1DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);

/* Two-dimensional DCT-II / DST-I of a row-major matrix, separable (every
 * row, then every column; the inverse DCT every column, then every row).
 * The forward heads cut or zero-pad x's top-left block to rows x cols
 * (x's own size where rows or cols < 1); the inverse heads keep y's size.
 * The plain forms take one cell for the rows length and one for the columns
 * length; the _IDP forms keep both in one record (rows length first).
 * Codes as the one-dimensional heads; an input with no row or column gives
 * -20003, a block of more than INT32_MAX elements -20001. */
int32_t DCT_2DH(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols, InstanceCell *rowsCell,
                InstanceCell *colsCell);
int32_t InvDCT_2DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *rowsCell, InstanceCell *colsCell);
int32_t DST_2DH(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols, InstanceCell *rowsCell,
                InstanceCell *colsCell);
int32_t InvDST_2DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *rowsCell, InstanceCell *colsCell);
int32_t DCT_2DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols, InstanceCell *cell);
int32_t InvDCT_2DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t DST_2DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols, InstanceCell *cell);
int32_t InvDST_2DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);

/* ---- Transforms: chirp-z transforms and the zoom DFT ------------------- */

/* ChirpZT_head, CxChirpZT_head: the z-transform of x on a spiral of M points
 * (M < 1: M = x's length),
 *   out[k] = sum_{j<n} x[j] A^(-j) W^(j k),  k = 0 .. M-1
 * (scipy.signal.czt(x, M, W, A)); A = 1, W = exp(-2 pi i / n), M = n gives
 * the DFT. method 0 sums directly (n M complex powers), 1 uses Bluestein's
 * FFT convolution. Powers are formed in polar form with the angle reduced
 * exactly, so long transforms keep their accuracy.
 * InvChirpZT_head: the N coefficients (N < 1: N = X's length) of the
 * polynomial whose values at the nodes A^(-1) W^k are X (the inverse of the
 * forward transform when N = n); with N below X's length, the N values
 * around the node nearest the unit circle are used.
 * A and W are read through their pointers (null reads as NaN).
 * Codes: 0; -20003 empty input; -20061 method other than 0 or 1; -20068 A
 * or W not finite; -20141 A or W zero, or W^k = 1 for some 0 < k < N in the
 * inverse (coinciding nodes); -20008 N above X's length; -20010 n+M+n-1
 * beyond the int32 range (Bluestein); -20001 memory or a failed resize. A
 * negative result empties out.
 * Accuracy (relative to the largest output): scipy's czt to 1e-12 on
 * spirals and arcs; long-double sums to 1e-12 (direct method always,
 * Bluestein where |W|^((n+M)^2/2) stays moderate: on tight spirals its
 * chirp spreads over many decades and it keeps fewer digits, e.g. 1e-7 for
 * |W| = 0.998, n + M = 270); the DFT case equals the FFT to 1e-15 n + 1e-14 (the
 * rounding of W amplified by the exponents j k); the inverse returns x to
 * 1e-14 on full unit circles and to about 10 cond eps otherwise, cond being
 * that of the nodes' Vandermonde matrix. */
int32_t ChirpZT_head(HostArrayHandle x, const AnalysisComplex *A, const AnalysisComplex *W, int32_t M, int32_t method,
                     HostArrayHandle out);
int32_t CxChirpZT_head(HostArrayHandle x, const AnalysisComplex *A, const AnalysisComplex *W, int32_t M,
                       int32_t method, HostArrayHandle out);
int32_t InvChirpZT_head(HostArrayHandle X, const AnalysisComplex *A, const AnalysisComplex *W, int32_t N,
                        HostArrayHandle out);

/* ReDZTH, CxDZTH: count bins, from bin start (taken modulo T, start may be
 * negative), of the T = M L point DFT of x folded (longer than T) or
 * zero-padded to T samples,
 *   out[k] = sum_i x[i] exp(-2 pi i (start+k) i / T),
 * through L FFTs of length M; x itself is never modified. The cell keeps the
 * FFT table of length M (plain form: host cell with RTSetCleanupProc; _IDP
 * form: record released by TransformUnreserveProc).
 * Codes: 0; -20003 empty x; -20021 L below 1;
 * -20115 M or count below 1; -20010 M L beyond the int32 range; -20001
 * memory or a table; a failed resize returns the host's own status. A
 * negative result empties out.
 * Accuracy: equal to the FFT bins it zooms on to 1e-14 relative to the
 * largest bin. */
int32_t ReDZTH(HostArrayHandle x, int32_t L, int32_t M, int32_t start, int32_t count, HostArrayHandle out,
               InstanceCell *cell);
int32_t CxDZTH(HostArrayHandle x, int32_t L, int32_t M, int32_t start, int32_t count, HostArrayHandle out,
               InstanceCell *cell);
int32_t ReDZTH_IDP(HostArrayHandle x, int32_t L, int32_t M, int32_t start, int32_t count, HostArrayHandle out,
                   InstanceCell *cell);
int32_t CxDZTH_IDP(HostArrayHandle x, int32_t L, int32_t M, int32_t start, int32_t count, HostArrayHandle out,
                   InstanceCell *cell);
/* ---- Linear algebra: products, factorisations, special matrices ------- */
/*
 * Matrices are 2-D host arrays (rows at byte 0, columns at byte 4, row-major
 * elements from byte 8) of float64 (type 10) or complex float64 (type 13);
 * vectors are 1-D arrays of the same types; index arrays are int32 (type 3).
 * Forms: "code" returns the code; "err" stores it in *err (cleared on entry)
 * and returns 0, or the host's status after a failed resize (-20001 stored).
 * On failure every output (and every input that receives a result) is
 * emptied and double outputs are NaN. Element counts are formed in 64 bits;
 * a result of more than INT32_MAX elements is refused with -20001.
 * Codes: -20002 lengths differ, -20003 empty, -20004 negative size, -20006
 * too few coefficients, -20007 tridiagonal order below 3, -20008 sizes do
 * not fit, -20017 index out of range, -20037 AR order not below the block,
 * -20039 inner dimensions differ, -20040 not square / bad packed length,
 * -20059 negative AR order, -20061 selector, -20068 Inf or NaN input,
 * -20071 not positive definite, -20999 internal (a LAPACK argument error,
 * AR state that does not match), +20003 exactly zero LU pivot (factors kept).
 * Accuracy: LAPACK-style scaled residuals (1-norms, scaled by n eps) on
 * random, graded and ill-conditioned matrices up to 500 x 500 stay below
 * LAPACK's own test bound of 30 (tests/linalg). */

/* Packed triangle with its kind: data is a 1-D array of n(n+1)/2 elements
 * stored column by column; kind (byte 8) 0 lower, 1 upper, 2 symmetric
 * (Hermitian for complex data, lower triangle stored). */
#ifndef ANALYSIS_PACKED_MATRIX_DEFINED
#define ANALYSIS_PACKED_MATRIX_DEFINED
typedef struct PackedMatrix {
    HostArrayHandle data;
    int32_t kind;
} PackedMatrix;
#endif

/* LAPACK's argument-error handler, replacing the provider's (which stops the
 * process): records the routine and argument for the calling thread and
 * returns; the core then reports -20999. Not for callers. */
void xerbla_(const char *name, const int32_t *info, size_t nameLength);

/* C = A B (err form; complex: no conjugation). columns(A) != rows(B):
 * -20039; a negative size word: -20004. A zero inner dimension gives a C of
 * zeros; zero rows or columns give an output whose size words say so. flag
 * non-zero: computed on 32-byte-aligned copies (same values). The complex
 * product ignores the flag. The forwarders pass flag 0. */
int32_t MatrixMulAligned_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t flag, int32_t *err);
int32_t MatrixMul_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t *err);
int32_t AxBCxAlignedQRB(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t flag, int32_t *err);
int32_t AxBCxQRB(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t *err);
/* y = x A for the row vector x (code form; a failed resize returns the
 * host's status). Negative size: -20004; length(x) != rows(A): -20039;
 * rows(A) * columns(A) = 0: y emptied, 0. */
int32_t vectxAAligned_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y, int32_t flag);
int32_t vectxA_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y);
int32_t CxVectxAAligned_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y, int32_t flag);
int32_t CxVectxA_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y);
/* y = A x (err form). columns(A) != length(x): -20039; negative size:
 * -20004; an empty A: y emptied, 0. AxVectorCxAligned (and AxVectorCx)
 * return 0 on every path, the code in *err only. */
int32_t AxVectAligned_head(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t flag, int32_t *err);
int32_t AxVect_head(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t *err);
int32_t AxVectorCxAligned(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t flag, int32_t *err);
int32_t AxVectorCx(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t *err);
/* B = A^T (code form), B = A^H (err form: the imaginary parts' sign bits
 * flipped, so real elements get -0 imaginary parts). An empty A: -20003. */
int32_t Transpose_head(HostArrayHandle a, HostArrayHandle b);
int32_t CxTranspose_head(HostArrayHandle a, HostArrayHandle b, int32_t *err);
/* Sum of x_i y_i (err form; complex: unconjugated). Lengths differ: -20002;
 * empty: -20003; the result is NaN on failure (both parts). */
int32_t DotProduct_head(HostArrayHandle x, HostArrayHandle y, double *result, int32_t *err);
int32_t DotprodCx(HostArrayHandle x, HostArrayHandle y, AnalysisComplex *result, int32_t *err);
/* M[i][j] = x_i y_j, length(x) x length(y) (err form). Empty: -20003. */
int32_t OuterProd_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle m, int32_t *err);
int32_t OuterProdCx_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle m, int32_t *err);
/* K = A kron B, (rows(A) rows(B)) x (columns(A) columns(B)) (code form;
 * a failed resize gives -20001). Any dimension below 1: -20003. */
int32_t KroneckerProd_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle k);
int32_t CxKroneckerProd_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle k);
/* Sum of the leading diagonal, min(rows, columns) terms (err form). Empty:
 * -20003, NaN result. */
int32_t Trace_head(HostArrayHandle a, double *result, int32_t *err);
int32_t CxTrace_head(HostArrayHandle a, AnalysisComplex *result, int32_t *err);

/* LU with partial pivoting of the m x n A in place (err form): unit lower L
 * below the diagonal, U on and above it, P A = L U. pivots (int32, m
 * entries): entry i below min(m, n) is the 0-based row interchanged with row
 * i at step i (applied in order), entries n..m-1 their own index; *parity 0
 * for an even, 1 for an odd number of interchanges. Empty: -20003; an
 * exactly zero pivot: +20003 with the factors. CxLU_head also refuses Inf
 * and NaN elements with -20068. */
int32_t LU_head(HostArrayHandle a, HostArrayHandle pivots, int32_t *parity, int32_t *err);
int32_t CxLU_head(HostArrayHandle a, HostArrayHandle pivots, int32_t *parity, int32_t *err);
/* Cholesky A = R^T R (complex R^H R) in place, R upper with zeros below
 * (err form; the code is also the result). Not square: -20040; empty:
 * -20003; not positive definite: -20071. */
int32_t FullCholesky_head(HostArrayHandle a, int32_t *err);
int32_t CxFullCholesky_head(HostArrayHandle a, int32_t *err);
/* Packed Cholesky in place: the packed lower triangle (n(n+1)/2 elements,
 * column by column) becomes the lower factor L of A = L L^T (L L^H) (err
 * form, result 0). Length below 1: -20003; not n(n+1)/2: -20040; -20071. */
int32_t Cholesky_head(HostArrayHandle a, int32_t *err);
int32_t CxCholesky_head(HostArrayHandle a, int32_t *err);
/* LU of the tridiagonal matrix (dl n-1, d n, du n-1) as LAPACK's dgttrf
 * leaves it (code form; a failed resize gives -20001): dl, d, du are
 * replaced by the factors, du2 (n-2) and ipiv (int32, n, 1-based: entry i
 * is i+1 or i+2) are written. n below 3: -20007; other lengths: -20008; an
 * exactly zero pivot: +20003 with the complete factors in all five arrays. */
int32_t TriDiagLU_head(HostArrayHandle dl, HostArrayHandle d, HostArrayHandle du, HostArrayHandle du2,
                       HostArrayHandle ipiv);
/* Balancing of the square A in place (code form; a failed resize returns the
 * host's status). job 0 none, 1 permute, 2 scale, 3 both; *ilo, *ihi 0-based
 * (written on success only); scale (n) as LAPACK's dgebal returns it.
 * Empty: -20003; not square: -20040; job: -20061; Inf or NaN: -20068. */
int32_t MatrixBalance_head(HostArrayHandle a, int32_t job, int32_t *ilo, int32_t *ihi, HostArrayHandle scale);
int32_t CxMatrixBalance_head(HostArrayHandle a, int32_t job, int32_t *ilo, int32_t *ihi, HostArrayHandle scale);

/* Householder QR (code form; a failed resize returns the host's status).
 * qOption 0: Q m x m, R m x n; 1: Q m x k, R k x n; 2: Q empty, R k x n
 * (k = min(m, n)). pivot non-zero: column pivoting with P the n x n int32
 * permutation matrix, A P = Q R; otherwise P is emptied. Empty: -20003;
 * qOption: -20061; Inf or NaN: -20068. A is not written. */
int32_t QRDecH(HostArrayHandle a, int32_t pivot, int32_t qOption, HostArrayHandle p, HostArrayHandle q,
               HostArrayHandle r);
int32_t CxQRDecH(HostArrayHandle a, int32_t pivot, int32_t qOption, HostArrayHandle p, HostArrayHandle q,
                 HostArrayHandle r);
/* Full-size QR, Q m x m, R m x n (err form). *method 0 Householder (Inf or
 * NaN: -20068), 1 Givens rotations, 2 fast Givens transformations, other
 * -20061. The complex head reads the method and always uses Householder. */
int32_t qrd_head(HostArrayHandle a, int32_t *method, HostArrayHandle q, HostArrayHandle r, int32_t *err);
int32_t Cxqrd_head(HostArrayHandle a, int32_t *method, HostArrayHandle q, HostArrayHandle r, int32_t *err);
/* Hessenberg reduction A = Q H Q^T (Q H Q^H) over rows and columns ilo..ihi
 * (0-based); H replaces A, Q (n x n) is written (code form; a failed resize
 * returns the host's status). Not square: -20040; empty: -20003; ilo, ihi
 * out of order or range: -20017; Inf or NaN: -20068. */
int32_t Hessenberg_head(HostArrayHandle a, int32_t ilo, int32_t ihi, HostArrayHandle q);
int32_t CxHessenberg_head(HostArrayHandle a, int32_t ilo, int32_t ihi, HostArrayHandle q);

/* Special matrices (err form): *kind 0 identity n x n (*n), 1 diagonal of x,
 * 2 Toeplitz (first column x, first row y; y[0] not read), 3 Vandermonde
 * (M[i][j] = x_i^(len-1-j)), 4 companion of x (highest power first,
 * (len-1) x (len-1)); other kinds -20061. An empty size: -20003 (companion:
 * -20006). */
int32_t SpecialMatrix_head(int32_t *kind, int32_t *n, HostArrayHandle x, HostArrayHandle y, HostArrayHandle m,
                           int32_t *err);
int32_t CxSpecialMatrix_head(int32_t *kind, int32_t *n, HostArrayHandle x, HostArrayHandle y, HostArrayHandle m,
                             int32_t *err);
/* A rows x columns matrix of zeros (code form; -20001 on a failed resize or
 * allocation). rows or columns below 1: -20003. */
int32_t InitialMatrixH(int32_t rows, int32_t cols, HostArrayHandle m);
int32_t CxInitialMatrixH(int32_t rows, int32_t cols, HostArrayHandle m);
/* Full n x n matrix to packed triangle of *kind (0 lower, 1 upper, 2
 * symmetric: lower) (err form). kind: -20061; empty: -20003; not square:
 * -20040 (the complex head checks squareness first). */
int32_t Matrix_to_Compact_head(HostArrayHandle a, int32_t *kind, HostArrayHandle p, int32_t *err);
int32_t CxMatrix_to_Compact_head(HostArrayHandle a, int32_t *kind, HostArrayHandle p, int32_t *err);
/* Packed triangle to full n x n matrix (err form): kind 0 lower, 1 upper
 * (other triangle zero), 2 symmetric (complex: Hermitian). kind: -20061;
 * length below 1: -20003; not n(n+1)/2: -20040. */
int32_t Compact_to_Matrix_head(PackedMatrix *packed, HostArrayHandle a, int32_t *err);
int32_t CxCompact_to_Matrix_head(PackedMatrix *packed, HostArrayHandle a, int32_t *err);
/* Caller-sized conversions, no resizing: CompactToMatrix_H fills the n x n M
 * symmetric from the packed lower triangle P, MatrixToCompact_H fills P from
 * M's lower triangle. n = rows(M); n below 1: 0, nothing done; M not square
 * or P not n(n+1)/2 elements: -20040, nothing written; else 0. */
int32_t CompactToMatrix_H(HostArrayHandle m, HostArrayHandle p);
int32_t MatrixToCompact_H(HostArrayHandle m, HostArrayHandle p);

/* AR correlation matrices of order p (code form; -20001 on a failed
 * resize). x: the block (n); history (p): the last p samples before it,
 * updated; r: (p+1) x (p+1) R = X^T X (X^H X), averaged over the blocks of
 * one accumulation; xm: the data matrix X of the block; method 0
 * autocorrelation, 1 pre-windowed, 2 post-windowed, 3 covariance, 4
 * modified covariance; *count: samples folded in so far (0 starts anew:
 * R is created and the history cleared before use), increased by n;
 * *previous: the block length of the previous call (X is resized when it
 * differs from n). n below 1: -20003; p negative: -20059; methods 3, 4
 * with p >= n: -20037; history length not p: -20999; method: -20061; on an
 * accumulating call an R that is not (p+1) x (p+1), an X of other size than
 * the block's when it is not resized, or a count that does not fit the
 * method: -20999. */
int32_t AutoCorrMtrxH(HostArrayHandle x, HostArrayHandle history, HostArrayHandle r, HostArrayHandle xm, int32_t p,
                      int32_t method, int32_t *count, int32_t *previous);
int32_t CxAutoCorrMtrxH(HostArrayHandle x, HostArrayHandle history, HostArrayHandle r, HostArrayHandle xm, int32_t p,
                        int32_t method, int32_t *count, int32_t *previous);

/* ---- end of declarations ---------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* ANALYSIS_H */
