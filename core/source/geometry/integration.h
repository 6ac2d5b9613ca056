// Closed Newton-Cotes integration of uniformly sampled data in one, two and
// three dimensions.
//
// Methods: 0 trapezoid, 1 Simpson, 2 Simpson's 3/8, 3 Bode (Boole); the
// newer 1-D rules also take 4 (left rectangle) and 5 (right rectangle). The
// spacing is |dt|. A rule needs n >= method + 2 samples (the rectangles 2).
// Intervals left over when n - 1 is not a multiple of the panel width are
// integrated by lower-order closed formulas at the end of the array (older
// rules) or by end corrections of the rule's own order at its start (newer
// rules, the *_2017 cores).
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Older rules. -20061 for a method outside 0..3 (tested first), -20008 for
// too few samples; the result is written only on success.
errnum zmNumerIntegration(const floatnum *y, sizenum n, intnum method, floatnum *result, floatnum dt);

// Newer rules. The result is set to 0 first; -20008 for too few samples
// (tested first), then -20061 for a method outside 0..5.
errnum zmNumerIntegration_2017(const floatnum *y, sizenum n, intnum method, floatnum *result, floatnum dt);

// rows x cols samples, row-major: each row is integrated with spacing d[0],
// then the row integrals with spacing d[1]. variant 0 the older rules,
// otherwise the newer ones. -20008 for cols <= 2, then rows <= 2; -20006 for
// fewer than two spacings; -20061 for a method outside 0..3; -20001 when
// scratch cannot be had; a negative code of the rule is returned. The result
// is NaN after a failure of the last stage.
errnum zmNumerIntegration2D(const floatnum *z, sizenum rows, sizenum cols, const floatnum *d, sizenum nd,
                            intnum method, floatnum *result, intnum variant);

// s2 planes, each of s0 rows of s1 values (element (k, i, j) at
// (k*s0 + i)*s1 + j): each plane is integrated as above with d[0], d[1],
// then the plane integrals with spacing d[2]. -20008 for s1, then s0, then
// s2 <= 2; -20007 for fewer than three spacings; -20061 for a method outside
// 0..3; -20001 for scratch; the first negative code of a plane is returned.
errnum zmNumerIntegration3D(const floatnum *v, sizenum s0, sizenum s1, sizenum s2, const floatnum *d, sizenum nd,
                            intnum method, floatnum *result, intnum variant);
