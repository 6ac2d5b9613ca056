// Rational resampling by L/M in polyphase form: conceptually the stream is
// upsampled by L (zeros between samples), filtered by an odd-length lowpass
// h applied centred (h[(nf-1)/2] weighs the sample at the output position),
// scaled by L and downsampled by M; only the output positions are computed.
//
// Caller-held state: the phase p (the next output's position on the
// upsampled grid, counted from the first held sample), a history of held
// samples (oldest first) and its count H. The held samples are the history
// followed by the n samples of the call; output k stands at p + k*M.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// ceil(log2 n) for n >= 2 (the bit length of n - 1), 0 below.
int32_t BitLength(int64_t n);

// True when a*b may leave the 30-bit range the phase arithmetic relies on.
bool RationalOverflow(int64_t a, int64_t b);

// Outputs whose filter span ends within `total` held samples: -20046 when
// RationalOverflow(total, L), otherwise 0 with *count set.
errnum RationalOutputCount(int64_t total, int64_t L, int64_t M, int32_t phase, int64_t nf, int32_t *count);

// History capacity for a filter of nf taps at interpolation factor L.
inline int64_t RationalHistoryCapacity(int64_t nf, int64_t L) { return (nf > 0 ? (nf - 1) / L : 0) + 1; }

// Cores. x: channels rows of n samples; history: channels rows of
// `capacity` samples, the first *historyCount valid; y: channels rows of N
// outputs (N at most the count of RationalOutputCount). Codes: -20059 a
// negative phase or history count, or a history count above the capacity;
// -20140 L or M below 1; -20033 an even filter length; -20046 H + n and L
// too long for the phase arithmetic, N beyond the held samples, or more
// samples to keep than the capacity.
errnum zmRationalResample(const floatnum *x, sizenum n, sizenum L, sizenum M, int32_t *phase, const floatnum *h,
                          sizenum nf, floatnum *history, sizenum capacity, int32_t *historyCount, floatnum *y,
                          sizenum N);
errnum zmCxRationalResample(const complexnum *x, sizenum n, sizenum L, sizenum M, int32_t *phase, const floatnum *h,
                            sizenum nf, complexnum *history, sizenum capacity, int32_t *historyCount, complexnum *y,
                            sizenum N);
errnum zmRationalResampleMultiCh(const floatnum *x, sizenum n, sizenum channels, sizenum L, sizenum M,
                                 int32_t *phase, const floatnum *h, sizenum nf, floatnum *history, sizenum capacity,
                                 int32_t *historyCount, floatnum *y, sizenum N);
errnum zmCxRationalResampleMCh(const complexnum *x, sizenum n, sizenum channels, sizenum L, sizenum M,
                               int32_t *phase, const floatnum *h, sizenum nf, complexnum *history, sizenum capacity,
                               int32_t *historyCount, complexnum *y, sizenum N);
