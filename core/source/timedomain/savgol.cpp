/*
 * Computes Savitzky-Golay smoothing matrices and applies them to a signal. zmSavitzkyGolayFilt
 * obtains the F x F matrix from zmSavitzkyGolayCoef, then uses its middle row as a sliding kernel
 * and the other rows for the two ends, where a centred frame does not fit.
 */
#include <cmath>

#include "linalg/inverse.h"
#include "linalg/products.h"
#include "linalg/qr.h"
#include "runtime/alloc.h"
#include "timedomain/smoothing.h"

errnum zmSavitzkyGolayCoef(sizenum order, sizenum frame, const double *w, double *C, double *A) {
    if (order <= 0) return kErrBadPolynomial;
    if (order >= frame) return kErrModelOrder;
    if (frame % 2 == 0) return kErrFilterGain;
    // The checks above leave an odd frame of at least 3, so h is at least 1 and its inverse is
    // finite.
    const int64_t F = frame, p = static_cast<int64_t>(order) + 1, h = (F - 1) / 2;
    // Vu (F x p), Vs (F x p), Q (F x p), Qt (p x F), R (p x p), As (p x F).
    Scratch<double> work;
    const int64_t total = 3 * F * p + p * F + p * p + p * F;
    if (work.alloc(total) != kOk) return kErrNoMemory;
    double *Vu = work.get(), *Vs = Vu + F * p, *Q = Vs + F * p, *Qt = Q + F * p, *R = Qt + p * F, *As = R + p * p;
    const double inv = 1.0 / static_cast<double>(h);
    for (int64_t i = 0; i < F; ++i) {
        const double u = static_cast<double>(i - h) * inv;
        double v = 1.0;
        for (int64_t j = 0; j < p; ++j, v *= u) Vu[i * p + j] = v;
    }
    for (int64_t i = 0; i < F; ++i) {
        // Scaling each row by the root of its weight turns the weighted problem into an ordinary
        // least squares one.
        const double s = w != nullptr ? std::sqrt(std::fabs(w[i])) : 1.0;
        for (int64_t j = 0; j < p; ++j) Vs[i * p + j] = s * Vu[i * p + j];
    }
    // Vs = Q R, so (Vs' Vs)^-1 Vs' = R^-1 Q', and A = R^-1 Q' diag(sqrt|w|).
    errnum rc = zmQRWithoutPivot(Vs, frame, order + 1, 1, Q, R);
    if (rc == kOk) rc = zmInvMatrixTriDri(R, order + 1, 1, nullptr);
    if (rc == kOk) rc = zmTranspose(Q, frame, order + 1, Qt);
    if (rc == kOk) rc = zmMatrixMul(R, Qt, order + 1, order + 1, frame, As);
    if (rc != kOk) return rc;
    // Q' expects samples scaled by the same roots; multiplying the columns here lets the result
    // act on raw samples.
    if (w != nullptr) {
        for (int64_t k = 0; k < F; ++k) {
            const double s = std::sqrt(std::fabs(w[k]));
            for (int64_t j = 0; j < p; ++j) As[j * F + k] *= s;
        }
    }
    // The unweighted Vu is used because C evaluates the fitted polynomial at the offsets. For F =
    // 5, order 2 and no weights, its middle row is (-3, 12, 17, 12, -3) / 35.
    rc = zmMatrixMul(Vu, As, frame, order + 1, frame, C);
    if (rc != kOk) return rc;
    if (A != nullptr) {
        // Coefficients of u^j = (k / h)^j become those of k^j.
        double scale = 1.0;
        // For h = 2, rows 0, 1 and 2 are multiplied by 1, 0.5 and 0.25.
        for (int64_t j = 0; j < p; ++j, scale *= inv)
            for (int64_t k = 0; k < F; ++k) A[j * F + k] = As[j * F + k] * scale;
    }
    return kOk;
}

errnum zmSavitzkyGolayFilt(const double *x, sizenum n, sizenum order, sizenum frame, const double *w, double *out) {
    if (order <= 0) return kErrBadPolynomial;
    if (order >= frame) return kErrModelOrder;
    if (frame > n) return kErrSizeMismatch;
    const int64_t F = frame;
    Scratch<double> C;
    if (C.alloc(F * F) != kOk) return kErrNoMemory;
    const errnum rc = zmSavitzkyGolayCoef(order, frame, w, C.get(), nullptr);
    if (rc != kOk) return rc;
    const int64_t h = F / 2;
    const sizenum hs = static_cast<sizenum>(h);
    // With F = 5 and n = 10, outputs 0 and 1 come from rows 0 and 1 over x[0..4], outputs 2 to 7
    // from the kernel, and 8 and 9 from rows 3 and 4 over x[5..9].
    if (h > 0) zmMatrixMul(C.get(), x, hs, frame, 1, out);
    const double *kernel = C.get() + h * F;
    for (int64_t i = h; i < n - h; ++i) zmDotProduct(kernel, x + (i - h), frame, out + i);
    if (h > 0) zmMatrixMul(C.get() + (h + 1) * F, x + (n - F), hs, frame, 1, out + (n - h));
    return kOk;
}
