// Bisquare (Tukey biweight) robust fitting: leverage adjustment, the
// robust reweighting pass and the general linear solver on a design matrix.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Leverage adjustment of a residual: 1/sqrt(1 - h) unweighted,
// sqrt(|w| / (1 - h)) weighted (weighted false: w ignored), with 1 - h held
// at 1 - 0.9999 (as float64) once h exceeds 0.9999.
double LeverageFactor(double h, bool weighted, double w);

// The factors of all n points from the leverages h_i = sum_j G_ij J_ij
// (G = J P, both n x p row-major); weighted when w is given.
void LeverageFactors(const double *G, const double *J, sizenum n, sizenum p, const double *w, double *factors);

// Bisquare weights from leverage-adjusted residuals r: the scale s is the
// median absolute deviation from the median of r (the absolute residuals
// when no deviation exceeds |median|), else their mean; rho_i =
// (1 - u_i^2)^2 with u_i = 0.6745 r_i / (4.685 s) for |u_i| < 1 and 0 (counted
// in *zeros) otherwise, times |w_i| when w is given. scratch holds n values.
// *scaleZero is set when s is 0 (rho then unwritten). Median codes are
// returned (-20104 for a NaN residual, -20001 memory).
errnum BisquareWeights(const double *r, sizenum n, const double *w, double *scratch, double *rho, sizenum *zeros,
                       bool *scaleZero);

// General linear bisquare fit y ~ H coef. The least-squares fit first (the
// only one that fills cov), then bisquare passes while the mse exceeds
// 1e-4 tol (tol not above 0: 1e-4): each refits with the bisquare weights
// times |w|, until *maxIter passes are made (at least one) or every
// coefficient moves by at most tol relative. bestFit (required) = H coef;
// mse (may be null) is that of the last fit with the weights it used.
// *maxIter receives the passes made; with writeWeights the last weights go
// to w (which must then be given). -20037 n < k, -20068 a non-finite value
// in y, H or w, -20116 an mse that is not finite or at least n - k zero
// weights in a pass, -20104 a NaN residual, -20001 memory, the solver's
// codes.
errnum zmGenBisquareFit(const floatnum *H, sizenum n, sizenum k, const floatnum *y, floatnum *w, floatnum *coef,
                        floatnum *bestFit, floatnum *mse, floatnum *cov, intnum algorithm, intnum *maxIter,
                        intnum writeWeights, floatnum tol);
