// Two-sided power and cross spectra, the fast Hartley transform and the
// Hilbert transform, on plain arrays. Spectra are indexed by FFT bin (element
// k is frequency k/n of the sampling rate, the upper half the negative
// frequencies) and normalised by 1/n^2. Each core takes and releases its own
// reference to the FFT table of length n within the call (a cache hit while a
// call site keeps that table) and its own scratch.
//
// Results: 0; -20003 for n < 1; -20001 when scratch or the table cannot be
// had; an engine failure is passed on.
#pragma once

#include "zm/types.h"

// x replaced by |X_k|^2 / n^2.
errnum zmSpectrum(floatnum *x, sizenum n);
// out[k] = |X_k|^2 / n^2 of a complex signal.
errnum zmCxSpectrum(const complexnum *x, floatnum *out, sizenum n);
// S_k = conj(X_k) Y_k / n^2 of two real signals read with inStride, written
// to outRe[k*outStride], outIm[k*outStride] (outStride 2 with outIm =
// outRe + 1 writes an interleaved complex array). Needs no scratch: both
// spectra are built in the output's own slots.
errnum zmCrossSpectrum(const floatnum *x, const floatnum *y, intnum inStride, sizenum n, floatnum *outRe,
                       floatnum *outIm, intnum outStride);
// out[k] = conj(X_k) Y_k / n^2 of two complex signals.
errnum zmCxCrossSpectrum(const complexnum *x, const complexnum *y, sizenum n, complexnum *out);
// In place: H_k = Re X_k - Im X_k, unscaled.
errnum zmFHT(floatnum *x, sizenum n);
// In place: the Hartley transform scaled by 1/n (its own inverse).
errnum zmInvFHT(floatnum *x, sizenum n);
// In place: inverse DFT of -i sign(k) X_k with the DC and Nyquist bins
// removed (the Hilbert transform; cos becomes sin).
errnum zmFastHilbertTransform(floatnum *x, sizenum n);
// In place: the negated Hilbert transform.
errnum zmInvFastHilbertTransform(floatnum *x, sizenum n);
