/*
 * Computes power and cross spectra, the Hartley transform and the Hilbert transform from one FFT
 * pass per input signal. Real signals go through the half-complex layout, where slot k holds the
 * real part of bin k and slot n-k its imaginary part, so the loops handle both slots together and
 * treat bin 0 and, for even n, bin n/2 apart. Length 1 is answered directly, without a table. The
 * two inverse transforms reuse their forward function and then rescale or negate.
 */
#include "transforms/spectrum.h"

#include "fft/fft.h"
#include "runtime/alloc.h"

namespace {

using TableRef = FFTTableRef;

// The half-complex spectrum of x in scratch (n >= 2).
errnum RealSpectrum(const floatnum *x, sizenum n, Scratch<floatnum> &spec) {
    TableRef table(n);
    if (table.get() == nullptr) return kErrNoMemory;
    errnum rc = spec.alloc(n);
    if (rc != 0) return rc;
    return zmReFFT(table.get(), x, spec.get(), 1, 1, n);
}

}  // namespace

errnum zmSpectrum(floatnum *x, sizenum n) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) {
        x[0] = x[0] * x[0];
        return kOk;
    }
    Scratch<floatnum> X;
    const errnum rc = RealSpectrum(x, n, X);
    if (rc != 0) return rc;
    // The cast makes the product a double, so n * n cannot overflow an integer type.
    const double s = 1.0 / (static_cast<double>(n) * n);
    x[0] = X[0] * X[0] * s;
    // The bound leaves out the unpaired bins: n = 8 pairs 1..3 with 7..5 and leaves 4 for the line
    // after the loop, while n = 7 pairs 1..3 with 6..4 and leaves none.
    for (ptrdiff_t k = 1; k <= (n - 1) / 2; ++k) {
        const double re = X[k], im = X[n - k];
        const double p = (re * re + im * im) * s;
        x[k] = p;
        x[n - k] = p;
    }
    if (n % 2 == 0) x[n / 2] = X[n / 2] * X[n / 2] * s;
    return kOk;
}

errnum zmCxSpectrum(const complexnum *x, floatnum *out, sizenum n) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) {
        out[0] = x[0].re * x[0].re + x[0].im * x[0].im;
        return kOk;
    }
    TableRef table(n);
    if (table.get() == nullptr) return kErrNoMemory;
    Scratch<floatnum> split;
    errnum rc = split.alloc(2 * static_cast<int64_t>(n));
    if (rc != 0) return rc;
    floatnum *re = split.get(), *im = split.get() + n;
    // Input stride 2 steps over the interleaved re and im fields; the output parts are contiguous.
    rc = zmCxFFT(table.get(), &x->re, &x->im, re, im, 2, 1, n);
    if (rc != 0) return rc;
    const double s = 1.0 / (static_cast<double>(n) * n);
    for (ptrdiff_t k = 0; k < n; ++k) out[k] = (re[k] * re[k] + im[k] * im[k]) * s;
    return kOk;
}

errnum zmCrossSpectrum(const floatnum *x, const floatnum *y, intnum inStride, sizenum n, floatnum *outRe,
                       floatnum *outIm, intnum outStride) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) {
        outRe[0] = x[0] * y[0];
        outIm[0] = 0.0;
        return kOk;
    }
    TableRef table(n);
    if (table.get() == nullptr) return kErrNoMemory;
    errnum rc = zmReFFT(table.get(), x, outRe, inStride, outStride, n);
    if (rc != 0) return rc;
    // outRe now holds the spectrum of x while y is still to be read, so y must not share storage
    // with outRe.
    rc = zmReFFT(table.get(), y, outIm, inStride, outStride, n);
    if (rc != 0) return rc;
    const double s = 1.0 / (static_cast<double>(n) * n);
    const ptrdiff_t st = outStride;
    outRe[0] = outRe[0] * outIm[0] * s;
    outIm[0] = 0.0;
    for (ptrdiff_t k = 1; k <= (n - 1) / 2; ++k) {
        const ptrdiff_t a = k * st, b = (n - k) * st;
        // All four values are read before any store, because the results go into the same slots.
        // For X = 1+2i and Y = 3+4i the unscaled product conj(X) Y is 11-2i, and bin n-k receives
        // its conjugate 11+2i.
        const double xr = outRe[a], xi = outRe[b], yr = outIm[a], yi = outIm[b];
        const double sr = (xr * yr + xi * yi) * s, si = (xr * yi - xi * yr) * s;
        outRe[a] = sr;
        outIm[a] = si;
        outRe[b] = sr;
        outIm[b] = -si;
    }
    if (n % 2 == 0) {
        const ptrdiff_t h = (n / 2) * st;
        outRe[h] = outRe[h] * outIm[h] * s;
        outIm[h] = 0.0;
    }
    return kOk;
}

errnum zmCxCrossSpectrum(const complexnum *x, const complexnum *y, sizenum n, complexnum *out) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) {
        out[0].re = x[0].re * y[0].re + x[0].im * y[0].im;
        out[0].im = x[0].re * y[0].im - x[0].im * y[0].re;
        return kOk;
    }
    TableRef table(n);
    if (table.get() == nullptr) return kErrNoMemory;
    Scratch<floatnum> split;
    errnum rc = split.alloc(4 * static_cast<int64_t>(n));
    if (rc != 0) return rc;
    // Four consecutive runs of n values: real and imaginary parts of X, then of Y.
    floatnum *xr = split.get(), *xi = xr + n, *yr = xi + n, *yi = yr + n;
    if ((rc = zmCxFFT(table.get(), &x->re, &x->im, xr, xi, 2, 1, n)) != 0) return rc;
    if ((rc = zmCxFFT(table.get(), &y->re, &y->im, yr, yi, 2, 1, n)) != 0) return rc;
    const double s = 1.0 / (static_cast<double>(n) * n);
    for (ptrdiff_t k = 0; k < n; ++k) {
        out[k].re = (xr[k] * yr[k] + xi[k] * yi[k]) * s;
        out[k].im = (xr[k] * yi[k] - xi[k] * yr[k]) * s;
    }
    return kOk;
}

errnum zmFHT(floatnum *x, sizenum n) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) return kOk;
    Scratch<floatnum> X;
    const errnum rc = RealSpectrum(x, n, X);
    if (rc != 0) return rc;
    x[0] = X[0];
    // Bin n-k is the conjugate of bin k, so its imaginary part changes sign and the difference
    // becomes a sum: X_k = 3+2i gives 1 at k and 5 at n-k.
    for (ptrdiff_t k = 1; k <= (n - 1) / 2; ++k) {
        x[k] = X[k] - X[n - k];
        x[n - k] = X[k] + X[n - k];
    }
    if (n % 2 == 0) x[n / 2] = X[n / 2];
    return kOk;
}

// Applying the Hartley transform twice yields n times the input, hence the factor 1/n. An n below
// 1 has already returned before the division.
errnum zmInvFHT(floatnum *x, sizenum n) {
    const errnum rc = zmFHT(x, n);
    if (rc != 0) return rc;
    const double s = 1.0 / n;
    for (ptrdiff_t k = 0; k < n; ++k) x[k] *= s;
    return kOk;
}

errnum zmFastHilbertTransform(floatnum *x, sizenum n) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) {
        x[0] = 0.0;
        return kOk;
    }
    TableRef table(n);
    if (table.get() == nullptr) return kErrNoMemory;
    Scratch<floatnum> X;
    errnum rc = X.alloc(n);
    if (rc != 0) return rc;
    if ((rc = zmReFFT(table.get(), x, X.get(), 1, 1, n)) != 0) return rc;
    X[0] = 0.0;
    // The n/2 bin of a real signal is real, and its product with -i would be imaginary, for which
    // the half-complex layout has no slot.
    if (n % 2 == 0) X[n / 2] = 0.0;
    // Multiply bin k by -i: (re, im) becomes (im, -re).
    for (ptrdiff_t k = 1; k <= (n - 1) / 2; ++k) {
        const double re = X[k], im = X[n - k];
        X[k] = im;
        X[n - k] = -re;
    }
    return zmReInvFFT(table.get(), X.get(), x, 1, 1, n);
}

// Two Hilbert transforms negate a signal, so one more with the sign flipped restores it: cos
// becomes sin, then cos again. The mean and, for even n, the n/2 component were zeroed and do not
// return.
errnum zmInvFastHilbertTransform(floatnum *x, sizenum n) {
    const errnum rc = zmFastHilbertTransform(x, n);
    if (rc != 0) return rc;
    for (ptrdiff_t k = 0; k < n; ++k) x[k] = -x[k];
    return kOk;
}
