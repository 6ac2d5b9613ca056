// Heads of the matrix exponential, power, square root and logarithm.
#include <cmath>
#include <cstdint>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "exports/linalg/square_check.h"
#include "linalg/matfunc.h"

namespace {

using namespace linalg_head;
using C = complexnum;

// The exponential cores work in place, while the power cores read a const matrix and write to a
// separate one. That difference is why PowerHead needs a scratch buffer and InPlaceHead does not.
errnum ExpCore(double *A, sizenum n) { return zmMatrixExp(A, n); }
errnum ExpCore(C *A, sizenum n) { return zmCxMatrixExp(A, n); }
errnum PowerCore(const double *A, sizenum n, int32_t p, double *out) { return zmMatrixPower(A, n, p, out); }
errnum PowerCore(const C *A, sizenum n, int32_t p, C *out) { return zmCxMatrixPower(A, n, p, out); }

// A square matrix transformed in place by `core`; every failure empties A,
// warnings keep the result.
template <class T, class Core>
int32_t InPlaceHead(HostArrayHandle a, int32_t *err, Core core) {
    // The code goes out through err alone, since the function returns 0 in every case.
    ErrorOutHead(err, [&](Frame &f) -> errnum {
        const auto A = Matrix<T>(a);
        const int oa = InPlace(f, A, 2);
        const errnum check = SquareCheck(A);
        if (check != kOk) return check;
        return core(f.data<T>(oa), A.rows);
    });
    return 0;
}

template <class T>
int32_t PowerHead(HostArrayHandle a, int32_t p) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto A = Matrix<T>(a);
        const int oa = InPlace(f, A, 2);
        if (!A.square()) return kErrNotSquare;
        if (A.rows < 1) return kErrEmptyInput;
        Scratch<T> out;
        // The scratch has as many elements as A, so a 3 x 3 matrix needs 9. The power is built
        // there because the core still reads A while it writes its output.
        errnum rc = out.alloc(A.count);
        if (rc == kOk) rc = PowerCore(f.data<T>(oa), A.rows, p, out.get());
        // The result is copied over A only after kOk, so a partial power never reaches the
        // caller's matrix. The byte copy relies on T being trivially copyable.
        if (rc == kOk)
            std::memcpy(static_cast<void *>(f.data<T>(oa)), out.get(), static_cast<size_t>(A.count) * sizeof(T));
        return rc;
    });
}

// True when the imaginary parts of a root are more than rounding next to
// its size: the real matrix has no real principal square root.
bool ComplexRoot(const C *R, int64_t count) {
    double big = 0.0, im = 0.0;
    for (int64_t k = 0; k < count; ++k) {
        // The largest modulus and the largest imaginary part are taken over the whole matrix, so a
        // small entry is judged against the biggest one and not against itself. std::fmax passes
        // over a NaN when the other operand is a number.
        big = std::fmax(big, std::hypot(R[k].re, R[k].im));
        im = std::fmax(im, std::fabs(R[k].im));
    }
    // The limit is relative. A 1 x 1 root of 2i gives im = 2 against 2e-10, so true; 3 + 1e-12i
    // gives 1e-12 against 3e-10, so false. A zero root compares 0 > 0 and is false.
    return im > 1e-10 * big;
}

}  // namespace

ANALYSIS_EXPORT int32_t MatrixExp_head(HostArrayHandle a, int32_t *err) {
    return InPlaceHead<double>(a, err, [](double *A, sizenum n) { return ExpCore(A, n); });
}
ANALYSIS_EXPORT int32_t CxMatrixExp_head(HostArrayHandle a, int32_t *err) {
    return InPlaceHead<C>(a, err, [](C *A, sizenum n) { return ExpCore(A, n); });
}
ANALYSIS_EXPORT int32_t MatrixPower_head(HostArrayHandle a, int32_t p) { return PowerHead<double>(a, p); }
ANALYSIS_EXPORT int32_t CxMatrixPower_head(HostArrayHandle a, int32_t p) { return PowerHead<C>(a, p); }

ANALYSIS_EXPORT int32_t MatrixSqrt_head(HostArrayHandle a, int32_t *err) {
    return InPlaceHead<double>(a, err, [](double *A, sizenum n) -> errnum {
        // The product is formed in 64 bits: n = 50000 gives 2500000000 elements, more than a
        // 32-bit integer can hold.
        const int64_t nn = int64_t{n} * n;
        Scratch<C> root;
        errnum rc = root.alloc(nn);
        if (rc == kOk) rc = zmMatrixSqrt(A, n, root.get());
        // Only negative codes stop here. A positive warning from the core still has its real parts
        // stored in A, and that warning is returned in place of the precision one. For A = [-4]
        // the root is 2i, so A becomes 0 and the code is kWarnLossOfPrecision.
        if (rc < 0) return rc;
        for (int64_t k = 0; k < nn; ++k) A[k] = root[k].re;
        // Only the real parts are returned: say so when they are not all of it.
        return rc == kOk && ComplexRoot(root.get(), nn) ? kWarnLossOfPrecision : rc;
    });
}

// The complex root goes whole into b and a is left as it was, so no imaginary part is lost and
// ComplexRoot is not needed.
ANALYSIS_EXPORT int32_t MatrixSqrtH(HostArrayHandle a, HostArrayHandle b) {
    return CodeHead([&](Frame &f) -> errnum {
        const int ob = Out<C>(f, b, 2);
        const auto A = Matrix<double>(a);
        if (A.rows < 1 || A.cols < 1) return kErrEmptyInput;
        if (!A.square()) return kErrNotSquare;
        const errnum rc = ResizeMatrix(f, ob, A.rows, A.rows);
        if (rc != kOk) return rc;
        return zmMatrixSqrt(MatrixData(A), A.rows, f.data<C>(ob));
    });
}

ANALYSIS_EXPORT int32_t CxMatrixSqrt_head(HostArrayHandle a, int32_t *err) {
    return InPlaceHead<C>(a, err, [](C *A, sizenum n) { return zmCxMatrixSqrt(A, n); });
}

ANALYSIS_EXPORT int32_t MatrixLn_head(HostArrayHandle a, HostArrayHandle l, int32_t *err) {
    ErrorOutHead(err, [&](Frame &f) -> errnum {
        // The logarithm of a real matrix can be complex, as ln(-1) = i*pi shows for order 1, so
        // the result goes to a separate complex matrix and A is just read.
        const int ol = Out<C>(f, l, 2);
        const auto A = Matrix<double>(a);
        const errnum check = SquareCheck(A);
        // L is sized before the checks are looked at.
        errnum rc = ResizeMatrix(f, ol, A.rows < 0 ? 0 : A.rows, A.cols < 0 ? 0 : A.cols);
        // A failed resize takes precedence over the result of SquareCheck. The clamping to 0 above
        // keeps negative dimensions out of the resize.
        if (rc != kOk) return rc;
        if (check != kOk) return check;
        return zmMatrixLn(MatrixData(A), A.rows, f.data<C>(ol));
    });
    return 0;
}

// A complex matrix can hold its own logarithm, so this form works in place and needs no second
// handle.
ANALYSIS_EXPORT int32_t CxMatrixLn_head(HostArrayHandle a, int32_t *err) {
    return InPlaceHead<C>(a, err, [](C *A, sizenum n) { return zmCxMatrixLn(A, n); });
}
