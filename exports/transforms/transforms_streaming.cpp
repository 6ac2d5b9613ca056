// Heads of the complex modulator and the cascaded and decimated moving sums:
// block-streaming operations whose state (phase, accumulators, history,
// positions and counts) the caller owns and passes on every call.
#include "exports/head_kit.h"
#include "transforms/modulator.h"
#include "transforms/moving_sums.h"

namespace {

using kit::Count;
using kit::FitsCount;
using kit::ReadDouble;
using kit::ReadInt;

// An in/out scalar of the caller's state: read (a null pointer reads as
// `fallback`), updated by the core, written back when given.
template <class T>
struct StateCell {
    // Null when the caller does not supply this piece of state. v is then still valid to work on,
    // and its final value is dropped.
    T *p;
    T v;
    StateCell(T *ptr, T fallback) : p(ptr), v(ptr != nullptr ? *ptr : fallback) {}
    // Writing back in the destructor covers every way out of the scope, error returns included.
    // The core must therefore be given &v and not the caller's pointer, whose value would be
    // overwritten here.
    ~StateCell() {
        if (p != nullptr) *p = v;
    }
};

template <class T>
errnum CascadedBody(HostArrayHandle x, int32_t K, int32_t L, HostArrayHandle acc, HostArrayHandle history,
                    int32_t *position, int32_t reset) {
    if (reset == 0 && L < 2) return kOk;
    // A window below one sample has no state to build: nothing reaches the host.
    if (K < 1 || L < 1) return kOk;
    // The history holds K rows of L elements. The product is taken in 64 bits so that the test
    // sees its true value: K = L = 100000 gives 10000000000, far beyond an int32_t.
    if (!FitsCount(int64_t(K) * L)) return kErrLengthTooLarge;
    const auto a = ReadInput1D<T>(acc);
    const auto h = ReadInput2D<T>(history);
    StateCell<int32_t> pos(position, 0);
    // State from an earlier call is usable only if both arrays have the shape K and L ask for and
    // the position lies in 0 to L, L included. Otherwise it is rebuilt as if reset had been set,
    // so a first call with empty arrays needs no reset.
    const bool fits = a.count == K && h.rows == K && h.cols == L && pos.v >= 0 && pos.v <= L;
    if (reset != 0 || !fits) {
        // Rebuild the state from zero: a failed resize leaves it emptied.
        errnum rc = CodeHead([&](Frame &f) -> errnum {
            const int ia = f.output1D<T>(acc);
            const int ih = f.output2D<T>(history);
            // The second resize is tried only if the first succeeded, and the clearing waits for
            // both, so it never writes into an array of the wrong size.
            errnum r = f.resize(ia, K);
            if (r == 0) r = f.resize(ih, K, L);
            if (r != 0) return r;
            std::memset(static_cast<void *>(f.data<T>(ia)), 0, static_cast<size_t>(K) * sizeof(T));
            std::memset(static_cast<void *>(f.data<T>(ih)), 0, static_cast<size_t>(int64_t(K) * L) * sizeof(T));
            return kOk;
        });
        if (rc != 0) return rc;
        // Reached only after a successful rebuild. On failure the position goes back to the caller
        // as it was read.
        pos.v = 0;
    }
    const auto in = ReadInput1D<T>(x);
    // The pointers are fetched again because the rebuild may have resized both arrays; a and h
    // describe them as they were before.
    T *ad = static_cast<T *>(HostData(acc, HostElement<T>::code, 1));
    T *hd = static_cast<T *>(HostData(history, HostElement<T>::code, 2));
    // Tested after the rebuild, so a call with no samples and reset set still clears the state.
    if (in.empty()) return kOk;
    if constexpr (sizeof(T) == sizeof(double))
        return zmReCascadedMovingAverage(in.data, Count(in.count), K, L, ad, hd, &pos.v);
    else
        return zmCxCascadedMovingAverage(in.data, Count(in.count), K, L, ad, hd, &pos.v);
}

}  // namespace

ANALYSIS_EXPORT int32_t ReComplexModulatorH(HostArrayHandle x, double *phase, HostArrayHandle out, double f,
                                            double fs) {
    // An empty input returns before the frame exists, so neither `out` nor *phase is touched.
    const auto in = ReadInput1D<double>(x);
    if (in.empty()) return kOk;
    return CodeHead([&](Frame &fr) -> errnum {
        const int o = fr.output1D<complexnum>(out);
        const errnum rc = fr.resize(o, in.count);
        if (rc != 0) return rc;
        // Created after the resize, so a failed resize leaves *phase unwritten. The core advances
        // ph.v, and the next block continues from the value stored on leaving.
        StateCell<double> ph(phase, ReadDouble(phase));
        return zmReComplexModulator(in.data, Count(in.count), &ph.v, fr.data<complexnum>(o), f, fs);
    });
}

// Works on the complex samples without an output array, so there is nothing to resize and no
// frame. An empty input is not singled out but passed on with a count of 0.
ANALYSIS_EXPORT int32_t CxComplexModulatorH(HostArrayHandle x, double *phase, double f, double fs) {
    const auto in = ReadInput1D<complexnum>(x);
    StateCell<double> ph(phase, ReadDouble(phase));
    return zmCxComplexModulator(in.data, Count(in.count), &ph.v, f, fs);
}

ANALYSIS_EXPORT int32_t ReCascadedMovingAverageH(HostArrayHandle x, int32_t K, int32_t L, HostArrayHandle acc,
                                                 HostArrayHandle history, int32_t *position, int32_t reset) {
    return CascadedBody<double>(x, K, L, acc, history, position, reset);
}

ANALYSIS_EXPORT int32_t CxCascadedMovingAverageH(HostArrayHandle x, int32_t K, int32_t L, HostArrayHandle acc,
                                                 HostArrayHandle history, int32_t *position, int32_t reset) {
    return CascadedBody<complexnum>(x, K, L, acc, history, position, reset);
}

ANALYSIS_EXPORT int32_t ReDecimatedMovingAverageH(HostArrayHandle x, int32_t D, double *acc, int32_t *count,
                                                  int32_t reset, int32_t *outCount) {
    // No array is resized and no frame is set up; the number the core leaves in oc reaches the
    // caller through outCount.
    const auto in = ReadInput1D<double>(x);
    StateCell<double> a(acc, 0.0);
    StateCell<int32_t> c(count, 0), oc(outCount, 0);
    return zmReDecimatedMovingAverage(in.data, Count(in.count), D, &a.v, &c.v, reset, &oc.v);
}

ANALYSIS_EXPORT int32_t CxDecimatedMovingAverageH(HostArrayHandle x, int32_t D, AnalysisComplex *acc,
                                                  int32_t *count, int32_t reset, int32_t *outCount) {
    const auto in = ReadInput1D<complexnum>(x);
    // The complex form differs in the accumulator, which carries a real and an imaginary part and
    // starts from zero in both if acc is null.
    StateCell<complexnum> a(acc, complexnum{0.0, 0.0});
    StateCell<int32_t> c(count, 0), oc(outCount, 0);
    return zmCxDecimatedMovingAverage(in.data, Count(in.count), D, &a.v, &c.v, reset, &oc.v);
}
