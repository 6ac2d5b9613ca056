// Pieces shared by the one- and two-dimensional convolution cores.
#pragma once

#include <cstdint>

#include "fft/fft.h"
#include "zm/errors.h"
#include "zm/types.h"

namespace conv_detail {

using TableRef = FFTTableRef;

// Complex product a * b (the same arithmetic as CxMul).
inline complexnum Mul(complexnum a, complexnum b) {
    return complexnum{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

inline void AddProduct(double &acc, double a, double b) { acc += a * b; }
inline void AddProduct(complexnum &acc, complexnum a, complexnum b) {
    const complexnum p = Mul(a, b);
    acc.re += p.re;
    acc.im += p.im;
}

inline void DivideBy(double &v, double d) { v /= d; }
inline void DivideBy(complexnum &v, double d) {
    v.re /= d;
    v.im /= d;
}

inline complexnum Conj(complexnum z) { return complexnum{z.re, -z.im}; }
inline double Conj(double v) { return v; }

// Forward and inverse complex FFT of N interleaved values.
inline errnum CxForward(const FFTTable *t, const complexnum *in, complexnum *out, int32_t n) {
    return zmCxFFT(t, &in->re, &in->im, &out->re, &out->im, 2, 2, n);
}
inline errnum CxInverse(const FFTTable *t, const complexnum *in, complexnum *out, int32_t n) {
    return zmCxInvFFT(t, &in->re, &in->im, &out->re, &out->im, 2, 2, n);
}

}  // namespace conv_detail
