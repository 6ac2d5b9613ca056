/*
 * Differentiates, integrates and unwraps sampled signals in single forward passes that may
 * overwrite their input. The derivative and the first integral view the block through Extended,
 * which supplies neighbours from the caller's boundary arrays, and carry the previous inputs in m1
 * and m2. The second integral takes no boundary values: it seeds its first outputs from special
 * formulas, then builds later ones on earlier outputs, with a ring preserving the inputs.
 * Unwrapping corrects each sample against its already corrected predecessor.
 */
#include "timedomain/calculus.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Sample k of the signal extended by the boundary values: `before` holds
// x[-nb] .. x[-1], `after` x[n] .. x[n+na-1]. Values beyond what the caller
// gave are never requested by the methods that run.
struct Extended {
    const double *x;
    int64_t n;
    const double *before;
    int64_t nb;
    const double *after;
    double at(int64_t k) const {
        // The sample nearest the block comes last in before: with nb = 2, k = -1 reads before[1]
        // and k = -2 reads before[0].
        if (k < 0) return before[nb + k];
        if (k >= n) return after[k - n];
        return x[k];
    }
};

}  // namespace

errnum zmDerivative(const double *x, sizenum n, const double *initial, const double *final, intnum method, double *y,
                    double dt) {
    if (n < 1) return kErrEmptyInput;
    if (dt <= 0.0) return kErrSampleInterval;
    if (method < 0 || method > 3) return kErrSelector;
    if (y == nullptr) y = const_cast<double *>(x);
    const int64_t nb = method == 1 ? 2 : 1;
    const Extended e{x, n, initial, nb, final};
    // Each output needs at most x[k-2] .. x[k+2]; the samples before k are
    // kept here before their slots are overwritten.
    double m2 = method == 1 ? e.at(-2) : 0.0;
    // Method 2 looks only forward, so initial is not read for it; likewise method 3 does not read
    // final.
    double m1 = (method == 0 || method == 1 || method == 3) ? e.at(-1) : 0.0;
    const double half = 0.5 / dt, twelfth = 1.0 / (12.0 * dt), inv = 1.0 / dt;
    // Outputs are written in ascending order, so e.at(k + 1) and e.at(k + 2) still find original
    // samples when y is x.
    for (int64_t k = 0; k < n; ++k) {
        const double cur = x[k];
        double v;
        switch (method) {
            case 0: v = (e.at(k + 1) - m1) * half; break;
            case 1: v = (8.0 * e.at(k + 1) - e.at(k + 2) - 8.0 * m1 + m2) * twelfth; break;
            case 2: v = (e.at(k + 1) - cur) * inv; break;
            default: v = (cur - m1) * inv; break;
        }
        y[k] = v;
        m2 = m1;
        m1 = cur;
    }
    return kOk;
}

errnum zmIntegral(const double *x, sizenum n, const double *initial, const double *final, double *y, intnum method,
                  double dt) {
    if (n < 1) return kErrEmptyInput;
    if (dt <= 0.0) return kErrSampleInterval;
    if (method < 0 || method > 5) return kErrSelector;
    if (y == nullptr) y = const_cast<double *>(x);
    const int64_t nb = (method == 2 || method == 3) ? 2 : 1;
    const Extended e{x, n, initial, nb, final};
    double m2 = (method == 2 || method == 3) ? e.at(-2) : 0.0;
    // The rectangle methods 4 and 5 read neither boundary array.
    double m1 = method <= 3 ? e.at(-1) : 0.0;
    const double f0 = dt * 0.5, f1 = dt / 6.0, f2 = dt * 0.125, f3 = dt / 90.0;
    double acc = 0.0;
    for (int64_t k = 0; k < n; ++k) {
        const double cur = x[k];
        double s;
        // In cases 0 to 3 the weights add up to the divisor, for example 4 + 1 + 1 = 6 for method
        // 1, so a constant signal c adds c * dt per sample.
        switch (method) {
            case 0: s = (m1 + cur) * f0; break;
            case 1: s = (4.0 * cur + m1 + e.at(k + 1)) * f1; break;
            case 2: s = (3.0 * (m1 + cur) + m2 + e.at(k + 1)) * f2; break;
            case 3: s = (7.0 * (m2 + e.at(k + 2)) + 32.0 * (m1 + e.at(k + 1)) + 12.0 * cur) * f3; break;
            case 4: s = k == 0 ? 0.0 : m1 * dt; break;
            default: s = k == 0 ? 0.0 : cur * dt; break;
        }
        acc += s;
        y[k] = acc;
        m2 = m1;
        m1 = cur;
    }
    return kOk;
}

errnum zmIntegral2017(const double *x, sizenum n, double *y, intnum method, double dt) {
    // Counts the samples the start terms read: method 3 uses h[0] to h[4], hence 5. This test
    // precedes the method check, so method 7 with n = 5 returns kErrSizeMismatch.
    const int64_t need = (method == 4 || method == 5) ? 2 : static_cast<int64_t>(method) + 2;
    if (n < need) return kErrSizeMismatch;
    if (dt <= 0.0) return kErrSampleInterval;
    if (method < 0 || method > 5) return kErrSelector;
    if (y == nullptr) y = const_cast<double *>(x);
    // Ring of the last five inputs, indexed by k mod 5: the originals, read
    // before any output is written, so that y may overwrite x.
    double ring[5] = {0, 0, 0, 0, 0};
    for (int64_t k = 0; k < 5 && k < n; ++k) ring[k] = x[k];
    const double *h = ring;
    y[0] = 0.0;
    switch (method) {
        case 1: y[1] = (5.0 * h[0] + 8.0 * h[1] - h[2]) * dt / 12.0; break;
        case 2:
            y[1] = (9.0 * h[0] + 19.0 * h[1] - 5.0 * h[2] + h[3]) * dt / 24.0;
            y[2] = (h[0] + 4.0 * h[1] + h[2]) * dt / 3.0;
            break;
        case 3:
            y[1] = (251.0 * h[0] + 646.0 * h[1] - 264.0 * h[2] + 106.0 * h[3] - 19.0 * h[4]) * dt / 720.0;
            y[2] = (29.0 * h[0] + 124.0 * h[1] + 24.0 * h[2] + 4.0 * h[3] - h[4]) * dt / 90.0;
            y[3] = (27.0 * h[0] + 102.0 * h[1] + 72.0 * h[2] + 42.0 * h[3] - 3.0 * h[4]) * dt / 80.0;
            break;
        default: break;
    }
    auto in = [&](int64_t k) { return ring[k % 5]; };
    // Methods 0 to 3 step back method + 1 outputs, so the start terms must already have filled
    // y[0..method]. For method 1 the even outputs build on y[0] and the odd ones on y[1]. With x =
    // {0, 1, 4} and dt = 1, y[1] = (8 - 4) / 12 = 1/3 and y[2] = (4 + 0 + 4) / 3 = 8/3.
    const int64_t start = method <= 3 ? method + 1 : 1;
    const double c0 = dt * 0.5, c1 = dt / 3.0, c2 = dt * 3.0 * 0.125, c3 = dt * 4.0 / 90.0;
    for (int64_t k = start; k < n; ++k) {
        // Must come before y[k] is stored, which may be the same slot. It replaces x[k-5], one
        // older than the oldest sample method 3 needs.
        ring[k % 5] = x[k];
        double v;
        switch (method) {
            case 0: v = y[k - 1] + (in(k - 1) + in(k)) * c0; break;
            case 1: v = y[k - 2] + (4.0 * in(k - 1) + in(k - 2) + in(k)) * c1; break;
            case 2: v = y[k - 3] + (3.0 * in(k - 2) + in(k - 3) + 3.0 * in(k - 1) + in(k)) * c2; break;
            case 3:
                v = y[k - 4] +
                    (7.0 * in(k - 4) + 32.0 * in(k - 3) + 12.0 * in(k - 2) + 32.0 * in(k - 1) + 7.0 * in(k)) * c3;
                break;
            case 4: v = y[k - 1] + in(k - 1) * dt; break;
            default: v = y[k - 1] + in(k) * dt; break;
        }
        y[k] = v;
    }
    return kOk;
}

errnum zmUnWrap(double *x, intnum mode, sizenum n) {
    if (n < 1) return kErrEmptyInput;
    const double P = (mode == 2 || mode == 3) ? 360.0 : kTwoPi;
    // Ascending order matters, because x[k-1] must already be corrected. In degrees {350, 10}
    // gives floor(-340 / 360 + 0.5) = -1, so 10 becomes 370.
    for (int64_t k = 1; k < n; ++k) x[k] -= P * std::floor((x[k] - x[k - 1]) / P + 0.5);
    // Conversion waits for the whole pass, since P and the differences are in the input's unit.
    if (mode == 1)
        for (int64_t k = 0; k < n; ++k) x[k] = (x[k] * 360.0) / kTwoPi;
    else if (mode == 3)
        for (int64_t k = 0; k < n; ++k) x[k] = (x[k] * kTwoPi) / 360.0;
    return kOk;
}
