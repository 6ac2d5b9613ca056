/*
 * Solves op(A) X + isgn X op(B) = scale C, with the Lyapunov equations as special cases, for real
 * and complex matrices through shared templates. Entry functions check the arguments; Solve then
 * copies the row-major input to column-major, reduces A and B to Schur form (or takes them as
 * reduced), calls LAPACK's triangular Sylvester solver and transforms back. When that solver
 * reports a perturbed, nearly singular equation, its answer is dropped and Fallback computes a
 * least-squares one from a saved right-hand side: one Kronecker system if small enough, else
 * column blocks. The discrete equation is first turned into a continuous one. Working matrices are
 * column-major, except the complex Kronecker systems.
 */
#include "linalg/sylvester.h"

#include <cmath>
#include <type_traits>

#include "linalg/inverse.h"
#include "linalg/protocol.h"
#include "linalg/svd.h"
#include "runtime/alloc.h"

namespace {

using la::Aligned;
using I = lapack_int;
using Z = complexnum;

// Scales with the matrix order to give both the singular value cut-offs and the test that tells 2
// x 2 from 1 x 1 blocks.
constexpr double kEps = 2.220446049250313e-16;

// Picks, at compile time, the layout of At, the least-squares solver, the Schur driver and how
// many subdiagonals a reduced matrix may keep.
template <class T>
constexpr bool kComplex = std::is_same_v<T, Z>;

double Abs(double v) { return std::fabs(v); }
// hypot does not overflow on the squares of large parts.
double Abs(const Z &v) { return std::hypot(v.re, v.im); }

// Element (r, c) of a system matrix of leading dimension ld: column-major for
// the real solver (dgelsd), row-major for the complex one (the SVD helper).
template <class T>
int64_t At(int64_t r, int64_t c, int64_t ld) {
    if constexpr (kComplex<T>) return r * ld + c;
    return c * ld + r;
}

// op(M)(r, c) of a column-major M: the matrix, or its (conjugate) transpose.
template <class T>
T Op(const T *M, int t, int64_t r, int64_t c, int64_t ld) {
    // The transposed read swaps the indices: r * ld + c is row c, column r of the column-major M.
    return t != 0 ? la::Conj(M[r * ld + c]) : M[c * ld + r];
}

// K += Kronecker form of op(A) Y + isgn Y op(B), A m x m (ld lda), B nb x nb
// (ld ldb), both column-major; K has order N = m nb in the layout of At<T>.
template <class T>
void FillKron(T *K, int64_t N, const T *A, int64_t lda, int tA, int64_t m, const T *B, int64_t ldb, int tB,
              int64_t nb, int isgn) {
    // Y(i, k) is unknown number i + k m, so op(A) lands once in each of the nb diagonal blocks.
    // With m = 2, Y(1, 1) is unknown 3.
    for (int64_t k = 0; k < nb; ++k)
        for (int64_t i2 = 0; i2 < m; ++i2)
            for (int64_t i = 0; i < m; ++i) {
                T &e = K[At<T>(i + k * m, i2 + k * m, N)];
                e = la::Add(e, Op(A, tA, i, i2, lda));
            }
    // Column k of Y op(B) is the sum over j of Y(:, j) op(B)(j, k), so each coefficient goes along
    // the diagonal of block (k, j). Where j equals k it adds to entries already filled above,
    // hence the additions instead of assignments.
    for (int64_t j = 0; j < nb; ++j)
        for (int64_t k = 0; k < nb; ++k) {
            const T d = la::Scale(Op(B, tB, j, k, ldb), static_cast<double>(isgn));
            for (int64_t i = 0; i < m; ++i) {
                T &e = K[At<T>(i + k * m, i + j * m, N)];
                e = la::Add(e, d);
            }
        }
}

void Zero(double *p, int64_t n) { std::memset(p, 0, static_cast<size_t>(n) * sizeof(double)); }
void Zero(Z *p, int64_t n) { std::memset(static_cast<void *>(p), 0, static_cast<size_t>(n) * sizeof(Z)); }

// ---------------------------------------------------------------- least squares

// Minimum-norm least squares of square real systems by dgelsd, with one
// workspace query at the largest order used.
struct RealLs {
    // init must succeed before solve, and solve accepts orders up to the kmax given there; the
    // arrays are reused from one call to the next.
    Aligned<double> work, s;
    Scratch<I> iwork;
    I lwork = 0;
    errnum init(int64_t kmax) {
        // An upper bound on the depth of dgelsd's divide and conquer, from the base-2 logarithm.
        // For kmax = 10 the logarithm 3.32 truncates to 3, nlvl is 4 and iwork gets (12 + 11) * 10
        // = 230 entries.
        const int64_t nlvl = static_cast<int64_t>(std::log(static_cast<double>(kmax)) / std::log(2.0)) + 1;
        errnum rc = s.alloc(kmax);
        if (rc == kOk) rc = iwork.alloc((nlvl * 3 + 11) * kmax);
        if (rc != kOk) return rc;
        const I k = static_cast<I>(kmax), one = 1;
        double probe = 0.0, dummy = 0.0, rcond = -1.0;
        I rank = 0;
        // A work length of -1 makes dgelsd report its best size in probe without touching the
        // matrices, so one dummy element can stand for both.
        rc = la::Lapack(kErrInternal, [&](I *info) {
            const I q = -1;
            dgelsd_(&k, &k, &one, &dummy, &k, &dummy, &k, s.get(), &rcond, &rank, &probe, &q, iwork.get(), info);
        });
        if (rc != kOk) return kErrInternal;
        lwork = la::WorkSize(probe);
        return work.alloc(lwork);
    }
    // M is destroyed and b is replaced by the solution. Singular values at or below rcond times
    // the largest count as zero, which is what yields the minimum-norm answer for a singular M.
    errnum solve(double *M, int64_t k, double *b, double rcond) {
        const I kk = static_cast<I>(k), one = 1;
        I rank = 0;
        return la::Lapack(kErrNoConvergence, [&](I *info) {
            dgelsd_(&kk, &kk, &one, M, &kk, b, &kk, s.get(), &rcond, &rank, work.get(), &lwork, iwork.get(), info);
        });
    }
};

// The complex counterpart of RealLs, with the same init and solve so that the callers need no
// branches. The work array holds U, V and one vector: 2 * 16 + 4 = 36 elements for order 4.
struct CxLs {
    Aligned<double> s;
    Aligned<Z> work;
    errnum init(int64_t kmax) {
        errnum rc = s.alloc(kmax);
        if (rc == kOk) rc = work.alloc(2 * kmax * kmax + kmax);
        return rc;
    }
    // The cut-off argument is ignored: the helper derives its own from k and the largest singular
    // value.
    errnum solve(Z *M, int64_t k, Z *b, double) {
        return CxSylvesterLeastSquares(M, static_cast<sizenum>(k), b, s.get(), work.get());
    }
};

template <class T>
using Ls = std::conditional_t<kComplex<T>, CxLs, RealLs>;

// In-place (conjugate) transposition of the column-major r x c block R.
template <class T>
errnum TransposeInPlace(T *R, int64_t r, int64_t c) {
    // The copy is needed because source and target positions overlap for a non-square block. If it
    // cannot be had, R is still unchanged.
    Aligned<T> tmp;
    const errnum rc = tmp.copyOf(R, r * c);
    if (rc != kOk) return rc;
    for (int64_t i = 0; i < r; ++i)
        for (int64_t j = 0; j < c; ++j) R[i * c + j] = la::Conj(tmp[j * r + i]);
    return kOk;
}

// The whole Kronecker system; *fellThrough when its scratch cannot be had
// (R untouched, the block substitution takes over).
template <class T>
errnum Whole(const T *A, const T *B, int64_t m, int64_t n, int tA, int tB, int isgn, T *R, bool *fellThrough) {
    *fellThrough = false;
    const int64_t N = m * n;
    Aligned<T> K;
    Ls<T> ls;
    errnum rc = K.alloc(N * N);
    if (rc == kOk) rc = ls.init(N);
    // Nothing has written to R yet, so the block substitution can start from the intact right-hand
    // side.
    if (rc == kErrNoMemory) {
        *fellThrough = true;
        return kOk;
    }
    if (rc != kOk) return rc;
    // FillKron adds to what is there, so the matrix has to start at zero.
    Zero(K.get(), N * N);
    FillKron(K.get(), N, A, m, tA, m, B, n, tB, n, isgn);
    // Factors of finite data can still sum past the largest double in the
    // Kronecker operator; the SVD would then iterate on NaN without end.
    if (la::HasBad(K.get(), N * N) || la::HasBad(R, N)) return kErrInfOrNaN;
    rc = ls.solve(K.get(), N, R, static_cast<double>(N) * kEps);
    // The complex solver allocates inside the SVD, before it writes b. Running out of memory there
    // leaves R intact too, and it is reported as a fall-through instead of an error.
    if (rc == kErrNoMemory) *fellThrough = true;
    return rc == kErrNoMemory ? kOk : rc;
}

// Column-block substitution through the quasi-triangular right factor, each
// block solved in the least-squares sense.
template <class T>
errnum BlockSubstitution(const T *A, const T *B, int64_t m, int64_t n, int tA, int tB, int isgn, T *R) {
    // Working on the conjugate-transposed equation when m < n makes the smaller matrix the right
    // factor. With m = 2 and n = 5 there are at most two solves, of order 5, or one of order 10.
    const bool swap = m < n;
    errnum rc = kOk;
    const T *L = A, *Q = B;
    int tL = tA, tQ = tB;
    int64_t p = m, q = n;
    if (swap) {
        // op(B)^H Y^H + isgn Y^H op(A)^H = isgn R^H.
        rc = TransposeInPlace(R, m, n);
        if (rc != kOk) return rc;
        if (isgn < 0)
            for (int64_t k = 0; k < m * n; ++k) R[k] = la::Scale(R[k], -1.0);
        // Conjugate transposition flips each flag, as op(B)^H is B^H for tB = 0 and B for tB = 1.
        // This needs flags of exactly 0 or 1.
        L = B, tL = 1 - tB, Q = A, tQ = 1 - tA, p = n, q = m;
    }
    const double alpha = -static_cast<double>(isgn);
    // A subdiagonal entry of Q with modulus at or above this bound marks a 2 x 2 block; a smaller
    // one is treated as zero and its columns are solved singly.
    const double threshold = static_cast<double>(q) * kEps;
    const double rcond = 2.0 * static_cast<double>(p) * kEps;
    Aligned<T> E;
    Ls<T> ls;
    // Sized for the larger case, the 2p x 2p system of a 2 x 2 block; the single-column systems of
    // order p use the front of the same storage.
    rc = E.alloc(4 * p * p);
    if (rc == kOk) rc = ls.init(2 * p);
    if (rc != kOk) return rc == kErrInternal ? rc : kErrNoMemory;
    auto q_ = [&](int64_t r, int64_t c) { return Q[c * q + r]; };
    // Solves (op(L) + isgn d I) y = R[:, j] in place, d being the diagonal element of op(Q). E is
    // rebuilt on each call because the solver destroys it.
    auto single = [&](int64_t j, const T &d) {
        for (int64_t c = 0; c < p; ++c)
            for (int64_t r = 0; r < p; ++r) E[At<T>(r, c, p)] = Op(L, tL, r, c, p);
        for (int64_t r = 0; r < p; ++r) E[At<T>(r, r, p)] = la::Add(E[At<T>(r, r, p)], la::Scale(d, isgn));
        return ls.solve(E.get(), p, R + j * p, rcond);
    };
    // The two columns of a 2 x 2 block depend on each other, so they are solved as one system of
    // order 2p. They are adjacent in the column-major R and thus already form a single vector.
    auto pair = [&](int64_t j0, int tD) {
        Zero(E.get(), 4 * p * p);
        FillKron(E.get(), 2 * p, L, p, tL, p, Q + j0 * q + j0, q, tD, 2, isgn);
        return ls.solve(E.get(), 2 * p, R + j0 * p, rcond);
    };
    // R[:, c] += alpha sum over k in [k0, k1) of Y[:, k] w(k).
    auto update = [&](int64_t c, int64_t k0, int64_t k1, auto w) {
        for (int64_t k = k0; k < k1; ++k) {
            // alpha is -isgn: the terms of solved columns move to the right-hand side. Column k of
            // R must hold its solution by now, which the loop directions below ensure.
            const T f = la::Scale(w(k), alpha);
            for (int64_t i = 0; i < p; ++i) R[c * p + i] = la::Add(R[c * p + i], la::Mul(R[k * p + i], f));
        }
    };
    // With an upper quasi-triangular Q, column j of Y Q involves no columns beyond its own block,
    // so the sweep goes left to right. Transposed, the dependence is on later columns and the
    // sweep goes right to left.
    if (tQ == 0) {
        for (int64_t j = 0; j < q && rc == kOk;) {
            if (j < q - 1 && Abs(q_(j + 1, j)) >= threshold) {
                // Both columns are updated with the columns before the block, 0 to j - 1; their
                // mutual coupling is left to pair.
                for (int64_t c = j; c <= j + 1; ++c) update(c, 0, j, [&](int64_t k) { return q_(k, c); });
                rc = pair(j, 0);
                j += 2;
            } else {
                update(j, 0, j, [&](int64_t k) { return q_(k, j); });
                rc = single(j, q_(j, j));
                j += 1;
            }
        }
    } else {
        for (int64_t j = q - 1; j >= 0 && rc == kOk;) {
            // Coming from the right, j is the second column of a possible block, so the entry to
            // its left is tested. With q = 3 and a block in columns 1 and 2, j = 2 solves both and
            // then j = 0 is solved alone.
            if (j > 0 && Abs(q_(j, j - 1)) >= threshold) {
                for (int64_t c = j - 1; c <= j; ++c)
                    update(c, j + 1, q, [&](int64_t k) { return la::Conj(q_(c, k)); });
                rc = pair(j - 1, 1);
                j -= 2;
            } else {
                update(j, j + 1, q, [&](int64_t k) { return la::Conj(q_(j, k)); });
                rc = single(j, la::Conj(q_(j, j)));
                j -= 1;
            }
        }
    }
    // The swapped solve leaves Y^H, n x m, in R; the caller expects the m x n Y.
    if (rc == kOk && swap) rc = TransposeInPlace(R, n, m);
    return rc;
}

// The minimum-norm fallback on the reduced equation; Y replaces R.
template <class T>
errnum Fallback(const T *A, const T *B, int64_t m, int64_t n, int tA, int tB, int isgn, T *R, int64_t wholeLimit) {
    // The limit bounds m n, the order of the Kronecker matrix, whose storage grows with the square
    // of that order: m = n = 10 already gives 100 x 100 elements.
    if (m * n <= wholeLimit) {
        bool fellThrough = false;
        const errnum rc = Whole(A, B, m, n, tA, tB, isgn, R, &fellThrough);
        if (!fellThrough) return rc;
    }
    return BlockSubstitution(A, B, m, n, tA, tB, isgn, R);
}

// ---------------------------------------------------------------- LAPACK

void Gemm(CBLAS_TRANSPOSE ta, CBLAS_TRANSPOSE tb, int64_t M, int64_t N, int64_t K, const double *A, int64_t lda,
          const double *B, int64_t ldb, double *C, int64_t ldc) {
    // With beta 0 the old content of C is ignored. C must not overlap A or B.
    cblas_dgemm(CblasColMajor, ta, tb, static_cast<int>(M), static_cast<int>(N), static_cast<int>(K), 1.0, A,
                static_cast<int>(lda), B, static_cast<int>(ldb), 0.0, C, static_cast<int>(ldc));
}
void Gemm(CBLAS_TRANSPOSE ta, CBLAS_TRANSPOSE tb, int64_t M, int64_t N, int64_t K, const Z *A, int64_t lda,
          const Z *B, int64_t ldb, Z *C, int64_t ldc) {
    const Z one{1.0, 0.0}, zero{0.0, 0.0};
    cblas_zgemm(CblasColMajor, ta, tb, static_cast<int>(M), static_cast<int>(N), static_cast<int>(K), &one, A,
                static_cast<int>(lda), B, static_cast<int>(ldb), &zero, C, static_cast<int>(ldc));
}

// The solution overwrites C, and scale receives the factor applied to the right-hand side to avoid
// overflow. The leading dimensions are the orders themselves, so the matrices must be stored
// without gaps.
void Trsyl(char ta, char tb, I isgn, I m, I n, const double *A, const double *B, double *C, double *scale, I *info) {
    dtrsyl_(&ta, &tb, &isgn, &m, &n, A, &m, B, &n, C, &m, scale, info, la::kOpt, la::kOpt);
}
void Trsyl(char ta, char tb, I isgn, I m, I n, const Z *A, const Z *B, Z *C, double *scale, I *info) {
    ztrsyl_(&ta, &tb, &isgn, &m, &n, A, &m, B, &n, C, &m, scale, info, la::kOpt, la::kOpt);
}

// Schur factorisations (jobvs "V", no sorting) sharing one work array sized
// by a query at the largest order.
template <class T>
struct Reducer {
    // init sizes everything for the largest order and must come before factor, which may then run
    // for several matrices of that order or less.
    Aligned<T> work;
    Aligned<double> wr;  // real: WR and WI; complex: the real work array
    Aligned<T> w;        // complex: the eigenvalues
    I lwork = 0;
    void call(T *a, I n, T *vs, T *wk, I lw, I *info) {
        const char jobvs = 'V', sort = 'N';
        // Without sorting no selection function is called and no logical work array is read, so
        // null pointers serve for both.
        I sdim = 0;
        if constexpr (kComplex<T>) {
            zgees_(&jobvs, &sort, nullptr, &n, a, &n, &sdim, w.get(), vs, &n, wk, &lw, wr.get(), nullptr, info,
                   la::kOpt, la::kOpt);
        } else {
            dgees_(&jobvs, &sort, nullptr, &n, a, &n, &sdim, wr.get(), wr.get() + n, vs, &n, wk, &lw, nullptr, info,
                   la::kOpt, la::kOpt);
        }
    }
    errnum init(int64_t k) {
        errnum rc = wr.alloc(2 * k);
        if (rc == kOk && kComplex<T>) rc = w.alloc(k);
        if (rc != kOk) return rc;
        // Only the size query runs here; single dummy elements stand for the matrix and the Schur
        // vectors.
        T probe = la::Zero<T>(), dummy = la::Zero<T>();
        rc = la::Lapack(kErrInternal,
                        [&](I *info) { call(&dummy, static_cast<I>(k), &dummy, &probe, -1, info); });
        if (rc != kOk) return kErrInternal;
        lwork = la::WorkSize(probe);
        return work.alloc(lwork);
    }
    errnum factor(T *a, int64_t n, T *vs) {
        // Clearing first keeps an argument error recorded by an earlier call from being blamed on
        // this one.
        la::ClearArgumentError();
        I info = 0;
        call(a, static_cast<I>(n), vs, work.get(), lwork, &info);
        if (info < 0 || la::ArgumentErrorSeen()) return kErrInternal;
        if (info == 0) return kOk;
        // For n = 4, info 1 to 4 means the QR iteration failed, 5 gives kErrReorder1 and a larger
        // value kErrReorder2.
        if (info <= n) return kErrNoConvergence;
        return info == n + 1 ? kErrReorder1 : kErrReorder2;
    }
};

// Zeroes what a matrix taken as already reduced must not contain: the
// entries below the first subdiagonal (real) or below the diagonal
// (complex) of the column-major M. Every path then solves one equation.
template <class T>
void KeepSchurPart(T *M, int64_t n) {
    // The real Schur form keeps one subdiagonal for its 2 x 2 blocks. In column 0 a real matrix is
    // cleared from row 2, a complex one from row 1.
    const int64_t band = kComplex<T> ? 0 : 1;
    for (int64_t c = 0; c < n; ++c)
        for (int64_t r = c + band + 1; r < n; ++r) M[c * n + r] = la::Zero<T>();
}

template <class T>
bool BadOptions(intnum opA, intnum opB, intnum isgn, intnum method) {
    // The unsigned cast turns negative values into large ones, so one comparison rejects both ends
    // of the range.
    return static_cast<uint32_t>(opA) > 1u || static_cast<uint32_t>(opB) > 1u || (isgn != 1 && isgn != -1) ||
           static_cast<uint32_t>(method) > 1u;
}

// The Sylvester scheme after the checks. B == A with m == n reuses A's
// Schur factorisation (the Lyapunov solvers).
template <class T>
errnum Solve(int tA, int tB, int isgn, int method, const T *A, const T *B, T *C, int64_t m, int64_t n, T *X,
             double *scale, intnum *flag, int64_t wholeLimit, bool *usedFallback) {
    *usedFallback = false;
    const int64_t mn = m * n;
    // OpenBLAS's ztrsyl reads up to max(m, n) elements past the end of its
    // arrays (dot products of length 0 starting one column beyond); the
    // copies it receives carry that much zeroed slack behind them.
    const int64_t slack = (m > n ? m : n) + 1;
    // cp holds C and later the solution, ab holds A followed by B, r keeps the transformed
    // right-hand side and tmp takes intermediate products. The caller's C is written only at the
    // end, so it is unchanged on an error return.
    Aligned<T> cp, ab, uv, r, tmp;
    errnum rc = cp.alloc(mn + slack);
    if (rc == kOk) rc = ab.alloc(m * m + n * n + slack);
    if (rc == kOk) rc = r.alloc(mn);
    if (rc == kOk) rc = tmp.alloc(mn);
    if (rc != kOk) return rc;
    for (int64_t i = 0; i < slack; ++i) cp[mn + i] = ab[m * m + n * n + i] = la::Zero<T>();
    // b lies directly behind a, so reads past the end of a fall into b, and those past b into the
    // zeroed slack.
    T *a = ab.get(), *b = ab.get() + m * m;
    la::ToColumnMajor(C, m, n, n, cp.get(), m);
    la::ToColumnMajor(A, m, m, m, a, m);
    // The test is on the pointers, so equal matrices in separate storage are still factored
    // separately.
    const bool same = B == A && m == n;
    if (!same) la::ToColumnMajor(B, n, n, n, b, n);
    T *U = nullptr, *V = nullptr;
    if (method == 0) {
        Reducer<T> red;
        rc = uv.alloc(m * m + n * n);
        if (rc == kOk) rc = red.init(m > n ? m : n);
        if (rc != kOk) return rc;
        U = uv.get(), V = uv.get() + m * m;
        rc = red.factor(a, m, U);
        if (rc == kOk && !same) rc = red.factor(b, n, V);
        if (rc != kOk) return rc;
        // C' <- U^H C' V.
        Gemm(CblasConjTrans, CblasNoTrans, m, n, m, U, m, cp.get(), m, tmp.get(), m);
        // V is not filled yet when A and B are the same matrix, hence U in its place.
        Gemm(CblasNoTrans, CblasNoTrans, m, n, n, tmp.get(), m, same ? U : V, n, cp.get(), m);
    } else {
        KeepSchurPart(a, m);
        if (!same) KeepSchurPart(b, n);
    }
    if (same) {
        // This has to follow the reduction, so that b receives the Schur form and not the original
        // matrix.
        std::memcpy(static_cast<void *>(b), a, static_cast<size_t>(m * m) * sizeof(T));
        if (method == 0) std::memcpy(static_cast<void *>(V), U, static_cast<size_t>(m * m) * sizeof(T));
    }
    // The LAPACK solver overwrites cp; the fallback needs the right-hand side as it was.
    std::memcpy(static_cast<void *>(r.get()), cp.get(), static_cast<size_t>(mn) * sizeof(T));
    const char op = kComplex<T> ? 'C' : 'T';
    double s = 1.0;
    la::ClearArgumentError();
    I info = 0;
    Trsyl(tA != 0 ? op : 'N', tB != 0 ? op : 'N', isgn, static_cast<I>(m), static_cast<I>(n), a, b, cp.get(), &s,
          &info);
    if (info < 0 || la::ArgumentErrorSeen()) return kErrInternal;
    if (scale != nullptr) *scale = s;
    const T *Y = cp.get();
    // A positive info means that A and -isgn B have common or very close eigenvalues and that
    // perturbed values were used. That result is discarded.
    if (info != 0) {
        if (flag != nullptr) *flag = 1;
        *usedFallback = true;
        rc = Fallback<T>(a, b, m, n, tA, tB, isgn, r.get(), wholeLimit);
        if (rc != kOk) return rc;
        // The fallback works on the unscaled right-hand side, replacing the factor stored above.
        if (scale != nullptr) *scale = 1.0;
        Y = r.get();
    } else if (flag != nullptr) {
        *flag = 0;
    }
    // Without X the solution replaces C, which is possible because C was copied at the start.
    T *out = X != nullptr ? X : C;
    if (method == 0) {
        // X = U Y V^H, through a temporary of its own (never over Y).
        Gemm(CblasNoTrans, CblasNoTrans, m, n, m, U, m, Y, m, tmp.get(), m);
        T *xc = Y == cp.get() ? r.get() : cp.get();
        Gemm(CblasNoTrans, CblasConjTrans, m, n, n, tmp.get(), m, V, n, xc, m);
        la::FromColumnMajor(xc, m, n, m, out, n);
    } else {
        la::FromColumnMajor(Y, m, n, m, out, n);
    }
    return kOk;
}

// The sizes are checked before the elements are scanned, since the scan relies on the products m
// m, n n and m n being valid. A fallback shows up in flag and not in the return value.
template <class T>
errnum SylvesterEntry(intnum opA, intnum opB, intnum isgn, intnum method, T *A, T *B, T *C, sizenum m, sizenum n,
                      T *X, floatnum *scale, intnum *flag, int64_t wholeLimit) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    if (BadOptions<T>(opA, opB, isgn, method)) return kErrSelector;
    if (la::ElementCount(m, m) < 0 || la::ElementCount(n, n) < 0 || la::ElementCount(m, n) < 0) return kErrNoMemory;
    if (la::HasBad(A, int64_t{m} * m) || la::HasBad(B, int64_t{n} * n) || la::HasBad(C, int64_t{m} * n))
        return kErrInfOrNaN;
    bool used = false;
    return Solve<T>(opA, opB, isgn, method, A, B, C, m, n, X, scale, flag, wholeLimit, &used);
}

// The opening checks of the Lyapunov cores, in their order.
template <class T>
errnum LyapunovChecks(const T *A, const T *C, sizenum n, intnum method, int64_t *count) {
    *count = 0;
    // count stays 0 unless every check passes.
    if (n < 1) return kErrEmptyInput;
    if (static_cast<uint32_t>(method) > 1u) return kErrSelector;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    if (la::HasBad(A, nn) || la::HasBad(C, nn)) return kErrInfOrNaN;
    *count = nn;
    return kOk;
}

// Solves A X + X A^H = scale C by passing A as both factors with the second one transposed. The
// shared pointer is what lets Solve factor A once.
template <class T>
errnum LyapunovEntry(T *A, T *C, sizenum n, intnum method, T *X, floatnum *scale, int64_t wholeLimit) {
    int64_t nn = 0;
    if (const errnum bad = LyapunovChecks(A, C, n, method, &nn); bad != kOk) return bad;
    bool used = false;
    const errnum rc = Solve<T>(0, 1, 1, method, A, A, C, n, n, X, scale, nullptr, wholeLimit, &used);
    // A singular operator: the least-squares solution is written, and said.
    return rc == kOk && used ? kWarnRankDeficient : rc;
}

// Forms C = alpha A op(B); C must be a block distinct from both factors.
void RowMajorProduct(CBLAS_TRANSPOSE tb, int64_t n, const double *A, const double *B, double alpha, double *C) {
    cblas_dgemm(CblasRowMajor, CblasNoTrans, tb, static_cast<int>(n), static_cast<int>(n), static_cast<int>(n), alpha,
                A, static_cast<int>(n), B, static_cast<int>(n), 0.0, C, static_cast<int>(n));
}
void RowMajorProduct(CBLAS_TRANSPOSE tb, int64_t n, const Z *A, const Z *B, double alpha, Z *C) {
    const Z a{alpha, 0.0}, zero{0.0, 0.0};
    cblas_zgemm(CblasRowMajor, CblasNoTrans, tb, static_cast<int>(n), static_cast<int>(n), static_cast<int>(n), &a, A,
                static_cast<int>(n), B, static_cast<int>(n), &zero, C, static_cast<int>(n));
}

// Solves A X A^H - X = C (times scale) through Ah = (A + I)^-1 (A - I) and Ch = 2 (A + I)^-1 C (A
// + I)^-H, for which Ah X + X Ah^H = Ch has the same solution. For the scalars A = 3 and C = 16,
// Ah = 0.5 and Ch = 2, so X = 2, and 9 * 2 - 2 = 16.
template <class T>
errnum DiscreteEntry(T *A, T *C, sizenum n, intnum method, T *X, floatnum *scale, int64_t wholeLimit) {
    int64_t nn = 0;
    if (const errnum bad = LyapunovChecks(A, C, n, method, &nn); bad != kOk) return bad;
    // Keeps the element count of the four blocks within 32 bits: n = 23170 passes, 23171 does not.
    if (4 * nn > INT32_MAX) return kErrNoMemory;
    Aligned<T> buf;  // A-hat, C-hat, P1, P2
    errnum rc = buf.alloc(4 * nn);
    if (rc != kOk) return rc;
    T *Ah = buf.get(), *Ch = Ah + nn, *P1 = Ch + nn, *P2 = P1 + nn;
    std::memcpy(static_cast<void *>(P1), A, static_cast<size_t>(nn) * sizeof(T));
    if (method == 1) {
        // A is taken as reduced: what lies outside its Schur part is not used.
        const int64_t band = kComplex<T> ? 0 : 1;
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j + band < i; ++j) P1[i * n + j] = la::Zero<T>();
    }
    std::memcpy(static_cast<void *>(P2), P1, static_cast<size_t>(nn) * sizeof(T));
    for (int64_t i = 0; i < n; ++i) {
        P1[i * n + i] = la::Add(P1[i * n + i], la::One<T>());
        P2[i * n + i] = la::Add(P2[i * n + i], la::Scale(la::One<T>(), -1.0));
    }
    if constexpr (kComplex<T>) {
        rc = method == 1 ? zmCxInvMatrixTriDri(P1, n, 1, nullptr) : zmCxInvMatrixLUDri(P1, n, nullptr);
    } else {
        rc = zmInvMatrixLUDri(P1, n, nullptr);
    }
    if (rc != kOk) return rc;
    RowMajorProduct(CblasNoTrans, n, P1, P2, 1.0, Ah);
    RowMajorProduct(CblasNoTrans, n, P1, C, 2.0, P2);
    RowMajorProduct(CblasConjTrans, n, P2, P1, 1.0, Ch);
    // The output must be named explicitly: with a null X the solution would replace Ch in the
    // local buffer and be lost. The checks run again on Ah and Ch, which catches overflow in the
    // transformation.
    return LyapunovEntry(Ah, Ch, n, method, X != nullptr ? X : C, scale, wholeLimit);
}

}  // namespace

// Adds to K, column-major of order m n, without clearing it, so the caller must supply zeros to
// get the plain Kronecker matrix.
void SylvesterKroneckerMatrix(intnum opA, intnum opB, intnum isgn, const floatnum *A, const floatnum *B, sizenum m,
                              sizenum n, floatnum *K) {
    FillKron(K, int64_t{m} * n, A, m, opA, m, B, n, opB, n, isgn);
}

errnum CxSylvesterLeastSquares(complexnum *M, sizenum n, complexnum *b, floatnum *s, complexnum *work) {
    // work must hold 2 n^2 + n elements: U, V and the coefficient vector t.
    complexnum *U = work, *V = work + int64_t{n} * n, *t = V + int64_t{n} * n;
    const errnum rc = zmCxSVD(M, n, n, U, s, V, 0);
    if (rc != kOk) return rc;
    const double tol = static_cast<double>(n) * s[0] * kEps;
    // A zero matrix has s[0] = 0 and a bound of 0, and its minimum-norm solution is zero. The
    // negated comparison also takes this path for NaN.
    if (!(s[0] > tol)) {
        for (int64_t i = 0; i < n; ++i) b[i] = {0.0, 0.0};
        return kOk;
    }
    // The values do not increase, so counting stops at the first one below the bound. For n = 3
    // and values 4, 1 and 1e-17 the bound is about 2.7e-15 and r is 2.
    int64_t r = 1;
    while (r < n && s[r] >= tol) ++r;
    // t = U_r^H b / s, then b = V_r t.
    for (int64_t k = 0; k < r; ++k) {
        Z acc{0.0, 0.0};
        for (int64_t i = 0; i < n; ++i) acc = la::Add(acc, la::Mul(la::Conj(U[i * n + k]), b[i]));
        t[k] = la::Scale(acc, 1.0 / s[k]);
    }
    // b is overwritten from here on, so all of t has to be complete first.
    for (int64_t i = 0; i < n; ++i) {
        Z acc{0.0, 0.0};
        for (int64_t k = 0; k < r; ++k) acc = la::Add(acc, la::Mul(V[i * n + k], t[k]));
        b[i] = acc;
    }
    return kOk;
}

// Runs the fallback directly on column-major A (m x m) and B (n x n), with no argument checks. R
// enters as the right-hand side and leaves as the solution; the block route reads the right factor
// as upper quasi-triangular.
errnum SylvesterFallback(intnum opA, intnum opB, intnum isgn, const floatnum *A, const floatnum *B, sizenum m,
                         sizenum n, floatnum *R, int64_t wholeLimit) {
    return Fallback<double>(A, B, m, n, opA, opB, isgn, R, wholeLimit);
}
errnum CxSylvesterFallback(intnum opA, intnum opB, intnum isgn, const complexnum *A, const complexnum *B, sizenum m,
                           sizenum n, complexnum *R, int64_t wholeLimit) {
    return Fallback<Z>(A, B, m, n, opA, opB, isgn, R, wholeLimit);
}

// The real and complex entries differ in the element type and in the size limit up to which the
// fallback tries the whole Kronecker system.
errnum _SylvesterEqu(intnum opA, intnum opB, intnum isgn, intnum method, floatnum *A, floatnum *B, floatnum *C,
                     sizenum m, sizenum n, floatnum *X, floatnum *scale, intnum *flag) {
    return SylvesterEntry(opA, opB, isgn, method, A, B, C, m, n, X, scale, flag, kSylvesterWholeReal);
}
errnum zmCxSylvesterEqu(intnum opA, intnum opB, intnum isgn, intnum method, complexnum *A, complexnum *B,
                        complexnum *C, sizenum m, sizenum n, complexnum *X, floatnum *scale, intnum *flag) {
    return SylvesterEntry(opA, opB, isgn, method, A, B, C, m, n, X, scale, flag, kSylvesterWholeComplex);
}
errnum zmLyapunovEqu(floatnum *A, floatnum *C, sizenum n, intnum method, floatnum *X, floatnum *scale) {
    return LyapunovEntry(A, C, n, method, X, scale, kSylvesterWholeReal);
}
// The complex Lyapunov solvers, continuous and discrete, pass a limit constant of their own; the
// real ones share that of the real Sylvester solver.
errnum zmCxLyapunovEqu(complexnum *A, complexnum *C, sizenum n, intnum method, complexnum *X, floatnum *scale) {
    return LyapunovEntry(A, C, n, method, X, scale, kLyapunovWholeComplex);
}
errnum zmDiscreteLyapunovEqu(floatnum *A, floatnum *C, sizenum n, intnum method, floatnum *X, floatnum *scale) {
    return DiscreteEntry(A, C, n, method, X, scale, kSylvesterWholeReal);
}
errnum zmCxDiscreteLyapunovEqu(complexnum *A, complexnum *C, sizenum n, intnum method, complexnum *X,
                               floatnum *scale) {
    return DiscreteEntry(A, C, n, method, X, scale, kLyapunovWholeComplex);
}
