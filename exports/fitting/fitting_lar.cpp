// Heads of the least-absolute-residual fits: the general linear model, the
// straight line and the exponential, logarithmic, power and Gaussian models.
// The mse position of each head reports the mean absolute residual.
#include "exports/fitting/fit_frame.h"
#include "exports/fitting/gen_robust.h"
#include "exports/fitting/robust_frame.h"
#include "fitting/fit_lar.h"
#include "fitting/lar_fits.h"

using fitframe::RobustData;
using fitframe::RobustModelHead;
using kit::Count;

// Reads and sizes everything through ReadGenRobust, then lets the core write straight into the
// resized handles, so no result arrays are copied back. With H of 10 rows and 3 columns and Y of
// 10 values, coef gets 3 elements, bestFit 10, and cov 3 x 3, or 0 x 0 when covFlag is 0.
ANALYSIS_EXPORT int32_t GenLARFit_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm,
                                       int32_t covFlag, int32_t *iterationLimit, HostArrayHandle coef,
                                       HostArrayHandle bestFit, HostArrayHandle cov, double *residual, double tol,
                                       double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        fitframe::GenRobust g;
        // Has to come before anything that uses g: it fills the sizes, the weight pointer and the
        // output indexes that the core call below relies on.
        const errnum chk = fitframe::ReadGenRobust(f, H, Y, W, covFlag, coef, bestFit, cov, residual, &g);
        if (chk != kOk) return chk;
        double c = 0.0;
        // The limit is copied into a local and a null pointer counts as 0. The core gets the
        // address of the copy, so the caller's cell is only read here, unlike in the model heads
        // below, which hand their iteration cell on.
        const int32_t limit = iterationLimit != nullptr ? *iterationLimit : 0;
        // The output pointers are fetched through the frame only now, when the arrays have their
        // final size. g.cov yields null when covFlag is 0, which tells the core to leave out the
        // covariance.
        const errnum rc = zmGenLARFit(g.h.data, Count(g.n), Count(g.k), g.y.data, g.w, f.data<double>(g.oCoef),
                                      f.data<double>(g.oFit), &c, g.cov(f, covFlag), algorithm, &limit, tol, floor);
        // Codes of zero and above still carry a result, so a warning also stores the residual; a
        // negative code leaves that scalar to the frame.
        if (rc >= 0) kit::Put(residual, c);
        return rc;
    });
}

// A straight line needs no starting values, so the guess handle is null and its size 0, which
// makes ReadRobust skip the guess altogether.
ANALYSIS_EXPORT int32_t LARLinearFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *slope,
                                          double *intercept, double *residual, int32_t *iterations,
                                          int32_t coefficientsOnly, double tol, double floor) {
    // The outputs are matched to v by position: v[0] goes to slope and v[1] to intercept.
    // Reordering this list means reordering the core's arguments too.
    return RobustModelHead<2>(Y, X, W, nullptr, 0, {slope, intercept}, residual, iterations, coefficientsOnly,
                              [&](const RobustData &d, double *v) {
                                  // d.cell can't be null: ReadRobust points it at the caller's
                                  // counter or, without one, at a local that starts at 0. d.cost
                                  // is null under the coefficients-only flag, and FinishRobust
                                  // then stores no residual.
                                  return zmLARLinearFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0],
                                                        &v[1], d.cost, d.cell, tol, floor);
                              });
}

ANALYSIS_EXPORT int32_t LARExpFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                                       uint16_t method, double *a, double *b, double *residual, int32_t *iterations,
                                       int32_t coefficientsOnly, double tol, double floor) {
    // The guess holds two values, one for each coefficient. A problem with it doesn't stop the
    // fit; FinishRobust reports it as a warning once the core has succeeded.
    return RobustModelHead<2>(Y, X, W, guess, 2, {a, b}, residual, iterations, coefficientsOnly,
                              [&](const RobustData &d, double *v) {
                                  return zmLARExpFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0], &v[1],
                                                     d.cost, method, d.guess.values, d.cell, tol, floor);
                              });
}

ANALYSIS_EXPORT int32_t LARLogFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c,
                                       double *residual, int32_t *iterations, int32_t coefficientsOnly, double base,
                                       double tol, double floor) {
    return RobustModelHead<2>(Y, X, W, nullptr, 0, {a, c}, residual, iterations, coefficientsOnly,
                              [&](const RobustData &d, double *v) -> errnum {
                                  // Being inside the core callback, this test runs only when
                                  // ReadRobust has passed, so a length mismatch is reported ahead
                                  // of a bad base.
                                  if (base <= 0.0) return kErrNotPositive;  // after the size checks
                                  // Here base, tol and floor lead the argument list, while the
                                  // other cores take their tolerances last. All three are doubles,
                                  // so a mix-up would compile without complaint.
                                  return zmLARLogFit(base, tol, floor, d.x.data, d.y.data, d.w, Count(d.y.count),
                                                     nullptr, &v[0], &v[1], d.cost, d.cell);
                              });
}

ANALYSIS_EXPORT int32_t LARPowerFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                         HostArrayHandle guess, double *a, double *b, double *residual,
                                         int32_t *iterations, int32_t coefficientsOnly, double tol, double floor) {
    return RobustModelHead<2>(Y, X, W, guess, 2, {a, b}, residual, iterations, coefficientsOnly,
                              [&](const RobustData &d, double *v) {
                                  // Unlike the exponential core, this one takes no method, so the
                                  // guess follows the cost directly.
                                  return zmLARPowerFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0],
                                                       &v[1], d.cost, d.guess.values, d.cell, tol, floor);
                              });
}

ANALYSIS_EXPORT int32_t LARGaussFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                         HostArrayHandle guess, double *amplitude, double *centre, double *width,
                                         double *residual, int32_t *iterations, int32_t coefficientsOnly, double tol,
                                         double floor) {
    // The template argument, the guess size and the number of outputs must agree at 3. v is passed
    // on as a bare pointer, so a longer output list would read beyond its three elements.
    return RobustModelHead<3>(Y, X, W, guess, 3, {amplitude, centre, width}, residual, iterations, coefficientsOnly,
                              [&](const RobustData &d, double *v) {
                                  return zmLARGaussFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0],
                                                       &v[1], &v[2], d.cost, d.guess.values, d.cell, tol, floor);
                              });
}
