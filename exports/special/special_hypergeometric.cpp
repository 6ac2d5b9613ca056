// Heads of the confluent and Gauss hypergeometric functions and of the
// real-order modified Bessel function: each writes its result through its
// pointer and reports no status; a null result pointer is skipped.
#include "exports/head_kit.h"
#include "special/bessel.h"
#include "special/hypergeometric.h"

using kit::Put;

ANALYSIS_EXPORT void TQ_Kummer(double *out, double x, double a, double b) { Put(out, zmKummer(a, b, x)); }
ANALYSIS_EXPORT void TQ_Tricomi(double *out, double x, double a, double b) { Put(out, zmTricomi(a, b, x)); }
ANALYSIS_EXPORT void TQ_BesselIr(double *out, double v, double x) { Put(out, zmBesselIr(v, x)); }
ANALYSIS_EXPORT void TQ_Gauss(double *out, double x, double a, double b, double c) { Put(out, zmGauss(a, b, c, x)); }
ANALYSIS_EXPORT void TQ_Gauss_2011(double *out, double x, double a, double b, double c) {
    Put(out, zmGauss2011(a, b, c, x));
}
