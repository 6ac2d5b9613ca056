// Discrete cosine and sine transforms on the FFT engine.
//
// DCT-II, orthonormal, of N samples:
//   y_k = sqrt(2/N) c_k sum_{n<N} x_n cos(pi (2n+1) k / (2N)),  c_0 = 1/sqrt(2), c_k = 1;
// its inverse is the orthonormal DCT-III. DST-I, unscaled:
//   y_k = sum_{n<N} x_n sin(pi (n+1)(k+1) / (N+1));
// its inverse is the same sum times 2/(N+1).
//
// Even-length DCTs run on an N-point real FFT of the even/odd reordered
// input; odd lengths on the 2N-point mirrored sequence; the DST on the
// (2N+2)-point odd extension. The caller passes the FFT table of that length
// (DctTableLength, DstTableLength) and the scratch (DctScratch...).
//
// Results: 0; -20003 for an empty input; -20115 for a transform length
// below 1; -20001 for memory; -20999 for a table of the wrong length; the
// engine's own codes are passed on.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

struct FFTTable;

// FFT lengths and scratch sizes (float64 elements) of a transform of length
// N, in 64 bits (the caller checks that a table length fits int32).
constexpr int64_t DctTableLength(int64_t N) { return N % 2 == 0 ? N : 2 * N; }
constexpr int64_t DstTableLength(int64_t N) { return 2 * N + 2; }
constexpr int64_t DctScratch(int64_t N) { return N % 2 == 0 ? 2 * N : 4 * N; }
constexpr int64_t InvDctScratch(int64_t N) { return 4 * N; }
constexpr int64_t DstScratch(int64_t N) { return 4 * N + 4; }

// Forward DCT-II of the n inputs x[j * inStride], zero-padded or cut to N,
// into out[k * outStride]. In place (out == x with equal strides) is allowed
// when n >= N.
errnum zmDCT_1D(const FFTTable *table, const floatnum *x, sizenum n, floatnum *out, intnum inStride,
                intnum outStride, sizenum N, floatnum *scratch);
// Inverse (orthonormal DCT-III) of the N inputs y[k * inStride]. In place
// allowed.
errnum zmInvDCT_1D(const floatnum *y, floatnum *out, intnum inStride, intnum outStride, sizenum N, floatnum *scratch,
                   const FFTTable *table);
// Forward DST-I, padding and cutting as zmDCT_1D.
errnum zmDST_1D(const FFTTable *table, const floatnum *x, sizenum n, floatnum *out, intnum inStride,
                intnum outStride, sizenum N, floatnum *scratch);
// Inverse DST-I. In place allowed.
errnum zmInvDST_1D(const floatnum *y, floatnum *out, intnum inStride, intnum outStride, sizenum N, floatnum *scratch,
                   const FFTTable *table);

// Separable two-dimensional transforms of a row-major rows x cols matrix.
// rowsTable serves transforms of length rows (the columns), colsTable those
// of length cols (the rows). Forward DCT: rows, then columns in place;
// inverse DCT: columns, then rows in place; both DSTs: rows, then columns.
errnum zmDCT_2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                const FFTTable *colsTable);
errnum zmInvDCT_2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                   const FFTTable *colsTable);
errnum zmDST_2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                const FFTTable *colsTable);
errnum zmInvDST_2D(const floatnum *x, floatnum *out, sizenum rows, sizenum cols, const FFTTable *rowsTable,
                   const FFTTable *colsTable);

// Bin k of a half-complex array of even length n: (hc[k], hc[n-k]) for
// 0 < k < n/2, imaginary part 0 at k = 0 and k = n/2, and the conjugate of
// bin n-k above n/2.
void HalfComplexBin(const floatnum *hc, sizenum n, sizenum k, floatnum *re, floatnum *im);
// s e^(i pi k / (2N)) with s = sqrt(N) for k = 0 and sqrt(2N) otherwise;
// -20999 for k < 0, N < 0 or k >= N.
errnum DCTBinWeight(sizenum N, sizenum k, floatnum *re, floatnum *im);
// Copies the top-left min(srcRows, dstRows) x min(srcCols, dstCols) block of
// src (row stride srcCols) into dst (row stride dstCols); the rest of dst is
// not written.
void CopySubBlock(const floatnum *src, sizenum srcRows, sizenum srcCols, floatnum *dst, sizenum dstRows,
                  sizenum dstCols);
