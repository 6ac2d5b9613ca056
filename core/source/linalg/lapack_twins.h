// Real and complex LAPACK routines under one overloaded name, so that the
// real and complex cores are one template. Each takes the arguments of its
// pair in LAPACK's order; option characters by value.
#pragma once

#include "linalg/lapack.h"

namespace la::lp {

using I = lapack_int;
using Z = complexnum;

// Scalars come by value and go on by the address of the parameter, because Fortran takes its
// arguments by reference; a caller can therefore pass literals. The element type of a selects the
// overload. Matrices are column-major, and info is handed back unread, so checking it is the
// caller's task.
inline void getrf(I m, I n, double *a, I lda, I *ipiv, I *info) { dgetrf_(&m, &n, a, &lda, ipiv, info); }
inline void getrf(I m, I n, Z *a, I lda, I *ipiv, I *info) { zgetrf_(&m, &n, a, &lda, ipiv, info); }

// The trailing 1 is the length of the character argument, which Fortran calling conventions append
// by value after the listed arguments.
inline void potrf(char uplo, I n, double *a, I lda, I *info) { dpotrf_(&uplo, &n, a, &lda, info, 1); }
inline void potrf(char uplo, I n, Z *a, I lda, I *info) { zpotrf_(&uplo, &n, a, &lda, info, 1); }

inline void pptrf(char uplo, I n, double *ap, I *info) { dpptrf_(&uplo, &n, ap, info, 1); }
inline void pptrf(char uplo, I n, Z *ap, I *info) { zpptrf_(&uplo, &n, ap, info, 1); }

// The balancing factors are real for both element types, so scale is double in either overload.
// ilo and ihi are outputs, counted from 1.
inline void gebal(char job, I n, double *a, I lda, I *ilo, I *ihi, double *scale, I *info) {
    dgebal_(&job, &n, a, &lda, ilo, ihi, scale, info, 1);
}
inline void gebal(char job, I n, Z *a, I lda, I *ilo, I *ihi, double *scale, I *info) {
    zgebal_(&job, &n, a, &lda, ilo, ihi, scale, info, 1);
}

// tau takes min(m, n) values. lwork of -1 is a size query: the best length comes back in work[0].
inline void gelqf(I m, I n, double *a, I lda, double *tau, double *work, I lwork, I *info) {
    dgelqf_(&m, &n, a, &lda, tau, work, &lwork, info);
}
inline void gelqf(I m, I n, Z *a, I lda, Z *tau, Z *work, I lwork, I *info) {
    zgelqf_(&m, &n, a, &lda, tau, work, &lwork, info);
}

// dorglq / zunglq
inline void unglq(I m, I n, I k, double *a, I lda, const double *tau, double *work, I lwork, I *info) {
    dorglq_(&m, &n, &k, a, &lda, tau, work, &lwork, info);
}
inline void unglq(I m, I n, I k, Z *a, I lda, const Z *tau, Z *work, I lwork, I *info) {
    zunglq_(&m, &n, &k, a, &lda, tau, work, &lwork, info);
}

// dorgqr / zungqr
inline void ungqr(I m, I n, I k, double *a, I lda, const double *tau, double *work, I lwork, I *info) {
    dorgqr_(&m, &n, &k, a, &lda, tau, work, &lwork, info);
}
inline void ungqr(I m, I n, I k, Z *a, I lda, const Z *tau, Z *work, I lwork, I *info) {
    zungqr_(&m, &n, &k, a, &lda, tau, work, &lwork, info);
}

// dgeqp3 / zgeqp3 (the complex one with its real workspace of 2n values)
inline void geqp3(I m, I n, double *a, I lda, I *jpvt, double *tau, double *work, I lwork, double *, I *info) {
    // The unnamed pointer only keeps the signature level with the complex overload and is ignored.
    // jpvt is input too: zero entries leave their columns free to be pivoted.
    dgeqp3_(&m, &n, a, &lda, jpvt, tau, work, &lwork, info);
}
inline void geqp3(I m, I n, Z *a, I lda, I *jpvt, Z *tau, Z *work, I lwork, double *rwork, I *info) {
    zgeqp3_(&m, &n, a, &lda, jpvt, tau, work, &lwork, rwork, info);
}

// ilo and ihi are those of gebal, or 1 and n for an unbalanced matrix; unghr needs the same pair.
inline void gehrd(I n, I ilo, I ihi, double *a, I lda, double *tau, double *work, I lwork, I *info) {
    dgehrd_(&n, &ilo, &ihi, a, &lda, tau, work, &lwork, info);
}
inline void gehrd(I n, I ilo, I ihi, Z *a, I lda, Z *tau, Z *work, I lwork, I *info) {
    zgehrd_(&n, &ilo, &ihi, a, &lda, tau, work, &lwork, info);
}

// dorghr / zunghr
inline void unghr(I n, I ilo, I ihi, double *a, I lda, const double *tau, double *work, I lwork, I *info) {
    dorghr_(&n, &ilo, &ihi, a, &lda, tau, work, &lwork, info);
}
inline void unghr(I n, I ilo, I ihi, Z *a, I lda, const Z *tau, Z *work, I lwork, I *info) {
    zunghr_(&n, &ilo, &ihi, a, &lda, tau, work, &lwork, info);
}

}  // namespace la::lp
