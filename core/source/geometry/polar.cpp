// Rectangular <-> polar conversion.
#include "geometry/polar.h"

#include <cmath>

namespace {

// Applies convert to each pair (a[i], b[i]); a null output makes that half of the result overwrite
// its own input array.
template <class Convert>
errnum Pairwise(floatnum *a, floatnum *b, sizenum n, floatnum *outA, floatnum *outB, Convert convert) {
    if (n < 1) return kErrEmptyInput;
    if (outA == nullptr) outA = a;
    if (outB == nullptr) outB = b;
    for (sizenum i = 0; i < n; ++i) {
        // Both inputs are copied before either output is written, so in-place conversion does not
        // feed a new first value into the second.
        const double u = a[i], v = b[i];
        double p, q;
        convert(u, v, &p, &q);
        outA[i] = p;
        outB[i] = q;
    }
    return kOk;
}

}  // namespace

errnum PhaseOf(double re, double im, double *magnitude, double *phase) {
    // Signed zeros compare equal to 0.0 here, so (-0.0, 0.0) gets phase 0 where atan2 would return
    // pi.
    if (re == 0.0 && im == 0.0) {
        *magnitude = 0.0;
        *phase = 0.0;
        return kOk;
    }
    *magnitude = std::hypot(re, im);
    *phase = std::atan2(im, re);
    return kOk;
}

// The phase is in radians; magnitude 2 at phase pi/2 gives x near 0 and y = 2.
errnum SinCos(double magnitude, double phase, double *x, double *y) {
    double s, c;
    ::sincos(phase, &s, &c);
    *x = magnitude * c;
    *y = magnitude * s;
    return kOk;
}

errnum zmRectToPolar1D(floatnum *x, floatnum *y, sizenum n, floatnum *magnitude, floatnum *phase) {
    return Pairwise(x, y, n, magnitude, phase, PhaseOf);
}

errnum zmPolarToRect1D(floatnum *magnitude, floatnum *phase, sizenum n, floatnum *x, floatnum *y) {
    return Pairwise(magnitude, phase, n, x, y, SinCos);
}
