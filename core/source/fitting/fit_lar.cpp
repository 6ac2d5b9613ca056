#include "fitting/fit_lar.h"

#include <cmath>

#include "fitting/linear.h"
#include "linalg/products.h"
#include "runtime/alloc.h"
#include "statistics/descriptive.h"

errnum MeanAbsResidual(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *cost) {
    if (n < 1) return kErrEmptyInput;
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) s += w != nullptr ? std::fabs((f[i] - y[i]) * w[i]) : std::fabs(f[i] - y[i]);
    *cost = s / n;
    return kOk;
}

errnum LARWeights(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *out) {
    for (sizenum i = 0; i < n; ++i) out[i] = std::fabs(y[i] - f[i]);
    double m = 0.0;
    const errnum rc = zmMedian(out, n, &m);  // works on a copy
    if (rc < 0) return rc;
    double t = 0.01 * m;
    if (t == 0.0) t = 1e-7;
    for (sizenum i = 0; i < n; ++i) {
        const double c = w != nullptr ? std::fabs(w[i]) : 1.0;
        out[i] = out[i] < t ? c / t : c / out[i];
    }
    return kOk;
}

errnum zmGenLARFit(const floatnum *H, sizenum n, sizenum k, const floatnum *y, const floatnum *w, floatnum *coef,
                   floatnum *bestFit, floatnum *cost, floatnum *cov, intnum algorithm, const intnum *limit,
                   floatnum tol, floatnum floor) {
    if (!(tol > 0.0) && !std::isnan(tol)) tol = 1e-4;
    const intnum lim = limit != nullptr ? *limit : 0;
    if (k > n) return kErrModelOrder;
    errnum rc = zmGenLSFit(H, n, k, y, w, coef, nullptr, nullptr, nullptr, algorithm);
    if (rc < 0) return rc;
    rc = zmAxVect(H, n, k, coef, bestFit);
    if (rc < 0) return rc;
    double c0 = 0.0;
    MeanAbsResidual(y, bestFit, w, n, &c0);

    Scratch<double> sa, sb;
    if (sa.alloc(n) != kOk || sb.alloc(n) != kOk) return kErrNoMemory;
    double *A = sa.get();
    double *B = sb.get();
    for (sizenum i = 0; i < n; ++i) B[i] = w != nullptr ? w[i] : 1.0;
    double prev = c0, c = c0;
    for (intnum iter = 0;;) {
        rc = LARWeights(y, bestFit, w, n, A);
        if (rc < 0) return rc;
        rc = zmGenLSFit(H, n, k, y, A, coef, nullptr, nullptr, nullptr, algorithm);
        if (rc < 0) return rc;
        rc = zmAxVect(H, n, k, coef, bestFit);
        if (rc < 0) return rc;
        MeanAbsResidual(y, bestFit, w, n, &c);
        ++iter;
        if (!(iter < lim && std::fabs(prev - c) > tol * prev && prev > floor && c > floor)) break;
        double *t = A;
        A = B;
        B = t;
        prev = c;
    }
    // The best of the last iterate (weights A), the one before (B) and the
    // start (the caller's weights); a later test that holds wins, so ties go
    // to the start first.
    enum { kLast, kA, kB, kStart } pick = kLast;
    if (c <= prev && c <= c0) pick = kA;
    if (prev <= c && prev <= c0) pick = kB;
    if (c0 <= prev && c0 <= c) pick = kStart;
    if (pick != kLast || cov != nullptr) {
        const double *weights = pick == kA ? A : pick == kB ? B : pick == kStart ? w : A;
        double mse = 0.0;
        rc = zmGenLSFit(H, n, k, y, weights, coef, bestFit, &mse, cov, algorithm);
        if (rc < 0) return rc;
    }
    if (cost != nullptr) MeanAbsResidual(y, bestFit, w, n, cost);
    return kOk;
}
