#include "transforms/dct.h"

#include <cmath>
#include <cstring>

#include "fft/fft.h"
#include "runtime/alloc.h"
#include "runtime/complex.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2 = 1.4142135623730951;

bool TableFits(const FFTTable *table, int64_t length) { return table != nullptr && table->length == length; }

// The input of a forward transform as N values with a stride: the caller's
// own array when it holds at least N values, else a zero-padded copy.
struct PaddedInput {
    const floatnum *x;
    ptrdiff_t stride;
    Scratch<floatnum> copy;

    errnum init(const floatnum *src, sizenum n, intnum inStride, sizenum N) {
        x = src;
        stride = inStride;
        if (n >= N) return kOk;
        const errnum rc = copy.allocZero(N);
        if (rc != 0) return rc;
        for (ptrdiff_t j = 0; j < n; ++j) copy[j] = src[j * static_cast<ptrdiff_t>(inStride)];
        x = copy.get();
        stride = 1;
        return kOk;
    }
    floatnum operator[](ptrdiff_t j) const { return x[j * stride]; }
};

// The (2N+2)-point odd extension 0, x_0 .. x_(N-1), 0, -x_(N-1) .. -x_0.
template <class Input>
void OddExtension(const Input &x, sizenum N, floatnum *e) {
    const ptrdiff_t M = 2 * static_cast<ptrdiff_t>(N) + 2;
    e[0] = 0.0;
    e[N + 1] = 0.0;
    for (ptrdiff_t j = 0; j < N; ++j) {
        const floatnum v = x[j];
        e[j + 1] = v;
        e[M - 1 - j] = -v;
    }
}

struct Strided {
    const floatnum *p;
    ptrdiff_t stride;
    floatnum operator[](ptrdiff_t j) const { return p[j * stride]; }
};

}  // namespace

void HalfComplexBin(const floatnum *hc, sizenum n, sizenum k, floatnum *re, floatnum *im) {
    if (k > n / 2) {
        *re = hc[n - k];
        *im = -hc[k];
        return;
    }
    *re = hc[k];
    *im = (k == 0 || 2 * k == n) ? 0.0 : hc[n - k];
}

errnum DCTBinWeight(sizenum N, sizenum k, floatnum *re, floatnum *im) {
    if (k < 0 || N < 0 || k >= N) return kErrInternal;
    const double s = k == 0 ? std::sqrt(static_cast<double>(N)) : std::sqrt(2.0 * N);
    const errnum rc = CxExp(re, im, 0.0, kPi * k / (2.0 * N));
    *re *= s;
    *im *= s;
    return rc;
}

void CopySubBlock(const floatnum *src, sizenum srcRows, sizenum srcCols, floatnum *dst, sizenum dstRows,
                  sizenum dstCols) {
    const sizenum r = srcRows < dstRows ? srcRows : dstRows;
    const sizenum c = srcCols < dstCols ? srcCols : dstCols;
    if (c < 1) return;
    for (ptrdiff_t i = 0; i < r; ++i)
        std::memcpy(dst + i * static_cast<ptrdiff_t>(dstCols), src + i * static_cast<ptrdiff_t>(srcCols),
                    static_cast<size_t>(c) * sizeof(floatnum));
}

errnum zmDCT_1D(const FFTTable *table, const floatnum *x, sizenum n, floatnum *out, intnum inStride,
                intnum outStride, sizenum N, floatnum *scratch) {
    if (n < 1) return kErrEmptyInput;
    if (N < 1) return kErrTransformLength;
    const int64_t L = DctTableLength(N);
    if (!TableFits(table, L)) return kErrInternal;
    PaddedInput in;
    errnum rc = in.init(x, n, inStride, N);
    if (rc != 0) return rc;
    const ptrdiff_t os = outStride;
    floatnum *spec = scratch + L;
    if (N % 2 == 0) {
        // v_j = x_2j, v_(N-1-j) = x_(2j+1): V_k e^(-i pi k/(2N)) has the cosine sum as real part.
        for (ptrdiff_t j = 0; j < N / 2; ++j) {
            scratch[j] = in[2 * j];
            scratch[N - 1 - j] = in[2 * j + 1];
        }
    } else {
        // The mirrored sequence x_0 .. x_(N-1), x_(N-1) .. x_0: its spectrum is
        // twice the cosine sum times e^(i pi k/(2N)).
        for (ptrdiff_t j = 0; j < N; ++j) scratch[j] = scratch[2 * N - 1 - j] = in[j];
    }
    rc = zmReFFT(table, scratch, spec, 1, 1, static_cast<int32_t>(L));
    if (rc != 0) return rc;
    const double scale = 1.0 / std::sqrt(2.0 * N);
    const double gain = N % 2 == 0 ? 2.0 : 1.0;
    for (ptrdiff_t k = 0; k < N; ++k) {
        double xr, xi, fr, fi, yr, yi;
        HalfComplexBin(spec, static_cast<sizenum>(L), static_cast<sizenum>(k), &xr, &xi);
        CxExp(&fr, &fi, 0.0, -kPi * k / (2.0 * N));
        fr = fr * gain * scale;
        fi = fi * gain * scale;
        CxMul(&yr, &yi, xr, xi, fr, fi);
        out[k * os] = yr;
    }
    out[0] /= kSqrt2;
    return kOk;
}

errnum zmInvDCT_1D(const floatnum *y, floatnum *out, intnum inStride, intnum outStride, sizenum N, floatnum *scratch,
                   const FFTTable *table) {
    if (N < 1) return kErrEmptyInput;
    const int64_t L = DctTableLength(N);
    if (!TableFits(table, L)) return kErrInternal;
    const ptrdiff_t is = inStride, os = outStride;
    if (N % 2 == 0) {
        floatnum *vr = scratch, *vi = scratch + N, *wr = scratch + 2 * N, *wi = scratch + 3 * N;
        for (ptrdiff_t k = 0; k < N; ++k) {
            double br, bi;
            DCTBinWeight(N, static_cast<sizenum>(k), &br, &bi);
            const double v = y[k * is];
            vr[k] = v * br;
            vi[k] = v * bi;
        }
        const errnum rc = zmCxInvFFT(table, vr, vi, wr, wi, 1, 1, N);
        if (rc != 0) return rc;
        for (ptrdiff_t j = 0; j < N / 2; ++j) {
            out[2 * j * os] = wr[j];
            out[(2 * j + 1) * os] = wr[N - 1 - j];
        }
        return kOk;
    }
    // Odd N: the half-complex spectrum of length 2N whose inverse holds the
    // cosine sums in its first N samples.
    floatnum *z = scratch, *v = scratch + 2 * N;
    const double root2N = std::sqrt(2.0 * N);
    z[0] = 2.0 * y[0] * std::sqrt(static_cast<double>(N));
    for (ptrdiff_t k = 1; k < N; ++k) {
        double er, ei;
        CxExp(&er, &ei, 0.0, kPi * k / (2.0 * N));
        const double s = y[k * is] * root2N;
        z[k] = s * er;
        z[2 * N - k] = s * ei;
    }
    z[N] = 0.0;
    const errnum rc = zmReInvFFT(table, z, v, 1, 1, static_cast<int32_t>(L));
    if (rc != 0) return rc;
    for (ptrdiff_t j = 0; j < N; ++j) out[j * os] = v[j];
    return kOk;
}

errnum zmDST_1D(const FFTTable *table, const floatnum *x, sizenum n, floatnum *out, intnum inStride,
                intnum outStride, sizenum N, floatnum *scratch) {
    if (n < 1) return kErrEmptyInput;
    if (N < 1) return kErrTransformLength;
    const int64_t L = DstTableLength(N);
    if (!TableFits(table, L)) return kErrInternal;
    PaddedInput in;
    errnum rc = in.init(x, n, inStride, N);
    if (rc != 0) return rc;
    OddExtension(in, N, scratch);
    floatnum *spec = scratch + L;
    rc = zmReFFT(table, scratch, spec, 1, 1, static_cast<int32_t>(L));
    if (rc != 0) return rc;
    const ptrdiff_t os = outStride;
    for (ptrdiff_t k = 1; k <= N; ++k) {
        double re, im;
        HalfComplexBin(spec, static_cast<sizenum>(L), static_cast<sizenum>(k), &re, &im);
        out[(k - 1) * os] = -0.5 * im;
    }
    return kOk;
}

errnum zmInvDST_1D(const floatnum *y, floatnum *out, intnum inStride, intnum outStride, sizenum N, floatnum *scratch,
                   const FFTTable *table) {
    if (N < 1) return kErrEmptyInput;
    const int64_t L = DstTableLength(N);
    if (!TableFits(table, L)) return kErrInternal;
    OddExtension(Strided{y, inStride}, N, scratch);
    floatnum *spec = scratch + L;
    const errnum rc = zmReFFT(table, scratch, spec, 1, 1, static_cast<int32_t>(L));
    if (rc != 0) return rc;
    const ptrdiff_t os = outStride;
    const double scale = 1.0 / (static_cast<double>(N) + 1.0);
    for (ptrdiff_t k = 1; k <= N; ++k) {
        double re, im;
        HalfComplexBin(spec, static_cast<sizenum>(L), static_cast<sizenum>(k), &re, &im);
        out[(k - 1) * os] = -im * scale;
    }
    return kOk;
}

// ---------------------------------------------------------------- two dimensions

namespace {

enum class Pass { kRows, kColumns };
using Forward1D = errnum (*)(const FFTTable *, const floatnum *, sizenum, floatnum *, intnum, intnum, sizenum,
                             floatnum *);
using Inverse1D = errnum (*)(const floatnum *, floatnum *, intnum, intnum, sizenum, floatnum *, const FFTTable *);

// One pass of one-dimensional transforms over every row (length cols, stride
// 1, lines cols apart) or every column (length rows, stride cols, lines 1
// apart) of a rows x cols matrix, from src into dst.
template <class Run>
errnum RunPass(Pass pass, sizenum rows, sizenum cols, Run run) {
    const bool byRow = pass == Pass::kRows;
    const sizenum lines = byRow ? rows : cols;
    const ptrdiff_t lineStep = byRow ? cols : 1;
    const sizenum length = byRow ? cols : rows;
    const intnum stride = byRow ? 1 : cols;
    for (ptrdiff_t i = 0; i < lines; ++i) {
        const errnum rc = run(i * lineStep, length, stride, byRow);
        if (rc != 0) return rc;
    }
    return kOk;
}

// The larger scratch of the two directions.
int64_t Scratch2D(int64_t rows, int64_t cols, int64_t (*need)(int64_t)) {
    const int64_t a = need(rows), b = need(cols);
    return a > b ? a : b;
}

errnum Forward2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                 const FFTTable *colsTable, Forward1D f, int64_t (*need)(int64_t)) {
    if (rows < 1 || cols < 1) return kErrEmptyInput;
    Scratch<floatnum> s;
    errnum rc = s.alloc(Scratch2D(rows, cols, need));
    if (rc != 0) return rc;
    rc = RunPass(Pass::kRows, rows, cols, [&](ptrdiff_t at, sizenum len, intnum st, bool) {
        return f(colsTable, x + at, len, out + at, st, st, len, s.get());
    });
    if (rc != 0) return rc;
    return RunPass(Pass::kColumns, rows, cols, [&](ptrdiff_t at, sizenum len, intnum st, bool) {
        return f(rowsTable, out + at, len, out + at, st, st, len, s.get());
    });
}

errnum Inverse2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                 const FFTTable *colsTable, Inverse1D f, int64_t (*need)(int64_t), Pass first) {
    if (rows < 1 || cols < 1) return kErrEmptyInput;
    Scratch<floatnum> s;
    errnum rc = s.alloc(Scratch2D(rows, cols, need));
    if (rc != 0) return rc;
    auto step = [&](const floatnum *src) {
        return [&, src](ptrdiff_t at, sizenum len, intnum st, bool byRow) {
            return f(src + at, out + at, st, st, len, s.get(), byRow ? colsTable : rowsTable);
        };
    };
    const Pass second = first == Pass::kRows ? Pass::kColumns : Pass::kRows;
    rc = RunPass(first, rows, cols, step(x));
    if (rc != 0) return rc;
    return RunPass(second, rows, cols, step(out));
}

int64_t ForwardDctNeed(int64_t n) { return DctScratch(n); }
int64_t InvDctNeed(int64_t n) { return InvDctScratch(n); }
int64_t DstNeed(int64_t n) { return DstScratch(n); }

}  // namespace

errnum zmDCT_2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                const FFTTable *colsTable) {
    return Forward2D(x, out, rows, cols, rowsTable, colsTable, zmDCT_1D, ForwardDctNeed);
}

errnum zmInvDCT_2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                   const FFTTable *colsTable) {
    return Inverse2D(x, out, rows, cols, rowsTable, colsTable, zmInvDCT_1D, InvDctNeed, Pass::kColumns);
}

errnum zmDST_2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                const FFTTable *colsTable) {
    return Forward2D(x, out, rows, cols, rowsTable, colsTable, zmDST_1D, DstNeed);
}

errnum zmInvDST_2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                   const FFTTable *colsTable) {
    return Inverse2D(x, out, rows, cols, rowsTable, colsTable, zmInvDST_1D, DstNeed, Pass::kRows);
}
