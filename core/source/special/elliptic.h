// Complete and incomplete elliptic integrals of the first and second kind and
// the Jacobi elliptic functions, in the parameter m = k^2 (0 <= m <= 1).
#pragma once

#include "zm/types.h"

floatnum EllipticK(floatnum m);
floatnum EllipticE(floatnum m);
// F(phi, m) and E(phi, m): amplitude first, parameter second.
floatnum EllipticFInc(floatnum phi, floatnum m);
floatnum EllipticEInc(floatnum phi, floatnum m);
// sn, cn, dn of (u, m) through the pointers that are not null; returns the
// amplitude am(u, m). NaN arguments and m outside [0, 1] give NaN everywhere.
floatnum zmEllipticJ(floatnum *cn, floatnum *sn, floatnum *dn, floatnum u, floatnum m);
