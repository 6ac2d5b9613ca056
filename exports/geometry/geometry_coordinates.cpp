// Heads of the polar <-> rectangular conversion, the Euler-angle rotation
// matrices and the coordinate conversion, rotation and shift of point sets.
#include <cstddef>

#include "exports/head_kit.h"
#include "geometry/coordinates.h"
#include "geometry/euler.h"
#include "geometry/polar.h"

namespace {

using kit::Count;

// ---------------------------------------------------------------- polar

using PairCore = errnum (*)(floatnum *, floatnum *, sizenum, floatnum *, floatnum *);

// Both arrays are converted in place; any non-zero code empties both.
// -20002 when the lengths differ (whatever they are), -20003 when empty.
int32_t PairHead(HostArrayHandle a, HostArrayHandle b, int32_t *err, PairCore core) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto ia = ReadInput1D<double>(a);
        const auto ib = ReadInput1D<double>(b);
        f.output1D<double>(a);
        f.output1D<double>(b);
        if (ia.count != ib.count) return kErrLengthMismatch;
        return core(ia.data, ib.data, Count(ia.count), nullptr, nullptr);
    });
}

// ---------------------------------------------------------------- point sets

// The sequence of the point-set heads: n is the length of the first input
// (-20003 below 1); every other input must have length n (-20008). Both
// checks leave the outputs untouched. Then the outputs are sized to n one
// after the other (-20001 on a failed resize), the inputs are re-read (an
// output may be an input's own handle, and a resize moves blocks) and the
// core runs on the data; any failure from the resizes on empties every
// output.
template <size_t NIn, size_t NOut, class Core>
int32_t PointSetHead(const HostArrayHandle (&in)[NIn], const HostArrayHandle (&out)[NOut], Core core,
                     errnum extraCheck = kOk) {
    return CodeHead([&](Frame &f) -> errnum {
        const int64_t n = ReadInput1D<double>(in[0]).count;
        if (n < 1) return kErrEmptyInput;
        for (size_t k = 1; k < NIn; ++k)
            if (ReadInput1D<double>(in[k]).count != n) return kErrSizeMismatch;
        if (extraCheck != kOk) return extraCheck;
        int o[NOut];
        for (size_t k = 0; k < NOut; ++k) o[k] = f.output1D<double>(out[k]);
        for (size_t k = 0; k < NOut; ++k)
            if (f.resize(o[k], n) != kOk) return kErrNoMemory;
        const double *src[NIn];
        for (size_t k = 0; k < NIn; ++k) src[k] = ReadInput1D<double>(in[k]).data;
        double *dst[NOut];
        for (size_t k = 0; k < NOut; ++k) dst[k] = f.data<double>(o[k]);
        return core(src, dst, Count(n));
    });
}

using Src = const double *const *;
using Dst = double *const *;

}  // namespace

// ---------------------------------------------------------------- polar

ANALYSIS_EXPORT int32_t RectToPolar1D_head(HostArrayHandle x, HostArrayHandle y, int32_t *err) {
    return PairHead(x, y, err, zmRectToPolar1D);
}

ANALYSIS_EXPORT int32_t PolarToRect1D_head(HostArrayHandle magnitude, HostArrayHandle phase, int32_t *err) {
    return PairHead(magnitude, phase, err, zmPolarToRect1D);
}

// ---------------------------------------------------------------- Euler angles

ANALYSIS_EXPORT int32_t Euler2Direction2011_head(int32_t convention, HostArrayHandle matrix, double a, double b,
                                                 double c) {
    return CodeHead([&](Frame &f) -> errnum {
        const int o = f.output2D<double>(matrix);
        if (f.resize(o, 3, 3) != kOk) return kErrNoMemory;
        return zmEuler2Direction(convention, f.data<double>(o), a, b, c);
    });
}

ANALYSIS_EXPORT int32_t Euler2Direction_head(HostArrayHandle matrix, double a, double b, double c) {
    return Euler2Direction2011_head(10, matrix, a, b, c);
}

// The angle outputs are written only on success.
ANALYSIS_EXPORT int32_t Direction2Euler2011_head(HostArrayHandle matrix, int32_t convention, double *a, double *b,
                                                 double *c) {
    const auto m = ReadInput2D<double>(matrix);
    if (m.cols != 3 || m.rows != 3) return kErrSizeMismatch;
    double v[3];
    const errnum rc = zmDirection2Euler(m.data, convention, &v[0], &v[1], &v[2]);
    if (rc == kOk) kit::PutEach({a, b, c}, v);
    return rc;
}

ANALYSIS_EXPORT int32_t Direction2Euler_head(HostArrayHandle matrix, double *a, double *b, double *c) {
    return Direction2Euler2011_head(matrix, 10, a, b, c);
}

// ---------------------------------------------------------------- point sets

ANALYSIS_EXPORT int32_t CoordConversion_head(HostArrayHandle in1, HostArrayHandle in2, HostArrayHandle in3,
                                             uint16_t mode, uint16_t unit, HostArrayHandle out1,
                                             HostArrayHandle out2, HostArrayHandle out3) {
    return PointSetHead({in1, in2, in3}, {out1, out2, out3}, [&](Src s, Dst d, sizenum n) {
        return zmCoordConversion(s[0], s[1], s[2], n, mode, unit, d[0], d[1], d[2]);
    });
}

ANALYSIS_EXPORT int32_t CoordRotationDirect_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z,
                                                 HostArrayHandle matrix, uint16_t kind, HostArrayHandle ox,
                                                 HostArrayHandle oy, HostArrayHandle oz) {
    // The matrix is copied before any output is sized: it may share a
    // handle with an output.
    const auto m = ReadInput2D<double>(matrix);
    const bool square3 = m.rows == 3 && m.cols == 3;
    double local[9] = {};
    if (square3)
        for (int k = 0; k < 9; ++k) local[k] = m.data[k];
    return PointSetHead(
        {x, y, z}, {ox, oy, oz},
        [&](Src s, Dst d, sizenum n) {
            return zmCoordRotationDirect(s[0], s[1], s[2], n, local, kind, d[0], d[1], d[2]);
        },
        square3 ? kOk : kErrSizeMismatch);
}

ANALYSIS_EXPORT int32_t CoordRotation2D_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle ox,
                                             HostArrayHandle oy, double angle) {
    return PointSetHead({x, y}, {ox, oy},
                        [&](Src s, Dst d, sizenum n) { return zmCoordRotation2D(s[0], s[1], n, d[0], d[1], angle); });
}

ANALYSIS_EXPORT int32_t CartesianShift2D_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle ox,
                                              HostArrayHandle oy, double dx, double dy) {
    return PointSetHead({x, y}, {ox, oy}, [&](Src s, Dst d, sizenum n) {
        return zmCartesianShift2D(s[0], s[1], n, d[0], d[1], dx, dy);
    });
}

ANALYSIS_EXPORT int32_t CartesianShift3D_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z,
                                              HostArrayHandle ox, HostArrayHandle oy, HostArrayHandle oz, double dx,
                                              double dy, double dz) {
    return PointSetHead({x, y, z}, {ox, oy, oz}, [&](Src s, Dst d, sizenum n) {
        return zmCartesianShift3D(s[0], s[1], s[2], n, d[0], d[1], d[2], dx, dy, dz);
    });
}

ANALYSIS_EXPORT int32_t CoordRotationEuler2011_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z,
                                                    int32_t convention, HostArrayHandle ox, HostArrayHandle oy,
                                                    HostArrayHandle oz, double a, double b, double c) {
    return PointSetHead({x, y, z}, {ox, oy, oz}, [&](Src s, Dst d, sizenum n) {
        return zmCoordRotationEuler(s[0], s[1], s[2], n, convention, d[0], d[1], d[2], a, b, c);
    });
}

ANALYSIS_EXPORT int32_t CoordRotationEuler_head(HostArrayHandle x, HostArrayHandle y, HostArrayHandle z,
                                                HostArrayHandle ox, HostArrayHandle oy, HostArrayHandle oz, double a,
                                                double b, double c) {
    return CoordRotationEuler2011_head(x, y, z, 10, ox, oy, oz, a, b, c);
}
