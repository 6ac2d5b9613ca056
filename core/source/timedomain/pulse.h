// Parameters of a single pulse: top and base from the modes of a 101-bin
// histogram (lower and upper half), amplitude, overshoot and preshoot, and
// the delay, width, rise and fall times at the 10/50/90% reference levels,
// all in samples. A pulse that starts above its mid level is measured as
// negative-going: negative amplitude, top and base swapped.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

struct PulseParams {
    double top, base, amplitude, delay, width, slewRate, fallTime, riseTime, overshoot, preshoot;
};

// n < 1: -20003; a NaN first sample: -20068; no memory for the negated
// copy: -20001. Fields are written only on success.
errnum zmPulseParameters(const double *x, sizenum n, PulseParams *out);

// Fractional position of the crossing of level between samples i-1 and i
// (0 for i = 0).
double PulseCrossing(int64_t i, const double *x, double level);
