/*
 * Solves weighted linear least squares for a design matrix by normal equations, Householder QR or
 * SVD, and fits straight lines directly through centred sums. The general entry checks the sizes
 * and the selector, then either passes the raw design to the normal-equation solver or builds a
 * copy scaled by root weights for the QR and SVD solvers, which overwrite it. Coefficients come
 * first, and the fitted values and mean squared error follow from the untouched design. The fits
 * use weights by absolute value, while the goodness-of-fit routine refuses negative ones. Matrices
 * are stored row by row, and negative return codes are passed up.
 */
#include "fitting/linear.h"

#include <cmath>
#include <cstring>

#include "linalg/drivers.h"
#include "linalg/inverse.h"
#include "linalg/products.h"
#include "linalg/qr.h"
#include "linalg/solve.h"
#include "linalg/svd.h"
#include "runtime/alloc.h"
#include "runtime/numeric.h"
#include "statistics/descriptive.h"

namespace {

// The spacing of doubles at 1, which makes the rank cut in SolveSVD relative to the largest
// singular value.
constexpr double kEps = 2.220446049250313e-16;

// A null weight array means unit weights, so callers need no separate unweighted loop.
inline double AbsWeight(const floatnum *w, ptrdiff_t i) { return w != nullptr ? std::fabs(w[i]) : 1.0; }

// Normal equations C = H^T |W| H (lower triangle summed, mirrored) and
// b = H^T |W| y, optional covariance as the pseudo-inverse of C, then LU or
// Cholesky.
errnum SolveNormal(const floatnum *H, sizenum n, sizenum k, const floatnum *y, const floatnum *w, floatnum *coef,
                   floatnum *cov, intnum algorithm, floatnum *b) {
    Scratch<double> cs;
    if (cs.alloc(static_cast<int64_t>(k) * k) != kOk) return kErrNoMemory;
    double *C = cs.get();
    for (sizenum i = 0; i < k; ++i) {
        for (sizenum j = 0; j <= i; ++j) {
            double s = 0.0;
            for (sizenum r = 0; r < n; ++r) {
                const ptrdiff_t row = static_cast<ptrdiff_t>(r) * k;
                // Uses |w| itself, not its root, because H enters the product twice.
                s += AbsWeight(w, r) * H[row + i] * H[row + j];
            }
            C[static_cast<ptrdiff_t>(i) * k + j] = C[static_cast<ptrdiff_t>(j) * k + i] = s;
        }
        double s = 0.0;
        for (sizenum r = 0; r < n; ++r) s += AbsWeight(w, r) * H[static_cast<ptrdiff_t>(r) * k + i] * y[r];
        b[i] = s;
    }
    const int64_t kk = static_cast<int64_t>(k) * k;
    // The LU driver does not screen its input: a non-finite normal matrix or
    // right-hand side is refused here as the Cholesky driver refuses it.
    if (HasBadReal(C, static_cast<int32_t>(kk)) || HasBadReal(b, k)) return kErrInfOrNaN;
    // cov gets its own copy because the pseudo-inverse works in place, and C must still be intact
    // for the solver below.
    if (cov != nullptr) {
        std::memcpy(cov, C, static_cast<size_t>(kk) * sizeof(double));
        const errnum rc = zmPseudoInverse(cov, k, k, nullptr, -1.0);
        if (rc < 0) return rc;
    }
    const errnum rc = algorithm == kLSNormalLU ? zmEqsByLUDri(C, k, b, coef) : zmEqsByCholeskyDri(C, k, 0, b, coef);
    return rc < 0 ? rc : kOk;
}

// Householder QR of the weighted design A (n x k, overwritten), then
// R coef = Q^T b; cov = (R^T R)^+.
errnum SolveQR(double *A, sizenum n, sizenum k, const double *b, floatnum *coef, floatnum *cov) {
    // One block holds Q (n x k) followed by the k entries of c, so Q's part can be reused later
    // without touching c.
    const int64_t nk = static_cast<int64_t>(n) * k;
    Scratch<double> qs;
    if (qs.alloc(nk + k) != kOk) return kErrNoMemory;
    double *Q = qs.get();
    double *c = Q + nk;
    errnum rc = zmQRWithoutPivot(A, n, k, 1, Q, nullptr);
    if (rc < 0) return rc;
    // Clears what lies below the diagonal in the top k x k block, so that A holds a clean upper
    // triangular R for the copy taken for cov.
    for (sizenum i = 1; i < k; ++i)
        for (sizenum j = 0; j < i; ++j) A[static_cast<ptrdiff_t>(i) * k + j] = 0.0;
    // After the in-place transpose Q is k x n, which is why the product below takes k rows and n
    // columns to give c = Q^T b.
    rc = zmTranspose(Q, n, k, nullptr);
    if (rc < 0) return rc;
    rc = zmAxVect(Q, k, n, b, c);
    if (rc < 0) return rc;
    rc = BackSubst(A, c, k, coef);
    if (rc < 0) return rc;
    if (cov != nullptr) {
        // (R^T R)^-1 = R^-1 R^-T from the triangular inverse: forming R^T R
        // would square the condition number, and its pseudo-inverse with a
        // relative cut then drops directions that R resolves.
        double *Ri = Q;
        // Q is no longer needed once c is formed, and k <= n ensures that its n x k storage can
        // hold the k x k inverse.
        std::memcpy(Ri, A, static_cast<size_t>(k) * k * sizeof(double));
        rc = zmInvMatrixTriDri(Ri, k, 1, nullptr);
        if (rc < 0) return rc;
        for (sizenum a = 0; a < k; ++a)
            for (sizenum b = a; b < k; ++b) {
                double v = 0.0;
                // Ri is upper triangular, so row b is zero before column b; as b >= a, the sum can
                // start there for both rows.
                for (sizenum j = b; j < k; ++j)
                    v += Ri[static_cast<ptrdiff_t>(a) * k + j] * Ri[static_cast<ptrdiff_t>(b) * k + j];
                cov[static_cast<ptrdiff_t>(a) * k + b] = cov[static_cast<ptrdiff_t>(b) * k + a] = v;
            }
    }
    return kOk;
}

// Economy SVD of the weighted design A (n x k, overwritten by U); singular
// values at or below cut dropped; cov = V diag(1/s^2) V^T over the kept ones.
errnum SolveSVD(double *A, sizenum n, sizenum k, const double *b, floatnum *coef, floatnum *cov, bool rankCut) {
    const int64_t kk = static_cast<int64_t>(k) * k;
    Scratch<double> vs;
    Scratch<double> us;
    // us has n entries although only k are used as u; k <= n makes that enough.
    if (vs.alloc(kk + k) != kOk || us.alloc(n) != kOk) return kErrNoMemory;
    double *V = vs.get();
    double *s = V + kk;
    double *u = us.get();
    // Without a rank cut the columns are first scaled by powers of two to
    // about unit norm (exact, and undone below): the solution is the same,
    // but the decomposition no longer loses the digits that columns of very
    // different sizes would cost it.
    Scratch<double> ds;
    if (!rankCut) {
        if (ds.alloc(k) != kOk) return kErrNoMemory;
        for (sizenum j = 0; j < k; ++j) {
            double ss = 0.0;
            for (sizenum i = 0; i < n; ++i) ss += A[static_cast<ptrdiff_t>(i) * k + j] * A[static_cast<ptrdiff_t>(i) * k + j];
            const double norm = std::sqrt(ss);
            // For a column norm of 12, ilogb gives 3 and the scale is 8, leaving a norm of 1.5. A
            // zero or non-finite norm keeps the scale 1, which avoids dividing by zero.
            ds[j] = (norm > 0.0 && std::isfinite(norm)) ? std::ldexp(1.0, std::ilogb(norm)) : 1.0;
            ScaleStrided(n, A + j, k, 1.0 / ds[j]);
        }
    }
    errnum rc = zmSVD(A, n, k, A, s, V, 0);
    if (rc < 0) return rc;
    // With n = 100 and a largest singular value of 5 the cut is about 1.1e-13. Without the rank
    // cut only singular values that are not above zero are dropped.
    const double cut = rankCut ? n * s[0] * kEps : 0.0;
    // Treats b as a 1 x n row, so b^T U gives the k projections in u without transposing U.
    rc = zmMatrixMul(b, A, 1, n, k, u);
    if (rc < 0) return rc;
    for (sizenum j = 0; j < k; ++j) coef[j] = 0.0;
    for (sizenum j = 0; j < k; ++j) {
        // Written as a negated comparison so that a NaN singular value is skipped too.
        if (!(s[j] > cut)) continue;
        const double f = u[j] / s[j];
        for (sizenum i = 0; i < k; ++i) coef[i] += f * V[static_cast<ptrdiff_t>(i) * k + j];
    }
    if (cov != nullptr) {
        // Scales column j of V by 1/s_j, or by 0 when dropped, so V times its own transpose gives
        // the covariance. This destroys V, so the coefficients must be finished first.
        for (sizenum j = 0; j < k; ++j) ScaleStrided(k, V + j, k, s[j] > cut ? 1.0 / s[j] : 0.0);
        // U has served its purpose by now, so A is reused for the k x k transpose.
        rc = zmTranspose(V, k, k, A);
        if (rc < 0) return rc;
        rc = zmMatrixMul(V, A, k, k, k, cov);
        if (rc < 0) return rc;
        if (!rankCut)
            for (sizenum a = 0; a < k; ++a)
                for (sizenum b = 0; b < k; ++b) cov[static_cast<ptrdiff_t>(a) * k + b] /= ds[a] * ds[b];
    }
    // The solve was for the scaled columns A_j / ds_j, so its coefficients are ds_j times too
    // large. The covariance carries two such factors, hence the product ds[a] * ds[b] above.
    if (!rankCut)
        for (sizenum j = 0; j < k; ++j) coef[j] /= ds[j];
    return kOk;
}

}  // namespace

// With p at A + j and stride k this scales column j of a row-major matrix.
void ScaleStrided(sizenum count, floatnum *p, sizenum stride, floatnum factor) {
    for (sizenum i = 0; i < count; ++i) p[static_cast<ptrdiff_t>(i) * stride] *= factor;
}

// Returns g^T M g, taking one row product at a time. For M = [[2, 1], [1, 3]] and g = (1, 2) the
// row products are 4 and 7, giving 4 + 14 = 18.
floatnum QuadraticForm(const floatnum *M, const floatnum *g, sizenum p) {
    double q = 0.0;
    for (sizenum a = 0; a < p; ++a) {
        double v = 0.0;
        for (sizenum b = 0; b < p; ++b) v += M[static_cast<ptrdiff_t>(a) * p + b] * g[b];
        q += g[a] * v;
    }
    return q;
}

errnum WeightedMSE(const floatnum *y, const floatnum *f, const floatnum *w, sizenum n, floatnum *mse) {
    if (n < 1) return kErrEmptyInput;
    if (w == nullptr) return zmMSE(y, n, f, n, mse);
    double s = 0.0;
    // The bracket is (y - f)^2 expanded: y = 3 and f = 2 give 9 + (2 - 6) * 2 = 1. The sum is
    // divided by n, not by the total weight, so scaling the weights scales the result.
    for (sizenum i = 0; i < n; ++i) s += std::fabs(w[i]) * (y[i] * y[i] + (f[i] - 2.0 * y[i]) * f[i]);
    *mse = s / n;
    return kOk;
}

// Null weights count as no zeros. A NaN stops the count with an error, leaving a partial count in
// zeros; infinities pass.
errnum CountZeroWeights(const floatnum *w, sizenum n, sizenum *zeros) {
    *zeros = 0;
    if (w == nullptr) return kOk;
    for (sizenum i = 0; i < n; ++i) {
        if (std::isnan(w[i])) return kErrInfOrNaN;
        if (w[i] == 0.0) ++*zeros;
    }
    return kOk;
}

errnum zmGenLSFit(const floatnum *H, sizenum n, sizenum k, const floatnum *y, const floatnum *w, floatnum *coef,
                  floatnum *bestFit, floatnum *mse, floatnum *cov, intnum algorithm) {
    if (k < 1) return kErrMomentOrder;
    // k <= n is also what lets the solvers keep k-sized results in buffers sized by n.
    if (k > n) return kErrModelOrder;
    if (algorithm < 0 || algorithm > kLSSvdRankCut) return kErrSelector;
    Scratch<double> bs;
    if (bs.alloc(n) != kOk) return kErrNoMemory;
    double *b = bs.get();
    errnum rc;
    if (algorithm == kLSNormalLU || algorithm == kLSNormalCholesky) {
        rc = SolveNormal(H, n, k, y, w, coef, cov, algorithm, b);
    } else {
        const int64_t nk = static_cast<int64_t>(n) * k;
        Scratch<double> as;
        if (as.alloc(nk) != kOk) return kErrNoMemory;
        double *A = as.get();
        for (sizenum i = 0; i < n; ++i) {
            // Row and observation are both multiplied by sqrt(|w|), so the squared residual
            // carries |w|: a weight of 4 doubles the row and counts its square four times.
            const double s = w != nullptr ? std::sqrt(std::fabs(w[i])) : 1.0;
            const ptrdiff_t row = static_cast<ptrdiff_t>(i) * k;
            for (sizenum j = 0; j < k; ++j) A[row + j] = w != nullptr ? s * H[row + j] : H[row + j];
            b[i] = w != nullptr ? s * y[i] : y[i];
        }
        if (algorithm == kLSSvd || algorithm == kLSSvdRankCut)
            rc = SolveSVD(A, n, k, b, coef, cov, algorithm == kLSSvdRankCut);
        else
            rc = SolveQR(A, n, k, b, coef, cov);
    }
    if (rc < 0) return rc;
    // Both outputs must be given; with only one of them neither is computed. The original H is
    // used, so the fit is free of the weight scaling.
    if (bestFit != nullptr && mse != nullptr) {
        rc = zmAxVect(H, n, k, coef, bestFit);
        if (rc < 0) return rc;
        rc = WeightedMSE(y, bestFit, w, n, mse);
        if (rc < 0) return rc;
    }
    return kOk;
}

errnum zmLinFit(const floatnum *x, floatnum *y, sizenum n, const floatnum *w, floatnum *bestFit, floatnum *slope,
                floatnum *intercept, floatnum *mse) {
    if (n < 2) return kErrTooFewSamples;
    Scratch<double> vs;
    const double *v = nullptr;
    if (w != nullptr) {
        sizenum zeros = 0;
        double wmax = 0.0;
        for (sizenum i = 0; i < n; ++i) {
            if (!std::isfinite(w[i])) return kErrInfOrNaN;
            if (w[i] == 0.0) ++zeros;
            if (std::fabs(w[i]) > wmax) wmax = std::fabs(w[i]);
        }
        // A single non-zero weight leaves one effective point, which does not determine a line.
        if (zeros == n - 1) return kErrZeroParameter;
        if (zeros == n) {
            // When all weights are zero the fit runs unweighted, and the mean squared error below
            // then uses unit weights too.
            w = nullptr;
        } else {
            if (vs.alloc(n) != kOk) return kErrNoMemory;
            // Dividing by the largest weight keeps the sums in range; a common factor cancels in
            // the means and the slope.
            for (sizenum i = 0; i < n; ++i) vs[i] = std::fabs(w[i]) / wmax;
            v = vs.get();
        }
    }
    // Centred sums: the weighted means first (with one correction pass), then
    // the moments about them, so a line far from the origin keeps its digits.
    double S = 0.0, sx = 0.0, sy = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        const double c = v != nullptr ? v[i] : 1.0;
        S += c;
        sx += c * x[i];
        sy += c * y[i];
    }
    double mx = sx / S, my = sy / S;
    double dx = 0.0, dy = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        const double c = v != nullptr ? v[i] : 1.0;
        // In exact arithmetic these sums are zero; what remains is the rounding error of the
        // means, which is then added back.
        dx += c * (x[i] - mx);
        dy += c * (y[i] - my);
    }
    mx += dx / S;
    my += dy / S;
    double sxx = 0.0, sxy = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        const double c = v != nullptr ? v[i] : 1.0;
        const double ex = x[i] - mx;
        sxx += c * ex * ex;
        sxy += c * ex * (y[i] - my);
    }
    // For x = 0, 1, 2 and y = 1, 3, 5 the means are 1 and 3, sxx = 2 and sxy = 4, so the slope is
    // 2 and the intercept 3 - 2 * 1 = 1.
    const double b = sxy / sxx;
    const double a = my - b * mx;
    *slope = b;
    *intercept = a;
    if (bestFit == nullptr && mse == nullptr) return kOk;
    // Without bestFit but with mse the fitted values replace y, so the loop must add the residual
    // term before it stores f.
    floatnum *out = bestFit != nullptr ? bestFit : y;
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        const double f = b * x[i] + a;
        s += AbsWeight(w, i) * (y[i] * y[i] + (f - 2.0 * y[i]) * f);
        out[i] = f;
    }
    if (mse != nullptr) *mse = s / n;
    return kOk;
}

errnum zmGoodnessOfFit(const floatnum *y, sizenum n, const floatnum *f, const floatnum *w, intnum dof,
                       floatnum *sse, floatnum *rsquare, floatnum *rmse) {
    if (n < 2) return kErrTooFewSamples;
    if (dof >= n) return kErrDegreesOfFreedom;
    // A dof below 1 selects n - 2, the count for a two-parameter model; with n = 2 that is 0 and
    // is refused.
    if (dof < 1) dof = n - 2;
    if (dof < 1) return kErrDegreesOfFreedom;
    if (w != nullptr)
        for (sizenum i = 0; i < n; ++i) {
            if (!std::isfinite(w[i])) return kErrInfOrNaN;
            if (w[i] < 0.0) return kErrNotPositive;
        }
    double m = 0.0;
    const errnum rc = zmMean(y, n, &m);
    if (rc < 0) return rc;
    double e = 0.0, t = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        const double c = w != nullptr ? w[i] : 1.0;
        const double r = y[i] - f[i];
        const double d = y[i] - m;
        e += c * r * r;
        t += c * d * d;
    }
    double r2;
    // A zero total leaves e / t undefined: an exact fit counts as 1, and any other is refused.
    if (t == 0.0) {
        if (e != 0.0) return kErrZeroWidth;
        r2 = 1.0;
    } else {
        // For y = 1, 2, 3 and f = 1, 2, 4, e = 1 and t = 2, so r2 = 0.5. It turns negative when
        // the fit is worse than the mean.
        r2 = 1.0 - e / t;
    }
    *sse = e;
    *rsquare = r2;
    *rmse = std::sqrt(e / dof);
    return kOk;
}
