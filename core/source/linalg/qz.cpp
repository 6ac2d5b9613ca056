// QZ decomposition and generalized eigenproblems over LAPACK: B = Q R, then
// the Hessenberg-triangular reduction (gghrd) of (Q^H A, R), the QZ
// iteration (hgeqz), sorting by adjacent block swaps (tgexc) and the
// eigenvectors of the Schur pair back-transformed to the input pencil
// (tgevc). The real core can instead reduce by dgges.
#include "linalg/qz.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "linalg/protocol.h"
#include "linalg/qr.h"

namespace {

using la::Aligned;
using I = lapack_int;
using la::kOpt;

// Writes the transformed pair and the transformations from LAPACK's
// column-major work matrices into the row-major outputs that are wanted.
// Q' read row-major is Q^T; with qLayout 0 it is written as it lies
// (conjugated for complex data, giving Q^H).
template <class T>
void WriteForm(int64_t n, intnum qLayout, const T *H, const T *Tm, const T *Q, const T *Z, T *aOut, T *bOut, T *qOut,
               T *zOut) {
    // Each output is optional and is skipped when null. In the as-it-lies case a 2 x 2 Q' is
    // stored as q00, q10, q01, q11, so the first output row is (q00, q10), the first column of Q.
    if (qOut != nullptr) {
        if (qLayout == 0) {
            for (int64_t i = 0; i < n * n; ++i) qOut[i] = la::Conj(Q[i]);
        } else {
            la::FromColumnMajor(Q, n, n, n, qOut, n);
        }
    }
    if (zOut != nullptr) la::FromColumnMajor(Z, n, n, n, zOut, n);
    if (aOut != nullptr) la::FromColumnMajor(H, n, n, n, aOut, n);
    if (bOut != nullptr) la::FromColumnMajor(Tm, n, n, n, bOut, n);
}

// The first steps of both cores: B = Q R (row-major), handed over as the
// column-major Q' and T' = R, and H' = Q^H A. Every gemm operand is the
// caller's row-major data read column-major as its transpose.
template <class T>
errnum Reduce(const T *A, const T *B, I n, T *H, T *Tm, T *Q) {
    // The QR routine takes its input through a non-const pointer, so it gets a private copy of B.
    Aligned<T> b;
    const int64_t nn = int64_t{n} * n;
    if (b.copyOf(B, nn) != kOk) return kErrNoMemory;
    Aligned<T> q, r;
    if (q.alloc(nn) != kOk || r.alloc(nn) != kOk) return kErrNoMemory;
    errnum rc;
    if constexpr (std::is_same_v<T, double>)
        rc = zmQRWithoutPivot(b.get(), n, n, 0, q.get(), r.get());
    else
        rc = zmCxQRWithoutPivot(b.get(), n, n, 0, q.get(), r.get());
    if (rc != kOk) return rc;
    // The QR result is row-major while gghrd works column-major, so both factors are truly
    // transposed in storage here. T' arrives upper triangular, as gghrd requires.
    la::ToColumnMajor(q.get(), n, n, n, Q, n);
    la::ToColumnMajor(r.get(), n, n, n, Tm, n);
    // H' = Q^H A: Q' is Q column-major, A's row-major block is A^T.
    if constexpr (std::is_same_v<T, double>) {
        // A read column-major is A^T, so transposing it again restores A and the product is Q^T A.
        cblas_dgemm(CblasColMajor, CblasTrans, CblasTrans, n, n, n, 1.0, Q, n, A, n, 0.0, H, n);
    } else {
        const complexnum one{1.0, 0.0}, zero{0.0, 0.0};
        // Only Q is conjugated. A takes the plain transpose, because its second transposition
        // merely undoes the storage order.
        cblas_zgemm(CblasColMajor, CblasConjTrans, CblasTrans, n, n, n, &one, Q, n, A, n, &zero, H, n);
    }
    return kOk;
}

// Hessenberg-triangular reduction in place; Q' is updated, Z' initialised.
errnum Gghrd(I n, double *H, double *Tm, double *Q, double *Z) {
    // The range 1..n covers the whole pencil. "V" multiplies the rotations into the Q from the QR
    // step, so that factor must already be in place, while "I" makes Z start from the identity.
    // Both matrices are therefore needed even when the caller wants neither.
    const I one = 1;
    return la::Lapack(kErrInternal,
                      [&](I *info) { dgghrd_("V", "I", &n, &one, &n, H, &n, Tm, &n, Q, &n, Z, &n, info, kOpt, kOpt); });
}
errnum Gghrd(I n, complexnum *H, complexnum *Tm, complexnum *Q, complexnum *Z) {
    const I one = 1;
    return la::Lapack(kErrInternal,
                      [&](I *info) { zgghrd_("V", "I", &n, &one, &n, H, &n, Tm, &n, Q, &n, Z, &n, info, kOpt, kOpt); });
}

// The QZ iteration to the Schur pair with the eigenvalues; a failed
// workspace query is -20999, no convergence -20062.
errnum HgeqzReal(I n, char compq, char compz, double *H, double *Tm, double *ar, double *ai, double *beta, double *Q,
                 double *Z, Aligned<double> &work) {
    // Job "S" carries the reduction through to the Schur pair, not just to the eigenvalues. With
    // 'V' the rotations are multiplied into the Q and Z passed in, which must hold the earlier
    // transformations; with 'N' the two matrices are left alone.
    const I one = 1;
    return la::Queried(work, kErrNoConvergence, [&](double *w, I lwork, I *info) {
        dhgeqz_("S", &compq, &compz, &n, &one, &n, H, &n, Tm, &n, ar, ai, beta, Q, &n, Z, &n, w, &lwork, info, kOpt,
                kOpt, kOpt);
    });
}
errnum HgeqzComplex(I n, char compq, char compz, complexnum *H, complexnum *Tm, complexnum *alpha, complexnum *beta,
                    complexnum *Q, complexnum *Z, double *rwork, Aligned<complexnum> &work) {
    const I one = 1;
    return la::Queried(work, kErrNoConvergence, [&](complexnum *w, I lwork, I *info) {
        zhgeqz_("S", &compq, &compz, &n, &one, &n, H, &n, Tm, &n, alpha, beta, Q, &n, Z, &n, w, &lwork, rwork, info,
                kOpt, kOpt, kOpt);
    });
}

// Maps a tgexc info: a refused swap -20073, an argument error -20999.
errnum SwapCode(I info) {
    // Kept apart from MapInfo so that a refused swap has a code of its own, which zmQZ80 tests to
    // decide on a second attempt.
    if (info < 0 || la::ArgumentErrorSeen()) return kErrInternal;
    return info > 0 ? kErrReorder1 : kOk;
}

// Bubble sort of the real Schur form's diagonal blocks (1 x 1 real
// eigenvalues, 2 x 2 conjugate pairs). The keys travel with their blocks;
// the eigenvalues are recomputed from the sorted form afterwards.
errnum SortReal(I n, intnum ordering, double *S, double *Tm, double *Q, double *Z, double *ar, double *ai, double *beta,
                bool wantq, bool wantz, bool *singular) {
    *singular = false;
    // The key is the numerator of the sorting quantity; beta stays separate so that comparisons
    // can cross-multiply and need no division by a zero beta.
    Scratch<double> key;
    Scratch<int32_t> kind;  // 1 real, 2 first of a pair, 0 second of a pair
    if (key.alloc(n) != kOk || kind.alloc(n) != kOk) return kErrNoMemory;
    for (I k = 0; k < n;) {
        // With alpha and beta both zero the eigenvalue 0/0 has no place in any order. This loop
        // runs before the first swap, so giving up here leaves the Schur pair and its eigenvalues
        // as they were.
        if (ar[k] == 0.0 && ai[k] == 0.0 && beta[k] == 0.0) {
            *singular = true;
            return kOk;
        }
        // Orderings 3 and 4 compare moduli, the others real parts. dlapy2 forms the root of the
        // sum of squares without needless overflow.
        key[k] = ordering >= 3 ? dlapy2_(&ar[k], &ai[k]) : ar[k];
        // A nonzero imaginary part marks the first row of a 2 x 2 block. Both rows get the same
        // key, and the bound on k + 1 keeps the writes inside the arrays.
        if (ai[k] != 0.0 && k + 1 < n) {
            kind[k] = 2;
            key[k + 1] = key[k];
            kind[k + 1] = 0;
            k += 2;
        } else {
            kind[k] = 1;
            k += 1;
        }
    }
    const I wq = wantq ? 1 : 0, wz = wantz ? 1 : 0;
    Aligned<double> work;
    // dtgexc is asked once for its work size, with a move over the whole range 1..n, and the same
    // block then serves all swaps.
    I lwork = -1;
    {
        double probe = 0.0;
        I ifst = 1, ilst = n;
        const errnum rc = la::Lapack(kErrInternal, [&](I *info) {
            dtgexc_(&wq, &wz, &n, S, &n, Tm, &n, Q, &n, Z, &n, &ifst, &ilst, &probe, &lwork, info);
        });
        if (rc != kOk) return kErrInternal;
        lwork = la::WorkSize(probe);
        if (work.alloc(lwork) != kOk) return kErrNoMemory;
    }
    // Positions are 1-based, and the block starting at ifst moves to ilst. They are taken by value
    // because dtgexc updates them. This call does not go through la::Lapack, so the argument-error
    // record is cleared by hand; an old one would turn a good swap into -20999.
    auto swap = [&](I ifst, I ilst) {
        la::ClearArgumentError();
        I info = 0;
        dtgexc_(&wq, &wz, &n, S, &n, Tm, &n, Q, &n, Z, &n, &ifst, &ilst, work.get(), &lwork, &info);
        return SwapCode(info);
    };
    // Rotates key, ar, ai, beta and the block kinds over k..k+2 after a swap
    // of a real eigenvalue and a pair: the pair first, or the real value first.
    auto rotate3 = [&](I k, bool pairFirst) {
        // For a real 5 followed by a pair with key 2, the keys (5, 2, 2) become (2, 2, 5) and the
        // kinds (1, 2, 0) become (2, 0, 1). Imaginary parts are handled apart, so that the real
        // eigenvalue gets an exact 0.
        double *arrays[] = {key.get(), ar, beta};
        for (double *a : arrays) {
            const double t0 = a[k], t1 = a[k + 1], t2 = a[k + 2];
            if (pairFirst) {  // [real, p1, p2] -> [p1, p2, real]
                a[k] = t1, a[k + 1] = t2, a[k + 2] = t0;
            } else {  // [p1, p2, real] -> [real, p1, p2]
                a[k] = t2, a[k + 1] = t0, a[k + 2] = t1;
            }
        }
        const double i0 = ai[k], i1 = ai[k + 1], i2 = ai[k + 2];
        if (pairFirst) {
            ai[k] = i1, ai[k + 1] = i2, ai[k + 2] = 0.0;
            kind[k] = 2, kind[k + 1] = 0, kind[k + 2] = 1;
        } else {
            ai[k] = 0.0, ai[k + 1] = i0, ai[k + 2] = i1;
            kind[k] = 1, kind[k + 1] = 2, kind[k + 2] = 0;
        }
    };
    // Used between blocks of equal size, so the kinds already fit their positions and need no
    // exchange.
    auto exchange = [&](I a, I b) {
        std::swap(key[a], key[b]);
        std::swap(ar[a], ar[b]);
        std::swap(ai[a], ai[b]);
        std::swap(beta[a], beta[b]);
    };
    // last is where the final block of the unsorted part begins; everything behind that block is
    // in its place.
    I last = n - 1;
    while (last > 0) {
        // On the second row of a pair, step back so that last points at the start of the block.
        if (kind[last] == 0) {
            --last;
            continue;
        }
        // Without a swap this value shortens the unsorted part by one block, so the outer loop
        // ends even when nothing moves.
        I lastSwap = last;
        for (I k = 0; k < last;) {
            if (kind[k] == 1) {
                if (!GenEigenvalueOutOfOrder(ordering, key[k], key[k + 1], beta[k], beta[k + 1])) {
                    k += 1;
                    continue;
                }
                // A real eigenvalue moves past the next block, which may be a single row or a
                // pair. In both cases k then advances to where the moved eigenvalue now stands, so
                // it is compared with the block after it.
                const errnum rc = swap(k + 1, k + 2);
                if (rc != kOk) return rc;
                lastSwap = k + 1;
                if (kind[k + 1] == 1) {
                    exchange(k, k + 1);
                    k += 1;
                } else {
                    rotate3(k, true);
                    k += 2;
                }
            } else if (kind[k] == 2) {
                // A swap can shift block boundaries across last. With [p1, p2, real] and last = 2,
                // the swap gives [real, p1, p2] and the pair starts at 1; another comparison would
                // go beyond the unsorted part and, for n = 3, beyond the arrays.
                if (k + 1 >= last) break;
                if (!GenEigenvalueOutOfOrder(ordering, key[k], key[k + 2], beta[k], beta[k + 2])) {
                    // One step lands on the pair's second row, whose kind 0 branch takes the other
                    // step.
                    k += 1;
                    continue;
                }
                // The next block starts two rows further on, so the 1-based target is k + 3.
                const errnum rc = swap(k + 1, k + 3);
                if (rc != kOk) return rc;
                lastSwap = k + 1;
                if (kind[k + 2] == 1) {
                    rotate3(k, false);
                    k += 1;
                } else {
                    exchange(k, k + 2);
                    exchange(k + 1, k + 3);
                    k += 2;
                }
            } else {
                k += 1;
            }
        }
        // After the final swap of a sweep, lastSwap - 1 is the start of the earlier of the two
        // blocks involved. All blocks behind it are settled, so the next sweep can end there.
        last = lastSwap - 1;
    }
    return kOk;
}

// Swap test of the complex sort for positions (x1, d1) before (x2, d2).
bool ComplexOutOfOrder(intnum ordering, double x1, double d1, double x2, double d2) {
    // d1 and d2 are moduli and so never negative, which is why this test needs no sign cases,
    // unlike GenEigenvalueOutOfOrder.
    const bool ascending = ordering == 1 || ordering == 3;
    // Under a real-part ordering, an infinite eigenvalue with purely imaginary alpha has both
    // values zero. The cross products would vanish for it, so it is simply sent backwards, in
    // either direction of sorting.
    if (x1 == 0.0 && d1 == 0.0) return true;
    // Compares x1/d1 with x2/d2 without dividing: for 3/2 and 1/1 it tests 3 > 2 and asks for a
    // swap. The second condition sends an infinite eigenvalue behind a finite one even when x1 is
    // negative.
    if (ascending) return x1 * d2 > x2 * d1 || (d1 == 0.0 && x1 * d2 != 0.0);
    // In descending order an infinite eigenvalue in second place moves ahead of a finite one
    // whatever its sign.
    return x2 * d1 > x1 * d2 || (d2 == 0.0 && x2 * d1 != 0.0);
}

// Bubble sort of the complex Schur form's diagonal entries.
errnum SortComplex(I n, intnum ordering, complexnum *S, complexnum *Tm, complexnum *Q, complexnum *Z, complexnum *alpha,
                   complexnum *beta, bool wantq, bool wantz, bool *singular) {
    *singular = false;
    Scratch<double> x, d;
    if (x.alloc(n) != kOk || d.alloc(n) != kOk) return kErrNoMemory;
    // Chosen so that x/d is the real part or the modulus of alpha/beta. For alpha = 4 + 6i and
    // beta = 2i, d = 2 and x = (0*4 + 2*6)/2 = 6, giving 3, the real part of 3 - 2i. With beta
    // zero, the real part of alpha stands in as the key.
    for (I k = 0; k < n; ++k) {
        d[k] = dlapy2_(&beta[k].re, &beta[k].im);
        // As in SortReal, an undetermined eigenvalue ends the sort before any swap has been made.
        if (alpha[k].re == 0.0 && alpha[k].im == 0.0 && d[k] == 0.0) {
            *singular = true;
            return kOk;
        }
        if (ordering >= 3)
            x[k] = dlapy2_(&alpha[k].re, &alpha[k].im);
        else
            x[k] = d[k] != 0.0 ? (beta[k].re * alpha[k].re + beta[k].im * alpha[k].im) / d[k] : alpha[k].re;
    }
    const I wq = wantq ? 1 : 0, wz = wantz ? 1 : 0;
    I bound = n - 1;
    while (bound > 0) {
        I swapped = -1;
        for (I j = 1; j <= bound; ++j) {
            if (!ComplexOutOfOrder(ordering, x[j - 1], d[j - 1], x[j], d[j])) continue;
            // The 0-based neighbours j - 1 and j are rows j and j + 1 for ztgexc. Both positions
            // are set anew each time because the routine updates them, and the error record is
            // cleared because SwapCode reads it.
            la::ClearArgumentError();
            I info = 0, ifst = j, ilst = j + 1;
            ztgexc_(&wq, &wz, &n, S, &n, Tm, &n, Q, &n, Z, &n, &ifst, &ilst, &info);
            const errnum rc = SwapCode(info);
            if (rc != kOk) return rc;
            // Keys and eigenvalues must follow the swap in the matrices, or the next comparison
            // would use the values of another position.
            std::swap(x[j - 1], x[j]);
            std::swap(d[j - 1], d[j]);
            std::swap(alpha[j - 1], alpha[j]);
            std::swap(beta[j - 1], beta[j]);
            swapped = j;
        }
        // Everything from the last swap on is in order. Without a swap the bound still drops by
        // one, so the loop ends.
        bound = (swapped >= 0 ? swapped : bound) - 1;
    }
    return kOk;
}

}  // namespace

bool GenEigenvalueOutOfOrder(intnum ordering, floatnum x1, floatnum x2, floatnum b1, floatnum b2) {
    // When sorting by modulus the keys are moduli already, so the sign of beta has to be dropped
    // too.
    if (ordering == 3 || ordering == 4) {
        b1 = std::fabs(b1);
        b2 = std::fabs(b2);
    }
    if (ordering == 1 || ordering == 3) {
        // Multiplying x1/b1 > x2/b2 by b1 * b2 keeps the inequality when that product is positive
        // and reverses it when negative. For 1/1 and 3/(-1) the second test applies: 3 > -1, so 1
        // is found to be greater than -3.
        if (x1 * b2 > x2 * b1 && b1 * b2 > 0.0) return true;
        if (x2 * b1 > x1 * b2 && b1 * b2 < 0.0) return true;
        // Ascending order puts a zero beta, an infinite eigenvalue, last. When both betas are zero
        // the products vanish and no swap is requested, so such entries keep their order.
        return b1 == 0.0 && x1 * b2 != 0.0;
    }
    if (ordering == 2 || ordering == 4) {
        if (x2 * b1 > x1 * b2 && b1 * b2 > 0.0) return true;
        if (x1 * b2 > x2 * b1 && b1 * b2 < 0.0) return true;
        // The mirror image: in descending order an infinite eigenvalue in second place comes
        // forward.
        return b2 == 0.0 && x2 * b1 != 0.0;
    }
    // Ordering 0 never asks for a swap.
    return false;
}

void EigvecPairsToComplex(const complexnum *alpha, const floatnum *V, complexnum *out, sizenum n) {
    for (int64_t j = 0; j < n;) {
        // LAPACK stores the vectors of a conjugate pair as two real columns, the real part and
        // then the imaginary part. A zero imaginary part in alpha marks a column that stands
        // alone; the bound on j + 1 stops a pair from reading past the last column.
        if (alpha[j].im == 0.0 || j + 1 >= n) {
            for (int64_t i = 0; i < n; ++i) out[i * n + j] = {V[i * n + j], 0.0};
            j += 1;
        } else {
            for (int64_t i = 0; i < n; ++i) {
                // A row holding 2 and 3 in the two columns becomes 2 + 3i and 2 - 3i.
                out[i * n + j] = {V[i * n + j], V[i * n + j + 1]};
                out[i * n + j + 1] = {V[i * n + j], -V[i * n + j + 1]};
            }
            j += 2;
        }
    }
}

errnum zmTmiQZ(const floatnum *A, const floatnum *B, sizenum n, intnum qLayout, intnum schurForm, intnum ordering,
               intnum retry, floatnum *aOut, floatnum *bOut, floatnum *qOut, floatnum *zOut, complexnum *alpha,
               floatnum *beta, floatnum *vr, floatnum *vl) {
    // The unsigned cast rejects negative values in the same test, since -1 becomes a very large
    // number.
    if (static_cast<uint32_t>(ordering) > 4u) return kErrSelector;
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    if (la::HasBad(A, nn) || la::HasBad(B, nn)) return kErrInfOrNaN;
    // The first block carries Z and behind it the real and imaginary parts of alpha. For n = 3, Z
    // takes elements 0..8, ar 9..11 and ai 12..14.
    Aligned<double> zab, H, Tm, Q;
    if (zab.alloc(nn + 2 * int64_t{n}) != kOk || H.alloc(nn) != kOk || Tm.alloc(nn) != kOk || Q.alloc(nn) != kOk)
        return kErrNoMemory;
    double *Z = zab.get();
    double *ar = Z + nn;
    double *ai = ar + n;
    // Eigenvectors also need these matrices: tgevc multiplies them by Q or Z to get from the Schur
    // pair back to the input pencil.
    const bool wantq = qOut != nullptr || vl != nullptr, wantz = zOut != nullptr || vr != nullptr;
    const char compq = wantq ? 'V' : 'N', compz = wantz ? 'V' : 'N';
    const I N = static_cast<I>(n);
    Aligned<double> work;
    errnum rc;
    // The other route to the Schur pair, used by zmQZ80 after a refused swap. dgges does its own
    // reduction from fresh copies of A and B. It cannot deliver the Hessenberg-triangular form, so
    // schurForm 0 stays on the usual route. With sorting off ("N") the null selector and logical
    // workspace are not referenced.
    if (retry != 0 && schurForm != 0) {
        la::ToColumnMajor(A, n, n, n, H.get(), n);
        la::ToColumnMajor(B, n, n, n, Tm.get(), n);
        I sdim = 0;
        rc = la::Queried(work, kErrNoConvergence, [&](double *w, I lwork, I *info) {
            dgges_(&compq, &compz, "N", nullptr, &N, H.get(), &N, Tm.get(), &N, &sdim, ar, ai, beta, Q.get(), &N, Z, &N,
                   w, &lwork, nullptr, info, kOpt, kOpt, kOpt);
        });
    } else {
        rc = Reduce(A, B, N, H.get(), Tm.get(), Q.get());
        if (rc == kOk) rc = Gghrd(N, H.get(), Tm.get(), Q.get(), Z);
        if (rc != kOk) return rc;
        // The caller wants the Hessenberg-triangular pair, which the iteration overwrites, so it
        // is saved first. The iteration still has to run for the eigenvalues.
        if (schurForm == 0) WriteForm<double>(n, qLayout, H.get(), Tm.get(), Q.get(), Z, aOut, bOut, qOut, zOut);
        rc = HgeqzReal(N, compq, compz, H.get(), Tm.get(), ar, ai, beta, Q.get(), Z, work);
    }
    if (rc != kOk) return rc;
    bool singular = false;
    // Sorting applies to schurForm 1; other nonzero values return the Schur pair in the order it
    // was found.
    if (ordering >= 1 && schurForm == 1) {
        rc = SortReal(N, ordering, H.get(), Tm.get(), Q.get(), Z, ar, ai, beta, wantq, wantz, &singular);
        // Swaps alter the diagonal blocks slightly, so a second pass over the already reduced pair
        // recomputes the eigenvalues and brings the blocks back to standard form.
        if (rc == kOk && !singular) rc = HgeqzReal(N, compq, compz, H.get(), Tm.get(), ar, ai, beta, Q.get(), Z, work);
        if (rc != kOk) return rc;
    }
    // Must come before the eigenvectors, because dtgevc overwrites Q and Z with them.
    if (schurForm != 0) WriteForm<double>(n, qLayout, H.get(), Tm.get(), Q.get(), Z, aOut, bOut, qOut, zOut);
    // beta went straight into the caller's array. alpha has to be joined from its two parts, and
    // its imaginary parts later tell EigvecPairsToComplex where the pairs are.
    for (int64_t k = 0; k < n; ++k) alpha[k] = {ar[k], ai[k]};
    if (vr != nullptr || vl != nullptr) {
        // Only the requested sides are computed, and the matrix of the other side is not
        // referenced.
        const char side = vl == nullptr ? 'R' : (vr == nullptr ? 'L' : 'B');
        Aligned<double> w6;
        if (w6.alloc(6 * int64_t{n}) != kOk) return kErrNoMemory;
        I m = 0;
        rc = la::Lapack(kErrInternal, [&](I *info) {
            // "B" computes all vectors and multiplies them by the matrices passed in, so Z comes
            // back as the right and Q as the left eigenvectors. The selection array is not read in
            // this mode, hence the null.
            dtgevc_(&side, "B", nullptr, &N, H.get(), &N, Tm.get(), &N, Q.get(), &N, Z, &N, &N, &m, w6.get(), info,
                    kOpt, kOpt);
        });
        if (rc != kOk) return rc;
        if (vr != nullptr) la::FromColumnMajor(Z, n, n, n, vr, n);
        if (vl != nullptr) la::FromColumnMajor(Q.get(), n, n, n, vl, n);
    }
    // A singular pencil is still a complete result, with eigenvalues, forms and vectors all
    // written; the warning only says that they are unsorted.
    return singular ? kWarnUnsortedPencil : kOk;
}

errnum zmCxTmiQZ(const complexnum *A, const complexnum *B, sizenum n, intnum qLayout, intnum schurForm, intnum ordering,
                 complexnum *aOut, complexnum *bOut, complexnum *qOut, complexnum *zOut, complexnum *alpha,
                 complexnum *beta, complexnum *vr, complexnum *vl) {
    if (static_cast<uint32_t>(ordering) > 4u) return kErrSelector;
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    // The four matrices share one block, so 4 * n^2 must also fit in int32. That admits n up to
    // 23170, where the real routine goes up to 46340.
    if (nn < 0 || nn > INT32_MAX / 4) return kErrNoMemory;
    if (la::HasBad(A, nn) || la::HasBad(B, nn)) return kErrInfOrNaN;
    Aligned<complexnum> block;
    // One real workspace of 2n serves both the iteration and the eigenvector step.
    Aligned<double> rwork;
    if (block.alloc(4 * nn) != kOk || rwork.alloc(2 * int64_t{n}) != kOk) return kErrNoMemory;
    complexnum *H = block.get(), *Tm = H + nn, *Q = Tm + nn, *Z = Q + nn;
    const bool wantq = qOut != nullptr || vl != nullptr, wantz = zOut != nullptr || vr != nullptr;
    const char compq = wantq ? 'V' : 'N', compz = wantz ? 'V' : 'N';
    const I N = static_cast<I>(n);
    errnum rc = Reduce(A, B, N, H, Tm, Q);
    if (rc == kOk) rc = Gghrd(N, H, Tm, Q, Z);
    if (rc != kOk) return rc;
    // Saved before the iteration for the same reason as in zmTmiQZ. The eigenvalues need no
    // joining afterwards, since alpha and beta are complex arrays of the caller.
    if (schurForm == 0) WriteForm<complexnum>(n, qLayout, H, Tm, Q, Z, aOut, bOut, qOut, zOut);
    Aligned<complexnum> work;
    rc = HgeqzComplex(N, compq, compz, H, Tm, alpha, beta, Q, Z, rwork.get(), work);
    if (rc != kOk) return rc;
    bool singular = false;
    if (ordering >= 1 && schurForm == 1) {
        rc = SortComplex(N, ordering, H, Tm, Q, Z, alpha, beta, wantq, wantz, &singular);
        // Refreshes alpha and beta from the sorted pair. It is skipped for a singular pencil,
        // where no swap took place.
        if (rc == kOk && !singular) rc = HgeqzComplex(N, compq, compz, H, Tm, alpha, beta, Q, Z, rwork.get(), work);
        if (rc != kOk) return rc;
    }
    if (schurForm != 0) WriteForm<complexnum>(n, qLayout, H, Tm, Q, Z, aOut, bOut, qOut, zOut);
    // Reuses Q and Z as output, so it has to follow the WriteForm above. A complex vector fills a
    // single column and needs no pairing.
    if (vr != nullptr || vl != nullptr) {
        const char side = vl == nullptr ? 'R' : (vr == nullptr ? 'L' : 'B');
        Aligned<complexnum> w3;
        if (w3.alloc(3 * int64_t{n}) != kOk) return kErrNoMemory;
        I m = 0;
        rc = la::Lapack(kErrInternal, [&](I *info) {
            ztgevc_(&side, "B", nullptr, &N, H, &N, Tm, &N, Q, &N, Z, &N, &N, &m, w3.get(), rwork.get(), info, kOpt,
                    kOpt);
        });
        if (rc != kOk) return rc;
        if (vr != nullptr) la::FromColumnMajor(Z, n, n, n, vr, n);
        if (vl != nullptr) la::FromColumnMajor(Q, n, n, n, vl, n);
    }
    return singular ? kWarnUnsortedPencil : kOk;
}

errnum zmQZ80(const floatnum *A, const floatnum *B, sizenum n, intnum schurForm, intnum ordering, floatnum *aOut,
              floatnum *bOut, floatnum *qOut, floatnum *zOut, complexnum *alpha, floatnum *beta, complexnum *vrc,
              complexnum *vlc) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    Scratch<double> vr, vl;
    // Real vectors are gathered in scratch first, and only for the sides requested; zmTmiQZ tells
    // from the pointers which ones to compute.
    if ((vrc != nullptr && vr.alloc(nn) != kOk) || (vlc != nullptr && vl.alloc(nn) != kOk)) return kErrNoMemory;
    errnum r = zmTmiQZ(A, B, n, 1, schurForm, ordering, 0, aOut, bOut, qOut, zOut, alpha, beta, vr.get(), vl.get());
    // A refused swap leaves the pair partly sorted, so the second attempt starts again from A and
    // B, this time by dgges. The code can only come from the sort, hence only with schurForm 1,
    // where the retry flag takes effect.
    if (r == kErrReorder1)
        r = zmTmiQZ(A, B, n, 1, schurForm, ordering, 1, aOut, bOut, qOut, zOut, alpha, beta, vr.get(), vl.get());
    // Negative codes end here. A non-negative status continues, so its vectors are still
    // converted, and is then handed on to the caller.
    if (r < 0) return r;
    if (vrc != nullptr) EigvecPairsToComplex(alpha, vr.get(), vrc, n);
    if (vlc != nullptr) EigvecPairsToComplex(alpha, vl.get(), vlc, n);
    return r;
}

errnum zmCxQZ80(const complexnum *A, const complexnum *B, sizenum n, intnum schurForm, intnum ordering,
                complexnum *aOut, complexnum *bOut, complexnum *qOut, complexnum *zOut, complexnum *alpha,
                complexnum *beta, complexnum *vr, complexnum *vl) {
    // Layout 1 returns Q itself and not its conjugate transpose. There is no second route here: a
    // refused swap goes back to the caller.
    return zmCxTmiQZ(A, B, n, 1, schurForm, ordering, aOut, bOut, qOut, zOut, alpha, beta, vr, vl);
}

errnum zmGenEigenEx(const floatnum *A, const floatnum *B, sizenum n, complexnum *alpha, floatnum *beta, complexnum *vlc,
                    complexnum *vrc) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    if (la::HasBad(A, nn) || la::HasBad(B, nn)) return kErrInfOrNaN;
    // Left vectors come first in this signature but right ones first in zmQZ80, so the two change
    // places in the call. Schur form 0 with no output matrices leaves just the eigenvalues and the
    // requested vectors.
    return zmQZ80(A, B, n, 0, 0, nullptr, nullptr, nullptr, nullptr, alpha, beta, vrc, vlc);
}

errnum zmCxGenEigenEx(const complexnum *A, const complexnum *B, sizenum n, complexnum *alpha, complexnum *beta,
                      complexnum *vl, complexnum *vr) {
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = la::ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    if (la::HasBad(A, nn) || la::HasBad(B, nn)) return kErrInfOrNaN;
    // The vector arguments change order here too, as zmCxQZ80 takes the right ones first.
    return zmCxQZ80(A, B, n, 0, 0, nullptr, nullptr, nullptr, nullptr, alpha, beta, vr, vl);
}
