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

// The checks of a forward transform of n inputs to N values on a table of
// length L, then its input.
errnum OpenForward(const FFTTable *table, const floatnum *x, sizenum n, intnum inStride, sizenum N, int64_t L,
                   PaddedInput *in) {
    if (n < 1) return kErrEmptyInput;
    if (N < 1) return kErrTransformLength;
    if (!TableFits(table, L)) return kErrInternal;
    return in->init(x, n, inStride, N);
}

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

// cos a and sin a for |a| <= pi/2 from their Taylor series to degree 22
// and 23 (the first omitted terms are below 2^-60 there), by Horner's rule:
// the roots below cost a few dozen flops each instead of two library calls.
inline void SinCosQuarter(double a, double *c, double *s) {
    // 1/k! for k = 0 .. 23.
    static constexpr double kInvFact[24] = {
        1.0, 1.0, 1.0 / 2.0, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0, 1.0 / 720.0, 1.0 / 5040.0, 1.0 / 40320.0,
        1.0 / 362880.0, 1.0 / 3628800.0, 1.0 / 39916800.0, 1.0 / 479001600.0, 1.0 / 6227020800.0,
        1.0 / 87178291200.0, 1.0 / 1307674368000.0, 1.0 / 20922789888000.0, 1.0 / 355687428096000.0,
        1.0 / 6402373705728000.0, 1.0 / 121645100408832000.0, 1.0 / 2432902008176640000.0,
        1.0 / 51090942171709440000.0, 1.0 / 1124000727777607680000.0, 1.0 / 25852016738884976640000.0,
    };
    const double z = a * a;
    // cos a = sum (-1)^m z^m / (2m)!, sin a / a = sum (-1)^m z^m / (2m+1)!, m = 0 .. 11.
    double cp = -kInvFact[22], sp = -kInvFact[23];
    for (int m = 10; m >= 0; --m) {
        const double sign = m % 2 == 0 ? 1.0 : -1.0;
        cp = sign * kInvFact[2 * m] + z * cp;
        sp = sign * kInvFact[2 * m + 1] + z * sp;
    }
    *c = cp;
    *s = a * sp;
}

// The quarter-period roots e^(i sign pi k / (2N)), k = 0, 1, ..., in order:
// each is the product of a coarse root (one per block of B) and a fine one
// (B of them), so a transform of length N evaluates about 2 sqrt(N) sines
// and cosines instead of N, at an error of a few units in the last place.
class QuarterRoots {
public:
    QuarterRoots(sizenum N, double sign) : N_(N), sign_(sign) {
        B_ = 1;
        while (static_cast<int64_t>(B_) * B_ < N && B_ < kMaxBlock) B_ *= 2;
        for (ptrdiff_t b = 0; b < B_; ++b) Root(b, &fc_[b], &fs_[b]);
    }
    // Root k; call with k = 0, 1, 2, ... in turn.
    void at(ptrdiff_t k, double *c, double *s) {
        if (b_ == B_) b_ = 0;
        if (b_ == 0) Root(k, &cc_, &cs_);
        *c = cc_ * fc_[b_] - cs_ * fs_[b_];
        *s = cc_ * fs_[b_] + cs_ * fc_[b_];
        ++b_;
    }

private:
    static constexpr ptrdiff_t kMaxBlock = 512;
    void Root(ptrdiff_t k, double *c, double *s) const {
        SinCosQuarter(sign_ * (kPi * static_cast<double>(k) / (2.0 * N_)), c, s);
    }
    sizenum N_;
    double sign_;
    ptrdiff_t B_;
    ptrdiff_t b_ = 0;  // position of the next root in its block
    double cc_ = 1.0, cs_ = 0.0;
    double fc_[kMaxBlock], fs_[kMaxBlock];
};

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
    const int64_t L = DctTableLength(N);
    PaddedInput in;
    errnum rc = OpenForward(table, x, n, inStride, N, L, &in);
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
    // out[k] = Re(X_k e^(-i pi k/(2N))) times 2/sqrt(2N) (even N) or
    // 1/sqrt(2N) (odd N, whose spectrum is twice the cosine sum).
    const double scale = (N % 2 == 0 ? 2.0 : 1.0) / std::sqrt(2.0 * N);
    // Bins 0 .. N-1 of the half-complex spectrum of length L (L >= N, even):
    // (spec[k], spec[L-k]) below L/2, imaginary part 0 at 0 and L/2, the
    // conjugate of bin L-k above.
    QuarterRoots w(N, -1.0);
    const ptrdiff_t half = L / 2;
    for (ptrdiff_t k = 0; k < N; ++k) {
        double xr, xi, fr, fi;
        if (k == 0 || k == half) {
            xr = spec[k];
            xi = 0.0;
        } else if (k < half) {
            xr = spec[k];
            xi = spec[L - k];
        } else {
            xr = spec[L - k];
            xi = -spec[k];
        }
        w.at(k, &fr, &fi);
        out[k * os] = (xr * fr - xi * fi) * scale;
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
        // V_k = y_k times the bin weight s e^(i pi k/(2N)) (DCTBinWeight).
        QuarterRoots w(N, 1.0);
        const double s0 = std::sqrt(static_cast<double>(N)), s1 = std::sqrt(2.0 * N);
        for (ptrdiff_t k = 0; k < N; ++k) {
            double c, sn;
            w.at(k, &c, &sn);
            const double v = y[k * is] * (k == 0 ? s0 : s1);
            vr[k] = v * c;
            vi[k] = v * sn;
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
    QuarterRoots w(N, 1.0);
    double er, ei;
    w.at(0, &er, &ei);
    for (ptrdiff_t k = 1; k < N; ++k) {
        w.at(k, &er, &ei);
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
    const int64_t L = DstTableLength(N);
    PaddedInput in;
    errnum rc = OpenForward(table, x, n, inStride, N, L, &in);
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
