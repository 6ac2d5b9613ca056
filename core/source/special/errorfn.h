// Error function family: erf, erfc, the Dawson integral and the Fresnel
// integrals. Pure scalar functions; see errorfn.cpp for methods and accuracy.
#pragma once

#include "zm/types.h"

floatnum zmErf(floatnum x);
floatnum zmErfC(floatnum x);
floatnum zmDawson(floatnum x);
// S(x) = int_0^x sin(pi t^2/2) dt and C(x) = int_0^x cos(pi t^2/2) dt; either
// pointer may be null, and that output is then left alone.
void zmFresnelIntegrals(floatnum *s, floatnum *c, floatnum x);
