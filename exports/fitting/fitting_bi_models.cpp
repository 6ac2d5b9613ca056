// Heads of the bisquare (robust) model fits: exponential, logarithmic,
// power and Gaussian peak. Y receives the best fit unless only the
// coefficients are wanted; the mse is that of the caller's weights.
#include "exports/fitting/fit_frame.h"
#include "exports/fitting/robust_frame.h"
#include "fitting/bi_models.h"

using fitframe::RobustData;
using fitframe::RobustModelHead;
using kit::Count;

// Each head here hands its handles, its coefficient pointers and a small lambda to
// RobustModelHead, whose template argument is the number of coefficients. The lambda gets the
// prepared data as RobustData plus an array v, and turns them into one call of the matching core.
// The slots of v follow the order of the pointer list, so the list, the template argument and the
// &v[i] arguments have to be changed together. Settings that only one core understands, such as
// method or base, stay out of the shared frame and reach the core through the lambda's captures.
ANALYSIS_EXPORT int32_t BiExpFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                                      uint16_t method, double *a, double *b, double *mse, int32_t *maxIter,
                                      int32_t coefficientsOnly, double tol, double floor) {
    return RobustModelHead<2>(Y, X, W, guess, 2, {a, b}, mse, maxIter, coefficientsOnly,
                              [&](const RobustData &d, double *v) {
                                  return zmBiExpFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0], &v[1],
                                                    d.cost, method, d.guess.values, d.cell, tol, floor);
                              });
}

// The logarithm takes no starting guess, so the frame gets a null handle with an expected size of
// 0, and the core call has no guess argument either.
ANALYSIS_EXPORT int32_t BiLogFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c,
                                      double *mse, int32_t *maxIter, int32_t coefficientsOnly, double base,
                                      double tol) {
    return RobustModelHead<2>(Y, X, W, nullptr, 0, {a, c}, mse, maxIter, coefficientsOnly,
                              [&](const RobustData &d, double *v) -> errnum {
                                  // The test sits in the lambda rather than ahead of
                                  // RobustModelHead because the order decides which code the
                                  // caller sees: with base 0 and arrays of unequal length, the
                                  // size error is reported, not this one.
                                  if (base <= 0.0) return kErrNotPositive;  // after the size checks
                                  return zmBiLogFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0], &v[1],
                                                    d.cost, d.cell, base, tol);
                              });
}

ANALYSIS_EXPORT int32_t BiPowerFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                                        double *a, double *b, double *mse, int32_t *maxIter, int32_t coefficientsOnly,
                                        double tol, double floor) {
    // The 2 of the template argument, the 2 for the guess size and the two pointers in the list
    // all state the same parameter count and must agree.
    return RobustModelHead<2>(Y, X, W, guess, 2, {a, b}, mse, maxIter, coefficientsOnly,
                              [&](const RobustData &d, double *v) {
                                  return zmBiPowerFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0], &v[1],
                                                      d.cost, d.guess.values, d.cell, tol, floor);
                              });
}

ANALYSIS_EXPORT int32_t BiGaussFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                                        double *amplitude, double *centre, double *width, double *mse, int32_t *maxIter,
                                        int32_t coefficientsOnly, double tol, double floor) {
    // Three parameters here, so the count is 3 in the template argument, the guess size and the
    // list, and the core gets a third destination, &v[2], for the width.
    return RobustModelHead<3>(Y, X, W, guess, 3, {amplitude, centre, width}, mse, maxIter, coefficientsOnly,
                              [&](const RobustData &d, double *v) {
                                  return zmBiGaussFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0], &v[1],
                                                      &v[2], d.cost, d.guess.values, d.cell, tol, floor);
                              });
}
