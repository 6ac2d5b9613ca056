// Heads of polynomial and rational interpolation, the cubic interpolating
// spline, the least-squares B-spline curve and the smoothing cubic spline.
#include "exports/interp/interp_head.h"
#include "interp/interp.h"
#include "linalg/protocol.h"

namespace {

using interp_head::Detach;

using TableCore = errnum (*)(const floatnum *, const floatnum *, sizenum, floatnum *, floatnum *, floatnum);

// Both tableau interpolations: value and error NaN on failure, the code in
// status.
int32_t TableHead(TableCore core, HostArrayHandle y, HostArrayHandle x, const double *at, double *value,
                  double *error, int32_t *status) {
    return ErrorOutHead(status, [&](Frame &f) -> errnum {
        f.scalar(value);
        f.scalar(error);
        const auto X = ReadInput1D<double>(x);
        const auto Y = ReadInput1D<double>(y);
        if (Y.count != X.count) return kErrLengthMismatch;
        double v = 0.0, e = 0.0;
        const errnum rc = core(X.data, Y.data, kit::Count(X.count), &v, &e, kit::ReadDouble(at));
        if (rc >= 0) {
            kit::Put(value, v);
            kit::Put(error, e);
        }
        return rc;
    });
}

// A handle passed by address; null when the address or the handle is null.
HostArrayHandle Deref(HostArrayHandle *h) { return h != nullptr ? *h : nullptr; }

}  // namespace

ANALYSIS_EXPORT int32_t PolyInterp_head(HostArrayHandle y, HostArrayHandle x, const double *at, double *value,
                                        double *error, int32_t *status) {
    return TableHead(zmPolyInterp, y, x, at, value, error, status);
}

ANALYSIS_EXPORT int32_t RatInterp_head(HostArrayHandle y, HostArrayHandle x, const double *at, double *value,
                                       double *error, int32_t *status) {
    return TableHead(zmRatInterp, y, x, at, value, error, status);
}

ANALYSIS_EXPORT int32_t Spline_head(HostArrayHandle y, HostArrayHandle x, const double *yp1, const double *ypn,
                                    HostArrayHandle y2, int32_t *status) {
    return ErrorOutHead(status, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        const int o2 = f.output1D<double>(y2);
        auto X = ReadInput1D<double>(x);
        auto Y = ReadInput1D<double>(y);
        if (Y.count != X.count) return kErrLengthMismatch;
        Scratch<double> xc, yc;
        if (Detach(X, x, {y2}, xc) != kOk || Detach(Y, y, {y2}, yc) != kOk) return kErrNoMemory;
        const errnum rc = f.resize(o2, X.count);
        if (rc != kOk) return rc;
        // A null end slope reads as NaN, which clamps that end to a NaN slope
        // (every second derivative NaN) like any other non-finite slope.
        return zmSpline(X.data, Y.data, kit::Count(X.count), f.data<double>(o2), kit::ReadDouble(yp1),
                        kit::ReadDouble(ypn));
    });
}

ANALYSIS_EXPORT int32_t SpInterp_head(HostArrayHandle *y, HostArrayHandle *x, HostArrayHandle *y2, const double *at,
                                      double *value, int32_t *status) {
    return ErrorOutHead(status, kAnyCodeFails, [&](Frame &f) -> errnum {
        f.scalar(value);
        if (Deref(y) == nullptr || Deref(x) == nullptr || Deref(y2) == nullptr) return kErrEmptyInput;
        const auto Y = ReadInput1D<double>(*y);
        const auto X = ReadInput1D<double>(*x);
        const auto D = ReadInput1D<double>(*y2);
        if (X.count != Y.count || D.count != Y.count) return kErrLengthMismatch;
        double v = 0.0;
        const errnum rc = zmSpInterp(X.data, Y.data, D.data, kit::Count(Y.count), &v, kit::ReadDouble(at));
        if (rc == kOk) kit::Put(value, v);
        return rc;
    });
}

ANALYSIS_EXPORT int32_t BSplineFit_head(HostArrayHandle y, HostArrayHandle w, HostArrayHandle x, int32_t degree,
                                        int32_t controlCount, uint16_t mode, HostArrayHandle control, double *mse) {
    return CodeHead([&](Frame &f) -> errnum {
        f.output2D<double>(y);
        const int oc = f.output2D<double>(control);
        f.scalar(mse);
        auto Y = ReadInput2D<double>(y);
        auto W = ReadInput1D<double>(w);
        auto X = ReadInput1D<double>(x);
        const int64_t n = Y.empty() ? 0 : Y.rows, d = Y.empty() ? 0 : Y.cols;
        if (X.count != 0 && X.count != n) return kErrLengthMismatch;
        if (W.count != 0 && W.count != n) return kErrLengthMismatch;
        if (degree < 1) return kErrMomentOrder;
        if (degree >= controlCount) return kErrModelOrder;
        if (la::ElementCount(controlCount, d) < 0) return kErrNoMemory;
        // Resizing the control points must not move an input that shares
        // their handle; the fit then goes to a copy of Y (the handle holds
        // the control points).
        Scratch<double> yc, wc, xc;
        if (Detach(Y, y, {control}, yc) != kOk || Detach(W, w, {control}, wc) != kOk ||
            Detach(X, x, {control}, xc) != kOk)
            return kErrNoMemory;
        if (f.resize(oc, controlCount, d) != kOk) {
            // The host's own negative status is the result; a positive one
            // is a failure all the same, reported as -20001 (not a warning).
            return f.hostStatus() < 0 ? f.hostStatus() : kErrNoMemory;
        }
        return zmBSplineFit(X.empty() ? nullptr : X.data, Y.data, W.empty() ? nullptr : W.data, kit::Count(n),
                            kit::Count(d), degree, controlCount - 1, mode, nullptr, f.data<double>(oc), mse);
    });
}

ANALYSIS_EXPORT int32_t CubicSplineFit_head(HostArrayHandle y, HostArrayHandle x, HostArrayHandle w,
                                            HostArrayHandle lambda, double *objective, double balance) {
    return CodeHead([&](Frame &f) -> errnum {
        f.output1D<double>(y);
        f.scalar(objective);
        const auto Y = ReadInput1D<double>(y);
        const auto X = ReadInput1D<double>(x);
        const auto W = ReadInput1D<double>(w);
        const auto L = ReadInput1D<double>(lambda);
        const int64_t n = Y.count;
        if (X.count != n) return kErrLengthMismatch;
        if (W.count != 0 && W.count != n) return kErrLengthMismatch;
        if (L.count != 0 && L.count != n - 1) return kErrLengthMismatch;
        // No resize: the smoothed values go over Y. The core reads x and the
        // interval weights before it writes, and each weight before the
        // value at its index, so an input sharing Y's handle is safe.
        return zmCubicSplineFit(balance, Y.data, kit::Count(n), X.data, W.empty() ? nullptr : W.data,
                                L.empty() ? nullptr : L.data, nullptr, objective);
    });
}
