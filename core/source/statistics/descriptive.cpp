// Mean, root mean square, central moments, mean squared error and the
// combined mean and standard deviation.
#include <cmath>

#include "statistics/descriptive.h"

errnum zmMean(const double *x, sizenum n, double *mean) {
    if (n < 1) return kErrEmptyInput;
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) s += x[i];
    *mean = s / n;
    return kOk;
}

errnum zmRMS(const double *x, sizenum n, double *rms) {
    if (n < 1) return kErrEmptyInput;
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) s += x[i] * x[i];
    *rms = std::sqrt(s / n);
    return kOk;
}

errnum zmCxRMS(const complexnum *z, sizenum n, double *rms) {
    if (n < 1) {
        *rms = LibNaN();
        return kErrEmptyInput;
    }
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) s += z[i].re * z[i].re + z[i].im * z[i].im;
    *rms = std::sqrt(s / n);
    return kOk;
}

errnum MeanStdDev(const double *x, sizenum n, double *mean, double *sd) {
    if (n < 1) return kErrEmptyInput;
    double m = 0.0;
    (void)zmMean(x, n, &m);
    *mean = m;
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        const double d = x[i] - m;
        s += d * d;
    }
    *sd = std::sqrt(s / n);
    return kOk;
}

namespace {

// d^order by repeated squaring (order >= 1).
double PowBySquaring(double d, int32_t order) {
    double result = 1.0;
    double base = d;
    uint32_t e = static_cast<uint32_t>(order);
    while (e != 0) {
        if (e & 1u) result *= base;
        e >>= 1;
        if (e != 0) base *= base;
    }
    return result;
}

}  // namespace

errnum zmMoment(const double *x, sizenum n, intnum order, double *moment) {
    if (n < 1) return kErrEmptyInput;
    if (order < 1) return kErrMomentOrder;
    double m = 0.0;
    (void)zmMean(x, n, &m);
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) s += PowBySquaring(x[i] - m, order);
    *moment = s / n;
    return kOk;
}

errnum zmMSE(const double *a, sizenum na, const double *b, sizenum nb, double *mse) {
    if (na < 1 || nb < 1) return kErrEmptyInput;
    const sizenum m = na < nb ? na : nb;
    // Summing the squared differences directly: expanding them into
    // a^2 + (b - 2a)b cancels catastrophically for large, close data.
    double s = 0.0;
    for (sizenum i = 0; i < m; ++i) {
        const double d = a[i] - b[i];
        s += d * d;
    }
    *mse = s / m;
    return na == nb ? kOk : kWarnMSELengths;
}
