/*
 * Instantiates the shared direct-form template for real samples, coefficients and outputs,
 * returning its result code unchanged.
 */
#include "transforms/iir.h"

#include "transforms/iir_direct.h"

errnum zmIIRFilter(const floatnum *x, sizenum n, const floatnum *a, floatnum *yState, sizenum na, const floatnum *b,
                   floatnum *xState, sizenum nb, floatnum *y) {
    return iir_direct::Direct(x, n, a, yState, na, b, xState, nb, y);
}
