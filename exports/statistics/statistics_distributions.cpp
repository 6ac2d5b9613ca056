// Heads of the distribution functions, their inverses and the contingency
// table test. Scalars come by pointer; a missing argument pointer is taken
// as NaN (probabilities, statistics) or 0 (degrees of freedom), which the
// cores refuse or propagate like any other bad value.
#include "exports/head_kit.h"
#include "statistics/distributions.h"

namespace {

using kit::Put;
using kit::ReadDouble;
using kit::ReadInt;

// One value out, NaN unless the core reports 0.
template <class Core>
int32_t ValueHead(double *out, int32_t *err, Core core) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        f.scalar(out);
        return kit::StoreIfOk(out, core);
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t NormDist_head(double *x, double *out) {
    return CodeHead([&](Frame &f) -> errnum {
        f.scalar(out);
        double v = 0.0;
        const errnum rc = zmNormDist(&v, ReadDouble(x));
        Put(out, v);
        return rc;
    });
}

ANALYSIS_EXPORT int32_t InvNdist_head(double *p, double *out, int32_t *err) {
    return ValueHead(out, err, [&](double *v) { return zmInvNdist(v, ReadDouble(p)); });
}

ANALYSIS_EXPORT int32_t TDist_head(double *t, int32_t *df, double *out, int32_t *err) {
    return ValueHead(out, err, [&](double *v) { return zmTDist(ReadInt(df), v, ReadDouble(t)); });
}

ANALYSIS_EXPORT int32_t InvTdist_head(double *p, int32_t *df, double *out, int32_t *err) {
    return ValueHead(out, err, [&](double *v) { return zmInvTdist(ReadInt(df), v, ReadDouble(p)); });
}

ANALYSIS_EXPORT int32_t FDist_head(double *F, int32_t *df1, int32_t *df2, double *out, int32_t *err) {
    return ValueHead(out, err, [&](double *v) { return zmFDist(ReadInt(df1), ReadInt(df2), v, ReadDouble(F)); });
}

ANALYSIS_EXPORT int32_t InvFDist_head(double *p, int32_t *df1, int32_t *df2, double *out, int32_t *err) {
    return ValueHead(out, err,
                     [&](double *v) { return zmInvFDist(ReadInt(df1), ReadInt(df2), v, ReadDouble(p)); });
}

ANALYSIS_EXPORT int32_t ChiSquare_head(double *x, int32_t *df, double *out, int32_t *err) {
    return ValueHead(out, err, [&](double *v) { return zmChiSquare(ReadInt(df), v, ReadDouble(x)); });
}

ANALYSIS_EXPORT int32_t InvChiSquare_head(double *p, int32_t *df, double *out, int32_t *err) {
    return ValueHead(out, err, [&](double *v) { return zmInvChiSquare(ReadInt(df), v, ReadDouble(p)); });
}

// Both outputs are NaN from entry; the core overwrites them on success.
ANALYSIS_EXPORT int32_t Contingency_head(HostArrayHandle table, double *chi2, double *p, int32_t *err) {
    return ErrorOutHead(err, [&](Frame &f) -> errnum {
        f.scalar(chi2);
        f.scalar(p);
        f.nanScalars();
        const auto in = ReadInput2D<int32_t>(table);
        if (in.rows < 0 || in.cols < 0) return kErrNegativeTableSize;
        double c = 0.0, q = 0.0;
        const errnum rc = zmContingency(in.rows, in.cols, in.data, &c, &q);
        if (rc >= 0) {
            Put(chi2, c);
            Put(p, q);
        }
        return rc;
    });
}
