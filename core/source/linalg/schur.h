// Schur decompositions with eigenvalue ordering: A = Z T Z^T (real, T upper
// quasi-triangular with 1 x 1 and 2 x 2 standardised blocks) and A = Z T Z^H
// (complex, T upper triangular), by LAPACK dgees / zgees; the diagonal blocks
// of T can then be bubble-sorted by adjacent exchanges (dtrexc / ztrexc).
//
// ordering: 0 LAPACK's order, 1 ascending real part, 2 descending real part,
// 3 ascending modulus, 4 descending modulus; others (negative values too)
// -20061. Equal keys keep their order. The eigenvalues follow the diagonal of
// T after the sort, conjugate pairs positive imaginary part first.
//
// A real pair whose imaginary part is negligible (|wi/wr| <= n eps and
// |wi| <= eps sum |w|) is turned into two equal real eigenvalues when an
// ordering is asked for, but only when its subdiagonal entry is itself
// negligible (at most eps |A|_F): that entry alone is zeroed, so A = Z T Z^T
// still holds to rounding. Otherwise the pair stays a 2 x 2 block.
//
// Codes: -20003 n below 1, -20068 non-finite input, -20062 no convergence,
// -20073 an exchange refused by LAPACK (blocks too close to swap stably) or
// a selection reordering failure, -20074 a selection reordering that changed
// the eigenvalues, -20999 an argument error, -20001 memory.
#pragma once

#include "linalg/lapack.h"
#include "zm/errors.h"
#include "zm/types.h"

// A (n x n) is not modified; Z (or null), T and the eigenvalues are written.
// select / selected: LAPACK's SELECT and SDIM (SORT = "S") when select is
// given; null for both in every library caller.
errnum zmSchur(const floatnum *A, sizenum n, intnum ordering, LapackSelect2 select, int32_t *selected, floatnum *Z,
               floatnum *T, complexnum *values);
errnum zmCxSchur(const complexnum *A, sizenum n, intnum ordering, LapackSelectZ1 select, int32_t *selected,
                 complexnum *Z, complexnum *T, complexnum *values);
