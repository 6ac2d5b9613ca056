// Heads of the Bessel and Airy functions of real argument: each writes its
// results through its out-parameters and reports no status; a null result
// pointer is skipped.
#include <cstdint>

#include "exports/head_kit.h"
#include "special/bessel.h"

using kit::Put;

ANALYSIS_EXPORT void TQ_BesselKn(int32_t n, double *out, double x) { Put(out, zmBesselKn(n, x)); }
ANALYSIS_EXPORT void TQ_BesselJr(double *out, double v, double x) { Put(out, zmBesselJr(v, x)); }
ANALYSIS_EXPORT void TQ_BesselYr(double *out, double v, double x) { Put(out, zmBesselYr(v, x)); }
ANALYSIS_EXPORT void TQ_BesselJs(int32_t n, double *out, double x) { Put(out, zmBesselJs(n, x)); }
ANALYSIS_EXPORT void TQ_BesselYs(int32_t n, double *out, double x) { Put(out, zmBesselYs(n, x)); }
ANALYSIS_EXPORT void TQ_Airy(double *ai, double *bi, double *aip, double *bip, double x) {
    zmAiry(x, ai, bi, aip, bip);  // writes each result only through its own non-null pointer
}
