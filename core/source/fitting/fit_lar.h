// Least-absolute-residual fits by iteratively reweighted least squares: the
// mean absolute residual, the reweighting step and the general linear
// solver on a design matrix.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// (1/n) sum |(f_i - y_i) w_i| (unweighted: |f_i - y_i|). n < 1: -20003.
errnum MeanAbsResidual(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *cost);

// Weights that turn least squares towards least absolute residuals:
// out_i = c_i / max(|y_i - f_i|, t), c_i = |w_i| or 1, t = 1% of the median
// absolute residual (1e-7 when that is 0). out may not alias y or f. The
// median's codes are returned (-20104 for a NaN residual, -20001 memory).
errnum LARWeights(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *out);

// General linear fit y ~ H coef minimising the weighted absolute residuals:
// the least-squares start, then reweighted least-squares fits (at least one,
// at most max(*limit, 1); *limit is only read) while the cost changes by
// more than tol (1e-4 when not above 0) relative and stays above floor; the
// best of the start, the last and the next-to-last iterate is refitted into
// coef, cov (when given) and bestFit (required; always the fit of coef).
// cost receives the mean absolute residual. -20037 k > n, -20001 memory,
// -20104 a NaN residual, the codes of the least-squares solver.
errnum zmGenLARFit(const floatnum *H, sizenum n, sizenum k, const floatnum *y, const floatnum *w, floatnum *coef,
                   floatnum *bestFit, floatnum *cost, floatnum *cov, intnum algorithm, const intnum *limit,
                   floatnum tol, floatnum floor);
