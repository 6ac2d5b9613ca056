// Heads of the linearised model fits: exponential, logarithmic, power and
// Gaussian peak.
#include "exports/fitting/fit_frame.h"
#include "fitting/models.h"

namespace {

using kit::Count;

// Y and X of one model fit, checked against each other and against W.
struct FitData {
    InArray<double> y, x;
    // Null stands for an unweighted fit.
    const double *w = nullptr;
};

// Reads Y, X and W, declares Y as the best-fit output when the head has one
// and the scalar outputs, and applies the size checks.
errnum ReadFit(Frame &f, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, bool bestFit,
               std::initializer_list<double *> scalars, FitData *d) {
    d->y = ReadInput1D<double>(Y);
    d->x = ReadInput1D<double>(X);
    if (bestFit) f.output1D<double>(Y);
    // The scalars are declared before the first return, so the frame knows them even when a size
    // check fails. The list includes mse, which is null for the coefficient heads.
    for (double *s : scalars) f.scalar(s);
    if (d->x.count != d->y.count) return kErrLengthMismatch;
    return fitframe::ReadWeights(W, d->y.count, &d->w);
}

// Shared by the four exponential heads. A non-null mse doubles as the switch for the full fit,
// which makes Y an output, so the full heads pass a local when their caller gives no mse and only
// the coefficient heads pass null.
errnum ExpBody(Frame &f, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, bool sigma, HostArrayHandle G,
               int32_t method, double *a, double *b, double *mse, int32_t *iterations, double tol, double floor,
               bool nanOnEntry) {
    FitData d;
    const bool fit = mse != nullptr;
    // The result is kept and not returned at once, because nanScalars has to run on the failing
    // path too.
    const errnum chk = ReadFit(f, Y, X, W, fit, {a, b, mse}, &d);
    // The order matters: ReadFit must have declared the scalars first, and the size error must not
    // return before this call.
    if (nanOnEntry) f.nanScalars();
    if (chk != kOk) return chk;
    const fitframe::Guess g = fitframe::ReadGuess(G, 2);
    // The scratch array has to outlive the core call, as w may point into it.
    Scratch<double> weights;
    const double *w = d.w;
    // Without weights there is nothing to convert, so w stays null whatever sigma says.
    if (w != nullptr && sigma) {
        if (fitframe::SigmaWeights(d.w, d.y.count, &weights) != kOk) return kErrNoMemory;
        w = weights.get();
    }
    double v[2] = {0.0, 0.0};
    // mse goes to the core directly, not by way of a local as the coefficients do; null means that
    // no measure is computed.
    const errnum rc = zmExpFit(d.x.data, d.y.data, w, Count(d.y.count), nullptr, &v[0], &v[1], mse, method, g.values,
                               iterations, tol, floor);
    kit::PutEach({a, b}, v);
    // A problem with the guess turns a plain success into a warning, after the coefficients have
    // been stored.
    return fitframe::WithGuessWarning(rc, g);
}

// Follows the steps of ExpBody, without a method and without reading W as standard deviations.
errnum PowerBody(Frame &f, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle G, double *a,
                 double *b, double *mse, int32_t *iterations, double tol, double floor) {
    FitData d;
    const bool fit = mse != nullptr;
    const errnum chk = ReadFit(f, Y, X, W, fit, {a, b, mse}, &d);
    // Tied to the full fit here, where ExpBody has a separate flag. It comes ahead of the size
    // error's return so that this path is covered as well.
    if (fit) f.nanScalars();
    if (chk != kOk) return chk;
    const fitframe::Guess g = fitframe::ReadGuess(G, 2);
    double v[2] = {0.0, 0.0};
    const errnum rc = zmPowerFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0], &v[1], mse, g.values,
                                 iterations, tol, floor);
    kit::PutEach({a, b}, v);
    return fitframe::WithGuessWarning(rc, g);
}

// The logarithmic model takes no guess, iteration cell or tolerances, so the core's code is
// returned as it is. The two callers differ in which error wins when both the sizes and the base
// are bad.
errnum LogBody(Frame &f, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c, double *mse,
               double base) {
    FitData d;
    const errnum chk = ReadFit(f, Y, X, W, mse != nullptr, {a, c, mse}, &d);
    // With a base of 0 and X and Y of different lengths, LogFitCoef_head reports the base and
    // LogFit_head the length mismatch. ReadFit still runs first in both, so the outputs are
    // declared either way.
    if (mse == nullptr && base <= 0.0) return kErrNotPositive;  // the coefficient head tests the base first
    if (chk != kOk) return chk;
    // Only the full head can still fail here; for the coefficient head the base was tested above.
    if (base <= 0.0) return kErrNotPositive;
    double v[2] = {0.0, 0.0};
    const errnum rc = zmLogFit(base, d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0], &v[1], mse);
    kit::PutEach({a, c}, v);
    return rc;
}

// Three coefficients, so the guess holds three values, in the order amplitude, centre, width that
// v and the output list share. Unlike PowerBody, it makes no nanScalars call.
errnum GaussBody(Frame &f, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle G,
                 double *amplitude, double *centre, double *width, double *mse, int32_t *iterations, double tol,
                 double floor) {
    FitData d;
    const errnum chk = ReadFit(f, Y, X, W, mse != nullptr, {amplitude, centre, width, mse}, &d);
    if (chk != kOk) return chk;
    const fitframe::Guess g = fitframe::ReadGuess(G, 3);
    double v[3] = {0.0, 0.0, 0.0};
    const errnum rc = zmGaussianPeakFit(d.x.data, d.y.data, d.w, Count(d.y.count), nullptr, &v[0], &v[1], &v[2], mse,
                                        g.values, iterations, tol, floor);
    kit::PutEach({amplitude, centre, width}, v);
    return fitframe::WithGuessWarning(rc, g);
}

}  // namespace

// The exponential fit with preset settings: W is read as standard deviations, there is no guess,
// the method is 0, the tolerance -1.0 and the floor 1e-10.
ANALYSIS_EXPORT int32_t ExpFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *b,
                                    double *mse) {
    return CodeHead([&](Frame &f) -> errnum {
        int32_t limit = 0;
        // Stands in for a null mse. Passing the null on would make ExpBody treat the call as
        // coefficients only, and Y would no longer be declared as the best-fit output.
        double local = 0.0;
        return ExpBody(f, Y, X, W, true, nullptr, 0, a, b, mse != nullptr ? mse : &local, &limit, -1.0, 1e-10, false);
    });
}

// Leaves the method, guess, iterations and tolerances to the caller and takes W as plain weights,
// where ExpFit_head takes standard deviations. It is also the one head that asks ExpBody for the
// nanScalars call.
ANALYSIS_EXPORT int32_t ExpFit80_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                                      uint16_t method, double *a, double *b, double *mse, int32_t *iterations,
                                      double tol, double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        double local = 0.0;
        return ExpBody(f, Y, X, W, false, guess, method, a, b, mse != nullptr ? mse : &local, iterations, tol, floor,
                       true);
    });
}

ANALYSIS_EXPORT int32_t ExpFitCoef_head(HostArrayHandle Y, HostArrayHandle X, double *a, double *b) {
    return CodeHead([&](Frame &f) -> errnum {
        // The limit starts at 1 here but at 0 in ExpFit_head, so the two don't start the core with
        // the same settings.
        int32_t limit = 1;
        return ExpBody(f, Y, X, nullptr, false, nullptr, 0, a, b, nullptr, &limit, -1.0, 1e-10, false);
    });
}

// method is 32 bits wide here and 16 bits in ExpFit80_head. Both widen to the body's int32_t, but
// callers depend on the exported width.
ANALYSIS_EXPORT int32_t ExpFitCoef80_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, int32_t method,
                                          HostArrayHandle guess, double *a, double *b, int32_t *iterations,
                                          double tol, double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        return ExpBody(f, Y, X, W, false, guess, method, a, b, nullptr, iterations, tol, floor, false);
    });
}

ANALYSIS_EXPORT int32_t LogFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c,
                                    double *mse, double base) {
    return CodeHead([&](Frame &f) -> errnum {
        // Keeps the full fit, and with it the full head's order of errors, when the caller passes
        // no mse.
        double local = 0.0;
        return LogBody(f, Y, X, W, a, c, mse != nullptr ? mse : &local, base);
    });
}

ANALYSIS_EXPORT int32_t LogFitCoef_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *a, double *c,
                                        double base) {
    // The null mse also selects the order of checks in LogBody that tests the base first.
    return CodeHead([&](Frame &f) -> errnum { return LogBody(f, Y, X, W, a, c, nullptr, base); });
}

ANALYSIS_EXPORT int32_t PowerFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle guess,
                                      double *a, double *b, double *mse, int32_t *iterations, double tol,
                                      double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        // Keeps mse non-null for PowerBody, which would otherwise skip both the best fit and the
        // nanScalars call.
        double local = 0.0;
        return PowerBody(f, Y, X, W, guess, a, b, mse != nullptr ? mse : &local, iterations, tol, floor);
    });
}

ANALYSIS_EXPORT int32_t PowerFitCoef_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                          HostArrayHandle guess, double *a, double *b, int32_t *iterations,
                                          double tol, double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        return PowerBody(f, Y, X, W, guess, a, b, nullptr, iterations, tol, floor);
    });
}

ANALYSIS_EXPORT int32_t GaussianPeakFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                             HostArrayHandle guess, double *amplitude, double *centre, double *width,
                                             double *mse, int32_t *iterations, double tol, double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        // As in the other full heads, a missing mse is caught by a local, so Y is still declared
        // as the best-fit output.
        double local = 0.0;
        return GaussBody(f, Y, X, W, guess, amplitude, centre, width, mse != nullptr ? mse : &local, iterations, tol,
                         floor);
    });
}

// The null mse leaves Y as an input only; the three coefficients are the whole result.
ANALYSIS_EXPORT int32_t GaussianPeakFitCoef_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                                 HostArrayHandle guess, double *amplitude, double *centre,
                                                 double *width, int32_t *iterations, double tol, double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        return GaussBody(f, Y, X, W, guess, amplitude, centre, width, nullptr, iterations, tol, floor);
    });
}
