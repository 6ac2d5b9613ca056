// The complex modulator: multiplies a block by e^(i (phi + 2 pi nu k)),
// nu = f / fs, with the phase phi (radians) carried by the caller from block
// to block. The rotation advances by recurrence (two sine-cosine evaluations
// per block), so blocks agree with one long call up to the rounding of that
// recurrence. The phase for the next block, phi + n 2 pi nu reduced into
// [0, 2 pi), is stored before the block is processed. A zero frequency
// multiplies every sample by e^(i phi). fs = 0 or non-finite f or fs give
// infinite or NaN values without an error. Both cores return 0.
#pragma once

#include "zm/types.h"

// out[k] = x[k] e^(i (phi + 2 pi nu k)).
errnum zmReComplexModulator(const floatnum *x, sizenum n, floatnum *phase, complexnum *out, floatnum f, floatnum fs);
// x[k] *= e^(i (phi + 2 pi nu k)), in place.
errnum zmCxComplexModulator(complexnum *x, sizenum n, floatnum *phase, floatnum f, floatnum fs);
