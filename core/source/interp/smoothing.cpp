// Smoothing cubic spline (Reinsch's formulation). With Q the n x (n-2)
// matrix of second divided differences, R_g the tridiagonal roughness matrix
// of the interval lengths g_i = h_i / |lambda_i| and sigma_i^2 = 6 (1-p) / |w_i|,
// the second derivatives (times lambda) at the interior points are M = 6 p u
// where
//   ((sigma Q)'(sigma Q) + p 6 R_g) u = Q' y,
// and the smoothed values are f = y - sigma^2 Q u. The system has n - 2
// unknowns and two diagonals on each side of the main one: a band solve,
// linear in n.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "interp/interp.h"
#include "linalg/drivers.h"
#include "linalg/lstsq.h"
#include "runtime/alloc.h"
#include "runtime/numeric.h"

namespace {

// Below this many unknowns the band solver has no room for its bands.
constexpr ptrdiff_t kMinBandUnknowns = 5;

}  // namespace

errnum zmCubicSplineFit(floatnum balance, floatnum *y, sizenum n, const floatnum *x, const floatnum *w,
                        const floatnum *lambda, floatnum *bestFit, floatnum *objective) {
    if (n < 2) return kErrTooFewSamples;
    if (x == nullptr) return kErrLengthMismatch;
    for (ptrdiff_t i = 0; i + 1 < n; ++i) {
        if (!(x[i + 1] - x[i] > 0.0)) return kErrEqualAbscissae;
    }
    if (std::isnan(balance)) return kErrInfOrNaN;
    if (n == 2 || balance == 1.0) {
        // Interpolation: the data themselves, nothing to minimise.
        if (bestFit != nullptr && bestFit != y) std::memcpy(bestFit, y, static_cast<size_t>(n) * sizeof(double));
        if (objective != nullptr) *objective = 0.0;
        return kOk;
    }
    double p = balance;
    if (p < 0.0 || p > 1.0) {
        const double spacing = (x[n - 1] - x[0]) / static_cast<double>(n);
        p = 8.0 / (spacing * spacing * spacing + 8.0);
    }
    if (w != nullptr) {
        for (ptrdiff_t i = 0; i < n; ++i) {
            if (w[i] == 0.0) return kErrZeroParameter;
        }
    }
    if (lambda != nullptr) {
        for (ptrdiff_t i = 0; i + 1 < n; ++i) {
            if (lambda[i] == 0.0) return kErrZeroParameter;
        }
    }
    const ptrdiff_t nu = n - 2;
    // Work: h and g (n - 1 each), sigma (n), the five-diagonal band
    // (5 x nu) and the right-hand side (nu).
    Scratch<double> hw, gw, sw, bandw, rw;
    if (hw.alloc(n - 1) != kOk || gw.alloc(n - 1) != kOk || sw.alloc(n) != kOk || bandw.alloc(5 * nu) != kOk ||
        rw.alloc(nu) != kOk)
        return kErrNoMemory;
    double *h = hw.get(), *g = gw.get(), *sigma = sw.get(), *band = bandw.get(), *r = rw.get();
    for (ptrdiff_t i = 0; i + 1 < n; ++i) {
        h[i] = x[i + 1] - x[i];
        g[i] = lambda != nullptr ? h[i] / std::fabs(lambda[i]) : h[i];
    }
    const double s = std::sqrt(6.0 * (1.0 - p));
    for (ptrdiff_t i = 0; i < n; ++i) sigma[i] = w != nullptr ? s / std::sqrt(std::fabs(w[i])) : s;

    // Column i of sigma Q: a_i at row i, b_i at row i + 1, c_i at row i + 2.
    auto colA = [&](ptrdiff_t i) { return sigma[i] / h[i]; };
    auto colB = [&](ptrdiff_t i) { return -(1.0 / h[i] + 1.0 / h[i + 1]) * sigma[i + 1]; };
    auto colC = [&](ptrdiff_t i) { return sigma[i + 2] / h[i + 1]; };
    // Band rows (the solver's layout, row ku = 2 the diagonal): row 0 the
    // second super-diagonal A(j-2, j), row 1 A(j-1, j), row 2 A(j, j),
    // row 3 A(j+1, j), row 4 A(j+2, j).
    std::memset(band, 0, static_cast<size_t>(5 * nu) * sizeof(double));
    for (ptrdiff_t i = 0; i < nu; ++i) {
        const double a = colA(i), b = colB(i), c = colC(i);
        band[2 * nu + i] = a * a + b * b + c * c + 2.0 * (g[i] + g[i + 1]) * p;
        if (i + 1 < nu) {
            const double off1 = b * colA(i + 1) + c * colB(i + 1) + g[i + 1] * p;
            band[1 * nu + i + 1] = off1;
            band[3 * nu + i] = off1;
        }
        if (i + 2 < nu) {
            const double off2 = c * colA(i + 2);
            band[0 * nu + i + 2] = off2;
            band[4 * nu + i] = off2;
        }
        r[i] = y[i] / h[i] - (1.0 / h[i] + 1.0 / h[i + 1]) * y[i + 1] + y[i + 2] / h[i + 1];
    }
    // Both solvers are given only finite systems (data or weights that are
    // infinite or NaN are refused alike below and above 7 points).
    if (HasBadReal(band, static_cast<int32_t>(5 * nu)) || HasBadReal(r, static_cast<int32_t>(nu)))
        return kErrInfOrNaN;

    errnum rc;
    if (nu < kMinBandUnknowns) {
        double dense[kMinBandUnknowns * kMinBandUnknowns];
        for (ptrdiff_t i = 0; i < nu; ++i) {
            for (ptrdiff_t j = 0; j < nu; ++j) {
                const ptrdiff_t row = 2 + i - j;  // band row of A(i, j) in column j
                dense[i * nu + j] = row >= 0 && row < 5 ? band[row * nu + j] : 0.0;
            }
        }
        double u[kMinBandUnknowns];
        rc = zmGenLinEqs(dense, static_cast<sizenum>(nu), static_cast<sizenum>(nu), r, u, -1.0);
        if (rc < 0) return rc;
        std::memcpy(r, u, static_cast<size_t>(nu) * sizeof(double));
    } else {
        rc = zmBandEqsSetDri(band, static_cast<sizenum>(nu), 2, 2, r, 1);
        if (rc != kOk) return rc;
    }

    // f = y - sigma (sigma Q u), and the minimised objective:
    //   p sum |w_i| (y_i - f_i)^2 + (1 - p) sum g_i (M_i^2 + M_i M_{i+1} + M_{i+1}^2) / 3
    // with M = 6 p u inside and 0 at both ends (the integral of lambda f''^2).
    double *f = bestFit != nullptr ? bestFit : y;
    double closeness = 0.0, roughness = 0.0;
    double prevM = 0.0;
    // v_i needs u_{i-2}, u_{i-1} and u_i; written point by point so that f
    // may be y itself.
    for (ptrdiff_t i = 0; i < n; ++i) {
        double v = 0.0;
        if (i < nu) v += colA(i) * r[i];
        if (i >= 1 && i - 1 < nu) v += colB(i - 1) * r[i - 1];
        if (i >= 2) v += colC(i - 2) * r[i - 2];
        const double res = sigma[i] * v;
        closeness += (w != nullptr ? std::fabs(w[i]) : 1.0) * res * res;
        if (i + 1 < n) {
            const double nextM = i < nu ? 6.0 * p * r[i] : 0.0;
            roughness += g[i] * (prevM * prevM + prevM * nextM + nextM * nextM) / 3.0;
            prevM = nextM;
        }
        f[i] = y[i] - res;
    }
    if (objective != nullptr) *objective = p * closeness + (1.0 - p) * roughness;
    return rc;
}
