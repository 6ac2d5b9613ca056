// Linear least squares: the general solver on a design matrix, the closed
// form weighted straight line, goodness of fit and the mean squared error
// every fit reports. Row-major matrices; weights are used as |w_i|.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Solution methods of zmGenLSFit.
enum : intnum {
    kLSSvd = 0,          // SVD; only exactly zero singular values dropped
    kLSQR = 1,           // 1, 2, 3: Householder QR and back substitution
    kLSNormalLU = 4,     // normal equations, LU with partial pivoting
    kLSNormalCholesky = 5,
    kLSSvdRankCut = 6,   // SVD dropping s_j <= n * s_max * eps
};

// Fits y ~ H coef (H n x k) with optional weights. cov (k x k) receives the
// (pseudo-)inverse of H^T |W| H; bestFit = H coef and mse are written only
// when both are given. -20021 k < 1, -20037 k > n, -20061 algorithm, -20001
// memory, -20068 a non-finite element in the weighted system, -20041 a zero
// pivot (QR, LU), -20071 not positive definite (Cholesky), -20062 no SVD
// convergence. Never a positive code.
errnum zmGenLSFit(const floatnum *H, sizenum n, sizenum k, const floatnum *y, const floatnum *w, floatnum *coef,
                  floatnum *bestFit, floatnum *mse, floatnum *cov, intnum algorithm);

// Weighted straight line y ~ slope x + intercept from centred sums. The best
// fit goes to bestFit, or over y when bestFit is null, whenever bestFit or
// mse is given. -20006 n < 2, -20068 a NaN or infinite weight, -20141 all
// weights but one zero (all zero: unweighted), -20001 memory. Equal x
// values give NaN coefficients with result 0.
errnum zmLinFit(const floatnum *x, floatnum *y, sizenum n, const floatnum *w, floatnum *bestFit, floatnum *slope,
                floatnum *intercept, floatnum *mse);

// SSE = sum w (y - f)^2, R^2 = 1 - SSE/SST with SST = sum w (y - mean y)^2,
// rmse = sqrt(SSE/dof), dof < 1 meaning n - 2. -20006 n < 2, -20052 dof >= n
// or an effective dof below 1, -20068 a non-finite weight, -20140 a negative
// weight, -20026 SST = 0 with SSE != 0 (R^2 undefined; SST = SSE = 0 gives 1).
errnum zmGoodnessOfFit(const floatnum *y, sizenum n, const floatnum *f, const floatnum *w, intnum dof,
                       floatnum *sse, floatnum *rsquare, floatnum *rmse);

// (1/n) sum |w_i| (y_i - f_i)^2, each term as y^2 + (f - 2y) f; unweighted it
// is zmMSE. n < 1: -20003.
errnum WeightedMSE(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *mse);

// p[0], p[stride], ... (count of them) times factor.
void ScaleStrided(sizenum count, floatnum *p, sizenum stride, floatnum factor);

// g' M g for a row-major p x p matrix M (the inner sums by rows of M).
floatnum QuadraticForm(const floatnum *M, const floatnum *g, sizenum p);

// Weight screening shared by the model fits: a NaN weight is -20068; the
// number of zero weights goes to *zeros.
errnum CountZeroWeights(const floatnum *w, sizenum n, sizenum *zeros);
