// What the fitting heads share beyond the head kit: the W handle rule, the
// guess handle rule and the conversion of standard deviations into weights.
#pragma once

#include "exports/head_kit.h"

namespace fitframe {

// A W handle of size 0 is unweighted (null data); size n is used; any other
// size is -20002.
inline errnum ReadWeights(HostArrayHandle h, int64_t n, const double **w) {
    const auto a = ReadInput1D<double>(h);
    *w = nullptr;
    if (a.count == 0) return kOk;
    if (a.count != n) return kErrLengthMismatch;
    *w = a.data;
    return kOk;
}

// The guess handle: size 0 no guess; size np used; another size gives the
// warning +20010, the first np values still used when there are that many.
struct Guess {
    const double *values = nullptr;
    bool warn = false;
};
inline Guess ReadGuess(HostArrayHandle h, int64_t np) {
    const auto a = ReadInput1D<double>(h);
    Guess g;
    if (a.count == 0) return g;
    g.warn = a.count != np;
    if (a.count >= np) g.values = a.data;
    return g;
}

// The core's code, or the guess warning in place of a plain success.
inline errnum WithGuessWarning(errnum rc, const Guess &g) { return rc == kOk && g.warn ? kWarnGuessSize : rc; }

// Weights 1/sigma^2 from standard deviations (1 where sigma is 0).
inline errnum SigmaWeights(const double *sigma, int64_t count, Scratch<double> *w) {
    if (w->alloc(count) != kOk) return kErrNoMemory;
    for (int64_t i = 0; i < count; ++i) (*w)[i] = sigma[i] == 0.0 ? 1.0 : 1.0 / (sigma[i] * sigma[i]);
    return kOk;
}

}  // namespace fitframe
