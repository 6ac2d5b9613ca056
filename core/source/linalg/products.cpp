/*
 * Computes dense matrix and vector products on row-major arrays, mostly as thin public wrappers
 * over templates shared by the real and complex element types. A wrapper fixes the element type
 * and the alignment or conjugation choice; the template checks the sizes, then either calls CBLAS
 * through the overloaded Gemm and Gemv or runs its own index loops. The dot products and the
 * general transposed products go to CBLAS directly. No state is kept between calls, so they may
 * come in any order, and results go to buffers the caller owns.
 */
#include "linalg/products.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "linalg/protocol.h"

namespace {

using la::Aligned;

// Rows per dgemm call for large products (keeps the row block of A and C of
// one call within a bounded working set).
constexpr sizenum kGemmRowBlock = 1530;

// The guard matters because a negative count cast to size_t would become a huge length. All-zero
// bytes read back as 0.0 for doubles and for both parts of a complex element.
template <class T>
void FillZero(T *p, int64_t count) {
    if (count > 0) std::memset(static_cast<void *>(p), 0, static_cast<size_t>(count) * sizeof(T));
}

// Rows are stored without gaps, so each stride is the column count: k for A, n for B and C. With
// beta 0 the old contents of C do not enter the result, so C may be uninitialised.
void Gemm(const double *A, const double *B, sizenum m, sizenum k, sizenum n, double *C) {
    cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, 1.0, A, k, B, n, 0.0, C, n);
}

// The complex CBLAS form takes its scalars by address, hence the named constants.
void Gemm(const complexnum *A, const complexnum *B, sizenum m, sizenum k, sizenum n, complexnum *C) {
    const complexnum one{1.0, 0.0}, zero{0.0, 0.0};
    cblas_zgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, &one, A, k, B, n, &zero, C, n);
}

// C = A*B on the given arrays; large real products in row blocks.
template <class T>
void Product(const T *A, const T *B, sizenum m, sizenum k, sizenum n, T *C) {
    // Splitting by rows is exact, because a row of C depends on the same row of A and on the whole
    // of B. For m = 4000 the blocks have 1530, 1530 and 940 rows. The test looks at sizes alone,
    // whatever the element type.
    if (k > 256 && m > kGemmRowBlock && n > 2) {
        for (sizenum r = 0; r < m; r += kGemmRowBlock) {
            const sizenum rows = m - r < kGemmRowBlock ? m - r : kGemmRowBlock;
            Gemm(A + static_cast<int64_t>(r) * k, B, rows, k, n, C + static_cast<int64_t>(r) * n);
        }
        return;
    }
    Gemm(A, B, m, k, n, C);
}

template <class T>
errnum MatrixMul(const T *A, const T *B, sizenum m, sizenum k, sizenum n, T *C, bool aligned) {
    // Negative sizes are rejected before the empty case, so m = 0 with a negative k is still an
    // error.
    if (m < 0 || k < 0 || n < 0) return kErrNegativeLength;
    if (m == 0 || n == 0) return kOk;
    const int64_t mn = static_cast<int64_t>(m) * n;
    // Handled here because CBLAS requires a stride of at least 1 and A's stride would be k = 0.
    if (k == 0) {
        // An empty sum: every element of the product is zero.
        FillZero(C, mn);
        return kOk;
    }
    if (!aligned) {
        Product(A, B, m, k, n, C);
        return kOk;
    }
    // The product is built in c and copied out at the end, so a failed allocation leaves C
    // untouched.
    Aligned<T> a, b, c;
    errnum rc = a.copyOf(A, static_cast<int64_t>(m) * k);
    if (rc == kOk) rc = b.copyOf(B, static_cast<int64_t>(k) * n);
    if (rc == kOk) rc = c.alloc(mn);
    if (rc != kOk) return rc;
    Product(a.get(), b.get(), m, k, n, c.get());
    std::memcpy(static_cast<void *>(C), c.get(), static_cast<size_t>(mn) * sizeof(T));
    return kOk;
}

void Gemv(const double *A, sizenum m, sizenum n, const double *x, double *y) {
    cblas_dgemv(CblasRowMajor, CblasNoTrans, m, n, 1.0, A, n, x, 1, 0.0, y, 1);
}

void Gemv(const complexnum *A, sizenum m, sizenum n, const complexnum *x, complexnum *y) {
    const complexnum one{1.0, 0.0}, zero{0.0, 0.0};
    cblas_zgemv(CblasRowMajor, CblasNoTrans, m, n, &one, A, n, x, 1, &zero, y, 1);
}

// Follows the same two paths as MatrixMul, but n = 0 leaves y as it was instead of filling it with
// zeros.
template <class T>
errnum AxVect(const T *A, sizenum m, sizenum n, const T *x, T *y, bool aligned) {
    if (m < 0 || n < 0) return kErrNegativeLength;
    if (static_cast<int64_t>(m) * n == 0) return kOk;
    if (!aligned) {
        Gemv(A, m, n, x, y);
        return kOk;
    }
    Aligned<T> a, xv, yv;
    errnum rc = a.copyOf(A, static_cast<int64_t>(m) * n);
    if (rc == kOk) rc = xv.copyOf(x, n);
    if (rc == kOk) rc = yv.alloc(m);
    if (rc != kOk) return rc;
    FillZero(yv.get(), m);
    Gemv(a.get(), m, n, xv.get(), yv.get());
    std::memcpy(static_cast<void *>(y), yv.get(), static_cast<size_t>(m) * sizeof(T));
    return kOk;
}

// out (columns x rows) = op(A^T), op conjugating when asked.
template <class T>
errnum Transpose(T *A, sizenum rows, sizenum columns, T *out, bool conjugate) {
    // Element (i, j) moves from i*columns + j to j*rows + i: a 2 x 3 array a b c d e f becomes a d
    // b e c f, read as 3 x 2.
    if (rows < 1 || columns < 1) return kErrEmptyInput;
    const int64_t count = static_cast<int64_t>(rows) * columns;
    Scratch<T> temp;
    // With a null out the whole result is built in temp first, since writing straight into A would
    // overwrite elements not yet moved.
    T *dst = out;
    if (dst == nullptr) {
        if (temp.alloc(count) != kOk) return kErrNoMemory;
        dst = temp.get();
    }
    // The row-major columns x rows result is the column-major rows x columns A.
    la::ToColumnMajor(A, rows, columns, columns, dst, rows);
    // Decided at compile time, because a double has no im member. The sign change is applied to
    // dst, so A keeps its values when out is given.
    if constexpr (!std::is_same_v<T, double>) {
        if (conjugate)
            for (int64_t i = 0; i < count; ++i) dst[i].im = -dst[i].im;  // flips the sign bit, 0 too
    }
    if (out == nullptr) std::memcpy(static_cast<void *>(A), dst, static_cast<size_t>(count) * sizeof(T));
    return kOk;
}

template <class T>
errnum Outer(const T *x, sizenum m, const T *y, sizenum n, T *M) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    // The 64-bit counters keep i * n + j from overflowing 32 bits.
    for (int64_t i = 0; i < m; ++i)
        for (int64_t j = 0; j < n; ++j) M[i * n + j] = la::Mul(x[i], y[j]);
    return kOk;
}

// Puts a copy of B scaled by A[i][j] at block (i, j) of K, so element (i*r + k, j*s + l) is
// A[i][j] * B[k][l].
template <class T>
errnum Kronecker(const T *A, sizenum p, sizenum q, const T *B, sizenum r, sizenum s, T *K) {
    if (p < 1 || q < 1 || r < 1 || s < 1) return kErrEmptyInput;
    const int64_t rows = la::ElementCount(p, r), cols = la::ElementCount(q, s);
    // A negative count marks a size that is too large. Both sides are tested before being
    // multiplied together, and nothing has been written to K by then.
    if (rows < 0 || cols < 0 || la::ElementCount(rows, cols) < 0) return kErrNoMemory;
    for (int64_t i = 0; i < p; ++i)
        for (int64_t j = 0; j < q; ++j) {
            const T a = A[i * q + j];
            for (int64_t k = 0; k < r; ++k) {
                // Start of row k of block (i, j). With all four sizes 2, i = 1, j = 0 and k = 1
                // give row 3 of 4 columns, so offset 12.
                T *row = K + (i * r + k) * cols + j * s;
                const T *b = B + k * s;
                for (int64_t l = 0; l < s; ++l) row[l] = la::Mul(a, b[l]);
            }
        }
    return kOk;
}

template <class T>
errnum Trace(const T *A, sizenum rows, sizenum columns, T *result) {
    if (rows < 1 || columns < 1) return kErrEmptyInput;
    // A non-square matrix stops at its shorter side: 3 x 2 sums the elements at indices 0 and 3.
    const sizenum k = rows < columns ? rows : columns;
    T sum = la::Zero<T>();
    for (int64_t i = 0; i < k; ++i) sum = la::Add(sum, A[i * columns + i]);
    *result = sum;
    return kOk;
}

// Relies on the three codes being consecutive, 111 to 113.
bool ValidTrans(intnum t) { return t >= kNoTrans && t <= kConjTrans; }

// Expects a code that passed ValidTrans. For real data 113 becomes a plain transpose, as
// conjugation changes nothing there.
CBLAS_TRANSPOSE BlasTrans(intnum t, bool complex) {
    if (t == kNoTrans) return CblasNoTrans;
    return (t == kConjTrans && complex) ? CblasConjTrans : CblasTrans;
}

}  // namespace

errnum zmMatrixMulAligned(const floatnum *A, const floatnum *B, sizenum m, sizenum k, sizenum n, floatnum *C,
                          intnum flag) {
    return MatrixMul(A, B, m, k, n, C, flag != 0);
}
errnum zmMatrixMul(const floatnum *A, const floatnum *B, sizenum m, sizenum k, sizenum n, floatnum *C) {
    return MatrixMul(A, B, m, k, n, C, false);
}
// The flag is left unnamed and the direct path is always taken, unlike zmAxVectorCxAligned, which
// honours its flag.
errnum zmCxMatrixMulAligned(const complexnum *A, const complexnum *B, sizenum m, sizenum k, sizenum n, complexnum *C,
                            intnum) {
    return MatrixMul(A, B, m, k, n, C, false);
}
errnum zmCxMatrixMul(const complexnum *A, const complexnum *B, sizenum m, sizenum k, sizenum n, complexnum *C) {
    return MatrixMul(A, B, m, k, n, C, false);
}

errnum zmAxVectAligned(const floatnum *A, sizenum m, sizenum n, const floatnum *x, floatnum *y, intnum flag) {
    return AxVect(A, m, n, x, y, flag != 0);
}
errnum zmAxVect(const floatnum *A, sizenum m, sizenum n, const floatnum *x, floatnum *y) {
    return AxVect(A, m, n, x, y, false);
}
errnum zmAxVectorCxAligned(const complexnum *A, sizenum m, sizenum n, const complexnum *x, complexnum *y,
                           intnum flag) {
    return AxVect(A, m, n, x, y, flag != 0);
}
errnum zmAxVectorCx(const complexnum *A, sizenum m, sizenum n, const complexnum *x, complexnum *y) {
    return AxVect(A, m, n, x, y, false);
}

errnum zmTranspose(floatnum *A, sizenum rows, sizenum columns, floatnum *out) {
    return Transpose(A, rows, columns, out, false);
}
// Passing true requests conjugation; CxTransposeNoConj shares the template and passes false.
errnum zmCxTranspose(complexnum *A, sizenum rows, sizenum columns, complexnum *out) {
    return Transpose(A, rows, columns, out, true);
}
errnum CxTransposeNoConj(complexnum *A, sizenum rows, sizenum columns, complexnum *out) {
    if (columns < 1) return kErrEmptyInput;
    return Transpose(A, rows, columns, out, false);
}

errnum zmDotProduct(const floatnum *x, const floatnum *y, sizenum n, floatnum *result) {
    if (n < 1) return kErrEmptyInput;
    *result = cblas_ddot(n, x, 1, y, 1);
    return kOk;
}
errnum zmDotprodCx(const complexnum *x, const complexnum *y, sizenum n, complexnum *result) {
    if (n < 1) return kErrEmptyInput;
    // The unconjugated form, so x with itself gives the sum of squares, not the squared norm. The
    // complex result comes back through the pointer.
    cblas_zdotu_sub(n, x, 1, y, 1, result);
    return kOk;
}

errnum zmOuterProd(const floatnum *x, sizenum m, const floatnum *y, sizenum n, floatnum *M) {
    return Outer(x, m, y, n, M);
}
errnum zmOuterProdCx(const complexnum *x, sizenum m, const complexnum *y, sizenum n, complexnum *M) {
    return Outer(x, m, y, n, M);
}

errnum zmKroneckerProd(const floatnum *A, sizenum p, sizenum q, const floatnum *B, sizenum r, sizenum s,
                       floatnum *K) {
    return Kronecker(A, p, q, B, r, s, K);
}
errnum zmCxKroneckerProd(const complexnum *A, sizenum p, sizenum q, const complexnum *B, sizenum r, sizenum s,
                         complexnum *K) {
    return Kronecker(A, p, q, B, r, s, K);
}

errnum zmTrace(const floatnum *A, sizenum rows, sizenum columns, floatnum *result) {
    return Trace(A, rows, columns, result);
}
errnum zmCxTrace(const complexnum *A, sizenum rows, sizenum columns, complexnum *result) {
    return Trace(A, rows, columns, result);
}

errnum MatMulTrans(intnum transA, intnum transB, sizenum M, sizenum N, sizenum K, const floatnum *A, sizenum,
                   const floatnum *B, sizenum, floatnum *C, floatnum alpha, floatnum beta) {
    if (!ValidTrans(transA) || !ValidTrans(transB)) return kErrSelector;
    // Tested after the codes, so a bad code is reported even for an empty result.
    if (M < 1 || N < 1) return kOk;
    // The stride is the column count of A as stored: K for an M x K matrix, M for a K x M one that
    // is to be transposed. With M = 2, N = 3, K = 4, lda is 4 or 2 and ldb is 3 or 4. The fallback
    // to 1 meets the CBLAS minimum when K is not positive.
    const sizenum lda = transA == kNoTrans ? (K > 0 ? K : 1) : M;
    const sizenum ldb = transB == kNoTrans ? N : (K > 0 ? K : 1);
    // A negative K is clamped to 0, which makes the product an empty sum and leaves C = beta*C.
    cblas_dgemm(CblasRowMajor, BlasTrans(transA, false), BlasTrans(transB, false), M, N, K < 0 ? 0 : K, alpha, A, lda,
                B, ldb, beta, C, N);
    return kOk;
}

// Same stride rules as MatMulTrans, but 113 now conjugates. The caller's ldc is ignored as well:
// rows of C are N apart.
errnum CxMatMulTrans(intnum transA, intnum transB, sizenum M, sizenum N, sizenum K, const complexnum *alpha,
                     const complexnum *A, sizenum, const complexnum *B, sizenum, const complexnum *beta,
                     complexnum *C, sizenum) {
    if (!ValidTrans(transA) || !ValidTrans(transB)) return kErrSelector;
    if (M < 1 || N < 1) return kOk;
    const sizenum lda = transA == kNoTrans ? (K > 0 ? K : 1) : M;
    const sizenum ldb = transB == kNoTrans ? N : (K > 0 ? K : 1);
    cblas_zgemm(CblasRowMajor, BlasTrans(transA, true), BlasTrans(transB, true), M, N, K < 0 ? 0 : K, alpha, A, lda, B,
                ldb, beta, C, N);
    return kOk;
}

errnum MatrixColumn(const floatnum *A, sizenum rows, sizenum columns, sizenum j, floatnum *out) {
    if (rows < 1 || columns < 1) return kErrEmptyInput;
    // j counts from zero. With 4 columns and j = 2 the loop reads indices 2, 6, 10 and so on.
    if (j < 0 || j >= columns) return kErrIndexOutOfRange;
    for (int64_t i = 0; i < rows; ++i) out[i] = A[i * columns + j];
    return kOk;
}
