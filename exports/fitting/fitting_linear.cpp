// Heads of the general linear least-squares fits, the straight line and the
// goodness of fit.
#include "exports/fitting/fit_frame.h"
#include "fitting/linear.h"

namespace {

using kit::Count;

// The general linear pair; sigmaWeights reads W as standard deviations.
errnum GenLSFitBody(Frame &f, HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm,
                    int32_t covFlag, HostArrayHandle coef, HostArrayHandle bestFit, HostArrayHandle cov, double *mse,
                    bool sigmaWeights) {
    const auto h = ReadInput2D<double>(H);
    const auto y = ReadInput1D<double>(Y);
    // W is read as a plain array because this pair accepts more lengths than ReadWeights does.
    const auto wa = ReadInput1D<double>(W);
    // The outputs are declared before the first size check, so the frame already knows them if a
    // check returns early.
    const int oCoef = f.output1D<double>(coef);
    const int oFit = f.output1D<double>(bestFit);
    const int oCov = f.output2D<double>(cov);
    f.scalar(mse);
    const int64_t n = y.count;
    if (h.rows != n) return kErrLengthMismatch;
    // With 10 rows, a W of 0 elements means unweighted, 4 is a mismatch, and 10 or 12 are
    // accepted.
    if (wa.count > 0 && wa.count < n) return kErrLengthMismatch;
    const int64_t k = h.cols;
    // An empty H with an empty Y gets past the row test, since 0 equals 0, and is stopped here.
    if (k < 1 || h.count == 0) return kErrMomentOrder;
    if (f.resize(oCoef, k) != kOk) return kErrNoMemory;
    if (f.resize(oFit, n) != kOk) return kErrNoMemory;
    // The covariance is resized even when it isn't wanted, so an array passed in by the caller
    // comes back as 0 x 0 instead of keeping its old contents.
    if (f.resize(oCov, covFlag != 0 ? k : 0, covFlag != 0 ? k : 0) != kOk) return kErrNoMemory;
    // Declared outside the if below because w may point into it until the core returns.
    Scratch<double> weights;
    const double *w = wa.count > 0 ? wa.data : nullptr;
    if (w != nullptr && sigmaWeights) {
        if (fitframe::SigmaWeights(wa.data, wa.count, &weights) != kOk) return kErrNoMemory;
        w = weights.get();
    }
    double local = 0.0;
    const errnum rc = zmGenLSFit(h.data, Count(n), Count(k), y.data, w, f.data<double>(oCoef), f.data<double>(oFit),
                                 &local, covFlag != 0 ? f.data<double>(oCov) : nullptr, algorithm);
    // Stored whatever rc is, unlike in GenLARFit_head; local starts at 0.0, so a defined value is
    // written in each case.
    kit::Put(mse, local);
    return rc;
}

// The straight-line heads: sizes, then the core with the best fit over Y
// when an mse is wanted.
errnum LinFitBody(Frame &f, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *slope,
                  double *intercept, double *mse, bool bestFitOverY) {
    const auto y = ReadInput1D<double>(Y);
    const auto x = ReadInput1D<double>(X);
    // Y serves as input and as best-fit output. Only the head that reports an mse declares it as
    // an output; for the coefficient heads it stays a plain input.
    if (bestFitOverY) f.output1D<double>(Y);
    f.scalar(slope);
    f.scalar(intercept);
    f.scalar(mse);
    // An empty X and Y pass this test, as 0 equals 0; this body has no emptiness check of its own.
    if (x.count != y.count) return kErrLengthMismatch;
    const double *w = nullptr;
    if (fitframe::ReadWeights(W, y.count, &w) != kOk) return kErrLengthMismatch;
    double s = 0.0, b = 0.0, m = 0.0;
    // A null in the last position tells the core that no mse is wanted, and the matching Put below
    // is skipped as well.
    const errnum rc = zmLinFit(x.data, y.data, Count(y.count), w, nullptr, &s, &b, bestFitOverY ? &m : nullptr);
    kit::Put(slope, s);
    kit::Put(intercept, b);
    if (bestFitOverY) kit::Put(mse, m);
    return rc;
}

}  // namespace

// Takes W as standard deviations, so GenLSFitBody converts them to weights before the fit. That is
// the only difference from GenLSFit80_head.
ANALYSIS_EXPORT int32_t GenLSFit_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm,
                                      int32_t covFlag, HostArrayHandle coef, HostArrayHandle bestFit,
                                      HostArrayHandle cov, double *mse) {
    return CodeHead([&](Frame &f) -> errnum {
        return GenLSFitBody(f, H, Y, W, algorithm, covFlag, coef, bestFit, cov, mse, true);
    });
}

// Hands W to the core unchanged, as weights. The same W can therefore give another fit here than
// in GenLSFit_head.
ANALYSIS_EXPORT int32_t GenLSFit80_head(HostArrayHandle H, HostArrayHandle Y, HostArrayHandle W, int32_t algorithm,
                                        int32_t covFlag, HostArrayHandle coef, HostArrayHandle bestFit,
                                        HostArrayHandle cov, double *mse) {
    return CodeHead([&](Frame &f) -> errnum {
        return GenLSFitBody(f, H, Y, W, algorithm, covFlag, coef, bestFit, cov, mse, false);
    });
}

ANALYSIS_EXPORT int32_t LinFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *slope,
                                    double *intercept, double *mse) {
    return CodeHead([&](Frame &f) -> errnum { return LinFitBody(f, Y, X, W, slope, intercept, mse, true); });
}

// Goes through ErrorOutHead with an err pointer instead of CodeHead, and passes false, so there is
// no mse and Y isn't declared as an output.
ANALYSIS_EXPORT int32_t LinFitCoef80_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, double *slope,
                                          double *intercept, int32_t *err) {
    return ErrorOutHead(err,
                        [&](Frame &f) -> errnum { return LinFitBody(f, Y, X, W, slope, intercept, nullptr, false); });
}

// The same as LinFitCoef80_head with a null handle in place of W.
ANALYSIS_EXPORT int32_t LinFitCoef_head(HostArrayHandle Y, HostArrayHandle X, double *slope, double *intercept,
                                        int32_t *err) {
    return ErrorOutHead(
        err, [&](Frame &f) -> errnum { return LinFitBody(f, Y, X, nullptr, slope, intercept, nullptr, false); });
}

ANALYSIS_EXPORT int32_t GoodnessOfFit_head(HostArrayHandle Y, HostArrayHandle bestFit, HostArrayHandle W, int32_t dof,
                                           double *sse, double *rsquare, double *rmse) {
    return CodeHead([&](Frame &f) -> errnum {
        const auto y = ReadInput1D<double>(Y);
        const auto fit = ReadInput1D<double>(bestFit);
        f.scalar(sse);
        f.scalar(rsquare);
        f.scalar(rmse);
        // Tested before the lengths are compared: an empty Y with 5 fitted values reports empty
        // input, not a mismatch, and two empty arrays never reach the core.
        if (y.count < 1) return kErrEmptyInput;
        if (fit.count != y.count) return kErrLengthMismatch;
        const double *w = nullptr;
        if (fitframe::ReadWeights(W, y.count, &w) != kOk) return kErrLengthMismatch;
        double v[3] = {0, 0, 0};
        const errnum rc = zmGoodnessOfFit(y.data, Count(y.count), fit.data, w, dof, &v[0], &v[1], &v[2]);
        // The three statistics are stored together or not at all, in the order in which the core
        // filled v.
        if (rc >= 0) kit::PutEach({sse, rsquare, rmse}, v);
        return rc;
    });
}
