/*
 * Builds the (p+1) x (p+1) autocorrelation matrix R of a signal that may arrive in several blocks.
 * For each block the arguments are checked and a scaled data matrix X is filled for that block
 * alone. The first block (count 0) gives R as X^T X, or X^H X for complex data; later blocks are
 * folded into the existing R from the last p samples kept in history. History and count are then
 * advanced, so the caller must hand back R, history and count untouched, with the same p and
 * method, for the next block.
 */
#include "linalg/autocorr.h"

#include <cmath>
#include <cstring>

#include "linalg/products.h"
#include "linalg/protocol.h"

namespace {

using la::Add;
using la::Conj;
using la::Mul;

// The covariance methods need p < n in every block, later ones included: n - p is both their row
// count and the divisor of the scale, so it must stay positive.
errnum CheckArgs(sizenum n, sizenum p, intnum method) {
    if (n < 1) return kErrEmptyInput;
    if (p < 0) return kErrNegativeOrder;
    if ((method == kARCovariance || method == kARModifiedCovariance) && p >= n) return kErrModelOrder;
    if (static_cast<uint32_t>(method) > 4u) return kErrSelector;
    return kOk;
}

// R = X^T X (X^H X) through the general product.
errnum Gram(const double *X, int64_t rows, sizenum q, double *R) {
    return MatMulTrans(kTrans, kNoTrans, q, q, static_cast<sizenum>(rows), X, q, X, q, R, 1.0, 0.0);
}
errnum Gram(const complexnum *X, int64_t rows, sizenum q, complexnum *R) {
    const complexnum one{1.0, 0.0}, zero{0.0, 0.0};
    return CxMatMulTrans(kConjTrans, kNoTrans, q, q, static_cast<sizenum>(rows), &one, X, q, X, q, &zero, R, q);
}

// Fills X (rows x (p+1)) for the block alone, every element scaled by s.
template <class T>
void FillData(const T *x, sizenum n, sizenum p, intnum method, double s, T *X) {
    const int64_t q = int64_t{p} + 1;
    const int64_t rows = ARDataRows(n, p, method);
    std::memset(static_cast<void *>(X), 0, static_cast<size_t>(rows * q) * sizeof(T));
    auto at = [&](int64_t k) { return (k >= 0 && k < n) ? la::Scale(x[k], s) : la::Zero<T>(); };
    for (int64_t r = 0; r < rows; ++r) {
        T *row = X + r * q;
        // Methods sharing a formula differ only in their row count. For n = 4, p = 2 the first
        // prewindowed row is x0, 0, 0; postwindowed and covariance both start with x2, x1, x0, but
        // covariance stops after 2 rows while postwindowed runs on to 0, 0, x3. Modified
        // covariance appends conjugated rows in forward order, the first from x0, x1, x2.
        for (int64_t c = 0; c < q; ++c) {
            switch (method) {
                case kARAutocorrelation:
                case kARPrewindowed: row[c] = at(r - c); break;
                case kARPostwindowed:
                case kARCovariance: row[c] = at(r + p - c); break;
                default: {
                    const int64_t f = n - p;
                    row[c] = r < f ? at(r + p - c) : Conj(at(r - f + c));
                }
            }
        }
    }
}

// Overwrites the lower triangle from the upper one, so that only j >= i has to be computed.
template <class T>
void MirrorLower(T *R, int64_t q) {
    for (int64_t i = 0; i < q; ++i)
        for (int64_t j = 0; j < i; ++j) R[i * q + j] = Conj(R[j * q + i]);
}

// Updates R as a running mean: the old mean is multiplied by its weight w, the products
// contributed by the new block are added, and the total is divided by the new weight w2.
template <class T>
errnum Accumulate(const T *x, sizenum n, const T *history, sizenum p, intnum method, T *R, int64_t c) {
    const int64_t q = int64_t{p} + 1;
    // W = history followed by x: z(k) = W[p + k] for k >= -p, v(m) = W[m].
    Scratch<T> Wbuf;
    if (Wbuf.alloc(int64_t{p} + n) != kOk) return kErrNoMemory;
    T *W = Wbuf.get();
    for (int64_t i = 0; i < p; ++i) W[i] = history[i];
    for (int64_t k = 0; k < n; ++k) W[p + k] = x[k];
    auto z = [&](int64_t k) { return W[p + k]; };

    // Column i of the postwindowed matrix starts at sample p - i. While c < p the lag sums below
    // would add products from before that start: with p = 3 and c = 1, element (0, 0) must begin
    // at sample 3, not 1. All c earlier samples are still in the history, so the matrix can be
    // rebuilt in full.
    if (method == kARPostwindowed && c < p) {
        // Rebuild from every sample seen so far (the last c of the history,
        // then the block), post-windowed and unscaled.
        const int64_t N = c + n;
        const T *sig = W + (p - c);
        Scratch<T> D;
        if (D.allocZero(N * q) != kOk) return kErrNoMemory;
        for (int64_t r = 0; r < N; ++r)
            for (int64_t col = 0; col < q; ++col) {
                // k is never negative because col <= p; only the end needs a test, and the entries
                // past it stay zero.
                const int64_t k = r + p - col;
                if (k < N) D[r * q + col] = sig[k];
            }
        Gram(D.get(), N, static_cast<sizenum>(q), R);
        for (int64_t e = 0; e < q * q; ++e) R[e] = la::Scale(R[e], 1.0 / static_cast<double>(N));
        MirrorLower(R, q);
        return kOk;
    }

    // Weights count the data rows behind the mean. Covariance with p = 2, c = 10, n = 5 goes from
    // 8 rows to 13; the modified method counts each window twice, forward and backward.
    double w = 0.0, w2 = 0.0;
    switch (method) {
        case kARCovariance: w = static_cast<double>(c - p); w2 = static_cast<double>(c - p + n); break;
        case kARModifiedCovariance: w = 2.0 * static_cast<double>(c - p); w2 = 2.0 * static_cast<double>(c - p + n); break;
        default: w = static_cast<double>(c); w2 = static_cast<double>(c + n);
    }
    // With these windows a new product depends only on the lag j - i, and its later factor always
    // lies in the new block.
    const bool lagOnly = method == kARAutocorrelation || method == kARPostwindowed;
    for (int64_t i = 0; i < q; ++i)
        for (int64_t j = i; j < q; ++j) {
            T sum = la::Zero<T>();
            if (lagOnly) {
                const int64_t d = j - i;
                for (int64_t k = 0; k < n; ++k) sum = Add(sum, Mul(Conj(x[k]), z(k - d)));
            } else {
                for (int64_t k = 0; k < n; ++k) sum = Add(sum, Mul(Conj(z(k - i)), z(k - j)));
                if (method == kARModifiedCovariance) {
                    // Backward rows: W[k .. k+p] is the window ending at new sample k, read in
                    // forward order. The sum is conjugated because those rows hold conjugated
                    // samples.
                    T back = la::Zero<T>();
                    for (int64_t k = 0; k < n; ++k) back = Add(back, Mul(Conj(W[i + k]), W[j + k]));
                    sum = Add(sum, Conj(back));
                }
            }
            T &r = R[i * q + j];
            r = la::Scale(Add(la::Scale(r, w), sum), 1.0 / w2);
        }
    MirrorLower(R, q);
    return kOk;
}

template <class T>
errnum AutoCorr(const T *x, sizenum n, T *history, sizenum p, intnum method, T *R, T *X, int32_t *count) {
    const errnum chk = CheckArgs(n, p, method);
    if (chk != kOk) return chk;
    const int64_t c = *count;
    // Keeps c + n within int32, the type of the stored count.
    if (c < 0 || c > INT32_MAX - int64_t{n}) return kErrInternal;
    // The covariance methods need at least p samples before the block.
    if (c > 0 && (method == kARCovariance || method == kARModifiedCovariance) && c < p) return kErrInternal;
    const int64_t rows = ARDataRows(n, p, method);
    const int64_t q = int64_t{p} + 1;
    if (la::ElementCount(rows, q) < 0 || la::ElementCount(q, q) < 0) return kErrNoMemory;
    // Each element carries the square root of the normalisation, so the product X^T X comes out
    // already divided by the row count (by n for autocorrelation, which has n + p rows).
    double s = 1.0;
    switch (method) {
        case kARCovariance: s = 1.0 / std::sqrt(static_cast<double>(n - p)); break;
        case kARModifiedCovariance: s = 1.0 / std::sqrt(2.0 * static_cast<double>(n - p)); break;
        default: s = 1.0 / std::sqrt(static_cast<double>(n));
    }
    FillData(x, n, p, method, s, X);
    if (c == 0) {
        // A new accumulation: the history holds nothing of this signal yet.
        for (int64_t i = 0; i < p; ++i) history[i] = la::Zero<T>();
        const errnum rc = Gram(X, rows, static_cast<sizenum>(q), R);
        if (rc != kOk) return rc;
    } else {
        // Accumulate allocates before it writes to R, so a failure here leaves R, history and
        // count as they were; only X has changed.
        const errnum rc = Accumulate(x, n, history, p, method, R, c);
        if (rc != kOk) return rc;
    }
    // A short block pushes out the n oldest samples: with p = 5 and n = 2, entries 2..4 move to
    // 0..2 and the block fills 3..4. The ranges can overlap, hence memmove.
    if (n < p) {
        std::memmove(static_cast<void *>(history), history + n, static_cast<size_t>(p - n) * sizeof(T));
        std::memcpy(static_cast<void *>(history + (p - n)), x, static_cast<size_t>(n) * sizeof(T));
    } else if (p > 0) {
        std::memcpy(static_cast<void *>(history), x + (n - p), static_cast<size_t>(p) * sizeof(T));
    }
    *count = static_cast<int32_t>(c + n);
    return kOk;
}

}  // namespace

// Row count of X, which needs room for this many rows of p + 1 elements; -1 for arguments that
// give no matrix. Computed in 64 bits, since n + p or 2(n - p) may exceed 32.
int64_t ARDataRows(sizenum n, sizenum p, intnum method) {
    if (n < 1 || p < 0) return -1;
    switch (method) {
        case kARAutocorrelation: return int64_t{n} + p;
        case kARPrewindowed:
        case kARPostwindowed: return n;
        case kARCovariance: return p < n ? int64_t{n} - p : -1;
        case kARModifiedCovariance: return p < n ? 2 * (int64_t{n} - p) : -1;
        default: return -1;
    }
}

errnum zmAutoCorrMtrx(const floatnum *x, sizenum n, floatnum *history, sizenum p, intnum method, floatnum *R,
                      floatnum *X, int32_t *count) {
    return AutoCorr(x, n, history, p, method, R, X, count);
}
errnum zmCxAutoCorrMtrx(const complexnum *x, sizenum n, complexnum *history, sizenum p, intnum method, complexnum *R,
                        complexnum *X, int32_t *count) {
    return AutoCorr(x, n, history, p, method, R, X, count);
}
