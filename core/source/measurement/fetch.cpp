// One waveform measurement selected by its identifier.
#include <algorithm>

#include "measurement/measurement.h"
#include "zm/errors.h"

namespace {

// Callers pass these values as the plain number id, so the order is part of the interface:
// inserting or moving an entry changes what existing ids return. They run without gaps from 0 to
// 33, matching kLastMeasurementID.
enum : uint32_t {
    kMin = 0, kMax, kRange, kHistLow, kHistHigh, kHistAmplitude, kAutoHigh, kAutoLow, kAutoAmplitude,
    kRefLow, kRefMid, kRefHigh, kHysteresis, kRMS, kMean, kPeriod, kFrequency, kCycleRMS, kCycleMean,
    kFallDuration, kRiseDuration, kRootSumSquares, kPosWidth, kNegWidth, kPosDuty, kNegDuty,
    kRisePreshoot, kFallPreshoot, kRiseOvershoot, kFallOvershoot, kPosCentre, kNegCentre, kRiseSlew, kFallSlew
};

}  // namespace

// Each case runs one measurement core, picks a single value into v and leaves its status in rc;
// the common tail then writes the result. The level parameters are by-value copies, so converting
// them from percent never reaches the caller. Both a and b are written unconditionally and must
// not be null, whereas result may be.
errnum zmMeasurementsFetch(const double *x, sizenum n, sizenum bins, int32_t *counts, uint32_t method,
                           uint16_t units, uint32_t id, int32_t N, double low, double mid, double high, double t0,
                           double dt, double *result, double *a, double *b) {
    *a = *b = 0.0;
    double v = 0.0;
    errnum rc = kOk;
    switch (id) {
        case kMin:
        case kMax:
        case kRange: {
            double mx = 0.0, mn = 0.0;
            rc = WfmMinMax(x, n, &mx, &mn);
            if (rc >= 0) v = id == kMin ? mn : id == kMax ? mx : mx - mn;
            break;
        }
        case kHistLow:
        case kHistHigh:
        case kHistAmplitude: {
            double hi = 0.0, lo = 0.0, amp = 0.0;
            // A positive code, such as the warning for a thinly populated mode, passes the rc >= 0
            // test, so the caller gets both the level and the warning.
            rc = StateLevelsHistogram(x, n, bins, counts, &hi, &lo, &amp, nullptr);
            if (rc >= 0) v = id == kHistLow ? lo : id == kHistHigh ? hi : amp;
            break;
        }
        case kAutoHigh:
        case kAutoLow:
        case kAutoAmplitude: {
            double hi = 0.0, lo = 0.0;
            int32_t rep = 0;
            // Strict mode 0 lets one level come from the histogram and the other from the
            // extremes. The method reported in rep is discarded.
            rc = StateLevelsAuto(x, n, bins, counts, 0, &rep, &hi, &lo, nullptr);
            if (rc >= 0) v = id == kAutoHigh ? hi : id == kAutoLow ? lo : hi - lo;
            break;
        }
        case kRefLow:
        case kRefMid:
        case kRefHigh:
        case kHysteresis: {
            // Non-zero units means the levels are percentages of the state amplitude, measured up
            // from the low state. With ls = 1 and amp = 4, levels of 10, 50 and 90 become 1.4, 3
            // and 4.6, giving a hysteresis of 1.6.
            if (units != 0) {
                double hs = 0.0, ls = 0.0, amp = 0.0;
                rc = zmStateLevels(x, n, method, bins, counts, 0, dt, nullptr, &hs, &ls, &amp, nullptr);
                if (rc < 0) return rc;  // nothing written
                low = low * amp / 100.0 + ls;
                mid = mid * amp / 100.0 + ls;
                high = high * amp / 100.0 + ls;
            }
            if (id == kHysteresis) {
                // Written even when negative; the order fault is reported.
                v = std::min(high - mid, mid - low);
                // Equal neighbouring levels give 0 and pass; only a negative distance replaces the
                // status.
                if (v < 0.0) rc = kErrMeasLevelOrder;
            } else {
                v = id == kRefLow ? low : id == kRefMid ? mid : high;
            }
            // This group returns directly because the common tail would reset a negative
            // hysteresis to 0.
            if (result != nullptr) *result = v;
            return rc;
        }
        case kRMS:
        case kMean: {
            double rms = 0.0, mean = 0.0;
            // The range must not be empty, so this case needs n of at least 1.
            MeanRMSRange(0, n, x, &rms, &mean);
            v = id == kRMS ? rms : mean;
            break;
        }
        case kRootSumSquares:
            v = RootSumSquares(0, n, x);
            break;
        case kPeriod:
        case kFrequency:
        case kPosWidth:
        case kNegWidth:
        case kPosDuty:
        case kNegDuty:
        case kPosCentre:
        case kNegCentre: {
            // Period and frequency have no polarity of their own and are taken from positive pulse
            // N.
            const int32_t polarity = (id == kNegWidth || id == kNegDuty || id == kNegCentre) ? 0 : 1;
            PulseResult p{};
            // The 0 after polarity turns single-pulse mode off, so the period is measured even
            // when only a width or centre is wanted.
            rc = zmPulseMeas(x, n, bins, counts, method, units, N, polarity, 0, &low, &mid, &high, 0, t0, dt, &p);
            if (rc >= 0) {
                switch (id) {
                    case kPeriod: v = p.period; break;
                    case kFrequency: v = 1.0 / p.period; break;
                    case kPosWidth:
                    case kNegWidth: v = p.width; break;
                    case kPosDuty:
                    case kNegDuty: v = p.dutyCycle; break;
                    default: v = p.centre; break;
                }
            }
            break;
        }
        case kCycleRMS:
        case kCycleMean: {
            CycleResult c{};
            // Polarity -1 selects by position: cycle N starts at mid crossing 2N-2, whatever its
            // direction, so N = 2 starts at crossing 2 counted from 0.
            rc = zmCycleRMSAverage(x, n, bins, counts, method, units, N, -1, &low, &mid, &high, 0, t0, dt, &c);
            if (rc >= 0) {
                v = id == kCycleRMS ? c.rms : c.mean;
                *a = c.startTime;
                *b = c.endTime;
            }
            break;
        }
        case kFallDuration:
        case kRiseDuration:
        case kRisePreshoot:
        case kFallPreshoot:
        case kRiseOvershoot:
        case kFallOvershoot:
        case kRiseSlew:
        case kFallSlew: {
            const bool rising = id == kRiseDuration || id == kRisePreshoot || id == kRiseOvershoot || id == kRiseSlew;
            TransitionResult t{};
            rc = zmTransMeas(x, n, bins, counts, method, units, N, rising ? 1 : 0, &low, &mid, &high, 0, t0, dt, &t);
            if (rc >= 0) {
                switch (id) {
                    case kFallDuration:
                    case kRiseDuration: v = t.duration; break;
                    case kRisePreshoot: v = t.percent[0]; break;   // pre-transition, below the low band
                    case kFallPreshoot: v = t.percent[1]; break;   // pre-transition, above the high band
                    case kRiseOvershoot: v = t.percent[3]; break;  // post-transition, above the high band
                    case kFallOvershoot: v = t.percent[2]; break;  // post-transition, below the low band
                    default: v = t.slewRate; break;
                }
                *a = t.firstCrossing;
                *b = t.secondCrossing;
            }
            break;
        }
        default:
            return kOk;  // nothing computed, result not written
    }
    // Only negative codes clear the outputs; warnings keep their value.
    if (rc < 0) {
        v = 0.0;
        *a = *b = 0.0;
    }
    if (result != nullptr) *result = v;
    return rc;
}
