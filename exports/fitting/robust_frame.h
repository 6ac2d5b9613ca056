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

// After the core: on success the coefficients v go to outs and, when it was
// computed, the measure of fit to measure; the guess warning replaces a
// plain success. Errors are returned for the frame's failure protocol.
inline errnum FinishRobust(errnum rc, const RobustData &d, std::initializer_list<double *> outs, const double *v,
                           double *measure) {
    if (rc < 0) return rc;
    kit::PutEach(outs, v);
    if (d.cost != nullptr) kit::Put(measure, d.localCost);
    return WithGuessWarning(rc, d.guess);
}

// A whole robust model head: Y, X, W and the guess (np values, 0 for none)
// read and checked, then core(d, v) fills the NP coefficients v, which go to
// outs with the measure of fit.
template <int NP, class Core>
int32_t RobustModelHead(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle G, int64_t np,
                        std::initializer_list<double *> outs, double *measure, int32_t *iterations,
                        int32_t coefficientsOnly, Core core) {
    return CodeHead([&](Frame &f) -> errnum {
        RobustData d;
        const errnum chk = ReadRobust(f, Y, X, W, G, np, outs, measure, iterations, coefficientsOnly, &d);
        if (chk != kOk) return chk;
        double v[NP] = {};
        return FinishRobust(core(d, v), d, outs, v, measure);
    });
}

}  // namespace fitframe
