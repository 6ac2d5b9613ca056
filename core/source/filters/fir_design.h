// Linear-phase FIR design: ideal (rectangular-window) taps in closed form and
// equiripple designs by the Remez exchange.
#pragma once

#include <cstddef>

#include "zm/errors.h"
#include "zm/types.h"

// One band of an equiripple specification; the public header repeats this
// layout under the same guard.
#ifndef ANALYSIS_PARKS_BAND_DEFINED
#define ANALYSIS_PARKS_BAND_DEFINED
typedef struct ParksBand {
    double gain;     // desired amplitude (the slope for a differentiator)
    double f_start;  // lower band edge, unit of fs
    double f_end;    // upper band edge, unit of fs
    double weight;   // relative weight of the band's error
} ParksBand;
#endif

// Ideal taps of a lowpass (0), highpass (1), bandpass (2) or bandstop (3).
errnum zmFIRCoefs(intnum type, sizenum n, floatnum *taps, floatnum fs, floatnum fLow, floatnum fHigh);

// Equiripple design over plain arrays. kind: 1 multiband, 2 differentiator,
// 3 Hilbert transformer (any other value: antisymmetric multiband). limit <= 0
// means 100. Taps are written only on success; ripple on success and on an
// exhausted iteration limit.
errnum RemezExchange(sizenum nbands, const floatnum *desired, const floatnum *weight, const floatnum *edges,
                     intnum kind, sizenum n, floatnum fs, floatnum *taps, floatnum *ripple, intnum limit);
errnum RemezExchange100(sizenum nbands, const floatnum *desired, const floatnum *weight, const floatnum *edges,
                        intnum kind, sizenum n, floatnum fs, floatnum *taps, floatnum *ripple);

// Lagrange weights of the exchange: lw[k] = 2^c / prod_{j != k} (x[k] - x[j])
// for k < m, the products taken in ascending j, with one common power of two
// 2^c that brings the largest weight to magnitude about 1 (the scale cancels
// in the exchange's ratios). exps (m values) is scratch. False, with lw
// partly written, when a product is 0.
bool RemezLagrangeWeights(const floatnum *x, ptrdiff_t m, floatnum *lw, floatnum *exps);

// Splits the band records and runs the exchange with kind + 1.
errnum zmParks(sizenum nbands, const ParksBand *bands, intnum kind, sizenum n, floatnum *taps, floatnum *ripple,
               intnum limit, floatnum fs);
