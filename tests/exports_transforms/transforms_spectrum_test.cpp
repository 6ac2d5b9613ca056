// Spectrum, cross-spectrum, Hartley and Hilbert heads through the shared
// library and the stand-in host: against numpy and scipy
// (tests/reference/transforms_spectrum.py), the documented small cases, the
// failure protocol and the kept table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "transform_ref.h"

#include "ref_transforms_spectrum.inc"

namespace {

using testhost::HostArray;
using testhost::IsEmptied;
using namespace transformtest;

using InPlaceFn = int32_t (*)(HostArrayHandle, InstanceCell *);

// One in-place head in its two call-site forms. Both take the same arguments and overwrite the
// array, so a test picks one by the idp flag and changes nothing else. The kind string is also the
// lookup key into the reference table.
struct InPlaceHead {
    const char *kind;
    InPlaceFn plain, idp;
};
// The names must be spelled as in kSpecRef, because AgainstNumpyAndScipy finds the head by
// comparing them. A row added here also joins the refused-input test and, through AllHeads, the
// failure sweep.
const InPlaceHead kInPlace[] = {
    {"spec", SpectrumH, SpectrumH_IDP},
    {"fht", FHTH, FHTH_IDP},
    {"ifht", InvFHTH, InvFHTH_IDP},
    {"hilb", FastHilbertTransformH, FastHilbertTransformH_IDP},
    {"ihilb", InvFastHilbertTransformH, InvFastHilbertTransformH_IDP},
};

// Runs f on a fresh call site of the given form and releases the site.
int32_t OnFreshSite(bool idp, const std::function<int32_t(InstanceCell *)> &f) {
    // The cell starts null, so f meets a call site that has kept nothing yet and cannot profit
    // from an earlier call.
    InstanceCell cell = nullptr;
    const int32_t rc = f(&cell);
    // The _IDP form is released through its own cell, which must be null again afterwards. The
    // plain form is released by a call that takes no cell, so mixing up the flag would release the
    // wrong kind of site.
    if (idp) {
        // The checks here are EXPECT and not ASSERT, because a fatal gtest assertion cannot be
        // used in a function that returns a value.
        EXPECT_EQ(TransformUnreserveProc(&cell), 0);
        EXPECT_EQ(cell, nullptr);
    } else {
        ReleasePlainSites();
    }
    return rc;
}

TEST(SpectrumHeads, AgainstNumpyAndScipy) {
    StandInCleanupReset();
    int checked = 0;
    for (const RefCase &c : kSpecRef) {
        // A reference row gives only the length and the inputs are rebuilt from it. The second
        // arguments of Signal and CSignal below (1, 2, 5, 6) must therefore match the signals the
        // reference values were computed from.
        const int n = c.p[0];
        const std::string kind = c.kind;
        for (int form = 0; form < 2; ++form) {
            const bool idp = form == 1;
            const std::string label = kind + (idp ? "_IDP" : "") + " n=" + std::to_string(n);
            std::vector<complexnum> got;
            // Starting at -1 makes the zero check below fail if no head was run.
            int32_t rc = -1;
            bool known = true;
            if (kind == "cxspec") {
                HostArray x = HostArray::Of(CSignal(n, 2));
                HostArray out = HostArray::Output<double>();
                rc = OnFreshSite(idp, [&](InstanceCell *cell) {
                    return idp ? CxSpectrumH_IDP(x, out, cell) : CxSpectrumH(x, out, cell);
                });
                // The power spectrum is real. Widening it to complex lets one ExpectMatches call
                // serve all kinds.
                got = AsComplex(out.values<double>());
            } else if (kind == "cross" || kind == "cxcross") {
                // The real and the complex cross spectrum differ only in their inputs.
                const bool cx = kind == "cxcross";
                HostArray x = cx ? HostArray::Of(CSignal(n, 2)) : HostArray::Of(Signal(n, 1));
                HostArray y = cx ? HostArray::Of(CSignal(n, 6)) : HostArray::Of(Signal(n, 5));
                HostArray out = HostArray::Output<complexnum>();
                // The nested choice works because all four cross-spectrum heads share one function
                // type; a head with another signature would not compile here.
                const auto head = cx ? (idp ? CxCrossSpectrumH_IDP : CxCrossSpectrumH)
                                     : (idp ? CrossSpectrumH_IDP : CrossSpectrumH);
                rc = OnFreshSite(idp, [&](InstanceCell *cell) { return head(x, y, out, cell); });
                got = out.values<complexnum>();
            } else {
                // Kinds not handled by name above count as unknown until the table search finds
                // them. The search does not stop at a hit, which is harmless since the names in
                // kInPlace are distinct.
                known = false;
                for (const InPlaceHead &h : kInPlace)
                    if (kind == h.kind) {
                        known = true;
                        // The array is both input and result, so it is built anew for each form
                        // and read back after the call.
                        HostArray x = HostArray::Of(Signal(n, 1));
                        rc = OnFreshSite(idp, [&](InstanceCell *cell) { return (idp ? h.idp : h.plain)(x, cell); });
                        got = AsComplex(x.values<double>());
                    }
            }
            // An unknown kind ends the whole test here, before an empty result is compared with
            // the reference.
            ASSERT_TRUE(known) << kind;
            EXPECT_EQ(rc, 0) << label;
            ExpectMatches(c, got, label);
            ++checked;
        }
    }
    // Each reference row counts once per form, so 3 rows would need 6 checks. A row that was
    // skipped shows up here.
    EXPECT_EQ(checked, 2 * static_cast<int>(sizeof kSpecRef / sizeof kSpecRef[0]));
    PrintWorstErrors("Spectrum, Hartley and Hilbert heads against numpy/scipy");
    EXPECT_EQ(StandInCleanupFaults(), 0);
}

// Runs an in-place head on a copy of x on a fresh call site; the form
// (plain or _IDP) decides how the site is released.
std::vector<double> RunInPlace(InPlaceFn f, bool idp, const std::vector<double> &x) {
    HostArray a = HostArray::Of(x);
    EXPECT_EQ(OnFreshSite(idp, [&](InstanceCell *cell) { return f(a, cell); }), 0);
    return a.values<double>();
}

// The size check is fatal to this helper only, and keeps want[k] within range; the calling test
// goes on. A tolerance of 0 demands exact equality.
void ExpectNear(const std::vector<double> &got, const std::vector<double> &want, double tol, const char *what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " element " << k;
}

TEST(SpectrumHeads, SmallCases) {
    for (bool idp : {false, true}) {
        const InPlaceFn spec = idp ? SpectrumH_IDP : SpectrumH;
        // The spectrum is the squared magnitude of the transform divided by n. Four ones sum to 4,
        // then 4/4 = 1 and 1 squared is 1, all of it in bin 0. The alternating signal gives the
        // same 1 in bin 2, half of the length.
        ExpectNear(RunInPlace(spec, idp, {1, 1, 1, 1}), {1, 0, 0, 0}, 1e-16, "spectrum of ones");
        // With one sample there is nothing to sum or round: 3 squared is exactly 9.
        ExpectNear(RunInPlace(spec, idp, {3}), {9}, 0, "spectrum of one sample");
        ExpectNear(RunInPlace(spec, idp, {1, -1, 1, -1}), {0, 0, 1, 0}, 1e-16, "Nyquist bin");

        const InPlaceFn fht = idp ? FHTH_IDP : FHTH, ifht = idp ? InvFHTH_IDP : InvFHTH;
        // The forward Hartley transform is not scaled: an impulse gives cos 0 + sin 0 = 1 in each
        // bin. The factor 1/n sits in the inverse, where four ones add up to 4 and 4/4 = 1 lands
        // in element 0.
        ExpectNear(RunInPlace(fht, idp, {1, 0, 0, 0}), {1, 1, 1, 1}, 1e-16, "Hartley of an impulse");
        ExpectNear(RunInPlace(ifht, idp, {1, 1, 1, 1}), {1, 0, 0, 0}, 1e-16, "inverse Hartley");
        ExpectNear(RunInPlace(fht, idp, {2.5}), {2.5}, 0, "Hartley of one sample");

        const InPlaceFn hil = idp ? FastHilbertTransformH_IDP : FastHilbertTransformH;
        const InPlaceFn ihil = idp ? InvFastHilbertTransformH_IDP : InvFastHilbertTransformH;
        std::vector<double> c(8), s(8);
        // One full period over 8 samples. The transform turns the cosine into the sine of the same
        // frequency, so sample 2 goes from 0 to 1 and fixes the sign convention.
        for (int k = 0; k < 8; ++k) {
            c[k] = std::cos(2 * M_PI * k / 8);
            s[k] = std::sin(2 * M_PI * k / 8);
        }
        ExpectNear(RunInPlace(hil, idp, c), s, 1e-15, "Hilbert of a cosine");
        // A constant is pure mean, and the transform drops the mean. A single sample is the same
        // case, hence the exact 0 for the input 7 below.
        ExpectNear(RunInPlace(hil, idp, std::vector<double>(6, 4.0)), std::vector<double>(6, 0.0), 1e-15, "constant");
        ExpectNear(RunInPlace(hil, idp, {7}), {0}, 0, "one sample");
        // A zero-mean signal without a Nyquist component comes back.
        const int n = 9;
        std::vector<double> x(n);
        for (int k = 0; k < n; ++k) x[k] = std::sin(2 * M_PI * 2 * k / n) + 0.5 * std::cos(2 * M_PI * 3 * k / n + 0.4);
        ExpectNear(RunInPlace(ihil, idp, RunInPlace(hil, idp, x)), x, 1e-15, "inverse Hilbert of Hilbert");
    }
    // A single complex sample 3 + 4i gives 9 + 16 = 25 exactly. The input is complex but the
    // output array must be real.
    HostArray z = HostArray::Of(std::vector<complexnum>{{3, 4}});
    HostArray out = HostArray::Output<double>();
    InstanceCell cell = nullptr;
    ASSERT_EQ(CxSpectrumH(z, out, &cell), 0);
    EXPECT_EQ(out.values<double>(), std::vector<double>{25});
    ReleasePlainSites();
}

TEST(SpectrumHeads, CrossSpectrumSymmetries) {
    const int n = 10;
    const std::vector<double> x = Signal(n, 1), y = Signal(n, 5);
    // Each call uses a site of its own, so no result depends on a table kept by the call before.
    // The site is released before the values are read, so the output has to stand on its own.
    auto cross = [](const std::vector<double> &a, const std::vector<double> &b) {
        HostArray ha = HostArray::Of(a), hb = HostArray::Of(b);
        HostArray out = HostArray::Output<complexnum>();
        InstanceCell cell = nullptr;
        EXPECT_EQ(CrossSpectrumH_IDP(ha, hb, out, &cell), 0);
        TransformUnreserveProc(&cell);
        return out.values<complexnum>();
    };
    const std::vector<complexnum> xx = cross(x, x), xy = cross(x, y), yx = cross(y, x);
    const std::vector<double> p = RunInPlace(SpectrumH, false, x);
    for (int k = 0; k < n; ++k) {
        // The cross spectrum of x with itself is its power spectrum. The two come from different
        // heads, and from different call-site forms, so the real parts get a tolerance while the
        // imaginary part must cancel to exactly 0.
        EXPECT_NEAR(xx[k].re, p[k], 1e-16) << k;
        EXPECT_EQ(xx[k].im, 0.0) << k;
        // Swapping the inputs conjugates the result: same real part, opposite imaginary part,
        // compared without tolerance. A bin with imaginary part 0 passes too, because 0.0 equals
        // -0.0.
        EXPECT_EQ(xy[k].re, yx[k].re) << k;
        EXPECT_EQ(xy[k].im, -yx[k].im) << k;
    }
}

TEST(SpectrumHeads, RefusedInputsEmptyTheOutput) {
    HostArray x4 = HostArray::Of(Signal(4, 1)), x5 = HostArray::Of(Signal(5, 1));
    HostArray z4 = HostArray::Of(CSignal(4, 1)), z5 = HostArray::Of(CSignal(5, 1));
    HostArray none = HostArray::NullBlock();
    for (bool idp : {false, true}) {
        // Unequal lengths give -20002 and an empty input gives -20003, whichever of the two inputs
        // is the empty one. Both cross-spectrum heads write complex output, so they can share this
        // list.
        ExpectRefused({
            {"cross 4 vs 5", [&](HostArrayHandle o, InstanceCell *c) { return idp ? CrossSpectrumH_IDP(x4, x5, o, c) : CrossSpectrumH(x4, x5, o, c); }, -20002},
            {"cx cross 5 vs 4", [&](HostArrayHandle o, InstanceCell *c) { return idp ? CxCrossSpectrumH_IDP(z5, z4, o, c) : CxCrossSpectrumH(z5, z4, o, c); }, -20002},
            {"cross empty y", [&](HostArrayHandle o, InstanceCell *c) { return idp ? CrossSpectrumH_IDP(x4, none, o, c) : CrossSpectrumH(x4, none, o, c); }, -20003},
            {"cross empty x", [&](HostArrayHandle o, InstanceCell *c) { return idp ? CrossSpectrumH_IDP(none, x4, o, c) : CrossSpectrumH(none, x4, o, c); }, -20003},
            {"cx cross empty", [&](HostArrayHandle o, InstanceCell *c) { return idp ? CxCrossSpectrumH_IDP(none, none, o, c) : CxCrossSpectrumH(none, none, o, c); }, -20003},
        });
        // This head writes a real array, so it is checked apart from the cross spectra with an
        // output of its own type.
        HostArray rout = HostArray::Output<double>();
        InstanceCell cell = nullptr;
        EXPECT_EQ(idp ? CxSpectrumH_IDP(none, rout, &cell) : CxSpectrumH(none, rout, &cell), -20003);
        EXPECT_TRUE(IsEmptied(rout));
        for (const InPlaceHead &h : kInPlace) {
            // Two sorts of empty array are tried: one built from a vector of no elements, and the
            // null block.
            HostArray empty = HostArray::Of(std::vector<double>{});
            EXPECT_EQ((idp ? h.idp : h.plain)(empty, &cell), -20003) << h.kind;
            EXPECT_TRUE(IsEmptied(empty)) << h.kind;
            EXPECT_EQ((idp ? h.idp : h.plain)(none, &cell), -20003) << h.kind;
        }
        // One cell served all the direct calls of this form. A refused call must leave it null,
        // which is also why this loop releases no site.
        EXPECT_EQ(cell, nullptr);
    }
    EXPECT_EQ(StandInCleanupLive(), 0);
}

// One head in one form, reduced to a call on a single array so that the failure sweep can treat
// in-place and output heads alike. The flag idp must agree with the function inside call, as it
// selects how the site is released.
struct Head {
    const char *name;
    bool inPlace;
    // The value 10 asks for a double output and 13 for a complex one. In-place rows carry 10 as
    // well, but it is not read for them.
    int32_t outType;
    std::function<int32_t(HostArrayHandle io, InstanceCell *cell)> call;  // io: output, or the in-place array
    bool idp;
};

std::vector<Head> AllHeads(const HostArray &x, const HostArray &y, const HostArray &z, const HostArray &w) {
    // The closures below copy these handles, not the arrays, so the caller must keep x, y, z and w
    // alive as long as it uses the returned rows.
    const HostArrayHandle X = x, Y = y, Z = z, W = w;
    std::vector<Head> v;
    for (const InPlaceHead &h : kInPlace) {
        v.push_back({h.kind, true, 10, h.plain, false});
        v.push_back({h.kind, true, 10, h.idp, true});
    }
    v.push_back({"CxSpectrumH", false, 10, [Z](HostArrayHandle o, InstanceCell *c) { return CxSpectrumH(Z, o, c); }, false});
    v.push_back({"CxSpectrumH_IDP", false, 10, [Z](HostArrayHandle o, InstanceCell *c) { return CxSpectrumH_IDP(Z, o, c); }, true});
    v.push_back({"CrossSpectrumH", false, 13, [X, Y](HostArrayHandle o, InstanceCell *c) { return CrossSpectrumH(X, Y, o, c); }, false});
    v.push_back({"CrossSpectrumH_IDP", false, 13, [X, Y](HostArrayHandle o, InstanceCell *c) { return CrossSpectrumH_IDP(X, Y, o, c); }, true});
    v.push_back({"CxCrossSpectrumH", false, 13, [Z, W](HostArrayHandle o, InstanceCell *c) { return CxCrossSpectrumH(Z, W, o, c); }, false});
    v.push_back({"CxCrossSpectrumH_IDP", false, 13, [Z, W](HostArrayHandle o, InstanceCell *c) { return CxCrossSpectrumH_IDP(Z, W, o, c); }, true});
    return v;
}

TEST(SpectrumHeads, FailuresEmptyTheOutput) {
    const int n = 53;  // a Rader length: the engine itself takes scratch
    HostArray x = HostArray::Of(Signal(n, 1)), y = HostArray::Of(Signal(n, 5));
    HostArray z = HostArray::Of(CSignal(n, 2)), w = HostArray::Of(CSignal(n, 6));
    for (const Head &h : AllHeads(x, y, z, w)) {
        // Builds a new argument for each run. An in-place head needs its full input again, since
        // the previous run overwrote or emptied it.
        auto io = [&]() {
            return h.inPlace ? HostArray::Of(Signal(n, 1))
                             : (h.outType == 10 ? HostArray::Output<double>() : HostArray::Output<complexnum>());
        };
        auto run = [&](const HostArray &a) {
            return OnFreshSite(h.idp, [&](InstanceCell *cell) { return h.call(a, cell); });
        };
        if (!h.inPlace) {
            // A failed resize is -20001 whatever the host said.
            for (int32_t status : {7, -3}) {
                HostArray out = io();
                // The same output array goes through all runs of the sweep, so it must also be
                // usable again after having been emptied.
                const int64_t k = testhost::SweepResizeFailures([&] { return run(out); }, status,
                                                                [&](int64_t k, int32_t rc) {
                                                                    EXPECT_EQ(rc, -20001) << h.name << " resize " << k;
                                                                    EXPECT_TRUE(IsEmptied(out)) << h.name;
                                                                });
                // The head sizes its output in one step, so there is exactly one resize that can
                // fail.
                EXPECT_EQ(k, 1) << h.name;
            }
        }
        if (testhost::AllocHookEnabled()) {
            // An undisturbed run gives the number of allocations; the loop then fails them one
            // after another, counting from 1.
            const testhost::SweepCounts counts = testhost::CountCalls([&] {
                HostArray a = io();
                return run(a);
            });
            for (int64_t k = 1; k <= counts.allocations; ++k) {
                HostArray a = io();
                // The failure is armed after the array has been built and disarmed before the
                // checks, so it can hit only what happens inside run.
                StandInFailAllocAt(k);
                const int32_t rc = run(a);
                StandInFailAllocAt(0);
                EXPECT_EQ(rc, -20001) << h.name << " allocation " << k;
                EXPECT_TRUE(IsEmptied(a)) << h.name << " allocation " << k;
            }
            // Without a lower bound the sweep would pass without testing anything if no allocation
            // were counted.
            EXPECT_GE(counts.allocations, 2) << h.name;
        }
    }
    EXPECT_EQ(StandInCleanupLive(), 0);
    EXPECT_EQ(StandInCleanupFaults(), 0);
}

TEST(SpectrumHeads, KeptTableMakesTheCoreRequestAHit) {
    // The road of one request: the second call on the same call site and
    // length allocates only the core's scratch, no table.
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    StandInCleanupReset();
    const int n = 1000;
    HostArray x = HostArray::Of(Signal(n, 1));
    InstanceCell cell = nullptr;
    // The counter is not set back between calls, so each call's cost is a difference from a value
    // read just before it.
    int64_t a0 = StandInAllocCalls();
    ASSERT_EQ(SpectrumH_IDP(x, &cell), 0);
    const int64_t first = StandInAllocCalls() - a0;
    // The first call replaced x by its spectrum, so the second needs new data. It is built before
    // the counter is read again and cannot distort the count.
    HostArray x2 = HostArray::Of(Signal(n, 1));
    a0 = StandInAllocCalls();
    ASSERT_EQ(SpectrumH_IDP(x2, &cell), 0);
    const int64_t second = StandInAllocCalls() - a0;
    EXPECT_EQ(second, 1) << "only the spectrum scratch";
    // This shows that something was kept: a first call costing one allocation too would satisfy
    // the check above and prove nothing about the table.
    EXPECT_GT(first, second);
    // The kept table belongs to the site until it is released here by hand. The cleanup log must
    // then still hold no entries.
    EXPECT_EQ(TransformUnreserveProc(&cell), 0);
    EXPECT_EQ(StandInCleanupLogSize(), 0);
}

}  // namespace
