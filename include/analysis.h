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

/* ---- Generation: noise, shuffles, periodic waves, modulation, patterns -- */

/* Caller-owned generator records, passed by pointer and updated in place.
 * WichmannHillState: the three components of the Wichmann-Hill generator
 * (multipliers 171, 172, 170, moduli 30269, 30307, 30323, u = frac of the sum
 * of s_i / m_i formed with stored reciprocals). A positive seed restarts it
 * (s1 = seed, s2 = seed*8191 & 16383, s3 = s2*8191 & 16383, wrapping
 * products); 0 or a negative seed continues. A state that is still all zero
 * is seeded with 1 (it would otherwise give 0 for ever). Seed 1 gives the
 * uniforms 0.49728198020896164, 0.5156386408384215, 0.8176645124890956, ...
 * A null state pointer runs on a fresh zero record that is not kept. */
#ifndef ANALYSIS_GENERATION_RECORDS_DEFINED
#define ANALYSIS_GENERATION_RECORDS_DEFINED
typedef struct WichmannHillState {
    int32_t s1;
    int32_t s2;
    int32_t s3;
} WichmannHillState;

/* The Gaussian generator's spare deviate (unit variance, not yet scaled). */
typedef struct GaussNoiseState {
    int32_t haveSpare;
    int32_t padding;
    double spare;
} GaussNoiseState;

/* Constants of the binomial rejection method for the last folded
 * probability (lastP) and trial count (lastTrials); zero-filled is valid. */
typedef struct BinomialNoiseState {
    double lastP;
    double lastQ;
    double logP;
    double logQ;
    double trials;
    double logGammaTrials;
    int32_t lastTrials;
    int32_t padding;
} BinomialNoiseState;
#endif

/* Noise on the Wichmann-Hill generator. Error out-parameter heads (white,
 * Gauss, PeriodNoise): the error is cleared; n <= 0 stores -20003; a failed
 * resize stores -20001 and the host's status is returned; any non-zero code
 * empties the output. Code-returning heads return the code and empty the
 * output on any non-zero code. Every polar or rejection loop is capped at
 * 100000 draws per sample and then fails with -20062.
 *   white: n uniform values (u - 0.5) * 2 * amplitude in [-amplitude, amplitude).
 *   Gauss: n normal deviates of the given standard deviation (polar method;
 *     the second deviate of a pair is kept in the GaussNoiseState for the
 *     next call). Only seed > 0 reseeds (and discards the spare).
 *   PeriodNoise: one period of n samples, the sum over bins k = 1..(n-1)/2
 *     (even n: 1..n/2-1) of amplitude * cos(2 pi j k / n + phi_k) with random
 *     phases phi_k; returns the code as well (or the host's status).
 *   BinomialNoiseH: n counts of successes in `trials` trials of probability
 *     p (uint32 array). trials < 0 or p outside [0, 1] or NaN: -20061.
 *   PoissonNoiseH: n Poisson counts of the given mean (float64 values);
 *     mean < 0: -20061; a NaN mean gives NaN samples.
 *   GammaNoiseH: n gamma deviates of integer shape `order`, scale 1;
 *     order <= 0: -20061.
 * Measured at 10^6 samples (fixed seeds, tests/generation): means, variances
 * and Kolmogorov-Smirnov / chi-square statistics against the exact
 * distributions, every p-value above 1e-3. Streams: calls in blocks with the
 * state carried give the one-call stream bit for bit. */
int32_t white(HostArrayHandle out, int32_t *n, double *amplitude, int32_t *seed, int32_t *error,
              WichmannHillState *state);
int32_t Gauss(HostArrayHandle out, int32_t *n, double *deviation, int32_t *seed, int32_t *error,
              WichmannHillState *state, GaussNoiseState *spare);
int32_t PeriodNoise(int32_t *n, double *amplitude, int32_t *seed, HostArrayHandle out, int32_t *error,
                    WichmannHillState *state);
int32_t BinomialNoiseH(HostArrayHandle out, int32_t n, int32_t trials, int32_t seed, WichmannHillState *state,
                       BinomialNoiseState *cache, double p);
int32_t PoissonNoiseH(HostArrayHandle out, int32_t n, int32_t seed, WichmannHillState *state, double mean);
int32_t GammaNoiseH(HostArrayHandle out, int32_t n, int32_t order, int32_t seed, WichmannHillState *state);

/* Random permutations. x (float64, int32 or complex float64) is shuffled in
 * place and `index` (int32) receives, at i, the position the element now at
 * i came from; RiffleIntNum heads write a permutation of 0..n-1. flag != 0:
 * Fisher-Yates from the end; flag 0: the older forward shuffle (the heads
 * without a flag use 0). Empty x or n <= 0: -20003 with both arrays emptied;
 * a failed resize: -20001 with both arrays emptied. */
int32_t RiffleArrayDBL2012_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state,
                                int32_t flag);
int32_t RiffleArrayInt2012_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state,
                                int32_t flag);
int32_t RiffleArrayCDB2012_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state,
                                int32_t flag);
int32_t RiffleIntNum2012_head(HostArrayHandle out, int32_t n, int32_t seed, WichmannHillState *state, int32_t flag);
int32_t RiffleArrayDBL_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state);
int32_t RiffleArrayInt_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state);
int32_t RiffleArrayCDB_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state);
int32_t RiffleIntNum_head(HostArrayHandle out, int32_t n, int32_t seed, WichmannHillState *state);

/* Periodic waves of n samples, frequency in cycles per sample, phase in
 * degrees carried by the caller: sample k has phase p0 + 360 f k and the
 * phase written back is p0 + 360 f n reduced into [0, 360). Error
 * out-parameter form: n <= 0 stores -20003 (phase unchanged); a failed resize
 * stores -20001 and returns the host's status; a non-zero code empties out.
 *   SineWaveQRB: amplitude sin(phase), by a clamped two-step recurrence
 *     (two sincos per call); within 1e-12 of sin at 10^5 samples.
 *   TriangleWaveQRB, SawtoothWaveQRB (rises from 0 at phase 0 to 1 just below
 *     180, jumps to -1), SquareWaveQRB (+amplitude while the phase is below
 *     3.6 * duty, duty in percent clamped to [0, 100], else -amplitude).
 *   ArbitraryWaveQRB: one period is the table; interpolate 1 is linear
 *     between entries (wrapping), otherwise the entry at or below the
 *     position; an empty table gives zeros and phase 0; a non-finite phase
 *     or frequency stores -20068.
 * Against scipy.signal (sawtooth, square) and closed forms: see tests. */
int32_t SineWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency, double *phase,
                    int32_t *error);
int32_t TriangleWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency, double *phase,
                        int32_t *error);
int32_t SawtoothWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency, double *phase,
                        int32_t *error);
int32_t SquareWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency, double *phase,
                      double *duty, int32_t *error);
int32_t ArbitraryWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency, double *phase,
                         HostArrayHandle table, int32_t *interpolate, int32_t *error);

/* Frequency and phase modulation in place on the n samples of x (frequency
 * deviation for FreqMod, phase in degrees for PhasMod). phase is the
 * modulator's phase in radians per dt (one period is 2 pi / dt), kept in
 * [0, 2 pi / dt) by one wrap per sample; peak keeps the sample of largest
 * magnitude seen. FreqMod: phase += 2 pi (x[k] + carrierFrequency), x[k] =
 * sin(phase dt). PhasMod: phase += 2 pi carrierFrequency, x[k] =
 * sin(pi x[k] / 180 + phase dt). endPhase = phase dt in degrees (PhasMod adds
 * the last modulating sample). Always returns 0. */
int32_t FreqMod(int32_t n, double *endPhase, double *x, double *peak, double *phase, double dt,
                double carrierFrequency);
int32_t PhasMod(int32_t n, double *endPhase, double *x, double *peak, double *phase, double dt,
                double carrierFrequency);

/* Patterns (no state). Error out-parameter heads as the periodic waves.
 *   SinePtrn: amplitude sin(2 pi cycles k / n + phase), phase in degrees and
 *     not written.
 *   ChirpQRB: amplitude sin(2 pi f1 k + pi (f2 - f1) k^2 / n), frequencies
 *     in cycles per sample (scipy.signal.chirp with phi = -90).
 *   SincWave: amplitude sin(pi t) / (pi t) at t = k dt - delay; dt <= 0: -20016.
 *   ImpulsePtrn: amplitude at index, 0 elsewhere; index outside: -20017.
 *   PulsePtrn: amplitude on samples delay .. delay + width - 1; a pulse that
 *     does not fit: -20014.
 *   Square: a pulse train of `cycles` periods of round(n / cycles) samples,
 *     round(duty% of the period) of them at amplitude, the rest 0. duty <= 0
 *     or NaN: -20011; cycles <= 0, NaN or above n/2: -20012.
 *   RampPtrn85: n values from start to end, linear (spacing 0) or
 *     logarithmic (spacing 1); excludeEnd 0 ends exactly at end, non-zero
 *     stops one step before it. excludeEnd with n <= 0: -20005; n <= 1
 *     otherwise (unless n = 1 and start = end): -20006; spacing: -20061;
 *     logarithmic with start or end <= 0: -20140. RampPtrn80 is spacing 0,
 *     RampPtrn also excludeEnd 0 (its code in error, result 0).
 * Time patterns (code-returning): when x is not empty its values are times
 * and are replaced by the pattern at those times (n, dt, delay unused);
 * otherwise x is sized to n and filled at t = k dt - delay. n <= 0 with an
 * empty x: -20003; dt <= 0: -20016; a negative code empties x.
 *   PeriodicSincH: amplitude sin(N t/2) / (N sin(t/2)) (scipy.signal.diric),
 *     its limit (-1)^(k (N-1)) at t = 2 pi k; order < 1: -20140.
 *   AperiodTriangleH: a triangle of the given width rising to amplitude at
 *     symmetry * width; caller times are measured from its centre; width
 *     <= 0: -20140; symmetry outside [0, 1]: -20053.
 *   GaussMonopulseH: 2 sqrt(e) amplitude u exp(-2 u^2), u = pi frequency t
 *     (extremes +-amplitude); frequency <= 0: -20140.
 *   GaussPulseH: amplitude exp(-5 bw^2 u^2 / (ln 10 attenuation)) cos(2u),
 *     u = pi frequency t (scipy.signal.gausspulse with bwr = -attenuation);
 *     frequency, bandwidth or attenuation <= 0: -20140.
 * Against scipy.signal (chirp, diric, gausspulse, unit_impulse) within
 * 1e-12 absolute (see tests). */
int32_t SinePtrn(HostArrayHandle out, int32_t *n, double *amplitude, double *phase, double *cycles, int32_t *error);
int32_t ChirpQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *f1, double *f2, int32_t *error);
int32_t SincWave(HostArrayHandle out, int32_t *n, double *amplitude, double *delay, double *dt, int32_t *error);
int32_t ImpulsePtrn(HostArrayHandle out, int32_t *n, double *amplitude, int32_t *index, int32_t *error);
int32_t PulsePtrn(HostArrayHandle out, int32_t *n, double *amplitude, int32_t *delay, int32_t *width,
                  int32_t *error);
int32_t Square(HostArrayHandle out, int32_t *n, double *amplitude, double *duty, double *cycles, int32_t *error);
int32_t RampPtrn85(HostArrayHandle out, int32_t n, int32_t excludeEnd, int32_t spacing, double start, double end);
int32_t RampPtrn80(HostArrayHandle out, int32_t n, int32_t excludeEnd, double start, double end);
int32_t RampPtrn(HostArrayHandle out, int32_t *n, double *start, double *end, int32_t *error);
int32_t PeriodicSincH(HostArrayHandle x, int32_t n, int32_t order, double amplitude, double dt, double delay);
int32_t AperiodTriangleH(HostArrayHandle x, int32_t n, double amplitude, double delay, double dt, double width,
                         double symmetry);
int32_t GaussMonopulseH(HostArrayHandle x, int32_t n, double dt, double delay, double frequency,
                        double amplitude);
int32_t GaussPulseH(HostArrayHandle x, int32_t n, double amplitude, double delay, double dt, double frequency,
                    double bandwidth, double attenuation);

/* ---- end of declarations ---------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* ANALYSIS_H */
