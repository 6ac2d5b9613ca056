// What the robust general linear heads share: the size checks of H, Y and
// W and the resized coefficient, best-fit and covariance handles.
#pragma once

#include "exports/fitting/fit_frame.h"

namespace fitframe {

struct GenRobust {
    InArray<double> h, y;
    const double *w = nullptr;
    int oCoef = 0, oFit = 0, oCov = 0;
    int64_t n = 0, k = 0;
    double *cov(Frame &f, int32_t covFlag) const { return covFlag != 0 ? f.data<double>(oCov) : nullptr; }
};

// Rows of H against Y and the W size (0 or n; -20002), then the three
// outputs resized (k, n, k x k or 0 x 0; -20001). measure is the head's
// scalar (NaN on failure).
inline errnum ReadGenRobust(Frame &f, HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t covFlag,
                            HostArrayHandle coef, HostArrayHandle bestFit, HostArrayHandle cov, double *measure,
                            GenRobust *g) {
    g->h = ReadInput2D<double>(H);
    g->y = ReadInput1D<double>(Y);
    g->oCoef = f.output1D<double>(coef);
    g->oFit = f.output1D<double>(bestFit);
    g->oCov = f.output2D<double>(cov);
    f.scalar(measure);
    g->n = g->y.count;
    if (g->h.rows != g->n) return kErrLengthMismatch;
    if (ReadWeights(W, g->n, &g->w) != kOk) return kErrLengthMismatch;
    g->k = g->h.cols;
    if (g->k < 1 || g->h.count == 0) return kErrMomentOrder;
    if (f.resize(g->oCoef, g->k) != kOk) return kErrNoMemory;
    if (f.resize(g->oFit, g->n) != kOk) return kErrNoMemory;
    if (f.resize(g->oCov, covFlag != 0 ? g->k : 0, covFlag != 0 ? g->k : 0) != kOk) return kErrNoMemory;
    return kOk;
}

}  // namespace fitframe
