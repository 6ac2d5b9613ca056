// Heads of the confidence and prediction bounds of fitted models.
#include "exports/fitting/fit_frame.h"
#include "fitting/bounds.h"

namespace {

using kit::Count;

// Inputs and outputs of one bound head once its checks and resizes passed.
struct BandCall {
    // A null w means unweighted, as set by ReadWeights.
    const double *x = nullptr, *y = nullptr, *w = nullptr;
    sizenum n = 0;
    // Filled in the order of the head's output list: 0 and 1 are the upper and lower curve, 2 and
    // 3 the coefficient bounds, and 4 the half-widths, which only ConfBndPoly_head uses. Slots
    // beyond the list stay null.
    double *out[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
};

// The shared head steps: base and point-count checks (minPoints, its code),
// sizes, then every output resized in order to its length (n for the two
// curve bounds, k for the coefficient arrays).
errnum PrepareBands(Frame &f, HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                    std::initializer_list<HostArrayHandle> outs, int64_t k, int64_t minPoints, errnum fewCode,
                    bool checkBase, double base, BandCall *c) {
    const auto y = ReadInput1D<double>(Y);
    const auto x = ReadInput1D<double>(X);
    // Five is the longest output list passed in, that of ConfBndPoly_head. A longer list needs
    // both this array and BandCall::out enlarged, as the loop below has no bound check.
    int idx[5];
    int count = 0;
    // All outputs are registered before the first check, so each error return below happens with
    // every one of them declared. The list order fixes the slot numbers used from here on.
    for (HostArrayHandle h : outs) idx[count++] = f.output1D<double>(h);
    // Comes before the point count: a base of 0 with only two points reports the base. Heads
    // without a base pass false, since their filler value of 0.0 would fail this test.
    if (checkBase && base <= 0.0) return kErrNotPositive;
    const int64_t n = y.count;
    // With minPoints 3, two points return fewCode and three go on. The polynomial heads pass 0,
    // which no count can fall below, so their fewCode is never returned.
    if (n < minPoints) return fewCode;
    if (x.count != n) return kErrLengthMismatch;
    if (fitframe::ReadWeights(W, n, &c->w) != kOk) return kErrLengthMismatch;
    // Can only fail for the polynomial heads, where k is the size of the coefficient handle; the
    // others pass a constant 2 or 3. It stands before the resizes, so an empty coefficient handle
    // leaves the output sizes alone.
    if (k < 1) return kErrEmptyInput;
    // The first two outputs are curves with one value per point, the rest have one per
    // coefficient. For n = 10, k = 3 and five outputs the lengths are 10, 10, 3, 3, 3. A head must
    // therefore list its two curves first.
    for (int i = 0; i < count; ++i)
        if (f.resize(idx[i], i < 2 ? n : k) != kOk) return kErrNoMemory;
    // A second loop, so that pointers are taken only when every resize is done.
    for (int i = 0; i < count; ++i) c->out[i] = f.data<double>(idx[i]);
    c->x = x.data;
    c->y = y.data;
    c->n = Count(n);
    return kOk;
}

// Declares the half-width scalars and runs one bound head: prepare, then
// the core. The half-widths read 0.0 after a failure, not NaN: they are
// declared as records, which the failure protocol zeroes.
template <class Core>
int32_t BandHead(std::initializer_list<double *> halves, Core core) {
    // The half-widths are declared before core runs, so a failed check in PrepareBands is already
    // covered by the zeroing. Heads without half-width scalars pass an empty list, and the loop
    // does nothing.
    return CodeHead([&](Frame &f) -> errnum {
        for (double *h : halves) f.record(h);
        return core(f);
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t ConfBndLinear_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                           HostArrayHandle upper, HostArrayHandle lower, HostArrayHandle coefUpper,
                                           HostArrayHandle coefLower, double *slopeHalf, double *interceptHalf,
                                           double slope, double intercept, double level) {
    // The two pointers appear twice: here to be declared to the frame, and below as direct
    // destinations for the core, with no local copy in between.
    return BandHead({slopeHalf, interceptHalf}, [&](Frame &f) -> errnum {
        BandCall c;
        // Two coefficients and at least three points, so one more point than the line has
        // parameters.
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower, coefUpper, coefLower}, 2, 3, kErrTooFewPoints,
                                       false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmConfBndLinear(c.x, c.y, c.w, c.n, c.out[0], c.out[1], c.out[2], c.out[3], slopeHalf, interceptHalf,
                               slope, intercept, level);
    });
}

ANALYSIS_EXPORT int32_t PredBndLinear_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                           HostArrayHandle upper, HostArrayHandle lower, double slope,
                                           double intercept, double level) {
    // A prediction head has no half-widths to declare, hence the empty list.
    return BandHead({}, [&](Frame &f) -> errnum {
        BandCall c;
        // With only the two curves in the list, no output takes its length from k; the 2 just has
        // to pass the check for at least one coefficient.
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower}, 2, 3, kErrTooFewPoints, false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmPredBndLinear(c.x, c.y, c.w, c.n, c.out[0], c.out[1], slope, intercept, level);
    });
}

ANALYSIS_EXPORT int32_t ConfBndExp_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                                        HostArrayHandle lower, HostArrayHandle coefUpper, HostArrayHandle coefLower,
                                        double *aHalf, double *bHalf, double a, double b, double level) {
    // Same steps as the straight line, with a and b as the two coefficients whose bounds go to
    // slots 2 and 3.
    return BandHead({aHalf, bHalf}, [&](Frame &f) -> errnum {
        BandCall c;
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower, coefUpper, coefLower}, 2, 3, kErrTooFewPoints,
                                       false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmConfBndExp(c.x, c.y, c.w, c.n, c.out[0], c.out[1], c.out[2], c.out[3], aHalf, bHalf, a, b, level);
    });
}

ANALYSIS_EXPORT int32_t PredBndExp_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                                        HostArrayHandle lower, double a, double b, double level) {
    return BandHead({}, [&](Frame &f) -> errnum {
        BandCall c;
        // The fitted a and b are not checked here; they go to the core as the caller gave them.
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower}, 2, 3, kErrTooFewPoints, false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmPredBndExp(c.x, c.y, c.w, c.n, c.out[0], c.out[1], a, b, level);
    });
}

// The second coefficient is called cc because the lambda has a local BandCall named c, which would
// hide a parameter of that name.
ANALYSIS_EXPORT int32_t ConfBndLog_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                                        HostArrayHandle lower, HostArrayHandle coefUpper, HostArrayHandle coefLower,
                                        double *aHalf, double *cHalf, double base, double a, double cc,
                                        double level) {
    return BandHead({aHalf, cHalf}, [&](Frame &f) -> errnum {
        BandCall c;
        // The true switches on the base check, which then runs ahead of all size checks.
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower, coefUpper, coefLower}, 2, 3, kErrTooFewPoints,
                                       true, base, &c);
        if (rc != kOk) return rc;
        return zmConfBndLog(c.x, c.y, c.w, c.n, c.out[0], c.out[1], c.out[2], c.out[3], aHalf, cHalf, base, a, cc,
                            level);
    });
}

ANALYSIS_EXPORT int32_t PredBndLog_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle upper,
                                        HostArrayHandle lower, double base, double a, double cc, double level) {
    // As with the confidence head, the base is tested before the points are counted, and the core
    // takes it ahead of the coefficients.
    return BandHead({}, [&](Frame &f) -> errnum {
        BandCall c;
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower}, 2, 3, kErrTooFewPoints, true, base, &c);
        if (rc != kOk) return rc;
        return zmPredBndLog(c.x, c.y, c.w, c.n, c.out[0], c.out[1], base, a, cc, level);
    });
}

ANALYSIS_EXPORT int32_t ConfBndPower_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                          HostArrayHandle upper, HostArrayHandle lower, HostArrayHandle coefUpper,
                                          HostArrayHandle coefLower, double *aHalf, double *bHalf, double a, double b,
                                          double level) {
    // aHalf and bHalf are declared in the order the core receives them; slots 2 and 3 hold the
    // coefficient bounds, two values each.
    return BandHead({aHalf, bHalf}, [&](Frame &f) -> errnum {
        BandCall c;
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower, coefUpper, coefLower}, 2, 3, kErrTooFewPoints,
                                       false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmConfBndPower(c.x, c.y, c.w, c.n, c.out[0], c.out[1], c.out[2], c.out[3], aHalf, bHalf, a, b, level);
    });
}

ANALYSIS_EXPORT int32_t PredBndPower_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                          HostArrayHandle upper, HostArrayHandle lower, double a, double b,
                                          double level) {
    return BandHead({}, [&](Frame &f) -> errnum {
        BandCall c;
        // Both filler values, false and 0.0, belong together: the base is ignored as long as the
        // flag is false.
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower}, 2, 3, kErrTooFewPoints, false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmPredBndPower(c.x, c.y, c.w, c.n, c.out[0], c.out[1], a, b, level);
    });
}

ANALYSIS_EXPORT int32_t ConfBndGauss_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                          HostArrayHandle upper, HostArrayHandle lower, HostArrayHandle coefUpper,
                                          HostArrayHandle coefLower, double *amplitudeHalf, double *centreHalf,
                                          double *widthHalf, double amplitude, double centre, double width,
                                          double level) {
    return BandHead({amplitudeHalf, centreHalf, widthHalf}, [&](Frame &f) -> errnum {
        BandCall c;
        // Three parameters need at least four points, and the shortfall has its own code: three
        // points, enough for the line, return kErrGaussianPoints here. The coefficient arrays get
        // length 3.
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower, coefUpper, coefLower}, 3, 4, kErrGaussianPoints,
                                       false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmConfBndGauss(c.x, c.y, c.w, c.n, c.out[0], c.out[1], c.out[2], c.out[3], amplitudeHalf, centreHalf,
                              widthHalf, amplitude, centre, width, level);
    });
}

ANALYSIS_EXPORT int32_t PredBndGauss_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W,
                                          HostArrayHandle upper, HostArrayHandle lower, double amplitude,
                                          double centre, double width, double level) {
    return BandHead({}, [&](Frame &f) -> errnum {
        BandCall c;
        // Uses the same minimum of four points and the same code as the confidence head, so both
        // reject the same short inputs.
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower}, 3, 4, kErrGaussianPoints, false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmPredBndGauss(c.x, c.y, c.w, c.n, c.out[0], c.out[1], amplitude, centre, width, level);
    });
}

ANALYSIS_EXPORT int32_t ConfBndPoly_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle coef,
                                         HostArrayHandle upper, HostArrayHandle lower, HostArrayHandle coefUpper,
                                         HostArrayHandle coefLower, HostArrayHandle coefHalf, double level) {
    // The number of coefficients is open, so the half-widths go to an array, the fifth output,
    // instead of scalars; that is why the list here is empty.
    return BandHead({}, [&](Frame &f) -> errnum {
        // Read before PrepareBands because its count sets the length of the coefficient outputs.
        // The values themselves are the fitted coefficients passed to the core.
        const auto k = ReadInput1D<double>(coef);
        BandCall c;
        // With 0 as the minimum, the point count is not checked here: an empty Y with an empty X
        // passes and reaches the core with n = 0.
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower, coefUpper, coefLower, coefHalf}, k.count, 0,
                                       kOk, false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmConfBndPoly(c.x, c.y, c.w, c.n, k.data, Count(k.count), c.out[0], c.out[1], c.out[2], c.out[3],
                             c.out[4], level);
    });
}

ANALYSIS_EXPORT int32_t PredBndPoly_head(HostArrayHandle Y, HostArrayHandle X, HostArrayHandle W, HostArrayHandle coef,
                                         HostArrayHandle upper, HostArrayHandle lower, double level) {
    return BandHead({}, [&](Frame &f) -> errnum {
        const auto k = ReadInput1D<double>(coef);
        BandCall c;
        // The coefficient count sizes nothing here, as only the curves are listed, but it still
        // makes an empty coefficient handle fail with kErrEmptyInput.
        const errnum rc = PrepareBands(f, Y, X, W, {upper, lower}, k.count, 0, kOk, false, 0.0, &c);
        if (rc != kOk) return rc;
        return zmPredBndPoly(c.x, c.y, c.w, c.n, k.data, Count(k.count), c.out[0], c.out[1], level);
    });
}
