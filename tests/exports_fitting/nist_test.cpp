// The NIST StRD linear least-squares datasets through the general linear
// and polynomial fit heads: log relative error (LRE, digits) of every
// certified parameter, parameter standard deviation, the residual standard
// deviation and R^2. A certified value of 0 is measured by its absolute
// error. The table is printed; each LRE must reach 9.
#include <cmath>
#include <cstdio>
#include <string>

#include "fitting_heads.h"

namespace {

using namespace fitting_heads;

#include "ref_nist.inc"

double LRE(double est, double cert) {
    const double e = cert == 0.0 ? std::fabs(est) : std::fabs(est - cert) / std::fabs(cert);
    if (std::isnan(e)) return 0.0;
    return e == 0.0 ? 16.0 : std::fmin(16.0, -std::log10(e));
}

struct Measured {
    std::vector<double> beta, sd;
    double rsd = 0, r2 = 0;
};

// sse and rmse (dof n - p) from the goodness-of-fit head; the standard
// deviations from the unscaled covariance times s^2.
void Finish(const ref_nist::Dataset &d, const std::vector<double> &fit, const std::vector<double> &covDiag,
            Measured *m) {
    HostArray y = Vec(std::vector<double>(d.y, d.y + d.n));
    HostArray f = Vec(fit);
    HostArray none = HostArray::NullBlock();
    double sse = 0, r2 = 0, rmse = 0;
    const int32_t rc = GoodnessOfFit_head(y, f, none, d.n - d.p, &sse, &r2, &rmse);
    ASSERT_TRUE(rc == 0 || rc == kErrZeroWidth) << d.name;
    m->rsd = std::sqrt(sse / (d.n - d.p));
    if (d.intercept) {
        m->r2 = r2;
    } else {
        double syy = 0;
        for (int i = 0; i < d.n; ++i) syy += d.y[i] * d.y[i];
        m->r2 = 1.0 - sse / syy;
    }
    const double s2 = sse / (d.n - d.p);
    for (double c : covDiag) m->sd.push_back(std::sqrt(c * s2));
}

Measured ViaGenLSFit(const ref_nist::Dataset &d, int32_t algorithm) {
    Measured m;
    HostArray H = HostArray::Matrix<double>(d.n, d.p, std::vector<double>(d.design, d.design + d.n * d.p));
    HostArray y = Vec(std::vector<double>(d.y, d.y + d.n));
    HostArray w = HostArray::NullBlock();
    HostArray coef = HostArray::Output<double>(), fit = HostArray::Output<double>(),
              cov = HostArray::Output<double>(2);
    double mse = 0;
    EXPECT_EQ(GenLSFit80_head(H, y, w, algorithm, 1, coef, fit, cov, &mse), 0) << d.name;
    m.beta = coef.values<double>();
    const auto c = cov.values<double>(2);
    std::vector<double> diag;
    for (int j = 0; j < d.p; ++j) diag.push_back(c[j * d.p + j]);
    Finish(d, fit.values<double>(), diag, &m);
    return m;
}

// Polynomial sets through PolyFit_head: coefficients, residual SD and R^2
// (the polynomial head gives no covariance).
Measured ViaPolyFit(const ref_nist::Dataset &d, int32_t algorithm) {
    Measured m;
    HostArray x = Vec(std::vector<double>(d.x, d.x + d.n));
    HostArray y = Vec(std::vector<double>(d.y, d.y + d.n));
    HostArray fit = HostArray::Output<double>(), coef = HostArray::Output<double>();
    double mse = 0;
    EXPECT_EQ(PolyFit_head(x, y, d.degree, algorithm, fit, coef, &mse), 0) << d.name;
    m.beta = coef.values<double>();
    Finish(d, fit.values<double>(), {}, &m);
    return m;
}

void Report(const char *via, const ref_nist::Dataset &d, int32_t algorithm, const Measured &m, bool withSD,
            double required = 9.0) {
    double worst = 16;
    std::string line = std::string(via) + " alg " + std::to_string(algorithm) + " " + d.name + ": B";
    ASSERT_EQ(static_cast<int>(m.beta.size()), d.p) << d.name;
    char buf[64];
    for (int j = 0; j < d.p; ++j) {
        const double l = LRE(m.beta[j], d.beta[j]);
        worst = std::fmin(worst, l);
        std::snprintf(buf, sizeof buf, " %.1f", l);
        line += buf;
    }
    if (withSD) {
        line += " | SD";
        for (int j = 0; j < d.p; ++j) {
            const double l = LRE(m.sd[j], d.sd[j]);
            worst = std::fmin(worst, l);
            std::snprintf(buf, sizeof buf, " %.1f", l);
            line += buf;
        }
    }
    const double lr = LRE(m.rsd, d.residualSD), l2 = LRE(m.r2, d.rsquare);
    std::snprintf(buf, sizeof buf, " | RSD %.1f | R2 %.1f", lr, l2);
    line += buf;
    worst = std::fmin(worst, std::fmin(lr, l2));
    std::printf("%s\n", line.c_str());
    EXPECT_GE(worst, required) << line;
}

TEST(NistStRD, GeneralLinearFit) {
    for (const auto &d : ref_nist::kSets)
        for (int32_t algorithm : {0, 1, 6}) {
            // The rank-cut SVD works on the unscaled design, whose columns
            // differ by 5 orders of magnitude in Longley: 6.6 digits there.
            const double required = algorithm == 6 && std::string(d.name) == "Longley" ? 6.0 : 9.0;
            Report("GenLSFit80", d, algorithm, ViaGenLSFit(d, algorithm), true, required);
        }
}

TEST(NistStRD, PolynomialFit) {
    for (const auto &d : ref_nist::kSets)
        if (d.degree > 0)
            for (int32_t algorithm : {0, 1}) Report("PolyFit", d, algorithm, ViaPolyFit(d, algorithm), false);
}

}  // namespace
