// Heads of the Struve, Kelvin and parabolic cylinder functions, the error
// function family and exponential integrals, the elliptic integrals and
// Jacobi functions, the zeta function and the dilogarithm. Each writes its
// results through its out-parameters and reports no status; a null result
// pointer is skipped rather than written.
#include <cmath>
#include <cstdint>

#include "exports/head_kit.h"
#include "special/elliptic.h"
#include "special/errorfn.h"
#include "special/expint.h"
#include "special/kelvin.h"
#include "special/parabolic.h"
#include "special/struve.h"
#include "special/zeta.h"

using kit::Put;

// Thin adapters over the special-function cores: each passes its arguments on without a range
// check of its own, and in the usual case hands the core's return value to Put. The order and the
// argument change places on the way, so x comes first in the export but v goes first to zmStruve.
// TQ_FresnelIntegrals and TQ_EllipticJ differ in that the core itself writes through the caller's
// pointers.
ANALYSIS_EXPORT void TQ_Struve(double *out, double x, double v) { Put(out, zmStruve(v, x)); }
ANALYSIS_EXPORT void TQ_ParabolicCylinder(double *out, double x, double v) { Put(out, zmParabolicCylinder(v, x)); }
ANALYSIS_EXPORT void TQ_KelvinI(int32_t n, double *ber, double *bei, double x) {
    Put(ber, KelvinBer(n, x));
    Put(bei, KelvinBei(n, x));
}
ANALYSIS_EXPORT void TQ_KelvinK(int32_t n, double *ker, double *kei, double x) {
    Put(ker, KelvinKer(n, x));
    Put(kei, KelvinKei(n, x));
}

ANALYSIS_EXPORT void TQ_Erf(double *out, double x) { Put(out, zmErf(x)); }
ANALYSIS_EXPORT void TQ_ErfC(double *out, double x) { Put(out, zmErfC(x)); }
ANALYSIS_EXPORT void TQ_Dawson(double *out, double x) { Put(out, zmDawson(x)); }
ANALYSIS_EXPORT void TQ_FresnelIntegrals(double *s, double *c, double x) { zmFresnelIntegrals(s, c, x); }
ANALYSIS_EXPORT void TQ_SinI(double *out, double x) { Put(out, zmSinI(x)); }
ANALYSIS_EXPORT void TQ_CosI(double *out, double x) { Put(out, zmCosI(x)); }
ANALYSIS_EXPORT void TQ_SinhI(double *out, double x) { Put(out, zmSinhI(x)); }
ANALYSIS_EXPORT void TQ_CoshI(double *out, double x) { Put(out, zmCoshI(x)); }
ANALYSIS_EXPORT void TQ_ExpI(int32_t n, double *out, double x) { Put(out, zmExpI(n, x)); }

// A NaN phi asks for the complete integral. With m = 0.5, phi = NaN gives EllipticK(0.5), while
// phi = 0.3 gives EllipticFInc(0.3, 0.5), with the arguments in reverse order.
ANALYSIS_EXPORT void TQ_Elliptic1(double *out, double m, double phi) {
    Put(out, std::isnan(phi) ? EllipticK(m) : EllipticFInc(phi, m));
}
// Here the selector decides, not phi: exactly 1 gives the complete integral and ignores phi. Other
// values, 0 and 2 alike, take the incomplete one, even for a NaN phi.
ANALYSIS_EXPORT void TQ_Elliptic1_85(double *out, int32_t selector, double m, double phi) {
    Put(out, selector == 1 ? EllipticK(m) : EllipticFInc(phi, m));
}
ANALYSIS_EXPORT void TQ_Elliptic2(double *out, double m, double phi) {
    Put(out, std::isnan(phi) ? EllipticE(m) : EllipticEInc(phi, m));
}
ANALYSIS_EXPORT void TQ_Elliptic2_85(double *out, int32_t selector, double m, double phi) {
    Put(out, selector == 1 ? EllipticE(m) : EllipticEInc(phi, m));
}
// The amplitude is the core's return value and goes through Put; cn, sn and dn are filled by the
// core directly.
ANALYSIS_EXPORT void TQ_EllipticJ(double *cn, double *sn, double *dn, double *am, double u, double m) {
    Put(am, zmEllipticJ(cn, sn, dn, u, m));
}
ANALYSIS_EXPORT void TQ_Zeta(double *out, double x) { Put(out, zmZeta(x)); }
ANALYSIS_EXPORT void TQ_Diln(double *out, double x) { Put(out, zmDiln(x)); }
