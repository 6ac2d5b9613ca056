// Heads of the polyphase multirate FIR: one body over the four element
// types; the caller keeps the state array, skip and phase between calls.
#include "exports/head_kit.h"
#include "filters/multirate.h"

namespace {

using kit::Count;
using kit::FitsCount;
using namespace multirate;

// Every value other than the first three modes lands in the rational branch, so mode has to be
// checked before this call. L reaches only the interpolating and rational cores, M and phase only
// the decimating and rational ones.
template <class T>
errnum RunMode(int32_t mode, const T *x, sizenum n, T *y, T *state, sizenum L, sizenum M, const Real<T> *h,
               sizenum order, int32_t *skip, int32_t *phase, Real<T> gain) {
    switch (mode) {
        case kSingle: return zmMultiRateFIRSingle(x, n, y, state, h, order, skip, gain);
        case kInterpolate: return zmMultiRateFIRInterp(x, n, y, state, L, h, order, skip, gain);
        case kDecimate: return zmMultiRateFIRDecimate(x, n, y, state, M, h, order, skip, phase, gain);
        default: return zmMultiRateFIRRational(x, n, y, state, L, M, h, order, skip, phase, gain);
    }
}

// The export: check, reset or state-length test, output sizing, core. On
// every error y and the state are emptied and both counters zeroed; the
// counters are written back only when the call succeeded.
template <class T>
int32_t MultiRateFIR(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t mode, int32_t L,
                     int32_t M, HostArrayHandle coefficients, const uint8_t *reset, const uint8_t *removeDelay,
                     int32_t *skip, int32_t *phase, Real<T> gain) {
    // The counters are worked on as local copies, so the caller's values stay unchanged until the
    // final code is known.
    int32_t sk = kit::ReadInt(skip, 0);
    int32_t ph = kit::ReadInt(phase, 0);
    const int32_t rc = CodeHead(kWarningsKeep, [&](Frame &f) -> errnum {
        const int yo = f.output1D<T>(y);
        const int so = f.output1D<T>(state);
        const auto in = ReadInput1D<T>(x);
        const auto h = ReadInput1D<Real<T>>(coefficients);
        const auto st = ReadInput1D<T>(state);
        // An empty state counts as a reset, so a first call works without the flag being set.
        const bool doReset = (reset != nullptr && *reset != 0) || st.empty();
        const bool dropDelay = removeDelay != nullptr && *removeDelay != 0;
        // The order is one less than the number of coefficients: 5 coefficients give order 4. The
        // check receives the counters by address, so they may differ afterwards.
        const errnum c = MultiRateFIRCheck(in.count, h.count - 1, mode, L, M, doReset, dropDelay, &sk, &ph);
        // Only negative codes stop the call. A positive one is held in c and reported at the end.
        if (c < 0) return c;
        const int64_t len = StateLength(mode, h.count, L, M);
        if (doReset) {
            if (f.resize(so, len) != kOk) return kErrNoMemory;
            T *s = f.data<T>(so);
            for (int64_t i = 0; i < len; ++i) s[i] = T{};
            // The phase is converted only in the two modes whose cores take one.
            if (mode == kDecimate || mode == kRational) ph = StoredPhaseAtReset(ph, M);
        } else if (st.count != len) {
            // Without a reset, a state of the wrong length is refused rather than resized, unlike
            // the histories of the IIR filters.
            return kErrStateLength;
        }
        // Counts at the filter rate are formed in 64 bits; the cores count in
        // int32.
        const int64_t rate = (mode == kInterpolate || mode == kRational) ? L : 1;
        // With 1,000,000,000 samples and L = 3 the product is 3,000,000,000, which is beyond
        // int32_t, so the block is refused before y is sized.
        if (!FitsCount(in.count * rate)) return kErrNoMemory;
        // The output count depends on the counters, so it must be computed after the check and the
        // reset have settled them and before the core advances them.
        const int64_t N = OutputCount(mode, in.count, L, M, sk, ph);
        if (f.resize(yo, N) != kOk) return kErrNoMemory;
        const errnum r = RunMode<T>(mode, in.data, Count(in.count), f.data<T>(yo), f.data<T>(so), L, M, h.data,
                                    Count(h.count - 1), &sk, &ph, gain);
        // A code from the core takes precedence; otherwise the code held from the check is
        // returned.
        return r != kOk ? r : c;
    });
    // Errors restart both counters at zero, matching the emptied state. Positive codes keep the
    // advanced values, so the next block can continue from them.
    if (rc < 0) sk = ph = 0;
    if (skip != nullptr) *skip = sk;
    if (phase != nullptr) *phase = ph;
    return rc;
}

}  // namespace

// The signal and state are complex, but the coefficients and gain are real values of the same
// precision, here float.
ANALYSIS_EXPORT int32_t ppMultiRateFIRH_CSG(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t mode,
                                            int32_t L, int32_t M, HostArrayHandle coefficients, const uint8_t *reset,
                                            const uint8_t *remove_delay, int32_t *skip, int32_t *phase, float gain) {
    return MultiRateFIR<complexfloat>(x, y, state, mode, L, M, coefficients, reset, remove_delay, skip, phase, gain);
}

ANALYSIS_EXPORT int32_t ppMultiRateFIRH_CDB(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t mode,
                                            int32_t L, int32_t M, HostArrayHandle coefficients, const uint8_t *reset,
                                            const uint8_t *remove_delay, int32_t *skip, int32_t *phase, double gain) {
    return MultiRateFIR<complexnum>(x, y, state, mode, L, M, coefficients, reset, remove_delay, skip, phase, gain);
}

ANALYSIS_EXPORT int32_t ppMultiRateFIRH_SGL(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t mode,
                                            int32_t L, int32_t M, HostArrayHandle coefficients, const uint8_t *reset,
                                            const uint8_t *remove_delay, int32_t *skip, int32_t *phase, float gain) {
    return MultiRateFIR<float>(x, y, state, mode, L, M, coefficients, reset, remove_delay, skip, phase, gain);
}

// Signal, state, coefficients and gain are all double in this version.
ANALYSIS_EXPORT int32_t ppMultiRateFIRH_DBL(HostArrayHandle x, HostArrayHandle y, HostArrayHandle state, int32_t mode,
                                            int32_t L, int32_t M, HostArrayHandle coefficients, const uint8_t *reset,
                                            const uint8_t *remove_delay, int32_t *skip, int32_t *phase, double gain) {
    return MultiRateFIR<double>(x, y, state, mode, L, M, coefficients, reset, remove_delay, skip, phase, gain);
}
