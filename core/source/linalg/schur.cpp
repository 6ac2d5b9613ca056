/*
 * Computes a Schur form by working on a column-major copy of the input, calling LAPACK, and
 * copying the results back to row-major. The real and complex routines take the same path: check
 * the ordering and matrix, allocate, query the workspace size, factor, sort, then write T and Z.
 * The sort is a bubble sort whose exchanges LAPACK applies to T and Z, while arrays of keys and
 * eigenvalues are permuted alongside to match. The real routine also tracks block boundaries,
 * since a conjugate pair occupies two rows that must move together.
 */
#include "linalg/schur.h"

#include <cmath>

#include "linalg/protocol.h"
#include "linalg/square_screen.h"
#include "runtime/alloc.h"

namespace {

using la::Aligned;
using I = lapack_int;

// 2^-52, the spacing of doubles just above 1; it scales the tests for negligible imaginary parts
// and subdiagonal entries.
constexpr double kEps = 2.220446049250313e-16;

// The exchange rule of the sort: ascending orderings (1, 3) swap when the
// earlier key is greater, descending ones (2, 4) when the later key is
// greater; equal and NaN keys never swap.
bool Swap(intnum ordering, double first, double second) {
    return (ordering == 1 || ordering == 3) ? first > second : second > first;
}

// dlapy2 forms the modulus without avoidable overflow of the squares: 3 + 4i gives key 5 for
// orderings 3 and 4, but 3 for 1 and 2.
double Key(intnum ordering, double re, double im) { return ordering <= 2 ? re : dlapy2_(&re, &im); }

// Bookkeeping of the real sort, one entry per row of T.
struct Blocks {
    int32_t *type;  // 1: 1 x 1 block, 2: first row of a 2 x 2 block, 0: its second row
    double *key, *wr, *wi;
    // A second row (type 0) also answers 1, so r must be the first row of its block.
    int size(int64_t r) const { return type[r] == 2 ? 2 : 1; }
};

// Rows r .. r+s-1 of the column-major T (leading dimension n) read as a
// block from the matrix itself: 1 x 1 when the subdiagonal entry is zero,
// otherwise a standardised 2 x 2 block with eigenvalues a +- i sqrt(|b c|).
void Classify(const double *T, int64_t n, int64_t r, int64_t end, intnum ordering, Blocks &b) {
    while (r < end) {
        if (r + 1 < end && T[r * n + r + 1] != 0.0) {
            // T[r * n + r + 1] is row r+1, column r. Both diagonal entries of a standardised block
            // are equal, so one is read. With diagonal 1 and off-diagonal entries 2 and -8, bc is
            // -16 and the pair is 1 +- 4i.
            const double a = T[r * n + r], bc = T[(r + 1) * n + r] * T[r * n + r + 1];
            const double im = std::sqrt(std::fabs(bc));
            b.type[r] = 2, b.type[r + 1] = 0;
            b.wr[r] = b.wr[r + 1] = a;
            b.wi[r] = im, b.wi[r + 1] = -im;
            b.key[r] = b.key[r + 1] = Key(ordering, a, im);
            r += 2;
        } else {
            b.type[r] = 1;
            b.wr[r] = T[r * n + r];
            b.wi[r] = 0.0;
            b.key[r] = Key(ordering, b.wr[r], 0.0);
            r += 1;
        }
    }
}

// Moves the bookkeeping of the blocks at j (s1 rows) and j+s1 (s2 rows) into
// their exchanged places.
void ExchangeRows(Blocks &b, int64_t j, int s1, int s2) {
    // Two blocks cover at most four rows. All are saved first because the source and target ranges
    // overlap: with s1 = 2 and s2 = 1, row j+2 goes to j, and rows j, j+1 go to j+1, j+2.
    int32_t t[4];
    double k[4], r[4], im[4];
    for (int q = 0; q < s1 + s2; ++q) t[q] = b.type[j + q], k[q] = b.key[j + q], r[q] = b.wr[j + q], im[q] = b.wi[j + q];
    for (int q = 0; q < s2; ++q)
        b.type[j + q] = t[s1 + q], b.key[j + q] = k[s1 + q], b.wr[j + q] = r[s1 + q], b.wi[j + q] = im[s1 + q];
    for (int q = 0; q < s1; ++q)
        b.type[j + s2 + q] = t[q], b.key[j + s2 + q] = k[q], b.wr[j + s2 + q] = r[q], b.wi[j + s2 + q] = im[q];
}

// Sorts the gees info by range. For n = 4, info 3 is a failed QR iteration, 5 a failed reordering
// and 6 a reordering that changed the selected eigenvalues.
errnum SchurInfo(lapack_int info, I n) {
    if (info < 0 || la::ArgumentErrorSeen()) return kErrInternal;
    if (info == 0) return kOk;
    if (info <= n) return kErrNoConvergence;
    return info == n + 1 ? kErrReorder1 : kErrReorder2;
}

// The unsigned cast folds negative values into the upper test: -1 becomes 4294967295.
bool BadOrdering(intnum ordering) { return static_cast<uint32_t>(ordering) > 4u; }

}  // namespace

// The caller's arrays are written only after the last step that can fail, so an error return
// leaves T, Z, values and selected as they were. T and values must not be null.
errnum zmSchur(const floatnum *A, sizenum n, intnum ordering, LapackSelect2 select, int32_t *selected, floatnum *Z,
               floatnum *T, complexnum *values) {
    if (BadOrdering(ordering)) return kErrSelector;
    int64_t nn = 0;
    if (const errnum bad = la::SquareScreen(A, n, &nn); bad != kOk) return bad;
    const bool wantZ = Z != nullptr;
    const char jobvs = wantZ ? 'V' : 'N';
    const char sort = select != nullptr ? 'S' : 'N';
    Aligned<double> t, vs, work;
    Scratch<double> w;
    Scratch<I> bwork;
    errnum rc = t.alloc(nn);
    if (rc == kOk && wantZ) rc = vs.alloc(nn);
    // One block holds wr in its first half and wi in its second; the 64-bit product keeps 2n from
    // overflowing.
    if (rc == kOk) rc = w.alloc(2 * int64_t{n});
    if (rc == kOk && sort == 'S') rc = bwork.alloc(n);
    if (rc != kOk) return rc;
    la::ToColumnMajor(A, n, n, n, t.get(), n);
    double *wr = w.get(), *wi = w.get() + n;
    const I N = n;
    I sdim = 0;
    double dummy = 0.0;
    lapack_int info = 0;
    auto gees = [&](double *wk, I lwork) {
        la::ClearArgumentError();
        info = 0;
        dgees_(&jobvs, &sort, select, &N, t.get(), &N, &sdim, wr, wi, wantZ ? vs.get() : &dummy, &N, wk, &lwork,
               bwork.get(), &info, la::kOpt, la::kOpt);
    };
    double probe = 0.0;
    // With lwork = -1, dgees only reports its preferred workspace size in probe; t is not yet
    // factored.
    gees(&probe, -1);
    if (info != 0 || la::ArgumentErrorSeen()) return kErrInternal;
    const I lwork = la::WorkSize(probe);
    rc = work.alloc(lwork);
    if (rc != kOk) return rc;
    gees(work.get(), lwork);
    rc = SchurInfo(info, N);
    if (rc != kOk) return rc;
    if (ordering != 0) {
        Scratch<double> keys;
        Scratch<int32_t> types;
        rc = keys.alloc(n);
        if (rc == kOk) rc = types.alloc(n);
        // dgees is finished with its workspace, so work is reallocated to the n doubles dtrexc
        // needs.
        if (rc == kOk) rc = work.alloc(n);
        if (rc != kOk) return rc;
        Blocks b{types.get(), keys.get(), wr, wi};
        double sum = 0.0, fro = 0.0;
        for (int64_t k = 0; k < n; ++k) sum += std::fabs(wr[k]) + std::fabs(wi[k]);
        // The Frobenius norm is taken from T, which shares it with A up to rounding because Z is
        // orthogonal.
        for (int64_t k = 0; k < nn; ++k) fro += t[k] * t[k];
        fro = std::sqrt(fro);
        double *tc = t.get();
        for (int64_t i = 0; i < n;) {
            b.key[i] = Key(ordering, wr[i], wi[i]);
            if (wi[i] == 0.0 || i + 1 >= n) {
                b.type[i] = 1;
                i += 1;
                continue;
            }
            // The test on wr[i] comes first to avoid dividing by zero, and keeps a purely
            // imaginary pair. For n = 4, wr = 1 and wi = 1e-16 both limits fail (n eps is about
            // 8.9e-16), so the subdiagonal entry decides.
            const bool genuine = wr[i] == 0.0 || std::fabs(wi[i] / wr[i]) > n * kEps || std::fabs(wi[i]) > sum * kEps;
            // Only a subdiagonal entry that is negligible next to |A| may be
            // zeroed; the entry above it is kept, so the decomposition holds.
            if (genuine || std::fabs(tc[i * n + i + 1]) > kEps * fro) {
                b.type[i] = 2, b.type[i + 1] = 0;
                b.key[i + 1] = b.key[i];
            } else {
                tc[i * n + i + 1] = 0.0;
                wi[i] = wi[i + 1] = 0.0;
                b.type[i] = b.type[i + 1] = 1;
                b.key[i] = b.key[i + 1] = ordering <= 2 ? wr[i] : std::fabs(wr[i]);
            }
            i += 2;
        }
        // The letters agree between the two routines: 'V' makes dtrexc update the vectors, 'N'
        // leaves them alone.
        const char compq = jobvs;
        for (int64_t last = n - 1; last > 0;) {
            // Steps back to the first row of a pair, so that last names the start of a block and
            // the nx > last test below compares block starts.
            if (b.type[last] == 0) {
                --last;
                continue;
            }
            int64_t lastSwap = -1;
            for (int64_t j = 0;;) {
                const int s1 = b.size(j);
                const int64_t nx = j + s1;
                if (nx > last) break;
                const int s2 = b.size(nx);
                if (!Swap(ordering, b.key[j], b.key[nx])) {
                    j = nx;
                    continue;
                }
                // LAPACK counts rows from 1. The variables are fresh for each exchange because
                // dtrexc may change them to point at block starts.
                I ifst = static_cast<I>(j + 1), ilst = static_cast<I>(nx + 1);
                rc = la::Lapack(kErrReorder1, [&](I *inf) {
                    dtrexc_(&compq, &N, tc, &N, wantZ ? vs.get() : &dummy, &N, &ifst, &ilst, work.get(), inf,
                            la::kOpt);
                });
                if (rc != kOk) return rc;  // a refused exchange is reported, never skipped
                ExchangeRows(b, j, s1, s2);
                // A 2 x 2 block that split into two real eigenvalues during
                // the exchange is re-read from T.
                const bool firstOk = (s2 == 2) == (tc[j * n + j + 1] != 0.0);
                const int64_t r2 = j + s2;
                // If the second block begins on the last row, there is no subdiagonal entry to
                // read and it can only be 1 x 1.
                const bool secondOk = r2 + 1 >= n ? s1 == 1 : (s1 == 2) == (tc[r2 * n + r2 + 1] != 0.0);
                if (!firstOk || !secondOk) Classify(tc, n, j, j + s1 + s2, ordering, b);
                lastSwap = j;
                j += s2;
            }
            // Blocks after the last exchange are already in place. Ascending keys 3, 1, 2 become
            // 1, 2, 3 with the last swap at j = 1, so the next pass stops there. Either branch
            // lowers last, so the loop ends.
            last = lastSwap >= 0 ? lastSwap : last - 1;
        }
    }
    la::FromColumnMajor(t.get(), n, n, n, T, n);
    for (int64_t k = 0; k < n; ++k) values[k] = {wr[k], wi[k]};
    if (selected != nullptr) *selected = sdim;
    if (wantZ) la::FromColumnMajor(vs.get(), n, n, n, Z, n);
    return kOk;
}

// Unlike the real routine, zgees writes straight into values, so these may be overwritten even
// when an error is returned; T and Z are written only on success.
errnum zmCxSchur(const complexnum *A, sizenum n, intnum ordering, LapackSelectZ1 select, int32_t *selected,
                 complexnum *Z, complexnum *T, complexnum *values) {
    if (BadOrdering(ordering)) return kErrSelector;
    int64_t nn = 0;
    if (const errnum bad = la::SquareScreen(A, n, &nn); bad != kOk) return bad;
    const bool wantZ = Z != nullptr;
    const char jobvs = wantZ ? 'V' : 'N';
    const char sort = select != nullptr ? 'S' : 'N';
    Aligned<complexnum> t, vs, work;
    Aligned<double> rwork;
    Scratch<I> bwork;
    errnum rc = t.alloc(nn);
    if (rc == kOk && wantZ) rc = vs.alloc(nn);
    if (rc == kOk) rc = rwork.alloc(n);
    if (rc == kOk && sort == 'S') rc = bwork.alloc(n);
    if (rc != kOk) return rc;
    la::ToColumnMajor(A, n, n, n, t.get(), n);
    const I N = n;
    I sdim = 0;
    complexnum dummy{0.0, 0.0};
    lapack_int info = 0;
    auto gees = [&](complexnum *wk, I lwork) {
        la::ClearArgumentError();
        info = 0;
        zgees_(&jobvs, &sort, select, &N, t.get(), &N, &sdim, values, wantZ ? vs.get() : &dummy, &N, wk, &lwork,
               rwork.get(), bwork.get(), &info, la::kOpt, la::kOpt);
    };
    complexnum probe{0.0, 0.0};
    gees(&probe, -1);
    if (info != 0 || la::ArgumentErrorSeen()) return kErrInternal;
    const I lwork = la::WorkSize(probe);
    rc = work.alloc(lwork);
    if (rc != kOk) return rc;
    gees(work.get(), lwork);
    rc = SchurInfo(info, N);
    if (rc != kOk) return rc;
    if (ordering != 0) {
        Scratch<double> keys;
        rc = keys.alloc(n);
        if (rc != kOk) return rc;
        for (int64_t k = 0; k < n; ++k) keys[k] = Key(ordering, values[k].re, values[k].im);
        const char compq = jobvs;
        // Each eigenvalue is one row here, so neighbours k and k+1 are compared directly with no
        // block bookkeeping.
        for (int64_t end = n - 1; end > 0;) {
            int64_t lastSwap = -1;
            for (int64_t k = 0; k < end; ++k) {
                if (!Swap(ordering, keys[k], keys[k + 1])) continue;
                const I ifst = static_cast<I>(k + 1), ilst = static_cast<I>(k + 2);
                rc = la::Lapack(kErrReorder1, [&](I *inf) {
                    ztrexc_(&compq, &N, t.get(), &N, wantZ ? vs.get() : &dummy, &N, &ifst, &ilst, inf, la::kOpt);
                });
                if (rc != kOk) return rc;
                // ztrexc updates only T and Z, so keys and values are swapped by hand to stay
                // aligned with the diagonal. This follows the error check, so a refused exchange
                // leaves them unswapped.
                const double kk = keys[k];
                keys[k] = keys[k + 1], keys[k + 1] = kk;
                const complexnum v = values[k];
                values[k] = values[k + 1], values[k + 1] = v;
                lastSwap = k;
            }
            end = lastSwap >= 0 ? lastSwap : end - 1;
        }
    }
    la::FromColumnMajor(t.get(), n, n, n, T, n);
    if (selected != nullptr) *selected = sdim;
    if (wantZ) la::FromColumnMajor(vs.get(), n, n, n, Z, n);
    return kOk;
}
