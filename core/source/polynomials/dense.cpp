// Dense helpers of the polynomial area over LAPACK.
#include "polynomials/dense.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "linalg/lapack.h"
#include "linalg/protocol.h"

namespace polydense {

using la::Aligned;

// A copy of the column-major m x n A with four columns of slack behind it:
// OpenBLAS 0.3.21's zgemv kernel (reached from zlarf inside gebd2) reads a
// few vector elements beyond the last one it uses, with the column stride,
// and would touch the next block or an unmapped page.
template <class T>
errnum SlackCopy(const T *A, lapack_int m, lapack_int n, Aligned<T> *a) {
    const int64_t count = static_cast<int64_t>(m) * n;
    if (a->alloc(count + 4 * static_cast<int64_t>(m)) != kOk) return kErrNoMemory;
    std::memcpy(static_cast<void *>(a->get()), A, static_cast<size_t>(count) * sizeof(T));
    return kOk;
}

// The singular-vector blocks of gesdd (U, m x k, then V^H, k x n) with the
// same slack past their end, and past the work array, as the copy of A: the
// orthogonal factors are generated there (zungbr/zunglq), where OpenBLAS's
// zgemv kernel reads past the last element with the leading-dimension
// stride (the fuzzer's SEGV in CxPolyGCD_H). give() copies them out to the
// caller's arrays (U only when the caller wants it).
template <class T>
struct Factors {
    Aligned<T> block;
    int64_t uCount = 0, vtCount = 0, slack = 0;
    errnum take(lapack_int m, lapack_int n, lapack_int k, bool wanted) {
        slack = 4 * static_cast<int64_t>(std::max(m, n));
        if (!wanted) return kOk;
        uCount = static_cast<int64_t>(m) * k;
        vtCount = static_cast<int64_t>(k) * n;
        return block.alloc(uCount + vtCount + slack);
    }
    T *u() { return block.get(); }
    T *vt() { return block.get() + uCount; }
    void give(T *vtOut, T *uOut) {
        std::memcpy(static_cast<void *>(vtOut), vt(), static_cast<size_t>(vtCount) * sizeof(T));
        if (uOut != nullptr) std::memcpy(static_cast<void *>(uOut), u(), static_cast<size_t>(uCount) * sizeof(T));
    }
};

errnum Svd(double *A, lapack_int m, lapack_int n, double *s, double *vt, double *uOut) {
    Aligned<double> work;
    Aligned<lapack_int> iwork;
    if (la::HasBad(A, static_cast<int64_t>(m) * n)) return kErrInfOrNaN;
    const lapack_int k = std::min(m, n);
    const char job = vt != nullptr ? 'S' : 'N';
    if (iwork.alloc(8 * static_cast<int64_t>(k)) != kOk) return kErrNoMemory;
    Factors<double> f;
    if (f.take(m, n, k, vt != nullptr) != kOk) return kErrNoMemory;
    double dummy = 0.0;
    const lapack_int ldu = m, ldvt = vt != nullptr ? k : 1;
    const errnum rc = la::Queried(work, kErrNoConvergence, [&](double *w, lapack_int lw, lapack_int *info) {
        dgesdd_(&job, &m, &n, A, &m, s, vt != nullptr ? f.u() : &dummy, &ldu, vt != nullptr ? f.vt() : &dummy,
                &ldvt, w, &lw, iwork.get(), info, la::kOpt);
    }, f.slack);
    if (rc == kOk && vt != nullptr) f.give(vt, uOut);
    return rc;
}

errnum Svd(complexnum *A, lapack_int m, lapack_int n, double *s, complexnum *vt, complexnum *uOut) {
    Aligned<complexnum> work, a;
    Aligned<double> rwork;
    Aligned<lapack_int> iwork;
    if (la::HasBad(A, static_cast<int64_t>(m) * n)) return kErrInfOrNaN;
    if (SlackCopy(A, m, n, &a) != kOk) return kErrNoMemory;
    const lapack_int k = std::min(m, n);
    const char job = vt != nullptr ? 'S' : 'N';
    const int64_t mn = k, mx = std::max(m, n);
    const int64_t lr = vt != nullptr ? std::max(5 * mn * mn + 5 * mn, 2 * mx * mn + 2 * mn * mn + mn) : 7 * mn;
    if (iwork.alloc(8 * mn) != kOk || rwork.alloc(std::max<int64_t>(lr, 1)) != kOk) return kErrNoMemory;
    Factors<complexnum> f;
    if (f.take(m, n, k, vt != nullptr) != kOk) return kErrNoMemory;
    complexnum dummy{0.0, 0.0};
    const lapack_int ldu = m, ldvt = vt != nullptr ? k : 1;
    const errnum rc = la::Queried(work, kErrNoConvergence, [&](complexnum *w, lapack_int lw, lapack_int *info) {
        zgesdd_(&job, &m, &n, a.get(), &m, s, vt != nullptr ? f.u() : &dummy, &ldu,
                vt != nullptr ? f.vt() : &dummy, &ldvt, w, &lw, rwork.get(), iwork.get(), info, la::kOpt);
    }, f.slack);
    if (rc == kOk && vt != nullptr) f.give(vt, uOut);
    return rc;
}

namespace {

inline double Abs2(double v) { return v * v; }
inline double Abs2(const complexnum &v) { return v.re * v.re + v.im * v.im; }
inline void Geqrf(lapack_int m, lapack_int n, double *a, double *tau, double *w, lapack_int lw, lapack_int *info) {
    dgeqrf_(&m, &n, a, &m, tau, w, &lw, info);
}
inline void Geqrf(lapack_int m, lapack_int n, complexnum *a, complexnum *tau, complexnum *w, lapack_int lw,
                  lapack_int *info) {
    zgeqrf_(&m, &n, a, &m, tau, w, &lw, info);
}
inline void Trtri(lapack_int n, double *a, lapack_int lda, lapack_int *info) {
    const char up = 'U', nonunit = 'N';
    dtrtri_(&up, &nonunit, &n, a, &lda, info, la::kOpt, la::kOpt);
}
inline void Trtri(lapack_int n, complexnum *a, lapack_int lda, lapack_int *info) {
    const char up = 'U', nonunit = 'N';
    ztrtri_(&up, &nonunit, &n, a, &lda, info, la::kOpt, la::kOpt);
}

}  // namespace

template <class T>
errnum LeadingSigmaBounds<T>::Factor(const T *A, lapack_int m, lapack_int n) {
    known_ = n_ = pivots_ = 0;
    if (m < n || n < 1) return kOk;
    Aligned<T> a, tau, work;
    if (SlackCopy(A, m, n, &a) != kOk || tau.alloc(static_cast<int64_t>(n) + 4) != kOk || lo_.alloc(n + 1) != kOk ||
        hi_.alloc(n + 1) != kOk)
        return kErrNoMemory;
    double normA = 0.0;
    for (int64_t i = 0; i < static_cast<int64_t>(m) * n; ++i) normA += Abs2(A[i]);
    normA = std::sqrt(normA);
    if (!std::isfinite(normA) || normA == 0.0) return kOk;
    errnum rc = la::Queried(work, kErrInternal, [&](T *w, lapack_int lw, lapack_int *info) {
        Geqrf(m, n, a.get(), tau.get(), w, lw, info);
    }, 4 * static_cast<int64_t>(m));
    if (rc == kErrNoMemory) return rc;
    if (rc != kOk) return kOk;
    // Every block: sigma_min(R_k) <= min_(i < k) |r_ii| (the last row of
    // R_i holds only r_ii, and sigma_min cannot grow with k), and >= 0.
    T *R = a.get();
    const int64_t ld = m;
    const double eps = 2.220446049250313e-16;
    const double delta = 4.0 * (static_cast<double>(m) + n) * eps * normA;
    double pivot = INFINITY;
    lapack_int z = n;
    for (lapack_int k = 1; k <= n; ++k) {
        const double r = std::sqrt(Abs2(R[(k - 1) * ld + k - 1]));
        if (!(r > 0.0) && z == n) z = k - 1;
        pivot = std::min(pivot, r);
        lo_[k] = 0.0;
        hi_[k] = pivot + delta;
    }
    known_ = n;
    // R itself (upper triangle, leading dimension n) for inverse iteration.
    if (R_.alloc(static_cast<int64_t>(n) * n) != kOk || upper_.alloc(n + 1) != kOk) return kErrNoMemory;
    n_ = n;
    pivots_ = z;
    delta_ = delta;
    for (lapack_int c = 0; c < n; ++c)
        std::memcpy(static_cast<void *>(R_.get() + static_cast<int64_t>(c) * n), R + static_cast<int64_t>(c) * ld,
                    sizeof(T) * static_cast<size_t>(c + 1));
    for (lapack_int k = 0; k <= n; ++k) upper_[k] = NAN;
    // The inverse of the leading block before the first zero pivot gives
    // the two-sided bounds while it can be trusted.
    if (z == 0 || la::Lapack(kErrInternal, [&](lapack_int *info) { Trtri(z, R, m, info); }) != kOk) return kOk;
    // Column c of R^-1 holds rows 0..c. Running over k: the Frobenius sum,
    // the largest column norm, and each row's sum over the columns so far.
    Aligned<double> rows;
    if (rows.alloc(z) != kOk) return kErrNoMemory;
    double *rowSum = rows.get();
    for (lapack_int i = 0; i < z; ++i) rowSum[i] = 0.0;
    double frob = 0.0, colMax = 0.0, rowMax = 0.0;
    for (lapack_int k = 1; k <= z; ++k) {
        const T *col = R + static_cast<int64_t>(k - 1) * ld;
        double cs = 0.0;
        for (lapack_int i = 0; i < k; ++i) {
            const double e = Abs2(col[i]);
            cs += e;
            rowSum[i] += e;
            rowMax = std::max(rowMax, rowSum[i]);
        }
        frob += cs;
        colMax = std::max(colMax, cs);
        const double f = std::sqrt(frob);
        if (!std::isfinite(f) || !(k * eps * normA * f <= 1e-3)) break;
        const double big = std::max(f / std::sqrt(static_cast<double>(k)), std::sqrt(std::max(colMax, rowMax)));
        lo_[k] = std::max(0.0, 0.5 / f - delta);
        hi_[k] = std::min(hi_[k], 2.0 / big + delta);
    }
    return kOk;
}

#ifdef ANALYSIS_TEST_HOOKS
namespace {
std::atomic<bool> screenOn{true};
}  // namespace
void SetSigmaScreen(bool on) { screenOn.store(on); }
#endif

template <class T>
bool LeadingSigmaBounds<T>::Get(lapack_int k, double *lo, double *hi) const {
#ifdef ANALYSIS_TEST_HOOKS
    if (!screenOn.load()) return false;
#endif
    if (k < 1 || k > known_) return false;
    *lo = lo_[k];
    *hi = hi_[k];
    return true;
}

namespace {

inline void Trsv(CBLAS_TRANSPOSE t, lapack_int k, const double *R, lapack_int ld, double *x) {
    cblas_dtrsv(CblasColMajor, CblasUpper, t == CblasConjTrans ? CblasTrans : t, CblasNonUnit, k, R, ld, x, 1);
}
inline void Trsv(CBLAS_TRANSPOSE t, lapack_int k, const complexnum *R, lapack_int ld, complexnum *x) {
    cblas_ztrsv(CblasColMajor, CblasUpper, t, CblasNonUnit, k, R, ld, x, 1);
}
inline void Trmv(lapack_int k, const double *R, lapack_int ld, double *x) {
    cblas_dtrmv(CblasColMajor, CblasUpper, CblasNoTrans, CblasNonUnit, k, R, ld, x, 1);
}
inline void Trmv(lapack_int k, const complexnum *R, lapack_int ld, complexnum *x) {
    cblas_ztrmv(CblasColMajor, CblasUpper, CblasNoTrans, CblasNonUnit, k, R, ld, x, 1);
}
inline double Nrm2(lapack_int k, const double *x) { return cblas_dnrm2(k, x, 1); }
inline double Nrm2(lapack_int k, const complexnum *x) { return cblas_dznrm2(k, x, 1); }
inline double Dot(lapack_int k, const double *x, const double *y, double *phaseRe, double *phaseIm) {
    const double d = cblas_ddot(k, x, 1, y, 1);
    *phaseRe = d >= 0.0 ? 1.0 : -1.0;
    *phaseIm = 0.0;
    return std::fabs(d);
}
inline double Dot(lapack_int k, const complexnum *x, const complexnum *y, double *phaseRe, double *phaseIm) {
    complexnum d{0.0, 0.0};
    cblas_zdotc_sub(k, x, 1, y, 1, &d);
    const double a = std::hypot(d.re, d.im);
    *phaseRe = a > 0.0 ? d.re / a : 1.0;
    *phaseIm = a > 0.0 ? d.im / a : 0.0;
    return a;
}
inline double Re(double v) { return v; }
inline double Re(const complexnum &v) { return v.re; }
inline double Im(double) { return 0.0; }
inline double Im(const complexnum &v) { return v.im; }
inline void Set(double *x, double re, double) { *x = re; }
inline void Set(complexnum *x, double re, double im) { *x = {re, im}; }

}  // namespace

template <class T>
errnum LeadingSigmaBounds<T>::Iterate(lapack_int k, T *x, double *sigma, bool *settledOut) {
    constexpr int kSteps = 40;
    *settledOut = false;
    Aligned<T> yB, pB;
    if (yB.alloc(k) != kOk || pB.alloc(k) != kOk) return kErrNoMemory;
    T *const y = yB.get();
    // A fixed start with no special direction: entries 1 + i / k with
    // alternating signs.
    for (lapack_int i = 0; i < k; ++i) Set(x + i, (i % 2 == 0 ? 1.0 : -1.0) * (1.0 + static_cast<double>(i) / k), 0.0);
    double nx = Nrm2(k, x);
    for (lapack_int i = 0; i < k; ++i) x[i] = la::Scale(x[i], 1.0 / nx);
    bool settled = false;
    for (int step = 0; step < kSteps && !settled; ++step) {
        // y = (R^H R)^-1 x, normalised; the step's change of direction.
        std::memcpy(static_cast<void *>(y), x, sizeof(T) * static_cast<size_t>(k));
        Trsv(CblasConjTrans, k, R_.get(), n_, y);
        double ny = Nrm2(k, y);
        if (!std::isfinite(ny) || ny == 0.0) return kOk;
        for (lapack_int i = 0; i < k; ++i) y[i] = la::Scale(y[i], 1.0 / ny);
        Trsv(CblasNoTrans, k, R_.get(), n_, y);
        ny = Nrm2(k, y);
        if (!std::isfinite(ny) || ny == 0.0) return kOk;
        for (lapack_int i = 0; i < k; ++i) y[i] = la::Scale(y[i], 1.0 / ny);
        double pr = 1.0, pi = 0.0;
        Dot(k, x, y, &pr, &pi);
        // y - phase x, phase = (x^H y) / |x^H y|.
        double d = 0.0;
        for (lapack_int i = 0; i < k; ++i) {
            const double er = Re(y[i]) - (pr * Re(x[i]) - pi * Im(x[i]));
            const double ei = Im(y[i]) - (pr * Im(x[i]) + pi * Re(x[i]));
            d += er * er + ei * ei;
        }
        settled = std::sqrt(d) <= 1e-13;
        std::memcpy(static_cast<void *>(x), y, sizeof(T) * static_cast<size_t>(k));
    }
    std::memcpy(static_cast<void *>(pB.get()), x, sizeof(T) * static_cast<size_t>(k));
    Trmv(k, R_.get(), n_, pB.get());
    *sigma = Nrm2(k, pB.get());
    *settledOut = settled && std::isfinite(*sigma);
    return kOk;
}

template <class T>
errnum LeadingSigmaBounds<T>::Upper(lapack_int k, double *hi, bool *have) {
    *have = false;
#ifdef ANALYSIS_TEST_HOOKS
    if (!screenOn.load()) return kOk;
#endif
    if (k < 1 || k > known_ || k > pivots_) return kOk;
    if (std::isnan(upper_[k])) {
        Aligned<T> x;
        double sigma = INFINITY;
        bool settled = false;
        if (x.alloc(k) != kOk || Iterate(k, x.get(), &sigma, &settled) != kOk) return kErrNoMemory;
        // Backward errors of the QR and the SVD (delta) and of the product.
        upper_[k] = std::isfinite(sigma) ? sigma + 2.0 * delta_ : INFINITY;
    }
    *hi = std::min(hi_[k], upper_[k]);
    *have = true;
    return kOk;
}

template <class T>
errnum LeadingSigmaBounds<T>::SmallestVector(lapack_int k, T *x, double *sigma, bool *settled) {
    *settled = false;
    if (k < 1 || k > known_ || k > pivots_) return kOk;
    return Iterate(k, x, sigma, settled);
}

template class LeadingSigmaBounds<double>;
template class LeadingSigmaBounds<complexnum>;

namespace {

template <class T>
errnum LeastSquaresT(T *A, lapack_int m, lapack_int n, const T *b, T *x) {
    Aligned<double> s;
    Aligned<T> vt, u;
    if (s.alloc(n) != kOk || vt.alloc(static_cast<int64_t>(n) * n) != kOk || u.alloc(static_cast<int64_t>(m) * n) != kOk)
        return kErrNoMemory;
    errnum rc = Svd(A, m, n, s.get(), vt.get(), u.get());
    if (rc != kOk) return rc;
    const double cut = std::max(m, n) * 2.220446049250313e-16 * s[0];
    errnum result = kOk;
    for (lapack_int j = 0; j < n; ++j) x[j] = la::Zero<T>();
    for (lapack_int k = 0; k < n; ++k) {
        if (!(s[k] > cut)) {
            result = kWarnRankDeficient;
            continue;
        }
        // x += v_k u_k^H b / s_k, v_k = conj(row k of V^H).
        T ub = la::Zero<T>();
        const T *uk = u.get() + static_cast<int64_t>(k) * m;
        for (lapack_int i = 0; i < m; ++i) ub = la::Add(ub, la::Mul(la::Conj(uk[i]), b[i]));
        const double w = 1.0 / s[k];
        for (lapack_int j = 0; j < n; ++j) x[j] = la::Add(x[j], la::Scale(la::Mul(la::Conj(vt[j * n + k]), ub), w));
    }
    return result;
}


// Companion matrix (column-major): first row -a[1..]/a[0], ones below the
// diagonal. Its transpose has the same eigenvalues, so the layout is free.
template <class T>
void Companion(const T *a, lapack_int k, T *M) {
    for (int64_t i = 0; i < static_cast<int64_t>(k) * k; ++i) M[i] = la::Zero<T>();
    for (lapack_int c = 0; c < k; ++c) M[static_cast<int64_t>(c) * k] = la::Scale(Div(a[c + 1], a[0]), -1.0);
    for (lapack_int r = 1; r < k; ++r) M[static_cast<int64_t>(r - 1) * k + r] = la::One<T>();
}

}  // namespace

errnum LeastSquares(double *A, int32_t m, int32_t n, const double *b, double *x) {
    return LeastSquaresT(A, m, n, b, x);
}
errnum LeastSquares(complexnum *A, int32_t m, int32_t n, const complexnum *b, complexnum *x) {
    return LeastSquaresT(A, m, n, b, x);
}

namespace {

// The cut SVD solution without singular vectors: zgelsd keeps the singular
// values above rcond s_max, rcond = max(m, n) eps, as LeastSquares does.
errnum CutLeastSquares(const complexnum *A, lapack_int m, lapack_int n, const complexnum *b, complexnum *x) {
    Aligned<complexnum> a, rhs, work;
    Aligned<double> s, rwork;
    Aligned<lapack_int> iwork;
    const lapack_int ldb = std::max(m, n), one = 1;
    if (SlackCopy(A, m, n, &a) != kOk || rhs.alloc(static_cast<int64_t>(ldb) + 4) != kOk ||
        s.alloc(std::min(m, n)) != kOk)
        return kErrNoMemory;
    for (lapack_int i = 0; i < ldb; ++i) rhs[i] = i < m ? b[i] : la::Zero<complexnum>();
    const double rcond = std::max(m, n) * 2.220446049250313e-16;
    lapack_int rank = 0, lwork = -1, iprobe = 0;
    complexnum wprobe{0.0, 0.0};
    double rprobe = 0.0;
    if (la::Lapack(kErrInternal, [&](lapack_int *info) {
            zgelsd_(&m, &n, &one, a.get(), &m, rhs.get(), &ldb, s.get(), &rcond, &rank, &wprobe, &lwork, &rprobe,
                    &iprobe, info);
        }) != kOk)
        return kErrInternal;
    lwork = la::WorkSize(wprobe);
    const int64_t lr = std::max<int64_t>(static_cast<int64_t>(rprobe), 1), li = std::max<lapack_int>(iprobe, 1);
    if (work.alloc(static_cast<int64_t>(lwork) + 4 * static_cast<int64_t>(ldb)) != kOk || rwork.alloc(lr) != kOk ||
        iwork.alloc(li) != kOk)
        return kErrNoMemory;
    const errnum rc = la::Lapack(kErrNoConvergence, [&](lapack_int *info) {
        zgelsd_(&m, &n, &one, a.get(), &m, rhs.get(), &ldb, s.get(), &rcond, &rank, work.get(), &lwork, rwork.get(),
                iwork.get(), info);
    });
    if (rc != kOk) return rc;
    std::memcpy(static_cast<void *>(x), rhs.get(), sizeof(complexnum) * static_cast<size_t>(n));
    return rank < std::min(m, n) ? kWarnRankDeficient : kOk;
}

}  // namespace

errnum LeastSquaresQrFirst(complexnum *A, int32_t m, int32_t n, const complexnum *b, complexnum *x, bool *tryQr) {
    if (m < n || n < 1) return LeastSquares(A, m, n, b, x);
    // As in Svd: LAPACK's bidiagonal iteration need not end on NaN.
    if (la::HasBad(A, static_cast<int64_t>(m) * n)) return kErrInfOrNaN;
    // BLAS counts are int32: a larger system goes the plain way.
    if (static_cast<int64_t>(m) * n > INT32_MAX) return LeastSquares(A, m, n, b, x);
    if (!*tryQr) return CutLeastSquares(A, m, n, b, x);
    Aligned<complexnum> a, tau, work, Rinv, qb;
    if (SlackCopy(A, m, n, &a) != kOk || tau.alloc(static_cast<int64_t>(n) + 4) != kOk ||
        Rinv.alloc(static_cast<int64_t>(n) * n) != kOk || qb.copyOf(b, m) != kOk)
        return kErrNoMemory;
    const int64_t ld = m;
    const double normA = cblas_dznrm2(m * n, A, 1);
    errnum rc = la::Queried(work, kErrInternal, [&](complexnum *w, lapack_int lw, lapack_int *info) {
        Geqrf(m, n, a.get(), tau.get(), w, lw, info);
    }, 4 * ld);
    if (rc == kErrNoMemory) return rc;
    bool trusted = rc == kOk && std::isfinite(normA) && normA > 0.0;
    const complexnum *R = a.get();
    for (lapack_int k = 0; trusted && k < n; ++k) trusted = Abs2(R[k * ld + k]) > 0.0;
    if (trusted) {
        // ||R^-1||_F from the inverse of a copy of R (upper triangle).
        std::memset(static_cast<void *>(Rinv.get()), 0, sizeof(complexnum) * static_cast<size_t>(n) * n);
        for (lapack_int c = 0; c < n; ++c)
            std::memcpy(static_cast<void *>(Rinv.get() + c * n), R + c * ld, sizeof(complexnum) * (c + 1));
        trusted = la::Lapack(kErrInternal, [&](lapack_int *info) { Trtri(n, Rinv.get(), n, info); }) == kOk;
        const double f = trusted ? cblas_dznrm2(n * n, Rinv.get(), 1) : 0.0;
        const double eps = 2.220446049250313e-16;
        const double delta = 4.0 * (static_cast<double>(m) + n) * eps * normA;
        const double lo = 0.5 / f - delta;
        trusted = trusted && std::isfinite(f) && n * eps * normA * f <= 1e-3 &&
                  lo > 1.01 * std::max(m, n) * eps * normA;
    }
    if (!trusted) {
        *tryQr = false;
        return CutLeastSquares(A, m, n, b, x);
    }
    // qb = Q^H b, reflector by reflector: H_k^H = I - conj(tau_k) v v^H,
    // v = (1, a(k+1:m, k)).
    for (lapack_int k = 0; k < n; ++k) {
        const complexnum *v = R + k * ld + k + 1;
        const lapack_int len = m - k - 1;
        complexnum s{0.0, 0.0};
        if (len > 0) cblas_zdotc_sub(len, v, 1, qb.get() + k + 1, 1, &s);
        s = la::Mul(la::Conj(tau[k]), la::Add(s, qb[k]));
        qb[k] = {qb[k].re - s.re, qb[k].im - s.im};
        const complexnum minusS{-s.re, -s.im};
        if (len > 0) cblas_zaxpy(len, &minusS, v, 1, qb.get() + k + 1, 1);
    }
    cblas_ztrsv(CblasColMajor, CblasUpper, CblasNoTrans, CblasNonUnit, n, R, m, qb.get(), 1);
    std::memcpy(static_cast<void *>(x), qb.get(), sizeof(complexnum) * static_cast<size_t>(n));
    return kOk;
}

namespace {

inline void Gebal(lapack_int k, double *M, lapack_int *ilo, lapack_int *ihi, double *scale, lapack_int *info) {
    const char both = 'B';
    dgebal_(&both, &k, M, &k, ilo, ihi, scale, info, la::kOpt);
}
inline void Gebal(lapack_int k, complexnum *M, lapack_int *ilo, lapack_int *ihi, double *scale, lapack_int *info) {
    const char both = 'B';
    zgebal_(&both, &k, M, &k, ilo, ihi, scale, info, la::kOpt);
}

// The eigenvalues of the companion matrix (column-major k x k, destroyed)
// as LAPACK's general eigenvalue driver computes them without vectors:
// balancing, then the Hessenberg QR. The companion matrix is upper
// Hessenberg already, and balancing keeps it so unless its permutations
// move rows; the Hessenberg reduction, whose reflectors would all be the
// identity, is then left out (a third or more of the time at degree 255).
// Where the driver would first scale the matrix (an entry outside its
// safe range) or the balanced matrix is no longer Hessenberg, the driver
// itself is called on the untouched matrix. all(M, lwork, info) runs the
// driver, hess(M, ilo, ihi, work, lwork, info) the Hessenberg QR.
template <class T, class All, class Hess>
errnum CompanionEigenvalues(T *M, lapack_int k, All &&all, Hess &&hess) {
    const double safe = std::sqrt(std::numeric_limits<double>::min()) / std::numeric_limits<double>::epsilon();
    double big = 0.0;
    for (int64_t i = 0; i < static_cast<int64_t>(k) * k; ++i) big = std::max(big, std::sqrt(Abs2(M[i])));
    Aligned<T> work, copy;
    Aligned<double> scale;
    bool direct = big >= safe && big <= 1.0 / safe;
    if (direct && (copy.copyOf(M, static_cast<int64_t>(k) * k) != kOk || scale.alloc(k) != kOk)) return kErrNoMemory;
    lapack_int ilo = 1, ihi = k;
    if (direct) direct = la::Lapack(kErrInternal, [&](lapack_int *info) {
                             Gebal(k, M, &ilo, &ihi, scale.get(), info);
                         }) == kOk;
    for (lapack_int c = ilo - 1; direct && c < ihi; ++c)
        for (lapack_int r = c + 2; direct && r < ihi; ++r) direct = Abs2(M[static_cast<int64_t>(c) * k + r]) == 0.0;
    if (!direct) {
        if (copy.get() != nullptr) std::memcpy(static_cast<void *>(M), copy.get(), sizeof(T) * static_cast<size_t>(k) * k);
        return la::Queried(work, kErrNoConvergence, [&](T *w, lapack_int lw, lapack_int *info) { all(w, lw, info); });
    }
    // The Hessenberg QR gets the room the driver would leave it (the
    // driver's optimal work less k): its number of shifts depends on it.
    T probe = la::Zero<T>();
    if (la::Lapack(kErrInternal, [&](lapack_int *info) { all(&probe, lapack_int{-1}, info); }) != kOk)
        return kErrInternal;
    const lapack_int lwork = std::max<lapack_int>(la::WorkSize(probe) - k, k);
    if (work.alloc(lwork) != kOk) return kErrNoMemory;
    return la::Lapack(kErrNoConvergence, [&](lapack_int *info) { hess(ilo, ihi, work.get(), lwork, info); });
}

// Companion matrices of coefficients near the float64 extremes overflow
// inside the eigenvalue routines, which then return NaN or infinite
// eigenvalues with success: refused with -20068 rather than handed on as
// roots.
errnum FiniteRoots(const complexnum *roots, lapack_int k) {
    for (lapack_int i = 0; i < k; ++i)
        if (!std::isfinite(roots[i].re) || !std::isfinite(roots[i].im)) return kErrInfOrNaN;
    return kOk;
}

}  // namespace

errnum CompanionRoots(const double *a, int32_t n, complexnum *roots) {
    const lapack_int k = n - 1;
    Aligned<double> M, wr, wi;
    if (M.alloc(static_cast<int64_t>(k) * k) != kOk || wr.alloc(k) != kOk || wi.alloc(k) != kOk) return kErrNoMemory;
    Companion(a, k, M.get());
    double dummy = 0.0;
    const lapack_int one = 1;
    const char no = 'N', values = 'E';
    const errnum rc = CompanionEigenvalues(
        M.get(), k,
        [&](double *w, lapack_int lw, lapack_int *info) {
            dgeev_(&no, &no, &k, M.get(), &k, wr.get(), wi.get(), &dummy, &one, &dummy, &one, w, &lw, info, la::kOpt,
                   la::kOpt);
        },
        [&](lapack_int ilo, lapack_int ihi, double *w, lapack_int lw, lapack_int *info) {
            dhseqr_(&values, &no, &k, &ilo, &ihi, M.get(), &k, wr.get(), wi.get(), &dummy, &one, w, &lw, info,
                    la::kOpt, la::kOpt);
        });
    if (rc != kOk) return rc;
    for (lapack_int i = 0; i < k; ++i) roots[i] = {wr[i], wi[i]};
    return FiniteRoots(roots, k);
}

errnum CompanionRoots(const complexnum *a, int32_t n, complexnum *roots) {
    const lapack_int k = n - 1;
    Aligned<complexnum> M;
    Aligned<double> rwork;
    if (M.alloc(static_cast<int64_t>(k) * k) != kOk || rwork.alloc(2 * static_cast<int64_t>(k)) != kOk)
        return kErrNoMemory;
    Companion(a, k, M.get());
    complexnum dummy{0.0, 0.0};
    const lapack_int one = 1;
    const char no = 'N', values = 'E';
    const errnum rc = CompanionEigenvalues(
        M.get(), k,
        [&](complexnum *w, lapack_int lw, lapack_int *info) {
            zgeev_(&no, &no, &k, M.get(), &k, roots, &dummy, &one, &dummy, &one, w, &lw, rwork.get(), info, la::kOpt,
                   la::kOpt);
        },
        [&](lapack_int ilo, lapack_int ihi, complexnum *w, lapack_int lw, lapack_int *info) {
            zhseqr_(&values, &no, &k, &ilo, &ihi, M.get(), &k, roots, &dummy, &one, w, &lw, info, la::kOpt,
                    la::kOpt);
        });
    return rc != kOk ? rc : FiniteRoots(roots, k);
}

}  // namespace polydense
