// Heads of the numeric integration of sampled data in one, two and three
// dimensions. Every failure leaves NaN in the result.
#include "exports/head_kit.h"
#include "geometry/integration.h"

namespace {

using kit::Count;

using Rule1D = errnum (*)(const floatnum *, sizenum, intnum, floatnum *, floatnum);

errnum OneD(Frame &f, HostArrayHandle y, double *dt, int32_t *method, double *result, Rule1D rule) {
    const auto in = ReadInput1D<double>(y);
    // result is registered before the empty test, so -20003 leaves NaN in it like any later
    // failure.
    f.scalar(result);
    if (in.empty()) return kErrEmptyInput;
    // The rule writes to v and not to result, so a value from a failed rule does not reach the
    // caller.
    return kit::StoreIfOk(result, [&](double *v) {
        return rule(in.data, Count(in.count), kit::ReadInt(method), v, kit::ReadDouble(dt));
    });
}

errnum TwoD(HostArrayHandle z, HostArrayHandle d, uint16_t method, double *result, intnum variant) {
    // There is no test for empty input here, unlike in OneD; the sizes go to the core and its code
    // decides.
    return CodeHead([&](Frame &f) -> errnum {
        const auto in = ReadInput2D<double>(z);
        const auto iv = ReadInput1D<double>(d);
        f.scalar(result);
        return kit::StoreIfOk(result, [&](double *v) {
            // variant separates the plain head (0) from the 2017 one (1); both share this reading
            // and storing.
            return zmNumerIntegration2D(in.data, in.rows, in.cols, iv.data, Count(iv.count), method, v, variant);
        });
    });
}

// The 3-D input holds its sizes s0, s1, s2 at bytes 0, 4 and 8: s2 planes,
// each of s0 rows of s1 values (element (k, i, j) at (k s0 + i) s1 + j).
errnum ThreeD(HostArrayHandle v, HostArrayHandle d, uint16_t method, double *result, intnum variant) {
    return CodeHead([&](Frame &f) -> errnum {
        const auto in = ReadInput3D(v);
        const auto iv = ReadInput1D<double>(d);
        f.scalar(result);
        return kit::StoreIfOk(result, [&](double *out) {
            // By the formula above, sizes 2, 3 and 4 mean 4 planes of 2 rows with 3 values each,
            // and element (1, 1, 2) is at (1 * 2 + 1) * 3 + 2 = 11.
            return zmNumerIntegration3D(in.data, in.dims[0], in.dims[1], in.dims[2], iv.data, Count(iv.count), method,
                                        out, variant);
        });
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t NumerIntegration_head(HostArrayHandle y, double *dt, int32_t *method, double *result,
                                              int32_t *err) {
    // The code is stored in err, and any non-zero one counts as a failure; the 2017 head below
    // returns the code instead and keeps CodeHead's default rule.
    return ErrorOutHead(err, kAnyCodeFails,
                        [&](Frame &f) { return OneD(f, y, dt, method, result, zmNumerIntegration); });
}

ANALYSIS_EXPORT int32_t NumerIntegration_2017_head(HostArrayHandle y, double *dt, int32_t *method, double *result) {
    return CodeHead([&](Frame &f) { return OneD(f, y, dt, method, result, zmNumerIntegration_2017); });
}

ANALYSIS_EXPORT int32_t NumerIntegration2D_head(HostArrayHandle z, HostArrayHandle d, uint16_t method,
                                                double *result) {
    // method comes by value here, so it has no null case, unlike the pointer that the 1-D heads
    // take.
    return TwoD(z, d, method, result, 0);
}

ANALYSIS_EXPORT int32_t NumerIntegration2D_2017_head(HostArrayHandle z, HostArrayHandle d, uint16_t method,
                                                     double *result) {
    return TwoD(z, d, method, result, 1);
}

ANALYSIS_EXPORT int32_t NumerIntegration3D_head(HostArrayHandle v, HostArrayHandle d, uint16_t method,
                                                double *result) {
    return ThreeD(v, d, method, result, 0);
}

ANALYSIS_EXPORT int32_t NumerIntegration3D_2017_head(HostArrayHandle v, HostArrayHandle d, uint16_t method,
                                                     double *result) {
    return ThreeD(v, d, method, result, 1);
}
