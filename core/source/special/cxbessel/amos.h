// The complex Bessel and Airy engine behind the complex Bessel front ends.
//
// The routines keep the calling sequence of the classic package for Bessel
// functions of a complex argument and nonnegative order (D. E. Amos, ACM TOMS
// algorithm 644): every argument by reference, N consecutive orders FNU,
// FNU + 1, ..., FNU + N - 1, KODE 1 for the functions and 2 for the
// exponentially scaled forms, outputs CYR/CYI, the underflow count NZ and the
// error flag IERR. They are written from the mathematics (see cxbessel.cpp
// for the methods); they have C++ linkage and are hidden like every core.
//
// Scaled forms (KODE = 2): J and Y times exp(-|Im z|), I times exp(-|Re z|),
// K times exp(z), H(1) times exp(-iz), H(2) times exp(iz), Ai and Ai' times
// exp(zeta), Bi and Bi' times exp(-|Re zeta|), zeta = (2/3) z^(3/2).
//
// IERR: 0 normal; 1 input error (FNU < 0 or NaN, KODE not 1 or 2, M not 1 or
// 2, ID not 0 or 1, N < 1, z = 0 for Y, K and H, z not a number); 2 the
// result overflows, nothing written; 3 |z| or FNU above 32768 (Airy: |z|
// above 1024), the value is computed but may have lost accuracy; 4 |z| or
// FNU above 1073741823.5 (Airy: |z| above 2^20), nothing computed; 5 an
// iteration cap was reached, nothing written. A result that underflows is
// zero with IERR 0 and counted in NZ.
//
// No routine keeps state; all may run on any number of threads at once.
#pragma once

#include <cstdint>

void ZBESJ(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *n, double *cyr,
           double *cyi, int32_t *nz, int32_t *ierr);
void ZBESY(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *n, double *cyr,
           double *cyi, int32_t *nz, double *cwrkr, double *cwrki, int32_t *ierr);
void ZBESI(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *n, double *cyr,
           double *cyi, int32_t *nz, int32_t *ierr);
void ZBESK(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *n, double *cyr,
           double *cyi, int32_t *nz, int32_t *ierr);
void ZBESH(const double *zr, const double *zi, const double *fnu, const int32_t *kode, const int32_t *m,
           const int32_t *n, double *cyr, double *cyi, int32_t *nz, int32_t *ierr);
void ZAIRY(const double *zr, const double *zi, const int32_t *id, const int32_t *kode, double *air, double *aii,
           int32_t *nz, int32_t *ierr);
void ZBIRY(const double *zr, const double *zi, const int32_t *id, const int32_t *kode, double *bir, double *bii,
           int32_t *ierr);
