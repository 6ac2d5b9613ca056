// Heads of the Bessel and Airy functions of real argument: each writes its
// result through its out-parameters and reports no status.
#include "exports/export.h"
#include "special/bessel.h"

#include <cstdint>

ANALYSIS_EXPORT void TQ_BesselKn(int32_t n, double *out, double x) { *out = zmBesselKn(n, x); }
ANALYSIS_EXPORT void TQ_BesselJr(double *out, double v, double x) { *out = zmBesselJr(v, x); }
ANALYSIS_EXPORT void TQ_BesselYr(double *out, double v, double x) { *out = zmBesselYr(v, x); }
ANALYSIS_EXPORT void TQ_BesselJs(int32_t n, double *out, double x) { *out = zmBesselJs(n, x); }
ANALYSIS_EXPORT void TQ_BesselYs(int32_t n, double *out, double x) { *out = zmBesselYs(n, x); }
ANALYSIS_EXPORT void TQ_Airy(double *ai, double *bi, double *aip, double *bip, double x) { zmAiry(x, ai, bi, aip, bip); }
