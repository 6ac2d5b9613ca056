// Heads of the bisquare (robust) model fits: exponential, logarithmic,
// power and Gaussian peak. Y receives the best fit unless only the
// coefficients are wanted; the mse is that of the caller's weights.
#include "exports/fitting/fit_frame.h"
#include "exports/fitting/robust_frame.h"
#include "fitting/bi_models.h"

ANALYSIS_EXPORT int32_t BiExpFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                                      uint16_t method, double *a, double *b, double *mse, int32_t *maxIter,
                                      int32_t coefficientsOnly, double tol, double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        fitframe::RobustData d;
        const errnum chk = fitframe::ReadRobust(f, Y, X, W, guess, 2, {a, b}, mse, maxIter, coefficientsOnly, &d);
        if (chk != kOk) return chk;
        double v[2] = {0.0, 0.0};
        const errnum rc = zmBiExpFit(d.x.data, d.y.data, d.w, kit::Count(d.y.count), nullptr, &v[0], &v[1], d.cost, method,
                                     d.guess.values, d.cell, tol, floor);
        return fitframe::FinishRobust(rc, d, {a, b}, v, mse);
    });
}

ANALYSIS_EXPORT int32_t BiLogFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c,
                                      double *mse, int32_t *maxIter, int32_t coefficientsOnly, double base,
                                      double tol) {
    return CodeHead([&](Frame &f) -> errnum {
        fitframe::RobustData d;
        const errnum chk = fitframe::ReadRobust(f, Y, X, W, nullptr, 0, {a, c}, mse, maxIter, coefficientsOnly, &d);
        if (chk != kOk) return chk;
        if (base <= 0.0) return kErrNotPositive;
        double v[2] = {0.0, 0.0};
        const errnum rc =
            zmBiLogFit(d.x.data, d.y.data, d.w, kit::Count(d.y.count), nullptr, &v[0], &v[1], d.cost, d.cell, base, tol);
        return fitframe::FinishRobust(rc, d, {a, c}, v, mse);
    });
}

ANALYSIS_EXPORT int32_t BiPowerFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                        HostArrayHandle guess, double *a, double *b, double *mse, int32_t *maxIter,
                                        int32_t coefficientsOnly, double tol, double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        fitframe::RobustData d;
        const errnum chk = fitframe::ReadRobust(f, Y, X, W, guess, 2, {a, b}, mse, maxIter, coefficientsOnly, &d);
        if (chk != kOk) return chk;
        double v[2] = {0.0, 0.0};
        const errnum rc = zmBiPowerFit(d.x.data, d.y.data, d.w, kit::Count(d.y.count), nullptr, &v[0], &v[1], d.cost,
                                       d.guess.values, d.cell, tol, floor);
        return fitframe::FinishRobust(rc, d, {a, b}, v, mse);
    });
}

ANALYSIS_EXPORT int32_t BiGaussFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                        HostArrayHandle guess, double *amplitude, double *centre, double *width,
                                        double *mse, int32_t *maxIter, int32_t coefficientsOnly, double tol,
                                        double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        fitframe::RobustData d;
        const errnum chk = fitframe::ReadRobust(f, Y, X, W, guess, 3, {amplitude, centre, width}, mse, maxIter,
                                                coefficientsOnly, &d);
        if (chk != kOk) return chk;
        double v[3] = {0.0, 0.0, 0.0};
        const errnum rc = zmBiGaussFit(d.x.data, d.y.data, d.w, kit::Count(d.y.count), nullptr, &v[0], &v[1], &v[2],
                                       d.cost, d.guess.values, d.cell, tol, floor);
        return fitframe::FinishRobust(rc, d, {amplitude, centre, width}, v, mse);
    });
}
