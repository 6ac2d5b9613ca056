// Every LAPACK routine the linear-algebra area calls, declared once (LP64:
// every integer is int32, every argument by reference, column-major data),
// and the CBLAS interface of the OpenBLAS serial build.
//
// Character options are single characters passed by reference; the hidden
// Fortran string lengths are passed as trailing size_t arguments (always 1),
// which is what gfortran-built LAPACK expects and what the C-written OpenBLAS
// entry points ignore. Complex data is complexnum (two doubles, the same
// layout as Fortran's COMPLEX*16). LOGICAL arguments and results are int32.
//
// The library defines its own xerbla_ (lapack_guard.cpp): an argument error
// is recorded and the routine returns; it never stops the process.
#pragma once

#include <cstddef>
#include <cstdint>

#include <cblas.h>

#include "zm/types.h"

extern "C" {

using lapack_int = int32_t;
using LapackSelect2 = lapack_int (*)(const double *, const double *);
using LapackSelect3 = lapack_int (*)(const double *, const double *, const double *);
using LapackSelectZ1 = lapack_int (*)(const complexnum *);
using LapackSelectZ2 = lapack_int (*)(const complexnum *, const complexnum *);

// The library's argument-error handler (replaces the provider's).
void xerbla_(const char *name, const lapack_int *info, size_t nameLength);

// ---- real
void dgbsv_(const lapack_int *n, const lapack_int *kl, const lapack_int *ku, const lapack_int *nrhs, double *ab,
            const lapack_int *ldab, lapack_int *ipiv, double *b, const lapack_int *ldb, lapack_int *info);
// Takes ilo, ihi and scale exactly as dgebal returned them, so bounds that were made 0-based need
// 1 added first.
void dgebak_(const char *job, const char *side, const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi,
             const double *scale, const lapack_int *m, double *v, const lapack_int *ldv, lapack_int *info, size_t,
             size_t);
// ilo and ihi come back 1-based; Balance in factor.cpp subtracts 1 from both.
void dgebal_(const char *job, const lapack_int *n, double *a, const lapack_int *lda, lapack_int *ilo,
             lapack_int *ihi, double *scale, lapack_int *info, size_t);
// select is called only when sort is 'S'. Complex pairs stay as 2 x 2 diagonal blocks, and
// selecting either member selects the pair.
void dgees_(const char *jobvs, const char *sort, LapackSelect2 select, const lapack_int *n, double *a,
            const lapack_int *lda, lapack_int *sdim, double *wr, double *wi, double *vs, const lapack_int *ldvs,
            double *work, const lapack_int *lwork, lapack_int *bwork, lapack_int *info, size_t, size_t);
// A complex pair shares two real columns of vr: column j is the real part, column j + 1 the
// imaginary part, and the second vector is the conjugate. a is destroyed.
void dgeev_(const char *jobvl, const char *jobvr, const lapack_int *n, double *a, const lapack_int *lda, double *wr,
            double *wi, double *vl, const lapack_int *ldvl, double *vr, const lapack_int *ldvr, double *work,
            const lapack_int *lwork, lapack_int *info, size_t, size_t);
// Leaves the reflectors below the first sub-diagonal of a; dorghr needs them together with tau.
void dgehrd_(const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi, double *a, const lapack_int *lda,
             double *tau, double *work, const lapack_int *lwork, lapack_int *info);
// L ends on and below the diagonal, with the reflectors to its right, where dorglq expects them.
void dgelqf_(const lapack_int *m, const lapack_int *n, double *a, const lapack_int *lda, double *tau, double *work,
             const lapack_int *lwork, lapack_int *info);
// b is both right-hand side and solution, so it needs max(m, n) rows even when m < n. A negative
// rcond selects machine precision for the rank decision.
void dgelsd_(const lapack_int *m, const lapack_int *n, const lapack_int *nrhs, double *a, const lapack_int *lda,
             double *b, const lapack_int *ldb, double *s, const double *rcond, lapack_int *rank, double *work,
             const lapack_int *lwork, lapack_int *iwork, lapack_int *info);
// jpvt is also an input: a non-zero entry moves that column to the front, so clear it for free
// pivoting. On return it is 1-based.
void dgeqp3_(const lapack_int *m, const lapack_int *n, double *a, const lapack_int *lda, lapack_int *jpvt,
             double *tau, double *work, const lapack_int *lwork, lapack_int *info);
// R ends on and above the diagonal; copy it out before dorgqr overwrites the array with Q.
void dgeqrf_(const lapack_int *m, const lapack_int *n, double *a, const lapack_int *lda, double *tau, double *work,
             const lapack_int *lwork, lapack_int *info);
// One jobz governs both sides, and the right vectors come back as V^T, one per row. iwork has no
// length argument; it needs 8 min(m, n) entries.
void dgesdd_(const char *jobz, const lapack_int *m, const lapack_int *n, double *a, const lapack_int *lda, double *s,
             double *u, const lapack_int *ldu, double *vt, const lapack_int *ldvt, double *work,
             const lapack_int *lwork, lapack_int *iwork, lapack_int *info, size_t);
// a becomes its LU factors and b the solution. A positive info means an exactly zero pivot, and b
// then holds no solution.
void dgesv_(const lapack_int *n, const lapack_int *nrhs, double *a, const lapack_int *lda, lapack_int *ipiv,
            double *b, const lapack_int *ldb, lapack_int *info);
// A positive info still leaves complete factors, which is why LU in factor.cpp can treat it as a
// warning. Pivots are 1-based.
void dgetrf_(const lapack_int *m, const lapack_int *n, double *a, const lapack_int *lda, lapack_int *ipiv,
             lapack_int *info);
// Needs the factors and 1-based pivots of dgetrf. With a zero on U's diagonal it reports a
// positive info and forms no inverse.
void dgetri_(const lapack_int *n, double *a, const lapack_int *lda, const lapack_int *ipiv, double *work,
             const lapack_int *lwork, lapack_int *info);
// Eigenvalues are returned as the pairs (alphar + i alphai) and beta, not divided, because beta
// may be zero.
void dgges_(const char *jobvsl, const char *jobvsr, const char *sort, LapackSelect3 selctg, const lapack_int *n,
            double *a, const lapack_int *lda, double *b, const lapack_int *ldb, lapack_int *sdim, double *alphar,
            double *alphai, double *beta, double *vsl, const lapack_int *ldvsl, double *vsr, const lapack_int *ldvsr,
            double *work, const lapack_int *lwork, lapack_int *bwork, lapack_int *info, size_t, size_t, size_t);
// b must already be upper triangular on entry, so a general pair needs a QR step first. With 'V',
// q and z must hold valid matrices on entry; 'I' sets them up.
void dgghrd_(const char *compq, const char *compz, const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi,
             double *a, const lapack_int *lda, double *b, const lapack_int *ldb, double *q, const lapack_int *ldq,
             double *z, const lapack_int *ldz, lapack_int *info, size_t, size_t);
// dggsvd3 / zggsvd3: the generalized SVD (the deprecated ggsvd with a
// queryable workspace).
void dggsvd3_(const char *jobu, const char *jobv, const char *jobq, const lapack_int *m, const lapack_int *n,
              const lapack_int *p, lapack_int *k, lapack_int *l, double *a, const lapack_int *lda, double *b,
              const lapack_int *ldb, double *alpha, double *beta, double *u, const lapack_int *ldu, double *v,
              const lapack_int *ldv, double *q, const lapack_int *ldq, double *work, const lapack_int *lwork,
              lapack_int *iwork, lapack_int *info, size_t, size_t, size_t);
// Row i can only be exchanged with row i + 1, so the fill-in is limited to the one extra band du2.
void dgttrf_(const lapack_int *n, double *dl, double *d, double *du, double *du2, lapack_int *ipiv,
             lapack_int *info);
// Does not test d for zeros: with a singular factor it divides by zero and info stays 0.
void dgttrs_(const char *trans, const lapack_int *n, const lapack_int *nrhs, const double *dl, const double *d,
             const double *du, const double *du2, const lapack_int *ipiv, double *b, const lapack_int *ldb,
             lapack_int *info, size_t);
// h must be Hessenberg and t upper triangular, as dgghrd leaves them. Job 'E' gives eigenvalues
// only, so h and t are a Schur form only after 'S'.
void dhgeqz_(const char *job, const char *compq, const char *compz, const lapack_int *n, const lapack_int *ilo,
             const lapack_int *ihi, double *h, const lapack_int *ldh, double *t, const lapack_int *ldt,
             double *alphar, double *alphai, double *beta, double *q, const lapack_int *ldq, double *z,
             const lapack_int *ldz, double *work, const lapack_int *lwork, lapack_int *info, size_t, size_t, size_t);
// Returns sqrt(x^2 + y^2) by value, with no info. Scaling avoids overflow: 3e200 and 4e200 give
// 5e200 although their squares exceed the range of double.
double dlapy2_(const double *x, const double *y);
// With compz 'V', z must hold the matrix from dorghr on entry; 'I' starts from the identity and
// yields the vectors of h alone.
void dhseqr_(const char *job, const char *compz, const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi,
             double *h, const lapack_int *ldh, double *wr, double *wi, double *z, const lapack_int *ldz, double *work,
             const lapack_int *lwork, lapack_int *info, size_t, size_t);
// Overwrites a with Q, so save the Hessenberg part first. ilo and ihi must be those given to
// dgehrd.
void dorghr_(const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi, double *a, const lapack_int *lda,
             const double *tau, double *work, const lapack_int *lwork, lapack_int *info);
// Requires n >= m >= k; forms the first m rows of Q in place of the reflectors.
void dorglq_(const lapack_int *m, const lapack_int *n, const lapack_int *k, double *a, const lapack_int *lda,
             const double *tau, double *work, const lapack_int *lwork, lapack_int *info);
// Requires m >= n >= k, so a full square Q of a tall matrix needs an array widened to m columns.
void dorgqr_(const lapack_int *m, const lapack_int *n, const lapack_int *k, double *a, const lapack_int *lda,
             const double *tau, double *work, const lapack_int *lwork, lapack_int *info);
// Only the uplo triangle of a is read. If a is not positive definite, info is positive and b is
// not solved.
void dposv_(const char *uplo, const lapack_int *n, const lapack_int *nrhs, double *a, const lapack_int *lda,
            double *b, const lapack_int *ldb, lapack_int *info, size_t);
// Neither reads nor clears the opposite triangle, so FullCholesky zeroes it itself.
void dpotrf_(const char *uplo, const lapack_int *n, double *a, const lapack_int *lda, lapack_int *info, size_t);
// Expects the factor from dpotrf with the same uplo, and fills only that triangle of the inverse;
// InvCholesky mirrors it.
void dpotri_(const char *uplo, const lapack_int *n, double *a, const lapack_int *lda, lapack_int *info, size_t);
// ap holds one triangle by columns with no leading dimension: for n = 3 and 'L', the order is 11,
// 21, 31, 22, 32, 33.
void dpptrf_(const char *uplo, const lapack_int *n, double *ap, lapack_int *info, size_t);
// Input is the packed factor, not the matrix; a zero on its diagonal gives a positive info.
void dpptri_(const char *uplo, const lapack_int *n, double *ap, lapack_int *info, size_t);
// Reads the dpptrf factor without changing it and does not test for a zero diagonal.
void dpptrs_(const char *uplo, const lapack_int *n, const lapack_int *nrhs, const double *ap, double *b,
             const lapack_int *ldb, lapack_int *info, size_t);
// Both workspaces have lengths, and a query (-1 in either) reports both sizes. With 'V' the
// eigenvectors replace a; with 'N' the uplo triangle is destroyed.
void dsyevd_(const char *jobz, const char *uplo, const lapack_int *n, double *a, const lapack_int *lda, double *w,
             double *work, const lapack_int *lwork, lapack_int *iwork, const lapack_int *liwork, lapack_int *info,
             size_t, size_t);
// With howmny 'B', vl and vr must hold the Schur vectors on entry and are multiplied in place. mm
// is the number of columns available, m the number used.
void dtgevc_(const char *side, const char *howmny, const lapack_int *select, const lapack_int *n, const double *s,
             const lapack_int *lds, const double *p, const lapack_int *ldp, double *vl, const lapack_int *ldvl,
             double *vr, const lapack_int *ldvr, const lapack_int *mm, lapack_int *m, double *work,
             lapack_int *info, size_t, size_t);
// ifst and ilst are not const: when one points at the second row of a 2 x 2 block it is moved to
// the first, so pass copies.
void dtgexc_(const lapack_int *wantq, const lapack_int *wantz, const lapack_int *n, double *a, const lapack_int *lda,
             double *b, const lapack_int *ldb, double *q, const lapack_int *ldq, double *z, const lapack_int *ldz,
             lapack_int *ifst, lapack_int *ilst, double *work, const lapack_int *lwork, lapack_int *info);
// A zero diagonal element gives a positive info, and the inverse is not computed.
void dtptri_(const char *uplo, const char *diag, const lapack_int *n, double *ap, lapack_int *info, size_t, size_t);
// Unlike dpptrs, this tests the diagonal first; on a positive info b has not been solved.
void dtptrs_(const char *uplo, const char *trans, const char *diag, const lapack_int *n, const lapack_int *nrhs,
             const double *ap, double *b, const lapack_int *ldb, lapack_int *info, size_t, size_t, size_t);
// ifst and ilst may be changed to the first row of a 2 x 2 block, as in dtgexc. work needs n
// elements and has no length argument.
void dtrexc_(const char *compq, const lapack_int *n, double *t, const lapack_int *ldt, double *q,
             const lapack_int *ldq, lapack_int *ifst, lapack_int *ilst, double *work, lapack_int *info, size_t);
// Solves op(A) X + isgn X op(B) = scale C, so X must be divided by scale when it is below 1. info
// = 1 means close eigenvalues were perturbed, and a solution is still returned.
void dtrsyl_(const char *trana, const char *tranb, const lapack_int *isgn, const lapack_int *m, const lapack_int *n,
             const double *a, const lapack_int *lda, const double *b, const lapack_int *ldb, double *c,
             const lapack_int *ldc, double *scale, lapack_int *info, size_t, size_t);
// Touches only the uplo triangle, so the other keeps the input's values in InvTriangular's result.
void dtrtri_(const char *uplo, const char *diag, const lapack_int *n, double *a, const lapack_int *lda,
             lapack_int *info, size_t, size_t);

// ---- complex
void zgbsv_(const lapack_int *n, const lapack_int *kl, const lapack_int *ku, const lapack_int *nrhs, complexnum *ab,
            const lapack_int *ldab, lapack_int *ipiv, complexnum *b, const lapack_int *ldb, lapack_int *info);
// scale is real here too, since balancing complex data uses real factors and permutations.
void zgebak_(const char *job, const char *side, const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi,
             const double *scale, const lapack_int *m, complexnum *v, const lapack_int *ldv, lapack_int *info,
             size_t, size_t);
// Shares dgebal's 1-based bounds and real scale, which lets one Balance template serve both types.
void zgebal_(const char *job, const lapack_int *n, complexnum *a, const lapack_int *lda, lapack_int *ilo,
             lapack_int *ihi, double *scale, lapack_int *info, size_t);
// The Schur form is truly triangular, so select sees one eigenvalue at a time and there are no
// pairs to keep together. rwork needs n elements.
void zgees_(const char *jobvs, const char *sort, LapackSelectZ1 select, const lapack_int *n, complexnum *a,
            const lapack_int *lda, lapack_int *sdim, complexnum *w, complexnum *vs, const lapack_int *ldvs,
            complexnum *work, const lapack_int *lwork, double *rwork, lapack_int *bwork, lapack_int *info, size_t,
            size_t);
// Each eigenvector fills its own column, with no pairing as in dgeev. rwork needs 2n elements.
void zgeev_(const char *jobvl, const char *jobvr, const lapack_int *n, complexnum *a, const lapack_int *lda,
            complexnum *w, complexnum *vl, const lapack_int *ldvl, complexnum *vr, const lapack_int *ldvr,
            complexnum *work, const lapack_int *lwork, double *rwork, lapack_int *info, size_t, size_t);
// The complex tau must go to zunghr unchanged, together with the same ilo and ihi.
void zgehrd_(const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi, complexnum *a, const lapack_int *lda,
             complexnum *tau, complexnum *work, const lapack_int *lwork, lapack_int *info);
// The rows of Q are recovered by zunglq; the reflectors share a with L until then.
void zgelqf_(const lapack_int *m, const lapack_int *n, complexnum *a, const lapack_int *lda, complexnum *tau,
             complexnum *work, const lapack_int *lwork, lapack_int *info);
// b needs max(m, n) rows, as for dgelsd. rwork and iwork carry no length arguments, so an
// undersized one is not reported.
void zgelsd_(const lapack_int *m, const lapack_int *n, const lapack_int *nrhs, complexnum *a, const lapack_int *lda,
             complexnum *b, const lapack_int *ldb, double *s, const double *rcond, lapack_int *rank,
             complexnum *work, const lapack_int *lwork, double *rwork, lapack_int *iwork, lapack_int *info);
// Clear jpvt for free pivoting, as for dgeqp3. The extra rwork needs 2n elements.
void zgeqp3_(const lapack_int *m, const lapack_int *n, complexnum *a, const lapack_int *lda, lapack_int *jpvt,
             complexnum *tau, complexnum *work, const lapack_int *lwork, double *rwork, lapack_int *info);
// tau is complex, so a reflector is unitary but in general not its own inverse; applying Q^H needs
// the conjugated tau.
void zgeqrf_(const lapack_int *m, const lapack_int *n, complexnum *a, const lapack_int *lda, complexnum *tau,
             complexnum *work, const lapack_int *lwork, lapack_int *info);
// vt receives V^H, so its rows are the conjugated right vectors. The size of rwork depends on jobz
// and is not checked.
void zgesdd_(const char *jobz, const lapack_int *m, const lapack_int *n, complexnum *a, const lapack_int *lda,
             double *s, complexnum *u, const lapack_int *ldu, complexnum *vt, const lapack_int *ldvt,
             complexnum *work, const lapack_int *lwork, double *rwork, lapack_int *iwork, lapack_int *info, size_t);
// Same contract as dgesv; b is left without a solution when a pivot is exactly zero.
void zgesv_(const lapack_int *n, const lapack_int *nrhs, complexnum *a, const lapack_int *lda, lapack_int *ipiv,
            complexnum *b, const lapack_int *ldb, lapack_int *info);
// As in dgetrf, a zero pivot is reported only after the factorisation has been completed.
void zgetrf_(const lapack_int *m, const lapack_int *n, complexnum *a, const lapack_int *lda, lapack_int *ipiv,
             lapack_int *info);
// lwork of n is the minimum and is what inverse.cpp passes; a larger one permits blocked code.
void zgetri_(const lapack_int *n, complexnum *a, const lapack_int *lda, const lapack_int *ipiv, complexnum *work,
             const lapack_int *lwork, lapack_int *info);
// b must be upper triangular on entry, and q and z follow the same 'I' and 'V' rules as dgghrd.
void zgghrd_(const char *compq, const char *compz, const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi,
             complexnum *a, const lapack_int *lda, complexnum *b, const lapack_int *ldb, complexnum *q,
             const lapack_int *ldq, complexnum *z, const lapack_int *ldz, lapack_int *info, size_t, size_t);
// alpha and beta stay real. rwork (2n) sits between lwork and iwork, a difference the Ggsvd3
// overloads in gsvd.cpp hide.
void zggsvd3_(const char *jobu, const char *jobv, const char *jobq, const lapack_int *m, const lapack_int *n,
              const lapack_int *p, lapack_int *k, lapack_int *l, complexnum *a, const lapack_int *lda, complexnum *b,
              const lapack_int *ldb, double *alpha, double *beta, complexnum *u, const lapack_int *ldu,
              complexnum *v, const lapack_int *ldv, complexnum *q, const lapack_int *ldq, complexnum *work,
              const lapack_int *lwork, double *rwork, lapack_int *iwork, lapack_int *info, size_t, size_t, size_t);
// Has three workspaces, each with its own length, and one query reports all three. The imaginary
// parts of a's diagonal are taken as zero.
void zheevd_(const char *jobz, const char *uplo, const lapack_int *n, complexnum *a, const lapack_int *lda, double *w,
             complexnum *work, const lapack_int *lwork, double *rwork, const lapack_int *lrwork, lapack_int *iwork,
             const lapack_int *liwork, lapack_int *info, size_t, size_t);
// One complex alpha replaces dhgeqz's alphar and alphai. The eigenvalue is alpha / beta, with beta
// possibly zero.
void zhgeqz_(const char *job, const char *compq, const char *compz, const lapack_int *n, const lapack_int *ilo,
             const lapack_int *ihi, complexnum *h, const lapack_int *ldh, complexnum *t, const lapack_int *ldt,
             complexnum *alpha, complexnum *beta, complexnum *q, const lapack_int *ldq, complexnum *z,
             const lapack_int *ldz, complexnum *work, const lapack_int *lwork, double *rwork, lapack_int *info,
             size_t, size_t, size_t);
// Eigenvalues come in a single array w, and unlike zhgeqz there is no rwork.
void zhseqr_(const char *job, const char *compz, const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi,
             complexnum *h, const lapack_int *ldh, complexnum *w, complexnum *z, const lapack_int *ldz,
             complexnum *work, const lapack_int *lwork, lapack_int *info, size_t, size_t);
// a must be Hermitian, not merely symmetric; only its uplo triangle is read.
void zposv_(const char *uplo, const lapack_int *n, const lapack_int *nrhs, complexnum *a, const lapack_int *lda,
            complexnum *b, const lapack_int *ldb, lapack_int *info, size_t);
// Imaginary parts on the diagonal are ignored on input, and the factor's diagonal is real.
void zpotrf_(const char *uplo, const lapack_int *n, complexnum *a, const lapack_int *lda, lapack_int *info, size_t);
// Returns one triangle of a Hermitian inverse, so mirroring it needs a conjugate, as InvCholesky
// does.
void zpotri_(const char *uplo, const lapack_int *n, complexnum *a, const lapack_int *lda, lapack_int *info, size_t);
// The packed order is that of dpptrf; reading one triangle as the other would also require
// conjugation.
void zpptrf_(const char *uplo, const lapack_int *n, complexnum *ap, lapack_int *info, size_t);
// Overwrites the packed factor with the same triangle of the inverse, so keep a copy if the factor
// is needed again.
void zpptri_(const char *uplo, const lapack_int *n, complexnum *ap, lapack_int *info, size_t);
// uplo must match the one used for zpptrf, since the packed array itself does not record it.
void zpptrs_(const char *uplo, const lapack_int *n, const lapack_int *nrhs, const complexnum *ap, complexnum *b,
             const lapack_int *ldb, lapack_int *info, size_t);
// Each vector takes one column, so m counts vectors directly. work and rwork need 2n elements
// each.
void ztgevc_(const char *side, const char *howmny, const lapack_int *select, const lapack_int *n,
             const complexnum *s, const lapack_int *lds, const complexnum *p, const lapack_int *ldp, complexnum *vl,
             const lapack_int *ldvl, complexnum *vr, const lapack_int *ldvr, const lapack_int *mm, lapack_int *m,
             complexnum *work, double *rwork, lapack_int *info, size_t, size_t);
// There are no blocks to align with, so ifst is const. ilst still reports where the element ended
// if a swap was refused (info = 1).
void ztgexc_(const lapack_int *wantq, const lapack_int *wantz, const lapack_int *n, complexnum *a,
             const lapack_int *lda, complexnum *b, const lapack_int *ldb, complexnum *q, const lapack_int *ldq,
             complexnum *z, const lapack_int *ldz, const lapack_int *ifst, lapack_int *ilst, lapack_int *info);
// diag 'U' would take the diagonal as ones without reading it; InvPacked passes 'N'.
void ztptri_(const char *uplo, const char *diag, const lapack_int *n, complexnum *ap, lapack_int *info, size_t,
             size_t);
// trans 'T' and 'C' differ for complex data: only 'C' conjugates.
void ztptrs_(const char *uplo, const char *trans, const char *diag, const lapack_int *n, const lapack_int *nrhs,
             const complexnum *ap, complexnum *b, const lapack_int *ldb, lapack_int *info, size_t, size_t, size_t);
// Needs no workspace and leaves both positions unchanged, unlike dtrexc, because every diagonal
// block is 1 x 1.
void ztrexc_(const char *compq, const lapack_int *n, complexnum *t, const lapack_int *ldt, complexnum *q,
             const lapack_int *ldq, const lapack_int *ifst, const lapack_int *ilst, lapack_int *info, size_t);
// Accepts only 'N' and 'C' for trana and tranb; a plain 'T' is an argument error. scale applies as
// in dtrsyl.
void ztrsyl_(const char *trana, const char *tranb, const lapack_int *isgn, const lapack_int *m, const lapack_int *n,
             const complexnum *a, const lapack_int *lda, const complexnum *b, const lapack_int *ldb, complexnum *c,
             const lapack_int *ldc, double *scale, lapack_int *info, size_t, size_t);
// A zero diagonal element is found before any inversion starts, so a is then unchanged.
void ztrtri_(const char *uplo, const char *diag, const lapack_int *n, complexnum *a, const lapack_int *lda,
             lapack_int *info, size_t, size_t);
// Replaces the reflectors in a with Q, so the Hessenberg matrix must be copied out beforehand.
void zunghr_(const lapack_int *n, const lapack_int *ilo, const lapack_int *ihi, complexnum *a, const lapack_int *lda,
             const complexnum *tau, complexnum *work, const lapack_int *lwork, lapack_int *info);
// Requires n >= m >= k, like dorglq, and yields orthonormal rows.
void zunglq_(const lapack_int *m, const lapack_int *n, const lapack_int *k, complexnum *a, const lapack_int *lda,
             const complexnum *tau, complexnum *work, const lapack_int *lwork, lapack_int *info);
// Requires m >= n >= k, like dorgqr; k is the number of reflectors held in a and tau.
void zungqr_(const lapack_int *m, const lapack_int *n, const lapack_int *k, complexnum *a, const lapack_int *lda,
             const complexnum *tau, complexnum *work, const lapack_int *lwork, lapack_int *info);

// ---- banded symmetric positive definite (interpolation and splines)
void dpbsv_(const char *uplo, const lapack_int *n, const lapack_int *kd, const lapack_int *nrhs, double *ab,
            const lapack_int *ldab, double *b, const lapack_int *ldb, lapack_int *info, size_t);

}  // extern "C"
