// The size check shared by the square-matrix heads of the inverses, the LU
// solves and the structure tests: every check is computed and the last that
// applies wins, so an empty matrix gives -20003 unless it is also not
// square (-20040).
#pragma once

#include "exports/linalg/matrix_head.h"

namespace linalg_head {

template <class T>
errnum SquareCheck(const Operand<T> &A) {
    errnum rc = kOk;
    if (A.rows < 1 || A.cols < 1) rc = kErrEmptyInput;
    if (!A.square()) rc = kErrNotSquare;
    return rc;
}

}  // namespace linalg_head
