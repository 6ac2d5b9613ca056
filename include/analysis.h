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

/* InitializeAnalysisWorkspaceH, EnableAnalysisWorkspaceH,
 * DisableAnalysisWorkspaceH, UninitializeAnalysisWorkspaceH: the library keeps
 * no workspace, so each operation is empty and succeeds. When err->status is
 * already non-zero the record is left untouched; otherwise err->code receives
 * the operation's code (0). A null err is accepted. All four return 0. The
 * first argument of InitializeAnalysisWorkspaceH is never read. No numbers are
 * computed. */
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

/* The heads below read a 1-D float64 host array x of n values (a null handle
 * or block is empty). Those with an err parameter store their code there
 * (0, a negative error, or a positive warning) and return it; an empty x
 * gives -20003 and NaN. Accuracy is measured against numpy and exact
 * rational sums (tests/statistics).
 *
 * Mean_head: mean = (sum x_i)/n, summed in index order. Worst 1.0e-15
 *   relative on the reference sets.
 * RMS_head: rms = sqrt((sum x_i^2)/n), compensated sum; NaN when err != 0.
 * Moment_head: moment = (sum (x_i - mean)^order)/n, the population central
 *   moment of order *order (>= 1, else -20021 and NaN). The mean's own
 *   rounding is removed first (the centred values are (x_i - mean) - c with
 *   c = sum (x_i - mean)/n) and the sum is compensated: on data offset by 1e8
 *   with spread 1e-3 every order from 1 to 5 is within 1.2e-15 sd^order of
 *   the exact moment.
 * MSE_head: mse = (sum over i < m of (a_i - b_i)^2)/m, m = min(na, nb);
 *   +20004 when the lengths differ (the value is kept), -20003 when either
 *   is empty (NaN). Exact to rounding on the reference sets.
 * Median_head: the median (mean of the two middle values for even n); the
 *   input is not changed; a NaN in x gives -20104 and NaN.
 * CxRMS_head: x holds complex float64; returns the code; rms =
 *   sqrt((sum |z_i|^2)/n), NaN on an error.
 * ModeH: the most frequent values (nbins < 1) or the centres of the fullest
 *   of nbins equal bins over the data's range, written to the float64 host
 *   array modes; returns 0, -20003 for an empty x, -20001 when memory runs
 *   out, the host's own status when the resize fails (modes emptied).
 */
int32_t Mean_head(HostArrayHandle x, double *mean, int32_t *err);
int32_t RMS_head(HostArrayHandle x, double *rms, int32_t *err);
int32_t Moment_head(HostArrayHandle x, int32_t *order, double *moment, int32_t *err);
int32_t MSE_head(HostArrayHandle a, HostArrayHandle b, double *mse, int32_t *err);
int32_t Median_head(HostArrayHandle x, double *median, int32_t *err);
int32_t CxRMS_head(HostArrayHandle x, double *rms);
int32_t ModeH(HostArrayHandle x, int32_t nbins, HostArrayHandle modes);
/* histgran_head: the histogram of x over *nbins equal bins spanning
 * [min x, max x] (a value equal to max goes to the last bin; NaN values are
 * not counted). counts: int32 host array resized to *nbins bin counts;
 * centres: float64 host array resized to the *nbins bin centres (centres is
 * resized first). Codes in *err: 0; -20003 when *nbins < 1 (a null nbins
 * reads as 0) or x is empty; -20001 when a resize fails, and the function
 * result is then the host's own status (0 otherwise). Any non-zero code
 * empties both outputs. Counts equal numpy.histogram's exactly on the
 * reference sets. */
int32_t histgran_head(HostArrayHandle x, int32_t *nbins, HostArrayHandle counts, HostArrayHandle centres,
                      int32_t *err);
/* GenHistH: counts of x over the caller's intervals (a 1-D array of
 * GenHistInterval records, each with its own inclusion rule). counts: int32
 * host array resized to the number of intervals; *summary receives the
 * values that lie in no interval, below the first interval and above the
 * last. The code in *err is not cleared on entry but written on every path:
 * 0; -20008 when the interval array reports a negative count; -20001 when
 * the resize or the interval copy fails. Any non-zero code empties counts
 * and zeroes *summary; the function always returns 0. Counts are exact
 * (they are integer tallies, checked against numpy on the reference sets). */
int32_t GenHistH(HostArrayHandle x, HostArrayHandle intervals, HostArrayHandle counts, GenHistSummary *summary,
                 int32_t *err);
/* ---- Special functions: gamma, beta and factorials --------------------- */
/* The real special functions return nothing: each writes its value through
 * its result pointer. Bad arguments give NaN (or the signed infinity of a
 * pole or an overflow) and no code. Accuracy is the largest error over the
 * reference grids of tests/special against mpmath (30-40 digits), in units
 * of eps = 2^-52 relative to |f| times its condition number (the envelope
 * for oscillating functions), measured on this build; where a single worst
 * figure says little, the figure on well-conditioned points is given too.
 *
 * TQ_Stirling: Gamma(x) by Stirling's series (x >= 33); max 1.9 eps.
 * TQ_Psi: digamma psi(x), NaN at poles; max 1.6 eps.
 * TQ_LnGamma: ln |Gamma(x)|, +Inf at 0, NaN for x < 0 at the poles; 1.6 eps.
 * TQ_LnFact: ln n!, NaN for n < 0; 0.8 eps.
 * TQ_GammaC: Q(a, x) = Gamma(a, x)/Gamma(a), a > 0, x >= 0; 8.7 eps on the
 *   grid, 1e-13 on 1000 random points with a in [1e-4, 0.2], x in [0.3, 2.5].
 * TQ_Gamma: Gamma(a) when x is NaN, else P(a, x) = gamma(a, x)/Gamma(a);
 *   Gamma 2.0 eps, P 4.2 eps (1000 random points with a in [10, 120], x in
 *   [1e-6, 0.05]: within 1e-13).
 * TQ_Gamma_85: Gamma(a) when selector is 1, else P(a, x). */

void TQ_Stirling(double *out, double x);
void TQ_Psi(double *out, double x);
void TQ_LnGamma(double *out, double x);
void TQ_LnFact(int32_t n, double *out);
void TQ_GammaC(double *out, double a, double x);
void TQ_Gamma(double *out, double a, double x);
void TQ_Gamma_85(double *out, int32_t selector, double a, double x);
/* TQ_Fact: *out = n! (a table to 33!, products to 50!, the gamma function
 * above); +Inf for n > 170, NaN for n < 0; no code. Accuracy 0.9 eps
 * against mpmath. A null out is skipped. */
void TQ_Fact(int32_t n, double *out);
/* TQ_Beta: *out = B(a, b) = Gamma(a) Gamma(b) / Gamma(a + b) when x is NaN,
 * else the regularised incomplete beta I_x(a, b) for a, b > 0 and
 * 0 <= x <= 1 (NaN outside the domain); no code. Accuracy: B 0.5 eps; I_x
 * within 1.8 eps of |f| times its condition over the grid (a, b from 0.2 to
 * 1e5), 1.3 eps near the mean for a from 2e3 to 3e4; with a below 10, b
 * from 1e3 to 1e5 and x above (a + 1)/(a + b + 2), up to 1.9e-12 (8.6e3
 * eps), from the rounding of 1 - x. A null out is skipped. */
void TQ_Beta(double *out, double a, double b, double x);
/* TQ_Beta_85: as TQ_Beta, with the choice made by selector instead of a NaN
 * x: selector 1 gives B(a, b), any other value I_x(a, b). Same core and
 * accuracy as TQ_Beta. */
void TQ_Beta_85(double *out, int32_t selector, double a, double b, double x);

/* ---- Special functions: Bessel and Airy functions ---------------------- */
/* TQ_BesselKn: K_n(x), x > 0 (+Inf at 0, NaN below); 4.3 eps. Orders from
 *   5000 on, and every x > 700, use the uniform expansion of large order
 *   (bounded work; K_3000(2000) to 1e-13). J_n, Y_n of orders from 5000 on
 *   (through TQ_BesselJr, TQ_BesselYr with integer v) take the large-order
 *   methods for x <= n and for orders from 1e6 on.
 * TQ_BesselJr: J_v(x) of real order; x < 0 only for integer v. 49 eps over
 *   the grid (orders -250.5 to 1000.5, x to 1e5, against the envelope
 *   past the first zero and the condition in x and v before it).
 * TQ_BesselYr: Y_v(x), x > 0; 49 eps. Next to integer orders by Temme's
 *   series (x <= 2), Steed's method and Hankel's expansion, so orders within
 *   1e-8 of an integer keep full accuracy (1e-14 at Y(7.0000000176, 3.772)).
 * TQ_BesselJs, TQ_BesselYs: spherical j_n(x), y_n(x), x >= 0 (y_n(0) =
 *   -Inf); 38 and 66 eps; j_n of tiny x from its series, down to where j_n
 *   itself underflows (j_1(5.9e-223) = 1.98e-223). Orders 200 to 400 at x
 *   from 1000 to 9000: 2.3 eps of the envelope on 1000 random points.
 * TQ_Airy: Ai, Bi, Ai', Bi' at x, each written only through its own non-null
 *   pointer; 28, 401, 169, 402 eps (Bi and Bi' at x = 103.8 near overflow).
 *   Below x = -100 (1000 random points down to -2000) 1.9 eps of the
 *   envelope: the phase (2/3)|x|^(3/2) is formed and reduced by 2 pi in
 *   double-double. */

void TQ_BesselKn(int32_t n, double *out, double x);
void TQ_BesselJr(double *out, double v, double x);
void TQ_BesselYr(double *out, double v, double x);
void TQ_BesselJs(int32_t n, double *out, double x);
void TQ_BesselYs(int32_t n, double *out, double x);
void TQ_Airy(double *ai, double *bi, double *aip, double *bip, double x);

/* ---- Special functions: Struve, Kelvin, parabolic cylinder, error ------
 * ---- function family, exponential and elliptic integrals, zeta --------- */
/* Accuracy as "max on well-conditioned points (condition <= 4) / max over
 * the grid", the latter at zeros and other ill-conditioned points.
 * TQ_Struve: H_v(x); 9.7 / 757 eps.
 * TQ_ParabolicCylinder: D_v(x); 2.4 / 2670 eps.
 * TQ_KelvinI, TQ_KelvinK: ber_n, bei_n (first, then second pointer) and
 *   ker_n, kei_n of integer order n; ber/bei 6.9 and 10 / 1740 eps, ker/kei
 *   15 and 3.9 / 219 eps.
 * TQ_Erf, TQ_ErfC, TQ_Dawson: erf 0.7, erfc 1.9 / 245, Dawson 1.9 eps; erfc
 *   flushes to 0 below the normal range.
 * The functions below write their value through each non-null result
 * pointer and report no code: NaN for a NaN argument or outside the domain,
 * a signed infinity at a pole or on overflow. */

void TQ_Struve(double *out, double x, double v);
void TQ_ParabolicCylinder(double *out, double x, double v);
void TQ_KelvinI(int32_t n, double *ber, double *bei, double x);
void TQ_KelvinK(int32_t n, double *ker, double *kei, double x);
void TQ_Erf(double *out, double x);
void TQ_ErfC(double *out, double x);
void TQ_Dawson(double *out, double x);
/* TQ_FresnelIntegrals: *s = S(x) = integral from 0 to x of sin(pi t^2/2),
 * *c = C(x), the same with cos; odd in x, both tending to 1/2; either
 * pointer may be null. Accuracy 1.6 and 2.7 eps where well conditioned
 * (large x is ill conditioned: up to 2.4e4 eps of |f| there). */
void TQ_FresnelIntegrals(double *s, double *c, double x);
/* TQ_SinI: *out = Si(x) = integral from 0 to x of sin(t)/t; 1.2 eps. */
void TQ_SinI(double *out, double x);
/* TQ_CosI: *out = Ci(x) = gamma + ln x + integral from 0 to x of
 * (cos t - 1)/t, x > 0 (-Inf at 0, NaN below); 2.2 eps where well
 * conditioned, 75 eps next to its zeros. */
void TQ_CosI(double *out, double x);
/* TQ_SinhI: *out = Shi(x) = integral from 0 to x of sinh(t)/t, finite up to
 * the true overflow near |x| = 717; 1.8 eps. */
void TQ_SinhI(double *out, double x);
/* TQ_CoshI: *out = Chi(x) = gamma + ln x + integral from 0 to x of
 * (cosh t - 1)/t, x > 0; 1.1 eps where well conditioned. */
void TQ_CoshI(double *out, double x);
/* TQ_ExpI: *out = E_n(x) = integral from 1 to infinity of e^(-x t)/t^n,
 * n >= 0, x >= 0 (NaN otherwise); at x = 0, +Inf for n <= 1 and 1/(n - 1)
 * above; 0 for x above 709.78; 7.5 eps. */
void TQ_ExpI(int32_t n, double *out, double x);
/* TQ_Elliptic1: *out = K(m), the complete elliptic integral of the first
 * kind of parameter m (m < 1), when phi is NaN, else the incomplete
 * F(phi, m) = integral from 0 to phi of (1 - m sin^2 t)^(-1/2); 1.0 and
 * 1.5 eps where well conditioned. */
void TQ_Elliptic1(double *out, double m, double phi);
/* TQ_Elliptic1_85: as TQ_Elliptic1 with the choice by selector: 1 gives
 * K(m), any other value F(phi, m). Same core and accuracy as TQ_Elliptic1. */
void TQ_Elliptic1_85(double *out, int32_t selector, double m, double phi);
/* TQ_Elliptic2: *out = E(m), the complete integral of the second kind
 * (m <= 1), when phi is NaN, else E(phi, m) = integral from 0 to phi of
 * (1 - m sin^2 t)^(1/2); 1.0 and 7.5 eps. */
void TQ_Elliptic2(double *out, double m, double phi);
/* TQ_Elliptic2_85: as TQ_Elliptic2 with the choice by selector: 1 gives
 * E(m), any other value E(phi, m). Same core and accuracy as TQ_Elliptic2. */
void TQ_Elliptic2_85(double *out, int32_t selector, double m, double phi);
/* TQ_EllipticJ: the Jacobi functions cn, sn, dn of u with parameter m,
 * 0 <= m <= 1, each written through its non-null pointer, and the amplitude
 * am(u | m) through am (sn = sin am, cn = cos am); NaN on a NaN argument or
 * m outside [0, 1]. Accuracy 0.9, 1.6, 1.0 and 2.0 eps where well
 * conditioned; next to m = 1 cn and dn come from sums of sech and keep their
 * relative accuracy where they are small (cn(15 | 1 - 1e-15) to 2e-15). */
void TQ_EllipticJ(double *cn, double *sn, double *dn, double *am, double u, double m);
/* TQ_Zeta: *out = the Riemann zeta function zeta(x) (+Inf at the pole 1;
 * the trivial zeros exact; +-Inf with the overflow hook below about -260);
 * on [-258.5, 140] 1.2 eps where well conditioned, 2.6 eps in all. */
void TQ_Zeta(double *out, double x);
/* TQ_Diln: *out = the dilogarithm Li_2(1 - x) = integral from 1 to x of
 * ln(t)/(1 - t), x >= 0 (NaN below); 8.9 eps. */
void TQ_Diln(double *out, double x);
/* ---- Special functions: hypergeometric and real-order modified Bessel --- */
/* TQ_Kummer: M(a, b, x) = 1F1(a; b; x); 22 eps on the grid; NaN (with the
 *   domain hook) where every method cancels (|a| of tens, |x| of hundreds).
 *   Negative integer a with x > 0: the Laguerre recurrence (1000 random
 *   points with n to 30, x to 60: 1.9 eps of the conditioned scale).
 * TQ_Tricomi: U(a, b, x), x >= 0; 3.9 eps on the grid; negative integer a by
 *   the Laguerre recurrence (1.9 eps on 1000 random points).
 * TQ_BesselIr: I_v(x) of real order; 89 eps.
 * TQ_Gauss, TQ_Gauss_2011: 2F1(a, b; c; x), -1 <= x <= 1 (x = 1 needs
 *   c - a - b > 0), the two drivers of the family; 62 eps on the grid; with
 *   c - a - b within 0.05 of an integer and x below 0.9 the plain series
 *   (1e-13 on 1000 random points at x in [0.55, 0.8]). */

void TQ_Kummer(double *out, double x, double a, double b);
void TQ_Tricomi(double *out, double x, double a, double b);
void TQ_BesselIr(double *out, double v, double x);
void TQ_Gauss(double *out, double x, double a, double b, double c);
void TQ_Gauss_2011(double *out, double x, double a, double b, double c);
/* ---- Statistics: distributions, inverses and contingency tables ------- */
/* Scalars by pointer; the result through out; err receives the code, which
 * is also returned. df < 1: -20052; a probability outside [0, 1]: -20053; a
 * NaN probability for the inverses: -20104; the result is NaN then.
 * NormDist_head: the normal CDF by A&S 26.2.16 (1.15e-5 absolute); returns 0.
 * InvNdist_head: the normal quantile by A&S 26.2.23 (4.5e-4 absolute).
 * TDist_head, FDist_head, ChiSquare_head: the CDFs of Student's t, F and
 *   chi-square through the incomplete beta and gamma functions; 2.4e-13,
 *   4.6e-14 and 4.0e-16 relative against scipy.
 * InvTdist_head, InvFDist_head: quantiles by bisection to a width of 1e-4
 *   (the result lies in [q - 1e-4, q]).
 * Contingency_head: Pearson's chi-square of a table of counts and its p
 *   value; fewer than two rows or columns: -20055, a negative dimension:
 *   -20056; 1.9e-16 relative, p to 1e-12. */

int32_t NormDist_head(double *x, double *out);
int32_t InvNdist_head(double *p, double *out, int32_t *err);
int32_t TDist_head(double *t, int32_t *df, double *out, int32_t *err);
int32_t InvTdist_head(double *p, int32_t *df, double *out, int32_t *err);
int32_t FDist_head(double *F, int32_t *df1, int32_t *df2, double *out, int32_t *err);
int32_t InvFDist_head(double *p, int32_t *df1, int32_t *df2, double *out, int32_t *err);
int32_t ChiSquare_head(double *x, int32_t *df, double *out, int32_t *err);
/* InvChiSquare_head: *out = the x with P(chi^2_df <= x) = *p, by bisection
 * to a width of 1e-4 after an upward search for the bracket; the result
 * lies in [q - 1e-4, q] (worst 9.5e-5 below the scipy quantile). Codes in
 * *err, also returned: 0; -20052 df < 1; -20053 p outside [0, 1]; -20104 a
 * NaN p; *out is NaN on every non-zero code. */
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

/* One-, two- and three-way analyses of variance of y (float64) by the int32
 * label arrays; sums of squares on data centred at the grand mean with
 * compensated sums; F, p and (for the _2017 forms, at significance alpha)
 * the critical F. Codes: -20003 empty, -20042 too few levels, -20043 more
 * labels than declared levels, -20044 a level without data, -20045 the
 * observation count is not the product of levels and replicates, -20047 an
 * unbalanced cell, -20048 one replicate with a random factor, -20105 alpha
 * outside [0, 1], -20166 fewer than two replicates (three-way), -20001 no
 * memory. Sums of squares (each effect a sum of squared deviations of means,
 * the error the squared deviations from the cell means) within 1.8e-15
 * relative of exact rational values
 * (1e8-offset sets included), p within 2.6e-14.
 * Anova1Way_head_2017: one-way analysis of y by the int32 labels with *k
 *   levels (negative: random factor); writes SSb, MSb, F, p, SSw, MSw, SStotal
 *   and the critical F at significance alpha to *Fcrit; -20002 when labels
 *   and y differ in length. The code goes to *err; outputs are NaN on any
 *   non-zero code; returns 0 (no host array is resized).
 * Anova1Way_head: the older form of Anova1Way_head_2017 without Fcrit and
 *   alpha; runs the same core with significance 0 and always returns 0. Same
 *   core and accuracy as Anova1Way_head_2017.
 * ANOVA3Way_head_2017: three-way analysis of y by the level arrays A, B, C
 *   with *r replicates per cell and *kA, *kB, *kC levels; the table (8 rows:
 *   A, B, C, AB, AC, BC, ABC, error) has five columns SS, df, MS, F, critical
 *   F at alpha; *pA ... *pABC are the seven p values. -20002 when A, B or C
 *   differs in length from y, -20001 when the table cannot be resized (the
 *   result is then the host's status, else 0); any non-zero code in *err
 *   empties the table and makes the p values NaN.
 * ANOVA3Way_head: the older form of ANOVA3Way_head_2017 without alpha: the
 *   same analysis run with significance 0, and its table has the four
 *   columns SS, df, MS, F (no critical F). Same core and accuracy. */
int32_t Anova1Way_head_2017(HostArrayHandle y, HostArrayHandle labels, int32_t *k, double *SSb, double *MSb,
                            double *F, double *p, double *SSw, double *MSw, double *SStotal, double *Fcrit,
                            int32_t *err, double alpha);
int32_t Anova1Way_head(HostArrayHandle y, HostArrayHandle labels, int32_t *k, double *SSb, double *MSb, double *F,
                       double *p, double *SSw, double *MSw, double *SStotal, int32_t *err);
int32_t Anova2Way_head_2017(HostArrayHandle y, HostArrayHandle A, HostArrayHandle B, int32_t *r, int32_t *kA,
                            int32_t *kB, HostArrayHandle table, double *pA, double *pB, double *pAB, int32_t *err,
                            double alpha);
/* Anova2Way_head: the older form of Anova2Way_head_2017: the same two-way
 * analysis of y by the level arrays A and B with *r replicates per cell and
 * *kA, *kB levels (negative: a random factor), run with significance 0; its
 * table has the four columns SS, df, MS, F (no critical F), one row each for
 * A, B, AB and error; *pA, *pB, *pAB are the p values of the three effects.
 * Codes in *err as the group above (-20002 when A or B differs in length
 * from y, -20001 when the table cannot be resized); every non-zero code
 * empties the table and makes the p values NaN; the function returns 0.
 * Sums of squares within 1.8e-15 relative of exact rational values, p
 * within 2.6e-14. */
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
 * kind 1 or 2 selects the Hankel function. A null pointer, a scaling other
 * than 0 or 1, a negative or NaN order or a NaN z gives -23039; a null
 * pointer leaves everything untouched, any other error (not +20006) makes
 * *result NaN.
 *
 * TQ_CxBesselJr: *result = J_order(*z), the Bessel function of the first kind
 *   of real order >= 0 and complex argument; scaling 1 multiplies it by
 *   exp(-|Im z|).
 * TQ_CxBesselYr: *result = Y_order(*z), second kind; scaling 1 multiplies it
 *   by exp(-|Im z|); z = 0 gives -23039.
 * TQ_CxBesselIr: *result = I_order(*z), modified, first kind; scaling 1
 *   multiplies it by exp(-|Re z|).
 * TQ_CxBesselKr: *result = K_order(*z), modified, second kind; scaling 1
 *   multiplies it by exp(z); z = 0 gives -23039.
 * TQ_CxBesselHr: *result = H_order^(kind)(*z), the Hankel function of kind 1
 *   or 2 (another kind: -23039); scaling 1 multiplies it by exp(-iz) (kind 1)
 *   or exp(iz) (kind 2); z = 0 gives -23039.
 * TQ_CxBesselJs: *result = j_order(*z) = sqrt(pi/(2z)) J_(order+1/2)(z), the
 *   spherical Bessel function of the first kind (order >= -1/2); scaling 1
 *   multiplies it by exp(-|Im z|); j_0(0) = 1 and j_order(0) = 0 for
 *   order > 0.
 * Both sides of the negative real axis (Im z = +0 and -0) give the same
 * value. Accuracy of all these functions, the spherical forms and Airy
 * below: within 4e-15 max(1, kappa) + 2e-15 sqrt(order) relative of 30-digit
 * mpmath values (kappa = |z f'(z)/f(z)|; |z| from 1e-10 to 1e4 in ten
 * directions, orders 0 to 500, both scalings; tests/special). */

int32_t TQ_CxBesselJr(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselYr(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselIr(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselKr(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
int32_t TQ_CxBesselHr(const double *order, const AnalysisComplex *z, const int32_t *kind, const int32_t *scaling,
                      AnalysisComplex *result);
int32_t TQ_CxBesselJs(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
/* TQ_CxBesselYs: *result = y_order(*z) = sqrt(pi/(2z)) Y_(order+1/2)(z),
 * the spherical Bessel function of the second kind of real order and
 * complex argument; *scaling 1 multiplies it by exp(-|Im z|). Codes as the
 * group above (-23039 a null pointer or a scaling other than 0 or 1). Accuracy: within 4e-15 max(1, kappa) + 2e-15 sqrt(order) relative of
 * 30-digit mpmath values (kappa = |z f'(z)/f(z)|; |z| from 1e-10 to 1e4 in ten
 * directions, orders 0 to 500, both scalings). */
int32_t TQ_CxBesselYs(const double *order, const AnalysisComplex *z, const int32_t *scaling, AnalysisComplex *result);
/* TQ_CxBesselHs: *result = h_order^(kind)(*z) = sqrt(pi/(2z))
 * H_(order+1/2)^(kind)(z), the spherical Hankel function of kind 1 or 2;
 * *scaling 1 multiplies it by exp(-iz) (kind 1) or exp(iz) (kind 2). Codes
 * as the group above (-23039 a null pointer, a kind other than 1 or 2 or a
 * scaling other than 0 or 1). Accuracy: within 4e-15 max(1, kappa) + 2e-15 sqrt(order) relative of
 * 30-digit mpmath values (kappa = |z f'(z)/f(z)|; |z| from 1e-10 to 1e4 in ten
 * directions, orders 0 to 500, both scalings). */
int32_t TQ_CxBesselHs(const double *order, const AnalysisComplex *z, const int32_t *kind, const int32_t *scaling,
                      AnalysisComplex *result);
/* TQ_CxAiry: *result = Ai(*z) (type 1), Ai'(z) (2), Bi(z) (3) or Bi'(z)
 * (4); *scaling 1 multiplies Ai and Ai' by exp(zeta) and Bi and Bi' by
 * exp(-|Re zeta|), zeta = (2/3) z^(3/2). Codes as the group above; -20061
 * for another type, refused before anything is computed or written (a null
 * pointer -23039). Accuracy: within 4e-15 max(1, kappa) + 2e-15 sqrt(order) relative of
 * 30-digit mpmath values (kappa = |z f'(z)/f(z)|; |z| from 1e-10 to 1e4 in ten
 * directions, orders 0 to 500, both scalings). */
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
/* CxKWFFTH80: the complex FFT of the `length` samples of the complex x
 * from `offset` on (zero-padded past its end) into `length` complex bins,
 * centred when shift != 0; the checks, codes and accuracy of ReKWFFTH80. */
int32_t CxKWFFTH80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                   int32_t shift);
/* CxKWFFTH: CxKWFFTH80 over the whole of x (offset 0, length n, no
 * shift). */
int32_t CxKWFFTH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
/* InvCxKWFFTH80: the inverse complex FFT x[j] = (1/n) sum_k X[k]
 * exp(2 pi i j k / n) of the n complex bins of X (taken in centred order
 * when shift != 0) into n complex samples. Codes: -20003 X empty, -20001 a
 * table or scratch, a failed resize the host's status; out emptied on
 * every non-zero result. Accuracy as the forward heads. */
int32_t InvCxKWFFTH80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);
/* InvCxKWFFTH: InvCxKWFFTH80 without the shift. */
int32_t InvCxKWFFTH(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell);
/* The _IDP forms below compute exactly what their plain forms do (same
 * arguments, codes and accuracy); the call site's table lives in a record
 * the host gives back with TransformUnreserveProc instead of one registered
 * for cleanup. ReKWFFTH80_IDP: ReKWFFTH80. */
int32_t ReKWFFTH80_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                       int32_t shift);
/* ReKWFFTHCH_IDP: ReKWFFTHCH (the real FFT in half-complex order). */
int32_t ReKWFFTHCH_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
/* InvReKWFFTH80_IDP: InvReKWFFTH80 (the real signal of a real signal's
 * bins 0 .. n/2). */
int32_t InvReKWFFTH80_IDP(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift);
/* InvReKWFFTHCH_IDP: InvReKWFFTHCH (the inverse of the half-complex order,
 * y unchanged). */
int32_t InvReKWFFTHCH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
/* CxKWFFTH80_IDP: CxKWFFTH80 (the complex FFT with offset, length and
 * shift). */
int32_t CxKWFFTH80_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset, int32_t length,
                       int32_t shift);
/* InvCxKWFFTH80_IDP: InvCxKWFFTH80 (the inverse complex FFT). */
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
/* The two-dimensional _IDP forms compute what their plain forms do (same
 * arguments but one cell, codes and accuracy), with the tables of both
 * lengths in one record given back by TransformUnreserveProc.
 * ReFFT2D_H_IDP: ReFFT2D_H, the FFT of a real rows x cols block. */
int32_t ReFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                      int32_t shift, HostArrayHandle out, InstanceCell *cell);
/* CxFFT2D_H_IDP: CxFFT2D_H, the FFT of a complex rows x cols block. */
int32_t CxFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols,
                      int32_t shift, HostArrayHandle out, InstanceCell *cell);
/* ReInvFFT2D_H_IDP: ReInvFFT2D_H, the real matrix whose spectrum is X. */
int32_t ReInvFFT2D_H_IDP(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *cell);
/* CxInvFFT2D_H_IDP: CxInvFFT2D_H, the complex inverse of X. */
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
 * largest bin.
 * SpectrumH_IDP, CxSpectrumH_IDP, CrossSpectrumH_IDP: SpectrumH, CxSpectrumH
 * and CrossSpectrumH with the call site's table in an _IDP record given back
 * with TransformUnreserveProc; same arguments, codes and accuracy. */
int32_t SpectrumH(HostArrayHandle x, InstanceCell *cell);
int32_t SpectrumH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t CxSpectrumH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t CxSpectrumH_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell);
int32_t CrossSpectrumH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CrossSpectrumH_IDP(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t CxCrossSpectrumH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
/* CxCrossSpectrumH_IDP: CxCrossSpectrumH, conj(X_k) Y_k / n^2 of complex x
 * and y, with the table in an _IDP record (TransformUnreserveProc). */
int32_t CxCrossSpectrumH_IDP(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
/* FHTH: the Hartley transform of x in place, H_k = Re X_k - Im X_k =
 * sum_j x_j (cos - sin)(2 pi j k / n), unscaled (InvFHTH scales by 1/n).
 * Codes: -20003 x empty, -20001 a table or scratch (x emptied). Accuracy:
 * that of the real FFT. FHTH_IDP: the same with the table in an _IDP
 * record (TransformUnreserveProc). InvFHTH_IDP: InvFHTH (the Hartley
 * transform scaled by 1/n) with the table in an _IDP record.
 * FastHilbertTransformH: x replaced, in place, by its Hilbert transform, the
 * inverse DFT of -i sign(k) X_k with the DC and Nyquist bins removed; codes
 * and accuracy as InvFastHilbertTransformH below. FastHilbertTransformH_IDP:
 * the same with the table in an _IDP record (TransformUnreserveProc). */
int32_t FHTH(HostArrayHandle x, InstanceCell *cell);
int32_t FHTH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t InvFHTH(HostArrayHandle x, InstanceCell *cell);
int32_t InvFHTH_IDP(HostArrayHandle x, InstanceCell *cell);
int32_t FastHilbertTransformH(HostArrayHandle x, InstanceCell *cell);
int32_t FastHilbertTransformH_IDP(HostArrayHandle x, InstanceCell *cell);
/* InvFastHilbertTransformH: x replaced, in place, by the negated Hilbert
 * transform, the inverse DFT of +i sign(k) X_k with the DC and Nyquist bins
 * removed (it undoes FastHilbertTransformH on a signal without DC and
 * Nyquist content). Codes: -20003 x empty, -20001 a table or scratch (x
 * emptied). Accuracy: that of the real FFT (relative rms ~2e-16 log2 n).
 * InvFastHilbertTransformH_IDP: the same with the FFT table kept in an _IDP
 * record in *cell (released with TransformUnreserveProc). */
int32_t InvFastHilbertTransformH(HostArrayHandle x, InstanceCell *cell);
int32_t InvFastHilbertTransformH_IDP(HostArrayHandle x, InstanceCell *cell);

/* ---- FFT tables -------------------------------------------------------- */

/* A reference-counted plan for one transform length, shared through the
 * library's table cache. Opaque to callers. */
typedef struct FFTTable FFTTable;

/* create_kwfft_table: returns a table of length N holding one new reference
 * (an existing table of that length from the cache, or a new one), or null
 * when N < 1 or memory runs out. Every successful create is matched by one
 * destroy. The transforms built on it carry the FFT accuracy stated above. */
FFTTable *create_kwfft_table(int32_t N);
/* destroy_kwfft_table: gives one reference back; the last one frees the
 * table. Null does nothing. */
void destroy_kwfft_table(FFTTable *table);

/* ---- Transforms: windows ------------------------------------------------ */

/* Window constants of one window: enbw, the equivalent noise bandwidth in
 * bins, n sum(w^2) / (sum w)^2; coherentGain, the mean value sum(w) / n. */
#ifndef ANALYSIS_WINDOW_CONSTS_DEFINED
#define ANALYSIS_WINDOW_CONSTS_DEFINED
typedef struct WindowConsts {
    double enbw;
    double coherentGain;
} WindowConsts;
#endif

/* Window kinds (int32): 0 rectangle; cosine sums 1 Hanning, 2 Hamming,
 * 3 Blackman-Harris 3 terms, 4 exact Blackman, 5 Blackman, 6 flat top,
 * 7 Blackman-Harris 4 terms, 8 Blackman-Harris 7 terms, 9 low sidelobe
 * 5 terms, 11 Blackman-Nuttall; 12 cosine tapered; 30 triangle,
 * 31 Bartlett-Hann, 32 Bohman, 33 Parzen, 34 Welch, 60 Kaiser,
 * 61 Dolph-Chebyshev, 62 Gaussian, 64 force, 65 exponential. Any other code
 * (10 included) gives -20061. 12, 64 and 65 exist only as the plain
 * periodic window; the symmetric and scaled forms and the constants take
 * the others.
 *
 * Every window head works in place on x (float64, or complex float64 for
 * the Cx forms, where both parts get the same real weight) and returns a
 * code; on any non-zero code x is emptied (0 elements, size word 0), on
 * success it keeps its size. Windows are periodic (DFT-even) unless a
 * symmetric form is asked for: w[k] for k = 0..n-1 of a window of period n,
 * w[k] = w[n-k]. Codes common to all: -20003 an empty x (n < 1), -20001
 * scratch or an FFT table that cannot be had (x then untouched before it is
 * emptied). A window of one sample leaves it unchanged, except the triangle
 * (0) and Kaiser (1/I0(beta)).
 *
 * Accuracy, measured by tests/windows/reference_test.cpp against SciPy's
 * windows (sym=False periodic, sym=True symmetric) and mpmath closed forms
 * where SciPy has none or defines the window otherwise, n = 1, 2, 3, 4, 7,
 * 8, 64, 1000, 1001 and 10^5, absolute error: cosine sums within 6.7e-16,
 * triangle, Bartlett-Hann, Bohman, Parzen, Welch, Gaussian, cosine taper
 * and exponential within 1.4e-15; Kaiser (beta 0 to 700) within 4.1e-15
 * for beta <= 30, 2.5e-14 at 200 and 4e-14 at 700 (the rounding of the
 * Bessel argument times beta); Dolph-Chebyshev (50, 100, 300 dB) within
 * 4e-15 up to 64 points, 1.3e-14 at 1000 and 8.9e-14 at 10^5 against
 * mpmath polynomial values (SciPy's chebwin itself is off by up to 1.4e-11
 * at 1001 points and 4e-10 at 10^5). */

/* Cosine-sum windows w[k] = sum_j (-1)^j a_j cos(2 pi j k / n), with the
 * kind's coefficients (AllCosWinH, kinds 0 to 9 and 11, else -20061) or the
 * caller's (GenCosWinH: coefficients a float64 array, read only; an empty
 * one gives -20003, {1.0} leaves x unchanged). scaled non-zero, and the
 * Scaled forms, divide the window by a_0 (unit mean); a_0 = 0 then gives
 * -20141. n = 1 leaves x unchanged (with any coefficients).
 * AllCosWinH / CxAllCosWinH: the window of a kind on float64 / complex
 *   float64 x (both parts get the same weight).
 * GenCosWinH / CxGenCosWinH: the caller's coefficients on float64 / complex
 *   float64 x, unscaled; ScaledGenCosWinH / ScaledCxGenCosWinH: the same
 *   divided by a_0.
 * Accuracy: the kinds' windows within 6.7e-16 absolute against SciPy; the
 *   caller's-coefficient forms run the same cosine sum (checked by exact
 *   identities: scaled Hanning twice the unscaled, {1} and {2}). */
int32_t AllCosWinH(HostArrayHandle x, int32_t kind, int32_t scaled);
int32_t CxAllCosWinH(HostArrayHandle x, int32_t kind, int32_t scaled);
int32_t GenCosWinH(HostArrayHandle x, HostArrayHandle coefficients);
int32_t ScaledGenCosWinH(HostArrayHandle x, HostArrayHandle coefficients);
int32_t CxGenCosWinH(HostArrayHandle x, HostArrayHandle coefficients);
int32_t ScaledCxGenCosWinH(HostArrayHandle x, HostArrayHandle coefficients);

/* Window by kind. AllWinH: periodic window, or the symmetric (symmetric
 * non-zero) or scaled (scaled non-zero) form; both flags set gives -20061.
 * It substitutes parameter defaults: NaN gives 0.2 (12), 0 (60), 60 dB (61,
 * also for a negative value), 0.2 (62, also negative), 50 (64), 0.1 (65);
 * kind 61's parameter is in dB (ratio 10^(p/20)). Kind 0 returns 0 for any
 * length. SymmWinH: the symmetric window of n points (the periodic window
 * of n-1 points followed by its first sample; Dolph-Chebyshev and Gaussian
 * by their own symmetric forms), parameter as given (61: linear ratio); the
 * kind is checked before the length. ScaledWinH: the window divided by its
 * coherent gain (unit mean) and its constants in *out (closed-form table
 * for 0 to 9 and 11, from the window itself for the others); on an error
 * both constants are NaN, except n < 0 and a failed allocation, which
 * leave them as they were. CxAllWinH, CxSymmWinH, CxScaledWinH: the same
 * windows (same cores, arguments, codes) on a complex float64 x, both parts
 * getting the same real weight. Accuracy: that of each kind, listed above. */
int32_t AllWinH(HostArrayHandle x, int32_t kind, int32_t scaled, int32_t symmetric, double parameter);
int32_t CxAllWinH(HostArrayHandle x, int32_t kind, int32_t scaled, int32_t symmetric, double parameter);
int32_t SymmWinH(HostArrayHandle x, int32_t kind, double parameter);
int32_t CxSymmWinH(HostArrayHandle x, int32_t kind, double parameter);
int32_t ScaledWinH(HostArrayHandle x, int32_t kind, WindowConsts *out, double parameter);
int32_t CxScaledWinH(HostArrayHandle x, int32_t kind, WindowConsts *out, double parameter);

/* Window constants. NumWinConstH: of the given window (read only); exact to
 * rounding of the two sums; -20003 for an empty window; on any non-zero
 * code both NaN. WinConstByNameH: of the periodic window of n points of a
 * kind: kinds 0 to 9 and 11 from the published closed-form table whatever
 * n (stored as published: kind 11's ENBW is 1.9761117 where its
 * coefficients give 1.97610929...), kinds 30 to 34 and 60 to 62 computed
 * from the window; n <= 0 gives -20003, kinds 10, 12, 64, 65 and unknown
 * codes -20061, both NaN on an error. WinConstByNameH_2016 applies
 * AllWinH's parameter defaults and dB conversion first. A null out is not
 * written. */
int32_t NumWinConstH(HostArrayHandle window, WindowConsts *out);
int32_t WinConstByNameH(int32_t n, int32_t kind, WindowConsts *out, double parameter);
int32_t WinConstByNameH_2016(int32_t n, int32_t kind, WindowConsts *out, double parameter);

/* The other kinds, periodic unless a symmetric flag is given, parameters
 * used as given (no defaults, no dB):
 * Triangle 2k/n to the centre (x[0] set to 0); Bartlett-Hann
 * 0.62 - 0.48 |k/n - 1/2| - 0.38 cos(2 pi k/n); Bohman (1-|u|) cos(pi u) +
 * sin(pi |u|)/pi, u = 1 - 2k/n; Parzen (over q = n/2, d = |k - q|:
 * 1 - 6 (d/q)^2 + 6 (d/q)^3 for d <= q/2, else 2 (1 - d/q)^3); Welch
 * 1 - ((k - q)/q)^2; Kaiser I0(beta sqrt(1 - u^2)) / I0(beta), any finite
 * beta (|beta| used); Dolph-Chebyshev with a linear main-lobe to side-lobe
 * ratio (below 1 taken as 1, NaN gives a NaN window), largest weight 1,
 * symmetric or periodic (the first n of n+1 points); Gaussian
 * exp(-0.5 ((k - c)/(sigma N))^2), symmetric c = (n-1)/2, N = n, periodic
 * c = n/2, N = n+1 (sigma <= 0 taken as 0.2); cosine taper of fraction r
 * (both ends 0, sin^2 ramps over m = trunc(r n/2) samples, r <= 0 leaves x,
 * r >= 1 gives the periodic Hanning window, NaN gives -20068); force window
 * (ones below trunc(n duty/100), zeros after; n < 2 gives -20006, a NaN
 * duty -20068); exponential f^(k/(n-1)) (n < 2 gives -20006, f <= 0
 * -20027).
 * TriangleWinH / CxTriangleWinH: the periodic triangle window (kind 30) on
 *   float64 / complex float64 x. BartHannWinH / CxBartHannWinH: the
 *   periodic Bartlett-Hann window (31). BohmanWinH / CxBohmanWinH: the
 *   periodic Bohman window (32). No parameter; codes -20003, -20001, x
 *   emptied on any non-zero code. Accuracy: 1.4e-15 absolute against SciPy's
 *   windows. */
int32_t TriangleWinH(HostArrayHandle x);
int32_t CxTriangleWinH(HostArrayHandle x);
int32_t BartHannWinH(HostArrayHandle x);
int32_t CxBartHannWinH(HostArrayHandle x);
int32_t BohmanWinH(HostArrayHandle x);
int32_t CxBohmanWinH(HostArrayHandle x);
/* ParzenWinH: x (float64) multiplied in place by the Parzen window (kind
 * 33), periodic, weights 1 - 6 (d/q)^2 + 6 (d/q)^3 for d <= q/2, 2 (1 -
 * d/q)^3 beyond, q = n/2, d = |k - q|. Arguments: no parameter; codes
 * -20003 (x empty), -20001; x is emptied on any non-zero code.
 * CxParzenWinH: the same weights on both parts of a complex float64 x.
 * Accuracy: 1.4e-15 absolute against SciPy's windows. */
int32_t ParzenWinH(HostArrayHandle x);
int32_t CxParzenWinH(HostArrayHandle x);
/* WelchWinH: x (float64) multiplied in place by the Welch window (kind 34),
 * periodic, 1 - ((k - q)/q)^2 with q = n/2. Arguments: no parameter; codes
 * -20003, -20001; x is emptied on any non-zero code. CxWelchWinH: the same
 * weights on both parts of a complex float64 x. Accuracy: 1.4e-15 absolute
 * against mpmath closed forms. */
int32_t WelchWinH(HostArrayHandle x);
int32_t CxWelchWinH(HostArrayHandle x);
/* KaiserH: x (float64) multiplied in place by the Kaiser window (kind 60),
 * periodic, I0(beta sqrt(1 - u^2)) / I0(beta), u = 1 - 2k/n, |beta| used (a
 * NaN beta gives NaN weights). Arguments: beta by value; codes -20003,
 * -20001; x is emptied on any non-zero code. CxKaiserH: the same weights on
 * both parts of a complex float64 x. Accuracy: 4.1e-15 absolute for beta <=
 * 30, 2.5e-14 at 200, 4e-14 at 700 against SciPy's windows. */
int32_t KaiserH(HostArrayHandle x, double beta);
int32_t CxKaiserH(HostArrayHandle x, double beta);
/* DolChebyWinH: x (float64) multiplied in place by the Dolph-Chebyshev
 * window (kind 61) for a linear main-lobe to side-lobe ratio (below 1 taken
 * as 1, NaN gives a NaN window), largest weight 1; symmetric != 0 the
 * symmetric window, else periodic (the first n of n + 1 points). Arguments:
 * symmetric (int32), ratio; codes -20003, -20001 (scratch or the FFT
 * table); x is emptied on any non-zero code. CxDolChebyWinH: the same
 * weights on both parts of a complex float64 x. Accuracy: 4e-15 absolute up
 * to 64 points, 1.3e-14 at 1000 and 8.9e-14 at 10^5 against mpmath
 * polynomial values. */
int32_t DolChebyWinH(HostArrayHandle x, int32_t symmetric, double ratio);
int32_t CxDolChebyWinH(HostArrayHandle x, int32_t symmetric, double ratio);
/* GaussWinH: x (float64) multiplied in place by the Gaussian window (kind
 * 62), exp(-0.5 ((k - c)/(sigma N))^2): symmetric != 0 c = (n-1)/2, N = n;
 * else periodic c = n/2, N = n + 1; sigma <= 0 is taken as 0.2. Arguments:
 * symmetric (int32), sigma; codes -20003, -20001; x is emptied on any
 * non-zero code. CxGaussWinH: the same weights on both parts of a complex
 * float64 x. Accuracy: 1.4e-15 absolute against SciPy's windows. */
int32_t GaussWinH(HostArrayHandle x, int32_t symmetric, double sigma);
int32_t CxGaussWinH(HostArrayHandle x, int32_t symmetric, double sigma);
/* CosTaperedH: x (float64) multiplied in place by the cosine-tapered window
 * (kind 12): both ends 0 and sin^2 ramps over m = trunc(fraction n / 2)
 * samples, ones between; fraction <= 0 leaves x as it is, fraction >= 1
 * gives the periodic Hanning window. Arguments: fraction; codes -20003,
 * -20068 (a NaN fraction), -20001; x is emptied on any non-zero code.
 * CxCosTaperedH: the same weights on both parts of a complex float64 x.
 * Accuracy: 1.4e-15 absolute against mpmath closed forms. */
int32_t CosTaperedH(HostArrayHandle x, double fraction);
int32_t CxCosTaperedH(HostArrayHandle x, double fraction);
/* ForceWinH: x (float64) multiplied in place by the force window (kind 64):
 * x kept for k < trunc(n duty / 100), zeros after. Arguments: duty
 * (percent); codes -20003, -20006 (n < 2), -20068 (a NaN duty), -20001; x
 * is emptied on any non-zero code. CxForceWinH: the same weights on both
 * parts of a complex float64 x. Accuracy: exact. */
int32_t ForceWinH(HostArrayHandle x, double duty);
int32_t CxForceWinH(HostArrayHandle x, double duty);
/* ExpWinH: x (float64) multiplied in place by the exponential window (kind
 * 65), weights final^(k / (n - 1)), 1 at the first sample and `final` at
 * the last. Arguments: final; codes -20003, -20006 (n < 2), -20027 (final
 * <= 0), -20001; x is emptied on any non-zero code. CxExpWinH: the same
 * weights on both parts of a complex float64 x. Accuracy: 1.4e-15 absolute
 * against mpmath closed forms. */
int32_t ExpWinH(HostArrayHandle x, double final);
int32_t CxExpWinH(HostArrayHandle x, double final);

/* Older forms: call the export above (parameters by pointer, a null one
 * read as NaN; CosTapered uses the fraction 0.2), store its code in *error
 * (when given) and return 0: TriangleWin calls TriangleWinH, Kaiser_Bessel
 * KaiserH(*beta), ForceWindQRB ForceWinH(*duty), ExpWindQRB ExpWinH(*final),
 * CosTapered CosTaperedH(0.2). Same cores and accuracy as those. */
int32_t TriangleWin(HostArrayHandle x, int32_t *error);
int32_t Kaiser_Bessel(HostArrayHandle x, double *beta, int32_t *error);
int32_t ForceWindQRB(HostArrayHandle x, double *duty, int32_t *error);
int32_t ExpWindQRB(HostArrayHandle x, double *final, int32_t *error);
int32_t CosTapered(HostArrayHandle x, int32_t *error);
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
 * probability (lastP) and trial count (lastTrials); zero-filled is valid.
 * The rejection path writes them on every call and does not read them
 * back, so a record changed between calls gives the same samples as a
 * fresh one. */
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
 *     p (uint32 array): counting for trials <= 24, rejection from a
 *     Lorentzian envelope for a mean of 1 or more, and for a smaller mean the
 *     Poisson approximation (Poisson(mean) truncated at trials: at 10^6
 *     samples of N = 50, p = 0.01 a chi-square test tells it from the exact
 *     binomial). trials < 0 or p outside [0, 1] or NaN: -20061.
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
/* PoissonNoiseH: out (float64) resized to n and filled with Poisson counts
 * of the given mean from the Wichmann-Hill stream in *state (seeded as the
 * other noise heads). Codes, in this order: -20061 mean < 0, -20003
 * n <= 0, -20001 a failed resize, -20062 a draw loop over its cap; out
 * emptied on any non-zero code; a NaN mean gives NaN samples. Accuracy: mean,
 * variance and chi-square against the exact distribution at 10^6 samples,
 * p-values above 1e-3. */
int32_t PoissonNoiseH(HostArrayHandle out, int32_t n, int32_t seed, WichmannHillState *state, double mean);
/* GammaNoiseH: out (float64) resized to n and filled with gamma deviates of
 * integer shape `order` and scale 1 from the stream in *state (seeded as
 * the other noise heads). Codes, in this order: -20061 order <= 0, -20003
 * n <= 0, -20001 a failed resize; out emptied on any non-zero code. Accuracy: mean, variance and Kolmogorov-Smirnov against the exact
 * distribution at 10^6 samples, p-values above 1e-3. */
int32_t GammaNoiseH(HostArrayHandle out, int32_t n, int32_t order, int32_t seed, WichmannHillState *state);

/* Random permutations. x (float64, int32 or complex float64) is shuffled in
 * place and `index` (int32) receives, at i, the position the element now at
 * i came from; RiffleIntNum heads write a permutation of 0..n-1. flag != 0:
 * Fisher-Yates from the end; flag 0: the older forward shuffle (the heads
 * without a flag use 0). Empty x or n <= 0: -20003 with both arrays emptied;
 * a failed resize: -20001 with both arrays emptied. Exact (permutations).
 * RiffleArrayDBL2012_head, RiffleArrayInt2012_head, RiffleArrayCDB2012_head:
 *   x of float64, int32, complex float64, shuffled with the given flag.
 * RiffleIntNum2012_head: out (int32) resized to n and filled with a random
 *   permutation of 0..n-1 drawn with the given flag; n <= 0 gives -20003. */
int32_t RiffleArrayDBL2012_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state,
                                int32_t flag);
int32_t RiffleArrayInt2012_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state,
                                int32_t flag);
int32_t RiffleArrayCDB2012_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state,
                                int32_t flag);
int32_t RiffleIntNum2012_head(HostArrayHandle out, int32_t n, int32_t seed, WichmannHillState *state, int32_t flag);
/* RiffleArrayDBL_head: RiffleArrayDBL2012_head with flag 0 (the forward
 * shuffle): x (float64) permuted in place from the stream in *state,
 * index (int32) resized to n with, at i, the position the
 * element now at i came from. Codes: -20003 x empty, -20001 a failed resize;
 * both arrays emptied on any non-zero code. Exact (a permutation). */
int32_t RiffleArrayDBL_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state);
/* RiffleArrayInt_head: RiffleArrayDBL_head for an int32 x (flag 0 of
 * RiffleArrayInt2012_head); the same codes and index. Exact (a
 * permutation). */
int32_t RiffleArrayInt_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state);
/* RiffleArrayCDB_head: RiffleArrayCDB2012_head with flag 0, for a complex
 * float64 x; the same codes and index. RiffleIntNum_head:
 * RiffleIntNum2012_head with flag 0 (the forward shuffle of 0..n-1). Exact
 * (permutations). */
int32_t RiffleArrayCDB_head(HostArrayHandle x, HostArrayHandle index, int32_t seed, WichmannHillState *state);
int32_t RiffleIntNum_head(HostArrayHandle out, int32_t n, int32_t seed, WichmannHillState *state);

/* Periodic waves of n samples, frequency in cycles per sample, phase in
 * degrees carried by the caller: sample k has phase p0 + 360 f k and the
 * phase written back is p0 + 360 f n reduced into [0, 360). Error
 * out-parameter form: n <= 0 stores -20003 (phase unchanged); a failed resize
 * stores -20001 and returns the host's status; a non-zero code empties out.
 *   SineWaveQRB: amplitude sin(phase), by a clamped two-step recurrence
 *     (two sincos per call); measured within 1.3e-12 of the amplitude of
 *     libm's sin over 10^5 samples (f = 0.0123456).
 *   TriangleWaveQRB, SawtoothWaveQRB (rises from 0 at phase 0 to 1 just below
 *     180, jumps to -1), SquareWaveQRB (+amplitude while the phase is below
 *     3.6 * duty, duty in percent clamped to [0, 100], else -amplitude).
 *   ArbitraryWaveQRB: one period is the table; interpolate 1 is linear
 *     between entries (wrapping), otherwise the entry at or below the
 *     position; an empty table gives zeros and phase 0; a non-finite phase
 *     or frequency stores -20068.
 * Against scipy.signal (sawtooth, square) and closed forms: see tests.
 * Calls in blocks with the phase carried equal one call bit for bit where
 * the phase steps are exact (360 f a binary fraction, e.g. f = 1/128) and to
 * rounding otherwise (1e-9 at 10^5 samples); the sine restarts its
 * recurrence on each call and agrees to rounding. */
int32_t SineWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency, double *phase,
                    int32_t *error);
int32_t TriangleWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency, double *phase,
                        int32_t *error);
int32_t SawtoothWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency, double *phase,
                        int32_t *error);
int32_t SquareWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency, double *phase,
                      double *duty, int32_t *error);
/* ArbitraryWaveQRB: n samples of one period of table played at frequency
 * (cycles per sample), from phase (degrees, updated to the phase after the
 * block), scaled by amplitude; interpolate 1 linear between entries
 * (wrapping), otherwise the entry at or below the position. An empty table
 * gives zeros and phase 0; a non-finite phase or frequency gives -20068.
 * Returns 0, code in *error. Linear interpolation exact to rounding. */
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
/* RampPtrn85: out sized to n values from start to end, linear (spacing 0)
 * or logarithmic (spacing 1); excludeEnd non-zero stops one step before end.
 * Returns the code: -20005 (excludeEnd, n <= 0), -20006 (n <= 1 unless n = 1
 * and start = end), -20061 spacing, -20140 logarithmic with start or end
 * <= 0. */
int32_t RampPtrn85(HostArrayHandle out, int32_t n, int32_t excludeEnd, int32_t spacing, double start, double end);
/* RampPtrn80: RampPtrn85 with spacing 0 (linear); same codes. */
int32_t RampPtrn80(HostArrayHandle out, int32_t n, int32_t excludeEnd, double start, double end);
/* RampPtrn: the linear ramp of *n values from *start to *end inclusive
 * (RampPtrn80 with excludeEnd 0); returns 0, its code in *error. */
int32_t RampPtrn(HostArrayHandle out, int32_t *n, double *start, double *end, int32_t *error);
/* PeriodicSincH: amplitude sin(N t/2) / (N sin(t/2)), N = order, at the
 * caller's times in x or at t = k dt - delay for n samples; the limit
 * (-1)^(k (N-1)) at t = 2 pi k. Codes: -20003 (n <= 0, empty x), -20016
 * (dt <= 0), -20140 (order < 1); x emptied on a code. Within 1e-12 of
 * scipy.signal.diric. */
int32_t PeriodicSincH(HostArrayHandle x, int32_t n, int32_t order, double amplitude, double dt, double delay);
/* AperiodTriangleH: one triangle of the given width peaking at amplitude
 * at symmetry * width from its start (caller times measured from its
 * centre), 0 outside; times as PeriodicSincH. Codes: -20003, -20016,
 * -20140 (width <= 0), -20053 (symmetry outside [0, 1]). Within 1e-12
 * absolute of the closed form (tests). */
int32_t AperiodTriangleH(HostArrayHandle x, int32_t n, double amplitude, double delay, double dt, double width,
                         double symmetry);
/* GaussMonopulseH: 2 sqrt(e) amplitude u exp(-2 u^2), u = pi frequency t
 * (extremes +-amplitude), times as PeriodicSincH. Codes: -20003, -20016,
 * -20140 (frequency <= 0). Within 1e-12 absolute of the closed form
 * (tests). */
int32_t GaussMonopulseH(HostArrayHandle x, int32_t n, double dt, double delay, double frequency,
                        double amplitude);
/* GaussPulseH: amplitude exp(-5 bw^2 u^2 / (ln 10 attenuation)) cos(2u),
 * u = pi frequency t, times as PeriodicSincH. Codes: -20003, -20016,
 * -20140 (frequency, bandwidth or attenuation <= 0). Within 1e-12 of
 * scipy.signal.gausspulse with bwr = -attenuation. */
int32_t GaussPulseH(HostArrayHandle x, int32_t n, double amplitude, double delay, double dt, double frequency,
                    double bandwidth, double attenuation);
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
 * unitVector_head and unitVector80_head store the code in *err and return 0.
 * vectorNormH / CxVectorNormH: the p-norm of float64 / complex float64 x
 *   (x unchanged), the code returned. unitVector80_head / CxUnitVector80_head:
 *   the p-norm and x divided by it in place; unitVector_head /
 *   CxUnitVector_head are those with p = 2. The Cx heads return the code. */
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
/* LinEv: x = m x + b on every element of a 2-D float64 array, in place
 * (one multiplication and one addition, exact to rounding). Returns 0; codes
 * in *err: -20003 empty x, -20001 a failed resize (x emptied). */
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
 * 3-D: v with size words s0, s1, s2 at bytes 0, 4, 8 and its values from
 *   byte 16 as s2 planes of s0 rows of s1 values (element (k, i, j) at
 *   (k s0 + i) s1 + j); d[0] along a row, d[1] between rows, d[2] between
 *   planes.
 * Codes: -20003 empty y; -20008 too few samples for the method, or a 2-D or
 * 3-D size of 2 or less; -20006 fewer than two spacings (2-D); -20007 fewer
 * than three (3-D); -20061 method out of range; -20001 no memory. The
 * result is NaN on every failure. NumerIntegration_head stores the code in
 * *err and returns 0; the others return it. Accuracy: the rules match
 * scipy's trapezoid and simpson(even='first') to 2.6e-16 relative and its
 * newton_cotes weights per panel.
 * NumerIntegration_head / NumerIntegration_2017_head: 1-D, y with spacing
 *   *dt and rule *method, leftovers at the end / at the start; the _2017
 *   head returns the code.
 * NumerIntegration2D_head / NumerIntegration2D_2017_head: 2-D, the older /
 *   _2017 treatment of leftover intervals along each axis.
 * NumerIntegration3D_head / NumerIntegration3D_2017_head: the same in 3-D. */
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
 * within 3.3e-16 of the magnitude (300000 random points).
 * RectToPolar1D_head: x, y replaced by magnitude, phase.
 * PolarToRect1D_head: magnitude, phase replaced by x, y. */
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
 * the matrix is emptied on any failure).
 * Euler2Direction2011_head: matrix (resized to 3 x 3) from the angles a, b, c
 *   in the given convention; Euler2Direction_head: the same in convention 10
 *   (ZXZ). Direction2Euler2011_head: *a, *b, *c from a 3 x 3 matrix in the
 *   given convention; Direction2Euler_head: convention 10. All return the
 *   code. */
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
/* CartesianShift3D_head: (ox, oy, oz) = (x + dx, y + dy, z + dz), exact to
 * rounding. Codes: -20003 empty x, -20008 y or z of another length
 * (outputs untouched), -20001 failed resize (outputs emptied). */
int32_t CartesianShift3D_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z, HostArrayHandle ox,
                              HostArrayHandle oy, HostArrayHandle oz, double dx, double dy, double dz);
/* CoordRotationEuler2011_head: (ox, oy, oz) = R (x, y, z) for every point,
 * R the frame rotation of the Euler angles a, b, c (radians) in the given
 * convention 0..11 (see the Euler angle functions above). Codes: -20003
 * empty x, -20008 lengths differ, -20061 convention outside 0..11, -20001
 * failed resize. R is within 3.3e-16 per entry of scipy's rotation matrix
 * (see the Euler angle functions); each point is three dot products with it. */
int32_t CoordRotationEuler2011_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z, int32_t convention,
                                    HostArrayHandle ox, HostArrayHandle oy, HostArrayHandle oz, double a, double b,
                                    double c);
/* CoordRotationEuler_head: CoordRotationEuler2011_head with convention 10
 * (ZXZ); same codes and accuracy. */
int32_t CoordRotationEuler_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z, HostArrayHandle ox,
                                HostArrayHandle oy, HostArrayHandle oz, double a, double b, double c);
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

/* Convolution: out = x * h (real). Returns 0; the code goes to *error (cleared on entry).
 * *algorithm null reads as 0. */
int32_t Convolution(HostArrayHandle x, HostArrayHandle h, HostArrayHandle out, int32_t *algorithm,
                    int32_t *error);
/* CxConvolution: complex convolution (correlate 0) or cross-correlation (correlate non-zero,
 * normalisation as above, read unsigned). Returns the code; an empty x or y
 * gives -20003 with out untouched; a failed resize returns the host's status
 * with out emptied. */
int32_t CxConvolution(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t algorithm,
                      int32_t correlate, int32_t normalisation);
/* Real cross-correlation with a normalisation; returns 0, code in *error. */
int32_t Rxy80(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t *algorithm, int32_t normalisation,
              int32_t *error);
/* Rxy80 with normalisation 0. */
/* Rxy: out = the real cross-correlation of x and y (lengths n and m, n+m-1
 * lags), unnormalised (Rxy80 with normalisation 0); algorithm 0 direct sums,
 * 1 FFT, null reads as 0. Returns 0, code in *error (cleared on entry):
 * -20003 empty x or y, -20061 algorithm out of range, -20001 memory or a
 * failed resize. Within 2e-15 of the largest output against numpy. */
int32_t Rxy(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t *algorithm, int32_t *error);
/* x (n samples) replaced by its 2n-1 autocorrelation lags (FFT route, one
 * forward transform). Returns 0, code in *error (cleared on entry). Every
 * argument is checked first: an empty x (-20003), a normalisation outside
 * 0..2 (-20061), 2n-1 beyond int32 (-20010) and a failed scratch copy
 * (-20001) leave x untouched; a failed resize of x gives -20001 and nothing
 * is computed. x is not emptied on failure. */
int32_t AutoCorrelation80(HostArrayHandle x, int32_t normalisation, int32_t *error);
/* AutoCorrelation80 with normalisation 0. */
/* AutoCorrelation: x (n samples) replaced by its 2n-1 unnormalised
 * autocorrelation lags (AutoCorrelation80 with normalisation 0, FFT route).
 * Returns 0, code in *error: -20003 empty x, -20010 2n-1 beyond int32,
 * -20001 memory or a failed resize; x is not emptied on a code. Within
 * 2e-15 of the largest output against numpy (correlations above). */
int32_t AutoCorrelation(HostArrayHandle x, int32_t *error);
/* Deconvolution: y (n samples) replaced by the K = n-m+1 samples of x with y = x * h (h of m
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
 * 1e-15 of the largest output by either algorithm.
 * Convolve_2DH / CxConvolve_2DH: the convolution of float64 / complex
 *   float64 matrices in the given mode. Correlation_2DH / CxCorrelation_2DH:
 *   the full correlation (no mode argument). */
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
 * give infinite or NaN values without an error. A null phase reads as NaN.
 * ReComplexModulatorH: real x into the complex float64 out.
 * CxComplexModulatorH: complex float64 x modulated in place, no resize. */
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
 * the bits of one call. ReCascadedMovingAverageH works on float64 x with
 * float64 acc and history; CxCascadedMovingAverageH on complex float64 x
 * with complex acc and history. Sums are formed by adding the new value and
 * subtracting the oldest (exact for integer-valued data; rounding otherwise
 * grows with the block count, no figure measured). */
int32_t ReCascadedMovingAverageH(HostArrayHandle x, int32_t K, int32_t L, HostArrayHandle acc,
                                 HostArrayHandle history, int32_t *position, int32_t reset);
int32_t CxCascadedMovingAverageH(HostArrayHandle x, int32_t K, int32_t L, HostArrayHandle acc,
                                 HostArrayHandle history, int32_t *position, int32_t reset);

/* Decimated moving sums, in place on x: every D samples become one sum, the
 * *outCount completed sums written to x's first elements (x keeps its size).
 * *acc and *count (0..D-1) carry the partial block; reset non-zero clears
 * them first, and so does a count outside 0..D-1. D < 2: *outCount = n and x
 * unchanged. Always 0. Blocks give the bits of one call.
 * ReDecimatedMovingAverageH: float64 x and *acc; CxDecimatedMovingAverageH:
 * complex float64 x and *acc. Each output is a plain running sum of D
 * inputs (exact to the rounding of D - 1 additions). */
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
/* DCT_1DH_IDP, InvDCT_1DH_IDP, DST_1DH_IDP: DCT_1DH, InvDCT_1DH and DST_1DH
 * with the call site's table in an _IDP record; same arguments, codes and
 * accuracy. */
int32_t DCT_1DH(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell);
int32_t InvDCT_1DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t DST_1DH(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell);
int32_t InvDST_1DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t DCT_1DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell);
int32_t InvDCT_1DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
int32_t DST_1DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t count, InstanceCell *cell);
/* InvDST_1DH_IDP: out = the inverse DST-I of y, (2/(N+1)) sum_n y[n]
 * sin(pi (n+1)(k+1)/(N+1)), N = y's length; the FFT table of 2N+2 kept in
 * the cell's record (released by TransformUnreserveProc). Codes: -20003
 * empty y, -20001 memory or table, a failed resize the host's status; out
 * emptied on a code. Accuracy as InvDST_1DH (forward then inverse returns x
 * to 1e-14). */
int32_t InvDST_1DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);

/* Two-dimensional DCT-II / DST-I of a row-major matrix, separable (every
 * row, then every column; the inverse DCT every column, then every row).
 * The forward heads cut or zero-pad x's top-left block to rows x cols
 * (x's own size where rows or cols < 1); the inverse heads keep y's size.
 * The plain forms take one cell for the rows length and one for the columns
 * length; the _IDP forms keep both in one record (rows length first).
 * Codes as the one-dimensional heads; an input with no row or column gives
 * -20003, a block of more than INT32_MAX elements -20001.
 * DCT_2DH: the 2-D orthonormal DCT-II (accuracy: each pass as DCT_1DH);
 * DCT_2DH_IDP: the same with both tables in one _IDP record. */
int32_t DCT_2DH(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols, InstanceCell *rowsCell,
                InstanceCell *colsCell);
int32_t InvDCT_2DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *rowsCell, InstanceCell *colsCell);
int32_t DST_2DH(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols, InstanceCell *rowsCell,
                InstanceCell *colsCell);
int32_t InvDST_2DH(HostArrayHandle y, HostArrayHandle out, InstanceCell *rowsCell, InstanceCell *colsCell);
int32_t DCT_2DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols, InstanceCell *cell);
/* InvDCT_2DH_IDP: out = the 2-D orthonormal DCT-III of the row-major y
 * (every column, then every row), y's own size; both FFT tables in the
 * cell's record. Codes as InvDCT_2DH: -20003 no row or column, -20001
 * memory, a table or more than INT32_MAX elements, a failed resize the
 * host's status. Each pass is the one-dimensional inverse DCT (accuracy as
 * InvDCT_1DH). */
int32_t InvDCT_2DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);
/* DST_2DH_IDP: out = the 2-D unscaled DST-I of x's top-left block cut or
 * zero-padded to rows x cols (x's size where rows or cols < 1), every row
 * then every column; both FFT tables in the cell's record. Codes as
 * DST_2DH. Each pass is the one-dimensional DST-I (accuracy as DST_1DH). */
int32_t DST_2DH_IDP(HostArrayHandle x, HostArrayHandle out, int32_t rows, int32_t cols, InstanceCell *cell);
/* InvDST_2DH_IDP: the inverse of DST_2DH_IDP on y's own size (the 2-D
 * DST-I scaled by 4/((R+1)(C+1))); both tables in the cell's record. Codes
 * as InvDST_2DH. Each pass is the one-dimensional inverse (accuracy as
 * InvDST_1DH). */
int32_t InvDST_2DH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell);

/* ---- Measurement: state levels, transitions, pulses, cycles ----------- */

/* A waveform is (t0, dt, Y): sample i of the float64 array Y lies at time
 * t0 + i*dt. The state levels come from a histogram of `bins` bins
 * (method 0: the modes of its lower and upper 40%, at bin centres), from the
 * extremes (method 1, peak), or per level from the mode when it holds more
 * than 5% of the samples and from the extreme otherwise (method 2, auto).
 * Reference levels in percent are converted as level*amplitude/100 + low
 * state. Positions are interpolated linearly between samples.
 *
 * Heads with a cell keep a histogram scratch for their call site: the plain
 * forms in a record registered with RTSetCleanupProc, the _IDP forms in a
 * record released by MeasurementUnreserveProc. The scratch holds
 * min(bins, samples) counts and the histogram's work is bounded by the
 * samples, so any bin count up to INT32_MAX is served on a short waveform
 * (with more bins than samples, only the occupied bins are counted). After a failure every double
 * output is 0 (not NaN); the record and settings checks return at once and
 * write nothing. strictMode (0 or 1, else -20061): 1 makes the auto method
 * decide both levels together, takes histogram levels for the aberrations
 * when the levels came from the extremes, and bounds the aberration regions
 * to three transition durations.
 *
 * Codes: -20001 scratch; -20061 strictMode; -20308 too few mid crossings for
 * pulse N; -20309 no extent (max - min not > 0) or peak amplitude 0;
 * -20310 fewer than N edges of the polarity; -20311 edge or crossing records;
 * -20312 empty waveform, a NaN first sample, or an empty aberration region;
 * -20313 reference levels out of order; -20315 dt not > 0 (pulses, cycles
 * and measurements_fetch also refuse a NaN or infinite dt); -20316 method
 * > 2; -20317 bins < 1; -20319 cycle shorter than half a sample; -20323
 * N < 1; -20326 transition duration not > 0; -20331 levels or settings
 * record null; +20021 a mode holds less than 5% of the samples (results
 * stand).
 *
 * Accuracy: state levels equal an independent numpy histogram of the same
 * bins to 1e-12 (tests/reference/measurement_levels.py); on a finely
 * sampled trapezoid pulse train, crossing times, durations, widths and
 * periods are within 1e-9 of the analytic values (linear interpolation is
 * exact on linear edges), aberrations within 1e-9 percent. */
#ifndef ANALYSIS_MEASUREMENT_RECORDS_DEFINED
#define ANALYSIS_MEASUREMENT_RECORDS_DEFINED
/* Reference levels (32 bytes): units 0 absolute, any other value percent of
 * the amplitude above the low state level. */
typedef struct ReferenceLevels {
    double high;
    double mid;
    double low;
    uint16_t units;
} ReferenceLevels;

/* State-level settings: method 0 histogram, 1 peak, 2 auto; bins >= 1. */
typedef struct StateLevelSettings {
    uint32_t method;
    int32_t bins;
} StateLevelSettings;
#endif

/* Releases the scratch an _IDP measurement head keeps in its cell and
 * clears the cell; always 0. */
int32_t MeasurementUnreserveProc(InstanceCell *cell);

/* StateLevels: high and low state levels and their difference (amplitude).
 * bins < 1: -20317 before anything else. t0 is not used. StateLevels_IDP:
 * the same with the scratch in an _IDP record (MeasurementUnreserveProc).
 * Both return the code. */
int32_t StateLevels(HostArrayHandle Y, uint32_t method, int32_t bins, InstanceCell *cell, double *high, double *low,
                    double *amplitude, uint32_t strictMode, double t0, double dt);
int32_t StateLevels_IDP(HostArrayHandle Y, uint32_t method, int32_t bins, InstanceCell *cell, double *high,
                        double *low, double *amplitude, uint32_t strictMode, double t0, double dt);

/* TransMeas: edge N (from 1) of the polarity (1 rising, 0 falling; other values match
 * no edge): slewRate = (high ref - low ref)/duration, duration between the
 * first and second reference crossings (low then high for a rising edge),
 * their times, the absolute reference levels used, and the aberrations
 * before and after the edge beyond the state bands (state level +- half a
 * bin), in percent of the amplitude. The caller's levels record is never
 * changed. Checks: -20331, -20317, -20316, -20001, then the core.
 * TransMeas_IDP: the same with the scratch in an _IDP record. */
int32_t TransMeas(HostArrayHandle Y, uint16_t polarity, int32_t N, ReferenceLevels *levels,
                  StateLevelSettings *settings, InstanceCell *cell, double *slewRate, double *duration,
                  double *firstCrossing, double *secondCrossing, double *lowRef, double *midRef, double *highRef,
                  double *preBelow, double *preAbove, double *postBelow, double *postAbove, uint32_t strictMode,
                  double t0, double dt);
int32_t TransMeas_IDP(HostArrayHandle Y, uint16_t polarity, int32_t N, ReferenceLevels *levels,
                      StateLevelSettings *settings, InstanceCell *cell, double *slewRate, double *duration,
                      double *firstCrossing, double *secondCrossing, double *lowRef, double *midRef, double *highRef,
                      double *preBelow, double *preAbove, double *postBelow, double *postAbove, uint32_t strictMode,
                      double t0, double dt);

/* Pulse N (from 1) of the polarity (1 positive, 0 negative) between
 * crossings of the middle reference level with hysteresis min(high - mid,
 * mid - low): width, period (to the crossing 2N), duty cycle width/period
 * (a fraction) and centre time, with the absolute reference levels used.
 * singlePulse non-zero: the waveform may end after the pulse; period and
 * duty cycle are 0. The levels record is never changed. PulseMeas is
 * PulseMeasEx with singlePulse 0. PulseMeasEx_IDP: PulseMeasEx with the
 * scratch in an _IDP record (MeasurementUnreserveProc). */
int32_t PulseMeasEx(HostArrayHandle Y, uint16_t polarity, uint16_t singlePulse, int32_t N, ReferenceLevels *levels,
                    StateLevelSettings *settings, InstanceCell *cell, double *period, double *width,
                    double *dutyCycle, double *centre, double *lowRef, double *midRef, double *highRef,
                    uint32_t strictMode, double t0, double dt);
int32_t PulseMeasEx_IDP(HostArrayHandle Y, uint16_t polarity, uint16_t singlePulse, int32_t N,
                        ReferenceLevels *levels, StateLevelSettings *settings, InstanceCell *cell, double *period,
                        double *width, double *dutyCycle, double *centre, double *lowRef, double *midRef,
                        double *highRef, uint32_t strictMode, double t0, double dt);
/* PulseMeas: PulseMeasEx with singlePulse 0: period, width, duty cycle and
 * centre of pulse N of the polarity, and the reference levels used; same
 * arguments, codes and accuracy as PulseMeasEx. */
int32_t PulseMeas(HostArrayHandle Y, uint16_t polarity, int32_t N, ReferenceLevels *levels,
                  StateLevelSettings *settings, InstanceCell *cell, double *period, double *width, double *dutyCycle,
                  double *centre, double *lowRef, double *midRef, double *highRef, uint32_t strictMode, double t0,
                  double dt);

/* CycleRMSAverage: mean and RMS over cycle N: from mid crossing 2N-2 (either direction) for
 * one period, over round(period/dt) samples (moved back to end at the last
 * sample when needed), with the cycle's start and end times and the
 * absolute reference levels used. The levels record is never changed.
 * Mean and RMS are sums over the cycle's samples: on a sampled sine of
 * whole cycles both are within 1e-12 of the closed forms (tests/measurement).
 * CycleRMSAverage_IDP: the
 * same with the scratch in an _IDP record (MeasurementUnreserveProc). */
int32_t CycleRMSAverage(HostArrayHandle Y, int32_t N, ReferenceLevels *levels, StateLevelSettings *settings,
                        InstanceCell *cell, double *mean, double *rms, double *startTime, double *endTime,
                        double *lowRef, double *midRef, double *highRef, uint32_t strictMode, double t0, double dt);
int32_t CycleRMSAverage_IDP(HostArrayHandle Y, int32_t N, ReferenceLevels *levels, StateLevelSettings *settings,
                            InstanceCell *cell, double *mean, double *rms, double *startTime, double *endTime,
                            double *lowRef, double *midRef, double *highRef, uint32_t strictMode, double t0,
                            double dt);

/* measurements_create, measurements_clear, measurements_destroy: no
 * measurement object exists; these ignore their argument (create writes
 * nothing to *object) and return 0. */
int32_t measurements_create(void **object);
int32_t measurements_clear(void *object);
int32_t measurements_destroy(void *object);

/* measurements_fetch: one measurement of the n samples at x, selected by id: 0 min, 1 max,
 * 2 max - min, 3/4/5 histogram low/high/amplitude, 6/7/8 auto high/low/
 * amplitude, 9/10/11 absolute low/mid/high reference, 12 hysteresis (written
 * even when negative, then -20313), 13 RMS, 14 mean, 15 period and 16
 * frequency of positive pulse N, 17/18 RMS/mean of cycle N, 19/20 falling/
 * rising edge duration, 21 root sum of squares, 22/23 positive/negative
 * width, 24/25 positive/negative duty cycle, 26/27 preshoot of rising/
 * falling edge, 28/29 overshoot of rising/falling edge (percent), 30/31
 * positive/negative pulse centre, 32/33 rising/falling slew rate. Ids 17 to
 * 20 and 26 to 33 write the two times of the cycle or edge into times[0] and
 * times[2] (0 otherwise and after a failure; times[1] is never written; a
 * null times or result is skipped). An id above 33 computes nothing, leaves
 * the result alone and returns 0. After a failure the result is 0, except
 * that ids 9 to 12 write nothing when the percent conversion fails. The
 * object is not used. Checks: -20312 (n < 1), -20315, -20312 (x null),
 * -20331, -20317, -20316, -20001. */
int32_t measurements_fetch(void *object, uint32_t id, const ReferenceLevels *levels,
                           const StateLevelSettings *settings, int32_t N, const double *x, int32_t n, double *result,
                           double *times, double t0, double dt);

/* MultipleToneMeasurements: the strongest tones of the first n samples of
 * X: the signal is scaled by 2 sqrt(2)/n, Hann-windowed (periodic) and
 * transformed; local maxima of the first (n+1)/2 bins at or above
 * level/(1.6 sqrt(2)) are candidates (the maxTones largest kept); each is
 * refined from the closed-form spectrum of a Hann-windowed tone, the
 * modelled leakage of the other tones subtracted, in
 * up to ten passes until no tone changes by 0.1%. Tones whose amplitude is at
 * least level are reported: frequency in cycles per unit of time (dt),
 * amplitude peak, phase of a sine in degrees (-90 to 270), sorted by
 * amplitude, largest first (sortSelector 1), or by frequency, lowest first
 * (any other value). found receives their number on every path (0 unless
 * tones were reported). recordMode 0: no record; 1 the input, 2 the found
 * tones, 3 the input minus the found tones, with the record's spectrum in dB
 * in the first (n+1)/2 bins of spectrum; recordDt = dt, spectrumF0 = 0,
 * spectrumDf = 1/(n dt). maxTones 0 returns 0 and touches nothing else.
 *
 * Codes: -20003 n < 1; -20059 maxTones < 0; -20008 n above X's length;
 * -20007 n < 5 (fewer than 3 analysed bins); -20016 dt not > 0 (NaN too);
 * -20061 recordMode > 3; -20001 FFT table or scratch; a failed resize
 * returns the host's status. Every failure empties the five arrays.
 *
 * Accuracy (tests/measurement/multitone_test.cpp, 10^4 samples, one to five
 * tones on and between bins, hundreds of bins apart): frequency within
 * 2e-12 relative, amplitude 1e-10 relative, phase 5e-7 degree. */
int32_t MultipleToneMeasurements(HostArrayHandle X, int32_t n, int32_t sortSelector, uint32_t recordMode,
                                 int32_t maxTones, int32_t *found, HostArrayHandle frequencies,
                                 HostArrayHandle amplitudes, HostArrayHandle phases, HostArrayHandle record,
                                 double *recordDt, HostArrayHandle spectrum, double *spectrumF0, double *spectrumDf,
                                 double dt, double level);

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
 * largest bin. ReDZTH / CxDZTH take float64 / complex float64 x;
 * ReDZTH_IDP / CxDZTH_IDP are the same with the table in an _IDP record. */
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
 * Accuracy: LAPACK-style scaled residuals (1-norms), measured on random,
 * graded (twelve decades) and ill-conditioned (cond ~1e12) real matrices of
 * order 1 to 500 (Givens up to 200); tests/linalg holds every factorisation
 * of both element types to LAPACK's own test bound of 30:
 *   product       |C - AB| / (|A| |B| n eps)       peak 0.034
 *   LU            |PA - LU| / (|A| n eps)          peak 0.051
 *   Cholesky      |A - R^T R| / (|A| n eps)        peak 0.098
 *   Householder   |A - QR| / (|A| n eps)           peak 0.18; |I - Q^T Q| / (n eps) peak 0.55
 *   Hessenberg    |A - Q H Q^T| / (|A| n eps)      peak 0.25
 *   Givens, fast Givens  |A - QR| / (|A| n eps)    peak 0.42 */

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

/* xerbla_: LAPACK's argument-error handler, replacing the provider's (which stops the
 * process): records the routine and argument for the calling thread and
 * returns; the core then reports -20999. Not for callers. */
void xerbla_(const char *name, const int32_t *info, size_t nameLength);

/* MatrixMulAligned_head, MatrixMul_head (float64); AxBCxAlignedQRB, AxBCxQRB
 * (complex float64): C = A B (err form; complex: no conjugation). columns(A) != rows(B):
 * -20039; a negative size word: -20004. A zero inner dimension gives a C of
 * zeros; zero rows or columns give an output whose size words say so. flag
 * non-zero: computed on 32-byte-aligned copies (same values). The complex
 * product ignores the flag. The forwarders MatrixMul_head and AxBCxQRB pass
 * flag 0. Accuracy: the product residual above (peak 0.034). */
int32_t MatrixMulAligned_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t flag, int32_t *err);
int32_t MatrixMul_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t *err);
int32_t AxBCxAlignedQRB(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t flag, int32_t *err);
int32_t AxBCxQRB(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t *err);
/* vectxAAligned_head, vectxA_head (float64); CxVectxAAligned_head,
 * CxVectxA_head (complex float64): y = x A for the row vector x (code form;
 * a failed resize returns the host's status). Negative size: -20004; length(x) != rows(A): -20039;
 * rows(A) * columns(A) = 0: y emptied, 0. flag non-zero: aligned copies
 * (same values); the forms without flag pass 0. Accuracy: the product
 * residual above (peak 0.034). */
int32_t vectxAAligned_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y, int32_t flag);
int32_t vectxA_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y);
int32_t CxVectxAAligned_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y, int32_t flag);
int32_t CxVectxA_head(HostArrayHandle x, HostArrayHandle a, HostArrayHandle y);
/* AxVectAligned_head, AxVect_head (float64); AxVectorCxAligned, AxVectorCx
 * (complex float64): y = A x (err form). columns(A) != length(x): -20039; negative size:
 * -20004; an empty A: y emptied, 0. AxVectorCxAligned (and AxVectorCx)
 * return 0 on every path, the code in *err only. The forms without flag
 * pass 0. Accuracy: the product residual above (peak 0.034). */
int32_t AxVectAligned_head(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t flag, int32_t *err);
int32_t AxVect_head(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t *err);
int32_t AxVectorCxAligned(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t flag, int32_t *err);
int32_t AxVectorCx(HostArrayHandle a, HostArrayHandle x, HostArrayHandle y, int32_t *err);
/* Transpose_head: B = A^T of float64 A (code form); CxTranspose_head:
 * B = A^H of complex float64 A (err form: the imaginary parts' sign bits
 * flipped, so real elements get -0 imaginary parts). An empty A: -20003.
 * Exact (copies). */
int32_t Transpose_head(HostArrayHandle a, HostArrayHandle b);
int32_t CxTranspose_head(HostArrayHandle a, HostArrayHandle b, int32_t *err);
/* DotProduct_head (float64), DotprodCx (complex float64): the sum of x_i y_i
 * (err form; complex: unconjugated). Lengths differ: -20002;
 * empty: -20003; the result is NaN on failure (both parts). One BLAS dot
 * (rounding of n products and sums; no separate figure measured). */
int32_t DotProduct_head(HostArrayHandle x, HostArrayHandle y, double *result, int32_t *err);
int32_t DotprodCx(HostArrayHandle x, HostArrayHandle y, AnalysisComplex *result, int32_t *err);
/* OuterProd_head (float64), OuterProdCx_head (complex float64): M[i][j] =
 * x_i y_j, length(x) x length(y) (err form; no conjugation). Empty: -20003.
 * Each entry one product (exact to its rounding). */
int32_t OuterProd_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle m, int32_t *err);
int32_t OuterProdCx_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle m, int32_t *err);
/* KroneckerProd_H (float64), CxKroneckerProd_H (complex float64):
 * K = A kron B, (rows(A) rows(B)) x (columns(A) columns(B)) (code form;
 * a failed resize gives -20001). Any dimension below 1: -20003. Each entry
 * one product (exact to its rounding). */
int32_t KroneckerProd_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle k);
int32_t CxKroneckerProd_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle k);
/* Trace_head (float64), CxTrace_head (complex float64): the sum of the
 * leading diagonal, min(rows, columns) terms (err form). Empty: -20003, NaN
 * result. Summed in index order (no separate figure measured). */
int32_t Trace_head(HostArrayHandle a, double *result, int32_t *err);
int32_t CxTrace_head(HostArrayHandle a, AnalysisComplex *result, int32_t *err);

/* LU_head (float64), CxLU_head (complex float64): LU with partial pivoting
 * of the m x n A in place (err form): unit lower L
 * below the diagonal, U on and above it, P A = L U. pivots (int32, m
 * entries): entry i below min(m, n) is the 0-based row interchanged with row
 * i at step i (applied in order), entries n..m-1 their own index; *parity 0
 * for an even, 1 for an odd number of interchanges. Empty: -20003; an
 * exactly zero pivot: +20003 with the factors. CxLU_head also refuses Inf
 * and NaN elements with -20068. Accuracy: LU residual above (peak 0.051). */
int32_t LU_head(HostArrayHandle a, HostArrayHandle pivots, int32_t *parity, int32_t *err);
int32_t CxLU_head(HostArrayHandle a, HostArrayHandle pivots, int32_t *parity, int32_t *err);
/* FullCholesky_head (float64), CxFullCholesky_head (complex float64):
 * Cholesky A = R^T R (complex R^H R) in place, R upper with zeros below
 * (err form; the code is also the result). Not square: -20040; empty:
 * -20003; not positive definite: -20071. Accuracy: the Cholesky residual
 * above (peak 0.098). */
int32_t FullCholesky_head(HostArrayHandle a, int32_t *err);
int32_t CxFullCholesky_head(HostArrayHandle a, int32_t *err);
/* Cholesky_head (float64), CxCholesky_head (complex float64): packed
 * Cholesky in place: the packed lower triangle (n(n+1)/2 elements,
 * column by column) becomes the lower factor L of A = L L^T (L L^H) (err
 * form, result 0). Length below 1: -20003; not n(n+1)/2: -20040; -20071.
 * Accuracy: the Cholesky residual above (peak 0.098). */
int32_t Cholesky_head(HostArrayHandle a, int32_t *err);
int32_t CxCholesky_head(HostArrayHandle a, int32_t *err);
/* TriDiagLU_head: LU of the tridiagonal matrix (dl n-1, d n, du n-1) as LAPACK's dgttrf
 * leaves it (code form; a failed resize gives -20001): dl, d, du are
 * replaced by the factors, du2 (n-2) and ipiv (int32, n, 1-based: entry i
 * is i+1 or i+2) are written. n below 3: -20007; other lengths: -20008; an
 * exactly zero pivot: +20003 with the complete factors in all five arrays. */
int32_t TriDiagLU_head(HostArrayHandle dl, HostArrayHandle d, HostArrayHandle du, HostArrayHandle du2,
                       HostArrayHandle ipiv);
/* MatrixBalance_head (float64), CxMatrixBalance_head (complex float64):
 * balancing of the square A in place (code form; a failed resize returns the
 * host's status). job 0 none, 1 permute, 2 scale, 3 both; *ilo, *ihi 0-based
 * (written on success only); scale (n) as LAPACK's dgebal returns it.
 * Empty: -20003; not square: -20040; job: -20061; Inf or NaN: -20068.
 * Scaling is by powers of two, so the balanced matrix is exact. */
int32_t MatrixBalance_head(HostArrayHandle a, int32_t job, int32_t *ilo, int32_t *ihi, HostArrayHandle scale);
int32_t CxMatrixBalance_head(HostArrayHandle a, int32_t job, int32_t *ilo, int32_t *ihi, HostArrayHandle scale);

/* QRDecH (float64), CxQRDecH (complex float64): Householder QR (code form;
 * a failed resize returns the host's status).
 * qOption 0: Q m x m, R m x n; 1: Q m x k, R k x n; 2: Q empty, R k x n
 * (k = min(m, n)). pivot non-zero: column pivoting with P the n x n int32
 * permutation matrix, A P = Q R; otherwise P is emptied. Empty: -20003;
 * qOption: -20061; Inf or NaN: -20068. A is not written. Accuracy: the
 * Householder residuals above (peak 0.18, orthogonality 0.55). */
int32_t QRDecH(HostArrayHandle a, int32_t pivot, int32_t qOption, HostArrayHandle p, HostArrayHandle q,
               HostArrayHandle r);
int32_t CxQRDecH(HostArrayHandle a, int32_t pivot, int32_t qOption, HostArrayHandle p, HostArrayHandle q,
                 HostArrayHandle r);
/* qrd_head (float64), Cxqrd_head (complex float64): full-size QR, Q m x m,
 * R m x n (err form). *method 0 Householder (Inf or
 * NaN: -20068), 1 Givens rotations, 2 fast Givens transformations, other
 * -20061. The complex head reads the method and always uses Householder.
 * Accuracy: Householder peak 0.18, Givens and fast Givens peak 0.42. */
int32_t qrd_head(HostArrayHandle a, int32_t *method, HostArrayHandle q, HostArrayHandle r, int32_t *err);
int32_t Cxqrd_head(HostArrayHandle a, int32_t *method, HostArrayHandle q, HostArrayHandle r, int32_t *err);
/* Hessenberg_head (float64), CxHessenberg_head (complex float64):
 * Hessenberg reduction A = Q H Q^T (Q H Q^H) over rows and columns ilo..ihi
 * (0-based); H replaces A, Q (n x n) is written (code form; a failed resize
 * returns the host's status). Not square: -20040; empty: -20003; ilo, ihi
 * out of order or range: -20017; Inf or NaN: -20068. Accuracy: the
 * Hessenberg residual above (peak 0.25). */
int32_t Hessenberg_head(HostArrayHandle a, int32_t ilo, int32_t ihi, HostArrayHandle q);
int32_t CxHessenberg_head(HostArrayHandle a, int32_t ilo, int32_t ihi, HostArrayHandle q);

/* SpecialMatrix_head (float64), CxSpecialMatrix_head (complex float64):
 * special matrices (err form): *kind 0 identity n x n (*n), 1 diagonal of x,
 * 2 Toeplitz (first column x, first row y; y[0] not read), 3 Vandermonde
 * (M[i][j] = x_i^(len-1-j)), 4 companion of x (highest power first,
 * (len-1) x (len-1)); other kinds -20061. An empty size: -20003 (companion:
 * -20006). Entries are copies, except the Vandermonde powers (repeated
 * products, no separate figure measured). */
int32_t SpecialMatrix_head(int32_t *kind, int32_t *n, HostArrayHandle x, HostArrayHandle y, HostArrayHandle m,
                           int32_t *err);
int32_t CxSpecialMatrix_head(int32_t *kind, int32_t *n, HostArrayHandle x, HostArrayHandle y, HostArrayHandle m,
                             int32_t *err);
/* InitialMatrixH (float64), CxInitialMatrixH (complex float64): a rows x
 * columns matrix of zeros (code form; -20001 on a failed resize or
 * allocation). rows or columns below 1: -20003. Exact. */
int32_t InitialMatrixH(int32_t rows, int32_t cols, HostArrayHandle m);
int32_t CxInitialMatrixH(int32_t rows, int32_t cols, HostArrayHandle m);
/* Matrix_to_Compact_head (float64), CxMatrix_to_Compact_head (complex
 * float64): full n x n matrix to packed triangle of *kind (0 lower, 1
 * upper, 2 symmetric: lower) (err form). kind: -20061; empty: -20003; not
 * square: -20040 (the complex head checks squareness first). Exact (copies). */
int32_t Matrix_to_Compact_head(HostArrayHandle a, int32_t *kind, HostArrayHandle p, int32_t *err);
int32_t CxMatrix_to_Compact_head(HostArrayHandle a, int32_t *kind, HostArrayHandle p, int32_t *err);
/* Compact_to_Matrix_head (float64), CxCompact_to_Matrix_head (complex
 * float64): packed triangle to full n x n matrix (err form): kind 0 lower,
 * 1 upper (other triangle zero), 2 symmetric (complex: Hermitian). kind:
 * -20061; length below 1: -20003; not n(n+1)/2: -20040. Exact (copies). */
int32_t Compact_to_Matrix_head(PackedMatrix *packed, HostArrayHandle a, int32_t *err);
int32_t CxCompact_to_Matrix_head(PackedMatrix *packed, HostArrayHandle a, int32_t *err);
/* Caller-sized conversions, no resizing: CompactToMatrix_H fills the n x n M
 * symmetric from the packed lower triangle P, MatrixToCompact_H fills P from
 * M's lower triangle. n = rows(M); n below 1: 0, nothing done; M not square
 * or P not n(n+1)/2 elements: -20040, nothing written; else 0. Exact
 * (copies). */
int32_t CompactToMatrix_H(HostArrayHandle m, HostArrayHandle p);
int32_t MatrixToCompact_H(HostArrayHandle m, HostArrayHandle p);

/* AutoCorrMtrxH (float64), CxAutoCorrMtrxH (complex float64): AR correlation
 * matrices of order p (code form; -20001 on a failed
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
 * method: -20999. Accuracy: the worked closed-form examples within 1e-14;
 * blockwise accumulation equals one call over the whole signal to 1e-13
 * (tests/linalg). */
int32_t AutoCorrMtrxH(HostArrayHandle x, HostArrayHandle history, HostArrayHandle r, HostArrayHandle xm, int32_t p,
                      int32_t method, int32_t *count, int32_t *previous);
int32_t CxAutoCorrMtrxH(HostArrayHandle x, HostArrayHandle history, HostArrayHandle r, HostArrayHandle xm, int32_t p,
                        int32_t method, int32_t *count, int32_t *previous);

/* ---- Linear algebra: inverses, solves from factors, structure tests ---- */
/*
 * Conventions, forms and the failure protocol as in the section above.
 * Inverses and vector solves write their result into the handle they read
 * (in and out) and empty it on any failure; no head here resizes on success
 * except TriEqsSetDri_head (X). Heads compute every size check and keep the
 * last that applies unless stated. Codes beyond the section above: -20041
 * singular matrix (zero pivot or diagonal), -20062 eigenvalues did not
 * converge.
 * Accuracy (tests/linalg, random, graded and ill-conditioned matrices up to
 * 200 x 200, real and complex): the ratios ||A X - I||_1 / (n eps ||A||_1
 * ||X||_1) of the inverses and ||A x - b||_1 / (n eps ||A||_1 ||x||_1) of
 * the solves stay below 30 (LAPACK's test bound); measured maxima: LU 0.05,
 * from LU factors 0.05, LU solve 0.03, Cholesky and packed-factor inverses
 * 1.0, packed Cholesky solve 1.04, preallocated Cholesky inverse 0.03,
 * triangular inverses 0.04, triangular solves 0.67. So ||A A^-1 - I|| stays
 * near 2.3e-16 n cond. Determinants agree with mpmath's to 1e-10 relative
 * (the limit of the test entries' own rounding). */

/* InvMatrixLUDri_head (float64), CxInvMatrixLUDri_head (complex float64):
 * inverse by LU (err form). A square, non-empty; singular: -20041. The
 * complex form refuses Inf/NaN (-20068). */
int32_t InvMatrixLUDri_head(HostArrayHandle a, int32_t *err);
int32_t CxInvMatrixLUDri_head(HostArrayHandle a, int32_t *err);
/* InvMatrixChoDri_head (float64), CxInvMatrixChoDri_head (complex float64):
 * inverse of a symmetric (Hermitian) positive-definite A by Cholesky (err
 * form): only the upper triangle is read; the full symmetric (Hermitian)
 * inverse is written. Not positive definite: -20071. */
int32_t InvMatrixChoDri_head(HostArrayHandle a, int32_t *err);
int32_t CxInvMatrixChoDri_head(HostArrayHandle a, int32_t *err);
/* InvMatrixTriDri_head (float64), CxInvMatrixTriDri_head (complex
 * float64): inverse of the lower (*uplo 0) or upper (*uplo 1) triangle of A
 * in place
 * of that triangle; the other triangle keeps its values (err form). *uplo
 * outside 0..1 (null reads 0): -20061; zero diagonal: -20041. */
int32_t InvMatrixTriDri_head(HostArrayHandle a, int32_t *uplo, int32_t *err);
int32_t CxInvMatrixTriDri_head(HostArrayHandle a, int32_t *uplo, int32_t *err);
/* Tri_InvMatrix_head (float64), CxTri_InvMatrix_head (complex float64):
 * inverse of a packed triangle (kind 0 lower, 1 upper) in place of
 * packed->data (err form). Length below 1: -20003; not n(n+1)/2: -20040;
 * kind outside 0..1: -20061; zero diagonal: -20041. */
int32_t Tri_InvMatrix_head(PackedMatrix *packed, int32_t *err);
int32_t CxTri_InvMatrix_head(PackedMatrix *packed, int32_t *err);
/* Cholesky_InvMatrix_head (float64), CxCholesky_InvMatrix_head (complex
 * float64): (L L^T)^-1 ((L L^H)^-1) from the packed lower Cholesky factor L
 * in place:
 * the lower triangle of the inverse, same layout (err form). Zero diagonal
 * of L: -20071 (real), -20041 (complex). */
int32_t Cholesky_InvMatrix_head(HostArrayHandle p, int32_t *err);
int32_t CxCholesky_InvMatrix_head(HostArrayHandle p, int32_t *err);
/* LUInvMatrix_head (float64), CxLUInvMatrix_head (complex float64): inverse
 * from LU factors F (unit lower L below the diagonal, U on and
 * above) and the 0-based interchanges P (int32, n entries, row i exchanged
 * with row P[i] in order) as LU_head leaves them; the inverse replaces F
 * (err form). length(P) != n: -20002; an interchange outside 0..n-1: -20017
 * (checked before LAPACK sees it); zero diagonal of U: -20041. */
int32_t LUInvMatrix_head(HostArrayHandle f, HostArrayHandle p, int32_t *err);
int32_t CxLUInvMatrix_head(HostArrayHandle f, HostArrayHandle p, int32_t *err);
/* PreallocInvMatrixChoDri_H: inverse of the float64 symmetric
 * positive-definite n x n A (n = rows, lower
 * triangle read) in place, with the caller's arrays P (at least n(n+1)/2
 * doubles) and w (at least n doubles) as the only scratch; nothing is
 * allocated or resized (code form). n below 1: 0, nothing written; A not
 * square: -20040, P or w too short: -20002, nothing written; a non-positive
 * pivot: -20071 after the whole pass, A overwritten. */
int32_t PreallocInvMatrixChoDri_H(HostArrayHandle a, HostArrayHandle p, HostArrayHandle w);

/* LULinEqs_head (float64), CxLULinEqs_head (complex float64): A x = b from
 * LU factors F and 0-based interchanges P (as LU_head leaves
 * them); x replaces b (err form). length(P) or length(b) != n: -20002; an
 * interchange outside 0..n-1: -20017; exactly zero diagonal of U: -20041. */
int32_t LULinEqs_head(HostArrayHandle f, HostArrayHandle p, HostArrayHandle b, int32_t *err);
int32_t CxLULinEqs_head(HostArrayHandle f, HostArrayHandle p, HostArrayHandle b, int32_t *err);
/* CholeskyLinEqs_head (float64), CxCholeskyLinEqs_head (complex float64):
 * (L L^T) x = b ((L L^H) x = b) from the packed lower factor L; x replaces b
 * (err form). Packed length below 1: -20003, not n(n+1)/2: -20040;
 * length(b) != n: -20002; a zero diagonal of L: -20041. Own substitution up
 * to order 13 (complex 39), LAPACK above. */
int32_t CholeskyLinEqs_head(HostArrayHandle p, HostArrayHandle b, int32_t *err);
int32_t CxCholeskyLinEqs_head(HostArrayHandle p, HostArrayHandle b, int32_t *err);
/* TriLinEqs_head (float64), CxTriLinEqs_head (complex float64): T x = b for
 * the packed triangle of packed (kind 0 lower, 1 upper); x
 * replaces b (err form). Packed length and b as above; kind outside 0..1:
 * -20061; Inf/NaN: -20068; a diagonal element at or below eps times the
 * largest element in magnitude: -20041. */
int32_t TriLinEqs_head(PackedMatrix *packed, HostArrayHandle b, int32_t *err);
int32_t CxTriLinEqs_head(PackedMatrix *packed, HostArrayHandle b, int32_t *err);
/* TriEqsSetDri_head (float64), CxTriEqsSetDri_head (complex float64):
 * A X = B for the lower (uplo 0) or upper (uplo 1) triangle of the n x n A
 * (the other triangle is not read) and the n x m B; X is resized to n x m
 * (code form; checks in order, first failure wins: -20003 empty A or B,
 * -20040 A not square, -20002 rows(B) != n, -20061 uplo; then as
 * TriLinEqs_head). */
int32_t TriEqsSetDri_head(HostArrayHandle a, int32_t uplo, HostArrayHandle b, HostArrayHandle x);
int32_t CxTriEqsSetDri_head(HostArrayHandle a, int32_t uplo, HostArrayHandle b, HostArrayHandle x);

/* CheckSym_head (float64), CxCheckSym_head (complex float64): symmetry test
 * (code form; *result 1 or 0, set to 0 first). relative != 0:
 * threshold n eps max|a_ij| (tolerance < 0) or n tolerance max|a_ij|;
 * relative 0: the absolute threshold tolerance (0 when not positive). The
 * complex form compares with conjugates when hermitian != 0 (hermitian 1
 * also tests the diagonal's imaginary parts); max|a_ij| is the larger part.
 * -20003 empty, -20040 not square, -20068 Inf/NaN. A yes/no answer from
 * exact comparisons. */
int32_t CheckSym_head(HostArrayHandle a, int32_t relative, int32_t *result, double tolerance);
int32_t CxCheckSym_head(HostArrayHandle a, int32_t relative, int32_t hermitian, int32_t *result, double tolerance);
/* CheckPosdef_head (float64), CxCheckPosdef_head (complex float64):
 * positive definiteness (err form; *result 1 or 0): exact symmetry
 * (Hermitian symmetry) first, then every eigenvalue above eps max|lambda|. */
int32_t CheckPosdef_head(HostArrayHandle a, int32_t *result, int32_t *err);
int32_t CxCheckPosdef_head(HostArrayHandle a, int32_t *result, int32_t *err);
/* CheckPosSemiDef_head (float64), CxCheckPosSemiDef_head (complex float64):
 * positive semi-definiteness with the numerical rank (code form; *result 0
 * and *rank -1 first). s = n eps (tolerance < 0) or n tolerance: symmetric
 * (Hermitian) within s dmax (dmax the largest diagonal element), no
 * diagonal element below -s dmax, every eigenvalue >= -s max|lambda|; rank =
 * the number of eigenvalues above s max|lambda|. -20040 (tested first)
 * not square, -20003 empty, -20068 Inf/NaN. */
int32_t CheckPosSemiDef_head(HostArrayHandle a, int32_t *result, int32_t *rank, double tolerance);
int32_t CxCheckPosSemiDef_head(HostArrayHandle a, int32_t *result, int32_t *rank, double tolerance);
/* Determinant_head (float64), CxDeterminant_head (complex float64):
 * determinant by matrix type *type (err form; NaN on every failure): 0
 * general (LU; singular gives 0), 1 symmetric positive definite (Cholesky of
 * the upper triangle; not positive definite: -20071), 2 and 3 triangular
 * (product of the diagonal), for every order including 2. -20061 type
 * outside 0..3, -20068 Inf/NaN, -20040 not square (wins), -20003 empty.
 * Accuracy: within 1e-10 relative of mpmath (section comment above). */
int32_t Determinant_head(HostArrayHandle a, int32_t *type, double *determinant, int32_t *err);
int32_t CxDeterminant_head(HostArrayHandle a, int32_t *type, AnalysisComplex *determinant, int32_t *err);
/* ---- Polynomials: evaluation, products, roots ------------------------- */

/* Coefficients are in ascending powers: element k multiplies x^k.
 * PolyEv / EvPoly2D: the values of the real polynomial at every point of a
 * 1-D / 2-D float64 array, written over the points (shape kept). Terms with a
 * coefficient exactly 0 are skipped, so a zero coefficient never meets an
 * infinite power. Both return 0; the code goes to err (cleared on entry):
 * -20003 for an empty point or coefficient array, with the points emptied.
 * Accuracy: the running-powers sum, |error| <= n u sum |c_k x^k| (u = 2^-53). */
int32_t PolyEv(HostArrayHandle points, HostArrayHandle coeffs, int32_t *err);
int32_t EvPoly2D(HostArrayHandle points, HostArrayHandle coeffs, int32_t *err);

/* MultiplyPolyH / CxMultiplyPolyH: the product of two real / complex
 * polynomials, na + nb - 1 coefficients (float64 / complex float64), each a
 * compensated (Kahan) sum of the products a[j] b[k-j]. Codes: 0; -20003 an
 * empty input; -20001 memory, a failed resize or a length beyond INT32_MAX.
 * Every failure empties the product. Accuracy: agrees with exact products
 * (mpmath) to 2 ulp of max |c_k| on the test tables. */
int32_t MultiplyPolyH(HostArrayHandle a, HostArrayHandle b, HostArrayHandle product);
int32_t CxMultiplyPolyH(HostArrayHandle a, HostArrayHandle b, HostArrayHandle product);

/* CxPolyRoots_head: all roots of a complex polynomial, written back into the
 * coefficient array (complex float64), by Newton's method with step control
 * and deflation; zero roots are split off exactly, the last linear or
 * quadratic factor is solved in closed form. *limit is the largest number of
 * failed trials in a row (negative: 0). The array holds exactly the roots
 * found: n - 1 - k when the k highest coefficients are 0. Result 0; err:
 * 0; -20003 empty; -20001 memory or resize; -20063 a NaN part, all
 * coefficients zero, or a constant; -20062 more than limit failed trials in
 * a row, or a work cap reached: 100000 trials for one root, or for the whole
 * call 10^7 coefficient steps (an evaluation of P or P' at degree m counts
 * m), raised to 150 m^2 from degree 259 on (a well-conditioned root takes a
 * few tens of evaluations); -20116 a NaN derivative. Every failure empties the array. Each root is then polished
 * by Newton steps on the undeflated polynomial (a step kept only while |P|
 * falls and the root stays within half the distance to its nearest
 * neighbour).
 * Accuracy (limit 100, against mpmath.polyroots at 60 digits, errors divided
 * by the root's condition number times 2^-53): Wilkinson 10 / 20 0.23 /
 * 0.25, T_30 0.43, random complex degree 12 2.0 (numpy.roots on the same
 * coefficients: 0.81 / 0.64, 1.6e3, 35). */
int32_t CxPolyRoots_head(HostArrayHandle coeffs, const int32_t *limit, int32_t *err);

/* PolyRootsNtBst_head: refines real roots from real guesses by Newton's
 * method (newtonLimit steps at most, stop on |step|/|x| < newtonTol or five
 * steps without progress; the point of smallest |P| is kept) and quadratic
 * factors x^2 - u x - v from pairs of complex guesses by Bairstow's method
 * on the full polynomial (bairstowLimit steps at most; convergence judged
 * relative to the factor's scale max(|u|, sqrt|v|); the iterate with the
 * smallest remainder is kept when the limit is reached, and also when the
 * steps fall to 4 ulp of that scale, where a tolerance below it, such as 0,
 * could otherwise never be met). Highest
 * coefficients that are exactly 0 are stripped. For a quadratic every pair
 * gives the quadratic's own roots; for degree 0 or 1 the pairs stand. An
 * unpaired last guess is passed through. Roots (complex float64, nr + nq):
 * Newton roots in guess order, then the real roots of the factors pair by
 * pair, then their complex roots; an unpaired guess last. Iterations are
 * capped at 10000 whatever the limits. Codes: 0; +20002 no coefficients (or
 * all zero) with the roots emptied; -20001 memory or a failed resize (roots
 * emptied). Accuracy: converged roots of simple zeros agree with numpy.roots
 * to 1e-12 relative on the test tables. */
int32_t PolyRootsNtBst_head(HostArrayHandle coeffs, HostArrayHandle realGuesses, int32_t newtonLimit,
                            HostArrayHandle quadGuesses, int32_t bairstowLimit, HostArrayHandle roots,
                            double newtonTol, double bairstowTol);

/* PolyGCD_H / CxPolyGCD_H: a numerical greatest common divisor G of two
 * real / complex polynomials and, when quotientsWanted is 1, the quotients
 * a/G and b/G; all three monic. Highest coefficients exactly 0 are dropped,
 * common zero roots are split off and returned as x^z in G. The degree of G
 * is the largest for which the stacked shift matrix of the two monic inputs
 * has a singular value at most tol * sqrt(columns) (tol <= 0: 1e-8; a NaN
 * tol never passes, G = x^z); the quotients come from that singular vector
 * and G from the least-squares fit quotient * G = input. With
 * quotientsWanted other than 1 the quotient handles are left as they were.
 * Codes: 0 (also for a rank-deficient final fit); -20003 an empty input;
 * -20063 a non-finite coefficient; -20111 an input all zero; -20001 memory
 * or a failed resize; -20062 an SVD that did not converge; -20068 a shift
 * matrix beyond the float64 range (a monic scaling that overflows). Every
 * failure empties all three outputs. Cost: the smallest singular value of
 * the shift matrices cannot grow with their size, so the first one that
 * passes is found by doubling and halving; each of those tests is answered
 * from bounds that one QR of the largest shift matrix gives for every
 * smaller one, and by its SVD only where the bound lies between them (the
 * same answers), then one SVD with vectors of the matrix that passes (26
 * and 240 complex coefficients under the fuzzer's sanitizer build: 0.2 to
 * 0.3 s on a loaded machine, from 0.8 to 1.5 s). Accuracy: G of
 * products with a known common factor agrees with it to 1e-10 on the test
 * tables. */
int32_t PolyGCD_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle g, HostArrayHandle qa, HostArrayHandle qb,
                  int32_t quotientsWanted, double tol);
int32_t CxPolyGCD_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle g, HostArrayHandle qa, HostArrayHandle qb,
                    int32_t quotientsWanted, double tol);

/* MultPolyRoots_head / CxMultPolyRoots_head: roots of a real / complex
 * polynomial (ascending powers) with their multiplicities. The structure
 * (distinct roots and multiplicities) comes from repeated GCD steps of f and
 * f' judged by singular values (tol <= 0: 1e-10); with refine non-zero the
 * distinct roots are refined by Gauss-Newton on the polynomials of exactly
 * that structure; when the structure does not add up to the degree, or the
 * refinement does not converge in 20 passes (it gives up at once when a
 * step raises the weighted residual before the convergence mark is set),
 * the roots are the companion
 * eigenvalues with exactly equal values merged. Degrees up to 2 are solved
 * in closed form (multiplicity 1 each). Outputs: structureRoots (complex
 * float64), refinedRoots (complex float64; empty with refine 0 unless the
 * fallback ran with refine set), multiplicities (int32; of the refined roots
 * with refine set, else of the structure roots). The distinct roots always
 * come in decreasing modulus; k exactly-zero lowest coefficients give a last
 * root 0 of multiplicity k. The coefficients are only read.
 * Codes: 0; -20003 empty; -20063 a non-finite coefficient; -20111 all
 * zero; -20021 a constant; -20001 memory; -20062 an SVD or eigenvalue
 * iteration that failed; -20068 a non-finite residual in the refinement, a
 * rank-test matrix beyond the float64 range (a derivative that overflows),
 * or companion eigenvalues that overflow (working coefficients near the
 * float64 extremes; a NaN singular value of such a matrix meets no
 * threshold of the rank test); a failed resize returns the host's status. Every failure
 * empties the three outputs. Cost: the rank tests skip the ranges of j that
 * cannot hold a candidate (their smallest singular value does not grow with
 * j), each test answered from bounds on every smallest singular value of
 * the cycle that one QR gives, and by an SVD only where a threshold lies
 * between the bounds (the same answers as SVDs alone), the upper bounds
 * sharpened by inverse iteration on that QR's R; singular vectors only for
 * a candidate, by inverse iteration on the same R where it settles, else by
 * a full SVD; a cycle gives up its
 * remaining j, as if they were rejected, once its rejected candidates have
 * cost about one SVD of the largest matrix. The companion eigenvalues are
 * those of LAPACK's general driver without its Hessenberg reduction (the
 * companion matrix is Hessenberg already). Each refinement pass solves its
 * least squares without singular vectors (by QR when no singular value
 * would be cut, else by the divide-and-conquer SVD solve with the same
 * cut). 256 coefficients under the fuzzer's sanitizer build on a loaded
 * machine: a rank drop near the full degree (one singular vector, the companion
 * roots of a degree-246 factor and 19 Gauss-Newton steps of its triple)
 * 0.25 to 0.35 s, from 0.85 to 2 s; with the root refinement on a
 * rank-deficient Jacobian (2 passes, where 20 ran before the residual test)
 * 0.19 to 0.28 s, from 0.45 to 0.8 s. 256 complex coefficients with 255
 * simple roots (a RelWithDebInfo build, one core of a machine loaded 20 to
 * 27 deep): 0.2 to 0.57 s a call, mostly about 0.3 s, from 1.05 to 1.15 s;
 * under the fuzzer's sanitizer build 0.26 to 1.1 s.
 * Accuracy: (x - 1)^k (x + 2)^j, k <= 4, j <= 3: multiplicities exact,
 * refined roots within 1e-10, structure roots within 1e-6. */
int32_t MultPolyRoots_head(HostArrayHandle coeffs, int32_t refine, HostArrayHandle structureRoots,
                           HostArrayHandle refinedRoots, HostArrayHandle multiplicities, double tol);
int32_t CxMultPolyRoots_head(HostArrayHandle coeffs, int32_t refine, HostArrayHandle structureRoots,
                             HostArrayHandle refinedRoots, HostArrayHandle multiplicities, double tol);
/* ---- Linear algebra: SVD, pseudo-inverse, rank, norms, condition ------ */
/* Matrices are row-major m x n, k = min(m, n). A = U diag(s) V^T (complex:
 * V^H); s non-negative and non-increasing; V itself is returned. Signs of
 * the singular vectors are those of LAPACK's divide-and-conquer driver.
 * Codes from every call below: -20003 a dimension below 1, -20068 an
 * infinite or NaN element, -20062 no convergence, -20001 memory.
 * Accuracy measured (random, graded, rank-deficient shapes up to 60 x 4):
 * |A - U S V^H|_1 / (|A|_1 max(m,n) eps) and |I - U^H U|_1 / (n eps) below
 * 30; Hilbert 10 x 10 singular values within 30 n eps s_max of 50-digit
 * values. */
/* SVD_head (float64), CxSVD_head (complex float64): economy SVD (err form;
 * 0 or the host's status after a failed resize):
 * U (m x k) replaces A, s (k) and V (n x k) are resized outputs; s float64,
 * for CxSVD_head complex with zero imaginary parts. Every failure empties A,
 * s and V. */
int32_t SVD_head(HostArrayHandle a, HostArrayHandle s, HostArrayHandle v, int32_t *err);
int32_t CxSVD_head(HostArrayHandle a, HostArrayHandle s, HostArrayHandle v, int32_t *err);
/* SVDEx_head (float64), CxSVDEx_head (complex float64): SVD into U (m x m
 * when full is non-zero, else m x k), s (float64, k) and V
 * (n x n or n x k); A is not written (code form; a failed resize -20001).
 * Every failure empties U, V and s. */
int32_t SVDEx_head(HostArrayHandle a, int32_t full, HostArrayHandle u, HostArrayHandle s, HostArrayHandle v);
int32_t CxSVDEx_head(HostArrayHandle a, int32_t full, HostArrayHandle u, HostArrayHandle s, HostArrayHandle v);
/* SVDS_head (float64), CxSVDS_head (complex float64): singular values only:
 * s (float64, k), emptied on entry and on failure (err form; 0 or the host's
 * status). Accuracy: the singular values of the SVD above. */
int32_t SVDS_head(HostArrayHandle a, HostArrayHandle s, int32_t *err);
int32_t CxSVDS_head(HostArrayHandle a, HostArrayHandle s, int32_t *err);
/* PseudoInverse_head (float64), CxPseudoInverse_head (complex float64):
 * Moore-Penrose pseudo-inverse, n x m, replacing A (err form, result 0).
 * *tol: a negative value means max(m, n) s[0] 2^-52; any other value (0 and
 * NaN included) is used as it is; a singular value counts only when strictly
 * greater than the tolerance (so NaN counts none and gives the zero
 * matrix). A failure empties A. Matches scipy.linalg.pinv to 1e-14. */
int32_t PseudoInverse_head(HostArrayHandle a, const double *tol, int32_t *err);
int32_t CxPseudoInverse_head(HostArrayHandle a, const double *tol, int32_t *err);
/* Rank_head (float64), CxRank_head (complex float64): numerical rank, the
 * number of singular values strictly above the tolerance (rule of
 * PseudoInverse_head); -1 on failure (err form, result 0). A count from the
 * singular values above (exact on the rank-deficient test shapes). */
int32_t Rank_head(HostArrayHandle a, const double *tol, int32_t *rank, int32_t *err);
int32_t CxRank_head(HostArrayHandle a, const double *tol, int32_t *rank, int32_t *err);
/* Norm_head (float64), CxNorm_head (complex float64): matrix norm by *type:
 * 0 the 2-norm (s[0]), 1 the largest column sum of
 * moduli, 2 Frobenius, 3 the largest row sum; another type -20061. NaN on
 * failure (err form, result 0). Agrees with scipy.linalg.norm (2, 1, fro,
 * inf) to 1e-14 relative. */
int32_t Norm_head(HostArrayHandle a, const int32_t *type, double *norm, int32_t *err);
int32_t CxNorm_head(HostArrayHandle a, const int32_t *type, double *norm, int32_t *err);
/* CondNumber_head (float64), CxCondNumber_head (complex float64): condition
 * number by *type: 0 s[0]/s[k-1] for any shape; 1, 2, 3 the
 * product of the norms (types of Norm_head) of A and its inverse, square A
 * only (-20040). Another type, negative ones included: -20061. A singular
 * matrix gives +Inf with code 0: a zero singular value (type 0), an exactly
 * zero LU pivot or an inverse that overflows (types 1..3). NaN on failure
 * (err form, result 0). Agrees with numpy.linalg.cond to 1e-13 relative. */
int32_t CondNumber_head(HostArrayHandle a, const int32_t *type, double *cond, int32_t *err);
int32_t CxCondNumber_head(HostArrayHandle a, const int32_t *type, double *cond, int32_t *err);

/* ---- Linear algebra: LU, Cholesky, banded and tridiagonal solvers ----- */
/* A X = B for an n x n row-major A (never modified); B n x nrhs, column j
 * the j-th right-hand side; X resized to n x nrhs (vectors: b and x of n).
 * Nothing is written unless the solve succeeds; every failure empties the
 * output (X, x, or the B / b that an in-place head solves over).
 * Accuracy measured: |A X - B|_1 / (|A|_1 |X|_1 n eps) below 30 on random,
 * graded, ill-conditioned (1e12) and Hilbert 10 x 10 systems. */
/* EqsSetByLUDri_head (float64), CxEqsSetByLUDri_head (complex float64): LU
 * with partial pivoting (code form; a failed resize -20001). Codes:
 * -20003 A empty or B without columns; -20040 A not square; -20002 rows of
 * B differ from n; -20041 a zero pivot. No non-finite screen (LAPACK
 * propagates them). */
int32_t EqsSetByLUDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x);
int32_t CxEqsSetByLUDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x);
/* EqsByLUDri_head (float64), CxEqsByLUDri_head (complex float64): one
 * right-hand side by LU (err form; 0 or the host's status after a failed
 * resize). -20002 (length of b differs from the rows of A, decided first),
 * -20003, -20040, -20041 (both element types). */
int32_t EqsByLUDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err);
int32_t CxEqsByLUDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err);
/* EqsSetByCholeskyDri_head (float64), CxEqsSetByCholeskyDri_head (complex
 * float64): symmetric (complex: Hermitian) positive definite by Cholesky
 * (code form).
 * triangle 0: the lower triangle of A (i >= j) defines it, 1: the upper;
 * the other half is not read. Codes as EqsSetByLUDri_head, then -20061 for
 * a triangle other than 0 or 1, -20068 a non-finite element of A or B,
 * -20071 not positive definite. */
int32_t EqsSetByCholeskyDri_head(HostArrayHandle a, int32_t triangle, HostArrayHandle b, HostArrayHandle x);
int32_t CxEqsSetByCholeskyDri_head(HostArrayHandle a, int32_t triangle, HostArrayHandle b, HostArrayHandle x);
/* EqsByCholeskyDri_head (float64), CxEqsByCholeskyDri_head (complex
 * float64): one right-hand side by Cholesky, upper triangle read (err form).
 * Real: -20003,
 * -20040, -20002; complex: -20003, -20002, -20040; then -20068, -20071. */
int32_t EqsByCholeskyDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err);
int32_t CxEqsByCholeskyDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err);
/* Banded solve over B (n x nrhs) or b (n) (code form). band is the
 * (kl + ku + 1) x n row-major band array, A(i, j) in row ku + i - j, column
 * j (scipy.linalg.solve_banded's layout); entries outside the matrix are
 * ignored. Codes: -20008 kl + ku + 1 differs from the rows of band, B
 * without columns, kl or ku negative or kl + ku >= n; -20070 rows of B
 * differ from n; -20003 n below 1; -20041 a zero pivot. B (b) is solved
 * over in place and emptied on failure.
 * BandEqsSetDriH (float64), CxBandEqsSetDriH (complex float64): B is a 2-D
 * n x nrhs array. BandEqsDriH (float64), CxBandEqsDriH (complex float64):
 * b is a 1-D vector of n. Accuracy: the solve residual above. */
int32_t BandEqsSetDriH(HostArrayHandle band, HostArrayHandle b, int32_t kl, int32_t ku);
int32_t CxBandEqsSetDriH(HostArrayHandle band, HostArrayHandle b, int32_t kl, int32_t ku);
int32_t BandEqsDriH(HostArrayHandle band, HostArrayHandle b, int32_t kl, int32_t ku);
int32_t CxBandEqsDriH(HostArrayHandle band, HostArrayHandle b, int32_t kl, int32_t ku);
/* Solve over B (n x nrhs) or b (n) from the factors TriDiagLU_head leaves
 * (code form): trans 0 solves A X = B, any other value A^T X = B. Codes:
 * -20007 d shorter than 3; -20008 unless length(dl) + 1 = length(d) =
 * length(ipiv) = length(du2) + 2 = rows of B and length(du) = length(dl);
 * -20017 a pivot entry i (0-based) other than i+1 or i+2, or a last entry
 * other than n (checked before LAPACK indexes B with them). B (b) is solved
 * over in place and emptied on failure; float64 only.
 * TriDiagEqsSetByLU_head: B a 2-D n x nrhs array (no columns: -20003).
 * TriDiagEqsByLU_head: b a 1-D vector of n. Accuracy: the solve residual
 * above. */
int32_t TriDiagEqsSetByLU_head(int32_t trans, HostArrayHandle dl, HostArrayHandle d, HostArrayHandle du,
                               HostArrayHandle du2, HostArrayHandle ipiv, HostArrayHandle b);
int32_t TriDiagEqsByLU_head(int32_t trans, HostArrayHandle dl, HostArrayHandle d, HostArrayHandle du,
                            HostArrayHandle du2, HostArrayHandle ipiv, HostArrayHandle b);

/* ---- Linear algebra: least squares by SVD, general linear systems ----- */
/* Minimum-norm least-squares X (n x nrhs) of A X ~ B for any m x n A and
 * m x nrhs B (row-major, neither modified); vector forms b (m) and x (n).
 * Tolerance: 0, negative or NaN selects 2^-52 on every path (the plain
 * heads pass -1; dgelsd itself replaces 0 by eps); a positive value is used
 * as given: s_i counts only when s_i > max(m, n) s_0 tol. The real
 * solver calls dgelsd except for the shapes 1 x n with n >= 740, m x n with
 * 2 <= m < n and n > 66 m + 670 + (m-3)(m-2), and 208 x n or m x 208 with
 * the other side >= 208, which take the pseudo-inverse from the SVD; the
 * complex solver always takes the SVD. Codes: -20003 A empty or B without
 * columns, -20002 rows of B (length of b) differ from m, -20068 a non-finite
 * element of A or B, -20062 no convergence, -20001 memory or a failed
 * resize; +20001 rank below min(m, n) with X written. Every error empties
 * X (x). Accuracy measured: agrees with the pseudo-inverse applied to B to
 * 1e-10 relative on both paths; matches scipy.linalg.lstsq(gelsd).
 * EqsSetBySVDDri_head / CxEqsSetBySVDDri_head: float64 / complex float64,
 * the default tolerance (2^-52). EqsSetBySVDDri82_head /
 * CxEqsSetBySVDDri82_head: the same with the caller's tol. */
int32_t EqsSetBySVDDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x);
int32_t EqsSetBySVDDri82_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, double tol);
int32_t CxEqsSetBySVDDri_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x);
int32_t CxEqsSetBySVDDri82_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, double tol);
/* One right-hand side (err form; 0 or the host's status after a failed
 * resize); the rank warning is stored as 0 with x written. GenLinEqs_head /
 * CxGenLinEqs_head: float64 / complex float64 with the default tolerance;
 * GenLinEqs82_head / CxGenLinEqs82_head: with the caller's tol. Same cores
 * and accuracy as EqsSetBySVDDri_head and CxEqsSetBySVDDri_head. */
int32_t GenLinEqs_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err);
int32_t GenLinEqs82_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err, double tol);
int32_t CxGenLinEqs_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err);
int32_t CxGenLinEqs82_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t *err, double tol);
/* GenLinEqs2010_head, GenLinEqsbySVD2011_head: not supported: the checks of
 * GenLinEqs_head (-20003, -20002, the resize of x), then -20078; x and r are
 * emptied on every path (code form); tol and option are not read. Nothing is
 * computed. */
int32_t GenLinEqs2010_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, HostArrayHandle r, double tol);
int32_t GenLinEqsbySVD2011_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle x, int32_t option,
                                HostArrayHandle r, double tol);
/* ---- Filters: FIR design and decimation ---- */

/* One band of an equiripple specification (32 bytes). A bands array holds
 * an int32 count at byte 0 and the records from byte 8 on. */
#ifndef ANALYSIS_PARKS_BAND_DEFINED
#define ANALYSIS_PARKS_BAND_DEFINED
typedef struct ParksBand {
    double gain;    /* desired amplitude; slope for a differentiator */
    double f_start; /* lower band edge, unit of fs */
    double f_end;   /* upper band edge, unit of fs */
    double weight;  /* relative weight of the band's error */
} ParksBand;
#endif

/* FIRCoefs: ideal (rectangular-window) linear-phase taps. *type 0 lowpass, 1
 * highpass, 2 bandpass, 3 bandstop; clamped to 0..3 and written back.
 * taps is sized to *ntaps; tap i with k = i - (n-1)/2 is sin(w k)/(pi k)
 * (differences for bands), w = 2 pi f/fs; lowpass/highpass use f_low only.
 * Codes through *error: -20021 ntaps < 1; -20020 an edge above fs/2;
 * -20023 fs <= 0, edges not positive or not ordered; -20033 even length
 * for highpass/bandstop; -20001 failed resize (result = host status).
 * taps emptied on every error. Measured: matches scipy firwin(boxcar,
 * scale=False) to 1e-15 + 5e-16 n absolute per tap for all four types and
 * 1 to 128 taps (the stepped sine arguments accumulate rounding). */
int32_t FIRCoefs(double *fs, double *f_low, double *f_high, int32_t *ntaps, HostArrayHandle taps, int32_t *type,
                 int32_t *error);

/* Parks: equiripple (minimax) linear-phase design by the Remez exchange.
 * *kind 0 multiband (symmetric), 1 differentiator, 2 Hilbert transformer
 * (antisymmetric). bands: ParksBand records in ascending frequency, in the
 * unit of *fs. taps sized to *ntaps; *ripple receives the final deviation
 * (NaN after a failure, the last deviation when the iteration limit runs
 * out). *limit <= 0 means 100. Codes through *error: -20031 infinite fs
 * or band field (outputs untouched), NaN input, fewer than 3 taps, edge
 * conditions of the kind, no convergence within the limit, a deviation
 * lost to overflow or underflow (band weights too far apart for double
 * precision: fails on the first pass), non-finite taps; -20021 ntaps < 1; -20023 no bands, fs <= 0, negative edge or gain,
 * weight <= 0, edges not increasing; -20020 edge above fs/2; -20033 even
 * multiband length with a non-zero last gain; -20010 more than 4090 taps;
 * -20001 failed resize (result = host status) or allocation (result 2).
 * Measured: frequency response within 1e-10 of scipy remez on the tested
 * designs; 2000-tap designs finite. Cost: one pass is O(ntaps^2); at 4089
 * taps (the longest) a pass takes about 30-40 ms and lowpass designs
 * converge in 10-16 passes, 0.3-0.6 s (optimised build, loaded machine);
 * *limit bounds the passes. */
int32_t Parks(int32_t *ntaps, double *fs, HostArrayHandle bands, int32_t *kind, HostArrayHandle taps, double *ripple,
              int32_t *limit, int32_t *error);

/* DecimateQRB: in-place decimation of X by *M: every M-th sample (averaging 0) or
 * the mean of each block of M; a tail shorter than M is dropped; X is
 * shrunk to n div M. Codes through *error: -20003 empty X; -20022 M < 1
 * or M > n; -20001 failed resize (result = host status). X emptied on
 * every error. Exact (means as zmMean). */
int32_t DecimateQRB(HostArrayHandle x, int32_t *M, uint8_t *averaging, int32_t *error);
/* CxDecimate_H: the complex twin of DecimateQRB (code form, M and averaging
 * by value; means taken by parts). Codes as DecimateQRB; exact (means as
 * zmMean on each part). */
int32_t CxDecimate_H(HostArrayHandle x, int32_t M, int32_t averaging);

/* DecimateContinuous_H (float64), CxDecimateContinuous_H (complex float64,
 * complex *partial_sum): continuous decimation over a stream cut into blocks; X (the block) is
 * overwritten by its outputs and resized. State: *skip (index of the next
 * sample to take, or samples still missing from a pending block),
 * *partial_count and *partial_sum (the pending averaging block); reset
 * non-zero clears count and sum (not skip). Blocks of any size give the
 * outputs of one call over the whole stream, bit for bit. Codes: -20140
 * M < 1; -20059 *skip < 0 or an inconsistent state (a pending block whose
 * count and skip do not add up to M, a negative count); -20001 failed
 * resize (state left unadvanced). X emptied on every error. Both return the
 * code. Outputs are samples or block sums divided by M (no separate figure
 * measured; blocks agree bit for bit with one call). */
int32_t DecimateContinuous_H(HostArrayHandle x, int32_t M, int32_t averaging, int32_t *skip, int32_t reset,
                             int32_t *partial_count, double *partial_sum);
int32_t CxDecimateContinuous_H(HostArrayHandle x, int32_t M, int32_t averaging, int32_t *skip, int32_t reset,
                               int32_t *partial_count, AnalysisComplex *partial_sum);

/* ---- Filters: IIR filtering and design ---- */

/* Direct-form IIR filtering in place, y[i] = (sum_k b[k] x[i-k] - sum_{k>=1}
 * a[k] y[i-k]) / a[0], a0 included in a and not normalised beforehand (a
 * zero a0 gives IEEE infinities or NaN). Histories (host arrays kept by the
 * caller): x-history nb-1 previous inputs, y-history na-1 previous outputs,
 * oldest first. *cont == 1 continues from them, any other value clears them
 * first; a history of the wrong length is resized (type 10, or 13 for
 * complex signals) and every history cleared. An empty a is a feedforward
 * filter (the y-history is not touched). Recursive outputs of magnitude
 * <= 2.2250738585072014e-308 become 0 (each part for complex). Codes through
 * *error (result 0, or the host's status after a failed history resize, that
 * history emptied, code -20001): -20003 empty x (nothing changed); -20008 a
 * without b (x emptied); a and b both empty: 0, nothing changed; a kernel
 * error empties x. CxSig: complex signal and histories, real coefficients;
 * The three heads below are IIR_Filter (real), CxSigIIR_Filter and
 * CxIIR_Filter_H.
 * CxIIR_Filter_H: complex signal, coefficients and histories; a complex a0
 * divides by Smith's scaled method. Measured against scipy lfilter with
 * initial conditions from the histories: within 1e-14 (signals of unit
 * scale), real and complex. */
int32_t IIR_Filter(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b, HostArrayHandle xHistory,
                   HostArrayHandle yHistory, uint8_t *cont, int32_t *error);
int32_t CxSigIIR_Filter(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b, HostArrayHandle xHistory,
                        HostArrayHandle yHistory, uint8_t *cont, int32_t *error);
int32_t CxIIR_Filter_H(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b, HostArrayHandle xHistory,
                       HostArrayHandle yHistory, uint8_t *cont, int32_t *error);
/* CxIIRReSig_Filter_H: real signal x (not changed), complex a and b, complex
 * output y resized to
 * n; x-history real (type 10), y-history complex (13), as IIR_Filter. Returns
 * the code: -20003 empty x, -20008 a without b, -20001 a failed resize (the
 * failing history and y emptied); a negative code empties y; a and b both
 * empty return 0 with y left as it was. Same kernel and accuracy as
 * CxIIR_Filter_H (within 1e-14 of scipy lfilter). */
int32_t CxIIRReSig_Filter_H(HostArrayHandle x, HostArrayHandle y, HostArrayHandle a, HostArrayHandle b,
                            HostArrayHandle xHistory, HostArrayHandle yHistory, uint8_t *cont);
/* IIR_Filter_OneState: as IIR_Filter with one state array: the x-history (nb-1 values) followed by
 * the y-history (na-1), nb-1 values when a is empty. Returns the code. An
 * empty x returns -20003 and leaves the state as it was; -20008, -20001 and
 * kernel errors empty the state and x. CxSigIIR_Filter_OneState: the same
 * for a complex float64 signal and state with real coefficients. Same
 * kernels and accuracy as IIR_Filter and CxSigIIR_Filter. */
int32_t IIR_Filter_OneState(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b, HostArrayHandle state,
                            uint8_t *cont);
int32_t CxSigIIR_Filter_OneState(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b, HostArrayHandle state,
                                 uint8_t *cont);
/* IIR_Filter2 (float64 x and state), CxSigIIR_Filter2 (complex float64 x
 * and state, real coefficients): cascade filtering in place. *structure 0:
 * second-order stages (a holds a1,a2 per stage, b holds b0,b1,b2), 1: fourth-order stages (a1..a4,
 * b0..b4); each stage (b0 + ... + bm z^-m)/(1 + a1 z^-1 + ... + am z^-m) in
 * direct form II. State: m values per stage, the stage's internal signal
 * newest first; resized to (na/m)*m (and cleared) when its length differs,
 * else cleared unless *cont == 1. Codes through *error: -20003 empty x and
 * -20061 another structure (nothing changed); -20008 exactly one of a, b
 * empty (x emptied); -20066 sizes that are not whole stages (na = s*m, nb =
 * s*(m+1), checked before any division; x emptied); failed state resize:
 * -20001, state emptied, result = host status. Measured against scipy
 * sosfilt: within 1e-14 (unit-scale signals), real and complex. */
int32_t IIR_Filter2(HostArrayHandle x, int32_t *structure, HostArrayHandle a, HostArrayHandle b,
                    HostArrayHandle state, uint8_t *cont, int32_t *error);
int32_t CxSigIIR_Filter2(HostArrayHandle x, int32_t *structure, HostArrayHandle a, HostArrayHandle b,
                         HostArrayHandle state, uint8_t *cont, int32_t *error);
/* IIR_Filter_PtbyPt (float64 sample and state), CxSigIIR_Filter_PtbyPt
 * (complex float64 sample and state, real coefficients): one sample,
 * overwritten with the output. structure 0, 1: cascade (state as
 * IIR_Filter2); 2: direct form (one state array as IIR_Filter_OneState); 3:
 * feedforward only (a ignored, state nb-1). *reset non-zero clears the state
 * first. Returns the code: -20008 (cascade: exactly one of a, b empty; direct:
 * a without b), -20061 another structure, -20066, -20001; every failure
 * empties the state and sets the sample to 0. Equal bit for bit to the block
 * heads over the same samples. */
int32_t IIR_Filter_PtbyPt(double *sample, int32_t structure, HostArrayHandle a, HostArrayHandle b,
                          HostArrayHandle state, uint8_t *reset);
int32_t CxSigIIR_Filter_PtbyPt(AnalysisComplex *sample, int32_t structure, HostArrayHandle a, HostArrayHandle b,
                               HostArrayHandle state, uint8_t *reset);
/* zeroPhaseFiltH: forward-backward filtering in place: x padded with p = max(na, nb) zeros
 * on each side is filtered forward (forward histories), reversed, filtered
 * again (backward histories) and the middle n samples returned in time
 * order. This is not scipy's filtfilt: no odd extension and no initial
 * conditions matched to the signal; with cleared histories the result is
 * the zero-phase response |H|^2 applied to the zero-extended signal. keep 0
 * clears the histories, any other value continues; wrong lengths are resized
 * and cleared. Returns the code: -20003 empty x, -20008 a without b (nothing
 * changed); a failed resize returns the host's status and a core failure its
 * code, both emptying the four histories and leaving x as it was. Measured:
 * equal, bit for bit, to padding, a forward pass of IIR_Filter's kernel,
 * reversal and a second pass (each pass within 1e-14 of scipy lfilter). */
int32_t zeroPhaseFiltH(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b, HostArrayHandle fwdXHistory,
                       HostArrayHandle bwdXHistory, HostArrayHandle fwdYHistory, HostArrayHandle bwdYHistory,
                       int32_t keep);
/* zeroPhaseCascadeFiltH: the same over a cascade (*structure 0 or 1 as
 * IIR_Filter2); the padding is
 * the effective order plus one (a first stage whose highest coefficients are
 * zero, as designs store a first-order section, counts as lower order).
 * States na values each. Returns the code: -20003, -20008 (exactly one of a,
 * b empty), -20061, -20066; a failed state resize returns the host's status;
 * x changes only on success, nothing is emptied. Measured against the
 * forward-backward passes of IIR_Filter2's kernel over the equivalently
 * padded block (each pass within 1e-14 of scipy sosfilt). */
int32_t zeroPhaseCascadeFiltH(HostArrayHandle x, int32_t *structure, HostArrayHandle a, HostArrayHandle b,
                              HostArrayHandle fwdState, HostArrayHandle bwdState, int32_t keep);

/* IIR design by the bilinear transform with tangent prewarping, as cascade
 * stages for IIR_Filter2. *type 0 lowpass (cutoff fl), 1 highpass (fl), 2
 * bandpass, 3 bandstop (edges fl < fh); *order N (a band design has 2N
 * poles). form 0: second-order stages, 1: fourth-order stages; the exports
 * without 90 use form 0 for lowpass/highpass and 1 for band types. With
 * s2 = (N+1)>>1 the lengths (a, b) are: lowpass/highpass form 0 (2 s2,
 * 3 s2), form 1 (4 s4, 5 s4) with s4 = (s2+1)>>1; band form 0 (4 s2, 6 s2),
 * form 1 (4 s2, 5 s2). For odd N stage 0 holds the real pole's section
 * (first order for lowpass/highpass, a2 = b2 = 0; second order for band
 * types; in band form 0 followed by a pass-through stage). Second-order band
 * stages are formed in closed form from the band-transformed pole pairs.
 * Codes through *error (a and b emptied on every error; result 0 or the
 * host's status after a failed resize, code -20001): -20021 order < 1
 * (Bessel also above 400, after the other checks: its N x N eigenproblem
 * costs 75 ms at 400 and grows as N^3);
 * -20023 fs, fl or fh not finite or not positive, or fh <= fl (for
 * lowpass/highpass fh is (fs/2 + fl)/2, so fl >= fs/2 fails here); -20020 an
 * edge above fs/2 (fs/2 itself passes); -20024 ripple not finite or <= 0;
 * -20025 attenuation not finite or <= 0 (inverse Chebyshev: checked before
 * -20020); -20028 elliptic ripple >= attenuation; -20061 type outside 0..3 or
 * form outside 0..1; Bessel -20062 (no convergence). Chebyshev: passband
 * ripple in dB, edge at the ripple level; inverse Chebyshev: stopband
 * attenuation in dB, the edge where the stopband begins; elliptic: both,
 * edge at the passband end; Bessel: -3 dB at the edge, unit gain at the
 * reference frequency. Measured against scipy butter/cheby1/cheby2/ellip/
 * bessel(norm='mag') (fs=, output='sos'), orders 1-12, all four types, as
 * the largest absolute difference of the complex frequency response over
 * 512 frequencies (second-order stages): Butterworth 1.6e-14, Chebyshev
 * 7.3e-14, inverse Chebyshev 4.1e-13, elliptic 1.4e-12, Bessel 2.1e-14;
 * as fourth-order stages the same filters within 4.1e-13, except elliptic
 * 1.8e-10 (order 12, worse-conditioned quartic coefficients). Poles within
 * 5e-14 of scipy's, Bessel 6e-11.
 * BWCoefs90, ChebyshevCoefs90, InvChebyshevCoefs90, EllipticCoefs90,
 * BesselCoefs90: Butterworth, Chebyshev, inverse Chebyshev, elliptic and
 * Bessel designs with the caller's form. BWCoefs, ChebyshevCoefs,
 * InvChebyshevCoefs, EllipticCoefs, BesselCoefs: the same designs with the
 * form chosen by the type (0 for lowpass/highpass, 1 for band types); same
 * arguments otherwise, same codes and accuracy. */
int32_t BWCoefs90(double *fs, double *fl, double *fh, int32_t *order, int32_t *type, int32_t form,
                  HostArrayHandle a, HostArrayHandle b, int32_t *error);
int32_t ChebyshevCoefs90(double *fs, double *fl, double *fh, double *ripple, int32_t *order, int32_t *type,
                         int32_t form, HostArrayHandle a, HostArrayHandle b, int32_t *error);
int32_t InvChebyshevCoefs90(double *fs, double *fl, double *fh, double *attenuation, int32_t *order, int32_t *type,
                            int32_t form, HostArrayHandle a, HostArrayHandle b, int32_t *error);
int32_t BWCoefs(double *fs, double *fl, double *fh, int32_t *order, int32_t *type, HostArrayHandle a,
                HostArrayHandle b, int32_t *error);
/* ChebyshevCoefs: ChebyshevCoefs90 with the form chosen by the type:
 * second-order stages for lowpass and highpass (type 0, 1), fourth-order
 * stages for bandpass and bandstop (2, 3); same arguments, codes and
 * accuracy (frequency response within 7.3e-14 of scipy cheby1). */
int32_t ChebyshevCoefs(double *fs, double *fl, double *fh, double *ripple, int32_t *order, int32_t *type,
                       HostArrayHandle a, HostArrayHandle b, int32_t *error);
int32_t InvChebyshevCoefs(double *fs, double *fl, double *fh, double *attenuation, int32_t *order, int32_t *type,
                          HostArrayHandle a, HostArrayHandle b, int32_t *error);
int32_t EllipticCoefs90(double *fs, double *fl, double *fh, double *ripple, double *attenuation, int32_t *order,
                        int32_t *type, int32_t form, HostArrayHandle a, HostArrayHandle b, int32_t *error);
int32_t EllipticCoefs(double *fs, double *fl, double *fh, double *ripple, double *attenuation, int32_t *order,
                      int32_t *type, HostArrayHandle a, HostArrayHandle b, int32_t *error);
/* BesselCoefs90: Bessel (maximally flat group delay) IIR design, -3 dB at the
 * edge, unit gain at the reference frequency; fs, fl, fh, order, type and form
 * as for BWCoefs90; codes as above, and -20021 for an order above 400 (the
 * pole eigenproblem is cubic in N); -20062 no convergence. Frequency response
 * within 2.1e-14 of scipy bessel(norm='mag'), poles within 6e-11. */
int32_t BesselCoefs90(double *fs, double *fl, double *fh, int32_t *order, int32_t *type, int32_t form,
                      HostArrayHandle a, HostArrayHandle b, int32_t *error);
/* BesselCoefs: BesselCoefs90 with the form chosen by the type (second-order
 * stages for lowpass/highpass, fourth-order for band types); same core, codes
 * and accuracy. */
int32_t BesselCoefs(double *fs, double *fl, double *fh, int32_t *order, int32_t *type, HostArrayHandle a,
                    HostArrayHandle b, int32_t *error);
/* ---- Resampling: arbitrary-ratio and rational ---- */
/* Positions are real indices into the input stream: position p lies between
 * samples floor(p) and floor(p) + 1. The prototype table holds L values of a
 * symmetric lowpass impulse response sampled O (oversampling) times per
 * input sample, centred on the real index c = (L - 1)/2 (for an even L the
 * centre lies midway between the two middle values). An output at position
 * p weighs sample j with table[c + (j - p)*step]*step, step = O table
 * entries per input sample, or O/r when the kernel is stretched by a ratio r
 * between 1 and O (at most O: step never falls below 1). interpolation 1
 * takes the nearest table value (halves up), any other value interpolates
 * linearly between table values; taps before the first sample of the
 * stream contribute nothing. */
#ifndef ANALYSIS_RESAMPLE_RECORDS_DEFINED
#define ANALYSIS_RESAMPLE_RECORDS_DEFINED
/* Filter of the variable-position resamplers (24 bytes). antiAlias non-zero
 * stretches the kernel by the spacing of consecutive positions. */
typedef struct ResampleFilterSpec {
    uint32_t interpolation;
    uint8_t antiAlias;
    HostArrayHandle table; /* float64 prototype table */
    int32_t oversampling;  /* O */
} ResampleFilterSpec;

/* Filter and stream set-up of the constant-ratio resamplers (40 bytes). */
typedef struct ResampleConstSpec {
    double ratio;          /* input samples per output sample */
    uint32_t interpolation;
    double startPosition;  /* stream position of the first output after a reset */
    HostArrayHandle table; /* float64 prototype table */
    int32_t oversampling;  /* O */
} ResampleConstSpec;

/* Stream state of the constant-ratio resamplers, owned by the caller and
 * rebuilt by a call with reset non-zero (72 bytes). history holds the input
 * samples later outputs still need (float64, or complex for
 * CxResample_Const), first + last + 1 elements of which the first fill are
 * valid; weights the kernel weights (float64, first + last + 1). The next
 * output stands at position + fraction, counted from history[0]. */
typedef struct ResampleConstState {
    HostArrayHandle history;
    int32_t fill;
    HostArrayHandle weights;
    double step;
    int32_t first;
    int32_t last;
    int32_t interpolation;
    double ratio;
    double fraction;
    int32_t position;
} ResampleConstState;
#endif

/* Constant-ratio resampling of a stream delivered in blocks: output k of
 * the stream (k = 0, 1, ... after a reset) stands at startPosition +
 * k*ratio. reset non-zero rebuilds *state from the parameters *spec:
 * history and weights sized to the kernel of their ratio, fill 0, position = floor(start
 * Position) and fraction = startPosition - position (a negative start is
 * kept: its taps before the stream give nothing). Each call appends block X
 * to the held history and computes every output whose last tap the stream
 * now holds; Y is resized to exactly that number, which *produced receives.
 * antiAlias 0 keeps the prototype at its own width for ratios above 1;
 * non-zero stretches it by the ratio (up to O). Codes: -20140 empty table,
 * O < 1, or (at reset) a ratio <= 0; -20068 a non-finite ratio or start
 * position; -20017 a start position whose floor does not fit int32 or a
 * ratio above 2^30; -20058 a state that was never reset or is inconsistent
 * (history shorter than first + last + 1 or than fill, fraction outside
 * [0, 1), ratio not positive); -20075 a weights array shorter than the
 * kernel; -20046 more than 2^31 - 1 outputs due; -20001 a failed resize.
 * On every error Y, history and weights are emptied, the state's fields set
 * to 0 and *produced to 0: a reset is needed. Blocks of any size give the
 * outputs of one call whenever the positions start + k*ratio are exact in
 * float64 (dyadic ratios and starts); otherwise they agree to rounding of
 * the positions. Measured: every output within 1e-13 of the sum of its
 * terms' magnitudes of the formula evaluated directly at start + k*ratio
 * (tests/resample, ratios 0.31 to 4, nearest and linear). */
int32_t Resample_Const(HostArrayHandle X, ResampleConstState *state, const ResampleConstSpec *spec, int32_t reset,
                       HostArrayHandle Y, int32_t *produced, int32_t antiAlias);
/* Complex twin of Resample_Const (X, Y and history complex, same real
 * kernel). Differs on errors that are not failed resizes: the code is
 * returned at once, Y, the state's fields and *produced left as they were,
 * so the call can be repeated; a failed resize takes Resample_Const's
 * failure path. Same kernel and accuracy as Resample_Const (1e-13 of the
 * sum of the terms' magnitudes). */
int32_t CxResample_Const(HostArrayHandle X, ResampleConstState *state, const ResampleConstSpec *spec, int32_t reset,
                         HostArrayHandle Y, int32_t *produced, int32_t antiAlias);

/* Variable-position resampling over the caller's window X (X[0] at stream
 * index 0): the signal is evaluated at the positions P[0..m-1] in order;
 * with spec->antiAlias the kernel of position k is stretched by P[k] -
 * P[k-1] (P[-1] = *previous). Serving stops at the first position whose last
 * tap lies beyond X: *produced positions were served, their values written
 * over P[0..produced-1]. *consumed (0 <= consumed <= n) is the number of
 * leading samples of X no later position needs; the unserved positions and
 * *previous are reduced by it, so that the caller drops those samples,
 * appends new ones and calls again. Nothing is resized. Codes: -20140 empty
 * table or O < 1; -20068 a NaN or infinite position (or *previous with
 * antiAlias); -20017 a position whose floor does not fit int32 (all three
 * before anything is written); -20001 the kernel cannot be allocated.
 * Measured: within 1e-13 of the sum of the terms' magnitudes of the formula
 * evaluated directly at each position, with the stretch P[k] - P[k-1]; a
 * caller sliding its window by consumed gets the one-call values bit for
 * bit. */
int32_t Resample_Variable(HostArrayHandle X, HostArrayHandle P, const ResampleFilterSpec *spec, double *previous,
                          int32_t *produced, int32_t *consumed);
/* CxResample_Variable: the complex twin of Resample_Variable (same real
 * kernel, same accuracy): outputs go to Y (complex, resized to the m
 * positions; the
 * elements after the produced ones are 0), P's served positions are left
 * as they were and the rest rebased. Codes as Resample_Variable; on any
 * error Y is emptied and *produced is 0. */
int32_t CxResample_Variable(HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P, const ResampleFilterSpec *spec,
                            double *previous, int32_t *produced, int32_t *consumed);
/* Resample_Variable_MultiCh (float64), CxResample_Variable_MultiCh (complex
 * float64 X and Y): multi-channel variable resampling: X is channels x n
 * (one row per
 * channel), every channel evaluated at the same positions with the same
 * kernel; Y (2-D) is resized to channels x produced. Codes as
 * Resample_Variable, plus -20001 for the scratch matrix; on any error Y is
 * emptied (0 x 0) and *produced is 0. Each row equals Resample_Variable on
 * that channel alone (Resample_Variable, CxResample_Variable), bit for bit,
 * so the accuracy is theirs. */
int32_t Resample_Variable_MultiCh(HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P,
                                  const ResampleFilterSpec *spec, double *previous, int32_t *produced,
                                  int32_t *consumed);
int32_t CxResample_Variable_MultiCh(HostArrayHandle X, HostArrayHandle Y, HostArrayHandle P,
                                    const ResampleFilterSpec *spec, double *previous, int32_t *produced,
                                    int32_t *consumed);

/* Rational resampling by L/M of a stream delivered in blocks: the stream is
 * upsampled by L, filtered by the odd-length filter h (nf taps, centre
 * c = (nf-1)/2, applied centred: h[c] weighs the sample at the output
 * position; for a symmetric h this is scipy.signal.resample_poly(x, L, M,
 * window=h) with its zero padding), scaled by L and downsampled by M; only
 * output positions are computed. State: *phase, the next output's position
 * on the upsampled grid counted from the first held sample (0 puts it on
 * that sample); history, the held samples later outputs need (capacity
 * (nf-1)/L + 1); *history_count, how many are held. reset non-zero sizes
 * the history and empties it (the phase stays as passed). Y receives the
 * outputs whose filter span lies within the held samples. Blocks of any
 * size, the empty block included, give the outputs of one call bit for bit.
 * Codes: -20059 a negative phase or count, or a count above the history's
 * size; -20140 L or M < 1; -20046 bit lengths of H + n and L adding up to
 * more than 30, or more samples to keep than the history holds; -20033 an
 * even nf (after Y was sized); -20001 a failed resize. On every error Y and
 * the history are emptied; the caller resets. Measured: within 1.2e-15
 * absolute of resample_poly (|y| < 4) for L/M = 3/2, 2/3, 5/7, 1/3, 4/1,
 * 7/3 and 160/147. RationalResample_H: float64 X, filter, history and Y;
 * CxRationalResample_H: complex float64 X, history and Y with the real
 * filter (same accuracy, each part filtered alike). */
int32_t RationalResample_H(HostArrayHandle X, int32_t L, int32_t M, int32_t reset, int32_t *phase,
                           HostArrayHandle filter, HostArrayHandle history, int32_t *history_count,
                           HostArrayHandle Y);
int32_t CxRationalResample_H(HostArrayHandle X, int32_t L, int32_t M, int32_t reset, int32_t *phase,
                             HostArrayHandle filter, HostArrayHandle history, int32_t *history_count,
                             HostArrayHandle Y);
/* RationalResampleMultiCh_H (float64), CxRationalResampleMCh_H (complex
 * float64): multi-channel twins of RationalResample_H and
 * CxRationalResample_H: X, history and Y are 2-D (one row per channel), all
 * channels sharing the phase and the history count. Without reset a
 * history whose rows differ from X's (both non-zero) gives -20008; a
 * history without rows is created (channels x capacity), and then a
 * non-zero count without reset gives -20059 (there is nothing to hold).
 * Each row equals the single-channel call on that channel, bit for bit. */
int32_t RationalResampleMultiCh_H(HostArrayHandle X, int32_t L, int32_t M, int32_t reset, int32_t *phase,
                                  HostArrayHandle filter, HostArrayHandle history, int32_t *history_count,
                                  HostArrayHandle Y);
int32_t CxRationalResampleMCh_H(HostArrayHandle X, int32_t L, int32_t M, int32_t reset, int32_t *phase,
                                HostArrayHandle filter, HostArrayHandle history, int32_t *history_count,
                                HostArrayHandle Y);
/* ---- Linear algebra: eigenproblems, matrix equations and functions ---- */
/* Matrices are row-major n x n (float64 type 10, complex type 13). General
 * problems (LAPACK dgeev / zgeev): eigenvalues in LAPACK's order, a real
 * matrix's conjugate pairs adjacent with the positive imaginary part first;
 * eigenvector j is column j, a right eigenvector (A v = lambda v) of unit
 * 2-norm with its largest component real. Symmetric / Hermitian problems
 * (dsyevd / zheevd): only the lower triangle of A is read, eigenvalues
 * ascending, orthonormal eigenvectors. want-vectors: 0 values only, 1 with
 * vectors, anything else -20061. Codes: -20040 not square, -20003 empty,
 * -20068 an infinite, NaN or extreme element, -20062 no convergence,
 * -20999 LAPACK argument error, -20001 memory or a failed resize.
 * Accuracy measured (random, graded, defective and nearly defective
 * matrices, n up to 40): |A V - V diag(w)|_1 / (|A|_1 |V|_1 n eps) below
 * 30; values agree with scipy.linalg.eig(A.T, left=True) / eigh(lower). */
/* EigenValueVector_head: real general matrix (err form, result always 0):
 * values (complex, n) and,
 * with *wantVectors 1, vectors (complex n x n); vectors is emptied otherwise.
 * Both are emptied on entry and on every failure. */
int32_t EigenValueVector_head(HostArrayHandle a, const int32_t *wantVectors, HostArrayHandle values,
                              HostArrayHandle vectors, int32_t *err);
/* CxEigenValueVector_head: complex matrix, *kind 0 general, 1 Hermitian
 * (real ascending eigenvalues
 * stored with imaginary part 0), another kind -20061 (err form, result
 * always 0). The eigenvectors replace A; with *wantVectors 0 A is emptied.
 * Any failure empties values and A. */
int32_t CxEigenValueVector_head(HostArrayHandle a, const int32_t *kind, const int32_t *wantVectors,
                                HostArrayHandle values, int32_t *err);
/* SymEvectorEvalue_head: real symmetric matrix (err form; 0 or the host's
 * status after a failed
 * resize of values): values (float64, ascending); the eigenvectors replace
 * A, which is emptied whenever *wantVectors is 0 and on every failure. An
 * empty A gives -20003. */
int32_t SymEvectorEvalue_head(HostArrayHandle a, const int32_t *wantVectors, HostArrayHandle values, int32_t *err);
/* Schur decomposition A = Z T Z^T (real: T upper quasi-triangular with
 * standardised 2 x 2 blocks for complex pairs) or A = Z T Z^H (complex: T
 * upper triangular), LAPACK dgees / zgees (code form; a failed resize
 * returns the host's status). T replaces A; with wantZ non-zero Z (n x n,
 * Schur vectors in its columns) is written, otherwise emptied; values
 * (complex, n) follow T's diagonal. ordering (80 forms): 0 LAPACK's order,
 * 1 ascending real part, 2 descending real part, 3 ascending modulus, 4
 * descending modulus, by adjacent block exchanges (dtrexc / ztrexc); equal
 * keys keep their order; a complex pair stays a 2 x 2 block, except that
 * with an ordering a pair whose imaginary part and subdiagonal entry are
 * both negligible (|wi| <= eps sum|w|, |wi/wr| <= n eps, subdiagonal <=
 * eps |A|_F) becomes two equal real eigenvalues by zeroing that subdiagonal
 * entry only. Codes: -20040 not square, -20003 empty, -20061 ordering
 * outside 0..4, -20068 non-finite, -20062 no convergence, -20073 an
 * exchange refused by LAPACK, -20001 memory. Every failure empties A, Z and
 * values. Accuracy measured: |A - Z T Z^H|_1 / (|A|_1 n eps) and
 * |I - Z^H Z|_1 / (n eps) below 30 (random, graded, n up to 30).
 * Schur_head (float64), CxSchur_head (complex float64): LAPACK's order (no
 * ordering argument); Schur80_head, CxSchur80_head: with the ordering. */
int32_t Schur_head(HostArrayHandle a, int32_t wantZ, HostArrayHandle z, HostArrayHandle values);
int32_t Schur80_head(HostArrayHandle a, int32_t wantZ, int32_t ordering, HostArrayHandle z, HostArrayHandle values);
int32_t CxSchur_head(HostArrayHandle a, int32_t wantZ, HostArrayHandle z, HostArrayHandle values);
int32_t CxSchur80_head(HostArrayHandle a, int32_t wantZ, int32_t ordering, HostArrayHandle z,
                       HostArrayHandle values);
/* Sylvester equation op(A) X + isgn X op(B) = scale C: A m x m, B n x n, C
 * m x n (in: the right-hand side, out: X); opA, opB 0 the matrix, 1 its
 * transpose (complex: conjugate transpose); isgn +1 or -1; method 0 reduces
 * A and B to Schur form (dgees / zgees), 1 takes them as already reduced
 * (only the upper quasi-triangular part, real, or the upper triangle,
 * complex, is used on every path). LAPACK's triangular solver (dtrsyl /
 * ztrsyl) writes *scale <= 1; when it reports common or close eigenvalues
 * of A and -isgn B, *flag is 1 and X is the minimum-norm least-squares
 * solution of the reduced equation (the whole Kronecker system for m n up
 * to 1600 real / 800 complex, otherwise by column-block substitution) with
 * *scale 1.0; otherwise *flag is 0 (code form). Codes: -20040 A or B not
 * square, -20002 C not m x n, -20003 m or n below 1, -20061 an option, isgn
 * or method out of range, -20068 non-finite input, -20062 no convergence,
 * -20073 / -20074 Schur reordering failures, -20999 LAPACK argument error,
 * -20001 memory. Every failure empties C and sets *scale to 1.0; *flag is
 * left as the solver last wrote it. Accuracy measured:
 * |op(A) X + isgn X op(B) - scale C|_1 / ((|A|_1 + |B|_1) |X|_1 max(m,n)
 * eps) below 30; agrees with scipy.linalg.solve_sylvester and
 * lapack.dtrsyl. The older forms pass method 1.
 * Sylvester81_head (float64), CxSylvester81_head (complex float64): with
 * method; Sylvester_head, CxSylvester_head: the older forms (method 1, A
 * and B taken as already in Schur form). */
int32_t Sylvester81_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t opA, int32_t opB,
                         int32_t isgn, int32_t method, double *scale, int32_t *flag);
int32_t Sylvester_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t opA, int32_t opB,
                       int32_t isgn, double *scale, int32_t *flag);
int32_t CxSylvester81_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t opA, int32_t opB,
                           int32_t isgn, int32_t method, double *scale, int32_t *flag);
int32_t CxSylvester_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t opA, int32_t opB,
                         int32_t isgn, double *scale, int32_t *flag);
/* Lyapunov equations, A and C n x n, C in: the right-hand side, out: X.
 * type 0 continuous A X + X A^T = scale C (complex A^H); type 1 discrete
 * A X A^T - X = scale C, solved as the continuous equation of the Cayley
 * transform (A + I)^-1 (A - I). method as for the Sylvester solver. When
 * the operator is singular or nearly so (A and -A^T share eigenvalues;
 * discrete: 1 is an eigenvalue of some product), X is the least-squares
 * solution with *scale 1.0 and the warning +20001 is returned with X kept
 * (code form). Codes: -20040 A not square, -20003 n below 1, -20002 C not
 * n x n, -20061 type or method out of range, -20041 A + I singular
 * (discrete), the solver's codes above. Every negative code empties C and
 * sets *scale to 1.0. Agrees with scipy.linalg.solve_continuous_lyapunov
 * and solve_discrete_lyapunov(A, -C); residual measured as above. The
 * older forms solve the continuous equation.
 * Lyapunov85_head (float64), CxLyapunov85_head (complex float64): with type;
 * Lyapunov_head, CxLyapunov_head: the older forms (type 0, continuous). */
int32_t Lyapunov85_head(HostArrayHandle a, HostArrayHandle c, int32_t method, int32_t type, double *scale);
int32_t Lyapunov_head(HostArrayHandle a, HostArrayHandle c, int32_t method, double *scale);
int32_t CxLyapunov85_head(HostArrayHandle a, HostArrayHandle c, int32_t method, int32_t type, double *scale);
int32_t CxLyapunov_head(HostArrayHandle a, HostArrayHandle c, int32_t method, double *scale);
/* MatrixExp_head (float64), CxMatrixExp_head (complex float64): matrix
 * exponential exp(A) in place, by scaling and squaring around a
 * diagonal Pade approximant whose degree is chosen for a truncation error
 * of 1e-8 (the method's design accuracy; measured within 1e-7 relative of
 * scipy.linalg.expm, usually far closer); a diagonal matrix is exponentiated
 * elementwise (err form, result 0). Codes: -20040 not square, -20003 empty,
 * -20068 an infinite or NaN norm, -20041 a singular denominator, -20001
 * memory. Every failure empties A. */
int32_t MatrixExp_head(HostArrayHandle a, int32_t *err);
int32_t CxMatrixExp_head(HostArrayHandle a, int32_t *err);
/* MatrixPower_head (float64), CxMatrixPower_head (complex float64): A^p in
 * place for any int32 p (code form): p = 0 the identity, p < 0 the
 * |p|-th power of the pseudo-inverse (so also for a singular A), by repeated
 * squaring. Codes: -20040, -20003, -20001, the pseudo-inverse's -20068 and
 * -20062. Every failure empties A. Agrees with numpy matrix_power to
 * 1e-13 relative. */
int32_t MatrixPower_head(HostArrayHandle a, int32_t p);
int32_t CxMatrixPower_head(HostArrayHandle a, int32_t p);
/* Principal square root through the complex Schur form (eigenvalues by
 * descending modulus, triangular recurrence). +20006: at least two
 * eigenvalues are zero (relative to |A|_F), the root may not exist; -20041:
 * no square root exists (a nilpotent part over zero eigenvalues); -20068
 * non-finite input; -20040, -20003, -20001. MatrixSqrt_head (err form,
 * result 0) writes the real parts of the root over the real A and returns
 * +20006 when the imaginary parts are more than 1e-10 of the root's largest
 * element (a real matrix with negative eigenvalues); MatrixSqrtH (code
 * form, a failed resize -20001) writes the complex root into B (n x n);
 * CxMatrixSqrt_head (err form) replaces A. Negative codes empty the output.
 * Accuracy measured: |R R - A|_1 / (|A|_1 n eps) below 30 on random and
 * graded matrices; agrees with scipy.linalg.sqrtm to 1e-12. */
int32_t MatrixSqrt_head(HostArrayHandle a, int32_t *err);
int32_t MatrixSqrtH(HostArrayHandle a, HostArrayHandle b);
int32_t CxMatrixSqrt_head(HostArrayHandle a, int32_t *err);
/* Principal logarithm: through the eigendecomposition, or, when an
 * eigenvalue is zero or the eigenvector matrix is singular or has 2-norm
 * condition above 1e14, by inverse scaling and squaring (square roots until
 * |A_k - I|_F <= 0.1, then 10 series terms); then refined while the
 * relative residual of exp(L) against A is at least 1e-12. Codes: 0,
 * +20003 obtained by the fallback after a zero eigenvalue, +20006 the
 * residual stayed at or above 1e-12 (the best candidate is written), -20060
 * a zero eigenvalue (no logarithm), -20062, -20068, -20040, -20003, -20001.
 * MatrixLn_head (err form, result 0) writes L (complex n x n; sized before
 * the checks) from the real A, which is never written; CxMatrixLn_head
 * replaces A. Negative codes empty the output. Agrees with scipy.linalg.logm
 * to 1e-12; exp(L) reproduces A to 1e-12 relative. */
int32_t MatrixLn_head(HostArrayHandle a, HostArrayHandle l, int32_t *err);
int32_t CxMatrixLn_head(HostArrayHandle a, int32_t *err);
/* EigenVBack_head (float64 V), CxEigenVBack_head (complex float64 V):
 * eigenvectors of a balanced matrix back to those of the matrix before
 * balancing (LAPACK dgebak / zgebak), over V (n x n; code form): job 0
 * nothing, 1 undo the permutation, 2 undo the scaling, 3 both; side 0 right
 * eigenvectors, otherwise left; ilo, ihi (0-based) and scale (float64, n)
 * as MatrixBalance returns them (scipy.linalg.matrix_balance convention).
 * Codes: -20040 V not square, -20003 V empty, -20002 scale's length is not
 * n, -20061 job outside 0..3, -20017 ilo / ihi outside 0 <= ilo <= ihi < n,
 * a permutation entry that is not a row number 1..n or a scaling factor
 * that is not finite and positive (checked before LAPACK sees them),
 * -20001 memory. Every failure empties V. Rows are exchanged and multiplied
 * by one factor each (exact for the power-of-two scales of balancing). */
int32_t EigenVBack_head(HostArrayHandle v, int32_t job, int32_t side, int32_t ilo, int32_t ihi,
                        HostArrayHandle scale);
int32_t CxEigenVBack_head(HostArrayHandle v, int32_t job, int32_t side, int32_t ilo, int32_t ihi,
                          HostArrayHandle scale);
/* Characteristic polynomial det(x I - A), n + 1 coefficients in ascending
 * powers (constant term first, leading coefficient exactly 1), from the
 * eigenvalues by repeated multiplication with (x - lambda); the real form
 * returns the real parts. MatrixCharacteristicPoly_head: err form, 0 or the
 * host's status after a failed resize; -20040 not square, -20003 empty.
 * CxMatrixCharacteristicPoly_head: code form, -20003 (decides when both
 * fail), -20040, -20001 failed resize. Also -20068, -20062. The
 * coefficients are emptied on failure. Agrees with numpy.poly to 1e-12
 * relative to the largest coefficient. */
int32_t MatrixCharacteristicPoly_head(HostArrayHandle a, HostArrayHandle coefficients, int32_t *err);
int32_t CxMatrixCharacteristicPoly_head(HostArrayHandle a, HostArrayHandle coefficients);
/* CreateMatrixFromEVs_head: companion matrix M (n x n, float64) of the
 * product of (x - lambda) over
 * the complex eigenvalues (n of them): ones on the superdiagonal, last row
 * -Re(c_0) .. -Re(c_{n-1}); for a set closed under conjugation M has
 * exactly those eigenvalues (err form; 0 or the host's status). -20003 no
 * eigenvalues, -20001 memory; M emptied on failure. Measured: the
 * eigenvalues of M reproduce a conjugate-closed set of four to 1e-12
 * (tests/linalg). */
int32_t CreateMatrixFromEVs_head(HostArrayHandle values, HostArrayHandle m, int32_t *err);
/* ---- Time domain: peaks, triggers, derivative, integral, pulse, unwrap, smoothing ---- */

/* The streaming peak detector's records (boundary formats). PeakDCluster
 * (56 bytes) is passed by address on every call; PeakDStateRecord (64
 * bytes) and the float64 state array (5 w + 3 elements) belong to the
 * caller and are passed back unchanged between calls. The record's pointer
 * fields are views into the state array, set again on every call. */
#ifndef ANALYSIS_PEAKD_RECORDS_DEFINED
#define ANALYSIS_PEAKD_RECORDS_DEFINED
typedef struct PeakDCluster {
    HostArrayHandle x;                 /* float64 samples of this block */
    double threshold;                  /* peaks above it, valleys below it */
    int32_t width;                     /* window length w, 3 .. 2^30 */
    int32_t polarity;                  /* 0 peaks, 1 valleys, other: none */
    HostArrayHandle locations;         /* out: fractional stream positions */
    HostArrayHandle amplitudes;        /* out: fitted values at the vertices */
    HostArrayHandle secondDerivatives; /* out: 2 c2, per sample squared */
    int32_t count;                     /* out: extrema reported by this call */
    uint32_t flags;                    /* bit 0 initialise, bit 2 last block */
} PeakDCluster;

typedef struct PeakDStateRecord {
    int32_t width;
    int32_t windowCounter; /* windows examined since the stream began */
    int32_t carriedCount;  /* w after every successful call */
    int32_t blockSamples;  /* new samples of the current call */
    int32_t slopeSign;     /* 1 when the last window's sign value was > 0 */
    int32_t reserved;
    double *fitMatrix;
    double *scratchWindow;
    double *carried;
    double *previousCoefficients;
    const double *blockData;
} PeakDStateRecord;
#endif

/* PeakD2014: peaks (polarity 0) or valleys (1) of a stream cut into blocks.
 * Each window of w samples gets the least-squares fit c0 + c1 t + c2 t^2
 * (t = -(w-1)/2 .. (w-1)/2); a change of the sign of c1 (of c2 when
 * |c1| <= 1e-10) marks a candidate (for w = 3, 4 the sign of c2), located at
 * the vertex t = -c1/(2 c2) when that lies in the middle half of the window
 * (or of the previous window, when that vertex is nearer) and the fitted
 * value lies beyond the threshold. Outputs per extremum: location (stream
 * index from the first sample of the initialising call), amplitude, second
 * derivative 2 c2; extrema less than one sample apart are merged (the
 * better amplitude stays), also across blocks: the last extremum of a block
 * is reported by a later call once no later window can come within one
 * sample of it, and the last-block flag reports it. Without conditioning,
 * any cut of a stream into blocks gives the extrema of one call.
 * flags: bit 0 starts a stream (state sized to 5 w + 3, fit computed, the
 * first w samples seed it: that block needs at least w samples), bit 2
 * examines the final window, then empties the state and zeroes the record.
 * A later call takes any number of samples (0 included).
 * mode 0 plain; 2 conditioning on a copy of `extra` (the cluster's x is
 * not read); other: conditioning on the cluster's x in place (a record
 * with a range below 1e-8 has its mean removed and each window scaled).
 * Result = code = *err (cleared on entry): -20001 copy of extra, state
 * resize (a w whose 5 w + 3 exceeds INT32_MAX included), memory, or a
 * stream beyond INT32_MAX windows; -20061 w outside 3..2^30; -20058 a
 * later call whose record's carried count is not w or whose state array
 * does not hold 5 w + 3 elements; -20013 an initialising block shorter
 * than w; -20064 no cluster, record or state; the host's status when an
 * output resize fails (a positive status becomes -20001). On every error:
 * outputs and state emptied, record zeroed; count is written only when
 * detection succeeded. Measured: vertices of exact parabolas to 1e-9
 * samples (w 5, 7, 11); on Gaussian peaks (sigma 12, w 9) location,
 * amplitude and second derivative equal, to 1e-9, the least-squares
 * parabola over the w samples centred on scipy.signal.find_peaks' peaks. */
int32_t PeakD2014(HostArrayHandle extra, PeakDCluster *cluster, PeakDStateRecord *record, HostArrayHandle state,
                  int32_t *err, int32_t mode);
/* PeakD2010: PeakD2014 without extra samples (its mode 2 has no data: an
 * initialising call gives -20013). PeakD: PeakD2010 with mode 0. Same core
 * and accuracy as PeakD2014. */
int32_t PeakD2010(PeakDCluster *cluster, PeakDStateRecord *record, HostArrayHandle state, int32_t *err, int32_t mode);
int32_t PeakD(PeakDCluster *cluster, PeakDStateRecord *record, HostArrayHandle state, int32_t *err);
/* PeakDetector: start indices (int32 array `starts`) of the runs of at
 * least *width samples not below *threshold (NaN counts as not below);
 * *count their number. Result 0, -20013 for width < 1 or width >= n (an
 * empty x included; also stored in *err), or the host's status after a
 * failed resize (*err -20001). starts emptied and *count 0 on error.
 * Exact: equals scipy.ndimage.label run grouping. */
int32_t PeakDetector(HostArrayHandle x, double *threshold, int32_t *width, HostArrayHandle starts, int32_t *count,
                     int32_t *err);

/* Trigger search with hysteresis on a 2-D record (rows channels, columns
 * samples). Per channel (1-D arrays indexed by channel; shorter arrays are
 * extended with level 0, hysteresis 0, slope 1): level L, h = |hysteresis|,
 * slope 1 rising (a sample below L - h arms, an armed sample >= L fires), 0
 * falling (above L + h arms, <= L fires), other values never fire. A
 * channel stops after maxCount firings; positions are sample indices in the
 * block.
 * Triggerh: a channel starts armed when its last sample of the previous
 * block (array `last`, missing entries not armed) is beyond the arming
 * threshold. indices (int32, channels x maxCount): one running sequence of
 * firing positions over the channels, a channel without firing adding one
 * 0; every entry that fits is stored. counts, found (int32 per channel),
 * newLast (float64 per channel: the row's final sample, or the passed last
 * sample when the record has no columns). *err: -20004 negative maxCount,
 * record dimensions or per-channel array count; -20001 channels x maxCount
 * above INT32_MAX, memory, or a failed resize (result = host status, the
 * outputs up to the failing one emptied); otherwise every output emptied on
 * error. Exact (integer positions). */
int32_t Triggerh(HostArrayHandle record, HostArrayHandle level, HostArrayHandle last, HostArrayHandle hysteresis,
                 HostArrayHandle slope, int32_t maxCount, HostArrayHandle indices, HostArrayHandle counts,
                 HostArrayHandle found, HostArrayHandle newLast, int32_t *err);
/* Triggerh_86: the armed state per channel is carried in `armed` (int32,
 * read and written; a shorter array is resized to the channel count, the
 * new channels disarmed), so block splits give the firings of one call.
 * indices: channels x maxCount, row c holding channel c's firings. Codes as
 * Triggerh, returned (-20001 for a failed resize; all outputs emptied).
 * Exact (integer positions). */
int32_t Triggerh_86(HostArrayHandle record, HostArrayHandle level, HostArrayHandle armed, HostArrayHandle hysteresis,
                    HostArrayHandle slope, int32_t maxCount, HostArrayHandle indices, HostArrayHandle counts,
                    HostArrayHandle found);

/* Derivative of x in place, sample interval *dt. method 0 (x[k+1] -
 * x[k-1])/(2 dt), 1 (8 x[k+1] - x[k+2] - 8 x[k-1] + x[k-2])/(12 dt), 2
 * forward, 3 backward difference. Boundary arrays: initial = x[-1] (methods
 * 0, 3) or x[-2], x[-1] (method 1); final = x[n] (0, 2) or x[n], x[n+1]
 * (1). Codes in order: -20003 empty x; -20016 dt <= 0 (NaN passes); -20006
 * method 1 with fewer than 2 initial or final values; -20003 a missing
 * boundary value; -20061 method outside 0..3. x emptied on error. Equals
 * numpy.gradient (interior) and numpy.diff to 1e-12; method 1 exact for
 * cubics. Block splits with neighbouring boundary values equal one call. */
int32_t Derivative85(HostArrayHandle x, HostArrayHandle initial, HostArrayHandle final, double *dt, int32_t method);
/* Derivative: method 0 with scalar boundary values; *err: -20016 dt <= 0
 * (before -20003 empty x); result 0. */
int32_t Derivative(HostArrayHandle x, double *initial, double *final, double *dt, int32_t *err);
/* Integral90: running integral of x in place, y[k] = y[k-1] + s[k]: method 0
 * trapezoidal (x[k-1] + x[k]) dt/2; 1 (x[k-1] + 4 x[k] + x[k+1]) dt/6; 2
 * (x[k-2] + 3 x[k-1] + 3 x[k] + x[k+1]) dt/8; 3 (7 x[k-2] + 32 x[k-1] + 12
 * x[k] + 32 x[k+1] + 7 x[k+2]) dt/90; 4 x[k-1] dt, 5 x[k] dt (s[0] = 0).
 * Boundary arrays as for Derivative85 (x[-1] for 0, 1; x[-2], x[-1] for 2,
 * 3; x[n] for 1, 2; x[n], x[n+1] for 3). Codes in order: -20016 dt <= 0;
 * -20003 empty x; -20061 method outside 0..5; -20003 a missing boundary
 * value (methods 0, 1, 2); -20006 fewer than 2 where two are needed. x
 * emptied on error. Block splits with neighbouring samples as boundary
 * values continue the integral to 1e-12. Measured: the weights of every
 * method reproduce hand-computed running sums of a ramp to 1e-15. */
int32_t Integral90(HostArrayHandle x, HostArrayHandle initial, HostArrayHandle final, int32_t method, double dt);
/* Integral: method 1 with scalar boundary values; *err: -20003 empty x,
 * else -20016 dt <= 0; result 0. Same core and accuracy as Integral90. */
int32_t Integral(HostArrayHandle x, double *initial, double *final, double *dt, int32_t *err);
/* Integral_2017: running integral from sample 0 (y[0] = 0) by composite
 * rules: 0 trapezoidal, 1 Simpson, 2 Simpson 3/8, 3 Boole, 4 left and 5
 * right rectangle, the first outputs from the rule's start formulas.
 * Codes: -20016 dt <= 0; -20003 empty x; -20008 fewer than method + 2
 * samples (2 for methods 4, 5); -20061 method outside 0..5. x emptied on
 * error. Method 0 equals scipy cumulative_trapezoid and method 1 at even k
 * scipy.integrate.simpson over x[0..k], both to 1e-13 absolute on
 * integrals of order 1; each rule with its start terms is exact for
 * polynomials of degree 1, 2, 3, 4 (methods 0..3). */
int32_t Integral_2017(HostArrayHandle x, int32_t method, double dt);
/* PulseParameters: top and base (centres of the fullest histogram bins of
 * the upper and lower half, 101 bins over [min, max]), amplitude = top -
 * base, overshoot = max - top, preshoot = base - min, and at the 10/50/90%
 * levels the delay (mid crossing), width, rise and fall times in samples,
 * slew rate = 0.8 amplitude / rise (1e30 for rise 0). A pulse starting
 * above its mid level is measured negated: amplitude negative, top and base
 * swapped. *err: -20003 empty x; -20068 a NaN first sample; -20001 memory.
 * All ten outputs 0 on error; result 0. */
int32_t PulseParameters(HostArrayHandle x, double *top, double *base, double *amplitude, double *delay, double *width,
                        double *slewRate, double *fallTime, double *riseTime, double *overshoot, double *preshoot,
                        int32_t *err);
/* unWrap85: phase unwrap in place, x[k] -= P floor((x[k] - x[k-1])/P +
 * 0.5), P = 2 pi (modes 0, 1, any other) or 360 (modes 2, 3); mode 1
 * returns degrees, mode 3 radians. A jump of exactly +P/2 is unwrapped to
 * -P/2 (numpy.unwrap keeps +P/2); otherwise equals numpy.unwrap to 1e-12.
 * Code -20008 for an empty x (x emptied). unWrap: mode 0; the code is
 * stored in *err and returned. */
int32_t unWrap85(HostArrayHandle x, int32_t mode);
int32_t unWrap(HostArrayHandle x, int32_t *err);

/* Savitzky-Golay smoothing: frame F odd, order d with 1 <= d < F, frame
 * weights W (F values, |w| used) or an empty W. Smoothing matrix C = V A,
 * A = (V' W V)^-1 V' W, V the offset powers k^j, k = -h..h (h = (F-1)/2),
 * solved by QR on offsets scaled into [-1, 1].
 * SavitzkyGolayFiltH: out (resized to n) = row h of C over each interior
 * frame, the edge rows of C over the first and last frame (scipy's
 * savgol_filter mode 'interp'). SavitzkyGolayCoefH: C (F x F) and, when
 * `coefficients` is non-zero, A ((d+1) x F; row j the coefficient of k^j);
 * with 0, A is left untouched on success. Codes in order: -20063 d < 1;
 * -20037 d >= F; -20002 W neither empty nor of F values; -20008 F > n
 * (filter); the host's status for a refused resize; -20033 even F; -20068
 * a non-finite weight; -20041 singular weighted system; -20001 memory.
 * Every error empties the outputs. Measured against a 50-digit mpmath
 * least-squares solution for F 5..201, d 1..6: kernel rows within 1.6e-15,
 * edge rows within 1e-12; against scipy 1.10 (savgol_coeffs, savgol_filter
 * mode 'interp', F <= 21) within 1e-12 plus scipy's own error (1.9e-11 at
 * F 21, d 6; scipy is off by 1.9e-8 at F 101, d 6). Order 0 is refused
 * (-20063) where scipy allows it. */
int32_t SavitzkyGolayFiltH(HostArrayHandle x, int32_t order, int32_t frame, HostArrayHandle w, HostArrayHandle out);
int32_t SavitzkyGolayCoefH(int32_t order, int32_t frame, HostArrayHandle w, int32_t coefficients, HostArrayHandle C,
                           HostArrayHandle A);
/* Running median in place: output i is the median of samples i-L .. i+R
 * (samples outside the signal count as 0; NaN orders below every number;
 * for even L + R + 1 the mean of the two middle values). O(n log m) time.
 * MedianFilter81_H(x, L, R): R < 0 means R = L. Codes: -20032 L < 0;
 * -20008 R >= n (n > 0); -20001 memory; x emptied on error, the code
 * returned. MedianFilterQRB: L = R = *rank; the code goes to *err, x
 * emptied on error, result 0. Exact: equals scipy.signal.medfilt for odd
 * symmetric windows and a brute-force sorted window (NaN first) for any
 * L, R. 10^6 samples, window 1001: about 0.3 us per sample. */
int32_t MedianFilter81_H(HostArrayHandle x, int32_t left, int32_t right);
int32_t MedianFilterQRB(HostArrayHandle x, int32_t *rank, int32_t *err);
/* ---- Fitting: interpolation and splines ---- */

/* Value at *x of the polynomial through all points (X[i], Y[i]) (Neville's
 * scheme, points in any order) into *value, the last tableau correction into
 * *error (0 for one point). The code goes to *status; the result is 0.
 * Codes: -20002 Y and X of different sizes; -20003 no points; -20049 two
 * equal abscissae; -20001 allocation. On a negative code *value and *error
 * are NaN. Measured: 1.5e-15 of the data's range from scipy's
 * BarycentricInterpolator (9 unordered points). */
int32_t PolyInterp_head(HostArrayHandle y, HostArrayHandle x, const double *at, double *value, double *error,
                        int32_t *status);
/* RatInterp_head: value at *x of the diagonal rational function through all
 * points
 * (Bulirsch-Stoer), with the last correction as *error; x equal to a
 * tabulated abscissa returns that ordinate with error 0. The offset that
 * avoids 0/0 is relative to the data (1e-25 of max |Y|), so results do not
 * depend on the data's scale; all-zero data give 0. Codes as PolyInterp_head,
 * and -20050 for a pole at x. Measured: 2e-16 of the data's range from the
 * degree 3/3 rational interpolant solved with mpmath at 50 digits, for data
 * at the scales 1e-9, 1 and 1e9. */
int32_t RatInterp_head(HostArrayHandle y, HostArrayHandle x, const double *at, double *value, double *error,
                       int32_t *status);
/* Spline_head: second derivatives of the cubic spline through (X[i], Y[i])
 * into y2
 * (resized to n). *yp1 and *ypn are the end slopes; a slope above 9.9e29
 * makes that end natural. X must be strictly increasing or strictly
 * decreasing. Code in *status: -20002 sizes differ; -20003 no points; -20006
 * one point; -20049 X not strictly monotone; -20001 allocation or resize
 * (the result is then the host's status). y2 emptied on every non-zero code.
 * Measured against scipy's CubicSpline with clamped, natural and mixed ends:
 * second derivatives within 7e-14, values (via SpInterp_head) within 3e-14
 * of the data's range. */
int32_t Spline_head(HostArrayHandle y, HostArrayHandle x, const double *yp1, const double *ypn, HostArrayHandle y2,
                    int32_t *status);
/* Value at *x of the cubic spline of the table (*X, *Y, *y2) (ascending or
 * descending X; outside the table the end interval's cubic). Code in
 * *status: -20003 a null handle (or address) or no points; -20002 X or y2
 * not of Y's size; -20049 an interval of zero width (one point). *value NaN
 * on every non-zero code; the result is 0. */
int32_t SpInterp_head(HostArrayHandle *y, HostArrayHandle *x, HostArrayHandle *y2, const double *at, double *value,
                      int32_t *status);
/* BSplineFit_head: least-squares B-spline curve of the given degree with
 * controlCount
 * control points through the n points of dimension d in the rows of Y
 * (n x d). Parameters from X when given (non-decreasing), otherwise by mode:
 * 0 uniform, 1 chord length, 2 centripetal. Clamped knots averaged from the
 * parameters; banded normal equations (weights |W[k]|) solved by band
 * Cholesky, memory linear in n and K. The control points go to `control`
 * (K x d), the fitted points over Y, the weighted mean squared distance to
 * *mse. Codes: -20002 X or W neither empty nor of n; -20021 degree < 1;
 * -20037 degree >= controlCount; -20006 n < 2; -20061 mode above 2; -20141 a
 * zero weight; -20049 X decreasing; -20068 X non-finite or non-finite normal
 * equations; -20071 normal matrix not positive definite; -20001 allocation
 * or resize; a negative host status of the resize is returned itself (a
 * positive one as -20001). On every negative code Y and control are emptied
 * and *mse is NaN. Measured: control points within 1e-15 of the data's range
 * of scipy's make_lsq_spline on the same knots (scipy's weights sqrt|W|). */
int32_t BSplineFit_head(HostArrayHandle y, HostArrayHandle w, HostArrayHandle x, int32_t degree, int32_t controlCount,
                        uint16_t mode, HostArrayHandle control, double *mse);
/* CubicSplineFit_head: smoothing cubic spline: Y is replaced by the values f
 * at the strictly
 * increasing X minimising
 *   p sum |W[i]| (Y[i] - f[i])^2 + (1 - p) integral lambda f''^2,
 * lambda = |lambda[i]| on interval i (W and lambda default to 1), p the
 * balance (1 interpolates, 0 gives the weighted least-squares line; outside
 * [0, 1] p = 8 / (((X[n-1]-X[0])/n)^3 + 8)). *objective receives that
 * minimised value. Equal to scipy's make_smoothing_spline with
 * lam = (1 - p) / p. A five-diagonal system of n - 2 unknowns solved as a
 * band (dense below 7 points): time and memory linear in n. Codes: -20002 X
 * not of Y's size, W neither empty nor n, lambda neither empty nor n - 1;
 * -20006 n < 2; -20049 X not strictly increasing; -20141 a zero weight or
 * interval weight; -20068 a NaN balance or non-finite data; -20041 singular
 * system; -20001 allocation. On a negative code Y is emptied and *objective
 * is NaN. Measured: values within 5e-14 of the data's range of
 * make_smoothing_spline for n = 50 (weighted) and 600, objective within 1e-14
 * relative; 1.3e-11 of the range at n = 10^5 and 10^6 (balance 0.99). */
int32_t CubicSplineFit_head(HostArrayHandle y, HostArrayHandle x, HostArrayHandle w, HostArrayHandle lambda,
                            double *objective, double balance);

/* ---- Fitting: outlier removal ---- */

/* RmvOutlierRng_head: removes the points whose tested value is not strictly
 * inside its range
 * (mode 0 Y against range[0..1], 1 X against range[0..1], 2 X against
 * range[0..1] and Y against range[2..3]; bounds in either order; a NaN value
 * stays). Kept Y, X and W (W empty: kept-W emptied) in input order, the
 * removed indices ascending. Codes: -20003 Y or range empty; -20002 X or W
 * of the wrong size; -20061 mode above 2; -20006 modes 0 and 1 with fewer
 * than 2 range values; -20069 mode 2 with fewer than 4; -20068 a NaN bound;
 * -20001 allocation or resize. Every output emptied on failure. Exact
 * (a selection; values are copied). */
int32_t RmvOutlierRng_head(HostArrayHandle y, HostArrayHandle x, HostArrayHandle w, HostArrayHandle range,
                           uint16_t mode, HostArrayHandle keptY, HostArrayHandle keptX, HostArrayHandle keptW,
                           HostArrayHandle removed);
/* RmvOutlierIndx_head: removes the points at the listed indices (any order,
 * repeats allowed; an
 * empty list removes nothing). Kept Y, X and W in input order and one byte
 * per point in `flags` (1 removed). Codes: -20003 Y empty; -20002 X or W of
 * the wrong size; -20017 an index outside 0 .. n-1; -20001 resize. Every
 * output emptied on failure. Exact (a selection; values are copied). */
int32_t RmvOutlierIndx_head(HostArrayHandle y, HostArrayHandle x, HostArrayHandle w, HostArrayHandle indices,
                            HostArrayHandle keptY, HostArrayHandle keptX, HostArrayHandle keptW,
                            HostArrayHandle flags);
/* ---- Linear algebra: QZ, generalized eigenproblems, generalized SVD --- */
/* The pencil (A, B): n x n row-major, real (float64) or complex; the
 * generalized eigenvalues are lambda = alpha / beta, beta = 0 an infinite
 * eigenvalue, alpha = beta = 0 a singular pencil. Real: A = Q S Z^T,
 * B = Q T Z^T with Q, Z orthogonal, S quasi-triangular (2 x 2 blocks for
 * complex pairs), T triangular; complex: A = Q S Z^H, B = Q T Z^H, S and T
 * triangular. The Hessenberg-triangular form (schurForm 0) has an upper
 * Hessenberg H in place of S. ordering: 0 none, 1 / 2 real part ascending /
 * descending, 3 / 4 modulus ascending / descending (sorts the Schur form by
 * swaps of adjacent diagonal blocks when schurForm is 1; an infinite
 * eigenvalue with a non-zero alpha counts as larger than every finite one).
 * Eigenvectors are one per column, back-transformed to the pencil; the
 * complex columns of a real pencil's pair are conjugates.
 * Codes of every head below, in the order checked: -20040 A or B not
 * square, -20070 A and B of different order, -20003 n below 1; then -20061
 * a selector out of range, -20068 a non-finite element, -20001 memory or a
 * failed resize (the TmiQZ heads return the host's status), -20062 the QZ
 * iteration did not converge, -20073 a sorting swap refused (QZ80_head
 * retries once through dgges), -20999 an internal LAPACK error. Every
 * failure empties every output array, and A and B where the head writes
 * them. Accuracy measured (random pencils n = 1 to 8, real and complex,
 * every ordering): |A - Q S Z^H|_1 and |B - Q T Z^H|_1 / (|A|_1 n eps), the
 * orthogonality of Q and Z, and |beta A v - alpha B v|_1 /
 * (max(|alpha|, |beta|) max(|A|_1, |B|_1) |v|_1 n eps) below 30;
 * eigenvalues agree with scipy.linalg.eigvals(A, B) to 1e-10 relative. */
/* QZ80_head: Q and Z of the form chosen by schurForm written over A and B
 * (Q itself, so A = Q S Z^T), alpha (complex, n), beta (float64, n;
 * complex for CxQZ80_head) and the right eigenvectors (complex, n x n).
 * Returns 0, or +20005 when sorting was asked for and the pencil is
 * singular (outputs delivered unsorted), or a negative code. QZ_head and
 * CxQZ_head are the forms with schurForm 0 and ordering 0. */
int32_t QZ80_head(HostArrayHandle a, HostArrayHandle b, int32_t schurForm, int32_t ordering, HostArrayHandle alpha,
                  HostArrayHandle beta, HostArrayHandle eigenvectors);
int32_t QZ_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle alpha, HostArrayHandle beta,
                HostArrayHandle eigenvectors);
int32_t CxQZ80_head(HostArrayHandle a, HostArrayHandle b, int32_t schurForm, int32_t ordering, HostArrayHandle alpha,
                    HostArrayHandle beta, HostArrayHandle eigenvectors);
int32_t CxQZ_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle alpha, HostArrayHandle beta,
                  HostArrayHandle eigenvectors);
/* TmiQZ_head: the generalized Schur pair written over A (S) and B (T), Q
 * as Q^T (Q^H for CxTmiQZ_head), so that Q A Z = S, Z, alpha (complex),
 * beta (float64; complex for CxTmiQZ_head) and the eigenvectors selected:
 * 0 none (both arrays emptied), 1 right, 2 left, 3 both (n x n), any other
 * value none with both arrays left as they are. The real head writes
 * LAPACK's real layout (float64; a complex pair in two columns, the real
 * and imaginary parts of the first eigenvalue's vector). Unsorted. Returns
 * 0 or a code; any non-zero core code is a failure. */
int32_t TmiQZ_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle q, HostArrayHandle z, HostArrayHandle alpha,
                   HostArrayHandle beta, int32_t selector, HostArrayHandle right, HostArrayHandle left);
int32_t CxTmiQZ_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle q, HostArrayHandle z,
                     HostArrayHandle alpha, HostArrayHandle beta, int32_t selector, HostArrayHandle right,
                     HostArrayHandle left);
/* GenEigenEx_head: the eigenvalues lambda = alpha / beta (complex, n; A and
 * B are not written) and, with wantVectors 1, the right eigenvectors
 * (complex, n x n; with 0 the array is emptied). Real pencils divide each
 * part by the real beta and keep an imaginary part of 0 as 0 (beta = 0 gives
 * +-Inf or NaN in the real part only); complex pencils divide by Smith's
 * method (beta = 0 + 0i, alpha = 1 gives +Inf + 0i). -20061 wantVectors
 * other than 0 or 1. GenEigenEx_head takes a float64 pencil,
 * CxGenEigenEx_head a complex float64 one; accuracy as stated above. */
int32_t GenEigenEx_head(HostArrayHandle a, HostArrayHandle b, int32_t wantVectors, HostArrayHandle eigenvalues,
                        HostArrayHandle eigenvectors);
int32_t CxGenEigenEx_head(HostArrayHandle a, HostArrayHandle b, int32_t wantVectors, HostArrayHandle eigenvalues,
                          HostArrayHandle eigenvectors);
/* GSVD_head: the generalized SVD of A (m x n) and B (p x n) by LAPACK's
 * dggsvd3 (zggsvd3 for CxGSVD_head; the current interface of dggsvd):
 * A = U C Q^T, B = V S Q^T (Q^H for complex data), Q carrying LAPACK's
 * triangular factor R (Q = Q0 [0 R]^T). sigma (float64, n) = C_ii / S: +Inf
 * for the first K values, finite for the next L, NaN (0/0) beyond the rank
 * K + L of [A; B]. full 1: U m x m, V p x p, C m x n, S p x n; full 0: U
 * m x min(m, n), V p x min(p, n), C min(m, n) x n, S min(p, n) x n (U, V, Q
 * complex for CxGSVD_head; C, S float64). C is zero but C_ii = ALPHA_i, S
 * zero but S_j,K+j = BETA_K+j. With valuesOnly non-zero only sigma is
 * computed and U, V, Q, C, S come back empty. Codes: -20070 the column
 * counts differ, -20003 m, p or n below 1, -20061 full outside 0..1,
 * -20068 a non-finite element, -20001 memory or a failed resize, -20062 no
 * convergence, -20999 internal; every failure empties all six outputs.
 * Accuracy measured (random shapes, m, p, n up to 6, economy and full, real
 * and complex): |A - U C Q^H|_1 and |B - V S Q^H|_1 / (|A|_1 max(m,p,n)
 * eps) and the orthogonality of U and V below 30; C_ii^2 + S^2 = 1 to
 * 1e-14 on the generalized pairs. */
int32_t GSVD_head(HostArrayHandle a, HostArrayHandle b, int32_t valuesOnly, int32_t full, HostArrayHandle sigma,
                  HostArrayHandle u, HostArrayHandle v, HostArrayHandle q, HostArrayHandle c, HostArrayHandle s);
int32_t CxGSVD_head(HostArrayHandle a, HostArrayHandle b, int32_t valuesOnly, int32_t full, HostArrayHandle sigma,
                    HostArrayHandle u, HostArrayHandle v, HostArrayHandle q, HostArrayHandle c, HostArrayHandle s);
/* A narrowband FIR design as the host keeps it: kind (0 lowpass, 1
 * highpass, 2 bandpass, 3 bandstop, 4 wide lowpass, 5 wide highpass; 3, 4
 * and 5 are complements), the interpolation factor L (1: one stage), the
 * model taps G (applied at stride L) and the image-suppressor taps I (empty
 * when L = 1). */
#ifndef ANALYSIS_NARROW_FIR_CLUSTER_DEFINED
#define ANALYSIS_NARROW_FIR_CLUSTER_DEFINED
typedef struct NarrowFIRCluster {
    int32_t kind;
    int32_t L;
    HostArrayHandle model_taps;
    HostArrayHandle image_taps;
} NarrowFIRCluster;
#endif

/* FIRNarrowCoef_head: designs a narrowband FIR as an interpolated pair
 * I(z) G(z^L), both stages
 * equiripple (Remez), each grown by 5 % until its deviation is at most half
 * the passband ripple; L and the lengths are chosen from the usual length
 * estimates, keeping the pair only when it is shorter than one filter.
 * *type 0 lowpass, 1 highpass (edges *pass_edge, *stop_edge), 2 bandpass, 3
 * bandstop (*pass_edge, *stop_edge are the full band widths around
 * *centre). *ripple is the linear passband deviation, *attenuation the
 * stopband attenuation in dB. Codes through *error: -20031 edges not in
 * 0 < fp < fst < fs/2 for the prototype, type outside 0..3, ripple or
 * attenuation giving a deviation below 2^-52 (the spacing of doubles at
 * the unit gain: 0, NaN, a ripple under 2.2e-16, an attenuation above
 * 313 dB; no double-precision design can meet such a deviation, and the
 * exchange spent seconds of passes on it), a negative
 * estimate; -20010 an estimate beyond 4096 taps; the exchange's codes
 * (-20023, -20020, -20031 ...); -20001 memory. On an error both tap arrays
 * are emptied and L set to 0; after a refused resize the same, the code
 * stays 0 and the host's status is the result. Estimates below 3 taps start
 * the design from 3. A ripple so small that an exchange's deviation is lost
 * to overflow or underflow (near the underflow threshold) fails with -20031
 * on that exchange's first pass. Measured: every kind meets its ripple and
 * attenuation within 2 % on a dense grid in the tests; designs with stages
 * of up to 3767 taps took at most 0.62 s (optimised build, loaded machine). */
int32_t FIRNarrowCoef_head(double *fs, double *pass_edge, double *stop_edge, double *centre, double *ripple,
                           double *attenuation, int32_t *type, NarrowFIRCluster *cluster, int32_t *error);
/* FIRnarrowFilter_head (float64 x and y), CxSigFIRnarrowFilter_head
 * (complex float64 x and y, real taps): filters x with a cluster by full
 * convolution: y has n + nM - 1 samples
 * (L = 1) or n + nI - 1 + L (nM - 1); the complement kinds add the input
 * delayed by the group delay. Codes through *error: -20003 empty x (y
 * untouched), empty model taps, empty image taps with L != 1; -20140 L < 1;
 * -20068 a NaN or infinite tap (model taps, or image taps when L != 1);
 * -20010 an output longer than the int32 range; -20001 memory or a refused
 * resize (result = host status). y emptied on every other error.
 * The complex form filters the real and imaginary parts in turn. Measured:
 * the impulse response it produces meets each design's ripple and
 * attenuation within 2 % (the design tests filter through it). */
int32_t FIRnarrowFilter_head(HostArrayHandle x, NarrowFIRCluster *cluster, HostArrayHandle y, int32_t *error);
int32_t CxSigFIRnarrowFilter_head(HostArrayHandle x, NarrowFIRCluster *cluster, HostArrayHandle y, int32_t *error);

/* Polyphase multirate FIR over a caller-held state. mode 0 filters at the
 * input rate, 1 interpolates by L (zero insertion, filter, times L), 2
 * decimates by M, 3 resamples by L/M; the output is gain times the filter
 * output at the kept positions; only the kept outputs and the products with
 * input samples are computed. The state array (element type of the data)
 * holds order inputs (mode 0), ceil(ncoef/L) (modes 1, 3) or ceil(ncoef/M)+1
 * partial sums (mode 2); it is recreated zeroed when *reset is non-zero or
 * the state is empty. *skip counts leading outputs still to drop; *phase
 * (modes 2, 3) puts the candidates at the filter-rate samples t of the block
 * with phase + t a multiple of M; a phase outside 0..M-1 handed back by the
 * caller is reduced modulo M. *remove_delay at a reset drops the group delay
 * order/2. Blocks of any size give the outputs of one call, bit for bit.
 * Codes: 0; +20002 empty x; -20021 no coefficients; -20140 L or M below 1;
 * -20061 mode outside 0..3; -20059 negative skip; -20033 odd order with
 * delay removal at a reset; -20058 state of the wrong length without reset;
 * -20001 failed resize, or n L above the int32 range. On an error y and the
 * state are emptied and skip and phase set to 0. Measured: within 1e-13
 * (float64) and 1e-5 (float32) of scipy upfirdn on unit-scale data. The
 * CSG and SGL members take float32 data (complex / real), coefficients and
 * gain and compute in float32; CDB and DBL in float64: ppMultiRateFIRH_CSG
 * complex float32, ppMultiRateFIRH_SGL float32, ppMultiRateFIRH_CDB complex
 * float64, ppMultiRateFIRH_DBL float64; the complex members take real
 * coefficients of their precision. */
int32_t ppMultiRateFIRH_CSG(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t mode, int32_t L,
                            int32_t M, HostArrayHandle coefficients, const uint8_t *reset, const uint8_t *remove_delay,
                            int32_t *skip, int32_t *phase, float gain);
int32_t ppMultiRateFIRH_CDB(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t mode, int32_t L,
                            int32_t M, HostArrayHandle coefficients, const uint8_t *reset, const uint8_t *remove_delay,
                            int32_t *skip, int32_t *phase, double gain);
int32_t ppMultiRateFIRH_SGL(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t mode, int32_t L,
                            int32_t M, HostArrayHandle coefficients, const uint8_t *reset, const uint8_t *remove_delay,
                            int32_t *skip, int32_t *phase, float gain);
/* ppMultiRateFIRH_DBL: the float64 member of the family above: x, y and the
 * coefficients float64, resampling by L/M through the polyphase filter with
 * the caller's state; codes and accuracy (1e-13 of scipy upfirdn) as above. */
int32_t ppMultiRateFIRH_DBL(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t mode, int32_t L,
                            int32_t M, HostArrayHandle coefficients, const uint8_t *reset, const uint8_t *remove_delay,
                            int32_t *skip, int32_t *phase, double gain);

/* Streaming FIR and CIC decimators and interpolators (float64). Each keeps
 * its stream in the caller's state array, recreated zeroed when reset is
 * non-zero; *skip counts leading samples still to drop (outputs; inputs for
 * the CIC decimator). These heads do not empty outputs on failure; a failed
 * resize returns the host's status. Common codes: -24034 state of the wrong
 * length without reset (nothing changed); -20021 no coefficients; -20140 a
 * factor, delay or stage count below 1; -20059 a negative or null skip, or
 * a stored phase that is not an integer in range; -20001 a state or output
 * length beyond the int32 range.
 *
 * DecimatorFIRH: y = gain * sum_j h[j] x[t-j] at every input t congruent to
 * start_index modulo M (set at a reset); state ceil(nf/M) accumulators then
 * the phase. Bit for bit equal to ppMultiRateFIRH_DBL mode 2.
 * InterpolatorFIRH: zero insertion by L, the filter, times gain L; state
 * ceil(nf/L). InterpolatedFIRH: y[i] = gain * sum_j h[j] x[i - j L]; state
 * (nf-1) L inputs. Measured: within 1e-13 of scipy upfirdn / lfilter.
 *
 * CICDecimatorByMovH / CICInterpolatorByMovH: stages cascaded moving
 * averages of D = R M (or L M) samples (mode 0; any other mode the
 * alternating-sign average), then every R-th sample / after zero insertion
 * by L with gain L; state (D+1) per stage (decimator: then the phase).
 * Extra codes: +24003 empty x (state unchanged, y empty); -24051 a work
 * buffer cannot be allocated. Exact to rounding of the running sums. */
int32_t DecimatorFIRH(HostArrayHandle x, HostArrayHandle y, int32_t M, HostArrayHandle coefficients,
                      HostArrayHandle state, uint8_t reset, int32_t start_index, int32_t *skip, double gain);
int32_t InterpolatorFIRH(HostArrayHandle x, HostArrayHandle y, int32_t L, HostArrayHandle coefficients,
                         HostArrayHandle state, uint8_t reset, int32_t *skip, double gain);
int32_t InterpolatedFIRH(HostArrayHandle x, HostArrayHandle y, int32_t L, HostArrayHandle coefficients,
                         HostArrayHandle state, uint8_t reset, int32_t *skip, double gain);
int32_t CICDecimatorByMovH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t stages, int32_t R,
                           int32_t M, uint16_t mode, uint8_t reset, int32_t *skip);
/* CICInterpolatorByMovH: zero insertion by L with gain L, then stages
 * cascaded moving averages of D = L M samples (mode 0; otherwise the
 * alternating-sign average); state (D+1) per stage. Codes: +24003 empty x,
 * -24051 no work buffer, the family's codes above. Exact to the rounding of
 * the running sums. */
int32_t CICInterpolatorByMovH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t stages, int32_t L,
                              int32_t M, uint16_t mode, uint8_t reset, int32_t *skip);
/* ---- Fitting: Levenberg-Marquardt step, least squares, model fits, bounds ---- */
/*
 * Common conventions of the fitting heads. Arrays are float64 host arrays
 * (element type 10), 1-D unless stated; a 2-D handle holds rows at byte 0,
 * columns at byte 4 and row-major data at byte 8. A W handle of size 0
 * means unweighted; the cores use |w_i|. mse = (1/n) sum |w_i|(y_i - f_i)^2
 * (divisor n). On a negative code every double output is the library's NaN
 * (the confidence bound heads' half-widths: 0.0) and every output handle is
 * emptied (size 0); a positive code is a warning and the outputs are
 * written.
 *
 * GetNewCoef_head: one damped Levenberg-Marquardt step for a host that keeps
 *   its own curvature matrix alpha (np x np, 2-D) and gradient beta (np):
 *   solves (alpha with its diagonal times (1 + *lambda)) d = beta by SVD
 *   least squares and adds d to the coefficients in place (np = size of
 *   coef). Always returns 0; *status: 0, -20003 (np < 1, alpha not np x np,
 *   beta not np long), -20068 (damped diagonal or data not finite), -20041
 *   (a new coefficient is NaN), -20001 (memory); on every negative status
 *   the coefficient handle is emptied. Checked against the closed-form step
 *   of diagonal systems and an independent 2 x 2 solve to 1e-14.
 */
int32_t GetNewCoef_head(HostArrayHandle coef, HostArrayHandle curvature, HostArrayHandle gradient, double *lambda,
                        int32_t *status);
/*
 * General linear least squares, y ~ H coef, H a 2-D n x k design matrix
 * (basis function j of point i at row i, column j).
 * GenLSFit_head: W holds standard deviations sigma_i (weights 1/sigma^2,
 *   1 where sigma = 0); GenLSFit80_head: W holds the weights. W of size 0 is
 *   unweighted; a W longer than Y is accepted (its first n values used), a
 *   shorter one refused. algorithm: 0 SVD (only exact zero singular values
 *   dropped), 1-3 Householder QR, 4 normal equations by LU, 5 by Cholesky,
 *   6 SVD dropping s_j <= n s_max eps. covFlag != 0 fills cov (2-D k x k)
 *   with (H^T |W| H)^+ (not scaled by the mse); otherwise cov is 0 x 0.
 *   Outputs coef (k), bestFit (n) = H coef, mse. Codes: -20002 sizes, -20021
 *   k < 1, -20037 k > n, -20061 algorithm, -20041 zero pivot (1-4), -20071
 *   not positive definite (5), -20068 non-finite system, -20062 no SVD
 *   convergence, -20001 memory or resize.
 * LinFit_head: straight line y ~ slope x + intercept from centred weighted
 *   sums; the best fit is written over Y; mse. LinFitCoef80_head (weighted)
 *   and LinFitCoef_head (unweighted) give the coefficients only, the code in
 *   *err (the function returns 0). Codes: -20002 sizes, -20006 n < 2, -20068
 *   a NaN or infinite weight, -20141 all weights but one zero (all zero:
 *   unweighted), -20001 memory. Equal x values give NaN coefficients, code 0.
 * GoodnessOfFit_head: sse = sum w (y - f)^2, R^2 = 1 - sse/sst with
 *   sst = sum w (y - mean y)^2 (w signed as given, 1 unweighted), rmse =
 *   sqrt(sse/dof); dof < 1 means n - 2. Codes: -20003 empty Y, -20002 sizes,
 *   -20006 n < 2, -20052 dof >= n or an effective dof below 1, -20068 a
 *   non-finite weight, -20140 a negative weight, -20026 sst = 0 while
 *   sse != 0 (sst = sse = 0 gives R^2 = 1).
 * Accuracy: the NIST StRD sets Norris, Longley, NoInt1, NoInt2, Wampler1 and
 *   Wampler2 through GenLSFit80_head reach a log relative error of at least
 *   9.1 digits in every certified coefficient, coefficient standard
 *   deviation, residual standard deviation and R^2 with algorithms 0 and 1
 *   (Longley with algorithm 6, which works on the unscaled design: 6.6);
 *   LinFit_head agrees with the weighted least-squares line to 1e-12.
 */
int32_t GenLSFit_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm, int32_t covFlag,
                      HostArrayHandle coef, HostArrayHandle bestFit, HostArrayHandle cov, double *mse);
int32_t GenLSFit80_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm, int32_t covFlag,
                        HostArrayHandle coef, HostArrayHandle bestFit, HostArrayHandle cov, double *mse);
int32_t LinFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *slope, double *intercept,
                    double *mse);
int32_t LinFitCoef80_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *slope, double *intercept,
                          int32_t *err);
/* LinFitCoef_head: the unweighted straight line y = slope x + intercept of
 * LinFitCoef80_head (same core, accuracy 1e-12); the code goes to *err and is
 * returned; the coefficients are NaN on an error. */
int32_t LinFitCoef_head(HostArrayHandle Y, HostArrayHandle X, double *slope, double *intercept, int32_t *err);
/* GoodnessOfFit_head: sse, R^2 and rmse of a best fit against Y with weights W
 * and dof (as described above); codes -20003, -20002, -20006, -20052, -20068,
 * -20140, -20026; exact sums (no fit is made). */
int32_t GoodnessOfFit_head(HostArrayHandle Y, HostArrayHandle bestFit, HostArrayHandle W, int32_t dof, double *sse,
                           double *rsquare, double *rmse);

/*
 * Linearised model fits. Y is the data (the heads with an mse write the
 * best fit over it), X the abscissas, W the weights (ExpFit_head: standard
 * deviations, weights 1/sigma^2). A guess handle of size 0 means no guess;
 * of another size than the model's parameter count the result is the
 * warning +20010 (its first values still used when there are enough); a
 * guess with a non-finite value is not used. *iterations: the limit on
 * entry (negative: no refinement; exponential and power held at
 * 2^24 / (4 n + 2048), 8192 for a few points; Gaussian at 10000, and at
 * 2^22 / n above 420 points; at least 10), the iterations made on return. tol <= 0
 * means 1e-4, floor <= 0 means 1e-12.
 * ExpFit*: y = a e^(b x); the start is the line through (x, ln(sg y)) with
 *   weights y^2 w over the points of the majority sign sg; method 1 refines
 *   by Gauss-Newton steps (keeping the best pair), method 0 does not;
 *   another method gives -20061. ExpFit_head: method 0, W as standard
 *   deviations; ExpFitCoef_head: unweighted, method 0.
 * PowerFit*: y = a x^b, Gauss-Newton from the line through (ln x, ln(sg y)).
 * LogFit*: y = a log_base(c x) in closed form (the line through
 *   (log_base |x|, y)); base 2.71828 selects ln, 10 selects log10.
 * GaussianPeakFit*: y = a exp(-((x - c)/s)^2/2) from a start at the peak,
 *   refined by gradient steps with step halving while the mse falls by more
 *   than tol relative; the width is returned non-negative.
 * Codes: -20002 sizes, -20006 n < 2 (-20007 n < 3 Gaussian), -20068 a NaN
 *   weight or a non-finite x (Gaussian), -20141 all weights but one (or two,
 *   Gaussian) zero, -20037 fewer than two points of the majority sign,
 *   -20140 an x <= 0 (power) or base <= 0 or 1 (logarithm), -20036 x not
 *   all of one sign (logarithm), -20026 zero start width or a lone peak
 *   without a neighbour on each side, -20061 method, -20001 memory.
 * Accuracy against the weighted least-squares minimum (scipy curve_fit,
 *   polished): exponential 1e-10, power 1e-9, logarithm 1e-10 relative;
 *   the Gaussian's gradient steps reach 1e-5 in 2000 iterations.
 * The heads: ExpFit_head (W as standard deviations, method 0, no guess),
 *   ExpFit80_head (W as weights, guess, method, iteration limit, tol,
 *   floor; the scalars are NaN from entry on), ExpFitCoef_head (unweighted,
 *   method 0), ExpFitCoef80_head (ExpFit80_head's arguments without mse);
 *   LogFit_head and LogFitCoef_head; PowerFit_head and PowerFitCoef_head;
 *   GaussianPeakFit_head and GaussianPeakFitCoef_head. The ...Coef forms
 *   compute the same coefficients from the same core but write no best fit
 *   (Y is not changed) and no mse; LogFitCoef_head tests base <= 0 before
 *   the size checks. All return the code. Same accuracy per model.
 */
int32_t ExpFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *b, double *mse);
int32_t ExpFit80_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess, uint16_t method,
                      double *a, double *b, double *mse, int32_t *iterations, double tol, double floor);
int32_t ExpFitCoef_head(HostArrayHandle Y, HostArrayHandle X, double *a, double *b);
int32_t ExpFitCoef80_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t method,
                          HostArrayHandle guess, double *a, double *b, int32_t *iterations, double tol, double floor);
int32_t LogFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c, double *mse,
                    double base);
/* LogFitCoef_head: a and c of y = a log_base(c x) as LogFit_head, writing no
 * best fit and no mse; base <= 0 is -20140 before the size checks; 1e-10. */
int32_t LogFitCoef_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c, double base);
/* PowerFit_head: y = a x^b by Gauss-Newton from the logarithmic line, with
 * guess, iteration limit (the refinement's caps above), tol and floor; the
 * best fit over Y and mse; codes as above (-20140 an x <= 0); 1e-9. */
int32_t PowerFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess, double *a,
                      double *b, double *mse, int32_t *iterations, double tol, double floor);
/* PowerFitCoef_head: PowerFit_head without best fit and mse (Y unchanged). */
int32_t PowerFitCoef_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess, double *a,
                          double *b, int32_t *iterations, double tol, double floor);
/* GaussianPeakFit_head: y = a exp(-((x - c)/s)^2/2) by gradient steps from the
 * peak (guess, iteration limit held at 10000 and 2^22 / n above 420 points,
 * tol, floor); the width non-negative, the best fit over Y and mse; codes as
 * above (-20007, -20026); 1e-5 in 2000 iterations. */
int32_t GaussianPeakFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                             double *amplitude, double *centre, double *width, double *mse, int32_t *iterations,
                             double tol, double floor);
/* GaussianPeakFitCoef_head: GaussianPeakFit_head without best fit and mse. */
int32_t GaussianPeakFitCoef_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                                 double *amplitude, double *centre, double *width, int32_t *iterations, double tol,
                                 double floor);

/*
 * Polynomial fits y ~ c0 + c1 x + ... + c_order x^order by least squares on
 * the power basis (X first, then Y; the best fit goes to its own handle).
 * fixedIdx (int32 powers) and fixedVal force coefficients; powers outside
 * 0..order are ignored, a later entry wins. At most powers 0..25 are solved
 * for: a higher order gives the warning +20031 with the remaining
 * coefficients 0. algorithm as for GenLSFit_head. Codes: -20002 sizes,
 * -20103 order < 0, -20037 order - (fixed count) >= n, the solver's codes,
 * -20001 memory or resize.
 * LARPolyFit_head: least absolute residuals by reweighted least squares
 *   (at most *iterationLimit reweighted fits, held at 1000, at least one;
 *   the limit is only read); *residual is the mean absolute residual (1/n) sum |w (y - f)|,
 *   with and without fixed terms. tol <= 0 means 1e-4; floor is used as
 *   given. BiPolyFit_head: bisquare robust weights (at most *iterations
 *   passes, at least one; *iterations receives the passes made); *mse is the
 *   squared error with the caller's weights, with and without fixed terms.
 *   With coefficientsOnly != 0 the measure of fit is not written (the
 *   coefficients and the best-fit handle are). Extra codes: -20104 a NaN
 *   residual, -20116 (bisquare) a non-finite mse or at least n - k zero
 *   weights in a pass (the caller's zero weights included), -20068
 *   (bisquare) a non-finite y or weight.
 * Accuracy: least-squares coefficients agree with numpy's weighted polyfit
 *   to 1e-11 with every algorithm on a cubic; see GenLSFit_head for NIST.
 * PolyFit_head: unweighted, no fixed terms; PolyFit80_head: unweighted with
 *   fixedIdx and fixedVal; PolyFit81_head: with weights W as well. One core;
 *   all return the code.
 */
int32_t PolyFit_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, int32_t algorithm, HostArrayHandle bestFit,
                     HostArrayHandle coef, double *mse);
int32_t PolyFit80_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, int32_t algorithm,
                       HostArrayHandle fixedIdx, HostArrayHandle fixedVal, HostArrayHandle bestFit,
                       HostArrayHandle coef, double *mse);
int32_t PolyFit81_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, HostArrayHandle W, int32_t algorithm,
                       HostArrayHandle fixedIdx, HostArrayHandle fixedVal, HostArrayHandle bestFit,
                       HostArrayHandle coef, double *mse);
/* LARPolyFit_head: polynomial of the given order by least absolute residuals
 * (reweighted fits, at most *iterationLimit held at 1000), with weights and
 * fixed terms; coef, bestFit and the mean absolute residual; codes as above
 * (-20104 a NaN residual). */
int32_t LARPolyFit_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, HostArrayHandle W, int32_t algorithm,
                        HostArrayHandle fixedIdx, HostArrayHandle fixedVal, HostArrayHandle bestFit,
                        HostArrayHandle coef, double *residual, int32_t *iterationLimit, int32_t coefficientsOnly,
                        double tol, double floor);
/* BiPolyFit_head: polynomial of the given order by bisquare reweighting (the
 * general bisquare fit: at most *iterations passes, 1000 at most); coef,
 * bestFit and the mse with the caller's weights; codes as above (-20116,
 * -20068). */
int32_t BiPolyFit_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, HostArrayHandle W, int32_t algorithm,
                       HostArrayHandle fixedIdx, HostArrayHandle fixedVal, HostArrayHandle bestFit,
                       HostArrayHandle coef, double *mse, int32_t *iterations, int32_t coefficientsOnly, double tol);

/*
 * Confidence (ConfBnd*) and prediction (PredBnd*) bounds of a fitted model
 * at every x_i: f(x_i) +- t sqrt(q_i s^2) (confidence) or
 * +- t sqrt((q_i + 1/|w_i|) s^2) (prediction; 1 unweighted), q_i =
 * g_i^T C g_i with g the gradient of f in its coefficients and C the
 * pseudo-inverse of sum |w| g g^T, s^2 = sum |w| (y - f)^2 / (n - p), t the
 * Student quantile with n - p degrees of freedom at (1 + level)/2. The
 * confidence heads also give every coefficient's half-width t sqrt(C_jj s^2)
 * and its bounds. Y, X, W and the coefficients are inputs only. Models:
 * line m x + b; exponential a e^(b x); logarithm a log_base(c x); power
 * a x^b; Gaussian a exp(-((x - c)/s)^2/2); polynomial sum c_j x^j.
 * Codes: -20140 base <= 0 (logarithm) or an x <= 0 (power), -20007 n < 3
 * (-20069 n < 4 Gaussian), -20002 sizes, -20003 no polynomial
 * coefficients, -20037 n <= k (polynomial), -20068 a non-finite
 * coefficient, weight (polynomial) or design, -20026 width 0, -20053 level
 * outside (0, 1) or NaN, -20062 no SVD convergence, -20001 memory or
 * resize. On failure every output handle is emptied and the half-widths
 * are 0.0 (not NaN).
 * Accuracy: half-width / t agrees with the standard errors of statsmodels
 * WLS prediction frames to 1e-10 relative for all six models; t itself is
 * the library's Student quantile, a bisection to 1e-4 below the exact one.
 * The heads (all return the code; upper and lower resized to n, coefUpper,
 * coefLower and coefHalf to the coefficient count): ConfBndLinear_head and
 * PredBndLinear_head (slope, intercept); ConfBndExp_head and
 * PredBndExp_head (a, b); ConfBndLog_head and PredBndLog_head (base, a,
 * cc); ConfBndPower_head and PredBndPower_head (a, b); ConfBndGauss_head
 * and PredBndGauss_head (amplitude, centre, width); ConfBndPoly_head and
 * PredBndPoly_head (the coefficient array coef, half-widths into the array
 * coefHalf).
 */
int32_t ConfBndLinear_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                           HostArrayHandle lower, HostArrayHandle coefUpper, HostArrayHandle coefLower,
                           double *slopeHalf, double *interceptHalf, double slope, double intercept, double level);
int32_t PredBndLinear_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                           HostArrayHandle lower, double slope, double intercept, double level);
int32_t ConfBndExp_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                        HostArrayHandle lower, HostArrayHandle coefUpper, HostArrayHandle coefLower, double *aHalf,
                        double *bHalf, double a, double b, double level);
/* PredBndExp_head: prediction bounds of y = a e^(b x) at level (upper,
 * lower resized to n); codes and accuracy (1e-10 of statsmodels) above. */
int32_t PredBndExp_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                        HostArrayHandle lower, double a, double b, double level);
/* ConfBndLog_head: confidence bounds of y = a log_base(cc x) and of a and cc,
 * half-widths to *aHalf, *cHalf (0.0 on failure); base <= 0 is -20140 first. */
int32_t ConfBndLog_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                        HostArrayHandle lower, HostArrayHandle coefUpper, HostArrayHandle coefLower, double *aHalf,
                        double *cHalf, double base, double a, double cc, double level);
/* PredBndLog_head: prediction bounds of y = a log_base(cc x) at level. */
int32_t PredBndLog_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                        HostArrayHandle lower, double base, double a, double cc, double level);
/* ConfBndPower_head: confidence bounds of y = a x^b and of a, b, half-widths
 * to *aHalf, *bHalf (0.0 on failure); an x <= 0 is -20140. */
int32_t ConfBndPower_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                          HostArrayHandle lower, HostArrayHandle coefUpper, HostArrayHandle coefLower, double *aHalf,
                          double *bHalf, double a, double b, double level);
/* PredBndPower_head: prediction bounds of y = a x^b at level (x > 0). */
int32_t PredBndPower_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                          HostArrayHandle lower, double a, double b, double level);
/* ConfBndGauss_head: confidence bounds of the Gaussian peak and of its three
 * coefficients, half-widths to the three pointers (0.0 on failure); -20069
 * n < 4, -20026 width 0. */
int32_t ConfBndGauss_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                          HostArrayHandle lower, HostArrayHandle coefUpper, HostArrayHandle coefLower,
                          double *amplitudeHalf, double *centreHalf, double *widthHalf, double amplitude,
                          double centre, double width, double level);
/* PredBndGauss_head: prediction bounds of the Gaussian peak at level. */
int32_t PredBndGauss_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                          HostArrayHandle lower, double amplitude, double centre, double width, double level);
int32_t ConfBndPoly_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle coef,
                         HostArrayHandle upper, HostArrayHandle lower, HostArrayHandle coefUpper,
                         HostArrayHandle coefLower, HostArrayHandle coefHalf, double level);
int32_t PredBndPoly_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle coef,
                         HostArrayHandle upper, HostArrayHandle lower, double level);
/* ---- end of fitting declarations ---- */

/* ---- Fitting: least-absolute-residual fits ---- */

/*
 * Least-absolute-residual fits: each minimises the mean absolute residual
 * (1/n) sum |w_i (y_i - f_i)| (unweighted: |y_i - f_i|), and that value is
 * what *residual receives. The fits start from the least-squares fit and
 * keep the best of the start, the last and the next-to-last iterate, so the
 * residual is never above that of the least-squares start.
 * GenLARFit_head: y ~ H coef (H n x k); reweighted least-squares fits with
 *   weights |w_i| / max(|r_i|, t), t = 1% of the median |r| (1e-7 when 0), at
 *   most *iterationLimit of them, held at 1000, and at least one (the cell is
 *   only read),
 *   while the cost changes by more than tol (1e-4 when <= 0) relative and
 *   stays above floor (used as given). coef (k), bestFit (n, = H coef) and
 *   cov (k x k, the covariance of the chosen weighted fit; 0 x 0 when
 *   covFlag is 0) are resized. algorithm as for GenLSFit_head. W: size 0
 *   (unweighted) or n, weights (not standard deviations). With a limit of
 *   at least 1 an exact finish follows: a simplex descent over the vertices
 *   of the L1 problem (coefficients at which k residuals vanish), each step
 *   an exact weighted median along one edge, taken only when the cost falls
 *   (at most 20 n + 100 steps); coef is replaced only by a better vertex, cov
 *   stays that of the chosen weighted fit. Designs of rank below k or with
 *   more than 64 columns keep the reweighted fit.
 * LARLinearFit_head: y ~ slope x + intercept by alternating exact weighted
 *   medians (slope with the intercept held, keys (y - b)/x weighted
 *   |x w|, then the intercept, keys y - s x weighted |w|). Points with x = 0
 *   are left out of the slope steps; n = 2 gives the line through both
 *   points with residual 0 and 0 iterations. After the passes (when any ran)
 *   the same exact finish as the general fit: the best line passes through
 *   two data points, and each descent step is the best line through one of
 *   them (a weighted median of the slopes to the others); *iterations counts
 *   the median passes only.
 * LARExpFit_head (a e^(b x)), LARLogFit_head (a log_base(c x)),
 *   LARPowerFit_head (a x^b), LARGaussFit_head (a exp(-((x - c)/s)^2 / 2),
 *   width returned as |s|): the model's least-squares fit (method and guess
 *   as for ExpFit80_head, PowerFit_head, GaussianPeakFit_head, with the
 *   limit held at 1000; the Gaussian start runs 10x and each refit 5x that,
 *   the start and the refits together each at most min(40000, 2^20 / n)
 *   gradient steps, then one step each refit; the exponential and power
 *   start and refits together at most min(40000, 2^24 / (4 n + 2048))
 *   Gauss-Newton steps, 7700 at 30 points)
 *   refitted with the reweighting above while the cost falls. LARLogFit_head then
 *   finishes exactly: a log_base(c x) = a t + d with t = log_base|x|, so its
 *   L1 problem is the straight line in t (c = sign(x) base^(d/a)). The other
 *   three have an amplitude that enters linearly: for fixed shape
 *   parameters its best value is the weighted median of y/g with weights
 *   |w g|, so they finish on that profile, keeping the result only when it
 *   lowers the cost. Exponential and power: a bracket from the reweighted b
 *   (steps doubling, at most 100), golden section to the spacing of doubles
 *   (at most 200 steps), then the profile's breakpoints near the minimum
 *   (the b at which the curve through the median point passes through
 *   another point) evaluated exactly. Gaussian: Nelder-Mead over (centre,
 *   width) (at most 400 evaluations a run, up to 4 runs a start) from the
 *   reweighted fit and from the peak of the running median of three of y
 *   (which one outlier at the peak cannot capture), then the Gaussians
 *   through three points of smallest residual. No finish runs when the
 *   limit is below 1 or the start is exact.
 * Model and line heads: Y is overwritten by the best fit unless
 *   coefficientsOnly != 0 (then Y and *residual are left as they are on
 *   success); *iterations holds the limit (below 1: the start is returned;
 *   above 1000: 1000, the hard cap on passes of every fit here) and receives
 *   the passes made; tol <= 0 means 1e-4, floor <= 0 1e-12.
 * Codes: -20002 sizes (W neither 0 nor n values), -20006 n < 2 (line, exp,
 *   log, power), -20007 n < 3 (Gaussian), -20037 k > n, -20140 base <= 0,
 *   -20055 the straight line with no x different from 0, -20075 the sort
 *   stack exhausted, -20068 every candidate cost NaN (for example NaN data),
 *   the least-squares cores' codes, -20001 memory or resize, +20010 a guess
 *   of another size than the parameter count. On a negative code every
 *   scalar output is NaN, Y (unless coefficientsOnly) and the output handles
 *   are emptied.
 * Accuracy: the line, the general fit and the log model reach the L1
 *   optimum of scipy.optimize.linprog (HiGHS; the optimum taken at its exact
 *   vertex) to 6e-12 relative or better on 15 test sets (weighted with signed
 *   and zero weights, unweighted, ties, x near 1000, noise 1e-5, 10-20 %
 *   outliers; design widths 2 to 4): 13 land within 3e-14, the largest
 *   errors are the two tiny-noise sets (1.3e-12, 5.4e-12), where the optimum
 *   is 7e-6 on data of size 1. On small integer data with many degenerate
 *   vertices the descent reaches the minimum over all vertices (brute force)
 *   from three starts on each of 3000 data sets with 2 to 4 columns. The
 *   exponential and power fits reach their L1 minimum (the profile minimum
 *   computed at 40 digits with mpmath: golden section and every breakpoint
 *   within reach) to 5e-16 relative in cost and 1.1e-14 in b, with limits
 *   1, 10 and 1000, weighted and unweighted (20 points, 1 % noise, two gross
 *   outliers). The Gaussian matches the lowest of scipy's Nelder-Mead on its
 *   profile and the exact Gaussians through three points to 2e-16 relative
 *   with limits 1 to 1000 on the same kind of data (before this finish it
 *   stayed 3.9e-6 above at limit 1000 and near 2.7 times the minimum at
 *   limits 10 and 50); on exact Gaussian data with one gross outlier beside
 *   the peak it returns the true peak to 1e-9 at limits 10 to 50 (the
 *   reweighting alone locks onto a narrow peak at the outlier). Cost at
 *   n = 1e4 (dev build, limit 10 / 1000): exponential 61 / 174 ms, power
 *   86 / 212 ms, Gaussian 0.47 / 1.1 s, of which the finish takes about
 *   25-45 ms (exponential, power) and 0.4 s (Gaussian).
 */
int32_t GenLARFit_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm, int32_t covFlag,
                       int32_t *iterationLimit, HostArrayHandle coef, HostArrayHandle bestFit, HostArrayHandle cov,
                       double *residual, double tol, double floor);
int32_t LARLinearFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *slope, double *intercept,
                          double *residual, int32_t *iterations, int32_t coefficientsOnly, double tol, double floor);
int32_t LARExpFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                       uint16_t method, double *a, double *b, double *residual, int32_t *iterations,
                       int32_t coefficientsOnly, double tol, double floor);
/* LARLogFit_head: y ~ a log_base(c x) by least absolute residuals (the
 * model loop above): the weighted least-squares log fit, reweighted while
 * the L1 cost falls, then the exact finish on the straight line in
 * t = log_base|x| (a t + d, c = sign(x) base^(d/a)). Y, X (n values), W (0
 * or n weights); *a, *c and *residual (mean |w r|) out; *iterations the
 * pass limit (held at 1000) in, passes made out; base > 0. Codes: -20002
 * sizes, -20006 n < 2, -20140 base <= 0 or 1, the start fit's codes (-20036 x
 * not of one sign), -20068 every candidate cost NaN, -20001 memory or
 * resize; scalars NaN and Y emptied on a negative code. Accuracy: the L1
 * optimum of scipy's linprog (HiGHS) to 6e-12 relative or better, as the
 * line and general fits. */
int32_t LARLogFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c,
                       double *residual, int32_t *iterations, int32_t coefficientsOnly, double base, double tol,
                       double floor);
/* LARPowerFit_head: y ~ a x^b by least absolute residuals: the
 * PowerFit_head start (guess: 0 or 2 values), refits reweighted while the
 * L1 cost falls (the start's and refits' Gauss-Newton steps together at
 * most min(40000, 2^24 / (4 n + 2048))), then the profile finish in b with
 * a the weighted median of y / x^b. Outputs *a, *b, *residual (mean |w r|),
 * *iterations (limit held at 1000 in, passes out), Y the best fit unless
 * coefficientsOnly. Codes: -20002 sizes, -20006 n < 2, -20140 an x <= 0
 * (from the start fit), -20068 every candidate cost NaN, -20001 memory or
 * resize, +20010 a guess of another size. Accuracy: the L1 minimum
 * (mpmath profile at 40 digits) to 5e-16 relative in cost and 1.1e-14 in
 * b, limits 1 to 1000. */
int32_t LARPowerFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess, double *a,
                         double *b, double *residual, int32_t *iterations, int32_t coefficientsOnly, double tol,
                         double floor);
/* LARGaussFit_head: y ~ amplitude exp(-((x - centre)/s)^2 / 2) by least
 * absolute residuals: the GaussianPeakFit_head start (guess: 0 or 3
 * values; 10x the limit of gradient steps) and refits (5x, then one step
 * each) reweighted while the L1 cost falls, the start's and the refits'
 * steps each at most min(40000, 2^20 / n); then Nelder-Mead over (centre,
 * width) on the amplitude's weighted-median profile from two starts and
 * the Gaussians through three points of smallest residual. *width is |s|;
 * *residual the mean |w r|; *iterations as for the other LAR models.
 * Codes: -20002 sizes, -20007 n < 3, the start fit's codes (-20026 a zero
 * start width), -20068 every candidate cost NaN, -20001 memory or resize,
 * +20010 a guess of another size. Accuracy: the lowest of scipy's
 * Nelder-Mead on the profile and the exact three-point Gaussians to 2e-16
 * relative at limits 1 to 1000; the true peak to 1e-9 beside one gross
 * outlier. Cost at n = 1e4 (dev build): 0.47 s (limit 10), 1.1 s (1000). */
int32_t LARGaussFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                         double *amplitude, double *centre, double *width, double *residual, int32_t *iterations,
                         int32_t coefficientsOnly, double tol, double floor);

/* ---- Fitting: bounded straight-line fits ---- */

/*
 * Straight line y ~ slope x + intercept with lower <= (slope, intercept) <=
 * upper (each bound handle: slope bound, intercept bound). Y receives the
 * best fit. An empty bound handle leaves both coefficients unbounded on its
 * side; a one-value handle bounds the slope only. Equal bounds fix a
 * coefficient. Returned coefficients always lie inside the box.
 * BoundLinearFit_head: weighted least squares from centred sums; inside the
 *   box the unconstrained line, otherwise the exact minimum of the squared
 *   error over the box (on an edge or corner, found in closed form; no
 *   iteration). n = 0: the upper bounds, mse 0; n = 1: the line through the
 *   point that the bounds select. *mse = (1/n) sum |w| (y - f)^2.
 * BoundLinearFitLAR_head: least absolute residuals by weighted-median steps
 *   clamped into the box, from the bounded least-squares line, at most
 *   *maxIter passes (only read; held at 1000); *cost is the mean absolute residual. Also
 *   for n = 2 the bounds hold. tol <= 0 means 1e-4. After the passes (when
 *   any ran) an exact finish: the unbounded L1 line (as LARLinearFit_head);
 *   when it lies outside the box, the best point of the box's edges (each
 *   edge one weighted median, clamped), since the constrained minimum then
 *   lies on the boundary. An active bound is met to a few ulps (the line
 *   through a point on the bound).
 * BoundLinearFitBi_head: bisquare reweighting of leverage-adjusted residuals
 *   (tuning 4.685, scale MAD/0.6745), each pass a bounded least-squares
 *   refit; at least one pass, at most max(*maxIter, 1) (hard cap 1000,
 *   and about 2^24 point evaluations of work, at least 10 passes),
 *   ending when both coefficients moved by at most tol relative.
 * Codes: -20002 sizes, -20008 (least squares only) a one-value bound handle
 *   or handles of different sizes (the robust heads warn +20010 instead),
 *   -20104 a NaN bound, -20127 more free coefficients than points, -20019 a
 *   lower bound above its upper bound, -20068 a bad weight, -20141 all
 *   weights but one zero, -20055 (LAR) no x different from 0, -20001 memory.
 *   On a negative code the scalars are NaN and Y is emptied.
 * Accuracy: agrees with scipy.optimize.lsq_linear (bounded least squares)
 *   to 1e-12 relative on the test sets. The LAR line reaches the boxed L1
 *   optimum of scipy.optimize.linprog (HiGHS, exact vertex) to 5e-16
 *   relative on six boxes (inactive, active slope, active intercept,
 *   corner, fixed slope, one-sided intercept bound; weighted and
 *   unweighted).
 */
int32_t BoundLinearFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle lower,
                            HostArrayHandle upper, double *slope, double *intercept, double *mse);
int32_t BoundLinearFitLAR_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                               HostArrayHandle lower, HostArrayHandle upper, double *slope, double *intercept,
                               double *cost, double tol);
int32_t BoundLinearFitBi_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                              HostArrayHandle lower, HostArrayHandle upper, double *slope, double *intercept,
                              double *mse, double tol);

/* ---- Fitting: bisquare general linear and straight-line fits ---- */

/*
 * GenBisquareFit_head: robust general linear fit y ~ H coef (H n x k) by
 * bisquare reweighting:
 * the weighted least-squares fit first (the only one whose covariance is
 * returned, k x k, or 0 x 0 when covFlag is 0), then passes while the mse
 * exceeds 1e-4 tol times the weighted mean square of the data,
 * (1/n) sum |w| y^2 (so the test does not depend on the units of y):
 * residuals r adjusted for leverage (sqrt(|w| / (1 - h)), unweighted
 * 1/sqrt(1 - h), h the diagonal of the weighted hat matrix
 * |w_i| H_i (H^T |W| H)^+ H_i^T, held at 0.9999), centred on their median m
 * and scaled by s, the median of |r - m| (of |r| with centre 0 when no
 * |r - m| exceeds |m|; the mean when the median is 0): weights (1 - u^2)^2
 * with u = 0.6745 (r - m) / (4.685 s) (0 for |u| >= 1) times |w|, refitted
 * with algorithm (as for GenLSFit_head). At most *maxIter passes (at least
 * one when the mse test admits it, at most 1000, and at most about
 * 2^24 / (n k^2 + 2048 k) passes, at least 10); the passes end when every
 * coefficient moved by at most tol relative to its new value; *maxIter
 * receives the passes made. tol <= 0 or NaN means 1e-4. *mse is the mean
 * squared residual with the weights of the last fit. W: size 0 (unweighted)
 * or n, weights.
 * W is read only in GenBisquareFit_head; both return the code.
 * GenBisquareFit_Weight_head: W is in/out: an empty W is resized to n and
 *   filled with ones; it receives the weights of the last refit (left as it
 *   was when no pass ran).
 * Codes: -20002 sizes, -20037 n < k, -20068 a non-finite value in y, H or
 *   w, -20116 a non-finite mse or a pass whose weights (the caller's zero
 *   weights included) hold at least n - k zeros, -20104 a NaN residual, the
 *   solver's codes, -20001 memory or resize. On a negative code the outputs
 *   (and W in the weight head) are emptied, *mse is NaN.
 * Accuracy: against an independent numpy reweighting with the same rules
 *   (tests/reference/fitting_bisquare.py; a quadratic with 10 % outliers,
 *   weighted and unweighted): coefficients within 1.2e-15 relative, the
 *   same number of passes, mse within 1e-9. A line with 10 % outliers (+6)
 *   and exact inliers: the truth to 7e-16 (least squares is 0.33 off).
 */
int32_t GenBisquareFit_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm,
                            int32_t covFlag, int32_t *maxIter, HostArrayHandle coef, HostArrayHandle bestFit,
                            HostArrayHandle cov, double *mse, double tol);
int32_t GenBisquareFit_Weight_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm,
                                   int32_t covFlag, int32_t *maxIter, HostArrayHandle coef, HostArrayHandle bestFit,
                                   HostArrayHandle cov, double *mse, double tol);
/*
 * BiLinearFit_head: the bisquare straight line y ~ slope x + intercept (the
 *   passes of BoundLinearFitBi_head without a box, as described for the
 *   model fits below; leverage with |w|); at least one pass, at most
 *   max(*maxIter, 1) (hard cap 1000, and about 2^24 point evaluations of
 *   work, at least 10 passes); *maxIter receives the passes made;
 *   ends when both coefficients moved by at most tol relative (1e-4 when
 *   <= 0 or NaN), on a zero scale or before a refit with fewer than 2
 *   non-zero weights. n = 2: the line through both points, 0 passes. Y
 *   receives the best fit and *mse = (1/n) sum |w| (y - f)^2 unless
 *   coefficientsOnly != 0. Codes: -20002 sizes, -20006 n < 2, -20068 a bad
 *   weight, -20141 all weights but one zero, -20104 a NaN residual, -20001
 *   memory; on a negative code the scalars are NaN and Y is emptied (unless
 *   coefficientsOnly).
 * Accuracy: against the numpy reweighting (weighted, 10 % outliers) within
 *   2e-15 relative with the same passes; with exact inliers and 10 %
 *   outliers the true line to 4e-16.
 */
int32_t BiLinearFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *slope, double *intercept,
                         double *mse, int32_t *maxIter, int32_t coefficientsOnly, double tol);

/* ---- Fitting: bounded nonlinear model fits ---- */

/*
 * Bounded nonlinear fits of four models, each parameter inside
 * lower <= p <= upper:
 *   BoundExpFit_head      y = a e^(b x) + c          (a, b, c)
 *   BoundPowerFit_head    y = a x^b + c              (a, b, c; x > 0)
 *   BoundLogFit_head      y = a log_base(c x)        (a, c; x > 0)
 *   BoundGaussianFit_head y = a exp(-((x - c)/s)^2 / 2) + d
 *                                                    (amplitude, centre,
 *                                                     width, offset)
 * method: 0 least squares, 1 least absolute residual, 2 bisquare. *mse is
 * the final cost of that method: (1/n) sum |w| r^2, (1/n) sum |w r|, or
 * (1/n) sum |w| r^2 at the bisquare solution. Y receives the best fit.
 * *maxIter is the attempt budget (only read, except that n = 0 sets it to
 * 0; null is 0); tol <= 0 means 1e-4.
 * The exponential, power and Gaussian fits run the Levenberg-Marquardt
 * solver twice: unbounded least squares from the start with sqrt(tol) and
 * half the budget (at most 20; 30 for the power model), then bounded with
 * the caller's method and the rest (a negative remainder of the power fit
 * means no limit; every limit is held at the solver's cap of 1000 attempts,
 * about 2^24 / (n (2 np + 3) + 2048 np), the bisquare method counting
 * n (4 np + 4), at least 10). Starts:
 * the guess (exp, power: 3 values; Gaussian: 4 values; a guess holding an
 * infinite, NaN or extreme value is not used), else the vertex of a least-squares parabola for
 * the offset and the linearised exponential fit (power: on ln x), else for
 * the Gaussian a histogram baseline with both peak polarities refined and
 * the smaller mse kept. The logarithm first makes the unconstrained fit of
 * the method (as LogFit_head, LARLogFit_head, BiLogFit_head) and runs the
 * solver, with the whole budget, only when that fit leaves the box.
 * Bounds: equal bounds fix a parameter; the bound handles hold np values;
 * two empty handles mean no bounds (+/-infinity); a longer handle gives its
 * first np values. Fewer points than parameters are repeated and started
 * from the bounds (upper when finite, else lower, else 0); n = 0 with
 * every parameter fixed returns the upper bounds with mse 0. The returned
 * parameters always lie inside the box; a parameter stopped by its bound
 * equals that bound exactly. The Gaussian width is returned as |s|.
 * Codes: -20002 sizes (W neither 0 nor n values), -20008 a bound handle of
 *   1 to np - 1 values or handles of different sizes, -20104 a NaN bound,
 *   -20127 more free parameters than points, -20061 method above 2, -20140
 *   an x <= 0 (power), -20036 an x <= 0 (log), -20068 an infinite, NaN or
 *   extreme weight (log with one point: x0 upper_c <= 0; a fit whose
 *   cost is not finite, for example NaN data or a guess that overflows
 *   the model), -20141 fewer
 *   non-zero weights than parameters, -20019 a lower bound above its upper
 *   bound, -20026 a start width of 0 (Gaussian), -20064 no usable
 *   histogram start (Gaussian), the start fits' codes (-20037 fewer than
 *   two points of the majority sign), -20001 memory or resize; +20010 a
 *   guess handle of another size than np (on success). The solver's
 *   attempt limit is never an error. On a negative code every scalar
 *   output is NaN and Y is emptied.
 * Accuracy (least squares, against scipy.optimize.least_squares with
 *   method 'trf' and the same bounds, 13 boxes over the four models: open,
 *   one active bound, fixed parameters, weighted): with tol 1e-12 the mse
 *   within 1e-13 relative of scipy's minimum (worst 7.3e-14) and the free
 *   parameters within 1e-7 relative (worst 8.0e-8); with the default tol
 *   (1e-4) the mse at most 2.2e-6 relative above the minimum, parameters
 *   within 3e-4. Every active bound is returned exactly. Methods 1 and 2:
 *   on exact exponential data with two gross outliers in 21 points the
 *   parameters come back within 1.1e-10 (method 1) and 8.1e-12 (method 2)
 *   of the model, where least squares is off by 1.8 in a.
 */
int32_t BoundExpFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                         HostArrayHandle guess, HostArrayHandle lower, HostArrayHandle upper, uint16_t method,
                         double *a, double *b, double *c, double *mse, double tol);
int32_t BoundPowerFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                           HostArrayHandle guess, HostArrayHandle lower, HostArrayHandle upper, uint16_t method,
                           double *a, double *b, double *c, double *mse, double tol);
int32_t BoundLogFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                         HostArrayHandle guess, HostArrayHandle lower, HostArrayHandle upper, uint16_t method,
                         double *a, double *c, double *mse, double tol, double base);
/* BoundGaussianFit_head: y = amplitude exp(-((x - centre)/s)^2 / 2) +
 * offset inside the box lower <= p <= upper (4 values each, or both empty
 * for no bounds) by the bounded Levenberg-Marquardt solver: an unbounded
 * least-squares pass (half the attempt budget, at most 20) then the
 * caller's method (0 least squares, 1 least absolute residual, 2
 * bisquare) within the box. Start: the guess (4 values), else a histogram
 * baseline with both peak polarities refined. *width is |s|; *mse the
 * method's cost; Y the best fit. Codes as for the bounded models above, in
 * particular -20026 a zero start width, -20064 no usable histogram start,
 * -20127 more free parameters than points. Accuracy: least squares within
 * 1e-13 relative of scipy's least_squares ('trf', same bounds) in mse with
 * tol 1e-12; active bounds returned exactly. */
int32_t BoundGaussianFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                              HostArrayHandle guess, HostArrayHandle lower, HostArrayHandle upper, uint16_t method,
                              double *amplitude, double *centre, double *width, double *offset, double *mse,
                              double tol);
/* ---- Fitting: bisquare model fits ---- */

/*
 * Robust model fits by bisquare reweighting: BiExpFit_head (a e^(b x)),
 * BiLogFit_head (a log_base(c x)), BiPowerFit_head (a x^b), BiGaussFit_head
 * (a exp(-((x - c)/s)^2 / 2), width returned as |s|). Each starts from the
 * model's weighted least-squares fit (ExpFit80_head with method and guess,
 * 100 iterations; LogFit_head; PowerFit_head with the guess, 100 iterations;
 * GaussianPeakFit_head with the guess, 500 iterations) and then makes
 * passes: the residuals of the current coefficients are multiplied by the
 * leverage factor sqrt(|w| / (1 - h)) (unweighted 1/sqrt(1 - h), h held at
 * 0.9999), h the diagonal of the weighted hat matrix of the model's Jacobian
 * at those coefficients; with m their median and s the median of |r - m|
 * (of |r| with centre 0 when no |r - m| exceeds |m|; the mean when the
 * median is 0), u = 0.6745 (r - m) / (4.685 s) and the weights
 * (1 - u^2)^2 (0 for |u| >= 1) times |w| refit the model (exponential and
 * power: no guess, 50 iterations; Gaussian: no guess, tolerance 1e-8, 300
 * iterations). The first pass always runs; the passes end at *maxIter
 * passes (at most 1000, and about 2^24 point evaluations of work with the
 * refits' own iterations, at least 10), when every coefficient moved by at most tol
 * relative (tol <= 0 or NaN: 1e-4), on a zero scale, or before a refit that
 * would leave fewer than 2 points (Gaussian 3) with a non-zero weight (the
 * current coefficients then stand, success). *maxIter receives the passes
 * made (a null cell is a limit of 0). floor <= 0 means 1e-12; method, base,
 * tol and floor reach the core unchanged. Y is overwritten by the best fit
 * and *mse = (1/n) sum |w| (y - f)^2 with the caller's weights unless
 * coefficientsOnly != 0 (then Y and *mse are left as they are). W: size 0
 * (unweighted) or n, weights. guess: size 0 none, size 2 (a, b; Gaussian 3:
 * a, c, s) used, any other size +20010 in place of 0 (the first values used
 * when there are enough).
 * Codes: -20002 sizes, -20140 base <= 0 (log; also base 1) or an x <= 0
 *   (power), -20006 n < 2, -20007 n < 3 (Gaussian), -20036 x not of one sign
 *   (log), -20037 fewer than two points of the majority sign (exp, power),
 *   -20026 a zero start width (Gaussian), -20068 a NaN weight or a
 *   non-finite x (Gaussian), -20141 all weights but one (Gaussian: two)
 *   zero, -20061 an exponential method other than 0 or 1, -20104 a NaN
 *   residual in a pass, -20001 memory or resize, +20010 the guess size. On a
 *   negative code every scalar output is NaN and Y is emptied (unless
 *   coefficientsOnly).
 * The Gaussian refits continue from the current coefficients (the peak
 *   fit's own start ignores the weights and would begin among the
 *   outliers again at every pass).
 * Accuracy (tests/reference/fitting_bisquare.py, an independent numpy
 *   reweighting, tuning constant 4.685, data with 10 % outliers and noise):
 *   the logarithmic (base 10) and the linearised exponential (method 0,
 *   weighted) fits within 1.8e-15 relative with the same number of passes;
 *   the power fit within 1e-8 and the Gaussian within 6e-7 of the reference,
 *   whose refits are converged weighted nonlinear least squares (the
 *   library's refits stop at their own tolerances). With exact inliers and
 *   10 % outliers (+6, Gaussian -2) every model recovers its true
 *   coefficients to 1.5e-9 or better (exponential both methods, logarithmic
 *   and power to 2.5e-15), where least squares is off by 0.05 to 1.2.
 */
int32_t BiExpFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess, uint16_t method,
                      double *a, double *b, double *mse, int32_t *maxIter, int32_t coefficientsOnly, double tol,
                      double floor);
int32_t BiLogFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c, double *mse,
                      int32_t *maxIter, int32_t coefficientsOnly, double base, double tol);
int32_t BiPowerFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess, double *a,
                        double *b, double *mse, int32_t *maxIter, int32_t coefficientsOnly, double tol, double floor);
/* BiGaussFit_head: y ~ amplitude exp(-((x - centre)/s)^2 / 2) by bisquare
 * reweighting: the GaussianPeakFit_head start (guess: 0 or 3 values, 500
 * iterations), then passes of leverage-adjusted bisquare weights, each
 * refit continuing from the current coefficients (tolerance 1e-8, 300
 * iterations), at most *maxIter passes (1000, and about 2^24 point
 * evaluations of work). *width is |s|; *mse = (1/n) sum |w| (y - f)^2
 * with the caller's weights; *maxIter receives the passes. Codes: -20002
 * sizes, -20007 n < 3, -20026 a zero start width, -20068 a NaN weight or a
 * non-finite x, -20141 all weights but two zero, -20104 a NaN residual,
 * -20001 memory or resize, +20010 the guess size. Accuracy: within 6e-7 of
 * an independent numpy reweighting; with exact inliers and 10 % outliers
 * the true coefficients to 1.5e-9. */
int32_t BiGaussFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                        double *amplitude, double *centre, double *width, double *mse, int32_t *maxIter,
                        int32_t coefficientsOnly, double tol, double floor);

/* ---- end of declarations ---------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* ANALYSIS_H */
