// The window kinds that are not cosine sums: triangle, Bartlett-Hann,
// Bohman, Parzen, Welch, Kaiser, Gaussian, cosine taper, force and
// exponential windows.
#include <cmath>
#include <type_traits>

#include "fft/fft.h"
#include "runtime/alloc.h"
#include "special/bessel.h"
#include "windows/weights.h"
#include "windows/windows.h"

namespace {

using windows_detail::ApplyWeights;
using windows_detail::Clear;
using windows_detail::Weigh;

constexpr double kPi = 3.141592653589793;

// cos and sin of 2 pi k / n for k = 1, 2, ...: the rotation pair c' = c c1
// - s s1, s' = s c1 + c s1 between anchors every 32 steps, where both are
// set from correctly rounded values, so the rounding of the recurrence
// never builds up over a long window.
class UnitRootWalk {
public:
    explicit UnitRootWalk(sizenum n) : n_(n) {
        FFTUnitRoot(1, n_, &c1_, &s1_);
        c_ = c1_;
        s_ = s1_;
    }
    double cos() const { return c_; }
    double sin() const { return s_; }
    void next() {
        ++k_;
        if (k_ % 32 == 0) {
            FFTUnitRoot(k_, n_, &c_, &s_);
            return;
        }
        const double c = c_, s = s_;
        c_ = c * c1_ - s * s1_;
        s_ = s * c1_ + c * s1_;
    }

private:
    int64_t n_;
    int64_t k_ = 1;
    double c1_, s1_, c_, s_;
};

// Writes a window that is symmetric about n/2 (w[0] = 0): value(k) for
// k = 1 .. ceil(n/2) - 1 mirrored to n - k, and centre(n/2) for even n.
// One point is {1}.
template <class Value, class Centre>
void MirroredWindow(double *w, sizenum n, Value value, Centre centre) {
    if (n == 1) {
        w[0] = 1.0;
        return;
    }
    w[0] = 0.0;
    const sizenum h = (n + 1) / 2;
    for (sizenum k = 1; k < h; ++k) w[k] = w[n - k] = value(k);
    if (n % 2 == 0) w[n / 2] = centre();
}

// A mirrored window whose value at k is shape(k, n, cos(2 pi k/n),
// sin(2 pi k/n)), the cosines and sines from the rotation walk.
template <class Shape>
void RotationWindow(double *w, sizenum n, Shape shape) {
    if (n == 1) {
        w[0] = 1.0;
        return;
    }
    UnitRootWalk r(n);
    auto at = [&](sizenum k) {
        const double v = shape(static_cast<double>(k), static_cast<double>(n), r.cos(), r.sin());
        r.next();
        return v;
    };
    MirroredWindow(w, n, at, [&] { return at(n / 2); });
}

template <class T>
errnum TriangleWin(T *x, sizenum n) {
    if (n < 1) return kErrEmptyInput;
    Clear(x[0]);
    const double f = 2.0 / n;
    for (sizenum k = 1; k <= n / 2; ++k) {
        const double w = k * f;
        Weigh(x[k], w);
        if (k != n - k) Weigh(x[n - k], w);
    }
    return kOk;
}

// Apply core of the kinds 31 to 34: builds the window in scratch, then
// multiplies.
template <class T>
errnum ApplyWindow(T *x, sizenum n, T *dst, errnum (*make)(double *, sizenum)) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) return kOk;
    Scratch<double> w;
    if (w.alloc(n) != kOk) return kErrNoMemory;
    make(w.get(), n);
    ApplyWeights(x, w.get(), n, dst != nullptr ? dst : x);
    return kOk;
}

// I0(x) e^-x for x >= 0: the special-function family's I0 up to 700, and
// the asymptotic series (2 pi x)^-1/2 sum_k ((2k-1)!!)^2 / (k! (8x)^k)
// above, where its terms fall below the rounding within 12 terms.
double ScaledI0(double x) {
    if (x <= 700.0) return BesselI0(x) * std::exp(-x);
    double sum = 1.0, term = 1.0;
    for (int k = 1; k <= 30; ++k) {
        const double odd = 2.0 * k - 1.0;
        term *= odd * odd / (8.0 * k * x);
        sum += term;
        if (term < 1e-17 * sum) break;
    }
    return sum / std::sqrt(2.0 * kPi * x);
}

template <class T>
errnum Kaiser(T *x, sizenum n, double beta) {
    if (n < 1) return kErrEmptyInput;
    const double b = std::fabs(beta);
    Weigh(x[0], KaiserRatio(0.0, b));
    // beta sqrt(1 - t^2) with t = 1 - 2k/n is beta * 2 sqrt(k (n-k)) / n;
    // k (n-k) is exact, so the argument carries two roundings.
    const sizenum last = (n % 2 == 1) ? (n - 1) / 2 : n / 2 - 1;
    const double dn = n;
    for (sizenum k = 1; k <= last; ++k) {
        const double kk = static_cast<double>(k) * static_cast<double>(n - k);
        const double w = KaiserRatio(b * (2.0 * std::sqrt(kk) / dn), b);
        Weigh(x[k], w);
        Weigh(x[n - k], w);
    }
    return kOk;
}

template <class T>
errnum GaussWin(T *x, sizenum n, intnum symmetric, double sigma) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) return kOk;
    if (sigma <= 0.0) sigma = 0.2;
    const double dn = n;
    if (symmetric != 0) {
        const double c = -0.5 / (sigma * sigma * (dn * dn));
        for (sizenum k = 0; k <= (n - 1) / 2; ++k) {
            const double t = k + (dn - 1.0) * -0.5;
            const double w = std::exp(c * t * t);
            Weigh(x[k], w);
            if (k != n - 1 - k) Weigh(x[n - 1 - k], w);
        }
        return kOk;
    }
    const double c = -0.5 / (sigma * sigma * ((dn + 1.0) * (dn + 1.0)));
    Weigh(x[0], std::exp(dn * c * dn * 0.25));
    for (sizenum k = 1; k <= (n - 1) / 2; ++k) {
        const double t = k - dn * 0.5;
        const double w = std::exp(c * t * t);
        Weigh(x[k], w);
        Weigh(x[n - k], w);
    }
    return kOk;
}

template <class T>
errnum CosTapered(T *x, sizenum n, double r) {
    if (n < 1) return kErrEmptyInput;
    if (std::isnan(r)) return kErrInfOrNaN;
    if (r <= 0.0 || n == 1) return kOk;
    if (r >= 1.0) {
        if constexpr (std::is_same_v<T, double>)
            return zmAllCosWin(x, n, kWinHanning, 0);
        else
            return zmCxAllCosWin(x, n, kWinHanning, 0);
    }
    // 0 < r < 1: m lies in [0, n/2), so the conversion is safe.
    const sizenum m = static_cast<sizenum>((r * 0.5) * n);
    if (m <= 0) return kOk;
    Clear(x[0]);
    Clear(x[n - 1]);
    // Each angle is formed directly, so a long taper carries no build-up of
    // rounding from repeated addition.
    const double twoM = 2.0 * m;
    for (sizenum k = 1; k < m; ++k) {
        const double s = std::sin((k * kPi) / twoM);
        const double w = s * s;
        Weigh(x[k], w);
        Weigh(x[n - 1 - k], w);
    }
    return kOk;
}

template <class T>
errnum ForceWin(T *x, sizenum n, double duty) {
    if (n < 2) return kErrTooFewSamples;
    const double m = std::trunc(n * (duty * 0.01));
    if (std::isnan(m)) return kErrInfOrNaN;
    if (m >= n) return kOk;
    const sizenum from = m > 0.0 ? static_cast<sizenum>(m) : 0;
    for (sizenum k = from; k < n; ++k) Clear(x[k]);
    return kOk;
}

template <class T>
errnum ExpWin(T *x, sizenum n, double f) {
    if (n < 2) return kErrTooFewSamples;
    if (f <= 0.0) return kErrFinalValue;
    // The exponent k ln f / (n-1) is formed for each k rather than summed,
    // so w[n-1] is f to rounding whatever n is.
    const double L = std::log(f);
    const double step = n - 1.0;
    for (sizenum k = 0; k < n; ++k) Weigh(x[k], std::exp((k * L) / step));
    return kOk;
}

}  // namespace

double ScaledBesselI0(double x) { return ScaledI0(std::fabs(x)); }

double KaiserRatio(double a, double b) {
    if (b == 0.0) return 1.0;
    return std::exp(a - b) * (ScaledI0(a) / ScaledI0(b));
}

errnum BartHannWindow(floatnum *w, sizenum n) {
    RotationWindow(w, n, [](double k, double dn, double c, double) {
        return std::fabs(k / dn - 0.5) * -0.48 + 0.62 + c * -0.38;
    });
    return kOk;
}

errnum BohmanWindow(floatnum *w, sizenum n) {
    RotationWindow(w, n, [](double k, double dn, double c, double s) {
        return ((k * -2.0) / dn) * c + s * 0.3183098861837907;
    });
    return kOk;
}

errnum ParzenWindow(floatnum *w, sizenum n) {
    const double q = n * 0.5;
    const double A = (6.0 / q) / q;
    const double B = A / q;
    auto at = [&](sizenum k) {
        const double d = std::fabs(k - q);
        if (d <= q * 0.5) return (1.0 - A * d * d) + B * d * d * d;
        const double t = 1.0 - d / q;
        return (t + t) * t * t;
    };
    MirroredWindow(w, n, at, [] { return 1.0; });
    return kOk;
}

errnum WelchWindow(floatnum *w, sizenum n) {
    const double q = n * 0.5;
    const double C = (1.0 / q) / q;
    auto at = [&](sizenum k) {
        const double d = k - q;
        return 1.0 - d * d * C;
    };
    MirroredWindow(w, n, at, [] { return 1.0; });
    return kOk;
}

errnum zmTriangleWin(floatnum *x, sizenum n) { return TriangleWin(x, n); }
errnum zmCxTriangleWin(complexnum *x, sizenum n) { return TriangleWin(x, n); }
errnum zmBartHannWin(floatnum *x, sizenum n, floatnum *dst) { return ApplyWindow(x, n, dst, BartHannWindow); }
errnum zmCxBartHannWin(complexnum *x, sizenum n, complexnum *dst) { return ApplyWindow(x, n, dst, BartHannWindow); }
errnum zmBohmanWin(floatnum *x, sizenum n, floatnum *dst) { return ApplyWindow(x, n, dst, BohmanWindow); }
errnum zmCxBohmanWin(complexnum *x, sizenum n, complexnum *dst) { return ApplyWindow(x, n, dst, BohmanWindow); }
errnum zmParzenWin(floatnum *x, sizenum n, floatnum *dst) { return ApplyWindow(x, n, dst, ParzenWindow); }
errnum zmCxParzenWin(complexnum *x, sizenum n, complexnum *dst) { return ApplyWindow(x, n, dst, ParzenWindow); }
errnum zmWelchWin(floatnum *x, sizenum n, floatnum *dst) { return ApplyWindow(x, n, dst, WelchWindow); }
errnum zmCxWelchWin(complexnum *x, sizenum n, complexnum *dst) { return ApplyWindow(x, n, dst, WelchWindow); }
errnum zmKaiser(floatnum *x, sizenum n, floatnum beta) { return Kaiser(x, n, beta); }
errnum zmCxKaiser(complexnum *x, sizenum n, floatnum beta) { return Kaiser(x, n, beta); }
errnum zmGaussWin(floatnum *x, sizenum n, intnum symmetric, floatnum sigma) { return GaussWin(x, n, symmetric, sigma); }
errnum zmCxGaussWin(complexnum *x, sizenum n, intnum symmetric, floatnum sigma) {
    return GaussWin(x, n, symmetric, sigma);
}
errnum zmCosTapered(floatnum *x, sizenum n, floatnum fraction) { return CosTapered(x, n, fraction); }
errnum zmCxCosTapered(complexnum *x, sizenum n, floatnum fraction) { return CosTapered(x, n, fraction); }
errnum zmForceWin(floatnum *x, sizenum n, floatnum duty) { return ForceWin(x, n, duty); }
errnum zmCxForceWin(complexnum *x, sizenum n, floatnum duty) { return ForceWin(x, n, duty); }
errnum zmExpWin(floatnum *x, sizenum n, floatnum final) { return ExpWin(x, n, final); }
errnum zmCxExpWin(complexnum *x, sizenum n, floatnum final) { return ExpWin(x, n, final); }
