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
 * already set), int32 code at byte 4. */
typedef struct {
    uint8_t status;
    uint8_t reserved_[3];
    int32_t code;
} ErrorCluster;

/* ---- Host interface (imported from the host process) ------------------ */

int32_t NumericArrayResize(int32_t typeCode, int32_t numDims, HostArrayHandle *handle, size_t count);
int32_t RTSetCleanupProc(int32_t (*proc)(void *record), void *record, int32_t mode);

/* ---- Analysis workspace ----------------------------------------------- */

int32_t InitializeAnalysisWorkspaceH(void *unused, ErrorCluster *err);
int32_t EnableAnalysisWorkspaceH(ErrorCluster *err);
int32_t DisableAnalysisWorkspaceH(ErrorCluster *err);
int32_t UninitializeAnalysisWorkspaceH(ErrorCluster *err);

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

/* ---- end of declarations ---------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* ANALYSIS_H */
