// Decimation by an integer factor without a filter: every M-th sample, or
// the mean of each block of M samples; one-shot and streaming forms.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

errnum zmDecimate(const floatnum *x, sizenum n, sizenum M, intnum averaging, floatnum *out);
// out null means in place; cap is the capacity of out.
errnum zmCxDecimate(complexnum *x, sizenum n, sizenum M, intnum averaging, complexnum *out, sizenum cap);

// Output count of a continuous call, or -1 when the state is inconsistent
// (negative partial count, a pending block whose count and skip do not add
// up to M, or a skip beyond M where a block is pending).
int64_t DecimateContinuousCount(sizenum n, sizenum M, intnum averaging, sizenum skip, sizenum partial);

// Streaming forms: skip, partial count and partial sum are the caller-held
// state; N is the output count from DecimateContinuousCount. out null means
// in place. An inconsistent state is refused with -20059.
errnum zmDecimateContinuous(floatnum *x, sizenum n, sizenum M, intnum averaging, sizenum *skip, sizenum *partial,
                            floatnum *sum, floatnum *out, sizenum N);
errnum zmCxDecimateContinuous(complexnum *x, sizenum n, sizenum M, intnum averaging, sizenum *skip,
                              sizenum *partial, complexnum *sum, complexnum *out, sizenum N);
