// Two-dimensional convolution and correlation of row-major matrices.
#include <cstring>

#include "runtime/alloc.h"
#include "transforms/convolution.h"
#include "transforms/convolution_detail.h"
#include "zm/errors.h"

using conv_detail::TableRef;

namespace {

// Computes full two-dimensional linear convolutions of row-major matrices and crops them to the
// requested size; correlation is the same job run on a reversed copy of x. The exported functions
// only pick the element type, and one template serves real and complex data because overloads
// choose the matching transform and arithmetic. Arguments are checked first, then the whole R x C
// result is built by direct sums or by multiplying spectra, and the crop comes last.
inline void Multiply(complexnum *a, const complexnum *b, ptrdiff_t count) {
    for (ptrdiff_t k = 0; k < count; ++k) a[k] = conv_detail::Mul(a[k], b[k]);
}

// Forward 2-D transforms of R x C zero-padded copies, for real and complex data.
inline errnum Forward2D(const FFTTable *rowT, const FFTTable *colT, const floatnum *in, sizenum rows, sizenum cols,
                        complexnum *out) {
    return zmReFFT2D(rowT, colT, in, rows, cols, 0, 0, 0, out);
}
inline errnum Forward2D(const FFTTable *rowT, const FFTTable *colT, const complexnum *in, sizenum rows,
                        sizenum cols, complexnum *out) {
    return zmCxFFT2D(rowT, colT, in, rows, cols, 0, 0, 0, out);
}
// Chosen by the type of the output pointer, so the template below can invert either kind of
// spectrum with the same call.
inline errnum Inverse2D(const FFTTable *rowT, const FFTTable *colT, const complexnum *in, floatnum *out) {
    return zmReInvFFT2D(rowT, colT, in, 0, out);
}
inline errnum Inverse2D(const FFTTable *rowT, const FFTTable *colT, const complexnum *in, complexnum *out) {
    return zmCxInvFFT2D(rowT, colT, in, 0, out);
}

// Direct sum over the smaller matrix as the kernel: every output accumulates
// the kernel's terms in ascending kernel row, then column, from 0. Written
// as one scaled-row update per kernel element, which keeps that order.
template <class T>
void Direct2D(const T *x, ptrdiff_t xRows, ptrdiff_t xCols, const T *y, ptrdiff_t yRows, ptrdiff_t yCols,
              ptrdiff_t C, T *work, ptrdiff_t R) {
    // Convolution is symmetric, so the operands may swap roles; a tie keeps y as the kernel.
    const bool yKernel = yRows * yCols <= xRows * xCols;
    const T *K = yKernel ? y : x;
    const T *A = yKernel ? x : y;
    const ptrdiff_t kRows = yKernel ? yRows : xRows, kCols = yKernel ? yCols : xCols;
    const ptrdiff_t aRows = yKernel ? xRows : yRows, aCols = yKernel ? xCols : yCols;
    // The updates below only add, so work must start at zero. It is cleared before x and y are
    // read, so it must not overlap either.
    std::memset(static_cast<void *>(work), 0, static_cast<size_t>(R * C) * sizeof(T));
    for (ptrdiff_t kr = 0; kr < kRows; ++kr) {
        for (ptrdiff_t kc = 0; kc < kCols; ++kc) {
            const T k = K[kr * kCols + kc];
            for (ptrdiff_t ar = 0; ar < aRows; ++ar) {
                // Element (kr, kc) shifts the scaled copy of A by kr rows and kc columns. With x =
                // {1, 2} and y = {3, 4}, C is 3: the first update gives {3, 6, 0}, the second {3,
                // 10, 8}.
                T *o = work + (ar + kr) * C + kc;
                const T *a = A + ar * aCols;
                for (ptrdiff_t ac = 0; ac < aCols; ++ac) conv_detail::AddProduct(o[ac], k, a[ac]);
            }
        }
    }
}

template <class T>
errnum FFT2D(const T *x, sizenum xRows, sizenum xCols, const T *y, sizenum yRows, sizenum yCols, int32_t R,
             int32_t C, T *work) {
    TableRef rowTable(C);
    if (rowTable.get() == nullptr) return kErrNoMemory;
    // One table serves both axes when they have the same length.
    TableRef colTable(R == C ? 0 : R);
    // A row holds C values, so the row table has length C and the column table length R.
    const FFTTable *colT = R == C ? rowTable.get() : colTable.get();
    if (colT == nullptr) return kErrNoMemory;
    const int64_t count = static_cast<int64_t>(R) * C;
    Scratch<complexnum> spectra;
    // One block holds both spectra, R C values each, with Y directly after X.
    errnum rc = spectra.alloc(2 * count);
    if (rc != 0) return rc;
    complexnum *X = spectra.get(), *Y = spectra.get() + count;
    rc = Forward2D(rowTable.get(), colT, x, xRows, xCols, X);
    if (rc == 0) rc = Forward2D(rowTable.get(), colT, y, yRows, yCols, Y);
    if (rc != 0) return rc;
    // The product replaces X, so no third buffer is needed. Transforming at the full R x C keeps
    // the circular wrap-around from folding terms onto each other.
    Multiply(X, Y, count);
    return Inverse2D(rowTable.get(), colT, X, work);
}

template <class T>
errnum Convolve2D(const T *x, sizenum xRows, sizenum xCols, const T *y, sizenum yRows, sizenum yCols, T *out,
                  intnum mode, intnum algorithm) {
    if (xCols < 1 || xRows < 1 || yCols < 1 || yRows < 1) return kErrEmptyInput;
    if (mode < kConvFull || mode > kConvValid) return kErrSelector;
    if (mode == kConvValid && (xCols < yCols || xRows < yRows)) return kErrSizeMismatch;
    if (algorithm != 0 && algorithm != 1) return kErrSelector;
    // Widened before adding, so the sum of two large sizes does not wrap.
    const int64_t R = static_cast<int64_t>(xRows) + yRows - 1;
    const int64_t C = static_cast<int64_t>(xCols) + yCols - 1;
    // R and C are at least 1 here, so passing this test also means each fits the int32 casts
    // below.
    if (R * C > INT32_MAX) return kErrLengthTooLarge;

    Scratch<T> scratch;
    T *work = out;
    // The cropped modes need a separate full-size buffer, since out is only as large as the crop.
    // A failed transform then returns before out is touched.
    if (mode != kConvFull) {
        const errnum rc = scratch.alloc(R * C);
        if (rc != 0) return rc;
        work = scratch.get();
    }
    if (algorithm == 0) {
        Direct2D(x, xRows, xCols, y, yRows, yCols, C, work, R);
    } else {
        const errnum rc = FFT2D(x, xRows, xCols, y, yRows, yCols, static_cast<int32_t>(R), static_cast<int32_t>(C),
                                work);
        if (rc != 0) return rc;
    }
    if (mode == kConvFull) return kOk;
    const ptrdiff_t outRows = mode == kConvSame ? xRows : xRows - yRows + 1;
    const ptrdiff_t outCols = mode == kConvSame ? xCols : xCols - yCols + 1;
    // With 5 rows in x and 3 in y, R is 7: same keeps rows 1 to 5, valid keeps rows 2 to 4, where
    // y lies wholly inside x.
    const ptrdiff_t r0 = mode == kConvSame ? yRows / 2 : yRows - 1;
    const ptrdiff_t c0 = mode == kConvSame ? yCols / 2 : yCols - 1;
    for (ptrdiff_t r = 0; r < outRows; ++r)
        std::memcpy(static_cast<void *>(out + r * outCols), work + (r + r0) * C + c0,
                    static_cast<size_t>(outCols) * sizeof(T));
    return kOk;
}

// x reversed in both dimensions (conjugated for complex data), then the
// full convolution with y.
template <class T>
errnum Correlate2D(const T *x, sizenum xRows, sizenum xCols, const T *y, sizenum yRows, sizenum yCols, T *out,
                   intnum algorithm) {
    // Repeated from the convolution because the copy is sized and filled before that check runs.
    if (xCols < 1 || xRows < 1 || yCols < 1 || yRows < 1) return kErrEmptyInput;
    const int64_t count = static_cast<int64_t>(xRows) * xCols;
    Scratch<T> rev;
    const errnum rc = rev.alloc(count);
    if (rc != 0) return rc;
    // Reversing the flat index flips rows and columns together: in a 2 x 3 matrix, element 0 comes
    // from element 5, which is (1, 2). x is not read after this loop.
    for (ptrdiff_t k = 0; k < count; ++k) rev[k] = conv_detail::Conj(x[count - 1 - k]);
    return Convolve2D(rev.get(), xRows, xCols, y, yRows, yCols, out, kConvFull, algorithm);
}

}  // namespace

errnum zmConvolve_2D(const floatnum *x, sizenum xRows, sizenum xCols, const floatnum *y, sizenum yRows,
                     sizenum yCols, floatnum *out, intnum mode, intnum algorithm) {
    return Convolve2D(x, xRows, xCols, y, yRows, yCols, out, mode, algorithm);
}

errnum zmCxConvolve_2D(const complexnum *x, sizenum xRows, sizenum xCols, const complexnum *y, sizenum yRows,
                       sizenum yCols, complexnum *out, intnum mode, intnum algorithm) {
    return Convolve2D(x, xRows, xCols, y, yRows, yCols, out, mode, algorithm);
}

// The result is always full size. With 2 rows in x and 3 in y, output rows 0 to 3 are row lags -1
// to 2.
errnum zmCorrelation_2D(const floatnum *x, sizenum xRows, sizenum xCols, const floatnum *y, sizenum yRows,
                        sizenum yCols, floatnum *out, intnum algorithm) {
    return Correlate2D(x, xRows, xCols, y, yRows, yCols, out, algorithm);
}

// The conjugate falls on x, so exchanging x and y changes more than the order of the lags.
errnum zmCxCorrelation_2D(const complexnum *x, sizenum xRows, sizenum xCols, const complexnum *y, sizenum yRows,
                          sizenum yCols, complexnum *out, intnum algorithm) {
    return Correlate2D(x, xRows, xCols, y, yRows, yCols, out, algorithm);
}
