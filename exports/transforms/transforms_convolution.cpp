// Heads of one-dimensional convolution, correlation, autocorrelation and
// deconvolution, and of two-dimensional convolution and correlation. They
// check their arguments, size the output through the host and run the cores
// of transforms/convolution.h.
#include "exports/head_kit.h"
#include "transforms/convolution.h"

namespace {

using kit::Count;
using kit::FitsCount;
using kit::ReadInt;

// n + m - 1 outputs of two non-empty inputs, or -20010 when that does not
// fit a size word.
errnum FullCount(int64_t n, int64_t m, int64_t *len) {
    *len = n + m - 1;
    // Inputs of 4 and 3 elements give 6. The length is stored even when it is refused, so callers
    // must test the result before using it.
    return FitsCount(*len) ? kOk : kErrLengthTooLarge;
}

// The real heads that write n+m-1 outputs through a core: a (tested first)
// and b non-empty, then the output sized and the core run.
template <class Core>
errnum RealPairBody(Frame &f, HostArrayHandle a, HostArrayHandle b, HostArrayHandle out, Core core) {
    // The output is declared before the inputs are checked, so an empty input also empties it.
    const int o = f.output1D<double>(out);
    const auto ia = ReadInput1D<double>(a);
    const auto ib = ReadInput1D<double>(b);
    if (ia.empty() || ib.empty()) return kErrEmptyInput;
    int64_t len = 0;
    errnum rc = FullCount(ia.count, ib.count, &len);
    if (rc != 0) return rc;
    if ((rc = f.resize(o, len)) != 0) return rc;
    // The output pointer is fetched only after the resize, when the array has room for all n+m-1
    // elements.
    return core(ia, ib, f.data<double>(o));
}

// Normalisation selector as an unsigned value: negative values are out of range.
bool ValidNormalisation(int32_t normalisation) { return static_cast<uint32_t>(normalisation) <= 2u; }

// Works in place: x supplies the n samples and receives the 2n-1 results, so 4 samples become 7
// elements. The samples are copied out, x is resized, and the core reads the copy while writing
// into x.
errnum AutoCorrelationBody(HostArrayHandle x, int32_t normalisation) {
    const auto in = ReadInput1D<double>(x);
    // Every argument is checked before x is touched.
    if (in.empty()) return kErrEmptyInput;
    if (!ValidNormalisation(normalisation)) return kErrSelector;
    // The largest count that passes is 1073741824, which gives exactly 2147483647; one more sample
    // gives 2147483649 and is refused.
    const int64_t len = 2 * in.count - 1;
    if (!FitsCount(len)) return kErrLengthTooLarge;
    const sizenum n = Count(in.count);
    // The copy is needed because x's storage is resized and overwritten below. It is allocated
    // first, so running out of memory here leaves x unchanged.
    Scratch<double> copy;
    errnum rc = copy.alloc(n);
    if (rc != 0) return rc;
    std::memcpy(copy.get(), in.data, static_cast<size_t>(n) * sizeof(double));
    // The resize works through a local handle, and the data pointer is then taken anew from it;
    // in.data must not be used after this point.
    HostArrayHandle h = x;
    if (ResizeHostArray(&h, kTypeFloat64, 1, len, 1) != 0) return kErrNoMemory;
    // A core failure leaves x at its new size with undefined contents.
    return zmAutoCorrelation(copy.get(), n, static_cast<double *>(HostData(h, kTypeFloat64, 1)), normalisation);
}

// y is both the dividend and the output, and since it is declared as the frame's output, a refusal
// below empties it too.
errnum DeconvolutionBody(Frame &f, HostArrayHandle y, HostArrayHandle h) {
    const int o = f.output1D<double>(y);
    const auto iy = ReadInput1D<double>(y);
    const auto ih = ReadInput1D<double>(h);
    // Length is tested before emptiness, so an overlong y with an empty h reports
    // kErrLengthTooLarge.
    if (iy.count > kDeconvolutionMaxLength || ih.count > kDeconvolutionMaxLength) return kErrLengthTooLarge;
    if (iy.empty() || ih.empty()) return kErrEmptyInput;
    // Ensures that the quotient has at least one element; equal lengths give exactly one.
    if (ih.count > iy.count) return kErrSizeMismatch;
    // The quotient is written over y's leading elements, then y shrinks to it.
    errnum rc = zmDeconvolution(iy.data, Count(iy.count), ih.data, Count(ih.count), iy.data);
    if (rc != 0) return rc;
    // Undoes the n+m-1 growth of a convolution: y of 6 and h of 3 leave 4, and 4 + 3 - 1 is 6
    // again. The resize must follow the core, which still needs all of y.
    return f.resize(o, iy.count - ih.count + 1);
}

// Rows and columns of a 2-D head's output; -20010 beyond the int32 counts.
struct Shape2D {
    // Kept in 64 bits so that sums of two int32 dimensions do not wrap before they are tested.
    int64_t rows = 0, cols = 0;
};

// Holds views, not copies: the cores later read the host arrays through these pointers.
template <class T>
struct Pair2D {
    InArray<T> x, y;
};

// Reads both matrices; -20003 when a dimension is below 1.
template <class T>
errnum ReadPair2D(HostArrayHandle x, HostArrayHandle y, Pair2D<T> *p) {
    p->x = ReadInput2D<T>(x);
    p->y = ReadInput2D<T>(y);
    return p->x.empty() || p->y.empty() ? kErrEmptyInput : kOk;
}

// A 4 x 5 matrix with a 2 x 3 one gives 5 x 7. The first operand is widened before the addition.
template <class T>
Shape2D FullShape(const Pair2D<T> &p) {
    return Shape2D{int64_t(p.x.rows) + p.y.rows - 1, int64_t(p.x.cols) + p.y.cols - 1};
}

// The argument checks leave out untouched; from the resize on, a failure
// empties it.
template <class T, class Core>
errnum Run2D(HostArrayHandle out, Shape2D shape, Core core) {
    // Each dimension may fit while the product does not: 50000 x 50000 is 2500000000, above
    // INT32_MAX.
    if (!FitsCount(shape.rows * shape.cols)) return kErrLengthTooLarge;
    return CodeHead([&](Frame &f) -> errnum {
        const int o = f.output2D<T>(out);
        const errnum rc = f.resize(o, shape.rows, shape.cols);
        return rc != 0 ? rc : core(f.data<T>(o));
    });
}

// Picks the output shape from mode and passes it to Run2D, which sizes the output and calls the
// core back with its data. Checks made here run outside the frame.
template <class T, class Core>
errnum Convolve2DHead(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t mode, Core core) {
    Pair2D<T> p;
    errnum rc = ReadPair2D(x, y, &p);
    if (rc != 0) return rc;
    // The cast turns a negative mode into a large unsigned value, so one comparison refuses both
    // sides of 0 to 2.
    if (static_cast<uint32_t>(mode) > 2u) return kErrSelector;
    // The full shape is the default; the two tests below replace it, with x's own shape or with
    // the valid one.
    Shape2D shape = FullShape(p);
    if (mode == kConvSame) shape = Shape2D{p.x.rows, p.x.cols};
    if (mode == kConvValid) {
        // For 4 x 5 and 2 x 3 this gives 3 x 3.
        shape = Shape2D{int64_t(p.x.rows) - p.y.rows + 1, int64_t(p.x.cols) - p.y.cols + 1};
        // Needed ahead of Run2D's product test: 2 x 2 with 4 x 4 gives -1 x -1, whose product 1
        // would pass there.
        if (shape.rows < 1 || shape.cols < 1) return kErrSizeMismatch;
    }
    return Run2D<T>(out, shape, [&](T *o) { return core(p, o); });
}

// Has no mode: the output always has the full shape.
template <class T, class Core>
errnum Correlate2DHead(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, Core core) {
    Pair2D<T> p;
    const errnum rc = ReadPair2D(x, y, &p);
    if (rc != 0) return rc;
    return Run2D<T>(out, FullShape(p), [&](T *o) { return core(p, o); });
}

}  // namespace

// ---------------------------------------------------------------- 1-D

ANALYSIS_EXPORT int32_t Convolution(HostArrayHandle x, HostArrayHandle h, HostArrayHandle out, int32_t *algorithm,
                                    int32_t *error) {
    // h is passed as the first array, so the lambda receives h before x and puts x first again for
    // the core. The algorithm is read only after the checks and the resize have succeeded.
    return ErrorOutHead(error, [&](Frame &f) -> errnum {
        return RealPairBody(f, h, x, out, [&](const InArray<double> &ih, const InArray<double> &ix, double *o) {
            return zmConvolution(ix.data, Count(ix.count), ih.data, Count(ih.count), ReadInt(algorithm), o);
        });
    });
}

// Empty inputs are refused before the frame exists, which leaves the output untouched; failures
// inside the frame empty it.
ANALYSIS_EXPORT int32_t CxConvolution(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t algorithm,
                                      int32_t correlate, int32_t normalisation) {
    const auto ix = ReadInput1D<complexnum>(x);
    const auto iy = ReadInput1D<complexnum>(y);
    if (iy.empty() || ix.empty()) return kErrEmptyInput;
    return CodeHead(kHostStatus, [&](Frame &f) -> errnum {
        const int o = f.output1D<complexnum>(out);
        int64_t len = 0;
        errnum rc = FullCount(ix.count, iy.count, &len);
        if (rc != 0) return rc;
        if ((rc = f.resize(o, len)) != 0) return rc;
        complexnum *d = f.data<complexnum>(o);
        const sizenum n = Count(ix.count), m = Count(iy.count);
        if (correlate == 0) return zmCxConvolution(ix.data, n, iy.data, m, d, algorithm);
        // Reached only when correlating, so a plain convolution ignores normalisation. The output
        // is already sized here, and a bad selector empties it.
        if (!ValidNormalisation(normalisation)) return kErrSelector;
        return zmCxCorrelation(ix.data, n, iy.data, m, d, algorithm, normalisation);
    });
}

// Swaps the arrays as Convolution does, and hands normalisation to the core without testing it
// here.
ANALYSIS_EXPORT int32_t Rxy80(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t *algorithm,
                              int32_t normalisation, int32_t *error) {
    return ErrorOutHead(error, [&](Frame &f) -> errnum {
        return RealPairBody(f, y, x, out, [&](const InArray<double> &iy, const InArray<double> &ix, double *o) {
            return zmCorrelation(ix.data, Count(ix.count), iy.data, Count(iy.count), ReadInt(algorithm), o,
                                 normalisation);
        });
    });
}

ANALYSIS_EXPORT int32_t Rxy(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t *algorithm,
                            int32_t *error) {
    return Rxy80(x, y, out, algorithm, 0, error);
}

ANALYSIS_EXPORT int32_t AutoCorrelation80(HostArrayHandle x, int32_t normalisation, int32_t *error) {
    // x is the output: it is never emptied, so no frame output is declared.
    return ErrorOutHead(error, [&](Frame &) -> errnum { return AutoCorrelationBody(x, normalisation); });
}

ANALYSIS_EXPORT int32_t AutoCorrelation(HostArrayHandle x, int32_t *error) { return AutoCorrelation80(x, 0, error); }

// The result is both returned and stored through error, which may be null.
ANALYSIS_EXPORT int32_t Deconvolution(HostArrayHandle y, HostArrayHandle h, int32_t *error) {
    if (error != nullptr) *error = 0;
    const int32_t rc = CodeHead([&](Frame &f) -> errnum { return DeconvolutionBody(f, y, h); });
    if (error != nullptr) *error = rc;
    return rc;
}

// ---------------------------------------------------------------- 2-D

ANALYSIS_EXPORT int32_t Convolve_2DH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t mode,
                                     int32_t algorithm) {
    // The same mode sizes the output and reaches the core, so the two agree on the number of
    // elements written.
    return Convolve2DHead<double>(x, y, out, mode, [&](const Pair2D<double> &p, double *o) {
        return zmConvolve_2D(p.x.data, p.x.rows, p.x.cols, p.y.data, p.y.rows, p.y.cols, o, mode, algorithm);
    });
}

ANALYSIS_EXPORT int32_t CxConvolve_2DH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out, int32_t mode,
                                       int32_t algorithm) {
    return Convolve2DHead<complexnum>(x, y, out, mode, [&](const Pair2D<complexnum> &p, complexnum *o) {
        return zmCxConvolve_2D(p.x.data, p.x.rows, p.x.cols, p.y.data, p.y.rows, p.y.cols, o, mode, algorithm);
    });
}

ANALYSIS_EXPORT int32_t Correlation_2DH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out,
                                        int32_t algorithm) {
    return Correlate2DHead<double>(x, y, out, [&](const Pair2D<double> &p, double *o) {
        return zmCorrelation_2D(p.x.data, p.x.rows, p.x.cols, p.y.data, p.y.rows, p.y.cols, o, algorithm);
    });
}

ANALYSIS_EXPORT int32_t CxCorrelation_2DH(HostArrayHandle x, HostArrayHandle y, HostArrayHandle out,
                                          int32_t algorithm) {
    return Correlate2DHead<complexnum>(x, y, out, [&](const Pair2D<complexnum> &p, complexnum *o) {
        return zmCxCorrelation_2D(p.x.data, p.x.rows, p.x.cols, p.y.data, p.y.rows, p.y.cols, o, algorithm);
    });
}
