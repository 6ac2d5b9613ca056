// Trigger search with hysteresis on a multi-channel record (rows are
// channels, columns samples). Per channel: level L, h = |hysteresis|, slope
// 1 rising (a sample below L - h arms, an armed sample >= L fires), 0
// falling (above L + h arms, an armed sample <= L fires), any other value
// never fires. A firing records its sample index, counts and disarms; a
// channel's scan stops after maxCount firings.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Arming from the last sample of the previous block (NaN: not armed). The
// index list (listLength entries) is one running sequence over the channels:
// each firing appends its index, a channel without a firing appends one 0;
// every entry that fits the list is stored, later ones only counted.
// newLast receives each row's final sample, or the passed last sample when
// the record has no columns.
errnum zmTrigger(const double *record, int64_t samples, int64_t channels, const double *level, const double *last,
                 const double *hysteresis, const int32_t *slope, int64_t maxCount, int32_t *indices,
                 int64_t listLength, int32_t *counts, int32_t *found, double *newLast);

// The armed state carried per channel in armed (read and written). The
// index list is a channels x maxCount matrix, row c holding channel c's
// firings from its start.
errnum zmTrigger86(const double *record, int64_t samples, int64_t channels, const double *level, int32_t *armed,
                   const double *hysteresis, const int32_t *slope, int64_t maxCount, int32_t *indices,
                   int32_t *counts, int32_t *found);
