// Head of the multi-tone measurement.
#include "exports/head_kit.h"
#include "measurement/multitone.h"

// Code-returning; the found count is written on every path (0 unless tones
// were reported). Every failure empties the five output arrays; a failed
// resize returns the host's status.
ANALYSIS_EXPORT int32_t MultipleToneMeasurements(HostArrayHandle X, int32_t n, int32_t sortSelector,
                                                 uint32_t recordMode, int32_t maxTones, int32_t *found,
                                                 HostArrayHandle frequencies, HostArrayHandle amplitudes,
                                                 HostArrayHandle phases, HostArrayHandle record, double *recordDt,
                                                 HostArrayHandle spectrum, double *spectrumF0, double *spectrumDf,
                                                 double dt, double level) {
    if (found != nullptr) *found = 0;
    return CodeHead(kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        const int oF = f.output1D<double>(frequencies);
        const int oA = f.output1D<double>(amplitudes);
        const int oP = f.output1D<double>(phases);
        const int oR = f.output1D<double>(record);
        const int oS = f.output1D<double>(spectrum);
        if (n < 1) return kErrEmptyInput;
        if (maxTones < 0) return kErrNegativeOrder;
        // n samples are read from X: it must hold them.
        const auto x = ReadInput1D<double>(X);
        if (n > x.count) return kErrSizeMismatch;
        if (maxTones == 0) return kOk;
        const int64_t nb = (int64_t{n} + 1) / 2;
        if (f.resize(oR, n) != kOk || f.resize(oS, nb) != kOk || f.resize(oF, maxTones) != kOk ||
            f.resize(oA, maxTones) != kOk || f.resize(oP, maxTones) != kOk)
            return kErrNoMemory;
        int32_t count = 0;
        // The core leaves these alone when it finds no candidate.
        double rdt = kit::ReadDouble(recordDt, 0.0), f0 = kit::ReadDouble(spectrumF0, 0.0),
               df = kit::ReadDouble(spectrumDf, 0.0);
        const errnum rc = zmMultipleToneMeasurements(x.data, n, sortSelector, recordMode, maxTones, &count,
                                                     f.data<double>(oF), f.data<double>(oA), f.data<double>(oP),
                                                     f.data<double>(oR), &rdt, f.data<double>(oS), &f0, &df, dt,
                                                     level);
        kit::Put(recordDt, rdt);
        kit::Put(spectrumF0, f0);
        kit::Put(spectrumDf, df);
        if (rc != kOk) return rc;
        if (f.resize(oF, count) != kOk || f.resize(oA, count) != kOk || f.resize(oP, count) != kOk)
            return kErrNoMemory;
        if (found != nullptr) *found = count;
        return kOk;
    });
}
