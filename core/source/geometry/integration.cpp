// Closed Newton-Cotes rules on sampled data.
#include "geometry/integration.h"

#include <cmath>
#include <cstdint>

#include "runtime/alloc.h"

namespace {

// Panel weights of the closed rules (Simpson 1-4-1, 3/8 3-9-9-3,
// Bode 14-64-24-64-14), the factor their panel sums are multiplied by, and
// the panel width in intervals.
struct Rule {
    int width;
    double w[5];
};
constexpr Rule kRules[4] = {
    {1, {1, 1, 0, 0, 0}},
    {2, {1, 4, 1, 0, 0}},
    {3, {3, 9, 9, 3, 0}},
    {4, {14, 64, 24, 64, 14}},
};

// Sum of `panels` weighted panels of rule `m` starting at y[start].
double PanelSum(const double *y, int64_t start, int64_t panels, int m) {
    const Rule &r = kRules[m];
    double sum = 0.0;
    for (int64_t k = 0; k < panels; ++k) {
        const double *p = y + start + k * r.width;
        double s = r.w[0] * p[0];
        for (int j = 1; j <= r.width; ++j) s += r.w[j] * p[j];
        sum += s;
    }
    return sum;
}

// h*((y0 + y[n-1])/2 + y1 + ... + y[n-2]).
double Trapezoid(const double *y, int64_t n, double h) {
    double s = (y[0] + y[n - 1]) / 2;
    for (int64_t i = 1; i < n - 1; ++i) s += y[i];
    return h * s;
}

// Simpson panel sum times h/3, 3/8 times h/8, Bode times h/45.
double ScalePanels(double sum, int m, double h) {
    switch (m) {
        case 1: return (h / 3) * sum;
        case 2: return (h / 8) * sum;
        default: return sum * h / 45;
    }
}

// Older rules: the leftover intervals at the end by the trapezoid (one),
// Simpson (two) or 3/8 (three) formula.
double EndTail(const double *y, int64_t n, int64_t left, double h) {
    const double *e = y + n - 1;
    switch (left) {
        case 0: return 0.0;
        case 1: return h * (e[-1] + e[0]) / 2;
        case 2: return h * (e[-2] + 4 * e[-1] + e[0]) / 3;
        default: return (h / 8) * (3 * e[-3] + 9 * e[-2] + 9 * e[-1] + 3 * e[0]);
    }
}

// Newer rules: the r intervals left over at the start, integrated by a
// formula exact for polynomials of the rule's degree over y[0..m+1].
double StartHead(const double *y, int m, int64_t r, double h) {
    if (r == 0) return 0.0;
    if (m == 1) return h * (5 * y[0] + 8 * y[1] - y[2]) / 12;
    if (m == 2) {
        if (r == 1) return h * (9 * y[0] + 19 * y[1] - 5 * y[2] + y[3]) / 24;
        return h * (y[0] + 4 * y[1] + y[2]) / 3;
    }
    if (r == 1) return h * (251 * y[0] + 646 * y[1] - 264 * y[2] + 106 * y[3] - 19 * y[4]) / 720;
    if (r == 2) return h * (29 * y[0] + 124 * y[1] + 24 * y[2] + 4 * y[3] - y[4]) / 90;
    return h * (27 * y[0] + 102 * y[1] + 72 * y[2] + 42 * y[3] - 3 * y[4]) / 80;
}

// Samples a rule needs: method + 2, the rectangles 2 (64-bit so that no
// method code can wrap).
int64_t SamplesNeeded(intnum method) {
    if (method == 4 || method == 5) return 2;
    return static_cast<int64_t>(method) + 2;
}

using Rule1D = errnum (*)(const floatnum *, sizenum, intnum, floatnum *, floatnum);

Rule1D RuleOf(intnum variant) { return variant == 0 ? zmNumerIntegration : zmNumerIntegration_2017; }

// The size, spacing-count and method checks of the 2-D and 3-D cores.
errnum CheckMulti(const sizenum *dims, int count, sizenum nd, sizenum ndNeeded, errnum ndCode, intnum method) {
    for (int k = 0; k < count; ++k)
        if (dims[k] <= 2) return kErrSizeMismatch;
    if (nd < ndNeeded) return ndCode;
    if (method < 0 || method > 3) return kErrSelector;
    return kOk;
}

}  // namespace

errnum zmNumerIntegration(const floatnum *y, sizenum n, intnum method, floatnum *result, floatnum dt) {
    if (method < 0 || method > 3) return kErrSelector;
    if (static_cast<int64_t>(n) < SamplesNeeded(method)) return kErrSizeMismatch;
    const double h = std::fabs(dt);
    if (method == 0) {
        *result = Trapezoid(y, n, h);
        return kOk;
    }
    const int64_t m = static_cast<int64_t>(n) - 1;
    const int width = kRules[method].width;
    const int64_t panels = m / width;
    double r = ScalePanels(PanelSum(y, 0, panels, method), method, h);
    r += EndTail(y, n, m - panels * width, h);
    *result = r;
    return kOk;
}

errnum zmNumerIntegration_2017(const floatnum *y, sizenum n, intnum method, floatnum *result, floatnum dt) {
    *result = 0.0;
    if (static_cast<int64_t>(n) < SamplesNeeded(method)) return kErrSizeMismatch;
    if (method < 0 || method > 5) return kErrSelector;
    const double h = std::fabs(dt);
    if (method == 0) {
        *result = Trapezoid(y, n, h);
        return kOk;
    }
    if (method >= 4) {
        const int64_t from = method == 4 ? 0 : 1;
        double s = 0.0;
        for (int64_t i = from; i < from + n - 1; ++i) s += y[i];
        *result = h * s;
        return kOk;
    }
    const int64_t m = static_cast<int64_t>(n) - 1;
    const int width = kRules[method].width;
    const int64_t r = m % width;
    *result = ScalePanels(PanelSum(y, r, m / width, method), method, h) + StartHead(y, method, r, h);
    return kOk;
}

errnum zmNumerIntegration2D(const floatnum *z, sizenum rows, sizenum cols, const floatnum *d, sizenum nd,
                            intnum method, floatnum *result, intnum variant) {
    const sizenum dims[2] = {cols, rows};
    errnum rc = CheckMulti(dims, 2, nd, 2, kErrTooFewSamples, method);
    if (rc != kOk) return rc;
    Scratch<double> rowSums;
    if (rowSums.alloc(rows) != kOk) return kErrNoMemory;
    const Rule1D rule = RuleOf(variant);
    for (sizenum i = 0; i < rows; ++i)
        rc = rule(z + static_cast<ptrdiff_t>(i) * cols, cols, method, &rowSums[i], d[0]);
    if (rc < 0) return rc;
    rc = rule(rowSums.get(), rows, method, result, d[1]);
    if (rc < 0) *result = LibNaN();
    return rc;
}

errnum zmNumerIntegration3D(const floatnum *v, sizenum s0, sizenum s1, sizenum s2, const floatnum *d, sizenum nd,
                            intnum method, floatnum *result, intnum variant) {
    const sizenum dims[3] = {s1, s0, s2};
    errnum rc = CheckMulti(dims, 3, nd, 3, kErrTooFewPoints, method);
    if (rc != kOk) return rc;
    Scratch<double> planeSums;
    if (planeSums.alloc(s2) != kOk) return kErrNoMemory;
    const ptrdiff_t plane = static_cast<ptrdiff_t>(s0) * s1;
    for (sizenum k = 0; k < s2; ++k) {
        rc = zmNumerIntegration2D(v + k * plane, s0, s1, d, 2, method, &planeSums[k], variant);
        if (rc < 0) return rc;
    }
    rc = RuleOf(variant)(planeSums.get(), s2, method, result, d[2]);
    if (rc < 0) *result = LibNaN();
    return rc;
}
