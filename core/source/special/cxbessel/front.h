// Front ends of the complex Bessel, Hankel and Airy functions: they hand the
// engine (amos.h) its arguments and map its error flag to the library's
// codes. z and the result cell are taken by pointer, the order, scaling flag
// (0 plain, 1 exponentially scaled), Hankel kind and derivative selector by
// value. After an error the result cell holds NaN in both parts.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Status for the engine's IERR 0 to 5; any other flag gives -20999.
extern const int32_t CxBesselStatusTable[6];

using CxCylinderFrontEnd = errnum (*)(const complexnum *z, int32_t scaling, complexnum *result, double order);

errnum zmCxBesselJr(const complexnum *z, int32_t scaling, complexnum *result, double order);
errnum zmCxBesselYr(const complexnum *z, int32_t scaling, complexnum *result, double order);
errnum zmCxBesselIr(const complexnum *z, int32_t scaling, complexnum *result, double order);
errnum zmCxBesselKr(const complexnum *z, int32_t scaling, complexnum *result, double order);
errnum zmCxBesselHr(const complexnum *z, int32_t kind, int32_t scaling, complexnum *result, double order);

// Spherical functions sqrt(pi/(2z)) times the cylinder function of order
// order + 1/2: j and y through CxSphericalBessel, h through zmCxBesselHs.
errnum CxSphericalBessel(const complexnum *z, int32_t scaling, complexnum *result, CxCylinderFrontEnd cylinder,
                         double order);
errnum zmCxBesselJs(const complexnum *z, int32_t scaling, complexnum *result, double order);
errnum zmCxBesselYs(const complexnum *z, int32_t scaling, complexnum *result, double order);
errnum zmCxBesselHs(const complexnum *z, int32_t kind, int32_t scaling, complexnum *result, double order);

// Ai (deriv 0) or Ai' (deriv 1); Bi or Bi'.
errnum CxAiryAi(const complexnum *z, int32_t deriv, int32_t scaling, complexnum *result);
errnum CxAiryBi(const complexnum *z, int32_t deriv, int32_t scaling, complexnum *result);

// out = a / b through CxDiv; a *= b.
void CxDivide(complexnum *out, const complexnum *a, const complexnum *b);
void CxMultiplyInPlace(complexnum *a, const complexnum *b);
