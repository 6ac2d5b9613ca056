// Euler angles and frame-rotation matrices.
#include "geometry/euler.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

using Elementary = void (*)(floatnum *, floatnum);
constexpr Elementary kAxis[3] = {RotationMatrixX, RotationMatrixY, RotationMatrixZ};
enum : int8_t { X = 0, Y = 1, Z = 2 };
constexpr int8_t kAxes[12][3] = {{X, Y, Z}, {X, Z, Y}, {Y, X, Z}, {Y, Z, X}, {Z, X, Y}, {Z, Y, X},
                                 {X, Y, X}, {X, Z, X}, {Y, X, Y}, {Y, Z, Y}, {Z, X, Z}, {Z, Y, Z}};

// 3 x 3 row-major product out = p*q (out distinct from p and q).
void Mul3(const double *p, const double *q, double *out) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = p[3 * i] * q[j];
            s += p[3 * i + 1] * q[3 + j];
            s += p[3 * i + 2] * q[6 + j];
            out[3 * i + j] = s;
        }
}

// atan2(sy*R[iy], sx*R[ix]) with R indexed row-major (3*row + col).
struct Atan2Of {
    int8_t sy, iy, sx, ix;
    double of(const double *r) const { return std::atan2(sy * r[iy], sx * r[ix]); }
};

// One convention's inverse formulas. The middle angle is
// atan2(bs*R[pivot], hypot(R[q0], R[q1])) for three distinct axes and
// atan2(hypot(R[q0], R[q1]), R[pivot]) for a repeated axis; at pivot = +1 or
// -1 the middle angle is bAtPlus or bAtMinus, c is 0 and a is `singular`.
struct Inverse {
    Atan2Of a, c, singular;
    int8_t pivot, bs, q0, q1;
    double bAtPlus, bAtMinus;
};

// Derived from R = C*B*A entry by entry (for example, convention 10 has
// R20 = sin a sin b, R21 = -cos a sin b, R22 = cos b).
constexpr Inverse kInverse[12] = {
    {{-1, 7, 1, 8}, {-1, 3, 1, 0}, {1, 5, 1, 4}, 6, 1, 0, 3, kHalfPi, -kHalfPi},
    {{1, 5, 1, 4}, {1, 6, 1, 0}, {-1, 7, 1, 8}, 3, -1, 0, 6, -kHalfPi, kHalfPi},
    {{1, 6, 1, 8}, {1, 1, 1, 4}, {-1, 2, 1, 0}, 7, -1, 1, 4, -kHalfPi, kHalfPi},
    {{-1, 2, 1, 0}, {-1, 7, 1, 4}, {1, 6, 1, 8}, 1, 1, 0, 2, kHalfPi, -kHalfPi},
    {{-1, 3, 1, 4}, {-1, 2, 1, 8}, {1, 1, 1, 0}, 5, 1, 3, 4, kHalfPi, -kHalfPi},
    {{1, 1, 1, 0}, {1, 5, 1, 8}, {-1, 3, 1, 4}, 2, -1, 0, 1, -kHalfPi, kHalfPi},
    {{1, 1, -1, 2}, {1, 3, 1, 6}, {1, 5, 1, 4}, 0, 0, 1, 2, 0.0, kPi},
    {{1, 2, 1, 1}, {1, 6, -1, 3}, {-1, 7, 1, 8}, 0, 0, 1, 2, 0.0, kPi},
    {{1, 3, 1, 5}, {1, 1, -1, 7}, {-1, 2, 1, 0}, 4, 0, 1, 7, 0.0, kPi},
    {{1, 5, -1, 3}, {1, 7, 1, 1}, {1, 6, 1, 8}, 4, 0, 3, 5, 0.0, kPi},
    {{1, 6, -1, 7}, {1, 2, 1, 5}, {1, 1, 1, 0}, 8, 0, 6, 7, 0.0, kPi},
    {{1, 7, 1, 6}, {1, 5, -1, 2}, {-1, 3, 1, 4}, 8, 0, 6, 7, 0.0, kPi},
};

bool ValidConvention(intnum c) { return c >= 0 && c < 12; }

}  // namespace

void RotationMatrixX(floatnum *m, floatnum t) {
    double s, c;
    ::sincos(t, &s, &c);
    m[0] = 1.0;
    m[4] = c;
    m[5] = s;
    m[7] = -s;
    m[8] = c;
}

void RotationMatrixY(floatnum *m, floatnum t) {
    double s, c;
    ::sincos(t, &s, &c);
    m[0] = c;
    m[2] = -s;
    m[4] = 1.0;
    m[6] = s;
    m[8] = c;
}

void RotationMatrixZ(floatnum *m, floatnum t) {
    double s, c;
    ::sincos(t, &s, &c);
    m[0] = c;
    m[1] = s;
    m[3] = -s;
    m[4] = c;
    m[8] = 1.0;
}

errnum zmEuler2Direction(intnum convention, floatnum *r, floatnum a, floatnum b, floatnum c) {
    if (!ValidConvention(convention)) return kErrSelector;
    double A[9] = {}, B[9] = {}, C[9] = {}, T[9] = {};
    const int8_t *ax = kAxes[convention];
    kAxis[ax[0]](A, a);
    kAxis[ax[1]](B, b);
    kAxis[ax[2]](C, c);
    Mul3(C, B, T);
    Mul3(T, A, r);
    return kOk;
}

errnum zmDirection2Euler(const floatnum *r, intnum convention, floatnum *a, floatnum *b, floatnum *c) {
    if (!ValidConvention(convention)) return kErrSelector;
    const Inverse &f = kInverse[convention];
    const double pivot = r[f.pivot];
    if (pivot == 1.0 || pivot == -1.0) {
        *a = f.singular.of(r);
        *b = pivot == 1.0 ? f.bAtPlus : f.bAtMinus;
        *c = 0.0;
        return kOk;
    }
    const double h = std::hypot(r[f.q0], r[f.q1]);
    *a = f.a.of(r);
    *b = f.bs != 0 ? std::atan2(f.bs * pivot, h) : std::atan2(h, pivot);
    *c = f.c.of(r);
    return kOk;
}
