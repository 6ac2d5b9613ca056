// The opening checks shared by the square-matrix cores of the eigenproblem
// family: order below 1 (-20003), an element count beyond the int32 range
// (-20001), then the non-finite screen over all n x n elements (-20068).
#pragma once

#include "linalg/protocol.h"

namespace la {

template <class T>
errnum SquareScreen(const T *A, sizenum n, int64_t *count) {
    *count = 0;
    if (n < 1) return kErrEmptyInput;
    const int64_t nn = ElementCount(n, n);
    if (nn < 0) return kErrNoMemory;
    if (HasBad(A, nn)) return kErrInfOrNaN;
    *count = nn;
    return kOk;
}

}  // namespace la
