// IIR design cores against scipy (tests/reference/filters_iir.py): the
// frequency response of the cascade and the poles, every family, band type
// and order 1-12, both stage forms; closed-form edge values; check order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "filters/iir_design.h"
#include "zm/errors.h"

namespace {

#include "ref_iir.inc"

using cd = std::complex<double>;
constexpr double kPi = 3.141592653589793;

struct Stages {
    std::vector<double> a, b;
    int m = 2;
};

// Runs a design core into exactly sized arrays.
errnum Design(int family, int type, int order, int form, Stages *s, double fs = 1000, double fl = 150,
              double fh = 250, double ripple = 1, double atten = 40) {
    int64_t na = 0, nb = 0;
    if (!IIRDesignLengths(order, type, form, &na, &nb)) return kErrMomentOrder;
    s->a.assign(static_cast<size_t>(na), -99.0);
    s->b.assign(static_cast<size_t>(nb), -99.0);
    s->m = na * 5 == nb * 4 ? 4 : 2;
    IIRFilterCluster c{};
    c.type = type, c.order = order, c.na = static_cast<int32_t>(na), c.a = s->a.data();
    c.nb = static_cast<int32_t>(nb), c.b = s->b.data(), c.form = form;
    if (type < 2) fh = (fs / 2 + fl) / 2;
    switch (family) {
        case 0: return zmBWCoefs(&c, fs, fl, fh);
        case 1: return zmChebyshevCoefs(&c, fs, fl, fh, ripple);
        case 2: return zmInvChebyshevCoefs(&c, fs, fl, fh, atten);
        case 3: return zmEllipticCoefs(&c, fs, fl, fh, ripple, atten);
        default: return zmBesselCoefs(&c, fs, fl, fh);
    }
}

// Response of the cascade at normalised angular frequency w.
cd Response(const Stages &s, double w) {
    const cd x = std::polar(1.0, -w);
    cd h = 1.0;
    const size_t stages = s.a.size() / s.m;
    for (size_t j = 0; j < stages; ++j) {
        cd num = 0.0, den = 0.0, p = 1.0;
        for (int k = 0; k <= s.m; ++k) {
            num += s.b[j * (s.m + 1) + k] * p;
            den += (k == 0 ? 1.0 : s.a[j * s.m + k - 1]) * p;
            p *= x;
        }
        h *= num / den;
    }
    return h;
}

double Magnitude(const Stages &s, double f, double fs = 1000) { return std::abs(Response(s, 2 * kPi * f / fs)); }

cd SosResponse(const double *sos, int n, double w) {
    const cd x = std::polar(1.0, -w);
    cd h = 1.0;
    for (int j = 0; j < n; ++j) {
        const double *r = sos + 6 * j;
        h *= (r[0] + r[1] * x + r[2] * x * x) / (r[3] + r[4] * x + r[5] * x * x);
    }
    return h;
}

// Poles of second-order stages (a first-order stage gives one).
std::vector<cd> Poles(const Stages &s) {
    std::vector<cd> p;
    for (size_t j = 0; j + 1 < s.a.size(); j += 2) {
        const double a1 = s.a[j], a2 = s.a[j + 1];
        if (a2 == 0.0) {
            if (a1 != 0.0) p.push_back(-a1);
            continue;
        }
        const cd r = std::sqrt(cd(a1 * a1 - 4 * a2));
        const cd q = -0.5 * (a1 + (a1 >= 0 ? r : -r));
        p.push_back(q);
        p.push_back(a2 / q);
    }
    return p;
}

const char *kFamily[] = {"Butterworth", "Chebyshev", "inverse Chebyshev", "elliptic", "Bessel"};

TEST(IIRDesign, ResponseAndPolesMatchScipy) {
    // Absolute error of the complex response over 512 frequencies (the
    // passband gain is 1), and the largest distance of a pole from scipy's.
    // Fourth-order stages (form 1) hold the same filter in coefficients that
    // are worse conditioned near clustered poles: the elliptic order-12
    // lowpass loses 1.8e-10 there, 1.4e-12 as second-order stages.
    const double respTol[2][5] = {{1e-12, 1e-12, 1e-12, 1e-11, 1e-13}, {1e-11, 1e-11, 1e-11, 1e-9, 1e-13}};
    double worstResp[5][2] = {}, worstPole[5] = {};
    for (const IIRDesignRef &r : kDesignRefs) {
        for (int form = 0; form < 2; ++form) {
            Stages s;
            ASSERT_EQ(Design(r.family, r.type, r.order, form, &s, 1000, r.type < 2 ? 150 : 100), kOk) << r.family << " " << r.type << " " << r.order;
            double e = 0;
            for (int k = 0; k <= 511; ++k) {
                const double w = kPi * (k + 0.5) / 512;
                e = std::max(e, std::abs(Response(s, w) - SosResponse(kDesignSos + r.sosAt, r.nsos, w)));
            }
            worstResp[r.family][form] = std::max(worstResp[r.family][form], e);
            EXPECT_LE(e, respTol[form][r.family])
                << kFamily[r.family] << " type " << r.type << " order " << r.order << " form " << form;
            if (form != 0) continue;
            std::vector<cd> mine = Poles(s);
            ASSERT_EQ(static_cast<int>(mine.size()), r.npoles) << r.family << " " << r.type << " " << r.order;
            // scipy's are analog-to-digital poles of the same filter.
            double pe = 0;
            for (int k = 0; k < r.npoles; ++k) {
                const cd ref(kDesignPoles[r.poleAt + 2 * k], kDesignPoles[r.poleAt + 2 * k + 1]);
                double best = 1e300;
                for (const cd &q : mine) best = std::min(best, std::abs(q - ref));
                pe = std::max(pe, best);
            }
            worstPole[r.family] = std::max(worstPole[r.family], pe);
            EXPECT_LE(pe, 1e-9) << kFamily[r.family] << " type " << r.type << " order " << r.order;
        }
    }
    for (int f = 0; f < 5; ++f)
        std::printf("%-18s response form0 %.2e form1 %.2e  poles %.2e\n", kFamily[f], worstResp[f][0],
                    worstResp[f][1], worstPole[f]);
}

TEST(IIRDesign, ClosedFormValues) {
    // Second-order Butterworth lowpass at fs/4 (K = 1).
    Stages s;
    ASSERT_EQ(Design(0, 0, 2, 0, &s, 1000, 250), kOk);
    const double h = 1 - std::sqrt(2.0) / 2;
    const std::vector<double> a{0, 3 - 2 * std::sqrt(2.0)}, b{h, 2 * h, h};
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(s.a[k], a[k], 1e-15);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.b[k], b[k], 1e-15);

    // Gains at the edges: 1/sqrt2, 10^(-ripple/20), 10^(-atten/20), for every
    // band type at fs = 1000, 100 and 200, orders 2 and 3.
    for (int family = 0; family < 3; ++family)
        for (int type = 0; type < 4; ++type)
            for (int order = 2; order <= 3; ++order) {
                ASSERT_EQ(Design(family, type, order, 0, &s, 1000, 100, 200), kOk);
                const double want = family == 0 ? 1 / std::sqrt(2.0) : (family == 1 ? std::pow(10, -0.05) : 0.01);
                EXPECT_NEAR(Magnitude(s, 100), want, 1e-13) << family << type << order;
                if (type >= 2) {
                    EXPECT_NEAR(Magnitude(s, 200), want, 1e-13) << family << type << order;
                }
            }

    // Elliptic order 4, fs 1000, fl 100, 1 dB, 40 dB: passband within
    // [-1, 0] dB, stopband from fs/pi atan(K/k) below -40 dB.
    ASSERT_EQ(Design(3, 0, 4, 0, &s, 1000, 100), kOk);
    EllipticParams e;
    EllipticParameters(4, 1, 40, &e);
    const double fstop = 1000 / kPi * std::atan(std::tan(kPi * 0.1) / e.k);
    EXPECT_NEAR(fstop, 145.6, 0.1);
    for (double f = 0; f <= 100; f += 0.5) {
        const double db = 20 * std::log10(Magnitude(s, f));
        EXPECT_LE(db, 1e-12);
        EXPECT_GE(db, -1 - 1e-12);
    }
    for (double f = fstop; f <= 500; f += 0.5) EXPECT_LE(20 * std::log10(Magnitude(s, f)), -40 + 1e-9);

    // Bessel order 1 equals Butterworth order 1; Bessel order 2 is -3 dB at
    // the edge with unit gain at zero frequency.
    for (int type = 0; type < 4; ++type) {
        Stages bw, be;
        ASSERT_EQ(Design(0, type, 1, 0, &bw), kOk);
        ASSERT_EQ(Design(4, type, 1, 0, &be), kOk);
        for (size_t k = 0; k < bw.a.size(); ++k) EXPECT_NEAR(be.a[k], bw.a[k], 1e-15);
        for (size_t k = 0; k < bw.b.size(); ++k) EXPECT_NEAR(be.b[k], bw.b[k], 1e-15);
    }
    ASSERT_EQ(Design(4, 0, 2, 0, &s), kOk);
    EXPECT_NEAR(Magnitude(s, 0), 1.0, 1e-14);
    EXPECT_NEAR(Magnitude(s, 150), 1 / std::sqrt(2.0), 1e-14);
}

TEST(IIRDesign, StageLayout) {
    Stages s;
    // Order 1 lowpass: first-order stage; form 1 pads it.
    ASSERT_EQ(Design(0, 0, 1, 0, &s), kOk);
    EXPECT_EQ(s.a[1], 0.0);
    EXPECT_EQ(s.b[2], 0.0);
    ASSERT_EQ(Design(0, 0, 1, 1, &s), kOk);
    ASSERT_EQ(s.a.size(), 4u);
    EXPECT_EQ(s.a[1], 0.0);
    EXPECT_EQ(s.a[3], 0.0);
    EXPECT_EQ(s.b[4], 0.0);
    // Order 5 lowpass form 1: stage 0 alone (padded), 8 and 10 values.
    ASSERT_EQ(Design(2, 0, 5, 1, &s), kOk);
    EXPECT_EQ(s.a.size(), 8u);
    EXPECT_EQ(s.b.size(), 10u);
    EXPECT_EQ(s.a[1], 0.0);
    EXPECT_EQ(s.a[2], 0.0);
    EXPECT_NE(s.a[7], 0.0);
    // Order 3 bandpass form 0: real-pole section, pass-through, two halves.
    ASSERT_EQ(Design(0, 2, 3, 0, &s), kOk);
    ASSERT_EQ(s.a.size(), 8u);
    EXPECT_EQ(s.a[2], 0.0);
    EXPECT_EQ(s.a[3], 0.0);
    EXPECT_EQ(s.b[3], 1.0);
    EXPECT_EQ(s.b[4], 0.0);
    EXPECT_EQ(s.b[5], 0.0);
    // Every Butterworth / inverse Chebyshev lowpass stage and every odd
    // Chebyshev stage has unit gain at zero frequency; the even Chebyshev
    // design carries 10^(-ripple/20) on its first stage.
    for (int family : {0, 1, 2})
        for (int order : {5, 6}) {
            ASSERT_EQ(Design(family, 0, order, 0, &s), kOk);
            for (size_t j = 0; j < s.a.size() / 2; ++j) {
                const double g = (s.b[3 * j] + s.b[3 * j + 1] + s.b[3 * j + 2]) / (1 + s.a[2 * j] + s.a[2 * j + 1]);
                const double want = (family == 1 && order % 2 == 0 && j == 0) ? std::pow(10, -0.05) : 1.0;
                EXPECT_NEAR(g, want, 1e-13) << family << " " << order << " " << j;
            }
        }
    // Bessel order 3 lowpass: stage 0 first order, stage 1 the pair.
    ASSERT_EQ(Design(4, 0, 3, 0, &s), kOk);
    EXPECT_EQ(s.a[1], 0.0);
    EXPECT_NE(s.a[3], 0.0);
}

TEST(IIRDesign, CheckOrderAndCodes) {
    struct Case {
        int family, type, order, form;
        double fs, fl, fh, ripple, atten;
        errnum code;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {0, 0, 0, 0, 1000, 100, 0, 1, 40, kErrMomentOrder},
        {0, 0, 2, 0, 1000, 500, 0, 1, 40, kErrCutoffs},     // derived fh equals fl
        {0, 2, 2, 0, 1000, 100, 500, 1, 40, kOk},           // fh = fs/2 passes
        {0, 2, 2, 0, 1000, 100, 500.0001, 1, 40, kErrNyquist},
        {0, 2, 2, 0, 1000, 100, 100, 1, 40, kErrCutoffs},
        {0, 4, 2, 0, 1000, 100, 200, 1, 40, kErrSelector},
        {0, 4, 2, 0, 1000, 0, 200, 1, 40, kErrCutoffs},
        {0, 0, 2, 2, 1000, 100, 0, 1, 40, kErrSelector},
        {1, 2, 2, 0, 1000, 100, 600, 0, 40, kErrNyquist},   // edges before the ripple
        {1, 0, 2, 0, 1000, 100, 0, 0, 40, kErrRipple},
        {2, 2, 2, 0, 1000, 100, 600, 1, 0, kErrAttenuation},  // attenuation before fs/2
        {3, 0, 2, 0, 1000, 100, 0, 1, 1, kErrRippleVsAttenuation},
        {3, 0, 2, 0, 1000, 100, 0, 0, 1, kErrRipple},
        {3, 0, 2, 0, 1000, 100, 0, 1, 0, kErrAttenuation},
        {3, 2, 2, 0, 1000, 100, 600, 0, 40, kErrNyquist},
        {3, 4, 2, 0, 1000, 100, 200, 1, 40, kErrSelector},
        {4, 4, 2, 0, 1000, 100, 200, 1, 40, kErrSelector},
        // NaN and infinite inputs are refused by the check they fail.
        {0, 0, 2, 0, nan, 100, 0, 1, 40, kErrCutoffs},
        {0, 2, 2, 0, 1000, 100, nan, 1, 40, kErrCutoffs},
        {4, 0, 2, 0, 1000, nan, 0, 1, 40, kErrCutoffs},
        {0, 0, 2, 0, HUGE_VAL, 100, 0, 1, 40, kErrCutoffs},
        {1, 0, 2, 0, 1000, 100, 0, nan, 40, kErrRipple},
        {2, 0, 2, 0, 1000, 100, 0, 1, nan, kErrAttenuation},
        {3, 0, 2, 0, 1000, 100, 0, nan, 40, kErrRipple},
        {3, 0, 2, 0, 1000, 100, 0, 1, nan, kErrAttenuation},
    };
    for (const Case &c : cases) {
        Stages s;
        int64_t na = 0, nb = 0;
        IIRDesignLengths(c.order < 1 ? 1 : c.order, c.type, c.form, &na, &nb);
        s.a.assign(static_cast<size_t>(na), 0);
        s.b.assign(static_cast<size_t>(nb), 0);
        IIRFilterCluster cl{};
        cl.type = c.type, cl.order = c.order, cl.na = static_cast<int32_t>(na), cl.a = s.a.data();
        cl.nb = static_cast<int32_t>(nb), cl.b = s.b.data(), cl.form = c.form;
        const double fh = c.type < 2 ? (c.fs / 2 + c.fl) / 2 : c.fh;
        errnum rc;
        switch (c.family) {
            case 0: rc = zmBWCoefs(&cl, c.fs, c.fl, fh); break;
            case 1: rc = zmChebyshevCoefs(&cl, c.fs, c.fl, fh, c.ripple); break;
            case 2: rc = zmInvChebyshevCoefs(&cl, c.fs, c.fl, fh, c.atten); break;
            case 3: rc = zmEllipticCoefs(&cl, c.fs, c.fl, fh, c.ripple, c.atten); break;
            default: rc = zmBesselCoefs(&cl, c.fs, c.fl, fh); break;
        }
        EXPECT_EQ(rc, c.code) << c.family << " " << c.type << " " << c.fl << " " << c.fh;
    }
    // A record shorter than the design needs.
    std::vector<double> a(3), b(5);
    IIRFilterCluster cl{0, 4, 0, 3, a.data(), 5, b.data(), 0, nullptr, 0};
    EXPECT_EQ(zmBWCoefs(&cl, 1000, 100, 375), kErrFilterStructure);
}

TEST(IIRDesign, BesselHighOrdersStayFinite) {
    // The polynomial's scaling is formed in logarithms: orders past 150 give
    // finite poles with the -3 dB point at the edge.
    for (int order : {151, 200}) {
        Stages s;
        ASSERT_EQ(Design(4, 0, order, 0, &s), kOk) << order;
        for (double v : s.a) ASSERT_TRUE(std::isfinite(v));
        EXPECT_NEAR(Magnitude(s, 0), 1.0, 1e-9);
        EXPECT_NEAR(Magnitude(s, 150), 1 / std::sqrt(2.0), 1e-6);
    }
    // The largest order designs; one above it is refused (its eigenproblem
    // alone would take seconds at a few thousand).
    Stages s;
    ASSERT_EQ(Design(4, 0, kMaxBesselOrder, 0, &s), kOk);
    EXPECT_NEAR(Magnitude(s, 150), 1 / std::sqrt(2.0), 1e-6);
    EXPECT_EQ(Design(4, 0, kMaxBesselOrder + 1, 0, &s), kErrMomentOrder);
    EXPECT_EQ(Design(4, 0, 1 << 20, 0, &s), kErrMomentOrder);
}

TEST(IIRDesign, EllipticFunctionsMatchScipy) {
    // Every Landen level is used: sn, cn, dn within 1e-14.
    for (size_t i = 0; i < sizeof kJacobi / sizeof kJacobi[0]; i += 5) {
        double sn, cn, dn;
        JacobiSnCnDn(&sn, &cn, &dn, kJacobi[i], std::sqrt(1 - kJacobi[i + 1]));
        EXPECT_NEAR(sn, kJacobi[i + 2], 1e-14) << kJacobi[i] << " " << kJacobi[i + 1];
        EXPECT_NEAR(cn, kJacobi[i + 3], 1e-14);
        EXPECT_NEAR(dn, kJacobi[i + 4], 1e-14);
    }
    for (size_t i = 0; i < sizeof kIncF / sizeof kIncF[0]; i += 3) {
        const double F = EllipticInverseSc(kIncF[i], std::sqrt(1 - kIncF[i + 1]));
        EXPECT_NEAR(F, kIncF[i + 2], 1e-13 * kIncF[i + 2]) << kIncF[i];
    }
}

}  // namespace
