/*
 * Finds level crossings with hysteresis in records stored channel after channel. Both entry points
 * run ScanRow on each channel and differ in what they keep between calls and how they store
 * indices: zmTrigger rebuilds the armed state from the last sample and packs one list, while
 * zmTrigger86 carries the armed flag and gives each channel its own row.
 */
#include "timedomain/trigger.h"

#include <cmath>

namespace {

// Scans one row from the given armed state; calls fire(i) for each firing.
template <class Fire>
bool ScanRow(const double *row, int64_t samples, double L, double h, int32_t slope, bool armed, int64_t maxCount,
             int32_t *count, Fire fire) {
    // Any other slope disables the channel: nothing fires and the armed state passes through.
    if (slope != 0 && slope != 1) return armed;
    const double low = L - h, high = L + h;
    for (int64_t i = 0; i < samples && *count < maxCount; ++i) {
        const double x = row[i];
        // Arming and firing need different samples. With slope 1, L = 1 and h = 0.2, the samples
        // 0.9, 0.7, 1.1, 0.9, 1.2 fire once, at index 2: 0.9 is not below 0.8 and does not re-arm.
        if (!armed) {
            armed = slope == 1 ? x < low : x > high;
        } else if (slope == 1 ? x >= L : x <= L) {
            fire(i);
            ++*count;
            armed = false;
        }
    }
    return armed;
}

}  // namespace

errnum zmTrigger(const double *record, int64_t samples, int64_t channels, const double *level, const double *last,
                 const double *hysteresis, const int32_t *slope, int64_t maxCount, int32_t *indices,
                 int64_t listLength, int32_t *counts, int32_t *found, double *newLast) {
    for (int64_t k = 0; k < listLength; ++k) indices[k] = 0;
    int64_t pos = 0;
    for (int64_t c = 0; c < channels; ++c) {
        counts[c] = 0;
        found[c] = 0;
        const double L = level[c], h = std::fabs(hysteresis[c]);
        const bool armed = slope[c] == 1 ? last[c] < L - h : (slope[c] == 0 ? last[c] > L + h : false);
        ScanRow(record + c * samples, samples, L, h, slope[c], armed, maxCount, &counts[c], [&](int64_t i) {
            // pos advances even when the list is full, so counts may exceed what was stored.
            if (pos < listLength) indices[pos] = static_cast<int32_t>(i);
            ++pos;
        });
        // A silent channel still takes one zero entry; found tells it from a firing at index 0.
        // Counts 2, 0, 1 occupy entries 0-1, 2 and 3.
        if (counts[c] == 0) {
            if (pos < listLength) indices[pos] = 0;
            ++pos;
        } else {
            found[c] = 1;
        }
        newLast[c] = samples > 0 ? record[c * samples + samples - 1] : last[c];
    }
    return kOk;
}

errnum zmTrigger86(const double *record, int64_t samples, int64_t channels, const double *level, int32_t *armed,
                   const double *hysteresis, const int32_t *slope, int64_t maxCount, int32_t *indices,
                   int32_t *counts, int32_t *found) {
    for (int64_t c = 0; c < channels; ++c) {
        int32_t *row = indices + c * maxCount;
        for (int64_t k = 0; k < maxCount; ++k) row[k] = 0;
        counts[c] = 0;
        const bool start = armed[c] != 0;
        // ScanRow calls the lambda before it increments the count, so counts[c] is the next free
        // slot and stays below maxCount.
        const bool end = ScanRow(record + c * samples, samples, level[c], std::fabs(hysteresis[c]), slope[c], start,
                                 maxCount, &counts[c], [&](int64_t i) { row[counts[c]] = static_cast<int32_t>(i); });
        if (slope[c] == 0 || slope[c] == 1) armed[c] = end ? 1 : 0;
        found[c] = counts[c] > 0 ? 1 : 0;
    }
    return kOk;
}
