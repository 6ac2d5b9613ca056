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

/* Complex float64: real part, then imaginary part. */
typedef struct {
    double re;
    double im;
} AnalysisComplex;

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
typedef struct {
    double lower;
    double upper;
    int32_t inclusion;
    int32_t padding;
} GenHistInterval;

/* Summary of the general histogram: values in no interval, values below the
 * first interval, values above the last interval. */
typedef struct {
    int32_t inNoInterval;
    int32_t belowFirst;
    int32_t aboveLast;
} GenHistSummary;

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
 * histgran_head: *nbins equal bins over [min x, max x] (max in the last
 *   bin); counts (int32) and centres (float64) resized to *nbins; NaN values
 *   are not counted. -20003 for nbins < 1 or empty x.
 * GenHistH: counts (int32) of x over the caller's intervals (inclusion rule
 *   per interval as in GenHistInterval); *summary receives the values in no
 *   interval, below the first and above the last interval. */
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
 * TQ_Gamma_85: Gamma(a) when selector is 1, else P(a, x).
 * TQ_Fact: n! (0 <= n <= 170; +Inf above, NaN below 0); 0.9 eps.
 * TQ_Beta: B(a, b) when x is NaN, else I_x(a, b), 0 <= x <= 1; B 0.5 eps,
 *   I_x 851 eps at I_x(0.5, 1e4) near the mean (the log-beta prefactor),
 *   elsewhere within 100 eps.
 * TQ_Beta_85: B(a, b) when selector is 1, else I_x(a, b). */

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
 *   Below x = -100 the error relative to the envelope grows with the phase
 *   (2/3)|x|^(3/2), which is rounded in double precision: up to 1e-11 at
 *   x = -2000. */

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
 * TQ_FresnelIntegrals: S(x) and C(x) (integrals of sin and cos of pi t^2/2),
 *   either pointer may be null; 1.6 and 2.7 eps where well conditioned.
 * TQ_SinI, TQ_CosI, TQ_SinhI, TQ_CoshI: Si, Ci, Shi, Chi; 1.2, 2.2, 1.8,
 *   1.1 eps where well conditioned.
 * TQ_ExpI: E_n(x) = integral from 1 of e^(-xt)/t^n; 7.5 eps; 0 above 709.78.
 * TQ_Elliptic1: K(m) when phi is NaN, else F(phi, m); 1.0 eps and 1.5 eps.
 * TQ_Elliptic2: E(m) when phi is NaN, else E(phi, m); 1.0 and 7.5 eps.
 * TQ_Elliptic1_85, TQ_Elliptic2_85: the complete integral when selector is
 *   1, else the incomplete one.
 * TQ_EllipticJ: cn, sn, dn and the amplitude am(u|m), 0 <= m <= 1, each
 *   written through its non-null pointer; 0.9, 1.6, 1.0, 2.0 eps where well
 *   conditioned. Next to m = 1 cn and dn come from sums of sech and keep
 *   their relative accuracy where they are small (cn(15 | 1 - 1e-15) to
 *   2e-15).
 * TQ_Zeta: Riemann zeta(x), -258.5 <= x (finite); 1.2 / 2.6 eps.
 * TQ_Diln: the dilogarithm Li_2(1 - x), x >= 0; 8.9 eps. */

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
 * InvTdist_head, InvFDist_head, InvChiSquare_head: quantiles by bisection to
 *   a width of 1e-4 (the result lies in [q - 1e-4, q]).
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
int32_t InvChiSquare_head(double *p, int32_t *df, double *out, int32_t *err);
/* table: 2-D int32 host array (rows at byte 0, columns at byte 4). */
int32_t Contingency_head(HostArrayHandle table, double *chi2, double *p, int32_t *err);

/* ---- Statistics: analysis of variance --------------------------------- */

/* The table of the two- and three-way analyses: a 2-D float64 host array,
 * rows at byte 0, columns at byte 4, row-major data from byte 8. One row per
 * effect (two-way: A, B, AB, error; three-way: A, B, C, AB, AC, BC, ABC,
 * error); columns SS, df, MS, F and, for the _2017 exports, the critical F.
 * Level counts: |k| levels, a negative count declares a random factor. */
typedef struct {
    int32_t rows;
    int32_t columns;
    double data[1]; /* rows * columns values */
} AnovaTable;

/* One-, two- and three-way analyses of variance of y (float64) by the int32
 * label arrays; sums of squares on data centred at the grand mean with
 * compensated sums; F, p and (for the _2017 forms, at significance alpha)
 * the critical F. Codes: -20003 empty, -20042 too few levels, -20043 more
 * labels than declared levels, -20044 a level without data, -20045 the
 * observation count is not the product of levels and replicates, -20047 an
 * unbalanced cell, -20048 one replicate with a random factor, -20105 alpha
 * outside [0, 1], -20166 fewer than two replicates (three-way), -20001 no
 * memory. Sums of squares within 3.3e-12 relative of exact rational values
 * (1e8-offset sets included), p within 2.6e-14. */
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

/* ---- end of declarations ---------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* ANALYSIS_H */
