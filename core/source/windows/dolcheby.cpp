// Dolph-Chebyshev window: the inverse DFT of the Chebyshev polynomial
// T_(m-1)(x0 cos(pi j / m)) sampled at the m points of the window,
// normalised to a largest weight of 1.
#include <cmath>
#include <type_traits>

#include "fft/fft.h"
#include "runtime/alloc.h"
#include "windows/weights.h"
#include "windows/windows.h"

namespace {

using windows_detail::Weigh;

constexpr double kPi = 3.141592653589793;

double ArcCosh(double x) { return std::log(x + std::sqrt(x * x - 1.0)); }

template <class T>
errnum DolChebyWin(T *x, sizenum n, intnum symmetric, double ratio) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) return kOk;
    const int64_t m = symmetric != 0 ? n : static_cast<int64_t>(n) + 1;
    if (m > INT32_MAX) return kErrNoMemory;
    if (ratio < 1.0) ratio = 1.0;
    Scratch<double> w;
    if (w.alloc(m) != kOk) return kErrNoMemory;
    double maximum = 0.0;
    const errnum rc = DolChebyWindow(w.get(), &maximum, static_cast<sizenum>(m), ratio);
    if (rc != kOk) return rc;
    const double scale = 1.0 / maximum;
    for (sizenum k = 0; k < n; ++k) Weigh(x[k], scale * w[k]);
    return kOk;
}

}  // namespace

// The window of m points at distance t from its centre (m - 1)/2 is
// proportional to W_0 + 2 sum_(j=1..hm-1) W_j cos(2 pi j t / m), with
// W_0 = r, W_j = T_(m-1)(x0 cos(pi j / m)), x0 = cosh(arccosh(r) / (m-1))
// and hm = (m+1)/2. For odd m, t is an integer and the sum is an inverse
// real DFT of length m; for even m, t is half an odd integer and the sum is
// the inverse real DFT of length 2m read at the odd positions 2t. The
// lengths 1 and 2 are flat windows and need no transform.
errnum DolChebyWindow(floatnum *w, floatnum *maximum, sizenum m, floatnum r) {
    if (m < 1) return kErrEmptyInput;
    if (m <= 2) {
        // Flat; a NaN ratio still gives a NaN window.
        const double one = 1.0 + 0.0 * r;
        for (sizenum k = 0; k < m; ++k) w[k] = one;
        *maximum = one;
        return kOk;
    }
    const int64_t hm = (static_cast<int64_t>(m) + 1) / 2;
    const bool odd = (m % 2) == 1;
    const int64_t L = odd ? m : 2 * static_cast<int64_t>(m);
    if (L > INT32_MAX) return kErrNoMemory;
    Scratch<double> buf;
    if (buf.alloc(2 * L) != kOk) return kErrNoMemory;
    const FFTTableRef table(static_cast<int32_t>(L));
    if (table.get() == nullptr) return kErrNoMemory;
    double *spec = buf.get();
    double *out = spec + L;
    // x0 = 1 + delta lies within (acosh r)^2 / (2 (m-1)^2) of 1, so the
    // polynomial is evaluated from v - 1 = delta cos(phi) - 2 sin^2(phi/2),
    // formed from delta = 2 sinh^2(a/2) and the half angle, rather than from
    // the rounded x0: the rounding of x0 alone would cost eight digits of the
    // window at m = 10^5.
    const double order = m - 1.0;
    const double half = std::sinh(0.5 * (ArcCosh(r) / order));
    const double delta = 2.0 * half * half;
    for (int64_t j = 0; j < L; ++j) spec[j] = 0.0;
    spec[0] = r;
    for (int64_t j = 1; j < hm; ++j) {
        double c, s, ch, sh;
        FFTUnitRoot(j, 2 * static_cast<int64_t>(m), &c, &s);   // cos(phi), phi = pi j / m
        FFTUnitRoot(j, 4 * static_cast<int64_t>(m), &ch, &sh); // sin(phi / 2)
        const double u = delta * c - 2.0 * sh * sh;            // v - 1, v = x0 cos(phi) in (0, x0)
        if (u > 0.0) {
            spec[j] = std::cosh(order * std::log1p(u + std::sqrt(u * (2.0 + u))));
        } else {
            const double theta = u > -0.5 ? 2.0 * std::asin(std::sqrt(-0.5 * u)) : std::acos(1.0 + u);
            spec[j] = std::cos(order * theta);
        }
    }
    // Half-complex spectrum: real parts at 0 .. L/2, imaginary parts zero.
    const errnum rc = zmReInvFFT(table.get(), spec, out, 1, 1, static_cast<int32_t>(L));
    if (rc != kOk) return rc;
    // Sample k lies at distance t = k - (m-1)/2 from the centre: position
    // |t| (odd m) or |2t| (even m) of the transform.
    double top = -HUGE_VAL;
    for (int64_t k = 0; k < m; ++k) {
        const int64_t twice = 2 * k - (static_cast<int64_t>(m) - 1);
        const int64_t pos = odd ? (twice < 0 ? -twice : twice) / 2 : (twice < 0 ? -twice : twice);
        w[k] = out[pos];
        if (w[k] > top) top = w[k];
    }
    if (std::isnan(r)) top = r;
    *maximum = top;
    return kOk;
}

errnum zmDolChebyWin(floatnum *x, sizenum n, intnum symmetric, floatnum ratio) {
    return DolChebyWin(x, n, symmetric, ratio);
}
errnum zmCxDolChebyWin(complexnum *x, sizenum n, intnum symmetric, floatnum ratio) {
    return DolChebyWin(x, n, symmetric, ratio);
}
