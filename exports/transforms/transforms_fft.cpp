// One- and two-dimensional FFT heads over host arrays. Each head checks its
// arguments, keeps the FFT table of its call site, sizes its output and hands
// plain pointers to the engine; it computes nothing beyond zero-padding,
// cutting and reordering. Forward transforms are unscaled, inverse ones scale
// by 1/n. On failure the output is emptied; a failed resize returns the
// host's own status.
#include <cstring>

#include "exports/head_kit.h"
#include "exports/transforms/transforms_head.h"
#include "fft/fft.h"
#include "boundary/fft_callsite.h"

namespace {

// Turns host array handles into checked plain pointers and runs one engine transform on them
// inside CodeHead, whose result is the head's status. The exported heads only fix the idp flag,
// the defaults and the element type, then call one shared body per kind of transform. A body
// registers its output with the frame before anything can fail, then checks the input; table,
// resize and engine call follow in an order that differs between bodies. The 1-D bodies carry
// input, length and table in a Signal<T>, and those with an offset go through ReadWindowKeepTable
// and Window.
constexpr HeadPolicy kFFTPolicy = kHostStatus;

// Size word of a 1-D input as the host wrote it (0 for a missing block).
int32_t SizeWord(HostArrayHandle h) {
    // The null test has to come first, because a missing block has no size word to read.
    const uint8_t *b = HostBlock(h);
    return b == nullptr ? 0 : ReadSizeWord(b, 0);
}

// The heads that transform `length` elements from `offset` on: reads and
// checks x, offset and length, then keeps the table of `length` (s->n).
template <class T>
errnum ReadWindowKeepTable(HostArrayHandle x, int32_t offset, int32_t length, InstanceCell *cell, bool idp,
                           Signal<T> *s) {
    s->in = ReadInput1D<T>(x);
    if (s->in.empty()) return kErrEmptyInput;
    // An offset equal to the count is refused too, so at least one input element lies in the
    // window: for a count of 8, offsets 0 to 7 pass. Window relies on this for a positive number
    // of available elements.
    if (offset < 0 || offset >= s->in.count) return kErrIndexOutOfRange;
    // Only the lower bound is tested. A length that runs past the end of the input is legal, since
    // Window fills the gap with zeros.
    if (length < 1) return kErrTransformLength;
    // n is the requested length here, not the input count as in ReadSignal. It must be set before
    // KeepSignalTable, which picks the table by s->n.
    s->n = length;
    return KeepSignalTable(cell, idp, s);
}

// The s.n elements from `offset` on, zero-padded past the end of the input:
// *src points into the input where it is long enough, else into *pad.
template <class T>
errnum Window(const Signal<T> &s, int32_t offset, Scratch<T> *pad, const T **src) {
    // For a count of 10 and an offset of 6, avail is 4. With s.n = 4 or less *src stays inside the
    // input; with s.n = 8 four elements are copied and four zeros appended.
    const int64_t avail = s.in.count - offset;
    *src = s.in.data + offset;
    // Nothing is allocated or copied in this case, so *src is the host's own memory and must only
    // be read.
    if (s.n <= avail) return kOk;
    // The buffer belongs to the caller because *src may point into it after the return. The
    // caller's Scratch has to live until the transform has run.
    const errnum rc = pad->alloc(s.n);
    if (rc != 0) return rc;
    std::memcpy(static_cast<void *>(pad->get()), *src, static_cast<size_t>(avail) * sizeof(T));
    std::memset(static_cast<void *>(pad->get() + avail), 0, static_cast<size_t>(s.n - avail) * sizeof(T));
    *src = pad->get();
    return kOk;
}

// Transforms a real window into a full complex spectrum in two steps. The engine writes `length`
// packed real values, and UnpackHalfComplex then spreads them over the same array into `length`
// complex bins, centred or not according to shift. No second buffer is needed for the spectrum.
errnum ReFFT80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, bool idp, int32_t offset,
               int32_t length, int32_t shift) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        Signal<double> s;
        errnum rc = ReadWindowKeepTable(x, offset, length, cell, idp, &s);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, length)) != 0) return rc;
        // The pointer is taken after the resize, so that it refers to the block in its final size.
        complexnum *y = f.data<complexnum>(o);
        const double *src = nullptr;
        Scratch<double> pad;
        if ((rc = Window(s, offset, &pad, &src)) != 0) return rc;
        // Input step 1, output step 2: the packed values land in the real parts of y, every second
        // double, which is where UnpackHalfComplex picks them up.
        rc = zmReFFT(s.table, src, &y->re, 1, 2, length);
        if (rc == 0) UnpackHalfComplex(y, length, shift);
        return rc;
    });
}

// Transforms a complex window straight into the output and, when shift is nonzero, rotates the
// result so that bin 0 sits at index length/2. The window is built before the resize, so a failed
// pad allocation returns before the host is asked for memory.
errnum CxFFT80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, bool idp, int32_t offset,
               int32_t length, int32_t shift) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        Signal<complexnum> s;
        errnum rc = ReadWindowKeepTable(x, offset, length, cell, idp, &s);
        if (rc != 0) return rc;
        const complexnum *src = nullptr;
        Scratch<complexnum> pad;
        if ((rc = Window(s, offset, &pad, &src)) != 0) return rc;
        if ((rc = f.resize(o, length)) != 0) return rc;
        complexnum *y = f.data<complexnum>(o);
        // Real and imaginary parts are passed as separate pointers with step 2, which walks the
        // interleaved complex elements without splitting them into two arrays.
        rc = zmCxFFT(s.table, &src->re, &src->im, &y->re, &y->im, 2, 2, length);
        if (rc != 0 || !shift) return rc;
        // Centre: the last length/2 bins move to the front, the first
        // length - length/2 follow them.
        const int64_t h = length / 2, rest = length - h;
        // The first `rest` bins are saved because the moves below overwrite them. For length 5, h
        // is 2 and rest is 3: bins 0 1 2 are saved, 3 4 move to the front, and 0 1 2 return from
        // index 2 on, giving 3 4 0 1 2. For length 1, h is 0 and the order stays as it was.
        Scratch<complexnum> head;
        if ((rc = head.alloc(rest)) != 0) return rc;
        std::memcpy(static_cast<void *>(head.get()), y, static_cast<size_t>(rest) * sizeof(complexnum));
        std::memmove(static_cast<void *>(y), y + rest, static_cast<size_t>(h) * sizeof(complexnum));
        std::memcpy(static_cast<void *>(y + h), head.get(), static_cast<size_t>(rest) * sizeof(complexnum));
        return kOk;
    });
}

// Transforms the whole real signal and leaves the spectrum packed, n real values for n samples, so
// both steps are 1 and no unpacking follows. Here the output is sized before the table is fetched.
errnum ReFFTHC(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, bool idp) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        Signal<double> s;
        errnum rc = ReadSignal(x, &s);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, s.n)) != 0) return rc;
        if ((rc = KeepSignalTable(cell, idp, &s)) != 0) return rc;
        return zmReFFT(s.table, s.in.data, f.data<double>(o), 1, 1, s.n);
    });
}

// Takes a packed real spectrum of n values back to n real samples. It is the inverse partner of
// ReFFTHC and uses the same length and the same kind of table.
errnum InvReFFTHC(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell, bool idp) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        Signal<double> s;
        errnum rc = ReadSignal(y, &s);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, s.n)) != 0) return rc;
        if ((rc = KeepSignalTable(cell, idp, &s)) != 0) return rc;
        // The inverse real transform uses its input as working storage; give
        // it a copy so the caller's spectrum survives the call.
        Scratch<double> work;
        if ((rc = work.alloc(s.n)) != 0) return rc;
        std::memcpy(work.get(), s.in.data, static_cast<size_t>(s.n) * sizeof(double));
        return zmReInvFFT(s.table, work.get(), f.data<double>(o), 1, 1, s.n);
    });
}

// Folds n complex bins into n packed real values and inverts those. The packed buffer also serves
// as the working storage that the inverse real transform overwrites, so the caller's spectrum is
// left alone without a further copy as in InvReFFTHC.
errnum InvReFFT80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, bool idp, int32_t shift) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        Signal<complexnum> s;
        errnum rc = ReadSignalKeepTable(X, cell, idp, &s);
        if (rc != 0) return rc;
        Scratch<double> packed;
        if ((rc = packed.alloc(s.n)) != 0) return rc;
        if ((rc = f.resize(o, s.n)) != 0) return rc;
        PackHalfComplex(s.in.data, s.n, shift, packed.get());
        return zmReInvFFT(s.table, packed.get(), f.data<double>(o), 1, 1, s.n);
    });
}

// Inverts a complex spectrum, reading the caller's array directly when shift is 0 and a reordered
// copy otherwise.
errnum InvCxFFT80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, bool idp, int32_t shift) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        Signal<complexnum> s;
        errnum rc = ReadSignalKeepTable(X, cell, idp, &s);
        if (rc != 0) return rc;
        const int32_t n = s.n;
        if ((rc = f.resize(o, n)) != 0) return rc;
        const complexnum *src = s.in.data;
        // Declared outside the branch because src may point into it until the engine has finished.
        Scratch<complexnum> natural;
        if (shift) {
            // Undo the centring: elements n/2..n-1 first, then 0..n/2-1.
            if ((rc = natural.alloc(n)) != 0) return rc;
            // h must be n/2 rounded down to match CxFFT80. For n = 5 the centred input 3 4 0 1 2
            // has bin 0 at index 2; copying three elements from there and then the first two gives
            // 0 1 2 3 4.
            const int64_t h = n / 2;
            std::memcpy(static_cast<void *>(natural.get()), src + h, static_cast<size_t>(n - h) * sizeof(complexnum));
            std::memcpy(static_cast<void *>(natural.get() + (n - h)), src, static_cast<size_t>(h) * sizeof(complexnum));
            src = natural.get();
        }
        complexnum *y = f.data<complexnum>(o);
        return zmCxInvFFT(s.table, &src->re, &src->im, &y->re, &y->im, 2, 2, n);
    });
}

// Two-dimensional forward heads; T is double or complexnum.
template <class T>
errnum FFT2D(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows, int32_t cols, int32_t shift,
             HostArrayHandle out, InstanceCell *colsCell, InstanceCell *rowsCell, bool idp) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output2D<complexnum>(out);
        const InArray<T> in = ReadInput2D<T>(x);
        if (in.empty()) return kErrEmptyInput;
        if (colOffset >= in.cols || rowOffset >= in.rows) return kErrIndexOutOfRange;
        if (rows < 1 || cols < 1) return kErrSizeMismatch;
        // The product is formed in 64 bits, since 65536 by 32768 is 2147483648 and would overflow
        // an int32_t. That size is refused, being one above INT32_MAX.
        if (static_cast<int64_t>(rows) * cols > INT32_MAX) return kErrNoMemory;
        FFTTable *colsTable = nullptr, *rowsTable = nullptr;
        // The tables are made for the requested output size, not for the size of the input. The
        // length cols goes with colsCell and rows with rowsCell, so swapping one pair breaks any
        // output that is not square.
        errnum rc = EnsureHeadTables2D(colsCell, rowsCell, idp, cols, rows, &colsTable, &rowsTable);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, rows, cols)) != 0) return rc;
        complexnum *y = f.data<complexnum>(o);
        // The element size tells double from complexnum at compile time, and only the branch whose
        // engine call accepts T's pointer is instantiated. The input's own size and the offsets
        // are passed; the output size reaches the engine through the two tables.
        if constexpr (sizeof(T) == sizeof(complexnum))
            return zmCxFFT2D(colsTable, rowsTable, in.data, in.rows, in.cols, rowOffset, colOffset, shift, y);
        else
            return zmReFFT2D(colsTable, rowsTable, in.data, in.rows, in.cols, rowOffset, colOffset, shift, y);
    });
}

// Two-dimensional inverse heads; T (the output element) is double or complexnum.
template <class T>
errnum InvFFT2D(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *colsCell,
                InstanceCell *rowsCell, bool idp) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output2D<T>(out);
        const InArray<complexnum> in = ReadInput2D<complexnum>(X);
        if (in.empty()) return kErrEmptyInput;
        FFTTable *colsTable = nullptr, *rowsTable = nullptr;
        // There is no window here: the input's full size sets the tables and the output alike.
        errnum rc = EnsureHeadTables2D(colsCell, rowsCell, idp, in.cols, in.rows, &colsTable, &rowsTable);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, in.rows, in.cols)) != 0) return rc;
        T *y = f.data<T>(o);
        // T picks the output type only; the spectrum is complex in both branches.
        if constexpr (sizeof(T) == sizeof(complexnum))
            return zmCxInvFFT2D(colsTable, rowsTable, in.data, shift, y);
        else
            return zmReInvFFT2D(colsTable, rowsTable, in.data, shift, y);
    });
}

}  // namespace

// ---------------------------------------------------------------- call sites

// The host releases an _IDP transform call site: both kept tables are given
// back, the record freed and the cell cleared; a cell holding null is left
// alone. Always 0.
ANALYSIS_EXPORT int32_t TransformUnreserveProc(InstanceCell *cell) { return ReleaseTransformInstance(cell); }

// ---------------------------------------------------------------- 1-D, plain

ANALYSIS_EXPORT int32_t ReKWFFTH80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset,
                                   int32_t length, int32_t shift) {
    // With idp false the cell is used as a plain table cell; the _IDP twin differs only in passing
    // true.
    return ReFFT80(x, out, cell, false, offset, length, shift);
}

// Whole-signal form, in natural bin order. For a missing block SizeWord gives length 0, but
// ReadWindowKeepTable checks for an empty input before it checks the length, so the caller gets
// kErrEmptyInput.
ANALYSIS_EXPORT int32_t ReKWFFTH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return ReKWFFTH80(x, out, cell, 0, SizeWord(x), 0);
}

// Returns the packed real layout, not complex bins as ReKWFFTH does.
ANALYSIS_EXPORT int32_t ReKWFFTHCH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return ReFFTHC(x, out, cell, false);
}

// Takes no length: the number of elements in X is the transform length.
ANALYSIS_EXPORT int32_t InvReKWFFTH80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift) {
    return InvReFFT80(X, out, cell, false, shift);
}

ANALYSIS_EXPORT int32_t InvReKWFFTH(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell) {
    return InvReKWFFTH80(X, out, cell, 0);
}

ANALYSIS_EXPORT int32_t InvReKWFFTHCH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell) {
    return InvReFFTHC(y, out, cell, false);
}

ANALYSIS_EXPORT int32_t CxKWFFTH80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset,
                                   int32_t length, int32_t shift) {
    return CxFFT80(x, out, cell, false, offset, length, shift);
}

// The complex counterpart of ReKWFFTH, with the length again taken from the size word of x.
ANALYSIS_EXPORT int32_t CxKWFFTH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return CxKWFFTH80(x, out, cell, 0, SizeWord(x), 0);
}

ANALYSIS_EXPORT int32_t InvCxKWFFTH80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift) {
    return InvCxFFT80(X, out, cell, false, shift);
}

// Expects the spectrum in natural order, as CxKWFFTH delivers it; a centred one needs
// InvCxKWFFTH80 with a nonzero shift.
ANALYSIS_EXPORT int32_t InvCxKWFFTH(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell) {
    return InvCxKWFFTH80(X, out, cell, 0);
}

// ---------------------------------------------------------------- 1-D, per call site

ANALYSIS_EXPORT int32_t ReKWFFTH80_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset,
                                       int32_t length, int32_t shift) {
    // idp true makes the cell a per-call-site record, which the host later hands to
    // TransformUnreserveProc.
    return ReFFT80(x, out, cell, true, offset, length, shift);
}

ANALYSIS_EXPORT int32_t ReKWFFTHCH_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return ReFFTHC(x, out, cell, true);
}

ANALYSIS_EXPORT int32_t InvReKWFFTH80_IDP(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell,
                                          int32_t shift) {
    return InvReFFT80(X, out, cell, true, shift);
}

ANALYSIS_EXPORT int32_t InvReKWFFTHCH_IDP(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell) {
    return InvReFFTHC(y, out, cell, true);
}

ANALYSIS_EXPORT int32_t CxKWFFTH80_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset,
                                       int32_t length, int32_t shift) {
    return CxFFT80(x, out, cell, true, offset, length, shift);
}

ANALYSIS_EXPORT int32_t InvCxKWFFTH80_IDP(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell,
                                          int32_t shift) {
    return InvCxFFT80(X, out, cell, true, shift);
}

// ---------------------------------------------------------------- 2-D

ANALYSIS_EXPORT int32_t ReFFT2D_H(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows,
                                  int32_t cols, int32_t shift, HostArrayHandle out, InstanceCell *colsCell,
                                  InstanceCell *rowsCell) {
    // The plain 2-D heads take two cells, one for each direction's table.
    return FFT2D<double>(x, rowOffset, colOffset, rows, cols, shift, out, colsCell, rowsCell, false);
}

ANALYSIS_EXPORT int32_t CxFFT2D_H(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows,
                                  int32_t cols, int32_t shift, HostArrayHandle out, InstanceCell *colsCell,
                                  InstanceCell *rowsCell) {
    return FFT2D<complexnum>(x, rowOffset, colOffset, rows, cols, shift, out, colsCell, rowsCell, false);
}

ANALYSIS_EXPORT int32_t ReInvFFT2D_H(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *colsCell,
                                     InstanceCell *rowsCell) {
    return InvFFT2D<double>(X, shift, out, colsCell, rowsCell, false);
}

ANALYSIS_EXPORT int32_t CxInvFFT2D_H(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *colsCell,
                                     InstanceCell *rowsCell) {
    return InvFFT2D<complexnum>(X, shift, out, colsCell, rowsCell, false);
}

// The _IDP form has a single cell for both tables, so it goes in as colsCell and rowsCell is null.
ANALYSIS_EXPORT int32_t ReFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows,
                                      int32_t cols, int32_t shift, HostArrayHandle out, InstanceCell *cell) {
    return FFT2D<double>(x, rowOffset, colOffset, rows, cols, shift, out, cell, nullptr, true);
}

ANALYSIS_EXPORT int32_t CxFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows,
                                      int32_t cols, int32_t shift, HostArrayHandle out, InstanceCell *cell) {
    return FFT2D<complexnum>(x, rowOffset, colOffset, rows, cols, shift, out, cell, nullptr, true);
}

// The double argument selects real output; X is still read as complex.
ANALYSIS_EXPORT int32_t ReInvFFT2D_H_IDP(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *cell) {
    return InvFFT2D<double>(X, shift, out, cell, nullptr, true);
}

ANALYSIS_EXPORT int32_t CxInvFFT2D_H_IDP(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *cell) {
    return InvFFT2D<complexnum>(X, shift, out, cell, nullptr, true);
}
