#include "linalg/eigen.h"

#include <cmath>

#include "linalg/protocol.h"
#include "linalg/square_screen.h"
#include "runtime/alloc.h"

namespace {

using la::Aligned;
using I = lapack_int;

// want-vectors read as unsigned: 0 and 1 pass, everything else (negative
// values included) is refused.
bool BadWant(intnum want) { return static_cast<uint32_t>(want) > 1u; }

// Workspace of the divide-and-conquer drivers, by formula (no query): the
// sizes below meet LAPACK's minima (1 + 6n + 2n^2 real, 2n + n^2 complex,
// 1 + 5n + 2n^2 real for the Hermitian driver, 3 + 5n integers) for every n.
int64_t Log2(int64_t n) { return static_cast<int64_t>(std::log(static_cast<double>(n)) / std::log(2.0)); }
int64_t SyevdWork(int64_t n) {
    const int64_t byFormula = (3 * n + 5 + 2 * (Log2(n) + 1)) * n + 1;
    const int64_t minimum = 1 + 6 * n + 2 * n * n;
    return byFormula > minimum ? byFormula : minimum;
}
int64_t HeevdRwork(int64_t n) {
    const int64_t byFormula = static_cast<int64_t>(3.0 * n + 5.0 + 2.0 * std::log(static_cast<double>(n)) /
                                                                      std::log(2.0)) *
                              n;
    const int64_t minimum = 1 + 5 * n + 2 * n * n;
    return byFormula > minimum ? byFormula : minimum;
}

bool NonFinite(double v) { return !std::isfinite(v); }

}  // namespace

errnum zmEigenValueVector(const floatnum *A, sizenum n, intnum wantVectors, complexnum *values,
                          complexnum *vectors) {
    if (n < 1) return kErrEmptyInput;
    if (BadWant(wantVectors)) return kErrSelector;
    int64_t nn = 0;
    if (const errnum bad = la::SquareScreen(A, n, &nn); bad != kOk) return bad;
    const bool vec = wantVectors == 1;
    // One block: work (4n), the copy of A, WR and WI.
    Aligned<double> area;
    Aligned<double> vl;
    errnum rc = area.alloc(4 * int64_t{n} + nn + 2 * int64_t{n});
    if (rc == kOk && vec) rc = vl.alloc(nn);
    if (rc != kOk) return rc;
    double *work = area.get();
    double *a = work + 4 * int64_t{n};
    double *wr = a + nn;
    double *wi = wr + n;
    std::memcpy(a, A, static_cast<size_t>(nn) * sizeof(double));
    // The copy read column-major is A^T: its left eigenvectors are the right
    // eigenvectors of A (conjugated, which the pair assembly below undoes).
    const char jobvl = vec ? 'V' : 'N';
    const char jobvr = 'N';
    const I ld = n, lwork = 4 * n;
    double dummy = 0.0;
    rc = la::Lapack(kErrNoConvergence, [&](I *info) {
        dgeev_(&jobvl, &jobvr, &ld, a, &ld, wr, wi, vec ? vl.get() : &dummy, &ld, &dummy, &ld, work, &lwork, info,
               la::kOpt, la::kOpt);
    });
    if (rc != kOk) return rc;
    for (int64_t k = 0; k < n; ++k) values[k] = {wr[k], wi[k]};
    if (!vec) return kOk;
    const double *v = vl.get();
    for (int64_t k = 0; k < n;) {
        if (wi[k] == 0.0 || k + 1 >= n) {
            for (int64_t i = 0; i < n; ++i) vectors[i * n + k] = {v[k * n + i], 0.0};
            k += 1;
        } else {
            // LAPACK's pair u +- i w belongs to conj(lambda) of A; A is real,
            // so the vector of lambda_k = wr + i wi is u - i w.
            for (int64_t i = 0; i < n; ++i) {
                const double u = v[k * n + i], w = v[(k + 1) * n + i];
                vectors[i * n + k] = {u, -w};
                vectors[i * n + k + 1] = {u, w};
            }
            k += 2;
        }
    }
    return kOk;
}

errnum CxEigenGeneral(complexnum *A, sizenum n, intnum wantVectors, complexnum *values, complexnum *vectors) {
    if (n < 1) return kErrEmptyInput;
    if (BadWant(wantVectors)) return kErrSelector;
    int64_t nn = 0;
    if (const errnum bad = la::SquareScreen(A, n, &nn); bad != kOk) return bad;
    const bool vec = wantVectors == 1;
    Aligned<complexnum> area;  // the copy of A, then the work array (2n)
    Aligned<complexnum> rwork; // n complex elements = the 2n real work values
    Aligned<complexnum> vl;
    errnum rc = area.alloc(nn + 2 * int64_t{n});
    if (rc == kOk) rc = rwork.alloc(n);
    if (rc == kOk && vec) rc = vl.alloc(nn);
    if (rc != kOk) return rc;
    complexnum *a = area.get();
    complexnum *work = a + nn;
    std::memcpy(static_cast<void *>(a), A, static_cast<size_t>(nn) * sizeof(complexnum));
    const char jobvl = vec ? 'V' : 'N';
    const char jobvr = 'N';
    const I ld = n, lwork = 2 * n;
    complexnum dummy{0.0, 0.0};
    rc = la::Lapack(kErrNoConvergence, [&](I *info) {
        zgeev_(&jobvl, &jobvr, &ld, a, &ld, values, vec ? vl.get() : &dummy, &ld, &dummy, &ld, work, &lwork,
               reinterpret_cast<double *>(rwork.get()), info, la::kOpt, la::kOpt);
    });
    if (rc != kOk || !vec) return rc;
    // A left eigenvector u of A^T satisfies A conj(u) = lambda conj(u).
    complexnum *out = vectors != nullptr ? vectors : A;
    const complexnum *v = vl.get();
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j) out[i * n + j] = la::Conj(v[j * n + i]);
    return kOk;
}

errnum CxEigenHermitian(complexnum *A, sizenum n, intnum wantVectors, floatnum *values, complexnum *vectors) {
    if (n < 1) return kErrEmptyInput;
    if (BadWant(wantVectors)) return kErrSelector;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j <= i; ++j)
            if (NonFinite(A[i * n + j].re) || NonFinite(A[i * n + j].im)) return kErrInfOrNaN;
    const bool vec = wantVectors == 1;
    const int64_t lwork = (int64_t{n} + 2) * n;
    const int64_t lrwork = HeevdRwork(n);
    const int64_t liwork = 5 * int64_t{n} + 3;
    if (lwork + nn > INT32_MAX || lrwork > INT32_MAX) return kErrNoMemory;
    Aligned<complexnum> area;  // the copy of A, then the complex work
    Aligned<double> rwork;
    Scratch<I> iwork;
    errnum rc = area.alloc(nn + lwork);
    if (rc == kOk) rc = rwork.alloc(lrwork);
    if (rc == kOk) rc = iwork.alloc(liwork);
    if (rc != kOk) return rc;
    complexnum *a = area.get();
    std::memcpy(static_cast<void *>(a), A, static_cast<size_t>(nn) * sizeof(complexnum));
    // The upper triangle of the column-major view is A's lower triangle: the
    // matrix LAPACK sees is conj(H), whose eigenvectors are conj(H's).
    const char jobz = vec ? 'V' : 'N';
    const char uplo = 'U';
    const I ld = n, lw = static_cast<I>(lwork), lrw = static_cast<I>(lrwork), liw = static_cast<I>(liwork);
    rc = la::Lapack(kErrNoConvergence, [&](I *info) {
        zheevd_(&jobz, &uplo, &ld, a, &ld, values, a + nn, &lw, rwork.get(), &lrw, iwork.get(), &liw, info, la::kOpt,
                la::kOpt);
    });
    if (rc != kOk || !vec) return rc;
    complexnum *out = vectors != nullptr ? vectors : A;
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j) out[i * n + j] = la::Conj(a[j * n + i]);
    return kOk;
}

errnum zmCxEigenValueVector(complexnum *A, sizenum n, intnum kind, intnum wantVectors, complexnum *values,
                            complexnum *vectors) {
    if (n < 1) return kErrEmptyInput;
    if (kind == 0) return CxEigenGeneral(A, n, wantVectors, values, vectors);
    if (kind != 1) return kErrSelector;
    Scratch<double> w;
    errnum rc = w.alloc(n);
    if (rc != kOk) return rc;
    for (int64_t k = 0; k < n; ++k) w[k] = 0.0;
    rc = CxEigenHermitian(A, n, wantVectors, w.get(), vectors);
    for (int64_t k = 0; k < n; ++k) values[k] = {w[k], 0.0};
    return rc;
}

errnum zmSymEvectorEvalue(floatnum *A, sizenum n, intnum wantVectors, floatnum *values, floatnum *vectors) {
    if (n < 1) return kErrEmptyInput;
    if (BadWant(wantVectors)) return kErrSelector;
    int64_t nn = 0;
    if (const errnum bad = la::SquareScreen(A, n, &nn); bad != kOk) return bad;
    const bool vec = wantVectors == 1;
    const int64_t lwork = SyevdWork(n);
    const int64_t liwork = 5 * int64_t{n} + 3;
    if (lwork > INT32_MAX) return kErrNoMemory;
    Aligned<double> work;
    Aligned<double> a;
    Scratch<I> iwork;
    errnum rc = work.alloc(lwork);
    if (rc == kOk) rc = iwork.alloc(liwork);
    if (rc == kOk) rc = a.copyOf(A, nn);
    if (rc != kOk) return rc;
    const char jobz = vec ? 'V' : 'N';
    const char uplo = 'U';  // the column-major upper triangle is A's lower one
    const I ld = n, lw = static_cast<I>(lwork), liw = static_cast<I>(liwork);
    rc = la::Lapack(kErrNoConvergence, [&](I *info) {
        dsyevd_(&jobz, &uplo, &ld, a.get(), &ld, values, work.get(), &lw, iwork.get(), &liw, info, la::kOpt,
                la::kOpt);
    });
    if (rc != kOk || !vec) return rc;
    la::FromColumnMajor(a.get(), n, n, n, vectors != nullptr ? vectors : A, n);
    return kOk;
}
