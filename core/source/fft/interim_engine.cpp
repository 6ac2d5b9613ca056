// Interim direct-DFT engine with the engine's interface, used until the
// mixed-radix engine lands on this branch. O(n^2), long double accumulation.
// Removed when the real engine is merged.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fft/fft.h"
#include "runtime/alloc.h"
#include "runtime/mutex.h"

namespace {
// Computes 1-D and 2-D transforms by summing the DFT directly; the 1-D and 2-D entry points end up
// in Dft, which takes the direction as a sign and optional 1/n scaling. A table here carries just
// a length and a reference count, and tables are shared through this doubly linked list, changed
// under GlobalFFTLock. The real transforms convert between half-complex order and full spectra
// around Dft. The 2-D ones run Dft in place on the rows and then the columns of a block, and
// handle centring as a separate reordering.
FFTTable *gHead = nullptr;

// Gives cos and sin of 2 pi t/n. Reducing t first keeps the angle below one turn: t = 10 with n =
// 8 becomes 2, a quarter turn.
void Root(int64_t t, int64_t n, long double *c, long double *s) {
    t %= n;
    const long double a = 2.0L * 3.14159265358979323846264338327950288L * (long double)t / (long double)n;
    *c = cosl(a);
    *s = sinl(a);
}

// A sign of -1 is the forward and 1 the inverse direction. A null inIm means real input, and a
// null outIm drops the imaginary results. Strides count doubles, so interleaved complex data uses
// 2.
errnum Dft(const double *inRe, const double *inIm, double *outRe, double *outIm, int32_t is, int32_t os,
           int32_t n, int sign, bool scale) {
    // One block holds n result pairs, then n cosines and n sines.
    long double *buf = static_cast<long double *>(std::malloc(sizeof(long double) * 4 * (size_t)n));
    if (buf == nullptr) return kErrNoMemory;
    long double *rc = buf + 2 * (size_t)n, *rs = rc + n;
    for (int64_t t = 0; t < n; ++t) Root(t, n, &rc[t], &rs[t]);
    for (int64_t k = 0; k < n; ++k) {
        long double sr = 0, si = 0;
        int64_t t = 0;
        for (int64_t j = 0; j < n; ++j) {
            const long double c = rc[t], s = sign * rs[t];
            const long double xr = inRe[j * is], xi = inIm == nullptr ? 0.0L : inIm[j * is];
            sr += xr * c - xi * s;
            si += xr * s + xi * c;
            // t stays equal to j*k mod n. Both t and k are below n, so one subtraction is enough:
            // for n = 8 and k = 3 it runs 0, 3, 6, 1.
            t += k;
            if (t >= n) t -= n;
        }
        if (scale) {
            sr /= n;
            si /= n;
        }
        buf[2 * k] = sr;
        buf[2 * k + 1] = si;
    }
    // Results leave the buffer only after the last input has been read, so input and output may be
    // the same array; the 2-D code depends on this.
    for (int64_t k = 0; k < n; ++k) {
        outRe[k * os] = (double)buf[2 * k];
        if (outIm != nullptr) outIm[k * os] = (double)buf[2 * k + 1];
    }
    std::free(buf);
    return 0;
}
}  // namespace

// Returns the existing table of length n with one more reference, or a new one; null for n < 1 or
// when memory runs out. Each successful call needs a matching DestroyFFTTable.
FFTTable *CreateFFTTable(int32_t n) {
    if (n < 1) return nullptr;
    // Held over both search and insertion, so two threads cannot each add a table of the same
    // length.
    GlobalFFTLock lock;
    for (FFTTable *t = gHead; t != nullptr; t = t->next)
        if (t->length == n) {
            ++t->refCount;
            return t;
        }
    void *p = nullptr;
    if (AllocBuffer(&p, sizeof(FFTTable)) != 0) return nullptr;
    FFTTable *t = static_cast<FFTTable *>(p);
    // Clearing leaves prev null, which marks the entry as the list head when it is removed.
    std::memset(t, 0, sizeof *t);
    t->length = n;
    t->refCount = 1;
    t->next = gHead;
    if (gHead != nullptr) gHead->prev = t;
    gHead = t;
    return t;
}

// Drops one reference and unlinks and frees the table with the last one. The count changes under
// the lock, so CreateFFTTable cannot hand out a table that is being freed. Null is ignored.
void DestroyFFTTable(FFTTable *t) {
    if (t == nullptr) return;
    GlobalFFTLock lock;
    if (--t->refCount != 0) return;
    if (t->prev != nullptr) t->prev->next = t->next; else gHead = t->next;
    if (t->next != nullptr) t->next->prev = t->prev;
    FreeBuffer(t);
}

// Takes no lock itself, so the list is steady only while the caller keeps other threads from
// creating or destroying tables.
FFTTable *FFTTableCacheHead() { return gHead; }

errnum zmCxFFT(const FFTTable *table, const double *inRe, const double *inIm, double *outRe, double *outIm,
               int32_t inStride, int32_t outStride, int32_t n) {
    if (n != table->length) return kErrInternal;
    return Dft(inRe, inIm, outRe, outIm, inStride, outStride, n, -1, false);
}
// Scales by 1/n, so it undoes zmCxFFT up to rounding. A length other than the table's is refused
// before any data is touched.
errnum zmCxInvFFT(const FFTTable *table, const double *inRe, const double *inIm, double *outRe, double *outIm,
                  int32_t inStride, int32_t outStride, int32_t n) {
    if (n != table->length) return kErrInternal;
    return Dft(inRe, inIm, outRe, outIm, inStride, outStride, n, 1, true);
}

errnum zmReFFT(const FFTTable *table, const double *in, double *out, int32_t inStride, int32_t outStride,
               int32_t n) {
    if (n != table->length) return kErrInternal;
    double *re = static_cast<double *>(std::malloc(sizeof(double) * 2 * (size_t)n));
    if (re == nullptr) return kErrNoMemory;
    double *im = re + n;
    const errnum rc = Dft(in, nullptr, re, im, inStride, 1, n, -1, false);
    if (rc == 0) {
        out[0] = re[0];
        // Half-complex order: real parts go up from index 0 and imaginary parts come down from the
        // end, for n = 6 re0, re1, re2, re3, im2, im1. The imaginary parts of bins 0 and n/2 are
        // zero for real input and have no slot.
        for (int32_t k = 1; k <= n / 2; ++k) out[k * outStride] = re[k];
        for (int32_t k = 1; k <= (n - 1) / 2; ++k) out[(n - k) * outStride] = im[k];
    }
    std::free(re);
    return rc;
}

// Rebuilds the full spectrum from half-complex order by conjugate symmetry and inverts it with 1/n
// scaling. The contents of in are changed on success, so a caller that needs them again must keep
// a copy.
errnum zmReInvFFT(const FFTTable *table, double *in, double *out, int32_t inStride, int32_t outStride, int32_t n) {
    if (n != table->length) return kErrInternal;
    double *re = static_cast<double *>(std::malloc(sizeof(double) * 3 * (size_t)n));
    if (re == nullptr) return kErrNoMemory;
    double *im = re + n, *o = re + 2 * n;
    // The imaginary parts of bin 0 and, for even n, bin n/2 are not set later and must be zero.
    for (int32_t k = 0; k < n; ++k) re[k] = im[k] = 0;
    re[0] = in[0];
    for (int32_t k = 1; k <= n / 2; ++k) re[k] = in[k * inStride];
    for (int32_t k = 1; k <= (n - 1) / 2; ++k) {
        im[k] = in[(n - k) * inStride];
        re[n - k] = re[k];
        im[n - k] = -im[k];
    }
    const errnum rc = Dft(re, im, o, nullptr, 1, 1, n, 1, true);
    if (rc == 0) {
        for (int32_t k = 0; k < n; ++k) out[k * outStride] = o[k];
        // With n = 4, an input of 8, 4, 0, 12 becomes 2, 1, 0, 3 and then 2, -2, 0, 4. This runs
        // after out is written, so in and out must not overlap, or the result would be altered.
        for (int32_t k = 0; k < n; ++k) in[k * inStride] /= n;
        for (int32_t k = 1; k <= (n - 1) / 2; ++k) {
            const double a = in[k * inStride], b = in[(n - k) * inStride];
            in[k * inStride] = a - b;
            in[(n - k) * inStride] = a + b;
        }
    }
    std::free(re);
    return rc;
}

// Expands in place the half-complex values held in the re members of d to n complex bins, filling
// bin n - k with the conjugate of bin k. The temporary is needed because values are still read
// from both ends of d.
void UnpackHalfComplex(complexnum *d, int32_t n, int32_t shift) {
    complexnum *tmp = static_cast<complexnum *>(std::malloc(sizeof(complexnum) * (size_t)n));
    if (tmp == nullptr) return;
    tmp[0] = {d[0].re, 0.0};
    for (int32_t k = 1; k <= n / 2; ++k) tmp[k] = {d[k].re, 0.0};
    for (int32_t k = 1; k <= (n - 1) / 2; ++k) {
        tmp[k].im = d[n - k].re;
        tmp[n - k] = {tmp[k].re, -tmp[k].im};
    }
    const int32_t h = n / 2;
    // The second modulo step handles negative j - h: with n = 5, d[0] takes bin 3 (frequency -2)
    // and d[2] takes bin 0.
    for (int32_t j = 0; j < n; ++j) d[j] = shift ? tmp[((j - h) % n + n) % n] : tmp[j];
    std::free(tmp);
}

// Reads just the bins of non-negative frequency, plus bin n/2 for even n, and takes the others as
// their conjugates. dst is written while src is still being read, so the two must be separate.
void PackHalfComplex(const complexnum *src, int32_t n, int32_t shift, double *dst) {
    const int32_t h = shift ? n / 2 : 0;
    // Finds bin k in either order: centred with n = 6, bin 0 is src[3] and bin 3 wraps to src[0].
    auto bin = [&](int32_t k) { return src[(k + h) % n]; };
    dst[0] = bin(0).re;
    for (int32_t k = 1; k <= (n - 1) / 2; ++k) {
        dst[k] = bin(k).re;
        dst[n - k] = bin(k).im;
    }
    if (n % 2 == 0) dst[n / 2] = bin(n / 2).re;
}

// A direct sum gains nothing from a longer length, so n is kept; smaller values give 1, the least
// length CreateFFTTable accepts.
int32_t NextFastFFTLength(int32_t n) { return n < 1 ? 1 : n; }

namespace {
// Forward 2-D by direct DFT of the padded/cut block, then centring.
template <class T>
errnum Fwd2D(const FFTTable *rowT, const FFTTable *colT, const T *in, int32_t rows, int32_t cols, int32_t ro,
             int32_t co, int32_t shift, complexnum *out, bool cx) {
    if (rows < 1 || cols < 1) return kErrEmptyInput;
    if (ro < 0 || ro >= rows || co < 0 || co >= cols) return kErrIndexOutOfRange;
    const int32_t C = rowT->length, R = colT->length;
    complexnum *blk = nullptr, *col = nullptr;
    if (AllocArray(&blk, (int64_t)R * C) != 0) return kErrNoMemory;
    if (AllocArray(&col, 2 * (int64_t)R) != 0) {
        FreeBuffer(blk);
        return kErrNoMemory;
    }
    for (int32_t i = 0; i < R; ++i)
        for (int32_t j = 0; j < C; ++j) {
            complexnum v{0, 0};
            // Positions past the input's edge stay zero, and input beyond R rows or C columns from
            // the offset is never visited.
            if (ro + i < rows && co + j < cols) {
                const T &e = in[(int64_t)(ro + i) * cols + co + j];
                // The element size tells complex elements (two doubles) from real ones, which get
                // a zero imaginary part.
                if constexpr (sizeof(T) == 16) v = e; else v = {double(e), 0.0};
            }
            blk[(int64_t)i * C + j] = v;
        }
    (void)cx;
    errnum rc = 0;
    for (int32_t i = 0; i < R && rc == 0; ++i) {
        double *r = &blk[(int64_t)i * C].re;
        rc = Dft(r, r + 1, r, r + 1, 2, 2, C, -1, false);
    }
    for (int32_t j = 0; j < C && rc == 0; ++j) {
        // Elements of a column lie one row apart, which is 2*C doubles.
        double *c = &blk[j].re;
        rc = Dft(c, c + 1, c, c + 1, 2 * C, 2 * C, R, -1, false);
    }
    if (rc == 0)
        for (int32_t i = 0; i < R; ++i)
            for (int32_t j = 0; j < C; ++j) {
                // Output row i takes the bin of frequency i - R/2: with R = 4, row 0 takes bin 2
                // and row 2 takes bin 0. out is written only if the transforms succeeded.
                const int32_t si = shift ? ((i - R / 2) % R + R) % R : i, sj = shift ? ((j - C / 2) % C + C) % C : j;
                out[(int64_t)i * C + j] = blk[(int64_t)si * C + sj];
            }
    FreeBuffer(col);
    FreeBuffer(blk);
    return rc;
}
// Works in the caller's blk, which needs R*C elements and must not share memory with in when shift
// is set, since the reordering writes while it reads. Both passes scale, giving 1/(R*C) in total.
errnum Inv2D(const FFTTable *rowT, const FFTTable *colT, const complexnum *in, int32_t shift, complexnum *blk) {
    const int32_t C = rowT->length, R = colT->length;
    for (int32_t i = 0; i < R; ++i)
        for (int32_t j = 0; j < C; ++j) {
            const int32_t si = shift ? ((i - R / 2) % R + R) % R : i, sj = shift ? ((j - C / 2) % C + C) % C : j;
            // Undoes the centring by writing to the computed position: with R = 5, row 2 goes to
            // row 0 and row 0 to row 3.
            blk[(int64_t)si * C + sj] = in[(int64_t)i * C + j];
        }
    errnum rc = 0;
    for (int32_t i = 0; i < R && rc == 0; ++i) {
        double *r = &blk[(int64_t)i * C].re;
        rc = Dft(r, r + 1, r, r + 1, 2, 2, C, 1, true);
    }
    for (int32_t j = 0; j < C && rc == 0; ++j) {
        double *c = &blk[j].re;
        rc = Dft(c, c + 1, c, c + 1, 2 * C, 2 * C, R, 1, true);
    }
    return rc;
}
}  // namespace

errnum zmCxFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const complexnum *in, int32_t rows,
                 int32_t cols, int32_t rowOffset, int32_t colOffset, int32_t shift, complexnum *out) {
    return Fwd2D(rowTable, colTable, in, rows, cols, rowOffset, colOffset, shift, out, true);
}
errnum zmReFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const double *in, int32_t rows, int32_t cols,
                 int32_t rowOffset, int32_t colOffset, int32_t shift, complexnum *out) {
    return Fwd2D(rowTable, colTable, in, rows, cols, rowOffset, colOffset, shift, out, false);
}
// out doubles as the work area, so a failed transform leaves intermediate values in it.
errnum zmCxInvFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const complexnum *in, int32_t shift,
                    complexnum *out) {
    return Inv2D(rowTable, colTable, in, shift, out);
}
// Needs a complex block of its own because out has room for the real parts alone. The imaginary
// parts are dropped, and out is untouched on failure.
errnum zmReInvFFT2D(const FFTTable *rowTable, const FFTTable *colTable, const complexnum *in, int32_t shift,
                    double *out) {
    const int64_t n = (int64_t)rowTable->length * colTable->length;
    complexnum *blk = nullptr;
    if (AllocArray(&blk, n) != 0) return kErrNoMemory;
    const errnum rc = Inv2D(rowTable, colTable, in, shift, blk);
    if (rc == 0)
        for (int64_t k = 0; k < n; ++k) out[k] = blk[k].re;
    FreeBuffer(blk);
    return rc;
}
