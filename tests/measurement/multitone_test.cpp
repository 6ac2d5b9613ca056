// Multi-tone measurement on plain arrays: frequency, amplitude and phase of
// one to five tones, on and between bins, against the generating parameters;
// candidates, levels, sorting, the record modes and the refused arguments.
//
// Tolerances: the Hann-kernel model of a tone's spectrum is exact, so
// well-separated tones at 10^4 samples come out to about 1e-12 in frequency,
// 1e-10 in amplitude (relative) and 1e-6 degree in phase; the test allows
// 1e-9, 1e-8 and 1e-5 degree.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "measurement/multitone.h"
#include "zm/errors.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Tone {
    double f, a, ph;  // Hz, peak, degrees of a sine
};

std::vector<double> Tones(int n, double dt, const std::vector<Tone> &tones) {
    std::vector<double> x(n, 0.0);
    for (const Tone &t : tones)
        for (int k = 0; k < n; ++k) x[k] += t.a * std::sin(2.0 * kPi * t.f * dt * k + t.ph * kPi / 180.0);
    return x;
}

double PhaseDiff(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

struct Result {
    errnum rc;
    int32_t found;
    std::vector<double> f, a, ph, record, spectrum;
    double recordDt, f0, df;
};

Result Measure(const std::vector<double> &x, int32_t maxTones, double dt, double level, uint32_t mode = 0,
           int32_t sort = 0) {
    const int32_t n = static_cast<int32_t>(x.size());
    Result r{};
    r.f.assign(maxTones, -1);
    r.a.assign(maxTones, -1);
    r.ph.assign(maxTones, -1);
    r.record.assign(n, -1);
    r.spectrum.assign((n + 1) / 2, -1);
    r.rc = zmMultipleToneMeasurements(x.data(), n, sort, mode, maxTones, &r.found, r.f.data(), r.a.data(),
                                      r.ph.data(), r.record.data(), &r.recordDt, r.spectrum.data(), &r.f0, &r.df, dt,
                                      level);
    return r;
}

TEST(MultiTone, OneToFiveTonesMatchTheirParameters) {
    const int n = 10000;
    const double dt = 1e-3;
    const std::vector<std::vector<Tone>> cases = {
        {{123.4567, 1.0, 30.0}},
        {{100.0, 1.0, -60.0}},
        {{50.05, 1.0, -45.0}, {211.3, 0.3, 120.0}},
        {{31.7, 1.0, 10.0}, {97.25, 0.5, 200.0}, {150.0, 0.25, -30.0}},
        {{31.7, 1.0, 10.0}, {97.25, 0.5, 200.0}, {150.0, 0.25, -30.0}, {260.123, 0.8, 77.0}, {377.777, 0.1, 0.0}},
    };
    double worstF = 0, worstA = 0, worstP = 0;
    for (const auto &tones : cases) {
        SCOPED_TRACE(tones.size());
        const Result r = Measure(Tones(n, dt, tones), 8, dt, 0.05);
        ASSERT_EQ(r.rc, kOk);
        ASSERT_EQ(r.found, static_cast<int32_t>(tones.size()));
        for (size_t i = 0; i < tones.size(); ++i) {
            // Sorted by frequency; the cases list their tones in that order.
            std::vector<Tone> sorted = tones;
            std::sort(sorted.begin(), sorted.end(), [](const Tone &p, const Tone &q) { return p.f < q.f; });
            const Tone &t = sorted[i];
            const double ef = std::fabs(r.f[i] - t.f) / t.f, ea = std::fabs(r.a[i] - t.a) / t.a;
            const double ep = std::fabs(PhaseDiff(r.ph[i], t.ph));
            worstF = std::max(worstF, ef);
            worstA = std::max(worstA, ea);
            worstP = std::max(worstP, ep);
            EXPECT_LT(ef, 1e-9) << t.f;
            EXPECT_LT(ea, 1e-8) << t.f;
            EXPECT_LT(ep, 1e-5) << t.f;
            EXPECT_GE(r.ph[i], -90.0);
            EXPECT_LT(r.ph[i], 270.0);
        }
    }
    std::printf("worst relative frequency error %.3g, amplitude %.3g, phase %.3g deg\n", worstF, worstA, worstP);
}

TEST(MultiTone, CandidatesLevelsSortingAndRecords) {
    const int n = 4096;
    const double dt = 0.5;
    // The first tone sits on bin 100 (spacing 1/(n dt) = 1/2048), the others
    // between bins.
    const std::vector<Tone> tones = {{100.0 / 2048.0, 1.0, 0.0}, {0.2, 0.4, 45.0}, {0.31, 0.7, 90.0}};
    const auto x = Tones(n, dt, tones);

    // The two strongest survive when only two candidates are kept, sorted
    // by amplitude, largest first.
    const Result two = Measure(x, 2, dt, 0.01, 0, 1);
    ASSERT_EQ(two.rc, kOk);
    ASSERT_EQ(two.found, 2);
    EXPECT_NEAR(two.a[0], 1.0, 1e-8);
    EXPECT_NEAR(two.a[1], 0.7, 1e-8);
    EXPECT_NEAR(two.f[1], 0.31, 1e-9);

    // A level between the tones drops the weaker one; a level above all of
    // them finds nothing and succeeds.
    const Result mid = Measure(x, 5, dt, 0.5);
    ASSERT_EQ(mid.rc, kOk);
    EXPECT_EQ(mid.found, 2);
    const Result none = Measure(x, 5, dt, 2.0);
    EXPECT_EQ(none.rc, kOk);
    EXPECT_EQ(none.found, 0);
    // A candidate whose refined amplitude falls below the level is dropped:
    // nothing is left to sort, which is no allocation failure.
    const Result dropped = Measure(Tones(n, dt, {{0.1, 0.5, 0.0}}), 3, dt, 0.6);
    EXPECT_EQ(dropped.rc, kOk);
    EXPECT_EQ(dropped.found, 0);

    // Record modes: the input, the found tones, the residual.
    const Result in = Measure(x, 5, dt, 0.01, 1);
    ASSERT_EQ(in.rc, kOk);
    EXPECT_EQ(in.record, x);
    EXPECT_EQ(in.recordDt, dt);
    EXPECT_EQ(in.f0, 0.0);
    EXPECT_DOUBLE_EQ(in.df, 1.0 / (n * dt));
    // The on-bin tone of amplitude 1 shows its RMS, -3.0103 dB.
    EXPECT_NEAR(in.spectrum[100], 20.0 * std::log10(1.0 / std::sqrt(2.0)), 1e-6);
    const Result synth = Measure(x, 5, dt, 0.01, 2);
    ASSERT_EQ(synth.found, 3);
    double worst = 0.0;
    for (int k = 0; k < n; ++k) worst = std::max(worst, std::fabs(synth.record[k] - x[k]));
    EXPECT_LT(worst, 1e-7);  // tones 225 bins apart at 4096 samples
    const Result resid = Measure(x, 5, dt, 0.01, 3);
    double worstResid = 0.0;
    for (int k = 0; k < n; ++k) worstResid = std::max(worstResid, std::fabs(resid.record[k]));
    EXPECT_LT(worstResid, 1e-7);
    EXPECT_LT(*std::max_element(resid.spectrum.begin(), resid.spectrum.end()), -140.0);
}

TEST(MultiTone, RefusedArguments) {
    const auto x = Tones(64, 1.0, {{0.1, 1.0, 0.0}});
    struct Case {
        const char *what;
        int n;
        int32_t maxTones;
        uint32_t mode;
        double dt;
        errnum rc;
    } cases[] = {
        {"n 2", 2, 3, 0, 1.0, kErrTooFewPoints},       {"n 3: two bins", 3, 3, 0, 1.0, kErrTooFewPoints},
        {"n 4: two bins", 4, 3, 0, 1.0, kErrTooFewPoints}, {"dt negative", 64, 3, 0, -1.0, kErrSampleInterval},
        {"dt 0", 64, 3, 0, 0.0, kErrSampleInterval},   {"dt NaN", 64, 3, 0, std::nan(""), kErrSampleInterval},
        {"record mode 4", 64, 3, 4, 1.0, kErrSelector}, {"maxTones 0", 64, 0, 0, 1.0, kErrNotPositive},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> xs(x.begin(), x.begin() + c.n);
        const Result r = Measure(xs, std::max(c.maxTones, 1), c.dt, 0.01, c.mode);
        (void)r;
        std::vector<double> f(3), a(3), p(3), rec(c.n), sp((c.n + 1) / 2);
        int32_t found = 7;
        double rdt = 9, f0 = 9, df = 9;
        EXPECT_EQ(zmMultipleToneMeasurements(xs.data(), c.n, 0, c.mode, c.maxTones, &found, f.data(), a.data(),
                                             p.data(), rec.data(), &rdt, sp.data(), &f0, &df, c.dt, 0.01),
                  c.rc);
        EXPECT_EQ(found, 0);
    }
    // n = 5 is the smallest length that is measured.
    const std::vector<double> five(x.begin(), x.begin() + 5);
    EXPECT_EQ(Measure(five, 2, 1.0, 0.01).rc, kOk);
}

}  // namespace
