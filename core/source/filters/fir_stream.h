// Streaming FIR and CIC decimators and interpolators over a caller-held
// float64 state array: the polyphase FIR decimator and interpolator (on the
// multirate cores), the interpolated FIR (taps spread L samples apart) and
// the cascaded integrator-comb filters built from normalised moving sums.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// State lengths in 64 bits (callers refuse what does not fit an int32).
// Decimator: ceil(nf/M) accumulators then the phase; interpolator:
// ceil(nf/L) (the last q-1 inputs and one unused element); interpolated FIR:
// (nf-1)·L inputs; CIC: D + 1 per stage (delay line, running sum), plus the
// decimation phase for the decimator.
inline int64_t DecimatorFIRStateLength(int64_t nf, int64_t M) { return (nf + M - 1) / M + 1; }
inline int64_t InterpolatorFIRStateLength(int64_t nf, int64_t L) { return (nf + L - 1) / L; }
inline int64_t InterpolatedFIRStateLength(int64_t nf, int64_t L) { return (nf - 1) * L; }
inline int64_t CICStateLength(int64_t D, int64_t stages, bool decimator) {
    return (D + 1) * stages + (decimator ? 1 : 0);
}

// The decimator's phase from the last state element: an integer in
// 0..M-1, else -20059 (a state not written by the decimator).
errnum DecimatorFIRPhase(const floatnum *state, sizenum q, sizenum M, int32_t *phase);

// The stored phase at a reset that puts the first output on the input whose
// index is congruent to `start` modulo M (any start, negative included).
int32_t DecimatorFIRStartPhase(int64_t start, int64_t M);

// Outputs of the decimator for a block: max(0, ceil((n - d)/M) - skip), d the
// distance to the first output.
int64_t DecimatorFIRCount(int64_t n, int64_t M, int64_t phase, int64_t skip);

// Polyphase decimation by M: y = gain · sum over j of h[j]·x[t - j] at every
// input t where the phase completes an output; the accumulators and the
// phase travel in state. An invalid stored phase gives -20059 with nothing
// changed.
errnum zmDecimatorFIR(const floatnum *x, floatnum *y, sizenum n, sizenum M, const floatnum *h, sizenum order,
                      floatnum *state, int32_t *skip, floatnum gain);

// Zero insertion by L, then the filter, scaled by gain·L; only the output
// positions are computed, each sum from the newest input to the oldest.
errnum zmInterpolatorFIR(floatnum gain, const floatnum *x, floatnum *y, sizenum n, sizenum L, const floatnum *h,
                         sizenum order, floatnum *state, int32_t *skip);

// y[i - s] = gain · sum over j of h[j]·X(i - j·L) for i = skip..n-1, the
// history X(t < 0) from the state.
errnum zmInterpolatedFIR(const floatnum *x, floatnum *y, sizenum n, sizenum L, const floatnum *h, sizenum order,
                         floatnum *state, int32_t *skip, floatnum gain);

// One moving-sum stage of delay D over the D + 1 values of its state (delay
// line oldest first, then the unscaled running sum): mode 0 the moving
// average, any other mode the alternating-sign average. +24003 on an empty
// input (nothing changed), -24051 when x and y are the same array.
errnum zmCICByMov(const floatnum *x, sizenum n, floatnum *y, sizenum D, floatnum *state, uint16_t mode,
                  floatnum gain);

// The cascade of `stages` moving-sum stages over `in`, alternating between
// `out` and `other` so that the last stage's output lands in `out`; `in`
// may be `other` (never `out` unless stages is even). Stage k uses the k-th
// D + 1 state values. Returns the last stage's result.
errnum CICCascade(const floatnum *in, sizenum n, floatnum *out, floatnum *other, floatnum *state, sizenum stages,
                  sizenum D, uint16_t mode);
