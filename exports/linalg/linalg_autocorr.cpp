// Heads of the AR autocorrelation matrices. R, the history and the count are
// the caller's accumulation state across calls; X describes the current
// block. Any failure empties R and X.
#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/autocorr.h"

namespace {

using namespace linalg_head;

errnum ARCore(const double *x, sizenum n, double *h, sizenum p, intnum method, double *R, double *X, int32_t *c) {
    return zmAutoCorrMtrx(x, n, h, p, method, R, X, c);
}
errnum ARCore(const complexnum *x, sizenum n, complexnum *h, sizenum p, intnum method, complexnum *R, complexnum *X,
              int32_t *c) {
    return zmCxAutoCorrMtrx(x, n, h, p, method, R, X, c);
}

// On an accumulating call (count not 0) R must be the (p+1) x (p+1) matrix
// of the accumulation and, when X is not resized, X must have the block's
// size: other sizes are refused with -20999, like a history of the wrong
// length.
template <class T>
errnum AutoCorrBody(Frame &f, HostArrayHandle x, HostArrayHandle history, HostArrayHandle r, HostArrayHandle xm,
                    int32_t p, int32_t method, int32_t *count, const int32_t *previous) {
    const int orr = Out<T>(f, r, 2);
    const int ox = Out<T>(f, xm, 2);
    const auto X = Vector<T>(x);
    const auto H = Vector<T>(history);
    const sizenum n = static_cast<sizenum>(X.count);
    if (n < 1) return kErrEmptyInput;
    if (p < 0) return kErrNegativeOrder;
    if ((method == kARCovariance || method == kARModifiedCovariance) && p >= n) return kErrModelOrder;
    if (H.count != p) return kErrInternal;
    if (static_cast<uint32_t>(method) > 4u) return kErrSelector;
    const int64_t rows = ARDataRows(n, p, method);
    const int64_t q = int64_t{p} + 1;
    int32_t c = kit::ReadInt(count, 0);
    errnum rc = kOk;
    bool xSized = false;
    if (c == 0) {
        if ((rc = ResizeMatrix(f, orr, q, q)) != kOk) return rc;
        if ((rc = ResizeMatrix(f, ox, rows, q)) != kOk) return rc;
        xSized = true;
    } else {
        const auto Rm = Matrix<T>(r);
        if (Rm.rows != q || Rm.cols != q) return kErrInternal;
    }
    if (kit::ReadInt(previous, 0) != n) {
        if ((rc = ResizeMatrix(f, ox, rows, q)) != kOk) return rc;
        xSized = true;
    }
    if (!xSized) {
        const auto Xm = Matrix<T>(xm);
        if (Xm.rows != rows || Xm.cols != q) return kErrInternal;
    }
    rc = ARCore(VectorData(X), n, VectorData(H), p, method, f.data<T>(orr), f.data<T>(ox), &c);
    if (rc >= 0 && count != nullptr) *count = c;
    return rc;
}

}  // namespace

ANALYSIS_EXPORT int32_t AutoCorrMtrxH(HostArrayHandle x, HostArrayHandle history, HostArrayHandle r,
                                      HostArrayHandle xm, int32_t p, int32_t method, int32_t *count,
                                      int32_t *previous) {
    return CodeHead([&](Frame &f) {
        return AutoCorrBody<double>(f, x, history, r, xm, p, method, count, previous);
    });
}
ANALYSIS_EXPORT int32_t CxAutoCorrMtrxH(HostArrayHandle x, HostArrayHandle history, HostArrayHandle r,
                                        HostArrayHandle xm, int32_t p, int32_t method, int32_t *count,
                                        int32_t *previous) {
    return CodeHead([&](Frame &f) {
        return AutoCorrBody<complexnum>(f, x, history, r, xm, p, method, count, previous);
    });
}
