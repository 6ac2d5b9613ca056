// Coordinate conversion, rotation and shift of point sets.
#include "geometry/coordinates.h"

#include <cmath>

#include "geometry/euler.h"

namespace {

// Applies one formula to every point of a set stored as separate coordinate arrays. The public
// functions settle the mode, unit or matrix once, then pass a small per-point function to
// EachPoint, which does all the reading and writing. Both 3D rotations end in Rotate3 and differ
// only in where their nine matrix elements come from. Output arrays may be the input arrays
// themselves, because a point is loaded in full before its results are stored.
constexpr double kPi = 3.141592653589793;

inline double ToRadians(double v) { return v * kPi / 180; }
inline double ToDegrees(double v) { return v * 180 / kPi; }

// Runs point(u, v, w, &p, &q, &r) for every element: all three inputs are
// read before the outputs are written.
template <class Point>
void EachPoint(const double *in1, const double *in2, const double *in3, sizenum n, double *out1, double *out2,
               double *out3, Point point) {
    for (sizenum i = 0; i < n; ++i) {
        // A null third input stands for zero, which lets the 2D functions share this loop.
        const double u = in1[i], v = in2[i], w = in3 != nullptr ? in3[i] : 0.0;
        // The 2D functions leave r unset, hence its default; p and q have none, so every point
        // function must assign both.
        double p, q, r = 0.0;
        point(u, v, w, &p, &q, &r);
        out1[i] = p;
        out2[i] = q;
        if (out3 != nullptr) out3[i] = r;
    }
}

// out = M*(x, y, z) for each point.
void Rotate3(const double *x, const double *y, const double *z, sizenum n, const double *m, double *ox, double *oy,
             double *oz) {
    // The matrix is stored row by row: m[0] to m[2] produce the first output coordinate.
    EachPoint(x, y, z, n, ox, oy, oz, [m](double u, double v, double w, double *p, double *q, double *r) {
        *p = m[0] * u + m[1] * v + m[2] * w;
        *q = m[3] * u + m[4] * v + m[5] * w;
        *r = m[6] * u + m[7] * v + m[8] * w;
    });
}

}  // namespace

errnum zmCoordConversion(const floatnum *in1, const floatnum *in2, const floatnum *in3, sizenum n, uint16_t mode,
                         intnum unit, floatnum *out1, floatnum *out2, floatnum *out3) {
    // Selectors are checked before the count, so a bad mode or unit is reported even for an empty
    // set.
    if (unit != 0 && unit != 1) return kErrSelector;
    if (mode > 5) return kErrSelector;
    if (n < 1) return kOk;
    const bool deg = unit == 1;
    // The unit affects angles only; lengths pass through unchanged. Results go through out and
    // angle arguments through in, with radians used for the trigonometry itself.
    const auto out = [deg](double t) { return deg ? ToDegrees(t) : t; };
    const auto in = [deg](double t) { return deg ? ToRadians(t) : t; };
    switch (mode) {
        case 0:
            // Here th is the angle in the xy plane from the x axis and ph is the angle down from
            // the positive z axis, from 0 to 180 degrees. The point (1, 1, 0) gives r = 1.414, th
            // = 45 and ph = 90.
            EachPoint(in1, in2, in3, n, out1, out2, out3, [&](double x, double y, double z, double *r, double *th, double *ph) {
                const double rho = std::hypot(x, y);
                *r = std::hypot(z, rho);
                *th = out(std::atan2(y, x));
                *ph = out(std::atan2(rho, z));
            });
            break;
        case 1:
            // Takes its angles in the order mode 0 returns them, so the two modes undo each other
            // up to rounding.
            EachPoint(in1, in2, in3, n, out1, out2, out3, [&](double r, double th, double ph, double *x, double *y, double *z) {
                double st, ct, sp, cp;
                ::sincos(in(th), &st, &ct);
                ::sincos(in(ph), &sp, &cp);
                *x = r * sp * ct;
                *y = r * sp * st;
                *z = r * cp;
            });
            break;
        case 2:
            EachPoint(in1, in2, in3, n, out1, out2, out3, [&](double x, double y, double z, double *rho, double *th, double *zo) {
                *rho = std::hypot(x, y);
                *th = out(std::atan2(y, x));
                *zo = z;
            });
            break;
        case 3:
            EachPoint(in1, in2, in3, n, out1, out2, out3, [&](double rho, double th, double z, double *x, double *y, double *zo) {
                double s, c;
                ::sincos(in(th), &s, &c);
                *x = rho * c;
                *y = rho * s;
                *zo = z;
            });
            break;
        case 4:
            // The cylinder's axis is y here, and the angle comes third, measured from z towards x:
            // rho 2, y 5 and 90 degrees give x = 2, y = 5 and z close to 0.
            EachPoint(in1, in2, in3, n, out1, out2, out3, [&](double rho, double y, double th, double *x, double *yo, double *z) {
                double s, c;
                ::sincos(in(th), &s, &c);
                *x = rho * s;
                *yo = y;
                *z = rho * c;
            });
            break;
        // Only mode 5 arrives here, since larger values were refused above.
        default:
            EachPoint(in1, in2, in3, n, out1, out2, out3, [&](double x, double y, double z, double *rho, double *yo, double *th) {
                *rho = std::hypot(x, z);
                *yo = y;
                *th = out(std::atan2(x, z));
            });
            break;
    }
    return kOk;
}

errnum zmCoordRotationDirect(const floatnum *x, const floatnum *y, const floatnum *z, sizenum n, const floatnum *m,
                             intnum kind, floatnum *ox, floatnum *oy, floatnum *oz) {
    if (kind != 0 && kind != 1) return kErrSelector;
    double cosines[9];
    // Kind 0 supplies direction angles in radians and kind 1 their cosines. Angles of 0 on the
    // diagonal and pi / 2 elsewhere give the identity, up to rounding.
    for (int k = 0; k < 9; ++k) cosines[k] = kind == 0 ? std::cos(m[k]) : m[k];
    Rotate3(x, y, z, n, cosines, ox, oy, oz);
    return kOk;
}

errnum zmCoordRotation2D(const floatnum *x, const floatnum *y, sizenum n, floatnum *ox, floatnum *oy,
                         floatnum angle) {
    double s, c;
    ::sincos(angle, &s, &c);
    // A positive angle, in radians, turns the axes counterclockwise, so the coordinates turn the
    // other way: (1, 0) at pi / 2 becomes (0, -1). Both results use the original u and v.
    EachPoint(x, y, nullptr, n, ox, oy, nullptr, [s, c](double u, double v, double, double *p, double *q, double *) {
        *p = c * u + s * v;
        *q = c * v - s * u;
    });
    return kOk;
}

errnum zmCartesianShift2D(const floatnum *x, const floatnum *y, sizenum n, floatnum *ox, floatnum *oy, floatnum dx,
                          floatnum dy) {
    EachPoint(x, y, nullptr, n, ox, oy, nullptr, [dx, dy](double u, double v, double, double *p, double *q, double *) {
        *p = u + dx;
        *q = v + dy;
    });
    return kOk;
}

errnum zmCartesianShift3D(const floatnum *x, const floatnum *y, const floatnum *z, sizenum n, floatnum *ox,
                          floatnum *oy, floatnum *oz, floatnum dx, floatnum dy, floatnum dz) {
    // The offsets are added, so a negative one moves points towards smaller coordinates; an empty
    // set writes nothing and still returns kOk.
    EachPoint(x, y, z, n, ox, oy, oz, [dx, dy, dz](double u, double v, double w, double *p, double *q, double *r) {
        *p = u + dx;
        *q = v + dy;
        *r = w + dz;
    });
    return kOk;
}

errnum zmCoordRotationEuler(const floatnum *x, const floatnum *y, const floatnum *z, sizenum n, intnum convention,
                            floatnum *ox, floatnum *oy, floatnum *oz, floatnum a, floatnum b, floatnum c) {
    double r[9];
    const errnum rc = zmEuler2Direction(convention, r, a, b, c);
    // A refused conversion returns its own code before any output is written, so r is used only
    // after success.
    if (rc != kOk) return rc;
    Rotate3(x, y, z, n, r, ox, oy, oz);
    return kOk;
}
