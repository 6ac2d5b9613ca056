// Heads of the gamma, beta and factorial functions: each writes one double
// through its out-parameter and reports no status; a null result pointer is
// skipped.
#include <cmath>
#include <cstdint>

#include "exports/head_kit.h"
#include "special/gamma.h"

using kit::Put;

ANALYSIS_EXPORT void TQ_Stirling(double *out, double x) { Put(out, zmStirling(x)); }
ANALYSIS_EXPORT void TQ_Psi(double *out, double x) { Put(out, zmPsi(x)); }
ANALYSIS_EXPORT void TQ_LnGamma(double *out, double x) { Put(out, zmLnGamma(x)); }
ANALYSIS_EXPORT void TQ_LnFact(int32_t n, double *out) { Put(out, zmLnFact(n)); }
ANALYSIS_EXPORT void TQ_GammaC(double *out, double a, double x) { Put(out, zmGammaC(a, x)); }
ANALYSIS_EXPORT void TQ_Gamma(double *out, double a, double x) {
    Put(out, std::isnan(x) ? GammaFn(a) : IncGammaP(a, x));
}
ANALYSIS_EXPORT void TQ_Gamma_85(double *out, int32_t selector, double a, double x) {
    Put(out, (selector == 1) ? GammaFn(a) : IncGammaP(a, x));
}
ANALYSIS_EXPORT void TQ_Fact(int32_t n, double *out) { Put(out, zmFact(n)); }
ANALYSIS_EXPORT void TQ_Beta(double *out, double a, double b, double x) {
    Put(out, std::isnan(x) ? BetaFn(a, b) : IncBeta(a, b, x));
}
ANALYSIS_EXPORT void TQ_Beta_85(double *out, int32_t selector, double a, double b, double x) {
    Put(out, (selector == 1) ? BetaFn(a, b) : IncBeta(a, b, x));
}
