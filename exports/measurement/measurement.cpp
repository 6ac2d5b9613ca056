// Heads of the waveform measurements: state levels, transitions, pulses,
// cycles and the single-measurement fetch.
//
// The heads that take a cell keep a histogram scratch for their call site:
// the _IDP forms in a MeasurementInstance released by
// MeasurementUnreserveProc, the plain forms in a record registered with the
// host's cleanup registry. The scratch holds min(bins, samples) counts (the
// core's histogram needs no more), so a bin count far above the waveform
// length costs neither memory nor time; it is reallocated only when that
// length changes. After a failure the outputs of this family are 0, not NaN; the
// checks made before any computation return at once and write nothing.
#include "exports/head_kit.h"
#include "measurement/measurement.h"

namespace {

using kit::Put;

// The histogram scratch of one call site.
struct MeasurementInstance {
    // Number of counts in the block at counts. It means something only while counts is not null,
    // and that is why fits tests the pointer first.
    sizenum length;
    int32_t *counts;

    // The match is exact, so a block that is larger than needed is also replaced. With 256 bins,
    // 1000 samples want 256 counts and 100 samples want 100, so alternating between those two
    // waveforms never fits, while going from 1000 to 5000 samples keeps the block.
    bool fits(sizenum want) const { return counts != nullptr && length == want; }
    // length is updated only once the allocation has succeeded. On failure counts is null, so fits
    // answers false for every length, whatever value length still holds.
    errnum build(sizenum want) {
        if (AllocArray(&counts, want) != kOk) {
            counts = nullptr;
            return kErrNoMemory;
        }
        length = want;
        return kOk;
    }
    // Clears both fields after the free, so that a released record no longer fits any request and
    // its old pointer cannot be used again.
    void release() {
        FreeBuffer(counts);
        counts = nullptr;
        length = 0;
    }
};

using MeasurementSite = CallSite<MeasurementInstance>;

// Counts the core's histogram needs for n samples in bins bins (at least
// one, so that an empty waveform still reaches the core's own refusal).
sizenum HistogramScratchLength(sizenum n, int32_t bins) { return StateHistogramScratch(n < 1 ? 1 : n, bins); }

// The scratch of HistogramScratchLength(n, bins) counts kept in *cell
// (bins >= 1). 0 or -20001; after a failure the cell holds null, so the next
// call starts again.
errnum SiteScratch(InstanceCell *cell, CellForm form, int32_t bins, sizenum n, int32_t **counts) {
    // r is dereferenced only after kOk. On a failure the caller gets a null counts pointer
    // together with the code, never a pointer left from an earlier call.
    MeasurementInstance *r = nullptr;
    const errnum rc = MeasurementSite::Keep(cell, form, HistogramScratchLength(n, bins), &r);
    *counts = rc == kOk ? r->counts : nullptr;
    return rc;
}

// Checks shared by the heads that take a levels and a settings record, then
// the scratch: -20331, -20317, -20316, -20001.
errnum CheckRecordsAndScratch(const ReferenceLevels *levels, const StateLevelSettings *settings, InstanceCell *cell,
                              CellForm form, sizenum n, int32_t **counts) {
    // This test has to come first because the next two lines read through settings, and the
    // callers read levels once the checks have passed.
    if (levels == nullptr || settings == nullptr) return kErrMeasMissingRecord;
    // SiteScratch requires at least one bin, so this check must stay ahead of it.
    if (settings->bins < 1) return kErrMeasBins;
    if (settings->method > 2) return kErrMeasMethod;
    // The scratch comes last so that a refused record leaves the call site's cell exactly as it
    // was.
    return SiteScratch(cell, form, settings->bins, n, counts);
}

// lv is ordered low, mid, high, the same order in which LevelsHead fills it and the cores receive
// it.
void PutLevels(double *lowRef, double *midRef, double *highRef, const double lv[3]) {
    Put(lowRef, lv[0]);
    Put(midRef, lv[1]);
    Put(highRef, lv[2]);
}

// This body takes no records, so it does not go through LevelsHead. It checks only the bin count
// and hands method to the core as given, whereas the heads with a settings record refuse a method
// above 2 themselves.
int32_t StateLevelsBody(HostArrayHandle Y, uint32_t method, int32_t bins, InstanceCell *cell, CellForm form,
                        double *high, double *low, double *amplitude, uint32_t strictMode, double dt) {
    return CodeHead([&](Frame &) -> errnum {
        if (bins < 1) return kErrMeasBins;
        // The waveform is read before the scratch is requested because its sample count helps to
        // decide the scratch length.
        const auto y = ReadInput1D<double>(Y);
        int32_t *counts = nullptr;
        errnum rc = SiteScratch(cell, form, bins, kit::Count(y.count), &counts);
        if (rc != kOk) return rc;
        // These zeros are what the caller receives if the core returns without setting a value.
        double hi = 0.0, lo = 0.0, amp = 0.0;
        rc = zmStateLevels(y.data, kit::Count(y.count), method, bins, counts, strictMode, dt, nullptr, &hi, &lo, &amp,
                           nullptr);
        // The three values are stored before rc is looked at, so a failure of the core still
        // overwrites the caller's variables, unlike the returns above.
        Put(high, hi);
        Put(low, lo);
        Put(amplitude, amp);
        return rc;
    });
}

// The frame of the heads that take a levels and a settings record: checks,
// scratch, then `core(x, n, counts, levels)` on a copy of the record's low,
// mid and high (converted in place by the core), which are passed out. The
// caller's record is never rewritten, so a record in percent keeps its
// percent values for the next call.
template <class Core>
int32_t LevelsHead(HostArrayHandle Y, const ReferenceLevels *levels, const StateLevelSettings *settings,
                   InstanceCell *cell, CellForm form, double *lowRef, double *midRef, double *highRef, Core core) {
    // The order is fixed: read the waveform, check the records, obtain the scratch, run the core,
    // pass out the levels. The core therefore runs only with non-null records, at least one bin
    // and a scratch that was obtained.
    return CodeHead([&](Frame &) -> errnum {
        const auto y = ReadInput1D<double>(Y);
        int32_t *counts = nullptr;
        const errnum chk = CheckRecordsAndScratch(levels, settings, cell, form, kit::Count(y.count), &counts);
        if (chk != kOk) return chk;
        // The core works on lv in place. If it leaves an element alone, the reference passed out
        // is the number from the record, in the record's own units.
        double lv[3] = {levels->low, levels->mid, levels->high};
        const errnum rc = core(y.data, kit::Count(y.count), counts, lv);
        // Runs whatever rc is. By this time the callable has already stored its own results, so
        // all outputs of a head are written before the code is returned.
        PutLevels(lowRef, midRef, highRef, lv);
        return rc;
    });
}

// Supplies the transition core to LevelsHead. The callable uses settings and levels without
// testing them because LevelsHead has refused null records before calling it. Both records are
// only read here, although the parameters are not const.
int32_t TransMeasBody(HostArrayHandle Y, uint16_t polarity, int32_t N, ReferenceLevels *levels,
                      StateLevelSettings *settings, InstanceCell *cell, CellForm form, double *slewRate,
                      double *duration, double *firstCrossing, double *secondCrossing, double *lowRef, double *midRef,
                      double *highRef, double *preBelow, double *preAbove, double *postBelow, double *postAbove,
                      uint32_t strictMode, double t0, double dt) {
    return LevelsHead(Y, levels, settings, cell, form, lowRef, midRef, highRef,
                      [&](const double *x, sizenum n, int32_t *counts, double *lv) {
                          // Zeroed because the fields are stored below even when the core fails;
                          // without the braces a core that returned early could pass out
                          // indeterminate values.
                          TransitionResult r{};
                          // The addresses of the three lv elements are passed so that the core can
                          // replace each level with its converted value, which LevelsHead then
                          // passes out.
                          const errnum rc = zmTransMeas(x, n, settings->bins, counts, settings->method, levels->units,
                                                        N, polarity, &lv[0], &lv[1], &lv[2], strictMode, t0, dt, &r);
                          Put(slewRate, r.slewRate);
                          Put(duration, r.duration);
                          Put(firstCrossing, r.firstCrossing);
                          Put(secondCrossing, r.secondCrossing);
                          // The pointers are paired with r.percent by position, so the order in
                          // the braces must follow the order of that array. Swapping two names
                          // would exchange two outputs without any compile error.
                          kit::PutEach({preBelow, preAbove, postBelow, postAbove}, r.percent);
                          return rc;
                      });
}

// Same arrangement as TransMeasBody with the pulse core. singlePulse and polarity go to the core
// unchecked, and a refused record leaves the four pulse outputs and the three levels unwritten.
int32_t PulseMeasBody(HostArrayHandle Y, uint16_t polarity, uint16_t singlePulse, int32_t N,
                      ReferenceLevels *levels, StateLevelSettings *settings, InstanceCell *cell, CellForm form,
                      double *period, double *width, double *dutyCycle, double *centre, double *lowRef,
                      double *midRef, double *highRef, uint32_t strictMode, double t0, double dt) {
    return LevelsHead(Y, levels, settings, cell, form, lowRef, midRef, highRef,
                      [&](const double *x, sizenum n, int32_t *counts, double *lv) {
                          // Zeroed for the same reason as the transition result: the four stores
                          // below do not depend on rc.
                          PulseResult r{};
                          const errnum rc = zmPulseMeas(x, n, settings->bins, counts, settings->method, levels->units,
                                                        N, polarity, singlePulse, &lv[0], &lv[1], &lv[2], strictMode,
                                                        t0, dt, &r);
                          Put(period, r.period);
                          Put(width, r.width);
                          Put(dutyCycle, r.dutyCycle);
                          Put(centre, r.centre);
                          return rc;
                      });
}

// The cycle variant of the same frame. It has no polarity parameter, so the core call gets a
// constant in the position after N and the caller cannot influence it.
int32_t CycleBody(HostArrayHandle Y, int32_t N, ReferenceLevels *levels, StateLevelSettings *settings,
                  InstanceCell *cell, CellForm form, double *mean, double *rms, double *startTime, double *endTime,
                  double *lowRef, double *midRef, double *highRef, uint32_t strictMode, double t0, double dt) {
    return LevelsHead(Y, levels, settings, cell, form, lowRef, midRef, highRef,
                      [&](const double *x, sizenum n, int32_t *counts, double *lv) {
                          // Starts at zero so that mean, rms and both times are defined even if
                          // the core gives up before filling them.
                          CycleResult r{};
                          const errnum rc = zmCycleRMSAverage(x, n, settings->bins, counts, settings->method,
                                                              levels->units, N, -1, &lv[0], &lv[1], &lv[2],
                                                              strictMode, t0, dt, &r);
                          Put(mean, r.mean);
                          Put(rms, r.rms);
                          Put(startTime, r.startTime);
                          Put(endTime, r.endTime);
                          return rc;
                      });
}

}  // namespace

// One procedure serves the cells of all the _IDP heads in this code, because they all keep the
// same MeasurementInstance type through MeasurementSite.
ANALYSIS_EXPORT int32_t MeasurementUnreserveProc(InstanceCell *cell) { return MeasurementSite::Unreserve(cell); }

// t0 is accepted but dropped: the outputs are levels and an amplitude, with no position in time
// among them. dt is still passed to the core.
ANALYSIS_EXPORT int32_t StateLevels(HostArrayHandle Y, uint32_t method, int32_t bins, InstanceCell *cell,
                                    double *high, double *low, double *amplitude, uint32_t strictMode, double t0,
                                    double dt) {
    (void)t0;
    return StateLevelsBody(Y, method, bins, cell, CellForm::kPlain, high, low, amplitude, strictMode, dt);
}

// Differs from StateLevels only in the cell form, so results and codes are the same and a change
// to the shared body reaches both.
ANALYSIS_EXPORT int32_t StateLevels_IDP(HostArrayHandle Y, uint32_t method, int32_t bins, InstanceCell *cell,
                                        double *high, double *low, double *amplitude, uint32_t strictMode, double t0,
                                        double dt) {
    (void)t0;
    return StateLevelsBody(Y, method, bins, cell, CellForm::kInstance, high, low, amplitude, strictMode, dt);
}

// The plain form of the transition head. Both forms pass their arguments through in the same
// order; the many neighbouring double pointers share one type, so a swapped pair would still
// compile.
ANALYSIS_EXPORT int32_t TransMeas(HostArrayHandle Y, uint16_t polarity, int32_t N, ReferenceLevels *levels,
                                  StateLevelSettings *settings, InstanceCell *cell, double *slewRate, double *duration,
                                  double *firstCrossing, double *secondCrossing, double *lowRef, double *midRef,
                                  double *highRef, double *preBelow, double *preAbove, double *postBelow,
                                  double *postAbove, uint32_t strictMode, double t0, double dt) {
    return TransMeasBody(Y, polarity, N, levels, settings, cell, CellForm::kPlain, slewRate, duration, firstCrossing,
                         secondCrossing, lowRef, midRef, highRef, preBelow, preAbove, postBelow, postAbove, strictMode,
                         t0, dt);
}

ANALYSIS_EXPORT int32_t TransMeas_IDP(HostArrayHandle Y, uint16_t polarity, int32_t N, ReferenceLevels *levels,
                                      StateLevelSettings *settings, InstanceCell *cell, double *slewRate,
                                      double *duration, double *firstCrossing, double *secondCrossing, double *lowRef,
                                      double *midRef, double *highRef, double *preBelow, double *preAbove,
                                      double *postBelow, double *postAbove, uint32_t strictMode, double t0,
                                      double dt) {
    return TransMeasBody(Y, polarity, N, levels, settings, cell, CellForm::kInstance, slewRate, duration,
                         firstCrossing, secondCrossing, lowRef, midRef, highRef, preBelow, preAbove, postBelow,
                         postAbove, strictMode, t0, dt);
}

// Here the caller chooses singlePulse; PulseMeas below always passes 0 for it.
ANALYSIS_EXPORT int32_t PulseMeasEx(HostArrayHandle Y, uint16_t polarity, uint16_t singlePulse, int32_t N,
                                    ReferenceLevels *levels, StateLevelSettings *settings, InstanceCell *cell,
                                    double *period, double *width, double *dutyCycle, double *centre, double *lowRef,
                                    double *midRef, double *highRef, uint32_t strictMode, double t0, double dt) {
    return PulseMeasBody(Y, polarity, singlePulse, N, levels, settings, cell, CellForm::kPlain, period, width,
                         dutyCycle, centre, lowRef, midRef, highRef, strictMode, t0, dt);
}

ANALYSIS_EXPORT int32_t PulseMeasEx_IDP(HostArrayHandle Y, uint16_t polarity, uint16_t singlePulse, int32_t N,
                                        ReferenceLevels *levels, StateLevelSettings *settings, InstanceCell *cell,
                                        double *period, double *width, double *dutyCycle, double *centre,
                                        double *lowRef, double *midRef, double *highRef, uint32_t strictMode,
                                        double t0, double dt) {
    return PulseMeasBody(Y, polarity, singlePulse, N, levels, settings, cell, CellForm::kInstance, period, width,
                         dutyCycle, centre, lowRef, midRef, highRef, strictMode, t0, dt);
}

// Goes through PulseMeasEx rather than the body, so it also uses the plain cell form and inherits
// every check made there.
ANALYSIS_EXPORT int32_t PulseMeas(HostArrayHandle Y, uint16_t polarity, int32_t N, ReferenceLevels *levels,
                                  StateLevelSettings *settings, InstanceCell *cell, double *period, double *width,
                                  double *dutyCycle, double *centre, double *lowRef, double *midRef, double *highRef,
                                  uint32_t strictMode, double t0, double dt) {
    return PulseMeasEx(Y, polarity, 0, N, levels, settings, cell, period, width, dutyCycle, centre, lowRef, midRef,
                       highRef, strictMode, t0, dt);
}

// The lowRef, midRef and highRef outputs carry the levels as the core left them, so a caller with
// percent levels can see the converted values without its record changing.
ANALYSIS_EXPORT int32_t CycleRMSAverage(HostArrayHandle Y, int32_t N, ReferenceLevels *levels,
                                        StateLevelSettings *settings, InstanceCell *cell, double *mean, double *rms,
                                        double *startTime, double *endTime, double *lowRef, double *midRef,
                                        double *highRef, uint32_t strictMode, double t0, double dt) {
    return CycleBody(Y, N, levels, settings, cell, CellForm::kPlain, mean, rms, startTime, endTime, lowRef, midRef,
                     highRef, strictMode, t0, dt);
}

ANALYSIS_EXPORT int32_t CycleRMSAverage_IDP(HostArrayHandle Y, int32_t N, ReferenceLevels *levels,
                                            StateLevelSettings *settings, InstanceCell *cell, double *mean,
                                            double *rms, double *startTime, double *endTime, double *lowRef,
                                            double *midRef, double *highRef, uint32_t strictMode, double t0,
                                            double dt) {
    return CycleBody(Y, N, levels, settings, cell, CellForm::kInstance, mean, rms, startTime, endTime, lowRef, midRef,
                     highRef, strictMode, t0, dt);
}

// No measurement object exists: these three ignore their argument.
ANALYSIS_EXPORT int32_t measurements_create(void **object) {
    (void)object;
    // The caller's object variable is not written and keeps whatever it held. That is harmless to
    // measurements_fetch, which ignores its object argument too.
    return 0;
}

ANALYSIS_EXPORT int32_t measurements_clear(void *object) {
    (void)object;
    // There is nothing to clear, since measurements_fetch keeps no state between calls.
    return 0;
}

ANALYSIS_EXPORT int32_t measurements_destroy(void *object) {
    (void)object;
    return 0;
}

// Works on a plain pointer and length instead of a host array, and takes no cell: each call
// allocates its own histogram scratch. The levels go to the core by value, so converted levels are
// not passed back.
ANALYSIS_EXPORT int32_t measurements_fetch(void *object, uint32_t id, const ReferenceLevels *levels,
                                           const StateLevelSettings *settings, int32_t N, const double *x, int32_t n,
                                           double *result, double *times, double t0, double dt) {
    (void)object;
    return CodeHead([&](Frame &) -> errnum {
        // The order of the checks decides the code when several apply. With n = 0 and dt = 0 the
        // caller gets kErrMeasEmpty, not kErrMeasInterval.
        if (n < 1) return kErrMeasEmpty;
        // Sample positions become indices through dt: NaN and infinity are
        // refused with the non-positive values.
        if (!(dt > 0.0) || !std::isfinite(dt)) return kErrMeasInterval;
        // A null pointer counts as an empty waveform even when n is positive.
        if (x == nullptr) return kErrMeasEmpty;
        // Must come before the bins and method checks, which read through settings.
        if (settings == nullptr || levels == nullptr) return kErrMeasMissingRecord;
        if (settings->bins < 1) return kErrMeasBins;
        if (settings->method > 2) return kErrMeasMethod;
        Scratch<int32_t> counts;
        // n and bins are both at least 1 here, as the length calculation needs. For 100 samples in
        // 256 bins it asks for 100 counts.
        if (counts.alloc(HistogramScratchLength(n, settings->bins)) != kOk) return kErrNoMemory;
        // The two times default to 0 and are stored below whatever the core returns.
        double a = 0.0, b = 0.0;
        const errnum rc = zmMeasurementsFetch(x, n, settings->bins, counts.get(), settings->method, levels->units, id,
                                              N, levels->low, levels->mid, levels->high, t0, dt, result, &a, &b);
        // times is optional. When it is given it must have room for three values, because index 2
        // is written; index 1 is left untouched.
        if (times != nullptr) {
            times[0] = a;
            times[2] = b;
        }
        return rc;
    });
}
