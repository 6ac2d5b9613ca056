// Heads of the bounded straight-line fits: least squares, least absolute
// residuals and bisquare weights, each with a box on slope and intercept.
#include <cmath>
#include <limits>

#include "exports/fitting/fit_frame.h"
#include "fitting/bounded_line.h"

namespace {

using kit::Count;

// The box from the two bound handles, (slope, intercept) each. An empty
// handle is unbounded; a one-value handle bounds the slope only. A one-value
// handle or handles of different sizes are -20008 when strict, else the
// warning *warn. Values past a handle's end are never read. A NaN bound is
// -20104.
errnum ReadLineBounds(HostArrayHandle U, HostArrayHandle L, bool strict, double *upper, double *lower, bool *warn) {
    const auto u = ReadInput1D<double>(U);
    const auto l = ReadInput1D<double>(L);
    *warn = u.count == 1 || l.count == 1 || u.count != l.count;
    // In strict mode the size error is returned before any bound is looked at, so it takes
    // precedence over a NaN.
    if (strict && *warn) return kErrSizeMismatch;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Each slot is filled on its own, so a short handle leaves the rest open. With U = {5} and L =
    // {1, 2}, upper becomes {5, +inf} and lower {1, 2}. Values after the second are ignored, and
    // two handles of three values each give no warning.
    for (int j = 0; j < 2; ++j) {
        upper[j] = j < u.count ? u.data[j] : kInf;
        lower[j] = j < l.count ? l.data[j] : -kInf;
    }
    // Runs on the finished box, so only values that came from a handle can fail here; the infinite
    // defaults are not NaN.
    for (int j = 0; j < 2; ++j)
        if (std::isnan(upper[j]) || std::isnan(lower[j])) return kErrNaNArgument;
    return kOk;
}

// The kind selects the core and also how strictly the sizes of the bound handles are judged.
enum class LineKind { kLeastSquares, kLeastAbsolute, kBisquare };

// Common body of the three heads. L comes before U here, as in the heads' signatures, while
// ReadLineBounds and the cores take the upper bound first; both are plain handles or pointers, so
// the compiler won't notice a swap.
errnum BoundLineBody(Frame &f, LineKind kind, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                     int32_t *maxIter, HostArrayHandle L, HostArrayHandle U, double *slope, double *intercept,
                     double *measure, double tol) {
    const auto y = ReadInput1D<double>(Y);
    const auto x = ReadInput1D<double>(X);
    // Y is an input and is registered as an output too. All outputs are declared before the first
    // check, so that every error return below finds them known to the frame.
    f.output1D<double>(Y);
    f.scalar(slope);
    f.scalar(intercept);
    f.scalar(measure);
    if (x.count != y.count) return kErrLengthMismatch;
    const double *w = nullptr;
    // ReadWeights has a single failure code, the same one returned here, so nothing is lost by not
    // passing its result on.
    if (fitframe::ReadWeights(W, y.count, &w) != kOk) return kErrLengthMismatch;
    double upper[2], lower[2];
    bool warn = false;
    // Only least squares is strict. For the other two kinds a size mismatch sets warn and the fit
    // goes on with the box that could be read.
    const errnum chk = ReadLineBounds(U, L, kind == LineKind::kLeastSquares, upper, lower, &warn);
    if (chk != kOk) return chk;
    int32_t localCell = 0;
    // A null maxIter becomes a local cell holding 0. The least-squares core is not given the cell
    // at all.
    int32_t *cell = maxIter != nullptr ? maxIter : &localCell;
    double v[3] = {0.0, 0.0, 0.0};
    const sizenum n = Count(y.count);
    errnum rc;
    if (kind == LineKind::kLeastSquares)
        rc = zmBoundLinearFit(x.data, y.data, w, n, upper, lower, nullptr, &v[0], &v[1], &v[2]);
    else if (kind == LineKind::kLeastAbsolute)
        rc = zmBoundLinearFitLAR(x.data, y.data, w, n, upper, lower, nullptr, &v[0], &v[1], &v[2], cell, tol, -1.0);
    else
        rc = zmBoundLinearFitBi(x.data, y.data, w, n, upper, lower, nullptr, &v[0], &v[1], &v[2], cell, tol);
    // A negative code leaves before any result is stored; zero and positive codes store all three
    // values.
    if (rc < 0) return rc;
    kit::PutEach({slope, intercept, measure}, v);
    // The size warning replaces only a plain success, so a warning from the core wins. For least
    // squares warn is false by this point, because the strict check has already returned.
    return rc == kOk && warn ? kWarnGuessSize : rc;
}

}  // namespace

ANALYSIS_EXPORT int32_t BoundLinearFit_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                            HostArrayHandle lower, HostArrayHandle upper, double *slope,
                                            double *intercept, double *mse) {
    return CodeHead([&](Frame &f) -> errnum {
        // The least-squares core takes neither an iteration cell nor a tolerance, so null and 0.0
        // only fill the parameters of the shared body.
        return BoundLineBody(f, LineKind::kLeastSquares, Y, X, W, nullptr, lower, upper, slope, intercept, mse, 0.0);
    });
}

ANALYSIS_EXPORT int32_t BoundLinearFitLAR_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                               int32_t *maxIter, HostArrayHandle lower, HostArrayHandle upper,
                                               double *slope, double *intercept, double *cost, double tol) {
    return CodeHead([&](Frame &f) -> errnum {
        // For this kind the third result is the fit's cost rather than an mse; the body treats
        // both alike as its measure.
        return BoundLineBody(f, LineKind::kLeastAbsolute, Y, X, W, maxIter, lower, upper, slope, intercept, cost,
                             tol);
    });
}

ANALYSIS_EXPORT int32_t BoundLinearFitBi_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                              int32_t *maxIter, HostArrayHandle lower, HostArrayHandle upper,
                                              double *slope, double *intercept, double *mse, double tol) {
    return CodeHead([&](Frame &f) -> errnum {
        return BoundLineBody(f, LineKind::kBisquare, Y, X, W, maxIter, lower, upper, slope, intercept, mse, tol);
    });
}
