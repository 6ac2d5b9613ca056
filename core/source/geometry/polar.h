// Rectangular <-> polar conversion, element by element.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// magnitude = hypot(re, im) (no overflow or underflow of the squares),
// phase = atan2(im, re); both 0 when re and im are zeros of either sign.
errnum PhaseOf(double re, double im, double *magnitude, double *phase);
// x = magnitude*cos(phase), y = magnitude*sin(phase).
errnum SinCos(double magnitude, double phase, double *x, double *y);

// n pairs; a null output writes over the corresponding input. Both inputs of
// an element are read before its outputs are written, so outputs may alias
// inputs. -20003 for n < 1.
errnum zmRectToPolar1D(floatnum *x, floatnum *y, sizenum n, floatnum *magnitude, floatnum *phase);
errnum zmPolarToRect1D(floatnum *magnitude, floatnum *phase, sizenum n, floatnum *x, floatnum *y);
