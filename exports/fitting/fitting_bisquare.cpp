// Heads of the bisquare (robust) fits: the general linear model and the
// straight line.
#include "exports/fitting/fit_frame.h"
#include "exports/fitting/gen_robust.h"
#include "exports/fitting/robust_frame.h"
#include "fitting/bounded_line.h"
#include "fitting/fit_bisquare.h"

namespace {

using kit::Count;

// writeWeights: W is in/out (an empty W is resized to n and filled with
// ones) and receives the final bisquare weights times |w|.
errnum GenBisquareBody(Frame &f, HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm,
                       int32_t covFlag, int32_t *maxIter, HostArrayHandle coef, HostArrayHandle bestFit,
                       HostArrayHandle cov, double *mse, double tol, bool writeWeights) {
    // W is registered as an output only when weights are written back. The index -1 is a
    // placeholder for the other case and is never used, because the resize and data calls on oW
    // run only under writeWeights.
    const int oW = writeWeights ? f.output1D<double>(W) : -1;
    fitframe::GenRobust g;
    // The shared reader does the remaining reads and checks and fills g with the inputs, the sizes
    // and the output indices used below. Nothing in g is used until the code has been tested.
    const errnum chk = fitframe::ReadGenRobust(f, H, Y, W, covFlag, coef, bestFit, cov, mse, &g);
    if (chk != kOk) return chk;
    double *w = const_cast<double *>(g.w);  // W is the head's in/out array when weights are written
    // A null g.w stands for an empty W. Without writeWeights it is passed on as null; with it the
    // core needs a real buffer to write into, so one is made here.
    if (writeWeights && w == nullptr) {
        if (f.resize(oW, g.n) != kOk) return kErrNoMemory;
        // The pointer is fetched after the resize, since the array has no room for n values before
        // it.
        w = f.data<double>(oW);
        // Ones are the neutral start: the final weights are multiplied by |w|, so a bisquare
        // weight of 0.25 comes back as 0.25 * 1 = 0.25.
        for (int64_t i = 0; i < g.n; ++i) w[i] = 1.0;
    }
    int32_t localCell = 0;
    // The core is always given a cell. A null maxIter is replaced by a local one holding 0, and
    // whatever the core leaves there is dropped.
    int32_t *cell = maxIter != nullptr ? maxIter : &localCell;
    // The core writes the mse here, so the caller's mse is stored only once the return code is
    // known.
    double m = 0.0;
    // The output pointers are taken in the call itself, after the possible resize of W. The flag
    // before tol tells the core whether to write the weights back through w.
    const errnum rc = zmGenBisquareFit(g.h.data, Count(g.n), Count(g.k), g.y.data, w, f.data<double>(g.oCoef),
                                       f.data<double>(g.oFit), &m, g.cov(f, covFlag), algorithm, cell,
                                       writeWeights ? 1 : 0, tol);
    // Positive codes are warnings that come with a usable result, so they store the mse as well;
    // only negative codes skip it.
    if (rc >= 0) kit::Put(mse, m);
    return rc;
}

}  // namespace

ANALYSIS_EXPORT int32_t GenBisquareFit_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W,
                                            int32_t algorithm, int32_t covFlag, int32_t *maxIter,
                                            HostArrayHandle coef, HostArrayHandle bestFit, HostArrayHandle cov,
                                            double *mse, double tol) {
    // The final false keeps W a pure input: it is not registered as an output and the core is told
    // not to write to it.
    return CodeHead([&](Frame &f) -> errnum {
        return GenBisquareBody(f, H, Y, W, algorithm, covFlag, maxIter, coef, bestFit, cov, mse, tol, false);
    });
}

ANALYSIS_EXPORT int32_t GenBisquareFit_Weight_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W,
                                                   int32_t algorithm, int32_t covFlag, int32_t *maxIter,
                                                   HostArrayHandle coef, HostArrayHandle bestFit, HostArrayHandle cov,
                                                   double *mse, double tol) {
    // The final true makes W in/out, so the caller's weights are replaced by the final ones.
    return CodeHead([&](Frame &f) -> errnum {
        return GenBisquareBody(f, H, Y, W, algorithm, covFlag, maxIter, coef, bestFit, cov, mse, tol, true);
    });
}

ANALYSIS_EXPORT int32_t BiLinearFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *slope,
                                         double *intercept, double *mse, int32_t *maxIter, int32_t coefficientsOnly,
                                         double tol) {
    // The line takes no guess, hence the null handle with size 0. The slots v[0] and v[1] are
    // slope and intercept, in the order of the pointer list.
    return fitframe::RobustModelHead<2>(Y, X, W, nullptr, 0, {slope, intercept}, mse, maxIter, coefficientsOnly,
                                        [&](const fitframe::RobustData &d, double *v) {
                                            return zmBiLinearFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr,
                                                                 &v[0], &v[1], d.cost, d.cell, tol);
                                        });
}
