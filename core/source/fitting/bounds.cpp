/*
 * Puts confidence or prediction bounds around a model whose coefficients are already fitted;
 * nothing is refitted here. Each exported function packs its scalar coefficients into an array,
 * wraps them in a Model, describes the wanted results in an Outputs and passes both to
 * ModelBounds, or to PolyBounds for polynomials. Those two validate the input in a fixed order,
 * which decides the code returned when several things are wrong, and then call Compute. Compute
 * linearises the model through its coefficient gradient, derives the coefficient covariance from
 * an SVD and scales it with a Student t value. Compute relies on the checks having run, since it
 * divides by n - p.
 */
#include "fitting/bounds.h"

#include <cmath>

#include "fitting/linear.h"
#include "fitting/models.h"
#include "linalg/svd.h"
#include "runtime/alloc.h"
#include "runtime/numeric.h"
#include "statistics/distributions.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;

enum class Kind { kLine, kExp, kLog, kPower, kGauss, kPoly };

// A fitted model: its coefficients and how to evaluate it and its gradient.
struct Model {
    // Compute fills this struct positionally through its callers (kind, p, c), so the order of the
    // first three fields matters. The coefficients are borrowed: the array behind c has to outlive
    // the Model, which holds for the exported functions because they finish the computation before
    // their local array goes away.
    Kind kind;
    // Number of coefficients, which is also the gradient length; for a polynomial it is the degree
    // plus one.
    sizenum p;
    const double *c;  // p coefficients in the model's order
    double base = 0.0;
    double divisor = 1.0;  // LogBase's divisor: ln(base)
    double dlog = 1.0;     // d ln_base(v) / d ln(v) denominator: ln(base), 1 for the natural base

    // Model value at x; the gradient in the coefficients into g.
    double eval(double x, double *g) const {
        // Every case must fill exactly p gradient entries in the order of c, because Compute uses
        // them as one row of the design matrix.
        switch (kind) {
            case Kind::kLine:
                g[0] = x;
                g[1] = 1.0;
                return c[0] * x + c[1];
            case Kind::kExp: {
                const double e = std::exp(c[1] * x);
                g[0] = e;
                g[1] = c[0] * x * e;
                return c[0] * e;
            }
            case Kind::kLog: {
                const double l = LogBase(c[1] * x, base, divisor);
                g[0] = l;
                // The derivative in c[1] does not depend on x: log(c x) splits into log(c) +
                // log(x), so only a / (c ln(base)) remains.
                g[1] = c[0] / (c[1] * dlog);
                return c[0] * l;
            }
            case Kind::kPower: {
                const double e = std::pow(x, c[1]);
                g[0] = e;
                g[1] = c[0] * std::log(x) * e;
                return c[0] * e;
            }
            case Kind::kGauss: {
                // Worked example: amplitude 2, centre 1, width 2 at x = 3 give z = 1 and e =
                // 0.6065, so the value is 1.213 and the gradient is 0.6065 in all three
                // coefficients.
                const double z = (x - c[1]) / c[2];
                const double e = std::exp(-0.5 * z * z);
                g[0] = e;
                g[1] = c[0] * z * e / c[2];
                g[2] = c[0] * z * z * e / c[2];
                return c[0] * e;
            }
            case Kind::kPoly:
            default: {
                // Coefficients run from the constant term upwards. With c = {1, 2, 3} and x = 2
                // the gradient is 1, 2, 4 and the value 1 + 4 + 12 = 17.
                double pw = 1.0, v = 0.0;
                for (sizenum j = 0; j < p; ++j) {
                    g[j] = pw;
                    v += c[j] * pw;
                    pw *= x;
                }
                return v;
            }
        }
    }
};

// Where Compute writes its results. The builders initialise it by position, so reordering the
// first five fields would silently redirect outputs. coefLower is written whenever coefUpper is
// set, so the two must be given together.
struct Outputs {
    double *upper;
    double *lower;
    double *coefUpper = nullptr;  // null for prediction bounds
    double *coefLower = nullptr;
    double *half = nullptr;       // coefficient half-widths as an array (polynomial)
    double *halves[3] = {nullptr, nullptr, nullptr};  // or one pointer each
    bool prediction = false;
};

// The shared computation once the checks have passed.
errnum Compute(const Model &m, const double *x, const double *y, const double *w, sizenum n, double level,
               const Outputs &o) {
    const sizenum p = m.p;
    const int64_t np = static_cast<int64_t>(n) * p;
    const int64_t pp = static_cast<int64_t>(p) * p;
    Scratch<double> sc;
    // One block is cut into the weighted design A (n x p), the plain gradients G (n x p), V and C
    // (p x p each), the singular values s (p) and the fitted values f (n). The total has to match
    // the pointer offsets that follow.
    if (sc.alloc(2 * np + 2 * pp + p + n) != kOk) return kErrNoMemory;
    double *A = sc.get();
    double *G = A + np;
    double *V = G + np;
    double *C = V + pp;
    double *s = C + pp;
    double *f = s + p;
    double sse = 0.0;
    for (sizenum i = 0; i < n; ++i) {
        double *g = G + static_cast<ptrdiff_t>(i) * p;
        f[i] = m.eval(x[i], g);
        // The sign of a weight is ignored, and a null w counts as weight 1 everywhere.
        const double aw = w != nullptr ? std::fabs(w[i]) : 1.0;
        const double sw = std::sqrt(aw);
        // Rows of A carry sqrt(|w|) so that A^T A becomes the weighted normal matrix. G keeps the
        // unweighted gradients, which the pointwise bounds need after the SVD has been given A as
        // its output.
        for (sizenum j = 0; j < p; ++j) A[static_cast<ptrdiff_t>(i) * p + j] = sw * g[j];
        const double r = y[i] - f[i];
        sse += aw * r * r;
    }
    // C = (A^T A)^+ from the SVD of the weighted design A.
    errnum rc = zmSVD(A, n, p, A, s, V, 0);
    // Only negative codes stop the computation; a positive one is dropped, as the final return is
    // kOk.
    if (rc < 0) return rc;
    // Singular values at or below this fraction of the first one, about 2.1e-8 for p = 2, count as
    // zero. Their directions get factor 0 instead of a huge reciprocal, which keeps redundant
    // coefficients from blowing up C. The strict comparison also avoids a division by zero when
    // all singular values are 0.
    const double cut = s[0] * std::sqrt(p * kEps);
    // Scales column j of V by 1/s[j], so the product of the scaled V with its own transpose,
    // formed next, is V S^-2 V^T.
    for (sizenum j = 0; j < p; ++j) ScaleStrided(p, V + j, p, s[j] > cut ? 1.0 / s[j] : 0.0);
    for (sizenum a = 0; a < p; ++a)
        for (sizenum b = 0; b < p; ++b) {
            double v = 0.0;
            for (sizenum j = 0; j < p; ++j) v += V[static_cast<ptrdiff_t>(a) * p + j] * V[static_cast<ptrdiff_t>(b) * p + j];
            C[static_cast<ptrdiff_t>(a) * p + b] = v;
        }
    // Residual variance on n - p degrees of freedom; both checking functions guarantee n > p.
    const double s2 = sse / (n - p);
    double t = 0.0;
    // Two-sided critical value: a level of 0.95 leaves 0.025 in each tail, so the quantile is
    // taken at 0.975.
    rc = zmInvTdist(n - p, &t, 1.0 - (1.0 - level) * 0.5);
    if (rc < 0) return rc;
    for (sizenum i = 0; i < n; ++i) {
        // Variance of the fitted curve at this point, in units of s2. For an unweighted line
        // through x = 0, 1, 2 it is 1/3 at x = 1 and 5/6 at x = 0, so the band widens away from
        // the middle.
        double q = QuadraticForm(C, G + static_cast<ptrdiff_t>(i) * p, p);
        // A prediction bound also covers the scatter of a new observation, whose variance is s2 /
        // |w|: weight 1 adds 1, weight 4 adds 0.25. In the line example 1/3 becomes 4/3 at x = 1.
        if (o.prediction) q += w != nullptr ? 1.0 / std::fabs(w[i]) : 1.0;
        const double h = t * std::sqrt(q * s2);
        o.upper[i] = f[i] + h;
        o.lower[i] = f[i] - h;
    }
    if (o.coefUpper != nullptr) {
        for (sizenum j = 0; j < p; ++j) {
            // The diagonal of C times s2 is the variance of coefficient j, and t turns its root
            // into a half-width.
            const double d = std::sqrt(C[static_cast<ptrdiff_t>(j) * p + j]) * t * std::sqrt(s2);
            if (o.half != nullptr) o.half[j] = d;
            // halves has three slots, so the index test keeps polynomials with more coefficients
            // inside the array.
            if (j < 3 && o.halves[j] != nullptr) *o.halves[j] = d;
            o.coefUpper[j] = m.c[j] + d;
            o.coefLower[j] = m.c[j] - d;
        }
    }
    return kOk;
}

// Written as a negated range test so that NaN, for which both comparisons are false, is rejected
// along with 0 and 1.
inline bool BadLevel(double level) { return !(level > 0.0 && level < 1.0); }

// Checks of the two- and three-coefficient models, in order, then the
// computation.
errnum ModelBounds(const Model &m, const double *x, const double *y, const double *w, sizenum n, double level,
                   const Outputs &o) {
    if (m.kind == Kind::kLog && m.base <= 0.0) return kErrNotPositive;
    // At least one degree of freedom must remain: three points for the two-coefficient models,
    // four for the Gaussian.
    if (n < m.p + 1) return m.kind == Kind::kGauss ? kErrGaussianPoints : kErrTooFewPoints;
    for (sizenum j = 0; j < m.p; ++j)
        if (HasBadReal(m.c + j, 1)) return kErrInfOrNaN;
    // The width is a divisor in eval. Only zero is refused; a negative width describes the same
    // curve because z is squared.
    if (m.kind == Kind::kGauss && m.c[2] == 0.0) return kErrZeroWidth;
    // A NaN level has no critical value: refused with the range code.
    if (BadLevel(level)) return kErrProbability;
    // The gradient in the exponent contains log(x), so one x at or below zero would spoil the
    // whole design matrix.
    if (m.kind == Kind::kPower)
        for (sizenum i = 0; i < n; ++i)
            if (x[i] <= 0.0) return kErrNotPositive;
    return Compute(m, x, y, w, n, level, o);
}

errnum PolyBounds(const double *x, const double *y, const double *w, sizenum n, const double *coef, sizenum k,
                  double level, const Outputs &o) {
    // Tested before k itself, so n = 0 with k = 0 reports the model order, while n = 5 with k = 0
    // gets as far as the empty-input code.
    if (n <= k) return kErrModelOrder;
    if (BadLevel(level)) return kErrProbability;
    if (k < 1) return kErrEmptyInput;
    if (w != nullptr && HasBadReal(w, n)) return kErrInfOrNaN;
    if (HasBadReal(coef, k)) return kErrInfOrNaN;
    return Compute(Model{Kind::kPoly, k, coef}, x, y, w, n, level, o);
}

// Fixes the logarithm's divisor once per model, with 1 for the natural base, so evaluation need
// not recompute ln(base). A base at or below zero gives no usable divisor here, but ModelBounds
// rejects it before any evaluation.
Model LogModel(const double *c, double base) {
    Model m{Kind::kLog, 2, c};
    m.base = base;
    const bool natural = base == kNaturalBase;
    m.divisor = natural ? 1.0 : std::log(base);
    m.dlog = m.divisor;
    return m;
}

// Confidence outputs: bounds of the curve and of the coefficients, with one half-width pointer per
// coefficient. A null half-width pointer is skipped, which is how the two-coefficient models leave
// out h3.
Outputs Conf(double *upper, double *lower, double *cu, double *cl, double *h1, double *h2, double *h3 = nullptr) {
    Outputs o{upper, lower, cu, cl};
    o.halves[0] = h1;
    o.halves[1] = h2;
    o.halves[2] = h3;
    return o;
}

// Prediction outputs: coefUpper stays null, so Compute skips the coefficient part and adds the
// observation variance instead.
Outputs Pred(double *upper, double *lower) {
    Outputs o{upper, lower};
    o.prediction = true;
    return o;
}

}  // namespace

errnum zmConfBndLinear(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                       double *coefUpper, double *coefLower, double *half1, double *half2, double slope,
                       double intercept, double level) {
    const double c[2] = {slope, intercept};
    return ModelBounds(Model{Kind::kLine, 2, c}, x, y, w, n, level,
                       Conf(upper, lower, coefUpper, coefLower, half1, half2));
}

errnum zmPredBndLinear(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                       double slope, double intercept, double level) {
    const double c[2] = {slope, intercept};
    return ModelBounds(Model{Kind::kLine, 2, c}, x, y, w, n, level, Pred(upper, lower));
}

// The model is a e^(b x) without an offset; half1 belongs to a and half2 to b.
errnum zmConfBndExp(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                    double *coefUpper, double *coefLower, double *half1, double *half2, double a, double b,
                    double level) {
    const double c[2] = {a, b};
    return ModelBounds(Model{Kind::kExp, 2, c}, x, y, w, n, level,
                       Conf(upper, lower, coefUpper, coefLower, half1, half2));
}

errnum zmPredBndExp(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                    double a, double b, double level) {
    const double c[2] = {a, b};
    return ModelBounds(Model{Kind::kExp, 2, c}, x, y, w, n, level, Pred(upper, lower));
}

errnum zmConfBndPower(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                      double *coefUpper, double *coefLower, double *half1, double *half2, double a, double b,
                      double level) {
    const double c[2] = {a, b};
    return ModelBounds(Model{Kind::kPower, 2, c}, x, y, w, n, level,
                       Conf(upper, lower, coefUpper, coefLower, half1, half2));
}

errnum zmPredBndPower(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                      double a, double b, double level) {
    const double c[2] = {a, b};
    return ModelBounds(Model{Kind::kPower, 2, c}, x, y, w, n, level, Pred(upper, lower));
}

// The base comes before a and c in the argument list, and all three are doubles, so a swapped call
// still compiles.
errnum zmConfBndLog(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                    double *coefUpper, double *coefLower, double *halfA, double *halfC, double base, double a,
                    double c, double level) {
    const double cc[2] = {a, c};
    return ModelBounds(LogModel(cc, base), x, y, w, n, level, Conf(upper, lower, coefUpper, coefLower, halfA, halfC));
}

errnum zmPredBndLog(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                    double base, double a, double c, double level) {
    const double cc[2] = {a, c};
    return ModelBounds(LogModel(cc, base), x, y, w, n, level, Pred(upper, lower));
}

errnum zmConfBndGauss(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                      double *coefUpper, double *coefLower, double *halfAmp, double *halfCentre, double *halfWidth,
                      double amplitude, double centre, double width, double level) {
    const double c[3] = {amplitude, centre, width};
    return ModelBounds(Model{Kind::kGauss, 3, c}, x, y, w, n, level,
                       Conf(upper, lower, coefUpper, coefLower, halfAmp, halfCentre, halfWidth));
}

errnum zmPredBndGauss(const double *x, const double *y, const double *w, sizenum n, double *upper, double *lower,
                      double amplitude, double centre, double width, double level) {
    const double c[3] = {amplitude, centre, width};
    return ModelBounds(Model{Kind::kGauss, 3, c}, x, y, w, n, level, Pred(upper, lower));
}

errnum zmConfBndPoly(const double *x, const double *y, const double *w, sizenum n, const double *coef, sizenum k,
                     double *upper, double *lower, double *coefUpper, double *coefLower, double *coefHalf,
                     double level) {
    // The fifth initialiser is the half-width array, which receives k values; the separate
    // pointers stay null. coefHalf may be null.
    Outputs o{upper, lower, coefUpper, coefLower, coefHalf};
    return PolyBounds(x, y, w, n, coef, k, level, o);
}

errnum zmPredBndPoly(const double *x, const double *y, const double *w, sizenum n, const double *coef, sizenum k,
                     double *upper, double *lower, double level) {
    return PolyBounds(x, y, w, n, coef, k, level, Pred(upper, lower));
}
