// Chirp-z and zoom-DFT heads through the shared library and the stand-in
// host: values against scipy.signal.czt (tests/reference/transforms_chirpz.py),
// the DFT and FFT cases, inverses, the zoom DFT against FFT bins, refusals,
// call-site tables and the failure protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "transform_ref.h"

namespace {

using testhost::HostArray;
using testhost::IsEmptied;
using namespace transformtest;
using Cx = AnalysisComplex;

struct CztRef {
    bool complexInput;
    int n, M;
    Cx A, W;
    std::vector<Cx> X;
};
const std::vector<CztRef> kCztRefs = {
#include "ref_chirpz.inc"
};

double MaxAbs(const std::vector<Cx> &v) {
    double m = 0;
    for (const Cx &z : v) m = std::max(m, std::hypot(z.re, z.im));
    return m;
}

// Largest |a - b| relative to the largest |b|.
double RelDiff(const std::vector<Cx> &a, const std::vector<Cx> &b) {
    EXPECT_EQ(a.size(), b.size());
    double e = 0;
    for (size_t k = 0; k < std::min(a.size(), b.size()); ++k) e = std::max(e, std::hypot(a[k].re - b[k].re, a[k].im - b[k].im));
    const double s = MaxAbs(b);
    return s > 0 ? e / s : e;
}

std::vector<Cx> Czt(HostArrayHandle x, bool cx, Cx A, Cx W, int32_t M, int32_t method, int32_t *rc = nullptr) {
    HostArray out = HostArray::Output<Cx>();
    const int32_t r = cx ? CxChirpZT_head(x, &A, &W, M, method, out) : ChirpZT_head(x, &A, &W, M, method, out);
    if (rc != nullptr) *rc = r;
    EXPECT_EQ(r, 0);
    return out.values<Cx>();
}

std::vector<Cx> Fft(const std::vector<Cx> &x) {
    HostArray in = HostArray::Of(x), out = HostArray::Output<Cx>();
    InstanceCell cell = nullptr;
    EXPECT_EQ(CxKWFFTH80_IDP(in, out, &cell, 0, static_cast<int32_t>(x.size()), 0), 0);
    TransformUnreserveProc(&cell);
    return out.values<Cx>();
}

// Both methods within 1e-12 of scipy relative to the largest output.
TEST(ChirpZHeads, AgainstScipy) {
    for (const CztRef &r : kCztRefs) {
        HostArray x = r.complexInput ? HostArray::Of(CSignal(r.n, 4)) : HostArray::Of(Signal(r.n, 4));
        for (int32_t method : {0, 1})
            EXPECT_LE(RelDiff(Czt(x, r.complexInput, r.A, r.W, r.M, method), r.X), 1e-12)
                << "n " << r.n << " M " << r.M << " method " << method;
    }
}

// A = 1, W = e^(-2 pi i/n), M = n is the DFT: both methods equal the FFT,
// real and complex input, M < 1 meaning n. The tolerance 1e-15 n + 1e-14 is
// the rounding of W itself (relative 1.1e-16 in its angle) amplified by the
// exponents j k up to n^2.
TEST(ChirpZHeads, UnitCircleIsTheDFT) {
    for (int n : {1, 2, 7, 64, 97, 300}) {
        const std::vector<Cx> z = CSignal(n, 1);
        HostArray x = HostArray::Of(z), xr = HostArray::Of(Signal(n, 1));
        const Cx A{1, 0}, W{std::cos(2 * M_PI / n), -std::sin(2 * M_PI / n)};
        const std::vector<Cx> ref = Fft(z), refReal = Fft(AsComplex(Signal(n, 1)));
        for (int32_t method : {0, 1}) {
            const double tol = 1e-15 * n + 1e-14;
            EXPECT_LE(RelDiff(Czt(x, true, A, W, 0, method), ref), tol) << n << " method " << method;
            EXPECT_LE(RelDiff(Czt(xr, false, A, W, n, method), refReal), tol) << n << " method " << method;
        }
    }
}

// The inverse returns the input: on the unit circle, and on a spiral.
TEST(ChirpZHeads, InverseReturnsTheInput) {
    struct Case {
        int n, M;
        Cx A, W;
        double tol;
    } cases[] = {
        {1, 1, {1, 0}, {1, 0}, 1e-15},
        {8, 8, {1, 0}, {std::cos(2 * M_PI / 8), -std::sin(2 * M_PI / 8)}, 1e-14},
        // 33 coefficients from 33 of the 40th roots of unity: the Vandermonde
        // matrix of those nodes has condition 5.1e5 (numpy), so 1e-9 is
        // about ten times cond * eps.
        {33, 40, {1, 0}, {std::cos(2 * M_PI / 40), -std::sin(2 * M_PI / 40)}, 1e-9},
        {12, 12, {1.01, 0.02}, {0.99 * std::cos(0.5), 0.99 * std::sin(0.5)}, 1e-9},
    };
    for (const Case &c : cases) {
        const std::vector<Cx> z = CSignal(c.n, 6);
        HostArray x = HostArray::Of(z);
        HostArray X = HostArray::Of(Czt(x, true, c.A, c.W, c.M, 1));
        HostArray back = HostArray::Output<Cx>();
        ASSERT_EQ(InvChirpZT_head(X, &c.A, &c.W, c.n, back), 0);
        const double e = RelDiff(back.values<Cx>(), z);
        std::printf("  inverse n %d from %d values: %.2e\n", c.n, c.M, e);
        EXPECT_LE(e, c.tol) << "n " << c.n;
        // The values array is the caller's: unchanged.
        EXPECT_EQ(X.values<Cx>().size(), static_cast<size_t>(c.M));
    }
    // With N below the number of values and |W| = 1 the window starts at 0:
    // the first N values of an N-point DFT of length M = N recover x.
    const std::vector<Cx> z = CSignal(6, 2);
    std::vector<Cx> X = Fft(z);
    X.push_back({5, 5});  // a seventh value that must not be used
    HostArray Xh = HostArray::Of(X), back = HostArray::Output<Cx>();
    const Cx A{1, 0}, W{std::cos(2 * M_PI / 6), -std::sin(2 * M_PI / 6)};
    ASSERT_EQ(InvChirpZT_head(Xh, &A, &W, 6, back), 0);
    EXPECT_LE(RelDiff(back.values<Cx>(), z), 1e-14);
}

TEST(ChirpZHeads, Refusals) {
    HostArray x = HostArray::Of(Signal(5, 1)), empty = HostArray::Of(std::vector<double>{});
    const Cx one{1, 0}, zero{0, 0}, inf{INFINITY, 0}, nan{NAN, 0};
    struct Case {
        const char *what;
        std::function<int32_t(HostArrayHandle)> call;
        int32_t code;
        bool resized;  // did the head resize before refusing?
    } cases[] = {
        {"empty x", [&](HostArrayHandle o) { return ChirpZT_head(empty, &one, &one, 4, 0, o); }, -20003, false},
        {"method 2", [&](HostArrayHandle o) { return ChirpZT_head(x, &one, &one, 4, 2, o); }, -20061, false},
        {"method -1", [&](HostArrayHandle o) { return CxChirpZT_head(x, &one, &one, 4, -1, o); }, -20061, false},
        {"A = 0", [&](HostArrayHandle o) { return ChirpZT_head(x, &zero, &one, 4, 1, o); }, -20141, true},
        {"W = 0", [&](HostArrayHandle o) { return ChirpZT_head(x, &one, &zero, 4, 0, o); }, -20141, true},
        {"A infinite", [&](HostArrayHandle o) { return ChirpZT_head(x, &inf, &one, 4, 0, o); }, -20068, true},
        {"W NaN", [&](HostArrayHandle o) { return ChirpZT_head(x, &one, &nan, 4, 1, o); }, -20068, true},
        {"A null", [&](HostArrayHandle o) { return ChirpZT_head(x, nullptr, &one, 4, 1, o); }, -20068, true},
        {"inverse N > n", [&](HostArrayHandle o) { return InvChirpZT_head(x, &one, &one, 9, o); }, -20008, false},
        {"inverse empty", [&](HostArrayHandle o) { return InvChirpZT_head(empty, &one, &one, 0, o); }, -20003, false},
        {"inverse W^1 = 1", [&](HostArrayHandle o) { return InvChirpZT_head(x, &one, &one, 0, o); }, -20141, true},
    };
    for (const Case &c : cases) {
        HostArray out = HostArray::Output<Cx>();
        StandInClearResizeLog();
        const int64_t before = StandInResizeCalls();
        EXPECT_EQ(c.call(out), c.code) << c.what;
        EXPECT_TRUE(IsEmptied(out)) << c.what;
        if (!c.resized) {
            EXPECT_EQ(StandInResizeCalls() - before, 1) << c.what << ": only the emptying resize";
        }
    }
}

// ---------------------------------------------------------------- zoom DFT

std::vector<Cx> Zoom(HostArrayHandle x, bool cx, int32_t L, int32_t M, int32_t start, int32_t count, int32_t *rc,
                     InstanceCell *cell = nullptr) {
    HostArray out = HostArray::Output<Cx>();
    InstanceCell local = nullptr;
    InstanceCell *c = cell != nullptr ? cell : &local;
    *rc = cx ? CxDZTH_IDP(x, L, M, start, count, out, c) : ReDZTH_IDP(x, L, M, start, count, out, c);
    if (cell == nullptr) TransformUnreserveProc(&local);
    return out.values<Cx>();
}

// The zoom DFT equals the bins of the T-point FFT of the folded or padded
// signal, for real and complex input, any start (negative too), any number
// of phases against the signal's length, to 1e-14.
TEST(ZoomDFTHeads, EqualsTheFFTBins) {
    struct Case {
        int n, L, M, start, count;
    } cases[] = {
        {12, 1, 12, 0, 12}, {12, 1, 12, -1, 3}, {12, 2, 4, 0, 8}, {5, 3, 4, 2, 7},
        {100, 4, 25, -37, 200}, {1000, 8, 53, 400, 150}, {7, 1, 1, 0, 1},
        // More phases than samples: the phases past the signal are empty.
        {5, 40, 6, -3, 50}, {3, 700, 2, 11, 20},
    };
    for (const Case &c : cases) {
        const int T = c.L * c.M;
        const std::vector<Cx> z = CSignal(c.n, 3);
        std::vector<Cx> folded(T, Cx{0, 0}), foldedReal(T, Cx{0, 0});
        const std::vector<double> xr = Signal(c.n, 3);
        for (int i = 0; i < c.n; ++i) {
            folded[i % T].re += z[i].re;
            folded[i % T].im += z[i].im;
            foldedReal[i % T].re += xr[i];
        }
        const std::vector<Cx> F = Fft(folded), FR = Fft(foldedReal);
        std::vector<Cx> want(c.count), wantReal(c.count);
        for (int k = 0; k < c.count; ++k) {
            const int b = (((c.start + k) % T) + T) % T;
            want[k] = F[b];
            wantReal[k] = FR[b];
        }
        HostArray x = HostArray::Of(z), xrh = HostArray::Of(xr);
        int32_t rc = -1;
        EXPECT_LE(RelDiff(Zoom(x, true, c.L, c.M, c.start, c.count, &rc), want), 1e-14) << c.n << " " << c.M;
        EXPECT_EQ(rc, 0);
        EXPECT_LE(RelDiff(Zoom(xrh, false, c.L, c.M, c.start, c.count, &rc), wantReal), 1e-14) << c.n << " " << c.M;
        EXPECT_EQ(rc, 0);
        // The caller's signal is not folded in place.
        EXPECT_EQ(xrh.values<double>(), xr);
    }
}

TEST(ZoomDFTHeads, ChecksAndCallSites) {
    HostArray x = HostArray::Of(Signal(12, 1)), empty = HostArray::Of(std::vector<double>{});
    int32_t rc = 0;
    for (auto [L, M, count, code] : {std::tuple{0, 4, 4, -20021}, std::tuple{1, 0, 4, -20115},
                                     std::tuple{1, 4, 0, -20115}, std::tuple{65536, 65536, 4, -20010}}) {
        EXPECT_TRUE(Zoom(x, false, L, M, 0, count, &rc).empty());
        EXPECT_EQ(rc, code) << L << " " << M << " " << count;
    }
    EXPECT_TRUE(Zoom(empty, true, 1, 4, 0, 4, &rc).empty());
    EXPECT_EQ(rc, -20003) << "an empty signal is refused, not reported as success";
    // The _IDP cell keeps the table of length M; the plain cell registers it.
    InstanceCell idp = nullptr, plain = nullptr;
    Zoom(x, false, 3, 4, 0, 5, &rc, &idp);
    EXPECT_EQ(CachedReferences(4), 1);
    Zoom(x, false, 2, 6, 0, 5, &rc, &idp);
    EXPECT_EQ(CachedReferences(4), 0);
    EXPECT_EQ(CachedReferences(6), 1);
    HostArray out = HostArray::Output<Cx>();
    StandInCleanupReset();
    ASSERT_EQ(ReDZTH(x, 2, 6, 1, 3, out, &plain), 0);
    EXPECT_EQ(StandInCleanupRegisterCalls(), 1);
    EXPECT_EQ(CachedReferences(6), 2);
    TransformUnreserveProc(&idp);
    ReleasePlainSites();
    EXPECT_EQ(CachedReferences(6), 0);
}

// ---------------------------------------------------------------- failure protocol

struct Head {
    const char *name;
    bool hostStatus;  // a failed resize returns the host's status (else -20001)
    std::function<int32_t(HostArrayHandle out)> run;
};

std::vector<Head> AllHeads(HostArrayHandle x, HostArrayHandle z) {
    static const Cx A{1, 0.1}, W{0.9, -0.3};
    auto zoom = [](bool idp, bool cx, HostArrayHandle in) {
        return [=](HostArrayHandle o) {
            InstanceCell c = nullptr;
            const int32_t rc = idp ? (cx ? CxDZTH_IDP(in, 3, 4, -2, 9, o, &c) : ReDZTH_IDP(in, 3, 4, -2, 9, o, &c))
                                   : (cx ? CxDZTH(in, 2, 5, 1, 4, o, &c) : ReDZTH(in, 2, 5, 1, 4, o, &c));
            TransformUnreserveProc(idp ? &c : nullptr);
            StandInReleaseAll();
            return rc;
        };
    };
    return {
        {"ChirpZT direct", false, [=](HostArrayHandle o) { return ChirpZT_head(x, &A, &W, 6, 0, o); }},
        {"ChirpZT Bluestein", false, [=](HostArrayHandle o) { return ChirpZT_head(x, &A, &W, 6, 1, o); }},
        {"CxChirpZT Bluestein", false, [=](HostArrayHandle o) { return CxChirpZT_head(z, &A, &W, 0, 1, o); }},
        {"InvChirpZT", false, [=](HostArrayHandle o) { return InvChirpZT_head(z, &A, &W, 0, o); }},
        {"ReDZTH", true, zoom(false, false, x)},
        {"CxDZTH", true, zoom(false, true, z)},
        {"ReDZTH_IDP", true, zoom(true, false, x)},
        {"CxDZTH_IDP", true, zoom(true, true, z)},
    };
}

TEST(ChirpZHeads, FailedResizeAndAllocation) {
    HostArray x = HostArray::Of(Signal(13, 1)), z = HostArray::Of(CSignal(7, 2));
    for (const Head &h : AllHeads(x, z)) {
        for (int32_t status : {7, -3}) {
            HostArray out = HostArray::Output<Cx>();
            const int64_t resizes = testhost::SweepResizeFailures([&] { return h.run(out); }, status,
                                                                  [&](int64_t k, int32_t rc) {
                EXPECT_EQ(rc, h.hostStatus ? status : -20001) << h.name << " resize " << k;
                EXPECT_TRUE(IsEmptied(out)) << h.name;
            });
            EXPECT_EQ(resizes, 1) << h.name;
        }
        if (!testhost::AllocHookEnabled()) continue;
        HostArray out = HostArray::Output<Cx>();
        const int64_t allocs = testhost::SweepAllocFailures([&] { return h.run(out); }, [&](int64_t k, int32_t rc) {
            EXPECT_EQ(rc, -20001) << h.name << " allocation " << k;
            EXPECT_TRUE(IsEmptied(out)) << h.name << " allocation " << k;
        });
        EXPECT_GE(allocs, 1) << h.name;
        EXPECT_EQ(h.run(out), 0) << h.name;
    }
    EXPECT_EQ(StandInCleanupLive(), 0);
    EXPECT_EQ(StandInCleanupFaults(), 0);
}

}  // namespace
