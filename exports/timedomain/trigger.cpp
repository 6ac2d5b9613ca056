// Heads of the trigger search on a multi-channel record (rows are channels).
#include "exports/head_kit.h"
#include "timedomain/trigger.h"

namespace {

using kit::Count;

// A per-channel array copied to exactly `channels` elements; channels the
// caller's array does not reach get `fill`. A negative element count: -20004.
template <class T>
errnum PerChannel(HostArrayHandle h, int64_t channels, T fill, Scratch<T> *out) {
    const auto a = ReadInput1D<T>(h);
    if (a.rows < 0) return kErrNegativeLength;
    if (out->alloc(channels) != kOk) return kErrNoMemory;
    for (int64_t c = 0; c < channels; ++c) (*out)[c] = c < a.count ? a.data[c] : fill;
    return kOk;
}

// The record's shape; negative dimensions are refused.
struct Shape {
    const double *data;
    int64_t channels;
    int64_t samples;
};
errnum ReadShape(HostArrayHandle record, Shape *s) {
    const auto r = ReadInput2D<double>(record);
    if (r.rows < 0 || r.cols < 0) return kErrNegativeLength;
    *s = Shape{r.data, r.rows, r.cols};
    return kOk;
}

struct Params {
    Scratch<double> level, hysteresis;
    Scratch<int32_t> slope;
};
errnum ReadParams(HostArrayHandle level, HostArrayHandle slope, HostArrayHandle hysteresis, int64_t channels,
                  Params *p) {
    errnum rc = PerChannel<double>(level, channels, 0.0, &p->level);
    if (rc == kOk) rc = PerChannel<int32_t>(slope, channels, 1, &p->slope);
    if (rc == kOk) rc = PerChannel<double>(hysteresis, channels, 0.0, &p->hysteresis);
    return rc;
}

// channels x maxCount in 64 bits; above INT32_MAX: -20001.
errnum ListLength(int64_t channels, int32_t maxCount, int64_t *length) {
    if (maxCount < 0) return kErrNegativeLength;
    *length = channels * maxCount;
    return kit::FitsCount(*length) ? kOk : kErrNoMemory;
}

}  // namespace

ANALYSIS_EXPORT int32_t Triggerh(HostArrayHandle record, HostArrayHandle level, HostArrayHandle last,
                                 HostArrayHandle hysteresis, HostArrayHandle slope, int32_t maxCount,
                                 HostArrayHandle indices, HostArrayHandle counts, HostArrayHandle found,
                                 HostArrayHandle newLast, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        // Outputs are declared as they are resized: a failed resize empties
        // the outputs up to and including the one that failed.
        auto declareAll = [&](errnum code) {
            f.output1D<int32_t>(indices);
            f.output1D<int32_t>(counts);
            f.output1D<int32_t>(found);
            f.output1D<double>(newLast);
            return code;
        };
        Shape s{};
        int64_t length = 0;
        errnum rc = ReadShape(record, &s);
        if (rc == kOk) rc = ListLength(s.channels, maxCount, &length);
        // The last samples are read before any resize (the caller may pass
        // the new-last-samples array back as this one).
        Scratch<double> lastCopy;
        if (rc == kOk) rc = PerChannel<double>(last, s.channels, LibNaN(), &lastCopy);
        if (rc != kOk) return declareAll(rc);
        const int oIdx = f.output1D<int32_t>(indices);
        if (f.resize(oIdx, length) != kOk) return kErrNoMemory;
        const int oCnt = f.output1D<int32_t>(counts);
        if (f.resize(oCnt, s.channels) != kOk) return kErrNoMemory;
        const int oFound = f.output1D<int32_t>(found);
        if (f.resize(oFound, s.channels) != kOk) return kErrNoMemory;
        const int oLast = f.output1D<double>(newLast);
        if (f.resize(oLast, s.channels) != kOk) return kErrNoMemory;
        Params p;
        rc = ReadParams(level, slope, hysteresis, s.channels, &p);
        if (rc != kOk) return rc;
        return zmTrigger(s.data, s.samples, s.channels, p.level.get(), lastCopy.get(), p.hysteresis.get(),
                         p.slope.get(), maxCount, f.data<int32_t>(oIdx), length, f.data<int32_t>(oCnt),
                         f.data<int32_t>(oFound), f.data<double>(oLast));
    });
}

ANALYSIS_EXPORT int32_t Triggerh_86(HostArrayHandle record, HostArrayHandle level, HostArrayHandle armed,
                                    HostArrayHandle hysteresis, HostArrayHandle slope, int32_t maxCount,
                                    HostArrayHandle indices, HostArrayHandle counts, HostArrayHandle found) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const int oIdx = f.output1D<int32_t>(indices);
        const int oCnt = f.output1D<int32_t>(counts);
        const int oFound = f.output1D<int32_t>(found);
        Shape s{};
        int64_t length = 0;
        errnum rc = ReadShape(record, &s);
        if (rc == kOk) rc = ListLength(s.channels, maxCount, &length);
        if (rc != kOk) return rc;
        if (f.resize(oIdx, length) != kOk || f.resize(oCnt, s.channels) != kOk ||
            f.resize(oFound, s.channels) != kOk)
            return kErrNoMemory;
        Params p;
        rc = ReadParams(level, slope, hysteresis, s.channels, &p);
        if (rc != kOk) return rc;
        // The armed states: a shorter array is extended (disarmed) to one
        // element per channel, so the state is always read and written in
        // bounds; elements beyond the channels are kept.
        const auto a = ReadInput1D<int32_t>(armed);
        if (a.rows < 0) return kErrNegativeLength;
        int32_t *states = a.data;
        if (a.count < s.channels) {
            Scratch<int32_t> keep;
            if (PerChannel<int32_t>(armed, s.channels, 0, &keep) != kOk) return kErrNoMemory;
            HostArrayHandle local = armed;
            if (armed == nullptr || ResizeHostArray(&local, kTypeInt32, 1, s.channels, 1) != 0) return kErrNoMemory;
            states = static_cast<int32_t *>(HostData(armed, kTypeInt32, 1));
            for (int64_t c = 0; c < s.channels; ++c) states[c] = keep[c];
        }
        return zmTrigger86(s.data, s.samples, s.channels, p.level.get(), states, p.hysteresis.get(), p.slope.get(),
                           maxCount, f.data<int32_t>(oIdx), f.data<int32_t>(oCnt), f.data<int32_t>(oFound));
    });
}
