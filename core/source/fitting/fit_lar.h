// Least-absolute-residual fits by iteratively reweighted least squares: the
// mean absolute residual, the reweighting step and the general linear
// solver on a design matrix.
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// The hard cap on the reweighting passes of every least-absolute-residual
// fit, and on the iteration budget each model start or refit receives: the
// tests' fits converge within 82 passes, and the exact finishes that follow
// reach the L1 minimum from wherever the passes stop.
inline constexpr intnum kLARMaxPasses = 1000;

// (1/n) sum |(f_i - y_i) w_i| (unweighted: |f_i - y_i|). n < 1: -20003.
errnum MeanAbsResidual(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *cost);

// Weights that turn least squares towards least absolute residuals:
// out_i = c_i / max(|y_i - f_i|, t), c_i = |w_i| or 1, t = 1% of the median
// absolute residual (1e-7 when that is 0). out may not alias y or f. The
// median's codes are returned (-20104 for a NaN residual, -20001 memory).
errnum LARWeights(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *out);

// The weighted median of key over idx[0, cnt) (cnt >= 1, total > 0 the
// sum of the weights): the index of the first key, in ascending order, at
// which the running weight reaches half the total. Selection by
// partitioning, so expected linear time; idx is reordered.
sizenum WeightedMedianIndex(sizenum *idx, sizenum cnt, const floatnum *key, const floatnum *wt, floatnum total);

// Exact least-absolute-residual finish: from coef, a simplex descent over
// the vertices of the L1 problem (coefficient vectors at which k independent
// residuals vanish). Each step minimises the weighted absolute residuals
// exactly along one edge (a weighted median) and is taken only when the
// cost falls, so the descent ends at the minimum. At a degenerate vertex
// (more than k residuals vanish) every edge where k - 1 of the vanishing
// residuals' hyperplanes meet is tried, at most 256 of them. At most
// 20 n + 100 steps. coef is replaced only by a vertex of lower cost, whose
// cost then goes to cost (else the cost of coef). Designs of rank below k
// or with more than 64 columns are left as given. -20001 memory.
errnum L1VertexDescent(const floatnum *H, sizenum n, sizenum k, const floatnum *y, const floatnum *w,
                       floatnum *coef, floatnum *cost);

// General linear fit y ~ H coef minimising the weighted absolute residuals:
// the least-squares start, then reweighted least-squares fits (at least one,
// at most max(min(*limit, kLARMaxPasses), 1); *limit is only read) while the cost changes by
// more than tol (1e-4 when not above 0) relative and stays above floor; the
// best of the start, the last and the next-to-last iterate is refitted into
// coef, cov (when given) and bestFit (required; always the fit of coef).
// With *limit >= 1 L1VertexDescent then finishes coef exactly (cov stays
// that of the chosen weighted fit).
// cost receives the mean absolute residual. -20037 k > n, -20001 memory,
// -20104 a NaN residual, the codes of the least-squares solver.
errnum zmGenLARFit(const floatnum *H, sizenum n, sizenum k, const floatnum *y, const floatnum *w, floatnum *coef,
                   floatnum *bestFit, floatnum *cost, floatnum *cov, intnum algorithm, const intnum *limit,
                   floatnum tol, floatnum floor);
