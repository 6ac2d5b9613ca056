// Heads of the vector norms, scaling, standardisation and straight line.
// Every head works in place on the caller's array; on failure it empties the
// array and sets its double outputs to NaN. The error out-parameter heads
// return 0.
#include "exports/head_kit.h"
#include "geometry/norms.h"
#include "runtime/numeric.h"

namespace {

using kit::Count;
using kit::Put;
using kit::ReadDouble;

// The norm heads: -20003 for an empty array, then the core on the array's
// own data; the norm is stored on success.
template <class T, class Core>
errnum NormBody(Frame &f, HostArrayHandle x, double *norm, bool inPlace, Core core) {
    const auto in = ReadInput1D<T>(x);
    // Only the heads that rescale x register it as an output. For a plain norm x is input only,
    // and a failure leaves its contents alone.
    if (inPlace) f.output1D<T>(x);
    f.scalar(norm);
    if (in.empty()) return kErrEmptyInput;
    // The core writes to a local so that norm receives a value only with kOk.
    double v = 0.0;
    const errnum rc = core(in.data, Count(in.count), &v);
    if (rc == kOk) Put(norm, v);
    return rc;
}

// The in-place scaling heads: the core makes the size checks; the two
// results are stored on success.
template <int Rank, class Core>
errnum ScaleBody(Frame &f, HostArrayHandle x, double *first, double *second, Core core) {
    // Rank is fixed at compile time but both branches are still compiled; this works because both
    // readers give the InArray<double> that the core lambdas take.
    const auto in = Rank == 2 ? ReadInput2D<double>(x) : ReadInput1D<double>(x);
    f.output(x, kTypeFloat64, Rank);
    f.scalar(first);
    f.scalar(second);
    double v[2] = {0.0, 0.0};
    const errnum rc = core(in, v);
    // v[0] belongs to first and v[1] to second, so each caller must point its core's outputs at
    // the matching slots.
    if (rc == kOk) kit::PutEach({first, second}, v);
    return rc;
}

}  // namespace

ANALYSIS_EXPORT int32_t vectorNormH(HostArrayHandle x, double *norm, double p) {
    return CodeHead([&](Frame &f) -> errnum {
        // false and the core's 0 go together for the plain norm, as true and 1 do in the
        // unit-vector heads. Changing one without the other would break the match between what the
        // core writes and what the frame empties.
        return NormBody<double>(f, x, norm, false,
                                [&](double *d, sizenum n, double *v) { return zmVectorNorm(d, n, v, 0, p); });
    });
}

ANALYSIS_EXPORT int32_t CxVectorNormH(HostArrayHandle x, double *norm, double p) {
    return CodeHead([&](Frame &f) -> errnum {
        return NormBody<complexnum>(f, x, norm, false,
                                    [&](complexnum *d, sizenum n, double *v) { return zmCxVectorNorm(d, n, v, 0, p); });
    });
}

ANALYSIS_EXPORT int32_t unitVector80_head(HostArrayHandle x, double *norm, int32_t *err, double p) {
    return ErrorOutHead(err, [&](Frame &f) -> errnum {
        return NormBody<double>(f, x, norm, true,
                                [&](double *d, sizenum n, double *v) { return zmVectorNorm(d, n, v, 1, p); });
    });
}

ANALYSIS_EXPORT int32_t unitVector_head(HostArrayHandle x, double *norm, int32_t *err) {
    return unitVector80_head(x, norm, err, 2.0);
}

ANALYSIS_EXPORT int32_t CxUnitVector80_head(HostArrayHandle x, double *norm, double p) {
    return CodeHead([&](Frame &f) -> errnum {
        return NormBody<complexnum>(f, x, norm, true,
                                    [&](complexnum *d, sizenum n, double *v) { return zmCxVectorNorm(d, n, v, 1, p); });
    });
}

// Fixes p at 2.0, as unitVector_head does for real input.
ANALYSIS_EXPORT int32_t CxUnitVector_head(HostArrayHandle x, double *norm) { return CxUnitVector80_head(x, norm, 2.0); }

ANALYSIS_EXPORT int32_t QScale(HostArrayHandle x, double *scale, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        // This core has one result, so second is null and v[1] stays at its initial 0.
        return ScaleBody<2>(f, x, scale, nullptr, [](const InArray<double> &a, double *v) {
            return zmQScale(a.data, a.rows, a.cols, a.data, &v[0]);
        });
    });
}

ANALYSIS_EXPORT int32_t QS1D(HostArrayHandle x, double *scale, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        // a.data is passed as source and destination, which is what makes the scaling in place.
        return ScaleBody<1>(f, x, scale, nullptr, [](const InArray<double> &a, double *v) {
            return zmQS1D(a.data, Count(a.count), a.data, &v[0]);
        });
    });
}

ANALYSIS_EXPORT int32_t Scale(HostArrayHandle x, double *scale, double *offset, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        return ScaleBody<2>(f, x, scale, offset, [](const InArray<double> &a, double *v) {
            // The core takes the offset slot before the scale slot, while this head lists scale
            // first, so the slots are crossed: &v[1] ends in offset and &v[0] in scale.
            return zmScale(a.data, a.rows, a.cols, a.data, &v[1], &v[0]);
        });
    });
}

ANALYSIS_EXPORT int32_t Scale1DQRB(HostArrayHandle x, double *offset, double *scale, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        return ScaleBody<1>(f, x, offset, scale, [](const InArray<double> &a, double *v) {
            // Here first is offset and second is scale, which matches the core's order, so the
            // slots run straight, unlike in Scale.
            return zmScale1D(a.data, Count(a.count), a.data, &v[0], &v[1]);
        });
    });
}

ANALYSIS_EXPORT int32_t Norm1(HostArrayHandle x, double *deviation, double *mean, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        return ScaleBody<1>(f, x, deviation, mean, [](const InArray<double> &a, double *v) {
            // Crossed as in Scale: this head lists deviation first, so v[0] is the deviation and
            // v[1] the mean, which the core takes first.
            return zmNorm1(a.data, Count(a.count), a.data, &v[1], &v[0]);
        });
    });
}

ANALYSIS_EXPORT int32_t Norm2(HostArrayHandle x, double *mean, double *deviation, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        return ScaleBody<2>(f, x, mean, deviation, [](const InArray<double> &a, double *v) {
            return zmNorm2(a.data, a.rows, a.cols, a.data, &v[0], &v[1]);
        });
    });
}

ANALYSIS_EXPORT int32_t Line1(HostArrayHandle x, double *b, double *m, int32_t *err) {
    return ErrorOutHead(err, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.output1D<double>(x);
        if (in.empty()) return kErrEmptyInput;
        // m and b are inputs here: they are read, not registered as scalars, and left unchanged.
        // ScaleOffset1D takes m before b, the reverse of this head's parameters.
        return ScaleOffset1D(in.data, Count(in.count), in.data, ReadDouble(m), ReadDouble(b));
    });
}

ANALYSIS_EXPORT int32_t LinEv(HostArrayHandle x, double *m, double *b, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput2D<double>(x);
        f.output2D<double>(x);
        // Unlike Line1 there is no empty test; the row and column counts go to ScaleOffset2D as
        // read, and any non-zero code from it empties x.
        return ScaleOffset2D(in.data, in.rows, in.cols, in.data, ReadDouble(m), ReadDouble(b));
    });
}
