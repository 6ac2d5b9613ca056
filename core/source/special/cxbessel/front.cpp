#include "special/cxbessel/front.h"

#include <cmath>
#include <complex>

#include "runtime/complex.h"
#include "special/cxbessel/amos.h"

const int32_t CxBesselStatusTable[6] = {
    kOk,                      // 0 normal return
    kErrComplexBesselInput,   // 1 input error
    kErrOverflow,             // 2 overflow
    kWarnLossOfPrecision,     // 3 computed with a loss of significance
    kErrLossOfSignificance,   // 4 complete loss of significance
    kErrNoConvergence,        // 5 termination condition not met
};

namespace {

constexpr double kHalfPi = 1.57079632679489661923132169163975144;

errnum MapStatus(int32_t ierr, complexnum *result) {
    const errnum st = (ierr >= 0 && ierr <= 5) ? CxBesselStatusTable[ierr] : kErrInternal;
    if (st != kOk && st != kWarnLossOfPrecision) {
        result->re = LibNaN();
        result->im = LibNaN();
    }
    return st;
}

enum class Routine { J, Y, I, K };

// The engine's kode (1 unscaled, 2 scaled) of a scaling flag; any other flag
// becomes 0, which the engine refuses as an input error. Never scaling + 1 on
// the caller's value: INT32_MAX would overflow.
int32_t KodeOf(int32_t scaling) { return scaling == 0 || scaling == 1 ? scaling + 1 : 0; }

errnum Cylinder(Routine r, const complexnum *z, int32_t scaling, complexnum *result, double order) {
    double zr = z->re, zi = z->im;
    const int32_t kode = KodeOf(scaling), n = 1;
    int32_t nz = 0, ierr = 0;
    switch (r) {
        case Routine::J: ZBESJ(&zr, &zi, &order, &kode, &n, &result->re, &result->im, &nz, &ierr); break;
        case Routine::I: ZBESI(&zr, &zi, &order, &kode, &n, &result->re, &result->im, &nz, &ierr); break;
        case Routine::K: ZBESK(&zr, &zi, &order, &kode, &n, &result->re, &result->im, &nz, &ierr); break;
        case Routine::Y: {
            double wr = 0.0, wi = 0.0;
            ZBESY(&zr, &zi, &order, &kode, &n, &result->re, &result->im, &nz, &wr, &wi, &ierr);
            break;
        }
    }
    return MapStatus(ierr, result);
}

// sqrt(pi/(2z)) as sqrt(pi/2)/sqrt(z) with the scaled square root, so that
// neither pi/(2z) nor |z|^2 is formed. An imaginary part of -0 counts as +0,
// as in the cylinder functions, so both sides of the negative real axis give
// the same value.
complexnum SphericalFactor(const complexnum *z) {
    const std::complex<double> r = std::sqrt(std::complex<double>(z->re, z->im == 0.0 ? 0.0 : z->im));
    const complexnum a{std::sqrt(kHalfPi), 0.0};
    const complexnum b{r.real(), r.imag()};
    complexnum s;
    CxDivide(&s, &a, &b);
    return s;
}

}  // namespace

void CxDivide(complexnum *out, const complexnum *a, const complexnum *b) {
    CxDiv(&out->re, &out->im, a->re, a->im, b->re, b->im);
}

void CxMultiplyInPlace(complexnum *a, const complexnum *b) {
    const double re = a->re * b->re - a->im * b->im;
    const double im = a->re * b->im + a->im * b->re;
    a->re = re;
    a->im = im;
}

errnum zmCxBesselJr(const complexnum *z, int32_t scaling, complexnum *result, double order) {
    return Cylinder(Routine::J, z, scaling, result, order);
}

errnum zmCxBesselYr(const complexnum *z, int32_t scaling, complexnum *result, double order) {
    return Cylinder(Routine::Y, z, scaling, result, order);
}

errnum zmCxBesselIr(const complexnum *z, int32_t scaling, complexnum *result, double order) {
    return Cylinder(Routine::I, z, scaling, result, order);
}

errnum zmCxBesselKr(const complexnum *z, int32_t scaling, complexnum *result, double order) {
    return Cylinder(Routine::K, z, scaling, result, order);
}

errnum zmCxBesselHr(const complexnum *z, int32_t kind, int32_t scaling, complexnum *result, double order) {
    double zr = z->re, zi = z->im;
    const int32_t kode = KodeOf(scaling), n = 1;
    int32_t nz = 0, ierr = 0;
    ZBESH(&zr, &zi, &order, &kode, &kind, &n, &result->re, &result->im, &nz, &ierr);
    return MapStatus(ierr, result);
}

errnum CxSphericalBessel(const complexnum *z, int32_t scaling, complexnum *result, CxCylinderFrontEnd cylinder,
                         double order) {
    const complexnum zc = *z;
    if (zc.re == 0.0 && zc.im == 0.0) {
        // j_0(0) = 1 and j_n(0) = 0 for n > 0, the limits; y is infinite at 0
        // and so is j for orders below 0.
        if (cylinder == zmCxBesselJr && order >= 0.0 && (scaling == 0 || scaling == 1)) {
            result->re = order == 0.0 ? 1.0 : 0.0;
            result->im = 0.0;
            return kOk;
        }
        return MapStatus(1, result);
    }
    const complexnum s = SphericalFactor(&zc);
    const errnum st = cylinder(&zc, scaling, result, order + 0.5);
    if (st == kOk || st == kWarnLossOfPrecision) CxMultiplyInPlace(result, &s);
    return st;
}

errnum zmCxBesselJs(const complexnum *z, int32_t scaling, complexnum *result, double order) {
    const complexnum zc = *z;
    return CxSphericalBessel(&zc, scaling, result, zmCxBesselJr, order);
}

errnum zmCxBesselYs(const complexnum *z, int32_t scaling, complexnum *result, double order) {
    const complexnum zc = *z;
    return CxSphericalBessel(&zc, scaling, result, zmCxBesselYr, order);
}

errnum zmCxBesselHs(const complexnum *z, int32_t kind, int32_t scaling, complexnum *result, double order) {
    const complexnum zc = *z;
    const errnum st = zmCxBesselHr(&zc, kind, scaling, result, order + 0.5);
    if (st == kOk || st == kWarnLossOfPrecision) {
        const complexnum s = SphericalFactor(&zc);
        CxMultiplyInPlace(result, &s);
    }
    return st;
}

errnum CxAiryAi(const complexnum *z, int32_t deriv, int32_t scaling, complexnum *result) {
    double zr = z->re, zi = z->im;
    const int32_t kode = KodeOf(scaling);
    int32_t nz = 0, ierr = 0;
    ZAIRY(&zr, &zi, &deriv, &kode, &result->re, &result->im, &nz, &ierr);
    return MapStatus(ierr, result);
}

errnum CxAiryBi(const complexnum *z, int32_t deriv, int32_t scaling, complexnum *result) {
    double zr = z->re, zi = z->im;
    const int32_t kode = KodeOf(scaling);
    int32_t ierr = 0;
    ZBIRY(&zr, &zi, &deriv, &kode, &result->re, &result->im, &ierr);
    return MapStatus(ierr, result);
}
