// Mean, root mean square, central moments, mean squared error and the
// combined mean and standard deviation.
//
// The mean is the plain sum in index order over n (callers elsewhere rely on
// exactly that value). Everything centred at it first removes the mean's own
// rounding: c = sum (x_i - mean) / n is the part of the mean the rounded
// value missed, and the powers are formed from (x_i - mean) - c. For data
// with a large offset (1e8 + noise of 1e-3) x_i - mean is exact, so the
// central moments are exact to the rounding of the centred values instead of
// carrying the mean's error (3 % in the third moment of that example). The
// sums themselves are compensated.
#include <cmath>

#include "statistics/descriptive.h"
#include "statistics/sums.h"

errnum zmMean(const double *x, sizenum n, double *mean) {
    if (n < 1) return kErrEmptyInput;
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) s += x[i];
    *mean = s / n;
    return kOk;
}

errnum zmRMS(const double *x, sizenum n, double *rms) {
    if (n < 1) return kErrEmptyInput;
    CompensatedSum s;
    for (sizenum i = 0; i < n; ++i) s.add(x[i] * x[i]);
    *rms = std::sqrt(s.value() / n);
    return kOk;
}

errnum zmCxRMS(const complexnum *z, sizenum n, double *rms) {
    if (n < 1) {
        *rms = LibNaN();
        return kErrEmptyInput;
    }
    CompensatedSum s;
    for (sizenum i = 0; i < n; ++i) s.add(z[i].re * z[i].re + z[i].im * z[i].im);
    *rms = std::sqrt(s.value() / n);
    return kOk;
}

namespace {

// The part of the mean m that its rounding missed: sum (x_i - m) / n.
double MeanCorrection(const double *x, sizenum n, double m) {
    CompensatedSum s;
    for (sizenum i = 0; i < n; ++i) s.add(x[i] - m);
    return s.value() / n;
}

}  // namespace

errnum MeanStdDev(const double *x, sizenum n, double *mean, double *sd) {
    if (n < 1) return kErrEmptyInput;
    double m = 0.0;
    (void)zmMean(x, n, &m);
    *mean = m;
    const double c = MeanCorrection(x, n, m);
    CompensatedSum s;
    for (sizenum i = 0; i < n; ++i) {
        const double d = (x[i] - m) - c;
        s.add(d * d);
    }
    *sd = std::sqrt(s.value() / n);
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
    const double c = MeanCorrection(x, n, m);
    CompensatedSum s;
    for (sizenum i = 0; i < n; ++i) s.add(PowBySquaring((x[i] - m) - c, order));
    *moment = s.value() / n;
    return kOk;
}

errnum zmMSE(const double *a, sizenum na, const double *b, sizenum nb, double *mse) {
    if (na < 1 || nb < 1) return kErrEmptyInput;
    const sizenum m = na < nb ? na : nb;
    // Summing the squared differences directly: expanding them into
    // a^2 + (b - 2a)b cancels catastrophically for large, close data.
    CompensatedSum s;
    for (sizenum i = 0; i < m; ++i) {
        const double d = a[i] - b[i];
        s.add(d * d);
    }
    *mse = s.value() / m;
    return na == nb ? kOk : kWarnMSELengths;
}
