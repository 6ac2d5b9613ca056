// Heads of the polynomial fits: least squares, least absolute residuals and
// bisquare weights, with or without fixed terms and weights.
#include "exports/fitting/fit_frame.h"
#include "fitting/poly.h"

namespace {

using kit::Count;

// How the robust heads call the core: method, iteration cell, whether the
// measure of fit is wanted, tolerances.
struct Robust {
    // 0 is the plain least-squares fit; LARPolyFit_head sets 1 and BiPolyFit_head sets 2.
    int32_t method = 0;
    // Stays null for the least-squares heads, which have no iteration count to pass.
    int32_t *iterations = nullptr;
    bool wantMeasure = true;
    // The heads that take no tolerances pass these values on unchanged; BiPolyFit_head replaces
    // only tol.
    double tol = -1.0, floor = -1.0;
};

// The common path of the five polynomial heads. The sizes are checked first, then bestFit is
// resized to n and coef to order + 1, fixed terms included, and the core writes into both. X comes
// before Y here, the reverse of the line and model heads, and as both are handles a swap would
// still compile.
errnum PolyBody(Frame &f, HostArrayHandle X, HostArrayHandle Y, int32_t order, HostArrayHandle W, int32_t algorithm,
                HostArrayHandle fixedIdx, HostArrayHandle fixedVal, HostArrayHandle bestFit, HostArrayHandle coef,
                double *mse, const Robust &robust = Robust{}) {
    const auto x = ReadInput1D<double>(X);
    const auto y = ReadInput1D<double>(Y);
    const auto idx = ReadInput1D<int32_t>(fixedIdx);
    const auto val = ReadInput1D<double>(fixedVal);
    const int oFit = f.output1D<double>(bestFit);
    const int oCoef = f.output1D<double>(coef);
    f.scalar(mse);
    const int64_t n = y.count;
    if (x.count != n) return kErrLengthMismatch;
    const double *w = nullptr;
    if (fitframe::ReadWeights(W, n, &w) != kOk) return kErrLengthMismatch;
    // The fixed terms come as pairs of index and value, so both arrays need the same length; two
    // empty ones mean that no term is fixed.
    if (idx.count != val.count) return kErrLengthMismatch;
    if (order < 0) return kErrNegativeFitOrder;
    const int64_t m = idx.count;
    // There are order + 1 - m free coefficients and at least as many points are needed. A cubic
    // with nothing fixed fails with 3 points, since 3 <= 3, and passes with 4; with one term
    // fixed, 3 points are enough, since 3 <= 2 is false.
    if (n <= order - m) return kErrModelOrder;
    if (f.resize(oFit, n) != kOk) return kErrNoMemory;
    // Widened before the 1 is added, so that the sum can't overflow 32 bits.
    if (f.resize(oCoef, static_cast<int64_t>(order) + 1) != kOk) return kErrNoMemory;
    double local = 0.0;
    // The measure pointer is null when it isn't wanted, while the best fit is computed into its
    // array in either case.
    const errnum rc = zmPolyFit(x.data, y.data, w, Count(n), order, algorithm, idx.data, val.data, Count(m),
                                f.data<double>(oFit), f.data<double>(oCoef), robust.wantMeasure ? &local : nullptr,
                                robust.method, robust.iterations, robust.tol, robust.floor);
    // Without a measure the caller's mse isn't written here, so the unused 0.0 in local can't pass
    // for a perfect fit.
    if (robust.wantMeasure) kit::Put(mse, local);
    return rc;
}

}  // namespace

// The basic fit: null handles stand for the weights and for both arrays of fixed terms.
ANALYSIS_EXPORT int32_t PolyFit_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, int32_t algorithm,
                                     HostArrayHandle bestFit, HostArrayHandle coef, double *mse) {
    return CodeHead([&](Frame &f) -> errnum {
        return PolyBody(f, X, Y, order, nullptr, algorithm, nullptr, nullptr, bestFit, coef, mse);
    });
}

// Adds the fixed terms to PolyFit_head; the fit is still unweighted.
ANALYSIS_EXPORT int32_t PolyFit80_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, int32_t algorithm,
                                       HostArrayHandle fixedIdx, HostArrayHandle fixedVal, HostArrayHandle bestFit,
                                       HostArrayHandle coef, double *mse) {
    return CodeHead([&](Frame &f) -> errnum {
        return PolyBody(f, X, Y, order, nullptr, algorithm, fixedIdx, fixedVal, bestFit, coef, mse);
    });
}

// Adds weights as well, with W placed between order and algorithm in the exported argument list.
ANALYSIS_EXPORT int32_t PolyFit81_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, HostArrayHandle W,
                                       int32_t algorithm, HostArrayHandle fixedIdx, HostArrayHandle fixedVal,
                                       HostArrayHandle bestFit, HostArrayHandle coef, double *mse) {
    return CodeHead([&](Frame &f) -> errnum {
        return PolyBody(f, X, Y, order, W, algorithm, fixedIdx, fixedVal, bestFit, coef, mse);
    });
}

ANALYSIS_EXPORT int32_t LARPolyFit_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, HostArrayHandle W,
                                        int32_t algorithm, HostArrayHandle fixedIdx, HostArrayHandle fixedVal,
                                        HostArrayHandle bestFit, HostArrayHandle coef, double *residual,
                                        int32_t *iterationLimit, int32_t coefficientsOnly, double tol, double floor) {
    return CodeHead([&](Frame &f) -> errnum {
        Robust r;
        r.method = 1;
        r.iterations = iterationLimit;
        // The flag only drops the residual. bestFit is a separate array here, not Y, and is still
        // resized and filled.
        r.wantMeasure = coefficientsOnly == 0;
        r.tol = tol;
        r.floor = floor;
        return PolyBody(f, X, Y, order, W, algorithm, fixedIdx, fixedVal, bestFit, coef, residual, r);
    });
}

ANALYSIS_EXPORT int32_t BiPolyFit_head(HostArrayHandle X, HostArrayHandle Y, int32_t order, HostArrayHandle W,
                                       int32_t algorithm, HostArrayHandle fixedIdx, HostArrayHandle fixedVal,
                                       HostArrayHandle bestFit, HostArrayHandle coef, double *mse,
                                       int32_t *iterations, int32_t coefficientsOnly, double tol) {
    return CodeHead([&](Frame &f) -> errnum {
        Robust r;
        r.method = 2;
        r.iterations = iterations;
        r.wantMeasure = coefficientsOnly == 0;
        // This head has no floor argument, so floor keeps the -1.0 set in Robust.
        r.tol = tol;
        return PolyBody(f, X, Y, order, W, algorithm, fixedIdx, fixedVal, bestFit, coef, mse, r);
    });
}
