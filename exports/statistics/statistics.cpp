// Heads of the descriptive statistics and histograms.
#include "exports/head_kit.h"
#include "statistics/descriptive.h"

namespace {

using kit::Count;
using kit::ReadInt;
using kit::StoreIfOk;

// Owns the modes list of zmMode until the head has copied it.
struct ModeList {
    // Null until zmMode stores a list here, so on an early return the destructor may hand a null
    // pointer to FreeBuffer.
    double *p = nullptr;
    ~ModeList() { FreeBuffer(p); }
};

}  // namespace

ANALYSIS_EXPORT int32_t Mean_head(HostArrayHandle x, double *mean, int32_t *err) {
    return ErrorOutHead(err, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        // Registered before the empty check, so the frame already knows the output when the head
        // returns early.
        f.scalar(mean);
        if (in.empty()) return kErrEmptyInput;
        return StoreIfOk(mean, [&](double *v) { return zmMean(in.data, Count(in.count), v); });
    });
}

// No empty check here, unlike Mean_head: an empty array reaches zmRMS with a count of 0 and the
// core picks the code.
ANALYSIS_EXPORT int32_t RMS_head(HostArrayHandle x, double *rms, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.scalar(rms);
        return StoreIfOk(rms, [&](double *v) { return zmRMS(in.data, Count(in.count), v); });
    });
}

ANALYSIS_EXPORT int32_t Moment_head(HostArrayHandle x, int32_t *order, double *moment, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.scalar(moment);
        // A missing order pointer is read as order 0; whether an order is acceptable is left to
        // zmMoment.
        return StoreIfOk(moment, [&](double *v) { return zmMoment(in.data, Count(in.count), ReadInt(order, 0), v); });
    });
}

ANALYSIS_EXPORT int32_t MSE_head(HostArrayHandle a, HostArrayHandle b, double *mse, int32_t *err) {
    return ErrorOutHead(err, [&](Frame &f) -> errnum {
        const auto ia = ReadInput1D<double>(a);
        const auto ib = ReadInput1D<double>(b);
        f.scalar(mse);
        // The two lengths are not compared here. Both counts go to zmMSE, which has to judge a
        // mismatch itself.
        return kit::StoreUnlessError(mse, [&](double *v) {
            return zmMSE(ia.data, Count(ia.count), ib.data, Count(ib.count), v);
        });
    });
}

ANALYSIS_EXPORT int32_t Median_head(HostArrayHandle x, double *median, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        f.scalar(median);
        // An empty array is refused before the core runs, so zmMedian is not called with a count
        // of 0.
        if (in.empty()) return kErrEmptyInput;
        return StoreIfOk(median, [&](double *v) { return zmMedian(in.data, Count(in.count), v); });
    });
}

// There is no err parameter, so the code reaches the caller only as the return value.
ANALYSIS_EXPORT int32_t CxRMS_head(HostArrayHandle x, double *rms) {
    return CodeHead([&](Frame &f) -> errnum {
        const auto in = ReadInput1D<complexnum>(x);
        f.scalar(rms);
        return StoreIfOk(rms, [&](double *v) { return zmCxRMS(in.data, Count(in.count), v); });
    });
}

// The core runs first (only it knows how many modes there are); the output
// is then sized to the list. Any failed resize empties the output and the
// host's status is returned.
ANALYSIS_EXPORT int32_t ModeH(HostArrayHandle x, int32_t nbins, HostArrayHandle modes) {
    return CodeHead(kHostStatus, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        const int out = f.output1D<double>(modes);
        ModeList list;
        int32_t c = 0;
        const errnum rc = zmMode(in.data, Count(in.count), nbins, &list.p, &c);
        // Only a negative code stops the head. A positive one lets the list through and is not
        // passed on, since the paths below return kOk.
        if (rc < 0) return rc;
        // Finding no mode is a success with an empty output, not an error.
        if (c < 1) {
            f.empty(out);
            return kOk;
        }
        // By now zmMode has finished with x and the modes sit in their own buffer, so it does not
        // matter if this resize moves a host block. The output pointer is fetched only afterwards
        // for the same reason.
        if (f.resize(out, c) != kOk) return kErrNoMemory;
        double *dst = f.data<double>(out);
        for (int32_t i = 0; i < c; ++i) dst[i] = list.p[i];
        return kOk;
    });
}

ANALYSIS_EXPORT int32_t histgran_head(HostArrayHandle x, int32_t *nbins, HostArrayHandle counts,
                                      HostArrayHandle centres, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        const int oCounts = f.output1D<int32_t>(counts);
        const int oCentres = f.output1D<double>(centres);
        const int32_t nb = ReadInt(nbins, 0);
        // A bin count below 1, a missing nbins and an empty input all give the same code, and they
        // do so before either output is resized.
        if (nb < 1 || in.empty()) return kErrEmptyInput;
        // Both outputs get one element per bin, so nb = 10 means ten centres and ten counts. Their
        // data pointers are taken in the core call, after both resizes.
        if (f.resize(oCentres, nb) != kOk) return kErrNoMemory;
        if (f.resize(oCounts, nb) != kOk) return kErrNoMemory;
        return zmHistgran(in.data, Count(in.count), f.data<double>(oCentres), f.data<int32_t>(oCounts), nb);
    });
}

// Does not clear the code on entry; every path writes it. Always returns 0.
ANALYSIS_EXPORT int32_t GenHistH(HostArrayHandle x, HostArrayHandle intervals, HostArrayHandle counts,
                                 GenHistSummary *summary, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails | kKeepCodeOnEntry, [&](Frame &f) -> errnum {
        const auto in = ReadInput1D<double>(x);
        const auto iv = ReadRecordInput1D<GenHistInterval>(intervals);
        const int oCounts = f.output1D<int32_t>(counts);
        f.record(summary);
        if (iv.rows < 0) return kErrSizeMismatch;
        const sizenum m = Count(iv.count);
        // One count per interval. With no intervals m is 0, the counts become empty and the core
        // is still called.
        if (f.resize(oCounts, m) != kOk) return kErrNoMemory;
        Scratch<GenHistInterval> copy;
        if (m > 0) {
            if (copy.alloc(m) != kOk) return kErrNoMemory;
            // The core gets a private copy of the interval records, so whatever it does with them
            // leaves the caller's array as it was.
            for (sizenum j = 0; j < m; ++j) copy[j] = iv.data[j];
        }
        int32_t local[3] = {0, 0, 0};
        const errnum rc = zmGenHist(in.data, Count(in.count), copy.get(), m, f.data<int32_t>(oCounts), local);
        // The three totals are gathered in locals and published together only on kOk; otherwise
        // the summary is left to the frame, which had it registered above.
        if (rc == kOk) kit::PutRecord(summary, GenHistSummary{local[0], local[1], local[2]});
        return rc;
    });
}
