// Correlation matrices for AR modelling of order p from blocks of one
// signal: the data matrix X of windows of p+1 samples (newest first) and
// R = X^T X (X^H X), accumulated over successive blocks as a running average.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

enum : intnum { kARAutocorrelation = 0, kARPrewindowed = 1, kARPostwindowed = 2, kARCovariance = 3,
                kARModifiedCovariance = 4 };

// Rows of X for a block of n samples, order p and method (-1 for a method
// out of range or sizes that give no rows).
int64_t ARDataRows(sizenum n, sizenum p, intnum method);

// x: the block (n); history: the last p samples before it (oldest first,
// updated); R: (p+1) x (p+1), in and out across one accumulation; X:
// ARDataRows x (p+1), out; count: samples folded into R so far (0 starts a
// new accumulation, which clears the history first so that it is never read
// before it is filled), increased by n.
// Codes: n below 1 -20003; p negative -20059; method 3 or 4 with p >= n
// -20037; method out of range -20061; a count that is negative, too small
// for the method or would pass INT32_MAX -20999; -20001 for scratch.
errnum zmAutoCorrMtrx(const floatnum *x, sizenum n, floatnum *history, sizenum p, intnum method, floatnum *R,
                      floatnum *X, int32_t *count);
errnum zmCxAutoCorrMtrx(const complexnum *x, sizenum n, complexnum *history, sizenum p, intnum method, complexnum *R,
                        complexnum *X, int32_t *count);
