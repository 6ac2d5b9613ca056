// Vector norms, scaling and standardisation.
#include "geometry/norms.h"

#include <cfloat>
#include <cmath>

#include "runtime/complex.h"
#include "runtime/numeric.h"
#include "statistics/descriptive.h"

namespace {

inline double Magnitude(double v) { return std::fabs(v); }
inline double Magnitude(const complexnum &z) { return std::hypot(z.re, z.im); }

// The components whose squares make up |x|^2: the values themselves, or the
// real and imaginary parts of complex values.
inline const double *Components(const double *x) { return x; }
inline const double *Components(const complexnum *x) { return reinterpret_cast<const double *>(x); }
constexpr int64_t PartsOf(const double *) { return 1; }
constexpr int64_t PartsOf(const complexnum *) { return 2; }

// sqrt(Sum v_i^2) over m values, scaled by the largest |v_i| so that neither
// the squares of large entries overflow nor those of tiny ones underflow.
// NaN anywhere gives NaN; an infinite entry (and no NaN) gives +inf.
double ScaledTwoNorm(const double *v, int64_t m) {
    double big = 0.0;
    bool nan = false;
    for (int64_t i = 0; i < m; ++i) {
        const double a = std::fabs(v[i]);
        if (std::isnan(a))
            nan = true;
        else if (a > big)
            big = a;
    }
    if (nan) return LibNaN();
    if (big == 0.0 || std::isinf(big)) return big;
    double s = 0.0;
    for (int64_t i = 0; i < m; ++i) {
        const double t = v[i] / big;
        s += t * t;
    }
    return big * std::sqrt(s);
}

// (Sum |x_i|^p)^(1/p) for finite p other than 0, 1 and 2, written as
// ref * (Sum (|x_i|/ref)^p)^(1/p) with ref the largest magnitude for p > 0
// and the smallest for p < 0: the dominant terms are then near 1 and the sum
// neither overflows nor underflows. The limits of the unscaled form are kept:
// NaN gives NaN, an infinite entry gives +inf for p > 0, a zero entry gives 0
// for p < 0 and all-infinite data gives +inf.
template <class T>
double ScaledPNorm(const T *x, int64_t n, double p) {
    double ref = p > 0 ? 0.0 : INFINITY;
    for (int64_t i = 0; i < n; ++i) {
        const double a = Magnitude(x[i]);
        if (std::isnan(a)) return LibNaN();
        if (p > 0 ? a > ref : a < ref) ref = a;
    }
    if (ref == 0.0 || std::isinf(ref)) return ref;
    double s = 0.0;
    for (int64_t i = 0; i < n; ++i) s += std::pow(Magnitude(x[i]) / ref, p);
    return ref * std::pow(s, 1.0 / p);
}

template <class T>
double PNorm(const T *x, int64_t n, double p) {
    const int32_t inf = IsInfSign(p);
    if (inf < 0) {
        double m = Magnitude(x[0]);
        for (int64_t i = 1; i < n; ++i) {
            const double a = Magnitude(x[i]);
            if (a < m) m = a;
        }
        return m;
    }
    if (inf > 0) {
        double m = 0.0;
        for (int64_t i = 0; i < n; ++i) {
            const double a = Magnitude(x[i]);
            if (a > m) m = a;
        }
        return m;
    }
    if (p == 1.0) {
        double s = 0.0;
        for (int64_t i = 0; i < n; ++i) s += Magnitude(x[i]);
        return s;
    }
    if (p == 2.0) return ScaledTwoNorm(Components(x), n * PartsOf(x));
    return ScaledPNorm(x, n, p);
}

template <class T>
errnum VectorNorm(T *x, sizenum n, floatnum *norm, intnum normalise, floatnum p) {
    if (n < 1) return kErrEmptyInput;
    if (IsNaN(p)) return kErrInfOrNaN;
    if (p == 0.0) return kErrZeroParameter;
    const double v = PNorm(x, n, p);
    *norm = v;
    if (normalise != 0 && v != 0.0) {
        double *d = reinterpret_cast<double *>(x);
        DivideAll(d, n * PartsOf(x), d, v);
    }
    return kOk;
}

// Element count of a rows x cols array: -20003 when cols, then rows, is
// below 1. Cores that hand the count on to a helper with int32 counts refuse
// more than INT32_MAX elements with -20001.
errnum Count2D(sizenum rows, sizenum cols, bool int32Only, int64_t *n) {
    if (cols < 1 || rows < 1) return kErrEmptyInput;
    *n = static_cast<int64_t>(rows) * cols;
    if (int32Only && *n > INT32_MAX) return kErrNoMemory;
    return kOk;
}

errnum QScaleN(const double *x, int64_t n, double *out, double *scale) {
    double m = 0.0;
    for (int64_t i = 0; i < n; ++i) {
        const double a = std::fabs(x[i]);
        if (a > m) m = a;
    }
    if (m == 0.0) {
        for (int64_t i = 0; i < n; ++i) out[i] = x[i];
        *scale = 0.0;
        return kOk;
    }
    DivideAll(x, n, out, m);
    *scale = m;
    return kOk;
}

// out = (x - offset)/scale, multiplying by r = 1/scale where r is normal.
void ShiftDivide(const double *x, int64_t n, double *out, double offset, double scale, double r) {
    const bool multiply = std::fabs(r) >= DBL_MIN || r == 0.0;
    for (int64_t i = 0; i < n; ++i) {
        const double d = x[i] - offset;
        out[i] = multiply ? d * r : d / scale;
    }
}

errnum ScaleN(const double *x, int64_t n, double *out, double *offset, double *scale, bool oneD) {
    double hi, lo;
    int32_t hiI, loI;
    (void)MaxMinSkipNaN(x, static_cast<int32_t>(n), &hi, &hiI, &lo, &loI);
    if (std::isnan(hi) && std::isnan(lo)) {
        *offset = LibNaN();
        *scale = LibNaN();
        return kOk;
    }
    // Halves first: (max - min) would overflow for a range wider than DBL_MAX.
    double s = hi * 0.5 - lo * 0.5;
    double o = s + lo;
    const double r = 1.0 / s;
    if (std::isfinite(r)) {
        ShiftDivide(x, n, out, o, s, r);
    } else {
        s = 1.0;
        if (oneD) o = hi;
        for (int64_t i = 0; i < n; ++i) out[i] = x[i] - o;
    }
    *offset = o;
    *scale = s;
    return kOk;
}

errnum StandardiseN(const double *x, int64_t n, double *out, double *mean, double *deviation) {
    double m = 0.0, sd = 0.0;
    (void)MeanStdDev(x, static_cast<sizenum>(n), &m, &sd);
    if (sd == 0.0) return kErrZeroParameter;
    ShiftDivide(x, n, out, m, sd, 1.0 / sd);
    *mean = m;
    *deviation = sd;
    return kOk;
}

}  // namespace

void DivideAll(const double *x, int64_t n, double *out, double d) {
    const double r = 1.0 / d;
    if (std::fabs(r) >= DBL_MIN && std::isfinite(r)) {
        for (int64_t i = 0; i < n; ++i) out[i] = x[i] * r;
    } else {
        for (int64_t i = 0; i < n; ++i) out[i] = x[i] / d;
    }
}

errnum zmVectorNorm(floatnum *x, sizenum n, floatnum *norm, intnum normalise, floatnum p) {
    return VectorNorm(x, n, norm, normalise, p);
}

errnum zmCxVectorNorm(complexnum *x, sizenum n, floatnum *norm, intnum normalise, floatnum p) {
    return VectorNorm(x, n, norm, normalise, p);
}

errnum zmQScale(floatnum *x, sizenum rows, sizenum cols, floatnum *out, floatnum *scale) {
    int64_t n = 0;
    const errnum rc = Count2D(rows, cols, false, &n);
    if (rc != kOk) return rc;
    return QScaleN(x, n, out != nullptr ? out : x, scale);
}

errnum zmQS1D(floatnum *x, sizenum n, floatnum *out, floatnum *scale) {
    if (n < 1) return kErrEmptyInput;
    return QScaleN(x, n, out != nullptr ? out : x, scale);
}

errnum zmScale(floatnum *x, sizenum rows, sizenum cols, floatnum *out, floatnum *offset, floatnum *scale) {
    int64_t n = 0;
    const errnum rc = Count2D(rows, cols, true, &n);
    if (rc != kOk) return rc;
    return ScaleN(x, n, out != nullptr ? out : x, offset, scale, false);
}

errnum zmScale1D(floatnum *x, sizenum n, floatnum *out, floatnum *offset, floatnum *scale) {
    if (n < 1) return kErrEmptyInput;
    return ScaleN(x, n, out != nullptr ? out : x, offset, scale, true);
}

errnum zmNorm1(floatnum *x, sizenum n, floatnum *out, floatnum *mean, floatnum *deviation) {
    if (n < 1) return kErrEmptyInput;
    return StandardiseN(x, n, out != nullptr ? out : x, mean, deviation);
}

errnum zmNorm2(floatnum *x, sizenum rows, sizenum cols, floatnum *out, floatnum *mean, floatnum *deviation) {
    int64_t n = 0;
    const errnum rc = Count2D(rows, cols, true, &n);
    if (rc != kOk) return rc;
    return StandardiseN(x, n, out != nullptr ? out : x, mean, deviation);
}
