// Real and complex LAPACK routines of the inverses, the solves from given
// factors and the structure tests under one overloaded name each, so that
// the real and complex cores are one template (the same pattern as
// lapack_twins.h). Option characters by value.
#pragma once

#include "linalg/lapack.h"

namespace la::lp3 {

using I = lapack_int;
using Z = complexnum;

inline void getri(I n, double *a, I lda, const I *ipiv, double *work, I lwork, I *info) {
    dgetri_(&n, a, &lda, ipiv, work, &lwork, info);
}
inline void getri(I n, Z *a, I lda, const I *ipiv, Z *work, I lwork, I *info) {
    zgetri_(&n, a, &lda, ipiv, work, &lwork, info);
}
inline void potri(char uplo, I n, double *a, I lda, I *info) { dpotri_(&uplo, &n, a, &lda, info, 1); }
inline void potri(char uplo, I n, Z *a, I lda, I *info) { zpotri_(&uplo, &n, a, &lda, info, 1); }
inline void trtri(char uplo, char diag, I n, double *a, I lda, I *info) {
    dtrtri_(&uplo, &diag, &n, a, &lda, info, 1, 1);
}
inline void trtri(char uplo, char diag, I n, Z *a, I lda, I *info) { ztrtri_(&uplo, &diag, &n, a, &lda, info, 1, 1); }
inline void tptri(char uplo, char diag, I n, double *ap, I *info) { dtptri_(&uplo, &diag, &n, ap, info, 1, 1); }
inline void tptri(char uplo, char diag, I n, Z *ap, I *info) { ztptri_(&uplo, &diag, &n, ap, info, 1, 1); }
inline void pptri(char uplo, I n, double *ap, I *info) { dpptri_(&uplo, &n, ap, info, 1); }
inline void pptri(char uplo, I n, Z *ap, I *info) { zpptri_(&uplo, &n, ap, info, 1); }
inline void pptrs(char uplo, I n, I nrhs, const double *ap, double *b, I ldb, I *info) {
    dpptrs_(&uplo, &n, &nrhs, ap, b, &ldb, info, 1);
}
inline void pptrs(char uplo, I n, I nrhs, const Z *ap, Z *b, I ldb, I *info) {
    zpptrs_(&uplo, &n, &nrhs, ap, b, &ldb, info, 1);
}
inline void tptrs(char uplo, char trans, char diag, I n, I nrhs, const double *ap, double *b, I ldb, I *info) {
    dtptrs_(&uplo, &trans, &diag, &n, &nrhs, ap, b, &ldb, info, 1, 1, 1);
}
inline void tptrs(char uplo, char trans, char diag, I n, I nrhs, const Z *ap, Z *b, I ldb, I *info) {
    ztptrs_(&uplo, &trans, &diag, &n, &nrhs, ap, b, &ldb, info, 1, 1, 1);
}

}  // namespace la::lp3
