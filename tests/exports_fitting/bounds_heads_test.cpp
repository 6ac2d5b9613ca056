// Confidence and prediction bound heads against statsmodels WLS
// (get_prediction().summary_frame). The table holds standard errors; every
// half-width divided by its standard error must give one and the same t
// (to 1e-10 relative: all but t agrees to that), and that t must lie within
// the 1e-4 bisection width of the library's Student quantile below the
// exact one.
#include <cmath>
#include <functional>

#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

#include "ref_models.inc"

// N is deduced from the array type, so the vector gets the table's full length. A plain pointer
// does not match this parameter and fails to compile.
template <size_t N>
std::vector<double> V(const double (&a)[N]) {
    return std::vector<double>(a, a + N);
}

// One model under test: its data, the reference coefficients handed to both heads, and the
// standard errors their half-widths are divided by. The two callables hide the differing
// signatures, so the test can treat a line and a polynomial alike.
struct Band {
    const char *name;
    std::vector<double> x, y, w, coef;
    // These point into the ref_models tables and carry no length. The test reads seMean and seObs
    // once per output point and seCoef once per coefficient, so each table needs at least that
    // many entries.
    const double *seMean, *seObs, *seCoef;
    // Exact Student quantile for the model. The t recovered from the head may lie slightly below
    // it but never above.
    double t;
    // Calls the confidence head (curve bounds, coefficient bounds and
    // half-widths) and the prediction head.
    std::function<int32_t(HostArray &, HostArray &, HostArray &, HostArray &, HostArray &, HostArray &, HostArray &,
                          std::vector<double> &)>
        conf;
    // Takes y, x, w and then the upper and lower bound arrays. The coefficients and the level are
    // already bound inside.
    std::function<int32_t(HostArray &, HostArray &, HostArray &, HostArray &, HostArray &)> pred;
};

// Builds one Band per model. The coefficients come from the reference tables and no fit head is
// called, so an error in a fit cannot hide or cause a failure in the bounds.
std::vector<Band> Bands() {
    using namespace ref_models;
    std::vector<Band> b;
    // Adapts a confidence head with two coefficients to Band::conf. The inner lambda captures
    // head, c0 and c1 by value because it is stored in the Band and runs long after this call has
    // returned.
    auto two = [](auto head, double c0, double c1) {
        return [=](HostArray &y, HostArray &x, HostArray &w, HostArray &u, HostArray &l, HostArray &cu, HostArray &cl,
                   std::vector<double> &h) {
            // h must have its two elements before &h[0] and &h[1] are taken, since the head writes
            // the half-widths through those pointers.
            h.assign(2, 0.0);
            return head(y, x, w, u, l, cu, cl, &h[0], &h[1], c0, c1, kLevel);
        };
    };
    auto twoPred = [](auto head, double c0, double c1) {
        return [=](HostArray &y, HostArray &x, HostArray &w, HostArray &u, HostArray &l) {
            return head(y, x, w, u, l, c0, c1, kLevel);
        };
    };
    b.push_back({"line", V(kLineX), V(kLineY), V(kLineW), V(kLineP), kLineSeMean, kLineSeObs, kLineSeCoef, kLineT,
                 two(ConfBndLinear_head, kLineP[0], kLineP[1]), twoPred(PredBndLinear_head, kLineP[0], kLineP[1])});
    b.push_back({"exp", V(kExpX), V(kExpY), V(kExpW), V(kExpP), kExpSeMean, kExpSeObs, kExpSeCoef, kExpT,
                 two(ConfBndExp_head, kExpP[0], kExpP[1]), twoPred(PredBndExp_head, kExpP[0], kExpP[1])});
    b.push_back({"power", V(kPowX), V(kPowY), V(kPowW), V(kPowP), kPowSeMean, kPowSeObs, kPowSeCoef, kPowT,
                 two(ConfBndPower_head, kPowP[0], kPowP[1]), twoPred(PredBndPower_head, kPowP[0], kPowP[1])});
    // Both bases use the same data and differ only in coefficients, standard errors and t. The log
    // heads take the base ahead of the coefficients, so the two-coefficient adapters do not fit
    // and the lambdas are written out.
    for (double base : {2.71828, 10.0}) {
        const double *p = base == 10.0 ? kLog10P : kLogEP;
        // Copied into locals so that the captures by value hold the numbers themselves, just as
        // they hold the base of this turn of the loop.
        const double a = p[0], c = p[1];
        b.push_back({base == 10.0 ? "log10" : "ln", V(kLogX), V(kLogY), V(kLogW), {a, c},
                     base == 10.0 ? kLog10SeMean : kLogESeMean, base == 10.0 ? kLog10SeObs : kLogESeObs,
                     base == 10.0 ? kLog10SeCoef : kLogESeCoef, base == 10.0 ? kLog10T : kLogET,
                     [=](HostArray &y, HostArray &x, HostArray &w, HostArray &u, HostArray &l, HostArray &cu,
                         HostArray &cl, std::vector<double> &h) {
                         h.assign(2, 0.0);
                         return ConfBndLog_head(y, x, w, u, l, cu, cl, &h[0], &h[1], base, a, c, kLevel);
                     },
                     [=](HostArray &y, HostArray &x, HostArray &w, HostArray &u, HostArray &l) {
                         return PredBndLog_head(y, x, w, u, l, base, a, c, kLevel);
                     }});
    }
    b.push_back({"gauss", V(kGaussX), V(kGaussY), V(kGaussW), V(kGaussP), kGaussSeMean, kGaussSeObs, kGaussSeCoef,
                 kGaussT,
                 [](HostArray &y, HostArray &x, HostArray &w, HostArray &u, HostArray &l, HostArray &cu,
                    HostArray &cl, std::vector<double> &h) {
                     // Three half-widths here: the peak model has three coefficients, and the head
                     // gets one pointer for each.
                     h.assign(3, 0.0);
                     return ConfBndGauss_head(y, x, w, u, l, cu, cl, &h[0], &h[1], &h[2], kGaussP[0], kGaussP[1],
                                              kGaussP[2], kLevel);
                 },
                 [](HostArray &y, HostArray &x, HostArray &w, HostArray &u, HostArray &l) {
                     return PredBndGauss_head(y, x, w, u, l, kGaussP[0], kGaussP[1], kGaussP[2], kLevel);
                 }});
    b.push_back({"poly", V(kPolyX), V(kPolyY), V(kPolyW), V(kPolyP), kPolySeMean, kPolySeObs, kPolySeCoef, kPolyT,
                 [](HostArray &y, HostArray &x, HostArray &w, HostArray &u, HostArray &l, HostArray &cu,
                    HostArray &cl, std::vector<double> &h) {
                     // The polynomial heads take their coefficients as an array, because their
                     // number varies with the order.
                     HostArray c = Vec(V(kPolyP));
                     HostArray half = HostArray::Output<double>();
                     const int32_t rc = ConfBndPoly_head(y, x, w, c, u, l, cu, cl, half, kLevel);
                     // The head sizes the half-width array itself, so h takes its length from the
                     // output instead of being sized beforehand.
                     h = half.values<double>();
                     return rc;
                 },
                 [](HostArray &y, HostArray &x, HostArray &w, HostArray &u, HostArray &l) {
                     HostArray c = Vec(V(kPolyP));
                     return PredBndPoly_head(y, x, w, c, u, l, kLevel);
                 }});
    return b;
}

TEST(BoundHeads, MatchStatsmodels) {
    for (Band &b : Bands()) {
        HostArray y = Vec(b.y), x = Vec(b.x), w = Vec(b.w);
        HostArray u = HostArray::Output<double>(), l = HostArray::Output<double>();
        HostArray cu = HostArray::Output<double>(), cl = HostArray::Output<double>();
        std::vector<double> half;
        ASSERT_EQ(b.conf(y, x, w, u, l, cu, cl, half), 0) << b.name;
        const auto up = u.values<double>(), lo = l.values<double>();
        const auto cup = cu.values<double>(), clo = cl.values<double>();
        // The loops below index the reference tables by output size, so a wrong size has to stop
        // the test here before they read past a table's end.
        ASSERT_EQ(up.size(), b.x.size()) << b.name;
        ASSERT_EQ(cup.size(), b.coef.size()) << b.name;
        // A bound is the estimate plus or minus t times its standard error, so half the band over
        // the error gives t back. Bounds of 3 and 1 with an error of 0.5 would give 2. The first
        // point sets the value that everything else is compared with.
        const double t = (up[0] - lo[0]) / 2 / b.seMean[0];
        EXPECT_LE(t, b.t) << b.name;
        // The extra 1e-7 beyond the 1e-4 search width leaves room for rounding in the division.
        EXPECT_GE(t, b.t - 1.001e-4) << b.name;
        for (size_t i = 0; i < up.size(); ++i)
            EXPECT_NEAR((up[i] - lo[i]) / 2 / b.seMean[i], t, 1e-10 * t) << b.name << " point " << i;
        for (size_t j = 0; j < cup.size(); ++j) {
            // Coefficient half-widths must rest on the same quantile as the curve bounds.
            EXPECT_NEAR(half[j] / b.seCoef[j], t, 1e-10 * t) << b.name << " coefficient " << j;
            // The bounds must be centred on the coefficient passed in. The 1e-300 keeps the
            // tolerance above zero should a coefficient be 0.
            EXPECT_NEAR((cup[j] + clo[j]) / 2, b.coef[j], 1e-15 * std::fabs(b.coef[j]) + 1e-300) << b.name;
        }
        HostArray pu = HostArray::Output<double>(), pl = HostArray::Output<double>();
        ASSERT_EQ(b.pred(y, x, w, pu, pl), 0) << b.name;
        const auto pup = pu.values<double>(), plo = pl.values<double>();
        for (size_t i = 0; i < pup.size(); ++i) {
            // The prediction head is held to the t found from the confidence head, so the two must
            // agree on the quantile as well as on the errors.
            EXPECT_NEAR((pup[i] - plo[i]) / 2 / b.seObs[i], t, 1e-10 * t) << b.name << " point " << i;
            // Both bands surround the same fitted curve, so their midpoints agree although their
            // widths differ.
            EXPECT_NEAR((pup[i] + plo[i]) / 2, (up[i] + lo[i]) / 2, 1e-13) << b.name;
        }
        // Y, X and W are inputs only.
        EXPECT_EQ(y.values<double>(), b.y);
        EXPECT_EQ(w.values<double>(), b.w);
    }
}

}  // namespace
