// Heads of the bounded nonlinear model fits: exponential, power, logarithm
// and Gaussian peak, each with a box on its parameters.
#include <cmath>
#include <limits>

#include "exports/fitting/fit_frame.h"
#include "fitting/bounded_models.h"

namespace {

using kit::Count;

// The box from the two bound handles, np values each. A handle holding 1 to
// np - 1 values (the upper one checked first), or handles of different
// sizes, are -20008. Two empty handles leave every parameter unbounded;
// of a longer handle the first np values are used; values past a handle's
// end are never read. A NaN bound is -20104.
errnum ReadBounds(HostArrayHandle U, HostArrayHandle L, int64_t np, double *upper, double *lower) {
    const auto u = ReadInput1D<double>(U);
    const auto l = ReadInput1D<double>(L);
    if ((u.count > 0 && u.count < np) || (l.count > 0 && l.count < np) || u.count != l.count) return kErrSizeMismatch;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (int64_t j = 0; j < np; ++j) {
        upper[j] = u.count > 0 ? u.data[j] : kInf;
        lower[j] = l.count > 0 ? l.data[j] : -kInf;
    }
    for (int64_t j = 0; j < np; ++j)
        if (std::isnan(upper[j]) || std::isnan(lower[j])) return kErrNaNArgument;
    return kOk;
}

// What every bounded head reads before its core: Y (receiving the best fit),
// X, W, the guess and the box, with the checks in the family's order.
struct BoundedData {
    InArray<double> y, x;
    const double *w = nullptr;
    fitframe::Guess guess;
    double upper[4], lower[4];
    int32_t localCell = 0;
    int32_t *cell = nullptr;
    double localMse = 0.0;
    double *mse = nullptr;
    sizenum n() const { return Count(y.count); }
};

errnum ReadBounded(Frame &f, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                   HostArrayHandle G, HostArrayHandle L, HostArrayHandle U, int64_t np,
                   std::initializer_list<double *> scalars, double *mse, BoundedData *d) {
    d->y = ReadInput1D<double>(Y);
    d->x = ReadInput1D<double>(X);
    f.output1D<double>(Y);
    for (double *s : scalars) f.scalar(s);
    f.scalar(mse);
    // The best fit always goes over Y, so the core is always given an mse
    // destination; a null iteration cell is a limit of 0.
    d->mse = mse != nullptr ? mse : &d->localMse;
    d->cell = maxIter != nullptr ? maxIter : &d->localCell;
    if (d->x.count != d->y.count) return kErrLengthMismatch;
    if (fitframe::ReadWeights(W, d->y.count, &d->w) != kOk) return kErrLengthMismatch;
    d->guess = fitframe::ReadGuess(G, np);
    return ReadBounds(U, L, np, d->upper, d->lower);
}

enum class Kind { kExp, kPower };

errnum ExpPowerBody(Frame &f, Kind kind, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                    HostArrayHandle G, HostArrayHandle L, HostArrayHandle U, uint16_t method, double *a, double *b,
                    double *c, double *mse, double tol) {
    BoundedData d;
    const errnum chk = ReadBounded(f, Y, X, W, maxIter, G, L, U, 3, {a, b, c}, mse, &d);
    if (chk != kOk) return chk;
    double v[3] = {0.0, 0.0, 0.0};
    const auto core = kind == Kind::kExp ? zmBoundExpFit : zmBoundPowerFit;
    const errnum rc = core(d.x.data, d.y.data, d.w, d.n(), d.upper, d.lower, method, d.guess.values, d.cell, nullptr,
                           &v[0], &v[1], &v[2], d.mse, tol);
    if (rc < 0) return rc;
    kit::PutEach({a, b, c}, v);
    return fitframe::WithGuessWarning(rc, d.guess);
}

}  // namespace

ANALYSIS_EXPORT int32_t BoundExpFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                                         HostArrayHandle guess, HostArrayHandle lower, HostArrayHandle upper,
                                         uint16_t method, double *a, double *b, double *c, double *mse, double tol) {
    return CodeHead([&](Frame &f) -> errnum {
        return ExpPowerBody(f, Kind::kExp, Y, X, W, maxIter, guess, lower, upper, method, a, b, c, mse, tol);
    });
}

ANALYSIS_EXPORT int32_t BoundPowerFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                                           HostArrayHandle guess, HostArrayHandle lower, HostArrayHandle upper,
                                           uint16_t method, double *a, double *b, double *c, double *mse, double tol) {
    return CodeHead([&](Frame &f) -> errnum {
        return ExpPowerBody(f, Kind::kPower, Y, X, W, maxIter, guess, lower, upper, method, a, b, c, mse, tol);
    });
}

ANALYSIS_EXPORT int32_t BoundLogFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                                         HostArrayHandle guess, HostArrayHandle lower, HostArrayHandle upper,
                                         uint16_t method, double *a, double *c, double *mse, double tol, double base) {
    return CodeHead([&](Frame &f) -> errnum {
        BoundedData d;
        const errnum chk = ReadBounded(f, Y, X, W, maxIter, guess, lower, upper, 2, {a, c}, mse, &d);
        if (chk != kOk) return chk;
        // The logarithm starts from its own unconstrained fit; the guess
        // handle is only checked for its size.
        double v[2] = {0.0, 0.0};
        const errnum rc = zmBoundLogFit(d.x.data, d.y.data, d.w, d.n(), d.upper, d.lower, method, d.cell, nullptr,
                                        &v[0], &v[1], d.mse, base, tol);
        if (rc < 0) return rc;
        kit::PutEach({a, c}, v);
        return fitframe::WithGuessWarning(rc, d.guess);
    });
}

ANALYSIS_EXPORT int32_t BoundGaussianFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t *maxIter,
                                              HostArrayHandle guess, HostArrayHandle lower, HostArrayHandle upper,
                                              uint16_t method, double *amplitude, double *centre, double *width,
                                              double *offset, double *mse, double tol) {
    return CodeHead([&](Frame &f) -> errnum {
        BoundedData d;
        const errnum chk =
            ReadBounded(f, Y, X, W, maxIter, guess, lower, upper, 4, {amplitude, centre, width, offset}, mse, &d);
        if (chk != kOk) return chk;
        // A guess whose amplitude is not finite is no guess.
        const double *g = d.guess.values;
        if (g != nullptr && !std::isfinite(g[0])) g = nullptr;
        double v[4] = {0.0, 0.0, 0.0, 0.0};
        const errnum rc = zmBoundGaussianFit(d.x.data, d.y.data, d.w, d.n(), d.upper, d.lower, method, g, d.cell,
                                             nullptr, &v[0], &v[1], &v[2], &v[3], d.mse, tol);
        if (rc < 0) return rc;
        kit::PutEach({amplitude, centre, width, offset}, v);
        return fitframe::WithGuessWarning(rc, d.guess);
    });
}
