// One- and two-dimensional FFT heads over host arrays. Each head checks its
// arguments, keeps the FFT table of its call site, sizes its output and hands
// plain pointers to the engine; it computes nothing beyond zero-padding,
// cutting and reordering. Forward transforms are unscaled, inverse ones scale
// by 1/n. On failure the output is emptied; a failed resize returns the
// host's own status.
#include <cstring>

#include "exports/export.h"
#include "fft/fft.h"
#include "runtime/alloc.h"
#include "runtime/frame.h"
#include "transforms/callsite.h"

namespace {

// Bridges host arrays and the FFT engine: each body runs as a lambda inside CodeHead and reports
// through the code it returns. The output is registered with the frame first and the input read
// and checked next, so a refused argument costs neither a table nor a resize. The bodies then get
// a table for the transform length from the call site's cell and pass it to the engine with raw
// pointers and element steps. The exports are thin wrappers that come in pairs, plain and _IDP,
// differing in the idp flag and, for 2-D, in the number of cells. This policy is common to all the
// bodies.
constexpr HeadPolicy kFFTPolicy{false, true};

// Size word of a 1-D input as the host wrote it (0 for a missing block).
int32_t SizeWord(HostArrayHandle h) {
    // A missing block yields a null pointer here, which must not be read from.
    const uint8_t *b = HostBlock(h);
    return b == nullptr ? 0 : ReadSizeWord(b, 0);
}

// Produces all `length` complex bins of a real window. The engine delivers a packed half spectrum,
// which is expanded inside the output array itself, so the only extra memory is the padding
// buffer, and that only when the window outruns the input.
errnum ReFFT80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, bool idp, int32_t offset,
               int32_t length, int32_t shift) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        const InArray<double> in = ReadInput1D<double>(x);
        if (in.empty()) return kErrEmptyInput;
        // The offset must name an existing element, which keeps avail below at 1 or more. For a
        // count of 8, offset 8 is already out of range.
        if (offset < 0 || offset >= in.count) return kErrIndexOutOfRange;
        if (length < 1) return kErrTransformLength;
        FFTTable *table = nullptr;
        // The table follows the requested length, not the input count, because the padded or cut
        // window is what gets transformed.
        errnum rc = EnsureHeadTable(cell, idp, length, &table);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, length)) != 0) return rc;
        complexnum *y = f.data<complexnum>(o);
        // The subtraction decides between cutting and padding: a count of 100 and an offset of 90
        // leave 10 elements, so length 8 uses the first 8 of them and length 16 needs 6 zeros.
        const int64_t avail = in.count - offset;
        const double *src = in.data + offset;
        // Declared outside the branch since src may point into it until zmReFFT returns.
        Scratch<double> pad;
        if (length > avail) {
            if ((rc = pad.alloc(length)) != 0) return rc;
            std::memcpy(pad.get(), src, static_cast<size_t>(avail) * sizeof(double));
            std::memset(pad.get() + avail, 0, static_cast<size_t>(length - avail) * sizeof(double));
            src = pad.get();
        }
        // Output step 2 places the packed values in the real parts of y and leaves the slots
        // between them for UnpackHalfComplex to fill.
        rc = zmReFFT(table, src, &y->re, 1, 2, length);
        // The expansion runs only on success; after an engine error the contents of y have no
        // defined layout.
        if (rc == 0) UnpackHalfComplex(y, length, shift);
        return rc;
    });
}

// Complex counterpart of ReFFT80. The engine writes the full spectrum directly, so no unpacking is
// needed, but centring has to be done here by moving bins afterwards.
errnum CxFFT80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, bool idp, int32_t offset,
               int32_t length, int32_t shift) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        const InArray<complexnum> in = ReadInput1D<complexnum>(x);
        if (in.empty()) return kErrEmptyInput;
        if (offset < 0 || offset >= in.count) return kErrIndexOutOfRange;
        if (length < 1) return kErrTransformLength;
        FFTTable *table = nullptr;
        errnum rc = EnsureHeadTable(cell, idp, length, &table);
        if (rc != 0) return rc;
        const int64_t avail = in.count - offset;
        const complexnum *src = in.data + offset;
        Scratch<complexnum> pad;
        // An exact fit takes the direct path: with length equal to avail the engine reads the
        // host's input without a copy.
        if (length > avail) {
            if ((rc = pad.alloc(length)) != 0) return rc;
            std::memcpy(static_cast<void *>(pad.get()), src, static_cast<size_t>(avail) * sizeof(complexnum));
            std::memset(static_cast<void *>(pad.get() + avail), 0,
                        static_cast<size_t>(length - avail) * sizeof(complexnum));
            src = pad.get();
        }
        // The padding is finished before the host is asked to resize, so running out of scratch
        // memory ends the call earlier.
        if ((rc = f.resize(o, length)) != 0) return rc;
        complexnum *y = f.data<complexnum>(o);
        // Both sides use step 2 because re and im alternate in memory.
        rc = zmCxFFT(table, &src->re, &src->im, &y->re, &y->im, 2, 2, length);
        if (rc != 0 || !shift) return rc;
        // Centre: the last length/2 bins move to the front, the first
        // length - length/2 follow them.
        const int64_t h = length / 2, rest = length - h;
        // Holds the low bins while the high ones take their place. For length 4, h and rest are
        // both 2 and 0 1 2 3 becomes 2 3 0 1; for length 5, rest is 3 and the result is 3 4 0 1 2.
        // Bin 0 ends at index h in both cases, which is where InvCxFFT80 looks for it.
        Scratch<complexnum> head;
        if ((rc = head.alloc(rest)) != 0) return rc;
        std::memcpy(static_cast<void *>(head.get()), y, static_cast<size_t>(rest) * sizeof(complexnum));
        std::memmove(static_cast<void *>(y), y + rest, static_cast<size_t>(h) * sizeof(complexnum));
        std::memcpy(static_cast<void *>(y + h), head.get(), static_cast<size_t>(rest) * sizeof(complexnum));
        return kOk;
    });
}

// Real signal to packed real spectrum over the whole input. The output has as many doubles as the
// input, and the engine's layout is handed out unchanged.
errnum ReFFTHC(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, bool idp) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        const InArray<double> in = ReadInput1D<double>(x);
        if (in.empty()) return kErrEmptyInput;
        const int32_t n = static_cast<int32_t>(in.count);
        // The resize comes before the table request here, so a failed resize returns without any
        // table work.
        errnum rc = f.resize(o, n);
        if (rc != 0) return rc;
        FFTTable *table = nullptr;
        if ((rc = EnsureHeadTable(cell, idp, n, &table)) != 0) return rc;
        return zmReFFT(table, in.data, f.data<double>(o), 1, 1, n);
    });
}

// Inverse of ReFFTHC: n packed values in, n real samples out, with the length taken from the input
// count.
errnum InvReFFTHC(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell, bool idp) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        const InArray<double> in = ReadInput1D<double>(y);
        if (in.empty()) return kErrEmptyInput;
        const int32_t n = static_cast<int32_t>(in.count);
        errnum rc = f.resize(o, n);
        if (rc != 0) return rc;
        FFTTable *table = nullptr;
        if ((rc = EnsureHeadTable(cell, idp, n, &table)) != 0) return rc;
        // The inverse real transform uses its input as working storage; give
        // it a copy so the caller's spectrum survives the call.
        Scratch<double> work;
        // The copy has exactly n doubles, the same number that the inverse reads and writes.
        if ((rc = work.alloc(n)) != 0) return rc;
        std::memcpy(work.get(), in.data, static_cast<size_t>(n) * sizeof(double));
        return zmReInvFFT(table, work.get(), f.data<double>(o), 1, 1, n);
    });
}

// Inverse transform of complex bins to a real signal. PackHalfComplex reduces n bins to n doubles
// and takes shift into account, so the engine sees the same packed form as in InvReFFTHC.
errnum InvReFFT80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, bool idp, int32_t shift) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<double>(out);
        const InArray<complexnum> in = ReadInput1D<complexnum>(X);
        if (in.empty()) return kErrEmptyInput;
        const int32_t n = static_cast<int32_t>(in.count);
        FFTTable *table = nullptr;
        errnum rc = EnsureHeadTable(cell, idp, n, &table);
        if (rc != 0) return rc;
        // This buffer is private to the call, so the inverse may use it as working storage and X
        // keeps its contents.
        Scratch<double> packed;
        if ((rc = packed.alloc(n)) != 0) return rc;
        if ((rc = f.resize(o, n)) != 0) return rc;
        PackHalfComplex(in.data, n, shift, packed.get());
        return zmReInvFFT(table, packed.get(), f.data<double>(o), 1, 1, n);
    });
}

// Inverse complex transform, with an optional reordering first. Unlike the forward head, which
// rotates its output in place, this one rotates into a separate buffer, because the input belongs
// to the caller.
errnum InvCxFFT80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, bool idp, int32_t shift) {
    return CodeHead(kFFTPolicy, [&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        const InArray<complexnum> in = ReadInput1D<complexnum>(X);
        if (in.empty()) return kErrEmptyInput;
        const int32_t n = static_cast<int32_t>(in.count);
        FFTTable *table = nullptr;
        errnum rc = EnsureHeadTable(cell, idp, n, &table);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, n)) != 0) return rc;
        const complexnum *src = in.data;
        Scratch<complexnum> natural;
        if (shift) {
            // Undo the centring: elements n/2..n-1 first, then 0..n/2-1.
            if ((rc = natural.alloc(n)) != 0) return rc;
            // With n = 5, h is 2: the three elements from index 2 on go to the front and the first
            // two follow, so 3 4 0 1 2 turns back into 0 1 2 3 4. Rounding h up would break this
            // for odd n.
            const int64_t h = n / 2;
            std::memcpy(static_cast<void *>(natural.get()), in.data + h, static_cast<size_t>(n - h) * sizeof(complexnum));
            std::memcpy(static_cast<void *>(natural.get() + (n - h)), in.data, static_cast<size_t>(h) * sizeof(complexnum));
            // From here on the engine must read the reordered copy; without a shift src stays on
            // the caller's array.
            src = natural.get();
        }
        complexnum *y = f.data<complexnum>(o);
        return zmCxInvFFT(table, &src->re, &src->im, &y->re, &y->im, 2, 2, n);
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
        // Widening before the multiplication keeps the test itself from overflowing: 50000 by
        // 50000 is 2500000000, more than an int32_t can hold, and is refused before any table is
        // built.
        if (static_cast<int64_t>(rows) * cols > INT32_MAX) return kErrNoMemory;
        FFTTable *colsTable = nullptr, *rowsTable = nullptr;
        // cols is passed before rows, matching the order of the cells and of the returned tables.
        errnum rc = EnsureHeadTables2D(colsCell, rowsCell, idp, cols, rows, &colsTable, &rowsTable);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, rows, cols)) != 0) return rc;
        complexnum *y = f.data<complexnum>(o);
        // Chosen at compile time by element size, so each instantiation contains just the engine
        // call that fits its pointer type. rows and cols are not arguments of that call; the
        // tables built for them carry the output size.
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
        // The whole spectrum is inverted, so its own dimensions serve for the tables and for the
        // resize below.
        errnum rc = EnsureHeadTables2D(colsCell, rowsCell, idp, in.cols, in.rows, &colsTable, &rowsTable);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, in.rows, in.cols)) != 0) return rc;
        T *y = f.data<T>(o);
        // The input is complex either way; the branch depends on the element type of the output.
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
    // The plain head passes idp false; everything else goes through unchanged.
    return ReFFT80(x, out, cell, false, offset, length, shift);
}

// Covers the whole array from offset 0 in natural order. An empty input is reported as such,
// because ReFFT80 tests for it before it looks at the length.
ANALYSIS_EXPORT int32_t ReKWFFTH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return ReKWFFTH80(x, out, cell, 0, SizeWord(x), 0);
}

// The spectrum stays packed in real values; use ReKWFFTH for complex bins.
ANALYSIS_EXPORT int32_t ReKWFFTHCH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return ReFFTHC(x, out, cell, false);
}

ANALYSIS_EXPORT int32_t InvReKWFFTH80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift) {
    return InvReFFT80(X, out, cell, false, shift);
}

// Assumes an uncentred spectrum, since shift is fixed at 0.
ANALYSIS_EXPORT int32_t InvReKWFFTH(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell) {
    return InvReKWFFTH80(X, out, cell, 0);
}

// Reads packed real values, whereas InvReKWFFTH reads complex bins.
ANALYSIS_EXPORT int32_t InvReKWFFTHCH(HostArrayHandle y, HostArrayHandle out, InstanceCell *cell) {
    return InvReFFTHC(y, out, cell, false);
}

ANALYSIS_EXPORT int32_t CxKWFFTH80(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset,
                                   int32_t length, int32_t shift) {
    return CxFFT80(x, out, cell, false, offset, length, shift);
}

// Takes offset 0 and the length from the size word, so neither padding nor cutting arises.
ANALYSIS_EXPORT int32_t CxKWFFTH(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return CxKWFFTH80(x, out, cell, 0, SizeWord(x), 0);
}

// shift must be nonzero exactly when the spectrum was centred, as by CxKWFFTH80 with a nonzero
// shift; otherwise the bins are taken in the wrong order.
ANALYSIS_EXPORT int32_t InvCxKWFFTH80(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell, int32_t shift) {
    return InvCxFFT80(X, out, cell, false, shift);
}

ANALYSIS_EXPORT int32_t InvCxKWFFTH(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell) {
    return InvCxKWFFTH80(X, out, cell, 0);
}

// ---------------------------------------------------------------- 1-D, per call site

ANALYSIS_EXPORT int32_t ReKWFFTH80_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell, int32_t offset,
                                       int32_t length, int32_t shift) {
    // The cell stands for one call site's record here, and the host has to release it through
    // TransformUnreserveProc.
    return ReFFT80(x, out, cell, true, offset, length, shift);
}

ANALYSIS_EXPORT int32_t ReKWFFTHCH_IDP(HostArrayHandle x, HostArrayHandle out, InstanceCell *cell) {
    return ReFFTHC(x, out, cell, true);
}

ANALYSIS_EXPORT int32_t InvReKWFFTH80_IDP(HostArrayHandle X, HostArrayHandle out, InstanceCell *cell,
                                          int32_t shift) {
    // Same body as the plain head, so results and error codes do not depend on which of the two is
    // called.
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
    // Two cells are passed because the column and row lengths may differ and each has its own
    // table.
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

// One cell carries the record for both directions; the null stands in the place of the second cell
// of the plain form.
ANALYSIS_EXPORT int32_t ReFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows,
                                      int32_t cols, int32_t shift, HostArrayHandle out, InstanceCell *cell) {
    return FFT2D<double>(x, rowOffset, colOffset, rows, cols, shift, out, cell, nullptr, true);
}

ANALYSIS_EXPORT int32_t CxFFT2D_H_IDP(HostArrayHandle x, int32_t rowOffset, int32_t colOffset, int32_t rows,
                                      int32_t cols, int32_t shift, HostArrayHandle out, InstanceCell *cell) {
    return FFT2D<complexnum>(x, rowOffset, colOffset, rows, cols, shift, out, cell, nullptr, true);
}

ANALYSIS_EXPORT int32_t ReInvFFT2D_H_IDP(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *cell) {
    return InvFFT2D<double>(X, shift, out, cell, nullptr, true);
}

// Ends in the same body as CxInvFFT2D_H, with the single cell in first position.
ANALYSIS_EXPORT int32_t CxInvFFT2D_H_IDP(HostArrayHandle X, int32_t shift, HostArrayHandle out, InstanceCell *cell) {
    return InvFFT2D<complexnum>(X, shift, out, cell, nullptr, true);
}
