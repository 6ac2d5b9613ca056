// The start the one-dimensional transform heads share: the input, the
// transform length, and the FFT table of that length kept for the call site.
#pragma once

#include <cstdint>

#include "boundary/frame.h"
#include "boundary/fft_callsite.h"

template <class T>
struct Signal {
    InArray<T> in;
    int32_t n = 0;               // the transform length (in.count for a whole-signal head)
    FFTTable *table = nullptr;   // the kept table of length n, set by KeepSignalTable
};

// Reads the 1-D input x into *s, n its length; an empty or missing input is
// refused.
template <class T>
errnum ReadSignal(HostArrayHandle x, Signal<T> *s) {
    s->in = ReadInput1D<T>(x);
    if (s->in.empty()) return kErrEmptyInput;
    s->n = static_cast<int32_t>(s->in.count);
    return kOk;
}

// Makes sure the call site keeps the table of the signal's length n.
template <class T>
errnum KeepSignalTable(InstanceCell *cell, bool idp, Signal<T> *s) {
    return EnsureHeadTable(cell, idp, s->n, &s->table);
}

// ReadSignal, then KeepSignalTable: the input is read and checked before any
// table work.
template <class T>
errnum ReadSignalKeepTable(HostArrayHandle x, InstanceCell *cell, bool idp, Signal<T> *s) {
    const errnum rc = ReadSignal(x, s);
    return rc != 0 ? rc : KeepSignalTable(cell, idp, s);
}
