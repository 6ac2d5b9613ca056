// Heads of rational resampling: real and complex, one channel or a matrix
// of channels sharing one phase and one history count.
#include "exports/head_kit.h"
#include "resample/rational.h"

namespace {

using kit::Count;
using kit::ReadInt;

// Checks the arguments, fits the history and Y arrays to the call and runs one of four cores,
// chosen by element type and channel layout; the exports below differ only in the template
// arguments they pass. Phase and history count are copied into locals that the core advances, and
// a guard object stores them back on each exit. The order of steps matters: the history is sized
// before its capacity is checked, the output count is derived from the carried count plus the new
// samples, and the pointers to Y and history are taken after the last resize.
template <class T, bool Multi>
errnum RationalBody(Frame &f, HostArrayHandle X, int32_t L, int32_t M, int32_t reset, int32_t *phase,
                    HostArrayHandle filter, HostArrayHandle history, int32_t *historyCount, HostArrayHandle Y) {
    constexpr int32_t rank = Multi ? 2 : 1;
    const int iy = f.output(Y, HostElement<T>::code, rank);
    const int ih = f.output(history, HostElement<T>::code, rank);
    int32_t p = ReadInt(phase, 0);
    int32_t H = ReadInt(historyCount, 0);
    // The caller's phase and count follow the call, also when it fails
    // after the core has moved them.
    struct WriteBack {
        int32_t *phase, *count, *p, *H;
        // p and H are declared before this guard, so they are still alive when its destructor
        // runs, after the return code has been computed. A reset followed by a later error, such
        // as an output count that does not fit, therefore stores a count of 0.
        ~WriteBack() {
            if (phase != nullptr) *phase = *p;
            if (count != nullptr) *count = *H;
        }
    } writeBack{phase, historyCount, &p, &H};
    if (p < 0 || H < 0) return kErrNegativeOrder;
    if (M < 1 || L < 1) return kErrNotPositive;
    const auto h = ReadInput1D<double>(filter);
    const sizenum nf = Count(h.count);
    const int64_t C = RationalHistoryCapacity(nf, L);

    sizenum channels = 1;
    sizenum n = 0;
    const T *x = nullptr;
    if constexpr (Multi) {
        const auto in = ReadInput2D<T>(X);
        channels = in.rows > 0 ? in.rows : 0;
        n = in.cols > 0 ? in.cols : 0;
        x = in.data;
        const auto held = ReadInput2D<T>(history);
        const int32_t heldRows = held.rows > 0 ? held.rows : 0;
        // A continued history must have one row per channel: 2 input rows against 3 held rows are
        // refused. A zero on either side passes, and a reset skips the test because the history is
        // resized below.
        if (reset == 0 && channels != 0 && heldRows != 0 && channels != heldRows) return kErrSizeMismatch;
        // A matrix history without rows is sized even when no reset is asked for. The one-channel
        // branch resizes only on reset and leaves a missing history to the capacity check further
        // down.
        if (reset != 0 || heldRows == 0) {
            if (f.resize(ih, channels, channels == 0 ? 0 : C) != kOk) return kErrNoMemory;
            if (reset != 0) {
                H = 0;
            } else if (H > 0) {
                return kErrNegativeOrder;   // a fresh history holds nothing
            }
        }
    } else {
        const auto in = ReadInput1D<T>(X);
        n = Count(in.count);
        x = in.data;
        if (reset != 0) {
            if (f.resize(ih, C) != kOk) return kErrNoMemory;
            H = 0;
        }
    }
    const auto held = Multi ? ReadInput2D<T>(history) : ReadInput1D<T>(history);
    const sizenum capacity = Multi ? (held.cols > 0 ? held.cols : 0) : Count(held.count);
    // The count comes from the caller, so it is held against the array's actual size: a count of 5
    // with room for 4 is refused before the core sees it.
    if (H > capacity) return kErrNegativeOrder;

    int32_t N = 0;
    // The sum is formed in 64 bits because carried and new samples together can exceed int32; only
    // N itself has to fit.
    if (RationalOutputCount(static_cast<int64_t>(H) + n, L, M, p, nf, &N) != kOk) return kErrOverflow;
    if (N > 0) {
        if (f.resize(iy, Multi ? channels : N, N) != kOk) return kErrNoMemory;
    } else if (Multi) {
        // With nothing to output, Y keeps its rows and gets zero columns, or is emptied if that
        // shape cannot be set. Neither case ends the call, as the core still has to run on the new
        // samples.
        if (f.resize(iy, channels, 0) != kOk) f.empty(iy);
    } else {
        f.empty(iy);
    }
    T *y = f.data<T>(iy);
    T *hist = Multi ? ReadInput2D<T>(history).data : ReadInput1D<T>(history).data;
    if constexpr (Multi) {
        // Element size tells real from complex, and the branch not taken is never instantiated, so
        // each core is compiled only against its own pointer type.
        if constexpr (sizeof(T) == sizeof(double)) {
            return zmRationalResampleMultiCh(x, n, channels, L, M, &p, h.data, nf, hist, capacity, &H, y, N);
        } else {
            return zmCxRationalResampleMCh(x, n, channels, L, M, &p, h.data, nf, hist, capacity, &H, y, N);
        }
    } else {
        if constexpr (sizeof(T) == sizeof(double)) {
            return zmRationalResample(x, n, L, M, &p, h.data, nf, hist, capacity, &H, y, N);
        } else {
            return zmCxRationalResample(x, n, L, M, &p, h.data, nf, hist, capacity, &H, y, N);
        }
    }
}

}  // namespace

ANALYSIS_EXPORT int32_t RationalResample_H(HostArrayHandle X, int32_t L, int32_t M, int32_t reset, int32_t *phase,
                                           HostArrayHandle filter, HostArrayHandle history, int32_t *history_count,
                                           HostArrayHandle Y) {
    return CodeHead([&](Frame &f) -> errnum {
        return RationalBody<double, false>(f, X, L, M, reset, phase, filter, history, history_count, Y);
    });
}

ANALYSIS_EXPORT int32_t CxRationalResample_H(HostArrayHandle X, int32_t L, int32_t M, int32_t reset, int32_t *phase,
                                             HostArrayHandle filter, HostArrayHandle history,
                                             int32_t *history_count, HostArrayHandle Y) {
    return CodeHead([&](Frame &f) -> errnum {
        return RationalBody<complexnum, false>(f, X, L, M, reset, phase, filter, history, history_count, Y);
    });
}

ANALYSIS_EXPORT int32_t RationalResampleMultiCh_H(HostArrayHandle X, int32_t L, int32_t M, int32_t reset,
                                                  int32_t *phase, HostArrayHandle filter, HostArrayHandle history,
                                                  int32_t *history_count, HostArrayHandle Y) {
    return CodeHead([&](Frame &f) -> errnum {
        return RationalBody<double, true>(f, X, L, M, reset, phase, filter, history, history_count, Y);
    });
}

ANALYSIS_EXPORT int32_t CxRationalResampleMCh_H(HostArrayHandle X, int32_t L, int32_t M, int32_t reset,
                                                int32_t *phase, HostArrayHandle filter, HostArrayHandle history,
                                                int32_t *history_count, HostArrayHandle Y) {
    return CodeHead([&](Frame &f) -> errnum {
        return RationalBody<complexnum, true>(f, X, L, M, reset, phase, filter, history, history_count, Y);
    });
}
