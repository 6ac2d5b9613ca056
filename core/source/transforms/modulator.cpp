#include "transforms/modulator.h"

#include <cmath>

#include "zm/errors.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Reads the phase, stores the phase of the next block and runs
// visit(k, c, s) over the rotation e^(i (phi + k theta)) = c + i s.
template <class Visit>
void Rotate(sizenum n, floatnum *phase, floatnum f, floatnum fs, Visit visit) {
    const double nu = f / fs;
    const double theta = kTwoPi * nu;
    const double phi = *phase;
    double c = std::cos(phi), s = std::sin(phi);
    const double ct = std::cos(theta), st = std::sin(theta);
    const double p = phi + static_cast<double>(n) * theta;
    *phase = p - kTwoPi * std::floor(p * 0.5 / kPi);
    for (ptrdiff_t k = 0; k < n; ++k) {
        visit(k, c, s);
        const double cn = c * ct - s * st;
        s = s * ct + c * st;
        c = cn;
    }
}

}  // namespace

errnum zmReComplexModulator(const floatnum *x, sizenum n, floatnum *phase, complexnum *out, floatnum f, floatnum fs) {
    Rotate(n, phase, f, fs, [&](ptrdiff_t k, double c, double s) { out[k] = complexnum{x[k] * c, x[k] * s}; });
    return kOk;
}

errnum zmCxComplexModulator(complexnum *x, sizenum n, floatnum *phase, floatnum f, floatnum fs) {
    Rotate(n, phase, f, fs, [&](ptrdiff_t k, double c, double s) {
        const double re = x[k].re, im = x[k].im;
        x[k] = complexnum{re * c - im * s, re * s + im * c};
    });
    return kOk;
}
