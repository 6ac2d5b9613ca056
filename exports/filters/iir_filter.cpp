// Heads of the IIR filtering family: direct form with two histories or one,
// cascades of second- or fourth-order stages, one sample at a time, and
// forward-backward (zero-phase) filtering. The histories are host arrays
// that the caller keeps between calls; a history of the wrong length is
// resized and every history of the call cleared.
#include <cstring>

#include "exports/head_kit.h"
#include "filters/iir_filter.h"
#include "transforms/iir.h"

namespace {

using kit::Count;
using kit::ReadInt;

template <class T>
constexpr int32_t Code() {
    return HostElement<T>::code;
}

// Only the exact value 1 continues, whereas ResetFlag accepts any nonzero value. A flag of 2
// therefore means "do not continue" here and "reset" there. A null pointer starts afresh here but
// keeps the state there.
bool ContinueFlag(const uint8_t *p) { return p != nullptr && *p == 1; }
bool ResetFlag(const uint8_t *p) { return p != nullptr && *p != 0; }

template <class T>
int64_t Length(HostArrayHandle h) {
    return ReadInput1D<T>(h).count;
}

// Looks the pointer up from the handle on every call, so callers use it after Fit, when the array
// has its final length.
template <class T>
T *Data(HostArrayHandle h) {
    return static_cast<T *>(HostData(h, Code<T>(), 1));
}

template <class T>
void Empty(HostArrayHandle h) {
    EmptyHostArray(h, Code<T>(), 1);
}

// Brings a history to len values; a resize sets *clear. Returns the host's
// status (a null handle cannot be resized: -20001).
template <class T>
int32_t Fit(HostArrayHandle h, int64_t len, bool *clear) {
    // A matching length leaves *clear alone, and no path lowers it. One flag can therefore be
    // passed through several Fit calls and ends up true if at least one history had to change.
    if (Length<T>(h) == len) return 0;
    *clear = true;
    if (h == nullptr) return kErrNoMemory;
    HostArrayHandle local = h;
    return ResizeHostArray(&local, Code<T>(), 1, len, 1);
}

// Tolerates a missing buffer and a zero length, as happens with a single coefficient, which needs
// no history. All-zero bytes represent 0.0, so memset serves the real and the complex type alike.
template <class T>
void Zero(HostArrayHandle h, int64_t len) {
    T *p = Data<T>(h);
    if (p != nullptr && len > 0) std::memset(static_cast<void *>(p), 0, static_cast<size_t>(len) * sizeof(T));
}

// The direct-form cores under one name per element type.
errnum DirectCore(double *x, sizenum n, const double *a, double *yh, sizenum na, const double *b, double *xh,
                  sizenum nb) {
    // The signal is passed as both input and output, so filtering happens in place and the
    // caller's block is overwritten. The two overloads below do the same.
    return zmIIRFilter(x, n, a, yh, na, b, xh, nb, x);
}
errnum DirectCore(complexnum *x, sizenum n, const double *a, complexnum *yh, sizenum na, const double *b,
                  complexnum *xh, sizenum nb) {
    return zmCxSigIIRFilter(x, n, a, yh, na, b, xh, nb, x);
}
errnum DirectCore(complexnum *x, sizenum n, const complexnum *a, complexnum *yh, sizenum na, const complexnum *b,
                  complexnum *xh, sizenum nb) {
    return zmCxIIRFilter(x, n, a, yh, na, b, xh, nb, x);
}

// Here too the signal is both source and destination. The overload is picked by signal type alone,
// since the coefficients in the cluster are real.
errnum CascadeCore(double *x, sizenum n, IIRFilterCluster *c) { return zmIIRFilter2(x, n, c, x); }
errnum CascadeCore(complexnum *x, sizenum n, IIRFilterCluster *c) { return zmCxSigIIRFilter2(x, n, c, x); }

// Two histories in the signal's type (error out-parameter form).
template <class S, class C>
int32_t TwoHistories(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b, HostArrayHandle xh,
                     HostArrayHandle yh, const uint8_t *cont, int32_t *error) {
    // The dummy lets the body write err unconditionally even when the caller passes no error
    // pointer.
    int32_t dummy = 0;
    int32_t &err = error != nullptr ? *error : dummy;
    err = 0;
    const auto X = ReadInput1D<S>(x);
    // The filter code travels through err, while the return value is reserved for the host's
    // status. That is why this path sets an error and still returns 0.
    if (X.empty()) return err = kErrEmptyInput, 0;
    const auto A = ReadInput1D<C>(a);
    const auto B = ReadInput1D<C>(b);
    const bool haveA = !A.empty(), haveB = !B.empty();
    // Without b nothing can be filtered. If a is missing as well, the signal passes through
    // unchanged and the call succeeds; a alone is a mismatch, and x is emptied.
    if (!haveB) {
        if (haveA) {
            err = kErrSizeMismatch;
            Empty<S>(x);
        }
        return 0;
    }
    bool clear = !ContinueFlag(cont);
    // The x-history holds one value fewer than there are b coefficients: three coefficients need
    // two past inputs.
    int32_t st = Fit<S>(xh, B.count - 1, &clear);
    if (st != 0) return Empty<S>(xh), err = kErrNoMemory, st;
    // Without a the filter has no feedback, so the y-history is neither resized nor cleared.
    if (haveA) {
        st = Fit<S>(yh, A.count - 1, &clear);
        if (st != 0) return Empty<S>(yh), err = kErrNoMemory, st;
    }
    // Clearing waits until both lengths are settled. If a grows from 3 to 4 coefficients while b
    // stays the same, only yh is resized, yet xh must be zeroed too, or old inputs would be
    // combined with an empty output history.
    if (clear) {
        Zero<S>(xh, B.count - 1);
        if (haveA) Zero<S>(yh, A.count - 1);
    }
    // The history pointers are fetched only now, after the resizes. A missing a is passed as null
    // pointers with a count of 0.
    const errnum rc = DirectCore(X.data, Count(X.count), haveA ? A.data : nullptr, haveA ? Data<S>(yh) : nullptr,
                                 Count(A.count), B.data, Data<S>(xh), Count(B.count));
    err = rc;
    // Any nonzero code empties the signal, so a partly filtered block is not left behind. The
    // histories are not emptied on this path.
    if (rc != 0) Empty<S>(x);
    return 0;
}

// One history: the x-history (nb - 1) followed by the y-history (na - 1).
template <class S>
errnum OneHistoryRun(S *x, sizenum n, const double *a, int64_t na, const double *b, int64_t nb, HostArrayHandle state,
                     bool clear) {
    // With nb = 3 and na = 3 the state holds 2 + 2 = 4 values. With na = 0 it holds just the 2
    // past inputs, because the inner test keeps na - 1 from going negative.
    const int64_t len = nb - 1 + (na >= 1 ? na - 1 : 0);
    if (len > INT32_MAX) return kErrNoMemory;
    // clear is a by-value parameter that Fit may raise, so a resized state is zeroed even when the
    // caller asked to continue. The host's own status is folded into kErrNoMemory here.
    if (Fit<S>(state, len, &clear) != 0) return kErrNoMemory;
    if (clear) Zero<S>(state, len);
    S *s = Data<S>(state);
    // The y-history begins right after the nb - 1 inputs, at s[2] for nb = 3. The null test avoids
    // offsetting a null pointer when there is no state buffer.
    return DirectCore(x, n, na >= 1 ? a : nullptr, na >= 1 && s != nullptr ? s + (nb - 1) : nullptr, Count(na), b, s,
                      Count(nb));
}

template <class S>
int32_t OneHistory(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b, HostArrayHandle state,
                   const uint8_t *cont) {
    const auto X = ReadInput1D<S>(x);
    // An empty block leaves the state as it was: nothing was filtered.
    if (X.empty()) return kErrEmptyInput;
    const auto A = ReadInput1D<double>(a);
    const auto B = ReadInput1D<double>(b);
    errnum rc;
    if (B.empty())
        rc = A.empty() ? kOk : kErrSizeMismatch;
    else
        rc = OneHistoryRun(X.data, Count(X.count), A.data, A.count, B.data, B.count, state, !ContinueFlag(cont));
    // Failure empties the signal and the state together. A later call that needs a non-empty state
    // then finds the wrong length, resizes it and starts from zeros.
    if (rc != 0) {
        Empty<S>(state);
        Empty<S>(x);
    }
    return rc;
}

// Stage order m of cascade structure 0 or 1 (0 for any other value).
int StageOrder(int32_t structure) { return structure == 0 ? 2 : (structure == 1 ? 4 : 0); }

// A cascade over n samples in place: the state brought to (na / m) m values
// (a resize clears it), then the kernel. *hostStatus receives the status of
// a failed resize.
template <class S>
errnum CascadeRun(S *x, sizenum n, int m, const InArray<double> &A, const InArray<double> &B, HostArrayHandle state,
                  bool clear, int32_t *hostStatus) {
    // Rounds down to whole stages: 9 coefficients with m = 4 give 8 state values.
    const int64_t len = (A.count / m) * m;
    const int32_t st = Fit<S>(state, len, &clear);
    if (st != 0) {
        *hostStatus = st;
        // The caller gets both results: the code as the return value and the host's status through
        // the pointer, and each head decides which one to report.
        return kErrNoMemory;
    }
    IIRFilterCluster c{};
    // Type and order are derived from the stage size and coefficient count, not from the original
    // design. For 8 coefficients, m = 2 gives type 0 and order 8, while m = 4 gives type 2 and
    // order 4.
    c.type = m == 2 ? 0 : 2;
    c.order = m == 2 ? Count(A.count) : Count(A.count >> 1);
    // Unlike the direct form, the state is not zeroed here; the request to clear it is handed to
    // the kernel in this field.
    c.reset = clear ? 1 : 0;
    c.na = Count(A.count);
    c.a = A.data;
    c.nb = Count(B.count);
    c.b = B.data;
    c.nstate = Count(len);
    c.state = Data<S>(state);
    return CascadeCore(x, n, &c);
}

template <class S>
int32_t CascadeHead(HostArrayHandle x, const int32_t *structure, HostArrayHandle a, HostArrayHandle b,
                    HostArrayHandle state, const uint8_t *cont, int32_t *error) {
    int32_t dummy = 0;
    int32_t &err = error != nullptr ? *error : dummy;
    err = 0;
    const auto X = ReadInput1D<S>(x);
    if (X.empty()) return err = kErrEmptyInput, 0;
    // The fallback of -1 is not a valid structure, so it yields stage order 0 and ends in
    // kErrSelector on the next line, with x untouched.
    const int m = StageOrder(ReadInt(structure, -1));
    if (m == 0) return err = kErrSelector, 0;
    const auto A = ReadInput1D<double>(a);
    const auto B = ReadInput1D<double>(b);
    if (A.empty() && B.empty()) return 0;
    // A cascade needs both coefficient sets, so a missing a is an error here, whereas the direct
    // form accepts it.
    if (A.empty() || B.empty()) {
        err = kErrSizeMismatch;
        Empty<S>(x);
        return 0;
    }
    int32_t host = 0;
    const errnum rc = CascadeRun(X.data, Count(X.count), m, A, B, state, !ContinueFlag(cont), &host);
    // A host failure is handled before the filter code: the state is emptied, x is kept, and the
    // status is returned next to kErrNoMemory in err.
    if (host != 0) {
        Empty<S>(state);
        err = kErrNoMemory;
        return host;
    }
    err = rc;
    if (rc != 0) Empty<S>(x);
    return 0;
}

template <class S>
int32_t PointHead(S *sample, int32_t structure, HostArrayHandle a, HostArrayHandle b, HostArrayHandle state,
                  const uint8_t *reset) {
    // The filter runs on a local copy, so the caller's sample changes only once the outcome is
    // known. With a null sample a zero is filtered, which still advances the state.
    S v{};
    if (sample != nullptr) v = *sample;
    const auto A = ReadInput1D<double>(a);
    const auto B = ReadInput1D<double>(b);
    const bool clear = ResetFlag(reset);
    errnum rc = kOk;
    // Stays false when there are no coefficients to apply; the sample then keeps its value and the
    // call returns kOk.
    bool ran = false;
    // Structures 0 and 1 are cascades of second- and fourth-order stages, 2 is the direct form
    // with feedback, and 3 is the direct form using b only.
    if (structure == 0 || structure == 1) {
        if (A.empty() != B.empty()) {
            rc = kErrSizeMismatch;
        } else if (!A.empty()) {
            // Receives the host's status because CascadeRun requires a target, but this head
            // reports only rc.
            int32_t host = 0;
            rc = CascadeRun(&v, 1, StageOrder(structure), A, B, state, clear, &host);
            ran = true;
        }
    } else if (structure == 2 || structure == 3) {
        const bool direct = structure == 2;
        if (B.empty()) {
            rc = (!A.empty()) ? kErrSizeMismatch : kOk;
        } else {
            // Structure 3 passes a count of 0 for a, so the feedback coefficients are ignored and
            // the state shrinks to b's history.
            rc = OneHistoryRun(&v, 1, A.data, direct ? A.count : 0, B.data, B.count, state, clear);
            ran = true;
        }
    } else {
        rc = kErrSelector;
    }
    // On failure the state is emptied and the sample set to zero, so the unfiltered input cannot
    // be mistaken for output.
    if (rc != 0) {
        Empty<S>(state);
        if (sample != nullptr) *sample = S{};
    } else if (ran && sample != nullptr) {
        *sample = v;
    }
    return rc;
}

}  // namespace

ANALYSIS_EXPORT int32_t IIR_Filter(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b, HostArrayHandle xHistory,
                                   HostArrayHandle yHistory, uint8_t *cont, int32_t *error) {
    return TwoHistories<double, double>(x, a, b, xHistory, yHistory, cont, error);
}

ANALYSIS_EXPORT int32_t CxSigIIR_Filter(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b,
                                        HostArrayHandle xHistory, HostArrayHandle yHistory, uint8_t *cont,
                                        int32_t *error) {
    return TwoHistories<complexnum, double>(x, a, b, xHistory, yHistory, cont, error);
}

ANALYSIS_EXPORT int32_t CxIIR_Filter_H(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b,
                                       HostArrayHandle xHistory, HostArrayHandle yHistory, uint8_t *cont,
                                       int32_t *error) {
    return TwoHistories<complexnum, complexnum>(x, a, b, xHistory, yHistory, cont, error);
}

// Complex coefficients turn a real signal into a complex one, so the result cannot overwrite x and
// goes to a separate y. The x-history is accordingly real and the y-history complex. The code is
// the return value.
ANALYSIS_EXPORT int32_t CxIIRReSig_Filter_H(HostArrayHandle x, HostArrayHandle y, HostArrayHandle a,
                                            HostArrayHandle b, HostArrayHandle xHistory, HostArrayHandle yHistory,
                                            uint8_t *cont) {
    const auto X = ReadInput1D<double>(x);
    const auto A = ReadInput1D<complexnum>(a);
    const auto B = ReadInput1D<complexnum>(b);
    errnum rc = kOk;
    if (X.empty()) {
        rc = kErrEmptyInput;
    } else if (B.empty()) {
        // Both empty: nothing to filter, y is left as it was.
        if (A.empty()) return kOk;
        rc = kErrSizeMismatch;
    } else {
        bool clear = !ContinueFlag(cont);
        if (Fit<double>(xHistory, B.count - 1, &clear) != 0) {
            Empty<double>(xHistory);
            rc = kErrNoMemory;
        } else if (!A.empty() && Fit<complexnum>(yHistory, A.count - 1, &clear) != 0) {
            Empty<complexnum>(yHistory);
            rc = kErrNoMemory;
        } else {
            // Runs after both Fit calls, since either of them may have raised clear.
            if (clear) {
                Zero<double>(xHistory, B.count - 1);
                if (!A.empty()) Zero<complexnum>(yHistory, A.count - 1);
            }
            HostArrayHandle local = y;
            // y is sized to one output per input sample, and only after the histories are ready.
            if (y == nullptr || ResizeHostArray(&local, kTypeComplex64, 1, X.count, 1) != 0) {
                rc = kErrNoMemory;
            } else {
                rc = zmCxIIRReSigFilter(X.data, Count(X.count), A.empty() ? nullptr : A.data,
                                        A.empty() ? nullptr : Data<complexnum>(yHistory), Count(A.count), B.data,
                                        Data<double>(xHistory), Count(B.count), Data<complexnum>(y));
            }
        }
    }
    // Only negative codes empty y; a positive code is returned with the output left in place.
    if (rc < 0) Empty<complexnum>(y);
    return rc;
}

ANALYSIS_EXPORT int32_t IIR_Filter_OneState(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b,
                                            HostArrayHandle state, uint8_t *cont) {
    return OneHistory<double>(x, a, b, state, cont);
}

ANALYSIS_EXPORT int32_t CxSigIIR_Filter_OneState(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b,
                                                 HostArrayHandle state, uint8_t *cont) {
    return OneHistory<complexnum>(x, a, b, state, cont);
}

ANALYSIS_EXPORT int32_t IIR_Filter2(HostArrayHandle x, int32_t *structure, HostArrayHandle a, HostArrayHandle b,
                                    HostArrayHandle state, uint8_t *cont, int32_t *error) {
    return CascadeHead<double>(x, structure, a, b, state, cont, error);
}

ANALYSIS_EXPORT int32_t CxSigIIR_Filter2(HostArrayHandle x, int32_t *structure, HostArrayHandle a, HostArrayHandle b,
                                         HostArrayHandle state, uint8_t *cont, int32_t *error) {
    return CascadeHead<complexnum>(x, structure, a, b, state, cont, error);
}

ANALYSIS_EXPORT int32_t IIR_Filter_PtbyPt(double *sample, int32_t structure, HostArrayHandle a, HostArrayHandle b,
                                          HostArrayHandle state, uint8_t *reset) {
    return PointHead<double>(sample, structure, a, b, state, reset);
}

// The structure numbers and reset rule are the same as for the real version; the state holds
// complex values.
ANALYSIS_EXPORT int32_t CxSigIIR_Filter_PtbyPt(AnalysisComplex *sample, int32_t structure, HostArrayHandle a,
                                               HostArrayHandle b, HostArrayHandle state, uint8_t *reset) {
    return PointHead<complexnum>(sample, structure, a, b, state, reset);
}

// Each direction has its own pair of histories, and all of them use the same length rule as the
// one-way filter. A nonzero keep continues from them, zero starts afresh.
ANALYSIS_EXPORT int32_t zeroPhaseFiltH(HostArrayHandle x, HostArrayHandle a, HostArrayHandle b,
                                       HostArrayHandle fwdXHistory, HostArrayHandle bwdXHistory,
                                       HostArrayHandle fwdYHistory, HostArrayHandle bwdYHistory, int32_t keep) {
    const auto X = ReadInput1D<double>(x);
    if (X.empty()) return kErrEmptyInput;
    const auto A = ReadInput1D<double>(a);
    const auto B = ReadInput1D<double>(b);
    if (B.empty()) return A.empty() ? kOk : kErrSizeMismatch;
    const bool haveA = !A.empty();
    bool clear = keep == 0;
    // Each Fit runs only if the previous ones succeeded, so st keeps the first failure. The shared
    // flag means that resizing one history clears the others as well.
    int32_t st = Fit<double>(fwdXHistory, B.count - 1, &clear);
    if (st == 0) st = Fit<double>(bwdXHistory, B.count - 1, &clear);
    if (st == 0 && haveA) st = Fit<double>(fwdYHistory, A.count - 1, &clear);
    if (st == 0 && haveA) st = Fit<double>(bwdYHistory, A.count - 1, &clear);
    // The host's status is returned as it is, not translated into kErrNoMemory.
    errnum rc = st;
    if (st == 0) {
        if (clear) {
            Zero<double>(fwdXHistory, B.count - 1);
            Zero<double>(bwdXHistory, B.count - 1);
            if (haveA) {
                Zero<double>(fwdYHistory, A.count - 1);
                Zero<double>(bwdYHistory, A.count - 1);
            }
        }
        rc = zmZeroPhaseFilt(X.data, Count(X.count), haveA ? A.data : nullptr,
                             haveA ? Data<double>(fwdYHistory) : nullptr, haveA ? Data<double>(bwdYHistory) : nullptr,
                             Count(A.count), B.data, Data<double>(fwdXHistory), Data<double>(bwdXHistory),
                             Count(B.count), X.data);
    }
    // All four histories are emptied, including the y pair when a is absent. The signal is not
    // emptied here.
    if (rc != 0) {
        for (HostArrayHandle h : {fwdXHistory, bwdXHistory, fwdYHistory, bwdYHistory}) Empty<double>(h);
    }
    return rc;
}

// The structure pointer goes to the core unread, so this head does no selector check of its own.
ANALYSIS_EXPORT int32_t zeroPhaseCascadeFiltH(HostArrayHandle x, int32_t *structure, HostArrayHandle a,
                                              HostArrayHandle b, HostArrayHandle fwdState, HostArrayHandle bwdState,
                                              int32_t keep) {
    const auto X = ReadInput1D<double>(x);
    if (X.empty()) return kErrEmptyInput;
    const auto A = ReadInput1D<double>(a);
    const auto B = ReadInput1D<double>(b);
    if (A.empty() && B.empty()) return kOk;
    if (A.empty() || B.empty()) return kErrSizeMismatch;
    bool clear = keep == 0;
    // The state length is the full count of a, without the rounding to whole stages that
    // CascadeRun applies.
    int32_t st = Fit<double>(fwdState, A.count, &clear);
    if (st == 0) st = Fit<double>(bwdState, A.count, &clear);
    // A failed resize returns at once and leaves both states as the host left them.
    if (st != 0) return st;
    if (clear) {
        Zero<double>(fwdState, A.count);
        Zero<double>(bwdState, A.count);
    }
    // One count serves three purposes in the call below: the length of a and of both states, which
    // Fit has just made equal.
    const sizenum na = Count(A.count);
    return zmZeroPhaseCascadeFilt(X.data, Count(X.count), structure, A.data, na, B.data, Count(B.count),
                                  Data<double>(fwdState), na, Data<double>(bwdState), na, X.data);
}
