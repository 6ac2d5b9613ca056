/*
 * Fits four curve shapes so that outliers lose influence, through one template and a small adapter
 * for each shape. An entry point checks the sample count, wraps the caller's arrays in an adapter
 * and calls BiModelFit, which gets least-squares coefficients from the adapter's start and hands
 * them to BisquarePasses together with the adapter. The coefficients live in a local array during
 * the passes and reach the caller only on success. The adapters merely borrow x and y, and y has
 * to stay unchanged until the last refit, since the refits read it again.
 */
#include "fitting/bi_models.h"

#include <cmath>

#include "fitting/fit_bisquare.h"
#include "fitting/models.h"

namespace {

// A NaN floor fails the comparison and so becomes 1e-12 too.
inline double FloorOrDefault(double floor) { return floor > 0.0 ? floor : 1e-12; }

// Each model below gives the shared bisquare passes its value, its Jacobian
// row with respect to its coefficients and its weighted refit, and its
// least-squares start with the caller's weights and guess.

struct ExpModel {
    const double *x;
    double *y;
    sizenum n;
    intnum method;
    double floor;
    // False because the row changes with the coefficients, so a row from an earlier pass no longer
    // applies.
    bool fixedJacobian = false;
    double value(const double *p, double xi) const { return p[0] * std::exp(p[1] * xi); }
    void jacobian(const double *p, double xi, double *row) const {
        const double e = std::exp(p[1] * xi);
        row[0] = e;
        // For p = (2, 0) and xi = 3, e is 1 and the row is (1, 6).
        row[1] = p[0] * xi * e;
    }
    // limit is a local copy handed over by address, so the units must be computed after the call,
    // from the value left in it. The null best fit and null error ask for coefficients only, which
    // leaves y as data for the next pass.
    errnum fit(const double *w, const double *guess, int32_t limit, double *p, int64_t *units) const {
        const errnum rc = zmExpFit(x, y, w, n, nullptr, &p[0], &p[1], nullptr, method, guess, &limit, -1.0, floor);
        if (units != nullptr) *units = RefinementUnits(n, limit);
        return rc;
    }
    errnum start(const double *w, const double *guess, double *p) const { return fit(w, guess, 100, p, nullptr); }
    // p is purely an output here: no guess is passed on, so its incoming coefficients are not
    // used, in contrast to GaussModel.
    errnum refit(const double *rho, double *p, int64_t *units) const { return fit(rho, nullptr, 50, p, units); }
};

struct PowerModel {
    const double *x;
    double *y;
    sizenum n;
    double floor;
    bool fixedJacobian = false;
    double value(const double *p, double xi) const { return p[0] * std::pow(xi, p[1]); }
    void jacobian(const double *p, double xi, double *row) const {
        const double e = std::pow(xi, p[1]);
        row[0] = e;
        // Needs xi above 0, as std::log gives minus infinity at 0 and NaN below it. For p = (3, 2)
        // and xi = 1 the row is (1, 0).
        row[1] = p[0] * std::log(xi) * e;
    }
    errnum fit(const double *w, const double *guess, int32_t limit, double *p, int64_t *units) const {
        const errnum rc = zmPowerFit(x, y, w, n, nullptr, &p[0], &p[1], nullptr, guess, &limit, -1.0, floor);
        if (units != nullptr) *units = RefinementUnits(n, limit);
        return rc;
    }
    errnum start(const double *w, const double *guess, double *p) const { return fit(w, guess, 100, p, nullptr); }
    errnum refit(const double *rho, double *p, int64_t *units) const { return fit(rho, nullptr, 50, p, units); }
};

struct LogModel {
    const double *x;
    double *y;
    sizenum n;
    double base;
    double divisor;  // of the model values, as the least-squares core forms them
    double dlog;     // d/dc log_base(c x) = 1 / (c dlog)
    bool fixedJacobian = false;
    double value(const double *p, double xi) const { return p[0] * LogBase(p[1] * xi, base, divisor); }
    void jacobian(const double *p, double xi, double *row) const {
        row[0] = LogBase(p[1] * xi, base, divisor);
        // The same for every xi, because c x splits into log c + log x. For a = 3, c = 2 and base
        // 10 it is 3 / (2 * 2.3026), about 0.651.
        row[1] = p[0] / (p[1] * dlog);
    }
    // The closed form takes neither guess nor iteration limit, so the start is simply a refit with
    // the caller's weights.
    errnum start(const double *w, const double *, double *p) const { return refit(w, p, nullptr); }
    errnum refit(const double *rho, double *p, int64_t *units) const {
        if (units != nullptr) *units = RefinementUnits(n, 0);
        return zmLogFit(base, x, y, rho, n, nullptr, &p[0], &p[1], nullptr);
    }
};

struct GaussModel {
    const double *x;
    double *y;
    sizenum n;
    double floor;
    bool fixedJacobian = false;
    double value(const double *p, double xi) const {
        const double z = (xi - p[1]) / p[2];
        return p[0] * std::exp(-0.5 * z * z);
    }
    // The centre's derivative is the amplitude's times p[0] z / p[2], and the width's has one more
    // factor z. For p = (2, 0, 1) and xi = 1, z is 1 and e about 0.607, giving about (0.607,
    // 1.213, 1.213). p[2] must not be 0.
    void jacobian(const double *p, double xi, double *row) const {
        const double z = (xi - p[1]) / p[2];
        const double e = std::exp(-0.5 * z * z);
        row[0] = e;
        row[1] = p[0] * z * e / p[2];
        row[2] = p[0] * z * z * e / p[2];
    }
    errnum start(const double *w, const double *guess, double *p) const {
        int32_t limit = 500;
        return zmGaussianPeakFit(x, y, w, n, nullptr, &p[0], &p[1], &p[2], nullptr, guess, &limit, -1.0, floor);
    }
    // Each refit continues from the current coefficients. The peak core's
    // own start reads the data without the weights, so a refit from it
    // would begin among the outliers every pass and never build on the
    // passes before it.
    errnum refit(const double *rho, double *p, int64_t *units) const {
        int32_t limit = 300;
        // Copied because p receives the results of the same call that reads the guess.
        const double g[3] = {p[0], p[1], p[2]};
        const errnum rc =
            zmGaussianPeakFit(x, y, rho, n, nullptr, &p[0], &p[1], &p[2], nullptr, g, &limit, 1e-8, floor);
        if (units != nullptr) *units = RefinementUnits(n, limit);
        return rc;
    }
};

// The least-squares start, the passes and the coefficients of a model
// with NP coefficients. Each model's zero-weight stop keeps at least NP - 1
// other points weighted besides one (n - 1 zeros for two coefficients,
// n - 2 for three), as its least-squares core requires.
template <int NP, class Model>
errnum BiModelFit(const Model &model, const double *w, const double *guess, double *bestFit, double *mse,
                  int32_t *maxIter, double tol, double *const (&out)[NP]) {
    double p[NP] = {};
    errnum rc = model.start(w, guess, p);
    // Only negative codes stop the fit. A positive code from the start is dropped, as rc is then
    // overwritten by the result of the passes.
    if (rc < 0) return rc;
    int32_t passes = 0;
    // With ten points the limit is 9 zero weights for two coefficients and 8 for three.
    rc = BisquarePasses<NP>(model, model.x, model.y, w, model.n, p, *maxIter, tol, model.n - (NP - 1), bestFit, mse,
                            &passes);
    if (rc < 0) return rc;
    *maxIter = passes;
    for (int j = 0; j < NP; ++j) *out[j] = p[j];
    return rc;
}

}  // namespace

errnum zmBiExpFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                  floatnum *b, floatnum *mse, intnum method, const floatnum *guess, int32_t *maxIter, floatnum tol,
                  floatnum floor) {
    if (n < 2) return kErrTooFewSamples;
    const ExpModel model{x, y, n, method, FloorOrDefault(floor)};
    return BiModelFit<2>(model, w, guess, bestFit, mse, maxIter, tol, {a, b});
}

errnum zmBiPowerFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                    floatnum *b, floatnum *mse, const floatnum *guess, int32_t *maxIter, floatnum tol, floatnum floor) {
    if (n < 2) return kErrTooFewSamples;
    const PowerModel model{x, y, n, FloorOrDefault(floor)};
    return BiModelFit<2>(model, w, guess, bestFit, mse, maxIter, tol, {a, b});
}

errnum zmBiLogFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit, floatnum *a,
                  floatnum *c, floatnum *mse, int32_t *maxIter, floatnum base, floatnum tol) {
    if (n < 2) return kErrTooFewSamples;
    const bool natural = base == kNaturalBase;
    const double ln = std::log(base);
    // Base 10 is the one case where the two divisors differ: 1 for the model values but ln 10 for
    // the derivative. For base 2 both are ln 2, and for the natural base both are 1.
    const LogModel model{x, y, n, base, natural || base == 10.0 ? 1.0 : ln, natural ? 1.0 : ln};
    return BiModelFit<2>(model, w, nullptr, bestFit, mse, maxIter, tol, {a, c});
}

errnum zmBiGaussFit(const floatnum *x, floatnum *y, const floatnum *w, sizenum n, floatnum *bestFit,
                    floatnum *amplitude, floatnum *centre, floatnum *width, floatnum *mse, const floatnum *guess,
                    int32_t *maxIter, floatnum tol, floatnum floor) {
    if (n < 3) return kErrTooFewPoints;
    const GaussModel model{x, y, n, FloorOrDefault(floor)};
    const errnum rc = BiModelFit<3>(model, w, guess, bestFit, mse, maxIter, tol, {amplitude, centre, width});
    // The model depends on the width only through z squared, so a fit may end on a negative width
    // with the same curve. On failure *width was not written and must not be touched.
    if (rc >= 0) *width = std::fabs(*width);
    return rc;
}
