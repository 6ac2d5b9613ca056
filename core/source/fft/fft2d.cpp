// Two-dimensional FFT drivers over row-major complexnum / float64 matrices:
// one-dimensional transforms of the rows, then of the columns. Complex data
// is interleaved, so the 1-D drivers run on (&x.re, &x.im) with stride 2.
#include <cstring>

#include "fft/fft.h"
#include "runtime/alloc.h"

namespace {

// Runs two-dimensional transforms as 1-D transforms of the rows into a scratch matrix, then of its
// columns into the output. The tables fix the size R x C; the forward drivers cut or zero-pad the
// input block at the given offsets to that size. A non-zero shift puts frequency 0 at row R/2 and
// column C/2, so forward results are rotated and inverse inputs are rotated back. The output is
// first written in the column stage, except that a 1 x 1 forward transform stores its element
// directly.
double *Re(complexnum *p) { return &p->re; }
double *Im(complexnum *p) { return &p->im; }
const double *Re(const complexnum *p) { return &p->re; }
const double *Im(const complexnum *p) { return &p->im; }

// Counts of zero or less are ignored: a negative one cast to size_t would clear far past the
// buffer.
void ZeroComplex(complexnum *p, ptrdiff_t count) {
    if (count > 0) std::memset(static_cast<void *>(p), 0, static_cast<size_t>(count) * sizeof(complexnum));
}

// After a return of 0 both rows - rowOffset and cols - colOffset are at least 1, which the forward
// drivers rely on for their copy lengths.
errnum CheckBlock(int32_t rows, int32_t cols, int32_t rowOffset, int32_t colOffset) {
    if (rows < 1 || cols < 1) return kErrEmptyInput;
    if (rowOffset < 0 || rowOffset >= rows || colOffset < 0 || colOffset >= cols) return kErrIndexOutOfRange;
    return 0;
}

}  // namespace

// Transforms ncols columns of length R, of which the first nrows (at most R) rows are given and
// the rest count as zero. Rows of in and out are both ncols elements apart.
errnum CxFFTColumns(const FFTTable *colTable, const complexnum *in, int32_t nrows, int32_t ncols, int32_t shift,
                    complexnum *out) {
    const int32_t R = colTable->length;
    Scratch<complexnum> buf;
    if (buf.alloc(2 * static_cast<int64_t>(R)) != 0) return kErrNoMemory;
    complexnum *column = buf.get();
    complexnum *spectrum = column + R;
    // The zero tail is set once for all columns: the loop refills only the first nrows elements,
    // and the transform takes its input as const.
    ZeroComplex(column + nrows, R - nrows);
    for (ptrdiff_t c = 0; c < ncols; ++c) {
        for (ptrdiff_t i = 0; i < nrows; ++i) column[i] = in[i * ncols + c];
        const errnum rc = zmCxFFT(colTable, Re(column), Im(column), Re(spectrum), Im(spectrum), 2, 2, R);
        if (rc != 0) return rc;
        for (ptrdiff_t i = 0; i < R; ++i) out[i * ncols + c] = spectrum[i];
    }
    if (shift != 0 && R > 1) {
        // Rotate the rows so that row i holds frequency i - R/2.
        const ptrdiff_t top = (R + 1) / 2, bottom = R / 2;
        const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(ncols) * static_cast<ptrdiff_t>(sizeof(complexnum));
        Scratch<complexnum> copy;
        if (copy.alloc(top * ncols) != 0) return kErrNoMemory;
        // With R = 5, rows 0..2 are saved, rows 3 and 4 (frequencies -2 and -1) move to the front,
        // and the saved rows go to 2..4, so frequency 0 lands in row 2. Without the copy the move
        // would destroy rows 0 and 1.
        std::memcpy(static_cast<void *>(copy.get()), out, static_cast<size_t>(top * rowBytes));
        std::memmove(static_cast<void *>(out), out + top * ncols, static_cast<size_t>(bottom * rowBytes));
        std::memcpy(static_cast<void *>(out + bottom * ncols), copy.get(), static_cast<size_t>(top * rowBytes));
    }
    return 0;
}

// Inverse transforms of nrows rows of C elements. Centred rows are rotated in a scratch row, so
// the caller's input stays unchanged.
errnum CxInvFFTRows(const FFTTable *rowTable, const complexnum *in, int32_t nrows, int32_t shift, complexnum *out) {
    const int32_t C = rowTable->length;
    Scratch<complexnum> buf;
    if (buf.alloc(C) != 0) return kErrNoMemory;
    complexnum *row = buf.get();
    const ptrdiff_t h = C / 2;
    for (ptrdiff_t i = 0; i < nrows; ++i) {
        const complexnum *src = in + i * C;
        if (shift != 0) {
            // Moves frequency 0 from index h to index 0. With C = 5, elements 2..4 come first and
            // elements 0..1 follow.
            std::memcpy(static_cast<void *>(row), src + h, static_cast<size_t>(C - h) * sizeof(complexnum));
            std::memcpy(static_cast<void *>(row + (C - h)), src, static_cast<size_t>(h) * sizeof(complexnum));
            src = row;
        }
        const errnum rc = zmCxInvFFT(rowTable, Re(src), Im(src), Re(out + i * C), Im(out + i * C), 2, 2, C);
        if (rc != 0) return rc;
    }
    return 0;
}

errnum zmCxFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const complexnum *in, int32_t rows,
                 int32_t cols, int32_t rowOffset, int32_t colOffset, int32_t shift, complexnum *out) {
    errnum rc = CheckBlock(rows, cols, rowOffset, colOffset);
    if (rc != 0) return rc;
    const int32_t C = rowTable->length, R = colTable->length;
    if (R == 1 && C == 1) {
        out[0] = in[static_cast<ptrdiff_t>(rowOffset) * cols + colOffset];
        return 0;
    }
    // Only rows that hold input are transformed; CxFFTColumns supplies the others as zeros. With
    // rows = 6, rowOffset = 4 and R = 4, nr is 2.
    const int32_t nr = R < rows - rowOffset ? R : rows - rowOffset;
    const int32_t avail = cols - colOffset;
    Scratch<complexnum> mid, buf;
    if (mid.alloc(static_cast<int64_t>(nr) * C) != 0 || buf.alloc(2 * static_cast<int64_t>(C)) != 0)
        return kErrNoMemory;
    complexnum *padded = buf.get();
    complexnum *spectrum = padded + C;
    // As avail stays the same for each row, the padding is cleared once and later copies overwrite
    // just the first avail elements.
    if (avail < C) ZeroComplex(padded + avail, C - avail);
    const ptrdiff_t h = C / 2, hu = (C + 1) / 2;
    for (ptrdiff_t i = 0; i < nr; ++i) {
        const complexnum *src = in + (rowOffset + i) * static_cast<ptrdiff_t>(cols) + colOffset;
        if (avail < C) {
            std::memcpy(static_cast<void *>(padded), src, static_cast<size_t>(avail) * sizeof(complexnum));
            src = padded;
        }
        complexnum *dst = mid.get() + i * C;
        // A centred row goes through spectrum because its two parts must swap places; otherwise
        // the transform writes straight into mid.
        complexnum *target = shift != 0 ? spectrum : dst;
        rc = zmCxFFT(rowTable, Re(src), Im(src), Re(target), Im(target), 2, 2, C);
        if (rc != 0) return rc;
        if (shift != 0) {
            // With C = 5, bins 3 and 4 (frequencies -2 and -1) go to the front and bins 0..2
            // follow from index 2.
            std::memcpy(static_cast<void *>(dst), spectrum + hu, static_cast<size_t>(h) * sizeof(complexnum));
            std::memcpy(static_cast<void *>(dst + h), spectrum, static_cast<size_t>(hu) * sizeof(complexnum));
        }
    }
    return CxFFTColumns(colTable, mid.get(), nr, C, shift, out);
}

errnum zmReFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const double *in, int32_t rows, int32_t cols,
                 int32_t rowOffset, int32_t colOffset, int32_t shift, complexnum *out) {
    errnum rc = CheckBlock(rows, cols, rowOffset, colOffset);
    if (rc != 0) return rc;
    const int32_t C = rowTable->length, R = colTable->length;
    if (R == 1 && C == 1) {
        out[0].re = in[static_cast<ptrdiff_t>(rowOffset) * cols + colOffset];
        out[0].im = 0.0;
        return 0;
    }
    const int32_t nr = R < rows - rowOffset ? R : rows - rowOffset;
    const int32_t avail = cols - colOffset;
    const ptrdiff_t h = C / 2, w = h + 1;
    Scratch<complexnum> mid;
    Scratch<double> buf;
    // The extra h elements are room for the last row, which UnpackHalfComplex expands to C
    // elements although rows start only w apart. C is at most 2h + 1 = w + h; for C = 6, w is 4
    // and the room is 7.
    if (mid.alloc(static_cast<int64_t>(nr) * w + h) != 0 || buf.alloc(C) != 0) return kErrNoMemory;
    double *padded = buf.get();
    if (avail < C) std::memset(padded + avail, 0, static_cast<size_t>(C - avail) * sizeof(double));
    for (ptrdiff_t i = 0; i < nr; ++i) {
        const double *src = in + (rowOffset + i) * static_cast<ptrdiff_t>(cols) + colOffset;
        if (avail < C) {
            std::memcpy(padded, src, static_cast<size_t>(avail) * sizeof(double));
            src = padded;
        }
        // Row i starts at element i*(h+1); only its first h+1 elements
        // survive (frequencies 0..h, or -h..0 centred), the next row
        // overwrites the rest.
        complexnum *dst = mid.get() + i * w;
        // Output stride 2 puts the half-complex values into the re members of dst, where
        // UnpackHalfComplex expects them.
        rc = zmReFFT(rowTable, src, Re(dst), 1, 2, C);
        if (rc != 0) return rc;
        UnpackHalfComplex(dst, C, shift);
    }
    // The result fills the first R*(h+1) elements of out. Since C >= h + 1, elements then move
    // only to equal or higher indices, and going backwards keeps unmoved ones from being
    // overwritten.
    rc = CxFFTColumns(colTable, mid.get(), nr, static_cast<int32_t>(w), shift, out);
    if (rc != 0) return rc;
    // Widen the R x (h+1) layout to R x C in place, last row first.
    for (ptrdiff_t i = R - 1; i >= 1; --i)
        for (ptrdiff_t j = h; j >= 0; --j) out[i * C + j] = out[i * w + j];
    // The missing columns from X[u][v] = conj(X[-u][-v]). Column jj holds
    // frequency jj (natural) or jj - h (centred); row ii frequency ii or
    // ii - R/2.
    for (ptrdiff_t jj = h + 1; jj < C; ++jj) {
        // The mirror column is at most h, so it has already been computed. With C = 6 and jj = 4,
        // natural order reads column 2 (frequency -2 for 4 - 6), and centred order reads column 2,
        // frequency -1 for frequency 1.
        const ptrdiff_t js = shift == 0 ? C - jj : 2 * h - jj;
        for (ptrdiff_t ii = 0; ii < R; ++ii) {
            // The modulo maps a row that is its own mirror onto itself. With R = 4 centred, row 3
            // (frequency 1) takes row 1 (frequency -1), and row 0 (frequency -2) takes row 0.
            ptrdiff_t is;
            if (shift == 0)
                is = (R - ii) % R;
            else
                is = (2 * (R / 2) - ii + R) % R;
            out[ii * C + jj].re = out[is * C + js].re;
            out[ii * C + jj].im = -out[is * C + js].im;
        }
    }
    return 0;
}

errnum zmCxInvFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const complexnum *in, int32_t shift,
                    complexnum *out) {
    const int32_t C = rowTable->length, R = colTable->length;
    Scratch<complexnum> mid, cols;
    if (mid.alloc(static_cast<int64_t>(R) * C) != 0) return kErrNoMemory;
    errnum rc = CxInvFFTRows(rowTable, in, R, shift, mid.get());
    if (rc != 0) return rc;
    if (cols.alloc(2 * static_cast<int64_t>(R)) != 0) return kErrNoMemory;
    complexnum *a = cols.get(), *b = a + R;
    // Frequency i of a centred column lies in row (i + g) % R: with R = 5, i = 0 reads row 2 and i
    // = 3 (frequency -2) reads row 0.
    const ptrdiff_t g = shift != 0 ? R / 2 : 0;
    for (ptrdiff_t c = 0; c < C; ++c) {
        for (ptrdiff_t i = 0; i < R; ++i) a[i] = mid.get()[((i + g) % R) * C + c];
        rc = zmCxInvFFT(colTable, Re(a), Im(a), Re(b), Im(b), 2, 2, R);
        if (rc != 0) return rc;
        for (ptrdiff_t i = 0; i < R; ++i) out[i * C + c] = b[i];
    }
    return 0;
}

// Expects a spectrum with conjugate symmetry. The row stage is fully complex; after it each column
// can be inverted as a real transform of length R.
errnum zmReInvFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const complexnum *in, int32_t shift,
                    double *out) {
    const int32_t C = rowTable->length, R = colTable->length;
    Scratch<complexnum> mid;
    Scratch<double> vec;
    if (mid.alloc(static_cast<int64_t>(R) * C) != 0) return kErrNoMemory;
    errnum rc = CxInvFFTRows(rowTable, in, R, shift, mid.get());
    if (rc != 0) return rc;
    if (vec.alloc(2 * static_cast<int64_t>(R)) != 0) return kErrNoMemory;
    double *packed = vec.get(), *result = packed + R;
    const complexnum *m = mid.get();
    const ptrdiff_t g = shift != 0 ? R / 2 : 0;
    for (ptrdiff_t c = 0; c < C; ++c) {
        // The column is the spectrum of a real column: only the rows of
        // non-negative frequency are read.
        packed[0] = m[g * C + c].re;
        // Builds half-complex order, for R = 6: re0, re1, re2, re3, im2, im1. Row g + k needs no
        // modulo, as g + (R - 1) / 2 is at most R - 1. The array is refilled for each column
        // because zmReInvFFT may change its input.
        for (ptrdiff_t k = 1; k <= (R - 1) / 2; ++k) {
            const complexnum v = m[(g + k) * C + c];
            packed[k] = v.re;
            packed[R - k] = v.im;
        }
        // An even R has one unpaired bin at R/2, which centred order keeps in row 0 as frequency
        // -R/2. Its imaginary part is not used.
        if (R % 2 == 0) packed[R / 2] = m[(shift != 0 ? 0 : R / 2) * C + c].re;
        rc = zmReInvFFT(colTable, packed, result, 1, 1, R);
        if (rc != 0) return rc;
        for (ptrdiff_t i = 0; i < R; ++i) out[i * C + c] = result[i];
    }
    return 0;
}
