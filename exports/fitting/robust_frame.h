// What the robust model and line heads share: Y, X and W with their size
// checks, Y as the best-fit output unless only coefficients are wanted, the
// scalar outputs, the iteration cell and the guess.
#pragma once

#include "exports/fitting/fit_frame.h"

namespace fitframe {

// The scalars are NaN on failure, the measure of fit included; a null
// iteration cell is a limit of 0; np 0 means the head has no guess.
struct RobustData {
    InArray<double> y, x;
    const double *w = nullptr;
    double *cost = nullptr;  // null under the coefficients-only flag
    int32_t *cell = nullptr;
    int32_t localCell = 0;
    double localCost = 0.0;
    Guess guess;
};

inline errnum ReadRobust(Frame &f, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle G,
                         int64_t np, std::initializer_list<double *> scalars, double *residual, int32_t *iterations,
                         int32_t coefficientsOnly, RobustData *d) {
    d->y = ReadInput1D<double>(Y);
    d->x = ReadInput1D<double>(X);
    if (coefficientsOnly == 0) f.output1D<double>(Y);
    for (double *s : scalars) f.scalar(s);
    f.scalar(residual);
    d->cost = coefficientsOnly == 0 ? &d->localCost : nullptr;
    d->cell = iterations != nullptr ? iterations : &d->localCell;
    if (d->x.count != d->y.count) return kErrLengthMismatch;
    if (ReadWeights(W, d->y.count, &d->w) != kOk) return kErrLengthMismatch;
    if (np > 0) d->guess = ReadGuess(G, np);
    return kOk;
}

}  // namespace fitframe
