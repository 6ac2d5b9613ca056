// Balanced one-, two- and three-way analysis of variance on observations
// labelled with integer level codes. In the two- and three-way analyses the
// sign of a level count declares the factor: negative random, otherwise
// fixed. Tables are row-major with kAnovaColumns columns (SS, df, MS, F,
// critical F); see statistics/records.h.
#pragma once

#include <cstdint>

#include "statistics/records.h"
#include "zm/errors.h"
#include "zm/types.h"

errnum zmAnova1Way(const double *y, const int32_t *labels, sizenum n, intnum k, double *SSb, double *MSb, double *F,
                   double *p, double *SSw, double *MSw, double *SStotal, double *Fcrit, double alpha);

// table: 4 x 5 (rows A, B, AB, error).
errnum zmAnova2Way(const double *y, const int32_t *A, const int32_t *B, sizenum n, intnum r, intnum kA, intnum kB,
                   double *table, double *pA, double *pB, double *pAB, double alpha);

// table: 8 x 5 (rows A, B, C, AB, AC, BC, ABC, error).
errnum zmANOVA3Way(const double *y, const int32_t *A, const int32_t *B, const int32_t *C, sizenum n, intnum r,
                   intnum kA, intnum kB, intnum kC, double *table, double *pA, double *pB, double *pC, double *pAB,
                   double *pAC, double *pBC, double *pABC, double alpha);
