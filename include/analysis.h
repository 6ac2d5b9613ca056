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

/* ---- Geometry: vector norms, scaling and normalisation ---------------- */

/* p-norm of a float64 (vectorNormH, the unit-vector heads) or complex
 * float64 (Cx...) 1-D array for any p other than 0 and NaN: p = +inf the
 * largest |x_i| (NaN elements passed over), p = -inf the smallest (a NaN
 * after the first element never wins), p = 1 the sum of magnitudes, other p
 * (sum |x_i|^p)^(1/p). The 2-norm and the general p-norms are scaled, so
 * entries of 1e+-300 give the finite norm; complex magnitudes are
 * hypot(re, im). The unit-vector heads also divide x in place by a non-zero
 * norm (p = 2 for unitVector_head and CxUnitVector_head). Codes: -20003
 * empty x, -20068 NaN p, -20141 p = 0; on these the norm is NaN and the
 * in-place heads empty x. Accuracy: within 1.6 ulp of numpy's norm and of
 * mpmath's (60 digits, data scaled to 1e+-200) for p = 1, 2, 3, 0.5, -1,
 * -2.5, +-inf, real and complex data.
 * unitVector_head and unitVector80_head store the code in *err and return 0. */
int32_t vectorNormH(HostArrayHandle x, double *norm, double p);
int32_t CxVectorNormH(HostArrayHandle x, double *norm, double p);
int32_t unitVector_head(HostArrayHandle x, double *norm, int32_t *err);
int32_t unitVector80_head(HostArrayHandle x, double *norm, int32_t *err, double p);
int32_t CxUnitVector_head(HostArrayHandle x, double *norm);
int32_t CxUnitVector80_head(HostArrayHandle x, double *norm, double p);
/* In place on a float64 array (2-D for QScale, Scale, Norm2, LinEv):
 * QScale, QS1D: x / max|x_i| (NaN passed over), *scale = max|x_i|; all-zero
 *   data is kept and *scale = 0.
 * Scale, Scale1DQRB: maps [min, max] (NaN left out) onto [-1, 1]:
 *   *scale = max/2 - min/2 (no overflow for +-1e308), *offset = scale + min,
 *   x = (x - offset)/scale; for max = min *scale = 1 and x = x - offset
 *   (Scale: offset = min, Scale1DQRB: offset = max); all-NaN data gives
 *   NaN scalars and leaves x.
 * Norm1, Norm2: x = (x - mean)/deviation, the population deviation; a zero
 *   deviation is refused with -20141.
 * Line1: x = m*x + b; LinEv: the same on a 2-D array (m before b).
 * Codes in *err (the functions return 0): -20003 empty x, -20141; -20001
 * beyond INT32_MAX elements (Scale, Norm2). On failure x is emptied and the
 * double outputs are NaN. Results within 1 ulp of the exact quotients. */
int32_t QScale(HostArrayHandle x, double *scale, int32_t *err);
int32_t QS1D(HostArrayHandle x, double *scale, int32_t *err);
int32_t Scale(HostArrayHandle x, double *scale, double *offset, int32_t *err);
int32_t Scale1DQRB(HostArrayHandle x, double *offset, double *scale, int32_t *err);
int32_t Norm1(HostArrayHandle x, double *deviation, double *mean, int32_t *err);
int32_t Norm2(HostArrayHandle x, double *mean, double *deviation, int32_t *err);
int32_t Line1(HostArrayHandle x, double *b, double *m, int32_t *err);
int32_t LinEv(HostArrayHandle x, double *m, double *b, int32_t *err);

/* ---- Geometry: numeric integration of sampled data -------------------- */

/* Closed Newton-Cotes integration of uniformly sampled float64 data with
 * spacing |dt|: method 0 trapezoid, 1 Simpson, 2 Simpson's 3/8, 3 Bode; the
 * _2017 1-D head also 4 left and 5 right rectangle. A rule needs
 * n >= method + 2 samples (the rectangles 2). Leftover intervals: at the end
 * by lower-order rules (older heads), at the start by end corrections of the
 * rule's own order (_2017 heads; exact for polynomials of degree 2, 3, 4 for
 * methods 1, 2, 3).
 * 2-D: z rows x cols, d[0] the spacing along a row, d[1] between rows.
 * 3-D: v with size words planes, rows, columns (outermost first) and the
 *   values row-major from byte 16; d[0] along a row, d[1] between rows, d[2]
 *   between planes.
 * Codes: -20003 empty y; -20008 too few samples for the method, or a 2-D or
 * 3-D size of 2 or less; -20006 fewer than two spacings (2-D); -20007 fewer
 * than three (3-D); -20061 method out of range; -20001 no memory. The
 * result is NaN on every failure. NumerIntegration_head stores the code in
 * *err and returns 0; the others return it. Accuracy: the rules match
 * scipy's trapezoid and simpson(even='first') to 2.6e-16 relative and its
 * newton_cotes weights per panel. */
int32_t NumerIntegration_head(HostArrayHandle y, double *dt, int32_t *method, double *result, int32_t *err);
int32_t NumerIntegration_2017_head(HostArrayHandle y, double *dt, int32_t *method, double *result);
int32_t NumerIntegration2D_head(HostArrayHandle z, HostArrayHandle d, uint16_t method, double *result);
int32_t NumerIntegration2D_2017_head(HostArrayHandle z, HostArrayHandle d, uint16_t method, double *result);
int32_t NumerIntegration3D_head(HostArrayHandle v, HostArrayHandle d, uint16_t method, double *result);
int32_t NumerIntegration3D_2017_head(HostArrayHandle v, HostArrayHandle d, uint16_t method, double *result);

/* ---- Geometry: polar, Euler angles, coordinate rotation and shift ----- */

/* In place on two equally long float64 arrays: (x, y) -> (magnitude =
 * hypot(x, y), phase = atan2(y, x) in (-pi, pi]; both 0 at the origin), and
 * back (x = magnitude cos phase, y = magnitude sin phase). Codes in *err
 * (the functions return 0): -20002 lengths differ, -20003 empty; both arrays
 * are emptied on either. Round trips at magnitudes 1, 1e300 and 1e-300
 * within 3.3e-16 of the magnitude (300000 random points). */
int32_t RectToPolar1D_head(HostArrayHandle x, HostArrayHandle y, int32_t *err);
int32_t PolarToRect1D_head(HostArrayHandle magnitude, HostArrayHandle phase, int32_t *err);

/* Euler angles (radians) <-> 3 x 3 frame-rotation matrix (2-D float64).
 * Conventions (axes of the first, second, third rotation): 0 XYZ, 1 XZY,
 * 2 YXZ, 3 YZX, 4 ZXY, 5 ZYX, 6 XYX, 7 XZX, 8 YXY, 9 YZY, 10 ZXZ, 11 ZYZ; the
 * heads without 2011 use 10. The matrix is C*B*A with the elementary frame
 * rotations X(t) = [1 0 0; 0 c s; 0 -s c], Y(t) = [c 0 -s; 0 1 0; s 0 c],
 * Z(t) = [c s 0; -s c 0; 0 0 1]: the transpose of scipy's
 * Rotation.from_euler(intrinsic axes, [a, b, c]).as_matrix(), within
 * 3.3e-16 per entry.
 * The inverse gives a, c in (-pi, pi], b in [-pi/2, pi/2] (0..5) or [0, pi]
 * (6..11); at the singular middle angle c = 0 and a carries the combined
 * turn. Round trips angles -> matrix -> angles within 2.2e-16 and the
 * rebuilt matrix within 3.3e-16 (240000 random angle triples).
 * Codes: -20061 convention outside 0..11; -20008 matrix not 3 x 3 (inverse;
 * the angles are then left as they were); -20001 failed resize (forward;
 * the matrix is emptied on any failure). */
int32_t Euler2Direction2011_head(int32_t convention, HostArrayHandle matrix, double a, double b, double c);
int32_t Euler2Direction_head(HostArrayHandle matrix, double a, double b, double c);
int32_t Direction2Euler2011_head(HostArrayHandle matrix, int32_t convention, double *a, double *b, double *c);
int32_t Direction2Euler_head(HostArrayHandle matrix, double *a, double *b, double *c);

/* Point sets as equally long float64 arrays, written to new arrays (which
 * may be the input handles themselves).
 * CoordConversion_head: mode 0 Cartesian -> spherical (r, theta =
 *   atan2(y, x), phi = atan2(hypot(x, y), z)), 1 spherical -> Cartesian,
 *   2 Cartesian -> cylindrical (rho, theta, z), 3 back, 4 cylindrical about
 *   y (rho, y, theta) -> Cartesian (rho sin theta, y, rho cos theta),
 *   5 Cartesian -> cylindrical about y (hypot(x, z), y, atan2(x, z)); unit 1
 *   takes and gives angles in degrees.
 * CoordRotationDirect_head: out = M*(x, y, z), M 3 x 3 row-major direction
 *   cosines (kind 1) or angles whose cosines are taken (kind 0).
 * CoordRotation2D_head: (c x + s y, c y - s x) for the angle's c, s.
 * CartesianShift2D_head, CartesianShift3D_head: adds the offsets.
 * CoordRotationEuler2011_head: out = R*(x, y, z), R the frame rotation of
 *   the Euler angles above; CoordRotationEuler_head uses convention 10.
 * Codes: -20003 empty first input, -20008 an input of another length or a
 * matrix not 3 x 3 (outputs untouched on both); -20061 mode, unit, kind or
 * convention out of range; -20001 failed resize (outputs emptied on both). */
int32_t CoordConversion_head(HostArrayHandle in1, HostArrayHandle in2, HostArrayHandle in3, uint16_t mode,
                             uint16_t unit, HostArrayHandle out1, HostArrayHandle out2, HostArrayHandle out3);
int32_t CoordRotationDirect_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z, HostArrayHandle matrix,
                                 uint16_t kind, HostArrayHandle ox, HostArrayHandle oy, HostArrayHandle oz);
int32_t CoordRotation2D_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle ox, HostArrayHandle oy,
                             double angle);
int32_t CartesianShift2D_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle ox, HostArrayHandle oy,
                              double dx, double dy);
int32_t CartesianShift3D_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z, HostArrayHandle ox,
                              HostArrayHandle oy, HostArrayHandle oz, double dx, double dy, double dz);
int32_t CoordRotationEuler2011_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z, int32_t convention,
                                    HostArrayHandle ox, HostArrayHandle oy, HostArrayHandle oz, double a, double b,
                                    double c);
int32_t CoordRotationEuler_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z, HostArrayHandle ox,
                                HostArrayHandle oy, HostArrayHandle oz, double a, double b, double c);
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

/* ---- end of declarations ---------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* ANALYSIS_H */
