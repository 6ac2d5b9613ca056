// Heads of the peak detectors: the streaming quadratic-fit detector with its
// caller-held state array and record, and the threshold run finder.
#include "exports/head_kit.h"
#include "timedomain/peaks.h"

namespace {

using kit::Count;
using kit::ReadDouble;
using kit::ReadInt;

// Releases the detector's result buffers on every path.
struct ResultsGuard {
    // Points into the PeakBlock, so the guard must be declared after that block and be destroyed
    // before it.
    PeakResults *r;
    ~ResultsGuard() { ReleasePeakResults(r); }
};

// Processes one block of a sample stream: picks the samples, checks the width, prepares or
// verifies the carried state, runs the core, copies the peaks out and, on the last block, drops
// the state. Blocks of one stream must come in order with the same state array and record.
int32_t PeakDBody(HostArrayHandle extra, PeakDCluster *cluster, PeakDStateRecord *record, HostArrayHandle state,
                  int32_t mode) {
    bool lastBlock = false;
    const int32_t code = CodeHead(kHostStatus, [&](Frame &f) -> errnum {
        const int oState = f.output1D<double>(state);
        f.record(record);
        // Must come before the output handles are taken, since those are read from the cluster.
        if (cluster == nullptr || record == nullptr) return kErrPeakState;
        const int oLoc = f.output1D<double>(cluster->locations);
        const int oAmp = f.output1D<double>(cluster->amplitudes);
        const int oD2 = f.output1D<double>(cluster->secondDerivatives);
        PeakBlock b;
        Scratch<double> copy;
        // Mode 2 takes the samples from extra and copies them before the state is resized. Other
        // modes read the cluster's own x in place.
        if (mode == 2) {
            const auto e = ReadInput1D<double>(extra);
            if (!e.empty()) {
                if (copy.alloc(e.count) != kOk) return kErrNoMemory;
                for (int64_t i = 0; i < e.count; ++i) copy[i] = e.data[i];
            }
            b.data = copy.get();
            b.n = e.count;
        } else {
            const auto in = ReadInput1D<double>(cluster->x);
            b.data = in.data;
            b.n = in.count;
        }
        const int64_t w = cluster->width;
        // The smallest accepted width is 3; a width of 2 is refused before the state length is
        // worked out from it.
        if (w < 3 || w > kPeakMaxWidth) return kErrSelector;
        b.threshold = cluster->threshold;
        b.width = cluster->width;
        b.polarity = cluster->polarity;
        b.flags = cluster->flags;
        lastBlock = (b.flags & kPeakLastBlock) != 0;
        const int64_t stateLength = PeakStateLength(w);
        // The first block sizes the state to the width; later blocks rely on what that call left
        // there.
        if (b.flags & kPeakInitialise) {
            // A state longer than a size word can count cannot be had.
            if (!kit::FitsCount(stateLength)) return kErrNoMemory;
            HostArrayHandle local = state;
            if (state == nullptr || ResizeHostArray(&local, kTypeFloat64, 1, stateLength, 1) != 0)
                return kErrNoMemory;
        } else {
            const auto s = ReadInput1D<double>(state);
            // A continuing block must use the width the stream began with, and a state of exactly
            // that length. Changing the width in mid-stream would make the core misread the state,
            // so it is refused.
            if (record->carriedCount != w || s.count != stateLength) return kErrStateLength;
        }
        // Taken only now, because the resize above may have moved the block.
        double *stateData = static_cast<double *>(HostData(state, kTypeFloat64, 1));
        ResultsGuard guard{&b.results};
        // Any nonzero mode sets the same flag for the core; mode 2 differs from the other nonzero
        // modes only in where the samples come from.
        const errnum rc = zmPeakD(&b, record, stateData, mode != 0);
        if (rc != kOk) return rc;
        const int64_t c = b.results.count;
        cluster->count = static_cast<int32_t>(c);
        const int outs[3] = {oLoc, oAmp, oD2};
        const double *src[3] = {b.results.locations, b.results.amplitudes, b.results.secondDerivatives};
        // The outputs and sources are paired by index and all have c elements, so a block without
        // peaks leaves three empty arrays.
        for (int k = 0; k < 3; ++k) {
            if (f.resize(outs[k], c) != kOk) return kErrNoMemory;
            double *dst = f.data<double>(outs[k]);
            for (int64_t i = 0; i < c; ++i) dst[i] = src[k][i];
        }
        // Done after the peaks are copied: if an output resize fails, the state is still there.
        // Once it is dropped, a new stream has to start with kPeakInitialise.
        if (lastBlock) {
            f.empty(oState);
            *record = PeakDStateRecord{};
        }
        return kOk;
    });
    // A positive host status would read as a warning: it is a failure.
    return code > 0 ? kErrNoMemory : code;
}

}  // namespace

ANALYSIS_EXPORT int32_t PeakD2014(HostArrayHandle extra, PeakDCluster *cluster, PeakDStateRecord *record,
                                  HostArrayHandle state, int32_t *err, int32_t mode) {
    if (err != nullptr) *err = 0;
    const int32_t code = PeakDBody(extra, cluster, record, state, mode);
    if (err != nullptr) *err = code;
    return code;
}

ANALYSIS_EXPORT int32_t PeakD2010(PeakDCluster *cluster, PeakDStateRecord *record, HostArrayHandle state,
                                  int32_t *err, int32_t mode) {
    return PeakD2014(nullptr, cluster, record, state, err, mode);
}

// Mode 0 reads the samples from the cluster and passes false as the core's last argument.
ANALYSIS_EXPORT int32_t PeakD(PeakDCluster *cluster, PeakDStateRecord *record, HostArrayHandle state, int32_t *err) {
    return PeakD2010(cluster, record, state, err, 0);
}

ANALYSIS_EXPORT int32_t PeakDetector(HostArrayHandle x, double *threshold, int32_t *width, HostArrayHandle starts,
                                     int32_t *count, int32_t *err) {
    // The code is kept in a local because the steps after the head need it even when err is null.
    int32_t code = 0;
    if (count != nullptr) *count = 0;
    const int32_t result = ErrorOutHead(&code, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        const int out = f.output1D<int32_t>(starts);
        const int32_t wd = ReadInt(width, 0);
        // There must be more samples than the width: with width 5, five samples are refused and
        // six accepted.
        if (wd < 1 || in.count <= wd) return kErrBadWidth;
        const sizenum n = Count(in.count);
        // The number of peaks is known only after the run, so the array is first made large enough
        // for n / wd + 1 starts, 21 for 100 samples and width 5, and then cut down to c.
        if (f.resize(out, n / wd + 1) != kOk) return kErrNoMemory;
        int32_t c = 0;
        const errnum rc = zmPeakDetector(in.data, n, wd, f.data<int32_t>(out), &c, ReadDouble(threshold));
        if (rc != kOk) return rc;
        if (f.resize(out, c) != kOk) return kErrNoMemory;
        if (count != nullptr) *count = c;
        return kOk;
    });
    if (err != nullptr) *err = code;
    if (code != kOk && count != nullptr) *count = 0;
    // A bad width is returned directly as well as through err; otherwise the return value is
    // whatever the head gave.
    return code == kErrBadWidth ? code : result;
}
